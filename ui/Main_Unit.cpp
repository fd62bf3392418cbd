/*
 * Builds and runs the main window: a header with buttons and centred labels, a scrolling shop
 * banner, the strip of operator panels, the transaction grid and a footer, with the SQL that reads
 * the list from the transaction table, its archive or both. Helpers give a status its text and
 * colours, an operator number its name, and an amount its grouped "DA" form. The constructor
 * builds the widgets and then wires the grid's model: its columns, its paging of a cut selection
 * and its cell colours. It then ties every change of the list's rows to a footer recount and to
 * dropping cached row widths. It reads the last balances before handing them to the engine, and
 * Commencer then loads today's rows. Each window activation reruns FormActivate, and closing asks
 * for confirmation before the program ends.
 */
#include "ui/Main_Unit.h"

#include "common/Fontions_Procedures_Unit.h"
#include "common/Parametres_Unit.h"
#include "data/Connexions_Unit.h"
#include "data/Procedures_Grille.h"
#include "data/Procedures_SQL.h"
#include "engine/Execution_Unit.h"
#include "ui/Main_Unit_Interne.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScreen>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {
// The list reads the columns its grid, its calculation, the exchange viewer and the engine
// use; the others stay on the server (the row's date-time would cost a local-time conversion
// per row), the row menu reading its own for its row.
const QString Colonnes_Liste = QStringLiteral(
    "Transfert_ID, Mode_ID, Correspondant_Num, Montant_Transfert, Message_Transfert, User_ID, Status, Date, Heure, "
    "Ancien_Credit, Nouveau_Credit, Choix, EchangeOp, Ancien_Bonus, Nouveau_Bonus, Operateur_ID, ");
} // namespace

// Colonnes_Liste ends with ", ", so the correlated subquery is the last column, named client: the
// name of the Client_Table row whose Numero_Tel equals the row's number.
const QString TMain_Form::TransfertSQL = QStringLiteral("select ") + Colonnes_Liste + QStringLiteral(
    "(select Client_Table.Nom from Client_Table where "
    "Client_Table.Numero_Tel=Transfert_Table.Correspondant_Num) as client from transfert_table where Transfert_ID<>0");
// The same column list and subquery over the archive table, so both selects have the same columns
// in the same order.
const QString TMain_Form::Transfert_ArchiveSQL = QStringLiteral("select ") + Colonnes_Liste + QStringLiteral(
    "(select Client_Table.Nom from Client_Table where "
    "Client_Table.Numero_Tel=Transfert_Archive_Table.Correspondant_Num) as client from Transfert_Archive_Table "
    "where Transfert_ID<>0");
// UNION pairs the two selects column by column and drops duplicate rows. Within one translation
// unit, statics are initialised in order of definition, so this one must stay below the two it
// joins.
const QString TMain_Form::Transfert_ToutSQL = TMain_Form::TransfertSQL + QStringLiteral("\nunion\n") + TMain_Form::Transfert_ArchiveSQL;

using namespace Main_Interne;

namespace {
// Background of the header bar and of both footer labels, passed through Couleur_Windows.
const unsigned Couleur_Entete = 0x28BDEE;
} // namespace

// A null status gives an empty text, and so does any value not listed. Both 2 and 21 read
// "Succès".
QString Texte_Status(const QVariant &Status)
{
    if (Status.isNull())
        return QString();
    switch (Status.toInt()) {
    case 0: return QStringLiteral("En attente");
    case 1: return QStringLiteral("En cours..");
    case 2: return QStringLiteral("Succès");
    case 3: return QStringLiteral("Échec");
    case 4: return QStringLiteral("Réception");
    case 5: return QStringLiteral("Manque");
    case 6: return QStringLiteral("Annulation");
    case 7: return QStringLiteral("Wait..");
    case 21: return QStringLiteral("Succès");
    case 22: return QStringLiteral("Attente SMS");
    case Status_A_Verifier: return QStringLiteral("À vérifier");
    default: return QString();
    }
}

QString Nom_Operateur(int Operateur_ID)
{
    switch (Operateur_ID) {
    case 5: return QStringLiteral("Ooredoo");
    case 6: return QStringLiteral("Mobilis");
    case 7: return QStringLiteral("Djezzy");
    case 9: return QStringLiteral("Sellekni");
    default: return QString();
    }
}

