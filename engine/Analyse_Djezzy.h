#pragma once
// What the Djezzy line's replies mean: pure functions, text in and a decision out. The
// engine (Execution_Unit_Djezzy.cpp) carries the decisions out on the line, its row and
// its windows. Replies are typed: what the operator wrote is the decoded, upper-case
// body of a +CUSD reply; the modem's own results are told apart by their kind, never by
// the letters "OK" or "ERROR" in an operator's text.

#include "engine/Reponse_Modem.h"

#include <QString>
#include <QStringList>
#include <optional>

// ----- Menu options --------------------------------------------------------------------------

// The option number that a menu writes just before Mot ("1 POUR CONFIRMER" -> "1"), or
// nothing when the menu gives none: a menu is never answered with a number it does not
// list.
std::optional<QString> Lire_Option_Menu(const QString &Mot, const QString &Texte);

// ----- Transfer and bill replies (line state 1) ----------------------------------------------

enum class Suite_Transfert_Djezzy {
    Ignorer,        // the modem's own OK, a prompt, a leftover or information line: the line keeps waiting
    Repondre_Menu,  // answer Option, then wait again for the operator's reply
    Succes,         // the operator's word that the transfer or payment went through
    Echec,          // the clerk's cancel request was carried out by the operator
    Doute,          // anything else (a modem error too): outcome unknown until the next balance
    Autre_Operation, // a success that names another number or amount: not this one's
};

struct Decision_Transfert_Djezzy {
    Suite_Transfert_Djezzy Suite = Suite_Transfert_Djezzy::Ignorer;
    QString Option;  // Repondre_Menu
    QString Message; // Succes, Doute, Autre_Operation: the reply; Echec: the message for the row
};

// Montant and Numero are the running operation's amount (text) and unscrambled number;
// Annulation is true when the clerk asked to cancel it, so that its confirmation menu is
// answered with the cancel option.
Decision_Transfert_Djezzy Analyser_Reponse_Transfert_Djezzy(const Reponse_Modem &Reponse, const QString &Montant,
                                                            const QString &Numero, bool Annulation);

// The message of a transfer cancelled at the clerk's request.
extern const QString Message_Annulation_Transfert_Djezzy;

// ----- Offer menu replies (line state 13) ------------------------------------------------------

enum class Suite_Offre_Djezzy {
    Ignorer,                  // the modem's own OK, a prompt, a leftover or information line
    Montrer_Offres,           // the last page: Offres go to the offer window
    Repondre_Menu,            // answer Option (next page, cheapest offer, confirm or cancel)
    Demander_Confirmation,    // the clerk confirms in the offer window
    Succes,
    Echec,
    Doute,
    Autre_Operation,          // a success that names another number: not this one's
};

struct Contexte_Offre_Djezzy {
    QStringList Memo;                // pages gathered so far (Update_List_Djezzy_Memo)
    QString Choix;                   // the offer chosen (normalised)
    bool Confirmation_Automatique = true;
    bool Annulation = false;         // the clerk cancelled the offer
    QString Message_Annulation;      // what the offer window records for a cancel
    QString Numero;                  // the subscriber's number (unscrambled)
};

struct Decision_Offre_Djezzy {
    Suite_Offre_Djezzy Suite = Suite_Offre_Djezzy::Ignorer;
    QStringList Memo;                // the gathered pages after this reply
    QStringList Offres;              // Montrer_Offres, and the cancel's last page: the menu lines
    QString Option;                  // Repondre_Menu
    bool Relancer_Attente = false;   // the reply wait starts again
    bool Fermer_Fenetre = false;     // the offer window closes (when it is open)
    QString Offre_A_Retenir;         // to add to the learnt offers (empty: none)
    QString Texte_Confirmation;      // Demander_Confirmation: the normalised page
    QString Message;                 // Succes, Doute, Autre_Operation: the reply; Echec: the message
};

Decision_Offre_Djezzy Analyser_Reponse_Offre_Djezzy(const Reponse_Modem &Reponse, const Contexte_Offre_Djezzy &Contexte);

// A page that does not begin with "<number>:" continues the offer cut at the end of the
// previous page.
bool Est_La_Suite_Dune_Offre(const QString &Texte);

// The option of the cheapest offer of at least 100 DA among the menu lines, "-1" when none
// qualifies (on equal amounts the earlier line wins).
QString Reponse_Min_Offre_Djezzy(const QStringList &Lignes);

// The message of an offer cancelled at the clerk's request, when no window gives its own.
extern const QString Message_Annulation_Offre_Djezzy;

// ----- Balance chain replies (line state 2) ----------------------------------------------------

enum class Genre_Consultation_Djezzy {
    Solde,            // the balance: Credit and Bonus read
    Soldes_Lies,      // "MAX NUMBER": the balance goes into the linked transactions
    Codage_Septets,   // "+CME ERROR: 100": the line switches to packed septets and asks again
    Redemander,       // a modem error or an operator's "try again": the balance is asked again
    Abandonner,       // too many attempts: the line is released
    Signal,           // +CSQ
    Batterie,         // +CBC
    Ignorer,          // the modem's own OK
    Inattendue,
};

struct Decision_Consultation_Djezzy {
    Genre_Consultation_Djezzy Genre = Genre_Consultation_Djezzy::Ignorer;
    int Credit = 0;
    int Bonus = 0;
    bool Detail_Bonus = false; // Solde: the operator offers the bonus detail (*700#)
};

// Attempts already made (Compteur_Consultation) decide between asking again and giving up;
// every retry counts, so that an operator or phone that keeps refusing cannot hold the
// line for ever. Codage_Ligne is the line's text coding.
Decision_Consultation_Djezzy Analyser_Reponse_Consultation_Djezzy(const Reponse_Modem &Reponse, int Compteur_Consultation,
                                                                  int Codage_Ligne);

// Balance requests repeated after errors before the line gives up.
inline constexpr int Limite_Consultations = 3;
// The USSD code of the bonus detail.
extern const QString Code_Detail_Bonus_Djezzy;
