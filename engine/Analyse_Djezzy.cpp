#include "engine/Analyse_Djezzy.h"

#include "common/Fontions_Procedures_Unit.h"
#include "engine/Appariement_Reponse.h"

#include <limits>

const QString Message_Annulation_Transfert_Djezzy = QStringLiteral("OPÉRATION ANNULÉE PAR L'UTILISATEUR");
const QString Message_Annulation_Offre_Djezzy = QStringLiteral("OPERATION ANNULÉE PAR L'UTILISATEUR");
const QString Code_Detail_Bonus_Djezzy = QStringLiteral("*700#");

namespace {
// Place of Mot counted from 1, 0 when absent (an empty Mot is absent).
int Position(const QString &Mot, const QString &Texte)
{
    return Mot.isEmpty() ? 0 : int(Texte.indexOf(Mot)) + 1;
}

bool Contient(const QString &Texte, const QString &Mot) { return Position(Mot, Texte) > 0; }

bool Est_Chiffres(const QString &Texte)
{
    if (Texte.isEmpty())
        return false;
    for (QChar C : Texte)
        if (C < u'0' || C > u'9')
            return false;
    return true;
}

QString Sans_Deux_Points(QString Texte) { return Texte.remove(u':'); }

// The lines of a reply, as a memo holds them (a final line end opens no line).
QStringList Lignes_De(const QString &Texte)
{
    QStringList Lignes = Texte.split(QStringLiteral("\r\n"));
    if (!Lignes.isEmpty() && Lignes.last().isEmpty())
        Lignes.removeLast();
    return Lignes;
}

QString Texte_De(const QStringList &Lignes)
{
    QString Texte;
    for (const QString &L : Lignes)
        Texte += L + QStringLiteral("\r\n");
    return Texte;
}
} // namespace

// ----- Menu options --------------------------------------------------------------------------

std::optional<QString> Lire_Option_Menu(const QString &Mot, const QString &Texte)
{
    const QString Option = Get_Numero_Option(Mot, Texte);
    if (!Est_Chiffres(Option))
        return std::nullopt;
    // "0" is also what the reader gives when Mot has no number of its own: it counts only
    // when the menu really writes "0" before Mot.
    if (Option == QStringLiteral("0")
        && !Sans_Deux_Points(Normaliser_Texte_Reponse(Texte)).contains(Sans_Deux_Points(Normaliser_Texte_Reponse(Option + Mot))))
        return std::nullopt;
    return Option;
}

// ----- Transfer and bill replies ----------------------------------------------------------------

