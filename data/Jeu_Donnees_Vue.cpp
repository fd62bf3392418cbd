/*
 * Builds and maintains a data set's view: the loaded row indexes that pass the text filter and the
 * predicate, ordered by the sort keys, plus a cursor position into that list. A full rebuild goes
 * through Construire_Vue and Appliquer_Vue. A single changed row goes through Replacer_Ligne,
 * which moves only that row and signals each step. FPositions caches each row's place in the view,
 * offset by FBase_Positions, so one insertion or removal updates only the shorter side. Cursor
 * moves and view changes first post a pending edit or insertion.
 */
#include "data/Jeu_Donnees.h"

#include "data/Jeu_Donnees_Filtre.h"
#include "data/Jeu_Donnees_Interne.h"

#include "common/Erreur.h"

#include <algorithm>
#include <functional>
#include <numeric>

using namespace Valeurs_Jeu;
using namespace Jeu_Donnees_Interne;

// ----- Filter and order ----------------------------------------------------------------------

bool TJeu_Donnees::Passe_Le_Filtre(int Ligne) const
{
    if (FFiltre) {
        // The filter reads calculated fields here, so the row's calculation must be done before it
        // is evaluated.
        if (FFiltre_Calcule)
            Assurer_Calcul(Ligne);
        const QVariant V = Evaluer_Filtre(*FFiltre, FLignes.at(Ligne));
        // A null result fails the row, as false does. A row must pass both the text filter and the
        // predicate; with neither set, every row passes.
        if (Est_Nul(V) || !V.toBool())
            return false;
    }
    return !FPredicat || FPredicat(*this, Ligne);
}

void TJeu_Donnees::Noter_Champs_Du_Filtre()
{
    // A filter over a calculated field calculates every row it tests; one over the query's
    // fields alone leaves the calculation to the rows asked for.
    const std::function<bool(const Noeud_Filtre &)> Calcule = [&](const Noeud_Filtre &N) {
        // A field node whose index falls outside FChamps counts as not calculated rather than
        // being read out of range.
        if (N.G == Noeud_Filtre::Champ && N.Index >= 0 && N.Index < FChamps.size()
            && FChamps[N.Index].Genre == Genre_Champ::Calcule)
            return true;
        return std::any_of(N.Enfants.begin(), N.Enfants.end(), [&](const auto &E) { return E && Calcule(*E); });
    };
    // The result is kept as a flag so Passe_Le_Filtre calculates a row only when the filter needs
    // it. It must be recomputed whenever FFiltre changes.
    FFiltre_Calcule = FFiltre && Calcule(*FFiltre);
}

QList<std::pair<int, bool>> TJeu_Donnees::Cles_Tri() const
{
    QList<std::pair<int, bool>> Cles;
    // Sort keys naming a field that Index_Champ cannot find are dropped, so the view is ordered by
    // the remaining keys.
    for (const Cle_Tri &C : FTri) {
        const int I = Index_Champ(C.Champ);
        if (I >= 0)
            Cles << std::pair{I, C.Descendant};
    }
    return Cles;
}

bool TJeu_Donnees::Avant(int A, int B, const QList<std::pair<int, bool>> &Cles) const
{
    for (const auto &[I, Descendant] : Cles) {
        // Calculations run only when a key needs a calculated value. The first key that differs
        // decides, and descending flips the sign: values 5 and 3 give C > 0, so under a descending
        // key A comes first.
        if (FChamps[I].Genre == Genre_Champ::Calcule) {
            Assurer_Calcul(A);
            Assurer_Calcul(B);
        }
        const int C = Comparer_Valeurs(Valeur_Tenue(A, I), Valeur_Tenue(B, I));
        if (C != 0)
            return Descendant ? C > 0 : C < 0;
    }
    // Equal keys keep the load order, so that one row can be placed again alone.
    return A < B;
}

QList<int> TJeu_Donnees::Construire_Vue(bool Filtre_Passe) const
{
    QList<int> Vue;
    Vue.reserve(FLignes.size());
    // Filtre_Passe means every row already passed the text filter. With no predicate either, the
    // view is just 0 to n-1 (4 rows give 0,1,2,3) and no row is tested.
    if (Filtre_Passe && !FPredicat) {
        Vue.resize(FLignes.size());
        std::iota(Vue.begin(), Vue.end(), 0);
    } else {
        for (int L = 0; L < FLignes.size(); ++L)
            if (Filtre_Passe ? FPredicat(*this, L) : Passe_Le_Filtre(L))
                Vue << L;
    }
    const auto Cles = Cles_Tri();
    if (Cles.isEmpty())
        return Vue;
    const auto Ordre = [&](int A, int B) { return Avant(A, B, Cles); };
    // Rows come from the server in key order: the list newest first is the load order
    // turned round. Avant is a total order, so a run in reverse is sorted once reversed.
    if (std::is_sorted(Vue.begin(), Vue.end(), Ordre))
        return Vue;
    // Checking the reversed range costs one pass; only a view in neither order pays for the full
    // sort.
    if (std::is_sorted(Vue.rbegin(), Vue.rend(), Ordre))
        std::reverse(Vue.begin(), Vue.end());
    else
        std::sort(Vue.begin(), Vue.end(), Ordre);
    return Vue;
}

