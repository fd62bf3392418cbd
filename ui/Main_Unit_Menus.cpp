// The main window's commands: the grid's row menu (relaunch, edit, exchange, delete,
// contact), the keys, the header buttons, the main menu and the panels' toggles.
#include "ui/Main_Unit.h"

#include "common/Dialogues_Unit.h"
#include "common/Erreur.h"
#include "common/Fontions_Procedures_Unit.h"
#include "common/Parametres_Unit.h"
#include "data/Connexions_Unit.h"
#include "data/Data_Unit.h"
#include "data/Procedures_SQL.h"
#include "engine/Execution_Unit.h"
#include "operations/Config_COM_Unit.h"
#include "operations/Operation_Unit.h"
#include "operations/Pin_Unit.h"
#include "ui/Filtre_Unit.h"
#include "ui/Export_Excel.h"
#include "ui/Message_Unit.h"

#include <QApplication>
#include <QCursor>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProgressDialog>
#include <QScreen>
#include <cmath>

namespace {

int Entier(const QVariant &V) { return V.isNull() ? 0 : int(std::lround(V.toDouble())); }

// The line that queues a row again: its operator's, or for a row without one the number's
// (second character 2/5 Ooredoo, 3/6 Mobilis, 4/7 Djezzy). A card recharge holds a card
// code in place of a number: it goes on the Sellekni line whatever its operator reads.
int Ligne_De_Relance(const Ligne_Grille &L)
{
    if (L.Mode_ID == Mode_Recharge_Sellekni)
        return Operateur_Sellekni;
    if (Est_Operateur_Ligne(L.Operateur_ID))
        return L.Operateur_ID;
    const QChar C = L.Correspondant_Num.size() > 1 ? L.Correspondant_Num.at(1) : QChar();
    if (C == u'2' || C == u'5')
        return Operateur_Ooredoo;
    if (C == u'3' || C == u'6')
        return Operateur_Mobilis;
    if (C == u'4' || C == u'7')
        return Operateur_Djezzy;
    return 0;
}

int Com_Ligne(const TExecution_Form &E, int Op)
{
    switch (Op) {
    case Operateur_Ooredoo: return E.Com_Ooredoo;
    case Operateur_Mobilis: return E.Com_Mobilis;
    case Operateur_Djezzy: return E.Com_Djezzy;
    case Operateur_Sellekni: return E.Com_Sellekni;
    default: return 0;
    }
}

// Index of the queued operation (not of a balance request that names it) in the list.
int Index_Operation(const TListe_Attente &Liste, int Id)
{
    return Liste.Chercher([Id](const Requette_Liste_Attente &E) { return E.Transfert_ID == Id && Est_Mode_Operation(E.Mode_ID); });
}

// The engine holds the operation on its line now (sent, or its outcome not stored yet):
// a second sending or a deletion would lose track of money already moving.
bool Envoi_En_Cours(int Id)
{
    if (!Execution_Form || !Execution_Form->Transfert_Tenu(Id))
        return false;
    for (int Op : Operateurs_Lignes)
        if (Index_Operation(Execution_Form->Liste_Attente(Op), Id) >= 0)
            return false;
    return true;
}

const QString Texte_En_Cours = QStringLiteral("Cette opération est en cours d'envoi: attendez son résultat.");
// A doubtful row is the only record of a transfer that may have gone through.
const QString Texte_A_Verifier = QStringLiteral(
    "Cette opération est « À vérifier » : le transfert a peut-être été effectué. Elle ne peut pas être supprimée "
    "tant que son résultat n'est pas réglé.");
} // namespace

