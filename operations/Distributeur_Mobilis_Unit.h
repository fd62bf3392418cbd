#pragma once
// The Mobilis distributor dialog: which distributor account ("01" to "05") pays the Mobilis
// transfers. The code is kept in Structure.ini, which the main window and the engine read.

#include <QDialog>

class QPushButton;
class QRadioButton;

class TDistributeur_Mobilis_Form : public QDialog {
    Q_OBJECT
public:
    explicit TDistributeur_Mobilis_Form(QWidget *Parent = nullptr);

    // Mobilis_RadioButton1 to 5: "Algérie Poste (01)" to "ATM Mobilis (05)".
    QRadioButton *Mobilis_RadioButton[5];
    QPushButton *EnregistrerButton, *Annuler_Button;
    // Saved with "Enregistrer".
    bool Enregistre = false;

    // Each opening: the button of the code stored is checked (any other code changes none).
    void FormActivate();

public slots:
    void EnregistrerButtonClick();
    void Annuler_ButtonClick();
};

inline TDistributeur_Mobilis_Form *Distributeur_Mobilis_Form = nullptr;

// The code of a distributor radio button (0 to 4): "01" to "05".
QString Code_Du_Distributeur(int Rang);

// Opens the dialog modally (made on first use); true when the code was saved, after which the
// caller reads it again (the main window's Regler_Option_Distributeur). Through the dialog
// seam: a scripted "Ok" saves the code as shown, any other answer nothing.
bool Ouvrir_Distributeur_Mobilis_Form();
