#pragma once
// GET requests to the web services: HTTPS only, the peer's certificate always checked,
// each request bounded by a wait without any byte and by a size. Answers come back
// through the event loop, so the window asking keeps being painted.

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>

class Client_HTTPS : public QObject {
    Q_OBJECT
public:
    using Fin_Requete = std::function<void(bool Reussie, const QByteArray &Corps)>;
    using Progres_Requete = std::function<void(qint64 Recus, qint64 Total)>;

    explicit Client_HTTPS(QObject *Parent = nullptr);

    // Base (an https:// address) + "/" + Chemin. Invalid when Base is not https.
    static QUrl Adresse(const QString &Base, const QString &Chemin);

    // Fin is called once, later, from the event loop: with Reussie false for a refused
    // address, a network or TLS failure, an HTTP error status, a time-out, or a body
    // announced or received beyond Taille_Max bytes (the transfer is then abandoned).
    // Nothing is called after the client is destroyed or Abandonner().
    void Obtenir(const QUrl &Url, int Delai_Ms, qint64 Taille_Max, Fin_Requete Fin, Progres_Requete Progres = {});
    void Abandonner();
    int Requetes_En_Cours() const;

private:
    QNetworkAccessManager FGestionnaire;
};
