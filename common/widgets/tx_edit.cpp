#include "common/widgets/tx_edit.h"

#include "common/settings/messages.h"
#include "common/text/routines_phones.h"
#include "common/text/routines_text.h"
#include "common/widgets/entry_box_rules.h"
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

    State validate(QString& input, int& pos) const override
    {
        if (edit_->isSolarLunarMark()) {
            const std::optional<QString> mark = solarLunarMark(input);
            if (!mark) {
                refused_ = input;
                return Invalid;
            }
            input = *mark;
            pos = std::min(pos, int(input.size()));
            return Acceptable;
        }
        if (edit_->isNumberMode())
            return isTypableNumber(input, edit_->TextFormat()) ? Acceptable : Invalid;
        const int limit = edit_->maxLength();
        return limit <= 0 || byteLength(input) <= limit ? Acceptable : Invalid;
    }

    // The text last refused (a mark box names it).
    QString refused() const { return refused_; }

private:
    TxEdit* edit_;
    mutable QString refused_;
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

// Puts a phone number the shop entered into the box: through the mask where it can
// show the number in its groups, else held and shown as it is ("1588-1234" in a box
// of a mobile's three-digit first group).
void holdPhone(MaskedText& mask, QString& asIs, bool& heldAsIs, const QString& number)
{
    mask.setText(number);
    heldAsIs = !maskShowsValue(mask, number);
    asIs = heldAsIs ? number.trimmed() : QString();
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
    auto* validator = new TxEditValidator(this);
    setValidator(validator);
    connect(this, &QLineEdit::inputRejected, this, [this, validator] {
        QApplication::beep();
        if (markBox_)
            ShowMessageOK(QStringLiteral("%1에는 양(양력), 음(음력)이나 빈칸(모름)만 넣을 수 있습니다: \"%2\"은(는) 넣지 "
                                         "않았습니다.")
                              .arg(BoxCaption(*this, {}, QStringLiteral("양/음 구분")), validator->refused().trimmed()));
    });
    connect(this, &QLineEdit::textEdited, this, [this] { touched_ = true; });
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
    showsStored_ = false;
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
    if (showsStored_)
        return stored_;   // what the mask cannot show, nobody touched: as it was set
    if (isNumberMode())
        return numberShown(QLineEdit::text(), format_, false);   // laid out, entered or not
    return isMasked() ? mask_.text() : QLineEdit::text();
}

void TxEdit::setText(const QString& value)
{
    // A suggestion the program sets again as it stands (a row worked out again as
    // another box is left) stays one until the shop touches this box.
    const QString before = text();
    const bool wasSuggested = suggested_;
    phoneTyping_ = false;
    stored_ = value;
    touched_ = false;
    freshRun_ = -1;
    phoneEntered_.clear();
    showsStored_ = false;
    if (isMasked()) {
        mask_.setText(value);
        showsStored_ = !maskShowsValue(mask_, value);
        caret_ = mask_.caretAt(caret_);
        showMasked();
        maskOnEntry_ = mask_;
    } else {
        QLineEdit::setText(isNumberMode() ? numberShown(value, format_, hasFocus()) : value);
    }
    textOnEntry_ = QLineEdit::text();
    modified_ = false;
    reEnter_ = false;   // the program's value: no typed text waits to be corrected
    suggested_ = (suggesting_ || (wasSuggested && text() == before)) && !holdsNothing();
    suggestedOnEntry_ = suggested_;
    clickedSuggestion_ = false;
}

void TxEdit::markEdited()
{
    modified_ = true;
    touched_ = true;
    phoneEntered_.clear();
    if (std::exchange(showsStored_, false))
        showMasked();
}

void TxEdit::replaceStoredShowing()
{
    if (!showsStored_)
        return;
    mask_.blank(0, mask_.mask().size());
    caret_ = mask_.caretAt(0);
    markEdited();
}

