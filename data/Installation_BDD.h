#pragma once
// First creation of the local database on the server post: the database, its base
// tables, the program's account and the first administrator. The local server's
// administrator is the system user who runs it, signed in through the server's socket.

#include <QSqlDatabase>
#include <QString>

// Connection as the system user over the local server's socket (no database chosen).
QSqlDatabase Connexion_Administrateur_Locale(const QString &Nom = QStringLiteral("Administration"));

// Runs the base schema on Db (already on the right database).
void Creer_Schema_Base(QSqlDatabase Db);

bool Base_Installee(QSqlDatabase Admin, const QString &Base);

// Creates database, base tables, account and the first administrator ("ADMIN", of the
// given password). All or nothing: a failure drops what was made and raises.
void Installer_Base(QSqlDatabase Admin, const QString &Mot_De_Passe_Admin);

inline const QString Nom_Premier_Administrateur = QStringLiteral("ADMIN");
