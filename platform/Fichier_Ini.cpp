#include "platform/Fichier_Ini.h"

// Bytes are kept as they stand (see Donnees).
#define SI_NO_CONVERSION
#include <SimpleIni.h>

#include <QByteArray>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

struct Fichier_Ini::Donnees {
    // Not Unicode: bytes are kept as they stand, so a file in another encoding or
    // with garbage still loads and its other keys survive a rewrite.
    CSimpleIniA Ini{false, false, false};
};

namespace {
QByteArray Octets(const QString &Texte) { return Texte.toUtf8(); }

QString Depuis_Octets(const char *Texte) { return Texte ? QString::fromUtf8(Texte) : QString(); }

// The profile readers drop one pair of surrounding quotes.
QString Sans_Guillemets(QString Valeur)
{
    if (Valeur.size() >= 2) {
        const QChar Premier = Valeur.front();
        if ((Premier == u'"' || Premier == u'\'') && Valeur.back() == Premier)
            return Valeur.mid(1, Valeur.size() - 2);
    }
    return Valeur;
}

// Writes Contenu to Chemin through a temporary file and a rename, so that a crash
// leaves either the old or the new file.
bool Ecrire_Atomiquement(const QString &Chemin, const std::string &Contenu, bool Prive)
{
    const QByteArray Cible = QFile::encodeName(Chemin);
    QByteArray Modele = Cible + ".XXXXXX";
    const int Fd = mkstemp(Modele.data());
    if (Fd < 0)
        return false;
    mode_t Mode = 0644;
    struct stat Etat {};
    const bool Existe = ::stat(Cible.constData(), &Etat) == 0;
    if (Existe)
        Mode = Etat.st_mode & 07777;
    if (Prive)
        Mode = 0600;
    bool Ok = ::fchmod(Fd, Mode) == 0;
    size_t Ecrit = 0;
    while (Ok && Ecrit < Contenu.size()) {
        const ssize_t N = ::write(Fd, Contenu.data() + Ecrit, Contenu.size() - Ecrit);
        if (N < 0 && errno == EINTR)
            continue;
        Ok = N > 0;
        if (Ok)
            Ecrit += size_t(N);
    }
    Ok = Ok && ::fsync(Fd) == 0;
    Ok = ::close(Fd) == 0 && Ok;
    if (Ok) {
        // A read-only file stays unwritten, as the profile calls would leave it; a file
        // that nobody may write is read-only for root too.
        if (Existe && (::access(Cible.constData(), W_OK) != 0 || (Etat.st_mode & 0222) == 0))
            Ok = false;
    }
    Ok = Ok && ::rename(Modele.constData(), Cible.constData()) == 0;
    if (!Ok)
        ::unlink(Modele.constData());
    return Ok;
}
} // namespace

