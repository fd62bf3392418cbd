#pragma once
// One operator line of the engine and what it holds: its state, busy and doubt flags,
// counters, waiting list, running entry, last command, reply assembly, balances, traffic
// log, the writes kept while the database is away, and its port and timers (made and
// owned by the engine form, which holds the four lines and what runs across them).

#include "engine/Assembleur_Reponse.h"
#include "engine/Constantes_Lignes.h"

#include <QDateTime>
#include <QFile>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <memory>

class Port_Serie;
class QTimer;

// ----- Waiting lists -------------------------------------------------------------------------

// One entry of a line's waiting list. A field an entry does not set keeps its empty value
// (0, "" or an invalid date).
struct Requette_Liste_Attente {
    QString IPAddress;   // never set
    int Transfert_ID = 0; // 0: no transaction
    QString Numero;      // as handed in (may be scrambled 02/03/04); card code for mode 111
    int Montant = 0;
    QDateTime Date;
    int Mode_ID = Mode_Neutre;
    QString Reponse;     // menu answer (an integer written as text; text on Ooredoo)
    QString N_Serie;     // Mobilis activation text
    int Precedent_ID = 0; // balance entry: the transaction that ends before it
    int Suivant_ID = 0;   // balance entry: the transaction that starts after it
    QString Choix;
    int Duree = 0;        // WAIT entry, milliseconds
    int Puce_ID = 0;      // never set (Djezzy)
    QString NSerie, NOM, PRENOM; // never set (Ooredoo)
};

// A line's waiting list, run head first.
class TListe_Attente {
public:
    bool IsEmpty() const { return FEntrees.isEmpty(); }
    int Count() const { return int(FEntrees.size()); }
    Requette_Liste_Attente &operator[](int Index) { return FEntrees[Index]; }
    const Requette_Liste_Attente &operator[](int Index) const { return FEntrees.at(Index); }
    Requette_Liste_Attente &First() { return FEntrees.first(); }
    Requette_Liste_Attente &Last() { return FEntrees.last(); }

    Requette_Liste_Attente &Append(const Requette_Liste_Attente &Entree = {});
    void Delete(int Index) { FEntrees.removeAt(Index); }
    void Prepend(const Requette_Liste_Attente &Entree) { FEntrees.prepend(Entree); }
    void Clear() { FEntrees.clear(); }
    // Index of the first entry that satisfies Test, -1 when none does.
    int Chercher(const std::function<bool(const Requette_Liste_Attente &)> &Test) const;
    int Chercher_Transfert(int Transfert_ID) const;

    QList<Requette_Liste_Attente>::const_iterator begin() const { return FEntrees.cbegin(); }
    QList<Requette_Liste_Attente>::const_iterator end() const { return FEntrees.cend(); }

private:
    QList<Requette_Liste_Attente> FEntrees;
};

// Copy of the entry a line runs (filled by Charger_Donnees_De_Liste_Attente).
struct TOperation_Courante {
    QString Transfert_ID; // "" when the entry serves no transaction
    int Mode_ID = Mode_Neutre;
    QString Date;         // dd/mm/yyyy, "" when the entry has none
    QString Numero_Stocke;
    QString Numero;       // unscrambled, except a card code (mode 111)
    QString N_Serie;
    QString Montant;
    QString Reponse;
    QString Choix;        // normalised
    int Precedent_ID = 0;
    int Suivant_ID = 0;
    int Duree = 0;        // Mobilis line only
    // The answer that decides the operation went to the operator (a confirmed menu, a
    // Sellekni offer chosen): from then on only the operator's word or the balance settles it.
    bool Reponse_Decisive_Envoyee = false;
    // Mobilis: its SMS wrote its row (settled, or left to be checked) before the operator's
    // answer: that answer, or the reply wait's end, leaves the row as it is.
    bool Ecrite_Par_SMS = false;
    // A balance entry: its balance went into the transactions it links.
    bool Soldes_Lies_Ecrits = false;
};

// Cancel requests of a line's offer windows, kept by transaction number and cleared when
// that transaction ends (a table indexed modulo 1000 would mix two transactions).
class TAnnulations {
public:
    void Demander(int Transfert_ID) { FDemandes.insert(Transfert_ID); }
    bool Est_Demandee(int Transfert_ID) const { return FDemandes.contains(Transfert_ID); }
    void Effacer(int Transfert_ID) { FDemandes.remove(Transfert_ID); }

private:
    QSet<int> FDemandes;
};

// ----- Writes kept while the database is away -------------------------------------------------

// The database writes of a line that the server could not take (outcomes, balances, exchange
// texts), kept in their order and replayed in that order once it answers again.
class TEcritures_En_Attente {
public:
    struct Ecriture {
        int Transfert_ID = 0;
        QString Description; // what the traffic log keeps of it
        // Runs the write; raises Erreur_Connexion_BDD while the server is away. Running it
        // again after a drop leaves the row as running it once does.
        std::function<void()> Corps;
    };
    bool IsEmpty() const { return FEcritures.isEmpty(); }
    int Count() const { return int(FEcritures.size()); }
    const Ecriture &operator[](int Index) const { return FEcritures.at(Index); }
    void Ajouter(Ecriture E) { FEcritures.append(std::move(E)); }
    // Forgets the writes from Index on.
    void Retirer_Depuis(int Index) { FEcritures.resize(std::max(0, std::min(Index, Count()))); }
    bool Concerne(int Transfert_ID) const;
    // Runs the writes head first. The first one the server cannot take stops the replay and
    // stays, with those after it; one the server refuses for another reason is given to
    // Refusee and dropped. True when none is left.
    bool Rejouer(const std::function<void(const Ecriture &, const QString &)> &Refusee);

private:
    QList<Ecriture> FEcritures;
};

