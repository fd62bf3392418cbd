#pragma once
// The loan answer dialog: an Ooredoo subscriber owes a SABBAQLI loan and the operator asks
// whether to pay it. The clerk chooses OUI or NON within 25 seconds (NON by itself when the
// time runs out); the dialog gives the option number of the choice, read from the menu.

#include "common/Dialogues_Unit.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTimer;

class TSabbaqli_Form : public QDialog {
    Q_OBJECT
public:
    explicit TSabbaqli_Form(QWidget *Parent = nullptr);

    // Read when the dialog is shown: the loan menu and its amount.
    QString Texte_Menu_Sabbaqli;
    int Montant_Sabbaqli = 0;
    // Set when the dialog closes by a choice: the option to send, and the button chosen.
    QString Reponse;
    Reponse_Dialogue Choix = Reponse_Dialogue::Non;

    QPushButton *Bouton_Non, *Bouton_Oui;
    QPushButton *Bouton_Actif = nullptr;
    QLabel *Temps_Label, *Label_Credit, *Label3;
    QTimer *Timer;
    int Temps_Restant = 0;

    // Shows the question modally and gives the button chosen (what the engine's seam asks).
    Reponse_Dialogue Poser(const QString &Menu, int Montant);

    void FormActivate();
    void Activer_Le_Bouton_Oui();
    void Activer_Le_Bouton_Non();
    static QString Get_Reponse(const QString &Mot, const QString &Texte);

public slots:
    void TimerTimer();
    void Bouton_OuiClick();
    void Bouton_NonClick();

protected:
    void showEvent(QShowEvent *E) override;
    void closeEvent(QCloseEvent *E) override;
    bool eventFilter(QObject *Objet, QEvent *E) override;
    void keyPressEvent(QKeyEvent *E) override;
    // No close box: Esc does not close it either.
    void reject() override {}

private:
    bool Touche(int Cle);
    void Choisir(Reponse_Dialogue C, const QString &Mot);
};

inline TSabbaqli_Form *Sabbaqli_Form = nullptr;
