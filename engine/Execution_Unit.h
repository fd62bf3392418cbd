#pragma once
// The line engine: a window that is never shown, holding the four operator lines
// (Ooredoo 5, Mobilis 6, Djezzy 7, Sellekni 9; each a TLigne of Ligne_Moteur.h with its
// state, waiting list, port, timers and traffic log), what runs across them, and the
// numbering and recording of transactions. A reply reaches the parsers typed
// (Reponse_Modem.h) by the line's framing (Assembleur_Reponse).
//
// Code of the class, by topic:
//   Execution_Unit.cpp              start and end, recording and queueing, queue head,
//                                   neutral entries, line ports
//   Execution_Unit_Journal.cpp      traffic logs and PIN masking
//   Execution_Unit_Expediteurs.cpp  the four senders (run the queue head of a line), the
//                                   AT commands and the engine's own requests
//   Execution_Unit_Issues.cpp       outcome procedures, line advance, port care, readers
//   Execution_Unit_Reponses_Menu.cpp answers to the operators' menus
//   Execution_Unit_Minuteries.cpp   timer handlers
//   Execution_Unit_Reception.cpp    receive handlers of the ports, dispatch on the line
//                                   state, exchange text of a transaction
//   Execution_Unit_Analyseurs.cpp   default reply parsers, until the operators' own
//   Execution_Unit_Djezzy.cpp       Djezzy replies (decisions in Analyse_Djezzy)
//   Execution_Unit_Ooredoo.cpp      Ooredoo replies and the SABBAQLI loan question
//                                   (decisions in Analyse_Ooredoo)
//   Execution_Unit_Sellekni.cpp     Sellekni replies (decisions in Analyse_Sellekni)
//   Execution_Unit_Mobilis.cpp      Mobilis model detection, replies and SMS (decisions in
//                                   Analyse_Mobilis; the SMS reader is Nokia_Unit)
//   Execution_Unit_Soldes.cpp       balance follow-up (computations in Suivi_Soldes)
//   Execution_Unit_Base.cpp         writes kept while the database is away

#include "common/Dialogues_Unit.h"
#include "data/Jeu_Donnees.h"
#include "data/Table_Transferts.h"
#include "engine/Affichage_Moteur.h"
#include "engine/Analyse_Mobilis.h"
#include "engine/Assembleur_Reponse.h"
#include "engine/Constantes_Lignes.h"
#include "engine/Ligne_Moteur.h"
#include "engine/Suivi_Soldes.h"
#include "platform/Port_Serie.h"

#include <QDateTime>
#include <QFile>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

class QTimer;
class TFenetre_Offres;
struct Reponse_Modem;
class TNokia_Form;

// What became of an SMS handed to the engine: handled (or found handled before), refused
// (nothing written), or not known (the connection lost once its commit was sent).
enum class Issue_SMS_Mobilis { Traite, Refuse, Incertain };

// One value per operator line, indexed by the operator (5, 6, 7, 9). Any other index is
// a fault of the caller and raises std::out_of_range.
template <typename T>
class Par_Ligne {
public:
    T &operator[](int Operateur) { return FValeurs[Rang(Operateur)]; }
    const T &operator[](int Operateur) const { return FValeurs[Rang(Operateur)]; }

private:
    static std::size_t Rang(int Operateur)
    {
        switch (Operateur) {
        case Operateur_Ooredoo:
            return 0;
        case Operateur_Mobilis:
            return 1;
        case Operateur_Djezzy:
            return 2;
        case Operateur_Sellekni:
            return 3;
        }
        throw std::out_of_range("operator line " + std::to_string(Operateur));
    }
    std::array<T, 4> FValeurs{};
};

// The text with every PIN of the lines (Pin_Djezzy, Pin_Ooredoo, Pin_Mobilis,
// Pin_Sellekni) replaced by "****": as a USSD field ("*...*<PIN>#"), as a whole USSD
// answer ("<PIN>"), inside a USSD command coded in packed septets, and at the edges of
// a text cut inside a PIN (an echo read in several chunks).
QString Masquer_Pins(const QString &Texte);

// The failure of an operation whose menu answer was not sent: its doubt could not be
// stored first.
extern const QString Message_Confirmation_Non_Envoyee;

// ----- The engine ----------------------------------------------------------------------------

class TExecution_Form : public QWidget {
    Q_OBJECT
public:
    explicit TExecution_Form(QWidget *Parent = nullptr);
    ~TExecution_Form() override;

    // ----- Recording and queueing an operation ------------------------------------------
    // Records the operation (a new transaction row, stored as failed, shown waiting),
    // queues it between balance requests and starts the line when it is idle.
    // Raises Erreur_Telvane with a French message, and records and queues nothing, for an
    // unknown operator or mode, an empty or malformed number, a line whose device cannot
    // be opened, or a database that refuses the row.
    void Ajouter_Operation(int Operateur_ID, int Mode_ID, int User_ID, const QString &Nom, const QString &Numero,
                           int Montant, int Supplement, int Reponse, const QString &Choix);
    // Gives the next transaction number and inserts its row, then appends it to the main
    // window's list. Raises Erreur_Telvane when the database refuses the row.
    void Ajouter_A_LAffichage(int Operateur_ID, int Mode_ID, int User_ID, int &Transfert_ID, const QString &Nom,
                              const QString &Numero, int Montant, int Supplement, int Reponse, const QString &Choix);
    void Ajouter_A_La_Liste(int Operateur_ID, int Mode_ID, int Transfert_ID, const QString &Numero, int Montant,
                            const QDateTime &Date, int Reponse, const QString &Choix);
    void Modifier_Derniere_Requette_Credit(int Operateur_ID, int Transfert_ID);
    void Inserer_Requette_Flexy(int Operateur_ID, int Mode_ID, int Transfert_ID, const QString &Numero, int Montant,
                                const QDateTime &Date, int Reponse, const QString &Choix);
    // A PING then a CREDIT entry; the fifth argument is not used.
    void Inserer_Requette_Credit(int Operateur_ID, int Transfert_ID, int Suivant_ID, int Precedent_ID, int Inutilise = 0);
    void Inserer_Requette_PING(int Operateur_ID);
    void Inserer_Requette_WAIT(int Operateur_ID, int Duree);
    // Ooredoo only; other lines are left unchanged.
    void Inserer_Requette_Conversion_Bonus(int Operateur_ID);

