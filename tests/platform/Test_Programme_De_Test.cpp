// How a test program and a test run end: a suite whose set-up failed, or a test that
// skipped, fails the program and is named with its reason; a test that ctest counts as
// skipped or not run fails the run. Neither ctest nor ./test counts such a test as passed.
#include "Environnement_Test.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// What ctest takes for a skip in a test's output, whatever the test's exit.
const QString Marque_Saut = QStringLiteral("[  SKIPPED ]");
} // namespace

struct Cas_Fin_Programme {
    const char *Nom;
    const char *Filtre;
    int Code;
    const char *Liste; // what the program's list of skips says, empty when none
};

void PrintTo(const Cas_Fin_Programme &C, std::ostream *Flux) { *Flux << C.Nom; }

class Fin_Programme_De_Test : public ::testing::TestWithParam<Cas_Fin_Programme> {};

TEST_P(Fin_Programme_De_Test, Echoue_Sur_Tout_Saut)
{
    const Cas_Fin_Programme &C = GetParam();
    QProcess P;
    P.start(QStringLiteral(TELVANE_SAUTS_DELIBRES), {QStringLiteral("--gtest_filter=") + QString::fromLatin1(C.Filtre)});
    ASSERT_TRUE(P.waitForFinished(60000)) << P.errorString().toStdString();
    const QString Sortie = QString::fromUtf8(P.readAllStandardOutput());
    const QString Erreurs = QString::fromUtf8(P.readAllStandardError());
    // Nothing this test prints may hold the mark either: ctest would count this test's
    // own failure as a skip.
    EXPECT_FALSE(Sortie.contains(Marque_Saut)) << "ctest's skip mark printed:\n" << Sans_Marque_De_Saut(Sortie);
    EXPECT_EQ(P.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(P.exitCode(), C.Code) << Sans_Marque_De_Saut(Erreurs);
    if (*C.Liste)
        EXPECT_TRUE(Erreurs.contains(QString::fromUtf8(C.Liste))) << Sans_Marque_De_Saut(Erreurs);
    else
        EXPECT_FALSE(Erreurs.contains(QStringLiteral("fail the run"))) << Sans_Marque_De_Saut(Erreurs);
}

INSTANTIATE_TEST_SUITE_P(
    Cas, Fin_Programme_De_Test,
    ::testing::Values(
        Cas_Fin_Programme{"Mise_En_Place_Ratee", "Mise_En_Place_Ratee.*", 1,
                          "Mise_En_Place_Ratee: the suite's set-up or tear-down failed: Migration not applied: Essai"},
        Cas_Fin_Programme{"Test_Saute", "Saut_Voulu.*", 1, "Saut_Voulu.Dit_Pourquoi: pas de modem sur cet ordinateur"},
        Cas_Fin_Programme{"Sans_Saut", "Sans_Saut.*", 0, ""}),
    [](const ::testing::TestParamInfo<Cas_Fin_Programme> &I) { return std::string(I.param.Nom); });

// The test step of scripts/test on a small project: ctest's own report of each test
// decides, not its exit status nor what the test printed.
struct Cas_Lancement_Ctest {
    const char *Nom;
    const char *Commande;   // the test's command, as CMake arguments
    const char *Proprietes; // more properties of the test
    bool Reussi;
    const char *Liste; // how the run names the test among those skipped or not run, empty when not
};

void PrintTo(const Cas_Lancement_Ctest &C, std::ostream *Flux) { *Flux << C.Nom; }

class Lancement_Ctest : public ::testing::TestWithParam<Cas_Lancement_Ctest> {};

TEST_P(Lancement_Ctest, Echoue_Sur_Tout_Test_Saute_Ou_Non_Lance)
{
    const Cas_Lancement_Ctest &C = GetParam();
    QTemporaryDir Projet;
    ASSERT_TRUE(Projet.isValid());
    // Registered as gtest_discover_tests registers ours, beside a test that passes.
    QFile Liste(Projet.filePath(QStringLiteral("CTestTestfile.cmake")));
    ASSERT_TRUE(Liste.open(QIODevice::WriteOnly));
    Liste.write(QByteArray(R"(add_test(Essai.Voisin "sh" "-c" "exit 0")
add_test(Essai.Rangee )") + C.Commande + R"()
set_tests_properties(Essai.Rangee PROPERTIES SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]" )" + C.Proprietes
                + ")\n");
    Liste.close();

    QProcess P;
    P.setProcessChannelMode(QProcess::MergedChannels);
    P.start(QStringLiteral("bash"), {QStringLiteral(TELVANE_SOURCE_TESTS "/../scripts/lancer-ctest"), Projet.path()});
    ASSERT_TRUE(P.waitForFinished(120000)) << P.errorString().toStdString();
    const QString Sortie = QString::fromUtf8(P.readAll());
    EXPECT_EQ(P.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(P.exitCode() == 0, C.Reussi) << "exit " << P.exitCode() << "\n" << Sans_Marque_De_Saut(Sortie);
    if (*C.Liste)
        EXPECT_TRUE(Sortie.contains(QString::fromUtf8(C.Liste))) << Sans_Marque_De_Saut(Sortie);
    else
        EXPECT_FALSE(Sortie.contains(QStringLiteral("fails the run"))) << Sans_Marque_De_Saut(Sortie);
    EXPECT_FALSE(Sortie.contains(QStringLiteral("Essai.Voisin ("))) << Sans_Marque_De_Saut(Sortie);
}

INSTANTIATE_TEST_SUITE_P(
    Cas, Lancement_Ctest,
    ::testing::Values(
        // A failing assertion whose message quotes the mark: ctest counts a skip and exits 0.
        Cas_Lancement_Ctest{"Marque_Dans_Un_Echec", R"("sh" "-c" "echo 'Value of: [  SKIPPED ] absent'; exit 1")", "",
                            false, "Essai.Rangee (notrun)"},
        Cas_Lancement_Ctest{"Saut", R"("sh" "-c" "echo '[  SKIPPED ] Essai.Rangee'")", "", false,
                            "Essai.Rangee (notrun)"},
        Cas_Lancement_Ctest{"Desactive", R"("sh" "-c" "exit 0")", "DISABLED TRUE", false, "Essai.Rangee (disabled)"},
        Cas_Lancement_Ctest{"Programme_Absent", R"("programme-absent")", "", false, "Essai.Rangee (notrun)"},
        Cas_Lancement_Ctest{"Echec", R"("sh" "-c" "exit 1")", "", false, ""},
        Cas_Lancement_Ctest{"Reussite", R"("sh" "-c" "exit 0")", "", true, ""}),
    [](const ::testing::TestParamInfo<Cas_Lancement_Ctest> &I) { return std::string(I.param.Nom); });
