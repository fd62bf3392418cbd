// What the Mobilis line's replies and SMS mean: tables of chunks, typed replies and SMS
// texts, each row named by the case it shows.
#include "../common/Affichage_Texte.h"

#include "common/Fontions_Procedures_Unit.h"
#include "engine/Analyse_Mobilis.h"
#include "engine/Constantes_Lignes.h"

#include <gtest/gtest.h>

namespace {
Reponse_Modem USSD(const char *Corps, int Statut = 0)
{
    Reponse_Modem R;
    R.Nature = Nature_Reponse::USSD;
    R.Statut_USSD = Statut;
    R.Corps = R.Texte = QString::fromUtf8(Corps);
    return R;
}
Reponse_Modem De_Nature(Nature_Reponse N, const char *Texte = "", int Code = -1)
{
    Reponse_Modem R;
    R.Nature = N;
    R.Texte = R.Texte_Recu = QString::fromUtf8(Texte);
    R.Code_Erreur = Code;
    return R;
}
Reponse_Modem Information(const char *Prefixe, const char *Valeur)
{
    Reponse_Modem R;
    R.Nature = Nature_Reponse::Information;
    R.Prefixe = QLatin1String(Prefixe);
    R.Valeur = QLatin1String(Valeur);
    R.Texte = R.Prefixe + QStringLiteral(": ") + R.Valeur;
    return R;
}

const char *const Annonce = "VOTRE DEMANDE EST PRISE EN CHARGE. UN SMS VOUS SERA ENVOYE";
} // namespace

// ----- Model detection ------------------------------------------------------------------------

struct Cas_Modele {
    const char *Nom;
    int Etat;
    const char *Morceau;
    Suite_Modele_Mobilis Suite;
    const char *IMEI;
    const char *Lu_Avant = ""; // the reads of the maker answer before this chunk
};
inline void PrintTo(const Cas_Modele &C, std::ostream *Os) { *Os << C.Nom; }
class Modele_Mobilis : public ::testing::TestWithParam<Cas_Modele> {};

TEST_P(Modele_Mobilis, Decision)
{
    const Cas_Modele &C = GetParam();
    const Decision_Modele_Mobilis D =
        Analyser_Morceau_Modele_Mobilis(C.Etat, QString::fromLatin1(C.Morceau), QString::fromLatin1(C.Lu_Avant));
    EXPECT_EQ(D.Suite, C.Suite);
    EXPECT_EQ(D.IMEI, QString::fromLatin1(C.IMEI));
}

