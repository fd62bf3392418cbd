#pragma once
// The add and edit dialog of a client: it checks the name and the number; the caller
// reads its fields after it closes and writes the client.

#include <QDialog>

class QLineEdit;
class QPushButton;

class TAjout_Client_Form : public QDialog {
    Q_OBJECT
public:
    explicit TAjout_Client_Form(QWidget *Parent = nullptr);

    QLineEdit *Client_Name_Edit;
    QLineEdit *Numero_Edit; // five pairs of digits
    QPushButton *Enregistrer_Boutton, *Annuler_Boutton;
    // Set only by a successful "Enregistrer"; cleared at each showing.
    bool Enregistre = false;

    // Fills the fields (Numero: digits or the grouped text) and focuses the number.
    void Preparer(const QString &Nom, const QString &Numero);
    // The number typed, without its blanks.
    QString Numero() const;

public slots:
    void Enregistrer_BouttonClick();

protected:
    void showEvent(QShowEvent *E) override;
    bool eventFilter(QObject *Objet, QEvent *E) override;
};
