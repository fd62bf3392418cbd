#include "Operateur_Ooredoo_Simule.h"

#include <QRegularExpression>

namespace {
QList<Etape_Scenario> Etapes(const QString &Texte)
{
    Scenario_Modem S;
    Lire_Scenario(QStringLiteral("motif .*\n") + Texte, S);
    return S.Regles.isEmpty() ? QList<Etape_Scenario>() : S.Regles.first().Etapes;
}

// The offers of the simulated network: option -> amount.
const QMap<QString, int> Offres{{QStringLiteral("1"), 100}, {QStringLiteral("2"), 1000}};
} // namespace

Operateur_Ooredoo_Simule::Operateur_Ooredoo_Simule(int Credit, const QString &Pin) : FCredit(Credit), FPin(Pin) {}

void Operateur_Ooredoo_Simule::Brancher_Sur(Simulateur_Modem &Modem)
{
    Modem.Definir_Repondeur([this](const QString &Commande) { return Repondre(Commande); });
}

QString Operateur_Ooredoo_Simule::Texte_Menu(const QString &Numero, int Montant)
{
    return QStringLiteral("Vous allez recharger %1DA au %2.\\nTapez 1 pour confirmer\\n2 pour annuler").arg(Montant).arg(Numero);
}

QString Operateur_Ooredoo_Simule::Texte_Succes(const QString &Numero, int Montant)
{
    return QStringLiteral("Recharge de %1 DA au profit de l'abonne numero %2 effectuee. Operation N 77120").arg(Montant).arg(Numero);
}

QString Operateur_Ooredoo_Simule::Texte_Question_Emprunt(int Montant)
{
    return QStringLiteral("Votre correspondant a un emprunt SABBAQLI de %1 DA. Le payer maintenant\\n1 Oui\\n2 Non").arg(Montant);
}

QString Operateur_Ooredoo_Simule::Texte_Solde(int Credit, int Bonus, int Fidelite)
{
    return QStringLiteral("Votre credit est %1.00 DA, Bonus %2 DA, Fidelite %3 pts").arg(Credit).arg(Bonus).arg(Fidelite);
}

std::optional<QList<Etape_Scenario>> Operateur_Ooredoo_Simule::Repondre(const QString &Commande)
{
    static const QRegularExpression Ussd(QStringLiteral("^AT\\+CUSD=1,\"([^\"]*)\",15$"));
    const QRegularExpressionMatch U = Ussd.match(Commande);
    if (!U.hasMatch())
        return std::nullopt;
    const QString Code = U.captured(1);
    const QString Suite = QStringLiteral("repondre OK\npause %1\n").arg(Delai_Ms);
    auto Menu = [&](const QString &Texte) { return Etapes(Suite + QStringLiteral("cusd 1 15 ") + Texte + u'\n'); };
    auto Fin = [&](const QString &Texte) {
        FEtape = Etape::Aucune;
        return Etapes(Suite + QStringLiteral("cusd 0 15 ") + Texte + u'\n');
    };

    static const QRegularExpression Solde(QStringLiteral("^\\*200\\*(\\d+)#$"));
    if (const QRegularExpressionMatch S = Solde.match(Code); S.hasMatch())
        return Fin(S.captured(1) == FPin ? Texte_Solde(FCredit, Bonus, Fidelite) : QStringLiteral("Mot de passe errone"));

    static const QRegularExpression Transfert(QStringLiteral("^\\*610\\*(\\d{10})\\*(\\d+)\\*(\\d+)#$"));
    if (const QRegularExpressionMatch T = Transfert.match(Code); T.hasMatch()) {
        if (T.captured(3) != FPin)
            return Fin(QStringLiteral("Mot de passe errone"));
        FNumero = T.captured(1);
        FMontant = T.captured(2).toInt();
        if (Muet)
            return Etapes(Suite);
        if (Numeros_Refuses.contains(FNumero))
            return Fin(QStringLiteral("Numero invalide"));
        if (Numeros_Avec_Emprunt.contains(FNumero)) {
            FEtape = Etape::Emprunt;
            return Menu(Texte_Question_Emprunt(Emprunt));
        }
        FEtape = Etape::Menu;
        return Menu(Texte_Menu(FNumero, FMontant));
    }
    static const QRegularExpression Offre(QStringLiteral("^\\*585\\*(\\d{10})#$"));
    if (const QRegularExpressionMatch O = Offre.match(Code); O.hasMatch()) {
        FNumero = O.captured(1);
        FEtape = Etape::Offres;
        return Menu(QStringLiteral("1:Pass 100DA\\n2:Pass Max 1000DA"));
    }

    switch (FEtape) {
    case Etape::Aucune:
        return Etapes(Suite + QStringLiteral("cusd 4\n"));
    case Etape::Emprunt:
        if (Code == QLatin1String("1")) {
            ++FEmprunts_Payes;
            FCredit -= Emprunt;
        }
        FEtape = Etape::Menu;
        return Menu(Texte_Menu(FNumero, FMontant));
    case Etape::Menu:
        if (Code != QLatin1String("1"))
            return Fin(QStringLiteral("Votre demande est annulee"));
        ++FTransferts[FNumero];
        FCredit -= FMontant;
        if (Succes_Muet) {
            FEtape = Etape::Aucune;
            return Etapes(Suite);
        }
        return Fin(Texte_Succes(FNumero, FMontant));
    case Etape::Offres:
        if (!Offres.contains(Code))
            return Fin(QStringLiteral("Choix invalide"));
        FMontant = Offres.value(Code);
        FEtape = Etape::Pin_Offre;
        return Menu(QStringLiteral("%1DA Pass. Entrez le code PIN").arg(FMontant));
    case Etape::Pin_Offre:
        if (Code != FPin) {
            ++FPins_Errones;
            return Fin(QStringLiteral("Code PIN incorrect"));
        }
        FOffres[FNumero] = FMontant;
        FCredit -= FMontant;
        return Fin(QStringLiteral("OK Num %1 Pass active").arg(FNumero));
    }
    return std::nullopt;
}
