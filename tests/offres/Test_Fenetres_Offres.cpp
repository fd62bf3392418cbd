// The offer windows on the engine and simulated phones: the clerk browses the operator's
// offers, chooses, confirms or cancels; the row records the offer and never reads "Succès"
// without the operator's word.
#include "offres/Banc_Offres.h"

#include "common/Dialogues_Unit.h"
#include "operations/Operation_Unit.h"
#include "operations/Thematique_Djezzy_Unit.h"
#include "operations/Thematique_Ooredoo_Unit.h"
#include "operations/Thematique_Sellekni_Unit.h"

#include <QLineEdit>
#include <QPushButton>
#include <QElapsedTimer>
#include <QTimer>

class Offres : public Banc_Offres {
protected:
    // The window shown over the engine's transaction, as the operation window shows it.
    template <typename Fenetre>
    std::unique_ptr<Fenetre> Ouvrir(int Id, const QString &Numero_Affiche)
    {
        auto W = std::make_unique<Fenetre>();
        W->Ouvrir(M.get(), Id, Numero_Affiche, QStringLiteral("KARIM"));
        W->show();
        return W;
    }

    // An offer whose menu is open on a line (the request already answered).
    int Offre_En_Cours(int Ligne, const QString &Numero)
    {
        const int Id = 4500 + Ligne;
        Executer_SQL(QStringLiteral("INSERT INTO transfert_table (Transfert_ID, Operateur_ID, Mode_ID, Correspondant_Num, Status, Date, Choix) "
                                    "VALUES (?, ?, 13, ?, 3, CURDATE(), 'Offres')"),
                     {Id, Ligne, Numero});
        Charger_Liste();
        TOperation_Courante &O = M->Ligne(Ligne).Operation_Courante;
        O = TOperation_Courante();
        O.Transfert_ID = QString::number(Id);
        O.Mode_ID = Mode_Offre;
        O.Numero = Numero;
        M->Ligne(Ligne).Etat_Ligne = Etat_Menu_Offres;
        M->Ligne(Ligne).Ligne_Occupee = true;
        return Id;
    }

    bool Recu(int Ligne, const QString &C) { return Attendre([&] { return Modems[Ligne]->Commandes_Recues().contains(C); }, Attente_Max_Ms); }
};