    // Runs the line's sender when the line is idle (state 0) and not lent out.
    void Envoyer_La_Requette(int Operateur_ID);
    // Copies the head of the line's list into Operation_Courante and removes it. False,
    // with nothing changed, when the list is empty.
    bool Charger_Donnees_De_Liste_Attente(int Operateur_ID);
    // The last entry of the line's list becomes neutral; on an empty list a neutral entry
    // is added.
    void Convertir_Mode_ID(int Operateur_ID);
    // A neutral entry runs: the line's known balance goes into its linked transactions.
    void Remplir_Credits_ID(int Operateur_ID);

    // Adds Texte (without its line ends) and a time stamp to the line's traffic log.
    void Enregistrer_Trafic(const QString &Texte, int Operateur_ID);

    void FormCreate();
    void FormDestroy();
    // A last try for the writes that wait (before the server stops); the traffic logs
    // keep those that still can't go.
    void Ecrire_Issues_En_Attente();

    // ----- What the engine takes from the program around it -----------------------------------
    // Where the engine shows what it shows (null: nowhere). A QObject display that is
    // deleted is dropped by itself.
    void Definir_Affichage(TAffichage_Moteur *Affichage);
    // Given when the engine starts: the signed-in user (the rows of received credit are
    // his) and the stop of the phone software's service.
    struct Liens_Programme {
        std::function<int()> Utilisateur_Connecte;
        std::function<void()> Arreter_Service_PC_Suite;
    };
    void Definir_Liens(Liens_Programme Liens) { FLiens = std::move(Liens); }

    // ----- The main window's transaction list ------------------------------------------------
    // The main window gives its list `Transfert` (null: none). New rows are appended to
    // it; rows are found by Transfert_ID among all its loaded rows, whatever its filter.
    void Definir_Liste_Transferts(TJeu_Donnees *Liste) { Transfert = Liste; }
    TJeu_Donnees *Liste_Transferts() const { return Transfert; }
    // Index of the row among all loaded rows of the list; -1 when absent or no list.
    int Chercher_Ligne_Transfert(int Transfert_ID) const;
    // The operation waits in a list or runs on a busy line (its outcome is not written
    // yet): a reload of the list keeps the status it shows.
    bool Transfert_Tenu(int Transfert_ID);
    // Every Transfert_ID held so, for a reload that looks them up in its rows.
    QSet<int> Transferts_Tenus();

    // ----- Ports ---------------------------------------------------------------------------
    // The port of a line: Ooredoo_Envoi, Mobilis_Envoi, Djezzy_Envoi or Sellekni_Envoi.
    Port_Serie *Port_Ligne(int Operateur_ID) const;
    // The engine's own receive handler of a line, for a console that gives the port back
    // or a port made anew.
    Port_Serie::Gestionnaire_Reception Gestionnaire_Reception_Ligne(int Operateur_ID);
    // Opens the line's port; "" when it is open, else the French message for the clerk.
    QString Verifier_Port_Ligne(int Operateur_ID);
    // Writes Texte on the line's port as Windows-1252 bytes; false when the port could
    // not be opened or written (its Message_Erreur() says why).
    bool Ecrire_Sur_Port(int Operateur_ID, const QString &Texte);
    // While the USSD console or an activation borrows a line's port, the line takes no
    // new entry; giving it back starts the line again when it is idle.
    void Retenir_Ligne(int Operateur_ID) { Ligne(Operateur_ID).Ligne_Retenue = true; }
    void Relacher_Ligne(int Operateur_ID);

    // ----- Lending a line to a window (Execution_Unit_Tenue.cpp) -------------------------------
    // A window that works on a line's port itself (the activation wizard, the USSD console)
    // holds the line: the engine writes nothing on it, its timers stop, and what the port
    // receives goes to Reception. "" when held; otherwise the French reason, and nothing
    // changes: the line runs an entry, is held already, or its port cannot be opened.
    QString Tenir_Ligne(int Operateur_ID, Port_Serie::Gestionnaire_Reception Reception);
    // The port gets the engine's handler back, the timers stopped by the hold run again and
    // the line's queue resumes. Nothing for a line that is not held through Tenir_Ligne.
    void Rendre_Ligne(int Operateur_ID);
    bool Ligne_Tenue(int Operateur_ID) const { return Ligne(Operateur_ID).Ligne_Retenue; }
    // Writes Octets as they are on a held line's port; false when the line is not held or
    // the port could not be written.
    bool Ecrire_Ligne_Tenue(int Operateur_ID, const QByteArray &Octets);
    // The line's current text coding (Codages_Texte_USSD).
    int Codage_Ligne(int Operateur_ID) const;

    // ----- Senders (the queue head of a line) ----------------------------------------------
    // Each takes the head of its line's list when the line is free and not lent out, and
    // acts on its mode: the operation's USSD request, or one of the engine's requests.
    // An operation is written only when its row is found by Transfert_ID (among all rows
    // of the main list, else in the table) still waiting; otherwise, or for a mode the line
    // cannot write, the entry is dropped (the row failed for an unknown mode) and the line
    // moves on.
    virtual void Envoyer_la_requette_Ooredoo();
    virtual void Envoyer_la_requette_Mobilis();
    virtual void Envoyer_la_requette_Djezzy();
    virtual void Envoyer_la_requette_Sellekni();
    // The sender of a line, whatever its state.
    void Executer_Expediteur(int Operateur_ID);

    // ----- AT commands and the engine's requests ---------------------------------------------
    // Writes Commande + CR LF (nothing after a final Ctrl-Z) on the line's port and logs it
    // with " (Ecriture)". Never raises: false (logged) when the port could not be opened or
    // written, or while the line is lent to a console.
    bool Envoyer_Commande_AT(const QString &Commande, int Operateur_ID);
    // AT+CUSD=1,"<Texte coded with the line's coding>",15; Texte is cleared of what could
    // break out of the quotes first.
    QString Commande_USSD(int Operateur_ID, const QString &Texte) const;
    // Balance request within the line's own work (its CREDIT entry, the parsers' retries,
    // the re-ask timer). On a free line it starts a new balance chain that links no
    // transaction.
    void Envoyer_Requette_Credit(int Operateur_ID);
    // Balance asked from outside the queue (balance refresh, settings window): a free line
    // asks at once through a new chain linking nothing; a line that is running an entry is
    // not interrupted, a balance request is queued when none waits yet.
    void Lancer_Consultation_Credit(int Operateur_ID);
    void Envoyer_Requette_CSQ(int Operateur_ID);
    void Envoyer_Requette_CBC(int Operateur_ID);
    void Envoyer_Requette_CSCS_GSM(int Operateur_ID);
    // Before the first balance since the line's port was opened (Djezzy, Ooredoo, Sellekni):
    // AT+CIMI, whose answer asks the balance; true when the balance waits for it (or the
    // write failed). An answer not come by the balance's re-ask time leaves the SIM unknown.
    bool Demander_Identite_SIM(int Operateur_ID);
    // The phone's answer to AT+CIMI (its IMSI, or a modem error: not known), or an identity
    // that answers nothing asked, dropped. True when Reponse was one of these.
    bool Recevoir_Identite_SIM(int Operateur_ID, const Reponse_Modem &Reponse);
    // The line's SIM is now Identite ("" not known); another SIM than the known one before
    // makes its next balance the line's new starting point.
    void Noter_Identite_SIM(int Operateur_ID, const QString &Identite);
    void Envoyer_Requette_CSCS_GSM_A_Tous();
    void Envoyer_Requette_CONSTRUCTEUR(int Operateur_ID);
    void Envoyer_Requette_IMEI(int Operateur_ID);
    void Envoyer_Requette_HIST(int Operateur_ID);
    void Envoyer_Requette_Convert_Bonus(int Operateur_ID);
    // The Djezzy activation message: "" once the engine has taken it (its first command
    // written, the rest follows on Pause_Activation_Djezzy_Timer), else the French reason.
    QString Envoyer_Activation_Djezzy();
    void Envoyer_Activation_Mobilis();
    // Code_Distributeur_Mobilis read again from Structure.ini; Code := it when it is "01"
    // to "05", else "".
    void Get_Additionnel_Cod_Mobilis(QString &Code);

