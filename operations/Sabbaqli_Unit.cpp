/*
 * Asks the clerk, with a countdown, whether to pay an outstanding SABBAQLI loan. Poser stores the
 * menu text and the amount, sets the answer to NON, and runs the dialog modally. Each showing runs
 * FormActivate, which starts a one-second timer from 25 and highlights NON. Up and Down move the
 * highlight and Enter clicks the highlighted button, both when a button has focus (through the
 * event filter) and when the dialog itself has it. Either button, or the timer running out, ends
 * in Choisir, which records the answer kind and the option text from Get_Reponse_Emprunt, stops
 * the timer and accepts. Because reject() does nothing, only a choice closes the dialog.
 */
#include "operations/Sabbaqli_Unit.h"

#include "engine/Analyse_Ooredoo.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int Duree_Secondes = 25;

// A Windows colour value 0x00BBGGRR.
QString Couleur(unsigned Valeur)
{
    // Reverses the byte order into a #RRGGBB style colour; for example, 0x00332211 gives
    // "#112233".
    return QStringLiteral("#%1%2%3")
        .arg(Valeur & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((Valeur >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((Valeur >> 16) & 0xFF, 2, 16, QLatin1Char('0'));
}

void Peindre(QPushButton *B, unsigned Valeur, bool Actif)
{
    // The highlighted button gets a 3-pixel white border; the other has none.
    B->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; font: bold 16pt; %2 }")
                         .arg(Couleur(Valeur), Actif ? QStringLiteral("border: 3px solid white;") : QStringLiteral("border: none;")));
}

QLabel *Etiquette(const QString &Texte, QWidget *Parent, int Points)
{
    auto *L = new QLabel(Texte, Parent);
    L->setAlignment(Qt::AlignCenter);
    L->setStyleSheet(QStringLiteral("color: white; font: bold %1pt;").arg(Points));
    return L;
}
} // namespace

