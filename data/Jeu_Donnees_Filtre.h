#pragma once
// Filter expressions of the data set, and the value tests they share with it.

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace Valeurs_Jeu {
bool Est_Nul(const QVariant &V);
bool Est_Numerique(int Type);
// Order of two values of one field: NULL first, numbers by value, dates and times in
// time order, texts by their characters.
int Comparer_Valeurs(const QVariant &A, const QVariant &B);
} // namespace Valeurs_Jeu

struct Noeud_Filtre {
    enum Genre { Constante, Champ, Fonction, Comparaison, Like, Est_Null, Non, Et, Ou };
    Genre G = Constante;
    QVariant Valeur;       // constant
    QString Nom;           // field, function or operator
    int Index = -1;        // field
    bool Negation = false; // NOT LIKE, IS NOT NULL
    std::vector<std::shared_ptr<Noeud_Filtre>> Enfants;
    // A text constant read once as the type it is compared with (a date, a number).
    mutable int Type_Converti = -1;
    mutable QVariant Valeur_Convertie;
    mutable bool Converti_Ok = false;
};

// Reads an expression; field names resolve through Index_Champ (-1: unknown).
// Raises Erreur_Telvane for an expression that can't be read or an unknown field.
std::shared_ptr<Noeud_Filtre> Analyser_Filtre(const QString &Expression,
                                              const std::function<int(const QString &)> &Index_Champ);
// Resolves the field names again after the fields changed.
void Resoudre_Noeud(Noeud_Filtre &N, const std::function<int(const QString &)> &Index_Champ);
// True, false, or a NULL QVariant for "unknown" (a comparison with NULL).
QVariant Evaluer_Filtre(const Noeud_Filtre &N, const QVariantList &Ligne);
