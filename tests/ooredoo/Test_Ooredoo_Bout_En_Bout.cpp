// Ooredoo operations from Ajouter_Operation to the stored row: the real engine on a simulated
// Ooredoo network behind a real serial port (transfer, refusal, clerk's cancel, silence,
// doubt settled by the balance, the SABBAQLI loan question answered through the dialog seam,
// an offer with its PIN step, the wrong PIN and the error ladder of the balance chain).
#include "moteur/Banc_Ligne.h"

#include "Operateur_Ooredoo_Simule.h"
#include "data/Data_Unit.h"
#include "engine/Fenetre_Offres.h"
#include "operations/Thematique_Ooredoo_Unit.h"

#include <QLabel>
#include <QTest>

namespace {
const QString Menu_Lu = QStringLiteral("VOUS ALLEZ RECHARGER %1DA AU %2.\r\nTAPEZ 1 POUR CONFIRMER\r\n2 POUR ANNULER");
QString Succes_Lu(const QString &Numero, int Montant)
{
    return Operateur_Ooredoo_Simule::Texte_Succes(Numero, Montant).toUpper();
}
} // namespace

// An offer window of the tests': it records what the engine asks of it and, once the
// offers are shown, chooses one as the clerk would (its option is sent to the line).
class Fenetre_Offres_Ooredoo_Test : public TFenetre_Offres {
public:
    explicit Fenetre_Offres_Ooredoo_Test(TExecution_Form &Moteur) : FMoteur(Moteur) {}
    QStringList Appels;
    QString Memo;
    QString Choix_Du_Commis;

    void Remplir_les_Offres(const QStringList &Lignes) override
    {
        Appels << QStringLiteral("Remplir_les_Offres_Ooredoo");
        Memo = Lignes.join(QStringLiteral("\r\n"));
    }
    void Ajouter_Lien(const QString &Offre, const QString &) override { Appels << QStringLiteral("Ajouter_Offre ") + Offre; }
    void Config_Offres() override
    {
        Appels << QStringLiteral("Config_Offres");
        TOperation_Courante &O = FMoteur.Ligne(Operateur_Ooredoo).Operation_Courante;
        for (const QString &L : Memo.split(QStringLiteral("\r\n")))
            if (L.startsWith(Choix_Du_Commis + u':'))
                O.Choix = Normaliser_Texte_Reponse(L.mid(Choix_Du_Commis.size() + 1));
        O.Reponse = Choix_Du_Commis;
        FMoteur.Envoyer_Reponse(Operateur_Ooredoo, Choix_Du_Commis);
    }
    void Remplir_Introduire_Montant() override { Appels << QStringLiteral("Remplir_Introduire_Montant"); }
    void Config_Introduire_Montant() override { Appels << QStringLiteral("Config_Introduire_Montant"); }
    void Config_Confirmation() override { Appels << QStringLiteral("Config_Confirmation"); }
    void Remplir_Confirmation(const QString &) override { Appels << QStringLiteral("Remplir_Confirmation"); }
    void Fermer() override
    {
        Appels << QStringLiteral("Fermer");
        FMoteur.Fenetre_Offres_Ouverte.remove(FMoteur.Ligne(Operateur_Ooredoo).Operation_Courante.Transfert_ID.toInt());
    }
    QString Message_Annulation() const override { return QStringLiteral("OPERATION ANNULÉE PAR L'UTILISATEUR"); }
    QString Reponse_Min_Offre() const override { return QStringLiteral("-1"); }

private:
    TExecution_Form &FMoteur;
};

class Ooredoo : public Banc_Ligne {
protected:
    static constexpr int Op = Operateur_Ooredoo;
    const QString Numero = QStringLiteral("0550123456");

    Operateur_Ooredoo_Simule Reseau{12000};
    TData_Form Frais;

    void SetUp() override
    {
        Banc_Moteur::SetUp();
        Executer_SQL(QStringLiteral("DELETE FROM offre_table"));
        Prefixe_Flexy_Ooredoo = QStringLiteral("*610*");
        Pin_Ooredoo = QStringLiteral("9157");
        Code_Credit_Ooredoo = QStringLiteral("*200*9157#");
        Confirmation_Automatique_Ooredoo = true;
        Seil_Alerte_Credit_Ooredoo = 1000;
        Frais.Definir_Supplements({{1, 999, 10}, {1000, 1000000, 30}});
        Data_Form = &Frais;
        Demarrer_Moteur();
    }