void TJeu_Donnees::Placer_Curseur(int Position)
{
    // The position is clamped into the view: 10 in a view of 4 rows gives 3. An empty view gives
    // -1 with both Bof and Eof set; any other view clears both.
    FPosition = FVue.isEmpty() ? -1 : std::clamp(Position, 0, int(FVue.size()) - 1);
    FBof = FEof = FVue.isEmpty();
    emit Curseur_Deplace(FPosition);
}

void TJeu_Donnees::Rafraichir_Vue(int Ligne_A_Garder, bool Aller_Au_Debut)
{
    // When going to the start, no row is reported as changed, because Position_De_La_Ligne never
    // finds -1.
    Appliquer_Vue(Construire_Vue(), Ligne_A_Garder, Aller_Au_Debut ? -1 : Ligne_A_Garder, Aller_Au_Debut);
}

void TJeu_Donnees::Replacer_Ligne(int Ligne, int Ligne_A_Garder)
{
    // Only this row may enter, leave or move: the others keep their places, and the
    // rows shown are neither copied nor filtered nor sorted again.
    const int Ancienne = Position_De_La_Ligne(Ligne);
    const bool Montree = Passe_Le_Filtre(Ligne);
    const auto Cles = Cles_Tri();
    const int Ancienne_Position = FPosition;
    // The row stays put when it still passes and sorts after its left neighbour and before its
    // right one. Avant breaks ties by row index, so this test is exact.
    const bool A_Sa_Place = Montree && Ancienne >= 0
                            && (Ancienne == 0 || Avant(FVue[Ancienne - 1], Ligne, Cles))
                            && (Ancienne + 1 == FVue.size() || Avant(Ligne, FVue[Ancienne + 1], Cles));
    if (A_Sa_Place) {
        emit Ligne_Changee(Ancienne);
    } else {
        // Removal comes first so that lower_bound below searches a view without the row.
        // Position_Retiree runs after removeAt because it reads the shifted view.
        if (Ancienne >= 0) {
            emit Ligne_Va_Disparaitre(Ancienne);
            FVue.removeAt(Ancienne);
            Position_Retiree(Ancienne, Ligne);
            emit Ligne_Disparue(Ancienne);
        }
        if (Montree) {
            // Because no two rows compare equal under Avant, lower_bound finds the one place that
            // keeps the view ordered.
            const int Place = int(std::lower_bound(FVue.begin(), FVue.end(), Ligne,
                                                   [&](int A, int B) { return Avant(A, B, Cles); })
                                  - FVue.begin());
            emit Ligne_Va_Apparaitre(Place);
            FVue.insert(Place, Ligne);
            Position_Inseree(Place);
            emit Ligne_Apparue(Place);
        }
    }
    // The kept row's new place wins. Failing that, the old position is used, clamped by
    // Placer_Curseur.
    const int P = Position_De_La_Ligne(Ligne_A_Garder);
    Placer_Curseur(P >= 0 ? P : Ancienne_Position);
}

void TJeu_Donnees::Appliquer_Vue(QList<int> Nouvelle, int Ligne_A_Garder, int Ligne_Modifiee, bool Aller_Au_Debut)
{
    const int Ancienne_Position = FPosition;
    // Only a view that actually differs is swapped. FPosition is reset so the old index does not
    // point into the new list until the cursor is placed below.
    if (Nouvelle != FVue) {
        Garde_Vue Garde(this);
        FVue = std::move(Nouvelle);
        Vue_Modifiee();
        FPosition = -1;
    } else {
        // An unchanged view still reports the edited row, so a grid repaints it.
        const int P = Position_De_La_Ligne(Ligne_Modifiee);
        if (P >= 0)
            emit Ligne_Changee(P);
    }
    // Bof is set again after the move because Placer_Curseur clears it for a non-empty view.
    if (Aller_Au_Debut) {
        Placer_Curseur(0);
        FBof = true;
        return;
    }
    const int P = Position_De_La_Ligne(Ligne_A_Garder);
    Placer_Curseur(P >= 0 ? P : Ancienne_Position);
}

