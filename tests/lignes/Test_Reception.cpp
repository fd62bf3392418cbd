// What comes back: bytes gathered into whole replies by the line's handler, whatever the
// writes look like; each reply handed to the parser of the line's state; the raw re-send
// after a modem error; garbage and unknown codings never turning into a success.
#include "Banc_Lignes.h"

#include "common/SMSCODEC.h"

namespace {
const QByteArray Menu = "\r\n+CUSD: 1,\"Transferer 500 DA\r\nau 0770123456\r\n1 pour confirmer\r\n2 pour annuler\",15\r\n";
const QString Menu_Texte = QStringLiteral("TRANSFERER 500 DA\r\nAU 0770123456\r\n1 POUR CONFIRMER\r\n2 POUR ANNULER");
} // namespace

class Reception : public Banc_Lignes {
protected:
    // A Djezzy transfer written and waiting for the operator (state 1).
    void SetUp() override
    {
        Banc_Lignes::SetUp();
        // The requests only get the modem's OK; the operator's replies are the test's.
        Scenario(Operateur_Djezzy, QStringLiteral("motif AT\\+CUSD=.*\nrepondre OK\n"));
    }

    int Transfert_En_Cours()
    {
        const int Id = Mettre_En_File(Operateur_Djezzy, Mode_Transfert, QStringLiteral("0770123456"), 500);
        M->Executer_Expediteur(Operateur_Djezzy);
        EXPECT_TRUE(Attendre_Commandes(Operateur_Djezzy, 1));
        // What the simulator answered to the request (its OK) is not wanted here.
        EXPECT_TRUE(Attendre_Lu(Operateur_Djezzy, "OK\r\n")) << M->Lus[Operateur_Djezzy].constData();
        M->Recues.clear();
        return Id;
    }
};

// What the first whole reply makes of the transfer: its menu answered, a doubt, a text
// for the parser alone (never written again as a modem error would be), or nothing yet.
enum class Issue_Decoupe { Menu_Repondu, Douteuse, Au_Parseur, Rien };

struct Cas_Decoupe {
    const char *Nom;
    QList<QByteArray> Morceaux;
    QStringList Attendus; // texts reaching the parser, in order
    Issue_Decoupe Issue;
};

