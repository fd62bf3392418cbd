// Outcomes of the operations a line runs, the line advance and the wait step, the care of
// the ports (a silent port made anew, the COM numbers, a device gone and back), the signal
// and battery readers and the end of a Djezzy activation.
#include "engine/Execution_Unit.h"
#include "engine/Fenetre_Offres.h"

#include "common/Dialogues_Unit.h"
#include "common/Fontions_Procedures_Unit.h"
#include "common/Parametres_Unit.h"
#include "data/Procedures_SQL.h"
#include "engine/Appariement_Reponse.h"
#include "engine/Horloge_Moteur.h"
#include "platform/Ports_COM.h"

#include <QTimer>

namespace {
// What the line log says when the port care finds a line's device gone.
QString Texte_Port_Debranche(int Com) { return QStringLiteral("L'appareil du port COM%1 est débranché.").arg(Com); }

// A question of the engine's own (balance, signal, battery, maker, IMEI): its watchdog frees
// the line when its port fails.
bool Question_Du_Moteur(int Etat_Ligne)
{
    return Etat_Ligne == Etat_Consultation || Etat_Ligne == Etat_Constructeur || Etat_Ligne == Etat_IMEI;
}
} // namespace

// ----- The list of the day --------------------------------------------------------------------

void TExecution_Form::Refiltrer_Sur_Le_Jour(int Op)
{
    QString Jour = Ligne(Op).Operation_Courante.Date;
    if (Jour.isEmpty())
        Jour = Texte_Date(Horloge_Moteur::Aujourd_Hui());
    Affichage().Afficher_Jour(Transfert, QStringLiteral("Date='") + Jour + u'\'', QStringLiteral("Date=") + Convertir_Date_SQL(Jour));
}

// ----- The row of the running operation -------------------------------------------------------

int TExecution_Form::Transfert_Courant(int Operateur_ID) const
{
    const TOperation_Courante &O = Ligne(Operateur_ID).Operation_Courante;
    if (!Est_Mode_Operation(O.Mode_ID))
        return 0;
    bool Ok = false;
    const int Id = O.Transfert_ID.toInt(&Ok);
    return Ok ? Id : 0;
}

void TExecution_Form::Terminer_Transaction(int Operateur_ID)
{
    const int Id = Transfert_Courant(Operateur_ID);
    if (Id == 0)
        return;
    Ligne(Operateur_ID).Annulation_Demandee.Effacer(Id);
    // An offer window left open on a transaction that is over (the reply wait ran out, the
    // line's port was made anew) would send its choices into another dialogue.
    if (TFenetre_Offres *Fenetre = Fenetre_Offres_Montree(Operateur_ID))
        Fenetre->Fermer();
}

TFenetre_Offres *TExecution_Form::Fenetre_Offres_Montree(int Operateur_ID) const
{
    if (Operateur_ID != Operateur_Djezzy && Operateur_ID != Operateur_Ooredoo && Operateur_ID != Operateur_Sellekni)
        return nullptr;
    const int Id = Transfert_Courant(Operateur_ID);
    return Id != 0 && Fenetre_Offres_Ouverte.contains(Id) ? Fenetres_Offres[Operateur_ID] : nullptr;
}

void TExecution_Form::Afficher_Attente_Ligne(int Operateur_ID, const QString &Texte) { Affichage().Afficher_Attente(Operateur_ID, Texte); }

void TExecution_Form::Modifier_Ligne_Liste(int Transfert_ID, const QVariantMap &Valeurs)
{
    Modifier_Rang_Liste(Chercher_Ligne_Transfert(Transfert_ID), Valeurs);
}

