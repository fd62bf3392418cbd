// The Mobilis line: the phone's model and IMEI, the transfer and balance replies (which only
// say that an SMS will follow), and the SMS that the reader hands over: balances, a transfer's
// confirmation or failure, received credit. What they mean is decided in Analyse_Mobilis;
// here the decisions are carried out on the line, its rows and its panel.
#include "engine/Execution_Unit.h"

#include "common/Fontions_Procedures_Unit.h"
#include "common/Parametres_Unit.h"
#include "common/Texte_Ascii.h"
#include "data/Connexions_Unit.h"
#include "data/Procedures_SQL.h"
#include "data/Table_Transferts.h"
#include "engine/Analyse_Mobilis.h"
#include "engine/Horloge_Moteur.h"
#include "engine/Nokia_Unit.h"

#include <QFile>
#include <memory>
#include <QTimer>

namespace {
constexpr int Op = Operateur_Mobilis;

// The text of a reply as the row and the exchange keep it.
QString Texte_De(const Reponse_Modem &R) { return R.Nature == Nature_Reponse::USSD && !R.Corps.isEmpty() ? R.Corps : R.Texte; }

const QString Format_Heure_SMS = QStringLiteral("hh:mm:ss");
constexpr qsizetype Taille_Max_Reponse_Constructeur = 1024;
} // namespace

// ----- Model detection ---------------------------------------------------------------------------

void TExecution_Form::Mobilis_ModelTriggerAvail(const QByteArray &Octets)
{
    Sans_Fuite(Op, [&] {
        const QString Morceau = Majuscules_Ascii(Construire_Morceau_Port(Octets));
        Enregistrer_Trafic(Morceau + QStringLiteral(" (Lecture)"), Op);
        const int Etat = Ligne(Op).Etat_Ligne;
        const Decision_Modele_Mobilis D = Analyser_Morceau_Modele_Mobilis(Etat, Morceau, Reponse_Constructeur_Mobilis);
        // A read may cut the maker answer anywhere: the next one is looked at with it. A
        // maker answer is a few lines; more than that is not kept.
        if (Etat == Etat_Constructeur && D.Suite == Suite_Modele_Mobilis::Ignorer)
            Reponse_Constructeur_Mobilis = (Reponse_Constructeur_Mobilis + Morceau).right(Taille_Max_Reponse_Constructeur);
        else
            Reponse_Constructeur_Mobilis.clear();
        switch (D.Suite) {
        case Suite_Modele_Mobilis::Ignorer:
            return;
        case Suite_Modele_Mobilis::Demander_IMEI:
            Modele_Nokia = true;
            Envoyer_Requette_IMEI(Op);
            return;
        case Suite_Modele_Mobilis::Autre_Constructeur:
            // Its whole answer is in: the question's reply wait would only hold the sales.
            Arreter_Timer(Timer_Attente(Op));
            Abandonner_Detection_Mobilis();
            return;
        case Suite_Modele_Mobilis::IMEI_Lu:
            // From now on the port's reading goes through the reply assembly.
            IMEI_Mobilis = D.IMEI;
            // The question is answered, whether or not what follows can be written: its
            // wait left running would end that step early (the queue started under the
            // port care's watchdog).
            Arreter_Timer(Timer_Attente(Op));
            try {
                Envoyer_Requette_CSCS_GSM(Op);
            } catch (const std::exception &E) {
                Enregistrer_Trafic(QString::fromLocal8Bit(E.what()), Op);
            }
            Demarrer_Lecture_SMS_Mobilis();
            return;
        }
    });
}

bool TExecution_Form::Detection_Mobilis_En_Cours() const
{
    const int Etat = Ligne(Op).Etat_Ligne;
    return IMEI_Mobilis.isEmpty() && (Etat == Etat_Constructeur || Etat == Etat_IMEI);
}

void TExecution_Form::Noter_Detection_Mobilis_Abandonnee()
{
    Enregistrer_Trafic(Ligne(Op).Etat_Ligne == Etat_Constructeur
                           ? QStringLiteral("Le téléphone ne s'est pas annoncé comme un Nokia : détection abandonnée, les SMS de Mobilis ne sont pas lus")
                           : QStringLiteral("Le téléphone n'a pas donné d'IMEI lisible : détection abandonnée, les SMS de Mobilis ne sont pas lus"),
                       Op);
    // A phone that named the maker but gave no IMEI has no SMS reader either: its balances
    // are not asked by the code whose answer comes by SMS, which nothing would read.
    Modele_Nokia = false;
}

