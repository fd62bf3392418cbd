// What the Djezzy line's replies mean, and the balance follow-up computations: tables of
// decoded Djezzy replies, each row named by the case it shows.
#include "../common/Affichage_Texte.h"

#include "common/Fontions_Procedures_Unit.h"
#include "engine/Analyse_Djezzy.h"
#include "engine/Constantes_Lignes.h"
#include "engine/Suivi_Soldes.h"

#include <gtest/gtest.h>

namespace {
// The number every table row is checked against: menus, success texts and offer replies that name
// another number (0770999999) are expected not to be taken as this operation's word.
const QString Numero = QStringLiteral("0770123456");

// A reply as the tests write it: a modem line ("OK", "ERROR", "+CME ERROR: 100", "+CSQ: ...")
// typed as the framing types it, anything else the body of a +CUSD reply.
Reponse_Modem Lu(const QString &Texte)
{
    // Only text starting with '+', or exactly "OK" or "ERROR", goes through the modem framing,
    // with the CRLF a modem line ends with. So "OK " with a trailing space, or "OK\r\nMERCI",
    // stays operator text, and the tables expect it never to be read as a modem result.
    if (Texte.startsWith(u'+') || Texte == QLatin1String("OK") || Texte == QLatin1String("ERROR"))
        return Typer_Reponse_Modem(Texte + QStringLiteral("\r\n"), Codage_Texte_Clair);
    // Everything else becomes the body of a +CUSD reply, which the parsers treat as the operator's
    // text.
    return Reponse_USSD(Texte);
}

// The confirmation menus Djezzy sends before a transfer, a bill or a bonus transfer.
const char *const Menu_Transfert = "VOUS ALLEZ TRANSFERER 1000DA AU NUMERO 0770123456\r\n1 POUR CONFIRMER\r\n2 POUR ANNULER";
} // namespace

// ----- Transfers and bills -----------------------------------------------------------------

struct Cas_Transfert {
    // The row's name. PrintTo prints it, and the lambda at the end of the instantiation makes it
    // the test name.
    const char *Nom;
    const char *Reponse;
    // The operation's amount, as text. The 1000 DA menu is answered only when this matches: with
    // "2000" the row expects Doute.
    const char *Montant;
    // Whether the clerk asked to cancel. On a menu it makes the cancel option the answer. On
    // "VOTRE DEMANDE EST ANNULEE" it turns Doute into Echec. A success text still counts as
    // success.
    bool Annulation;
    Suite_Transfert_Djezzy Suite;
    // Empty means the expected Message is the reply text itself. It is unused for Ignorer rows.
    const char *Option_Ou_Message; // the option answered, or the message written
};

// Test names read by their case, not as bytes.
inline void PrintTo(const Cas_Transfert &C, std::ostream *Os) { *Os << C.Nom; }

class Transfert_Djezzy : public ::testing::TestWithParam<Cas_Transfert> {};

// Only the field the expected Suite uses is compared: the option for a menu answer, nothing for
// Ignorer, and the message for every other outcome.
TEST_P(Transfert_Djezzy, Decision)
{
    const Cas_Transfert &C = GetParam();
    const QString R = QString::fromUtf8(C.Reponse);
    // The reply is framed by Lu first, so a modem line and the same words inside operator text
    // reach the parser as different things.
    const Decision_Transfert_Djezzy D = Analyser_Reponse_Transfert_Djezzy(Lu(R), QString::fromLatin1(C.Montant), Numero, C.Annulation);
    EXPECT_EQ(D.Suite, C.Suite);
    const QString Attendu = QString::fromUtf8(C.Option_Ou_Message);
    if (C.Suite == Suite_Transfert_Djezzy::Repondre_Menu)
        EXPECT_EQ(D.Option, Attendu);
    else if (C.Suite != Suite_Transfert_Djezzy::Ignorer)
        EXPECT_EQ(D.Message, Attendu.isEmpty() ? R : Attendu);
}

