// The main window and the engine together: balances handed over, rows kept on reload.
#include "../moteur/Banc_Moteur.h"

#include <QTest>

class Main_Moteur : public Banc_Moteur {};

TEST_F(Main_Moteur, Rechargement_Garde_Le_Status_Des_Operations_Tenues)
{
    // A row from yesterday leaves the balances 800.6 and 12.4, which Ligne(7) reports as 801 and
    // 12, rounded to the nearest unit.
    Executer_SQL("INSERT INTO transfert_table (Transfert_ID, Correspondant_Num, Ancien_Credit, Nouveau_Credit, Nouveau_Bonus, Status, Date) "
                 "VALUES (4100, '0770000009', 900, 800.6, 12.4, 2, CURDATE() - INTERVAL 1 DAY)");
    auto Moteur = Nouveau_Moteur();
    Execution_Form = Moteur.get();
    TMain_Form Principale;
    EXPECT_EQ(Moteur->Ligne(7).Credit_Actuel, 801);
    EXPECT_EQ(Moteur->Ligne(7).Bonus_Actuel, 12);
    // The window's grid and the engine share one transfer list, compared here by pointer.
    EXPECT_EQ(Moteur->Liste_Transferts(), Principale.Transfert);
    Principale.Commencer();

    Moteur->Ligne(7).Etat_Ligne = 1; // busy: the new operation waits in the list
    Moteur->Ligne(7).Ligne_Occupee = true;
    // With the line busy, Ajouter_Operation leaves the new operation queued at status 0.
    Moteur->Ajouter_Operation(7, 1, 1, "PASSAGER", "0770000001", 100, 10, 0, "TRANSFERT");
    const int Id = Moteur->Dernier_Transfert_ID;
    const auto Status = [&] {
        return Principale.Transfert->Valeur(Principale.Transfert->Chercher_Ligne("Transfert_ID", Id), "Status").toInt();
    };
    EXPECT_EQ(Status(), 0);
    // Reading the rows again from SQL must keep status 0 and its En attente text for the operation
    // the engine still holds.
    Principale.Ouvrir_Transfert(TMain_Form::TransfertSQL);
    EXPECT_EQ(Status(), 0) << "the stored failed status must not show while the engine holds the operation";
    EXPECT_EQ(Principale.Transfert->Texte(Principale.Transfert->Chercher_Ligne("Transfert_ID", Id), "Status_Calcule"), "En attente");
    Execution_Form = nullptr;
}

TEST_F(Main_Moteur, Actualiser_Les_Credits)
{
    Charger_Les_Parametres_Fichier_Ini(); // the balance codes, as at sign-in
    struct Cas { bool Serveur; bool Mobilis_Occupee; };
    // Three cases: a client post, then a server post with Ligne(6) busy, then a server post with
    // it idle.
    for (const Cas &C : {Cas{false, false}, Cas{true, true}, Cas{true, false}}) {
        SCOPED_TRACE(std::string("serveur=") + (C.Serveur ? "1" : "0") + " mobilis occupee=" + (C.Mobilis_Occupee ? "1" : "0"));
        auto Moteur = Nouveau_Moteur();
        Execution_Form = Moteur.get();
        TMain_Form Principale;
        Le_Poste_Est_Serveur = C.Serveur;
        Moteur->Com_Djezzy = 7;
        Moteur->Com_Ooredoo = 0; // no device: not asked
        Moteur->Com_Sellekni = 9;
        Moteur->Com_Mobilis = 6;
        Moteur->Modele_Nokia = true;
        Moteur->Ligne(6).Etat_Ligne = C.Mobilis_Occupee ? 1 : 0;
        Moteur->Ligne(7).Compteur_Consultation = 3;
        Principale.Bonus_Djezzy_Label->setText("Bonus: 10 DA");
        // Each modem's command log is emptied and the senders list cleared, so only this refresh
        // counts.
        for (auto &[Op, Modem] : Modems)
            Modem->Effacer_Commandes();
        Moteur->Expediteurs.clear();
        Principale.ActualiserCredits();
        // After the SIM's identity.
        QTRY_VERIFY_WITH_TIMEOUT(Modems[7]->Commandes_Recues().join("|").contains("*766#"), Attente_Max_Ms);
        EXPECT_TRUE(Modems[7]->Commandes_Recues().join("|").contains("*766#")) << Modems[7]->Commandes_Recues().join("|").toStdString();
        QTRY_VERIFY_WITH_TIMEOUT(!Modems[9]->Commandes_Recues().isEmpty(), Attente_Max_Ms);
        EXPECT_TRUE(Modems[5]->Commandes_Recues().isEmpty());
        // Only a server post clears the bonus label.
        EXPECT_EQ(Principale.Bonus_Djezzy_Label->text().isEmpty(), C.Serveur);
        // Ligne(6) is asked only on a server post with that line idle.
        const bool Mobilis_Demande = C.Serveur && !C.Mobilis_Occupee;
        EXPECT_EQ(Moteur->Expediteurs.contains(6), Mobilis_Demande);
        Execution_Form = nullptr;
    }
    // Restores the global the loop changed, for later tests.
    Le_Poste_Est_Serveur = true;
}
