#pragma once
// Grid column layouts in DBGrid.ini and the wilaya table of the data sets.

#include "data/Jeu_Donnees.h"

// Grid column layouts in DBGrid.ini, one section per grid named after the grid.
// On a view whose model is a TModele_Grille: fields, titles, styles and alignments of
// its columns by index, widths from its header; the columns are saved in the order
// shown. Any error stops silently.
void Charger_Colonnes_Grille(QTableView *Grille);
void Enregistrer_Colonnes_Grille(QTableView *Grille);
// The same on a bare column list (Largeur in pixels).
void Charger_Colonnes_Grille(const QString &Nom_Grille, QList<Colonne_Grille> &Colonnes);
void Enregistrer_Colonnes_Grille(const QString &Nom_Grille, const QList<Colonne_Grille> &Colonnes);

// "0"/"1" for bold, italic, underline, strike-out ("1010": bold and underline).
QString Style_Police_Vers_Texte(const Style_Police &Style);
Style_Police Texte_Vers_Style_Police(const QString &Texte);
// Left "G", right "D", centre "C"; any other text reads left.
QString Alignement_Vers_Texte(Qt::Alignment Alignement);
Qt::Alignment Texte_Vers_Alignement(const QString &Texte);

// Empties the table (made with Wilaya_ID and Wilaya_Nom when it has no field) and
// appends the 48 wilayas.
void Remplir_Table_Wilayas(TJeu_Donnees &Table);
