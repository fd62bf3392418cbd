// Recording an operation: its transaction row, its number, its place in the line's
// waiting list between balance requests, and the cases refused before anything is kept.
#include "Banc_Moteur.h"

#include <QSqlError>
#include <QTime>

namespace {

constexpr int N = -1; // the operation just queued

// Expected queue entry; fields left at 0 are expected to be 0.
struct Entree_Attendue {
    int Mode_ID;
    int Transfert_ID = 0;
    int Suivant_ID = 0;
    int Precedent_ID = 0;
    int Duree = 0;
};

// Builds a queue entry with only its mode, links and duration set; the other fields stay at their
// defaults.
Requette_Liste_Attente Entree(int Mode_ID, int Transfert_ID = 0, int Suivant_ID = 0, int Precedent_ID = 0, int Duree = 0)
{
    Requette_Liste_Attente E;
    E.Mode_ID = Mode_ID;
    E.Transfert_ID = Transfert_ID;
    E.Suivant_ID = Suivant_ID;
    E.Precedent_ID = Precedent_ID;
    E.Duree = Duree;
    return E;
}

// One text per entry, "Mode(Transfert,S Suivant,P Precedent,D Duree)", joined by spaces, so a
// whole queue compares in one check and a mismatch prints both queues.
QString Decrire(const TListe_Attente &L)
{
    QStringList T;
    for (const Requette_Liste_Attente &E : L)
        T << QStringLiteral("%1(%2,S%3,P%4,D%5)").arg(E.Mode_ID).arg(E.Transfert_ID).arg(E.Suivant_ID).arg(E.Precedent_ID).arg(E.Duree);
    return T.join(u' ');
}

// Same text for the expected entries, with N replaced by Nouveau so both sides read alike.
QString Decrire(const QList<Entree_Attendue> &L, int Nouveau)
{
    const auto V = [Nouveau](int X) { return X == N ? Nouveau : X; };
    QStringList T;
    for (const Entree_Attendue &E : L)
        T << QStringLiteral("%1(%2,S%3,P%4,D%5)").arg(E.Mode_ID).arg(V(E.Transfert_ID)).arg(V(E.Suivant_ID)).arg(V(E.Precedent_ID)).arg(E.Duree);
    return T.join(u' ');
}

// State of a line before one operation is added (Etat, PC_Suite, its queue, the running entry's
// Suivant_ID) and the queue, running link and sender start expected after.
struct Cas_Cadrage {
    const char *Nom;
    int Operateur;
    int Mode_ID;
    int Etat;
    bool PC_Suite;
    QList<Requette_Liste_Attente> Avant;
    int Suivant_Courant_Avant;
    QList<Entree_Attendue> Apres;
    int Suivant_Courant_Apres; // Suivant_ID of the running entry
    bool Expediteur;           // the line's sender was started
};

} // namespace

class Operations : public Banc_Moteur {};

