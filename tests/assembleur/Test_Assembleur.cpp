// Reply assembly of a line: modem bytes in, complete replies out, whatever the reads.
#include "common/Affichage_Texte.h"

#include "engine/Aiguillage_Reponse.h"
#include "engine/Assembleur_Reponse.h"
#include "engine/Constantes_Lignes.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

const QString Commande_Djezzy = QStringLiteral("AT+CUSD=1,\"*720#\",15");
const QString Commande_Solde = QStringLiteral("AT+CUSD=1,\"*100#\",15");

// A reply as the tests compare it: its decoded text without the line ends around it
// (how many there are depends on where the reads fell), and the re-send decision for the
// first error of a request.
struct Reponse {
    QString Texte;
    bool Renvoi = false;
    bool operator==(const Reponse &) const = default;
};

void PrintTo(const Reponse &R, std::ostream *Os)
{
    ::PrintTo(R.Texte, Os);
    *Os << (R.Renvoi ? " (re-sent)" : " (to parser)");
}

QString Sans_Fins_Ligne_Autour(QString Texte)
{
    while (Texte.startsWith(QLatin1Char('\r')) || Texte.startsWith(QLatin1Char('\n')))
        Texte.remove(0, 1);
    while (Texte.endsWith(QLatin1Char('\r')) || Texte.endsWith(QLatin1Char('\n')))
        Texte.chop(1);
    return Texte;
}

struct Sortie {
    QList<Reponse> Reponses;
    QList<int> Lectures; // for each reply, the read (0-based) that brought it out
};

bool Renvoi(const Reponse_Modem &R, int Compteur = 0)
{
    return Renvoyer_Brut(R, Etat_Consultation, Commande_Solde, Compteur);
}

Sortie Alimenter(Assembleur_Reponse &A, const QList<QByteArray> &Lectures, const QString &Commande, int Codage)
{
    Sortie S;
    for (int I = 0; I < Lectures.size(); ++I) {
        const Resultat_Reception R = A.Recevoir(Lectures[I], Commande, Codage);
        for (const Reponse_Modem &Rep : R.Reponses) {
            S.Reponses << Reponse{Sans_Fins_Ligne_Autour(Rep.Texte), Renvoi(Rep)};
            S.Lectures << I;
        }
        EXPECT_LE(A.Taille_Tampon(), Assembleur_Reponse::Taille_Max_Tampon);
    }
    return S;
}

QList<QByteArray> Par_Octet(const QByteArray &Octets)
{
    QList<QByteArray> L;
    for (const char O : Octets)
        L << QByteArray(1, O);
    return L;
}

// Cuts before and after every CR, LF, quote and comma: after a CR, inside quotes,
// between a closing quote and its coding.
QList<QByteArray> Aux_Endroits_Delicats(const QByteArray &Octets)
{
    QList<QByteArray> L;
    QByteArray Courant;
    for (const char O : Octets) {
        const bool Delicat = O == '\r' || O == '\n' || O == '"' || O == ',';
        if (Delicat && !Courant.isEmpty()) {
            L << Courant;
            Courant.clear();
        }
        Courant += O;
        if (Delicat) {
            L << Courant;
            Courant.clear();
        }
    }
    if (!Courant.isEmpty())
        L << Courant;
    return L;
}

QByteArray UCS2_Hexa(const QString &Texte)
{
    QByteArray R;
    for (const QChar C : Texte)
        R += QByteArray::number(C.unicode(), 16).rightJustified(4, '0').toUpper();
    return R;
}

// ----- One stream of modem bytes, read in every way --------------------------------------

struct Cas_Flux {
    const char *Nom;
    int Operateur;
    int Codage;
    QString Commande;
    QByteArray Octets;
    QList<Reponse> Attendues;
};

