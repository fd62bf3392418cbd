/*
 * Maps COM numbers to serial devices through symbolic links held in one folder. Liens reads every
 * link, Chemin_Port resolves one, Lier_Port makes or replaces one, and Attribuer_Ports gives
 * numbers to the devices that Peripheriques_Serie lists. Devices are compared by their canonical
 * paths, so two names for one device get a single number.
 */
#include "platform/Ports_COM.h"

#include "platform/Programme.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

QString Dossier_Ports()
{
    const QString Env = qEnvironmentVariable("TELVANE_PORTS_DIR");
    QString Dossier = Env.isEmpty() ? Repertoire_Programme() + QStringLiteral("ports") : Env;
    // The trailing slash lets callers append a link name directly.
    if (!Dossier.endsWith(u'/'))
        Dossier += u'/';
    return Dossier;
}

namespace {
QString Nom_Lien(int Numero) { return QStringLiteral("COM%1").arg(Numero); }

// Numbers of the links of the folder, with the device each points at.
QMap<int, QString> Liens()
{
    QMap<int, QString> Resultat;
    // Case is ignored, so "com5" counts; the digits are read as a number, so "COM03" is number 3.
    static const QRegularExpression Motif(QStringLiteral("^COM([0-9]+)$"), QRegularExpression::CaseInsensitiveOption);
    const QDir Dossier(Dossier_Ports());
    for (const QFileInfo &Info : Dossier.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
        const auto M = Motif.match(Info.fileName());
        if (!M.hasMatch() || !Info.isSymLink())
            continue;
        // The target is kept whether or not it still exists, so a number whose device is gone
        // stays taken.
        Resultat.insert(M.captured(1).toInt(), Info.symLinkTarget());
    }
    return Resultat;
}

QString Canonique(const QString &Chemin)
{
    const QString C = QFileInfo(Chemin).canonicalFilePath();
    // When the path cannot be resolved (device gone), its text is compared as it stands.
    return C.isEmpty() ? Chemin : C;
}
} // namespace

QString Chemin_Port(int Numero)
{
    if (Numero <= 0)
        return QString();
    const QFileInfo Lien(Dossier_Ports() + Nom_Lien(Numero));
    if (!Lien.isSymLink())
        return QString();
    const QString Cible = Lien.symLinkTarget();
    // A link whose device is gone gives "" just like a missing link.
    return QFileInfo::exists(Cible) ? Cible : QString();
}

bool Lier_Port(int Numero, const QString &Peripherique)
{
    if (Numero <= 0 || Peripherique.isEmpty())
        return false;
    if (!QDir().mkpath(Dossier_Ports()))
        return false;
    const QString Lien = Dossier_Ports() + Nom_Lien(Numero);
    // QFile::link does not replace an existing file, so the old link goes first.
    QFile::remove(Lien);
    return QFile::link(Peripherique, Lien);
}

QStringList Attribuer_Ports(const QStringList &Peripheriques)
{
    QMap<int, QString> Existants = Liens();
    QSet<QString> Atteints;
    for (const QString &Cible : std::as_const(Existants))
        Atteints.insert(Canonique(Cible));
    for (const QString &Peripherique : Peripheriques) {
        const QString C = Canonique(Peripherique);
        if (Atteints.contains(C))
            continue;
        // Lowest free number from 3: with links 3 and 5 present, the next device gets 4.
        int Numero = 3;
        while (Existants.contains(Numero))
            ++Numero;
        // When the link cannot be made, the number stays free and the next device tries it again.
        if (Lier_Port(Numero, Peripherique)) {
            Existants.insert(Numero, Peripherique);
            Atteints.insert(C);
        }
    }
    QStringList Noms;
    // QMap iterates by ascending key, which gives the number order of the result.
    for (auto It = Existants.cbegin(); It != Existants.cend(); ++It)
        if (QFileInfo::exists(It.value()))
            Noms << Nom_Lien(It.key());
    return Noms;
}

QStringList Peripheriques_Serie()
{
    QStringList Liste;
    QSet<QString> Vus;
    const QDir Stables(QStringLiteral("/dev/serial/by-id"));
    for (const QFileInfo &Info : Stables.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name)) {
        Liste << Info.absoluteFilePath();
        Vus.insert(Canonique(Info.absoluteFilePath()));
    }
    const QDir Dev(QStringLiteral("/dev"));
    const QStringList Filtres{QStringLiteral("ttyUSB*"), QStringLiteral("ttyACM*")};
    for (const QFileInfo &Info : Dev.entryInfoList(Filtres, QDir::System | QDir::NoDotAndDotDot, QDir::Name)) {
        // Skips a node already reached through a stable by-id name.
        if (Vus.contains(Canonique(Info.absoluteFilePath())))
            continue;
        Liste << Info.absoluteFilePath();
    }
    return Liste;
}
