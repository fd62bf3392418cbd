// Mobilis transfers from Ajouter_Operation to the stored row: the simulated phone announces
// an SMS for every request, the row waits at Status 22, and the SMS that follow settle it,
// move the balances and record received credit.
#include "Banc_Mobilis.h"

#include "engine/Nokia_Unit.h"
#include "platform/Programme.h"
#include "platform/Registre.h"

#include <QDir>
#include <QTimer>

namespace {
const QString Requete = QStringLiteral("AT+CUSD=1,\"*610*0661234567*03*1000*38162#\",15");
const QString Confirmation = QStringLiteral("VOUS AVEZ RECHARGE UN MONTANT DE 1000 DA VERS LE 661234567. TRANSACTION 88120");

// The phone maker's PC software in Dossier, where the registry says it is.
void Installer_Logiciel_Nokia(const QString &Dossier)
{
    QDir().mkpath(Dossier);
    for (const char *Programme : {"PCSuite", "CommunicationCentre"}) {
        QFile F(Dossier + QLatin1String(Programme));
        ASSERT_TRUE(F.open(QIODevice::WriteOnly));
        F.write("#!/bin/sh\nexit 0\n");
        F.setPermissions(F.permissions() | QFileDevice::ExeOwner);
    }
    Registre Reg(Racine_Registre::Machine_Locale);
    ASSERT_TRUE(Reg.Ouvrir_Cle(QStringLiteral("Software\\Nokia\\PCSuite"), true));
    ASSERT_TRUE(Reg.Ecrire_Texte(QStringLiteral("ApplicationPath"), Dossier.chopped(1)));
}
} // namespace

class Mobilis : public Banc_Mobilis {};

TEST_F(Mobilis, Transfert_En_Attente_De_SMS_Puis_Confirme)
{
    Scenario(Tout_Par_SMS());
    const int Id = Operation(1000);
    ASSERT_TRUE(Attendre_Ligne_Au_Repos());

    // Balance, then the transfer; the balance after it is not asked again (its SMS is awaited).
    EXPECT_EQ(Modems[Op]->Commandes_Recues(),
              (QStringList{"AT+CSQ", "AT+CBC", "AT+CUSD=1,\"*632#\",15", "AT+CSQ", "AT+CBC", Requete, "AT+CSQ", "AT+CBC",
                           "AT+CSQ", "AT+CBC", "AT+CSQ", "AT+CBC"}));
    EXPECT_EQ(Colonne(Id, "Status").toInt(), 22);
    EXPECT_EQ(Valeur_Liste(Id, "Status").toInt(), 22);
    EXPECT_EQ(Colonne(Id, "Message_Transfert").toString(), Annonce_Lue);
    ASSERT_EQ(M->Attentes_SMS_Mobilis().size(), 1);
    EXPECT_EQ(M->Attentes_SMS_Mobilis()[0].Numero, Numero);
    EXPECT_EQ(M->Attentes_SMS_Mobilis()[0].Montant, 1000);
    EXPECT_TRUE(M->Attente_SMS_Solde);

    // The balance SMS 40 s after its announcement: the latency is measured and kept.
    M->Traitement_SMS_Mobilis(SMS_Solde, T0.addSecs(40));
    EXPECT_EQ(Latence_Mobilis, 40);
    EXPECT_EQ(Lire_Latence_Mobilis(), 40);
    EXPECT_EQ(Textes_Soldes(), (QStringList{" 10 000 DA", " 2 000 DA", " 3 000 DA", " 0 DA", " 500 DA"}));

    M->Traitement_SMS_Mobilis(Confirmation, T0.addSecs(90));
    const QVariantMap L = Ligne_Stockee(Id);
    EXPECT_EQ(L.value("Status").toInt(), Status_Succes);
    EXPECT_EQ(L.value("Message_Transfert").toString(), Confirmation);
    EXPECT_EQ(L.value("Ancien_Credit").toInt(), 15500);
    EXPECT_EQ(L.value("Nouveau_Credit").toInt(), 14500);
    EXPECT_TRUE(L.value("EchangeOp").toString().contains(Confirmation));
    EXPECT_EQ(Valeur_Liste(Id, "Status").toInt(), Status_Succes);
    // Paid from the Data account (distributor 03).
    EXPECT_EQ(Textes_Soldes(), (QStringList{" 10 000 DA", " 2 000 DA", " 2 000 DA", " 0 DA", " 500 DA"}));
    EXPECT_TRUE(M->Attentes_SMS_Mobilis().isEmpty());
    EXPECT_EQ(Sons.count(QStringLiteral("Succes")), 1);

    // The same SMS again settles nothing more; the balances still fall (the operator's word).
    M->Traitement_SMS_Mobilis(Confirmation, T0.addSecs(95));
    EXPECT_EQ(Colonne(Id, "Nouveau_Credit").toInt(), 14500);
    EXPECT_EQ(Sons.count(QStringLiteral("Succes")), 1);
}

// A notice that names no transfer fails one only when it can mean no other: near two, it
// leaves both to be checked; later, near the second alone, it fails that one, which then waits
// for nothing more.
TEST_F(Mobilis, Avis_Sans_Numero_N_Echoue_Que_Le_Seul_Transfert_Proche)
{
    Scenario(Tout_Par_SMS());
    const int Premier = Operation(1000);
    ASSERT_TRUE(Attendre_Ligne_Au_Repos());
    Horloge->Avancer_Secondes(600);
    const int Second = Operation(500, QStringLiteral("0662000000"));
    ASSERT_TRUE(Attendre_Ligne_Au_Repos());
    ASSERT_EQ(M->Attentes_SMS_Mobilis().size(), 2);

    const QString Avis = QStringLiteral("VOTRE TRANSACTION N'A PAS PU ETRE EFFECTUEE");
    M->Traitement_SMS_Mobilis(Avis, T0.addSecs(500));
    for (const int Id : {Premier, Second}) {
        EXPECT_EQ(Colonne(Id, "Status").toInt(), Status_A_Verifier) << Id;
        EXPECT_EQ(Colonne(Id, "Message_Transfert").toString(), Avis) << Id;
        EXPECT_EQ(Valeur_Liste(Id, "Status").toInt(), Status_A_Verifier) << Id;
    }
    EXPECT_EQ(Sons.count(QStringLiteral("Echec")), 1);
    ASSERT_EQ(M->Attentes_SMS_Mobilis().size(), 2);

    // Twenty minutes after the first, within 1000 s of the second only.
    const QString Autre_Avis = QStringLiteral("VOTRE TRANSACTION A ECHOUE");
    M->Traitement_SMS_Mobilis(Autre_Avis, T0.addSecs(1200));
    EXPECT_EQ(Colonne(Premier, "Status").toInt(), Status_A_Verifier);
    EXPECT_EQ(Colonne(Second, "Status").toInt(), Status_Echec);
    EXPECT_EQ(Colonne(Second, "Message_Transfert").toString(), Autre_Avis);
    EXPECT_EQ(Valeur_Liste(Second, "Status").toInt(), Status_Echec);
    const QList<Attente_SMS_Transfert> A = M->Attentes_SMS_Mobilis();
    ASSERT_EQ(A.size(), 1);
    EXPECT_EQ(A[0].Transfert_ID, Premier);
    EXPECT_TRUE(A[0].En_Doute);
    EXPECT_EQ(Sons.count(QStringLiteral("Echec")), 2);
}

