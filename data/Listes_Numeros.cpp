/*
 * Reads the number lists of the local database: it checks an identifier's text, tests whether
 * ID_Table holds it, and loads its entries from numero_table in Ordre order.
 */
#include "data/Listes_Numeros.h"

#include "data/Connexions_Unit.h"
#include "data/Procedures_SQL.h"

#include <QSqlQuery>
#include <QVariant>

std::optional<qint64> Identifiant_Liste_Numeros(const QString &ID)
{
    // At most 18 digits, so the value always fits a qint64.
    if (ID.isEmpty() || ID.size() > 18)
        return std::nullopt;
    for (const QChar C : ID)
        if (C < u'0' || C > u'9')
            return std::nullopt;
    return ID.toLongLong();
}

bool Existe_Liste_Numeros(qint64 ID)
{
    QSqlQuery Q = Executer_Requete_SQL(Connection(), QStringLiteral("SELECT 1 FROM ID_Table WHERE ID=?"), {ID});
    // Any returned row means the list exists.
    return Q.next();
}

QList<Entree_Liste_Numeros> Charger_Liste_Numeros(qint64 ID)
{
    QSqlQuery Q = Executer_Requete_SQL(Connection(), QStringLiteral("SELECT Ordre, Nom, Numero FROM numero_table WHERE ID=? ORDER BY Ordre"),
                                       {ID});
    QList<Entree_Liste_Numeros> Liste;
    while (Q.next())
        Liste << Entree_Liste_Numeros{Q.value(0).toInt(), Q.value(1).toString(), Q.value(2).toString()};
    return Liste;
}