void TExecution_Form::Abandonner_Detection_Mobilis()
{
    // Taken as a phone of another maker. The balance round below takes the line out of
    // detection: a late maker or IMEI answer goes through the reply assembly, which has
    // nothing to give it to.
    Noter_Detection_Mobilis_Abandonnee();
    Ligne(Op).Assembleur = Assembleur_Reponse(Op);
    Ligne(Op).Tampon_Reponse.clear();
    // As after an IMEI read, its first balance round, which on such a phone is its signal
    // and battery; the queue runs after it.
    Envoyer_Requette_Credit(Op);
}

void TExecution_Form::Demarrer_Lecture_SMS_Mobilis()
{
    QString Dossier = Get_Chemin_PC_Suite();
    if (!Dossier.isEmpty() && !Dossier.endsWith(u'/'))
        Dossier += u'/';
    Chemin_Export_SMS = Chemin_Export_SMS_Nokia(Dossier, IMEI_Mobilis);
    // The phone software's programs, named as processes are here ("PCSuite.exe" is "PCSuite").
    Chemin_PC_Suite = Dossier + QStringLiteral("PCSuite");
    const bool Installe = !Dossier.isEmpty() && QFile::exists(Chemin_PC_Suite)
                          && QFile::exists(Dossier + QStringLiteral("CommunicationCentre"));
    if (!Modele_Nokia || !Installe) {
        Enregistrer_Trafic(QStringLiteral("Logiciel du téléphone absent : les SMS de Mobilis ne sont pas lus"), Op);
        return;
    }
    PC_Suite_Disponible = true;
    // Measured again by the first balance SMS.
    Latence_Mobilis = 0;
    try {
        Recharger_Attentes_SMS_Mobilis();
    } catch (const Erreur_Telvane &E) {
        Enregistrer_Trafic(E.Message(), Op);
    }
    Lancer_PC_Suite();
    if (TNokia_Form *Lecteur = Lecteur_SMS_Mobilis ? Lecteur_SMS_Mobilis : Nokia_Form)
        Lecteur->Demarrer(Identifiant_Telephone_Nokia(IMEI_Mobilis), Chemin_Export_SMS);
}

// ----- Transfers and bills -------------------------------------------------------------------------

void TExecution_Form::Effectuer_Flexy_Traitement_Mobilis(const Reponse_Modem &R) { Traiter_Transfert_Mobilis(R, false); }

void TExecution_Form::Annuler_Flexy_Traitement_Mobilis(const Reponse_Modem &R) { Traiter_Transfert_Mobilis(R, true); }

void TExecution_Form::Traiter_Transfert_Mobilis(const Reponse_Modem &R, bool Annulation)
{
    Enregistrer_Trafic(QStringLiteral("Flexy_Traitement_Mobilis"), Op);
    Ajouter_ValeurChamp(Op, Texte_De(R));
    TOperation_Courante &O = Ligne(Op).Operation_Courante;
    const Decision_Transfert_Mobilis D = Analyser_Reponse_Transfert_Mobilis(R, O.Mode_ID, Annulation);
    switch (D.Suite) {
    case Suite_Transfert_Mobilis::Ignorer:
        return;
    case Suite_Transfert_Mobilis::Repondre_Menu:
        // The reply wait keeps counting from the request.
        O.Reponse = D.Option;
        Envoyer_Reponse(Op, D.Option);
        return;
    case Suite_Transfert_Mobilis::Attente_SMS:
        Relancer_Timer(AttenteReponse_MobilisTimer);
        Attendre_SMS_Transfert_Mobilis(false);
        procedure_Attente_SMS(Op, D.Message);
        // The line goes on; the outcome comes by SMS.
        Envoyer_Requette_CSQ(Op);
        return;
    case Suite_Transfert_Mobilis::Activation_Envoyee:
        // One end for the activation SMS, whichever handler saw its answer.
        Fin_Activation_Mobilis(true);
        return;
    case Suite_Transfert_Mobilis::Doute:
        // The request may have gone through: its SMS, if one comes, settles it.
        Attendre_SMS_Transfert_Mobilis(true);
        procedure_Doute(Op, D.Message);
        Lancer_Operation_Suivante(Op);
        return;
    }
}

