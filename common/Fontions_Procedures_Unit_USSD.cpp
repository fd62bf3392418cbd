// Coding of USSD texts sent, and decoding and normalising of the replies.
#include "common/Fontions_Procedures_Unit.h"

#include "common/SMSCODEC.h"
#include "common/Texte_Ascii.h"
#include "common/Unicode_Unit.h"

#include <algorithm>

QString Derniere_Commande_Console;

namespace {

Lecteur_Derniere_Commande Lecteur_Commandes;

const QString CRLF = QStringLiteral("\r\n");

// "Crédit" in four-hex-digit codes, as one operator writes it: read as a fixed text.
const QString Credit_UCS2 = QStringLiteral("004300728305006400690074");
const QString Credit_Transmis = QStringLiteral("CREDIT TRANSMIS");

// Characters that the phones' code page turns into others in a plain body: the
// replies write "É" as 0x82 and "À" as 0x85 (CP437 habits read as Windows-1252).
QChar Substituer_Caractere(QChar C)
{
    switch (C.unicode()) {
    case 0x0082: return QLatin1Char('E');
    case 0x201A: return QChar(0x00C9); // É
    case 0x00E9: return QChar(0x00C9); // é -> É
    case 0x00E0: return QChar(0x00C0); // à -> À
    case 0x00EA: return QChar(0x00CA); // ê -> Ê
    case 0x00E7: return QChar(0x00C7); // ç -> Ç
    case 0x2026: return QChar(0x00C0); // … -> À
    case u'?':   return QChar(0x00CA); // ? -> Ê
    case 0x20AC: return QChar(0x00C7); // € -> Ç
    }
    return C;
}

bool Est_Fin_Ligne_Seule(char16_t U)
{
    // 31 ends a line in the operators' texts; vertical tab and form feed (escape + 10
    // of the GSM alphabet) are taken as line ends too.
    return U == 31 || U == 11 || U == 12;
}

} // namespace

QString Lire_Caracteres_Ligne(const QString &Texte)
{
    QString R = Majuscules_Ascii(Texte);
    for (QChar &C : R)
        // "?" stands for "Ê" only inside an operator's text, never in the modem's own lines.
        if (C.unicode() >= 0x80)
            C = Substituer_Caractere(C);
    return R;
}

QString Coder_Texte_USSD(const QString &Texte, int Codage)
{
    switch (Codage) {
    case Codage_Septets:
        return Coder_Septets_Hexa(Texte);
    case Codage_Texte_Clair:
    case Codage_Septets_Lecture:
    case Codage_UCS2:
        return Texte;
    }
    return QString();
}

void Definir_Lecteur_Derniere_Commande(Lecteur_Derniere_Commande Lecteur)
{
    Lecteur_Commandes = std::move(Lecteur);
}

QString Supprimer_Echo_Texte(const QString &Reponse, const QString &Commande)
{
    QString R = Remplacer_Sans_Casse_Ascii(Reponse, Commande, QString());
    R = Remplacer_Sans_Casse_Ascii(R, QStringLiteral("+CUSD:<2> [,<>,<15>]"), QString());
    return Remplacer_Sans_Casse_Ascii(R, QStringLiteral("+CUSD:<1> [,<>,<15>]"), QString());
}

QString Supprimer_Echo_Commande(const QString &Reponse, int Operateur)
{
    QString Commande;
    if (Operateur == 0)
        Commande = Derniere_Commande_Console;
    else if ((Operateur == 5 || Operateur == 6 || Operateur == 7 || Operateur == 9) && Lecteur_Commandes)
        Commande = Lecteur_Commandes(Operateur);
    return Supprimer_Echo_Texte(Reponse, Commande);
}

QString Supprimer_Blancs(const QString &Texte)
{
    if (!Texte.contains(QLatin1Char(' ')))
        return Texte;
    QString R = Texte;
    R.remove(QLatin1Char(' '));
    return R;
}