using ST = Suite_Transfert_Djezzy;
// Each row's Nom becomes its test name, so names must be unique and made only of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Reponses, Transfert_Djezzy,
    ::testing::Values(
        Cas_Transfert{"Menu_Transfert_Confirme", Menu_Transfert, "1000", false, ST::Repondre_Menu, "1"},
        Cas_Transfert{"Menu_Transfert_Annule_Par_Le_Commis", Menu_Transfert, "1000", true, ST::Repondre_Menu, "2"},
        Cas_Transfert{"Menu_Options_Avec_Tiret",
                      "VOUS ALLEZ TRANSFERER 1000 DA AU NUMERO 0770123456\r\n1- POUR CONFIRMER\r\n2- POUR ANNULER", "1000",
                      false, ST::Repondre_Menu, "1"},
        Cas_Transfert{"Menu_Accentue", "VOUS ALLEZ TRANSFÉRER 1000DA AU NUMÉRO 0770123456\r\n1.POUR CONFIRMER\r\n2.POUR ANNULER",
                      "1000", false, ST::Repondre_Menu, "1"},
        Cas_Transfert{"Menu_Facture",
                      "VOUS ALLEZ PAYER LA FACTURE D 2500DA DU NUMERO 0770123456\r\n1 POUR CONFIRMER\r\n2 POUR ANNULER", "2500",
                      false, ST::Repondre_Menu, "1"},
        Cas_Transfert{"Menu_Bonus", "VOUS ALLEZ TRANSFERER 500 BONUS AU NUMERO 0770123456\r\n1 POUR CONFIRMER\r\n2 POUR ANNULER",
                      "500", false, ST::Repondre_Menu, "1"},
        Cas_Transfert{"Menu_Annulation_En_Option_Zero",
                      "VOUS ALLEZ TRANSFERER 1000DA AU NUMERO 0770123456\r\n1 POUR CONFIRMER\r\n0 POUR ANNULER", "1000", true,
                      ST::Repondre_Menu, "0"},
        // A menu for another amount or another number is never answered.
        Cas_Transfert{"Menu_D_Un_Autre_Montant", Menu_Transfert, "2000", false, ST::Doute, ""},
        // (an "OK" line inside the operator's text is text, not the modem's result)
        Cas_Transfert{"Menu_D_Un_Autre_Numero",
                      "VOUS ALLEZ TRANSFERER 1000DA AU NUMERO 0770999999\r\n1 POUR CONFIRMER\r\n2 POUR ANNULER\r\nOK", "1000",
                      false, ST::Doute, ""},
        // The option cannot be read: nothing is answered.
        Cas_Transfert{"Menu_Option_Illisible",
                      "VOUS ALLEZ TRANSFERER 1000DA AU NUMERO 0770123456\r\n1) POUR CONFIRMER\r\n2) POUR ANNULER", "1000", false,
                      ST::Doute, ""},
        Cas_Transfert{"Menu_Sans_Option_D_Annulation", "VOUS ALLEZ TRANSFERER 1000DA AU NUMERO 0770123456\r\n1 POUR CONFIRMER",
                      "1000", true, ST::Doute, ""},
        Cas_Transfert{"Transfert_Reussi",
                      "VOUS AVEZ TRANSFERE DE VOTRE COMPTE 1000DA AU 0770123456. VOTRE NOUVEAU SOLDE EST 11000DA", "1000",
                      false, ST::Succes, ""},
        // The session's last text ("+CUSD: 2") runs over two lines: its second holds the word.
        Cas_Transfert{"Transfert_Reussi_En_Fin_De_Session_Sur_Deux_Lignes",
                      "+CUSD: 2,\"Merci.\r\nVous avez transfere de votre compte 1000DA au 0770123456\",15", "1000", false,
                      ST::Succes, "MERCI.\r\nVOUS AVEZ TRANSFERE DE VOTRE COMPTE 1000DA AU 0770123456"},
        Cas_Transfert{"Facture_Payee", "LE PAYEMENT DE FACTURE DE 2500DA DU 0770123456 EST EFFECTUE", "2500", false, ST::Succes, ""},
        Cas_Transfert{"Reussi_Malgre_L_Annulation", "VOUS AVEZ TRANSFERE DE VOTRE COMPTE 1000DA AU 0770123456", "1000", true,
                      ST::Succes, ""},
        Cas_Transfert{"Annulee_Par_Le_Commis", "VOTRE DEMANDE EST ANNULEE", "1000", true, ST::Echec,
                      "OPÉRATION ANNULÉE PAR L'UTILISATEUR"},
        Cas_Transfert{"Annulee_Sans_Demande_Du_Commis", "VOTRE DEMANDE EST ANNULEE", "1000", false, ST::Doute, ""},
        Cas_Transfert{"OK_Du_Modem", "OK", "1000", false, ST::Ignorer, ""},
        Cas_Transfert{"Refus_Solde_Insuffisant", "VOTRE SOLDE EST INSUFFISANT POUR EFFECTUER CE TRANSFERT", "1000", false,
                      ST::Doute, ""},
        Cas_Transfert{"Refus_Code_PIN", "CODE PIN ERRONE", "1000", false, ST::Doute, ""},
        // A late signal answer is not the operator's word: the reply wait goes on.
        Cas_Transfert{"Signal_Hors_Chaine_Avec_OK", "+CSQ: 17,99\r\nOK", "1000", false, ST::Ignorer, ""},
        Cas_Transfert{"Signal_Hors_Chaine", "+CSQ: 17,99", "1000", false, ST::Ignorer, ""},
        Cas_Transfert{"Erreur_Du_Modem", "ERROR", "1000", false, ST::Doute, "ERROR\r\n"},
        Cas_Transfert{"Erreur_CMS_Du_Modem", "+CMS ERROR: 500", "1000", false, ST::Doute, "+CMS ERROR: 500\r\n"},
        // The words OK and ERROR in the operator's text: its word, never a modem result.
        Cas_Transfert{"OK_Et_ERROR_Dans_Le_Texte", "OK\r\nERROR: NUMERO INVALIDE", "1000", false, ST::Doute, ""},
        Cas_Transfert{"OK_Seul_Dans_Le_Texte", "OK ", "1000", false, ST::Doute, ""}),
    [](const ::testing::TestParamInfo<Cas_Transfert> &I) { return std::string(I.param.Nom); });

