#pragma once
// The statements of the main window's transaction list that read or remove rows across the
// table and its archive: the footer totals of a selection, the stored state of a row, its
// deletion. Every value goes in bound.

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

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

class TSelection_Transferts {
public:
    // Raises Erreur_Telvane (Erreur_Connexion_BDD when the server is away).
    static Totaux_Transferts Totaux(const QSqlDatabase &Db, const Condition_Transferts &Condition);
    // The row is stored as failed (Status 3) in the table or its archive.
    static bool Stocke_En_Echec(const QSqlDatabase &Db, int Transfert_ID);
    // Deletes the row from the table and its archive in one unit.
    static void Supprimer(const QSqlDatabase &Db, int Transfert_ID);
    // The rows of the table and its archive that pass a condition.
    static qlonglong Compter(const QSqlDatabase &Db, const Condition_Transferts &Condition);
    // The query that reads the rows of a condition for the list: the table alone, or the
    // table and its archive, each read by the condition on the server. Limite > 0 reads only
    // the newest Limite rows of the selection (newest first).
    static Condition_Transferts Requete_Liste(const QString &Sql_Table, const QString &Sql_Archive,
                                              const Condition_Transferts &Condition, bool Avec_Archive, int Limite = 0);
};
