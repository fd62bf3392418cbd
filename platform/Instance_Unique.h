#pragma once
// The single-instance lock of the program (a lock file named "Telvane" that dies with
// its process) and the program's own restart. The lock is Telvane.lock in the temporary
// folder ($TMPDIR, else /tmp): a process started with another TMPDIR, as every test
// program is, never meets a running program's lock.

#include <QString>

// True when this process now holds the lock; false when another instance runs.
bool Prendre_Verrou_Instance();
// Lets a new instance start (before a restart). Nothing when the lock is not held.
void Liberer_Verrou_Instance();
bool Verrou_Instance_Tenu();

// Releases the lock and starts the program's own executable again by its full path,
// detached, in the program folder. The caller then ends this instance.
bool Relancer_Programme_Courant();

// A new instance takes over (a restart, or the update's helper that restarts it): the
// ending instance then leaves the local database server running for it.
void Annoncer_Relance();
bool Relance_Annoncee();
