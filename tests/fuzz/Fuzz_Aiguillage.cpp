// Any bytes a modem may send to a line, gathered by the line's reply assembler and then
// dispatched as the engine does: raw re-send or the parser of the line's state, which may
// change between replies. First byte: the line and its coding; second: its state and its
// last command; the rest: the bytes, read in chunks whose sizes come from the bytes.
// Checks that nothing crashes or grows without bound, that only a modem error is ever
// written again, at most ten times per request, never once an operation's request was
// accepted, that a reply only ever reaches a parser of its own line, that a reply of
// another kind than the last command asks for reaches none, and that reading the numbers
// and amounts a text names never fails. A chunk whose first byte is 0x57 ("W") stands for
// a command written.
#include "engine/Aiguillage_Reponse.h"
#include "engine/Appariement_Reponse.h"

#include <QRegularExpression>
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

const int Operateurs[] = {5, 6, 7, 9};
const int Codages[] = {1, 7, 1, 7};
const int Etats[] = {0, 1, 2, 6, 8, 9, 10, 11, 13, 14, 3, -1};
const char *const Commandes[] = {"", "AT+CUSD=1,\"*760*0770123456*500*1234#\",15", "AT+CSQ", "AT+CBC",
                                 "AT+CUSD=1,\"1\",15", "AT+CSCS=\"GSM\""};

// The parsers that belong to each line.
bool Parseur_De_La_Ligne(Parseur_Reponse P, int Operateur)
{
    using R = Parseur_Reponse;
    switch (P) {
    case R::Aucun:
        return true;
    case R::Flexy_Djezzy:
    case R::Thematique_Djezzy:
    case R::Consultation_Djezzy:
        return Operateur == 7;
    case R::Flexy_Ooredoo:
    case R::Thematique_Ooredoo:
    case R::Convert_Bonus_Ooredoo:
    case R::Consultation_Ooredoo:
        return Operateur == 5;
    case R::Flexy_Mobilis:
    case R::Consultation_Mobilis:
        return Operateur == 6;
    case R::Thematique_Sellekni:
    case R::Recharge_Sellekni:
    case R::Consultation_Sellekni:
        return Operateur == 9;
    }
    return false;
}

bool Est_Dialogue_Operation(int Etat) { return Etat == 1 || Etat == 9 || Etat == 13; }

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Donnees, size_t Taille)
{
    if (Taille < 2)
        return 0;
    const int Operateur = Operateurs[Donnees[0] % 4];
    const int Codage = Codages[(Donnees[0] >> 2) % 4];
    int Etat = Etats[Donnees[1] % 12];
    const QString Commande = QString::fromLatin1(Commandes[(Donnees[1] >> 4) % 6]);
    Assembleur_Reponse A(Operateur);

    int Compteur_Erreurs = 0;
    size_t I = 2;
    while (I < Taille) {
        // Chunk sizes from the bytes themselves: 1 to 64.
        const size_t Longueur = std::min<size_t>(Taille - I, 1 + Donnees[I] % 64);
        const QByteArray Lecture(reinterpret_cast<const char *>(Donnees + I), qsizetype(Longueur));
        I += Longueur;
        if (Lecture.startsWith('W'))
            A.Commande_Ecrite();
        const Resultat_Reception R = A.Recevoir(Lecture, Commande, Codage);
        Verifier(A.Taille_Tampon() <= A.Taille_Max());
        for (const Reponse_Modem &Reponse : R.Reponses) {
            Texte_Concerne_Operation(Reponse.Texte, QStringLiteral("1000"), QStringLiteral("0770123456"));
            if (!Reponse_Attendue(Operateur, Etat, Commande, Reponse)) {
                Verifier(!Reponse.Est_Erreur() || Choisir_Parseur(Operateur, Etat) == Parseur_Reponse::Aucun);
                continue;
            }
            const bool Signal = Reponse.Est_Information(QLatin1StringView("+CSQ"));
            if (Signal || Reponse.Est_Information(QLatin1StringView("+CBC")))
                Verifier(Commande.isEmpty() || Commande.startsWith(QLatin1String(Signal ? "AT+CSQ" : "AT+CBC"))
                         || Commande.startsWith(QLatin1String("AT+CSCS")));
            if (Renvoyer_Brut(Reponse, Etat, Commande, Compteur_Erreurs)) {
                ++Compteur_Erreurs;
                Verifier(Compteur_Erreurs <= Renvois_Max);
                Verifier(!Commande.isEmpty());
                Verifier(Reponse.Nature == Nature_Reponse::Erreur || Reponse.Nature == Nature_Reponse::Erreur_CMS);
                Verifier(QString(Reponse.Texte_Recu).remove(QLatin1Char(' ')).contains(QLatin1String("ERROR")));
                if (Est_Dialogue_Operation(Etat))
                    for (QString Ligne : Reponse.Texte_Recu.split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts))
                        Verifier(Ligne.remove(QLatin1Char(' ')) != QLatin1String("OK"));
                continue;
            }
            const Parseur_Reponse P = Choisir_Parseur(Operateur, Etat);
            Verifier(Parseur_De_La_Ligne(P, Operateur));
            // A parser may move the line on: the next reply meets another state.
            if (P != Parseur_Reponse::Aucun)
                Etat = Etats[(Etat + Reponse.Texte.size()) % 12];
        }
    }
    return 0;
}
