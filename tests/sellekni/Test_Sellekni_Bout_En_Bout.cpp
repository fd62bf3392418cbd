// Sellekni operations from Ajouter_Operation to the stored row, on a simulated Sellekni
// phone: card recharges (done, the code quoted first, unknown card, lost reply, the
// database away when the card is due), an offer chosen on the second page through an offer
// window, and received credit.
#include "moteur/Banc_Ligne.h"

#include "data/Procedures_SQL.h"
#include "engine/Fenetre_Offres.h"
#include "operations/Thematique_Sellekni_Unit.h"

#include <QLabel>
#include <QTest>

namespace {
constexpr int Op = Operateur_Sellekni;
const QString Code = QStringLiteral("123456789012345");

// One Sellekni balance reply, once.
QString Solde(int Credit)
{
    return QStringLiteral("sur AT+CUSD=1,\"*222#\",15\nune-fois\nrepondre OK\ncusd 0 15 Votre solde est de %1 DA\n").arg(Credit);
}
// The recharge request, then what the operator says (nothing: its reply is lost).
QString Recharge(const QString &Reponse)
{
    return QStringLiteral("sur AT+CUSD=1,\"*111*%1#\",15\nune-fois\nrepondre OK\n").arg(Code)
           + (Reponse.isEmpty() ? QString() : QStringLiteral("cusd 0 15 ") + Reponse + u'\n');
}
const QStringList Chaine_Solde{"AT+CUSD=1,\"*222#\",15", "AT+CSQ", "AT+CBC"};
const QString Requete_Carte = QStringLiteral("AT+CUSD=1,\"*111*%1#\",15").arg(Code);

// An offer window of the tests': it records what the engine asks of it and browses the
// pages as the clerk would: each page's pick, in turn, is sent as the window sends it.
class Fenetre_Offres_Test : public TFenetre_Offres {
public:
    explicit Fenetre_Offres_Test(TExecution_Form &Moteur) : FMoteur(Moteur) {}
    QStringList Appels;
    QList<QStringList> Pages;
    QList<bool> Attente_Active; // the line's reply wait when each page was shown
    QStringList Choix_Du_Commis;

    void Remplir_les_Offres(const QStringList &Lignes) override
    {
        Appels << QStringLiteral("Remplir");
        Pages << Lignes;
    }
    void Config_Offres() override
    {
        Appels << QStringLiteral("Config_Offres");
        Attente_Active << FMoteur.Attente_Sellekni_Timer->isActive();
        if (Choix_Du_Commis.isEmpty())
            return;
        const QString Choix = Choix_Du_Commis.takeFirst();
        // An offer (not a page link) becomes the operation's choice, and buys it.
        bool Offre = false;
        for (const QString &L : Pages.last()) {
            QString Numero, Texte;
            int Montant = 0;
            if (Decouper_Ligne_Offre_Sellekni(L, Numero, Texte, Montant) && Numero == Choix && !Texte.contains("SUIVANT")) {
                FMoteur.Ligne(Operateur_Sellekni).Operation_Courante.Choix = Normaliser_Texte_Reponse(Texte);
                Offre = true;
            }
        }
        FMoteur.Ligne(Operateur_Sellekni).Ligne_Occupee = true;
        FMoteur.Ligne(Operateur_Sellekni).Operation_Courante.Reponse = Choix;
        if (Offre)
            FMoteur.Acheter_Offre_Sellekni(Choix);
        else
            FMoteur.Envoyer_Choix_Offre_Sellekni(Choix);
    }
    void Fermer() override
    {
        Appels << QStringLiteral("Fermer");
        FMoteur.Fenetre_Offres_Ouverte.remove(FMoteur.Ligne(Operateur_Sellekni).Operation_Courante.Transfert_ID.toInt());
    }
    void Ajouter_Lien(const QString &, const QString &) override {}
    void Remplir_Confirmation(const QString &) override {}
    void Config_Confirmation() override {}
    void Remplir_Introduire_Montant() override {}
    void Config_Introduire_Montant() override {}
    QString Message_Annulation() const override { return QStringLiteral("OPERATION ANNULÉE PAR L'UTILISATEUR"); }
    QString Reponse_Min_Offre() const override { return QStringLiteral("-1"); }

private:
    TExecution_Form &FMoteur;
};
} // namespace

