#include "data/Creation_BDD_Unit.h"

#include "common/Fontions_Procedures_Unit.h"
#include "common/Parametres_Unit.h"
#include "data/Procedures_SQL.h"

namespace {
QStringList Echecs_Migrations;

bool Index_Existe(const QString &Table, const QString &Index)
{
    return Compter_Enregistrements(QStringLiteral("information_schema.STATISTICS"),
                                   QStringLiteral("TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ? AND INDEX_NAME = ?"),
                                   {Table, Index})
           > 0;
}

// An SMS belongs to the phone that received it: its key is unique per phone (P_ID, DTT), so
// two phones that get the same notice in the same second each handle it. Keys stored before
// that, when the reader took any phone's key for its own, are copied once with no phone
// (P_ID NULL), which every phone's reader counts as its own: no message of an export is
// handled again. Done once: a table with the per-phone key is left as it is.
void Cle_SMS_Par_Telephone()
{
    if (Index_Existe(QStringLiteral("sms_table"), QStringLiteral("sms_p_id_dtt_unique")))
        return;
    // A primary key on (P_ID, DateHeure), added then dropped by the installed migrations,
    // left P_ID NOT NULL.
    Executer_SQL(QStringLiteral("ALTER TABLE sms_table MODIFY P_ID varchar(100) NULL, DROP INDEX IF EXISTS sms_dtt_unique"));
    // A key that has its copy already (a first attempt stopped half-way) gets no second one.
    Executer_SQL(QStringLiteral("INSERT INTO sms_table (P_ID, DTT, envoyeur, DateHeure, contenu) "
                                "SELECT NULL, DTT, MIN(envoyeur), MIN(DateHeure), MIN(contenu) FROM sms_table "
                                "WHERE DTT IS NOT NULL GROUP BY DTT HAVING SUM(P_ID IS NULL) = 0"));
    // Copies of one key that a phone's older runs left go, the first kept; the statement that
    // drops them adds the key, so no copy can come between the two.
    Executer_SQL(QStringLiteral("ALTER IGNORE TABLE sms_table ADD UNIQUE KEY sms_p_id_dtt_unique (P_ID, DTT)"));
}

// Statements said of both transfer tables run on the table first, then on its archive.
QStringList Deux_Tables(const QString &Modele)
{
    return {Modele.arg(QStringLiteral("transfert_table")), Modele.arg(QStringLiteral("transfert_archive_table"))};
}

// The column order of the transfer tables up to `Choix`, as migrations 2 and 4 set it.
QStringList Colonnes_Ordonnees(const QString &Table, bool Avec_DateHeure)
{
    static const char *Colonnes[][2] = {
        {"Mode_ID int(11) NULL", "Transfert_ID"},
        {"Correspondant_Num varchar(15) NULL", "Mode_ID"},
        {"Nom varchar(20) default NULL", "Correspondant_Num"},
        {"Montant_Transfert double NULL", "Nom"},
        {"Message_Transfert varchar(255) NULL", "Montant_Transfert"},
        {"User_ID int(11) NULL", "Message_Transfert"},
        {"Status int(11) NULL", "User_ID"},
        {"Date date NULL", "Status"},
        {"Heure time NULL", "Date"},
        {"Ancien_Credit double NULL", "Heure"},
        {"Supplement double NULL", "Ancien_Credit"},
        {"Reponse int(11) NULL", "Supplement"},
        {"Nouveau_Credit double NULL", "Reponse"},
        {"Choix varchar(255) NULL", "Nouveau_Credit"},
    };
    QStringList L;
    for (const auto &C : Colonnes)
        L << QStringLiteral("ALTER TABLE %1 MODIFY %2 AFTER %3").arg(Table, QLatin1String(C[0]), QLatin1String(C[1]));
    if (Avec_DateHeure)
        L << QStringLiteral("ALTER TABLE %1 MODIFY DateHeure varchar(25) NULL AFTER Choix").arg(Table);
    return L;
}

// The migrations of the installed program, first in the list.
constexpr std::size_t Migrations_Installees = 18;

std::vector<Migration> Construire()
{
    std::vector<Migration> M;

    QStringList L;
    L << Deux_Tables("ALTER TABLE %1 ADD Nouveau_Credit double NULL")
      << Deux_Tables("ALTER TABLE %1 ADD DateHeure varchar(25) NULL")
      << "ALTER TABLE transfert_table MODIFY Transfert_ID int NOT NULL auto_increment"
      << Deux_Tables("UPDATE %1 SET transfert_id = abs(transfert_id)")
      << Deux_Tables("ALTER TABLE %1 ADD Choix varchar(255) NULL");
    for (const char *Col : {"Point_Vente_Djezzy", "Distributeur_Djezzy", "Point_Vente_Mobilis", "Distributeur_Mobilis",
                            "Point_Vente_Ooredoo", "Distributeur_Ooredoo"})
        L << QStringLiteral("ALTER TABLE informations_personnelles_table ADD %1 varchar(255) NULL").arg(QLatin1String(Col));
    L << "CREATE TABLE offre_table (Operateur int(11) NOT NULL default '0', Reponse varchar(6) NOT NULL default '', "
         "Offre varchar(255) character set utf8 default NULL, Cote int(11) default NULL, Date date default NULL, "
         "Nombre int(11) default NULL, Montant int(11) default NULL, Supplement double default NULL, "
         "Puce_ID int(11) NOT NULL, PRIMARY KEY (Operateur, Reponse, Puce_ID))"
      << "ALTER TABLE offre_table ADD Supplement double NULL"
      << "ALTER TABLE offre_table ADD Puce_ID int NOT NULL"
      << "ALTER TABLE offre_table DROP PRIMARY KEY"
      << "ALTER TABLE offre_table ADD PRIMARY KEY (Operateur, Reponse, puce_id)"
      << "UPDATE offre_table SET Puce_ID = 1"
      << "CREATE TABLE supplement_table (Montant_Du int(11) NOT NULL default '0', Montant_Au int(11) default NULL, "
         "Montant int(11) default NULL, PRIMARY KEY (Montant_Du))"
      << "INSERT INTO supplement_table (Montant_Du, Montant_Au, Montant) VALUES ('0', '1000000', '10')";
    M.push_back({"MAJ_2891_Memo", L});

    L = {"ALTER TABLE transfert_archive_table ADD DateHeure varchar(25) NULL"};
    L << Colonnes_Ordonnees("transfert_table", true) << Colonnes_Ordonnees("transfert_archive_table", true);
    M.push_back({"MAJ_2892_Memo", L});

    L.clear();
    static const std::pair<int, const char *> Libelles[] = {{1, "TRANSFERT"}, {2, "FACTURE"}, {5, "TRANSFERT BONUS"},
                                                           {7, "RECEPTION DE CREDIT"}, {8, "MANQUE DE CREDIT"},
                                                           {136, "TRANSFERT GROS"}, {9, "INTERNATIONAL"}};
    for (const QString &Table : {QStringLiteral("Transfert_Table"), QStringLiteral("Transfert_Archive_Table")})
        for (const auto &[Mode, Libelle] : Libelles)
            L << QStringLiteral("UPDATE %1 SET CHOIX = '%2' WHERE Mode_ID = %3").arg(Table, QLatin1String(Libelle)).arg(Mode);
    for (const QString &Table : {QStringLiteral("Transfert_Table"), QStringLiteral("Transfert_Archive_Table")}) {
        L << QStringLiteral("UPDATE %1 T, Offre_Table O SET T.CHOIX = O.Offre WHERE T.Reponse = O.Reponse AND O.Operateur = 7 "
                            "AND (T.Correspondant_Num LIKE '07%' OR T.Correspondant_Num LIKE '04%')").arg(Table)
          << QStringLiteral("UPDATE %1 T, Offre_Table O SET T.CHOIX = O.Offre WHERE T.Reponse = O.Reponse AND O.Operateur = 5 "
                            "AND (T.Correspondant_Num LIKE '05%' OR T.Correspondant_Num LIKE '02%')").arg(Table);
    }
    M.push_back({"MAJ_2893_Memo", L});

    L = Deux_Tables("ALTER TABLE %1 ADD EchangeOp text");
    for (const QString &Table : {QStringLiteral("transfert_table"), QStringLiteral("transfert_archive_table")})
        L << Colonnes_Ordonnees(Table, false)
          << QStringLiteral("ALTER TABLE %1 MODIFY Operation_Payee int(1) NULL AFTER Choix").arg(Table)
          << QStringLiteral("ALTER TABLE %1 MODIFY EchangeOp text AFTER Operation_Payee").arg(Table)
          << QStringLiteral("ALTER TABLE %1 MODIFY DateHeure varchar(25) NULL AFTER EchangeOp").arg(Table);
    M.push_back({"MAJ_3200_Memo", L});

    L = QStringList{"DELETE FROM offres_num_table", "DELETE FROM offre_table", "ALTER TABLE offre_table DROP PRIMARY KEY",
                    "ALTER TABLE offres_num_table ADD Offres varchar(1000) default NULL",
                    "ALTER TABLE offres_num_table MODIFY Offres varchar(1000) default NULL",
                    "CREATE UNIQUE INDEX offres_num_numero_index ON offres_num_table (Numero)",
                    "CREATE UNIQUE INDEX offres_num_offres_index ON offres_num_table (Offres)",
                    "CREATE UNIQUE INDEX offre_table_oper_offr_index ON offre_table (Operateur, Offre)",
                    "INSERT INTO offres_num_table (Puce_ID, Numero) VALUES (1, '0770000001')",
                    "INSERT INTO offres_num_table (Puce_ID, Numero) VALUES (3, '0770000003')",
                    "INSERT INTO offres_num_table (Puce_ID, Numero) VALUES (2, '0770000002')",
                    "INSERT INTO offres_num_table (Puce_ID, Numero) VALUES (4, '0770000004')"};
    L << Deux_Tables("ALTER TABLE %1 ADD Offre_Changed int(1) NULL");
    M.push_back({"Idexes_Modify_Offres_Memo", L});

    M.push_back({"Offre_ADD_Numero_Memo",
                 {"ALTER TABLE offre_table ADD numero varchar(10)", "ALTER TABLE offre_table DROP PRIMARY KEY",
                  "ALTER TABLE offre_table DROP INDEX offre_table_oper_offr_index",
                  "ALTER TABLE offre_table ADD PRIMARY KEY (Operateur, Offre, Numero)"}});

    L = {"DELETE FROM offre_table WHERE Operateur = 7"};
    for (const char *Offre : {"HAYLA BEZZEF", "HAYLA", "MILLENIUM", "HADRA"})
        L << QStringLiteral("INSERT INTO offre_table (Operateur, Offre, Numero) VALUES ('7', '%1', '0770000001')").arg(QLatin1String(Offre));
    M.push_back({"ADD_Offres_Memo", L});

    M.push_back({"DateHeureType_Memo",
                 {"ALTER TABLE Transfert_table MODIFY DateHeure datetime",
                  "UPDATE Transfert_table SET DateHeure = concat(concat(date, ' '), heure)",
                  "ALTER TABLE Transfert_Archive_table MODIFY DateHeure datetime",
                  "UPDATE Transfert_Archive_table SET DateHeure = concat(concat(date, ' '), heure)"}});

    M.push_back({"Anc_Nouv_Bonus_Memo",
                 {"ALTER TABLE transfert_table ADD Ancien_Bonus double NULL", "ALTER TABLE transfert_table ADD Nouveau_Bonus double NULL",
                  "ALTER TABLE transfert_archive_table ADD Ancien_Bonus double NULL",
                  "ALTER TABLE transfert_archive_table ADD Nouveau_Bonus double NULL"}});

    M.push_back({"Vider_Offres_Memo", {"DELETE FROM offre_table"}});

    L = Deux_Tables("ALTER TABLE %1 ADD Operateur_ID int NULL");
    for (const QString &Table : {QStringLiteral("transfert_table"), QStringLiteral("transfert_archive_table")})
        for (int Op : {5, 6, 7})
            L << QStringLiteral("UPDATE %1 SET operateur_id = %2 WHERE correspondant_num LIKE '0%2%'").arg(Table).arg(Op);
    // MariaDB refuses to drop a column of a primary key on its own: the key is rebuilt
    // without it in the same statement, leaving (Offre, numero).
    L << "ALTER TABLE offre_table ADD Operateur_ID int NULL"
      << "UPDATE offre_table SET Operateur_ID = Operateur"
      << "ALTER TABLE offre_table DROP PRIMARY KEY, DROP Operateur, ADD PRIMARY KEY (Offre, numero)";
    M.push_back({"Ajouter_Operateur_ID_Memo", L});

    M.push_back({"Drop_Key_Archive_Memo", {"ALTER TABLE transfert_archive_table DROP PRIMARY KEY"}});
    M.push_back({"Create_SMS_Table_Memo",
                 {"CREATE TABLE sms_table (Operateur_ID int(11) NOT NULL, DTT varchar(14) default NULL, "
                  "DateHeure datetime NOT NULL, PRIMARY KEY (Operateur_ID, DateHeure))"}});
    M.push_back({"Ajout_Envoyeur_Contenu_SMS_Memo",
                 {"ALTER TABLE sms_table ADD envoyeur varchar(100) NULL", "ALTER TABLE sms_table ADD contenu varchar(255) NULL"}});
    M.push_back({"AJOUT_IMEI_SMS_Memo", {"ALTER TABLE sms_table ADD P_ID varchar(100) NULL"}});
    M.push_back({"Modif_Keys_SMS_Memo",
                 {"ALTER TABLE SMS_Table DROP PRIMARY KEY", "ALTER TABLE SMS_Table ADD PRIMARY KEY (P_ID, DateHeure)"}});
    M.push_back({"Drop_Operateur_ID_Memo", {"ALTER TABLE sms_table DROP Operateur_ID"}});
    M.push_back({"Modif_Keys_SMS_2_Memo", {"ALTER TABLE SMS_Table DROP PRIMARY KEY"}});

    // The doubtful status 23 needs no change of the column: its values are written on it,
    // for whoever reads the tables. Rows stored before keep their status.
    M.push_back({"Status_A_Verifier_Memo",
                 Deux_Tables("ALTER TABLE %1 MODIFY Status int(11) NULL COMMENT '0 en attente, 1 en cours, 2 succès, "
                             "3 échec, 4 réception, 5 manque, 6 annulation, 7 wait, 21 succès (recharge), "
                             "22 attente SMS, 23 à vérifier (douteux, réglé par le solde suivant)'")});

    // The day's rows are read by date; the archive move looks rows up by number in an
    // archive that lost its key (a fresh installation has that index already).
    M.push_back({"Index_Date_Archive_Memo",
                 {"CREATE INDEX IF NOT EXISTS transfert_date ON transfert_table (Date)",
                  "CREATE INDEX IF NOT EXISTS archive_transfert_id ON transfert_archive_table (Transfert_ID)"}});
    // Selections over the table and its archive: by day or period, by number's beginning.
    M.push_back({"Index_Selections_Memo",
                 {"CREATE INDEX IF NOT EXISTS archive_date ON transfert_archive_table (Date)",
                  "CREATE INDEX IF NOT EXISTS transfert_numero ON transfert_table (Correspondant_Num)",
                  "CREATE INDEX IF NOT EXISTS archive_numero ON transfert_archive_table (Correspondant_Num)"}});

    // An SMS's key holds every digit after its date (a body may begin with digits): cut at
    // 14, it would no longer match after a restart and the message would be handled again.
    M.push_back({"Elargir_DTT_SMS_Memo", {"ALTER TABLE sms_table MODIFY DTT varchar(64) NULL"}});
    // A blob holds 64 KiB: a larger logo would be cut and no longer read as an image.
    M.push_back({"Logo_Mediumblob_Memo", {"ALTER TABLE informations_personnelles_table MODIFY logo MEDIUMBLOB"}});
    // The server is strict: it refuses a text longer than its column, and a row that
    // omits a column with no default. A row's client name takes what a client's name
    // takes; an operator's reply, a row's exchange and an SMS body any length they come in;
    // a learnt offer is written without its SIM and number, which read 0 and "".
    M.push_back({"Mode_Strict_Memo",
                 Deux_Tables("ALTER TABLE %1 MODIFY Nom varchar(100) NULL, MODIFY Message_Transfert text NULL, "
                             "MODIFY EchangeOp mediumtext")
                     << QStringLiteral("ALTER TABLE sms_table MODIFY contenu text NULL")
                     << QStringLiteral("ALTER TABLE offre_table MODIFY Puce_ID int NOT NULL DEFAULT 0, "
                                       "MODIFY numero varchar(10) NOT NULL DEFAULT ''")});
    // Each row says which post made it: what a stopped post left in doubt is settled by a
    // balance of its own line only. Older rows name none.
    M.push_back({"Poste_Transfert_Memo", Deux_Tables("ALTER TABLE %1 ADD COLUMN IF NOT EXISTS Poste varchar(40) NULL")});
    // An SMS's key stands once per phone in the table: the server refuses a second record of
    // a message that phone handled already, whatever its reader remembers.
    M.push_back({"Cle_Unique_SMS_Memo", {}, Cle_SMS_Par_Telephone});
    // Where the key above was one per message whatever the phone, it becomes one per phone.
    M.push_back({"Cle_SMS_Par_Telephone_Memo", {}, Cle_SMS_Par_Telephone});
    // Each opening balance says which SIM it was read from: a closing balance read from
    // another SIM settles no doubt. Older rows name none and are judged as before.
    M.push_back({"Imsi_Solde_Ouverture_Memo", Deux_Tables("ALTER TABLE %1 ADD COLUMN IF NOT EXISTS Ancien_IMSI varchar(15) NULL")});
    // Every migration after the eighteen of the installed program is the program's own.
    for (std::size_t I = Migrations_Installees; I < M.size(); ++I)
        M[I].Entiere = true;
    return M;
}
} // namespace

