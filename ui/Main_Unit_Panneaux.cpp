// The operator panels of the main window: signal, battery, step, balances, alerts.
#include "ui/Main_Unit.h"

#include "common/Parametres_Unit.h"

#include <QButtonGroup>
#include <QCursor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QScreen>
#include <QVBoxLayout>

namespace {
QColor Couleur_Windows(unsigned Valeur) { return QColor(int(Valeur & 0xFF), int((Valeur >> 8) & 0xFF), int((Valeur >> 16) & 0xFF)); }

void Colorer(QWidget *W, QPalette::ColorRole Role, const QColor &Couleur)
{
    W->setAutoFillBackground(true);
    QPalette P = W->palette();
    P.setColor(Role, Couleur);
    W->setPalette(P);
}

QLabel *Label_Gras(QWidget *Parent, const QString &Nom, const QString &Texte, const QColor &Couleur)
{
    auto *L = new QLabel(Texte, Parent);
    L->setObjectName(Nom);
    QFont F = L->font();
    F.setBold(true);
    L->setFont(F);
    QPalette P = L->palette();
    P.setColor(QPalette::WindowText, Couleur);
    L->setPalette(P);
    return L;
}

const QColor Rouge_Alerte(215, 0, 0);
const QColor Bleu_Credit(38, 77, 149);
const int Seuils_Barres[5] = {6, 18, 26, 38, 51};
} // namespace

Panneau_Operateur *TMain_Form::Panneau(int Operateur_ID)
{
    switch (Operateur_ID) {
    case 5: return &Panneau_Ooredoo;
    case 6: return &Panneau_Mobilis;
    case 7: return &Panneau_Djezzy;
    case 9: return &Panneau_Sellekni;
    default: return nullptr;
    }
}

