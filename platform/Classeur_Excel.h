#pragma once
// Excel workbooks (.xlsx): written with libxlsxwriter, read through libzip and Qt's XML
// reader. Cells are read as the text a user sees: shared and inline strings as typed,
// whole numbers without ".0".

#include <QList>
#include <QString>
#include <QStringList>

// Writes one worksheet: a bold heading row, then the rows as text. False with Erreur
// set when the file cannot be written.
bool Ecrire_Classeur(const QString &Chemin, const QStringList &Titres, const QList<QStringList> &Lignes,
                     QString &Erreur);

// The first worksheet of the workbook: Lignes[r][c] is the text of row r + 1, column
// c + 1 (A is 1); only the first Colonnes_Max columns are kept; rows and cells not
// stored in the file are empty. False with Erreur set (in English, for the log) when the
// file is not a readable .xlsx workbook.
bool Lire_Premiere_Feuille(const QString &Chemin, int Colonnes_Max, QList<QStringList> &Lignes, QString &Erreur);

// The text Excel shows for a number stored as Valeur ("770123456" for 770123456.0).
QString Texte_Nombre_Excel(const QString &Valeur);
// Column number of a cell reference ("B2" -> 2, "AA10" -> 27); 0 without letters.
int Colonne_Reference(const QString &Reference);
