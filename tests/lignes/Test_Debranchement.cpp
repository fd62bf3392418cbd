// A line whose phone is unplugged: its panel says so, the line is not left busy, the log
// says it once per unplug, and the phone plugged back shows its balance again. Real engine
// and ports on the simulated phones; the panels are a recording display.
#include "Affichage_Enregistre.h"
#include "Banc_Lignes.h"

namespace {

struct Cas_Ligne {
    const char *Nom;
    int Op;
    QString Debranche; // what the balance label reads
};

const Cas_Ligne Lignes_Cas[] = {
    {"Djezzy", Operateur_Djezzy, QStringLiteral("Appareil débranché!")},
    {"Ooredoo", Operateur_Ooredoo, QStringLiteral("Appareil débranché!")},
    {"Mobilis", Operateur_Mobilis, QStringLiteral("Appareil débranché!")},
    {"Sellekni", Operateur_Sellekni, QStringLiteral("Appareil sellekni débranché!")},
};

} // namespace

class Debranchement : public Banc_Lignes {
protected:
    Affichage_Enregistre Ecran;

    void SetUp() override
    {
        Affichage = &Ecran;
        Banc_Lignes::SetUp();
    }

    using Gestionnaire = void (TExecution_Form::*)();
    static Gestionnaire Par_Ligne(int Op, Gestionnaire Ooredoo, Gestionnaire Mobilis, Gestionnaire Djezzy, Gestionnaire Sellekni)
    {
        return Op == Operateur_Ooredoo ? Ooredoo : Op == Operateur_Mobilis ? Mobilis : Op == Operateur_Djezzy ? Djezzy : Sellekni;
    }

    // The port care's watchdog, as its timer would run it.
    void Veille_Du_Port(int Op)
    {
        using F = TExecution_Form;
        if (M->Timer_PING(Op)->isActive())
            (M.get()->*Par_Ligne(Op, &F::PING_Ooredoo_TimerTimer, &F::PING_Mobilis_TimerTimer, &F::PING_Djezzy_TimerTimer,
                                 &F::PING_Sellekni_TimerTimer))();
    }
    // The balance asked again by time.
    void Relance_Du_Solde(int Op)
    {
        using F = TExecution_Form;
        (M.get()->*Par_Ligne(Op, &F::Attente_Ooredoo_Credit_TimerTimer, &F::Attente_Mobilis_Credit_TimerTimer,
                             &F::Attente_Djezzy_Credit_TimerTimer, &F::Attente_Sellekni_Credit_TimerTimer))();
    }

    int Fois_Debranche(int Op) const
    {
        int N = 0;
        for (const QString &L : M->Ligne(Op).Journal_Trafic.Lignes())
            if (L.contains(QStringLiteral("est débranché")))
                ++N;
        return N;
    }

    void Attendre_Repos(int Op)
    {
        EXPECT_TRUE(Attendre([&] { return !M->Ligne(Op).Ligne_Occupee && M->Ligne(Op).Etat_Ligne == Etat_Repos; }));
    }

    void Verifier_Panneau_Debranche(const Cas_Ligne &C)
    {
        const Affichage_Enregistre::Ligne &P = Ecran.Lignes[C.Op];
        EXPECT_EQ(P.Credit[0], C.Debranche) << Ecran.Journal.join(" | ").toStdString();
        EXPECT_EQ(P.Signal, 0);
        EXPECT_EQ(P.Attente, QString());
        EXPECT_FALSE(M->Ligne(C.Op).Ligne_Occupee);
        EXPECT_EQ(M->Ligne(C.Op).Etat_Ligne, Etat_Repos);
        // Nothing asks again by itself while the phone is away.
        EXPECT_FALSE(M->Timer_Attente_Credit(C.Op)->isActive()) << M->Ligne(C.Op).Journal_Trafic.Lignes().join(u'\n').toStdString();
    }
};

// The phone is unplugged while its line rests; the balance is asked (twice, and once by
// the re-ask timer): the panel reads unplugged within the port care's round, the line is
// free, and the log says it once. Plugged back, the port care asks the balance and it shows.
TEST_F(Debranchement, Solde_Demande_Sans_Telephone_Puis_Rebranche)
{
    for (const Cas_Ligne &C : Lignes_Cas) {
        SCOPED_TRACE(C.Nom);
        Creer_Moteur();
        M->Parseur_Minimal = false;
        Simulateur_Modem &S = *Modems[C.Op];
        // The line rests on an open port, its balance shown.
        ASSERT_TRUE(M->Ecrire_Sur_Port(C.Op, QStringLiteral("AT\r\n")));
        Ecran.Afficher_Credit(C.Op, QStringLiteral("Crédit: 12 000 DA"), 0);
        S.Debrancher();

        M->Lancer_Consultation_Credit(C.Op);
        Veille_Du_Port(C.Op);
        Attendre_Repos(C.Op);
        Verifier_Panneau_Debranche(C);

        // Asked again: nothing more in the log, no box, the line free again.
        M->Lancer_Consultation_Credit(C.Op);
        if (C.Op != Operateur_Mobilis)
            Relance_Du_Solde(C.Op);
        Veille_Du_Port(C.Op);
        M->Veille_Appareils_TimerTimer();
        Attendre_Repos(C.Op);
        Verifier_Panneau_Debranche(C);
        EXPECT_EQ(Fois_Debranche(C.Op), 1) << M->Ligne(C.Op).Journal_Trafic.Lignes().join(u'\n').toStdString();

        // Plugged back: the port care finds it and asks the balance, which the phone answers.
        ASSERT_TRUE(S.Rebrancher());
        S.Effacer_Commandes();
        if (C.Op == Operateur_Djezzy)
            Scenario(C.Op, Solde_Djezzy(9000, 0));
        M->Veille_Appareils_TimerTimer();
        EXPECT_FALSE(M->Appareil_Debranche(C.Op));
        const QString Code = C.Op == Operateur_Djezzy    ? QStringLiteral("AT+CUSD=1,\"*710#\",15")
                             : C.Op == Operateur_Ooredoo ? QStringLiteral("AT+CUSD=1,\"*200*9157#\",15")
                             : C.Op == Operateur_Sellekni ? QStringLiteral("AT+CUSD=1,\"*222#\",15")
                                                          : QStringLiteral("AT+CSQ");
        EXPECT_TRUE(Attendre([&] { return S.Commandes_Recues().contains(Code); }))
            << S.Commandes_Recues().join(u' ').toStdString();
        if (C.Op == Operateur_Djezzy)
            EXPECT_TRUE(Attendre([&] { return Ecran.Lignes[C.Op].Credit[0] == QStringLiteral("Crédit: 9 000 DA"); }))
                << Ecran.Journal.join(" | ").toStdString();
        if (C.Op != Operateur_Sellekni)
            EXPECT_TRUE(Attendre([&] { return Ecran.Lignes[C.Op].Signal > 0; })) << Ecran.Journal.join(" | ").toStdString();
        // The Mobilis balances come by SMS, not in answer: those shown before come back.
        if (C.Op == Operateur_Mobilis)
            EXPECT_EQ(Ecran.Lignes[C.Op].Credit[0], QStringLiteral("Crédit: 12 000 DA")) << Ecran.Journal.join(" | ").toStdString();

        // A second unplug is logged again, once.
        S.Debrancher();
        ASSERT_TRUE(Attendre([&] { return M->Appareil_Debranche(C.Op); }));
        EXPECT_EQ(Fois_Debranche(C.Op), 2) << M->Ligne(C.Op).Journal_Trafic.Lignes().join(u'\n').toStdString();
        ASSERT_TRUE(S.Rebrancher());
    }
}

