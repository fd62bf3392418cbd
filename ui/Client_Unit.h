#pragma once
// The client list: add, edit, delete, search, import a client workbook and export the
// list to a workbook.

#include "data/Jeu_Donnees.h"
#include "ui/Outils_Fenetres.h"

#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;
class QTableView;
class QMenu;
class QAction;
class TAjout_Client_Form;

// Shared by the list and the picker: the calculated grouped number, the load (in name
// order), the name search (any case, quotes and all taken as typed) and the grid columns.
void Preparer_Jeu_Clients(TJeu_Donnees &Client);
void Charger_Clients(TJeu_Donnees &Client);
void Filtrer_Clients(TJeu_Donnees &Client, const QString &Texte);
QList<Colonne_Grille> Colonnes_Clients();

class TClient_Form : public QDialog {
    Q_OBJECT
public:
    explicit TClient_Form(QWidget *Parent = nullptr);
    ~TClient_Form() override;

    QPushButton *Nouveau_Boutton, *Modifier_Boutton, *Supprimer_Boutton, *Importer_Boutton, *Exporter_Boutton;
    QPushButton *Premier_Boutton, *Precedent_Boutton, *Suivant_Boutton, *Dernier_Boutton;
    QTableView *Client_DBGrid;
    QLineEdit *Search_Edit;
    QMenu *PopupMenu;
    QAction *Nouveau1, *Modifier1, *Supprimer1;
    TJeu_Donnees *Client;
    TModele_Grille *Modele;
    TAjout_Client_Form *Ajout_Client_Form;

    // Seams of the outside world, replaced by tests.
    Montreur_Dialogue Montrer_Dialogue = Montrer_Modal;
    std::function<QString()> Choisir_Fichier_Import;
    std::function<QString()> Choisir_Fichier_Export;
    std::function<void(const QString &)> Ouvrir_Fichier;

    // The window's activation: the list again, the search emptied.
    void Charger_Liste();

public slots:
    void Nouveau_BouttonClick();
    void Modifier_BouttonClick();
    void Supprimer_BouttonClick();
    void Importer_BouttonClick();
    void Exporter_BouttonClick();
    void Search_EditChange();

protected:
    void showEvent(QShowEvent *E) override;

private:
    void Mettre_A_Jour_Boutons();
    // Writes the client of the dialog; false (message shown) when the server refused it.
    bool Ecrire_Client(int Client_ID);
};

inline TClient_Form *Client_Form = nullptr;

// Opens the client list (the main window's "Clients").
void Ouvrir_Liste_Clients(QWidget *Parent = nullptr);
// The main window's "Enregistrer le contact": the add dialog with the number filled in and
// the name to type; returns the name stored, empty when nothing was stored.
QString Enregistrer_Contact(const QString &Numero, QWidget *Parent = nullptr,
                            const Montreur_Dialogue &Montrer = Montrer_Modal);