    void TearDown() override
    {
        Arreter_Moteur();
        Data_Form = nullptr;
        Installer_Repondeur_Par_Defaut();
        Banc_Moteur::TearDown();
    }

    void Brancher_Reseau() { Reseau.Brancher_Sur(*Modems[Op]); }
    bool Attendre(const std::function<bool()> &Condition, int Ms = Attente_Max_Ms) { return QTest::qWaitFor(Condition, Ms); }
    bool Attendre_Ligne_Au_Repos(int Ms = Attente_Max_Ms)
    {
        return Attendre([&] { return M->Ooredoo_List.IsEmpty() && M->Ligne(Op).Etat_Ligne == Etat_Repos && !M->Ligne(Op).Ligne_Occupee; }, Ms);
    }
    int Operation(int Montant, int Mode = Mode_Transfert)
    {
        M->Ajouter_Operation(Op, Mode, 1, QString(), Numero, Montant, 0, 0, QString());
        return M->Dernier_Transfert_ID;
    }
    static QVariant Colonne(int Id, const char *Champ) { return Ligne_Stockee(Id).value(QLatin1String(Champ)); }
    QVariant Valeur_Liste(int Id, const char *Champ) const
    {
        const int L = Liste.Chercher_Ligne(QStringLiteral("Transfert_ID"), Id);
        return L < 0 ? QVariant() : Liste.Valeur(L, QLatin1String(Champ));
    }
    static QString Echange(const QStringList &Entrees)
    {
        QStringList L;
        for (const QString &E : Entrees)
            L << E + QStringLiteral("\r\n") + QString(56, u'-');
        return L.join(QStringLiteral("\r\n"));
    }
    // Status, message and credit around a transaction, as stored and as listed.
    void Verifier_Ligne(int Id, int Status, const QString &Message, int Ancien_Credit, int Nouveau_Credit)
    {
        EXPECT_EQ(Colonne(Id, "Status").toInt(), Status);
        EXPECT_EQ(Colonne(Id, "Message_Transfert").toString(), Message);
        EXPECT_EQ(Colonne(Id, "Ancien_Credit").toInt(), Ancien_Credit);
        EXPECT_EQ(Colonne(Id, "Nouveau_Credit").toInt(), Nouveau_Credit);
        EXPECT_EQ(Valeur_Liste(Id, "Status").toInt(), Status);
        EXPECT_EQ(Valeur_Liste(Id, "Message_Transfert").toString(), Message);
    }
    int Commandes(const QString &Commande) const { return int(Modems.at(Op)->Commandes_Recues().count(Commande)); }
};

TEST_F(Ooredoo, Transfert_Reussi)
{
    // Each line's alert has its own threshold (the main window's start cleared them): the
    // other lines' would raise this one's.
    Seil_Alerte_Credit_Ooredoo = 1000;
    Seil_Alerte_Credit_Djezzy = Seil_Alerte_Credit_Mobilis = 20000;
    Brancher_Reseau();
    const int Id = Operation(500);
    ASSERT_TRUE(Attendre_Ligne_Au_Repos());

    Verifier_Ligne(Id, Status_Succes, Succes_Lu(Numero, 500), 12000, 11500);
    EXPECT_EQ(Colonne(Id, "Ancien_Bonus").toInt(), 250); // bonus and loyalty points
    EXPECT_EQ(Colonne(Id, "Nouveau_Bonus").toInt(), 250);
    EXPECT_EQ(Colonne(Id, "EchangeOp").toString(),
              Echange({"*610*0550123456*500*****#", Menu_Lu.arg(500).arg(Numero), "1", Succes_Lu(Numero, 500)}));
    EXPECT_EQ(Reseau.Transferts().value(Numero), 1);
    EXPECT_EQ(Fenetre->Credit_Ooredoo_Label->text(), QStringLiteral("Crédit: 11 500 DA"));
    EXPECT_EQ(M->Fidelite_Ooredoo, 50);
    // The bonus shown apart from the loyalty points it is stored with.
    EXPECT_EQ(Fenetre->Bonus_Ooredoo_Label->text(), QStringLiteral("Bonus: 200 - Fidélité: 50 DA"));
    EXPECT_FALSE(Fenetre->Alerte_Credit_Ooredoo);
    EXPECT_EQ(Sons.count(QStringLiteral("Succes")), 1);
}

