/*
 * Saves and restores grid column layouts in one section per grid of the DBGrid ini file, and fills
 * a data set with the wilaya list. Each column's settings are keyed by a name plus the column
 * index ("FieldName0", "TitleName0"), and its width by the bare index ("0"). Font styles and
 * alignments are turned into short texts by the four converters. The view forms gather the columns
 * from a TModele_Grille or from the header, then pass a list to the name-keyed forms, which read
 * or write the file.
 */
#include "data/Procedures_Grille.h"

#include "common/Fontions_Procedures_Unit.h"
#include "common/Parametres_Unit.h"
#include "platform/Fichier_Ini.h"

#include <QHeaderView>
#include <QTableView>

// ----- Grid layouts -------------------------------------------------------------------

QString Style_Police_Vers_Texte(const Style_Police &Style)
{
    // Flags are written in the order bold, italic, underline, strike-out, one character each: bold
    // with strike-out gives "1001".
    QString T;
    for (bool Drapeau : {Style.Gras, Style.Italique, Style.Souligne, Style.Barre})
        T += Drapeau ? u'1' : u'0';
    return T;
}

Style_Police Texte_Vers_Style_Police(const QString &Texte)
{
    // A position past the end reads as off, so "10" gives bold only and an empty text gives no
    // style.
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
    // Right is tested before centre, so a mask holding both reads "D"; justified or any other mask
    // reads "G".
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
    // A grid without an object name has no section, and its columns are left untouched.
    if (Nom_Grille.isEmpty())
        return;
    try {
        const auto Ini = Ouvrir_Fichier_Ini(Fichier_DBGrid);
        for (int I = 0; I < Colonnes.size(); ++I) {
            Colonne_Grille &C = Colonnes[I];
            auto Lire = [&](const char *Cle) {
                return Ini->Lire_Texte(Nom_Grille, QLatin1String(Cle) + QString::number(I), QString());
            };
            // An empty or missing key keeps the value the column already had, so a list taken from
            // the model keeps its own field names and titles where nothing was saved.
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
            // The width is always overwritten: a column with no saved width gets 100.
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
        // Every key of every column is written between Commencer_Lot and Terminer_Lot; an
        // exception on the way skips Terminer_Lot and lands in the catch.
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
        // Without a TModele_Grille, default columns, one per model column, only carry the saved
        // widths; the titles and styles read into them go nowhere.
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
        // The saved list is in the order last shown, so handing it to the model by index makes
        // that order the model's own: a column the clerk moved first becomes logical column 0, and
        // the header, reset just above, shows it first.
        if (Modele)
            Modele->Definir_Colonnes(Colonnes);
        // Widths are applied last, by logical index, so they follow the columns in the order the
        // model now holds them.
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
            // A header section beyond the model's column list gets a default column.
            Colonne_Grille C = Logique < Modeles.size() ? Modeles[Logique] : Colonne_Grille();
            if (!Modele)
                C.Titre = Grille->model()->headerData(Logique, Qt::Horizontal).toString();
            // sectionSize takes the logical index, so each width travels with its own column
            // whatever its visual place.
            C.Largeur = Entete->sectionSize(Logique);
            Colonnes << C;
        }
        Enregistrer_Colonnes_Grille(Grille->objectName(), Colonnes);
    } catch (...) {
    }
}

// ----- Wilayas -------------------------------------------------------------------------

void Remplir_Table_Wilayas(TJeu_Donnees &Table)
{
    // Definir_Champs runs only when either field is missing; otherwise Vider is called and the
    // fields are not redefined.
    if (Table.Index_Champ(QStringLiteral("Wilaya_ID")) < 0 || Table.Index_Champ(QStringLiteral("Wilaya_Nom")) < 0)
        Table.Definir_Champs({{QStringLiteral("Wilaya_ID"), QMetaType::Int},
                              {QStringLiteral("Wilaya_Nom"), QMetaType::QString}});
    else
        Table.Vider();
    for (const Wilaya &W : Liste_Wilayas)
        Table.Ajouter_Ligne({{QStringLiteral("Wilaya_ID"), W.Code}, {QStringLiteral("Wilaya_Nom"), QLatin1String(W.Nom)}});
    // Once filled, the table is moved to its first row.
    Table.First();
}
