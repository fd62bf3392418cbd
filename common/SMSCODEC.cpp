#include "common/SMSCODEC.h"

#include "common/Windows1252.h"

#include <array>

namespace {

// GSM code -> Latin-1 value; 0 where Latin-1 has no character (Δ, Greek, escape).
constexpr std::array<unsigned char, 128> Alphabet = {
    '@',  0xA3, '$',  0xA5, 0xE8, 0xE9, 0xF9, 0xEC, 0xF2, 0xC7, '\n', 0xD8, 0xF8, '\r', 0xC5, 0xE5,
    0,    '_',  0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0xC6, 0xE6, 0xDF, 0xC9,
    ' ',  '!',  '"',  '#',  0xA4, '%',  '&',  '\'', '(',  ')',  '*',  '+',  ',',  '-',  '.',  '/',
    '0',  '1',  '2',  '3',  '4',  '5',  '6',  '7',  '8',  '9',  ':',  ';',  '<',  '=',  '>',  '?',
    0xA1, 'A',  'B',  'C',  'D',  'E',  'F',  'G',  'H',  'I',  'J',  'K',  'L',  'M',  'N',  'O',
    'P',  'Q',  'R',  'S',  'T',  'U',  'V',  'W',  'X',  'Y',  'Z',  0xC4, 0xD6, 0xD1, 0xDC, 0xA7,
    0xBF, 'a',  'b',  'c',  'd',  'e',  'f',  'g',  'h',  'i',  'j',  'k',  'l',  'm',  'n',  'o',
    'p',  'q',  'r',  's',  't',  'u',  'v',  'w',  'x',  'y',  'z',  0xE4, 0xF6, 0xF1, 0xFC, 0xE0,
};

constexpr unsigned char Echappement = 27;

// Character value -> GSM code, filled by walking the codes upwards so that the higher
// code wins a shared entry: a character without a code gets 0 ("@"), and the
// character 0 itself gets 27, the last of the codes that hold 0.
constexpr std::array<unsigned char, 256> Construire_Inverse()
{
    std::array<unsigned char, 256> Inverse{};
    for (int Code = 0; Code < 128; ++Code)
        Inverse[Alphabet[Code]] = static_cast<unsigned char>(Code);
    return Inverse;
}
constexpr std::array<unsigned char, 256> Inverse = Construire_Inverse();
static_assert(Inverse[0] == 27 && Inverse['@'] == 0 && Inverse[0xE9] == 5);

struct Extension { unsigned char Code; unsigned char Caractere; };
// Reached through the escape code; 164 (¤) stands for the euro sign.
constexpr Extension Extensions[] = {
    {10, 12}, {20, '^'}, {40, '{'}, {41, '}'}, {47, '\\'},
    {60, '['}, {61, '~'}, {62, ']'}, {64, '|'}, {101, 164},
};

int Code_Extension(unsigned char Caractere)
{
    for (const Extension &E : Extensions)
        if (E.Caractere == Caractere)
            return E.Code;
    return -1;
}

int Caractere_Extension(unsigned char Code)
{
    for (const Extension &E : Extensions)
        if (E.Code == Code)
            return E.Caractere;
    return -1;
}

const char Chiffres_Hexa[] = "0123456789ABCDEF";

// Value of a character between "0" and "f" that is not a hex digit: 0.
int Valeur_Hexa(unsigned char C)
{
    if (C >= '0' && C <= '9') return C - '0';
    if (C >= 'A' && C <= 'F') return C - 'A' + 10;
    if (C >= 'a' && C <= 'f') return C - 'a' + 10;
    return 0;
}

QByteArray Emballer_Septets(const QByteArray &Codes)
{
    const qsizetype N = Codes.size();
    QByteArray Octets((N * 7 + 7) / 8, '\0');
    qsizetype Sortie = 0;
    int Decalage = 0;
    for (qsizetype I = 0; I < N; ++I) {
        if (Decalage == 7) {
            Decalage = 0; // this code's bits went out with the one before
            continue;
        }
        unsigned Octet = static_cast<unsigned char>(Codes[I]) >> Decalage;
        if (I + 1 < N)
            Octet |= unsigned(static_cast<unsigned char>(Codes[I + 1])) << (7 - Decalage);
        Octets[Sortie++] = char(Octet & 0xFF);
        ++Decalage;
    }
    return Octets;
}

QByteArray Deballer_Septets(const QByteArray &Octets)
{
    const qsizetype L = Octets.size();
    const qsizetype Nombre = L * 8 / 7;
    QByteArray Septets(Nombre, '\0');
    unsigned Masque = 127, Retenue = 0;
    int Decalage = 7;
    qsizetype Lu = 0, Ecrit = 0;
    while (Ecrit < Nombre) {
        if (Masque == 0) {
            Septets[Ecrit++] = char(Retenue);
            Masque = 127, Decalage = 7, Retenue = 0;
            continue;
        }
        if (Lu >= L)
            break;
        const unsigned B = static_cast<unsigned char>(Octets[Lu++]);
        Septets[Ecrit++] = char((((B & Masque) << (7 - Decalage)) | Retenue) & 0x7F);
        Retenue = (B & ~Masque & 0xFF) >> Decalage;
        Masque >>= 1;
        --Decalage;
    }
    Septets.truncate(Ecrit);
    // A sender's zero fill after seven codes in seven octets.
    if (!Septets.isEmpty() && Septets.back() == 0)
        Septets.chop(1);
    return Septets;
}

} // namespace