void TMain_Form::Creer_Menus()
{
    Global_PopupMenu = new QMenu(this);
    Global_PopupMenu->setObjectName(QStringLiteral("Global_PopupMenu"));
    const auto Action = [this](const char *Nom, const QString &Texte) {
        QAction *A = Global_PopupMenu->addAction(Texte);
        A->setObjectName(QLatin1String(Nom));
        return A;
    };
    Relancer_Global_Bouton = Action("Relancer_Global_Bouton", QStringLiteral("Relancer"));
    Editer_Global_Bouton = Action("Editer_Global_Bouton", QStringLiteral("Editer"));
    Voirdtails_Button = Action("Voirdtails_Button", QStringLiteral("Voir les échanges"));
    Global_PopupMenu->addSeparator();
    Supprimer_Global_Bouton = Action("Supprimer_Global_Bouton", QStringLiteral("Supprimer"));
    Enregistrer_Contact_Bouton = Action("Enregistrer_Contact_Bouton", QStringLiteral("Enregistrer le contact"));
    connect(Relancer_Global_Bouton, &QAction::triggered, this, &TMain_Form::Relancer_Global_BoutonClick);
    connect(Editer_Global_Bouton, &QAction::triggered, this, &TMain_Form::Editer_Global_BoutonClick);
    connect(Voirdtails_Button, &QAction::triggered, this, &TMain_Form::Voirdtails_ButtonClick);
    connect(Supprimer_Global_Bouton, &QAction::triggered, this, &TMain_Form::Supprimer_Global_BoutonClick);
    connect(Enregistrer_Contact_Bouton, &QAction::triggered, this, &TMain_Form::Enregistrer_Contact_BoutonClick);
    // The row under the mouse becomes the current row, then the menu opens for it.
    Transf_DBGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Transf_DBGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint &Position) {
        const QModelIndex I = Transf_DBGrid->indexAt(Position);
        if (I.isValid())
            Transf_DBGrid->setCurrentIndex(I);
        Charger_Donnees_PoPup();
        Global_PopupMenuPopup();
        Global_PopupMenu->popup(Transf_DBGrid->viewport()->mapToGlobal(Position));
    });

    Rechercher_Button->setToolTip(QStringLiteral("Filtrer les opérations (Ctrl + F)"));
    Activation_Button->setToolTip(QStringLiteral("Activation des puces (Ctrl+A)"));
    connect(Rechercher_Button, &QPushButton::clicked, this, &TMain_Form::Rechercher_ButtonClick);
    connect(Afficher_Credits_Button, &QPushButton::clicked, this, &TMain_Form::Afficher_Credits_ButtonClick);
    // Against the right edge of the screen.
    disconnect(Menu_Button, &QPushButton::clicked, nullptr, nullptr);
    connect(Menu_Button, &QPushButton::clicked, this, [this] {
        const QScreen *Ecran = screen();
        PopupMenu->popup(QPoint(Ecran ? Ecran->geometry().right() + 1 : 0, 50));
    });

    // Entries whose window lives elsewhere go through Fenetres.
    const auto Relier = [this](auto *Source, auto Signal, std::function<void()> Fenetres_Principales::*Membre) {
        connect(Source, Signal, this, [this, Membre] {
            if (Fenetres.*Membre)
                Executer_Ou_Afficher([&] { (Fenetres.*Membre)(); });
        });
    };
    Relier(Activation_Button, &QPushButton::clicked, &Fenetres_Principales::Activation);
    Relier(Parametres_Button, &QPushButton::clicked, &Fenetres_Principales::Parametrage);
    Relier(USSD_Button, &QAction::triggered, &Fenetres_Principales::USSD);
    Relier(Maj_Button, &QAction::triggered, &Fenetres_Principales::Mise_A_Jour);
    Relier(Client_List_Button, &QAction::triggered, &Fenetres_Principales::Clients);
    Relier(User_List_Button, &QAction::triggered, &Fenetres_Principales::Utilisateurs);
    Relier(Change_PW_Button, &QAction::triggered, &Fenetres_Principales::Changer_Mot_De_Passe);
    Relier(Recharge_Sellekni_Button, &QAction::triggered, &Fenetres_Principales::Recharge_Sellekni);
    Relier(Distributeur_Button, &QAction::triggered, &Fenetres_Principales::Distributeur);
    // The port detection, before the other entries that open a window.
    const auto Entree_Ports = [this](const char *Nom, const QString &Texte) {
        auto *A = new QAction(Texte, PopupMenu);
        A->setObjectName(QLatin1String(Nom));
        PopupMenu->insertAction(Maj_Button, A);
        return A;
    };
    Config_Ports_Button = Entree_Ports("Config_Ports_Button", QStringLiteral("Configuration automatique des ports"));
    Config_Pins_Ports_Button = Entree_Ports("Config_Pins_Ports_Button", QStringLiteral("Codes PIN puis configuration des ports"));
    connect(Config_Ports_Button, &QAction::triggered, this, &TMain_Form::N1Click);
    connect(Config_Pins_Ports_Button, &QAction::triggered, this, &TMain_Form::Config_Led_ButtonClick);

    // Djezzy and Ooredoo panel toggles, written to the settings at once.
    for (QAction *A : {Envoyer_Bonus_Djezzy_Button, Demander_Confirmation_Djezzy_Button, Demander_Confirmation_Ooredoo_Button})
        A->setCheckable(true);
    connect(Panneau_Djezzy.Menu, &QMenu::aboutToShow, this, [this] {
        Envoyer_Bonus_Djezzy_Button->setChecked(EnvBonusDjezzy);
        Demander_Confirmation_Djezzy_Button->setChecked(!Confirmation_Automatique_Djezzy);
    });
    connect(Panneau_Ooredoo.Menu, &QMenu::aboutToShow, this, [this] {
        Convertir_Bonus_Ooredoo_Button->setEnabled(Execution_Form && Execution_Form->Ligne(Operateur_Ooredoo).Bonus_Actuel != 0);
        Demander_Confirmation_Ooredoo_Button->setChecked(!Confirmation_Automatique_Ooredoo);
    });
    connect(Envoyer_Bonus_Djezzy_Button, &QAction::toggled, this, [](bool Coche) {
        EnvBonusDjezzy = Coche;
        Ecrire_Option_Parametre(QStringLiteral("EnvBonusDjezzy"), Coche);
    });
    connect(Demander_Confirmation_Djezzy_Button, &QAction::toggled, this, [](bool Coche) {
        Confirmation_Automatique_Djezzy = !Coche;
        Ecrire_Option_Parametre(QStringLiteral("Confirmation_Automatique_Djezzy"), !Coche);
    });
    connect(Demander_Confirmation_Ooredoo_Button, &QAction::toggled, this, [](bool Coche) {
        Confirmation_Automatique_Ooredoo = !Coche;
        Ecrire_Option_Parametre(QStringLiteral("Confirmation_Automatique_Ooredoo"), !Coche);
    });
    connect(Convertir_Bonus_Ooredoo_Button, &QAction::triggered, this, &TMain_Form::Convertir_Bonus_Ooredoo_ButtonClick);
    Actualiser_Entrees();
}

