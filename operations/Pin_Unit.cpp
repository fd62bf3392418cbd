/*
 * Runs the modal PIN dialog for the three operator lines and saves what it holds. The constructor
 * builds one masked, digits-only field per line, plus a box that unmasks them and the two buttons,
 * and wires Enter to go from field to field. FormActivate must run before each showing: it clears
 * Pins_Valides, hides the PINs again and reloads them through Lire_Pin. OK_ButtonClick writes all
 * three fields through Ecrire_Pin, then sets Pins_Valides and accepts. Ouvrir_Pin_Form makes the
 * single Pin_Form on first use, then runs it through Afficher_Dialogue and returns Pins_Valides.
 */
#include "operations/Pin_Unit.h"

#include "common/Dialogues_Unit.h"
#include "common/Parametres_Unit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {
const QString Mobilis = QStringLiteral("Mobilis");
const QString Djezzy = QStringLiteral("Djezzy");
const QString Ooredoo = QStringLiteral("Ooredoo");
} // namespace

TPin_Form::TPin_Form(QWidget *Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("Pin_Form"));
    setWindowTitle(QStringLiteral("Codes PIN"));
    setModal(true);
    auto *Principal = new QVBoxLayout(this);
    // One validator serves all three fields; "[0-9]*" also accepts an empty field, so a line may
    // be left without a PIN.
    auto *Chiffres = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this);

    // Builds one titled group (label and masked field), adds it to the main column in call order,
    // and returns the field so the constructor can keep it.
    const auto Groupe = [&](const QString &Titre, const char *Nom) {
        auto *G = new QGroupBox(Titre, this);
        auto *L = new QHBoxLayout(G);
        L->addWidget(new QLabel(QStringLiteral("Code pin"), G));
        auto *Edit = new QLineEdit(G);
        Edit->setObjectName(QLatin1String(Nom));
        Edit->setEchoMode(QLineEdit::Password);
        Edit->setValidator(Chiffres);
        L->addWidget(Edit);
        Principal->addWidget(G);
        return Edit;
    };
    Pin_Mobilis_Edit = Groupe(Mobilis, "Pin_Mobilis_Edit");
    Pin_Djezzy_Edit = Groupe(Djezzy, "Pin_Djezzy_Edit");
    Pin_Ooredoo_Edit = Groupe(Ooredoo, "Pin_Ooredoo_Edit");

    Afficher_Pins_CheckBox = new QCheckBox(QStringLiteral("Afficher les codes"), this);
    Afficher_Pins_CheckBox->setObjectName(QStringLiteral("Afficher_Pins_CheckBox"));
    Principal->addWidget(Afficher_Pins_CheckBox);

    auto *Boutons = new QHBoxLayout;
    Annuler_Button = new QPushButton(QStringLiteral("Annuler"), this);
    Annuler_Button->setObjectName(QStringLiteral("Annuler_Button"));
    OK_Button = new QPushButton(QStringLiteral("OK"), this);
    OK_Button->setObjectName(QStringLiteral("OK_Button"));
    // Enter moves from entry to entry; only the last one presses "OK".
    for (QPushButton *B : {Annuler_Button, OK_Button}) {
        B->setAutoDefault(false);
        B->setDefault(false);
    }
    Boutons->addStretch();
    Boutons->addWidget(Annuler_Button);
    Boutons->addWidget(OK_Button);
    Principal->addLayout(Boutons);
    // Taken after every widget is in the layout, so the fixed size fits them all.
    setFixedSize(sizeHint());

    // The receiving field is the context object, so each link ends when that field is destroyed.
    connect(Pin_Mobilis_Edit, &QLineEdit::returnPressed, Pin_Djezzy_Edit, [this] { Pin_Djezzy_Edit->setFocus(); });
    connect(Pin_Djezzy_Edit, &QLineEdit::returnPressed, Pin_Ooredoo_Edit, [this] { Pin_Ooredoo_Edit->setFocus(); });
    // Enter in the last field saves and closes, just as the OK button does.
    connect(Pin_Ooredoo_Edit, &QLineEdit::returnPressed, this, &TPin_Form::OK_ButtonClick);
    connect(OK_Button, &QPushButton::clicked, this, &TPin_Form::OK_ButtonClick);
    connect(Annuler_Button, &QPushButton::clicked, this, &TPin_Form::Annuler_ButtonClick);
    connect(Afficher_Pins_CheckBox, &QCheckBox::toggled, this, &TPin_Form::Afficher_Pins);
}

void TPin_Form::FormActivate()
{
    Pins_Valides = false;
    // Only a change emits toggled, so a box that was left checked hides the PINs again here; an
    // unchecked box means the fields are already masked.
    Afficher_Pins_CheckBox->setChecked(false);
    Charger_Les_PINs();
    Pin_Mobilis_Edit->setFocus();
}

void TPin_Form::Charger_Les_PINs()
{
    Pin_Djezzy_Edit->setText(Lire_Pin(Djezzy));
    Pin_Mobilis_Edit->setText(Lire_Pin(Mobilis));
    Pin_Ooredoo_Edit->setText(Lire_Pin(Ooredoo));
}

void TPin_Form::Enregistrer_Les_Donnees()
{
    Ecrire_Pin(Mobilis, Pin_Mobilis_Edit->text());
    Ecrire_Pin(Ooredoo, Pin_Ooredoo_Edit->text());
    Ecrire_Pin(Djezzy, Pin_Djezzy_Edit->text());
}

void TPin_Form::OK_ButtonClick()
{
    Enregistrer_Les_Donnees();
    // Set before accept() so the code after exec() finds it.
    Pins_Valides = true;
    accept();
}

// Pins_Valides stays false, as FormActivate left it.
void TPin_Form::Annuler_ButtonClick() { reject(); }

void TPin_Form::Afficher_Pins(bool Afficher)
{
    for (QLineEdit *E : {Pin_Mobilis_Edit, Pin_Djezzy_Edit, Pin_Ooredoo_Edit})
        E->setEchoMode(Afficher ? QLineEdit::Normal : QLineEdit::Password);
}

bool Ouvrir_Pin_Form()
{
    // Made once with no parent and kept for later openings, so each call reuses the same fields.
    if (!Pin_Form)
        Pin_Form = new TPin_Form;
    Pin_Form->FormActivate();
    const Demande_Dialogue Demande{Genre_Dialogue::Question, Pin_Form->windowTitle(), QStringLiteral("Codes PIN des lignes"),
                                   {Reponse_Dialogue::Ok, Reponse_Dialogue::Annuler}, Reponse_Dialogue::Annuler};
    const Reponse_Dialogue R = Afficher_Dialogue(Demande, [] {
        Pin_Form->exec();
        // Maps the real closing of the dialog to the answer kind that Afficher_Dialogue returns.
        return Pin_Form->Pins_Valides ? Reponse_Dialogue::Ok : Reponse_Dialogue::Annuler;
    });
    // A scripted answer stands for the button.
    if (R == Reponse_Dialogue::Ok && !Pin_Form->Pins_Valides)
        Pin_Form->OK_ButtonClick();
    // True when closed with OK (or a scripted Ok), false after Annuler or any other answer.
    return Pin_Form->Pins_Valides;
}
