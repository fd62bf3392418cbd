// Texts bound for AT commands.
#include "common/Fontions_Procedures_Unit.h"

QString Nettoyer_Texte_AT(const QString &Texte)
{
    QString R;
    R.reserve(Texte.size());
    for (const QChar C : Texte) {
        const char16_t U = C.unicode();
        // Every control character: a modem acts on more than CR, Ctrl-Z and Esc (a
        // backspace edits the command line, a NUL may end it).
        if (U < 0x20 || U == 0x7F || U == u'"')
            continue;
        R += C;
    }
    return R;
}
