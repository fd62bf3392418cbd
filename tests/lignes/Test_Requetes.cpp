// What the senders write: the operation's USSD request of each line and mode, in the
// line's coding; the exchange text it leaves; and the entries that are not written.
#include "Banc_Lignes.h"

#include "common/SMSCODEC.h"

namespace {

struct Cas_Requete {
    const char *Nom;
    int Operateur;
    int Mode;
    QString Numero;
    int Montant;
    int Reponse;
    QString Texte;         // the USSD text, PIN in clear
    int Codage = 1;
    QString Distributeur;  // Code_Distributeur_Mobilis in Structure.ini ("" none)
    bool Bonus_Djezzy = false;
    int Bonus = 0;
    int Etat = Etat_Operation_Envoyee;
};

} // namespace

class Requetes : public Banc_Lignes {};

TEST_F(Requetes, Texte_Ecrit_Par_Ligne_Mode_Et_Codage)
{
    const QString D = QStringLiteral("0770123456"), O = QStringLiteral("0550123456"), Mo = QStringLiteral("0660123456");
    const Cas_Requete Cas[] = {
        {"Djezzy transfert", 7, 1, D, 500, 0, "*760*0770123456*500*38162#"},
        {"Djezzy transfert sur le bonus (bonus = montant)", 7, 1, D, 500, 0, "*764*0770123456*500*38162#", 1, "", true, 500},
        {"Djezzy transfert, bonus insuffisant", 7, 1, D, 500, 0, "*760*0770123456*500*38162#", 1, "", true, 499},
        {"Djezzy facture", 7, 2, D, 1200, 0, "*761*0770123456*1200*38162#"},
        {"Djezzy offre sur le bonus", 7, 13, D, 0, 0, "*764*0770123456*38162#", 1, "", true, 1000, Etat_Menu_Offres},
        {"Djezzy offre, bonus sous 1000", 7, 13, D, 0, 0, "*760*0770123456*38162#", 1, "", true, 999, Etat_Menu_Offres},
        {"Djezzy numero brouille", 7, 1, Coder_Numero(D), 100, 0, "*760*0770123456*100*38162#"},
        {"Djezzy en septets", 7, 1, D, 500, 0, "*760*0770123456*500*38162#", 7},
        {"Ooredoo transfert", 5, 1, O, 300, 0, "*580*0550123456*300*9157#"},
        {"Ooredoo facture: 05 devient 01", 5, 2, O, 300, 0, "*580*0150123456*300*9157#"},
        {"Ooredoo offre", 5, 13, O, 0, 0, "*585*0550123456#", 1, "", false, 0, Etat_Menu_Offres},
        {"Mobilis transfert, distributeur 03", 6, 1, Mo, 1000, 0, "*630*0660123456*03*1000*4455#", 1, "03"},
        {"Mobilis transfert sans distributeur", 6, 1, Mo, 1000, 0, "*630*0660123456**1000*4455#"},
        {"Mobilis distributeur hors liste", 6, 1, Mo, 1000, 0, "*630*0660123456**1000*4455#", 1, "07"},
        {"Mobilis facture", 6, 2, Mo, 800, 0, "*633*0660123456*01*800*4455#", 1, "01"},
        {"Mobilis international", 6, 9, Mo, 800, 0, "*633*1*0660123456*01*800*4455#", 1, "01"},
        {"Mobilis offre", 6, 13, Mo, 800, 0, "*696*1*0660123456*01*800*4455#", 1, "01"},
        {"Mobilis transfert mode 6", 6, 6, Mo, 800, 0, "0660123456*01*800*4455#", 1, "01"},
        {"Mobilis gros", 6, 136, Mo, 800, 0, "0660123456*01*800*4455#", 1, "01"},
        {"Mobilis en septets", 6, 1, Mo, 1000, 0, "*630*0660123456*05*1000*4455#", 7, "05"},
        {"Sellekni recharge", 9, 111, "12345678901234", 0, 0, "*111*12345678901234#", 1, "", false, 0, Etat_Recharge_Sellekni},
        {"Sellekni offre", 9, 13, Mo, 500, 3, "*665*3*0660123456*500*7321#", 1, "", false, 0, Etat_Menu_Offres},
    };
    for (const Cas_Requete &C : Cas) {
        SCOPED_TRACE(C.Nom);
        Dossier->Ecrire(QStringLiteral("Structure.ini"),
                        C.Distributeur.isEmpty() ? QByteArray()
                                                 : "[Parametres]\r\nCode_Distributeur_Mobilis=" + C.Distributeur.toLatin1() + "\r\n");
        EnvBonusDjezzy = C.Bonus_Djezzy;
        Creer_Moteur();
        M->Ligne(Operateur_Djezzy).Bonus_Actuel = C.Bonus;
        M->Ligne(C.Operateur).Codages_Texte_USSD = C.Codage;
        Modems[C.Operateur]->Effacer_Commandes();
        const int Id = Mettre_En_File(C.Operateur, C.Mode, C.Numero, C.Montant, C.Reponse);

        M->Executer_Expediteur(C.Operateur);
        const QString Code = C.Codage == 7 ? Coder_Septets_Hexa(C.Texte) : C.Texte;
        const QString Commande = QStringLiteral("AT+CUSD=1,\"") + Code + QStringLiteral("\",15");
        ASSERT_TRUE(Attendre_Commandes(C.Operateur, 1));
        EXPECT_EQ(Derniere_Commande_Recue(C.Operateur).toStdString(), Commande.toStdString());
        EXPECT_EQ(M->Ligne(C.Operateur).Derniere_Commande, Commande);
        EXPECT_EQ(M->Ligne(C.Operateur).Etat_Ligne, C.Etat);
        EXPECT_TRUE(M->Ligne(C.Operateur).Ligne_Occupee);
        EXPECT_TRUE(M->Timer_Attente(C.Operateur)->isActive());
        // Shown in progress; stored failed until an outcome is written, but for a Mobilis
        // request or a Sellekni card, which act by themselves: "À vérifier" before they go.
        EXPECT_EQ(Valeur_Liste(Id, "Status").toInt(), Status_En_Cours);
        const bool Decisive = C.Operateur == Operateur_Mobilis || C.Mode == Mode_Recharge_Sellekni;
        EXPECT_EQ(Ligne_Stockee(Id).value(QStringLiteral("Status")).toInt(), Decisive ? Status_A_Verifier : Status_Echec);
        EXPECT_EQ(Ligne_Stockee(Id).value(QStringLiteral("Message_Transfert")).toString(),
                  Decisive ? QStringLiteral("REQUÊTE ENVOYÉE") : QString());

        // The exchange text: Djezzy and Ooredoo in clear, Mobilis and Sellekni as coded;
        // never the PIN.
        QString Pin = C.Operateur == 7 ? Pin_Djezzy : C.Operateur == 5 ? Pin_Ooredoo : C.Operateur == 6 ? Pin_Mobilis : Pin_Sellekni;
        QString Masque = C.Texte;
        Masque.replace(u'*' + Pin + u'#', QStringLiteral("*****#"));
        const bool Code_Enregistre = C.Operateur == 6 || C.Operateur == 9;
        const QString Attendu = Code_Enregistre && C.Codage == 7 ? Coder_Septets_Hexa(Masque) : Masque;
        EXPECT_EQ(Echange(Id).toStdString(), Entree_Echange(Attendu).toStdString());
        const QString Journal = M->Ligne(C.Operateur).Journal_Trafic.Lignes().join(u'\n');
        EXPECT_FALSE(Journal.contains(Pin)) << Journal.toStdString();
        EXPECT_TRUE(Journal.contains(QStringLiteral(" (Ecriture)")));
    }
}

