// Djezzy (or Ooredoo) top-ups end to end: the engine queues N top-ups (500 by default) on
// the line, whose phone is the simulator on a real pseudo-terminal, in a thread of its own,
// answering at once (balance, Djezzy's bonus detail, confirmation menu, success). Every row
// goes to the real database.
//
// Prints operations per second, the engine's time per operation against the time the
// very SQL statements it ran take alone (kept with their values as it ran them, and run
// again on a fresh database through the same procedures) and its AT dialogue takes alone,
// the processor time of each, the peak memory and the machine's load. Then up to 100 of the
// same top-ups shown in a main window: what its footer, which follows each outcome, costs per
// top-up on the window's thread and on the footer's own.
//
// Needs the private server that scripts/test starts: its socket in TELVANE_TEST_DB_SOCKET.
// Usage: bench_djezzy_topups [--operations N] [--ooredoo]

#include "bench/Banc_Commun.h"
#include "common/Fontions_Procedures_Unit.h"
#include "common/Parametres_Unit.h"
#include "data/Connexions_Unit.h"
#include "data/Creation_BDD_Unit.h"
#include "data/Installation_BDD.h"
#include "data/Jeu_Donnees.h"
#include "data/Procedures_SQL.h"
#include "engine/Execution_Unit.h"
#include "platform/Port_Serie.h"
#include "platform/Programme.h"
#include "tools/modemsim/Scenario_Modem.h"
#include "tools/modemsim/Simulateur_Modem.h"
#include "ui/Main_Unit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <pwd.h>
#include <sys/resource.h>
#include <ctime>
#include <unistd.h>

