#pragma once
// What the Mobilis line's replies and SMS mean: pure functions, a reply or a text in and a
// decision out. The engine (Execution_Unit_Mobilis.cpp) carries the decisions out on the
// line, its rows and its panel. Mobilis gives a transfer's outcome and the line's balances
// by SMS: its USSD replies only say that an SMS will follow.

#include "engine/Reponse_Modem.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <array>
#include <optional>

// ----- Model detection (states 10 and 11) ------------------------------------------------------

enum class Suite_Modele_Mobilis {
    Ignorer,            // not the answer the line waits for, or not all of it yet
    Demander_IMEI,      // the phone is a Nokia: its IMEI is asked next
    Autre_Constructeur, // the phone named another maker: detection ends, no SMS is read
    IMEI_Lu,            // the IMEI is known: the line starts its normal work
};

struct Decision_Modele_Mobilis {
    Suite_Modele_Mobilis Suite = Suite_Modele_Mobilis::Ignorer;
    QString IMEI; // IMEI_Lu: every digit of the chunk, in order
};

// Morceau is one chunk as the port read it (upper case, each line end CR LF). In state 10 a
// chunk naming NOKIA answers the maker question unless it holds the echo of another command
// before it; so does the answer read so far, Lu_Avant (the chunks since the question that
// decided nothing) followed by the chunk, which a read may have cut anywhere. That answer,
// once whole (its final OK line read) and naming a maker but not NOKIA, is another maker's.
// In state 11 a chunk whose 10th and 13th characters are digits, once the echo of the IMEI
// question, the line ends before it and its own are set aside, is the IMEI.
Decision_Modele_Mobilis Analyser_Morceau_Modele_Mobilis(int Etat_Ligne, const QString &Morceau,
                                                        const QString &Lu_Avant = QString());

// ----- Transfer and bill replies (state 1) -------------------------------------------------------

enum class Suite_Transfert_Mobilis {
    Ignorer,            // the modem's own OK, or a reply of a mode that decides nothing
    Repondre_Menu,      // answer Option; the reply wait keeps counting from the request
    Attente_SMS,        // the operator took the request: the outcome comes by SMS
    Activation_Envoyee, // the SIM-activation SMS went out
    Doute,              // anything else: outcome unknown
};

struct Decision_Transfert_Mobilis {
    Suite_Transfert_Mobilis Suite = Suite_Transfert_Mobilis::Ignorer;
    QString Option;  // Repondre_Menu
    QString Message; // Attente_SMS, Doute: the reply's text
};

// Mode_ID is the running operation's mode; Annulation is true when the clerk asked to cancel
// it, so that its menu is answered with the cancel option.
Decision_Transfert_Mobilis Analyser_Reponse_Transfert_Mobilis(const Reponse_Modem &R, int Mode_ID, bool Annulation);

// ----- Balance chain replies (state 2) -------------------------------------------------------------

enum class Genre_Consultation_Mobilis {
    Attente_SMS_Solde, // the balance comes by SMS; the chain goes on with the signal
    Codage_Septets,    // "+CME ERROR: 100": packed septets from now on, asked again
    Redemander,        // an error or a "try again": asked again
    Abandonner,        // too many attempts: the line is released
    Signal,            // +CSQ
    Batterie,          // +CBC
    Ignorer,           // the modem's own OK
    Inattendue,
};

// Compteur_Consultation: attempts already made; every retry counts, so that a phone or an
// operator that keeps refusing cannot hold the line for ever. Codage_Ligne: the line's coding.
Genre_Consultation_Mobilis Analyser_Reponse_Consultation_Mobilis(const Reponse_Modem &R, int Compteur_Consultation,
                                                                 int Codage_Ligne);

// ----- SMS from Mobilis -------------------------------------------------------------------------------

enum class Genre_SMS_Mobilis {
    Solde,        // the five balances of the distributor accounts
    Confirmation, // a transfer went through: its amount and number
    Credit_Recu,  // credit received: its amount and sender
    Echec,        // a failure notice: it says that an operation failed
    Autre,        // no known reply (a promotion, a notice): it fails nothing
};

