#pragma once
// The main window: the day's transactions in a grid, the operator panels, the menus.

#include "data/Jeu_Donnees.h"
#include "data/Selection_Transferts.h"
#include "data/Totaux_En_Fond.h"
#include "engine/Affichage_Moteur.h"

class TListe_Attente;
class TFiltre_Form;

#include <functional>
#include <list>
#include <optional>
#include <QAction>
#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>

// The distributor's number shown on the banner (set at sign-in and by the settings).
inline QString Numero_Distributeur;

// The text of a transaction status; empty for a value the system does not know.
QString Texte_Status(const QVariant &Status);
// The operator's name for 5, 6, 7, 9; empty otherwise.
QString Nom_Operateur(int Operateur_ID);
// Background and text colours of a row by its status (invalid: the grid's own).
struct Couleurs_Cellule;
Couleurs_Cellule Couleurs_Status(const QVariant &Status);
// "# ### ### ##0 DA"
QString Formater_Montant_DA(const QVariant &Valeur);

// Last known balances of the lines, read at creation for the engine's follow-up.
struct Derniers_Credits {
    int Credit_Ooredoo = 0, Bonus_Ooredoo = 0;
    int Total_Mobilis = 0;
    int Credit_Djezzy = 0, Bonus_Djezzy = 0;
};

// The panel of one line (Sellekni 9, Mobilis 6, Djezzy 7, Ooredoo 5).
struct Panneau_Operateur {
    QWidget *Container = nullptr;
    QWidget *Haut_Panel = nullptr;
    QPushButton *Bouton = nullptr;
    QProgressBar *Batterie = nullptr;
    QLabel *En_Charge_Image = nullptr;
    QWidget *Barres[5] = {};
    QLabel *Attente = nullptr;
    QLabel *Alerte = nullptr;
    QLabel *Credit = nullptr;
    QLabel *Bonus = nullptr;
    // What lies under the header bar: the balances (the five rows on Mobilis).
    QWidget *Corps = nullptr;
    QMenu *Menu = nullptr;
};

// The grid's row that the row menu, F2, the relaunch and the deletion work on.
struct Ligne_Grille {
    QString Transfert_ID;
    QString Correspondant_Num;
    int Operateur_ID = 0, Mode_ID = 0;
    QString Nom_Calcule;
    int Montant_Transfert = 0, Supplement = 0;
    int Reponse = 0;
    QString Choix;
    int Status = 0, Offre_Changed = 0;
};

// The windows that the main window's menus and keys open and that live elsewhere. An entry
// whose window is not given stays disabled (its key does nothing).
struct Fenetres_Principales {
    std::function<void()> Recharge_Sellekni;                      // F4, "Recharge (Sellekni)"
    std::function<void(const QString &Texte_Code)> Recharge_Code; // "Editer" on a card recharge
    std::function<void()> Activation;                             // Activation_Button, Ctrl+A
    std::function<void()> Parametrage;                            // Parametres_Button
    std::function<void()> USSD, Mise_A_Jour, Clients, Utilisateurs, Changer_Mot_De_Passe;
    std::function<void()> Distributeur;                           // Mobilis panel's "Distributeur"
    // "Enregistrer le contact": the new client dialog for a number (grouped by two), which
    // stores the client; true with the name stored.
    std::function<bool(const QString &Numero, QString &Nom)> Ajout_Client;
    // The filter window's client picker: true with the client's name and number (without
    // blanks) when one was chosen.
    std::function<bool(QString &Nom, QString &Numero)> Choix_Client;
};

// Which panels the main window shows (MainPanel.ini).
inline bool Ooredoo_Visible = true, Mobilis_Visible = true, Djezzy_Visible = true, Sellekni_Visible = true;

// The main window is where the engine shows what it shows.
class TMain_Form : public QMainWindow, public TAffichage_Moteur {
    Q_OBJECT
public:
    explicit TMain_Form(QWidget *Parent = nullptr);

