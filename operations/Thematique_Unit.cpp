/*
 * The offer window shared by the three operators. Ouvrir or Montrer opens it for one transaction
 * and registers it with the engine in Fenetres_Offres and Fenetre_Offres_Ouverte. The engine fills
 * it through Remplir_les_Offres or the subclass fill methods, then picks a layout: Config_Wait,
 * Config_Offres or Config_Une_Ligne. Etat moves from Etat_Attente_Menu to Etat_Offres, then to the
 * confirmation, amount or waiting states. Envoyer and Annuler hand the work to the subclass hooks
 * Effectuer_Operation and Annuler_Selon_Etat. A one-second countdown cancels the transaction when
 * it runs out, and Fenetre_Offres_Operateur keeps one window per operator.
 */
#include "operations/Thematique_Unit.h"

#include "common/Dialogues_Unit.h"
#include "common/Fontions_Procedures_Unit.h"
#include "data/Data_Unit.h"
#include "data/Jeu_Donnees.h"
#include "data/Table_Transferts.h"
#include "engine/Execution_Unit.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

namespace {
// Valeur holds red in the low byte, green in the next and blue in the third: 0x0000FF gives pure
// red and 0xFF0000 pure blue.
QColor Couleur_Windows(unsigned Valeur) { return QColor(int(Valeur & 0xFF), int((Valeur >> 8) & 0xFF), int((Valeur >> 16) & 0xFF)); }

const unsigned Couleur_Liste_Parcourue = 3104350;
const int Largeur_Fenetre = 564;
// The height of the waiting layout, which the window also has when first made.
const int Hauteur_Attente = 534;
const int Hauteur_Une_Ligne = 377;
const int Hauteur_Ligne_Offre = 22;
// The top of the offer list; the one-line layouts size their single row from it.
const int Haut_Liste = 205;
const QString Annulee_Par_L_Utilisateur = QStringLiteral("OPERATION ANNULÉE PAR L'UTILISATEUR");
const QString Delai_Expire = QStringLiteral("DÉLAI DE REPONSE EXPIRÉ");

// An offer's text, bold, in one line of the list (the confirmation page wraps).
class Texte_Offre : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void initStyleOption(QStyleOptionViewItem *Option, const QModelIndex &Index) const override
    {
        QStyledItemDelegate::initStyleOption(Option, Index);
        Option->font.setPixelSize(15);
        Option->font.setBold(true);
        Option->features |= QStyleOptionViewItem::WrapText;
    }
};
} // namespace

