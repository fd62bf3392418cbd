/*
 * Keeps the single-instance lock in a function-local static, so it lasts until released or until
 * the process ends. A restart sets the announcement flag, drops the lock and only then starts the
 * new instance, so the new one can take the lock.
 */
#include "platform/Instance_Unique.h"

#include "platform/Programme.h"

#include <QCoreApplication>
#include <QDir>
#include <QLockFile>
#include <QProcess>

#include <memory>

namespace {
std::unique_ptr<QLockFile> &Verrou()
{
    static std::unique_ptr<QLockFile> V;
    return V;
}
bool &Relance()
{
    static bool R = false;
    return R;
}
} // namespace

bool Prendre_Verrou_Instance()
{
    if (Verrou_Instance_Tenu())
        return true;
    auto V = std::make_unique<QLockFile>(QDir::tempPath() + QStringLiteral("/Telvane.lock"));
    // Zero stops the lock from ever going stale through its age alone.
    V->setStaleLockTime(0);
    // A zero timeout tries once and returns at once.
    if (!V->tryLock(0))
        return false;
    Verrou() = std::move(V);
    return true;
}

void Liberer_Verrou_Instance() { Verrou().reset(); }

bool Verrou_Instance_Tenu() { return Verrou() && Verrou()->isLocked(); }

bool Relancer_Programme_Courant()
{
    const QString Programme = QCoreApplication::applicationFilePath();
    if (Programme.isEmpty())
        return false;
    // Set before the new process starts, so the ending instance already knows it is taken over.
    Annoncer_Relance();
    Liberer_Verrou_Instance();
    return QProcess::startDetached(Programme, {}, Repertoire_Programme());
}

void Annoncer_Relance() { Relance() = true; }

bool Relance_Annoncee() { return Relance(); }