    // Header
    QWidget *PanelHeader_Principal;
    QPushButton *Operation_Button, *Activation_Button, *Rechercher_Button;
    QLabel *Soft_Label, *Numero_Label;
    QPushButton *Afficher_Credits_Button, *Menu_Button, *Parametres_Button;
    QLabel *Magasin_LED;
    QWidget *Restaure_Button_Panel, *Infor_Container;
    QPushButton *Restaure_Button;
    QTableView *Transf_DBGrid;
    QLabel *Panel_Pied, *Panel_Pied_Vide;
    QMenu *PopupMenu, *Global_PopupMenu;
    QAction *Relancer_Global_Bouton, *Editer_Global_Bouton, *Voirdtails_Button, *Supprimer_Global_Bouton,
        *Enregistrer_Contact_Bouton;
    QAction *USSD_Button, *Maj_Button, *Client_List_Button, *User_List_Button, *Change_PW_Button, *Quitter1;
    // The COM-port detection, and the same after the lines' PIN dialog.
    QAction *Config_Ports_Button, *Config_Pins_Ports_Button;

    // The transactions shown; the engine appends and edits rows here.
    TJeu_Donnees *Transfert;
    TModele_Grille *Modele_Transfert;

    // Operator panels
    Panneau_Operateur Panneau_Sellekni, Panneau_Mobilis, Panneau_Djezzy, Panneau_Ooredoo;
    // The panel of an operator; null for another number.
    Panneau_Operateur *Panneau(int Operateur_ID);
    QLabel *Label_Djezzy_Attente, *Label_Ooredoo_Attente, *Label_Mobilis_Attente, *Label_Sellekni_Attente;
    QLabel *Credit_Djezzy_Label, *Credit_Ooredoo_Label, *Credit_Sellekni_Label;
    QLabel *Bonus_Djezzy_Label, *Bonus_Ooredoo_Label, *Bonus_Sellekni_Label;
    QLabel *Alerte_Credit_Djezzy_Label, *Alerte_Credit_Ooredoo_Label, *Alerte_Credit_Mobilis_Label, *Alerte_Credit_Sellekni_Label;
    QLabel *Credit_Mobilis_Label[5];
    QRadioButton *Mobilis_RadioButton[5];
    QTimer *Alerte_Credit_Timer;
    QAction *Recharge_Sellekni_Button, *MasquerlepaneauSellekni1, *d1, *Distributeur_Button;
    QAction *Demander_Confirmation_Djezzy_Button, *Envoyer_Bonus_Djezzy_Button, *MasquerlepaneauDjezzy1;
    QAction *Demander_Confirmation_Ooredoo_Button, *Convertir_Bonus_Ooredoo_Button, *MasquerlepaneauOoredoo1;
    // The distributor code of Mobilis requests, "01" to "05".
    QString Code_Distributeur_Mobilis = QStringLiteral("05");

    // What the engine shows: on the line's panel, in the transaction list.
    void Afficher_Attente(int Operateur_ID, const QString &Texte) override;
    void Afficher_Credit(int Operateur_ID, const QString &Texte, int Rang = 0) override;
    QString Credit_Affiche(int Operateur_ID) const override;
    void Afficher_Bonus(int Operateur_ID, const QString &Texte) override;
    void Afficher_Intensite_Signal(int Operateur_ID, int Niveau) override;
    void Afficher_Niveau_Batterie(int Operateur_ID, int Niveau, bool En_Charge) override;
    void Afficher_Alerte_Credit(int Operateur_ID, bool Alerte) override;
    void Transfert_Ajoute(TJeu_Donnees *Liste, int Transfert_ID) override;
    void Afficher_Jour(TJeu_Donnees *Liste, const QString &Filtre, const QString &Condition_SQL) override;
    void Quitter_Si_Fermeture_Demandee() override;
    void Alerte_Credit_TimerTimer();
    void Charger_Cofig_Affichage();
    void Enregistrer_Config_Panels();
    int IndicePanel() const;
    void Amenager_Panels();
    // The same for a screen of that width.
    void Amenager_Panels(int Largeur_Ecran);
    void Former_Buttons();
    void Masquer_Panneau(bool &Drapeau);
    void Restaure_ButtonClick();
    // The panels' balances shown or folded away ("Crédits"): folded, only the header bars
    // remain. The strip is Hauteur_Bande high, Hauteur_Bande_Repliee folded, or what the
    // panels need when that is more.
    void Montrer_Soldes_Panneaux(bool Montrer);
    static constexpr int Hauteur_Bande = 116;
    static constexpr int Hauteur_Bande_Repliee = 30;
    // Asks every connected line for its balance (F5).
    void ActualiserCredits();
    void Regler_Option_Distributeur();
    void Restaurer_Distributeur_Mobilis();
    void Enregistrer_Distributeur_Mobilis();

