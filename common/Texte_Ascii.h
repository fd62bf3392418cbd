#pragma once
// Small string helpers with the original's rules: positions count from 1, an empty
// pattern is never found, and case, digits and letters are plain ASCII only.

#include <QString>
#include <QStringView>
#include <algorithm>
#include <climits>

inline bool Est_Chiffre_Ascii(QChar C) { return C.unicode() >= '0' && C.unicode() <= '9'; }

inline bool Est_Lettre_Ascii(QChar C)
{
    const char16_t U = C.unicode();
    return (U >= 'A' && U <= 'Z') || (U >= 'a' && U <= 'z');
}

inline QChar Majuscule_Ascii(QChar C)
{
    const char16_t U = C.unicode();
    return (U >= 'a' && U <= 'z') ? QChar(char16_t(U - 32)) : C;
}

// Only a-z become A-Z; é stays é.
inline QString Majuscules_Ascii(const QString &Texte)
{
    // Copied only from the first letter that changes: most texts read are upper case already.
    const QChar *Source = Texte.constData();
    qsizetype I = 0;
    while (I < Texte.size() && Majuscule_Ascii(Source[I]) == Source[I])
        ++I;
    if (I == Texte.size())
        return Texte;
    QString R = Texte;
    QChar *Cible = R.data();
    for (; I < R.size(); ++I)
        Cible[I] = Majuscule_Ascii(Cible[I]);
    return R;
}

// 1-based place of Motif in Texte from place Depuis, 0 when absent or Motif is empty.
inline int Position_Texte(const QString &Motif, const QString &Texte, int Depuis = 1)
{
    if (Motif.isEmpty() || Depuis < 1)
        return 0;
    return int(Texte.indexOf(Motif, Depuis - 1, Qt::CaseSensitive)) + 1;
}

inline bool Contient_Motif(const QString &Texte, const QString &Motif)
{
    return Position_Texte(Motif, Texte) > 0;
}

// Place of Motif in Texte from Depuis on, ASCII letters compared without regard to case;
// -1 when absent. Neither text is copied.
inline qsizetype Chercher_Sans_Casse_Ascii(QStringView Texte, QStringView Motif, qsizetype Depuis = 0)
{
    if (Motif.isEmpty() || Texte.size() < Motif.size())
        return -1;
    const QChar Premier = Majuscule_Ascii(Motif[0]);
    const qsizetype Dernier = Texte.size() - Motif.size();
    for (qsizetype P = std::max<qsizetype>(Depuis, 0); P <= Dernier; ++P) {
        if (Majuscule_Ascii(Texte[P]) != Premier)
            continue;
        qsizetype K = 1;
        while (K < Motif.size() && Majuscule_Ascii(Texte[P + K]) == Majuscule_Ascii(Motif[K]))
            ++K;
        if (K == Motif.size())
            return P;
    }
    return -1;
}

// Every occurrence of Motif (ASCII letters compared without regard to case, left to
// right, without overlap) replaced by Par; an empty Motif changes nothing.
inline QString Remplacer_Sans_Casse_Ascii(const QString &Texte, const QString &Motif, const QString &Par)
{
    qsizetype P = Chercher_Sans_Casse_Ascii(Texte, Motif);
    // Most texts hold no occurrence: given back as they are.
    if (P < 0)
        return Texte;
    QString R;
    qsizetype Debut = 0;
    for (; P >= 0; P = Chercher_Sans_Casse_Ascii(Texte, Motif, Debut)) {
        R += QStringView(Texte).mid(Debut, P - Debut);
        R += Par;
        Debut = P + Motif.size();
    }
    R += QStringView(Texte).mid(Debut);
    return R;
}

// Reads a text of ASCII digits only as a 32-bit signed integer; false when it is empty,
// holds anything else, or does not fit.
inline bool Lire_Entier_Chiffres(QStringView Chiffres, int &Valeur)
{
    if (Chiffres.isEmpty())
        return false;
    long long V = 0;
    for (QChar C : Chiffres) {
        if (!Est_Chiffre_Ascii(C))
            return false;
        V = V * 10 + (C.unicode() - '0');
        if (V > INT_MAX)
            return false;
    }
    Valeur = int(V);
    return true;
}

// The same, 0 when the text cannot be read.
inline int Entier_Chiffres_Ou_Zero(QStringView Chiffres)
{
    int V = 0;
    return Lire_Entier_Chiffres(Chiffres, V) ? V : 0;
}
