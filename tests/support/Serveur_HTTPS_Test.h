#pragma once
// A web server on the loopback for tests: HTTPS with a certificate made for the test
// (openssl), one canned answer per path, every request recorded.

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QSslCertificate>
#include <QSslKey>
#include <QStringList>
#include <QTemporaryDir>

class QSslServer;

struct Reponse_HTTPS {
    int Statut = 200;
    QByteArray Corps;
    // Sends the headers and half of the body, then drops the connection.
    bool Couper = false;
    // Reads the request and never answers.
    bool Muet = false;
    // No Content-Length: the body ends when the connection closes.
    bool Sans_Longueur = false;
};

class Serveur_HTTPS_Test : public QObject {
public:
    // Listens on the loopback with a fresh certificate for "localhost".
    Serveur_HTTPS_Test();
    ~Serveur_HTTPS_Test() override;
    bool Pret() const { return FPret; }
    QString Base() const; // https://localhost:<port>
    QSslCertificate Certificat() const { return FCertificat; }

    // Makes the certificate one that this process trusts (as its authority).
    void Approuver() const;

    void Definir(const QString &Chemin, const Reponse_HTTPS &Reponse) { FReponses[Chemin] = Reponse; }
    // Every request, as "/path?query".
    const QStringList &Requetes() const { return FRequetes; }
    int Compter(const QString &Chemin) const;

private:
    void Connexion();
    QTemporaryDir FDossier;
    QSslServer *FServeur = nullptr;
    QSslCertificate FCertificat;
    QSslKey FCle;
    bool FPret = false;
    QHash<QString, Reponse_HTTPS> FReponses;
    QStringList FRequetes;
};