const Cas_Flux Flux[] = {
    {"Djezzy_menu_multiligne", 7, 1, Commande_Djezzy,
     "AT+CUSD=1,\"*720#\",15\r\r\nOK\r\n\r\n+CUSD: 1,\"Djezzy:\n1 Flexy\n2 Offres Hadra\n3 Mon solde\",15\r\n",
     {{"DJEZZY:\r\n1 FLEXY\r\n2 OFFRES HADRA\r\n3 MON SOLDE", false}}},
    // The coding after the closing quote belongs to the reply even when read later.
    {"Ooredoo_solde_UCS2", 5, 1, QStringLiteral("AT+CUSD=1,\"*200#\",15"),
     "\r\nOK\r\n\r\n+CUSD: 0,\"" + UCS2_Hexa("Solde 500 DA") + "\",72\r\n", {{"SOLDE 500 DA", false}}},
    {"Mobilis_septets", 6, 7, QStringLiteral("AT+CUSD=1,\"AA182C3602\",15"),
     "\r\n+CUSD: 0,\"D3379B5C06\",15\r\n", {{"SOLDE", false}}},
    {"ERROR_dans_le_texte_de_l_operateur", 5, 1, Commande_Solde,
     "\r\n+CUSD: 1,\"ERROR de saisie\r\nERROR\r\n1: Reessayer\",15\r\n",
     {{"ERROR DE SAISIE\r\nERROR\r\n1: REESSAYER", false}}},
    {"ERROR_du_modem", 7, 1, Commande_Solde, "\r\nERROR\r\n", {{"ERROR", true}}},
    {"CME_ERROR_100", 7, 1, Commande_Solde, "\r\n+CME ERROR: 100\r\n", {{"+CME ERROR: 100", false}}},
    {"CMS_ERROR", 6, 1, QStringLiteral("AT+CMGS=\"0661000000\""), "\r\n+CMS ERROR: 500\r\n",
     {{"+CMS ERROR: 500", true}}},
    {"mot_ERROR_hors_ligne_de_resultat", 7, 1, Commande_Solde, "\r\nTRANSACTION ERROR\r\n", {}},
    {"signal_sans_OK", 7, 1, QStringLiteral("AT+CSQ"), "AT+CSQ\r\r\n+CSQ: 20,99\r\n", {{"+CSQ: 20,99", false}}},
    {"rapports_de_signal_autour_d_une_reponse", 5, 1, Commande_Solde,
     "\r\n^RSSI:18\r\n\r\n+CUSD: 0,\"Votre solde est 200 DA\",15\r\n\r\n^HCSQ:\"WCDMA\",30,30,58\r\n",
     {{"VOTRE SOLDE EST 200 DA", false}}},
    {"echo_du_jeu_de_caracteres", 7, 1, Commande_Solde,
     "AT+CSCS=\"GSM\"\r\r\nOK\r\n\r\n+CUSD: 0,\"Solde 10 DA\",15\r\n", {{"SOLDE 10 DA", false}}},
    {"deux_reponses_dans_une_ecriture", 7, 1, Commande_Djezzy,
     "\r\n+CUSD: 2,\"Transfert de 100 DA effectue\",15\r\n\r\nERROR\r\n",
     {{"TRANSFERT DE 100 DA EFFECTUE", false}, {"ERROR", true}}},
    {"CMGS_Mobilis", 6, 1, QStringLiteral("AT+CMGS=\"0661000000\""), "\r\n> \r\n+CMGS: 12\r\n",
     {{"> \r\n+CMGS: 12", false}}},
    {"CMGS_Sellekni", 9, 1, QStringLiteral("AT+CMGS=\"0661000000\""), "\r\n+CMGS: 7\r\n", {{"+CMGS: 7", false}}},
    {"CMGS_Djezzy_ne_termine_rien", 7, 1, Commande_Solde, "\r\n+CMGS: 12\r\n", {}},
    {"echo_sans_reponse", 7, 1, Commande_Solde, "AT+CUSD=1,\"*100#\",15\r", {}},
    // The help line some modems send ("+CUSD:<2> [,<>,<15>]") goes with the echo, also
    // when the last command is shorter than it or there is none, wherever the reads cut it.
    {"aide_CUSD_apres_une_commande_courte", 7, 1, QStringLiteral("AT+CSQ"), "\r\n+CUSD:<2> [,<>,<15>]\r\n\r\nERROR\r\n",
     {{"ERROR", true}}},
    {"aide_CUSD_sans_commande", 5, 1, QString(), "\r\n+cusd:<1> [,<>,<15>]\r\n+CSQ: 9,99\r\n", {{"+CSQ: 9,99", false}}},
    {"fin_de_session_sur_deux_lignes", 7, 1, Commande_Djezzy, "\r\n+CUSD: 2,\"Merci.\nTransfert de 100 DA effectue\",15\r\n",
     {{"MERCI.\r\nTRANSFERT DE 100 DA EFFECTUE", false}}},
    {"fin_de_session_sans_texte", 7, 1, Commande_Solde, "\r\n+CUSD: 2\r\n", {}},
    // The quotes of a stale echo do not complete an open +CUSD text.
    {"guillemets_hors_reponse", 7, 1, Commande_Djezzy, "AT+CUSD=1,\"*100#\",15\r\r\n+CUSD: 1,\"Choix\r\n1 Oui", {}},
    // A +CUSD text cut off (port gone) never closes; the next reply is still read.
    {"texte_coupe_puis_nouvelle_reponse", 5, 1, Commande_Solde,
     "\r\n+CUSD: 1,\"Menu cou\r\n\r\n+CUSD: 0,\"Solde 300 DA\",15\r\n", {{"SOLDE 300 DA", false}}},
    {"texte_coupe_puis_signal", 5, 1, QStringLiteral("AT+CSQ"), "\r\n+CUSD: 1,\"Menu cou\r\n+CSQ: 9,99\r\n",
     {{"+CSQ: 9,99", false}}},
    // The SIM's identity ends at its line: its digits never lead the balance that follows.
    {"identite_de_la_puce", 7, 1, QStringLiteral("AT+CIMI"), "AT+CIMI\r\r\n603021234567890\r\n", {{"603021234567890", false}}},
    {"identite_puis_solde", 5, 1, Commande_Solde, "\r\n603021234567890\r\n\r\n+CUSD: 0,\"Solde 10 DA\",15\r\n",
     {{"603021234567890", false}, {"SOLDE 10 DA", false}}},
    {"identite_avec_son_prefixe", 9, 1, QStringLiteral("AT+CIMI"), "\r\n+CIMI: 603031234567890\r\n",
     {{"603031234567890", false}}},
    {"octets_parasites_puis_reponse", 7, 1, Commande_Solde,
     QByteArray("\x00\x01\xff\x82\x1b garbage\x7f", 14) + "\r\n+CUSD: 0,\"Il vous reste 50 DA\",15\r\n",
     {{"IL VOUS RESTE 50 DA", false}}},
};

