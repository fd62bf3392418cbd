// The update's helper program: started by the program at the end of an update, it
// waits for the program to stop, moves the rest of the update in and starts it again.
#include "platform/Fin_Mise_A_Jour.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication App(argc, argv);
    Options_Fin_Mise_A_Jour Options;
    if (!Lire_Options_Fin_Mise_A_Jour(App.arguments().mid(1), Options)) {
        std::fprintf(stderr, "usage: Delete --pid <n> --source <folder> --programme <full path>\n");
        return 2;
    }
    return int(Terminer_Mise_A_Jour(Options));
}
