// The costs that could grow with the rows the main window shows, each against the bare
// SQL it needs, at 100 / 1,000 / 10,000 / 100,000 rows of the day:
// - one outcome write: the engine writing a success for one transaction through its
//   normal path (the list's row, the table's row, the day's view), against its UPDATE;
// - one row added to the list, as the engine adds a top-up it recorded, with the grid;
// - the opening of the operation window (its list side and the window, closed at once);
// - the day view (the list loaded for today, as at start, with and without fitting the
//   grid's columns), against the bare query of the day's rows, with twice as many older
//   rows in the table;
// - the archive move of old rows into a large archive, against the bare copy and delete.
// Prints sizes, times (median of several runs), ratios and peak memory.
//
// Needs the private server that scripts/test starts: its socket in TELVANE_TEST_DB_SOCKET.
// Usage: bench_liste_jour [--court] [--archive N] [--tailles N,N...]
//   --court: only 100 and 10,000 rows, a 100,000-row archive (a few seconds).
//   --tailles: the day's row counts to measure (the first is the reference).

#include "bench/Banc_Commun.h"
#include "common/Fontions_Procedures_Unit.h"
#include "common/Parametres_Unit.h"
#include "data/Connexions_Unit.h"
#include "data/Creation_BDD_Unit.h"
#include "data/Installation_BDD.h"
#include "data/Jeu_Donnees.h"
#include "engine/Execution_Unit.h"
#include "operations/Operation_Unit.h"
#include "platform/Programme.h"
#include "ui/Main_Unit.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTime>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <pwd.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using namespace Banc;

constexpr int Op = Operateur_Djezzy;

qlonglong Nombre(QSqlDatabase Db, const QString &Sql)
{
    QSqlQuery Q(Db);
    if (!Q.exec(Sql) || !Q.next())
        Arreter(Sql + QStringLiteral(" : ") + Q.lastError().text());
    return Q.value(0).toLongLong();
}

double Mediane(QList<double> V)
{
    std::sort(V.begin(), V.end());
    return V.isEmpty() ? 0 : V[V.size() / 2];
}

template <typename F>
double Chrono_Ms(F &&Action)
{
    QElapsedTimer C;
    C.start();
    Action();
    return C.nsecsElapsed() / 1e6;
}

const QString Colonnes_Ligne = QStringLiteral(
    "Mode_ID, Correspondant_Num, Montant_Transfert, Message_Transfert, User_ID, Status, Date, Heure, Ancien_Credit, "
    "Nouveau_Credit, Choix, DateHeure, Ancien_Bonus, Nouveau_Bonus, Operateur_ID");

// banc_nombres: k = 0..999, to make rows by the thousand without copying a table into
// itself (that goes through a temporary table on disk).
void Preparer_Nombres(QSqlDatabase Db)
{
    Executer(Db, QStringLiteral("CREATE TABLE IF NOT EXISTS banc_nombres (k INT NOT NULL PRIMARY KEY)"));
    if (Nombre(Db, QStringLiteral("SELECT COUNT(*) FROM banc_nombres")) == 1000)
        return;
    Executer(Db, QStringLiteral("TRUNCATE banc_nombres"));
    Executer(Db, QStringLiteral("INSERT INTO banc_nombres VALUES (0)"));
    for (int N = 1; N < 1000; N *= 2)
        Executer(Db, QStringLiteral("INSERT INTO banc_nombres SELECT k + %1 FROM banc_nombres WHERE k + %1 < 1000").arg(N));
}

// Nombre_Lignes rows of one day in Table, as a shop's: top-ups of varied numbers and
// amounts with their balances and the operator's message. Numbered from Premier_ID when
// it is given, else by the table.
void Remplir_Jour(QSqlDatabase Db, const QString &Table, const QDate &Jour, qlonglong Nombre_Lignes, qlonglong Premier_ID = 0)
{
    Preparer_Nombres(Db);
    const QString Date = Jour.toString(Qt::ISODate);
    const QString N = QStringLiteral("(m.k * 1000 + u.k)");
    Executer(Db, QStringLiteral("INSERT INTO %1 (%2%3) SELECT %4 1, CONCAT('07', LPAD((%5 * 7919 + 1) MOD 100000000, 8, '0')), "
                                "100 * (1 + %5 MOD 20), 'Vous avez transfere de votre compte 100DA au 0770123456. Merci', 1, "
                                "IF(%5 MOD 17 = 0, 3, 2), ?, SEC_TO_TIME((%5 * 3) MOD 86400), 500000, 499900, 'TRANSFERT', "
                                "CONCAT(?, ' ', SEC_TO_TIME((%5 * 3) MOD 86400)), 0, 0, 7 "
                                "FROM banc_nombres m STRAIGHT_JOIN banc_nombres u WHERE m.k < %6 AND %5 < %7 ORDER BY %5")
                 .arg(Table, Premier_ID > 0 ? QStringLiteral("Transfert_ID, ") : QString(), Colonnes_Ligne,
                      Premier_ID > 0 ? QStringLiteral("%1 + %2,").arg(Premier_ID).arg(N) : QString(), N)
                 .arg((Nombre_Lignes + 999) / 1000)
                 .arg(Nombre_Lignes),
             {Date, Date});
}

