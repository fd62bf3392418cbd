// The installed database brought to the current schema by the migrations.
#include "Environnement_Test.h"

#include "app/Login_Unit.h"
#include "common/Parametres_Unit.h"
#include "data/Connexions_Unit.h"
#include "data/Creation_BDD_Unit.h"
#include "data/Data_Unit.h"
#include "data/Installation_BDD.h"
#include "data/Procedures_SQL.h"
#include "data/Table_SMS.h"
#include "ui/Main_Unit.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace {
// One column of information_schema for a table of the suite's database, in order.
QStringList Noms_Du_Schema(const QString &Sql, const QString &Table)
{
    QSqlQuery Q(Base_Test_BDD::Base());
    Q.prepare(Sql);
    Q.addBindValue(Table);
    Q.exec();
    QStringList L;
    while (Q.next())
        L << Q.value(0).toString();
    return L;
}

QStringList Colonnes(const QString &Table)
{
    return Noms_Du_Schema("SELECT COLUMN_NAME FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
                          "AND TABLE_NAME = ? ORDER BY ORDINAL_POSITION", Table);
}

QStringList Cle_Primaire(const QString &Table)
{
    return Noms_Du_Schema("SELECT COLUMN_NAME FROM information_schema.KEY_COLUMN_USAGE WHERE TABLE_SCHEMA = DATABASE() "
                          "AND TABLE_NAME = ? AND CONSTRAINT_NAME = 'PRIMARY' ORDER BY ORDINAL_POSITION", Table);
}

// The columns of the transfer table and its archive, in order.
const QStringList Transferts{"Transfert_ID", "Mode_ID", "Correspondant_Num", "Nom", "Montant_Transfert",
                             "Message_Transfert", "User_ID", "Status", "Date", "Heure", "Ancien_Credit",
                             "Supplement", "Reponse", "Nouveau_Credit", "Choix", "Operation_Payee", "EchangeOp",
                             "DateHeure", "Offre_Changed", "Ancien_Bonus", "Nouveau_Bonus", "Operateur_ID", "Poste",
                             "Ancien_IMSI"};

bool Table_Existe(const QString &Table) { return !Colonnes(Table).isEmpty(); }

// The columns of a table's unique keys other than its primary key, "key(column)" each.
QStringList Cles_Uniques(const QString &Table)
{
    return Noms_Du_Schema("SELECT CONCAT(INDEX_NAME, '(', COLUMN_NAME, ')') FROM information_schema.STATISTICS "
                          "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ? AND NON_UNIQUE = 0 AND INDEX_NAME <> 'PRIMARY' "
                          "ORDER BY INDEX_NAME, SEQ_IN_INDEX", Table);
}

// The comment of a table's Status column: the values it may hold.
QString Commentaire_Status(const QString &Table)
{
    const QStringList L = Noms_Du_Schema("SELECT COLUMN_COMMENT FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
                                         "AND TABLE_NAME = ? AND COLUMN_NAME = 'Status'", Table);
    return L.value(0);
}

void Vider_Schema()
{
    QSqlQuery Q(Base_Test_BDD::Base());
    Q.exec("SELECT GROUP_CONCAT(TABLE_NAME) FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE()");
    Q.next();
    const QString Tables = Q.value(0).toString();
    if (!Tables.isEmpty())
        ASSERT_TRUE(Q.exec("DROP TABLE " + Tables));
}
} // namespace

class Migrations_BDD : public Base_Test_BDD_Neuve {
protected:
    // The installed migrations run on the base schema up to, not including, the per-message
    // SMS key: the database as the previous releases leave it.
    static void Migrer_Jusqu_A_La_Cle_SMS(TCreation_BDD_Form &Form)
    {
        for (const Migration &M : Migrations()) {
            if (M.Nom == QLatin1String("Cle_Unique_SMS_Memo"))
                break;
            ASSERT_TRUE(Form.Effecture_MAJ(M)) << M.Nom.toStdString();
        }
    }
};

