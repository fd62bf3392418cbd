#pragma once
// The statements of the main window's transaction list that read or remove rows across the
// table and its archive: the list's pages, the footer totals of a selection, the stored
// state of a row, its deletion. Every value goes in bound.

#include "data/Jeu_Donnees.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <optional>

// A selection's SQL condition over the transaction columns, with the values bound in order
// to its "?". An empty text selects every row.
struct Condition_Transferts {
    QString Sql;
    QVariantList Valeurs;
    bool operator==(const Condition_Transferts &) const = default;
};

// Sums of the rows that pass a condition in the table and its archive together.
struct Totaux_Transferts {
    double Envoye = 0;     // amounts of the successful operations (Status 2)
    double Supplement = 0; // their fees
    double Recu = 0;       // credit received (Status 4)
    double Manque = 0;     // credit missing (Status 5)
};

// One page of the list over the table and its archive, read in the list's order (the
// number, newest first).
struct Page_Transferts {
    QList<Definition_Champ> Champs;
    QList<QVariantList> Lignes;
    bool Suite = false;    // rows of the selection come after these
    qlonglong Dernier = 0; // the last number read: the next page reads the numbers below it
};

class TSelection_Transferts {
public:
    // Raises Erreur_Telvane (Erreur_Connexion_BDD when the server is away).
    static Totaux_Transferts Totaux(const QSqlDatabase &Db, const Condition_Transferts &Condition);
    // The row is stored as failed (Status 3) in the table or its archive.
    static bool Stocke_En_Echec(const QSqlDatabase &Db, int Transfert_ID);
    // The row is stored "À vérifier" (Status 23) in the table or its archive.
    static bool Stocke_A_Verifier(const QSqlDatabase &Db, int Transfert_ID);
    // Columns of one row, from the table or else its archive (an empty map when neither
    // holds it), for a window that needs what the list does not keep. Colonnes are the
    // program's own column names.
    static QVariantMap Lire_Colonnes(const QSqlDatabase &Db, int Transfert_ID, const QStringList &Colonnes);
    // Deletes the row from the table and its archive in one unit.
    static void Supprimer(const QSqlDatabase &Db, int Transfert_ID);
    // The rows of the table and its archive that pass a condition.
    static qlonglong Compter(const QSqlDatabase &Db, const Condition_Transferts &Condition);
    // The query that reads the rows of a condition for the list: the table alone, or the
    // table and its archive, each read by the condition on the server. Limite > 0 reads only
    // the newest Limite rows of the selection (newest first).
    static Condition_Transferts Requete_Liste(const QString &Sql_Table, const QString &Sql_Archive,
                                              const Condition_Transferts &Condition, bool Avec_Archive, int Limite = 0);
    // The query of the newest Lignes rows of a condition over the table and its archive
    // numbered below Avant (from the newest when there is none), newest first. Each table
    // gives its rows by its index on the number, so a page costs the same however deep.
    static Condition_Transferts Requete_Page(const QString &Sql_Table, const QString &Sql_Archive,
                                             const Condition_Transferts &Condition, std::optional<qlonglong> Avant, int Lignes);
    // The rows of one number that pass a condition in the table and its archive.
    static Condition_Transferts Requete_Numero(const QString &Sql_Table, const QString &Sql_Archive,
                                               const Condition_Transferts &Condition, qlonglong Transfert_ID);
    // A page of Limite rows read by Requete_Page (and one more, which tells whether rows
    // follow), in the field types of Jeu. The rows of one number are never split between
    // two pages: an archive may hold several rows of one number, and the next page starts
    // below it; the page then holds them all, even past Limite.
    static Page_Transferts Lire_Page(const TJeu_Donnees &Jeu, const QSqlDatabase &Db, const QString &Sql_Table,
                                     const QString &Sql_Archive, const Condition_Transferts &Condition,
                                     std::optional<qlonglong> Avant, int Limite);
};
