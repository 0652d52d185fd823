#include "common/widgets/tx_edit.h"

#include "common/settings/messages.h"
#include "common/text/routines_phones.h"
#include "common/text/routines_text.h"
#include "common/widgets/masked_value.h"
#include "common/widgets/tx_edit_date.h"
#include "common/widgets/tx_edit_number.h"
#include "xbase/cp949.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>
#include <QValidator>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>

namespace nq {
namespace {

int byteLength(const QString& text)
{
    return int(xb::cp949::byteLength(text.toStdString()));
}

// Holds typing in plain and number modes to what the field can keep: the byte limit
// of a plain field, the digits a number format can show. Whatever way the text comes
// (keys, paste, input method, drop), an edit it refuses is undone and beeps.
class TxEditValidator : public QValidator {
public:
    explicit TxEditValidator(TxEdit* edit) : QValidator(edit), edit_(edit) {}

    State validate(QString& input, int&) const override
    {
        if (edit_->isNumberMode())
            return isTypableNumber(input, edit_->TextFormat()) ? Acceptable : Invalid;
        const int limit = edit_->maxLength();
        return limit <= 0 || byteLength(input) <= limit ? Acceptable : Invalid;
    }

private:
    TxEdit* edit_;
};

// The outer width that shows the whole mask filled with its widest characters in the
// box's font (0 without a mask).
int wholeMaskWidth(const QLineEdit* edit, const EditMask& mask)
{
    if (mask.isEmpty())
        return 0;
    // Fractions of a pixel add up over a long mask: counted unrounded.
    const QFontMetricsF metrics(edit->font());
    const auto widest = [&metrics](QStringView characters) {
        qreal most = 0;
        for (QChar ch : characters)
            most = std::max(most, metrics.horizontalAdvance(ch));
        return most;
    };
    const qreal digit = widest(u"0123456789_ ");
    // A letter position may hold half of a Hangul character.
    const qreal letter = std::max({widest(u"WM"), digit, metrics.horizontalAdvance(QChar(u'가')) / 2});
    qreal text = 0;
    for (int pos = 0; pos < mask.size(); ++pos) {
        const EditMask::Position& at = mask.at(pos);
        if (at.directive.isNull()) {
            if (!at.literalTrail)
                text += metrics.horizontalAdvance(at.literal);
        } else {
            const char directive = at.directive.toLatin1();
            text += (directive == '0' || directive == '9' || directive == '#') ? digit : letter;
        }
    }
    // The line edit's own margins (two pixels a side and the caret), then its frame.
    const QMargins margins = edit->textMargins();
    const QSize contents(int(std::ceil(text)) + 2 * 2 + 1 + margins.left() + margins.right(),
                         int(std::ceil(metrics.height())));
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    return edit->style()->sizeFromContents(QStyle::CT_LineEdit, &option, contents, edit).width();
}

// A masked box is never narrower than its whole mask: a box that scrolled would hide
// the first digits of a full phone number. The least width is the box's own unless
// the window set one of its own, which it keeps when it is wider.
constexpr const char* kMaskWidthProperty = "nqWholeMaskWidth";

void fitWholeMask(QLineEdit* edit, const EditMask& mask)
{
    const int ours = edit->property(kMaskWidthProperty).toInt();
    const int needed = wholeMaskWidth(edit, mask);
    if (edit->minimumWidth() != ours && edit->minimumWidth() >= needed)
        return;
    edit->setMinimumWidth(needed);
    edit->setProperty(kMaskWidthProperty, needed);
}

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

// A focus change of the window as a whole, not of the box within it.
bool windowOnly(Qt::FocusReason reason)
{
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

bool isPrintable(const QString& text)
{
    return !text.isEmpty() && !text[0].isNull() && text[0].category() != QChar::Other_Control;
}

// A key that changes the value where the caret or the selection stands.
bool editsValue(QKeyEvent* e)
{
    if (e->matches(QKeySequence::Paste) || e->matches(QKeySequence::Cut))
        return true;
    if (e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete)
        return true;
    return !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && isPrintable(e->text());
}

// A key that moves the caret or the selection within the box.
bool movesCaret(int key)
{
    return key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Home || key == Qt::Key_End;
}

bool isModifierKey(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta
           || key == Qt::Key_AltGr;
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

// The property that marks a button giving the entry up.
constexpr const char* kAbandonsEntry = "nqAbandonsEntry";

} // namespace

// Waits for the mouse press on a button to be let go: let go on the button it is a
// click, which gives the entry up (the box keeps its pending check for the next time
// it is left); let go beside it, the box is checked once the release is handled.
class CheckUnlessClicked : public QObject {
public:
    CheckUnlessClicked(QAbstractButton* button, TxEdit* box) : QObject(button), box_(box)
    {
        button->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease) {
            const auto* release = static_cast<QMouseEvent*>(event);
            const bool click = static_cast<QWidget*>(watched)->rect().contains(release->position().toPoint());
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this, click] {
                if (!click && box_)
                    box_->returnIfStillInvalid();
                deleteLater();
            });
        }
        return false;
    }

private:
    QPointer<TxEdit> box_;
};

