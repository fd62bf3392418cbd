/*
 * Picks the parser that reads a line's complete reply from its operator and state, and decides
 * whether a modem error makes the line write its last command again raw. Both functions decide
 * from their arguments alone.
 */
#include "engine/Aiguillage_Reponse.h"


// An operator a state does not list gets Aucun, so Mobilis in Etat_Menu_Offres or Sellekni in
// Etat_Operation_Envoyee has its reply dropped.
Parseur_Reponse Choisir_Parseur(int Operateur, int Etat_Ligne)
{
    using P = Parseur_Reponse;
    switch (Etat_Ligne) {
    case Etat_Operation_Envoyee:
        return Operateur == Operateur_Djezzy    ? P::Flexy_Djezzy
               : Operateur == Operateur_Ooredoo ? P::Flexy_Ooredoo
               : Operateur == Operateur_Mobilis ? P::Flexy_Mobilis
                                                : P::Aucun;
    case Etat_Consultation:
        return Operateur == Operateur_Djezzy     ? P::Consultation_Djezzy
               : Operateur == Operateur_Ooredoo  ? P::Consultation_Ooredoo
               : Operateur == Operateur_Mobilis  ? P::Consultation_Mobilis
               : Operateur == Operateur_Sellekni ? P::Consultation_Sellekni
                                                 : P::Aucun;
    case Etat_Conversion_Bonus:
        return Operateur == Operateur_Ooredoo ? P::Convert_Bonus_Ooredoo : P::Aucun;
    case Etat_Recharge_Sellekni:
        return Operateur == Operateur_Sellekni ? P::Recharge_Sellekni : P::Aucun;
    case Etat_Menu_Offres:
        return Operateur == Operateur_Djezzy     ? P::Thematique_Djezzy
               : Operateur == Operateur_Ooredoo  ? P::Thematique_Ooredoo
               : Operateur == Operateur_Sellekni ? P::Thematique_Sellekni
                                                 : P::Aucun;
    }
    // Any state outside the five cases also yields Aucun.
    return P::Aucun;
}

bool Renvoyer_Brut(const Reponse_Modem &Reponse, int Etat_Ligne, const QString &Derniere_Commande, int Compteur_Erreurs)
{
    const bool Erreur_A_Renvoyer =
        Reponse.Nature == Nature_Reponse::Erreur || (Reponse.Nature == Nature_Reponse::Erreur_CMS && Reponse.Code_Erreur != 100);
    // Counts 0 to 9 allow a re-send, so a request gets at most 10; at 10 the error goes to the
    // state's parser.
    if (!Erreur_A_Renvoyer || Compteur_Erreurs >= Renvois_Max || Derniere_Commande.isEmpty())
        return false;
    const bool Dialogue_Operation =
        Etat_Ligne == Etat_Operation_Envoyee || Etat_Ligne == Etat_Recharge_Sellekni || Etat_Ligne == Etat_Menu_Offres;
    // In Etat_Consultation an error is re-sent even after the modem's OK.
    return !(Dialogue_Operation && Reponse.Contient_OK);
}
