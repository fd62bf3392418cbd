/*
 * Collects a 15-digit recharge card code and hands a Sellekni recharge to the engine. The code
 * field switches modes: while it has focus it carries the input mask; when focus leaves, the mask
 * is removed and the text is kept in Texte_Code with "_" in the unfilled digit places. The event
 * filter triggers each switch, and FormActivate triggers the first one. The Send button runs a
 * chain of checks (equipment, then a complete code) that ends in Faire_laction. Faire_laction
 * calls the replaceable Ajouter_Operation, which by default forwards to Execution_Form.
 * Lancer_Fenetre_Recharge sets Texte_Code and Garder_Code before exec(), and the setVisible
 * override then centres the window and runs FormActivate.
 */
#include "operations/Recharge_Unit.h"

#include "common/Dialogues_Unit.h"
#include "common/Fontions_Procedures_Unit.h"
#include "common/Parametres_Unit.h"
#include "common/Texte_Ascii.h"
#include "engine/Execution_Unit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace {
// Four groups of 4, 4, 4 and 3 digits, "_" in unfilled places.
const QString Masque_Code = QStringLiteral("0000 0000 0000 000;_");
// 15 digits plus the 3 blanks between groups.
const int Longueur_Texte_Code = 18;
// Windows colour 2732114 (0x00BBGGRR).
const QColor Couleur_Panneau(0x52, 0xB0, 0x29);
const QString Message_Code = QStringLiteral("Veuillez introduire le code de 15 caractères");

// Digit places are indexes 0–17 except the separators at 4, 9 and 14 (index % 5 == 4); for
// example, 17 is the last digit and 18 is past the end.
bool Est_Place_Chiffre(int Index) { return Index < Longueur_Texte_Code && Index % 5 != 4; }


// True only for exactly 15 ASCII digits; for example, a 14-digit text, or 15 characters with a
// letter, is refused.
bool Est_Code_Complet(const QString &Code)
{
    if (Code.size() != TRecharge_Form::Chiffres_Code)
        return false;
    for (const QChar C : Code)
        if (!Est_Chiffre_Ascii(C))
            return false;
    return true;
}
} // namespace

