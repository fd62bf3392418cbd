#pragma once
// The statements that the line engine runs on the transaction table: a new row under a
// fresh number, its outcome, the balances around it, its exchange text, the received-credit
// balances, the settlement of a doubtful row and the read-back of its state. Every value
// goes in bound; rows are always addressed by Transfert_ID.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

class TTable_Transferts {
public:
    // A new row's values.
    struct Nouvelle_Ligne {
        int Operateur_ID = 0;
        int Mode_ID = 0;
        QString Correspondant_Num;
        int Montant_Transfert = 0;
        int Supplement = 0;
        QDateTime Moment; // Date and DateHeure
        QString Heure;
        int Status = 0;
        int Reponse = 0;
        QString Choix;
        int User_ID = 0;
        QString Poste; // the post that makes it (Identifiant_Poste)
    };
    // The balance pair a linked write fills: before the operation or after it.
    enum class Soldes { Anciens, Nouveaux };
    // The stored state of a row (Status null when the row holds none).
    struct Etat {
        QVariant Status;
        QString Message_Transfert;
    };
    // The balances and status of a row as stored (a null value: not known).
    struct Soldes_Ligne {
        QVariant Ancien_Credit, Ancien_Bonus, Nouveau_Credit, Nouveau_Bonus;
        int Status = 0;
        int Mode_ID = 0;
        // The SIM the opening balance was read from (Ancien_IMSI); "" not known.
        QString Ancien_IMSI;
    };

    // Numbers start above this one when both tables are empty.
    static constexpr qint64 Numero_Depart = 4000;
    // Numbers tried when the one read is taken meanwhile by another post.
    static constexpr int Essais_Numero = 100;
    // Only a row still in this status ("À vérifier") is settled by a balance.
    static constexpr int Status_A_Regler = 23;

    // The highest Transfert_ID of the table and its archive (0 when both are empty), so
    // that numbers never repeat. Raises on a database error.
    static qint64 Lire_Max_Transfert_ID();
    // Inserts the row under the next free number above Compteur (and above the highest stored, and Numero_Depart), taking the
    // next one when another post took it meanwhile; Compteur ends at the number given.
    // Raises Erreur_Cle_Prise after Essais_Numero numbers taken, Erreur_Connexion_BDD when
    // the server is away.
    static int Inserer(const Nouvelle_Ligne &Ligne, qint64 &Compteur);
    static void Ecrire_Message(int Transfert_ID, const QString &Message);
    static void Ecrire_Issue(int Transfert_ID, int Status, const QString &Message);
    // The offer the clerk chose in an offer window, its fee and (when the menu gave it) its
    // amount.
    static void Ecrire_Choix_Offre(int Transfert_ID, const QString &Choix, int Supplement, std::optional<int> Montant);
    // The opening balances (Anciens) go with Puce, the SIM they were read from (NULL when "").
    static void Ecrire_Soldes(int Transfert_ID, Soldes Cote, int Credit, int Bonus, const QString &Puce = QString());
    // A card recharge done: Status (21) and, when the reply named one, the recharged amount.
    static void Ecrire_Recharge(int Transfert_ID, int Status, std::optional<int> Montant);
    // The offer the operator confirmed.
    static void Ecrire_Choix(int Transfert_ID, const QString &Choix);
    static QString Champ_Credit(Soldes Cote);
    static QString Champ_Bonus(Soldes Cote);
    // Appends Entree to EchangeOp on the server, after a line break when it holds text, so
    // that a write kept while the database was away adds to what the row holds then.
    static void Ajouter_Echange(int Transfert_ID, const QString &Entree);
    // The amount and fee of an offer, once the operator names its amount.
    static void Ecrire_Montant(int Transfert_ID, int Montant, int Supplement);
    // Puts Prefixe before the row's Choix (a loan paid with the operation).
    static void Prefixer_Choix(int Transfert_ID, const QString &Prefixe);
    // The received-credit row's balances and message.
    static void Ecrire_Reception(int Transfert_ID, int Ancien_Credit, int Nouveau_Credit, const QString &Message);
    // An outcome with the balances around it (a Mobilis transfer settled by its SMS).
    static void Ecrire_Issue_Soldes(int Transfert_ID, int Status, const QString &Message, int Ancien_Credit, int Nouveau_Credit);
    // The client's name and the message of a row written by the engine.
    static void Ecrire_Nom_Message(int Transfert_ID, const QString &Nom, const QString &Message);
    // Sets Status on the row only while it is still Status_A_Regler: an outcome written
    // meanwhile stays. True when the row was settled. A card found loaded gets its amount
    // with it, as a card its reply settled (Ecrire_Recharge).
    static bool Regler_Doute(int Transfert_ID, int Status, std::optional<int> Montant = std::nullopt);
    // Puts the row "À vérifier" (Status_A_Regler) with Message only while it is still at
    // Status_Attendu (and, when given, Message_Attendu); true when it was.
    static bool Mettre_A_Verifier(int Transfert_ID, int Status_Attendu, const QString &Message,
                                  const QString &Message_Attendu = QString());
    static std::optional<Etat> Lire_Etat(int Transfert_ID);
    static std::optional<Soldes_Ligne> Lire_Soldes(int Transfert_ID);
    // A received-credit row (mode 7) of the line numbered above Transfert_ID.
    static bool Credit_Recu_Apres(int Operateur_ID, qint64 Transfert_ID);
    // The line's last row that ran on the post Poste: its operator said or was asked
    // something, a balance framed it, or it records received credit. Rows only queued
    // (Status 3, nothing else written) did not run.
    struct Derniere_Ligne {
        int Transfert_ID = 0;
        Soldes_Ligne Soldes;
    };
    static std::optional<Derniere_Ligne> Lire_Derniere_Ligne_Jouee(int Operateur_ID, const QString &Poste);
    // The rows of a line made on the post Poste still at one of Statuts with a DateHeure from
    // Depuis on, oldest number first.
    struct Ligne_En_Attente {
        int Transfert_ID = 0;
        QString Correspondant_Num;
        int Montant = 0;
        QDateTime DateHeure;
        int Status = 0;
    };
    static QList<Ligne_En_Attente> Lire_Lignes_En_Attente(int Operateur_ID, const QList<int> &Statuts,
                                                          const QDateTime &Depuis, const QString &Poste);
};
