// Djezzy operations from Ajouter_Operation to the stored row: the simulated phone plays the
// operator's dialogues (confirmation menu, refusal, cancel, silence, doubt, received credit,
// offers, balance errors) and each test checks the row the clerk will see.
#include "Banc_Djezzy.h"

namespace {
const QString Menu = QStringLiteral("Vous allez transferer %1DA au numero %2\\n1 pour confirmer\\n2 pour annuler");
const QString Menu_Lu = QStringLiteral("VOUS ALLEZ TRANSFERER %1DA AU NUMERO %2\r\n1 POUR CONFIRMER\r\n2 POUR ANNULER");
const QString Reussi = QStringLiteral("Vous avez transfere de votre compte 1000DA au 0770123456. Merci");
const QString Reussi_Lu = QStringLiteral("VOUS AVEZ TRANSFERE DE VOTRE COMPTE 1000DA AU 0770123456. MERCI");
// The simulator's example menu: another wording, amount and number than the transfer's
// (its "?" reads "Ê", as the reply decoding has it).
const QString Menu_Inconnu = QStringLiteral("Transferer 500 DA vers 0661234567 ?\\n1: Confirmer\\n2: Annuler");
const QString Menu_Inconnu_Lu = QStringLiteral("TRANSFERER 500 DA VERS 0661234567 Ê\r\n1: CONFIRMER\r\n2: ANNULER");

// The request of a 1000 DA transfer to 0770123456, then what the operator says.
QString Transfert(const QString &Suite)
{
    return QStringLiteral("sur AT+CUSD=1,\"*760*0770123456*1000*38162#\",15\nune-fois\nrepondre OK\n") + Suite;
}
QString Menu_Puis(const QString &Option, const QString &Fin)
{
    return Transfert(QStringLiteral("cusd 1 15 ") + Menu.arg(1000).arg(QStringLiteral("0770123456")) + u'\n')
           + QStringLiteral("sur AT+CUSD=1,\"%1\",15\nune-fois\nrepondre OK\ncusd 0 15 %2\n").arg(Option, Fin);
}
} // namespace

class Djezzy : public Banc_Djezzy {};

TEST_F(Djezzy, Transfert_Reussi_Apres_Confirmation)
{
    Scenario(Solde(12000, 200) + Menu_Puis(QStringLiteral("1"), Reussi) + Solde(11000, 200));
    const int Id = Operation(1000);
    ASSERT_TRUE(Attendre_Ligne_Au_Repos());

    const QStringList Chaine_Solde{"AT+CUSD=1,\"*710#\",15", "AT+CUSD=1,\"*700#\",15", "AT+CSQ", "AT+CBC"};
    // The SIM's identity before the first balance since the port was opened.
    const QStringList Attendues = QStringList{"AT+CSQ", "AT+CBC", "AT+CIMI"} + Chaine_Solde
                                  + QStringList{Requete_Transfert(Numero, 1000), "AT+CUSD=1,\"1\",15", "AT+CSQ", "AT+CBC"}
                                  + Chaine_Solde;
    EXPECT_EQ(Modems[Op]->Commandes_Recues(), Attendues);
    Verifier_Ligne(Id, Status_Succes, Reussi_Lu, 12000, 200, 11000, 200);
    EXPECT_EQ(Colonne(Id, "EchangeOp").toString(),
              Echange({"*760*0770123456*1000*****#", Menu_Lu.arg(1000).arg(Numero), "1", Reussi_Lu}));

    // The panel shows the balance just read; no credit was received.
    EXPECT_EQ(Fenetre->Credit_Djezzy_Label->text(), QStringLiteral("Crédit: 11 000 DA"));
    EXPECT_EQ(Fenetre->Bonus_Djezzy_Label->text(), QStringLiteral("Bonus: 200 DA"));
    EXPECT_FALSE(Fenetre->Alerte_Credit_Djezzy);
    EXPECT_EQ(Compter(QStringLiteral("transfert_table")), 1);
    EXPECT_EQ(Sons.count(QStringLiteral("Succes")), 1);
    EXPECT_EQ(Sons.count(QStringLiteral("Credit")), 2);
}

