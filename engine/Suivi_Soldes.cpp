#include "engine/Suivi_Soldes.h"

#include "common/Fontions_Procedures_Unit.h"
#include "engine/Constantes_Lignes.h"

#include <cstdlib>
#include <limits>

const QString Choix_Credit_Recu = QStringLiteral("RECEPTION DE CREDIT");
const QString Message_Credit_Recu = QStringLiteral("VOUS AVEZ REÇUS DU CRÉDIT!");
const QString Client_Vide = QStringLiteral("Vide!");

QString Texte_Credit(int Credit) { return QStringLiteral("Crédit: ") + Formater_Milliers(Credit) + QStringLiteral(" DA"); }

QString Texte_Bonus(int Bonus) { return QStringLiteral("Bonus: ") + Formater_Milliers(Bonus) + QStringLiteral(" DA"); }

QString Texte_Bonus_Fidelite(int Bonus, int Fidelite)
{
    return QStringLiteral("Bonus: ") + Formater_Milliers(Bonus) + QStringLiteral(" - Fidélité: ") + Formater_Milliers(Fidelite)
           + QStringLiteral(" DA");
}

QString Texte_Solde_Mobilis(int Solde) { return u' ' + Formater_Milliers(Solde) + QStringLiteral(" DA"); }

int Credit_Recu(int Total_Precedent, int Total_Actuel)
{
    if (Total_Precedent == 0 || Total_Actuel == 0)
        return 0;
    const qint64 Hausse = qint64(Total_Actuel) - Total_Precedent;
    return Hausse >= Seuil_Credit_Recu && Hausse <= std::numeric_limits<int>::max() ? int(Hausse) : 0;
}

QString Numero_Credit_Recu(int Operateur_ID) { return u'0' + QString::number(Operateur_ID); }

bool Alerte_Credit(int Seuil, int Credit) { return Seuil > Credit; }

namespace {
qint64 Valeur(const QVariant &V) { return V.isNull() ? 0 : qint64(V.toDouble()); }
} // namespace

int Difference_Credit(const Soldes_Transfert &S)
{
    const qint64 D = Valeur(S.Ancien_Credit) - Valeur(S.Nouveau_Credit) + Valeur(S.Ancien_Bonus) - Valeur(S.Nouveau_Bonus);
    return int(std::llabs(D));
}

namespace {
qint64 Total_Avant(const Soldes_Transfert &S) { return Valeur(S.Ancien_Credit) + Valeur(S.Ancien_Bonus); }
qint64 Total_Apres(const Soldes_Transfert &S) { return Valeur(S.Nouveau_Credit) + Valeur(S.Nouveau_Bonus); }

bool Hausse_Credit_Recu(qint64 Avant, qint64 Apres)
{
    constexpr qint64 Min = std::numeric_limits<int>::min(), Max = std::numeric_limits<int>::max();
    return Avant >= Min && Avant <= Max && Apres >= Min && Apres <= Max && Credit_Recu(int(Avant), int(Apres)) > 0;
}
} // namespace

int Montant_Charge(const Soldes_Transfert &S)
{
    if (S.Ancien_Credit.isNull() || S.Nouveau_Credit.isNull())
        return 0;
    const qint64 Hausse = Total_Apres(S) - Total_Avant(S);
    return Hausse > 0 && Hausse <= std::numeric_limits<int>::max() ? int(Hausse) : 0;
}

std::optional<int> Regler_Doute(bool Operation_Douteuse, const Soldes_Transfert &S, bool Credit_Recu_Entre, bool Recharge)
{
    if (!Operation_Douteuse || S.Status != Status_A_Verifier)
        return std::nullopt;
    if (S.Ancien_Credit.isNull() || S.Nouveau_Credit.isNull())
        return std::nullopt;
    const qint64 Avant = Total_Avant(S);
    const qint64 Apres = Total_Apres(S);
    // Only an operation takes money from the line: a fall is this one done.
    if (!Recharge && Apres < Avant)
        return Status_Succes;
    // A card recharge is the one operation that adds to it. But one rise is not both the
    // card and a credit received: a credit received meanwhile, or a rise that the line
    // records as received credit, leaves the card to the clerk.
    if (Recharge && Apres > Avant) {
        if (Credit_Recu_Entre || Hausse_Credit_Recu(Avant, Apres) || Montant_Charge(S) == 0)
            return std::nullopt;
        return Status_Recharge;
    }
    // Unmoved proves nothing when a credit came meanwhile: it may hide this operation's debit.
    if (Valeur(S.Ancien_Credit) == Valeur(S.Nouveau_Credit) && Valeur(S.Ancien_Bonus) == Valeur(S.Nouveau_Bonus)
        && !Credit_Recu_Entre)
        return Status_Echec;
    return std::nullopt;
}
