#pragma once
// The card recharge window: the clerk types the 15-digit code of a reseller recharge card
// and the window hands a card recharge (Sellekni line, mode 111) to the engine.

#include <QDialog>
#include <QPointer>
#include <QString>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

class TRecharge_Form : public QDialog {
    Q_OBJECT
public:
    explicit TRecharge_Form(QWidget *Parent = nullptr);
    ~TRecharge_Form() override;

    // ----- Components -------------------------------------------------------------------
    QWidget *PageControl1;   // one page, its tab strip out of view
    QWidget *Panel1;         // coloured side panel
    QLabel *Label1, *Label2, *Label3;
    QLineEdit *Code_Edit;
    QPushButton *Suivant_Button;
    QPushButton *Annuler_Button1;

    // ----- Fields -----------------------------------------------------------------------
    // Text of the code field, kept while the field has no focus; set by the caller to
    // open with a code ("Editer").
    QString Texte_Code;
    // Set by the caller: keep Texte_Code at opening; cleared for a new recharge.
    bool Garder_Code = false;
    // The recharge was handed over: a further press only closes the window.
    bool Operation_Faite = false;
    // The window that opens this one: this one opens centred on it (else on the desktop).
    QPointer<QWidget> Fenetre_Appelante;

    // ----- Engine reached from here (the real engine by default; tests replace them) ------
    std::function<void(int Operateur_ID, int Mode_ID, int User_ID, const QString &Nom, const QString &Numero,
                       int Montant, int Supplement, int Reponse, const QString &Choix)>
        Ajouter_Operation;
    // COM number of the Sellekni line's port; 0: none.
    std::function<int()> Port_Sellekni;

    // Digits of a card code.
    static constexpr int Chiffres_Code = 15;
    // The code as the field shows it: 18 characters with the blanks between groups, a blank
    // in each unfilled place while the field has the focus, "_" in them otherwise.
    QString Texte_Code_Edit() const;

    void FormActivate();
    // The chain of checks, in its order; each stops or calls the next.
    void Equipement_Branch_Et_Suivre();
    void Numero_Correcte_Et_Suivre();
    void Faire_laction();

public slots:
    void Suivant_ButtonClick();
    void Annuler_Button1Click();
    void Code_EditClick();
    void Code_EditSetFocus();
    void Code_EditKillFocus();

    void setVisible(bool Visible) override;

protected:
    bool eventFilter(QObject *Objet, QEvent *E) override;

private:
    void Definir_Texte_Code(const QString &Texte);
    bool FMasque_Actif = false;
};

inline TRecharge_Form *Recharge_Form = nullptr;

// Opens the card recharge window modally over the main window: with an empty code for a
// new recharge (the recharge menu entry, F4), or with Code (a row's card code, stored or
// already in groups) for "Editer" on a card-recharge row. Creates Recharge_Form when the
// program has not.
void Lancer_Fenetre_Recharge(QWidget *Fenetre_Principale, const QString &Code = QString());