// A null or unlisted status gives default colours, so the grid paints the cell itself. Statuses 7
// and 21 have a text but no colour here, and 3 and 6 share one.
Couleurs_Cellule Couleurs_Status(const QVariant &Status)
{
    const QColor Blanc(Qt::white);
    const QColor Texte_Fenetre = QPalette().color(QPalette::WindowText);
    if (Status.isNull())
        return {};
    switch (Status.toInt()) {
    case 0: return {Couleur_Windows(0x97E2FF), Texte_Fenetre};
    case 1: return {Couleur_Windows(0xF48039), Blanc};
    case 2: return {Couleur_Windows(0x40FF00), Texte_Fenetre};
    case 3: return {Couleur_Windows(0x3001E7), Blanc};
    case 4: return {Couleur_Windows(0xFC589D), Blanc};
    case 5: return {Couleur_Windows(0x0046FC), Blanc};
    case 6: return {Couleur_Windows(0x3001E7), Blanc};
    case 22: return {Couleur_Windows(0x0080FF), Blanc};
    // Teal, apart from every other status and from the window's yellows: the clerk checks
    // it before selling again.
    case Status_A_Verifier: return {Couleur_Windows(0xA0A000), Blanc};
    default: return {};
    }
}

// Rounds to the nearest whole number, then puts a space before each group of three digits, working
// from the right so the earlier positions stay valid. For example, 1234567.6 becomes 1234568, then
// "1234 568" at position 4, then "1 234 568" at position 1, giving "1 234 568 DA". A negative
// value gets its sign after the grouping: "-1 000 DA".
QString Formater_Montant_DA(const QVariant &Valeur)
{
    if (Valeur.isNull())
        return QString();
    const qlonglong N = std::llround(Valeur.toDouble());
    QString Chiffres = QString::number(std::llabs(N));
    for (int i = Chiffres.size() - 3; i > 0; i -= 3)
        Chiffres.insert(i, u' ');
    return (N < 0 ? QStringLiteral("-") : QString()) + Chiffres + QStringLiteral(" DA");
}

