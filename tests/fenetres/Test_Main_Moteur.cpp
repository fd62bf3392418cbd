// The main window and the engine together: balances handed over, rows kept on reload.
#include "../moteur/Banc_Moteur.h"

class Main_Moteur : public Banc_Moteur {};

TEST_F(Main_Moteur, Rechargement_Garde_Le_Status_Des_Operations_Tenues)
{
    Executer_SQL("INSERT INTO transfert_table (Transfert_ID, Correspondant_Num, Ancien_Credit, Nouveau_Credit, Nouveau_Bonus, Status, Date) "
                 "VALUES (4100, '0770000009', 900, 800.6, 12.4, 2, CURDATE() - INTERVAL 1 DAY)");
    auto Moteur = Nouveau_Moteur();
    Execution_Form = Moteur.get();
    TMain_Form Principale;
    EXPECT_EQ(Moteur->Credit_Actuel[7], 801);
    EXPECT_EQ(Moteur->Bonus_Actuel[7], 12);
    EXPECT_EQ(Moteur->Liste_Transferts(), Principale.Transfert);
    Principale.Commencer();

    Moteur->Etat_Ligne[7] = 1; // busy: the new operation waits in the list
    Moteur->Ligne_Occupee[7] = true;
    Moteur->Ajouter_Operation(7, 1, 1, "PASSAGER", "0770000001", 100, 10, 0, "TRANSFERT");
    const int Id = Moteur->Dernier_Transfert_ID;
    const auto Status = [&] {
        return Principale.Transfert->Valeur(Principale.Transfert->Chercher_Ligne("Transfert_ID", Id), "Status").toInt();
    };
    EXPECT_EQ(Status(), 0);
    Principale.Ouvrir_Transfert(TMain_Form::TransfertSQL);
    EXPECT_EQ(Status(), 0) << "the stored failed status must not show while the engine holds the operation";
    EXPECT_EQ(Principale.Transfert->Texte(Principale.Transfert->Chercher_Ligne("Transfert_ID", Id), "Status_Calcule"), "En attente");
    Execution_Form = nullptr;
}
