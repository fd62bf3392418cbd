#include "data/Jeu_Donnees.h"

#include "data/Jeu_Donnees_Filtre.h"
#include "data/Jeu_Donnees_Interne.h"
#include "data/Procedures_SQL.h"

#include "common/Erreur.h"

#include <QSet>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <utility>

using namespace Valeurs_Jeu;
using namespace Jeu_Donnees_Interne;

// ===== TJeu_Donnees =====================================================================

TJeu_Donnees::TJeu_Donnees(QObject *Parent) : QObject(Parent) {}

TJeu_Donnees::~TJeu_Donnees() = default;

void TJeu_Donnees::Indexer_Noms()
{
    FNoms.clear();
    FNoms_Lus.clear();
    ++FGeneration_Champs;
    for (int I = 0; I < FChamps.size(); ++I)
        if (!FNoms.contains(FChamps[I].Nom.toLower()))
            FNoms.insert(FChamps[I].Nom.toLower(), I);
    Indexer_Formats();
}

void TJeu_Donnees::Indexer_Formats()
{
    FFormats_Champs.clear();
    if (FFormats.isEmpty())
        return;
    FFormats_Champs.resize(FChamps.size());
    for (int I = 0; I < FChamps.size(); ++I)
        FFormats_Champs[I] = FFormats.value(FChamps[I].Nom.toLower());
}

QStringList TJeu_Donnees::Noms_Champs() const
{
    QStringList Noms;
    for (const Definition_Champ &C : FChamps)
        Noms << C.Nom;
    return Noms;
}

int TJeu_Donnees::Index_Champ(const QString &Nom) const
{
    if (const auto Lu = FNoms_Lus.constFind(Nom); Lu != FNoms_Lus.constEnd())
        return *Lu;
    const int I = FNoms.value(Nom.toLower(), -1);
    FNoms_Lus.insert(Nom, I);
    return I;
}

int TJeu_Donnees::Verifier_Champ(const QString &Nom) const
{
    const int I = Index_Champ(Nom);
    if (I < 0)
        throw Erreur_Telvane(QStringLiteral("Champ '%1' non trouvé").arg(Nom));
    return I;
}

int TJeu_Donnees::Verifier_Ligne(int Ligne) const
{
    if (Ligne < 0 || Ligne >= FLignes.size())
        throw Erreur_Telvane(QStringLiteral("Indice de ligne hors limites (%1)").arg(Ligne));
    return Ligne;
}

TChamp TJeu_Donnees::FieldByName(const QString &Nom) { return TChamp(this, Verifier_Champ(Nom)); }

void TJeu_Donnees::Remplacer(QList<Definition_Champ> Champs, QList<QVariantList> Lignes, const QString *Filtre_Passe)
{
    // Calculated fields declared by the window stay after the query's fields.
    QSet<QString> Presents;
    for (const Definition_Champ &C : Champs)
        Presents.insert(C.Nom.toLower());
    for (const Definition_Champ &C : std::as_const(FChamps))
        if (C.Genre == Genre_Champ::Calcule && !Presents.contains(C.Nom.toLower()))
            Champs << C;
    // With a calculation, a row keeps only the query's values until one of its calculated
    // fields is asked for (Assurer_Calcul): the grid shows a screenful of the rows.
    if (!FCalcul)
        for (QVariantList &L : Lignes)
            L.resize(Champs.size());

    // The same fields again (a list read again) keep their indexes and what was found by them.
    const bool Memes_Noms = std::equal(Champs.cbegin(), Champs.cend(), FChamps.cbegin(), FChamps.cend(),
                                       [](const Definition_Champ &A, const Definition_Champ &B) { return A.Nom == B.Nom; });

    Garde_Vue Garde(this);
    FEtat = Etat_Jeu::Consultation;
    FTampon.clear();
    FLigne_Editee = -1;
    FChamps = std::move(Champs);
    FLignes = std::move(Lignes);
    FCalculees.assign(FLignes.size(), !FCalcul);
    Lignes_Modifiees();
    if (!Memes_Noms)
        Indexer_Noms();
    bool Passe = false;
    if (Filtre_Passe && *Filtre_Passe == FTexte_Filtre && FFiltre) {
        Passe = true;
    } else if (Filtre_Passe) {
        try {
            std::shared_ptr<Noeud_Filtre> Arbre;
            if (!Filtre_Passe->trimmed().isEmpty())
                Arbre = Analyser_Filtre(*Filtre_Passe, [this](const QString &N) { return Index_Champ(N); });
            FTexte_Filtre = *Filtre_Passe;
            FFiltre = std::move(Arbre);
            Passe = true;
        } catch (const Erreur_Telvane &) {
        }
    }
    if (FFiltre)
        Resoudre_Noeud(*FFiltre, [this](const QString &N) { return Index_Champ(N); });
    Noter_Champs_Du_Filtre();
    FVue.clear();
    FPosition = -1;
    FVue = Construire_Vue(Passe);
    Vue_Modifiee();
    FPosition = FVue.isEmpty() ? -1 : 0;
    FBof = true;
    FEof = FVue.isEmpty();
}

