#pragma once
// The subscription contract of a new SIM card: the window that holds the card, holder
// and buyer data, the Mobilis model dialog, and the print of the operator's layout.
// Layouts are tables in millimetres from the page's top-left corner; a text is placed
// by its top-left corner.

#include "data/Identite_Boutique.h"
#include "ui/Parametrage_Unit.h"

#include <QDateTime>
#include <QDialog>
#include <QFont>
#include <QSize>
#include <QImage>
#include <QList>
#include <QStringList>
#include <functional>

class QLabel;
class QLineEdit;
class QPainter;
class QPrinter;
class QPushButton;
class QRadioButton;

// ----- Layouts --------------------------------------------------------------------------------

// Sources of a printed text: the 34 print copies (card entries, then the client's and the
// buyer's entries in the order of Rubrique_Personne), then the shop's data and the date.
enum Source_Contrat : int {
    Src_Numeros = 0, Src_N_Serie, Src_N_SIM, Src_IMEI,
    Src_Client = 4,
    Src_Acheteur = Src_Client + 15,
    Nombre_Copies_Contrat = Src_Acheteur + 15,
    Src_Raison_Sociale = 100, Src_Adresse_Boutique, Src_Point_Vente_Djezzy, Src_Point_Vente_Ooredoo,
    Src_Point_Vente_Mobilis, Src_Distributeur_Mobilis, Src_Aujourdhui,
    Src_Aucune = -1,
};
enum Rubrique_Personne : int {
    R_Nom, R_Prenom, R_Ne_Le, R_Lieu, R_Nationalite, R_Adresse, R_Commune, R_Wilaya, R_Code_Postal, R_Tel,
    R_Profession, R_Type_Piece, R_N_Piece, R_Deliv_Le, R_Deliv_Par,
};

// One text of a layout: one source, or two joined by Separateur; position in mm.
struct Champ_Contrat {
    int Source;
    int X, Y;
    int Source_2 = Src_Aucune;
    const char *Separateur = "";
};

enum { Contrat_Ooredoo = 5, Contrat_Mobilis = 6, Contrat_Djezzy = 7 };
enum { Modele_Mobilis_Simple = 1, Modele_Win_Control = 2 };

// The layout of an operator (Modele for Mobilis only); empty for anything else.
QList<Champ_Contrat> Disposition_Contrat(int Operateur_ID, int Modele = Modele_Mobilis_Simple);

// What a print draws: the copies, the shop and the date of the day as text.
struct Donnees_Contrat {
    QStringList Copies; // Nombre_Copies_Contrat texts
    TIdentite_Boutique Boutique;
    QString Aujourdhui;
};
QString Texte_Source_Contrat(int Source, const Donnees_Contrat &D);

struct Texte_Place {
    QString Texte;
    int X, Y; // mm from the page's top-left corner
    bool operator==(const Texte_Place &) const = default;
};
QList<Texte_Place> Placer_Textes_Contrat(int Operateur_ID, int Modele, const Donnees_Contrat &D);

// Device points of one layout millimetre, times 10000, on a device of that resolution.
int Echelle_Contrat(int Points_Par_Pouce);
// Layout coordinate -> device point: (V - Marge) * Echelle div 10000, truncated toward zero.
int Position_Device(int V, int Marge, int Echelle);

// The print font (Tahoma, bold, about 7 points).
QFont Police_Contrat();

// Draws the page on any device: the Mobilis picture (model 1 over 95 % x 68.3 % of the
// page, model 2 over the whole page), then each text at its place shifted by the margins.
// Page: the page's size in device points; Dpi: the device's resolution.
void Dessiner_Contrat(QPainter &P, QSize Page, int Dpi, int Operateur_ID, int Modele, const Donnees_Contrat &D,
                      int Marge_Gau, int Marge_Sup);

// The blank Mobilis contracts (pictures of our own), by model.
QImage Image_Contrat_Mobilis(int Modele);

// ----- Printer settings (the names and margins are the settings window's variables) -------------

inline int Indice_Imprimante_Djezzy = 0, Indice_Imprimante_Mobilis = 0, Indice_Imprimante_Ooredoo = 0;