// A sale queued with its balance rounds meets a phone gone: the sale is known not sent and
// fails, the rounds give up, and the line ends free and idle, its panel unplugged.
TEST_F(Debranchement, Operation_Non_Ecrite_Laisse_La_Ligne_Libre)
{
    for (const Vente_Ligne &T : Ventes_Par_Ligne) {
        SCOPED_TRACE(T.Nom);
        Creer_Moteur();
        const Cas_Ligne &C = *std::find_if(std::begin(Lignes_Cas), std::end(Lignes_Cas), [&](const Cas_Ligne &L) { return L.Op == T.Op; });
        const int Id = Mettre_En_File(T.Op, T.Mode, T.Numero, T.Mode == Mode_Recharge_Sellekni ? 0 : 500);
        M->Inserer_Requette_Credit(T.Op, Id, 0, Id);
        Modems[T.Op]->Debrancher();
        M->Executer_Expediteur(T.Op);
        EXPECT_EQ(Ligne_Stockee(Id).value(QStringLiteral("Status")).toInt(), Status_Echec);
        EXPECT_EQ(Ligne_Stockee(Id).value(QStringLiteral("Message_Transfert")).toString(),
                  QStringLiteral("APPAREIL DÉBRANCHÉ, REQUÊTE NON ENVOYÉE"));
        // The port care takes the rounds one by one.
        for (int I = 0; I < 4; ++I)
            Veille_Du_Port(T.Op);
        EXPECT_TRUE(M->Liste_Attente(T.Op).IsEmpty());
        Verifier_Panneau_Debranche(C);
        EXPECT_EQ(Fois_Debranche(T.Op), 1) << M->Ligne(T.Op).Journal_Trafic.Lignes().join(u'\n').toStdString();
        ASSERT_TRUE(Modems[T.Op]->Rebrancher());
    }
}

// A request that acts by itself went out, then the phone vanishes: the panel says so at
// once, and the operation ends at once as its reply wait would, without that wait: the row
// stays to be checked, never failed on a guess, the transfer still waits for its SMS, and
// the line is free with no wait left running.
TEST_F(Debranchement, Requete_Partie_Puis_Telephone_Perdu_Reste_A_Verifier)
{
    const Cas_Ligne &C = Lignes_Cas[2]; // Mobilis
    const int Id = Mettre_En_File(C.Op, Mode_Transfert, QStringLiteral("0660123456"), 1000);
    M->Executer_Expediteur(C.Op);
    ASSERT_TRUE(Attendre_Commandes(C.Op, 1));
    ASSERT_EQ(Ligne_Stockee(Id).value(QStringLiteral("Status")).toInt(), Status_A_Verifier);
    Modems[C.Op]->Debrancher();
    EXPECT_TRUE(Attendre([&] { return M->Appareil_Debranche(C.Op); }));
    EXPECT_EQ(Ecran.Lignes[C.Op].Credit[0], C.Debranche);
    EXPECT_TRUE(Attendre([&] {
        return Ligne_Stockee(Id).value(QStringLiteral("Message_Transfert")).toString() == QStringLiteral("AUCUNE RÉPONSE DE L'OPÉRATEUR");
    })) << M->Ligne(C.Op).Journal_Trafic.Lignes().join(u'\n').toStdString();
    EXPECT_EQ(Ligne_Stockee(Id).value(QStringLiteral("Status")).toInt(), Status_A_Verifier);
    EXPECT_EQ(Valeur_Liste(Id, "Status").toInt(), Status_A_Verifier);
    const QList<Attente_SMS_Transfert> Attentes = M->Attentes_SMS_Mobilis();
    const auto Attente = std::find_if(Attentes.cbegin(), Attentes.cend(), [&](const Attente_SMS_Transfert &A) { return A.Transfert_ID == Id; });
    ASSERT_NE(Attente, Attentes.cend());
    EXPECT_TRUE(Attente->En_Doute);
    for (int I = 0; I < 4; ++I)
        Veille_Du_Port(C.Op);
    Attendre_Repos(C.Op);
    EXPECT_FALSE(M->Timer_Attente(C.Op)->isActive());
    EXPECT_EQ(Fois_Debranche(C.Op), 1) << M->Ligne(C.Op).Journal_Trafic.Lignes().join(u'\n').toStdString();
    ASSERT_TRUE(Modems[C.Op]->Rebrancher());
}

