#pragma once
// The exchange viewer: the operator's exchange and the details of the transaction list's
// current row, following the list's cursor.

#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

class TJeu_Donnees;

class TMessage_Form : public QDialog {
    Q_OBJECT
public:
    explicit TMessage_Form(TJeu_Donnees *Transfert, QWidget *Parent = nullptr);

    QPlainTextEdit *EchangeOp_Memo, *Message_Memo;
    // Values of the left column, in order: user, mode, client, number, amount, date and
    // time, balance before, balance after, difference, status, operator.
    QList<QLabel *> Valeurs;
    QPushButton *Premier_Button, *Precedent_Button, *Suivant_Button, *Dernier_Button, *Fermer_Button;

    // Shows the list's current row.
    void Afficher_Ligne();

private:
    TJeu_Donnees *FTransfert;
};
