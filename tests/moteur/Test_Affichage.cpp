// What the engine shows, read from a recording display: no main window exists here.
#include "Banc_Moteur.h"

#include <QApplication>
#include <QTest>

// Fixture that joins a TExecution_Form to the base fixture's transfer list and to the recording
// display Ecran, so tests read what was shown from Ecran.Lignes and Ecran.Journal.
class Affichage : public Banc_Moteur {
protected:
    // Every scenario, request and wait in this fixture targets this one line.
    static constexpr int Op = Operateur_Djezzy;
    Affichage_Enregistre Ecran;
    std::unique_ptr<TExecution_Form> M;

    void SetUp() override
    {
        Banc_Moteur::SetUp();
        // Set after the base SetUp and before the engine is made; the scripted modem answers in
        // Probleme_De_Reseau expect the balance request to carry exactly this code.
        Code_Credit_Djezzy = QStringLiteral("*710#");
        Prefixe_Flexy_Djezzy = QStringLiteral("*760*");
        Pin_Djezzy = QStringLiteral("38162");
        M = std::make_unique<TExecution_Form>();
        // Each line's port takes its operator number as COM number, the same number the other
        // tests give a port that should reach its modem.
        for (int O : Operateurs_Lignes)
            M->Port_Ligne(O)->Set_ComNumber(O);
        Charger_Liste();
        M->Definir_Liste_Transferts(&Liste);
        M->Definir_Affichage(&Ecran);
    }

    void TearDown() override
    {
        // The engine goes first, while the list and display it was given still exist.
        M.reset();
        Banc_Moteur::TearDown();
    }

    void Scenario(const QString &Texte) { Banc_Moteur::Scenario(Op, Texte); }

    // Polls for up to 8000 ms until Djezzy_list is empty, the line is at Etat_Repos and it is not
    // busy; only when all three hold is the request done. Returns false on timeout.
    bool Attendre_Ligne_Au_Repos()
    {
        return QTest::qWaitFor([&] { return M->Djezzy_list.IsEmpty() && M->Ligne(Op).Etat_Ligne == Etat_Repos && !M->Ligne(Op).Ligne_Occupee; },
                               8000);
    }
};

TEST_F(Affichage, Solde_Bonus_Et_Alerte_Djezzy)
{
    // Each case gives the raw credit and bonus for the scripted balance answer, the alert
    // threshold, the texts expected on screen and whether the alert is on. For example, 12000
    // under 15000 alerts and shows "Crédit: 12 000 DA", with a space between thousands, while a
    // threshold of 0 never alerts, even at 500.
    struct Cas {
        const char *Nom;
        int Credit, Bonus, Seuil;
        QString Texte_Credit, Texte_Bonus;
        bool Alerte;
    };
    const Cas Liste_Cas[] = {
        {"sous le seuil", 12000, 200, 15000, QStringLiteral("Crédit: 12 000 DA"), QStringLiteral("Bonus: 200 DA"), true},
        {"au-dessus du seuil", 20000, 0, 15000, QStringLiteral("Crédit: 20 000 DA"), QStringLiteral("Bonus: 0 DA"), false},
        {"sans seuil", 500, 35, 0, QStringLiteral("Crédit: 500 DA"), QStringLiteral("Bonus: 35 DA"), false},
    };
    for (const Cas &C : Liste_Cas) {
        SCOPED_TRACE(C.Nom);
        // Threshold set before the request, so this case's balance is judged against it.
        Seil_Alerte_Credit_Djezzy = C.Seuil;
        Scenario(Solde_Djezzy(C.Credit, C.Bonus));
        // Cleared so the wait-message check below sees only this case's entries.
        Ecran.Journal.clear();
        M->Lancer_Consultation_Credit(Op);
        // On timeout the whole display journal is printed to show how far the request got.
        ASSERT_TRUE(Attendre_Ligne_Au_Repos()) << Ecran.Journal.join(" | ").toStdString();
        const Affichage_Enregistre::Ligne &L = Ecran.Lignes[Op];
        EXPECT_EQ(L.Credit[0], C.Texte_Credit);
        EXPECT_EQ(L.Bonus, C.Texte_Bonus);
        EXPECT_EQ(L.Alerte, C.Alerte);
        EXPECT_TRUE(Ecran.Journal.contains(QStringLiteral("Attente 7 Consultation de crédit!"))) << Ecran.Journal.join(" | ").toStdString();
        // Only the Djezzy line was shown anything.
        EXPECT_EQ(Ecran.Lignes.keys(), QList<int>{Op});
    }
}

