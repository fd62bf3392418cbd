/*
 * Converts text into the byte and hex forms the simulated modem sends, reading each QString one
 * UTF-16 unit at a time. Windows-1252 goes both ways through a single 32-slot table for bytes
 * 0x80..0x9F. Hexa_Octets hexes those bytes, Hexa_UCS2 hexes the units themselves, and
 * Septets_Hexa maps characters to GSM codes and packs them before hexing. The functions keep no
 * state between calls.
 */
#include "tools/modemsim/Codage_Sim.h"

#include <array>

namespace Modemsim {

namespace {

// Windows-1252 0x80..0x9F; 0 where the code page has no character.
constexpr std::array<char16_t, 32> Cp1252_80_9F = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// GSM 03.38 default alphabet, indexed by code; 27 is the escape to the extension table.
constexpr std::array<char16_t, 128> Alphabet_GSM = {
    u'@',   u'£',   u'$',   u'¥',   u'è',   u'é',   u'ù',   u'ì',   u'ò',   u'Ç',   u'\n',
    u'Ø',   u'ø',   u'\r',  u'Å',   u'å',   0x0394, u'_',   0x03A6, 0x0393, 0x039B, 0x03A9,
    0x03A0, 0x03A8, 0x03A3, 0x0398, 0x039E, 0x001B, u'Æ',   u'æ',   u'ß',   u'É',   u' ',
    u'!',   u'"',   u'#',   u'¤',   u'%',   u'&',   u'\'',  u'(',   u')',   u'*',   u'+',
    u',',   u'-',   u'.',   u'/',   u'0',   u'1',   u'2',   u'3',   u'4',   u'5',   u'6',
    u'7',   u'8',   u'9',   u':',   u';',   u'<',   u'=',   u'>',   u'?',   u'¡',   u'A',
    u'B',   u'C',   u'D',   u'E',   u'F',   u'G',   u'H',   u'I',   u'J',   u'K',   u'L',
    u'M',   u'N',   u'O',   u'P',   u'Q',   u'R',   u'S',   u'T',   u'U',   u'V',   u'W',
    u'X',   u'Y',   u'Z',   u'Ä',   u'Ö',   u'Ñ',   u'Ü',   u'§',   u'¿',   u'a',   u'b',
    u'c',   u'd',   u'e',   u'f',   u'g',   u'h',   u'i',   u'j',   u'k',   u'l',   u'm',
    u'n',   u'o',   u'p',   u'q',   u'r',   u's',   u't',   u'u',   u'v',   u'w',   u'x',
    u'y',   u'z',   u'ä',   u'ö',   u'ñ',   u'ü',   u'à'};

// Code is the septet written after the escape code 27 for a character outside the default
// alphabet.
struct Extension_GSM {
    char16_t Caractere;
    char Code;
};
constexpr std::array<Extension_GSM, 10> Extensions_GSM = {{{u'\f', 10},
                                                            {u'^', 20},
                                                            {u'{', 40},
                                                            {u'}', 41},
                                                            {u'\\', 47},
                                                            {u'[', 60},
                                                            {u'~', 61},
                                                            {u']', 62},
                                                            {u'|', 64},
                                                            {0x20AC, 101}}};

// toHex gives two lower-case digits per byte; they are raised to upper case here.
QString Hexa(const QByteArray &Octets) { return QString::fromLatin1(Octets.toHex().toUpper()); }

} // namespace

QByteArray Octets_Windows_1252(const QString &Texte)
{
    QByteArray Octets;
    Octets.reserve(Texte.size());
    for (const QChar C : Texte) {
        const char16_t U = C.unicode();
        char Octet = '?';
        // Every unit up to 0xFF becomes its own byte, 0x80..0x9F included, so only units above
        // 0xFF search the table; its zero slots can never match them, and a unit found nowhere
        // stays '?'.
        if (U <= 0xFF) {
            Octet = static_cast<char>(U);
        } else {
            for (int I = 0; I < 32; ++I)
                if (Cp1252_80_9F[I] == U)
                    Octet = static_cast<char>(0x80 + I);
        }
        Octets.append(Octet);
    }
    return Octets;
}

QString Texte_Windows_1252(const QByteArray &Octets)
{
    QString Texte;
    Texte.reserve(Octets.size());
    for (const char O : Octets) {
        const auto U = static_cast<unsigned char>(O);
        // A byte of 0x80..0x9F with a non-zero slot becomes that slot's character; bytes with a
        // zero slot, and all other bytes, keep their value as code point, so Octets_Windows_1252
        // gives back the very same bytes.
        const char16_t C = (U >= 0x80 && U <= 0x9F && Cp1252_80_9F[U - 0x80]) ? Cp1252_80_9F[U - 0x80] : U;
        Texte.append(QChar(C));
    }
    return Texte;
}

QString Hexa_Octets(const QString &Texte) { return Hexa(Octets_Windows_1252(Texte)); }

QString Hexa_UCS2(const QString &Texte)
{
    QString Resultat;
    // The text is read by UTF-16 unit, so a character beyond U+FFFF gives eight digits, one group
    // of four per surrogate.
    for (const QChar C : Texte)
        Resultat += QStringLiteral("%1").arg(C.unicode(), 4, 16, QLatin1Char('0')).toUpper();
    return Resultat;
}

QString Septets_Hexa(const QString &Texte)
{
    QByteArray Codes;
    for (const QChar C : Texte) {
        int Code = -1;
        // Index 27 is skipped so that a U+001B in the text is never taken for the escape code.
        for (int I = 0; I < 128 && Code < 0; ++I)
            if (Alphabet_GSM[I] == C.unicode() && I != 27)
                Code = I;
        if (Code >= 0) {
            Codes.append(static_cast<char>(Code));
            continue;
        }
        // Outside the default alphabet, an extension character goes out as 27 followed by its
        // code; any other character goes out as the single code '?' with no escape.
        char Suite = '?';
        bool Trouve = false;
        for (const Extension_GSM &E : Extensions_GSM)
            if (E.Caractere == C.unicode()) {
                Suite = E.Code;
                Trouve = true;
            }
        if (Trouve)
            Codes.append(char(27));
        Codes.append(Suite);
    }
    // Each septet goes in at bit offset 7*i, low bits first.
    QByteArray Octets((Codes.size() * 7 + 7) / 8, '\0');
    // The buffer is 7n bits rounded up to whole bytes: eight septets fill exactly seven bytes.
    for (int I = 0; I < Codes.size(); ++I) {
        const int Bit = I * 7;
        const unsigned Valeur = static_cast<unsigned char>(Codes[I]) & 0x7F;
        Octets[Bit / 8] = static_cast<char>(static_cast<unsigned char>(Octets[Bit / 8]) | ((Valeur << (Bit % 8)) & 0xFF));
        // A septet starting at bit 0 or 1 of a byte fits in it; from bit 2 on, its high bits spill
        // into the next byte, which no earlier septet has touched, so plain assignment is enough.
        // For the second septet, Bit is 7: its low bit becomes bit 7 of byte 0, and Valeur >> 1
        // fills byte 1.
        if (Bit % 8 > 1)
            Octets[Bit / 8 + 1] = static_cast<char>(Valeur >> (8 - Bit % 8));
    }
    return Hexa(Octets);
}

} // namespace Modemsim
