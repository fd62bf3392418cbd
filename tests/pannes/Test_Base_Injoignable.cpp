// The database server stops while the Djezzy line runs a queue of top-ups, then starts
// again: the line sends nothing new while outcomes wait, keeps every outcome the operator
// gave, writes them once the server answers, and every top-up ends with its true outcome.
// The Mobilis line too, whose outcome comes later by SMS.
#include "djezzy/Banc_Djezzy.h"
#include "mobilis/Banc_Mobilis.h"
#include "Operateur_Djezzy_Simule.h"
#include "Serveur_Prive.h"
#include "common/Affichage_Texte.h"
#include "engine/Horloge_Moteur.h"

namespace {
constexpr int Nombre = 50;
constexpr int Montant = 100;
constexpr int Credit_Depart = 500000;
// The operation after which the server stops (its request is on the line).
constexpr int Arret_Apres = 9;

QString Numero_De(int K) { return QStringLiteral("07700001%1").arg(K, 2, 10, QLatin1Char('0')); }
int Credit_Avant(int K) { return Credit_Depart - Montant * K; }
QString Menu_De(int K)
{
    return QStringLiteral("Vous allez transferer %1DA au numero %2\\n1 pour confirmer\\n2 pour annuler").arg(Montant).arg(Numero_De(K));
}
QString Reussite_De(int K) { return QStringLiteral("Vous avez transfere de votre compte %1DA au %2. Merci").arg(Montant).arg(Numero_De(K)); }
} // namespace

class Base_Injoignable : public Banc_Djezzy {
protected:
    Serveur_Prive Serveur;

    void SetUp() override
    {
        Banc_Djezzy::SetUp();
        Passer_Au_Serveur_Prive(Serveur, *M);
    }

    // The operator completes every top-up it is asked for, once; its balance drops by each.
    void Scenario_Operateur()
    {
        QString S;
        for (int K = 0; K <= Nombre; ++K) {
            S += Solde(Credit_Avant(K), 0);
            if (K == Nombre)
                break;
            S += QStringLiteral("sur %1\nune-fois\nrepondre OK\ncusd 1 15 %2\n").arg(Requete_Transfert(Numero_De(K), Montant), Menu_De(K));
            S += QStringLiteral("sur AT+CUSD=1,\"1\",15\nune-fois\nrepondre OK\ncusd 0 15 %1\n").arg(Reussite_De(K));
        }
        Scenario(S);
    }

    // The first top-ups' request and confirmation, each answered by the modem's OK only.
    static QString Menus_Sans_Reponse(int Nombre)
    {
        QString S;
        for (int K = 0; K < Nombre; ++K)
            S += QStringLiteral("sur %1\nune-fois\nrepondre OK\nsur AT+CUSD=1,\"1\",15\nune-fois\nrepondre OK\n")
                     .arg(Requete_Transfert(Numero_De(K), Montant));
        return S;
    }

    int Requetes_Envoyees(int K) const { return int(Modems.at(Op)->Commandes_Recues().count(Requete_Transfert(Numero_De(K), Montant))); }
    int Requetes_Transfert() const
    {
        int N = 0;
        for (const QString &C : Modems.at(Op)->Commandes_Recues())
            N += C.startsWith(QStringLiteral("AT+CUSD=1,\"*760*")) ? 1 : 0;
        return N;
    }

    // Top-ups queued without the balance entries around them: the line ends on their state.
    QList<int> Mettre_En_File(int Nombre)
    {
        QList<int> Ids;
        for (int K = 0; K < Nombre; ++K) {
            int Id = 0;
            M->Ajouter_A_LAffichage(Op, Mode_Transfert, 1, Id, QString(), Numero_De(K), Montant, 0, 0, QString());
            M->Inserer_Requette_Flexy(Op, Mode_Transfert, Id, Numero_De(K), Montant, Horloge_Moteur::Maintenant(), 0, QString());
            Ids << Id;
        }
        return Ids;
    }
    QList<int> File() const
    {
        QList<int> L;
        for (const Requette_Liste_Attente &E : M->Djezzy_list)
            L << E.Transfert_ID;
        return L;
    }
    void Operateur_Dit(const QString &Corps, int Statut)
    {
        Modems[Op]->Envoyer_Ligne(QStringLiteral("+CUSD: %1,\"%2\",15").arg(Statut).arg(QString(Corps).replace(QStringLiteral("\\n"), QStringLiteral("\n"))));
    }
    bool Requete_Sur_La_Ligne(int K)
    {
        return Attendre([&] { return Requetes_Envoyees(K) == 1 && M->Ligne(Op).Etat_Ligne == Etat_Operation_Envoyee; });
    }
    int Confirmations_Envoyees() const { return int(Modems.at(Op)->Commandes_Recues().count(QStringLiteral("AT+CUSD=1,\"1\",15"))); }
    // How many times the line set about taking an entry, by its traffic log.
    int Entrees_Tentees() const
    {
        int N = 0;
        for (const QString &L : M->Ligne(Op).Journal_Trafic.Lignes())
            N += L.startsWith(QLatin1String("Envoyer_la_requette_Djezzy")) ? 1 : 0;
        return N;
    }
};