    // ----- Menu answers --------------------------------------------------------------------------
    // Writes the option as an AT+CUSD answer (kept as the line's last command) and records
    // it in the exchange text; the row is marked "CONFIRMATION ENVOYÉE" unless the answer
    // serves a cancel request. That mark is stored before the answer goes: when the
    // database can't take it, nothing is written to the line, the operation ends failed
    // (Message_Confirmation_Non_Envoyee) and the line moves on; false then.
    bool Envoyer_Reponse(int Operateur_ID, const QString &Reponse);
    // An offer chosen in an offer window's list: written as a menu answer (kept as the line's
    // last command, recorded in the exchange text) but it confirms nothing, the operator's
    // confirmation page comes next: the row keeps its status.
    void Envoyer_Choix_Offre(int Operateur_ID, const QString &Reponse);
    // A Sellekni page link (digits): written and recorded, nothing else.
    void Envoyer_Choix_Offre_Sellekni(const QString &Choix);
    // A Sellekni offer's option (digits): no confirmation page follows, so the choice buys
    // the offer; written as Envoyer_Reponse writes an answer, its doubt stored first, but the
    // list keeps showing the row in flight until the operator's word.
    void Acheter_Offre_Sellekni(const QString &Choix);

    // ----- Outcomes --------------------------------------------------------------------------
    // They write the outcome of the line's running operation into its row (main list and
    // table, by Transfert_ID whatever the list shows); an entry that serves no operation
    // has no row to write. None of them runs the next entry.
    void procedure_envoi_en_cours(int Operateur_ID);
    void procedure_Confirmation(int Operateur_ID);
    // What a confirmation shows beside its row: the line's label and the sound.
    void Montrer_Confirmation(int Operateur_ID);
    void procedure_Succes(int Operateur_ID, const QString &Texte);
    void procedure_Attente_SMS(int Operateur_ID, const QString &Texte);
    void procedure_Echec(int Operateur_ID, const QString &Texte);
    // Every doubtful outcome goes through here: the row is stored "À vérifier"
    // (Status_A_Verifier) with the text, for the balance that follows to settle.
    void procedure_Doute(int Operateur_ID, const QString &Texte);
    void Procedure_Reponse_Inattendu_Consultation(int Operateur_ID, const QString &Texte);
    // A success text that names another operation: logged; a confirmed operation becomes
    // doubtful (true: it is over), one not answered yet keeps waiting (false).
    bool Reponse_D_Une_Autre_Operation(int Operateur_ID, const QString &Reponse);
    // The line's operation had its menu answered with the confirm option.
    bool Operation_Confirmee(int Operateur_ID);
    // The operator's success text for the line's transfer: a success only once its menu
    // was confirmed, else doubtful.
    void Succes_Du_Transfert(int Operateur_ID, const QString &Message);
    // A balance chain given up after its errors: the panel says "Problème de réseau", the
    // line is freed and takes its next entry.
    void Abandonner_Consultation(int Operateur_ID);
    void Procedure_Wait(int Operateur_ID, int Duree, const QString &Texte);
    // The line's entry is over: reply wait stopped, line free, next entry run (unless the
    // line is lent out).
    void Lancer_Operation_Suivante(int Operateur_ID);
    // A new port for the line (same COM number, the engine's receive handler); the old one
    // is deleted later. The line is freed and its sender runs.
    void Destroy_Create_Com_Envoi(int Operateur_ID);
    // COM numbers from Structure.ini to the ports. The port care starts.
    void Affecter_les_ComNumber();
    // The line's device could not be reached (a port that cannot be opened or written, a
    // device gone): its panel reads unplugged, its signal 0, no step shown, until a write
    // reaches it again. Logged once per unplug.
    bool Appareil_Debranche(int Operateur_ID) const { return Ligne(Operateur_ID).Appareil_Debranche; }
    // Before the COM-port detection: the Ooredoo, Djezzy and Mobilis ports close and take
    // the COM number 0 (so do the engine's COM numbers), and their panels show the device
    // unplugged. The Sellekni line keeps its port.
    void Debrancher_Lignes_Detection();
    // "+CSQ: 17,99" -> 17; "+CBC: 1,40" -> 40, charging. 0 for a reply they cannot read.
    static int Get_signal_quality(const QString &Reponse);
    static int Get_Niveau_Batterie(const QString &Reponse, bool &En_Charge);
    // The Djezzy activation SMS was accepted: its port closes and Activation_Djezzy_Terminee
    // is emitted (the contract window is shown there).
    void Fin_Activation_Djezzy();
    // The activation message is written on the Djezzy line's own device: the line is held
    // from the first write until the operator's answer, a modem error or the wait's end.
    bool Activation_Djezzy_Tient_Ligne() const { return FActivation_Djezzy_Tient_Ligne; }

    // ----- Cancel requests -------------------------------------------------------------------
    // The clerk's cancel key: every operation of the lines now, running or queued, is to be
    // cancelled: one not sent yet is not sent (its row fails, cancelled by the user), one
    // whose menu comes is answered with the cancel option. Operations recorded later are
    // not touched.
    void Annuler_Operation_En_Cours();
    // The line's running operation has a cancel request.
    bool Annulation_Active(int Operateur_ID) const;