void TMain_Form::Actualiser_Entrees()
{
    Activation_Button->setEnabled(bool(Fenetres.Activation));
    Parametres_Button->setEnabled(bool(Fenetres.Parametrage));
    USSD_Button->setEnabled(bool(Fenetres.USSD));
    Maj_Button->setEnabled(bool(Fenetres.Mise_A_Jour));
    Client_List_Button->setEnabled(bool(Fenetres.Clients));
    User_List_Button->setEnabled(bool(Fenetres.Utilisateurs));
    Change_PW_Button->setEnabled(bool(Fenetres.Changer_Mot_De_Passe));
    Recharge_Sellekni_Button->setEnabled(bool(Fenetres.Recharge_Sellekni));
    Distributeur_Button->setEnabled(bool(Fenetres.Distributeur));
    Enregistrer_Contact_Bouton->setEnabled(Enregistrer_Contact_Bouton->isEnabled() && bool(Fenetres.Ajout_Client));
}

// ----- Row menu ------------------------------------------------------------------------------

void TMain_Form::Charger_Donnees_PoPup()
{
    const int L = Transfert->Ligne_Courante();
    Ligne_Grille G;
    if (L >= 0) {
        const auto V = [&](const char *Champ) { return Transfert->Valeur(L, QLatin1String(Champ)); };
        G.Transfert_ID = Transfert->Texte(L, QStringLiteral("Transfert_ID"));
        // The menu's columns that the list does not keep are read for this row alone.
        QVariantMap Stockees;
        const QStringList Detail{QStringLiteral("Supplement"), QStringLiteral("Reponse"), QStringLiteral("Offre_Changed")};
        if (std::any_of(Detail.cbegin(), Detail.cend(), [this](const QString &C) { return Transfert->Index_Champ(C) < 0; })) {
            try {
                Stockees = TSelection_Transferts::Lire_Colonnes(Connection(), G.Transfert_ID.toInt(), Detail);
            } catch (const std::exception &) {
                // The server is away: the menu goes on with what the list holds.
            }
        }
        const auto D = [&](const char *Champ) {
            return Transfert->Index_Champ(QLatin1String(Champ)) >= 0 ? V(Champ) : Stockees.value(QLatin1String(Champ));
        };
        G.Correspondant_Num = Transfert->Texte(L, QStringLiteral("Correspondant_Num"));
        G.Operateur_ID = V("Operateur_ID").toInt();
        G.Mode_ID = V("Mode_ID").toInt();
        G.Nom_Calcule = Transfert->Texte(L, QStringLiteral("Nom_Calcule"));
        G.Montant_Transfert = Entier(V("Montant_Transfert"));
        G.Supplement = Entier(D("Supplement"));
        G.Reponse = D("Reponse").toInt();
        G.Choix = Transfert->Texte(L, QStringLiteral("Choix"));
        G.Status = V("Status").toInt();
        G.Offre_Changed = D("Offre_Changed").toInt();
    }
    Ligne_Selectionnee = G;
    try {
        Recharger_Supplements();
    } catch (const std::exception &) {
    }
}

