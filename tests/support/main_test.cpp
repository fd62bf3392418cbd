// Entry of every test program: a graphical application (offscreen under ./test) so
// that widgets, timers, serial ports and sounds all have their event loop.
#include <QApplication>
#include <gtest/gtest.h>

#include "Environnement_Test.h"

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication App(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Telvane"));
    ::testing::InitGoogleTest(&argc, argv);
    Installer_Repondeur_Par_Defaut();
    return RUN_ALL_TESTS();
}