TEST_F(Base_Injoignable, Les_Issues_Attendent_La_Base_Et_Rien_De_Neuf_N_Est_Envoye)
{
    Scenario_Operateur();
    QList<int> Ids;
    for (int K = 0; K < Nombre; ++K) {
        M->Ajouter_Operation(Op, Mode_Transfert, 1, QString(), Numero_De(K), Montant, 0, 0, QString());
        Ids << M->Dernier_Transfert_ID;
    }

    // The server stops once the tenth confirmation is on the line (its doubt stored): the
    // operator's answer to it comes with the server away.
    int Confirmations = 0;
    QObject Contexte;
    QObject::connect(Modems.at(Op).get(), &Simulateur_Modem::Commande_Recue, &Contexte, [&](const QString &Commande) {
        if (Commande == QLatin1String("AT+CUSD=1,\"1\",15") && ++Confirmations == Arret_Apres + 1)
            EXPECT_TRUE(Serveur.Arreter());
    });
    ASSERT_TRUE(Attendre([&] { return Confirmations > Arret_Apres; }, Attente_Max_Ms));
    ASSERT_FALSE(Serveur.En_Marche());
    const int Envoyees = Requetes_Transfert();
    ASSERT_TRUE(Attendre([&] { return M->Ligne(Op).Attente_Base; }, Attente_Max_Ms));
    QTest::qWait(500);

    // Nothing new went: the line waits for the database and says so.
    EXPECT_EQ(Requetes_Transfert(), Envoyees);
    EXPECT_FALSE(M->Ligne(Op).Ligne_Occupee);
    EXPECT_EQ(Fenetre->Label_Djezzy_Attente->text(), QStringLiteral("Base de données injoignable"));
    // The operator's answer is kept: in memory, shown in the list, in the traffic log.
    ASSERT_FALSE(M->Ligne(Op).Ecritures_En_Attente.IsEmpty());
    EXPECT_TRUE(M->Ligne(Op).Ecritures_En_Attente.Concerne(Ids[Arret_Apres]));
    EXPECT_TRUE(M->Transfert_Tenu(Ids[Arret_Apres]));
    EXPECT_EQ(Valeur_Liste(Ids[Arret_Apres], "Status").toInt(), Status_Succes);
    const QString Journal = M->Ligne(Op).Journal_Trafic.Lignes().join(u'\n');
    EXPECT_TRUE(Journal.contains(QStringLiteral("Base de données injoignable, écriture gardée : Transaction %1 : ")
                                     .arg(Ids[Arret_Apres])));

    // The main window's list can't be read meanwhile.
    EXPECT_FALSE(QSqlQuery(Connection()).exec(QStringLiteral("SELECT 1")));

    QString Erreur;
    ASSERT_TRUE(Serveur.Demarrer(&Erreur)) << Erreur.toStdString();
    // It can as soon as the server is back: its connection is opened anew.
    EXPECT_TRUE(QSqlQuery(Connection()).exec(QStringLiteral("SELECT 1")));
    ASSERT_TRUE(Attendre_Ligne_Au_Repos(40000));
    EXPECT_TRUE(M->Ligne(Op).Ecritures_En_Attente.IsEmpty());
    EXPECT_FALSE(M->Reprise_Base_Timer->isActive());
    EXPECT_NE(Fenetre->Label_Djezzy_Attente->text(), QStringLiteral("Base de données injoignable"));

    // Every top-up carries the operator's word, its balances and its whole exchange; none
    // was asked twice.
    for (int K = 0; K < Nombre; ++K) {
        SCOPED_TRACE(K);
        EXPECT_EQ(Requetes_Envoyees(K), 1);
        Verifier_Ligne(Ids[K], Status_Succes, Reussite_De(K).toUpper(), Credit_Avant(K), 0, Credit_Avant(K + 1), 0);
        EXPECT_EQ(Colonne(Ids[K], "EchangeOp").toString(),
                  Echange({QStringLiteral("*760*%1*%2*****#").arg(Numero_De(K)).arg(Montant),
                           QString(Menu_De(K)).replace(QStringLiteral("\\n"), QStringLiteral("\r\n")).toUpper(), "1",
                           Reussite_De(K).toUpper()}));
    }
    EXPECT_EQ(Compter(QStringLiteral("transfert_table")), Nombre);
}