Decision_Transfert_Djezzy Analyser_Reponse_Transfert_Djezzy(const Reponse_Modem &Recue, const QString &Montant,
                                                            const QString &Numero, bool Annulation)
{
    using S = Suite_Transfert_Djezzy;
    // The modem's OK, or a late answer of a query (+CSQ, ...): the operator's word is still
    // to come, the reply wait runs on.
    if (Recue.Sans_Issue() || Recue.Nature == Nature_Reponse::Information)
        return {S::Ignorer, QString(), QString()};
    // A modem error: the request's fate is unknown.
    if (Recue.Nature != Nature_Reponse::USSD)
        return {S::Doute, QString(), Recue.Texte};
    const QString &Reponse = Recue.Corps;
    // Compact form: letters and digits without E, so TRANSFERER reads TRANSFRR and
    // NUMERO reads NUMRO. The menu must name this very amount and number.
    const QString C = Normaliser_Sans_E(Reponse);
    const QString Confirmer = QStringLiteral("RO") + Numero + QStringLiteral("1POURCONFIRM");
    const QString Paires[][2] = {
        // "VOUS ALLEZ TRANSFERER 1000DA AU NUMERO 0770123456 1 POUR CONFIRMER 2 POUR ANNULER"
        {QStringLiteral("RR") + Montant + QStringLiteral("DA"), Confirmer},
        // "VOUS ALLEZ PAYER UNE FACTURE D 1000DA DU NUMERO 0770123456 1 POUR CONFIRMER ..."
        {QStringLiteral("RD") + Montant + QStringLiteral("DA"), Confirmer},
        // "VOUS ALLEZ TRANSFERER 1000 BONUS AU NUMERO 0770123456 1 POUR CONFIRMER ..."
        {QStringLiteral("RR") + Montant + QStringLiteral("BO"), Confirmer},
    };
    bool Menu = false;
    if (!Montant.isEmpty() && !Numero.isEmpty())
        for (const auto &P : Paires)
            if (C.contains(P[0]) && C.contains(P[1])) {
                Menu = true;
                break;
            }
    if (Menu) {
        const auto Option = Lire_Option_Menu(Annulation ? QStringLiteral("POUR ANNULER") : QStringLiteral("POUR CONFIRMER"),
                                             Reponse);
        if (Option)
            return {S::Repondre_Menu, *Option, QString()};
        // A menu whose option cannot be read is left unanswered: nothing is confirmed.
        return {S::Doute, QString(), Reponse};
    }
    if (Annulation && Contient_Texte(QStringLiteral("DEMANDE EST ANNUL"), Reponse))
        return {S::Echec, QString(), Message_Annulation_Transfert_Djezzy};
    if (Contient(Reponse, QStringLiteral("TRANSFERE DE VOTRE COMPTE")) || Contient(Reponse, QStringLiteral("LE PAYEMENT DE FACTURE"))) {
        // A success that names another number or amount is another operation's (a late or
        // duplicated message of the network).
        if (!Texte_Concerne_Operation(Reponse, Montant, Numero))
            return {S::Autre_Operation, QString(), Reponse};
        return {S::Succes, QString(), Reponse};
    }
    return {S::Doute, QString(), Reponse};
}

// ----- Offer menu replies -------------------------------------------------------------------------

bool Est_La_Suite_Dune_Offre(const QString &Texte)
{
    const qsizetype P = Texte.indexOf(u':');
    if (P < 0)
        return true;
    QString Avant = Texte.left(P);
    const qsizetype Blanc = Avant.indexOf(u' ');
    if (Blanc >= 0)
        Avant.remove(Blanc, 1);
    // Read as an integer the way the original did: leading blanks, a sign, digits.
    qsizetype I = 0;
    while (I < Avant.size() && Avant.at(I) == u' ')
        ++I;
    const bool Negatif = I < Avant.size() && Avant.at(I) == u'-';
    if (I < Avant.size() && (Avant.at(I) == u'+' || Avant.at(I) == u'-'))
        ++I;
    const QString Chiffres = Avant.mid(I);
    if (!Est_Chiffres(Chiffres) || Chiffres.size() > 10)
        return true;
    const qlonglong Valeur = (Negatif ? -1 : 1) * Chiffres.toLongLong();
    return Valeur < std::numeric_limits<int>::min() || Valeur > std::numeric_limits<int>::max();
}

QString Reponse_Min_Offre_Djezzy(const QStringList &Lignes)
{
    int Montant_Min = 50000;
    QString Reponse = QStringLiteral("-1");
    for (const QString &Ligne : Lignes) {
        QString Numero, Texte;
        int Montant = 0;
        if (!Decouper_Ligne_Offre(Ligne, Numero, Texte, Montant))
            continue;
        if (Montant >= 100 && Montant < Montant_Min) {
            Montant_Min = Montant;
            Reponse = Numero;
        }
    }
    return Reponse;
}

