// The senders of the lines (each runs the head of its line's list), the writing of AT
// commands, and the engine's own requests: balance, signal, battery, character set,
// model, history, bonus conversion and the activation SMS.
#include "engine/Execution_Unit.h"

#include "common/Fontions_Procedures_Unit.h"
#include "common/Parametres_Unit.h"
#include "common/Windows1252.h"
#include "data/Procedures_SQL.h"
#include "engine/Analyse_Ooredoo.h"
#include "engine/Horloge_Moteur.h"

#include <QSqlQuery>
#include <QTimer>
#include <algorithm>

namespace {
const QChar Ctrl_Z(0x1A);
const QString Message_Annulation_Utilisateur = QStringLiteral("OPÉRATION ANNULÉE PAR L'UTILISATEUR");
const QString Fin_Commande = QStringLiteral("\r\n");

// Values that go between the quotes of a command: typed or stored text.
QString Propre(const QString &Texte) { return Nettoyer_Texte_AT(Texte); }

// A whole command: its quotes stay, its control characters go.
QString Sans_Controle(const QString &Commande)
{
    const auto Controle = [](QChar C) { return C.unicode() < 0x20 || C.unicode() == 0x7F; };
    // Nearly every command is clean already: it is then given back as it is.
    if (std::none_of(Commande.cbegin(), Commande.cend(), Controle))
        return Commande;
    QString R;
    R.reserve(Commande.size());
    for (const QChar C : Commande)
        if (C.unicode() >= 0x20 && C.unicode() != 0x7F)
            R += C;
    return R;
}

QString Code_Credit(int Operateur_ID)
{
    switch (Operateur_ID) {
    case Operateur_Ooredoo:
        return Code_Credit_Ooredoo;
    case Operateur_Mobilis:
        return Code_Credit_Mobilis;
    case Operateur_Djezzy:
        return Code_Credit_Djezzy;
    case Operateur_Sellekni:
        return Code_Credit_Sellekni;
    }
    return QString();
}
} // namespace

// ----- The senders ----------------------------------------------------------------------------

void TExecution_Form::Envoyer_la_requette_Ooredoo() { Executer_Entree(Operateur_Ooredoo); }

void TExecution_Form::Envoyer_la_requette_Mobilis() { Executer_Entree(Operateur_Mobilis); }

void TExecution_Form::Envoyer_la_requette_Djezzy() { Executer_Entree(Operateur_Djezzy); }

void TExecution_Form::Envoyer_la_requette_Sellekni() { Executer_Entree(Operateur_Sellekni); }

void TExecution_Form::Remettre_Compteur_Erreurs(int Operateur_ID)
{
    Ligne(Operateur_ID).Compteur_Erreurs = 0;
}