// The whole road on the Djezzy phone: two pages gathered, the clerk moves down the list with
// the keys and chooses, confirms with the mouse, and the operator's word ends the row.
TEST_F(Offres, Djezzy_Choisie_Au_Clavier_Confirmee_A_La_Souris)
{
    Confirmation_Automatique_Djezzy = false;
    Scenario(Solde(12000, 200) + Menu_Deux_Pages + Sur(Commande("2"), Confirmation_500)
             + Sur(Commande("1"), QStringLiteral("Votre demande est en cours de traitement"), 0) + Solde(11500, 200));
    const int Id = Operation(0, Mode_Offre);
    auto W = Ouvrir<TThematique_Djezzy_Form>(Id, QStringLiteral("07 70 12 34 56"));
    EXPECT_EQ(M->Fenetre_Offres_Montree(Op), nullptr); // the balance runs first
    EXPECT_FALSE(W->Envoyer_Button->isEnabled());

    ASSERT_TRUE(Attendre([&] { return W->Etat == TThematique_Form::Etat_Offres; }));
    // Largest amount first; the return line is no offer.
    EXPECT_EQ(Lignes_Affichees(*W), QStringList({"PASS 1000DA 15J", "PASS 500DA 7J", "PASS 100DA 1J"}));
    EXPECT_EQ(W->height(), 3 * 22 + 355);
    EXPECT_EQ(W->windowTitle(), QStringLiteral("Temps restant: 30 secondes"));
    EXPECT_EQ(W->Montant_Min_Offre, 100);
    EXPECT_EQ(W->Reponse_Min_Offre(), QStringLiteral("1"));
    EXPECT_FALSE(M->Ligne(Op).Ligne_Occupee); // waits for the clerk
    EXPECT_EQ(W->Numero_Edit->text(), QStringLiteral("07 70 12 34 56"));
    Photo(*W, QStringLiteral("Thematique_Djezzy_Form"));

    QTest::keyClick(W->Offres_Grid, Qt::Key_Up); // wraps to the last row
    EXPECT_EQ(W->Offre_Courante(), QStringLiteral("PASS 100DA 1J"));
    QTest::keyClick(W->Offres_Grid, Qt::Key_Down); // and back to the first
    QTest::keyClick(W->Offres_Grid, Qt::Key_Down);
    EXPECT_EQ(W->Offre_Courante(), QStringLiteral("PASS 500DA 7J"));
    EXPECT_EQ(W->Montant_Edit->text(), QStringLiteral("500"));
    QTest::keyClick(W->Offres_Grid, Qt::Key_Return);
    EXPECT_EQ(W->Etat, TThematique_Form::Etat_Attente_Choix);
    EXPECT_FALSE(W->Timer->isActive());

    ASSERT_TRUE(Attendre([&] { return W->Etat == TThematique_Form::Etat_Confirmation; }));
    EXPECT_EQ(Lignes_Affichees(*W), QStringList({"VOUS VOULEZ ACTIVER PASS 500DA 7J"}));
    EXPECT_EQ(W->Reponse_Annulation, QStringLiteral("2"));
    EXPECT_EQ(W->height(), 377);
    QTest::mouseClick(W->Envoyer_Button, Qt::LeftButton);
    EXPECT_FALSE(W->isVisible());
    ASSERT_TRUE(Attendre_Ligne_Au_Repos());

    const QStringList &C = Modems[Op]->Commandes_Recues();
    const qsizetype Debut = C.indexOf(Requete_Offre);
    ASSERT_GE(Debut, 0);
    EXPECT_EQ(C.mid(Debut + 1, 3), QStringList({Commande("9"), Commande("2"), Commande("1")}));
    Verifier_Ligne(Id, Status_Succes, QStringLiteral("VOTRE DEMANDE EST EN COURS DE TRAITEMENT"), 12000, 200, 11500, 200);
    EXPECT_EQ(Colonne(Id, "Choix").toString(), QStringLiteral("PASS 500DA 7J"));
    EXPECT_EQ(Colonne(Id, "Montant_Transfert").toInt(), 500);
    EXPECT_EQ(Colonne(Id, "Supplement").toInt(), Calculer_Supplement(500));
    EXPECT_EQ(Valeur_Liste(Id, "Choix").toString(), QStringLiteral("PASS 500DA 7J"));
    EXPECT_TRUE(M->Fenetre_Offres_Ouverte.isEmpty());
    // Learnt as the clerk chose it.
    QSqlQuery Q(Base());
    ASSERT_TRUE(Q.exec(QStringLiteral("SELECT Operateur_ID, Offre FROM offre_table")));
    ASSERT_TRUE(Q.next());
    EXPECT_EQ(Q.value(1).toString(), QStringLiteral("PASS 500DA 7J"));
}