// The engine's handler fed chunk by chunk as a port would deliver them.
TEST_F(Reception, Assemblage_Par_Le_Gestionnaire)
{
    QList<QByteArray> Octet_Par_Octet;
    for (char C : Menu)
        Octet_Par_Octet << QByteArray(1, C);
    using I = Issue_Decoupe;
    const Cas_Decoupe Cas[] = {
        {"d'un seul morceau", {Menu}, {Menu_Texte}, I::Menu_Repondu},
        {"coupee a chaque octet", Octet_Par_Octet, {Menu_Texte}, I::Menu_Repondu},
        {"coupee dans les guillemets et apres un CR", {Menu.left(14), Menu.mid(14, 30), Menu.mid(44)}, {Menu_Texte},
         I::Menu_Repondu},
        {"echo puis deux reponses dans une ecriture",
         {"AT+CUSD=1,\"*760*0770123456*500*38162#\",15\r\r\nOK\r\n",
          "\r\n+CUSD: 0,\"Erreur 1\",15\r\n\r\n+CUSD: 0,\"Erreur 2\",15\r\n"},
         {"ERREUR 1", "ERREUR 2"}, I::Douteuse},
        {"rapport de signal dans le meme morceau", {"\r\n^RSSI:18\r\n" + Menu.left(30), Menu.mid(30)}, {Menu_Texte},
         I::Menu_Repondu},
        {"un ERROR dans le texte de l'operateur", {"\r\n+CUSD: 0,\"ERROR: solde\r\ninsuffisant\",15\r\n"},
         {"ERROR: SOLDE\r\nINSUFFISANT"}, I::Au_Parseur},
        {"echo sans reponse", {"AT+CUSD=1,\"*760*0770123456*500*38162#\",15\r\r\n"}, {}, I::Rien},
        {"octets sans sens", {QByteArray("\x00\xff\x81\x1b[2J\x7f", 9), "zz\"q\"\r\n"}, {}, I::Rien},
    };
    for (const Cas_Decoupe &C : Cas) {
        SCOPED_TRACE(C.Nom);
        Creer_Moteur();
        const int Id = Transfert_En_Cours();
        Modems[Operateur_Djezzy]->Effacer_Commandes();
        for (const QByteArray &O : C.Morceaux)
            M->Djezzy_EnvoiTriggerAvail(O);
        QStringList Textes;
        for (const Reponse_Recue &R : M->Recues) {
            EXPECT_EQ(R.Parseur, QStringLiteral("Effectuer_Flexy_Traitement_Djezzy"));
            Textes << R.Texte;
        }
        // The first reply of the operation decides it: a menu is answered, anything else
        // is doubtful; later replies go to whatever the line runs next.
        ASSERT_FALSE(Textes.size() < C.Attendus.size()) << Textes.join(u'|').toStdString();
        if (!C.Attendus.isEmpty())
            EXPECT_TRUE(Textes.first().contains(C.Attendus.first())) << Textes.first().toStdString();
        switch (C.Issue) {
        case I::Menu_Repondu:
            // Answered once, with its confirm option, whatever the reads.
            ASSERT_TRUE(Attendre_Commandes(Operateur_Djezzy, 1));
            EXPECT_EQ(Modems[Operateur_Djezzy]->Commandes_Recues(), QStringList{QStringLiteral("AT+CUSD=1,\"1\",15")});
            EXPECT_EQ(Valeur_Liste(Id, "Message_Transfert").toString(), QStringLiteral("CONFIRMATION ENVOYÉE"));
            EXPECT_FALSE(M->Ligne(Operateur_Djezzy).Operation_Douteuse);
            break;
        case I::Douteuse:
            // The first reply is the operation's outcome: doubtful, recorded as read.
            EXPECT_EQ(Ligne_Stockee(Id).value(QStringLiteral("Status")).toInt(), Status_Douteux);
            EXPECT_TRUE(M->Ligne(Operateur_Djezzy).Operation_Douteuse);
            EXPECT_TRUE(Echange(Id).contains(Entree_Echange(Textes.first()))) << Echange(Id).toStdString();
            EXPECT_TRUE(Modems[Operateur_Djezzy]->Commandes_Recues().isEmpty());
            break;
        case I::Au_Parseur:
            EXPECT_FALSE(Attendre([&] { return !Modems[Operateur_Djezzy]->Commandes_Recues().isEmpty(); }, 200))
                << Modems[Operateur_Djezzy]->Commandes_Recues().join(u'|').toStdString();
            break;
        case I::Rien:
            EXPECT_TRUE(Textes.isEmpty()) << Textes.join(u'|').toStdString();
            EXPECT_EQ(M->Ligne(Operateur_Djezzy).Etat_Ligne, Etat_Operation_Envoyee);
            EXPECT_EQ(Valeur_Liste(Id, "Status").toInt(), Status_En_Cours);
            EXPECT_EQ(Ligne_Stockee(Id).value(QStringLiteral("Message_Transfert")).toString(), QString());
            break;
        }
    }
}

// Through the real port: the modem writes a menu cut in three and two replies at once.
TEST_F(Reception, Assemblage_Sur_Le_Port)
{
    const int Id = Transfert_En_Cours();
    Simulateur_Modem &S = *Modems[Operateur_Djezzy];
    // Each part read by the engine before the next is written; none ends the reply.
    S.Envoyer_Octets(Menu.left(20));
    ASSERT_TRUE(Attendre_Lu(Operateur_Djezzy, Menu.left(20)));
    EXPECT_TRUE(M->Recues.isEmpty());
    S.Envoyer_Octets(Menu.mid(20, 25));
    ASSERT_TRUE(Attendre_Lu(Operateur_Djezzy, Menu.left(45)));
    EXPECT_TRUE(M->Recues.isEmpty());
    S.Envoyer_Octets(Menu.mid(45));
    ASSERT_TRUE(Attendre([&] { return !M->Recues.isEmpty(); }));
    EXPECT_EQ(M->Recues.first().Texte, Menu_Texte);
    // The menu was answered with its confirm option.
    ASSERT_TRUE(Attendre_Commandes(Operateur_Djezzy, 2));
    EXPECT_EQ(Derniere_Commande_Recue(Operateur_Djezzy), QStringLiteral("AT+CUSD=1,\"1\",15"));
    EXPECT_EQ(Valeur_Liste(Id, "Message_Transfert").toString(), QStringLiteral("CONFIRMATION ENVOYÉE"));

    M->Recues.clear();
    S.Envoyer_Octets("\r\nOK\r\n\r\n+CUSD: 0,\"500 DA transfere: EFFECTUE\",15\r\n");
    ASSERT_TRUE(Attendre([&] { return !M->Recues.isEmpty(); }));
    EXPECT_EQ(M->Recues[0].Texte, QStringLiteral("500 DA TRANSFERE: EFFECTUE"));
    EXPECT_EQ(Ligne_Stockee(Id).value(QStringLiteral("Status")).toInt(), Status_Succes);
    EXPECT_EQ(Ligne_Stockee(Id).value(QStringLiteral("Message_Transfert")).toString(), QStringLiteral("500 DA TRANSFERE: EFFECTUE"));
    // Nothing else was queued: the line is free.
    EXPECT_FALSE(M->Ligne(Operateur_Djezzy).Ligne_Occupee);
}