// The server stops while a transfer's request is on the line: the operator's menu comes
// with the database away, so the confirmation's doubt can't be stored and the confirmation
// is not sent (a program stopped now would leave a transfer done on record as failed). The
// operator's session lapses; the row ends failed, with why, once the server answers again.
TEST_F(Base_Injoignable, Sans_Doute_Enregistre_La_Confirmation_N_Est_Pas_Envoyee)
{
    Operateur_Djezzy_Simule Reseau(Credit_Depart);
    Reseau.Avant_Reponse = [&](const QString &Code) {
        if (Code.startsWith(QLatin1String("*760*")) && Serveur.En_Marche())
            EXPECT_TRUE(Serveur.Arreter());
    };
    Reseau.Brancher_Sur(*Modems[Op]);
    const Repondeur_Retire Retrait{*Modems[Op]};
    const int Id = Operation(Montant, Mode_Transfert, Numero_De(0));
    ASSERT_TRUE(Attendre([&] { return M->Ligne(Op).Attente_Base; }, Attente_Max_Ms));
    QTest::qWait(300);

    EXPECT_FALSE(Modems[Op]->Commandes_Recues().contains(QStringLiteral("AT+CUSD=1,\"1\",15")));
    EXPECT_TRUE(Reseau.Transferts().isEmpty());
    EXPECT_EQ(Valeur_Liste(Id, "Status").toInt(), Status_Echec);
    EXPECT_EQ(Valeur_Liste(Id, "Message_Transfert").toString(), Message_Confirmation_Non_Envoyee);

    QString Erreur;
    ASSERT_TRUE(Serveur.Demarrer(&Erreur)) << Erreur.toStdString();
    ASSERT_TRUE(Attendre_Ligne_Au_Repos(40000));
    EXPECT_EQ(Colonne(Id, "Status").toInt(), Status_Echec);
    EXPECT_EQ(Colonne(Id, "Message_Transfert").toString(), Message_Confirmation_Non_Envoyee);
    EXPECT_TRUE(Reseau.Transferts().isEmpty());
}

