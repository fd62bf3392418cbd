// Any bytes a modem may send, fed to a line's reply assembler in reads of every size.
// First byte: the line (operator) and its coding; second byte: the line's last command
// and the seed of the read sizes; the rest: the bytes. Checks that nothing crashes,
// that the buffer stays bounded, that no text appears from nowhere, that only modem
// errors are typed as errors, and that where the reads fall does not change the replies
// nor their kinds.
#include "engine/Assembleur_Reponse.h"

#include <QList>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void Verifier(bool Condition, unsigned Ligne = __builtin_LINE())
{
    if (Condition)
        return;
    std::fprintf(stderr, "Check failed at line %u\n", Ligne);
    std::abort();
}

const int Operateurs[] = {5, 6, 7, 9, 0};
const int Codages[] = {1, 7, 3, 68, 72, 0, 15, 99};
const char *const Commandes[] = {
    "", "AT+CUSD=1,\"*100#\",15", "AT+CSQ", "AT+CSCS=\"GSM\"", "A", "AT+CUSD=1,\"AA180C3602\",15",
};

struct Bilan {
    QList<Nature_Reponse> Natures;
    QString Texte_Sans_Fins_Ligne; // every reply taken out, then what still waits
};

QString Sans_Fins_Ligne(QString Texte)
{
    Texte.remove(QLatin1Char('\r'));
    Texte.remove(QLatin1Char('\n'));
    return Texte;
}

Bilan Alimenter(Assembleur_Reponse A, int Codage, const QString &Commande, const QList<QByteArray> &Lectures)
{
    Bilan B;
    qsizetype Entres = 0, Sortis = 0;
    for (const QByteArray &Lecture : Lectures) {
        const Resultat_Reception R = A.Recevoir(Lecture, Commande, Codage);
        Verifier(R.Morceau.size() <= 2 * Lecture.size());
        Verifier(A.Taille_Tampon() <= A.Taille_Max());
        Verifier(R.Caracteres_Perdus >= 0);
        Entres += R.Morceau.size();
        Sortis += R.Caracteres_Perdus;
        for (const Reponse_Modem &Rep : R.Reponses) {
            Verifier(!Rep.Est_Erreur() || QString(Rep.Texte_Recu).remove(QLatin1Char(' ')).contains(QLatin1String("ERROR")));
            // An operator's text is read as such: its body is what the reply reads as.
            Verifier(Rep.Nature != Nature_Reponse::USSD || Rep.Texte == Rep.Corps);
            Sortis += Rep.Texte_Recu.size();
            B.Natures << Rep.Nature;
            B.Texte_Sans_Fins_Ligne += Sans_Fins_Ligne(Rep.Texte_Recu);
        }
        // Replies, losses and what waits come out of what arrived, never more.
        Verifier(Sortis + A.Taille_Tampon() <= Entres);
    }
    B.Texte_Sans_Fins_Ligne += Sans_Fins_Ligne(A.Tampon());
    return B;
}

} // namespace

// The sanitizer's quick unwinding of allocation stacks runs into Qt's frames (built
// without frame pointers) and stores a new garbage stack nearly every time, so a long
// run outgrows the memory limit. Errors still show where they happen; to see where the
// memory was allocated, run a crash file again with ASAN_OPTIONS=malloc_context_size=30.
extern "C" const char *__asan_default_options()
{
    return "malloc_context_size=0";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Donnees, size_t Taille)
{
    if (Taille < 2)
        return 0;
    const int Operateur = Operateurs[Donnees[0] % 5];
    const int Codage = Codages[(Donnees[0] / 5) % 8];
    const QString Commande = QString::fromLatin1(Commandes[Donnees[1] % 6]);
    const QByteArray Octets(reinterpret_cast<const char *>(Donnees + 2), qsizetype(Taille - 2));

    // Byte by byte for short inputs only: a read each byte costs more than the rest.
    QList<QByteArray> Par_Octet;
    for (const char O : Octets.left(256))
        Par_Octet << QByteArray(1, O);
    if (Octets.size() > 256)
        Par_Octet << Octets.mid(256);
    QList<QByteArray> Au_Hasard;
    uint32_t Graine = Donnees[1] * 2654435761u + 1;
    for (qsizetype I = 0; I < Octets.size();) {
        Graine = Graine * 1103515245u + 12345u;
        const qsizetype Longueur = 1 + (Graine >> 16) % 48;
        Au_Hasard << Octets.mid(I, Longueur);
        I += Longueur;
    }

    const Assembleur_Reponse Ligne(Operateur);
    const Bilan Entier = Alimenter(Ligne, Codage, Commande, {Octets});
    const Bilan Octet = Alimenter(Ligne, Codage, Commande, Par_Octet);
    const Bilan Hasard = Alimenter(Ligne, Codage, Commande, Au_Hasard);
    // Without an echo to remove (its removal follows the reads, as the modem's own
    // echo does) and below the buffer's limit, the same replies come out however the
    // bytes were read.
    if (Commande.isEmpty() && !Octets.contains('<') && 2 * Octets.size() <= Ligne.Taille_Max()) {
        Verifier(Octet.Natures == Entier.Natures && Hasard.Natures == Entier.Natures);
        Verifier(Octet.Texte_Sans_Fins_Ligne == Entier.Texte_Sans_Fins_Ligne);
        Verifier(Hasard.Texte_Sans_Fins_Ligne == Entier.Texte_Sans_Fins_Ligne);
    }

    // A small limit, so that every input reaches it: the buffer stays within it
    // whatever state the cut falls in.
    const Assembleur_Reponse Petite_Ligne(Operateur, 16 + Donnees[1] % 200);
    Alimenter(Petite_Ligne, Codage, Commande, {Octets});
    Alimenter(Petite_Ligne, Codage, Commande, Au_Hasard);
    return 0;
}
