// How operations end: the outcome procedures and their rows, the reply wait, the signal
// watchdog that makes a silent port anew, cancel requests, the balance chains, the COM
// numbers, and whole operations run on simulated modems.
#include "Banc_Lignes.h"

#include <QLabel>
#include <QSignalSpy>

namespace {

struct Cas_Issue {
    const char *Nom;
    std::function<void(TExecution_Form &)> Issue;
    int Status_Liste;
    int Status_Stocke;
    QString Message;
    const char *Son;      // "" none
    bool Ligne_Libre;     // busy flag cleared and idle
    bool Douteuse;
    QString Label_Attente;
};

} // namespace

class Issues : public Banc_Lignes {
protected:
    // The line runs its operation (written, waiting for the operator).
    int Operation_En_Cours(int Op = Operateur_Djezzy, int Mode = Mode_Transfert,
                           const QString &Numero = QStringLiteral("0770123456"))
    {
        const int Id = Mettre_En_File(Op, Mode, Numero, 500);
        M->Executer_Expediteur(Op);
        EXPECT_EQ(Valeur_Liste(Id, "Status").toInt(), Status_En_Cours);
        return Id;
    }
};

TEST_F(Issues, Procedures_D_Issue)
{
    TMain_Form Fenetre;
    Main_Form = &Fenetre;
    Affichage = &Fenetre;
    const Cas_Issue Cas[] = {
        // Shown as the menu answered, stored to be checked until the operator's word.
        {"confirmation", [](TExecution_Form &F) { F.procedure_Confirmation(7); }, 2, Status_A_Verifier, "CONFIRMATION ENVOYÉE", "Succes",
         false, false, "Confirmation"},
        {"succes", [](TExecution_Form &F) { F.procedure_Succes(7, QStringLiteral("TRANSFERT D'UN MONTANT EFFECTUE")); }, 2, 2,
         "TRANSFERT D'UN MONTANT EFFECTUE", "", false, false, ""},
        {"echec", [](TExecution_Form &F) { F.procedure_Echec(7, QStringLiteral("SOLDE INSUFFISANT")); }, 3, 3, "SOLDE INSUFFISANT",
         "Echec", true, false, ""},
        {"doute", [](TExecution_Form &F) { F.procedure_Doute(7, QStringLiteral("TEXTE INCONNU")); }, Status_A_Verifier,
         Status_A_Verifier, "TEXTE INCONNU", "", false,
         true, ""},
        {"attente SMS", [](TExecution_Form &F) { F.procedure_Attente_SMS(7, QStringLiteral("UN SMS VOUS SERA ENVOYE")); }, 22, 22,
         "UN SMS VOUS SERA ENVOYE", "", false, false, ""},
        // The operator's text echoes the request: its PIN never reaches the row.
        {"echec qui reprend la requete",
         [](TExecution_Form &F) { F.procedure_Echec(7, QStringLiteral("*760*0770123456*500*38162# : CODE REFUSE")); }, 3, 3,
         "*760*0770123456*500*****# : CODE REFUSE", "Echec", true, false, ""},
        {"doute qui reprend la requete",
         [](TExecution_Form &F) { F.procedure_Doute(7, QStringLiteral("AT+CUSD=1,\"*760*0770123456*500*38162#\",15 ???")); },
         Status_Douteux, Status_Douteux, "AT+CUSD=1,\"*760*0770123456*500*****#\",15 ???", "", false, true, ""},
    };
    for (const Cas_Issue &C : Cas) {
        SCOPED_TRACE(C.Nom);
        Creer_Moteur();
        Sons.clear();
        const int Id = Operation_En_Cours();
        EXPECT_EQ(Fenetre.Label_Djezzy_Attente->text(), QStringLiteral("Envoi en cours"));
        // The clerk's filter hides the row: the outcome is written all the same.
        Liste.Definir_Filtre(QStringLiteral("Correspondant_Num='0550000000'"));
        C.Issue(*M);
        EXPECT_EQ(Valeur_Liste(Id, "Status").toInt(), C.Status_Liste);
        EXPECT_EQ(Valeur_Liste(Id, "Message_Transfert").toString(), C.Message);
        const QVariantMap L = Ligne_Stockee(Id);
        EXPECT_EQ(L.value(QStringLiteral("Status")).toInt(), C.Status_Stocke);
        EXPECT_EQ(L.value(QStringLiteral("Message_Transfert")).toString(), C.Message);
        EXPECT_EQ(Sons.contains(QLatin1String(C.Son)), *C.Son != 0) << Sons.join(u',').toStdString();
        EXPECT_EQ(!M->Ligne(7).Ligne_Occupee && M->Ligne(7).Etat_Ligne == 0, C.Ligne_Libre);
        EXPECT_EQ(M->Ligne(7).Operation_Douteuse, C.Douteuse);
        EXPECT_EQ(Fenetre.Label_Djezzy_Attente->text(), C.Label_Attente);
        // Only the confirmation keeps the reply wait running.
        EXPECT_EQ(M->Attente_Djezzy_Timer->isActive(), QString::fromLatin1(C.Nom) == QLatin1String("confirmation"));
    }
    // Without a running operation nothing is written (no row 0).
    Creer_Moteur();
    M->procedure_Echec(7, QStringLiteral("RIEN"));
    EXPECT_TRUE(Ligne_Stockee(0).isEmpty());
    Main_Form = nullptr;
}

