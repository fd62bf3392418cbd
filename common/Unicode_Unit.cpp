/*
 * Decodes replies written as hex codes, two digits per character or four, into text.
 * Decoder_Par_Groupes returns a text judged readable unchanged; otherwise it cuts the text into
 * groups of fixed width and maps each through Code_Hexa or Code_UCS2. These check the code with
 * Valeur_Code and look it up in Caractere_Latin or Caractere_UCS2; an unknown or malformed code
 * gives one blank.
 */
#include "common/Unicode_Unit.h"

#include "common/Texte_Ascii.h"

TUnicode_Form *Unicode_Form = nullptr;

namespace {

const QString Blanc = QStringLiteral(" ");
const QString Fin_Ligne = QStringLiteral("\r\n");

// Value of an exact code of Chiffres upper-case hex digits; -1 for anything else.
int Valeur_Code(QStringView Code, int Chiffres)
{
    // Example: "4A" with 2 digits gives 74; "4a" gives -1 because lower-case digits are refused;
    // "4A1" gives -1 for its length.
    if (Code.size() != Chiffres)
        return -1;
    int V = 0;
    for (const QChar C : Code) {
        const char16_t U = C.unicode();
        int D;
        if (U >= '0' && U <= '9')
            D = U - '0';
        else if (U >= 'A' && U <= 'F')
            D = U - 'A' + 10;
        else
            return -1;
        V = V * 16 + D;
    }
    return V;
}

// Characters shared by both tables, by the code's value.
int Caractere_Latin(int V)
{
    if (V >= 0x20 && V <= 0x7E) return V;
    if (V >= 0xC0 && V <= 0xCF) return V;
    if (V >= 0xE0 && V <= 0xE6) return V;
    if (V >= 0xEA && V <= 0xEF) return V;
    switch (V) {
    case 0xE7: return 0xC7; // Ç
    case 0xE8: return 0xC8; // È
    case 0xE9: return 0xC9; // É
    case 0xA0: return 0xC2; // Â
    }
    return -1;
}

int Caractere_UCS2(int V)
{
    // Codes below 0x100 share the Latin table, so 00E9 reads É just as E9 does.
    if (V < 0x100)
        return Caractere_Latin(V);
    if (V >= 0x0112 && V <= 0x0117) return V;
    if (V == 0x8305) return 0xC9; // É
    if (V == 0x061F) return V;
    // 0x062B is left out here, so it falls through to -1 and reads as a blank.
    if (V >= 0x0621 && V <= 0x063A && V != 0x062B) return V;
    if (V == 0x063B || V == 0x063C) return 0x0643; // kaf
    if (V >= 0x063D && V <= 0x063F) return 0x064A; // yeh
    if (V >= 0x0640 && V <= 0x064A) return V;
    return -1;
}

QString Resultat(int Caractere)
{
    return Caractere < 0 ? Blanc : QString(QChar(char16_t(Caractere)));
}

template <typename Table>
QString Decoder_Par_Groupes(const QString &Texte, int Largeur, Table Convertir)
{
    if (Est_Texte_Clair(Texte))
        return Texte;
    QString R;
    R.reserve(Texte.size() / Largeur + 1);
    // A short last group, such as the final "4" of "414", fails the exact length test and gives
    // one blank.
    for (qsizetype I = 0; I < Texte.size(); I += Largeur)
        R += Convertir(QStringView(Texte).mid(I, Largeur));
    return R;
}

QString Code_Hexa(QStringView Code)
{
    const int V = Valeur_Code(Code, 2);
    // The line feed is tested before the table, which has no entry for 0x0A.
    if (V == 0x0A)
        return Fin_Ligne;
    return Resultat(V < 0 ? -1 : Caractere_Latin(V));
}

QString Code_UCS2(QStringView Code)
{
    const int V = Valeur_Code(Code, 4);
    if (V == 0x000A)
        return Fin_Ligne;
    return Resultat(V < 0 ? -1 : Caractere_UCS2(V));
}

} // namespace

bool Est_Texte_Clair(const QString &Texte)
{
    for (const QChar C : Texte) {
        const char16_t U = C.unicode();
        if ((U >= 'g' && U <= 'z') || (U >= 'G' && U <= 'Z'))
            return true;
    }
    // Case-sensitive: a text of hex digits only still counts as readable when it holds "CBC".
    return Contient_Motif(Texte, QStringLiteral("CBC"));
}

QString Decoder_Texte_Hexa(const QString &Texte) { return Decoder_Par_Groupes(Texte, 2, Code_Hexa); }

QString Decoder_Texte_UCS2(const QString &Texte) { return Decoder_Par_Groupes(Texte, 4, Code_UCS2); }

QString Convertir_Code_Hexa(const QString &Code) { return Code_Hexa(Code); }

QString Convertir_Code_UCS2(const QString &Code) { return Code_UCS2(Code); }
