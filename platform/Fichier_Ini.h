#pragma once
// Windows-style ini file with the semantics the system's settings rely on:
// names compared without regard to case, a present but empty key reads "",
// a Boolean is any non-zero integer, Booleans are written 1 and 0, keys and
// sections we do not know are kept when the file is written again.
// Each write goes to disk at once (as the profile-file calls did), atomically.

#include <QString>
#include <QStringList>
#include <memory>

class Fichier_Ini {
public:
    explicit Fichier_Ini(const QString &Chemin);
    ~Fichier_Ini();
    Fichier_Ini(const Fichier_Ini &) = delete;
    Fichier_Ini &operator=(const Fichier_Ini &) = delete;

    // Files that hold PINs are written readable by their owner only.
    void Definir_Prive(bool Prive) { FPrive = Prive; }

    QString Lire_Texte(const QString &Section, const QString &Cle, const QString &Defaut) const;
    int Lire_Entier(const QString &Section, const QString &Cle, int Defaut) const;
    bool Lire_Booleen(const QString &Section, const QString &Cle, bool Defaut) const;
    bool Section_Existe(const QString &Section) const;
    bool Valeur_Existe(const QString &Section, const QString &Cle) const;
    QStringList Lire_Cles(const QString &Section) const;

    // Each returns false when the file could not be written; the value is then
    // kept in memory only.
    bool Ecrire_Texte(const QString &Section, const QString &Cle, const QString &Valeur);
    bool Ecrire_Entier(const QString &Section, const QString &Cle, int Valeur);
    bool Ecrire_Booleen(const QString &Section, const QString &Cle, bool Valeur);
    bool Effacer_Cle(const QString &Section, const QString &Cle);
    bool Effacer_Section(const QString &Section);

    // Several writes saved as one: between the two calls writes stay in memory.
    void Commencer_Lot() { FLot = true; }
    bool Terminer_Lot();

    const QString &Chemin() const { return FChemin; }
    // The file (or, when it does not exist yet, its folder) takes a write now.
    bool Inscriptible() const;

private:
    bool Enregistrer();

    struct Donnees;
    std::unique_ptr<Donnees> D;
    QString FChemin;
    bool FPrive = false;
    bool FLot = false;
    bool FModifie = false;
};

// Reads an integer the way the profile readers did: decimal with an optional
// sign, or hexadecimal after "$" or "0x"; anything else gives Defaut.
int Texte_Vers_Entier(const QString &Texte, int Defaut);
