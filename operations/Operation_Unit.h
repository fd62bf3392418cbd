#pragma once
// The operation window: the clerk types a number, picks a mode, types an amount and
// optionally a client; a fixed chain of checks then hands the operation to the engine.

#include <QColor>
#include <QDialog>
#include <QPointer>
#include <QString>
#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStyledItemDelegate;
class QTableView;
class QTimer;
class QToolButton;
class QWidget;
class TJeu_Donnees;
class TModele_Grille;

// What the number list window gives back after it closes.
struct Choix_Liste_Numeros {
    bool Numero_Valide = false;
    QString Numero_Choisi;
};

// What the client picker gives back after it closes.
struct Choix_Client {
    bool Choix_Fait = false;
    QString Nom_Choisi;
    QString Numero_Affiche_Choisi;
};

class TOperation_Form : public QDialog {
    Q_OBJECT
public:
    explicit TOperation_Form(QWidget *Parent = nullptr);
    ~TOperation_Form() override;

    // ----- Components -------------------------------------------------------------------
    QLabel *Label1;          // header: the chosen mode
    QLabel *Label2;          // operator name
    QToolButton *Operateur_Logo;
    QLineEdit *Numero_Edit;
    QWidget *Rideau;         // hides a number taken from the number list
    QWidget *Panel_Client;
    QLineEdit *Client_Name_Edit;
    QPushButton *Button4;    // client picker
    QListWidget *ListBox;    // client suggestions
    QTableView *Mode_Grid;
    QStyledItemDelegate *DBText1;
    QLabel *Montant_Label, *Supplement_Label, *Total_Label;
    QLineEdit *Montant_Edit, *Supplement_Edit, *Total_Edit;
    QLineEdit *Code_Edit;    // number list identifier, typed with Ctrl and the keypad
    QPushButton *button_Envoyer;
    QPushButton *Annuler_Button;
    QTimer *Numero_Edit_Timer;

    // Mode rows: Mode_ID, Offre, Montant_Actif, Reponse.
    TJeu_Donnees *Offres;
    TModele_Grille *Modele_Offres;
    // Clients in memory while the window is open: the name search and the lookup by number.
    TJeu_Donnees *Client;
    TJeu_Donnees *Client_Bis;

    // ----- Fields -----------------------------------------------------------------------
    int Operateur_ID = 0;
    int Mode_ID = 0;
    QString Numero;
    QString Nom;
    int Montant = 0;
    int Supplement = 0;
    int Reponse = 0;
    QString Offre;
    bool Operation_Faite = false;
    bool Operation_Confirmee = false;
    // Number text set by the caller, and kept while the number field has no focus.
    QString Texte_Numero;
    // The window that opens this one (set by it): this one opens centred on it.
    QPointer<QWidget> Fenetre_Appelante;
    int Position_Curseur = 0;
    QString ID_Liste_Numeros;
    QColor Couleur_Selection;

    // ----- Windows and engine reached from here -----------------------------------------
    // Each defaults to the real window or engine; tests may replace them.
    // The engine's Ajouter_Operation, with its nine arguments in order.
    std::function<void(int Operateur_ID, int Mode_ID, int User_ID, const QString &Nom, const QString &Numero,
                       int Montant, int Supplement, int Reponse, const QString &Choix)>
        Ajouter_Operation;
    // COM number of a line's port (Ooredoo_Envoi, Mobilis_Envoi, Djezzy_Envoi, Sellekni_Envoi); 0: none.
    std::function<int(int Operateur_ID)> Port_Ligne;
    // The number list window, shown modally for an identifier.
    std::function<Choix_Liste_Numeros(const QString &ID_Liste)> Afficher_Liste_Numeros;
    // The client picker, shown modally.
    std::function<Choix_Client()> Afficher_Choix_Client;
    // The operator's offer window, shown modally at this window's place right after an
    // offer (mode 13) of Ooredoo, Djezzy or Sellekni was handed to the engine.
    std::function<void(int Operateur_ID, const QString &Texte_Numero, const QString &Nom)> Afficher_Offres;

    // ----- Operations ---------------------------------------------------------------------
    void FormActivate();
    void Configuration_Operateur(int Operateur);
    void Bloquer_Les_Edits();
    void Debloquer_Les_Edits();
    void OffresAfterScroll();
    // Exactly 10 characters: "0", a digit 2 to 7, eight digits.
    static bool Numero_Correcte(const QString &Texte);
    void Lancer_Recherche_Numeros();

    // The chain of checks, in its order; each stops or calls the next.
    void Numero_Correcte_Et_Suivre();
    void Numero_Not_Dans_BDD_Et_Suivre();
    void Numero_Existant_Et_Suivre();
    void Montant_Nest_Pas_Nul_Et_Suivre();
    void Equipement_Branch_Et_Suivre();
    void Montant_Est_Inferieur_A_MAX_Et_Suivre();
    void Montant_Inferieur_A_Seil_Et_Suivre();
    void Numero_Nest_Pas_Deja_Effectue_Et_Suivre();
    void Faire_laction();

    // The number text as the checks read it: 14 characters with blanks in unfilled
    // places while the field has the focus, "_" in them otherwise.
    QString Texte_Numero_Edit() const;
    // The amount and the fee in whole dinars.
    int Valeur_Montant() const;
    int Valeur_Supplement() const;
    // Amount field shown and enabled (its checks apply).
    bool Montant_Visible() const;

public slots:
    void button_EnvoyerClick();
    void Annuler_ButtonClick();
    void Numero_EditChange();
    void Numero_EditClick();
    void Numero_EditSetFocus();
    void Numero_EditKillFocus();
    void Numero_Edit_TimerTimer();
    void Montant_EditChange();
    void Client_Name_EditChange();
    void Button4Click();
    void ListBoxClick();
    void Prendre_Suggestion();
    void Afficher_Numero_Form();

    void setVisible(bool Visible) override;

protected:
    void done(int Resultat) override;
    bool eventFilter(QObject *Objet, QEvent *E) override;

private:
    bool Touche_Fenetre(QObject *Objet, QKeyEvent *E);
    bool Touche_Numero(QKeyEvent *E);
    bool Touche_Modes(QKeyEvent *E);
    bool Touche_Montant(QKeyEvent *E);
    bool Touche_Client(QKeyEvent *E);
    void Definir_Texte_Numero(const QString &Texte);
    void Definir_Montant(int Valeur);
    void Couleur_Ligne_Selectionnee(const QColor &Couleur);
    void Colorer(const QColor &Fenetre, const QColor &Client);
    void Placer_Composants();
    void Fermer_Clients();
    void Charger_Clients(TJeu_Donnees *Jeu);
    int Mode_Ligne() const;
    void Aller_Mode(int Sens);
    void Focaliser(QWidget *Champ);

    QString FDernier_Texte_Numero;
    bool FMasque_Actif = false;
    bool FRemplissage_Offres = false;
    bool FChaine_En_Cours = false;
    bool FVidage_Par_Recherche = false;
    bool FClients_Bis_Ouverts = false;
};

inline TOperation_Form *Operation_Form = nullptr;

// The unit's flag: a number from the number list is being put into the number field.
inline bool Numero_Depuis_Liste = false;