// ----- Offer menus -------------------------------------------------------------------------------

namespace {
// First page of a three-page offer list. "9: SUITE" is the option that asks for the next page, and
// it is expected to be left out of the memo.
const char *const Page_1 = "CHOISIR VOTRE OFFRE:\r\n1: PASS 100DA 1J\r\n2: PASS 500DA 7J\r\n9: SUITE";
// Offer 4 stops mid-text ("VALABLE"); its end comes on the next page.
const char *const Page_2 = "3: PASS 1000DA 15J\r\n4: PASS 2000DA VALABLE\r\n9: SUITE";
// Opens with the end of offer 4, before any option line.
const char *const Page_3_Suite = "30 JOURS\r\n5: PASS 3500DA 30J\r\n0: RETOUR";
// The same last page opening directly with an option, so offer 4 stays whole.
const char *const Page_3_Nouvelle = "5: PASS 3500DA 30J\r\n0: RETOUR";
// Confirmation page for the offer "PASS 500DA 7J" on the test number, with both the confirm and
// the cancel line.
const char *const Confirmation = "VOUS VOULEZ ACTIVER PASS 500DA 7J SUR LE NUMERO 0770123456\r\n1 POUR CONFIRMER\r\n2 POUR ANNULER";

// Default context: no memo, no cancel, no chosen offer and no number.
Decision_Offre_Djezzy Offre(const char *Reponse, Contexte_Offre_Djezzy C = {})
{
    return Analyser_Reponse_Offre_Djezzy(Lu(QString::fromUtf8(Reponse)), C);
}
} // namespace

// Trace: page 1 gives option "9" and three memo lines, without SUITE. Page 2 brings the memo to
// five. Page 3 glues "30 JOURS" onto offer 4 with no separator, empties the memo and yields all
// seven lines to show.
TEST(Offre_Djezzy, Trois_Pages_Rassemblees_Puis_Montrees)
{
    Contexte_Offre_Djezzy C;
    Decision_Offre_Djezzy D = Offre(Page_1, C);
    EXPECT_EQ(D.Suite, Suite_Offre_Djezzy::Repondre_Menu);
    EXPECT_EQ(D.Option, "9");
    EXPECT_EQ(D.Memo, QStringList({"CHOISIR VOTRE OFFRE:", "1: PASS 100DA 1J", "2: PASS 500DA 7J"}));
    // List pages do not restart the reply wait; only the confirmation page does (see the test
    // below).
    EXPECT_FALSE(D.Relancer_Attente);

    // The memo lives in the caller's context. Each decision's Memo must be fed back before the
    // next page, or the earlier pages are lost.
    C.Memo = D.Memo;
    D = Offre(Page_2, C);
    EXPECT_EQ(D.Suite, Suite_Offre_Djezzy::Repondre_Menu);
    EXPECT_EQ(D.Option, "9");
    ASSERT_EQ(D.Memo.size(), 5);
    EXPECT_EQ(D.Memo.last(), "4: PASS 2000DA VALABLE");

    // The last page begins with the end of offer 4: it is joined to its line.
    C.Memo = D.Memo;
    const Decision_Offre_Djezzy Fin = Offre(Page_3_Suite, C);
    EXPECT_EQ(Fin.Suite, Suite_Offre_Djezzy::Montrer_Offres);
    EXPECT_TRUE(Fin.Memo.isEmpty());
    EXPECT_EQ(Fin.Offres, QStringList({"CHOISIR VOTRE OFFRE:", "1: PASS 100DA 1J", "2: PASS 500DA 7J", "3: PASS 1000DA 15J",
                                       "4: PASS 2000DA VALABLE30 JOURS", "5: PASS 3500DA 30J", "0: RETOUR"}));

    // A last page that begins with an option starts a new offer.
    const Decision_Offre_Djezzy Nouvelle = Offre(Page_3_Nouvelle, C);
    // mid(4) skips the heading and offers 1 to 3, so the check starts at offer 4, which stays
    // unjoined.
    EXPECT_EQ(Nouvelle.Offres.mid(4), QStringList({"4: PASS 2000DA VALABLE", "5: PASS 3500DA 30J", "0: RETOUR"}));

    // A single page.
    const Decision_Offre_Djezzy Seule = Offre("CHOISIR VOTRE OFFRE:\r\n1: PASS 100DA\r\n0: RETOUR");
    // With no SUITE option, one page is enough to show the list and keeps its RETOUR line.
    EXPECT_EQ(Seule.Suite, Suite_Offre_Djezzy::Montrer_Offres);
    EXPECT_EQ(Seule.Offres, QStringList({"CHOISIR VOTRE OFFRE:", "1: PASS 100DA", "0: RETOUR"}));
}

