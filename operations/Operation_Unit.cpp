#include "operations/Operation_Unit.h"

#include "common/Dialogues_Unit.h"
#include "common/Fontions_Procedures_Unit.h"
#include "common/Parametres_Unit.h"
#include "common/Texte_Ascii.h"
#include "data/Connexions_Unit.h"
#include "data/Data_Unit.h"
#include "data/Jeu_Donnees.h"
#include "data/Procedures_SQL.h"
#include "engine/Execution_Unit.h"
#include "operations/Numero_Unit.h"
#include "operations/Sellect_Num_Unit.h"
#include "operations/Thematique_Djezzy_Unit.h"
#include "operations/Thematique_Ooredoo_Unit.h"
#include "operations/Thematique_Sellekni_Unit.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <span>

namespace {
// Windows colour values 0x00BBGGRR.
QColor Couleur_Windows(unsigned Valeur) { return QColor(int(Valeur & 0xFF), int((Valeur >> 8) & 0xFF), int((Valeur >> 16) & 0xFF)); }

const unsigned Couleur_Argent = 12632256;
const unsigned Couleur_Rouge_Ooredoo = 2297299;
const unsigned Couleur_Vert_Mobilis = 4372842;
const unsigned Couleur_Bleu_Djezzy = 13604608;
const unsigned Couleur_Client_Mobilis = 69374;
const unsigned Couleur_Client_Djezzy = 1507553;
const unsigned Couleur_Selection_Liste = 3104350;

const int Hauteur_Ligne_Mode = 32;
const int Largeur_Fenetre = 569;
const int Hauteur_Sans_Operateur = 420;
// Nine digits: any amount typed fits the engine's integers.
const int Chiffres_Montant_Max = 9;

// Comparison key of a number text: an unfilled place reads the same with or without
// the mask ("_" or blank), and trailing unfilled places do not count.
QString Cle_Numero(const QString &Texte)
{
    QString Cle = Texte;
    Cle.replace(u'_', u' ');
    while (Cle.endsWith(u' '))
        Cle.chop(1);
    return Cle;
}

QString Seulement_Chiffres(const QString &Texte)
{
    QString R;
    for (const QChar C : Texte)
        if (Est_Chiffre_Ascii(C))
            R += C;
    return R;
}

QString Nom_Equipement(int Operateur)
{
    switch (Operateur) {
    case 5: return QStringLiteral("Ooredoo");
    case 6: return QStringLiteral("Mobilis");
    case 7: return QStringLiteral("Djezzy");
    case 9: return QStringLiteral("Mobilis SELLEKNI");
    default: return QString();
    }
}

// The operator's badge (index 0 Mobilis, 1 Djezzy, 2 Ooredoo; -1 none).
QIcon Logo_Operateur(int Index)
{
    if (Index < 0)
        return QIcon();
    static const unsigned Couleurs[3] = {Couleur_Vert_Mobilis, Couleur_Client_Djezzy, Couleur_Rouge_Ooredoo};
    static const char Lettres[3] = {'M', 'D', 'O'};
    return Badge_Operateur(Couleur_Windows(Couleurs[Index]), QString(QLatin1Char(Lettres[Index])));
}

// The mode text of a row, large and centred.
class Texte_Mode : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void initStyleOption(QStyleOptionViewItem *Option, const QModelIndex &Index) const override
    {
        QStyledItemDelegate::initStyleOption(Option, Index);
        Option->font.setPixelSize(18);
        Option->font.setBold(true);
        Option->displayAlignment = Qt::AlignCenter;
    }
};
} // namespace