struct Cas_Attente {
    const char *Nom;
    std::function<void(TExecution_Form &)> Avant;
    int Status;
    QString Message;
    bool Douteuse;
    // The main window shows another day: the row is read from the table, where a row
    // still waiting and one in progress look alike (stored failed, no message).
    bool Hors_Liste = false;
};

// The operator never answered: the reply wait's handler (called, not waited for) fails a
// request still in progress, makes a confirmed one doubtful, and the line goes on with
// its next entry.
TEST_F(Issues, Attente_De_Reponse_Expiree)
{
    const Cas_Attente Cas[] = {
        {"demande sans reponse", [](TExecution_Form &) {}, Status_Echec, "AUCUNE RÉPONSE DE L'OPÉRATEUR", false},
        {"confirmation sans suite", [](TExecution_Form &F) { F.Envoyer_Reponse(7, QStringLiteral("1")); }, Status_A_Verifier,
         "CONFIRMATION ENVOYÉE, AUCUNE RÉPONSE DE L'OPÉRATEUR", true},
        {"issue deja ecrite", [](TExecution_Form &F) { F.procedure_Attente_SMS(7, QStringLiteral("SMS")); }, 22, "SMS", false},
        {"demande sans reponse, hors de la liste", [](TExecution_Form &) {}, Status_Echec, "AUCUNE RÉPONSE DE L'OPÉRATEUR",
         false, true},
        // Failed already, with the operator's reason: the wait that ends later keeps it.
        {"echec deja ecrit, hors de la liste",
         [](TExecution_Form &F) {
             Executer_SQL(QStringLiteral("UpDate Transfert_Table SET Message_Transfert=? WHERE Transfert_ID=?"),
                          {QStringLiteral("SOLDE INSUFFISANT"), F.Ligne(7).Operation_Courante.Transfert_ID.toInt()});
         },
         Status_Echec, "SOLDE INSUFFISANT", false, true},
    };
    for (const Cas_Attente &C : Cas) {
        SCOPED_TRACE(C.Nom);
        Creer_Moteur();
        Sons.clear();
        Modems[Operateur_Djezzy]->Effacer_Commandes();
        const int Id = Operation_En_Cours();
        M->Inserer_Requette_PING(Operateur_Djezzy);
        if (C.Hors_Liste)
            Liste.Supprimer_Ligne(Liste.Chercher_Ligne(QStringLiteral("Transfert_ID"), Id));
        C.Avant(*M);
        M->Attente_Djezzy_TimerTimer();
        const QVariantMap L = Ligne_Stockee(Id);
        EXPECT_EQ(L.value(QStringLiteral("Status")).toInt(), C.Status);
        EXPECT_EQ(L.value(QStringLiteral("Message_Transfert")).toString(), C.Message);
        EXPECT_EQ(M->Ligne(7).Operation_Douteuse, C.Douteuse);
        // Only a row failed by the wait itself sounds the failure.
        EXPECT_EQ(Sons.contains(QStringLiteral("Echec")), C.Message == QStringLiteral("AUCUNE RÉPONSE DE L'OPÉRATEUR"));
        EXPECT_TRUE(M->Ligne(7).Journal_Trafic.Lignes().join(u'\n').contains(QStringLiteral("Attente_Djezzy_TimerTimer")));
        // The next entry runs.
        EXPECT_EQ(M->Ligne(7).Operation_Courante.Mode_ID, Mode_PING);
        ASSERT_TRUE(Attendre([&] { return Modems[7]->Commandes_Recues().contains(QStringLiteral("AT+CSQ")); }));
    }
    // The Sellekni line has its reply wait too; a card whose reply is lost may be used up:
    // doubtful, for the balance after it to settle.
    Creer_Moteur();
    const int Id = Operation_En_Cours(Operateur_Sellekni, Mode_Recharge_Sellekni, QStringLiteral("12345678901234"));
    EXPECT_TRUE(M->Attente_Sellekni_Timer->isActive());
    M->Attente_Sellekni_TimerTimer();
    EXPECT_EQ(Ligne_Stockee(Id).value(QStringLiteral("Status")).toInt(), Status_A_Verifier);
    EXPECT_EQ(Ligne_Stockee(Id).value(QStringLiteral("Message_Transfert")).toString(),
              QStringLiteral("AUCUNE RÉPONSE DE L'OPÉRATEUR"));
    EXPECT_FALSE(M->Ligne(Operateur_Sellekni).Ligne_Occupee);

    // A line idle but still held (an answer of the balance chain that never came): the wait
    // frees it, and the entry queued meanwhile runs.
    Creer_Moteur();
    Modems[Operateur_Djezzy]->Effacer_Commandes();
    M->Ligne(7).Etat_Ligne = Etat_Repos;
    M->Ligne(7).Ligne_Occupee = true;
    M->Attente_Djezzy_TimerTimer();
    EXPECT_FALSE(M->Ligne(7).Ligne_Occupee);
    M->Ligne(7).Ligne_Occupee = true;
    M->Inserer_Requette_PING(Operateur_Djezzy);
    EXPECT_EQ(M->Djezzy_list.Count(), 1);
    M->Attente_Djezzy_TimerTimer();
    EXPECT_TRUE(M->Djezzy_list.IsEmpty());
    ASSERT_TRUE(Attendre([&] { return Modems[7]->Commandes_Recues().contains(QStringLiteral("AT+CSQ")); }));
}

