// The number display of TxEdit: a TextFormat that contains ",999" turns the field
// into a right-aligned number with thousands separators.
//
// A number is never changed to fit: a value with more digits than the format holds
// widens the field's text instead of losing its leading digits, a sign never pushes
// out the last digit, and a fraction that is not zero stays in the text. Typing is
// held to what the format can show (digits up to its capacity, a leading minus).
#pragma once

#include <QString>

#include <optional>

namespace nq {

// True when a TextFormat means number display rather than an edit mask.
bool isNumberFormat(const QString& format);

// How many digits the format holds (its '9's).
int numberFormatDigits(const QString& format);

// The value as the field shows it: digits grouped from the right as the format
// groups them, a leading '-' for a negative value, padded on the left with blanks
// to the format's length.
QString formatNumberText(const QString& value, const QString& format);

// True when typed or pasted text can stand in a field of this format: digits (at
// most as many as the format holds) and commas, one '-' before them, and blanks
// only in front of them all (a blank between digits would join them unseen).
bool isTypableNumber(const QString& text, const QString& format);

// What a pasted text puts into a number field: its digits, with a leading '-', when
// it is a whole number written with thousands separators or with the won sign or
// word ("1,234,567원", "₩1,234", "-1,234"); nothing when keeping only its digits
// would change the value it reads as ("1234.50" would become 123,450; "1,5"; "12개").
std::optional<QString> pastedNumber(const QString& text);

} // namespace nq
