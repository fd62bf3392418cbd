// COM-port detection on simulated modems behind real serial ports, and the
// single-instance lock that a restart releases and that the tests never meet.
#include "Environnement_Test.h"
#include "common/Parametres_Unit.h"
#include "operations/Config_COM_Unit.h"
#include "platform/Instance_Unique.h"
#include "platform/Ports_COM.h"
#include "tools/modemsim/Simulateur_Modem.h"

#include <QDir>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <gtest/gtest.h>

namespace {
// Parses a scenario text for a simulated modem; a parse failure is a non-fatal failure carrying
// the parser's message, and the scenario object is still returned so the test goes on.
Scenario_Modem Scenario(const QString &Texte)
{
    Scenario_Modem S;
    QString Erreur;
    EXPECT_TRUE(Lire_Scenario(Texte, S, &Erreur)) << Erreur.toStdString();
    return S;
}

// Each test gets a temporary program folder, a ports file seeded with known values and a
// configuration window whose restart only counts, so a test sees which keys detection resets and
// exactly when a restart would happen.
class Config_COM : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(Dossier_Ports()));
        // The seeded values let the tests tell the keys that detection resets to 0 from the keys
        // it leaves alone; the fourth one, 2, must survive.
        Ecrire_Ports_Lignes({8, 9, 7, 2, 0, 0});
        // A restart would leave the test process, so it is replaced by a counter.
        Fenetre.Relancer = [this] { ++Relances; };
    }
    QString Ligne(int Modem) const { return Fenetre.Labels_Modems.at(Modem - 1)->text(); }

    Dossier_Programme_Temporaire Dossier;
    TConfig_COM_Form Fenetre;
    int Relances = 0;
};
} // namespace

// Each row feeds one line alone to Operateur_Reponse: lines naming an operator by name or by code
// give its name, while the modem's echo, a reply without a name and OK give an empty string.
TEST(Config_COM_Reponses, Operateur_D_Une_Ligne)
{
    const QList<std::pair<QString, QString>> Table{
        {"+COPS: 0,2,\"60303\",7", "Ooredoo"},
        {"+COPS: 0,0,\"Ooredoo DZ\"", "Ooredoo"},
        {"+COPS: 0,0,\"MOBILIS\"", "Mobilis"},
        {"+COPS: 0,0,\"Djezzy\"", "Djezzy"},
        {"+COPS: 0,2,\"60302\"", "Djezzy"},
        {"60301 DJEZZY", "Mobilis"}, // Mobilis is tested before Djezzy
        {"At+Cops?", ""},            // the modem's echo
        {"+COPS: 0", ""},
        {"OK", ""},
    };
    for (const auto &[Ligne, Operateur] : Table)
        EXPECT_EQ(TConfig_COM_Form::Operateur_Reponse(Ligne), Operateur) << Ligne.toStdString();
}