// Three top-ups queued; the server goes away three times. Before the first request: the
// entry whose row can't be read goes back to the head of the queue, ahead of the others.
// After the first menu was answered (its doubt stored, so the answer went): the operator's
// success is kept, and once the server is back it is written, in its order, before the
// next entry's writes. After the second top-up ended: the line takes no new entry while
// its writes can't be replayed.
TEST_F(Base_Injoignable, Ecritures_Gardees_Rejouees_Dans_L_Ordre_Avant_Toute_Nouvelle)
{
    // The line looks for the server again only when the test says so.
    M->Reprise_Base_Timer->setInterval(3600 * 1000);
    QString S = Menus_Sans_Reponse(2);
    S += QStringLiteral("sur %1\nune-fois\nrepondre OK\ncusd 1 15 %2\n").arg(Requete_Transfert(Numero_De(2), Montant), Menu_De(2));
    S += QStringLiteral("sur AT+CUSD=1,\"1\",15\nune-fois\nrepondre OK\ncusd 0 15 %1\n").arg(Reussite_De(2));
    Scenario(S);
    const QList<int> Ids = Mettre_En_File(3);
    QString Erreur;

    // 1. The server is away when the first entry is taken: its request is not written, and
    //    it waits at the head of the queue.
    ASSERT_TRUE(Serveur.Arreter());
    M->Executer_Expediteur(Op);
    EXPECT_EQ(Requetes_Transfert(), 0);
    EXPECT_EQ(File(), Ids);
    EXPECT_TRUE(M->Ligne(Op).Attente_Base);
    EXPECT_FALSE(M->Ligne(Op).Ligne_Occupee);

    // 2. Back: the first request goes and its menu is answered. The server goes away
    //    before the operator's success: the success's writes are kept, and the line takes
    //    no new entry. Back, they are written first, then the second request goes.
    ASSERT_TRUE(Serveur.Demarrer(&Erreur)) << Erreur.toStdString();
    M->Reprise_Base_TimerTimer();
    ASSERT_TRUE(Requete_Sur_La_Ligne(0));
    EXPECT_EQ(File(), Ids.mid(1));
    Operateur_Dit(Menu_De(0), 1);
    ASSERT_TRUE(Attendre([&] { return Modems[Op]->Commandes_Recues().count(QStringLiteral("AT+CUSD=1,\"1\",15")) == 1; }));
    ASSERT_TRUE(Serveur.Arreter());
    Operateur_Dit(Reussite_De(0), 0);
    ASSERT_TRUE(Attendre([&] { return M->Ligne(Op).Ecritures_En_Attente.Concerne(Ids[0]); }));
    ASSERT_TRUE(Attendre([&] { return M->Ligne(Op).Attente_Base; }));
    EXPECT_EQ(Requetes_Envoyees(1), 0);
    EXPECT_EQ(File(), Ids.mid(1));
    ASSERT_TRUE(Serveur.Demarrer(&Erreur)) << Erreur.toStdString();
    M->Reprise_Base_TimerTimer();
    ASSERT_TRUE(Requete_Sur_La_Ligne(1));
    EXPECT_TRUE(M->Ligne(Op).Ecritures_En_Attente.IsEmpty());
    EXPECT_EQ(Colonne(Ids[0], "Status").toInt(), Status_Succes);
    EXPECT_EQ(Colonne(Ids[0], "Message_Transfert").toString(), Reussite_De(0).toUpper());
    EXPECT_EQ(Colonne(Ids[0], "EchangeOp").toString(),
              Echange({QStringLiteral("*760*%1*%2*****#").arg(Numero_De(0)).arg(Montant),
                       QString(Menu_De(0)).replace(QStringLiteral("\\n"), QStringLiteral("\r\n")).toUpper(), "1",
                       Reussite_De(0).toUpper()}));

    // 3. Away while the second top-up ends: its writes wait, and so does the third entry.
    Operateur_Dit(Menu_De(1), 1);
    ASSERT_TRUE(Attendre([&] { return Modems[Op]->Commandes_Recues().count(QStringLiteral("AT+CUSD=1,\"1\",15")) == 2; }));
    ASSERT_TRUE(Serveur.Arreter());
    Operateur_Dit(Reussite_De(1), 0);
    ASSERT_TRUE(Attendre([&] { return M->Ligne(Op).Attente_Base; }));
    QTest::qWait(300);
    EXPECT_EQ(Requetes_Envoyees(2), 0);
    EXPECT_EQ(File(), Ids.mid(2));
    EXPECT_NE(M->Ligne(Op).Operation_Courante.Transfert_ID, QString::number(Ids[2]));
    EXPECT_FALSE(M->Ligne(Op).Ligne_Occupee);
    EXPECT_TRUE(M->Ligne(Op).Ecritures_En_Attente.Concerne(Ids[1]));

    // Back: the kept writes, then the third top-up.
    ASSERT_TRUE(Serveur.Demarrer(&Erreur)) << Erreur.toStdString();
    M->Reprise_Base_TimerTimer();
    // (No balance entry follows here: the line ends on the third top-up's state.)
    ASSERT_TRUE(Attendre([&] { return M->Djezzy_list.IsEmpty() && !M->Ligne(Op).Ligne_Occupee
                                      && Valeur_Liste(Ids[2], "Status").toInt() == Status_Succes; }, Attente_Max_Ms))
        << M->Ligne(Op).Journal_Trafic.Lignes().join(u'\n').toStdString();
    EXPECT_TRUE(M->Ligne(Op).Ecritures_En_Attente.IsEmpty());
    for (int K = 0; K < 3; ++K) {
        SCOPED_TRACE(K);
        EXPECT_EQ(Requetes_Envoyees(K), 1);
        EXPECT_EQ(Colonne(Ids[K], "Status").toInt(), Status_Succes);
        EXPECT_EQ(Colonne(Ids[K], "Message_Transfert").toString(), Reussite_De(K).toUpper());
        EXPECT_EQ(Valeur_Liste(Ids[K], "Status").toInt(), Status_Succes);
        EXPECT_EQ(Colonne(Ids[K], "EchangeOp").toString(),
                  Echange({QStringLiteral("*760*%1*%2*****#").arg(Numero_De(K)).arg(Montant),
                           QString(Menu_De(K)).replace(QStringLiteral("\\n"), QStringLiteral("\r\n")).toUpper(), "1",
                           Reussite_De(K).toUpper()}));
    }
}

