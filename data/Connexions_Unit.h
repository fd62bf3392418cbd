#pragma once
// The database settings of the workstation and the two connections of the system:
// `Connection` (lists and the login check) and `ZConnection` (the shared statement
// procedures). Both address the same server: the local one on the server post,
// `Server_Adress` elsewhere.

#include <QSqlDatabase>
#include <QString>

// Parametre.ini, section [Connexion]. The account moves from the program into these
// settings, with the same defaults.
struct Reglages_Connexion {
    QString Base = QStringLiteral("Telvane");
    QString Utilisateur = QStringLiteral("velmoric");
    QString Mot_De_Passe = QStringLiteral("qorvitam");
    int Port = 3307;
    // The server post's server also listens on the shop's network, for the other posts.
    bool Ecoute_Reseau = false;
};
Reglages_Connexion Lire_Reglages_Connexion();
bool Ecrire_Reglages_Connexion(const Reglages_Connexion &R);
// Writes each key of the section that the file lacks with its default, so that the
// login can be found and changed where the documentation says; a value present, even
// empty, is kept. True when the section holds every key afterwards.
bool Completer_Reglages_Connexion();

inline const QString Nom_Connection = QStringLiteral("Connection");
inline const QString Nom_ZConnection = QStringLiteral("ZConnection");

// Points both connections at Hote ("localhost" stands for the local server, reached
// over 127.0.0.1 and our own port, never the system's socket).
void Configurer_Connexions(const QString &Hote);
// Hote that the workstation's role gives: "localhost" on the server post, else Server_Adress.
QString Hote_Du_Poste();

// The connections, checked first: one that the server dropped (restarted, connection
// killed) is opened anew here, between units of work, never inside one. Neither
// reconnects by itself: a statement cut by a drop fails, and so does the rest of its unit.
QSqlDatabase Connection();
QSqlDatabase ZConnection();

// Opens Db anew when the server dropped it, unless a unit of work runs on it. Costs no
// round trip while the connection is sound.
void Rouvrir_Si_Perdue(QSqlDatabase Db);

// The MariaDB client connection (MYSQL *) under Db, null when it has none.
void *Poignee_Client(const QSqlDatabase &Db);

// A unit of work on a connection: the connection is checked (opened anew when dropped)
// before the unit starts, its statements run in one transaction, committed by Valider()
// and rolled back otherwise. A unit that a drop cut raises Erreur_Connexion_BDD, with
// nothing of it committed: the caller reports it or runs it again later.
class TUnite_Travail {
public:
    explicit TUnite_Travail(QSqlDatabase Db);
    ~TUnite_Travail();
    TUnite_Travail(const TUnite_Travail &) = delete;
    TUnite_Travail &operator=(const TUnite_Travail &) = delete;
    QSqlDatabase Base() const { return FDb; }
    void Valider();

private:
    QSqlDatabase FDb;
    bool FFinie = false;
};

// The local server's files, from the program folder and the environment the
// launcher reads. The socket, unless set, is /tmp/telvane-<uid>/<16 hex digits of the
// SHA-1 of the data folder's path>.sock: short whatever the folder's depth.
QString Dossier_Donnees_Serveur();
QString Socket_Serveur();
QString Programme_Serveur(); // program folder + "mysql/bin/mysqld"