Decision_Offre_Djezzy Analyser_Reponse_Offre_Djezzy(const Reponse_Modem &Recue, const Contexte_Offre_Djezzy &Contexte)
{
    using S = Suite_Offre_Djezzy;
    const QString &Reponse = Recue.Texte;
    // Normalised form: every blank and separator one ":", so "CHOISIR VOTRE OFFRE" reads
    // "CHOISIR:VOTRE:OFFRE:".
    const QString T = Normaliser_Texte_Reponse(Reponse);
    Decision_Offre_Djezzy D;
    D.Memo = Contexte.Memo;
    auto Doute = [&] {
        D.Suite = S::Doute;
        D.Fermer_Fenetre = true;
        D.Message = Reponse;
        return D;
    };
    if (Recue.Sans_Issue() || Recue.Nature == Nature_Reponse::Information)
        return D;
    // A modem error: the request's fate is unknown.
    if (Recue.Nature != Nature_Reponse::USSD)
        return Doute();

    const bool Page_Offres = T.startsWith(QStringLiteral("CHOISIR:VOTRE:OFFRE")) || T.contains(QStringLiteral("RETOUR"));
    const bool Suite = T.contains(QStringLiteral("SUITE"));

    // The last (or only) page: the gathered offers go to the window.
    if (Page_Offres && !Suite) {
        const QStringList L = Lignes_De(Reponse);
        if (!D.Memo.isEmpty() && !L.isEmpty() && Est_La_Suite_Dune_Offre(Texte_De(L))) {
            // The page continues the offer cut at the end of the previous one.
            D.Memo.last() += L.first();
            D.Memo += L.mid(1);
        } else {
            D.Memo += L;
        }
        D.Offres = D.Memo;
        D.Memo.clear();
        if (!Contexte.Annulation) {
            D.Suite = S::Montrer_Offres;
            return D;
        }
        // Cancelled while the list came: the cheapest offer leads to a confirmation page
        // whose cancel option ends the dialogue.
        D.Suite = S::Repondre_Menu;
        D.Option = Reponse_Min_Offre_Djezzy(D.Offres);
        return D;
    }

    // More pages follow: this one is kept without its "SUITE" line and the next is asked.
    if (Suite) {
        const auto Option = Lire_Option_Menu(QStringLiteral("SUITE"), Reponse);
        if (!Option)
            return Doute();
        D.Memo += Retirer_Lignes_Suite(Lignes_De(Reponse));
        D.Suite = S::Repondre_Menu;
        D.Option = *Option;
        return D;
    }

    // Confirmation page of the chosen offer.
    if (T.contains(QStringLiteral("VOUS:VOULEZ:ACTIVER")) && T.contains(QStringLiteral("POUR:CONFIRMER"))
        && T.contains(QStringLiteral("POUR:ANNULER"))) {
        if (Contexte.Annulation) {
            const auto Option = Lire_Option_Menu(QStringLiteral("POUR:ANNULER"), T);
            if (!Option)
                return Doute();
            D.Suite = S::Repondre_Menu;
            D.Option = *Option;
            D.Relancer_Attente = true;
            return D;
        }
        D.Offre_A_Retenir = Contexte.Choix;
        D.Relancer_Attente = true;
        if (!Contexte.Confirmation_Automatique) {
            D.Suite = S::Demander_Confirmation;
            D.Texte_Confirmation = T;
            return D;
        }
        const auto Option = Lire_Option_Menu(QStringLiteral("POUR:CONFIRMER"), T);
        if (!Option) {
            D.Relancer_Attente = false;
            return Doute();
        }
        D.Suite = S::Repondre_Menu;
        D.Option = *Option;
        D.Fermer_Fenetre = true;
        return D;
    }

    if (Contexte.Annulation && T.contains(QStringLiteral("DEMANDE:EST:ANNUL"))) {
        D.Suite = S::Echec;
        D.Message = Contexte.Message_Annulation.isEmpty() ? Message_Annulation_Offre_Djezzy : Contexte.Message_Annulation;
        return D;
    }
    if (T.contains(QStringLiteral("COURS:DE:TRAITEMENT"))) {
        // The offer's amount is the window's reading of the menu: only the number is checked.
        if (!Texte_Concerne_Operation(Reponse, QString(), Contexte.Numero)) {
            D.Suite = S::Autre_Operation;
            D.Message = Reponse;
            return D;
        }
        D.Suite = S::Succes;
        D.Fermer_Fenetre = true;
        D.Message = Reponse;
        return D;
    }
    return Doute();
}