TMain_Form::TMain_Form(QWidget *Parent) : QMainWindow(Parent)
{
    setObjectName(QStringLiteral("Main_Form"));
    setWindowTitle(QStringLiteral("Telvane"));
    auto *Centre = new QWidget(this);
    setCentralWidget(Centre);
    auto *Colonne = new QVBoxLayout(Centre);
    Colonne->setContentsMargins(0, 0, 0, 0);
    Colonne->setSpacing(0);

    // Buttons are first parented to the window; adding them to the header's layout reparents them
    // to the bar.
    const auto Bouton = [this](const char *Nom, const QString &Texte) {
        auto *B = new QPushButton(Texte, this);
        B->setObjectName(QLatin1String(Nom));
        return B;
    };
    const auto Fond = [](QWidget *W, unsigned Couleur) {
        W->setAutoFillBackground(true);
        QPalette P = W->palette();
        P.setColor(QPalette::Window, Couleur_Windows(Couleur));
        W->setPalette(P);
    };

    // Soft_Label and Numero_Label are children of the bar but not in its layout.
    // Placer_Labels_Entete positions them by hand at y 3 and 35 within its 53 pixels.
    PanelHeader_Principal = new QWidget(Centre);
    PanelHeader_Principal->setObjectName(QStringLiteral("PanelHeader_Principal"));
    PanelHeader_Principal->setFixedHeight(53);
    Fond(PanelHeader_Principal, Couleur_Entete);
    Operation_Button = Bouton("Operation_Button", QStringLiteral("Opération"));
    Activation_Button = Bouton("Activation_Button", QStringLiteral("Activation"));
    Rechercher_Button = Bouton("Rechercher_Button", QStringLiteral("Rechercher"));
    // 70 pixels, or what their texts need.
    for (QPushButton *B : {Activation_Button, Rechercher_Button})
        B->setFixedWidth(std::max(70, B->sizeHint().width()));
    Afficher_Credits_Button = Bouton("Afficher_Credits_Button", QStringLiteral("Crédits"));
    Menu_Button = Bouton("Menu_Button", QStringLiteral("Menu"));
    Parametres_Button = Bouton("Parametres_Button", QStringLiteral("Paramètres"));
    Soft_Label = new QLabel(PanelHeader_Principal);
    Soft_Label->setObjectName(QStringLiteral("Soft_Label"));
    Numero_Label = new QLabel(PanelHeader_Principal);
    Numero_Label->setObjectName(QStringLiteral("Numero_Label"));
    auto *Entete = new QHBoxLayout(PanelHeader_Principal);
    Entete->addWidget(Operation_Button);
    Entete->addWidget(Activation_Button);
    Entete->addWidget(Rechercher_Button);
    Entete->addStretch();
    Entete->addWidget(Afficher_Credits_Button);
    Entete->addWidget(Menu_Button);
    Entete->addWidget(Parametres_Button);
    Colonne->addWidget(PanelHeader_Principal);

    Magasin_LED = new QLabel(Centre);
    Magasin_LED->setObjectName(QStringLiteral("Magasin_LED"));
    Colonne->addWidget(Magasin_LED);
    // Every 50 ms the banner moves its first character to the end: "ABC" becomes "BCA". A text of
    // 0 or 1 character stays still. Regler_Paneau_Publicitaire starts the timer.
    Defilement_LED = new QTimer(this);
    Defilement_LED->setInterval(50);
    connect(Defilement_LED, &QTimer::timeout, this, [this] {
        if (FTexte_LED.size() > 1) {
            FTexte_LED = FTexte_LED.mid(1) + FTexte_LED.front();
            Magasin_LED->setText(FTexte_LED);
        }
    });

    Restaure_Button_Panel = new QWidget(Centre);
    Restaure_Button_Panel->setObjectName(QStringLiteral("Restaure_Button_Panel"));
    Restaure_Button = new QPushButton(QStringLiteral("Restaurer"), Restaure_Button_Panel);
    Restaure_Button->setObjectName(QStringLiteral("Restaure_Button"));
    Infor_Container = new QWidget(Restaure_Button_Panel);
    Infor_Container->setObjectName(QStringLiteral("Infor_Container"));
    Infor_Container->setFixedHeight(Hauteur_Bande);
    // The strip takes the rest of the width beside the restore button, at the fixed height
    // Hauteur_Bande.
    auto *Panneaux = new QHBoxLayout(Restaure_Button_Panel);
    Panneaux->setContentsMargins(0, 0, 0, 0);
    Panneaux->setSpacing(2);
    Panneaux->addWidget(Restaure_Button);
    Panneaux->addWidget(Infor_Container, 1);
    Colonne->addWidget(Restaure_Button_Panel);
    Creer_Panneaux();

    Transfert = new TJeu_Donnees(this);
    Transfert->setObjectName(QStringLiteral("Transfert"));
    Modele_Transfert = new TModele_Grille(Transfert, this);
    Transf_DBGrid = new QTableView(Centre);
    Transf_DBGrid->setObjectName(QStringLiteral("Transf_DBGrid"));
    Transf_DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Transf_DBGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // 28 pixels, or two lines of the grid's font when it is taller: an operator's message
    // wider than its column goes on to a second line.
    Transf_DBGrid->verticalHeader()->setDefaultSectionSize(std::max(28, 2 * QFontMetrics(Transf_DBGrid->font()).lineSpacing() + 4));
    // Word wrap lets a long message use the second line that the row height allows.
    Transf_DBGrid->setWordWrap(true);
    Transf_DBGrid->verticalHeader()->hide();
    Transf_DBGrid->horizontalHeader()->setSectionsMovable(true);
    Transf_DBGrid->horizontalHeader()->setStretchLastSection(true);
    Transf_DBGrid->setSortingEnabled(true);
    // Newest first until the clerk clicks a title.
    Transf_DBGrid->horizontalHeader()->setSortIndicator(-1, Qt::DescendingOrder);
    {
        QPalette P = Transf_DBGrid->palette();
        P.setColor(QPalette::Base, Couleur_Windows(0x8EE0FB));
        Transf_DBGrid->setPalette(P);
    }
    Colonne->addWidget(Transf_DBGrid, 1);

    // Both footers get the same look in one loop; the empty one starts hidden.
    Panel_Pied = new QLabel(Centre);
    Panel_Pied->setObjectName(QStringLiteral("Panel_Pied"));
    Panel_Pied_Vide = new QLabel(Centre);
    Panel_Pied_Vide->setObjectName(QStringLiteral("Panel_Pied_Vide"));
    for (QLabel *Pied : {Panel_Pied, Panel_Pied_Vide}) {
        Pied->setFixedHeight(26);
        Pied->setAlignment(Qt::AlignCenter);
        Fond(Pied, Couleur_Entete);
        QPalette P = Pied->palette();
        P.setColor(QPalette::WindowText, Qt::white);
        Pied->setPalette(P);
        QFont F = Pied->font();
        F.setBold(true);
        Pied->setFont(F);
        Colonne->addWidget(Pied);
    }
    Panel_Pied_Vide->hide();

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    const auto Action = [this](const char *Nom, const QString &Texte) {
        QAction *A = PopupMenu->addAction(Texte);
        A->setObjectName(QLatin1String(Nom));
        return A;
    };
    USSD_Button = Action("USSD_Button", QStringLiteral("USSD"));
    Maj_Button = Action("Maj_Button", QStringLiteral("Mise à jour du logiciel"));
    PopupMenu->addSeparator();
    Client_List_Button = Action("Client_List_Button", QStringLiteral("Clients"));
    User_List_Button = Action("User_List_Button", QStringLiteral("Utilisateurs"));
    Change_PW_Button = Action("Change_PW_Button", QStringLiteral("Changer mot de passe"));
    PopupMenu->addSeparator();
    Quitter1 = Action("Quitter1", QStringLiteral("Quitter"));
    // Quitting goes through close(), so closeEvent's confirmation applies to the menu entry too.
    connect(Quitter1, &QAction::triggered, this, &QWidget::close);
    connect(Operation_Button, &QPushButton::clicked, this, [this] { Lancer_Fenetre_Operation(QString()); });
    Operation_Button->setToolTip(QStringLiteral("Opérations (+ ou 0)"));
    // Keys reach the window first, whichever control has the focus.
    qApp->installEventFilter(this);

    // The columns of the grid and the calculated fields of each row.
    const QList<std::tuple<const char *, QString, int, Qt::Alignment, bool>> Colonnes = {
        {"Nom_Du_User_Calcule", QStringLiteral("Utilisateur"), 81, Qt::AlignLeft, true},
        {"Choix", QStringLiteral("Mode"), 93, Qt::AlignLeft, true},
        {"Nom_Calcule", QStringLiteral("Client"), 89, Qt::AlignLeft, true},
        {"Correspondant_Num", QStringLiteral("Numéro"), 130, Qt::AlignHCenter, true},
        {"Montant_Transfert", QStringLiteral("Montant"), 76, Qt::AlignRight, true},
        {"Date_Heure_Calcule", QStringLiteral("Date & Heure"), 169, Qt::AlignHCenter, false},
        {"Ancien_Credit", QStringLiteral("Ancien Crédit"), 64, Qt::AlignRight, false},
        {"Nouveau_Credit", QStringLiteral("Nouveau Crédit"), 64, Qt::AlignRight, false},
        {"Difference_Credit", QStringLiteral("Différence"), 84, Qt::AlignRight, true},
        {"Status_Calcule", QStringLiteral("Status"), 60, Qt::AlignHCenter, true},
        {"Message_Transfert", QStringLiteral("Message opérateur"), 58, Qt::AlignLeft, false},
        {"Operateur_Calcule", QStringLiteral("Opérateur"), 19, Qt::AlignHCenter, true},
    };
    // A right-aligned entry keeps its title right-aligned, but its cells are drawn left-aligned.
    // Titles are always bold, and cells are bold by the last value of each entry.
    QList<Colonne_Grille> Grille;
    for (const auto &[Champ, Titre, Largeur, Alignement, Gras] : Colonnes) {
        Colonne_Grille C;
        C.FieldName = QLatin1String(Champ);
        C.Titre = Titre;
        C.Largeur = Largeur;
        C.Alignement = Alignement == Qt::AlignRight ? Qt::AlignLeft : Alignement;
        C.Alignement_Titre = Alignement;
        C.Style.Gras = Gras;
        C.Style_Titre.Gras = true;
        Grille << C;
    }
    // Gives the list its calculated fields, which several columns name, before the model takes its
    // columns.
    Preparer_Liste_Transferts(*Transfert);
    Modele_Transfert->Definir_Colonnes(Grille);
    // The grid reaching its last row reads the next page of a cut selection.
    Modele_Transfert->Definir_Suite([this] { return Selection_Coupee() && !FPage_En_Panne; },
                                    [this] { Charger_Page_Suivante(); });
    Modele_Transfert->Definir_Coloriage([](const TJeu_Donnees &Jeu, int Ligne, const QString &Champ) {
        Couleurs_Cellule C = Couleurs_Status(Jeu.Valeur(Ligne, QStringLiteral("Status")));
        // An Ooredoo credit advance that cost more than its amount.
        const QString Numero = Jeu.Texte(Ligne, QStringLiteral("Correspondant_Num"));
        // The comparison ignores case, so this literal matches the Difference_Credit column. The
        // size check keeps at(1) in range. For example, an amount of 100 with a difference of 120
        // after Arrondi turns the background, while 120 against 120 does not. Only the background
        // changes; the text keeps the status's colour.
        if (Champ.compare(QLatin1String("DIfference_Credit"), Qt::CaseInsensitive) == 0 && Numero.size() > 1
            && (Numero.at(1) == u'2' || Numero.at(1) == u'5')
            && Jeu.Texte(Ligne, QStringLiteral("Choix")).contains(QLatin1String("SABBAQLI"))
            && Arrondi(Jeu.Valeur(Ligne, QStringLiteral("Montant_Transfert"))) < Arrondi(Jeu.Valeur(Ligne, QStringLiteral("Difference_Credit"))))
            C.Fond = Couleur_Windows(0x0046FC);
        return C;
    });
    // The grid is attached once its columns, its paging and its colouring are all set.
    Modele_Transfert->Attacher_Vue(Transf_DBGrid);
    Creer_Menus();
    // Any change of the rows (a new row, an outcome, a settlement, a received credit) sums
    // the footer again once the event is handled.
    connect(Transfert, &TJeu_Donnees::Vue_Changee, this, &TMain_Form::Pied_Perime);
    // The three row signals each mark the footer stale too; the lambda ignores their arguments.
    for (auto Signal : {&TJeu_Donnees::Ligne_Changee, &TJeu_Donnees::Ligne_Apparue, &TJeu_Donnees::Ligne_Disparue})
        connect(Transfert, Signal, this, [this] { Pied_Perime(); });
    // After a reset, row numbers no longer name the same rows, so every cached width goes.
    connect(Modele_Transfert, &QAbstractItemModel::modelReset, this, [this] { FLargeurs_Lignes.clear(); });
    // FLargeurs_Lignes is keyed by the list's row, so each view position is first mapped through
    // Ligne_A_La_Position. A change over positions 3 to 5 drops three entries.
    const auto Oublier_Largeurs = [this](int Premiere, int Derniere) {
        for (int P = Premiere; P <= Derniere; ++P)
            FLargeurs_Lignes.remove(Transfert->Ligne_A_La_Position(P));
    };
    connect(Modele_Transfert, &QAbstractItemModel::dataChanged, this,
            [Oublier_Largeurs](const QModelIndex &A, const QModelIndex &B) { Oublier_Largeurs(A.row(), B.row()); });
    // A row shown again may have changed while it was hidden.
    connect(Modele_Transfert, &QAbstractItemModel::rowsInserted, this,
            [Oublier_Largeurs](const QModelIndex &, int A, int B) { Oublier_Largeurs(A, B); });
    // Saved widths and order are restored before the save handlers are connected, so restoring
    // them writes nothing back. A resize saves only outside Ajuster_Colonnes.
    Charger_Colonnes_Grille(Transf_DBGrid);
    connect(Transf_DBGrid->horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
        if (!FAjustement_Colonnes)
            Enregistrer_Colonnes_Grille(Transf_DBGrid);
    });
    // A moved column is always saved, even while the columns are being fitted.
    connect(Transf_DBGrid->horizontalHeader(), &QHeaderView::sectionMoved, this, [this] { Enregistrer_Colonnes_Grille(Transf_DBGrid); });

    try {
        Charger_Derniers_Credits();
    } catch (const std::exception &) {
        // The engine starts from 0 when the balances can't be read.
    }
    Bonus_Djezzy_Label->clear();
    Bonus_Ooredoo_Label->clear();
    // Must follow Charger_Derniers_Credits: it hands the engine the balances just read, or their
    // zero defaults when reading failed.
    Relier_Moteur();
    Charger_Cofig_Affichage();
    Amenager_Panels();
    Former_Buttons();
    Seil_Alerte_Credit_Djezzy = Seil_Alerte_Credit_Ooredoo = Seil_Alerte_Credit_Mobilis = 0;
}

