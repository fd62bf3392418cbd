/*
 * Builds and runs the queries that read transfers from the live table and the archive table as one
 * set. Each query repeats a caller's condition, an SQL fragment with its "?" values, once per
 * table, so the values are passed twice, live half first. Totals, counts and status checks add up
 * both tables. The list, page and number builders produce union texts, which Lire_Page runs
 * through a TJeu_Donnees, paging by descending Transfert_ID from an optional bound and keeping
 * every row of a number on one page.
 */
#include "data/Selection_Transferts.h"

#include "data/Connexions_Unit.h"
#include "data/Procedures_SQL.h"

#include "common/Erreur.h"

#include <QSqlQuery>
#include <algorithm>

namespace {
// The parentheses keep an OR inside the condition from mixing with the AND placed around it; an
// empty condition becomes the always-true "(1=1)".
QString Entre_Parentheses(const QString &Sql) { return Sql.isEmpty() ? QStringLiteral("(1=1)") : u'(' + Sql + u')'; }
} // namespace

Totaux_Transferts TSelection_Transferts::Totaux(const QSqlDatabase &Db, const Condition_Transferts &Condition)
{
    // One pass over the rows of the three statuses in each table, read through the
    // condition's own index.
    const QString Cond = Entre_Parentheses(Condition.Sql);
    // Status 2 rows feed Envoye and Supplement, status 4 rows feed Recu and status 5 rows feed
    // Manque; other statuses are left out before summing.
    const QString Lignes = QStringLiteral("SELECT Status, Montant_Transfert, Supplement FROM %1 WHERE Status IN (2,4,5) AND %2");
    // UNION ALL keeps identical rows from the two tables, so every row counts; a SUM over no row
    // is NULL, which COALESCE turns into 0.
    const QString Sql = QStringLiteral(
        "SELECT COALESCE(SUM(CASE WHEN Status=2 THEN Montant_Transfert END),0), "
        "COALESCE(SUM(CASE WHEN Status=2 THEN Supplement END),0), "
        "COALESCE(SUM(CASE WHEN Status=4 THEN Montant_Transfert END),0), "
        "COALESCE(SUM(CASE WHEN Status=5 THEN Montant_Transfert END),0) FROM (")
        + Lignes.arg(QStringLiteral("transfert_table"), Cond) + QStringLiteral(" UNION ALL ")
        + Lignes.arg(QStringLiteral("transfert_archive_table"), Cond) + QStringLiteral(") AS Selection");
    // The condition's values are given twice: first for the live table's half, then for the
    // archive's.
    QSqlQuery Q = Executer_Requete_SQL(Db, Sql, Condition.Valeurs + Condition.Valeurs);
    Totaux_Transferts T;
    if (Q.next()) {
        T.Envoye = Q.value(0).toDouble();
        T.Supplement = Q.value(1).toDouble();
        T.Recu = Q.value(2).toDouble();
        T.Manque = Q.value(3).toDouble();
    }
    return T;
}

namespace {
bool Stocke_Avec_Status(const QSqlDatabase &Db, int Transfert_ID, int Status)
{
    QSqlQuery Q = Executer_Requete_SQL(
        Db,
        QStringLiteral("SELECT (SELECT COUNT(*) FROM transfert_table WHERE Transfert_ID=? AND Status=?)"
                       "+(SELECT COUNT(*) FROM transfert_archive_table WHERE Transfert_ID=? AND Status=?)"),
        {Transfert_ID, Status, Transfert_ID, Status});
    // Returns true when the number has at least one row with that status in either table.
    return Q.next() && Q.value(0).toInt() != 0;
}
} // namespace

bool TSelection_Transferts::Stocke_En_Echec(const QSqlDatabase &Db, int Transfert_ID)
{
    return Stocke_Avec_Status(Db, Transfert_ID, 3);
}

bool TSelection_Transferts::Stocke_A_Verifier(const QSqlDatabase &Db, int Transfert_ID)
{
    return Stocke_Avec_Status(Db, Transfert_ID, 23);
}

QVariantMap TSelection_Transferts::Lire_Colonnes(const QSqlDatabase &Db, int Transfert_ID, const QStringList &Colonnes)
{
    const QString Liste = Colonnes.join(QStringLiteral(", "));
    // Rang is 0 for the live table and 1 for the archive, so ORDER BY Rang LIMIT 1 prefers the
    // live row when the number is in both.
    QSqlQuery Q = Executer_Requete_SQL(
        Db,
        QStringLiteral("SELECT %1, 0 AS Rang FROM transfert_table WHERE Transfert_ID=? "
                       "UNION ALL SELECT %1, 1 FROM transfert_archive_table WHERE Transfert_ID=? ORDER BY Rang LIMIT 1")
            .arg(Liste),
        {Transfert_ID, Transfert_ID});
    QVariantMap Valeurs;
    // Only the requested columns are copied, not the trailing Rang; when no row is found, the map
    // stays empty.
    if (Q.next())
        for (int I = 0; I < Colonnes.size(); ++I)
            Valeurs.insert(Colonnes[I], Q.value(I));
    return Valeurs;
}

void TSelection_Transferts::Supprimer(const QSqlDatabase &Db, int Transfert_ID)
{
    TUnite_Travail Unite(Db);
    Executer_Requete_SQL(Unite.Base(), QStringLiteral("DELETE FROM transfert_table WHERE Transfert_ID=?"), {Transfert_ID});
    Executer_Requete_SQL(Unite.Base(), QStringLiteral("DELETE FROM transfert_archive_table WHERE Transfert_ID=?"), {Transfert_ID});
    // Both deletes run in one TUnite_Travail, and Valider is reached only when neither raised.
    Unite.Valider();
}