TEST_F(Operations, Cadrage_Par_Les_Demandes_De_Solde)
{
    // Each case adds one operation: a CREDIT before it points forward (S=N), and after it come a
    // PING and a CREDIT pointing back (P=N). With an empty queue the running entry is that CREDIT
    // when Etat is 2, else a new PING and CREDIT are queued; with a non-empty queue the search
    // goes back over entries such as an Attente, links the last CREDIT it meets, and stops without
    // adding anything at a trailing Mode_Neutre or at the queue's start.
    const Cas_Cadrage Cas[] = {
        {"file vide, ligne au repos", Operateur_Djezzy, Mode_Transfert, 0, false, {}, 0,
         {{Mode_PING}, {Mode_Credit, N, N, 0}, {Mode_Transfert, N}, {Mode_PING}, {Mode_Credit, N, 0, N}}, 0, true},
        {"Mobilis avec lecture des SMS: attente apres l'operation", Operateur_Mobilis, Mode_Transfert, 0, true, {}, 0,
         {{Mode_PING}, {Mode_Credit, N, N, 0}, {Mode_Transfert, N}, {Mode_Attente, 0, 0, 0, 10000}, {Mode_PING},
          {Mode_Credit, N, 0, N}},
         0, true},
        {"operation en cours, solde suivant en file", Operateur_Ooredoo, Mode_Facture, 1, false,
         {Entree(Mode_PING), Entree(Mode_Credit, 100, 0, 100)}, 0,
         {{Mode_PING}, {Mode_Credit, 100, N, 100}, {Mode_Facture, N}, {Mode_PING}, {Mode_Credit, N, 0, N}}, 0, false},
        {"solde en file suivi d'une attente", Operateur_Mobilis, Mode_International, 2, false,
         {Entree(Mode_PING), Entree(Mode_Credit), Entree(Mode_Attente, 0, 0, 0, 25000)}, 0,
         {{Mode_PING}, {Mode_Credit, 0, N, 0}, {Mode_Attente, 0, 0, 0, 25000}, {Mode_International, N}, {Mode_PING},
          {Mode_Credit, N, 0, N}},
         0, false},
        {"solde en cours, file vide", Operateur_Djezzy, Mode_Offre, 2, false, {}, 0,
         {{Mode_Offre, N}, {Mode_PING}, {Mode_Credit, N, 0, N}}, N, false},
        {"entree neutre en fin de file: rien n'est lie", Operateur_Sellekni, Mode_Offre, 13, false,
         {Entree(Mode_PING), Entree(Mode_Neutre, 100, 0, 100)}, 0,
         {{Mode_PING}, {Mode_Neutre, 100, 0, 100}, {Mode_Offre, N}, {Mode_PING}, {Mode_Credit, N, 0, N}}, 0, false},
        {"aucun solde jusqu'au debut de la file", Operateur_Ooredoo, Mode_Transfert, 0, false,
         {Entree(Mode_Conversion_Bonus)}, 0,
         {{Mode_Conversion_Bonus}, {Mode_Transfert, N}, {Mode_PING}, {Mode_Credit, N, 0, N}}, 0, true},
        {"operation en cours, file vide", Operateur_Djezzy, Mode_Transfert, 1, false, {}, 55,
         {{Mode_PING}, {Mode_Credit, N, N, 0}, {Mode_Transfert, N}, {Mode_PING}, {Mode_Credit, N, 0, N}}, 55, false},
    };
    for (const Cas_Cadrage &C : Cas) {
        SCOPED_TRACE(C.Nom);
        // A fresh engine per case, so the line state set below is the only state it has.
        auto M = Nouveau_Moteur();
        M->Ligne(C.Operateur).Etat_Ligne = C.Etat;
        M->PC_Suite_Disponible = C.PC_Suite;
        M->Ligne(C.Operateur).Operation_Courante.Suivant_ID = C.Suivant_Courant_Avant;
        for (const Requette_Liste_Attente &E : C.Avant)
            M->Liste_Attente(C.Operateur).Append(E);

        const QString Numero = C.Operateur == Operateur_Sellekni ? QStringLiteral("0661000000") : QStringLiteral("0550000000");
        M->Ajouter_Operation(C.Operateur, C.Mode_ID, 1, QString(), Numero, 500, 10, 2, QStringLiteral("TRANSFERT"));

        // The number given to this operation, used to resolve N on the expected side.
        const int Nouveau = M->Dernier_Transfert_ID;
        EXPECT_EQ(Decrire(M->Liste_Attente(C.Operateur)).toStdString(), Decrire(C.Apres, Nouveau).toStdString());
        // N here means the running entry must now point to the new operation; any other value must
        // be left as it was.
        EXPECT_EQ(M->Ligne(C.Operateur).Operation_Courante.Suivant_ID, C.Suivant_Courant_Apres == N ? Nouveau : C.Suivant_Courant_Apres);
        // The sender starts only in the cases whose line was at Etat 0.
        EXPECT_EQ(M->Expediteurs, C.Expediteur ? QList<int>{C.Operateur} : QList<int>{});
        // Adding to one line must leave the other lines' queues untouched.
        for (int Autre : Operateurs_Lignes)
            if (Autre != C.Operateur)
                EXPECT_TRUE(M->Liste_Attente(Autre).IsEmpty()) << Autre;
    }
}