class Sellekni : public Banc_Ligne {
protected:

    void SetUp() override
    {
        Banc_Moteur::SetUp();
        Executer_SQL(QStringLiteral("DELETE FROM offre_table"));
        Pin_Sellekni = QStringLiteral("9157");
        Code_Credit_Sellekni = QStringLiteral("*222#");
        Demarrer_Moteur();
        Surveiller_Cartes();
    }

    void TearDown() override
    {
        Arreter_Moteur();
        Banc_Moteur::TearDown();
    }

    void Scenario(const QString &Texte) { Banc_Moteur::Scenario(Op, Texte); }
    bool Attendre(const std::function<bool()> &Condition, int Ms = Attente_Max_Ms) { return QTest::qWaitFor(Condition, Ms); }
    bool Attendre_Ligne_Au_Repos(int Ms = Attente_Max_Ms)
    {
        return Attendre([&] { return M->Sellekni_List.IsEmpty() && M->Ligne(Op).Etat_Ligne == Etat_Repos && !M->Ligne(Op).Ligne_Occupee; },
                        Ms);
    }
    int Carte()
    {
        M->Ajouter_Operation(Op, Mode_Recharge_Sellekni, 3, QString(), Code, 0, 0, 0, QStringLiteral("Recharge SELLEKNI"));
        return M->Dernier_Transfert_ID;
    }
    static QVariant Colonne(int Id, const char *Champ) { return Ligne_Stockee(Id).value(QLatin1String(Champ)); }
    // Each card request as it reaches the phone, with the card's row as stored then.
    QList<std::pair<int, QString>> Cartes_A_L_Arrivee;
    void Surveiller_Cartes()
    {
        QObject::connect(Modems[Op].get(), &Simulateur_Modem::Commande_Recue, Modems[Op].get(), [this](const QString &Commande) {
            if (Commande != Requete_Carte)
                return;
            QSqlQuery Q(Base());
            Q.exec(QStringLiteral("SELECT Status, Message_Transfert FROM transfert_table WHERE Mode_ID=111 "
                                  "ORDER BY Transfert_ID DESC LIMIT 1"));
            Cartes_A_L_Arrivee << (Q.next() ? std::pair(Q.value(0).toInt(), Q.value(1).toString()) : std::pair(-1, QString()));
        });
    }
    QVariant Valeur_Liste(int Id, const char *Champ) const
    {
        const int L = Liste.Chercher_Ligne(QStringLiteral("Transfert_ID"), Id);
        return L < 0 ? QVariant() : Liste.Valeur(L, QLatin1String(Champ));
    }
};