void TExecution_Form::Executer_Entree(int Op)
{
    Remettre_Compteur_Erreurs(Op);
    Enregistrer_Trafic(QStringLiteral("Envoyer_la_requette_") + Nom_Ligne(Op), Op);
    TListe_Attente &Liste = Liste_Attente(Op);
    if (Liste.IsEmpty() || Ligne(Op).Ligne_Occupee) {
        if (Op != Operateur_Sellekni)
            Affichage().Quitter_Si_Fermeture_Demandee();
        return;
    }
    // A console holds the port: the entry waits for the line to come back.
    if (Ligne(Op).Ligne_Retenue) {
        Ligne(Op).Suite_Differee = true;
        return;
    }

    // What the database could not take yet is written before anything new is sent.
    if (!Vider_Ecritures_En_Attente(Op)) {
        Ligne(Op).Attente_Base = true;
        Attendre_La_Base(Op);
        return;
    }
    Ligne(Op).Attente_Base = false;

    // The entry before is over, whatever ended it.
    Terminer_Transaction(Op);
    Arreter_Timer(Timer_Attente(Op));
    Demander_Solde_Avant_Operation(Op);
    Ligne(Op).Ligne_Occupee = true;
    Ligne(Op).Entree_Courante = Liste.First();
    if (!Charger_Donnees_De_Liste_Attente(Op)) {
        Ligne(Op).Ligne_Occupee = false;
        return;
    }

    const TOperation_Courante &O = Ligne(Op).Operation_Courante;
    switch (O.Mode_ID) {
    case Mode_Neutre:
        // The balance goes into the links; a database that refuses it must not stop the line.
        try {
            Remplir_Credits_ID(Op);
        } catch (const Erreur_Telvane &E) {
            Enregistrer_Trafic(E.Message(), Op);
        }
        Lancer_Operation_Suivante(Op);
        return;
    case Mode_Attente:
        if (Op == Operateur_Mobilis) {
            Procedure_Wait(Op, O.Duree, QStringLiteral("Wait..."));
            Ligne(Op).Etat_Ligne = Etat_Attente_Mobilis;
        } else {
            Procedure_Wait(Op, 3, QStringLiteral("Envoi en cours"));
        }
        return;
    case Mode_Credit:
        Ligne(Op).Compteur_Consultation = 0;
        if (Op == Operateur_Mobilis && Attente_SMS_Solde)
            Envoyer_Requette_CSQ(Op);
        else
            Envoyer_Requette_Credit(Op);
        return;
    case Mode_PING:
        // No signal query on the Sellekni line.
        if (Op == Operateur_Sellekni) {
            Lancer_Operation_Suivante(Op);
            return;
        }
        Ligne(Op).Compteur_Consultation = 0;
        Envoyer_Requette_CSQ(Op);
        return;
    case Mode_Conversion_Bonus:
        if (Op == Operateur_Ooredoo) {
            Envoyer_Requette_Convert_Bonus(Op);
            return;
        }
        break;
    case Mode_Historique_Ooredoo:
        if (Op == Operateur_Ooredoo) {
            Envoyer_Requette_HIST(Op);
            return;
        }
        break;
    case Mode_Historique_Mobilis:
        if (Op == Operateur_Mobilis) {
            Envoyer_Requette_HIST(Op);
            return;
        }
        break;
    }
    Envoyer_Requette_Operation(Op);
}

// ----- The operation's request -------------------------------------------------------------

QString TExecution_Form::Texte_Requette_Operation(int Op)
{
    const TOperation_Courante &O = Ligne(Op).Operation_Courante;
    const QString N = Propre(O.Numero);
    const QString M = Propre(O.Montant);
    switch (Op) {
    case Operateur_Djezzy: {
        const QString Pin = Propre(Pin_Djezzy);
        const int Bonus = Ligne(Operateur_Djezzy).Bonus_Actuel;
        switch (O.Mode_ID) {
        case Mode_Transfert: {
            const QString P = EnvBonusDjezzy && O.Montant.toInt() <= Bonus ? QStringLiteral("*764*") : Prefixe_Flexy_Djezzy;
            return P + N + u'*' + M + u'*' + Pin + u'#';
        }
        case Mode_Facture:
            return Prefixe_Facture_Djezzy + N + u'*' + M + u'*' + Pin + u'#';
        case Mode_Offre: {
            const QString P = EnvBonusDjezzy && Bonus >= 1000 ? QStringLiteral("*764*") : Prefixe_Flexy_Djezzy;
            return P + N + u'*' + Pin + u'#';
        }
        }
        return QString();
    }
    case Operateur_Ooredoo: {
        const QString Pin = Propre(Pin_Ooredoo);
        switch (O.Mode_ID) {
        case Mode_Transfert:
            return Prefixe_Flexy_Ooredoo + N + u'*' + M + u'*' + Pin + u'#';
        case Mode_Facture:
            return Prefixe_Flexy_Ooredoo + Numero_Envoye_Ooredoo(O.Mode_ID, N) + u'*' + M + u'*' + Pin + u'#';
        case Mode_Offre:
            return QStringLiteral("*585*") + N + u'#';
        }
        return QString();
    }
    case Operateur_Mobilis: {
        QString Code;
        Get_Additionnel_Cod_Mobilis(Code);
        const QString R = N + u'*' + Code + u'*' + M + u'*' + Propre(Pin_Mobilis) + u'#';
        switch (O.Mode_ID) {
        case Mode_Transfert:
            return Prefixe_Flexy_Mobilis + R;
        case Mode_Facture:
            return Prefixe_Facture_Mobilis + R;
        case Mode_International:
            return Prefixe_Facture_Mobilis + QStringLiteral("1*") + R;
        case Mode_Offre:
            return QStringLiteral("*696*1*") + R;
        case Mode_Transfert_Mobilis:
        case Mode_Transfert_Gros:
            return R;
        }
        return QString();
    }
    case Operateur_Sellekni:
        switch (O.Mode_ID) {
        case Mode_Recharge_Sellekni:
            return QStringLiteral("*111*") + N + u'#';
        case Mode_Offre:
            return QStringLiteral("*665*") + Propre(O.Reponse) + u'*' + N + u'*' + M + u'*' + Propre(Pin_Sellekni) + u'#';
        }
        return QString();
    }
    return QString();
}

