#pragma once
// The GSM 7-bit default alphabet (3GPP TS 23.038) in its Latin-1 form, septet packing
// and hex writing, as the USSD lines with packed coding use them. Octet strings are
// QByteArray; texts are QString.
//
// Where this unit differs from the standard, peers and stored replies rely on it:
// - code 9 reads Ç (capital); Δ, the Greek capitals and the escape code have no
//   Latin-1 character and read as the character 0;
// - escape + 101 reads as ¤ (164), which stands for the euro sign, and only 164 is
//   sent that way (the real euro sign U+20AC is sent as "@", by its low 8 bits);
// - escape + a code outside the extension table reads as the character of the code's
//   own value, and a final lone escape reads as nothing;
// - packing adds no fill (no CR after seven codes), and unpacking drops a last septet 0.

#include <QByteArray>
#include <QString>

// Builds the alphabet and reverse tables (they are also ready without this call).
void Initialiser_Alphabet_GSM();

// One GSM code per character (by its low 8 bits); an extension character as 27 and its
// second code; a character without a code as 0 ("@").
QByteArray Convertir_Texte_Vers_GSM(const QString &Texte);
QString Convertir_GSM_Vers_Texte(const QByteArray &Codes);

// Two upper-case hex digits per octet.
QString Convertir_Octets_Vers_Hexa(const QByteArray &Octets);
// The octets of the hex pairs (an odd last character ignored), or the text
// "Error Converting Hex To String: " followed by the input when a pair holds a character
// outside "0".."f".
QByteArray Convertir_Hexa_Vers_Octets(const QByteArray &Texte);
// The same on a text: its 8-bit form in, each resulting octet one character out.
QString Convertir_Hexa_Vers_Texte(const QString &Texte);

// Text -> GSM codes -> septets packed into octets -> hex, and back.
QString Coder_Septets_Hexa(const QString &Texte);
QString Decoder_Septets_Hexa(const QString &Texte);