// ----- Balance chain replies ------------------------------------------------------------------------

Decision_Consultation_Djezzy Analyser_Reponse_Consultation_Djezzy(const Reponse_Modem &Recue, int Compteur_Consultation,
                                                                  int Codage_Ligne)
{
    using G = Genre_Consultation_Djezzy;
    Decision_Consultation_Djezzy D;
    auto Nouvel_Essai = [&] {
        D.Genre = Compteur_Consultation < Limite_Consultations ? G::Redemander : G::Abandonner;
        return D;
    };

    switch (Recue.Nature) {
    case Nature_Reponse::OK:
    case Nature_Reponse::Invite_SMS:
    case Nature_Reponse::Texte:
        return D;
    case Nature_Reponse::Erreur_CME:
        // "+CME ERROR: 100": the phone wants packed septets. Once it has them, the same
        // answer is an error like any other, or the line would ask again without end.
        if (Recue.Code_Erreur == 100 && Codage_Ligne != Codage_Septets) {
            D.Genre = G::Codage_Septets;
            return D;
        }
        return Nouvel_Essai();
    case Nature_Reponse::Erreur:
    case Nature_Reponse::Erreur_CMS:
        return Nouvel_Essai();
    case Nature_Reponse::Information:
        // "+CSQ: 17,99" and "+CBC: 0,85"
        if (Recue.Valeur.contains(u','))
            if (Recue.Prefixe == QLatin1String("+CSQ") || Recue.Prefixe == QLatin1String("+CBC")) {
                D.Genre = Recue.Prefixe == QLatin1String("+CSQ") ? G::Signal : G::Batterie;
                return D;
            }
        D.Genre = G::Inattendue;
        return D;
    case Nature_Reponse::USSD:
        break;
    }

    // What the operator wrote.
    const QString &R = Recue.Corps;
    // "VOTRE SOLDE EST 1 234,50 DA BONUS 200 DA", "VOTRE CRÉDIT EST DE 500 DA" (CRÉDIT or
    // CRDIT: DIT two or three places after CR), "*720#: 1500 DA".
    const int Pos_Solde = Position(QStringLiteral("VOTRE SOLDE EST"), R);
    const int Pos_CR = Position(QStringLiteral("CR"), R);
    const int Pos_DIT = Position(QStringLiteral("DIT"), R);
    const bool Mot_Credit = Pos_CR > 0 && Pos_DIT > 0 && (Pos_DIT - Pos_CR == 2 || Pos_DIT - Pos_CR == 3);
    if (Pos_Solde > 0 || Mot_Credit || Contient(R, QStringLiteral("*720#:"))) {
        const int P = Pos_Solde > 0 ? Pos_Solde : Pos_DIT > 0 ? Pos_DIT : Position(QStringLiteral("#:"), R);
        D.Genre = G::Solde;
        D.Credit = Extraire_Montant_Position(R, P);
        const int Pos_Bonus = Position(QStringLiteral("BONUS"), R);
        D.Bonus = Pos_Bonus > 0 ? Extraire_Montant_Position(R, Pos_Bonus) : 0;
        D.Detail_Bonus = Contient(R, QStringLiteral("TAIL BONUS"));
        return D;
    }
    if (Contient(R, QStringLiteral("MAX NUMBER"))) {
        D.Genre = G::Soldes_Lies;
        return D;
    }
    // "NOMBRE DE TENTATIVES ATTEINT", "VEUILLEZ RESSAYER", "CHOIX NON DISPONIBLE", "TRY AGAIN"
    static const char *const Essayer_Encore[] = {"TENTATIVE", "RESSAYER", "CHOIX NON DISPONIBLE", "NOMBRE DE TENTATIVES",
                                                 "NUMBER", "AGAIN"};
    for (const char *Mot : Essayer_Encore)
        if (Contient(R, QString::fromLatin1(Mot)))
            return Nouvel_Essai();
    D.Genre = G::Inattendue;
    return D;
}
