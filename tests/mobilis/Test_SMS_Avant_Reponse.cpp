// A Mobilis transfer's SMS read once its request is written but before the operator's answer
// to it, or with no answer at all: the SMS settles the transfer as it would after the answer,
// and the late answer, or the reply wait's end, leaves the row as the SMS wrote it. The
// balances move once and the line goes on with its next transfer.
#include "Banc_Mobilis.h"

#include "engine/Nokia_Unit.h"
#include "platform/Programme.h"

#include <QFile>
#include <QTimer>

namespace {
const QString Requete = QStringLiteral("AT+CUSD=1,\"*610*0661234567*03*1000*38162#\",15");
const QString Requete_Suivante = QStringLiteral("AT+CUSD=1,\"*610*0662000000*03*500*38162#\",15");

// What the operator answers to the request, after the SMS.
enum class Reponse_Tardive {
    Annonce,  // "un SMS vous sera envoyé"
    Inconnue, // a text the line does not know: doubtful on its own
    Aucune,   // nothing: the reply wait runs to its end
};

struct Cas_SMS_Avant {
    const char *Nom;
    const char *SMS;
    Reponse_Tardive Reponse;
    int Status;
    bool Attend_Encore; // still waiting for its own SMS at the end
};

inline void PrintTo(const Cas_SMS_Avant &C, std::ostream *Os) { *Os << C.Nom; }

enum class Voie { Traitement, Lecteur };
inline void PrintTo(Voie V, std::ostream *Os) { *Os << (V == Voie::Lecteur ? "Lecteur" : "Traitement"); }

using Param_SMS_Avant = std::tuple<Cas_SMS_Avant, Voie>;

class SMS_Avant_Reponse : public Banc_Mobilis, public ::testing::WithParamInterface<Param_SMS_Avant> {
protected:
    void SetUp() override
    {
        Banc_Mobilis::SetUp();
        Executer_SQL(QStringLiteral("DELETE FROM sms_table"));
    }