// A bill goes out to the number with its second digit made 1; the operator's menu and
// success name that number: they are this bill's, which is confirmed and paid.
TEST_F(Ooredoo, Facture_Confirmee_Et_Payee)
{
    Brancher_Reseau();
    const int Id = Operation(500, Mode_Facture);
    ASSERT_TRUE(Attendre_Ligne_Au_Repos());

    const QString Envoye = QStringLiteral("0150123456");
    Verifier_Ligne(Id, Status_Succes, Succes_Lu(Envoye, 500), 12000, 11500);
    EXPECT_EQ(Commandes(QStringLiteral("AT+CUSD=1,\"1\",15")), 1);
    EXPECT_EQ(Reseau.Transferts().value(Envoye), 1);
    EXPECT_EQ(Reseau.Transferts().size(), 1);
}

// A's success repeated while B, to the same number and amount, still waits for its menu:
// nothing of B was confirmed, so it is not B's. B stays doubtful, its late menu is answered
// by nobody, and the unchanged balance settles it as failed.
TEST_F(Ooredoo, Succes_Avant_Confirmation_Non_Credite)
{
    const QString Solde = QStringLiteral("sur AT+CUSD=1,\"*200*9157#\",15\n%1repondre OK\ncusd 0 15 Votre credit est %2.00 DA, Bonus 250 DA, Fidelite 50 pts\n");
    const QString Requete = QStringLiteral("sur AT+CUSD=1,\"*610*0550123456*500*9157#\",15\nune-fois\nrepondre OK\n");
    const QString Menu = QStringLiteral("cusd 1 15 ") + Operateur_Ooredoo_Simule::Texte_Menu(Numero, 500) + u'\n';
    const QString Succes = QStringLiteral("cusd 0 15 ") + Operateur_Ooredoo_Simule::Texte_Succes(Numero, 500) + u'\n';
    Scenario(Op, Solde.arg(QStringLiteral("une-fois\n")).arg(12000) + Requete + Menu
                     + QStringLiteral("sur AT+CUSD=1,\"1\",15\nune-fois\nrepondre OK\n") + Succes + Requete + Succes
                     + QStringLiteral("pause 300\n") + Menu + Solde.arg(QString()).arg(11500));
    const int A = Operation(500);
    ASSERT_TRUE(Attendre_Ligne_Au_Repos());
    const int B = Operation(500);
    ASSERT_TRUE(Attendre_Ligne_Au_Repos());
    QTest::qWait(400); // B's menu comes late
    ASSERT_TRUE(Attendre_Ligne_Au_Repos());

    Verifier_Ligne(A, Status_Succes, Succes_Lu(Numero, 500), 12000, 11500);
    Verifier_Ligne(B, Status_Echec, QStringLiteral("AVANT CONFIRMATION : ") + Succes_Lu(Numero, 500), 11500, 11500);
    EXPECT_EQ(Commandes(QStringLiteral("AT+CUSD=1,\"1\",15")), 1);
}

// The network's refusal and the clerk's cancel leave the row doubtful; the unchanged
// balance then settles it as failed. No "Succès" without the operator's word.
TEST_F(Ooredoo, Refus_Et_Annulation_Regles_En_Echec_Par_Le_Solde)
{
    Reseau.Numeros_Refuses << Numero;
    Brancher_Reseau();
    const int Refuse = Operation(500);
    ASSERT_TRUE(Attendre_Ligne_Au_Repos());
    Verifier_Ligne(Refuse, Status_Echec, QStringLiteral("NUMERO INVALIDE"), 12000, 12000);
    EXPECT_EQ(Commandes(QStringLiteral("AT+CUSD=1,\"1\",15")), 0);

    Reseau.Numeros_Refuses.clear();
    Reseau.Delai_Ms = 300;
    const int Annule = Operation(700);
    ASSERT_TRUE(Attendre([&] { return M->Ligne(Op).Etat_Ligne == Etat_Operation_Envoyee; }));
    M->Annuler_Operation_En_Cours(); // the clerk's cancel key, before the menu comes
    ASSERT_TRUE(Attendre_Ligne_Au_Repos());
    EXPECT_EQ(Commandes(QStringLiteral("AT+CUSD=1,\"2\",15")), 1);
    EXPECT_EQ(Commandes(QStringLiteral("AT+CUSD=1,\"1\",15")), 0);
    Verifier_Ligne(Annule, Status_Echec, QStringLiteral("VOTRE DEMANDE EST ANNULEE"), 12000, 12000);
    EXPECT_TRUE(Reseau.Transferts().isEmpty());
    EXPECT_FALSE(Sons.contains(QStringLiteral("Succes")));
}