TThematique_Form::TThematique_Form(int Operateur, unsigned Couleur, const QString &Nom_Operateur, QWidget *Parent)
    : QDialog(Parent), Operateur_ID(Operateur), FCouleur(Couleur)
{
    // A fixed dialog without a close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint);
    // The window flags above leave no close box; Placer changes only the height after this.
    setFixedSize(Largeur_Fenetre, Hauteur_Attente);
    Peindre_Fond(this, Couleur_Windows(Couleur));

    const auto Nommer = [](QObject *O, const char *Nom) { O->setObjectName(QLatin1String(Nom)); };
    const auto Gras = [](QWidget *W, int Taille) {
        QFont Police = W->font();
        Police.setPixelSize(Taille);
        Police.setBold(true);
        W->setFont(Police);
    };

    Label5 = new QLabel(Nom_Operateur, this);
    Nommer(Label5, "Label5");
    Gras(Label5, 22);
    Label5->setStyleSheet(QStringLiteral("color: white;"));
    Operateur_Logo = new QToolButton(this);
    Nommer(Operateur_Logo, "Operateur_Logo");
    Operateur_Logo->setEnabled(false);
    Operateur_Logo->setAutoRaise(true);
    Operateur_Logo->setIconSize(QSize(36, 36));
    // The badge is a darker shade of the operator's colour, marked with the first letter of its
    // name.
    Operateur_Logo->setIcon(Badge_Operateur(Couleur_Windows(Couleur).darker(140), Nom_Operateur.left(1)));

    Numero_Edit = new QLineEdit(this);
    Nommer(Numero_Edit, "Numero_Edit");
    Numero_Edit->setReadOnly(true);
    // The mask shows ten digits in pairs; the field is read-only.
    Numero_Edit->setInputMask(QStringLiteral("99 99 99 99 99;_"));
    {
        QFont Police(QStringLiteral("DejaVu Sans Mono"));
        Police.setPixelSize(40);
        Police.setBold(true);
        Numero_Edit->setFont(Police);
    }
    Numero_Edit->setAlignment(Qt::AlignCenter);
    Numero_Edit->setStyleSheet(QStringLiteral("QLineEdit { background: black; color: lime; border: 2px solid #404040; }"));

    Client_Name_Edit = new QLineEdit(this);
    Nommer(Client_Name_Edit, "Client_Name_Edit");
    Client_Name_Edit->setReadOnly(true);
    Gras(Client_Name_Edit, 16);

    Label4 = new QLabel(QStringLiteral("Offres"), this);
    Nommer(Label4, "Label4");
    Gras(Label4, 18);
    Label4->setStyleSheet(QStringLiteral("color: white;"));

    Offres = new TJeu_Donnees(this);
    Offres->setObjectName(QStringLiteral("Offres"));
    Offres->Definir_Champs({{QStringLiteral("Offre"), QMetaType::QString},
                            {QStringLiteral("Reponse"), QMetaType::QString},
                            {QStringLiteral("Montant"), QMetaType::Int},
                            {QStringLiteral("Supplement"), QMetaType::Double},
                            {QStringLiteral("Prem"), QMetaType::QString}});
    Offres->Ajouter_Index(QStringLiteral("OffresIndex2"), QStringLiteral("Prem;Montant"), true);
    Offres->Definir_Index_Actif(QStringLiteral("OffresIndex2"));
    Modele_Offres = new TModele_Grille(Offres, this);
    Colonne_Grille Colonne_Offre;
    Colonne_Offre.FieldName = QStringLiteral("Offre");
    Colonne_Offre.Largeur = 536;
    Modele_Offres->Definir_Colonnes({Colonne_Offre});

    Offres_Grid = new QTableView(this);
    Nommer(Offres_Grid, "Offres_Grid");
    DBText1 = new Texte_Offre(Offres_Grid);
    Nommer(DBText1, "DBText1");
    Offres_Grid->setItemDelegate(DBText1);
    Offres_Grid->horizontalHeader()->hide();
    Offres_Grid->verticalHeader()->hide();
    Offres_Grid->horizontalHeader()->setStretchLastSection(true);
    Offres_Grid->verticalHeader()->setDefaultSectionSize(Hauteur_Ligne_Offre);
    Offres_Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Offres_Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Offres_Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Offres_Grid->setShowGrid(false);
    Offres_Grid->setWordWrap(true);
    Offres_Grid->setFrameShape(QFrame::NoFrame);
    Offres_Grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Offres_Grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Modele_Offres->Attacher_Vue(Offres_Grid);

    const auto Champ_Montant = [&](const char *Nom) {
        auto *E = new QLineEdit(this);
        Nommer(E, Nom);
        E->setReadOnly(true);
        E->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        Gras(E, 18);
        return E;
    };
    const auto Etiquette = [&](const char *Nom, const QString &Texte) {
        auto *L = new QLabel(Texte, this);
        Nommer(L, Nom);
        Gras(L, 16);
        L->setStyleSheet(QStringLiteral("color: white;"));
        return L;
    };
    Montant_Label = Etiquette("Montant_Label", QStringLiteral("Montant:"));
    Supplement_Label = Etiquette("Supplement_Label", QStringLiteral("Supplément:"));
    Total_Label = Etiquette("Total_Label", QStringLiteral("Total:"));
    Montant_Edit = Champ_Montant("Montant_Edit");
    Montant_Edit->setMaxLength(9);
    // The amount is kept to nine digits, below the int limit, so the toInt reads of this field
    // cannot overflow.
    Montant_Edit->setValidator(new QIntValidator(0, 999999999, Montant_Edit));
    Supplement_Edit = Champ_Montant("Supplement_Edit");
    Total_Edit = Champ_Montant("Total_Edit");

    Wait_Animator = new QProgressBar(this);
    Nommer(Wait_Animator, "Wait_Animator");
    Wait_Animator->setRange(0, 0); // busy
    Wait_Animator->setTextVisible(false);

    Envoyer_Button = new QPushButton(QStringLiteral("Envoyer"), this);
    Nommer(Envoyer_Button, "Envoyer_Button");
    Annuler_Button = new QPushButton(QStringLiteral("Annuler"), this);
    Nommer(Annuler_Button, "Annuler_Button");
    for (QPushButton *B : {Envoyer_Button, Annuler_Button}) {
        Gras(B, 16);
        B->setAutoDefault(false);
    }

    Edit1 = new QLineEdit(this);
    Nommer(Edit1, "Edit1");
    // Edit1 takes the focus in the waiting layout. Placed outside the visible area, it lets keys
    // typed while waiting reach none of the visible controls.
    Edit1->setGeometry(0, -100, 10, 10); // above the client area

    Timer = new QTimer(this);
    Nommer(Timer, "Timer");
    // One tick per second of countdown.
    Timer->setInterval(1000);

    connect(Envoyer_Button, &QPushButton::clicked, this, &TThematique_Form::Envoyer_ButtonClick);
    connect(Annuler_Button, &QPushButton::clicked, this, &TThematique_Form::Annuler_ButtonClick);
    connect(Timer, &QTimer::timeout, this, &TThematique_Form::TimerTimer);
    connect(Montant_Edit, &QLineEdit::textChanged, this, &TThematique_Form::Montant_EditChange);
    connect(Offres_Grid, &QTableView::doubleClicked, this, [this] {
        // The amount prompt is no offer: its double-click asks for the amount.
        if (Etat == Etat_Montant) {
            Montant_Edit->setFocus();
            Montant_Edit->selectAll();
            return;
        }
        Envoyer_ButtonClick();
    });
    // The amount shown follows the row under the cursor once the clerk entered the list.
    connect(Offres, &TJeu_Donnees::Curseur_Deplace, this, [this] {
        if (Etat == Etat_Offres)
            Actualiser_Montant();
    });
    for (QWidget *W : {static_cast<QWidget *>(Numero_Edit), static_cast<QWidget *>(Offres_Grid), static_cast<QWidget *>(Montant_Edit),
                       static_cast<QWidget *>(Envoyer_Button), static_cast<QWidget *>(Annuler_Button)})
        W->installEventFilter(this);
    // Mouse presses land on the viewport, not on the view, so the viewport needs its own filter.
    Offres_Grid->viewport()->installEventFilter(this);
    // The window starts in the waiting layout.
    Config_Wait();
}

