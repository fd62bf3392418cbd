// Our stand-in for the phone software's SMS export: the phone's list of messages read, and
// the whole path of a confirmation from the network to the row: phone memory, export file,
// reader, engine.
#include "Banc_Mobilis.h"

#include "engine/Nokia_Unit.h"
#include "platform/Exporteur_SMS.h"
#include "platform/Programme.h"

#include <QFile>

TEST(Liste_SMS, Lecture_Des_Messages_Du_Telephone)
{
    const QString Reponse = QStringLiteral(
        "AT+CMGL=\"ALL\"\r\r\n"
        "+CMGL: 1,\"REC UNREAD\",\"MOBILIS\",,\"24/05/12,14:03:22+04\"\r\nVOUS AVEZ RECHARGE 1000 DA\r\n"
        "+CMGL: 7,\"REC READ\",\"+213661000111\",\"Ali\",\"24/05/12,23:30:00+04\"\r\nLigne 1\r\nLigne 2\r\n"
        "\r\nOK\r\n");
    const QList<Sms_Telephone> L = Lire_Liste_SMS(Reponse);
    ASSERT_EQ(L.size(), 2);
    EXPECT_EQ(L[0].Index, 1);
    EXPECT_EQ(L[0].Expediteur, QStringLiteral("MOBILIS"));
    // +04 quarters of an hour: one hour ahead of UTC.
    EXPECT_EQ(L[0].Date_UTC, QDateTime(QDate(2024, 5, 12), QTime(13, 3, 22)));
    EXPECT_EQ(L[0].Texte, QStringLiteral("VOUS AVEZ RECHARGE 1000 DA"));
    EXPECT_EQ(L[1].Index, 7);
    EXPECT_EQ(L[1].Expediteur, QStringLiteral("+213661000111"));
    EXPECT_EQ(L[1].Texte, QStringLiteral("Ligne 1\nLigne 2"));
    EXPECT_TRUE(Lire_Liste_SMS(QStringLiteral("\r\nOK\r\n")).isEmpty());

    // What the reader makes of the export: the phone's own time again, the text whole.
    const QStringList E = Decouper_Enregistrements_SMS(Filtrer_Octets_Export(Enregistrement_Export_SMS(L[0])));
    ASSERT_EQ(E.size(), 1);
    const std::optional<SMS_Export> S = Lire_Enregistrement_SMS(E[0]);
    ASSERT_TRUE(S);
    EXPECT_EQ(S->Envoyeur, QStringLiteral("MOBILIS"));
    EXPECT_EQ(S->Date, QDateTime(QDate(2024, 5, 12), QTime(14, 3, 22)));
    EXPECT_EQ(S->Corps, QStringLiteral("VOUS AVEZ RECHARGE 1000 DA"));
}

class Exporteur : public Banc_Mobilis {};

TEST_F(Exporteur, Confirmation_Du_Reseau_Jusqu_A_La_Ligne)
{
    Scenario(Tout_Par_SMS());
    const int Id = Operation(1000);
    ASSERT_TRUE(Attendre_Ligne_Au_Repos());
    ASSERT_EQ(Colonne(Id, "Status").toInt(), 22);

    // The phone's second port, where the exporter reads its messages.
    Simulateur_Modem Telephone;
    ASSERT_TRUE(Telephone.Brancher(16));
    const QString Chemin = Repertoire_Programme() + QStringLiteral("export.vmg");
    Exporteur_SMS X(16, Chemin);
    X.Demarrer(3600 * 1000);
    ASSERT_TRUE(Attendre([&] { return !X.En_Cours(); }));

    Executer_SQL(QStringLiteral("DELETE FROM sms_table"));
    M->PC_Suite_Disponible = true;
    TNokia_Form Lecteur(M.get());
    Lecteur.Demarrer(QStringLiteral("IMEI351234567890123"), Chemin);

    const QString Texte = QStringLiteral("Vous avez recharge un montant de 1000 DA vers le 661234567. Transaction 5");
    Telephone.Recevoir_Sms(QStringLiteral("MOBILIS"), Texte, T0.addSecs(20));
    ASSERT_TRUE(Attendre([&] { return X.Messages_Exportes() == 1 && !X.En_Cours(); }));
    EXPECT_TRUE(Telephone.Sms_En_Memoire().isEmpty());

    Lecteur.LectSmsTTimer();
    EXPECT_EQ(Colonne(Id, "Status").toInt(), Status_Succes);
    EXPECT_EQ(Colonne(Id, "Message_Transfert").toString(), Texte.toUpper());
    // Another round finds nothing new, and nothing is handed on twice.
    X.Relever();
    ASSERT_TRUE(Attendre([&] { return !X.En_Cours(); }));
    Lecteur.LectSmsTTimer();
    EXPECT_EQ(X.Messages_Exportes(), 1);
    EXPECT_EQ(M->Ligne(Op).Journal_Trafic.Lignes().filter(QStringLiteral("Traitement_SMS_Mobilis : ")).size(), 1);
}
