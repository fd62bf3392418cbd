#pragma once
// A GSM modem on a pseudo-terminal, answering AT commands from a scenario
// (Scenario_Modem.h). It runs in the Qt event loop of its owner (no threads), keeps one
// slave descriptor of its terminal open so that a program may close and reopen its
// port, records what it receives, and can be unplugged and plugged in again.

#include "tools/modemsim/Scenario_Modem.h"

#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>

class QSocketNotifier;
class QTimer;

struct Sms_Simule {
    QString Destinataire; // as written in AT+CMGS (the length in PDU mode)
    QString Texte;
};

// A message from the network kept in the phone's memory.
struct Sms_Recu {
    int Index = 0;
    QString Expediteur;
    QString Texte;
    QDateTime Date; // the phone's local time, zone +01:00
    bool Lu = false;
};

class Simulateur_Modem : public QObject {
    Q_OBJECT
public:
    explicit Simulateur_Modem(const Scenario_Modem &Scenario = Scenario_Modem(), QObject *Parent = nullptr);
    ~Simulateur_Modem() override;

    // Takes a new scenario: the modem comes back to its power-on state, every rule unused.
    // Its spontaneous lines start at the next plugging in.
    void Definir_Scenario(const Scenario_Modem &Scenario);
    const Scenario_Modem &Scenario() const { return FScenario; }

    // The folder of the COM<n> links; default: TELVANE_PORTS_DIR when it is set at
    // plugging time, else "ports" in the current folder.
    void Definir_Dossier_Ports(const QString &Dossier) { FDossier_Ports = Dossier; }
    QString Dossier_Ports() const;

    // Opens a new pseudo-terminal; with a COM number, links ports/COM<n> to it.
    bool Brancher(int ComNumber = 0);
    // As if the modem was pulled out: the terminal closes, the program's port reads an
    // error, and the COM link leads nowhere until the modem is plugged in again.
    void Debrancher();
    // A new terminal under the same COM number, as a modem plugged in again: power-on
    // state, with the rules already used up still used.
    bool Rebrancher();
    bool Est_Branche() const { return FMaitre >= 0; }
    int ComNumber() const { return FComNumber; }
    // The terminal's device (/dev/pts/<n>) and the stable name that the COM link leads
    // to (a link to the device, gone while unplugged).
    QString Terminal() const { return FTerminal; }
    QString Peripherique() const;
    QString Message_Erreur() const { return FMessage_Erreur; }

    // Every request received, without its CR: the command lines, and each message text
    // typed after the "> " prompt followed by Ctrl-Z (or Esc when it was cancelled).
    const QStringList &Commandes_Recues() const { return FCommandes; }
    void Effacer_Commandes() { FCommandes.clear(); }
    const QList<Sms_Simule> &Sms_Envoyes() const { return FSms; }
    // A message from the network: kept in memory (listed by AT+CMGL in text mode, deleted
    // by AT+CMGD) and announced by +CMTI: "SM",<index>. Gives its index.
    int Recevoir_Sms(const QString &Expediteur, const QString &Texte, const QDateTime &Date);
    const QList<Sms_Recu> &Sms_En_Memoire() const { return FMemoire; }

    // A peer with state of its own (an operator that remembers what it did) answers a
    // command before the scenario's rules: the steps it gives, or nothing to leave the
    // command to the rules.
    using Repondeur = std::function<std::optional<QList<Etape_Scenario>>(const QString &Commande)>;
    void Definir_Repondeur(Repondeur R) { FRepondeur = std::move(R); }

    bool Echo() const { return FEcho; }
    // An unsolicited line, now: CR LF <Ligne> CR LF.
    void Envoyer_Ligne(const QString &Ligne);
    // Bytes as they are, now.
    void Envoyer_Octets(const QByteArray &Octets);

signals:
    void Commande_Recue(const QString &Commande);
    void Octets_Envoyes(const QByteArray &Octets);

private:
    struct Deroulement;

    void Mettre_Sous_Tension();
    void Lire_Maitre();
    void Ecrire_Maitre();
    void Traiter_Octet(char Octet);
    void Traiter_Commande(const QString &Ligne);
    void Traiter_Message(const QString &Texte, bool Envoye);
    struct Reponse_Integree;
    // The answer of a modem without scenario to a command line.
    QList<Etape_Scenario> Reponse_Integree_A(const QString &Commande);
    void Commande_Etendue(const QString &Texte, Reponse_Integree &R);
    qsizetype Commande_Basique(const QString &Texte, Reponse_Integree &R);
    void Lancer(QList<Etape_Scenario> Etapes);
    void Poursuivre(const std::shared_ptr<Deroulement> &D);
    QByteArray Texte_Erreur(int Numero) const;
    void Sortir(const QByteArray &Octets);
    void Vider_Echo();
    void Fermer_Terminal();
    bool Lier(const QString &Cible);

    Scenario_Modem FScenario;
    QList<bool> FRegles_Usees;
    QString FDossier_Ports;
    int FComNumber = 0;
    int FMaitre = -1;
    int FEsclave = -1;
    QString FTerminal;
    QString FMessage_Erreur;
    QTemporaryDir FDossier_Peripherique;
    QSocketNotifier *FLecture = nullptr;
    QSocketNotifier *FEcriture = nullptr;
    QByteArray FA_Ecrire;
    QList<QTimer *> FMinuteries;
    quint64 FGeneration = 0; // bumped when unplugged: pending replies are dropped

    // Modem state
    bool FEcho = true;
    int FMode_Erreurs = 1;
    int FFormat_Sms = 0; // AT+CMGF
    int FPresentation_Ussd = 0;
    QString FJeu_Caracteres = QStringLiteral("GSM");
    QByteArray FLigne;
    QByteArray FEcho_En_Attente;
    bool FSaisie_Message = false;
    QString FDestinataire;
    int FReference_Sms = 0;

    QStringList FCommandes;
    QList<Sms_Simule> FSms;
    QList<Sms_Recu> FMemoire;
    int FIndex_Sms = 0;
    Repondeur FRepondeur;
};
