// The main window's keys and header buttons that open the operation window.
#include "ui/Main_Unit.h"

#include "data/Procedures_SQL.h"
#include "engine/Execution_Unit.h"
#include "operations/Operation_Unit.h"
#include "common/Parametres_Unit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>

void TMain_Form::Afficher_Operations_Du_Jour()
{
    if (FSql_Courant_Tout) {
        Ouvrir_Transfert(TransfertSQL);
        FSql_Courant_Tout = false;
    }
    const QString Aujourdhui = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    Filtrer_Transfert(QStringLiteral("Date='") + Aujourdhui + u'\'', QStringLiteral("Date=") + Convertir_Date_SQL(Aujourdhui));
}

void TMain_Form::Lancer_Fenetre_Operation(const QString &Texte_Numero)
{
    // Keys read by this window just before the operation window took the focus ask for it
    // again: it is open already, and its loop must not be entered a second time.
    if (Operation_Form && Operation_Form->isVisible())
        return;
    Afficher_Operations_Du_Jour();
    if (!Operation_Form)
        Operation_Form = new TOperation_Form(this);
    Operation_Form->Texte_Numero = Texte_Numero;
    Operation_Form->Fenetre_Appelante = this;
    Operation_Form->exec();
}

bool TMain_Form::eventFilter(QObject *Objet, QEvent *E)
{
    // The window sees every key before its controls and never consumes it.
    // A key climbs from the focused control to the window: it is seen at each step,
    // and handled once.
    auto *Widget = qobject_cast<QWidget *>(Objet);
    // The grid's room known at last: the columns share it.
    if (E->type() == QEvent::Resize && Objet == Transf_DBGrid->viewport())
        Ajuster_Colonnes();
    if (E->type() == QEvent::KeyPress && Widget && Widget->window() == this && E != FTouche_Traitee) {
        FTouche_Traitee = E;
        QTimer::singleShot(0, this, [this] { FTouche_Traitee = nullptr; });
        const auto *Touche = static_cast<QKeyEvent *>(E);
        if (Touche->key() == Qt::Key_Return || Touche->key() == Qt::Key_Enter)
            ++Compteur_Touche_Entree;
        else if (Touche->key() == Qt::Key_F5)
            QMetaObject::invokeMethod(this, &TMain_Form::ActualiserCredits, Qt::QueuedConnection);
        else if (Touche->text() == QStringLiteral("+"))
            QMetaObject::invokeMethod(Operation_Button, &QPushButton::click, Qt::QueuedConnection);
        else if (Touche->text() == QStringLiteral("0"))
            QMetaObject::invokeMethod(this, [this] { Lancer_Fenetre_Operation(QStringLiteral("0_ __ __ __ __")); }, Qt::QueuedConnection);
    }
    return QMainWindow::eventFilter(Objet, E);
}

void TMain_Form::ActualiserCredits()
{
    if (!Execution_Form)
        return;
    TExecution_Form &E = *Execution_Form;
    if (Le_Poste_Est_Serveur) {
        Bonus_Ooredoo_Label->clear();
        Bonus_Djezzy_Label->clear();
        for (int Op : {5, 6, 7, 9})
            E.Ligne(Op).Compteur_Consultation = 0;
        if (E.Com_Mobilis != 0 && E.Modele_Nokia && E.Ligne(6).Etat_Ligne == 0) {
            E.Attente_SMS_Solde = false;
            E.Soldes_Mobilis_Connus = false;
            E.Inserer_Requette_Credit(6, 0, 0, 0);
            E.Inserer_Requette_WAIT(6, 25000);
            E.Envoyer_la_requette_Mobilis();
        }
    }
    // Asked from outside the queue: a busy line is not interrupted (it queues a request).
    const std::pair<int, int> Lignes[] = {{5, E.Com_Ooredoo}, {7, E.Com_Djezzy}, {9, E.Com_Sellekni}};
    for (const auto &[Op, Com] : Lignes)
        if (Com != 0)
            E.Lancer_Consultation_Credit(Op);
}
