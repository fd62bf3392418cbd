#pragma once
// Windows-1252, the code page of the modems' bytes. Qt has no codec for it here, and
// Latin-1 is wrong for 0x80-0x9F (0x82 is the low quote that replies use for "É").

#include <QByteArray>
#include <QString>

// One character per byte. The five bytes that the code page leaves undefined
// (0x81, 0x8D, 0x8F, 0x90, 0x9D) give the C1 control of the same value, as Windows does.
QString Decoder_Windows1252(const QByteArray &Octets);

// One byte per character; a character that the code page lacks is written "?".
QByteArray Coder_Windows1252(const QString &Texte);
