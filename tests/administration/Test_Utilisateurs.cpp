// The user list, its add and edit dialog, and the password change, on real rows.
#include "Environnement_Test.h"
#include "SQL_Test.h"
#include "../common/Affichage_Texte.h"

#include "common/Parametres_Unit.h"
#include "data/Jeu_Donnees.h"
#include "ui/Ajout_User_Unit.h"
#include "ui/Changer_Password_Unit.h"
#include "ui/User_Unit.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTimer>

namespace {
// Runs one prepared query with positional bindings and returns the first column of its first row
// as text. It returns "<aucune>" when the query fails or finds no row.
QString Valeur(const QString &Sql, const QVariantList &Valeurs = {})
{
    QSqlQuery Q(Base_Test_BDD::Base());
    Q.prepare(Sql);
    for (const QVariant &V : Valeurs)
        Q.addBindValue(V);
    if (!Q.exec() || !Q.next())
        return QStringLiteral("<aucune>");
    return Q.value(0).toString();
}

// The stored hash is the server's PASSWORD() of Mot.
bool Mot_Stocke(const QString &UserName, const QString &Mot)
{
    // The server compares the stored hash with PASSWORD(Mot) and returns 1 on a match. An unknown
    // user gives "<aucune>" and so false.
    return Valeur("SELECT Password = PASSWORD(?) FROM User_Table WHERE UserName=?", {Mot, UserName}) == "1";
}

// An unknown user gives "<aucune>", which converts to 0.
int ID_De(const QString &UserName) { return Valeur("SELECT User_ID FROM User_Table WHERE UserName=?", {UserName}).toInt(); }
} // namespace

// Each test starts with three users: an active administrator, an active simple user and a
// deactivated one, each with a known password. The administrator is the connected user.
class Utilisateurs : public Base_Test_BDD {
protected:
    Dossier_Programme_Temporaire Dossier;
    void SetUp() override
    {
        Base_Test_BDD::SetUp();
        Executer("DELETE FROM User_Table");
        Executer("INSERT INTO User_Table (Nom, UserName, Password, Type_ID, Actif) VALUES "
                 "('ADMINISTRATEUR', 'ADMIN', PASSWORD('secret'), 1, 1), ('CAISSIER', 'CAISSE', PASSWORD('c1'), 0, 1), "
                 "('ANCIEN', 'ANCIEN', PASSWORD('a'), 0, 0)");
        // IDs are assigned by the server, so the connected user is looked up after the insert.
        User_ID_Connecte = ID_De("ADMIN");
    }
};

TEST_F(Utilisateurs, Ajout_Et_Modification_Table_De_Cas)
{
    struct Cas {
        const char *Nom_Cas;
        bool Ajout;
        QString Nom, UserName, Mot, Confirmation;
        bool Admin;
        QString Message; // empty: saved
    };
    // The cases run in order on the same table. O'NEIL and VIDE are added, then CAISSE is edited
    // twice, so the last case starts from the state the first edit left.
    const Cas Table[] = {
        {"nom vide", true, "  ", "X", "p", "p", false, "Le nom ne doit pas être vide!"},
        {"username vide", true, "X", "", "p", "p", false, "Le UserName ne doit pas être vide!"},
        {"confirmation differente", true, "X", "X", "p", "q", false, "Les deux mots de passe ne sont pas identiques!"},
        {"username pris", true, "AUTRE", "CAISSE", "p", "p", false, "Le UserName \"CAISSE\" existe déjà!"},
        {"apostrophe et barre", true, "O'NEIL", "O'NEIL", "a'b\\c", "a'b\\c", true, ""},
        {"mot vide", true, "VIDE", "VIDE", "", "", false, ""},
        {"modification sans mot", false, "CAISSIER", "CAISSE", "xxxxxx", "xxxxxx", true, ""},
        {"modification du mot", false, "CAISSIER", "CAISSE", "n'ouveau", "n'ouveau", false, ""},
    };
    for (const Cas &C : Table) {
        SCOPED_TRACE(C.Nom_Cas);
        Repondeur_Scripte R;
        TAjout_User_Form F;
        if (C.Ajout)
            F.Preparer_Ajout();
        else
            F.Preparer_Modification(ID_De(C.UserName), C.Nom, C.UserName, 0);
        // On editing the name field is read-only; on adding it is editable.
        EXPECT_EQ(F.Nom_User_Edit->isReadOnly(), !C.Ajout);
        F.Nom_User_Edit->setText(C.Nom);
        F.UserName_Edit->setText(C.UserName);
        F.PassWord_Edit->setText(C.Mot);
        F.confirmation_Edit->setText(C.Confirmation);
        (C.Admin ? F.Administrateur_RadioButton : F.Simple_RadioButton)->setChecked(true);
        // Snapshot of the row count, all hashes and all types, compared after a refused save to
        // show that nothing was written.
        const QString Avant = Valeur("SELECT CONCAT(COUNT(*), GROUP_CONCAT(Password), GROUP_CONCAT(Type_ID)) FROM User_Table");
        F.Enregistrer_BouttonClick();
        // A case with a message must show exactly that message and leave the table as it was.
        if (!C.Message.isEmpty()) {
            EXPECT_EQ(R.Textes(), QStringList{C.Message});
            EXPECT_FALSE(F.Enregistre);
            EXPECT_EQ(Valeur("SELECT CONCAT(COUNT(*), GROUP_CONCAT(Password), GROUP_CONCAT(Type_ID)) FROM User_Table"), Avant);
            continue;
        }
        EXPECT_TRUE(R.Textes().isEmpty()) << R.Textes().join("|").toStdString();
        EXPECT_TRUE(F.Enregistre);
        // A saved user reads back with its name, type 1 for administrator and 0 otherwise, and
        // Actif 1.
        EXPECT_EQ(Valeur("SELECT CONCAT(Nom, '/', Type_ID, '/', Actif) FROM User_Table WHERE UserName=?", {C.UserName}),
                  C.Nom + "/" + (C.Admin ? "1" : "0") + "/1");
        // "xxxxxx" is the placeholder left in the password field on editing, and keeping it keeps
        // the old password c1. An empty password is stored as PASSWORD('').
        EXPECT_TRUE(Mot_Stocke(C.UserName, C.Mot == "xxxxxx" ? "c1" : C.Mot));
    }
}