void TJeu_Donnees::Verifier_Consultation()
{
    // Any pending edit or insertion is posted before the cursor moves or the view changes.
    if (FEtat == Etat_Jeu::Edition || FEtat == Etat_Jeu::Insertion)
        Post();
}

// ----- Cursor ------------------------------------------------------------------------------

void TJeu_Donnees::First()
{
    Verifier_Consultation();
    Placer_Curseur(0);
    // Set after Placer_Curseur, which clears the flag on a non-empty view; Last does the same with
    // Eof.
    FBof = true;
}

void TJeu_Donnees::Last()
{
    Verifier_Consultation();
    Placer_Curseur(int(FVue.size()) - 1);
    FEof = true;
}

void TJeu_Donnees::Next()
{
    Verifier_Consultation();
    // At the last row the cursor stays and only Eof is raised. Prior does the same with Bof at the
    // first row.
    if (FPosition + 1 < FVue.size()) {
        Placer_Curseur(FPosition + 1);
    } else {
        FEof = true;
    }
}

void TJeu_Donnees::Prior()
{
    Verifier_Consultation();
    if (FPosition > 0) {
        Placer_Curseur(FPosition - 1);
    } else {
        FBof = true;
    }
}

void TJeu_Donnees::Definir_RecNo(int RecNo)
{
    // RecNo is 1-based. Asking for the current record while browsing returns at once, without
    // posting or emitting Curseur_Deplace again. Out-of-range numbers are ignored after posting.
    if (RecNo - 1 == FPosition && FEtat == Etat_Jeu::Consultation)
        return;
    Verifier_Consultation();
    if (RecNo >= 1 && RecNo <= FVue.size())
        Placer_Curseur(RecNo - 1);
}

// Returns -1 when the cursor is off the view, for example on an empty view.
int TJeu_Donnees::Ligne_Courante() const { return FPosition >= 0 && FPosition < FVue.size() ? FVue[FPosition] : -1; }

int TJeu_Donnees::Position_De_La_Ligne(int Ligne) const
{
    // The table is rebuilt lazily with base 0: each row in the view gets its position, and every
    // other row gets Position_Cachee. Stored values are positions minus FBase_Positions.
    if (!FPositions_Valides) {
        FBase_Positions = 0;
        FPositions.fill(Position_Cachee, FLignes.size());
        for (int P = 0; P < FVue.size(); ++P)
            if (FVue[P] >= 0 && FVue[P] < FPositions.size())
                FPositions[FVue[P]] = P;
        FPositions_Valides = true;
    }
    // Rows outside the table (such as -1) and hidden rows give -1.
    if (Ligne < 0 || Ligne >= FPositions.size() || FPositions[Ligne] == Position_Cachee)
        return -1;
    return FPositions[Ligne] + FBase_Positions;
}

void TJeu_Donnees::Position_Inseree(int Place)
{
    if (!FPositions_Valides)
        return;
    // FVue already holds the new row at Place. If the row was added to FLignes after the table was
    // built, the table grows first.
    const int Ligne = FVue[Place];
    if (Ligne >= FPositions.size())
        FPositions.resize(FLignes.size(), Position_Cachee);
    // The rows after it go one down: all of them through the base, the rows before it
    // put back, when those are fewer.
    if (Place < FVue.size() / 2) {
        // Example: view 5,2,9,7 is stored as 0,1,2,3 with base 0. Inserting row 4 at Place 1 makes
        // the base 1. Row 5 is stored at -1 and reads 0; row 4 is stored at 0 and reads 1. Rows
        // 2,9,7 keep their stored values and now read 2,3,4.
        ++FBase_Positions;
        for (int P = 0; P < Place; ++P)
            --FPositions[FVue[P]];
    } else {
        for (int P = Place + 1; P < FVue.size(); ++P)
            ++FPositions[FVue[P]];
    }
    FPositions[Ligne] = Place - FBase_Positions;
}

void TJeu_Donnees::Position_Retiree(int Ancienne, int Ligne)
{
    if (!FPositions_Valides)
        return;
    // Called after removeAt, so FVue no longer holds the row and the half test uses the shorter
    // view. Example: removing row 2 at 1 leaves 5,9,7; the else branch lowers rows 9 and 7 from
    // 2,3 to 1,2.
    FPositions[Ligne] = Position_Cachee;
    if (Ancienne < FVue.size() / 2) {
        --FBase_Positions;
        for (int P = 0; P < Ancienne; ++P)
            ++FPositions[FVue[P]];
    } else {
        for (int P = Ancienne; P < FVue.size(); ++P)
            --FPositions[FVue[P]];
    }
}

