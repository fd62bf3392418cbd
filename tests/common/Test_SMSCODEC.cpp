// GSM 7-bit alphabet, septet packing and hex, as the packed USSD lines use them.
#include "Affichage_Texte.h"

#include "common/SMSCODEC.h"

#include <gtest/gtest.h>

namespace {

QByteArray Octets(std::initializer_list<int> Valeurs)
{
    QByteArray R;
    for (const int V : Valeurs)
        R += char(V);
    return R;
}

// Every character that has a GSM code of its own, base table and extension.
QString Alphabet_Complet()
{
    QString R = QStringLiteral("@£$¥èéùìòÇ\nØø\rÅå_ÆæßÉ !\"#¤%&'()*+,-./0123456789:;<=>?"
                               "¡ABCDEFGHIJKLMNOPQRSTUVWXYZÄÖÑÜ§¿abcdefghijklmnopqrstuvwxyzäöñüà");
    return R + QStringLiteral("^{}\\[~]|") + QChar(12);
}

} // namespace

TEST(Septets, Emballage_Et_Deballage)
{
    struct Cas { const char *Texte; const char *Hexa; };
    const Cas Table[] = {
        {"Solde", "D3379B5C06"},
        {"*123#", "AA986C3602"},
        {"*100#", "AA180C3602"},
        {"1234567", "31D98C56B3DD00"},   // seven codes: no fill, last octet 00
        {"12345678", "31D98C56B3DD70"},  // eight codes in seven octets
        {"", ""},
    };
    for (const Cas &C : Table) {
        SCOPED_TRACE(C.Texte);
        EXPECT_EQ(Coder_Septets_Hexa(QString::fromUtf8(C.Texte)), QString::fromLatin1(C.Hexa));
        EXPECT_EQ(Decoder_Septets_Hexa(QString::fromLatin1(C.Hexa)), QString::fromUtf8(C.Texte));
    }
    EXPECT_EQ(Decoder_Septets_Hexa("d3379b5c06"), "Solde"); // lower-case hex reads too
}

TEST(Septets, Aller_Retour_De_Toutes_Les_Longueurs)
{
    // Every length up to past the 255 codes of the original's 8-bit counts, so each
    // place of a code among the eight of a group is crossed; no text ends with "@".
    const QString Alphabet = Alphabet_Complet();
    for (int N = 1; N <= 300; ++N) {
        QString Texte;
        for (int I = 0; I < N; ++I)
            Texte += Alphabet[(I * 7 + N) % Alphabet.size()];
        if (Texte.endsWith(QLatin1Char('@')))
            Texte.back() = QLatin1Char('A');
        SCOPED_TRACE(N);
        const QString Hexa = Coder_Septets_Hexa(Texte);
        ASSERT_EQ(Decoder_Septets_Hexa(Hexa), Texte);
    }
    // A last "@" is code 0, which unpacking takes for a sender's fill.
    EXPECT_EQ(Decoder_Septets_Hexa(Coder_Septets_Hexa("AB@")), "AB");
}

TEST(Alphabet_GSM, Codes_Des_Caracteres)
{
    struct Cas { QString Texte; QByteArray Codes; };
    const Cas Table[] = {
        {QStringLiteral("é"), Octets({5})},
        {QStringLiteral("Ö"), Octets({92})},
        {QStringLiteral("ß"), Octets({30})},
        {QStringLiteral("Ç"), Octets({9})},
        {QStringLiteral("à"), Octets({127})},
        {QStringLiteral("¡¿"), Octets({64, 96})},
        {QStringLiteral("{"), Octets({27, 40})},
        {QStringLiteral("\\"), Octets({27, 47})},
        {QString(QChar(12)), Octets({27, 10})},
        {QStringLiteral("¤"), Octets({27, 101})},  // ¤ stands for the euro sign
        {QStringLiteral("€"), Octets({0})},        // U+20AC by its low 8 bits: no code
        {QStringLiteral("ç"), Octets({0})},        // no code: "@"
        {QString(QChar(0)), Octets({27})},         // the last of the codes without a character
        {QString(QChar(0x0101)), Octets({0})},     // low 8 bits 1: no code
    };
    for (const Cas &C : Table) {
        SCOPED_TRACE(C.Texte.toStdString());
        EXPECT_EQ(Convertir_Texte_Vers_GSM(C.Texte), C.Codes);
    }
}