TEST_F(Djezzy, Refus_De_L_Operateur_Regle_En_Echec_Par_Le_Solde)
{
    Scenario(Solde(12000, 200) + Transfert(QStringLiteral("cusd 0 15 Code PIN errone\n")) + Solde(12000, 200));
    const int Id = Operation(1000);
    ASSERT_TRUE(Attendre_Ligne_Au_Repos());
    // The refusal made it doubtful; the unchanged balance proves nothing was sent.
    Verifier_Ligne(Id, Status_Echec, QStringLiteral("CODE PIN ERRONE"), 12000, 200, 12000, 200);
    EXPECT_FALSE(Modems[Op]->Commandes_Recues().contains(QStringLiteral("AT+CUSD=1,\"1\",15")));
    EXPECT_EQ(Colonne(Id, "EchangeOp").toString(), Echange({"*760*0770123456*1000*****#", "CODE PIN ERRONE"}));
}

TEST_F(Djezzy, Annulation_Par_Le_Commis)
{
    Scenario(Solde(12000, 200)
             + Transfert(QStringLiteral("pause 300\ncusd 1 15 ") + Menu.arg(1000).arg(Numero) + u'\n')
             + QStringLiteral("sur AT+CUSD=1,\"2\",15\nune-fois\nrepondre OK\ncusd 0 15 Votre demande est annulee\n")
             + Solde(12000, 200));
    const int Id = Operation(1000);
    // The clerk's cancel key while the request waits for its menu.
    ASSERT_TRUE(Attendre([&] { return M->Ligne(Op).Etat_Ligne == Etat_Operation_Envoyee; }));
    M->Annuler_Operation_En_Cours();
    ASSERT_TRUE(Attendre_Ligne_Au_Repos());

    EXPECT_TRUE(Modems[Op]->Commandes_Recues().contains(QStringLiteral("AT+CUSD=1,\"2\",15")));
    EXPECT_FALSE(Modems[Op]->Commandes_Recues().contains(QStringLiteral("AT+CUSD=1,\"1\",15")));
    Verifier_Ligne(Id, Status_Echec, QStringLiteral("OPÉRATION ANNULÉE PAR L'UTILISATEUR"), 12000, 200, 12000, 200);
    EXPECT_EQ(Colonne(Id, "EchangeOp").toString(),
              Echange({"*760*0770123456*1000*****#", Menu_Lu.arg(1000).arg(Numero), "2", "VOTRE DEMANDE EST ANNULEE"}));
    EXPECT_FALSE(Sons.contains(QStringLiteral("Succes"))); // the cancel option is no confirmation
    EXPECT_TRUE(Sons.contains(QStringLiteral("Echec")));
    EXPECT_FALSE(M->Ligne(Op).Annulation_Demandee.Est_Demandee(Id));
}

// The clerk's cancel answered on the menu, then silence: the cancel option confirmed
// nothing, so the row is never "CONFIRMATION ENVOYÉE" and the wait fails it.
TEST_F(Djezzy, Annulation_Sans_Reponse_De_L_Operateur)
{
    Scenario(Solde(12000, 200) + Transfert(QStringLiteral("pause 300\ncusd 1 15 ") + Menu.arg(1000).arg(Numero) + u'\n')
             + QStringLiteral("sur AT+CUSD=1,\"2\",15\nune-fois\nrepondre OK\n") + Solde(12000, 200));
    const int Id = Operation(1000);
    ASSERT_TRUE(Attendre([&] { return M->Ligne(Op).Etat_Ligne == Etat_Operation_Envoyee; }));
    M->Annuler_Operation_En_Cours();
    ASSERT_TRUE(Attendre([&] { return Modems[Op]->Commandes_Recues().contains(QStringLiteral("AT+CUSD=1,\"2\",15")); }));
    QTest::qWait(200); // the modem's OK to the answer
    EXPECT_NE(Colonne(Id, "Message_Transfert").toString(), QStringLiteral("CONFIRMATION ENVOYÉE"));
    EXPECT_NE(Valeur_Liste(Id, "Message_Transfert").toString(), QStringLiteral("CONFIRMATION ENVOYÉE"));
    EXPECT_EQ(Valeur_Liste(Id, "Status").toInt(), Status_En_Cours);

    M->Attente_Djezzy_TimerTimer(); // the 65 s are over
    ASSERT_TRUE(Attendre_Ligne_Au_Repos());
    Verifier_Ligne(Id, Status_Echec, QStringLiteral("AUCUNE RÉPONSE DE L'OPÉRATEUR"), 12000, 200, 12000, 200);
    EXPECT_FALSE(Sons.contains(QStringLiteral("Succes")));
}