// When the clerk cancels while pages are still coming, the list is not shown. The cheapest offer
// of at least 100 DA over memo and page is answered instead: 150 DA (option 1) beats 3500 DA, and
// 50 DA does not qualify.
TEST(Offre_Djezzy, Annulation_Pendant_La_Liste_Choisit_L_Offre_La_Moins_Chere)
{
    Contexte_Offre_Djezzy C;
    C.Annulation = true;
    C.Memo = QStringList({"CHOISIR VOTRE OFFRE:", "1: PASS 150DA 1J", "2: PASS 50DA 1H"});
    const Decision_Offre_Djezzy D = Offre(Page_3_Nouvelle, C);
    EXPECT_EQ(D.Suite, Suite_Offre_Djezzy::Repondre_Menu);
    EXPECT_EQ(D.Option, "1"); // 50 DA is below 100 DA
    // Choosing ends the list, so nothing is left to gather.
    EXPECT_TRUE(D.Memo.isEmpty());

    struct Cas { const char *Nom; QStringList Lignes; const char *Option; };
    // "-1" when no offer reaches 100 DA. On equal amounts the first listed option wins. Exactly
    // 100 DA qualifies; 99 DA does not.
    const Cas Table[] = {
        {"aucune_a_100_DA", {"1: PASS 50DA", "0: RETOUR"}, "-1"},
        {"la_moins_chere", {"1: PASS 500DA", "2: MIX 500DA", "3: PASS 200DA"}, "3"},
        {"la_premiere_a_montant_egal", {"1: PASS 500DA", "2: MIX 500DA"}, "1"},
        {"100_DA_tout_juste", {"1: PASS 500DA", "2: PASS 100DA", "3: PASS 99DA"}, "2"},
    };
    for (const Cas &T : Table) {
        SCOPED_TRACE(T.Nom);
        EXPECT_EQ(Reponse_Min_Offre_Djezzy(T.Lignes), T.Option);
    }
}

// Three outcomes of one page. With automatic confirmation, "1" is answered and the window closes.
// Without it, the clerk is asked with the normalised text and the window stays. With cancel, "2"
// is answered and no offer is kept. All three restart the wait.
TEST(Offre_Djezzy, Page_De_Confirmation)
{
    Contexte_Offre_Djezzy C;
    C.Choix = QStringLiteral("PASS:500DA:7J:");
    // The expected confirmation text: the page as Normaliser_Texte_Reponse returns it.
    const QString T = Normaliser_Texte_Reponse(QString::fromUtf8(Confirmation));

    Decision_Offre_Djezzy D = Offre(Confirmation, C);
    EXPECT_EQ(D.Suite, Suite_Offre_Djezzy::Repondre_Menu);
    EXPECT_EQ(D.Option, "1");
    EXPECT_TRUE(D.Relancer_Attente);
    EXPECT_TRUE(D.Fermer_Fenetre);
    EXPECT_EQ(D.Offre_A_Retenir, C.Choix);

    C.Confirmation_Automatique = false;
    D = Offre(Confirmation, C);
    EXPECT_EQ(D.Suite, Suite_Offre_Djezzy::Demander_Confirmation);
    EXPECT_EQ(D.Texte_Confirmation, T);
    EXPECT_TRUE(D.Relancer_Attente);
    EXPECT_FALSE(D.Fermer_Fenetre);
    EXPECT_EQ(D.Offre_A_Retenir, C.Choix);

    // Automatic confirmation is still off here. The cancel request still wins over asking the
    // clerk.
    C.Annulation = true;
    D = Offre(Confirmation, C);
    EXPECT_EQ(D.Suite, Suite_Offre_Djezzy::Repondre_Menu);
    EXPECT_EQ(D.Option, "2");
    EXPECT_TRUE(D.Relancer_Attente);
    EXPECT_TRUE(D.Offre_A_Retenir.isEmpty());

    // No option readable before "POUR CONFIRMER": nothing is confirmed.
    C.Annulation = false;
    C.Confirmation_Automatique = true;
    // No digits stand before "POUR CONFIRMER", so no confirmation option can be read. The outcome
    // is Doute and the window is closed.
    D = Offre("VOUS VOULEZ ACTIVER PASS 500DA\r\nTAPEZ POUR CONFIRMER OU 2 POUR ANNULER", C);
    EXPECT_EQ(D.Suite, Suite_Offre_Djezzy::Doute);
    EXPECT_TRUE(D.Fermer_Fenetre);
}

