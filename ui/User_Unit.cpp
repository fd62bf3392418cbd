#include "ui/User_Unit.h"

#include "common/Parametres_Unit.h"
#include "data/Administration_SQL.h"
#include "data/Connexions_Unit.h"
#include "data/Jeu_Donnees.h"
#include "data/Procedures_Grille.h"
#include "ui/Ajout_User_Unit.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
QString Texte_Type(const QVariant &V)
{
    if (V.isNull())
        return QString();
    switch (V.toInt()) {
    case 0: return QStringLiteral("Utilisateur simple");
    case 1: return QStringLiteral("Administrateur");
    }
    return QString();
}

QString Texte_Actif(const QVariant &V)
{
    if (V.isNull())
        return QString();
    switch (V.toInt()) {
    case 0: return QStringLiteral("Désactivé");
    case 1: return QStringLiteral("Activé");
    }
    return QString();
}
} // namespace

TUser_Form::TUser_Form(QWidget *Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("User_Form"));
    setWindowTitle(QStringLiteral("Utilisateurs"));
    const auto Bouton = [this](const QString &Texte, const char *Nom) {
        auto *B = new QPushButton(Texte, this);
        B->setObjectName(QLatin1String(Nom));
        B->setAutoDefault(false);
        return B;
    };
    Nouveau_Boutton = Bouton(QStringLiteral("Nouveau"), "Nouveau_Boutton");
    Modifier_Boutton = Bouton(QStringLiteral("Modifier"), "Modifier_Boutton");
    Activate_Boutton = Bouton(QStringLiteral("Désactiver"), "Activate_Boutton");
    auto *Barre = new QHBoxLayout;
    Barre->addWidget(Nouveau_Boutton);
    Barre->addWidget(Modifier_Boutton);
    Barre->addWidget(Activate_Boutton);
    Barre->addStretch();

    auto *Infos = new QGroupBox(QStringLiteral("Informations générales"), this);
    Nom_DBEdit = new QLineEdit(Infos);
    Nom_DBEdit->setObjectName(QStringLiteral("Nom_DBEdit"));
    UserName_DBEdit = new QLineEdit(Infos);
    UserName_DBEdit->setObjectName(QStringLiteral("UserName_DBEdit"));
    Nom_DBEdit->setReadOnly(true);
    UserName_DBEdit->setReadOnly(true);
    auto *Type = new QGroupBox(QStringLiteral("Type d'utilisateur"), Infos);
    Administrateur_DBRadio = new QRadioButton(QStringLiteral("Administrateur"), Type);
    Simple_DBRadio = new QRadioButton(QStringLiteral("Utilisateur simple"), Type);
    auto *Types = new QHBoxLayout(Type);
    Types->addWidget(Administrateur_DBRadio);
    Types->addWidget(Simple_DBRadio);
    Type->setEnabled(false);
    Actif_DBCheckBox = new QCheckBox(QStringLiteral("Compte actif"), Infos);
    Actif_DBCheckBox->setObjectName(QStringLiteral("Actif_DBCheckBox"));
    Actif_DBCheckBox->setEnabled(false);
    auto *Formulaire = new QFormLayout(Infos);
    Formulaire->addRow(QStringLiteral(" Nom"), Nom_DBEdit);
    Formulaire->addRow(QStringLiteral(" UserName"), UserName_DBEdit);
    Formulaire->addRow(Type);
    Formulaire->addRow(Actif_DBCheckBox);

    User = new TJeu_Donnees(this);
    User->setObjectName(QStringLiteral("User"));
    User->Definir_Calcul([](TJeu_Donnees &J, int L) {
        J.Modifier_Valeur(L, QStringLiteral("Type"), Texte_Type(J.Valeur(L, QStringLiteral("Type_ID"))));
        J.Modifier_Valeur(L, QStringLiteral("Actif_text"), Texte_Actif(J.Valeur(L, QStringLiteral("Actif"))));
    });
    User->Ajouter_Champ_Calcule(QStringLiteral("Type"), QMetaType::QString);
    User->Ajouter_Champ_Calcule(QStringLiteral("Actif_text"), QMetaType::QString);
    Modele = new TModele_Grille(User, this);
    const auto Colonne = [](const char *Champ, const char *Titre, int Largeur) {
        Colonne_Grille C;
        C.FieldName = QLatin1String(Champ);
        C.Titre = QString::fromUtf8(Titre);
        C.Largeur = Largeur;
        C.Style_Titre.Gras = true;
        return C;
    };
    Modele->Definir_Colonnes({Colonne("Nom", "Nom", 250), Colonne("UserName", "UserName", 160),
                              Colonne("Type", "Type", 160), Colonne("Actif_text", "Etat", 100)});
    User_DBGrid = Grille_Liste(this, "User_DBGrid", Modele);

    PopupMenu = new QMenu(this);
    Nouveau1 = PopupMenu->addAction(QStringLiteral("Nouveau"));
    Modifier1 = PopupMenu->addAction(QStringLiteral("Modifier"));
    Activate1 = PopupMenu->addAction(QStringLiteral("Désactiver"));
    connect(User_DBGrid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &P) { PopupMenu->popup(User_DBGrid->viewport()->mapToGlobal(P)); });

    auto *Page = new QVBoxLayout(this);
    Page->addLayout(Barre);
    Page->addWidget(Infos);
    Page->addWidget(User_DBGrid, 1);

    Ajout_User_Form = new TAjout_User_Form(this);

    connect(Nouveau_Boutton, &QPushButton::clicked, this, &TUser_Form::Nouveau_BouttonClick);
    connect(Modifier_Boutton, &QPushButton::clicked, this, &TUser_Form::Modifier_BouttonClick);
    connect(Activate_Boutton, &QPushButton::clicked, this, &TUser_Form::Activate_BouttonClick);
    connect(Nouveau1, &QAction::triggered, this, &TUser_Form::Nouveau_BouttonClick);
    connect(Modifier1, &QAction::triggered, this, &TUser_Form::Modifier_BouttonClick);
    connect(Activate1, &QAction::triggered, this, &TUser_Form::Activate_BouttonClick);
    connect(User, &TJeu_Donnees::Vue_Changee, this, [this] { Afficher_Ligne(); });
    connect(User, &TJeu_Donnees::Curseur_Deplace, this, [this] { Afficher_Ligne(); });
    connect(User, &TJeu_Donnees::Ligne_Changee, this, [this] { Afficher_Ligne(); });
    // Every close (Esc, the window's box): the layout is kept, the rows dropped.
    connect(this, &QDialog::finished, this, [this] {
        Enregistrer_Colonnes_Grille(User_DBGrid);
        User->Fermer();
    });
    Mettre_A_Jour_Boutons();
}