// Two top-ups queued; the server goes away before each one's success. While it still refuses
// what the line keeps, each look for it leaves the line as it was: the next entry neither
// sent nor tried, the panel saying why, also once nothing is left to send. Once the server
// takes the kept writes, the line goes on.
TEST_F(Base_Injoignable, Rien_Ne_Part_Tant_Que_La_Base_Refuse_Les_Ecritures_Gardees)
{
    // The line looks for the server again only when the test says so.
    M->Reprise_Base_Timer->setInterval(3600 * 1000);
    QString S = Menus_Sans_Reponse(2);
    Scenario(S);
    const QList<int> Ids = Mettre_En_File(2);
    QString Erreur;
    const auto Succes_Garde = [&](int K) {
        Operateur_Dit(Menu_De(K), 1);
        ASSERT_TRUE(Attendre([&] { return Confirmations_Envoyees() == K + 1; }));
        ASSERT_TRUE(Serveur.Arreter());
        Operateur_Dit(Reussite_De(K), 0);
        ASSERT_TRUE(Attendre([&] { return M->Ligne(Op).Ecritures_En_Attente.Concerne(Ids[K]); }));
    };
    const auto Regarder_Sans_Serveur = [&] {
        for (int Fois = 0; Fois < 3; ++Fois)
            M->Reprise_Base_TimerTimer();
        // Time for anything written to reach the phone.
        QTest::qWait(300);
    };

    M->Executer_Expediteur(Op);
    ASSERT_TRUE(Requete_Sur_La_Ligne(0));
    ASSERT_NO_FATAL_FAILURE(Succes_Garde(0));
    ASSERT_TRUE(Attendre([&] { return M->Ligne(Op).Attente_Base; }));

    // The second entry waits while the first success can't be written.
    const QStringList Commandes = Modems[Op]->Commandes_Recues();
    const int Tentees = Entrees_Tentees();
    Regarder_Sans_Serveur();
    EXPECT_EQ(Modems[Op]->Commandes_Recues(), Commandes);
    EXPECT_EQ(File(), Ids.mid(1));
    EXPECT_EQ(Entrees_Tentees(), Tentees);
    EXPECT_TRUE(M->Ligne(Op).Attente_Base);
    EXPECT_FALSE(M->Ligne(Op).Ligne_Occupee);
    EXPECT_TRUE(M->Ligne(Op).Ecritures_En_Attente.Concerne(Ids[0]));
    EXPECT_EQ(Fenetre->Label_Djezzy_Attente->text(), QStringLiteral("Base de données injoignable"));
    EXPECT_TRUE(M->Reprise_Base_Timer->isActive());

    ASSERT_TRUE(Serveur.Demarrer(&Erreur)) << Erreur.toStdString();
    M->Reprise_Base_TimerTimer();
    ASSERT_TRUE(Requete_Sur_La_Ligne(1));
    EXPECT_EQ(Colonne(Ids[0], "Status").toInt(), Status_Succes);

    // The last success kept, nothing queued: the line rests and still says why.
    ASSERT_NO_FATAL_FAILURE(Succes_Garde(1));
    ASSERT_TRUE(Attendre([&] { return !M->Ligne(Op).Ligne_Occupee && M->Djezzy_list.IsEmpty(); }));
    const QStringList Commandes_Fin = Modems[Op]->Commandes_Recues();
    Regarder_Sans_Serveur();
    EXPECT_EQ(Modems[Op]->Commandes_Recues(), Commandes_Fin);
    EXPECT_TRUE(M->Ligne(Op).Ecritures_En_Attente.Concerne(Ids[1]));
    EXPECT_EQ(Fenetre->Label_Djezzy_Attente->text(), QStringLiteral("Base de données injoignable"));
    EXPECT_TRUE(M->Reprise_Base_Timer->isActive());

    ASSERT_TRUE(Serveur.Demarrer(&Erreur)) << Erreur.toStdString();
    M->Reprise_Base_TimerTimer();
    EXPECT_TRUE(M->Ligne(Op).Ecritures_En_Attente.IsEmpty());
    EXPECT_EQ(Colonne(Ids[1], "Status").toInt(), Status_Succes);
    EXPECT_EQ(Colonne(Ids[1], "Message_Transfert").toString(), Reussite_De(1).toUpper());
    EXPECT_NE(Fenetre->Label_Djezzy_Attente->text(), QStringLiteral("Base de données injoignable"));
    EXPECT_FALSE(M->Reprise_Base_Timer->isActive());
}

