#pragma once
// In-memory data set of named fields: rows loaded once from a query, then navigated,
// located, filtered, sorted and edited in memory. Nothing goes back to the database
// by itself; changes are written with explicit statements (Executer_Instruction).
// TModele_Grille shows a data set in a QTableView.

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QSqlQuery;
class QTableView;
class TJeu_Donnees;
struct Noeud_Filtre;
namespace Jeu_Donnees_Interne {
struct Garde_Vue;
}

enum class Etat_Jeu { Inactif, Consultation, Edition, Insertion };

// Data fields come from the query; calculated fields are declared by the window and
// filled by its calculation handler, for a loaded row when one of them is first read.
enum class Genre_Champ { Donnee, Calcule };

struct Definition_Champ {
    QString Nom;
    QMetaType::Type Type = QMetaType::QString;
    Genre_Champ Genre = Genre_Champ::Donnee;
};

// Options of Locate and Chercher_Ligne.
enum Option_Locate { Locate_Insensible_Casse = 1, Locate_Cle_Partielle = 2 };
using Options_Locate = int;

struct Cle_Tri {
    QString Champ;
    bool Descendant = false;
};

// Value conversions shared by the field accessors: a NULL reads "", 0 or an invalid
// date; dates read dd/mm/yyyy and times hh:mm:ss, as the workstation shows them.
QString Valeur_Vers_Texte(const QVariant &Valeur);
// Converts to a field's type; an empty text gives NULL for a field that is not text.
// Ok is false when the value can't be read as that type.
QVariant Convertir_Valeur_Champ(const QVariant &Valeur, QMetaType::Type Type, bool *Ok = nullptr);

// One field of the current record (FieldByName). Reads the edit buffer while the data
// set is in Edit or Insert state; writing needs one of those states.
class TChamp {
public:
    QString FieldName() const;
    QMetaType::Type DataType() const;
    QVariant Value() const;
    bool IsNull() const { return Value().isNull(); }
    QString AsString() const { return Valeur_Vers_Texte(Value()); }
    int AsInteger() const;
    qlonglong AsLargeInt() const;
    double AsFloat() const;
    bool AsBoolean() const;
    QDate AsDate() const;
    QTime AsTime() const;
    QDateTime AsDateTime() const;
    // The text a grid shows (display format of the field when it has one).
    QString DisplayText() const;

    void Definir(const QVariant &Valeur);
    void Clear() { Definir(QVariant()); }
    TChamp &operator=(const QVariant &Valeur)
    {
        Definir(Valeur);
        return *this;
    }

private:
    friend class TJeu_Donnees;
    TChamp(TJeu_Donnees *Jeu, int Index) : FJeu(Jeu), FIndex(Index) {}
    TJeu_Donnees *FJeu;
    int FIndex;
};

class TJeu_Donnees : public QObject {
    Q_OBJECT
public:
    using Predicat = std::function<bool(const TJeu_Donnees &, int Ligne)>;
    using Calcul = std::function<void(TJeu_Donnees &, int Ligne)>;
    using Format_Affichage = std::function<QString(const QVariant &)>;

    explicit TJeu_Donnees(QObject *Parent = nullptr);
    ~TJeu_Donnees() override;