void PrintTo(const Cas_Flux &C, std::ostream *Os)
{
    *Os << C.Nom;
}

class Lectures_Du_Flux : public ::testing::TestWithParam<Cas_Flux> {};

TEST_P(Lectures_Du_Flux, Memes_Reponses_Quelles_Que_Soient_Les_Lectures)
{
    const Cas_Flux &C = GetParam();
    struct Decoupage { const char *Nom; QList<QByteArray> Lectures; };
    QList<Decoupage> Decoupages = {
        {"entier", {C.Octets}},
        {"octet par octet", Par_Octet(C.Octets)},
        {"endroits delicats", Aux_Endroits_Delicats(C.Octets)},
    };
    for (qsizetype Coupe = 1; Coupe < C.Octets.size(); ++Coupe)
        Decoupages.append({"en deux", {C.Octets.left(Coupe), C.Octets.mid(Coupe)}});

    for (const Decoupage &D : Decoupages) {
        SCOPED_TRACE(::testing::Message() << D.Nom << " (" << D.Lectures.size() << " lectures, premiere "
                                          << D.Lectures.first().size() << " octets)");
        Assembleur_Reponse A(C.Operateur);
        const Sortie S = Alimenter(A, D.Lectures, C.Commande, C.Codage);
        EXPECT_EQ(S.Reponses, C.Attendues);
    }
}

INSTANTIATE_TEST_SUITE_P(Operateurs, Lectures_Du_Flux, ::testing::ValuesIn(Flux),
                         [](const ::testing::TestParamInfo<Cas_Flux> &I) { return std::string(I.param.Nom); });

// ----- Where and when a reply comes out -------------------------------------------------------

