#include "data/Selection_Transferts.h"

#include "data/Connexions_Unit.h"
#include "data/Procedures_SQL.h"

#include <QSqlQuery>

namespace {
QString Entre_Parentheses(const QString &Sql) { return Sql.isEmpty() ? QStringLiteral("(1=1)") : u'(' + Sql + u')'; }
} // namespace

Totaux_Transferts TSelection_Transferts::Totaux(const QSqlDatabase &Db, const Condition_Transferts &Condition)
{
    // One pass over the rows of the three statuses in each table, read through the
    // condition's own index.
    const QString Cond = Entre_Parentheses(Condition.Sql);
    const QString Lignes = QStringLiteral("SELECT Status, Montant_Transfert, Supplement FROM %1 WHERE Status IN (2,4,5) AND %2");
    const QString Sql = QStringLiteral(
        "SELECT COALESCE(SUM(CASE WHEN Status=2 THEN Montant_Transfert END),0), "
        "COALESCE(SUM(CASE WHEN Status=2 THEN Supplement END),0), "
        "COALESCE(SUM(CASE WHEN Status=4 THEN Montant_Transfert END),0), "
        "COALESCE(SUM(CASE WHEN Status=5 THEN Montant_Transfert END),0) FROM (")
        + Lignes.arg(QStringLiteral("transfert_table"), Cond) + QStringLiteral(" UNION ALL ")
        + Lignes.arg(QStringLiteral("transfert_archive_table"), Cond) + QStringLiteral(") AS Selection");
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

bool TSelection_Transferts::Stocke_En_Echec(const QSqlDatabase &Db, int Transfert_ID)
{
    QSqlQuery Q = Executer_Requete_SQL(
        Db,
        QStringLiteral("SELECT (SELECT COUNT(*) FROM transfert_table WHERE Transfert_ID=? AND Status=3)"
                       "+(SELECT COUNT(*) FROM transfert_archive_table WHERE Transfert_ID=? AND Status=3)"),
        {Transfert_ID, Transfert_ID});
    return Q.next() && Q.value(0).toInt() != 0;
}

void TSelection_Transferts::Supprimer(const QSqlDatabase &Db, int Transfert_ID)
{
    TUnite_Travail Unite(Db);
    Executer_Requete_SQL(Unite.Base(), QStringLiteral("DELETE FROM transfert_table WHERE Transfert_ID=?"), {Transfert_ID});
    Executer_Requete_SQL(Unite.Base(), QStringLiteral("DELETE FROM transfert_archive_table WHERE Transfert_ID=?"), {Transfert_ID});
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
    // Each table gives its newest rows by its index on the number, then the newest of both.
    const QString Page = QStringLiteral(" order by Transfert_ID desc limit %1").arg(Limite);
    return {u'(' + Sql_Table + Cond + Page + QStringLiteral(")\nunion\n(") + Sql_Archive + Cond + Page + u')' + Page,
            Condition.Valeurs + Condition.Valeurs};
}
