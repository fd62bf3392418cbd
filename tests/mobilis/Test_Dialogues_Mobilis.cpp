// The line PIN dialog and the Mobilis distributor dialog, as real widgets offscreen over a
// temporary program folder: what they show, what they write, and their keys.
#include "Environnement_Test.h"

#include "common/Parametres_Unit.h"
#include "operations/Distributeur_Mobilis_Unit.h"
#include "operations/Pin_Unit.h"
#include "platform/Fichier_Ini.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {
// Reads the Pin key of the named section from the parameter file, reopened on each call. The
// "absent" fallback never matches a PIN the dialog writes, so a test can tell an unwritten section
// from a written one.
QString Pin_Stocke(const char *Section)
{
    return Ouvrir_Fichier_Ini(Fichier_Parametre)->Lire_Texte(QLatin1String(Section), QStringLiteral("Pin"), QStringLiteral("absent"));
}
} // namespace

// The temporary folder is declared before the form, so it exists when the form is built and is
// destroyed only after the form (members are built in declaration order and destroyed in reverse).
class Dialogue_Pin : public ::testing::Test {
protected:
    Dossier_Programme_Temporaire Dossier;
    TPin_Form F;

    // FormActivate runs before show, so each opening reloads the stored PINs and masks them again,
    // as the reopen checks expect. Focus starts on the Mobilis field so Return chains begin there.
    void Ouvrir()
    {
        F.FormActivate();
        F.show();
        F.activateWindow();
        F.Pin_Mobilis_Edit->setFocus();
    }
};

TEST_F(Dialogue_Pin, Valeurs_Par_Defaut_Masquees_Puis_Ecrites)
{
    Ouvrir();
    // With nothing stored, Mobilis and Djezzy start at 38162 and Ooredoo at 9157.
    EXPECT_EQ(F.Pin_Mobilis_Edit->text(), QStringLiteral("38162"));
    EXPECT_EQ(F.Pin_Djezzy_Edit->text(), QStringLiteral("38162"));
    EXPECT_EQ(F.Pin_Ooredoo_Edit->text(), QStringLiteral("9157"));
    for (QLineEdit *E : {F.Pin_Mobilis_Edit, F.Pin_Djezzy_Edit, F.Pin_Ooredoo_Edit})
        EXPECT_EQ(E->echoMode(), QLineEdit::Password) << E->objectName().toStdString();
    // One checkbox controls masking, and Djezzy is checked as its sample.
    F.Afficher_Pins_CheckBox->click();
    EXPECT_EQ(F.Pin_Djezzy_Edit->echoMode(), QLineEdit::Normal);
    // On the shop's screen, whole.
    EXPECT_TRUE(QGuiApplication::primaryScreen()->geometry().contains(F.frameGeometry()));
    // The screenshot lands next to the test binary; the check fails only if the file cannot be
    // written.
    EXPECT_TRUE(F.grab().save(QCoreApplication::applicationDirPath() + "/Pin_Form.png"));

    // OK writes every field even when none was typed, so each section gets its default.
    F.OK_Button->click();
    EXPECT_TRUE(F.Pins_Valides);
    EXPECT_EQ(Pin_Stocke("Mobilis"), QStringLiteral("38162"));
    EXPECT_EQ(Pin_Stocke("Djezzy"), QStringLiteral("38162"));
    EXPECT_EQ(Pin_Stocke("Ooredoo"), QStringLiteral("9157"));
    // PINs are for the owner's eyes only.
    EXPECT_EQ(QFile::permissions(Dossier.Fichier(Fichier_Parametre)) & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
              QFileDevice::Permissions());
    // Reopened, the box shows them masked again.
    Ouvrir();
    EXPECT_EQ(F.Pin_Djezzy_Edit->echoMode(), QLineEdit::Password);
}

TEST_F(Dialogue_Pin, Entree_D_Un_Champ_A_L_Autre_Jusqu_A_L_Enregistrement_Chiffres_Seuls)
{
    Ouvrir();
    F.Pin_Mobilis_Edit->clear();
    // The field refuses the letter and the quote, so typing 12a3"4 leaves 1234.
    QTest::keyClicks(F.Pin_Mobilis_Edit, QStringLiteral("12a3\"4"));
    EXPECT_EQ(F.Pin_Mobilis_Edit->text(), QStringLiteral("1234"));
    // Return in a non-last field only moves focus and saves nothing; Return in the Ooredoo field
    // saves and hides the form.
    QTest::keyClick(F.Pin_Mobilis_Edit, Qt::Key_Return);
    EXPECT_EQ(F.focusWidget(), F.Pin_Djezzy_Edit);
    EXPECT_FALSE(F.Pins_Valides);
    QTest::keyClick(F.Pin_Djezzy_Edit, Qt::Key_Return);
    EXPECT_EQ(F.focusWidget(), F.Pin_Ooredoo_Edit);
    QTest::keyClick(F.Pin_Ooredoo_Edit, Qt::Key_Return);
    EXPECT_TRUE(F.Pins_Valides);
    EXPECT_FALSE(F.isVisible());
    EXPECT_EQ(Pin_Stocke("Mobilis"), QStringLiteral("1234"));
}