struct Cas_Renvoi {
    const char *Nom;
    QByteArray Reponse;     // written by the modem after the command it answers
    int Ecritures;          // that command and its raw re-sends
    int Au_Parseur;         // replies that reached the parser
    int Mode = Mode_Transfert;
    // The modem answers the "1" that confirms the offer, not the request.
    bool Sur_La_Confirmation = false;
};

// "ERROR" from the modem: the last command again, raw, ten times at most; never for a
// "+CME ERROR: 100", an operator's text holding the word, or a request or menu answer the
// modem already accepted with its OK (an operation confirmed twice).
TEST_F(Reception, Renvoi_Apres_ERROR)
{
    const Cas_Renvoi Cas[] = {
        {"ERROR onze fois", "\r\nERROR\r\n", 11, 1},
        {"+CME ERROR: 100", "\r\n+CME ERROR: 100\r\n", 1, 1},
        {"ERROR dans le texte", "\r\n+CUSD: 0,\"ERROR\",15\r\n", 1, 1},
        {"ERROR apres le OK de la demande", "\r\nOK\r\n\r\nERROR\r\n", 1, 1},
        {"offre: ERROR apres le OK de la demande", "\r\nOK\r\n\r\nERROR\r\n", 1, 1, Mode_Offre},
        {"offre: ERROR apres le OK de la confirmation", "\r\nOK\r\n\r\nERROR\r\n", 1, 2, Mode_Offre, true},
    };
    const QString Confirmer = QStringLiteral("AT+CUSD=1,\"1\",15");
    for (const Cas_Renvoi &C : Cas) {
        SCOPED_TRACE(C.Nom);
        Creer_Moteur();
        // A mark that the modem takes silently: it shows what the engine wrote before it.
        const QString Marque = QStringLiteral("sur AT+FIN\npause 1\n");
        const QString Brut = QStringLiteral("brut ") + QString::fromLatin1(C.Reponse).replace(QStringLiteral("\r\n"), QStringLiteral("\\r\\n"));
        const QString Requete = C.Mode == Mode_Offre ? QStringLiteral("AT+CUSD=1,\"*760*0770123456*38162#\",15")
                                                     : QStringLiteral("AT+CUSD=1,\"*760*0770123456*500*38162#\",15");
        if (C.Sur_La_Confirmation)
            Scenario(Operateur_Djezzy, Marque + QStringLiteral("motif AT\\+CUSD=1,\"\\*760.*\nrepondre OK\n"
                                                      "cusd 1 15 Vous voulez activer Pass 500DA\\n1 pour confirmer\\n2 pour annuler\n"
                                                      "sur AT+CUSD=1,\"1\",15\n")
                                           + Brut);
        else
            Scenario(Operateur_Djezzy, Marque + QStringLiteral("motif AT\\+CUSD=1,\"\\*760.*\n") + Brut);
        Modems[Operateur_Djezzy]->Effacer_Commandes();
        const qsizetype Deja = M->Ligne(Operateur_Djezzy).Journal_Trafic.Count();
        const int Id = Mettre_En_File(Operateur_Djezzy, C.Mode, QStringLiteral("0770123456"), C.Mode == Mode_Offre ? 0 : 500);
        M->Executer_Expediteur(Operateur_Djezzy);
        ASSERT_TRUE(Attendre([&] { return M->Recues.size() >= C.Au_Parseur; }));
        const QString Repetee = C.Sur_La_Confirmation ? Confirmer : Requete;
        const QStringList Attendues = C.Sur_La_Confirmation ? QStringList{Requete} + QStringList(C.Ecritures, Repetee)
                                                            : QStringList(C.Ecritures, Repetee);
        // Once the engine has read the modem's answer to the last command expected, a
        // mark written behind whatever it wrote shows when all of that has arrived.
        const int Reponses = C.Sur_La_Confirmation ? 1 : C.Ecritures;
        ASSERT_TRUE(Attendre([&] { return M->Lus[Operateur_Djezzy].count(C.Reponse) >= Reponses; }))
            << M->Lus[Operateur_Djezzy].constData();
        ASSERT_TRUE(M->Port_Ligne(Operateur_Djezzy)->Ecrire(QByteArray("AT+FIN\r")));
        ASSERT_TRUE(Attendre([&] { return Modems[Operateur_Djezzy]->Commandes_Recues().contains(QStringLiteral("AT+FIN")); }));
        EXPECT_EQ(Modems[Operateur_Djezzy]->Commandes_Recues(), Attendues + QStringList{QStringLiteral("AT+FIN")});
        EXPECT_EQ(M->Recues.size(), C.Au_Parseur);
        // The re-sends are not logged: one write of each command in the log.
        EXPECT_EQ(M->Ligne(Operateur_Djezzy).Journal_Trafic.Lignes().mid(Deja).filter(QStringLiteral("(Ecriture)")).size(),
                  C.Sur_La_Confirmation ? 2 : 1);
        // Never a success without the operator's word: at most doubtful, and shown so.
        if (!C.Sur_La_Confirmation) {
            EXPECT_NE(Valeur_Liste(Id, "Status").toInt(), Status_Succes);
            EXPECT_NE(Ligne_Stockee(Id).value(QStringLiteral("Status")).toInt(), Status_Succes);
        }
        if (M->Ligne(Operateur_Djezzy).Operation_Douteuse)
            EXPECT_EQ(Valeur_Liste(Id, "Status").toInt(), Status_A_Verifier);
    }
}


