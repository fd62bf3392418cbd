// The modem simulator answering through a real serial port opened on its COM link.
#include "Banc_Modem.h"

#include <QElapsedTimer>
#include <QSignalSpy>

namespace {

std::string Lisible(const QByteArray &Octets)
{
    std::string R;
    for (const char C : Octets) {
        if (C == '\r')
            R += "\\r";
        else if (C == '\n')
            R += "\\n";
        else if (static_cast<unsigned char>(C) < 32)
            R += "\\x" + QByteArray(1, C).toHex().toStdString();
        else
            R += C;
    }
    return R;
}

struct Echange {
    QByteArray Ecrit;
    QByteArray Attendu; // everything received after the write, exactly
};

struct Cas_Dialogue {
    const char *Nom;
    const char *Scenario;
    QList<Echange> Echanges;
    QStringList Commandes;
};

const Cas_Dialogue Dialogues[] = {
    {"Echo_Puis_Sans_Echo",
     "",
     {{"AT\r", "AT\r\r\nOK\r\n"},
      {"ATE0\r", "ATE0\r\r\nOK\r\n"},
      {"AT+CSQ\r", "\r\n+CSQ: 20,99\r\n\r\nOK\r\n"},
      {"ATE1\r", "\r\nOK\r\n"},
      // The engine ends its commands with CR LF: the LF is echoed after the reply.
      {"AT+CBC\r\n", "AT+CBC\r\r\n+CBC: 0,80\r\n\r\nOK\r\n\n"}},
     {"AT", "ATE0", "AT+CSQ", "ATE1", "AT+CBC"}},
    {"Reglages_Du_Scenario",
     "echo 0\nsignal 7,3\nbatterie 1,55\nfabricant Nokia\nmodele 6300\nimei 351234567890123",
     {{"AT+CSQ\r", "\r\n+CSQ: 7,3\r\n\r\nOK\r\n"},
      {"AT+CBC\r", "\r\n+CBC: 1,55\r\n\r\nOK\r\n"},
      {"AT+CGMI\r", "\r\nNokia\r\n\r\nOK\r\n"},
      {"AT+CGMM\r", "\r\n6300\r\n\r\nOK\r\n"},
      {"AT+CGSN\r", "\r\n351234567890123\r\n\r\nOK\r\n"}},
     {"AT+CSQ", "AT+CBC", "AT+CGMI", "AT+CGMM", "AT+CGSN"}},
    {"Jeu_De_Caracteres_Et_Inconnus",
     "echo 0",
     {{"AT+CSCS=\"GSM\"\r", "\r\nOK\r\n"},
      {"AT+CSCS?\r", "\r\n+CSCS: \"GSM\"\r\n\r\nOK\r\n"},
      {"AT+CSCS=\"KOI8\"\r", "\r\n+CME ERROR: 4\r\n"},
      {"AT+XYZ\r", "\r\nERROR\r\n"},
      {"\x1b\rAT+CMEE=1;+CMGF=1\r", "\r\nOK\r\n"},
      {"AT+CMGF?\r", "\r\n+CMGF: 1\r\n\r\nOK\r\n"},
      {"AT+CUSD=1\r", "\r\nOK\r\n"},
      {"AT+CUSD=2\r", "\r\nOK\r\n"},
      {"AT+CUSD?\r", "\r\n+CUSD: 1\r\n\r\nOK\r\n"},
      {"ATE0V1&C1S0=0I\r", "\r\nTelvane\r\n\r\nModem GSM simule\r\n\r\nRevision: 1.0\r\n\r\nOK\r\n"},
      {"ATD0661234567;\r", "\r\nERROR\r\n"}},
     {"AT+CSCS=\"GSM\"", "AT+CSCS?", "AT+CSCS=\"KOI8\"", "AT+XYZ", "AT+CMEE=1;+CMGF=1", "AT+CMGF?", "AT+CUSD=1",
      "AT+CUSD=2", "AT+CUSD?", "ATE0V1&C1S0=0I", "ATD0661234567;"}},
    {"Ussd_Dans_Chaque_Codage",
     "echo 0\n"
     "sur AT+CUSD=1,\"*710#\",15\nrepondre OK\npause 50\ncusd 0 15 VOTRE SOLDE EST 500 DA\n"
     "sur AT+CUSD=1,\"*711#\",15\nrepondre OK\ncusd 0 72 Solde\n"
     "sur AT+CUSD=1,\"*712#\",15\nrepondre OK\ncusd 0 68 SOLDE \\xE9\n"
     "sur AT+CUSD=1,\"*713#\",15\nrepondre OK\ncusd 0 15/7 Solde\n"
     "sur AT+CUSD=1,\"*714#\",15\nrepondre OK\ncusd 0 - 0030003100320033\n"
     "motif AT\\+CUSD=1,\"\\*760\\*[0-9]+\\*[0-9]+\\*[0-9]+#\",15\nrepondre OK\ncusd 1 15 1:CONFIRMER\\n2:ANNULER\n",
     {{"AT+CUSD=1,\"*710#\",15\r", "\r\nOK\r\n\r\n+CUSD: 0,\"VOTRE SOLDE EST 500 DA\",15\r\n"},
      {"AT+CUSD=1,\"*711#\",15\r", "\r\nOK\r\n\r\n+CUSD: 0,\"0053006F006C00640065\",72\r\n"},
      {"AT+CUSD=1,\"*712#\",15\r", "\r\nOK\r\n\r\n+CUSD: 0,\"534F4C444520E9\",68\r\n"},
      {"AT+CUSD=1,\"*713#\",15\r", "\r\nOK\r\n\r\n+CUSD: 0,\"D3379B5C06\",15\r\n"},
      {"AT+CUSD=1,\"*714#\",15\r", "\r\nOK\r\n\r\n+CUSD: 0,\"0030003100320033\"\r\n"},
      {"AT+CUSD=1,\"*760*0661234567*500*1234#\",15\r", "\r\nOK\r\n\r\n+CUSD: 1,\"1:CONFIRMER\n2:ANNULER\",15\r\n"},
      {"AT+CUSD=1,\"*999#\",15\r", "\r\nOK\r\n\r\n+CUSD: 4\r\n"}},
     {"AT+CUSD=1,\"*710#\",15", "AT+CUSD=1,\"*711#\",15", "AT+CUSD=1,\"*712#\",15", "AT+CUSD=1,\"*713#\",15",
      "AT+CUSD=1,\"*714#\",15", "AT+CUSD=1,\"*760*0661234567*500*1234#\",15", "AT+CUSD=1,\"*999#\",15"}},
    // A phone that refuses plain text answers the packed septets it then receives.
    {"Erreur_100_Puis_Septets",
     "echo 0\n"
     "sur AT+CUSD=1,\"*100#\",15\nune-fois\nerreur 100\n"
     "sur AT+CUSD=1,\"AA180C3602\",15\nrepondre OK\ncusd 0 15/7 Solde\n",
     {{"AT+CUSD=1,\"*100#\",15\r", "\r\n+CME ERROR: 100\r\n"},
      {"AT+CUSD=1,\"*100#\",15\r", "\r\nOK\r\n\r\n+CUSD: 4\r\n"},
      {"AT+CUSD=1,\"AA180C3602\",15\r", "\r\nOK\r\n\r\n+CUSD: 0,\"D3379B5C06\",15\r\n"}},
     {"AT+CUSD=1,\"*100#\",15", "AT+CUSD=1,\"*100#\",15", "AT+CUSD=1,\"AA180C3602\",15"}},
    {"Erreurs_Selon_CMEE",
     "echo 0\nsur AT+CUSD=1,\"*1#\",15\nerreur 100\n",
     {{"AT+CUSD=1,\"*1#\",15\r", "\r\n+CME ERROR: 100\r\n"},
      {"AT+CMEE=0\r", "\r\nOK\r\n"},
      {"AT+CUSD=1,\"*1#\",15\r", "\r\nERROR\r\n"},
      {"AT+CMEE=2\r", "\r\nOK\r\n"},
      {"AT+CUSD=1,\"*1#\",15\r", "\r\n+CME ERROR: unknown\r\n"}},
     {"AT+CUSD=1,\"*1#\",15", "AT+CMEE=0", "AT+CUSD=1,\"*1#\",15", "AT+CMEE=2", "AT+CUSD=1,\"*1#\",15"}},
    {"Sms_En_Mode_Texte",
     "",
     {{"AT+CMGF=1\r\n", "AT+CMGF=1\r\r\nOK\r\n\n"},
      {"AT+CMGS=\"888\"\r\n", "AT+CMGS=\"888\"\r\r\n> "},
      {"ACTIVATION 123\x1a", "ACTIVATION 123\r\n+CMGS: 1\r\n\r\nOK\r\n"},
      {"AT+CMGS=\"600\"\r", "AT+CMGS=\"600\"\r\r\n> "},
      {"ANNULE\x1b", "ANNULE\r\nOK\r\n"}},
     {"AT+CMGF=1", "AT+CMGS=\"888\"", "ACTIVATION 123\x1a", "AT+CMGS=\"600\"", "ANNULE\x1b"}},
    {"Sms_Refuse_Par_Le_Scenario",
     "echo 0\nsur Bonjour\\x1A\nrepondre +CMS ERROR: 500\n",
     {{"AT+CMGF=1\r", "\r\nOK\r\n"},
      {"AT+CMGS=\"600\"\r", "\r\n> "},
      {"Bonjour\x1a", "\r\n+CMS ERROR: 500\r\n"}},
     {"AT+CMGF=1", "AT+CMGS=\"600\"", "Bonjour\x1a"}},
};

void PrintTo(const Cas_Dialogue &Cas, std::ostream *Flux) { *Flux << Cas.Nom; }

class Dialogue : public ::testing::TestWithParam<Cas_Dialogue> {};

} // namespace

