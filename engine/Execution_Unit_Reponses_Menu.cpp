// Answers to the operators' USSD menus: an option number written within the same USSD
// dialogue as a new AT+CUSD command.
#include "engine/Execution_Unit.h"

#include "common/Fontions_Procedures_Unit.h"

void TExecution_Form::Envoyer_Reponse(int Operateur_ID, const QString &Reponse)
{
    Ajouter_ValeurChamp(Operateur_ID, Reponse);
    const QString Commande = Commande_USSD(Operateur_ID, Reponse);
    // An answer that never reached the phone confirms nothing: the reply wait ends the
    // operation.
    if (!Envoyer_Commande_AT(Commande, Operateur_ID))
        return;
    // Kept as the last command: a re-send after "ERROR" repeats the answer.
    Ligne(Operateur_ID).Derniere_Commande = Commande;
    // Answering a menu with its cancel option confirms nothing.
    if (!Annulation_Active(Operateur_ID))
        procedure_Confirmation(Operateur_ID);
}

void TExecution_Form::Envoyer_Choix_Offre(int Operateur_ID, const QString &Reponse)
{
    Ajouter_ValeurChamp(Operateur_ID, Reponse);
    const QString Commande = Commande_USSD(Operateur_ID, Reponse);
    if (Envoyer_Commande_AT(Commande, Operateur_ID))
        Ligne(Operateur_ID).Derniere_Commande = Commande;
}

void TExecution_Form::Envoyer_Choix_Offre_Sellekni(const QString &Choix)
{
    // A page link or an offer's option: digits only.
    QString Chiffres;
    for (const QChar C : Choix)
        if (C >= u'0' && C <= u'9')
            Chiffres += C;
    Ajouter_ValeurChamp(Operateur_Sellekni, Chiffres);
    const QString Commande = Commande_USSD(Operateur_Sellekni, Chiffres);
    // Kept as the last command once written: its echo is taken off the reply, and a re-send
    // after "ERROR" repeats this choice, never the request that opened the menu.
    if (Envoyer_Commande_AT(Commande, Operateur_Sellekni))
        Ligne(Operateur_Sellekni).Derniere_Commande = Commande;
}