TEST_F(Dialogue_Pin, Echap_N_Ecrit_Rien)
{
    // A stored PIN replaces the default when the form opens.
    Ecrire_Pin(QStringLiteral("Djezzy"), QStringLiteral("5555"));
    Ouvrir();
    EXPECT_EQ(F.Pin_Djezzy_Edit->text(), QStringLiteral("5555"));
    QTest::keyClicks(F.Pin_Djezzy_Edit, QStringLiteral("9"));
    // Escape drops the typed 9 and writes nothing. Mobilis stays absent, and a reopen shows 5555
    // again.
    QTest::keyClick(F.Pin_Djezzy_Edit, Qt::Key_Escape);
    EXPECT_FALSE(F.Pins_Valides);
    EXPECT_FALSE(F.isVisible());
    EXPECT_EQ(Pin_Stocke("Djezzy"), QStringLiteral("5555"));
    EXPECT_EQ(Pin_Stocke("Mobilis"), QStringLiteral("absent"));
    Ouvrir();
    EXPECT_EQ(F.Pin_Djezzy_Edit->text(), QStringLiteral("5555"));
}

// Under the first responder, both openers return false and write neither the Ooredoo PIN nor the
// structure file. Under the second, two Ok answers let both accept, and Demandes counts one
// request per dialog.
TEST(Ouvrir_Dialogues_Mobilis, Reponses_De_La_Couture)
{
    Dossier_Programme_Temporaire Dossier;
    {
        Repondeur_Scripte R({Reponse_Dialogue::Annuler});
        EXPECT_FALSE(Ouvrir_Pin_Form());
        EXPECT_EQ(Pin_Stocke("Ooredoo"), QStringLiteral("absent"));
        EXPECT_FALSE(Ouvrir_Distributeur_Mobilis_Form());
        EXPECT_FALSE(QFile::exists(Dossier.Fichier(Fichier_Structure)));
    }
    // The code is stored first, so accepting the distributor dialog unchanged must keep 02.
    Ecrire_Code_Distributeur_Mobilis(QStringLiteral("02"));
    Repondeur_Scripte R({Reponse_Dialogue::Ok, Reponse_Dialogue::Ok});
    EXPECT_TRUE(Ouvrir_Pin_Form());
    EXPECT_EQ(Pin_Stocke("Ooredoo"), QStringLiteral("9157"));
    EXPECT_TRUE(Ouvrir_Distributeur_Mobilis_Form());
    EXPECT_EQ(Lire_Code_Distributeur_Mobilis(QString()), QStringLiteral("02"));
    EXPECT_EQ(R.Demandes().size(), 2);
}

class Dialogue_Distributeur : public ::testing::Test {
protected:
    Dossier_Programme_Temporaire Dossier;
    TDistributeur_Mobilis_Form F;
    // Reads the saved flag from the structure file, false when the key is absent.
    static bool Enregistre_Marque()
    {
        return Ouvrir_Fichier_Ini(Fichier_Structure)->Lire_Booleen(QStringLiteral("Parametres"), QStringLiteral("Code_Dist_Mobilis_Enregistre"), false);
    }
};

TEST_F(Dialogue_Distributeur, Code_Coche_Puis_Enregistre)
{
    // The form is 343 wide, and the layout's minimum width must not exceed it.
    EXPECT_EQ(F.width(), 343);
    // Its texts fit in that width.
    EXPECT_LE(F.layout()->minimumSize().width(), 343);
    EXPECT_TRUE(F.EnregistrerButton->isDefault());
    Ecrire_Code_Distributeur_Mobilis(QStringLiteral("03"));
    // The flag is cleared first, so the later check proves that Enregistrer sets it.
    Ouvrir_Fichier_Ini(Fichier_Structure)->Ecrire_Booleen(QStringLiteral("Parametres"), QStringLiteral("Code_Dist_Mobilis_Enregistre"), false);
    F.FormActivate();
    F.show();
    // Button i stands for code 0(i+1): 03 checks index 2, and index 4 is 05.
    EXPECT_TRUE(F.Mobilis_RadioButton[2]->isChecked());
    EXPECT_EQ(F.Mobilis_RadioButton[2]->text(), QStringLiteral("Data News (03)"));
    EXPECT_TRUE(QGuiApplication::primaryScreen()->geometry().contains(F.frameGeometry()));
    EXPECT_TRUE(F.grab().save(QCoreApplication::applicationDirPath() + "/Distributeur_Mobilis_Form.png"));
    F.Mobilis_RadioButton[4]->click();
    EXPECT_EQ(F.Mobilis_RadioButton[4]->text(), QStringLiteral("ATM Mobilis (05)"));
    F.EnregistrerButton->click();
    EXPECT_TRUE(F.Enregistre);
    EXPECT_EQ(Lire_Code_Distributeur_Mobilis(QString()), QStringLiteral("05"));
    EXPECT_TRUE(Enregistre_Marque());
}

TEST_F(Dialogue_Distributeur, Aucun_Coche_Ou_Echap)
{
    // No code stored and none chosen: nothing checked, the empty code written back.
    F.FormActivate();
    F.show();
    for (QRadioButton *B : F.Mobilis_RadioButton)
        EXPECT_FALSE(B->isChecked());
    // With no button checked, Enregistrer writes an empty code rather than leaving the key unset,
    // and still sets the flag.
    F.EnregistrerButton->click();
    EXPECT_EQ(Lire_Code_Distributeur_Mobilis(QStringLiteral("absent")), QString());
    EXPECT_TRUE(Enregistre_Marque());

    Ecrire_Code_Distributeur_Mobilis(QStringLiteral("01"));
    F.FormActivate();
    F.show();
    F.Mobilis_RadioButton[3]->click();
    // Escape after choosing index 3 leaves Enregistre false, hides the form and keeps 01.
    QTest::keyClick(&F, Qt::Key_Escape);
    EXPECT_FALSE(F.Enregistre);
    EXPECT_FALSE(F.isVisible());
    EXPECT_EQ(Lire_Code_Distributeur_Mobilis(QString()), QStringLiteral("01"));
}