QString Extraire_Corps_CUSD(const QString &Reponse)
{
    static const QString Marques[] = {
        QStringLiteral("+CUSD: 1,\""), QStringLiteral("+CUSD: 0,\""), QStringLiteral("+CUSD: 2,\""),
    };
    qsizetype Debut = -1;
    for (const QString &Marque : Marques) {
        const qsizetype P = Reponse.indexOf(Marque);
        if (P >= 0) {
            Debut = P + Marque.size();
            break;
        }
    }
    if (Debut < 0) {
        const qsizetype Guillemet = Reponse.indexOf(QLatin1Char('"'));
        if (Guillemet < 0)
            return QString(); // no body at all
        Debut = Guillemet + 1;
    }
    qsizetype Fin = Reponse.indexOf(QLatin1Char('"'), Debut);
    if (Fin < 0)
        Fin = Reponse.size();
    QString Corps = Reponse.mid(Debut, Fin - Debut);
    for (QChar &C : Corps)
        C = Substituer_Caractere(C);
    return Corps;
}

bool Est_Texte_UCS2(const QString &Texte)
{
    if (Texte.size() % 4 != 0)
        return false;
    for (const QChar C : Texte)
        if (!Est_Chiffre_Ascii(C))
            return false;
    for (qsizetype I = 0; I < Texte.size(); I += 4)
        if (Texte[I] != QLatin1Char('0') || Texte[I + 1] != QLatin1Char('0'))
            return false;
    return true;
}

bool Est_Texte_Hexa(const QString &Texte)
{
    if (Texte.size() % 2 != 0)
        return false;
    for (const QChar C : Texte)
        if (!Est_Chiffre_Ascii(C))
            return false;
    return true;
}

QString Decoder_Reponse_USSD(const QString &Reponse, int Codage)
{
    const QString S = Supprimer_Blancs(Reponse);
    if (S.contains(QStringLiteral("CSQ:")) || S.contains(QStringLiteral("CBC:")) || S.contains(QStringLiteral("ERROR"))
        || S.contains(QStringLiteral("+CMGS:")))
        return Majuscules_Ascii(Normaliser_Retours_Ligne(Reponse));
    if (Reponse.contains(Credit_UCS2))
        return Credit_Transmis;
    if (!S.contains(QStringLiteral("+CUSD:0,\"")) && !S.contains(QStringLiteral("+CUSD:1,\""))
        && !S.contains(QStringLiteral("+CUSD:2,\"")))
        return QStringLiteral("OK");
    // 68 wins over 72 when both appear, as the last one read.
    const int Codage_Reponse = S.contains(QStringLiteral("\",68"))   ? int(Codage_Hexa)
                               : S.contains(QStringLiteral("\",72")) ? int(Codage_UCS2)
                               : S.contains(QStringLiteral("\",15")) ? 15
                                                                     : -1;
    return Decoder_Corps_USSD(Extraire_Corps_CUSD(Reponse), Codage_Reponse, Codage);
}

QString Decoder_Corps_USSD(const QString &Corps_Recu, int Codage_Reponse, int Codage_Ligne)
{
    if (Corps_Recu.contains(Credit_UCS2))
        return Credit_Transmis;
    QString Corps = Corps_Recu;
    for (QChar &C : Corps)
        C = Substituer_Caractere(C);
    int Codage = Codage_Ligne;
    if (Codage_Reponse == Codage_UCS2)
        Codage = Codage_UCS2;
    else if (Codage_Reponse == Codage_Hexa)
        Codage = Codage_Hexa;
    else if (Codage_Reponse != 15) {
        // No coding given: a body of hex digits says which.
        if (Est_Texte_UCS2(Corps))
            Codage = Codage_UCS2;
        else if (Est_Texte_Hexa(Corps))
            Codage = Codage_Hexa;
    }
    QString Resultat;
    switch (Codage) {
    case Codage_Texte_Clair: Resultat = Corps; break;
    case Codage_Septets_Lecture:
    case Codage_Septets: Resultat = Decoder_Septets_Hexa(Corps); break;
    case Codage_Hexa: Resultat = Decoder_Texte_Hexa(Corps); break;
    case Codage_UCS2: Resultat = Decoder_Texte_UCS2(Corps); break;
    default: break; // unknown coding: the empty text
    }
    return Majuscules_Ascii(Normaliser_Retours_Ligne(Resultat));
}

QString Extraire_Code_USSD(const QString &Commande)
{
    const QString R = Remplacer_Sans_Casse_Ascii(Commande, QStringLiteral("AT+CUSD=1,\""), QString());
    return Remplacer_Sans_Casse_Ascii(R, QStringLiteral("\",15"), QString());
}

