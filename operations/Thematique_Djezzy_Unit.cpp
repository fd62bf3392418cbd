/*
 * Djezzy's offer window, built on the shared TThematique_Form. It splits offer lines with the
 * common splitter and remembers the cheapest offer of at least 100 as its way out of the menu. It
 * reads the confirmation page for its confirm and cancel options. Confirming sends the confirm
 * option through the engine and closes the window; cancelling sends an answer chosen by the
 * window's current state.
 */
#include "operations/Thematique_Djezzy_Unit.h"

#include "common/Fontions_Procedures_Unit.h"
#include "common/Parametres_Unit.h"
#include "data/Jeu_Donnees.h"
#include "engine/Execution_Unit.h"

#include <QPushButton>

namespace {
constexpr int Op = Operateur_Djezzy;
constexpr unsigned Couleur_Djezzy = 13604608;
} // namespace

TThematique_Djezzy_Form::TThematique_Djezzy_Form(QWidget *Parent)
    : TThematique_Form(Op, Couleur_Djezzy, QStringLiteral("Djezzy"), Parent)
{
    setObjectName(QStringLiteral("Thematique_Djezzy_Form"));
}

void TThematique_Djezzy_Form::Ouverture_Propre()
{
    // Reset at each opening, since Ouvrir calls this last, so the cheapest offer is always from
    // this transaction's menu. If no offer qualifies, the option stays "-1".
    Montant_Min_Offre = 50000;
    Reponse_Min_Offre_Texte = QStringLiteral("-1");
}

bool TThematique_Djezzy_Form::Decouper(const QString &Ligne, QString &Numero, QString &Texte, int &Montant) const
{
    return Decouper_Ligne_Offre(Ligne, Numero, Texte, Montant);
}

// Offers under 100 are left out. With amounts 200, 150, 150 and 80 in that order, the option kept
// is the first 150's.
void TThematique_Djezzy_Form::Offre_Ajoutee(const QString &Numero, const QString &, int Montant)
{
    // On equal amounts the earlier line stays.
    if (Montant >= 100 && Montant < Montant_Min_Offre) {
        Montant_Min_Offre = Montant;
        Reponse_Min_Offre_Texte = Numero;
    }
}

bool TThematique_Djezzy_Form::Confirmation_Automatique() const { return Confirmation_Automatique_Djezzy; }

void TThematique_Djezzy_Form::Config_Offres()
{
    // The shared layout runs first, including the start of the countdown; only the line state is
    // changed after it.
    TThematique_Form::Config_Offres();
    // The line waits for the clerk, not for the operator.
    if (Moteur())
        Moteur()->Ligne(Op).Ligne_Occupee = false;
}

void TThematique_Djezzy_Form::Remplir_Confirmation(const QString &Texte)
{
    // Each option is looked up by its label in the page text; an empty result means the page gave
    // none.
    Reponse_Confirmation = Get_Numero_Option(QStringLiteral("POUR:CONFIRMER"), Texte);
    Reponse_Annulation = Get_Numero_Option(QStringLiteral("POUR:ANNULER"), Texte);
    QString T = Texte;
    // The labels and the "1:" and "2:" prefixes are stripped so that only the question is left.
    for (const char *Mot : {"POUR:CONFIRMER", "POUR:ANNULER", "1:", "2:"})
        T.remove(QLatin1String(Mot), Qt::CaseInsensitive);
    T.replace(u':', u' ');
    const qsizetype P = T.indexOf(QStringLiteral("SUR LE NUM"));
    // Keeps the text before "SUR LE NUM", minus the one character just before it. When the phrase
    // is missing or starts the text, the row shows nothing. This search is case-sensitive, unlike
    // the removals above.
    T = P < 1 ? QString() : T.left(P - 1);
    Offres->Vider();
    // The page becomes a single row whose answer is the confirm option.
    Offres->Ajouter_Ligne({{QStringLiteral("Reponse"), Reponse_Confirmation}, {QStringLiteral("Offre"), T},
                           {QStringLiteral("Montant"), 0}, {QStringLiteral("Supplement"), 0.0}, {QStringLiteral("Prem"), QString()}});
    Offres->First();
}

void TThematique_Djezzy_Form::Config_Confirmation() { Config_Une_Ligne(Etat_Confirmation, Envoyer_Button); }

bool TThematique_Djezzy_Form::Effectuer_Operation()
{
    switch (Etat) {
    case Etat_Offres:
        return Faire_Choix();
    case Etat_Confirmation: {
        // A page without a confirm option is not confirmed with a guess.
        if (Reponse_Confirmation.isEmpty())
            return false;
        TExecution_Form &M = *Moteur();
        // Recorded as the line's current answer before it is sent.
        M.Ligne(Op).Operation_Courante.Reponse = Reponse_Confirmation;
        M.Envoyer_Reponse(Op, Reponse_Confirmation);
        // The operator's reply gets a full wait, and the window then closes itself as accepted.
        Relancer_Attente_Ligne();
        Fermer();
        return true;
    }
    default:
        return false;
    }
}

void TThematique_Djezzy_Form::Annuler_Selon_Etat()
{
    TExecution_Form &M = *Moteur();
    switch (Etat) {
    case Etat_Attente_Menu:
        Neutraliser();
        // Nothing has been shown yet, so this transaction's queued requests are dropped before
        // they reach the line.
        Retirer_Entrees_En_Attente();
        return;
    case Etat_Offres:
        // When no offer reached 100, "-1" is what gets sent.
        Neutraliser();
        // The cheapest offer leads to a confirmation page whose cancel option the engine
        // then answers.
        if (Dialogue_En_Cours())
            Envoyer_Commande(Reponse_Min_Offre_Texte);
        return;
    case Etat_Confirmation:
        Neutraliser();
        // If the page gave no cancel option, nothing is sent.
        if (Dialogue_En_Cours() && !Reponse_Annulation.isEmpty()) {
            M.Ligne(Op).Operation_Courante.Reponse = Reponse_Annulation;
            M.Envoyer_Reponse(Op, Reponse_Annulation);
            Relancer_Attente_Ligne();
        }
        return;
    default:
        Neutraliser();
        return;
    }
}