void TJeu_Donnees::Definir_Champs(const QList<Definition_Champ> &Champs)
{
    FChamps.clear();
    Remplacer(Champs, {});
    emit Curseur_Deplace(FPosition);
}

void TJeu_Donnees::Ajouter_Champ_Calcule(const QString &Nom, QMetaType::Type Type)
{
    const int I = Index_Champ(Nom);
    Garde_Vue Garde(this);
    if (I >= 0) {
        FChamps[I].Type = Type;
        FChamps[I].Genre = Genre_Champ::Calcule;
        return;
    }
    FChamps << Definition_Champ{Nom, Type, Genre_Champ::Calcule};
    // Rows still waiting for their calculation hold only the query's values.
    for (QVariantList &L : FLignes)
        if (L.size() == FChamps.size() - 1)
            L << QVariant();
    if (FEtat == Etat_Jeu::Edition || FEtat == Etat_Jeu::Insertion)
        FTampon << QVariant();
    Indexer_Noms();
    Noter_Champs_Du_Filtre();
}

QList<QVariantList> TJeu_Donnees::Lire_Requete(const QSqlDatabase &Db, const QString &Sql, const QVariantList &Valeurs,
                                              QList<Definition_Champ> &Champs) const
{
    QSqlQuery Q = Executer_Requete_SQL(Db, Sql, Valeurs);
    return Lire_Lignes(Q, Db, Champs);
}

QList<QVariantList> TJeu_Donnees::Lire_Lignes(QSqlQuery &Q, const QSqlDatabase &Db, QList<Definition_Champ> &Champs,
                                              QList<QVariantList> Anciennes) const
{
    const QSqlRecord R = Q.record();
    Champs.clear();
    // The MySQL driver gives TIME columns as text (they may pass 24 hours); ours hold
    // times of day.
    const bool MySQL = Db.driverName() == QLatin1String("QMYSQL");
    constexpr int Type_Time_MySQL = 11;
    for (int I = 0; I < R.count(); ++I) {
        const QSqlField F = R.field(I);
        const QMetaType::Type Type = MySQL && F.typeID() == Type_Time_MySQL ? QMetaType::QTime
                                                                             : Type_Normalise(F.metaType().id());
        Champs << Definition_Champ{R.fieldName(I), Type, Genre_Champ::Donnee};
    }
    // Room for the calculated fields Remplacer puts after the query's, unless a calculation
    // fills them when they are asked for.
    const qsizetype Place = Champs.size()
                            + (FCalcul ? 0
                                       : std::count_if(FChamps.cbegin(), FChamps.cend(), [](const Definition_Champ &C) {
                                             return C.Genre == Genre_Champ::Calcule;
                                         }));
    QList<QVariantList> Lignes = std::move(Anciennes);
    if (const int Taille = Q.size(); Taille > 0)
        Lignes.reserve(Taille);
    qsizetype Lues = 0;
    while (Q.next()) {
        if (Lues == Lignes.size())
            Lignes.emplace_back();
        QVariantList &L = Lignes[Lues++];
        L.clear();
        L.reserve(Place);
        for (int I = 0; I < Champs.size(); ++I) {
            QVariant V = Q.value(I);
            // Most values come in the field's type already; a NULL is kept as no value.
            if (V.isNull())
                L.emplace_back();
            else if (V.metaType().id() == Champs[I].Type)
                L.emplace_back(std::move(V));
            else if (const QTime H = Champs[I].Type == QMetaType::QTime && V.metaType().id() == QMetaType::QString
                                         ? Lire_Heure(V.toString())
                                         : QTime();
                     H.isValid())
                L.emplace_back(H); // the server's TIME text, the general conversion left for any other
            else
                L.emplace_back(Convertir_Valeur_Champ(V, Champs[I].Type));
        }
    }
    Lignes.resize(Lues);
    return Lignes;
}

void TJeu_Donnees::Charger_Requete(const QSqlDatabase &Db, const QString &Sql, const QVariantList &Valeurs)
{
    Charger_Requete_Par(Db, Sql, Valeurs, nullptr);
}

