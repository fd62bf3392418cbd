// The main window's selections over a large history: 10,000 rows today in the table and
// 1,000,000 rows in the archive (spread over four years, the three operators' numbers).
// Each is timed through the window and against the bare SQL it needs:
// - the day's view (list and footer), against the bare query of the day's rows plus the
//   bare totals query;
// - the filter window's selections over the table and its archive (a number's beginning,
//   a month, an operator), each read as the window reads it (the newest page of rows, the
//   count and the totals), against the same statements run bare;
// - the footer alone (count and totals), against its bare statements;
// - ten outcomes in a row on rows of the selection: the window's thread's time, the whole
//   time until the footer counts them, the footer's sums, against ten footers summed on
//   the window's thread;
// - for a selection cut to its first page, each further page the grid reads, against the
//   same page query run bare.
// Prints times (median of several runs), ratios and the peak memory with 10,000 rows shown.
//
// Needs the private server that scripts/test starts: its socket in TELVANE_TEST_DB_SOCKET.
// Usage: bench_selections [--court] [--archive N] [--jour N]
//   --court: 2,000 rows today, a 100,000-row archive, three runs of each (a few seconds).

#include "bench/Banc_Commun.h"
#include "data/Selection_Transferts.h"
#include "engine/Execution_Unit.h"
#include "ui/Filtre_Unit.h"
#include "ui/Main_Unit.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QSignalBlocker>
#include <QSqlRecord>
#include <QThread>
#include <algorithm>