void TExecution_Form::Modifier_Rang_Liste(int Rang, const QVariantMap &Valeurs)
{
    if (Rang < 0 || !Transfert)
        return;
    for (auto It = Valeurs.cbegin(); It != Valeurs.cend(); ++It) {
        if (Transfert->Index_Champ(It.key()) < 0)
            continue;
        try {
            Transfert->Modifier_Valeur(Rang, It.key(), It.value());
        } catch (const Erreur_Telvane &) {
            // The table holds the outcome; the list shows it after its next reload.
        }
    }
}

void TExecution_Form::Ecrire_Issue(int Op, int Status, const QString &Message, int Status_Affiche)
{
    const int Id = Transfert_Courant(Op);
    if (Id == 0)
        return;
    const QString Texte = Masquer_Pins(Message);
    if (Ligne(Op).Operation_Courante.Ecrite_Par_SMS) {
        Enregistrer_Trafic(QStringLiteral("Transaction %1 déjà écrite par son SMS, laissée telle quelle : %2").arg(Id).arg(Texte), Op);
        return;
    }
    Modifier_Ligne_Liste(Id, {{QStringLiteral("Status"), Status_Affiche < 0 ? Status : Status_Affiche},
                              {QStringLiteral("Message_Transfert"), Texte}});
    // A database that refuses the outcome is told to the clerk; the line goes on. One that
    // is away gets it once it answers again.
    try {
        Ecrire_En_Base(
            Op, Id, [&] { return QStringLiteral("Transaction %1 : Status=%2, Message_Transfert=\"%3\"").arg(Id).arg(Status).arg(Texte); },
            [Status, Texte, Id] { TTable_Transferts::Ecrire_Issue(Id, Status, Texte); });
    } catch (const Erreur_Telvane &E) {
        Signaler_Erreur(Op, QStringLiteral("Transaction %1 : %2").arg(Id).arg(E.Message()));
    }
}

void TExecution_Form::Signaler_Erreur(int Op, const QString &Message)
{
    Enregistrer_Trafic(Message, Op);
    // Shown once the engine's work of this event is done, never from inside it.
    QTimer::singleShot(0, this, [Message] { Afficher_Erreur(Message); });
}

// ----- Outcome procedures ----------------------------------------------------------------------

void TExecution_Form::procedure_envoi_en_cours(int Op)
{
    Affichage().Afficher_Attente(Op, QStringLiteral("Envoi en cours"));
    Relancer_Timer(Timer_Attente(Op));
    if (const int Id = Transfert_Courant(Op))
        Modifier_Ligne_Liste(Id, {{QStringLiteral("Status"), Status_En_Cours}});
}

void TExecution_Form::procedure_Confirmation(int Op)
{
    // Shown as the operator's menu answered, but stored "À vérifier" until the operator's
    // word comes: a program stopped before it must not leave a success on record.
    Ecrire_Issue(Op, Status_A_Verifier, QStringLiteral("CONFIRMATION ENVOYÉE"), Status_Succes);
    Montrer_Confirmation(Op);
}

void TExecution_Form::Montrer_Confirmation(int Op)
{
    Affichage().Afficher_Attente(Op, QStringLiteral("Confirmation"));
    Ligne(Op).Operation_Courante.Reponse_Decisive_Envoyee = true;
    Jouer_Son(QStringLiteral("Succes"));
}

void TExecution_Form::procedure_Succes(int Op, const QString &Texte)
{
    Affichage().Afficher_Attente(Op, QString());
    Arreter_Timer(Timer_Attente(Op));
    Ecrire_Issue(Op, Status_Succes, Texte);
    Terminer_Transaction(Op);
    Refiltrer_Sur_Le_Jour(Op);
}

void TExecution_Form::procedure_Attente_SMS(int Op, const QString &Texte)
{
    Affichage().Afficher_Attente(Op, QString());
    Arreter_Timer(Timer_Attente(Op));
    Ecrire_Issue(Op, 22, Texte);
    Terminer_Transaction(Op);
    Refiltrer_Sur_Le_Jour(Op);
}

