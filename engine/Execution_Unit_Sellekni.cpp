// The Sellekni line's replies: the offer menu page by page, the card recharge and the
// balance chain (balance, signal, battery). What a reply means is decided in
// Analyse_Sellekni; here the decision is carried out on the line, its row and its window.
#include "engine/Execution_Unit.h"

#include "common/Fontions_Procedures_Unit.h"
#include "engine/Analyse_Sellekni.h"
#include "engine/Appariement_Reponse.h"
#include "engine/Fenetre_Offres_Sellekni.h"

#include <QRegularExpression>
#include <QTimer>

namespace {
constexpr int Op = Operateur_Sellekni;

// The typed reply of the text a parser is handed today (the decoded body of a +CUSD reply,
// the modem's own lines as they came).
Reponse_Modem Reponse_Depuis_Texte(const QString &Texte)
{
    Reponse_Modem R;
    R.Texte = R.Texte_Recu = Texte;
    const QString S = Texte.simplified();
    static const QRegularExpression Info(QStringLiteral("(\\+(?:CSQ|CBC|CMGS)):\\s*(.*)"));
    static const QRegularExpression Cme(QStringLiteral("\\+CM([ES]) ERROR:\\s*(\\d+)"));
    if (const QRegularExpressionMatch M = Cme.match(S); M.hasMatch()) {
        R.Nature = M.captured(1) == QLatin1String("E") ? Nature_Reponse::Erreur_CME : Nature_Reponse::Erreur_CMS;
        R.Code_Erreur = M.captured(2).toInt();
    } else if (const QRegularExpressionMatch I = Info.match(S); I.hasMatch()) {
        R.Nature = Nature_Reponse::Information;
        R.Prefixe = I.captured(1);
        R.Valeur = I.captured(2).remove(QRegularExpression(QStringLiteral("\\s*OK$"))).trimmed();
    } else if (S == QLatin1String("ERROR")) {
        R.Nature = Nature_Reponse::Erreur;
    } else if (S == QLatin1String("OK")) {
        R.Nature = Nature_Reponse::OK;
    } else {
        R.Nature = Nature_Reponse::USSD;
        R.Corps = Texte;
    }
    return R;
}

// What the exchange text keeps of a reply: the operator's text, else the modem's.
QString Texte_Echange(const Reponse_Modem &R) { return R.Nature == Nature_Reponse::USSD ? R.Corps : R.Texte; }
} // namespace

// ----- Offer menus -------------------------------------------------------------------------------

void TExecution_Form::Effectuer_Thematique_Traitement_Sellekni(const QString &Reponse)
{
    Traiter_Offre_Sellekni(Reponse_Depuis_Texte(Reponse), false);
}

void TExecution_Form::Annuler_Thematique_Traitement_Sellekni(const QString &Reponse)
{
    Traiter_Offre_Sellekni(Reponse_Depuis_Texte(Reponse), true);
}

void TExecution_Form::Traiter_Offre_Sellekni(const Reponse_Modem &Reponse, bool Annulation)
{
    if (!Annulation)
        Enregistrer_Trafic(Texte_Echange(Reponse), Op);
    Ajouter_ValeurChamp(Op, Texte_Echange(Reponse));

    TOperation_Courante &O = Operation_Courante[Op];
    const int Id = Transfert_Courant(Op);
    // The window is spoken to only while it shows this very transaction.
    TFenetre_Offres_Sellekni *Fenetre = Fenetre_Offres_Ouverte.contains(Id) ? Fenetre_Offres_Sellekni : nullptr;
    const Decision_Offre_Sellekni D = Analyser_Reponse_Offre_Sellekni(Reponse, Annulation);
    if (D.Retenir_Offre)
        Enregistrer_Dans_Liste_Offres(O.Choix);

    switch (D.Suite) {
    case Suite_Offre_Sellekni::Ignorer:
        return;
    case Suite_Offre_Sellekni::Montrer_Page:
        Liste_Lignes_Offre[Op] = D.Lignes;
        // Without a window to browse in, the reply wait ends the operation.
        if (Fenetre) {
            Arreter_Timer(Attente_Sellekni_Timer);
            Fenetre->Remplir_les_Offres_Sellekni(D.Lignes);
            Fenetre->Config_Offres();
        }
        return;
    case Suite_Offre_Sellekni::Succes:
        if (Fenetre)
            Fenetre->Fermer();
        if (!Annulation && Id != 0) {
            const QString Choix = O.Choix;
            Modifier_Ligne_Liste(Id, {{QStringLiteral("Choix"), Choix}});
            Ecrire_En_Base(Op, Id, QStringLiteral("Transaction %1 : Choix=\"%2\"").arg(Id).arg(Choix),
                           [Id, Choix] { TTable_Transferts::Ecrire_Choix(Id, Choix); });
        }
        procedure_Succes(Op, D.Message);
        // After the outcome, which clears the line's label.
        Affichage().Afficher_Attente(Op, Texte_Succes_Offre_Sellekni);
        break;
    case Suite_Offre_Sellekni::Doute:
        if (Fenetre)
            Fenetre->Fermer();
        procedure_Doute(Op, D.Message);
        break;
    }
    Lancer_Operation_Suivante(Op);
}

// ----- Card recharge -----------------------------------------------------------------------------

void TExecution_Form::Recharge_Traitement_Sellekni(const QString &Reponse) { Traiter_Recharge_Sellekni(Reponse_Depuis_Texte(Reponse)); }