TEST_F(Migrations_BDD, Schema_Final)
{
    EXPECT_EQ(Colonnes("transfert_table"), Transferts);
    EXPECT_EQ(Colonnes("transfert_archive_table"), Transferts);
    EXPECT_TRUE(Cle_Primaire("transfert_archive_table").isEmpty());
    // The doubtful status is documented on both tables; the column itself is unchanged.
    for (const char *Table : {"transfert_table", "transfert_archive_table"}) {
        EXPECT_TRUE(Commentaire_Status(Table).contains(QStringLiteral("23 à vérifier"))) << Commentaire_Status(Table).toStdString();
        EXPECT_EQ(Noms_Du_Schema("SELECT COLUMN_TYPE FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
                                 "AND TABLE_NAME = ? AND COLUMN_NAME = 'Status'", Table),
                  QStringList{"int(11)"});
    }
    EXPECT_EQ(Colonnes("offre_table"), (QStringList{"Reponse", "Offre", "Cote", "Date", "Nombre", "Montant",
                                                    "Supplement", "Puce_ID", "numero", "Operateur_ID"}));
    EXPECT_EQ(Cle_Primaire("offre_table"), (QStringList{"Offre", "numero"}));
    EXPECT_EQ(Colonnes("sms_table"), (QStringList{"DTT", "DateHeure", "envoyeur", "contenu", "P_ID"}));
    EXPECT_TRUE(Cle_Primaire("sms_table").isEmpty());
    // An SMS's key stands once per phone: a second record of a message that phone handled
    // already is refused.
    EXPECT_EQ(Cles_Uniques("sms_table"), (QStringList{"sms_p_id_dtt_unique(P_ID)", "sms_p_id_dtt_unique(DTT)"}));
    EXPECT_EQ(Colonnes("offres_num_table"), (QStringList{"Puce_ID", "Numero", "Offres"}));
    EXPECT_EQ(Compter_Enregistrements("offre_table", ""), 0); // seeded by one migration, emptied by a later one
    EXPECT_EQ(Compter_Enregistrements("offres_num_table", ""), 4);

    QSqlQuery Q(Base());
    ASSERT_TRUE(Q.exec("SELECT Montant_Du, Montant_Au, Montant FROM supplement_table"));
    ASSERT_TRUE(Q.next());
    EXPECT_EQ(Q.value(0).toInt(), 0);
    EXPECT_EQ(Q.value(1).toInt(), 1000000);
    EXPECT_EQ(Q.value(2).toInt(), 10);
    EXPECT_FALSE(Q.next());

    // Other parts insert offers without Puce_ID and number: the strict server takes their
    // defaults.
    EXPECT_TRUE(Q.exec("INSERT INTO offre_table (Reponse, Offre, numero, Operateur_ID) VALUES ('1', 'HAYLA', '0770000001', 7)"));
    EXPECT_TRUE(Q.exec("INSERT INTO offre_table (Operateur_ID, Offre) VALUES (1, 'MIX 500')"));

    // A row copied with an insert of all columns keeps every value in its column.
    ASSERT_TRUE(Q.exec("INSERT INTO transfert_table VALUES (4005, 1, '0770000001', 'ALI', 100, 'OK', 1, 2, '2026-12-10', "
                       "'10:11:12', 500, 10, 3, 400, 'TRANSFERT', 1, 'echange', '2026-12-10 10:11:12', 0, 7, 8, 7, 'POSTE-1', "
                       "'603021234567890')"));
    ASSERT_TRUE(Q.exec("INSERT INTO transfert_archive_table SELECT * FROM transfert_table WHERE Transfert_ID = 4005"));
    ASSERT_TRUE(Q.exec("SELECT * FROM transfert_table t JOIN transfert_archive_table a USING (Transfert_ID)"));
    ASSERT_TRUE(Q.next());
    for (int i = 1; i < Transferts.size(); ++i)
        EXPECT_EQ(Q.value(i).toString(), Q.value(i + Transferts.size() - 1).toString()) << Transferts[i].toStdString();
}