QString TxEdit::enteredText() const
{
    // The layout's blanks before the dash are no part of what was entered.
    static const QRegularExpression layoutBlanks(QStringLiteral("\\s+-"));
    QString entered = phoneEntered_.isEmpty() ? text() : phoneEntered_;
    return entered.replace(layoutBlanks, QStringLiteral("-")).trimmed();
}

void TxEdit::setSolarLunarMark(bool on)
{
    markBox_ = on;
}

void TxEdit::settleNumberLayout()
{
    if (!isNumberMode() || !hasFocus())
        return;
    const QString shown = QLineEdit::text();
    if (shown.isEmpty() || !shown.front().isSpace())
        return;
    const bool selected = hasSelectedText();
    const int from = selected ? selectionStart() : cursorPosition();
    const int to = selected ? selectionEnd() : from;
    const bool caretAtStart = selected && cursorPosition() == from;
    QLineEdit::setText(numberShown(shown, format_, true));
    const int newFrom = numberIndexWithoutLayout(shown, from);
    const int newTo = numberIndexWithoutLayout(shown, to);
    if (newTo > newFrom && caretAtStart)
        setSelection(newTo, newFrom - newTo);
    else if (newTo > newFrom)
        setSelection(newFrom, newTo - newFrom);
    else
        setCursorPosition(newFrom);
}

void TxEdit::padFreshRun()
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
    if (padded.padRun(typed)) {
        mask_ = padded;
        showMasked();
    }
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
        showsStored_ = storedOnEntry_;
        touched_ = !storedOnEntry_ && touched_;
        caret_ = mask_.caretAt(caret_);
        showMasked();
    } else {
        QLineEdit::setText(textOnEntry_);
    }
    freshRun_ = -1;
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
    return !phoneField_ || !touched_ || (holdsNothing() && !showsStored_) || ReadPhoneNumber(text()).has_value();
}

DateCheck TxEdit::storableDate() const
{
    // A date nobody touched is written back as it was set; one that follows a
    // solar/lunar mark is judged with the mark, which may have changed.
    if (!dateField_ || (!touched_ && !holdsNothing() && !calendar_))
        return {};
    return checkDate(mask_, dateRule());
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
    // A value the mask cannot show is shown as it was set, whole.
    const QString shown = showsStored_ ? stored_ : mask_.display();
    QLineEdit::setMaxLength(std::max(mask_.mask().size(), int(shown.size())));
    if (QLineEdit::text() != shown)
        QLineEdit::setText(shown);
    if (hasFocus() && !showsStored_)
        showCaret();
}

void TxEdit::showCaret()
{
    if (!isMasked() || showsStored_)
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
    if (!isModifierKey(key))
        settleNumberLayout();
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
    // A value the mask cannot show is replaced whole by the first edit.
    if (showsStored_ && !phoneTyping_ && !isReadOnly() && editsValue(e) && !e->matches(QKeySequence::Cut))
        replaceStoredShowing();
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
        markEdited();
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
    const bool timeField = isTimeMask(mask_.mask());
    for (QChar ch : typed) {
        // A separator typed after one digit of a date's or a time's run pads it; the
        // run behind it is typed afresh: what an earlier value left there goes, so a
        // date typed over another is that date ("2026.1.2" over 2025.03.15 is
        // 2026.01.02, never 2026.01.25).
        const bool separator = (dateField_ && ch == QLatin1Char('.')) || (timeField && ch == QLatin1Char(':'));
        if (separator && typeDateSeparator(mask_, caret_, QLatin1Char('.'))) {
            freshRun_ = mask_.mask().isInput(caret_) ? caret_ : -1;
            continue;
        }
        if (freshRun_ >= 0 && caret_ == freshRun_ && ch.isDigit()) {
            int end = caret_;
            while (mask_.mask().isInput(end))
                ++end;
            mask_.blank(caret_, end);
        }
        if (mask_.type(caret_, ch) == MaskedText::Typed::Refused)
            QApplication::beep();
    }
    markEdited();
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

void TxEdit::showPhoneTyping()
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
    bool refused = false;
    for (QChar ch : phoneTyped_)
        refused = shown.type(caret, ch) == MaskedText::Typed::Refused;
    if (refused)
        QApplication::beep();   // the key last typed found no place
    mask_ = shown;
    caret_ = caret;
    markEdited();
    if (!overwrite) {
        // A number the mask cannot show in its groups is held as it was typed.
        phoneEntered_ = whole ? phoneTyped_ : phoneHead_ + phoneTyped_;
        showsStored_ = !maskShowsValue(shown, phoneEntered_);
        stored_ = showsStored_ ? phoneEntered_.trimmed() : QString();
    }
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
    if (!laidOut) {
        refusePaste(pasted, QStringLiteral("칸에 자리가 모자라 번호의 숫자가 빠지게 됩니다."));
        return;
    }
    markEdited();
    holdPhone(mask_, stored_, showsStored_, *laidOut);
    caret_ = mask_.caretAt(behindLastFilled(mask_));
    phoneEntered_ = pasted;
    showMasked();
}

