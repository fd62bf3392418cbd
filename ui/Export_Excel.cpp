#include "ui/Export_Excel.h"

#include "common/Erreur.h"
#include "common/Fontions_Procedures_Unit.h"
#include "data/Jeu_Donnees.h"
#include "data/Jeu_Donnees_Filtre.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QStandardPaths>
#include <QTableView>
#include <QUrl>
#include <xlsxwriter.h>

void Exporter_Grille_Xlsx(const QTableView *Grille, const QString &Chemin,
                          const std::function<const TJeu_Donnees *()> &Page_Suivante)
{
    const auto *Modele = qobject_cast<const TModele_Grille *>(Grille->model());
    const QHeaderView *Entete = Grille->horizontalHeader();
    if (!Modele)
        throw Erreur_Telvane(QStringLiteral("Rien à exporter."));
    const TJeu_Donnees &Jeu = *Modele->Jeu();
    const QList<Colonne_Grille> Colonnes = Modele->Colonnes();

    // The shown columns in the order on screen.
    QList<int> Ordre;
    for (int V = 0; V < Entete->count(); ++V) {
        const int C = Entete->logicalIndex(V);
        if (!Entete->isSectionHidden(C) && C < Colonnes.size())
            Ordre << C;
    }

    // Each row goes to the file as it is written, not kept until the end.
    lxw_workbook_options Options{};
    Options.constant_memory = LXW_TRUE;
    lxw_workbook *Classeur = workbook_new_opt(QFile::encodeName(Chemin).constData(), &Options);
    if (!Classeur)
        throw Erreur_Telvane(QStringLiteral("Le fichier \"%1\" ne peut pas être écrit.").arg(Chemin));
    lxw_worksheet *Feuille = workbook_add_worksheet(Classeur, nullptr);
    worksheet_set_landscape(Feuille);
    lxw_format *Titre = workbook_add_format(Classeur);
    format_set_bold(Titre);
    lxw_format *Montant = workbook_add_format(Classeur);
    format_set_num_format(Montant, "# ### ### ##0\" DA\"");
    lxw_format *Nombre = workbook_add_format(Classeur);
    format_set_num_format(Nombre, "0");

    for (int X = 0; X < Ordre.size(); ++X) {
        const int C = Ordre[X];
        worksheet_set_column(Feuille, lxw_col_t(X), lxw_col_t(X), std::max(8.0, Entete->sectionSize(C) / 7.0), nullptr);
    }
    for (int X = 0; X < Ordre.size(); ++X) {
        const QByteArray T = Modele->headerData(Ordre[X], Qt::Horizontal).toString().toUtf8();
        worksheet_write_string(Feuille, 0, lxw_col_t(X), T.constData(), Titre);
    }
    // The field of each shown column, and whether it holds numbers, for one data set.
    QList<int> Index_Champ;
    QList<bool> Numerique;
    const auto Champs_Du_Jeu = [&](const TJeu_Donnees &J) {
        Index_Champ.clear();
        Numerique.clear();
        for (int C : Ordre) {
            const int I = J.Index_Champ(Colonnes[C].FieldName);
            Index_Champ << I;
            Numerique << (I >= 0 && Valeurs_Jeu::Est_Numerique(J.Champ(I).Type));
        }
    };
    // A cell as the grid shows it: a number with the grid's format, else the grid's text.
    lxw_row_t Rang = 0;
    bool Trop = false;
    const auto Ecrire_Ligne = [&](const TJeu_Donnees &J, int Ligne) {
        if (Rang + 1 >= LXW_ROW_MAX) {
            Trop = true;
            return;
        }
        ++Rang;
        for (int X = 0; X < Ordre.size(); ++X) {
            const QString &Champ = Colonnes[Ordre[X]].FieldName;
            if (Numerique[X]) {
                const QVariant V = J.Valeur(Ligne, Index_Champ[X]);
                if (Valeurs_Jeu::Est_Nul(V))
                    continue;
                const bool DA = J.Texte_Affiche(Ligne, Champ).endsWith(QLatin1String(" DA"));
                worksheet_write_number(Feuille, Rang, lxw_col_t(X), V.toDouble(), DA ? Montant : Nombre);
            } else {
                const QByteArray T = J.Texte_Affiche(Ligne, Champ).toUtf8();
                if (!T.isEmpty())
                    worksheet_write_string(Feuille, Rang, lxw_col_t(X), T.constData(), nullptr);
            }
        }
    };
    Champs_Du_Jeu(Jeu);
    for (int R = 0; R < Modele->rowCount() && !Trop; ++R)
        Ecrire_Ligne(Jeu, Jeu.Ligne_A_La_Position(R));
    try {
        while (Page_Suivante && !Trop) {
            const TJeu_Donnees *Page = Page_Suivante();
            if (!Page)
                break;
            Champs_Du_Jeu(*Page);
            for (int R = 0; R < Page->RecordCount() && !Trop; ++R)
                Ecrire_Ligne(*Page, Page->Ligne_A_La_Position(R));
        }
    } catch (...) {
        workbook_close(Classeur);
        throw;
    }
    const lxw_error Erreur = workbook_close(Classeur);
    if (Erreur != LXW_NO_ERROR)
        throw Erreur_Telvane(QStringLiteral("Le fichier \"%1\" ne peut pas être écrit (%2).")
                                 .arg(Chemin, QString::fromUtf8(lxw_strerror(Erreur))));
    if (Trop)
        throw Erreur_Telvane(QStringLiteral("Le fichier \"%1\" ne tient que les %2 premières lignes de la sélection.")
                                 .arg(Chemin)
                                 .arg(LXW_ROW_MAX - 1));
}

QString Chemin_Export_Excel()
{
    const QString Programme = Repertoire_Application();
    const QFileInfo Dossier(Programme);
    if (Dossier.isDir() && Dossier.isWritable())
        return Programme + QStringLiteral("export.xlsx");
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(QStringLiteral("export.xlsx"));
}

void Ouvrir_Fichier_Export(const QString &Chemin)
{
    if (!Ouvrir_Export_Excel || !qEnvironmentVariableIsEmpty("TELVANE_EXCEL_SANS_OUVERTURE"))
        return;
    QDesktopServices::openUrl(QUrl::fromLocalFile(Chemin));
}
