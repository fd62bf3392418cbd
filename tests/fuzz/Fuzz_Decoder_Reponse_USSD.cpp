// Any bytes a modem may send, read as a complete reply by Decoder_Reponse_USSD and
// the parsing procedures after it. First byte: the line's coding; the rest: the reply.
#include "common/Fontions_Procedures_Unit.h"
#include "common/Windows1252.h"

#include <cstdint>
#include <cstdlib>

namespace {

void Verifier(bool Condition)
{
    if (!Condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Donnees, size_t Taille)
{
    if (Taille < 1)
        return 0;
    static const int Codages[] = {1, 7, 3, 68, 72, 15, 0, 99};
    const int Codage = Codages[Donnees[0] % 8];
    const QByteArray Octets(reinterpret_cast<const char *>(Donnees + 1), qsizetype(Taille - 1));

    const QString Reponse = Decoder_Windows1252(Octets);
    Verifier(Coder_Windows1252(Reponse) == Octets);

    const QString Texte = Decoder_Reponse_USSD(Reponse, Codage);
    // Upper case, one CR LF per line end, and no blow-up of the size.
    for (const QChar C : Texte)
        Verifier(C < QLatin1Char('a') || C > QLatin1Char('z'));
    Verifier(!Texte.contains(QStringLiteral("\r\n\r\n")));
    Verifier(Texte.size() <= 2 * Reponse.size() + 64);

    Verifier(Supprimer_Echo_Texte(Reponse, QStringLiteral("AT+CUSD=1,\"*100#\",15")).size() <= Reponse.size());
    const QString Normalise = Normaliser_Texte_Reponse(Texte);
    Verifier(!Normalise.contains(QStringLiteral("::")));
    Verifier(Normaliser_Sans_E(Texte).size() <= Texte.size());

    // What the parsers then read out of it.
    const QString Option = Get_Numero_Option(QStringLiteral("POUR CONFIRMER"), Texte);
    for (const QChar C : Option)
        Verifier(C >= QLatin1Char('0') && C <= QLatin1Char('9'));
    Verifier(Extraire_Montant_Apres(Texte, QStringLiteral("SOLDE")) >= 0);
    Verifier(Extraire_Montant_Position(Texte, 1) >= 0);
    for (const QString &Ligne : Texte.split(QStringLiteral("\r\n"))) {
        QString Numero, Libelle;
        int Montant = 0;
        Decouper_Ligne_Offre(Ligne, Numero, Libelle, Montant);
        Verifier(Montant >= 0);
        Decouper_Ligne_Offre_Sellekni(Ligne, Numero, Libelle, Montant);
        Verifier(Montant >= 0);
    }
    return 0;
}
