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
    // The reply wait runs out.
    void Fin_Attente(int Op)
    {
        using F = TExecution_Form;
        (M.get()->*Par_Ligne(Op, &F::Attente_Ooredoo_TimerTimer, &F::Attente_Mobilis_TimerTimer, &F::Attente_Djezzy_TimerTimer,
                             &F::Attente_Sellekni_TimerTimer))();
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
// once, but the row stays to be checked, never failed on a guess; the reply wait ends it
// in doubt and frees the line.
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
    EXPECT_EQ(Ligne_Stockee(Id).value(QStringLiteral("Status")).toInt(), Status_A_Verifier);
    Fin_Attente(C.Op);
    EXPECT_EQ(Ligne_Stockee(Id).value(QStringLiteral("Status")).toInt(), Status_A_Verifier);
    EXPECT_EQ(Ligne_Stockee(Id).value(QStringLiteral("Message_Transfert")).toString(), QStringLiteral("AUCUNE RÉPONSE DE L'OPÉRATEUR"));
    for (int I = 0; I < 4; ++I)
        Veille_Du_Port(C.Op);
    EXPECT_FALSE(M->Ligne(C.Op).Ligne_Occupee);
    EXPECT_EQ(Fois_Debranche(C.Op), 1) << M->Ligne(C.Op).Journal_Trafic.Lignes().join(u'\n').toStdString();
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

// The phone goes while an operation waits for the operator's answer, and comes back within
// that wait: the operation is left to its reply wait (the port care's watchdog does not
// close it), and the sale queued behind it goes out on the phone plugged back.
TEST_F(Debranchement, Telephone_Revenu_Pendant_L_Attente_La_Vente_En_File_Part)
{
    constexpr int Op = Operateur_Djezzy;
    Simulateur_Modem &S = *Modems[Op];
    const QString Requete_A = QStringLiteral("AT+CUSD=1,\"*760*0770123456*500*38162#\",15");
    const QString Requete_B = QStringLiteral("AT+CUSD=1,\"*760*0770654321*200*38162#\",15");
    Scenario(Op, QStringLiteral("sur ") + Requete_A + QStringLiteral("\nune-fois\nrepondre OK\n")
                     + QStringLiteral("motif AT\\+CUSD=1,\"\\*710#\",15\nrepondre OK\ncusd 0 15 SOLDE 12000 DA\n")
                     + QStringLiteral("sur ") + Requete_B + QStringLiteral("\nune-fois\nrepondre OK\ncusd 0 15 Transfert EFFECTUE\n"));
    const int A = Mettre_En_File(Op, Mode_Transfert, QStringLiteral("0770123456"), 500);
    M->Executer_Expediteur(Op);
    ASSERT_TRUE(Attendre([&] { return S.Commandes_Recues().contains(Requete_A); }));
    // The clerk's next sale, queued behind it with its balances.
    M->Ajouter_Operation(Op, Mode_Transfert, 1, QString(), QStringLiteral("0770654321"), 200, 0, 0, QString());
    const int B = M->Dernier_Transfert_ID;

    S.Debrancher();
    ASSERT_TRUE(Attendre([&] { return M->Appareil_Debranche(Op); }));
    for (int I = 0; I < 4; ++I)
        Veille_Du_Port(Op);
    M->Veille_Appareils_TimerTimer();
    EXPECT_FALSE(M->Timer_PING(Op)->isActive());
    EXPECT_EQ(M->Ligne(Op).Etat_Ligne, Etat_Operation_Envoyee);
    EXPECT_TRUE(M->Ligne(Op).Ligne_Occupee);
    EXPECT_EQ(Valeur_Liste(A, "Status").toInt(), Status_En_Cours);
    EXPECT_EQ(Ligne_Stockee(B).value(QStringLiteral("Message_Transfert")).toString(), QString());

    ASSERT_TRUE(S.Rebrancher());
    M->Veille_Appareils_TimerTimer();
    Fin_Attente(Op);
    EXPECT_EQ(Ligne_Stockee(A).value(QStringLiteral("Status")).toInt(), Status_Echec);
    EXPECT_EQ(Ligne_Stockee(A).value(QStringLiteral("Message_Transfert")).toString(), QStringLiteral("AUCUNE RÉPONSE DE L'OPÉRATEUR"));
    EXPECT_TRUE(Attendre([&] { return Ligne_Stockee(B).value(QStringLiteral("Status")).toInt() == Status_Succes; }))
        << S.Commandes_Recues().join(u' ').toStdString() << '\n'
        << M->Ligne(Op).Journal_Trafic.Lignes().join(u'\n').toStdString();
    EXPECT_EQ(S.Commandes_Recues().count(Requete_B), 1);
}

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

struct Cas_Doute_Debranche {
    const char *Nom;
    int Op;
    int Solde_Apres;  // the first balance read once the phone is back; 12 000 before
    bool Credit_Recu; // a received credit recorded on the line meanwhile
    int Status;
};

inline void PrintTo(const Cas_Doute_Debranche &C, std::ostream *Os) { *Os << C.Nom; }
} // namespace