void TxEdit::layOutPhone()
{
    if (holdsNothing() && !showsStored_)
        return;
    if (const std::optional<QString> laidOut = PhoneNumberInField(text(), mask_.mask().size())) {
        holdPhone(mask_, stored_, showsStored_, *laidOut);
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
    settleNumberLayout();
    if (typing && !isReadOnly())
        replaceStoredShowing();
    if (typing && !isReadOnly() && replaceSuggestion() && isMasked()) {
        int from = 0, to = 0;
        if (selectedRange(from, to))
            mask_.blank(from, to);
        caret_ = mask_.caretAt(0);
        markEdited();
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
    if (showsStored_) {
        QApplication::clipboard()->setText(stored_);
        replaceStoredShowing();
        return;
    }
    int from = 0, to = 0;
    if (!selectedRange(from, to))
        return;
    copyToClipboard();
    mask_.blank(from, to);
    caret_ = mask_.caretAt(from);
    markEdited();
    showMasked();
}

void TxEdit::pasteFromClipboard()
{
    if (isReadOnly()) {
        QApplication::beep();
        return;
    }
    replaceStoredShowing();
    replaceSuggestion();
    endPhoneTyping();
    freshRun_ = -1;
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
            markEdited();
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
    markEdited();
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
    settleNumberLayout();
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
        // A number box keeps its layout until the shop's first click or key in it, so
        // that the click lands on the character it was aimed at (settleNumberLayout).
        textOnEntry_ = QLineEdit::text();
        maskOnEntry_ = mask_;
        storedOnEntry_ = showsStored_;
        freshRun_ = -1;
        modified_ = false;
        // A number box's zero is no number typed: the first digit takes its place.
        if (isNumberMode() && isZeroNumber(QLineEdit::text()))
            suggested_ = true;
        suggestedOnEntry_ = suggested_;
        mouseEntered_ = e->reason() == Qt::MouseFocusReason;
    }
    QLineEdit::focusInEvent(e);
    const bool nothingSelected = !hasSelectedText();
    if (isMasked() && nothingSelected && !showsStored_) {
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
    if (entering && phonePrefix_ != PhonePrefix::None && e->reason() != Qt::MouseFocusReason && !isReadOnly()
        && !showsStored_)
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
        // A phone nobody touched stays as it was set. A run begun by a typed
        // separator is padded first ("9:5" is 09:05).
        if (!windowOnly(e->reason()))
            padFreshRun();
        if (!windowOnly(e->reason()) && ValidateEdit() && phoneField_ && !isReadOnly() && touched_)
            layOutPhone();
        caret_ = mask_.caretAt(caret_);
    } else if (isNumberMode() && !windowOnly(e->reason())) {
        // Behind a message box the number keeps what it shows and its caret: digits
        // typed on at its left edge go in where they are typed.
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
    // The line edit places the caret on the character under the mouse as the box
    // shows it; a number's layout blanks go only then, the caret kept on it.
    QLineEdit::mousePressEvent(e);
    if (e->button() == Qt::LeftButton)
        settleNumberLayout();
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
    if (!isMasked() || showsStored_)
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