void TMain_Form::Creer_Panneaux()
{
    auto *Bande = new QHBoxLayout(Infor_Container);
    Bande->setContentsMargins(0, 0, 0, 0);
    Bande->setSpacing(2);
    struct Def { Panneau_Operateur *P; const char *Op; const char *Bouton; const char *Legende; const char *Barre; };
    const Def Defs[] = {{&Panneau_Sellekni, "Sellekni", "Sellekni_Button", "SELLEKNI", "PC_s"},
                        {&Panneau_Mobilis, "Mobilis", "Mobilis_Button", "MOBILIS", "PC_M"},
                        {&Panneau_Djezzy, "Djezzy", "Djezzy_Button", "DJEZZY", "PC_D"},
                        {&Panneau_Ooredoo, "Ooredoo", "Battery_Ooredoo_Container", "OOREDOO", "PC_o"}};
    for (const Def &D : Defs) {
        const QString Op = QLatin1String(D.Op);
        Panneau_Operateur &P = *D.P;
        P.Container = new QWidget(Infor_Container);
        P.Container->setObjectName(QStringLiteral("Container_") + Op);
        auto *Colonne = new QVBoxLayout(P.Container);
        Colonne->setContentsMargins(0, 0, 0, 0);
        Colonne->setSpacing(0);
        P.Haut_Panel = new QWidget(P.Container);
        P.Haut_Panel->setObjectName(QStringLiteral("Haut_Panel_") + Op);
        Colorer(P.Haut_Panel, QPalette::Window, Couleur_Windows(0x50C9F1));
        auto *Haut = new QHBoxLayout(P.Haut_Panel);
        Haut->setContentsMargins(2, 2, 2, 2);
        P.Bouton = new QPushButton(QLatin1String(D.Legende), P.Haut_Panel);
        P.Bouton->setObjectName(QLatin1String(D.Bouton));
        Haut->addWidget(P.Bouton);
        P.Batterie = new QProgressBar(P.Haut_Panel);
        P.Batterie->setObjectName(QStringLiteral("Batterie_") + Op);
        P.Batterie->setRange(0, 100);
        P.Batterie->setValue(0);
        P.Batterie->setFixedSize(40, 14);
        P.Batterie->setStyleSheet(QStringLiteral("QProgressBar { font-size: 7pt; color: #00A000; text-align: center; } "
                                                 "QProgressBar::chunk { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, "
                                                 "stop:0 #00BF30, stop:1 #009F50); }"));
        Haut->addWidget(P.Batterie);
        P.En_Charge_Image = new QLabel(QStringLiteral("⚡"), P.Haut_Panel);
        P.En_Charge_Image->setObjectName(QStringLiteral("En_Charge_") + Op + QStringLiteral("_Image"));
        P.En_Charge_Image->hide();
        Haut->addWidget(P.En_Charge_Image);
        auto *Barres = new QHBoxLayout;
        Barres->setSpacing(1);
        for (int k = 0; k < 5; ++k) {
            P.Barres[k] = new QWidget(P.Haut_Panel);
            P.Barres[k]->setObjectName(QLatin1String(D.Barre) + QString::number(k + 1));
            P.Barres[k]->setFixedSize(4, 5 + 4 * k);
            Colorer(P.Barres[k], QPalette::Window, palette().color(QPalette::Button));
            Barres->addWidget(P.Barres[k], 0, Qt::AlignBottom);
        }
        Haut->addLayout(Barres);
        auto *Textes = new QVBoxLayout;
        P.Attente = Label_Gras(P.Haut_Panel, QStringLiteral("Label_") + Op + QStringLiteral("_Attente"),
                               QStringLiteral("Téléphone débranché!"), Rouge_Alerte);
        P.Alerte = Label_Gras(P.Haut_Panel, QStringLiteral("Alerte_Credit_") + Op + QStringLiteral("_Label"),
                              QStringLiteral("Attention niveau crédit inferieur au seil"), Rouge_Alerte);
        P.Alerte->hide();
        Textes->addWidget(P.Attente);
        Textes->addWidget(P.Alerte);
        Haut->addLayout(Textes, 1);
        Colonne->addWidget(P.Haut_Panel);
        if (D.P == &Panneau_Mobilis) {
            auto *Lignes = new QGridLayout;
            static const char *Legendes[5] = {"POSTE (1)", "ASSILOU (2)", "DATA (3)", "GTS (4)", "MOBILIS (5)"};
            auto *Groupe = new QButtonGroup(this);
            for (int i = 0; i < 5; ++i) {
                Mobilis_RadioButton[i] = new QRadioButton(QLatin1String(Legendes[i]), P.Container);
                Mobilis_RadioButton[i]->setObjectName(QStringLiteral("Mobilis_RadioButton%1").arg(i + 1));
                Mobilis_RadioButton[i]->setEnabled(false);
                Groupe->addButton(Mobilis_RadioButton[i], i);
                Credit_Mobilis_Label[i] = Label_Gras(P.Container, QStringLiteral("Credit_Mobilis_Label%1").arg(i + 1),
                                                     QStringLiteral("Attente du SMS"), Bleu_Credit);
                Lignes->addWidget(Mobilis_RadioButton[i], i, 0);
                Lignes->addWidget(Credit_Mobilis_Label[i], i, 1);
                connect(Mobilis_RadioButton[i], &QRadioButton::toggled, this, [this](bool Coche) {
                    if (Coche)
                        Enregistrer_Distributeur_Mobilis();
                });
            }
            Colonne->addLayout(Lignes);
        } else {
            P.Credit = Label_Gras(P.Container, QStringLiteral("Credit_") + Op + QStringLiteral("_Label"),
                                  QStringLiteral("Téléphone débranché!"), Bleu_Credit);
            P.Bonus = Label_Gras(P.Container, QStringLiteral("Bonus_") + Op + QStringLiteral("_Label"), QString(), Bleu_Credit);
            Colonne->addWidget(P.Credit);
            Colonne->addWidget(P.Bonus);
            if (D.P == &Panneau_Sellekni)
                P.Bonus->hide();
        }
        Colonne->addStretch();
        P.Menu = new QMenu(this);
        P.Menu->setObjectName(Op + QStringLiteral("_PopupMenu"));
        connect(P.Bouton, &QPushButton::clicked, this, [Menu = P.Menu] { Menu->popup(QCursor::pos()); });
        Bande->addWidget(P.Container, D.P == &Panneau_Djezzy ? 1 : 0);
    }
    Label_Sellekni_Attente = Panneau_Sellekni.Attente;
    Label_Mobilis_Attente = Panneau_Mobilis.Attente;
    Label_Djezzy_Attente = Panneau_Djezzy.Attente;
    Label_Ooredoo_Attente = Panneau_Ooredoo.Attente;
    Credit_Djezzy_Label = Panneau_Djezzy.Credit;
    Credit_Ooredoo_Label = Panneau_Ooredoo.Credit;
    Credit_Sellekni_Label = Panneau_Sellekni.Credit;
    Bonus_Djezzy_Label = Panneau_Djezzy.Bonus;
    Bonus_Ooredoo_Label = Panneau_Ooredoo.Bonus;
    Bonus_Sellekni_Label = Panneau_Sellekni.Bonus;
    Alerte_Credit_Djezzy_Label = Panneau_Djezzy.Alerte;
    Alerte_Credit_Ooredoo_Label = Panneau_Ooredoo.Alerte;
    Alerte_Credit_Mobilis_Label = Panneau_Mobilis.Alerte;
    Alerte_Credit_Sellekni_Label = Panneau_Sellekni.Alerte;

    const auto Action = [](QMenu *Menu, const char *Nom, const QString &Texte) {
        QAction *A = Menu->addAction(Texte);
        A->setObjectName(QLatin1String(Nom));
        return A;
    };
    Recharge_Sellekni_Button = Action(Panneau_Sellekni.Menu, "Recharge_Sellekni_Button", QStringLiteral("Recharge (Sellekni)"));
    Panneau_Sellekni.Menu->addSeparator();
    MasquerlepaneauSellekni1 = Action(Panneau_Sellekni.Menu, "MasquerlepaneauSellekni1", QStringLiteral("Masquer le paneau \"Sellekni\""));
    d1 = Action(Panneau_Mobilis.Menu, "d1", QStringLiteral("Masquer le paneau \"Mobilis\""));
    Panneau_Mobilis.Menu->addSeparator();
    Distributeur_Button = Action(Panneau_Mobilis.Menu, "Distributeur_Button", QStringLiteral("Distributeur"));
    Demander_Confirmation_Djezzy_Button = Action(Panneau_Djezzy.Menu, "Demander_Confirmation_Djezzy_Button", QStringLiteral("Demander confirmation (offres)"));
    Panneau_Djezzy.Menu->addSeparator();
    Envoyer_Bonus_Djezzy_Button = Action(Panneau_Djezzy.Menu, "Envoyer_Bonus_Djezzy_Button", QStringLiteral("Envoyer Bonus"));
    Panneau_Djezzy.Menu->addSeparator();
    MasquerlepaneauDjezzy1 = Action(Panneau_Djezzy.Menu, "MasquerlepaneauDjezzy1", QStringLiteral("Masquer le paneau \"Djezzy\""));
    Demander_Confirmation_Ooredoo_Button = Action(Panneau_Ooredoo.Menu, "Demander_Confirmation_Ooredoo_Button", QStringLiteral("Demander confirmation (offres)"));
    Panneau_Ooredoo.Menu->addSeparator();
    Convertir_Bonus_Ooredoo_Button = Action(Panneau_Ooredoo.Menu, "Convertir_Bonus_Ooredoo_Button", QStringLiteral("Convertir Bonus"));
    Panneau_Ooredoo.Menu->addSeparator();
    MasquerlepaneauOoredoo1 = Action(Panneau_Ooredoo.Menu, "MasquerlepaneauOoredoo1", QStringLiteral("Masquer le paneau \"Ooredoo\""));
    connect(MasquerlepaneauSellekni1, &QAction::triggered, this, [this] { Masquer_Panneau(Sellekni_Visible); });
    connect(d1, &QAction::triggered, this, [this] { Masquer_Panneau(Mobilis_Visible); });
    connect(MasquerlepaneauDjezzy1, &QAction::triggered, this, [this] { Masquer_Panneau(Djezzy_Visible); });
    connect(MasquerlepaneauOoredoo1, &QAction::triggered, this, [this] { Masquer_Panneau(Ooredoo_Visible); });
    Restaure_Button->setToolTip(QStringLiteral("Afficher tous les paneaux"));
    connect(Restaure_Button, &QPushButton::clicked, this, &TMain_Form::Restaure_ButtonClick);

    Alerte_Credit_Timer = new QTimer(this);
    Alerte_Credit_Timer->setObjectName(QStringLiteral("Alerte_Credit_Timer"));
    Alerte_Credit_Timer->setInterval(1000);
    connect(Alerte_Credit_Timer, &QTimer::timeout, this, &TMain_Form::Alerte_Credit_TimerTimer);
    Alerte_Credit_Timer->start();
}

