// Number routines: lenient parsing of what users type, thousands separators and
// pattern masks, the next management number, amounts in Korean words and the VAT part.
#pragma once

#include <QString>

namespace nq {

// The digits of the text in order, "0" when there are none; with keepSign a "-" in
// front when the trimmed text begins with "-".
QString DigitsOnly(const QString& text, bool keepSign);

// 0 for a blank text; else the trimmed text cut before its first ".", its first
// character kept when it is "-" or a digit and only the digits of the rest. 0 when
// nothing is left or the value does not fit 64 bits.
long long ValInt(const QString& text);

// Every "," removed, then the decimal value; 0 for anything unreadable.
double ValFloat(const QString& text);

// FormatNumberMask when the mask contains ",999", else FormatPatternMask.
QString FormatByMask(const QString& value, const QString& mask);

// ("7654321", "999,999,999") -> "  7,654,321": the digits placed into the mask's 9s
// from the right, "," only between digits, sign in front, right-aligned to the mask.
// A value with more digits than the mask has 9s is given whole, wider than the
// mask and grouped in threes ("123456789", "9,999" -> "123,456,789"), as the number
// inputs show it: a printed total is never cut, and the caller places the wider text.
QString FormatNumberMask(const QString& value, const QString& mask);

// ("20140305", "9999.99.99") -> "2014.03.05": the value's characters placed into the
// mask's 9s from the left; ".", "-" and ":" of the mask copied. What the mask has no
// place for follows it ("123456", "9999" -> "123456"): nothing of the value is lost.
QString FormatPatternMask(const QString& value, const QString& mask);

// The code with its numeric tail counted up: "A0099" -> "A0100", "99" -> "100",
// "ABC" -> "BC1", "" -> "1". Callers pad the result themselves.
QString NextCode(const QString& code);

// The amount in Korean number words: 1500 -> "천오백", 10005 -> "일만오", 0 -> "영".
QString AmountInWords(long long amount);

// The VAT part of a VAT-inclusive amount at the fixed 10 per cent (1000 -> 90).
// The rate is accepted for every caller and does not enter the result.
long long VatOfGross(long long amount, double rate = 10);

} // namespace nq
