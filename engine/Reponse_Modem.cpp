#include "engine/Reponse_Modem.h"

#include "common/Fontions_Procedures_Unit.h"

#include <algorithm>

namespace {

bool Est_Fin_Ligne(QChar C) { return C == u'\r' || C == u'\n'; }

qsizetype Passer_Blancs(const QString &T, qsizetype I)
{
    while (I < T.size() && T[I] == u' ')
        ++I;
    return I;
}

// The integer written from I on (blanks first), -1 when none; I moves past it.
int Lire_Entier(const QString &T, qsizetype &I)
{
    I = Passer_Blancs(T, I);
    const qsizetype Debut = I;
    while (I < T.size() && I - Debut < 9 && T[I] >= u'0' && T[I] <= u'9')
        ++I;
    return I > Debut ? T.mid(Debut, I - Debut).toInt() : -1;
}

// "+CME ERROR: 100" -> 100; a text after the colon (or none) gives -1.
int Code_Apres_Deux_Points(QStringView Ligne)
{
    const qsizetype P = Ligne.indexOf(u':');
    if (P < 0)
        return -1;
    bool Ok = false;
    const int Code = Ligne.mid(P + 1).trimmed().toInt(&Ok);
    return Ok ? Code : -1;
}

// The prefix of an information line ("+CSQ: 20,99" -> "+CSQ"), with where its value starts.
bool Lire_Prefixe(QStringView Ligne, QString &Prefixe, qsizetype &Apres)
{
    for (qsizetype P = Ligne.indexOf(u'+'); P >= 0; P = Ligne.indexOf(u'+', P + 1)) {
        qsizetype I = P + 1;
        while (I < Ligne.size() && Ligne[I] >= u'A' && Ligne[I] <= u'Z')
            ++I;
        if (I > P + 1 && I < Ligne.size() && Ligne[I] == u':') {
            Prefixe = Ligne.mid(P, I - P).toString();
            Apres = I + 1;
            return true;
        }
    }
    return false;
}

} // namespace

namespace {

// A +CUSD opening found in a line (blanks removed, as the framing reads it).
struct Ouverture_CUSD {
    int Statut = -1;
    qsizetype Guillemet = -1; // place of the quote opening the body in the whole text, -1: none
    bool Ouvre_Corps = false; // the framing reads the body up to its closing quote, line ends included
};

// The first +CUSD opening of the line whose status is followed by a quoted body; with
// Avec_Corps false, the first one with a status at all. S is the line without blanks and
// Places the place in the whole text of each of its characters.
bool Chercher_CUSD(const QString &S, const QList<qsizetype> &Places, bool Avec_Corps, Ouverture_CUSD &O)
{
    static const QLatin1StringView Marque("+CUSD:");
    for (qsizetype P = S.indexOf(Marque); P >= 0; P = S.indexOf(Marque, P + 1)) {
        qsizetype J = P + Marque.size();
        const qsizetype Debut = J;
        while (J < S.size() && J - Debut < 9 && S[J] >= u'0' && S[J] <= u'9')
            ++J;
        if (J == Debut)
            continue;
        const int Statut = S.mid(Debut, J - Debut).toInt();
        const bool Corps = J + 1 < S.size() && S[J] == u',' && S[J + 1] == u'"';
        // The framing opens a body on one status digit 0, 1 or 2.
        if (Avec_Corps && !(Corps && J == Debut + 1 && Statut <= 2))
            continue;
        O.Statut = Statut;
        O.Guillemet = Corps ? Places[J + 1] : -1;
        O.Ouvre_Corps = Avec_Corps;
        return true;
    }
    return false;
}

// Prefix and value of an information line, blanks removed ("+CSQ:20,99").
void Lire_Information(const QString &S, qsizetype P, Reponse_Modem &R)
{
    const qsizetype Deux_Points = S.indexOf(u':', P);
    R.Prefixe = S.mid(P, Deux_Points - P);
    R.Valeur = S.mid(Deux_Points + 1);
}

} // namespace

