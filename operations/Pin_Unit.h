#pragma once
// The PIN dialog of the Mobilis, Djezzy and Ooredoo lines: the PINs the lines put into their
// requests, kept in Parametre.ini (readable by its owner only). The PINs are masked, with a
// box that shows them, and take digits only. The running engine keeps its PINs: the program
// started anew reads these.

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

class TPin_Form : public QDialog {
    Q_OBJECT
public:
    explicit TPin_Form(QWidget *Parent = nullptr);

    QLineEdit *Pin_Mobilis_Edit, *Pin_Djezzy_Edit, *Pin_Ooredoo_Edit;
    QCheckBox *Afficher_Pins_CheckBox;
    QPushButton *OK_Button, *Annuler_Button;
    // Closed with "OK".
    bool Pins_Valides = false;

    // Each opening: the mark cleared, the PINs read again, the focus on the Mobilis PIN.
    void FormActivate();
    void Charger_Les_PINs();
    void Enregistrer_Les_Donnees();

public slots:
    void OK_ButtonClick();
    void Annuler_ButtonClick();
    void Afficher_Pins(bool Afficher);
};

inline TPin_Form *Pin_Form = nullptr;

// Opens the PIN dialog modally (made on first use); true when it was closed with "OK".
// Through the dialog seam: a scripted "Ok" saves the PINs as read, any other answer nothing.
bool Ouvrir_Pin_Form();