namespace {

using namespace Banc;

constexpr int Montant = 100;

// The operator's side: every request answered at once, as often as it comes.
const char *const Scenario_Djezzy =
    "sur AT+CUSD=1,\"*710#\",15\nrepondre OK\ncusd 0 15 Votre solde est 500000 DA, bonus 0 DA. Detail bonus *700#\n"
    "sur AT+CUSD=1,\"*700#\",15\nrepondre OK\ncusd 0 15 Bonus 0 DA. Max number of bonus transfers: 5\n"
    "sur AT+CUSD=1,\"*760*0770123456*100*38162#\",15\nrepondre OK\n"
    "cusd 1 15 Vous allez transferer 100DA au numero 0770123456\\n1 pour confirmer\\n2 pour annuler\n"
    "sur AT+CUSD=1,\"1\",15\nrepondre OK\ncusd 0 15 Vous avez transfere de votre compte 100DA au 0770123456\n";
const char *const Scenario_Ooredoo =
    "sur AT+CUSD=1,\"*200*9157#\",15\nrepondre OK\ncusd 0 15 Votre credit est 500000 DA, Bonus 0 DA, Fidelite 0 pts\n"
    "sur AT+CUSD=1,\"*610*0550123456*100*9157#\",15\nrepondre OK\n"
    "cusd 1 15 Vous allez recharger 100DA au 0550123456.\\nTapez 1 pour confirmer\\n2 pour annuler\n"
    "sur AT+CUSD=1,\"1\",15\nrepondre OK\n"
    "cusd 0 15 Recharge de 100 DA au profit de l'abonne numero 0550123456 effectuee. Operation N 1\n";

// The line the run drives, chosen on the command line.
struct Ligne_Banc {
    int Op = Operateur_Djezzy;
    QString Nom = QStringLiteral("Djezzy");
    QString Numero = QStringLiteral("0770123456");
    const char *Scenario = Scenario_Djezzy;
};
Ligne_Banc Ligne;

// The processor time of the calling thread, in seconds: unlike the wall clock, hardly moved
// by the other processes of a loaded machine.
double Temps_Processeur_Fil()
{
    timespec T{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &T);
    return double(T.tv_sec) + T.tv_nsec / 1e9;
}

// How many times the calling thread went to sleep waiting (for the server, the phone or its
// event loop): each costs a wake-up, which a loaded or virtual machine makes dear.
long Attentes_Fil()
{
    rusage U{};
    ::getrusage(RUSAGE_THREAD, &U);
    return U.ru_nvcsw;
}

// The phone in a thread of its own, so that its work is not counted as the engine's.
class Telephone {
public:
    Telephone()
    {
        FFil.start();
        Dans_Le_Fil([this] {
            Scenario_Modem S;
            QString Erreur;
            if (!Lire_Scenario(QString::fromUtf8(Ligne.Scenario), S, &Erreur))
                Arreter(QStringLiteral("Scénario : ") + Erreur);
            FModem = new Simulateur_Modem(S);
            if (!FModem->Brancher(Ligne.Op))
                Arreter(QStringLiteral("Simulateur : ") + FModem->Message_Erreur());
        });
    }
    ~Telephone()
    {
        Dans_Le_Fil([this] { delete FModem; });
        FFil.quit();
        FFil.wait();
    }
    QStringList Commandes()
    {
        QStringList C;
        Dans_Le_Fil([&] { C = FModem->Commandes_Recues(); });
        return C;
    }
    void Effacer_Commandes()
    {
        Dans_Le_Fil([&] { FModem->Effacer_Commandes(); });
    }

private:
    void Dans_Le_Fil(const std::function<void()> &F)
    {
        QObject Contexte;
        Contexte.moveToThread(&FFil);
        QMetaObject::invokeMethod(&Contexte, F, Qt::BlockingQueuedConnection);
    }
    QThread FFil;
    Simulateur_Modem *FModem = nullptr;
};

void Attendre(const std::function<bool()> &Condition, qint64 Limite_Ms)
{
    QTimer Reveil; // the loop wakes up even when nothing comes
    Reveil.start(100);
    QElapsedTimer Chrono;
    Chrono.start();
    while (!Condition() && Chrono.elapsed() < Limite_Ms)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

struct Tour_Moteur {
    double Secondes = 0;
    double Processeur = 0; // of the engine's thread
    long Attentes = 0;
    bool Termine = false;
    int Reussies = 0;
    QList<Requete_Executee> Instructions; // as the engine ran them, in order
};

// N top-ups queued at once on the line, on the database the connections point at. (This
// function and the two replays stay out of line, so that a profiler can count each alone:
// valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*Faire_Tourner_Moteur*'.)
Q_NEVER_INLINE Tour_Moteur Faire_Tourner_Moteur(int Nombre)
{
    TJeu_Donnees Liste;
    Liste.Charger_Requete(Connection(), TMain_Form::TransfertSQL);
    TExecution_Form Moteur;
    const int Op = Ligne.Op;
    Moteur.Port_Ligne(Op)->Set_ComNumber(Op);
    Moteur.Definir_Liste_Transferts(&Liste);

    Tour_Moteur T;
    // The statements of the timed part only, each with its values and the way it was run.
    Definir_Temoin_Requetes([&T](const Requete_Executee &R) { T.Instructions << R; });
    const double Processeur = Temps_Processeur_Fil();
    const long Attentes = Attentes_Fil();
    QElapsedTimer Chrono;
    Chrono.start();
    for (int N = 0; N < Nombre; ++N)
        Moteur.Ajouter_Operation(Op, Mode_Transfert, 1, QString(), Ligne.Numero, Montant, 0, 0, QString());
    const auto Fini = [&] {
        return Moteur.Liste_Attente(Op).IsEmpty() && Moteur.Ligne(Op).Etat_Ligne == Etat_Repos && !Moteur.Ligne(Op).Ligne_Occupee;
    };
    Attendre(Fini, 20000 + qint64(Nombre) * 200);
    T.Secondes = Chrono.nsecsElapsed() / 1e9;
    T.Processeur = Temps_Processeur_Fil() - Processeur;
    T.Attentes = Attentes_Fil() - Attentes;
    Definir_Temoin_Requetes({});
    T.Termine = Fini();

    QSqlQuery Q(ZConnection());
    if (Q.exec(QStringLiteral("SELECT COUNT(*) FROM Transfert_Table WHERE Mode_ID=1 AND Status=2 "
                              "AND Nouveau_Credit IS NOT NULL AND Ancien_Credit IS NOT NULL")) && Q.next())
        T.Reussies = Q.value(0).toInt();
    return T;
}

// The machine's load average over the last minute, as the system gives it.
QString Charge_Machine()
{
    QFile F(QStringLiteral("/proc/loadavg"));
    if (!F.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(F.readAll()).section(u' ', 0, 0);
}

// The footer of the main window over the same top-ups: the engine shows them in a main
// window of its own, whose footer follows each outcome.
struct Tour_Pied {
    int Nombre = 0;
    double Secondes = 0;
    bool Termine = false;
    TMain_Form::Mesure_Pied Pied;
    QString Texte;
};

Q_NEVER_INLINE Tour_Pied Faire_Tourner_Avec_Fenetre(int Nombre)
{
    TExecution_Form Moteur;
    const int Op = Ligne.Op;
    Moteur.Port_Ligne(Op)->Set_ComNumber(Op);
    Execution_Form = &Moteur;
    Tour_Pied T;
    T.Nombre = Nombre;
    {
        TMain_Form Fenetre; // its list and its display are the engine's
        Main_Form = &Fenetre;
        Fenetre.Commencer();
        Attendre([&] { return Fenetre.Pied_A_Jour(); }, 20000);
        const TMain_Form::Mesure_Pied Avant = Fenetre.Mesure_Du_Pied();
        QElapsedTimer Chrono;
        Chrono.start();
        for (int N = 0; N < Nombre; ++N)
            Moteur.Ajouter_Operation(Op, Mode_Transfert, 1, QString(), Ligne.Numero, Montant, 0, 0, QString());
        const auto Fini = [&] {
            return Moteur.Liste_Attente(Op).IsEmpty() && Moteur.Ligne(Op).Etat_Ligne == Etat_Repos
                   && !Moteur.Ligne(Op).Ligne_Occupee && Fenetre.Pied_A_Jour();
        };
        Attendre(Fini, 20000 + qint64(Nombre) * 200);
        T.Secondes = Chrono.nsecsElapsed() / 1e9;
        T.Termine = Fini();
        const TMain_Form::Mesure_Pied Apres = Fenetre.Mesure_Du_Pied();
        T.Pied = {Apres.Calculs - Avant.Calculs, Apres.Fenetre_Ms - Avant.Fenetre_Ms, Apres.Fond_Ms - Avant.Fond_Ms};
        T.Texte = Fenetre.Panel_Pied->text();
        Main_Form = nullptr;
    }
    Execution_Form = nullptr;
    return T;
}

struct Mesure {
    double Secondes = 0;
    double Processeur = 0;
    long Attentes = 0;
};

// The engine's statements again, alone, on a fresh database: each on its connection,
// through the same procedure, prepared once and kept or not as the engine's were, its rows
// read.
Q_NEVER_INLINE Mesure Rejouer_Instructions(const QList<Requete_Executee> &Instructions, int &Erreurs, QString &Premiere_Erreur)
{
    Erreurs = 0;
    Mesure M;
    const double Processeur = Temps_Processeur_Fil();
    const long Attentes = Attentes_Fil();
    QElapsedTimer Chrono;
    Chrono.start();
    for (const Requete_Executee &R : Instructions) {
        try {
            const QSqlDatabase Db = QSqlDatabase::database(R.Connexion, false);
            QSqlQuery Q = R.Gardee ? Executer_Requete_Preparee(Db, R.SQL, R.Valeurs) : Executer_Requete_SQL(Db, R.SQL, R.Valeurs);
            while (Q.next()) {
            }
        } catch (const Erreur_Telvane &E) {
            if (Erreurs++ == 0)
                Premiere_Erreur = R.SQL.left(120) + QStringLiteral(" : ") + E.Message();
        }
    }
    M.Secondes = Chrono.nsecsElapsed() / 1e9;
    M.Processeur = Temps_Processeur_Fil() - Processeur;
    M.Attentes = Attentes_Fil() - Attentes;
    return M;
}

// The phone's side of the dialogue alone: the same commands written on a bare port, each
// answer awaited whole before the next command.
Q_NEVER_INLINE Mesure Rejouer_Ligne_Serie(const QStringList &Commandes)
{
    Port_Serie Port;
    Port.Set_ComNumber(Ligne.Op);
    QByteArray Recu;
    Port.Set_Gestionnaire_Reception([&](const QByteArray &O) { Recu += O; });
    if (!Port.Open())
        Arreter(QStringLiteral("Port : ") + Port.Message_Erreur());
    Mesure M;
    const double Processeur = Temps_Processeur_Fil();
    const long Attentes = Attentes_Fil();
    QElapsedTimer Chrono;
    Chrono.start();
    for (const QString &C : Commandes) {
        Recu.clear();
        const bool Ussd = C.startsWith(QLatin1String("AT+CUSD"));
        Port.Ecrire(C + QStringLiteral("\r\n"));
        Attendre([&] {
            if (!Ussd)
                return Recu.contains("\r\nOK\r\n");
            const qsizetype P = Recu.indexOf("+CUSD:");
            return P >= 0 && Recu.indexOf(",15\r\n", P) > P;
        }, 5000);
    }
    M.Secondes = Chrono.nsecsElapsed() / 1e9;
    M.Processeur = Temps_Processeur_Fil() - Processeur;
    M.Attentes = Attentes_Fil() - Attentes;
    return M;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication App(argc, argv);

    int Nombre = 500;
    const QStringList Arguments = App.arguments();
    const qsizetype I = Arguments.indexOf(QStringLiteral("--operations"));
    if (I >= 0 && I + 1 < Arguments.size())
        Nombre = std::max(1, Arguments.at(I + 1).toInt());
    if (Arguments.contains(QStringLiteral("--ooredoo"))) {
        Ligne.Op = Operateur_Ooredoo;
        Ligne.Nom = QStringLiteral("Ooredoo");
        Ligne.Numero = QStringLiteral("0550123456");
        Ligne.Scenario = Scenario_Ooredoo;
    }

    const QString Socket = Socket_Serveur_Test();

    QTemporaryDir Dossier;
    Preparer_Dossier_Programme(Dossier);
    Prefixe_Flexy_Djezzy = QStringLiteral("*760*");
    Pin_Djezzy = QStringLiteral("38162");
    Code_Credit_Djezzy = QStringLiteral("*710#");
    EnvBonusDjezzy = false;
    Prefixe_Flexy_Ooredoo = QStringLiteral("*610*");
    Pin_Ooredoo = QStringLiteral("9157");
    Code_Credit_Ooredoo = QStringLiteral("*200*9157#");

    QSqlDatabase Admin = Connecter(QStringLiteral("banc_admin"), Socket, QString());
    const QString Suffixe = QString::number(::getpid());
    const QString Base_Moteur = QStringLiteral("banc_djezzy_") + Suffixe;
    const QString Base_Rejeu = QStringLiteral("banc_djezzy_rejeu_") + Suffixe;
    Telephone Modem;
    const QString Charge_Debut = Charge_Machine();

    // 1. The engine at work, timed; the statements it runs are kept as it runs them.
    Creer_Base(Admin, Socket, Base_Moteur);
    const long Memoire_Depart = Memoire_Pointe_Ko();
    const Tour_Moteur Tour = Faire_Tourner_Moteur(Nombre);
    const long Memoire_Pointe = Memoire_Pointe_Ko();
    const QStringList Commandes = Modem.Commandes();
    Modem.Effacer_Commandes();

    // 2. Those statements alone, on a fresh database with the same server settings.
    Creer_Base(Admin, Socket, Base_Rejeu);
    int Erreurs_Rejeu = 0;
    QString Premiere_Erreur;
    const Mesure SQL = Rejouer_Instructions(Tour.Instructions, Erreurs_Rejeu, Premiere_Erreur);

    // 3. The serial line alone.
    const Mesure Serie = Rejouer_Ligne_Serie(Commandes);

    // 4. The same top-ups shown in the main window, whose footer follows each outcome (on the
    // replay's database, which holds the day's rows of the first run).
    const Tour_Pied Pied = Faire_Tourner_Avec_Fenetre(std::min(Nombre, 100));

    for (const QString &C : {Nom_Connection, Nom_ZConnection})
        QSqlDatabase::database(C, false).close();
    for (const QString &B : {Base_Moteur, Base_Rejeu})
        Executer(Admin, QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(B));

    const double Moteur_Ms = Tour.Secondes * 1000 / Nombre;
    const double SQL_Ms = SQL.Secondes * 1000 / Nombre;
    const double Serie_Ms = Serie.Secondes * 1000 / Nombre;
    const double Moteur_Processeur_Ms = Tour.Processeur * 1000 / Nombre;
    const double SQL_Processeur_Ms = SQL.Processeur * 1000 / Nombre;
    const double Serie_Processeur_Ms = Serie.Processeur * 1000 / Nombre;
    qsizetype Gardees = 0;
    for (const Requete_Executee &R : Tour.Instructions)
        Gardees += R.Gardee ? 1 : 0;
    std::printf("Recharges %s : %d demandées, %d réussies avec leurs soldes%s\n", Ligne.Nom.toUtf8().constData(), Nombre,
                Tour.Reussies,
                Tour.Termine ? "" : " (temps limite atteint)");
    std::printf("Débit : %.1f recharges par seconde (%.3f s au total)\n", Nombre / Tour.Secondes, Tour.Secondes);
    std::printf("Temps par recharge : moteur %.3f ms ; instructions SQL seules %.3f ms (%.1f instructions, %.1f gardées "
                "préparées, %d en erreur au rejeu) ; ligne série seule %.3f ms (%.1f commandes AT)\n",
                Moteur_Ms, SQL_Ms, double(Tour.Instructions.size()) / Nombre, double(Gardees) / Nombre, Erreurs_Rejeu,
                Serie_Ms, double(Commandes.size()) / Nombre);
    if (Erreurs_Rejeu > 0)
        std::printf("Première erreur au rejeu : %s\n", Premiere_Erreur.toUtf8().constData());
    std::printf("Temps processeur du fil par recharge : moteur %.3f ms ; SQL seul %.3f ms ; ligne série seule %.3f ms ; "
                "travail propre du moteur %.3f ms\n",
                Moteur_Processeur_Ms, SQL_Processeur_Ms, Serie_Processeur_Ms,
                Moteur_Processeur_Ms - SQL_Processeur_Ms - Serie_Processeur_Ms);
    std::printf("Attentes du fil par recharge : moteur %.1f ; SQL seul %.1f ; ligne série seule %.1f\n",
                double(Tour.Attentes) / Nombre, double(SQL.Attentes) / Nombre, double(Serie.Attentes) / Nombre);
    std::printf("Rapport moteur / SQL seul : %.2f\n", SQL_Ms > 0 ? Moteur_Ms / SQL_Ms : 0.0);
    std::printf("Rapport moteur / (SQL seul + ligne série seule) : %.2f\n",
                SQL_Ms + Serie_Ms > 0 ? Moteur_Ms / (SQL_Ms + Serie_Ms) : 0.0);
    std::printf("Pied de la fenêtre principale sur %d recharges%s : %d sommes (%.2f par recharge) ; par recharge %.3f ms "
                "sur le fil de la fenêtre, %.3f ms sur le fil du pied ; recharge avec la fenêtre %.3f ms\n",
                Pied.Nombre, Pied.Termine ? "" : " (temps limite atteint)", Pied.Pied.Calculs,
                double(Pied.Pied.Calculs) / Pied.Nombre, Pied.Pied.Fenetre_Ms / Pied.Nombre, Pied.Pied.Fond_Ms / Pied.Nombre,
                Pied.Secondes * 1000 / Pied.Nombre);
    std::printf("  pied : %s\n", Pied.Texte.toUtf8().constData());
    std::printf("Mémoire de pointe : %.1f Mo (%.1f Mo avant le moteur)\n", Memoire_Pointe / 1024.0, Memoire_Depart / 1024.0);
    std::printf("Charge de la machine (1 min, %d processeurs) : %s au début, %s à la fin\n", QThread::idealThreadCount(),
                Charge_Debut.toUtf8().constData(), Charge_Machine().toUtf8().constData());
    return Tour.Termine && Tour.Reussies == Nombre ? 0 : 1;
}
