// The main window's list: the day's rows, the clerk's selections by pages, and the footer's totals.
#include "ui/Main_Unit.h"

#include "data/Connexions_Unit.h"
#include "data/Procedures_SQL.h"
#include "engine/Execution_Unit.h"
#include "ui/Main_Unit_Interne.h"
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QHeaderView>
#include <QScopedValueRollback>
#include <QSqlError>
#include <QSqlQuery>

using namespace Main_Interne;

void TMain_Form::Preparer_Liste_Transferts(TJeu_Donnees &Jeu)
{
    for (const char *Champ : {"Nom_Calcule", "Status_Text", "Status_Calcule", "Date_Heure", "Date_Heure_Calcule", "Operateur",
                              "Operateur_Calcule", "Nom_Du_User", "Nom_Du_User_Calcule"})
        Jeu.Ajouter_Champ_Calcule(QLatin1String(Champ), QMetaType::QString);
    Jeu.Ajouter_Champ_Calcule(QStringLiteral("Difference_Credit"), QMetaType::Double);
    Jeu.Definir_Calcul([this](TJeu_Donnees &J, int Ligne) { TransfertCalcFields(J, Ligne); });
    for (const char *Champ : {"Montant_Transfert", "Ancien_Credit", "Nouveau_Credit", "Difference_Credit"})
        Jeu.Definir_Format_Affichage(QLatin1String(Champ), Formater_Montant_DA);
}

void TMain_Form::Relier_Moteur()
{
    if (!Execution_Form)
        return;
    for (int Op : {5, 6, 7})
        Execution_Form->Ligne(Op).Compteur_Consultation = 0;
    Execution_Form->Ligne(5).Credit_Actuel = Credits_Initiaux.Credit_Ooredoo;
    Execution_Form->Ligne(5).Bonus_Actuel = Credits_Initiaux.Bonus_Ooredoo;
    Execution_Form->Ligne(6).Total_Actuel = Credits_Initiaux.Total_Mobilis;
    Execution_Form->Ligne(7).Credit_Actuel = Credits_Initiaux.Credit_Djezzy;
    Execution_Form->Ligne(7).Bonus_Actuel = Credits_Initiaux.Bonus_Djezzy;
    Execution_Form->Definir_Liste_Transferts(Transfert);
    Execution_Form->Definir_Affichage(this);
}

void TMain_Form::Transfert_Ajoute(TJeu_Donnees *, int)
{
    Compteur_Touche_Entree = 0;
    Transf_DBGrid->doItemsLayout();
    Ajuster_Colonnes();
}

void TMain_Form::Afficher_Jour(TJeu_Donnees *Liste, const QString &Filtre, const QString &Condition_SQL)
{
    // Only the list this window shows.
    if (Liste == Transfert)
        Filtrer_Transfert(Filtre, Condition_SQL);
}

void TMain_Form::Charger_Derniers_Credits()
{
    QSqlDatabase Db = Connection();
    if (!Db.isOpen() && !Db.open())
        throw Erreur_Telvane(Db.lastError().text());
    const auto Dernier = [&Db](const char *P1, const char *P2, int &Credit, int *Bonus) {
        QSqlQuery Q(Db);
        Q.exec(QStringLiteral("select Nouveau_Credit, Nouveau_Bonus from Transfert_Table where (Correspondant_Num like'%1%' or "
                              "Correspondant_Num like'%2%' ) AND not((Ancien_Credit is null) and (Nouveau_Credit is null)) "
                              "order by Transfert_ID DESC LIMIT 1").arg(QLatin1String(P1), QLatin1String(P2)));
        Credit = 0;
        if (Bonus)
            *Bonus = 0;
        if (Q.next() && !Q.value(0).isNull()) {
            Credit = Arrondi(Q.value(0));
            if (Bonus)
                *Bonus = Arrondi(Q.value(1));
        }
    };
    Dernier("05", "02", Credits_Initiaux.Credit_Ooredoo, &Credits_Initiaux.Bonus_Ooredoo);
    Dernier("06", "03", Credits_Initiaux.Total_Mobilis, nullptr);
    Dernier("07", "04", Credits_Initiaux.Credit_Djezzy, &Credits_Initiaux.Bonus_Djezzy);
}

