#include "data/Installation_BDD.h"

#include "common/Erreur.h"
#include "common/Parametres_Unit.h"
#include "data/Connexions_Unit.h"
#include "data/Procedures_SQL.h"

#include <QFile>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QVariant>
#include <pwd.h>
#include <unistd.h>

namespace {
void Executer(QSqlQuery &Q, const QString &SQL, const QVariantList &Valeurs = {})
{
    bool Ok = Valeurs.isEmpty() ? Q.exec(SQL) : Q.prepare(SQL);
    if (Ok && !Valeurs.isEmpty()) {
        for (const QVariant &V : Valeurs)
            Q.addBindValue(V);
        Ok = Q.exec();
    }
    if (!Ok)
        throw Erreur_Telvane(Q.lastError().text());
}

// A name for an identifier position (database, account): letters, digits and "_" only.
QString Identifiant(const QString &Nom)
{
    for (const QChar C : Nom)
        if (!((C >= u'a' && C <= u'z') || (C >= u'A' && C <= u'Z') || (C >= u'0' && C <= u'9') || C == u'_'))
            throw Erreur_Telvane(QStringLiteral("Nom invalide: ") + Nom);
    if (Nom.isEmpty())
        throw Erreur_Telvane(QStringLiteral("Nom vide"));
    return Nom;
}
} // namespace

QSqlDatabase Connexion_Administrateur_Locale(const QString &Nom)
{
    QSqlDatabase Db = QSqlDatabase::contains(Nom) ? QSqlDatabase::database(Nom, false)
                                                  : QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), Nom);
    const passwd *Compte = ::getpwuid(::geteuid());
    Db.setHostName(QStringLiteral("localhost"));
    Db.setUserName(Compte ? QString::fromLocal8Bit(Compte->pw_name) : QStringLiteral("root"));
    Db.setConnectOptions(QStringLiteral("UNIX_SOCKET=") + Socket_Serveur());
    if (!Db.isOpen())
        Db.open();
    return Db;
}

void Creer_Schema_Base(QSqlDatabase Db)
{
    QFile Fichier(QStringLiteral(":/data/Telvane_Base.sql"));
    if (!Fichier.open(QIODevice::ReadOnly))
        throw Erreur_Telvane(QStringLiteral("Schéma de base introuvable"));
    QSqlQuery Q(Db);
    for (const QString &Instruction : Decouper_Script_SQL(QString::fromUtf8(Fichier.readAll())))
        Executer(Q, Instruction);
}

bool Base_Installee(QSqlDatabase Admin, const QString &Base)
{
    QSqlQuery Q(Admin);
    Executer(Q, QStringLiteral("SELECT SCHEMA_NAME FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = ?"), {Base});
    return Q.next();
}

void Installer_Base(QSqlDatabase Admin, const QString &Mot_De_Passe_Admin)
{
    const Reglages_Connexion R = Lire_Reglages_Connexion();
    const QString Base = Identifiant(R.Base);
    const QString Compte = Identifiant(R.Utilisateur);
    QSqlQuery Q(Admin);
    Executer(Q, QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4").arg(Base));
    try {
        Executer(Q, QStringLiteral("USE `%1`").arg(Base));
        Creer_Schema_Base(Admin);
        // The program's account reaches the database from this post and from the
        // other posts of the shop.
        // Account statements take no bound values: the password goes in as a literal
        // escaped by the client library.
        QSqlField Champ(QStringLiteral("p"), QMetaType(QMetaType::QString));
        Champ.setValue(R.Mot_De_Passe);
        const QString Mot = Admin.driver()->formatValue(Champ);
        Executer(Q, QStringLiteral("CREATE USER IF NOT EXISTS '%1'@'%' IDENTIFIED BY %2").arg(Compte, Mot));
        Executer(Q, QStringLiteral("ALTER USER '%1'@'%' IDENTIFIED BY %2").arg(Compte, Mot));
        Executer(Q, QStringLiteral("GRANT ALL PRIVILEGES ON `%1`.* TO '%2'@'%'").arg(Base, Compte));
        Executer(Q, QStringLiteral("INSERT INTO user_table (Nom, UserName, Password, Type_ID, Actif) "
                                   "VALUES ('Administrateur', ?, PASSWORD(?), 1, 1)"),
                 {Nom_Premier_Administrateur, Mot_De_Passe_Admin});
    } catch (...) {
        QSqlQuery Nettoyage(Admin);
        Nettoyage.exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(Base));
        throw;
    }
    Ecrire_Dernier_Utilisateur(Nom_Premier_Administrateur);
}