void TExecution_Form::Attendre_SMS_Transfert_Mobilis(bool En_Doute)
{
    const TOperation_Courante &O = Ligne(Op).Operation_Courante;
    const int Id = Transfert_Courant(Op);
    // Its SMS came first: settled, it waits no more; to be checked, it waits already.
    if (Id == 0 || O.Ecrite_Par_SMS)
        return;
    // Waiting since its request was written: the answer may put it in doubt.
    if (const int R = MobilisReponseOp.Chercher_Ligne(QStringLiteral("Transfert_ID"), Id); R >= 0) {
        if (En_Doute)
            MobilisReponseOp.Modifier_Valeur(R, QStringLiteral("Doute"), true);
        return;
    }
    try {
        MobilisReponseOp.Ajouter_Ligne({{QStringLiteral("Transfert_ID"), Id},
                                        {QStringLiteral("Numero"), O.Numero},
                                        {QStringLiteral("Montant"), O.Montant.toInt()},
                                        {QStringLiteral("DateTime"), Horloge_Moteur::Maintenant().addSecs(Latence_Mobilis)},
                                        {QStringLiteral("Doute"), En_Doute}});
    } catch (const Erreur_Telvane &E) {
        Enregistrer_Trafic(E.Message(), Op);
    }
}

// ----- Balance, signal and battery ------------------------------------------------------------------

void TExecution_Form::Consultation_Traitement_Mobilis(const Reponse_Modem &R) { Traiter_Consultation_Mobilis(R); }

void TExecution_Form::Traiter_Consultation_Mobilis(const Reponse_Modem &R)
{
    Enregistrer_Trafic(QStringLiteral("Consultation_Traitement_Mobilis"), Op);
    switch (Analyser_Reponse_Consultation_Mobilis(R, Ligne(Op).Compteur_Consultation, Ligne(Op).Codages_Texte_USSD)) {
    case Genre_Consultation_Mobilis::Attente_SMS_Solde:
        Relancer_Timer(AttenteReponse_MobilisTimer);
        Heure_Demande_Solde = Horloge_Moteur::Maintenant();
        Attente_SMS_Solde = true;
        Solde_SMS_Annonce = true;
        Envoyer_Requette_CSQ(Op);
        return;
    case Genre_Consultation_Mobilis::Codage_Septets:
        Ligne(Op).Codages_Texte_USSD = Codage_Septets;
        Envoyer_Requette_Credit(Op);
        return;
    case Genre_Consultation_Mobilis::Redemander:
        ++Ligne(Op).Compteur_Consultation;
        Envoyer_Requette_Credit(Op);
        return;
    case Genre_Consultation_Mobilis::Abandonner:
        Abandonner_Consultation(Op);
        return;
    case Genre_Consultation_Mobilis::Signal:
        Arreter_Timer(PING_Mobilis_Timer);
        Affichage().Afficher_Intensite_Signal(Op, Get_signal_quality(R.Texte));
        Envoyer_Requette_CBC(Op);
        return;
    case Genre_Consultation_Mobilis::Batterie: {
        bool En_Charge = false;
        const int Niveau = Get_Niveau_Batterie(R.Texte, En_Charge);
        Arreter_Timer(Attente_Mobilis_Timer);
        Affichage().Afficher_Niveau_Batterie(Op, Niveau, En_Charge);
        Affichage().Afficher_Attente(Op, QStringLiteral("Prèt à envoyer"));
        Ligne(Op).Etat_Ligne = Etat_Repos;
        Ligne(Op).Ligne_Occupee = false;
        Envoyer_la_requette_Mobilis();
        return;
    }
    case Genre_Consultation_Mobilis::Ignorer:
        return;
    case Genre_Consultation_Mobilis::Inattendue:
        Procedure_Reponse_Inattendu_Consultation(Op, R.Texte);
        return;
    }
}


// ----- SMS from Mobilis ----------------------------------------------------------------------------

QList<Attente_SMS_Transfert> TExecution_Form::Attentes_SMS_Mobilis() const
{
    QList<Attente_SMS_Transfert> L;
    for (int I = 0; I < MobilisReponseOp.Nombre_Lignes(); ++I)
        L.append({MobilisReponseOp.Valeur(I, QStringLiteral("Transfert_ID")).toInt(), MobilisReponseOp.Texte(I, QStringLiteral("Numero")),
                  MobilisReponseOp.Valeur(I, QStringLiteral("Montant")).toInt(),
                  MobilisReponseOp.Valeur(I, QStringLiteral("DateTime")).toDateTime(),
                  MobilisReponseOp.Valeur(I, QStringLiteral("Doute")).toBool()});
    return L;
}