TThematique_Form::~TThematique_Form()
{
    // Cleared only while the engine still points at this window, so another window registered
    // since keeps its place.
    if (FMoteur && FMoteur->Fenetres_Offres[Operateur_ID] == this)
        FMoteur->Fenetres_Offres[Operateur_ID] = nullptr;
}

// ----- Opening -------------------------------------------------------------------------------

void TThematique_Form::Ouvrir(TExecution_Form *Moteur, int Id, const QString &Numero, const QString &Nom_Client)
{
    // When the window moves to another engine, the old engine forgets it, unless that engine
    // already holds another window.
    if (FMoteur && FMoteur != Moteur && FMoteur->Fenetres_Offres[Operateur_ID] == this)
        FMoteur->Fenetres_Offres[Operateur_ID] = nullptr;
    FMoteur = Moteur;
    if (FMoteur)
        FMoteur->Fenetres_Offres[Operateur_ID] = this;
    Transfert_ID = Id;
    Texte_Numero = Numero;
    Client_Name_Edit->setText(Nom_Client);
    FFermeture = false;

    // The opening steps run here once per showing, not on each activation: the window's own
    // message boxes give the activation back and must leave its state as it is.
    Executer_Ou_Afficher([] { Recharger_Supplements(); });
    // The fee and total start at zero; the amount is set by the layout that follows.
    Supplement_Edit->setText(QStringLiteral("0"));
    Total_Edit->setText(QStringLiteral("0"));
    // Until the clerk enters the list its selection does not show: Ooredoo red on red, the
    // others Djezzy's blue.
    const QColor Selection = Couleur_Windows(Operateur_ID == Operateur_Ooredoo ? 2297299 : 13604608);
    QPalette P = Offres_Grid->palette();
    P.setColor(QPalette::Active, QPalette::Highlight, Selection);
    P.setColor(QPalette::Inactive, QPalette::Highlight, Selection);
    Offres_Grid->setPalette(P);
    Offres_Parcourues = false;
    // The window starts waiting for the menu; the engine's fill and Config_Offres move it on.
    Etat = Etat_Attente_Menu;
    setWindowTitle(QString());
    // The default cancel message; TimerTimer replaces it when the delay runs out.
    Message_Annulation_Texte = Annulee_Par_L_Utilisateur;
    Numero_Edit->setText(Texte_Numero);
    Offres->Vider();
    Config_Wait();
    if (FMoteur)
        FMoteur->Fenetre_Offres_Ouverte.insert(Transfert_ID);
    // The subclass reset runs last, after all the shared state.
    Ouverture_Propre();
}

int TThematique_Form::Montrer(TExecution_Form *Moteur, int Id, const QString &Numero, const QString &Nom_Client)
{
    Ouvrir(Moteur, Id, Numero, Nom_Client);
    // Blocks in a local event loop until done() or a cancel ends it, and returns Accepted or
    // Rejected.
    return exec();
}

void TThematique_Form::done(int Resultat)
{
    // The countdown is stopped so that no tick cancels a window that has closed.
    Arreter_Compte_A_Rebours();
    if (FMoteur)
        FMoteur->Fenetre_Offres_Ouverte.remove(Transfert_ID);
    QDialog::done(Resultat);
}

