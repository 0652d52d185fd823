// The rules of an entry box that decide what the shop's click, typing or paste makes
// of its value, as plain logic (no widget): TxEdit asks them, tests ask them directly.
// It owns no state and never shows a message; the box tells.
//
//     const int caret = numberIndexWithoutLayout(shownAtThePress, indexUnderTheMouse);
//     if (typedPastFirstGroup(mask, typed)) ...   // a whole number, not a new area code
#pragma once

#include "common/widgets/tx_edit_mask.h"

#include <QString>

#include <optional>

namespace nq {

// A number box shows its value laid out ("      1,500") and drops the layout blanks
// as the shop edits it. The character at index of shown (a click's place) is then
// at the index this returns: a place in the blanks is the number's first character.
int numberIndexWithoutLayout(const QString& shown, int index);

// Typed from a phone box's first position over a number it holds, the text is a whole
// number of its own once it goes past the first group (a separator then a digit, or
// more digits than the first group has room for); until then it is typed over the
// number held, as a new area code or a digit changed.
bool typedPastFirstGroup(const EditMask& mask, const QString& typed);

// A time mask: runs of two digits joined by ':' ("99:99", "99:99:99").
bool isTimeMask(const EditMask& mask);

// What a solar/lunar mark box takes from a text: "양" or "음" (also written 양력,
// 음력), or "" for blank (모름); nothing when the text is none of them ("19").
std::optional<QString> solarLunarMark(const QString& text);

// Whether the masked text shows value as it is: every letter and digit in its place,
// and a phone in its groups ("02-123-4567" in "02  -123-4567"), so that the value
// read back from it is the same number, date or text; "02-123-4567-8" (another
// number once grouped by the mask) or "02-123-4567 내선 5" it cannot show.
bool maskShowsValue(const MaskedText& shown, const QString& value);

} // namespace nq
