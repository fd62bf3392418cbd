#include "Environnement_Test.h"

#include "platform/Programme.h"

#include <QCoreApplication>
#include <memory>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <pwd.h>
#include <unistd.h>

#include "common/Parametres_Unit.h"
#include "data/Connexions_Unit.h"
#include "data/Creation_BDD_Unit.h"
#include "data/Installation_BDD.h"

Dossier_Programme_Temporaire::Dossier_Programme_Temporaire() : FAncien(Repertoire_Programme())
{
    Definir_Repertoire_Programme(FDossier.path());
    qputenv("TELVANE_PORTS_DIR", (Chemin() + QStringLiteral("ports")).toLocal8Bit());
}

Dossier_Programme_Temporaire::~Dossier_Programme_Temporaire()
{
    Definir_Repertoire_Programme(FAncien);
    qunsetenv("TELVANE_PORTS_DIR");
}

QString Dossier_Programme_Temporaire::Chemin() const { return FDossier.path() + u'/'; }

void Dossier_Programme_Temporaire::Ecrire(const QString &Nom, const QByteArray &Contenu) const
{
    QFile F(Fichier(Nom));
    ASSERT_TRUE(F.open(QIODevice::WriteOnly | QIODevice::Truncate)) << Nom.toStdString();
    F.write(Contenu);
}

QByteArray Dossier_Programme_Temporaire::Lire(const QString &Nom) const
{
    QFile F(Fichier(Nom));
    return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
}

Repondeur_Scripte::Repondeur_Scripte(QList<Reponse_Dialogue> Reponses) : FReponses(std::move(Reponses))
{
    Definir_Repondeur_Dialogue([this](const Demande_Dialogue &D) {
        FDemandes << D;
        return FReponses.isEmpty() ? D.Defaut : FReponses.takeFirst();
    });
}

Repondeur_Scripte::~Repondeur_Scripte() { Installer_Repondeur_Par_Defaut(); }

void Installer_Repondeur_Par_Defaut()
{
    // A test never hangs on a real box: an unexpected dialog fails it, with its text.
    Definir_Repondeur_Dialogue([](const Demande_Dialogue &D) {
        ADD_FAILURE() << "Unexpected dialog: " << D.Texte.toStdString();
        return D.Defaut;
    });
}

QStringList Repondeur_Scripte::Textes() const
{
    QStringList T;
    for (const Demande_Dialogue &D : FDemandes)
        T << D.Texte;
    return T;
}

Serveur_Test Serveur_De_Test()
{
    Serveur_Test S;
    S.Socket = qEnvironmentVariable("TELVANE_TEST_DB_SOCKET");
    S.Port = qEnvironmentVariableIntValue("TELVANE_TEST_DB_PORT");
    return S;
}

QSqlDatabase Connexion_Test(const QString &Nom, const QString &Base)
{
    const Serveur_Test S = Serveur_De_Test();
    if (S.Socket.isEmpty())
        ADD_FAILURE() << "No test database server: run the tests through ./test";
    QSqlDatabase Db = QSqlDatabase::contains(Nom) ? QSqlDatabase::database(Nom, false)
                                                  : QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), Nom);
    Db.setHostName(QStringLiteral("localhost"));
    // The server's administrator is the system user, through the socket.
    const passwd *Compte = ::getpwuid(::geteuid());
    Db.setUserName(Compte ? QString::fromLocal8Bit(Compte->pw_name) : QStringLiteral("root"));
    Db.setDatabaseName(Base);
    Db.setConnectOptions(QStringLiteral("UNIX_SOCKET=") + S.Socket);
    if (!Db.isOpen() && !Db.open())
        ADD_FAILURE() << "Cannot reach the test database server: " << Db.lastError().text().toStdString();
    return Db;
}

namespace {
QString &Base_Courante()
{
    static QString B;
    return B;
}
} // namespace

QString Base_Test_BDD::Nom_Base() { return Base_Courante(); }

QSqlDatabase Base_Test_BDD::Base() { return QSqlDatabase::database(Nom_ZConnection, false); }

namespace {
// The suite's program folder, where the migrations record themselves.
std::unique_ptr<Dossier_Programme_Temporaire> &Dossier_Suite()
{
    static std::unique_ptr<Dossier_Programme_Temporaire> D;
    return D;
}
} // namespace

void Base_Test_BDD::SetUpTestSuite()
{
    const auto *Info = ::testing::UnitTest::GetInstance()->current_test_suite();
    QString Nom = QStringLiteral("t_%1_%2").arg(QString::fromLatin1(Info ? Info->name() : "suite")).arg(::getpid());
    Nom = Nom.toLower().replace(u'/', u'_').left(60);
    Base_Courante() = Nom;
    {
        QSqlDatabase Admin = Connexion_Test(QStringLiteral("admin_test"));
        QSqlQuery Q(Admin);
        if (!Q.exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(Nom))
            || !Q.exec(QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4").arg(Nom)))
            ADD_FAILURE() << "Cannot create the test database: " << Q.lastError().text().toStdString();
    }
    // Both connections of the system point at the suite's database.
    Connexion_Test(Nom_Connection, Nom);
    QSqlDatabase Db = Connexion_Test(Nom_ZConnection, Nom);
    if (!Db.isOpen())
        return;
    try {
        Creer_Schema_Base(Db);
    } catch (const std::exception &E) {
        ADD_FAILURE() << "Base schema: " << E.what();
    }
    Dossier_Suite() = std::make_unique<Dossier_Programme_Temporaire>();
    Le_Poste_Est_Serveur = true;
    Executer_Les_MAJ();
    Dossier_Suite().reset();
}

void Base_Test_BDD::TearDownTestSuite()
{
    for (const QString &Nom : {Nom_Connection, Nom_ZConnection})
        if (QSqlDatabase::contains(Nom))
            QSqlDatabase::database(Nom, false).close();
    if (QSqlDatabase::contains(QStringLiteral("admin_test"))) {
        QSqlQuery Q(QSqlDatabase::database(QStringLiteral("admin_test"), false));
        Q.exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(Base_Courante()));
    }
}

void Base_Test_BDD::SetUp()
{
    // A suite whose server could not be reached fails each of its tests.
    ASSERT_TRUE(Base().isOpen()) << "The test database is not open";
}

void Rebrancher_Connexions_Test()
{
    for (const QString &Nom : {Nom_Connection, Nom_ZConnection}) {
        QSqlDatabase::database(Nom, false).close();
        QSqlDatabase Db = QSqlDatabase::database(Nom, false);
        Db.setPort(0);
        Db.setPassword(QString());
        Connexion_Test(Nom, Base_Courante());
    }
}