// The balance request before a queued top-up carries the top-up's number; its reply wait
// ends without an answer: the top-up, not sent yet, is not failed but goes out next,
// whether the main window's list holds its row or not (from the table, a row still
// waiting and one in progress look alike: stored failed, no message).
class Attente_De_Solde : public Banc_Lignes, public ::testing::WithParamInterface<bool> {};

TEST_P(Attente_De_Solde, Expiree_La_Recharge_En_File_Part)
{
    const bool Hors_Liste = GetParam();
    // The balance request gets its OK and nothing more.
    Scenario(Operateur_Djezzy, QStringLiteral("sur AT+CUSD=1,\"*710#\",15\nune-fois\nrepondre OK\n"));
    M->Ajouter_Operation(Operateur_Djezzy, Mode_Transfert, 1, QString(), QStringLiteral("0770123456"), 500, 0, 0, QString());
    const int Id = M->Dernier_Transfert_ID;
    if (Hors_Liste)
        Liste.Supprimer_Ligne(Liste.Chercher_Ligne(QStringLiteral("Transfert_ID"), Id));
    ASSERT_TRUE(Attendre([&] { return M->Ligne(7).Operation_Courante.Mode_ID == Mode_Credit && M->Ligne(7).Etat_Ligne == Etat_Consultation; }))
        << Modems[7]->Commandes_Recues().join(u' ').toStdString();
    EXPECT_EQ(M->Ligne(7).Operation_Courante.Transfert_ID, QString::number(Id));
    EXPECT_TRUE(M->Attente_Djezzy_Timer->isActive());

    M->Attente_Djezzy_TimerTimer();
    ASSERT_TRUE(Attendre([&] { return Modems[7]->Commandes_Recues().contains(QStringLiteral("AT+CUSD=1,\"*760*0770123456*500*38162#\",15")); }))
        << M->Ligne(7).Journal_Trafic.Lignes().join(u'\n').toStdString();
    const QVariantMap L = Ligne_Stockee(Id);
    EXPECT_EQ(L.value(QStringLiteral("Status")).toInt(), Status_Echec); // stored failed until its outcome
    EXPECT_EQ(L.value(QStringLiteral("Message_Transfert")).toString(), QString());
    if (!Hors_Liste)
        EXPECT_EQ(Valeur_Liste(Id, "Status").toInt(), Status_En_Cours);
    EXPECT_FALSE(Sons.contains(QStringLiteral("Echec")));
}

INSTANTIATE_TEST_SUITE_P(Liste, Attente_De_Solde, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &I) { return I.param ? "Hors_De_La_Liste" : "Dans_La_Liste"; });

