#pragma once
// What the offer parsers of the Djezzy, Ooredoo and Sellekni lines ask of the line's offer
// window while an offer menu runs: fill it with the operator's menu, switch its layout,
// close it. Each window implements it and hands itself to the engine
// (TExecution_Form::Fenetres_Offres[line]); the engine speaks to it only while it shows the
// line's running transaction (TExecution_Form::Fenetre_Offres_Montree).

#include <QString>
#include <QStringList>

class TFenetre_Offres {
public:
    virtual ~TFenetre_Offres() = default;
    // The menu lines of the pages gathered: one row per line that names an offer (each
    // window splits lines the way its operator writes them).
    virtual void Remplir_les_Offres(const QStringList &Lignes) = 0;
    // A link row after the offers (Ooredoo: "RETOUR" and "PLUS" with their options).
    virtual void Ajouter_Lien(const QString &Offre, const QString &Reponse) = 0;
    // Shows the offers to the clerk.
    virtual void Config_Offres() = 0;
    // The confirmation page in one row (Djezzy: its normalised text; Ooredoo: the reply as
    // it came), and its layout.
    virtual void Remplir_Confirmation(const QString &Texte) = 0;
    virtual void Config_Confirmation() = 0;
    // Ooredoo: the operator asks for an amount, which the clerk types.
    virtual void Remplir_Introduire_Montant() = 0;
    virtual void Config_Introduire_Montant() = 0;
    // The message recorded when the operator confirms a cancel ("DÉLAI DE REPONSE EXPIRÉ"
    // after the countdown ran out).
    virtual QString Message_Annulation() const = 0;
    // Djezzy: the option of the cheapest offer of at least 100 DA of the list shown ("-1":
    // none), answered to reach a confirmation page that can be cancelled.
    virtual QString Reponse_Min_Offre() const = 0;
    // The engine ended the dialogue by itself.
    virtual void Fermer() = 0;
};
