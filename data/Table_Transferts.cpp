/*
 * Runs the line engine's statements on Transfert_Table through the shared connection, each row
 * found by its Transfert_ID. Inserer numbers a new row above the highest number of the table and
 * its archive, which Lire_Max_Transfert_ID reads. It tries again when another post takes the key.
 * The write methods update one column or a group of them. Regler_Doute and Mettre_A_Verifier add
 * the status the row must still hold to their WHERE, and the affected-row count tells whether they
 * applied. The readers return std::nullopt when no row matches.
 */
#include "data/Table_Transferts.h"

#include "data/Procedures_SQL.h"

#include <QSqlQuery>
#include <algorithm>
#include <limits>

// Each maximum is wrapped in COALESCE(..., 0), because in MySQL GREATEST gives NULL as soon as one
// argument is NULL. So an empty archive still lets the table's maximum through: 5120 and an empty
// archive give 5120.
qint64 TTable_Transferts::Lire_Max_Transfert_ID()
{
    QSqlQuery Q = Executer_Requete_Preparee(Connexion_Zeos(),
                                       QStringLiteral("SELECT GREATEST(COALESCE((SELECT MAX(Transfert_ID) FROM transfert_table), 0), "
                                                      "COALESCE((SELECT MAX(Transfert_ID) FROM transfert_archive_table), 0))"));
    return Q.next() ? Q.value(0).toLongLong() : 0;
}

int TTable_Transferts::Inserer(const Nouvelle_Ligne &L, qint64 &Compteur)
{
    // The loop has no end test. It leaves on a successful insert, on the overflow error, or by
    // rethrowing the key error on the last attempt.
    for (int Essai = 1;; ++Essai) {
        // Read again each time: rows may have been added or archived since the start.
        const qint64 Max = Lire_Max_Transfert_ID();
        // The number is one above the largest of the caller's counter, the stored maximum and
        // Numero_Depart. Compteur 0 with Max 0 gives 4001. Compteur 4200 with Max 4150 gives 4201.
        // Compteur keeps this value even when the insert then fails.
        Compteur = std::max({Compteur, Max, Numero_Depart}) + 1;
        // Transfert_ID is bound as an int, so a number past INT_MAX is refused here rather than
        // wrapped.
        if (Compteur > std::numeric_limits<int>::max())
            throw Erreur_Telvane(QStringLiteral("plus aucun numéro de transaction disponible."));
        const int Transfert_ID = int(Compteur);
        try {
            // The values follow the column order. L.Moment fills both Date, with its date part,
            // and DateHeure, as "yyyy-MM-dd HH:mm:ss" text. Errors other than a taken key are not
            // caught and reach the caller.
            Executer_Requete_Preparee(Connexion_Zeos(), QStringLiteral("Insert Into Transfert_Table (Transfert_ID, Operateur_ID, Mode_ID, Correspondant_Num, "
                                        "Montant_Transfert, Supplement, Date, Heure, Status, Reponse, Choix, User_ID, DateHeure, Poste) "
                                        "Values (?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                         {Transfert_ID, L.Operateur_ID, L.Mode_ID, L.Correspondant_Num, L.Montant_Transfert, L.Supplement,
                          L.Moment.date(), L.Heure, L.Status, L.Reponse, L.Choix, L.User_ID,
                          L.Moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), L.Poste});
            return Transfert_ID;
        } catch (const Erreur_Cle_Prise &) {
            // Another post stored this number between the read of the maximum and the insert. The
            // loop reads the maximum again and goes above it. After Essais_Numero such failures
            // the key error goes to the caller.
            if (Essai >= Essais_Numero)
                throw;
        }
    }
}

void TTable_Transferts::Ecrire_Message(int Transfert_ID, const QString &Message)
{
    Executer_Requete_Preparee(Connexion_Zeos(), QStringLiteral("UpDate Transfert_Table Set Message_Transfert=? WHERE Transfert_ID=?"), {Message, Transfert_ID});
}

void TTable_Transferts::Ecrire_Issue(int Transfert_ID, int Status, const QString &Message)
{
    Executer_Requete_Preparee(Connexion_Zeos(), QStringLiteral("UpDate Transfert_Table set Status=?, Message_Transfert=? WHERE Transfert_ID=?"),
                 {Status, Message, Transfert_ID});
}