    // ----- Fields and loading -----------------------------------------------------
    // Defines the fields of a table made in memory and opens it empty (CreateDataSet).
    void Definir_Champs(const QList<Definition_Champ> &Champs);
    // Declares a calculated field, kept across reloads after the query's fields.
    void Ajouter_Champ_Calcule(const QString &Nom, QMetaType::Type Type);
    // Runs Sql with the values bound in order to its "?" and keeps the rows, with the
    // result's field names and types. Raises Erreur_Telvane with the server's message;
    // the rows held before stay when the query fails.
    void Charger_Requete(const QSqlDatabase &Db, const QString &Sql, const QVariantList &Valeurs = {});
    // The same, with Filtre put in force together: the query's own condition picks the very
    // rows Filtre passes (the server chose them), so the rows read are not tested against it
    // again. A filter that can't be read over the fields read is not taken: the filter in
    // force stays and tests the rows, as Charger_Requete does.
    void Charger_Requete_Filtree(const QSqlDatabase &Db, const QString &Sql, const QVariantList &Valeurs,
                                 const QString &Filtre);
    // The rows of a query as Charger_Requete reads them, without keeping them: the query's
    // fields in Champs, each value in its field's type. Raises as Charger_Requete.
    QList<QVariantList> Lire_Requete(const QSqlDatabase &Db, const QString &Sql, const QVariantList &Valeurs,
                                     QList<Definition_Champ> &Champs) const;
    // Rows read by Lire_Requete in place of those held, as Charger_Requete loads them (no
    // query is kept for a reload).
    void Charger_Lignes(QList<Definition_Champ> Champs, QList<QVariantList> Lignes);
    // Rows read by Lire_Requete with the fields the data set was loaded with, added after
    // those held: each is calculated, filtered and placed in the order in force; the rows
    // held keep their places and the cursor its row. Rows that all go after the last one
    // shown enter as one block, at a cost that does not grow with the rows held. Raises
    // Erreur_Telvane when the fields differ.
    void Ajouter_Lignes(const QList<Definition_Champ> &Champs, QList<QVariantList> Lignes);
    // The last query again (the provider attached for a reload).
    void Recharger();
    // A copy of another data set's fields and rows (a search table fed from a list).
    void Charger_Depuis(const TJeu_Donnees &Source);
    // Close: rows dropped; fields, filter, sort and handlers kept.
    void Fermer();
    // EmptyDataSet: every row removed, the data set stays open.
    void Vider();
    bool Actif() const { return FEtat != Etat_Jeu::Inactif; }
    Etat_Jeu Etat() const { return FEtat; }

    int Nombre_Champs() const { return int(FChamps.size()); }
    const Definition_Champ &Champ(int Index) const { return FChamps.at(Index); }
    QStringList Noms_Champs() const;
    // Index of a field, names compared without regard to case; -1 when unknown.
    int Index_Champ(const QString &Nom) const;
    // Changes whenever the fields change: an index of a field read before stays valid as
    // long as this number is the same.
    int Generation_Champs() const { return FGeneration_Champs; }
    // Raises Erreur_Telvane for an unknown field.
    TChamp FieldByName(const QString &Nom);

    // ----- Cursor over the rows that pass the filter, in sort order ------------------
    // Moving the cursor posts a pending edit first, as the original data sets did.
    int RecordCount() const { return int(FVue.size()); }
    bool IsEmpty() const { return FVue.isEmpty(); }
    void First();
    void Next();
    void Prior();
    void Last();
    bool Eof() const { return FEof; }
    bool Bof() const { return FBof; }
    // 1-based; 0 when nothing is shown.
    int RecNo() const { return FPosition + 1; }
    void Definir_RecNo(int RecNo);
    // Champs: one or more names separated by ";"; Valeurs: one value, or a QVariantList
    // with one value per field. Searches the rows shown; moves there when found.
    bool Locate(const QString &Champs, const QVariant &Valeurs, Options_Locate Options = 0);

    // ----- Editing at the cursor ----------------------------------------------------
    void Edit();
    void Insert(); // before the current row
    void Append(); // after the last row
    void Post();
    void Cancel();
    void Delete();

    // ----- Rows by index among all loaded rows, whatever the filter --------------------
    // An index stays valid until a row is removed or the data set is reloaded.
    int Nombre_Lignes() const { return int(FLignes.size()); }
    // Row under the cursor; -1 when nothing is shown.
    int Ligne_Courante() const;
    QVariant Valeur(int Ligne, const QString &Champ) const;
    QVariant Valeur(int Ligne, int Index_Champ) const;
    QString Texte(int Ligne, const QString &Champ) const { return Valeur_Vers_Texte(Valeur(Ligne, Champ)); }
    QString Texte_Affiche(int Ligne, const QString &Champ) const;
    // The same by the field's index (Index_Champ), for a caller that shows many cells.
    QString Texte_Affiche(int Ligne, int Index_Champ) const;
    // Direct edit of one value (converted to the field's type), then calculation, filter
    // and order are brought up to date. Raises Erreur_Telvane for an unknown field or a
    // value that does not fit the field.
    void Modifier_Valeur(int Ligne, const QString &Champ, const QVariant &Valeur);
    void Modifier_Valeur(int Ligne, int Index_Champ, const QVariant &Valeur);
    // Appends a row (field name -> value; missing fields NULL) and returns its index.
    int Ajouter_Ligne(const QVariantMap &Valeurs);
    void Supprimer_Ligne(int Ligne);
    // As Locate, over every loaded row; -1 when none matches.
    int Chercher_Ligne(const QString &Champs, const QVariant &Valeurs, Options_Locate Options = 0) const;
    // Position (0-based) among the rows shown, -1 when the filter hides the row.
    int Position_De_La_Ligne(int Ligne) const;
    int Ligne_A_La_Position(int Position) const;
    // Moves the cursor to a row; false when the filter hides it.
    bool Aller_A_La_Ligne(int Ligne);

