// Traffic logs of the lines, and the masking of PINs in them.
#include "engine/Execution_Unit.h"

#include "common/Fontions_Procedures_Unit.h"
#include "common/Parametres_Unit.h"
#include "common/SMSCODEC.h"
#include "engine/Horloge_Moteur.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace {
const QString Masque = QStringLiteral("****");

// Marks that the engine puts after what it wrote or read.
const QString Marques[] = {QStringLiteral(" (Ecriture)"), QStringLiteral(" (Lecture)")};

QStringList Calculer_Pins(const QString (&Reglages)[4])
{
    QStringList Pins;
    // As the commands carry them: cleaned of what an AT command cannot hold.
    for (const QString &Reglage : Reglages)
        if (const QString Pin = Nettoyer_Texte_AT(Reglage); !Pin.isEmpty() && !Pins.contains(Pin))
            Pins << Pin;
    // Longest first, so that a PIN holding another is masked whole.
    std::sort(Pins.begin(), Pins.end(), [](const QString &A, const QString &B) { return A.size() > B.size(); });
    return Pins;
}

// Every logged line is masked: the list is worked out again only when a PIN setting changed.
const QStringList &Pins_Lignes()
{
    static QString Reglages[4];
    static QStringList Pins;
    const QString Actuels[4] = {Pin_Djezzy, Pin_Ooredoo, Pin_Mobilis, Pin_Sellekni};
    if (!std::equal(std::begin(Actuels), std::end(Actuels), std::begin(Reglages))) {
        Pins = Calculer_Pins(Actuels);
        std::copy(std::begin(Actuels), std::end(Actuels), std::begin(Reglages));
    }
    return Pins;
}

// A PIN is a USSD field ("*760*0770000000*500*<PIN>#") or a whole USSD answer ("<PIN>").
bool Ouvre_Champ(QChar C) { return C == u'*' || C == u'"'; }
bool Ferme_Champ(QChar C) { return C == u'#' || C == u'"'; }

// Whether some field opens in T on the character C: a PIN starting with another character
// has nothing to mask there.
bool Champ_Ouvert_Sur(const QString &T, QChar C)
{
    for (qsizetype I = 1; I < T.size(); ++I)
        if (T.at(I) == C && Ouvre_Champ(T.at(I - 1)))
            return true;
    return false;
}

QString Masquer_Champs(const QString &Texte, const QStringList &Pins)
{
    QString T = Texte;
    for (const QString &Pin : Pins) {
        if (!Champ_Ouvert_Sur(T, Pin.at(0)))
            continue;
        int De = 0;
        while ((De = T.indexOf(Pin, De)) >= 0) {
            const int Fin = De + int(Pin.size());
            if (De > 0 && Ouvre_Champ(T.at(De - 1)) && Fin < T.size() && Ferme_Champ(T.at(Fin))) {
                T.replace(De, Pin.size(), Masque);
                De += int(Masque.size());
            } else {
                ++De;
            }
        }
    }
    return T;
}

bool Est_Hexa(QChar C) { return (C >= u'0' && C <= u'9') || (C >= u'A' && C <= u'F') || (C >= u'a' && C <= u'f'); }

// A command coded in packed septets (the line's coding 7) carries its PIN in hex: the
// bodies of CUSD=<digit>,"<hex digits>", each decoded, masked and coded again.
QString Masquer_Septets(const QString &Texte, const QStringList &Pins)
{
    static const QLatin1StringView Marque("CUSD=");
    QString T = Texte;
    // From the last body back, so that a body coded again to another length moves nothing
    // still to do.
    qsizetype De = T.lastIndexOf(Marque);
    while (De >= 0) {
        const qsizetype Corps = De + Marque.size() + 3;
        if (Corps <= T.size() && T.at(Corps - 3) >= u'0' && T.at(Corps - 3) <= u'9' && T.at(Corps - 2) == u','
            && T.at(Corps - 1) == u'"') {
            qsizetype Fin = Corps;
            while (Fin < T.size() && Est_Hexa(T.at(Fin)))
                ++Fin;
            if (Fin > Corps && Fin < T.size() && T.at(Fin) == u'"') {
                const QString Clair = u'"' + Decoder_Septets_Hexa(T.mid(Corps, Fin - Corps)) + u'"';
                const QString Masque_Clair = Masquer_Champs(Clair, Pins);
                if (Masque_Clair != Clair)
                    T.replace(Corps, Fin - Corps, Coder_Septets_Hexa(Masque_Clair.mid(1, Masque_Clair.size() - 2)));
            }
        }
        De = De > 0 ? T.lastIndexOf(Marque, De - 1) : -1;
    }
    return T;
}