// ----- Traffic logs --------------------------------------------------------------------------

// The traffic log of a line: the day's file in Log/, loaded at start; every line is
// appended to the file as it is logged, so that a crash loses nothing. PINs never
// reach it in clear.
class TJournal_Trafic {
public:
    TJournal_Trafic() = default;
    TJournal_Trafic(const TJournal_Trafic &) = delete;
    TJournal_Trafic &operator=(const TJournal_Trafic &) = delete;

    // Takes the file and loads its lines; a missing or unreadable file leaves the log empty.
    void Charger(const QString &Chemin);
    // Adds one line (PINs masked), in memory and at the end of the file.
    void Ajouter(const QString &Ligne);
    // The same for a line whose PINs are masked already.
    void Ajouter_Masquee(const QString &Ligne);
    // Writes the lines that could not be written yet. False when some remain unwritten.
    bool Enregistrer();

    const QStringList &Lignes() const { return FLignes; }
    int Count() const { return int(FLignes.size()); }
    QString Fichier() const { return FChemin; }

private:
    QString FChemin;
    QStringList FLignes;
    QStringList FEn_Attente; // lines the file did not take yet
    // Kept open between lines: opening the file for each line cost more than the rest of
    // an operation's logging.
    std::unique_ptr<QFile> FFichier;
};

// ----- A line ----------------------------------------------------------------------------------

class TLigne {
public:
    TLigne() = default;
    TLigne(const TLigne &) = delete;
    TLigne &operator=(const TLigne &) = delete;

    int Etat_Ligne = Etat_Repos;
    bool Ligne_Occupee = false;
    TOperation_Courante Operation_Courante;
    // A copy of the entry the line took last, as it was in the list.
    Requette_Liste_Attente Entree_Courante;
    TListe_Attente Liste_Attente;
    QString Derniere_Commande;
    int Codages_Texte_USSD = 0;
    // Raw re-sends of Derniere_Commande after modem errors in the current request.
    int Compteur_Erreurs = 0;
    int Compteur_Consultation = 0;
    bool Operation_Douteuse = false;
    // The operation whose opening balance was written last, and the highest number given
    // out then: credit received later is numbered above it.
    struct {
        int Transfert_ID = 0;
        qint64 Compteur = 0;
    } Solde_Ouverture;
    // The first linked balance of this run has looked at what a stopped run left in doubt.
    bool Doute_Laisse_Examine = false;
    // Transactions whose closing balance could not be asked, the phone gone: the first
    // balance read once it is back closes them (and settles their doubt) instead.
    struct Fermeture_Differee {
        int Transfert_ID = 0;
        bool Douteuse = false;         // the line's doubt flag when its balance was due
        qint64 Credit_Recu_Depuis = 0; // received credit counts above this number
    };
    QList<Fermeture_Differee> Fermetures_Differees;
    // The operation before which a balance was put for them (once: a balance that finds no
    // phone lets that operation go on as it would).
    int Solde_Avant_Operation = 0;
    // The identity (IMSI) of the SIM the line's balances are read from, as the phone gave it
    // since its port was last opened; empty: not known (the phone answered AT+CIMI with an
    // error, or not at all). A balance settles a doubt only on the SIM it was opened on.
    QString Identite_SIM;
    // The port was opened since: the identity is asked before the next balance.
    bool Identite_SIM_A_Lire = true;
    // AT+CIMI written, its answer not come yet.
    bool Identite_SIM_Demandee = false;
    // Another SIM than the one of the line's last balance: its first balance is the line's
    // new starting point, never a received credit.
    bool Nouvelle_Puce = false;
    TAnnulations Annulation_Demandee;
    // Reply assembly (Tampon_Reponse shows what it holds).
    Assembleur_Reponse Assembleur;
    QString Tampon_Reponse;
    TJournal_Trafic Journal_Trafic;
    int Credit_Actuel = 0, Bonus_Actuel = 0, Total_Actuel = 0;
    int Credit_Precedent = 0, Bonus_Precedent = 0, Total_Precedent = 0;
    // Lent to the USSD console or an activation: the line takes no new entry.
    bool Ligne_Retenue = false;
    // The line advanced while it was lent: its next entry runs when it comes back.
    bool Suite_Differee = false;
    // Work list of the offer parsers (Djezzy, Ooredoo and Sellekni).
    QStringList Liste_Lignes_Offre;
    // Writes the database could not take yet. While a line holds some it takes no new entry.
    TEcritures_En_Attente Ecritures_En_Attente;
    // The line stopped before its next entry until the database answers.
    bool Attente_Base = false;
    // The line's device could not be reached: its panel says so until it answers again.
    bool Appareil_Debranche = false;
    // The balance text the panel showed before (the Mobilis one comes back by SMS only).
    QString Credit_Avant_Debranchement;

    // Port and timers (the engine form makes them; null until it does).
    Port_Serie *Envoi = nullptr;
    QTimer *Attente_Timer = nullptr;        // reply wait of an operation
    QTimer *Attente_Credit_Timer = nullptr; // reply wait of a balance request
    QTimer *PING_Timer = nullptr;
    QTimer *CSCS_GSM_Timer = nullptr;
    QTimer *Wait_Timer = nullptr;
    QTimer *Silence_Timer = nullptr;        // made on first use
};
