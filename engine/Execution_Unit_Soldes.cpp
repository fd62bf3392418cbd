// Balance follow-up of the lines: the balances on the panels, the balance written into the
// transactions each balance request frames, doubtful transactions settled, received credit
// recorded, low-balance alerts. The computations are in Suivi_Soldes.
#include "engine/Execution_Unit.h"

#include "common/Fontions_Procedures_Unit.h"
#include "common/Parametres_Unit.h"
#include "data/Connexions_Unit.h"
#include "data/Procedures_SQL.h"
#include "engine/Horloge_Moteur.h"
#include "engine/Suivi_Soldes.h"

#include <QSqlError>
#include <QSqlQuery>
#include <cstdlib>

void TExecution_Form::Afficher_Les_Credits(int Operateur_ID)
{
    TAffichage_Moteur &A = Affichage();
    switch (Operateur_ID) {
    case Operateur_Ooredoo:
        A.Afficher_Credit(Operateur_ID, Texte_Credit(Ligne(Operateur_ID).Credit_Actuel));
        A.Afficher_Bonus(Operateur_ID, Texte_Bonus_Fidelite(Ligne(Operateur_ID).Bonus_Actuel - Fidelite_Ooredoo, Fidelite_Ooredoo));
        break;
    case Operateur_Mobilis:
        for (int I = 0; I < int(Soldes_Mobilis.size()); ++I)
            A.Afficher_Credit(Operateur_ID, Texte_Solde_Mobilis(Soldes_Mobilis[I]), I);
        break;
    case Operateur_Djezzy:
        A.Afficher_Credit(Operateur_ID, Texte_Credit(Ligne(Operateur_ID).Credit_Actuel));
        A.Afficher_Bonus(Operateur_ID, Texte_Bonus(Ligne(Operateur_ID).Bonus_Actuel));
        break;
    case Operateur_Sellekni:
        A.Afficher_Credit(Operateur_ID, Texte_Credit(Ligne(Operateur_ID).Total_Actuel));
        break;
    }
    Jouer_Son(QStringLiteral("Credit"));
}

void TExecution_Form::Traitement_Diff_Credit(int Operateur_ID)
{
    const int Recu = Credit_Recu(Ligne(Operateur_ID).Total_Precedent, Ligne(Operateur_ID).Total_Actuel);
    // The first balance of another SIM is the line's new starting point: what it holds
    // above the SIM before was never received.
    if (std::exchange(Ligne(Operateur_ID).Nouvelle_Puce, false)) {
        if (Recu > 0)
            Enregistrer_Trafic(QStringLiteral("Hausse de %1 DA due au changement de puce : aucun crédit reçu").arg(Recu), Operateur_ID);
        return;
    }
    if (Recu > 0)
        Ajouter_Ligne_Reception(Operateur_ID, Mode_Reception_Credit, Recu, Ligne(Operateur_ID).Total_Precedent,
                                Ligne(Operateur_ID).Total_Actuel);
}

void TExecution_Form::Ajouter_Ligne_Reception(int Operateur_ID, int Mode_ID, int Difference, int Ancien_Credit,
                                              int Nouveau_Credit)
{
    int Transfert_ID = 0;
    const int Utilisateur = FLiens.Utilisateur_Connecte ? FLiens.Utilisateur_Connecte() : 0;
    Ajouter_A_LAffichage(Operateur_ID, Mode_ID, Utilisateur, Transfert_ID, Client_Vide, Numero_Credit_Recu(Operateur_ID),
                         std::abs(Difference), 0, 0, Choix_Credit_Recu);
    Modifier_Ligne_Liste(Transfert_ID, {{QStringLiteral("Ancien_Credit"), Ancien_Credit},
                                        {QStringLiteral("Nouveau_Credit"), Nouveau_Credit},
                                        {QStringLiteral("Message_Transfert"), Message_Credit_Recu}});
    TTable_Transferts::Ecrire_Reception(Transfert_ID, Ancien_Credit, Nouveau_Credit, Message_Credit_Recu);
}