TEST_P(Dialogue, Reponses_Exactes)
{
    const Cas_Dialogue &Cas = GetParam();
    Banc_Modem Banc(QString::fromLatin1(Cas.Scenario));
    for (const Echange &E : Cas.Echanges) {
        SCOPED_TRACE(Lisible(E.Ecrit));
        ASSERT_TRUE(Banc.Dialoguer(E.Ecrit, E.Attendu)) << "reçu : " << Lisible(Banc.Recu);
        EXPECT_EQ(Lisible(Banc.Recu), Lisible(E.Attendu));
    }
    EXPECT_EQ(Banc.Modem.Commandes_Recues(), Cas.Commandes);
}

INSTANTIATE_TEST_SUITE_P(Simulateur, Dialogue, ::testing::ValuesIn(Dialogues),
                         [](const auto &Info) { return std::string(Info.param.Nom); });

TEST(Simulateur, Sms_Envoyes_Notes)
{
    Banc_Modem Banc(QStringLiteral("echo 0"));
    ASSERT_TRUE(Banc.Dialoguer("AT+CMGF=1\r", "OK\r\n"));
    ASSERT_TRUE(Banc.Dialoguer("AT+CMGS=\"444\"\r", "> "));
    ASSERT_TRUE(Banc.Dialoguer("1234567890\x1a", "OK\r\n"));
    ASSERT_EQ(Banc.Modem.Sms_Envoyes().size(), 1);
    EXPECT_EQ(Banc.Modem.Sms_Envoyes()[0].Destinataire, QStringLiteral("444"));
    EXPECT_EQ(Banc.Modem.Sms_Envoyes()[0].Texte, QStringLiteral("1234567890"));
}

