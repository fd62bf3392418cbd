// The settings window: ports, PINs, thresholds, the fee scale, printers, the shop
// identity, and what the running engine takes from "Valider".
#include "Affichage_Enregistre.h"
#include "Environnement_Test.h"
#include "SQL_Test.h"
#include "../common/Affichage_Texte.h"

#include "common/Fontions_Procedures_Unit.h"
#include "common/Parametres_Unit.h"
#include "data/Administration_SQL.h"
#include "data/Data_Unit.h"
#include "data/Jeu_Donnees.h"
#include "engine/Execution_Unit.h"
#include "tools/modemsim/Simulateur_Modem.h"
#include "ui/Main_Unit.h"
#include "ui/Montant_Unit.h"
#include "ui/Numero_Distributeur_Unit.h"
#include "ui/Parametrage_Unit.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTest>

namespace {
// Runs Sql on the test database and returns each row as one string, with fields joined by '|' and
// SQL NULL written as "NULL". A whole table can then be compared with literals such as "0|999|10".
// A failing query is reported and gives an empty list.
QStringList Lignes_SQL(const QString &Sql)
{
    QStringList L;
    QSqlQuery Q(Base_Test_BDD::Base());
    EXPECT_TRUE(Q.exec(Sql)) << Sql.toStdString();
    while (Q.next()) {
        QStringList Champs;
        for (int I = 0; I < Q.record().count(); ++I)
            Champs << (Q.value(I).isNull() ? QStringLiteral("NULL") : Q.value(I).toString());
        L << Champs.join(u'|');
    }
    return L;
}

// Rows are ordered by their starting amount, so the fee scale reads in tranche order whatever the
// insert order was.
QStringList Supplements() { return Lignes_SQL("SELECT Montant_Du, Montant_Au, Montant FROM supplement_table ORDER BY Montant_Du"); }
} // namespace

// Each test gets a fresh form over a fee scale of two tranches, 0–999 at 10 and 1000–1000000 at
// 20. It also starts with an empty shop identity, known PINs and a temporary program folder for
// the settings files.
class Parametrage : public Base_Test_BDD {
protected:
    Dossier_Programme_Temporaire Dossier;
    std::unique_ptr<TParametrage_Form> F;
    // Amount that the stubbed amount dialog types before pressing its Valider button; each test
    // sets it before adding a tranche.
    int Montant_A_Saisir = 0;

    void SetUp() override
    {
        Base_Test_BDD::SetUp();
        Executer("DELETE FROM supplement_table");
        Executer("INSERT INTO supplement_table VALUES (0, 999, 10), (1000, 1000000, 20)");
        Executer("DELETE FROM informations_personnelles_table");
        // The PIN globals are set before the form is built and prepared, so Preparer reads these
        // values into its edits.
        Pin_Djezzy = "38162";
        Pin_Ooredoo = "9157";
        Pin_Mobilis = "38162";
        Pin_Sellekni = "9157";
        F = std::make_unique<TParametrage_Form>();
        // Port and printer lists are injected so the combos are filled the same way on any
        // machine.
        F->Lister_Ports = [] { return QStringList{"COM3", "COM5", "COM0"}; };
        F->Lister_Imprimantes = [] { return QStringList{"Bureau", "Caisse"}; };
        // Replaces the modal dialog: an amount dialog gets Montant_A_Saisir and is validated at
        // once, with no event loop. Any other dialog is left untouched.
        F->Montrer_Dialogue = [this](QDialog &D) {
            if (auto *M = qobject_cast<TMontant_Form *>(&D)) {
                M->Montant_Edit->setValue(Montant_A_Saisir);
                M->Valider_Boutton->click();
            }
        };
        F->Preparer();
    }
    // The form is destroyed at the end of each test.
    void TearDown() override { F.reset(); }
};