// A chunk read may end inside a PIN ("...*91") or start inside one ("57#...").
QString Masquer_Bords(const QString &Texte, const QStringList &Pins)
{
    QString T = Texte;
    QString Marque;
    for (const QString &M : Marques)
        if (T.endsWith(M)) {
            Marque = M;
            T.chop(M.size());
            break;
        }
    // A PIN cut at an edge lies within the longest PIN's length of it, next to a field's
    // edge: a text without such an edge near either end is left as it is.
    const qsizetype Portee = Pins.isEmpty() ? 0 : std::min<qsizetype>(Pins.first().size() + 1, T.size());
    const QStringView Vue(T);
    if (!std::any_of(Vue.cend() - Portee, Vue.cend(), Ouvre_Champ) && !std::any_of(Vue.cbegin(), Vue.cbegin() + Portee, Ferme_Champ))
        return Texte;
    bool Fait = false;
    for (const QString &Pin : Pins) {
        for (int N = int(Pin.size()); N >= 1 && !Fait; --N) {
            if (T.size() > N && T.endsWith(QStringView(Pin).left(N)) && Ouvre_Champ(T.at(T.size() - N - 1))) {
                T.replace(T.size() - N, N, Masque);
                Fait = true;
            }
        }
    }
    Fait = false;
    for (const QString &Pin : Pins) {
        for (int N = int(Pin.size()); N >= 1 && !Fait; --N) {
            if (T.size() > N && T.startsWith(QStringView(Pin).right(N)) && Ferme_Champ(T.at(N))) {
                T.replace(0, N, Masque);
                Fait = true;
            }
        }
    }
    return T + Marque;
}
} // namespace

QString Masquer_Pins(const QString &Texte)
{
    const QStringList &Pins = Pins_Lignes();
    if (Pins.isEmpty() || Texte.isEmpty())
        return Texte;
    // A PIN is masked only against a field's edge ("*", "\"" or "#"): a text without any
    // (a signal answer, a sender's name) has none to mask.
    if (!std::any_of(Texte.cbegin(), Texte.cend(), [](QChar C) { return Ouvre_Champ(C) || Ferme_Champ(C); }))
        return Texte;
    return Masquer_Bords(Masquer_Champs(Masquer_Septets(Texte, Pins), Pins), Pins);
}

// ----- The log of a line -----------------------------------------------------------------------

void TJournal_Trafic::Charger(const QString &Chemin)
{
    FChemin = Chemin;
    FLignes.clear();
    FEn_Attente.clear();
    QFile F(Chemin);
    if (!F.open(QIODevice::ReadOnly))
        return;
    for (QString Ligne : QString::fromUtf8(F.readAll()).split(u'\n')) {
        if (Ligne.endsWith(u'\r'))
            Ligne.chop(1);
        FLignes << Ligne;
    }
    if (!FLignes.isEmpty() && FLignes.last().isEmpty())
        FLignes.removeLast();
}

void TJournal_Trafic::Ajouter(const QString &Ligne) { Ajouter_Masquee(Masquer_Pins(Ligne)); }

void TJournal_Trafic::Ajouter_Masquee(const QString &L)
{
    FLignes << L;
    FEn_Attente << L;
    Enregistrer();
}

bool TJournal_Trafic::Enregistrer()
{
    if (FEn_Attente.isEmpty() || FChemin.isEmpty())
        return true;
    if (!FFichier || FFichier->fileName() != FChemin || !FFichier->isOpen()) {
        QDir().mkpath(QFileInfo(FChemin).absolutePath());
        FFichier = std::make_unique<QFile>(FChemin);
        if (!FFichier->open(QIODevice::WriteOnly | QIODevice::Append)) {
            FFichier.reset();
            return false;
        }
    }
    QByteArray Octets;
    for (const QString &L : std::as_const(FEn_Attente)) {
        Octets += L.toUtf8();
        Octets += '\n';
    }
    // Flushed at once: a crash of the program loses nothing already logged.
    if (FFichier->write(Octets) != Octets.size() || !FFichier->flush()) {
        FFichier.reset(); // opened again at the next line
        return false;
    }
    FEn_Attente.clear();
    return true;
}

// ----- Logging -------------------------------------------------------------------------------

void TExecution_Form::Enregistrer_Trafic(const QString &Texte, int Operateur_ID)
{
    if (!Est_Operateur_Ligne(Operateur_ID))
        return;
    // One entry is one line of the file: no line end stays in it.
    QString T = Texte;
    if (T.contains(u'\r') || T.contains(u'\n'))
        T.removeIf([](QChar C) { return C == u'\r' || C == u'\n'; });
    if (T.isEmpty())
        return;
    // Masked before the time is put after it: a chunk that ends inside a PIN is seen so.
    Ligne(Operateur_ID).Journal_Trafic.Ajouter_Masquee(Masquer_Pins(T) + QStringLiteral("   ")
                                                       + Horloge_Moteur::Horodatage_Ms());
}