void TMain_Form::TransfertCalcFields(TJeu_Donnees &Jeu, int Ligne)
{
    // This runs for every row the list loads: the fields are found by name once per set
    // of fields, then by index.
    enum { Ancien_Bonus, Nouveau_Bonus, Ancien_Credit, Nouveau_Credit, Status_, Date_, Heure_, Operateur_ID, User_ID,
           Client_, Mode_ID, Difference_Credit, Status_Text, Date_Heure, Operateur, Nom_Du_User, Nom_Calcule,
           Status_Calcule, Date_Heure_Calcule, Operateur_Calcule, Nom_Du_User_Calcule, Nombre };
    static const QString Noms[Nombre] = {
        QStringLiteral("Ancien_Bonus"), QStringLiteral("Nouveau_Bonus"), QStringLiteral("Ancien_Credit"),
        QStringLiteral("Nouveau_Credit"), QStringLiteral("Status"), QStringLiteral("Date"), QStringLiteral("Heure"),
        QStringLiteral("Operateur_ID"), QStringLiteral("User_ID"), QStringLiteral("client"), QStringLiteral("Mode_ID"),
        QStringLiteral("Difference_Credit"), QStringLiteral("Status_Text"), QStringLiteral("Date_Heure"),
        QStringLiteral("Operateur"), QStringLiteral("Nom_Du_User"), QStringLiteral("Nom_Calcule"),
        QStringLiteral("Status_Calcule"), QStringLiteral("Date_Heure_Calcule"), QStringLiteral("Operateur_Calcule"),
        QStringLiteral("Nom_Du_User_Calcule")};
    if (FCalcul_Jeu != &Jeu || FCalcul_Generation != Jeu.Generation_Champs()) {
        FCalcul_Jeu = &Jeu;
        FCalcul_Generation = Jeu.Generation_Champs();
        FCalcul_Index.resize(Nombre);
        for (int C = 0; C < Nombre; ++C)
            FCalcul_Index[C] = Jeu.Index_Champ(Noms[C]);
    }
    // A field missing is asked by name: the data set says so as before.
    const auto V = [&](int C) { return FCalcul_Index[C] >= 0 ? Jeu.Valeur(Ligne, FCalcul_Index[C]) : Jeu.Valeur(Ligne, Noms[C]); };
    const auto Ecrire = [&](int C, const QVariant &Valeur) {
        if (FCalcul_Index[C] >= 0)
            Jeu.Modifier_Valeur(Ligne, FCalcul_Index[C], Valeur);
        else
            Jeu.Modifier_Valeur(Ligne, Noms[C], Valeur);
    };
    const int AB = Arrondi(V(Ancien_Bonus));
    const int NB = Arrondi(V(Nouveau_Bonus));
    if (!V(Ancien_Credit).isNull() && !V(Nouveau_Credit).isNull())
        Ecrire(Difference_Credit, std::fabs(V(Ancien_Credit).toDouble() - V(Nouveau_Credit).toDouble() + AB - NB));
    const QString Status = Texte_Status(V(Status_));
    Ecrire(Status_Text, Status);
    const QString Date_Heure_Texte = Valeur_Vers_Texte(V(Date_)) + u' ' + Valeur_Vers_Texte(V(Heure_));
    Ecrire(Date_Heure, Date_Heure_Texte);
    const QString Nom_Op = Nom_Operateur(V(Operateur_ID).toInt());
    Ecrire(Operateur, Nom_Op);
    const QString Utilisateur = FNoms_Utilisateurs.value(V(User_ID).toInt());
    Ecrire(Nom_Du_User, Utilisateur);
    const QVariant Nom_Client = V(Client_);
    QString Client = Nom_Client.toString();
    if (Nom_Client.isNull()) {
        const int Mode = V(Mode_ID).toInt();
        Client = (Mode == 7 || Mode == 8 || Mode == 111) ? QStringLiteral("Vide!") : QStringLiteral("PASSAGER");
    }
    Ecrire(Nom_Calcule, Client);
    Ecrire(Status_Calcule, Status);
    Ecrire(Date_Heure_Calcule, Date_Heure_Texte);
    Ecrire(Operateur_Calcule, Nom_Op);
    Ecrire(Nom_Du_User_Calcule, Utilisateur);
}

