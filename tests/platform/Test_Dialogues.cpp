// Every box goes through the seam; the scripted answerer sees and answers it.
#include "Environnement_Test.h"

#include "common/Fontions_Procedures_Unit.h"

TEST(Seam_Dialogues, Repondeur_Scripte)
{
    Repondeur_Scripte R({Reponse_Dialogue::Non});
    EXPECT_FALSE(Demander_Oui_Non("Voulez vous vraiment quitter le logiciel ?"));
    EXPECT_TRUE(Demander_Oui_Non("Encore ?")); // list used up: the default, Yes
    EXPECT_FALSE(Demander_Oui_Non("Non par défaut ?", QString(), false));
    Afficher_Message("Montant nul!");
    ASSERT_EQ(R.Demandes().size(), 4);
    EXPECT_EQ(R.Demandes()[0].Genre, Genre_Dialogue::Question);
    EXPECT_EQ(R.Demandes()[3].Genre, Genre_Dialogue::Information);
    EXPECT_EQ(R.Textes().last(), "Montant nul!");
}
