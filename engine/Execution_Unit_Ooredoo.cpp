// The Ooredoo line's replies: transfers and bills with their menus, offer menus with their
// amount and PIN steps, the bonus conversion, the balance chain (credit, bonus and loyalty
// points, signal, battery) and the SABBAQLI loan question. What a reply means is decided in
// Analyse_Ooredoo; here the decision is carried out on the line.
#include "engine/Execution_Unit.h"

#include "common/Fontions_Procedures_Unit.h"
#include "common/Parametres_Unit.h"
#include "data/Data_Unit.h"
#include "engine/Analyse_Ooredoo.h"
#include "engine/Appariement_Reponse.h"
#include "engine/Fenetre_Offres.h"
#include "engine/Horloge_Moteur.h"

#include <QTimer>

namespace {
constexpr int Op = Operateur_Ooredoo;

// What the exchange text and the traffic log keep of a reply.
QString Texte_De(const Reponse_Modem &R) { return R.Texte.isEmpty() ? R.Texte_Recu : R.Texte; }
} // namespace

// ----- Transfers and bills ---------------------------------------------------------------------

void TExecution_Form::Effectuer_Flexy_Traitement_Ooredoo(const Reponse_Modem &Reponse) { Traiter_Transfert_Ooredoo(Reponse, false); }

void TExecution_Form::Annuler_Flexy_Traitement_Ooredoo(const Reponse_Modem &Reponse) { Traiter_Transfert_Ooredoo(Reponse, true); }

void TExecution_Form::Traiter_Transfert_Ooredoo(const Reponse_Modem &Reponse, bool Annulation)
{
    const QString Texte = Texte_De(Reponse);
    Enregistrer_Trafic(Texte, Op);
    Ajouter_ValeurChamp(Op, Texte);
    TOperation_Courante &O = Ligne(Op).Operation_Courante;
    const Decision_Transfert_Ooredoo D = Analyser_Reponse_Transfert_Ooredoo(Reponse, O.Montant, O.Numero, O.Mode_ID, Annulation);
    switch (D.Suite) {
    case Suite_Transfert_Ooredoo::Ignorer:
        return;
    case Suite_Transfert_Ooredoo::Repondre_Menu:
        // The reply wait keeps counting from the request.
        O.Reponse = D.Option;
        Envoyer_Reponse(Op, D.Option);
        return;
    case Suite_Transfert_Ooredoo::Question_Emprunt:
        Traitement_Reponse_SABBAQLI(D.Message);
        return;
    case Suite_Transfert_Ooredoo::Succes:
        Succes_Du_Transfert(Op, D.Message);
        break;
    case Suite_Transfert_Ooredoo::Autre_Operation:
        // Another operation's word: before this one's menu is answered, its own may still
        // come; after, the balance tells.
        if (!Reponse_D_Une_Autre_Operation(Op, D.Message))
            return;
        break;
    case Suite_Transfert_Ooredoo::Doute:
        procedure_Doute(Op, D.Message);
        break;
    }
    Question_Sabbaqli_Transfert = 0;
    Lancer_Operation_Suivante(Op);
}

// ----- Offer menus -------------------------------------------------------------------------------

void TExecution_Form::Effectuer_Thematique_Traitement_Ooredoo(const Reponse_Modem &Reponse) { Traiter_Offre_Ooredoo(Reponse, false); }

void TExecution_Form::Annuler_Thematique_Traitement_Ooredoo(const Reponse_Modem &Reponse) { Traiter_Offre_Ooredoo(Reponse, true); }