void MarkAbandonsEntry(QWidget* button)
{
    button->setProperty(kAbandonsEntry, true);
}

bool abandonsEntry(const QWidget* widget)
{
    return widget && widget->property(kAbandonsEntry).toBool();
}

TxEdit::TxEdit(QWidget* parent) : QLineEdit(parent)
{
    QFont korean(QStringLiteral("굴림체"), 11);
    setFont(korean);
    setColor(Qt::white);
    resize(62, sizeHint().height());
    setValidator(new TxEditValidator(this));
    connect(this, &QLineEdit::inputRejected, this, [] { QApplication::beep(); });
    applyModeLimits();
}

bool TxEdit::isNumberMode() const
{
    return isNumberFormat(format_);
}

void TxEdit::applyModeLimits()
{
    // A number stands at the right edge, as its layout puts it, also while it is
    // entered without the blanks of that layout.
    setAlignment(Qt::AlignVCenter | (isNumberMode() ? Qt::AlignRight : Qt::AlignLeft));
    if (isMasked()) {
        QLineEdit::setMaxLength(mask_.mask().size());
        setAcceptDrops(false);
    } else {
        QLineEdit::setMaxLength(32767);   // the byte limit is the validator's
        setAcceptDrops(true);
    }
}

void TxEdit::setTextFormat(const QString& format)
{
    if (format == format_)
        return;
    const QString characters = isMasked() ? mask_.inputCharacters() : QLineEdit::text().trimmed();
    const int oldCaret = isMasked() ? caret_ : int(cursorPosition());
    format_ = format;
    mask_ = MaskedText(EditMask(isNumberMode() ? QString() : format));
    dateField_ = isDateMask(mask_.mask());
    phoneField_ = isPhoneMask(mask_.mask());
    phoneTyping_ = false;
    maxBytes_ = 0;
    applyModeLimits();
    fitWholeMask(this, mask_.mask());
    if (isMasked()) {
        mask_.setInputCharacters(characters);
        caret_ = mask_.caretAt(oldCaret);
        showMasked();
    } else {
        QLineEdit::setText(isNumberMode() ? numberShown(characters, format_, hasFocus()) : characters);
        if (hasFocus())
            setCursorPosition(oldCaret);
    }
}

QString TxEdit::text() const
{
    if (isNumberMode())
        return numberShown(QLineEdit::text(), format_, false);   // laid out, entered or not
    return isMasked() ? mask_.text() : QLineEdit::text();
}

void TxEdit::setText(const QString& value)
{
    phoneTyping_ = false;
    if (isMasked()) {
        mask_.setText(value);
        caret_ = mask_.caretAt(caret_);
        showMasked();
        maskOnEntry_ = mask_;
    } else {
        QLineEdit::setText(isNumberMode() ? numberShown(value, format_, hasFocus()) : value);
    }
    textOnEntry_ = QLineEdit::text();
    modified_ = false;
    reEnter_ = false;   // the program's value: no typed text waits to be corrected
    suggested_ = suggesting_ && !holdsNothing();
    suggestedOnEntry_ = suggested_;
    clickedSuggestion_ = false;
}

void TxEdit::suggest(const QString& value)
{
    setText(value);
    suggested_ = suggestedOnEntry_ = !holdsNothing();
}

void TxEdit::setSuggesting(bool on)
{
    suggesting_ = on;
    if (on)
        suggested_ = !holdsNothing();
}

void TxEdit::dropSuggestion()
{
    suggested_ = false;
    clickedSuggestion_ = false;
}

bool TxEdit::holdsSuggestion() const
{
    return suggested_ && !isReadOnly();
}

bool TxEdit::holdsNothing() const
{
    if (isMasked())
        return mask_.inputCharacters().trimmed().isEmpty();
    return QLineEdit::text().trimmed().isEmpty();
}