void TJeu_Donnees::Charger_Requete_Filtree(const QSqlDatabase &Db, const QString &Sql, const QVariantList &Valeurs,
                                           const QString &Filtre)
{
    Charger_Requete_Par(Db, Sql, Valeurs, &Filtre);
}

void TJeu_Donnees::Charger_Requete_Par(const QSqlDatabase &Db, const QString &Sql, const QVariantList &Valeurs,
                                       const QString *Filtre_Passe)
{
    QSqlQuery Q = Executer_Requete_SQL(Db, Sql, Valeurs);
    {
        // The rows held go once the server took the query (a refused one leaves them), before
        // the new ones are read into their places: the list is never held twice. The views
        // see one change.
        Garde_Vue Garde(this);
        QList<QVariantList> Anciennes;
        if (!FLignes.isEmpty()) {
            Anciennes = std::move(FLignes);
            Lacher_Lignes(Etat_Jeu::Consultation);
        }
        QList<Definition_Champ> Champs;
        QList<QVariantList> Lignes = Lire_Lignes(Q, Db, Champs, std::move(Anciennes));
        FNom_Connexion = Db.connectionName();
        FSql = Sql;
        FValeurs_Sql = Valeurs;
        FFiltre_Sql.reset();
        if (Filtre_Passe)
            FFiltre_Sql = *Filtre_Passe;
        Remplacer(std::move(Champs), std::move(Lignes), Filtre_Passe);
    }
    emit Curseur_Deplace(FPosition);
}

void TJeu_Donnees::Charger_Lignes(QList<Definition_Champ> Champs, QList<QVariantList> Lignes)
{
    FSql.clear();
    FValeurs_Sql.clear();
    FFiltre_Sql.reset();
    Remplacer(std::move(Champs), std::move(Lignes));
    emit Curseur_Deplace(FPosition);
}

void TJeu_Donnees::Ajouter_Lignes(const QList<Definition_Champ> &Champs, QList<QVariantList> Lignes)
{
    if (FEtat == Etat_Jeu::Inactif)
        throw Erreur_Telvane(QStringLiteral("Le jeu de données est fermé"));
    // The query's fields come first, as Remplacer put them, the calculated ones after.
    bool Memes = Champs.size() <= FChamps.size();
    for (int I = 0; Memes && I < Champs.size(); ++I)
        Memes = FChamps[I].Genre == Genre_Champ::Donnee && FChamps[I].Nom.compare(Champs[I].Nom, Qt::CaseInsensitive) == 0;
    for (int I = int(Champs.size()); Memes && I < FChamps.size(); ++I)
        Memes = FChamps[I].Genre == Genre_Champ::Calcule;
    if (!Memes)
        throw Erreur_Telvane(QStringLiteral("Les lignes ajoutées n'ont pas les champs du jeu de données"));
    if (Lignes.isEmpty())
        return;
    Verifier_Consultation();
    const int Courante = Ligne_Courante();
    const int Premiere = int(FLignes.size());
    for (QVariantList &L : Lignes) {
        for (int I = 0; I < Champs.size() && I < L.size(); ++I)
            if (Champs[I].Type != FChamps[I].Type && !Est_Nul(L[I]))
                L[I] = Convertir_Valeur_Champ(L[I], FChamps[I].Type);
        if (!FCalcul)
            L.resize(FChamps.size());
        FLignes << std::move(L);
    }
    FCalculees.resize(FLignes.size(), !FCalcul);
    if (FCle_Valide)
        for (int L = Premiere; L < FLignes.size(); ++L) {
            Assurer_Calcul_Champ(L, FCle_Champ);
            if (const QVariant &V = Valeur_Tenue(L, FCle_Champ); !Est_Nul(V) && !FCle_Lignes.contains(V.toLongLong()))
                FCle_Lignes.insert(V.toLongLong(), L);
        }
    QList<int> Montrees;
    for (int L = Premiere; L < FLignes.size(); ++L)
        if (Passe_Le_Filtre(L))
            Montrees << L;
    const auto Cles = Cles_Tri();
    const auto Ordre = [&](int A, int B) { return Avant(A, B, Cles); };
    // Rows read further on in the list's own order go after the last one shown: the view
    // only grows. In another order they are placed among the others.
    if (!std::is_sorted(Montrees.begin(), Montrees.end(), Ordre)
        || (!Montrees.isEmpty() && !FVue.isEmpty() && !Ordre(FVue.last(), Montrees.first()))) {
        Rafraichir_Vue(Courante);
        return;
    }
    if (FPositions_Valides)
        FPositions.resize(FLignes.size(), Position_Cachee);
    if (Montrees.isEmpty())
        return;
    const int Debut = int(FVue.size());
    const int Fin = Debut + int(Montrees.size()) - 1;
    emit Lignes_Vont_Apparaitre(Debut, Fin);
    FVue += Montrees;
    if (FPositions_Valides)
        for (int P = Debut; P <= Fin; ++P)
            FPositions[FVue[P]] = P - FBase_Positions;
    emit Lignes_Apparues(Debut, Fin);
    // The cursor keeps its row; a walk that had reached the end may go on.
    if (FPosition < 0)
        Placer_Curseur(0);
    else
        FEof = false;
}

