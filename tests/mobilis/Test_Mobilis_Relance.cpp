// A Mobilis transfer whose first attempt got no word from the operator, sent again by the
// clerk: the retry's confirmation settles the retry, never the first row. A request that
// could not be written waits for no SMS; one written but never answered, its row not among
// those the main window shows, is to be checked and waits for its own SMS in doubt.
#include "Banc_Mobilis.h"

namespace {
const QString Requete = QStringLiteral("AT+CUSD=1,\"*610*0661234567*03*1000*38162#\",15");
const QString Confirmation = QStringLiteral("VOUS AVEZ RECHARGE UN MONTANT DE 1000 DA VERS LE 661234567. TRANSACTION 88120");

enum class Premier_Essai {
    Non_Ecrit,                     // the phone went before its request was written
    Sans_Reponse_Hors_De_La_Liste, // written, never answered; the main window shows another day
};

struct Cas_Relance {
    const char *Nom;
    Premier_Essai Essai;
    int Status; // the first row, before the retry and after its confirmation
    const char *Message;
    bool Attend_En_Doute; // the first waits for its own SMS, in doubt
};
inline void PrintTo(const Cas_Relance &C, std::ostream *Os) { *Os << C.Nom; }

class Relance_Mobilis : public Banc_Mobilis, public ::testing::WithParamInterface<Cas_Relance> {
protected:
    QList<int> Attentes(bool En_Doute) const
    {
        QList<int> L;
        for (const Attente_SMS_Transfert &A : M->Attentes_SMS_Mobilis())
            if (A.En_Doute == En_Doute)
                L << A.Transfert_ID;
        return L;
    }

    int Premier_Non_Ecrit()
    {
        int Id = 0;
        M->Ajouter_A_LAffichage(Op, Mode_Transfert, 1, Id, QString(), Numero, 1000, 0, 0, QString());
        M->Inserer_Requette_Flexy(Op, Mode_Transfert, Id, Numero, 1000, Horloge_Moteur::Maintenant(), 0, QString());
        Modems[Op]->Debrancher();
        M->Executer_Expediteur(Op);
        EXPECT_FALSE(Modems[Op]->Commandes_Recues().contains(Requete));
        // Back, the phone is found by the port care's round, which asks its balance.
        EXPECT_TRUE(Modems[Op]->Rebrancher());
        M->Veille_Appareils_TimerTimer();
        EXPECT_FALSE(M->Appareil_Debranche(Op));
        return Id;
    }

    int Premier_Sans_Reponse_Hors_De_La_Liste()
    {
        const int Id = Operation(1000);
        EXPECT_TRUE(Attendre([&] { return Modems[Op]->Commandes_Recues().contains(Requete); }));
        QTest::qWait(100);
        Liste.Supprimer_Ligne(Liste.Chercher_Ligne(QStringLiteral("Transfert_ID"), Id));
        M->Attente_Mobilis_TimerTimer(); // the reply wait is over
        return Id;
    }
};

TEST_P(Relance_Mobilis, La_Confirmation_Regle_La_Relance)
{
    const Cas_Relance &C = GetParam();
    // A first request written gets its OK and nothing more; every other is taken in charge.
    const QString Premier_Sans_Reponse = QStringLiteral("sur ") + Requete + QStringLiteral("\nune-fois\nrepondre OK\n");
    Scenario((C.Essai == Premier_Essai::Non_Ecrit ? QString() : Premier_Sans_Reponse) + Tout_Par_SMS());
    M->Attente_SMS_Solde = true; // no balance requests around the transfers
    const int Premier = C.Essai == Premier_Essai::Non_Ecrit ? Premier_Non_Ecrit() : Premier_Sans_Reponse_Hors_De_La_Liste();
    ASSERT_TRUE(Attendre_Ligne_Au_Repos()) << Modems[Op]->Commandes_Recues().join(u'|').toStdString();
    const QString Message = QString::fromUtf8(C.Message);
    ASSERT_EQ(Colonne(Premier, "Status").toInt(), C.Status);
    ASSERT_EQ(Colonne(Premier, "Message_Transfert").toString(), Message);
    EXPECT_EQ(Attentes(false), QList<int>());
    EXPECT_EQ(Attentes(true), C.Attend_En_Doute ? QList<int>{Premier} : QList<int>());

    Horloge->Avancer_Secondes(70);
    const int Relance = Operation(1000);
    ASSERT_TRUE(Attendre_Ligne_Au_Repos());
    ASSERT_EQ(Colonne(Relance, "Status").toInt(), Status_Attente_SMS);

    M->Traitement_SMS_Mobilis(Confirmation, T0.addSecs(80));
    EXPECT_EQ(Colonne(Relance, "Status").toInt(), Status_Succes);
    EXPECT_EQ(Colonne(Relance, "Message_Transfert").toString(), Confirmation);
    EXPECT_EQ(Valeur_Liste(Relance, "Status").toInt(), Status_Succes);
    EXPECT_EQ(Colonne(Premier, "Status").toInt(), C.Status);
    EXPECT_EQ(Colonne(Premier, "Message_Transfert").toString(), Message);
    EXPECT_EQ(Attentes(false), QList<int>());
    EXPECT_EQ(Attentes(true), C.Attend_En_Doute ? QList<int>{Premier} : QList<int>());
}

INSTANTIATE_TEST_SUITE_P(
    Premiers_Essais, Relance_Mobilis,
    ::testing::Values(Cas_Relance{"Requete_Non_Ecrite", Premier_Essai::Non_Ecrit, Status_Echec,
                                  "APPAREIL DÉBRANCHÉ, REQUÊTE NON ENVOYÉE", false},
                      Cas_Relance{"Sans_Reponse_Hors_De_La_Liste", Premier_Essai::Sans_Reponse_Hors_De_La_Liste, Status_A_Verifier,
                                  "AUCUNE RÉPONSE DE L'OPÉRATEUR", true}),
    [](const ::testing::TestParamInfo<Cas_Relance> &I) { return std::string(I.param.Nom); });

} // namespace
