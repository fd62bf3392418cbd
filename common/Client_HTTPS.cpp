#include "common/Client_HTTPS.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTimer>

Client_HTTPS::Client_HTTPS(QObject *Parent) : QObject(Parent)
{
    FGestionnaire.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

QUrl Client_HTTPS::Adresse(const QString &Base, const QString &Chemin)
{
    QString Texte = Base.trimmed();
    while (Texte.endsWith(u'/'))
        Texte.chop(1);
    const QUrl Url(Texte + u'/' + Chemin, QUrl::StrictMode);
    if (!Url.isValid() || Url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0 || Url.host().isEmpty())
        return QUrl();
    return Url;
}

void Client_HTTPS::Obtenir(const QUrl &Url, int Delai_Ms, Fin_Requete Fin, Progres_Requete Progres)
{
    if (!Url.isValid() || Url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0) {
        // Plain HTTP is never used: the answer would be the attacker's to write.
        QTimer::singleShot(0, this, [Fin] { Fin(false, QByteArray()); });
        return;
    }
    QNetworkRequest Requete(Url);
    QSslConfiguration Tls = QSslConfiguration::defaultConfiguration();
    Tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    Requete.setSslConfiguration(Tls);
    Requete.setTransferTimeout(Delai_Ms);
    Requete.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    QNetworkReply *Reponse = FGestionnaire.get(Requete);
    Reponse->setParent(this);
    if (Progres)
        connect(Reponse, &QNetworkReply::downloadProgress, this, [Progres](qint64 R, qint64 T) { Progres(R, T); });
    connect(Reponse, &QNetworkReply::finished, this, [Reponse, Fin] {
        const bool Reussie = Reponse->error() == QNetworkReply::NoError;
        const QByteArray Corps = Reussie ? Reponse->readAll() : QByteArray();
        Reponse->deleteLater();
        Fin(Reussie, Corps);
    });
}

void Client_HTTPS::Abandonner()
{
    for (QNetworkReply *R : findChildren<QNetworkReply *>(Qt::FindDirectChildrenOnly)) {
        R->disconnect(this);
        R->abort();
        R->deleteLater();
    }
}

int Client_HTTPS::Requetes_En_Cours() const
{
    int N = 0;
    for (QNetworkReply *R : findChildren<QNetworkReply *>(Qt::FindDirectChildrenOnly))
        N += R->isRunning() ? 1 : 0;
    return N;
}
