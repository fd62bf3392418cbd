#include "common/Fontions_Procedures_Unit.h"

#include "common/Dialogues_Unit.h"
#include "common/Message2_Unit.h"
#include "common/Parametres_Unit.h"
#include "common/ShowMessage_Unit.h"
#include "common/Wait_Unit.h"
#include "platform/Fichier_Ini.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QTimer>

// ----- Shared dialogs ---------------------------------------------------------------

bool Demander_Confirmation(const QString &Titre, const QString &Texte)
{
    const Demande_Dialogue Demande{Genre_Dialogue::Confirmation_Large, Titre, Texte,
                                   {Reponse_Dialogue::Oui, Reponse_Dialogue::Non}, Reponse_Dialogue::Oui};
    return Afficher_Dialogue(Demande, [&] {
               if (!ShowMessage_Form)
                   ShowMessage_Form = new TShowMessage_Form;
               return ShowMessage_Form->Demander(Titre, Texte) ? Reponse_Dialogue::Oui : Reponse_Dialogue::Non;
           })
           == Reponse_Dialogue::Oui;
}

void Afficher_Long_Message(const QString &Texte)
{
    const Demande_Dialogue Demande{Genre_Dialogue::Texte_Long, QString(), Texte, {Reponse_Dialogue::Ok},
                                   Reponse_Dialogue::Ok};
    Afficher_Dialogue(Demande, [&] {
        if (!Message2_Form)
            Message2_Form = new TMessage2_Form;
        Message2_Form->Afficher(Texte);
        return Reponse_Dialogue::Ok;
    });
}

void Afficher_Attente(int Secondes)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    if (!Wait_Form)
        Wait_Form = new TWait_Form;
    Wait_Form->Afficher(Secondes);
}

// ----- Grid layouts -------------------------------------------------------------------

QString Style_Police_Vers_Texte(const Style_Police &Style)
{
    QString T;
    for (bool Drapeau : {Style.Gras, Style.Italique, Style.Souligne, Style.Barre})
        T += Drapeau ? u'1' : u'0';
    return T;
}

Style_Police Texte_Vers_Style_Police(const QString &Texte)
{
    auto Drapeau = [&](int Position) { return Texte.size() > Position && Texte[Position] == u'1'; };
    Style_Police S;
    S.Gras = Drapeau(0);
    S.Italique = Drapeau(1);
    S.Souligne = Drapeau(2);
    S.Barre = Drapeau(3);
    return S;
}

QString Alignement_Vers_Texte(Qt::Alignment Alignement)
{
    if (Alignement & Qt::AlignRight)
        return QStringLiteral("D");
    if (Alignement & Qt::AlignHCenter)
        return QStringLiteral("C");
    return QStringLiteral("G");
}

Qt::Alignment Texte_Vers_Alignement(const QString &Texte)
{
    if (Texte == QLatin1String("D"))
        return Qt::AlignRight;
    if (Texte == QLatin1String("C"))
        return Qt::AlignHCenter;
    return Qt::AlignLeft;
}

void Charger_Colonnes_Grille(const QString &Nom_Grille, QList<Colonne_Grille> &Colonnes)
{
    if (Nom_Grille.isEmpty())
        return;
    try {
        const auto Ini = Ouvrir_Fichier_Ini(Fichier_DBGrid);
        for (int I = 0; I < Colonnes.size(); ++I) {
            Colonne_Grille &C = Colonnes[I];
            auto Lire = [&](const char *Cle) {
                return Ini->Lire_Texte(Nom_Grille, QLatin1String(Cle) + QString::number(I), QString());
            };
            QString T = Lire("FieldName");
            if (!T.isEmpty())
                C.FieldName = T;
            T = Lire("FontStyle");
            if (!T.isEmpty())
                C.Style = Texte_Vers_Style_Police(T);
            T = Lire("TitleName");
            if (!T.isEmpty())
                C.Titre = T;
            T = Lire("TitleFontStyle");
            if (!T.isEmpty())
                C.Style_Titre = Texte_Vers_Style_Police(T);
            T = Lire("TitleAlignment");
            if (!T.isEmpty())
                C.Alignement_Titre = Texte_Vers_Alignement(T);
            T = Lire("Alignment");
            if (!T.isEmpty())
                C.Alignement = Texte_Vers_Alignement(T);
            C.Largeur = Ini->Lire_Entier(Nom_Grille, QString::number(I), 100);
        }
    } catch (...) {
        // A damaged file leaves the grid partly restored.
    }
}

