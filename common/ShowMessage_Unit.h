#pragma once
// The large yes/no question (Demander_Confirmation): a red headline, a text, "Oui"
// and "Non". Created once and reused.

#include <QDialog>

class QLabel;
class QPushButton;
class QShowEvent;
class QWidget;

class TShowMessage_Form : public QDialog {
    Q_OBJECT
public:
    explicit TShowMessage_Form(QWidget *Parent = nullptr);

    QLabel *Label1;
    QLabel *Label2;
    QWidget *Panel1;
    QPushButton *Oui_Button;
    QPushButton *Non_Button;

    // True when "Oui" closed the last showing.
    bool Reponse() const { return FReponse; }
    // Shows Titre and Texte modally; true when "Oui" was chosen.
    bool Demander(const QString &Titre, const QString &Texte);

public slots:
    void FormActivate();
    void Oui_ButtonClick();
    void Non_ButtonClick();
    // Escape, the close box and any other way out answer "Non".
    void reject() override;

protected:
    void showEvent(QShowEvent *Evenement) override;

private:
    bool FReponse = false;
    bool FDeja_Active = false; // the first activation of the run has happened
};

inline TShowMessage_Form *ShowMessage_Form = nullptr;
