// Default reply parsers. They hold until each operator's own parsers replace them here
// (Djezzy, Ooredoo, Mobilis, Sellekni), and keep every line sound meanwhile: an operation
// never ends as a success without the operator's word, and a balance chain always ends.
#include "engine/Execution_Unit.h"

#include "common/Fontions_Procedures_Unit.h"

// A reply of an operation's dialogue that no parser reads: the modem's own "OK" result (and
// what else says nothing of the outcome) is ignored, anything else makes the operation
// doubtful and moves the line on.
void TExecution_Form::Reponse_Operation_Par_Defaut(int Op, const Reponse_Modem &Reponse)
{
    Ajouter_ValeurChamp(Op, Reponse.Texte);
    if (Reponse.Sans_Issue())
        return;
    procedure_Doute(Op, Reponse.Texte);
    Lancer_Operation_Suivante(Op);
}

// The balance chain: the signal answer asks the battery, the battery answer ends the
// chain; "OK" is ignored, anything else is an unexpected balance reply.
void TExecution_Form::Reponse_Consultation_Par_Defaut(int Op, const Reponse_Modem &Reponse)
{
    Arreter_Timer(Timer_Attente_Credit(Op));
    if (Reponse.Est_Information(QLatin1StringView("+CSQ")) && Reponse.Valeur.contains(u',')) {
        Arreter_Timer(Timer_PING(Op));
        Affichage().Afficher_Intensite_Signal(Op, Get_signal_quality(Reponse.Texte));
        Envoyer_Requette_CBC(Op);
        return;
    }
    if (Reponse.Est_Information(QLatin1StringView("+CBC")) && Reponse.Valeur.contains(u',')) {
        bool En_Charge = false;
        const int Niveau = Get_Niveau_Batterie(Reponse.Texte, En_Charge);
        Ligne(Op).Etat_Ligne = Etat_Repos;
        Ligne(Op).Ligne_Occupee = false;
        Affichage().Afficher_Niveau_Batterie(Op, Niveau, En_Charge);
        Affichage().Afficher_Attente(Op, QStringLiteral("Prèt à envoyer"));
        Executer_Expediteur(Op);
        return;
    }
    if (Reponse.Sans_Issue())
        return;
    Procedure_Reponse_Inattendu_Consultation(Op, Reponse.Texte);
}

// The Djezzy and Ooredoo parsers are in Execution_Unit_Djezzy.cpp and Execution_Unit_Ooredoo.cpp.

// The Mobilis parsers are in Execution_Unit_Mobilis.cpp.

// The Sellekni parsers are in Execution_Unit_Sellekni.cpp.
