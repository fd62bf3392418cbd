#include "engine/Assembleur_Reponse.h"

#include "common/Fontions_Procedures_Unit.h"
#include "common/Texte_Ascii.h"
#include "common/Windows1252.h"

#include <algorithm>

namespace {

// Opening of a +CUSD text, blanks removed.
// +CUSD: 1,"1:Flexy 2:Offres",15   (Djezzy menu)
const QLatin1StringView Marques_CUSD[] = {
    QLatin1StringView("+CUSD:0,\""),
    QLatin1StringView("+CUSD:1,\""),
    QLatin1StringView("+CUSD:2,\""),
};
constexpr qsizetype Longueur_Marque_CUSD = 9;

// Lines the modem sends of its own accord, or that answer nothing the engine asked;
// a line holding one of these is dropped.
const QLatin1StringView Lignes_Non_Sollicitees[] = {
    QLatin1StringView("HCSQ"),      // ^HCSQ:"LTE",46,37,128,16   (Huawei signal report)
    QLatin1StringView("RSSI"),      // ^RSSI:18                   (Huawei signal report)
    QLatin1StringView("\"GSM\""),   // AT+CSCS="GSM"              (echo of the character-set step)
};

// Modem error results, blanks removed: the whole line, or its start.
struct Erreur_Modem {
    QLatin1StringView Texte;
    bool Debut_Seulement;
};
const Erreur_Modem Erreurs_Modem[] = {
    {QLatin1StringView("ERROR"), false},     // ERROR
    {QLatin1StringView("+CMEERROR"), true},  // +CME ERROR: 100
    {QLatin1StringView("+CMSERROR"), true},  // +CMS ERROR: 500
};

// Answers that end a query, blanks removed; Avec_SMS: only on the lines that send SMS.
struct Reponse_Information {
    QLatin1StringView Marque;
    bool Avec_SMS;
};
const Reponse_Information Reponses_Information[] = {
    {QLatin1StringView("+CSQ:"), false},  // +CSQ: 20,99   (signal, answer to AT+CSQ)
    {QLatin1StringView("+CBC:"), false},  // +CBC: 0,85    (battery)
    {QLatin1StringView("+CMGS:"), true},  // +CMGS: 12     (SMS sent, Mobilis and Sellekni)
};

// The SIM's identity, blanks removed: 603021234567890 or +CIMI:603021234567890 (the lines
// that read it); its digits, empty when the line is none.
QStringView Chiffres_Identite_SIM(QStringView S)
{
    static const QLatin1StringView Marque("+CIMI:");
    if (S.startsWith(Marque))
        S = S.mid(Marque.size());
    if (S.size() < 6 || S.size() > 15)
        return {};
    for (const QChar C : S)
        if (C < u'0' || C > u'9')
            return {};
    return S;
}

bool Lit_Identite_SIM(int Operateur) { return Operateur == 5 || Operateur == 7 || Operateur == 9; }

// The help text that some modems send with a +CUSD reply; removed with the echo.
constexpr qsizetype Longueur_Aide_CUSD = 20; // "+CUSD:<2> [,<>,<15>]"

bool Est_Fin_Ligne(QChar C)
{
    return C == QLatin1Char('\r') || C == QLatin1Char('\n');
}

qsizetype Chercher_Fin_Ligne(const QString &Texte, qsizetype Depuis)
{
    for (qsizetype I = Depuis; I < Texte.size(); ++I)
        if (Est_Fin_Ligne(Texte[I]))
            return I;
    return -1;
}

qsizetype Passer_Fins_Ligne(const QString &Texte, qsizetype Depuis)
{
    while (Depuis < Texte.size() && Est_Fin_Ligne(Texte[Depuis]))
        ++Depuis;
    return Depuis;
}

QString Sans_Blancs(QStringView Ligne)
{
    // Written in place: every line read goes through here.
    QString R(Ligne.size(), Qt::Uninitialized);
    QChar *Cible = R.data();
    QChar *Debut = Cible;
    for (const QChar C : Ligne)
        if (C != QLatin1Char(' '))
            *Cible++ = C;
    R.truncate(Cible - Debut);
    return R;
}

// Place of the first +CUSD opening in S (blanks removed), -1 when none.
qsizetype Chercher_Marque_CUSD(const QString &S)
{
    qsizetype Premiere = -1;
    for (const QLatin1StringView Marque : Marques_CUSD) {
        const qsizetype P = S.indexOf(Marque);
        if (P >= 0 && (Premiere < 0 || P < Premiere))
            Premiere = P;
    }
    return Premiere;
}

} // namespace

QString Construire_Morceau_Port(const QByteArray &Octets)
{
    // Written in place: every chunk read goes through here.
    QByteArray Filtres(Octets.size() * 2, Qt::Uninitialized);
    char *Sortie = Filtres.data();
    for (const char O : Octets) {
        const auto B = static_cast<unsigned char>(O);
        if (B == 10 || B == 13) {
            *Sortie++ = '\r';
            *Sortie++ = '\n';
        } else if (B >= 32) {
            *Sortie++ = O;
        }
    }
    Filtres.truncate(Sortie - Filtres.constData());
    return Decoder_Windows1252(Filtres);
}