struct Cas_Etat {
    int Operateur;
    int Etat;
    const char *Parseur; // "" when the reply is dropped
};

// The parser is chosen by the line's state.
TEST_F(Reception, Aiguillage_Par_Etat)
{
    const Cas_Etat Cas[] = {
        {7, 1, "Effectuer_Flexy_Traitement_Djezzy"}, {5, 1, "Effectuer_Flexy_Traitement_Ooredoo"},
        {6, 1, "Effectuer_Flexy_Traitement_Mobilis"}, {9, 1, ""},
        {7, 2, "Consultation_Traitement_Djezzy"}, {5, 2, "Consultation_Traitement_Ooredoo"},
        {6, 2, "Consultation_Traitement_Mobilis"}, {9, 2, "Consultation_Traitement_Sellekni"},
        {5, 8, "Convert_Bonus_Traitement_Ooredoo"}, {7, 8, ""},
        {9, 9, "Recharge_Traitement_Sellekni"}, {6, 9, ""},
        {7, 13, "Effectuer_Thematique_Traitement_Djezzy"}, {5, 13, "Effectuer_Thematique_Traitement_Ooredoo"},
        {9, 13, "Effectuer_Thematique_Traitement_Sellekni"}, {6, 13, ""},
        {7, 0, ""}, {5, 6, ""}, {6, 10, ""}, {6, 14, ""},
    };
    for (const Cas_Etat &C : Cas) {
        SCOPED_TRACE(QStringLiteral("%1 en etat %2").arg(C.Operateur).arg(C.Etat).toStdString());
        M->Recues.clear();
        M->Ligne(C.Operateur).Etat_Ligne = C.Etat;
        M->Ligne(C.Operateur).Ligne_Occupee = true;
        M->Ligne(C.Operateur).Derniere_Commande.clear();
        const qsizetype Avant = M->Ligne(C.Operateur).Journal_Trafic.Lignes().size();
        M->Gestionnaire_Reception_Ligne(C.Operateur)("\r\n+CUSD: 0,\"Texte OK\",15\r\n");
        if (*C.Parseur == 0) {
            EXPECT_TRUE(M->Recues.isEmpty());
        } else {
            ASSERT_EQ(M->Recues.size(), 1);
            EXPECT_EQ(M->Recues.first().Parseur, QLatin1String(C.Parseur));
            EXPECT_EQ(M->Recues.first().Texte, QStringLiteral("TEXTE OK"));
        }
        // Every chunk is in the line's log; a dropped reply is logged as such after it.
        const QStringList Journal = M->Ligne(C.Operateur).Journal_Trafic.Lignes().mid(Avant);
        ASSERT_FALSE(Journal.isEmpty());
        EXPECT_TRUE(Journal.first().startsWith(QStringLiteral("+CUSD: 0,\"TEXTE OK\",15 (Lecture)")));
        // The Mobilis line asking its phone's maker reads each chunk itself, without a parser.
        if (*C.Parseur == 0 && C.Operateur == Operateur_Mobilis && C.Etat == Etat_Constructeur) {
            EXPECT_EQ(Journal.size(), 1);
        } else if (*C.Parseur == 0) {
            ASSERT_EQ(Journal.size(), 2);
            EXPECT_TRUE(Journal.last().startsWith(QStringLiteral("Réponse sans demande en attente, ignorée : TEXTE OK")));
        }
    }
}