void TExecution_Form::procedure_Echec(int Op, const QString &Texte)
{
    Affichage().Afficher_Attente(Op, QString());
    Arreter_Timer(Timer_Attente(Op));
    Ligne(Op).Ligne_Occupee = false;
    Ligne(Op).Etat_Ligne = Etat_Repos;
    // Without a running operation there is no row to write (the original wrote row 0).
    Ecrire_Issue(Op, Status_Echec, Texte);
    Terminer_Transaction(Op);
    Jouer_Son(QStringLiteral("Echec"));
}

void TExecution_Form::procedure_Doute(int Op, const QString &Texte)
{
    Affichage().Afficher_Attente(Op, QString());
    Arreter_Timer(Timer_Attente(Op));
    // Only an operation's doubt is for the next balance to settle. Until then the row says
    // so, never "Succès": nothing else may settle it.
    if (Transfert_Courant(Op) != 0)
        Ligne(Op).Operation_Douteuse = true;
    Ecrire_Issue(Op, Status_A_Verifier, Texte);
    Terminer_Transaction(Op);
}

bool TExecution_Form::Operation_Confirmee(int Op)
{
    const int Id = Transfert_Courant(Op);
    if (Id == 0)
        return false;
    try {
        return Lire_Etat_Transfert(Id).Message == QStringLiteral("CONFIRMATION ENVOYÉE");
    } catch (const Erreur_Telvane &E) {
        // Unreadable: the menu answer was sent in this dialogue or not, the operator's word
        // is taken as it comes.
        Enregistrer_Trafic(E.Message(), Op);
        return true;
    }
}

void TExecution_Form::Succes_Du_Transfert(int Op, const QString &Message)
{
    // A transfer goes through only once its menu is confirmed: a success before that is a
    // late or repeated one of an earlier transfer to the same number, or the word of a menu
    // that never came; the balance says which.
    if (!Operation_Confirmee(Op)) {
        Enregistrer_Trafic(QStringLiteral("Succès reçu avant toute confirmation : ") + Message, Op);
        procedure_Doute(Op, Message_Succes_Avant_Confirmation + Message);
        return;
    }
    procedure_Succes(Op, Message);
}

bool TExecution_Form::Reponse_D_Une_Autre_Operation(int Op, const QString &Reponse)
{
    Enregistrer_Trafic(QStringLiteral("Succès d'une autre opération, non retenu : ") + Reponse, Op);
    // Not answered yet: the operation's own menu or outcome may still come.
    if (!Operation_Confirmee(Op))
        return false;
    // Confirmed, but the operator's word is not this one: the balance settles it.
    procedure_Doute(Op, Message_Succes_Autre_Operation);
    return true;
}

void TExecution_Form::Abandonner_Consultation(int Op)
{
    const QString Probleme = QStringLiteral("Problème de réseau");
    TAffichage_Moteur &A = Affichage();
    const QString Credit = A.Credit_Affiche(Op);
    if (Credit == QStringLiteral("En attente..") || Credit == QStringLiteral("Appareil débranché!"))
        A.Afficher_Credit(Op, Probleme);
    A.Afficher_Attente(Op, Probleme);
    Jouer_Son(QStringLiteral("Echec"));
    Arreter_Timer(Timer_Attente(Op));
    Ligne(Op).Etat_Ligne = Etat_Repos;
    Ligne(Op).Ligne_Occupee = false;
    Executer_Entree(Op);
}

void TExecution_Form::Procedure_Reponse_Inattendu_Consultation(int Op, const QString &Texte)
{
    Ligne(Op).Derniere_Commande = QStringLiteral("AT+CSQ");
    Envoyer_Commande_AT(Ligne(Op).Derniere_Commande, Op);
    Affichage().Afficher_Credit(Op, Texte);
    Lancer_Operation_Suivante(Op);
    // Nothing else to run: the line still waits for that signal answer, not for ever.
    if (!Ligne(Op).Ligne_Occupee)
        Armer_Attente(Op);
}