Reponse_Modem Typer_Reponse_Modem(const QString &Texte_Recu, int Codage_Ligne)
{
    Reponse_Modem R;
    R.Texte_Recu = Texte_Recu;
    const QString &T = Texte_Recu;
    // Each line that may decide the kind starts afresh; the last one read decides.
    const auto Decider = [&R](Nature_Reponse N) {
        R.Nature = N;
        R.Statut_USSD = -1;
        R.Corps.clear();
        R.Codage = -1;
        R.Code_Erreur = -1;
        R.Prefixe.clear();
        R.Valeur.clear();
    };
    bool Apres_Information = false;
    QString S;
    QList<qsizetype> Places;
    qsizetype I = 0;
    while (I < T.size()) {
        while (I < T.size() && Est_Fin_Ligne(T[I]))
            ++I;
        if (I >= T.size())
            break;
        qsizetype Fin = I;
        while (Fin < T.size() && !Est_Fin_Ligne(T[Fin]))
            ++Fin;
        // The line without blanks, as the framing classes it.
        S.resize(Fin - I);
        Places.resize(Fin - I);
        qsizetype Pris = 0;
        QChar *Cible = S.data();
        qsizetype *Place = Places.data();
        for (qsizetype K = I; K < Fin; ++K)
            if (T[K] != u' ') {
                Cible[Pris] = T[K];
                Place[Pris++] = K;
            }
        S.truncate(Pris);
        Places.resize(Pris);
        if (S.isEmpty()) {
            I = Fin;
            continue;
        }
        const bool Information_Avant = Apres_Information;
        Apres_Information = false;

        // In the framing's order: a +CUSD body, a result, an answer of a query; then what
        // the framing does not end a reply on.
        Ouverture_CUSD O;
        qsizetype Marque = -1;
        QString Prefixe;
        qsizetype Apres = 0;
        if (Chercher_CUSD(S, Places, true, O)) {
            Decider(Nature_Reponse::USSD);
        } else if (S == QLatin1String("OK")) {
            R.Contient_OK = true;
            // The OK of a query goes with its answer.
            if (!Information_Avant)
                Decider(Nature_Reponse::OK);
            I = Fin;
            continue;
        } else if (S == QLatin1String("ERROR")) {
            Decider(Nature_Reponse::Erreur);
        } else if (S.startsWith(QLatin1String("+CMEERROR"))) {
            Decider(Nature_Reponse::Erreur_CME);
            R.Code_Erreur = Code_Apres_Deux_Points(S);
        } else if (S.startsWith(QLatin1String("+CMSERROR"))) {
            Decider(Nature_Reponse::Erreur_CMS);
            R.Code_Erreur = Code_Apres_Deux_Points(S);
        } else if ((Marque = S.indexOf(QLatin1String("+CSQ:"))) >= 0 || (Marque = S.indexOf(QLatin1String("+CBC:"))) >= 0
                   || (Marque = S.indexOf(QLatin1String("+CMGS:"))) >= 0) {
            Decider(Nature_Reponse::Information);
            Lire_Information(S, Marque, R);
            Apres_Information = true;
        } else if (Chercher_CUSD(S, Places, false, O)) {
            // A session ended or refused without a text ("+CUSD: 2", "+CUSD: 4").
            Decider(Nature_Reponse::USSD);
        } else if (S.startsWith(u'>')) {
            Decider(Nature_Reponse::Invite_SMS);
        } else if (Lire_Prefixe(S, Prefixe, Apres)) {
            Decider(Nature_Reponse::Information);
            Lire_Information(S, Apres - Prefixe.size() - 1, R);
            Apres_Information = true;
        } else {
            Decider(Nature_Reponse::Texte);
        }

        if (R.Nature == Nature_Reponse::USSD) {
            R.Statut_USSD = O.Statut;
            if (O.Guillemet >= 0) {
                // +CUSD: <status>,"<body>"[,<coding>]: the body may run over several lines.
                // A body the framing does not open ends with its line.
                const qsizetype Debut = O.Guillemet + 1;
                const qsizetype Limite = O.Ouvre_Corps ? T.size() : Fin;
                qsizetype Ferme = T.indexOf(u'"', Debut);
                const bool Fermee = Ferme >= 0 && Ferme < Limite;
                if (!Fermee)
                    Ferme = Limite;
                qsizetype K = Passer_Blancs(T, Ferme + 1);
                if (Fermee && K < T.size() && T[K] == u',') {
                    ++K;
                    R.Codage = Lire_Entier(T, K);
                }
                R.Corps = Decoder_Corps_USSD(T.mid(Debut, Ferme - Debut), R.Codage, Codage_Ligne);
                // The rest of the line that closed the body belongs to this reply.
                Fin = std::max(Fin, std::min(T.size(), Ferme + 1));
                while (Fin < T.size() && !Est_Fin_Ligne(T[Fin]))
                    ++Fin;
            }
        }
        I = Fin;
    }
    R.Texte = R.Nature == Nature_Reponse::USSD ? R.Corps : Decoder_Reponse_USSD(Texte_Recu, Codage_Ligne);
    return R;
}

Reponse_Modem Reponse_USSD(const QString &Corps, int Statut, int Codage)
{
    Reponse_Modem R;
    R.Nature = Nature_Reponse::USSD;
    R.Statut_USSD = Statut;
    R.Codage = Codage;
    R.Corps = Corps;
    R.Texte = Corps;
    R.Texte_Recu = QStringLiteral("+CUSD: %1,\"%2\",%3\r\n").arg(Statut).arg(Corps).arg(Codage);
    return R;
}