TOperation_Form::TOperation_Form(QWidget *Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("Operation_Form"));
    setWindowTitle(QStringLiteral("Opération"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    setFixedSize(Largeur_Fenetre, Hauteur_Sans_Operateur);

    const auto Nommer = [](QWidget *W, const char *Nom) {
        W->setObjectName(QLatin1String(Nom));
        return W;
    };

    Label1 = new QLabel(this);
    Nommer(Label1, "Label1");
    Label1->setAlignment(Qt::AlignCenter);
    {
        QFont Police = Label1->font();
        Police.setPixelSize(24);
        Police.setBold(true);
        Label1->setFont(Police);
    }
    Label1->setStyleSheet(QStringLiteral("color: white;"));

    Operateur_Logo = new QToolButton(this);
    Nommer(Operateur_Logo, "Operateur_Logo");
    Operateur_Logo->setEnabled(false);
    Operateur_Logo->setAutoRaise(true);
    Operateur_Logo->setIconSize(QSize(32, 32));

    Label2 = new QLabel(this);
    Nommer(Label2, "Label2");
    {
        QFont Police = Label2->font();
        Police.setPixelSize(20);
        Police.setBold(true);
        Label2->setFont(Police);
    }
    Label2->setStyleSheet(QStringLiteral("color: white;"));

    Numero_Edit = new QLineEdit(this);
    Nommer(Numero_Edit, "Numero_Edit");
    Numero_Edit->setMaxLength(14);
    {
        QFont Police(QStringLiteral("DejaVu Sans Mono"));
        Police.setPixelSize(56);
        Police.setBold(true);
        Numero_Edit->setFont(Police);
    }
    Numero_Edit->setAlignment(Qt::AlignCenter);
    Numero_Edit->setStyleSheet(QStringLiteral("QLineEdit { background: black; color: lime; border: 2px solid #404040; }"));

    Rideau = new QWidget(this);
    Nommer(Rideau, "Rideau");
    Peindre_Fond(Rideau, Qt::black);
    Rideau->hide();

    Panel_Client = new QLabel(QStringLiteral("  Client"), this);
    Nommer(Panel_Client, "Panel_Client");
    Panel_Client->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));

    Client_Name_Edit = new QLineEdit(this);
    Nommer(Client_Name_Edit, "Client_Name_Edit");
    Button4 = new QPushButton(QStringLiteral("..."), this);
    Nommer(Button4, "Button4");

    ListBox = new QListWidget(this);
    Nommer(ListBox, "ListBox");
    {
        QFont Police(QStringLiteral("DejaVu Sans Mono"));
        Police.setPixelSize(14);
        ListBox->setFont(Police);
    }
    ListBox->hide();

    Offres = new TJeu_Donnees(this);
    Offres->setObjectName(QStringLiteral("Offres"));
    Offres->Definir_Champs({{QStringLiteral("Mode_ID"), QMetaType::Int},
                            {QStringLiteral("Offre"), QMetaType::QString},
                            {QStringLiteral("Montant_Actif"), QMetaType::Int},
                            {QStringLiteral("Reponse"), QMetaType::QString}});
    Modele_Offres = new TModele_Grille(Offres, this);
    Colonne_Grille Colonne_Offre;
    Colonne_Offre.FieldName = QStringLiteral("Offre");
    Colonne_Offre.Largeur = 520;
    Modele_Offres->Definir_Colonnes({Colonne_Offre});

    Mode_Grid = new QTableView(this);
    Nommer(Mode_Grid, "Mode_Grid");
    DBText1 = new Texte_Mode(Mode_Grid);
    DBText1->setObjectName(QStringLiteral("DBText1"));
    Mode_Grid->setItemDelegate(DBText1);
    Mode_Grid->horizontalHeader()->hide();
    Mode_Grid->verticalHeader()->hide();
    Mode_Grid->horizontalHeader()->setStretchLastSection(true);
    Mode_Grid->verticalHeader()->setDefaultSectionSize(Hauteur_Ligne_Mode);
    Mode_Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Mode_Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Mode_Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Mode_Grid->setShowGrid(false);
    Mode_Grid->setFrameShape(QFrame::NoFrame);
    Mode_Grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Mode_Grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Modele_Offres->Attacher_Vue(Mode_Grid);

    const auto Champ_Montant = [this](const char *Nom, bool Lecture_Seule) {
        auto *E = new QLineEdit(this);
        E->setObjectName(QLatin1String(Nom));
        E->setReadOnly(Lecture_Seule);
        E->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QFont Police = E->font();
        Police.setPixelSize(20);
        Police.setBold(true);
        E->setFont(Police);
        return E;
    };
    const auto Etiquette = [this](const char *Nom, const QString &Texte) {
        auto *L = new QLabel(Texte, this);
        L->setObjectName(QLatin1String(Nom));
        QFont Police = L->font();
        Police.setPixelSize(18);
        Police.setBold(true);
        L->setFont(Police);
        L->setStyleSheet(QStringLiteral("color: white;"));
        return L;
    };
    Montant_Label = Etiquette("Montant_Label", QStringLiteral("Montant:"));
    Supplement_Label = Etiquette("Supplement_Label", QStringLiteral("Supplément:"));
    Total_Label = Etiquette("Total_Label", QStringLiteral("Total:"));
    Montant_Edit = Champ_Montant("Montant_Edit", false);
    Montant_Edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9 ]*")), Montant_Edit));
    Supplement_Edit = Champ_Montant("Supplement_Edit", true);
    Total_Edit = Champ_Montant("Total_Edit", true);

    Code_Edit = new QLineEdit(this);
    Nommer(Code_Edit, "Code_Edit");
    Code_Edit->setEnabled(false);
    Code_Edit->setGeometry(0, -100, 100, 21);

    button_Envoyer = new QPushButton(QStringLiteral("Envoyer"), this);
    Nommer(button_Envoyer, "button_Envoyer");
    Annuler_Button = new QPushButton(QStringLiteral("Annuler"), this);
    Nommer(Annuler_Button, "Annuler_Button");
    // Enter belongs to the fields' own keys, never to a default button.
    for (QPushButton *B : {button_Envoyer, Annuler_Button, Button4}) {
        B->setAutoDefault(false);
        B->setDefault(false);
    }

    Numero_Edit_Timer = new QTimer(this);
    Numero_Edit_Timer->setObjectName(QStringLiteral("Numero_Edit_Timer"));
    Numero_Edit_Timer->setInterval(1000);

    Client = new TJeu_Donnees(this);
    Client->setObjectName(QStringLiteral("Client"));
    Client_Bis = new TJeu_Donnees(this);
    Client_Bis->setObjectName(QStringLiteral("Client_Bis"));

    Couleur_Selection = Couleur_Windows(Couleur_Selection_Liste);

    connect(button_Envoyer, &QPushButton::clicked, this, &TOperation_Form::button_EnvoyerClick);
    connect(Annuler_Button, &QPushButton::clicked, this, &TOperation_Form::Annuler_ButtonClick);
    connect(Button4, &QPushButton::clicked, this, &TOperation_Form::Button4Click);
    connect(Numero_Edit, &QLineEdit::textChanged, this, &TOperation_Form::Numero_EditChange);
    connect(Montant_Edit, &QLineEdit::textChanged, this, &TOperation_Form::Montant_EditChange);
    connect(Client_Name_Edit, &QLineEdit::textChanged, this, &TOperation_Form::Client_Name_EditChange);
    connect(ListBox, &QListWidget::itemClicked, this, &TOperation_Form::ListBoxClick);
    connect(Mode_Grid, &QTableView::doubleClicked, this, &TOperation_Form::button_EnvoyerClick);
    connect(Numero_Edit_Timer, &QTimer::timeout, this, &TOperation_Form::Numero_Edit_TimerTimer);
    connect(Offres, &TJeu_Donnees::Curseur_Deplace, this, [this](int Position) {
        if (Position >= 0 && !FRemplissage_Offres)
            OffresAfterScroll();
    });

    // The window sees every key first (and the clicks it reacts to).
    installEventFilter(this);
    for (QWidget *W : findChildren<QWidget *>())
        W->installEventFilter(this);
    Mode_Grid->viewport()->installEventFilter(this);
    ListBox->viewport()->installEventFilter(this);

    Ajouter_Operation = [](int Operateur, int Mode, int User, const QString &Nom_Client, const QString &Num,
                           int Valeur, int Frais, int Rep, const QString &Choix) {
        if (!Execution_Form)
            throw Erreur_Telvane(QStringLiteral("Les lignes ne sont pas démarrées."));
        Execution_Form->Ajouter_Operation(Operateur, Mode, User, Nom_Client, Num, Valeur, Frais, Rep, Choix);
    };
    Port_Ligne = [](int Operateur) {
        Port_Serie *Port = Execution_Form ? Execution_Form->Port_Ligne(Operateur) : nullptr;
        return Port ? Port->ComNumber() : 0;
    };
    // Nothing chosen until the windows behind them are set.
    Afficher_Liste_Numeros = Afficher_Sellect_Num_Form;
    Afficher_Choix_Client = [] { return Choix_Client{}; };
    Afficher_Offres = [this](int Operateur, const QString &Texte, const QString &Nom_Client) {
        if (!Execution_Form)
            return;
        TThematique_Form *Fenetre = Fenetre_Offres_Operateur(Operateur, this);
        if (!Fenetre)
            return;
        Fenetre->move(geometry().center() - QPoint(Fenetre->width() / 2, height() / 2));
        Fenetre->Montrer(Execution_Form, Execution_Form->Dernier_Transfert_ID, Texte, Nom_Client);
    };

    Configuration_Operateur(0);
}