    // ----- Replies that answer nothing the line waits for --------------------------------------
    // Such a reply is logged and dropped; the line then waits for the modem's silence
    // (Duree_Silence ms without a read) and, once it rests, runs a fresh signal and balance
    // round, so that a line out of step finds its footing without a restart.
    static constexpr int Duree_Silence = 2000;
    // The end of that wait (the timer's handler; tests call it).
    void Fin_Silence(int Operateur_ID);
    // The line's silence wait (objectName "Silence_<line>_Timer"), made on first use.
    QTimer *Timer_Silence(int Operateur_ID);

    // ----- Receive handlers of the ports ----------------------------------------------------
    virtual void Ooredoo_EnvoiTriggerAvail(const QByteArray &Octets);
    virtual void Mobilis_EnvoiTriggerAvail(const QByteArray &Octets);
    virtual void Djezzy_EnvoiTriggerAvail(const QByteArray &Octets);
    virtual void Sellekni_EnvoiTriggerAvail(const QByteArray &Octets);
    virtual void Djezzy_ActivationTriggerAvail(const QByteArray &Octets);
    // Appends Texte (PINs masked, line ends unified, then CR LF and 56 hyphens) to the
    // EchangeOp of the line's current transaction, by Transfert_ID. Never fails.
    void Ajouter_ValeurChamp(int Operateur_ID, const QString &Texte);

    // ----- Dispatchers: the cancel parser when the transaction has a cancel request ------------
    void Flexy_Traitement_Djezzy(const Reponse_Modem &Reponse);
    void Thematique_Traitement_Djezzy(const Reponse_Modem &Reponse);
    void Flexy_Traitement_Ooredoo(const Reponse_Modem &Reponse);
    void Thematique_Traitement_Ooredoo(const Reponse_Modem &Reponse);
    void Flexy_Traitement_Mobilis(const Reponse_Modem &Reponse);
    void Thematique_Traitement_Sellekni(const Reponse_Modem &Reponse);

    // ----- Reply parsers ------------------------------------------------------------------------
    // One complete reply each, typed (its Nature; Texte the decoded, upper-case whole). The
    // bodies in Execution_Unit_Analyseurs.cpp are the defaults that hold until each
    // operator's parsers replace them there:
    // - transfer, offer and recharge parsers record the reply in the exchange text, ignore
    //   what says nothing of the outcome (Sans_Issue: the modem's OK, ...), and make the
    //   operation doubtful on anything else (never a success without the operator's word),
    //   then move the line on;
    // - balance parsers read the signal (+CSQ) and battery (+CBC) answers of the chain,
    //   ignore what says nothing and hand anything else to Procedure_Reponse_Inattendu_Consultation.
    virtual void Effectuer_Flexy_Traitement_Djezzy(const Reponse_Modem &Reponse);
    virtual void Annuler_Flexy_Traitement_Djezzy(const Reponse_Modem &Reponse);
    virtual void Effectuer_Thematique_Traitement_Djezzy(const Reponse_Modem &Reponse);
    virtual void Annuler_Thematique_Traitement_Djezzy(const Reponse_Modem &Reponse);
    virtual void Consultation_Traitement_Djezzy(const Reponse_Modem &Reponse);
    virtual void Effectuer_Flexy_Traitement_Ooredoo(const Reponse_Modem &Reponse);
    virtual void Annuler_Flexy_Traitement_Ooredoo(const Reponse_Modem &Reponse);
    virtual void Effectuer_Thematique_Traitement_Ooredoo(const Reponse_Modem &Reponse);
    virtual void Annuler_Thematique_Traitement_Ooredoo(const Reponse_Modem &Reponse);
    virtual void Convert_Bonus_Traitement_Ooredoo(const Reponse_Modem &Reponse);
    virtual void Consultation_Traitement_Ooredoo(const Reponse_Modem &Reponse);
    virtual void Effectuer_Flexy_Traitement_Mobilis(const Reponse_Modem &Reponse);
    virtual void Annuler_Flexy_Traitement_Mobilis(const Reponse_Modem &Reponse);
    virtual void Consultation_Traitement_Mobilis(const Reponse_Modem &Reponse);
    virtual void Effectuer_Thematique_Traitement_Sellekni(const Reponse_Modem &Reponse);
    virtual void Annuler_Thematique_Traitement_Sellekni(const Reponse_Modem &Reponse);
    virtual void Recharge_Traitement_Sellekni(const Reponse_Modem &Reponse);
    virtual void Consultation_Traitement_Sellekni(const Reponse_Modem &Reponse);

    // ----- Offer windows ------------------------------------------------------------------------
    // The offer window of each line (Djezzy, Ooredoo, Sellekni) while it exists (it sets and
    // clears this itself), and the transactions whose offer window is shown now.
    Par_Ligne<TFenetre_Offres *> Fenetres_Offres;
    QSet<int> Fenetre_Offres_Ouverte;
    // The line's offer window when it shows the line's running transaction, else null.
    TFenetre_Offres *Fenetre_Offres_Montree(int Operateur_ID) const;
    // The line's waiting text on its panel (the offer windows' "Annulation en cours..!").
    void Afficher_Attente_Ligne(int Operateur_ID, const QString &Texte);

    // ----- Djezzy replies (Execution_Unit_Djezzy.cpp) -------------------------------------------
    // Adds a chosen offer to the learnt offers (Offre_Table and Liste_Offres), once per
    // text; never fails.
    void Enregistrer_Dans_Liste_Offres(const QString &Offre);
    static bool Est_La_Suite_Dune_Offre(const QString &Texte);