void TExecution_Form::Procedure_Wait(int Op, int Duree, const QString &Texte)
{
    Affichage().Afficher_Attente(Op, Texte);
    QTimer *T = Timer_Wait(Op);
    T->setInterval(std::max(0, Duree));
    T->start();
}

// ----- Line advance ------------------------------------------------------------------------

void TExecution_Form::Lancer_Operation_Suivante(int Op)
{
    Arreter_Timer(Timer_Attente(Op));
    Ligne(Op).Ligne_Occupee = false;
    Terminer_Transaction(Op);
    if (Liste_Attente(Op).IsEmpty())
        return;
    if (Ligne(Op).Ligne_Retenue) {
        Ligne(Op).Suite_Differee = true;
        return;
    }
    Executer_Expediteur(Op);
}

// ----- Reply wait ------------------------------------------------------------------------------

void TExecution_Form::Clore_Operation_Sans_Reponse(int Op)
{
    const int Id = Transfert_Courant(Op);
    if (Id == 0)
        return;
    Etat_Transfert E;
    try {
        E = Lire_Etat_Transfert(Id);
    } catch (const Erreur_Connexion_BDD &Erreur) {
        // Its row is not among those loaded and the table can't be read: the row keeps
        // what it holds, and the line is not left waiting for ever.
        Enregistrer_Trafic(QStringLiteral("Transaction %1 : %2").arg(Id).arg(Erreur.Message()), Op);
        return;
    }
    const bool En_Cours =
        E.Dans_Liste ? E.Status == Status_En_Cours : E.Trouve && E.Status == Status_Echec && E.Message.isEmpty();
    const TOperation_Courante &O = Ligne(Op).Operation_Courante;
    // A Mobilis request or a Sellekni card acts by itself: gone out, it may have been done
    // though its reply was lost, and its row holds that doubt already. The balance that
    // follows says whether it was done (or a Mobilis SMS, which may still come).
    const bool Requete_Decisive_Partie =
        Requete_Decisive(Op, O.Mode_ID) && O.Reponse_Decisive_Envoyee
        && (En_Cours || (E.Status == Status_A_Verifier && E.Message == Message_Requete_Envoyee));
    if (Requete_Decisive_Partie) {
        if (Op == Operateur_Mobilis)
            Attendre_SMS_Transfert_Mobilis(true);
        procedure_Doute(Op, QStringLiteral("AUCUNE RÉPONSE DE L'OPÉRATEUR"));
    } else if (En_Cours && Op == Operateur_Sellekni && (O.Mode_ID == Mode_Recharge_Sellekni || O.Reponse_Decisive_Envoyee))
        // So too a Sellekni offer chosen.
        procedure_Doute(Op, QStringLiteral("AUCUNE RÉPONSE DE L'OPÉRATEUR"));
    else if (En_Cours)
        procedure_Echec(Op, QStringLiteral("AUCUNE RÉPONSE DE L'OPÉRATEUR"));
    else if (E.Trouve && (E.Status == Status_Succes || E.Status == Status_A_Verifier)
             && E.Message == QStringLiteral("CONFIRMATION ENVOYÉE"))
        // The confirmation was answered but the operator never said what became of it:
        // doubtful, for the next balance to settle, never a plain success.
        procedure_Doute(Op, QStringLiteral("CONFIRMATION ENVOYÉE, AUCUNE RÉPONSE DE L'OPÉRATEUR"));
}

void TExecution_Form::Expirer_Attente(int Op, const char *Nom)
{
    Enregistrer_Trafic(QString::fromLatin1(Nom), Op);
    Finir_Attente(Op);
}

