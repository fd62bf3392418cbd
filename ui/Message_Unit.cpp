#include "ui/Message_Unit.h"

#include "data/Jeu_Donnees.h"

#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QScreen>
#include <QVBoxLayout>

namespace {
const char *const Champs[] = {"Nom_Du_User_Calcule", "Choix",          "Nom_Calcule",       "Correspondant_Num",
                              "Montant_Transfert",   "Date_Heure_Calcule", "Ancien_Credit",  "Nouveau_Credit",
                              "Difference_Credit",   "Status_Calcule", "Operateur_Calcule"};
const char *const Titres[] = {"Utilisateur:", "Mode:", "Client:", "Numéro:", "Montant:", "Date_Heure:",
                              "Crédit + Bonus avant:", "Crédit + Bonus après:", "Difference de crédit:", "Status:",
                              "Opérateur:"};
} // namespace

TMessage_Form::TMessage_Form(TJeu_Donnees *Transfert, QWidget *Parent) : QDialog(Parent), FTransfert(Transfert)
{
    setObjectName(QStringLiteral("Message_Form"));
    setWindowTitle(QStringLiteral("Echange"));
    resize(859, 549);
    if (const QScreen *Ecran = QGuiApplication::primaryScreen())
        move(Ecran->availableGeometry().center() - rect().center());

    auto *Gauche = new QWidget(this);
    auto *Formulaire = new QFormLayout;
    for (std::size_t I = 0; I < std::size(Champs); ++I) {
        auto *Valeur = new QLabel(Gauche);
        Valeur->setObjectName(QLatin1String(Champs[I]));
        Valeur->setTextInteractionFlags(Qt::TextSelectableByMouse);
        QFont F = Valeur->font();
        F.setBold(true);
        Valeur->setFont(F);
        Formulaire->addRow(QString::fromUtf8(Titres[I]), Valeur);
        Valeurs << Valeur;
    }
    Message_Memo = new QPlainTextEdit(Gauche);
    Message_Memo->setObjectName(QStringLiteral("Message_Transfert"));
    Message_Memo->setReadOnly(true);
    auto *Colonne_Gauche = new QVBoxLayout(Gauche);
    Colonne_Gauche->setContentsMargins(0, 0, 0, 0);
    Colonne_Gauche->addLayout(Formulaire);
    Colonne_Gauche->addWidget(Message_Memo, 1);
    Gauche->setFixedWidth(330);

    auto *Droite = new QVBoxLayout;
    auto *Titre = new QLabel(QStringLiteral("Echange opérateur"), this);
    QFont F = Titre->font();
    F.setBold(true);
    Titre->setFont(F);
    EchangeOp_Memo = new QPlainTextEdit(this);
    EchangeOp_Memo->setObjectName(QStringLiteral("EchangeOp"));
    EchangeOp_Memo->setReadOnly(true);
    EchangeOp_Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Droite->addWidget(Titre);
    Droite->addWidget(EchangeOp_Memo, 1);

    auto *Haut = new QHBoxLayout;
    Haut->addWidget(Gauche);
    Haut->addLayout(Droite, 1);

    const auto Bouton = [this](const char *Nom, const QString &Texte) {
        auto *B = new QPushButton(Texte, this);
        B->setObjectName(QLatin1String(Nom));
        B->setAutoDefault(false);
        return B;
    };
    Premier_Button = Bouton("Premier_Button", QStringLiteral("|<"));
    Precedent_Button = Bouton("Precedent_Button", QStringLiteral("<"));
    Suivant_Button = Bouton("Suivant_Button", QStringLiteral(">"));
    Dernier_Button = Bouton("Dernier_Button", QStringLiteral(">|"));
    Fermer_Button = Bouton("Fermer_Button", QStringLiteral("Fermer"));
    Fermer_Button->setDefault(true);
    auto *Bas = new QHBoxLayout;
    for (QPushButton *B : {Premier_Button, Precedent_Button, Suivant_Button, Dernier_Button})
        Bas->addWidget(B);
    Bas->addStretch();
    Bas->addWidget(Fermer_Button);

    auto *Tout = new QVBoxLayout(this);
    Tout->addLayout(Haut, 1);
    Tout->addLayout(Bas);

    connect(Premier_Button, &QPushButton::clicked, this, [this] { FTransfert->First(); });
    connect(Precedent_Button, &QPushButton::clicked, this, [this] { FTransfert->Prior(); });
    connect(Suivant_Button, &QPushButton::clicked, this, [this] { FTransfert->Next(); });
    connect(Dernier_Button, &QPushButton::clicked, this, [this] { FTransfert->Last(); });
    connect(Fermer_Button, &QPushButton::clicked, this, &QDialog::accept);
    // Bound to the list: its cursor and its values.
    connect(FTransfert, &TJeu_Donnees::Curseur_Deplace, this, &TMessage_Form::Afficher_Ligne);
    connect(FTransfert, &TJeu_Donnees::Ligne_Changee, this, &TMessage_Form::Afficher_Ligne);
    connect(FTransfert, &TJeu_Donnees::Vue_Changee, this, &TMessage_Form::Afficher_Ligne);
    Afficher_Ligne();
}

void TMessage_Form::Afficher_Ligne()
{
    const int L = FTransfert->Ligne_Courante();
    const auto Texte = [&](const char *Champ) {
        return L < 0 || FTransfert->Index_Champ(QLatin1String(Champ)) < 0 ? QString()
                                                                           : FTransfert->Texte_Affiche(L, QLatin1String(Champ));
    };
    for (std::size_t I = 0; I < std::size(Champs); ++I)
        Valeurs[int(I)]->setText(Texte(Champs[I]));
    EchangeOp_Memo->setPlainText(Texte("EchangeOp"));
    Message_Memo->setPlainText(Texte("Message_Transfert"));
}