Assembleur_Reponse::Assembleur_Reponse(int Operateur, qsizetype Taille_Max)
    : FOperateur(Operateur), FTaille_Max(std::max<qsizetype>(Taille_Max, 2))
{
}

Resultat_Reception Assembleur_Reponse::Recevoir(const QByteArray &Octets, const QString &Derniere_Commande,
                                                int Codage_Ligne)
{
    Resultat_Reception Resultat;
    // Read once: the log and the replies hold the same characters.
    Resultat.Morceau = Lire_Caracteres_Ligne(Construire_Morceau_Port(Octets));
    FLigne += Resultat.Morceau;
    const qsizetype Depuis = Retirer_Echo(Derniere_Commande);
    Analyser(Resultat, Codage_Ligne, Depuis);
    Limiter_Taille(Resultat);
    return Resultat;
}

qsizetype Assembleur_Reponse::Retirer_Echo(const QString &Derniere_Commande)
{
    if (Derniere_Commande != FCommande_Verifiee) {
        FCommande_Verifiee = Derniere_Commande;
        FEcho_Verifie = 0;
    }
    // The command holds no line end, so its echo lies inside the unfinished line; only
    // the new text and what could start an echo just before it need looking at.
    const qsizetype Longueur = std::max(Derniere_Commande.size(), Longueur_Aide_CUSD);
    const qsizetype Debut = std::clamp(FEcho_Verifie - (Longueur - 1), qsizetype(0), FLigne.size());
    const QStringView Fenetre = QStringView(FLigne).mid(Debut);
    // Quick look first: most reads hold neither the command nor the help text. The echo
    // is found as it is removed, ASCII letters without regard to case.
    const bool Echo_Possible = Chercher_Sans_Casse_Ascii(Fenetre, Derniere_Commande) >= 0 || Fenetre.contains(QLatin1Char('<'));
    if (Echo_Possible) {
        const QString Queue = Fenetre.toString();
        const QString Nette = Supprimer_Echo_Texte(Queue, Derniere_Commande);
        if (Nette.size() != Queue.size()) {
            FLigne.truncate(Debut);
            FLigne += Nette;
        }
    }
    FEcho_Verifie = FLigne.size();
    return Debut;
}

bool Assembleur_Reponse::Ouvre_Nouvelle_Reponse(QStringView Ligne) const
{
    const QString S = Sans_Blancs(Ligne);
    for (const QLatin1StringView Marque : Marques_CUSD)
        if (S.startsWith(Marque))
            return true;
    for (const Reponse_Information &Reponse : Reponses_Information)
        if ((!Reponse.Avec_SMS || FOperateur == 6 || FOperateur == 9) && S.startsWith(Reponse.Marque))
            return true;
    return false;
}

Assembleur_Reponse::Genre_Ligne Assembleur_Reponse::Classer_Ligne(QStringView Ligne) const
{
    const QString S = Sans_Blancs(Ligne);
    const qsizetype Marque = Chercher_Marque_CUSD(S);
    if (Marque >= 0)
        return S.indexOf(QLatin1Char('"'), Marque + Longueur_Marque_CUSD) >= 0 ? Genre_Ligne::Reponse_CUSD
                                                                              : Genre_Ligne::Ouverture_Corps;
    for (const QLatin1StringView Motif : Lignes_Non_Sollicitees)
        if (Ligne.contains(Motif))
            return Genre_Ligne::Non_Sollicitee;
    for (const Erreur_Modem &Erreur : Erreurs_Modem)
        if (Erreur.Debut_Seulement ? S.startsWith(Erreur.Texte) : S == Erreur.Texte)
            return Genre_Ligne::Erreur;
    for (const Reponse_Information &Reponse : Reponses_Information)
        if ((!Reponse.Avec_SMS || FOperateur == 6 || FOperateur == 9) && S.contains(Reponse.Marque))
            return Genre_Ligne::Information;
    if (Lit_Identite_SIM(FOperateur) && !Chiffres_Identite_SIM(S).isEmpty())
        return Genre_Ligne::Identite_SIM;
    return Genre_Ligne::Ordinaire;
}