void TMain_Form::Afficher_Intensite_Signal(int Operateur_ID, int Niveau)
{
    Panneau_Operateur *P = Panneau(Operateur_ID);
    if (!P)
        return;
    for (int k = 0; k < 5; ++k)
        Colorer(P->Barres[k], QPalette::Window, Niveau >= Seuils_Barres[k] ? Couleur_Windows(0x30BF00) : palette().color(QPalette::Button));
}

void TMain_Form::Afficher_Niveau_Batterie(int Operateur_ID, int Niveau, bool En_Charge)
{
    Panneau_Operateur *P = Panneau(Operateur_ID);
    if (!P)
        return;
    P->En_Charge_Image->setVisible(En_Charge);
    P->Batterie->setValue(qBound(0, Niveau, 100));
}

namespace {
// The label of a line among four; null for another number.
QLabel *Label_Ligne(int Operateur_ID, QLabel *Ooredoo, QLabel *Mobilis, QLabel *Djezzy, QLabel *Sellekni)
{
    switch (Operateur_ID) {
    case 5: return Ooredoo;
    case 6: return Mobilis;
    case 7: return Djezzy;
    case 9: return Sellekni;
    default: return nullptr;
    }
}
} // namespace

void TMain_Form::Afficher_Attente(int Operateur_ID, const QString &Texte)
{
    if (QLabel *L = Label_Ligne(Operateur_ID, Label_Ooredoo_Attente, Label_Mobilis_Attente, Label_Djezzy_Attente, Label_Sellekni_Attente))
        L->setText(Texte);
}