// An offer already learnt, with automatic confirmation: the window closes at the choice, the
// choice is still written and sent, and the engine confirms by itself.
TEST_F(Offres, Djezzy_Offre_Apprise_Ferme_La_Fenetre_Au_Choix)
{
    Confirmation_Automatique_Djezzy = true;
    M->Enregistrer_Dans_Liste_Offres(QStringLiteral("PASS 500DA 7J"));
    Scenario(Solde(12000, 200)
             + Sur(Requete_Offre, QStringLiteral("Choisir votre offre:\\n1: Pass 100DA 1J\\n2: Pass 500DA 7J\\n0: Retour"))
             + Sur(Commande("2"), Confirmation_500) + Sur(Commande("1"), QStringLiteral("Votre demande est en cours de traitement"), 0)
             + Solde(11500, 200));
    const int Id = Operation(0, Mode_Offre);
    auto W = Ouvrir<TThematique_Djezzy_Form>(Id, QStringLiteral("07 70 12 34 56"));
    ASSERT_TRUE(Attendre([&] { return W->Etat == TThematique_Form::Etat_Offres; }));
    QTest::keyClick(W->Offres_Grid, Qt::Key_Return);
    EXPECT_FALSE(W->isVisible());
    EXPECT_EQ(Valeur_Liste(Id, "Choix").toString(), QStringLiteral("PASS 500DA 7J"));
    ASSERT_TRUE(Attendre_Ligne_Au_Repos());
    EXPECT_TRUE(Modems[Op]->Commandes_Recues().contains(Commande("2")));
    Verifier_Ligne(Id, Status_Succes, QStringLiteral("VOTRE DEMANDE EST EN COURS DE TRAITEMENT"), 12000, 200, 11500, 200);
    EXPECT_EQ(Compter(QStringLiteral("offre_table")), 1);
}