// The Mobilis line's outcome comes by SMS, whenever the operator sends it. The server goes
// away once the request is out: the operator's announcement and the row's wait for its SMS
// are kept. The server is back and the SMS comes before the line has looked for it: what was
// kept is written first, so the SMS's success is the row's last word and no replay undoes it.
class Base_Injoignable_Mobilis : public Banc_Mobilis {
protected:
    Serveur_Prive Serveur;

    void SetUp() override
    {
        Banc_Mobilis::SetUp();
        Passer_Au_Serveur_Prive(Serveur, *M);
        // The line looks for the server again only when the test says so.
        M->Reprise_Base_Timer->setInterval(3600 * 1000);
    }
};

TEST_F(Base_Injoignable_Mobilis, SMS_Venu_Avant_La_Reprise_Ecrit_Apres_Les_Ecritures_Gardees)
{
    const QString Requete = QStringLiteral("AT+CUSD=1,\"*610*0661234567*03*1000*38162#\",15");
    const QString Confirmation = QStringLiteral("VOUS AVEZ RECHARGE UN MONTANT DE 1000 DA VERS LE 661234567. TRANSACTION 88120");
    Scenario(Tout_Par_SMS());
    M->Attente_SMS_Solde = true; // no balance request before
    QObject Contexte;
    QObject::connect(Modems.at(Op).get(), &Simulateur_Modem::Commande_Recue, &Contexte, [&](const QString &Commande) {
        if (Commande == Requete)
            EXPECT_TRUE(Serveur.Arreter());
    });
    const int Id = Operation(1000);
    ASSERT_TRUE(Attendre([&] { return M->Ligne(Op).Attente_Base; }, Attente_Max_Ms));
    ASSERT_TRUE(M->Ligne(Op).Ecritures_En_Attente.Concerne(Id));
    EXPECT_EQ(Valeur_Liste(Id, "Status").toInt(), Status_Attente_SMS);
    ASSERT_EQ(M->Attentes_SMS_Mobilis().size(), 1);

    // Back, the line not having looked for it yet: its writes still wait.
    QString Erreur;
    ASSERT_TRUE(Serveur.Demarrer(&Erreur)) << Erreur.toStdString();
    ASSERT_TRUE(M->Ligne(Op).Ecritures_En_Attente.Concerne(Id));

    M->Traitement_SMS_Mobilis(Confirmation, T0.addSecs(90));
    // The kept writes went before the SMS's.
    EXPECT_TRUE(M->Ligne(Op).Ecritures_En_Attente.IsEmpty());
    EXPECT_EQ(Colonne(Id, "Status").toInt(), Status_Succes);
    const QString Echange = Colonne(Id, "EchangeOp").toString();
    EXPECT_GE(Echange.indexOf(Annonce_Lue), 0) << Echange.toStdString();
    EXPECT_GT(Echange.indexOf(Confirmation), Echange.indexOf(Annonce_Lue)) << Echange.toStdString();

    // The line looks for the server now and takes its next entry: the SMS's word stays.
    M->Reprise_Base_TimerTimer();
    ASSERT_TRUE(Attendre_Ligne_Au_Repos());
    EXPECT_EQ(Colonne(Id, "Status").toInt(), Status_Succes);
    EXPECT_EQ(Colonne(Id, "Message_Transfert").toString(), Confirmation);
    EXPECT_EQ(Valeur_Liste(Id, "Status").toInt(), Status_Succes);
    EXPECT_TRUE(M->Ligne(Op).Ecritures_En_Attente.IsEmpty());
    EXPECT_FALSE(M->Reprise_Base_Timer->isActive());
}