    // The SMS reaches the engine as the reader hands it over from the phone's export (dated
    // an hour behind by the phone), or straight.
    void Recevoir_SMS(Voie V, const QString &Texte, const QDateTime &Date, TNokia_Form &Lecteur)
    {
        if (V == Voie::Traitement) {
            M->Traitement_SMS_Mobilis(Texte, Date);
            return;
        }
        QFile F(Repertoire_Programme() + QStringLiteral("export.vmg"));
        ASSERT_TRUE(F.open(QIODevice::WriteOnly | QIODevice::Truncate));
        F.write(Message_Export("Mobilis", Date.addSecs(-3600).toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")).toLatin1().constData(),
                               Texte));
        F.close();
        M->PC_Suite_Disponible = true;
        Lecteur.LectSmsTTimer();
    }
};

TEST_P(SMS_Avant_Reponse, Le_SMS_Regle_Le_Transfert)
{
    const auto &[C, V] = GetParam();
    // The first request's answer comes late, or never; the next one is answered at once.
    QString Telephone = QStringLiteral("sur ") + Requete + QStringLiteral("\nune-fois\nrepondre OK\n");
    if (C.Reponse == Reponse_Tardive::Annonce)
        Telephone += QStringLiteral("pause 1000\ncusd 0 15 ") + Annonce + u'\n';
    else if (C.Reponse == Reponse_Tardive::Inconnue)
        Telephone += QStringLiteral("pause 1000\ncusd 0 15 CODE PIN ERRONE\n");
    Scenario(Telephone + Tout_Par_SMS());
    M->Traitement_SMS_Mobilis(SMS_Solde, T0);
    M->Attente_SMS_Solde = true; // no balance requests around the transfers
    TNokia_Form Lecteur(M.get());
    Lecteur.Demarrer(QStringLiteral("IMEI351234567890123"), Repertoire_Programme() + QStringLiteral("export.vmg"));

    const int Id = Operation(1000);
    // Queued, not written: no SMS can be about it yet.
    const int Suivant = Operation(500, QStringLiteral("0662000000"));
    ASSERT_TRUE(Attendre([&] { return Modems[Op]->Commandes_Recues().contains(Requete); }));
    ASSERT_EQ(M->Ligne(Op).Etat_Ligne, Etat_Operation_Envoyee);

    const QString SMS = QString::fromLatin1(C.SMS);
    ASSERT_NO_FATAL_FAILURE(Recevoir_SMS(V, SMS, T0.addSecs(5), Lecteur));
    EXPECT_EQ(Colonne(Id, "Status").toInt(), C.Status);
    EXPECT_EQ(Valeur_Liste(Id, "Status").toInt(), C.Status);

    if (C.Reponse == Reponse_Tardive::Aucune) {
        ASSERT_TRUE(M->findChild<QTimer *>(QStringLiteral("Attente_Mobilis_Timer"))->isActive());
        M->Attente_Mobilis_TimerTimer();
    }
    ASSERT_TRUE(Attendre_Ligne_Au_Repos()) << Modems[Op]->Commandes_Recues().join(u'|').toStdString();

    const QVariantMap L = Ligne_Stockee(Id);
    EXPECT_EQ(L.value("Status").toInt(), C.Status);
    EXPECT_EQ(L.value("Message_Transfert").toString(), SMS);
    EXPECT_EQ(Valeur_Liste(Id, "Status").toInt(), C.Status);
    // Paid once from the Data account (distributor 03) when it went through.
    const int Total = C.Status == Status_Succes ? 14500 : 15500;
    EXPECT_EQ(M->Ligne(Op).Total_Actuel, Total);
    if (C.Status != Status_A_Verifier)
        EXPECT_EQ(L.value("Nouveau_Credit").toInt(), Total);
    EXPECT_EQ(Sons.count(QStringLiteral("Succes")), C.Status == Status_Succes ? 1 : 0);

    // Sent once; the line went on with the next transfer, which alone waits for its SMS
    // (with the first when only the operator's word can settle it).
    EXPECT_EQ(Modems[Op]->Commandes_Recues().count(Requete), 1);
    EXPECT_EQ(Modems[Op]->Commandes_Recues().count(Requete_Suivante), 1);
    EXPECT_EQ(Colonne(Suivant, "Status").toInt(), Status_Attente_SMS);
    QList<int> Attendus{Suivant};
    if (C.Attend_Encore)
        Attendus.prepend(Id);
    QList<int> Attentes;
    for (const Attente_SMS_Transfert &A : M->Attentes_SMS_Mobilis())
        Attentes << A.Transfert_ID;
    EXPECT_EQ(Attentes, Attendus);
}

const char *const Confirmation = "VOUS AVEZ RECHARGE UN MONTANT DE 1000 DA VERS LE 661234567. TRANSACTION 88120";

INSTANTIATE_TEST_SUITE_P(
    Cas, SMS_Avant_Reponse,
    ::testing::Combine(
        ::testing::Values(
            Cas_SMS_Avant{"Confirmation_Puis_Annonce", Confirmation, Reponse_Tardive::Annonce, Status_Succes, false},
            Cas_SMS_Avant{"Avis_Nommant_Puis_Annonce", "VOTRE TRANSFERT DE 1000 DA VERS LE 661234567 A ECHOUE",
                          Reponse_Tardive::Annonce, Status_Echec, false},
            Cas_SMS_Avant{"Confirmation_Sans_Reponse", Confirmation, Reponse_Tardive::Aucune, Status_Succes, false},
            // The next transfer is queued, not written: the notice can only mean this one.
            Cas_SMS_Avant{"Avis_Sans_Numero_Puis_Annonce", "VOTRE TRANSACTION A ECHOUE", Reponse_Tardive::Annonce, Status_Echec,
                          false},
            Cas_SMS_Avant{"Confirmation_Puis_Reponse_Inconnue", Confirmation, Reponse_Tardive::Inconnue, Status_Succes, false},
            // No failure notice: to be checked, and the operator's announcement does not undo it.
            Cas_SMS_Avant{"Promotion_Puis_Annonce", "PROFITEZ DE 100% DE BONUS SUR VOS RECHARGES CE WEEK-END. MOBILIS",
                          Reponse_Tardive::Annonce, Status_A_Verifier, true}),
        ::testing::Values(Voie::Traitement, Voie::Lecteur)),
    [](const ::testing::TestParamInfo<Param_SMS_Avant> &I) {
        return std::string(std::get<0>(I.param).Nom) + (std::get<1>(I.param) == Voie::Lecteur ? "_Lecteur" : "_Traitement");
    });

} // namespace
