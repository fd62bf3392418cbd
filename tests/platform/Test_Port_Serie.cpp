// The serial port of a line: opening by COM number through the ports/ links, writing,
// and the one receive handler that a console borrows and gives back.
#include "Environnement_Test.h"
#include "platform/Port_Serie.h"
#include "platform/Ports_COM.h"
#include "tools/modemsim/Simulateur_Modem.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

Scenario_Modem Scenario(const QString &Texte)
{
    Scenario_Modem S;
    QString Erreur;
    EXPECT_TRUE(Lire_Scenario(Texte, S, &Erreur)) << Erreur.toStdString();
    return S;
}

bool Attendre_Fin(const QByteArray &Recu, const QByteArray &Fin)
{
    return QTest::qWaitFor([&] { return Recu.endsWith(Fin); }, Attente_Max_Ms);
}

} // namespace

struct Cas_Ouverture {
    const char *Nom;
    int Numero;
    std::function<void(const QString &Ports)> Preparer;
    Port_Serie::Ouverture Attendu;
};

TEST(Port_Serie, Ouverture_Refusee_Clairement)
{
    const Cas_Ouverture Cas[] = {
        {"sans numero", 0, [](const QString &) {}, Port_Serie::Ouverture::Sans_Numero},
        {"sans lien", 7, [](const QString &) {}, Port_Serie::Ouverture::Lien_Absent},
        {"appareil absent", 7,
         [](const QString &P) { QFile::link(P + QStringLiteral("/../absent/ttyUSB9"), P + QStringLiteral("/COM7")); },
         Port_Serie::Ouverture::Peripherique_Absent},
        {"pas un terminal", 7,
         [](const QString &P) {
             QFile F(P + QStringLiteral("/../fichier"));
             ASSERT_TRUE(F.open(QIODevice::WriteOnly));
             QFile::link(F.fileName(), P + QStringLiteral("/COM7"));
         },
         Port_Serie::Ouverture::Refusee},
    };
    for (const Cas_Ouverture &C : Cas) {
        SCOPED_TRACE(C.Nom);
        Dossier_Programme_Temporaire Dossier;
        const QString Ports = Dossier_Ports();
        ASSERT_TRUE(QDir().mkpath(Ports));
        C.Preparer(QDir::cleanPath(Ports));
        Port_Serie Port;
        Port.Set_ComNumber(C.Numero);
        EXPECT_FALSE(Port.Open());
        EXPECT_EQ(Port.Derniere_Ouverture(), C.Attendu);
        EXPECT_FALSE(Port.Message_Erreur().isEmpty());
        if (C.Numero)
            EXPECT_TRUE(Port.Message_Erreur().contains(QStringLiteral("COM7"))) << Port.Message_Erreur().toStdString();
        // A write opens first, so it fails the same way.
        EXPECT_FALSE(Port.Ecrire(QByteArray("AT\r")));
        EXPECT_FALSE(Port.Est_Ouvert());
    }
}

TEST(Port_Serie, Le_Gestionnaire_Se_Prete_Et_Se_Rend)
{
    Dossier_Programme_Temporaire Dossier;
    Simulateur_Modem Modem(Scenario(QStringLiteral("echo 0")));
    ASSERT_TRUE(Modem.Brancher(4)) << Modem.Message_Erreur().toStdString();
    Port_Serie Port;
    Port.Set_ComNumber(4);
    QByteArray Moteur, Console;
    Port.Set_Gestionnaire_Reception([&](const QByteArray &O) { Moteur += O; });

    ASSERT_TRUE(Port.Ecrire(QStringLiteral("AT+CSQ\r")));
    ASSERT_TRUE(Attendre_Fin(Moteur, "OK\r\n"));

    // The console borrows the port, keeping the engine's handler to give it back.
    const Port_Serie::Gestionnaire_Reception Pris = Port.Gestionnaire();
    Port.Set_Gestionnaire_Reception([&](const QByteArray &O) { Console += O; });
    ASSERT_TRUE(Port.Ecrire(QStringLiteral("AT+CBC\r")));
    ASSERT_TRUE(Attendre_Fin(Console, "OK\r\n"));
    EXPECT_EQ(Console, QByteArray("\r\n+CBC: 0,80\r\n\r\nOK\r\n"));
    EXPECT_EQ(Moteur, QByteArray("\r\n+CSQ: 20,99\r\n\r\nOK\r\n"));

    Port.Set_Gestionnaire_Reception(Pris);
    Moteur.clear();
    ASSERT_TRUE(Port.Ecrire(QStringLiteral("AT\r")));
    ASSERT_TRUE(Attendre_Fin(Moteur, "OK\r\n"));
    EXPECT_EQ(Console, QByteArray("\r\n+CBC: 0,80\r\n\r\nOK\r\n"));
}