void TExecution_Form::Recharger_Attentes_SMS_Mobilis()
{
    // A row "À vérifier" may be a request sent just before the program stopped, or one a
    // notice put in doubt: its SMS may still come. Only this post's: another post's phone gets the SMS of its own transfers.
    const QList<TTable_Transferts::Ligne_En_Attente> Lignes = TTable_Transferts::Lire_Lignes_En_Attente(
        Op, {Status_Attente_SMS, Status_A_Verifier}, Horloge_Moteur::Maintenant().addDays(-1), Poste);
    for (const TTable_Transferts::Ligne_En_Attente &L : Lignes) {
        if (MobilisReponseOp.Chercher_Ligne(QStringLiteral("Transfert_ID"), L.Transfert_ID) >= 0)
            continue;
        // The moment of the row stands for that of the announcement, seconds later.
        MobilisReponseOp.Ajouter_Ligne({{QStringLiteral("Transfert_ID"), L.Transfert_ID},
                                        {QStringLiteral("Numero"), Decoder_Numero(L.Correspondant_Num)},
                                        {QStringLiteral("Montant"), L.Montant},
                                        {QStringLiteral("DateTime"), L.DateHeure.addSecs(Latence_Mobilis)},
                                        {QStringLiteral("Doute"), L.Status == Status_A_Verifier}});
    }
}

void TExecution_Form::Resynchroniser_Attentes_SMS_Mobilis()
{
    // A transfer settled by a message whose commit's answer was lost: its row says so. Left
    // waiting here, it would take the confirmation of a retry to the same number and amount.
    for (const Attente_SMS_Transfert &A : Attentes_SMS_Mobilis()) {
        std::optional<TTable_Transferts::Etat> E;
        std::optional<TTable_Transferts::Soldes_Ligne> Soldes;
        try {
            E = TTable_Transferts::Lire_Etat(A.Transfert_ID);
            Soldes = TTable_Transferts::Lire_Soldes(A.Transfert_ID);
        } catch (const Erreur_Telvane &Erreur) {
            Enregistrer_Trafic(Erreur.Message(), Op);
            return;
        }
        // A request with no answer yet, or none before a restart: no message wrote its row.
        if (!E || !Soldes || Soldes->Status == Status_Attente_SMS
            || (Soldes->Status == Status_A_Verifier && E->Message_Transfert == Message_Requete_Envoyee))
            continue;
        Noter_Ecrite_Par_SMS(A.Transfert_ID);
        Modifier_Ligne_Liste(A.Transfert_ID, {{QStringLiteral("Status"), Soldes->Status},
                                              {QStringLiteral("Message_Transfert"), E->Message_Transfert},
                                              {QStringLiteral("Ancien_Credit"), Soldes->Ancien_Credit},
                                              {QStringLiteral("Nouveau_Credit"), Soldes->Nouveau_Credit}});
        const int R = MobilisReponseOp.Chercher_Ligne(QStringLiteral("Transfert_ID"), A.Transfert_ID);
        if (Soldes->Status == Status_A_Verifier)
            MobilisReponseOp.Modifier_Valeur(R, QStringLiteral("Doute"), true);
        else
            Oublier_Attente_SMS_Mobilis(A.Transfert_ID);
    }
}

// What one SMS does: its writes on the transaction table, all or none with the reader's
// record of the message, then what the engine shows and holds, once they are committed.
struct TExecution_Form::Effet_SMS_Mobilis {
    QList<std::function<void()>> Ecritures;
    QList<std::function<void()>> Suites;
};