using SM = Suite_Modele_Mobilis;
INSTANTIATE_TEST_SUITE_P(
    Morceaux, Modele_Mobilis,
    ::testing::Values(
        Cas_Modele{"Constructeur_Avec_Echo", 10, "AT+CGMI\r\n\r\n\r\nNOKIA\r\n\r\n\r\nOK\r\n", SM::Demander_IMEI, ""},
        Cas_Modele{"Constructeur_Sans_Echo", 10, "\r\nNOKIA\r\n\r\nOK\r\n", SM::Demander_IMEI, ""},
        // The answer in two reads: the echo alone, then the maker.
        Cas_Modele{"Echo_Seul", 10, "AT+CGMI\r\n", SM::Ignorer, ""},
        Cas_Modele{"Constructeur_Apres_L_Echo_Lu_A_Part", 10, "\r\nNOKIA\r\n", SM::Demander_IMEI, ""},
        Cas_Modele{"Echo_Au_Milieu", 10, "\r\nOK\r\nAT+CGMI\r\nNOKIA\r\n", SM::Ignorer, ""},
        // Another maker's whole answer: nothing else will come.
        Cas_Modele{"Autre_Constructeur", 10, "\r\nHUAWEI\r\n\r\nOK\r\n", SM::Autre_Constructeur, ""},
        Cas_Modele{"Autre_Constructeur_Avec_Echo", 10, "AT+CGMI\r\n\r\n\r\nHUAWEI\r\n\r\n\r\nOK\r\n", SM::Autre_Constructeur, ""},
        Cas_Modele{"Autre_Constructeur_Prefixe", 10, "\r\n+CGMI: QUECTEL\r\n\r\nOK\r\n", SM::Autre_Constructeur, ""},
        Cas_Modele{"Autre_Constructeur_Apres_Une_Ligne_Spontanee", 10, "\r\n^RSSI:18\r\n\r\nHUAWEI\r\n\r\nOK\r\n",
                   SM::Autre_Constructeur, ""},
        Cas_Modele{"Autre_Constructeur_Apres_Un_OK_Precedent", 10, "AT+CGMI\r\n\r\nHUAWEI\r\n\r\nOK\r\n",
                   SM::Autre_Constructeur, "", "\r\nOK\r\n"},
        // Not whole yet: the rest may still come.
        Cas_Modele{"Autre_Constructeur_Sans_OK", 10, "AT+CGMI\r\n\r\n\r\nHUAWEI\r\n", SM::Ignorer, ""},
        Cas_Modele{"Autre_Constructeur_OK_Sans_Fin_De_Ligne", 10, "\r\nHUAWEI\r\n\r\nOK", SM::Ignorer, ""},
        // The rest of an answer read in parts: the whole answer decides.
        Cas_Modele{"Reste_De_L_Autre_Constructeur", 10, "\r\nOK\r\n", SM::Autre_Constructeur, "", "AT+CGMI\r\n\r\n\r\nHUAWEI\r\n"},
        Cas_Modele{"Fin_De_Ligne_De_L_OK", 10, "\r\n", SM::Autre_Constructeur, "", "AT+CGMI\r\n\r\nHUAWEI\r\n\r\nOK"},
        Cas_Modele{"Reste_Du_Nokia", 10, "IA\r\n\r\nOK\r\n", SM::Demander_IMEI, "", "AT+CGMI\r\n\r\n\r\nNOK"},
        // No maker named, or not this question's answer: the reply wait ends it.
        Cas_Modele{"OK_Seul", 10, "\r\nOK\r\n", SM::Ignorer, ""},
        Cas_Modele{"Echo_Puis_OK", 10, "\r\nOK\r\n", SM::Ignorer, "", "AT+CGMI\r\n\r\n"},
        Cas_Modele{"Erreur", 10, "AT+CGMI\r\n\r\n\r\nERROR\r\n", SM::Ignorer, ""},
        Cas_Modele{"Reponse_D_Une_Autre_Commande", 10, "AT+CSQ\r\n\r\n+CSQ: 20,99\r\n\r\nOK\r\n", SM::Ignorer, ""},
        Cas_Modele{"Texte_Apres_Un_Autre_Echo", 10, "AT+CBC\r\n\r\nHUAWEI\r\n\r\nOK\r\n", SM::Ignorer, ""},
        // A Nokia is never taken for another maker.
        Cas_Modele{"Nokia_Apres_Un_Echo_Au_Milieu", 10, "\r\nOK\r\nAT+CGMI\r\nNOKIA\r\n\r\nOK\r\n", SM::Ignorer, ""},
        Cas_Modele{"Autre_Constructeur_En_Etat_11", 11, "\r\nHUAWEI\r\n\r\nOK\r\n", SM::Ignorer, ""},
        Cas_Modele{"Nokia_Hors_Etat", 0, "\r\nNOKIA\r\n", SM::Ignorer, ""},
        Cas_Modele{"IMEI_Sans_Echo", 11, "\r\n351234567890123\r\n\r\nOK\r\n", SM::IMEI_Lu, "351234567890123"},
        // Echo and IMEI in one chunk, a line end at the 10th place: read without the echo.
        Cas_Modele{"IMEI_Apres_L_Echo", 11, "AT+CGSN\r\n\r\n\r\n351234567890123\r\n\r\nOK\r\n", SM::IMEI_Lu,
                   "351234567890123"},
        Cas_Modele{"Echo_De_L_IMEI_Seul", 11, "AT+CGSN\r\n\r\n", SM::Ignorer, ""},
        // The LF that ended the maker question's echo, read with the IMEI answer, in front.
        Cas_Modele{"Fin_De_L_Echo_Precedent_Devant", 11,
                   "\r\nAT+CGSN\r\n\r\n\r\n\r\n351234567890123\r\n\r\n\r\n\r\nOK\r\n\r\n\r\n\r\n", SM::IMEI_Lu,
                   "351234567890123"},
        Cas_Modele{"Autre_Echo_Devant", 11, "AT+CSQ\r\n\r\n351234567890123\r\n", SM::Ignorer, ""},
        Cas_Modele{"Autre_Echo_Devant_Celui_De_L_IMEI", 11, "AT+CSQ\r\nAT+CGSN\r\n\r\n351234567890123\r\n", SM::Ignorer,
                   ""},
        Cas_Modele{"IMEI_Trop_Court", 11, "\r\n3512\r\n", SM::Ignorer, ""},
        Cas_Modele{"IMEI_En_Etat_10", 10, "\r\n351234567890123\r\n", SM::Ignorer, ""}));