// The modem is pulled out while the operator's reply is awaited, then plugged back: the
// row fails at once (never a success), the PING after it finds no modem, and the line runs
// its next entries on the modem back once that PING's watchdog made the port anew.
TEST_F(Issues, Port_Perdu_Pendant_La_Demande)
{
    // The watchdog's end is the test's to call.
    M->PING_Djezzy_Timer->setInterval(600000);
    const int Id = Operation_En_Cours();
    M->Inserer_Requette_PING(Operateur_Djezzy);
    const int Suivante = Mettre_En_File(Operateur_Djezzy, Mode_Transfert, QStringLiteral("0770654321"), 200);
    Simulateur_Modem &S = *Modems[Operateur_Djezzy];
    S.Debrancher();
    ASSERT_TRUE(Attendre([&] {
        return Ligne_Stockee(Id).value(QStringLiteral("Message_Transfert")).toString() == QStringLiteral("AUCUNE RÉPONSE DE L'OPÉRATEUR");
    })) << M->Ligne(7).Journal_Trafic.Lignes().join(u'\n').toStdString();
    EXPECT_EQ(Ligne_Stockee(Id).value(QStringLiteral("Status")).toInt(), Status_Echec);
    EXPECT_EQ(M->Ligne(Operateur_Djezzy).Operation_Courante.Mode_ID, Mode_PING);
    ASSERT_TRUE(M->PING_Djezzy_Timer->isActive());
    ASSERT_TRUE(S.Rebrancher());
    S.Effacer_Commandes();
    M->PING_Djezzy_TimerTimer();
    ASSERT_TRUE(Attendre([&] { return S.Commandes_Recues().contains(QStringLiteral("AT+CUSD=1,\"*760*0770654321*200*38162#\",15")); }))
        << M->Ligne(7).Journal_Trafic.Lignes().join(u'\n').toStdString();
    EXPECT_EQ(S.Commandes_Recues().first(), QStringLiteral("AT+CUSD=1,\"*760*0770654321*200*38162#\",15"));
    S.Envoyer_Octets("\r\n+CUSD: 0,\"Transfert EFFECTUE\",15\r\n");
    ASSERT_TRUE(Attendre([&] { return Ligne_Stockee(Suivante).value(QStringLiteral("Status")).toInt() == Status_Succes; }));
    EXPECT_EQ(Ligne_Stockee(Id).value(QStringLiteral("Status")).toInt(), Status_Echec);

    // A port made anew while an operation waits on the old one: that operation fails.
    const int Troisieme = Operation_En_Cours(Operateur_Djezzy, Mode_Transfert, QStringLiteral("0770111111"));
    M->PING_Djezzy_TimerTimer();
    EXPECT_EQ(Ligne_Stockee(Troisieme).value(QStringLiteral("Status")).toInt(), Status_Echec);
    EXPECT_FALSE(M->Ligne(Operateur_Djezzy).Ligne_Occupee);
}

// AT+CSQ unanswered after an unplug: the watchdog makes the port anew with its COM number
// and handler, and the line goes on with the entry after the PING.
TEST_F(Issues, Surveillance_Du_Signal)
{
    Simulateur_Modem &S = *Modems[Operateur_Djezzy];
    QSignalSpy Erreurs(M->Djezzy_Envoi, &Port_Serie::Erreur_Port);
    ASSERT_TRUE(M->Ecrire_Sur_Port(Operateur_Djezzy, QStringLiteral("AT\r\n")));
    S.Debrancher();
    // The engine's port met the unplug before the line goes on.
    ASSERT_TRUE(Attendre([&] { return !Erreurs.isEmpty(); }));
    M->Inserer_Requette_PING(Operateur_Djezzy);
    const int Id = Mettre_En_File(Operateur_Djezzy, Mode_Transfert, QStringLiteral("0770123456"), 500);
    M->Executer_Expediteur(Operateur_Djezzy);
    EXPECT_EQ(M->Ligne(7).Operation_Courante.Mode_ID, Mode_PING);
    EXPECT_TRUE(M->PING_Djezzy_Timer->isActive());

    ASSERT_TRUE(S.Rebrancher());
    S.Effacer_Commandes();
    Port_Serie *Ancien = M->Djezzy_Envoi;
    QPointer<Port_Serie> Garde(Ancien);
    M->PING_Djezzy_TimerTimer();
    EXPECT_FALSE(M->PING_Djezzy_Timer->isActive());
    EXPECT_NE(M->Djezzy_Envoi, Ancien);
    EXPECT_EQ(M->Djezzy_Envoi->ComNumber(), Operateur_Djezzy);
    EXPECT_EQ(M->findChild<Port_Serie *>(QStringLiteral("Djezzy_Envoi")), M->Djezzy_Envoi);
    EXPECT_TRUE(Attendre([&] { return Garde.isNull(); })); // the old port is gone
    // The transfer after the PING was written on the new port, and its reply comes back
    // through the engine's handler.
    ASSERT_TRUE(Attendre_Commandes(Operateur_Djezzy, 1));
    EXPECT_EQ(S.Commandes_Recues().first(), QStringLiteral("AT+CUSD=1,\"*760*0770123456*500*38162#\",15"));
    S.Envoyer_Octets("\r\n+CUSD: 0,\"Transfert EFFECTUE\",15\r\n");
    ASSERT_TRUE(Attendre([&] { return Ligne_Stockee(Id).value(QStringLiteral("Status")).toInt() == Status_Succes; }));
}

