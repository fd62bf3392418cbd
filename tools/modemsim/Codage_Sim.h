#pragma once
// Text forms a GSM modem sends: Windows-1252 bytes, and the bodies of +CUSD replies
// written as two hex digits per character (data coding 68), four hex digits per
// character (UCS2, data coding 72) or GSM 7-bit septets packed and written in hex.

#include <QByteArray>
#include <QString>

namespace Modemsim {

// Windows-1252 bytes of the text. A character of U+0000..U+00FF that Windows-1252
// lacks (U+0080..U+009F) goes out as that byte, so "\x82" reaches the wire as 0x82;
// any other character without a byte becomes "?".
QByteArray Octets_Windows_1252(const QString &Texte);

// The reverse, for what the program writes to the modem.
QString Texte_Windows_1252(const QByteArray &Octets);

// Two upper-case hex digits per character, from its Windows-1252 byte ("\n" is "0A").
QString Hexa_Octets(const QString &Texte);

// Four upper-case hex digits per UTF-16 unit ("\n" is "000A").
QString Hexa_UCS2(const QString &Texte);

// GSM 03.38 default alphabet (with its extension table), packed as septets without
// fill, written in upper-case hex: "*123#" gives "AA986C3602".
QString Septets_Hexa(const QString &Texte);

} // namespace Modemsim
