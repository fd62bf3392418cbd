// Answers to the operators' USSD menus: an option number written within the same USSD
// dialogue as a new AT+CUSD command.
#include "engine/Execution_Unit.h"

#include "common/Fontions_Procedures_Unit.h"
#include "data/Procedures_SQL.h"

const QString Message_Confirmation_Non_Envoyee =
    QStringLiteral("CONFIRMATION NON ENVOYÉE : BASE DE DONNÉES INJOIGNABLE");

bool TExecution_Form::Stocker_Doute_Avant_Reponse(int Op, int Transfert_ID, TTable_Transferts::Etat &Avant)
{
    // Written now, never kept for later: a program stopped after the answer must leave the
    // row "À vérifier", and the writes kept before it go first.
    try {
        if (!Vider_Ecritures_En_Attente(Op))
            return false;
        Avant = TTable_Transferts::Lire_Etat(Transfert_ID).value_or(TTable_Transferts::Etat{Status_Echec, QString()});
        TTable_Transferts::Ecrire_Issue(Transfert_ID, Status_A_Verifier, QStringLiteral("CONFIRMATION ENVOYÉE"));
        return true;
    } catch (const Erreur_Connexion_BDD &E) {
        Enregistrer_Trafic(E.Message(), Op);
    } catch (const Erreur_Telvane &E) {
        Signaler_Erreur(Op, QStringLiteral("Transaction %1 : %2").arg(Transfert_ID).arg(E.Message()));
    }
    return false;
}

bool TExecution_Form::Envoyer_Reponse(int Operateur_ID, const QString &Reponse)
{
    // Answering a menu with its cancel option confirms nothing; any other answer may make
    // the operator act.
    const int Id = Annulation_Active(Operateur_ID) ? 0 : Transfert_Courant(Operateur_ID);
    const std::optional<bool> Ecrite = Ecrire_Reponse_Apres_Doute(Operateur_ID, Id, Reponse);
    if (!Ecrite)
        return false;
    if (*Ecrite && Id != 0) {
        // The doubt is stored already: the list shows the answer as sent.
        Modifier_Ligne_Liste(Id, {{QStringLiteral("Status"), Status_Succes},
                                  {QStringLiteral("Message_Transfert"), QStringLiteral("CONFIRMATION ENVOYÉE")}});
        Montrer_Confirmation(Operateur_ID);
    }
    return true;
}

std::optional<bool> TExecution_Form::Ecrire_Reponse_Apres_Doute(int Operateur_ID, int Id, const QString &Reponse)
{
    TTable_Transferts::Etat Avant;
    if (Id != 0 && !Stocker_Doute_Avant_Reponse(Operateur_ID, Id, Avant)) {
        Enregistrer_Trafic(QStringLiteral("Transaction %1 : réponse au menu non envoyée, son doute n'est pas enregistré").arg(Id),
                           Operateur_ID);
        // Nothing goes: the operator's session lapses by itself, and the row's failure is
        // kept until the server takes it.
        procedure_Echec(Operateur_ID, Message_Confirmation_Non_Envoyee);
        Lancer_Operation_Suivante(Operateur_ID);
        return std::nullopt;
    }
    Ajouter_ValeurChamp(Operateur_ID, Reponse);
    const QString Commande = Commande_USSD(Operateur_ID, Reponse);
    // An answer that never reached the phone confirms nothing: the row is stored back as it
    // was, and the operation ends with the phone found gone, as its reply wait would.
    if (!Envoyer_Commande_AT(Commande, Operateur_ID)) {
        if (Id != 0)
            Ecrire_En_Base(Operateur_ID, Id, QStringLiteral("Transaction %1 : réponse non écrite, état rétabli").arg(Id),
                           [Id, Avant] {
                               const int Status = Avant.Status.isNull() ? int(Status_Echec) : Avant.Status.toInt();
                               TTable_Transferts::Ecrire_Issue(Id, Status, Avant.Message_Transfert);
                           });
        return false;
    }
    // Kept as the last command: a re-send after "ERROR" repeats the answer.
    Ligne(Operateur_ID).Derniere_Commande = Commande;
    return true;
}

void TExecution_Form::Envoyer_Choix_Offre(int Operateur_ID, const QString &Reponse)
{
    Ajouter_ValeurChamp(Operateur_ID, Reponse);
    const QString Commande = Commande_USSD(Operateur_ID, Reponse);
    if (Envoyer_Commande_AT(Commande, Operateur_ID))
        Ligne(Operateur_ID).Derniere_Commande = Commande;
}

namespace {
// A Sellekni page link or offer's option: digits only.
QString Chiffres_Seuls(const QString &Choix)
{
    QString Chiffres;
    for (const QChar C : Choix)
        if (C >= u'0' && C <= u'9')
            Chiffres += C;
    return Chiffres;
}
} // namespace

void TExecution_Form::Envoyer_Choix_Offre_Sellekni(const QString &Choix)
{
    const QString Chiffres = Chiffres_Seuls(Choix);
    Ajouter_ValeurChamp(Operateur_Sellekni, Chiffres);
    const QString Commande = Commande_USSD(Operateur_Sellekni, Chiffres);
    // Kept as the last command once written: its echo is taken off the reply, and a re-send
    // after "ERROR" repeats this choice, never the request that opened the menu.
    if (Envoyer_Commande_AT(Commande, Operateur_Sellekni))
        Ligne(Operateur_Sellekni).Derniere_Commande = Commande;
}

void TExecution_Form::Acheter_Offre_Sellekni(const QString &Choix)
{
    const int Id = Transfert_Courant(Operateur_Sellekni);
    if (Ecrire_Reponse_Apres_Doute(Operateur_Sellekni, Id, Chiffres_Seuls(Choix)).value_or(false))
        Ligne(Operateur_Sellekni).Operation_Courante.Reponse_Decisive_Envoyee = true;
}
