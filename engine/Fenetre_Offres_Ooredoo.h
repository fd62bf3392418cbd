#pragma once
// What the Ooredoo reply parsers ask of the Ooredoo offer window while an offer menu runs:
// fill it with a page of offers and its page links, ask the clerk an amount or the PIN
// confirmation, close it. The window implements it and hands itself to the engine
// (TExecution_Form::Fenetre_Offres_Ooredoo).

#include <QString>

// One row of the window's offers (its data set `Offres`).
struct Ligne_Offres_Ooredoo {
    QString Offre;
    QString Reponse; // the option the row sends
    int Montant = 0;
    int Supplement = 0;
    QString Prem;
};

class TFenetre_Offres_Ooredoo {
public:
    virtual ~TFenetre_Offres_Ooredoo() = default;
    // The page's menu lines (CR LF between them): one row per offer.
    virtual void Remplir_les_Offres_Ooredoo(const QString &Memo) = 0;
    // A row appended after the offers (the "RETOUR" and "PLUS" links).
    virtual void Ajouter_Offre(const Ligne_Offres_Ooredoo &Ligne) = 0;
    // Shows the offers to the clerk.
    virtual void Config_Offres() = 0;
    // The operator asks an amount: the clerk types it, the window sends it.
    virtual void Remplir_Introduire_Montant() = 0;
    virtual void Config_Introduire_Montant() = 0;
    // The PIN question, for the clerk to confirm (the window then sends the PIN).
    virtual void Config_Confirmation() = 0;
    virtual void Remplir_Confirmation(const QString &Texte) = 0;
    // The engine ended the dialogue by itself.
    virtual void Fermer() = 0;
};
