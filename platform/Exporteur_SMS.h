#pragma once
// The phone maker's PC software has no Linux version: this exporter stands in for its SMS
// export. On a port of the phone it lists the received messages (AT+CMGL in text mode),
// appends each to the export file in the software's format, and only then deletes it from
// the phone, so that a message is never lost between the two.

#include "platform/Port_Serie.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

class QTimer;

struct Sms_Telephone {
    int Index = 0;
    QString Expediteur;
    QDateTime Date_UTC; // the phone's time brought to UTC by its zone
    QString Texte;
};

// The messages of an AT+CMGL answer in text mode ("+CMGL: <index>,<stat>,"<sender>",,
// "yy/MM/dd,hh:mm:ss+zz"" then the text up to the next +CMGL or the final OK).
QList<Sms_Telephone> Lire_Liste_SMS(const QString &Reponse);

// One message as the software's export writes it: a vMessage whose body starts with
// "Date:dd.MM.yyyy hh:mm:ss" in UTC, 8-bit.
QByteArray Enregistrement_Export_SMS(const Sms_Telephone &Sms);

class Exporteur_SMS : public QObject {
    Q_OBJECT
public:
    Exporteur_SMS(int ComNumber, const QString &Chemin_Export, QObject *Parent = nullptr);

    // One round every Intervalle_Ms, and one at each new message the phone announces.
    void Demarrer(int Intervalle_Ms = 5000);
    // One round now (nothing while one runs).
    void Relever();
    bool En_Cours() const { return FEtape != Etape::Repos; }
    int Messages_Exportes() const { return FExportes; }

signals:
    void Releve_Termine();

private:
    enum class Etape { Repos, Format, Liste, Suppression };
    void Recevoir(const QByteArray &Octets);
    void Ecrire(const QString &Commande);
    void Suite_Apres_Resultat(bool Ok);
    void Supprimer_Suivant();

    Port_Serie FPort;
    QString FChemin;
    QTimer *FMinuterie;
    Etape FEtape = Etape::Repos;
    QString FReponse;
    QList<int> FA_Supprimer;
    int FExportes = 0;
};