TEST_F(Djezzy, Sans_Reponse_De_L_Operateur)
{
    Scenario(Solde(12000, 200) + Transfert(QString()) + Solde(12000, 200));
    const int Id = Operation(1000);
    ASSERT_TRUE(Attendre([&] { return Modems[Op]->Commandes_Recues().contains(Requete_Transfert(Numero, 1000)); }));
    // The modem's OK is no answer: once the engine has read it, the line still waits.
    const auto OK_Lu = [&] {
        const QStringList &J = M->Ligne(Op).Journal_Trafic.Lignes();
        qsizetype I = J.size() - 1;
        while (I >= 0 && !(J[I].contains(QStringLiteral("*760*0770123456*1000*")) && J[I].contains(QStringLiteral("(Ecriture)"))))
            --I;
        return I >= 0 && !J.mid(I + 1).filter(QStringLiteral("OK (Lecture)")).isEmpty();
    };
    ASSERT_TRUE(Attendre(OK_Lu)) << M->Ligne(Op).Journal_Trafic.Lignes().join(u'\n').toStdString();
    EXPECT_EQ(M->Ligne(Op).Etat_Ligne, Etat_Operation_Envoyee);
    EXPECT_TRUE(M->Attente_Djezzy_Timer->isActive());
    EXPECT_EQ(Valeur_Liste(Id, "Status").toInt(), Status_En_Cours);

    M->Attente_Djezzy_TimerTimer(); // the 65 s are over
    ASSERT_TRUE(Attendre_Ligne_Au_Repos());
    Verifier_Ligne(Id, Status_Echec, QStringLiteral("AUCUNE RÉPONSE DE L'OPÉRATEUR"), 12000, 200, 12000, 200);
}

// An answer that says neither yes nor no leaves the transfer doubtful: stored and shown
// "À vérifier" (never "Succès") until the balance that follows settles it: unchanged, it
// failed; moved, it went through. Two ways to doubt: a text after the confirmation that
// names no outcome, and a menu that is not this transfer's (the simulator's example
// wording), which is left unanswered.
struct Cas_Doute {
    const char *Nom;
    bool Menu_Inconnu;
    int Credit_Apres, Bonus_Apres;
    int Status;
};

inline void PrintTo(const Cas_Doute &C, std::ostream *Os) { *Os << C.Nom; }

class Doute_Djezzy : public Banc_Djezzy, public ::testing::WithParamInterface<Cas_Doute> {};

TEST_P(Doute_Djezzy, A_Verifier_Puis_Regle_Par_Le_Solde_Suivant)
{
    const Cas_Doute &C = GetParam();
    const QString Dialogue = C.Menu_Inconnu ? Transfert(QStringLiteral("cusd 1 15 ") + Menu_Inconnu + u'\n')
                                            : Menu_Puis(QStringLiteral("1"), QStringLiteral("Service momentanement indisponible"));
    const QString Message = C.Menu_Inconnu ? Menu_Inconnu_Lu : QStringLiteral("SERVICE MOMENTANEMENT INDISPONIBLE");
    // The balance after the transfer comes late enough to see the doubtful row first.
    Scenario(Solde(12000, 200) + Dialogue + Solde(C.Credit_Apres, C.Bonus_Apres).replace(
                                                QStringLiteral("repondre OK\n"), QStringLiteral("repondre OK\npause 500\n")));
    const int Id = Operation(1000);
    // (A confirmed menu is stored to be checked too, until the operator's word.)
    ASSERT_TRUE(Attendre([&] {
        return Colonne(Id, "Status").toInt() == Status_A_Verifier && Colonne(Id, "Message_Transfert").toString() == Message;
    })) << "stored " << Colonne(Id, "Status").toInt();
    EXPECT_EQ(Valeur_Liste(Id, "Status").toInt(), Status_A_Verifier);
    EXPECT_EQ(Colonne(Id, "Message_Transfert").toString(), Message);
    EXPECT_TRUE(M->Ligne(Op).Operation_Douteuse);

    ASSERT_TRUE(Attendre_Ligne_Au_Repos());
    Verifier_Ligne(Id, C.Status, Message, 12000, 200, C.Credit_Apres, C.Bonus_Apres);
    // An unknown menu is never confirmed.
    EXPECT_EQ(Modems[Op]->Commandes_Recues().contains(QStringLiteral("AT+CUSD=1,\"1\",15")), !C.Menu_Inconnu);
    EXPECT_TRUE(M->Ligne(Op).Journal_Trafic.Lignes().join(u'\n').contains(QStringLiteral("Transaction %1 à vérifier réglée").arg(Id)));
}