TMain_Form::Regles_Menu TMain_Form::Regles(const Ligne_Grille &L) const
{
    const bool Plein = Transfert->Actif() && !Transfert->IsEmpty() && !L.Transfert_ID.isEmpty();
    return {(L.Status == Status_Echec || L.Mode_ID == Mode_International) && Plein,
            L.Status != Status_Reception && L.Status != Status_Manque && Plein, L.Mode_ID != Mode_Offre,
            L.Nom_Calcule == QLatin1String("PASSAGER") && !L.Transfert_ID.isEmpty()};
}

void TMain_Form::Global_PopupMenuPopup()
{
    const Regles_Menu R = Regles(Ligne_Selectionnee);
    // Shown first: a hidden action reads disabled.
    Editer_Global_Bouton->setVisible(R.Modifier_Visible);
    Voirdtails_Button->setVisible(R.Modifier_Visible);
    Relancer_Global_Bouton->setVisible(R.Relancer_Visible);
    Relancer_Global_Bouton->setEnabled(R.Relancer_Actif);
    Supprimer_Global_Bouton->setEnabled(R.Relancer_Actif);
    Enregistrer_Contact_Bouton->setEnabled(R.Contact_Actif && bool(Fenetres.Ajout_Client));
}

void TMain_Form::Relancer_Global_BoutonClick()
{
    if (Demander_Oui_Non(QStringLiteral("Voulez vous vraiment relancer cette opération ?")))
        Executer_Ou_Afficher([this] { Relancer_Operation(Ligne_Selectionnee.Transfert_ID); });
}

void TMain_Form::Supprimer_Global_BoutonClick()
{
    // Said before the question: the clerk is not asked for what will be refused.
    if (Ligne_Selectionnee.Status == Status_A_Verifier) {
        Afficher_Message(Texte_A_Verifier);
        return;
    }
    if (Demander_Oui_Non(QStringLiteral("Voulez vous vraiment supprimer cette opération ?")))
        Executer_Ou_Afficher([this] { Supprimer_Operation(Ligne_Selectionnee.Transfert_ID); });
}

