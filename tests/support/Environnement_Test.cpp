/*
 * Gives tests an isolated environment, a temporary program folder, scripted dialog answers and a
 * MySQL database of their own, reached through the test server's socket. A database suite goes
 * through Preparer_Base_Suite, which names the database, keeps the name in Base_Courante and has a
 * maker build it. The maker is either Copier_Base_Modele, which copies the shared template, or
 * Construire_Base_Migree. Both connections are then pointed at it, and TearDownTestSuite closes
 * them and drops it. Preparer_Modele builds the template once under a server lock and marks it
 * finished with a last table.
 */
#include "Environnement_Test.h"

#include "platform/Programme.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QTest>
#include <csignal>
#include <cstdio>
#include <sys/prctl.h>
#include <functional>
#include <memory>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <pwd.h>
#include <unistd.h>

#include "common/Parametres_Unit.h"
#include "data/Connexions_Unit.h"
#include "data/Creation_BDD_Unit.h"
#include "data/Installation_BDD.h"

// Each folder is made before it is exported, so this process and any program it starts find it
// existing.
void Isoler_Environnement_Test(const QString &Dossier)
{
    const QString Maison = Dossier + QStringLiteral("/home");
    const std::pair<const char *, QString> Variables[] = {
        {"TMPDIR", Dossier},
        {"HOME", Maison},
        {"XDG_CONFIG_HOME", Maison + QStringLiteral("/.config")},
        {"XDG_CACHE_HOME", Maison + QStringLiteral("/.cache")},
        {"XDG_DATA_HOME", Maison + QStringLiteral("/.local/share")},
        {"XDG_STATE_HOME", Maison + QStringLiteral("/.local/state")},
    };
    for (const auto &[Nom, Chemin] : Variables) {
        QDir().mkpath(Chemin);
        qputenv(Nom, QFile::encodeName(Chemin));
    }
    // No desktop session either (its sound server, its bus): a runtime folder of its own,
    // private as the session's is.
    const QString Execution = Dossier + QStringLiteral("/run");
    QDir().mkpath(Execution);
    QFile::setPermissions(Execution, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(Execution));
}

// FAncien keeps the program folder that is current at construction, and the destructor puts it
// back, so nested objects must end in reverse order.
Dossier_Programme_Temporaire::Dossier_Programme_Temporaire() : FAncien(Repertoire_Programme())
{
    Definir_Repertoire_Programme(FDossier.path());
    // The ports folder is the path "ports" inside the temporary folder; only its path is exported
    // here.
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
    // ASSERT_TRUE returns from Ecrire on failure, so nothing is written and the test is already
    // failed.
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
    // The lambda keeps this, so the destructor installs the default answerer before the object
    // goes.
    Definir_Repondeur_Dialogue([this](const Demande_Dialogue &D) {
        FDemandes << D;
        // Every request is recorded. With two scripted answers, a third dialog gets its own
        // Defaut.
        return FReponses.isEmpty() ? D.Defaut : FReponses.takeFirst();
    });
}

Repondeur_Scripte::~Repondeur_Scripte() { Installer_Repondeur_Par_Defaut(); }

void Installer_Repondeur_Par_Defaut()
{
    // A test never hangs on a real box: an unexpected dialog fails it, with its text.
    Definir_Repondeur_Dialogue([](const Demande_Dialogue &D) {
        // ADD_FAILURE does not stop the test, which goes on with the dialog's default answer.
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
    // An existing connection of that name is reused unopened, and its settings are rewritten on
    // every call.
    QSqlDatabase Db = QSqlDatabase::contains(Nom) ? QSqlDatabase::database(Nom, false)
                                                  : QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), Nom);
    Db.setHostName(QStringLiteral("localhost"));
    // The server's administrator is the system user, through the socket.
    const passwd *Compte = ::getpwuid(::geteuid());
    Db.setUserName(Compte ? QString::fromLocal8Bit(Compte->pw_name) : QStringLiteral("root"));
    Db.setDatabaseName(Base);
    Db.setConnectOptions(QStringLiteral("UNIX_SOCKET=") + S.Socket);
    // An already open connection is left as it is, so new settings reach it only after a close;
    // Brancher_Connexions and Rebrancher_Connexions_Test close first for that reason.
    if (!Db.isOpen() && !Db.open())
        ADD_FAILURE() << "Cannot reach the test database server: " << Db.lastError().text().toStdString();
    return Db;
}

