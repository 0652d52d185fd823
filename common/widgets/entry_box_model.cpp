#include "common/widgets/entry_box_model.h"

#include "common/text/routines_phones.h"
#include "common/text/routines_text.h"
#include "common/widgets/masked_value.h"
#include "common/widgets/tx_edit_number.h"
#include "xbase/cp949.h"

#include <QList>
#include <QRegularExpression>

#include <algorithm>
#include <utility>

namespace nq {
namespace {

// A box that holds nothing takes what comes (a click, a paste, typing over a
// selection) from its start, wherever the caret or the selection stood: a phone box
// selects its number part on entering, and a number typed or pasted into it empty
// would otherwise lose its last digits.
int startOfEmptyBox(const MaskedText& text, int caret)
{
    return text.inputCharacters().trimmed().isEmpty() ? text.caretAt(0) : caret;
}

// The position behind the last character the box holds (0 when it holds none).
int behindLastFilled(const MaskedText& text)
{
    for (int pos = text.mask().size() - 1; pos >= 0; --pos)
        if (text.isFilled(pos))
            return text.characterStart(pos) + text.characterWidth(text.characterStart(pos));
    return 0;
}

// A number box's value that is zero or nothing: no digit but 0.
bool isZeroNumber(const QString& shown)
{
    const QString digits = DigitsOf(shown);
    return std::all_of(digits.cbegin(), digits.cend(), [](QChar ch) { return ch == QLatin1Char('0'); });
}

// The value of a number box as it shows it: laid out to the format's width, but
// while it is entered without the blanks in front, so that digits typed at its left
// edge stand right before the number, not apart from it behind blanks that leaving
// would drop (500 typed before "      0" became 5000).
QString numberShown(const QString& value, const QString& format, bool entered)
{
    const QString laidOut = formatNumberText(value, format);
    return entered ? laidOut.trimmed() : laidOut;
}

// Puts a phone number the shop entered into the box: through the mask where it can
// show the number in its groups, else held and shown as it is ("1588-1234" in a box
// of a mobile's three-digit first group).
void holdPhone(MaskedText& mask, QString& asIs, bool& heldAsIs, const QString& number)
{
    mask.setText(number);
    heldAsIs = !maskShowsValue(mask, number);
    asIs = heldAsIs ? number.trimmed() : QString();
}

QString refusedPaste(const QString& pasted, const QString& why)
{
    return QStringLiteral("붙여넣지 않았습니다: \"") + pasted.trimmed() + QStringLiteral("\"\r") + why;
}

} // namespace

// ---------------------------------------------------------------------------------
// Format and value

bool EntryBoxModel::isNumber() const
{
    return isNumberFormat(format_);
}

void EntryBoxModel::setFormat(const QString& format)
{
    if (format == format_)
        return;
    const QString characters = isMasked() ? mask_.inputCharacters() : line_.trimmed();
    const int oldCaret = caret_;
    format_ = format;
    mask_ = MaskedText(EditMask(isNumber() ? QString() : format));
    dateField_ = isDateMask(mask_.mask());
    phoneField_ = isPhoneMask(mask_.mask());
    phoneTyping_ = false;
    showsStored_ = false;
    maxBytes_ = 0;
    clearSelection();
    if (isMasked()) {
        mask_.setInputCharacters(characters);
        caret_ = mask_.caretAt(oldCaret);
    } else {
        line_ = isNumber() ? numberShown(characters, format_, false) : characters;
        caret_ = std::min(oldCaret, int(line_.size()));
    }
}

void EntryBoxModel::setMaxBytes(int bytes)
{
    if (!isMasked())
        maxBytes_ = std::max(bytes, 0);
}

int EntryBoxModel::maxLength() const
{
    return isMasked() ? mask_.mask().size() : maxBytes_;
}

DateRule EntryBoxModel::currentDateRule() const
{
    DateRule rule = rule_;
    if (calendar_)
        rule.calendar = calendar_();
    return rule;
}

QString EntryBoxModel::value() const
{
    if (showsStored_)
        return stored_;   // what the mask cannot show, nobody touched: as it was set
    if (isNumber())
        return numberShown(line_, format_, false);   // laid out, entered or not
    return isMasked() ? mask_.text() : line_;
}

void EntryBoxModel::setValue(const QString& value)
{
    // A suggestion the program sets again as it stands (a row worked out again as
    // another box is left) stays one until the shop touches this box.
    const QString before = this->value();
    const bool wasSuggested = suggested_;
    phoneTyping_ = false;
    stored_ = value;
    touched_ = false;
    commaTyped_ = false;
    freshRun_ = -1;
    phoneEntered_.clear();
    showsStored_ = false;
    clearSelection();
    if (isMasked()) {
        mask_.setText(value);
        showsStored_ = !maskShowsValue(mask_, value);
        // Set by the program into a box without the focus, the caret stands behind the
        // text (entering puts it where typing goes in); with the focus it stays where
        // it was, off a literal.
        caret_ = focused_ ? mask_.caretAt(caret_) : mask_.mask().size();
        maskOnEntry_ = mask_;
        storedOnEntry_ = showsStored_;
        storedValueOnEntry_ = stored_;
    } else {
        line_ = isNumber() ? numberShown(value, format_, false) : value;
        caret_ = int(line_.size());
    }
    lineOnEntry_ = line_;
    modified_ = false;
    touchedOnEntry_ = false;
    undo_.clear();
    undoOpen_ = false;
    suggested_ = (suggesting_ || (wasSuggested && this->value() == before)) && !holdsNothing();
    suggestedOnEntry_ = suggested_;
    clickedSuggestion_ = false;
}

void EntryBoxModel::suggest(const QString& value)
{
    setValue(value);
    suggested_ = suggestedOnEntry_ = !holdsNothing();
}

void EntryBoxModel::setSuggesting(bool on)
{
    suggesting_ = on;
    if (on)
        suggested_ = !holdsNothing();
}

void EntryBoxModel::dropSuggestion()
{
    suggested_ = false;
    clickedSuggestion_ = false;
}

bool EntryBoxModel::holdsNothing() const
{
    if (isMasked())
        return mask_.inputCharacters().trimmed().isEmpty();
    return line_.trimmed().isEmpty();
}

QString EntryBoxModel::enteredText() const
{
    // The layout's blanks before the dash are no part of what was entered.
    static const QRegularExpression layoutBlanks(QStringLiteral("\\s+-"));
    QString entered = phoneEntered_.isEmpty() ? value() : phoneEntered_;
    return entered.replace(layoutBlanks, QStringLiteral("-")).trimmed();
}

void EntryBoxModel::markEdited()
{
    modified_ = true;
    touched_ = true;
    phoneEntered_.clear();
    showsStored_ = false;
}

void EntryBoxModel::replaceStoredShowing()
{
    if (!showsStored_ || readOnly_)
        return;
    mask_.blank(0, mask_.mask().size());
    caret_ = mask_.caretAt(0);
    clearSelection();
    markEdited();
}

bool EntryBoxModel::replaceSuggestion()
{
    // A phone box keeps its prefix instead (startPhoneTyping).
    if (!holdsSuggestion() || phoneField_)
        return false;
    dropSuggestion();
    selectAll();
    return true;
}

void EntryBoxModel::beginComposition()
{
    if (readOnly_)
        return;
    replaceStoredShowing();
    if (!replaceSuggestion() || !isMasked())
        return;
    int from = 0, to = 0;
    if (selection(from, to))
        mask_.blank(from, to);
    caret_ = mask_.caretAt(0);
    clearSelection();
    markEdited();
}

// ---------------------------------------------------------------------------------
// What is shown

QString EntryBoxModel::shown() const
{
    if (!isMasked())
        return line_;
    // A value the mask cannot show is shown as it was set, whole.
    return showsStored_ ? stored_ : mask_.display();
}

int EntryBoxModel::shownIndex(int position) const
{
    return isMasked() ? mask_.indexOf(position) : position;
}

int EntryBoxModel::maskPosition(int index) const
{
    return isMasked() ? mask_.positionOf(index) : index;
}

int EntryBoxModel::caretWidth() const
{
    return isMasked() && caret_ < mask_.mask().size() ? mask_.characterWidth(caret_) : 0;
}

bool EntryBoxModel::selection(int& from, int& to) const
{
    if (anchor_ < 0 || anchor_ == caret_)
        return false;
    from = std::min(anchor_, caret_);
    to = std::max(anchor_, caret_);
    return true;
}

// A selection other than the overwrite caret's own character.
bool EntryBoxModel::userSelection(int& from, int& to) const
{
    return selection(from, to) && !(from == caret_ && to == caret_ + mask_.characterWidth(caret_));
}

void EntryBoxModel::lineEdited(const QString& shown, bool byShop)
{
    if (byShop)
        touched_ = true;
    // A comma more than the box showed is one the shop typed, not the layout's.
    if (byShop && isNumber() && shown.count(QLatin1Char(',')) > line_.count(QLatin1Char(',')))
        commaTyped_ = true;
    if (byShop && !isMasked() && shown != line_)
        modified_ = true;
    if (!isMasked())
        line_ = shown;
}

void EntryBoxModel::setCursor(int index, int anchor)
{
    caret_ = maskPosition(index);
    anchor_ = anchor < 0 ? -1 : maskPosition(anchor);
    if (isMasked() && anchor_ >= 0) {
        // The overwrite caret's own character is no selection.
        const int from = std::min(anchor_, caret_);
        const int to = std::max(anchor_, caret_);
        if (to == from + mask_.characterWidth(from)) {
            caret_ = from;
            anchor_ = -1;
        }
    }
}

void EntryBoxModel::selectAll()
{
    const int end = isMasked() ? mask_.mask().size() : int(line_.size());
    if (end == 0)
        return;
    anchor_ = 0;
    caret_ = end;
}

// ---------------------------------------------------------------------------------
// Focus and mouse

void EntryBoxModel::enter(Reach reach, int cursorIndex)
{
    const bool forcedBack = reach == Reach::ForcedBack;
    const bool entering = reach == Reach::Tab || reach == Reach::Keyboard || reach == Reach::Click;
    if (reach == Reach::Tab && anchor_ < 0)
        selectAll();
    if (entering) {
        // A number box keeps its layout until the shop's first click or key in it, so
        // that the click lands on the character it was aimed at (settleLayout).
        lineOnEntry_ = line_;
        maskOnEntry_ = mask_;
        storedOnEntry_ = showsStored_;
        storedValueOnEntry_ = stored_;
        touchedOnEntry_ = touched_;
        freshRun_ = -1;
        modified_ = false;
        commaTyped_ = false;
        undo_.clear();
        undoOpen_ = false;
        // A number box's zero is no number typed: the first digit takes its place.
        if (isNumber() && isZeroNumber(line_))
            suggested_ = true;
        suggestedOnEntry_ = suggested_;
    }
    if (isMasked() && anchor_ < 0 && !showsStored_) {
        // A caret left behind blanks (the box was set while it had no focus) would
        // take no character: it starts on the first free position then, and on the
        // first position of a box that is full. Back from another window the caret
        // stays on the character it showed (where it rested past the end, it moves).
        const bool caretShown = focused_ && caret_ < mask_.mask().size();
        // The press that brought the focus places the caret from where it stood.
        enterCaret_ = reach == Reach::Click ? caret_ : -1;
        if (!forcedBack && !caretShown)
            caret_ = typingPosition(std::min(mask_.caretAt(mask_.positionOf(cursorIndex)), mask_.caretAt(mask_.firstFree())));
        caret_ = mask_.caretAt(caret_);
    }
    // Entered by the keyboard, a phone box with a prefix selects what follows it (a
    // click does as it is let go).
    if (entering && prefix_ != Prefix::None && reach != Reach::Click && !readOnly_ && !showsStored_)
        selectAfterPhonePrefix();
    focused_ = true;
}

EntryBoxModel::Finished EntryBoxModel::leave(Reach reach)
{
    enterCaret_ = -1;
    phoneTyping_ = false;
    clickedSuggestion_ = false;
    if (reach == Reach::Refocus) {
        Finished stays;   // the window went behind another: the box is not left
        stays.value = value();
        return stays;
    }
    focused_ = false;
    const Finished finished = finish(Exit::Leave);
    if (isMasked())
        caret_ = mask_.caretAt(finished.refused() ? finished.position : caret_);
    clearSelection();
    return finished;
}

EntryBoxModel::Finished EntryBoxModel::finish(Exit exit)
{
    using Fault = Finished::Fault;
    Finished done;
    // Leaving judges what changed since the box was entered, a save what changed since
    // the value was set; a value nobody touched is handed on as it was set.
    const bool judged = !readOnly_ && (exit == Exit::Leave ? modified_ : touched_);
    const auto refuse = [&done](Fault fault, int position) {
        if (done.fault == Fault::None) {
            done.fault = fault;
            done.position = position;
        }
    };
    // Refused, the box keeps what the shop typed: nothing of the finishing stays.
    const MaskedText typed = mask_;
    const int freshRun = freshRun_;
    if (isMasked()) {
        // A run a separator began is padded once the shop changed the box; a value
        // nobody changed is handed on as it was set.
        if (judged)
            padFreshRun();
        else
            freshRun_ = -1;
        if (judged && !showsStored_) {
            // Padded only into a time: a refused one stays as the shop typed it.
            const MaskedText unpadded = mask_;
            padTime();
            if (timeFault() >= 0)
                mask_ = unpadded;
        }
        if (judged && mask_.firstInvalid() >= 0)
            refuse(Fault::Input, mask_.firstInvalid());
        if (dateField_ && !showsStored_) {
            DateCheck check;
            if (exit == Exit::Save) {
                check = storableDate();   // also an untouched box a required date or a mark judges
            } else if (judged) {
                // Leaving lets pass what the rest of the entry may still make right: an
                // empty box, and a day of either calendar where a mark follows.
                DateRule leaving = rule_;
                leaving.required = false;
                if (calendar_)
                    leaving.calendar = DateCalendar::SolarOrLunar;
                check = checkDate(mask_, leaving);
            }
            if (check.fault != DateFault::None) {
                refuse(Fault::Date, std::max(check.position, 0));
                done.date = check;
            }
        }
        if (judged && timeFault() >= 0)
            refuse(Fault::Time, timeFault());
        if (judged && !holdsStorablePhone())
            refuse(Fault::Phone, mask_.caretAt(0));
        if (done.fault == Fault::None && phoneField_ && touched_ && !readOnly_)
            layOutPhone();
    } else if (isNumber()) {
        if (const std::optional<QString> digits = judged ? misgroupedNumber() : std::nullopt) {
            refuse(Fault::Number, -1);
            done.digits = *digits;
        } else if (exit == Exit::Leave) {
            line_ = numberShown(line_, format_, false);
        }
    }
    if (done.fault != Fault::None && isMasked()) {
        mask_ = typed;
        freshRun_ = freshRun;
    }
    using Kind = Finished::Kind;
    done.kind = done.fault != Fault::None ? Kind::Refused
                : !touched_               ? Kind::Untouched
                : (isNumber() ? DigitsOf(line_).isEmpty() : holdsNothing() && !showsStored_) ? Kind::Empty
                                                                                             : Kind::Whole;
    done.value = !done.refused() ? value() : isNumber() ? line_.trimmed() : enteredText();
    return done;
}

void EntryBoxModel::press(int index, bool extend)
{
    phoneTyping_ = false;
    caretMoved();
    // A second click on a suggestion its first click selected puts the caret there.
    if (clickedSuggestion_)
        dropSuggestion();
    if (!isMasked()) {
        if (anchor_ < 0)
            caret_ = std::clamp(index, 0, int(line_.size()));
        // A number's layout blanks go only now, the caret kept on the character clicked.
        settleLayout();
        return;
    }
    if (showsStored_)
        return;   // the text shown is no mask's
    if (const int before = std::exchange(enterCaret_, -1); before >= 0 && !extend)
        caret_ = before;
    int target = settleCaret(index >= int(shown().size()) ? mask_.mask().size() : maskPosition(index));
    // Past what the box holds (its blank tail, or past the text) the caret goes behind
    // it, where typing goes on: at the end of a full box, on the first position of an
    // empty one. A date or number typed after a click into an empty box's middle
    // would otherwise start in its middle and lose its last digits.
    const int behind = mask_.caretAt(behindLastFilled(mask_));
    if (!extend && (index >= int(shown().size()) || target > behind))
        target = behind;
    const int anchor = extend ? (anchor_ >= 0 ? anchor_ : caret_) : -1;
    caret_ = target;
    anchor_ = anchor == caret_ ? -1 : anchor;
    pressExtended_ = extend;
}

void EntryBoxModel::release(bool entering, int cursorIndex, bool towardsEnd)
{
    int from = 0, to = 0;
    const bool selected = selection(from, to);
    if (selected && std::exchange(pressExtended_, false)) {
        dropSuggestion();   // Shift and a click: selected from where the selection began
        return;
    }
    if (selected) {
        dropSuggestion();   // the shop chose what to replace
    } else if (holdsSuggestion() && !clickedSuggestion_) {
        // The click reaches a suggestion: it takes it whole, as Tab does (a phone box
        // what follows its prefix).
        clickedSuggestion_ = true;
        if (prefix_ != Prefix::None && phonePrefixEnd() >= 0)
            selectAfterPhonePrefix();
        else
            selectAll();
        return;
    } else if (entering && prefix_ != Prefix::None && phonePrefixEnd() >= 0
               && behindLastFilled(mask_) <= phonePrefixEnd() && !readOnly_) {
        // A box holding only its prefix (a new entry) takes the rest of the number.
        selectAfterPhonePrefix();
        return;
    }
    (void)cursorIndex;
    if (!isMasked() || showsStored_ || !selected)
        return;   // the press put the caret
    // After a mouse selection the caret takes the end the mouse moved towards.
    caret_ = mask_.caretAt(towardsEnd ? to : from);
    anchor_ = towardsEnd ? from : to;
}

void EntryBoxModel::settleLayout()
{
    if (!isNumber() || line_.isEmpty() || !line_.front().isSpace())
        return;
    const QString shownBefore = line_;
    line_ = numberShown(line_, format_, true);
    caret_ = numberIndexWithoutLayout(shownBefore, caret_);
    if (anchor_ >= 0) {
        anchor_ = numberIndexWithoutLayout(shownBefore, anchor_);
        if (anchor_ == caret_)
            anchor_ = -1;
    }
}

// ---------------------------------------------------------------------------------
// Keys

void EntryBoxModel::otherKey(bool movesCaret)
{
    if (holdsSuggestion() && movesCaret)
        dropSuggestion();
}

int EntryBoxModel::settleCaret(int position) const
{
    const EditMask& mask = mask_.mask();
    position = std::clamp(position, 0, mask.size());
    if (position == caret_)
        return position;
    if (position > caret_)
        return mask.nextInput(position);
    while (position >= 0 && !mask.isInput(position))
        --position;
    return position < 0 ? 0 : mask_.characterStart(position);
}

// A word step as line edits make it: over a run of word characters, or a run of
// separators (a point, a dash, a colon), and the blanks behind it (forward) or before
// it (back). Unfilled positions count as word characters.
int EntryBoxModel::wordStep(int position, bool forward) const
{
    QString text = mask_.display();
    for (int pos = 0; pos < mask_.mask().size(); ++pos)
        if (mask_.mask().isInput(pos) && !mask_.isFilled(pos))
            text[mask_.indexOf(pos)] = mask_.mask().blank();
    static const QString separators = QStringLiteral(".,?!@#$:;-<>[](){}=/+%&^*'\"`~|\\");
    const auto separator = [&](int i) { return separators.contains(text[i]); };
    const auto blank = [&](int i) { return text[i].isSpace(); };
    const int length = int(text.size());
    int i = mask_.indexOf(position);
    if (forward) {
        if (i >= length)
            return position;
        if (separator(i)) {
            while (i < length && separator(i))
                ++i;
        } else {
            while (i < length && !blank(i) && !separator(i))
                ++i;
        }
        while (i < length && blank(i))
            ++i;
    } else {
        while (i > 0 && blank(i - 1))
            --i;
        if (i > 0 && separator(i - 1)) {
            while (i > 0 && separator(i - 1))
                --i;
        } else {
            while (i > 0 && !blank(i - 1) && !separator(i - 1))
                --i;
        }
    }
    return i >= length ? mask_.mask().size() : mask_.positionOf(i);
}

void EntryBoxModel::move(Move move, bool extend)
{
    enterCaret_ = -1;
    // Other keys end a phone's typing; moving the caret keeps a suggestion as the value.
    phoneTyping_ = false;
    caretMoved();
    if (holdsSuggestion())
        dropSuggestion();
    if (!isMasked()) {
        // A number or plain box: its line edit moves its cursor; the model only follows.
        const int length = int(line_.size());
        caret_ = move == Move::Home || move == Move::WordLeft ? 0
                 : move == Move::End || move == Move::WordRight ? length
                 : std::clamp(caret_ + (move == Move::Left ? -1 : 1), 0, length);
        clearSelection();
        return;
    }
    if (showsStored_)
        return;
    const int size = mask_.mask().size();
    int target = caret_;
    switch (move) {
    case Move::Left: target = std::max(caret_ - 1, 0); break;
    case Move::Right: target = std::min(caret_ + mask_.characterWidth(std::min(caret_, size - 1)), size); break;
    case Move::WordLeft: target = wordStep(caret_, false); break;
    case Move::WordRight: target = wordStep(caret_, true); break;
    case Move::Home: target = 0; break;
    case Move::End: target = size; break;
    }
    const int anchor = extend ? (anchor_ >= 0 ? anchor_ : caret_) : -1;
    caret_ = settleCaret(target);
    anchor_ = anchor == caret_ ? -1 : anchor;
}

std::optional<QString> EntryBoxModel::takes(const QString& text) const
{
    if (markBox_)
        return solarLunarMark(text);
    if (isNumber())
        return isTypableNumber(text, format_) ? std::optional<QString>(text) : std::nullopt;
    const int limit = maxLength();
    return limit <= 0 || int(xb::cp949::byteLength(text.toStdString())) <= limit ? std::optional<QString>(text)
                                                                                 : std::nullopt;
}

EntryBoxModel::Said EntryBoxModel::erase(bool backspace)
{
    enterCaret_ = -1;
    if (readOnly_)
        return {};
    if (showsStored_ && !phoneTyping_ && isMasked()) {
        eraseShownAsStored(backspace);
        return {};
    }
    if (showsStored_ && !phoneTyping_)
        replaceStoredShowing();
    replaceSuggestion();
    if (!isMasked()) {
        settleLayout();
        int from = caret_, to = caret_;
        if (!selection(from, to)) {
            if (backspace ? from == 0 : to >= line_.size())
                return {};
            backspace ? --from : ++to;
        }
        line_.remove(from, to - from);
        caret_ = from;
        clearSelection();
        touched_ = true;
        return {};
    }
    if (phoneTyping_ && backspace && !phoneTyped_.isEmpty()) {
        phoneTyped_.chop(1);
        return showPhoneTyping();
    }
    phoneTyping_ = false;
    int from = 0, to = 0;
    const bool selected = selection(from, to);
    if (selected) {
        // The selected input positions blanked, the caret at the selection's start.
    } else if (backspace) {
        const int previous = mask_.mask().previousInput(caret_);
        if (previous < 0)
            return {};
        from = mask_.characterStart(previous);
        to = from + mask_.characterWidth(from);
    } else {
        if (caret_ >= mask_.mask().size())
            return {};
        from = caret_;
        to = from + mask_.characterWidth(from);
    }
    // Undone, a Backspace leaves the caret behind the position it blanked.
    beginEdit(selected ? Edit::Selection : Edit::Paste, selected || !backspace ? -1 : to);
    const QString before = mask_.display();
    mask_.blank(from, to);
    caret_ = from;
    clearSelection();
    if (mask_.display() != before)
        markEdited();
    return {};
}

EntryBoxModel::Said EntryBoxModel::eraseWord(bool backspace)
{
    if (readOnly_ || !isMasked())
        return {};
    if (showsStored_ && !phoneTyping_)
        return erase(backspace);
    // The selection runs on to the word's start or end and goes; where it ends up
    // empty, the character at the caret goes.
    // The selection runs on to the word's start or end and goes; Ctrl+Delete with
    // nothing left selected takes the character at the caret, Ctrl+Backspace nothing.
    move(backspace ? Move::WordLeft : Move::WordRight, true);
    int from = 0, to = 0;
    return selection(from, to) || !backspace ? erase(backspace) : Said{};
}

void EntryBoxModel::eraseShownAsStored(bool backspace)
{
    // The caret of a text the mask cannot show stands behind it: Backspace takes its
    // last character off, Delete finds nothing behind the caret. Once what is left is
    // a value the mask shows, the box holds it in its mask, the caret behind it.
    if (!backspace || stored_.isEmpty())
        return;
    beginEdit(Edit::Key);
    stored_.chop(1);
    // What is left goes in as if typed, a phone's groups as its dashes part them.
    const QString left = stored_.trimmed();
    MaskedText rest(mask_.mask());
    int at = rest.caretAt(0);
    for (QChar ch : left)
        rest.type(at, ch);
    touched_ = true;
    modified_ = true;
    phoneEntered_.clear();
    if (!maskShowsValue(rest, left))
        return;
    mask_ = rest;
    showsStored_ = false;
    stored_.clear();
    caret_ = mask_.caretAt(behindLastFilled(mask_));
    clearSelection();
}

void EntryBoxModel::beginEdit(Edit kind, int caretOnUndo)
{
    // Keys typed on without a move of the caret are undone together; a selection
    // blanked begins a run of its own; a paste, a Backspace or a Delete is one step.
    if (undoOpen_ && kind == Edit::Key)
        return;
    // Undone, the box is back as it was, its caret and selection too.
    undo_.push_back(Undo{mask_, caretOnUndo >= 0 ? caretOnUndo : caret_, caretOnUndo >= 0 ? -1 : anchor_,
                         showsStored_, stored_, touched_, modified_});
    undoOpen_ = kind != Edit::Paste;
}

void EntryBoxModel::undo()
{
    phoneTyping_ = false;
    caretMoved();
    if (undo_.empty() || readOnly_ || !isMasked())
        return;
    const Undo to = undo_.back();
    undo_.pop_back();
    mask_ = to.mask;
    showsStored_ = to.showsStored;
    stored_ = to.stored;
    caret_ = to.caret;
    anchor_ = to.anchor;
    touched_ = to.touched;
    modified_ = to.modified || mask_.display() != maskOnEntry_.display();
    freshRun_ = -1;
}

EntryBoxModel::Said EntryBoxModel::type(const QString& typed)
{
    enterCaret_ = -1;
    Said said;
    if (readOnly_)
        return said;
    // The first edit replaces a value the mask cannot show, and a suggestion, whole.
    if (showsStored_ && !phoneTyping_)
        replaceStoredShowing();
    replaceSuggestion();
    if (!isMasked()) {
        settleLayout();
        QString next = line_;
        int from = caret_, to = caret_;
        if (selection(from, to))
            next.remove(from, to - from);
        next.insert(from, typed);
        const std::optional<QString> taken = takes(next);
        if (!taken)
            return {true, {}};
        line_ = *taken;
        caret_ = std::min(from + int(typed.size()), int(line_.size()));
        clearSelection();
        touched_ = true;
        modified_ = true;
        commaTyped_ = commaTyped_ || (isNumber() && typed.contains(QLatin1Char(',')));
        return said;
    }
    if (phoneField_ && (phoneTyping_ || startPhoneTyping())) {
        phoneTyped_ += typed;
        return showPhoneTyping();
    }
    typeIntoMask(typed, said);
    return said;
}

void EntryBoxModel::typeIntoMask(const QString& typed, Said& said)
{
    int from = 0, to = 0;
    const QString before = mask_.display();
    const MaskedText was = mask_;
    const int caretWas = caret_;
    const int anchorWas = anchor_;
    // Any selection goes, the overwrite caret's character too (what is typed takes it).
    const bool selected = selection(from, to);
    if (selected) {
        mask_.blank(from, to);
        caret_ = mask_.caretAt(from);
    }
    clearSelection();
    // A caret left on a literal (by Ctrl+Z) goes on to the input position behind it.
    if (caret_ < mask_.mask().size() && !mask_.mask().isInput(caret_))
        caret_ = mask_.mask().nextInput(caret_);
    const int typedFrom = caret_;
    bool entered = false;
    bool lastEntered = false;
    const bool timeField = isTimeMask(mask_.mask());
    for (QChar ch : typed) {
        // A separator typed after one digit of a date's or a time's run pads it; the
        // run behind it is typed afresh: what an earlier value left there goes, so a
        // date typed over another is that date ("2026.1.2" over 2025.03.15 is
        // 2026.01.02, never 2026.01.25).
        // A time takes every separator alike ("9:30", "9.30" with the keypad's point,
        // "9 30"); none of them goes into a position as a character.
        const bool separator = (dateField_ && ch == QLatin1Char('.')) || (timeField && isTimeSeparator(ch));
        if (separator && typeDateSeparator(mask_, caret_, QLatin1Char('.'))) {
            freshRun_ = mask_.mask().isInput(caret_) ? caret_ : -1;
            continue;
        }
        // One typed behind a run typed whole (the caret went on past the literal by
        // itself) is that literal: the run behind it begins afresh as after a padded
        // run, so that "2026.12.1" is 2026.12.01 as "2026.1.1" is 2026.01.01.
        if (separator && caret_ > 0 && mask_.mask().isInput(caret_) && !mask_.mask().isInput(caret_ - 1)) {
            freshRun_ = caret_;
            continue;
        }
        if (separator && timeField)
            ch = QLatin1Char(':');
        if (freshRun_ >= 0 && caret_ == freshRun_ && ch.isDigit()) {
            int end = caret_;
            while (mask_.mask().isInput(end))
                ++end;
            mask_.blank(caret_, end);
        }
        const MaskedText::Typed result = mask_.type(caret_, ch);
        said.beep = said.beep || result == MaskedText::Typed::Refused;
        entered = entered || result == MaskedText::Typed::Entered;
        lastEntered = result == MaskedText::Typed::Entered;
    }
    // A key refused changes nothing and leaves the box as untouched as it was.
    if (mask_.display() == before && !entered && (said.beep || caret_ == typedFrom)) {
        caret_ = typedFrom;   // a selection typed over is gone all the same
        return;
    }
    {
        const MaskedText typedInto = mask_;
        const int caretAfter = caret_;
        mask_ = was;
        caret_ = caretWas;
        anchor_ = anchorWas;
        beginEdit(selected ? Edit::Selection : Edit::Key);
        mask_ = typedInto;
        caret_ = caretAfter;
        clearSelection();
    }
    // A key typed up to a literal or the end begins another run for Ctrl+Z.
    if (lastEntered && (caret_ >= mask_.mask().size() || !mask_.mask().isInput(caret_ - 1)))
        caretMoved();
    // A digit typed over the same digit, or a literal passed over, changes nothing.
    if (mask_.display() != before)
        markEdited();
}

int EntryBoxModel::typingPosition(int caret) const
{
    caret = mask_.caretAt(caret);
    if (caret < mask_.mask().size())
        return caret;
    // Past the end every key would be refused: behind what the box holds, or on its
    // first position when it is full.
    const int behind = mask_.caretAt(behindLastFilled(mask_));
    return behind < mask_.mask().size() ? behind : mask_.caretAt(0);
}

void EntryBoxModel::padFreshRun()
{
    const int start = std::exchange(freshRun_, -1);
    if (start < 0 || !mask_.mask().isInput(start))
        return;
    int typed = start;
    while (mask_.mask().isInput(typed) && mask_.isFilled(typed))
        ++typed;
    if (typed == start || !mask_.mask().isInput(typed))
        return;   // nothing typed into it, or all of it
    MaskedText padded = mask_;
    if (padded.padRun(typed))
        mask_ = padded;
}

void EntryBoxModel::reset()
{
    if (!modified_)
        return;
    if (isMasked()) {
        mask_ = maskOnEntry_;
        showsStored_ = storedOnEntry_;
        stored_ = storedValueOnEntry_;   // typing or a paste into a phone box held its own text there
        caret_ = mask_.caretAt(caret_);
    } else {
        line_ = lineOnEntry_;
        caret_ = std::min(caret_, int(line_.size()));
    }
    // What the shop put back it did not change: no check judges it.
    touched_ = touchedOnEntry_;
    clearSelection();
    freshRun_ = -1;
    commaTyped_ = false;
    modified_ = false;
    phoneTyping_ = false;
    suggested_ = suggestedOnEntry_;
    undo_.clear();
    undoOpen_ = false;
}

// ---------------------------------------------------------------------------------
// Phone boxes

int EntryBoxModel::phonePrefixEnd() const
{
    if (!phoneField_)
        return -1;
    const QString value = mask_.text();
    if (prefix_ == Prefix::Mobile && value.startsWith(QLatin1String("01")))
        return 2;
    // An area code: the first run holds digits; the prefix takes its dash along.
    int firstRun = 0;
    while (mask_.mask().isInput(firstRun))
        ++firstRun;
    return DigitsOf(value.left(firstRun)).isEmpty() ? -1 : firstRun + 1;
}

void EntryBoxModel::selectAfterPhonePrefix()
{
    const int from = phonePrefixEnd();
    if (from < 0)
        return;
    caret_ = mask_.caretAt(from);
    anchor_ = mask_.mask().size();
}

bool EntryBoxModel::startPhoneTyping()
{
    const int prefixEnd = std::max(phonePrefixEnd(), 0);
    const int holdsUpTo = behindLastFilled(mask_);
    int from = 0, to = 0;
    const bool anySelection = userSelection(from, to);
    const bool selected = anySelection && to >= holdsUpTo;
    // The caret put on the first position (Home, a second click at the left edge).
    const bool atFirst = !anySelection && caret_ == mask_.caretAt(0) && !holdsSuggestion();
    bool afterPrefix = false;
    phoneOverwrite_ = false;
    if (selected && from <= mask_.caretAt(0)) {
        afterPrefix = false;   // all of it selected (Tab, Ctrl+A, Shift+Home): what is typed replaces it, prefix too
    } else if (atFirst && holdsUpTo > prefixEnd) {
        // Typed from the first position over a number: over it as it shows (a new
        // area code, a digit) until it goes past the first group, a whole number then.
        phoneOverwrite_ = true;
        phoneBase_ = mask_;
    } else if (atFirst) {
        afterPrefix = false;   // from the first position of a bare prefix: a whole number
    } else if (holdsUpTo <= prefixEnd || holdsSuggestion())
        afterPrefix = true;    // nothing but the prefix, or a number the program put in
    else if (selected && from == prefixEnd)
        afterPrefix = true;    // what follows the prefix selected, as entering selects it
    else
        return false;          // typed over a digit of a number: that digit changes
    phoneHead_ = afterPrefix ? mask_.text().left(prefixEnd) : QString();
    phoneTyped_.clear();
    phoneTyping_ = true;
    dropSuggestion();
    return true;
}

EntryBoxModel::Said EntryBoxModel::showPhoneTyping()
{
    // The rest of the number after the prefix, or a whole number in its place.
    const bool overwrite = phoneOverwrite_ && !typedPastFirstGroup(mask_.mask(), phoneTyped_);
    const bool whole = phoneHead_.isEmpty() || TypedWholePhone(mask_.mask(), phoneHead_, phoneTyped_);
    MaskedText shown = overwrite ? phoneBase_ : MaskedText(mask_.mask());
    int caret = shown.caretAt(0);
    if (!overwrite && !whole) {
        shown.setText(phoneHead_);
        caret = shown.caretAt(int(phoneHead_.size()));
    }
    Said said;
    beginEdit(Edit::Key);
    for (QChar ch : phoneTyped_)
        said.beep = shown.type(caret, ch) == MaskedText::Typed::Refused;   // the key last typed found no place
    mask_ = shown;
    caret_ = caret;
    clearSelection();
    markEdited();
    if (!overwrite) {
        // A number the mask cannot show in its groups is held as it was typed.
        phoneEntered_ = whole ? phoneTyped_ : phoneHead_ + phoneTyped_;
        showsStored_ = !maskShowsValue(shown, phoneEntered_);
        stored_ = showsStored_ ? phoneEntered_.trimmed() : QString();
    }
    return said;
}

EntryBoxModel::Said EntryBoxModel::pastePhone(const QString& pasted)
{
    // A phone box takes a number as its groups, whatever separates them ("010.1234.5678",
    // "+82 10-1234-5678"); the digits of a text that holds more than a number, joined,
    // would be another number.
    const std::optional<QString> number = ReadPhoneNumber(pasted);
    if (!number)
        return {true, refusedPaste(pasted, QString::fromUtf8(kPhoneNumberRule) + QLatin1Char('.'))};
    // The number pasted is the box's number: the rest of it after the prefix, or a
    // whole number in the prefix's place; what else the box held goes.
    const int prefixEnd = phonePrefixEnd();
    const int holdsUpTo = behindLastFilled(mask_);
    int from = 0, to = 0;
    // What the shop selected from the first position (Ctrl+A, Shift+Home), or the
    // caret put there (Home), takes the prefix along.
    const bool selected = userSelection(from, to);
    const bool all = selected ? from <= mask_.caretAt(0) && to >= holdsUpTo : caret_ == mask_.caretAt(0);
    const QString head = all || prefixEnd < 0 ? QString() : mask_.text().left(prefixEnd);
    dropSuggestion();
    std::optional<QString> laidOut;
    if (!head.isEmpty() && !TypedWholePhone(mask_.mask(), head, *number))
        laidOut = PhoneNumberInField(head + *number, mask_.mask().size());
    if (!laidOut)
        laidOut = PhoneNumberInField(*number, mask_.mask().size());
    if (!laidOut)
        return {true, refusedPaste(pasted, QStringLiteral("칸에 자리가 모자라 번호의 숫자가 빠지게 됩니다."))};
    beginEdit(Edit::Paste);
    markEdited();
    holdPhone(mask_, stored_, showsStored_, *laidOut);
    caret_ = mask_.caretAt(behindLastFilled(mask_));
    clearSelection();
    phoneEntered_ = pasted;
    return {};
}

void EntryBoxModel::layOutPhone()
{
    if (holdsNothing() && !showsStored_)
        return;
    // Digits typed without a separator are one number, whatever groups the mask put
    // them in as they were typed ("0212345678" is 02-1234-5678, not 0212-345678).
    static const QRegularExpression digitsOnly(QStringLiteral("^[0-9]+$"));
    const bool typedDigits = digitsOnly.match(phoneEntered_.trimmed()).hasMatch()
                             && DigitsOf(value()) == phoneEntered_.trimmed();
    const QString number = typedDigits ? phoneEntered_.trimmed() : value();
    if (const std::optional<QString> laidOut = PhoneNumberInField(number, mask_.mask().size())) {
        const QString entered = phoneEntered_;
        holdPhone(mask_, stored_, showsStored_, *laidOut);
        phoneEntered_ = entered;
    }
}

// ---------------------------------------------------------------------------------
// Clipboard

bool EntryBoxModel::selectedRange(int& from, int& to) const
{
    if (selection(from, to))
        return true;
    // The overwrite caret's character, shown selected.
    if (!isMasked() || caret_ >= mask_.mask().size())
        return false;
    from = caret_;
    to = caret_ + mask_.characterWidth(caret_);
    return true;
}

QString EntryBoxModel::copy() const
{
    int from = 0, to = 0;
    if (!isMasked())
        return selection(from, to) ? line_.mid(from, to - from) : QString();
    return selectedRange(from, to) ? mask_.slice(from, to) : QString();
}

QString EntryBoxModel::cut()
{
    if (showsStored_) {
        const QString all = stored_;
        replaceStoredShowing();
        return all;
    }
    int from = 0, to = 0;
    if (!selectedRange(from, to))
        return QString();
    const QString text = copy();
    MaskedText blanked = mask_;
    blanked.blank(from, to);
    int selectedFrom = 0, selectedTo = 0;
    if (!selection(selectedFrom, selectedTo) && blanked.display() == mask_.display())
        return text;   // the caret's character, a blank: nothing changes
    beginEdit(Edit::Selection);
    mask_.blank(from, to);
    // The caret at the selection's start, as a Backspace or Delete of it leaves it
    // (also on a literal Ctrl+Z left it on: typing goes on behind it).
    caret_ = from;
    clearSelection();
    markEdited();
    return text;
}

EntryBoxModel::Said EntryBoxModel::paste(const QString& pasted)
{
    enterCaret_ = -1;
    if (readOnly_)
        return {true, {}};
    if (isNumber()) {
        Said said;
        if (const std::optional<QString> number = pasteNumber(pasted, said))
            return type(*number);
        return said;
    }
    if (!isMasked()) {
        replaceSuggestion();
        return type(pasted);
    }
    replaceStoredShowing();
    replaceSuggestion();
    phoneTyping_ = false;
    freshRun_ = -1;
    if (phoneField_)
        return pastePhone(pasted);
    // A time pasted with its separators is that time, padded as typing pads it.
    if (const std::optional<QString> time = pastedTime(mask_.mask(), pasted)) {
        beginEdit(Edit::Paste);
        mask_.setInputCharacters(*time);
        caret_ = mask_.caretAt(behindLastFilled(mask_));
        clearSelection();
        markEdited();
        return {};
    }
    if (dateField_) {
        // A whole date goes in as that date, whatever its separators and the caret.
        if (const std::optional<QString> date = pastedDate(mask_.mask(), pasted)) {
            beginEdit(Edit::Paste);
            mask_.setInputCharacters(*date);
            caret_ = mask_.mask().size();
            clearSelection();
            markEdited();
            return {};
        }
        // Else only digits of a date go in at the caret: a word passed over would
        // leave the digits it was pasted over blank.
        static const QRegularExpression dateCharacters(QStringLiteral("^[0-9 ./-]*$"));
        if (!dateCharacters.match(pasted.trimmed()).hasMatch())
            return {true, refusedPaste(pasted, QStringLiteral("날짜가 아닙니다. 2026.01.05나 20260105처럼 쓴 날짜, 또는 날짜의 "
                                                              "숫자만 붙여넣을 수 있습니다."))};
    }
    MaskedText into = mask_;
    int caret = caret_;
    int from = 0, to = 0;
    const bool selected = userSelection(from, to);   // more than the overwrite caret's character
    if (selectedRange(from, to)) {
        into.blank(from, to);
        caret = into.caretAt(from);
    }
    caret = startOfEmptyBox(into, caret);
    // Pasted on the box's first position or past its end, the text is the box's value:
    // it replaces what the box holds, as it does where it finds no room at the caret
    // (over a selection it takes the selection's place).
    const bool whole = !selected && (caret >= into.mask().size() || caret == into.caretAt(0));
    if (whole) {
        into.blank(0, into.mask().size());
        caret = into.caretAt(0);
    }
    MaskedText::Pasted done = into.paste(caret, pasted);
    if (!done.lost.isEmpty() && !whole) {
        MaskedText value(mask_.mask());
        const MaskedText::Pasted asValue = value.paste(value.caretAt(0), pasted);
        if (asValue.lost.isEmpty()) {
            into = value;
            done = asValue;
        }
    }
    // Cut, the value would be another one: nothing goes in.
    if (!done.lost.isEmpty())
        return {true, refusedPaste(pasted, QStringLiteral("칸에 자리가 모자라 \"") + done.lost
                                               + QStringLiteral("\"이(가) 빠지게 됩니다."))};
    // Nothing of it goes in: it would only blank what it was pasted over.
    if (done.caret == caret && !pasted.trimmed().isEmpty())
        return {true, refusedPaste(pasted, QStringLiteral("이 칸에 들어갈 수 있는 글자가 없습니다."))};
    beginEdit(Edit::Paste);
    mask_ = into;
    caret_ = done.caret;
    clearSelection();
    markEdited();
    return {};
}

std::optional<QString> EntryBoxModel::pasteNumber(const QString& pasted, Said& said)
{
    if (readOnly_) {
        said.beep = true;
        return std::nullopt;
    }
    settleLayout();
    replaceSuggestion();
    if (const std::optional<QString> number = pastedNumber(pasted)) {
        // More digits than the box shows would be refused as typing is, without a word.
        QString next = line_;
        int from = caret_, to = caret_;
        if (selection(from, to))
            next.remove(from, to - from);
        next.insert(from, *number);
        const int room = numberFormatDigits(format_);
        if (DigitsOf(next).size() > room) {
            said = {true, refusedPaste(pasted, QStringLiteral("이 칸에는 숫자가 %1자리까지 들어갑니다.").arg(room))};
            return std::nullopt;
        }
        return number;   // the widget puts it in, held to what the format shows
    }
    // Keeping only the digits would change the value: nothing goes in.
    QString digits = DigitsOf(pasted);
    if (pasted.trimmed().startsWith(QLatin1Char('-')) && !digits.isEmpty())
        digits.prepend(QLatin1Char('-'));
    said = {true, refusedPaste(pasted, digits.isEmpty() ? QStringLiteral("숫자가 아닙니다.")
                                                        : QStringLiteral("숫자만 남기면 값이 달라집니다 (")
                                                              + formatNumberText(digits, format_).trimmed()
                                                              + QStringLiteral(")"))};
    return std::nullopt;
}

// ---------------------------------------------------------------------------------
// Checks

bool EntryBoxModel::validate(int& errorPosition) const
{
    errorPosition = mask_.firstInvalid();
    // A date is checked by the rule of a save, letting pass what the rest of the entry
    // may still make right: an empty box (filled in later, or the save tells that it is
    // needed), and where the calendar follows another box (a solar/lunar mark, often
    // typed after the date), a day of either calendar.
    if (errorPosition < 0 && dateField_) {
        DateRule leaving = rule_;
        leaving.required = false;
        if (calendar_)
            leaving.calendar = DateCalendar::SolarOrLunar;
        errorPosition = checkDate(mask_, leaving).position;
    }
    if (errorPosition < 0)
        errorPosition = timeFault();
    if (errorPosition < 0 && !holdsStorablePhone())
        errorPosition = mask_.caretAt(0);
    return errorPosition < 0;
}

int EntryBoxModel::timeFault() const
{
    // A time box takes only times: every run whole up to the last that holds digits,
    // hours to 23, minutes and seconds to 59.
    const std::vector<std::pair<int, int>> runs = timeRuns(mask_.mask());
    if (runs.empty() || holdsNothing())
        return -1;
    int last = -1;
    for (int i = 0; i < int(runs.size()); ++i)
        for (int pos = runs[i].first; pos < runs[i].first + runs[i].second; ++pos)
            if (mask_.isFilled(pos))
                last = i;
    for (int i = 0; i <= last; ++i) {
        const auto [start, width] = runs[std::size_t(i)];
        const QString run = mask_.slice(start, start + width);
        for (int pos = start; pos < start + width; ++pos)
            if (!mask_.isFilled(pos) || !run[pos - start].isDigit())
                return start;
        const int most = i == 0 ? 23 : i < 3 ? 59 : 999;
        if (run.toInt() > most)
            return start;
    }
    return -1;
}

void EntryBoxModel::padTime()
{
    const std::vector<std::pair<int, int>> runs = timeRuns(mask_.mask());
    if (runs.empty() || holdsNothing())
        return;
    QStringList digits;
    int last = -1;
    for (const auto& [start, width] : runs) {
        QString held;
        for (int pos = start; pos < start + width; ++pos) {
            if (!mask_.isFilled(pos))
                continue;
            const QChar ch = mask_.slice(pos, pos + 1).front();
            if (!ch.isDigit())
                return;   // no time: the check says so
            held += ch;
        }
        if (!held.isEmpty())
            last = int(digits.size());
        digits << held;
    }
    // A run left empty before one that holds digits is no time to guess.
    for (int i = 0; i <= last; ++i)
        if (digits[i].isEmpty())
            return;
    QString characters;
    for (int i = 0; i < int(runs.size()); ++i)
        characters += digits[i].rightJustified(runs[std::size_t(i)].second, QLatin1Char('0'));
    mask_.setInputCharacters(characters);
}

std::optional<QString> EntryBoxModel::misgroupedNumber() const
{
    if (!isNumber() || !commaTyped_ || !touched_)
        return std::nullopt;
    const QString text = line_.trimmed();
    if (DigitsOf(text).isEmpty() || pastedNumber(text))
        return std::nullopt;
    QString digits = DigitsOf(text);
    if (text.startsWith(QLatin1Char('-')))
        digits.prepend(QLatin1Char('-'));
    return formatNumberText(digits, format_).trimmed();
}

bool EntryBoxModel::holdsStorablePhone() const
{
    return !phoneField_ || !touched_ || (holdsNothing() && !showsStored_) || ReadPhoneNumber(value()).has_value();
}

DateCheck EntryBoxModel::storableDate() const
{
    // A date nobody touched is written back as it was set; one that follows a
    // solar/lunar mark is judged with the mark, which may have changed.
    if (!dateField_ || (!touched_ && !holdsNothing() && !calendar_))
        return {};
    return checkDate(mask_, currentDateRule());
}

// ---------------------------------------------------------------------------------
// The rules

int numberIndexWithoutLayout(const QString& shown, int index)
{
    int blanks = 0;
    while (blanks < shown.size() && shown[blanks].isSpace())
        ++blanks;
    return std::max(0, index - blanks);
}

bool typedPastFirstGroup(const EditMask& mask, const QString& typed)
{
    int firstRun = 0;
    while (mask.isInput(firstRun))
        ++firstRun;
    const QString text = typed.trimmed();
    int digits = 0;
    bool separated = false;
    for (QChar ch : text) {
        if (ch.isDigit()) {
            if (separated)
                return true;
            if (++digits > firstRun)
                return true;
        } else if (digits > 0) {
            separated = true;
        }
    }
    return false;
}

std::vector<std::pair<int, int>> timeRuns(const EditMask& mask)
{
    std::vector<std::pair<int, int>> runs;
    int start = 0;
    for (int pos = 0; pos <= mask.size(); ++pos) {
        if (pos < mask.size() && mask.isInput(pos)) {
            if (!mask.accepts(pos, QLatin1Char('0')) || mask.accepts(pos, QLatin1Char('A')))
                return {};
            continue;
        }
        if (pos == start)
            return {};
        runs.emplace_back(start, pos - start);
        if (pos < mask.size() && (mask.at(pos).literal != QLatin1Char(':') || mask.at(pos).literalTrail))
            return {};
        start = pos + 1;
    }
    if (runs.size() < 2 || runs.size() > 4)
        return {};
    for (std::size_t i = 0; i < runs.size(); ++i)
        if (runs[i].second != (i == 3 ? 3 : 2))
            return {};
    return runs;
}

bool isTimeMask(const EditMask& mask)
{
    return !timeRuns(mask).empty();
}

bool isTimeSeparator(QChar ch)
{
    return !ch.isNull() && !ch.isLetterOrNumber();
}

std::optional<QString> pastedTime(const EditMask& mask, const QString& text)
{
    const std::vector<std::pair<int, int>> runs = timeRuns(mask);
    const QString time = text.trimmed();
    if (runs.empty() || time.isEmpty() || !time.front().isDigit() || !time.back().isDigit())
        return std::nullopt;
    if (std::any_of(time.cbegin(), time.cend(), [](QChar ch) { return ch.isLetter(); }))
        return std::nullopt;
    static const QRegularExpression separators(QStringLiteral("[^0-9]+"));
    const QStringList parts = time.split(separators);
    if (parts.size() < 2 || parts.size() > qsizetype(runs.size()))
        return std::nullopt;
    QString characters;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const int width = runs[i].second;
        if (qsizetype(i) >= parts.size()) {
            characters += QString(width, QLatin1Char(' '));
            continue;
        }
        if (parts[qsizetype(i)].size() > width)
            return std::nullopt;
        characters += parts[qsizetype(i)].rightJustified(width, QLatin1Char('0'));
    }
    return characters;
}