TEST_F(Parametrage, Combos_Des_Ports)
{
    QComboBox *C = F->Djezzy_Com_Transfert_Edit;
    // With nothing saved, the selection starts on COM0, and the three injected ports fill the
    // list.
    EXPECT_EQ(C->currentText(), "COM0");
    EXPECT_EQ(C->count(), 3);
    struct Cas { const char *Saisie; const char *Texte; };
    // Typed text keeps its digits after "COM", so "a7b" gives COM7. Text with no digit, such as ""
    // or "x", falls back to COM0.
    const Cas Table[] = {{"5", "COM5"}, {"a7b", "COM7"}, {"", "COM0"}, {"COM12", "COM12"}, {"x", "COM0"}};
    for (const Cas &T : Table) {
        // The combo is emptied before each entry, so every case starts from the same text.
        C->setEditText("");
        C->setEditText(T.Saisie);
        EXPECT_EQ(C->currentText(), T.Texte) << T.Saisie;
    }
    // Typed keys: letters are dropped, digits go on after "COM".
    C->setEditText("COM");
    // The cursor is placed after "COM" so the keys are typed where the digits go.
    C->lineEdit()->setCursorPosition(3);
    QTest::keyClicks(C->lineEdit(), "a4z");
    EXPECT_EQ(C->currentText(), "COM4");
    // While editing, Backspace removes the digit and leaves the bare prefix rather than COM0.
    QTest::keyClick(C->lineEdit(), Qt::Key_Backspace);
    EXPECT_EQ(C->currentText(), "COM");
}

TEST_F(Parametrage, Bareme_Ajouter_Supprimer_Et_Enregistrer)
{
    // There are two tranches at the start, so deleting is allowed.
    EXPECT_TRUE(F->Supprimer_Label->isEnabled());
    // The last tranche has no upper bound and shows this text instead of 1000000.
    EXPECT_EQ(F->Supplement_Table->Texte(1, "Montant_Au_Text"), "L'infinit");
    {
        Repondeur_Scripte R;
        // 1000 already starts a tranche, so the split is refused with a message and the grid keeps
        // its two rows.
        Montant_A_Saisir = 1000;
        F->Ajouter_LabelClick();
        EXPECT_EQ(R.Textes(), QStringList{"Montant hors intervale"});
        EXPECT_EQ(F->Supplement_Table->RecordCount(), 2);
    }
    // 5000 falls inside 1000–1000000, so that tranche is cut to end at 4999 and a new last tranche
    // starts at 5000.
    Montant_A_Saisir = 5000;
    F->Ajouter_LabelClick();
    ASSERT_EQ(F->Supplement_Table->RecordCount(), 3);
    EXPECT_EQ(F->Supplement_Table->Texte(1, "Montant_Au_Text"), "4999");
    EXPECT_EQ(F->Supplement_Table->Texte(2, "Montant_Au_Text"), "L'infinit");
    // The fee typed in the grid.
    const QModelIndex Frais = F->JvDBGrid1->model()->index(2, 2);
    EXPECT_TRUE(F->JvDBGrid1->model()->setData(Frais, 50));
    {
        Repondeur_Scripte R;
        // The model refuses a non-numeric fee with the field's message, and the 50 stays.
        EXPECT_FALSE(F->JvDBGrid1->model()->setData(Frais, "abc"));
        EXPECT_EQ(R.Textes(), QStringList{"'abc' n'est pas une valeur correcte pour le champ Montant"});
    }
    F->Valider_BouttonClick();
    // The saved scale is 0–999 at 10, 1000–4999 at 20 and 5000–1000000 at 50.
    EXPECT_EQ(Supplements(), (QStringList{"0|999|10", "1000|4999|20", "5000|1000000|50"}));
    // 6000 lies in the tranche starting at 5000, so the scale in memory gives 50 without rereading
    // the table.
    EXPECT_EQ(Calculer_Supplement(6000), 50) << "the scale in memory follows";

    // Reloads the saved three-tranche scale before deleting.
    F->Preparer();
    {
        // The first confirmation is answered No, so the first click deletes nothing. The next two
        // Yes answers remove two rows.
        Repondeur_Scripte R({Reponse_Dialogue::Non, Reponse_Dialogue::Oui, Reponse_Dialogue::Oui});
        F->Supprimer_LabelClick();
        EXPECT_EQ(F->Supplement_Table->RecordCount(), 3);
        F->Supprimer_LabelClick();
        F->Supprimer_LabelClick();
        EXPECT_EQ(R.Textes(), QStringList(3, "Voulez vous vraiment supprimer la dernière ligne ?"));
    }
    // With one tranche left, deleting is disabled. That tranche now covers 0 to 1000000 and keeps
    // its fee of 10.
    EXPECT_EQ(F->Supplement_Table->RecordCount(), 1);
    EXPECT_FALSE(F->Supprimer_Label->isEnabled());
    EXPECT_EQ(F->Supplement_Table->Texte(0, "Montant_Au_Text"), "L'infinit");
    F->Valider_BouttonClick();
    EXPECT_EQ(Supplements(), QStringList{"0|1000000|10"});
}

