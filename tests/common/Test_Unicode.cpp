// The two-hex-digit and UCS2 tables of hex-coded replies.
#include "Affichage_Texte.h"

#include "common/Unicode_Unit.h"

#include <gtest/gtest.h>

TEST(Tables_Unicode, Decodage_Des_Corps)
{
    struct Cas { const char *Nom; QString Corps; QString Hexa; QString UCS2; };
    const QString Blanc = QStringLiteral(" ");
    const Cas Table[] = {
        {"solde", "534F4C4445", "SOLDE", "   "},
        {"e aigu capital", "43E9", QStringLiteral("CÉ"), Blanc},
        {"fin de ligne", "410A42", "A\r\nB", "  "},
        {"code absent", "41F0", "A ", Blanc},
        {"longueur impaire", "414", "A ", Blanc},
        {"texte clair", "SOLDE 100DA", "SOLDE 100DA", "SOLDE 100DA"},
        {"CBC", "CBC", "CBC", "CBC"},
        {"hexa pris pour du texte", "CAFE", QStringLiteral("Ê "), Blanc},
        {"vide", "", "", ""},
        {"hexa minuscule", "e9", Blanc, Blanc}, // codes compare exactly
    };
    for (const Cas &C : Table) {
        SCOPED_TRACE(C.Nom);
        EXPECT_EQ(Decoder_Texte_Hexa(C.Corps), C.Hexa);
        EXPECT_EQ(Decoder_Texte_UCS2(C.Corps), C.UCS2);
    }
    EXPECT_EQ(Decoder_Texte_UCS2("0053006F006C00640065"), "Solde");
    EXPECT_EQ(Decoder_Texte_UCS2("062706440633064406270645"),
              QString::fromUtf16(u"\u0627\u0644\u0633\u0644\u0627\u0645"));
    EXPECT_EQ(Decoder_Texte_UCS2("0041000A0042"), "A\r\nB");
    EXPECT_EQ(Decoder_Texte_UCS2("00410"), "A "); // a last group of 1 to 3 gives a blank
}

TEST(Tables_Unicode, Codes_Particuliers)
{
    struct Cas { const char *Code; QString Attendu; };
    const Cas Hexa[] = {
        {"E7", QStringLiteral("Ç")}, {"E8", QStringLiteral("È")}, {"E9", QStringLiteral("É")},
        {"EA", QStringLiteral("ê")}, {"E6", QStringLiteral("æ")}, {"A0", QStringLiteral("Â")},
        {"C0", QStringLiteral("À")}, {"CF", QStringLiteral("Ï")}, {"D0", " "}, {"F0", " "},
        {"7E", "~"}, {"7F", " "}, {"1F", " "}, {"0A", "\r\n"}, {"0a", " "}, {"041", " "},
    };
    for (const Cas &C : Hexa) {
        SCOPED_TRACE(C.Code);
        EXPECT_EQ(Convertir_Code_Hexa(C.Code), C.Attendu);
    }
    const Cas UCS2[] = {
        {"00E7", QStringLiteral("Ç")}, {"00E9", QStringLiteral("É")}, {"00EF", QStringLiteral("ï")},
        {"00A0", QStringLiteral("Â")}, {"8305", QStringLiteral("É")}, {"000A", "\r\n"},
        {"0112", QStringLiteral("Ē")}, {"0117", QStringLiteral("ė")}, {"0118", " "},
        {"061F", QString(QChar(0x061F))}, {"0621", QString(QChar(0x0621))},
        {"062B", " "},                                   // theh: not in the table
        {"063A", QString(QChar(0x063A))},
        {"063B", QString(QChar(0x0643))}, {"063C", QString(QChar(0x0643))}, // kaf
        {"063D", QString(QChar(0x064A))}, {"063F", QString(QChar(0x064A))}, // yeh
        {"0640", QString(QChar(0x0640))}, {"064A", QString(QChar(0x064A))},
        {"064B", " "}, {"0660", " "}, {"00e9", " "}, {"E9", " "}, {"000E9", " "},
    };
    for (const Cas &C : UCS2) {
        SCOPED_TRACE(C.Code);
        EXPECT_EQ(Convertir_Code_UCS2(C.Code), C.Attendu);
    }
}

TEST(Tables_Unicode, Nombre_De_Codes)
{
    // Every other code gives a blank: the tables hold exactly 129 and 178 codes.
    int Hexa = 0, UCS2 = 0;
    for (int V = 0; V < 0x100; ++V)
        Hexa += Convertir_Code_Hexa(QStringLiteral("%1").arg(V, 2, 16, QLatin1Char('0')).toUpper()) != " ";
    for (int V = 0; V < 0x10000; ++V)
        UCS2 += Convertir_Code_UCS2(QStringLiteral("%1").arg(V, 4, 16, QLatin1Char('0')).toUpper()) != " ";
    EXPECT_EQ(Hexa, 129 - 1); // "20" gives the blank itself
    EXPECT_EQ(UCS2, 178 - 1); // likewise "0020"
}

TEST(Tables_Unicode, Texte_Clair)
{
    struct Cas { const char *Texte; bool Clair; };
    const Cas Table[] = {
        {"SOLDE", true}, {"g", true}, {"0041ABCDEF", false}, {"", false},
        {"12CBC34", true}, {"00E9", false}, {"!?", false},
    };
    for (const Cas &C : Table) {
        SCOPED_TRACE(C.Texte);
        EXPECT_EQ(Est_Texte_Clair(C.Texte), C.Clair);
    }
    EXPECT_FALSE(Est_Texte_Clair(QStringLiteral("ÉÀ"))); // ASCII letters only
}

// The unit's form carries no behaviour: the decoding never needs one (the program makes
// none), a form made changes no result, and it holds and shows nothing of its own.
TEST(Tables_Unicode, Forme_Sans_Comportement)
{
    ASSERT_EQ(Unicode_Form, nullptr);
    const QString Corps = QStringLiteral("0053006F006C0064006500200031003000300020004400410020");
    const QString Sans_Forme = Decoder_Texte_UCS2(Corps);
    EXPECT_EQ(Sans_Forme, "Solde 100 DA ");
    {
        QWidget Parent;
        auto *Forme = new TUnicode_Form(&Parent);
        Unicode_Form = Forme;
        EXPECT_EQ(Decoder_Texte_UCS2(Corps), Sans_Forme);
        EXPECT_EQ(Decoder_Texte_Hexa(QStringLiteral("534F4C4445")), "SOLDE");
        // Found by its component name, as the program's forms are; empty and hidden.
        EXPECT_EQ(Parent.findChild<QWidget *>(QStringLiteral("Unicode_Form")), Forme);
        EXPECT_TRUE(Forme->children().isEmpty());
        EXPECT_FALSE(Forme->isVisible());
        Unicode_Form = nullptr;
    }
}
