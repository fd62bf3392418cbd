#pragma once
// What the Djezzy reply parsers ask of the Djezzy offer window while an offer menu runs:
// fill it with the operator's offers, switch its layout, close it. The window implements
// it and hands itself to the engine (TExecution_Form::Fenetre_Offres_Djezzy).

#include <QString>
#include <QStringList>

class TFenetre_Offres_Djezzy {
public:
    virtual ~TFenetre_Offres_Djezzy() = default;
    // The menu lines of every page gathered: one row per offer.
    virtual void Remplir_les_Offres_Djezzy(const QStringList &Lignes) = 0;
    // Shows the offers to the clerk.
    virtual void Config_Offres() = 0;
    // The confirmation page (its normalised text) in one row, and its layout.
    virtual void Remplir_Confirmation(const QString &Texte) = 0;
    virtual void Config_Confirmation() = 0;
    // The message recorded when the operator confirms a cancel ("DÉLAI DE REPONSE EXPIRÉ"
    // after the countdown ran out).
    virtual QString Message_Annulation() const = 0;
    // The engine ended the dialogue by itself.
    virtual void Fermer() = 0;
};