TExecution_Form::Etat_Transfert TExecution_Form::Lire_Etat_Transfert(int Transfert_ID) const
{
    Etat_Transfert E;
    const int Ligne = Chercher_Ligne_Transfert(Transfert_ID);
    if (Ligne >= 0) {
        E.Trouve = E.Dans_Liste = true;
        E.Status = Transfert->Valeur(Ligne, QStringLiteral("Status")).toInt();
        if (Transfert->Index_Champ(QStringLiteral("Message_Transfert")) >= 0)
            E.Message = Transfert->Texte(Ligne, QStringLiteral("Message_Transfert"));
        return E;
    }
    // Not among the rows the main window loaded (another day shown): the table says.
    const std::optional<TTable_Transferts::Etat> Stocke = TTable_Transferts::Lire_Etat(Transfert_ID);
    if (!Stocke || Stocke->Status.isNull())
        return E;
    E.Trouve = true;
    E.Status = Stocke->Status.toInt();
    E.Message = Stocke->Message_Transfert;
    return E;
}

bool TExecution_Form::Requette_Autorisee(int Op)
{
    const int Id = Transfert_Courant(Op);
    if (Id == 0)
        return false;
    // Only a row known to be stored: the table is read whatever the list shows. A database
    // away raises Erreur_Connexion_BDD: nobody knows yet.
    int Status_Stocke = 0;
    QString Message_Stocke;
    try {
        const std::optional<TTable_Transferts::Etat> Stocke = TTable_Transferts::Lire_Etat(Id);
        if (!Stocke)
            return false;
        Status_Stocke = Stocke->Status.toInt();
        Message_Stocke = Stocke->Message_Transfert;
    } catch (const Erreur_Connexion_BDD &) {
        throw;
    } catch (const Erreur_Telvane &Erreur) {
        Enregistrer_Trafic(Erreur.Message(), Op);
        return false;
    }
    // An international Mobilis transfer is written again whatever its row shows.
    if (Op == Operateur_Mobilis && Ligne(Op).Operation_Courante.Mode_ID == Mode_International)
        return true;
    // Still waiting: shown 0 in the list; stored 3 with no outcome written in the table.
    const int Ligne = Chercher_Ligne_Transfert(Id);
    if (Ligne >= 0)
        return Transfert->Valeur(Ligne, QStringLiteral("Status")).toInt() == Status_En_Attente;
    return Status_Stocke == Status_Echec && Message_Stocke.isEmpty();
}

