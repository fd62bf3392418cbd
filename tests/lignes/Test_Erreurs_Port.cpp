// What a port's failures mean for its line: a port that cannot be written while its device
// is still there shows the phone as unplugged and frees the line; a port error that is not
// an unplug leaves the phone where it is and the balance round going. Real engine and
// ports on the simulated phones; the panels are a recording display.
#include "Affichage_Enregistre.h"
#include "Banc_Lignes.h"
#include "platform/Ports_COM.h"

class Erreurs_Port : public Banc_Lignes {
protected:
    Affichage_Enregistre Ecran;

    void SetUp() override
    {
        Affichage = &Ecran;
        Banc_Lignes::SetUp();
    }

    // The port care's watchdog, as its timer would run it.
    void Veille_Du_Port(int Op)
    {
        if (!M->Timer_PING(Op)->isActive())
            return;
        switch (Op) {
        case Operateur_Ooredoo:
            M->PING_Ooredoo_TimerTimer();
            break;
        case Operateur_Mobilis:
            M->PING_Mobilis_TimerTimer();
            break;
        case Operateur_Djezzy:
            M->PING_Djezzy_TimerTimer();
            break;
        }
    }

    // The line's log since the engine was made (the file goes on from engine to engine).
    QStringList Journal_Moteur(int Op) const { return M->Ligne(Op).Journal_Trafic.Lignes().mid(Debut_Journal.value(Op)); }
    QString Journal(int Op) const { return Journal_Moteur(Op).join(u'\n'); }
    int Fois_Debranche(int Op) const
    {
        int N = 0;
        for (const QString &L : Journal_Moteur(Op))
            if (L.contains(QStringLiteral("débranché")) || L.contains(QStringLiteral("Impossible d'ouvrir")))
                ++N;
        return N;
    }
    void Nouveau_Moteur()
    {
        Creer_Moteur();
        Ecran.Lignes.clear();
        for (int Op : Operateurs_Lignes)
            Debut_Journal[Op] = M->Ligne(Op).Journal_Trafic.Count();
    }
    QMap<int, int> Debut_Journal;
};

// Another program holds the phone's port (the device is there, the port cannot be opened),
// so the engine's request cannot be written: the panel says unplugged at once, nothing
// reaches the phone, the port care's watchdog frees the line, and once the port is let go
// the port care finds the phone and asks its balance.
TEST_F(Erreurs_Port, Requete_Non_Ecrite_Appareil_Present_Le_Marque_Debranche)
{
    const struct {
        const char *Nom;
        int Op;
        std::function<void(TExecution_Form &)> Demander;
    } Table[] = {
        {"solde Djezzy", Operateur_Djezzy, [](TExecution_Form &F) { F.Lancer_Consultation_Credit(Operateur_Djezzy); }},
        {"solde Ooredoo", Operateur_Ooredoo, [](TExecution_Form &F) { F.Lancer_Consultation_Credit(Operateur_Ooredoo); }},
        {"batterie", Operateur_Ooredoo,
         [](TExecution_Form &F) {
             // The balance chain, after the signal's answer.
             F.Ligne(Operateur_Ooredoo).Ligne_Occupee = true;
             F.Envoyer_Requette_CBC(Operateur_Ooredoo);
         }},
        {"fabricant", Operateur_Mobilis, [](TExecution_Form &F) { F.Envoyer_Requette_CONSTRUCTEUR(Operateur_Mobilis); }},
        {"IMEI", Operateur_Mobilis, [](TExecution_Form &F) { F.Envoyer_Requette_IMEI(Operateur_Mobilis); }},
        {"jeu de caracteres", Operateur_Mobilis,
         [](TExecution_Form &F) {
             // The IMEI just read.
             F.Ligne(Operateur_Mobilis).Etat_Ligne = Etat_IMEI;
             F.IMEI_Mobilis = QStringLiteral("351234567890123");
             F.Envoyer_Requette_CSCS_GSM(Operateur_Mobilis);
         }},
    };
    for (const auto &T : Table) {
        SCOPED_TRACE(T.Nom);
        Nouveau_Moteur();
        Simulateur_Modem &S = *Modems[T.Op];
        S.Effacer_Commandes();
        Port_Serie Autre_Programme;
        Autre_Programme.Set_ComNumber(T.Op);
        ASSERT_TRUE(Autre_Programme.Open());
        // Its device is still there: only the failed write can tell the line.
        ASSERT_FALSE(Chemin_Port(T.Op).isEmpty());
        Ecran.Afficher_Credit(T.Op, QStringLiteral("Crédit: 12 000 DA"), 0);
        Ecran.Afficher_Intensite_Signal(T.Op, 17);

        T.Demander(*M);
        EXPECT_TRUE(M->Appareil_Debranche(T.Op)) << Journal(T.Op).toStdString();
        EXPECT_EQ(Ecran.Lignes[T.Op].Credit[0], QStringLiteral("Appareil débranché!")) << Ecran.Journal.join(" | ").toStdString();
        EXPECT_EQ(Ecran.Lignes[T.Op].Signal, 0);
        EXPECT_EQ(Ecran.Lignes[T.Op].Attente, QString());
        EXPECT_TRUE(Journal(T.Op).contains(QStringLiteral("Impossible d'ouvrir le port COM%1").arg(T.Op))) << Journal(T.Op).toStdString();
        EXPECT_FALSE(M->Timer_Attente_Credit(T.Op)->isActive());
        Veille_Du_Port(T.Op);
        EXPECT_FALSE(M->Ligne(T.Op).Ligne_Occupee);
        EXPECT_EQ(M->Ligne(T.Op).Etat_Ligne, Etat_Repos);
        EXPECT_EQ(Fois_Debranche(T.Op), 1) << Journal(T.Op).toStdString();
        QTest::qWait(50);
        EXPECT_TRUE(S.Commandes_Recues().isEmpty()) << S.Commandes_Recues().join(u' ').toStdString();

        // Let go: the port care opens it and asks the balance (the signal on Mobilis).
        Autre_Programme.Close();
        M->Veille_Appareils_TimerTimer();
        EXPECT_FALSE(M->Appareil_Debranche(T.Op));
        const QString Code = T.Op == Operateur_Djezzy    ? QStringLiteral("AT+CUSD=1,\"*710#\",15")
                             : T.Op == Operateur_Ooredoo ? QStringLiteral("AT+CUSD=1,\"*200*9157#\",15")
                                                         : QStringLiteral("AT+CSQ");
        EXPECT_TRUE(Attendre([&] { return S.Commandes_Recues().contains(Code); })) << S.Commandes_Recues().join(u' ').toStdString();
        M.reset();
    }
}