// A whole transfer on the Djezzy line, queued by Ajouter_Operation: balance chains before
// and after, the confirmation menu answered, the operator's word, the exchange text.
TEST_F(Issues, Transfert_Complet)
{
    Scenario(Operateur_Djezzy, QStringLiteral(
        "sur AT+CUSD=1,\"*710#\",15\n"
        "repondre OK\n"
        "cusd 0 15 Votre solde est 10000 DA\n"
        "sur AT+CUSD=1,\"*760*0770123456*500*38162#\",15\n"
        "repondre OK\n"
        "pause 20\n"
        "cusd 1 15 Transferer 500 DA au 0770123456\\n1 pour confirmer\\n2 pour annuler\n"
        "sur AT+CUSD=1,\"1\",15\n"
        "repondre OK\n"
        "coupure\n"
        "cusd 0 15 Le transfert de 500 DA est EFFECTUE\n"));
    M->Ajouter_Operation(Operateur_Djezzy, Mode_Transfert, 1, QString(), QStringLiteral("0770123456"), 500, 0, 0, QString());
    const int Id = M->Dernier_Transfert_ID;
    ASSERT_TRUE(Attendre([&] { return M->Djezzy_list.IsEmpty() && M->Ligne(7).Etat_Ligne == 0 && !M->Ligne(7).Ligne_Occupee; }, Attente_Max_Ms))
        << M->Parseurs().join(u' ').toStdString();
    const QStringList Attendues{
        "AT+CSQ", "AT+CBC",                                         // PING
        "AT+CIMI", "AT+CUSD=1,\"*710#\",15", "AT+CSQ", "AT+CBC",    // CREDIT before, the SIM's identity first
        "AT+CUSD=1,\"*760*0770123456*500*38162#\",15", "AT+CUSD=1,\"1\",15", // the transfer
        "AT+CSQ", "AT+CBC",                                         // PING
        "AT+CUSD=1,\"*710#\",15", "AT+CSQ", "AT+CBC"};              // CREDIT after
    EXPECT_EQ(Modems[Operateur_Djezzy]->Commandes_Recues(), Attendues);
    const QVariantMap L = Ligne_Stockee(Id);
    EXPECT_EQ(L.value(QStringLiteral("Status")).toInt(), Status_Succes);
    EXPECT_EQ(L.value(QStringLiteral("Message_Transfert")).toString(), QStringLiteral("LE TRANSFERT DE 500 DA EST EFFECTUE"));
    EXPECT_EQ(L.value(QStringLiteral("EchangeOp")).toString(),
              Entree_Echange(QStringLiteral("*760*0770123456*500*****#")) + QStringLiteral("\r\n")
                  + Entree_Echange(QStringLiteral("TRANSFERER 500 DA AU 0770123456\r\n1 POUR CONFIRMER\r\n2 POUR ANNULER"))
                  + QStringLiteral("\r\n") + Entree_Echange(QStringLiteral("1")) + QStringLiteral("\r\n")
                  + Entree_Echange(QStringLiteral("LE TRANSFERT DE 500 DA EST EFFECTUE")));
    EXPECT_EQ(Valeur_Liste(Id, "Status").toInt(), Status_Succes);
    EXPECT_EQ(Valeur_Liste(Id, "EchangeOp").toString(), L.value(QStringLiteral("EchangeOp")).toString());
    EXPECT_TRUE(Sons.contains(QStringLiteral("Succes")));
}