void TExecution_Form::Finir_Attente(int Op)
{
    Arreter_Timer(Timer_Attente(Op));
    if (Ligne(Op).Etat_Ligne == Etat_Repos && !Ligne(Op).Ligne_Occupee)
        return;
    // The phone's maker or IMEI never came: no operation was running, no row is touched.
    if (Op == Operateur_Mobilis && Detection_Mobilis_En_Cours()) {
        Abandonner_Detection_Mobilis();
        return;
    }
    Clore_Operation_Sans_Reponse(Op);
    // An activation SMS left unanswered ends as failed: the line gets its COM number back.
    if (Op == Operateur_Mobilis && Ligne(Op).Operation_Courante.Mode_ID == Mode_Activation_Mobilis
        && Ligne(Op).Etat_Ligne == Etat_Operation_Envoyee) {
        Fin_Activation_Mobilis(false);
        return;
    }
    // The line waits for nothing any more; what is left of the old reply goes too.
    Ligne(Op).Etat_Ligne = Etat_Repos;
    Ligne(Op).Assembleur = Assembleur_Reponse(Op);
    Ligne(Op).Tampon_Reponse.clear();
    Lancer_Operation_Suivante(Op);
}

void TExecution_Form::Attente_Sans_Appareil(int Op, int Transfert_ID)
{
    const TLigne &L = Ligne(Op);
    // Only the wait of the entry that ran when the device went, and only while it is away.
    if (!L.Appareil_Debranche || L.Ligne_Retenue || !Timer_Attente(Op)->isActive() || Transfert_Courant(Op) != Transfert_ID)
        return;
    // An engine request of its own is given up by the signal watchdog (Requete_Non_Ecrite).
    if (Question_Du_Moteur(L.Etat_Ligne))
        return;
    Enregistrer_Trafic(QStringLiteral("Appareil absent : fin de l'attente de la réponse"), Op);
    Finir_Attente(Op);
}

// ----- Port care -----------------------------------------------------------------------------

void TExecution_Form::Destroy_Create_Com_Envoi(int Op)
{
    // A console holds the port: it is not taken from it. The line gives up its request.
    if (Ligne(Op).Ligne_Retenue) {
        Ligne(Op).Etat_Ligne = Etat_Repos;
        Ligne(Op).Ligne_Occupee = false;
        Ligne(Op).Suite_Differee = !Liste_Attente(Op).IsEmpty();
        return;
    }
    // An operation still waiting on the old port will never hear its reply.
    Clore_Operation_Sans_Reponse(Op);
    // Nor will the maker or IMEI question: detection is given up with the port.
    if (Op == Operateur_Mobilis && Detection_Mobilis_En_Cours())
        Noter_Detection_Mobilis_Abandonnee();
    Port_Serie *Ancien = Port_Ligne(Op);
    const int Com = Ancien->ComNumber();
    const QString Nom = Ancien->objectName();
    Ancien->Set_Gestionnaire_Reception({});
    Ancien->disconnect(this);
    Ancien->Close();
    Ancien->setObjectName(QString());
    Ancien->deleteLater();

    auto *Port = new Port_Serie(this);
    Port->setObjectName(Nom);
    Port->Set_ComNumber(Com);
    Port->Set_Gestionnaire_Reception(Gestionnaire_Reception_Ligne(Op));
    Surveiller_Port(Port, Op);
    switch (Op) {
    case Operateur_Ooredoo:
        Ooredoo_Envoi = Port;
        break;
    case Operateur_Mobilis:
        Mobilis_Envoi = Port;
        break;
    case Operateur_Djezzy:
        Djezzy_Envoi = Port;
        break;
    case Operateur_Sellekni:
        Sellekni_Envoi = Port;
        break;
    }
    Ligne(Op).Assembleur = Assembleur_Reponse(Op);
    Ligne(Op).Tampon_Reponse.clear();
    // A device gone is why nothing answered: the panel says so.
    if (Com > 0 && Chemin_Port(Com).isEmpty())
        Noter_Appareil_Absent(Op, Texte_Port_Debranche(Com));

    // The unanswered request is given up: the line is free and idle, and goes on.
    Ligne(Op).Etat_Ligne = Etat_Repos;
    Ligne(Op).Ligne_Occupee = false;
    Executer_Expediteur(Op);
}