TEST_F(Config_COM, Detecte_Ecrit_Puis_Relance)
{
    // Four simulated modems, attached below to COM3 to COM6 in that order: two name their
    // operator, one gives nothing back to the operator query, and one sends its reply in two
    // writes.
    Simulateur_Modem Djezzy(Scenario("operateur DJEZZY"));
    Simulateur_Modem Ooredoo(Scenario("operateur 60303"));
    Simulateur_Modem Muet;
    // For any command containing COPS, whatever its case, the responder gives an empty list of
    // steps; any other command gets std::nullopt.
    Muet.Definir_Repondeur([](const QString &C) -> std::optional<QList<Etape_Scenario>> {
        if (C.contains(QLatin1String("COPS"), Qt::CaseInsensitive))
            return QList<Etape_Scenario>{};
        return std::nullopt;
    });
    // The network name cut between two writes of the modem.
    Simulateur_Modem Mobilis(Scenario("echo 0\nsur At+Cops?\nbrut \\r\\n+COPS: 0,0,\"MOB\ncoupure\nbrut ILIS\"\\r\\n\\r\\nOK\\r\\n"));
    ASSERT_TRUE(Djezzy.Brancher(3));
    ASSERT_TRUE(Ooredoo.Brancher(4));
    ASSERT_TRUE(Muet.Brancher(5));
    ASSERT_TRUE(Mobilis.Brancher(6));

    Fenetre.show();
    Fenetre.Lancer_Configuration();
    EXPECT_EQ(Fenetre.Label_Etats->text(), "Configuration automatique en cours!");
    // The three keys start from 0; the other lines' keys are not touched.
    EXPECT_EQ(Lire_Port_Ligne("Djezzy"), 0);
    EXPECT_EQ(Lire_Port_Ligne("Sellekni"), 2);
    // There is one line per port found, and the window is 22 pixels per line plus 50, here 138.
    ASSERT_EQ(Fenetre.Nombre_Modems, 4);
    EXPECT_EQ(Fenetre.height(), 4 * 22 + 50);
    for (int I = 1; I <= 4; ++I) {
        // The timers are staggered by 300 ms per rank, so modem 1 is queried at 300 ms and modem 4
        // at 1200 ms.
        EXPECT_EQ(Fenetre.Timers_Modems.at(I - 1)->interval(), I * 300);
        EXPECT_TRUE(Fenetre.Timers_Modems.at(I - 1)->isActive());
        EXPECT_TRUE(Ligne(I).isEmpty());
    }
    EXPECT_FALSE(Fenetre.Timer_Close->isActive());

    // The ticks are called directly instead of waited for; each sends its query and stops its own
    // timer, and once all have run the 10 s close timer is armed.
    for (int I = 1; I <= 4; ++I) {
        Fenetre.Timer_Requette_ModelTimer(I);
        EXPECT_FALSE(Fenetre.Timers_Modems.at(I - 1)->isActive());
    }
    EXPECT_EQ(Ligne(5 - 2), "Envoi de la requette opérateur vers COM5");
    EXPECT_TRUE(Fenetre.Timer_Close->isActive());
    EXPECT_EQ(Fenetre.Timer_Close->interval(), 10000);
    // qWaitFor runs the event loop so the serial answers can be read; on timeout the message shows
    // the label as it stands.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Ligne(1) == QStringLiteral("Port de \"Djezzy\" Détecté COM3"); }, Attente_Max_Ms)) << Ligne(1).toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return Ligne(2) == QStringLiteral("Port de \"Ooredoo\" Détecté COM4"); }, Attente_Max_Ms)) << Ligne(2).toStdString();
    // The reply split between two writes is only recognised once both parts are joined.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Ligne(4) == QStringLiteral("Port de \"Mobilis\" Détecté COM6"); }, Attente_Max_Ms)) << Ligne(4).toStdString();
    // The silent modem did get the query, and its line keeps the sending text.
    EXPECT_TRUE(Muet.Commandes_Recues().contains("At+Cops?"));
    EXPECT_EQ(Ligne(3), "Envoi de la requette opérateur vers COM5");

    // Each detected port is written to its operator's key, and the fourth key keeps its seeded 2.
    const Ports_Lignes P = Lire_Ports_Lignes();
    EXPECT_EQ(P.Djezzy, 3);
    EXPECT_EQ(P.Ooredoo, 4);
    EXPECT_EQ(P.Mobilis, 6);
    EXPECT_EQ(P.Sellekni, 2);
    EXPECT_EQ(Relances, 0);
    // Only the close timer's tick restarts, once, and that tick stops the timer.
    Fenetre.Timer_CloseTimer();
    EXPECT_EQ(Relances, 1);
    EXPECT_FALSE(Fenetre.Timer_Close->isActive());
}

TEST_F(Config_COM, Sans_Modem_Seul_Fermer_Relance)
{
    // With no port listed there is nothing to query: no close timer is armed, the keys are still
    // reset, and only the button restarts.
    Fenetre.Lister_Ports = [] { return QStringList(); };
    Fenetre.show();
    Fenetre.Lancer_Configuration();
    EXPECT_EQ(Fenetre.Nombre_Modems, 0);
    EXPECT_FALSE(Fenetre.Timer_Close->isActive());
    EXPECT_EQ(Lire_Ports_Lignes().Ooredoo, 0);
    Fenetre.Button1->click();
    EXPECT_EQ(Relances, 1);
}

