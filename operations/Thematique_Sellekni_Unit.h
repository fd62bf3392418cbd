#pragma once
// The Sellekni offer window: each page of the operator's plans as it comes, with its links
// to the next and the previous page.

#include "operations/Thematique_Unit.h"

class TThematique_Sellekni_Form : public TThematique_Form {
    Q_OBJECT
public:
    explicit TThematique_Sellekni_Form(QWidget *Parent = nullptr);

    void Config_Offres() override;
    // A row that leads to another page ("SUIVANT", or the link back "PRÉCÉDENT").
    static bool Est_Lien_De_Page(const QString &Offre);

protected:
    bool Decouper(const QString &Ligne, QString &Numero, QString &Texte, int &Montant) const override;
    bool Effectuer_Operation() override;
    void Annuler_Selon_Etat() override;
    void Envoyer_Au_Moteur(const QString &Reponse) override;
    bool Confirmation_Automatique() const override { return true; }
};

inline TThematique_Sellekni_Form *Thematique_Sellekni_Form = nullptr;