void Enregistrer_Colonnes_Grille(const QString &Nom_Grille, const QList<Colonne_Grille> &Colonnes)
{
    if (Nom_Grille.isEmpty())
        return;
    try {
        const auto Ini = Ouvrir_Fichier_Ini(Fichier_DBGrid);
        Ini->Commencer_Lot();
        for (int I = 0; I < Colonnes.size(); ++I) {
            const Colonne_Grille &C = Colonnes[I];
            const QString N = QString::number(I);
            Ini->Ecrire_Texte(Nom_Grille, QStringLiteral("FieldName") + N, C.FieldName);
            Ini->Ecrire_Texte(Nom_Grille, QStringLiteral("FontStyle") + N, Style_Police_Vers_Texte(C.Style));
            Ini->Ecrire_Texte(Nom_Grille, QStringLiteral("TitleName") + N, C.Titre);
            Ini->Ecrire_Texte(Nom_Grille, QStringLiteral("TitleFontStyle") + N, Style_Police_Vers_Texte(C.Style_Titre));
            Ini->Ecrire_Texte(Nom_Grille, QStringLiteral("TitleAlignment") + N, Alignement_Vers_Texte(C.Alignement_Titre));
            Ini->Ecrire_Texte(Nom_Grille, QStringLiteral("Alignment") + N, Alignement_Vers_Texte(C.Alignement));
            Ini->Ecrire_Entier(Nom_Grille, N, C.Largeur);
        }
        Ini->Terminer_Lot();
    } catch (...) {
        // The layout is a comfort: a failed save is not reported.
    }
}

void Charger_Colonnes_Grille(QTableView *Grille)
{
    if (!Grille || !Grille->model())
        return;
    try {
        QHeaderView *Entete = Grille->horizontalHeader();
        auto *Modele = qobject_cast<TModele_Grille *>(Grille->model());
        QList<Colonne_Grille> Colonnes;
        if (Modele) {
            Colonnes = Modele->Colonnes();
        } else {
            for (int I = 0; I < Grille->model()->columnCount(); ++I)
                Colonnes << Colonne_Grille();
        }
        Charger_Colonnes_Grille(Grille->objectName(), Colonnes);
        // The layout is by index: the columns go back to their model order first.
        for (int I = 0; I < Colonnes.size() && I < Entete->count(); ++I)
            if (Entete->visualIndex(I) != I)
                Entete->moveSection(Entete->visualIndex(I), I);
        if (Modele)
            Modele->Definir_Colonnes(Colonnes);
        for (int I = 0; I < Colonnes.size() && I < Entete->count(); ++I)
            Entete->resizeSection(I, Colonnes[I].Largeur);
    } catch (...) {
    }
}

void Enregistrer_Colonnes_Grille(QTableView *Grille)
{
    if (!Grille || !Grille->model())
        return;
    try {
        QHeaderView *Entete = Grille->horizontalHeader();
        auto *Modele = qobject_cast<TModele_Grille *>(Grille->model());
        const QList<Colonne_Grille> Modeles = Modele ? Modele->Colonnes() : QList<Colonne_Grille>();
        QList<Colonne_Grille> Colonnes;
        // Saved in the order the clerk sees, so that a moved column stays moved.
        for (int Visuel = 0; Visuel < Entete->count(); ++Visuel) {
            const int Logique = Entete->logicalIndex(Visuel);
            Colonne_Grille C = Logique < Modeles.size() ? Modeles[Logique] : Colonne_Grille();
            if (!Modele)
                C.Titre = Grille->model()->headerData(Logique, Qt::Horizontal).toString();
            C.Largeur = Entete->sectionSize(Logique);
            Colonnes << C;
        }
        Enregistrer_Colonnes_Grille(Grille->objectName(), Colonnes);
    } catch (...) {
    }
}

// ----- Wilayas -------------------------------------------------------------------------

const Wilaya Liste_Wilayas[48] = {
    {1, "Adrar"},           {2, "Chlef"},           {3, "Laghouat"},         {4, "Oum-El-Bouaghi"},
    {5, "Batna"},           {6, "Bejaia"},          {7, "Biskra"},           {8, "Bechar"},
    {9, "Blida"},           {10, "Bouira"},         {11, "Tamanrasset"},     {12, "Tebessa"},
    {13, "Tlemcen"},        {14, "Tiaret"},         {15, "Tizi-Ouzou"},      {16, "Alger"},
    {17, "Djelfa"},         {18, "Jijel"},          {19, "Setif"},           {20, "Saida"},
    {21, "Skikda"},         {22, "Sidi-Bel-Abbes"}, {23, "Annaba"},          {24, "Guelma"},
    {25, "Constantine"},    {26, "Medea"},          {27, "Mostaganem"},      {28, "M'Sila"},
    {29, "Mascara"},        {30, "Ouargla"},        {31, "Oran"},            {32, "El-Bayadh"},
    {33, "Illizi"},         {34, "Bordj-Bou-Arreridj"}, {35, "Boumerdes"},   {36, "El-Tarf"},
    {37, "Tindouf"},        {38, "Tissemsilt"},     {39, "El-Oued"},         {40, "Khenchela"},
    {41, "Souk-Ahras"},     {42, "Tipaza"},         {43, "Mila"},            {44, "Ain-Defla"},
    {45, "Naama"},          {46, "Ain-Temouchent"}, {47, "Ghardaia"},        {48, "Relizane"},
};