    // ----- Filter -------------------------------------------------------------------
    // Expression over the fields: comparisons (=, <>, <, >, <=, >=), LIKE with % and _,
    // IS [NOT] NULL, UPPER(), LOWER(), AND, OR, NOT and parentheses; texts in single
    // quotes (doubled inside). A text compared with a date field is read dd/mm/yyyy
    // (Date='12/12/2026'). A comparison with NULL is neither true nor false, as in SQL.
    // An empty expression shows every row. Raises Erreur_Telvane for an expression
    // that can't be read, keeping the filter in force; the cursor goes to the first row.
    void Definir_Filtre(const QString &Expression);
    QString Filtre() const { return FTexte_Filtre; }
    // Test of the window's own, applied together with the expression.
    void Definir_Predicat(Predicat P);

    // ----- Order --------------------------------------------------------------------
    // Sorts the rows shown (stable; NULL first when ascending); empty: load order.
    void Trier(const QList<Cle_Tri> &Cles);
    QList<Cle_Tri> Tri() const { return FTri; }
    // Named orders (AddIndex / IndexName). Champs separated by ";". Raises
    // Erreur_Telvane for an unknown field.
    void Ajouter_Index(const QString &Nom, const QString &Champs, bool Descendant = false);
    bool Existe_Index(const QString &Nom) const;
    // Raises Erreur_Telvane for an unknown index; "" gives the load order.
    void Definir_Index_Actif(const QString &Nom);
    QString Index_Actif() const { return FIndex_Actif; }

    // ----- Calculation and display ---------------------------------------------------
    // Run for a row after it is posted or changed, and for a loaded row when one of its
    // calculated fields is first read (the grid showing it, a filter, order or search over
    // such a field, an edit); it sets the calculated fields with Modifier_Valeur (which does
    // not call it again). Rows loaded before the calculation is given stay as loaded.
    void Definir_Calcul(Calcul C);
    void Definir_Format_Affichage(const QString &Champ, Format_Affichage Format);

signals:
    void Vue_Va_Changer();
    // Rows shown, their order or the fields changed.
    void Vue_Changee();
    // Values of the row shown at this position changed.
    void Ligne_Changee(int Position);
    // Cursor moved to this position (-1: nothing shown).
    void Curseur_Deplace(int Position);
    // One row enters or leaves the rows shown at this position; the others keep their order.
    void Ligne_Va_Apparaitre(int Position);
    void Ligne_Apparue(int Position);
    void Ligne_Va_Disparaitre(int Position);
    void Ligne_Disparue(int Position);
    // Rows enter at the end of the rows shown, at these positions (Ajouter_Lignes).
    void Lignes_Vont_Apparaitre(int Premiere, int Derniere);
    void Lignes_Apparues(int Premiere, int Derniere);

private:
    friend class TChamp;
    friend struct Jeu_Donnees_Interne::Garde_Vue;
    struct Index_Nomme {
        QString Nom;
        QList<Cle_Tri> Cles;
    };

