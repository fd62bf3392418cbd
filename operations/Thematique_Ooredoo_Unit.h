#pragma once
// The Ooredoo offer window: the offers of the operator's menu (with its "RETOUR" and "PLUS"
// links), the amount the operator may ask for, and the confirmation answered with the PIN.

#include "operations/Thematique_Unit.h"

class TThematique_Ooredoo_Form : public TThematique_Form {
    Q_OBJECT
public:
    explicit TThematique_Ooredoo_Form(QWidget *Parent = nullptr);

    void Config_Offres() override;
    void Remplir_Confirmation(const QString &Texte) override;
    void Config_Confirmation() override;
    void Remplir_Introduire_Montant() override;
    void Config_Introduire_Montant() override;

protected:
    bool Decouper(const QString &Ligne, QString &Numero, QString &Texte, int &Montant) const override;
    bool Effectuer_Operation() override;
    void Annuler_Selon_Etat() override;
    bool Confirmation_Automatique() const override;
    bool Choix_Avec_Montant() const override { return false; }

private:
    bool Envoyer_Montant();
};

inline TThematique_Ooredoo_Form *Thematique_Ooredoo_Form = nullptr;
