#pragma once
// The transaction grid as shown, written as an .xlsx workbook.

#include <QString>

class QTableView;

// An export opens in the desktop's default program unless this is false or the
// environment sets TELVANE_EXCEL_SANS_OUVERTURE (tests, unattended runs).
inline bool Ouvrir_Export_Excel = true;

// The grid's shown columns in their order with their titles, and its rows in their
// order; a numeric field goes as a number, with the grid's "DA" format when it shows one.
// Raises Erreur_Telvane when the file can't be written.
void Exporter_Grille_Xlsx(const QTableView *Grille, const QString &Chemin);
// export.xlsx in the program folder, or in the user's documents when that is not writable.
QString Chemin_Export_Excel();
// Opens the file in the desktop's default program, unless switched off.
void Ouvrir_Fichier_Export(const QString &Chemin);