    void Indexer_Noms();
    void Indexer_Formats();
    // Drops every row; the data set is left in Etat_Apres (closed or open and empty).
    void Retirer_Lignes(Etat_Jeu Etat_Apres);
    // The same without moving the cursor's listeners (a load follows at once).
    void Lacher_Lignes(Etat_Jeu Etat_Apres);
    void Charger_Requete_Par(const QSqlDatabase &Db, const QString &Sql, const QVariantList &Valeurs,
                             const QString *Filtre_Passe);
    // Filtre_Passe: a filter the rows are known to pass, put in force without testing them.
    void Remplacer(QList<Definition_Champ> Champs, QList<QVariantList> Lignes, const QString *Filtre_Passe = nullptr);
    // The rows of a query run already, as Lire_Requete reads them. Rows given in Anciennes
    // (dropped by the data set) are filled again in place, so that a list read again takes
    // the memory of the one it replaces rather than freeing it and asking for it anew.
    QList<QVariantList> Lire_Lignes(QSqlQuery &Q, const QSqlDatabase &Db, QList<Definition_Champ> &Champs,
                                    QList<QVariantList> Anciennes = {}) const;
    void Calculer_Ligne(int Ligne);
    // The row's calculated fields, filled when they have not been yet.
    void Assurer_Calcul(int Ligne) const;
    void Assurer_Calcul_Champ(int Ligne, int Index) const
    {
        if (FCalcul && Index >= 0 && Index < FChamps.size() && FChamps[Index].Genre == Genre_Champ::Calcule)
            Assurer_Calcul(Ligne);
    }
    // A value as held: NULL for a calculated field of a row not calculated yet.
    const QVariant &Valeur_Tenue(int Ligne, int Index) const;
    void Noter_Champs_Du_Filtre();
    bool Passe_Le_Filtre(int Ligne) const;
    QList<std::pair<int, bool>> Cles_Tri() const;
    bool Avant(int A, int B, const QList<std::pair<int, bool>> &Cles) const;
    // Filtre_Passe: every row passes the filter expression already (the predicate still tests).
    QList<int> Construire_Vue(bool Filtre_Passe = false) const;
    // Rebuilds the rows shown; keeps the cursor on Ligne_A_Garder when it stays shown.
    void Rafraichir_Vue(int Ligne_A_Garder, bool Aller_Au_Debut = false);
    // After one row changed: only that row is filtered and placed again.
    void Replacer_Ligne(int Ligne, int Ligne_A_Garder);
    void Appliquer_Vue(QList<int> Nouvelle, int Ligne_A_Garder, int Ligne_Modifiee, bool Aller_Au_Debut);
    void Placer_Curseur(int Position);
    void Vue_Modifiee() { FPositions_Valides = false; }
    // One row entered (already in FVue) or left (already out of it) the rows shown: the
    // positions are shifted on the shorter side of it, not rebuilt.
    void Position_Inseree(int Place);
    void Position_Retiree(int Ancienne, int Ligne);
    void Lignes_Modifiees() { FCle_Valide = false; Vue_Modifiee(); }
    void Verifier_Consultation(); // posts a pending edit
    QList<int> Resoudre_Champs(const QString &Champs) const;
    bool Ligne_Correspond(int Ligne, const QList<int> &Index, const QVariantList &Valeurs, Options_Locate Options) const;
    QVariantList Valeurs_Cles(const QVariant &Valeurs, int Nombre) const;
    int Verifier_Ligne(int Ligne) const;
    int Verifier_Champ(const QString &Nom) const;
    QVariant Valeur_Tampon(int Index) const;
    void Ecrire_Tampon(int Index, const QVariant &Valeur);

    QList<Definition_Champ> FChamps;
    QHash<QString, int> FNoms; // lower-case name -> index
    mutable QHash<QString, int> FNoms_Lus;
    int FGeneration_Champs = 0; // names as asked -> index, so that each is lowered once
    // Rows of a data set with a calculation hold the query's values alone until calculated.
    QList<QVariantList> FLignes;
    std::vector<bool> FCalculees;
    QList<int> FVue;
    // Position of each row among those shown, less FBase_Positions (Position_Cachee: hidden),
    // rebuilt after the view changed; one row in or out moves the base or the rows on the
    // shorter side of it, so that a row added at the top costs the same whatever the rows.
    mutable QList<int> FPositions;
    mutable int FBase_Positions = 0;
    mutable bool FPositions_Valides = false;
    // First row holding each value of one whole-number field, for lookups by number.
    mutable QHash<qlonglong, int> FCle_Lignes;
    mutable int FCle_Champ = -1;
    mutable bool FCle_Valide = false;
    int FPosition = -1;
    bool FBof = true;
    bool FEof = true;
    Etat_Jeu FEtat = Etat_Jeu::Inactif;

    QVariantList FTampon;
    int FLigne_Editee = -1;    // Edit: the row; Insert: -1
    int FInserer_Avant = -1;   // Insert: row index to insert before, -1 to append
    int FPosition_Avant_Insertion = -1;

    QString FTexte_Filtre;
    std::shared_ptr<Noeud_Filtre> FFiltre;
    bool FFiltre_Calcule = false; // the filter reads a calculated field
    Predicat FPredicat;
    QList<Cle_Tri> FTri;
    QList<Index_Nomme> FIndex;
    QString FIndex_Actif;
    Calcul FCalcul;
    bool FEn_Calcul = false;
    QHash<QString, Format_Affichage> FFormats; // lower-case name
    QList<Format_Affichage> FFormats_Champs;   // by field index, from FFormats

