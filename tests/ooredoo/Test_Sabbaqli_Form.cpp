// The loan answer dialog, a real widget offscreen: its countdown that chooses NON by
// itself, its keys, and the option it reads from the menu.
#include "operations/Sabbaqli_Unit.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {
// The loan menu, with CRLF line breaks; the tests expect the answer "1" for OUI and "2" for NON,
// which are the numbers on this menu's option lines.
const QString Menu = QStringLiteral("VOTRE CORRESPONDANT A UN EMPRUNT SABBAQLI DE 100 DA.\r\n1 OUI\r\n2 NON");

// Opens a shown, active dialog. The menu and the amount are set before show(), because the checks
// made right after construction (the "100 DA" label, the running timer) expect them already
// applied.
struct Dialogue_Ouvert {
    TSabbaqli_Form F;
    Dialogue_Ouvert()
    {
        F.Texte_Menu_Sabbaqli = Menu;
        F.Montant_Sabbaqli = 100;
        F.show();
        F.activateWindow();
    }
};
} // namespace

TEST(Sabbaqli_Form, Ouverture_Puis_Non_Au_Bout_Du_Temps)
{
    Dialogue_Ouvert D;
    EXPECT_EQ(D.F.Label_Credit->text(), QStringLiteral("100 DA"));
    EXPECT_EQ(D.F.Temps_Label->text(), QStringLiteral("25 Secondes"));
    EXPECT_EQ(D.F.Bouton_Actif, D.F.Bouton_Non);
    EXPECT_TRUE(D.F.Timer->isActive());
    EXPECT_EQ(D.F.Timer->interval(), 1000);
    // The timer's 1000 ms interval is never awaited. TimerTimer is called directly instead: 25
    // ticks take the label from 24 down to 0 while the dialog stays open.
    for (int Reste = 24; Reste >= 0; --Reste) {
        D.F.TimerTimer();
        ASSERT_EQ(D.F.Temps_Label->text(), QString::number(Reste) + QStringLiteral(" Secondes"));
        ASSERT_TRUE(D.F.isVisible());
    }
    D.F.TimerTimer(); // the 26th tick
    EXPECT_FALSE(D.F.isVisible());
    EXPECT_FALSE(D.F.Timer->isActive());
    EXPECT_EQ(D.F.Choix, Reponse_Dialogue::Non);
    EXPECT_EQ(D.F.Reponse, QStringLiteral("2"));
}

// Enter alone answers Non, because Non is the active button at opening. Down moves to Oui and Up
// moves back. Escape leaves the dialog open.
TEST(Sabbaqli_Form, Touches)
{
    const struct {
        const char *Nom;
        QList<Qt::Key> Touches;
        Reponse_Dialogue Choix;
        const char *Reponse;
    } Cas[] = {
        {"Bas_Puis_Entree", {Qt::Key_Down, Qt::Key_Return}, Reponse_Dialogue::Oui, "1"},
        {"Bas_Haut_Puis_Entree", {Qt::Key_Down, Qt::Key_Up, Qt::Key_Enter}, Reponse_Dialogue::Non, "2"},
        {"Entree_Seule", {Qt::Key_Return}, Reponse_Dialogue::Non, "2"},
        {"Echap_Ne_Ferme_Pas", {Qt::Key_Escape, Qt::Key_Down, Qt::Key_Return}, Reponse_Dialogue::Oui, "1"},
    };
    for (const auto &C : Cas) {
        Dialogue_Ouvert D;
        // Keys go to the dialog whichever button holds the focus.
        D.F.Bouton_Non->setFocus();
        for (Qt::Key K : C.Touches) {
            ASSERT_TRUE(D.F.isVisible()) << C.Nom;
            // Each key goes to whichever widget holds the focus, or to the dialog when none does.
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &D.F, K);
        }
        EXPECT_FALSE(D.F.isVisible()) << C.Nom;
        EXPECT_EQ(D.F.Choix, C.Choix) << C.Nom;
        EXPECT_EQ(D.F.Reponse, QString::fromLatin1(C.Reponse)) << C.Nom;
    }
    // A mouse click on Oui answers Oui directly, with no keys.
    Dialogue_Ouvert D;
    QTest::mouseClick(D.F.Bouton_Oui, Qt::LeftButton);
    EXPECT_EQ(D.F.Choix, Reponse_Dialogue::Oui);
    EXPECT_EQ(D.F.Reponse, QStringLiteral("1"));
}