// ----- Transfer replies -------------------------------------------------------------------------

struct Cas_Transfert {
    const char *Nom;
    Reponse_Modem Reponse;
    int Mode;
    bool Annulation;
    Suite_Transfert_Mobilis Suite;
    const char *Option_Ou_Message;
};
inline void PrintTo(const Cas_Transfert &C, std::ostream *Os) { *Os << C.Nom; }
class Transfert_Mobilis : public ::testing::TestWithParam<Cas_Transfert> {};

TEST_P(Transfert_Mobilis, Decision)
{
    const Cas_Transfert &C = GetParam();
    const Decision_Transfert_Mobilis D = Analyser_Reponse_Transfert_Mobilis(C.Reponse, C.Mode, C.Annulation);
    EXPECT_EQ(D.Suite, C.Suite);
    if (C.Suite == Suite_Transfert_Mobilis::Repondre_Menu)
        EXPECT_EQ(D.Option, QString::fromUtf8(C.Option_Ou_Message));
    else if (C.Suite == Suite_Transfert_Mobilis::Doute || C.Suite == Suite_Transfert_Mobilis::Attente_SMS)
        EXPECT_EQ(D.Message, QString::fromUtf8(C.Option_Ou_Message));
}

using ST = Suite_Transfert_Mobilis;
INSTANTIATE_TEST_SUITE_P(
    Reponses, Transfert_Mobilis,
    ::testing::Values(
        Cas_Transfert{"OK_Du_Modem", De_Nature(Nature_Reponse::OK, "OK"), Mode_Transfert, false, ST::Ignorer, ""},
        Cas_Transfert{"Invite_Du_SMS_D_Activation", De_Nature(Nature_Reponse::Invite_SMS, "> "), Mode_Activation_Mobilis, false,
                      ST::Ignorer, ""},
        Cas_Transfert{"Ligne_Restante", De_Nature(Nature_Reponse::Texte, "AT"), Mode_Transfert, false, ST::Ignorer, ""},
        Cas_Transfert{"Menu_Confirmer", USSD("RECHARGER 1000 DA VERS 0661234567\r\n1:CONFIRMER\r\n2:ANNULER", 1),
                      Mode_Transfert, false, ST::Repondre_Menu, "1"},
        Cas_Transfert{"Menu_Pour_Confirmer", USSD("RECHARGER 1000 DA VERS 0661234567\r\n1 POUR CONFIRMER\r\n2 POUR ANNULER", 1),
                      Mode_Transfert, false, ST::Repondre_Menu, "1"},
        Cas_Transfert{"Menu_Annule_Par_Le_Commis", USSD("RECHARGER 1000 DA\r\n1 POUR CONFIRMER\r\n2 POUR ANNULER", 1),
                      Mode_Transfert, true, ST::Repondre_Menu, "2"},
        Cas_Transfert{"Menu_OK_Annuler", USSD("RECHARGER 1000 DA VERS 0661234567\r\n1:OK\r\n2:ANNULER", 1), Mode_Facture,
                      false, ST::Repondre_Menu, "1"},
        // The clerk cancels: the cancel option of this menu too, never its OK.
        Cas_Transfert{"Menu_OK_Annule_Par_Le_Commis", USSD("RECHARGER 1000 DA VERS 0661234567\r\n1:OK\r\n2:ANNULER", 1),
                      Mode_Transfert, true, ST::Repondre_Menu, "2"},
        // A menu whose option cannot be read is never answered with an option it lacks.
        Cas_Transfert{"Menu_Sans_Numero", USSD("CONFIRMER OU ANNULER LA RECHARGE", 1), Mode_Transfert, false, ST::Doute,
                      "CONFIRMER OU ANNULER LA RECHARGE"},
        Cas_Transfert{"Annonce_SMS", USSD(Annonce), Mode_Transfert, false, ST::Attente_SMS, Annonce},
        // Only the whole announcement says that an SMS will tell the outcome.
        Cas_Transfert{"Prise_En_Charge_Sans_SMS", USSD("VOTRE DEMANDE EST PRISE EN CHARGE"), Mode_Transfert, false, ST::Doute,
                      "VOTRE DEMANDE EST PRISE EN CHARGE"},
        Cas_Transfert{"SMS_Sans_Prise_En_Charge", USSD("ECHEC. UN SMS VOUS SERA ENVOYE"), Mode_Transfert, false, ST::Doute,
                      "ECHEC. UN SMS VOUS SERA ENVOYE"},
        // Cancelled too late: what the operator did comes by SMS, never a success unseen.
        Cas_Transfert{"Annonce_SMS_Apres_Annulation", USSD(Annonce), Mode_Transfert, true, ST::Attente_SMS, Annonce},
        Cas_Transfert{"SMS_Activation_Envoye", Information("+CMGS", "12"), Mode_Activation_Mobilis, false,
                      ST::Activation_Envoyee, ""},
        Cas_Transfert{"CMGS_D_Un_Transfert", Information("+CMGS", "12"), Mode_Transfert, false, ST::Doute, "+CMGS: 12"},
        Cas_Transfert{"Refus", USSD("CODE PIN ERRONE"), Mode_Transfert, false, ST::Doute, "CODE PIN ERRONE"},
        Cas_Transfert{"Erreur_Du_Modem", De_Nature(Nature_Reponse::Erreur, "ERROR"), Mode_International, false, ST::Doute,
                      "ERROR"},
        // "OK" inside the operator's words is no modem result.
        Cas_Transfert{"OK_Dans_Le_Texte", USSD("SOLDE INSUFFISANT POUR CETTE OPERATION. STOCK VIDE"), Mode_Transfert, false,
                      ST::Doute, "SOLDE INSUFFISANT POUR CETTE OPERATION. STOCK VIDE"},
        Cas_Transfert{"Gros_Sans_Lecture", USSD("CODE PIN ERRONE"), Mode_Transfert_Gros, false, ST::Ignorer, ""},
        Cas_Transfert{"Gros_Annule", USSD("CODE PIN ERRONE"), Mode_Transfert_Gros, true, ST::Doute, "CODE PIN ERRONE"},
        Cas_Transfert{"Offre_Annulee_Sans_Lecture", USSD("CODE PIN ERRONE"), Mode_Offre, true, ST::Ignorer, ""}));

