#pragma once
// The user list: add, edit, activate and deactivate users. Administrators only: the
// window checks the signed-in user's rights in the database each time it opens.

#include "ui/Outils_Fenetres.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QAction;
class QRadioButton;
class QTableView;
class TAjout_User_Form;
class TJeu_Donnees;
class TModele_Grille;

class TUser_Form : public QDialog {
    Q_OBJECT
public:
    explicit TUser_Form(QWidget *Parent = nullptr);
    ~TUser_Form() override;

    QPushButton *Nouveau_Boutton, *Modifier_Boutton, *Activate_Boutton;
    QLineEdit *Nom_DBEdit, *UserName_DBEdit;
    QRadioButton *Administrateur_DBRadio, *Simple_DBRadio;
    QCheckBox *Actif_DBCheckBox;
    QTableView *User_DBGrid;
    QMenu *PopupMenu;
    QAction *Nouveau1, *Modifier1, *Activate1;
    TJeu_Donnees *User;
    TModele_Grille *Modele;
    TAjout_User_Form *Ajout_User_Form;
    Montreur_Dialogue Montrer_Dialogue = Montrer_Modal;

    // The signed-in user may open this window (an active administrator).
    static bool Acces_Autorise();
    // Refused with a message for anyone else.
    int exec() override;
    void setVisible(bool Visible) override;

    // Loads the list (the window's activation).
    void Charger_Utilisateurs();

public slots:
    void Nouveau_BouttonClick();
    void Modifier_BouttonClick();
    void Activate_BouttonClick();

protected:
    void showEvent(QShowEvent *E) override;

private:
    void Afficher_Ligne();
    void Mettre_A_Jour_Boutons();
};

inline TUser_Form *User_Form = nullptr;

// Opens the user list (the main window's "Utilisateurs").
void Ouvrir_Liste_Utilisateurs(QWidget *Parent = nullptr);