Issue_SMS_Mobilis TExecution_Form::Traitement_SMS_Mobilis(const QString &Texte, const QDateTime &Date_SMS,
                                                          const std::function<void()> &Stocker_Cle)
{
    const Lecture_SMS_Mobilis L = Lire_SMS_Mobilis(Texte);
    const auto Partage = std::make_shared<Effet_SMS_Mobilis>();
    Effet_SMS_Mobilis &Effet = *Partage;
    switch (L.Genre) {
    case Genre_SMS_Mobilis::Solde:
        Effet.Suites << [this, L, Date_SMS] { Lire_Soldes_SMS_Mobilis(L, Date_SMS); };
        break;
    case Genre_SMS_Mobilis::Confirmation:
        Preparer_Confirmation_Mobilis(Texte, L, Effet);
        break;
    case Genre_SMS_Mobilis::Credit_Recu:
        Preparer_Credit_Recu_Mobilis(Texte, L.Numero, L.Montant, Date_SMS, Effet);
        break;
    case Genre_SMS_Mobilis::Echec:
        Preparer_Echec_Mobilis(Texte, L.Numero, Date_SMS, Effet);
        break;
    case Genre_SMS_Mobilis::Autre: {
        // No failure notice: a transfer waiting near it may have gone through. It is to be
        // checked, this text with it, and still waits for its own SMS.
        const int I = Chercher_Echec_Mobilis(Attentes_SMS_Mobilis(), Date_SMS);
        if (I >= 0)
            Preparer_A_Verifier_Mobilis(MobilisReponseOp.Valeur(I, QStringLiteral("Transfert_ID")).toInt(), Texte, Effet);
        break;
    }
    }
    const bool Meme_Que_L_Incertain =
        SMS_Mobilis_Incertain && SMS_Mobilis_Incertain->Texte == Texte && SMS_Mobilis_Incertain->Date_SMS == Date_SMS;
    switch (Ecrire_Effet_SMS_Mobilis(Texte, Effet, Stocker_Cle)) {
    case Ecriture_SMS::Refusee:
        return Issue_SMS_Mobilis::Refuse;
    case Ecriture_SMS::Incertaine:
        // What it does is kept: its next pass tells whether its writes went in.
        SMS_Mobilis_Incertain = SMS_Incertain{Texte, Date_SMS, Partage};
        Enregistrer_Trafic(QStringLiteral("SMS de Mobilis dont l'enregistrement n'est pas confirmé, relu au tour suivant : ") + Texte, Op);
        return Issue_SMS_Mobilis::Incertain;
    case Ecriture_SMS::Deja_Faite:
        // Its effects went in with its key before (a commit whose answer was lost): this
        // pass wrote nothing. What that pass wrote is shown now when it is known here; the
        // rows tell the rest (after a restart).
        Enregistrer_Trafic(QStringLiteral("SMS de Mobilis déjà enregistré : ") + Texte, Op);
        if (Meme_Que_L_Incertain) {
            const std::shared_ptr<Effet_SMS_Mobilis> Ecrit = SMS_Mobilis_Incertain->Effet;
            SMS_Mobilis_Incertain.reset();
            for (const std::function<void()> &Suite : Ecrit->Suites)
                Suite();
            Afficher_Les_Credits(Op);
        }
        Resynchroniser_Attentes_SMS_Mobilis();
        return Issue_SMS_Mobilis::Traite;
    case Ecriture_SMS::Faite:
        break;
    }
    // Written by this pass: an earlier one of the same message had written nothing.
    if (Meme_Que_L_Incertain)
        SMS_Mobilis_Incertain.reset();
    Enregistrer_Trafic(QStringLiteral("Traitement_SMS_Mobilis : ") + Texte, Op);
    for (const std::function<void()> &Suite : Effet.Suites)
        Suite();
    Afficher_Les_Credits(Op);
    return Issue_SMS_Mobilis::Traite;
}

TExecution_Form::Ecriture_SMS TExecution_Form::Ecrire_Effet_SMS_Mobilis(const QString &Texte, const Effet_SMS_Mobilis &Effet,
                                                                        const std::function<void()> &Stocker_Cle)
{
    bool Cle_Prise = false;
    bool Validation_Envoyee = false;
    const auto Unite = [&] {
        Cle_Prise = false;
        Validation_Envoyee = false;
        TUnite_Travail U(Connexion_Zeos());
        if (Stocker_Cle) {
            try {
                Stocker_Cle();
            } catch (const Erreur_Cle_Prise &) {
                // Its key is stored: the message was handled, its effects committed with
                // it. Nothing more goes in.
                Cle_Prise = true;
                return;
            }
        }
        for (const std::function<void()> &Ecriture : Effet.Ecritures)
            Ecriture();
        // A connection lost before this point rolls everything back on the server; after
        // it, the server may have committed.
        Validation_Envoyee = true;
        U.Valider();
    };
    // After the line's outcomes kept while the server was away: replayed after this message,
    // they would undo what it settles. Kept itself, it would be handled without its key: it
    // waits, and the reader hands it over again once the server answers.
    const int Gardees = Ligne(Op).Ecritures_En_Attente.Count();
    try {
        Ecrire_En_Base(Op, 0, QStringLiteral("SMS de Mobilis : ") + Texte, Unite);
    } catch (const Erreur_Telvane &E) {
        // Refused, its record or its effects: nothing of the message is written, and it is
        // handled again at the next read of the export. The clerk hears of it once.
        if (!SMS_Refuses_Signales.contains(Texte)) {
            SMS_Refuses_Signales.insert(Texte);
            Signaler_Erreur(Op, QStringLiteral("Le SMS de Mobilis « %1 » n'a pas pu être enregistré : %2\n"
                                               "Il sera traité de nouveau dès que la base l'acceptera.")
                                    .arg(Texte, E.Message()));
        }
        return Ecriture_SMS::Refusee;
    }
    if (Ligne(Op).Ecritures_En_Attente.Count() > Gardees) {
        Ligne(Op).Ecritures_En_Attente.Retirer_Depuis(Gardees);
        if (Validation_Envoyee)
            return Ecriture_SMS::Incertaine;
        Enregistrer_Trafic(QStringLiteral("SMS de Mobilis gardé jusqu'au retour de la base : ") + Texte, Op);
        return Ecriture_SMS::Refusee;
    }
    SMS_Refuses_Signales.remove(Texte);
    return Cle_Prise ? Ecriture_SMS::Deja_Faite : Ecriture_SMS::Faite;
}