// The bare query of the day's rows, every value read; a function of its own, so that a
// profiler can tell it apart.
[[gnu::noinline]] void Lire_Jour_Nu(const QDate &Jour)
{
    QSqlQuery Q(Connection());
    Q.prepare(TMain_Form::TransfertSQL + QStringLiteral(" and Date=?"));
    Q.addBindValue(Jour);
    if (!Q.exec())
        Arreter(Q.lastError().text());
    const int Champs = Q.record().count();
    while (Q.next())
        for (int I = 0; I < Champs; ++I)
            Q.value(I);
}

struct Mesure_Taille {
    int Lignes = 0;
    double Ecriture = 0, Ecriture_SQL = 0;
    double Ajout = 0, Ajout_Evenements = 0;
    double Ouverture = 0, Ouverture_Liste = 0;
    double Jour = 0, Jour_Liste = 0, Jour_SQL = 0;
    long Memoire_Ko = 0;
};

Mesure_Taille Mesurer_Taille(QSqlDatabase Db, TMain_Form &Fenetre, TExecution_Form &Moteur, int Lignes)
{
    Mesure_Taille R;
    R.Lignes = Lignes;
    const QDate Aujourdhui = QDate::currentDate();
    Executer(Db, QStringLiteral("TRUNCATE transfert_table"));
    Remplir_Jour(Db, QStringLiteral("transfert_table"), Aujourdhui.addDays(-2), Lignes);
    Remplir_Jour(Db, QStringLiteral("transfert_table"), Aujourdhui.addDays(-1), Lignes);
    const qlonglong Premier_Du_Jour = Nombre(Db, QStringLiteral("SELECT COALESCE(MAX(Transfert_ID), 0) + 1 FROM transfert_table"));
    Remplir_Jour(Db, QStringLiteral("transfert_table"), Aujourdhui, Lignes);
    Executer(Db, QStringLiteral("ANALYZE TABLE transfert_table"));

    // The day view, as at start; then the bare query of the day's rows.
    // A day of a few thousand rows reads in a few milliseconds, where one slow read moves a
    // median of five: the small days take more reads.
    const int Tours = Lignes >= 100000 ? 3 : Lignes >= 10000 ? 5 : 15;
    QList<double> Jour, Jour_Liste, Jour_SQL;
    for (int T = 0; T < Tours; ++T) {
        Jour << Chrono_Ms([&] { Fenetre.Commencer(); });
        // The list alone: the day's query read again with its calculated fields, filter and
        // order, without fitting the grid's columns.
        Jour_Liste << Chrono_Ms([&] { Fenetre.Transfert->Recharger(); });
        Jour_SQL << Chrono_Ms([&] { Lire_Jour_Nu(Aujourdhui); });
    }
    if (Fenetre.Transfert->RecordCount() != Lignes)
        Arreter(QStringLiteral("Vue du jour : %1 lignes au lieu de %2").arg(Fenetre.Transfert->RecordCount()).arg(Lignes));
    R.Jour = Mediane(Jour);
    R.Jour_Liste = Mediane(Jour_Liste);
    R.Jour_SQL = Mediane(Jour_SQL);

    // One success written by the engine, on rows spread over the day; its UPDATE alone.
    const int Ecritures = Lignes >= 100000 ? 5 : 15;
    QList<double> Ecriture, Ecriture_SQL;
    for (int K = 0; K < Ecritures; ++K) {
        const qlonglong Id = Premier_Du_Jour + (qlonglong(K) * 7919 % Lignes);
        TOperation_Courante &O = Moteur.Ligne(Op).Operation_Courante;
        O.Transfert_ID = QString::number(Id);
        O.Mode_ID = Mode_Transfert;
        O.Date = Aujourdhui.toString(QStringLiteral("dd/MM/yyyy"));
        Moteur.Ligne(Op).Ligne_Occupee = true;
        const QString Texte = QStringLiteral("Vous avez transfere de votre compte 200DA au 0770123456. Merci %1").arg(K);
        Ecriture << Chrono_Ms([&] { Moteur.procedure_Succes(Op, Texte); });
        Ecriture_SQL << Chrono_Ms([&] {
            QSqlQuery Q(ZConnection());
            Q.prepare(QStringLiteral("UpDate Transfert_Table set Status=?, Message_Transfert=? WHERE Transfert_ID=?"));
            Q.addBindValue(Status_Succes);
            Q.addBindValue(Texte + QStringLiteral("."));
            Q.addBindValue(Id);
            if (!Q.exec())
                Arreter(Q.lastError().text());
        });
        QCoreApplication::processEvents();
    }
    R.Ecriture = Mediane(Ecriture);
    R.Ecriture_SQL = Mediane(Ecriture_SQL);

    // One row added to the list as the engine adds a top-up it recorded, the grid brought
    // up to date and its events handled; the rows added go at the top (newest first).
    QList<double> Ajout, Ajout_Evenements;
    for (int K = 0; K < Ecritures; ++K) {
        const int Id = 50000000 + Lignes + K;
        const QVariantMap Valeurs{{QStringLiteral("Transfert_ID"), Id},
                                  {QStringLiteral("Correspondant_Num"), QStringLiteral("0770%1").arg(K, 6, 10, QLatin1Char('0'))},
                                  {QStringLiteral("Montant_Transfert"), 100 * (K + 1)},
                                  {QStringLiteral("Date"), Aujourdhui},
                                  {QStringLiteral("Heure"), QTime::currentTime()},
                                  {QStringLiteral("Status"), 1},
                                  {QStringLiteral("User_ID"), 1},
                                  {QStringLiteral("Operateur_ID"), Op},
                                  {QStringLiteral("Mode_ID"), Mode_Transfert},
                                  {QStringLiteral("Choix"), QStringLiteral("TRANSFERT")}};
        QCoreApplication::processEvents();
        double Evenements = 0;
        Ajout << Chrono_Ms([&] {
            Fenetre.Transfert->Aller_A_La_Ligne(Fenetre.Transfert->Ajouter_Ligne(Valeurs));
            Fenetre.Transfert_Ajoute(Fenetre.Transfert, Id);
            Evenements = Chrono_Ms([] { QCoreApplication::processEvents(); });
        });
        Ajout_Evenements << Evenements;
    }
    R.Ajout = Mediane(Ajout);
    R.Ajout_Evenements = Mediane(Ajout_Evenements);

    // The operation window opened by its key path, closed as soon as it shows.
    QList<double> Ouverture, Ouverture_Liste;
    for (int T = 0; T < Tours; ++T) {
        Ouverture_Liste << Chrono_Ms([&] { Fenetre.Afficher_Operations_Du_Jour(); });
        QTimer::singleShot(0, Operation_Form, [] { Operation_Form->reject(); });
        Ouverture << Chrono_Ms([&] { Fenetre.Lancer_Fenetre_Operation(QString()); });
    }
    R.Ouverture = Mediane(Ouverture);
    R.Ouverture_Liste = Mediane(Ouverture_Liste);
    R.Memoire_Ko = Memoire_Pointe_Ko();
    return R;
}