// What the clerk may do wrong on the Djezzy window, on the phone: each case ends with the
// row failed with its message (never a success), the window gone and the line free.
TEST_F(Offres, Djezzy_Mauvaises_Saisies)
{
    enum class Geste { Echap, Bouton_Annuler, Compte_A_Rebours, Option_Disparue };
    struct Cas {
        const char *Nom;
        QString Operateur;         // the operator's side after the balance
        bool Attendre_Offres;      // the list arrives before the clerk acts
        bool Confirmation;         // the clerk chooses, the confirmation page comes
        Geste G;
        int Status;
        QString Message;
        QStringList Apres_Requete; // what the line writes after the offer request
    };
    const QString Refus = Sur(Commande("2"), QStringLiteral("Choix non disponible"));
    const QString Annulation = Sur(Commande("2"), QStringLiteral("Votre demande est annulee"), 0);
    const Cas Table[] = {
        // No page yet: keys do nothing; Esc cancels; the reply wait frees the line.
        {"touches avant toute page, puis Echap", QStringLiteral("sur %1\nune-fois\nrepondre OK\n").arg(Requete_Offre), false,
         false, Geste::Echap, Status_Echec, Annulee, {}},
        // The cheapest offer is answered, and its confirmation page cancelled by the engine.
        {"compte a rebours ecoule sur la liste",
         Menu_Deux_Pages + Sur(Commande("1"), QStringLiteral("Vous voulez activer Pass 100DA 1J sur le numero 0770123456\\n1 pour confirmer\\n2 pour annuler")) + Annulation,
         true, false, Geste::Compte_A_Rebours, Status_Echec, Expire, {Commande("9"), Commande("1"), Commande("2")}},
        {"Echap sur la confirmation", Menu_Deux_Pages + Sur(Commande("2"), Confirmation_500) + Annulation, true, true,
         Geste::Echap, Status_Echec, Annulee, {Commande("9"), Commande("2"), Commande("2")}},
        {"Annuler sur la confirmation", Menu_Deux_Pages + Sur(Commande("2"), Confirmation_500) + Annulation, true, true,
         Geste::Bouton_Annuler, Status_Echec, Annulee, {Commande("9"), Commande("2"), Commande("2")}},
        // The operator no longer has the option chosen: doubtful, then failed by the balance.
        {"option qui n'existe plus", Menu_Deux_Pages + Refus, true, false, Geste::Option_Disparue, Status_Echec,
         QStringLiteral("CHOIX NON DISPONIBLE"), {Commande("9"), Commande("2")}},
    };
    for (const Cas &C : Table) {
        SCOPED_TRACE(C.Nom);
        // A fresh bench per case: the old phones and program folder go before the new come.
        TearDown();
        Modems.clear();
        Dossier.reset();
        SetUp();
        Confirmation_Automatique_Djezzy = false;
        Scenario(Solde(12000, 200) + C.Operateur + Solde(12000, 200));
        const int Id = Operation(0, Mode_Offre);
        auto W = Ouvrir<TThematique_Djezzy_Form>(Id, QStringLiteral("07 70 12 34 56"));
        if (C.Attendre_Offres) {
            ASSERT_TRUE(Attendre([&] { return W->Etat == TThematique_Form::Etat_Offres; }));
        } else {
            ASSERT_TRUE(Attendre([&] { return Modems[Op]->Commandes_Recues().contains(Requete_Offre); }));
            QTest::qWait(100);
            const qsizetype Avant = Modems[Op]->Commandes_Recues().size();
            QTest::keyClick(W->Edit1, Qt::Key_Return);
            QTest::keyClick(W->Offres_Grid, Qt::Key_Return);
            W->Envoyer_ButtonClick();
            QTest::qWait(100);
            EXPECT_EQ(Modems[Op]->Commandes_Recues().size(), Avant);
            EXPECT_EQ(W->Etat, TThematique_Form::Etat_Attente_Menu);
        }
        if (C.Confirmation || C.G == Geste::Option_Disparue) {
            QTest::keyClick(W->Offres_Grid, Qt::Key_Down);
            QTest::keyClick(W->Offres_Grid, Qt::Key_Return);
        }
        if (C.Confirmation)
            ASSERT_TRUE(Attendre([&] { return W->Etat == TThematique_Form::Etat_Confirmation; }));
        switch (C.G) {
        case Geste::Echap:
            QTest::keyClick(W.get(), Qt::Key_Escape);
            break;
        case Geste::Bouton_Annuler:
            QTest::mouseClick(W->Annuler_Button, Qt::LeftButton);
            break;
        case Geste::Compte_A_Rebours:
            for (int I = 0; I < 30; ++I)
                W->TimerTimer();
            EXPECT_TRUE(W->isVisible());
            EXPECT_EQ(W->windowTitle(), QStringLiteral("Temps restant: 0 secondes"));
            W->TimerTimer(); // the 31st second
            break;
        case Geste::Option_Disparue:
            break;
        }
        if (C.G != Geste::Option_Disparue) {
            EXPECT_FALSE(W->isVisible());
            EXPECT_EQ(Colonne(Id, "Status").toInt(), Status_Echec);
            EXPECT_EQ(Colonne(Id, "Message_Transfert").toString(), C.Message);
        }
        if (C.Apres_Requete.isEmpty())
            M->Attente_Djezzy_TimerTimer(); // the operator never answers
        ASSERT_TRUE(Attendre_Ligne_Au_Repos());
        EXPECT_FALSE(W->isVisible());
        EXPECT_EQ(Colonne(Id, "Status").toInt(), C.Status);
        EXPECT_EQ(Valeur_Liste(Id, "Status").toInt(), C.Status);
        EXPECT_EQ(Colonne(Id, "Message_Transfert").toString(), C.Message);
        EXPECT_TRUE(M->Fenetre_Offres_Ouverte.isEmpty());
        EXPECT_FALSE(M->Ligne(Op).Annulation_Demandee.Est_Demandee(Id));
        const QStringList &Cmd = Modems[Op]->Commandes_Recues();
        const qsizetype Debut = Cmd.indexOf(Requete_Offre);
        ASSERT_GE(Debut, 0);
        QStringList Reponses;
        for (const QString &L : Cmd.mid(Debut + 1))
            if (L.startsWith(QStringLiteral("AT+CUSD=1,\"")) && !L.contains(u'*'))
                Reponses << L;
        EXPECT_EQ(Reponses, C.Apres_Requete);
        // Nothing was confirmed: choosing an offer is not confirming it.
        EXPECT_EQ(Sons.count(QStringLiteral("Succes")), 0);
    }
}