void TExecution_Form::Traiter_Offre_Ooredoo(const Reponse_Modem &Reponse, bool Annulation)
{
    const QString Texte = Texte_De(Reponse);
    Enregistrer_Trafic(Texte, Op);
    Ajouter_ValeurChamp(Op, Texte);

    TOperation_Courante &O = Ligne(Op).Operation_Courante;
    const int Id = Transfert_Courant(Op);
    // The window is spoken to only while it shows this very transaction.
    TFenetre_Offres *Fenetre = Fenetre_Offres_Montree(Op);

    Contexte_Offre_Ooredoo C;
    C.Numero = O.Numero;
    C.Choix = O.Choix;
    C.Pin = Nettoyer_Texte_AT(Pin_Ooredoo);
    C.Confirmation_Automatique = Confirmation_Automatique_Ooredoo;
    C.Annulation = Annulation;
    const Decision_Offre_Ooredoo D = Analyser_Reponse_Offre_Ooredoo(Reponse, C);

    if (!D.Offre_A_Retenir.isEmpty())
        Enregistrer_Dans_Liste_Offres(D.Offre_A_Retenir);
    if (D.Montant_Offre)
        Ecrire_Montant_Offre_Ooredoo(Id, *D.Montant_Offre);

    switch (D.Suite) {
    case Suite_Offre_Ooredoo::Ignorer:
        return;
    case Suite_Offre_Ooredoo::Montrer_Offres:
        O.Reponse_Decisive_Envoyee = false;
        Update_List_Ooredoo_Memo = D.Memo.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        Ligne(Op).Liste_Lignes_Offre = Update_List_Ooredoo_Memo;
        // Without a window to choose in, the reply wait ends the operation.
        if (Fenetre) {
            Fenetre->Remplir_les_Offres(D.Memo.split(QStringLiteral("\r\n")));
            for (const Lien_Page_Ooredoo &L : D.Liens)
                Fenetre->Ajouter_Lien(L.Offre, L.Reponse);
            Fenetre->Config_Offres();
        }
        return;
    case Suite_Offre_Ooredoo::Demander_Montant:
        Enregistrer_Trafic(QStringLiteral("15"), Op);
        if (Fenetre) {
            Fenetre->Remplir_Introduire_Montant();
            Fenetre->Config_Introduire_Montant();
        }
        return;
    case Suite_Offre_Ooredoo::Repondre_Menu:
        // A PIN question starts a new count of raw re-sends.
        if (D.Est_Pin)
            Remettre_Compteur_Erreurs(Op);
        O.Reponse = D.Option;
        if (!Envoyer_Reponse(Op, D.Option))
            return;
        if (D.Relancer_Attente)
            Relancer_Timer(Attente_Ooredoo_Timer);
        return;
    case Suite_Offre_Ooredoo::Demander_Confirmation:
        if (Fenetre) {
            Fenetre->Config_Confirmation();
            Fenetre->Remplir_Confirmation(D.Texte);
        }
        return;
    case Suite_Offre_Ooredoo::Question_Emprunt:
        Traitement_Reponse_SABBAQLI(D.Texte);
        return;
    case Suite_Offre_Ooredoo::Succes:
        if (D.Fermer_Fenetre && Fenetre)
            Fenetre->Fermer();
        if (D.Confirmer)
            procedure_Confirmation(Op);
        procedure_Succes(Op, D.Message);
        break;
    case Suite_Offre_Ooredoo::Echec:
        procedure_Echec(Op, D.Message);
        break;
    case Suite_Offre_Ooredoo::Doute:
        if (D.Fermer_Fenetre && Fenetre)
            Fenetre->Fermer();
        procedure_Doute(Op, D.Message);
        break;
    }
    Question_Sabbaqli_Transfert = 0;
    Lancer_Operation_Suivante(Op);
}

void TExecution_Form::Ecrire_Montant_Offre_Ooredoo(int Id, int Montant)
{
    if (Id == 0)
        return;
    // The row's amount is the operator's: an error here leaves it as it was, the dialogue goes on.
    try {
        const int Frais = Calculer_Supplement(Montant);
        Ligne(Op).Operation_Courante.Montant = QString::number(Montant);
        Modifier_Ligne_Liste(Id, {{QStringLiteral("Montant_Transfert"), Montant}, {QStringLiteral("Supplement"), Frais}});
        Ecrire_En_Base(Op, Id, QStringLiteral("Transaction %1 : montant %2, supplément %3").arg(Id).arg(Montant).arg(Frais),
                       [Id, Montant, Frais] { TTable_Transferts::Ecrire_Montant(Id, Montant, Frais); });
    } catch (const std::exception &E) {
        Enregistrer_Trafic(QStringLiteral("Montant de l'offre non enregistré : ") + QString::fromLocal8Bit(E.what()), Op);
    }
}

// ----- The SABBAQLI loan question ------------------------------------------------------------------

void TExecution_Form::Traitement_Reponse_SABBAQLI(const QString &Menu)
{
    Texte_Menu_Sabbaqli = Menu;
    Montant_Sabbaqli = Lire_Montant_Emprunt(Menu);
    const int Id = Transfert_Courant(Op);
    Question_Sabbaqli_Transfert = Id;
    // The clerk has the dialog's own countdown: the line's reply wait is held meanwhile.
    Arreter_Timer(Attente_Ooredoo_Timer);
    Enregistrer_Trafic(QStringLiteral("Emprunt SABBAQLI de %1 DA : question au commis").arg(Montant_Sabbaqli), Op);
    // Asked once the port's handler has returned, so that the dialog's loop never runs
    // inside it.
    QTimer::singleShot(0, this, [this, Id] { Sans_Fuite(Op, [&] { Poser_Question_Sabbaqli(Id); }); });
}