// ----- Balance chain replies ----------------------------------------------------------------------

struct Cas_Consultation {
    const char *Nom;
    Reponse_Modem Reponse;
    int Compteur;
    int Codage;
    Genre_Consultation_Mobilis Genre;
};
inline void PrintTo(const Cas_Consultation &C, std::ostream *Os) { *Os << C.Nom; }
class Consultation_Mobilis : public ::testing::TestWithParam<Cas_Consultation> {};

TEST_P(Consultation_Mobilis, Decision)
{
    const Cas_Consultation &C = GetParam();
    EXPECT_EQ(Analyser_Reponse_Consultation_Mobilis(C.Reponse, C.Compteur, C.Codage), C.Genre);
}

using GC = Genre_Consultation_Mobilis;
INSTANTIATE_TEST_SUITE_P(
    Reponses, Consultation_Mobilis,
    ::testing::Values(
        Cas_Consultation{"Annonce_SMS", USSD(Annonce), 0, Codage_Texte_Clair, GC::Attente_SMS_Solde},
        Cas_Consultation{"CME_100", De_Nature(Nature_Reponse::Erreur_CME, "+CME ERROR: 100", 100), 0, Codage_Texte_Clair,
                         GC::Codage_Septets},
        Cas_Consultation{"CME_100_Deja_En_Septets", De_Nature(Nature_Reponse::Erreur_CME, "+CME ERROR: 100", 100), 0,
                         Codage_Septets, GC::Redemander},
        Cas_Consultation{"Erreur", De_Nature(Nature_Reponse::Erreur, "ERROR"), 2, Codage_Texte_Clair, GC::Redemander},
        Cas_Consultation{"Erreur_Trop_De_Fois", De_Nature(Nature_Reponse::Erreur, "ERROR"), 3, Codage_Texte_Clair,
                         GC::Abandonner},
        Cas_Consultation{"Ressayer", USSD("VEUILLEZ RESSAYER PLUS TARD"), 0, Codage_Texte_Clair, GC::Redemander},
        // Every retry counts: an operator that keeps saying "try again" cannot hold the line.
        Cas_Consultation{"Ressayer_Trop_De_Fois", USSD("TRY AGAIN"), 3, Codage_Texte_Clair, GC::Abandonner},
        Cas_Consultation{"Signal", Information("+CSQ", "17,99"), 0, Codage_Texte_Clair, GC::Signal},
        Cas_Consultation{"Batterie", Information("+CBC", "0,85"), 0, Codage_Texte_Clair, GC::Batterie},
        Cas_Consultation{"OK", De_Nature(Nature_Reponse::OK, "OK"), 0, Codage_Texte_Clair, GC::Ignorer},
        // "ERROR" in an operator's words is no modem error.
        Cas_Consultation{"Erreur_Dans_Le_Texte", USSD("SERVICE ERROR, CONTACTEZ LE 666"), 0, Codage_Texte_Clair,
                         GC::Inattendue},
        Cas_Consultation{"Texte_Inattendu", USSD("BIENVENUE"), 0, Codage_Texte_Clair, GC::Inattendue}));