// Final replies of an offer dialogue. Message column: nullptr skips the check, "" expects the
// reply text itself, and anything else is the literal expected message.
TEST(Offre_Djezzy, Fins_De_Dialogue)
{
    struct Cas { const char *Nom, *Reponse; bool Annulation; Suite_Offre_Djezzy Suite; bool Fermer; const char *Message; };
    using S = Suite_Offre_Djezzy;
    const Cas Table[] = {
        {"En_Cours_De_Traitement", "VOTRE DEMANDE EST EN COURS DE TRAITEMENT", false, S::Succes, true, ""},
        {"En_Cours_Malgre_L_Annulation", "VOTRE DEMANDE EST EN COURS DE TRAITEMENT", true, S::Succes, true, ""},
        {"En_Cours_Pour_Ce_Numero", "VOTRE DEMANDE POUR LE 0770123456 EST EN COURS DE TRAITEMENT", false, S::Succes, true, ""},
        // Another number's offer goes through: not this one's word, the window stays.
        {"En_Cours_Pour_Un_Autre_Numero", "VOTRE DEMANDE POUR LE 0770999999 EST EN COURS DE TRAITEMENT", false,
         S::Autre_Operation, false, ""},
        {"Annulee_Par_Le_Commis", "VOTRE DEMANDE EST ANNULEE", true, S::Echec, false, "DÉLAI DE REPONSE EXPIRÉ"},
        {"Annulee_Sans_Demande", "VOTRE DEMANDE EST ANNULEE", false, S::Doute, true, ""},
        {"OK_Du_Modem", "OK", false, S::Ignorer, false, nullptr},
        {"Erreur_Du_Modem", "ERROR", false, S::Doute, true, "ERROR\r\n"},
        {"OK_Dans_Le_Texte", "OK\r\nMERCI", false, S::Doute, true, ""},
        {"Solde_Insuffisant", "SOLDE INSUFFISANT", false, S::Doute, true, ""},
        {"Sans_Texte", "", false, S::Doute, true, ""},
        // "TRAITEMENT" alone is not the operator's word that the offer goes through.
        {"Erreur_De_Traitement", "VOTRE DEMANDE: ERREUR DE TRAITEMENT", false, S::Doute, true, ""},
        // A page without its cancel line is not the confirmation page: nothing is confirmed.
        {"Activer_Sans_Ligne_D_Annulation", "VOUS VOULEZ ACTIVER PASS 500DA 7J SUR LE NUMERO 0770123456\r\n1 POUR CONFIRMER", false,
         S::Doute, true, ""},
    };
    // Each row gets a fresh context, so no cancel or memo carries over from the previous row.
    for (const Cas &C : Table) {
        SCOPED_TRACE(C.Nom);
        Contexte_Offre_Djezzy X;
        // Set so the rows naming a number can be told apart: this number's "EN COURS" is success,
        // another number's is Autre_Operation.
        X.Numero = QStringLiteral("0770123456");
        X.Annulation = C.Annulation;
        // Stands in the context for the window's cancel message. The clerk-cancelled row expects
        // it as the outcome's message.
        X.Message_Annulation = QStringLiteral("DÉLAI DE REPONSE EXPIRÉ");
        const Decision_Offre_Djezzy D = Offre(C.Reponse, X);
        EXPECT_EQ(D.Suite, C.Suite);
        EXPECT_EQ(D.Fermer_Fenetre, C.Fermer);
        if (C.Message)
            EXPECT_EQ(D.Message, *C.Message ? QString::fromUtf8(C.Message) : QString::fromUtf8(C.Reponse));
    }
    // Without a window, the cancel message is the window's opening one.
    Contexte_Offre_Djezzy X;
    // Without a message in the context, the cancel message expected is the default one.
    X.Annulation = true;
    EXPECT_EQ(Offre("VOTRE DEMANDE EST ANNULEE", X).Message, "OPERATION ANNULÉE PAR L'UTILISATEUR");
}

// Judged by how the text begins. "5: ", " 5: ", "5 : " and "-3: " count as the start of an option.
// Text with no digits before the colon, a letter, an empty text, or an eleven-digit number counts
// as the continuation of the previous offer.
TEST(Offre_Djezzy, Suite_D_Une_Offre)
{
    struct Cas { const char *Texte; bool Suite; };
    const Cas Table[] = {
        {"30 JOURS\r\n5: PASS\r\n", true}, {"5: PASS\r\n", false}, {" 5: PASS", false}, {"5 : PASS", false},
        {"-3: PASS", false},               {"PASS 30J", true},      {"", true},         {"X: PASS", true},
        {": PASS", true},                  {"99999999999: PASS", true},
    };
    for (const Cas &C : Table) {
        SCOPED_TRACE(C.Texte);
        EXPECT_EQ(Est_La_Suite_Dune_Offre(QString::fromLatin1(C.Texte)), C.Suite);
    }
}

// The option is the number at the start of the line that holds the word. It is kept as text, so
// "00" stays "00". A number on another line, a ")" after it, or no digits at all give no option.
TEST(Offre_Djezzy, Options_De_Menu)
{
    struct Cas { const char *Mot, *Texte, *Option; };
    const Cas Table[] = {
        {"POUR CONFIRMER", "1 POUR CONFIRMER\r\n2 POUR ANNULER", "1"},
        {"POUR ANNULER", "1 POUR CONFIRMER\r\n2 POUR ANNULER", "2"},
        {"POUR ANNULER", "1 POUR CONFIRMER\r\n0 POUR ANNULER", "0"},
        {"SUITE", "1: PASS\r\n00: SUITE", "00"},
        {"POUR CONFIRMER", "TAPEZ POUR CONFIRMER", nullptr},
        {"POUR CONFIRMER", "1) POUR CONFIRMER", nullptr},
        {"POUR ANNULER", "1 POUR CONFIRMER", nullptr},
        {"POUR CONFIRMER", "1 OUI\r\nPOUR CONFIRMER", nullptr},
    };
    for (const Cas &C : Table) {
        SCOPED_TRACE(C.Texte);
        // A null expected option means the result must be empty.
        const auto O = Lire_Option_Menu(QString::fromLatin1(C.Mot), QString::fromLatin1(C.Texte));
        if (C.Option)
            EXPECT_EQ(O.value_or("(aucune)"), QString::fromLatin1(C.Option));
        else
            EXPECT_FALSE(O.has_value()) << O->toStdString();
    }
}

