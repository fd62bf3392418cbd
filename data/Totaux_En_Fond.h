#pragma once
// The totals (and the count) of a selection of transactions summed on a thread of its own,
// over a connection of its own: a selection over a long history costs its query there, not
// on the window's thread. One sum runs at a time.

#include "data/Selection_Transferts.h"

#include <QObject>
#include <QSqlDatabase>
#include <QThread>
#include <functional>
#include <optional>

// What a connection is opened with, copied from another connection (a connection may only
// be used on the thread that made it: the settings cross threads, the connection does not).
struct Parametres_Connexion {
    QString Pilote, Hote, Base, Utilisateur, Mot_De_Passe, Options;
    int Port = -1;
    bool operator==(const Parametres_Connexion &) const = default;
    static Parametres_Connexion De(const QSqlDatabase &Db);
};

struct Resultat_Totaux {
    Condition_Transferts Condition;
    Totaux_Transferts Totaux;
    bool Reussi = false;             // the totals were read
    std::optional<qlonglong> Nombre; // the count, when asked and read
    double Duree_Ms = 0;             // the statements' time on the thread
};

class TTotaux_En_Fond : public QObject {
    Q_OBJECT
public:
    explicit TTotaux_En_Fond(QObject *Parent = nullptr);
    // Waits for the sum under way, then closes the thread's connection.
    ~TTotaux_En_Fond() override;

    // Sums the rows of Condition in the table and its archive (and counts them when
    // Compter) on the thread, then calls Fin on this object's thread. Nothing is asked,
    // and false returned, while a sum runs.
    bool Demander(const Parametres_Connexion &Connexion, const Condition_Transferts &Condition, bool Compter,
                  std::function<void(const Resultat_Totaux &)> Fin);
    bool En_Cours() const { return FEn_Cours; }
    // Called on the thread before each sum (a test holds the sum there). Set it while no
    // sum runs.
    std::function<void()> Avant_Somme;
    // The name of the thread's connection (a test reaches it from Avant_Somme).
    const QString &Nom_Connexion() const { return FNom_Connexion; }

private:
    // On the thread: the connection, made anew when the settings changed.
    QSqlDatabase Connexion_Du_Fil(const Parametres_Connexion &P);
    Resultat_Totaux Sommer(const Parametres_Connexion &P, const Condition_Transferts &Condition, bool Compter);

    QThread FFil;
    QObject *FOuvrier; // lives on FFil
    const QString FNom_Connexion;
    Parametres_Connexion FParametres; // of the thread's connection; read and written on the thread only
    bool FEn_Cours = false;
};