// Typed or stored text never breaks out of the command: quotes, line ends, Ctrl-Z and
// Esc are taken out.
TEST_F(Requetes, Texte_Nettoye_Avant_La_Commande)
{
    Pin_Djezzy = QStringLiteral("38\"1\r\n6\x1a" "2\x1b");
    const int Id = Mettre_En_File(Operateur_Djezzy, Mode_Transfert, QStringLiteral("0770123456"), 500);
    M->Executer_Expediteur(Operateur_Djezzy);
    ASSERT_TRUE(Attendre_Commandes(Operateur_Djezzy, 1));
    EXPECT_EQ(Derniere_Commande_Recue(Operateur_Djezzy), QStringLiteral("AT+CUSD=1,\"*760*0770123456*500*38162#\",15"));
    EXPECT_EQ(Modems[Operateur_Djezzy]->Commandes_Recues().size(), 1);
    EXPECT_EQ(Valeur_Liste(Id, "Status").toInt(), Status_En_Cours);
}

struct Cas_Non_Ecrit {
    const char *Nom;
    int Mode;
    std::function<void(Banc_Lignes &, TJeu_Donnees &, int Id)> Preparer;
    int Status_Stocke;
    QString Message;
};

// An entry whose row is gone, already settled or of a mode the line cannot write is not
// written, and the line goes on with the next entry (here a PING: AT+CSQ).
TEST_F(Requetes, Entree_Non_Ecrite_Et_La_Ligne_Continue)
{
    const auto Supprimer = [](Banc_Lignes &, TJeu_Donnees &L, int Id) {
        Executer_SQL(QStringLiteral("DELETE FROM transfert_table WHERE Transfert_ID=?"), {Id});
        L.Supprimer_Ligne(L.Chercher_Ligne(QStringLiteral("Transfert_ID"), Id));
    };
    const auto Deja_Echouee = [](Banc_Lignes &, TJeu_Donnees &L, int Id) {
        L.Modifier_Valeur(L.Chercher_Ligne(QStringLiteral("Transfert_ID"), Id), QStringLiteral("Status"), 3);
    };
    const auto Rien = [](Banc_Lignes &, TJeu_Donnees &, int) {};
    const Cas_Non_Ecrit Cas[] = {
        {"ligne supprimee", Mode_Transfert, Supprimer, -1, QString()},
        {"ligne deja en echec", Mode_Transfert, Deja_Echouee, 3, QString()},
        {"mode sans requete sur la ligne", Mode_Transfert_Bonus, Rien, 3, QStringLiteral("OPÉRATION NON PRISE EN CHARGE PAR LA LIGNE")},
    };
    for (const Cas_Non_Ecrit &C : Cas) {
        SCOPED_TRACE(C.Nom);
        Creer_Moteur();
        Modems[Operateur_Djezzy]->Effacer_Commandes();
        const int Id = Mettre_En_File(Operateur_Djezzy, C.Mode, QStringLiteral("0770123456"), 500);
        M->Inserer_Requette_PING(Operateur_Djezzy);
        C.Preparer(*this, Liste, Id);

        M->Executer_Expediteur(Operateur_Djezzy);
        ASSERT_TRUE(Attendre([&] { return Modems[Operateur_Djezzy]->Commandes_Recues().contains(QStringLiteral("AT+CSQ")); }));
        EXPECT_TRUE(Modems[Operateur_Djezzy]->Commandes_Recues().filter(QStringLiteral("CUSD")).isEmpty());
        EXPECT_EQ(M->Ligne(Operateur_Djezzy).Operation_Courante.Mode_ID, Mode_PING);
        EXPECT_TRUE(M->Djezzy_list.IsEmpty());
        EXPECT_NE(M->Ligne(Operateur_Djezzy).Derniere_Commande.left(7), QStringLiteral("AT+CUSD"));
        const QVariantMap Ligne = Ligne_Stockee(Id);
        if (C.Status_Stocke < 0) {
            EXPECT_TRUE(Ligne.isEmpty());
        } else {
            EXPECT_EQ(Ligne.value(QStringLiteral("Status")).toInt(), C.Status_Stocke);
            EXPECT_EQ(Ligne.value(QStringLiteral("Message_Transfert")).toString(), C.Message);
        }
    }
}