namespace {

using namespace Banc;

template <typename F>
double Chrono_Ms(F &&Action)
{
    QElapsedTimer C;
    C.start();
    Action();
    return C.nsecsElapsed() / 1e6;
}

double Mediane(QList<double> V)
{
    std::sort(V.begin(), V.end());
    return V.isEmpty() ? 0 : V[V.size() / 2];
}

// Runs a statement bare and reads every value of every row.
void Lire(const QString &Sql, const QVariantList &Valeurs)
{
    QSqlQuery Q(Connection());
    Q.setForwardOnly(true);
    if (!Q.prepare(Sql))
        Arreter(Q.lastError().text());
    for (const QVariant &V : Valeurs)
        Q.addBindValue(V);
    if (!Q.exec())
        Arreter(Sql.left(200) + QStringLiteral(" : ") + Q.lastError().text());
    const int Champs = Q.record().count();
    while (Q.next())
        for (int I = 0; I < Champs; ++I)
            Q.value(I);
}

void Remplir(QSqlDatabase Db, qlonglong Jour, qlonglong Archive)
{
    Executer(Db, QStringLiteral("CREATE TABLE IF NOT EXISTS banc_nombres (k INT NOT NULL PRIMARY KEY)"));
    Executer(Db, QStringLiteral("TRUNCATE banc_nombres"));
    Executer(Db, QStringLiteral("INSERT INTO banc_nombres VALUES (0)"));
    for (int N = 1; N < 1000; N *= 2)
        Executer(Db, QStringLiteral("INSERT INTO banc_nombres SELECT k + %1 FROM banc_nombres WHERE k + %1 < 1000").arg(N));
    // n = m * 1000 + u; the number's prefix turns over 06, 07, 05; statuses 2, 3 and 4.
    const QString Lignes = QStringLiteral(
        "INSERT INTO %1 (Transfert_ID, Operateur_ID, Mode_ID, Correspondant_Num, Montant_Transfert, Supplement, "
        "Message_Transfert, User_ID, Status, Date, Heure, Ancien_Credit, Nouveau_Credit, Choix) "
        "SELECT %2 + n, ELT(1 + n MOD 3, 6, 7, 5), 1, CONCAT(ELT(1 + n MOD 3, '06', '07', '05'), "
        "LPAD((n * 7919 + 1) MOD 100000000, 8, '0')), 100 * (1 + n MOD 20), 10, "
        "'Vous avez transfere de votre compte 100DA. Merci', 1, IF(n MOD 17 = 0, 3, IF(n MOD 29 = 0, 4, 2)), %3, "
        "SEC_TO_TIME((n * 3) MOD 86400), 500000, 499900, 'TRANSFERT' "
        "FROM (SELECT m.k * 1000 + u.k AS n FROM banc_nombres m STRAIGHT_JOIN banc_nombres u WHERE m.k < %4) AS s "
        "WHERE n < %5");
    Executer(Db, QStringLiteral("TRUNCATE transfert_table"));
    Executer(Db, QStringLiteral("TRUNCATE transfert_archive_table"));
    for (qlonglong Debut = 0; Debut < Archive; Debut += 200000) {
        const qlonglong Fin = std::min(Archive, Debut + 200000);
        // Four years back from four days ago, the newest numbers the newest days.
        Executer(Db, QString(Lignes)
                         .arg(QStringLiteral("transfert_archive_table"))
                         .arg(1000000 + Debut)
                         .arg(QStringLiteral("CURDATE() - INTERVAL (4 + ((%1 - 1 - (%2 + n)) * 1460 DIV %1)) DAY").arg(Archive).arg(Debut))
                         .arg((Fin - Debut + 999) / 1000)
                         .arg(Fin - Debut));
    }
    Executer(Db, QString(Lignes).arg(QStringLiteral("transfert_table")).arg(1000000 + Archive + 10).arg(QStringLiteral("CURDATE()"))
                     .arg((Jour + 999) / 1000)
                     .arg(Jour));
    Executer(Db, QStringLiteral("ANALYZE TABLE transfert_table, transfert_archive_table"));
}

struct Mesure {
    double Fenetre = 0, Nu = 0;
    int Lignes = 0;
};

void Afficher(const char *Nom, const Mesure &M)
{
    std::printf("%-34s | %6d lignes | fenêtre %9.2f ms | SQL seul %9.2f ms | rapport %5.2f\n", Nom, M.Lignes, M.Fenetre, M.Nu,
                M.Fenetre / M.Nu);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication App(argc, argv);
    const QStringList Arguments = App.arguments();
    const auto Option = [&](const char *Nom, qlonglong Defaut) {
        const qsizetype I = Arguments.indexOf(QLatin1String(Nom));
        return I >= 0 && I + 1 < Arguments.size() ? std::max(1000LL, Arguments.at(I + 1).toLongLong()) : Defaut;
    };
    const bool Court = Arguments.contains(QStringLiteral("--court"));
    const qlonglong Archive = Option("--archive", Court ? 100000 : 1000000);
    const qlonglong Jour = Option("--jour", Court ? 2000 : 10000);

    const QString Socket = Socket_Serveur_Test();
    QTemporaryDir Dossier;
    Preparer_Dossier_Programme(Dossier);
    QSqlDatabase Admin = Connecter(QStringLiteral("banc_admin"), Socket, QString());
    const QString Base = QStringLiteral("banc_selections_") + QString::number(::getpid());
    Creer_Base(Admin, Socket, Base);
    QSqlDatabase Db = Connecter(QStringLiteral("banc_remplissage"), Socket, Base);
    Executer(Db, QStringLiteral("INSERT INTO user_table (Nom, UserName, Password, Type_ID, Actif) VALUES ('Admin', 'ADMIN', '', 1, 1)"));
    QElapsedTimer Construction;
    Construction.start();
    Remplir(Db, Jour, Archive);
    std::printf("%lld lignes du jour, %lld lignes d'archive (construites en %.1f s)\n", Jour, Archive,
                Construction.nsecsElapsed() / 1e9);

    {
        TExecution_Form Moteur;
        Execution_Form = &Moteur;
        TMain_Form Fenetre;
        Main_Form = &Fenetre;
        Fenetre.resize(1366, 768);
        Fenetre.show();
        const int Tours = Court ? 3 : 5;

        // The day's view, as at start and after each outcome.
        const QDate Aujourdhui = QDate::currentDate();
        const Condition_Transferts Du_Jour{QStringLiteral("Date=?"), {Aujourdhui}};
        const auto Totaux_Nus = [](const Condition_Transferts &C) {
            const QString Cond = u'(' + C.Sql + u')';
            const QString L = QStringLiteral("SELECT Status, Montant_Transfert, Supplement FROM %1 WHERE Status IN (2,4,5) AND %2");
            Lire(QStringLiteral("SELECT SUM(IF(Status=2,Montant_Transfert,0)), SUM(IF(Status=2,Supplement,0)), "
                                "SUM(IF(Status=4,Montant_Transfert,0)), SUM(IF(Status=5,Montant_Transfert,0)) FROM (")
                     + L.arg(QStringLiteral("transfert_table"), Cond) + QStringLiteral(" UNION ALL ")
                     + L.arg(QStringLiteral("transfert_archive_table"), Cond) + QStringLiteral(") s"),
                 C.Valeurs + C.Valeurs);
        };
        {
            QList<double> F, N;
            for (int T = 0; T < Tours; ++T) {
                Fenetre.Filtrer_Transfert(QStringLiteral("Date='01/01/2001'"), QStringLiteral("Date='2001-01-01'"));
                F << Chrono_Ms([&] {
                    Fenetre.Commencer();
                    Fenetre.Calculer_Pied(); // summed when the loop is free: counted here
                });
                N << Chrono_Ms([&] {
                    Lire(TMain_Form::TransfertSQL + QStringLiteral(" and Date=?"), {Aujourdhui});
                    Totaux_Nus(Du_Jour);
                });
            }
            Afficher("vue du jour (liste et pied)", {Mediane(F), Mediane(N), Fenetre.Transfert->RecordCount()});
            std::printf("mémoire de pointe avec %d lignes affichées : %.1f Mo\n", Fenetre.Transfert->RecordCount(),
                        Memoire_Pointe_Ko() / 1024.0);
        }

        // The filter window's selections over the table and its archive.
        TFiltre_Form Filtre(&Fenetre);
        struct Cas {
            const char *Nom;
            std::function<void()> Saisie;
        };
        const int Annee = Aujourdhui.year() - 1;
        const QList<Cas> Table = {
            {"début de numéro 0661 (tout)", [&] { Filtre.Numero_Edit->setText(QStringLiteral("0661")); }},
            {"mois (mars de l'an dernier)",
             [&] {
                 Filtre.Annee_ComboBox->setCurrentText(QString::number(Annee));
                 Filtre.Mois_ComboBox->setCurrentIndex(3);
             }},
            {"opérateur Mobilis (tout)", [&] { Filtre.Operateur_ComboBox->setCurrentText(QStringLiteral("Mobilis")); }},
        };
        for (const Cas &C : Table) {
            {
                const QSignalBlocker B1(Filtre.Numero_Edit), B2(Filtre.Annee_ComboBox), B3(Filtre.Mois_ComboBox),
                    B4(Filtre.Operateur_ComboBox), B5(Filtre.Date_Edit);
                Filtre.Numero_Edit->clear();
                Filtre.Annee_ComboBox->setCurrentIndex(0);
                Filtre.Mois_ComboBox->setCurrentIndex(0);
                Filtre.Operateur_ComboBox->setCurrentIndex(0);
                Filtre.Date_Edit->clear();
                C.Saisie();
            }
            QList<double> F, N;
            int Lignes = 0;
            for (int T = 0; T < Tours; ++T) {
                Fenetre.Afficher_Operations_Du_Jour();
                F << Chrono_Ms([&] {
                    Fenetre.Changer_La_Table_Transfert();
                    const Selection_Filtre S = Filtre.Construire_Selection();
                    Fenetre.Filtrer_Transfert(S.Filtre, S.Condition);
                });
                Lignes = Fenetre.Transfert->RecordCount();
                const Condition_Transferts Cond = Fenetre.Condition_Courante();
                N << Chrono_Ms([&] {
                    // The first page, with the row that tells whether more follow.
                    const Condition_Transferts R = TSelection_Transferts::Requete_Page(
                        TMain_Form::TransfertSQL, TMain_Form::Transfert_ArchiveSQL, Cond, std::nullopt, Fenetre.Lignes_Archive_Max + 1);
                    Lire(R.Sql, R.Valeurs);
                    if (Fenetre.Selection_Coupee())
                        Lire(QStringLiteral("SELECT (SELECT COUNT(*) FROM transfert_table WHERE (%1))+"
                                            "(SELECT COUNT(*) FROM transfert_archive_table WHERE (%1))").arg(Cond.Sql),
                             Cond.Valeurs + Cond.Valeurs);
                    Totaux_Nus(Cond);
                });
            }
            Afficher(C.Nom, {Mediane(F), Mediane(N), Lignes});
            std::printf("  pied : %s\n", Fenetre.Panel_Pied->text().toUtf8().constData());

            // The footer alone, on the same selection.
            QList<double> P, PN;
            const Condition_Transferts Cond = Fenetre.Condition_Courante();
            for (int T = 0; T < Tours; ++T) {
                P << Chrono_Ms([&] { Fenetre.Calculer_Pied(); });
                PN << Chrono_Ms([&] {
                    if (Fenetre.Selection_Coupee())
                        Lire(QStringLiteral("SELECT (SELECT COUNT(*) FROM transfert_table WHERE (%1))+"
                                            "(SELECT COUNT(*) FROM transfert_archive_table WHERE (%1))").arg(Cond.Sql),
                             Cond.Valeurs + Cond.Valeurs);
                    Totaux_Nus(Cond);
                });
            }
            Afficher("  pied seul", {Mediane(P), Mediane(PN), Lignes});

            // Ten outcomes in a row on rows of the selection, each an event of its own (a
            // failure: the selection stays), until the footer counts them all. Summed on the
            // window's thread, each would hold it for a footer.
            {
                const TMain_Form::Mesure_Pied Avant = Fenetre.Mesure_Du_Pied();
                double Fil = 0;
                QElapsedTimer Total;
                Total.start();
                for (int K = 0; K < 10 && K < Fenetre.Transfert->RecordCount(); ++K) {
                    const int Ligne = Fenetre.Transfert->Ligne_A_La_Position(K);
                    TOperation_Courante &O = Moteur.Ligne(Operateur_Djezzy).Operation_Courante;
                    O.Transfert_ID = Fenetre.Transfert->Texte(Ligne, QStringLiteral("Transfert_ID"));
                    O.Mode_ID = Mode_Transfert;
                    O.Date = Fenetre.Transfert->Texte(Ligne, QStringLiteral("Date"));
                    Moteur.Ligne(Operateur_Djezzy).Ligne_Occupee = true;
                    Fil += Chrono_Ms([&] { Moteur.procedure_Echec(Operateur_Djezzy, QStringLiteral("SOLDE INSUFFISANT")); });
                    Fil += Chrono_Ms([] { QCoreApplication::processEvents(); });
                }
                while (!Fenetre.Pied_A_Jour() && Total.elapsed() < 120000) {
                    Fil += Chrono_Ms([] { QCoreApplication::processEvents(); });
                    QThread::usleep(200);
                }
                const double Total_Ms = Total.nsecsElapsed() / 1e6;
                const TMain_Form::Mesure_Pied Apres = Fenetre.Mesure_Du_Pied();
                std::printf("  dix issues : fil de la fenêtre %.2f ms (dont pied %.2f ms) | total %.2f ms | %d sommes du pied "
                            "(%.2f ms sur son fil) | dix pieds sur le fil de la fenêtre %.2f ms\n",
                            Fil, Apres.Fenetre_Ms - Avant.Fenetre_Ms, Total_Ms, Apres.Calculs - Avant.Calculs,
                            Apres.Fond_Ms - Avant.Fond_Ms, 10 * Mediane(P));
                std::printf("  pied : %s\n", Fenetre.Panel_Pied->text().toUtf8().constData());
                std::fflush(stdout);
            }

            // Further pages of a cut selection, as the grid reaching its last row reads them,
            // against the same page query run bare; the last page against the first shows
            // whether a page costs more as the rows loaded grow.
            if (!Fenetre.Selection_Coupee())
                continue;
            QList<double> S, SN;
            for (int T = 0; T < 2 * Tours && Fenetre.Selection_Coupee(); ++T) {
                TJeu_Donnees *Liste = Fenetre.Transfert;
                const qlonglong Dernier = Liste->Valeur(Liste->Nombre_Lignes() - 1, QStringLiteral("Transfert_ID")).toLongLong();
                SN << Chrono_Ms([&] {
                    const Condition_Transferts R = TSelection_Transferts::Requete_Page(
                        TMain_Form::TransfertSQL, TMain_Form::Transfert_ArchiveSQL, Cond, Dernier, Fenetre.Lignes_Archive_Max + 1);
                    Lire(R.Sql, R.Valeurs);
                });
                S << Chrono_Ms([&] { Fenetre.Charger_Page_Suivante(); });
            }
            if (!S.isEmpty()) {
                Afficher("  page suivante", {Mediane(S), Mediane(SN), Fenetre.Lignes_Archive_Max});
                std::printf("  %lld pages lues, %d lignes chargées ; fenêtre / SQL seul par page (ms) :",
                            qlonglong(S.size()), Fenetre.Transfert->Nombre_Lignes());
                for (int I = 0; I < S.size(); ++I)
                    std::printf(" %.0f/%.0f", S[I], SN[I]);
                std::printf("\n");
            }
        }
        std::printf("mémoire de pointe : %.1f Mo\n", Memoire_Pointe_Ko() / 1024.0);
        Main_Form = nullptr;
        Execution_Form = nullptr;
    }
    for (const QString &C : {Nom_Connection, Nom_ZConnection, QStringLiteral("banc_remplissage")})
        QSqlDatabase::database(C, false).close();
    Executer(Admin, QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(Base));
    return 0;
}
