/*
 * Waits for the handing-over process to end, then moves each regular file of the update folder to
 * the same relative place in the program folder. It deletes the update folder only when every move
 * worked, makes the executable runnable by its owner again and starts it detached. The options
 * travel as a command line that Arguments_Fin_Mise_A_Jour builds and Lire_Options_Fin_Mise_A_Jour
 * reads back. The path checks come before any waiting, so a refused request neither waits nor
 * moves anything.
 */
#include "platform/Fin_Mise_A_Jour.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <filesystem>

namespace {
bool Processus_Vivant(pid_t Pid)
{
    if (Pid <= 0)
        return false;
    // Signal 0 only tests the process: ESRCH means there is none, while EPERM (another user's
    // process) still counts as alive.
    if (::kill(Pid, 0) != 0 && errno == ESRCH)
        return false;
    QFile Etat(QStringLiteral("/proc/%1/stat").arg(Pid));
    if (!Etat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray L = Etat.readAll();
    const int Fin = L.lastIndexOf(')');
    // The state letter follows ") " after the command name, which may itself hold ')', hence the
    // last one: in "12 (a)b) Z 1" the last ')' is followed by " Z", a zombie. An unreadable stat
    // file counts as ended.
    return !(Fin > 0 && Fin + 2 < L.size() && L.at(Fin + 2) == 'Z');
}

bool Deplacer(const QString &S, const QString &C)
{
    std::error_code E;
    // A rename fails across file systems, among other cases; the copy that follows overwrites the
    // destination.
    std::filesystem::rename(QFile::encodeName(S).toStdString(), QFile::encodeName(C).toStdString(), E);
    if (!E)
        return true;
    std::filesystem::copy_file(QFile::encodeName(S).toStdString(), QFile::encodeName(C).toStdString(),
                               std::filesystem::copy_options::overwrite_existing, E);
    // The source is removed only once the copy has succeeded.
    return !E && QFile::remove(S);
}

void Supprimer_Arbre(const QString &Dossier)
{
    for (const QFileInfo &I : QDir(Dossier).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        // A link to a folder is removed as a link and never followed, so nothing outside the tree
        // is deleted.
        if (I.isDir() && !I.isSymLink())
            Supprimer_Arbre(I.absoluteFilePath());
        else
            QFile::remove(I.absoluteFilePath());
    }
    // rmdir removes only an empty folder: when some entry could not be removed, the folder stays.
    QDir().rmdir(Dossier);
}
} // namespace

bool Lire_Options_Fin_Mise_A_Jour(const QStringList &Arguments, Options_Fin_Mise_A_Jour &Options)
{
    // Words are read as pairs; an unknown word is skipped alone, so in "--x --pid 42" the "--pid"
    // still takes 42.
    for (qsizetype I = 0; I + 1 < Arguments.size(); ++I) {
        const QString &Cle = Arguments.at(I);
        const QString &Valeur = Arguments.at(I + 1);
        if (Cle == QLatin1String("--pid"))
            Options.Pid = pid_t(Valeur.toLongLong());
        else if (Cle == QLatin1String("--source"))
            Options.Source = Valeur;
        else if (Cle == QLatin1String("--programme"))
            Options.Programme = Valeur;
        else
            continue;
        // Steps over the value that was just used.
        ++I;
    }
    return Options.Pid > 0 && !Options.Source.isEmpty() && !Options.Programme.isEmpty();
}

QStringList Arguments_Fin_Mise_A_Jour(const Options_Fin_Mise_A_Jour &Options)
{
    return {QStringLiteral("--pid"), QString::number(Options.Pid), QStringLiteral("--source"), Options.Source,
            QStringLiteral("--programme"), Options.Programme};
}

Issue_Fin_Mise_A_Jour Terminer_Mise_A_Jour(const Options_Fin_Mise_A_Jour &Options)
{
    const QFileInfo Programme(Options.Programme);
    if (!Programme.isAbsolute() || !Programme.isFile())
        return Issue_Fin_Mise_A_Jour::Options_Refusees;
    const QString Cible = Programme.canonicalPath();
    const QFileInfo Source_Info(Options.Source);
    // Empty when the update folder does not exist; links are resolved, so the prefix test compares
    // real paths.
    const QString Source = Source_Info.canonicalFilePath();
    // Only the program's own update folder: never a link, never a folder elsewhere.
    if (Source.isEmpty() || Source_Info.isSymLink() || !Source.startsWith(Cible + u'/'))
        return Issue_Fin_Mise_A_Jour::Options_Refusees;

    QElapsedTimer Chrono;
    Chrono.start();
    // Polls every 50 ms; with the default 60000 ms that is about 1200 checks before giving up.
    while (Processus_Vivant(Options.Pid)) {
        if (Chrono.elapsed() > Options.Attente_Ms)
            return Issue_Fin_Mise_A_Jour::Programme_Actif;
        QThread::msleep(50);
    }

    bool Tout_Deplace = true;
    // Only files are listed; each keeps its path below Source, so Source/lib/a lands at
    // Cible/lib/a.
    QDirIterator It(Source, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (It.hasNext()) {
        const QFileInfo F(It.next());
        if (F.isSymLink())
            continue;
        const QString Relatif = QDir(Source).relativeFilePath(F.absoluteFilePath());
        const QString Destination = Cible + u'/' + Relatif;
        // A failed move marks the result but the loop goes on with the other files.
        if (!QDir().mkpath(QFileInfo(Destination).path()) || !Deplacer(F.absoluteFilePath(), Destination))
            Tout_Deplace = false;
    }
    if (Tout_Deplace)
        Supprimer_Arbre(Source);
    // The archive keeps no file modes: the new program must be executable again.
    QFile::setPermissions(Programme.absoluteFilePath(),
                          QFile::permissions(Programme.absoluteFilePath()) | QFile::ExeOwner | QFile::ReadOwner);
    // The program that was just replaced, by its full path, in its own folder.
    if (!QProcess::startDetached(Programme.absoluteFilePath(), {}, Cible))
        return Issue_Fin_Mise_A_Jour::Lancement_Echoue;
    // The program has been started in both cases; only the report differs.
    return Tout_Deplace ? Issue_Fin_Mise_A_Jour::Terminee : Issue_Fin_Mise_A_Jour::Deplacement_Echoue;
}
