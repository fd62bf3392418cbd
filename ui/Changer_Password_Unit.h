#pragma once
// The signed-in user changes his own password. The current password is checked against
// the database; no clear copy of it is kept anywhere.

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

class TChanger_Password_Form : public QDialog {
    Q_OBJECT
public:
    explicit TChanger_Password_Form(QWidget *Parent = nullptr);

    QLineEdit *UserName_Edit, *En_cours_Edit, *Nouveau_PassWord_Edit, *confirmation_Edit;
    QCheckBox *Voir_CheckBox;
    QPushButton *Valider_Boutton, *Annuler_Boutton;
    // Set only when "Valider" passed every check.
    bool Fait = false;

    // The window's activation: the signed-in user's name, empty fields, masked.
    void Preparer();

public slots:
    void Valider_BouttonClick();
    void Voir_CheckBoxClick();

protected:
    void showEvent(QShowEvent *E) override;

private:
    void UserName_Pas_Vide_Et_Passer();
    void PassWord_Correct_Et_Passer();
    void Les_PassWord_Identique_Et_Passer();
    void Faire_LAction();
};

inline TChanger_Password_Form *Changer_Password_Form = nullptr;

// The main window's "Changer mot de passe": shows the dialog and, when it is done,
// stores the new password of the signed-in user.
void Changer_Mot_De_Passe_Utilisateur(QWidget *Parent = nullptr);