// The table settles only the status the engine calls doubtful.
static_assert(TTable_Transferts::Status_A_Regler == Status_A_Verifier);

void TExecution_Form::Ecrire_Soldes_Transactions_Liees(int Operateur_ID, int Credit, int Bonus)
{
    // This balance is the new SIM's first (its received-credit step may not have run, a
    // total being 0): the next one compares with it.
    Ligne(Operateur_ID).Nouvelle_Puce = false;
    // The first balance of this run looks at what the stopped run may have left in doubt,
    // before this balance opens anything of its own.
    if (!std::exchange(Ligne(Operateur_ID).Doute_Laisse_Examine, true))
        Regler_Doute_Laisse(Operateur_ID, Credit, Bonus);

    TOperation_Courante &O = Ligne(Operateur_ID).Operation_Courante;
    O.Soldes_Lies_Ecrits = true;
    const int Precedent = O.Precedent_ID;
    const int Suivant = O.Suivant_ID;
    // The first balance since the phone came back is the closing one of what it left
    // without: nothing ran on the line in between.
    for (const TLigne::Fermeture_Differee &F : std::exchange(Ligne(Operateur_ID).Fermetures_Differees, {}))
        if (F.Transfert_ID != Precedent)
            Fermer_Transaction_Liee(Operateur_ID, F.Transfert_ID, F.Douteuse, F.Credit_Recu_Depuis, Credit, Bonus);
    if (Precedent != 0)
        Fermer_Transaction_Liee(Operateur_ID, Precedent, Ligne(Operateur_ID).Operation_Douteuse,
                                Credit_Recu_Depuis(Operateur_ID, Precedent), Credit, Bonus);
    if (Suivant != 0) {
        Ligne(Operateur_ID).Solde_Ouverture = {Suivant, Compteur_Transfert_ID};
        Ecrire_Soldes_Lies(Operateur_ID, Suivant, TTable_Transferts::Soldes::Anciens, Credit, Bonus);
    }
}

qint64 TExecution_Form::Credit_Recu_Depuis(int Operateur_ID, int Transfert_ID) const
{
    // Received credit counts from the operation's opening balance on: rows numbered after
    // what was given out then (after the operation's own number when not known).
    const TLigne &L = Ligne(Operateur_ID);
    return L.Solde_Ouverture.Transfert_ID == Transfert_ID ? L.Solde_Ouverture.Compteur : Transfert_ID;
}

void TExecution_Form::Fermer_Transaction_Liee(int Operateur_ID, int Transfert_ID, bool Douteuse, qint64 Depuis, int Credit,
                                              int Bonus)
{
    Ecrire_Soldes_Lies(Operateur_ID, Transfert_ID, TTable_Transferts::Soldes::Nouveaux, Credit, Bonus);
    // The doubtful operation is judged on its row as stored, both balances included (kept
    // with the writes before it while the database is away), and the SIM of each.
    const QString Puce = Ligne(Operateur_ID).Identite_SIM;
    Ecrire_En_Base(Operateur_ID, Transfert_ID, QStringLiteral("Transaction %1 : règlement par le solde").arg(Transfert_ID),
                   [this, Operateur_ID, Transfert_ID, Douteuse, Depuis, Puce] {
                       const std::optional<TTable_Transferts::Soldes_Ligne> L = TTable_Transferts::Lire_Soldes(Transfert_ID);
                       if (!L || !Douteuse || L->Status != Status_A_Verifier)
                           return;
                       if (Doute_Sur_Une_Autre_Puce(Operateur_ID, Transfert_ID, L->Ancien_IMSI, Puce))
                           return;
                       const Soldes_Transfert S{L->Ancien_Credit, L->Ancien_Bonus, L->Nouveau_Credit, L->Nouveau_Bonus, L->Status};
                       Appliquer_Regle_Doute(Operateur_ID, Transfert_ID, S, L->Mode_ID,
                                             TTable_Transferts::Credit_Recu_Apres(Operateur_ID, Depuis));
                   });
}

