/*
 * Reads /proc to list processes, find them by name or by executable path, tell whether they still
 * run, and end them with SIGTERM and then SIGKILL. Lister_Processus feeds Trouver_Processus, which
 * Terminer_Processus_Nomme uses; every ending goes through Terminer_Pid. The file also starts
 * programs detached and opens files with the desktop opener while the event loop keeps running.
 */
#include "platform/Processus.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

QString Nom_Processus(const QString &NomExe)
{
    QString Nom = QFileInfo(NomExe).fileName();
    // "MYSQLD.EXE" gives "MYSQLD"; case is ignored by the later comparisons anyway.
    if (Nom.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        Nom.chop(4);
    return Nom;
}

namespace {
QByteArray Lire(const QString &Chemin)
{
    QFile F(Chemin);
    if (!F.open(QIODevice::ReadOnly))
        return {};
    return F.readAll();
}

// The kernel keeps 15 characters of a name in "comm"; the program's own name from
// its command line is whole, so both are compared.
bool Correspond(const Processus_Info &P, const QString &Nom)
{
    // For a program named "a_long_program_name", comm holds "a_long_program_", so only the first
    // argument's file name matches the whole name.
    if (P.Nom.compare(Nom, Qt::CaseInsensitive) == 0)
        return true;
    if (!P.Arguments.isEmpty()) {
        const QString Programme = QFileInfo(P.Arguments.first()).fileName();
        if (Programme.compare(Nom, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

bool Processus_Existe(pid_t Pid)
{
    if (Pid <= 0)
        return false;
    // EPERM still means the process exists, only under another user.
    if (::kill(Pid, 0) != 0 && errno == ESRCH)
        return false;
    // A zombie has ended; its parent has not collected it yet.
    const QByteArray Etat = Lire(QStringLiteral("/proc/%1/stat").arg(Pid));
    const int Fin = Etat.lastIndexOf(')');
    return !(Fin > 0 && Fin + 2 < Etat.size() && Etat.at(Fin + 2) == 'Z');
}

QList<Processus_Info> Lister_Processus()
{
    QList<Processus_Info> Liste;
    const QStringList Entrees = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &Entree : Entrees) {
        bool Ok = false;
        // Entries such as "self" are not numbers and are skipped.
        const pid_t Pid = Entree.toInt(&Ok);
        if (!Ok)
            continue;
        Processus_Info P;
        P.Pid = Pid;
        // comm ends with a newline, which trimmed() removes.
        P.Nom = QString::fromUtf8(Lire(QStringLiteral("/proc/%1/comm").arg(Pid))).trimmed();
        const QByteArray Ligne = Lire(QStringLiteral("/proc/%1/cmdline").arg(Pid));
        // cmdline separates its arguments with NUL bytes; empty pieces are dropped, so a process
        // with no command line gets no arguments.
        for (const QByteArray &Arg : Ligne.split('\0'))
            if (!Arg.isEmpty())
                P.Arguments << QString::fromLocal8Bit(Arg);
        // A process that ended between listing and reading leaves an empty name and is left out.
        if (!P.Nom.isEmpty())
            Liste << P;
    }
    return Liste;
}

QList<Processus_Info> Trouver_Processus(const QString &NomExe)
{
    const QString Nom = Nom_Processus(NomExe);
    QList<Processus_Info> Trouves;
    if (Nom.isEmpty())
        return Trouves;
    for (const Processus_Info &P : Lister_Processus())
        if (Correspond(P, Nom) && Processus_Existe(P.Pid))
            Trouves << P;
    return Trouves;
}

bool Terminer_Pid(pid_t Pid, int Attente_Ms)
{
    // False when the signal cannot be sent: no such process, or not allowed.
    if (Pid <= 0 || ::kill(Pid, SIGTERM) != 0)
        return false;
    QElapsedTimer Chrono;
    Chrono.start();
    // Polls every 20 ms; the default 5000 ms gives about 250 checks.
    while (Processus_Existe(Pid) && Chrono.elapsed() < Attente_Ms) {
        // Our own child must be collected, or it stays a zombie.
        ::waitpid(Pid, nullptr, WNOHANG);
        QThread::msleep(20);
    }
    // After the wait, SIGKILL is sent without waiting again; the result is true either way.
    if (Processus_Existe(Pid))
        ::kill(Pid, SIGKILL);
    ::waitpid(Pid, nullptr, WNOHANG);
    return true;
}

bool Terminer_Processus_Nomme(const QString &NomExe, int Attente_Ms)
{
    const QList<Processus_Info> Trouves = Trouver_Processus(NomExe);
    for (const Processus_Info &P : Trouves)
        if (P.Pid != ::getpid())
            Terminer_Pid(P.Pid, Attente_Ms);
    // True whenever a match was found, even when it was only this process.
    return !Trouves.isEmpty();
}

bool Lancer_Programme(const QString &Programme, const QStringList &Arguments, const QString &Repertoire)
{
    if (Programme.trimmed().isEmpty())
        return false;
    QString Chemin = Programme;
    if (!Programme.contains(u'/')) {
        const QString Nom = Nom_Processus(Programme);
        // The program folder is tried before the PATH.
        const QString Local = QDir(QCoreApplication::applicationDirPath()).filePath(Nom);
        QFileInfo Info(Local);
        if (Info.isFile() && Info.isExecutable())
            Chemin = Local;
        else
            Chemin = QStandardPaths::findExecutable(Nom);
    } else if (Chemin.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive) && !QFileInfo::exists(Chemin)) {
        // A path given with ".exe" that does not exist is tried without the suffix.
        Chemin.chop(4);
    }
    // findExecutable gives "" when nothing is found, which is refused here.
    if (Chemin.isEmpty() || !QFileInfo(Chemin).isExecutable())
        return false;
    return QProcess::startDetached(Chemin, Arguments, Repertoire);
}

bool Ouvrir_Avec_Le_Bureau(const QString &Chemin, int Attente_Ms)
{
    const QString Ouvreur = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (Ouvreur.isEmpty())
        return false;
    // Owned by no object: a program the opener still waits for must outlive this call, and
    // the program's own end must not kill it.
    auto *Processus = new QProcess;
    Processus->setProcessChannelMode(QProcess::ForwardedChannels);
    // A null input keeps the opener from reading our terminal.
    Processus->setStandardInputFile(QProcess::nullDevice());
    Processus->start(Ouvreur, {Chemin});
    if (!Processus->waitForStarted(Attente_Ms)) {
        // It never started, so no signal connects to it and it can be deleted now.
        delete Processus;
        return false;
    }
    // The window goes on painting and the lines' engine working while the opener decides.
    QEventLoop Boucle;
    QTimer Limite;
    Limite.setSingleShot(true);
    QObject::connect(&Limite, &QTimer::timeout, &Boucle, &QEventLoop::quit);
    QObject::connect(Processus, &QProcess::finished, &Boucle, &QEventLoop::quit);
    Limite.start(Attente_Ms);
    // An opener that already ended needs no waiting.
    if (Processus->state() != QProcess::NotRunning)
        Boucle.exec(QEventLoop::ExcludeUserInputEvents);
    if (Processus->state() != QProcess::NotRunning) {
        // Still running: it deletes itself when it finishes, and counts as opened.
        QObject::connect(Processus, &QProcess::finished, Processus, &QObject::deleteLater);
        return true;
    }
    // Only a normal exit with code 0 counts as opened.
    const bool Ouvert = Processus->exitStatus() == QProcess::NormalExit && Processus->exitCode() == 0;
    delete Processus;
    return Ouvert;
}

bool Terminer_Processus_Chemin(const QString &Chemin, int Attente_Ms)
{
    const QString Cible = QFileInfo(Chemin).canonicalFilePath();
    // An empty canonical path means the file does not exist; a relative path is refused too.
    if (Cible.isEmpty() || !QFileInfo(Chemin).isAbsolute())
        return false;
    bool Trouve = false;
    const QStringList Entrees = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &Entree : Entrees) {
        bool Ok = false;
        const pid_t Pid = Entree.toInt(&Ok);
        if (!Ok || Pid == ::getpid())
            continue;
        const QFileInfo Dossier(QStringLiteral("/proc/") + Entree);
        // The /proc entry of a process is owned by its user, so other users' processes are
        // skipped.
        if (Dossier.ownerId() != ::getuid())
            continue;
        // The exe link points at the running executable, compared with the canonical path of
        // Chemin.
        if (QFileInfo(QStringLiteral("/proc/%1/exe").arg(Pid)).symLinkTarget() != Cible || !Processus_Existe(Pid))
            continue;
        Trouve = true;
        Terminer_Pid(Pid, Attente_Ms);
    }
    return Trouve;
}