// Each case: the operator's reply to the card, then the row as stored and listed, with
// the balances before and after. Whatever the reply, the card reached the phone on a row
// stored to check: a program stopped then leaves no failure where a card may be loaded.
TEST_F(Sellekni, Recharge_De_Carte)
{
    struct Cas {
        const char *Nom;
        QString Reponse;
        int Solde_Apres;
        int Status;
        int Montant;
    };
    const Cas Table[] = {
        {"rechargee", "Rechargement effectue. Le montant de 1000 DA est credite", 4000, Status_Recharge, 1000},
        // The code quoted first is never taken for the amount.
        {"code cite d'abord", "Carte 123456789012345 : rechargement effectue, montant 2000 DA est credite", 5000,
         Status_Recharge, 2000},
        // The first number is the amount: neither the validity nor the credited number.
        {"validite apres le montant", "Rechargement de 1000 DA effectue. Le montant est valable 30 jours", 4000,
         Status_Recharge, 1000},
        {"numero credite apres le montant", "Rechargement de 1000 DA effectue. Le montant est credite sur le 0661234567",
         4000, Status_Recharge, 1000},
        // No amount to read: the row keeps its own and is done all the same.
        {"sans montant lisible", "Rechargement effectue, le montant est credite en DA", 4000, Status_Recharge, 0},
        {"carte inconnue", "Cette carte n'existe pas", 3000, Status_Echec, 0},
    };
    // The port opened by the first card: the SIM's identity is read before its balance.
    QStringList Identite{"AT+CIMI"};
    for (const Cas &C : Table) {
        SCOPED_TRACE(C.Nom);
        Vider_Tables();
        Charger_Liste();
        Scenario(Solde(3000) + Recharge(C.Reponse) + Solde(C.Solde_Apres));
        const qsizetype Avant = Modems[Op]->Commandes_Recues().size();
        Cartes_A_L_Arrivee.clear();
        const int Id = Carte();
        ASSERT_TRUE(Attendre_Ligne_Au_Repos());
        EXPECT_EQ(Modems[Op]->Commandes_Recues().mid(Avant),
                  std::exchange(Identite, {}) + Chaine_Solde + QStringList{Requete_Carte} + Chaine_Solde);
        EXPECT_EQ(Cartes_A_L_Arrivee, (QList<std::pair<int, QString>>{{Status_A_Verifier, Message_Requete_Envoyee}}));
        const QString Lu = C.Reponse.toUpper();
        EXPECT_EQ(Colonne(Id, "Status").toInt(), C.Status);
        EXPECT_EQ(Colonne(Id, "Montant_Transfert").toInt(), C.Montant);
        EXPECT_EQ(Colonne(Id, "Message_Transfert").toString(), Lu);
        EXPECT_EQ(Colonne(Id, "Ancien_Credit").toInt(), 3000);
        EXPECT_EQ(Colonne(Id, "Nouveau_Credit").toInt(), C.Solde_Apres);
        EXPECT_EQ(Valeur_Liste(Id, "Status").toInt(), C.Status);
        EXPECT_EQ(Valeur_Liste(Id, "Montant_Transfert").toInt(), C.Montant);
        EXPECT_TRUE(Colonne(Id, "EchangeOp").toString().contains(Lu));
    }
}

namespace {
struct Cas_Carte_Sans_Reponse {
    const char *Nom;
    bool Dans_La_Liste; // the list shows the card's day
    int Solde_Apres;    // the balance after the card; 12 000 before
    int Status;
    int Montant;       // the card's amount, stored and listed
    int Credits_Recus; // received-credit rows of the line
};
inline void PrintTo(const Cas_Carte_Sans_Reponse &C, std::ostream *Os) { *Os << C.Nom; }
} // namespace

class Sellekni_Carte_Sans_Reponse : public Sellekni, public ::testing::WithParamInterface<Cas_Carte_Sans_Reponse> {};