void TMain_Form::Ajouter_Les_Indexs()
{
    // A list read again with the same fields has its indexes already.
    if (FIndexs_Generation == Transfert->Generation_Champs())
        return;
    FIndexs_Generation = Transfert->Generation_Champs();
    for (const QString &Champ : Transfert->Noms_Champs()) {
        try {
            Transfert->Ajouter_Index(Champ.toUpper() + QStringLiteral("_DESC"), Champ, true);
            Transfert->Ajouter_Index(Champ.toUpper() + QStringLiteral("_ASC"), Champ, false);
        } catch (const std::exception &) {
        }
    }
}

void TMain_Form::Ouvrir_Transfert(const QString &Sql, const QVariantList &Valeurs)
{
    Ouvrir_Transfert_Par([&](const QSqlDatabase &Db) { Transfert->Charger_Requete(Db, Sql, Valeurs); });
}

void TMain_Form::Ouvrir_Transfert_Par(const std::function<void(const QSqlDatabase &)> &Charger)
{
    FCondition_Chargee = {};
    FArchive_Chargee = false;
    FPage_Suite = false;
    QSqlDatabase Db = Connection();
    if (!Db.isOpen())
        Db.open();
    // The users' names, for the grid's user column.
    const QHash<int, QString> Noms_Avant = std::exchange(FNoms_Utilisateurs, {});
    QSqlQuery Q(Db);
    if (Q.exec(QStringLiteral("SELECT User_Id, Nom FROM user_table")))
        while (Q.next())
            FNoms_Utilisateurs.insert(Q.value(0).toInt(), Q.value(1).toString());
    // A user renamed: the rows' texts are not those measured.
    if (FNoms_Utilisateurs != Noms_Avant)
        FLargeurs_Lues.clear();
    // Rows the engine still holds keep the status they show (waiting, in progress):
    // the stored row says failed until the outcome is written.
    QHash<int, QVariant> Tenus;
    if (Execution_Form && Transfert->Nombre_Lignes() > 0)
        for (const int Id : Execution_Form->Transferts_Tenus())
            if (const int Ligne = Transfert->Chercher_Ligne(QStringLiteral("Transfert_ID"), Id); Ligne >= 0)
                Tenus.insert(Id, Transfert->Valeur(Ligne, QStringLiteral("Status")));
    try {
        Charger(Db);
    } catch (const Erreur_Telvane &) {
        try {
            Executer_SQL(QStringLiteral("Repair Table transfert_table"));
            Charger(Db);
        } catch (const std::exception &) {
            // The grid stays empty.
        }
    }
    for (auto It = Tenus.cbegin(); It != Tenus.cend(); ++It) {
        const int Ligne = Transfert->Chercher_Ligne(QStringLiteral("Transfert_ID"), It.key());
        if (Ligne >= 0)
            Transfert->Modifier_Valeur(Ligne, QStringLiteral("Status"), It.value());
    }
    Ajouter_Les_Indexs();
    if (!FAjustement_A_Suivre)
        Ajuster_Colonnes();
}

