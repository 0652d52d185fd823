// TxEdit: the single-line input of almost every window. Three modes, chosen by
// TextFormat:
//   - masked (an edit mask such as "9999.99.99"): an overwrite caret walks the input
//     positions of the mask, counted in code page 949 bytes; literals are skipped;
//     cut, paste and Korean input-method text go through the mask; a date mask also
//     takes dates as people write and paste them (tx_edit_date.h); a phone mask
//     takes a pasted phone number whatever separates its groups and refuses a text
//     that holds more than one number (masked_value.h: isPhoneMask); a paste that
//     would not fit whole is refused with a message, never cut; a box that holds
//     nothing takes a click, a paste or typing over a selection from its start;
//   - number display (a format containing ",999"): right-aligned digits with
//     thousands separators, formatted again whenever the field is left; a pasted
//     "1,234원" goes in as its digits, a pasted "12.50" is refused;
//   - plain (no format): a line edit whose MaxLength counts code page 949 bytes.
// In every mode Enter and Up/Down move the focus (KeyEnter, KeyArrow), and a white
// field entered with nothing selected turns yellow until it is left.
//
// What the shop types or pastes is stored as that value, wherever the box was clicked:
//   - a suggestion (a value the program put in ahead, untouched: suggest()) is
//     replaced whole by the first key typed, paste or Backspace, as after Tab;
//   - a click puts the caret on the character under the mouse as the box showed it
//     at the press: a number box drops the blanks of its layout only then (and
//     before the shop's first key), the caret kept on that character, and keeps what
//     it shows while a message box or another window has the focus, so that digits
//     typed at its left edge stand right before the number, as the box shows them;
//   - what is selected is replaced by what is typed or pasted, a phone's prefix too
//     (Ctrl+A, Shift+Home; the caret put on the first position by Home or a click);
//     a value typed from the first position is that value: a phone once it goes past
//     its first group (before that, a new area code or digit over the number held),
//     a date or time whose run was closed by a typed separator ("2026.1.2" over
//     2025.03.15 is 2026.01.02, "9:5" over 12:30 is 09:05);
//   - a value the program set that the shop did not touch is the value as it was set,
//     byte for byte, shown as it is where the mask cannot show it, and judged by no
//     check of leaving or of a save;
//   - a masked box edits as the masked edit: the caret is the character it selects;
//     every mouse button goes to its model (the middle one places the caret as the
//     left one does and pastes nothing, the right one leaves it for the menu);
//     a click puts it on the place clicked (past the text, behind what the box holds:
//     behind the last position of a full box, as End); Left, Right, Home, End move it,
//     with Ctrl by words, with Shift selecting; Backspace blanks the position before
//     it, Delete the one at it, both a selection's positions; Ctrl+Backspace and
//     Ctrl+Delete blank to a word's start or end; Ctrl+Z undoes; Esc puts back the
//     value on entry, untouched again; a time box takes only times; a paste that finds
//     no room at the caret, or stands at the first position or the end, replaces the
//     value;
//   - a phone box takes the rest of a number after its prefix or a whole number in
//     its place (setPhonePrefix), and is left or saved holding nothing, its bare
//     prefix or one phone number (routines_phones.h: ReadPhoneNumber), laid out.
//
// What the box holds and how an edit changes it is its model (entry_box_model.h):
// TxEdit hands it focus changes, clicks (as the index of the character under the
// mouse in the text shown at the press), keys and pastes, and shows the text, caret
// and selection the model gives back; it keeps only what the screen needs (colours,
// focus moves, message boxes, the clipboard).
//
// text()/setText() are the field's value (for a mask, as the mask saves it; for a
// number, laid out to its format). While the shop's typing is not finished, text()
// hands the value leaving the box would finish it into ("2024.2.3" is 2024.02.03),
// or, where leaving would refuse it ("1,5"), the value the box held before: no
// reader takes half-typed text. What the box shows as it is typed is its own and the
// gate's (TxEdit::RawTyping); read the box through TxEdit, never through QLineEdit.
#pragma once

#include "common/widgets/entry_box_model.h"
#include "common/widgets/tx_edit_date.h"
#include "common/widgets/tx_edit_mask.h"

#include <QLineEdit>
#include <functional>
#include <memory>
#include <optional>

