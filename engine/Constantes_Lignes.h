#pragma once
// Operators, modes, line states and statuses of the line engine: plain values that the
// engine and its pure procedures share.

#include <QString>

// ----- Operators and modes ---------------------------------------------------------------

enum : int {
    Operateur_Ooredoo = 5,
    Operateur_Mobilis = 6,
    Operateur_Djezzy = 7,
    Operateur_Sellekni = 9,
};
inline constexpr int Operateurs_Lignes[] = {Operateur_Ooredoo, Operateur_Mobilis, Operateur_Djezzy, Operateur_Sellekni};
bool Est_Operateur_Ligne(int Operateur);
// "Ooredoo", "Mobilis", "Djezzy", "Sellekni"; "" for any other value.
QString Nom_Ligne(int Operateur);

// Operation modes (column Mode_ID) and the engine's own queue-entry modes.
enum : int {
    Mode_Neutre = 0,
    Mode_Transfert = 1,
    Mode_Facture = 2,
    Mode_Activation_Mobilis = 4,
    Mode_Transfert_Bonus = 5,
    Mode_Transfert_Mobilis = 6,
    Mode_Reception_Credit = 7,
    Mode_Manque_Credit = 8,
    Mode_International = 9,
    Mode_Offre = 13,
    Mode_Attente = 77,
    Mode_Historique_Ooredoo = 221,
    Mode_Conversion_Bonus = 582,
    Mode_Historique_Mobilis = 631,
    Mode_PING = 887,
    Mode_Credit = 888,
    Mode_Recharge_Sellekni = 111,
    Mode_Transfert_Gros = 136,
};
// The modes that Ajouter_Operation queues on a line: those its sender can write.
bool Mode_Accepte(int Operateur, int Mode_ID);
// Entries that serve a transaction of their own, not the engine's requests around it.
bool Est_Mode_Operation(int Mode_ID);
// Requests that make the operator act by themselves, no menu answered first (a Mobilis
// request, a Sellekni card): once written they may have been done, so their row is stored
// doubtful before they go.
bool Requete_Decisive(int Operateur, int Mode_ID);
// The doubt such a row holds from the moment its request goes out.
extern const QString Message_Requete_Envoyee; // "REQUÊTE ENVOYÉE"

// Line states (Etat_Ligne): what the line waits for, which chooses the reply parser.
enum : int {
    Etat_Repos = 0,              // idle: Envoyer_La_Requette may start the line
    Etat_Operation_Envoyee = 1,  // transfer, bill, offer or activation request sent
    Etat_Consultation = 2,       // balance chain: balance USSD, then AT+CSQ, then AT+CBC
    Etat_Historique = 6,         // history request sent
    Etat_Conversion_Bonus = 8,   // Ooredoo bonus conversion menu
    Etat_Recharge_Sellekni = 9,  // Sellekni card recharge sent
    Etat_Constructeur = 10,      // Mobilis model query (AT+CGMI)
    Etat_IMEI = 11,              // Mobilis serial-number query (AT+CGSN)
    Etat_Menu_Offres = 13,       // an offer menu is open
    Etat_Attente_Mobilis = 14,   // Mobilis WAIT running
};

// Shown and stored statuses of a transaction row.
enum : int {
    Status_En_Attente = 0,
    Status_En_Cours = 1,
    Status_Succes = 2,
    Status_Echec = 3,
    Status_Reception = 4,
    Status_Manque = 5,
    Status_Recharge = 21, // a card recharge done, shown "Succès"
    // A Mobilis transfer taken by the operator, whose outcome comes by SMS.
    Status_Attente_SMS = 22,
    // Doubtful: the operator's reply said neither yes nor no. Stored as such until the
    // balance that follows settles it (moved: 2, a card loaded: 21, unchanged: 3); shown "À vérifier".
    Status_A_Verifier = 23,
};
