// Text routines shared by every window: blanks, padding, cutting and wrapping.
//
// Texts are QStrings, but every length, width and position here counts code page 949
// bytes (a Korean character is two bytes), because that is how the tables, the report
// templates and the fixed-width layouts measure them. Positions are 1-based, as in the
// stored layouts. Nothing here ever splits a double-byte character: cuts walk the text
// from its start by lead bytes (never guess from a byte's value; 똠 = 8C 63 has an ASCII
// letter as its trail byte).
#pragma once

#include <QString>
#include <QStringList>

#include <array>

class QPlainTextEdit;

namespace nq {

// The text an empty date edit returns.
inline constexpr const char16_t* kEmptyDateMask = u"    .  .  ";

// 99 texts filled from the front; the first empty entry ends the list.
using aString99 = std::array<QString, 99>;

// True when the trimmed text is empty or the text is the empty date mask.
bool IsBlank(const QString& text);

// True when the text is what a masked box left empty holds, a date, phone or post
// code with no digit: nothing but blanks, dots and dashes ("    .  .  ", "   -   ",
// "-"); also for an empty text.
bool IsEmptyBoxText(const QString& text);

// The text without the blanks (and line ends) after it: a field's padding, a memo's
// empty last lines.
QString TrimmedEnd(const QString& text);

// A text as a place of `width` bytes (a field, a list's column) takes it: as it is
// when it fits, the blanks after it not counted; else cut at a whole character
// (never through a Korean character), and `cut` then says so, naming the place as
// `what` and the text kept: "F열(고객성명) 30자(한글 15자)를 넘으므로 "..."까지만
// 넣었습니다." (empty when nothing was cut).
QString FittedText(const QString& value, int width, const QString& what, QString& cut);

// The ASCII digits of the text, in order; everything else dropped.
QString DigitsOf(const QString& text);

// n blanks (none for n <= 0).
QString Spaces(int n);

// The text n times.
QString RepeatString(const QString& text, int n);

// Data (an account id, a name) for a caption of a button, group box or tab, where a
// lone "&" would mark the next character as a shortcut and vanish: every "&" doubled.
QString CaptionText(const QString& data);

// k = (width - bytes) / 2 blanks on each side when k > 0, else the text.
QString CenterText(const QString& text, int width);

// Exactly n bytes: the first n bytes when longer (never half a character: a blank
// fills the gap), else padded on the right with fill (a blank when fill is 0).
QString PadRight(const QString& text, int n, QChar fill = u' ');

// Exactly n bytes: the first n bytes when longer (the left part survives), else
// padded on the left with fill (a blank when fill is 0).
QString PadLeft(const QString& text, int n, QChar fill = u' ');

// PadLeft of the decimal text: (7, 2, '0') -> "07".
QString IntToPadded(long long value, int n, QChar fill);

// PadLeft of the shortest decimal text of the number (no exponent).
QString FloatToPadded(int n, QChar fill, double value);

// n bytes from the 1-based byte position start, the text first extended with blanks
// when too short; n = 0 takes as many bytes as the text has. Always n bytes: a half
// character at either end becomes a blank.
QString SubStrPadded(const QString& text, int start, int n);

// Cuts about n bytes from the 1-based position start without splitting a character;
// carriage returns and line feeds do not count against the width; one line break
// right after the cut is dropped from the rest. n = 0 takes the whole text.
void SplitAtBytes(const QString& text, int start, int n, QString& part, QString& rest);

// Every occurrence of find (letters a-z compared without regard to case) replaced.
QString ReplaceAll(const QString& text, const QString& find, const QString& replacement);

// Length in code page 949 bytes.
int TextLength(const QString& text);

// True when every character is a digit 0-9 (true for an empty text).
bool IsAllDigits(const QString& text);

// Entries before the first empty one.
int CountStrings99(const aString99& list);

inline int MaxOf(int a, int b) { return a > b ? a : b; }

template <class T>
T IIF(bool condition, const T& a, const T& b) { return condition ? a : b; }

// WrapAtBreaks when the text holds "<br>" in any case, else WrapAtBytes.
QString WrapText(const QString& text, int width);

// Lines of at most width bytes joined with CR LF; a rest of only blanks is dropped.
QString WrapAtBytes(const QString& text, int width);

// Lines split at the "<br>" marks, each cut to width bytes (the remainder of a long
// line is dropped); the text after the last mark is appended unchanged.
QString WrapAtBreaks(const QString& text, int width);

// The lines, each trimmed, joined without separator, then WrapText.
QString JoinLinesWrapped(const QStringList& lines, int width);
QString JoinLinesWrapped(const QPlainTextEdit& memo, int width);

// Width 0: the non-empty trimmed lines joined with ","; width n > 0: each non-empty line
// padded to the next multiple of n bytes and followed by a line feed. Right-trimmed.
QString MemoToList(const QStringList& lines, int width);
QString MemoToList(const QPlainTextEdit& memo, int width);

// The text right-trimmed; a leading blank becomes ".".
QString MemoTextTrim(const QString& text);

// The lines of a memo control as the routines above see them.
QStringList MemoLines(const QPlainTextEdit& memo);

} // namespace nq