TEST_F(Utilisateurs, Liste_Reservee_Aux_Administrateurs)
{
    TUser_Form F;
    // A simple user is the connected user when the list is opened.
    User_ID_Connecte = ID_De("CAISSE");
    {
        Repondeur_Scripte R;
        // Both exec and show refuse to open the list, each with the same message, so the message
        // appears twice.
        EXPECT_EQ(F.exec(), QDialog::Rejected);
        F.show();
        EXPECT_FALSE(F.isVisible());
        EXPECT_EQ(R.Textes(), QStringList(2, "La liste des utilisateurs est réservée aux administrateurs!"));
    }
    // An administrator who was deactivated meanwhile loses the right too.
    Executer("UPDATE User_Table SET Actif=0 WHERE UserName='ADMIN'");
    User_ID_Connecte = ID_De("ADMIN");
    // Acces_Autorise reads the connected user's row at call time. Deactivating the administrator
    // withdraws access at once, and reactivating restores it.
    EXPECT_FALSE(TUser_Form::Acces_Autorise());
    Executer("UPDATE User_Table SET Actif=1 WHERE UserName='ADMIN'");
    EXPECT_TRUE(TUser_Form::Acces_Autorise());
}

TEST_F(Utilisateurs, Liste_Activation_Et_Dialogue)
{
    TUser_Form F;
    F.resize(1366, 768);
    F.show();
    ASSERT_TRUE(F.isVisible());
    ASSERT_EQ(F.User->RecordCount(), 3);
    // Rows are read by display position: the administrator comes first and the deactivated ANCIEN
    // third.
    EXPECT_EQ(F.User->Texte(F.User->Ligne_A_La_Position(0), "Type"), "Administrateur");
    EXPECT_EQ(F.User->Texte(F.User->Ligne_A_La_Position(2), "Actif_text"), "Désactivé");
    // The password hash column is not in the list's data at all.
    EXPECT_EQ(F.User->Index_Champ("Password"), -1) << "hashes stay in the database";

    ASSERT_TRUE(F.User->Locate("UserName", "ANCIEN"));
    // The button text follows the current row, showing "Activer" on a deactivated user.
    EXPECT_EQ(F.Activate_Boutton->text(), "Activer");
    {
        // When the question is answered No, the row keeps Actif 0.
        Repondeur_Scripte R({Reponse_Dialogue::Non});
        F.Activate_BouttonClick();
        EXPECT_EQ(R.Textes(), QStringList{"Voulez vous vraiment Activer l'utilisateur «ANCIEN»?"});
        EXPECT_EQ(Valeur("SELECT Actif FROM User_Table WHERE UserName='ANCIEN'"), "0");
    }
    {
        // When the question is answered Yes, the row, its text, the button label and the check box
        // all switch to active.
        Repondeur_Scripte R({Reponse_Dialogue::Oui});
        F.Activate_BouttonClick();
        EXPECT_EQ(Valeur("SELECT Actif FROM User_Table WHERE UserName='ANCIEN'"), "1");
        EXPECT_EQ(F.User->Texte(F.User->Ligne_Courante(), "Actif_text"), "Activé");
        EXPECT_EQ(F.Activate_Boutton->text(), "Désactiver");
        EXPECT_TRUE(F.Actif_DBCheckBox->isChecked());
    }

    // "Modifier" fills the dialog from the row; the list comes back on the same user.
    ASSERT_TRUE(F.User->Locate("UserName", "CAISSE"));
    // The stub checks that the dialog is filled from the CAISSE row, with the password shown as
    // the placeholder. It then saves the user as administrator.
    F.Montrer_Dialogue = [](QDialog &D) {
        auto &A = static_cast<TAjout_User_Form &>(D);
        EXPECT_EQ(A.Nom_User_Edit->text(), "CAISSIER");
        EXPECT_EQ(A.PassWord_Edit->text(), "xxxxxx");
        EXPECT_TRUE(A.Simple_RadioButton->isChecked());
        A.Administrateur_RadioButton->setChecked(true);
        A.Enregistrer_BouttonClick();
    };
    F.Modifier_BouttonClick();
    // After the dialog closes, the list is still on the same user and shows the new type. The
    // password is still c1.
    EXPECT_EQ(F.User->Texte(F.User->Ligne_Courante(), "UserName"), "CAISSE");
    EXPECT_EQ(F.User->Texte(F.User->Ligne_Courante(), "Type"), "Administrateur");
    EXPECT_TRUE(Mot_Stocke("CAISSE", "c1"));

    // "Nouveau" ends on the new user, the last row.
    F.Montrer_Dialogue = [](QDialog &D) {
        auto &A = static_cast<TAjout_User_Form &>(D);
        EXPECT_TRUE(A.Nom_User_Edit->text().isEmpty());
        A.Nom_User_Edit->setText("NOUVEAU");
        A.UserName_Edit->setText("NEUF");
        A.Enregistrer_BouttonClick();
    };
    // The stubbed dialog gets only a name and a username, with empty passwords. Saving it adds a
    // fourth row, which becomes current.
    F.Nouveau_BouttonClick();
    EXPECT_EQ(F.User->RecordCount(), 4);
    EXPECT_EQ(F.UserName_DBEdit->text(), "NEUF");
    // Lets the list repaint before the screenshot.
    QApplication::processEvents();
    EXPECT_TRUE(F.grab().save(QCoreApplication::applicationDirPath() + "/User_Form.png"));
}