TOperation_Form::~TOperation_Form()
{
    // The offer windows made here go with this window.
    if (Thematique_Djezzy_Form && Thematique_Djezzy_Form->parent() == this)
        Thematique_Djezzy_Form = nullptr;
    if (Thematique_Ooredoo_Form && Thematique_Ooredoo_Form->parent() == this)
        Thematique_Ooredoo_Form = nullptr;
    if (Thematique_Sellekni_Form && Thematique_Sellekni_Form->parent() == this)
        Thematique_Sellekni_Form = nullptr;
}

// ----- Opening and closing ------------------------------------------------------------------

void TOperation_Form::setVisible(bool Visible)
{
    const bool Ouverture = Visible && !isVisible();
    if (Ouverture && Fenetre_Appelante)
        move(Fenetre_Appelante->geometry().center() - rect().center());
    QDialog::setVisible(Visible);
    // After QDialog's own focus step, which would move the number field's caret.
    if (Ouverture)
        Executer_Ou_Afficher([this] { FormActivate(); });
}

void TOperation_Form::FormActivate()
{
    Operation_Faite = false;
    Operation_Confirmee = false;

    Focaliser(Numero_Edit);
    Definir_Texte_Numero(Texte_Numero);
    Placer_Curseur_Apres_Chiffres(Numero_Edit);

    Client_Name_Edit->clear();
    ListBox->hide();

    try {
        Recharger_Supplements();
    } catch (const Erreur_Telvane &E) {
        Afficher_Erreur(E.Message());
    }
    Definir_Montant(Montant_Defaut);

    Charger_Clients(Client);

    Configuration_Operateur(0);
    Numero_Depuis_Liste = false;
    Couleur_Ligne_Selectionnee(Couleur_Windows(Couleur_Vert_Mobilis));

    FDernier_Texte_Numero = QStringLiteral("\x01"); // a preset number selects its operator and client
    Numero_EditChange();

    Code_Edit->clear();
    Rideau->hide();
}

void TOperation_Form::done(int Resultat)
{
    Numero_Edit_Timer->stop();
    Fermer_Clients();
    QDialog::done(Resultat);
}

void TOperation_Form::Fermer_Clients()
{
    // The next showing reads the clients again.
    Client->Fermer();
    Client_Bis->Fermer();
    FClients_Bis_Ouverts = false;
}

void TOperation_Form::Charger_Clients(TJeu_Donnees *Jeu)
{
    try {
        Jeu->Charger_Requete(Connection(), QStringLiteral("select * from client_table"));
    } catch (const Erreur_Telvane &E) {
        Afficher_Erreur(E.Message());
    }
}

// ----- Operator and modes -----------------------------------------------------------------

void TOperation_Form::Colorer(const QColor &Fenetre, const QColor &Couleur_Client)
{
    Peindre_Fond(this, Fenetre);
    QPalette P = Mode_Grid->palette();
    P.setColor(QPalette::Base, Fenetre);
    P.setColor(QPalette::Window, Fenetre);
    P.setColor(QPalette::Text, Qt::white);
    P.setColor(QPalette::HighlightedText, Qt::white);
    Mode_Grid->setPalette(P);
    Peindre_Fond(Panel_Client, Couleur_Client);
    Couleur_Ligne_Selectionnee(Fenetre);
}

void TOperation_Form::Couleur_Ligne_Selectionnee(const QColor &Couleur)
{
    QPalette P = Mode_Grid->palette();
    P.setColor(QPalette::Active, QPalette::Highlight, Couleur);
    P.setColor(QPalette::Inactive, QPalette::Highlight, Couleur);
    Mode_Grid->setPalette(P);
}