TEST_F(Parametrage, Saisies_Refusees_Rien_N_Est_Ecrit)
{
    struct Cas {
        const char *Nom;
        std::function<void(TParametrage_Form &)> Saisie;
        QString Message;
    };
    // Each case makes one entry invalid after a valid company name is typed, so the refusal comes
    // only from that entry.
    const Cas Table[] = {
        {"frais vide", [](TParametrage_Form &P) { P.Supplement_Table->Modifier_Valeur(1, "Montant", QVariant()); P.Supplements_Modifies = true; },
         "Le supplément de la tranche à partir de 1 000 DA n'est pas valide!"},
        {"PIN vide", [](TParametrage_Form &P) { P.Pin_Ooredoo_Edit->setText(""); }, "Le PIN Ooredoo doit être composé de chiffres!"},
        {"PIN avec une lettre", [](TParametrage_Form &P) { P.Pin_Djezzy_Edit->setText("12a4"); },
         "Le PIN Djezzy doit être composé de chiffres!"},
    };
    for (const Cas &C : Table) {
        SCOPED_TRACE(C.Nom);
        // Preparer reloads the stored values between cases.
        F->Preparer();
        F->Edits_Info["Raison_Sociale"]->setText("BOUTIQUE");
        C.Saisie(*F);
        Repondeur_Scripte R;
        F->Valider_BouttonClick();
        EXPECT_EQ(R.Textes(), QStringList{C.Message});
        // A refused save leaves the dialog rejected and writes nothing: not the scale, not the
        // identity row and not the settings file.
        EXPECT_EQ(F->result(), QDialog::Rejected);
        EXPECT_EQ(Supplements(), (QStringList{"0|999|10", "1000|1000000|20"}));
        EXPECT_TRUE(Lignes_SQL("SELECT * FROM informations_personnelles_table").isEmpty());
        EXPECT_FALSE(QFile::exists(Dossier.Fichier("Structure.ini")));
    }
}

TEST_F(Parametrage, Refus_Du_Serveur_Annule_Les_Deux_Tables)
{
    Executer("INSERT INTO informations_personnelles_table (Raison_Sociale, RC) VALUES ('ANCIENNE', 'RC 1')");
    // A server-side CHECK on the fee makes the save fail in the database, after the form's own
    // checks have passed.
    Executer("ALTER TABLE supplement_table ADD CONSTRAINT Frais_Raisonnable CHECK (Montant < 1000)");
    F->Preparer();
    F->Edits_Info["Raison_Sociale"]->setText("NOUVELLE");
    // 5000 passes the form's checks but breaks the constraint.
    ASSERT_TRUE(F->JvDBGrid1->model()->setData(F->JvDBGrid1->model()->index(1, 2), 5000));
    Repondeur_Scripte R;
    F->Valider_BouttonClick();
    // Exactly one error dialog appears, carrying the server message that names the constraint.
    ASSERT_EQ(R.Demandes().size(), 1);
    EXPECT_EQ(R.Demandes()[0].Genre, Genre_Dialogue::Erreur);
    EXPECT_TRUE(R.Textes()[0].contains("Frais_Raisonnable")) << R.Textes()[0].toStdString();
    // Both the scale and the old identity row are kept, so the two writes succeed or fail
    // together. The settings file is not written either.
    EXPECT_EQ(Supplements(), (QStringList{"0|999|10", "1000|1000000|20"}));
    EXPECT_EQ(Lignes_SQL("SELECT Raison_Sociale, RC FROM informations_personnelles_table"), QStringList{"ANCIENNE|RC 1"});
    EXPECT_FALSE(QFile::exists(Dossier.Fichier("Structure.ini")));
}