TEST_F(Utilisateurs, Changement_De_Mot_De_Passe)
{
    TChanger_Password_Form F;
    F.Preparer();
    // The dialog opens on the connected user's name.
    EXPECT_EQ(F.UserName_Edit->text(), "ADMIN");
    EXPECT_EQ(F.En_cours_Edit->echoMode(), QLineEdit::Password);
    // One check box shows all the password fields, and it is checked here on the new-password
    // field.
    F.Voir_CheckBox->setChecked(true);
    EXPECT_EQ(F.Nouveau_PassWord_Edit->echoMode(), QLineEdit::Normal);
    struct Cas { const char *En_Cours, *Nouveau, *Confirmation; QString Message; };
    // The check is case-sensitive, so "Secret" fails against "secret". An empty current password
    // fails too.
    const Cas Table[] = {
        {"Secret", "n", "n", "Le mot de passe en cours n'est pas valide!"},
        {"", "n", "n", "Le mot de passe en cours n'est pas valide!"},
        {"secret", "n", "m", "Le nouveau mot de passe et la confirmation ne sont pas identique!"},
    };
    for (const Cas &C : Table) {
        Repondeur_Scripte R;
        F.En_cours_Edit->setText(C.En_Cours);
        F.Nouveau_PassWord_Edit->setText(C.Nouveau);
        F.confirmation_Edit->setText(C.Confirmation);
        F.Valider_BouttonClick();
        EXPECT_EQ(R.Textes(), QStringList{C.Message}) << C.En_Cours;
        // A refused change leaves Fait false.
        EXPECT_FALSE(F.Fait);
    }

    // The whole step as the main window runs it; a second change checks against the
    // database, so it expects the password just set.
    for (const auto &[Ancien, Nouveau] : {std::pair{"secret", "d'abord"}, std::pair{"d'abord", "ensuite"}}) {
        // Changer_Mot_De_Passe_Utilisateur works on the form held in this global.
        Changer_Password_Form = &F;
        // A zero-delay timer fires only once an event loop runs. The fields are therefore filled
        // and Valider clicked while Changer_Mot_De_Passe_Utilisateur is running.
        QTimer::singleShot(0, &F, [&F, Ancien, Nouveau] {
            F.En_cours_Edit->setText(Ancien);
            F.Nouveau_PassWord_Edit->setText(Nouveau);
            F.confirmation_Edit->setText(Nouveau);
            F.Valider_Boutton->click();
        });
        Changer_Mot_De_Passe_Utilisateur();
        EXPECT_TRUE(F.Fait);
        // The second pass expects "d'abord" as the current password, so the check uses the hash
        // stored by the first pass.
        EXPECT_TRUE(Mot_Stocke("ADMIN", Nouveau)) << Nouveau;
        // The new-password field is emptied after a successful change.
        EXPECT_TRUE(F.Nouveau_PassWord_Edit->text().isEmpty());
    }
    // Cleared so the global does not point at F after the test ends.
    Changer_Password_Form = nullptr;
}