// The server refuses what does not fit: a row's client name takes a client's name, an
// operator's reply and an SMS body any length; what is still too long is refused whole,
// with a French message, never stored cut.
TEST_F(Migrations_BDD, Textes_Entiers_Ou_Refuses)
{
    const auto Type = [](const char *Table, const char *Colonne) {
        QSqlQuery Q(Base());
        Q.prepare("SELECT COLUMN_TYPE FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() "
                  "AND TABLE_NAME = ? AND COLUMN_NAME = ?");
        Q.addBindValue(QString::fromLatin1(Table));
        Q.addBindValue(QString::fromLatin1(Colonne));
        return Q.exec() && Q.next() ? Q.value(0).toString() : QString();
    };
    for (const char *Table : {"transfert_table", "transfert_archive_table"}) {
        SCOPED_TRACE(Table);
        EXPECT_EQ(Type(Table, "Nom"), "varchar(100)");
        EXPECT_EQ(Type(Table, "Message_Transfert"), "text");
        EXPECT_EQ(Type(Table, "EchangeOp"), "mediumtext");
    }
    EXPECT_EQ(Type("sms_table", "contenu"), "text");
    EXPECT_EQ(Colonnes("transfert_table"), Transferts);

    const QString Reponse = QString(300, u'R');
    const QString Nom = QString(100, u'N');
    Executer_SQL(QStringLiteral("INSERT INTO transfert_table (Transfert_ID, Nom, Message_Transfert) VALUES (4006, ?, ?)"),
                 {Nom, Reponse});
    QSqlQuery Q(Base());
    ASSERT_TRUE(Q.exec("SELECT Nom, Message_Transfert FROM transfert_table WHERE Transfert_ID = 4006") && Q.next());
    EXPECT_EQ(Q.value(0).toString(), Nom);
    EXPECT_EQ(Q.value(1).toString(), Reponse);

    try {
        Executer_SQL(QStringLiteral("INSERT INTO transfert_table (Transfert_ID, Nom) VALUES (4007, ?)"), {Nom + u'X'});
        ADD_FAILURE() << "a name cut to its column";
    } catch (const Erreur_Telvane &E) {
        EXPECT_EQ(E.Message(), QStringLiteral("Texte trop long pour le champ « Nom » : rien n'a été enregistré."));
    }
    ASSERT_TRUE(Q.exec("SELECT COUNT(*) FROM transfert_table WHERE Transfert_ID = 4007") && Q.next());
    EXPECT_EQ(Q.value(0).toInt(), 0);
}

// The other suites start from a copy of the server's migrated template (a test's own
// server gets it table by table from its definition): either copy is the database the
// migrations make, with the same definitions (column order, keys, comments, counters)
// and the same rows.
TEST_F(Migrations_BDD, Copie_Du_Modele_Identique)
{
    const QString Copie = Nom_Base() + QStringLiteral("_copie");
    const QString Vers = Nom_Base() + QStringLiteral("_vers");
    ASSERT_TRUE(Copier_Base_Modele(Copie));
    QSqlQuery Q(Base());
    ASSERT_TRUE(Q.exec(QStringLiteral("CREATE DATABASE `%1`").arg(Vers)));
    ASSERT_TRUE(Copier_Base_Modele_Vers(Connexion_Test(QStringLiteral("vers"), Vers)));
    auto Tables = [&](const QString &Schema) {
        Q.prepare("SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = ? ORDER BY TABLE_NAME");
        Q.addBindValue(Schema);
        EXPECT_TRUE(Q.exec());
        QStringList L;
        while (Q.next())
            L << Q.value(0).toString();
        return L;
    };
    auto Ligne = [&](const QString &Sql, int Colonne) {
        EXPECT_TRUE(Q.exec(Sql)) << Sql.toStdString();
        return Q.next() ? Q.value(Colonne).toString() : QString();
    };
    const QStringList Noms = Tables(Nom_Base());
    EXPECT_GE(Noms.size(), 11);
    for (const QString &Double : {Copie, Vers}) {
        SCOPED_TRACE(Double.toStdString());
        EXPECT_EQ(Tables(Double), Noms);
        for (const QString &T : Noms) {
            SCOPED_TRACE(T.toStdString());
            EXPECT_EQ(Ligne(QStringLiteral("SHOW CREATE TABLE `%1`.`%2`").arg(Double, T), 1),
                      Ligne(QStringLiteral("SHOW CREATE TABLE `%1`.`%2`").arg(Nom_Base(), T), 1));
            EXPECT_EQ(Ligne(QStringLiteral("CHECKSUM TABLE `%1`.`%2`").arg(Double, T), 1),
                      Ligne(QStringLiteral("CHECKSUM TABLE `%1`.`%2`").arg(Nom_Base(), T), 1));
        }
        EXPECT_TRUE(Q.exec(QStringLiteral("DROP DATABASE `%1`").arg(Double)));
    }
}

