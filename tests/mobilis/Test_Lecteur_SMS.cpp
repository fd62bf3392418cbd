// The Mobilis SMS reader: the export file's bytes, its records and their keys (tables and a
// small export of six messages, in 8 bits and in UTF-16), then the reader over the suite's
// database handing new Mobilis messages to the engine once, across a restart.
#include "Banc_Mobilis.h"
#include "Relais_SQL.h"
#include "Serveur_Prive.h"

#include "Affichage_Enregistre.h"

#include "engine/Nokia_Unit.h"
#include "platform/Programme.h"
#include "ui/Main_Unit.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <unistd.h>

namespace {
QByteArray Export_8_Bits()
{
    QFile F(QStringLiteral(TELVANE_SOURCE_TESTS "/mobilis/Export_Nokia.vmg"));
    EXPECT_TRUE(F.open(QIODevice::ReadOnly));
    return F.readAll();
}

// The same export as the phone software writes it in UTF-16 (little end first, with its mark).
QByteArray Export_UTF16()
{
    const QByteArray Octets = Export_8_Bits();
    QByteArray U("\xFF\xFE", 2);
    for (const char C : Octets) {
        // The fixture's accented letters are é (0xE9).
        const char16_t Car = static_cast<unsigned char>(C) == 0xE9 ? u'é' : char16_t(static_cast<unsigned char>(C));
        U.append(char(Car & 0xFF));
        U.append(char(Car >> 8));
    }
    return U;
}

// Two received credits in one second, and one whose body begins with 60 digits (a key of
// 74 digits read the old way).
QByteArray Export_Meme_Seconde_Et_Cle_Longue()
{
    return Message_Export("Mobilis", "13.12.2026 09:15:40",
                          QStringLiteral("Vous avez recu 2000 DA du 0661000111 sur votre compte Poste. Transaction 77"))
           + Message_Export("Mobilis", "13.12.2026 09:15:40",
                            QStringLiteral("Vous avez recu 3000 DA du 0661000222 sur votre compte Poste. Transaction 78"))
           + Message_Export("Mobilis", "13.12.2026 09:15:41",
                            QString(60, u'7')
                                + QStringLiteral(" Vous avez recu 500 DA du 0661000333 sur votre compte Poste. Transaction 79"));
}

// Credit from the distributor: the digits after "DU" are the transaction's number.
QByteArray Export_Credit_Distributeur()
{
    return Message_Export("Mobilis", "14.12.2026 09:15:40",
                          QStringLiteral("Vous avez recu 2000 DA sur votre compte Poste du distributeur. "
                                         "Transaction 20261214091540123456"));
}
const QString Corps_Credit_Distributeur =
    QStringLiteral("VOUS AVEZ RECU 2000 DA SUR VOTRE COMPTE POSTE DU DISTRIBUTEUR. TRANSACTION 20261214091540123456");

const QString Corps_Solde = QStringLiteral(
    "VOTRE BALANCE: POSTE EST 10000 DA, ASSILOU EST 2000 DA, DATA EST 3000 DA, GTS EST 0 DA, MOBILIS EST 500 DA.");
const QString Corps_Confirmation =
    QStringLiteral("1000 DA: VOUS AVEZ RECHARGE UN MONTANT DE 1000 DA VERS LE 661234567. TRANSACTION 9");
} // namespace

// ----- Bytes, records, keys --------------------------------------------------------------------

TEST(Export_Nokia, Filtre_Des_Octets)
{
    const struct {
        QByteArray Octets;
        QString Texte;
    } Cas[] = {
        {"abc xyz", QStringLiteral("ABC XYZ")},
        {"N:\r\nTEL:", QStringLiteral("N:TEL:")},
        {"a@b~c{|}", QStringLiteral("ABC{|}")},
        {QByteArray("\x00\x1F\x7F\x80\xC8", 5), QString()},
        {QByteArray("\xE9\xC9\xE0\xB5\xB7", 5), QStringLiteral("ÉÉàµ·")},
        {QByteArray("\xFF\xFEO\x00K\x00", 6), QStringLiteral("OK")},
    };
    for (const auto &C : Cas)
        EXPECT_EQ(Filtrer_Octets_Export(C.Octets), C.Texte) << C.Octets.toHex().toStdString();
}

TEST(Export_Nokia, Enregistrements_Ecartes)
{
    const QString Bon = QStringLiteral("MOBILISEND:VCARDBEGIN:VBODYDATE:12.05.2024 14:03:22SALUTEND:VBODYEND");
    const QStringList L = Decouper_Enregistrements_SMS(
        QStringLiteral("ENTETE N:TEL:") + Bon + QStringLiteral("N:TEL:XDT:00000T000000 VBODYDATE:12.05.2024 14:03:22")
        + QStringLiteral("N:TEL:XVBODYDATE:12.05.2024 00:00:00HEND:VBODYE") + QStringLiteral("N:TEL:SANS DATE") + QStringLiteral("N:TEL:")
        + Bon);
    EXPECT_EQ(L, (QStringList{Bon, Bon}));
    EXPECT_TRUE(Decouper_Enregistrements_SMS(QStringLiteral("RIEN")).isEmpty());
}

