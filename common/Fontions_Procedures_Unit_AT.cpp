// Texts bound for AT commands.
#include "common/Fontions_Procedures_Unit.h"

QString Nettoyer_Texte_AT(const QString &Texte)
{
    QString R;
    R.reserve(Texte.size());
    for (const QChar C : Texte) {
        switch (C.unicode()) {
        case u'"':
        case u'\r':
        case u'\n':
        case 0x1A: // Ctrl-Z ends an SMS text and sends it
        case 0x1B: // Esc cancels one
            break;
        default:
            R += C;
        }
    }
    return R;
}