void TExecution_Form::Poser_Question_Sabbaqli(int Id)
{
    if (Id == 0 || Question_Sabbaqli_Transfert != Id)
        return;
    const QString Menu = Texte_Menu_Sabbaqli;
    const int Montant = Montant_Sabbaqli;
    const Demande_Dialogue Question{Genre_Dialogue::Question, Titre_Question_Emprunt, Texte_Question_Emprunt(Montant),
                                    {Reponse_Dialogue::Oui, Reponse_Dialogue::Non}, Reponse_Dialogue::Non};
    std::function<Reponse_Dialogue()> Presentateur;
    if (Presentateur_Sabbaqli)
        Presentateur = [&] { return Presentateur_Sabbaqli(Menu, Montant); };
    const Reponse_Dialogue Choix = Afficher_Dialogue(Question, Presentateur);

    // The operator may have ended the dialogue while the clerk decided.
    const bool Attend = Question_Sabbaqli_Transfert == Id && Transfert_Courant(Op) == Id
                        && (Ligne(Op).Etat_Ligne == Etat_Operation_Envoyee || Ligne(Op).Etat_Ligne == Etat_Menu_Offres);
    if (!Attend) {
        Enregistrer_Trafic(QStringLiteral("Réponse SABBAQLI sans objet : transaction %1 terminée").arg(Id), Op);
        return;
    }
    Question_Sabbaqli_Transfert = 0;
    Armer_Attente(Op);
    const QString Mot = Choix == Reponse_Dialogue::Oui ? QStringLiteral("OUI") : QStringLiteral("NON");
    const std::optional<QString> Option = Lire_Option_Emprunt(Mot, Menu);
    if (!Option) {
        // A menu whose option cannot be read is not answered: nothing is chosen blindly.
        procedure_Doute(Op, Menu);
        Lancer_Operation_Suivante(Op);
        return;
    }
    Ligne(Op).Operation_Courante.Reponse = *Option;
    if (!Envoyer_Reponse(Op, *Option))
        return;
    // The loan question, paid or not, goes before the operation's choice.
    const QString Prefixe = QString::number(Montant) + QStringLiteral(" DA SABBAQLI ");
    if (const int L = Chercher_Ligne_Transfert(Id); L >= 0 && Transfert->Index_Champ(QStringLiteral("Choix")) >= 0)
        Modifier_Rang_Liste(L, {{QStringLiteral("Choix"), Prefixe + Transfert->Texte(L, QStringLiteral("Choix"))}});
    Ecrire_En_Base(Op, Id, QStringLiteral("Transaction %1 : Choix préfixé de \"%2\"").arg(Id).arg(Prefixe),
                   [Id, Prefixe] { TTable_Transferts::Prefixer_Choix(Id, Prefixe); });
}

// ----- Bonus conversion --------------------------------------------------------------------------

void TExecution_Form::Convert_Bonus_Traitement_Ooredoo(const Reponse_Modem &Reponse) { Traiter_Conversion_Ooredoo(Reponse); }

void TExecution_Form::Traiter_Conversion_Ooredoo(const Reponse_Modem &Reponse)
{
    // The conversion belongs to no transaction: nothing of it goes to an exchange text.
    const Decision_Conversion_Ooredoo D = Analyser_Reponse_Conversion_Ooredoo(Reponse);
    switch (D.Suite) {
    case Suite_Conversion_Ooredoo::Ignorer:
        return;
    case Suite_Conversion_Ooredoo::Repondre:
        Ligne(Op).Operation_Courante.Reponse = D.Option;
        Ligne(Op).Derniere_Commande = Commande_USSD(Op, D.Option);
        Envoyer_Commande_AT(Ligne(Op).Derniere_Commande, Op);
        // The operator's last word gets a full reply wait, so that the line always comes free.
        Armer_Attente(Op);
        return;
    case Suite_Conversion_Ooredoo::Terminer:
        Ligne(Op).Etat_Ligne = Etat_Repos;
        Ligne(Op).Ligne_Occupee = false;
        Affichage().Afficher_Attente(Op, QString());
        Lancer_Operation_Suivante(Op);
        return;
    }
}

// ----- Balance, signal and battery -----------------------------------------------------------------

void TExecution_Form::Consultation_Traitement_Ooredoo(const Reponse_Modem &Reponse) { Traiter_Consultation_Ooredoo(Reponse); }