TEST_F(Parametrage, Identite_Enregistree_Telle_Que_Saisie)
{
    // A first row, typed in an empty table; quotes as typed; no wilaya is NULL.
    F->Edits_Info["Raison_Sociale"]->setText("L'ÉPICERIE D'ORAN");
    // Quotes in several fields check that the values reach the database as typed.
    F->Edits_Info["Tel"]->setText("0'21");
    F->Edits_Info["Email"]->setText("a'b@c.dz");
    F->Edits_Info["Postal_Code"]->setText("31'000");
    QTest::keyClicks(F->Edits_Info["Point_Vente_Djezzy"], "pv'7");
    // Point-of-sale text is upper-cased as it is typed.
    EXPECT_EQ(F->Edits_Info["Point_Vente_Djezzy"]->text(), "PV'7");
    F->Valider_BouttonClick();
    // With no wilaya chosen, Wilaya_ID is NULL, and with no logo chosen the logo column stays
    // NULL.
    EXPECT_EQ(Lignes_SQL("SELECT Raison_Sociale, Tel, Email, Postal_Code, Point_Vente_Djezzy, Wilaya_ID, logo IS NULL "
                         "FROM informations_personnelles_table"),
              QStringList{"L'ÉPICERIE D'ORAN|0'21|a'b@c.dz|31'000|PV'7|NULL|1"});

    // Columns without a control are carried over; a logo that is not an image is refused.
    Executer("UPDATE informations_personnelles_table SET RC='RC 9', ART='A 1'");
    // Preparer reads back the row written above, including the quoted phone number.
    F->Preparer();
    EXPECT_EQ(F->Edits_Info["Tel"]->text(), "0'21");
    Dossier.Ecrire("faux.png", "pas une image");
    QImage Image(8, 8, QImage::Format_RGB32);
    Image.fill(Qt::red);
    ASSERT_TRUE(Image.save(Dossier.Fichier("logo.bmp")));
    QString Fichier = Dossier.Fichier("faux.png");
    // The lambda captures Fichier by reference, so each click returns whatever path Fichier holds
    // at that moment.
    F->Choisir_Logo = [&] { return Fichier; };
    {
        Repondeur_Scripte R;
        F->Logo_BouttonClick();
        // A file that does not load as an image gives a message and sets no logo.
        EXPECT_EQ(R.Textes(), QStringList{"Le fichier \"faux.png\" n'est pas une image!"});
    }
    Fichier = Dossier.Fichier("logo.bmp");
    F->Logo_BouttonClick();
    // Picks the wilaya by its displayed name; its stored id is checked below as 31.
    F->Wilaya_DBLookupComboBox->setCurrentIndex(F->Wilaya_DBLookupComboBox->findText("Oran"));
    F->Valider_BouttonClick();
    // RC and ART have no control on the form yet survive the rewrite. The first two bytes are
    // compared with FFD8, the JPEG start marker.
    EXPECT_EQ(Lignes_SQL("SELECT RC, ART, Wilaya_ID, HEX(LEFT(logo, 2)) FROM informations_personnelles_table"),
              QStringList{"RC 9|A 1|31|FFD8"}) << "a bitmap is stored as JPEG";

    // Nothing typed: the row is not rewritten.
    Executer("UPDATE informations_personnelles_table SET Transfert_ID=77");
    // Nothing is changed in the form, so validating leaves Transfert_ID as it was set directly in
    // the table.
    F->Preparer();
    F->Valider_BouttonClick();
    EXPECT_EQ(Lignes_SQL("SELECT Transfert_ID FROM informations_personnelles_table"), QStringList{"77"});
}

TEST_F(Parametrage, Un_Grand_Logo_Est_Relu_Entier)
{
    // Noise does not compress: the file stays past 64 KiB.
    QImage Image(256, 200, QImage::Format_RGB32);
    // A linear congruential step fills every pixel with noise. Graine >> 8 keeps the upper 24 bits
    // as the colour.
    quint32 Graine = 7;
    for (int Y = 0; Y < Image.height(); ++Y)
        for (int X = 0; X < Image.width(); ++X) {
            Graine = Graine * 1664525u + 1013904223u;
            Image.setPixel(X, Y, Graine >> 8);
        }
    ASSERT_TRUE(Image.save(Dossier.Fichier("grand.png")));
    QFile Fichier(Dossier.Fichier("grand.png"));
    ASSERT_TRUE(Fichier.open(QIODevice::ReadOnly));
    const QByteArray Octets = Fichier.readAll();
    // A file over 150000 bytes makes sure the logo read back is far beyond 64 KiB.
    ASSERT_GT(Octets.size(), 150000);
    F->Choisir_Logo = [&] { return Dossier.Fichier("grand.png"); };
    F->Logo_BouttonClick();
    F->Valider_BouttonClick();
    // The stored length and the bytes read back through Lire_Info_Personnelles both equal the PNG
    // file. A PNG is therefore kept byte for byte and nothing is cut.
    EXPECT_EQ(Lignes_SQL("SELECT LENGTH(logo) FROM informations_personnelles_table"), QStringList{QString::number(Octets.size())});
    EXPECT_EQ(Lire_Info_Personnelles().value("logo").toByteArray(), Octets);
}