void TMain_Form::Supprimer_Loperation(TListe_Attente &Liste, int Index)
{
    const int Id = Liste[Index].Transfert_ID;
    Liste.Delete(Index);
    // The balance requests queued before and after it; signal checks and waits stay.
    for (auto Lien : {&Requette_Liste_Attente::Suivant_ID, &Requette_Liste_Attente::Precedent_ID}) {
        const int I = Liste.Chercher([Id, Lien](const Requette_Liste_Attente &E) { return E.*Lien == Id; });
        if (I >= 0)
            Liste.Delete(I);
    }
}

void TMain_Form::Relancer_Operation(const QString &Transfert_ID)
{
    const int Id = Transfert_ID.toInt();
    const int Ligne = Transfert->Chercher_Ligne(QStringLiteral("Transfert_ID"), Id);
    if (Ligne < 0 || !Execution_Form)
        return;
    TExecution_Form &E = *Execution_Form;
    const Ligne_Grille R = Ligne_Selectionnee;
    const int Op = Ligne_De_Relance(R);
    if (Op == 0) {
        Afficher_Message(QStringLiteral("La ligne de cette opération est inconnue: elle ne peut pas être relancée."));
        return;
    }
    if (Envoi_En_Cours(Id)) {
        Afficher_Message(Texte_En_Cours);
        return;
    }
    if (Le_Poste_Est_Serveur && Com_Ligne(E, Op) == 0) {
        Afficher_Message(QStringLiteral("L'équipement de \"%1\" n'est pas branché!").arg(Nom_Operateur(Op)));
        return;
    }
    // Only a failure goes again: any other stored row stays as it is.
    if (!TSelection_Transferts::Stocke_En_Echec(Connexion_Zeos(), Id)) {
        Afficher_Message(QStringLiteral("Seule une opération en échec peut être relancée."));
        return;
    }
    // The line must take it before anything is removed.
    const QString Port = E.Verifier_Port_Ligne(Op);
    if (!Port.isEmpty())
        throw Erreur_Telvane(Port);
    TListe_Attente &Liste = E.Liste_Attente(Op);
    if (const int I = Index_Operation(Liste, Id); I >= 0)
        Supprimer_Loperation(Liste, I);
    E.Ajouter_Operation(Op, R.Mode_ID, User_ID_Connecte, R.Nom_Calcule, R.Correspondant_Num, R.Montant_Transfert, R.Supplement,
                        R.Reponse, R.Choix);
    // Queued again under a new number: the old row goes from the tables and the grid.
    TSelection_Transferts::Supprimer(Connexion_Zeos(), Id);
    if (const int Ancienne = Transfert->Chercher_Ligne(QStringLiteral("Transfert_ID"), Id); Ancienne >= 0)
        Transfert->Supprimer_Ligne(Ancienne);
    // The stored rows changed, whichever the grid shows.
    Pied_Perime();
}

bool TMain_Form::Supprimer_Operation(const QString &Transfert_ID)
{
    const int Id = Transfert_ID.toInt();
    if (Envoi_En_Cours(Id)) {
        Afficher_Message(Texte_En_Cours);
        return false;
    }
    // The stored row decides: the grid may show it from before the engine's doubt.
    const int Ligne_Vue = Transfert->Chercher_Ligne(QStringLiteral("Transfert_ID"), Id);
    if ((Ligne_Vue >= 0 && Transfert->Valeur(Ligne_Vue, QStringLiteral("Status")).toInt() == Status_A_Verifier)
        || TSelection_Transferts::Stocke_A_Verifier(Connexion_Zeos(), Id)) {
        Afficher_Message(Texte_A_Verifier);
        return false;
    }
    const bool Echec = TSelection_Transferts::Stocke_En_Echec(Connexion_Zeos(), Id);
    TSelection_Transferts::Supprimer(Connexion_Zeos(), Id);
    const int Ligne = Transfert->Chercher_Ligne(QStringLiteral("Transfert_ID"), Id);
    if (Ligne >= 0 && Transfert->Valeur(Ligne, QStringLiteral("Status")).toInt() == Status_Echec)
        Transfert->Supprimer_Ligne(Ligne);
    // The queued operation goes (not a balance request that names it).
    if (Execution_Form)
        for (int Op : Operateurs_Lignes) {
            TListe_Attente &Liste = Execution_Form->Liste_Attente(Op);
            if (const int I = Index_Operation(Liste, Id); I >= 0)
                Liste.Delete(I);
        }
    // The stored rows changed, whichever the grid shows.
    Pied_Perime();
    return Echec;
}