void TMain_Form::Commencer()
{
    const QString Aujourdhui = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    // The day's rows read again, even when the list holds the day already.
    FCondition_Chargee = {};
    // The list's filter compares Date with today's dd/MM/yyyy text, while the server's condition
    // uses the same day converted by Convertir_Date_SQL.
    Filtrer_Transfert(QStringLiteral("Date='") + Aujourdhui + u'\'', QStringLiteral("Date=") + Convertir_Date_SQL(Aujourdhui));
    // With no screen known, the geometry is left as it is.
    if (const QScreen *Ecran = screen())
        setGeometry(QRect(QPoint(0, 0), Ecran->size()));
}

void TMain_Form::Regler_Paneau_Publicitaire()
{
    QSqlQuery Q(Connection());
    // Only the first row is read: shop name and address joined by two spaces. If the query fails
    // or returns no row, the previous banner text stays.
    if (Q.exec(QStringLiteral("SELECT Raison_Sociale, Adresse FROM informations_personnelles_table")) && Q.next())
        FTexte_LED = Q.value(0).toString() + QStringLiteral("  ") + Q.value(1).toString();
    Magasin_LED->setText(FTexte_LED);
    // The timer is started only once, however often the window is activated.
    if (!Defilement_LED->isActive())
        Defilement_LED->start();
    Soft_Label->setText(QStringLiteral("Telvane version 27-Avril-2025"));
    Numero_Label->setText(Numero_Distributeur);
    // The new texts change the labels' widths, so they are centred again.
    Placer_Labels_Entete();
}

