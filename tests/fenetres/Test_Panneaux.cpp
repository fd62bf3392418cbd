// The operator panels: signal bars, battery, alert blinking, visibility, distributor code.
#include "Environnement_Test.h"

#include "common/Parametres_Unit.h"
#include "ui/Main_Unit.h"

#include <QProgressBar>
#include <QScreen>

namespace {
bool Allumee(QWidget *Barre) { return Barre->palette().color(QPalette::Window) == QColor(0, 191, 48); }
} // namespace

class Panneaux : public ::testing::Test {
protected:
    Dossier_Programme_Temporaire Dossier;
};

TEST_F(Panneaux, Barres_De_Signal_Et_Batterie)
{
    TMain_Form F;
    struct Cas { int Niveau; int Allumees; };
    for (const Cas &C : {Cas{0, 0}, Cas{5, 0}, Cas{6, 1}, Cas{18, 2}, Cas{31, 3}, Cas{38, 4}, Cas{50, 4}, Cas{51, 5}, Cas{99, 5}}) {
        F.Afficher_Intensite_Signal(7, C.Niveau);
        int N = 0;
        for (QWidget *B : F.Panneau_Djezzy.Barres)
            N += Allumee(B);
        EXPECT_EQ(N, C.Allumees) << C.Niveau;
        EXPECT_TRUE(Allumee(F.Panneau_Djezzy.Barres[0]) == (C.Allumees > 0));
    }
    EXPECT_EQ(F.findChild<QWidget *>("PC_D5"), F.Panneau_Djezzy.Barres[4]);
    F.Afficher_Intensite_Signal(8, 99); // no such line: nothing changes
    EXPECT_FALSE(Allumee(F.Panneau_Ooredoo.Barres[0]));

    F.Afficher_Niveau_Batterie(5, 80, true);
    EXPECT_EQ(F.findChild<QProgressBar *>("Batterie_Ooredoo")->value(), 80);
    EXPECT_FALSE(F.Panneau_Ooredoo.En_Charge_Image->isHidden());
    F.Afficher_Niveau_Batterie(5, 60, false);
    EXPECT_TRUE(F.Panneau_Ooredoo.En_Charge_Image->isHidden());
}

TEST_F(Panneaux, Clignotement_De_L_Alerte)
{
    TMain_Form F;
    QLabel *L = F.Alerte_Credit_Djezzy_Label;
    EXPECT_TRUE(L->isHidden());
    F.Alerte_Credit_Djezzy = true;
    F.Alerte_Credit_TimerTimer();
    EXPECT_FALSE(L->isHidden());
    F.Alerte_Credit_TimerTimer();
    EXPECT_TRUE(L->isHidden());
    F.Alerte_Credit_TimerTimer();
    EXPECT_FALSE(L->isHidden());
    F.Alerte_Credit_Djezzy = false;
    F.Alerte_Credit_TimerTimer();
    EXPECT_TRUE(L->isHidden());
    F.Alerte_Credit_TimerTimer();
    EXPECT_TRUE(L->isHidden());
    EXPECT_TRUE(F.Alerte_Credit_Sellekni_Label->isHidden());
}

TEST_F(Panneaux, Visibilite_Et_Largeurs)
{
    TMain_Form F;
    const int Ecran = F.screen()->size().width();
    EXPECT_EQ(F.Panneau_Mobilis.Container->maximumWidth(), Ecran / 4 - 2);
    EXPECT_TRUE(F.Restaure_Button->isHidden());
    F.MasquerlepaneauDjezzy1->trigger();
    EXPECT_EQ(F.Panneau_Ooredoo.Container->maximumWidth(), Ecran / 3 - 2);
    EXPECT_TRUE(F.Panneau_Djezzy.Container->isHidden());
    EXPECT_FALSE(F.Restaure_Button->isHidden());
    EXPECT_TRUE(Dossier.Lire("MainPanel.ini").contains("Djezzy_Visible=0"));
    F.d1->trigger();
    F.MasquerlepaneauOoredoo1->trigger();
    F.MasquerlepaneauSellekni1->trigger();
    EXPECT_TRUE(F.Infor_Container->isHidden()); // the last one hidden: only the restore button
    EXPECT_FALSE(F.Restaure_Button->isHidden());
    {
        TMain_Form Relue; // read back at creation
        EXPECT_TRUE(Relue.Infor_Container->isHidden());
    }
    F.Restaure_Button->click();
    EXPECT_FALSE(F.Infor_Container->isHidden());
    EXPECT_FALSE(F.Panneau_Djezzy.Container->isHidden());
    EXPECT_TRUE(Dossier.Lire("MainPanel.ini").contains("Djezzy_Visible=1"));
}

TEST_F(Panneaux, Code_Distributeur_Mobilis)
{
    TMain_Form F;
    F.Regler_Option_Distributeur();
    EXPECT_TRUE(F.Mobilis_RadioButton[0]->isEnabled());
    F.Restaurer_Distributeur_Mobilis(); // absent: "05", written back
    EXPECT_TRUE(F.Mobilis_RadioButton[4]->isChecked());
    EXPECT_EQ(Lire_Code_Distributeur_Mobilis("00"), "05");
    EXPECT_TRUE(Dossier.Lire("Structure.ini").contains("Code_Dist_Mobilis_Enregistre=1"));
    F.Mobilis_RadioButton[1]->click();
    EXPECT_EQ(F.Code_Distributeur_Mobilis, "02");
    EXPECT_EQ(Lire_Code_Distributeur_Mobilis("00"), "02");
    Ecrire_Code_Distributeur_Mobilis("09");
    TMain_Form G;
    G.Restaurer_Distributeur_Mobilis(); // another value: none checked, the code still used
    for (QRadioButton *R : G.Mobilis_RadioButton)
        EXPECT_FALSE(R->isChecked());
    EXPECT_EQ(G.Code_Distributeur_Mobilis, "09");
}