    // ----- Ooredoo replies (Execution_Unit_Ooredoo.cpp) ------------------------------------------
    // The SABBAQLI loan question met by an Ooredoo operation: the menu and its loan are kept,
    // the clerk is asked through the dialog seam once the reply handler has returned (the
    // other lines go on meanwhile, the Ooredoo line's reply wait is held), and the option of
    // the choice is sent while the line still waits for it.
    void Traitement_Reponse_SABBAQLI(const QString &Menu);
    QString Texte_Menu_Sabbaqli;
    int Montant_Sabbaqli = 0;
    // Shows the loan dialog (the program sets it); empty: a standard yes/no box.
    std::function<Reponse_Dialogue(const QString &Menu, int Montant)> Presentateur_Sabbaqli;
    // The Ooredoo balance request met a wrong PIN: the line holds its list, asking nothing
    // more, until a balance is asked from outside the list.
    bool Pin_Ooredoo_Refuse = false;
    // ----- Sellekni replies (Execution_Unit_Sellekni.cpp) ---------------------------------------
    // ----- Mobilis model detection, replies and SMS (Execution_Unit_Mobilis.cpp) ------------------
    // The Mobilis port's reading from the maker question until the IMEI is known: each chunk
    // by itself, no reply assembly.
    void Mobilis_ModelTriggerAvail(const QByteArray &Octets);
    // One SMS body from Mobilis (upper case), dated Date_SMS by the phone: balances, a
    // transfer's confirmation or failure, received credit; any other message makes the
    // transfer waiting near it "À vérifier". Its writes on the transaction table run in one
    // transaction with Stocker_Cle (the reader's record of the message), after the line's
    // kept writes. Refuse: they were not written, and nothing of the message was done; it
    // is handled again at the reader's next read. A refusal is shown to the clerk once.
    // Incertain: the connection was lost once its commit was sent; nothing is shown until
    // its next pass tells. A key the server holds already (the message handled before,
    // though its commit's answer was lost) writes nothing more, shows what that first pass
    // wrote, and counts as handled: Traite.
    Issue_SMS_Mobilis Traitement_SMS_Mobilis(const QString &Texte, const QDateTime &Date_SMS,
                                             const std::function<void()> &Stocker_Cle = {});
    // The Mobilis transfers that wait for their SMS, as MobilisReponseOp holds them.
    QList<Attente_SMS_Transfert> Attentes_SMS_Mobilis() const;
    // The transfers of the last day stored at "Attente SMS" or "À vérifier" wait again for
    // their SMS (a program started anew). Raises on a database error.
    void Recharger_Attentes_SMS_Mobilis();
    // Waits no more for the transfers whose rows were settled meanwhile, and shows them so.
    void Resynchroniser_Attentes_SMS_Mobilis();
    // Mobilis line: the phone's IMEI; its SMS export file; when the balance request's SMS was
    // announced (and that its balance SMS has not come yet, which alone measures the latency).
    QString IMEI_Mobilis;
    // The answer to the maker question read so far, while it decides nothing.
    QString Reponse_Constructeur_Mobilis;
    QString Chemin_Export_SMS;
    QDateTime Heure_Demande_Solde;
    bool Solde_SMS_Annonce = false;
    // The SMS reader this engine starts (null: the global Nokia_Form).
    TNokia_Form *Lecteur_SMS_Mobilis = nullptr;

    // ----- Balance follow-up (Execution_Unit_Soldes.cpp) ----------------------------------------
    // The line's balances on its panel, with the "Credit" sound.
    void Afficher_Les_Credits(int Operateur_ID);
    // A received-credit row when the line's total rose by 5000 DA or more since the previous
    // balance reply (never from the first reply after start).
    void Traitement_Diff_Credit(int Operateur_ID);
    void Ajouter_Ligne_Reception(int Operateur_ID, int Mode_ID, int Difference, int Ancien_Credit, int Nouveau_Credit);
    // The balance of the answered request goes into the transactions it links: the new
    // balance of the one before (when it is doubtful, "À vérifier", settled by
    // Regler_Doute), the old balance of the one after. Written by Transfert_ID. The first
    // one of this run on the line also settles a doubt the stopped run left
    // (Regler_Doute_Laisse); the first one since the phone came back closes the transactions
    // whose closing balance could not be asked (Differer_Fermeture).
    void Ecrire_Soldes_Transactions_Liees(int Operateur_ID, int Credit, int Bonus);
    // The running balance entry closes a transaction but its request could not reach the
    // phone, or the phone went before its answer: that transaction waits for the first
    // balance read once the phone is back.
    void Differer_Fermeture(int Operateur_ID);
    // Before an operation goes while such a transaction waits, its closing balance is asked
    // first: the operation's own debit must not be read as that transaction's.
    void Demander_Solde_Avant_Operation(int Operateur_ID);
    // The line's last operation that ran, left "À vérifier" by a stopped run with its opening
    // balance only, and nothing after it: this balance closes it, and settles it by the same
    // rule. Any other row stays as it is.
    void Regler_Doute_Laisse(int Operateur_ID, int Credit, int Bonus);
    // Settles the doubtful row by its balances (Regler_Doute) when the rule decides; logs
    // it either way.
    void Appliquer_Regle_Doute(int Operateur_ID, int Transfert_ID, const Soldes_Transfert &S, int Mode_ID,
                               bool Credit_Recu_Entre);
    // The balance closes the transaction: its new balance, and its doubt (Douteuse) settled
    // by the rule, a credit received after Depuis counting, only when the balance was read
    // from the SIM of its opening balance.
    void Fermer_Transaction_Liee(int Operateur_ID, int Transfert_ID, bool Douteuse, qint64 Depuis, int Credit, int Bonus);
    // The doubtful row's opening balance was read from another SIM (Ancienne, as stored) than
    // the line's now: true, logged, and the row is left to the clerk. A SIM not known on
    // either side (an older row, a phone that gives none) is judged as before.
    bool Doute_Sur_Une_Autre_Puce(int Operateur_ID, int Transfert_ID, const QString &Ancienne, const QString &Actuelle);
    // The number above which a received credit falls within the transaction's balances.
    qint64 Credit_Recu_Depuis(int Operateur_ID, int Transfert_ID) const;
    // The low-balance alert of the line's panel (Djezzy and Ooredoo: the credit; Mobilis:
    // the total).
    void Regler_Alerte_Credit(int Operateur_ID, int Solde);
    // The last known balance that the line's alert compares with its threshold.
    int Solde_Alerte(int Operateur_ID) const;
    // Shown apart on the panels: the Ooredoo loyalty points (counted in its Bonus_Actuel)
    // and the five Mobilis balances (Poste, Assilou, Data, GTS, Mobilis).
    int Fidelite_Ooredoo = 0;
    std::array<int, 5> Soldes_Mobilis{};

private:
    void Traiter_Transfert_Djezzy(const Reponse_Modem &Reponse, bool Annulation);
    void Traiter_Offre_Djezzy(const Reponse_Modem &Reponse, bool Annulation);
    void Traiter_Transfert_Mobilis(const Reponse_Modem &Reponse, bool Annulation);
    void Traiter_Consultation_Mobilis(const Reponse_Modem &Reponse);
    // The phone software was looked for: the SMS reader starts when it is there.
    void Demarrer_Lecture_SMS_Mobilis();
    // The maker or IMEI question is out and its answer has not been read.
    bool Detection_Mobilis_En_Cours() const;
    // Its reply wait ran out, or the phone named another maker: the line goes on without
    // the phone's SMS.
    void Abandonner_Detection_Mobilis();
    // Detection ends without an IMEI: the line is one of a phone of another maker.
    void Noter_Detection_Mobilis_Abandonnee();
    // The running Mobilis transfer waits for its SMS from now on (once).
    void Attendre_SMS_Transfert_Mobilis(bool En_Doute);
    // What an SMS of each kind writes and then does (Execution_Unit_Mobilis.cpp).
    struct Effet_SMS_Mobilis;
    // Faite: its writes and its key went in; Deja_Faite: its key was stored already, nothing
    // was written; Refusee: nothing was written, the reader hands it over again; Incertaine:
    // the connection was lost after its commit was sent, which may have gone in.
    enum class Ecriture_SMS { Faite, Deja_Faite, Refusee, Incertaine };
    Ecriture_SMS Ecrire_Effet_SMS_Mobilis(const QString &Texte, const Effet_SMS_Mobilis &Effet,
                                          const std::function<void()> &Stocker_Cle);
    void Lire_Soldes_SMS_Mobilis(const Lecture_SMS_Mobilis &Lecture, const QDateTime &Date_SMS);
    void Preparer_Confirmation_Mobilis(const QString &Texte, const Lecture_SMS_Mobilis &Lecture, Effet_SMS_Mobilis &Effet);
    void Preparer_Echec_Mobilis(const QString &Texte, const QString &Numero, const QDateTime &Date_SMS,
                                Effet_SMS_Mobilis &Effet);
    void Preparer_Credit_Recu_Mobilis(const QString &Texte, const QString &Envoyeur, int Montant, const QDateTime &Date_SMS,
                                      Effet_SMS_Mobilis &Effet);
    // The outcome an SMS brings to a waiting transfer, written by its number, with the line's
    // total before and after (none for a doubt: no balance judged it).
    void Preparer_Issue_SMS_Mobilis(int Transfert_ID, int Status, const QString &Texte,
                                    std::optional<std::pair<int, int>> Soldes, Effet_SMS_Mobilis &Effet);
    // A transfer still waiting for its SMS is to be checked, with Texte, which may be about it.
    void Preparer_A_Verifier_Mobilis(int Transfert_ID, const QString &Texte, Effet_SMS_Mobilis &Effet);
    void Oublier_Attente_SMS_Mobilis(int Transfert_ID);
    // An SMS wrote the row of Transfert_ID: when the line runs it, its answer leaves it so.
    void Noter_Ecrite_Par_SMS(int Transfert_ID);
    static QString Entree_Echange_SMS(const QString &Texte);
    // The messages whose refusal the clerk was told of: once each.
    QSet<QString> SMS_Refuses_Signales;
    // The message whose commit's answer was lost, and what it does once written: shown when
    // its next pass finds its key stored (its writes went in), dropped when that pass writes
    // them itself.
    struct SMS_Incertain {
        QString Texte;
        QDateTime Date_SMS;
        std::shared_ptr<Effet_SMS_Mobilis> Effet;
    };
    std::optional<SMS_Incertain> SMS_Mobilis_Incertain;
    // A page link answered: not a confirmation, the row is left as it is.
    void Demander_Page_Suivante_Djezzy(const QString &Option);
    // The transaction whose offer pages Update_List_Djezzy_Memo gathers.
    int Transfert_Memo_Djezzy = 0;
    void Traiter_Transfert_Ooredoo(const Reponse_Modem &Reponse, bool Annulation);
    void Traiter_Offre_Ooredoo(const Reponse_Modem &Reponse, bool Annulation);
    void Traiter_Conversion_Ooredoo(const Reponse_Modem &Reponse);
    void Traiter_Consultation_Ooredoo(const Reponse_Modem &Reponse);
    void Ecrire_Montant_Offre_Ooredoo(int Transfert_ID, int Montant);
    void Poser_Question_Sabbaqli(int Transfert_ID);
    // The transaction whose loan question waits for the clerk (0: none).
    int Question_Sabbaqli_Transfert = 0;
    void Traiter_Offre_Sellekni(const Reponse_Modem &Reponse, bool Annulation);
    void Liberer_Ligne_Sellekni(const QString &Etiquette);

public:

    // ----- The four lines ---------------------------------------------------------------------
    // A line's own values: Ligne(Op).Etat_Ligne, Ligne(Op).Derniere_Commande, ...
    TLigne &Ligne(int Operateur_ID) { return FLignes[Operateur_ID]; }
    const TLigne &Ligne(int Operateur_ID) const { return FLignes[Operateur_ID]; }

private:
    Par_Ligne<TLigne> FLignes;

public:
    // ----- Waiting lists (each line's own, by the names the windows use) --------------------
    TListe_Attente &Ooredoo_List = FLignes[Operateur_Ooredoo].Liste_Attente;
    TListe_Attente &Mobilis_List = FLignes[Operateur_Mobilis].Liste_Attente;
    TListe_Attente &Djezzy_list = FLignes[Operateur_Djezzy].Liste_Attente;
    TListe_Attente &Sellekni_List = FLignes[Operateur_Sellekni].Liste_Attente;
    TListe_Attente &Liste_Attente(int Operateur_ID) { return Ligne(Operateur_ID).Liste_Attente; }

    // ----- Engine-wide data ----------------------------------------------------------------------
    // The last transaction number given out (only its low 32 bits are used).
    qint64 Compteur_Transfert_ID = 0;
    // The highest number stored when the engine started (0: not known): rows up to it were
    // left by an earlier run.
    qint64 Numero_Au_Demarrage = 0;
    // This post's name (Identifiant_Poste), read once at start: every row it makes carries it.
    QString Poste;
    // The transaction of the last row added.
    int Dernier_Transfert_ID = 0;
    // The start day as Convertir_Date_SQL renders it, apostrophes included.
    QString Date_Journal;
    // COM numbers of the lines (0: no device).
    int Com_Djezzy = 0, Com_Ooredoo = 0, Com_Mobilis = 0, Com_Sellekni = 0;
    int Com_Djezzy_Activation = 0, Com_Mobilis_Activation = 0;
    QString Texte_Activation_Djezzy;
    // Set by the Mobilis model detection when the phone software reads the SMS.
    bool PC_Suite_Disponible = false;
    // Mobilis line: the phone answered "NOKIA"; the balance SMS is awaited; a balance SMS
    // was read since start.
    bool Modele_Nokia = false;
    bool Attente_SMS_Solde = false;
    bool Soldes_Mobilis_Connus = false;
    // Mobilis distributor code last read from Structure.ini.
    QString Code_Distributeur_Mobilis;
    // Text and destination of the last Mobilis activation SMS.
    QString Texte_SMS_Activation_Mobilis, Destination_SMS_Activation_Mobilis;

    // Offers learnt from the operators' menus (Operateur_ID, Offre).
    TJeu_Donnees Liste_Offres;
    // Mobilis transfers waiting for their confirmation SMS.
    TJeu_Donnees MobilisReponseOp;
    // Offer pages gathered by the offer parsers.
    QStringList Update_List_Djezzy_Memo, Update_List_Ooredoo_Memo, Update_List_Sellekni_Memo;