// The Ooredoo window as its parser drives it: offers with the operator's links, a choice
// with the mouse, the amount step (a nil amount refused), the PIN step. The PIN goes on the
// wire only: never shown, never in the exchange text or the traffic log.
TEST_F(Offres, Ooredoo_Offre_Montant_Et_PIN)
{
    const int O5 = Operateur_Ooredoo;
    const int Id = Offre_En_Cours(O5, QStringLiteral("0550123456"));
    auto W = Ouvrir<TThematique_Ooredoo_Form>(Id, QStringLiteral("05 50 12 34 56"));
    ASSERT_EQ(M->Fenetre_Offres_Montree(O5), W.get());
    W->Remplir_les_Offres({QStringLiteral("CHOISISSEZ VOTRE OFFRE"), QStringLiteral("1: HAYLA 1000DA"), QStringLiteral("2: HAYLA 2000DA")});
    W->Ajouter_Lien(QStringLiteral("RETOUR"), QStringLiteral("9"));
    W->Ajouter_Lien(QStringLiteral("PLUS"), QStringLiteral("8"));
    W->Config_Offres();
    EXPECT_EQ(W->Etat, TThematique_Form::Etat_Offres);
    EXPECT_EQ(Lignes_Affichees(*W), QStringList({"HAYLA 2000DA", "HAYLA 1000DA", "RETOUR", "PLUS"}));

    const QRect Case = W->Offres_Grid->visualRect(W->Offres_Grid->model()->index(1, 0));
    QTest::mouseClick(W->Offres_Grid->viewport(), Qt::LeftButton, {}, Case.center());
    QTest::mouseDClick(W->Offres_Grid->viewport(), Qt::LeftButton, {}, Case.center());
    ASSERT_TRUE(Recu(O5, Commande("1")));
    EXPECT_EQ(W->Etat, TThematique_Form::Etat_Attente_Choix);
    EXPECT_EQ(Colonne(Id, "Choix").toString(), QStringLiteral("HAYLA 1000DA"));
    EXPECT_EQ(Colonne(Id, "Montant_Transfert").toInt(), 0); // the operator states it later
    EXPECT_NE(Colonne(Id, "Status").toInt(), Status_Succes);

    W->Remplir_Introduire_Montant();
    W->Config_Introduire_Montant();
    EXPECT_EQ(W->Etat, TThematique_Form::Etat_Montant);
    EXPECT_FALSE(W->Montant_Edit->isReadOnly());
    {
        Repondeur_Scripte Rep;
        W->Montant_Edit->setText(QStringLiteral("0"));
        QTest::keyClick(W->Montant_Edit, Qt::Key_Return);
        EXPECT_EQ(Rep.Textes(), QStringList{QStringLiteral("Montant nul!")});
    }
    EXPECT_EQ(W->Etat, TThematique_Form::Etat_Montant);
    EXPECT_TRUE(W->Timer->isActive()); // still waiting for the clerk
    W->Montant_Edit->setText(QStringLiteral("1500"));
    EXPECT_EQ(W->Total_Edit->text().toInt(), 1500 + Calculer_Supplement(1500));
    QTest::keyClick(W->Montant_Edit, Qt::Key_Return);
    ASSERT_TRUE(Recu(O5, Commande("1500")));
    EXPECT_EQ(W->Etat, TThematique_Form::Etat_Attente_Montant);

    W->Config_Confirmation();
    W->Remplir_Confirmation(QStringLiteral("VOUS ALLEZ ACTIVER HAYLA 1500DA, ENTREZ LE CODE PIN  :"));
    EXPECT_EQ(Lignes_Affichees(*W), QStringList({"VOUS ALLEZ ACTIVER HAYLA 1500DA  Envoyer ou Annuler?"}));
    QTest::mouseClick(W->Envoyer_Button, Qt::LeftButton);
    ASSERT_TRUE(Recu(O5, Commande(Pin_Ooredoo)));
    EXPECT_FALSE(W->isVisible());
    EXPECT_TRUE(M->Attente_Ooredoo_Timer->isActive());
    const QString Echange_Op = Colonne(Id, "EchangeOp").toString();
    EXPECT_FALSE(Echange_Op.contains(Pin_Ooredoo)) << Echange_Op.toStdString();
    EXPECT_TRUE(Echange_Op.contains(QStringLiteral("****")));
    EXPECT_FALSE(M->Ligne(O5).Journal_Trafic.Lignes().join(u'\n').contains(Pin_Ooredoo));
}

