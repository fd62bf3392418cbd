// The Mobilis phone's sign-in questions (maker, then IMEI) while its port comes and goes:
// the port care leaves a line in the middle of them alone, and nothing that detection
// armed outlives it. Real engine, parsers and port care on the simulated phone; the
// port care's timers are run by hand.
#include "Banc_Mobilis.h"

#include <QTimer>

namespace {
const QString Code_Solde = QStringLiteral("AT+CUSD=1,\"*632#\",15");
const QString Requete = QStringLiteral("AT+CUSD=1,\"*610*0661234567*03*1000*38162#\",15");
} // namespace

class Detection_Mobilis_Port : public Banc_Mobilis {
protected:
    void SetUp() override
    {
        Banc_Mobilis::SetUp();
        // The port care's watchdog and round come when the test calls them.
        M->Timer_PING(Op)->setInterval(3600 * 1000);
        M->Veille_Appareils_Timer->setInterval(3600 * 1000);
        M->Modele_Nokia = false;
        M->IMEI_Mobilis.clear();
    }

    void Poser_Questions(int Etat)
    {
        M->Envoyer_Requette_CONSTRUCTEUR(Op);
        const QString Question = Etat == Etat_Constructeur ? QStringLiteral("AT+CGMI") : QStringLiteral("AT+CGSN");
        ASSERT_TRUE(Attendre([&] { return Modems[Op]->Commandes_Recues().contains(Question); }));
        QTest::qWait(200);
        ASSERT_EQ(M->Ligne(Op).Etat_Ligne, Etat);
    }

    int Abandons() const { return M->Ligne(Op).Journal_Trafic.Lignes().filter(QStringLiteral("détection abandonnée")).size(); }
    QString Commandes() const { return Modems.at(Op)->Commandes_Recues().join(u'|'); }
};

// The phone goes during the maker question, and the port care's round comes before the
// port reports it: the round leaves the port as it is, so its error frees the line
// through the watchdog (a port closed under the question would report nothing, and the
// line would wait for the question's whole reply wait).
TEST_F(Detection_Mobilis_Port, Parti_Pendant_La_Question_Du_Constructeur)
{
    Scenario(QStringLiteral("sur AT+CGMI\n") + Tout_Par_SMS());
    ASSERT_NO_FATAL_FAILURE(Poser_Questions(Etat_Constructeur));

    Modems[Op]->Debrancher();
    M->Veille_Appareils_TimerTimer();
    EXPECT_TRUE(M->Port_Ligne(Op)->Est_Ouvert());
    EXPECT_EQ(M->Ligne(Op).Etat_Ligne, Etat_Constructeur);

    ASSERT_TRUE(Attendre([&] { return M->Timer_PING(Op)->isActive(); })) << M->Ligne(Op).Journal_Trafic.Lignes().join(u'\n').toStdString();
    EXPECT_TRUE(M->Appareil_Debranche(Op));
    M->PING_Mobilis_TimerTimer();
    EXPECT_EQ(M->Ligne(Op).Etat_Ligne, Etat_Repos);
    EXPECT_FALSE(M->Ligne(Op).Ligne_Occupee);
    EXPECT_EQ(Abandons(), 1);
    EXPECT_EQ(Fenetre->Credit_Mobilis_Label[0]->text(), QStringLiteral("Appareil débranché!"));
    ASSERT_TRUE(Modems[Op]->Rebrancher());
}

// The Nokia phone goes during the IMEI question and is back before the watchdog: the port
// care's round neither reopens the port nor asks anything in the middle of the question.
// The watchdog then gives detection up with the port, and the next round, finding the
// phone back, asks its balance as a phone of another maker's: signal and battery, never
// the code whose answer comes by SMS that no reader reads.
TEST_F(Detection_Mobilis_Port, Revenu_Pendant_La_Question_De_L_IMEI)
{
    Scenario(QStringLiteral("fabricant Nokia\nsur AT+CGSN\nbatterie 0,57\n") + Tout_Par_SMS());
    ASSERT_NO_FATAL_FAILURE(Poser_Questions(Etat_IMEI));
    ASSERT_TRUE(M->Modele_Nokia);

    Modems[Op]->Debrancher();
    ASSERT_TRUE(Attendre([&] { return M->Appareil_Debranche(Op); }));
    ASSERT_TRUE(Modems[Op]->Rebrancher());
    Modems[Op]->Effacer_Commandes();
    M->Veille_Appareils_TimerTimer();
    EXPECT_EQ(M->Ligne(Op).Etat_Ligne, Etat_IMEI);
    EXPECT_TRUE(M->Appareil_Debranche(Op));
    QTest::qWait(300);
    EXPECT_EQ(Commandes(), QString());

    M->PING_Mobilis_TimerTimer();
    EXPECT_EQ(M->Ligne(Op).Etat_Ligne, Etat_Repos);
    EXPECT_EQ(Abandons(), 1);
    EXPECT_FALSE(M->Modele_Nokia);

    M->Veille_Appareils_TimerTimer();
    EXPECT_FALSE(M->Appareil_Debranche(Op));
    EXPECT_TRUE(Attendre([&] { return Fenetre->Panneau_Mobilis.Batterie->value() == 57; })) << Commandes().toStdString();
    ASSERT_TRUE(Attendre_Ligne_Au_Repos());
    EXPECT_FALSE(Modems[Op]->Commandes_Recues().contains(Code_Solde)) << Commandes().toStdString();
}

// The IMEI is read as the phone goes, so the character set cannot be written and the line
// is left to the watchdog. The IMEI question's reply wait must not outlive the question: an
// IMEI read in the last second of that wait would have it end before the watchdog, which
// would start the queue on the port the watchdog is about to make anew (the transfer it
// starts then ended in doubt a second later, its reply lost with the old port).
TEST_F(Detection_Mobilis_Port, IMEI_Lu_Puis_Telephone_Perdu_Aucune_Attente_Ne_Reste)
{
    Scenario(QStringLiteral("fabricant Nokia\nsur AT+CGSN\n") + Tout_Par_SMS());
    ASSERT_NO_FATAL_FAILURE(Poser_Questions(Etat_IMEI));
    const int Id = Operation(1000);

    Modems[Op]->Debrancher();
    M->Mobilis_EnvoiTriggerAvail("\r\n351234567890123\r\n\r\nOK\r\n");
    ASSERT_EQ(M->IMEI_Mobilis, QStringLiteral("351234567890123"));
    ASSERT_FALSE(M->Timer_CSCS_GSM(Op)->isActive());
    ASSERT_TRUE(M->Timer_PING(Op)->isActive());
    ASSERT_TRUE(Modems[Op]->Rebrancher());
    Modems[Op]->Effacer_Commandes();

    // A reply wait still running would end now, before the watchdog.
    if (M->Timer_Attente(Op)->isActive())
        M->Attente_Mobilis_TimerTimer();
    QTest::qWait(300);
    EXPECT_EQ(M->Ligne(Op).Etat_Ligne, Etat_IMEI);
    EXPECT_EQ(Commandes(), QString());

    // The watchdog frees the line, and the queue goes out on the new port.
    M->PING_Mobilis_TimerTimer();
    ASSERT_TRUE(Attendre([&] { return Modems[Op]->Commandes_Recues().contains(Requete); })) << Commandes().toStdString();
    ASSERT_TRUE(Attendre_Ligne_Au_Repos());
    EXPECT_EQ(Colonne(Id, "Status").toInt(), Status_Attente_SMS);
}