// Consecutive steps go out in one write; a cut or a pause starts a new one, also
// inside a +CUSD body.
TEST(Simulateur, Reponses_En_Plusieurs_Ecritures)
{
    Banc_Modem Banc(QStringLiteral("echo 0\n"
                                   "sur AT+CUSD=1,\"*720#\",15\n"
                                   "repondre OK\n"
                                   "coupure\n"
                                   "brut \\r\\n+CUSD: 1,\"1:FLEXY\\r\\n\\|2:SOLDE\",15\\r\\n\n"
                                   "sur AT+CUSD=1,\"*721#\",15\n"
                                   "repondre OK\n"
                                   "pause 150\n"
                                   "cusd 1 72 AB\\|C\n"
                                   "sur AT+CSQ\n"
                                   "repondre +CSQ: 12,0\n"
                                   "repondre OK\n"));
    ASSERT_TRUE(Banc.Dialoguer("AT+CUSD=1,\"*720#\",15\r", ",15\r\n"));
    EXPECT_EQ(Banc.Morceaux, (QList<QByteArray>{"\r\nOK\r\n", "\r\n+CUSD: 1,\"1:FLEXY\r\n", "2:SOLDE\",15\r\n"}));

    QElapsedTimer Chrono;
    Chrono.start();
    ASSERT_TRUE(Banc.Dialoguer("AT+CUSD=1,\"*721#\",15\r", ",72\r\n"));
    EXPECT_GE(Chrono.elapsed(), 150);
    EXPECT_EQ(Banc.Morceaux, (QList<QByteArray>{"\r\nOK\r\n", "\r\n+CUSD: 1,\"00410042", "0043\",72\r\n"}));

    ASSERT_TRUE(Banc.Dialoguer("AT+CSQ\r", "OK\r\n"));
    EXPECT_EQ(Banc.Morceaux, (QList<QByteArray>{"\r\n+CSQ: 12,0\r\n\r\nOK\r\n"}));
}

