#pragma once
// The transaction grid as shown, written as an .xlsx workbook.

#include <QString>
#include <functional>

class QTableView;
class TJeu_Donnees;

// An export opens in the desktop's default program unless this is false or the
// environment sets TELVANE_EXCEL_SANS_OUVERTURE (tests, unattended runs).
inline bool Ouvrir_Export_Excel = true;

// The grid's shown columns in their order with their titles, and its rows in their
// order; a numeric field goes as a number, with the grid's "DA" format when it shows one.
// Page_Suivante, when given, is asked after the grid's rows for each further page of rows
// until it gives none (null): the rows its data set shows are written after them, in their
// order, with the grid's columns and formats (the data set has the grid's fields). Rows are
// written as they come, so that a long selection is not held whole.
// Progression, when given, hears the rows written of Total (the grid's rows when Total is
// negative) as the export goes on and after each page; false stops the export.
// The workbook is written under a temporary name beside Chemin and takes Chemin's name
// only when whole: an export stopped or failed leaves what stood under Chemin as it was.
// Returns false when Progression stopped it. Raises Erreur_Telvane when the file can't be
// written or the rows pass what a worksheet holds.
using Progression_Export = std::function<bool(qlonglong Ecrites, qlonglong Total)>;
bool Exporter_Grille_Xlsx(const QTableView *Grille, const QString &Chemin,
                          const std::function<const TJeu_Donnees *()> &Page_Suivante = {}, qlonglong Total = -1,
                          const Progression_Export &Progression = {});
// export.xlsx in the program folder, or in the user's documents when that is not writable.
QString Chemin_Export_Excel();
// Opens a file (its full path) in the desktop's program for its kind; false when the
// desktop has none.
using Ouvreur_Fichier = std::function<bool(const QString &Chemin)>;
// Installs another opener (tests); an empty function gives the desktop's back.
void Definir_Ouvreur_Fichier(Ouvreur_Fichier Ouvreur);
// Opens the file in the desktop's default program, unless switched off. When the desktop's
// opener is missing or ends in failure (nothing on this computer opens the file), a
// message gives the clerk its full path.
void Ouvrir_Fichier_Export(const QString &Chemin);