// The main window shows another day: today's row is not loaded, the table says it still
// waits, so the request is written all the same.
TEST_F(Requetes, Ligne_Hors_Liste_Trouvee_Dans_La_Table)
{
    const int Id = Mettre_En_File(Operateur_Ooredoo, Mode_Transfert, QStringLiteral("0550123456"), 300);
    Liste.Supprimer_Ligne(Liste.Chercher_Ligne(QStringLiteral("Transfert_ID"), Id));
    M->Executer_Expediteur(Operateur_Ooredoo);
    ASSERT_TRUE(Attendre_Commandes(Operateur_Ooredoo, 1));
    EXPECT_EQ(Derniere_Commande_Recue(Operateur_Ooredoo), QStringLiteral("AT+CUSD=1,\"*580*0550123456*300*9157#\",15"));
    EXPECT_EQ(Echange(Id), Entree_Echange(QStringLiteral("*580*0550123456*300*****#")));
}

// A request that acts by itself, its doubt stored, meets a port that takes nothing: the
// operator got nothing, so the row is failed, not left to check, and no balance settles it.
TEST_F(Requetes, Requete_Decisive_Non_Ecrite_Echoue)
{
    struct Cas {
        const char *Nom;
        int Operateur, Mode;
        QString Numero;
        int Montant;
    };
    const Cas Table[] = {
        {"carte Sellekni", Operateur_Sellekni, Mode_Recharge_Sellekni, QStringLiteral("123456789012345"), 0},
        {"transfert Mobilis", Operateur_Mobilis, Mode_Transfert, QStringLiteral("0660123456"), 1000},
    };
    for (const Cas &C : Table) {
        SCOPED_TRACE(C.Nom);
        Creer_Moteur();
        const int Id = Mettre_En_File(C.Operateur, C.Mode, C.Numero, C.Montant);
        Modems[C.Operateur]->Debrancher();
        M->Executer_Expediteur(C.Operateur);
        EXPECT_EQ(Ligne_Stockee(Id).value(QStringLiteral("Status")).toInt(), Status_Echec);
        EXPECT_EQ(Ligne_Stockee(Id).value(QStringLiteral("Message_Transfert")).toString(),
                  QStringLiteral("APPAREIL DÉBRANCHÉ, REQUÊTE NON ENVOYÉE"));
        EXPECT_EQ(Valeur_Liste(Id, "Status").toInt(), Status_Echec);
        EXPECT_FALSE(M->Ligne(C.Operateur).Operation_Douteuse);
        ASSERT_TRUE(Modems[C.Operateur]->Rebrancher());
    }
}