bool TExecution_Form::Doute_Sur_Une_Autre_Puce(int Operateur_ID, int Transfert_ID, const QString &Ancienne, const QString &Actuelle)
{
    if (Ancienne.isEmpty() || Actuelle.isEmpty() || Ancienne == Actuelle)
        return false;
    // Another SIM's balance says nothing of what the operation did on its own.
    Enregistrer_Trafic(QStringLiteral("Transaction %1 à vérifier laissée au commis : la puce a changé (solde d'ouverture lu sur "
                                      "l'IMSI %2, celui-ci sur l'IMSI %3)")
                           .arg(Transfert_ID)
                           .arg(Ancienne, Actuelle),
                       Operateur_ID);
    return true;
}

void TExecution_Form::Differer_Fermeture(int Operateur_ID)
{
    TLigne &L = Ligne(Operateur_ID);
    const TOperation_Courante &O = L.Operation_Courante;
    // Only the closing balance of an operation, not read yet. The Mobilis transfers are
    // settled by their SMS, not by a balance.
    if (Operateur_ID == Operateur_Mobilis || O.Mode_ID != Mode_Credit || O.Precedent_ID == 0 || O.Soldes_Lies_Ecrits)
        return;
    for (const TLigne::Fermeture_Differee &F : L.Fermetures_Differees)
        if (F.Transfert_ID == O.Precedent_ID)
            return;
    L.Fermetures_Differees.append({O.Precedent_ID, L.Operation_Douteuse, Credit_Recu_Depuis(Operateur_ID, O.Precedent_ID)});
    Enregistrer_Trafic(QStringLiteral("Transaction %1 : solde de clôture au retour de l'appareil").arg(O.Precedent_ID), Operateur_ID);
}

void TExecution_Form::Demander_Solde_Avant_Operation(int Operateur_ID)
{
    TLigne &L = Ligne(Operateur_ID);
    TListe_Attente &Liste = L.Liste_Attente;
    if (L.Fermetures_Differees.isEmpty() || Liste.IsEmpty() || !Est_Mode_Operation(Liste.First().Mode_ID))
        return;
    const int Id = Liste.First().Transfert_ID;
    if (std::exchange(L.Solde_Avant_Operation, Id) == Id)
        return;
    // Its opening balance too: the one that should have given it found no phone.
    Requette_Liste_Attente E;
    E.Transfert_ID = Id;
    E.Mode_ID = Mode_Credit;
    E.Suivant_ID = Id;
    E.Date = Horloge_Moteur::Maintenant();
    Liste.Prepend(E);
    Enregistrer_Trafic(QStringLiteral("Transaction %1 : le solde attendu au retour de l'appareil est lu avant elle").arg(Id),
                       Operateur_ID);
}

void TExecution_Form::Appliquer_Regle_Doute(int Operateur_ID, int Transfert_ID, const Soldes_Transfert &S, int Mode_ID,
                                           bool Credit_Recu_Entre)
{
    const bool Recharge = Mode_ID == Mode_Recharge_Sellekni;
    const std::optional<int> Regle = Regler_Doute(true, S, Credit_Recu_Entre, Recharge);
    if (!Regle) {
        const QString Pourquoi = Credit_Recu_Entre ? QStringLiteral("crédit reçu entre ses soldes")
                                 : Recharge && Montant_Charge(S) > 0
                                     ? QStringLiteral("hausse du solde comptée comme crédit reçu")
                                     : QStringLiteral("solde ni immobile ni dans le sens de l'opération");
        Enregistrer_Trafic(QStringLiteral("Transaction %1 à vérifier laissée au commis : %2").arg(Transfert_ID).arg(Pourquoi),
                           Operateur_ID);
        return;
    }
    // A card found loaded is stored as one its reply settled: its status and the amount
    // the balance rose by.
    const std::optional<int> Montant = *Regle == Status_Recharge ? std::optional<int>(Montant_Charge(S)) : std::nullopt;
    // Only a row still doubtful is settled: an outcome written meanwhile stays.
    if (!TTable_Transferts::Regler_Doute(Transfert_ID, *Regle, Montant))
        return;
    QVariantMap Valeurs{{QStringLiteral("Status"), *Regle}};
    if (Montant)
        Valeurs.insert(QStringLiteral("Montant_Transfert"), *Montant);
    Modifier_Ligne_Liste(Transfert_ID, Valeurs);
    const QString Regle_Texte = *Regle == Status_Echec ? QStringLiteral("échec (solde inchangé)")
                                : Montant ? QStringLiteral("carte chargée de %1 DA (solde en hausse)").arg(*Montant)
                                          : QStringLiteral("succès (solde dans le sens de l'opération)");
    Enregistrer_Trafic(QStringLiteral("Transaction %1 à vérifier réglée : %2").arg(Transfert_ID).arg(Regle_Texte), Operateur_ID);
}