struct Cas_Enregistrement {
    const char *Nom;
    const char *Texte;
    bool Lu;
    const char *DTT;
    QDateTime Date;
    const char *Envoyeur;
    const char *Corps;
};
inline void PrintTo(const Cas_Enregistrement &C, std::ostream *Os) { *Os << C.Nom; }
class Enregistrement_SMS : public ::testing::TestWithParam<Cas_Enregistrement> {};

TEST_P(Enregistrement_SMS, Lecture)
{
    const Cas_Enregistrement &C = GetParam();
    const std::optional<SMS_Export> S = Lire_Enregistrement_SMS(QString::fromUtf8(C.Texte));
    ASSERT_EQ(S.has_value(), C.Lu);
    if (!S)
        return;
    EXPECT_EQ(S->DTT, QString::fromLatin1(C.DTT));
    EXPECT_EQ(S->Date, C.Date);
    EXPECT_EQ(S->Envoyeur, QString::fromLatin1(C.Envoyeur));
    EXPECT_EQ(S->Corps, QString::fromUtf8(C.Corps));
}

const QDateTime Quinze_Heures(QDate(2024, 5, 12), QTime(15, 3, 22));
INSTANTIATE_TEST_SUITE_P(
    Enregistrements, Enregistrement_SMS,
    ::testing::Values(
        Cas_Enregistrement{"Ordinaire", "MOBILISEND:VCARDBEGIN:VBODYDATE:12.05.2024 14:03:22SALUT A VOUSEND:VBODYEND:VENV", true,
                           "12052024140322", Quinze_Heures, "MOBILIS", "SALUT A VOUS"},
        // A body that begins with digits lengthens the key; the date takes the first 14.
        Cas_Enregistrement{"Corps_En_Chiffres", "MOBILISEND:VBODYDATE:12.05.2024 14:03:222000 DAEND:VBODYE", true,
                           "120520241403222000", Quinze_Heures, "MOBILIS", "2000 DA"},
        Cas_Enregistrement{"Date_Illisible", "MOBILISEND:VBODYDATE:32.13.2024 14:03:22XEND:VBODYE", false, "", QDateTime(), "", ""},
        Cas_Enregistrement{"Date_Courte", "MOBILISEND:VBODYDATE:12.05.24XEND:VBODYE", false, "", QDateTime(), "", ""},
        // Caught while the software writes it: read whole at the next change.
        Cas_Enregistrement{"Corps_Inacheve", "MOBILISEND:VBODYDATE:12.05.2024 14:03:22SALUT A V", false, "", QDateTime(), "", ""}));

TEST(Export_Nokia, Huit_Bits_Et_UTF16_Donnent_Les_Memes_Messages)
{
    for (const QByteArray &Octets : {Export_8_Bits(), Export_UTF16()}) {
        const QStringList L = Decouper_Enregistrements_SMS(Filtrer_Octets_Export(Octets));
        // The undated message is left out.
        ASSERT_EQ(L.size(), 5);
        QStringList Corps, Envoyeurs;
        for (const QString &E : L)
            if (const std::optional<SMS_Export> S = Lire_Enregistrement_SMS(E)) {
                Corps << S->Corps;
                Envoyeurs << S->Envoyeur;
            }
        EXPECT_EQ(Envoyeurs, (QStringList{"MOBILIS", "0661000111", "MOBILIS", "MOBILIS"}));
        EXPECT_EQ(Corps, (QStringList{Corps_Solde, "SALUT, RAPPELLE-MOI  18H  MERCI", Corps_Confirmation,
                                      QStringLiteral("OPÉRATION ÉCHOUÉE, RÉESSAYEZ")}));
    }
}

// ----- The reader ------------------------------------------------------------------------------

class Lecteur_SMS : public Banc_Mobilis {
protected:
    QString Chemin;
    std::unique_ptr<TNokia_Form> Lecteur;

