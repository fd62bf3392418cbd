#pragma once
// Takes the distributor's phone number (the settings window's Ctrl+Enter).

#include <QDialog>

class QLineEdit;
class QPushButton;

class TNumero_Distributeur_Form : public QDialog {
    Q_OBJECT
public:
    explicit TNumero_Distributeur_Form(QWidget *Parent = nullptr);

    QLineEdit *Numero_Edit; // five pairs of digits
    QPushButton *Enregistrer_Boutton, *Annuler_Boutton;
    bool Enregistre = false; // set only by "Enregistrer"

    void Preparer(const QString &Numero);

public slots:
    void Enregistrer_BouttonClick();
};