INSTANTIATE_TEST_SUITE_P(Soldes, Doute_Djezzy,
                         ::testing::Values(Cas_Doute{"Solde_Inchange", false, 12000, 200, Status_Echec},
                                           Cas_Doute{"Credit_Debite", false, 11000, 200, Status_Succes},
                                           Cas_Doute{"Seul_Le_Bonus_Change", false, 12000, 150, Status_Succes},
                                           Cas_Doute{"Menu_Inconnu_Solde_Inchange", true, 12000, 200, Status_Echec},
                                           Cas_Doute{"Menu_Inconnu_Credit_Debite", true, 11000, 200, Status_Succes},
                                           // As much taken from the bonus as from the credit: read with
                                           // the bonus before and after swapped, it would seem unmoved.
                                           Cas_Doute{"Credit_Et_Bonus_Debites_D_Autant", false, 11900, 100, Status_Succes}),
                         [](const ::testing::TestParamInfo<Cas_Doute> &I) { return std::string(I.param.Nom); });

// The simulator's example as a new user meets it: the menu does not match, and the balance
// reply that follows names no "MAX NUMBER", so nothing settles the transfer. It stays
// "À vérifier", stored and in the grid (its own colour), after a reload too, beside a
// transfer that went through.
TEST_F(Djezzy, Doute_Que_Rien_Ne_Regle_Reste_A_Verifier)
{
    Scenario(Solde(12000, 200) + Menu_Puis(QStringLiteral("1"), Reussi) + Solde(11000, 200)
             + QStringLiteral("sur AT+CUSD=1,\"*760*0770654321*500*38162#\",15\nune-fois\nrepondre OK\ncusd 1 15 ")
             + Menu_Inconnu + QStringLiteral("\nsur AT+CUSD=1,\"*710#\",15\nune-fois\nrepondre OK\n"
                                           "cusd 0 15 Votre solde est de 12500.00 DA, bonus 300.00 DA.\n"));
    Fenetre->Commencer();
    M->Definir_Liste_Transferts(Fenetre->Transfert);
    const int A = Operation(1000);
    const int B = Operation(500, Mode_Transfert, QStringLiteral("0770654321"));
    ASSERT_TRUE(Attendre_Ligne_Au_Repos()) << Modems[Op]->Commandes_Recues().join(" | ").toStdString();
    // Only A's menu was confirmed.
    EXPECT_EQ(Modems[Op]->Commandes_Recues().count(QStringLiteral("AT+CUSD=1,\"1\",15")), 1);
    EXPECT_EQ(Colonne(A, "Status").toInt(), Status_Succes);
    EXPECT_EQ(Colonne(B, "Status").toInt(), Status_A_Verifier);
    EXPECT_EQ(Colonne(B, "Message_Transfert").toString(), Menu_Inconnu_Lu);
    EXPECT_FALSE(Sons.contains(QStringLiteral("Echec")));

    const auto Verifier_Grille = [&] {
        TJeu_Donnees &T = *Fenetre->Transfert;
        const auto Cellule = [&](int Id, int Role) {
            const int Position = T.Position_De_La_Ligne(T.Chercher_Ligne("Transfert_ID", Id));
            EXPECT_GE(Position, 0) << Id;
            return Fenetre->Modele_Transfert->index(Position, 9).data(Role);
        };
        EXPECT_EQ(Cellule(A, Qt::DisplayRole).toString(), QStringLiteral("Succès"));
        EXPECT_EQ(Cellule(B, Qt::DisplayRole).toString(), QStringLiteral("À vérifier"));
        const QColor Fond_B = Cellule(B, Qt::BackgroundRole).value<QBrush>().color();
        EXPECT_EQ(Fond_B, Couleurs_Status(Status_A_Verifier).Fond);
        for (int S : {0, 1, 2, 3, 4, 5, 6, 22})
            EXPECT_NE(Fond_B, Couleurs_Status(S).Fond) << S;
    };
    Verifier_Grille();
    // The stored status, not the engine's memory, shows it.
    Fenetre->Commencer();
    Verifier_Grille();

    Fenetre->resize(1366, 768);
    Fenetre->show();
    Fenetre->Transf_DBGrid->clearSelection(); // the row's own colour, not the selection's
    EXPECT_TRUE(Fenetre->grab().save(QCoreApplication::applicationDirPath() + "/Main_Form_A_Verifier.png"));
}

