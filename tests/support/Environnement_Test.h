#pragma once
// Test support: a temporary program folder, a scripted answerer for the dialog seam,
// and a private database per test suite.

#include "common/Dialogues_Unit.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <string>

// Makes Dossier this process's temporary folder, its home (settings, caches, documents)
// and its runtime folder, for it and for the programs it starts. Called by the test main first.
void Isoler_Environnement_Test(const QString &Dossier);

// Points the program folder (and the ports folder) at a fresh temporary folder for
// the life of the object.
class Dossier_Programme_Temporaire {
public:
    Dossier_Programme_Temporaire();
    ~Dossier_Programme_Temporaire();
    QString Chemin() const; // with trailing "/"
    QString Fichier(const QString &Nom) const { return Chemin() + Nom; }
    void Ecrire(const QString &Nom, const QByteArray &Contenu) const;
    QByteArray Lire(const QString &Nom) const;

private:
    QTemporaryDir FDossier;
    QString FAncien;
};

// Answers every dialog from a list of answers, in order, and records what was asked.
// When the list is used up the request's default answer is given.
class Repondeur_Scripte {
public:
    explicit Repondeur_Scripte(QList<Reponse_Dialogue> Reponses = {});
    ~Repondeur_Scripte();
    void Ajouter(Reponse_Dialogue R) { FReponses << R; }
    const QList<Demande_Dialogue> &Demandes() const { return FDemandes; }
    QStringList Textes() const;

private:
    QList<Reponse_Dialogue> FReponses;
    QList<Demande_Dialogue> FDemandes;
};

// Installed by the test main: an unexpected dialog fails the test instead of waiting
// for a click that never comes. Tests that expect dialogs install a Repondeur_Scripte.
void Installer_Repondeur_Par_Defaut();

// Connection parameters of the private test server that ./test starts.
struct Serveur_Test {
    QString Socket;
    int Port = 0;
};
Serveur_Test Serveur_De_Test();

// Opens a connection named Nom to the test server as its administrator, on Base
// (empty: no database). Fails the test when the server cannot be reached.
QSqlDatabase Connexion_Test(const QString &Nom, const QString &Base = QString());

class QProcess;
// Readies the program copied into Dossier to start as ./run starts it, from its folder, on
// its own local server (none of the test server's settings), offscreen, with its own
// single-instance lock in Dossier_Verrou and the first administrator's password given.
void Preparer_Lancement_Programme(QProcess &Programme, const QString &Dossier, const QString &Dossier_Verrou);

// Makes a program that a test starts end when the test's process ends, however it ends
// (the runner's time-out kills it): by Signal, TERM for one that stops cleanly on it.
void Finir_Avec_Le_Test(QProcess &Programme, int Signal);

// The bound of a wait for what must come (a phone's answer, a window, a row, a file): the
// event ends the wait, so only a failing test reaches the bound, and a loaded machine runs
// many times slower than a quiet one.
constexpr int Attente_Max_Ms = 30000;

// Runs the event loop until Condition holds, for as long as the test runner lets the test
// run: a child program's pace follows the machine's load, so the wait has no bound of its
// own. Quoi (what is awaited) is printed first, and again every 30 s with Etat() when
// given, so that a run the runner ends says what it waited for and where things stood.
void Attendre_Sans_Borne(const std::function<bool()> &Condition, const std::string &Quoi,
                         const std::function<std::string()> &Etat = {});

// A program's output, fit for a failure message: googletest's skip mark in it is broken,
// since ctest counts a test whose output holds that mark as skipped, whatever its exit.
std::string Sans_Marque_De_Saut(const QString &Texte);

// Gives each test suite its own database, a copy of the test server's migrated template
// (base schema plus every migration, made once per server by the first suite that needs
// it), dropped when the suite ends; the system's connections `Connection` and
// `ZConnection` point at it. Database tests fail, never skip, without a server.
class Base_Test_BDD : public ::testing::Test {
public:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    static QString Nom_Base();
    static QSqlDatabase Base();

protected:
    void SetUp() override;
};

// For suites that test the migrations: the database is built from the base schema and
// the migrations themselves, not copied.
class Base_Test_BDD_Neuve : public Base_Test_BDD {
public:
    static void SetUpTestSuite();
};

// Makes Base (dropped first when it exists) a copy of the migrated template: its tables,
// rows and counters. False, with the test failed, when it cannot.
bool Copier_Base_Modele(const QString &Base);
// The same into the database that Cible is connected to, on any server (the template is
// on the test server): its definitions, counters and rows.
bool Copier_Base_Modele_Vers(QSqlDatabase Cible);
// Records every migration as applied in the current program folder's Parametre.ini, as
// the migrations do: for a database copied from the template.
void Marquer_Migrations_Faites();

// Points `Connection` and `ZConnection` at the suite's database again (after a window
// that points them at the workstation's server, such as the login window).
void Rebrancher_Connexions_Test();