// Balances in the order Poste, Assilou, Data, GTS, Mobilis.
using Soldes_Distributeur = std::array<int, 5>;

struct Lecture_SMS_Mobilis {
    Genre_SMS_Mobilis Genre = Genre_SMS_Mobilis::Autre;
    Soldes_Distributeur Soldes{}; // Solde
    int Montant = 0;              // Confirmation, Credit_Recu
    // Confirmation: the subscriber (0 and 9 digits); Credit_Recu: the sender, empty when the
    // digits after "DU" are no phone number (a transaction number); Echec: the subscriber the
    // notice names, empty when it names none.
    QString Numero;
};

// Texte: the SMS body, upper case.
Lecture_SMS_Mobilis Lire_SMS_Mobilis(const QString &Texte);
// True when the text says that an operation failed, by the stems of its words, accented or
// not ("ÉCHEC", "ECHOUEE", "ANNULE", "REFUSÉE", "INSUFFISANT"...).
bool Annonce_Un_Echec(const QString &Texte);
// The first subscriber number the text names ("661000001", "0661000001", "213661000001"),
// as 0 and 9 digits; empty when it names none.
QString Numero_Cite(const QString &Texte);
// A phone number holds at most this many digits (0 and 9): more is another figure.
inline constexpr int Chiffres_Numero_Max = 10;

int Total_Soldes(const Soldes_Distributeur &Soldes);
// The balances after a confirmed transfer of Montant paid from the account of the distributor
// code ("01" Poste to "05" Mobilis); any other code changes none.
Soldes_Distributeur Debiter_Distributeur(Soldes_Distributeur Soldes, const QString &Code_Distributeur, int Montant);

// A transfer waiting for its SMS (an entry of MobilisReponseOp).
struct Attente_SMS_Transfert {
    int Transfert_ID = 0;
    QString Numero;
    int Montant = 0;
    QDateTime Moment; // when the SMS was announced, shifted by the line's latency
    // Its row is "À vérifier": a notice or a message it may concern came, yet its own
    // confirmation may still come. Read back from the row's status after a restart.
    bool En_Doute = false;
};

// The entry a confirmation settles: the first with this number and amount that nothing has
// put in doubt, else the first in doubt; -1 when none.
int Chercher_Confirmation_Mobilis(const QList<Attente_SMS_Transfert> &Attentes, const QString &Numero, int Montant);
// The entry a message dated Date_SMS concerns: the one nearest in time, strictly less than
// Ecart_Max_Echec seconds away either way; the first on equal distances; -1 when none or when
// the date could not be read. With Numero, that number's entries only.
int Chercher_Echec_Mobilis(const QList<Attente_SMS_Transfert> &Attentes, const QDateTime &Date_SMS,
                           const QString &Numero = QString());
inline constexpr int Ecart_Max_Echec = 1000;

// What a failure notice does to the transfers waiting for their SMS.
struct Decision_Avis_Mobilis {
    int Echoue = -1;       // the entry that failed, -1 when none
    QList<int> A_Verifier; // entries the notice may concern: to be checked, still waiting
};
// A notice that names a number fails that number's nearest transfer. One that names none
// fails the only transfer waiting within Ecart_Max_Echec seconds, which it can only mean;
// with several there, it fails none on a guess: each is to be checked.
Decision_Avis_Mobilis Decider_Avis_Echec_Mobilis(const QList<Attente_SMS_Transfert> &Attentes, const QDateTime &Date_SMS,
                                                 const QString &Numero);

// The latency measured by a balance SMS: the seconds from the answer that announced it to the
// SMS date. Nothing when no balance SMS was announced (a balance SMS that nobody asked for
// measures nothing) or when the value is not plausible (a day or more either way), so that the
// latency kept stays.
std::optional<int> Mesurer_Latence_Mobilis(bool Solde_Annonce, const QDateTime &Heure_Demande, const QDateTime &Date_SMS);
inline constexpr int Latence_Max_Mobilis = 24 * 3600;

// The received-credit row of an SMS.
extern const QString Choix_Reception_SMS_Mobilis; // "RECEPTION DE CRÉDIT"
