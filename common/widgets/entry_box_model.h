// EntryBoxModel: what an entry box holds and how the shop's clicks, keys and pastes
// change it, as plain data and rules with no widget. It owns the box's format (mask,
// number layout or plain), the text as shown, the caret and the selection, the value
// as the program set it (and whether the mask can show it), whether that value is a
// suggestion, whether the shop touched it, what has been typed into a phone box since
// it was entered and the prefix that typing follows, and the run a typed separator
// began. It never shows a message, beeps or touches the clipboard: each step returns
// what the box should say (Said), and TxEdit shows it.
//
// Positions are those of the mask (code page 949 bytes) in a masked box and
// character indexes of the text shown in a number or plain box; shownIndex() and
// maskPosition() convert between the two.
//
//     EntryBoxModel box;
//     box.setFormat("9999.99.99");
//     box.setValue("2025.03.15");
//     box.enter(EntryBoxModel::Reach::Click);
//     box.click(0);
//     box.type("2026.1.2");
//     box.leave();
//     box.value();   // "2026.01.02"
#pragma once

#include "common/widgets/tx_edit_date.h"
#include "common/widgets/tx_edit_mask.h"

#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace nq {

class EntryBoxModel {
public:
    enum class Prefix { None, AreaCode, Mobile };
    // How the box is entered: by Tab (or Shift+Tab, a shortcut: what it holds is
    // selected whole), by another key or the program (Enter, setFocus), a mouse press,
    // the window coming back to the front (a message box closed: nothing begins anew),
    // or the focus brought back by a failed check of leaving.
    enum class Reach { Tab, Keyboard, Click, Refocus, ForcedBack };
    // What a step has the box tell: a beep, and a message when the step was refused.
    struct Said {
        bool beep = false;
        QString message;   // empty: nothing to say
    };

    // Format and kind. A format with ",999" is a number layout, any other non-empty
    // one an edit mask (a date, time or phone mask is known by its shape).
    void setFormat(const QString& format);
    QString format() const { return format_; }
    bool isMasked() const { return !mask_.mask().isEmpty(); }
    bool isNumber() const;
    bool isDate() const { return dateField_; }
    bool isPhone() const { return phoneField_; }
    void setPrefix(Prefix prefix) { prefix_ = prefix; }
    Prefix prefix() const { return prefix_; }
    void setSolarLunarMark(bool on) { markBox_ = on; }
    bool isSolarLunarMark() const { return markBox_; }
    // A plain box's limit in code page 949 bytes (0: none); a masked box's is its mask.
    void setMaxBytes(int bytes);
    int maxLength() const;
    void setReadOnly(bool on) { readOnly_ = on; }
    DateRule& dateRule() { return rule_; }
    void setDateCalendar(std::function<DateCalendar()> calendar) { calendar_ = std::move(calendar); }
    // The rule of a save, with the calendar as the mark box now says.
    DateRule currentDateRule() const;
    bool followsCalendar() const { return bool(calendar_); }

    // The value. setValue is the program's: as stored, untouched, shown as it is where
    // the mask cannot show it; a suggestion while suggesting is on, or when the same
    // suggestion is set again.
    void setValue(const QString& value);
    QString value() const;
    void suggest(const QString& value);
    void setSuggesting(bool on);
    void dropSuggestion();
    bool holdsSuggestion() const { return suggested_ && !readOnly_; }
    bool suggested() const { return suggested_; }
    bool holdsNothing() const;
    bool touched() const { return touched_; }
    bool modified() const { return modified_; }
    // A stored value the mask cannot show, shown as it is.
    bool showsStored() const { return showsStored_; }
    // What the shop entered into a phone box, for a refusal to quote.
    QString enteredText() const;

