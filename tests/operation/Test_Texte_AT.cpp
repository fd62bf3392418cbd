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
        {QString::fromUtf8("Ré'ponse\t"), QString::fromUtf8("Ré'ponse\t")},
        {"\"\r\n\x1a\x1b", ""},
        {"", ""},
    };
    for (const Cas &C : Table) {
        SCOPED_TRACE(C.Texte.toStdString());
        EXPECT_EQ(Nettoyer_Texte_AT(C.Texte), C.Attendu);
    }
}