bool TxEdit::replaceSuggestion()
{
    // A phone box keeps its prefix instead (startPhoneTyping).
    if (!holdsSuggestion() || phoneField_)
        return false;
    dropSuggestion();
    selectAll();
    return true;
}

void TxEdit::clear()
{
    setText(QString());
}

int TxEdit::maxLength() const
{
    return isMasked() ? mask_.mask().size() : maxBytes_;
}

void TxEdit::setMaxLength(int bytes)
{
    if (!isMasked())
        maxBytes_ = std::max(bytes, 0);
}

int TxEdit::GetTextLength() const
{
    return byteLength(text());
}

QColor TxEdit::color() const
{
    return palette().color(QPalette::Base);
}

void TxEdit::setColor(const QColor& color)
{
    QPalette p = palette();
    p.setColor(QPalette::Base, color);
    setPalette(p);
}

void TxEdit::Reset()
{
    if (!modified_)
        return;
    if (isMasked()) {
        mask_ = maskOnEntry_;
        caret_ = mask_.caretAt(caret_);
        showMasked();
    } else {
        QLineEdit::setText(textOnEntry_);
    }
    modified_ = false;
    phoneTyping_ = false;
    suggested_ = suggestedOnEntry_;
}

DateRule TxEdit::dateRule() const
{
    DateRule rule = rule_;
    if (calendar_)
        rule.calendar = calendar_();
    return rule;
}

bool TxEdit::Validate(int& errorPosition) const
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
    if (errorPosition < 0 && !holdsStorablePhone())
        errorPosition = mask_.caretAt(0);
    return errorPosition < 0;
}

bool TxEdit::holdsStorablePhone() const
{
    return !phoneField_ || holdsNothing() || ReadPhoneNumber(mask_.text()).has_value();
}

DateCheck TxEdit::storableDate() const
{
    return dateField_ ? checkDate(mask_, dateRule()) : DateCheck{};
}

void TxEdit::showRefusedValue(int position)
{
    if (!isMasked()) {
        setFocus(Qt::OtherFocusReason);
        return;
    }
    if (position < 0)
        position = mask_.firstInvalid();
    if (position < 0)
        position = storableDate().position;
    caret_ = mask_.caretAt(std::max(position, 0));
    // Taking the focus back here uses up the re-entry a failed validation is waiting
    // for, so its message is not shown on top of the caller's.
    setFocus(Qt::OtherFocusReason);
    reEnter_ = false;
    showCaret();
}

bool TxEdit::ValidateEdit()
{
    int errorPosition = -1;
    if (!isMasked() || !modified_ || Validate(errorPosition))
        return true;
    reEnter_ = true;
    caret_ = mask_.caretAt(errorPosition);
    // The focus is still moving away: bring it back once the move is done. A press on
    // a button that gives the entry up waits for the button: its click throws the
    // change away, a press let go beside it brings the focus back then.
    QTimer::singleShot(0, this, [this] {
        auto* button = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
        if (reEnter_ && button && button->isDown() && abandonsEntry(button))
            new CheckUnlessClicked(button, this);
        else
            returnIfStillInvalid();
    });
    return false;
}

void TxEdit::returnIfStillInvalid()
{
    int stillInvalid = -1;
    if (!reEnter_ || !modified_ || !isVisible() || Validate(stillInvalid)) {
        reEnter_ = false;
        return;
    }
    caret_ = mask_.caretAt(stillInvalid);
    setFocus(Qt::OtherFocusReason);
    showCaret();
    QApplication::beep();
    if (!holdsStorablePhone())
        ShowMessageOK(PhoneRefusal(*this, false));
    else
        ShowMessageOK(QString::fromUtf8(dateField_ && mask_.firstInvalid() < 0 ? kInvalidDateMessage
                                                                              : kInvalidInputMessage));
}

// ---------------------------------------------------------------------------------
// Showing the masked text and its overwrite caret

void TxEdit::showMasked()
{
    const QString shown = mask_.display();
    if (QLineEdit::text() != shown)
        QLineEdit::setText(shown);
    if (hasFocus())
        showCaret();
}

void TxEdit::showCaret()
{
    if (!isMasked())
        return;
    caret_ = mask_.caretAt(caret_);
    if (caret_ < mask_.mask().size())
        setSelection(mask_.indexOf(caret_), 1);
    else
        setCursorPosition(int(QLineEdit::text().size()));
}

bool TxEdit::selectedRange(int& from, int& to) const
{
    if (!hasSelectedText())
        return false;
    from = mask_.positionOf(selectionStart());
    to = mask_.positionOf(selectionEnd());
    return true;
}