// A line with no last command (nothing of its own to repeat): a modem "ERROR" goes to the
// parser of the line's state, and nothing is written to the modem.
TEST_F(Reception, ERROR_Sans_Derniere_Commande_Au_Parseur)
{
    const Cas_Etat Cas[] = {
        {7, Etat_Operation_Envoyee, "Effectuer_Flexy_Traitement_Djezzy"},
        {7, Etat_Menu_Offres, "Effectuer_Thematique_Traitement_Djezzy"},
        {9, Etat_Recharge_Sellekni, "Recharge_Traitement_Sellekni"},
    };
    for (const Cas_Etat &C : Cas) {
        SCOPED_TRACE(C.Parseur);
        Creer_Moteur();
        M->Ligne(C.Operateur).Etat_Ligne = C.Etat;
        M->Ligne(C.Operateur).Ligne_Occupee = true;
        ASSERT_TRUE(M->Ligne(C.Operateur).Derniere_Commande.isEmpty());
        M->Gestionnaire_Reception_Ligne(C.Operateur)("\r\nERROR\r\n");
        ASSERT_EQ(M->Recues.size(), 1);
        EXPECT_EQ(M->Recues.first().Parseur, QLatin1String(C.Parseur));
        EXPECT_EQ(M->Recues.first().Texte.trimmed(), QStringLiteral("ERROR"));
        // Nothing written: the port, opened by the first write, is still closed.
        EXPECT_FALSE(M->Port_Ligne(C.Operateur)->Est_Ouvert());
    }
}

struct Cas_Defaut {
    const char *Nom;
    QByteArray Octets;
    int Status;           // stored
    bool Ligne_Libre;     // the operation ended
};

// The parsers' rule for what they cannot read (the defaults until each operator's own, and
// theirs after): a reply of unknown coding or meaning makes the operation doubtful, never
// a success; the modem's OK is ignored. On the Sellekni card recharge here.
TEST_F(Reception, Reponse_Illisible_Jamais_Un_Succes)
{
    const Cas_Defaut Cas[] = {
        {"OK du modem", "\r\nOK\r\n", Status_Echec, false},
        {"codage inconnu", "\r\n+CUSD: 0,\"0041004200430044\",99\r\n", Status_A_Verifier, true},
        {"texte inattendu", "\r\n+CUSD: 0,\"Service indisponible\",15\r\n", Status_A_Verifier, true},
        {"UCS2", "\r\n+CUSD: 0,\"0053006F006C00640065\",72\r\n", Status_A_Verifier, true},
        {"octets sans sens", QByteArray("\r\n+CUSD: 0,\"\x81\x00\xff\x1b\",15\r\n", 22), Status_A_Verifier, true},
    };
    for (const Cas_Defaut &C : Cas) {
        SCOPED_TRACE(C.Nom);
        Creer_Moteur();
        Sons.clear();
        M->Parseur_Minimal = false;
        const int Id = Mettre_En_File(Operateur_Sellekni, Mode_Recharge_Sellekni, QStringLiteral("12345678901234"), 0);
        M->Executer_Expediteur(Operateur_Sellekni);
        ASSERT_EQ(Valeur_Liste(Id, "Status").toInt(), Status_En_Cours);
        M->Sellekni_EnvoiTriggerAvail(C.Octets);
        const QVariantMap L = Ligne_Stockee(Id);
        if (!C.Ligne_Libre) {
            EXPECT_TRUE(M->Ligne(Operateur_Sellekni).Ligne_Occupee);
            EXPECT_EQ(Valeur_Liste(Id, "Status").toInt(), Status_En_Cours);
            continue;
        }
        EXPECT_EQ(L.value(QStringLiteral("Status")).toInt(), C.Status);
        EXPECT_EQ(Valeur_Liste(Id, "Status").toInt(), C.Status);
        // Doubtful: the next balance settles it.
        EXPECT_TRUE(M->Ligne(Operateur_Sellekni).Operation_Douteuse);
        EXPECT_FALSE(M->Ligne(Operateur_Sellekni).Ligne_Occupee);
        EXPECT_FALSE(Sons.contains(QStringLiteral("Succes")));
        EXPECT_TRUE(Echange(Id).contains(L.value(QStringLiteral("Message_Transfert")).toString()));
    }
}