// ----- SMS ---------------------------------------------------------------------------------------

namespace {
const char *const SMS_Solde = "VOTRE BALANCE: POSTE EST 10000 DA, ASSILOU EST 2000 DA, DATA EST 3000 DA, GTS EST 0 DA, "
                              "MOBILIS EST 500 DA.";
}

struct Cas_SMS {
    const char *Nom;
    const char *Texte;
    Genre_SMS_Mobilis Genre;
    int Montant;
    const char *Numero;
};
inline void PrintTo(const Cas_SMS &C, std::ostream *Os) { *Os << C.Nom; }
class SMS_Mobilis : public ::testing::TestWithParam<Cas_SMS> {};

TEST_P(SMS_Mobilis, Lecture)
{
    const Cas_SMS &C = GetParam();
    const Lecture_SMS_Mobilis L = Lire_SMS_Mobilis(QString::fromUtf8(C.Texte));
    EXPECT_EQ(L.Genre, C.Genre);
    EXPECT_EQ(L.Montant, C.Montant);
    EXPECT_EQ(L.Numero, QString::fromLatin1(C.Numero));
}

using GS = Genre_SMS_Mobilis;
INSTANTIATE_TEST_SUITE_P(
    Textes, SMS_Mobilis,
    ::testing::Values(
        Cas_SMS{"Solde", SMS_Solde, GS::Solde, 0, ""},
        Cas_SMS{"Confirmation_Sans_Zero",
                "VOUS AVEZ RECHARGE UN MONTANT DE 1000 DA VERS LE 661234567. TRANSACTION 8812", GS::Confirmation, 1000,
                "0661234567"},
        // The number written whole, or from the country code, is the same subscriber.
        Cas_SMS{"Confirmation_Numero_Entier",
                "VOUS AVEZ RECHARGE UN MONTANT DE 500 DA VERS LE 0661234567. TRANSACTION 8813", GS::Confirmation, 500,
                "0661234567"},
        Cas_SMS{"Confirmation_Indicatif",
                "VOUS AVEZ RECHARGE UN MONTANT DE 500 DA VERS LE 213661234567. TRANSACTION 8814", GS::Confirmation, 500,
                "0661234567"},
        Cas_SMS{"Credit_Recu", "VOUS AVEZ RECU 2000 DA DU 0661000111 SUR VOTRE COMPTE POSTE. TRANSACTION 77",
                GS::Credit_Recu, 2000, "0661000111"},
        // Credited by the distributor: the digits after "DU" are the transaction's, too many for
        // a number. The sender is not known; the credit is.
        Cas_SMS{"Credit_Recu_Du_Distributeur",
                "VOUS AVEZ RECU 2000 DA SUR VOTRE COMPTE POSTE DU DISTRIBUTEUR. TRANSACTION 20261214091540123456",
                GS::Credit_Recu, 2000, ""},
        Cas_SMS{"Credit_Recu_Indicatif", "VOUS AVEZ RECU 500 DA DU 213661000111 SUR VOTRE COMPTE POSTE. TRANSACTION 78",
                GS::Credit_Recu, 500, "0661000111"},
        // Failure notices as operators write them, by the stems of their words.
        Cas_SMS{"Echec", "VOTRE TRANSACTION A ECHOUE", GS::Echec, 0, ""},
        Cas_SMS{"Echec_Accentue", "OPÉRATION ÉCHOUÉE, RÉESSAYEZ", GS::Echec, 0, ""},
        Cas_SMS{"Echec_Nom", "ÉCHEC DE VOTRE TRANSFERT DE 1000 DA", GS::Echec, 0, ""},
        Cas_SMS{"Echec_Sans_Accent", "ECHEC DE LA TRANSACTION 8812", GS::Echec, 0, ""},
        // Nine digits that are no mobile number (a mobile starts 5, 6 or 7): a transaction's.
        Cas_SMS{"Echec_Numero_De_Transaction", "ECHEC DE LA TRANSACTION 881234567", GS::Echec, 0, ""},
        Cas_SMS{"Non_Effectuee", "VOTRE TRANSACTION N'A PAS PU ETRE EFFECTUEE", GS::Echec, 0, ""},
        Cas_SMS{"Non_Effectuee_Apostrophe_Courbe", "VOTRE TRANSFERT N\u2019A PAS ÉTÉ EFFECTUÉ", GS::Echec, 0, ""},
        Cas_SMS{"Solde_Insuffisant", "SOLDE INSUFFISANT POUR RECHARGER 1000 DA", GS::Echec, 0, ""},
        Cas_SMS{"Annule_Masculin", "VOTRE TRANSFERT A ETE ANNULE", GS::Echec, 0, ""},
        Cas_SMS{"Annulee_Accentue", "VOTRE TRANSACTION A ÉTÉ ANNULÉE", GS::Echec, 0, ""},
        Cas_SMS{"Refusee", "DEMANDE REFUSÉE: NUMERO NON AUTORISE", GS::Echec, 0, ""},
        Cas_SMS{"Refuse_Masculin", "TRANSFERT REFUSE", GS::Echec, 0, ""},
        Cas_SMS{"Rejetee", "OPERATION REJETEE PAR LE SYSTEME", GS::Echec, 0, ""},
        Cas_SMS{"Numero_Errone", "NUMERO ERRONE, VEUILLEZ VERIFIER", GS::Echec, 0, ""},
        // A notice that names its transfer's number, written short, whole or from 213.
        Cas_SMS{"Echec_Nomme_Court", "VOTRE TRANSFERT DE 1000 DA VERS LE 661000000 A ECHOUE. TRANSACTION 20261214091540123456",
                GS::Echec, 0, "0661000000"},
        Cas_SMS{"Echec_Nomme_Entier", "TRANSFERT VERS 0661000001 ANNULE", GS::Echec, 0, "0661000001"},
        Cas_SMS{"Echec_Nomme_Indicatif", "ECHEC DU TRANSFERT AU 213661000002", GS::Echec, 0, "0661000002"},
        // A promotion or a notice says nothing of a transfer: no failure.
        Cas_SMS{"Promotion", "PROFITEZ DE 100% DE BONUS SUR VOS RECHARGES DE 1000 DA CE WEEK-END", GS::Autre, 0, ""},
        Cas_SMS{"Promotion_Pour_Annuler", "NOUVEAU: 1 GO OFFERT. POUR ANNULER VOTRE ABONNEMENT ENVOYEZ STOP AU 600", GS::Autre,
                0, ""},
        Cas_SMS{"Information_Renouvele", "VOTRE FORFAIT A ETE RENOUVELE. MERCI DE VOTRE FIDELITE", GS::Autre, 0, ""},
        Cas_SMS{"Voeux", "MOBILIS VOUS SOUHAITE UNE BONNE FETE", GS::Autre, 0, ""},
        Cas_SMS{"Annulation_Gratuite", "ANNULATION GRATUITE DE VOS OPTIONS AU *600#", GS::Autre, 0, ""},
        // A balance SMS that lacks one account is not a balance.
        Cas_SMS{"Solde_Incomplet", "VOTRE BALANCE: POSTE EST 10000 DA, ASSILOU EST 2000 DA", GS::Autre, 0, ""}));