// The Sellekni window: page links send their option and write nothing; a plan is recorded
// with its amount.
TEST_F(Offres, Sellekni_Pages_Puis_Plan)
{
    const int O9 = Operateur_Sellekni;
    const int Id = Offre_En_Cours(O9, QStringLiteral("0661234567"));
    auto W = Ouvrir<TThematique_Sellekni_Form>(Id, QStringLiteral("06 61 23 45 67"));
    W->Remplir_les_Offres({QStringLiteral("SELECTIONNEZ LE PLAN"), QStringLiteral("1: MIX 500 DA"), QStringLiteral("2: MIX 1000 DA"),
                           QStringLiteral("9: SUIVANT")});
    W->Config_Offres();
    EXPECT_EQ(W->Etat, TThematique_Form::Etat_Offres);
    EXPECT_EQ(Lignes_Affichees(*W), QStringList({"MIX 1000 DA", "MIX 500 DA", "SUIVANT"}));
    EXPECT_EQ(W->height(), 3 * 22 + 356);
    EXPECT_FALSE(M->Ligne(O9).Ligne_Occupee);

    QTest::keyClick(W->Offres_Grid, Qt::Key_Up); // to the link at the bottom
    QTest::keyClick(W->Offres_Grid, Qt::Key_Return);
    ASSERT_TRUE(Recu(O9, Commande("9")));
    EXPECT_EQ(W->Etat, TThematique_Form::Etat_Attente_Choix);
    EXPECT_TRUE(M->Ligne(O9).Ligne_Occupee);
    EXPECT_EQ(Colonne(Id, "Choix").toString(), QStringLiteral("Offres"));

    W->Remplir_les_Offres({QStringLiteral("0: PRECEDENT"), QStringLiteral("3: MIX 2000 DA")});
    W->Config_Offres();
    EXPECT_EQ(Lignes_Affichees(*W), QStringList({"MIX 2000 DA", "PRECEDENT"}));
    QTest::keyClick(W->Offres_Grid, Qt::Key_Return);
    ASSERT_TRUE(Recu(O9, Commande("3")));
    EXPECT_EQ(Colonne(Id, "Choix").toString(), QStringLiteral("MIX 2000 DA"));
    EXPECT_EQ(Colonne(Id, "Montant_Transfert").toInt(), 2000);
    EXPECT_EQ(Colonne(Id, "Supplement").toInt(), Calculer_Supplement(2000));
    EXPECT_NE(Colonne(Id, "Status").toInt(), Status_Succes);
}

TEST(Offres_Sellekni, Liens_De_Page)
{
    const struct {
        const char *Offre;
        bool Lien;
    } Table[] = {
        {"SUIVANT", true},       {"PAGE SUIVANTE", true}, {"PRECEDENT", true},  {"PRÉCÉDENT", true},
        {"MIX 1000 DA", false},  {"PROMO DENTAIRE EXTRA", false}, {"INDENT", false},
    };
    for (const auto &C : Table)
        EXPECT_EQ(TThematique_Sellekni_Form::Est_Lien_De_Page(QString::fromUtf8(C.Offre)), C.Lien) << C.Offre;
}