void TJeu_Donnees::Recharger()
{
    if (FSql.isEmpty())
        throw Erreur_Telvane(QStringLiteral("Aucune requête à recharger"));
    // The same rows again pass the filter they passed, while it is the one in force.
    // (A copy: the load sets what it was given.)
    const std::optional<QString> Filtre = FFiltre_Sql && *FFiltre_Sql == FTexte_Filtre ? FFiltre_Sql : std::nullopt;
    Charger_Requete_Par(QSqlDatabase::database(FNom_Connexion, false), QString(FSql), QVariantList(FValeurs_Sql),
                        Filtre ? &*Filtre : nullptr);
}

void TJeu_Donnees::Charger_Depuis(const TJeu_Donnees &Source)
{
    // The source's calculated fields as its own calculation gives them.
    for (int L = 0; L < Source.FLignes.size(); ++L)
        Source.Assurer_Calcul(L);
    QList<Definition_Champ> Champs = Source.FChamps;
    QList<QVariantList> Lignes = Source.FLignes;
    Remplacer(std::move(Champs), std::move(Lignes));
    emit Curseur_Deplace(FPosition);
}

void TJeu_Donnees::Fermer() { Retirer_Lignes(Etat_Jeu::Inactif); }

void TJeu_Donnees::Vider() { Retirer_Lignes(Etat_Jeu::Consultation); }

void TJeu_Donnees::Retirer_Lignes(Etat_Jeu Etat_Apres)
{
    Lacher_Lignes(Etat_Apres);
    emit Curseur_Deplace(-1);
}

void TJeu_Donnees::Lacher_Lignes(Etat_Jeu Etat_Apres)
{
    Garde_Vue Garde(this);
    FEtat = Etat_Apres;
    FTampon.clear();
    FLigne_Editee = -1;
    FLignes.clear();
    FCalculees.clear();
    FVue.clear();
    Lignes_Modifiees();
    FPosition = -1;
    FBof = FEof = true;
}

void TJeu_Donnees::Calculer_Ligne(int Ligne)
{
    if (!FCalcul || FEn_Calcul)
        return;
    if (size_t(Ligne) < FCalculees.size())
        FCalculees[Ligne] = true;
    if (FLignes[Ligne].size() < FChamps.size())
        FLignes[Ligne].resize(FChamps.size());
    Garde_Booleen Garde(FEn_Calcul);
    FCalcul(*this, Ligne);
}

void TJeu_Donnees::Assurer_Calcul(int Ligne) const
{
    // Reading never changes what a row holds but for its calculated fields, filled once.
    if (FCalcul && !FEn_Calcul && Ligne >= 0 && size_t(Ligne) < FCalculees.size() && !FCalculees[Ligne])
        const_cast<TJeu_Donnees *>(this)->Calculer_Ligne(Ligne);
}

const QVariant &TJeu_Donnees::Valeur_Tenue(int Ligne, int Index) const
{
    static const QVariant Nulle;
    const QVariantList &L = FLignes[Ligne];
    return Index >= 0 && Index < L.size() ? L[Index] : Nulle;
}
// ----- Rows by index ------------------------------------------------------------------------

QVariant TJeu_Donnees::Valeur(int Ligne, const QString &Champ) const
{
    return Valeur(Verifier_Ligne(Ligne), Verifier_Champ(Champ));
}

QVariant TJeu_Donnees::Valeur(int Ligne, int Index_Champ) const
{
    Verifier_Ligne(Ligne);
    Assurer_Calcul_Champ(Ligne, Index_Champ);
    return FLignes.at(Ligne).value(Index_Champ);
}

QString TJeu_Donnees::Texte_Affiche(int Ligne, const QString &Champ) const
{
    return Texte_Affiche(Ligne, Index_Champ(Champ));
}

QString TJeu_Donnees::Texte_Affiche(int Ligne, int I) const
{
    if (I < 0 || I >= FChamps.size() || Ligne < 0 || Ligne >= FLignes.size())
        return QString();
    Assurer_Calcul_Champ(Ligne, I);
    const QVariant &V = Valeur_Tenue(Ligne, I);
    return I < FFormats_Champs.size() && FFormats_Champs[I] ? FFormats_Champs[I](V) : Valeur_Vers_Texte(V);
}

