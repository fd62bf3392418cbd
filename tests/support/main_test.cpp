// Entry of every test program: a graphical application (offscreen under ./test) so
// that widgets, timers, serial ports and sounds all have their event loop.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <cstdio>
#include <gtest/gtest.h>

#include "Environnement_Test.h"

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
    return RUN_ALL_TESTS();
}