void TExecution_Form::Affecter_les_ComNumber()
{
    const Ports_Lignes P = Lire_Ports_Lignes();
    Com_Mobilis = P.Mobilis;
    Com_Djezzy = P.Djezzy;
    Com_Ooredoo = P.Ooredoo;
    Com_Sellekni = P.Sellekni;
    Com_Djezzy_Activation = P.Djezzy_Activations != 0 ? P.Djezzy_Activations : Com_Djezzy;
    Com_Mobilis_Activation = P.Mobilis_Activations != 0 ? P.Mobilis_Activations : Com_Mobilis;

    for (Port_Serie *Port : {Mobilis_Envoi, Djezzy_Envoi, Ooredoo_Envoi, Sellekni_Envoi})
        Port->Close();
    Mobilis_Envoi->Set_ComNumber(Com_Mobilis);
    Djezzy_Envoi->Set_ComNumber(Com_Djezzy);
    Ooredoo_Envoi->Set_ComNumber(Com_Ooredoo);
    Sellekni_Envoi->Set_ComNumber(Com_Sellekni);
    Djezzy_Activation->Set_ComNumber(Com_Djezzy_Activation);

    if (Com_Ooredoo == 0)
        Affichage().Afficher_Credit(Operateur_Ooredoo, QStringLiteral("Appareil débranché!"));
    if (Com_Djezzy == 0)
        Affichage().Afficher_Credit(Operateur_Djezzy, QStringLiteral("Appareil débranché!"));
    if (Com_Sellekni == 0)
        Affichage().Afficher_Credit(Operateur_Sellekni, QStringLiteral("Appareil sellekni débranché!"));
    Veille_Appareils_Timer->start();
}

// ----- The line's device ---------------------------------------------------------------------

namespace {
QString Texte_Debranche(int Op)
{
    return Op == Operateur_Sellekni ? QStringLiteral("Appareil sellekni débranché!") : QStringLiteral("Appareil débranché!");
}
} // namespace

void TExecution_Form::Noter_Appareil_Absent(int Op, const QString &Raison)
{
    TLigne &L = Ligne(Op);
    if (!L.Appareil_Debranche) {
        L.Appareil_Debranche = true;
        L.Credit_Avant_Debranchement = Affichage().Credit_Affiche(Op);
        // Once per unplug: the requests that fail meanwhile say nothing more.
        Enregistrer_Trafic(Raison.isEmpty() ? QStringLiteral("Appareil débranché") : Raison, Op);
        if (!Veille_Appareils_Timer->isActive())
            Veille_Appareils_Timer->start();
    }
    Affichage().Afficher_Credit(Op, Texte_Debranche(Op));
    Affichage().Afficher_Intensite_Signal(Op, 0);
    Affichage().Afficher_Attente(Op, QString());
    // No answer reaches a port that is gone: an operation waiting for one ends now, as its
    // reply wait would, once the write or event that found the device gone is over (a
    // request handed over as the device failed is waited for only after its write).
    const int Id = Transfert_Courant(Op);
    QTimer::singleShot(0, this, [this, Op, Id] { Sans_Fuite(Op, [&] { Attente_Sans_Appareil(Op, Id); }); });
}

void TExecution_Form::Noter_Appareil_Present(int Op)
{
    TLigne &L = Ligne(Op);
    if (!std::exchange(L.Appareil_Debranche, false))
        return;
    Enregistrer_Trafic(QStringLiteral("L'appareil du port COM%1 est rebranché.").arg(Port_Ligne(Op)->ComNumber()), Op);
    // The Mobilis balances come by SMS, not in answer to this write: the last ones come back.
    if (Op == Operateur_Mobilis && Affichage().Credit_Affiche(Op) == Texte_Debranche(Op))
        Affichage().Afficher_Credit(Op, L.Credit_Avant_Debranchement);
}