void TMain_Form::Editer_Global_BoutonClick()
{
    const Ligne_Grille L = Ligne_Selectionnee;
    if (L.Mode_ID == Mode_Recharge_Sellekni) {
        if (Fenetres.Recharge_Code)
            Executer_Ou_Afficher([&] { Fenetres.Recharge_Code(Formater_Code_Recharge(L.Correspondant_Num)); });
        return;
    }
    Lancer_Fenetre_Operation(Formater_Numero(L.Correspondant_Num), L.Montant_Transfert);
}

void TMain_Form::Editer_Ligne_Courante()
{
    Transf_DBGrid->setFocus();
    Charger_Donnees_PoPup();
    Lancer_Fenetre_Operation(Formater_Numero(Ligne_Selectionnee.Correspondant_Num), Ligne_Selectionnee.Montant_Transfert);
}

void TMain_Form::Voirdtails_ButtonClick()
{
    if (Transfert->IsEmpty())
        return;
    TMessage_Form Message(Transfert, this);
    Message.exec();
}

void TMain_Form::Enregistrer_Contact_BoutonClick()
{
    if (!Fenetres.Ajout_Client)
        return;
    // The row the menu was opened for, wherever the cursor went since.
    const Ligne_Grille G = Ligne_Selectionnee;
    if (G.Transfert_ID.isEmpty())
        return;
    QString Nom;
    if (!Fenetres.Ajout_Client(Grouper_Chiffres_Par_Deux(G.Correspondant_Num), Nom))
        return;
    Executer_Ou_Afficher([&] {
        // The list may have moved or reloaded under the dialog: the row is found again.
        const int L = Transfert->Chercher_Ligne(QStringLiteral("Transfert_ID"), G.Transfert_ID.toInt());
        if (L < 0)
            return;
        try {
            Transfert->Modifier_Valeur(L, QStringLiteral("client"), Nom);
        } catch (const std::exception &) {
        }
    });
}

// ----- Operation window ----------------------------------------------------------------------

void TMain_Form::Lancer_Fenetre_Operation(const QString &Texte_Numero, std::optional<int> Montant)
{
    // Keys read by this window just before the operation window took the focus ask for it
    // again: it is open already, and its loop must not be entered a second time.
    if (Operation_Form && Operation_Form->isVisible())
        return;
    Afficher_Operations_Du_Jour();
    if (!Operation_Form)
        Operation_Form = new TOperation_Form(this);
    Operation_Form->Texte_Numero = Texte_Numero;
    if (Montant)
        Operation_Form->Montant_Edit->setText(QString::number(*Montant));
    Operation_Form->Fenetre_Appelante = this;
    // An offer's window is shown by the operation window, right after it queued the offer.
    Operation_Form->exec();
}

// ----- Keys and header -----------------------------------------------------------------------

void TMain_Form::Annuler_Operation_En_Cours()
{
    if (Execution_Form)
        Execution_Form->Annuler_Operation_En_Cours();
}