TRecharge_Form::TRecharge_Form(QWidget *Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("Recharge_Form"));
    setWindowTitle(QStringLiteral("Code de recharge"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(393, 326);

    PageControl1 = new QWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // Its tab strip above the window's top; it fills the rest of the window.
    PageControl1->setGeometry(0, -23, 393, 326 + 23);

    Panel1 = new QWidget(PageControl1);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    // Placed 23 down inside PageControl1, which starts 23 above the window, so the panel begins at
    // the window's top edge.
    Panel1->setGeometry(0, 23, 90, 326);
    Peindre_Fond(Panel1, Couleur_Panneau);

    Label1 = new QLabel(QStringLiteral("Recharger le compte"), PageControl1);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont Titre = Label1->font();
    Titre.setPointSize(14);
    Titre.setBold(true);
    Label1->setFont(Titre);
    Label1->setGeometry(105, 45, 280, 30);

    Label2 = new QLabel(Message_Code, PageControl1);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setWordWrap(true);
    Label2->setGeometry(105, 90, 280, 40);

    Label3 = new QLabel(QStringLiteral("Code"), PageControl1);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setGeometry(105, 150, 60, 24);

    Code_Edit = new QLineEdit(PageControl1);
    Code_Edit->setObjectName(QStringLiteral("Code_Edit"));
    QFont Police_Code = Code_Edit->font();
    Police_Code.setPointSize(14);
    Police_Code.setFamily(QStringLiteral("DejaVu Sans Mono"));
    Code_Edit->setFont(Police_Code);
    Code_Edit->setGeometry(105, 176, 270, 34);
    Label3->setBuddy(Code_Edit);

    Suivant_Button = new QPushButton(QStringLiteral("&Envoyer>"), PageControl1);
    Suivant_Button->setObjectName(QStringLiteral("Suivant_Button"));
    Suivant_Button->setGeometry(195, 290, 85, 30);
    // Enter in the code field presses Send; Annuler is kept from becoming the default when it
    // takes focus.
    Suivant_Button->setDefault(true);
    Annuler_Button1 = new QPushButton(QStringLiteral("Annuler"), PageControl1);
    Annuler_Button1->setObjectName(QStringLiteral("Annuler_Button1"));
    Annuler_Button1->setGeometry(290, 290, 85, 30);
    Annuler_Button1->setAutoDefault(false);

    // The click goes through Executer_Ou_Afficher, as the opening does.
    connect(Suivant_Button, &QPushButton::clicked, this, [this] { Executer_Ou_Afficher([this] { Suivant_ButtonClick(); }); });
    connect(Annuler_Button1, &QPushButton::clicked, this, &TRecharge_Form::Annuler_Button1Click);
    // Focus changes and mouse releases on the field reach eventFilter, which switches the mask on
    // and off.
    Code_Edit->installEventFilter(this);

    // The default throws Erreur_Telvane when no engine window exists; Faire_laction catches that
    // error and lets the clerk send again.
    Ajouter_Operation = [](int Operateur, int Mode, int User, const QString &Nom, const QString &Numero, int Montant,
                           int Supplement, int Reponse, const QString &Choix) {
        if (!Execution_Form)
            throw Erreur_Telvane(QStringLiteral("Les lignes ne sont pas démarrées."));
        Execution_Form->Ajouter_Operation(Operateur, Mode, User, Nom, Numero, Montant, Supplement, Reponse, Choix);
    };
    // Gives 0 when there is no engine, or the engine has no port for the Sellekni line;
    // Equipement_Branch_Et_Suivre treats 0 as unplugged.
    Port_Sellekni = [] {
        Port_Serie *Port = Execution_Form ? Execution_Form->Port_Ligne(Operateur_Sellekni) : nullptr;
        return Port ? Port->ComNumber() : 0;
    };
}

TRecharge_Form::~TRecharge_Form() = default;

// ----- Opening ---------------------------------------------------------------------------------

void TRecharge_Form::setVisible(bool Visible)
{
    // True only on the change from hidden to shown, so showing an already visible window neither
    // moves it nor activates it again.
    const bool Ouverture = Visible && !isVisible();
    if (Ouverture) {
        // Centres on the calling window while it still exists (the QPointer is null once it is
        // gone), else on the primary screen's free area; with neither, the position is left as it
        // is.
        const QRect Zone = Fenetre_Appelante ? Fenetre_Appelante->geometry()
                           : QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                              : QRect();
        if (Zone.isValid())
            move(Zone.center() - rect().center());
    }
    QDialog::setVisible(Visible);
    // Once per showing: the window's own message boxes do not open it again.
    if (Ouverture)
        Executer_Ou_Afficher([this] { FormActivate(); });
}

void TRecharge_Form::FormActivate()
{
    // A new recharge starts empty; an edited one keeps the code the caller set.
    if (!Garder_Code)
        Texte_Code.clear();
    Operation_Faite = false;
    // The field's text as kept, then the mask as the focus brings it.
    FMasque_Actif = false;
    Code_Edit->setInputMask(QString());
    Code_Edit->setText(Texte_Code);
    Code_Edit->setFocus();
    // Called directly as well, in case no FocusIn arrives; if one does arrive, FMasque_Actif makes
    // the second call do nothing.
    Code_EditSetFocus();
}

// ----- Code field ------------------------------------------------------------------------------

QString TRecharge_Form::Texte_Code_Edit() const
{
    // Without the mask, the field holds plain text with "_" placeholders, as Code_EditKillFocus
    // leaves it.
    if (Code_Edit->inputMask().isEmpty())
        return Code_Edit->text();
    // Qt's text() drops unfilled places: the shown text keeps them, as blanks.
    QString Texte = Code_Edit->displayText();
    Texte.replace(u'_', u' ');
    return Texte;
}

void TRecharge_Form::Definir_Texte_Code(const QString &Texte)
{
    // A "_" is an unfilled place for Qt; a blank would skip to the next separator.
    QString Places = Texte.left(Longueur_Texte_Code);
    // Only digit places are changed; the separator blanks at 4, 9 and 14 stay as they are.
    for (int I = 0; I < Places.size(); ++I)
        if (Places[I] == u' ' && Est_Place_Chiffre(I))
            Places[I] = u'_';
    Code_Edit->setText(Places);
}

void TRecharge_Form::Code_EditSetFocus()
{
    if (FMasque_Actif)
        return;
    Code_Edit->setInputMask(Masque_Code);
    FMasque_Actif = true;
    Definir_Texte_Code(Texte_Code);
    // Typing goes on after the last digit in place.
    const QString Texte = Code_Edit->displayText();
    int Position = 0;
    for (int I = 0; I < Texte.size(); ++I)
        if (Est_Chiffre_Ascii(Texte[I]))
            Position = I + 1;
    Code_Edit->setCursorPosition(Position);
}

void TRecharge_Form::Code_EditKillFocus()
{
    if (!FMasque_Actif)
        return;
    // Blanks in digit places go back to "_", so the unmasked field shows which places are still
    // empty.
    QString Texte = Texte_Code_Edit();
    for (int I = 0; I < Texte.size(); ++I)
        if (Texte[I] == u' ' && Est_Place_Chiffre(I))
            Texte[I] = u'_';
    Texte_Code = Texte;
    // The mask goes first; otherwise the text set next would be fitted to the mask again.
    Code_Edit->setInputMask(QString());
    FMasque_Actif = false;
    Code_Edit->setText(Texte_Code);
}

void TRecharge_Form::Code_EditClick()
{
    // When Nettoyer_Numero leaves nothing of the text, a click anywhere sets the cursor on the
    // first place.
    if (Nettoyer_Numero(Texte_Code_Edit()).isEmpty())
        Code_Edit->setCursorPosition(0);
}

bool TRecharge_Form::eventFilter(QObject *Objet, QEvent *E)
{
    if (Objet == Code_Edit) {
        switch (E->type()) {
        case QEvent::FocusIn:
            Code_EditSetFocus();
            break;
        case QEvent::FocusOut:
            Code_EditKillFocus();
            break;
        case QEvent::MouseButtonRelease:
            Code_EditClick();
            break;
        default:
            break;
        }
    }
    // The event is never consumed; the field still receives its focus and click events.
    return QDialog::eventFilter(Objet, E);
}

// ----- Send --------------------------------------------------------------------------------------

void TRecharge_Form::Suivant_ButtonClick()
{
    // After a hand-over, Send only closes the window, so a card is not queued twice.
    if (Operation_Faite) {
        accept();
        return;
    }
    Equipement_Branch_Et_Suivre();
}

void TRecharge_Form::Equipement_Branch_Et_Suivre()
{
    // The equipment is checked only when Le_Poste_Est_Serveur; a missing Port_Sellekni counts as
    // unplugged.
    if (Le_Poste_Est_Serveur && (!Port_Sellekni || Port_Sellekni() == 0)) {
        Afficher_Message(QStringLiteral("L'équipement de \"Sellekni\" n'est pas branché!"));
        return;
    }
    Numero_Correcte_Et_Suivre();
}

void TRecharge_Form::Numero_Correcte_Et_Suivre()
{
    // A card is sent whole or not at all: a short code can only be refused by the
    // operator, and each refusal counts against the line.
    if (!Est_Code_Complet(Nettoyer_Numero(Texte_Code_Edit()))) {
        Afficher_Message(Message_Code);
        // Focus returns to the field with its mask, so the clerk can complete the code in place.
        Code_Edit->setFocus();
        Code_EditSetFocus();
        return;
    }
    Faire_laction();
}

void TRecharge_Form::Faire_laction()
{
    // Set before the call, so the flag already holds while the engine works.
    Operation_Faite = true;
    // Only the 15 digits are sent, not the groups or placeholders.
    const QString Code = Nettoyer_Numero(Texte_Code_Edit());
    try {
        Ajouter_Operation(Operateur_Sellekni, Mode_Recharge_Sellekni, User_ID_Connecte, QString(), Code, 0, 0, 0,
                          QStringLiteral("Recharge SELLEKNI"));
    } catch (const Erreur_Telvane &E) {
        // The engine recorded and queued nothing: the clerk may send again.
        Operation_Faite = false;
        Afficher_Erreur(E.Message());
        return;
    } catch (...) {
        // Whatever the engine did, nothing is sent twice from here.
        accept();
        throw;
    }
    // After a successful hand-over the window closes; Operation_Faite stays true.
    accept();
}

void TRecharge_Form::Annuler_Button1Click() { reject(); }

// ----- From the main window ------------------------------------------------------------------------

void Lancer_Fenetre_Recharge(QWidget *Fenetre_Principale, const QString &Code)
{
    // A window that is already open is not opened a second time, and its code is left as it is.
    if (Recharge_Form && Recharge_Form->isVisible())
        return;
    if (!Recharge_Form)
        Recharge_Form = new TRecharge_Form(Fenetre_Principale);
    // The stored code or the code already in groups: shown in groups when it has its 15
    // digits, as it is otherwise.
    const QString Groupes = Formater_Code_Recharge(Nettoyer_Numero(Code));
    // FormActivate then keeps Texte_Code for an edit and clears it for a new recharge.
    Recharge_Form->Garder_Code = !Code.isEmpty();
    // When Formater_Code_Recharge gives nothing, the code is shown exactly as passed.
    Recharge_Form->Texte_Code = Groupes.isEmpty() ? Code : Groupes;
    Recharge_Form->Fenetre_Appelante = Fenetre_Principale;
    // Runs modally; the setVisible override centres the window on Fenetre_Principale and runs
    // FormActivate.
    Recharge_Form->exec();
}