TEST_F(Ooredoo, Sans_Reponse_De_L_Operateur)
{
    Reseau.Muet = true;
    Brancher_Reseau();
    const int Id = Operation(500);
    ASSERT_TRUE(Attendre([&] { return Commandes(QStringLiteral("AT+CUSD=1,\"*610*0550123456*500*9157#\",15")) == 1; }));
    EXPECT_EQ(M->Ligne(Op).Etat_Ligne, Etat_Operation_Envoyee);
    M->Attente_Ooredoo_TimerTimer(); // the 65 s are over
    ASSERT_TRUE(Attendre_Ligne_Au_Repos());
    Verifier_Ligne(Id, Status_Echec, QStringLiteral("AUCUNE RÉPONSE DE L'OPÉRATEUR"), 12000, 12000);
}

// Confirmed, then silence: doubtful until the balance shows the transfer went through.
TEST_F(Ooredoo, Doute_Regle_En_Succes_Par_Le_Solde)
{
    Reseau.Succes_Muet = true;
    Brancher_Reseau();
    const int Id = Operation(500);
    ASSERT_TRUE(Attendre([&] { return Reseau.Transferts().value(Numero) == 1; }));
    ASSERT_TRUE(Attendre([&] { return Valeur_Liste(Id, "Message_Transfert").toString() == QStringLiteral("CONFIRMATION ENVOYÉE"); }));
    EXPECT_EQ(Colonne(Id, "Status").toInt(), Status_Douteux); // stored doubtful while the word is awaited
    M->Attente_Ooredoo_TimerTimer();
    ASSERT_TRUE(Attendre_Ligne_Au_Repos());
    Verifier_Ligne(Id, Status_Succes, QStringLiteral("CONFIRMATION ENVOYÉE, AUCUNE RÉPONSE DE L'OPÉRATEUR"), 12000, 11500);
}

// The loan question goes to the clerk through the dialog seam, after the port's handler has
// returned: the Ooredoo line's reply wait is held and the other lines go on meanwhile.
struct Cas_Emprunt {
    const char *Nom;
    Reponse_Dialogue Reponse;
    const char *Option;
    int Emprunts_Payes;
    int Credit_Apres;
    const char *Choix;
};

inline void PrintTo(const Cas_Emprunt &C, std::ostream *Os) { *Os << C.Nom; }

class Ooredoo_Emprunt : public Ooredoo, public ::testing::WithParamInterface<Cas_Emprunt> {};

