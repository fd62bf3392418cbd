#pragma once
// The large yes/no question (Demander_Confirmation): a red headline, a text, "Oui"
// and "Non". Created once and reused.

#include <QDialog>
#include <QPoint>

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

    // 634 x 134 at least, wider and taller as the texts need, never beyond the screen
    // (the text then wraps, the headline gets smaller).
    void Ajuster_A_Son_Texte();
    static constexpr int Largeur_Minimale = 634, Hauteur_Minimale = 134;

public slots:
    void FormActivate();
    void Oui_ButtonClick();
    void Non_ButtonClick();
    // Escape, the close box and any other way out answer "Non".
    void reject() override;

protected:
    void showEvent(QShowEvent *Evenement) override;

private:
    static constexpr int Taille_Titre = 53, Marge_Texte = 12, Marge_Ecran = 16;
    bool FReponse = false;
    bool FDeja_Active = false; // the first activation of the run has happened
    QPoint FCentre;            // where the first showing put the window's centre
};

inline TShowMessage_Form *ShowMessage_Form = nullptr;
