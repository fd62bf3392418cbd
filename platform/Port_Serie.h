#pragma once
// The serial port of a modem line, in place of the original's TApdComPort: a COM
// number reached through the ports/ links, open and close, writes, and one receive
// handler that a console may borrow and give back. It moves bytes and nothing more:
// framing and meaning belong to the engine.

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <functional>

class Port_Serie : public QObject {
    Q_OBJECT
public:
    // What a modem expects: 115200 bauds, 8 data bits, no parity, 1 stop bit, no flow
    // control. USB modems and phones ignore the speed; serial ones autobaud on "AT".
    static constexpr qint32 Vitesse = 115200;

    enum class Ouverture {
        Reussie,
        Sans_Numero,         // COM number 0: no device chosen
        Lien_Absent,         // no ports/COM<n> link
        Peripherique_Absent, // the link leads to a device that is not there
        Refusee,             // the device is there but could not be opened
    };

    // Gets every byte received, in order, in chunks of any size.
    using Gestionnaire_Reception = std::function<void(const QByteArray &)>;

    explicit Port_Serie(QObject *Parent = nullptr);
    ~Port_Serie() override;

    int ComNumber() const { return FComNumber; }
    // A new number closes the port; it opens again on the next write or Open().
    void Set_ComNumber(int Numero);

    // Opens the device of the COM number; true when it is open (already open included).
    // Input that waited in the device before the opening is discarded.
    bool Open();
    void Close();
    bool Est_Ouvert() const;
    Ouverture Derniere_Ouverture() const { return FDerniere_Ouverture; }
    // French text of the last failure (opening or port error), "" when none.
    QString Message_Erreur() const { return FMessage_Erreur; }

    // Opens the port first when it is closed, as the original component did. False only
    // when none of the bytes can reach the device: it could not be opened, or it failed as
    // they were handed over and took none of them. True when the device took them, or
    // may still take them (Qt holds what it did not take yet).
    bool Ecrire(const QByteArray &Octets);
    // Latin-1 form of the text: for AT commands, which are ASCII.
    bool Ecrire(const QString &Texte);

    // Replaces the receive handler; the old one no longer gets anything. A handler may
    // replace itself or open a modal dialog while it runs; it must not delete the port
    // other than by deleteLater().
    void Set_Gestionnaire_Reception(Gestionnaire_Reception Gestionnaire);
    const Gestionnaire_Reception &Gestionnaire() const { return FGestionnaire; }

signals:
    // The device failed (ResourceError when it was unplugged; the port is then closed).
    void Erreur_Port(QSerialPort::SerialPortError Erreur, const QString &Message);

private:
    void Donnees_Recues();
    void Erreur_Survenue(QSerialPort::SerialPortError Erreur);
    bool Echec(Ouverture Raison, const QString &Message);

    QSerialPort FPort;
    int FComNumber = 0;
    Gestionnaire_Reception FGestionnaire;
    Ouverture FDerniere_Ouverture = Ouverture::Reussie;
    QString FMessage_Erreur;
    bool FEn_Reception = false;
    // What Qt still held to write when the device failed and the port closed on it; -1
    // when it did not close during the current write.
    qint64 FRetenus_A_La_Fermeture = -1;
};
