#include "engine/Appariement_Reponse.h"

#include "common/Fontions_Procedures_Unit.h"
#include "engine/Aiguillage_Reponse.h"

#include <QRegularExpression>

namespace {

QString Sans_Blancs(QStringView Texte)
{
    QString R;
    R.reserve(Texte.size());
    for (const QChar C : Texte)
        if (C != u' ')
            R += C;
    return R;
}

QStringList Lignes(const QString &Texte)
{
    static const QRegularExpression Fin_Ligne(QStringLiteral("[\r\n]+"));
    return Texte.split(Fin_Ligne, Qt::SkipEmptyParts);
}

bool Est_Ligne_Erreur(const QString &Ligne_Sans_Blancs)
{
    return Ligne_Sans_Blancs == QLatin1String("ERROR") || Ligne_Sans_Blancs.startsWith(QLatin1String("+CMEERROR"))
           || Ligne_Sans_Blancs.startsWith(QLatin1String("+CMSERROR"));
}

// The last nine digits: 0770123456, 770123456 and 213770123456 are one number.
QString Neuf_Derniers(const QString &Chiffres) { return Chiffres.right(9); }

QString Chiffres_De(const QString &Texte)
{
    QString R;
    for (const QChar C : Texte)
        if (C >= u'0' && C <= u'9')
            R += C;
    return R;
}

} // namespace

Genre_Demande Genre_De_Demande(const QString &Derniere_Commande)
{
    const QString C = Derniere_Commande.trimmed().toUpper();
    if (C.startsWith(QLatin1String("AT+CSQ")))
        return Genre_Demande::Signal;
    if (C.startsWith(QLatin1String("AT+CBC")))
        return Genre_Demande::Batterie;
    if (C.startsWith(QLatin1String("AT+CUSD")))
        return Genre_Demande::USSD;
    if (C.startsWith(QLatin1String("AT+CMGF")) || C.startsWith(QLatin1String("AT+CMGS")) || C.endsWith(QChar(0x1A)))
        return Genre_Demande::SMS;
    return Genre_Demande::Inconnue;
}

Genre_Reponse Genre_De_Reponse(const QString &Texte_Recu)
{
    // The line that completed the reply comes last: earlier lines are what led it (the OK
    // of its command, leftovers). The marker found last decides.
    const QString S = Sans_Blancs(Texte_Recu);
    Genre_Reponse Genre = Genre_Reponse::Autre;
    qsizetype Derniere = -1;
    const auto Voir = [&](qsizetype P, Genre_Reponse G) {
        if (P > Derniere) {
            Derniere = P;
            Genre = G;
        }
    };
    for (const char *Marque : {"+CUSD:0,\"", "+CUSD:1,\"", "+CUSD:2,\""})
        Voir(S.lastIndexOf(QLatin1String(Marque)), Genre_Reponse::USSD);
    Voir(S.lastIndexOf(QLatin1String("+CSQ:")), Genre_Reponse::Signal);
    Voir(S.lastIndexOf(QLatin1String("+CBC:")), Genre_Reponse::Batterie);
    Voir(S.lastIndexOf(QLatin1String("+CMGS:")), Genre_Reponse::SMS);
    // An error result is a line of its own.
    qsizetype Position = 0;
    for (const QString &L : Lignes(Texte_Recu)) {
        const QString Ligne = Sans_Blancs(L);
        const qsizetype P = S.indexOf(Ligne, Position);
        if (P >= 0)
            Position = P + Ligne.size();
        if (P >= 0 && Est_Ligne_Erreur(Ligne))
            Voir(P, Genre_Reponse::Erreur);
    }
    return Genre;
}

bool Est_Texte_Solde(const QString &Texte)
{
    // "VOTRE SOLDE EST 1 234,50 DA BONUS 200 DA", "*720#: 1500 DA", the bonus detail that
    // names the most transfers.
    return Texte.contains(QLatin1String("VOTRE SOLDE EST")) || Texte.contains(QLatin1String("*720#:"))
           || Texte.contains(QLatin1String("MAX NUMBER"));
}

bool Est_Texte_Transfert(const QString &Texte)
{
    // "... 1 POUR CONFIRMER 2 POUR ANNULER" (compact: letters and digits without E),
    // "VOUS AVEZ TRANSFERE DE VOTRE COMPTE ...", "LE PAYEMENT DE FACTURE ...",
    // "VOTRE DEMANDE EST ANNULEE".
    return Normaliser_Sans_E(Texte).contains(QLatin1String("POURCONFIRM"))
           || Texte.contains(QLatin1String("TRANSFERE DE VOTRE COMPTE")) || Texte.contains(QLatin1String("LE PAYEMENT DE FACTURE"))
           || Texte.contains(QLatin1String("DEMANDE EST ANNUL"));
}