// ----- Balance chain ------------------------------------------------------------------------------

struct Cas_Consultation {
    // Name used both as the printed parameter and as the generated test name.
    const char *Nom;
    const char *Reponse;
    // Tries already made. In the table, the repeatable errors are still asked again at 2 and give
    // Abandonner at 3.
    int Compteur;
    // The line's current coding. For +CME ERROR: 100 the table expects Codage_Septets at 1,
    // Redemander at 7, and Abandonner at 7 once the count reaches 3.
    int Codage;
    Genre_Consultation_Djezzy Genre;
    // Expected balance, checked only for the Solde kind.
    int Credit, Bonus;
    // Expected true only when the reply mentions "DETAIL BONUS".
    bool Detail_Bonus;
};

inline void PrintTo(const Cas_Consultation &C, std::ostream *Os) { *Os << C.Nom; }

class Consultation_Djezzy : public ::testing::TestWithParam<Cas_Consultation> {};

// Credit, bonus and the bonus-detail flag are compared only when the reply is a balance; other
// kinds carry no amounts worth checking.
TEST_P(Consultation_Djezzy, Decision)
{
    const Cas_Consultation &C = GetParam();
    const Decision_Consultation_Djezzy D =
        Analyser_Reponse_Consultation_Djezzy(Lu(QString::fromUtf8(C.Reponse)), C.Compteur, C.Codage);
    EXPECT_EQ(D.Genre, C.Genre);
    if (C.Genre == Genre_Consultation_Djezzy::Solde) {
        EXPECT_EQ(D.Credit, C.Credit);
        EXPECT_EQ(D.Bonus, C.Bonus);
        EXPECT_EQ(D.Detail_Bonus, C.Detail_Bonus);
    }
}

using G = Genre_Consultation_Djezzy;
// Balances: "1 234,50" reads as 1234, with spaces as thousands separators and the decimals
// dropped. "CRÉDIT", "CRDIT" and "*720#" introduce a balance, while "DIT" without "CR" does not.
// Modem errors named inside operator text stay Inattendue.
INSTANTIATE_TEST_SUITE_P(
    Reponses, Consultation_Djezzy,
    ::testing::Values(
        Cas_Consultation{"Solde_Et_Bonus_Decimaux", "VOTRE SOLDE EST 1 234,50 DA BONUS 200 DA", 0, 1, G::Solde, 1234, 200, false},
        Cas_Consultation{"Solde_Sans_Bonus", "VOTRE SOLDE EST 12000DA VALABLE JUSQU'AU 31/12/2026", 0, 1, G::Solde, 12000, 0, false},
        Cas_Consultation{"Solde_Avec_Detail_Bonus",
                         "VOTRE SOLDE EST 12000DA. BONUS 300DA. POUR LE DETAIL BONUS TAPEZ *700#", 0, 1, G::Solde, 12000, 300,
                         true},
        Cas_Consultation{"Mot_CREDIT_Accentue", "VOTRE CRÉDIT EST DE 15 000 DA, BONUS 0 DA", 0, 1, G::Solde, 15000, 0, false},
        Cas_Consultation{"Mot_CRDIT_Sans_E", "CRDIT: 800DA", 0, 1, G::Solde, 800, 0, false},
        Cas_Consultation{"Code_720", "*720#: 2500 DA", 0, 1, G::Solde, 2500, 0, false},
        Cas_Consultation{"DIT_Sans_CR_N_Est_Pas_Un_Solde", "EDITION 2026 DU SERVICE", 0, 1, G::Inattendue, 0, 0, false},
        Cas_Consultation{"Max_Number", "MAX NUMBER OF REQUESTS REACHED", 0, 1, G::Soldes_Lies, 0, 0, false},
        Cas_Consultation{"CME_100_Ligne_En_Clair", "+CME ERROR: 100", 0, 1, G::Codage_Septets, 0, 0, false},
        Cas_Consultation{"CME_100_Ligne_En_Septets", "+CME ERROR: 100", 0, 7, G::Redemander, 0, 0, false},
        Cas_Consultation{"CME_100_Septets_Epuise", "+CME ERROR: 100", 3, 7, G::Abandonner, 0, 0, false},
        Cas_Consultation{"Erreur_Premiere", "ERROR", 0, 1, G::Redemander, 0, 0, false},
        Cas_Consultation{"Erreur_Troisieme", "ERROR", 2, 1, G::Redemander, 0, 0, false},
        Cas_Consultation{"Erreur_Quatrieme_Abandon", "ERROR", 3, 1, G::Abandonner, 0, 0, false},
        Cas_Consultation{"CME_30_Pas_De_Reseau", "+CME ERROR: 30", 0, 1, G::Redemander, 0, 0, false},
        Cas_Consultation{"Tentatives", "NOMBRE DE TENTATIVES DEPASSE", 0, 1, G::Redemander, 0, 0, false},
        Cas_Consultation{"Ressayer", "SERVICE OCCUPE, VEUILLEZ RESSAYER", 1, 1, G::Redemander, 0, 0, false},
        Cas_Consultation{"Choix_Non_Disponible", "CHOIX NON DISPONIBLE", 0, 1, G::Redemander, 0, 0, false},
        Cas_Consultation{"Try_Again", "PLEASE TRY AGAIN LATER", 0, 1, G::Redemander, 0, 0, false},
        Cas_Consultation{"Try_Again_Epuise", "PLEASE TRY AGAIN LATER", 3, 1, G::Abandonner, 0, 0, false},
        Cas_Consultation{"Signal", "+CSQ: 17,99", 0, 1, G::Signal, 0, 0, false},
        Cas_Consultation{"Signal_Et_OK", "+CSQ: 17,99\r\nOK", 0, 1, G::Signal, 0, 0, false},
        Cas_Consultation{"Batterie", "+CBC: 0,85\r\nOK", 0, 1, G::Batterie, 0, 0, false},
        Cas_Consultation{"OK_Du_Modem", "OK", 0, 1, G::Ignorer, 0, 0, false},
        // The operator's text naming an error is no modem error: neither asked again nor a
        // switch of coding.
        Cas_Consultation{"ERROR_Dans_Le_Texte", "ERROR DE SAISIE", 0, 1, G::Inattendue, 0, 0, false},
        Cas_Consultation{"CME_100_Dans_Le_Texte", "ERREUR CME ERROR 100", 0, 1, G::Inattendue, 0, 0, false},
        Cas_Consultation{"OK_Dans_Le_Texte", "OK\r\nMERCI", 0, 1, G::Inattendue, 0, 0, false},
        Cas_Consultation{"CMS_Erreur", "+CMS ERROR: 500", 0, 1, G::Redemander, 0, 0, false},
        Cas_Consultation{"Service_Indisponible", "SERVICE INDISPONIBLE", 0, 1, G::Inattendue, 0, 0, false}),
    [](const ::testing::TestParamInfo<Cas_Consultation> &I) { return std::string(I.param.Nom); });

