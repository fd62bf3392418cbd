#include "platform/Port_Serie.h"

#include "platform/Ports_COM.h"

#include <QFileInfo>
#include <QScopeGuard>

Port_Serie::Port_Serie(QObject *Parent) : QObject(Parent)
{
    connect(&FPort, &QSerialPort::readyRead, this, &Port_Serie::Donnees_Recues);
    connect(&FPort, &QSerialPort::errorOccurred, this, &Port_Serie::Erreur_Survenue);
}

Port_Serie::~Port_Serie()
{
    FPort.disconnect(this);
    FPort.close();
}

void Port_Serie::Set_ComNumber(int Numero)
{
    if (Numero == FComNumber)
        return;
    Close();
    FComNumber = Numero;
}

bool Port_Serie::Est_Ouvert() const { return FPort.isOpen(); }

bool Port_Serie::Echec(Ouverture Raison, const QString &Message)
{
    FDerniere_Ouverture = Raison;
    FMessage_Erreur = Message;
    return false;
}

bool Port_Serie::Open()
{
    if (FPort.isOpen())
        return true;
    const QString Nom = QStringLiteral("COM%1").arg(FComNumber);
    if (FComNumber <= 0)
        return Echec(Ouverture::Sans_Numero, QStringLiteral("Aucun port COM n'est choisi pour cet appareil."));
    if (!QFileInfo(Dossier_Ports() + Nom).isSymLink())
        return Echec(Ouverture::Lien_Absent, QStringLiteral("Le port %1 n'existe pas.").arg(Nom));
    const QString Cible = Chemin_Port(FComNumber);
    // The real device, so that its lock file is the one other programs use.
    const QString Peripherique = Cible.isEmpty() ? QString() : QFileInfo(Cible).canonicalFilePath();
    if (Peripherique.isEmpty())
        return Echec(Ouverture::Peripherique_Absent, QStringLiteral("L'appareil du port %1 est débranché.").arg(Nom));

    FPort.setPortName(Peripherique);
    FPort.setBaudRate(Vitesse);
    FPort.setDataBits(QSerialPort::Data8);
    FPort.setParity(QSerialPort::NoParity);
    FPort.setStopBits(QSerialPort::OneStop);
    FPort.setFlowControl(QSerialPort::NoFlowControl);
    // Failures while opening are reported by the result, not as port errors.
    const QSignalBlocker Silence(&FPort);
    if (!FPort.open(QIODevice::ReadWrite)) {
        const QString Raison = FPort.errorString();
        FPort.clearError();
        return Echec(Ouverture::Refusee, QStringLiteral("Impossible d'ouvrir le port %1 : %2").arg(Nom, Raison));
    }
    // What waits in the device was said before this opening (the answer to a program
    // that ran before, or to a port closed since): it answers nothing asked now.
    FPort.clear(QSerialPort::Input);
    FDerniere_Ouverture = Ouverture::Reussie;
    FMessage_Erreur.clear();
    return true;
}

void Port_Serie::Close()
{
    if (FPort.isOpen())
        FPort.close();
}

bool Port_Serie::Ecrire(const QByteArray &Octets)
{
    if (!Open())
        return false;
    if (Octets.isEmpty())
        return true;
    if (FPort.write(Octets) != Octets.size()) {
        FMessage_Erreur = QStringLiteral("Écriture impossible sur le port COM%1 : %2").arg(FComNumber).arg(FPort.errorString());
        return false;
    }
    // Hand the bytes to the device now: a caller may block the event loop next.
    FRetenus_A_La_Fermeture = -1;
    FPort.flush();
    // Still open: the device took them, or Qt keeps what it did not take yet and hands it
    // over as soon as the device takes more. They may reach it.
    if (FPort.isOpen())
        return true;
    // The device failed as they were handed over and the port closed on it, dropping what
    // Qt still held. Ours were the last bytes it held: when it still held all of them, none
    // went. (bytesWritten tells nothing here: flush() reports an earlier write's bytes.)
    if (FRetenus_A_La_Fermeture < Octets.size())
        return true;
    if (FMessage_Erreur.isEmpty())
        FMessage_Erreur = QStringLiteral("L'appareil du port COM%1 est débranché.").arg(FComNumber);
    return false;
}

bool Port_Serie::Ecrire(const QString &Texte) { return Ecrire(Texte.toLatin1()); }

void Port_Serie::Set_Gestionnaire_Reception(Gestionnaire_Reception Gestionnaire)
{
    FGestionnaire = std::move(Gestionnaire);
}

void Port_Serie::Donnees_Recues()
{
    if (FEn_Reception)
        return;
    FEn_Reception = true;
    const auto Fin = qScopeGuard([this] { FEn_Reception = false; });
    // Bytes that arrive while a handler runs a nested event loop are not announced
    // again by QSerialPort: deliver them once it returns.
    while (FPort.isOpen() && FPort.bytesAvailable() > 0) {
        const QByteArray Octets = FPort.readAll();
        // A copy: the handler may replace itself while it runs.
        const Gestionnaire_Reception G = FGestionnaire;
        if (G)
            G(Octets);
    }
}

void Port_Serie::Erreur_Survenue(QSerialPort::SerialPortError Erreur)
{
    if (Erreur == QSerialPort::NoError)
        return;
    // A device that has gone is unplugged, whatever Qt calls it: after a pseudo-terminal's
    // hang-up it may report a ReadError (with a stale errno) again and again instead.
    if ((Erreur == QSerialPort::ReadError || Erreur == QSerialPort::WriteError) && Chemin_Port(FComNumber).isEmpty())
        Erreur = QSerialPort::ResourceError;
    FMessage_Erreur = QStringLiteral("Erreur du port COM%1 : %2").arg(FComNumber).arg(FPort.errorString());
    const QString Message = FMessage_Erreur;
    FPort.clearError();
    // An unplugged device never comes back on the same descriptor.
    if (Erreur == QSerialPort::ResourceError) {
        FRetenus_A_La_Fermeture = FPort.bytesToWrite();
        FPort.close();
    }
    emit Erreur_Port(Erreur, Message);
}
