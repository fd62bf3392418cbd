/*
 * Computes selection totals on a worker thread with its own named database connection, leaving the
 * calling thread free. Demander queues Sommer onto the worker object that lives in FFil, then
 * queues the result back to this object's thread. The worker keeps one connection, made from
 * settings copied by Parametres_Connexion, and reopens it only when those settings change. Only
 * one request runs at a time, tracked by FEn_Cours. The destructor removes the connection on the
 * worker thread before stopping it.
 */
#include "data/Totaux_En_Fond.h"

#include "data/Procedures_SQL.h"

#include <QAtomicInt>
#include <QElapsedTimer>

Parametres_Connexion Parametres_Connexion::De(const QSqlDatabase &Db)
{
    return {Db.driverName(), Db.hostName(), Db.databaseName(), Db.userName(), Db.password(), Db.connectOptions(), Db.port()};
}

namespace {
QString Nouveau_Nom()
{
    // The atomic counter gives each instance its own connection name (Totaux_En_Fond_1, _2, …),
    // even when instances are built on several threads.
    static QAtomicInt Numero;
    return QStringLiteral("Totaux_En_Fond_%1").arg(Numero.fetchAndAddRelaxed(1) + 1);
}
} // namespace

TTotaux_En_Fond::TTotaux_En_Fond(QObject *Parent) : QObject(Parent), FOuvrier(new QObject), FNom_Connexion(Nouveau_Nom())
{
    FFil.setObjectName(FNom_Connexion);
    // FOuvrier is created without a parent so that it can be moved to FFil. The destructor deletes
    // it itself.
    FOuvrier->moveToThread(&FFil);
    FFil.start();
}

TTotaux_En_Fond::~TTotaux_En_Fond()
{
    // Run after the sum under way: the connection goes with the thread that made it.
    QMetaObject::invokeMethod(
        FOuvrier,
        [this] {
            // This runs on FFil, the thread that added the connection, and queued behind any sum
            // still running.
            if (QSqlDatabase::contains(FNom_Connexion)) {
                QSqlDatabase::database(FNom_Connexion, false).close();
                QSqlDatabase::removeDatabase(FNom_Connexion);
            }
        },
        Qt::BlockingQueuedConnection);
    // The blocking call above has returned, so the connection is gone before the event loop stops.
    // wait() then joins the thread before FOuvrier is deleted.
    FFil.quit();
    FFil.wait();
    delete FOuvrier;
}

bool TTotaux_En_Fond::Demander(const Parametres_Connexion &Connexion, const Condition_Transferts &Condition, bool Compter,
                               std::function<void(const Resultat_Totaux &)> Fin)
{
    // A second request while one is running is refused rather than queued. FEn_Cours is reset only
    // on this object's thread when the result arrives.
    if (FEn_Cours)
        return false;
    FEn_Cours = true;
    QMetaObject::invokeMethod(
        FOuvrier,
        [this, Connexion, Condition, Compter, Fin = std::move(Fin)] {
            // Connexion and Condition are captured by value, so the worker sums from its own
            // copies.
            const Resultat_Totaux R = Sommer(Connexion, Condition, Compter);
            // Back on this object's thread; dropped with it when it is gone.
            QMetaObject::invokeMethod(
                this,
                [this, R, Fin] {
                    FEn_Cours = false;
                    Fin(R);
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    return true;
}

QSqlDatabase TTotaux_En_Fond::Connexion_Du_Fil(const Parametres_Connexion &P)
{
    // The open connection is reused when the settings equal those in FParametres. Otherwise it is
    // closed and removed first, because one name holds one connection.
    if (QSqlDatabase::contains(FNom_Connexion)) {
        if (FParametres == P)
            return QSqlDatabase::database(FNom_Connexion, false);
        QSqlDatabase::database(FNom_Connexion, false).close();
        QSqlDatabase::removeDatabase(FNom_Connexion);
    }
    QSqlDatabase Db = QSqlDatabase::addDatabase(P.Pilote, FNom_Connexion);
    Db.setHostName(P.Hote);
    Db.setDatabaseName(P.Base);
    Db.setUserName(P.Utilisateur);
    Db.setPassword(P.Mot_De_Passe);
    Db.setConnectOptions(P.Options);
    Db.setPort(P.Port);
    FParametres = P;
    return Db;
}

Resultat_Totaux TTotaux_En_Fond::Sommer(const Parametres_Connexion &P, const Condition_Transferts &Condition, bool Compter)
{
    // Avant_Somme, when set, runs on the worker thread before each sum.
    if (Avant_Somme)
        Avant_Somme();
    Resultat_Totaux R;
    R.Condition = Condition;
    QElapsedTimer Chrono;
    Chrono.start();
    // A connection the server dropped since the last sum (a restart) is opened once anew.
    for (int Essai = 0; Essai < 2 && !R.Reussi; ++Essai) {
        QSqlDatabase Db = Connexion_Du_Fil(P);
        try {
            R.Totaux = TSelection_Transferts::Totaux(Db, Condition);
            R.Reussi = true;
            if (Compter)
                R.Nombre = TSelection_Transferts::Compter(Db, Condition);
        } catch (const Erreur_Connexion_BDD &) {
            Db.close();
            if (R.Reussi)
                break;
        } catch (const std::exception &) {
            break;
        }
    }
    // The elapsed nanoseconds are divided by 1e6: 2 500 000 ns gives 2.5.
    R.Duree_Ms = Chrono.nsecsElapsed() / 1e6;
    return R;
}