// A settings file that can't take a write stops the save before anything is kept: neither
// the identity in the database nor the PINs in the other file.
TEST_F(Parametrage, Fichier_En_Lecture_Seule_Rien_N_Est_Garde)
{
    // Writing the port settings back unchanged creates Structure.ini so that its permissions can
    // be set.
    ASSERT_TRUE(Ecrire_Ports_Lignes(Lire_Ports_Lignes())); // the file exists
    const QString Structure_Ini = Dossier.Fichier("Structure.ini");
    ASSERT_TRUE(QFile::setPermissions(Structure_Ini, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    // The Sellekni PIN is kept in a different file, which is still writable; it must not change
    // either.
    const QString Pin_Avant = Lire_Pin("Sellekni");
    F->Edits_Info["Raison_Sociale"]->setText("NOUVELLE BOUTIQUE");
    F->Pin_Sellekni_Edit->setText("0042");
    Repondeur_Scripte R;
    F->Valider_BouttonClick();
    // The failed write is reported once and the dialog is not accepted.
    EXPECT_EQ(R.Textes(), QStringList{"Les paramètres n'ont pas pu être enregistrés dans le dossier du programme!"});
    EXPECT_NE(F->result(), QDialog::Accepted);
    EXPECT_EQ(Lire_Pin("Sellekni"), Pin_Avant);
    // The new company name never reached the database.
    EXPECT_EQ(Lignes_SQL("SELECT COUNT(*) FROM informations_personnelles_table WHERE Raison_Sociale='NOUVELLE BOUTIQUE'"),
              QStringList{"0"});
    // Gives the owner write access back so the folder is not left with a read-only file.
    QFile::setPermissions(Structure_Ini, QFile::ReadOwner | QFile::WriteOwner);
}

TEST_F(Parametrage, Fichiers_Ecrits_Et_Relus)
{
    // "7" is completed to COM7 and stored as port number 7.
    F->Djezzy_Com_Transfert_Edit->setEditText("7");
    F->Mobilis_Com_Activation_Edit->setEditText("COM3");
    F->Pin_Sellekni_Edit->setText("0042");
    F->Seil_alerte_Edit->setValue(2500);
    F->Seil_MIN_Edit->setValue(50);
    F->Seil_Credit_Djezzy_Edit->setValue(3000);
    // The click changes the global at once, before Valider.
    F->Notif_Num_Deja_CheckBox->click();
    EXPECT_TRUE(Notif_Num_Deja) << "the option acts at once";
    F->Imp_Contr_Djezzy_ComboBox->setCurrentIndex(1);
    F->Marge_Sup_Djezzy_Edit->setValue(12);
    F->Valider_BouttonClick();
    // Every field is valid, so the dialog is accepted and all files are written.
    EXPECT_EQ(F->result(), QDialog::Accepted);

    // Each value is reread from the files, and the globals used elsewhere in the program are
    // checked too.
    EXPECT_EQ(Lire_Port_Ligne("Djezzy"), 7);
    EXPECT_EQ(Lire_Port_Ligne("Mobilis_Activations"), 3);
    EXPECT_EQ(Lire_Pin("Sellekni"), "0042");
    const Reglages_Parametre R = Lire_Reglages_Parametre();
    EXPECT_EQ(R.Seil_Alerte, 2500);
    EXPECT_EQ(R.Seil_MIN, 50);
    EXPECT_EQ(R.Seil_Alerte_Credit_Djezzy, 3000);
    EXPECT_TRUE(R.Notif_Num_Deja);
    EXPECT_EQ(Seil_Alerte, 2500);
    EXPECT_EQ(Seil_Alerte_Credit_Djezzy, 3000);
    // Index 1 of the injected printer list is "Caisse".
    EXPECT_EQ(Lire_Reglages_Imprimante("Djezzy").Imprimante, "Caisse");
    EXPECT_EQ(Lire_Reglages_Imprimante("Djezzy").Marge_Sup, 12);
    EXPECT_EQ(Imprimante_Djezzy, "Caisse");
    // The mask keeps only the group and other permission bits, and none of them may be set on
    // Parametre.ini.
    EXPECT_EQ(QFile::permissions(Dossier.Fichier("Parametre.ini")) & 0x0077, 0) << "the PINs stay the owner's";

    // Read back by a new window; a printer no longer there selects nothing.
    TParametrage_Form Autre;
    Autre.Lister_Ports = F->Lister_Ports;
    Autre.Lister_Imprimantes = [] { return QStringList{"Bureau"}; };
    Autre.Preparer();
    EXPECT_EQ(Autre.Djezzy_Com_Transfert_Edit->currentText(), "COM7");
    EXPECT_EQ(Autre.Seil_alerte_Edit->value(), 2500);
    EXPECT_EQ(Autre.Marge_Sup_Djezzy_Edit->value(), 12);
    EXPECT_EQ(Autre.Imp_Contr_Djezzy_ComboBox->currentIndex(), -1);
    // PINs stay hidden until the show-PIN box is ticked.
    EXPECT_EQ(Autre.Pin_Sellekni_Edit->echoMode(), QLineEdit::Password);
    Autre.Voir_Pin_CheckBox->setChecked(true);
    EXPECT_EQ(Autre.Pin_Sellekni_Edit->echoMode(), QLineEdit::Normal);
    // Notif_Num_Deja is global, so it is reset for the tests that follow.
    Notif_Num_Deja = false;
}

TEST_F(Parametrage, Numero_Du_Distributeur_Par_Ctrl_Entree)
{
    // The stored number in its spaced form, as the dialog is expected to show it.
    Numero_Distributeur = "05 55 00 00 00";
    // The stub checks that the dialog opens on the current number, then types a new one key by key
    // and saves.
    F->Montrer_Dialogue = [](QDialog &D) {
        auto &N = static_cast<TNumero_Distributeur_Form &>(D);
        EXPECT_EQ(N.Numero_Edit->text(), "05 55 00 00 00");
        N.Numero_Edit->clear();
        QTest::keyClicks(N.Numero_Edit, "0661234567");
        N.Enregistrer_Boutton->click();
    };
    // Ctrl+Return on the settings window opens the distributor number dialog.
    QTest::keyClick(F.get(), Qt::Key_Return, Qt::ControlModifier);
    // The ten digits are stored as pairs separated by spaces.
    EXPECT_EQ(Numero_Distributeur, "06 61 23 45 67");
    // The saved value is Coder_Numero of the digits without its first character.
    EXPECT_EQ(Lire_Param_Maxt(), Coder_Numero("0661234567").mid(1));
    EXPECT_FALSE(F->isVisible()) << "Ctrl+Enter does not press Valider";
    // Either no settings file was written or it still holds no Djezzy port, so Valider did not
    // run.
    EXPECT_FALSE(QFile::exists(Dossier.Fichier("Structure.ini")) && Lire_Port_Ligne("Djezzy") != 0);
}

TEST_F(Parametrage, Le_Moteur_Prend_Les_Nouvelles_Valeurs)
{
    // A simulated modem on port 5 receives the engine's commands.
    Simulateur_Modem Ooredoo;
    ASSERT_TRUE(Ooredoo.Brancher(5)) << Ooredoo.Message_Erreur().toStdString();
    Affichage_Enregistre Affichage;
    TExecution_Form Moteur;
    Moteur.Definir_Affichage(&Affichage);
    Moteur.Ligne(7).Credit_Actuel = 800;
    // With Moteur and Affichage set, Valider passes the new values to the running engine.
    F->Moteur = &Moteur;
    F->Affichage = &Affichage;
    F->Preparer();
    // Port 5 has not been saved yet, so the combo starts on COM0.
    EXPECT_EQ(F->ooredoo_Com_Transfert_Edit->currentText(), "COM0");

    F->ooredoo_Com_Transfert_Edit->setEditText("5");
    F->Pin_Ooredoo_Edit->setText("4321");
    F->Seil_MAX_Edit->setValue(20000);
    F->Montant_Defaut_Edit->setValue(200);
    F->Seil_Credit_Djezzy_Edit->setValue(1000);
    F->Valider_BouttonClick();

    // The engine takes the new port, and the global PIN, balance code and limits are updated.
    EXPECT_EQ(Moteur.Com_Ooredoo, 5);
    EXPECT_EQ(Pin_Ooredoo, "4321");
    // The balance request code carries the new PIN.
    EXPECT_EQ(Code_Credit_Ooredoo, "*200*4321#");
    EXPECT_EQ(Seil_MAX, 20000);
    EXPECT_EQ(Montant_Defaut, 200);
    // The display journal gets an unplugged entry and a zero signal under 5. There is nothing
    // under 7, since the Djezzy settings did not change.
    EXPECT_TRUE(Affichage.Journal.contains("Credit 5 Appareil débranché!"));
    EXPECT_TRUE(Affichage.Journal.contains("Signal 5 0"));
    EXPECT_FALSE(Affichage.Journal.contains("Signal 7 0")) << "Djezzy did not change";
    EXPECT_FALSE(Affichage.Lignes[7].Alerte) << "Djezzy has no port";
    EXPECT_TRUE(Dossier.Lire("Structure.ini").contains("PF=0"));
    // The balance is asked at once with the new PIN.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Ooredoo.Commandes_Recues().contains("AT+CUSD=1,\"*200*4321#\",15"); }, Attente_Max_Ms))
        << Ooredoo.Commandes_Recues().join(" | ").toStdString();
}

// Each line's low-balance alert compares its threshold with the balance the line keeps: the
// Mobilis line fills only its total, never its credit.
TEST_F(Parametrage, Alerte_De_Credit_A_La_Validation)
{
    struct Cas {
        int Seuil_Mobilis, Seuil_Djezzy;
        bool Alerte_Mobilis, Alerte_Djezzy;
    };
    for (const Cas &C : {Cas{3000, 1000, false, true}, Cas{6000, 500, true, false}}) {
        SCOPED_TRACE(testing::Message() << "Mobilis " << C.Seuil_Mobilis << ", Djezzy " << C.Seuil_Djezzy);
        Affichage_Enregistre Affichage;
        TExecution_Form Moteur;
        Moteur.Definir_Affichage(&Affichage);
        // Both lines get a port, so each can raise an alert.
        Moteur.Com_Mobilis = 3;
        Moteur.Com_Djezzy = 5;
        Moteur.Ligne(6).Total_Actuel = 5000;
        Moteur.Ligne(7).Credit_Actuel = 800;
        F->Moteur = &Moteur;
        F->Affichage = &Affichage;
        F->Preparer();
        F->Seil_Credit_Mobilis_Edit->setValue(C.Seuil_Mobilis);
        F->Seil_Credit_Djezzy_Edit->setValue(C.Seuil_Djezzy);
        F->Valider_BouttonClick();
        EXPECT_EQ(Affichage.Lignes[6].Alerte, C.Alerte_Mobilis);
        EXPECT_EQ(Affichage.Lignes[7].Alerte, C.Alerte_Djezzy);
        // Moteur and Affichage die with this iteration while F lives on, so the pointers are
        // cleared.
        F->Moteur = nullptr;
        F->Affichage = nullptr;
    }
}

TEST_F(Parametrage, Images_Des_Pages)
{
    Executer("INSERT INTO informations_personnelles_table (Raison_Sociale, Adresse, Wilaya_ID, Ville, Tel) "
             "VALUES ('TELVANE SERVICES', '12 rue de la Paix', 16, 'Alger', '021 00 00 00')");
    F->Preparer();
    // A fixed size gives every screenshot the same dimensions.
    F->resize(1366, 768);
    F->show();
    // One file name per page, in page order.
    const char *Noms[] = {"Parametres", "General", "Supplements", "Imprimantes", "Informations"};
    for (int I = 0; I < F->PageControl->count(); ++I) {
        F->PageControl->setCurrentIndex(I);
        // Lets the new page lay out and paint before it is grabbed.
        QApplication::processEvents();
        EXPECT_TRUE(F->grab().save(QCoreApplication::applicationDirPath() + "/Parametrage_Form_" + Noms[I] + ".png"));
    }
    F->reject();
    // After reject, the page control is back on the first tab.
    EXPECT_EQ(F->PageControl->currentIndex(), 0) << "closing comes back to the first page";
}
