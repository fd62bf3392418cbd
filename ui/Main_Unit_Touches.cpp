// The main window's key reading, its return to the day's rows and the balance refresh.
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
    // The day's selection reads the current table again.
    FSql_Courant_Tout = false;
    const QString Aujourdhui = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
    Filtrer_Transfert(QStringLiteral("Date='") + Aujourdhui + u'\'', QStringLiteral("Date=") + Convertir_Date_SQL(Aujourdhui));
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
    // A key climbs from the control it went to through that control's parents: seen again
    // on a parent, it is the same key; on any other control it is a new one, whatever its
    // address.
    if (E->type() == QEvent::KeyPress && Widget && Widget->window() == this
        && !(E == FTouche_Traitee && FWidget_Touche && Widget != FWidget_Touche && Widget->isAncestorOf(FWidget_Touche))) {
        FTouche_Traitee = E;
        FWidget_Touche = Widget;
        Touche_Enfoncee(Objet, *static_cast<QKeyEvent *>(E));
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
