#pragma once
// What the main window's files share and nothing else needs.

#include "data/Selection_Transferts.h"

#include <QColor>
#include <QDate>
#include <QVariant>
#include <cmath>

namespace Main_Interne {
// Windows colour values 0x00BBGGRR.
inline QColor Couleur_Windows(unsigned Valeur) { return QColor(int(Valeur & 0xFF), int((Valeur >> 8) & 0xFF), int((Valeur >> 16) & 0xFF)); }

inline int Arrondi(const QVariant &V) { return V.isNull() ? 0 : int(std::lround(V.toDouble())); }

// The day a condition picks by itself ("Date='yyyy-mm-dd'" or "Date=?" with a date); invalid
// for any other condition.
inline QDate Jour_De_La_Condition(const Condition_Transferts &Condition)
{
    const QString &Sql = Condition.Sql;
    if (Condition.Valeurs.isEmpty() && Sql.size() == 17 && Sql.startsWith(QLatin1String("Date='")) && Sql.endsWith(u'\''))
        return QDate::fromString(Sql.mid(6, 10), Qt::ISODate);
    if (Sql == QLatin1String("Date=?") && Condition.Valeurs.size() == 1
        && Condition.Valeurs[0].metaType().id() == QMetaType::QDate)
        return Condition.Valeurs[0].toDate();
    return {};
}
} // namespace Main_Interne