void TThematique_Form::Fermer()
{
    // A close after a sent answer is an accept, so reject() and its cancel are never reached from
    // here.
    FFermeture = true;
    done(QDialog::Accepted);
}

// ----- Layouts ------------------------------------------------------------------------------

void TThematique_Form::Afficher_Montants(bool Visible)
{
    for (QWidget *W : {static_cast<QWidget *>(Montant_Label), static_cast<QWidget *>(Supplement_Label),
                       static_cast<QWidget *>(Total_Label), static_cast<QWidget *>(Montant_Edit),
                       static_cast<QWidget *>(Supplement_Edit), static_cast<QWidget *>(Total_Edit)})
        W->setVisible(Visible);
}

void TThematique_Form::Placer(int Hauteur, bool Montants, bool Liste, int Hauteur_Ligne)
{
    setFixedSize(Largeur_Fenetre, Hauteur);
    Label5->setGeometry(64, 10, 300, 36);
    Operateur_Logo->setGeometry(12, 6, 44, 44);
    Numero_Edit->setGeometry(12, 56, 540, 60);
    Client_Name_Edit->setGeometry(12, 124, 540, 30);
    Label4->setGeometry(12, 170, 200, 30);
    Wait_Animator->setGeometry(177, 189 + 60, 210, 24);
    const int Lignes = std::max(1, Offres->RecordCount());
    Offres_Grid->verticalHeader()->setDefaultSectionSize(Hauteur_Ligne);
    // The offer list grows with its rows: 5 offers at 22 px give 110 px. In the one-line layouts
    // the view is exactly one row tall.
    Offres_Grid->setGeometry(12, Haut_Liste, 540, Hauteur_Ligne == Hauteur_Ligne_Offre ? Offres->RecordCount() * Hauteur_Ligne : Hauteur_Ligne);
    (void)Lignes;
    // The buttons sit 50 px above the bottom and the amounts 92 px above the buttons. For 5 offers
    // the height is 465, so the buttons are at 415, the amounts at 323, and the list ends at 315.
    const int Bas = Hauteur - 50;
    Envoyer_Button->setGeometry(300, Bas, 120, 36);
    Annuler_Button->setGeometry(432, Bas, 120, 36);
    const int Haut_Montants = Bas - 92;
    Montant_Label->setGeometry(12, Haut_Montants, 170, 24);
    Supplement_Label->setGeometry(197, Haut_Montants, 170, 24);
    Total_Label->setGeometry(382, Haut_Montants, 170, 24);
    Montant_Edit->setGeometry(12, Haut_Montants + 26, 170, 40);
    Supplement_Edit->setGeometry(197, Haut_Montants + 26, 170, 40);
    Total_Edit->setGeometry(382, Haut_Montants + 26, 170, 40);
    Afficher_Montants(Montants);
    Offres_Grid->setVisible(Liste);
    Label4->setVisible(Liste);
}

void TThematique_Form::Config_Wait()
{
    // The waiting layout shows neither the list nor the amounts.
    Placer(Hauteur_Attente, false, false, Hauteur_Ligne_Offre);
    Wait_Animator->show();
    Envoyer_Button->setEnabled(false);
    Edit1->setFocus();
    Arreter_Compte_A_Rebours();
    setWindowTitle(QString());
    Montant_Edit->setReadOnly(true);
}

void TThematique_Form::Config_Offres()
{
    // The height follows the rows: 5 offers give 5*22+355 = 465 px, plus one pixel for Sellekni.
    Placer(Offres->RecordCount() * Hauteur_Ligne_Offre + 355 + (Operateur_ID == Operateur_Sellekni ? 1 : 0), true, true,
           Hauteur_Ligne_Offre);
    Wait_Animator->hide();
    Envoyer_Button->setEnabled(true);
    Offres_Grid->setFocus();
    Montant_Edit->setReadOnly(true);
    // The amount shows 0 here until the clerk enters the list.
    Actualiser_Montant();
    Demarrer_Compte_A_Rebours();
}

void TThematique_Form::Actualiser_Montant()
{
    const int L = Offres->Ligne_Courante();
    // Until Offres_Parcourues is set, the field shows 0 whatever row is current.
    Montant_Edit->setText(QString::number(Offres_Parcourues && L >= 0 ? Offres->Valeur(L, QStringLiteral("Montant")).toInt() : 0));
}

