/*
 * Presents a data set's view as a flat Qt table model. Each model row is a view position mapped to
 * a loaded row, and each column is a configured Colonne_Grille or, failing that, one per field.
 * Signals from the data set become model resets, single-row inserts and removals, or row repaints,
 * and cursor moves set the attached QTableView's current index. The view's current-row changes go
 * back to the data set through Definir_RecNo. FSynchronisation breaks the loop between the two
 * directions and stays raised while rows are inserted or removed.
 */
#include "data/Jeu_Donnees.h"

#include "data/Jeu_Donnees_Filtre.h"
#include "data/Jeu_Donnees_Interne.h"

#include "common/Dialogues_Unit.h"

#include <QFont>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>
#include <algorithm>
#include <utility>

using namespace Valeurs_Jeu;
using namespace Jeu_Donnees_Interne;

// ===== Grid face ============================================================================

void Appliquer_Style_Police(QFont &Police, const Style_Police &Style)
{
    // All four attributes are set, so a default style clears them too.
    Police.setBold(Style.Gras);
    Police.setItalic(Style.Italique);
    Police.setUnderline(Style.Souligne);
    Police.setStrikeOut(Style.Barre);
}

TModele_Grille::TModele_Grille(TJeu_Donnees *Jeu, QObject *Parent) : QAbstractTableModel(Parent), FJeu(Jeu)
{
    connect(Jeu, &TJeu_Donnees::Vue_Va_Changer, this, [this] { beginResetModel(); });
    connect(Jeu, &TJeu_Donnees::Vue_Changee, this, [this] {
        // Default columns are rebuilt on next use because the fields may have changed. The current
        // row is set again once the reset has ended.
        FColonnes_Defaut.clear();
        endResetModel();
        Suivre_Curseur(FJeu->RecNo() - 1);
    });
    connect(Jeu, &TJeu_Donnees::Ligne_Changee, this, [this](int Position) {
        if (Position >= 0 && Position < rowCount() && columnCount() > 0)
            emit dataChanged(index(Position, 0), index(Position, columnCount() - 1));
    });
    connect(Jeu, &TJeu_Donnees::Curseur_Deplace, this, [this](int Position) { Suivre_Curseur(Position); });
    // One row in or out: the view keeps the others (the data set places the cursor after).
    connect(Jeu, &TJeu_Donnees::Ligne_Va_Apparaitre, this, [this](int Position) {
        // The flag is saved and raised while rows change, so current-row changes the view makes
        // meanwhile do not move the data set's cursor. Because there is only one saved slot, each
        // begin must be closed by its end before the next begin.
        FSynchronisation_Ligne = std::exchange(FSynchronisation, true);
        beginInsertRows(QModelIndex(), Position, Position);
    });
    connect(Jeu, &TJeu_Donnees::Ligne_Apparue, this, [this] {
        endInsertRows();
        FSynchronisation = FSynchronisation_Ligne;
    });
    connect(Jeu, &TJeu_Donnees::Lignes_Vont_Apparaitre, this, [this](int Premiere, int Derniere) {
        FSynchronisation_Ligne = std::exchange(FSynchronisation, true);
        beginInsertRows(QModelIndex(), Premiere, Derniere);
    });
    connect(Jeu, &TJeu_Donnees::Lignes_Apparues, this, [this] {
        endInsertRows();
        FSynchronisation = FSynchronisation_Ligne;
    });
    connect(Jeu, &TJeu_Donnees::Ligne_Va_Disparaitre, this, [this](int Position) {
        FSynchronisation_Ligne = std::exchange(FSynchronisation, true);
        beginRemoveRows(QModelIndex(), Position, Position);
    });
    connect(Jeu, &TJeu_Donnees::Ligne_Disparue, this, [this] {
        endRemoveRows();
        FSynchronisation = FSynchronisation_Ligne;
    });
}

void TModele_Grille::Definir_Colonnes(const QList<Colonne_Grille> &Colonnes)
{
    beginResetModel();
    FColonnes = Colonnes;
    FColonnes_Definies = true;
    // -1 marks the column-to-field map as stale for Champ_Colonne.
    FGeneration_Champs = -1;
    endResetModel();
    // Widths are applied only to an attached view; otherwise Attacher_Vue applies them.
    if (FVue)
        for (int I = 0; I < FColonnes.size(); ++I)
            FVue->horizontalHeader()->resizeSection(I, FColonnes[I].Largeur);
    Suivre_Curseur(FJeu->RecNo() - 1);
}

