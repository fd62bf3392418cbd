// Entry of every test program: a graphical application (offscreen under ./test) so
// that widgets, timers, serial ports and sounds all have their event loop.
#include <QApplication>
#include <QTemporaryFile>
#include <gtest/gtest.h>

#include "Environnement_Test.h"

int main(int argc, char **argv)
{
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