std::optional<QString> solarLunarMark(const QString& text)
{
    const QString mark = text.simplified();
    if (mark.isEmpty())
        return QString();
    if (mark == QStringLiteral("양") || mark == QStringLiteral("양력"))
        return QStringLiteral("양");
    if (mark == QStringLiteral("음") || mark == QStringLiteral("음력"))
        return QStringLiteral("음");
    return std::nullopt;
}

bool maskShowsValue(const MaskedText& shown, const QString& value)
{
    const auto significant = [](const QString& text) {
        QString letters;
        for (QChar ch : text)
            if (ch.isLetterOrNumber())
                letters += ch.toUpper();
        return letters;
    };
    const QString letters = significant(value);
    if (letters.isEmpty())
        return true;   // blanks and marks only: the empty value, which every mask shows
    if (significant(shown.text()) != letters)
        return false;   // a letter or digit lost, cut or moved
    // A phone's groups make its number: grouped otherwise it would be another one
    // ("02-123-4567-8" is no "02-1234-5678").
    if (!isPhoneMask(shown.mask()))
        return true;
    // Where the digits of a text are split into groups, counted in digits.
    const auto splits = [](const QString& text) {
        QList<int> at;
        int digits = 0;
        bool inGroup = false;
        for (QChar ch : text) {
            if (ch.isDigit()) {
                if (!inGroup && digits > 0)
                    at << digits;
                inGroup = true;
                ++digits;
            } else {
                inGroup = false;
            }
        }
        return at;
    };
    // A phone is three groups at most: a text of more (an extension or a second
    // number, "02-123-4567-8") is no number the mask shows. The mask may join groups
    // of the number ("02 -1234-56789" as "02  -123456789"), never split one elsewhere.
    const QList<int> held = splits(value);
    const QList<int> shownSplits = splits(shown.text());
    return held.isEmpty()
           || (held.size() <= 2
               && std::all_of(shownSplits.cbegin(), shownSplits.cend(), [&](int at) { return held.contains(at); }));
}

} // namespace nq