int Texte_Vers_Entier(const QString &Texte, int Defaut)
{
    const QString T = Texte.trimmed();
    if (T.isEmpty())
        return Defaut;
    bool Ok = false;
    qlonglong Valeur = 0;
    if (T.startsWith(u'$'))
        Valeur = T.mid(1).toLongLong(&Ok, 16);
    else if (T.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        Valeur = T.mid(2).toLongLong(&Ok, 16);
    else {
        // Digits only after an optional sign: "1e3", "12abc" and " 1 2" are not numbers.
        int i = (T.front() == u'-' || T.front() == u'+') ? 1 : 0;
        Ok = i < T.size();
        for (; Ok && i < T.size(); ++i)
            Ok = T.at(i) >= u'0' && T.at(i) <= u'9';
        if (Ok)
            Valeur = T.toLongLong(&Ok, 10);
    }
    if (!Ok || Valeur < INT_MIN || Valeur > INT_MAX)
        return Defaut;
    return int(Valeur);
}

Fichier_Ini::Fichier_Ini(const QString &Chemin) : D(std::make_unique<Donnees>()), FChemin(Chemin)
{
    D->Ini.SetSpaces(false);
    QFile Fichier(Chemin);
    if (Fichier.open(QIODevice::ReadOnly)) {
        QByteArray Contenu = Fichier.readAll();
        // A stray NUL byte would end the text early and lose the keys after it.
        Contenu.replace('\0', ' ');
        if (D->Ini.LoadData(Contenu.constData(), size_t(Contenu.size())) < 0)
            D->Ini.Reset();
    }
}

Fichier_Ini::~Fichier_Ini() = default;

QString Fichier_Ini::Lire_Texte(const QString &Section, const QString &Cle, const QString &Defaut) const
{
    const char *Valeur = D->Ini.GetValue(Octets(Section).constData(), Octets(Cle).constData(), nullptr);
    if (!Valeur)
        return Defaut;
    return Sans_Guillemets(Depuis_Octets(Valeur));
}

int Fichier_Ini::Lire_Entier(const QString &Section, const QString &Cle, int Defaut) const
{
    return Texte_Vers_Entier(Lire_Texte(Section, Cle, QString()), Defaut);
}

bool Fichier_Ini::Lire_Booleen(const QString &Section, const QString &Cle, bool Defaut) const
{
    return Lire_Entier(Section, Cle, Defaut ? 1 : 0) != 0;
}

bool Fichier_Ini::Section_Existe(const QString &Section) const
{
    return D->Ini.GetSection(Octets(Section).constData()) != nullptr;
}

bool Fichier_Ini::Valeur_Existe(const QString &Section, const QString &Cle) const
{
    return D->Ini.GetValue(Octets(Section).constData(), Octets(Cle).constData(), nullptr) != nullptr;
}

QStringList Fichier_Ini::Lire_Cles(const QString &Section) const
{
    CSimpleIniA::TNamesDepend Cles;
    D->Ini.GetAllKeys(Octets(Section).constData(), Cles);
    Cles.sort(CSimpleIniA::Entry::LoadOrder());
    QStringList Resultat;
    for (const auto &Cle : Cles)
        Resultat << Depuis_Octets(Cle.pItem);
    return Resultat;
}

bool Fichier_Ini::Ecrire_Texte(const QString &Section, const QString &Cle, const QString &Valeur)
{
    // A line break would end the value and start a key of its own.
    QString Propre = Valeur;
    Propre.replace(u'\r', u' ').replace(u'\n', u' ');
    D->Ini.SetValue(Octets(Section).constData(), Octets(Cle).constData(), Octets(Propre).constData());
    return Enregistrer();
}

bool Fichier_Ini::Ecrire_Entier(const QString &Section, const QString &Cle, int Valeur)
{
    return Ecrire_Texte(Section, Cle, QString::number(Valeur));
}

bool Fichier_Ini::Ecrire_Booleen(const QString &Section, const QString &Cle, bool Valeur)
{
    return Ecrire_Texte(Section, Cle, Valeur ? QStringLiteral("1") : QStringLiteral("0"));
}

bool Fichier_Ini::Effacer_Cle(const QString &Section, const QString &Cle)
{
    if (!D->Ini.Delete(Octets(Section).constData(), Octets(Cle).constData()))
        return true;
    return Enregistrer();
}

bool Fichier_Ini::Effacer_Section(const QString &Section)
{
    if (!D->Ini.Delete(Octets(Section).constData(), nullptr))
        return true;
    return Enregistrer();
}

bool Fichier_Ini::Terminer_Lot()
{
    FLot = false;
    return !FModifie || Enregistrer();
}

bool Fichier_Ini::Inscriptible() const
{
    const QByteArray Cible = QFile::encodeName(FChemin);
    struct stat Etat {};
    // The same rules as a write: the folder takes the temporary file, a file nobody may
    // write is read-only for root too.
    const QByteArray Dossier = QFile::encodeName(QFileInfo(FChemin).absolutePath());
    if (::access(Dossier.constData(), W_OK | X_OK) != 0)
        return false;
    if (::stat(Cible.constData(), &Etat) != 0)
        return true;
    return ::access(Cible.constData(), W_OK) == 0 && (Etat.st_mode & 0222) != 0;
}

bool Fichier_Ini::Enregistrer()
{
    if (FLot) {
        FModifie = true;
        return true;
    }
    FModifie = false;
    std::string Contenu;
    if (D->Ini.Save(Contenu) < 0)
        return false;
    return Ecrire_Atomiquement(FChemin, Contenu, FPrive);
}