TUser_Form::~TUser_Form() = default;

bool TUser_Form::Acces_Autorise()
{
    try {
        return Utilisateur_Est_Administrateur(User_ID_Connecte);
    } catch (const std::exception &) {
        return false;
    }
}

int TUser_Form::exec()
{
    if (!Acces_Autorise()) {
        Afficher_Message(QStringLiteral("La liste des utilisateurs est réservée aux administrateurs!"));
        return QDialog::Rejected;
    }
    return QDialog::exec();
}

void TUser_Form::setVisible(bool Visible)
{
    if (Visible && !isVisible() && !Acces_Autorise()) {
        Afficher_Message(QStringLiteral("La liste des utilisateurs est réservée aux administrateurs!"));
        return;
    }
    QDialog::setVisible(Visible);
}

void TUser_Form::showEvent(QShowEvent *E)
{
    QDialog::showEvent(E);
    Charger_Utilisateurs();
}


void TUser_Form::Charger_Utilisateurs()
{
    // The password hashes stay in the database.
    Executer_Ou_Afficher([this] {
        User->Charger_Requete(Connection(), QStringLiteral("SELECT User_Id, Nom, UserName, Type_ID, Actif FROM User_Table "
                                                           "ORDER BY User_Id"));
    });
    Afficher_Ligne();
}