void TExecution_Form::Envoyer_Requette_Operation(int Op)
{
    const TOperation_Courante &O = Ligne(Op).Operation_Courante;
    if (Op == Operateur_Mobilis && O.Mode_ID == Mode_Activation_Mobilis) {
        Envoyer_Activation_Mobilis();
        return;
    }
    const QString Brut = Texte_Requette_Operation(Op);
    if (Brut.isNull()) {
        // Nothing this line can write: the row fails instead of waiting for ever.
        Enregistrer_Trafic(QStringLiteral("Mode %1 sans requête sur cette ligne").arg(O.Mode_ID), Op);
        if (Transfert_Courant(Op) != 0)
            procedure_Echec(Op, QStringLiteral("OPÉRATION NON PRISE EN CHARGE PAR LA LIGNE"));
        Lancer_Operation_Suivante(Op);
        return;
    }
    // Its row deleted, relaunched or already settled: the request is not written and the
    // line goes on. Its row unknown while the database is away: the entry waits for it.
    bool Autorisee = false;
    try {
        Autorisee = Requette_Autorisee(Op);
    } catch (const Erreur_Connexion_BDD &E) {
        Enregistrer_Trafic(QStringLiteral("Transaction %1 : requête non envoyée, %2").arg(O.Transfert_ID, E.Message()), Op);
        Remettre_En_Tete(Op);
        return;
    }
    if (!Autorisee) {
        Enregistrer_Trafic(QStringLiteral("Transaction %1 introuvable ou déjà traitée : requête non envoyée").arg(O.Transfert_ID),
                           Op);
        Lancer_Operation_Suivante(Op);
        return;
    }

    // Cancelled by the clerk before its request went: it is not sent.
    if (Annulation_Active(Op)) {
        Enregistrer_Trafic(QStringLiteral("Transaction %1 annulée avant son envoi").arg(O.Transfert_ID), Op);
        procedure_Echec(Op, Message_Annulation_Utilisateur);
        Lancer_Operation_Suivante(Op);
        return;
    }

    // The prefixes are settings too: the whole request is cleaned, not only its fields.
    const QString Texte = Propre(Brut);
    const int Codage = Ligne(Op).Codages_Texte_USSD;
    const QString Code = Coder_Texte_USSD(Texte, Codage);
    const int Gardees = Ligne(Op).Ecritures_En_Attente.Count();
    if (Op == Operateur_Djezzy || Op == Operateur_Ooredoo)
        Ajouter_ValeurChamp(Op, Texte);
    else
        // The coded form as sent, its PIN masked before coding.
        Ajouter_ValeurChamp(Op, Coder_Texte_USSD(Masquer_Pins(Texte), Codage));
    if (Ligne(Op).Ecritures_En_Attente.Count() > Gardees) {
        // The database went away just now: the request is not sent, nor its text kept.
        Ligne(Op).Ecritures_En_Attente.Retirer_Depuis(Gardees);
        Enregistrer_Trafic(QStringLiteral("Transaction %1 : requête non envoyée").arg(O.Transfert_ID), Op);
        Remettre_En_Tete(Op);
        return;
    }
    if (Requete_Decisive(Op, O.Mode_ID) && !Stocker_Doute_Requete(Op))
        return;

    switch (Op) {
    case Operateur_Djezzy:
        Ligne(Op).Etat_Ligne = O.Mode_ID == Mode_Offre ? Etat_Menu_Offres : Etat_Operation_Envoyee;
        break;
    case Operateur_Ooredoo:
        Ligne(Op).Etat_Ligne = O.Mode_ID == Mode_Offre ? Etat_Menu_Offres : Etat_Operation_Envoyee;
        break;
    case Operateur_Mobilis:
        Ligne(Op).Etat_Ligne = Etat_Operation_Envoyee;
        break;
    case Operateur_Sellekni:
        Ligne(Op).Etat_Ligne = O.Mode_ID == Mode_Recharge_Sellekni ? Etat_Recharge_Sellekni : Etat_Menu_Offres;
        break;
    }
    Ligne(Op).Operation_Douteuse = false;
    // Kept for a re-send only once it is really written.
    Ligne(Op).Derniere_Commande = QStringLiteral("AT+CUSD=1,\"") + Code + QStringLiteral("\",15");
    if (!Envoyer_Commande_AT(Ligne(Op).Derniere_Commande, Op)) {
        Echec_Ecriture(Op);
        return;
    }
    // Written, it may be done: its SMS can overtake the operator's answer.
    if (Op == Operateur_Mobilis && Requete_Decisive(Op, O.Mode_ID))
        Attendre_SMS_Transfert_Mobilis(false);
    procedure_envoi_en_cours(Op);
}