TEST_P(Ooredoo_Emprunt, Question_Repondue_Par_Le_Commis)
{
    const Cas_Emprunt &C = GetParam();
    Code_Credit_Djezzy = QStringLiteral("*710#");
    Scenario(Operateur_Djezzy, Solde_Djezzy(7000, 0));
    Reseau.Numeros_Avec_Emprunt << Numero;
    Brancher_Reseau();
    QList<Demande_Dialogue> Questions;
    bool Djezzy_Servie = false, Attente_Tenue = false;
    Definir_Repondeur_Dialogue([&](const Demande_Dialogue &D) {
        Questions << D;
        Attente_Tenue = !M->Attente_Ooredoo_Timer->isActive();
        // While the clerk decides, the Djezzy line reads its balance.
        M->Lancer_Consultation_Credit(Operateur_Djezzy);
        Djezzy_Servie = QTest::qWaitFor([&] { return M->Ligne(Operateur_Djezzy).Credit_Actuel == 7000; }, Attente_Max_Ms);
        return C.Reponse;
    });
    const int Id = Operation(500);
    ASSERT_TRUE(Attendre_Ligne_Au_Repos());

    ASSERT_EQ(Questions.size(), 1);
    EXPECT_EQ(Questions[0].Titre, QStringLiteral("Emprunt SABBAQLI"));
    EXPECT_TRUE(Questions[0].Texte.contains(QStringLiteral("100 DA")));
    EXPECT_EQ(Questions[0].Defaut, Reponse_Dialogue::Non);
    EXPECT_TRUE(Attente_Tenue);
    EXPECT_TRUE(Djezzy_Servie);
    const QStringList Envoyes = Modems[Op]->Commandes_Recues().filter(QRegularExpression(QStringLiteral("^AT\\+CUSD=1,\"\\d\",15$")));
    EXPECT_EQ(Envoyes, QStringList({QStringLiteral("AT+CUSD=1,\"%1\",15").arg(QLatin1String(C.Option)), "AT+CUSD=1,\"1\",15"}));
    EXPECT_EQ(Reseau.Emprunts_Payes(), C.Emprunts_Payes);
    Verifier_Ligne(Id, Status_Succes, Succes_Lu(Numero, 500), 12000, C.Credit_Apres);
    EXPECT_EQ(Colonne(Id, "Choix").toString(), QString::fromLatin1(C.Choix));
    EXPECT_EQ(Valeur_Liste(Id, "Choix").toString(), QString::fromLatin1(C.Choix));
}

INSTANTIATE_TEST_SUITE_P(Reponses, Ooredoo_Emprunt,
                         ::testing::Values(Cas_Emprunt{"Oui", Reponse_Dialogue::Oui, "1", 1, 11400, "100 DA SABBAQLI "},
                                           Cas_Emprunt{"Non", Reponse_Dialogue::Non, "2", 0, 11500, "100 DA SABBAQLI "}),
                         [](const auto &Info) { return std::string(Info.param.Nom); });

// An offer: the clerk's choice, then the PIN question answered with the PIN, written in full
// to the port and masked wherever it is recorded; the offer's amount and fee go to the row.
TEST_F(Ooredoo, Offre_Avec_Son_Pin)
{
    Brancher_Reseau();
    Fenetre_Offres_Ooredoo_Test W(*M);
    W.Choix_Du_Commis = QStringLiteral("2");
    M->Fenetres_Offres[Op] = &W;
    const int Id = Operation(0, Mode_Offre);
    M->Fenetre_Offres_Ouverte.insert(Id);
    ASSERT_TRUE(Attendre_Ligne_Au_Repos());

    EXPECT_EQ(Commandes(QStringLiteral("AT+CUSD=1,\"9157\",15")), 1);
    EXPECT_EQ(Reseau.Offres_Activees().value(Numero), 1000);
    EXPECT_EQ(Reseau.Pins_Errones(), 0);
    Verifier_Ligne(Id, Status_Succes, QStringLiteral("OK NUM 0550123456 PASS ACTIVE"), 12000, 11000);
    EXPECT_EQ(Colonne(Id, "Montant_Transfert").toInt(), 1000);
    EXPECT_EQ(Colonne(Id, "Supplement").toInt(), 30);
    EXPECT_EQ(Valeur_Liste(Id, "Montant_Transfert").toInt(), 1000);
    EXPECT_EQ(Colonne(Id, "EchangeOp").toString(),
              Echange({"*585*0550123456#", "1:PASS 100DA\r\n2:PASS MAX 1000DA", "2", "1000DA PASS. ENTREZ LE CODE PIN", "****",
                       "OK NUM 0550123456 PASS ACTIVE"}));
    EXPECT_EQ(W.Appels, QStringList({"Remplir_les_Offres_Ooredoo", "Config_Offres", "Fermer"}));
    EXPECT_EQ(Compter(QStringLiteral("offre_table WHERE Offre='PASS:MAX:1000DA:'")), 1);
    // Nowhere recorded in clear: not in the traffic log, nor in its file.
    const QStringList &Journal = M->Ligne(Op).Journal_Trafic.Lignes();
    EXPECT_TRUE(Journal.filter(QStringLiteral("9157")).isEmpty()) << Journal.filter(QStringLiteral("9157")).join(u'\n').toStdString();
    EXPECT_FALSE(Journal.filter(QStringLiteral("AT+CUSD=1,\"****\",15")).isEmpty());
    QFile Fichier(M->Ligne(Op).Journal_Trafic.Fichier());
    ASSERT_TRUE(Fichier.open(QIODevice::ReadOnly));
    EXPECT_FALSE(Fichier.readAll().contains("9157"));
}

