#pragma once
// The reads the move of old rows into the archive makes inside its unit of work.

#include <QDate>

class QSqlDatabase;

// Whether the archive holds a number in the range of the numbers of the rows dated before
// Limite: when not, none of them stands there already. Read on Db inside its unit of work,
// locking what it reads until the unit ends. Raises Erreur_Telvane (Erreur_Connexion_BDD
// when the server can't be reached).
bool Archive_Tient_Numeros_Avant(const QSqlDatabase &Db, const QDate &Limite);