    // ----- Ports (objectName = component name): the lines' own, by their component names ------
    Port_Serie *&Ooredoo_Envoi = FLignes[Operateur_Ooredoo].Envoi;
    Port_Serie *&Mobilis_Envoi = FLignes[Operateur_Mobilis].Envoi;
    Port_Serie *&Djezzy_Envoi = FLignes[Operateur_Djezzy].Envoi;
    Port_Serie *&Sellekni_Envoi = FLignes[Operateur_Sellekni].Envoi;
    Port_Serie *Djezzy_Activation = nullptr;

    // ----- Timers (objectName = component name; all stopped at start) ---------------------
    // The lines' own, by their component names.
#define TELVANE_TIMERS_LIGNE(Op, Nom)                                                                                  \
    QTimer *&Attente_##Nom##_Timer = FLignes[Op].Attente_Timer;                                                        \
    QTimer *&Attente_##Nom##_Credit_Timer = FLignes[Op].Attente_Credit_Timer;                                          \
    QTimer *&PING_##Nom##_Timer = FLignes[Op].PING_Timer;                                                              \
    QTimer *&CSCS_GSM_##Nom##_Timer = FLignes[Op].CSCS_GSM_Timer;                                                      \
    QTimer *&Wait_##Nom##_Timer = FLignes[Op].Wait_Timer;
    TELVANE_TIMERS_LIGNE(Operateur_Ooredoo, Ooredoo)
    TELVANE_TIMERS_LIGNE(Operateur_Mobilis, Mobilis)
    TELVANE_TIMERS_LIGNE(Operateur_Djezzy, Djezzy)
    TELVANE_TIMERS_LIGNE(Operateur_Sellekni, Sellekni)
#undef TELVANE_TIMERS_LIGNE
    QTimer *AttenteReponse_MobilisTimer;
    // While writes wait or a line waits for the database: the writes are tried again and
    // the waiting lines go on once they are written.
    QTimer *Reprise_Base_Timer;
    // While the Djezzy activation message goes out on the Djezzy line's own device: the
    // longest the line is held for it.
    QTimer *Attente_Activation_Djezzy_Timer;
    // The pauses between the writes of an activation message (1 s Djezzy, 2 s Mobilis): the
    // window's thread goes on meanwhile.
    QTimer *Pause_Activation_Djezzy_Timer;
    QTimer *Pause_Activation_Mobilis_Timer;
    // The port care: every few seconds a line at rest whose device went away is marked
    // unplugged, and one marked so whose device is back asks for its balance.
    QTimer *Veille_Appareils_Timer;
    bool Activation_Djezzy_En_Cours() const { return FEtape_Activation_Djezzy != 0; }
    // The timers of a line by role.
    QTimer *Timer_Attente(int Operateur_ID) const { return Ligne(Operateur_ID).Attente_Timer; }
    QTimer *Timer_Attente_Credit(int Operateur_ID) const { return Ligne(Operateur_ID).Attente_Credit_Timer; }
    QTimer *Timer_PING(int Operateur_ID) const { return Ligne(Operateur_ID).PING_Timer; }
    QTimer *Timer_CSCS_GSM(int Operateur_ID) const { return Ligne(Operateur_ID).CSCS_GSM_Timer; }
    QTimer *Timer_Wait(int Operateur_ID) const { return Ligne(Operateur_ID).Wait_Timer; }

public slots:
    void Attente_Ooredoo_TimerTimer();
    void Attente_Mobilis_TimerTimer();
    void Attente_Djezzy_TimerTimer();
    void Attente_Sellekni_TimerTimer();
    void Attente_Ooredoo_Credit_TimerTimer();
    void Attente_Mobilis_Credit_TimerTimer();
    void Attente_Djezzy_Credit_TimerTimer();
    void Attente_Sellekni_Credit_TimerTimer();
    void PING_Ooredoo_TimerTimer();
    void PING_Mobilis_TimerTimer();
    void PING_Djezzy_TimerTimer();
    void PING_Sellekni_TimerTimer();
    void CSCS_GSM_Ooredoo_TimerTimer();
    void CSCS_GSM_Mobilis_TimerTimer();
    void CSCS_GSM_Djezzy_TimerTimer();
    void CSCS_GSM_Sellekni_TimerTimer();
    void Wait_Ooredoo_TimerTimer();
    void Wait_Mobilis_TimerTimer();
    void Wait_Djezzy_TimerTimer();
    void Wait_Sellekni_TimerTimer();
    void AttenteReponse_MobilisTimerTimer();
    void Reprise_Base_TimerTimer();
    void Attente_Activation_Djezzy_TimerTimer();
    void Pause_Activation_Djezzy_TimerTimer();
    void Pause_Activation_Mobilis_TimerTimer();
    void Veille_Appareils_TimerTimer();

signals:
    // The operator accepted the Djezzy activation SMS: the contract window is due.
    void Activation_Djezzy_Terminee();
    // The Mobilis activation SMS ended: accepted (the contract window is due) or not.
    void Activation_Mobilis_Terminee(bool Acceptee);

private:
    // ----- Lent lines and the Mobilis activation SMS ---------------------------------------------
    Par_Ligne<QList<QTimer *>> Timers_Suspendus;
    bool FActivation_Djezzy_Tient_Ligne = false;
    // The next write of each activation message: 0 none, 1 "AT+CMGS", 2 the text.
    int FEtape_Activation_Djezzy = 0, FEtape_Activation_Mobilis = 0;
    void Ecrire_Activation_Djezzy(const QString &Texte);
    // The activation port closes and the Djezzy line comes back when the message held it.
    void Rendre_Ligne_Activation_Djezzy();
    // The activation SMS running on the Mobilis line takes its replies: true when the reply
    // was for it (it ends on "+CMGS:" or a modem error).
    bool Traiter_Reponse_Activation_Mobilis(const Reponse_Modem &Reponse);
    void Fin_Activation_Mobilis(bool Acceptee);
    // ----- Reception and dispatch ---------------------------------------------------------------
    void Recevoir_Ligne(int Operateur_ID, const QByteArray &Octets);
    void Ecarter_Reponse(int Operateur_ID, const Reponse_Modem &Reponse);
    void Aiguiller_Reponse(int Operateur_ID, const Reponse_Modem &Reponse);
    // ----- Senders ----------------------------------------------------------------------------
    void Executer_Entree(int Operateur_ID);
    void Envoyer_Requette_Operation(int Operateur_ID);
    QString Texte_Requette_Operation(int Operateur_ID);
    bool Requette_Autorisee(int Operateur_ID);
    // A decisive request (Requete_Decisive) has its row stored "À vérifier" before it goes.
    // False when it could not be: nothing is sent, the entry waits for the database at the
    // head of its list (or, refused, the row fails) and the line has moved on.
    bool Stocker_Doute_Requete(int Operateur_ID);
    void Echec_Ecriture(int Operateur_ID);
    void Remettre_Compteur_Erreurs(int Operateur_ID);
    // The entry the line runs serves an operation with a row (its number, else 0).
    int Transfert_Courant(int Operateur_ID) const;
    // The line's current transaction has ended: its cancel request goes.
    void Terminer_Transaction(int Operateur_ID);
    // The line waits for a reply to a request of its own: its reply wait runs again.
    void Armer_Attente(int Operateur_ID);
    void Expirer_Attente(int Operateur_ID, const char *Nom);
    // The reply wait's end, whatever ended it (its timer, the device gone).
    void Finir_Attente(int Operateur_ID);
    // The device went while the line waited for the reply of Transfert_ID's entry (0: an
    // entry without a row): the wait ends at once.
    void Attente_Sans_Appareil(int Operateur_ID, int Transfert_ID);
    // The running operation will get no reply: a request still in progress fails, a
    // confirmed one without the operator's word becomes doubtful.
    void Clore_Operation_Sans_Reponse(int Operateur_ID);
    void Relancer_Credit_Expire(int Operateur_ID, const char *Nom);
    void Surveillance_Signal_Expiree(int Operateur_ID);
    // ----- The line's device ------------------------------------------------------------------
    // The device could not be reached (Raison: why, logged only when it was there till now).
    void Noter_Appareil_Absent(int Operateur_ID, const QString &Raison);
    // A write reached the device: a line marked unplugged is no longer.
    void Noter_Appareil_Present(int Operateur_ID);
    // An engine request that could not be written: no reply will come, the port care frees
    // the line within its watchdog.
    void Requete_Non_Ecrite(int Operateur_ID);
    // Writes the line's Derniere_Commande for an engine request; false (the request given
    // up as above) when it did not reach the device.
    bool Ecrire_Requete(int Operateur_ID);
    void Erreur_Port_Ligne(int Operateur_ID, QSerialPort::SerialPortError Erreur);
    void Veiller_Appareil(int Operateur_ID);
    // Routes the port's errors to the line.
    void Surveiller_Port(Port_Serie *Port, int Operateur_ID);
    // ----- Outcomes --------------------------------------------------------------------------
    struct Etat_Transfert {
        bool Trouve = false;
        bool Dans_Liste = false;
        int Status = 0;          // shown status (the stored 3 without a message reads 1)
        QString Message;
    };
    Etat_Transfert Lire_Etat_Transfert(int Transfert_ID) const;
    // Status_Affiche: what the list shows while the line still holds the operation, when it
    // differs from what is stored (-1: the same).
    void Ecrire_Issue(int Operateur_ID, int Status, const QString &Message, int Status_Affiche = -1);
    // Runs Corps (a write of the line's rows) after the writes that wait, or keeps it when the
    // server is away (logged, the line's label says so). Raises any other error of Corps.
    void Ecrire_En_Base(int Operateur_ID, int Transfert_ID, const QString &Description,
                        const std::function<void()> &Corps);
    // The same, its description written only when the write has to wait.
    void Ecrire_En_Base(int Operateur_ID, int Transfert_ID, const std::function<QString()> &Decrire,
                        const std::function<void()> &Corps);
    // Replays the line's kept writes; true when none is left.
    bool Vider_Ecritures_En_Attente(int Operateur_ID);
    // Stores the row's "CONFIRMATION ENVOYÉE" doubt now, after the kept writes, and gives
    // what the row held before; false when the database can't take it (nothing is kept for
    // later).
    bool Stocker_Doute_Avant_Reponse(int Operateur_ID, int Transfert_ID, TTable_Transferts::Etat &Avant);
    // Writes an answer that may make the operator act on transaction Id (0: none) after its
    // doubt is stored. Empty when the doubt couldn't be stored: nothing went and the operation
    // ended; false when the port refused it, the row put back as it was.
    std::optional<bool> Ecrire_Reponse_Apres_Doute(int Operateur_ID, int Id, const QString &Reponse);
    void Attendre_La_Base(int Operateur_ID);
    // The entry the line took waits at the head of its list until the database answers.
    void Remettre_En_Tete(int Operateur_ID);
    void Modifier_Ligne_Liste(int Transfert_ID, const QVariantMap &Valeurs);
    // The same for the list's row found already (its index among all loaded rows).
    void Modifier_Rang_Liste(int Rang, const QVariantMap &Valeurs);
    // Logs the error on the line and shows it to the clerk after the current event.
    void Signaler_Erreur(int Operateur_ID, const QString &Message);
    // Runs Corps for an event of the line (port, timer); an error does not leave it.
    void Sans_Fuite(int Operateur_ID, const std::function<void()> &Corps);
    void Refiltrer_Sur_Le_Jour(int Operateur_ID);
    // Default parsers.
    void Reponse_Operation_Par_Defaut(int Operateur_ID, const Reponse_Modem &Reponse);
    void Reponse_Consultation_Par_Defaut(int Operateur_ID, const Reponse_Modem &Reponse);
    // ----- What the engine shows ----------------------------------------------------------------
    // The display given, else one that shows nothing.
    TAffichage_Moteur &Affichage() const;
    TAffichage_Moteur *FAffichage = nullptr;
    QPointer<QObject> FAffichage_Objet; // the display as a QObject, when it is one
    bool FAffichage_Garde = false;
    Liens_Programme FLiens;

    QTimer *Creer_Timer(const char *Nom, int Intervalle, void (TExecution_Form::*Gestionnaire)());
    Port_Serie *Creer_Port(const char *Nom, int Operateur_ID);
    void Valider_Operation(int Operateur_ID, int Mode_ID, const QString &Numero) const;
    void Ajouter_Ligne_Liste(int Operateur_ID, int Mode_ID, int User_ID, int Transfert_ID, const QString &Nom,
                             const QString &Numero, int Montant, int Supplement, int Reponse, const QString &Choix,
                             const QDateTime &Moment, const QTime &Heure, int Status_Affiche);
    // An opening balance (Anciens) is stored with the identity of the line's SIM.
    void Ecrire_Soldes_Lies(int Operateur_ID, int Transfert_ID, TTable_Transferts::Soldes Cote, int Credit, int Bonus);

    TJeu_Donnees *Transfert = nullptr;
};

inline TExecution_Form *Execution_Form = nullptr;
