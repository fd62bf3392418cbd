#pragma once
// The statements of the Mobilis SMS reader on sms_table: the keys stored, a new message.
// Every value goes in bound.

#include <QDateTime>
#include <QSet>
#include <QString>

class TTable_SMS {
public:
    // The keys (DTT) of the messages the phone P_ID handled, and of those stored before
    // messages belonged to their phone (no P_ID), which count for every phone. Raises on a
    // database error.
    static QSet<QString> Lire_Cles(const QString &P_ID);
    // A message the phone P_ID read from its export. Raises Erreur_Cle_Prise when that phone
    // stored its key already (unique per phone), Erreur_Telvane on any other database error.
    static void Inserer(const QString &P_ID, const QString &DTT, const QString &Envoyeur, const QDateTime &DateHeure,
                        const QString &Contenu);
};