// ----- Balance follow-up ----------------------------------------------------------------------------

TEST(Suivi_Soldes, Credit_Recu_A_Partir_De_5000)
{
    // A rise counts as received credit only from a nonzero balance and only at 5000 or more: 12000
    // to 16999 gives 0, and 12000 to 17000 gives 5000. A fall, a start from 0, a drop to 0 and a
    // swing across the whole int range all give 0.
    struct Cas { int Precedent, Actuel, Recu; };
    const Cas Table[] = {
        {12000, 16999, 0}, {12000, 17000, 5000}, {12000, 30000, 18000}, {17000, 12000, 0},
        {0, 17000, 0},     // first balance after start
        {12000, 0, 0},     {2147483000, -2147483000, 0},
    };
    for (const Cas &C : Table) {
        SCOPED_TRACE(testing::Message() << C.Precedent << " -> " << C.Actuel);
        EXPECT_EQ(Credit_Recu(C.Precedent, C.Actuel), C.Recu);
    }
    // The number is written with two digits, with a leading zero below ten.
    EXPECT_EQ(Numero_Credit_Recu(7), "07");
    EXPECT_EQ(Numero_Credit_Recu(9), "09");
}

// Regler_Doute gives the status that settles a doubtful row, or nothing to leave it to the clerk.
// In the table, only a doubtful row not yet settled, with both balances known, is settled.
TEST(Suivi_Soldes, Doute_Regle_Par_Le_Solde_Suivant)
{
    // Status the rows carry while still waiting to be checked; a row already settled to Echec or
    // Succes is left as it is.
    constexpr int V = Status_A_Verifier;
    const std::optional<int> Rien;
    struct Cas { const char *Nom; bool Douteuse; QVariant AC, AB, NC, NB; int Status; bool Recu; std::optional<int> Regle; };
    const QVariant Nul;
    // Worked cases: 12000/300 to 12000/300 is unchanged, so Echec. 11000/300 or 12000/200 is a
    // debit, so Succes. 11900/400 keeps the total 12300 but moves its parts, so nothing. A null
    // old bonus against a read 0 counts as unchanged.
    const Cas Table[] = {
        {"Solde_Inchange", true, 12000, 300, 12000, 300, V, false, Status_Echec},
        {"Solde_Inchange_Operation_Sure", false, 12000, 300, 12000, 300, V, false, Rien},
        {"Credit_Debite", true, 12000, 300, 11000, 300, V, false, Status_Succes},
        {"Seul_Le_Bonus_Change", true, 12000, 300, 12000, 200, V, false, Status_Succes},
        // A debit hidden by a credit received meanwhile, or an unmoved balance beside one.
        {"Inchange_Mais_Credit_Recu_Entre", true, 12000, 300, 12000, 300, V, true, Rien},
        {"Debite_Malgre_Credit_Recu_Entre", true, 12000, 300, 11000, 300, V, true, Status_Succes},
        // The total unmoved, its parts moved: not "did not move".
        {"Credit_Et_Bonus_Se_Compensent", true, 12000, 300, 11900, 400, V, false, Rien},
        // A rise is no operation's: a credit came, whatever became of this one.
        {"Credit_En_Hausse", true, 12000, 0, 13000, 0, V, false, Rien},
        {"Credit_En_Hausse_Bonus_Debite", true, 12000, 300, 13000, 200, V, false, Rien},
        {"Ancien_Solde_Inconnu", true, Nul, Nul, 0, 0, V, false, Rien},
        {"Nouveau_Solde_Inconnu", true, 0, 0, Nul, Nul, V, false, Rien},
        {"Bonus_Inconnu_Lu_Zero", true, 5000, Nul, 5000, 0, V, false, Status_Echec},
        {"Ligne_Deja_Reglee_Echec", true, 12000, 300, 12000, 300, Status_Echec, false, Rien},
        {"Ligne_Deja_Reglee_Succes", true, 12000, 300, 11000, 300, Status_Succes, false, Rien},
    };
    for (const Cas &C : Table) {
        SCOPED_TRACE(C.Nom);
        // Field order: old credit, old bonus, new credit, new bonus, then the row's status.
        const Soldes_Transfert S{C.AC, C.AB, C.NC, C.NB, C.Status};
        EXPECT_EQ(Regler_Doute(C.Douteuse, S, C.Recu), C.Regle);
    }
    // A card recharge puts money on the line: its own movement is a rise, stored as a card
    // its reply settled (21) with the rise as its amount. One rise counts once: beside a
    // credit received meanwhile, or when the rise is itself one the line records as
    // received credit (5000 and more), the card is left to the clerk.
    struct Cas_Recharge { const char *Nom; QVariant AC, NC; bool Recu; std::optional<int> Regle; int Montant; };
    // The fourth argument of Regler_Doute marks a card recharge. A rise of 1000 or 4999 settles as
    // Status_Recharge with the rise as its amount. A rise of 5000 or more from a nonzero balance
    // is the line's received credit, so nothing. From 0, 10000 is the card's.
    const Cas_Recharge Recharges[] = {
        {"Recharge_Solde_En_Hausse", 3000, 4000, false, Status_Recharge, 1000},
        {"Recharge_Hausse_Sous_Le_Seuil_Du_Credit_Recu", 12000, 16999, false, Status_Recharge, 4999},
        {"Recharge_Hausse_Comptee_Credit_Recu", 12000, 22000, false, Rien, 10000},
        {"Recharge_Hausse_Au_Seuil_Du_Credit_Recu", 12000, 17000, false, Rien, 5000},
        {"Recharge_Hausse_Et_Credit_Recu_Entre", 12000, 13000, true, Rien, 1000},
        // From a balance of 0 the line records no received credit: the rise is the card's.
        {"Recharge_Depuis_Un_Solde_Nul", 0, 10000, false, Status_Recharge, 10000},
        {"Recharge_Solde_Inchange", 3000, 3000, false, Status_Echec, 0},
        {"Recharge_Solde_En_Baisse", 3000, 2000, false, Rien, 0},
        {"Recharge_Inchange_Credit_Recu_Entre", 3000, 3000, true, Rien, 0},
        {"Recharge_Nouveau_Solde_Inconnu", 3000, Nul, false, Rien, 0},
    };
    for (const Cas_Recharge &C : Recharges) {
        SCOPED_TRACE(C.Nom);
        // Bonuses are 0 on both sides, so only the credit decides.
        const Soldes_Transfert S{C.AC, 0, C.NC, 0, V};
        EXPECT_EQ(Regler_Doute(true, S, C.Recu, true), C.Regle);
        // Montant_Charge is the credit rise, and 0 when the balance is unchanged, falls or is
        // unknown.
        EXPECT_EQ(Montant_Charge(S), C.Montant);
    }
    // The fall of credit plus bonus together: (12000 + 300) - (11000 + 200) = 1100.
    EXPECT_EQ(Difference_Credit({12000, 300, 11000, 200, V}), 1100);
}

TEST(Suivi_Soldes, Textes_Du_Panneau_Et_Alerte)
{
    // Thousands are grouped with spaces. The credit and bonus texts carry labels; the Mobilis
    // balance text starts with a space and has no label.
    EXPECT_EQ(Texte_Credit(1234567), "Crédit: 1 234 567 DA");
    EXPECT_EQ(Texte_Credit(0), "Crédit: 0 DA");
    EXPECT_EQ(Texte_Bonus(200), "Bonus: 200 DA");
    EXPECT_EQ(Texte_Bonus_Fidelite(5000, 120), "Bonus: 5 000 - Fidélité: 120 DA");
    EXPECT_EQ(Texte_Solde_Mobilis(25000), " 25 000 DA");

    // Of the two values, 900 below 1000 alerts, two equal values do not, and with both at 0 there
    // is no alert.
    EXPECT_TRUE(Alerte_Credit(1000, 900));
    EXPECT_FALSE(Alerte_Credit(1000, 1000));
    EXPECT_FALSE(Alerte_Credit(0, 0)); // no threshold, no alert
}
