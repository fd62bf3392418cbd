#pragma once
// The filter window: builds a selection of the transaction list from the clerk's criteria
// (client or number, operator, day, month and year, mode text, status), applies it to the
// main window, and exports the grid to Excel.

#include "data/Selection_Transferts.h"

#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <functional>

class TMain_Form;

// A selection as the list filters its rows and as the server reads them.
struct Selection_Filtre {
    QString Filtre;
    Condition_Transferts Condition;
};

class TFiltre_Form : public QDialog {
    Q_OBJECT
public:
    explicit TFiltre_Form(TMain_Form *Principale);

    QLineEdit *Client_Name_Edit, *Numero_Edit, *Date_Edit, *Text_Edit;
    QPushButton *Client_Rechercher_Button, *Button3;
    QToolButton *Calendrier_Button;
    QComboBox *Operateur_ComboBox, *Mois_ComboBox, *Annee_ComboBox, *Status_ComboBox;
    QPushButton *Remise_A_Zero_Button, *Boutton_Excel, *Button1, *Button2;

    // The selection of the window's fields, as it stands; switches the list to the table
    // and its archive when it reaches back in time.
    Selection_Filtre Construire_Selection();
    // Builds the selection and applies it to the main window.
    void Generer_Le_Filtre();
    void Date_EditChange();
    void Mois_ComboBoxChange();
    void Annee_ComboBoxChange();
    void Button3Click();
    void Client_Rechercher_ButtonClick();
    void Remise_A_Zero_ButtonClick();
    void Boutton_ExcelClick();
    // Enables the client button when the main window has a client picker.
    void Actualiser_Entrees();

    // Today, as taken at the last activation.
    QDate Aujourdhui() const { return FAujourdhui; }

protected:
    bool event(QEvent *E) override;
    void hideEvent(QHideEvent *E) override;
    void showEvent(QShowEvent *E) override;

private:
    TMain_Form *FPrincipale;
    QDate FAujourdhui;
    // Fields set by a handler do not build the selection on their own: the handler does, once.
    int FSans_Generation = 0;
    QString Nom_Client_Du_Numero(const QString &Numero) const;
};

inline QPointer<TFiltre_Form> Filtre_Form;
