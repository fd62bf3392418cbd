#include "data/Jeu_Donnees.h"

#include "data/Procedures_SQL.h"
#include "data/Jeu_Donnees_Filtre.h"

#include "common/Dialogues_Unit.h"
#include "common/Erreur.h"

#include <QDate>
#include <QDateTime>
#include <QFont>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTime>
#include <QSet>
#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

// ===== Values ==========================================================================

namespace Valeurs_Jeu {

bool Est_Numerique(int Type)
{
    switch (Type) {
    case QMetaType::Bool:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

bool Est_Nul(const QVariant &V) { return !V.isValid() || V.isNull(); }

} // namespace Valeurs_Jeu

using namespace Valeurs_Jeu;

namespace {

bool Est_Entier(int Type) { return Est_Numerique(Type) && Type != QMetaType::Float && Type != QMetaType::Double; }

QDate Lire_Date(const QString &Texte)
{
    const QString T = Texte.trimmed();
    for (const char *Format : {"dd/MM/yyyy", "d/M/yyyy", "yyyy-MM-dd"}) {
        const QDate D = QDate::fromString(T, QLatin1String(Format));
        if (D.isValid())
            return D;
    }
    return QDate();
}

QTime Lire_Heure(const QString &Texte)
{
    // hh:mm:ss, as the server sends a TIME, read without a format: the list reads one per row.
    if (Texte.size() == 8 && Texte.at(2) == u':' && Texte.at(5) == u':') {
        const auto Chiffres = [&](int I) {
            const QChar A = Texte.at(I), B = Texte.at(I + 1);
            return A.isDigit() && B.isDigit() && A.unicode() < 128 && B.unicode() < 128
                       ? (A.unicode() - u'0') * 10 + (B.unicode() - u'0')
                       : -1;
        };
        const int H = Chiffres(0), M = Chiffres(3), S = Chiffres(6);
        if (H >= 0 && M >= 0 && S >= 0 && QTime::isValid(H, M, S))
            return QTime(H, M, S);
    }
    const QString T = Texte.trimmed();
    for (const char *Format : {"hh:mm:ss", "h:mm:ss", "hh:mm", "h:mm", "hh:mm:ss.zzz"}) {
        const QTime H = QTime::fromString(T, QLatin1String(Format));
        if (H.isValid())
            return H;
    }
    return QTime();
}

QDateTime Lire_Date_Heure(const QString &Texte)
{
    const QString T = Texte.trimmed();
    for (const char *Format : {"dd/MM/yyyy hh:mm:ss", "dd/MM/yyyy hh:mm", "d/M/yyyy h:mm:ss", "yyyy-MM-dd hh:mm:ss",
                               "yyyy-MM-ddThh:mm:ss"}) {
        const QDateTime M = QDateTime::fromString(T, QLatin1String(Format));
        if (M.isValid())
            return M;
    }
    const QDate D = Lire_Date(T);
    return D.isValid() ? D.startOfDay() : QDateTime();
}

// The type a loaded column keeps in memory.
QMetaType::Type Type_Normalise(int Type)
{
    switch (Type) {
    case QMetaType::Bool:
        return QMetaType::Bool;
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
        return QMetaType::Int;
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return QMetaType::LongLong;
    case QMetaType::Float:
    case QMetaType::Double:
        return QMetaType::Double;
    case QMetaType::QDate:
    case QMetaType::QTime:
    case QMetaType::QDateTime:
    case QMetaType::QByteArray:
        return QMetaType::Type(Type);
    default:
        return QMetaType::QString;
    }
}

} // namespace

// Order of two values of one field: NULL first, numbers by value, dates and times in
// time order, texts by their characters.
int Valeurs_Jeu::Comparer_Valeurs(const QVariant &A, const QVariant &B)
{
    // Two whole numbers, as the list's order by number compares them, read in place.
    if (A.metaType().id() == QMetaType::Int && B.metaType().id() == QMetaType::Int && !A.isNull() && !B.isNull()) {
        const int X = *static_cast<const int *>(A.constData()), Y = *static_cast<const int *>(B.constData());
        return X < Y ? -1 : (X > Y ? 1 : 0);
    }
    const bool NA = Est_Nul(A), NB = Est_Nul(B);
    if (NA || NB)
        return NA == NB ? 0 : (NA ? -1 : 1);
    const int TA = A.metaType().id(), TB = B.metaType().id();
    if (Est_Entier(TA) && Est_Entier(TB)) {
        const qlonglong X = A.toLongLong(), Y = B.toLongLong();
        return X < Y ? -1 : (X > Y ? 1 : 0);
    }
    if (Est_Numerique(TA) && Est_Numerique(TB)) {
        const double X = A.toDouble(), Y = B.toDouble();
        return X < Y ? -1 : (X > Y ? 1 : 0);
    }
    if (TA == TB && (TA == QMetaType::QDate || TA == QMetaType::QTime || TA == QMetaType::QDateTime)) {
        if (TA == QMetaType::QDate) {
            const QDate X = A.toDate(), Y = B.toDate();
            return X < Y ? -1 : (X > Y ? 1 : 0);
        }
        if (TA == QMetaType::QTime) {
            const QTime X = A.toTime(), Y = B.toTime();
            return X < Y ? -1 : (X > Y ? 1 : 0);
        }
        const QDateTime X = A.toDateTime(), Y = B.toDateTime();
        return X < Y ? -1 : (X > Y ? 1 : 0);
    }
    const int C = QString::compare(Valeur_Vers_Texte(A), Valeur_Vers_Texte(B), Qt::CaseSensitive);
    return C < 0 ? -1 : (C > 0 ? 1 : 0);
}

namespace {
// dd/MM/yyyy and hh:mm:ss written digit by digit: the list writes them for every row it loads.
void Ecrire_Nombre(QChar *&P, int N, int Chiffres)
{
    for (int I = Chiffres - 1; I >= 0; --I, N /= 10)
        P[I] = QChar(u'0' + N % 10);
    P += Chiffres;
}

QString Texte_Date(const QDate &D)
{
    // The day, month and year read together: each alone reckons the date again.
    int Annee = 0, Mois = 0, Jour = 0;
    D.getDate(&Annee, &Mois, &Jour);
    if (!D.isValid() || Annee < 1000 || Annee > 9999)
        return D.toString(QStringLiteral("dd/MM/yyyy"));
    QString T(10, Qt::Uninitialized);
    QChar *P = T.data();
    Ecrire_Nombre(P, Jour, 2);
    *P++ = u'/';
    Ecrire_Nombre(P, Mois, 2);
    *P++ = u'/';
    Ecrire_Nombre(P, Annee, 4);
    return T;
}

QString Texte_Heure(const QTime &H)
{
    if (!H.isValid())
        return QString();
    QString T(8, Qt::Uninitialized);
    QChar *P = T.data();
    Ecrire_Nombre(P, H.hour(), 2);
    *P++ = u':';
    Ecrire_Nombre(P, H.minute(), 2);
    *P++ = u':';
    Ecrire_Nombre(P, H.second(), 2);
    return T;
}
} // namespace

QString Valeur_Vers_Texte(const QVariant &Valeur)
{
    if (Est_Nul(Valeur))
        return QString();
    switch (Valeur.metaType().id()) {
    case QMetaType::QDate:
        return Texte_Date(Valeur.toDate());
    case QMetaType::QTime:
        return Texte_Heure(Valeur.toTime());
    case QMetaType::QDateTime: {
        const QDateTime M = Valeur.toDateTime();
        // As the original's date-time text: no time part at midnight.
        if (M.time() == QTime(0, 0))
            return M.date().toString(QStringLiteral("dd/MM/yyyy"));
        return M.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    }
    case QMetaType::Float:
    case QMetaType::Double:
        return QString::number(Valeur.toDouble(), 'g', 15);
    case QMetaType::Bool:
        return Valeur.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QByteArray:
        return QString::fromUtf8(Valeur.toByteArray());
    default:
        return Valeur.toString();
    }
}

QVariant Convertir_Valeur_Champ(const QVariant &Valeur, QMetaType::Type Type, bool *Ok)
{
    bool Lu = true;
    QVariant R;
    const int Source = Valeur.metaType().id();
    const bool Texte = Source == QMetaType::QString;
    // A value already of the field's type stays as it is: the list's calculated fields
    // write ten of them per row it loads.
    switch (Source == Type && !Valeur.isNull() ? Type : QMetaType::UnknownType) {
    case QMetaType::QString:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::Bool:
    case QMetaType::QByteArray:
        if (Ok)
            *Ok = true;
        return Valeur;
    default:
        break;
    }
    if (Est_Nul(Valeur) || (Type != QMetaType::QString && Texte && Valeur.toString().trimmed().isEmpty())) {
        if (Ok)
            *Ok = true;
        return QVariant();
    }
    switch (Type) {
    case QMetaType::QString:
        R = Valeur_Vers_Texte(Valeur);
        break;
    case QMetaType::Int:
    case QMetaType::LongLong: {
        qlonglong N = 0;
        if (Texte)
            N = Valeur.toString().trimmed().toLongLong(&Lu);
        else if (Source == QMetaType::Double || Source == QMetaType::Float)
            N = qRound64(Valeur.toDouble());
        else if (Est_Numerique(Source))
            N = Valeur.toLongLong();
        else
            Lu = false;
        if (Type == QMetaType::Int) {
            Lu = Lu && N >= std::numeric_limits<int>::min() && N <= std::numeric_limits<int>::max();
            R = QVariant(int(N));
        } else {
            R = QVariant(N);
        }
        break;
    }
    case QMetaType::Double:
        if (Texte)
            R = Valeur.toString().trimmed().replace(u',', u'.').toDouble(&Lu);
        else if (Est_Numerique(Source))
            R = Valeur.toDouble();
        else
            Lu = false;
        break;
    case QMetaType::Bool:
        if (Texte) {
            const QString T = Valeur.toString().trimmed();
            if (T.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
                R = true;
            else if (T.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
                R = false;
            else
                R = T.toLongLong(&Lu) != 0;
        } else if (Est_Numerique(Source)) {
            R = Valeur.toDouble() != 0;
        } else {
            Lu = false;
        }
        break;
    case QMetaType::QDate:
        if (Source == QMetaType::QDate || Source == QMetaType::QDateTime)
            R = Valeur.toDate();
        else if (Texte)
            R = Lire_Date(Valeur.toString());
        Lu = R.toDate().isValid();
        break;
    case QMetaType::QTime:
        if (Source == QMetaType::QTime || Source == QMetaType::QDateTime)
            R = Valeur.toTime();
        else if (Texte)
            R = Lire_Heure(Valeur.toString());
        Lu = R.toTime().isValid();
        break;
    case QMetaType::QDateTime:
        if (Source == QMetaType::QDateTime)
            R = Valeur.toDateTime();
        else if (Source == QMetaType::QDate)
            R = Valeur.toDate().startOfDay();
        else if (Texte)
            R = Lire_Date_Heure(Valeur.toString());
        Lu = R.toDateTime().isValid();
        break;
    case QMetaType::QByteArray:
        R = Texte ? Valeur.toString().toUtf8() : Valeur.toByteArray();
        break;
    default:
        R = Valeur;
        Lu = R.convert(QMetaType(Type));
        break;
    }
    if (Ok)
        *Ok = Lu;
    return Lu ? R : QVariant();
}

namespace {

// Emits the end of a change of the rows shown whatever happens in between.
struct Garde_Vue {
    explicit Garde_Vue(TJeu_Donnees *J) : FJeu(J) { emit FJeu->Vue_Va_Changer(); }
    ~Garde_Vue() { emit FJeu->Vue_Changee(); }
    TJeu_Donnees *FJeu;
};

constexpr int Position_Cachee = std::numeric_limits<int>::min();

struct Garde_Booleen {
    explicit Garde_Booleen(bool &B) : FB(B) { FB = true; }
    ~Garde_Booleen() { FB = false; }
    bool &FB;
};

} // namespace

// ===== TChamp ===========================================================================

QString TChamp::FieldName() const { return FJeu->FChamps.at(FIndex).Nom; }

QMetaType::Type TChamp::DataType() const { return FJeu->FChamps.at(FIndex).Type; }

QVariant TChamp::Value() const { return FJeu->Valeur_Tampon(FIndex); }

int TChamp::AsInteger() const
{
    const QVariant V = Convertir_Valeur_Champ(Value(), QMetaType::Int);
    return V.toInt();
}

qlonglong TChamp::AsLargeInt() const { return Convertir_Valeur_Champ(Value(), QMetaType::LongLong).toLongLong(); }

double TChamp::AsFloat() const { return Convertir_Valeur_Champ(Value(), QMetaType::Double).toDouble(); }

bool TChamp::AsBoolean() const { return Convertir_Valeur_Champ(Value(), QMetaType::Bool).toBool(); }

QDate TChamp::AsDate() const { return Convertir_Valeur_Champ(Value(), QMetaType::QDate).toDate(); }

QTime TChamp::AsTime() const { return Convertir_Valeur_Champ(Value(), QMetaType::QTime).toTime(); }

QDateTime TChamp::AsDateTime() const { return Convertir_Valeur_Champ(Value(), QMetaType::QDateTime).toDateTime(); }

QString TChamp::DisplayText() const
{
    const auto Format = FJeu->FFormats.constFind(FieldName().toLower());
    return Format != FJeu->FFormats.constEnd() && *Format ? (*Format)(Value()) : AsString();
}

void TChamp::Definir(const QVariant &Valeur) { FJeu->Ecrire_Tampon(FIndex, Valeur); }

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

void TJeu_Donnees::Remplacer(QList<Definition_Champ> Champs, QList<QVariantList> Lignes)
{
    // Calculated fields declared by the window stay after the query's fields.
    QSet<QString> Presents;
    for (const Definition_Champ &C : Champs)
        Presents.insert(C.Nom.toLower());
    for (const Definition_Champ &C : std::as_const(FChamps))
        if (C.Genre == Genre_Champ::Calcule && !Presents.contains(C.Nom.toLower()))
            Champs << C;
    for (QVariantList &L : Lignes)
        L.resize(Champs.size());

    Garde_Vue Garde(this);
    FEtat = Etat_Jeu::Consultation;
    FTampon.clear();
    FLigne_Editee = -1;
    FChamps = std::move(Champs);
    FLignes = std::move(Lignes);
    Lignes_Modifiees();
    Indexer_Noms();
    if (FFiltre)
        Resoudre_Noeud(*FFiltre, [this](const QString &N) { return Index_Champ(N); });
    FVue.clear();
    FPosition = -1;
    for (int L = 0; L < FLignes.size(); ++L)
        Calculer_Ligne(L);
    FVue = Construire_Vue();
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
    for (QVariantList &L : FLignes)
        L << QVariant();
    if (FEtat == Etat_Jeu::Edition || FEtat == Etat_Jeu::Insertion)
        FTampon << QVariant();
    Indexer_Noms();
}

QList<QVariantList> TJeu_Donnees::Lire_Requete(const QSqlDatabase &Db, const QString &Sql, const QVariantList &Valeurs,
                                              QList<Definition_Champ> &Champs) const
{
    QSqlQuery Q = Executer_Requete_SQL(Db, Sql, Valeurs);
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
    // Room for the calculated fields Remplacer puts after the query's, so that no row
    // grows again.
    const qsizetype Place = Champs.size()
                            + std::count_if(FChamps.cbegin(), FChamps.cend(),
                                            [](const Definition_Champ &C) { return C.Genre == Genre_Champ::Calcule; });
    QList<QVariantList> Lignes;
    if (const int Taille = Q.size(); Taille > 0)
        Lignes.reserve(Taille);
    while (Q.next()) {
        QVariantList L;
        L.reserve(Place);
        for (int I = 0; I < Champs.size(); ++I) {
            QVariant V = Q.value(I);
            // Most values come in the field's type already; a NULL is kept as no value.
            if (V.isNull())
                L << QVariant();
            else if (V.metaType().id() == Champs[I].Type)
                L << std::move(V);
            else
                L << Convertir_Valeur_Champ(V, Champs[I].Type);
        }
        Lignes << std::move(L);
    }
    return Lignes;
}

void TJeu_Donnees::Charger_Requete(const QSqlDatabase &Db, const QString &Sql, const QVariantList &Valeurs)
{
    QList<Definition_Champ> Champs;
    QList<QVariantList> Lignes = Lire_Requete(Db, Sql, Valeurs, Champs);
    FNom_Connexion = Db.connectionName();
    FSql = Sql;
    FValeurs_Sql = Valeurs;
    Remplacer(std::move(Champs), std::move(Lignes));
    emit Curseur_Deplace(FPosition);
}

void TJeu_Donnees::Charger_Lignes(QList<Definition_Champ> Champs, QList<QVariantList> Lignes)
{
    FSql.clear();
    FValeurs_Sql.clear();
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
        L.resize(FChamps.size());
        FLignes << std::move(L);
    }
    if (FCle_Valide)
        for (int L = Premiere; L < FLignes.size(); ++L)
            if (const QVariant &V = FLignes[L].at(FCle_Champ); !Est_Nul(V) && !FCle_Lignes.contains(V.toLongLong()))
                FCle_Lignes.insert(V.toLongLong(), L);
    QList<int> Montrees;
    for (int L = Premiere; L < FLignes.size(); ++L) {
        Calculer_Ligne(L);
        if (Passe_Le_Filtre(L))
            Montrees << L;
    }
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
    Charger_Requete(QSqlDatabase::database(FNom_Connexion, false), FSql, FValeurs_Sql);
}

void TJeu_Donnees::Charger_Depuis(const TJeu_Donnees &Source)
{
    QList<Definition_Champ> Champs = Source.FChamps;
    QList<QVariantList> Lignes = Source.FLignes;
    Remplacer(std::move(Champs), std::move(Lignes));
    emit Curseur_Deplace(FPosition);
}

void TJeu_Donnees::Fermer() { Retirer_Lignes(Etat_Jeu::Inactif); }

void TJeu_Donnees::Vider() { Retirer_Lignes(Etat_Jeu::Consultation); }

void TJeu_Donnees::Retirer_Lignes(Etat_Jeu Etat_Apres)
{
    {
        Garde_Vue Garde(this);
        FEtat = Etat_Apres;
        FTampon.clear();
        FLigne_Editee = -1;
        FLignes.clear();
        FVue.clear();
        Lignes_Modifiees();
        FPosition = -1;
        FBof = FEof = true;
    }
    emit Curseur_Deplace(-1);
}

void TJeu_Donnees::Calculer_Ligne(int Ligne)
{
    if (!FCalcul || FEn_Calcul)
        return;
    Garde_Booleen Garde(FEn_Calcul);
    FCalcul(*this, Ligne);
}

bool TJeu_Donnees::Passe_Le_Filtre(int Ligne) const
{
    if (FFiltre) {
        const QVariant V = Evaluer_Filtre(*FFiltre, FLignes.at(Ligne));
        if (Est_Nul(V) || !V.toBool())
            return false;
    }
    return !FPredicat || FPredicat(*this, Ligne);
}

QList<std::pair<int, bool>> TJeu_Donnees::Cles_Tri() const
{
    QList<std::pair<int, bool>> Cles;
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
        const int C = Comparer_Valeurs(FLignes[A][I], FLignes[B][I]);
        if (C != 0)
            return Descendant ? C > 0 : C < 0;
    }
    // Equal keys keep the load order, so that one row can be placed again alone.
    return A < B;
}

QList<int> TJeu_Donnees::Construire_Vue() const
{
    QList<int> Vue;
    Vue.reserve(FLignes.size());
    for (int L = 0; L < FLignes.size(); ++L)
        if (Passe_Le_Filtre(L))
            Vue << L;
    const auto Cles = Cles_Tri();
    if (Cles.isEmpty())
        return Vue;
    const auto Ordre = [&](int A, int B) { return Avant(A, B, Cles); };
    // Rows come from the server in key order: the list newest first is the load order
    // turned round. Avant is a total order, so a run in reverse is sorted once reversed.
    if (std::is_sorted(Vue.begin(), Vue.end(), Ordre))
        return Vue;
    if (std::is_sorted(Vue.rbegin(), Vue.rend(), Ordre))
        std::reverse(Vue.begin(), Vue.end());
    else
        std::sort(Vue.begin(), Vue.end(), Ordre);
    return Vue;
}

void TJeu_Donnees::Placer_Curseur(int Position)
{
    FPosition = FVue.isEmpty() ? -1 : std::clamp(Position, 0, int(FVue.size()) - 1);
    FBof = FEof = FVue.isEmpty();
    emit Curseur_Deplace(FPosition);
}

void TJeu_Donnees::Rafraichir_Vue(int Ligne_A_Garder, bool Aller_Au_Debut)
{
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
    const bool A_Sa_Place = Montree && Ancienne >= 0
                            && (Ancienne == 0 || Avant(FVue[Ancienne - 1], Ligne, Cles))
                            && (Ancienne + 1 == FVue.size() || Avant(Ligne, FVue[Ancienne + 1], Cles));
    if (A_Sa_Place) {
        emit Ligne_Changee(Ancienne);
    } else {
        if (Ancienne >= 0) {
            emit Ligne_Va_Disparaitre(Ancienne);
            FVue.removeAt(Ancienne);
            Position_Retiree(Ancienne, Ligne);
            emit Ligne_Disparue(Ancienne);
        }
        if (Montree) {
            const int Place = int(std::lower_bound(FVue.begin(), FVue.end(), Ligne,
                                                   [&](int A, int B) { return Avant(A, B, Cles); })
                                  - FVue.begin());
            emit Ligne_Va_Apparaitre(Place);
            FVue.insert(Place, Ligne);
            Position_Inseree(Place);
            emit Ligne_Apparue(Place);
        }
    }
    const int P = Position_De_La_Ligne(Ligne_A_Garder);
    Placer_Curseur(P >= 0 ? P : Ancienne_Position);
}

void TJeu_Donnees::Appliquer_Vue(QList<int> Nouvelle, int Ligne_A_Garder, int Ligne_Modifiee, bool Aller_Au_Debut)
{
    const int Ancienne_Position = FPosition;
    if (Nouvelle != FVue) {
        Garde_Vue Garde(this);
        FVue = std::move(Nouvelle);
        Vue_Modifiee();
        FPosition = -1;
    } else {
        const int P = Position_De_La_Ligne(Ligne_Modifiee);
        if (P >= 0)
            emit Ligne_Changee(P);
    }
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
    if (FEtat == Etat_Jeu::Edition || FEtat == Etat_Jeu::Insertion)
        Post();
}

// ----- Cursor ------------------------------------------------------------------------------

void TJeu_Donnees::First()
{
    Verifier_Consultation();
    Placer_Curseur(0);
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
    if (RecNo - 1 == FPosition && FEtat == Etat_Jeu::Consultation)
        return;
    Verifier_Consultation();
    if (RecNo >= 1 && RecNo <= FVue.size())
        Placer_Curseur(RecNo - 1);
}

int TJeu_Donnees::Ligne_Courante() const { return FPosition >= 0 && FPosition < FVue.size() ? FVue[FPosition] : -1; }

int TJeu_Donnees::Position_De_La_Ligne(int Ligne) const
{
    if (!FPositions_Valides) {
        FBase_Positions = 0;
        FPositions.fill(Position_Cachee, FLignes.size());
        for (int P = 0; P < FVue.size(); ++P)
            if (FVue[P] >= 0 && FVue[P] < FPositions.size())
                FPositions[FVue[P]] = P;
        FPositions_Valides = true;
    }
    if (Ligne < 0 || Ligne >= FPositions.size() || FPositions[Ligne] == Position_Cachee)
        return -1;
    return FPositions[Ligne] + FBase_Positions;
}

void TJeu_Donnees::Position_Inseree(int Place)
{
    if (!FPositions_Valides)
        return;
    const int Ligne = FVue[Place];
    if (Ligne >= FPositions.size())
        FPositions.resize(FLignes.size(), Position_Cachee);
    // The rows after it go one down: all of them through the base, the rows before it
    // put back, when those are fewer.
    if (Place < FVue.size() / 2) {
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
    const int P = Position_De_La_Ligne(Ligne);
    if (P < 0)
        return false;
    Verifier_Consultation();
    Placer_Curseur(Position_De_La_Ligne(Ligne));
    return true;
}

QList<int> TJeu_Donnees::Resoudre_Champs(const QString &Champs) const
{
    QList<int> Index;
    for (const QString &Nom : Champs.split(u';', Qt::SkipEmptyParts))
        Index << Verifier_Champ(Nom.trimmed());
    if (Index.isEmpty())
        throw Erreur_Telvane(QStringLiteral("Aucun champ indiqué"));
    return Index;
}

QVariantList TJeu_Donnees::Valeurs_Cles(const QVariant &Valeurs, int Nombre) const
{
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
        const QVariant &V = FLignes[Ligne][Index[K]];
        const QVariant &Cle = Valeurs[K];
        if (Est_Nul(Cle) || Est_Nul(V)) {
            if (Est_Nul(Cle) != Est_Nul(V))
                return false;
            continue;
        }
        const QMetaType::Type Type = FChamps[Index[K]].Type;
        if (Type == QMetaType::QString) {
            const QString T = Valeur_Vers_Texte(V), C = Valeur_Vers_Texte(Cle);
            if ((Options & Locate_Cle_Partielle) ? !T.startsWith(C, Casse) : T.compare(C, Casse) != 0)
                return false;
            continue;
        }
        bool Ok = false;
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
    for (int P = 0; P < FVue.size(); ++P)
        if (Ligne_Correspond(FVue[P], Index, Cles, Options)) {
            Placer_Curseur(P);
            return true;
        }
    return false;
}

int TJeu_Donnees::Chercher_Ligne(const QString &Champs, const QVariant &Valeurs, Options_Locate Options) const
{
    const QList<int> Index = Resoudre_Champs(Champs);
    const QVariantList Cles = Valeurs_Cles(Valeurs, int(Index.size()));
    // A whole number looked up in a whole-number field: through the field's hash.
    if (Index.size() == 1 && Options == 0 && Est_Entier(FChamps[Index[0]].Type) && !Est_Nul(Cles[0])) {
        bool Ok = false;
        const QVariant Cle = Convertir_Valeur_Champ(Cles[0], FChamps[Index[0]].Type, &Ok);
        if (!Ok || Est_Nul(Cle))
            return -1;
        if (!FCle_Valide || FCle_Champ != Index[0]) {
            FCle_Champ = Index[0];
            FCle_Lignes.clear();
            FCle_Lignes.reserve(FLignes.size());
            // From the last row up, so that the first row holding a value keeps it.
            for (int L = int(FLignes.size()) - 1; L >= 0; --L)
                if (const QVariant &V = FLignes[L].at(FCle_Champ); !Est_Nul(V))
                    FCle_Lignes.insert(V.toLongLong(), L);
            FCle_Valide = true;
        }
        return FCle_Lignes.value(Cle.toLongLong(), -1);
    }
    for (int L = 0; L < FLignes.size(); ++L)
        if (Ligne_Correspond(L, Index, Cles, Options))
            return L;
    return -1;
}

// ----- Editing ---------------------------------------------------------------------------

QVariant TJeu_Donnees::Valeur_Tampon(int Index) const
{
    if (FEtat == Etat_Jeu::Edition || FEtat == Etat_Jeu::Insertion)
        return FTampon.value(Index);
    const int L = Ligne_Courante();
    return L < 0 ? QVariant() : FLignes[L].value(Index);
}

void TJeu_Donnees::Ecrire_Tampon(int Index, const QVariant &Valeur)
{
    if (FEtat != Etat_Jeu::Edition && FEtat != Etat_Jeu::Insertion)
        throw Erreur_Telvane(QStringLiteral("Le jeu de données n'est pas en mode édition ou insertion"));
    bool Ok = false;
    const QVariant V = Convertir_Valeur_Champ(Valeur, FChamps[Index].Type, &Ok);
    if (!Ok)
        throw Erreur_Telvane(QStringLiteral("'%1' n'est pas une valeur correcte pour le champ %2")
                                 .arg(Valeur_Vers_Texte(Valeur), FChamps[Index].Nom));
    FTampon[Index] = V;
}

void TJeu_Donnees::Edit()
{
    if (FEtat == Etat_Jeu::Inactif)
        throw Erreur_Telvane(QStringLiteral("Le jeu de données est fermé"));
    if (FEtat != Etat_Jeu::Consultation)
        return;
    if (FVue.isEmpty()) {
        Insert();
        return;
    }
    FLigne_Editee = Ligne_Courante();
    FTampon = FLignes[FLigne_Editee];
    FEtat = Etat_Jeu::Edition;
}

void TJeu_Donnees::Insert()
{
    if (FEtat == Etat_Jeu::Inactif)
        throw Erreur_Telvane(QStringLiteral("Le jeu de données est fermé"));
    Verifier_Consultation();
    FInserer_Avant = Ligne_Courante();
    FPosition_Avant_Insertion = FPosition;
    FLigne_Editee = -1;
    FTampon = QVariantList(FChamps.size());
    FEtat = Etat_Jeu::Insertion;
}

void TJeu_Donnees::Append()
{
    Insert();
    FInserer_Avant = -1;
}

void TJeu_Donnees::Post()
{
    if (FEtat == Etat_Jeu::Edition) {
        const int L = FLigne_Editee;
        FLignes[L] = FTampon;
        Lignes_Modifiees();
        FEtat = Etat_Jeu::Consultation;
        FTampon.clear();
        FLigne_Editee = -1;
        Calculer_Ligne(L);
        Replacer_Ligne(L, L);
    } else if (FEtat == Etat_Jeu::Insertion) {
        int L = FInserer_Avant;
        const bool A_La_Fin = L < 0 || L >= FLignes.size();
        if (A_La_Fin)
            L = int(FLignes.size());
        FLignes.insert(L, FTampon);
        Lignes_Modifiees();
        FEtat = Etat_Jeu::Consultation;
        FTampon.clear();
        Calculer_Ligne(L);
        // A row put in the middle moves the index of every row after it.
        if (A_La_Fin)
            Replacer_Ligne(L, L);
        else
            Rafraichir_Vue(L);
    }
}

void TJeu_Donnees::Cancel()
{
    if (FEtat != Etat_Jeu::Edition && FEtat != Etat_Jeu::Insertion)
        return;
    FEtat = Etat_Jeu::Consultation;
    FTampon.clear();
    FLigne_Editee = -1;
    emit Curseur_Deplace(FPosition);
}

void TJeu_Donnees::Delete()
{
    if (FEtat == Etat_Jeu::Insertion) {
        Cancel();
        return;
    }
    Cancel();
    if (FVue.isEmpty())
        throw Erreur_Telvane(QStringLiteral("Impossible de supprimer : le jeu de données est vide"));
    const bool Derniere = FPosition == FVue.size() - 1;
    Supprimer_Ligne(Ligne_Courante());
    // Deleting the last row ends a walk through the rows, as it did on the original.
    if (Derniere)
        FEof = true;
}

// ----- Rows by index ------------------------------------------------------------------------

QVariant TJeu_Donnees::Valeur(int Ligne, const QString &Champ) const
{
    return FLignes.at(Verifier_Ligne(Ligne)).value(Verifier_Champ(Champ));
}

QVariant TJeu_Donnees::Valeur(int Ligne, int Index_Champ) const
{
    return FLignes.at(Verifier_Ligne(Ligne)).value(Index_Champ);
}

QString TJeu_Donnees::Texte_Affiche(int Ligne, const QString &Champ) const
{
    const int I = Index_Champ(Champ);
    if (I < 0 || Ligne < 0 || Ligne >= FLignes.size())
        return QString();
    const QVariant &V = FLignes[Ligne][I];
    const auto Format = FFormats.constFind(FChamps[I].Nom.toLower());
    return Format != FFormats.constEnd() && *Format ? (*Format)(V) : Valeur_Vers_Texte(V);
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
        FVue = Construire_Vue();
        Lignes_Modifiees();
        FPosition = -1;
    }
    if (Courante == Ligne)
        Placer_Curseur(Position);
    else
        Placer_Curseur(Position_De_La_Ligne(Courante > Ligne ? Courante - 1 : Courante));
}

// ----- Filter and order ---------------------------------------------------------------------

void TJeu_Donnees::Definir_Filtre(const QString &Expression)
{
    std::shared_ptr<Noeud_Filtre> Arbre;
    if (!Expression.trimmed().isEmpty())
        Arbre = Analyser_Filtre(Expression, [this](const QString &N) { return Index_Champ(N); });
    Verifier_Consultation();
    FTexte_Filtre = Expression;
    FFiltre = std::move(Arbre);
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
    for (const Cle_Tri &C : Cles)
        Verifier_Champ(C.Champ);
    Verifier_Consultation();
    FTri = Cles;
    FIndex_Actif.clear();
    Rafraichir_Vue(Ligne_Courante());
}

void TJeu_Donnees::Ajouter_Index(const QString &Nom, const QString &Champs, bool Descendant)
{
    QList<Cle_Tri> Cles;
    for (int I : Resoudre_Champs(Champs))
        Cles << Cle_Tri{FChamps[I].Nom, Descendant};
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
    throw Erreur_Telvane(QStringLiteral("Index '%1' non trouvé").arg(Nom));
}

void TJeu_Donnees::Definir_Calcul(Calcul C) { FCalcul = std::move(C); }

void TJeu_Donnees::Definir_Format_Affichage(const QString &Champ, Format_Affichage Format)
{
    FFormats.insert(Champ.toLower(), std::move(Format));
}

// ===== Statements ===========================================================================

int Executer_Instruction(const QSqlDatabase &Db, const QString &Sql, const QVariantList &Valeurs)
{
    return Executer_Requete_SQL(Db, Sql, Valeurs).numRowsAffected();
}

// ===== Grid face ============================================================================

void Appliquer_Style_Police(QFont &Police, const Style_Police &Style)
{
    Police.setBold(Style.Gras);
    Police.setItalic(Style.Italique);
    Police.setUnderline(Style.Souligne);
    Police.setStrikeOut(Style.Barre);
}

TModele_Grille::TModele_Grille(TJeu_Donnees *Jeu, QObject *Parent) : QAbstractTableModel(Parent), FJeu(Jeu)
{
    connect(Jeu, &TJeu_Donnees::Vue_Va_Changer, this, [this] { beginResetModel(); });
    connect(Jeu, &TJeu_Donnees::Vue_Changee, this, [this] {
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
    endResetModel();
    if (FVue)
        for (int I = 0; I < FColonnes.size(); ++I)
            FVue->horizontalHeader()->resizeSection(I, FColonnes[I].Largeur);
    Suivre_Curseur(FJeu->RecNo() - 1);
}

QList<Colonne_Grille> TModele_Grille::Colonnes() const
{
    if (FColonnes_Definies)
        return FColonnes;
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
    Colonnes();
    return FColonnes_Defaut.at(Index);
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
    const int Ligne = FJeu->Ligne_A_La_Position(Index.row());
    if (Ligne < 0)
        return QVariant();
    const Colonne_Grille &C = Colonne(Index.column());
    switch (Role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: // the whole text of a cell too narrow for it
        try {
            return FJeu->Texte_Affiche(Ligne, C.FieldName);
        } catch (...) {
            return QString();
        }
    case Qt::EditRole:
        return FJeu->Index_Champ(C.FieldName) < 0 ? QVariant() : FJeu->Valeur(Ligne, C.FieldName);
    case Qt::TextAlignmentRole:
        return int(C.Alignement | Qt::AlignVCenter);
    case Qt::FontRole:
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
    if (Role != Qt::EditRole || !(flags(Index) & Qt::ItemIsEditable))
        return false;
    const int Ligne = FJeu->Ligne_A_La_Position(Index.row());
    if (Ligne < 0)
        return false;
    return Executer_Ou_Afficher([&] { FJeu->Modifier_Valeur(Ligne, Colonne(Index.column()).FieldName, Valeur); });
}

void TModele_Grille::sort(int Colonne_Triee, Qt::SortOrder Ordre)
{
    if (Colonne_Triee < 0 || Colonne_Triee >= columnCount())
        return;
    const QString Champ = Colonne(Colonne_Triee).FieldName;
    if (FJeu->Index_Champ(Champ) < 0)
        return;
    Executer_Ou_Afficher([&] { FJeu->Trier({Cle_Tri{Champ, Ordre == Qt::DescendingOrder}}); });
}

bool TModele_Grille::canFetchMore(const QModelIndex &Parent) const
{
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
                if (FSynchronisation || !Courant.isValid())
                    return;
                Garde_Booleen Garde(FSynchronisation);
                Executer_Ou_Afficher([&] { FJeu->Definir_RecNo(Courant.row() + 1); });
            });
    Suivre_Curseur(FJeu->RecNo() - 1);
}

void TModele_Grille::Suivre_Curseur(int Position)
{
    if (!FVue || FSynchronisation || FVue->model() != this)
        return;
    Garde_Booleen Garde(FSynchronisation);
    if (Position < 0 || Position >= rowCount()) {
        FVue->selectionModel()->clearCurrentIndex();
        return;
    }
    const int Colonne_Courante = std::max(FVue->currentIndex().column(), 0);
    if (Colonne_Courante < columnCount())
        FVue->setCurrentIndex(index(Position, Colonne_Courante));
}