// The Mobilis phone gives its IMEI, then goes before the character set is asked: nothing
// will answer, and the port care's watchdog frees the line its detection held.
TEST_F(Debranchement, Telephone_Perdu_Apres_Son_IMEI_La_Ligne_Se_Libere)
{
    const Cas_Ligne &C = Lignes_Cas[2]; // Mobilis
    M->Ligne(C.Op).Etat_Ligne = Etat_IMEI;
    M->IMEI_Mobilis = QStringLiteral("351234567890123");
    Modems[C.Op]->Debrancher();
    M->Envoyer_Requette_CSCS_GSM(C.Op);
    EXPECT_FALSE(M->Timer_CSCS_GSM(C.Op)->isActive());
    ASSERT_TRUE(M->Timer_PING(C.Op)->isActive());
    Veille_Du_Port(C.Op);
    Attendre_Repos(C.Op);
    Verifier_Panneau_Debranche(C);
    ASSERT_TRUE(Modems[C.Op]->Rebrancher());
}

// ----- An operation's wait when the phone goes ---------------------------------------------------

namespace {
// A sale whose request the operator takes without answering yet (its menu never comes),
// and the clerk's next sale queued behind it.
struct Cas_Avant_Confirmation {
    const char *Nom;
    int Op;
    QString Numero_A, Numero_B;
    QString Requete_A;
    QString Code_Solde;
};

inline void PrintTo(const Cas_Avant_Confirmation &C, std::ostream *Os) { *Os << C.Nom; }

const Cas_Avant_Confirmation Ventes_Avant_Confirmation[] = {
    {"Djezzy", Operateur_Djezzy, QStringLiteral("0770123456"), QStringLiteral("0770654321"),
     QStringLiteral("AT+CUSD=1,\"*760*0770123456*500*38162#\",15"), QStringLiteral("AT+CUSD=1,\"*710#\",15")},
    {"Ooredoo", Operateur_Ooredoo, QStringLiteral("0550123456"), QStringLiteral("0550654321"),
     QStringLiteral("AT+CUSD=1,\"*580*0550123456*500*9157#\",15"), QStringLiteral("AT+CUSD=1,\"*200*9157#\",15")},
};
} // namespace

class Attente_Debranchee : public Debranchement, public ::testing::WithParamInterface<Cas_Avant_Confirmation> {};

// The phone goes while a sale waits for the operator, before any answer to a menu went: no
// answer can come, so the sale fails at once as its reply wait would have, and no wait is
// left running. The sale queued behind it finds no phone and fails unsent. Plugged back,
// the port care's round finds the phone and asks its balance; neither sale nor any menu
// answer is sent again.
TEST_P(Attente_Debranchee, Avant_La_Confirmation_La_Vente_Echoue_Aussitot)
{
    const Cas_Avant_Confirmation &C = GetParam();
    Simulateur_Modem &S = *Modems[C.Op];
    Scenario(C.Op, QStringLiteral("sur ") + C.Requete_A + QStringLiteral("\nune-fois\nrepondre OK\nsur ") + C.Code_Solde
                       + QStringLiteral("\nrepondre OK\ncusd 0 15 SOLDE 12000 DA\n"));
    const int A = Mettre_En_File(C.Op, Mode_Transfert, C.Numero_A, 500);
    M->Executer_Expediteur(C.Op);
    ASSERT_TRUE(Attendre([&] { return S.Commandes_Recues().contains(C.Requete_A); }));
    M->Ajouter_Operation(C.Op, Mode_Transfert, 1, QString(), C.Numero_B, 200, 0, 0, QString());
    const int B = M->Dernier_Transfert_ID;

    S.Debrancher();
    // The port care's round comes before the port reports it: it finds the phone gone.
    M->Veille_Appareils_TimerTimer();
    EXPECT_TRUE(M->Appareil_Debranche(C.Op));
    ASSERT_TRUE(Attendre([&] {
        return Ligne_Stockee(A).value(QStringLiteral("Message_Transfert")).toString() == QStringLiteral("AUCUNE RÉPONSE DE L'OPÉRATEUR");
    })) << M->Ligne(C.Op).Journal_Trafic.Lignes().join(u'\n').toStdString();
    EXPECT_EQ(Ligne_Stockee(A).value(QStringLiteral("Status")).toInt(), Status_Echec);
    EXPECT_EQ(Valeur_Liste(A, "Status").toInt(), Status_Echec);
    for (int I = 0; I < 4; ++I)
        Veille_Du_Port(C.Op);
    Attendre_Repos(C.Op);
    EXPECT_FALSE(M->Timer_Attente(C.Op)->isActive());
    EXPECT_EQ(Ligne_Stockee(B).value(QStringLiteral("Status")).toInt(), Status_Echec);
    EXPECT_EQ(Ligne_Stockee(B).value(QStringLiteral("Message_Transfert")).toString(),
              QStringLiteral("APPAREIL DÉBRANCHÉ, REQUÊTE NON ENVOYÉE"));

    ASSERT_TRUE(S.Rebrancher());
    S.Effacer_Commandes();
    M->Veille_Appareils_TimerTimer();
    EXPECT_FALSE(M->Appareil_Debranche(C.Op));
    ASSERT_TRUE(Attendre([&] { return S.Commandes_Recues().contains(C.Code_Solde); })) << S.Commandes_Recues().join(u' ').toStdString();
    Attendre_Repos(C.Op);
    for (const QString &Commande : S.Commandes_Recues())
        EXPECT_FALSE(Commande.contains(C.Numero_A) || Commande.contains(C.Numero_B) || Commande == QStringLiteral("AT+CUSD=1,\"1\",15"))
            << Commande.toStdString();
    EXPECT_EQ(Ligne_Stockee(A).value(QStringLiteral("Status")).toInt(), Status_Echec);
}

