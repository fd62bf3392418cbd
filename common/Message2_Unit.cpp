/*
 * A modal viewer for long texts: a memo that does not wrap, above a row of three buttons. Afficher
 * loads the text and blocks in exec until a button closes the dialog. OK accepts it, Halt rejects
 * it and then calls Mettre_Fin_Programme, and ClipBoard copies the whole memo without closing.
 */
#include "common/Message2_Unit.h"

#include "common/Fontions_Procedures_Unit.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TMessage2_Form::TMessage2_Form(QWidget *Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("Message2_Form"));
    resize(705, 282);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    // Long lines scroll sideways instead of wrapping, and both scroll bars stay visible even when
    // the text fits.
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Button3 = new QPushButton(QStringLiteral("ClipBoard"), Panel1);
    Button3->setObjectName(QStringLiteral("Button3"));
    // With auto-default off, focusing ClipBoard or Halt does not make it the default button, so
    // Return keeps pressing OK.
    Button3->setAutoDefault(false);
    Button2 = new QPushButton(QStringLiteral("Halt"), Panel1);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setAutoDefault(false);
    Button1 = new QPushButton(QStringLiteral("OK"), Panel1);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setDefault(true);
    auto *Boutons = new QHBoxLayout(Panel1);
    Boutons->setContentsMargins(6, 4, 6, 4);
    Boutons->addWidget(Button3);
    Boutons->addWidget(Button2);
    Boutons->addStretch();
    Boutons->addWidget(Button1);

    auto *Disposition = new QVBoxLayout(this);
    Disposition->setContentsMargins(0, 0, 0, 0);
    Disposition->setSpacing(0);
    // Stretch factor 1 gives the memo all extra height when the dialog is resized, while the
    // button panel keeps its own height.
    Disposition->addWidget(Memo1, 1);
    Disposition->addWidget(Panel1);

    connect(Button1, &QPushButton::clicked, this, &TMessage2_Form::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TMessage2_Form::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TMessage2_Form::Button3Click);
}

void TMessage2_Form::Afficher(const QString &Texte)
{
    Memo1->clear();
    Memo1->setPlainText(Texte);
    // Blocks here in the dialog's own event loop until a button ends it, so the caller resumes
    // only after the viewer closes.
    exec();
}

void TMessage2_Form::Button1Click() { accept(); }

void TMessage2_Form::Button2Click()
{
    // The dialog is closed with Rejected before the program is asked to end.
    done(QDialog::Rejected);
    Mettre_Fin_Programme();
}

void TMessage2_Form::Button3Click()
{
    // copy only takes the selection, so the whole text is selected first; the selection is left in
    // place afterwards.
    Memo1->selectAll();
    Memo1->copy();
}
