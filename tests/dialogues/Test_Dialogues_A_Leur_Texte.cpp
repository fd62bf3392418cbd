// The shared dialogs fit their texts and stay on the 1366 x 768 screen; a picture of the
// large confirmation as the operation window asks it.
#include "Environnement_Test.h"

#include "common/ShowMessage_Unit.h"
#include "common/Wait_Unit.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace {
// The label shows its whole text: as wide as it needs, and as tall once wrapped.
void Verifier_Texte_Entier(const QLabel *L)
{
    // The label's text is traced into any failure below.
    SCOPED_TRACE(L->text().toStdString());
    // A wrapped label needs the height its text takes at its current width; an unwrapped one needs
    // its whole size hint in both directions.
    if (L->wordWrap()) {
        EXPECT_LE(L->heightForWidth(L->width()), L->height());
    } else {
        EXPECT_LE(L->sizeHint().width(), L->width());
        EXPECT_LE(L->sizeHint().height(), L->height());
    }
}
} // namespace

// One form is reused for every case; each must stay inside the 1366 x 768 area, be at least 634 x
// 134, keep exactly that size for a short text and show both labels whole.
TEST(Dialogues_A_Leur_Texte, Confirmation_Large)
{
    struct Cas { const char *Nom; QString Titre, Texte; bool Taille_Minimale; };
    // Six repeats make a text wider than the screen.
    const QString Long = QStringLiteral("Vous avez déja envoyé du crédit à ce numéro aujourd'hui ").repeated(6) + "?";
    const Cas Table[] = {
        {"nouveau numero", "Nouveau numéro!", "Vous n'avez jamais utilisé ce numéro voulez vous continuer ?", false},
        {"deja passe", "Ce numéro est déja passé!", "voulez vous continuer ?", false},
        {"montant", "Montant>500DA", "Voulez vous vraiment continuer?", true},
        {"texte plus large que l'ecran", "Montant>1000000DA", Long, false},
        {"titre plus large que l'ecran", "Titre tres tres tres tres tres tres tres tres tres long!", "Texte", false},
    };
    TShowMessage_Form F;
    for (const Cas &C : Table) {
        SCOPED_TRACE(C.Nom);
        F.Label1->setText(C.Titre);
        F.Label2->setText(C.Texte);
        F.show();
        const QRect Ecran = F.screen()->availableGeometry();
        ASSERT_EQ(Ecran.size(), QSize(1366, 768));
        EXPECT_TRUE(Ecran.contains(F.frameGeometry())) << "on the screen";
        EXPECT_GE(F.width(), 634);
        EXPECT_GE(F.height(), 134);
        if (C.Taille_Minimale)
            EXPECT_EQ(F.size(), QSize(634, 134));
        Verifier_Texte_Entier(F.Label1);
        Verifier_Texte_Entier(F.Label2);
        // The buttons stay whole below the text.
        EXPECT_GE(F.Oui_Button->mapTo(&F, QPoint(0, 0)).y(), F.Label2->geometry().bottom());
        EXPECT_LE(F.Oui_Button->mapTo(&F, QPoint(0, F.Oui_Button->height())).y(), F.height());
        // Only this case is saved as a picture, next to the test program.
        if (QString(C.Nom) == "nouveau numero")
            EXPECT_TRUE(F.grab().save(QCoreApplication::applicationDirPath() + "/ShowMessage_Form_Nouveau_Numero.png"));
        F.hide();
    }
}

TEST(Dialogues_A_Leur_Texte, Attente)
{
    TWait_Form F;
    F.Label2->setText("Recherche des modems branchés sur les ports");
    F.show();
    Verifier_Texte_Entier(F.Label1);
    Verifier_Texte_Entier(F.Label2);
    EXPECT_TRUE(F.screen()->availableGeometry().contains(F.frameGeometry()));
    // The splash keeps its fixed height of 100 even with the longer text.
    EXPECT_EQ(F.height(), 100);
    F.hide();
}