// A wrong PIN on the balance request: the line asks nothing more and its list waits, until
// the clerk asks for the balance again (with the PIN corrected).
TEST_F(Ooredoo, Pin_Errone_La_File_Attend)
{
    Brancher_Reseau();
    Pin_Ooredoo = QStringLiteral("1111");
    Code_Credit_Ooredoo = QStringLiteral("*200*1111#");
    const int Id = Operation(500);
    const auto Refuse = [&] { return M->Pin_Ooredoo_Refuse; };
    ASSERT_TRUE(Attendre(Refuse));
    EXPECT_TRUE(M->Ligne(Op).Ligne_Occupee);
    EXPECT_EQ(M->Ligne(Op).Etat_Ligne, Etat_Repos);
    EXPECT_FALSE(M->Attente_Ooredoo_Timer->isActive());
    EXPECT_FALSE(M->Attente_Ooredoo_Credit_Timer->isActive());
    EXPECT_EQ(Commandes(QStringLiteral("AT+CUSD=1,\"*200*1111#\",15")), 1);
    EXPECT_EQ(Valeur_Liste(Id, "Status").toInt(), Status_En_Attente);
    // The engine's own wakings do not start it again.
    M->Envoyer_La_Requette(Op);
    EXPECT_EQ(Modems[Op]->Commandes_Recues().filter(QStringLiteral("*610*")).size(), 0);

    Pin_Ooredoo = QStringLiteral("9157");
    Code_Credit_Ooredoo = QStringLiteral("*200*9157#");
    M->Lancer_Consultation_Credit(Op);
    ASSERT_TRUE(Attendre_Ligne_Au_Repos());
    Verifier_Ligne(Id, Status_Succes, Succes_Lu(Numero, 500), 12000, 11500);
    EXPECT_FALSE(M->Pin_Ooredoo_Refuse);
}

// No network: five more requests, each logged, then the line is released and goes on.
TEST_F(Ooredoo, Erreurs_De_Solde_Liberent_La_Ligne)
{
    Scenario(Op, QStringLiteral("sur AT+CUSD=1,\"*200*9157#\",15\nerreur 30\n"));
    Fenetre->Credit_Ooredoo_Label->setText(QStringLiteral("En attente.."));
    M->Lancer_Consultation_Credit(Op);
    M->Inserer_Requette_PING(Op);
    ASSERT_TRUE(Attendre_Ligne_Au_Repos());
    const QStringList &C = Modems[Op]->Commandes_Recues();
    EXPECT_EQ(C.count(QStringLiteral("AT+CUSD=1,\"*200*9157#\",15")), 6);
    EXPECT_EQ(C.mid(7), QStringList({"AT+CSQ", "AT+CBC"})); // the queued entry ran (after AT+CIMI and the 6 requests)
    EXPECT_EQ(M->Ligne(Op).Journal_Trafic.Lignes().filter(QRegularExpression(QStringLiteral("^REQUETTE RECURSIVE DE CREDIT  \\d"))).size(), 5);
    EXPECT_EQ(Fenetre->Credit_Ooredoo_Label->text(), QStringLiteral("Problème de réseau"));
    EXPECT_TRUE(Sons.contains(QStringLiteral("Echec")));
}