TEST_F(Config_COM, Un_Port_Injoignable_Reste_Vide_Et_La_Relance_Vient)
{
    // COM7 leads nowhere: its write fails silently.
    Fenetre.Lister_Ports = [] { return QStringList{"COM7"}; };
    Fenetre.Lancer_Configuration();
    // The tick on an unreachable port leaves its line empty but still arms the close timer, so the
    // restart still comes.
    Fenetre.Timer_Requette_ModelTimer(1);
    EXPECT_TRUE(Ligne(1).isEmpty());
    EXPECT_TRUE(Fenetre.Timer_Close->isActive());
}

TEST(Instance_Unique, Le_Verrou_Se_Libere_Pour_La_Relance)
{
    // While the instance lock is held, a second lock file at the same path under QDir::tempPath()
    // cannot be taken; once the lock is released it can, and releasing does not make
    // Relance_Annoncee report true.
    ASSERT_TRUE(Prendre_Verrou_Instance());
    EXPECT_TRUE(Verrou_Instance_Tenu());
    QLockFile Autre(QDir::tempPath() + QStringLiteral("/Telvane.lock"));
    EXPECT_FALSE(Autre.tryLock(0));
    Liberer_Verrou_Instance();
    EXPECT_FALSE(Verrou_Instance_Tenu());
    EXPECT_TRUE(Autre.tryLock(0));
    Autre.unlock();
    EXPECT_FALSE(Relance_Annoncee());
}

// A Telvane running on the machine holds its lock in the temporary folder it was started
// with. A test program started with the same folder takes, and leaves there, nothing.
TEST(Instance_Unique, Les_Tests_Laissent_Le_Verrou_D_Un_Programme_En_Marche)
{
    // Runs this test program again as a child whose TMPDIR is a folder where a lock file of the
    // same name is held; the child must pass the lock test, the held lock must stay held, and the
    // folder must hold only that file.
    QTemporaryDir Temporaire_Du_Programme;
    QLockFile Programme(Temporaire_Du_Programme.filePath("Telvane.lock"));
    ASSERT_TRUE(Programme.tryLock(0));
    QProcess Tests;
    QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
    Env.insert("TMPDIR", Temporaire_Du_Programme.path());
    Tests.setProcessEnvironment(Env);
    Tests.setProcessChannelMode(QProcess::MergedChannels);
    Finir_Avec_Le_Test(Tests, SIGKILL);
    Tests.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=Instance_Unique.Le_Verrou_Se_Libere_Pour_La_Relance"});
    Attendre_Sans_Borne([&] { return Tests.state() == QProcess::NotRunning; },
                        "the exit of this test program run again with the running program's TMPDIR");
    const QByteArray Sortie = Tests.readAll();
    EXPECT_EQ(Tests.exitCode(), 0) << Sortie.toStdString();
    EXPECT_TRUE(Sortie.contains("[  PASSED  ] 1 test")) << Sortie.toStdString();
    EXPECT_TRUE(Programme.isLocked());
    // Hidden entries are listed too, so any file left behind by the child would show.
    const QStringList Laisse = QDir(Temporaire_Du_Programme.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    EXPECT_EQ(Laisse.join(u' ').toStdString(), "Telvane.lock");
}

TEST(Config_COM_Menu, Non_Ne_Touche_A_Rien)
{
    // With the single scripted answer Non, the function returns false, asks only its confirmation
    // and never calls the close callback.
    Repondeur_Scripte Non{{Reponse_Dialogue::Non}};
    bool Fermees = false;
    EXPECT_FALSE(Configuration_Automatique_Ports(nullptr, [&] { Fermees = true; }));
    EXPECT_EQ(Non.Textes(), QStringList{"Voulez vous vraiment lancer la configuration automatique des ports?"});
    EXPECT_FALSE(Fermees);
}