void Assembleur_Reponse::Analyser(Resultat_Reception &Resultat, int Codage_Ligne, qsizetype Depuis)
{
    // FLigne is scanned line by line; Debut is where its first unsettled line starts.
    // Before Depuis it holds no line end (the text of earlier reads, unchanged).
    qsizetype Debut = 0;
    qsizetype Fin = Chercher_Fin_Ligne(FLigne, Depuis);
    while (Fin >= 0) {
        const qsizetype Suite = Passer_Fins_Ligne(FLigne, Fin);
        const QStringView Ligne = QStringView(FLigne).mid(Debut, Fin - Debut);

        Genre_Ligne Genre;
        if (FDans_Corps && Ouvre_Nouvelle_Reponse(Ligne)) {
            // The quoted text before never closed (a reply cut off): a new reply starts.
            // What came before that +CUSD line stays.
            Resultat.Caracteres_Perdus += FTampon.size() - FDebut_Corps;
            FTampon.truncate(FDebut_Corps);
            FDans_Corps = false;
            Genre = Classer_Ligne(Ligne);
        } else if (FDans_Corps) {
            Genre = Ligne.contains(QLatin1Char('"')) ? Genre_Ligne::Reponse_CUSD : Genre_Ligne::Ordinaire;
        } else {
            Genre = Classer_Ligne(Ligne);
        }

        qsizetype Fin_Reponse = -1;
        switch (Genre) {
        case Genre_Ligne::Non_Sollicitee:
            break;
        case Genre_Ligne::Ouverture_Corps:
            FDans_Corps = true;
            FDebut_Corps = FTampon.size();
            FTampon += QStringView(FLigne).mid(Debut, Suite - Debut);
            break;
        case Genre_Ligne::Ordinaire:
            // Inside a quoted text an "OK" is the operator's word, not a result.
            if (FDans_Corps || Sans_Blancs(Ligne) != QLatin1String("OK") || Compter_OK())
                FTampon += QStringView(FLigne).mid(Debut, Suite - Debut);
            break;
        case Genre_Ligne::Erreur:
            FResultat_Du = FResultat_Precedent_Du = false;
            Fin_Reponse = Suite;
            break;
        case Genre_Ligne::Reponse_CUSD:
            Fin_Reponse = Suite;
            break;
        case Genre_Ligne::Information:
        case Genre_Ligne::Identite_SIM: {
            // The query's OK goes with it when it came in the same read.
            Fin_Reponse = Suite;
            const qsizetype Fin_OK = Chercher_Fin_Ligne(FLigne, Suite);
            if (Fin_OK >= 0 && Sans_Blancs(QStringView(FLigne).mid(Suite, Fin_OK - Suite)) == QLatin1String("OK")) {
                Fin_Reponse = Passer_Fins_Ligne(FLigne, Fin_OK);
                // Counted as any OK: the modem answers its commands in turn, so it may be
                // the result of a command written before the one that waits now.
                Compter_OK();
            }
            break;
        }
        }

        if (Fin_Reponse >= 0) {
            QString Texte_Recu = FTampon;
            Texte_Recu += QStringView(FLigne).mid(Debut, Fin_Reponse - Debut);
            FTampon.clear();
            FDans_Corps = false;
            Livrer(Resultat, std::move(Texte_Recu), Codage_Ligne);
            if (Genre == Genre_Ligne::Identite_SIM) {
                // A line of digits alone says nothing by itself: it is typed for what it answers.
                Reponse_Modem &Identite = Resultat.Reponses.last();
                Identite.Nature = Nature_Reponse::Information;
                Identite.Prefixe = QStringLiteral("+CIMI");
                Identite.Valeur = Chiffres_Identite_SIM(Sans_Blancs(Ligne)).toString();
                // Digits are no USSD text to decode.
                Identite.Texte = Identite.Valeur;
            }
            Debut = Fin_Reponse;
        } else {
            Debut = Suite;
        }
        Fin = Chercher_Fin_Ligne(FLigne, Debut);
    }
    if (Debut > 0)
        FLigne.remove(0, Debut);
    FEcho_Verifie = FLigne.size();
}

void Assembleur_Reponse::Commande_Ecrite()
{
    FResultats_Suivis = true;
    FResultat_Precedent_Du = FResultat_Du;
    FResultat_Du = true;
}

bool Assembleur_Reponse::Compter_OK()
{
    if (!FResultats_Suivis)
        return true;
    if (FResultat_Precedent_Du) {
        // The command before this one had its answer without its OK yet: this is it.
        FResultat_Precedent_Du = false;
        return false;
    }
    if (FResultat_Du) {
        FResultat_Du = false;
        return true;
    }
    // Owed to no command written since the line began to count (a leftover).
    return false;
}

void Assembleur_Reponse::Livrer(Resultat_Reception &Resultat, QString Texte_Recu, int Codage_Ligne)
{
    Resultat.Reponses.append(Typer_Reponse_Modem(Texte_Recu, Codage_Ligne));
}

void Assembleur_Reponse::Limiter_Taille(Resultat_Reception &Resultat)
{
    const qsizetype Taille = FTampon.size() + FLigne.size();
    if (Taille <= FTaille_Max)
        return;
    // Cut well below the limit, so that a stream of garbage is cut now and then, not at
    // every read.
    const qsizetype Surplus = Taille - FTaille_Max / 2;
    Resultat.Caracteres_Perdus += Surplus;
    if (Surplus <= FTampon.size()) {
        FTampon.remove(0, Surplus);
        FDebut_Corps = std::max<qsizetype>(0, FDebut_Corps - Surplus);
        return;
    }
    const qsizetype Dans_Ligne = Surplus - FTampon.size();
    FTampon.clear();
    FDebut_Corps = 0;
    FLigne.remove(0, Dans_Ligne);
    FEcho_Verifie = std::max<qsizetype>(0, FEcho_Verifie - Dans_Ligne);
}