bool TExecution_Form::Stocker_Doute_Requete(int Op)
{
    const int Id = Transfert_Courant(Op);
    if (Id == 0)
        return true;
    TEcritures_En_Attente &Gardees = Ligne(Op).Ecritures_En_Attente;
    const int Avant = Gardees.Count();
    try {
        Ecrire_En_Base(Op, Id, QStringLiteral("Transaction %1 : Status=%2 avant la requête").arg(Id).arg(Status_A_Verifier),
                       [Id] { TTable_Transferts::Ecrire_Issue(Id, Status_A_Verifier, Message_Requete_Envoyee); });
    } catch (const Erreur_Telvane &E) {
        // Refused: a request the row could not account for is not sent.
        Signaler_Erreur(Op, QStringLiteral("Transaction %1 : %2").arg(Id).arg(E.Message()));
        procedure_Echec(Op, QStringLiteral("REQUÊTE NON ENVOYÉE"));
        Lancer_Operation_Suivante(Op);
        return false;
    }
    if (Gardees.Count() > Avant) {
        // Kept for later is not stored: the request waits for the database.
        Gardees.Retirer_Depuis(Avant);
        Enregistrer_Trafic(QStringLiteral("Transaction %1 : requête non envoyée").arg(Id), Op);
        Remettre_En_Tete(Op);
        return false;
    }
    Ligne(Op).Operation_Courante.Reponse_Decisive_Envoyee = true;
    return true;
}

void TExecution_Form::Echec_Ecriture(int Op)
{
    // Nothing reached the operator: the row fails and the line goes on.
    procedure_Echec(Op, QStringLiteral("APPAREIL DÉBRANCHÉ, REQUÊTE NON ENVOYÉE"));
    Noter_Appareil_Absent(Op, Port_Ligne(Op)->Message_Erreur());
    Lancer_Operation_Suivante(Op);
}

// ----- Writing a command ----------------------------------------------------------------------

bool TExecution_Form::Envoyer_Commande_AT(const QString &Commande, int Operateur_ID)
{
    if (Ligne(Operateur_ID).Ligne_Retenue) {
        Enregistrer_Trafic(Commande + QStringLiteral(" (non écrite : ligne prêtée)"), Operateur_ID);
        return false;
    }
    const bool Fin_SMS = Commande.endsWith(Ctrl_Z);
    // Whatever built the command, no control character reaches the modem but the final
    // Ctrl-Z of a message and the line end added here.
    const QString Nette = Sans_Controle(Fin_SMS ? Commande.chopped(1) : Commande) + (Fin_SMS ? QString(Ctrl_Z) : Fin_Commande);
    // Logged first: a port that fails says why after it, once per unplug.
    Enregistrer_Trafic(Sans_Controle(Commande) + QStringLiteral(" (Ecriture)"), Operateur_ID);
    return Ecrire_Sur_Port(Operateur_ID, Nette);
}

QString TExecution_Form::Commande_USSD(int Operateur_ID, const QString &Texte) const
{
    return QStringLiteral("AT+CUSD=1,\"") + Coder_Texte_USSD(Propre(Texte), Ligne(Operateur_ID).Codages_Texte_USSD)
           + QStringLiteral("\",15");
}

// ----- Engine requests ------------------------------------------------------------------------

void TExecution_Form::Armer_Attente(int Operateur_ID) { Relancer_Timer(Timer_Attente(Operateur_ID)); }

bool TExecution_Form::Ecrire_Requete(int Op)
{
    // Handed over as the device went (some bytes may have gone): no reply comes either.
    if (Envoyer_Commande_AT(Ligne(Op).Derniere_Commande, Op) && !Ligne(Op).Appareil_Debranche)
        return true;
    Requete_Non_Ecrite(Op);
    return false;
}

void TExecution_Form::Envoyer_Requette_Credit(int Op)
{
    if (Op == Operateur_Mobilis && !(Modele_Nokia && Com_Mobilis != 0)) {
        Envoyer_Requette_CSQ(Op);
        return;
    }
    // A chain started on a free line belongs to no entry: it must not write the links of
    // the last entry run, nor take the next operation's opening balance from them.
    if (!Ligne(Op).Ligne_Occupee) {
        Terminer_Transaction(Op);
        TOperation_Courante Chaine;
        Chaine.Mode_ID = Mode_Credit;
        Chaine.Date = Horloge_Moteur::Aujourd_Hui().toString(QStringLiteral("dd/MM/yyyy"));
        Ligne(Op).Operation_Courante = Chaine;
    }
    Ligne(Op).Etat_Ligne = Etat_Consultation;
    Ligne(Op).Ligne_Occupee = true;
    Affichage().Afficher_Attente(Op, QStringLiteral("Consultation de crédit!"));
    if (Demander_Identite_SIM(Op))
        return;
    Ligne(Op).Derniere_Commande = Commande_USSD(Op, Code_Credit(Op));
    if (Op == Operateur_Mobilis) {
        for (int I = 0; I < int(Soldes_Mobilis.size()); ++I)
            Affichage().Afficher_Credit(Op, QStringLiteral("Attente du \"SMS\""), I);
        Soldes_Mobilis_Connus = false;
    }
    if (!Ecrire_Requete(Op))
        return;
    // The Sellekni balance is not asked again by time: a lost reply ends with the reply
    // wait, which frees the line instead of asking for ever.
    if (Op != Operateur_Mobilis && Op != Operateur_Sellekni)
        Relancer_Timer(Timer_Attente_Credit(Op));
    Armer_Attente(Op);
}