// The balance chain meets a reply it cannot read, then the signal query it sends gets no
// answer: the reply wait (its handler called, not waited for) brings the line back to
// idle, and the top-up queued meanwhile goes out.
TEST_F(Djezzy, Silence_Apres_Un_Solde_Inattendu_La_File_Repart)
{
    Scenario(QStringLiteral("sur AT+CUSD=1,\"*710#\",15\nune-fois\nrepondre OK\ncusd 0 15 Service indisponible\n"
                            "sur AT+CSQ\nune-fois\nrepondre OK\n"));
    M->Lancer_Consultation_Credit(Op);
    ASSERT_TRUE(Attendre([&] { return Modems[Op]->Commandes_Recues().contains(QStringLiteral("AT+CSQ")); }));
    EXPECT_FALSE(M->Ligne(Op).Ligne_Occupee);
    // Still waiting for that signal answer, not for ever.
    EXPECT_TRUE(M->Attente_Djezzy_Timer->isActive());

    // The line does not start while it waits: the top-up stays queued.
    const int Id = Operation(1000);
    EXPECT_EQ(M->Ligne(Op).Etat_Ligne, Etat_Consultation);
    EXPECT_EQ(M->Djezzy_list.Chercher_Transfert(Id), 0);
    M->Attente_Djezzy_TimerTimer();
    ASSERT_TRUE(Attendre([&] { return Modems[Op]->Commandes_Recues().contains(Requete_Transfert(Numero, 1000)); }))
        << Modems[Op]->Commandes_Recues().join(" | ").toStdString();
    EXPECT_EQ(M->Ligne(Op).Etat_Ligne, Etat_Operation_Envoyee);
    EXPECT_EQ(Valeur_Liste(Id, "Status").toInt(), Status_En_Cours);
}

TEST_F(Djezzy, Credit_Recu_Entre_Deux_Operations)
{
    Seil_Alerte_Credit_Djezzy = 15000;
    const QString Reussi_2 = QStringLiteral("Vous avez transfere de votre compte 500DA au 0770654321");
    Scenario(Solde(12000, 200) + Menu_Puis(QStringLiteral("1"), Reussi) + Solde(11000, 200)
             // The shop's SIM is credited before the next sale.
             + Solde(20000, 200)
             + QStringLiteral("sur AT+CUSD=1,\"*760*0770654321*500*38162#\",15\nune-fois\nrepondre OK\ncusd 1 15 ")
             + Menu.arg(500).arg(QStringLiteral("0770654321"))
             + QStringLiteral("\nsur AT+CUSD=1,\"1\",15\nune-fois\nrepondre OK\ncusd 0 15 ") + Reussi_2 + u'\n'
             + Solde(19500, 200));
    const int A = Operation(1000);
    ASSERT_TRUE(Attendre_Ligne_Au_Repos());
    EXPECT_TRUE(Fenetre->Alerte_Credit_Djezzy); // 11 000 DA is below the threshold
    EXPECT_EQ(Compter(QStringLiteral("transfert_table")), 1); // the first balance records nothing

    const int B = Operation(500, Mode_Transfert, QStringLiteral("0770654321"));
    ASSERT_TRUE(Attendre_Ligne_Au_Repos());
    Verifier_Ligne(A, Status_Succes, Reussi_Lu, 12000, 200, 11000, 200);
    Verifier_Ligne(B, Status_Succes, Reussi_2.toUpper(), 20000, 200, 19500, 200);

    QSqlQuery Q(Base());
    ASSERT_TRUE(Q.exec(QStringLiteral("SELECT Transfert_ID FROM transfert_table WHERE Mode_ID=7")));
    ASSERT_TRUE(Q.next());
    const int R = Q.value(0).toInt();
    EXPECT_FALSE(Q.next()); // one row only
    EXPECT_GT(R, B);
    const QVariantMap L = Ligne_Stockee(R);
    EXPECT_EQ(L.value("Operateur_ID").toInt(), Op);
    EXPECT_EQ(L.value("Correspondant_Num").toString(), QStringLiteral("07"));
    EXPECT_EQ(L.value("Montant_Transfert").toInt(), 9000);
    EXPECT_EQ(L.value("Supplement").toInt(), 0);
    EXPECT_EQ(L.value("Reponse").toInt(), 0);
    EXPECT_EQ(L.value("Choix").toString(), QStringLiteral("RECEPTION DE CREDIT"));
    EXPECT_EQ(L.value("User_ID").toInt(), 3);
    EXPECT_EQ(L.value("Date").toDate(), QDate::currentDate());
    Verifier_Ligne(R, Status_Reception, QStringLiteral("VOUS AVEZ REÇUS DU CRÉDIT!"), 11200, QVariant(), 20200, QVariant());
    EXPECT_EQ(Valeur_Liste(R, "client").toString(), QStringLiteral("Vide!"));

    EXPECT_EQ(Fenetre->Credit_Djezzy_Label->text(), QStringLiteral("Crédit: 19 500 DA"));
    EXPECT_FALSE(Fenetre->Alerte_Credit_Djezzy);
}

