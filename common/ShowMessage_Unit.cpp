/*
 * A modal yes/no dialog built once: the constructor lays out a red bold headline, a text and a
 * button row, and Demander fills the texts, clears the answer and runs exec. Each showing first
 * sizes the window to its texts (showEvent calls Ajuster_A_Son_Texte), then FormActivate places
 * it, 80 pixels below the screen centre the first time and at that same centre afterwards, kept on
 * the screen. The button slots and reject set FReponse before closing, so Demander returns how the
 * dialog was last left.
 */
#include "common/ShowMessage_Unit.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>
#include <algorithm>

TShowMessage_Form::TShowMessage_Form(QWidget *Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("ShowMessage_Form"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Only a starting size: Ajuster_A_Son_Texte sets the real one on each showing.
    setFixedSize(Largeur_Minimale, Hauteur_Minimale);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    QFont Police_Titre(QStringLiteral("Tahoma"));
    Police_Titre.setPixelSize(Taille_Titre);
    Police_Titre.setBold(true);
    Label1->setFont(Police_Titre);
    QPalette Rouge = Label1->palette();
    Rouge.setColor(QPalette::WindowText, QColor(0xFF, 0x33, 0x33));
    Label1->setPalette(Rouge);

    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setAlignment(Qt::AlignCenter);
    // These side margins are part of the size hints that the sizing uses, so the texts never touch
    // the window edge.
    for (QLabel *L : {Label1, Label2})
        L->setContentsMargins(Marge_Texte, 0, Marge_Texte, 0);
    QFont Police_Texte(QStringLiteral("Tahoma"));
    Police_Texte.setPixelSize(21);
    Label2->setFont(Police_Texte);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Non_Button = new QPushButton(QStringLiteral("Non"), Panel1);
    Non_Button->setObjectName(QStringLiteral("Non_Button"));
    // Oui is the default button so Enter answers yes; Non is kept from becoming the default when
    // it takes focus.
    Non_Button->setAutoDefault(false);
    Oui_Button = new QPushButton(QStringLiteral("Oui"), Panel1);
    Oui_Button->setObjectName(QStringLiteral("Oui_Button"));
    Oui_Button->setDefault(true);
    auto *Boutons = new QHBoxLayout(Panel1);
    Boutons->setContentsMargins(6, 2, 6, 4);
    Boutons->addStretch();
    Boutons->addWidget(Non_Button);
    Boutons->addWidget(Oui_Button);

    auto *Disposition = new QVBoxLayout(this);
    Disposition->setContentsMargins(0, 0, 0, 0);
    Disposition->setSpacing(0);
    // Stretch factor 1 gives any extra height to the headline, keeping the text and the buttons at
    // the bottom.
    Disposition->addWidget(Label1, 1);
    Disposition->addWidget(Label2);
    Disposition->addWidget(Panel1);

    connect(Oui_Button, &QPushButton::clicked, this, &TShowMessage_Form::Oui_ButtonClick);
    connect(Non_Button, &QPushButton::clicked, this, &TShowMessage_Form::Non_ButtonClick);
}

bool TShowMessage_Form::Demander(const QString &Titre, const QString &Texte)
{
    Label1->setText(Titre);
    Label2->setText(Texte);
    // An earlier "Oui" must not answer for a dialog closed another way.
    FReponse = false;
    exec();
    return FReponse;
}

void TShowMessage_Form::Ajuster_A_Son_Texte()
{
    const QScreen *Ecran = screen() ? screen() : QGuiApplication::primaryScreen();
    // Room for the window's frame on the screen.
    const int Largeur_Ecran = Ecran ? Ecran->availableGeometry().width() - 2 * Marge_Ecran : 100000;
    const int Hauteur_Ecran = Ecran ? Ecran->availableGeometry().height() - 2 * Marge_Ecran : 100000;
    QFont Police = Label1->font();
    // The headline is reset to full size on each call, so a size shrunk for an earlier long
    // headline does not carry over.
    Police.setPixelSize(Taille_Titre);
    Label1->setFont(Police);
    Label2->setWordWrap(false);
    // A headline wider than the screen gets smaller; a text wider than it wraps.
    while (Label1->sizeHint().width() > Largeur_Ecran && Police.pixelSize() > 12) {
        Police.setPixelSize(Police.pixelSize() - 2);
        Label1->setFont(Police);
    }
    // The unwrapped widths are measured first; wrapping is switched on only when even they exceed
    // the screen.
    int Largeur = std::max({Largeur_Minimale, Label1->sizeHint().width(), Label2->sizeHint().width()});
    if (Largeur > Largeur_Ecran) {
        Largeur = Largeur_Ecran;
        Label2->setWordWrap(true);
    }
    // With wrapping on, height depends on width, so it is asked for the chosen width; the result
    // is then held between the minimum and the screen height.
    const int Hauteur = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(Largeur) : layout()->totalSizeHint().height();
    setFixedSize(Largeur, std::min(std::max(Hauteur_Minimale, Hauteur), Hauteur_Ecran));
}

void TShowMessage_Form::showEvent(QShowEvent *Evenement)
{
    Ajuster_A_Son_Texte();
    QDialog::showEvent(Evenement);
    // Placement comes after sizing so the clamping uses the new size.
    FormActivate();
}

void TShowMessage_Form::FormActivate()
{
    Oui_Button->setFocus();
    QScreen *Ecran = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!Ecran) {
        // Without a screen there is nothing to centre on: the first showing is only moved 80
        // pixels down from where it stands.
        if (!FDeja_Active)
            move(x(), y() + 80);
        FDeja_Active = true;
        return;
    }
    // Centred on the desktop, then 80 pixels lower, once per run; the place (its centre,
    // as the size follows the text) is kept after. The whole window stays on the screen.
    const QRect Bureau = Ecran->availableGeometry();
    QRect Cadre = frameGeometry();
    if (!FDeja_Active) {
        Cadre.moveCenter(Bureau.center() + QPoint(0, 80));
        FDeja_Active = true;
        FCentre = Cadre.center();
    } else {
        Cadre.moveCenter(FCentre);
    }
    // Right and bottom are clamped before left and top, so a window larger than the screen keeps
    // its top-left corner visible. Example: desktop 0..1919, window 700 wide centred at x 1800:
    // left 1450 becomes 1920 - 700 = 1220.
    Cadre.moveLeft(std::min(Cadre.left(), Bureau.right() + 1 - Cadre.width()));
    Cadre.moveTop(std::min(Cadre.top(), Bureau.bottom() + 1 - Cadre.height()));
    Cadre.moveLeft(std::max(Cadre.left(), Bureau.left()));
    Cadre.moveTop(std::max(Cadre.top(), Bureau.top()));
    move(Cadre.topLeft());
}

void TShowMessage_Form::Oui_ButtonClick()
{
    FReponse = true;
    // done ends the exec in Demander, which then returns FReponse.
    done(QDialog::Accepted);
}

void TShowMessage_Form::Non_ButtonClick()
{
    FReponse = false;
    done(QDialog::Rejected);
}

void TShowMessage_Form::reject()
{
    // Escape and the close box arrive here, so they answer "Non".
    FReponse = false;
    QDialog::reject();
}
