#pragma once
// Processes by name, over /proc. A program name of the original platform such as
// "mysqld.exe" is the process name "mysqld" here; names compare without regard to case.

#include <QList>
#include <QString>
#include <QStringList>
#include <sys/types.h>

struct Processus_Info {
    pid_t Pid = 0;
    QString Nom;          // the name the process runs under
    QStringList Arguments; // its command line, the program first
};

// "X.exe" -> "X"; other names unchanged.
QString Nom_Processus(const QString &NomExe);

QList<Processus_Info> Lister_Processus();
QList<Processus_Info> Trouver_Processus(const QString &NomExe);

// Asks each process to end (SIGTERM), waits at most Attente_Ms for it, then kills it.
// True when at least one process of that name was found.
bool Terminer_Processus_Nomme(const QString &NomExe, int Attente_Ms = 5000);
bool Terminer_Pid(pid_t Pid, int Attente_Ms = 5000);
// The process runs: it exists and has not ended (a zombie has).
bool Processus_Existe(pid_t Pid);

// Starts a program detached. A bare name is looked for in the program folder first,
// then on the PATH; ".exe" is dropped. False when it could not be started.
bool Lancer_Programme(const QString &Programme, const QStringList &Arguments = {},
                      const QString &Repertoire = QString());

// Opens a file with the desktop's opener (xdg-open, found on the PATH), the path given as
// its one argument (no shell). Waits at most Attente_Ms for it to end, the thread's events
// going on meanwhile except the user's input. False when it could not start or ended in
// failure (no program for the file's kind); still running by then (an opener that waits
// for the program it started) counts as opened, and it is left to run.
bool Ouvrir_Avec_Le_Bureau(const QString &Chemin, int Attente_Ms = 2000);

// Ends the processes of this user whose executable is exactly Chemin (a full path);
// a process of the same name elsewhere, or another user's, is left alone. True when at
// least one was found.
bool Terminer_Processus_Chemin(const QString &Chemin, int Attente_Ms = 5000);