TEST_F(Djezzy, Offre_Choisie_Sur_Trois_Pages)
{
    Scenario(Solde(12000, 200)
             + QStringLiteral("sur AT+CUSD=1,\"*760*0770123456*38162#\",15\nune-fois\nrepondre OK\n"
                              "cusd 1 15 Choisir votre offre:\\n1: Pass 100DA 1J\\n2: Pass 500DA 7J\\n9: Suite\n"
                              "sur AT+CUSD=1,\"9\",15\nune-fois\nrepondre OK\n"
                              "cusd 1 15 3: Pass 1000DA 15J\\n4: Pass 2000DA\\n9: Suite\n"
                              "sur AT+CUSD=1,\"9\",15\nune-fois\nrepondre OK\n"
                              "cusd 1 15 valable 30 jours\\n0: Retour\n"
                              "sur AT+CUSD=1,\"2\",15\nune-fois\nrepondre OK\n"
                              "cusd 1 15 Vous voulez activer Pass 500DA 7J sur le numero 0770123456\\n1 pour confirmer\\n2 pour annuler\n"
                              "sur AT+CUSD=1,\"1\",15\nune-fois\nrepondre OK\n"
                              "cusd 0 15 Votre demande est en cours de traitement\n")
             + Solde(11500, 200));
    Fenetre_Offres_Test W(*M);
    W.Choix_Du_Commis = QStringLiteral("2");
    M->Fenetres_Offres[Op] = &W;
    const int Id = Operation(0, Mode_Offre);
    M->Fenetre_Offres_Ouverte.insert(Id);
    ASSERT_TRUE(Attendre_Ligne_Au_Repos());

    // Pages gathered without their "SUITE" line; the last one ends the cut-off offer 4.
    EXPECT_EQ(W.Offres, QStringList({"CHOISIR VOTRE OFFRE:", "1: PASS 100DA 1J", "2: PASS 500DA 7J", "3: PASS 1000DA 15J",
                                     "4: PASS 2000DAVALABLE 30 JOURS", "0: RETOUR"}));
    EXPECT_EQ(W.Appels, QStringList({"Remplir_les_Offres", "Config_Offres", "Fermer"}));
    EXPECT_TRUE(M->Update_List_Djezzy_Memo.isEmpty());
    const QStringList &C = Modems[Op]->Commandes_Recues();
    const qsizetype Debut = C.indexOf(QStringLiteral("AT+CUSD=1,\"*760*0770123456*38162#\",15"));
    ASSERT_GE(Debut, 0);
    EXPECT_EQ(C.mid(Debut + 1, 4), QStringList({"AT+CUSD=1,\"9\",15", "AT+CUSD=1,\"9\",15", "AT+CUSD=1,\"2\",15",
                                                "AT+CUSD=1,\"1\",15"}));
    Verifier_Ligne(Id, Status_Succes, QStringLiteral("VOTRE DEMANDE EST EN COURS DE TRAITEMENT"), 12000, 200, 11500, 200);
    // Only the offer and its confirmation confirm something; the page links do not.
    EXPECT_EQ(Sons.count(QStringLiteral("Succes")), 2);
    const QString E = Colonne(Id, "EchangeOp").toString();
    EXPECT_TRUE(E.startsWith(Echange({"*760*0770123456*****#", "CHOISIR VOTRE OFFRE:\r\n1: PASS 100DA 1J\r\n2: PASS 500DA 7J\r\n9: SUITE",
                                      "9"})));
    EXPECT_TRUE(E.endsWith(Echange({"1", "VOTRE DEMANDE EST EN COURS DE TRAITEMENT"})));

    // The confirmed offer is learnt, once, under Operateur_ID 1.
    QSqlQuery Q(Base());
    ASSERT_TRUE(Q.exec(QStringLiteral("SELECT Operateur_ID, Offre FROM offre_table")));
    ASSERT_TRUE(Q.next());
    EXPECT_EQ(Q.value(0).toInt(), 1);
    EXPECT_EQ(Q.value(1).toString(), QStringLiteral("PASS:500DA:7J:"));
    EXPECT_FALSE(Q.next());
    M->Enregistrer_Dans_Liste_Offres(QStringLiteral("PASS:500DA:7J:"));
    EXPECT_EQ(Compter(QStringLiteral("offre_table")), 1);
}