// Cancelling in each state of the windows (Esc, the Annuler button clicked or pressed with
// Enter, Alt+F4): what goes to the operator, the row failed with the cancel message, the
// cancel request kept for the engine's next menus.
TEST_F(Offres, Annulation_Selon_L_Etat)
{
    enum class Geste { Echap, Bouton, Entree_Sur_Annuler, Fermeture };
    struct Cas {
        const char *Nom;
        int Ligne;
        std::function<void(TThematique_Form &)> Amener;
        Geste G;
        QString Envoye; // the answer written to the operator ("": none)
        bool Ligne_Liberee;
    };
    const auto Liste = [](const QStringList &L) {
        return [L](TThematique_Form &W) {
            W.Remplir_les_Offres(L);
            W.Config_Offres();
        };
    };
    const QStringList Djezzy = {"1: PASS 100DA 1J", "2: PASS 500DA 7J", "3: BONUS 50DA"};
    const QStringList Ooredoo = {"1: HAYLA 1000DA", "2: HAYLA 2000DA"};
    const Cas Table[] = {
        {"djezzy liste: l'offre la moins chere d'au moins 100 DA", Operateur_Djezzy, Liste(Djezzy), Geste::Echap, "1", false},
        {"djezzy liste sans offre de 100 DA", Operateur_Djezzy, Liste({"1: BONUS 50DA"}), Geste::Bouton, "-1", false},
        {"djezzy confirmation", Operateur_Djezzy,
         [](TThematique_Form &W) {
             W.Config_Confirmation();
             W.Remplir_Confirmation(QStringLiteral("VOUS:VOULEZ:ACTIVER:PASS:SUR:LE:NUMERO:1:POUR:CONFIRMER:2:POUR:ANNULER"));
         },
         Geste::Fermeture, "2", false},
        {"ooredoo liste", Operateur_Ooredoo, Liste(Ooredoo), Geste::Echap, "99999", false},
        {"ooredoo confirmation", Operateur_Ooredoo,
         [](TThematique_Form &W) {
             W.Remplir_Confirmation(QStringLiteral("ACTIVER HAYLA, ENTREZ LE CODE PIN  :"));
             W.Config_Confirmation();
         },
         Geste::Bouton, "99999", false},
        {"ooredoo montant", Operateur_Ooredoo,
         [](TThematique_Form &W) {
             W.Remplir_Introduire_Montant();
             W.Config_Introduire_Montant();
         },
         Geste::Echap, "10", false},
        {"sellekni liste: l'operation echoue, la ligne repart", Operateur_Sellekni,
         Liste({"1: MIX 500 DA", "9: SUIVANT"}), Geste::Echap, "", true},
        {"sellekni liste, Entree sur le bouton Annuler", Operateur_Sellekni, Liste({"1: MIX 500 DA", "9: SUIVANT"}),
         Geste::Entree_Sur_Annuler, "", true},
    };
    for (const Cas &C : Table) {
        SCOPED_TRACE(C.Nom);
        const int Id = Offre_En_Cours(C.Ligne, QStringLiteral("0550123456"));
        std::unique_ptr<TThematique_Form> W;
        switch (C.Ligne) {
        case Operateur_Djezzy: W = Ouvrir<TThematique_Djezzy_Form>(Id, QStringLiteral("07 70 12 34 56")); break;
        case Operateur_Ooredoo: W = Ouvrir<TThematique_Ooredoo_Form>(Id, QStringLiteral("05 50 12 34 56")); break;
        default: W = Ouvrir<TThematique_Sellekni_Form>(Id, QStringLiteral("06 61 23 45 67")); break;
        }
        C.Amener(*W);
        EXPECT_TRUE(W->Timer->isActive());
        const qsizetype Avant = Modems[C.Ligne]->Commandes_Recues().size();
        switch (C.G) {
        case Geste::Echap: QTest::keyClick(W.get(), Qt::Key_Escape); break;
        case Geste::Bouton: QTest::mouseClick(W->Annuler_Button, Qt::LeftButton); break;
        case Geste::Entree_Sur_Annuler: QTest::keyClick(W->Annuler_Button, Qt::Key_Return); break;
        case Geste::Fermeture: W->close(); break;
        }
        EXPECT_FALSE(W->isVisible());
        EXPECT_FALSE(M->Fenetre_Offres_Ouverte.contains(Id));
        if (!C.Envoye.isEmpty())
            EXPECT_TRUE(Recu(C.Ligne, Commande(C.Envoye)));
        else {
            QTest::qWait(100);
            EXPECT_EQ(Modems[C.Ligne]->Commandes_Recues().size(), Avant);
        }
        EXPECT_EQ(Colonne(Id, "Status").toInt(), Status_Echec);
        EXPECT_EQ(Colonne(Id, "Message_Transfert").toString(), Annulee);
        EXPECT_EQ(Valeur_Liste(Id, "Status").toInt(), Status_Echec);
        // The engine answers this transaction's next menus with their cancel option, until
        // it ends; a line freed has ended it.
        EXPECT_EQ(M->Ligne(C.Ligne).Annulation_Demandee.Est_Demandee(Id), !C.Ligne_Liberee);
        EXPECT_EQ(!M->Ligne(C.Ligne).Ligne_Occupee && M->Ligne(C.Ligne).Etat_Ligne == Etat_Repos, C.Ligne_Liberee);
        // Another line's operations go on.
        for (int Autre : {Operateur_Djezzy, Operateur_Ooredoo, Operateur_Sellekni})
            if (Autre != C.Ligne)
                EXPECT_FALSE(M->Annulation_Active(Autre));
        M->Ligne(C.Ligne).Annulation_Demandee.Effacer(Id);
        Executer_SQL(QStringLiteral("DELETE FROM transfert_table WHERE Transfert_ID=?"), {Id});
        M->Ligne(C.Ligne).Etat_Ligne = Etat_Repos;
        M->Ligne(C.Ligne).Ligne_Occupee = false;
    }
}