void TExecution_Form::Regler_Doute_Laisse(int Operateur_ID, int Credit, int Bonus)
{
    if (Numero_Au_Demarrage <= 0)
        return;
    const qint64 Limite = Numero_Au_Demarrage;
    const QString Puce = Ligne(Operateur_ID).Identite_SIM;
    Ecrire_En_Base(Operateur_ID, 0, QStringLiteral("Règlement d'une transaction laissée à vérifier"),
                   [this, Operateur_ID, Credit, Bonus, Limite, Puce] {
                       // Only the line's last operation that ran, left by the stopped run with its
                       // opening balance and nothing after it: this balance is then its closing one.
                       // This post's own: another post's doubt waits for that post's balance.
                       const std::optional<TTable_Transferts::Derniere_Ligne> D =
                           TTable_Transferts::Lire_Derniere_Ligne_Jouee(Operateur_ID, Poste);
                       if (!D || D->Transfert_ID > Limite || !Est_Mode_Operation(D->Soldes.Mode_ID)
                           || D->Soldes.Status != Status_A_Verifier || D->Soldes.Ancien_Credit.isNull()
                           || !D->Soldes.Nouveau_Credit.isNull() || Transfert_Tenu(D->Transfert_ID))
                           return;
                       const int Id = D->Transfert_ID;
                       TTable_Transferts::Ecrire_Soldes(Id, TTable_Transferts::Soldes::Nouveaux, Credit, Bonus);
                       Modifier_Ligne_Liste(Id, {{QStringLiteral("Nouveau_Credit"), Credit}, {QStringLiteral("Nouveau_Bonus"), Bonus}});
                       Enregistrer_Trafic(QStringLiteral("Transaction %1 laissée à vérifier par l'arrêt : premier solde %2 + %3")
                                              .arg(Id)
                                              .arg(Credit)
                                              .arg(Bonus),
                                          Operateur_ID);
                       if (Doute_Sur_Une_Autre_Puce(Operateur_ID, Id, D->Soldes.Ancien_IMSI, Puce))
                           return;
                       const Soldes_Transfert S{D->Soldes.Ancien_Credit, D->Soldes.Ancien_Bonus, Credit, Bonus, D->Soldes.Status};
                       Appliquer_Regle_Doute(Operateur_ID, Id, S, D->Soldes.Mode_ID, false);
                   });
}

int TExecution_Form::Solde_Alerte(int Operateur_ID) const
{
    // The Mobilis line never fills its credit: its balances come as one total.
    const TLigne &L = Ligne(Operateur_ID);
    return Operateur_ID == Operateur_Mobilis ? L.Total_Actuel : L.Credit_Actuel;
}

void TExecution_Form::Regler_Alerte_Credit(int Operateur_ID, int Solde)
{
    switch (Operateur_ID) {
    case Operateur_Djezzy:
        Affichage().Afficher_Alerte_Credit(Operateur_ID, Alerte_Credit(Seil_Alerte_Credit_Djezzy, Solde));
        return;
    case Operateur_Ooredoo:
        Affichage().Afficher_Alerte_Credit(Operateur_ID, Alerte_Credit(Seil_Alerte_Credit_Ooredoo, Solde));
        return;
    case Operateur_Mobilis:
        Affichage().Afficher_Alerte_Credit(Operateur_ID, Alerte_Credit(Seil_Alerte_Credit_Mobilis, Solde));
        return;
    }
    // The Sellekni line has no alert.
}
