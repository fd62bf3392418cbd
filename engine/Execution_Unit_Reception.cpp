// Receive handlers of the line ports: every chunk a port reads goes through the line's
// reply assembler; each complete reply is either written again raw (a modem error) or
// handed to the parser of the line's state. Also the exchange text of a transaction.
#include "engine/Execution_Unit.h"

#include "common/Fontions_Procedures_Unit.h"
#include "data/Procedures_SQL.h"
#include "engine/Aiguillage_Reponse.h"
#include "engine/Appariement_Reponse.h"

#include <QTimer>

namespace {
const QString Separateur_Echange = QString(56, u'-');
} // namespace

void TExecution_Form::Ooredoo_EnvoiTriggerAvail(const QByteArray &Octets) { Recevoir_Ligne(Operateur_Ooredoo, Octets); }

void TExecution_Form::Mobilis_EnvoiTriggerAvail(const QByteArray &Octets)
{
    // Until its IMEI is known the phone's answers are read chunk by chunk.
    const int Etat = Ligne(Operateur_Mobilis).Etat_Ligne;
    if (IMEI_Mobilis.isEmpty() && (Etat == Etat_Constructeur || Etat == Etat_IMEI)) {
        Mobilis_ModelTriggerAvail(Octets);
        return;
    }
    Recevoir_Ligne(Operateur_Mobilis, Octets);
}

void TExecution_Form::Djezzy_EnvoiTriggerAvail(const QByteArray &Octets) { Recevoir_Ligne(Operateur_Djezzy, Octets); }

void TExecution_Form::Sellekni_EnvoiTriggerAvail(const QByteArray &Octets) { Recevoir_Ligne(Operateur_Sellekni, Octets); }

void TExecution_Form::Recevoir_Ligne(int Op, const QByteArray &Octets)
{
    Sans_Fuite(Op, [&] {
        TLigne &L = Ligne(Op);
        const Resultat_Reception R = L.Assembleur.Recevoir(Octets, L.Derniere_Commande, L.Codages_Texte_USSD);
        L.Tampon_Reponse = L.Assembleur.Tampon();
        Enregistrer_Trafic(R.Morceau + QStringLiteral(" (Lecture)"), Op);
        if (R.Caracteres_Perdus > 0)
            Enregistrer_Trafic(QStringLiteral("%1 caractères sans réponse complète abandonnés").arg(R.Caracteres_Perdus), Op);

        // The modem still talks: the line's silence has not come yet.
        if (QTimer *Silence = L.Silence_Timer; Silence && Silence->isActive())
            Silence->start();

        for (const Reponse_Modem &Reponse : R.Reponses) {
            if (Recevoir_Identite_SIM(Op, Reponse))
                continue;
            if (!Reponse_Attendue(Op, L.Etat_Ligne, L.Derniere_Commande, Reponse)) {
                Ecarter_Reponse(Op, Reponse);
                continue;
            }
            if (Renvoyer_Brut(Reponse, L.Etat_Ligne, L.Derniere_Commande, L.Compteur_Erreurs)) {
                // Straight to the port: not logged, no timer restarted. The senders start
                // a new count.
                ++L.Compteur_Erreurs;
                Ecrire_Sur_Port(Op, L.Derniere_Commande + QStringLiteral("\r\n"));
                continue;
            }
            Aiguiller_Reponse(Op, Reponse);
        }
    });
}

bool TExecution_Form::Recevoir_Identite_SIM(int Op, const Reponse_Modem &Reponse)
{
    TLigne &L = Ligne(Op);
    const bool Identite = Reponse.Est_Information(QLatin1StringView("+CIMI"));
    const bool Attendue = L.Identite_SIM_Demandee && L.Etat_Ligne == Etat_Consultation
                          && L.Derniere_Commande == QLatin1StringView("AT+CIMI");
    // A phone that gives no identity answers with an error, re-sent to no use.
    if (!Identite && !(Attendue && Reponse.Est_Erreur()))
        return false;
    if (!Attendue) {
        Enregistrer_Trafic(QStringLiteral("Identité de la puce sans demande en attente, ignorée : ") + Reponse.Valeur, Op);
        return true;
    }
    L.Identite_SIM_Demandee = false;
    Arreter_Timer(Timer_Attente_Credit(Op));
    Noter_Identite_SIM(Op, Identite ? Reponse.Valeur : QString());
    Envoyer_Requette_Credit(Op);
    return true;
}

