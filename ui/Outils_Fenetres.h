#pragma once
// Small helpers shared by the record windows (users, clients, settings).

#include "common/Dialogues_Unit.h"
#include "common/Erreur.h"

#include <QDialog>
#include <QLineEdit>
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