    void SetUp() override
    {
        Banc_Mobilis::SetUp();
        Executer_SQL(QStringLiteral("DELETE FROM sms_table"));
        Chemin = Repertoire_Programme() + QStringLiteral("export.vmg");
        M->PC_Suite_Disponible = true;
        Lecteur = Nouveau_Lecteur();
    }
    void TearDown() override
    {
        Lecteur.reset();
        Banc_Mobilis::TearDown();
    }
    std::unique_ptr<TNokia_Form> Nouveau_Lecteur()
    {
        auto L = std::make_unique<TNokia_Form>(M.get());
        L->Demarrer(QStringLiteral("IMEI351234567890123"), Chemin);
        return L;
    }
    void Ecrire_Export(const QByteArray &Octets, int Secondes)
    {
        QFile F(Chemin);
        ASSERT_TRUE(F.open(QIODevice::WriteOnly | QIODevice::Truncate));
        F.write(Octets);
        F.close();
        // Each write is a change the reader sees, whatever the file system's resolution.
        ASSERT_TRUE(F.open(QIODevice::ReadWrite));
        ASSERT_TRUE(F.setFileTime(QDateTime(QDate(2026, 1, 1), QTime(8, 0)).addSecs(Secondes), QFileDevice::FileModificationTime));
    }
    QStringList Traites() const { return M->Ligne(Op).Journal_Trafic.Lignes().filter(QStringLiteral("Traitement_SMS_Mobilis : ")); }
    // The stored rows, each key's digest (40 hexadecimal digits after the time) written "#".
    static QStringList Cles()
    {
        QSqlQuery Q(Base());
        EXPECT_TRUE(Q.exec(QStringLiteral("SELECT DTT, Envoyeur, P_ID, DateHeure FROM sms_table ORDER BY DateHeure, DTT")));
        static const QRegularExpression Digest(QStringLiteral("^(\\d{14})-[0-9a-f]{40}$"));
        QStringList L;
        while (Q.next())
            L << QString(Q.value(0).toString()).replace(Digest, QStringLiteral("\\1-#")) + u' ' + Q.value(1).toString() + u' '
                     + Q.value(2).toString() + u' ' + Q.value(3).toDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
        return L;
    }
    static int Id_Credit_Recu()
    {
        QSqlQuery Q(Base());
        EXPECT_TRUE(Q.exec(QStringLiteral("SELECT Transfert_ID FROM transfert_table WHERE Mode_ID=7")));
        return Q.size() == 1 && Q.next() ? Q.value(0).toInt() : -1;
    }
    // The received-credit rows of the list as the engine shows it, filtered or not.
    QList<int> Credits_Listes() const
    {
        QList<int> Ids;
        for (int I = 0; I < Liste.Nombre_Lignes(); ++I)
            if (Liste.Valeur(I, QStringLiteral("Mode_ID")).toInt() == Mode_Reception_Credit)
                Ids << Liste.Valeur(I, QStringLiteral("Transfert_ID")).toInt();
        return Ids;
    }
    static int Credits_Recus()
    {
        QSqlQuery Q(Base());
        EXPECT_TRUE(Q.exec(QStringLiteral("SELECT COUNT(*) FROM transfert_table WHERE Mode_ID=7")));
        return Q.next() ? Q.value(0).toInt() : -1;
    }
};

TEST_F(Lecteur_SMS, Chaque_Message_De_Mobilis_Une_Seule_Fois)
{
    Ecrire_Export(Export_8_Bits(), 0);
    Lecteur->LectSmsTTimer();
    EXPECT_TRUE(Lecteur->LectSmsT->isActive());
    const QStringList Attendues{"12052024140322-# MOBILIS IMEI351234567890123 12.05.2024 15:03:22",
                                "12052024140500-# MOBILIS IMEI351234567890123 12.05.2024 15:05:00",
                                "12052024140710-# MOBILIS IMEI351234567890123 12.05.2024 15:07:10"};
    EXPECT_EQ(Cles(), Attendues);
    ASSERT_EQ(Traites().size(), 3);
    EXPECT_TRUE(Traites()[0].contains(Corps_Solde)) << Traites()[0].toStdString();
    EXPECT_TRUE(M->Soldes_Mobilis_Connus);

    // Unchanged: not read again. Changed, with the same messages: none is handed on twice.
    Lecteur->LectSmsTTimer();
    Ecrire_Export(Export_UTF16(), 5);
    Lecteur->LectSmsTTimer();
    EXPECT_EQ(Traites().size(), 3);

    // After a restart the stored keys (the long one too) keep them from coming back.
    Lecteur = Nouveau_Lecteur();
    Lecteur->LectSmsTTimer();
    EXPECT_EQ(Traites().size(), 3);
    EXPECT_EQ(Cles(), Attendues);
}

// Two messages of one second are two messages, and a message whose old key was too long
// for its column is known after a restart: each is handled once, none is lost.
TEST_F(Lecteur_SMS, Meme_Seconde_Et_Cle_Longue_Chacun_Une_Fois)
{
    Ecrire_Export(Export_Meme_Seconde_Et_Cle_Longue(), 0);
    Lecteur->LectSmsTTimer();
    EXPECT_EQ(Traites().size(), 3);
    EXPECT_EQ(Credits_Recus(), 3);
    EXPECT_EQ(Cles().size(), 3);

    Lecteur = Nouveau_Lecteur();
    Ecrire_Export(Export_Meme_Seconde_Et_Cle_Longue(), 5);
    Lecteur->LectSmsTTimer();
    EXPECT_EQ(Traites().size(), 3);
    EXPECT_EQ(Credits_Recus(), 3);
    EXPECT_EQ(Cles().size(), 3);
}

// Keys stored before (the time alone, cut by the column at 64 characters) still keep their
// messages from being handled again.
TEST_F(Lecteur_SMS, Cles_Stockees_Avant_Restent_Valables)
{
    for (const QString &Cle : {QStringLiteral("13122026091540"), QStringLiteral("13122026091541") + QString(50, u'7')})
        Executer_SQL(QStringLiteral("INSERT INTO sms_table (P_ID, DTT, Envoyeur, DateHeure) VALUES (?, ?, 'MOBILIS', ?)"),
                     {QStringLiteral("IMEI351234567890123"), Cle, QDateTime(QDate(2026, 12, 13), QTime(10, 15, 40))});
    Lecteur = Nouveau_Lecteur();
    Ecrire_Export(Export_Meme_Seconde_Et_Cle_Longue(), 0);
    Lecteur->LectSmsTTimer();
    EXPECT_TRUE(Traites().isEmpty());
    EXPECT_EQ(Credits_Recus(), 0);
}