class Doute_Debranche : public Debranchement, public ::testing::WithParamInterface<Cas_Doute_Debranche> {};

// The decisive write went out, then the phone was unplugged before the operator's answer:
// the row stays to be checked, and its closing balance finds no phone. Plugged back, the
// first balance read closes it and settles it as its closing balance would have: moved the
// operation's way (a fall; a rise for a card recharge) done, unmoved failed, unmoved with a
// credit received meanwhile or moved the other way left to the clerk.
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

    S.Debrancher();
    ASSERT_TRUE(Attendre([&] { return M->Appareil_Debranche(C.Op); }));
    Fin_Attente(C.Op);
    for (int I = 0; I < 4; ++I)
        Veille_Du_Port(C.Op);
    Attendre_Repos(C.Op);
    ASSERT_EQ(Ligne_Stockee(Id).value(QStringLiteral("Status")).toInt(), Status_A_Verifier);
    ASSERT_TRUE(Ligne_Stockee(Id).value(QStringLiteral("Nouveau_Credit")).isNull());
    if (C.Credit_Recu)
        M->Ajouter_Ligne_Reception(C.Op, Mode_Reception_Credit, 5000, 12000, 17000);

    ASSERT_TRUE(S.Rebrancher());
    M->Veille_Appareils_TimerTimer();
    ASSERT_TRUE(Attendre([&] { return Ligne_Stockee(Id).value(QStringLiteral("Nouveau_Credit")).toInt() == C.Solde_Apres; }, Attente_Max_Ms))
        << M->Ligne(C.Op).Journal_Trafic.Lignes().join(u'\n').toStdString();
    Attendre_Repos(C.Op);
    EXPECT_EQ(Ligne_Stockee(Id).value(QStringLiteral("Status")).toInt(), C.Status)
        << M->Ligne(C.Op).Journal_Trafic.Lignes().join(u'\n').toStdString();
    EXPECT_EQ(Valeur_Liste(Id, "Status").toInt(), C.Status);
    EXPECT_EQ(Valeur_Liste(Id, "Nouveau_Credit").toInt(), C.Solde_Apres);
    // Closed once: a later balance leaves it as it is.
    EXPECT_TRUE(M->Ligne(C.Op).Fermetures_Differees.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Lignes, Doute_Debranche,
    ::testing::Values(Cas_Doute_Debranche{"Djezzy_Baisse", Operateur_Djezzy, 11000, false, Status_Succes},
                      Cas_Doute_Debranche{"Djezzy_Inchange", Operateur_Djezzy, 12000, false, Status_Echec},
                      Cas_Doute_Debranche{"Djezzy_Inchange_Credit_Recu", Operateur_Djezzy, 12000, true, Status_A_Verifier},
                      Cas_Doute_Debranche{"Djezzy_Hausse", Operateur_Djezzy, 12500, false, Status_A_Verifier},
                      Cas_Doute_Debranche{"Ooredoo_Baisse", Operateur_Ooredoo, 11000, false, Status_Succes},
                      Cas_Doute_Debranche{"Ooredoo_Inchange", Operateur_Ooredoo, 12000, false, Status_Echec},
                      Cas_Doute_Debranche{"Ooredoo_Inchange_Credit_Recu", Operateur_Ooredoo, 12000, true, Status_A_Verifier},
                      Cas_Doute_Debranche{"Sellekni_Carte_Chargee", Operateur_Sellekni, 13000, false, Status_Succes},
                      Cas_Doute_Debranche{"Sellekni_Inchange", Operateur_Sellekni, 12000, false, Status_Echec},
                      Cas_Doute_Debranche{"Sellekni_Inchange_Credit_Recu", Operateur_Sellekni, 12000, true, Status_A_Verifier}),
    [](const ::testing::TestParamInfo<Cas_Doute_Debranche> &I) { return std::string(I.param.Nom); });
