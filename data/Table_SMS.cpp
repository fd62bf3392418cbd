/*
 * Reads and writes sms_table on the shared connection: the stored message keys a phone must skip,
 * and one new message with every value bound.
 */
#include "data/Table_SMS.h"

#include "data/Procedures_SQL.h"

#include <QSqlQuery>

QSet<QString> TTable_SMS::Lire_Cles(const QString &P_ID)
{
    QSet<QString> Cles;
    QSqlQuery Q = Executer_Requete_SQL(
        Connexion_Zeos(), QStringLiteral("SELECT DTT FROM sms_table WHERE DTT IS NOT NULL AND (P_ID = ? OR P_ID IS NULL)"), {P_ID});
    while (Q.next())
        Cles.insert(Q.value(0).toString());
    return Cles;
}

void TTable_SMS::Inserer(const QString &P_ID, const QString &DTT, const QString &Envoyeur, const QDateTime &DateHeure,
                         const QString &Contenu)
{
    // Only the sender is cut, to its first 100 characters. The content and the other values go in
    // whole.
    Executer_SQL(QStringLiteral("INSERT INTO SMS_Table (P_ID,DTT,Envoyeur,DateHeure,contenu)VALUES(?,?,?,?,?)"),
                 {P_ID, DTT, Envoyeur.left(100), DateHeure, Contenu});
}