bool TExecution_Form::Demander_Identite_SIM(int Op)
{
    TLigne &L = Ligne(Op);
    // Asked, and no answer by the balance's re-ask time: the balance is taken all the same.
    if (std::exchange(L.Identite_SIM_Demandee, false))
        Noter_Identite_SIM(Op, QString());
    // The Mobilis balances come by SMS, its transfers are settled by their SMS.
    if (Op == Operateur_Mobilis || !(L.Identite_SIM_A_Lire || !Port_Ligne(Op)->Est_Ouvert()))
        return false;
    L.Derniere_Commande = QStringLiteral("AT+CIMI");
    const bool Ecrite = Ecrire_Requete(Op);
    // Once per opening, this write's own included.
    L.Identite_SIM_A_Lire = false;
    if (!Ecrite)
        return true;
    L.Identite_SIM_Demandee = true;
    Relancer_Timer(Timer_Attente_Credit(Op));
    Armer_Attente(Op);
    return true;
}

void TExecution_Form::Noter_Identite_SIM(int Op, const QString &Identite)
{
    TLigne &L = Ligne(Op);
    if (Identite.isEmpty())
        Enregistrer_Trafic(QStringLiteral("Identité de la puce inconnue : ses soldes sont pris sans elle"), Op);
    else if (!L.Identite_SIM.isEmpty() && L.Identite_SIM != Identite) {
        Enregistrer_Trafic(QStringLiteral("La puce a changé : IMSI %1, avant %2").arg(Identite, L.Identite_SIM), Op);
        L.Nouvelle_Puce = true;
    }
    L.Identite_SIM = Identite;
}

void TExecution_Form::Lancer_Consultation_Credit(int Op)
{
    // A wrong PIN left the Ooredoo line held: the clerk's request starts it again.
    const bool Pin_Refuse = Op == Operateur_Ooredoo && std::exchange(Pin_Ooredoo_Refuse, false);
    if (!Ligne(Op).Ligne_Occupee || Pin_Refuse) {
        Envoyer_Requette_Credit(Op);
        return;
    }
    // The line runs an entry: the balance waits its turn.
    const TListe_Attente &L = Liste_Attente(Op);
    if (L.Chercher([](const Requette_Liste_Attente &E) { return E.Mode_ID == Mode_Credit; }) < 0)
        Inserer_Requette_Credit(Op, 0, 0, 0);
}

void TExecution_Form::Envoyer_Requette_CSQ(int Op)
{
    Ligne(Op).Etat_Ligne = Etat_Consultation;
    Ligne(Op).Derniere_Commande = QStringLiteral("AT+CSQ");
    Envoyer_Commande_AT(Ligne(Op).Derniere_Commande, Op);
    // A silent port gets re-created (also when the write itself failed).
    Relancer_Timer(Timer_PING(Op));
    Armer_Attente(Op);
}

void TExecution_Form::Envoyer_Requette_CBC(int Op)
{
    Ligne(Op).Etat_Ligne = Etat_Consultation;
    Ligne(Op).Derniere_Commande = QStringLiteral("AT+CBC");
    if (!Ecrire_Requete(Op))
        return;
    Armer_Attente(Op);
}

void TExecution_Form::Envoyer_Requette_CSCS_GSM(int Op)
{
    if (Port_Ligne(Op)->ComNumber() == 0)
        return;
    Ligne(Op).Derniere_Commande = QStringLiteral("AT+CSCS=\"GSM\"");
    // No device: no balance is asked; the port care asks it once the device is back, and
    // its watchdog frees a line the phone's detection held (Mobilis, its IMEI just read).
    if (!Ecrire_Requete(Op))
        return;
    Timer_CSCS_GSM(Op)->start();
}

