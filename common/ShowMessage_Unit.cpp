#include "common/ShowMessage_Unit.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

TShowMessage_Form::TShowMessage_Form(QWidget *Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("ShowMessage_Form"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(634, 134);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    QFont Police_Titre(QStringLiteral("Tahoma"));
    Police_Titre.setPixelSize(53);
    Police_Titre.setBold(true);
    Label1->setFont(Police_Titre);
    QPalette Rouge = Label1->palette();
    Rouge.setColor(QPalette::WindowText, QColor(0xFF, 0x33, 0x33));
    Label1->setPalette(Rouge);

    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setAlignment(Qt::AlignCenter);
    QFont Police_Texte(QStringLiteral("Tahoma"));
    Police_Texte.setPixelSize(21);
    Label2->setFont(Police_Texte);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Non_Button = new QPushButton(QStringLiteral("Non"), Panel1);
    Non_Button->setObjectName(QStringLiteral("Non_Button"));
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

void TShowMessage_Form::showEvent(QShowEvent *Evenement)
{
    QDialog::showEvent(Evenement);
    FormActivate();
}

void TShowMessage_Form::FormActivate()
{
    Oui_Button->setFocus();
    if (FDeja_Active)
        return;
    FDeja_Active = true;
    // Centred on the desktop, then 80 pixels lower, once per run; the place is kept after.
    if (QScreen *Ecran = screen() ? screen() : QGuiApplication::primaryScreen()) {
        const QRect Bureau = Ecran->availableGeometry();
        QRect Cadre = frameGeometry();
        Cadre.moveCenter(Bureau.center());
        move(Cadre.left(), Cadre.top() + 80);
    } else {
        move(x(), y() + 80);
    }
}

void TShowMessage_Form::Oui_ButtonClick()
{
    FReponse = true;
    done(QDialog::Accepted);
}

void TShowMessage_Form::Non_ButtonClick()
{
    FReponse = false;
    done(QDialog::Rejected);
}

void TShowMessage_Form::reject()
{
    FReponse = false;
    QDialog::reject();
}