void TExecution_Form::Ecarter_Reponse(int Op, const Reponse_Modem &Reponse)
{
    Enregistrer_Trafic(QStringLiteral("Réponse sans demande en attente, ignorée : ") + Reponse.Texte.simplified(), Op);
    // A modem error that answers nothing says nothing of the line's step.
    if (Reponse.Est_Erreur())
        return;
    Timer_Silence(Op)->start();
}

QTimer *TExecution_Form::Timer_Silence(int Op)
{
    if (!Ligne(Op).Silence_Timer) {
        auto *T = new QTimer(this);
        T->setObjectName(QStringLiteral("Silence_") + Nom_Ligne(Op) + QStringLiteral("_Timer"));
        T->setSingleShot(true);
        T->setInterval(Duree_Silence);
        connect(T, &QTimer::timeout, this, [this, Op] { Sans_Fuite(Op, [&] { Fin_Silence(Op); }); });
        Ligne(Op).Silence_Timer = T;
    }
    return Ligne(Op).Silence_Timer;
}

void TExecution_Form::Fin_Silence(int Op)
{
    if (Ligne(Op).Silence_Timer)
        Ligne(Op).Silence_Timer->stop();
    // A line at work or lent out goes on; its footing is checked again later.
    if (Ligne(Op).Ligne_Retenue || Ligne(Op).Ligne_Occupee || Ligne(Op).Etat_Ligne != Etat_Repos) {
        Timer_Silence(Op)->start();
        return;
    }
    // Entries wait: each operation queued is followed by its own balance round.
    if (!Liste_Attente(Op).IsEmpty())
        return;
    Enregistrer_Trafic(QStringLiteral("Ligne silencieuse après une réponse ignorée : nouvelle consultation"), Op);
    Inserer_Requette_Credit(Op, 0, 0, 0);
    Envoyer_La_Requette(Op);
}

void TExecution_Form::Aiguiller_Reponse(int Op, const Reponse_Modem &Reponse)
{
    if (Op == Operateur_Mobilis && Traiter_Reponse_Activation_Mobilis(Reponse))
        return;
    switch (Choisir_Parseur(Op, Ligne(Op).Etat_Ligne)) {
    case Parseur_Reponse::Aucun:
        // No parser in this state (such replies are dropped before they come here).
        return;
    case Parseur_Reponse::Flexy_Djezzy:
        Flexy_Traitement_Djezzy(Reponse);
        return;
    case Parseur_Reponse::Thematique_Djezzy:
        Thematique_Traitement_Djezzy(Reponse);
        return;
    case Parseur_Reponse::Consultation_Djezzy:
        Consultation_Traitement_Djezzy(Reponse);
        return;
    case Parseur_Reponse::Flexy_Ooredoo:
        Flexy_Traitement_Ooredoo(Reponse);
        return;
    case Parseur_Reponse::Thematique_Ooredoo:
        Thematique_Traitement_Ooredoo(Reponse);
        return;
    case Parseur_Reponse::Convert_Bonus_Ooredoo:
        Convert_Bonus_Traitement_Ooredoo(Reponse);
        return;
    case Parseur_Reponse::Consultation_Ooredoo:
        Consultation_Traitement_Ooredoo(Reponse);
        return;
    case Parseur_Reponse::Flexy_Mobilis:
        Flexy_Traitement_Mobilis(Reponse);
        return;
    case Parseur_Reponse::Consultation_Mobilis:
        Consultation_Traitement_Mobilis(Reponse);
        return;
    case Parseur_Reponse::Thematique_Sellekni:
        Thematique_Traitement_Sellekni(Reponse);
        return;
    case Parseur_Reponse::Recharge_Sellekni:
        Recharge_Traitement_Sellekni(Reponse);
        return;
    case Parseur_Reponse::Consultation_Sellekni:
        Consultation_Traitement_Sellekni(Reponse);
        return;
    }
}

// ----- Dispatchers -----------------------------------------------------------------------------

void TExecution_Form::Flexy_Traitement_Djezzy(const Reponse_Modem &Reponse)
{
    if (Annulation_Active(Operateur_Djezzy))
        Annuler_Flexy_Traitement_Djezzy(Reponse);
    else
        Effectuer_Flexy_Traitement_Djezzy(Reponse);
}

