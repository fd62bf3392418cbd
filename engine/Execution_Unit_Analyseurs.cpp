// Default reply parsers. They hold until each operator's own parsers replace them here
// (Djezzy, Ooredoo, Mobilis, Sellekni), and keep every line sound meanwhile: an operation
// never ends as a success without the operator's word, and a balance chain always ends.
#include "engine/Execution_Unit.h"

#include "common/Fontions_Procedures_Unit.h"
#include "engine/Appariement_Reponse.h"

// A reply of an operation's dialogue that no parser reads: the modem's own "OK" result is
// ignored, anything else makes the operation doubtful and moves the line on.
void TExecution_Form::Reponse_Operation_Par_Defaut(int Op, const QString &Reponse)
{
    Ajouter_ValeurChamp(Op, Reponse);
    if (Est_Resultat_OK(Reponse))
        return;
    procedure_Doute(Op, Reponse);
    Lancer_Operation_Suivante(Op);
}

// The balance chain: the signal answer asks the battery, the battery answer ends the
// chain; "OK" is ignored, anything else is an unexpected balance reply.
void TExecution_Form::Reponse_Consultation_Par_Defaut(int Op, const QString &Reponse)
{
    Arreter_Timer(Timer_Attente_Credit(Op));
    if (Reponse.contains(QLatin1String("CSQ:")) && Reponse.contains(u',')) {
        Arreter_Timer(Timer_PING(Op));
        Affichage().Afficher_Intensite_Signal(Op, Get_signal_quality(Reponse));
        Envoyer_Requette_CBC(Op);
        return;
    }
    if (Reponse.contains(QLatin1String("CBC:")) && Reponse.contains(u',')) {
        bool En_Charge = false;
        const int Niveau = Get_Niveau_Batterie(Reponse, En_Charge);
        Etat_Ligne[Op] = Etat_Repos;
        Ligne_Occupee[Op] = false;
        Affichage().Afficher_Niveau_Batterie(Op, Niveau, En_Charge);
        Affichage().Afficher_Attente(Op, QStringLiteral("Prèt à envoyer"));
        Executer_Expediteur(Op);
        return;
    }
    if (Est_Resultat_OK(Reponse))
        return;
    Procedure_Reponse_Inattendu_Consultation(Op, Reponse);
}

// The Djezzy parsers are in Execution_Unit_Djezzy.cpp.

void TExecution_Form::Effectuer_Flexy_Traitement_Ooredoo(const QString &R) { Reponse_Operation_Par_Defaut(Operateur_Ooredoo, R); }
void TExecution_Form::Annuler_Flexy_Traitement_Ooredoo(const QString &R) { Reponse_Operation_Par_Defaut(Operateur_Ooredoo, R); }
void TExecution_Form::Effectuer_Thematique_Traitement_Ooredoo(const QString &R) { Reponse_Operation_Par_Defaut(Operateur_Ooredoo, R); }
void TExecution_Form::Annuler_Thematique_Traitement_Ooredoo(const QString &R) { Reponse_Operation_Par_Defaut(Operateur_Ooredoo, R); }
void TExecution_Form::Consultation_Traitement_Ooredoo(const QString &R) { Reponse_Consultation_Par_Defaut(Operateur_Ooredoo, R); }

// The bonus conversion belongs to no transaction: an unread reply just ends it.
void TExecution_Form::Convert_Bonus_Traitement_Ooredoo(const QString &R)
{
    if (Est_Resultat_OK(R))
        return;
    Etat_Ligne[Operateur_Ooredoo] = Etat_Repos;
    Ligne_Occupee[Operateur_Ooredoo] = false;
    Affichage().Afficher_Attente(Operateur_Ooredoo, QString());
    Lancer_Operation_Suivante(Operateur_Ooredoo);
}

// The Mobilis parsers are in Execution_Unit_Mobilis.cpp.

void TExecution_Form::Effectuer_Thematique_Traitement_Sellekni(const QString &R) { Reponse_Operation_Par_Defaut(Operateur_Sellekni, R); }
void TExecution_Form::Annuler_Thematique_Traitement_Sellekni(const QString &R) { Reponse_Operation_Par_Defaut(Operateur_Sellekni, R); }
void TExecution_Form::Recharge_Traitement_Sellekni(const QString &R) { Reponse_Operation_Par_Defaut(Operateur_Sellekni, R); }
void TExecution_Form::Consultation_Traitement_Sellekni(const QString &R) { Reponse_Consultation_Par_Defaut(Operateur_Sellekni, R); }