// Parametres_Imprimante.ini into the printer names and margins.
void Charger_Reglages_Contrat();
// Each printer's position in Noms (the exact name, case included; the last one found);
// a name not found keeps its index.
void Chercher_Indices_Imprimantes(const QStringList &Noms);

// ----- The Mobilis model dialog -------------------------------------------------------------------

class TMod_Imp_Mobilis_Form : public QDialog {
    Q_OBJECT
public:
    explicit TMod_Imp_Mobilis_Form(QWidget *Parent = nullptr);

    QRadioButton *Simple_Radio;
    QRadioButton *Win_Radio;
    QPushButton *Button1;
    QPushButton *Button2;
    bool Choix_Valide = false;

public slots:
    void FormActivate();
    void Button1Click();
    void Button2Click();

protected:
    void showEvent(QShowEvent *E) override;
};

// ----- The contract window ----------------------------------------------------------------------

class TImpression_Contrat_Form : public QDialog {
    Q_OBJECT
public:
    explicit TImpression_Contrat_Form(QWidget *Parent = nullptr);

    // Card
    QLineEdit *Numeros_Edit, *N_Serie_Edit, *N_SIM_Edit, *IMEI_Edit;
    // Client, then buyer: in the order of Rubrique_Personne.
    QLineEdit *Nom_Client_Edit, *Prenom_Client_Edit, *Date_Naissance_Client_Edit, *Lieu_Naissance_Client_Edit,
        *Nationalite_Client_Edit, *Adresse_Client_Edit, *Commune_Client_Edit, *Wilaya_Client_Edit,
        *CodePostal_Client_Edit, *Tel_Client_Edit, *Profession_Client_Edit, *Type_Piece_Client_Edit,
        *NPiece_Client_Edit, *Deliv_Le_Client_Edit, *Deliv_Par_Client_Edit;
    QLineEdit *Nom_Acheteur_Edit, *Prenom_Acheteur_Edit, *Date_Naissance_Acheteur_Edit, *Lieu_Naissance_Acheteur_Edit,
        *Nationalite_Acheteur_Edit, *Adresse_Acheteur_Edit, *Commune_Acheteur_Edit, *Wilaya_Acheteur_Edit,
        *CodePostal_Acheteur_Edit, *Tel_Acheteur_Edit, *Profession_Acheteur_Edit, *Type_Piece_Acheteur_Edit,
        *NPiece_Acheteur_Edit, *Deliv_Le_Acheteur_Edit, *Deliv_Par_Acheteur_Edit;
    QPushButton *Button1, *Button3;

    int Operateur_ID = 0;
    int Modele_Mobilis = Modele_Mobilis_Simple;
    TIdentite_Boutique Boutique;
    QStringList Copies;

    // The model dialog (made with the window when none is given).
    TMod_Imp_Mobilis_Form *Mod_Imp_Mobilis = nullptr;

    // The clock of the date checks and the printed date (tests set a fixed moment).
    std::function<QDateTime()> Maintenant = [] { return QDateTime::currentDateTime(); };
    // The system's printers (tests give their own list).
    std::function<QStringList()> Lister_Imprimantes;
    // When set, a print goes to this PDF file instead of the operator's printer.
    QString Fichier_PDF;

    // Every entry in the order of the print copies.
    QList<QLineEdit *> Entrees() const;

public slots:
    void Remettre_Tous_A_Zero();
    void FormActivate();
    void Button1Click();
    void Remplir_les_Donnees();
    void Choisir_Mod_Mobilis();
    bool Imprimer_Djezzy();
    bool Imprimer_Ooredoo();
    bool Imprimer_Mobilis(int Modele);

protected:
    void showEvent(QShowEvent *E) override;
    bool eventFilter(QObject *Objet, QEvent *E) override;

private:
    bool Imprimer_Contrat(int Operateur, int Modele, int Indice, int Marge_Gau, int Marge_Sup);
};

// The instances the program shares, made on first use.
TImpression_Contrat_Form *Impression_Contrat_Form();
