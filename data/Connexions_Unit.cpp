#include "data/Connexions_Unit.h"

#include "common/Parametres_Unit.h"
#include "platform/Programme.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <unistd.h>

namespace {
const QString S_Connexion = QStringLiteral("Connexion");

void Configurer(const QString &Nom, const QString &Hote)
{
    const Reglages_Connexion R = Lire_Reglages_Connexion();
    QSqlDatabase Db = QSqlDatabase::contains(Nom) ? QSqlDatabase::database(Nom, false)
                                                  : QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), Nom);
    if (Db.isOpen())
        Db.close();
    const bool Local = Hote.isEmpty() || Hote.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0;
    Db.setHostName(Local ? QStringLiteral("127.0.0.1") : Hote);
    Db.setPort(R.Port);
    Db.setDatabaseName(R.Base);
    Db.setUserName(R.Utilisateur);
    Db.setPassword(R.Mot_De_Passe);
    // A restarted server is reached again on the next statement.
    Db.setConnectOptions(QStringLiteral("MYSQL_OPT_RECONNECT=1;MYSQL_OPT_CONNECT_TIMEOUT=5"));
}
} // namespace

Reglages_Connexion Lire_Reglages_Connexion()
{
    const auto Ini = Ouvrir_Fichier_Ini(Fichier_Parametre);
    Reglages_Connexion R;
    R.Base = Ini->Lire_Texte(S_Connexion, QStringLiteral("Base"), R.Base);
    R.Utilisateur = Ini->Lire_Texte(S_Connexion, QStringLiteral("Utilisateur"), R.Utilisateur);
    R.Mot_De_Passe = Ini->Lire_Texte(S_Connexion, QStringLiteral("Mot_De_Passe"), R.Mot_De_Passe);
    R.Port = Ini->Lire_Entier(S_Connexion, QStringLiteral("Port"), R.Port);
    R.Ecoute_Reseau = Ini->Lire_Booleen(S_Connexion, QStringLiteral("Ecoute_Reseau"), R.Ecoute_Reseau);
    return R;
}

bool Ecrire_Reglages_Connexion(const Reglages_Connexion &R)
{
    const auto Ini = Ouvrir_Fichier_Ini(Fichier_Parametre);
    Ini->Commencer_Lot();
    Ini->Ecrire_Texte(S_Connexion, QStringLiteral("Base"), R.Base);
    Ini->Ecrire_Texte(S_Connexion, QStringLiteral("Utilisateur"), R.Utilisateur);
    Ini->Ecrire_Texte(S_Connexion, QStringLiteral("Mot_De_Passe"), R.Mot_De_Passe);
    Ini->Ecrire_Entier(S_Connexion, QStringLiteral("Port"), R.Port);
    Ini->Ecrire_Booleen(S_Connexion, QStringLiteral("Ecoute_Reseau"), R.Ecoute_Reseau);
    return Ini->Terminer_Lot();
}

QString Hote_Du_Poste() { return Le_Poste_Est_Serveur ? QStringLiteral("localhost") : Server_Adress; }

void Configurer_Connexions(const QString &Hote)
{
    Configurer(Nom_Connection, Hote);
    Configurer(Nom_ZConnection, Hote);
}

QSqlDatabase Connection()
{
    if (!QSqlDatabase::contains(Nom_Connection))
        Configurer_Connexions(Hote_Du_Poste());
    return QSqlDatabase::database(Nom_Connection, false);
}

QSqlDatabase ZConnection()
{
    if (!QSqlDatabase::contains(Nom_ZConnection))
        Configurer_Connexions(Hote_Du_Poste());
    return QSqlDatabase::database(Nom_ZConnection, false);
}

QString Dossier_Donnees_Serveur()
{
    const QString Env = qEnvironmentVariable("TELVANE_DB_DATADIR");
    return Env.isEmpty() ? Repertoire_Programme() + QStringLiteral("mysql/data") : Env;
}

QString Socket_Serveur()
{
    const QString Env = qEnvironmentVariable("TELVANE_DB_SOCKET");
    if (!Env.isEmpty())
        return Env;
    // The server refuses a socket path over 107 bytes, which a deep program folder
    // passes: the socket lives in a short folder of the user's, named after the data
    // folder so that two installations never meet. The launcher names it the same way.
    const QByteArray Donnees = QFileInfo(Dossier_Donnees_Serveur()).absoluteFilePath().toUtf8();
    const QString Empreinte = QString::fromLatin1(QCryptographicHash::hash(Donnees, QCryptographicHash::Sha1).toHex().left(16));
    return QStringLiteral("/tmp/telvane-%1/%2.sock").arg(::getuid()).arg(Empreinte);
}

QString Programme_Serveur() { return Repertoire_Programme() + QStringLiteral("mysql/bin/mysqld"); }