void TTable_Transferts::Ecrire_Recharge(int Transfert_ID, int Status, std::optional<int> Montant)
{
    // Without an amount, only Status changes and the stored Montant_Transfert stays as it was.
    if (Montant)
        Executer_SQL(QStringLiteral("UpDate Transfert_Table SET Status=? ,Montant_Transfert=? WHERE Transfert_ID=?"),
                     {Status, *Montant, Transfert_ID});
    else
        Executer_SQL(QStringLiteral("UpDate Transfert_Table SET Status=? WHERE Transfert_ID=?"), {Status, Transfert_ID});
}

void TTable_Transferts::Ecrire_Choix(int Transfert_ID, const QString &Choix)
{
    Executer_SQL(QStringLiteral("UpDate Transfert_Table SET Choix=? WHERE Transfert_ID=?"), {Choix, Transfert_ID});
}

void TTable_Transferts::Ecrire_Choix_Offre(int Transfert_ID, const QString &Choix, int Supplement, std::optional<int> Montant)
{
    // As in Ecrire_Recharge, a missing amount leaves Montant_Transfert untouched. The fee is
    // written in both cases.
    if (Montant)
        Executer_Requete_Preparee(Connexion_Zeos(),
                                  QStringLiteral("UpDate Transfert_Table SET Choix=?, Montant_Transfert=?, Supplement=? WHERE Transfert_ID=?"),
                                  {Choix, *Montant, Supplement, Transfert_ID});
    else
        Executer_Requete_Preparee(Connexion_Zeos(), QStringLiteral("UpDate Transfert_Table SET Choix=?, Supplement=? WHERE Transfert_ID=?"),
                                  {Choix, Supplement, Transfert_ID});
}

QString TTable_Transferts::Champ_Credit(Soldes Cote)
{
    // Any Cote other than Anciens selects the Nouveau_ column. Ecrire_Soldes builds its SET clause
    // from these names.
    return Cote == Soldes::Anciens ? QStringLiteral("Ancien_Credit") : QStringLiteral("Nouveau_Credit");
}

QString TTable_Transferts::Champ_Bonus(Soldes Cote)
{
    return Cote == Soldes::Anciens ? QStringLiteral("Ancien_Bonus") : QStringLiteral("Nouveau_Bonus");
}

void TTable_Transferts::Ecrire_Soldes(int Transfert_ID, Soldes Cote, int Credit, int Bonus, const QString &Puce)
{
    // The column names are our own constants; the values go in bound. An opening balance
    // goes with the SIM it was read from.
    QString Texte = QStringLiteral("UpDate Transfert_Table Set ") + Champ_Credit(Cote) + QStringLiteral("=?,") + Champ_Bonus(Cote)
                    + QStringLiteral("=?");
    QVariantList Valeurs{Credit, Bonus};
    if (Cote == Soldes::Anciens) {
        Texte += QStringLiteral(",Ancien_IMSI=?");
        // Only the opening side records the SIM. An empty Puce is bound as a null QString-typed
        // QVariant, so the column receives NULL and not ''.
        Valeurs << (Puce.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(Puce));
    }
    // Transfert_ID is appended last to match the final ? of the WHERE added below.
    Valeurs << Transfert_ID;
    Executer_Requete_Preparee(Connexion_Zeos(), Texte + QStringLiteral(" WHERE Transfert_ID=?"), Valeurs);
}

void TTable_Transferts::Ajouter_Echange(int Transfert_ID, const QString &Entree)
{
    // The CASE stores Entree alone when EchangeOp is NULL or empty, with no leading line break.
    // Otherwise it appends the second bound value, CR LF then Entree. 'A' with Entree 'B' becomes
    // 'A\r\nB'.
    Executer_Requete_Preparee(Connexion_Zeos(), QStringLiteral("UpDate Transfert_Table SET EchangeOp=CASE WHEN EchangeOp IS NULL "
                                "OR EchangeOp='' THEN ? ELSE CONCAT(EchangeOp, ?) END WHERE Transfert_ID=?"),
                 {Entree, QStringLiteral("\r\n") + Entree, Transfert_ID});
}

void TTable_Transferts::Ecrire_Montant(int Transfert_ID, int Montant, int Supplement)
{
    Executer_SQL(QStringLiteral("UpDate Transfert_Table set Montant_Transfert=?, Supplement=? WHERE Transfert_ID=?"),
                 {Montant, Supplement, Transfert_ID});
}