    bool Fermeture_Demandee = false;
    // Stops the post's own database server when the clerk quits (given by the program's
    // start-up; none in a window made alone).
    std::function<void()> Arreter_Serveur_Local;
    int Compteur_Touche_Entree = 0;
    bool Alerte_Credit_Djezzy = false, Alerte_Credit_Ooredoo = false, Alerte_Credit_Mobilis = false;
    Derniers_Credits Credits_Initiaux;

    static const QString TransfertSQL;
    static const QString Transfert_ToutSQL;
    static const QString Transfert_ArchiveSQL;

    void Charger_Derniers_Credits();
    // Hands the engine the last balances, its list of transactions and this window as its
    // display, and resets its counters.
    void Relier_Moteur();
    void Commencer();
    void Ouvrir_Transfert(const QString &Sql, const QVariantList &Valeurs = {});
    void Filtrer_Transfert(const QString &Filtre, const QString &Condition_SQL);
    // A selection whose SQL condition carries bound values (the filter window's).
    void Filtrer_Transfert(const QString &Filtre, const Condition_Transferts &Condition);
    QString Condition_SQL_Courante() const { return FCondition_SQL.Sql; }
    Condition_Transferts Condition_Courante() const { return FCondition_SQL; }
    // The next selections read the table and its archive (each by its condition, on the
    // server) until Afficher_Operations_Du_Jour.
    void Changer_La_Table_Transfert();
    bool Lit_Table_Et_Archive() const { return FSql_Courant_Tout; }
    // A selection over the table and its archive reads its newest rows up to this number;
    // the footer then counts the whole selection on the server.
    int Lignes_Archive_Max = 10000;
    // The list holds only the newest rows of its selection: the rest stay on the server,
    // read page by page as the grid reaches its last row.
    bool Selection_Coupee() const;
    // Adds the next page of a cut selection after the rows loaded, leaving them and the
    // cursor as they are; false when no row is left to read. Raises Erreur_Telvane.
    bool Charger_Page_Suivante();
    // The footer: the count of the rows shown, the sums of the selection in both tables,
    // here and now.
    void Calculer_Pied();
    // The same once the event loop is free, off the window's thread: an outcome or the
    // operation window's opening does not wait for the sums, and a burst of them sums once.
    // One sum runs at a time; its result shows only for the selection it was asked for, and
    // rows changed meanwhile sum once more after it. Every change of the list's rows asks it.
    void Planifier_Pied();
    // The footer counts the current selection and every change of its rows so far.
    bool Pied_A_Jour() const;
    // What the footer cost since the window was made: its sums, their time on the
    // window's thread (asked, applied, or summed there), the statements' time on the
    // footer's own thread.
    struct Mesure_Pied {
        int Calculs = 0;
        double Fenetre_Ms = 0, Fond_Ms = 0;
    };
    Mesure_Pied Mesure_Du_Pied() const { return FMesure_Pied; }
    // The footer's own thread, which sums it off the window's.
    TTotaux_En_Fond &Totaux_Du_Pied();
    void Archiver_Operations_Anciennes();
    void Regler_Paneau_Publicitaire();
    void Ajouter_Les_Indexs();
    // The grid's columns as wide as their titles and the rows' texts need.
    void Ajuster_Colonnes();
    // Back to today's rows of the current table.
    void Afficher_Operations_Du_Jour();
    // The operation window, modally, showing Texte_Numero in its number field (and
    // Montant in its amount, when given); then the offer window of a confirmed offer.
    void Lancer_Fenetre_Operation(const QString &Texte_Numero, std::optional<int> Montant = {});

