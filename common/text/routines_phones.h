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

// The phone number a text writes, or nothing (std::nullopt) when the text is no
// single number: its digits joined would make another number of an extension, a
// second number or words ("02-123-4567 내선 5").
// A number is one run of digits, or up to three groups of digits (area code or
// prefix, exchange, line) separated by blanks or by one '-' or '.' with blanks around
// it if any; the first group may stand in parentheses or close with one ("(02)123-4567",
// "02)123-4567"), a leading '-' stands for an area code left out ("    -123-4567"),
// and a trailing '-' is a phone box's own dash behind an area code or prefix alone
// ("01 -"). It comes back trimmed and as written but for a point between groups,
// written as a dash: "010.1234.5678" -> "010-1234-5678", "02  -1234-5678" and
// "0507 1234 5678" as they are. "+82" in front is read as the leading 0 of the Korean
// number behind it, whose first digit is no 0 then: "+82 10-1234-5678" and
// "+8210-1234-5678" -> "010-1234-5678", "+82-2-123-4567" -> "02-123-4567"; another
// country code is no number here. A text of blanks, dashes and points only is the
// empty phone "".
// The marks other programs write are read first as the plain ones they stand for:
// other dashes ("02–123–4567", en dash), no-break, full-width and other blanks, a tab,
// and full-width digits and marks ("０２-１２３-４５６７"); the number comes back in
// plain marks ("02-123-4567"). One point closing the number is dropped
// ("02.123.4567." -> "02-123-4567").
std::optional<QString> ReadPhoneNumber(const QString& text);

// Why the number ReadPhoneNumber read can be no phone number, or empty when it can.
// A number with an area code or a prefix has its leading zero and at least 9 digits
// ("02-123-4567"); one without (a local or a nationwide number: "123-4567",
// "1588-1234") has 7 or 8. So 1012345678, a mobile number whose zero a spreadsheet
// dropped, is none, nor "010-1234" or "12345"; an empty number and a phone box's
// bare prefix, with or without its dash ("01", "010-", "02  -"), are taken: a box left
// as a new entry fills it stores it so. Too many digits is the field's to say
// (PhoneNumberInField), as a phone box keeps them.
QString PhoneDigitsFault(const QString& number);

// Whether a phone (as ReadPhoneNumber reads it) is only what a phone box holds before
// a number is typed into it: nothing but its layout ("", "   -    -") or its bare
// prefix, area code or mobile prefix, with or without the dash behind it ("01", "010-",
// "02  -"). No number to call or send to, but a value a window stores.
bool IsPhonePlaceholder(const QString& number);

// What ReadPhoneNumber takes as a phone, for the message that refuses another text.
inline constexpr const char* kPhoneNumberRule =
    "전화번호는 숫자 묶음 세 개까지를 '-', '.' 또는 빈칸으로 나눈 번호 하나만 받습니다 (국가번호는 +82만)";

// The phone as it goes into a field of `width` bytes, every digit of the text kept:
// the number ReadPhoneNumber reads, laid out by FormatPhoneNumber, the digits that
// layout leaves out (beyond its groups of an "02" or "01" number) after its last
// group, and a layout wider than the field giving up its blanks (the first first),
// then its dashes (the last first, so that the area code stays apart), as a phone box
// aligns a number to its mask:
// ("0505-1234-5678", 14) -> "0505-1234-5678", ("0505-1234-56789", 14) ->
// "0505-123456789". Nothing (std::nullopt) when the text is no number, or even its
// digits alone cannot fit: the caller refuses it rather than cut it.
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
