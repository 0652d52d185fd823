// Phone numbers, Korean addresses and business registration numbers.
#pragma once

#include <QString>

namespace nq {

// The phone number laid out with dashes: "0255550000" -> "02  -5555-0000",
// "01055550000" -> "010-5555-0000", "0315550000" -> "031 -555-0000". The blanks
// before the first dash keep numbers of different area-code lengths aligned; texts of
// eight digits or fewer come back unchanged.
QString FormatPhoneNumber(const QString& text);

// The administrative part (selector 1) or the detail part (any other selector) of a
// Korean address, split after the unit words (시, 구, 동, 가, 도, 읍, 군, 면, 리); an
// address without them splits after 40 bytes.
QString SplitAddress(const QString& address, int selector);

// The check digit of a ten-digit business registration number; "000-00-00000" and an
// empty number pass, any other count of digits fails.
bool IsValidBusinessNo(const QString& text);

// Takes a mobile number (010-, 011-, 016-, 017-, 018-, 019-) out of a caller's text:
// mobile receives the number, rest the other numbers of the text.
void CutMobileNumber(const QString& text, QString& rest, QString& mobile);

} // namespace nq