void TMain_Form::Touche_Enfoncee(QObject *Objet, const QKeyEvent &Touche)
{
    const int K = Touche.key();
    const bool Ctrl_Seul = Touche.modifiers() == Qt::ControlModifier;
    // In the grid, every key first takes the row it starts from.
    const auto *W = qobject_cast<QWidget *>(Objet);
    const bool Dans_Grille = W && (W == Transf_DBGrid || Transf_DBGrid->isAncestorOf(W));
    if (Dans_Grille) {
        Charger_Donnees_PoPup();
        // Decided by the row selected now, whatever the menu showed when it last opened.
        if (K == Qt::Key_Delete && Ctrl_Seul && Regles(Ligne_Selectionnee).Relancer_Actif)
            QMetaObject::invokeMethod(this, &TMain_Form::Supprimer_Global_BoutonClick, Qt::QueuedConnection);
    }
    const auto Plus_Tard = [this](auto Action) { QMetaObject::invokeMethod(this, Action, Qt::QueuedConnection); };
    if (K == Qt::Key_Return || K == Qt::Key_Enter)
        ++Compteur_Touche_Entree;
    else if (K == Qt::Key_F4) {
        if (Fenetres.Recharge_Sellekni)
            Plus_Tard([this] { Executer_Ou_Afficher([this] { Fenetres.Recharge_Sellekni(); }); });
    } else if (K == Qt::Key_F5)
        Plus_Tard([this] { ActualiserCredits(); });
    else if (K == Qt::Key_Escape || Compteur_Touche_Entree >= 3)
        Annuler_Operation_En_Cours();
    else if (K == Qt::Key_F2)
        Plus_Tard([this] { Editer_Ligne_Courante(); });
    else if (K == Qt::Key_A && Ctrl_Seul) {
        if (Activation_Button->isVisible())
            Plus_Tard([this] { Activation_Button->click(); });
    } else if (K == Qt::Key_F && Ctrl_Seul)
        Plus_Tard([this] { Rechercher_Button->click(); });
    // Character keys, after the key itself.
    if (Touche.text() == QStringLiteral("+"))
        Plus_Tard([this] { Operation_Button->click(); });
    else if (Touche.text() == QStringLiteral("0"))
        Plus_Tard([this] { Lancer_Fenetre_Operation(QStringLiteral("0_ __ __ __ __")); });
}

void TMain_Form::Afficher_Credits_ButtonClick()
{
    const bool Masquer = !Panel_Pied->isHidden();
    Panel_Pied->setVisible(!Masquer);
    Panel_Pied_Vide->setVisible(Masquer);
    Montrer_Soldes_Panneaux(!Masquer);
    const QList<Colonne_Grille> Colonnes = Modele_Transfert->Colonnes();
    for (int C = 0; C < Colonnes.size(); ++C)
        if (Colonnes[C].FieldName.compare(QLatin1String("Ancien_Credit"), Qt::CaseInsensitive) == 0
            || Colonnes[C].FieldName.compare(QLatin1String("Nouveau_Credit"), Qt::CaseInsensitive) == 0)
            Transf_DBGrid->horizontalHeader()->setSectionHidden(C, Masquer);
}

void TMain_Form::Rechercher_ButtonClick()
{
    if (!Filtre_Form || Filtre_Form->parent() != this)
        Filtre_Form = new TFiltre_Form(this);
    const QString Aujourdhui = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (Transfert->Filtre() == QStringLiteral("Date='") + Aujourdhui + u'\'')
        Filtre_Form->Date_Edit->setText(Aujourdhui);
    if (Rechercher_Button->isVisible()) {
        Filtre_Form->show();
        Filtre_Form->raise();
        Filtre_Form->activateWindow();
    }
}

void TMain_Form::Convertir_Bonus_Ooredoo_ButtonClick()
{
    if (!Execution_Form || !Demander_Oui_Non(QStringLiteral("Voulez vous vraiment convertir votre BONUS en FIDELITÉ?")))
        return;
    TExecution_Form &E = *Execution_Form;
    E.Inserer_Requette_Conversion_Bonus(Operateur_Ooredoo);
    E.Inserer_Requette_Credit(Operateur_Ooredoo, 0, 0, 0);
    if (E.Ligne(Operateur_Ooredoo).Etat_Ligne == Etat_Repos)
        Executer_Ou_Afficher([&] { E.Lancer_Operation_Suivante(Operateur_Ooredoo); });
}