// The identity comes out typed for what it answers, with its OK, whatever its form; the
// Mobilis line reads no SIM identity (its IMEI has the same form).
TEST(Assembleur_Reponse, Identite_De_La_Puce_Typee)
{
    struct Cas { const char *Nom; int Operateur; QByteArray Octets; QString Valeur; };
    const Cas Cas_Identite[] = {
        {"chiffres_seuls", 7, "AT+CIMI\r\r\n603021234567890\r\n\r\nOK\r\n", "603021234567890"},
        {"avec_prefixe", 5, "\r\n+CIMI: 603011234567890\r\n\r\nOK\r\n", "603011234567890"},
        {"Mobilis", 6, "\r\n351234567890123\r\n\r\nOK\r\n", QString()},
    };
    for (const Cas &C : Cas_Identite) {
        SCOPED_TRACE(C.Nom);
        Assembleur_Reponse A(C.Operateur);
        A.Commande_Ecrite();
        const Resultat_Reception R = A.Recevoir(C.Octets, QStringLiteral("AT+CIMI"), 1);
        if (C.Valeur.isEmpty()) {
            EXPECT_TRUE(R.Reponses.isEmpty());
            continue;
        }
        ASSERT_EQ(R.Reponses.size(), 1);
        EXPECT_TRUE(R.Reponses[0].Est_Information(QLatin1StringView("+CIMI")));
        EXPECT_EQ(R.Reponses[0].Valeur, C.Valeur);
        // Its OK went with it: nothing is left to lead the next reply.
        EXPECT_EQ(A.Tampon(), QString());
    }
}

TEST(Assembleur_Reponse, Menu_Djezzy_En_Trois_Ecritures_Sort_Une_Fois_A_La_Derniere)
{
    Assembleur_Reponse A(7);
    const QByteArray Ecritures[] = {
        "\r\n+CUSD: 1,\"Djezzy:\n1 Fle",
        "xy\n2 Offres Hadra\n3 Mon",
        " solde\",15\r\n",
    };
    for (int I = 0; I < 2; ++I) {
        const Resultat_Reception R = A.Recevoir(Ecritures[I], Commande_Djezzy, 1);
        EXPECT_TRUE(R.Reponses.isEmpty()) << I;
        EXPECT_FALSE(R.Morceau.isEmpty()) << I;
    }
    const Resultat_Reception R = A.Recevoir(Ecritures[2], Commande_Djezzy, 1);
    ASSERT_EQ(R.Reponses.size(), 1);
    EXPECT_EQ(R.Reponses[0].Texte, "DJEZZY:\r\n1 FLEXY\r\n2 OFFRES HADRA\r\n3 MON SOLDE");
    EXPECT_FALSE(Renvoi(R.Reponses[0]));
    EXPECT_EQ(A.Tampon(), "");
}

// Byte by byte, each reply comes out at the line end that completes it, once.
TEST(Assembleur_Reponse, Octet_Par_Octet_Chaque_Reponse_Sort_A_Son_Octet)
{
    const QByteArray Octets = "\r\n+CUSD: 1,\"1 Flexy\n2 Offres\",15\r\n\r\nERROR\r\n\r\n+CSQ: 20,99\r\n";
    Assembleur_Reponse A(7);
    const Sortie S = Alimenter(A, Par_Octet(Octets), Commande_Djezzy, 1);
    const QList<int> Attendues = {int(Octets.indexOf(",15\r") + 3), int(Octets.indexOf("ERROR\r") + 5),
                                  int(Octets.indexOf("99\r") + 2)};
    EXPECT_EQ(S.Lectures, Attendues);
    ASSERT_EQ(S.Reponses.size(), 3);
    EXPECT_EQ(S.Reponses[0], (Reponse{"1 FLEXY\r\n2 OFFRES", false}));
}

// The closing quote alone does not end the reply: its coding comes after it.
TEST(Assembleur_Reponse, Guillemet_Fermant_Sans_Fin_De_Ligne_Attend)
{
    Assembleur_Reponse A(5);
    EXPECT_TRUE(A.Recevoir("\r\n+CUSD: 0,\"0030003100320033\"", Commande_Solde, 1).Reponses.isEmpty());
    const Resultat_Reception R = A.Recevoir(",72\r\n", Commande_Solde, 1);
    ASSERT_EQ(R.Reponses.size(), 1);
    EXPECT_EQ(R.Reponses[0].Texte, "0123");
}