qlonglong TSelection_Transferts::Compter(const QSqlDatabase &Db, const Condition_Transferts &Condition)
{
    const QString Cond = Entre_Parentheses(Condition.Sql);
    QSqlQuery Q = Executer_Requete_SQL(Db,
                                       QStringLiteral("SELECT (SELECT COUNT(*) FROM transfert_table WHERE %1)"
                                                      "+(SELECT COUNT(*) FROM transfert_archive_table WHERE %1)").arg(Cond),
                                       Condition.Valeurs + Condition.Valeurs);
    return Q.next() ? Q.value(0).toLongLong() : 0;
}

Condition_Transferts TSelection_Transferts::Requete_Liste(const QString &Sql_Table, const QString &Sql_Archive,
                                                          const Condition_Transferts &Condition, bool Avec_Archive, int Limite)
{
    const QString Cond = QStringLiteral(" and ") + Entre_Parentheses(Condition.Sql);
    if (!Avec_Archive)
        return {Sql_Table + Cond, Condition.Valeurs};
    if (Limite <= 0)
        return {Sql_Table + Cond + QStringLiteral("\nunion\n") + Sql_Archive + Cond, Condition.Valeurs + Condition.Valeurs};
    return Requete_Page(Sql_Table, Sql_Archive, Condition, std::nullopt, Limite);
}

Condition_Transferts TSelection_Transferts::Requete_Page(const QString &Sql_Table, const QString &Sql_Archive,
                                                         const Condition_Transferts &Condition, std::optional<qlonglong> Avant,
                                                         int Lignes)
{
    QString Cond = QStringLiteral(" and ") + Entre_Parentheses(Condition.Sql);
    QVariantList Valeurs = Condition.Valeurs;
    if (Avant) {
        // Avant makes the page start below a number already shown, so pages are read by key rather
        // than by offset.
        Cond += QStringLiteral(" and Transfert_ID<?");
        Valeurs << *Avant;
    }
    // Each table gives its newest rows by its index on the number, then the newest of both.
    const QString Page = QStringLiteral(" order by Transfert_ID desc limit %1").arg(std::max(1, Lignes));
    // Valeurs already holds Avant, so it is doubled along with the condition's values, one set per
    // half.
    return {u'(' + Sql_Table + Cond + Page + QStringLiteral(")\nunion\n(") + Sql_Archive + Cond + Page + u')' + Page,
            Valeurs + Valeurs};
}

Condition_Transferts TSelection_Transferts::Requete_Numero(const QString &Sql_Table, const QString &Sql_Archive,
                                                           const Condition_Transferts &Condition, qlonglong Transfert_ID)
{
    const QString Cond = QStringLiteral(" and ") + Entre_Parentheses(Condition.Sql) + QStringLiteral(" and Transfert_ID=?");
    const QVariantList Valeurs = Condition.Valeurs + QVariantList{Transfert_ID};
    return {Sql_Table + Cond + QStringLiteral("\nunion\n") + Sql_Archive + Cond, Valeurs + Valeurs};
}

Page_Transferts TSelection_Transferts::Lire_Page(const TJeu_Donnees &Jeu, const QSqlDatabase &Db, const QString &Sql_Table,
                                                 const QString &Sql_Archive, const Condition_Transferts &Condition,
                                                 std::optional<qlonglong> Avant, int Limite)
{
    Limite = std::max(1, Limite);
    Page_Transferts P;
    // One row more than the limit is requested, to learn whether another page follows.
    const Condition_Transferts Requete = Requete_Page(Sql_Table, Sql_Archive, Condition, Avant, Limite + 1);
    P.Lignes = Jeu.Lire_Requete(Db, Requete.Sql, Requete.Valeurs, P.Champs);
    int Id = -1;
    for (int I = 0; I < P.Champs.size() && Id < 0; ++I)
        if (P.Champs[I].Nom.compare(QLatin1String("Transfert_ID"), Qt::CaseInsensitive) == 0)
            Id = I;
    // The number column is found by name, in any letter case; without it the page cannot be cut,
    // and an error is raised.
    if (Id < 0)
        throw Erreur_Telvane(QStringLiteral("Champ 'Transfert_ID' non trouvé"));
    const auto Numero = [Id](const QVariantList &L) { return L.at(Id).toLongLong(); };
    P.Suite = P.Lignes.size() > Limite;
    if (!P.Suite) {
        // An empty last page keeps Avant as Dernier, or 0 when no Avant was given.
        P.Dernier = P.Lignes.isEmpty() ? Avant.value_or(0) : Numero(P.Lignes.last());
        return P;
    }
    // Dernier is the number of the page's last kept row, and serves as Avant for the next page.
    P.Dernier = Numero(P.Lignes.at(Limite - 1));
    if (Numero(P.Lignes.at(Limite)) != P.Dernier) {
        // The extra row has a different number, so it is simply dropped.
        P.Lignes.resize(Limite);
        return P;
    }
    // The row after the page holds the page's last number: that number's rows are read
    // whole, in place of those the limit took.
    while (!P.Lignes.isEmpty() && Numero(P.Lignes.last()) == P.Dernier)
        P.Lignes.removeLast();
    // The fields of this second read are not kept; the page keeps those of the first read.
    QList<Definition_Champ> Champs;
    const Condition_Transferts Bord = Requete_Numero(Sql_Table, Sql_Archive, Condition, P.Dernier);
    P.Lignes += Jeu.Lire_Requete(Db, Bord.Sql, Bord.Valeurs, Champs);
    return P;
}