TSabbaqli_Form::TSabbaqli_Form(QWidget *Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("Sabbaqli_Form"));
    setWindowTitle(QStringLiteral("Emprunt SABBAQLI"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setStyleSheet(QStringLiteral("TSabbaqli_Form { background: red; }"));
    setModal(true);

    auto *Colonne = new QVBoxLayout(this);
    Colonne->addWidget(Etiquette(QStringLiteral("SABBAQLI"), this, 22));
    Colonne->addWidget(Etiquette(QStringLiteral("Ooredoo"), this, 14));
    Label3 = Etiquette(QStringLiteral("Le client dispose d'un emprunt non-remboursé de \nde service SABBAQLI Voulez-vous le payer ?"),
                       this, 12);
    Label3->setObjectName(QStringLiteral("Label3"));
    Colonne->addWidget(Label3);
    Label_Credit = Etiquette(QString(), this, 20);
    Label_Credit->setObjectName(QStringLiteral("Label_Credit"));
    Colonne->addWidget(Label_Credit);
    Colonne->addWidget(Etiquette(QStringLiteral("Veuillez répondre avant"), this, 11));
    Temps_Label = Etiquette(QString(), this, 14);
    Temps_Label->setObjectName(QStringLiteral("Temps_Label"));
    Colonne->addWidget(Temps_Label);
    Bouton_Non = new QPushButton(QStringLiteral("NON"), this);
    Bouton_Non->setObjectName(QStringLiteral("Bouton_Non"));
    Bouton_Oui = new QPushButton(QStringLiteral("OUI"), this);
    Bouton_Oui->setObjectName(QStringLiteral("Bouton_Oui"));
    for (QPushButton *B : {Bouton_Non, Bouton_Oui}) {
        B->setMinimumSize(320, 48);
        B->setAutoDefault(false);
        // The filter on both buttons lets Touche see arrow keys and Enter before the focused
        // button handles them.
        B->installEventFilter(this);
        Colonne->addWidget(B);
    }
    connect(Bouton_Oui, &QPushButton::clicked, this, &TSabbaqli_Form::Bouton_OuiClick);
    connect(Bouton_Non, &QPushButton::clicked, this, &TSabbaqli_Form::Bouton_NonClick);

    Timer = new QTimer(this);
    Timer->setObjectName(QStringLiteral("Timer"));
    Timer->setInterval(1000);
    connect(Timer, &QTimer::timeout, this, &TSabbaqli_Form::TimerTimer);
    // The window takes the layout's size and cannot be resized.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

Reponse_Dialogue TSabbaqli_Form::Poser(const QString &Menu, int Montant)
{
    Texte_Menu_Sabbaqli = Menu;
    Montant_Sabbaqli = Montant;
    // Non until a button is chosen.
    Choix = Reponse_Dialogue::Non;
    exec();
    return Choix;
}

void TSabbaqli_Form::showEvent(QShowEvent *E)
{
    QDialog::showEvent(E);
    // Runs on every showing, so the countdown, highlight and amount are reset for each question.
    FormActivate();
}

void TSabbaqli_Form::FormActivate()
{
    Timer->start();
    Temps_Restant = Duree_Secondes;
    Temps_Label->setText(QString::number(Temps_Restant) + QStringLiteral(" Secondes"));
    Activer_Le_Bouton_Non();
    Label_Credit->setText(QString::number(Montant_Sabbaqli) + QStringLiteral(" DA"));
}

void TSabbaqli_Form::closeEvent(QCloseEvent *E)
{
    Timer->stop();
    QDialog::closeEvent(E);
}

void TSabbaqli_Form::Activer_Le_Bouton_Oui()
{
    // The highlight moves to OUI and NON is repainted plain; Enter then clicks OUI.
    Peindre(Bouton_Oui, 4227200, true);
    Peindre(Bouton_Non, 255, false);
    Bouton_Actif = Bouton_Oui;
}

void TSabbaqli_Form::Activer_Le_Bouton_Non()
{
    Peindre(Bouton_Non, 4227200, true);
    Peindre(Bouton_Oui, 255, false);
    Bouton_Actif = Bouton_Non;
}

bool TSabbaqli_Form::Touche(int Cle)
{
    switch (Cle) {
    case Qt::Key_Down:
        // OUI sits below NON in the column, so Down goes to OUI and Up goes back to NON.
        Activer_Le_Bouton_Oui();
        return true;
    case Qt::Key_Up:
        Activer_Le_Bouton_Non();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Before the first showing no button is highlighted; Enter is then swallowed without
        // effect.
        if (Bouton_Actif)
            Bouton_Actif->click();
        return true;
    }
    // Other keys are not handled here.
    return false;
}

// The dialog sees the keys first, whichever button has the focus.
bool TSabbaqli_Form::eventFilter(QObject *Objet, QEvent *E)
{
    // Returning true stops the key from reaching the button.
    if (E->type() == QEvent::KeyPress && Touche(static_cast<QKeyEvent *>(E)->key()))
        return true;
    return QDialog::eventFilter(Objet, E);
}

void TSabbaqli_Form::keyPressEvent(QKeyEvent *E)
{
    // Keys Touche does not handle go to QDialog; Esc there calls the empty reject() and does
    // nothing.
    if (!Touche(E->key()))
        QDialog::keyPressEvent(E);
}

void TSabbaqli_Form::TimerTimer()
{
    // Starting from 25, ticks 1 to 25 count down to "0 Secondes"; tick 26 picks NON, about 26
    // seconds after showing.
    if (Temps_Restant != 0) {
        --Temps_Restant;
        Temps_Label->setText(QString::number(Temps_Restant) + QStringLiteral(" Secondes"));
        return;
    }
    Timer->stop();
    Activer_Le_Bouton_Non();
    // The click reaches Bouton_NonClick, so a timeout is recorded exactly like a NON chosen by the
    // clerk.
    Bouton_Non->click();
}

void TSabbaqli_Form::Bouton_OuiClick() { Choisir(Reponse_Dialogue::Oui, QStringLiteral("OUI")); }

void TSabbaqli_Form::Bouton_NonClick() { Choisir(Reponse_Dialogue::Non, QStringLiteral("NON")); }

void TSabbaqli_Form::Choisir(Reponse_Dialogue C, const QString &Mot)
{
    Choix = C;
    // The option to send is read from the loan menu for the word of the button chosen.
    Reponse = Get_Reponse(Mot, Texte_Menu_Sabbaqli);
    // Stopped here, so no tick can arrive after the choice.
    Timer->stop();
    accept();
}

QString TSabbaqli_Form::Get_Reponse(const QString &Mot, const QString &Texte) { return Get_Reponse_Emprunt(Mot, Texte); }