void TOperation_Form::Configuration_Operateur(int Operateur)
{
    struct Ligne_Offre {
        int Mode_ID;
        const char *Offre;
        int Montant_Actif;
        int Reponse;
    };
    static const Ligne_Offre Lignes_Ooredoo[] = {{1, "Transfert", 1, 1}, {13, "Offres", 0, 1}, {2, "Facture", 1, 1}};
    static const Ligne_Offre Lignes_Mobilis[] = {{1, "Transfert", 1, 1},
                                                 {13, "PixX / Sama (MIX)", 1, 1},
                                                 {13, "PixX / Sama (NET)", 1, 2},
                                                 {2, "Facture", 1, 1},
                                                 {9, "International", 1, 1}};
    static const Ligne_Offre Lignes_Djezzy[] = {{1, "Transfert", 1, 1}, {13, "Offres", 0, 1}, {2, "Facture", 1, 1}};

    FRemplissage_Offres = true;
    Offres->Vider();
    std::span<const Ligne_Offre> Lignes;
    switch (Operateur) {
    case 5:
        Colorer(Couleur_Windows(Couleur_Rouge_Ooredoo), Couleur_Windows(Couleur_Bleu_Djezzy));
        Operateur_Logo->setIcon(Logo_Operateur(2));
        Label2->setText(QStringLiteral("Ooredoo"));
        Lignes = Lignes_Ooredoo;
        break;
    case 6:
        Colorer(Couleur_Windows(Couleur_Vert_Mobilis), Couleur_Windows(Couleur_Client_Mobilis));
        Operateur_Logo->setIcon(Logo_Operateur(0));
        Label2->setText(QStringLiteral("Mobilis"));
        Lignes = Lignes_Mobilis;
        break;
    case 7:
        Colorer(Couleur_Windows(Couleur_Bleu_Djezzy), Couleur_Windows(Couleur_Client_Djezzy));
        Operateur_Logo->setIcon(Logo_Operateur(1));
        Label2->setText(QStringLiteral("Djezzy"));
        Lignes = Lignes_Djezzy;
        break;
    default:
        Colorer(Couleur_Windows(Couleur_Argent), Couleur_Windows(Couleur_Bleu_Djezzy));
        Operateur_Logo->setIcon(QIcon());
        Label2->clear();
        break;
    }
    for (const Ligne_Offre &L : Lignes)
        Offres->Ajouter_Ligne({{QStringLiteral("Mode_ID"), L.Mode_ID},
                               {QStringLiteral("Offre"), QString::fromUtf8(L.Offre)},
                               {QStringLiteral("Montant_Actif"), L.Montant_Actif},
                               {QStringLiteral("Reponse"), QString::number(L.Reponse)}});
    FRemplissage_Offres = false;
    if (!Lignes.empty()) {
        Offres->First();
        OffresAfterScroll();
    } else {
        Bloquer_Les_Edits();
        Couleur_Selection = Couleur_Windows(Couleur_Selection_Liste);
        Label1->clear();
        setFixedHeight(Hauteur_Sans_Operateur);
        Placer_Composants();
    }
}

void TOperation_Form::Bloquer_Les_Edits()
{
    for (QWidget *W : std::initializer_list<QWidget *>{Montant_Edit, Supplement_Edit, Total_Edit}) {
        W->hide();
        W->setEnabled(false);
    }
    for (QWidget *W : std::initializer_list<QWidget *>{Montant_Label, Supplement_Label, Total_Label})
        W->hide();
}

void TOperation_Form::Debloquer_Les_Edits()
{
    for (QWidget *W : std::initializer_list<QWidget *>{Montant_Edit, Supplement_Edit, Total_Edit}) {
        W->show();
        W->setEnabled(true);
    }
    for (QWidget *W : std::initializer_list<QWidget *>{Montant_Label, Supplement_Label, Total_Label})
        W->show();
}

void TOperation_Form::OffresAfterScroll()
{
    if (Offres->IsEmpty())
        return;
    if (Offres->FieldByName(QStringLiteral("Montant_Actif")).AsInteger() == 0)
        Bloquer_Les_Edits();
    else
        Debloquer_Les_Edits();
    Definir_Montant(Mode_Ligne() == 13 ? 0 : Montant_Defaut);
    Label1->setText(Offres->FieldByName(QStringLiteral("Offre")).AsString());
    setFixedHeight(Offres->RecordCount() * Hauteur_Ligne_Mode + 390);
    Placer_Composants();
}

int TOperation_Form::Mode_Ligne() const
{
    if (Offres->IsEmpty())
        return 0;
    return Offres->FieldByName(QStringLiteral("Mode_ID")).AsInteger();
}

void TOperation_Form::Placer_Composants()
{
    const int Lignes = Offres->RecordCount();
    Label1->setGeometry(0, 0, Largeur_Fenetre, 44);
    Operateur_Logo->setGeometry(12, 48, 36, 36);
    Label2->setGeometry(54, 48, 300, 36);
    Numero_Edit->setGeometry(12, 87, 545, 88);
    ListBox->setGeometry(12, 87, 530, 88);
    Rideau->setGeometry(12, 87, 321, 95);
    Panel_Client->setGeometry(12, 186, 90, 30);
    Client_Name_Edit->setGeometry(104, 186, 412, 30);
    Button4->setGeometry(521, 186, 36, 30);
    Mode_Grid->setGeometry(12, 224, 545, Lignes * Hauteur_Ligne_Mode + 2);
    int Y = 224 + Lignes * Hauteur_Ligne_Mode + 10;
    const QList<std::pair<QLabel *, QLineEdit *>> Montants{
        {Montant_Label, Montant_Edit}, {Supplement_Label, Supplement_Edit}, {Total_Label, Total_Edit}};
    for (const auto &[Etiquette, Champ] : Montants) {
        Etiquette->setGeometry(12, Y, 150, 32);
        Champ->setGeometry(170, Y, 387, 32);
        Y += 36;
    }
    Y = std::min(Y + 6, height() - 44);
    button_Envoyer->setGeometry(315, Y, 118, 36);
    Annuler_Button->setGeometry(439, Y, 118, 36);
    // Over the number field.
    Rideau->raise();
    ListBox->raise();
}

// ----- Number field -------------------------------------------------------------------------

QString TOperation_Form::Texte_Numero_Edit() const { return Texte_Champ_Numero(Numero_Edit); }

void TOperation_Form::Definir_Texte_Numero(const QString &Texte) { Definir_Texte_Champ_Numero(Numero_Edit, Texte); }