TEST_F(Migrations_BDD, Depuis_Une_Base_Ancienne)
{
    Vider_Schema();
    QFile Ancienne(TELVANE_SOURCE_TESTS "/data/Base_Ancienne.sql");
    ASSERT_TRUE(Ancienne.open(QIODevice::ReadOnly));
    QSqlQuery Q(Base());
    for (const QString &Instruction : Decouper_Script_SQL(QString::fromUtf8(Ancienne.readAll())))
        ASSERT_TRUE(Q.exec(Instruction)) << Instruction.toStdString();
    Dossier_Programme_Temporaire Dossier;
    Le_Poste_Est_Serveur = true;
    Executer_Les_MAJ();

    EXPECT_EQ(Colonnes("transfert_table"), Transferts);
    EXPECT_EQ(Colonnes("transfert_archive_table"), Transferts);
    EXPECT_TRUE(Cle_Primaire("transfert_archive_table").isEmpty());
    EXPECT_EQ(Colonnes("informations_personnelles_table").size(), 19);
    EXPECT_EQ(Colonnes("offres_num_table"), (QStringList{"Puce_ID", "Numero", "Offres"}));
    EXPECT_EQ(Cle_Primaire("offre_table"), (QStringList{"Offre", "numero"}));
    // The rows came through: numbers made positive, labels, date-time and operator filled.
    ASSERT_TRUE(Q.exec("SELECT Transfert_ID, Choix, DateHeure, Operateur_ID FROM transfert_table ORDER BY Transfert_ID"));
    ASSERT_TRUE(Q.next());
    EXPECT_EQ(Q.value(0).toInt(), 12);
    EXPECT_EQ(Q.value(1).toString(), "TRANSFERT");
    EXPECT_EQ(Q.value(2).toDateTime(), QDateTime(QDate(2024, 5, 1), QTime(10, 20, 30)));
    EXPECT_EQ(Q.value(3).toInt(), 7);
    ASSERT_TRUE(Q.next());
    EXPECT_EQ(Q.value(0).toInt(), 13);
    EXPECT_EQ(Q.value(1).toString(), "FACTURE");
    EXPECT_EQ(Q.value(3).toInt(), 5);
    // Older rows keep their status: nothing tells an old doubt from a success.
    ASSERT_TRUE(Q.exec("SELECT Status FROM transfert_table ORDER BY Transfert_ID"));
    QList<int> Status;
    while (Q.next())
        Status << Q.value(0).toInt();
    EXPECT_EQ(Status, (QList<int>{2, 3}));
    EXPECT_TRUE(Commentaire_Status("transfert_archive_table").contains(QStringLiteral("23 à vérifier")));
    // They name no post: none settles their doubts, they read as before.
    ASSERT_TRUE(Q.exec("SELECT COUNT(*) FROM transfert_table WHERE Poste IS NULL") && Q.next());
    EXPECT_EQ(Q.value(0).toInt(), 2);
    // Nor the SIM of their opening balance: their doubts are judged as before.
    ASSERT_TRUE(Q.exec("SELECT COUNT(*) FROM transfert_table WHERE Ancien_IMSI IS NULL") && Q.next());
    EXPECT_EQ(Q.value(0).toInt(), 2);
}