namespace nq {

class EntryBoxModel;
class TxEdit;
namespace test {
struct BoxProbe;   // the box's own tests: what it holds as it is typed
}

// The message of a masked field left with a required position empty (UTF-8), of a
// date field left with no date (tx_edit_date.h) and of a time field left with no time;
// the refusal of leaving names the box and its value before it (masked_value.h).
inline constexpr const char* kInvalidInputMessage = "입력한 값이 올바르지 않습니다.\r고쳐 입력하거나 Esc 키로 입력을 취소하십시오.";
inline constexpr const char* kInvalidTimeMessage =
    "시각이 올바르지 않습니다 (시는 00~23, 분과 초는 00~59).\r고쳐 입력하거나 Esc 키로 입력을 취소하십시오.";
inline constexpr const char* kInvalidDateMessage =
    "날짜가 올바르지 않습니다 (연도는 네 자리, 달력에 있는 월과 일).\r고쳐 입력하거나 Esc 키로 입력을 취소하십시오.";

// A button that gives up what is being entered (cancel, close: the Esc commands).
// A box left for it by a click is not checked as the press goes down: the click
// throws the change away; a press let go beside the button checks the box then.
void MarkAbandonsEntry(QWidget* button);
bool abandonsEntry(const QWidget* widget);

// The gate every command passes before it runs (a key of a window's key map or its
// button, any other push button, a dialog's confirm, a save, a print): the box that
// holds the caret in the source's window is finished as leaving it finishes it
// (TxEdit::finishForCommand), so that the command reads its whole value ("2024.2.3"
// is 2024.02.03), never the typing. False when the box refused: told by its own
// message, the caret kept in it, and the command must do nothing. A box the focus
// left for the command's button whose refusal is still to be told refuses too. A
// button of Esc (abandonsEntry) passes without a check: it throws the entry away.
bool FinishEntryForCommand(const QWidget* source);
// A shortcut whose command passes the gate by itself (a key map's): the gate every
// other shortcut passes as it fires lets it by.
void MarkGatedShortcut(QObject* shortcut);

// A check for the test runs: called whenever code reads a box's value (text(),
// GetTextLength(), the phone typing a refusal quotes) while the box holds typing that
// leaving would still finish into another value ("2024.02.3" before it is 2024.02.03,
// "9:5" before it is 09:05) or a value it refused ("1,5"): a reader that asks then
// runs before the gate and works on the value of before. Without a check of its own
// the reads are logged to the category "nq.unfinished.read" (critical, off unless
// enabled: the tests' main turns it on and fails the test on each).
using UnfinishedRead = std::function<void(const TxEdit& box)>;
void SetUnfinishedReadCheck(UnfinishedRead check);

class TxEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TxEdit(QWidget* parent = nullptr);
    ~TxEdit() override;

    // Enter moves the focus to the next control.
    bool KeyEnter = true;
    // Up moves the focus to the previous control, Down to the next.
    bool KeyArrow = true;

    QString TextFormat() const;
    void setTextFormat(const QString& format);

    bool isMasked() const;
    bool isNumberMode() const;
    // A date mask (tx_edit_date.h).
    bool isDateBox() const;
    // What a date box may hold (tx_edit_date.h: checkDate): the calendar of its days,
    // asked at each check (a window whose solar/lunar mark is another box), whether a
    // save needs a date, and whether "0000.00.00" is a command of the window.
    void setDateCalendar(std::function<DateCalendar()> calendar);
    void setDateRequired(bool required);
    void setTakesZeroDate(bool command);
    DateRule dateRule() const;

    QString text() const;
    void setText(const QString& value);
    // Whether the box holds typing not yet finished or a value it refused (what a
    // reader of text() must never take; SetUnfinishedReadCheck).
    bool holdsUnfinished() const;
    void clear();

    // A value the program puts in ahead for the shop to keep or replace (a new entry's
    // date, "1" in a quantity, the last counsellor): until the box is touched, the
    // click that reaches it selects it whole, as Tab does (a second click puts the
    // caret where it lands), and the first key typed, the first paste or Backspace
    // replaces it whole, wherever the caret stands. A number box's zero is one each
    // time the box is entered. In a phone box its prefix stays as setPhonePrefix says.
    // Set again by the program as it stands (a row worked out again as another of its
    // boxes is left), it stays a suggestion until the shop touches this box.
    void suggest(const QString& value);
    // While on, the value the box holds and every value setText puts in are
    // suggestions (the entry group turns it on as a new entry begins and off at the
    // shop's first touch of the entry); off, a suggestion held stays one.
    void setSuggesting(bool on);
    // The value held stops being a suggestion.
    void dropSuggestion();
    bool holdsSuggestion() const;

    // A phone box's prefix: the mobile prefix "01" (Mobile) or the area code with its
    // dash (AreaCode, also Mobile for a number that is no mobile). Tab or Enter into
    // the box, or the first click into one that holds only its prefix, selects what
    // follows it, so that the rest of
    // the number is typed after it ("0-1234-5678" after "01" is 010-1234-5678); a
    // whole number typed or pasted there takes the prefix's place instead
    // ("010-1234-5678", "02-123-4567"). Without one (None) the box is entered as any.
    enum class PhonePrefix { None, AreaCode, Mobile };
    void setPhonePrefix(PhonePrefix prefix);
    // What the box shows as the shop types it, unfinished: for the box itself and the
    // gate that finishes it; no window can name the key.
    class RawTyping {
        RawTyping() = default;
        friend class TxEdit;
        friend bool FinishEntryForCommand(const QWidget* source);
        friend QString PhoneRefusal(const TxEdit& box, bool saving, const QString& caption);
        friend struct test::BoxProbe;
    };
    QString editText(RawTyping) const { return QLineEdit::text(); }