void TExecution_Form::Lire_Soldes_SMS_Mobilis(const Lecture_SMS_Mobilis &L, const QDateTime &Date_SMS)
{
    // Only the SMS of a balance request announced measures the latency.
    if (const std::optional<int> Latence = Mesurer_Latence_Mobilis(Solde_SMS_Annonce, Heure_Demande_Solde, Date_SMS)) {
        Latence_Mobilis = *Latence;
        try {
            Enregistrer_Latence_Mobilis();
        } catch (const std::exception &E) {
            Enregistrer_Trafic(QString::fromLocal8Bit(E.what()), Op);
        }
    }
    Solde_SMS_Annonce = false;
    Soldes_Mobilis = L.Soldes;
    Soldes_Mobilis_Connus = true;
    Ligne(Op).Total_Precedent = Ligne(Op).Total_Actuel;
    Ligne(Op).Total_Actuel = Total_Soldes(Soldes_Mobilis);
}

void TExecution_Form::Preparer_Confirmation_Mobilis(const QString &Texte, const Lecture_SMS_Mobilis &L, Effet_SMS_Mobilis &Effet)
{
    // The balances the confirmation leaves, counted once it is written.
    int Precedent = Ligne(Op).Total_Precedent;
    int Actuel = Ligne(Op).Total_Actuel;
    Soldes_Distributeur Soldes = Soldes_Mobilis;
    if (Soldes_Mobilis_Connus) {
        Precedent = Total_Soldes(Soldes);
        // The code as stored now: a confirmation may come before any transfer of this run.
        Code_Distributeur_Mobilis = Lire_Code_Distributeur_Mobilis(Code_Distributeur_Mobilis);
        Soldes = Debiter_Distributeur(Soldes, Code_Distributeur_Mobilis, L.Montant);
        Actuel = Total_Soldes(Soldes);
    }
    Effet.Suites << [this, Soldes, Precedent, Actuel] {
        Soldes_Mobilis = Soldes;
        Ligne(Op).Total_Precedent = Precedent;
        Ligne(Op).Total_Actuel = Actuel;
    };

    const QList<Attente_SMS_Transfert> Attentes = Attentes_SMS_Mobilis();
    const int I = Chercher_Confirmation_Mobilis(Attentes, L.Numero, L.Montant);
    if (I < 0) {
        Effet.Suites << [this, L] {
            Enregistrer_Trafic(QStringLiteral("Confirmation sans transfert en attente (%1, %2 DA)").arg(L.Numero).arg(L.Montant), Op);
        };
    } else {
        const Attente_SMS_Transfert A = Attentes[I];
        Preparer_Issue_SMS_Mobilis(A.Transfert_ID, Status_Succes, Texte, std::pair(Precedent, Actuel), Effet);
        Effet.Suites << [this, Id = A.Transfert_ID] {
            Oublier_Attente_SMS_Mobilis(Id);
            Jouer_Son(QStringLiteral("Succes"));
        };
    }
    Effet.Suites << [this] { Regler_Alerte_Credit(Op, Solde_Alerte(Op)); };
}

