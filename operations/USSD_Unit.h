#pragma once
// The USSD console: an administrator types USSD codes and AT commands on the Djezzy,
// Ooredoo or Mobilis line and reads the phone's replies, decoded. The console holds the
// line it works on through the engine (the engine writes nothing on it meanwhile, its
// timers wait) and gives it back when another line is chosen or the console closes.

#include "engine/Assembleur_Reponse.h"

#include <QDialog>
#include <QPointer>

class QButtonGroup;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class TExecution_Form;

class TUSSD_Form : public QDialog {
    Q_OBJECT
public:
    // Moteur: the engine whose lines the console holds (null: the global Execution_Form).
    explicit TUSSD_Form(TExecution_Form *Moteur = nullptr, QWidget *Parent = nullptr);
    ~TUSSD_Form() override;

    QPlainTextEdit *Memo;
    QLineEdit *Command_Edit;
    QPushButton *Envoyer_Command_Button, *Clear_Button, *Button1;
    QRadioButton *Djezzy_Radio, *Ooredoo_Radio, *Mobilis_Radio;

    // The line the console holds (5, 6, 7), 0 for none.
    int Ligne_Empruntee() const { return FLigne; }

    // The signed-in user is an active administrator (read from the database now).
    static bool Acces_Autorise();
    // A code ("*...#") or a menu answer (digits only): sent as a USSD request.
    static bool Est_Requete_USSD(const QString &Texte);
    // The "*#" button's completion of a code: "100" -> "*100#".
    static QString Completer_Code(const QString &Texte);

    // Each opening: no line chosen, an empty memo, "*#" in the edit.
    void FormActivate();

    // Refused (with a message) for a user who is not an administrator.
    void setVisible(bool Visible) override;

public slots:
    void Djezzy_RadioClick();
    void Ooredoo_RadioClick();
    void Mobilis_RadioClick();
    void Envoyer_Command_ButtonClick();
    void Button1Click();
    void Clear_ButtonClick();
    // What the held line's port read.
    void PortComTriggerAvail(const QByteArray &Octets);
    // The held line goes back to the engine.
    void FormClose();

protected:
    void showEvent(QShowEvent *E) override;
    void hideEvent(QHideEvent *E) override;

private:
    void Choisir_Ligne(int Operateur_ID);
    void Cocher_Ligne(int Operateur_ID);
    void Placer_Curseur();
    void Afficher(const QString &Texte);
    TExecution_Form *Moteur() const;

    QPointer<TExecution_Form> FMoteur;
    bool FMoteur_Global = true;
    QButtonGroup *FGroupe;
    int FLigne = 0;
    Assembleur_Reponse FAssembleur;
    // The last command written (its echo is removed), and whether it was an AT command
    // (its reply ends with the modem's OK) and already had a reply.
    QString FDerniere_Commande;
    bool FCommande_AT = false;
    bool FReponse_Recue = false;
};

inline TUSSD_Form *USSD_Form = nullptr;

// The main window's "USSD" entry: the console, maximized, for an administrator.
void Ouvrir_Console_USSD(QWidget *Parent);