void TThematique_Form::Config_Une_Ligne(int Nouvel_Etat, QWidget *Focus)
{
    const bool Montant = Nouvel_Etat == Etat_Montant;
    // A confirmation gets one tall row of 377-205-60 = 112 px for the wrapped page text; the
    // amount prompt gets the usual 22 px row.
    Placer(Hauteur_Une_Ligne, Montant, true, Montant ? Hauteur_Ligne_Offre : Hauteur_Une_Ligne - Haut_Liste - 60);
    Wait_Animator->hide();
    Envoyer_Button->setEnabled(true);
    // The amount can be typed only in the amount state.
    Montant_Edit->setReadOnly(!Montant);
    Etat = Nouvel_Etat;
    Focus->setFocus();
    if (Montant)
        Montant_Edit->selectAll();
    Demarrer_Compte_A_Rebours();
}

// ----- Filling ------------------------------------------------------------------------------

void TThematique_Form::Remplir_les_Offres(const QStringList &Lignes)
{
    Offres->Vider();
    for (const QString &Ligne : Lignes) {
        QString Numero, Texte;
        int Montant = 0;
        // Lines the subclass splitter refuses are skipped.
        if (!Decouper(Ligne, Numero, Texte, Montant))
            continue;
        // The answer is cut to 6 characters and the text to 255 before storing.
        QVariantMap V{{QStringLiteral("Reponse"), Numero.left(6)},
                      {QStringLiteral("Offre"), Texte.left(255)},
                      {QStringLiteral("Montant"), Montant},
                      {QStringLiteral("Supplement"), 0.0},
                      {QStringLiteral("Prem"), QString()}};
        // Ooredoo rows keep a fee of 0.
        if (Operateur_ID != Operateur_Ooredoo)
            V[QStringLiteral("Supplement")] = double(Calculer_Supplement(Montant));
        // Sellekni rows keep Prem empty.
        if (Operateur_ID != Operateur_Sellekni)
            V[QStringLiteral("Prem")] = Texte.left(5);
        Offres->Ajouter_Ligne(V);
        // The subclass sees each kept line in list order.
        Offre_Ajoutee(Numero, Texte, Montant);
    }
    Offres->First();
    // Ooredoo's state is set by its own Config_Offres instead.
    if (Operateur_ID != Operateur_Ooredoo)
        Etat = Etat_Offres;
}

void TThematique_Form::Ajouter_Lien(const QString &Offre, const QString &Reponse)
{
    // Link rows carry an answer but no amount, fee or Prem.
    Offres->Ajouter_Ligne({{QStringLiteral("Offre"), Offre}, {QStringLiteral("Reponse"), Reponse}, {QStringLiteral("Montant"), 0},
                           {QStringLiteral("Supplement"), 0.0}, {QStringLiteral("Prem"), QString()}});
}

QString TThematique_Form::Offre_Courante() const
{
    const int L = Offres->Ligne_Courante();
    // Gives an empty text when no row is current.
    return L < 0 ? QString() : Offres->Texte(L, QStringLiteral("Offre"));
}

int TThematique_Form::Nombre_Offres() const { return Offres->RecordCount(); }

void TThematique_Form::Montant_EditChange()
{
    // Text that is not a number reads as 0.
    const int Montant = Montant_Edit->text().toInt();
    const int Frais = Calculer_Supplement(Montant);
    Supplement_Edit->setText(QString::number(Frais));
    // The sum is taken in 64 bits, so a nine-digit amount plus its fee cannot overflow.
    Total_Edit->setText(QString::number(qint64(Montant) + Frais));
    // The cursor is kept at the end of the field after each change.
    Montant_Edit->setCursorPosition(int(Montant_Edit->text().size()));
}

// ----- Countdown ----------------------------------------------------------------------------

void TThematique_Form::Demarrer_Compte_A_Rebours()
{
    // Each start gives the full duration. Config_Offres and Config_Une_Ligne start the countdown;
    // Config_Wait, done() and the send and cancel paths stop it.
    Temps_Restant = Duree_Compte_A_Rebours;
    setWindowTitle(QStringLiteral("Temps restant: %1 secondes").arg(Temps_Restant));
    Timer->start();
}

void TThematique_Form::Arreter_Compte_A_Rebours() { Timer->stop(); }

void TThematique_Form::TimerTimer()
{
    // With a duration of N, the title counts N-1 down to 0 on the first N ticks, and tick N+1
    // cancels.
    if (Temps_Restant >= 1) {
        --Temps_Restant;
        setWindowTitle(QStringLiteral("Temps restant: %1 secondes").arg(Temps_Restant));
        return;
    }
    // The expiry message replaces the user-cancel text in the row that Annuler_ButtonClick writes.
    Message_Annulation_Texte = Delai_Expire;
    Annuler_ButtonClick();
}