void TUser_Form::Afficher_Ligne()
{
    const int L = User->Ligne_Courante();
    Nom_DBEdit->setText(L >= 0 ? User->Texte(L, QStringLiteral("Nom")) : QString());
    UserName_DBEdit->setText(L >= 0 ? User->Texte(L, QStringLiteral("UserName")) : QString());
    const QVariant Type = L >= 0 ? User->Valeur(L, QStringLiteral("Type_ID")) : QVariant();
    Administrateur_DBRadio->setAutoExclusive(false);
    Simple_DBRadio->setAutoExclusive(false);
    Administrateur_DBRadio->setChecked(!Type.isNull() && Type.toInt() == 1);
    Simple_DBRadio->setChecked(!Type.isNull() && Type.toInt() == 0);
    Administrateur_DBRadio->setAutoExclusive(true);
    Simple_DBRadio->setAutoExclusive(true);
    Actif_DBCheckBox->setChecked(L >= 0 && User->Texte(L, QStringLiteral("Actif")) == QLatin1String("1"));
    Mettre_A_Jour_Boutons();
}

void TUser_Form::Mettre_A_Jour_Boutons()
{
    const bool Vide = User->IsEmpty();
    Modifier_Boutton->setEnabled(!Vide);
    Modifier1->setEnabled(!Vide);
    Activate_Boutton->setEnabled(!Vide);
    Activate1->setEnabled(!Vide);
    const int L = User->Ligne_Courante();
    const bool Actif = L >= 0 && User->Valeur(L, QStringLiteral("Actif")).toInt() == 1;
    const QString Texte = Actif ? QStringLiteral("Désactiver") : QStringLiteral("Activer");
    Activate_Boutton->setText(Texte);
    Activate1->setText(Texte);
}

void TUser_Form::Nouveau_BouttonClick()
{
    Ajout_User_Form->Preparer_Ajout();
    Montrer_Dialogue(*Ajout_User_Form);
    Charger_Utilisateurs();
    User->Last();
}

void TUser_Form::Modifier_BouttonClick()
{
    const int L = User->Ligne_Courante();
    if (L < 0)
        return;
    const QVariant ID = User->Valeur(L, QStringLiteral("User_Id"));
    Ajout_User_Form->Preparer_Modification(ID.toInt(), User->Texte(L, QStringLiteral("Nom")),
                                           User->Texte(L, QStringLiteral("UserName")),
                                           User->Valeur(L, QStringLiteral("Type_ID")).toInt());
    Montrer_Dialogue(*Ajout_User_Form);
    Charger_Utilisateurs();
    User->Locate(QStringLiteral("User_Id"), ID);
}

void TUser_Form::Activate_BouttonClick()
{
    const int L = User->Ligne_Courante();
    if (L < 0)
        return;
    const int ID = User->Valeur(L, QStringLiteral("User_Id")).toInt();
    const QString Nom = User->Texte(L, QStringLiteral("Nom"));
    const bool Actif = User->Valeur(L, QStringLiteral("Actif")).toInt() == 1;
    const QString Question = Actif ? QStringLiteral("Voulez vous vraiment désactiver l'utilisateur «%1»?")
                                   : QStringLiteral("Voulez vous vraiment Activer l'utilisateur «%1»?");
    if (!Demander_Oui_Non(Question.arg(Nom)))
        return;
    if (!Executer_Ou_Afficher([&] { Changer_Etat_Utilisateur(ID, !Actif); }))
        return;
    User->Modifier_Valeur(L, QStringLiteral("Actif"), Actif ? 0 : 1);
    Afficher_Ligne();
}

void Ouvrir_Liste_Utilisateurs(QWidget *Parent)
{
    if (!User_Form)
        User_Form = new TUser_Form(Parent);
    User_Form->setWindowState(Qt::WindowMaximized);
    User_Form->exec();
}