void TTable_Transferts::Prefixer_Choix(int Transfert_ID, const QString &Prefixe)
{
    // IFNULL keeps a NULL Choix from turning the MySQL CONCAT into NULL. Prefix 'X' on a NULL
    // Choix stores 'X', and on 'Y' stores 'XY'.
    Executer_SQL(QStringLiteral("UpDate Transfert_Table set Choix=CONCAT(?, IFNULL(Choix, '')) WHERE Transfert_ID=?"),
                 {Prefixe, Transfert_ID});
}

void TTable_Transferts::Ecrire_Reception(int Transfert_ID, int Ancien_Credit, int Nouveau_Credit, const QString &Message)
{
    Executer_Requete_Preparee(Connexion_Zeos(), QStringLiteral("UpDate Transfert_Table SET Ancien_Credit=?,Nouveau_Credit=?,Message_Transfert=? WHERE Transfert_ID=?"),
                 {Ancien_Credit, Nouveau_Credit, Message, Transfert_ID});
}

void TTable_Transferts::Ecrire_Issue_Soldes(int Transfert_ID, int Status, const QString &Message, int Ancien_Credit,
                                            int Nouveau_Credit)
{
    Executer_SQL(QStringLiteral("UpDate Transfert_Table set Status=?,Message_Transfert=?,Ancien_Credit=?,Nouveau_Credit=? "
                                "WHERE Transfert_ID=?"),
                 {Status, Message, Ancien_Credit, Nouveau_Credit, Transfert_ID});
}

void TTable_Transferts::Ecrire_Nom_Message(int Transfert_ID, const QString &Nom, const QString &Message)
{
    Executer_SQL(QStringLiteral("UpDate Transfert_Table SET Nom=?,Message_Transfert=? WHERE Transfert_ID=?"),
                 {Nom, Message, Transfert_ID});
}

bool TTable_Transferts::Regler_Doute(int Transfert_ID, int Status, std::optional<int> Montant)
{
    QString Texte = QStringLiteral("UpDate Transfert_Table Set Status=?");
    QVariantList Valeurs{Status};
    if (Montant) {
        Texte += QStringLiteral(", Montant_Transfert=?");
        Valeurs << *Montant;
    }
    // The bound values follow the ? order: Status, the optional amount, Transfert_ID, then
    // Status_A_Regler for the guard in the WHERE.
    Valeurs << Transfert_ID << Status_A_Regler;
    QSqlQuery Q = Executer_Requete_Preparee(Connexion_Zeos(), Texte + QStringLiteral(" WHERE Transfert_ID=? AND Status=?"), Valeurs);
    // A row that is missing or has left Status_A_Regler is not updated, so the count is 0 and the
    // caller gets false.
    return Q.numRowsAffected() > 0;
}

bool TTable_Transferts::Mettre_A_Verifier(int Transfert_ID, int Status_Attendu, const QString &Message,
                                          const QString &Message_Attendu)
{
    QString Texte = QStringLiteral("UpDate Transfert_Table Set Status=?, Message_Transfert=? WHERE Transfert_ID=? AND Status=?");
    // The order is the new status and message, then the row and the status it must still hold.
    // Message_Attendu, when used, is bound last.
    QVariantList Valeurs{Status_A_Regler, Message, Transfert_ID, Status_Attendu};
    // The message guard is added only for a non-null QString. An empty but non-null
    // Message_Attendu still adds it and then matches only an empty stored message.
    if (!Message_Attendu.isNull()) {
        Texte += QStringLiteral(" AND Message_Transfert=?");
        Valeurs << Message_Attendu;
    }
    QSqlQuery Q = Executer_Requete_Preparee(Connexion_Zeos(), Texte, Valeurs);
    return Q.numRowsAffected() > 0;
}

std::optional<TTable_Transferts::Etat> TTable_Transferts::Lire_Etat(int Transfert_ID)
{
    QSqlQuery Q = Executer_Requete_Preparee(Connexion_Zeos(),
                                       QStringLiteral("SELECT Status, Message_Transfert FROM Transfert_Table WHERE Transfert_ID=?"),
                                       {Transfert_ID});
    if (!Q.next())
        return std::nullopt;
    // Status stays a QVariant, so a NULL status remains distinct from 0. A NULL message reads as
    // an empty string.
    return Etat{Q.value(0), Q.value(1).toString()};
}