void TExecution_Form::Envoyer_Requette_CSCS_GSM_A_Tous()
{
    for (int Op : {Operateur_Ooredoo, Operateur_Djezzy, Operateur_Sellekni}) {
        try {
            Envoyer_Requette_CSCS_GSM(Op);
        } catch (const std::exception &E) {
            Enregistrer_Trafic(QString::fromLocal8Bit(E.what()), Op);
        }
    }
}

void TExecution_Form::Envoyer_Requette_CONSTRUCTEUR(int Op)
{
    Ligne(Op).Etat_Ligne = Etat_Constructeur;
    Ligne(Op).Derniere_Commande = QStringLiteral("AT+CGMI");
    Reponse_Constructeur_Mobilis.clear();
    if (!Ecrire_Requete(Op))
        return;
    // A phone that never says "NOKIA" would hold the line: the reply wait gives up on it.
    Armer_Attente(Op);
}

void TExecution_Form::Envoyer_Requette_IMEI(int Op)
{
    Ligne(Op).Etat_Ligne = Etat_IMEI;
    Ligne(Op).Derniere_Commande = QStringLiteral("AT+CGSN");
    if (!Ecrire_Requete(Op))
        return;
    // Nor does the line wait for ever for an IMEI it can read.
    Armer_Attente(Op);
}

void TExecution_Form::Envoyer_Requette_HIST(int Op)
{
    QString Texte;
    if (Op == Operateur_Ooredoo)
        Texte = QStringLiteral("*221*") + Propre(Pin_Ooredoo) + u'#';
    else if (Op == Operateur_Mobilis)
        Texte = QStringLiteral("*631*01*") + Propre(Pin_Mobilis) + u'#';
    else
        return;
    Ligne(Op).Etat_Ligne = Etat_Historique;
    Affichage().Afficher_Attente(Op, QStringLiteral("Consultation historique!"));
    Ligne(Op).Derniere_Commande = Commande_USSD(Op, Texte);
    if (!Ecrire_Requete(Op))
        return;
    // Nothing reads the history's reply: the reply wait frees the line.
    Armer_Attente(Op);
}

void TExecution_Form::Envoyer_Requette_Convert_Bonus(int Op)
{
    if (Op != Operateur_Ooredoo)
        return;
    Ligne(Op).Etat_Ligne = Etat_Conversion_Bonus;
    Affichage().Afficher_Attente(Op, QStringLiteral("Conversion de Bonus!"));
    // Kept as the last command too: a re-send after "ERROR" must repeat this request,
    // never an older one.
    Ligne(Op).Derniere_Commande = QStringLiteral("AT+CUSD=1,\"*582#\",15");
    if (!Ecrire_Requete(Op))
        return;
    Armer_Attente(Op);
}

// ----- Activation SMS ---------------------------------------------------------------------------

void TExecution_Form::Envoyer_Activation_Mobilis()
{
    const int Com = Com_Mobilis_Activation != 0 ? Com_Mobilis_Activation : Mobilis_Envoi->ComNumber();
    if (Mobilis_Envoi->ComNumber() != Com)
        Mobilis_Envoi->Set_ComNumber(Com);
    Ligne(Operateur_Mobilis).Etat_Ligne = Etat_Operation_Envoyee;
    const TOperation_Courante &O = Ligne(Operateur_Mobilis).Operation_Courante;
    if (O.Numero_Stocke.isEmpty()) {
        Texte_SMS_Activation_Mobilis = O.N_Serie;
        Destination_SMS_Activation_Mobilis = QStringLiteral("444");
    } else if (O.N_Serie.isEmpty()) {
        Texte_SMS_Activation_Mobilis = O.Numero;
        Destination_SMS_Activation_Mobilis = QStringLiteral("600");
    }
    // A re-send after "ERROR" repeats the harmless first step, never the message.
    Ligne(Operateur_Mobilis).Derniere_Commande = QStringLiteral("AT+CMGF=1");
    Mobilis_Envoi->Ecrire(QByteArrayLiteral("AT+CMGF=1\r\n"));
    FEtape_Activation_Mobilis = 1;
    Pause_Activation_Mobilis_Timer->start();
    // The line never waits for ever, pauses included.
    Armer_Attente(Operateur_Mobilis);
}

