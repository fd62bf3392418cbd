#include "data/Archive_Transferts.h"

#include "data/Procedures_SQL.h"

#include <QSqlQuery>

bool Archive_Tient_Numeros_Avant(const QSqlDatabase &Db, const QDate &Limite)
{
    // The old rows' numbers through the index on Date alone, then one look in the archive's
    // index of numbers: the cost follows the rows to move, not the archive's size. Both
    // reads lock what they read, as the delete they spare would have.
    QSqlQuery Bornes = Executer_Requete_SQL(
        Db, QStringLiteral("select min(Transfert_ID), max(Transfert_ID) from transfert_table where Date<? lock in share mode"),
        {Limite});
    if (!Bornes.next() || Bornes.value(0).isNull())
        return false;
    QSqlQuery Q = Executer_Requete_SQL(Db,
                                       QStringLiteral("select 1 from transfert_archive_table where Transfert_ID between ? and ? "
                                                      "limit 1 lock in share mode"),
                                       {Bornes.value(0), Bornes.value(1)});
    return Q.next();
}
