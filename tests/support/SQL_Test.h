#pragma once
// Statements that a test runs on its suite's database to lay out its rows.

#include "Environnement_Test.h"

#include <QSqlQuery>
#include <QVariantList>

// Runs Sql with Valeurs bound in order; a refused statement fails the test.
inline void Executer(const QString &Sql, const QVariantList &Valeurs = {})
{
    QSqlQuery Q(Base_Test_BDD::Base());
    Q.prepare(Sql);
    for (const QVariant &V : Valeurs)
        Q.addBindValue(V);
    ASSERT_TRUE(Q.exec()) << Sql.toStdString();
}