QString Normaliser_Retours_Ligne(const QString &Texte)
{
    // One pass: every line end written as CR LF, and a CR LF never follows another
    // (the same as collapsing CR LF CR LF until none is left). Written in place: every
    // reply and exchange text goes through here.
    const qsizetype N = Texte.size();
    const QChar *Source = Texte.constData();
    // A text without any line end is given back as it is.
    const auto Fin_Ligne = [](char16_t U) { return U == '\r' || U == '\n' || Est_Fin_Ligne_Seule(U); };
    if (std::none_of(Source, Source + N, [&](QChar C) { return Fin_Ligne(C.unicode()); }))
        return Texte;
    QString R(N * 2, Qt::Uninitialized);
    QChar *Cible = R.data();
    QChar *Debut = Cible;
    bool Apres_CRLF = false;
    for (qsizetype I = 0; I < N; ++I) {
        const char16_t U = Source[I].unicode();
        if (!Fin_Ligne(U)) {
            *Cible++ = QChar(U);
            Apres_CRLF = false;
            continue;
        }
        if (U == '\r' && I + 1 < N && Source[I + 1] == QLatin1Char('\n'))
            ++I;
        if (!Apres_CRLF) {
            *Cible++ = QLatin1Char('\r');
            *Cible++ = QLatin1Char('\n');
            Apres_CRLF = true;
        }
    }
    R.truncate(Cible - Debut);
    return R;
}

QString Normaliser_Texte_Reponse(const QString &Texte)
{
    // The text with a colon after it; every CR LF gets a colon before it; two blanks make
    // one colon, and a blank, '-', '_', '.' or ',' another; then each run of colons is
    // cut down by runs of 8, 7, ... 2 in turn, each made one colon. Done in two passes
    // over the text rather than one per replacement.
    QString R(Texte.size() * 2 + 1, Qt::Uninitialized);
    QChar *Cible = R.data();
    QChar *Debut = Cible;
    const qsizetype N = Texte.size();
    const QChar *Source = Texte.constData();
    for (qsizetype I = 0; I < N; ++I) {
        const char16_t U = Source[I].unicode();
        if (U == '\r' && I + 1 < N && Source[I + 1] == QLatin1Char('\n')) {
            *Cible++ = QLatin1Char(':');
            *Cible++ = QLatin1Char('\r');
            *Cible++ = QLatin1Char('\n');
            ++I;
        } else if (U == ' ') {
            qsizetype Blancs = 1;
            while (I + 1 < N && Source[I + 1] == QLatin1Char(' ')) {
                ++Blancs;
                ++I;
            }
            for (qsizetype K = Blancs / 2 + Blancs % 2; K > 0; --K)
                *Cible++ = QLatin1Char(':');
        } else if (U == '-' || U == '_' || U == '.' || U == ',') {
            *Cible++ = QLatin1Char(':');
        } else {
            *Cible++ = QChar(U);
        }
    }
    *Cible++ = QLatin1Char(':');
    // Runs of colons, each cut down as the replacements in turn would.
    QChar *Fin = Cible;
    Cible = Debut;
    for (QChar *P = Debut; P < Fin;) {
        if (*P != QLatin1Char(':')) {
            *Cible++ = *P++;
            continue;
        }
        qsizetype Longueur = 0;
        while (P < Fin && *P == QLatin1Char(':')) {
            ++Longueur;
            ++P;
        }
        for (qsizetype Motif = 8; Motif >= 2; --Motif)
            Longueur = Longueur / Motif + Longueur % Motif;
        for (; Longueur > 0; --Longueur)
            *Cible++ = QLatin1Char(':');
    }
    R.truncate(Cible - Debut);
    return R;
}

QString Normaliser_Sans_E(const QString &Texte)
{
    QString R(Texte.size(), Qt::Uninitialized);
    QChar *Cible = R.data();
    QChar *Debut = Cible;
    for (const QChar C : Texte)
        if ((Est_Lettre_Ascii(C) || Est_Chiffre_Ascii(C)) && C != QLatin1Char('E') && C != QLatin1Char('e'))
            *Cible++ = C;
    R.truncate(Cible - Debut);
    return R;
}