TEST(SMS_Mobilis_Soldes, Cinq_Soldes_Et_Debit_Du_Distributeur)
{
    const Lecture_SMS_Mobilis L = Lire_SMS_Mobilis(QString::fromLatin1(SMS_Solde));
    EXPECT_EQ(L.Soldes, (Soldes_Distributeur{10000, 2000, 3000, 0, 500}));
    EXPECT_EQ(Total_Soldes(L.Soldes), 15500);
    EXPECT_EQ(Debiter_Distributeur(L.Soldes, QStringLiteral("03"), 500), (Soldes_Distributeur{10000, 2000, 2500, 0, 500}));
    EXPECT_EQ(Debiter_Distributeur(L.Soldes, QStringLiteral("05"), 500), (Soldes_Distributeur{10000, 2000, 3000, 0, 0}));
    for (const char *Autre : {"", "00", "06", "3"})
        EXPECT_EQ(Debiter_Distributeur(L.Soldes, QLatin1String(Autre), 500), L.Soldes) << Autre;
}

// ----- Which waiting transfer an SMS settles -----------------------------------------------------

namespace {
const QDateTime T0(QDate(2026, 12, 13), QTime(10, 0, 0));
QList<Attente_SMS_Transfert> Attentes()
{
    return {{101, QStringLiteral("0661234567"), 1000, T0},
            {102, QStringLiteral("0661234567"), 1000, T0.addSecs(100)},
            {103, QStringLiteral("0662000000"), 500, T0.addSecs(300)}};
}
} // namespace