// A modem answers +CSQ and its OK in one write: the OK goes with it (the transfer
// parser ignores a reply holding OK). Read apart, the OK leads the next reply.
TEST(Assembleur_Reponse, Signal_Et_Son_OK)
{
    {
        Assembleur_Reponse A(7);
        const Resultat_Reception R = A.Recevoir("AT+CSQ\r\r\n+CSQ: 20,99\r\n\r\nOK\r\n", "AT+CSQ", 1);
        ASSERT_EQ(R.Reponses.size(), 1);
        EXPECT_EQ(R.Reponses[0].Texte, "\r\n+CSQ: 20,99\r\nOK\r\n");
        EXPECT_EQ(A.Tampon(), "");
    }
    {
        Assembleur_Reponse A(7);
        const Resultat_Reception R = A.Recevoir("\r\n+CSQ: 20,99\r\n\r\nOK\r\n\r\n+CBC: 0,85\r\n\r\nOK\r\n", "AT+CBC", 1);
        ASSERT_EQ(R.Reponses.size(), 2);
        EXPECT_EQ(R.Reponses[0].Texte, "\r\n+CSQ: 20,99\r\nOK\r\n");
        EXPECT_EQ(R.Reponses[1].Texte, "+CBC: 0,85\r\nOK\r\n");
    }
    {
        Assembleur_Reponse A(7);
        ASSERT_EQ(A.Recevoir("\r\n+CSQ: 20,99\r\n", "AT+CSQ", 1).Reponses.size(), 1);
        EXPECT_TRUE(A.Recevoir("\r\nOK\r\n", "AT+CSQ", 1).Reponses.isEmpty());
        const Resultat_Reception R = A.Recevoir("\r\n+CUSD: 0,\"Solde 5 DA\",15\r\n", Commande_Solde, 1);
        ASSERT_EQ(R.Reponses.size(), 1);
        EXPECT_TRUE(R.Reponses[0].Texte_Recu.contains("OK\r\n")) << R.Reponses[0].Texte_Recu.toStdString();
        EXPECT_EQ(R.Reponses[0].Texte, "SOLDE 5 DA");
    }
}

// A +CUSD text that never closed is dropped when a new reply starts, and only it:
// the lines before it lead the new reply.
TEST(Assembleur_Reponse, Texte_Jamais_Ferme_Perdu_Seul)
{
    Assembleur_Reponse A(5);
    EXPECT_TRUE(A.Recevoir("\r\nOK\r\n\r\n+CUSD: 1,\"Menu cou", Commande_Solde, 1).Reponses.isEmpty());
    const Resultat_Reception R = A.Recevoir("\r\n+CSQ: 9,99\r\n", "AT+CSQ", 1);
    ASSERT_EQ(R.Reponses.size(), 1);
    EXPECT_EQ(R.Reponses[0].Texte, "\r\nOK\r\n+CSQ: 9,99\r\n");
    EXPECT_EQ(R.Caracteres_Perdus, QStringLiteral("+CUSD: 1,\"MENU COU\r\n\r\n").size());
}

// ----- Raw re-sends after modem errors -------------------------------------------------------

// Each ERROR comes out as a reply of its own, however they arrive: the line writes its
// command again for ten of them, the eleventh goes to the parser.
TEST(Assembleur_Reponse, Onze_ERROR_Dix_Renvois_Puis_Le_Parseur)
{
    const QList<bool> Attendus = {true, true, true, true, true, true, true, true, true, true, false};
    // As the engine counts: one more for each re-send.
    const auto Decider = [](const QList<Reponse_Modem> &Reponses) {
        QList<bool> Decisions;
        int Compteur = 0;
        for (const Reponse_Modem &Rep : Reponses) {
            EXPECT_EQ(Rep.Nature, Nature_Reponse::Erreur);
            Decisions << Renvoi(Rep, Compteur);
            Compteur += Decisions.last() ? 1 : 0;
        }
        return Decisions;
    };
    {
        SCOPED_TRACE("une ecriture par ERROR");
        Assembleur_Reponse A(7);
        QList<Reponse_Modem> Reponses;
        for (int I = 0; I < 11; ++I) {
            const Resultat_Reception R = A.Recevoir("\r\nERROR\r\n", Commande_Solde, 1);
            ASSERT_EQ(R.Reponses.size(), 1);
            Reponses << R.Reponses[0];
        }
        EXPECT_EQ(Decider(Reponses), Attendus);
        EXPECT_EQ(A.Recevoir("\r\nERROR\r\n", Commande_Solde, 1).Reponses.value(0).Texte, "\r\nERROR\r\n");
    }
    {
        SCOPED_TRACE("onze ERROR dans une ecriture");
        Assembleur_Reponse A(7);
        QByteArray Octets;
        for (int I = 0; I < 11; ++I)
            Octets += "\r\nERROR\r\n";
        const Resultat_Reception R = A.Recevoir(Octets, Commande_Solde, 1);
        EXPECT_EQ(Decider(R.Reponses), Attendus);
    }
}