void TMain_Form::Ajuster_Colonnes()
{
    // Every title and every text of the rows on top of the list is whole: each column takes
    // the width its texts need, the operator's message what is left before the last column,
    // which takes up the slack (a longer message goes on to a second line; its tip shows it
    // whole). The rows measured are a few screenfuls, so that the fitting costs the same
    // whatever the rows held; a wider text further down shows whole in its tip.
    const QAbstractItemModel *Modele = Transf_DBGrid->model();
    QHeaderView *Entete = Transf_DBGrid->horizontalHeader();
    const int Colonnes = Modele ? Modele->columnCount() : 0;
    if (Colonnes == 0)
        return;
    const int Lignes = std::min(Modele->rowCount(), Lignes_Ajustees);
    const int Derniere = Entete->logicalIndex(Colonnes - 1);
    int Message = -1;
    QList<int> Besoin(Colonnes, 0);
    const QList<Colonne_Grille> Definies = Modele_Transfert->Colonnes();
    for (int C = 0; C < Colonnes; ++C) {
        if (C < Definies.size() && Definies[C].FieldName.compare(QLatin1String("Message_Transfert"), Qt::CaseInsensitive) == 0)
            Message = C;
        QFont Police_Titre = Entete->font();
        if (const QVariant F = Modele->headerData(C, Qt::Horizontal, Qt::FontRole); F.isValid())
            Police_Titre = F.value<QFont>();
        // Room for the sort arrow beside the title.
        Besoin[C] = Largeur_Mesuree(Police_Titre, Modele->headerData(C, Qt::Horizontal).toString()) + 24;
    }
    const bool Grille_Liste = Modele == Modele_Transfert;
    // Each column's font, taken from its first row (the grid's columns have one font each),
    // and the widths measured in it: found once per column, not once per text.
    QList<Largeurs_Texte *> Polices(Colonnes, nullptr);
    const auto Largeur_Texte = [&](int L, int C) {
        const QModelIndex I = Modele->index(L, C);
        if (!Polices[C]) {
            const QVariant F = Modele->data(I, Qt::FontRole);
            Polices[C] = &Mesures_Police(F.isValid() ? F.value<QFont>() : Transf_DBGrid->font());
        }
        return Largeur_Mesuree(*Polices[C], Modele->data(I).toString()) + 12;
    };
    // What the widths of the rows read before were measured with: their columns, the
    // columns' fonts and the grid's.
    const int Numero = Grille_Liste ? Transfert->Index_Champ(QStringLiteral("Transfert_ID")) : -1;
    if (Numero >= 0) {
        QString Cadre = Transf_DBGrid->font().key();
        for (const Colonne_Grille &C : Definies)
            Cadre += u'|' + C.FieldName + u'|' + QString::number(C.Style.Gras) + QString::number(C.Style.Italique)
                     + QString::number(C.Style.Souligne) + QString::number(C.Style.Barre);
        if (Cadre != FLargeurs_Lues_Cadre || FLargeurs_Lues.size() > 8 * Lignes_Ajustees) {
            FLargeurs_Lues.clear();
            FLargeurs_Lues_Cadre = Cadre;
        }
    }
    for (int L = 0; L < Lignes; ++L) {
        const int Ligne = Grille_Liste ? Transfert->Ligne_A_La_Position(L) : -1;
        auto Connue = Grille_Liste ? FLargeurs_Lignes.constFind(Ligne) : FLargeurs_Lignes.constEnd();
        // The row as it was read before, with the same values: the same texts.
        QVariantList Valeurs;
        qlonglong Id = 0;
        if (Numero >= 0 && (Connue == FLargeurs_Lignes.constEnd() || Connue->size() != Colonnes)) {
            Valeurs = Valeurs_Lues(Ligne);
            Id = Transfert->Valeur(Ligne, Numero).toLongLong();
            if (const auto Lue = FLargeurs_Lues.constFind(Id);
                Lue != FLargeurs_Lues.constEnd() && Lue->Largeurs.size() == Colonnes && Lue->Valeurs == Valeurs)
                Connue = FLargeurs_Lignes.insert(Ligne, Lue->Largeurs);
        }
        if (Connue == FLargeurs_Lignes.constEnd() || Connue->size() != Colonnes) {
            QList<int> Largeurs(Colonnes, 0);
            for (int C = 0; C < Colonnes; ++C)
                Largeurs[C] = Largeur_Texte(L, C);
            if (!Grille_Liste) {
                for (int C = 0; C < Colonnes; ++C)
                    Besoin[C] = std::max(Besoin[C], Largeurs[C]);
                continue;
            }
            if (Numero >= 0)
                FLargeurs_Lues.insert(Id, {std::move(Valeurs), Largeurs});
            Connue = FLargeurs_Lignes.insert(Ligne, Largeurs);
        }
        for (int C = 0; C < Colonnes; ++C)
            Besoin[C] = std::max(Besoin[C], (*Connue)[C]);
    }
    FAjustement_Colonnes = true;
    // The last column stretches from the width it is given here.
    Entete->resizeSection(Derniere, Besoin[Derniere]);
    int Occupe = 0;
    for (int C = 0; C < Colonnes; ++C)
        if (C != Message && C != Derniere && !Entete->isSectionHidden(C)) {
            Entete->resizeSection(C, Besoin[C]);
            Occupe += Besoin[C];
        }
    if (Message >= 0 && Message != Derniere) {
        const int Reste = Transf_DBGrid->viewport()->width() - Occupe - Besoin[Derniere];
        const int Titre = Largeur_Mesuree(Entete->font(), Modele->headerData(Message, Qt::Horizontal).toString()) + 24;
        Entete->resizeSection(Message, std::max(Titre, std::min(Besoin[Message], Reste)));
    }
    FAjustement_Colonnes = false;
}

