#pragma once
// COM-port detection: asks every modem of the port layer for its network, writes the
// COM number of each operator's phone into Structure.ini, then restarts the program
// so that the lines start on them.

#include <QByteArray>
#include <QLabel>
#include <QList>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <functional>

class Port_Serie;

class TConfig_COM_Form : public QWidget {
    Q_OBJECT
public:
    static constexpr int Modems_Max = 255;

    explicit TConfig_COM_Form(QWidget *Parent = nullptr);
    ~TConfig_COM_Form() override;

    QWidget *Panel1;
    QProgressBar *ProgressBar;
    QPushButton *Button1;
    QLabel *Label_Etats;
    QWidget *Container;
    QTimer *Timer_Close;

    int Nombre_Modems = 0;
    int Hauteur_Base = 50;
    // Entry i - 1 belongs to modem i.
    QList<Port_Serie *> Ports_Modems;
    QList<QLabel *> Labels_Modems;
    QList<QTimer *> Timers_Modems;

    // The ports' COM names ("COM3"); default: the port layer's modems.
    std::function<QStringList()> Lister_Ports;
    // Ends this instance and starts the program anew (lock released first, full path).
    std::function<void()> Relancer;

    // The operator recognised in one complete reply line ("Ooredoo", "Mobilis",
    // "Djezzy"), "" for none.
    static QString Operateur_Reponse(const QString &Ligne);

    void Lancer_Configuration();
    void Creer_Les_ComPort_Et_Lancer_Requete_Operateurs();

public slots:
    void Timer_Requette_ModelTimer(int Modem);
    void Timer_CloseTimer();
    void Button1Click();

protected:
    void showEvent(QShowEvent *Event) override;

private:
    void ComPortTraitement(int Modem, const QByteArray &Octets);
    QList<QByteArray> FTampons;
};

inline TConfig_COM_Form *Config_COM_Form = nullptr;

// The main window's Configuration_Automatique_Ports: asks for confirmation, has the
// caller close the lines' ports (Fermer_Lignes: the engine's Ooredoo, Djezzy and Mobilis
// ports closed, their COM numbers 0, the panels unplugged), shows the wait splash for
// 6 seconds, then shows the detection window as the main window in place of
// Fenetre_Principale and starts it. False when the clerk said No.
bool Configuration_Automatique_Ports(QWidget *Fenetre_Principale, const std::function<void()> &Fermer_Lignes);