QList<Colonne_Grille> TModele_Grille::Colonnes() const
{
    if (FColonnes_Definies)
        return FColonnes;
    // Default columns are built lazily, one per field and titled with its name, and rebuilt
    // whenever the field count differs.
    if (FColonnes_Defaut.size() != FJeu->Nombre_Champs()) {
        FColonnes_Defaut.clear();
        for (int I = 0; I < FJeu->Nombre_Champs(); ++I) {
            Colonne_Grille C;
            C.FieldName = C.Titre = FJeu->Champ(I).Nom;
            // Numbers stand to the right, as in the original's grids.
            if (Est_Numerique(FJeu->Champ(I).Type))
                C.Alignement = Qt::AlignRight;
            FColonnes_Defaut << C;
        }
    }
    return FColonnes_Defaut;
}

const Colonne_Grille &TModele_Grille::Colonne(int Index) const
{
    if (FColonnes_Definies)
        return FColonnes.at(Index);
    // Called to build the default columns. The returned reference stays valid until the next
    // rebuild.
    Colonnes();
    return FColonnes_Defaut.at(Index);
}

int TModele_Grille::Champ_Colonne(int Index) const
{
    // The column-to-field map is cached and rebuilt when the data set's field generation or the
    // column count changes. A FieldName with no field, or an index beyond the columns, gives -1.
    if (FGeneration_Champs != FJeu->Generation_Champs() || FChamps_Colonnes.size() != columnCount()) {
        FChamps_Colonnes.clear();
        for (int C = 0; C < columnCount(); ++C)
            FChamps_Colonnes << FJeu->Index_Champ(Colonne(C).FieldName);
        FGeneration_Champs = FJeu->Generation_Champs();
    }
    return FChamps_Colonnes.value(Index, -1);
}

int TModele_Grille::rowCount(const QModelIndex &Parent) const { return Parent.isValid() ? 0 : FJeu->RecordCount(); }

int TModele_Grille::columnCount(const QModelIndex &Parent) const
{
    if (Parent.isValid())
        return 0;
    return FColonnes_Definies ? int(FColonnes.size()) : FJeu->Nombre_Champs();
}

QVariant TModele_Grille::data(const QModelIndex &Index, int Role) const
{
    if (!Index.isValid() || Index.column() >= columnCount())
        return QVariant();
    // The model row is a view position; a position off the view yields nothing.
    const int Ligne = FJeu->Ligne_A_La_Position(Index.row());
    if (Ligne < 0)
        return QVariant();
    const Colonne_Grille &C = Colonne(Index.column());
    switch (Role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: // the whole text of a cell too narrow for it
        // A failure while building the text shows an empty cell rather than propagating into Qt.
        try {
            return FJeu->Texte_Affiche(Ligne, Champ_Colonne(Index.column()));
        } catch (...) {
            return QString();
        }
    case Qt::EditRole:
        if (const int Champ = Champ_Colonne(Index.column()); Champ >= 0)
            return FJeu->Valeur(Ligne, Champ);
        return QVariant();
    case Qt::TextAlignmentRole:
        // Vertical centring is always added to the column's horizontal alignment.
        return int(C.Alignement | Qt::AlignVCenter);
    case Qt::FontRole:
        // A default style returns nothing, leaving the view's own font.
        if (C.Style == Style_Police())
            return QVariant();
        {
            QFont Police;
            Appliquer_Style_Police(Police, C.Style);
            return Police;
        }
    case Qt::BackgroundRole:
    case Qt::ForegroundRole:
        if (!FColoriage)
            return QVariant();
        try {
            // The colouring callback runs once per role asked; an invalid colour means no
            // override.
            const Couleurs_Cellule Couleurs = FColoriage(*FJeu, Ligne, C.FieldName);
            const QColor &Couleur = Role == Qt::BackgroundRole ? Couleurs.Fond : Couleurs.Texte;
            return Couleur.isValid() ? QVariant(Couleur) : QVariant();
        } catch (...) {
            // A colouring failure leaves the grid's own colours.
            return QVariant();
        }
    default:
        return QVariant();
    }
}

