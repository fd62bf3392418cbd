#pragma once
// What the benchmarks share: the private test server's connections, a database made of
// the installed schema and every migration, and the process's peak memory.

#include "common/Parametres_Unit.h"
#include "data/Connexions_Unit.h"
#include "data/Creation_BDD_Unit.h"
#include "data/Installation_BDD.h"
#include "platform/Programme.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariantList>
#include <cstdio>
#include <cstdlib>
#include <pwd.h>
#include <sys/resource.h>
#include <unistd.h>

namespace Banc {

[[noreturn]] inline void Arreter(const QString &Message)
{
    std::fprintf(stderr, "%s\n", Message.toLocal8Bit().constData());
    std::exit(2);
}

// The connection Nom to the test server through its socket, as its administrator.
inline QSqlDatabase Connecter(const QString &Nom, const QString &Socket, const QString &Base)
{
    QSqlDatabase Db = QSqlDatabase::contains(Nom) ? QSqlDatabase::database(Nom, false)
                                                  : QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), Nom);
    Db.setHostName(QStringLiteral("localhost"));
    const passwd *Compte = ::getpwuid(::geteuid());
    Db.setUserName(Compte ? QString::fromLocal8Bit(Compte->pw_name) : QStringLiteral("root"));
    Db.setDatabaseName(Base);
    Db.setConnectOptions(QStringLiteral("UNIX_SOCKET=") + Socket);
    if (!Db.isOpen() && !Db.open())
        Arreter(QStringLiteral("Serveur injoignable : ") + Db.lastError().text());
    return Db;
}

// Runs Sql (with Valeurs bound in order); a refusal stops the benchmark.
inline void Executer(QSqlDatabase Db, const QString &Sql, const QVariantList &Valeurs = {})
{
    QSqlQuery Q(Db);
    bool Ok = Valeurs.isEmpty() ? Q.exec(Sql) : Q.prepare(Sql);
    if (Ok && !Valeurs.isEmpty()) {
        for (const QVariant &V : Valeurs)
            Q.addBindValue(V);
        Ok = Q.exec();
    }
    if (!Ok)
        Arreter(Sql.left(200) + QStringLiteral(" : ") + Q.lastError().text());
}

// A database with the installed schema and every migration, for the system's connections.
inline void Creer_Base(QSqlDatabase Admin, const QString &Socket, const QString &Nom)
{
    Executer(Admin, QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(Nom));
    Executer(Admin, QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4").arg(Nom));
    for (const QString &C : {Nom_Connection, Nom_ZConnection}) {
        if (QSqlDatabase::contains(C))
            QSqlDatabase::database(C, false).close();
        Connecter(C, Socket, Nom);
    }
    Creer_Schema_Base(ZConnection());
    // The migrations record themselves in Parametre.ini: each new database gets them all.
    QFile::remove(Chemin_Fichier_Ini(Fichier_Parametre));
    Le_Poste_Est_Serveur = true;
    Executer_Les_MAJ();
}

// The socket of the private server that scripts/test starts; without it the benchmark stops.
inline QString Socket_Serveur_Test()
{
    const QString Socket = qEnvironmentVariable("TELVANE_TEST_DB_SOCKET");
    if (Socket.isEmpty())
        Arreter(QStringLiteral("TELVANE_TEST_DB_SOCKET n'est pas défini : lancer le banc avec le serveur de scripts/test "
                               "(voir bench/README.md)."));
    return Socket;
}

// The program folder (and its ports) in Dossier, without sounds.
inline void Preparer_Dossier_Programme(const QTemporaryDir &Dossier)
{
    Definir_Repertoire_Programme(Dossier.path());
    qputenv("TELVANE_PORTS_DIR", (Dossier.path() + QStringLiteral("/ports")).toLocal8Bit());
    Jouer_Sons = false;
}

inline long Memoire_Pointe_Ko()
{
    rusage U{};
    ::getrusage(RUSAGE_SELF, &U);
    return U.ru_maxrss;
}

} // namespace Banc