    // What the box shows, its caret and its selection (from < to), in its positions.
    QString shown() const;
    int caret() const { return caret_; }
    bool selection(int& from, int& to) const;
    // Masked: the index in shown() of a mask position, and the other way.
    int shownIndex(int position) const;
    int maskPosition(int index) const;
    // The widget's own editing of a number or plain box (its text, cursor and
    // selection as it left them) and a selection the shop made with the mouse or
    // Shift keys in a masked box, in shown() indexes; anchor -1: none.
    void lineEdited(const QString& shown, bool byShop);
    void setCursor(int index, int anchor = -1);
    void clearSelection() { anchor_ = -1; }
    // The overwrite caret's character in a masked box, which is no selection.
    int caretWidth() const;

    // What the box hands on when it is left or saved: one routine for every way out
    // (Tab, a click elsewhere, Enter, a save key with the caret still inside, a
    // message box, closing the window).
    enum class Exit { Leave, Save };
    struct Finished {
        enum class Kind { Untouched, Whole, Empty, Refused };
        enum class Fault { None, Input, Date, Time, Phone, Number };
        Kind kind = Kind::Untouched;
        QString value;       // what a save stores; refused: what the box holds
        Fault fault = Fault::None;
        int position = -1;   // refused: the masked position at fault
        DateCheck date;      // a date refused: why
        QString digits;      // a number refused: what its digits alone would make
        bool refused() const { return kind == Kind::Refused; }
    };
    // Finishes the value: a run a typed separator began or a time run left half filled
    // is padded with 0 in front ("9:5" is 09:05, "12:3" is 12:03, time runs left empty
    // behind the last typed are 00), a touched phone laid out by the phone routine,
    // a number laid out; then judged: the untouched value as it was set; a whole
    // value of the box's kind (a real day, a time of hours 00-23 and minutes and
    // seconds 00-59, one phone number, a number whose typed commas part it in threes);
    // nothing (only literals); or refused, with what is at fault, and the box keeps
    // what the shop typed. Leaving judges what changed since the box was entered and
    // lets pass an empty date and, where the calendar follows a mark, a day of either
    // calendar; a save judges what changed since the value was set, by the date's
    // whole rule.
    Finished finish(Exit exit);

    // Focus. enter() begins the entry (unless Refocus or ForcedBack), with the index
    // in shown() where the widget's cursor stands; a phone box with a prefix entered
    // by the keyboard selects what follows the prefix. leave() ends it through
    // finish(Leave) (nothing for Refocus: the box was not left).
    void enter(Reach reach, int cursorIndex);
    Finished leave(Reach reach);
    // The mouse: the press with the index of the character under it in the text shown
    // at the press, and its release with the index where the mouse was let go (a
    // selection the mouse made given by setCursor first: the caret then goes to the
    // end the mouse moved towards). entering: the press brought the focus.
    // A masked box's caret goes to the place pressed as the masked edit puts it: a
    // place on a literal moves on the way the caret came from (forward when it lies
    // ahead of the caret, else back), a place past the text behind the last filled
    // position; extend (Shift) selects from where the selection began.
    void press(int index, bool extend = false);
    void release(bool entering, int cursorIndex, bool towardsEnd);

    // What a number or plain box takes as its whole text (a mark box's 양력 as 양), or
    // nothing when it refuses it: the digits its format shows, its byte limit.
    std::optional<QString> takes(const QString& text) const;