TEST(Assembleur_Reponse, Erreurs_Qui_Ne_Sont_Jamais_Renvoyees)
{
    struct Cas { const char *Nom; QByteArray Octets; };
    const Cas Table[] = {
        {"CME 100", "\r\n+CME ERROR: 100\r\n"},
        {"CME autre", "\r\n+CME ERROR: 30\r\n"},
        {"ERROR entre les guillemets", "\r\n+CUSD: 0,\"ERROR\",15\r\n"},
    };
    for (const Cas &C : Table) {
        SCOPED_TRACE(C.Nom);
        Assembleur_Reponse A(7);
        const Resultat_Reception R = A.Recevoir(C.Octets, Commande_Solde, 1);
        ASSERT_EQ(R.Reponses.size(), 1);
        EXPECT_FALSE(Renvoi(R.Reponses[0]));
    }
}

// ----- What reaches the log and what stays --------------------------------------------------

TEST(Construire_Morceau_Port, Fins_De_Ligne_Controles_Et_Page_De_Code)
{
    struct Cas { const char *Nom; QByteArray Octets; QString Attendu; };
    const Cas Table[] = {
        {"CR LF double", "A\r\nB", "A\r\n\r\nB"},
        {"CR seul et LF seul", "A\rB\nC", "A\r\nB\r\nC"},
        {"controles retires", QByteArray("A\x00\x01\x09\x0b\x0c\x1b\x1f" "B", 9), "AB"},
        {"Windows-1252", "\x82\x85\xe9\x7f", QStringLiteral("\u201A\u2026\u00E9\u007F")},
        {"vide", "", ""},
    };
    for (const Cas &C : Table) {
        SCOPED_TRACE(C.Nom);
        EXPECT_EQ(Construire_Morceau_Port(C.Octets), C.Attendu);
    }
}

// The log's chunk and the reply the parsers read hold the same characters, however the
// reply was cut: the phones' code-page letters read once, as the capitals they stand for.
TEST(Assembleur_Reponse, Morceau_Journal_Lu_Comme_La_Reponse)
{
    Assembleur_Reponse A(7);
    const Resultat_Reception R1 = A.Recevoir("+cusd: 0,\"r\x82ussi \xe9t", Commande_Solde, 1);
    EXPECT_EQ(R1.Morceau, QStringLiteral("+CUSD: 0,\"R\u00C9USSI \u00C9T"));
    const Resultat_Reception R2 = A.Recevoir("\xe9 \x80 \x85 cr\xe9" "dit\",15\r", Commande_Solde, 1);
    EXPECT_EQ(R2.Morceau, QStringLiteral("\u00C9 \u00C7 \u00C0 CR\u00C9DIT\",15\r\n"));
    ASSERT_EQ(R2.Reponses.size(), 1);
    const QString Lu = QStringLiteral("R\u00C9USSI \u00C9T\u00C9 \u00C7 \u00C0 CR\u00C9DIT");
    EXPECT_EQ(R2.Reponses[0].Texte, Lu);
    EXPECT_TRUE((R1.Morceau + R2.Morceau).contains(Lu));
}

// The report is logged with its chunk but never enters the reply; the rest of the
// chunk does.
TEST(Assembleur_Reponse, Rapport_De_Signal_Dans_Un_Morceau_De_Reponse)
{
    Assembleur_Reponse A(5);
    const Resultat_Reception R1 = A.Recevoir("\r\n^RSSI:18\r\n\r\n+CUSD: 1,\"Votre solde", Commande_Solde, 1);
    EXPECT_TRUE(R1.Morceau.contains("^RSSI:18"));
    EXPECT_TRUE(R1.Reponses.isEmpty());
    EXPECT_FALSE(A.Tampon().contains("RSSI"));
    EXPECT_TRUE(A.Tampon().contains("+CUSD: 1,\"VOTRE SOLDE"));

    const Resultat_Reception R2 = A.Recevoir(" est 200 DA\",15\r\n\r\n^HCSQ:\"LTE\",46,37,128,16\r\n", Commande_Solde, 1);
    ASSERT_EQ(R2.Reponses.size(), 1);
    EXPECT_EQ(R2.Reponses[0].Texte, "VOTRE SOLDE EST 200 DA");
    EXPECT_FALSE(R2.Reponses[0].Texte_Recu.contains("RSSI"));
    EXPECT_FALSE(A.Tampon().contains("HCSQ"));
}