TEST_F(Djezzy, Offre_Sans_Confirmation_Automatique_Puis_Annulee)
{
    Confirmation_Automatique_Djezzy = false;
    Scenario(Solde(12000, 200)
             + QStringLiteral("sur AT+CUSD=1,\"*760*0770123456*38162#\",15\nune-fois\nrepondre OK\n"
                              "cusd 1 15 Choisir votre offre:\\n1: Pass 100DA 1J\\n0: Retour\n"
                              "sur AT+CUSD=1,\"1\",15\nune-fois\nrepondre OK\n"
                              "cusd 1 15 Vous voulez activer Pass 100DA 1J sur le numero 0770123456\\n1 pour confirmer\\n2 pour annuler\n"
                              "sur AT+CUSD=1,\"2\",15\nune-fois\nrepondre OK\n"
                              "cusd 0 15 Votre demande est annulee\n")
             + Solde(12000, 200));
    Fenetre_Offres_Test W(*M);
    W.Choix_Du_Commis = QStringLiteral("1");
    W.Message = QStringLiteral("DÉLAI DE REPONSE EXPIRÉ");
    M->Fenetres_Offres[Op] = &W;
    const int Id = Operation(0, Mode_Offre);
    M->Fenetre_Offres_Ouverte.insert(Id);
    // The confirmation page waits for the clerk, who lets the countdown run out: the window
    // asks for the cancel and answers its cancel option.
    ASSERT_TRUE(Attendre([&] { return W.Appels.contains(QStringLiteral("Config_Confirmation")); }));
    EXPECT_EQ(W.Confirmation, Normaliser_Texte_Reponse(QStringLiteral(
                                  "VOUS VOULEZ ACTIVER PASS 100DA 1J SUR LE NUMERO 0770123456\r\n1 POUR CONFIRMER\r\n2 POUR ANNULER")));
    EXPECT_TRUE(M->Attente_Djezzy_Timer->isActive());
    M->Ligne(Op).Annulation_Demandee.Demander(Id);
    M->Envoyer_Reponse(Op, QStringLiteral("2"));
    ASSERT_TRUE(Attendre_Ligne_Au_Repos());

    Verifier_Ligne(Id, Status_Echec, QStringLiteral("DÉLAI DE REPONSE EXPIRÉ"), 12000, 200, 12000, 200);
    // Learnt when its confirmation page came, even though it was cancelled then.
    EXPECT_EQ(Compter(QStringLiteral("offre_table")), 1);
}

// "+CME ERROR: 100": the line switches to packed septets, asks again and reads the reply.
TEST_F(Djezzy, Codage_En_Septets_Apres_CME_100)
{
    const QString Septets = Coder_Texte_USSD(QStringLiteral("*710#"), Codage_Septets);
    Scenario(QStringLiteral("sur AT+CUSD=1,\"*710#\",15\nune-fois\nerreur 100\n"
                            "sur AT+CUSD=1,\"%1\",15\nune-fois\nrepondre OK\ncusd 0 15/7 Votre solde est 5000 DA\n")
                 .arg(Septets));
    M->Lancer_Consultation_Credit(Op);
    ASSERT_TRUE(Attendre_Ligne_Au_Repos());
    EXPECT_EQ(M->Ligne(Op).Codages_Texte_USSD, Codage_Septets);
    EXPECT_EQ(Modems[Op]->Commandes_Recues(),
              QStringList({"AT+CIMI", "AT+CUSD=1,\"*710#\",15", "AT+CUSD=1,\"" + Septets + "\",15", "AT+CSQ", "AT+CBC"}));
    EXPECT_EQ(M->Ligne(Op).Credit_Actuel, 5000);
    EXPECT_EQ(Fenetre->Credit_Djezzy_Label->text(), QStringLiteral("Crédit: 5 000 DA"));
}