// The device is gone: nothing left, the row fails at once and the line goes on.
TEST_F(Requetes, Appareil_Debranche_A_L_Envoi)
{
    const int Id = Mettre_En_File(Operateur_Djezzy, Mode_Transfert, QStringLiteral("0770123456"), 500);
    M->Inserer_Requette_PING(Operateur_Djezzy);
    Modems[Operateur_Djezzy]->Debrancher();
    M->Executer_Expediteur(Operateur_Djezzy);
    EXPECT_EQ(Ligne_Stockee(Id).value(QStringLiteral("Status")).toInt(), Status_Echec);
    EXPECT_EQ(Ligne_Stockee(Id).value(QStringLiteral("Message_Transfert")).toString(),
              QStringLiteral("APPAREIL DÉBRANCHÉ, REQUÊTE NON ENVOYÉE"));
    EXPECT_EQ(Valeur_Liste(Id, "Status").toInt(), Status_Echec);
    EXPECT_TRUE(Sons.contains(QStringLiteral("Echec")));
    // The PING ran (its write failed too): the watchdog will make the port anew.
    EXPECT_EQ(M->Ligne(Operateur_Djezzy).Operation_Courante.Mode_ID, Mode_PING);
    EXPECT_TRUE(M->PING_Djezzy_Timer->isActive());
    EXPECT_NE(M->Ligne(Operateur_Djezzy).Derniere_Commande.left(7), QStringLiteral("AT+CUSD"));
}

