#include "data/Archive_Transferts.h"

#include "data/Procedures_SQL.h"

#include <QSqlQuery>

namespace {
// Whether the archive holds a number between the least and the greatest of the table's
// numbers that pass Condition, read by its index of numbers; locks the range it read.
bool Archive_Tient_Entre(const QSqlDatabase &Db, const QString &Condition)
{
    const QString Borne = QStringLiteral("(select %1(Transfert_ID) from transfert_table%2 lock in share mode)");
    const QString Sql = QStringLiteral("select 1 from transfert_archive_table where Transfert_ID between %1 and %2 limit 1 "
                                       "lock in share mode")
                            .arg(Borne.arg(QStringLiteral("min"), Condition), Borne.arg(QStringLiteral("max"), Condition));
    return Executer_Requete_SQL(Db, Sql).next();
}
} // namespace

bool Archive_Tient_Numeros_Avant(const QSqlDatabase &Db, const QDate &Limite)
{
    // First the bounds of the whole table, which its primary key gives at once: the archive
    // is filled from the table's oldest rows, so its numbers normally all stand below them.
    // Only when one stands between them, the old rows' own bounds, through the index on
    // Date; those lock the old rows as the delete they spare would have (else the copy
    // that follows locks them). One statement each, the date written as the move's copy
    // and delete write it.
    if (!Archive_Tient_Entre(Db, QString()))
        return false;
    return Archive_Tient_Entre(Db, QStringLiteral(" where Date<")
                                       + Convertir_Date_SQL(Limite.toString(QStringLiteral("dd/MM/yyyy"))));
}
