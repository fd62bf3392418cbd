#pragma once
// Replies written as hex codes: two hex digits per character (data coding 68) or four,
// UCS2 (data coding 72), read through two fixed tables of what the operators' French
// and Arabic menus use.
//
// Where the tables differ from Latin-1 and Unicode, the replies rely on them:
// - ç, è, é (E7, E8, E9 and 00E7, 00E8, 00E9) read as the capitals Ç, È, É; the other
//   small accented letters stay small;
// - A0 and 00A0 (no-break space) read Â; 8305 reads É; 0A and 000A read CR LF;
// - 062B (theh) reads as a blank; 063B and 063C read kaf (U+0643); 063D to 063F read
//   yeh (U+064A);
// - every other code, lower-case hex included, reads as one blank.

#include <QString>
#include <QWidget>

// The form of this unit: it carries no behaviour.
class TUnicode_Form : public QWidget {
public:
    explicit TUnicode_Form(QWidget *Parent = nullptr) : QWidget(Parent)
    {
        setObjectName(QStringLiteral("Unicode_Form"));
    }
};
extern TUnicode_Form *Unicode_Form;

// True when the text holds a letter g-z or G-Z, or "CBC": readable text, not hex.
bool Est_Texte_Clair(const QString &Texte);

QString Decoder_Texte_Hexa(const QString &Texte);
QString Decoder_Texte_UCS2(const QString &Texte);

// One table look-up each: an exact code of upper-case hex digits, one blank otherwise.
QString Convertir_Code_Hexa(const QString &Code);
QString Convertir_Code_UCS2(const QString &Code);
