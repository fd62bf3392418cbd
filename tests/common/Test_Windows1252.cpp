// The modems' bytes are Windows-1252.
#include "Affichage_Texte.h"

#include "common/Windows1252.h"

#include <gtest/gtest.h>

TEST(Windows1252, Octets_Et_Caracteres)
{
    struct Cas { unsigned char Octet; char16_t Caractere; };
    const Cas Table[] = {
        {0x41, u'A'}, {0x80, 0x20AC}, {0x82, 0x201A}, {0x85, 0x2026}, {0x9F, 0x0178},
        {0x81, 0x0081}, {0x8D, 0x008D}, {0x9D, 0x009D}, // undefined: the C1 control
        {0xA0, 0x00A0}, {0xE9, 0x00E9}, {0xFF, 0x00FF}, {0x00, 0x0000},
    };
    for (const Cas &C : Table) {
        SCOPED_TRACE(int(C.Octet));
        EXPECT_EQ(Decoder_Windows1252(QByteArray(1, char(C.Octet))), QString(QChar(C.Caractere)));
        EXPECT_EQ(Coder_Windows1252(QString(QChar(C.Caractere))), QByteArray(1, char(C.Octet)));
    }
    QByteArray Tous;
    for (int V = 0; V < 256; ++V)
        Tous += char(V);
    EXPECT_EQ(Coder_Windows1252(Decoder_Windows1252(Tous)), Tous);
}

TEST(Windows1252, Caracteres_Absents)
{
    EXPECT_EQ(Coder_Windows1252(QString::fromUtf16(u"A\u0101\u0627B")), "A??B");
    EXPECT_EQ(Coder_Windows1252(QString::fromUtf16(u"\U0001F600x")), "?x"); // one character, one "?"
    EXPECT_EQ(Coder_Windows1252(QString(QChar(0xD800))), "?");            // lone surrogate
    EXPECT_EQ(Decoder_Windows1252(QByteArray()), "");
}
