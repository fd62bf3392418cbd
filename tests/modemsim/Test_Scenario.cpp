// Scenario files and the text forms of the simulator's +CUSD bodies.
#include "tools/modemsim/Codage_Sim.h"
#include "tools/modemsim/Scenario_Modem.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

TEST(Scenario, Codages_Des_Corps_CUSD)
{
    struct Cas {
        QString (*Coder)(const QString &);
        QString Texte;
        QString Attendu;
    };
    const Cas Table[] = {
        {Modemsim::Septets_Hexa, QStringLiteral("*123#"), QStringLiteral("AA986C3602")},
        {Modemsim::Septets_Hexa, QStringLiteral("*100#"), QStringLiteral("AA180C3602")},
        {Modemsim::Septets_Hexa, QStringLiteral("Solde"), QStringLiteral("D3379B5C06")},
        {Modemsim::Septets_Hexa, QStringLiteral("1234567"), QStringLiteral("31D98C56B3DD00")},
        {Modemsim::Septets_Hexa, QStringLiteral("12345678"), QStringLiteral("31D98C56B3DD70")},
        {Modemsim::Septets_Hexa, QStringLiteral("{"), QStringLiteral("1B14")},
        {Modemsim::Septets_Hexa, QString(), QString()},
        {Modemsim::Hexa_UCS2, QStringLiteral("Solde"), QStringLiteral("0053006F006C00640065")},
        {Modemsim::Hexa_UCS2, QStringLiteral("A\n\u0627"), QStringLiteral("0041000A0627")},
        {Modemsim::Hexa_Octets, QStringLiteral("SOLDE"), QStringLiteral("534F4C4445")},
        {Modemsim::Hexa_Octets, QStringLiteral("C\u00e9\n\u201a"), QStringLiteral("43E90A82")},
    };
    for (const Cas &C : Table) {
        SCOPED_TRACE(C.Texte.toStdString());
        EXPECT_EQ(C.Coder(C.Texte), C.Attendu);
    }
}

TEST(Scenario, Windows_1252_Dans_Les_Deux_Sens)
{
    const QString Texte = QStringLiteral("R\u00c9USSI \u201a \u20ac \u0082 \u0627");
    const QByteArray Octets("R\xc9USSI \x82 \x80 \x82 ?");
    EXPECT_EQ(Modemsim::Octets_Windows_1252(Texte), Octets);
    EXPECT_EQ(Modemsim::Texte_Windows_1252("\x82\x80\xe9"), QStringLiteral("\u201a\u20ac\u00e9"));
}

TEST(Scenario, Lecture_Complete)
{
    Scenario_Modem S;
    QString Erreur;
    ASSERT_TRUE(Lire_Scenario(QStringLiteral("# a comment\r\n"
                                             "echo 0\n"
                                             "cmee 2\n"
                                             "fabricant Nokia\n"
                                             "signal 18,0\n"
                                             "spontane 100 ^RSSI:18\n"
                                             "\n"
                                             "sur AT+CUSD=1,\"*710#\",15\n"
                                             "  une-fois\n"
                                             "  repondre OK   \n"
                                             "  pause 300\n"
                                             "  cusd 0 15 SOLDE 500 DA\n"
                                             "motif AT\\+CMGS=.*\n"
                                             "  invite\n"),
                              S, &Erreur))
        << Erreur.toStdString();
    EXPECT_FALSE(S.Echo);
    EXPECT_EQ(S.Mode_Erreurs, 2);
    EXPECT_EQ(S.Fabricant, QStringLiteral("Nokia"));
    EXPECT_EQ(S.Signal, 18);
    EXPECT_EQ(S.Qualite, 0);
    ASSERT_EQ(S.Spontanees.size(), 1);
    EXPECT_EQ(S.Spontanees[0].Delai_Ms, 100);
    EXPECT_EQ(S.Spontanees[0].Octets, QByteArray("\r\n^RSSI:18\r\n"));
    ASSERT_EQ(S.Regles.size(), 2);
    const Regle_Scenario &R = S.Regles[0];
    EXPECT_TRUE(R.Une_Fois);
    EXPECT_TRUE(R.Correspond(QStringLiteral("AT+CUSD=1,\"*710#\",15")));
    EXPECT_FALSE(R.Correspond(QStringLiteral("AT+CUSD=1,\"*710#\",1")));
    ASSERT_EQ(R.Etapes.size(), 3);
    EXPECT_EQ(R.Etapes[0].Octets, QByteArray("\r\nOK\r\n")); // trailing blanks dropped
    EXPECT_EQ(R.Etapes[1].Type, Etape_Scenario::Genre::Pause);
    EXPECT_EQ(R.Etapes[1].Duree_Ms, 300);
    EXPECT_EQ(R.Etapes[2].Octets, QByteArray("\r\n+CUSD: 0,\"SOLDE 500 DA\",15\r\n"));
    EXPECT_TRUE(S.Regles[1].Correspond(QStringLiteral("AT+CMGS=\"888\"")));
    EXPECT_FALSE(S.Regles[1].Correspond(QStringLiteral("XAT+CMGS=\"888\"")));
    EXPECT_EQ(S.Regles[1].Etapes[0].Type, Etape_Scenario::Genre::Invite);
}

TEST(Scenario, Fautes_Signalees_Avec_Leur_Ligne)
{
    struct Cas {
        const char *Texte;
        const char *Debut;
    };
    const Cas Table[] = {
        {"repondre OK", "ligne 1 : "},
        {"echo 1\nbonjour", "ligne 2 : mot inconnu"},
        {"sur AT\ncusd 0 99 texte", "ligne 2 : codage 99"},
        {"sur AT\npause bientot", "ligne 2 : "},
        {"signal 12", "ligne 1 : signal"},
        {"motif AT(", "ligne 1 : motif invalide"},
        {"sur AT\nbrut \\q", "ligne 2 : échappement inconnu"},
        {"sur AT\nbrut \\x4", "ligne 2 : échappement"},
        {"periodique 0 ^RSSI:1", "ligne 1 : période nulle"},
        {"cmee 3", "ligne 1 : cmee"},
    };
    for (const Cas &C : Table) {
        SCOPED_TRACE(C.Texte);
        Scenario_Modem S;
        S.Fabricant = QStringLiteral("inchangé");
        QString Erreur;
        EXPECT_FALSE(Lire_Scenario(QString::fromUtf8(C.Texte), S, &Erreur));
        EXPECT_TRUE(Erreur.startsWith(QString::fromUtf8(C.Debut))) << Erreur.toStdString();
        EXPECT_EQ(S.Fabricant, QStringLiteral("inchangé"));
    }
}

TEST(Scenario, Exemple_Livre_Lisible)
{
    const QString Fichier = QStringLiteral(TELVANE_SOURCE_TESTS "/../tools/modemsim/exemple.txt");
    Scenario_Modem S;
    QString Erreur;
    ASSERT_TRUE(Charger_Scenario(Fichier, S, &Erreur)) << Erreur.toStdString();
    EXPECT_EQ(S.Regles.size(), 7);
}

TEST(Scenario, Fichier_Absent)
{
    Scenario_Modem S;
    QString Erreur;
    EXPECT_FALSE(Charger_Scenario(QStringLiteral("/nonexistent/scenario.txt"), S, &Erreur));
    EXPECT_TRUE(Erreur.contains(QStringLiteral("/nonexistent/scenario.txt")));
}
