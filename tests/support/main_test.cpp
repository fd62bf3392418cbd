// Entry of every test program: a graphical application (offscreen under ./test) so
// that widgets, timers, serial ports and sounds all have their event loop.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "Environnement_Test.h"

namespace {

// No test of ours skips: googletest skips the tests of a suite whose set-up failed, and
// ctest counts a test whose output says "[  SKIPPED ]" as skipped whatever its exit, so
// ./test would pass. Each skip is turned into a failure that gives its reason, before the
// result printer sees the test end (listeners hear a test's end in reverse order), and
// listed again once all have run.
class Releve_Sauts : public ::testing::EmptyTestEventListener
{
public:
    std::vector<std::string> Sauts;

    void OnTestEnd(const ::testing::TestInfo &Test) override
    {
        const ::testing::TestResult &R = *Test.result();
        if (!R.Skipped())
            return;
        std::string Raison;
        for (int I = 0; I < R.total_part_count(); ++I)
            if (R.GetTestPartResult(I).skipped() && *R.GetTestPartResult(I).message())
                Raison += R.GetTestPartResult(I).message();
        if (Raison.empty())
            Raison = Mise_En_Place_Ratee(Test.test_suite_name()) ? "its suite's set-up failed" : "no reason given";
        ADD_FAILURE() << "Skipped: " << Raison;
        Sauts.push_back(std::string(Test.test_suite_name()) + "." + Test.name() + ": " + Raison);
    }

    void OnTestSuiteEnd(const ::testing::TestSuite &Suite) override
    {
        const ::testing::TestResult &R = Suite.ad_hoc_test_result();
        if (!R.Failed())
            return;
        std::string Raison;
        for (int I = 0; I < R.total_part_count(); ++I)
            if (R.GetTestPartResult(I).failed())
                Raison += " " + Sur_Une_Ligne(R.GetTestPartResult(I).message());
        Sauts.push_back(std::string(Suite.name()) + ": the suite's set-up or tear-down failed:" + Raison);
    }

private:
    static bool Mise_En_Place_Ratee(const char *Nom_Suite)
    {
        const ::testing::UnitTest &U = *::testing::UnitTest::GetInstance();
        for (int I = 0; I < U.total_test_suite_count(); ++I)
            if (std::string(U.GetTestSuite(I)->name()) == Nom_Suite)
                return U.GetTestSuite(I)->ad_hoc_test_result().Failed();
        return false;
    }

    // googletest opens an ADD_FAILURE message with a line "Failed".
    static std::string Sur_Une_Ligne(std::string Message)
    {
        if (Message.rfind("Failed\n", 0) == 0)
            Message.erase(0, 7);
        for (char &C : Message)
            if (C == '\n')
                C = ' ';
        return Message;
    }
};

} // namespace

int main(int argc, char **argv)
{
    // A test program keeps to a temporary folder and a home of its own, whoever starts it
    // (./test, ctest, by hand): a Telvane running on this machine keeps its single-instance
    // lock, and the user their settings and documents, out of the tests' reach.
    QTemporaryDir Dossier_Prive(QDir::tempPath() + QStringLiteral("/tests-XXXXXX"));
    if (!Dossier_Prive.isValid()) {
        std::fprintf(stderr, "No temporary folder for the tests: %s\n", qPrintable(Dossier_Prive.errorString()));
        return 1;
    }
    Isoler_Environnement_Test(Dossier_Prive.path());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen screen is a shop's 1366 x 768 one: windows are placed, and pictures
    // taken, as the clerk sees them.
    QTemporaryFile Ecran;
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen" && Ecran.open()) {
        Ecran.write(R"({"screens": [{"name": "Ecran", "x": 0, "y": 0, "width": 1366, "height": 768,)"
                    R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        Ecran.flush();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + Ecran.fileName().toLocal8Bit());
    }
    QApplication App(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Telvane"));
    ::testing::InitGoogleTest(&argc, argv);
    Installer_Repondeur_Par_Defaut();
    auto *Sauts = new Releve_Sauts; // owned by googletest
    ::testing::UnitTest::GetInstance()->listeners().Append(Sauts);
    const int Resultat = RUN_ALL_TESTS();
    if (Sauts->Sauts.empty())
        return Resultat;
    std::fprintf(stderr, "\nSkipped tests and failed suite set-ups fail the run:\n");
    for (const std::string &Saut : Sauts->Sauts)
        std::fprintf(stderr, "  %s\n", Saut.c_str());
    return 1;
}