TEST(Attentes_SMS_Mobilis, Confirmation_Par_Numero_Et_Montant)
{
    QList<Attente_SMS_Transfert> A = Attentes();
    // Two of the same number and amount: the first SMS settles the first, the next the other.
    int I = Chercher_Confirmation_Mobilis(A, QStringLiteral("0661234567"), 1000);
    ASSERT_EQ(I, 0);
    A.removeAt(I);
    I = Chercher_Confirmation_Mobilis(A, QStringLiteral("0661234567"), 1000);
    ASSERT_EQ(I, 0);
    EXPECT_EQ(A[I].Transfert_ID, 102);
    A.removeAt(I);
    EXPECT_EQ(Chercher_Confirmation_Mobilis(A, QStringLiteral("0661234567"), 1000), -1);
    EXPECT_EQ(Chercher_Confirmation_Mobilis(Attentes(), QStringLiteral("0662000000"), 1000), -1);
}

struct Cas_Echec {
    const char *Nom;
    int Secondes; // the SMS date from T0
    int Transfert_ID; // 0: none
    bool Date_Lue = true;
};
inline void PrintTo(const Cas_Echec &C, std::ostream *Os) { *Os << C.Nom; }
class Echec_Mobilis : public ::testing::TestWithParam<Cas_Echec> {};

TEST_P(Echec_Mobilis, Le_Plus_Proche_A_Moins_De_1000_Secondes)
{
    const Cas_Echec &C = GetParam();
    const QList<Attente_SMS_Transfert> A = Attentes();
    const int I = Chercher_Echec_Mobilis(A, C.Date_Lue ? T0.addSecs(C.Secondes) : QDateTime());
    EXPECT_EQ(I < 0 ? 0 : A[I].Transfert_ID, C.Transfert_ID);
}

INSTANTIATE_TEST_SUITE_P(Dates, Echec_Mobilis,
                         ::testing::Values(Cas_Echec{"Au_Moment_Du_Premier", 0, 101}, Cas_Echec{"Plus_Pres_Du_Second", 60, 102},
                                           // 50 s from both: the first in order wins.
                                           Cas_Echec{"Egalite", 50, 101}, Cas_Echec{"Avant_Tous", -999, 101},
                                           Cas_Echec{"Juste_Sous_1000", 1299, 103}, Cas_Echec{"A_1000_Du_Dernier", 1300, 0},
                                           Cas_Echec{"Vingt_Minutes_Apres", 300 + 1200, 0}, Cas_Echec{"Trop_Tot", -1000, 0},
                                           // An SMS whose date can't be read is near no transfer.
                                           Cas_Echec{"Date_Illisible", 0, 0, false}));

