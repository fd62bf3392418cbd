#include "ui/Export_Excel.h"

#include "common/Dialogues_Unit.h"
#include "common/Erreur.h"
#include "common/Fontions_Procedures_Unit.h"
#include "data/Jeu_Donnees.h"
#include "data/Jeu_Donnees_Filtre.h"
#include "platform/Processus.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryFile>
#include <xlsxwriter.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

bool Exporter_Grille_Xlsx(const QTableView *Grille, const QString &Chemin,
                          const std::function<const TJeu_Donnees *()> &Page_Suivante, qlonglong Total,
                          const Progression_Export &Progression)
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

    // The workbook is written beside its final name (a rename within one folder replaces a
    // file whole) and removed with this object unless it took that name.
    QTemporaryFile Partiel(Chemin + QStringLiteral(".XXXXXX"));
    if (!Partiel.open())
        throw Erreur_Telvane(QStringLiteral("Le fichier \"%1\" ne peut pas être écrit.").arg(Chemin));
    Partiel.close();
    // Each row goes to the file as it is written, not kept until the end.
    lxw_workbook_options Options{};
    Options.constant_memory = LXW_TRUE;
    lxw_workbook *Classeur = workbook_new_opt(QFile::encodeName(Partiel.fileName()).constData(), &Options);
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
    if (Total < 0)
        Total = Modele->rowCount();
    bool Arrete = false;
    // Heard every few hundred rows and after each page: often enough for the clerk, seldom
    // enough to cost nothing beside the writing.
    const auto Avancer = [&](bool Toujours) {
        if (Progression && !Arrete && (Toujours || Rang % 256 == 0))
            Arrete = !Progression(qlonglong(Rang), std::max<qlonglong>(Total, Rang));
        return !Arrete;
    };
    // The rows shown when the export starts: the engine may add or change rows while the
    // progress is shown, and those added after it are not in the selection exported.
    // Events go on while the progress is shown (the lines' engine keeps working): a list
    // read again meanwhile has other rows under the numbers taken, and the export stops.
    bool Relue = false;
    const QMetaObject::Connection Suivi = QObject::connect(&Jeu, &TJeu_Donnees::Vue_Va_Changer, [&Relue] { Relue = true; });
    const auto Ecrire_Jeu = [&](const TJeu_Donnees &J) {
        Champs_Du_Jeu(J);
        QList<int> Lignes(J.RecordCount());
        for (int R = 0; R < Lignes.size(); ++R)
            Lignes[R] = J.Ligne_A_La_Position(R);
        for (int R = 0; R < Lignes.size() && !Trop && Avancer(false); ++R) {
            if (&J == &Jeu && Relue)
                throw Erreur_Telvane(QStringLiteral("La liste a changé pendant l'export : l'export est à refaire."));
            Ecrire_Ligne(J, Lignes[R]);
        }
        Avancer(true);
    };
    try {
        if (Avancer(true))
            Ecrire_Jeu(Jeu);
        while (Page_Suivante && !Trop && !Arrete) {
            const TJeu_Donnees *Page = Page_Suivante();
            if (!Page)
                break;
            Ecrire_Jeu(*Page);
        }
    } catch (...) {
        QObject::disconnect(Suivi);
        workbook_close(Classeur);
        throw;
    }
    QObject::disconnect(Suivi);
    const lxw_error Erreur = workbook_close(Classeur);
    if (Arrete)
        return false;
    if (Erreur != LXW_NO_ERROR)
        throw Erreur_Telvane(QStringLiteral("Le fichier \"%1\" ne peut pas être écrit (%2).")
                                 .arg(Chemin, QString::fromUtf8(lxw_strerror(Erreur))));
    // The permissions a file made under its own name gets (the temporary one is the owner's).
    const QByteArray Nom_Partiel = QFile::encodeName(Partiel.fileName());
    const mode_t Masque = ::umask(0);
    ::umask(Masque);
    ::chmod(Nom_Partiel.constData(), 0666 & ~Masque);
    if (::rename(Nom_Partiel.constData(), QFile::encodeName(Chemin).constData()) != 0)
        throw Erreur_Telvane(QStringLiteral("Le fichier \"%1\" ne peut pas être écrit (%2).")
                                 .arg(Chemin, QString::fromLocal8Bit(std::strerror(errno))));
    if (Trop)
        throw Erreur_Telvane(QStringLiteral("Le fichier \"%1\" ne tient que les %2 premières lignes de la sélection.")
                                 .arg(Chemin)
                                 .arg(LXW_ROW_MAX - 1));
    return true;
}

QString Chemin_Export_Excel()
{
    const QString Programme = Repertoire_Application();
    const QFileInfo Dossier(Programme);
    if (Dossier.isDir() && Dossier.isWritable())
        return Programme + QStringLiteral("export.xlsx");
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(QStringLiteral("export.xlsx"));
}

namespace {
Ouvreur_Fichier &Ouvreur_Installe()
{
    static Ouvreur_Fichier Ouvreur;
    return Ouvreur;
}
} // namespace

void Definir_Ouvreur_Fichier(Ouvreur_Fichier Ouvreur) { Ouvreur_Installe() = std::move(Ouvreur); }

void Ouvrir_Fichier_Export(const QString &Chemin)
{
    if (!Ouvrir_Export_Excel || !qEnvironmentVariableIsEmpty("TELVANE_EXCEL_SANS_OUVERTURE"))
        return;
    const QString Complet = QFileInfo(Chemin).absoluteFilePath();
    const Ouvreur_Fichier &Ouvreur = Ouvreur_Installe();
    // The desktop's opener is heard to its end: started, it may still find no program.
    const bool Ouvert = Ouvreur ? Ouvreur(Complet) : Ouvrir_Avec_Le_Bureau(Complet);
    if (Ouvert)
        return;
    // Without a program for it the desktop only writes a line on stderr: the clerk must
    // still learn where the workbook went.
    Afficher_Avertissement(QStringLiteral("Le classeur a été enregistré dans « %1 », mais aucun programme de cet "
                                          "ordinateur ne sait l'ouvrir.")
                               .arg(QDir::toNativeSeparators(Complet)),
                           QStringLiteral("Export Excel"));
}