void Remplir_Liste_Wilayas(QComboBox *Liste)
{
    if (!Liste)
        return;
    Liste->clear();
    Liste->addItem(QStringLiteral("  "));
    for (const Wilaya &W : Liste_Wilayas)
        Liste->addItem(QString::number(W.Code) + u' ' + QLatin1String(W.Nom));
}

void Remplir_Table_Wilayas(TJeu_Donnees &Table)
{
    if (Table.Index_Champ(QStringLiteral("Wilaya_ID")) < 0 || Table.Index_Champ(QStringLiteral("Wilaya_Nom")) < 0)
        Table.Definir_Champs({{QStringLiteral("Wilaya_ID"), QMetaType::Int},
                              {QStringLiteral("Wilaya_Nom"), QMetaType::QString}});
    else
        Table.Vider();
    for (const Wilaya &W : Liste_Wilayas)
        Table.Ajouter_Ligne({{QStringLiteral("Wilaya_ID"), W.Code}, {QStringLiteral("Wilaya_Nom"), QLatin1String(W.Nom)}});
    Table.First();
}

QString Get_Nom_Wilaya(int Code)
{
    return Code >= 1 && Code <= 48 ? QLatin1String(Liste_Wilayas[Code - 1].Nom) : QString();
}

// ----- Timers, main window, time stamps, caret ------------------------------------------

void Relancer_Timer(QTimer *Timer)
{
    if (!Timer)
        return;
    Timer->stop();
    Timer->start();
}

void Arreter_Timer(QTimer *Timer)
{
    if (Timer)
        Timer->stop();
}

namespace {
std::function<void()> &Action_Fin_Programme()
{
    static std::function<void()> Action;
    return Action;
}

QPointer<QWidget> &Form_Principale_Courante()
{
    static QPointer<QWidget> Form;
    return Form;
}

// Ends the program when the main window agrees to close.
class Surveillant_Form_Principale : public QObject {
public:
    bool eventFilter(QObject *Objet, QEvent *Evenement) override
    {
        if (Evenement->type() != QEvent::Close || Objet != Form_Principale_Courante().data())
            return QObject::eventFilter(Objet, Evenement);
        // The window's own close handler decides first.
        static_cast<QObject *>(Objet)->event(Evenement);
        if (Evenement->isAccepted())
            Mettre_Fin_Programme();
        return true;
    }
};

Surveillant_Form_Principale *Surveillant()
{
    static auto *S = new Surveillant_Form_Principale;
    return S;
}
} // namespace

void Mettre_Fin_Programme()
{
    if (Action_Fin_Programme())
        Action_Fin_Programme()();
    else
        QCoreApplication::exit(0);
}

void Definir_Fin_Programme(std::function<void()> Action) { Action_Fin_Programme() = std::move(Action); }

void Definir_Form_Principale(QWidget *Form)
{
    if (QWidget *Ancienne = Form_Principale_Courante())
        Ancienne->removeEventFilter(Surveillant());
    Form_Principale_Courante() = Form;
    if (!Form)
        return;
    Form->installEventFilter(Surveillant());
    // Only the main window ends the program, not the last window closed.
    if (auto *App = qobject_cast<QApplication *>(QCoreApplication::instance()))
        App->setQuitOnLastWindowClosed(false);
}

QWidget *Form_Principale() { return Form_Principale_Courante(); }

QString Get_Date_Heure_Ms(const QDateTime &Moment)
{
    return Moment.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) + u':' + Moment.toString(QStringLiteral("zzz"));
}

QString Get_Date_Heure_Ms() { return Get_Date_Heure_Ms(QDateTime::currentDateTime()); }

void Placer_Curseur_Apres_Chiffres(QLineEdit *Edit)
{
    if (!Edit)
        return;
    // The text as shown: a masked edit keeps a place for every unfilled character.
    const QString Texte = Edit->displayText().left(14);
    int Position = 0;
    for (int I = 0; I < Texte.size(); ++I)
        if (Texte[I] >= u'0' && Texte[I] <= u'9')
            Position = I + 1;
    // After the last character there is nothing to select: the caret goes there.
    if (Position < Edit->displayText().size())
        Edit->setSelection(Position, 1);
    else
        Edit->setCursorPosition(Position);
}
