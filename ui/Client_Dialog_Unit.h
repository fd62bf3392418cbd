#pragma once
// The client picker of the operation window: a name search over the clients, "OK" or a
// double click chooses one.

#include "operations/Operation_Unit.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTableView;
class TJeu_Donnees;
class TModele_Grille;

class TClient_Dialog_Form : public QDialog {
    Q_OBJECT
public:
    explicit TClient_Dialog_Form(QWidget *Parent = nullptr);

    QLineEdit *Nom_Edit;
    QTableView *Client_DBGrid;
    QPushButton *OK_Boutton, *Annuler_Boutton;
    TJeu_Donnees *Client;
    TModele_Grille *Modele;

    bool Choix_Fait = false;
    int Client_ID_Choisi = 0; // also the client selected at the next opening
    QString Nom_Choisi, Numero_Affiche_Choisi, Numero_Tel_Choisi;

    // The window's activation: the clients again, the last one chosen selected.
    void Preparer();

public slots:
    void OK_BouttonClick();
    void Nom_EditChange();

protected:
    void showEvent(QShowEvent *E) override;
    void done(int Resultat) override;
};

inline TClient_Dialog_Form *Client_Dialog_Form = nullptr;

// Shows the picker modally and gives back the choice: what the operation window's client
// button calls (TOperation_Form::Afficher_Choix_Client).
Choix_Client Choisir_Client();