TEST(Simulateur, Lignes_Spontanees)
{
    Banc_Modem Banc(QStringLiteral("echo 0\nspontane 10 +CREG: 1\nperiodique 40 ^RSSI:18\n"));
    ASSERT_TRUE(Banc.Port.Open());
    EXPECT_TRUE(QTest::qWaitFor([&] { return Banc.Recu.count("^RSSI:18") >= 2; }, Banc_Modem::Attente_Ms));
    EXPECT_TRUE(Banc.Recu.contains("\r\n+CREG: 1\r\n"));
    EXPECT_EQ(Banc.Recu.count("+CREG"), 1);

    Banc.Modem.Envoyer_Ligne(QStringLiteral("+CMTI: \"SM\",3"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Banc.Recu.contains("\r\n+CMTI: \"SM\",3\r\n"); }, Banc_Modem::Attente_Ms));
    EXPECT_TRUE(Banc.Modem.Commandes_Recues().isEmpty());
}

// The program closes and reopens its port on the same terminal: the simulator keeps
// serving, since it holds a slave descriptor of its own.
TEST(Simulateur, Port_Ferme_Puis_Rouvert)
{
    Banc_Modem Banc;
    ASSERT_TRUE(Banc.Dialoguer("AT\r", "AT\r\r\nOK\r\n"));
    for (int I = 0; I < 3; ++I) {
        SCOPED_TRACE(I);
        Banc.Port.Close();
        EXPECT_FALSE(Banc.Port.Est_Ouvert());
        QTest::qWait(20);
        EXPECT_TRUE(Banc.Modem.Est_Branche());
        ASSERT_TRUE(Banc.Dialoguer("AT+CSQ\r", "AT+CSQ\r\r\n+CSQ: 20,99\r\n\r\nOK\r\n")) << Lisible(Banc.Recu);
    }
    EXPECT_EQ(Banc.Modem.Commandes_Recues().size(), 4);
}

TEST(Simulateur, Debranche_Puis_Rebranche)
{
    Banc_Modem Banc(QStringLiteral("echo 0\nsur AT+CUSD=1,\"*1#\",15\nune-fois\nerreur 100\n"));
    ASSERT_TRUE(Banc.Dialoguer("ATE1\r", "OK\r\n"));
    ASSERT_TRUE(Banc.Dialoguer("AT+CUSD=1,\"*1#\",15\r", "+CME ERROR: 100\r\n"));
    QSignalSpy Erreurs(&Banc.Port, &Port_Serie::Erreur_Port);

    Banc.Modem.Debrancher();
    // A write that races the unplugging fails or goes nowhere, without harm.
    Banc.Port.Ecrire(QByteArray("AT\r"));
    ASSERT_TRUE(!Erreurs.isEmpty() || Erreurs.wait(Banc_Modem::Attente_Ms));
    EXPECT_EQ(Erreurs[0][0].value<QSerialPort::SerialPortError>(), QSerialPort::ResourceError);
    EXPECT_FALSE(Banc.Port.Est_Ouvert());
    // The COM link stays and leads nowhere, as an unplugged USB modem's would.
    EXPECT_FALSE(Banc.Port.Ecrire(QByteArray("AT\r")));
    EXPECT_EQ(Banc.Port.Derniere_Ouverture(), Port_Serie::Ouverture::Peripherique_Absent);

    ASSERT_TRUE(Banc.Modem.Rebrancher()) << Banc.Modem.Message_Erreur().toStdString();
    EXPECT_EQ(Banc.Modem.ComNumber(), Banc_Modem::Com);
    // Plugged in again, the modem is at its power-on state (echo off, as scripted); the
    // network's side of the scenario goes on where it was.
    ASSERT_TRUE(Banc.Dialoguer("AT+CUSD=1,\"*1#\",15\r", "+CUSD: 4\r\n")) << Lisible(Banc.Recu);
    EXPECT_EQ(Banc.Recu, QByteArray("\r\nOK\r\n\r\n+CUSD: 4\r\n"));
    EXPECT_EQ(Banc.Modem.Commandes_Recues(), (QStringList{"ATE1", "AT+CUSD=1,\"*1#\",15", "AT+CUSD=1,\"*1#\",15"}));
}