struct Cas_Requete_Moteur {
    const char *Nom;
    std::function<void(TExecution_Form &)> Action;
    int Operateur;
    QStringList Commandes;
    int Etat;
};

// The engine's own requests on each line.
TEST_F(Requetes, Requetes_Du_Moteur)
{
    M->Modele_Nokia = true;
    M->Com_Mobilis = Operateur_Mobilis;
    const Cas_Requete_Moteur Cas[] = {
        {"solde Djezzy", [](TExecution_Form &F) { F.Envoyer_Requette_Credit(7); }, 7, {"AT+CIMI", "AT+CUSD=1,\"*710#\",15"}, 2},
        {"solde Mobilis (Nokia)", [](TExecution_Form &F) { F.Envoyer_Requette_Credit(6); }, 6, {"AT+CUSD=1,\"*632*01*4455#\",15"}, 2},
        {"solde Mobilis sans Nokia: le signal", [](TExecution_Form &F) { F.Modele_Nokia = false; F.Envoyer_Requette_Credit(6); }, 6, {"AT+CSQ"}, 2},
        {"signal", [](TExecution_Form &F) { F.Envoyer_Requette_CSQ(5); }, 5, {"AT+CSQ"}, 2},
        {"batterie", [](TExecution_Form &F) { F.Envoyer_Requette_CBC(9); }, 9, {"AT+CBC"}, 2},
        {"constructeur", [](TExecution_Form &F) { F.Envoyer_Requette_CONSTRUCTEUR(6); }, 6, {"AT+CGMI"}, 10},
        // (A phone already known: the answer is not read as a new one, which would go on
        // with the character set while the next case runs.)
        {"IMEI", [](TExecution_Form &F) { F.IMEI_Mobilis = QStringLiteral("356938035643809"); F.Envoyer_Requette_IMEI(6); }, 6,
         {"AT+CGSN"}, 11},
        {"historique Ooredoo", [](TExecution_Form &F) { F.Envoyer_Requette_HIST(5); }, 5, {"AT+CUSD=1,\"*221*9157#\",15"}, 6},
        {"historique Mobilis", [](TExecution_Form &F) { F.Envoyer_Requette_HIST(6); }, 6, {"AT+CUSD=1,\"*631*01*4455#\",15"}, 6},
        {"conversion du bonus", [](TExecution_Form &F) { F.Envoyer_Requette_Convert_Bonus(5); }, 5, {"AT+CUSD=1,\"*582#\",15"}, 8},
        {"jeu de caracteres", [](TExecution_Form &F) { F.Envoyer_Requette_CSCS_GSM(7); }, 7, {"AT+CSCS=\"GSM\""}, 0},
        {"solde Sellekni en septets", [](TExecution_Form &F) { F.Ligne(9).Codages_Texte_USSD = 7; F.Envoyer_Requette_Credit(9); }, 9,
         {"AT+CIMI", "AT+CUSD=1,\"" + Coder_Septets_Hexa(QStringLiteral("*222#")) + "\",15"}, 2},
    };
    for (const Cas_Requete_Moteur &C : Cas) {
        SCOPED_TRACE(C.Nom);
        Modems[C.Operateur]->Effacer_Commandes();
        M->Ligne(C.Operateur).Etat_Ligne = 0;
        M->Ligne(C.Operateur).Ligne_Occupee = false;
        C.Action(*M);
        ASSERT_TRUE(Attendre_Commandes(C.Operateur, C.Commandes.size()));
        // The modem may already have answered and the chain gone on (signal, then battery).
        EXPECT_EQ(Modems[C.Operateur]->Commandes_Recues().mid(0, C.Commandes.size()), C.Commandes);
        EXPECT_EQ(M->Ligne(C.Operateur).Etat_Ligne, C.Etat);
        EXPECT_TRUE(M->Ligne(C.Operateur).Derniere_Commande == C.Commandes.last()
                    || (C.Commandes.last() == "AT+CSQ" && M->Ligne(C.Operateur).Derniere_Commande == "AT+CBC"))
            << M->Ligne(C.Operateur).Derniere_Commande.toStdString();
    }
    // The character-set step asks the balance 200 ms later; without a COM number it does
    // nothing.
    EXPECT_TRUE(M->CSCS_GSM_Djezzy_Timer->isActive());
    M->CSCS_GSM_Djezzy_TimerTimer();
    EXPECT_FALSE(M->CSCS_GSM_Djezzy_Timer->isActive());
    EXPECT_EQ(M->Ligne(7).Derniere_Commande, QStringLiteral("AT+CUSD=1,\"*710#\",15"));
    M->Sellekni_Envoi->Set_ComNumber(0);
    M->Envoyer_Requette_CSCS_GSM_A_Tous();
    EXPECT_FALSE(M->CSCS_GSM_Sellekni_Timer->isActive());
    EXPECT_TRUE(M->CSCS_GSM_Ooredoo_Timer->isActive());
}