void TMain_Form::Afficher_Credit(int Operateur_ID, const QString &Texte, int Rang)
{
    QLabel *L = nullptr;
    if (Operateur_ID == 6)
        L = Rang >= 0 && Rang < int(std::size(Credit_Mobilis_Label)) ? Credit_Mobilis_Label[Rang] : nullptr;
    else if (Rang == 0)
        L = Label_Ligne(Operateur_ID, Credit_Ooredoo_Label, nullptr, Credit_Djezzy_Label, Credit_Sellekni_Label);
    if (L)
        L->setText(Texte);
}

QString TMain_Form::Credit_Affiche(int Operateur_ID) const
{
    const QLabel *L = Label_Ligne(Operateur_ID, Credit_Ooredoo_Label, Credit_Mobilis_Label[0], Credit_Djezzy_Label, Credit_Sellekni_Label);
    return L ? L->text() : QString();
}

void TMain_Form::Afficher_Bonus(int Operateur_ID, const QString &Texte)
{
    if (QLabel *L = Label_Ligne(Operateur_ID, Bonus_Ooredoo_Label, nullptr, Bonus_Djezzy_Label, Bonus_Sellekni_Label))
        L->setText(Texte);
}

void TMain_Form::Afficher_Alerte_Credit(int Operateur_ID, bool Alerte)
{
    // The alert timer makes the label blink while its flag is up.
    switch (Operateur_ID) {
    case 5: Alerte_Credit_Ooredoo = Alerte; break;
    case 6: Alerte_Credit_Mobilis = Alerte; break;
    case 7: Alerte_Credit_Djezzy = Alerte; break;
    }
}