// Older runs could store an SMS's key twice (the answer to its commit lost), and took any
// phone's key for their own: a phone could handle a message with no row of its own, the
// other phone's standing for it. The key's migration, on such a table (before any unique
// key, or after the key that was one per message whatever the phone), leaves one row per
// phone and key, keeps every row it does not copy, and every key a phone counted as
// handled before still counts for it (and for a phone seen later): nothing is handled
// again. From then on each phone stores its own key once.
TEST_F(Migrations_BDD, Cle_SMS_Par_Telephone_Rien_De_Traite_Deux_Fois)
{
    const QString A = QStringLiteral("IMEI351234567890123"), B = QStringLiteral("IMEI359876543210987");
    const QString K1 = QStringLiteral("14122026091540-") + QString(40, u'a'), K2 = QStringLiteral("13122026091540"),
                  K3 = QStringLiteral("13122026091541");
    const struct {
        const QString *Telephone;
        QVariant DTT;
        const char *Contenu;
    } Lignes[] = {{&A, K1, "VOUS AVEZ RECU 2000 DA"}, {&A, K1, "VOUS AVEZ RECU 2000 DA"}, {&B, K1, "VOUS AVEZ RECU 2000 DA"},
                  {&A, K2, "PREMIER"},                {&A, K2, "SECOND"},                {&B, K3, "SEUL"},
                  {&A, QVariant(), "SANS CLE 1"},     {&B, QVariant(), "SANS CLE 2"}};
    for (const bool Cle_Par_Message : {false, true}) {
        SCOPED_TRACE(Cle_Par_Message ? "after the key per message" : "before any unique key");
        Vider_Schema();
        Creer_Schema_Base(Base());
        Dossier_Programme_Temporaire Dossier;
        Le_Poste_Est_Serveur = true;
        TCreation_BDD_Form Form;
        ASSERT_NO_FATAL_FAILURE(Migrer_Jusqu_A_La_Cle_SMS(Form));
        for (const auto &L : Lignes)
            Executer_SQL(QStringLiteral("INSERT INTO sms_table (P_ID, DTT, envoyeur, DateHeure, contenu) VALUES (?, ?, 'MOBILIS', ?, ?)"),
                         {*L.Telephone, L.DTT, QDateTime(QDate(2026, 12, 13), QTime(10, 15, 40)), QString::fromLatin1(L.Contenu)});
        // What the readers took as handled then: every key stored, whichever phone stored it.
        QSet<QString> Traites_Avant;
        QSqlQuery Q(Base());
        ASSERT_TRUE(Q.exec("SELECT DTT FROM sms_table WHERE DTT IS NOT NULL"));
        while (Q.next())
            Traites_Avant << Q.value(0).toString();
        if (Cle_Par_Message) {
            // The former key's migration: one row per key, whatever the phone.
            Executer_SQL(QStringLiteral("ALTER IGNORE TABLE sms_table ADD UNIQUE KEY sms_dtt_unique (DTT)"));
            Marquer_Migration_Appliquee(QStringLiteral("Cle_Unique_SMS_Memo"));
        }

        Executer_Les_MAJ();
        EXPECT_TRUE(Migrations_Echouees().isEmpty()) << Migrations_Echouees().join(u'|').toStdString();
        for (const Migration &M : Migrations())
            EXPECT_TRUE(Migration_Appliquee(M.Nom)) << M.Nom.toStdString();
        EXPECT_EQ(Cles_Uniques("sms_table"), (QStringList{"sms_p_id_dtt_unique(P_ID)", "sms_p_id_dtt_unique(DTT)"}));
        for (const QString &Telephone : {A, B, QStringLiteral("IMEI350000000000000")})
            EXPECT_EQ(TTable_SMS::Lire_Cles(Telephone), Traites_Avant) << Telephone.toStdString();
        ASSERT_TRUE(Q.exec("SELECT COALESCE(P_ID, '-'), COALESCE(DTT, '-'), contenu FROM sms_table ORDER BY 1, 2, 3"));
        QStringList Restes;
        while (Q.next())
            Restes << Q.value(0).toString() + u' ' + Q.value(1).toString().left(14) + u' ' + Q.value(2).toString();
        QStringList Attendus{"- 13122026091540 PREMIER", "- 13122026091541 SEUL", "- 14122026091540 VOUS AVEZ RECU 2000 DA",
                             A + " - SANS CLE 1", A + " 13122026091540 PREMIER", A + " 14122026091540 VOUS AVEZ RECU 2000 DA",
                             B + " - SANS CLE 2", B + " 13122026091541 SEUL"};
        if (!Cle_Par_Message)
            Attendus << B + " 14122026091540 VOUS AVEZ RECU 2000 DA";
        EXPECT_EQ(Restes, Attendus) << Restes.join(u'|').toStdString();

        // The same message on another phone is that phone's; twice on one phone, refused.
        const QDateTime Date(QDate(2026, 12, 14), QTime(10, 15, 40));
        const QString K4 = QStringLiteral("14122026101540-") + QString(40, u'b');
        EXPECT_NO_THROW(TTable_SMS::Inserer(A, K4, QStringLiteral("MOBILIS"), Date, QStringLiteral("AVIS")));
        EXPECT_NO_THROW(TTable_SMS::Inserer(B, K4, QStringLiteral("MOBILIS"), Date, QStringLiteral("AVIS")));
        EXPECT_THROW(TTable_SMS::Inserer(B, K4, QStringLiteral("MOBILIS"), Date, QStringLiteral("AVIS")), Erreur_Cle_Prise);
        EXPECT_THROW(TTable_SMS::Inserer(A, K1, QStringLiteral("MOBILIS"), Date, QStringLiteral("VOUS AVEZ RECU 2000 DA")),
                     Erreur_Cle_Prise);
        EXPECT_TRUE(TTable_SMS::Lire_Cles(A).contains(K4));
        EXPECT_FALSE(TTable_SMS::Lire_Cles(QStringLiteral("IMEI350000000000000")).contains(K4));

        // Once done, a start that runs it again (its key lost) copies nothing more.
        Ouvrir_Fichier_Ini(Fichier_Parametre)->Effacer_Cle(QStringLiteral("Parametres"), QStringLiteral("Cle_SMS_Par_Telephone_Memo"));
        ASSERT_FALSE(Migration_Appliquee("Cle_SMS_Par_Telephone_Memo"));
        const int Avant = Compter_Enregistrements("sms_table", "");
        Executer_Les_MAJ();
        EXPECT_EQ(Compter_Enregistrements("sms_table", ""), Avant);
    }
}