int TJeu_Donnees::Ligne_A_La_Position(int Position) const
{
    return Position >= 0 && Position < FVue.size() ? FVue[Position] : -1;
}

bool TJeu_Donnees::Aller_A_La_Ligne(int Ligne)
{
    // A hidden row gives false without posting anything.
    const int P = Position_De_La_Ligne(Ligne);
    if (P < 0)
        return false;
    Verifier_Consultation();
    // The position is read again after Verifier_Consultation, so it matches the view as it stands
    // after any post.
    Placer_Curseur(Position_De_La_Ligne(Ligne));
    return true;
}

QList<int> TJeu_Donnees::Resoudre_Champs(const QString &Champs) const
{
    QList<int> Index;
    // Names are split on ';' and trimmed, and empty pieces are skipped: "Nom; Ville;" gives two
    // indexes.
    for (const QString &Nom : Champs.split(u';', Qt::SkipEmptyParts))
        Index << Verifier_Champ(Nom.trimmed());
    if (Index.isEmpty())
        throw Erreur_Telvane(QStringLiteral("Aucun champ indiqué"));
    return Index;
}

QVariantList TJeu_Donnees::Valeurs_Cles(const QVariant &Valeurs, int Nombre) const
{
    // A single field takes a bare value. Otherwise a list of exactly Nombre values is required, so
    // two fields with three values throws.
    if (Nombre == 1 && Valeurs.metaType().id() != QMetaType::QVariantList)
        return {Valeurs};
    QVariantList L = Valeurs.toList();
    if (L.size() != Nombre)
        throw Erreur_Telvane(QStringLiteral("Nombre de valeurs différent du nombre de champs"));
    return L;
}

bool TJeu_Donnees::Ligne_Correspond(int Ligne, const QList<int> &Index, const QVariantList &Valeurs,
                                    Options_Locate Options) const
{
    const Qt::CaseSensitivity Casse = (Options & Locate_Insensible_Casse) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (int K = 0; K < Index.size(); ++K) {
        Assurer_Calcul_Champ(Ligne, Index[K]);
        const QVariant &V = Valeur_Tenue(Ligne, Index[K]);
        const QVariant &Cle = Valeurs[K];
        // A null key matches only a null value, and a null value matches only a null key.
        if (Est_Nul(Cle) || Est_Nul(V)) {
            if (Est_Nul(Cle) != Est_Nul(V))
                return false;
            continue;
        }
        const QMetaType::Type Type = FChamps[Index[K]].Type;
        // Text fields compare as text in the chosen case. Under Locate_Cle_Partielle the match is
        // by prefix ("Dup" matches "Dupont"); otherwise the whole text must match.
        if (Type == QMetaType::QString) {
            const QString T = Valeur_Vers_Texte(V), C = Valeur_Vers_Texte(Cle);
            if ((Options & Locate_Cle_Partielle) ? !T.startsWith(C, Casse) : T.compare(C, Casse) != 0)
                return false;
            continue;
        }
        bool Ok = false;
        // Other keys are first converted to the field's type; a key that cannot be converted
        // matches no row.
        const QVariant C = Convertir_Valeur_Champ(Cle, Type, &Ok);
        if (!Ok || Comparer_Valeurs(V, C) != 0)
            return false;
    }
    return true;
}

bool TJeu_Donnees::Locate(const QString &Champs, const QVariant &Valeurs, Options_Locate Options)
{
    Verifier_Consultation();
    const QList<int> Index = Resoudre_Champs(Champs);
    const QVariantList Cles = Valeurs_Cles(Valeurs, int(Index.size()));
    // Searches in view order, so the first match under the current filter and sort gets the
    // cursor. If nothing matches, the cursor stays where it is.
    for (int P = 0; P < FVue.size(); ++P)
        if (Ligne_Correspond(FVue[P], Index, Cles, Options)) {
            Placer_Curseur(P);
            return true;
        }
    return false;
}

