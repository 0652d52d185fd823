// What a masked TxEdit holds as a value to store, and the checks and showing that
// go with it.
//
// A box whose mask holds none of the user's characters, only its literals, holds
// nothing: "   -  -     " is no business number and "    -         " no telephone. A
// date mask is the exception: its empty form "    .  .  " is the one every date
// routine reads as an empty date, and the stored tables keep it.
//
// A post-code box ("999-999", "###-###") holds a six-digit lot-number code as
// "123-456" and a five-digit code as its five digits ("12345", as the road-name
// search stores the code it picks), though its mask shows "123-45" while it is
// typed. ShowPostCode shows a stored code of any form other than the six-digit one as
// it is stored, without the mask.
//
// A date box holds a value to store only when it is empty (where no date is
// required) or holds a whole date of its calendar (tx_edit_date.h: checkDate);
// CheckBox is the check of a save, and its refusal the one message every save gives
// for a box.
//
//     const QString value = MaskedBoxValue(*box);
//     if (!CheckBox(*date, QStringLiteral("등록일자"))) return;   // told, caret on it
#pragma once

#include "common/widgets/entry_box_model.h"

#include <QString>

#include <initializer_list>

class QWidget;

namespace nq {

class EditMask;
class TxEdit;

bool holdsOnlyLiterals(const TxEdit& box);

// The value of a masked box as a save stores it (above); an unmasked box's text.
QString MaskedBoxValue(const TxEdit& box);

// A post-code mask: three digits, a dash, three digits.
bool isPostCodeMask(const EditMask& mask);
// A phone mask: two runs of positions for digits, blanks and signs ('#') joined by a
// dash, twelve or more in all ("####-#########", "###-##########"). A paste into it
// is read as one phone number (routines_phones.h: ReadPhoneNumber).
bool isPhoneMask(const EditMask& mask);

// Whether a number typed or pasted into a phone box after its prefix (the mobile "01",
// an area code with its dash) stands in the prefix's place rather than after it: a
// whole number begins with 0, which the rest after an area code never does; after the
// mobile prefix the rest begins with 0 too (010), so there the number is whole when
// its first group, closed by a separator, has more digits than the prefix leaves room
// for ("010-", "02-"), or the prefix and it would have more digits than a mobile
// number has ("01012345678"). A text begun but not finished reads as far as it goes.
bool TypedWholePhone(const EditMask& mask, const QString& prefix, const QString& typed);

// The caption a box is named by in a message: the label beside it (the label it is
// the buddy of, or the one named "Label" + its field), else the accessible name,
// else fallback; without '*' and '&'.
QString BoxCaption(const TxEdit& box, const QString& field = {}, const QString& fallback = {});

// The refusal of a phone box that holds no phone number, named by its caption and
// what the shop entered (TxEdit::enteredText), with the rule of a phone: of a save (nothing was saved) or of
// leaving the box (mend it or press Esc).
QString PhoneRefusal(const TxEdit& box, bool saving, const QString& caption = {});

// The message of a box's refusal (EntryBoxModel::finish), naming the box by caption
// (else BoxCaption) and the value it holds: of a save (nothing was saved: what to
// enter instead) or of leaving the box (mend it or press Esc).
QString FinishedRefusal(const TxEdit& box, const EntryBoxModel::Finished& finished, bool saving,
                        const QString& caption = {});

// Shows a post code in a post-code box: an empty or six-digit code ("123-456",
// "123456") through lotMask, any other (a five-digit code) as it is stored, the box
// then unmasked and held to the field's seven bytes. An empty lotMask shows every
// code unmasked.
void ShowPostCode(TxEdit& box, const QString& code, const QString& lotMask);

// The check of a save before it writes a box, with the caret still in it or not:
// true when the box hands on a value (TxEdit::finish: as stored, whole of its kind
// (padded, laid out) or empty). Otherwise its refusal above, the caret on the
// position at fault (a day of one calendar under a blank mark: on the mark box),
// the box keeping what the shop typed; false. A box the shop touched holding a
// character code page 949 cannot hold is refused the same way, by its caption and
// the characters (FitsCodePageOrSay).
bool CheckBox(TxEdit& box, const QString& caption);

// A command that saves what is entered (an entry group's save, a dialog that stores
// its rows): the gate every command passes (tx_edit.h: FinishEntryForCommand) checks
// the box holding the caret as the save checks it (CheckBox, named by BoxCaption),
// so that a refusal says, as the save would, that nothing was saved.
void MarkSavesEntry(QWidget* button);

// Whether every box hands on a finished value, so that what a window works out from
// them (a line's amounts, a VAT) may read them: none holds typing still to finish or
// a value it refused, nor waits for its refusal to be told.
bool BoxesFinished(std::initializer_list<const TxEdit*> boxes);
bool savesEntry(const QWidget* button);

// A date box whose days are of the calendar its solar/lunar mark box names, as the
// mark stands at each check: "음" lunar, "양" solar, a blank mark ("모름") a day of
// both calendars, since the readers of such a date take it for solar (its planner
// line) or for lunar (this year's copy, the yearly events' copy): each must place it.
// Left, the date box takes a day of either, as the mark is often typed after it; a
// save that finds a day of one calendar only under a blank mark names the mark and
// puts the caret on the mark box. The mark box lives as long as the date box, and
// takes 양, 음 or blank only (TxEdit::setSolarLunarMark).
void FollowDateMark(TxEdit* date, TxEdit* mark);

// The same check of a date kept in three boxes: year ("9999"), month and day ("99"),
// read as one solar date (empty, or whole), named by caption. A month or day of one
// digit ("2 ", " 2") is that month or day: its box is set to the two digits ("02")
// that a save then stores. On a fault the message also names the box to mend
// ("년도", "월", "일"), and the caret goes there.
bool CheckSplitDate(TxEdit& year, TxEdit& month, TxEdit& day, const QString& caption);

} // namespace nq
