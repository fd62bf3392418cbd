#pragma once
// Asks for the lower bound of a new fee range.

#include <QDialog>

class QSpinBox;
class QPushButton;

class TMontant_Form : public QDialog {
    Q_OBJECT
public:
    explicit TMontant_Form(QWidget *Parent = nullptr);

    QSpinBox *Montant_Edit;
    QPushButton *Valider_Boutton, *Annuler_Boutton;
    bool Valide = false; // set only by "Valider"

    void Preparer(int Montant);

public slots:
    void Valider_BouttonClick();
};