const std::vector<Migration> &Migrations()
{
    static const std::vector<Migration> M = Construire();
    return M;
}

bool TCreation_BDD_Form::Effecture_MAJ(const Migration &M)
{
    if (Migration_Appliquee(M.Nom))
        return true;
    if (M.Entiere) {
        try {
            if (M.Procedure)
                M.Procedure();
            for (const QString &Ligne : M.Lignes)
                Executer_SQL(Ligne);
        } catch (const Erreur_Telvane &E) {
            // A lock held elsewhere, a full disk: not recorded, it runs again at the next start.
            Echecs_Migrations << M.Nom + QStringLiteral(" : ") + E.Message();
            Ecrire_Journal_Programme(QStringLiteral("Mise à jour de la base « %1 » non faite, reprise au prochain démarrage : %2")
                                         .arg(M.Nom, E.Message()));
            return false;
        }
        return Marquer_Migration_Appliquee(M.Nom);
    }
    for (const QString &Ligne : M.Lignes) {
        try {
            Executer_SQL(Ligne);
        } catch (const Erreur_Connexion_BDD &) {
            // Not recorded: the migration runs again once the server answers.
            return false;
        } catch (const std::exception &) {
            // An existing column, a missing table: the next line runs.
        }
    }
    return Marquer_Migration_Appliquee(M.Nom);
}

QStringList Migrations_Echouees() { return Echecs_Migrations; }

void Executer_Les_MAJ()
{
    Echecs_Migrations.clear();
    if (!Le_Poste_Est_Serveur)
        return;
    TCreation_BDD_Form Form;
    for (const Migration &M : Migrations())
        if (!Form.Effecture_MAJ(M))
            break;
}