// A message the server did not store is not handed on: handled now, it would be handled
// again after a restart. It is once the server takes it. The clerk is told of each.
TEST_F(Lecteur_SMS, Message_Non_Enregistre_Attend_Le_Serveur)
{
    Executer_SQL(QStringLiteral("RENAME TABLE sms_table TO sms_table_ailleurs"));
    Ecrire_Export(Export_8_Bits(), 0);
    {
        Repondeur_Scripte Repondeur;
        Lecteur->LectSmsTTimer();
        QTest::qWait(20);
        EXPECT_EQ(Repondeur.Textes().size(), 3);
    }
    EXPECT_TRUE(Traites().isEmpty());
    EXPECT_TRUE(Lecteur->LectSmsT->isActive());

    Executer_SQL(QStringLiteral("RENAME TABLE sms_table_ailleurs TO sms_table"));
    Lecteur->LectSmsTTimer();
    EXPECT_EQ(Traites().size(), 3);
    Lecteur = Nouveau_Lecteur();
    Lecteur->LectSmsTTimer();
    EXPECT_EQ(Traites().size(), 3);
}

// The server refuses the credit's row, or the reader's own record of the message (its table
// gone, a column it does not fill made compulsory): nothing of the message is kept, not even
// its key, and the clerk is told once. Once the server takes it, the credit is recorded once,
// and a restart does not record it again.
struct Cas_Refus_Cle {
    const char *Nom;
    const char *Casser;
    const char *Reparer;
};
inline void PrintTo(const Cas_Refus_Cle &C, std::ostream *Os) { *Os << C.Nom; }
class Cle_SMS_Refusee : public Lecteur_SMS, public ::testing::WithParamInterface<Cas_Refus_Cle> {};