// A notice that names a number concerns that number's transfer only, however near another is.
// One that names none fails the only transfer near it, and none of several: each is to be
// checked. A confirmation goes to a transfer in no doubt before one in doubt.
TEST(Attentes_SMS_Mobilis, Avis_Nomme_Ou_Non_Et_Doute)
{
    QList<Attente_SMS_Transfert> A = Attentes();
    const auto Avis = [&](int Secondes, const char *Numero = "") {
        const Decision_Avis_Mobilis D = Decider_Avis_Echec_Mobilis(A, T0.addSecs(Secondes), QLatin1String(Numero));
        return std::pair(D.Echoue < 0 ? 0 : A[D.Echoue].Transfert_ID, D.A_Verifier);
    };
    EXPECT_EQ(Avis(300, "0661234567"), std::pair(102, QList<int>{}));
    EXPECT_EQ(Avis(300, "0669999999"), std::pair(0, QList<int>{}));
    EXPECT_EQ(Avis(300), std::pair(0, QList<int>{0, 1, 2}));
    EXPECT_EQ(Avis(1050), std::pair(0, QList<int>{1, 2}));
    // Only the last within 1000 s, in doubt or not: the notice can only mean it.
    EXPECT_EQ(Avis(1200), std::pair(103, QList<int>{}));
    A[2].En_Doute = true;
    EXPECT_EQ(Avis(1200), std::pair(103, QList<int>{}));
    EXPECT_EQ(Avis(2000), std::pair(0, QList<int>{}));
    EXPECT_EQ(Decider_Avis_Echec_Mobilis(A, QDateTime(), QString()).A_Verifier, QList<int>{});

    // The first of the number and amount is in doubt: the second, a retry, takes the word.
    A[0].En_Doute = true;
    EXPECT_EQ(Chercher_Confirmation_Mobilis(A, QStringLiteral("0661234567"), 1000), 1);
    A[1].En_Doute = true;
    EXPECT_EQ(Chercher_Confirmation_Mobilis(A, QStringLiteral("0661234567"), 1000), 0);
    EXPECT_EQ(Chercher_Confirmation_Mobilis(A, QStringLiteral("0662000000"), 500), 2);
}

// A notice that names none, with a single transfer waiting: the window is strict, either way,
// so a notice 1000 s away is of another transfer and fails none.
TEST(Attentes_SMS_Mobilis, Avis_Sans_Numero_A_Moins_De_1000_Secondes)
{
    const QList<Attente_SMS_Transfert> Seul{{101, QStringLiteral("0661234567"), 1000, T0}};
    struct Cas {
        int Secondes;
        int Echoue;
    };
    for (const Cas C : {Cas{999, 101}, Cas{-999, 101}, Cas{1000, 0}, Cas{-1000, 0}}) {
        const Decision_Avis_Mobilis D = Decider_Avis_Echec_Mobilis(Seul, T0.addSecs(C.Secondes), QString());
        EXPECT_EQ(D.Echoue < 0 ? 0 : Seul[D.Echoue].Transfert_ID, C.Echoue) << C.Secondes;
        EXPECT_EQ(D.A_Verifier, QList<int>{}) << C.Secondes;
    }
}

TEST(Latence_Mobilis, Mesuree_Seulement_Quand_Annoncee_Et_Plausible)
{
    EXPECT_EQ(Mesurer_Latence_Mobilis(true, T0, T0.addSecs(42)), 42);
    EXPECT_EQ(Mesurer_Latence_Mobilis(true, T0, T0.addSecs(-30)), -30);
    EXPECT_EQ(Mesurer_Latence_Mobilis(false, T0, T0.addSecs(42)), std::nullopt);
    EXPECT_EQ(Mesurer_Latence_Mobilis(true, QDateTime(), T0), std::nullopt);
    // A phone clock a day off, or a request of another day, measures nothing.
    EXPECT_EQ(Mesurer_Latence_Mobilis(true, T0, T0.addDays(1)), std::nullopt);
    EXPECT_EQ(Mesurer_Latence_Mobilis(true, T0, T0.addSecs(Latence_Max_Mobilis - 1)), Latence_Max_Mobilis - 1);
}