void TExecution_Form::Requete_Non_Ecrite(int Op)
{
    // A closing balance is asked again once the phone is back.
    Differer_Fermeture(Op);
    // No answer will come: the signal watchdog makes the port anew and frees the line.
    Arreter_Timer(Timer_Attente_Credit(Op));
    Arreter_Timer(Timer_CSCS_GSM(Op));
    Relancer_Timer(Timer_PING(Op));
}

void TExecution_Form::Surveiller_Port(Port_Serie *Port, int Op)
{
    connect(Port, &Port_Serie::Erreur_Port, this, [this, Op, Port](QSerialPort::SerialPortError Erreur, const QString &) {
        if (Port == Port_Ligne(Op))
            Sans_Fuite(Op, [&] { Erreur_Port_Ligne(Op, Erreur); });
    });
}

void TExecution_Form::Erreur_Port_Ligne(int Op, QSerialPort::SerialPortError Erreur)
{
    // Other errors (a read that failed once) leave the device where it is.
    if (Erreur != QSerialPort::ResourceError)
        return;
    Noter_Appareil_Absent(Op, Texte_Port_Debranche(Port_Ligne(Op)->ComNumber()));
    TLigne &L = Ligne(Op);
    if (L.Ligne_Retenue)
        return;
    // A balance round or a model query waits for nothing more. An operation's wait ends
    // through Noter_Appareil_Absent.
    if (Question_Du_Moteur(L.Etat_Ligne))
        Requete_Non_Ecrite(Op);
}

void TExecution_Form::Veiller_Appareil(int Op)
{
    TLigne &L = Ligne(Op);
    Port_Serie *Port = Port_Ligne(Op);
    const int Com = Port->ComNumber();
    // A line lent out is the console's, and a question of the engine's own (balance, signal,
    // battery, maker, IMEI) is left to its watchdog, which its port's error sets going. Any
    // other is looked at whatever it does: an operation waiting for its answer writes
    // nothing that would tell it the device went, and a line that gave up its operation
    // when the device went must find it back without waiting for its own rest.
    if (Com <= 0 || L.Ligne_Retenue || Question_Du_Moteur(L.Etat_Ligne))
        return;
    const bool Au_Repos = !L.Ligne_Occupee && L.Etat_Ligne == Etat_Repos;
    if (!L.Appareil_Debranche) {
        if (Chemin_Port(Com).isEmpty()) {
            // A line at work keeps its port: an error it reports still reaches the line.
            if (Au_Repos)
                Port->Close();
            Noter_Appareil_Absent(Op, Texte_Port_Debranche(Com));
        }
        return;
    }
    if (Chemin_Port(Com).isEmpty())
        return;
    // A line at work keeps a port it opened since: its own writes tell.
    if (!Au_Repos && Port->Est_Ouvert())
        return;
    // Opened anew: a descriptor of the device that went is no use.
    Port->Close();
    if (!Verifier_Port_Ligne(Op).isEmpty())
        return;
    Noter_Appareil_Present(Op);
    // Its balance and signal, as after an operation; a line at work runs them in turn.
    if (Liste_Attente(Op).IsEmpty())
        Inserer_Requette_Credit(Op, 0, 0, 0);
    Envoyer_La_Requette(Op);
}

void TExecution_Form::Debrancher_Lignes_Detection()
{
    for (int Op : {Operateur_Ooredoo, Operateur_Djezzy, Operateur_Mobilis}) {
        Port_Ligne(Op)->Close();
        Port_Ligne(Op)->Set_ComNumber(0);
        Affichage().Afficher_Credit(Op, QStringLiteral("Appareil débranché!"));
        Affichage().Afficher_Intensite_Signal(Op, 0);
    }
    Com_Ooredoo = Com_Djezzy = Com_Mobilis = 0;
}