bool Reponse_Attendue(int Operateur, int Etat_Ligne, const QString &Derniere_Commande, const Reponse_Assemblee &Reponse)
{
    if (Choisir_Parseur(Operateur, Etat_Ligne) == Parseur_Reponse::Aucun)
        return false;
    const Genre_Reponse Genre = Genre_De_Reponse(Reponse.Texte_Recu);
    // A modem error answers the command written last, whatever it was.
    if (Genre == Genre_Reponse::Erreur || Genre == Genre_Reponse::Autre)
        return true;
    const Genre_Demande Demande = Genre_De_Demande(Derniere_Commande);
    if (Demande != Genre_Demande::Inconnue) {
        const bool Meme_Genre = (Genre == Genre_Reponse::Signal && Demande == Genre_Demande::Signal)
                                || (Genre == Genre_Reponse::Batterie && Demande == Genre_Demande::Batterie)
                                || (Genre == Genre_Reponse::USSD && Demande == Genre_Demande::USSD)
                                || (Genre == Genre_Reponse::SMS && Demande == Genre_Demande::SMS);
        if (!Meme_Genre)
            return false;
    }
    if (Genre != Genre_Reponse::USSD)
        return true;
    // A text that is both (a success that gives the new balance) belongs to the operation.
    const bool Solde = Est_Texte_Solde(Reponse.Texte);
    const bool Transfert = Est_Texte_Transfert(Reponse.Texte);
    if (Etat_Ligne == Etat_Consultation)
        return !(Transfert && !Solde);
    // A transfer, bill or offer dialogue; other dialogues (bonus conversion, card
    // recharge) may well answer with the new balance.
    if (Etat_Ligne == Etat_Operation_Envoyee || Etat_Ligne == Etat_Menu_Offres)
        return !(Solde && !Transfert);
    return true;
}

bool Est_Resultat_OK(const QString &Reponse)
{
    for (const QString &L : Lignes(Reponse))
        if (Sans_Blancs(L) == QLatin1String("OK"))
            return true;
    return false;
}

// ----- Does an operator's text name this operation? ---------------------------------------------

Mentions_Texte Lire_Mentions(const QString &Texte)
{
    Mentions_Texte M;
    const QString T = Texte.toUpper();
    // Amounts: "1000DA", "1 000 DA", "1.000,00 DA", "500 DZD".
    static const QRegularExpression Montant(
        QStringLiteral("(?<![0-9])([0-9]{1,3}(?:[ .][0-9]{3})+|[0-9]+)(?:[.,][0-9]{1,2})?\\s*(?:DA|DZD)(?![A-Z])"));
    QString Sans_Montants = T;
    for (auto It = Montant.globalMatch(T); It.hasNext();) {
        const QRegularExpressionMatch Lu = It.next();
        bool Ok = false;
        const qint64 Valeur = Chiffres_De(Lu.captured(1)).toLongLong(&Ok);
        if (Ok && !M.Montants.contains(Valeur))
            M.Montants << Valeur;
        Sans_Montants.replace(Lu.capturedStart(), Lu.capturedLength(), QString(Lu.capturedLength(), u' '));
    }
    // Phone numbers: nine digits or more in a row ("0770123456", "+213770123456").
    static const QRegularExpression Numero(QStringLiteral("(?<![0-9])[0-9]{9,13}(?![0-9])"));
    for (auto It = Numero.globalMatch(Sans_Montants); It.hasNext();) {
        const QString N = Neuf_Derniers(It.next().captured(0));
        if (!M.Numeros.contains(N))
            M.Numeros << N;
    }
    return M;
}

bool Texte_Concerne_Operation(const QString &Texte, const QString &Montant, const QString &Numero)
{
    const Mentions_Texte M = Lire_Mentions(Texte);
    const QString Chiffres_Numero = Chiffres_De(Numero);
    if (Chiffres_Numero.size() >= 9 && !M.Numeros.isEmpty() && !M.Numeros.contains(Neuf_Derniers(Chiffres_Numero)))
        return false;
    bool Ok = false;
    const qint64 Valeur = Montant.trimmed().toLongLong(&Ok);
    if (Ok && !M.Montants.isEmpty() && !M.Montants.contains(Valeur))
        return false;
    return true;
}
