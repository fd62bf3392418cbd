// Texts cleaned before they go between the quotes of an AT command.
#include "common/Fontions_Procedures_Unit.h"

#include <gtest/gtest.h>

TEST(Texte_AT, Caracteres_Retires)
{
    struct Cas { QString Texte, Attendu; };
    const Cas Table[] = {
        {"0661234567", "0661234567"},
        {"06\"12\"34", "061234"},
        {"*610*0661234567*100*1234#\r\nAT+CFUN=0", "*610*0661234567*100*1234#AT+CFUN=0"},
        {QString("ACTIVATION\x1a") + "AT", "ACTIVATIONAT"},
        {QString("ANNULE\x1b"), "ANNULE"},
        {"PixX / Sama (NET)", "PixX / Sama (NET)"},
        {QString::fromUtf8("Ré'ponse"), QString::fromUtf8("Ré'ponse")},
        // every other control character too: a backspace, a NUL, a tab, DEL
        {QString::fromUtf8("Ré'ponse\t"), QString::fromUtf8("Ré'ponse")},
        {QString("38\b162"), "38162"},
        {QString("12") + QChar(0) + "34", "1234"},
        {QString("*760\x7f*"), "*760*"},
        {QString("\x01\x1f\x0b\x0c"), ""},
        {"\"\r\n\x1a\x1b", ""},
        {"", ""},
    };
    for (const Cas &C : Table) {
        SCOPED_TRACE(C.Texte.toStdString());
        EXPECT_EQ(Nettoyer_Texte_AT(C.Texte), C.Attendu);
    }
}