QVariantList TMain_Form::Valeurs_Lues(int Ligne) const
{
    QVariantList Valeurs;
    Valeurs.reserve(Transfert->Nombre_Champs());
    for (int I = 0; I < Transfert->Nombre_Champs(); ++I)
        if (Transfert->Champ(I).Genre == Genre_Champ::Donnee)
            Valeurs << Transfert->Valeur(Ligne, I);
    return Valeurs;
}

TMain_Form::Largeurs_Texte &TMain_Form::Mesures_Police(const QFont &Police)
{
    auto Mesures = std::find_if(FLargeurs_Textes.begin(), FLargeurs_Textes.end(),
                                [&](const Largeurs_Texte &M) { return M.Police == Police; });
    if (Mesures == FLargeurs_Textes.end())
        Mesures = FLargeurs_Textes.insert(FLargeurs_Textes.end(), {Police, QFontMetrics(Police), {}});
    return *Mesures;
}

int TMain_Form::Largeur_Mesuree(Largeurs_Texte &Mesures, const QString &Texte)
{
    // Bounded: a long day brings ever new texts (times, numbers).
    if (Mesures.Largeurs.size() > 20000)
        Mesures.Largeurs.clear();
    auto Connue = Mesures.Largeurs.constFind(Texte);
    if (Connue == Mesures.Largeurs.constEnd())
        Connue = Mesures.Largeurs.insert(Texte, Mesures.Mesure.horizontalAdvance(Texte));
    return *Connue;
}

void TMain_Form::Ouvrir_Transfert_Condition(const Condition_Transferts &Condition, const QString &Filtre_Du_Serveur)
{
    // A day's condition goes to the server as a bound date: a prepared query, whose
    // rows come typed.
    Condition_Transferts Lue = Condition;
    if (const QDate Jour = Jour_De_La_Condition(Condition); Jour.isValid() && Condition.Valeurs.isEmpty())
        Lue = {QStringLiteral("Date=?"), {Jour}};
    if (!FSql_Courant_Tout || Lignes_Archive_Max <= 0) {
        const Condition_Transferts Requete =
            TSelection_Transferts::Requete_Liste(TransfertSQL, Transfert_ArchiveSQL, Lue, FSql_Courant_Tout);
        Ouvrir_Transfert_Par([&](const QSqlDatabase &Db) {
            if (Filtre_Du_Serveur.isNull())
                Transfert->Charger_Requete(Db, Requete.Sql, Requete.Valeurs);
            else
                Transfert->Charger_Requete_Filtree(Db, Requete.Sql, Requete.Valeurs, Filtre_Du_Serveur);
        });
        FCondition_Chargee = Condition;
        FArchive_Chargee = FSql_Courant_Tout;
        return;
    }
    // Over the table and its archive: the first page, the next ones as the grid reaches
    // its last row.
    bool Suite = false, Lue_Entiere = false;
    qlonglong Dernier = 0;
    Ouvrir_Transfert_Par([&](const QSqlDatabase &Db) {
        Page_Transferts Page = TSelection_Transferts::Lire_Page(*Transfert, Db, TransfertSQL, Transfert_ArchiveSQL, Lue,
                                                                std::nullopt, Lignes_Archive_Max);
        Transfert->Charger_Lignes(std::move(Page.Champs), std::move(Page.Lignes));
        Suite = Page.Suite;
        Dernier = Page.Dernier;
        Lue_Entiere = true;
    });
    FCondition_Chargee = Condition;
    FArchive_Chargee = true;
    FCondition_Lue = Lue;
    FPage_Suite = Lue_Entiere && Suite;
    FPage_Dernier = Dernier;
    FPage_En_Panne = false;
}