    // Keys. Each is one step of the shop's; the typed text goes through the mask, or
    // into a number or plain box at the caret in place of the selection. (TxEdit leaves
    // the typing of a number or plain box to its line edit, which asks takes().)
    Said type(const QString& typed);
    Said erase(bool backspace);
    // The caret's keys in a masked box: a character (Left, Right, from the caret, a
    // selection or not), a word (Ctrl), the first position or behind the last (Home,
    // End); extend (Shift) selects from where the selection began to the caret.
    enum class Move { Left, Right, WordLeft, WordRight, Home, End };
    void move(Move move, bool extend = false);
    void left() { move(Move::Left); }
    void right() { move(Move::Right); }
    void home() { move(Move::Home); }
    void end() { move(Move::End); }
    // Shift+Home: selected from the caret to the first position.
    void shiftHome() { move(Move::Home, true); }
    void selectAll();
    // Ctrl+Backspace, Ctrl+Delete: the word before or after the caret blanked.
    Said eraseWord(bool backspace);
    // Ctrl+Z: the edits since the caret last moved undone, the caret where they began;
    // again, the edits before them.
    void undo();
    void selectAfterPhonePrefix();
    // A number box drops its layout blanks as the shop's first click or key reaches it.
    void settleLayout();
    // Other keys (Ctrl+..., Esc, arrows) end a phone's typing; moving the caret keeps a
    // suggestion as the value.
    void otherKey(bool movesCaret);
    // Edits of a number or plain box are the widget's: this readies the model for one
    // (a suggestion or a value the mask cannot show is then selected whole).
    bool replaceSuggestion();
    // An input method's first syllable: a suggestion goes whole, as a typed key does.
    void beginComposition();
    void replaceStoredShowing();
    void endPhoneTyping() { phoneTyping_ = false; }
    // A run a typed separator began, whose first digit types it afresh.
    bool typingFreshRun() const { return freshRun_ >= 0; }
    bool phoneTyping() const { return phoneTyping_; }

    // The clipboard's text for a copy or a cut of the selection; a cut blanks it.
    QString copy() const;
    QString cut();
    Said paste(const QString& pasted);
    // A number box: the pasted text as the digits to put in at the selection (or a
    // refusal).
    std::optional<QString> pasteNumber(const QString& pasted, Said& said);

    // Esc: the value on entry back, and the box untouched again when it was on entry:
    // what the shop put back it did not change.
    void reset();
    // The checks finish() asks: the first masked position that is not filled or holds
    // no date (leaving's rule), what a save finds in a date box, a phone box's value.
    bool validate(int& errorPosition) const;
    // A time box holding no time (a run half filled or left empty before one that
    // holds digits, an hour past 23, minutes or seconds past 59): the first position of
    // the run at fault, else -1. An empty box holds no fault.
    int timeFault() const;
    DateCheck storableDate() const;
    bool holdsStorablePhone() const;
    // A number box whose commas the shop typed do not part it in threes ("1,5"): the
    // number its digits alone would make, else nothing.
    std::optional<QString> misgroupedNumber() const;
    int firstInvalid() const { return mask_.firstInvalid(); }
    // Puts the caret on a masked position (a refusal's).
    void setCaret(int position) { caret_ = mask_.caretAt(position); }
    const MaskedText& masked() const { return mask_; }

private:
    int phonePrefixEnd() const;
    bool startPhoneTyping();
    Said showPhoneTyping();
    Said pastePhone(const QString& pasted);
    void layOutPhone();
    void typeIntoMask(const QString& typed, Said& said);
    int typingPosition(int caret) const;
    bool userSelection(int& from, int& to) const;
    // The selection, or else the overwrite caret's character.
    bool selectedRange(int& from, int& to) const;
    void markEdited();
    // The masked edit's caret rule: a place that is no input position moves to the next
    // one when the caret moves forward, to the one before when it moves back.
    int settleCaret(int position) const;
    int wordStep(int position, bool forward) const;
    // Undo: what the box held before a run of edits of one kind that follow a move of
    // the caret (caretOnUndo: where the caret then stands, else where it stood).
    enum class Edit { Key, Selection, Paste };
    void beginEdit(Edit kind, int caretOnUndo = -1);
    void caretMoved() { undoOpen_ = false; }
    void eraseShownAsStored(bool backspace);
    // A run a typed separator began, its digits not all typed, padded as the separator
    // pads one ("9:5" is 09:05).
    void padFreshRun();
    // Every run of a time box that holds digits padded with 0 in front, the runs left
    // empty behind the last of them 00: only where that makes a time of every run.
    void padTime();

    QString format_;
    MaskedText mask_;
    bool dateField_ = false;
    bool phoneField_ = false;
    bool markBox_ = false;
    bool readOnly_ = false;
    Prefix prefix_ = Prefix::None;
    int maxBytes_ = 0;
    DateRule rule_;
    std::function<DateCalendar()> calendar_;