struct Mesure_Archive {
    qlonglong Archive = 0;
    int Deplacees = 0;
    double Construction_S = 0;
    double Moteur = 0, Nu = 0;
};

// Rows older than three days moved into an archive of Taille rows, by the main window's
// move and by the bare copy and delete, Tours times each, the rows put back in between.
// Some moves on either side run 5 ms or so slower (of about 11): fifteen a side let
// the medians swing with where those fell, so there are enough for them not to decide.
Mesure_Archive Mesurer_Archive(QSqlDatabase Db, TMain_Form &Fenetre, qlonglong Taille, int A_Deplacer, int Tours)
{
    Mesure_Archive R;
    R.Deplacees = A_Deplacer;
    const QDate Aujourdhui = QDate::currentDate();
    QElapsedTimer Construction;
    Construction.start();
    Executer(Db, QStringLiteral("TRUNCATE transfert_table"));
    Executer(Db, QStringLiteral("TRUNCATE transfert_archive_table"));
    // The archive: old rows numbered after everything the table will hold.
    Remplir_Jour(Db, QStringLiteral("transfert_archive_table"), Aujourdhui.addDays(-40), Taille, 10000000);
    R.Archive = Nombre(Db, QStringLiteral("SELECT COUNT(*) FROM transfert_archive_table"));
    Executer(Db, QStringLiteral("ANALYZE TABLE transfert_archive_table"));
    // The table: the day's rows and the old rows to move.
    Remplir_Jour(Db, QStringLiteral("transfert_table"), Aujourdhui.addDays(-10), A_Deplacer);
    Remplir_Jour(Db, QStringLiteral("transfert_table"), Aujourdhui, 100);
    Executer(Db, QStringLiteral("ANALYZE TABLE transfert_table"));
    Executer(Db, QStringLiteral("DROP TABLE IF EXISTS banc_anciennes"));
    const QString Limite = Aujourdhui.addDays(-3).toString(Qt::ISODate);
    Executer(Db, QStringLiteral("CREATE TABLE banc_anciennes SELECT * FROM transfert_table WHERE Date < '%1'").arg(Limite));
    R.Construction_S = Construction.nsecsElapsed() / 1e9;
    Fenetre.Commencer();

    QList<double> Moteur, Nu;
    const auto Remettre = [&] {
        Executer(Db, QStringLiteral("DELETE a FROM transfert_archive_table a JOIN banc_anciennes b ON a.Transfert_ID = b.Transfert_ID"));
        Executer(Db, QStringLiteral("INSERT INTO transfert_table SELECT * FROM banc_anciennes"));
        // Moves come a day apart: the server has long cleared the rows the last one deleted.
        // Here those are the copies just taken out of the archive and the rows just moved,
        // of the very numbers the next move reads: left there, they would slow its reads.
        // The server clears them in about a second.
        QElapsedTimer Attente;
        Attente.start();
        while (Attente.elapsed() < 3000) {
            QSqlQuery Q(Db);
            if (!Q.exec(QStringLiteral("SHOW GLOBAL STATUS LIKE 'Innodb_history_list_length'")) || !Q.next()
                || Q.value(1).toLongLong() == 0)
                break;
            QThread::msleep(10);
        }
    };
    const auto Verifier = [&] {
        if (Nombre(Db, QStringLiteral("SELECT COUNT(*) FROM transfert_table WHERE Date < '%1'").arg(Limite)) != 0
            || Nombre(Db, QStringLiteral("SELECT COUNT(*) FROM transfert_archive_table")) != R.Archive + A_Deplacer)
            Arreter(QStringLiteral("Archivage : les lignes anciennes n'ont pas toutes été déplacées"));
    };
    const auto Par_Le_Moteur = [&] {
        Moteur << Chrono_Ms([&] { Fenetre.Archiver_Operations_Anciennes(); });
        Verifier();
        Remettre();
    };
    // The bare move on a connection of its own, left idle between moves as the window's is:
    // the one that puts the rows back and waits for the server would be warm.
    QSqlDatabase Nue = QSqlDatabase::cloneDatabase(Db, QStringLiteral("banc_archivage_nu"));
    if (!Nue.open())
        Arreter(Nue.lastError().text());
    const auto A_Nu = [&] {
        Nu << Chrono_Ms([&] {
            Executer(Nue, QStringLiteral("START TRANSACTION"));
            Executer(Nue, QStringLiteral("INSERT INTO transfert_archive_table SELECT * FROM transfert_table WHERE Date < '%1'").arg(Limite));
            Executer(Nue, QStringLiteral("DELETE FROM transfert_table WHERE Date < '%1'").arg(Limite));
            Executer(Nue, QStringLiteral("COMMIT"));
        });
        Verifier();
        Remettre();
    };
    // Each goes first in turn: what one leaves the server weighs on both alike.
    for (int T = 0; T < Tours; ++T) {
        if (T % 2 == 0) {
            Par_Le_Moteur();
            A_Nu();
        } else {
            A_Nu();
            Par_Le_Moteur();
        }
    }
    R.Moteur = Mediane(Moteur);
    R.Nu = Mediane(Nu);
    return R;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication App(argc, argv);
    const QStringList Arguments = App.arguments();
    const bool Court = Arguments.contains(QStringLiteral("--court"));
    qlonglong Taille_Archive = Court ? 100000 : 1000000;
    if (const qsizetype I = Arguments.indexOf(QStringLiteral("--archive")); I >= 0 && I + 1 < Arguments.size())
        Taille_Archive = std::max(1000LL, Arguments.at(I + 1).toLongLong());
    QList<int> Tailles = Court ? QList<int>{100, 10000} : QList<int>{100, 1000, 10000, 100000};
    if (const qsizetype I = Arguments.indexOf(QStringLiteral("--tailles")); I >= 0 && I + 1 < Arguments.size()) {
        Tailles.clear();
        for (const QString &T : Arguments.at(I + 1).split(u','))
            if (T.toInt() > 0)
                Tailles << T.toInt();
        if (Tailles.isEmpty())
            Arreter(QStringLiteral("--tailles : des nombres de lignes séparés par des virgules"));
    }

    const QString Socket = Socket_Serveur_Test();
    QTemporaryDir Dossier;
    Preparer_Dossier_Programme(Dossier);

    QSqlDatabase Admin = Connecter(QStringLiteral("banc_admin"), Socket, QString());
    const QString Base = QStringLiteral("banc_liste_") + QString::number(::getpid());
    Creer_Base(Admin, Socket, Base);
    QSqlDatabase Db = Connecter(QStringLiteral("banc_remplissage"), Socket, Base);
    Executer(Db, QStringLiteral("INSERT INTO user_table (Nom, UserName, Password, Type_ID, Actif) VALUES ('Admin', 'ADMIN', '', 1, 1)"));

    {
        TExecution_Form Moteur;
        Execution_Form = &Moteur;
        TMain_Form Fenetre;
        Main_Form = &Fenetre;
        TOperation_Form Operation;
        Operation_Form = &Operation;
        Fenetre.resize(1366, 768);
        Fenetre.show();

        std::printf("Lignes du jour | écriture d'une issue : moteur ms, SQL seul ms, rapport, / à 100 lignes | "
                    "ajout d'une ligne ms (dont événements ms), / à 100 lignes | ouverture fenêtre opération ms (dont liste ms), / à 100 lignes | vue du jour : liste ms, avec la grille ms, "
                    "requête seule ms, rapports liste et grille | mémoire de pointe Mo\n");
        double Ecriture_100 = 0, Ouverture_100 = 0, Ajout_100 = 0;
        for (int N : Tailles) {
            const Mesure_Taille M = Mesurer_Taille(Db, Fenetre, Moteur, N);
            if (N == Tailles.first()) {
                Ecriture_100 = M.Ecriture;
                Ouverture_100 = M.Ouverture;
                Ajout_100 = M.Ajout;
            }
            std::printf("%7d | %8.3f %7.3f %6.2f %6.2f | %7.3f (%7.3f) %6.2f | %8.3f (%8.3f) %6.2f | %8.2f %8.2f %8.2f %6.2f %6.2f | %7.1f\n", N,
                        M.Ecriture, M.Ecriture_SQL, M.Ecriture / M.Ecriture_SQL, M.Ecriture / Ecriture_100, M.Ajout,
                        M.Ajout_Evenements, M.Ajout / Ajout_100, M.Ouverture,
                        M.Ouverture_Liste, M.Ouverture / Ouverture_100, M.Jour_Liste, M.Jour, M.Jour_SQL,
                        M.Jour_Liste / M.Jour_SQL, M.Jour / M.Jour_SQL, M.Memoire_Ko / 1024.0);
            std::fflush(stdout);
        }
        const Mesure_Archive A = Mesurer_Archive(Db, Fenetre, Taille_Archive, 1000, Court ? 3 : 41);
        std::printf("Archivage de %d lignes dans une archive de %lld lignes (construite en %.1f s) : moteur %.2f ms, "
                    "copie et suppression seules %.2f ms, rapport %.2f | mémoire de pointe %.1f Mo\n",
                    A.Deplacees, A.Archive, A.Construction_S, A.Moteur, A.Nu, A.Moteur / A.Nu, Memoire_Pointe_Ko() / 1024.0);
        Operation_Form = nullptr;
        Main_Form = nullptr;
        Execution_Form = nullptr;
    }
    for (const QString &C : {Nom_Connection, Nom_ZConnection, QStringLiteral("banc_remplissage")})
        QSqlDatabase::database(C, false).close();
    Executer(Admin, QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(Base));
    return 0;
}
