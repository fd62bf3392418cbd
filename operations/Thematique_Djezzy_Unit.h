#pragma once
// The Djezzy offer window: the offers of the operator's menu, then its confirmation page.

#include "operations/Thematique_Unit.h"

class TThematique_Djezzy_Form : public TThematique_Form {
    Q_OBJECT
public:
    explicit TThematique_Djezzy_Form(QWidget *Parent = nullptr);

    // The options that the confirmation page gives for confirming and for cancelling.
    QString Reponse_Confirmation, Reponse_Annulation;
    // The smallest offer of at least 100 DA seen since opening, and its option.
    int Montant_Min_Offre = 50000;
    QString Reponse_Min_Offre_Texte = QStringLiteral("-1");

    void Config_Offres() override;
    void Remplir_Confirmation(const QString &Texte) override;
    void Config_Confirmation() override;
    QString Reponse_Min_Offre() const override { return Reponse_Min_Offre_Texte; }

protected:
    bool Decouper(const QString &Ligne, QString &Numero, QString &Texte, int &Montant) const override;
    bool Effectuer_Operation() override;
    void Annuler_Selon_Etat() override;
    void Offre_Ajoutee(const QString &Numero, const QString &Texte, int Montant) override;
    void Ouverture_Propre() override;
    bool Confirmation_Automatique() const override;
};

inline TThematique_Djezzy_Form *Thematique_Djezzy_Form = nullptr;