// ----- Signal and battery readers -----------------------------------------------------------

namespace {
bool Est_Chiffre(QChar C) { return C >= u'0' && C <= u'9'; }

// The values after Marque: blanks, commas and digits, blanks removed ("17,99").
QString Valeurs_Apres(const QString &Reponse, const QString &Marque)
{
    const qsizetype P = Reponse.indexOf(Marque);
    if (P < 0)
        return QString();
    QString R;
    for (qsizetype I = P + Marque.size(); I < Reponse.size(); ++I) {
        const QChar C = Reponse.at(I);
        if (C == u' ')
            continue;
        if (C != u',' && !Est_Chiffre(C))
            break;
        R += C;
    }
    return R;
}

// A field of digits; 0 when it holds none or too many to be a level.
int Lire_Entier(QStringView Champ)
{
    if (Champ.isEmpty() || Champ.size() > 6)
        return 0;
    for (QChar C : Champ)
        if (!Est_Chiffre(C))
            return 0;
    return Champ.toInt();
}
} // namespace

int TExecution_Form::Get_signal_quality(const QString &Reponse)
{
    const QString V = Valeurs_Apres(Reponse, QStringLiteral("CSQ:"));
    return Lire_Entier(QStringView(V).left(V.indexOf(u',') < 0 ? V.size() : V.indexOf(u',')));
}

int TExecution_Form::Get_Niveau_Batterie(const QString &Reponse, bool &En_Charge)
{
    En_Charge = false;
    const QString V = Valeurs_Apres(Reponse, QStringLiteral("CBC:"));
    if (V.isEmpty())
        return 0;
    En_Charge = V.startsWith(u'1');
    const qsizetype Virgule = V.indexOf(u',');
    if (Virgule < 0)
        return Lire_Entier(V);
    // "+CBC: 0,85,4100": a voltage after the level is no part of it.
    const qsizetype Suivante = V.indexOf(u',', Virgule + 1);
    return Lire_Entier(QStringView(V).mid(Virgule + 1, Suivante < 0 ? -1 : Suivante - Virgule - 1));
}

// ----- Djezzy activation ------------------------------------------------------------------------

void TExecution_Form::Fin_Activation_Djezzy()
{
    Rendre_Ligne_Activation_Djezzy();
    emit Activation_Djezzy_Terminee();
}

void TExecution_Form::Rendre_Ligne_Activation_Djezzy()
{
    Djezzy_Activation->Close();
    Attente_Activation_Djezzy_Timer->stop();
    // What was left of the message goes no more.
    Pause_Activation_Djezzy_Timer->stop();
    FEtape_Activation_Djezzy = 0;
    if (std::exchange(FActivation_Djezzy_Tient_Ligne, false))
        Rendre_Ligne(Operateur_Djezzy);
}

// ----- Cancel requests ------------------------------------------------------------------------

void TExecution_Form::Annuler_Operation_En_Cours()
{
    for (int Op : Operateurs_Lignes) {
        // The one running, also while an offer window holds its menu (line not busy).
        if (Ligne(Op).Ligne_Occupee || Ligne(Op).Etat_Ligne != Etat_Repos)
            if (const int Id = Transfert_Courant(Op))
                Ligne(Op).Annulation_Demandee.Demander(Id);
        // Those still before their request too (the line on its balance round, or on
        // another operation): they will not be sent.
        for (const Requette_Liste_Attente &E : Liste_Attente(Op))
            if (Est_Mode_Operation(E.Mode_ID) && E.Transfert_ID != 0)
                Ligne(Op).Annulation_Demandee.Demander(E.Transfert_ID);
    }
}

bool TExecution_Form::Annulation_Active(int Operateur_ID) const
{
    const int Id = Transfert_Courant(Operateur_ID);
    return Id != 0 && Ligne(Operateur_ID).Annulation_Demandee.Est_Demandee(Id);
}