void TJeu_Donnees::Modifier_Valeur(int Ligne, const QString &Champ, const QVariant &Valeur)
{
    Verifier_Ligne(Ligne);
    Modifier_Valeur(Ligne, Verifier_Champ(Champ), Valeur);
}

void TJeu_Donnees::Modifier_Valeur(int Ligne, int I, const QVariant &Valeur)
{
    Verifier_Ligne(Ligne);
    if (I < 0 || I >= FChamps.size())
        throw Erreur_Telvane(QStringLiteral("Indice de champ hors limites (%1)").arg(I));
    bool Ok = false;
    QVariant V = Convertir_Valeur_Champ(Valeur, FChamps[I].Type, &Ok);
    if (!Ok)
        throw Erreur_Telvane(QStringLiteral("'%1' n'est pas une valeur correcte pour le champ %2")
                                 .arg(Valeur_Vers_Texte(Valeur), FChamps[I].Nom));
    if (FLignes[Ligne].size() <= I)
        FLignes[Ligne].resize(FChamps.size());
    FLignes[Ligne][I] = std::move(V);
    if (I == FCle_Champ)
        FCle_Valide = false;
    if (FEn_Calcul)
        return;
    Calculer_Ligne(Ligne);
    Replacer_Ligne(Ligne, Ligne_Courante() >= 0 ? Ligne_Courante() : Ligne);
}

int TJeu_Donnees::Ajouter_Ligne(const QVariantMap &Valeurs)
{
    if (FEtat == Etat_Jeu::Inactif)
        throw Erreur_Telvane(QStringLiteral("Le jeu de données est fermé"));
    QVariantList L(FChamps.size());
    for (auto It = Valeurs.constBegin(); It != Valeurs.constEnd(); ++It) {
        const int I = Verifier_Champ(It.key());
        bool Ok = false;
        L[I] = Convertir_Valeur_Champ(It.value(), FChamps[I].Type, &Ok);
        if (!Ok)
            throw Erreur_Telvane(QStringLiteral("'%1' n'est pas une valeur correcte pour le champ %2")
                                     .arg(Valeur_Vers_Texte(It.value()), FChamps[I].Nom));
    }
    const int Courante = Ligne_Courante();
    FLignes << L;
    FCalculees.push_back(!FCalcul);
    const int Nouvelle = int(FLignes.size()) - 1;
    if (FCle_Valide && !Est_Nul(L.at(FCle_Champ)) && !FCle_Lignes.contains(L.at(FCle_Champ).toLongLong()))
        FCle_Lignes.insert(L.at(FCle_Champ).toLongLong(), Nouvelle);
    Calculer_Ligne(Nouvelle);
    Replacer_Ligne(Nouvelle, Courante >= 0 ? Courante : Nouvelle);
    return Nouvelle;
}

void TJeu_Donnees::Supprimer_Ligne(int Ligne)
{
    Verifier_Ligne(Ligne);
    if (FEtat == Etat_Jeu::Edition && FLigne_Editee == Ligne)
        Cancel();
    else if (FEtat == Etat_Jeu::Edition && FLigne_Editee > Ligne)
        --FLigne_Editee;
    else if (FEtat == Etat_Jeu::Insertion && FInserer_Avant > Ligne)
        --FInserer_Avant;
    const int Courante = Ligne_Courante();
    const int Position = FPosition;
    {
        Garde_Vue Garde(this);
        FLignes.removeAt(Ligne);
        if (size_t(Ligne) < FCalculees.size())
            FCalculees.erase(FCalculees.begin() + Ligne);
        FVue = Construire_Vue();
        Lignes_Modifiees();
        FPosition = -1;
    }
    if (Courante == Ligne)
        Placer_Curseur(Position);
    else
        Placer_Curseur(Position_De_La_Ligne(Courante > Ligne ? Courante - 1 : Courante));
}

void TJeu_Donnees::Definir_Calcul(Calcul C) { FCalcul = std::move(C); }

void TJeu_Donnees::Definir_Format_Affichage(const QString &Champ, Format_Affichage Format)
{
    FFormats.insert(Champ.toLower(), std::move(Format));
    Indexer_Formats();
}

// ===== Statements ===========================================================================

int Executer_Instruction(const QSqlDatabase &Db, const QString &Sql, const QVariantList &Valeurs)
{
    return Executer_Requete_SQL(Db, Sql, Valeurs).numRowsAffected();
}
