#pragma once
// Small helpers shared by the record windows (users, clients, settings).

#include "common/Dialogues_Unit.h"
#include "common/Erreur.h"
#include "data/Jeu_Donnees.h"
#include "data/Procedures_Grille.h"

#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <exception>
#include <functional>

// Shows a window's own dialog modally; tests put a function in its place that fills and
// presses the dialog.
using Montreur_Dialogue = std::function<void(QDialog &)>;
inline void Montrer_Modal(QDialog &D) { D.exec(); }

// The edit turns what is typed into upper case.
inline void Saisie_Majuscules(QLineEdit *Edit)
{
    QObject::connect(Edit, &QLineEdit::textEdited, Edit, [Edit](const QString &Texte) {
        const QString Haut = Texte.toUpper();
        if (Haut == Texte)
            return;
        const int Curseur = Edit->cursorPosition();
        Edit->setText(Haut);
        Edit->setCursorPosition(Curseur);
    });
}

// A record list's grid: whole rows, one at a time, read-only, its own context menu, over
// Modele, with the column layout saved under its name.
inline QTableView *Grille_Liste(QWidget *Parent, const char *Nom, TModele_Grille *Modele)
{
    auto *Grille = new QTableView(Parent);
    Grille->setObjectName(QString::fromLatin1(Nom));
    Grille->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grille->setSelectionMode(QAbstractItemView::SingleSelection);
    Grille->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grille->verticalHeader()->hide();
    Grille->horizontalHeader()->setStretchLastSection(true);
    Grille->setContextMenuPolicy(Qt::CustomContextMenu);
    Modele->Attacher_Vue(Grille);
    Charger_Colonnes_Grille(Grille);
    return Grille;
}
