#pragma once
// The add and edit dialog of a user; it writes User_Table itself.

#include <QDialog>

class QLineEdit;
class QRadioButton;
class QPushButton;

// What the password fields hold in edit mode until a new password is typed.
inline const QString Mot_De_Passe_Inchange = QStringLiteral("xxxxxx");

class TAjout_User_Form : public QDialog {
    Q_OBJECT
public:
    explicit TAjout_User_Form(QWidget *Parent = nullptr);

    QLineEdit *Nom_User_Edit, *UserName_Edit, *PassWord_Edit, *confirmation_Edit;
    QRadioButton *Administrateur_RadioButton, *Simple_RadioButton;
    QPushButton *Enregistrer_Boutton, *Annuler_Boutton;

    // Set by the caller before showing it.
    bool Mode_Ajout = true;
    int User_ID = 0;
    // Set only when "Enregistrer" wrote the user.
    bool Enregistre = false;

    // Prepares the dialog for a new user, or for editing one.
    void Preparer_Ajout();
    void Preparer_Modification(int ID, const QString &Nom, const QString &UserName, int Type_ID);

public slots:
    void Enregistrer_BouttonClick();
};
