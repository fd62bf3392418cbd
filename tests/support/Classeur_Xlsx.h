#pragma once
// Reads back the first sheet of an .xlsx workbook: each cell's text (shared strings
// resolved), whether it holds a number, and its number format.

#include <QMap>
#include <QString>

struct Cellule_Xlsx {
    QString Texte;
    bool Nombre = false;
    QString Format; // number format code; "" for the general format
};

// Cells by reference ("A1"). Empty, with Erreur set, when the file can't be read.
QMap<QString, Cellule_Xlsx> Lire_Classeur_Xlsx(const QString &Chemin, QString *Erreur = nullptr);
