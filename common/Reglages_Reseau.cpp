/*
 * Reads and writes the [Reseau] settings of the parameter file through the ini helper, and loads
 * the update public key from the file one setting names or from the program's resources. Each call
 * opens the file anew, and Cle_Publique_Mise_A_Jour reads the settings again every time.
 */
#include "common/Reglages_Reseau.h"

#include "common/Parametres_Unit.h"
#include "platform/Programme.h"

#include <QDir>
#include <QFile>

namespace {
const QString Section = QStringLiteral("Reseau");
}

Reglages_Reseau Lire_Reglages_Reseau()
{
    const auto Ini = Ouvrir_Fichier_Ini(Fichier_Parametre);
    Reglages_Reseau R;
    // Surrounding blanks are cut, so a value of only spaces counts as empty, the same as an absent
    // key.
    R.Adresse_Liste_Numeros = Ini->Lire_Texte(Section, QStringLiteral("Adresse_Liste_Numeros"), QString()).trimmed();
    R.Adresse_Mise_A_Jour = Ini->Lire_Texte(Section, QStringLiteral("Adresse_Mise_A_Jour"), QString()).trimmed();
    R.Cle_Publique_Mise_A_Jour = Ini->Lire_Texte(Section, QStringLiteral("Cle_Publique_Mise_A_Jour"), QString()).trimmed();
    R.Delai_Ms = Ini->Lire_Entier(Section, QStringLiteral("Delai_Ms"), R.Delai_Ms);
    // A zero or negative delay written in the file falls back to the struct's default of 20000 ms,
    // as an absent key already does.
    if (R.Delai_Ms <= 0)
        R.Delai_Ms = Reglages_Reseau().Delai_Ms;
    return R;
}

bool Ecrire_Reglages_Reseau(const Reglages_Reseau &R)
{
    const auto Ini = Ouvrir_Fichier_Ini(Fichier_Parametre);
    // The && chain stops at the first failed write: the later keys are then left unwritten and
    // false is returned.
    return Ini->Ecrire_Texte(Section, QStringLiteral("Adresse_Liste_Numeros"), R.Adresse_Liste_Numeros)
           && Ini->Ecrire_Texte(Section, QStringLiteral("Adresse_Mise_A_Jour"), R.Adresse_Mise_A_Jour)
           && Ini->Ecrire_Texte(Section, QStringLiteral("Cle_Publique_Mise_A_Jour"), R.Cle_Publique_Mise_A_Jour)
           && Ini->Ecrire_Entier(Section, QStringLiteral("Delai_Ms"), R.Delai_Ms);
}

QByteArray Cle_Publique_Mise_A_Jour()
{
    const QString Fichier = Lire_Reglages_Reseau().Cle_Publique_Mise_A_Jour;
    QFile F(Fichier.isEmpty() ? QStringLiteral(":/resources/mise_a_jour/cle_publique.pem")
                              : QDir(Repertoire_Programme()).absoluteFilePath(Fichier));
    if (!F.open(QIODevice::ReadOnly))
        return QByteArray();
    // At most 64 KiB is read; a longer file is cut there.
    return F.read(64 * 1024);
}