bool TMain_Form::Charger_Page_Suivante()
{
    if (!Selection_Coupee() || FPage_En_Panne)
        return false;
    Page_Transferts Page;
    try {
        QSqlDatabase Db = Connection();
        if (!Db.isOpen())
            Db.open();
        Page = TSelection_Transferts::Lire_Page(*Transfert, Db, TransfertSQL, Transfert_ArchiveSQL, FCondition_Lue,
                                                FPage_Dernier, Lignes_Archive_Max);
    } catch (const std::exception &) {
        // Said once: the grid does not ask again until the selection is read again.
        FPage_En_Panne = true;
        throw;
    }
    FPage_Suite = Page.Suite;
    FPage_Dernier = Page.Dernier;
    {
        const QScopedValueRollback Pages(FPied_Pages, true);
        Transfert->Ajouter_Lignes(Page.Champs, std::move(Page.Lignes));
    }
    return true;
}

void TMain_Form::Filtrer_Transfert(const QString &Filtre, const QString &Condition_SQL)
{
    // The day's selection of the engine and of the operation window's opening.
    Appliquer_Selection(Filtre, Condition_Transferts{Condition_SQL, {}});
    Planifier_Pied();
    Ajuster_Colonnes();
}

void TMain_Form::Filtrer_Transfert(const QString &Filtre, const Condition_Transferts &Condition)
{
    Appliquer_Selection(Filtre, Condition);
    Calculer_Pied();
    Ajuster_Colonnes();
}

void TMain_Form::Planifier_Pied()
{
    if (Pied_A_Jour())
        return;
    if (!FPied_Differe) {
        FPied_Differe = new QTimer(this);
        FPied_Differe->setSingleShot(true);
        FPied_Differe->setInterval(0);
        connect(FPied_Differe, &QTimer::timeout, this, &TMain_Form::Lancer_Pied);
    }
    // A burst of changes in one event sums once.
    if (!FPied_Differe->isActive())
        FPied_Differe->start();
}

bool TMain_Form::Pied_A_Jour() const
{
    return FPied_Generation_Affichee == FPied_Generation && FCondition_Pied == FCondition_SQL;
}

void TMain_Form::Pied_Perime()
{
    if (FPied_Pages)
        return;
    ++FPied_Generation;
    Planifier_Pied();
}

void TMain_Form::Lancer_Pied()
{
    // A sum under way asks again when it ends.
    if (Pied_A_Jour() || (FPied_Fond && FPied_Fond->En_Cours()))
        return;
    QElapsedTimer Chrono;
    Chrono.start();
    const quint64 Generation = FPied_Generation;
    const bool Coupee = Selection_Coupee();
    Totaux_Du_Pied().Demander(Parametres_Connexion::De(Connection()), FCondition_SQL, Coupee,
                         [this, Generation, Coupee](const Resultat_Totaux &R) { Appliquer_Pied(R, Generation, Coupee); });
    FMesure_Pied.Fenetre_Ms += Chrono.nsecsElapsed() / 1e6;
}

TTotaux_En_Fond &TMain_Form::Totaux_Du_Pied()
{
    if (!FPied_Fond)
        FPied_Fond = new TTotaux_En_Fond(this);
    return *FPied_Fond;
}

void TMain_Form::Appliquer_Pied(const Resultat_Totaux &R, quint64 Generation, bool Coupee)
{
    QElapsedTimer Chrono;
    Chrono.start();
    ++FMesure_Pied.Calculs;
    FMesure_Pied.Fond_Ms += R.Duree_Ms;
    // Shown only for the selection it was summed for, and never over a newer sum.
    if (R.Condition == FCondition_SQL && Generation >= FPied_Generation_Affichee && Coupee == Selection_Coupee()) {
        qlonglong Nombre = Transfert->Actif() ? Transfert->RecordCount() : 0;
        if (Coupee && R.Nombre)
            Nombre = *R.Nombre;
        // Every sum reads 0 when the server could not give them, which the footer leaves out.
        Afficher_Pied(Nombre, R.Reussi ? R.Totaux : Totaux_Transferts{});
        FCondition_Pied = R.Condition;
        FPied_Generation_Affichee = Generation;
    }
    // The rows or the selection changed while it ran: once more.
    Planifier_Pied();
    FMesure_Pied.Fenetre_Ms += Chrono.nsecsElapsed() / 1e6;
}