// ----- Envoyer ------------------------------------------------------------------------------

bool TThematique_Form::Dialogue_En_Cours() const
{
    if (!FMoteur)
        return false;
    const TOperation_Courante &O = FMoteur->Ligne(Operateur_ID).Operation_Courante;
    // All three must hold: the line runs an offer operation, it is this transaction's (its ID
    // compared as text), and the line's offer menu is open.
    return O.Mode_ID == Mode_Offre && O.Transfert_ID == QString::number(Transfert_ID)
        && FMoteur->Ligne(Operateur_ID).Etat_Ligne == Etat_Menu_Offres;
}

void TThematique_Form::Envoyer_ButtonClick()
{
    // A closed window ignores Enter and double-clicks that arrive late.
    if (!FMoteur || !isVisible())
        return;
    FMoteur->Ligne(Operateur_ID).Compteur_Erreurs = 0;
    Arreter_Compte_A_Rebours();
    // The state before the answer decides whether the countdown restarts when nothing was sent.
    const int Avant = Etat;
    bool Fait = false;
    Executer_Ou_Afficher([&] {
        // An answer sent after the dialogue ended would land in the next operation's.
        if ((Etat == Etat_Offres || Etat == Etat_Confirmation || Etat == Etat_Montant) && !Dialogue_En_Cours()) {
            Fermer();
            Fait = true;
            return;
        }
        Fait = Effectuer_Operation();
    });
    // Nothing went: the window still waits for the clerk, and so does its countdown.
    if (!Fait && isVisible() && (Avant == Etat_Offres || Avant == Etat_Confirmation || Avant == Etat_Montant))
        Demarrer_Compte_A_Rebours();
}

bool TThematique_Form::Est_Appris(const QString &Offre) const
{
    // With no active list in the engine, no offer counts as learned.
    if (!FMoteur || !FMoteur->Liste_Offres.Actif())
        return false;
    const TJeu_Donnees &L = FMoteur->Liste_Offres;
    // Searched row by row for an exact text match.
    for (int I = 0; I < L.Nombre_Lignes(); ++I)
        if (L.Texte(I, QStringLiteral("Offre")) == Offre)
            return true;
    return false;
}

bool TThematique_Form::Faire_Choix()
{
    const int L = Offres->Ligne_Courante();
    if (L < 0)
        return false;
    const QString Choix = Offres->Texte(L, QStringLiteral("Offre"));
    const QString Reponse = Offres->Texte(L, QStringLiteral("Reponse"));
    const int Montant = Offres->Valeur(L, QStringLiteral("Montant")).toInt();
    // The fee is read from the field that Montant_EditChange filled from the amount shown.
    const int Frais = Supplement_Edit->text().toInt();
    TOperation_Courante &O = FMoteur->Ligne(Operateur_ID).Operation_Courante;
    O.Montant = QString::number(Montant);
    O.Choix = Choix;
    // Worked out before anything is sent, so the close afterwards does not depend on what the send
    // changes.
    const bool Fermer_Apres = Est_Appris(Choix) && Confirmation_Automatique();

    // Only operators that choose together with an amount write it; Ooredoo's amount comes later,
    // in its own step.
    const std::optional<int> Montant_Ecrit = Choix_Avec_Montant() ? std::optional<int>(Montant) : std::nullopt;
    if (TJeu_Donnees *T = FMoteur->Liste_Transferts()) {
        // If the transaction has no row in the list, the list is left unchanged.
        const int R = FMoteur->Chercher_Ligne_Transfert(Transfert_ID);
        if (R >= 0) {
            T->Modifier_Valeur(R, QStringLiteral("Choix"), Choix);
            // The main window's list keeps no fee (its row menu reads it from the table).
            if (T->Index_Champ(QStringLiteral("Supplement")) >= 0)
                T->Modifier_Valeur(R, QStringLiteral("Supplement"), Frais);
            if (Montant_Ecrit)
                T->Modifier_Valeur(R, QStringLiteral("Montant_Transfert"), *Montant_Ecrit);
        }
    }
    try {
        TTable_Transferts::Ecrire_Choix_Offre(Transfert_ID, Choix, Frais, Montant_Ecrit);
    } catch (const Erreur_Telvane &E) {
        // The choice still goes to the operator; the row keeps its former text.
        FMoteur->Enregistrer_Trafic(QStringLiteral("Transaction %1 : %2").arg(Transfert_ID).arg(E.Message()), Operateur_ID);
    }

    FMoteur->Ligne(Operateur_ID).Ligne_Occupee = true;
    O.Reponse = Reponse;
    Envoyer_Au_Moteur(Reponse);
    Config_Wait();
    // The window now waits for the operator's next page or reply.
    Etat = Etat_Attente_Choix;
    if (Fermer_Apres)
        Fermer();
    return true;
}

