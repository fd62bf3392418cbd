#include "engine/Aiguillage_Reponse.h"

#include <QRegularExpression>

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
    return P::Aucun;
}

namespace {
// A line of the reply that is the modem's "OK".
bool Contient_Ligne_OK(const QString &Texte)
{
    static const QRegularExpression Fin_Ligne(QStringLiteral("[\r\n]+"));
    for (QString Ligne : Texte.split(Fin_Ligne, Qt::SkipEmptyParts)) {
        Ligne.remove(u' ');
        if (Ligne == QLatin1String("OK"))
            return true;
    }
    return false;
}
} // namespace

bool Renvoyer_Brut(const Reponse_Assemblee &Reponse, int Etat_Ligne, const QString &Derniere_Commande)
{
    if (!Reponse.Renvoi_Brut || Derniere_Commande.isEmpty())
        return false;
    const bool Dialogue_Operation =
        Etat_Ligne == Etat_Operation_Envoyee || Etat_Ligne == Etat_Recharge_Sellekni || Etat_Ligne == Etat_Menu_Offres;
    return !(Dialogue_Operation && Contient_Ligne_OK(Reponse.Texte_Recu));
}