TEST_P(Cle_SMS_Refusee, Signalee_Une_Fois_Puis_Traitee_Une_Fois)
{
    Executer_SQL(QString::fromLatin1(GetParam().Casser));
    Ecrire_Export(Export_Credit_Distributeur(), 0);
    {
        Repondeur_Scripte Repondeur;
        Lecteur->LectSmsTTimer();
        Lecteur->LectSmsTTimer();
        QTest::qWait(20);
        ASSERT_EQ(Repondeur.Textes().size(), 1);
        const QString Texte = Repondeur.Textes()[0];
        EXPECT_TRUE(Texte.startsWith(QStringLiteral("Le SMS de Mobilis « ") + Corps_Credit_Distributeur
                                     + QStringLiteral(" » n'a pas pu être enregistré : ")))
            << Texte.toStdString();
        EXPECT_TRUE(Texte.endsWith(QStringLiteral("Il sera traité de nouveau dès que la base l'acceptera."))) << Texte.toStdString();
    }
    EXPECT_TRUE(Traites().isEmpty());

    Executer_SQL(QString::fromLatin1(GetParam().Reparer));
    EXPECT_EQ(Credits_Recus(), 0);
    EXPECT_TRUE(Cles().isEmpty());
    Lecteur->LectSmsTTimer();
    EXPECT_EQ(Credits_Recus(), 1);
    EXPECT_EQ(Cles().size(), 1);
    Lecteur = Nouveau_Lecteur();
    Ecrire_Export(Export_Credit_Distributeur(), 5);
    Lecteur->LectSmsTTimer();
    EXPECT_EQ(Traites().size(), 1);
    EXPECT_EQ(Credits_Recus(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Refus, Cle_SMS_Refusee,
    ::testing::Values(Cas_Refus_Cle{"Credit_Refuse", "RENAME TABLE transfert_table TO transfert_table_ailleurs",
                                    "RENAME TABLE transfert_table_ailleurs TO transfert_table"},
                      Cas_Refus_Cle{"Table_Ailleurs", "RENAME TABLE sms_table TO sms_table_ailleurs",
                                    "RENAME TABLE sms_table_ailleurs TO sms_table"},
                      Cas_Refus_Cle{"Colonne_Obligatoire", "ALTER TABLE sms_table ADD Obligatoire int NOT NULL",
                                    "ALTER TABLE sms_table DROP Obligatoire"}),
    [](const ::testing::TestParamInfo<Cas_Refus_Cle> &I) { return std::string(I.param.Nom); });

// A restart whose stored keys can't be read yet hands nothing on: without them every old
// message would settle transfers and add received credit again. Once the table answers,
// the messages already stored stay out.
TEST_F(Lecteur_SMS, Cles_Illisibles_Au_Demarrage_Rien_N_Est_Repris)
{
    Ecrire_Export(Export_8_Bits(), 0);
    Lecteur->LectSmsTTimer();
    ASSERT_EQ(Traites().size(), 3);

    Executer_SQL(QStringLiteral("RENAME TABLE sms_table TO sms_table_ailleurs"));
    Lecteur = Nouveau_Lecteur();
    Lecteur->LectSmsTTimer();
    EXPECT_EQ(Traites().size(), 3);
    EXPECT_TRUE(Lecteur->LectSmsT->isActive());

    Executer_SQL(QStringLiteral("RENAME TABLE sms_table_ailleurs TO sms_table"));
    Lecteur->LectSmsTTimer();
    EXPECT_EQ(Traites().size(), 3);
    EXPECT_EQ(Lecteur->Cles_Stockees().size(), 3);
}

TEST_F(Lecteur_SMS, Export_Illisible_Relu_Au_Tour_Suivant)
{
    // No file yet: nothing read, no date taken, and the reader keeps looking.
    const QDateTime Depart = Lecteur->Derniere_Date_Export;
    Lecteur->LectSmsTTimer();
    EXPECT_TRUE(Lecteur->LectSmsT->isActive());
    EXPECT_EQ(Lecteur->Derniere_Date_Export, Depart);
    Ecrire_Export(Export_8_Bits(), 0);
    Lecteur->LectSmsTTimer();
    EXPECT_EQ(Traites().size(), 3);
}

TEST_F(Lecteur_SMS, S_Arrete_Sans_Le_Logiciel_Du_Telephone)
{
    Ecrire_Export(Export_8_Bits(), 0);
    M->PC_Suite_Disponible = false;
    Lecteur->LectSmsTTimer();
    EXPECT_FALSE(Lecteur->LectSmsT->isActive());
    EXPECT_TRUE(Traites().isEmpty());
}

// The whole path from the phone's export: a transfer waiting at Status 22 is settled by the
// confirmation the reader finds in the file.
TEST_F(Lecteur_SMS, Confirmation_Lue_Dans_L_Export_Regle_Le_Transfert)
{
    Scenario(Tout_Par_SMS());
    // (Without the pause the line takes after each operation while the software runs.)
    M->PC_Suite_Disponible = false;
    const int Id = Operation(1000);
    ASSERT_TRUE(Attendre_Ligne_Au_Repos());
    ASSERT_EQ(Colonne(Id, "Status").toInt(), 22);

    M->PC_Suite_Disponible = true;
    Ecrire_Export(Export_8_Bits(), 0);
    Lecteur->LectSmsTTimer();
    EXPECT_EQ(Colonne(Id, "Status").toInt(), Status_Succes);
    EXPECT_EQ(Colonne(Id, "Message_Transfert").toString(), Corps_Confirmation);
    EXPECT_EQ(Colonne(Id, "Ancien_Credit").toInt(), 15500);
    EXPECT_EQ(Colonne(Id, "Nouveau_Credit").toInt(), 14500);
}

// ----- Each phone's messages are its own -----------------------------------------------------------

// Two posts on one server, each with its Mobilis phone and a transfer waiting, get the same
// notice naming none in the same second. Each phone's message is its own: each post fails
// its own transfer, whether the second reader was running when the first stored the
// message or started after. Neither handles it again after a restart.
TEST_F(Lecteur_SMS, Meme_Avis_Sur_Deux_Telephones_Chacun_Le_Sien)
{
    const QString IMEI_B = QStringLiteral("IMEI359876543210987");
    const QString Chemin_B = Repertoire_Programme() + QStringLiteral("export_b.vmg");
    // The operator's notice, an hour behind the computer's clock as the phone dates it, a
    // minute after both transfers were announced.
    const QByteArray Avis = Message_Export("Mobilis", T0.addSecs(-3600 + 60).toString("dd.MM.yyyy hh:mm:ss").toLatin1().constData(),
                                           QStringLiteral("Votre transaction a echoue"));
    for (const bool B_Demarre_Apres : {false, true}) {
        SCOPED_TRACE(B_Demarre_Apres ? "B's reader starts after A stored the notice" : "both readers running");
        Vider_Tables();
        Executer_SQL(QStringLiteral("DELETE FROM sms_table"));
        Affichage_Enregistre Vue_B;
        TJeu_Donnees Liste_B;
        TExecution_Form M_B;
        M_B.Definir_Affichage(&Vue_B);
        M_B.Poste = QStringLiteral("POSTE-B");
        for (const auto &[Id, Poste] : {std::pair(6001, M->Poste), std::pair(6002, M_B.Poste)})
            Executer_SQL(QStringLiteral("INSERT INTO transfert_table (Transfert_ID, Operateur_ID, Mode_ID, Correspondant_Num, "
                                        "Montant_Transfert, Status, Date, DateHeure, Poste) VALUES (?, ?, 1, ?, 1000, 22, ?, ?, ?)"),
                         {Id, Op, Id == 6001 ? QStringLiteral("0661234567") : QStringLiteral("0662345678"), T0.date(), T0, Poste});
        Charger_Liste();
        Liste_B.Charger_Requete(Connection(), TMain_Form::TransfertSQL);
        M_B.Definir_Liste_Transferts(&Liste_B);
        M->Recharger_Attentes_SMS_Mobilis();
        M_B.Recharger_Attentes_SMS_Mobilis();
        ASSERT_EQ(M->Attentes_SMS_Mobilis().size(), 1);
        ASSERT_EQ(M_B.Attentes_SMS_Mobilis().size(), 1);
        M_B.PC_Suite_Disponible = true;
        // The line's log of the day is one file for both engines here.
        const auto Traites_B = [&] {
            return M_B.Ligne(Op).Journal_Trafic.Lignes().filter(QStringLiteral("Traitement_SMS_Mobilis : ")).size();
        };
        const qsizetype Traites_Avant = Traites().size(), Traites_B_Avant = Traites_B();

        Lecteur = Nouveau_Lecteur();
        auto Lecteur_B = std::make_unique<TNokia_Form>(&M_B);
        if (!B_Demarre_Apres)
            Lecteur_B->Demarrer(IMEI_B, Chemin_B);
        Ecrire_Export(Avis, 0);
        QFile::remove(Chemin_B);
        ASSERT_TRUE(QFile::copy(Chemin, Chemin_B));
        Lecteur->LectSmsTTimer();
        if (B_Demarre_Apres)
            Lecteur_B->Demarrer(IMEI_B, Chemin_B);
        Lecteur_B->LectSmsTTimer();

        EXPECT_EQ(Colonne(6001, "Status").toInt(), Status_Echec);
        EXPECT_EQ(Colonne(6002, "Status").toInt(), Status_Echec);
        EXPECT_TRUE(M->Attentes_SMS_Mobilis().isEmpty());
        EXPECT_TRUE(M_B.Attentes_SMS_Mobilis().isEmpty());
        EXPECT_EQ(Cles().size(), 2);

        // Restarted, neither reader hands it on again.
        Lecteur = Nouveau_Lecteur();
        Lecteur_B = std::make_unique<TNokia_Form>(&M_B);
        Lecteur_B->Demarrer(IMEI_B, Chemin_B);
        Lecteur->LectSmsTTimer();
        Lecteur_B->LectSmsTTimer();
        EXPECT_EQ(Traites().size(), Traites_Avant + 1);
        EXPECT_EQ(Traites_B(), Traites_B_Avant + 1);
        EXPECT_EQ(Cles().size(), 2);
    }
}

// ----- A received credit is never lost ------------------------------------------------------------

// Its sender unknown (no phone number after "DU"), the credit is recorded all the same, with
// the operator's whole text.
TEST_F(Lecteur_SMS, Credit_Du_Distributeur_Enregistre)
{
    Ecrire_Export(Export_Credit_Distributeur(), 0);
    Lecteur->LectSmsTTimer();
    ASSERT_EQ(Credits_Recus(), 1);
    const QVariantMap L = Ligne_Stockee(M->Dernier_Transfert_ID);
    EXPECT_EQ(L.value("Status").toInt(), Status_Reception);
    EXPECT_EQ(L.value("Operateur_ID").toInt(), Op);
    EXPECT_EQ(L.value("Montant_Transfert").toInt(), 2000);
    EXPECT_EQ(L.value("Correspondant_Num").toString(), QString());
    EXPECT_EQ(L.value("Message_Transfert").toString(), Corps_Credit_Distributeur);
    EXPECT_EQ(Valeur_Liste(M->Dernier_Transfert_ID, "Status").toInt(), Status_Reception);
    EXPECT_EQ(Cles().size(), 1);
}

// The server is away when the message comes: it waits, and is recorded once the server is
// back. A passing outage is no error for the clerk.
TEST_F(Lecteur_SMS, Credit_Serveur_Injoignable_Puis_Enregistre_Une_Fois)
{
    Serveur_Prive Serveur;
    Passer_Au_Serveur_Prive(Serveur, *M);
    Lecteur = Nouveau_Lecteur();
    Ecrire_Export(Export_Credit_Distributeur(), 0);
    ASSERT_TRUE(Serveur.Arreter());
    Lecteur->LectSmsTTimer();
    Lecteur->LectSmsTTimer();
    EXPECT_TRUE(Traites().isEmpty());

    QString Erreur;
    ASSERT_TRUE(Serveur.Demarrer(&Erreur)) << Erreur.toStdString();
    Lecteur->LectSmsTTimer();
    EXPECT_EQ(Traites().size(), 1);
    EXPECT_EQ(Credits_Recus(), 1);
    Lecteur->LectSmsTTimer();
    Lecteur = Nouveau_Lecteur();
    Ecrire_Export(Export_Credit_Distributeur(), 5);
    Lecteur->LectSmsTTimer();
    EXPECT_EQ(Credits_Recus(), 1);
    EXPECT_EQ(Cles().size(), 1);
}

// ----- Each message counts once ---------------------------------------------------------------

// A proxy between the post and the server passes the message's COMMIT on and drops the
// server's answer: the message and its credit are stored, while the program hears of a
// lost connection and reads the message again. The server, which holds its key, refuses
// the second record: it counts as handled, with nothing more written and no error shown.
class Lecteur_SMS_Relais : public Lecteur_SMS {
protected:
    const QString Compte = QStringLiteral("relais_%1").arg(::getpid());
    std::unique_ptr<Relais_SQL> Relais;

    static QSqlDatabase Admin() { return QSqlDatabase::database(QStringLiteral("admin_test"), false); }

    void SetUp() override
    {
        Lecteur_SMS::SetUp();
        QSqlQuery Q(Admin());
        ASSERT_TRUE(Q.exec(QStringLiteral("CREATE USER IF NOT EXISTS '%1'@'%' IDENTIFIED BY 'mot-%1'").arg(Compte)));
        ASSERT_TRUE(Q.exec(QStringLiteral("GRANT ALL ON `%1`.* TO '%2'@'%'").arg(Nom_Base(), Compte)));
        Relais = std::make_unique<Relais_SQL>(Serveur_De_Test().Port);
        ASSERT_NE(Relais->Port(), 0);
        // The engine's writes go through the proxy, over TCP as a workstation's do.
        QSqlDatabase Db = Base();
        Db.close();
        Db.setConnectOptions(QString());
        Db.setHostName(QStringLiteral("127.0.0.1"));
        Db.setPort(Relais->Port());
        Db.setUserName(Compte);
        Db.setPassword(QStringLiteral("mot-") + Compte);
        ASSERT_TRUE(Db.open()) << Db.lastError().text().toStdString();
    }
    void TearDown() override
    {
        Lecteur_SMS::TearDown();
        Rebrancher_Connexions_Test();
        Relais.reset();
        QSqlQuery(Admin()).exec(QStringLiteral("DROP USER IF EXISTS '%1'@'%'").arg(Compte));
    }
};

TEST_F(Lecteur_SMS_Relais, Reponse_Du_Commit_Perdue_Un_Seul_Credit)
{
    Repondeur_Scripte Repondeur;
    Ecrire_Export(Export_Credit_Distributeur(), 0);
    Relais->Perdre_Reponse_Commit();
    Lecteur->LectSmsTTimer();
    ASSERT_EQ(Relais->Reponses_Perdues(), 1);
    EXPECT_TRUE(Traites().isEmpty());

    // Read again at the next tick, on a connection opened anew.
    Lecteur->LectSmsTTimer();
    EXPECT_EQ(Credits_Recus(), 1);
    EXPECT_EQ(Cles().size(), 1);
    EXPECT_EQ(Lecteur->Cles_Stockees().size(), 1);
    EXPECT_EQ(M->Ligne(Op).Journal_Trafic.Lignes().filter(QStringLiteral("SMS de Mobilis déjà enregistré : ")).size(), 1);
    // What the first pass wrote shows without a reload of the list, once: the second pass,
    // which wrote nothing, numbers and shows no row of its own.
    EXPECT_EQ(M->Dernier_Transfert_ID, Id_Credit_Recu());
    EXPECT_EQ(Credits_Listes(), QList<int>{Id_Credit_Recu()});
    EXPECT_EQ(Valeur_Liste(M->Dernier_Transfert_ID, "Status").toInt(), Status_Reception);
    EXPECT_EQ(Valeur_Liste(M->Dernier_Transfert_ID, "Montant_Transfert").toInt(), 2000);

    // Handled: the export changed again, or a restart, hands nothing on.
    Ecrire_Export(Export_Credit_Distributeur(), 5);
    Lecteur->LectSmsTTimer();
    Lecteur = Nouveau_Lecteur();
    Lecteur->LectSmsTTimer();
    EXPECT_EQ(Credits_Recus(), 1);
    EXPECT_EQ(Cles().size(), 1);
    EXPECT_EQ(Relais->Reponses_Perdues(), 1);
    QTest::qWait(20);
    EXPECT_TRUE(Repondeur.Textes().isEmpty()) << Repondeur.Textes().join(u'\n').toStdString();
}

// A confirmation whose commit's answer is lost: its transfer, settled in the rows, waits no
// more and shows settled, so that the confirmation of a retry to the same number and amount
// settles the retry, not the settled row again.
TEST_F(Lecteur_SMS_Relais, Reponse_Du_Commit_Perdue_Confirmation_Puis_Relance)
{
    Repondeur_Scripte Repondeur;
    for (const int Id : {6001, 6002})
        Executer_SQL(QStringLiteral("INSERT INTO transfert_table (Transfert_ID, Operateur_ID, Mode_ID, Correspondant_Num, "
                                    "Montant_Transfert, Status, Date, DateHeure, Poste) VALUES (?, ?, 1, '0661234567', 1000, 22, "
                                    "?, ?, ?)"),
                     {Id, Op, T0.date(), T0, Identifiant_Poste()});
    Charger_Liste();
    M->Recharger_Attentes_SMS_Mobilis();
    ASSERT_EQ(M->Attentes_SMS_Mobilis().size(), 2);

    const QByteArray Premiere = Message_Export(
        "Mobilis", "14.12.2026 09:16:00", QStringLiteral("Vous avez recharge un montant de 1000 DA vers le 661234567. Transaction 91"));
    Ecrire_Export(Premiere, 0);
    Relais->Perdre_Reponse_Commit();
    Lecteur->LectSmsTTimer();
    ASSERT_EQ(Relais->Reponses_Perdues(), 1);
    Lecteur->LectSmsTTimer();
    EXPECT_EQ(Colonne(6001, "Status").toInt(), Status_Succes);
    EXPECT_EQ(Valeur_Liste(6001, "Status").toInt(), Status_Succes);
    ASSERT_EQ(M->Attentes_SMS_Mobilis().size(), 1);
    EXPECT_EQ(M->Attentes_SMS_Mobilis()[0].Transfert_ID, 6002);

    Ecrire_Export(Premiere
                      + Message_Export("Mobilis", "14.12.2026 09:17:00",
                                       QStringLiteral("Vous avez recharge un montant de 1000 DA vers le 661234567. Transaction 92")),
                  5);
    Lecteur->LectSmsTTimer();
    EXPECT_EQ(Colonne(6002, "Status").toInt(), Status_Succes);
    EXPECT_EQ(Valeur_Liste(6002, "Status").toInt(), Status_Succes);
    EXPECT_TRUE(M->Attentes_SMS_Mobilis().isEmpty());
    EXPECT_EQ(Cles().size(), 2);
    QTest::qWait(20);
    EXPECT_TRUE(Repondeur.Textes().isEmpty()) << Repondeur.Textes().join(u'\n').toStdString();
}

// Two messages in one write of the export, the first's commit answer lost: the second is not
// matched against the waits as they were before the first, which settled one of them. The
// read stops at the first and resumes in order: the second confirmation settles the second
// transfer, and a notice naming none fails the only transfer left waiting. The balances the
// first confirmation left show at once.
TEST_F(Lecteur_SMS_Relais, Reponse_Du_Commit_Perdue_Le_Message_Suivant_Attend)
{
    const struct {
        const char *Nom;
        QString Second;
        int Status_Second;
    } Cas[] = {{"second confirmation", QStringLiteral("Vous avez recharge un montant de 1000 DA vers le 661234567. Transaction 92"),
                Status_Succes},
               {"notice naming none", QStringLiteral("Votre transaction a echoue"), Status_Echec}};
    for (const auto &C : Cas) {
        SCOPED_TRACE(C.Nom);
        Repondeur_Scripte Repondeur;
        Vider_Tables();
        Executer_SQL(QStringLiteral("DELETE FROM sms_table"));
        Lecteur = Nouveau_Lecteur();
        for (const int Id : {6001, 6002})
            Executer_SQL(QStringLiteral("INSERT INTO transfert_table (Transfert_ID, Operateur_ID, Mode_ID, Correspondant_Num, "
                                        "Montant_Transfert, Status, Date, DateHeure, Poste) VALUES (?, ?, 1, '0661234567', 1000, "
                                        "22, ?, ?, ?)"),
                         {Id, Op, T0.date(), T0.addSecs(Id - 6001), Identifiant_Poste()});
        Charger_Liste();
        M->Recharger_Attentes_SMS_Mobilis();
        ASSERT_EQ(M->Attentes_SMS_Mobilis().size(), 2);
        M->Traitement_SMS_Mobilis(SMS_Solde, T0);
        ASSERT_EQ(M->Ligne(Op).Total_Actuel, 15500);

        const QString Heure = T0.addSecs(-3600 + 60).toString("dd.MM.yyyy hh:mm:ss");
        Ecrire_Export(Message_Export("Mobilis", Heure.toLatin1().constData(),
                                     QStringLiteral("Vous avez recharge un montant de 1000 DA vers le 661234567. Transaction 91"))
                          + Message_Export("Mobilis", T0.addSecs(-3600 + 61).toString("dd.MM.yyyy hh:mm:ss").toLatin1().constData(),
                                           C.Second),
                      0);
        const int Perdues = Relais->Reponses_Perdues();
        Relais->Perdre_Reponse_Commit();
        Lecteur->LectSmsTTimer();
        ASSERT_EQ(Relais->Reponses_Perdues(), Perdues + 1);
        EXPECT_TRUE(Traites().filter(C.Second.toUpper()).isEmpty());
        EXPECT_EQ(M->Attentes_SMS_Mobilis().size(), 2);

        Lecteur->LectSmsTTimer();
        EXPECT_EQ(Colonne(6001, "Status").toInt(), Status_Succes);
        EXPECT_EQ(Colonne(6002, "Status").toInt(), C.Status_Second);
        EXPECT_EQ(Valeur_Liste(6001, "Status").toInt(), Status_Succes);
        EXPECT_EQ(Valeur_Liste(6002, "Status").toInt(), C.Status_Second);
        EXPECT_TRUE(M->Attentes_SMS_Mobilis().isEmpty());
        EXPECT_EQ(Cles().size(), 2);
        // Paid from the Data account (code 03): 1000 DA each time a transfer went through.
        const int Total = C.Status_Second == Status_Succes ? 13500 : 14500;
        EXPECT_EQ(M->Ligne(Op).Total_Actuel, Total);
        EXPECT_EQ(Colonne(6001, "Nouveau_Credit").toInt(), 14500);
        EXPECT_EQ(Textes_Soldes().value(2), C.Status_Second == Status_Succes ? QStringLiteral(" 1 000 DA") : QStringLiteral(" 2 000 DA"))
            << Textes_Soldes().join(u'|').toStdString();
        QTest::qWait(20);
        EXPECT_TRUE(Repondeur.Textes().isEmpty()) << Repondeur.Textes().join(u'\n').toStdString();
    }
}
