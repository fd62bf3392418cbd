#include "data/Connexions_Unit.h"

#include "common/Parametres_Unit.h"
#include "platform/Programme.h"

#include "data/Procedures_SQL.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <mysql.h>
#include <poll.h>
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
    // No automatic reconnection: it would run the rest of a cut transaction as
    // autocommitted statements. A dropped connection is opened anew between units of work.
    Db.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=5"));
}

// Units of work running, by connection name.
QHash<QString, int> &Unites_En_Cours()
{
    static QHash<QString, int> U;
    return U;
}

// Connections closed after a drop that could not be opened again yet.
QSet<QString> &Fermees_Apres_Coupure()
{
    static QSet<QString> F;
    return F;
}

// The server dropped the connection: an idle connection has nothing to read unless the
// server closed it (or said why before closing).
bool Connexion_Coupee(const QSqlDatabase &Db)
{
    MYSQL *M = static_cast<MYSQL *>(Poignee_Client(Db));
    if (!M)
        return false;
    const my_socket S = mysql_get_socket(M);
    if (S != MARIADB_INVALID_SOCKET) {
        pollfd P{int(S), POLLIN, 0};
        if (::poll(&P, 1, 0) == 0)
            return false;
    }
    return mysql_ping(M) != 0;
}
} // namespace

void *Poignee_Client(const QSqlDatabase &Db)
{
    if (!Db.driver())
        return nullptr;
    const QVariant H = Db.driver()->handle();
    if (!H.isValid() || (qstrcmp(H.typeName(), "MYSQL*") != 0 && qstrcmp(H.typeName(), "st_mysql*") != 0))
        return nullptr;
    return *static_cast<MYSQL *const *>(H.constData());
}

void Rouvrir_Si_Perdue(QSqlDatabase Db)
{
    if (!Db.isValid() || Unites_En_Cours().value(Db.connectionName()) > 0)
        return;
    // Closed here after a drop while the server was still away: opened again as soon as it
    // answers, as the reconnection it replaces did.
    if (!Db.isOpen()) {
        if (Fermees_Apres_Coupure().contains(Db.connectionName()) && Db.open())
            Fermees_Apres_Coupure().remove(Db.connectionName());
        return;
    }
    if (!Connexion_Coupee(Db))
        return;
    Db.close();
    if (!Db.open())
        Fermees_Apres_Coupure().insert(Db.connectionName());
}

TUnite_Travail::TUnite_Travail(QSqlDatabase Db) : FDb(Db)
{
    Rouvrir_Si_Perdue(FDb);
    if (!FDb.isOpen() && !FDb.open())
        throw Erreur_Connexion_BDD(FDb.lastError().text());
    if (!FDb.transaction()) {
        const QString Message = FDb.lastError().text();
        // The connection went between the check and the start: the next unit opens it anew.
        throw Erreur_Connexion_BDD(Message);
    }
    ++Unites_En_Cours()[FDb.connectionName()];
}

TUnite_Travail::~TUnite_Travail()
{
    if (!FFinie)
        FDb.rollback();
    if (--Unites_En_Cours()[FDb.connectionName()] <= 0)
        Unites_En_Cours().remove(FDb.connectionName());
}

void TUnite_Travail::Valider()
{
    if (FFinie)
        return;
    FFinie = true;
    if (FDb.commit())
        return;
    const QString Message = FDb.lastError().text();
    FDb.rollback();
    throw Erreur_Connexion_BDD(Message);
}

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

bool Completer_Reglages_Connexion()
{
    const Reglages_Connexion D;
    const std::pair<const char *, QString> Defauts[] = {
        {"Base", D.Base}, {"Utilisateur", D.Utilisateur}, {"Mot_De_Passe", D.Mot_De_Passe},
        {"Port", QString::number(D.Port)}, {"Ecoute_Reseau", QString::number(int(D.Ecoute_Reseau))}};
    const auto Ini = Ouvrir_Fichier_Ini(Fichier_Parametre);
    Ini->Commencer_Lot();
    for (const auto &[Cle, Valeur] : Defauts)
        if (!Ini->Valeur_Existe(S_Connexion, QLatin1String(Cle)))
            Ini->Ecrire_Texte(S_Connexion, QLatin1String(Cle), Valeur);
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
    QSqlDatabase Db = QSqlDatabase::database(Nom_Connection, false);
    Rouvrir_Si_Perdue(Db);
    return Db;
}

QSqlDatabase ZConnection()
{
    if (!QSqlDatabase::contains(Nom_ZConnection))
        Configurer_Connexions(Hote_Du_Poste());
    QSqlDatabase Db = QSqlDatabase::database(Nom_ZConnection, false);
    Rouvrir_Si_Perdue(Db);
    return Db;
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