// A cancel request answers the menu with its cancel option, marks no confirmation, and
// ends with the transaction; the clerk's cancel key touches only what runs now.
TEST_F(Issues, Annulation_Par_Transaction)
{
    Scenario(Operateur_Djezzy, QStringLiteral(
        "motif AT\\+CUSD=1,\"\\*760.*\n"
        "repondre OK\n"
        "cusd 1 15 Transferer 500 DA\\n1 pour confirmer\\n2 pour annuler\n"
        "sur AT+CUSD=1,\"2\",15\n"
        "repondre OK\n"
        "cusd 0 15 Votre demande est ANNULEE\n"));
    const int Id = Operation_En_Cours();
    M->Annuler_Operation_En_Cours();
    EXPECT_TRUE(M->Annulation_Active(7));
    const int Suivante = Mettre_En_File(Operateur_Djezzy, Mode_Transfert, QStringLiteral("0770123456"), 500);
    ASSERT_TRUE(Attendre([&] { return Ligne_Stockee(Id).value(QStringLiteral("Status")).toInt() == Status_Echec
                                      && !Ligne_Stockee(Id).value(QStringLiteral("Message_Transfert")).toString().isEmpty(); }));
    EXPECT_EQ(Ligne_Stockee(Id).value(QStringLiteral("Message_Transfert")).toString(), QStringLiteral("OPÉRATION ANNULÉE PAR L'UTILISATEUR"));
    EXPECT_FALSE(Echange(Id).contains(QStringLiteral("CONFIRMATION")));
    EXPECT_TRUE(Echange(Id).contains(Entree_Echange(QStringLiteral("2"))));
    EXPECT_FALSE(M->Ligne(7).Annulation_Demandee.Est_Demandee(Id));
    // The operation recorded after the cancel is not cancelled: its menu gets the confirm
    // option.
    ASSERT_TRUE(Attendre([&] { return Derniere_Commande_Recue(7) == QStringLiteral("AT+CUSD=1,\"1\",15"); }));
    EXPECT_EQ(Ligne_Stockee(Suivante).value(QStringLiteral("Message_Transfert")).toString(), QStringLiteral("CONFIRMATION ENVOYÉE"));
    const QStringList P = M->Parseurs();
    EXPECT_EQ(P.count(QStringLiteral("Annuler_Flexy_Traitement_Djezzy")), 2);
    EXPECT_EQ(P.count(QStringLiteral("Effectuer_Flexy_Traitement_Djezzy")), 1);
}

// A balance chain started outside the queue on a free line links no transaction: the
// links of the entry run before are not rewritten; an operation queued meanwhile takes
// its opening balance from it.
TEST_F(Issues, Chaine_De_Solde_Hors_File)
{
    TOperation_Courante &O = M->Ligne(Operateur_Ooredoo).Operation_Courante;
    O.Mode_ID = Mode_Credit;
    O.Transfert_ID = QStringLiteral("4500");
    O.Precedent_ID = 4500;
    O.Suivant_ID = 4501;
    M->Envoyer_Requette_Credit(Operateur_Ooredoo);
    EXPECT_EQ(M->Ligne(5).Operation_Courante.Precedent_ID, 0);
    EXPECT_EQ(M->Ligne(5).Operation_Courante.Suivant_ID, 0);
    EXPECT_TRUE(M->Ligne(5).Ligne_Occupee);
    EXPECT_TRUE(M->Attente_Ooredoo_Credit_Timer->isActive());
    M->Ajouter_Operation(Operateur_Ooredoo, Mode_Transfert, 1, QString(), QStringLiteral("0550123456"), 300, 0, 0, QString());
    EXPECT_EQ(M->Ligne(5).Operation_Courante.Suivant_ID, M->Dernier_Transfert_ID);

    // From outside while the line runs an entry: not interrupted, a balance waits its turn.
    const int Avant = M->Ooredoo_List.Count();
    Modems[Operateur_Ooredoo]->Effacer_Commandes();
    M->Ligne(Operateur_Sellekni).Ligne_Occupee = true;
    M->Lancer_Consultation_Credit(Operateur_Sellekni);
    EXPECT_EQ(M->Sellekni_List.Count(), 2); // PING, CREDIT
    M->Lancer_Consultation_Credit(Operateur_Sellekni);
    EXPECT_EQ(M->Sellekni_List.Count(), 2);
    M->Lancer_Consultation_Credit(Operateur_Ooredoo); // a CREDIT already waits
    EXPECT_EQ(M->Ooredoo_List.Count(), Avant);
    // The re-ask timer asks again, within the chain.
    M->Attente_Ooredoo_Credit_TimerTimer();
    ASSERT_TRUE(Attendre_Commandes(Operateur_Ooredoo, 1));
    EXPECT_EQ(Derniere_Commande_Recue(Operateur_Ooredoo), QStringLiteral("AT+CUSD=1,\"*200*9157#\",15"));
    EXPECT_EQ(M->Ligne(5).Operation_Courante.Suivant_ID, M->Dernier_Transfert_ID);
}

