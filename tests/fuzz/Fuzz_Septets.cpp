// The GSM 7-bit codec on any input: bodies to unpack, and texts to pack and unpack.
#include "common/SMSCODEC.h"
#include "common/Windows1252.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void Verifier(bool Condition)
{
    if (!Condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Donnees, size_t Taille)
{
    const QByteArray Octets(reinterpret_cast<const char *>(Donnees), qsizetype(Taille));

    // The bytes as a hex body, good or bad.
    const QByteArray Lus = Convertir_Hexa_Vers_Octets(Octets);
    Verifier(Lus.size() == Octets.size() / 2 || Lus.startsWith("Error Converting Hex To String: "));
    const QString Corps = Decoder_Windows1252(Octets);
    Verifier(Decoder_Septets_Hexa(Corps).size() <= (Octets.size() + 40) * 8 / 7 + 1);

    // The bytes as octets: hex and back.
    Verifier(Convertir_Hexa_Vers_Octets(Convertir_Octets_Vers_Hexa(Octets).toLatin1()) == Octets);

    // The bytes as a text (UTF-16 units): packing then unpacking keeps its codes, but
    // for a last code 0 that unpacking takes for fill.
    QString Texte(qsizetype(Taille / 2), Qt::Uninitialized);
    std::memcpy(Texte.data(), Donnees, size_t(Texte.size()) * 2);
    const QByteArray Codes = Convertir_Texte_Vers_GSM(Texte);
    for (const char C : Codes)
        Verifier(static_cast<unsigned char>(C) < 128);
    const QString Hexa = Coder_Septets_Hexa(Texte);
    Verifier(Hexa.size() == 2 * ((Codes.size() * 7 + 7) / 8));
    const QString Relu = Decoder_Septets_Hexa(Hexa);
    if (Codes.endsWith('\0'))
        Verifier(Relu == Convertir_GSM_Vers_Texte(Codes) || Relu == Convertir_GSM_Vers_Texte(Codes.chopped(1)));
    else
        Verifier(Relu == Convertir_GSM_Vers_Texte(Codes));
    return 0;
}
