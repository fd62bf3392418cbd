/*
 * Sellekni's offer window, built on TThematique_Form and using the network's own line splitter.
 * Picking an offer buys it at once through the engine, with no confirmation page. Picking a "next"
 * or "previous" row asks for another page, and the window waits for the engine to fill it again.
 * Cancelling while the offers are shown makes the engine record the failure and move the line on.
 */
#include "operations/Thematique_Sellekni_Unit.h"

#include "common/Fontions_Procedures_Unit.h"
#include "data/Jeu_Donnees.h"
#include "engine/Execution_Unit.h"

namespace {
constexpr int Op = Operateur_Sellekni;
constexpr unsigned Couleur_Sellekni = 4372842;
} // namespace

TThematique_Sellekni_Form::TThematique_Sellekni_Form(QWidget *Parent)
    : TThematique_Form(Op, Couleur_Sellekni, QStringLiteral("Mobilis"), Parent)
{
    setObjectName(QStringLiteral("Thematique_Sellekni_Form"));
}

bool TThematique_Sellekni_Form::Decouper(const QString &Ligne, QString &Numero, QString &Texte, int &Montant) const
{
    return Decouper_Ligne_Offre_Sellekni(Ligne, Numero, Texte, Montant);
}

bool TThematique_Sellekni_Form::Est_Lien_De_Page(const QString &Offre)
{
    if (Offre.contains(QStringLiteral("SUIVANT")))
        return true;
    const qsizetype Dent = Offre.indexOf(QStringLiteral("DENT"));
    const qsizetype Pr = Offre.indexOf(QStringLiteral("PR"));
    // "PRECEDENT" finds "PR" at 0 and "DENT" at 5, a gap of 5, so it counts as a link. Both
    // searches are case-sensitive and take the first occurrence.
    return Dent >= 0 && Pr >= 0 && Dent - Pr <= 5;
}

void TThematique_Sellekni_Form::Config_Offres()
{
    TThematique_Form::Config_Offres();
    if (Moteur())
        Moteur()->Ligne(Op).Ligne_Occupee = false;
}

// Reached from the choice of an offer: no confirmation page follows, the offer is bought.
void TThematique_Sellekni_Form::Envoyer_Au_Moteur(const QString &Reponse)
{
    // Replaces the base's Envoyer_Choix_Offre. Faire_Choix has already recorded the choice and fee
    // before calling this.
    Moteur()->Acheter_Offre_Sellekni(Reponse);
    // The reply wait stood still while the clerk chose; the operator's answer gets a full one.
    Relancer_Attente_Ligne();
}

bool TThematique_Sellekni_Form::Effectuer_Operation()
{
    // Only the offer list can be answered; the waiting states send nothing.
    if (Etat != Etat_Offres)
        return false;
    const int L = Offres->Ligne_Courante();
    // With no current row there is nothing to send.
    if (L < 0)
        return false;
    if (!Est_Lien_De_Page(Offres->Texte(L, QStringLiteral("Offre"))))
        return Faire_Choix();
    // Another page: nothing is recorded, the engine fills the window with it.
    TExecution_Form &M = *Moteur();
    const QString Reponse = Offres->Texte(L, QStringLiteral("Reponse"));
    // The line is marked busy while the next page is awaited, as Faire_Choix does for an offer.
    M.Ligne(Op).Ligne_Occupee = true;
    M.Ligne(Op).Operation_Courante.Reponse = Reponse;
    M.Envoyer_Choix_Offre_Sellekni(Reponse);
    Relancer_Attente_Ligne();
    Config_Wait();
    Etat = Etat_Attente_Choix;
    return true;
}

void TThematique_Sellekni_Form::Annuler_Selon_Etat()
{
    TExecution_Form &M = *Moteur();
    switch (Etat) {
    case Etat_Attente_Menu:
        Neutraliser();
        Retirer_Entrees_En_Attente();
        return;
    case Etat_Offres:
        if (Dialogue_En_Cours()) {
            // Only while the dialogue runs: the failure is recorded under "Annulation" and the
            // line goes on to its next operation. No menu answer is sent.
            M.procedure_Echec(Op, QStringLiteral("Annulation"));
            M.Lancer_Operation_Suivante(Op);
        }
        return;
    case Etat_Attente_Choix:
        // The page or the purchase is already awaited, so cancelling sends nothing.
        return;
    default:
        Neutraliser();
        return;
    }
}
