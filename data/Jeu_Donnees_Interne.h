#pragma once
// What the data set's own files share: value tests and guards of a change of the rows shown.

#include "data/Jeu_Donnees.h"

#include <QMetaType>
#include <QTime>
#include <limits>

namespace Valeurs_Jeu {
bool Est_Entier(int Type);
// The type a loaded column keeps in memory.
QMetaType::Type Type_Normalise(int Type);
// A time of day written hh:mm:ss (as the server sends a TIME), h:mm:ss, hh:mm or h:mm;
// invalid otherwise.
QTime Lire_Heure(const QString &Texte);
} // namespace Valeurs_Jeu

namespace Jeu_Donnees_Interne {

// Emits the end of a change of the rows shown whatever happens in between.
// Nested, they make one change: a list read again drops its rows and takes the new ones
// in a single change of the rows shown.
struct Garde_Vue {
    explicit Garde_Vue(TJeu_Donnees *J) : FJeu(J)
    {
        if (FJeu->FChangements_Vue++ == 0)
            emit FJeu->Vue_Va_Changer();
    }
    ~Garde_Vue()
    {
        if (--FJeu->FChangements_Vue == 0)
            emit FJeu->Vue_Changee();
    }
    TJeu_Donnees *FJeu;
};

constexpr int Position_Cachee = std::numeric_limits<int>::min();

struct Garde_Booleen {
    explicit Garde_Booleen(bool &B) : FB(B) { FB = true; }
    ~Garde_Booleen() { FB = false; }
    bool &FB;
};

} // namespace Jeu_Donnees_Interne