void TExecution_Form::Traiter_Recharge_Sellekni(const Reponse_Modem &Reponse)
{
    Enregistrer_Trafic(QStringLiteral("Flexy_Traitement_Sellekni"), Op);
    Ajouter_ValeurChamp(Op, Texte_Echange(Reponse));
    const Decision_Recharge_Sellekni D = Analyser_Reponse_Recharge_Sellekni(Reponse);
    switch (D.Suite) {
    case Suite_Recharge_Sellekni::Ignorer:
        // The modem's OK: the reply wait still runs.
        return;
    case Suite_Recharge_Sellekni::Echec:
        procedure_Echec(Op, D.Message);
        break;
    case Suite_Recharge_Sellekni::Succes: {
        procedure_Succes(Op, D.Message);
        const int Id = Transfert_Courant(Op);
        if (Id == 0)
            break;
        QVariantMap Valeurs{{QStringLiteral("Status"), int(Status_Recharge)}};
        if (D.Montant)
            Valeurs.insert(QStringLiteral("Montant_Transfert"), *D.Montant);
        else
            Enregistrer_Trafic(QStringLiteral("Recharge sans montant lisible : le montant de la ligne reste"), Op);
        Modifier_Ligne_Liste(Id, Valeurs);
        const std::optional<int> Montant = D.Montant;
        Ecrire_En_Base(Op, Id,
                       QStringLiteral("Transaction %1 : Status=%2, Montant_Transfert=%3")
                           .arg(Id)
                           .arg(int(Status_Recharge))
                           .arg(Montant ? QString::number(*Montant) : QStringLiteral("inchangé")),
                       [Id, Montant] { TTable_Transferts::Ecrire_Recharge(Id, Status_Recharge, Montant); });
        break;
    }
    case Suite_Recharge_Sellekni::Doute:
        procedure_Doute(Op, D.Message);
        break;
    }
    Lancer_Operation_Suivante(Op);
}

// ----- Balance, signal and battery -----------------------------------------------------------------

void TExecution_Form::Consultation_Traitement_Sellekni(const QString &Reponse)
{
    Traiter_Consultation_Sellekni(Reponse_Depuis_Texte(Reponse));
}

void TExecution_Form::Liberer_Ligne_Sellekni(const QString &Etiquette)
{
    Arreter_Timer(PING_Sellekni_Timer);
    Arreter_Timer(Attente_Sellekni_Timer);
    Etat_Ligne[Op] = Etat_Repos;
    Ligne_Occupee[Op] = false;
    Affichage().Afficher_Attente(Op, Etiquette);
    Envoyer_la_requette_Sellekni();
}

void TExecution_Form::Traiter_Consultation_Sellekni(const Reponse_Modem &Reponse)
{
    Enregistrer_Trafic(QStringLiteral("Consultation_Traitement_Sellekni"), Op);
    Arreter_Timer(Attente_Sellekni_Credit_Timer);
    const Decision_Consultation_Sellekni D =
        Analyser_Reponse_Consultation_Sellekni(Reponse, Compteur_Consultation[Op], Codages_Texte_USSD[Op]);
    switch (D.Genre) {
    case Genre_Consultation_Sellekni::Pas_De_Consultation:
        // No signal or battery question follows.
        Liberer_Ligne_Sellekni(QStringLiteral("Pas de consultation"));
        return;
    case Genre_Consultation_Sellekni::Solde:
        Credit_Precedent[Op] = Credit_Actuel[Op];
        Credit_Actuel[Op] = D.Credit;
        Total_Precedent[Op] = Total_Actuel[Op];
        Total_Actuel[Op] = D.Credit;
        Afficher_Les_Credits(Op);
        // The chain goes on whatever the database says of the received credit or the links.
        if (Total_Precedent[Op] != 0 && Total_Actuel[Op] != 0)
            Sans_Fuite(Op, [this] { Traitement_Diff_Credit(Op); });
        Sans_Fuite(Op, [this] { Ecrire_Soldes_Transactions_Liees(Op, Total_Actuel[Op], 0); });
        Arreter_Timer(PING_Sellekni_Timer);
        Envoyer_Requette_CSQ(Op);
        return;
    case Genre_Consultation_Sellekni::Codage_Septets:
        Codages_Texte_USSD[Op] = Codage_Septets;
        Envoyer_Requette_Credit(Op);
        return;
    case Genre_Consultation_Sellekni::Redemander:
        ++Compteur_Consultation[Op];
        Envoyer_Requette_Credit(Op);
        return;
    case Genre_Consultation_Sellekni::Abandonner:
        Jouer_Son(QStringLiteral("Echec"));
        Liberer_Ligne_Sellekni(QStringLiteral("Problème de réseau"));
        return;
    case Genre_Consultation_Sellekni::Signal:
        Arreter_Timer(PING_Sellekni_Timer);
        Affichage().Afficher_Intensite_Signal(Op, Get_signal_quality(Reponse.Texte));
        Envoyer_Requette_CBC(Op);
        return;
    case Genre_Consultation_Sellekni::Batterie: {
        bool En_Charge = false;
        const int Niveau = Get_Niveau_Batterie(Reponse.Texte, En_Charge);
        Affichage().Afficher_Niveau_Batterie(Op, Niveau, En_Charge);
        Liberer_Ligne_Sellekni(QStringLiteral("Prèt à envoyer"));
        return;
    }
    case Genre_Consultation_Sellekni::Ignorer:
        return;
    case Genre_Consultation_Sellekni::Inattendue:
        Procedure_Reponse_Inattendu_Consultation(Op, Reponse.Texte);
        return;
    }
}
