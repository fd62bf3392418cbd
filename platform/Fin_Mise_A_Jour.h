#pragma once
// What the update's helper program does once the program has handed over: wait until
// the program has stopped, move what the program could not replace while it ran (its
// own executable, the sub-folders) from the update folder into the program folder,
// then start the program again by its full path.

#include <QString>
#include <QStringList>
#include <sys/types.h>

struct Options_Fin_Mise_A_Jour {
    pid_t Pid = 0;        // the program that must stop first
    QString Source;       // the update folder, inside the program folder
    QString Programme;    // the program's executable, full path
    int Attente_Ms = 60000;
};

// "--pid <n> --source <folder> --programme <path>"; false when one is missing or wrong.
bool Lire_Options_Fin_Mise_A_Jour(const QStringList &Arguments, Options_Fin_Mise_A_Jour &Options);
QStringList Arguments_Fin_Mise_A_Jour(const Options_Fin_Mise_A_Jour &Options);

enum class Issue_Fin_Mise_A_Jour {
    Terminee,
    Options_Refusees,   // relative program path, update folder outside the program folder
    Programme_Actif,    // the program did not stop in time: nothing moved
    Deplacement_Echoue, // some file could not be moved; the program is started anyway
    Lancement_Echoue,
};
Issue_Fin_Mise_A_Jour Terminer_Mise_A_Jour(const Options_Fin_Mise_A_Jour &Options);
