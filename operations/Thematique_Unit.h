#pragma once
// The shared design of the three offer windows (Djezzy, Ooredoo, Sellekni): the clerk takes
// part in the operator's offer menu. The engine's offer parsers fill and switch the window
// through TFenetre_Offres; the window sends the clerk's choices through the engine, counts
// down 30 seconds whenever it waits for the clerk, records the offer in the row, and can
// cancel the operation in any state.

#include "engine/Fenetre_Offres.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <optional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStyledItemDelegate;
class QTableView;
class QTimer;
class QToolButton;
class TExecution_Form;
class TJeu_Donnees;
class TModele_Grille;

class TThematique_Form : public QDialog, public TFenetre_Offres {
    Q_OBJECT
public:
    ~TThematique_Form() override;

    // States of the dialogue (Etat).
    enum : int {
        Etat_Attente_Menu = 0,
        Etat_Offres = 2,
        Etat_Attente_Choix = 3,
        Etat_Confirmation = 4,
        Etat_Attente_Montant = 5,
        Etat_Montant = 6,
    };
    static constexpr int Duree_Compte_A_Rebours = 30;

    // ----- Set by the caller before showing -----------------------------------------------
    int Transfert_ID = 0;
    QString Texte_Numero;

    // ----- Components (objectName = component name) ----------------------------------------
    QLineEdit *Numero_Edit;
    QLineEdit *Client_Name_Edit;
    QTableView *Offres_Grid;
    QStyledItemDelegate *DBText1;
    QLineEdit *Montant_Edit, *Supplement_Edit, *Total_Edit;
    QLabel *Montant_Label, *Supplement_Label, *Total_Label;
    QProgressBar *Wait_Animator;
    QPushButton *Envoyer_Button, *Annuler_Button;
    QTimer *Timer;
    QLineEdit *Edit1; // holds the focus while waiting, out of sight
    QLabel *Label4, *Label5;
    QToolButton *Operateur_Logo;
    // Offre, Reponse, Montant, Supplement, Prem; shown by Prem then Montant, both descending.
    TJeu_Donnees *Offres;
    TModele_Grille *Modele_Offres;

    // ----- Fields ------------------------------------------------------------------------------
    int Etat = Etat_Attente_Menu;
    int Temps_Restant = 0;
    QString Message_Annulation_Texte;
    bool Offres_Parcourues = false;
    const int Operateur_ID;

    // Opening: the engine, the transaction and what is shown of it. Runs the opening steps
    // once; the caller then shows the window modally (Montrer does both).
    void Ouvrir(TExecution_Form *Moteur, int Transfert_ID, const QString &Texte_Numero, const QString &Nom_Client);
    int Montrer(TExecution_Form *Moteur, int Transfert_ID, const QString &Texte_Numero, const QString &Nom_Client);
    TExecution_Form *Moteur() const { return FMoteur; }

    // ----- TFenetre_Offres ----------------------------------------------------------------------
    void Remplir_les_Offres(const QStringList &Lignes) override;
    void Ajouter_Lien(const QString &Offre, const QString &Reponse) override;
    void Config_Offres() override;
    void Remplir_Confirmation(const QString &) override {}
    void Config_Confirmation() override {}
    void Remplir_Introduire_Montant() override {}
    void Config_Introduire_Montant() override {}
    QString Message_Annulation() const override { return Message_Annulation_Texte; }
    QString Reponse_Min_Offre() const override { return QStringLiteral("-1"); }
    void Fermer() override;

    void Config_Wait();
    // The amount field shows the current row's amount once the clerk entered the list.
    void Actualiser_Montant();
    // The row under the list's cursor, as shown: its Offre, Reponse and Montant.
    QString Offre_Courante() const;
    int Nombre_Offres() const;

public slots:
    void Envoyer_ButtonClick();
    void Annuler_ButtonClick();
    void TimerTimer();
    void Montant_EditChange();
    void reject() override; // Esc, Alt+F4

protected:
    TThematique_Form(int Operateur, unsigned Couleur, const QString &Nom_Operateur, QWidget *Parent);

    // Per operator: how a menu line splits, what Envoyer does in the current state (true
    // when something was sent or the window moved on), what a cancel sends in the current
    // state, and how an answer goes to the line.
    virtual bool Decouper(const QString &Ligne, QString &Numero, QString &Texte, int &Montant) const = 0;
    virtual bool Effectuer_Operation() = 0;
    virtual void Annuler_Selon_Etat() = 0;
    virtual void Envoyer_Au_Moteur(const QString &Reponse);
    // A row that was added (Djezzy notes its cheapest offer).
    virtual void Offre_Ajoutee(const QString &, const QString &, int) {}
    // Steps of the opening that belong to one window.
    virtual void Ouverture_Propre() {}
    // Whether the learnt offer closes the window (automatic confirmation of the operator).
    virtual bool Confirmation_Automatique() const { return false; }
    // The amount written with the choice (Djezzy, Sellekni); Ooredoo's comes later.
    virtual bool Choix_Avec_Montant() const { return true; }

    // The shared steps.
    bool Faire_Choix();
    void Config_Une_Ligne(int Nouvel_Etat, QWidget *Focus);
    void Demarrer_Compte_A_Rebours();
    void Arreter_Compte_A_Rebours();
    // The line's running operation is this window's transaction, its menu open.
    bool Dialogue_En_Cours() const;
    // Neutralise: the last entry of the line's queue, when it belongs to this transaction,
    // only copies balances when it runs.
    void Neutraliser();
    void Retirer_Entrees_En_Attente();
    // Sends Texte as a USSD command written by the window (not a menu answer of the
    // engine's), then restarts the line's reply wait.
    void Envoyer_Commande(const QString &Texte);
    void Relancer_Attente_Ligne();
    bool Est_Appris(const QString &Offre) const;
    void Placer(int Hauteur, bool Montants, bool Liste, int Hauteur_Ligne);
    void Afficher_Montants(bool Visible);
    bool eventFilter(QObject *Objet, QEvent *E) override;
    void closeEvent(QCloseEvent *E) override;
    void done(int Resultat) override;

    const unsigned FCouleur;
    QPointer<TExecution_Form> FMoteur;
    bool FFermeture = false;
};

// The offer window of a line (7, 5 or 9), made with Parent the first time it is asked for;
// null for any other operator.
TThematique_Form *Fenetre_Offres_Operateur(int Operateur_ID, QWidget *Parent);