void TMain_Form::Alerte_Credit_TimerTimer()
{
    const std::pair<QLabel *, bool> Alertes[] = {{Alerte_Credit_Djezzy_Label, Alerte_Credit_Djezzy},
                                                 {Alerte_Credit_Ooredoo_Label, Alerte_Credit_Ooredoo},
                                                 {Alerte_Credit_Mobilis_Label, Alerte_Credit_Mobilis}};
    for (const auto &[Label, Drapeau] : Alertes)
        Label->setVisible(Label->isHidden() && Drapeau);
}

void TMain_Form::Charger_Cofig_Affichage()
{
    Ooredoo_Visible = Lire_Panneau_Visible(QStringLiteral("Ooredoo"));
    Mobilis_Visible = Lire_Panneau_Visible(QStringLiteral("Mobilis"));
    Djezzy_Visible = Lire_Panneau_Visible(QStringLiteral("Djezzy"));
    Sellekni_Visible = Lire_Panneau_Visible(QStringLiteral("Sellekni"));
}

void TMain_Form::Enregistrer_Config_Panels()
{
    Ecrire_Panneau_Visible(QStringLiteral("Sellekni"), Sellekni_Visible);
    Ecrire_Panneau_Visible(QStringLiteral("Mobilis"), Mobilis_Visible);
    Ecrire_Panneau_Visible(QStringLiteral("Djezzy"), Djezzy_Visible);
    Ecrire_Panneau_Visible(QStringLiteral("Ooredoo"), Ooredoo_Visible);
}

int TMain_Form::IndicePanel() const { return int(Ooredoo_Visible) + int(Mobilis_Visible) + int(Djezzy_Visible) + int(Sellekni_Visible); }

void TMain_Form::Amenager_Panels()
{
    // With no panel shown there is nothing to divide: the widths stay as they were.
    if (IndicePanel() == 0)
        return;
    const int Ecran = screen() ? screen()->size().width() : 1366;
    const int Largeur = Ecran / IndicePanel() - 2;
    for (Panneau_Operateur *P : {&Panneau_Mobilis, &Panneau_Sellekni, &Panneau_Ooredoo})
        P->Container->setFixedWidth(Largeur);
}

void TMain_Form::Former_Buttons()
{
    Panneau_Ooredoo.Container->setVisible(Ooredoo_Visible);
    Panneau_Mobilis.Container->setVisible(Mobilis_Visible);
    Panneau_Djezzy.Container->setVisible(Djezzy_Visible);
    Panneau_Sellekni.Container->setVisible(Sellekni_Visible);
    Restaure_Button->setVisible(IndicePanel() < 4);
    Infor_Container->setVisible(IndicePanel() > 0);
}

void TMain_Form::Masquer_Panneau(bool &Drapeau)
{
    Drapeau = false;
    Amenager_Panels();
    Former_Buttons();
    Enregistrer_Config_Panels();
}

void TMain_Form::Restaure_ButtonClick()
{
    Ooredoo_Visible = Mobilis_Visible = Djezzy_Visible = Sellekni_Visible = true;
    Amenager_Panels();
    Former_Buttons();
    Enregistrer_Config_Panels();
}

void TMain_Form::Regler_Option_Distributeur()
{
    for (QRadioButton *R : Mobilis_RadioButton)
        R->setEnabled(true);
    Distributeur_Button->setVisible(false);
}

void TMain_Form::Restaurer_Distributeur_Mobilis()
{
    Code_Distributeur_Mobilis = Lire_Code_Distributeur_Mobilis(QStringLiteral("05"));
    for (int i = 0; i < 5; ++i)
        if (Code_Distributeur_Mobilis == QStringLiteral("0%1").arg(i + 1) && !Mobilis_RadioButton[i]->isChecked())
            Mobilis_RadioButton[i]->setChecked(true); // records the code through its handler
}

void TMain_Form::Enregistrer_Distributeur_Mobilis()
{
    for (int i = 0; i < 5; ++i)
        if (Mobilis_RadioButton[i]->isChecked()) {
            Code_Distributeur_Mobilis = QStringLiteral("0%1").arg(i + 1);
            Ecrire_Code_Distributeur_Mobilis(Code_Distributeur_Mobilis);
            return;
        }
}