void Initialiser_Alphabet_GSM()
{
    // The tables are constants built at compile time; nothing is left to do at start.
}

QByteArray Convertir_Texte_Vers_GSM(const QString &Texte)
{
    QByteArray Codes;
    Codes.reserve(Texte.size());
    for (const QChar C : Texte) {
        const unsigned char Bas = static_cast<unsigned char>(C.unicode() & 0xFF);
        const int Ext = Code_Extension(Bas);
        if (Ext >= 0) {
            Codes += char(Echappement);
            Codes += char(Ext);
        } else {
            Codes += char(Inverse[Bas]);
        }
    }
    return Codes;
}

QString Convertir_GSM_Vers_Texte(const QByteArray &Codes)
{
    QString R;
    R.reserve(Codes.size());
    const qsizetype N = Codes.size();
    for (qsizetype I = 0; I < N; ++I) {
        // Codes come from septets; a stray high bit is ignored.
        const unsigned char Code = static_cast<unsigned char>(Codes[I]) & 0x7F;
        if (Code != Echappement) {
            R += QChar(char16_t(Alphabet[Code]));
            continue;
        }
        if (I + 1 >= N)
            break; // a final lone escape gives nothing
        const unsigned char Second = static_cast<unsigned char>(Codes[++I]);
        const int Ext = Caractere_Extension(Second);
        R += QChar(char16_t(Ext >= 0 ? Ext : Second));
    }
    return R;
}

QString Convertir_Octets_Vers_Hexa(const QByteArray &Octets)
{
    QString R(Octets.size() * 2, Qt::Uninitialized);
    QChar *Sortie = R.data();
    for (const char O : Octets) {
        const unsigned char B = static_cast<unsigned char>(O);
        *Sortie++ = QLatin1Char(Chiffres_Hexa[B >> 4]);
        *Sortie++ = QLatin1Char(Chiffres_Hexa[B & 0x0F]);
    }
    return R;
}

QByteArray Convertir_Hexa_Vers_Octets(const QByteArray &Texte)
{
    const qsizetype Paires = Texte.size() / 2;
    QByteArray Octets(Paires, '\0');
    for (qsizetype I = 0; I < Paires; ++I) {
        const unsigned char Haut = static_cast<unsigned char>(Texte[2 * I]);
        const unsigned char Bas = static_cast<unsigned char>(Texte[2 * I + 1]);
        if (Haut < '0' || Haut > 'f' || Bas < '0' || Bas > 'f')
            return QByteArrayLiteral("Error Converting Hex To String: ") + Texte;
        Octets[I] = char(Valeur_Hexa(Haut) << 4 | Valeur_Hexa(Bas));
    }
    return Octets;
}

QString Convertir_Hexa_Vers_Texte(const QString &Texte)
{
    return QString::fromLatin1(Convertir_Hexa_Vers_Octets(Coder_Windows1252(Texte)));
}

QString Coder_Septets_Hexa(const QString &Texte)
{
    return Convertir_Octets_Vers_Hexa(Emballer_Septets(Convertir_Texte_Vers_GSM(Texte)));
}

QString Decoder_Septets_Hexa(const QString &Texte)
{
    // Same octets as taking the characters of Convertir_Hexa_Vers_Texte back as octets.
    const QByteArray Octets = Convertir_Hexa_Vers_Octets(Coder_Windows1252(Texte));
    if (Octets.isEmpty())
        return QString();
    return Convertir_GSM_Vers_Texte(Deballer_Septets(Octets));
}