void TExecution_Form::Pause_Activation_Mobilis_TimerTimer()
{
    const int Etape = std::exchange(FEtape_Activation_Mobilis, 0);
    // The activation ended meanwhile (a modem error, the reply wait): nothing more goes.
    if (Etape == 0 || Ligne(Operateur_Mobilis).Operation_Courante.Mode_ID != Mode_Activation_Mobilis
        || Ligne(Operateur_Mobilis).Etat_Ligne != Etat_Operation_Envoyee)
        return;
    Sans_Fuite(Operateur_Mobilis, [&] {
        if (Etape == 1) {
            Mobilis_Envoi->Ecrire(Coder_Windows1252(QStringLiteral("AT+CMGS=\"") + Propre(Destination_SMS_Activation_Mobilis)
                                                    + QStringLiteral("\"\r\n")));
            FEtape_Activation_Mobilis = 2;
            Pause_Activation_Mobilis_Timer->start();
            return;
        }
        Mobilis_Envoi->Ecrire(Coder_Windows1252(Propre(Texte_SMS_Activation_Mobilis) + Ctrl_Z));
        // The "+CMGS:" answer ends it; without one the reply wait does, counted from the message.
        Armer_Attente(Operateur_Mobilis);
    });
}

QString TExecution_Form::Envoyer_Activation_Djezzy()
{
    if (FEtape_Activation_Djezzy != 0)
        return QStringLiteral("Un message d'activation \"Djezzy\" est en cours d'envoi, réessayez dans un instant!");
    // On the line's own device the engine's writes would cut into the message and take
    // its "+CMGS:": the line is held meanwhile (refused while it runs an entry).
    const int Com = Djezzy_Activation->ComNumber();
    if (Com != 0 && Com == Djezzy_Envoi->ComNumber() && !FActivation_Djezzy_Tient_Ligne) {
        const QString Refus = Tenir_Ligne(Operateur_Djezzy, [](const QByteArray &) {});
        if (!Refus.isEmpty())
            return Refus;
        // Only the activation port reads the device.
        Djezzy_Envoi->Close();
        FActivation_Djezzy_Tient_Ligne = true;
        Attente_Activation_Djezzy_Timer->start();
    }
    try {
        Ecrire_Activation_Djezzy(QStringLiteral("AT+CMGF=1\r\n"));
    } catch (const Erreur_Telvane &E) {
        return E.Message();
    }
    FEtape_Activation_Djezzy = 1;
    Pause_Activation_Djezzy_Timer->start();
    return QString();
}

void TExecution_Form::Pause_Activation_Djezzy_TimerTimer()
{
    const int Etape = std::exchange(FEtape_Activation_Djezzy, 0);
    if (Etape == 0)
        return;
    Sans_Fuite(Operateur_Djezzy, [&] {
        if (Etape == 1) {
            Ecrire_Activation_Djezzy(QStringLiteral("AT+CMGS=\"888\"\r\n"));
            FEtape_Activation_Djezzy = 2;
            Pause_Activation_Djezzy_Timer->start();
            return;
        }
        Ecrire_Activation_Djezzy(Propre(Texte_Activation_Djezzy) + Ctrl_Z);
    });
}

void TExecution_Form::Ecrire_Activation_Djezzy(const QString &Texte)
{
    if (Djezzy_Activation->Ecrire(Coder_Windows1252(Texte)))
        return;
    const QString Message = Djezzy_Activation->Message_Erreur();
    Rendre_Ligne_Activation_Djezzy();
    throw Erreur_Telvane(Message);
}

void TExecution_Form::Get_Additionnel_Cod_Mobilis(QString &Code)
{
    Code_Distributeur_Mobilis = Lire_Code_Distributeur_Mobilis(QStringLiteral("00"));
    static const QStringList Codes{QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"), QStringLiteral("04"),
                                   QStringLiteral("05")};
    Code = Codes.contains(Code_Distributeur_Mobilis) ? Code_Distributeur_Mobilis : QString();
}