// The exchange text grows by entries; written by number even when the list does not hold
// the row; a PIN answered alone is masked.
TEST_F(Issues, Texte_D_Echange)
{
    const int Id = Mettre_En_File(Operateur_Ooredoo, Mode_Transfert, QStringLiteral("0550123456"), 300);
    M->Ligne(5).Operation_Courante.Transfert_ID = QString::number(Id);
    M->Ajouter_ValeurChamp(5, QStringLiteral("L'OFFRE \"A\"\r\n\r\n\r\nFIN"));
    EXPECT_EQ(Echange(Id), Entree_Echange(QStringLiteral("L'OFFRE \"A\"\r\nFIN")));
    Liste.Supprimer_Ligne(Liste.Chercher_Ligne(QStringLiteral("Transfert_ID"), Id));
    M->Ajouter_ValeurChamp(5, Pin_Ooredoo);
    EXPECT_EQ(Echange(Id), Entree_Echange(QStringLiteral("L'OFFRE \"A\"\r\nFIN")) + QStringLiteral("\r\n") + Entree_Echange(QStringLiteral("****")));
    M->Ajouter_ValeurChamp(8, QStringLiteral("rien"));
    M->Ligne(5).Operation_Courante.Transfert_ID.clear();
    M->Ajouter_ValeurChamp(5, QStringLiteral("rien"));
    EXPECT_FALSE(Echange(Id).contains(QStringLiteral("rien")));
}

// Menu answers in each coding; the Sellekni choice changes nothing but the exchange and the
// line's last command (a re-send repeats the choice).
TEST_F(Issues, Reponses_Aux_Menus)
{
    const int Id = Operation_En_Cours();
    Modems[7]->Effacer_Commandes();
    M->Ligne(7).Codages_Texte_USSD = 7;
    M->Envoyer_Reponse(7, QStringLiteral("1"));
    ASSERT_TRUE(Attendre_Commandes(7, 1));
    EXPECT_EQ(Derniere_Commande_Recue(7), QStringLiteral("AT+CUSD=1,\"31\",15"));
    EXPECT_EQ(M->Ligne(7).Derniere_Commande, QStringLiteral("AT+CUSD=1,\"31\",15"));
    EXPECT_EQ(Ligne_Stockee(Id).value(QStringLiteral("Message_Transfert")).toString(), QStringLiteral("CONFIRMATION ENVOYÉE"));

    const int S = Operation_En_Cours(Operateur_Sellekni, Mode_Offre, QStringLiteral("0660123456"));
    Modems[9]->Effacer_Commandes();
    M->Envoyer_Choix_Offre_Sellekni(QStringLiteral("1\"2\r"));
    ASSERT_TRUE(Attendre_Commandes(9, 1));
    EXPECT_EQ(Derniere_Commande_Recue(9), QStringLiteral("AT+CUSD=1,\"12\",15"));
    EXPECT_EQ(M->Ligne(9).Derniere_Commande, QStringLiteral("AT+CUSD=1,\"12\",15"));
    EXPECT_EQ(Valeur_Liste(S, "Status").toInt(), Status_En_Cours);
    EXPECT_TRUE(Echange(S).endsWith(Entree_Echange(QStringLiteral("12"))));
}