void TExecution_Form::Thematique_Traitement_Djezzy(const Reponse_Modem &Reponse)
{
    if (Annulation_Active(Operateur_Djezzy))
        Annuler_Thematique_Traitement_Djezzy(Reponse);
    else
        Effectuer_Thematique_Traitement_Djezzy(Reponse);
}

void TExecution_Form::Flexy_Traitement_Ooredoo(const Reponse_Modem &Reponse)
{
    if (Annulation_Active(Operateur_Ooredoo))
        Annuler_Flexy_Traitement_Ooredoo(Reponse);
    else
        Effectuer_Flexy_Traitement_Ooredoo(Reponse);
}

void TExecution_Form::Thematique_Traitement_Ooredoo(const Reponse_Modem &Reponse)
{
    if (Annulation_Active(Operateur_Ooredoo))
        Annuler_Thematique_Traitement_Ooredoo(Reponse);
    else
        Effectuer_Thematique_Traitement_Ooredoo(Reponse);
}

void TExecution_Form::Flexy_Traitement_Mobilis(const Reponse_Modem &Reponse)
{
    if (Annulation_Active(Operateur_Mobilis))
        Annuler_Flexy_Traitement_Mobilis(Reponse);
    else
        Effectuer_Flexy_Traitement_Mobilis(Reponse);
}

void TExecution_Form::Thematique_Traitement_Sellekni(const Reponse_Modem &Reponse)
{
    if (Annulation_Active(Operateur_Sellekni))
        Annuler_Thematique_Traitement_Sellekni(Reponse);
    else
        Effectuer_Thematique_Traitement_Sellekni(Reponse);
}

// ----- Djezzy activation port ------------------------------------------------------------------

void TExecution_Form::Djezzy_ActivationTriggerAvail(const QByteArray &Octets)
{
    const QString Morceau = Construire_Morceau_Port(Octets);
    if (Morceau.contains(QLatin1String("+CMGS:")))
        Sans_Fuite(Operateur_Djezzy, [this] { Fin_Activation_Djezzy(); });
    // The modem refused the message: no answer will come, the line need not wait for one.
    else if (FActivation_Djezzy_Tient_Ligne && Morceau.contains(QLatin1String("ERROR")))
        Sans_Fuite(Operateur_Djezzy, [this] { Rendre_Ligne_Activation_Djezzy(); });
}

// ----- Exchange text of a transaction ---------------------------------------------------------

void TExecution_Form::Ajouter_ValeurChamp(int Operateur_ID, const QString &Texte)
{
    if (!Est_Operateur_Ligne(Operateur_ID))
        return;
    bool Ok = false;
    const int Id = Ligne(Operateur_ID).Operation_Courante.Transfert_ID.toInt(&Ok);
    if (!Ok || Id == 0)
        return;
    try {
        // A PIN sent alone as a menu answer is masked as well as one inside a request.
        const QString Masque = Masquer_Pins(u'"' + Texte + u'"');
        const QString Entree = Normaliser_Retours_Ligne(Masque.mid(1, Masque.size() - 2)) + QStringLiteral("\r\n")
                               + Separateur_Echange;
        // The list shows the text as the table will hold it.
        const int Ligne = Chercher_Ligne_Transfert(Id);
        if (Ligne >= 0 && Transfert->Index_Champ(QStringLiteral("EchangeOp")) >= 0) {
            const QString Ancien = Transfert->Texte(Ligne, QStringLiteral("EchangeOp"));
            Modifier_Rang_Liste(Ligne, {{QStringLiteral("EchangeOp"),
                                         Ancien.isEmpty() ? Entree : Ancien + QStringLiteral("\r\n") + Entree}});
        }
        // Appended by the server, by number whatever the main window shows: a write kept while
        // the database is away adds to what the table holds when it is written.
        Ecrire_En_Base(
            Operateur_ID, Id, [Entree, Id] { return QStringLiteral("Transaction %1 : EchangeOp += \"%2\"").arg(Id).arg(Entree); },
            [Entree, Id] { TTable_Transferts::Ajouter_Echange(Id, Entree); });
    } catch (const std::exception &E) {
        // The parser that called goes on; the log keeps why the text is missing.
        Enregistrer_Trafic(QStringLiteral("EchangeOp non enregistré : ") + QString::fromLocal8Bit(E.what()), Operateur_ID);
    }
}
