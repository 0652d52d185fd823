// Phone numbers, Korean addresses and business registration numbers.
#pragma once

#include <QString>

#include <optional>

namespace nq {

// The phone number laid out with dashes: "0255550000" -> "02  -5555-0000",
// "01055550000" -> "010-5555-0000", "0315550000" -> "031 -555-0000". The blanks
// before the first dash keep numbers of different area-code lengths aligned; texts of
// eight digits or fewer come back unchanged.
QString FormatPhoneNumber(const QString& text);

// The phone as it goes into a field of `width` bytes, every digit of the text kept:
// laid out by FormatPhoneNumber, the digits that layout leaves out (beyond its groups
// of an "02" or "01" number) after its last group, and a layout wider than the field
// giving up its blanks (the first first), then its dashes (the last first, so that
// the area code stays apart), as a phone box aligns a number to its mask:
// ("0505-1234-5678", 14) -> "0505-1234-5678", ("0505-1234-56789", 14) ->
// "0505-123456789". Nothing (std::nullopt) when even the digits alone, or a text
// that is no phone, cannot fit: the caller refuses it rather than cut it.
std::optional<QString> PhoneNumberInField(const QString& text, int width);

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