// A selection other than the overwrite caret's own character.
bool TxEdit::userSelection(int& from, int& to) const
{
    return selectedRange(from, to) && !(from == caret_ && to == caret_ + mask_.characterWidth(caret_));
}

// ---------------------------------------------------------------------------------
// Keys

void TxEdit::moveFocus(bool forward)
{
    focusNextPrevChild(forward);
}

bool TxEdit::event(QEvent* e)
{
    // A changed masked field takes Esc for itself, so the dialog does not close.
    if (e->type() == QEvent::ShortcutOverride && isMasked() && modified_
        && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
        e->accept();
        return true;
    }
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) {
        const bool handled = QLineEdit::event(e);
        fitWholeMask(this, mask_.mask());
        return handled;
    }
    return QLineEdit::event(e);
}

void TxEdit::keyPressEvent(QKeyEvent* e)
{
    int key = e->key();
    if (onKeyDown_) {
        onKeyDown_(key, e->modifiers());
        if (key == 0) {
            e->accept();
            return;
        }
    }
    if (KeyArrow && (key == Qt::Key_Up || key == Qt::Key_Down)) {
        moveFocus(key == Qt::Key_Down);
        e->accept();
        return;
    }
    if (KeyEnter && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        moveFocus(true);
        e->accept();
        return;
    }
    // What was typed into a phone box goes on while keys type on; any other key
    // leaves the box as it shows it.
    if (phoneTyping_ && !isModifierKey(key) && key != Qt::Key_Backspace
        && ((e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) || !isPrintable(e->text())))
        endPhoneTyping();
    // The first edit replaces a suggestion whole; moving the caret keeps it as a value.
    if (holdsSuggestion()) {
        if (editsValue(e))
            replaceSuggestion();
        else if (movesCaret(key))
            dropSuggestion();
    }
    if (isMasked() && !(e->modifiers() & Qt::AltModifier) && maskedKeyPress(e))
        return;
    if (isNumberMode() && e->matches(QKeySequence::Paste)) {
        pasteNumber(QApplication::clipboard()->text());
        e->accept();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

// The masked field's own keys; false leaves the key to the line edit.
bool TxEdit::maskedKeyPress(QKeyEvent* e)
{
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    const int size = mask_.mask().size();
    if (e->matches(QKeySequence::Copy)) {
        copyToClipboard();
        return true;
    }
    if (e->matches(QKeySequence::Cut)) {
        if (!isReadOnly())
            cutToClipboard();
        return true;
    }
    if (e->matches(QKeySequence::Paste)) {
        pasteFromClipboard();
        return true;
    }
    if (e->matches(QKeySequence::Undo) || e->matches(QKeySequence::Redo))
        return true;
    switch (e->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (shift || ctrl) {
            caretFromCursorOnRelease_ = true;   // selection and word moves are the line edit's
            return false;
        }
        if (e->key() == Qt::Key_Left) {
            const int previous = mask_.mask().previousInput(caret_);
            if (previous >= 0)
                caret_ = mask_.characterStart(previous);
        } else if (caret_ < size) {
            caret_ = mask_.caretAt(caret_ + mask_.characterWidth(caret_));
        }
        showCaret();
        return true;
    case Qt::Key_Home:
    case Qt::Key_End:
        if (shift) {
            caretFromCursorOnRelease_ = true;
            return false;
        }
        caret_ = e->key() == Qt::Key_Home ? mask_.caretAt(0) : size;
        showCaret();
        return true;
    case Qt::Key_Delete:
    case Qt::Key_Backspace: {
        if (e->key() == Qt::Key_Delete && (shift || ctrl))
            return false;
        if (isReadOnly())
            return true;
        if (phoneTyping_ && e->key() == Qt::Key_Backspace && !phoneTyped_.isEmpty()) {
            phoneTyped_.chop(1);
            showPhoneTyping();
            return true;
        }
        endPhoneTyping();
        int from = 0, to = 0;
        if (userSelection(from, to)) {
            caret_ = mask_.caretAt(from);
        } else if (e->key() == Qt::Key_Backspace) {
            const int previous = mask_.mask().previousInput(caret_);
            if (previous < 0)
                return true;
            from = caret_ = mask_.characterStart(previous);
            to = from + mask_.characterWidth(from);
        } else {
            from = caret_;
            to = from + mask_.characterWidth(from);
        }
        mask_.blank(from, to);
        modified_ = true;
        showMasked();
        return true;
    }
    case Qt::Key_Escape:
        if (!modified_)
            return false;
        Reset();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!isReadOnly())
            ValidateEdit();
        return false;   // Enter also reaches the form
    default:
        break;
    }
    if (ctrl || !isPrintable(e->text()))
        return false;
    if (!isReadOnly())
        typeIntoMask(e->text());
    return true;
}

void TxEdit::typeIntoMask(const QString& typed)
{
    if (phoneField_ && (phoneTyping_ || startPhoneTyping())) {
        phoneTyped_ += typed;
        showPhoneTyping();
        return;
    }
    int from = 0, to = 0;
    if (userSelection(from, to)) {
        mask_.blank(from, to);
        caret_ = startOfEmptyBox(mask_, mask_.caretAt(from));
    }
    for (QChar ch : typed) {
        if (dateField_ && typeDateSeparator(mask_, caret_, ch))
            continue;
        if (mask_.type(caret_, ch) == MaskedText::Typed::Refused)
            QApplication::beep();
    }
    modified_ = true;
    showMasked();
}

int TxEdit::typingPosition(int caret) const
{
    caret = mask_.caretAt(caret);
    if (caret < mask_.mask().size())
        return caret;
    // Past the end every key would be refused: behind what the box holds, or on its
    // first position when it is full.
    const int behind = mask_.caretAt(behindLastFilled(mask_));
    return behind < mask_.mask().size() ? behind : mask_.caretAt(0);
}

// ---------------------------------------------------------------------------------
// Phone boxes

int TxEdit::phonePrefixEnd() const
{
    if (!phoneField_)
        return -1;
    const QString value = mask_.text();
    if (phonePrefix_ == PhonePrefix::Mobile && value.startsWith(QLatin1String("01")))
        return 2;
    // An area code: the first run holds digits; the prefix takes its dash along.
    int firstRun = 0;
    while (mask_.mask().isInput(firstRun))
        ++firstRun;
    return DigitsOf(value.left(firstRun)).isEmpty() ? -1 : firstRun + 1;
}

void TxEdit::selectAfterPhonePrefix()
{
    const int from = phonePrefixEnd();
    if (from < 0)
        return;
    caret_ = mask_.caretAt(from);
    setSelection(mask_.indexOf(from), int(QLineEdit::text().size()) - mask_.indexOf(from));
}

bool TxEdit::startPhoneTyping()
{
    const int prefixEnd = std::max(phonePrefixEnd(), 0);
    const int holdsUpTo = behindLastFilled(mask_);
    int from = 0, to = 0;
    const bool selected = userSelection(from, to) && to >= holdsUpTo;
    bool afterPrefix = false;
    if (holdsUpTo <= prefixEnd || holdsSuggestion())
        afterPrefix = true;    // nothing but the prefix, or a number the program put in
    else if (selected && from <= mask_.caretAt(0))
        afterPrefix = false;   // all of it selected (Tab): what is typed replaces it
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

void TxEdit::showPhoneTyping()
{
    // The rest of the number after the prefix, or a whole number in its place.
    const bool whole = phoneHead_.isEmpty() || TypedWholePhone(mask_.mask(), phoneHead_, phoneTyped_);
    MaskedText shown(mask_.mask());
    int caret = shown.caretAt(0);
    if (!whole) {
        shown.setText(phoneHead_);
        caret = shown.caretAt(int(phoneHead_.size()));
    }
    bool refused = false;
    for (QChar ch : phoneTyped_)
        refused = shown.type(caret, ch) == MaskedText::Typed::Refused;
    if (refused)
        QApplication::beep();   // the key last typed found no place
    mask_ = shown;
    caret_ = caret;
    modified_ = true;
    showMasked();
}

void TxEdit::pastePhone(const QString& pasted)
{
    // A phone box takes a number as its groups, whatever separates them ("010.1234.5678",
    // "+82 10-1234-5678"); the digits of a text that holds more than a number, joined,
    // would be another number.
    const std::optional<QString> number = ReadPhoneNumber(pasted);
    if (!number) {
        refusePaste(pasted, QString::fromUtf8(kPhoneNumberRule) + QLatin1Char('.'));
        return;
    }
    // The number pasted is the box's number: the rest of it after the prefix, or a
    // whole number in the prefix's place; what else the box held goes.
    const int prefixEnd = phonePrefixEnd();
    const int holdsUpTo = behindLastFilled(mask_);
    int from = 0, to = 0;
    const bool all = holdsUpTo > std::max(prefixEnd, 0) && !holdsSuggestion() && userSelection(from, to)
                     && from <= mask_.caretAt(0) && to >= holdsUpTo;
    const QString head = all || prefixEnd < 0 ? QString() : mask_.text().left(prefixEnd);
    dropSuggestion();
    std::optional<QString> laidOut;
    if (!head.isEmpty() && !TypedWholePhone(mask_.mask(), head, *number))
        laidOut = PhoneNumberInField(head + *number, mask_.mask().size());
    if (!laidOut)
        laidOut = PhoneNumberInField(*number, mask_.mask().size());
    if (!laidOut) {
        refusePaste(pasted, QStringLiteral("칸에 자리가 모자라 번호의 숫자가 빠지게 됩니다."));
        return;
    }
    mask_.setText(*laidOut);
    caret_ = mask_.caretAt(behindLastFilled(mask_));
    modified_ = true;
    showMasked();
}

void TxEdit::layOutPhone()
{
    if (holdsNothing())
        return;
    if (const std::optional<QString> laidOut = PhoneNumberInField(mask_.text(), mask_.mask().size())) {
        mask_.setText(*laidOut);
        showMasked();
    }
}

void TxEdit::keyReleaseEvent(QKeyEvent* e)
{
    QLineEdit::keyReleaseEvent(e);
    if (!std::exchange(caretFromCursorOnRelease_, false))
        return;
    if (isMasked() && !hasSelectedText()) {
        caret_ = mask_.caretAt(mask_.positionOf(cursorPosition()));
        showCaret();
    }
}

// Korean input methods send the syllable being composed as pre-edit text and the
// finished syllable as commit text. The commit goes through the mask like a typed
// character; the pre-edit is only drawn at the caret, with nothing selected for the
// line edit to replace, so the masked text stays whole while a syllable is composed.
void TxEdit::inputMethodEvent(QInputMethodEvent* e)
{
    // A syllable begun or committed replaces a suggestion, as a typed key does.
    const bool typing = !e->commitString().isEmpty() || !e->preeditString().isEmpty();
    if (typing && !isReadOnly() && replaceSuggestion() && isMasked()) {
        int from = 0, to = 0;
        if (selectedRange(from, to))
            mask_.blank(from, to);
        caret_ = mask_.caretAt(0);
        modified_ = true;
        showMasked();
    }
    if (!isMasked()) {
        QLineEdit::inputMethodEvent(e);
        return;
    }
    if (isReadOnly()) {
        e->ignore();
        return;
    }
    if (!e->commitString().isEmpty())
        typeIntoMask(e->commitString());
    if (e->preeditString().isEmpty()) {
        QInputMethodEvent ended;
        QLineEdit::inputMethodEvent(&ended);
        showCaret();
    } else {
        setCursorPosition(mask_.indexOf(caret_));
        QInputMethodEvent composing(e->preeditString(), e->attributes());
        QLineEdit::inputMethodEvent(&composing);
    }
    e->accept();
}

// ---------------------------------------------------------------------------------
// Clipboard

void TxEdit::copyToClipboard() const
{
    int from = 0, to = 0;
    if (selectedRange(from, to))
        QApplication::clipboard()->setText(mask_.slice(from, to));
}

void TxEdit::cutToClipboard()
{
    int from = 0, to = 0;
    if (!selectedRange(from, to))
        return;
    copyToClipboard();
    mask_.blank(from, to);
    caret_ = mask_.caretAt(from);
    modified_ = true;
    showMasked();
}

void TxEdit::pasteFromClipboard()
{
    if (isReadOnly()) {
        QApplication::beep();
        return;
    }
    replaceSuggestion();
    endPhoneTyping();
    const QString pasted = QApplication::clipboard()->text();
    if (phoneField_) {
        pastePhone(pasted);
        return;
    }
    if (dateField_) {
        // A whole date goes in as that date, whatever its separators and the caret.
        if (const std::optional<QString> date = pastedDate(mask_.mask(), pasted)) {
            mask_.setInputCharacters(*date);
            caret_ = mask_.mask().size();
            modified_ = true;
            showMasked();
            return;
        }
        // Else only digits of a date go in at the caret: a word passed over would
        // leave the digits it was pasted over blank.
        static const QRegularExpression dateCharacters(QStringLiteral("^[0-9 ./-]*$"));
        if (!dateCharacters.match(pasted.trimmed()).hasMatch()) {
            refusePaste(pasted, QStringLiteral("날짜가 아닙니다. 2026.01.05나 20260105처럼 쓴 날짜, 또는 날짜의 숫자만 "
                                               "붙여넣을 수 있습니다."));
            return;
        }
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
    if (!done.lost.isEmpty()) {
        // Cut, the value would be another one: nothing goes in.
        refusePaste(pasted, QStringLiteral("칸에 자리가 모자라 \"") + done.lost + QStringLiteral("\"이(가) 빠지게 됩니다."));
        return;
    }
    if (done.caret == caret && !pasted.trimmed().isEmpty()) {
        // Nothing of it goes in: it would only blank what it was pasted over.
        refusePaste(pasted, QStringLiteral("이 칸에 들어갈 수 있는 글자가 없습니다."));
        return;
    }
    mask_ = into;
    caret_ = done.caret;
    modified_ = true;
    showMasked();
}

void TxEdit::refusePaste(const QString& pasted, const QString& why)
{
    QApplication::beep();
    ShowMessageOK(QStringLiteral("붙여넣지 않았습니다: \"") + pasted.trimmed() + QStringLiteral("\"\r") + why);
}

void TxEdit::pasteNumber(const QString& pasted)
{
    if (isReadOnly()) {
        QApplication::beep();
        return;
    }
    replaceSuggestion();
    if (const std::optional<QString> number = pastedNumber(pasted)) {
        // More digits than the box shows would be refused as typing is, without a word.
        QString next = QLineEdit::text();
        if (hasSelectedText())
            next.remove(selectionStart(), selectedText().size());
        next.insert(hasSelectedText() ? selectionStart() : cursorPosition(), *number);
        const int room = numberFormatDigits(format_);
        if (DigitsOf(next).size() > room) {
            refusePaste(pasted, QStringLiteral("이 칸에는 숫자가 %1자리까지 들어갑니다.").arg(room));
            return;
        }
        insert(*number);   // the validator still holds it to what the format shows
        return;
    }
    // Keeping only the digits would change the value: nothing goes in.
    QString digits = DigitsOf(pasted);
    if (pasted.trimmed().startsWith(QLatin1Char('-')) && !digits.isEmpty())
        digits.prepend(QLatin1Char('-'));
    refusePaste(pasted, digits.isEmpty() ? QStringLiteral("숫자가 아닙니다.")
                                         : QStringLiteral("숫자만 남기면 값이 달라집니다 (")
                                               + formatNumberText(digits, format_).trimmed() + QStringLiteral(")"));
}

void TxEdit::contextMenuEvent(QContextMenuEvent* e)
{
    endPhoneTyping();
    // What the menu cuts or pastes takes a suggestion whole, as the keys do.
    if (holdsSuggestion() && !phoneField_)
        selectAll();
    if (!isMasked() && !isNumberMode()) {
        QLineEdit::contextMenuEvent(e);
        return;
    }
    // Masked and number fields cut, copy and paste their own way.
    const bool masked = isMasked();
    QMenu menu(this);
    const bool selected = hasSelectedText();
    menu.addAction(QStringLiteral("잘라내기(&T)"), this, [this, masked] { masked ? cutToClipboard() : cut(); })
        ->setEnabled(selected && !isReadOnly());
    menu.addAction(QStringLiteral("복사(&C)"), this, [this, masked] { masked ? copyToClipboard() : copy(); })
        ->setEnabled(selected);
    menu.addAction(QStringLiteral("붙여넣기(&P)"), this, [this, masked] {
            masked ? pasteFromClipboard() : pasteNumber(QApplication::clipboard()->text());
        })->setEnabled(!isReadOnly());
    menu.addSeparator();
    menu.addAction(QStringLiteral("모두 선택(&A)"), this, &QLineEdit::selectAll);
    menu.exec(e->globalPos());
}

// ---------------------------------------------------------------------------------
// Focus and mouse

void TxEdit::focusInEvent(QFocusEvent* e)
{
    // Focus forced back after a failed validation keeps the value on entry and the
    // caret on the failing position.
    const bool forcedBack = std::exchange(reEnter_, false);
    // Nor is anything begun anew when the window comes back to the front (after a
    // message box, say) or a pop-up menu closes: the focus never left the box.
    const bool entering = !forcedBack && !windowOnly(e->reason());
    if (entering) {
        if (isNumberMode())
            QLineEdit::setText(numberShown(QLineEdit::text(), format_, true));
        textOnEntry_ = QLineEdit::text();
        maskOnEntry_ = mask_;
        modified_ = false;
        // A number box's zero is no number typed: the first digit takes its place.
        if (isNumberMode() && isZeroNumber(QLineEdit::text()))
            suggested_ = true;
        suggestedOnEntry_ = suggested_;
        mouseEntered_ = e->reason() == Qt::MouseFocusReason;
    }
    QLineEdit::focusInEvent(e);
    const bool nothingSelected = !hasSelectedText();
    if (isMasked() && nothingSelected) {
        // A caret left behind blanks (the box was set while it had no focus) would
        // take no character: it starts on the first free position then, and on the
        // first position of a box that is full.
        if (!forcedBack)
            caret_ = typingPosition(
                std::min(mask_.caretAt(mask_.positionOf(cursorPosition())), mask_.caretAt(mask_.firstFree())));
        showCaret();
    }
    const QColor c = color();
    if (nothingSelected && (c == QColor(Qt::white) || c == QApplication::palette().color(QPalette::Base))) {
        setColor(Qt::yellow);
    }
    // Entered by the keyboard or the window, a phone box with a prefix selects what
    // follows it (a click does as it is let go).
    if (entering && phonePrefix_ != PhonePrefix::None && e->reason() != Qt::MouseFocusReason && !isReadOnly())
        selectAfterPhonePrefix();
    emit entered();
}

void TxEdit::focusOutEvent(QFocusEvent* e)
{
    if (color() == QColor(Qt::yellow))
        setColor(Qt::white);
    endPhoneTyping();
    mouseEntered_ = false;
    clickedSuggestion_ = false;
    if (isMasked()) {
        // Only leaving the box is checked; the window going behind another (a
        // message box) or a pop-up menu leaves the focus where it was. A phone is
        // laid out as the number it is.
        if (!windowOnly(e->reason()) && ValidateEdit() && phoneField_ && !isReadOnly())
            layOutPhone();
        caret_ = mask_.caretAt(caret_);
    } else if (isNumberMode()) {
        QLineEdit::setText(numberShown(QLineEdit::text(), format_, false));
    }
    QLineEdit::focusOutEvent(e);
    emit exited();
}

void TxEdit::dropEvent(QDropEvent* e)
{
    if (isNumberMode() && e->mimeData()->hasText() && !isReadOnly()) {
        e->acceptProposedAction();
        pasteNumber(e->mimeData()->text());
        return;
    }
    QLineEdit::dropEvent(e);
}

void TxEdit::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        mouseDownX_ = int(e->position().x());
        endPhoneTyping();
        // A second click on a suggestion its first click selected puts the caret there.
        if (clickedSuggestion_)
            dropSuggestion();
    }
    QLineEdit::mousePressEvent(e);
}

void TxEdit::mouseReleaseEvent(QMouseEvent* e)
{
    QLineEdit::mouseReleaseEvent(e);
    const bool entering = std::exchange(mouseEntered_, false);
    if (e->button() != Qt::LeftButton)
        return;
    if (hasSelectedText()) {
        dropSuggestion();   // the shop chose what to replace
    } else if (holdsSuggestion() && !clickedSuggestion_) {
        // The click reaches a suggestion: it takes it whole, as Tab does (a phone box
        // what follows its prefix).
        clickedSuggestion_ = true;
        if (phonePrefix_ != PhonePrefix::None && phonePrefixEnd() >= 0)
            selectAfterPhonePrefix();
        else
            selectAll();
        return;
    } else if (entering && phonePrefix_ != PhonePrefix::None && phonePrefixEnd() >= 0 && !isReadOnly()) {
        selectAfterPhonePrefix();
        return;
    }
    if (!isMasked())
        return;
    if (!hasSelectedText()) {
        // A phone clicked past its text is taken whole (after its prefix): a number
        // typed there replaces it, where typed over it, it would leave digits of the
        // old one behind its end.
        if (phoneField_ && !holdsNothing() && cursorPosition() >= QLineEdit::text().size() && !isReadOnly()) {
            if (phonePrefix_ != PhonePrefix::None && phonePrefixEnd() >= 0)
                selectAfterPhonePrefix();
            else
                selectAll();
            return;
        }
        // Clicked past its text (or in an empty box), the caret goes where typing goes in.
        caret_ = startOfEmptyBox(mask_, typingPosition(mask_.positionOf(cursorPosition())));
        showCaret();
        return;
    }
    // After a mouse selection the caret takes the end the mouse moved towards.
    int from = 0, to = 0;
    selectedRange(from, to);
    caret_ = mask_.caretAt(e->position().x() >= mouseDownX_ ? to : from);
}

} // namespace nq