// Choosing an offer confirms nothing: the operator's confirmation page (or PIN) does.
void TThematique_Form::Envoyer_Au_Moteur(const QString &Reponse) { FMoteur->Envoyer_Choix_Offre(Operateur_ID, Reponse); }

// ----- Cancel -------------------------------------------------------------------------------

void TThematique_Form::reject()
{
    // Esc and Alt+F4 cancel; a close by the engine or by a confirmation went through done().
    Annuler_ButtonClick();
}

void TThematique_Form::closeEvent(QCloseEvent *E)
{
    // A close from the window system always becomes a cancel; the window itself closes only
    // through done().
    E->ignore();
    if (isVisible())
        Annuler_ButtonClick();
}

void TThematique_Form::Annuler_ButtonClick()
{
    // Stopped first so that no tick starts a second cancel while message boxes are shown.
    Arreter_Compte_A_Rebours();
    // A hidden window is already closed, so there is nothing to cancel.
    if (!isVisible())
        return;
    Executer_Ou_Afficher([this] {
        if (!FMoteur)
            return;
        const TOperation_Courante &O = FMoteur->Ligne(Operateur_ID).Operation_Courante;
        if (O.Transfert_ID.toInt() == Transfert_ID && O.Reponse_Decisive_Envoyee) {
            // Too late: the operator has the answer that decides. Its word, the reply wait or
            // the balance settles the row, never this window.
            FMoteur->Enregistrer_Trafic(
                QStringLiteral("Transaction %1 : annulation trop tardive, la réponse est déjà partie").arg(Transfert_ID),
                Operateur_ID);
            return;
        }
        FMoteur->Ligne(Operateur_ID).Compteur_Erreurs = 0;
        // The cancel is marked on the line for this transaction before the state's own answer goes
        // out.
        FMoteur->Ligne(Operateur_ID).Annulation_Demandee.Demander(Transfert_ID);
        Annuler_Selon_Etat();
        if (TJeu_Donnees *T = FMoteur->Liste_Transferts()) {
            const int R = FMoteur->Chercher_Ligne_Transfert(Transfert_ID);
            if (R >= 0) {
                // The row is marked failed with the user-cancel text, or with the expiry text when
                // the countdown ran out.
                T->Modifier_Valeur(R, QStringLiteral("Status"), Status_Echec);
                T->Modifier_Valeur(R, QStringLiteral("Message_Transfert"), Message_Annulation_Texte);
            }
        }
        try {
            TTable_Transferts::Ecrire_Issue(Transfert_ID, Status_Echec, Message_Annulation_Texte);
        } catch (const Erreur_Telvane &E) {
            FMoteur->Enregistrer_Trafic(QStringLiteral("Transaction %1 : %2").arg(Transfert_ID).arg(E.Message()), Operateur_ID);
        }
        FMoteur->Afficher_Attente_Ligne(Operateur_ID, QStringLiteral("Annulation en cours..!"));
    });
    // This calls QDialog::done, not this class's done(), which is why the open-window mark is
    // removed by hand below; the countdown was already stopped at the top.
    QDialog::done(QDialog::Rejected);
    if (FMoteur)
        FMoteur->Fenetre_Offres_Ouverte.remove(Transfert_ID);
}

void TThematique_Form::Neutraliser()
{
    // Only the balance request that follows this transaction: another operation's
    // balance is not this cancel's to drop.
    TListe_Attente &L = FMoteur->Liste_Attente(Operateur_ID);
    if (L.IsEmpty())
        return;
    // Only the last queued request is looked at.
    const Requette_Liste_Attente &E = L.Last();
    if (E.Precedent_ID == Transfert_ID || E.Transfert_ID == Transfert_ID)
        FMoteur->Convertir_Mode_ID(Operateur_ID);
}

void TThematique_Form::Retirer_Entrees_En_Attente()
{
    TListe_Attente &L = FMoteur->Liste_Attente(Operateur_ID);
    for (;;) {
        // Removes this transaction's queued requests one by one and stops at the first of them in
        // Mode_Neutre, which stays in the queue.
        const int I = L.Chercher_Transfert(Transfert_ID);
        if (I < 0 || L[I].Mode_ID == Mode_Neutre)
            return;
        L.Delete(I);
    }
}

void TThematique_Form::Relancer_Attente_Ligne()
{
    // If the line has no reply timer, nothing is restarted.
    if (QTimer *T = FMoteur->Timer_Attente(Operateur_ID))
        T->start();
}