// The port reports an error that is not the device gone (a read or a write that failed
// once, a timeout, a setting the device refused, anything Qt cannot name) in the middle of
// a balance round while the phone is there: the panel keeps its phone, nothing is logged
// as unplugged, and the round goes on to the balance, signal and battery.
TEST_F(Erreurs_Port, Erreur_Autre_Qu_Un_Debranchement_Laisse_La_Consultation)
{
    const struct {
        const char *Nom;
        QSerialPort::SerialPortError Erreur;
    } Table[] = {
        {"lecture", QSerialPort::ReadError},
        {"ecriture", QSerialPort::WriteError},
        {"delai", QSerialPort::TimeoutError},
        {"reglage refuse", QSerialPort::UnsupportedOperationError},
        {"inconnue", QSerialPort::UnknownError},
    };
    const int Op = Operateur_Djezzy;
    for (const auto &T : Table) {
        SCOPED_TRACE(T.Nom);
        Nouveau_Moteur();
        M->Parseur_Minimal = false;
        Scenario(Op, Solde_Djezzy(9000, 0));
        Ecran.Afficher_Credit(Op, QStringLiteral("Crédit: 12 000 DA"), 0);

        M->Lancer_Consultation_Credit(Op);
        ASSERT_TRUE(M->Port_Ligne(Op)->Est_Ouvert());
        emit M->Port_Ligne(Op)->Erreur_Port(T.Erreur, QStringLiteral("Erreur du port COM7"));
        EXPECT_FALSE(M->Appareil_Debranche(Op));
        EXPECT_EQ(Ecran.Lignes[Op].Credit[0], QStringLiteral("Crédit: 12 000 DA"));
        EXPECT_EQ(Ecran.Lignes[Op].Attente, QStringLiteral("Consultation de crédit!"));
        EXPECT_TRUE(M->Timer_Attente_Credit(Op)->isActive());
        EXPECT_FALSE(M->Timer_PING(Op)->isActive());

        EXPECT_TRUE(Attendre([&] { return Ecran.Lignes[Op].Batterie > 0; })) << Ecran.Journal.join(" | ").toStdString();
        EXPECT_EQ(Ecran.Lignes[Op].Credit[0], QStringLiteral("Crédit: 9 000 DA")) << Ecran.Journal.join(" | ").toStdString();
        EXPECT_GT(Ecran.Lignes[Op].Signal, 0);
        EXPECT_FALSE(M->Ligne(Op).Ligne_Occupee);
        EXPECT_EQ(Fois_Debranche(Op), 0) << Journal(Op).toStdString();
        M.reset();
    }
}

// A command went, and the phone is pulled out before the sale's request is written on the
// same open port: the request fails on the device gone and none of it went, so its row
// fails as not sent (never left in doubt by the bytes of the command before it).
TEST_F(Erreurs_Port, Requete_Perdue_Juste_Apres_Une_Commande_Partie_Echoue)
{
    for (const Vente_Ligne &T : Ventes_Par_Ligne) {
        SCOPED_TRACE(T.Nom);
        Nouveau_Moteur();
        const int Id = Mettre_En_File(T.Op, T.Mode, T.Numero, T.Mode == Mode_Recharge_Sellekni ? 0 : 500);
        ASSERT_TRUE(M->Ecrire_Sur_Port(T.Op, QStringLiteral("AT+CSQ\r\n")));
        Modems[T.Op]->Debrancher();
        M->Executer_Expediteur(T.Op);
        EXPECT_EQ(Ligne_Stockee(Id).value(QStringLiteral("Status")).toInt(), Status_Echec);
        EXPECT_EQ(Ligne_Stockee(Id).value(QStringLiteral("Message_Transfert")).toString(),
                  QStringLiteral("APPAREIL DÉBRANCHÉ, REQUÊTE NON ENVOYÉE"));
        EXPECT_TRUE(M->Appareil_Debranche(T.Op));
        EXPECT_FALSE(M->Ligne(T.Op).Ligne_Occupee);
        ASSERT_TRUE(Modems[T.Op]->Rebrancher());
    }
}