namespace {
QString &Base_Courante()
{
    // The suite's database name, set by Preparer_Base_Suite and read by Nom_Base,
    // TearDownTestSuite and Rebrancher_Connexions_Test.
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

namespace {
// The name of the suite's database, unique on the test server.
QString Nom_Base_Suite()
{
    const auto *Info = ::testing::UnitTest::GetInstance()->current_test_suite();
    // Suite Moteur_Test in process 4242 gives t_moteur_test_4242. The slash in parameterized suite
    // names is replaced, and left(60) keeps the name within MySQL's 64-character limit.
    QString Nom = QStringLiteral("t_%1_%2").arg(QString::fromLatin1(Info ? Info->name() : "suite")).arg(::getpid());
    return Nom.toLower().replace(u'/', u'_').left(60);
}

// The template is named after what builds it, so that a changed schema or migration
// never meets a template made by an older build on a server kept between runs.
QString Nom_Base_Modele()
{
    // Computed once per process from the schema resource and then each migration's name and lines
    // in order; an unreadable schema adds nothing to the hash.
    static const QString Nom = [] {
        QCryptographicHash Empreinte(QCryptographicHash::Sha1);
        QFile Schema(QStringLiteral(":/data/Telvane_Base.sql"));
        if (Schema.open(QIODevice::ReadOnly))
            Empreinte.addData(Schema.readAll());
        for (const Migration &M : Migrations()) {
            Empreinte.addData(M.Nom.toUtf8());
            for (const QString &Ligne : M.Lignes)
                Empreinte.addData(Ligne.toUtf8());
        }
        return QStringLiteral("t_modele_") + QString::fromLatin1(Empreinte.result().toHex().left(12));
    }();
    return Nom;
}

// Written last into a finished template: a template without it was left half made.
const QString Table_Modele_Fini = QStringLiteral("modele_fini");

bool Executer_Admin(QSqlQuery &Q, const QString &Sql)
{
    if (Q.exec(Sql))
        return true;
    // Non-fatal, so each caller returns false and stops its sequence.
    ADD_FAILURE() << Sql.toStdString() << ": " << Q.lastError().text().toStdString();
    return false;
}

// Both connections of the system point at Base (opened again when they were elsewhere).
QSqlDatabase Brancher_Connexions(const QString &Base)
{
    // Only a connection on another database is closed; one already on Base stays open and is
    // reused as it is.
    for (const QString &Nom : {Nom_Connection, Nom_ZConnection})
        if (QSqlDatabase::contains(Nom) && QSqlDatabase::database(Nom, false).databaseName() != Base)
            QSqlDatabase::database(Nom, false).close();
    Connexion_Test(Nom_Connection, Base);
    return Connexion_Test(Nom_ZConnection, Base);
}

// Makes Base anew as the program does: the base schema, then every migration run by
// the server post, recorded in a temporary program folder. True when all ran.
bool Construire_Base_Migree(const QString &Base)
{
    {
        QSqlQuery Q(Connexion_Test(QStringLiteral("admin_test")));
        // Dropping first discards whatever an earlier or interrupted run left under this name.
        if (!Executer_Admin(Q, QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(Base))
            || !Executer_Admin(Q, QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4").arg(Base)))
            return false;
    }
    QSqlDatabase Db = Brancher_Connexions(Base);
    if (!Db.isOpen())
        return false;
    try {
        Creer_Schema_Base(Db);
    } catch (const std::exception &E) {
        ADD_FAILURE() << "Base schema: " << E.what();
        return false;
    }
    // The temporary folder lives until the return, so Migration_Appliquee below reads the records
    // that Executer_Les_MAJ wrote into it, and they go with it.
    Dossier_Programme_Temporaire Dossier;
    Le_Poste_Est_Serveur = true;
    Executer_Les_MAJ();
    for (const Migration &M : Migrations())
        if (!Migration_Appliquee(M.Nom)) {
            ADD_FAILURE() << "Migration not applied: " << M.Nom.toStdString();
            return false;
        }
    return true;
}

bool Modele_Fini(QSqlQuery &Q)
{
    // The presence of the marker table in the template's schema is the whole test.
    Q.prepare(QStringLiteral("SELECT 1 FROM information_schema.TABLES WHERE TABLE_SCHEMA = ? AND TABLE_NAME = ?"));
    Q.addBindValue(Nom_Base_Modele());
    Q.addBindValue(Table_Modele_Fini);
    return Q.exec() && Q.next();
}

// The migrated template of this test server, made once by the first suite that needs
// it; the test programs run side by side, so the making holds a lock of the server.
bool Preparer_Modele()
{
    QSqlQuery Q(Connexion_Test(QStringLiteral("admin_test")));
    // Fast path without the lock once any process has finished the template.
    if (Modele_Fini(Q))
        return true;
    const QString Verrou = Nom_Base_Modele();
    // GET_LOCK waits up to 600 s and gives 1 when the lock is taken; a timeout gives 0 and an
    // error gives NULL, and both count as failure.
    Q.prepare(QStringLiteral("SELECT GET_LOCK(?, 600)"));
    Q.addBindValue(Verrou);
    if (!Q.exec() || !Q.next() || Q.value(0).toInt() != 1) {
        ADD_FAILURE() << "Cannot take the template's lock: " << Q.lastError().text().toStdString();
        return false;
    }
    // Checked again under the lock, since another test program may have finished the template
    // while this one waited.
    bool Pret = Modele_Fini(Q);
    // The marker is created only after a complete build. A build that stopped halfway leaves none,
    // so the next one drops and remakes the template.
    if (!Pret && Construire_Base_Migree(Nom_Base_Modele()))
        Pret = Executer_Admin(Q, QStringLiteral("CREATE TABLE `%1`.`%2` (Fait int)").arg(Nom_Base_Modele(), Table_Modele_Fini));
    Q.prepare(QStringLiteral("SELECT RELEASE_LOCK(?)"));
    Q.addBindValue(Verrou);
    Q.exec();
    return Pret;
}
} // namespace

bool Copier_Base_Modele(const QString &Base)
{
    if (!Preparer_Modele())
        return false;
    const QString Modele = Nom_Base_Modele();
    QSqlQuery Q(Connexion_Test(QStringLiteral("admin_test")));
    if (!Executer_Admin(Q, QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(Base))
        || !Executer_Admin(Q, QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4").arg(Base)))
        return false;
    Q.prepare(QStringLiteral("SELECT TABLE_NAME, AUTO_INCREMENT FROM information_schema.TABLES "
                             "WHERE TABLE_SCHEMA = ? AND TABLE_NAME <> ?"));
    Q.addBindValue(Modele);
    Q.addBindValue(Table_Modele_Fini);
    if (!Q.exec()) {
        ADD_FAILURE() << "Cannot list the template's tables: " << Q.lastError().text().toStdString();
        return false;
    }
    QList<std::pair<QString, qlonglong>> Tables;
    while (Q.next())
        Tables.append({Q.value(0).toString(), Q.value(1).toLongLong()});
    for (const auto &[Table, Suivant] : Tables) {
        // CREATE TABLE LIKE copies the definition without rows or counter, and INSERT SELECT
        // copies the rows. With the template at AUTO_INCREMENT 9 and rows only up to 5, the copy
        // would hand out 6 without the ALTER. A counter of 1, or none (NULL, read as 0), needs no
        // ALTER.
        if (!Executer_Admin(Q, QStringLiteral("CREATE TABLE `%1`.`%3` LIKE `%2`.`%3`").arg(Base, Modele, Table))
            || !Executer_Admin(Q, QStringLiteral("INSERT INTO `%1`.`%3` SELECT * FROM `%2`.`%3`").arg(Base, Modele, Table)))
            return false;
        // The copy's counter follows its rows; the template's may be past rows it deleted.
        if (Suivant > 1
            && !Executer_Admin(Q, QStringLiteral("ALTER TABLE `%1`.`%2` AUTO_INCREMENT = %3").arg(Base, Table).arg(Suivant)))
            return false;
    }
    return true;
}

bool Copier_Base_Modele_Vers(QSqlDatabase Cible)
{
    if (!Preparer_Modele())
        return false;
    QSqlQuery Q(Connexion_Test(QStringLiteral("admin_test")));
    // Reads go through the admin connection on the test server and writes go through Cible, so the
    // two may be on different servers.
    Q.prepare(QStringLiteral("SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = ? AND TABLE_NAME <> ?"));
    Q.addBindValue(Nom_Base_Modele());
    Q.addBindValue(Table_Modele_Fini);
    if (!Q.exec()) {
        ADD_FAILURE() << "Cannot list the template's tables: " << Q.lastError().text().toStdString();
        return false;
    }
    QStringList Tables;
    while (Q.next())
        Tables << Q.value(0).toString();
    QSqlQuery Ecriture(Cible);
    for (const QString &Table : Tables) {
        // SHOW CREATE TABLE gives the statement in column 1, with an unqualified name, so the
        // table is made in Cible's current database. Q is then reused for the rows.
        const QString Source = QStringLiteral("`%1`.`%2`").arg(Nom_Base_Modele(), Table);
        // The template's own definition, counter included.
        if (!Executer_Admin(Q, QStringLiteral("SHOW CREATE TABLE ") + Source) || !Q.next()
            || !Executer_Admin(Ecriture, Q.value(1).toString()) || !Executer_Admin(Q, QStringLiteral("SELECT * FROM ") + Source))
            return false;
        while (Q.next()) {
            const QSqlRecord Ligne = Q.record();
            QStringList Marques;
            for (int i = 0; i < Ligne.count(); ++i)
                Marques << QStringLiteral("?");
            // One INSERT per row, with one placeholder per column bound in record order; three
            // columns give VALUES (?,?,?).
            Ecriture.prepare(QStringLiteral("INSERT INTO `%1` VALUES (%2)").arg(Table, Marques.join(u',')));
            for (int i = 0; i < Ligne.count(); ++i)
                Ecriture.addBindValue(Ligne.value(i));
            if (!Ecriture.exec()) {
                ADD_FAILURE() << "Copy of a row of " << Table.toStdString() << ": " << Ecriture.lastError().text().toStdString();
                return false;
            }
        }
    }
    return true;
}

void Marquer_Migrations_Faites()
{
    // Writes into whichever program folder is current at the call.
    for (const Migration &M : Migrations())
        Marquer_Migration_Appliquee(M.Nom);
}

namespace {
// Points the system's connections at the suite's database, made by Faire.
void Preparer_Base_Suite(const std::function<bool(const QString &)> &Faire)
{
    const QString Nom = Nom_Base_Suite();
    // The name is stored before Faire, so TearDownTestSuite drops even a half-made database.
    Base_Courante() = Nom;
    if (!Faire(Nom))
        ADD_FAILURE() << "Cannot make the test database " << Nom.toStdString();
    // Connections are pointed even after a failure, and SetUp then fails each test whose database
    // is not open.
    Brancher_Connexions(Nom);
}
} // namespace

void Base_Test_BDD::SetUpTestSuite()
{
    Preparer_Base_Suite([](const QString &Nom) {
        if (!Copier_Base_Modele(Nom))
            return false;
        // The copy is migrated: its program folder says so, as the migrations would have.
        Dossier_Suite() = std::make_unique<Dossier_Programme_Temporaire>();
        Marquer_Migrations_Faites();
        Dossier_Suite().reset();
        // As after the migrations, whichever test program made the template.
        Le_Poste_Est_Serveur = true;
        return true;
    });
}

void Base_Test_BDD_Neuve::SetUpTestSuite() { Preparer_Base_Suite(Construire_Base_Migree); }

void Base_Test_BDD::TearDownTestSuite()
{
    // Closed before the drop. The admin connection exists only if Connexion_Test made it earlier,
    // and the drop's error is ignored.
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
        // Port and password are cleared because Connexion_Test sets neither and another window may
        // have left them. The close lets the new settings apply.
        QSqlDatabase::database(Nom, false).close();
        QSqlDatabase Db = QSqlDatabase::database(Nom, false);
        Db.setPort(0);
        Db.setPassword(QString());
        Connexion_Test(Nom, Base_Courante());
    }
}

void Preparer_Lancement_Programme(QProcess &Programme, const QString &Dossier, const QString &Dossier_Verrou)
{
    QProcessEnvironment Env = QProcessEnvironment::systemEnvironment();
    // Without these removals the child would inherit the test server's socket, data folder, port
    // and ports folder.
    for (const char *Nom : {"TELVANE_DB_SOCKET", "TELVANE_DB_DATADIR", "TELVANE_DB_PORT", "TELVANE_PORTS_DIR"})
        Env.remove(QString::fromLatin1(Nom));
    Env.insert("TMPDIR", Dossier_Verrou);
    Env.insert("QT_QPA_PLATFORM", "offscreen");
    Env.insert("QT_LOGGING_RULES", "telvane.demarrage.info=true");
    Env.insert("TELVANE_ADMIN_PASSWORD", "premier");
    Programme.setProcessEnvironment(Env);
    Programme.setWorkingDirectory(Dossier);
    Programme.setProcessChannelMode(QProcess::MergedChannels);
    // A program that the runner's time-out orphans stops as at a shutdown, its server with it.
    Finir_Avec_Le_Test(Programme, SIGTERM);
}

void Finir_Avec_Le_Test(QProcess &Programme, int Signal)
{
    // The modifier runs in the child between fork and exec, and PR_SET_PDEATHSIG has Linux send
    // Signal to the child when its parent dies.
    Programme.setChildProcessModifier([Signal] { ::prctl(PR_SET_PDEATHSIG, Signal); });
}

void Attendre_Sans_Borne(const std::function<bool()> &Condition, const std::string &Quoi,
                         const std::function<std::string()> &Etat)
{
    std::printf("[ WAITING  ] %s\n", Quoi.c_str());
    std::fflush(stdout);
    QElapsedTimer Depuis;
    Depuis.start();
    // qWaitFor processes events and gives false after 30 s without the condition. The loop then
    // reports and waits again, so the second report reads "still, after 60 s".
    while (!QTest::qWaitFor(Condition, 30000)) {
        // The temporary string from Etat() lives until printf returns, so its c_str stays valid.
        std::printf("[ WAITING  ] still, after %lld s: %s\n%s", Depuis.elapsed() / 1000, Quoi.c_str(),
                    Etat ? (Etat() + "\n").c_str() : "");
        std::fflush(stdout);
    }
}

std::string Sans_Marque_De_Saut(const QString &Texte)
{
    return QString(Texte).replace(QStringLiteral("[  SKIPPED ]"), QStringLiteral("[ SKIPPED ]")).toStdString();
}