TEST_F(Affichage, Appareil_Debranche)
{
    // No device in the settings: the balance says so at once.
    Dossier->Ecrire(QStringLiteral("Structure.ini"), "[Parametres]\r\nMobilis=6\r\nDjezzy=0\r\nOoredoo=0\r\nSellekni=0\r\n");
    // Affecter_les_ComNumber reads the new Structure.ini: each line set to 0 shows the unplugged
    // text, the Sellekni line with its own wording.
    M->Affecter_les_ComNumber();
    EXPECT_EQ(Ecran.Lignes[Operateur_Djezzy].Credit[0], QStringLiteral("Appareil débranché!"));
    EXPECT_EQ(Ecran.Lignes[Operateur_Ooredoo].Credit[0], QStringLiteral("Appareil débranché!"));
    EXPECT_EQ(Ecran.Lignes[Operateur_Sellekni].Credit[0], QStringLiteral("Appareil sellekni débranché!"));
    // The line with a device number gets nothing written to the display at all.
    EXPECT_FALSE(Ecran.Lignes.contains(Operateur_Mobilis));

    // A device that goes away under an operation: no signal, unplugged.
    M->Port_Ligne(Op)->Set_ComNumber(Op);
    Ecran.Lignes.clear();
    int Id = 0;
    // Ajouter_A_LAffichage stores the row and fills Id; Inserer_Requette_Flexy then queues the
    // request under that number.
    M->Ajouter_A_LAffichage(Op, Mode_Transfert, 1, Id, QString(), QStringLiteral("0770123456"), 100, 0, 0, QString());
    M->Inserer_Requette_Flexy(Op, Mode_Transfert, Id, QStringLiteral("0770123456"), 100, QDateTime::currentDateTime(), 0, QString());
    // Unplugged only after queuing, so the failure is met by Executer_Expediteur and not at
    // queuing.
    Modems[Op]->Debrancher();
    M->Executer_Expediteur(Op);
    EXPECT_EQ(Ligne_Stockee(Id).value(QStringLiteral("Message_Transfert")).toString(),
              QStringLiteral("APPAREIL DÉBRANCHÉ, REQUÊTE NON ENVOYÉE"));
    EXPECT_EQ(Ecran.Lignes[Op].Signal, 0);
    EXPECT_EQ(Ecran.Lignes[Op].Credit[0], QStringLiteral("Appareil débranché!"));
    // Only the row added above reached the display's list of added transfers.
    EXPECT_EQ(Ecran.Transferts_Ajoutes, QList<int>{Id});
}

// No network on the balance request: an unplugged or waiting balance gives way to the
// network problem, any other balance stays.
TEST_F(Affichage, Probleme_De_Reseau)
{
    // Two starting balances: the unplugged text, which the network problem must replace, and an
    // ordinary credit text, which must stay.
    for (const QString &Avant : {QStringLiteral("Appareil débranché!"), QStringLiteral("Crédit: 900 DA")}) {
        SCOPED_TRACE(Avant.toStdString());
        // On exactly this balance request the script answers with an error instead of a balance.
        Scenario(QStringLiteral("sur AT+CUSD=1,\"*710#\",15\nerreur 30\n"));
        // Written straight to the recorder, so it stands as what the line showed before the
        // request.
        Ecran.Afficher_Credit(Op, Avant, 0);
        M->Lancer_Consultation_Credit(Op);
        ASSERT_TRUE(Attendre_Ligne_Au_Repos());
        EXPECT_EQ(Ecran.Lignes[Op].Attente, QStringLiteral("Problème de réseau"));
        EXPECT_EQ(Ecran.Lignes[Op].Credit[0], Avant == QStringLiteral("Appareil débranché!") ? QStringLiteral("Problème de réseau") : Avant);
    }
}