void TThematique_Form::Envoyer_Commande(const QString &Texte)
{
    // Stored as the line's last command before it is written; the reply wait then restarts.
    FMoteur->Ligne(Operateur_ID).Derniere_Commande = FMoteur->Commande_USSD(Operateur_ID, Texte);
    FMoteur->Envoyer_Commande_AT(FMoteur->Ligne(Operateur_ID).Derniere_Commande, Operateur_ID);
    Relancer_Attente_Ligne();
}

// ----- Keys ---------------------------------------------------------------------------------

bool TThematique_Form::eventFilter(QObject *Objet, QEvent *E)
{
    // A click on the list before it was entered counts as entering it: a FocusIn is handed to this
    // same filter.
    if (E->type() == QEvent::MouseButtonPress && Objet == Offres_Grid->viewport() && !Offres_Parcourues) {
        QFocusEvent Entree_Liste(QEvent::FocusIn);
        eventFilter(Offres_Grid, &Entree_Liste);
    }
    if (E->type() == QEvent::FocusIn && Objet == Offres_Grid && Etat == Etat_Offres) {
        // Entering the list: the amount follows the row and the selection shows.
        Offres_Parcourues = true;
        QPalette P = Offres_Grid->palette();
        P.setColor(QPalette::Active, QPalette::Highlight, Couleur_Windows(Couleur_Liste_Parcourue));
        P.setColor(QPalette::Inactive, QPalette::Highlight, Couleur_Windows(Couleur_Liste_Parcourue));
        Offres_Grid->setPalette(P);
        Actualiser_Montant();
    }
    // Anything other than a key press goes to the normal handling.
    if (E->type() != QEvent::KeyPress)
        return QDialog::eventFilter(Objet, E);
    if (Objet == Offres_Grid && !Offres_Parcourues && Etat == Etat_Offres) {
        // A key in the list enters it, whether or not the window had the focus to give.
        QFocusEvent Entree_Liste(QEvent::FocusIn);
        eventFilter(Offres_Grid, &Entree_Liste);
    }
    const auto *K = static_cast<QKeyEvent *>(E);
    // Both the main Return key and the keypad Enter count.
    const bool Entree = K->key() == Qt::Key_Return || K->key() == Qt::Key_Enter;
    if (Objet == Numero_Edit && Entree) {
        // Enter in the number field moves to the list instead of sending.
        Offres_Grid->setFocus();
        return true;
    }
    if (Objet == Offres_Grid) {
        if (Entree) {
            Envoyer_ButtonClick();
            return true;
        }
        const int N = Offres->RecordCount();
        // Down on the last row wraps to the first; RecNo counts from 1, and returning true keeps
        // the view from moving as well.
        if (K->key() == Qt::Key_Down && N > 0 && Offres->RecNo() == N) {
            Offres->First();
            return true;
        }
        // Up on the first row wraps to the last.
        if (K->key() == Qt::Key_Up && N > 0 && Offres->RecNo() == 1) {
            Offres->Last();
            return true;
        }
    }
    // Enter presses the focused button, as on the clerks' former system: the confirmation
    // page puts the focus on Envoyer for that (a Qt button without auto-default ignores it).
    if ((Objet == Envoyer_Button || Objet == Annuler_Button) && Entree) {
        static_cast<QPushButton *>(Objet)->click();
        return true;
    }
    // Only Ooredoo's amount field sends on Enter.
    if (Objet == Montant_Edit && Entree && Operateur_ID == Operateur_Ooredoo) {
        Envoyer_ButtonClick();
        return true;
    }
    return QDialog::eventFilter(Objet, E);
}

#include "operations/Thematique_Djezzy_Unit.h"
#include "operations/Thematique_Ooredoo_Unit.h"
#include "operations/Thematique_Sellekni_Unit.h"

// Keeps one window per operator. It is made on the first request with the Parent given then and
// reused after that; any other operator gives null.
TThematique_Form *Fenetre_Offres_Operateur(int Operateur_ID, QWidget *Parent)
{
    switch (Operateur_ID) {
    case Operateur_Djezzy:
        if (!Thematique_Djezzy_Form)
            Thematique_Djezzy_Form = new TThematique_Djezzy_Form(Parent);
        return Thematique_Djezzy_Form;
    case Operateur_Ooredoo:
        if (!Thematique_Ooredoo_Form)
            Thematique_Ooredoo_Form = new TThematique_Ooredoo_Form(Parent);
        return Thematique_Ooredoo_Form;
    case Operateur_Sellekni:
        if (!Thematique_Sellekni_Form)
            Thematique_Sellekni_Form = new TThematique_Sellekni_Form(Parent);
        return Thematique_Sellekni_Form;
    }
    return nullptr;
}