int TJeu_Donnees::Chercher_Ligne(const QString &Champs, const QVariant &Valeurs, Options_Locate Options) const
{
    // Unlike Locate, this searches all loaded rows whatever the filter, returns a row index rather
    // than a position, and posts nothing.
    const QList<int> Index = Resoudre_Champs(Champs);
    const QVariantList Cles = Valeurs_Cles(Valeurs, int(Index.size()));
    // A whole number looked up in a whole-number field: through the field's hash.
    if (Index.size() == 1 && Options == 0 && Est_Entier(FChamps[Index[0]].Type) && !Est_Nul(Cles[0])) {
        bool Ok = false;
        const QVariant Cle = Convertir_Valeur_Champ(Cles[0], FChamps[Index[0]].Type, &Ok);
        // A key that does not convert to the integer type matches nothing, and the hash is not
        // built.
        if (!Ok || Est_Nul(Cle))
            return -1;
        // The hash is built for one field at a time and reused while FCle_Valide holds; asking for
        // another field rebuilds it.
        if (!FCle_Valide || FCle_Champ != Index[0]) {
            FCle_Champ = Index[0];
            FCle_Lignes.clear();
            FCle_Lignes.reserve(FLignes.size());
            // From the last row up, so that the first row holding a value keeps it.
            for (int L = int(FLignes.size()) - 1; L >= 0; --L) {
                Assurer_Calcul_Champ(L, FCle_Champ);
                if (const QVariant &V = Valeur_Tenue(L, FCle_Champ); !Est_Nul(V))
                    FCle_Lignes.insert(V.toLongLong(), L);
            }
            FCle_Valide = true;
        }
        return FCle_Lignes.value(Cle.toLongLong(), -1);
    }
    // Every other case scans rows in load order and returns the first match.
    for (int L = 0; L < FLignes.size(); ++L)
        if (Ligne_Correspond(L, Index, Cles, Options))
            return L;
    return -1;
}

// ----- Filter and order ---------------------------------------------------------------------

void TJeu_Donnees::Definir_Filtre(const QString &Expression)
{
    std::shared_ptr<Noeud_Filtre> Arbre;
    // A blank expression clears the filter. Parsing comes before any state changes, so the old
    // filter stays in place until the new tree exists.
    if (!Expression.trimmed().isEmpty())
        Arbre = Analyser_Filtre(Expression, [this](const QString &N) { return Index_Champ(N); });
    Verifier_Consultation();
    FTexte_Filtre = Expression;
    FFiltre = std::move(Arbre);
    Noter_Champs_Du_Filtre();
    // A new filter always returns the cursor to the first row.
    Rafraichir_Vue(-1, true);
}

void TJeu_Donnees::Definir_Predicat(Predicat P)
{
    Verifier_Consultation();
    FPredicat = std::move(P);
    Rafraichir_Vue(-1, true);
}

void TJeu_Donnees::Trier(const QList<Cle_Tri> &Cles)
{
    // Every field name is checked before posting or changing the sort.
    for (const Cle_Tri &C : Cles)
        Verifier_Champ(C.Champ);
    Verifier_Consultation();
    FTri = Cles;
    // A direct sort is not a named index, so the active index name is cleared. The current row is
    // kept.
    FIndex_Actif.clear();
    Rafraichir_Vue(Ligne_Courante());
}

void TJeu_Donnees::Ajouter_Index(const QString &Nom, const QString &Champs, bool Descendant)
{
    QList<Cle_Tri> Cles;
    // Each key takes the field's name as held in FChamps, and all keys share the same direction.
    for (int I : Resoudre_Champs(Champs))
        Cles << Cle_Tri{FChamps[I].Nom, Descendant};
    // Names compare case-insensitively. Redefining an index replaces its keys and keeps its first
    // spelling, and it does not re-sort the view even when that index is active.
    for (Index_Nomme &X : FIndex)
        if (X.Nom.compare(Nom, Qt::CaseInsensitive) == 0) {
            X.Cles = Cles;
            return;
        }
    FIndex << Index_Nomme{Nom, Cles};
}

bool TJeu_Donnees::Existe_Index(const QString &Nom) const
{
    return std::any_of(FIndex.begin(), FIndex.end(),
                       [&](const Index_Nomme &X) { return X.Nom.compare(Nom, Qt::CaseInsensitive) == 0; });
}

void TJeu_Donnees::Definir_Index_Actif(const QString &Nom)
{
    // An empty name removes all sort keys.
    if (Nom.isEmpty()) {
        Trier({});
        return;
    }
    for (const Index_Nomme &X : std::as_const(FIndex))
        if (X.Nom.compare(Nom, Qt::CaseInsensitive) == 0) {
            Verifier_Consultation();
            FTri = X.Cles;
            FIndex_Actif = X.Nom;
            Rafraichir_Vue(Ligne_Courante());
            return;
        }
    // An unknown name throws before anything is posted or changed.
    throw Erreur_Telvane(QStringLiteral("Index '%1' non trouvé").arg(Nom));
}
