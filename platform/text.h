// QString <-> code page 949 text, and byte widths, cuts and pads of QStrings counted
// in code page 949 bytes. Every width and position the programs store or print
// counts these bytes; a cut never splits a double-byte character.
#pragma once

#include <QByteArray>
#include <QString>

namespace nq {

// The text as code page 949 bytes; characters without a counterpart become '?'.
QByteArray toCp949(const QString& text);

// Code page 949 bytes as text; bytes without a counterpart become '?'.
QString fromCp949(const QByteArray& bytes);
QString fromCp949(const char* bytes, qsizetype size);

// Byte length of the text once converted to code page 949.
int cp949Length(const QString& text);

// The text cut to at most maxBytes code page 949 bytes, on a character boundary.
QString cutToBytes(const QString& text, int maxBytes);

// Cut to width bytes, then padded with blanks to exactly width bytes (right or left).
QString padRightToBytes(const QString& text, int width);
QString padLeftToBytes(const QString& text, int width);

// Letters a-z upper-cased; every other character (Korean included) unchanged.
QString upperCaseAscii(QString text);

// The same on raw code page 949 bytes, for code that already holds bytes.
QByteArray cutBytes(const QByteArray& cp949, int maxBytes);

} // namespace nq