    // ----- Row menu, keys and menus -----------------------------------------------------
    Fenetres_Principales Fenetres;
    // Enables the entries whose window is given (after Fenetres changed).
    void Actualiser_Entrees();
    Ligne_Grille Ligne_Selectionnee;
    // Copies the grid's current row into Ligne_Selectionnee.
    void Charger_Donnees_PoPup();
    // The row menu's entries set for Ligne_Selectionnee.
    void Global_PopupMenuPopup();
    void Relancer_Global_BoutonClick();
    void Editer_Global_BoutonClick();
    void Voirdtails_ButtonClick();
    void Supprimer_Global_BoutonClick();
    void Enregistrer_Contact_BoutonClick();
    // Queues the failed transaction again as a new one; the old row goes.
    void Relancer_Operation(const QString &Transfert_ID);
    // Deletes the stored row; true when it was stored as failed.
    bool Supprimer_Operation(const QString &Transfert_ID);
    // Removes a queued operation and the balance requests linked to it.
    static void Supprimer_Loperation(TListe_Attente &Liste, int Index);
    void Annuler_Operation_En_Cours();
    // F2: the operation window for the current row.
    void Editer_Ligne_Courante();
    void Afficher_Credits_ButtonClick();
    void Rechercher_ButtonClick();
    void Convertir_Bonus_Ooredoo_ButtonClick();
    // The COM-port detection, once the clerk confirmed it: the engine's Ooredoo, Djezzy
    // and Mobilis lines are unplugged first, and the program restarts on the ports found.
    void N1Click();
    // The lines' PIN dialog, then the detection only when the dialog was closed with "OK".
    void Config_Led_ButtonClick();
    // The grid's shown columns and rows into an .xlsx workbook (Export_Excel), with the
    // export's progress; the file's path, or "" when the clerk stopped it.
    QString Exporter_Grille_Excel();
    // The calculated fields of one row.
    void TransfertCalcFields(TJeu_Donnees &Jeu, int Ligne);

protected:
    bool event(QEvent *E) override;
    bool eventFilter(QObject *Objet, QEvent *E) override;
    void closeEvent(QCloseEvent *E) override;
    void resizeEvent(QResizeEvent *E) override;

private:
    void Creer_Panneaux();
    void Creer_Menus();
    // The row menu's rules for a row: relaunch and delete enabled, edit and view shown,
    // relaunch shown, contact enabled.
    struct Regles_Menu {
        bool Relancer_Actif, Modifier_Visible, Relancer_Visible, Contact_Actif;
    };
    Regles_Menu Regles(const Ligne_Grille &Ligne) const;
    // The key handling of the window and of its grid.
    void Touche_Enfoncee(QObject *Objet, const QKeyEvent &Touche);
    void FormActivate();
    void Placer_Labels_Entete();
    QHash<int, QString> FNoms_Utilisateurs;
    Condition_Transferts FCondition_SQL;
    // The condition the list was read with ("": the whole table), and whether the archive
    // was read with it.
    Condition_Transferts FCondition_Chargee;
    bool FArchive_Chargee = false;
    // The rows on top of the list whose texts the columns fit.
    static constexpr int Lignes_Ajustees = 50;
    // Width each shown row's texts need per column, by row of the list; dropped when the
    // row changes, so that fitting the columns measures only new texts.
    QHash<int, QList<int>> FLargeurs_Lignes;
    // The same by operation number, with the values read for it: a row read again with the
    // same values shows the same texts, which need not be made again to be measured. Kept
    // for the columns, fonts and users' names they were measured with.
    struct Largeurs_Lue {
        QVariantList Valeurs;
        QList<int> Largeurs;
    };
    QHash<qlonglong, Largeurs_Lue> FLargeurs_Lues;
    QString FLargeurs_Lues_Cadre;
    // The query's values of a row of the list (its calculated fields left out).
    QVariantList Valeurs_Lues(int Ligne) const;
    // The set of fields the list's indexes were added for.
    int FIndexs_Generation = -1;
    // Indexes of the fields the calculation reads and writes, for one set of fields.
    const TJeu_Donnees *FCalcul_Jeu = nullptr;
    int FCalcul_Generation = -1;
    QList<int> FCalcul_Index;
    // Per font: the width of each text measured in it, so that each is measured once.
    struct Largeurs_Texte {
        QFont Police;
        QFontMetrics Mesure;
        QHash<QString, int> Largeurs;
    };
    // A list of its own: a font's widths stay where they are while others are added.
    std::list<Largeurs_Texte> FLargeurs_Textes;
    Largeurs_Texte &Mesures_Police(const QFont &Police);
    static int Largeur_Mesuree(Largeurs_Texte &Mesures, const QString &Texte);
    int Largeur_Mesuree(const QFont &Police, const QString &Texte) { return Largeur_Mesuree(Mesures_Police(Police), Texte); }
    // The list read again from the table for the rows meeting Condition_SQL.
    // Filtre_Du_Serveur: the list's filter when the condition picks the very rows it passes.
    void Ouvrir_Transfert_Condition(const Condition_Transferts &Condition, const QString &Filtre_Du_Serveur = {});
    // The list loaded by Charger (run again once after the table's repair).
    void Ouvrir_Transfert_Par(const std::function<void(const QSqlDatabase &)> &Charger);
    // The calculated fields, calculation and formats of the list (also of the export's pages).
    void Preparer_Liste_Transferts(TJeu_Donnees &Jeu);
    // A selection over the table and its archive is read by pages: the condition as read,
    // whether rows follow the last page, the last number read; a page that could not be
    // read stops the reading until the selection is read again.
    Condition_Transferts FCondition_Lue;
    bool FPage_Suite = false;
    qlonglong FPage_Dernier = 0;
    bool FPage_En_Panne = false;
    void Appliquer_Selection(const QString &Filtre, const Condition_Transferts &Condition);
    QTimer *FPied_Differe = nullptr;
    // The selection the footer shown was summed for, and the changes of the rows it counts
    // (the rows changed FPied_Generation times so far).
    Condition_Transferts FCondition_Pied;
    quint64 FPied_Generation = 1, FPied_Generation_Affichee = 0;
    // Pages read of a cut selection change no total: the footer stays as it is.
    bool FPied_Pages = false;
    TTotaux_En_Fond *FPied_Fond = nullptr;
    Mesure_Pied FMesure_Pied;
    // The rows changed: the footer sums again once the event is handled.
    void Pied_Perime();
    // The sum on the footer's thread (the timer's end).
    void Lancer_Pied();
    void Appliquer_Pied(const Resultat_Totaux &R, quint64 Generation, bool Coupee);
    void Afficher_Pied(qlonglong Nombre, const Totaux_Transferts &T);
    QTimer *Defilement_LED;
    QString FTexte_LED;
    const QEvent *FTouche_Traitee = nullptr;
    QPointer<QWidget> FWidget_Touche;
    bool FSql_Courant_Tout = false; // selections read the table and its archive
    bool FArchive_Verifiee = false;
    bool FAjustement_Colonnes = false; // widths set by Ajuster_Colonnes are not saved
    bool FAjustement_A_Suivre = false; // the list's reading leaves the fitting to its caller
};

inline TMain_Form *Main_Form = nullptr;
