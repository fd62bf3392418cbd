// A doubtful Djezzy transfer ("À vérifier") settled by the balance around it, with an
// operator whose balance moves only when it performs: a fall settles it done, an unmoved
// balance failed, and a credit the line received meanwhile leaves it for the clerk. A row
// left "À vérifier" by a stopped program is settled by the next run's first balance when
// nothing else ran on the line after it.
#include "Banc_Djezzy.h"
#include "Operateur_Djezzy_Simule.h"

namespace {
const QString Ni_Oui_Ni_Non = QStringLiteral("Service momentanement indisponible");

struct Cas_Credit_Recu {
    const char *Nom;
    bool Effectue;  // the operator performs the confirmed transfer
    int Montant;
    int Credit_Recu; // credited to the line while the transfer is in doubt
    // The balance after the transfer is read twice (its detail refused once), the credit
    // coming between the two readings.
    bool Entre_Deux_Soldes;
    int Status;
};

inline void PrintTo(const Cas_Credit_Recu &C, std::ostream *Os) { *Os << C.Nom; }
} // namespace

class Doute_Credit_Recu : public Banc_Djezzy, public ::testing::WithParamInterface<Cas_Credit_Recu> {};

TEST_P(Doute_Credit_Recu, Seule_Une_Baisse_Regle_En_Succes)
{
    const Cas_Credit_Recu &C = GetParam();
    Operateur_Djezzy_Simule Reseau(12000);
    Reseau.Texte_Apres_Confirmation = Ni_Oui_Ni_Non;
    Reseau.Effectuer_Sur_Confirmation = C.Effectue;
    int Soldes = 0;
    Reseau.Avant_Reponse = [&](const QString &Code) {
        if (Code == QLatin1String("1")) {
            if (C.Entre_Deux_Soldes)
                Reseau.Details_A_Refuser = 1;
            else
                Reseau.Crediter(C.Credit_Recu);
        } else if (Code == QLatin1String("*710#") && ++Soldes == 3 && C.Entre_Deux_Soldes) {
            Reseau.Crediter(C.Credit_Recu);
        }
    };
    Reseau.Brancher_Sur(*Modems[Op]);
    const Repondeur_Retire Retrait{*Modems[Op]};

    const int Id = Operation(C.Montant);
    ASSERT_TRUE(Attendre_Ligne_Au_Repos(15000));
    ASSERT_EQ(Reseau.Transferts().value(Numero), C.Effectue ? 1 : 0);
    // Both balances stored whatever the outcome, for the clerk to compare.
    Verifier_Ligne(Id, C.Status, Ni_Oui_Ni_Non.toUpper(), 12000, 0, Reseau.Credit(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Soldes, Doute_Credit_Recu,
    ::testing::Values(Cas_Credit_Recu{"Non_Effectue", false, 1000, 0, false, Status_Echec},
                      Cas_Credit_Recu{"Effectue", true, 1000, 0, false, Status_Succes},
                      // A rise is no operation's doing: the credit came, this one may not have.
                      Cas_Credit_Recu{"Non_Effectue_Credit_Recu", false, 1000, 1000, false, Status_A_Verifier},
                      Cas_Credit_Recu{"Non_Effectue_Gros_Credit_Recu", false, 1000, 5000, false, Status_A_Verifier},
                      Cas_Credit_Recu{"Effectue_Credit_Recu", true, 1000, 6000, false, Status_A_Verifier},
                      // Unmoved over the transfer, yet a credit was recorded between its balances:
                      // it hides the transfer's debit.
                      Cas_Credit_Recu{"Effectue_Credit_Egal_Entre_Deux_Soldes", true, 5000, 5000, true, Status_A_Verifier}),
    [](const ::testing::TestParamInfo<Cas_Credit_Recu> &I) { return std::string(I.param.Nom); });

// ----- A doubt left by a stopped program ---------------------------------------------------------

namespace {
struct Cas_Laisse {
    const char *Nom;
    int Credit, Bonus;       // the first balance of the new run
    bool Autre_Operation;    // an operation ran on the line after the doubtful one
    int Status;
};

inline void PrintTo(const Cas_Laisse &C, std::ostream *Os) { *Os << C.Nom; }
} // namespace

class Doute_Laisse_Par_Un_Arret : public Banc_Djezzy, public ::testing::WithParamInterface<Cas_Laisse> {
protected:
    static void Inserer(int Id, int Status, const QString &Message, QVariant Ancien_Credit, QVariant Ancien_Bonus,
                        QVariant Nouveau_Credit = QVariant(), QVariant Nouveau_Bonus = QVariant())
    {
        // Left by this post.
        Executer_SQL(QStringLiteral("INSERT INTO transfert_table (Transfert_ID, Operateur_ID, Mode_ID, Correspondant_Num, "
                                    "Montant_Transfert, Status, Message_Transfert, Ancien_Credit, Ancien_Bonus, "
                                    "Nouveau_Credit, Nouveau_Bonus, Date, DateHeure, Poste) "
                                    "VALUES (?, 7, 1, '0770123456', 1000, ?, ?, ?, ?, ?, ?, CURDATE(), NOW(), ?)"),
                     {Id, Status, Message, Ancien_Credit, Ancien_Bonus, Nouveau_Credit, Nouveau_Bonus, Identifiant_Poste()});
    }
};

TEST_P(Doute_Laisse_Par_Un_Arret, Regle_Par_Le_Premier_Solde_Si_Rien_D_Autre_N_A_Tourne)
{
    const Cas_Laisse &C = GetParam();
    // What the stopped run left: its last confirmation without the operator's word, and
    // behind it a top-up it had only queued.
    Arreter_Moteur();
    Inserer(5000, Status_A_Verifier, QStringLiteral("CONFIRMATION ENVOYÉE"), 12000, 200);
    if (C.Autre_Operation)
        Inserer(5001, Status_Echec, QStringLiteral("CODE PIN ERRONE"), 12000, 200, 12000, 200);
    Inserer(5002, Status_Echec, QString(), QVariant(), QVariant());
    Demarrer_Moteur();

    Scenario(Solde(C.Credit, C.Bonus));
    M->Lancer_Consultation_Credit(Op);
    ASSERT_TRUE(Attendre_Ligne_Au_Repos());
    ASSERT_EQ(M->Ligne(Op).Credit_Actuel, C.Credit);

    const QVariantMap L = Ligne_Stockee(5000);
    EXPECT_EQ(L.value(QStringLiteral("Status")).toInt(), C.Status);
    EXPECT_EQ(L.value(QStringLiteral("Message_Transfert")).toString(), QStringLiteral("CONFIRMATION ENVOYÉE"));
    // Closed by that balance only when it was the line's last operation.
    if (C.Autre_Operation) {
        EXPECT_TRUE(L.value(QStringLiteral("Nouveau_Credit")).isNull());
    } else {
        EXPECT_EQ(L.value(QStringLiteral("Nouveau_Credit")).toInt(), C.Credit);
        EXPECT_EQ(L.value(QStringLiteral("Nouveau_Bonus")).toInt(), C.Bonus);
    }
    EXPECT_EQ(Valeur_Liste(5000, "Status").toInt(), C.Status);
    // The queued top-up that never ran is left as it was.
    EXPECT_TRUE(Ligne_Stockee(5002).value(QStringLiteral("Nouveau_Credit")).isNull());
    EXPECT_EQ(Ligne_Stockee(5002).value(QStringLiteral("Status")).toInt(), Status_Echec);
}

INSTANTIATE_TEST_SUITE_P(Soldes, Doute_Laisse_Par_Un_Arret,
                         ::testing::Values(Cas_Laisse{"Solde_Inchange", 12000, 200, false, Status_Echec},
                                           Cas_Laisse{"Solde_En_Baisse", 11000, 200, false, Status_Succes},
                                           Cas_Laisse{"Solde_En_Hausse", 13000, 200, false, Status_A_Verifier},
                                           Cas_Laisse{"Une_Autre_Operation_Apres", 12000, 200, true, Status_A_Verifier}),
                         [](const ::testing::TestParamInfo<Cas_Laisse> &I) { return std::string(I.param.Nom); });

// Two posts share one database, each with its own Djezzy phone. Post B was killed with its
// confirmation left without the operator's word (its SIM then at 800,000); post A starts with
// its own SIM at 500,000. That fall is not B's transfer: B's row waits for B, whose first
// balance after its restart settles it.
class Doute_De_Deux_Postes : public Banc_Djezzy {};

TEST_F(Doute_De_Deux_Postes, Seul_Le_Poste_Qui_L_A_Laisse_Le_Regle)
{
    Arreter_Moteur();
    const QString Poste_B = QStringLiteral("3f0c2a51-poste-b");
    Executer_SQL(QStringLiteral("INSERT INTO transfert_table (Transfert_ID, Operateur_ID, Mode_ID, Correspondant_Num, "
                                "Montant_Transfert, Status, Message_Transfert, Ancien_Credit, Ancien_Bonus, Date, DateHeure, Poste) "
                                "VALUES (5000, 7, 1, '0770123456', 1000, ?, 'CONFIRMATION ENVOYÉE', 800000, 0, CURDATE(), NOW(), ?)"),
                 {Status_A_Verifier, Poste_B});
    ASSERT_NE(Identifiant_Poste(), Poste_B);

    Demarrer_Moteur();
    Scenario(Solde(500000, 0));
    M->Lancer_Consultation_Credit(Op);
    ASSERT_TRUE(Attendre_Ligne_Au_Repos());
    ASSERT_EQ(M->Ligne(Op).Credit_Actuel, 500000);
    EXPECT_EQ(Ligne_Stockee(5000).value(QStringLiteral("Status")).toInt(), Status_A_Verifier);
    EXPECT_TRUE(Ligne_Stockee(5000).value(QStringLiteral("Nouveau_Credit")).isNull());
    EXPECT_EQ(Valeur_Liste(5000, "Status").toInt(), Status_A_Verifier);

    // This program folder is now B's: B starts again on its own phone, whose balance did not
    // move.
    Arreter_Moteur();
    ASSERT_TRUE(Ouvrir_Fichier_Ini(Fichier_Parametre)->Ecrire_Texte(QStringLiteral("Parametres"),
                                                                     QStringLiteral("Identifiant_Poste"), Poste_B));
    Demarrer_Moteur();
    Scenario(Solde(800000, 0));
    M->Lancer_Consultation_Credit(Op);
    ASSERT_TRUE(Attendre_Ligne_Au_Repos());
    const QVariantMap L = Ligne_Stockee(5000);
    EXPECT_EQ(L.value(QStringLiteral("Status")).toInt(), Status_Echec);
    EXPECT_EQ(L.value(QStringLiteral("Nouveau_Credit")).toInt(), 800000);
}