void TMain_Form::FormActivate()
{
    try {
        // An error in the banner is swallowed, so the distributor option, the archiving and the
        // Mobilis restore still run.
        Regler_Paneau_Publicitaire();
    } catch (const std::exception &) {
    }
    Regler_Option_Distributeur();
    // The Activation button shows only on the post that is the server.
    Activation_Button->setVisible(Le_Poste_Est_Serveur);
    Archiver_Operations_Anciennes();
    Restaurer_Distributeur_Mobilis();
}

bool TMain_Form::event(QEvent *E)
{
    const bool Resultat = QMainWindow::event(E);
    // The base class handles the event first. FormActivate then runs on every activation, not only
    // the first, so archiving and the Mobilis restore repeat each time.
    if (E->type() == QEvent::WindowActivate)
        FormActivate();
    return Resultat;
}

void TMain_Form::Placer_Labels_Entete()
{
    // Sized to their texts first, so centring uses the real widths. A bar 800 wide with a label
    // 200 wide puts it at x 300.
    Soft_Label->adjustSize();
    Numero_Label->adjustSize();
    Soft_Label->move((PanelHeader_Principal->width() - Soft_Label->width()) / 2, 3);
    Numero_Label->move((PanelHeader_Principal->width() - Numero_Label->width()) / 2, 35);
    // With no distributor number, its label stays hidden.
    Numero_Label->setVisible(!Numero_Distributeur.isEmpty());
}

void TMain_Form::resizeEvent(QResizeEvent *E)
{
    QMainWindow::resizeEvent(E);
    // The labels are placed by hand, so a resize must centre them again.
    Placer_Labels_Entete();
}

void TMain_Form::Quitter_Si_Fermeture_Demandee()
{
    // Also the engine's hook: it ends the program only once closeEvent has set the flag.
    if (Fermeture_Demandee)
        Mettre_Fin_Programme();
}

void TMain_Form::closeEvent(QCloseEvent *E)
{
    // The event is always ignored, so Qt never closes the window itself; the program ends only
    // through Mettre_Fin_Programme, and declining the question leaves everything running.
    E->ignore();
    if (!Demander_Oui_Non(QStringLiteral("Voulez vous vraiment quitter le logiciel ?"), QString(), true))
        return;
    // The local server is stopped only when start-up provided a way to do it, and before the flag
    // is set.
    if (Arreter_Serveur_Local)
        Arreter_Serveur_Local();
    Fermeture_Demandee = true;
    Quitter_Si_Fermeture_Demandee();
}