void TExecution_Form::Traiter_Consultation_Ooredoo(const Reponse_Modem &Reponse)
{
    Arreter_Timer(Attente_Ooredoo_Credit_Timer);
    // Whoever asked again after a wrong PIN, the line is at work once more.
    Pin_Ooredoo_Refuse = false;
    const QString Pin = Nettoyer_Texte_AT(Pin_Ooredoo);
    Contexte_Consultation_Ooredoo C;
    C.Compteur_Consultation = Ligne(Op).Compteur_Consultation;
    C.Codage_Ligne = Ligne(Op).Codages_Texte_USSD;
    C.Code_Secours_Actif = Code_Credit_Ooredoo == Code_Credit_Secours_Ooredoo(Pin);
    const Decision_Consultation_Ooredoo D = Analyser_Reponse_Consultation_Ooredoo(Reponse, C);
    const QString Texte = Texte_De(Reponse);
    switch (D.Genre) {
    case Genre_Consultation_Ooredoo::Pin_Errone:
        // Asking again with the same PIN could lock the line's account: the line stays
        // held, its list waits, until the clerk asks for the balance.
        Arreter_Timer(Attente_Ooredoo_Timer);
        Ligne(Op).Etat_Ligne = Etat_Repos;
        Pin_Ooredoo_Refuse = true;
        Enregistrer_Trafic(QStringLiteral("Mot de passe erroné : la ligne attend une demande de solde"), Op);
        return;
    case Genre_Consultation_Ooredoo::Code_Secours:
        Code_Credit_Ooredoo = Code_Credit_Secours_Ooredoo(Pin);
        Envoyer_Requette_Credit(Op);
        return;
    case Genre_Consultation_Ooredoo::Solde:
        if (D.Credit_Lu) {
            Ligne(Op).Bonus_Precedent = Ligne(Op).Bonus_Actuel;
            Ligne(Op).Bonus_Actuel = D.Bonus + D.Fidelite;
            Fidelite_Ooredoo = D.Fidelite;
            Ligne(Op).Credit_Precedent = Ligne(Op).Credit_Actuel;
            Ligne(Op).Credit_Actuel = D.Credit;
            Ligne(Op).Total_Precedent = Ligne(Op).Total_Actuel;
            Ligne(Op).Total_Actuel = D.Credit + D.Bonus + D.Fidelite;
            // Shown once read, not one reply late.
            Afficher_Les_Credits(Op);
            if (Ligne(Op).Total_Precedent != 0 && Ligne(Op).Total_Actuel != 0)
                Sans_Fuite(Op, [this] { Traitement_Diff_Credit(Op); });
            Sans_Fuite(Op, [this] { Ecrire_Soldes_Transactions_Liees(Op, Ligne(Op).Credit_Actuel, Ligne(Op).Bonus_Actuel); });
            Regler_Alerte_Credit(Op, D.Credit);
        } else {
            // A credit taken as 0 would show as received credit at the next reply and
            // settle a doubtful operation as done: the balances stay as they were.
            Enregistrer_Trafic(QStringLiteral("Solde sans crédit lisible, non retenu : ") + Texte, Op);
        }
        Code_Credit_Ooredoo = Code_Credit_Normal_Ooredoo(Pin);
        Ligne(Op).Derniere_Commande = QStringLiteral("AT+CSQ");
        Envoyer_Commande_AT(Ligne(Op).Derniere_Commande, Op);
        Armer_Attente(Op);
        return;
    case Genre_Consultation_Ooredoo::Codage_Septets:
        Ligne(Op).Codages_Texte_USSD = Codage_Septets;
        Envoyer_Requette_Credit(Op);
        return;
    case Genre_Consultation_Ooredoo::Redemander:
        ++Ligne(Op).Compteur_Consultation;
        Ligne(Op).Journal_Trafic.Ajouter(QStringLiteral("REQUETTE RECURSIVE DE CREDIT  ")
                                   + Horloge_Moteur::Maintenant().time().toString(QStringLiteral("HH:mm:ss")));
        Envoyer_Requette_Credit(Op);
        return;
    case Genre_Consultation_Ooredoo::Abandonner:
        Abandonner_Consultation(Op);
        return;
    case Genre_Consultation_Ooredoo::Signal:
        Arreter_Timer(PING_Ooredoo_Timer);
        Affichage().Afficher_Intensite_Signal(Op, Get_signal_quality(Texte));
        Envoyer_Requette_CBC(Op);
        return;
    case Genre_Consultation_Ooredoo::Batterie: {
        bool En_Charge = false;
        const int Niveau = Get_Niveau_Batterie(Texte, En_Charge);
        Arreter_Timer(Attente_Ooredoo_Timer);
        Affichage().Afficher_Niveau_Batterie(Op, Niveau, En_Charge);
        Affichage().Afficher_Attente(Op, QStringLiteral("Prèt à envoyer"));
        Ligne(Op).Etat_Ligne = Etat_Repos;
        Ligne(Op).Ligne_Occupee = false;
        Envoyer_la_requette_Ooredoo();
        return;
    }
    case Genre_Consultation_Ooredoo::Ignorer:
        return;
    case Genre_Consultation_Ooredoo::Inattendue:
        Procedure_Reponse_Inattendu_Consultation(Op, Texte);
        return;
    }
}