// The phone is pulled just as the operator's menu is read: the "1" that answers it finds
// no phone, so nothing was confirmed, and the sale fails at once as its reply wait would.
TEST_F(Debranchement, Confirmation_Non_Ecrite_La_Vente_Echoue_Aussitot)
{
    constexpr int Op = Operateur_Djezzy;
    Simulateur_Modem &S = *Modems[Op];
    const QString Requete = QStringLiteral("AT+CUSD=1,\"*760*0770123456*500*38162#\",15");
    Scenario(Op, QStringLiteral("sur ") + Requete + QStringLiteral("\nune-fois\nrepondre OK\n"));
    const int Id = Mettre_En_File(Op, Mode_Transfert, QStringLiteral("0770123456"), 500);
    M->Executer_Expediteur(Op);
    ASSERT_TRUE(Attendre_Lu(Op, "OK\r\n"));

    S.Debrancher();
    M->Djezzy_EnvoiTriggerAvail("\r\n+CUSD: 1,\"Vous allez transferer 500DA au numero 0770123456\n1 pour confirmer\n2 pour annuler\",15\r\n");
    ASSERT_TRUE(Attendre([&] {
        return Ligne_Stockee(Id).value(QStringLiteral("Message_Transfert")).toString() == QStringLiteral("AUCUNE RÉPONSE DE L'OPÉRATEUR");
    })) << M->Ligne(Op).Journal_Trafic.Lignes().join(u'\n').toStdString();
    EXPECT_EQ(Ligne_Stockee(Id).value(QStringLiteral("Status")).toInt(), Status_Echec);
    EXPECT_EQ(Valeur_Liste(Id, "Status").toInt(), Status_Echec);
    // Written for the phone, never received by it.
    EXPECT_FALSE(M->Ligne(Op).Journal_Trafic.Lignes().filter(QStringLiteral("AT+CUSD=1,\"1\",15 (Ecriture)")).isEmpty())
        << M->Ligne(Op).Journal_Trafic.Lignes().join(u'\n').toStdString();
    EXPECT_FALSE(S.Commandes_Recues().contains(QStringLiteral("AT+CUSD=1,\"1\",15")));
    Attendre_Repos(Op);
    EXPECT_FALSE(M->Timer_Attente(Op)->isActive());
    ASSERT_TRUE(S.Rebrancher());
}

INSTANTIATE_TEST_SUITE_P(Lignes, Attente_Debranchee, ::testing::ValuesIn(Ventes_Avant_Confirmation),
                         [](const ::testing::TestParamInfo<Cas_Avant_Confirmation> &I) { return std::string(I.param.Nom); });

// ----- A doubt the unplug left ------------------------------------------------------------------

namespace {
// A line's side: its balance reply (once, %1 the balance), and the operation's request up
// to the write that decides it (a confirmed menu; a card's own request), answered OK and
// nothing more.
struct Ligne_Doute {
    int Mode;
    QString Numero;
    int Montant;
    QString Solde;
    QString Dialogue;
    QString Decisive;
};

Ligne_Doute Ligne_Du_Doute(int Op)
{
    const QString Ok = QStringLiteral("\nune-fois\nrepondre OK\n");
    switch (Op) {
    case Operateur_Djezzy:
        return {Mode_Transfert, QStringLiteral("0770123456"), 1000,
                QStringLiteral("sur AT+CUSD=1,\"*710#\",15") + Ok
                    + QStringLiteral("cusd 0 15 Votre solde est %1 DA, bonus 0 DA. Detail bonus *700#\n"
                                     "sur AT+CUSD=1,\"*700#\",15")
                    + Ok + QStringLiteral("cusd 0 15 Bonus 0 DA valable 30 jours. Max number of bonus transfers: 5\n"),
                QStringLiteral("sur AT+CUSD=1,\"*760*0770123456*1000*38162#\",15") + Ok
                    + QStringLiteral("cusd 1 15 Vous allez transferer 1000DA au numero 0770123456\\n1 pour confirmer\\n2 pour annuler\n"
                                     "sur AT+CUSD=1,\"1\",15")
                    + Ok,
                QStringLiteral("AT+CUSD=1,\"1\",15")};
    case Operateur_Ooredoo:
        return {Mode_Transfert, QStringLiteral("0550123456"), 1000,
                QStringLiteral("sur AT+CUSD=1,\"*200*9157#\",15") + Ok
                    + QStringLiteral("cusd 0 15 Votre credit est %1.00 DA, Bonus 250 DA, Fidelite 50 pts\n"),
                QStringLiteral("sur AT+CUSD=1,\"*580*0550123456*1000*9157#\",15") + Ok
                    + QStringLiteral("cusd 1 15 Vous allez recharger 1000DA au 0550123456.\\nTapez 1 pour confirmer\\n2 pour annuler\n"
                                     "sur AT+CUSD=1,\"1\",15")
                    + Ok,
                QStringLiteral("AT+CUSD=1,\"1\",15")};
    case Operateur_Sellekni:
        return {Mode_Recharge_Sellekni, QStringLiteral("123456789012345"), 0,
                QStringLiteral("sur AT+CUSD=1,\"*222#\",15") + Ok + QStringLiteral("cusd 0 15 Votre solde est de %1 DA\n"),
                QStringLiteral("sur AT+CUSD=1,\"*111*123456789012345#\",15") + Ok,
                QStringLiteral("AT+CUSD=1,\"*111*123456789012345#\",15")};
    }
    return {};
}

// A received credit recorded on the line between the two balances: none, during the sale
// (after its opening balance, before the unplug), or while the phone is away.
enum class Credit_Recu { Aucun, Pendant_La_Vente, Telephone_Absent };

struct Cas_Doute_Debranche {
    const char *Nom;
    int Op;
    int Solde_Apres; // the first balance read once the phone is back; 12 000 before
    Credit_Recu Recu;
    int Status;
    int Montant;       // the operation's amount, stored and listed, once settled
    int Credits_Recus; // the line's received-credit rows at the end
};

inline void PrintTo(const Cas_Doute_Debranche &C, std::ostream *Os) { *Os << C.Nom; }
} // namespace

class Doute_Debranche : public Debranchement, public ::testing::WithParamInterface<Cas_Doute_Debranche> {};