    QString FNom_Connexion;
    int FChangements_Vue = 0; // Garde_Vue nested
    QString FSql;
    QVariantList FValeurs_Sql;
    // The filter whose rows the query picks (Charger_Requete_Filtree), for a reload.
    std::optional<QString> FFiltre_Sql;
};

// Runs one statement with its values bound in order to its "?" and returns the number
// of rows it changed. Raises Erreur_Telvane with the server's message.
int Executer_Instruction(const QSqlDatabase &Db, const QString &Sql, const QVariantList &Valeurs = {});

// ----- Grid face ---------------------------------------------------------------------

// Bold, italic, underline and strike-out of a font.
struct Style_Police {
    bool Gras = false;
    bool Italique = false;
    bool Souligne = false;
    bool Barre = false;
    bool operator==(const Style_Police &) const = default;
};

// One column of a grid over a data set, as the grid layouts are saved.
struct Colonne_Grille {
    QString FieldName;
    QString Titre;
    Qt::Alignment Alignement = Qt::AlignLeft;
    Style_Police Style;
    Qt::Alignment Alignement_Titre = Qt::AlignLeft;
    Style_Police Style_Titre;
    int Largeur = 64;
    bool Modifiable = false;
};

// Colours of one cell; an invalid colour leaves the grid's own.
struct Couleurs_Cellule {
    QColor Fond;
    QColor Texte;
};

// Table model of the rows a data set shows, one model column per grid column (every
// field when no column is defined).
class TModele_Grille : public QAbstractTableModel {
    Q_OBJECT
public:
    // Ligne: the row among all loaded rows. A colouring that raises is ignored.
    using Coloriage = std::function<Couleurs_Cellule(const TJeu_Donnees &, int Ligne, const QString &FieldName)>;

    explicit TModele_Grille(TJeu_Donnees *Jeu, QObject *Parent = nullptr);
    TJeu_Donnees *Jeu() const { return FJeu; }

    void Definir_Colonnes(const QList<Colonne_Grille> &Colonnes);
    // The columns in their model order (with the default column per field when none
    // was defined).
    QList<Colonne_Grille> Colonnes() const;
    void Definir_Coloriage(Coloriage C) { FColoriage = std::move(C); }
    // Rows the data set can still add at the end of those shown (a list read by pages):
    // Reste says whether there are any, Lire adds the next of them. The view asks for them
    // when its last row comes into sight (canFetchMore, fetchMore).
    void Definir_Suite(std::function<bool()> Reste, std::function<void()> Lire)
    {
        FReste = std::move(Reste);
        FLire_Suite = std::move(Lire);
    }

    // Sets the model on the view, applies the column widths, and keeps the data set's
    // cursor and the view's current row together.
    void Attacher_Vue(QTableView *Vue);

    int rowCount(const QModelIndex &Parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &Parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &Index, int Role = Qt::DisplayRole) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &Index) const override;
    bool setData(const QModelIndex &Index, const QVariant &Valeur, int Role = Qt::EditRole) override;
    void sort(int Colonne, Qt::SortOrder Ordre = Qt::AscendingOrder) override;
    bool canFetchMore(const QModelIndex &Parent) const override;
    void fetchMore(const QModelIndex &Parent) override;

private:
    const Colonne_Grille &Colonne(int Index) const;
    // The data set's index of a column's field (-1: none), found by name once per set of fields.
    int Champ_Colonne(int Colonne) const;
    void Suivre_Curseur(int Position);

    TJeu_Donnees *FJeu;
    QList<Colonne_Grille> FColonnes;
    bool FColonnes_Definies = false;
    mutable QList<Colonne_Grille> FColonnes_Defaut;
    mutable QList<int> FChamps_Colonnes;
    mutable int FGeneration_Champs = -1;
    Coloriage FColoriage;
    std::function<bool()> FReste;
    std::function<void()> FLire_Suite;
    QPointer<QTableView> FVue;
    bool FSynchronisation = false;
    bool FSynchronisation_Ligne = false; // FSynchronisation before a row went in or out
};

// A font's flags set from Style.
class QFont;
void Appliquer_Style_Police(QFont &Police, const Style_Police &Style);