void TExecution_Form::Preparer_Echec_Mobilis(const QString &Texte, const QString &Numero, const QDateTime &Date_SMS,
                                             Effet_SMS_Mobilis &Effet)
{
    const int Total = Ligne(Op).Total_Actuel;
    Effet.Suites << [this, Total] { Ligne(Op).Total_Precedent = Total; };
    const QList<Attente_SMS_Transfert> Attentes = Attentes_SMS_Mobilis();
    const Decision_Avis_Mobilis D = Decider_Avis_Echec_Mobilis(Attentes, Date_SMS, Numero);
    if (D.Echoue >= 0) {
        const int Id = Attentes[D.Echoue].Transfert_ID;
        Preparer_Issue_SMS_Mobilis(Id, Status_Echec, Texte, std::pair(Total, Total), Effet);
        // Failed, it waits no more: a retry's confirmation is the retry's.
        Effet.Suites << [this, Id] { Oublier_Attente_SMS_Mobilis(Id); };
    } else if (!D.A_Verifier.isEmpty()) {
        // Naming none of several, it fails none on a guess.
        for (const int I : D.A_Verifier)
            Preparer_A_Verifier_Mobilis(Attentes[I].Transfert_ID, Texte, Effet);
        Effet.Suites << [this, N = D.A_Verifier.size()] {
            Enregistrer_Trafic(QStringLiteral("Avis d'échec sans numéro pour %1 transferts en attente : à vérifier").arg(N), Op);
        };
    } else {
        Effet.Suites << [this, Numero] {
            Enregistrer_Trafic(Numero.isEmpty()
                                   ? QStringLiteral("Avis d'échec sans transfert en attente à moins de %1 s").arg(Ecart_Max_Echec)
                                   : QStringLiteral("Avis d'échec pour le %1 sans transfert en attente à moins de %2 s")
                                         .arg(Numero)
                                         .arg(Ecart_Max_Echec),
                               Op);
        };
    }
    Effet.Suites << [] { Jouer_Son(QStringLiteral("Echec")); };
}

void TExecution_Form::Preparer_A_Verifier_Mobilis(int Id, const QString &Texte, Effet_SMS_Mobilis &Effet)
{
    // Only a row still waiting for its SMS: one already to be checked keeps the text that
    // made it so (the operator's own).
    auto Mise = std::make_shared<bool>(false);
    const QString Entree = Entree_Echange_SMS(Texte);
    Effet.Ecritures << [Id, Texte, Entree, Mise] {
        // Also one whose request went with no answer yet (or none before a restart).
        *Mise = TTable_Transferts::Mettre_A_Verifier(Id, Status_Attente_SMS, Texte)
                || TTable_Transferts::Mettre_A_Verifier(Id, Status_A_Verifier, Texte, Message_Requete_Envoyee);
        if (*Mise)
            TTable_Transferts::Ajouter_Echange(Id, Entree);
    };
    Effet.Suites << [this, Id, Texte, Mise] {
        // To be checked, it yields a confirmation of its number and amount to a transfer in no doubt.
        if (const int R = MobilisReponseOp.Chercher_Ligne(QStringLiteral("Transfert_ID"), Id); R >= 0)
            MobilisReponseOp.Modifier_Valeur(R, QStringLiteral("Doute"), true);
        if (!*Mise) {
            Enregistrer_Trafic(QStringLiteral("SMS inconnu près de la transaction %1, déjà à vérifier").arg(Id), Op);
            return;
        }
        Enregistrer_Trafic(QStringLiteral("SMS inconnu près de la transaction %1 : à vérifier").arg(Id), Op);
        Noter_Ecrite_Par_SMS(Id);
        Modifier_Ligne_Liste(Id, {{QStringLiteral("Status"), Status_A_Verifier}, {QStringLiteral("Message_Transfert"), Texte}});
    };
}

void TExecution_Form::Noter_Ecrite_Par_SMS(int Transfert_ID)
{
    // The running transfer, its answer perhaps still to come: it is not to undo this.
    if (Transfert_ID == Transfert_Courant(Op))
        Ligne(Op).Operation_Courante.Ecrite_Par_SMS = true;
}

void TExecution_Form::Oublier_Attente_SMS_Mobilis(int Transfert_ID)
{
    const int R = MobilisReponseOp.Chercher_Ligne(QStringLiteral("Transfert_ID"), Transfert_ID);
    if (R >= 0)
        MobilisReponseOp.Supprimer_Ligne(R);
}