std::optional<TTable_Transferts::Soldes_Ligne> TTable_Transferts::Lire_Soldes(int Transfert_ID)
{
    QSqlQuery Q = Executer_Requete_Preparee(Connexion_Zeos(),
                                       QStringLiteral("SELECT Ancien_Credit, Ancien_Bonus, Nouveau_Credit, Nouveau_Bonus, Status, "
                                                      "Mode_ID, Ancien_IMSI FROM Transfert_Table WHERE Transfert_ID=?"),
                                       {Transfert_ID});
    if (!Q.next())
        return std::nullopt;
    // The four balances stay QVariant, so NULL means not read. Status and Mode_ID go through
    // toInt, so a NULL there reads as 0, and a NULL Ancien_IMSI reads as "".
    return Soldes_Ligne{Q.value(0), Q.value(1), Q.value(2), Q.value(3), Q.value(4).toInt(), Q.value(5).toInt(), Q.value(6).toString()};
}

bool TTable_Transferts::Credit_Recu_Apres(int Operateur_ID, qint64 Transfert_ID)
{
    QSqlQuery Q = Executer_Requete_Preparee(Connexion_Zeos(),
                                            QStringLiteral("SELECT 1 FROM Transfert_Table WHERE Operateur_ID=? AND Mode_ID=7 "
                                                           "AND Transfert_ID>? LIMIT 1"),
                                            {Operateur_ID, Transfert_ID});
    // Only existence matters: LIMIT 1 and next() tell whether this operator has any mode 7 row
    // numbered above Transfert_ID.
    return Q.next();
}

std::optional<TTable_Transferts::Derniere_Ligne> TTable_Transferts::Lire_Derniere_Ligne_Jouee(int Operateur_ID,
                                                                                           const QString &Poste)
{
    // A row counts when it is received credit (mode 7), its status is not 3, or it holds a credit
    // balance, a message or exchange text. A NULL message or exchange counts as empty through
    // IFNULL. The descending order with LIMIT 1 keeps the newest such row of this operator and
    // post.
    QSqlQuery Q = Executer_Requete_Preparee(
        Connexion_Zeos(),
        QStringLiteral("SELECT Transfert_ID, Mode_ID, Ancien_Credit, Ancien_Bonus, Nouveau_Credit, Nouveau_Bonus, Status, "
                       "Ancien_IMSI FROM Transfert_Table WHERE Operateur_ID=? AND Poste=? AND (Mode_ID=7 OR Status<>3 "
                       "OR Ancien_Credit IS NOT NULL OR Nouveau_Credit IS NOT NULL OR IFNULL(Message_Transfert, '')<>'' "
                       "OR IFNULL(EchangeOp, '')<>'') ORDER BY Transfert_ID DESC LIMIT 1"),
        {Operateur_ID, Poste});
    if (!Q.next())
        return std::nullopt;
    // The column order differs from Lire_Soldes: index 1 is Mode_ID and index 6 is Status, so they
    // are placed accordingly in Soldes_Ligne.
    return Derniere_Ligne{Q.value(0).toInt(),
                          Soldes_Ligne{Q.value(2), Q.value(3), Q.value(4), Q.value(5), Q.value(6).toInt(), Q.value(1).toInt(),
                                       Q.value(7).toString()}};
}

QList<TTable_Transferts::Ligne_En_Attente> TTable_Transferts::Lire_Lignes_En_Attente(int Operateur_ID,
                                                                                   const QList<int> &Statuts,
                                                                                   const QDateTime &Depuis,
                                                                                   const QString &Poste)
{
    QVariantList Valeurs{Operateur_ID, Poste};
    QStringList Marques;
    // One ? is built per status so that the IN list stays bound. With Statuts {3, 23} the text
    // reads IN (?,?).
    for (const int S : Statuts) {
        Valeurs << S;
        Marques << QStringLiteral("?");
    }
    // Depuis is added after the statuses to match the ? order: operator, post, each status, then
    // the date.
    Valeurs << Depuis;
    QSqlQuery Q = Executer_Requete_SQL(Connexion_Zeos(),
                                       QStringLiteral("SELECT Transfert_ID, Correspondant_Num, Montant_Transfert, DateHeure, Status "
                                                      "FROM Transfert_Table WHERE Operateur_ID=? AND Poste=? AND Status IN (%1) "
                                                      "AND DateHeure>=? ORDER BY Transfert_ID")
                                           .arg(Marques.join(u',')),
                                       Valeurs);
    QList<Ligne_En_Attente> L;
    while (Q.next())
        L.append({Q.value(0).toInt(), Q.value(1).toString(), int(Q.value(2).toDouble()), Q.value(3).toDateTime(),
                  Q.value(4).toInt()});
    return L;
}