void TMain_Form::N1Click()
{
    Executer_Ou_Afficher([this] {
        Configuration_Automatique_Ports(this, [] {
            if (Execution_Form)
                Execution_Form->Debrancher_Lignes_Detection();
        });
    });
}

void TMain_Form::Config_Led_ButtonClick()
{
    if (Ouvrir_Pin_Form())
        N1Click();
}

QString TMain_Form::Exporter_Grille_Excel()
{
    const QString Chemin = Chemin_Export_Excel();
    const bool Coupee = Selection_Coupee();
    // The rows written of the whole selection, shown when the export lasts; "Annuler"
    // stops it and leaves no workbook of it.
    const qlonglong Total = Coupee ? TSelection_Transferts::Compter(Connection(), FCondition_Lue) : Transfert->RecordCount();
    QProgressDialog Progression(QStringLiteral("Export Excel en cours..."), QStringLiteral("Annuler"), 0, 100, this);
    Progression.setObjectName(QStringLiteral("Progression_Export"));
    Progression.setWindowTitle(QStringLiteral("Export Excel"));
    Progression.setWindowModality(Qt::WindowModal);
    Progression.setMinimumDuration(500);
    Progression.setAutoReset(false);
    Progression.setAutoClose(false);
    const Progression_Export Avancer = [&Progression](qlonglong Ecrites, qlonglong Sur) {
        // The bar counts in thousandths: a selection may pass what an int holds.
        Progression.setLabelText(QStringLiteral("Lignes écrites : %1 sur %2").arg(Ecrites).arg(Sur));
        Progression.setValue(Sur > 0 ? int(Ecrites * 100 / Sur) : 0);
        // The dialog's own events (its "Annuler"), the lines' engine, the grid's painting; the
        // clerk's input once the dialog shows, which keeps it from the window behind.
        QCoreApplication::processEvents(Progression.isVisible() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
        return !Progression.wasCanceled();
    };
    // Closed before the workbook is opened: the message of an opener that finds no program
    // must not show under it, nor its timer bring it back while the opener is heard.
    const auto Ouvrir = [&Progression, &Chemin] {
        Progression.reset();
        Progression.hide();
        Ouvrir_Fichier_Export(Chemin);
    };
    if (!Coupee) {
        if (!Exporter_Grille_Xlsx(Transf_DBGrid, Chemin, {}, Total, Avancer))
            return QString();
        Ouvrir();
        return Chemin;
    }
    // The rows still on the server follow those loaded, page by page in the list's order,
    // each page calculated and formatted as the grid's rows and dropped once written.
    TJeu_Donnees Page;
    Preparer_Liste_Transferts(Page);
    bool Suite = true;
    qlonglong Dernier = FPage_Dernier;
    const QString Filtre = Transfert->Filtre();
    const Condition_Transferts Condition = FCondition_Lue;
    QSqlDatabase Db = Connection();
    if (!Db.isOpen())
        Db.open();
    const auto Page_Suivante = [&]() -> const TJeu_Donnees * {
        if (!Suite)
            return nullptr;
        Page_Transferts P = TSelection_Transferts::Lire_Page(Page, Db, TransfertSQL, Transfert_ArchiveSQL, Condition,
                                                             Dernier, Lignes_Archive_Max);
        Suite = P.Suite;
        Dernier = P.Dernier;
        Page.Charger_Lignes(std::move(P.Champs), std::move(P.Lignes));
        if (Page.Filtre() != Filtre)
            Page.Definir_Filtre(Filtre);
        return &Page;
    };
    bool Ecrit = false;
    try {
        Ecrit = Exporter_Grille_Xlsx(Transf_DBGrid, Chemin, Page_Suivante, Total, Avancer);
    } catch (...) {
        FCalcul_Jeu = nullptr;
        throw;
    }
    // The calculation's fields were found for the page's data set, which goes now.
    FCalcul_Jeu = nullptr;
    if (!Ecrit)
        return QString();
    Ouvrir();
    return Chemin;
}
