#pragma once
// A database server of the test's own: the system's launcher on a temporary data folder,
// socket and port, that the test stops and starts again when it likes.

#include <QProcess>
#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>

class Serveur_Prive {
public:
    Serveur_Prive();
    ~Serveur_Prive();
    Serveur_Prive(const Serveur_Prive &) = delete;
    Serveur_Prive &operator=(const Serveur_Prive &) = delete;

    // Runs the launcher (the data folder is made on first use) and waits until the server
    // accepts connections. False, with the server's log in Erreur, when it does not.
    bool Demarrer(QString *Erreur = nullptr);
    // Stops the server as its administrator would (SIGTERM) and waits for its end.
    bool Arreter();
    bool En_Marche() const { return FProcessus.state() != QProcess::NotRunning; }

    QString Socket() const { return FDossier.path() + QStringLiteral("/mysqld.sock"); }
    int Port() const { return FPort; }
    // Points the connection Nom at Base on this server, as its administrator through the socket.
    QSqlDatabase Connecter(const QString &Nom, const QString &Base = QString()) const;
    // A new database Base there, a copy of the test server's migrated template, that
    // `Connection` and `ZConnection` point at. Needs a temporary program folder: the
    // migrations are recorded as done in its Parametre.ini.
    bool Installer_Base(const QString &Base, QString *Erreur = nullptr);

private:
    QTemporaryDir FDossier;
    QProcess FProcessus;
    int FPort = 0;
};