TEST(Alphabet_GSM, Caracteres_Des_Codes)
{
    struct Cas { const char *Nom; QByteArray Codes; QString Texte; };
    const Cas Table[] = {
        {"e accent aigu", Octets({5}), QStringLiteral("é")},
        {"O trema", Octets({92}), QStringLiteral("Ö")},
        {"eszett", Octets({30}), QStringLiteral("ß")},
        {"C cedille capitale", Octets({9}), QStringLiteral("Ç")},
        {"delta sans caractere", Octets({16}), QString(QChar(0))},
        {"accolade", Octets({27, 40}), QStringLiteral("{")},
        {"euro", Octets({27, 101}), QStringLiteral("¤")},
        {"saut de page", Octets({27, 10}), QString(QChar(12))},
        {"second code hors table", Octets({27, 65}), QStringLiteral("A")},
        {"echappement final seul", Octets({'A', 27}), QStringLiteral("A")},
        {"echappement double", Octets({27, 27}), QString(QChar(27))},
    };
    for (const Cas &C : Table) {
        SCOPED_TRACE(C.Nom);
        EXPECT_EQ(Convertir_GSM_Vers_Texte(C.Codes), C.Texte);
    }
    // Whole alphabet both ways.
    EXPECT_EQ(Convertir_GSM_Vers_Texte(Convertir_Texte_Vers_GSM(Alphabet_Complet())), Alphabet_Complet());
}

TEST(Hexa, Lecture_Et_Ecriture)
{
    EXPECT_EQ(Convertir_Octets_Vers_Hexa(Octets({0x00, 0x0F, 0xA5, 0xFF})), "000FA5FF");
    struct Cas { const char *Hexa; QByteArray Octets; };
    const Cas Table[] = {
        {"414243", "ABC"},
        {"61a0", Octets({0x61, 0xA0})},
        {"414", "A"},                    // odd last character ignored
        {"", ""},
        {"4G", "@"},                      // one meaningless octet (0x40), not an error
        {"4 ", "Error Converting Hex To String: 4 "},
        {"41\"2", "Error Converting Hex To String: 41\"2"},
        {"4g", "Error Converting Hex To String: 4g"}, // 'g' is past "f"
    };
    for (const Cas &C : Table) {
        SCOPED_TRACE(C.Hexa);
        EXPECT_EQ(Convertir_Hexa_Vers_Octets(C.Hexa), C.Octets);
    }
    EXPECT_EQ(Convertir_Hexa_Vers_Texte("41E9"), QStringLiteral("Aé"));
    // Every octet survives hex and back.
    QByteArray Tous;
    for (int V = 0; V < 256; ++V)
        Tous += char(V);
    EXPECT_EQ(Convertir_Hexa_Vers_Octets(Convertir_Octets_Vers_Hexa(Tous).toLatin1()), Tous);
}

TEST(Septets, Corps_Invalide)
{
    // Bad hex is unpacked as the octets of the error text: meaningless, never a crash.
    const QString Lu = Decoder_Septets_Hexa("4 ");
    EXPECT_FALSE(Lu.isEmpty());
    EXPECT_FALSE(Lu.contains("Error"));
    EXPECT_EQ(Decoder_Septets_Hexa("4"), ""); // one hex character: no octet
    // Large bodies, valid or not, give a text of their own order of size.
    EXPECT_EQ(Decoder_Septets_Hexa(QString(200000, QLatin1Char('Z'))).size(), 114285 - 1); // last 0 dropped
    EXPECT_LT(Decoder_Septets_Hexa(QString(200000, QLatin1Char('!'))).size(), 240000);
}