void TOperation_Form::Numero_EditSetFocus()
{
    if (FMasque_Actif)
        return;
    ListBox->hide();
    {
        const QSignalBlocker Bloqueur(Numero_Edit);
        Numero_Edit->setInputMask(Masque_Numero);
        FMasque_Actif = true;
        Definir_Texte_Numero(Texte_Numero);
        Numero_Edit->setSelection(Position_Curseur, 1);
    }
    Numero_EditChange();
}

void TOperation_Form::Numero_EditKillFocus()
{
    if (!FMasque_Actif)
        return;
    Position_Curseur = Numero_Edit->cursorPosition();
    QString Texte = Texte_Numero_Edit();
    // Unfilled digit places show "_" while the field has no mask.
    for (int I = 0; I < Texte.size() && I < 14; ++I)
        if (Texte[I] == u' ' && I % 3 != 2)
            Texte[I] = u'_';
    Texte_Numero = Texte;
    {
        const QSignalBlocker Bloqueur(Numero_Edit);
        Numero_Edit->setInputMask(QString());
        FMasque_Actif = false;
        Numero_Edit->setText(Texte_Numero);
    }
    Numero_EditChange();
}

void TOperation_Form::Numero_EditClick()
{
    ListBox->hide();
    if (Nettoyer_Numero(Texte_Numero_Edit()).isEmpty())
        Numero_Edit->setCursorPosition(0);
    Couleur_Ligne_Selectionnee(Couleur_Selection);
}

void TOperation_Form::Numero_EditChange()
{
    const QString Texte = Texte_Numero_Edit();
    const QString Cle = Cle_Numero(Texte);
    if (Cle == FDernier_Texte_Numero)
        return; // the mask put on or taken off: the number itself did not change
    FDernier_Texte_Numero = Cle;

    if (Texte.size() >= 2) {
        switch (Texte[1].unicode()) {
        case u'2':
        case u'5': Configuration_Operateur(5); break;
        case u'4':
        case u'7': Configuration_Operateur(7); break;
        case u'3':
        case u'6': Configuration_Operateur(6); break;
        case u' ': Configuration_Operateur(0); break;
        default: break;
        }
    }

    if (!FClients_Bis_Ouverts) {
        Charger_Clients(Client_Bis);
        FClients_Bis_Ouverts = true;
    }
    QString Nom_Trouve;
    if (Client_Bis->Actif()) {
        try {
            Client_Bis->Definir_Filtre(QStringLiteral("Numero_Tel like '") + Doubler_Apostrophes(Nettoyer_Numero(Texte))
                                       + QStringLiteral("'"));
            if (!Client_Bis->IsEmpty())
                Nom_Trouve = Client_Bis->FieldByName(QStringLiteral("Nom")).AsString();
        } catch (const Erreur_Telvane &) {
        }
    }
    // The name being typed stays while the client search empties the number.
    if (!FVidage_Par_Recherche)
        Client_Name_Edit->setText(Nom_Trouve);
}

void TOperation_Form::Numero_Edit_TimerTimer()
{
    Numero_Edit_Timer->stop();
    if (Numero_A_Effacer(Texte_Numero_Edit())) {
        Texte_Numero.clear();
        Definir_Texte_Numero(QString());
    }
}

bool TOperation_Form::Numero_Correcte(const QString &Texte)
{
    if (Texte.size() != 10 || Texte[0] != u'0' || Texte[1] < u'2' || Texte[1] > u'7')
        return false;
    for (int I = 2; I < 10; ++I)
        if (!Est_Chiffre_Ascii(Texte[I]))
            return false;
    return true;
}

// ----- Amount -------------------------------------------------------------------------------

int TOperation_Form::Valeur_Montant() const
{
    return Entier_Chiffres_Ou_Zero(Seulement_Chiffres(Montant_Edit->text()).left(Chiffres_Montant_Max));
}

int TOperation_Form::Valeur_Supplement() const
{
    return Entier_Chiffres_Ou_Zero(Seulement_Chiffres(Supplement_Edit->text()));
}

bool TOperation_Form::Montant_Visible() const { return Montant_Edit->isVisibleTo(this); }

void TOperation_Form::Definir_Montant(int Valeur)
{
    const QString Texte = Formater_Milliers(Valeur);
    // The same text changes nothing, yet the fee scale may have changed since it was
    // written: the fee and total follow the scale just read.
    if (Texte == Montant_Edit->text())
        Montant_EditChange();
    else
        Montant_Edit->setText(Texte);
}

void TOperation_Form::Montant_EditChange()
{
    const QString Chiffres = Seulement_Chiffres(Montant_Edit->text());
    if (!Chiffres.isEmpty()) {
        // Thousands apart; a typed amount never outgrows nine digits.
        const QString Forme = Formater_Milliers(Entier_Chiffres_Ou_Zero(Chiffres.left(Chiffres_Montant_Max)));
        if (Forme != Montant_Edit->text()) {
            const QSignalBlocker Bloqueur(Montant_Edit);
            Montant_Edit->setText(Forme);
        }
    }
    const int Valeur = Valeur_Montant();
    const int Frais = Calculer_Supplement(Valeur);
    Supplement_Edit->setText(Formater_Milliers(Frais));
    Total_Edit->setText(Formater_Milliers(Valeur + Frais));
    Montant_Edit->setCursorPosition(int(Montant_Edit->text().size()));
}

// ----- Clients ------------------------------------------------------------------------------

void TOperation_Form::Client_Name_EditChange()
{
    if (Numero_Depuis_Liste || focusWidget() == Numero_Edit)
        return;
    const QString Nom_Tape = Client_Name_Edit->text();
    if (Nom_Tape.isEmpty()) {
        ListBox->hide();
        return;
    }
    if (Rideau->isVisible()) {
        FVidage_Par_Recherche = true;
        Texte_Numero.clear();
        Definir_Texte_Numero(QString());
        FVidage_Par_Recherche = false;
        Rideau->hide();
    }
    ListBox->clear();
    if (!Client->Actif())
        return;
    try {
        Client->Definir_Filtre(QStringLiteral("NOM LIKE '%") + Majuscules_Ascii(Doubler_Apostrophes(Nom_Tape))
                               + QStringLiteral("%'"));
        Client->Trier({Cle_Tri{QStringLiteral("Client_ID")}});
    } catch (const Erreur_Telvane &) {
        return;
    }
    for (int Position = 0; Position < Client->RecordCount() && Position < 8; ++Position) {
        const int Ligne = Client->Ligne_A_La_Position(Position);
        ListBox->addItem(Client->Texte(Ligne, QStringLiteral("Nom")) + QStringLiteral("  ")
                         + Grouper_Chiffres_Par_Deux(Client->Texte(Ligne, QStringLiteral("Numero_Tel"))));
    }
    ListBox->show();
    ListBox->raise();
}