// The operation window hands a Djezzy offer to the engine and shows the Djezzy offer window
// modally at once, on that transaction; the clerk's Esc there cancels it.
TEST_F(Offres, Fenetre_Montree_Apres_Remise_D_Une_Offre)
{
    Scenario(Solde(12000, 200) + Sur(Requete_Offre, QStringLiteral("Choisir votre offre:\\n1: Pass 100DA 1J\\n0: Retour")));
    Execution_Form = M.get();
    TOperation_Form F;
    F.Texte_Numero = QStringLiteral("07 70 12 34 56");
    F.show();
    F.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&F));
    F.Offres->Next(); // "Offres"
    ASSERT_EQ(F.Offres->FieldByName(QStringLiteral("Mode_ID")).AsInteger(), Mode_Offre);

    int Transaction_Montree = 0;
    QStringList Offres_Montrees;
    QElapsedTimer Duree;
    Duree.start();
    QTimer Sonde;
    Sonde.setInterval(20);
    QObject::connect(&Sonde, &QTimer::timeout, [&] {
        TThematique_Djezzy_Form *W = Thematique_Djezzy_Form;
        if (!W || !W->isVisible())
            return;
        if (W->Etat != TThematique_Form::Etat_Offres && Duree.elapsed() < Attente_Max_Ms)
            return;
        Sonde.stop();
        Transaction_Montree = W->Transfert_ID;
        Offres_Montrees = Lignes_Affichees(*W);
        EXPECT_TRUE(W->isModal());
        EXPECT_EQ(W->Numero_Edit->text(), QStringLiteral("07 70 12 34 56"));
        QTest::keyClick(W, Qt::Key_Escape);
    });
    Sonde.start();
    {
        Repondeur_Scripte Rep({Reponse_Dialogue::Oui}); // "Nouveau numéro!"
        F.button_EnvoyerClick();
    }
    const int Id = M->Dernier_Transfert_ID;
    EXPECT_EQ(Transaction_Montree, Id);
    EXPECT_EQ(Offres_Montrees, QStringList({"PASS 100DA 1J"}));
    EXPECT_FALSE(F.isVisible());
    EXPECT_EQ(Colonne(Id, "Status").toInt(), Status_Echec);
    EXPECT_EQ(Colonne(Id, "Message_Transfert").toString(), Annulee);
    EXPECT_TRUE(M->Fenetre_Offres_Ouverte.isEmpty());
    Execution_Form = nullptr;
}