// No network: three more requests, then the line is released and goes on with its list.
TEST_F(Djezzy, Erreurs_De_Solde_Liberent_La_Ligne)
{
    Scenario(QStringLiteral("sur AT+CUSD=1,\"*710#\",15\nerreur 30\n"));
    Fenetre->Credit_Djezzy_Label->setText(QStringLiteral("En attente.."));
    M->Lancer_Consultation_Credit(Op);
    M->Inserer_Requette_PING(Op);
    ASSERT_TRUE(Attendre_Ligne_Au_Repos());
    const QStringList &C = Modems[Op]->Commandes_Recues();
    EXPECT_EQ(C.count(QStringLiteral("AT+CUSD=1,\"*710#\",15")), 4);
    EXPECT_EQ(C.mid(5), QStringList({"AT+CSQ", "AT+CBC"})); // the queued entry ran (after AT+CIMI and the 4 requests)
    EXPECT_EQ(M->Ligne(Op).Compteur_Consultation, 0);             // reset by that entry
    EXPECT_EQ(Fenetre->Credit_Djezzy_Label->text(), QStringLiteral("Problème de réseau"));
    EXPECT_TRUE(Sons.contains(QStringLiteral("Echec")));
}

// An offer dialogue cut off after its first page leaves pages behind: the next offer's
// list holds only its own offers.
TEST_F(Djezzy, Pages_D_Une_Offre_Interrompue_Oubliees)
{
    Fenetre_Offres_Test W(*M);
    M->Fenetres_Offres[Op] = &W;
    auto Offre_En_Cours = [&](int Id) {
        TOperation_Courante &O = M->Ligne(Op).Operation_Courante;
        O = TOperation_Courante();
        O.Transfert_ID = QString::number(Id);
        O.Mode_ID = Mode_Offre;
        M->Ligne(Op).Etat_Ligne = Etat_Menu_Offres;
        M->Ligne(Op).Ligne_Occupee = true;
        M->Fenetre_Offres_Ouverte.insert(Id);
    };
    Offre_En_Cours(4101);
    M->Effectuer_Thematique_Traitement_Djezzy(Reponse_USSD(QStringLiteral("CHOISIR VOTRE OFFRE:\r\n1: PASS 100DA 1J\r\n9: SUITE"), 1));
    EXPECT_EQ(M->Update_List_Djezzy_Memo.size(), 2);
    // That dialogue ends without its last page; another offer begins.
    Offre_En_Cours(4102);
    M->Effectuer_Thematique_Traitement_Djezzy(Reponse_USSD(QStringLiteral("CHOISIR VOTRE OFFRE:\r\n1: MIX 300DA\r\n0: RETOUR"), 1));
    EXPECT_EQ(W.Offres, QStringList({"CHOISIR VOTRE OFFRE:", "1: MIX 300DA", "0: RETOUR"}));
}

TEST_F(Djezzy, Reponse_Non_Ecrite_Ne_Confirme_Rien)
{
    Inserer_Ligne(QStringLiteral("transfert_table"), 4321);
    M->Ligne(Op).Operation_Courante.Transfert_ID = QStringLiteral("4321");
    M->Ligne(Op).Operation_Courante.Mode_ID = Mode_Transfert;
    M->Ligne(Op).Etat_Ligne = 1;
    M->Retenir_Ligne(Op); // the answer cannot be written
    M->Envoyer_Reponse(Op, QStringLiteral("1"));
    EXPECT_NE(Colonne(4321, "Message_Transfert").toString(), QStringLiteral("CONFIRMATION ENVOYÉE"));
    EXPECT_EQ(Colonne(4321, "Status").toInt(), 3);
    EXPECT_EQ(Sons.count(QStringLiteral("Succes")), 0);
}