TEST(Assembleur_Reponse, Echo_Retire_Meme_Coupe_En_Plusieurs_Lectures)
{
    Assembleur_Reponse A(7);
    for (const QByteArray &Lecture : Par_Octet("AT+CUSD=1,\"*100#\",15\r"))
        EXPECT_TRUE(A.Recevoir(Lecture, Commande_Solde, 1).Reponses.isEmpty());
    EXPECT_EQ(A.Tampon(), "\r\n");

    // The echo of another command stays; the line's command changing while its echo is
    // half read still removes it.
    Assembleur_Reponse B(7);
    B.Recevoir("AT+CSQ\r", Commande_Solde, 1);
    EXPECT_EQ(B.Tampon(), "AT+CSQ\r\n");
    Assembleur_Reponse C(7);
    C.Recevoir("AT+C", Commande_Solde, 1);
    C.Recevoir("SQ\r", "AT+CSQ", 1);
    EXPECT_EQ(C.Tampon(), "\r\n");
}

// ----- Garbage and size ----------------------------------------------------------------------

QByteArray Octets_Aleatoires(qsizetype Taille, quint32 Graine, bool Avec_Fins_Ligne)
{
    QRandomGenerator Gen(Graine);
    QByteArray R(Taille, Qt::Uninitialized);
    for (char &O : R) {
        O = char(Gen.bounded(256));
        if (!Avec_Fins_Ligne && (O == '\r' || O == '\n'))
            O = 'X';
    }
    return R;
}

TEST(Assembleur_Reponse, Un_Megaoctet_De_Parasites_Reste_Borne_Et_La_Ligne_Repart)
{
    const qsizetype Mega = 1024 * 1024;
    struct Cas { const char *Nom; QByteArray Octets; qsizetype Lecture; };
    const Cas Table[] = {
        {"aleatoire, une lecture", Octets_Aleatoires(Mega, 7, true), Mega},
        {"aleatoire, lectures de 4 Kio", Octets_Aleatoires(Mega, 8, true), 4096},
        {"sans fin de ligne, lectures de 64 octets", Octets_Aleatoires(Mega, 9, false), 64},
        {"un texte +CUSD jamais ferme", "+CUSD: 1,\"" + QByteArray(Mega, 'A'), 1000},
    };
    for (const Cas &C : Table) {
        SCOPED_TRACE(C.Nom);
        Assembleur_Reponse A(7);
        qsizetype Perdus = 0;
        for (qsizetype I = 0; I < C.Octets.size(); I += C.Lecture) {
            const Resultat_Reception R = A.Recevoir(C.Octets.mid(I, C.Lecture), Commande_Solde, 1);
            Perdus += R.Caracteres_Perdus;
            ASSERT_LE(A.Taille_Tampon(), Assembleur_Reponse::Taille_Max_Tampon);
        }
        EXPECT_GT(Perdus, 0);

        // A closed +CUSD text then a real reply: the reply still comes out whole.
        A.Recevoir("\"\r\n", Commande_Solde, 1);
        const Resultat_Reception R = A.Recevoir("\r\n+CUSD: 0,\"Solde 700 DA\",15\r\n", Commande_Solde, 1);
        ASSERT_EQ(R.Reponses.size(), 1);
        EXPECT_EQ(R.Reponses[0].Texte, "SOLDE 700 DA");
    }
}

TEST(Assembleur_Reponse, Parasites_Octet_Par_Octet)
{
    const QByteArray Parasites = Octets_Aleatoires(200 * 1024, 11, true);
    Assembleur_Reponse A(6);
    Alimenter(A, Par_Octet(Parasites), Commande_Solde, 1);
    const Resultat_Reception R = A.Recevoir("\"\r\n\r\n+CUSD: 0,\"Solde 1 DA\",15\r\n", Commande_Solde, 1);
    ASSERT_FALSE(R.Reponses.isEmpty());
    EXPECT_EQ(R.Reponses.last().Texte, "SOLDE 1 DA");
}

} // namespace