// The key's migration stopped after its copy (the statement adding the key refused) and
// tried again at the next start: each key keeps one copy with no phone, not two.
TEST_F(Migrations_BDD, Cle_SMS_Par_Telephone_Reprise_Apres_Sa_Copie)
{
    Vider_Schema();
    Creer_Schema_Base(Base());
    Dossier_Programme_Temporaire Dossier;
    Le_Poste_Est_Serveur = true;
    TCreation_BDD_Form Form;
    ASSERT_NO_FATAL_FAILURE(Migrer_Jusqu_A_La_Cle_SMS(Form));
    const QString A = QStringLiteral("IMEI351234567890123"), B = QStringLiteral("IMEI359876543210987");
    const QString K1 = QStringLiteral("14122026091540-") + QString(40, u'a'), K2 = QStringLiteral("13122026091540");
    const std::pair<const QString *, QString> Lignes[] = {{&A, K1}, {&B, K1}, {&A, K2}};
    for (const auto &[Telephone, DTT] : Lignes)
        Executer_SQL(QStringLiteral("INSERT INTO sms_table (P_ID, DTT, envoyeur, DateHeure, contenu) VALUES (?, ?, 'MOBILIS', ?, 'AVIS')"),
                     {*Telephone, DTT, QDateTime(QDate(2026, 12, 13), QTime(10, 15, 40))});
    // The copies with no phone, per key.
    const auto Copies = [] {
        QMap<QString, int> C;
        QSqlQuery Q(Base());
        EXPECT_TRUE(Q.exec("SELECT DTT, COUNT(*) FROM sms_table WHERE P_ID IS NULL GROUP BY DTT"));
        while (Q.next())
            C.insert(Q.value(0).toString(), Q.value(1).toInt());
        return C;
    };
    const QMap<QString, int> Une_Par_Cle{{K1, 1}, {K2, 1}};

    // The first start: the copy is made, the key refused.
    Definir_Temoin_Requetes([](const Requete_Executee &R) {
        if (R.SQL.contains(QLatin1String("ADD UNIQUE KEY sms_p_id_dtt_unique")))
            throw Erreur_Telvane(QStringLiteral("Lock wait timeout exceeded; try restarting transaction"));
    });
    Executer_Les_MAJ();
    Definir_Temoin_Requetes({});
    ASSERT_EQ(Migrations_Echouees().size(), 1);
    EXPECT_TRUE(Migrations_Echouees()[0].startsWith("Cle_Unique_SMS_Memo : ")) << Migrations_Echouees()[0].toStdString();
    EXPECT_FALSE(Migration_Appliquee("Cle_Unique_SMS_Memo"));
    EXPECT_TRUE(Cles_Uniques("sms_table").isEmpty());
    ASSERT_EQ(Copies(), Une_Par_Cle) << "the first attempt stops after its copy";

    // The next start.
    Executer_Les_MAJ();
    EXPECT_TRUE(Migrations_Echouees().isEmpty()) << Migrations_Echouees().join(u'|').toStdString();
    EXPECT_TRUE(Migration_Appliquee("Cle_SMS_Par_Telephone_Memo"));
    EXPECT_EQ(Cles_Uniques("sms_table"), (QStringList{"sms_p_id_dtt_unique(P_ID)", "sms_p_id_dtt_unique(DTT)"}));
    EXPECT_EQ(Copies(), Une_Par_Cle);
    EXPECT_EQ(Compter_Enregistrements("sms_table", ""), 5);
    for (const QString &Telephone : {A, B, QStringLiteral("IMEI350000000000000")})
        EXPECT_EQ(TTable_SMS::Lire_Cles(Telephone), (QSet<QString>{K1, K2})) << Telephone.toStdString();
}