TEST_F(Issues, Numeros_COM)
{
    TMain_Form Fenetre;
    Main_Form = &Fenetre;
    M->Definir_Affichage(&Fenetre);
    Dossier->Ecrire(QStringLiteral("Structure.ini"), "[Parametres]\r\nMobilis=6\r\nDjezzy=7\r\nOoredoo=0\r\nMobilis_Activations=12\r\n");
    ASSERT_TRUE(M->Ecrire_Sur_Port(Operateur_Djezzy, QStringLiteral("AT\r\n")));
    M->Affecter_les_ComNumber();
    EXPECT_FALSE(M->Djezzy_Envoi->Est_Ouvert());
    EXPECT_EQ(M->Djezzy_Envoi->ComNumber(), 7);
    EXPECT_EQ(M->Mobilis_Envoi->ComNumber(), 6);
    EXPECT_EQ(M->Ooredoo_Envoi->ComNumber(), 0);
    EXPECT_EQ(M->Sellekni_Envoi->ComNumber(), 0);
    EXPECT_EQ(M->Com_Djezzy_Activation, 7);
    EXPECT_EQ(M->Djezzy_Activation->ComNumber(), 7);
    EXPECT_EQ(M->Com_Mobilis_Activation, 12);
    EXPECT_EQ(Fenetre.Credit_Ooredoo_Label->text(), QStringLiteral("Appareil débranché!"));
    EXPECT_EQ(Fenetre.Credit_Sellekni_Label->text(), QStringLiteral("Appareil sellekni débranché!"));
    EXPECT_NE(Fenetre.Credit_Djezzy_Label->text(), QStringLiteral("Appareil débranché!"));
    Main_Form = nullptr;
}

struct Cas_Lecteur {
    const char *Reponse;
    int Signal;
    int Batterie;
    bool En_Charge;
};

TEST(Lecteurs, Signal_Et_Batterie)
{
    const Cas_Lecteur Cas[] = {
        {"+CSQ: 5,99", 5, 0, false},         {"+CSQ: 17,99\r\nOK", 17, 0, false}, {"+CSQ:17,99", 17, 0, false},
        {"+CSQ: ,99", 0, 0, false},          {"CSQ", 0, 0, false},                {"+CBC: 1,40", 0, 40, true},
        {"+CBC: 0,85", 0, 85, false},        {"+CBC: 0,85,4100", 0, 85, false},   {"+CBC: 0", 0, 0, false},
        {"+CBC: X", 0, 0, false},            {"+CSQ: 99999999999,1", 0, 0, false},
    };
    for (const Cas_Lecteur &C : Cas) {
        SCOPED_TRACE(C.Reponse);
        bool En_Charge = true;
        EXPECT_EQ(TExecution_Form::Get_signal_quality(QString::fromLatin1(C.Reponse)), C.Signal);
        EXPECT_EQ(TExecution_Form::Get_Niveau_Batterie(QString::fromLatin1(C.Reponse), En_Charge), C.Batterie);
        EXPECT_EQ(En_Charge, C.En_Charge);
    }
}

// Lent to a console, a line takes no entry and writes nothing; given back, it goes on.
TEST_F(Issues, Ligne_Pretee)
{
    M->Inserer_Requette_PING(Operateur_Ooredoo);
    M->Retenir_Ligne(Operateur_Ooredoo);
    M->Executer_Expediteur(Operateur_Ooredoo);
    EXPECT_EQ(M->Ooredoo_List.Count(), 1);
    EXPECT_FALSE(M->Envoyer_Commande_AT(QStringLiteral("AT"), Operateur_Ooredoo));
    M->Relacher_Ligne(Operateur_Ooredoo);
    EXPECT_TRUE(M->Ooredoo_List.IsEmpty());
    ASSERT_TRUE(Attendre_Commandes(Operateur_Ooredoo, 1));
    EXPECT_EQ(Modems[Operateur_Ooredoo]->Commandes_Recues(), QStringList{QStringLiteral("AT+CSQ")});
}

// The wait step: 3 ms on the other lines, the entry's own on Mobilis, which ends idle.
TEST_F(Issues, Pas_D_Attente)
{
    M->Inserer_Requette_WAIT(Operateur_Mobilis, 25000);
    M->Executer_Expediteur(Operateur_Mobilis);
    EXPECT_EQ(M->Ligne(6).Etat_Ligne, Etat_Attente_Mobilis);
    EXPECT_EQ(M->Wait_Mobilis_Timer->interval(), 25000);
    EXPECT_TRUE(M->Wait_Mobilis_Timer->isActive());
    M->Wait_Mobilis_TimerTimer();
    EXPECT_EQ(M->Ligne(6).Etat_Ligne, Etat_Repos);
    EXPECT_FALSE(M->Ligne(6).Ligne_Occupee);

    M->Inserer_Requette_WAIT(Operateur_Djezzy, 10000);
    M->Inserer_Requette_PING(Operateur_Djezzy);
    M->Executer_Expediteur(Operateur_Djezzy);
    EXPECT_EQ(M->Wait_Djezzy_Timer->interval(), 3);
    ASSERT_TRUE(Attendre_Commandes(Operateur_Djezzy, 1));
    EXPECT_EQ(Derniere_Commande_Recue(Operateur_Djezzy), QStringLiteral("AT+CSQ"));
}