void TMain_Form::Appliquer_Selection(const QString &Filtre, const Condition_Transferts &Condition)
{
    // The list holds only the rows the server picks by the condition (a day's, through
    // the index on Date); another condition reads the table (and the archive) again.
    if (!Condition.Sql.isEmpty()
        && (Condition != FCondition_Chargee || FArchive_Chargee != FSql_Courant_Tout || !Transfert->Actif())) {
        // The caller fits the columns once the filter is set. The day's filter goes with the
        // day's rows: the server picked the very rows it passes.
        QScopedValueRollback Ajustement(FAjustement_A_Suivre, true);
        const QDate Jour = Jour_De_La_Condition(Condition);
        const bool Du_Jour = Jour.isValid() && Filtre == QStringLiteral("Date='%1'").arg(Jour.toString(QStringLiteral("dd/MM/yyyy")));
        Ouvrir_Transfert_Condition(Condition, Du_Jour ? Filtre : QString());
    }
    FCondition_SQL = Condition;
    const QString Ordre = QStringLiteral("TRANSFERT_ID_DESC");
    try {
        const bool Index = Transfert->Existe_Index(Ordre);
        if (Transfert->Filtre() != Filtre || (Index && Transfert->Index_Actif().compare(Ordre, Qt::CaseInsensitive) != 0)) {
            Transfert->Definir_Filtre(Filtre);
            if (Index)
                Transfert->Definir_Index_Actif(Ordre);
        } else {
            // The rows shown follow each change already: only the cursor goes back to the top.
            Transfert->First();
        }
    } catch (const std::exception &) {
    }
}

namespace {
QString Milliers(qlonglong N)
{
    QString Chiffres = QString::number(std::llabs(N));
    for (qsizetype i = Chiffres.size() - 3; i > 0; i -= 3)
        Chiffres.insert(i, u' ');
    return (N < 0 ? QStringLiteral("-") : QString()) + Chiffres;
}
} // namespace

void TMain_Form::Calculer_Pied()
{
    QElapsedTimer Chrono;
    Chrono.start();
    if (FPied_Differe)
        FPied_Differe->stop();
    FCondition_Pied = FCondition_SQL;
    FPied_Generation_Affichee = FPied_Generation;
    qlonglong Nombre = Transfert->Actif() ? Transfert->RecordCount() : 0;
    Totaux_Transferts T;
    try {
        QSqlDatabase Db = Connection();
        // The rows shown are a page of the selection: the server counts the whole of it.
        if (Selection_Coupee())
            Nombre = TSelection_Transferts::Compter(Db, FCondition_SQL);
        T = TSelection_Transferts::Totaux(Db, FCondition_SQL);
    } catch (const std::exception &) {
        // Every sum reads 0, which the footer leaves out.
    }
    Afficher_Pied(Nombre, T);
    ++FMesure_Pied.Calculs;
    FMesure_Pied.Fenetre_Ms += Chrono.nsecsElapsed() / 1e6;
}

void TMain_Form::Afficher_Pied(qlonglong Nombre, const Totaux_Transferts &T)
{
    const auto Partie = [](const char *Titre, double Valeur) {
        const qlonglong N = std::llround(Valeur);
        return N == 0 ? QString() : QString::fromUtf8(Titre) + Milliers(N) + QStringLiteral(" DA");
    };
    Panel_Pied->setText(Milliers(Nombre) + QStringLiteral(" Opérations ") + Partie(" Crédit envoyé: ", T.Envoye)
                        + Partie(" Supplément: ", T.Supplement) + Partie(" Crédit reçu: ", T.Recu)
                        + Partie(" Manque: ", T.Manque));
}

bool TMain_Form::Selection_Coupee() const
{
    return FArchive_Chargee && FPage_Suite && FCondition_Chargee == FCondition_SQL;
}

void TMain_Form::Changer_La_Table_Transfert()
{
    if (!FArchive_Verifiee) {
        try {
            Verifier_Table(QStringLiteral("transfert_archive_table"));
            FArchive_Verifiee = true;
        } catch (const std::exception &) {
        }
    }
    FSql_Courant_Tout = true;
}
