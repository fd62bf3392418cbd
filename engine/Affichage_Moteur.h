#pragma once
// Everything the line engine shows goes through this interface. The engine composes the
// exact texts; the window that implements it (the main window, a test's recorder) decides
// where they go. Every Operateur_ID is a line: 5, 6, 7 or 9.

#include <QString>

class TJeu_Donnees;

class TAffichage_Moteur {
public:
    virtual ~TAffichage_Moteur() = default;

    // The line's waiting text ("Envoi en cours", "Prèt à envoyer", "Problème de réseau", "").
    virtual void Afficher_Attente(int Operateur_ID, const QString &Texte) = 0;
    // The line's balance text (the total on Sellekni, "Appareil débranché!" without a
    // device). Mobilis shows one balance per distributor code: Rang 0 to 4.
    virtual void Afficher_Credit(int Operateur_ID, const QString &Texte, int Rang = 0) = 0;
    // The balance text shown now, as the engine or anyone else left it.
    virtual QString Credit_Affiche(int Operateur_ID) const = 0;
    virtual void Afficher_Bonus(int Operateur_ID, const QString &Texte) = 0;
    // Signal 0 to 5 bars.
    virtual void Afficher_Intensite_Signal(int Operateur_ID, int Niveau) = 0;
    virtual void Afficher_Niveau_Batterie(int Operateur_ID, int Niveau, bool En_Charge) = 0;
    // The line's balance is under its alert threshold (or no longer).
    virtual void Afficher_Alerte_Credit(int Operateur_ID, bool Alerte) = 0;
    // A row was appended to the engine's list Liste.
    virtual void Transfert_Ajoute(TJeu_Donnees *Liste, int Transfert_ID) = 0;
    // An operation of that day ended on Liste: a view of Liste shows that day again
    // (Filtre on the loaded rows, Condition_SQL for its next reload).
    virtual void Afficher_Jour(TJeu_Donnees *Liste, const QString &Filtre, const QString &Condition_SQL) = 0;
    // A line fell idle: the program ends now if the clerk asked to quit.
    virtual void Quitter_Si_Fermeture_Demandee() = 0;
};