// The operator never answers the card: once the reply wait is over the row is doubtful,
// not failed (the card may be used up), and the line goes on to the balance after it. A
// rise says the card was loaded, stored as a card its reply settled: 21 with the rise. A
// rise that the line records as received credit is counted that way only, and the card is
// left to the clerk; unchanged, the card failed. So too when the list shows another day,
// where the engine finds the card's row only in the table.
TEST_P(Sellekni_Carte_Sans_Reponse, Reglee_Par_Le_Solde_Suivant)
{
    const Cas_Carte_Sans_Reponse &C = GetParam();
    Charger_Liste();
    Scenario(Solde(12000) + Recharge(QString()) + Solde(C.Solde_Apres));
    const qsizetype Avant = Modems[Op]->Commandes_Recues().size();
    const int Id = Carte();
    ASSERT_TRUE(Attendre([&] { return Modems[Op]->Commandes_Recues().mid(Avant).contains(Requete_Carte); }));
    ASSERT_TRUE(Attendre([&] { return M->Ligne(Op).Journal_Trafic.Lignes().last().contains(QStringLiteral("OK (Lecture)")); }));
    EXPECT_EQ(M->Ligne(Op).Etat_Ligne, Etat_Recharge_Sellekni);
    ASSERT_TRUE(M->Attente_Sellekni_Timer->isActive());
    EXPECT_EQ(Cartes_A_L_Arrivee, (QList<std::pair<int, QString>>{{Status_A_Verifier, Message_Requete_Envoyee}}));
    // In flight, the list shows it as such.
    EXPECT_EQ(Valeur_Liste(Id, "Status").toInt(), Status_En_Cours);
    if (!C.Dans_La_Liste)
        Liste.Supprimer_Ligne(Liste.Chercher_Ligne(QStringLiteral("Transfert_ID"), Id));

    M->Attente_Sellekni_TimerTimer(); // the 65 s are over
    EXPECT_EQ(Colonne(Id, "Status").toInt(), Status_Douteux);
    EXPECT_EQ(Colonne(Id, "Message_Transfert").toString(), QStringLiteral("AUCUNE RÉPONSE DE L'OPÉRATEUR"));
    EXPECT_EQ(M->Ligne(Op).Etat_Ligne, Etat_Consultation); // freed, and on to the balance after it
    ASSERT_TRUE(Attendre_Ligne_Au_Repos());
    const QString Journal = M->Ligne(Op).Journal_Trafic.Lignes().join(u'\n');
    EXPECT_EQ(Colonne(Id, "Status").toInt(), C.Status) << Journal.toStdString();
    EXPECT_EQ(Colonne(Id, "Montant_Transfert").toInt(), C.Montant);
    EXPECT_EQ(Colonne(Id, "Nouveau_Credit").toInt(), C.Solde_Apres);
    if (C.Dans_La_Liste) {
        EXPECT_EQ(Valeur_Liste(Id, "Status").toInt(), C.Status);
        EXPECT_EQ(Valeur_Liste(Id, "Montant_Transfert").toInt(), C.Montant);
    }
    QSqlQuery Q(Base());
    ASSERT_TRUE(Q.exec(QStringLiteral("SELECT Montant_Transfert, Status, Ancien_Credit, Nouveau_Credit FROM transfert_table "
                                      "WHERE Mode_ID=7")));
    EXPECT_EQ(Q.size(), C.Credits_Recus);
    if (C.Credits_Recus > 0 && Q.next()) {
        EXPECT_EQ(Q.value(0).toInt(), C.Solde_Apres - 12000);
        EXPECT_EQ(Q.value(1).toInt(), Status_Reception);
        EXPECT_EQ(Q.value(2).toInt(), 12000);
        EXPECT_EQ(Q.value(3).toInt(), C.Solde_Apres);
    }
    EXPECT_EQ(Modems[Op]->Commandes_Recues().mid(Avant).count(Requete_Carte), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Sellekni, Sellekni_Carte_Sans_Reponse,
    ::testing::Values(Cas_Carte_Sans_Reponse{"Hausse_De_1000_Carte_Chargee", true, 13000, Status_Recharge, 1000, 0},
                      Cas_Carte_Sans_Reponse{"Hausse_De_1000_Ligne_Hors_De_La_Liste", false, 13000, Status_Recharge, 1000, 0},
                      Cas_Carte_Sans_Reponse{"Hausse_De_10000_Credit_Recu", true, 22000, Status_A_Verifier, 0, 1},
                      Cas_Carte_Sans_Reponse{"Solde_Inchange_Carte_Non_Chargee", true, 12000, Status_Echec, 0, 0}),
    [](const ::testing::TestParamInfo<Cas_Carte_Sans_Reponse> &I) { return std::string(I.param.Nom); });

// A Sellekni offer is bought by its choice: no confirmation page follows, so the row is
// stored "À vérifier" before the choice reaches the phone (a program stopped then must not
// leave a failure on record). A cancel pressed while the operator's word is awaited is too
// late and records nothing; the word that comes settles the row. A choice whose word is
// lost is doubtful, settled by the balance.
TEST_F(Sellekni, Offre_Choisie_Puis_Annulee_Trop_Tard_Ou_Sans_Reponse)
{
    const QString Requete = QStringLiteral("AT+CUSD=1,\"*665*1*0661234567*0*9157#\",15");
    const QString Menu = QStringLiteral("\nune-fois\nrepondre OK\ncusd 1 15 Selectionnez le plan\\n1- MIX 500\\n2- MIX 1000\n");
    struct Cas { const char *Nom; QString Reponse_Au_Choix; };
    const QList<Cas> Table = {
        {"mot de l'opérateur après l'annulation", QStringLiteral("pause 1500\ncusd 0 15 Transfert avec succes\n")},
        {"mot perdu", QString()},
    };
    for (const Cas &C : Table) {
        SCOPED_TRACE(C.Nom);
        Vider_Tables();
        Scenario(Solde(3000) + QStringLiteral("sur ") + Requete + Menu
                 + QStringLiteral("sur AT+CUSD=1,\"2\",15\nune-fois\nrepondre OK\n") + C.Reponse_Au_Choix + Solde(2000));
        M->Ajouter_Operation(Op, Mode_Offre, 3, QString(), QStringLiteral("0661234567"), 0, 0, 1, QStringLiteral("MIX"));
        const int Id = M->Dernier_Transfert_ID;
        TThematique_Sellekni_Form W;
        W.Ouvrir(M.get(), Id, QStringLiteral("06 61 23 45 67"), QString());
        W.show();
        ASSERT_TRUE(Attendre([&] { return W.Etat == TThematique_Form::Etat_Offres; }));
        ASSERT_EQ(W.Offre_Courante(), QStringLiteral("MIX 1000"));
        QTest::keyClick(W.Offres_Grid, Qt::Key_Return);
        ASSERT_TRUE(Attendre([&] { return Modems[Op]->Commandes_Recues().contains(QStringLiteral("AT+CUSD=1,\"2\",15")); }));
        EXPECT_EQ(Colonne(Id, "Status").toInt(), Status_A_Verifier);
        EXPECT_EQ(Colonne(Id, "Message_Transfert").toString(), QStringLiteral("CONFIRMATION ENVOYÉE"));
        QTest::keyClick(&W, Qt::Key_Escape);
        EXPECT_FALSE(W.isVisible());
        // The cancel came after the purchase: it wrote nothing.
        EXPECT_EQ(Colonne(Id, "Message_Transfert").toString(), QStringLiteral("CONFIRMATION ENVOYÉE"));
        if (C.Reponse_Au_Choix.isEmpty()) {
            ASSERT_TRUE(Attendre([&] { return M->Ligne(Op).Journal_Trafic.Lignes().last().contains(QStringLiteral("OK (Lecture)")); }));
            M->Attente_Sellekni_TimerTimer(); // the 65 s are over
            EXPECT_EQ(Colonne(Id, "Status").toInt(), Status_Douteux);
        }
        ASSERT_TRUE(Attendre_Ligne_Au_Repos());
        EXPECT_EQ(Colonne(Id, "Status").toInt(), Status_Succes);
        EXPECT_EQ(Colonne(Id, "Nouveau_Credit").toInt(), 2000);
    }
}

// A choice answered with offers again (an invalid choice, a further list) bought nothing:
// the clerk's cancel on that page cancels.
TEST_F(Sellekni, Offres_Montrees_Apres_Un_Choix_Annulables)
{
    const QString Requete = QStringLiteral("AT+CUSD=1,\"*665*1*0661234567*0*9157#\",15");
    const QString Page = QStringLiteral("cusd 1 15 Selectionnez le plan\\n1- MIX 500\\n2- MIX 1000\n");
    Scenario(Solde(3000) + QStringLiteral("sur ") + Requete + QStringLiteral("\nune-fois\nrepondre OK\n") + Page
             + QStringLiteral("sur AT+CUSD=1,\"2\",15\nune-fois\nrepondre OK\n") + Page + Solde(3000));
    M->Ajouter_Operation(Op, Mode_Offre, 3, QString(), QStringLiteral("0661234567"), 0, 0, 1, QStringLiteral("MIX"));
    const int Id = M->Dernier_Transfert_ID;
    TThematique_Sellekni_Form W;
    W.Ouvrir(M.get(), Id, QStringLiteral("06 61 23 45 67"), QString());
    W.show();
    ASSERT_TRUE(Attendre([&] { return W.Etat == TThematique_Form::Etat_Offres; }));
    QTest::keyClick(W.Offres_Grid, Qt::Key_Return);
    ASSERT_TRUE(Attendre([&] { return Modems[Op]->Commandes_Recues().contains(QStringLiteral("AT+CUSD=1,\"2\",15")); }));
    ASSERT_TRUE(Attendre([&] { return W.Etat == TThematique_Form::Etat_Offres; }));
    QTest::keyClick(&W, Qt::Key_Escape);
    EXPECT_FALSE(W.isVisible());
    ASSERT_TRUE(Attendre_Ligne_Au_Repos());
    EXPECT_EQ(Colonne(Id, "Status").toInt(), Status_Echec);
    EXPECT_NE(Colonne(Id, "Message_Transfert").toString(), QString());
}

// An offer browsed to its second page through the window: each page is shown as it comes,
// with the line's reply wait stopped; a page link the phone refuses is written again; the
// offer chosen on the second page goes through.
TEST_F(Sellekni, Offre_Choisie_En_Deuxieme_Page)
{
    const QString Requete = QStringLiteral("AT+CUSD=1,\"*665*1*0661234567*0*9157#\",15");
    Scenario(Solde(3000) + QStringLiteral("sur ") + Requete
             + QStringLiteral("\nune-fois\nrepondre OK\ncusd 1 15 Selectionnez le plan\\n1- MIX 500\\n2- MIX 1000\\n9- Suivant\n"
                              // The page link refused once by the phone: it is written again, not the request.
                              "sur AT+CUSD=1,\"9\",15\nune-fois\nrepondre ERROR\n"
                              "sur AT+CUSD=1,\"9\",15\nune-fois\nrepondre OK\ncusd 1 15 3- MIX 2000\\n0- Precedent\n"
                              "sur AT+CUSD=1,\"3\",15\nune-fois\nrepondre OK\ncusd 0 15 Transfert avec succes\n")
             + Solde(1000));
    Fenetre_Offres_Test W(*M);
    W.Choix_Du_Commis = {QStringLiteral("9"), QStringLiteral("3")};
    M->Fenetres_Offres[Operateur_Sellekni] = &W;
    M->Ajouter_Operation(Op, Mode_Offre, 3, QString(), QStringLiteral("0661234567"), 0, 0, 1, QStringLiteral("MIX"));
    const int Id = M->Dernier_Transfert_ID;
    M->Fenetre_Offres_Ouverte.insert(Id); // the window shows this transaction
    ASSERT_TRUE(Attendre_Ligne_Au_Repos());

    EXPECT_EQ(W.Appels, (QStringList{"Remplir", "Config_Offres", "Remplir", "Config_Offres", "Fermer"}));
    ASSERT_EQ(W.Pages.size(), 2);
    EXPECT_EQ(W.Pages[1], (QStringList{"3- MIX 2000", "0- PRECEDENT"}));
    EXPECT_EQ(W.Attente_Active, (QList<bool>{false, false}));
    EXPECT_EQ(Colonne(Id, "Status").toInt(), Status_Succes);
    EXPECT_EQ(Colonne(Id, "Message_Transfert").toString(), QStringLiteral("TRANSFERT AVEC SUCCES"));
    const QString Offre = Normaliser_Texte_Reponse(QStringLiteral("MIX 2000"));
    EXPECT_EQ(Colonne(Id, "Choix").toString(), Offre);
    EXPECT_EQ(Valeur_Liste(Id, "Choix").toString(), Offre);
    EXPECT_EQ(Colonne(Id, "Nouveau_Credit").toInt(), 1000);
    EXPECT_EQ(Compter(QStringLiteral("offre_table")), 1);
    const QStringList Recues = Modems[Op]->Commandes_Recues();
    EXPECT_EQ(Recues.mid(4, 4), (QStringList{Requete, "AT+CUSD=1,\"9\",15", "AT+CUSD=1,\"9\",15", "AT+CUSD=1,\"3\",15"}));
}

// Two balances, 3000 then 9000: the jump is recorded as received credit.
TEST_F(Sellekni, Credit_Recu_Entre_Deux_Soldes)
{
    Scenario(Solde(3000) + Solde(9000));
    M->Lancer_Consultation_Credit(Op);
    ASSERT_TRUE(Attendre_Ligne_Au_Repos());
    M->Lancer_Consultation_Credit(Op);
    ASSERT_TRUE(Attendre([&] { return Compter(QStringLiteral("transfert_table")) == 1; }));
    ASSERT_TRUE(Attendre_Ligne_Au_Repos());
    QSqlQuery Q(Base());
    ASSERT_TRUE(Q.exec(QStringLiteral("SELECT Operateur_ID, Mode_ID, Montant_Transfert, Status, Ancien_Credit, Nouveau_Credit "
                                      "FROM transfert_table")));
    ASSERT_TRUE(Q.next());
    EXPECT_EQ(Q.value(0).toInt(), Op);
    EXPECT_EQ(Q.value(1).toInt(), Mode_Reception_Credit);
    EXPECT_EQ(Q.value(2).toInt(), 6000);
    EXPECT_EQ(Q.value(3).toInt(), Status_Reception);
    EXPECT_EQ(Q.value(4).toInt(), 3000);
    EXPECT_EQ(Q.value(5).toInt(), 9000);
    EXPECT_EQ(Fenetre->Credit_Sellekni_Label->text(), QStringLiteral("Crédit: 9 000 DA"));
}

// The balance that would come by SMS: the line says so and rests, without asking the
// signal; a balance whose reply is lost is not asked again by time but ends with the
// line's reply wait, which frees the line.
TEST_F(Sellekni, Solde_Par_SMS_Ou_Perdu)
{
    Scenario(QStringLiteral("sur AT+CUSD=1,\"*222#\",15\nune-fois\nrepondre OK\ncusd 0 15 Un SMS vous sera envoye\n"
                            "sur AT+CUSD=1,\"*222#\",15\nune-fois\nrepondre OK\n"));
    M->Lancer_Consultation_Credit(Op);
    ASSERT_TRUE(Attendre_Ligne_Au_Repos());
    EXPECT_EQ(Fenetre->Label_Sellekni_Attente->text(), QStringLiteral("Pas de consultation"));
    EXPECT_FALSE(Modems[Op]->Commandes_Recues().contains(QStringLiteral("AT+CSQ")));

    M->Lancer_Consultation_Credit(Op);
    ASSERT_TRUE(Attendre([&] { return M->Ligne(Op).Journal_Trafic.Lignes().last().contains(QStringLiteral("OK (Lecture)")); }));
    EXPECT_FALSE(M->Attente_Sellekni_Credit_Timer->isActive());
    ASSERT_TRUE(M->Attente_Sellekni_Timer->isActive());
    M->Attente_Sellekni_TimerTimer(); // the 65 s are over
    EXPECT_EQ(M->Ligne(Op).Etat_Ligne, Etat_Repos);
    EXPECT_FALSE(M->Ligne(Op).Ligne_Occupee);
}

// The same browse through the real offer window: the clerk wraps up to the page link, then
// takes the dearest plan of the second page; the plan and its amount go to the row.
TEST_F(Sellekni, Offre_Choisie_Dans_La_Fenetre)
{
    const QString Requete = QStringLiteral("AT+CUSD=1,\"*665*1*0661234567*0*9157#\",15");
    Scenario(Solde(3000) + QStringLiteral("sur ") + Requete
             + QStringLiteral("\nune-fois\nrepondre OK\ncusd 1 15 Selectionnez le plan\\n1- MIX 500\\n2- MIX 1000\\n9- Suivant\n"
                              "sur AT+CUSD=1,\"9\",15\nune-fois\nrepondre OK\ncusd 1 15 3- MIX 2000\\n0- Precedent\n"
                              "sur AT+CUSD=1,\"3\",15\nune-fois\nrepondre OK\ncusd 0 15 Transfert avec succes\n")
             + Solde(1000));
    M->Ajouter_Operation(Op, Mode_Offre, 3, QString(), QStringLiteral("0661234567"), 0, 0, 1, QStringLiteral("MIX"));
    const int Id = M->Dernier_Transfert_ID;
    TThematique_Sellekni_Form W;
    W.Ouvrir(M.get(), Id, QStringLiteral("06 61 23 45 67"), QString());
    W.show();
    ASSERT_TRUE(Attendre([&] { return W.Etat == TThematique_Form::Etat_Offres; }));
    QTest::keyClick(W.Offres_Grid, Qt::Key_Up);
    EXPECT_EQ(W.Offre_Courante(), QStringLiteral("SUIVANT"));
    QTest::keyClick(W.Offres_Grid, Qt::Key_Return);
    ASSERT_TRUE(Attendre([&] { return W.Etat == TThematique_Form::Etat_Offres && W.Offre_Courante() == QStringLiteral("MIX 2000"); }));
    QTest::keyClick(W.Offres_Grid, Qt::Key_Return);
    ASSERT_TRUE(Attendre_Ligne_Au_Repos());
    EXPECT_FALSE(W.isVisible());
    EXPECT_EQ(Colonne(Id, "Status").toInt(), Status_Succes);
    EXPECT_EQ(Colonne(Id, "Message_Transfert").toString(), QStringLiteral("TRANSFERT AVEC SUCCES"));
    EXPECT_EQ(Colonne(Id, "Choix").toString(), QStringLiteral("MIX 2000"));
    EXPECT_EQ(Colonne(Id, "Montant_Transfert").toInt(), 2000);
    EXPECT_TRUE(M->Fenetre_Offres_Ouverte.isEmpty());
}

// The database server of the tests' own, that a test stops and starts again.
class Sellekni_Base_Injoignable : public Sellekni {
protected:
    Serveur_Prive Serveur;

    void SetUp() override
    {
        Sellekni::SetUp();
        Passer_Au_Serveur_Prive(Serveur, *M);
    }

    void TearDown() override
    {
        Definir_Temoin_Requetes({});
        Sellekni::TearDown();
    }
};

// The server goes away just as the card's row is to be stored "À vérifier": the card does
// not reach the phone, it waits at the head of the line's list and the line says why; once
// the server is back the card goes, once, on a row stored to check, and its reply is recorded.
TEST_F(Sellekni_Base_Injoignable, Doute_Non_Enregistre_La_Carte_Attend_La_Base)
{
    Scenario(Solde(3000) + Recharge(QStringLiteral("Rechargement effectue. Le montant de 1000 DA est credite")) + Solde(4000));
    bool Arrete = false;
    Definir_Temoin_Requetes([&](const Requete_Executee &R) {
        if (!Arrete && R.SQL.startsWith(QLatin1String("UpDate"), Qt::CaseInsensitive) && !R.Valeurs.isEmpty()
            && R.Valeurs.first() == QVariant(int(Status_A_Verifier))) {
            Arrete = true;
            EXPECT_TRUE(Serveur.Arreter());
        }
    });
    const int Id = Carte();
    ASSERT_TRUE(Attendre([&] { return M->Ligne(Op).Attente_Base; }, Attente_Max_Ms));
    QTest::qWait(300);

    ASSERT_FALSE(Serveur.En_Marche());
    EXPECT_FALSE(Modems[Op]->Commandes_Recues().contains(Requete_Carte));
    EXPECT_FALSE(M->Ligne(Op).Ligne_Occupee);
    ASSERT_FALSE(M->Sellekni_List.IsEmpty());
    EXPECT_EQ(M->Sellekni_List[0].Transfert_ID, Id);
    EXPECT_EQ(Fenetre->Label_Sellekni_Attente->text(), QStringLiteral("Base de données injoignable"));
    EXPECT_EQ(Valeur_Liste(Id, "Status").toInt(), Status_En_Attente);

    QString Erreur;
    ASSERT_TRUE(Serveur.Demarrer(&Erreur)) << Erreur.toStdString();
    ASSERT_TRUE(Attendre_Ligne_Au_Repos(40000));
    EXPECT_EQ(Modems[Op]->Commandes_Recues().count(Requete_Carte), 1);
    EXPECT_EQ(Cartes_A_L_Arrivee, (QList<std::pair<int, QString>>{{Status_A_Verifier, Message_Requete_Envoyee}}));
    EXPECT_EQ(Colonne(Id, "Status").toInt(), Status_Recharge);
    EXPECT_EQ(Colonne(Id, "Montant_Transfert").toInt(), 1000);
    EXPECT_EQ(Colonne(Id, "Ancien_Credit").toInt(), 3000);
    EXPECT_EQ(Colonne(Id, "Nouveau_Credit").toInt(), 4000);
    EXPECT_EQ(Valeur_Liste(Id, "Status").toInt(), Status_Recharge);
}