// The decisive write went out, then the phone was unplugged before the operator's answer:
// no answer can come, so the operation ends at once as its reply wait would have, shown
// and stored to be checked, with no wait left running; its closing balance finds no phone.
// Plugged back, the port care's round finds it, and the first balance read closes the row
// and settles it as its closing balance would have: moved the operation's way (a fall; a
// rise for a card recharge, stored as a card loaded with the rise) done, unmoved failed,
// unmoved with a credit received since the opening balance or moved the other way left to
// the clerk. A card's rise beside a credit received, or that the line records as received
// credit, counts once: as received credit, the card left to the clerk.
TEST_P(Doute_Debranche, Regle_Par_Le_Premier_Solde_Au_Retour)
{
    const Cas_Doute_Debranche &C = GetParam();
    M->Parseur_Minimal = false;
    Confirmation_Automatique_Djezzy = Confirmation_Automatique_Ooredoo = true;
    const Ligne_Doute L = Ligne_Du_Doute(C.Op);
    Simulateur_Modem &S = *Modems[C.Op];
    Scenario(C.Op, L.Solde.arg(12000) + L.Dialogue + L.Solde.arg(C.Solde_Apres));
    M->Ajouter_Operation(C.Op, L.Mode, 1, QString(), L.Numero, L.Montant, 0, 0, QString());
    const int Id = M->Dernier_Transfert_ID;
    ASSERT_TRUE(Attendre([&] { return S.Commandes_Recues().contains(L.Decisive); }, Attente_Max_Ms))
        << S.Commandes_Recues().join(u' ').toStdString();
    ASSERT_EQ(Ligne_Stockee(Id).value(QStringLiteral("Ancien_Credit")).toInt(), 12000);
    if (C.Recu == Credit_Recu::Pendant_La_Vente)
        M->Ajouter_Ligne_Reception(C.Op, Mode_Reception_Credit, 5000, 12000, 17000);

    S.Debrancher();
    ASSERT_TRUE(Attendre([&] { return M->Appareil_Debranche(C.Op); }));
    const QString Sans_Reponse = QStringLiteral("AUCUNE RÉPONSE DE L'OPÉRATEUR");
    ASSERT_TRUE(Attendre([&] {
        return Valeur_Liste(Id, "Status").toInt() == Status_A_Verifier
               && Ligne_Stockee(Id).value(QStringLiteral("Message_Transfert")).toString().endsWith(Sans_Reponse);
    })) << M->Ligne(C.Op).Journal_Trafic.Lignes().join(u'\n').toStdString();
    EXPECT_EQ(Ligne_Stockee(Id).value(QStringLiteral("Status")).toInt(), Status_A_Verifier);
    EXPECT_EQ(Valeur_Liste(Id, "Message_Transfert").toString(), Ligne_Stockee(Id).value(QStringLiteral("Message_Transfert")).toString());
    for (int I = 0; I < 4; ++I)
        Veille_Du_Port(C.Op);
    Attendre_Repos(C.Op);
    EXPECT_FALSE(M->Timer_Attente(C.Op)->isActive());
    ASSERT_TRUE(Ligne_Stockee(Id).value(QStringLiteral("Nouveau_Credit")).isNull());
    if (C.Recu == Credit_Recu::Telephone_Absent)
        M->Ajouter_Ligne_Reception(C.Op, Mode_Reception_Credit, 5000, 12000, 17000);

    ASSERT_TRUE(S.Rebrancher());
    M->Veille_Appareils_TimerTimer();
    EXPECT_FALSE(M->Appareil_Debranche(C.Op));
    ASSERT_TRUE(Attendre([&] { return Ligne_Stockee(Id).value(QStringLiteral("Nouveau_Credit")).toInt() == C.Solde_Apres; }, Attente_Max_Ms))
        << M->Ligne(C.Op).Journal_Trafic.Lignes().join(u'\n').toStdString();
    Attendre_Repos(C.Op);
    EXPECT_EQ(Ligne_Stockee(Id).value(QStringLiteral("Status")).toInt(), C.Status)
        << M->Ligne(C.Op).Journal_Trafic.Lignes().join(u'\n').toStdString();
    EXPECT_EQ(Valeur_Liste(Id, "Status").toInt(), C.Status);
    EXPECT_EQ(Valeur_Liste(Id, "Nouveau_Credit").toInt(), C.Solde_Apres);
    EXPECT_EQ(Ligne_Stockee(Id).value(QStringLiteral("Montant_Transfert")).toInt(), C.Montant);
    EXPECT_EQ(Valeur_Liste(Id, "Montant_Transfert").toInt(), C.Montant);
    QSqlQuery Q(Base());
    ASSERT_TRUE(Q.exec(QStringLiteral("SELECT COUNT(*) FROM transfert_table WHERE Mode_ID=7 AND Operateur_ID=%1").arg(C.Op)));
    ASSERT_TRUE(Q.next());
    EXPECT_EQ(Q.value(0).toInt(), C.Credits_Recus);
    // Closed once: a later balance leaves it as it is.
    EXPECT_TRUE(M->Ligne(C.Op).Fermetures_Differees.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Lignes, Doute_Debranche,
    ::testing::Values(
        Cas_Doute_Debranche{"Djezzy_Baisse", Operateur_Djezzy, 11000, Credit_Recu::Aucun, Status_Succes, 1000, 0},
        Cas_Doute_Debranche{"Djezzy_Inchange", Operateur_Djezzy, 12000, Credit_Recu::Aucun, Status_Echec, 1000, 0},
        Cas_Doute_Debranche{"Djezzy_Inchange_Credit_Recu", Operateur_Djezzy, 12000, Credit_Recu::Telephone_Absent, Status_A_Verifier, 1000, 1},
        Cas_Doute_Debranche{"Djezzy_Inchange_Credit_Recu_Pendant_La_Vente", Operateur_Djezzy, 12000, Credit_Recu::Pendant_La_Vente, Status_A_Verifier, 1000, 1},
        Cas_Doute_Debranche{"Djezzy_Hausse", Operateur_Djezzy, 12500, Credit_Recu::Aucun, Status_A_Verifier, 1000, 0},
        Cas_Doute_Debranche{"Ooredoo_Baisse", Operateur_Ooredoo, 11000, Credit_Recu::Aucun, Status_Succes, 1000, 0},
        Cas_Doute_Debranche{"Ooredoo_Inchange", Operateur_Ooredoo, 12000, Credit_Recu::Aucun, Status_Echec, 1000, 0},
        Cas_Doute_Debranche{"Ooredoo_Inchange_Credit_Recu", Operateur_Ooredoo, 12000, Credit_Recu::Telephone_Absent, Status_A_Verifier, 1000, 1},
        Cas_Doute_Debranche{"Sellekni_Carte_Chargee", Operateur_Sellekni, 13000, Credit_Recu::Aucun, Status_Recharge, 1000, 0},
        Cas_Doute_Debranche{"Sellekni_Hausse_Et_Credit_Recu", Operateur_Sellekni, 13000, Credit_Recu::Telephone_Absent, Status_A_Verifier, 0, 1},
        Cas_Doute_Debranche{"Sellekni_Hausse_Comptee_Credit_Recu", Operateur_Sellekni, 22000, Credit_Recu::Aucun, Status_A_Verifier, 0, 1},
        Cas_Doute_Debranche{"Sellekni_Inchange", Operateur_Sellekni, 12000, Credit_Recu::Aucun, Status_Echec, 0, 0},
        Cas_Doute_Debranche{"Sellekni_Inchange_Credit_Recu", Operateur_Sellekni, 12000, Credit_Recu::Telephone_Absent, Status_A_Verifier, 0, 1},
        Cas_Doute_Debranche{"Sellekni_Inchange_Credit_Recu_Pendant_La_Vente", Operateur_Sellekni, 12000, Credit_Recu::Pendant_La_Vente, Status_A_Verifier, 0, 1}),
    [](const ::testing::TestParamInfo<Cas_Doute_Debranche> &I) { return std::string(I.param.Nom); });

// A sale done, its closing balance read and written into its row; the phone is pulled while
// that balance round still waits for the battery answer, then plugged back: that round had
// closed the sale already, so the first balance once the phone is back leaves the sale's
// closing balance as it was.
TEST_F(Debranchement, Solde_De_Cloture_Ecrit_Puis_Telephone_Perdu_Reste_Tel_Quel)
{
    constexpr int Op = Operateur_Djezzy;
    M->Parseur_Minimal = false;
    Confirmation_Automatique_Djezzy = true;
    const Ligne_Doute L = Ligne_Du_Doute(Op);
    Simulateur_Modem &S = *Modems[Op];
    // The battery is answered on the signal rounds before the sale's balances and after
    // it, and on the opening balance's round; the closing balance's round waits for it.
    const QString Batterie = QStringLiteral("sur AT+CBC\nune-fois\nrepondre +CBC: 0,80\nrepondre OK\n");
    const QString Batterie_Muette = QStringLiteral("sur AT+CBC\nune-fois\n");
    Scenario(Op, L.Solde.arg(12000) + Batterie.repeated(3) + L.Dialogue
                     + QStringLiteral("cusd 0 15 Vous avez transfere de votre compte 1000DA au 0770123456. Merci\n")
                     + L.Solde.arg(11000) + Batterie_Muette + L.Solde.arg(9000));
    M->Ajouter_Operation(Op, L.Mode, 1, QString(), L.Numero, L.Montant, 0, 0, QString());
    const int Id = M->Dernier_Transfert_ID;
    ASSERT_TRUE(Attendre([&] { return Ligne_Stockee(Id).value(QStringLiteral("Nouveau_Credit")).toInt() == 11000; }, Attente_Max_Ms))
        << S.Commandes_Recues().join(u' ').toStdString() << '\n'
        << M->Ligne(Op).Journal_Trafic.Lignes().join(u'\n').toStdString();
    ASSERT_TRUE(Attendre([&] { return S.Commandes_Recues().count(QStringLiteral("AT+CBC")) == 4; }))
        << S.Commandes_Recues().join(u' ').toStdString();
    ASSERT_EQ(Ligne_Stockee(Id).value(QStringLiteral("Status")).toInt(), Status_Succes);

    S.Debrancher();
    ASSERT_TRUE(Attendre([&] { return M->Appareil_Debranche(Op); }));
    for (int I = 0; I < 4; ++I)
        Veille_Du_Port(Op);
    Attendre_Repos(Op);
    EXPECT_TRUE(M->Ligne(Op).Fermetures_Differees.isEmpty());

    ASSERT_TRUE(S.Rebrancher());
    M->Veille_Appareils_TimerTimer();
    ASSERT_TRUE(Attendre([&] { return M->Ligne(Op).Credit_Actuel == 9000; }, Attente_Max_Ms))
        << M->Ligne(Op).Journal_Trafic.Lignes().join(u'\n').toStdString();
    Attendre_Repos(Op);
    EXPECT_EQ(Ligne_Stockee(Id).value(QStringLiteral("Nouveau_Credit")).toInt(), 11000);
    EXPECT_EQ(Ligne_Stockee(Id).value(QStringLiteral("Status")).toInt(), Status_Succes);
}

// A sale left in doubt by the unplug, another queued behind it: the phone comes back before
// that one's turn, the balance between them having found no phone. The balance the doubt
// waits for is read before the queued sale goes, as that sale's opening balance too: after
// it, the sale's own debit would be taken for the doubtful one's.
TEST_F(Debranchement, Doute_En_Attente_Solde_Lu_Avant_La_Vente_Suivante)
{
    constexpr int Op = Operateur_Djezzy;
    M->Parseur_Minimal = false;
    Confirmation_Automatique_Djezzy = true;
    // The port care's watchdog runs only when the test calls it.
    M->PING_Djezzy_Timer->setInterval(600000);
    const Ligne_Doute L = Ligne_Du_Doute(Op);
    Simulateur_Modem &S = *Modems[Op];
    Scenario(Op, L.Solde.arg(12000) + L.Dialogue);
    M->Ajouter_Operation(Op, L.Mode, 1, QString(), L.Numero, L.Montant, 0, 0, QString());
    const int Doute = M->Dernier_Transfert_ID;
    M->Ajouter_Operation(Op, L.Mode, 1, QString(), L.Numero, L.Montant, 0, 0, QString());
    const int Suivante = M->Dernier_Transfert_ID;
    ASSERT_TRUE(Attendre([&] { return S.Commandes_Recues().contains(L.Decisive); })) << S.Commandes_Recues().join(u' ').toStdString();

    S.Debrancher();
    ASSERT_TRUE(Attendre([&] {
        return Ligne_Stockee(Doute).value(QStringLiteral("Message_Transfert")).toString().endsWith(QStringLiteral("AUCUNE RÉPONSE DE L'OPÉRATEUR"));
    })) << M->Ligne(Op).Journal_Trafic.Lignes().join(u'\n').toStdString();
    // The entries after it, up to the balance that should close it, find no phone; the
    // watchdog moves the line on one entry at a time.
    ASSERT_TRUE(Attendre([&] {
        if (!M->Ligne(Op).Fermetures_Differees.isEmpty())
            return true;
        Veille_Du_Port(Op);
        return false;
    })) << M->Ligne(Op).Journal_Trafic.Lignes().join(u'\n').toStdString();
    ASSERT_EQ(M->Liste_Attente(Op).Chercher_Transfert(Suivante), 0);

    // Back before the queued sale's turn: unchanged before it, its own debit after it.
    Scenario(Op, L.Solde.arg(12000) + L.Dialogue
                     + QStringLiteral("cusd 0 15 Vous avez transfere de votre compte 1000DA au 0770123456. Merci\n")
                     + L.Solde.arg(11000));
    S.Effacer_Commandes();
    ASSERT_TRUE(S.Rebrancher());
    Veille_Du_Port(Op);
    ASSERT_TRUE(Attendre([&] { return Ligne_Stockee(Suivante).value(QStringLiteral("Nouveau_Credit")).toInt() == 11000; }))
        << S.Commandes_Recues().join(u' ').toStdString() << '\n'
        << M->Ligne(Op).Journal_Trafic.Lignes().join(u'\n').toStdString();
    Attendre_Repos(Op);
    const QStringList Commandes = S.Commandes_Recues();
    const QString Code_Solde = L.Solde.section(u'\n', 0, 0).mid(4);
    const QString Requete = L.Dialogue.section(u'\n', 0, 0).mid(4);
    ASSERT_GE(Commandes.indexOf(Code_Solde), 0) << Commandes.join(u' ').toStdString();
    EXPECT_LT(Commandes.indexOf(Code_Solde), Commandes.indexOf(Requete)) << Commandes.join(u' ').toStdString();
    EXPECT_EQ(Ligne_Stockee(Doute).value(QStringLiteral("Nouveau_Credit")).toInt(), 12000);
    EXPECT_EQ(Ligne_Stockee(Doute).value(QStringLiteral("Status")).toInt(), Status_Echec)
        << M->Ligne(Op).Journal_Trafic.Lignes().join(u'\n').toStdString();
    EXPECT_EQ(Ligne_Stockee(Suivante).value(QStringLiteral("Ancien_Credit")).toInt(), 12000);
    EXPECT_EQ(Ligne_Stockee(Suivante).value(QStringLiteral("Status")).toInt(), Status_Succes);
    EXPECT_TRUE(M->Ligne(Op).Fermetures_Differees.isEmpty());
}

// ----- Another SIM in the phone plugged back ------------------------------------------------------

namespace {
const QString Puce_A = QStringLiteral("603021111111111");
const QString Puce_B = QStringLiteral("603029999999999");

enum class Cas_Puce_Genre {
    Doute,        // a doubtful operation, the phone pulled before the operator's word
    Redemarrage,  // the same, and the program started again while the phone was away
    Repos,        // the line at rest, no doubt
};

struct Cas_Puce {
    const char *Nom;
    int Op;
    Cas_Puce_Genre Genre;
    QString Puce_Apres;     // the IMSI the phone gives once back ("": it answers AT+CIMI with ERROR)
    int Solde_Apres;        // the first balance read once the phone is back; 12 000 before
    int Status;             // the doubtful row's, once that balance is read
};

inline void PrintTo(const Cas_Puce &C, std::ostream *Os) { *Os << C.Nom; }

QString Identite(const QString &Imsi)
{
    return Imsi.isEmpty() ? QStringLiteral("sur AT+CIMI\nrepondre ERROR\n") : QStringLiteral("imsi ") + Imsi + u'\n';
}
} // namespace

class Puce_Changee : public Debranchement, public ::testing::WithParamInterface<Cas_Puce> {
protected:
    static int Credits_Recus(int Op)
    {
        QSqlQuery Q(Base());
        Q.prepare(QStringLiteral("SELECT COUNT(*) FROM transfert_table WHERE Operateur_ID=? AND Mode_ID=?"));
        Q.addBindValue(Op);
        Q.addBindValue(Mode_Reception_Credit);
        EXPECT_TRUE(Q.exec() && Q.next());
        return Q.value(0).toInt();
    }
    QString Journal(int Op) const { return M->Ligne(Op).Journal_Trafic.Lignes().join(u'\n'); }
};

// The phone comes back holding a SIM: its identity is read before its first balance. That
// balance settles a doubt only when it comes from the SIM of the operation's opening
// balance (the same SIM as before; or a phone that gives no identity, judged as before);
// another SIM leaves the row to the clerk and the log says why. Nor does another SIM's
// higher balance count as credit received: it is the line's new starting point.
TEST_P(Puce_Changee, Le_Solde_D_Une_Autre_Puce_Ne_Regle_Rien)
{
    const Cas_Puce &C = GetParam();
    M->Parseur_Minimal = false;
    Confirmation_Automatique_Djezzy = Confirmation_Automatique_Ooredoo = true;
    const Ligne_Doute L = Ligne_Du_Doute(C.Op);
    Simulateur_Modem &S = *Modems[C.Op];
    const QString Code_Solde = L.Solde.section(u'\n', 0, 0).mid(4);
    int Id = 0;
    if (C.Genre == Cas_Puce_Genre::Repos) {
        Scenario(C.Op, Identite(Puce_A) + L.Solde.arg(12000));
        M->Lancer_Consultation_Credit(C.Op);
        ASSERT_TRUE(Attendre([&] { return M->Ligne(C.Op).Total_Actuel > 0; }, Attente_Max_Ms)) << Journal(C.Op).toStdString();
        Attendre_Repos(C.Op);
        S.Debrancher();
        M->Veille_Appareils_TimerTimer();
        ASSERT_TRUE(M->Appareil_Debranche(C.Op));
    } else {
        Scenario(C.Op, Identite(Puce_A) + L.Solde.arg(12000) + L.Dialogue);
        M->Ajouter_Operation(C.Op, L.Mode, 1, QString(), L.Numero, L.Montant, 0, 0, QString());
        Id = M->Dernier_Transfert_ID;
        ASSERT_TRUE(Attendre([&] { return S.Commandes_Recues().contains(L.Decisive); }, Attente_Max_Ms))
            << S.Commandes_Recues().join(u' ').toStdString();
        // The opening balance keeps the SIM it was read from.
        ASSERT_EQ(Ligne_Stockee(Id).value(QStringLiteral("Ancien_IMSI")).toString(), Puce_A);
        S.Debrancher();
        ASSERT_TRUE(Attendre([&] { return M->Appareil_Debranche(C.Op); }));
        if (C.Genre == Cas_Puce_Genre::Redemarrage) {
            // Killed while the phone is away: the new run knows of the row only what it stored.
            Creer_Moteur();
            M->Parseur_Minimal = false;
        } else {
            // No answer can reach a phone gone: the operation ends at once, to be checked.
            ASSERT_TRUE(Attendre([&] { return Ligne_Stockee(Id).value(QStringLiteral("Status")).toInt() == Status_A_Verifier; }))
                << Journal(C.Op).toStdString();
            for (int I = 0; I < 4; ++I)
                Veille_Du_Port(C.Op);
            Attendre_Repos(C.Op);
        }
        ASSERT_EQ(Ligne_Stockee(Id).value(QStringLiteral("Status")).toInt(), Status_A_Verifier);
        ASSERT_TRUE(Ligne_Stockee(Id).value(QStringLiteral("Nouveau_Credit")).isNull());
    }

    Scenario(C.Op, Identite(C.Puce_Apres) + L.Solde.arg(C.Solde_Apres));
    S.Effacer_Commandes();
    ASSERT_TRUE(S.Rebrancher());
    if (C.Genre == Cas_Puce_Genre::Redemarrage)
        M->Lancer_Consultation_Credit(C.Op);
    else
        M->Veille_Appareils_TimerTimer();
    ASSERT_TRUE(Attendre([&] { return M->Ligne(C.Op).Total_Actuel != 0 && S.Commandes_Recues().contains(QStringLiteral("AT+CSQ")); },
                         8000))
        << S.Commandes_Recues().join(u' ').toStdString() << '\n' << Journal(C.Op).toStdString();
    Attendre_Repos(C.Op);
    // Asked once, before the balance: an error is not written again.
    const QStringList Commandes = S.Commandes_Recues();
    EXPECT_EQ(Commandes.count(QStringLiteral("AT+CIMI")), 1) << Commandes.join(u' ').toStdString();
    EXPECT_LT(Commandes.indexOf(QStringLiteral("AT+CIMI")), Commandes.indexOf(Code_Solde)) << Commandes.join(u' ').toStdString();

    const bool Autre_Puce = !C.Puce_Apres.isEmpty() && C.Puce_Apres != Puce_A;
    if (Id != 0) {
        EXPECT_EQ(Ligne_Stockee(Id).value(QStringLiteral("Status")).toInt(), C.Status) << Journal(C.Op).toStdString();
        EXPECT_EQ(Valeur_Liste(Id, "Status").toInt(), C.Status);
        EXPECT_EQ(Journal(C.Op).contains(QStringLiteral("la puce a changé")), Autre_Puce) << Journal(C.Op).toStdString();
    }
    EXPECT_EQ(Credits_Recus(C.Op), 0) << Journal(C.Op).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Lignes, Puce_Changee,
    ::testing::Values(Cas_Puce{"Djezzy_Meme_Puce_Baisse", Operateur_Djezzy, Cas_Puce_Genre::Doute, Puce_A, 11000, Status_Succes},
                      Cas_Puce{"Djezzy_Autre_Puce_Plus_Bas", Operateur_Djezzy, Cas_Puce_Genre::Doute, Puce_B, 3000, Status_A_Verifier},
                      Cas_Puce{"Djezzy_Autre_Puce_Plus_Haut", Operateur_Djezzy, Cas_Puce_Genre::Doute, Puce_B, 80000, Status_A_Verifier},
                      Cas_Puce{"Djezzy_Autre_Puce_Au_Repos", Operateur_Djezzy, Cas_Puce_Genre::Repos, Puce_B, 80000, 0},
                      Cas_Puce{"Djezzy_Redemarrage_Autre_Puce", Operateur_Djezzy, Cas_Puce_Genre::Redemarrage, Puce_B, 3000,
                               Status_A_Verifier},
                      Cas_Puce{"Djezzy_Redemarrage_Meme_Puce", Operateur_Djezzy, Cas_Puce_Genre::Redemarrage, Puce_A, 11000,
                               Status_Succes},
                      // No identity given: judged as before, whatever SIM it holds.
                      Cas_Puce{"Djezzy_Identite_En_Erreur", Operateur_Djezzy, Cas_Puce_Genre::Doute, QString(), 11000, Status_Succes},
                      Cas_Puce{"Ooredoo_Autre_Puce_Plus_Bas", Operateur_Ooredoo, Cas_Puce_Genre::Doute, Puce_B, 3000, Status_A_Verifier},
                      Cas_Puce{"Sellekni_Autre_Puce_Plus_Haut", Operateur_Sellekni, Cas_Puce_Genre::Doute, Puce_B, 80000,
                               Status_A_Verifier},
                      Cas_Puce{"Sellekni_Autre_Puce_Au_Repos", Operateur_Sellekni, Cas_Puce_Genre::Repos, Puce_B, 80000, 0}),
    [](const ::testing::TestParamInfo<Cas_Puce> &I) { return std::string(I.param.Nom); });
