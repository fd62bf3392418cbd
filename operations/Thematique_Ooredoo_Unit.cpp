/*
 * Ooredoo's offer window, built on TThematique_Form. It shows the offers, then either the amount
 * the operator asks for or a confirmation answered with the configured PIN. The amount is written
 * straight to the modem port as a USSD command, outside the engine's menu answers, and the window
 * then waits in Etat_Attente_Montant. Cancelling answers each state with the operator's exit codes
 * and sends nothing once the amount has gone.
 */
#include "operations/Thematique_Ooredoo_Unit.h"

#include "common/Dialogues_Unit.h"
#include "common/Fontions_Procedures_Unit.h"
#include "common/Parametres_Unit.h"
#include "data/Jeu_Donnees.h"
#include "engine/Execution_Unit.h"

#include <QLineEdit>
#include <QPushButton>

namespace {
constexpr int Op = Operateur_Ooredoo;
constexpr unsigned Couleur_Ooredoo = 2297299;
// The answers that leave the operator's list and its confirmation, and its amount step.
const QString Sortie_Menu = QStringLiteral("99999");
const QString Sortie_Montant = QStringLiteral("10");
} // namespace

TThematique_Ooredoo_Form::TThematique_Ooredoo_Form(QWidget *Parent)
    : TThematique_Form(Op, Couleur_Ooredoo, QStringLiteral("Ooredoo"), Parent)
{
    setObjectName(QStringLiteral("Thematique_Ooredoo_Form"));
}

bool TThematique_Ooredoo_Form::Decouper(const QString &Ligne, QString &Numero, QString &Texte, int &Montant) const
{
    return Decouper_Ligne_Offre(Ligne, Numero, Texte, Montant);
}

bool TThematique_Ooredoo_Form::Confirmation_Automatique() const { return Confirmation_Automatique_Ooredoo; }

void TThematique_Ooredoo_Form::Config_Offres()
{
    TThematique_Form::Config_Offres();
    // Remplir_les_Offres leaves the state alone for Ooredoo, so the state is set here when the
    // list is laid out.
    Etat = Etat_Offres;
}

void TThematique_Ooredoo_Form::Remplir_Confirmation(const QString &Texte)
{
    // The row's answer is the PIN; only the question is shown.
    QString T = Texte;
    // The PIN prompt is replaced whatever its case; if the page words differ, the text is shown
    // unchanged.
    T.replace(QStringLiteral(", ENTREZ LE CODE PIN  :"), QStringLiteral("  Envoyer ou Annuler?"), Qt::CaseInsensitive);
    Offres->Vider();
    // The row carries the cleaned PIN, but Effectuer_Operation sends it again from Pin_Ooredoo,
    // not from the row.
    Offres->Ajouter_Ligne({{QStringLiteral("Reponse"), Nettoyer_Texte_AT(Pin_Ooredoo)}, {QStringLiteral("Offre"), T}, {QStringLiteral("Montant"), 0},
                           {QStringLiteral("Supplement"), 0.0}, {QStringLiteral("Prem"), QString()}});
    Offres->First();
}

void TThematique_Ooredoo_Form::Config_Confirmation() { Config_Une_Ligne(Etat_Confirmation, Envoyer_Button); }

void TThematique_Ooredoo_Form::Remplir_Introduire_Montant()
{
    Offres->Vider();
    // This is a prompt row, not an offer. Its "-1" answer is never sent, because in Etat_Montant
    // Effectuer_Operation sends the typed amount instead.
    Offres->Ajouter_Ligne({{QStringLiteral("Reponse"), QStringLiteral("-1")},
                           {QStringLiteral("Offre"), QStringLiteral("Veuillez introduire le Montant")},
                           {QStringLiteral("Montant"), 0}, {QStringLiteral("Supplement"), 0.0}, {QStringLiteral("Prem"), QString()}});
    Offres->First();
}

// Makes the amount field editable and gives it the focus with its text selected.
void TThematique_Ooredoo_Form::Config_Introduire_Montant() { Config_Une_Ligne(Etat_Montant, Montant_Edit); }

bool TThematique_Ooredoo_Form::Effectuer_Operation()
{
    switch (Etat) {
    case Etat_Offres:
        return Faire_Choix();
    case Etat_Confirmation: {
        TExecution_Form &M = *Moteur();
        // Cleaned the same way as the PIN shown on the confirmation row.
        const QString Pin = Nettoyer_Texte_AT(Pin_Ooredoo);
        M.Ligne(Op).Operation_Courante.Reponse = Pin;
        M.Envoyer_Reponse(Op, Pin);
        Relancer_Attente_Ligne();
        Fermer();
        return true;
    }
    case Etat_Montant:
        return Envoyer_Montant();
    default:
        return false;
    }
}

bool TThematique_Ooredoo_Form::Envoyer_Montant()
{
    // Text that is not a number reads as 0; the validator keeps typed values between 0 and
    // 999999999.
    const qint64 Montant = Montant_Edit->text().toLongLong();
    // Zero is refused only while the field can be typed in; a disabled field lets 0 through.
    if (Montant == 0 && Montant_Edit->isEnabled()) {
        Afficher_Message(QStringLiteral("Montant nul!"));
        Montant_Edit->setFocus();
        Montant_Edit->selectAll();
        return false;
    }
    TExecution_Form &M = *Moteur();
    TOperation_Courante &O = M.Ligne(Op).Operation_Courante;
    const QString Texte = QString::number(Montant);
    O.Montant = Texte;
    // The choice is the row under the cursor, which here is the prompt row set by
    // Remplir_Introduire_Montant.
    O.Choix = Offre_Courante();
    // Worked out before sending: the window closes afterwards only for a learned offer with
    // automatic confirmation on.
    const bool Fermer_Apres = Est_Appris(O.Choix) && Confirmation_Automatique_Ooredoo;
    O.Reponse = Texte;
    // Written straight to the port: an amount is no menu answer of the engine's.
    M.Ligne(Op).Derniere_Commande = M.Commande_USSD(Op, Texte);
    // The command goes out terminated by CR LF.
    M.Ecrire_Sur_Port(Op, M.Ligne(Op).Derniere_Commande + QStringLiteral("\r\n"));
    Config_Wait();
    // Set after Config_Wait, which does not change the state; from here a cancel sends nothing.
    Etat = Etat_Attente_Montant;
    if (Fermer_Apres)
        Fermer();
    return true;
}

void TThematique_Ooredoo_Form::Annuler_Selon_Etat()
{
    TExecution_Form &M = *Moteur();
    // The cancel request is this transaction's alone (set by the shared cancel): the other
    // lines' operations go on.
    switch (Etat) {
    case Etat_Attente_Menu:
        Neutraliser();
        Retirer_Entrees_En_Attente();
        return;
    case Etat_Offres:
        Neutraliser();
        if (Dialogue_En_Cours())
            Envoyer_Commande(Sortie_Menu);
        return;
    case Etat_Confirmation:
        Neutraliser();
        if (Dialogue_En_Cours()) {
            M.Ligne(Op).Operation_Courante.Reponse = Sortie_Menu;
            M.Envoyer_Reponse(Op, Sortie_Menu);
            Relancer_Attente_Ligne();
        }
        return;
    case Etat_Attente_Montant:
        // The amount has already gone, so nothing is sent and the queue is left as it is.
        return;
    case Etat_Montant:
        Neutraliser();
        if (Dialogue_En_Cours())
            Envoyer_Commande(Sortie_Montant);
        return;
    default:
        Neutraliser();
        return;
    }
}