// What the operation's entry carries, and what the line's sender later reads of it.
TEST_F(Operations, Entree_Et_Tete_De_File)
{
    auto M = Nouveau_Moteur();
    // One second back, so dates taken within the same second still compare as not earlier.
    const QDateTime Avant = QDateTime::currentDateTime().addSecs(-1);
    M->Ajouter_Operation(Operateur_Mobilis, Mode_Transfert, 4, QStringLiteral("Karim"), QStringLiteral("0312345678"), 1500,
                         20, 3, QStringLiteral("Pixx 100 / Sama"));
    const int Id = M->Dernier_Transfert_ID;
    // Third entry of the Mobilis queue: the PING and CREDIT come first.
    const Requette_Liste_Attente &E = M->Mobilis_List[2];
    EXPECT_EQ(E.Transfert_ID, Id);
    EXPECT_EQ(E.Numero, QStringLiteral("0312345678")); // kept scrambled in the list
    EXPECT_EQ(E.Montant, 1500);
    // The answer number is kept as text.
    EXPECT_EQ(E.Reponse, QStringLiteral("3"));
    EXPECT_EQ(E.Choix, QStringLiteral("Pixx 100 / Sama"));
    EXPECT_GE(E.Date, Avant);
    // The CREDIT before the operation is dated, the PING before it is not.
    EXPECT_GE(M->Mobilis_List[1].Date, Avant); // a balance entry takes the moment it is queued
    EXPECT_FALSE(M->Mobilis_List[0].Date.isValid());

    // Queued and not yet taken, the operation counts as held.
    EXPECT_TRUE(M->Transfert_Tenu(Id));
    // PING, CREDIT, then the operation.
    ASSERT_TRUE(M->Charger_Donnees_De_Liste_Attente(Operateur_Mobilis));
    // A PING head carries no transfer number.
    EXPECT_EQ(M->Ligne(Operateur_Mobilis).Operation_Courante.Mode_ID, Mode_PING);
    EXPECT_EQ(M->Ligne(Operateur_Mobilis).Operation_Courante.Transfert_ID, QString());
    ASSERT_TRUE(M->Charger_Donnees_De_Liste_Attente(Operateur_Mobilis));
    // The CREDIT taken second carries the operation's number as its link forward.
    EXPECT_EQ(M->Ligne(Operateur_Mobilis).Operation_Courante.Suivant_ID, Id);
    ASSERT_TRUE(M->Charger_Donnees_De_Liste_Attente(Operateur_Mobilis));
    const TOperation_Courante &O = M->Ligne(Operateur_Mobilis).Operation_Courante;
    // Loading turns the number into text, the date into dd/MM/yyyy, keeps the listed phone number
    // in Numero_Stocke and puts its decoded form, expected to begin with 06, in Numero.
    EXPECT_EQ(O.Transfert_ID, QString::number(Id));
    EXPECT_EQ(O.Mode_ID, Mode_Transfert);
    EXPECT_EQ(O.Date, QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    EXPECT_EQ(O.Numero_Stocke, QStringLiteral("0312345678"));
    EXPECT_EQ(O.Numero, Decoder_Numero(QStringLiteral("0312345678")));
    EXPECT_TRUE(O.Numero.startsWith(QStringLiteral("06"))) << O.Numero.toStdString();
    EXPECT_EQ(O.Montant, QStringLiteral("1500"));
    EXPECT_EQ(O.Reponse, QStringLiteral("3"));
    // The choice is loaded through Normaliser_Texte_Reponse, not as stored.
    EXPECT_EQ(O.Choix, Normaliser_Texte_Reponse(QStringLiteral("Pixx 100 / Sama")));
    // Three entries taken, two left: the PING and CREDIT after the operation.
    EXPECT_EQ(M->Mobilis_List.Count(), 2);

    // Held while it runs; the balance requests still linked to it do not hold it.
    EXPECT_FALSE(M->Transfert_Tenu(Id));
    // Ligne_Occupee makes the loaded operation held again; another number is still not held.
    M->Ligne(Operateur_Mobilis).Ligne_Occupee = true;
    EXPECT_TRUE(M->Transfert_Tenu(Id));
    EXPECT_FALSE(M->Transfert_Tenu(Id + 1));
}

// A head entry for one line and what loading it must put in Operation_Courante.
struct Cas_Tete {
    const char *Nom;
    int Operateur;
    Requette_Liste_Attente Tete;
    QString Numero;  // expected Operation_Courante.Numero
    QString Reponse; // expected answer (the Djezzy line keeps its own)
    int Duree;
};

TEST_F(Operations, Tete_De_File_Par_Ligne)
{
    // Every head shares the number 4321 and is dated now, so only mode, number, answer and
    // duration differ.
    auto Operation = [](int Mode, const char *Numero, const char *Reponse, int Duree) {
        Requette_Liste_Attente E = Entree(Mode, 4321, 0, 0, Duree);
        E.Numero = QString::fromLatin1(Numero);
        E.Reponse = QString::fromLatin1(Reponse);
        E.Date = QDateTime::currentDateTime();
        return E;
    };
    // The Djezzy line decodes the number and keeps its own answer; Ooredoo keeps number and answer
    // as given; Sellekni passes a 15-digit card code unchanged; Mobilis reads an Attente's
    // duration, the Djezzy line leaves it at 0.
    const Cas_Tete Cas[] = {
        {"Djezzy: la reponse reste celle de la ligne", Operateur_Djezzy, Operation(Mode_Offre, "0412345678", "5", 0),
         Decoder_Numero(QStringLiteral("0412345678")), QStringLiteral("offre"), 0},
        {"Ooredoo", Operateur_Ooredoo, Operation(Mode_Offre, "0550000001", "12", 0), QStringLiteral("0550000001"),
         QStringLiteral("12"), 0},
        {"Sellekni: un code de carte passe tel quel", Operateur_Sellekni,
         Operation(Mode_Recharge_Sellekni, "021234567890123", "0", 0), QStringLiteral("021234567890123"), QStringLiteral("0"), 0},
        {"Mobilis: la duree d'une attente", Operateur_Mobilis, Operation(Mode_Attente, "", "", 25000), QString(), QString(), 25000},
        {"Djezzy: la duree n'est pas lue", Operateur_Djezzy, Operation(Mode_Attente, "", "", 3), QString(), QStringLiteral("offre"), 0},
    };
    for (const Cas_Tete &C : Cas) {
        SCOPED_TRACE(C.Nom);
        auto M = Nouveau_Moteur();
        // Preset so the Djezzy cases can show their answer is left alone.
        M->Ligne(C.Operateur).Operation_Courante.Reponse = QStringLiteral("offre");
        TListe_Attente &L = M->Liste_Attente(C.Operateur);
        L.Append(C.Tete);
        // A PING behind the head shows that each call takes exactly one entry.
        L.Append(Entree(Mode_PING));
        ASSERT_TRUE(M->Charger_Donnees_De_Liste_Attente(C.Operateur));
        const TOperation_Courante &O = M->Ligne(C.Operateur).Operation_Courante;
        EXPECT_EQ(O.Numero, C.Numero);
        EXPECT_EQ(O.Reponse, C.Reponse);
        EXPECT_EQ(O.Duree, C.Duree);
        EXPECT_EQ(O.Transfert_ID, QStringLiteral("4321"));
        ASSERT_EQ(L.Count(), 1);
        EXPECT_EQ(L[0].Mode_ID, Mode_PING);
        ASSERT_TRUE(M->Charger_Donnees_De_Liste_Attente(C.Operateur));
        // The third call finds the list empty, returns false and leaves the PING loaded.
        EXPECT_FALSE(M->Charger_Donnees_De_Liste_Attente(C.Operateur));
        EXPECT_EQ(O.Mode_ID, Mode_PING); // an empty list changes nothing
    }
}

TEST_F(Operations, Ligne_Stockee_En_Echec_Et_Montree_En_Attente)
{
    auto M = Nouveau_Moteur();
    // A recorder of its own, to check the display is told about the new row.
    Affichage_Enregistre Ecran;
    M->Definir_Affichage(&Ecran);
    const QDateTime Avant = QDateTime::currentDateTime().addSecs(-1);
    M->Ajouter_Operation(Operateur_Djezzy, Mode_Offre, 3, QStringLiteral("Client d'ici"), QStringLiteral("0412345678"), 500, 10,
                         2, QStringLiteral("L'OFFRE \"HAYLA\""));
    const int Id = M->Dernier_Transfert_ID;
    EXPECT_EQ(Id, 4001); // empty tables
    EXPECT_EQ(M->Compteur_Transfert_ID, Id);

    const QVariantMap R = Ligne_Stockee(Id);
    ASSERT_FALSE(R.isEmpty());
    // The stored row starts as Status_Echec, while the shown row below is Status_En_Attente.
    EXPECT_EQ(R["Status"].toInt(), Status_Echec);
    EXPECT_EQ(R["Operateur_ID"].toInt(), Operateur_Djezzy);
    EXPECT_EQ(R["Mode_ID"].toInt(), Mode_Offre);
    EXPECT_EQ(R["Correspondant_Num"].toString(), QStringLiteral("0412345678")); // stored as handed in
    EXPECT_EQ(R["Montant_Transfert"].toDouble(), 500);
    EXPECT_EQ(R["Supplement"].toDouble(), 10);
    EXPECT_EQ(R["Reponse"].toInt(), 2);
    EXPECT_EQ(R["Choix"].toString(), QStringLiteral("L'OFFRE \"HAYLA\""));
    EXPECT_EQ(R["User_ID"].toInt(), 3);
    EXPECT_EQ(R["Date"].toDate(), QDate::currentDate());
    // No message until the operation has run.
    EXPECT_TRUE(R["Message_Transfert"].isNull());
    // The database may give DateHeure with a T between date and time and with fractions; the T is
    // replaced and the text cut to 19 characters so it parses as yyyy-MM-dd HH:mm:ss.
    const QDateTime Stocke = QDateTime::fromString(R["DateHeure"].toString().replace(u'T', u' ').left(19),
                                                   QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    EXPECT_TRUE(Stocke.isValid()) << R["DateHeure"].toString().toStdString();
    // Avant is already a second back; one more second covers rounding in storage.
    EXPECT_GE(Stocke, Avant.addSecs(-1));
    // Heure holds the same time as DateHeure, to the second.
    EXPECT_EQ(R["Heure"].toTime().toString(QStringLiteral("hh:mm:ss")), Stocke.time().toString(QStringLiteral("hh:mm:ss")));

    const int L = M->Chercher_Ligne_Transfert(Id);
    ASSERT_GE(L, 0);
    EXPECT_EQ(Liste.Valeur(L, QStringLiteral("Status")).toInt(), Status_En_Attente);
    EXPECT_EQ(Liste.Texte(L, QStringLiteral("client")), QStringLiteral("Client d'ici"));
    EXPECT_EQ(Liste.Texte(L, QStringLiteral("Correspondant_Num")), QStringLiteral("0412345678"));
    EXPECT_EQ(Liste.Valeur(L, QStringLiteral("Montant_Transfert")).toDouble(), 500);
    EXPECT_EQ(Liste.Valeur(L, QStringLiteral("Date")).toDate(), QDate::currentDate());
    EXPECT_EQ(Liste.Valeur(L, QStringLiteral("Mode_ID")).toInt(), Mode_Offre);
    // The shared list's cursor is left on the new row.
    EXPECT_EQ(Liste.Ligne_Courante(), L); // the list stands on the new row
    EXPECT_EQ(Ecran.Transferts_Ajoutes, QList<int>{Id});
    // One "Valide" sound for one accepted operation.
    EXPECT_EQ(Sons, QStringList{QStringLiteral("Valide")});
}

struct Cas_Status {
    const char *Nom;
    int Mode_ID;
    QString Nom_Client;
    int Stocke;
    int Affiche;
};

TEST_F(Operations, Status_Stocke_Et_Montre_Par_Mode)
{
    // Stored and shown status per mode: the operation modes are stored as Status_Echec and shown
    // as Status_En_Attente, while reception and shortage rows carry the same status in both.
    // "Vide!" is a non-empty name, so its client is set.
    const Cas_Status Cas[] = {
        {"transfert", Mode_Transfert, QStringLiteral("Ali"), Status_Echec, Status_En_Attente},
        {"reception de credit", Mode_Reception_Credit, QStringLiteral("Vide!"), Status_Reception, Status_Reception},
        {"manque de credit", Mode_Manque_Credit, QString(), Status_Manque, Status_Manque},
        {"recharge de carte, sans client", Mode_Recharge_Sellekni, QString(), Status_Echec, Status_En_Attente},
    };
    // One engine for all cases; each call gets a new number.
    auto M = Nouveau_Moteur();
    for (const Cas_Status &C : Cas) {
        SCOPED_TRACE(C.Nom);
        int Id = 0;
        M->Ajouter_A_LAffichage(Operateur_Sellekni, C.Mode_ID, 1, Id, C.Nom_Client, QStringLiteral("09"), 700, 0, 0,
                                QStringLiteral("X"));
        EXPECT_EQ(Id, M->Dernier_Transfert_ID);
        EXPECT_EQ(Ligne_Stockee(Id)["Status"].toInt(), C.Stocke);
        const int L = M->Chercher_Ligne_Transfert(Id);
        ASSERT_GE(L, 0);
        EXPECT_EQ(Liste.Valeur(L, QStringLiteral("Status")).toInt(), C.Affiche);
        // An empty name leaves the client unset.
        EXPECT_EQ(Liste.Valeur(L, QStringLiteral("client")).isNull(), C.Nom_Client.isEmpty());
        // Ajouter_A_LAffichage only records and shows; it queues nothing.
        EXPECT_TRUE(M->Liste_Attente(Operateur_Sellekni).IsEmpty());
    }
}

// The engine finds its rows among all loaded rows, whatever the clerk's filter shows;
// balances go to the table by number even for a row the list does not hold.
TEST_F(Operations, Soldes_Lies_Ecrits_Par_Numero)
{
    auto M = Nouveau_Moteur();
    M->Ajouter_Operation(Operateur_Djezzy, Mode_Transfert, 1, QString(), QStringLiteral("0770000001"), 100, 0, 0, QString());
    const int A = M->Dernier_Transfert_ID;
    M->Ajouter_Operation(Operateur_Djezzy, Mode_Transfert, 1, QString(), QStringLiteral("0770000002"), 100, 0, 0, QString());
    const int B = M->Dernier_Transfert_ID;
    // No row has that date, so the filter shows nothing, yet the engine must still find A.
    Liste.Definir_Filtre(QStringLiteral("Date='01/01/2001'"));
    ASSERT_EQ(Liste.RecordCount(), 0);
    ASSERT_GE(M->Chercher_Ligne_Transfert(A), 0);
    // B's row is taken out of the list, so B exists only in the table.
    Liste.Supprimer_Ligne(M->Chercher_Ligne_Transfert(B)); // B is not in the list at all

    // A CREDIT entry between A and B, neutralised by an offer's cancel: when it runs it
    // only writes the line's known balance into A (after) and B (before).
    M->Djezzy_list.Clear();
    M->Djezzy_list.Append(Entree(Mode_Credit, A, B, A));
    // Convertir_Mode_ID turns the queued CREDIT into Mode_Neutre with its links kept, as the check
    // after loading shows.
    M->Convertir_Mode_ID(Operateur_Djezzy);
    ASSERT_TRUE(M->Charger_Donnees_De_Liste_Attente(Operateur_Djezzy));
    ASSERT_EQ(M->Ligne(Operateur_Djezzy).Operation_Courante.Mode_ID, Mode_Neutre);
    // Balances set after loading, so Remplir_Credits_ID writes exactly these numbers.
    M->Ligne(Operateur_Djezzy).Credit_Actuel = 12000;
    M->Ligne(Operateur_Djezzy).Bonus_Actuel = 300;
    M->Remplir_Credits_ID(Operateur_Djezzy);

    const int LA = M->Chercher_Ligne_Transfert(A);
    EXPECT_EQ(Liste.Valeur(LA, QStringLiteral("Nouveau_Credit")).toDouble(), 12000);
    EXPECT_EQ(Liste.Valeur(LA, QStringLiteral("Nouveau_Bonus")).toDouble(), 300);
    // A is the entry's Precedent: only its new balances are written.
    EXPECT_TRUE(Liste.Valeur(LA, QStringLiteral("Ancien_Credit")).isNull());
    EXPECT_EQ(Ligne_Stockee(A)["Nouveau_Credit"].toDouble(), 12000);
    EXPECT_EQ(Ligne_Stockee(A)["Nouveau_Bonus"].toDouble(), 300);
    EXPECT_EQ(Ligne_Stockee(B)["Ancien_Credit"].toDouble(), 12000);
    EXPECT_EQ(Ligne_Stockee(B)["Ancien_Bonus"].toDouble(), 300);
    // B is the entry's Suivant: only its old balances are written, by number, since the list does
    // not hold it.
    EXPECT_TRUE(Ligne_Stockee(B)["Nouveau_Credit"].isNull());
}

struct Cas_Soldes_Ligne {
    int Operateur;
    int Credit, Bonus, Total;
    double Attendu_Credit, Attendu_Bonus;
};

TEST_F(Operations, Soldes_D_Une_Entree_Neutre_Par_Ligne)
{
    // Which balance each line writes: Ooredoo writes credit and bonus as they are (900 and 5000);
    // Mobilis and Sellekni write Total_Actuel as the credit and 0 as the bonus (4500 gives 4500
    // and 0), whatever Credit_Actuel and Bonus_Actuel hold.
    const Cas_Soldes_Ligne Cas[] = {
        {Operateur_Ooredoo, 900, 5000, 5900, 900, 5000},
        {Operateur_Mobilis, 1, 2, 4500, 4500, 0},
        {Operateur_Sellekni, 1, 2, 800, 800, 0},
    };
    auto M = Nouveau_Moteur();
    for (const Cas_Soldes_Ligne &C : Cas) {
        SCOPED_TRACE(C.Operateur);
        int Id = 0;
        // A row of its own per line, so each case reads its own balances.
        M->Ajouter_A_LAffichage(C.Operateur, Mode_Transfert, 1, Id, QString(), QStringLiteral("0660000000"), 100, 0, 0, QString());
        M->Ligne(C.Operateur).Credit_Actuel = C.Credit;
        M->Ligne(C.Operateur).Bonus_Actuel = C.Bonus;
        M->Ligne(C.Operateur).Total_Actuel = C.Total;
        M->Convertir_Mode_ID(C.Operateur); // on an empty list: a neutral entry of its own
        ASSERT_EQ(M->Liste_Attente(C.Operateur).Count(), 1);
        EXPECT_EQ(M->Liste_Attente(C.Operateur)[0].Mode_ID, Mode_Neutre);
        // Links the neutral entry back to this row, so Remplir_Credits_ID writes its new balances
        // there.
        M->Liste_Attente(C.Operateur)[0].Precedent_ID = Id;
        ASSERT_TRUE(M->Charger_Donnees_De_Liste_Attente(C.Operateur));
        M->Remplir_Credits_ID(C.Operateur);
        EXPECT_EQ(Ligne_Stockee(Id)["Nouveau_Credit"].toDouble(), C.Attendu_Credit);
        EXPECT_EQ(Ligne_Stockee(Id)["Nouveau_Bonus"].toDouble(), C.Attendu_Bonus);
    }
}

struct Cas_Numeros {
    const char *Nom;
    QList<int> Table, Archive;
    int Attendu;
};

TEST_F(Operations, Numeros_Depuis_La_Table_Et_Son_Archive)
{
    // The next number is one more than the highest in either table, or 4001 when both are empty: a
    // table at 6000 over an archive at 5020 gives 6001.
    const Cas_Numeros Cas[] = {
        {"tables vides", {}, {}, 4001},
        {"table seule", {4005, 4010}, {}, 4011},
        {"archive seule", {}, {5020}, 5021},
        {"archive plus haute", {4010}, {5020}, 5021},
        {"table plus haute", {6000}, {5020}, 6001},
    };
    for (const Cas_Numeros &C : Cas) {
        SCOPED_TRACE(C.Nom);
        // Emptied per case, since each case fills the tables itself.
        Vider_Tables();
        for (int Id : C.Table)
            Inserer_Ligne(QStringLiteral("transfert_table"), Id);
        for (int Id : C.Archive)
            Inserer_Ligne(QStringLiteral("transfert_archive_table"), Id);
        auto M = Nouveau_Moteur();
        // The counter holds the last number used, one below the next.
        EXPECT_EQ(M->Compteur_Transfert_ID, C.Attendu - 1);
        M->Ajouter_Operation(Operateur_Djezzy, Mode_Transfert, 1, QString(), QStringLiteral("0770000000"), 100, 0, 0, QString());
        EXPECT_EQ(M->Dernier_Transfert_ID, C.Attendu);
    }
}

// Rows archived while the program runs, or after a restart, never give their numbers
// again; nor do rows written meanwhile by another post.
TEST_F(Operations, Numeros_Jamais_Repetes_Apres_Archivage)
{
    // Every number given so far, across the first engine and the restart.
    QSet<int> Donnes;
    auto Ajouter = [&](TExecution_Form &M) {
        M.Ajouter_Operation(Operateur_Ooredoo, Mode_Transfert, 1, QString(), QStringLiteral("0550000000"), 100, 0, 0, QString());
        EXPECT_FALSE(Donnes.contains(M.Dernier_Transfert_ID)) << M.Dernier_Transfert_ID;
        Donnes << M.Dernier_Transfert_ID;
    };
    auto Archiver_Tout = [] {
        // Moves every row into the archive table and leaves transfert_table empty.
        Executer_SQL(QStringLiteral("INSERT INTO transfert_archive_table SELECT * FROM transfert_table; DELETE FROM transfert_table"));
    };
    {
        auto M = Nouveau_Moteur();
        Ajouter(*M);
        Ajouter(*M);
        Archiver_Tout();
        ASSERT_EQ(Compter(QStringLiteral("transfert_table")), 0);
        // 4001 and 4002 now sit only in the archive; the third number must still be new.
        Ajouter(*M);
        // Another writer takes 4100 in the table, above the engine's counter, so the fourth number
        // must be 4101, not 4004.
        Inserer_Ligne(QStringLiteral("transfert_table"), 4100); // another writer
        Ajouter(*M);
        EXPECT_EQ(M->Dernier_Transfert_ID, 4101);
        Archiver_Tout();
    }
    auto Relance = Nouveau_Moteur(); // a restart: only the archive holds rows
    // The archive's highest row is 4101, so the counter resumes there and the next number is 4102.
    EXPECT_EQ(Relance->Compteur_Transfert_ID, 4101);
    Ajouter(*Relance);
    EXPECT_EQ(Relance->Dernier_Transfert_ID, 4102);
}

// Preparer breaks one thing before the call; Message is matched with startsWith.
struct Cas_Refus {
    const char *Nom;
    int Operateur;
    int Mode_ID;
    QString Numero;
    std::function<void(Banc_Moteur &, Moteur_Test &)> Preparer;
    QString Message; // start of the message
};

// Gives the case lambdas, which get the fixture only as Banc_Moteur &, public access to the base's
// modems and ports folder after casting back.
class Operations_Refusees : public Banc_Moteur {
public:
    // The fixture's pieces, for the cases' preparations.
    Simulateur_Modem &Modem(int Op) { return *Modems[Op]; }
    QString Ports() const { return Dossier->Chemin() + QStringLiteral("ports/"); }
};

TEST_F(Operations_Refusees, Rien_N_Est_Garde)
{
    // The one refusal text shared by all four port cases.
    const QString Debranche = QStringLiteral("L'équipement de \"Djezzy\" n'est pas branché!");
    auto Rien = [](Banc_Moteur &, Moteur_Test &) {};
    // Refused: operator numbers 8 and 0; modes that exist but not as operations of that line
    // (another line's mode, a line-only mode, a queue mode); an empty number; a number with a
    // quote and a CR; a 16-digit card code (15 digits pass in Tete_De_File_Par_Ligne); a port
    // numbered 0, one without a ports/ link, a link to a missing device, an unplugged modem; and a
    // database that refuses the insert.
    const Cas_Refus Cas[] = {
        {"operateur inconnu", 8, Mode_Transfert, QStringLiteral("0770000000"), Rien, QStringLiteral("Opérateur inconnu (8)!")},
        {"operateur zero", 0, Mode_Transfert, QStringLiteral("0770000000"), Rien, QStringLiteral("Opérateur inconnu (0)!")},
        {"mode inconnu", Operateur_Djezzy, 3, QStringLiteral("0770000000"), Rien,
         QStringLiteral("Le mode d'opération 3 n'existe pas sur la ligne Djezzy!")},
        {"mode d'une autre ligne", Operateur_Djezzy, Mode_Recharge_Sellekni, QStringLiteral("0770000000"), Rien,
         QStringLiteral("Le mode d'opération 111 n'existe pas sur la ligne Djezzy!")},
        {"mode de ligne seulement", Operateur_Mobilis, Mode_Reception_Credit, QStringLiteral("0660000000"), Rien,
         QStringLiteral("Le mode d'opération 7 n'existe pas sur la ligne Mobilis!")},
        {"mode de file", Operateur_Ooredoo, Mode_Credit, QStringLiteral("0550000000"), Rien,
         QStringLiteral("Le mode d'opération 888 n'existe pas sur la ligne Ooredoo!")},
        {"numero vide", Operateur_Djezzy, Mode_Transfert, QString(), Rien, QStringLiteral("Veuillez introduire un numéro!")},
        {"numero avec un guillemet", Operateur_Djezzy, Mode_Transfert, QStringLiteral("077\",15\r"), Rien,
         QStringLiteral("Ce numéro n'existe pas!")},
        {"numero trop long", Operateur_Sellekni, Mode_Recharge_Sellekni, QStringLiteral("1234567890123456"), Rien,
         QStringLiteral("Ce numéro n'existe pas!")},
        {"ligne sans port", Operateur_Djezzy, Mode_Transfert, QStringLiteral("0770000000"),
         [](Banc_Moteur &, Moteur_Test &M) { M.Djezzy_Envoi->Set_ComNumber(0); }, Debranche},
        {"port sans lien", Operateur_Djezzy, Mode_Transfert, QStringLiteral("0770000000"),
         [](Banc_Moteur &, Moteur_Test &M) { M.Djezzy_Envoi->Set_ComNumber(12); }, Debranche},
        {"lien vers un appareil absent", Operateur_Djezzy, Mode_Transfert, QStringLiteral("0770000000"),
         [](Banc_Moteur &B, Moteur_Test &M) {
             auto &R = static_cast<Operations_Refusees &>(B);
             // Makes ports/COM12 a link to a path under ports/absent that does not exist.
             ASSERT_TRUE(QFile::link(R.Ports() + QStringLiteral("absent/ttyUSB4"), R.Ports() + QStringLiteral("COM12")));
             M.Djezzy_Envoi->Set_ComNumber(12);
         },
         Debranche},
        {"modem debranche", Operateur_Djezzy, Mode_Transfert, QStringLiteral("0770000000"),
         [](Banc_Moteur &B, Moteur_Test &) { static_cast<Operations_Refusees &>(B).Modem(Operateur_Djezzy).Debrancher(); },
         Debranche},
        {"base qui refuse la ligne", Operateur_Djezzy, Mode_Transfert, QStringLiteral("0770000000"),
         [](Banc_Moteur &, Moteur_Test &) {
             // Every insert into transfert_table now fails with this text, which the engine's
             // message must carry.
             Executer_SQL(QStringLiteral("CREATE TRIGGER refus BEFORE INSERT ON transfert_table FOR EACH ROW "
                                         "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Disque plein'"));
         },
         QStringLiteral("L'opération n'a pas pu être enregistrée : Disque plein")},
    };
    for (const Cas_Refus &C : Cas) {
        SCOPED_TRACE(C.Nom);
        // Plugged in again each time, since the "modem debranche" case unplugs it.
        Modem(Operateur_Djezzy).Rebrancher();
        auto M = Nouveau_Moteur();
        C.Preparer(*this, *M);
        // Row count before the call, to check the refusal added no row to the list.
        const int Lignes_Liste = Liste.Nombre_Lignes();
        try {
            M->Ajouter_Operation(C.Operateur, C.Mode_ID, 1, QStringLiteral("Ali"), C.Numero, 100, 0, 0, QStringLiteral("X"));
            // Reaching this line means the case was accepted, which is a failure.
            ADD_FAILURE() << "accepted";
        } catch (const Erreur_Telvane &E) {
            EXPECT_TRUE(E.Message().startsWith(C.Message)) << E.Message().toStdString();
        }
        // Dropped before counting, so later cases insert normally.
        Executer_SQL(QStringLiteral("DROP TRIGGER IF EXISTS refus"));
        // Nothing is kept: no stored row, no list row, no queue entry, no sender start, no sound,
        // no number given.
        EXPECT_EQ(Compter(QStringLiteral("transfert_table")), 0);
        EXPECT_EQ(Liste.Nombre_Lignes(), Lignes_Liste);
        for (int Op : Operateurs_Lignes)
            EXPECT_TRUE(M->Liste_Attente(Op).IsEmpty()) << Op;
        EXPECT_TRUE(M->Expediteurs.isEmpty());
        EXPECT_TRUE(Sons.isEmpty());
        EXPECT_EQ(M->Dernier_Transfert_ID, 0);
    }
}

// A line that could not send has its operation recorded and queued all the same: the
// clerk is not told that nothing was done.
TEST_F(Operations, Echec_De_L_Expediteur_Garde_L_Operation)
{
    // An engine whose Djezzy sender always throws, to see what Ajouter_Operation does when sending
    // fails.
    struct Moteur_Fautif : Moteur_Test {
        void Envoyer_la_requette_Djezzy() override { throw Erreur_Telvane(QStringLiteral("Port fermé")); }
    };
    Moteur_Fautif M;
    // A port number that passes the refusal checks, so the call gets as far as the sender.
    M.Djezzy_Envoi->Set_ComNumber(Operateur_Djezzy);
    EXPECT_NO_THROW(M.Ajouter_Operation(Operateur_Djezzy, Mode_Transfert, 1, QString(), QStringLiteral("0770000000"), 100, 0, 0,
                                        QString()));
    EXPECT_EQ(Compter(QStringLiteral("transfert_table")), 1);
    // All five entries stay queued: PING, CREDIT, the operation, PING, CREDIT.
    EXPECT_EQ(M.Djezzy_list.Count(), 5);
    ASSERT_FALSE(M.Ligne(Operateur_Djezzy).Journal_Trafic.Lignes().isEmpty());
    // The sender's error is logged as a traffic line, followed by the three spaces of the time
    // stamp.
    EXPECT_TRUE(M.Ligne(Operateur_Djezzy).Journal_Trafic.Lignes().last().startsWith(QStringLiteral("Port fermé   ")));
}

struct Cas_Depart {
    const char *Nom;
    int Etat;
    bool Retenue;
    bool Expediteur;
};

TEST_F(Operations, Depart_D_Une_Ligne)
{
    // Only an idle line not held by the console starts its sender; Etat 2 or 14, or a held line,
    // start nothing.
    const Cas_Depart Cas[] = {
        {"au repos", 0, false, true},
        {"solde en cours", 2, false, false},
        {"attente Mobilis", 14, false, false},
        {"pretee a la console", 0, true, false},
    };
    for (const Cas_Depart &C : Cas) {
        SCOPED_TRACE(C.Nom);
        auto M = Nouveau_Moteur();
        // The same state on all four lines, so either four senders start or none.
        for (int Op : Operateurs_Lignes) {
            M->Ligne(Op).Etat_Ligne = C.Etat;
            M->Ligne(Op).Ligne_Retenue = C.Retenue;
            M->Envoyer_La_Requette(Op);
        }
        EXPECT_EQ(M->Expediteurs.size(), C.Expediteur ? 4 : 0);
        M->Expediteurs.clear();
        // Relacher_Ligne clears the hold and starts the sender whenever Etat is 0, even where the
        // sender had already started.
        M->Relacher_Ligne(Operateur_Sellekni);
        EXPECT_EQ(M->Expediteurs, C.Etat == 0 ? QList<int>{Operateur_Sellekni} : QList<int>{});
    }
}