void TOperation_Form::Prendre_Suggestion()
{
    const QListWidgetItem *Choisie = ListBox->currentItem();
    if (!Choisie)
        return;
    const QString Ligne = Choisie->text();
    Client_Name_Edit->setText(Extraire_Nom_Ligne_Client(Ligne));
    Texte_Numero = Extraire_Numero_Ligne_Client(Ligne);
    ListBox->hide();
    if (FMasque_Actif)
        Definir_Texte_Numero(Texte_Numero);
    Focaliser(Numero_Edit);
}

void TOperation_Form::ListBoxClick() { Prendre_Suggestion(); }

void TOperation_Form::Button4Click()
{
    ListBox->hide();
    const Choix_Client Choix = Afficher_Choix_Client ? Afficher_Choix_Client() : Choix_Client{};
    if (Choix.Choix_Fait) {
        Client_Name_Edit->setText(Choix.Nom_Choisi);
        Texte_Numero = Choix.Numero_Affiche_Choisi;
        if (FMasque_Actif)
            Definir_Texte_Numero(Texte_Numero);
    }
    ListBox->hide();
    Focaliser(Numero_Edit);
}

// ----- Number popup and number list ------------------------------------------------------

void TOperation_Form::Afficher_Numero_Form()
{
    if (!Numero_Form)
        Numero_Form = new TNumero_Form;
    Numero_Form->Fenetre_Appelante = Fenetre_Appelante;
    Numero_Form->Numero_Edit->clear();
    Numero_Form->exec();
    const QString Texte = Texte_Champ_Numero(Numero_Form->Numero_Edit);
    if (!Numero_Correcte(Seulement_Chiffres(Texte)))
        return;
    Texte_Numero = Texte;
    Definir_Texte_Numero(Texte);
    Focaliser(Numero_Edit);
}

void TOperation_Form::Lancer_Recherche_Numeros()
{
    ID_Liste_Numeros = Code_Edit->text();
    Code_Edit->clear();
    const Choix_Liste_Numeros Choix =
        Afficher_Liste_Numeros ? Afficher_Liste_Numeros(ID_Liste_Numeros) : Choix_Liste_Numeros{};
    if (!Choix.Numero_Valide)
        return;
    const QString Paires = Formater_Numero(Choix.Numero_Choisi);
    if (!Numero_Correcte(QString(Paires).remove(u' ')))
        return;
    Numero_Depuis_Liste = true;
    Rideau->show();
    Rideau->raise();
    Texte_Numero = Paires;
    Definir_Texte_Numero(Paires);
    Focaliser(Mode_Grid);
    Couleur_Ligne_Selectionnee(Couleur_Selection);
    Numero_Depuis_Liste = false;
}

// ----- Send press and the chain of checks ---------------------------------------------------

void TOperation_Form::button_EnvoyerClick()
{
    if (FChaine_En_Cours)
        return;
    // After the hand-over a further press only closes the window.
    if (Operation_Faite) {
        close();
        return;
    }
    const QString Texte = Texte_Numero_Edit();
    if (Texte.size() >= 2) {
        switch (Texte[1].unicode()) {
        case u'2':
        case u'5': Operateur_ID = 5; break;
        case u'4':
        case u'7': Operateur_ID = 7; break;
        case u'3':
        case u'6': Operateur_ID = (Valeur_Montant() == 0 && Mode_Ligne() == 13) ? 9 : 6; break;
        default: break;
        }
    }
    FChaine_En_Cours = true;
    Executer_Ou_Afficher([this] { Numero_Correcte_Et_Suivre(); });
    FChaine_En_Cours = false;
}

void TOperation_Form::Numero_Correcte_Et_Suivre()
{
    if (!Texte_Numero_Edit().startsWith(u'0')) {
        Afficher_Message(QStringLiteral("Veuillez introduire un numéro!"));
        Focaliser(Numero_Edit);
        Numero_Edit->selectAll();
        return;
    }
    Numero_Not_Dans_BDD_Et_Suivre();
}

void TOperation_Form::Numero_Not_Dans_BDD_Et_Suivre()
{
    const bool Existe = Existe_Numero_Dans_Transferts(Nettoyer_Numero(Texte_Numero_Edit()));
    if (Notif_Num_Deja && Existe) {
        if (!Demander_Confirmation(QStringLiteral("Ce numéro est déja passé!"), QStringLiteral("voulez vous continuer ?")))
            return;
    } else if (!Notif_Num_Deja && !Existe) {
        if (!Demander_Confirmation(QStringLiteral("Nouveau numéro!"),
                                   QStringLiteral("Vous n'avez jamais utilisé ce numéro voulez vous continuer ?")))
            return;
    }
    Numero_Existant_Et_Suivre();
}

void TOperation_Form::Numero_Existant_Et_Suivre()
{
    const QString Texte = Texte_Numero_Edit();
    // Beyond the ten digit places, nothing but separators: what the engine gets is
    // exactly the ten digits shown.
    const bool Valide = Texte.size() >= 14 && Texte[0] == u'0' && Texte[1] >= u'2' && Texte[1] <= u'7'
                        && Numero_Complet(Texte) && Est_Numero_Valide(Texte);
    if (!Valide) {
        Afficher_Message(QStringLiteral("Ce numéro n'existe pas!"));
        Focaliser(Numero_Edit);
        Numero_Edit->selectAll();
        return;
    }
    Montant_Nest_Pas_Nul_Et_Suivre();
}

