#pragma once
// What becomes of a complete reply of a line: written again raw (a modem error), or read
// by the parser of the line's state. Pure decisions, without the engine.

#include "engine/Assembleur_Reponse.h"
#include "engine/Constantes_Lignes.h"

// The parsers of the lines, by what they read.
enum class Parseur_Reponse {
    Aucun, // no parser in that state: the reply is dropped
    Flexy_Djezzy,
    Thematique_Djezzy,
    Consultation_Djezzy,
    Flexy_Ooredoo,
    Thematique_Ooredoo,
    Convert_Bonus_Ooredoo,
    Consultation_Ooredoo,
    Flexy_Mobilis,
    Consultation_Mobilis,
    Thematique_Sellekni,
    Recharge_Sellekni,
    Consultation_Sellekni,
};

// The parser of a line in a state (Etat_Ligne).
Parseur_Reponse Choisir_Parseur(int Operateur, int Etat_Ligne);

// Raw re-sends of a line's last command after modem errors, per request.
inline constexpr int Renvois_Max = 10;

// The reply is a modem error that the line writes its last command again for: a plain
// "ERROR" or a "+CMS ERROR" other than 100 ("+CME ERROR" never: 100 switches the line's
// coding in the balance parsers), within the re-send limit (Compteur_Erreurs: re-sends
// already made for this request), with a last command to write, and not when an
// operation's request was already accepted by the modem (its "OK" came first), which
// could run it twice.
bool Renvoyer_Brut(const Reponse_Modem &Reponse, int Etat_Ligne, const QString &Derniere_Commande, int Compteur_Erreurs);