// The activation SMS: the steps on the Djezzy activation port, the contract window due on
// "+CMGS:"; the Mobilis one on the activation COM number, its text by the entry.
TEST_F(Requetes, SMS_D_Activation)
{
    M->Djezzy_Activation->Set_ComNumber(Operateur_Sellekni); // a modem of the bench
    M->Texte_Activation_Djezzy = QStringLiteral("ACT \"0770123456\"\x1a");
    int Fins = 0;
    QObject::connect(M.get(), &TExecution_Form::Activation_Djezzy_Terminee, [&] { ++Fins; });
    M->Envoyer_Activation_Djezzy();
    Simulateur_Modem &S = *Modems[Operateur_Sellekni];
    ASSERT_TRUE(Attendre([&] { return S.Sms_Envoyes().size() == 1; }));
    EXPECT_EQ(S.Sms_Envoyes().first().Destinataire, QStringLiteral("888"));
    EXPECT_EQ(S.Sms_Envoyes().first().Texte, QStringLiteral("ACT 0770123456"));
    ASSERT_TRUE(Attendre([&] { return Fins == 1; }));
    EXPECT_FALSE(M->Djezzy_Activation->Est_Ouvert());

    Requette_Liste_Attente E;
    E.Mode_ID = Mode_Activation_Mobilis;
    E.N_Serie = QStringLiteral("8921300012345678");
    M->Mobilis_List.Append(E);
    M->Com_Mobilis = Operateur_Mobilis;
    M->Com_Mobilis_Activation = Operateur_Mobilis;
    // The message gets no "+CMGS:" (else the line may read it before the checks below).
    Scenario(Operateur_Mobilis, QStringLiteral("sur 8921300012345678\\x1A\nrepondre OK\n"));
    M->Executer_Expediteur(Operateur_Mobilis);
    Simulateur_Modem &Mo = *Modems[Operateur_Mobilis];
    ASSERT_TRUE(Attendre([&] { return Mo.Sms_Envoyes().size() == 1; }));
    EXPECT_EQ(Mo.Sms_Envoyes().first().Destinataire, QStringLiteral("444"));
    EXPECT_EQ(Mo.Sms_Envoyes().first().Texte, QStringLiteral("8921300012345678"));
    EXPECT_EQ(M->Ligne(Operateur_Mobilis).Etat_Ligne, Etat_Operation_Envoyee);
    // Unanswered, the reply wait frees the line.
    EXPECT_TRUE(M->Attente_Mobilis_Timer->isActive());
    M->Attente_Mobilis_TimerTimer();
    EXPECT_EQ(M->Ligne(Operateur_Mobilis).Etat_Ligne, Etat_Repos);
    EXPECT_FALSE(M->Ligne(Operateur_Mobilis).Ligne_Occupee);
}