void TOperation_Form::Montant_Nest_Pas_Nul_Et_Suivre()
{
    if (Valeur_Montant() == 0 && Montant_Visible() && Montant_Edit->isEnabled() && Operateur_ID != 9) {
        Afficher_Message(QStringLiteral("Montant nul!"));
        Focaliser(Montant_Edit);
        Montant_Edit->selectAll();
        return;
    }
    Equipement_Branch_Et_Suivre();
}

void TOperation_Form::Equipement_Branch_Et_Suivre()
{
    if (Le_Poste_Est_Serveur && (!Port_Ligne || Port_Ligne(Operateur_ID) == 0)) {
        Afficher_Message(QStringLiteral("L'équipement de \"%1\" n'est pas branché!").arg(Nom_Equipement(Operateur_ID)));
        return;
    }
    Montant_Est_Inferieur_A_MAX_Et_Suivre();
}

void TOperation_Form::Montant_Est_Inferieur_A_MAX_Et_Suivre()
{
    if (Seil_MAX != 0 && Montant_Visible() && Valeur_Montant() > Seil_MAX) {
        Afficher_Message(QStringLiteral("Le montant est supérieur au montant maximum autorisé!"));
        return;
    }
    Montant_Inferieur_A_Seil_Et_Suivre();
}

void TOperation_Form::Montant_Inferieur_A_Seil_Et_Suivre()
{
    if (Seil_Alerte != 0 && Montant_Visible() && Valeur_Montant() > Seil_Alerte) {
        if (!Demander_Confirmation(QStringLiteral("Montant>") + QString::number(Seil_Alerte) + QStringLiteral("DA"),
                                   QStringLiteral("Voulez vous vraiment continuer?")))
            return;
    }
    Numero_Nest_Pas_Deja_Effectue_Et_Suivre();
}

void TOperation_Form::Numero_Nest_Pas_Deja_Effectue_Et_Suivre()
{
    if (Existe_Transfert_Reussi_Date(Nettoyer_Numero(Texte_Numero_Edit()), QDate::currentDate())) {
        if (!Demander_Oui_Non(
                QStringLiteral("Vous avez déja envoyé du crédit à ce numéro aujourd'hui voulez vous vraiment continuer?"),
                QStringLiteral("Avertissement"), true, Genre_Dialogue::Avertissement))
            return;
    }
    Faire_laction();
}

void TOperation_Form::Faire_laction()
{
    if (Offres->IsEmpty())
        return;
    Operation_Faite = true;
    Operation_Confirmee = true;

    Mode_ID = Mode_Ligne();
    // Only digits reach the engine; the cleaning for AT commands keeps it so whatever
    // the field held.
    Numero = Nettoyer_Texte_AT(Nettoyer_Numero(Texte_Numero_Edit()));
    Nom = Client_Name_Edit->text();
    Montant = Valeur_Montant();
    Supplement = Valeur_Supplement();
    Offre = Nettoyer_Texte_AT(Offres->FieldByName(QStringLiteral("Offre")).AsString());
    Reponse = Entier_Chiffres_Ou_Zero(Offres->FieldByName(QStringLiteral("Reponse")).AsString());

    try {
        Ajouter_Operation(Operateur_ID, Mode_ID, User_ID_Connecte, Nom, Numero, Montant, Supplement, Reponse, Offre);
    } catch (const Erreur_Telvane &E) {
        // The engine recorded and queued nothing: the clerk may send again.
        Operation_Faite = false;
        Operation_Confirmee = false;
        Afficher_Erreur(E.Message());
        return;
    } catch (...) {
        // Whatever the engine did, nothing is sent twice from here.
        Operation_Confirmee = false;
        accept();
        throw;
    }
    accept();
    if (Mode_ID == Mode_Offre
        && (Operateur_ID == Operateur_Djezzy || Operateur_ID == Operateur_Ooredoo || Operateur_ID == Operateur_Sellekni)
        && Afficher_Offres)
        Afficher_Offres(Operateur_ID, Texte_Numero_Edit(), Nom);
}

void TOperation_Form::Annuler_ButtonClick() { reject(); }

// ----- Keys and clicks ----------------------------------------------------------------------

void TOperation_Form::Focaliser(QWidget *Champ)
{
    // The number field's mask follows its focus also while the window is not active
    // (no focus events then).
    if (Champ != Numero_Edit)
        Numero_EditKillFocus();
    Champ->setFocus();
    if (Champ == Numero_Edit)
        Numero_EditSetFocus();
}

void TOperation_Form::Aller_Mode(int Sens)
{
    if (Offres->IsEmpty())
        return;
    if (Sens > 0)
        Offres->Next();
    else
        Offres->Prior();
}

bool TOperation_Form::Touche_Fenetre(QObject *Objet, QKeyEvent *E)
{
    Q_UNUSED(Objet);
    const Qt::KeyboardModifiers Modificateurs = E->modifiers() & ~Qt::KeypadModifier;
    if (E->key() == Qt::Key_Escape) {
        if (ListBox->isVisible()) {
            ListBox->hide();
        } else if (!Rideau->isVisible() && Texte_Numero_Edit().startsWith(u' ')) {
            close();
        } else {
            Rideau->hide();
            Texte_Numero.clear();
            Definir_Texte_Numero(QString());
            Focaliser(Numero_Edit);
        }
        return true;
    }
    if (Modificateurs == Qt::ControlModifier && (E->modifiers() & Qt::KeypadModifier)) {
        if (E->key() >= Qt::Key_0 && E->key() <= Qt::Key_9) {
            Code_Edit->setText(Code_Edit->text() + QChar(u'0' + (E->key() - Qt::Key_0)));
            return true;
        }
        if (E->key() == Qt::Key_Asterisk) {
            Code_Edit->setText(Code_Edit->text() + QLatin1Char(':'));
            return true;
        }
    }
    if (E->text() == QStringLiteral("+")) {
        Afficher_Numero_Form();
        return true;
    }
    return false;
}