// A handler that runs a nested event loop (a modal box) gets, once it returns, the
// bytes that arrived meanwhile, without waiting for more to come.
TEST(Port_Serie, Octets_Arrives_Pendant_Une_Boucle_Imbriquee)
{
    Dossier_Programme_Temporaire Dossier;
    Simulateur_Modem Modem(Scenario(QStringLiteral("echo 0\nsur ATX\nbrut un\npause 30\nbrut deux\n")));
    ASSERT_TRUE(Modem.Brancher(4));
    Port_Serie Port;
    Port.Set_ComNumber(4);
    QByteArray Recu;
    int Appels = 0;
    Port.Set_Gestionnaire_Reception([&](const QByteArray &O) {
        Recu += O;
        if (++Appels > 1)
            return;
        QEventLoop Boucle;
        QTimer::singleShot(300, &Boucle, &QEventLoop::quit);
        Boucle.exec();
    });
    ASSERT_TRUE(Port.Ecrire(QByteArray("ATX\r")));
    EXPECT_TRUE(Attendre_Fin(Recu, "deux")) << Recu.constData();
    EXPECT_EQ(Recu, QByteArray("undeux"));
}

TEST(Port_Serie, Un_Autre_Numero_Ferme_Le_Port)
{
    Dossier_Programme_Temporaire Dossier;
    Simulateur_Modem Premier(Scenario(QStringLiteral("echo 0\nfabricant Premier")));
    Simulateur_Modem Second(Scenario(QStringLiteral("echo 0\nfabricant Second")));
    ASSERT_TRUE(Premier.Brancher(3));
    ASSERT_TRUE(Second.Brancher(4));
    Port_Serie Port;
    QByteArray Recu;
    Port.Set_Gestionnaire_Reception([&](const QByteArray &O) { Recu += O; });
    Port.Set_ComNumber(3);
    ASSERT_TRUE(Port.Open());
    Port.Set_ComNumber(4);
    EXPECT_FALSE(Port.Est_Ouvert());
    // It opens again, on the new number, at the next write.
    ASSERT_TRUE(Port.Ecrire(QStringLiteral("AT+CGMI\r")));
    ASSERT_TRUE(Attendre_Fin(Recu, "OK\r\n"));
    EXPECT_EQ(Recu, QByteArray("\r\nSecond\r\n\r\nOK\r\n"));
    EXPECT_TRUE(Premier.Commandes_Recues().isEmpty());
}

// What the modem said before the port opened (to a program that ran before, or while the
// port was closed) is no answer to what is asked now: it is discarded at each opening.
TEST(Port_Serie, Ce_Qui_Attendait_Avant_L_Ouverture_Est_Ecarte)
{
    Dossier_Programme_Temporaire Dossier;
    Simulateur_Modem Modem(Scenario(QStringLiteral("echo 0")));
    ASSERT_TRUE(Modem.Brancher(4));
    Port_Serie Port;
    Port.Set_ComNumber(4);
    QByteArray Recu;
    Port.Set_Gestionnaire_Reception([&](const QByteArray &O) { Recu += O; });

    Modem.Envoyer_Ligne(QStringLiteral("+CUSD: 0,\"Votre solde est 99999 DA\",15"));
    QTest::qWait(100);
    ASSERT_TRUE(Port.Open());
    ASSERT_TRUE(Port.Ecrire(QStringLiteral("AT+CSQ\r")));
    ASSERT_TRUE(Attendre_Fin(Recu, "OK\r\n"));
    EXPECT_EQ(Recu, QByteArray("\r\n+CSQ: 20,99\r\n\r\nOK\r\n"));

    // Closed, then opened again: the same.
    Port.Close();
    Recu.clear();
    Modem.Envoyer_Ligne(QStringLiteral("+CBC: 0,80"));
    QTest::qWait(100);
    ASSERT_TRUE(Port.Ecrire(QStringLiteral("AT+CSQ\r")));
    ASSERT_TRUE(Attendre_Fin(Recu, "OK\r\n"));
    EXPECT_EQ(Recu, QByteArray("\r\n+CSQ: 20,99\r\n\r\nOK\r\n"));
}

// The phone is pulled out right after a command went, before the event loop ran again:
// the next write fails on the device gone. Qt still reports the earlier command's bytes
// as that write is flushed; none of the new one went, and the write says so, so that a
// request never sent is not left in doubt.
TEST(Port_Serie, Ecriture_Sur_L_Appareil_Parti_Ne_Compte_Pas_La_Precedente)
{
    Dossier_Programme_Temporaire Dossier;
    Simulateur_Modem Modem(Scenario(QStringLiteral("echo 0")));
    ASSERT_TRUE(Modem.Brancher(4));
    Port_Serie Port;
    Port.Set_ComNumber(4);
    ASSERT_TRUE(Port.Ecrire(QStringLiteral("AT+CSQ\r")));
    Modem.Debrancher();
    EXPECT_FALSE(Port.Ecrire(QStringLiteral("AT+CUSD=1,\"*760*0770123456*500*38162#\",15\r")));
    EXPECT_FALSE(Port.Est_Ouvert());
    EXPECT_FALSE(Port.Message_Erreur().isEmpty());
}