// Two transfers wait at 22, their requests 3 s apart. A failure notice that names one fails
// that one only; one that names none fails neither on a guess: both are to be checked, and
// each is still settled by its own confirmation.
struct Cas_Avis {
    const char *Nom;
    const char *Avis;
    int Status_Premier;  // after the notice
    int Status_Second;   // after the notice
    int Premier_A_La_Fin; // after the second's confirmation
};
inline void PrintTo(const Cas_Avis &C, std::ostream *Os) { *Os << C.Nom; }
class Avis_Mobilis : public Banc_Mobilis, public ::testing::WithParamInterface<Cas_Avis> {};

TEST_P(Avis_Mobilis, Chaque_Avis_Regle_Son_Transfert)
{
    const Cas_Avis &C = GetParam();
    Scenario(Tout_Par_SMS());
    M->Attente_SMS_Solde = true; // no balance requests around the transfers
    const int Premier = Operation(1000, QStringLiteral("0661000000"));
    ASSERT_TRUE(Attendre_Ligne_Au_Repos());
    Horloge->Avancer_Secondes(3);
    const int Second = Operation(1000, QStringLiteral("0661000001"));
    ASSERT_TRUE(Attendre_Ligne_Au_Repos());
    ASSERT_EQ(Colonne(Premier, "Status").toInt(), Status_Attente_SMS);
    ASSERT_EQ(Colonne(Second, "Status").toInt(), Status_Attente_SMS);

    const QString Avis = QString::fromUtf8(C.Avis);
    M->Traitement_SMS_Mobilis(Avis, T0.addSecs(20));
    EXPECT_EQ(Colonne(Premier, "Status").toInt(), C.Status_Premier);
    EXPECT_EQ(Colonne(Second, "Status").toInt(), C.Status_Second);

    const QString Confirmation_Second = QStringLiteral("VOUS AVEZ RECHARGE UN MONTANT DE 1000 DA VERS LE 661000001. TRANSACTION 88121");
    M->Traitement_SMS_Mobilis(Confirmation_Second, T0.addSecs(25));
    const QVariantMap S = Ligne_Stockee(Second);
    EXPECT_EQ(S.value("Status").toInt(), Status_Succes);
    EXPECT_EQ(S.value("Message_Transfert").toString(), Confirmation_Second);
    EXPECT_EQ(Valeur_Liste(Second, "Status").toInt(), Status_Succes);
    EXPECT_FALSE(M->Ligne(Op).Journal_Trafic.Lignes().join(u'\n').contains(QStringLiteral("Confirmation sans transfert")));

    EXPECT_EQ(Colonne(Premier, "Status").toInt(), C.Premier_A_La_Fin);
    EXPECT_EQ(Valeur_Liste(Premier, "Status").toInt(), C.Premier_A_La_Fin);
    EXPECT_EQ(Colonne(Premier, "Message_Transfert").toString(), Avis);
    // Left to be checked, the first is still settled by its own confirmation.
    if (C.Premier_A_La_Fin == Status_A_Verifier) {
        M->Traitement_SMS_Mobilis(QStringLiteral("VOUS AVEZ RECHARGE UN MONTANT DE 1000 DA VERS LE 661000000. TRANSACTION 88122"),
                                  T0.addSecs(30));
        EXPECT_EQ(Colonne(Premier, "Status").toInt(), Status_Succes);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Avis, Avis_Mobilis,
    ::testing::Values(
        Cas_Avis{"Sans_Numero", "VOTRE TRANSACTION A ECHOUE", Status_A_Verifier, Status_A_Verifier, Status_A_Verifier},
        Cas_Avis{"Sans_Numero_Masculin", "VOTRE TRANSFERT A ETE ANNULE", Status_A_Verifier, Status_A_Verifier,
                 Status_A_Verifier},
        // Naming the first: the first fails, the second is never touched.
        Cas_Avis{"Nommant_Le_Premier", "VOTRE TRANSFERT DE 1000 DA VERS LE 661000000 A ECHOUE", Status_Echec,
                 Status_Attente_SMS, Status_Echec}),
    [](const ::testing::TestParamInfo<Cas_Avis> &I) { return std::string(I.param.Nom); });

// The only transfer waiting fails on a notice that names none. The clerk sends it again; the
// retry's confirmation settles the retry, never the failed row.
TEST_F(Mobilis, Relance_Apres_Un_Avis_Sans_Numero)
{
    Scenario(Tout_Par_SMS());
    M->Attente_SMS_Solde = true;
    const QString Client = QStringLiteral("0661111111");
    const int Premier = Operation(1000, Client);
    ASSERT_TRUE(Attendre_Ligne_Au_Repos());
    const QString Avis = QStringLiteral("VOTRE TRANSACTION A ECHOUE");
    M->Traitement_SMS_Mobilis(Avis, T0.addSecs(10));
    ASSERT_EQ(Colonne(Premier, "Status").toInt(), Status_Echec);

    Horloge->Avancer_Secondes(60);
    const int Relance = Operation(1000, Client);
    ASSERT_TRUE(Attendre_Ligne_Au_Repos());
    const QString Confirmation_Relance = QStringLiteral("VOUS AVEZ RECHARGE UN MONTANT DE 1000 DA VERS LE 661111111. TRANSACTION 88130");
    M->Traitement_SMS_Mobilis(Confirmation_Relance, T0.addSecs(75));
    EXPECT_EQ(Colonne(Premier, "Status").toInt(), Status_Echec);
    EXPECT_EQ(Colonne(Premier, "Message_Transfert").toString(), Avis);
    EXPECT_EQ(Valeur_Liste(Premier, "Status").toInt(), Status_Echec);
    EXPECT_EQ(Colonne(Relance, "Status").toInt(), Status_Succes);
    EXPECT_EQ(Colonne(Relance, "Message_Transfert").toString(), Confirmation_Relance);
    EXPECT_EQ(Valeur_Liste(Relance, "Status").toInt(), Status_Succes);
    EXPECT_TRUE(M->Attentes_SMS_Mobilis().isEmpty());
}

// The operator answers the first request with a text the line does not know: the transfer may
// have gone through, and it waits for its SMS in doubt. The clerk sends it again, the retry is
// taken in charge, and the one confirmation that comes is the retry's.
TEST_F(Mobilis, Relance_Apres_Une_Reponse_Inconnue)
{
    Scenario(QStringLiteral("sur ") + Requete + QStringLiteral("\nune-fois\nrepondre OK\npause 20\ncusd 0 15 CODE PIN ERRONE\n")
             + Tout_Par_SMS());
    M->Attente_SMS_Solde = true; // no balance requests around the transfers
    const int Premier = Operation(1000);
    ASSERT_TRUE(Attendre_Ligne_Au_Repos());
    ASSERT_EQ(Colonne(Premier, "Status").toInt(), Status_A_Verifier);
    ASSERT_EQ(Colonne(Premier, "Message_Transfert").toString(), QStringLiteral("CODE PIN ERRONE"));
    ASSERT_EQ(M->Attentes_SMS_Mobilis().size(), 1);

    Horloge->Avancer_Secondes(60);
    const int Relance = Operation(1000);
    ASSERT_TRUE(Attendre_Ligne_Au_Repos());
    ASSERT_EQ(Modems[Op]->Commandes_Recues().count(Requete), 2);
    ASSERT_EQ(Colonne(Relance, "Status").toInt(), Status_Attente_SMS);
    ASSERT_EQ(Colonne(Relance, "Message_Transfert").toString(), Annonce_Lue);

    M->Traitement_SMS_Mobilis(Confirmation, T0.addSecs(75));
    EXPECT_EQ(Colonne(Relance, "Status").toInt(), Status_Succes);
    EXPECT_EQ(Colonne(Relance, "Message_Transfert").toString(), Confirmation);
    EXPECT_EQ(Valeur_Liste(Relance, "Status").toInt(), Status_Succes);
    EXPECT_EQ(Colonne(Premier, "Status").toInt(), Status_A_Verifier);
    EXPECT_EQ(Colonne(Premier, "Message_Transfert").toString(), QStringLiteral("CODE PIN ERRONE"));
    EXPECT_EQ(Valeur_Liste(Premier, "Status").toInt(), Status_A_Verifier);
    // The first still waits for a confirmation of its own.
    const QList<Attente_SMS_Transfert> A = M->Attentes_SMS_Mobilis();
    ASSERT_EQ(A.size(), 1);
    EXPECT_EQ(A[0].Transfert_ID, Premier);
    EXPECT_TRUE(A[0].En_Doute);
}

// The operator never answers the first request: the transfer may have gone through, and once
// its reply wait is over it waits for its SMS in doubt. The clerk sends it again, the retry is
// taken in charge, and the one confirmation that comes is the retry's.
TEST_F(Mobilis, Relance_Apres_Une_Requete_Sans_Reponse)
{
    Scenario(QStringLiteral("sur ") + Requete + QStringLiteral("\nune-fois\nrepondre OK\n") + Tout_Par_SMS());
    M->Attente_SMS_Solde = true; // no balance requests around the transfers
    const int Premier = Operation(1000);
    ASSERT_TRUE(Attendre([&] { return Modems[Op]->Commandes_Recues().contains(Requete); }));
    QTest::qWait(100);
    M->Attente_Mobilis_TimerTimer(); // the reply wait is over
    ASSERT_TRUE(Attendre_Ligne_Au_Repos());
    ASSERT_EQ(Colonne(Premier, "Status").toInt(), Status_A_Verifier);
    ASSERT_EQ(Colonne(Premier, "Message_Transfert").toString(), QStringLiteral("AUCUNE RÉPONSE DE L'OPÉRATEUR"));

    Horloge->Avancer_Secondes(70);
    const int Relance = Operation(1000);
    ASSERT_TRUE(Attendre_Ligne_Au_Repos());
    ASSERT_EQ(Modems[Op]->Commandes_Recues().count(Requete), 2);
    ASSERT_EQ(Colonne(Relance, "Status").toInt(), Status_Attente_SMS);

    M->Traitement_SMS_Mobilis(Confirmation, T0.addSecs(80));
    EXPECT_EQ(Colonne(Relance, "Status").toInt(), Status_Succes);
    EXPECT_EQ(Valeur_Liste(Relance, "Status").toInt(), Status_Succes);
    EXPECT_EQ(Colonne(Premier, "Status").toInt(), Status_A_Verifier);
    EXPECT_EQ(Colonne(Premier, "Message_Transfert").toString(), QStringLiteral("AUCUNE RÉPONSE DE L'OPÉRATEUR"));
    EXPECT_EQ(Valeur_Liste(Premier, "Status").toInt(), Status_A_Verifier);
    // The first still waits for a confirmation of its own.
    const QList<Attente_SMS_Transfert> A = M->Attentes_SMS_Mobilis();
    ASSERT_EQ(A.size(), 1);
    EXPECT_EQ(A[0].Transfert_ID, Premier);
    EXPECT_TRUE(A[0].En_Doute);
}

// A notice that names none of the transfers waiting leaves them to be checked, and what it did
// is in their rows: after a restart they still wait, and each confirmation settles its own.
// With three waiting and one confirmation, the other two stay to be checked.
struct Cas_Doute_Redemarrage {
    const char *Nom;
    int Transferts;
    int Confirmes; // the first ones
};
inline void PrintTo(const Cas_Doute_Redemarrage &C, std::ostream *Os) { *Os << C.Nom; }
class Doute_Mobilis : public Banc_Mobilis, public ::testing::WithParamInterface<Cas_Doute_Redemarrage> {};

TEST_P(Doute_Mobilis, Avis_Sans_Numero_Puis_Redemarrage)
{
    const Cas_Doute_Redemarrage &C = GetParam();
    Scenario(Tout_Par_SMS());
    M->Attente_SMS_Solde = true;
    QList<int> Ids;
    for (int I = 0; I < C.Transferts; ++I) {
        Ids << Operation(1000, QStringLiteral("066100000%1").arg(I));
        ASSERT_TRUE(Attendre_Ligne_Au_Repos());
        Horloge->Avancer_Secondes(5);
    }
    const QString Avis = QStringLiteral("VOTRE TRANSACTION A ECHOUE");
    M->Traitement_SMS_Mobilis(Avis, T0.addSecs(20));
    for (const int Id : Ids)
        ASSERT_EQ(Colonne(Id, "Status").toInt(), Status_A_Verifier) << Id;

    // The program starts again on the same post and phone.
    Arreter_Moteur();
    Demarrer_Moteur();
    M->Com_Mobilis = Op;
    M->Modele_Nokia = true;
    M->IMEI_Mobilis = QStringLiteral("351234567890123");
    M->Recharger_Attentes_SMS_Mobilis();
    ASSERT_EQ(M->Attentes_SMS_Mobilis().size(), C.Transferts);

    for (int I = 0; I < C.Confirmes; ++I)
        M->Traitement_SMS_Mobilis(
            QStringLiteral("VOUS AVEZ RECHARGE UN MONTANT DE 1000 DA VERS LE 66100000%1. TRANSACTION 8814%1").arg(I),
            T0.addSecs(60 + I));
    for (int I = 0; I < C.Transferts; ++I) {
        const int Attendu = I < C.Confirmes ? Status_Succes : Status_A_Verifier;
        EXPECT_EQ(Colonne(Ids[I], "Status").toInt(), Attendu) << I;
        EXPECT_EQ(Valeur_Liste(Ids[I], "Status").toInt(), Attendu) << I;
    }
    EXPECT_EQ(M->Attentes_SMS_Mobilis().size(), C.Transferts - C.Confirmes);
}

INSTANTIATE_TEST_SUITE_P(Doute, Doute_Mobilis,
                         ::testing::Values(Cas_Doute_Redemarrage{"Deux_Confirmes", 2, 2},
                                           Cas_Doute_Redemarrage{"Trois_Dont_Un_Confirme", 3, 1}),
                         [](const ::testing::TestParamInfo<Cas_Doute_Redemarrage> &I) { return std::string(I.param.Nom); });

// The request performs the transfer by itself: its row is "À vérifier" before it goes out,
// and a request left without reply stays so, waiting for its SMS, never failed.
TEST_F(Mobilis, Requete_Sans_Reponse_A_Verifier_Puis_Reglee_Par_SMS)
{
    Scenario(QStringLiteral("sur ") + Requete + QStringLiteral("\nrepondre OK\n") + Tout_Par_SMS());
    M->Attente_SMS_Solde = true; // no balance request before
    const int Id = Operation(1000);
    ASSERT_TRUE(Attendre([&] { return Modems[Op]->Commandes_Recues().contains(Requete); }));
    QTest::qWait(100);
    EXPECT_EQ(Colonne(Id, "Status").toInt(), Status_A_Verifier);
    EXPECT_EQ(Colonne(Id, "Message_Transfert").toString(), QStringLiteral("REQUÊTE ENVOYÉE"));
    EXPECT_EQ(Valeur_Liste(Id, "Status").toInt(), Status_En_Cours);

    M->Attente_Mobilis_TimerTimer(); // the reply wait is over
    EXPECT_EQ(Colonne(Id, "Status").toInt(), Status_A_Verifier);
    EXPECT_EQ(Colonne(Id, "Message_Transfert").toString(), QStringLiteral("AUCUNE RÉPONSE DE L'OPÉRATEUR"));
    EXPECT_EQ(Sons.count(QStringLiteral("Echec")), 0);
    ASSERT_EQ(M->Attentes_SMS_Mobilis().size(), 1);

    M->Traitement_SMS_Mobilis(Confirmation, T0.addSecs(90));
    EXPECT_EQ(Colonne(Id, "Status").toInt(), Status_Succes);
    EXPECT_EQ(Valeur_Liste(Id, "Status").toInt(), Status_Succes);
}

// A message that is no failure notice (a promotion) fails no transfer that may have gone
// through: the one waiting near it is to be checked, the text on its row, and its own SMS
// still settles it.
TEST_F(Mobilis, Promotion_Pres_D_Un_Transfert_Le_Laisse_A_Verifier)
{
    Scenario(Tout_Par_SMS());
    const int Id = Operation(1000);
    ASSERT_TRUE(Attendre_Ligne_Au_Repos());
    ASSERT_EQ(Colonne(Id, "Status").toInt(), 22);

    const QString Promotion = QStringLiteral("PROFITEZ DE 100% DE BONUS SUR VOS RECHARGES CE WEEK-END. MOBILIS");
    M->Traitement_SMS_Mobilis(Promotion, T0.addSecs(60));
    EXPECT_EQ(Colonne(Id, "Status").toInt(), Status_A_Verifier);
    EXPECT_EQ(Colonne(Id, "Message_Transfert").toString(), Promotion);
    EXPECT_EQ(Valeur_Liste(Id, "Status").toInt(), Status_A_Verifier);
    EXPECT_EQ(Sons.count(QStringLiteral("Echec")), 0);
    ASSERT_EQ(M->Attentes_SMS_Mobilis().size(), 1);
    // Another such message leaves the row as the first one made it.
    M->Traitement_SMS_Mobilis(QStringLiteral("MOBILIS VOUS SOUHAITE UNE BONNE FETE"), T0.addSecs(70));
    EXPECT_EQ(Colonne(Id, "Message_Transfert").toString(), Promotion);

    M->Traitement_SMS_Mobilis(Confirmation, T0.addSecs(90));
    EXPECT_EQ(Colonne(Id, "Status").toInt(), Status_Succes);
    EXPECT_EQ(Colonne(Id, "Message_Transfert").toString(), Confirmation);
    EXPECT_TRUE(M->Attentes_SMS_Mobilis().isEmpty());
}

TEST_F(Mobilis, Credit_Recu_N_Interrompt_Pas_Un_Transfert)
{
    Executer_SQL(QStringLiteral("DELETE FROM client_table"));
    Executer_SQL(QStringLiteral("INSERT INTO client_table (Nom, Numero_Tel) VALUES ('GROSSISTE ALI', '0661000111')"));
    // The transfer's reply is slow: the credit SMS comes while the line waits for it.
    Scenario(QStringLiteral("sur ") + Requete + QStringLiteral("\nune-fois\nrepondre OK\npause 600\ncusd 0 15 ") + Annonce
             + u'\n' + Tout_Par_SMS());
    M->Attente_SMS_Solde = true; // a balance SMS is already awaited: no balance request before
    const int Id = Operation(1000);
    ASSERT_TRUE(Attendre([&] { return Modems[Op]->Commandes_Recues().contains(Requete); }));
    ASSERT_EQ(M->Ligne(Op).Etat_Ligne, Etat_Operation_Envoyee);

    const QString SMS = QStringLiteral("VOUS AVEZ RECU 2000 DA DU 0661000111 SUR VOTRE COMPTE POSTE. TRANSACTION 77");
    const QDateTime Date_SMS = T0.addSecs(-30);
    M->Traitement_SMS_Mobilis(SMS, Date_SMS);
    EXPECT_EQ(M->Ligne(Op).Etat_Ligne, Etat_Operation_Envoyee);
    const int Recu = M->Dernier_Transfert_ID;
    ASSERT_GT(Recu, Id);
    const QVariantMap L = Ligne_Stockee(Recu);
    EXPECT_EQ(L.value("Status").toInt(), Status_Reception);
    EXPECT_EQ(L.value("Mode_ID").toInt(), Mode_Reception_Credit);
    EXPECT_EQ(L.value("Operateur_ID").toInt(), Op);
    EXPECT_EQ(L.value("Correspondant_Num").toString(), QStringLiteral("0661000111"));
    EXPECT_EQ(L.value("Nom").toString(), QStringLiteral("GROSSISTE ALI"));
    EXPECT_EQ(L.value("Montant_Transfert").toInt(), 2000);
    EXPECT_EQ(L.value("Choix").toString(), QStringLiteral("RECEPTION DE CRÉDIT"));
    EXPECT_EQ(L.value("Message_Transfert").toString(), SMS);
    EXPECT_EQ(L.value("User_ID").toInt(), 3);
    EXPECT_EQ(L.value("DateHeure").toDateTime(), Date_SMS);
    EXPECT_EQ(Valeur_Liste(Recu, "Status").toInt(), Status_Reception);

    // The transfer ends as it would have; then the new balance is asked.
    ASSERT_TRUE(Attendre_Ligne_Au_Repos());
    EXPECT_EQ(Colonne(Id, "Status").toInt(), 22);
    // The SMS belongs to no transfer: the running one's exchange does not get it.
    EXPECT_FALSE(Colonne(Id, "EchangeOp").toString().contains(SMS));
    const QStringList C = Modems[Op]->Commandes_Recues();
    EXPECT_GT(C.lastIndexOf(QStringLiteral("AT+CUSD=1,\"*632#\",15")), C.indexOf(Requete));
}

TEST_F(Mobilis, Solde_Par_SMS_Sans_Annonce_Ne_Mesure_Pas_La_Latence)
{
    Latence_Mobilis = 12;
    M->Traitement_SMS_Mobilis(SMS_Solde, T0.addSecs(-5000));
    EXPECT_EQ(Latence_Mobilis, 12);
    EXPECT_TRUE(M->Soldes_Mobilis_Connus);
    EXPECT_EQ(M->Ligne(Op).Total_Actuel, 15500);
    EXPECT_EQ(Textes_Soldes()[0], QStringLiteral(" 10 000 DA"));
    EXPECT_EQ(Sons.count(QStringLiteral("Credit")), 1);
}

// Sign-in: the maker, then the IMEI; a Nokia with its PC software starts the SMS reader on
// the export of that very phone, and the line asks its first balance.
struct Cas_Modele_Bout {
    const char *Nom;
    const char *Fabricant;
    bool Logiciel;
    bool Nokia, Lecture;
    // The bytes of the IMEI answer as the port reads them, echo included, from a phone that
    // then echoes nothing itself; none: the phone's own answer, echoed.
    const char *Reponse_IMEI = nullptr;
};
inline void PrintTo(const Cas_Modele_Bout &C, std::ostream *Os) { *Os << C.Nom; }
class Modele_Mobilis_Bout : public Banc_Mobilis, public ::testing::WithParamInterface<Cas_Modele_Bout> {};

TEST_P(Modele_Mobilis_Bout, Detection)
{
    const Cas_Modele_Bout &C = GetParam();
    QString Telephone = QStringLiteral("fabricant %1\nimei 351234567890123\n").arg(QLatin1String(C.Fabricant));
    if (C.Reponse_IMEI)
        Telephone += QStringLiteral("echo 0\nsur AT+CGSN\nbrut %1\n").arg(QLatin1String(C.Reponse_IMEI));
    Scenario(Telephone + Tout_Par_SMS());
    M->Modele_Nokia = false;
    M->IMEI_Mobilis.clear();
    const QString Dossier = Repertoire_Programme() + QStringLiteral("PC Suite/");
    if (C.Logiciel)
        ASSERT_NO_FATAL_FAILURE(Installer_Logiciel_Nokia(Dossier));
    TNokia_Form Lecteur(M.get());
    M->Lecteur_SMS_Mobilis = &Lecteur;

    M->Envoyer_Requette_CONSTRUCTEUR(Op);
    if (!C.Nokia) {
        // Its answer names another maker: the line goes on to its signal and battery at once,
        // its IMEI never asked, and nothing reads its SMS.
        ASSERT_TRUE(Attendre_Ligne_Au_Repos()) << M->Ligne(Op).Journal_Trafic.Lignes().join(u'\n').toStdString();
        EXPECT_FALSE(M->Modele_Nokia);
        EXPECT_EQ(Modems[Op]->Commandes_Recues(), (QStringList{"AT+CGMI", "AT+CSQ", "AT+CBC"}));
        EXPECT_FALSE(M->PC_Suite_Disponible);
        EXPECT_FALSE(Lecteur.LectSmsT->isActive());
        return;
    }
    ASSERT_TRUE(Attendre([&] { return Modems[Op]->Commandes_Recues().contains(QStringLiteral("AT+CUSD=1,\"*632#\",15")); }))
        << Modems[Op]->Commandes_Recues().join(u'|').toStdString() << "\n" << M->Ligne(Op).Journal_Trafic.Lignes().join(u'\n').toStdString();
    EXPECT_TRUE(M->Modele_Nokia);
    EXPECT_EQ(M->IMEI_Mobilis, QStringLiteral("351234567890123"));
    const QStringList Debut = Modems[Op]->Commandes_Recues().mid(0, 3);
    EXPECT_EQ(Debut, (QStringList{"AT+CGMI", "AT+CGSN", "AT+CSCS=\"GSM\""}));
    EXPECT_EQ(M->PC_Suite_Disponible, C.Lecture);
    EXPECT_EQ(Lecteur.LectSmsT->isActive(), C.Lecture);
    if (C.Lecture) {
        EXPECT_EQ(Lecteur.P_ID(), Identifiant_Telephone_Nokia(QStringLiteral("351234567890123")));
        EXPECT_EQ(Lecteur.Chemin_Export(), Chemin_Export_SMS_Nokia(Dossier, QStringLiteral("351234567890123")));
    }
    ASSERT_TRUE(Attendre_Ligne_Au_Repos());
    EXPECT_TRUE(M->Attente_SMS_Solde);
}

INSTANTIATE_TEST_SUITE_P(Telephones, Modele_Mobilis_Bout,
                         ::testing::Values(Cas_Modele_Bout{"Nokia_Avec_Logiciel", "Nokia", true, true, true},
                                           Cas_Modele_Bout{"Nokia_Sans_Logiciel", "Nokia", false, true, false},
                                           Cas_Modele_Bout{"Autre_Telephone", "Huawei", true, false, false},
                                           // The LF that ends the echo of the maker question came
                                           // once the IMEI question was out: read in front of its echo.
                                           Cas_Modele_Bout{"Fin_D_Echo_En_Retard", "Nokia", true, true, true,
                                                           R"(\nAT+CGSN\r\r\n351234567890123\r\n\r\nOK\r\n\n)"}));

// A phone that never gives what sign-in asks of it (a Nokia maker, a readable IMEI) holds
// the line only for the question's reply wait: then it is taken as a phone of another maker
// (no SMS reader, its balances not asked by the code whose answer comes by SMS), the
// transfer asked meanwhile goes out, and an answer that comes after changes nothing.
struct Cas_Detection_Sans_Reponse {
    const char *Nom;
    const char *Telephone;
    int Etat; // the question left unanswered
};
inline void PrintTo(const Cas_Detection_Sans_Reponse &C, std::ostream *Os) { *Os << C.Nom; }
class Detection_Sans_Reponse : public Banc_Mobilis, public ::testing::WithParamInterface<Cas_Detection_Sans_Reponse> {
protected:
    static inline const QString Code_Solde = QStringLiteral("AT+CUSD=1,\"*632#\",15");

    // The balance asked by its code is only taken in: its SMS is for a reader there is none of.
    void Telephone(const Cas_Detection_Sans_Reponse &C)
    {
        Scenario(QLatin1String(C.Telephone) + QStringLiteral("batterie 0,57\nsur ") + Code_Solde + QStringLiteral("\nrepondre OK\n")
                 + Tout_Par_SMS());
        M->Modele_Nokia = false;
        M->IMEI_Mobilis.clear();
    }

    // Sign-in's questions, up to the one the phone leaves unanswered.
    void Questions_Posees(const Cas_Detection_Sans_Reponse &C)
    {
        M->Envoyer_Requette_CONSTRUCTEUR(Op);
        const QString Question = C.Etat == Etat_Constructeur ? QStringLiteral("AT+CGMI") : QStringLiteral("AT+CGSN");
        ASSERT_TRUE(Attendre([&] { return Modems[Op]->Commandes_Recues().contains(Question); }));
        QTest::qWait(300);
        ASSERT_EQ(M->Ligne(Op).Etat_Ligne, C.Etat);
    }

    // The balance round has shown on the panel and the line rests.
    void Verifier_Tour_De_Solde()
    {
        EXPECT_TRUE(Attendre([&] { return Fenetre->Panneau_Mobilis.Batterie->value() == 57; }))
            << Modems[Op]->Commandes_Recues().join(u'|').toStdString();
        ASSERT_TRUE(Attendre_Ligne_Au_Repos());
        EXPECT_EQ(Fenetre->Label_Mobilis_Attente->text(), QStringLiteral("Prèt à envoyer"));
        EXPECT_FALSE(Modems[Op]->Commandes_Recues().contains(Code_Solde)) << Modems[Op]->Commandes_Recues().join(u'|').toStdString();
    }
};

TEST_P(Detection_Sans_Reponse, La_Ligne_Passe_A_Sa_Liste)
{
    const Cas_Detection_Sans_Reponse &C = GetParam();
    Telephone(C);
    ASSERT_NO_FATAL_FAILURE(Installer_Logiciel_Nokia(Repertoire_Programme() + QStringLiteral("PC Suite/")));
    TNokia_Form Lecteur(M.get());
    M->Lecteur_SMS_Mobilis = &Lecteur;
    const auto Abandons = [&] { return M->Ligne(Op).Journal_Trafic.Lignes().filter(QStringLiteral("détection abandonnée")).size(); };

    ASSERT_NO_FATAL_FAILURE(Questions_Posees(C));
    const int Id = Operation(1000);
    QTest::qWait(200);
    EXPECT_FALSE(Modems[Op]->Commandes_Recues().contains(Requete));
    const int Status_Avant = Colonne(Id, "Status").toInt();

    auto *Attente = M->findChild<QTimer *>(QStringLiteral("Attente_Mobilis_Timer"));
    ASSERT_TRUE(Attente && Attente->isActive());
    M->Attente_Mobilis_TimerTimer();
    EXPECT_EQ(Colonne(Id, "Status").toInt(), Status_Avant);
    EXPECT_EQ(Abandons(), 1);
    ASSERT_TRUE(Attendre([&] { return Modems[Op]->Commandes_Recues().contains(Requete); }))
        << Modems[Op]->Commandes_Recues().join(u'|').toStdString();
    ASSERT_NO_FATAL_FAILURE(Verifier_Tour_De_Solde());
    EXPECT_EQ(Colonne(Id, "Status").toInt(), Status_Attente_SMS);
    EXPECT_FALSE(M->Modele_Nokia);
    EXPECT_TRUE(M->IMEI_Mobilis.isEmpty());
    EXPECT_FALSE(M->PC_Suite_Disponible);
    EXPECT_FALSE(Lecteur.LectSmsT->isActive());

    // The phone's answers, too late.
    M->Mobilis_EnvoiTriggerAvail("\r\nNOKIA\r\n\r\nOK\r\n");
    M->Mobilis_EnvoiTriggerAvail("\r\n351234567890123\r\n\r\nOK\r\n");
    EXPECT_EQ(M->Ligne(Op).Etat_Ligne, Etat_Repos);
    EXPECT_FALSE(M->Modele_Nokia);
    EXPECT_TRUE(M->IMEI_Mobilis.isEmpty());
    EXPECT_FALSE(M->PC_Suite_Disponible);
    EXPECT_FALSE(Lecteur.LectSmsT->isActive());
    EXPECT_EQ(Colonne(Id, "Status").toInt(), Status_Attente_SMS);
    EXPECT_EQ(Abandons(), 1);
}

// With nothing queued, detection given up goes on to the balance round as an IMEI read
// does; so does the balance asked later.
TEST_P(Detection_Sans_Reponse, Le_Tour_De_Solde_Suit)
{
    const Cas_Detection_Sans_Reponse &C = GetParam();
    Telephone(C);
    ASSERT_NO_FATAL_FAILURE(Questions_Posees(C));
    M->Attente_Mobilis_TimerTimer();
    ASSERT_NO_FATAL_FAILURE(Verifier_Tour_De_Solde());

    Fenetre->Panneau_Mobilis.Batterie->setValue(0);
    M->Lancer_Consultation_Credit(Op);
    ASSERT_NO_FATAL_FAILURE(Verifier_Tour_De_Solde());
}

INSTANTIATE_TEST_SUITE_P(Telephones, Detection_Sans_Reponse,
                         ::testing::Values(Cas_Detection_Sans_Reponse{"Muet_Au_Constructeur", "sur AT+CGMI\n", Etat_Constructeur},
                                           // Another maker's answer that never ends with its OK: not known whole.
                                           Cas_Detection_Sans_Reponse{"Autre_Constructeur_Sans_OK", "sur AT+CGMI\nrepondre Huawei\n",
                                                                      Etat_Constructeur},
                                           Cas_Detection_Sans_Reponse{"Muet_A_L_IMEI", "fabricant Nokia\nsur AT+CGSN\n", Etat_IMEI},
                                           Cas_Detection_Sans_Reponse{"IMEI_Illisible", "fabricant Nokia\nsur AT+CGSN\nerreur 10\n", Etat_IMEI}),
                         [](const ::testing::TestParamInfo<Cas_Detection_Sans_Reponse> &I) { return std::string(I.param.Nom); });

// A phone whose answer to the maker question names another maker, once that answer is whole
// (its OK read), is taken for what it is at once, as a detection given up: no SMS reader, its
// balances not asked by the code whose answer comes by SMS. The line goes on to its balance
// round, signal and battery, and the sale asked meanwhile goes out, with no reply wait to
// end first. Part of the answer decides nothing; the rest, read later, does.
struct Cas_Autre_Constructeur {
    const char *Nom;
    const char *Telephone;
    // What the port then reads, handed over in turn (the phone itself only echoes).
    std::vector<const char *> Lectures;
};
inline void PrintTo(const Cas_Autre_Constructeur &C, std::ostream *Os) { *Os << C.Nom; }
class Autre_Constructeur : public Banc_Mobilis, public ::testing::WithParamInterface<Cas_Autre_Constructeur> {
protected:
    static inline const QString Code_Solde = QStringLiteral("AT+CUSD=1,\"*632#\",15");
    int Abandons() const { return M->Ligne(Op).Journal_Trafic.Lignes().filter(QStringLiteral("détection abandonnée")).size(); }
    QString Commandes() const { return Modems.at(Op)->Commandes_Recues().join(u'|'); }
};

TEST_P(Autre_Constructeur, Detection_Abandonnee_Aussitot)
{
    const Cas_Autre_Constructeur &C = GetParam();
    Scenario(QLatin1String(C.Telephone) + QStringLiteral("batterie 0,57\nsur ") + Code_Solde + QStringLiteral("\nrepondre OK\n")
             + Tout_Par_SMS());
    M->Modele_Nokia = false;
    M->IMEI_Mobilis.clear();
    ASSERT_NO_FATAL_FAILURE(Installer_Logiciel_Nokia(Repertoire_Programme() + QStringLiteral("PC Suite/")));
    TNokia_Form Lecteur(M.get());
    M->Lecteur_SMS_Mobilis = &Lecteur;

    M->Envoyer_Requette_CONSTRUCTEUR(Op);
    // Asked before any answer is read: it waits for detection.
    const int Id = Operation(1000);
    if (!C.Lectures.empty()) {
        ASSERT_TRUE(Attendre([&] { return Modems[Op]->Commandes_Recues().contains(QStringLiteral("AT+CGMI")); }));
        QTest::qWait(200);
        for (std::size_t I = 0; I + 1 < C.Lectures.size(); ++I) {
            M->Mobilis_EnvoiTriggerAvail(C.Lectures[I]);
            EXPECT_EQ(M->Ligne(Op).Etat_Ligne, Etat_Constructeur);
            EXPECT_EQ(Abandons(), 0);
        }
        EXPECT_EQ(Commandes(), QStringLiteral("AT+CGMI"));
        M->Mobilis_EnvoiTriggerAvail(C.Lectures.back());
    }

    ASSERT_TRUE(Attendre([&] { return Modems[Op]->Commandes_Recues().contains(Requete); }))
        << Commandes().toStdString() << "\n" << M->Ligne(Op).Journal_Trafic.Lignes().join(u'\n').toStdString();
    EXPECT_EQ(Abandons(), 1);
    EXPECT_FALSE(M->Modele_Nokia);
    EXPECT_TRUE(M->IMEI_Mobilis.isEmpty());
    EXPECT_FALSE(M->PC_Suite_Disponible);
    EXPECT_FALSE(Lecteur.LectSmsT->isActive());
    // The balance round came first; the IMEI was never asked.
    const QStringList Recues = Modems[Op]->Commandes_Recues();
    EXPECT_EQ(Recues.first(), QStringLiteral("AT+CGMI"));
    EXPECT_LT(Recues.indexOf(QStringLiteral("AT+CBC")), Recues.indexOf(Requete)) << Commandes().toStdString();
    EXPECT_FALSE(Recues.contains(QStringLiteral("AT+CGSN")));
    ASSERT_TRUE(Attendre_Ligne_Au_Repos());
    EXPECT_EQ(Fenetre->Panneau_Mobilis.Batterie->value(), 57);
    EXPECT_EQ(Fenetre->Label_Mobilis_Attente->text(), QStringLiteral("Prèt à envoyer"));
    EXPECT_EQ(Colonne(Id, "Status").toInt(), Status_Attente_SMS);
    EXPECT_FALSE(Modems[Op]->Commandes_Recues().contains(Code_Solde)) << Commandes().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Telephones, Autre_Constructeur,
    ::testing::Values(Cas_Autre_Constructeur{"Reponse_Entiere", "fabricant Huawei\n", {}},
                      Cas_Autre_Constructeur{"Reponse_En_Deux_Ecritures", "sur AT+CGMI\nrepondre Huawei\npause 300\nrepondre OK\n", {}},
                      Cas_Autre_Constructeur{"Reponse_Partielle_Puis_Le_Reste", "sur AT+CGMI\n", {"\r\nHuawei\r\n", "\r\nOK\r\n"}}),
    [](const ::testing::TestParamInfo<Cas_Autre_Constructeur> &I) { return std::string(I.param.Nom); });

// Before the first balance SMS there is no balance to lower; after it, the account of the
// distributor code stored now pays (a confirmation that settles no transfer still counts).
TEST_F(Mobilis, Confirmation_Sans_Transfert_Et_Code_Du_Distributeur)
{
    M->Ligne(Op).Total_Actuel = 7000; // loaded from the newest rows at start
    M->Traitement_SMS_Mobilis(Confirmation, T0);
    EXPECT_EQ(M->Ligne(Op).Total_Actuel, 7000);
    EXPECT_FALSE(M->Soldes_Mobilis_Connus);
    EXPECT_EQ(Sons.count(QStringLiteral("Succes")), 0);

    M->Traitement_SMS_Mobilis(SMS_Solde, T0);
    EXPECT_EQ(M->Ligne(Op).Total_Precedent, 7000);
    EXPECT_EQ(M->Ligne(Op).Total_Actuel, 15500);
    Ecrire_Code_Distributeur_Mobilis(QStringLiteral("05"));
    M->Traitement_SMS_Mobilis(QStringLiteral("VOUS AVEZ RECHARGE UN MONTANT DE 200 DA VERS LE 770000000. TRANSACTION 1"), T0);
    EXPECT_EQ(Textes_Soldes(), (QStringList{" 10 000 DA", " 2 000 DA", " 3 000 DA", " 0 DA", " 300 DA"}));
    EXPECT_EQ(M->Ligne(Op).Total_Precedent, 15500);
    EXPECT_EQ(M->Ligne(Op).Total_Actuel, 15300);
    EXPECT_EQ(Compter(QStringLiteral("transfert_table")), 0);
}

// Started anew, the program waits again for the SMS of the last day's transfers left at
// "Attente SMS" (their numbers as stored, scrambled or not), and the SMS settles them.
TEST_F(Mobilis, Attentes_Reprises_Au_Redemarrage)
{
    const auto Ligne = [](int Id, int Operateur, const char *Numero, int Status, const QDateTime &Moment,
                          const QVariant &Poste = Identifiant_Poste()) {
        Executer_SQL(QStringLiteral("INSERT INTO transfert_table (Transfert_ID, Operateur_ID, Mode_ID, Correspondant_Num, "
                                    "Montant_Transfert, Status, Date, DateHeure, Poste) VALUES (?, ?, 1, ?, 1000, ?, ?, ?, ?)"),
                     {Id, Operateur, QLatin1String(Numero), Status, Moment.date(), Moment, Poste});
    };
    Ligne(5001, Op, "0661234567", 22, T0.addSecs(-3600));
    Ligne(5005, Op, "0361234567", 22, T0.addSecs(-1800));
    Ligne(5002, Op, "0661234567", 22, T0.addDays(-2));
    Ligne(5003, Operateur_Djezzy, "0661234567", 22, T0.addSecs(-60));
    Ligne(5004, Op, "0661234567", Status_Succes, T0.addSecs(-60));
    // Its request went out just before the program stopped: the operator may have done it.
    Ligne(5006, Op, "0662000000", Status_A_Verifier, T0.addSecs(-30));
    // Another post's transfers wait on that post's phone, which gets their SMS; a row from
    // before posts were named belongs to none.
    Ligne(5007, Op, "0661234567", 22, T0.addSecs(-20), QStringLiteral("AUTRE-POSTE"));
    Ligne(5008, Op, "0661234567", Status_A_Verifier, T0.addSecs(-10), QVariant(QMetaType::fromType<QString>()));
    Latence_Mobilis = 30;
    M->Recharger_Attentes_SMS_Mobilis();
    M->Recharger_Attentes_SMS_Mobilis(); // once each
    const QList<Attente_SMS_Transfert> A = M->Attentes_SMS_Mobilis();
    ASSERT_EQ(A.size(), 3);
    EXPECT_EQ(A[0].Transfert_ID, 5001);
    EXPECT_EQ(A[0].Numero, Numero);
    EXPECT_EQ(A[0].Moment, T0.addSecs(-3600 + 30));
    EXPECT_EQ(A[1].Transfert_ID, 5005);
    EXPECT_EQ(A[1].Numero, Decoder_Numero(QStringLiteral("0361234567")));
    EXPECT_EQ(A[2].Transfert_ID, 5006);
    // To be checked, it yields a confirmation of its number and amount to one in no doubt.
    EXPECT_FALSE(A[0].En_Doute);
    EXPECT_TRUE(A[2].En_Doute);
    ASSERT_TRUE(Colonne(5008, "Poste").isNull());

    M->Traitement_SMS_Mobilis(Confirmation, T0);
    EXPECT_EQ(Colonne(5001, "Status").toInt(), Status_Succes);
    EXPECT_EQ(Colonne(5002, "Status").toInt(), 22);
    // A confirmation of the same number and amount on this phone is not the other post's.
    M->Traitement_SMS_Mobilis(Confirmation, T0.addSecs(5));
    EXPECT_EQ(Colonne(5007, "Status").toInt(), 22);
    EXPECT_EQ(Colonne(5008, "Status").toInt(), Status_A_Verifier);
}