bool TOperation_Form::Touche_Numero(QKeyEvent *E)
{
    if (Premier_Chiffre_Seul(Texte_Numero_Edit()))
        Relancer_Timer(Numero_Edit_Timer);
    if (E->key() == Qt::Key_Return || E->key() == Qt::Key_Enter) {
        Focaliser(Mode_Grid);
        Couleur_Ligne_Selectionnee(Couleur_Selection);
        return true;
    }
    const QString Texte = E->text();
    if (Texte.size() == 1 && Est_Lettre_Ascii(Texte[0])) {
        Focaliser(Client_Name_Edit);
        // The number goes: the clerk is looking for a client instead.
        Texte_Numero.clear();
        Definir_Texte_Numero(QString());
        if (Numero_Form)
            Numero_Form->Numero_Edit->clear();
        Client_Name_Edit->setText(Texte);
        Client_Name_Edit->setCursorPosition(1);
        return true;
    }
    return false;
}

bool TOperation_Form::Touche_Modes(QKeyEvent *E)
{
    const bool Montant_Actif = Montant_Edit->isEnabled() && Montant_Visible();
    switch (E->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (Montant_Actif) {
            Focaliser(Montant_Edit);
            Montant_Edit->selectAll();
        } else {
            button_EnvoyerClick();
        }
        return true;
    case Qt::Key_Down:
        if (Offres->RecNo() >= Offres->RecordCount())
            Offres->First();
        else
            Aller_Mode(1);
        return true;
    case Qt::Key_Up:
        if (Offres->RecNo() <= 1)
            Offres->Last();
        else
            Aller_Mode(-1);
        return true;
    default: break;
    }
    const QString Texte = E->text();
    if (Texte.size() == 1 && Est_Chiffre_Ascii(Texte[0]) && Montant_Actif) {
        Focaliser(Montant_Edit);
        Montant_Edit->setText(Texte);
        Montant_Edit->setCursorPosition(int(Montant_Edit->text().size()));
        return true;
    }
    return false;
}

bool TOperation_Form::Touche_Montant(QKeyEvent *E)
{
    switch (E->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: button_EnvoyerClick(); return true;
    case Qt::Key_Down:
    case Qt::Key_Up:
        Focaliser(Mode_Grid);
        Couleur_Ligne_Selectionnee(Couleur_Selection);
        Aller_Mode(E->key() == Qt::Key_Down ? 1 : -1);
        return true;
    default: return false;
    }
}

bool TOperation_Form::Touche_Client(QKeyEvent *E)
{
    if (!ListBox->isVisible())
        return false;
    switch (E->key()) {
    case Qt::Key_Down:
    case Qt::Key_Up: {
        const int Ligne = ListBox->currentRow() + (E->key() == Qt::Key_Down ? 1 : -1);
        if (ListBox->count() > 0)
            ListBox->setCurrentRow(std::clamp(Ligne, 0, ListBox->count() - 1));
        return true;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter: Prendre_Suggestion(); return true;
    default: return false;
    }
}

bool TOperation_Form::eventFilter(QObject *Objet, QEvent *E)
{
    bool Traite = false;
    Executer_Ou_Afficher([&] {
        switch (E->type()) {
        case QEvent::KeyPress: {
            auto *Touche = static_cast<QKeyEvent *>(E);
            // One key, seen once: a key that a child passes up reaches the window again.
            if (Objet == this && focusWidget() && focusWidget() != this)
                return;
            if (Touche_Fenetre(Objet, Touche)) {
                Traite = true;
                return;
            }
            if (Objet == Numero_Edit)
                Traite = Touche_Numero(Touche);
            else if (Objet == Mode_Grid)
                Traite = Touche_Modes(Touche);
            else if (Objet == Montant_Edit)
                Traite = Touche_Montant(Touche);
            else if (Objet == Client_Name_Edit)
                Traite = Touche_Client(Touche);
            break;
        }
        case QEvent::KeyRelease: {
            auto *Touche = static_cast<QKeyEvent *>(E);
            if (Touche->key() == Qt::Key_Control && !Touche->isAutoRepeat() && !Code_Edit->text().isEmpty()) {
                Lancer_Recherche_Numeros();
                Traite = true;
            }
            break;
        }
        case QEvent::FocusIn: {
            const auto Raison = static_cast<QFocusEvent *>(E)->reason();
            const bool Fenetre = Raison == Qt::ActiveWindowFocusReason || Raison == Qt::PopupFocusReason;
            if (Objet == Numero_Edit && !Fenetre)
                Numero_EditSetFocus();
            else if (Objet == Mode_Grid)
                Couleur_Ligne_Selectionnee(Couleur_Selection);
            break;
        }
        case QEvent::FocusOut: {
            const auto Raison = static_cast<QFocusEvent *>(E)->reason();
            const bool Fenetre = Raison == Qt::ActiveWindowFocusReason || Raison == Qt::PopupFocusReason;
            if (Objet == Numero_Edit && !Fenetre)
                Numero_EditKillFocus();
            break;
        }
        case QEvent::MouseButtonPress:
            if (Objet == Mode_Grid->viewport())
                Couleur_Ligne_Selectionnee(Couleur_Selection);
            else if (Objet == this || Objet == Supplement_Edit || Objet == Total_Edit)
                ListBox->hide();
            break;
        case QEvent::MouseButtonRelease:
            if (Objet == Numero_Edit) {
                Numero_EditClick();
            } else if (Objet == Montant_Edit) {
                ListBox->hide();
                Montant_Edit->selectAll();
            }
            break;
        default: break;
        }
    });
    return Traite || QDialog::eventFilter(Objet, E);
}
