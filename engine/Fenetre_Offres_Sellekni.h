#pragma once
// What the Sellekni offer parser asks of the Sellekni offer window while an offer menu
// runs: show each page as it comes, close. The window implements it and hands itself to
// the engine (TExecution_Form::Fenetre_Offres_Sellekni); it sends the page links and the
// chosen offer itself through TExecution_Form::Envoyer_Choix_Offre_Sellekni.

#include <QStringList>

class TFenetre_Offres_Sellekni {
public:
    virtual ~TFenetre_Offres_Sellekni() = default;
    // The menu lines of the page that just came: one row per offer or page link.
    virtual void Remplir_les_Offres_Sellekni(const QStringList &Lignes) = 0;
    // Shows the page to the clerk; from here on the window's own countdown governs the
    // dialogue, never the line's reply wait, so that browsing pages is not cut off.
    virtual void Config_Offres() = 0;
    // The engine ended the dialogue by itself.
    virtual void Fermer() = 0;
};