QString TExecution_Form::Entree_Echange_SMS(const QString &Texte)
{
    return Normaliser_Retours_Ligne(Texte) + QStringLiteral("\r\n") + QString(56, u'-');
}

void TExecution_Form::Preparer_Issue_SMS_Mobilis(int Id, int Status, const QString &Texte,
                                                 std::optional<std::pair<int, int>> Soldes, Effet_SMS_Mobilis &Effet)
{
    // Written by number whatever the list shows, with the SMS in the exchange of the
    // transaction it settles; the text kept whole for audit (sender names can be forged).
    const QString Entree = Entree_Echange_SMS(Texte);
    Effet.Ecritures << [Id, Status, Texte, Soldes, Entree] {
        if (Soldes)
            TTable_Transferts::Ecrire_Issue_Soldes(Id, Status, Texte, Soldes->first, Soldes->second);
        else
            TTable_Transferts::Ecrire_Issue(Id, Status, Texte);
        TTable_Transferts::Ajouter_Echange(Id, Entree);
    };
    Effet.Suites << [this, Id, Status, Texte, Soldes] {
        Noter_Ecrite_Par_SMS(Id);
        QVariantMap Valeurs{{QStringLiteral("Status"), Status}, {QStringLiteral("Message_Transfert"), Texte}};
        if (Soldes) {
            Valeurs.insert(QStringLiteral("Ancien_Credit"), Soldes->first);
            Valeurs.insert(QStringLiteral("Nouveau_Credit"), Soldes->second);
        }
        Modifier_Ligne_Liste(Id, Valeurs);
    };
}

void TExecution_Form::Preparer_Credit_Recu_Mobilis(const QString &Texte, const QString &Envoyeur, int Montant,
                                                   const QDateTime &Date_SMS, Effet_SMS_Mobilis &Effet)
{
    const int Utilisateur = FLiens.Utilisateur_Connecte ? FLiens.Utilisateur_Connecte() : 0;
    const QString Heure = Date_SMS.time().toString(Format_Heure_SMS);
    // Written with the message's record, or not at all: numbered and named there.
    struct Ligne_Ecrite {
        int Id = 0;
        qint64 Compteur = 0;
        QString Nom;
    };
    auto Ecrite = std::make_shared<Ligne_Ecrite>();
    Effet.Ecritures << [=, this] {
        Ecrite->Compteur = Compteur_Transfert_ID;
        Ecrite->Nom.clear();
        if (!Envoyeur.isEmpty()) {
            try {
                Ecrite->Nom = Get_Nom_Client(Envoyeur);
            } catch (const Erreur_Connexion_BDD &) {
                throw;
            } catch (const Erreur_Telvane &) {
                // The row is written without the client's name.
            }
        }
        Ecrite->Id = TTable_Transferts::Inserer({Op, Mode_Reception_Credit, Envoyeur, Montant, 0, Date_SMS, Heure, Status_Reception, 0,
                                                 Choix_Reception_SMS_Mobilis, Utilisateur, Poste},
                                                Ecrite->Compteur);
        TTable_Transferts::Ecrire_Nom_Message(Ecrite->Id, Ecrite->Nom, Texte);
    };
    Effet.Suites << [=, this] {
        Compteur_Transfert_ID = std::max(Compteur_Transfert_ID, Ecrite->Compteur);
        Dernier_Transfert_ID = Ecrite->Id;
        Attente_SMS_Solde = false;
        // A new balance, asked once the line is free: a running transfer is never interrupted.
        Inserer_Requette_Credit(Op, 0, 0, 0);
        if (PC_Suite_Disponible)
            Inserer_Requette_WAIT(Op, 25000);
        Envoyer_La_Requette(Op);

        const int Id = Ecrite->Id;
        Ajouter_Ligne_Liste(Op, Mode_Reception_Credit, Utilisateur, Id, Ecrite->Nom, Envoyeur, Montant, 0, 0,
                            Choix_Reception_SMS_Mobilis, Date_SMS, QTime::fromString(Heure, Format_Heure_SMS), Status_Reception);
        Modifier_Ligne_Liste(Id, {{QStringLiteral("Message_Transfert"), Texte}});
        const QString Jour = Date_SMS.date().toString(QStringLiteral("dd/MM/yyyy"));
        Affichage().Afficher_Jour(Transfert, QStringLiteral("Date='") + Jour + u'\'', QStringLiteral("Date=") + Convertir_Date_SQL(Jour));
        Affichage().Transfert_Ajoute(Transfert, Id);
    };
}