// The program's own migration refused (its table locked by another connection past the
// wait) is not recorded: the following ones wait for it, the administrator is told at
// sign-in, and the next start applies it.
TEST_F(Migrations_BDD, Migration_Refusee_Reprise_Au_Demarrage_Suivant)
{
    Vider_Schema();
    Creer_Schema_Base(Base());
    Dossier_Programme_Temporaire Dossier;
    Le_Poste_Est_Serveur = true;
    Executer_SQL(QStringLiteral("INSERT INTO user_table (Nom, UserName, Password, Type_ID, Actif) VALUES "
                                "('Admin', 'ADMIN', PASSWORD('secret'), 1, 1), ('Caisse', 'CAISSE', PASSWORD('c'), 0, 1)"));
    TCreation_BDD_Form Form;
    ASSERT_NO_FATAL_FAILURE(Migrer_Jusqu_A_La_Cle_SMS(Form));
    QSqlDatabase Autre = Connexion_Test(QStringLiteral("verrou"), Nom_Base());
    {
        QSqlQuery Verrou(Autre);
        ASSERT_TRUE(Verrou.exec("LOCK TABLES sms_table WRITE")) << Verrou.lastError().text().toStdString();
        for (const char *Utilisateur : {"CAISSE", "ADMIN"}) {
            SCOPED_TRACE(Utilisateur);
            TLogin_Form Login;
            Rebrancher_Connexions_Test(); // the login window points them at the post's server
            Executer_SQL(QStringLiteral("SET SESSION lock_wait_timeout = 2"));
            TMain_Form Principale;
            Main_Form = &Principale;
            Login.Username_Edit->setText(QString::fromLatin1(Utilisateur));
            Login.Password_Edit->setText(QString::fromLatin1(Utilisateur) == "ADMIN" ? "secret" : "c");
            Repondeur_Scripte R;
            Login.Valider_BouttonClick();
            Main_Form = nullptr;
            EXPECT_FALSE(Migration_Appliquee("Cle_Unique_SMS_Memo"));
            EXPECT_FALSE(Migration_Appliquee("Cle_SMS_Par_Telephone_Memo"));
            ASSERT_EQ(Migrations_Echouees().size(), 1);
            EXPECT_TRUE(Migrations_Echouees()[0].startsWith("Cle_Unique_SMS_Memo : ")) << Migrations_Echouees()[0].toStdString();
            // Only the administrator hears of it; the clerk signs in as always.
            if (QString::fromLatin1(Utilisateur) == "ADMIN") {
                ASSERT_EQ(R.Textes().size(), 1);
                EXPECT_TRUE(R.Textes()[0].startsWith("La mise à jour de la base de données n'a pas pu se faire ; elle sera "
                                                     "reprise au prochain démarrage."));
                EXPECT_TRUE(R.Textes()[0].contains("Cle_Unique_SMS_Memo")) << R.Textes()[0].toStdString();
            } else {
                EXPECT_TRUE(R.Textes().isEmpty()) << R.Textes().join(u'|').toStdString();
            }
            EXPECT_TRUE(Principale.isVisible());
        }
        EXPECT_TRUE(Cles_Uniques("sms_table").isEmpty());
        ASSERT_TRUE(Verrou.exec("UNLOCK TABLES"));
    }
    Autre.close();
    Rebrancher_Connexions_Test();
    Executer_Les_MAJ();
    EXPECT_TRUE(Migrations_Echouees().isEmpty());
    EXPECT_TRUE(Migration_Appliquee("Cle_Unique_SMS_Memo"));
    EXPECT_TRUE(Migration_Appliquee("Cle_SMS_Par_Telephone_Memo"));
    EXPECT_EQ(Cles_Uniques("sms_table"), (QStringList{"sms_p_id_dtt_unique(P_ID)", "sms_p_id_dtt_unique(DTT)"}));
}

