#pragma once
// The number popup of the operation window: one large masked number field, closed by
// Enter or Esc. The operation window reads its text after it closes.

#include <QDialog>
#include <QPointer>

class QLineEdit;
class QTimer;

// Mask of the subscriber number fields: five pairs of digits, "_" in unfilled places.
inline const QString Masque_Numero = QStringLiteral("00 00 00 00 00;_");

// The text of a masked number field as the clerk's fields give it: 14 characters, a
// blank in each unfilled place (Qt's own text() drops them and loses the positions).
// An unmasked field gives its text unchanged.
QString Texte_Champ_Numero(const QLineEdit *Edit);
// Puts Texte into a masked field place by place: a "_" or a blank in a digit place
// leaves that place unfilled.
void Definir_Texte_Champ_Numero(QLineEdit *Edit, const QString &Texte);
// Digits in all ten digit places of a 14-character number text.
bool Numero_Complet(const QString &Texte);
// The fast-entry guard's test: a complete number whose second digit is 5, 6 or 7.
bool Numero_A_Effacer(const QString &Texte);
// One digit typed so far: a digit followed by something else.
bool Premier_Chiffre_Seul(const QString &Texte);

class TNumero_Form : public QDialog {
    Q_OBJECT
public:
    explicit TNumero_Form(QWidget *Parent = nullptr);

    QLineEdit *Numero_Edit;
    QTimer *Numero_Edit_Timer;
    // The window that opens this one (set by it): this one opens centred on it.
    QPointer<QWidget> Fenetre_Appelante;

public slots:
    // Fast-entry guard: a whole 05, 06 or 07 number in place 1.2 s after its first digit
    // was not typed by hand, and is erased.
    void Numero_Edit_TimerTimer();

protected:
    bool eventFilter(QObject *Objet, QEvent *E) override;
    void showEvent(QShowEvent *E) override;
};

inline TNumero_Form *Numero_Form = nullptr;
