#pragma once
// The registry of the original platform, kept as an ini file of the program's own
// ("Registre.ini" in the program folder), never in the system's settings. A key
// "HKEY_LOCAL_MACHINE\Software\Nokia\PCSuite" is the section of that name.

#include <QString>

enum class Racine_Registre { Utilisateur_Courant, Machine_Locale };

class Registre {
public:
    // Chemin_Fichier empty: the program folder's Registre.ini.
    explicit Registre(Racine_Registre Racine, const QString &Chemin_Fichier = QString());

    // Opens Cle (path with backslashes); with Creer, a missing key is made. False when
    // the key neither exists nor could be made.
    bool Ouvrir_Cle(const QString &Cle, bool Creer);
    QString Lire_Texte(const QString &Nom) const;          // "" when missing
    bool Valeur_Existe(const QString &Nom) const;
    bool Ecrire_Texte(const QString &Nom, const QString &Valeur);

private:
    QString Section() const;
    QString FChemin;
    Racine_Registre FRacine;
    QString FCle;
};