TEST_F(Migrations_BDD, Premiere_Et_Seconde_Entree)
{
    Vider_Schema();
    Creer_Schema_Base(Base());
    Dossier_Programme_Temporaire Dossier;
    Le_Poste_Est_Serveur = true;
    Executer_Les_MAJ();
    EXPECT_TRUE(Table_Existe("offre_table"));
    EXPECT_TRUE(Table_Existe("supplement_table"));
    EXPECT_TRUE(Table_Existe("sms_table"));
    ASSERT_EQ(Migrations().size(), 28u);
    for (const Migration &M : Migrations())
        EXPECT_TRUE(Migration_Appliquee(M.Nom)) << M.Nom.toStdString();

    // The second press sends nothing: a dropped table stays dropped.
    QSqlQuery Q(Base());
    ASSERT_TRUE(Q.exec("DROP TABLE supplement_table"));
    Executer_Les_MAJ();
    EXPECT_FALSE(Table_Existe("supplement_table"));
}

TEST_F(Migrations_BDD, Poste_Non_Serveur_Et_Serveur_Injoignable)
{
    Vider_Schema();
    Creer_Schema_Base(Base());
    Dossier_Programme_Temporaire Dossier;
    Le_Poste_Est_Serveur = false;
    Executer_Les_MAJ();
    EXPECT_FALSE(Table_Existe("offre_table"));
    EXPECT_FALSE(Migration_Appliquee("MAJ_2891_Memo"));

    // A server out of reach: nothing is recorded, so the next press migrates.
    Le_Poste_Est_Serveur = true;
    {
        QSqlDatabase Injoignable = QSqlDatabase::addDatabase("QMYSQL", "injoignable");
        Injoignable.setHostName("127.0.0.1");
        Injoignable.setPort(1);
        Definir_Connexion_Zeos("injoignable");
        Executer_Les_MAJ();
        Definir_Connexion_Zeos(Nom_ZConnection);
    }
    QSqlDatabase::removeDatabase("injoignable");
    for (const Migration &M : Migrations())
        EXPECT_FALSE(Migration_Appliquee(M.Nom)) << M.Nom.toStdString();
    Executer_Les_MAJ();
    EXPECT_TRUE(Table_Existe("offre_table"));
    EXPECT_TRUE(Migration_Appliquee("Modif_Keys_SMS_2_Memo"));
}

TEST_F(Migrations_BDD, Supplements)
{
    TData_Form Data;
    Data.Recharger_Supplements();
    EXPECT_EQ(Data.Calculer_Supplement(100), 10);
    EXPECT_EQ(Data.Calculer_Supplement(0), 0);
    EXPECT_EQ(Data.Calculer_Supplement(1000000), 10);
    EXPECT_EQ(Data.Calculer_Supplement(1000001), 0);

    // Rows given out of order: the later row in Montant_Du order wins.
    Data.Definir_Supplements({{500, 2000, 20}, {0, 1000, 10}});
    struct Cas { int Montant, Attendu; };
    for (const Cas &C : {Cas{700, 20}, Cas{300, 10}, Cas{2000, 20}, Cas{2500, 0}, Cas{0, 0}, Cas{-5, 0}})
        EXPECT_EQ(Data.Calculer_Supplement(C.Montant), C.Attendu) << C.Montant;

    // The login window's settings loader reloads the scale.
    Dossier_Programme_Temporaire Dossier;
    Executer_SQL("INSERT INTO supplement_table VALUES (5000, 9000, 50)");
    TLogin_Form Login;
    Rebrancher_Connexions_Test(); // the login window points them at the post's server
    Login.Charger_Les_Parametres_Fichier_Ini();
    EXPECT_EQ(Calculer_Supplement(6000), 50);
}