    // Whether the shop typed, pasted or cut into the box since the program set its
    // value. A value nobody touched is the value as it was set, byte for byte (also
    // one the mask cannot show, "02-123-4567 내선 5": shown then as it is, and
    // replaced whole by the first key or paste), and no check of leaving or of a save
    // judges it.
    bool touched() const;
    // What the shop entered into a phone box, for a refusal to quote: the number as
    // typed or pasted, else what the box holds without its layout blanks.
    QString enteredText(RawTyping) const;
    // A solar/lunar mark box: it holds 양, 음 or nothing ("모름"); a paste of 양력 or
    // 음력 goes in as 양 or 음, anything else is refused with a message naming the box.
    void setSolarLunarMark(bool on);
    bool isSolarLunarMark() const;

    // In masked mode the mask's character count; otherwise the limit given, in code
    // page 949 bytes (0 = none).
    int maxLength() const;
    void setMaxLength(int bytes);

    // Code page 949 bytes of text().
    int GetTextLength() const;

    QColor color() const;
    void setColor(const QColor& color);

    // A handler that sees every key first; setting key to 0 consumes it.
    void setOnKeyDown(std::function<void(int& key, Qt::KeyboardModifiers modifiers)> handler)
    {
        onKeyDown_ = std::move(handler);
    }

    // Puts back the value the field had on entry when it was changed since.
    void Reset();
    // False with the first position of the masked text that is not filled.
    bool Validate(int& errorPosition) const;
    // Checks a masked field changed since entry; on failure returns the focus to the
    // failing position and reports the error. True when the text is valid.
    bool ValidateEdit();
    // What a save finds in the box: nothing wrong unless it is a date box whose text
    // breaks its rule (dateRule: empty only where not required, else a whole date).
    // The same rule checks the box when it is left, letting pass there an empty box
    // and, where the calendar follows another box, a day of either calendar.
    DateCheck storableDate() const;
    // A phone box holds nothing, its bare prefix or one phone number (ReadPhoneNumber).
    bool holdsStorablePhone() const;
    bool holdsStorableValue() const { return storableDate().fault == DateFault::None && holdsStorablePhone(); }
    // For a save that refuses the box's value: the focus comes to the box with the
    // caret on the given input position (by default the first that holds no date, or
    // the first), and a message of the box's own validation still due is dropped:
    // the caller tells.
    void showRefusedValue(int position = -1);
    // What the box hands to a save (entry_box_model.h: finish), by the same routine as
    // leaving it, also with the focus still in it: padded and laid out as leaving
    // does it ("9:5" is 09:05, "2026.1.2" is 2026.01.02, 01012345678 is
    // 010-1234-5678), or refused. masked_value.h: CheckBox tells a refusal.
    EntryBoxModel::Finished finish();
    // What a command finds before it runs (FinishEntryForCommand): the box finished as
    // leaving finishes it while the caret stays, or refused: told, the caret on the
    // position at fault, false.
    bool finishForCommand();
    // A refusal of leaving still to be told (the focus went on without the box's
    // value).
    bool awaitsCorrection() const { return reEnter_; }

    // The caret's position in code page 949 bytes (masked mode).
    int caretPosition() const;
    // What the box holds, its caret and selection, as its model has them (read only),
    // the typing unfinished.
    const EntryBoxModel& model(RawTyping) const { return *model_; }

signals:
    void entered();
    // The box was left with its finished value (whole, empty or untouched): what a
    // window works out from it runs on that value. Not emitted when the box refused
    // (its refusal brings the caret back), nor when only the window went behind
    // another (a message box) with the caret still in the box.
    void exited();

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    // The adapter's steps between Qt's events and the model (tx_edit.cpp).
    friend struct TxEditAdapter;
    friend class CheckUnlessClicked;
    bool maskedKeyPress(QKeyEvent* e);
    // The check of leaving, due once the focus has moved: the focus comes back with
    // the message, unless the box was mended or set meanwhile.
    void returnIfStillInvalid();
    // A mouse button other than the left one, in a masked box: the model's alone.
    bool maskedOtherButton(QMouseEvent* e, bool press);
    // The box finished for a command key, the refusal told as the key arrives.
    EntryBoxModel::Finished finishQuietly();
    void tellRefusal(const EntryBoxModel::Finished& finished);

    std::unique_ptr<EntryBoxModel> model_;
    std::function<void(int&, Qt::KeyboardModifiers)> onKeyDown_;
    int mouseDownX_ = 0;
    int pressIndex_ = -1;              // the character under the mouse at the press
    bool mouseEntered_ = false;        // the focus came with the mouse press not yet let go
    bool reEnter_ = false;             // a failed check of leaving brings the focus back
    std::optional<EntryBoxModel::Finished> keyRefused_;   // a command key the box refused
};

} // namespace nq