    QString line_;          // a number or plain box: the text shown
    int caret_ = 0;         // masked: a mask position; else an index of line_
    int anchor_ = -1;       // the selection's other end (-1: none)
    bool focused_ = false;  // entered and not left (a window in front leaves it entered)

    QString stored_;        // the value as the program set it (or a phone held as typed)
    bool showsStored_ = false;
    bool touched_ = false;
    bool modified_ = false;
    bool suggesting_ = false;
    bool suggested_ = false;
    bool clickedSuggestion_ = false;

    // As the box was entered (Esc brings it back).
    MaskedText maskOnEntry_;
    QString lineOnEntry_;
    bool storedOnEntry_ = false;
    QString storedValueOnEntry_;
    bool suggestedOnEntry_ = false;
    bool touchedOnEntry_ = false;

    // Ctrl+Z: what the box held before the last run of edits.
    struct Undo {
        MaskedText mask;
        int caret = 0;
        int anchor = -1;
        bool showsStored = false;
        QString stored;
        bool touched = false;
        bool modified = false;
    };
    std::vector<Undo> undo_;
    bool undoOpen_ = false;
    bool pressExtended_ = false;   // the last press extended the selection (Shift)
    int enterCaret_ = -1;          // entered by a press still to come: the caret before it   // the next edit goes on the last run (no caret move between)

    bool commaTyped_ = false;   // a number box: the shop typed a comma since it was set
    int freshRun_ = -1;     // the first position of a run a typed separator began
    bool phoneTyping_ = false;
    bool phoneOverwrite_ = false;   // typing over a number from its first position
    MaskedText phoneBase_;          // the number typed over
    QString phoneHead_;             // the prefix the typing follows (may be empty)
    QString phoneTyped_;            // what was typed after it
    QString phoneEntered_;          // the phone as the shop typed or pasted it
};

// The rules the model uses, also asked on their own.

// A number box shows its value laid out ("      1,500") and drops the layout blanks
// as the shop edits it. The character at index of shown (a click's place) is then
// at the index this returns: a place in the blanks is the number's first character.
int numberIndexWithoutLayout(const QString& shown, int index);

// Typed from a phone box's first position over a number it holds, the text is a whole
// number of its own once it goes past the first group (a separator then a digit, or
// more digits than the first group has room for); until then it is typed over the
// number held, as a new area code or a digit changed.
bool typedPastFirstGroup(const EditMask& mask, const QString& typed);

// A time mask: runs of two digits joined by ':' ("99:99", "99:99:99"), the fourth of
// three (milliseconds: "99:99:99:999").
bool isTimeMask(const EditMask& mask);
// The first position and width of each run of a time mask (none for another mask).
std::vector<std::pair<int, int>> timeRuns(const EditMask& mask);
// The separators a time is typed or pasted with ("9:30", "9.30" with the keypad's
// point, "9 30"): every character that is no letter or digit.
bool isTimeSeparator(QChar ch);
// A pasted text read as a time for the mask: two or more runs of digits, each no
// wider than its run, parted by separators ("9:30", "9.5", "12 30 45"): the input
// characters (each run padded with '0' in front, runs not given left blank), else
// nothing.
std::optional<QString> pastedTime(const EditMask& mask, const QString& text);

// What a solar/lunar mark box takes from a text: "양" or "음" (also written 양력,
// 음력), or "" for blank (모름); nothing when the text is none of them ("19").
std::optional<QString> solarLunarMark(const QString& text);

// Whether the masked text shows value as it is: every letter and digit in its place,
// and a phone in its groups ("02-123-4567" in "02  -123-4567"), so that the value
// read back from it is the same number, date or text; "02-123-4567-8" (another
// number once grouped by the mask) or "02-123-4567 내선 5" it cannot show.
bool maskShowsValue(const MaskedText& shown, const QString& value);

} // namespace nq