QVariant TModele_Grille::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    if (Orientation != Qt::Horizontal || Section < 0 || Section >= columnCount())
        return QVariant();
    const Colonne_Grille &C = Colonne(Section);
    switch (Role) {
    case Qt::DisplayRole:
        return C.Titre;
    case Qt::TextAlignmentRole:
        return int(C.Alignement_Titre | Qt::AlignVCenter);
    case Qt::FontRole:
        if (C.Style_Titre == Style_Police())
            return QVariant();
        {
            QFont Police;
            Appliquer_Style_Police(Police, C.Style_Titre);
            return Police;
        }
    default:
        return QVariant();
    }
}

Qt::ItemFlags TModele_Grille::flags(const QModelIndex &Index) const
{
    if (!Index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags F = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (Index.column() < columnCount() && Colonne(Index.column()).Modifiable)
        F |= Qt::ItemIsEditable;
    return F;
}

bool TModele_Grille::setData(const QModelIndex &Index, const QVariant &Valeur, int Role)
{
    // Only editable columns accept an edit, and the row is resolved from the view position at the
    // time of the call.
    if (Role != Qt::EditRole || !(flags(Index) & Qt::ItemIsEditable))
        return false;
    const int Ligne = FJeu->Ligne_A_La_Position(Index.row());
    if (Ligne < 0)
        return false;
    return Executer_Ou_Afficher([&] { FJeu->Modifier_Valeur(Ligne, Colonne(Index.column()).FieldName, Valeur); });
}

void TModele_Grille::sort(int Colonne_Triee, Qt::SortOrder Ordre)
{
    // A header sort becomes a single-key sort of the data set and clears any active index name. A
    // column whose field is not found is ignored.
    if (Colonne_Triee < 0 || Colonne_Triee >= columnCount())
        return;
    const QString Champ = Colonne(Colonne_Triee).FieldName;
    if (FJeu->Index_Champ(Champ) < 0)
        return;
    Executer_Ou_Afficher([&] { FJeu->Trier({Cle_Tri{Champ, Ordre == Qt::DescendingOrder}}); });
}

bool TModele_Grille::canFetchMore(const QModelIndex &Parent) const
{
    // Both callbacks must be set. FReste decides, and an exception counts as no more rows.
    if (Parent.isValid() || !FReste || !FLire_Suite)
        return false;
    try {
        return FReste();
    } catch (...) {
        return false;
    }
}

void TModele_Grille::fetchMore(const QModelIndex &Parent)
{
    if (canFetchMore(Parent))
        Executer_Ou_Afficher([&] { FLire_Suite(); });
}

void TModele_Grille::Attacher_Vue(QTableView *Vue)
{
    FVue = Vue;
    Vue->setModel(this);
    if (FColonnes_Definies)
        for (int I = 0; I < FColonnes.size(); ++I)
            Vue->horizontalHeader()->resizeSection(I, FColonnes[I].Largeur);
    connect(Vue->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &Courant) {
                // The view's row is 0-based and RecNo is 1-based. The guard stops the resulting
                // Curseur_Deplace from setting the view's index again.
                if (FSynchronisation || !Courant.isValid())
                    return;
                Garde_Booleen Garde(FSynchronisation);
                Executer_Ou_Afficher([&] { FJeu->Definir_RecNo(Courant.row() + 1); });
            });
    Suivre_Curseur(FJeu->RecNo() - 1);
}

void TModele_Grille::Suivre_Curseur(int Position)
{
    // Nothing happens while already syncing, with no view attached, or once the view holds another
    // model.
    if (!FVue || FSynchronisation || FVue->model() != this)
        return;
    Garde_Booleen Garde(FSynchronisation);
    // A position off the model clears the current index, as -1 from an empty data set does.
    if (Position < 0 || Position >= rowCount()) {
        FVue->selectionModel()->clearCurrentIndex();
        return;
    }
    // The current column is kept, or column 0 is used when none is current.
    const int Colonne_Courante = std::max(FVue->currentIndex().column(), 0);
    if (Colonne_Courante < columnCount())
        FVue->setCurrentIndex(index(Position, Colonne_Courante));
}