// The network ends the session while the clerk decides: the row turns doubtful then, and
// the clerk's late answer is sent nowhere.
TEST_F(Ooredoo, Emprunt_Session_Terminee_Pendant_La_Question)
{
    Reseau.Numeros_Avec_Emprunt << Numero;
    Brancher_Reseau();
    int Id = 0;
    Definir_Repondeur_Dialogue([&](const Demande_Dialogue &) {
        Modems[Op]->Envoyer_Ligne(QStringLiteral("+CUSD: 2,\"Session terminee\",15"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return Colonne(Id, "Status").toInt() == Status_Douteux; }, Attente_Max_Ms));
        return Reponse_Dialogue::Oui;
    });
    Id = Operation(500);
    ASSERT_TRUE(Attendre_Ligne_Au_Repos());
    EXPECT_TRUE(Modems[Op]->Commandes_Recues().filter(QRegularExpression(QStringLiteral("^AT\\+CUSD=1,\"\\d\",15$"))).isEmpty());
    EXPECT_EQ(Reseau.Emprunts_Payes(), 0);
    EXPECT_TRUE(M->Ligne(Op).Journal_Trafic.Lignes().filter(QStringLiteral("Réponse SABBAQLI sans objet")).size() == 1);
    Verifier_Ligne(Id, Status_Echec, QStringLiteral("SESSION TERMINEE"), 12000, 12000);
}

// "+CME ERROR: 100": the line switches to packed septets; the normal code then refused, the
// fall-back code reads the balance, and the normal code is in force again afterwards.
TEST_F(Ooredoo, Septets_Puis_Code_De_Secours)
{
    const QString Normal = Coder_Texte_USSD(QStringLiteral("*200*9157#"), Codage_Septets);
    const QString Secours = Coder_Texte_USSD(QStringLiteral("*570*9157#"), Codage_Septets);
    Scenario(Op, QStringLiteral("sur AT+CUSD=1,\"*200*9157#\",15\nune-fois\nerreur 100\n"
                                "sur AT+CUSD=1,\"%1\",15\nune-fois\nrepondre OK\n"
                                "cusd 0 15/7 Cette operation ne peut etre effectuee\n"
                                "sur AT+CUSD=1,\"%2\",15\nune-fois\nrepondre OK\n"
                                "cusd 0 15/7 Votre credit est 5000 DA, Bonus 0 DA\n")
                     .arg(Normal, Secours));
    M->Lancer_Consultation_Credit(Op);
    ASSERT_TRUE(Attendre_Ligne_Au_Repos());
    EXPECT_EQ(Modems[Op]->Commandes_Recues(),
              QStringList({"AT+CIMI", "AT+CUSD=1,\"*200*9157#\",15", "AT+CUSD=1,\"" + Normal + "\",15", "AT+CUSD=1,\"" + Secours + "\",15",
                           "AT+CSQ", "AT+CBC"}));
    EXPECT_EQ(M->Ligne(Op).Codages_Texte_USSD, Codage_Septets);
    EXPECT_EQ(M->Ligne(Op).Credit_Actuel, 5000);
    EXPECT_EQ(Code_Credit_Ooredoo, QStringLiteral("*200*9157#"));
    EXPECT_EQ(Fenetre->Credit_Ooredoo_Label->text(), QStringLiteral("Crédit: 5 000 DA"));
}

// The same offer through the real offer window: the clerk takes the first row (the dearest
// offer) with Enter; the PIN question is answered by the engine and the window closes.
TEST_F(Ooredoo, Offre_Choisie_Dans_La_Fenetre)
{
    Brancher_Reseau();
    const int Id = Operation(0, Mode_Offre);
    TThematique_Ooredoo_Form W;
    W.Ouvrir(M.get(), Id, QStringLiteral("05 50 12 34 56"), QString());
    W.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return W.Etat == TThematique_Form::Etat_Offres; }, Attente_Max_Ms));
    EXPECT_EQ(W.Offre_Courante(), QStringLiteral("PASS MAX 1000DA"));
    QTest::keyClick(W.Offres_Grid, Qt::Key_Return);
    ASSERT_TRUE(Attendre_Ligne_Au_Repos());
    EXPECT_FALSE(W.isVisible());
    Verifier_Ligne(Id, Status_Succes, QStringLiteral("OK NUM 0550123456 PASS ACTIVE"), 12000, 11000);
    EXPECT_EQ(Colonne(Id, "Choix").toString(), QStringLiteral("PASS MAX 1000DA"));
    EXPECT_EQ(Colonne(Id, "Montant_Transfert").toInt(), 1000);
    EXPECT_EQ(Commandes(QStringLiteral("AT+CUSD=1,\"9157\",15")), 1);
    EXPECT_TRUE(M->Fenetre_Offres_Ouverte.isEmpty());
}
