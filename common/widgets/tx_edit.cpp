#include "common/widgets/tx_edit.h"

#include "common/settings/messages.h"
#include "common/text/routines_phones.h"
#include "common/text/routines_text.h"
#include "common/widgets/entry_box_model.h"
#include "common/widgets/key_map.h"
#include "common/widgets/masked_value.h"
#include "common/widgets/tx_edit_date.h"
#include "common/widgets/tx_edit_number.h"
#include "xbase/cp949.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QShortcut>
#include <QShortcutEvent>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QLoggingCategory>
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

    State validate(QString& input, int& pos) const override;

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

// The box whose refusal a command's gate is telling: a return to it that leaving it
// for the command's button left pending waits, or the message's own loop would tell
// the same refusal a second time on top of the first.
const TxEdit* refusalBeingTold = nullptr;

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

// The property that marks a button giving the entry up.
constexpr const char* kAbandonsEntry = "nqAbandonsEntry";

// A key that runs a window's command rather than editing the box: a function key, or
// a key with Alt (a button's mnemonic, a menu).
bool isCommandKey(const QKeyEvent* e)
{
    const int key = e->key();
    if (key >= Qt::Key_F1 && key <= Qt::Key_F35)
        return true;
    return (e->modifiers() & Qt::AltModifier) && !isModifierKey(key);
}

// The property of a shortcut whose command passes the gate itself (a key map's).
constexpr const char* kGatedShortcut = "nqGatedShortcut";

// Every press that starts a command passes the gate before the command's handler
// sees it: a left press on a button, a tick or a radio button (whether or not it
// takes the focus from the box), a double click on a grid's row, a pop-up menu asked
// for outside the box, a press on a menu bar, a shortcut (an Alt key, a button's
// mnemonic, an action's key). Refused, the press goes nowhere and the caret stays
// in the box. A button or shortcut of Esc gives the entry up and passes unchecked.
class CommandClickGate : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
                return false;
            if (auto* button = qobject_cast<QAbstractButton*>(watched))
                return button->isEnabled() && !FinishEntryForCommand(button);
            if (auto* bar = qobject_cast<QMenuBar*>(watched))
                return bar->isEnabled() && !FinishEntryForCommand(bar);
            auto* widget = qobject_cast<QWidget*>(watched);
            if (event->type() == QEvent::MouseButtonDblClick && widget
                && qobject_cast<QAbstractItemView*>(widget->parentWidget()))
                return !FinishEntryForCommand(widget);
            return false;
        }
        case QEvent::ContextMenu: {
            // The box's own menu (cut, copy, paste) edits it: no command.
            auto* widget = qobject_cast<QWidget*>(watched);
            if (!widget || qobject_cast<TxEdit*>(widget) || qobject_cast<QMenu*>(widget))
                return false;
            // A request the widget under the mouse left goes on to its parents: it
            // passed the gate once.
            const auto* asked = static_cast<QContextMenuEvent*>(event);
            if (menuAsker_ && widget->isAncestorOf(menuAsker_) && asked->globalPos() == menuAskedAt_)
                return false;
            menuAsker_ = widget;
            menuAskedAt_ = asked->globalPos();
            return !FinishEntryForCommand(widget);
        }
        case QEvent::Shortcut: {
            if (watched->property(kGatedShortcut).toBool())
                return false;
            const auto* shortcut = static_cast<QShortcutEvent*>(event);
            if (shortcut->key() == QKeySequence(Qt::Key_Escape))
                return false;
            QWidget* source = qobject_cast<QWidget*>(watched);
            if (!source)
                if (auto* own = qobject_cast<QShortcut*>(watched))
                    source = qobject_cast<QWidget*>(own->parent());
            if (!source)
                source = QApplication::focusWidget();
            return source && !FinishEntryForCommand(source);
        }
        default:
            return false;
        }
    }

private:
    QPointer<QWidget> menuAsker_;   // the widget the last pop-up menu was asked of, and where
    QPoint menuAskedAt_;
};

// Counts the boxes told while it lives, each passed on to the sink in use.
class TellingWatch : public MessageSink {
public:
    bool present(const MessageRequest& request) override
    {
        ++told;
        return outer_.present(request);
    }

    int told = 0;

private:
    MessageSink& outer_ = messageSink();
    ScopedMessageSink installed_{*this};
};

void installCommandClickGate()
{
    static QPointer<CommandClickGate> gate;
    if (!gate && qApp) {
        gate = new CommandClickGate(qApp);
        qApp->installEventFilter(gate);
    }
}

} // namespace

bool FinishEntryForCommand(const QWidget* source)
{
    if (abandonsEntry(source))
        return true;
    const QWidget* window = source ? source->window() : QApplication::activeWindow();
    if (!window)
        return true;
    // A box left with a refusal still to be told (the focus went on without its value)
    // is told now, the caret back in it.
    for (TxEdit* box : window->findChildren<TxEdit*>())
        if (box->awaitsCorrection() && box->isVisible()) {
            if (savesEntry(source) ? CheckBox(*box, {}) : box->finishForCommand())
                continue;   // mended meanwhile
            box->setFocus(Qt::OtherFocusReason);
            return false;
        }
    auto* box = qobject_cast<TxEdit*>(window->focusWidget());
    if (!box || box->window() != window || !box->isVisible() || !box->isEnabled())
        return true;
    if (!(savesEntry(source) && !box->isReadOnly() ? CheckBox(*box, {}) : box->finishForCommand()))
        return false;
    // What the window works out from the box as it is left (a row's amounts, a padded
    // number, a date copied on) runs before the command as it runs after Tab: the
    // command finds the window as leaving the box would have left it.
    // What it tells there (a limit, a row mended) stops the command as a refusal does.
    const QPointer<TxEdit> finished(box);
    TellingWatch watch;
    emit box->exited();
    return !finished.isNull() && watch.told == 0;
}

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

void MarkGatedShortcut(QObject* shortcut)
{
    shortcut->setProperty(kGatedShortcut, true);
}

void MarkAbandonsEntry(QWidget* button)
{
    button->setProperty(kAbandonsEntry, true);
}

bool abandonsEntry(const QWidget* widget)
{
    return widget && widget->property(kAbandonsEntry).toBool();
}

// The adapter between Qt's line edit and the box's model: what the line edit did by
// itself (a mouse or Shift selection, its own editing of a number or plain box) goes
// into the model before each step, and what the model holds is shown after it.
struct TxEditAdapter {
    static void pull(TxEdit& box)
    {
        EntryBoxModel& model = *box.model_;
        model.setReadOnly(box.isReadOnly());
        if (model.isMasked() && model.showsStored()) {
            model.clearSelection();   // the text shown is no mask's
            return;
        }
        if (model.isMasked()) {
            // The model holds the caret and the selection; only a selection the line
            // edit made itself (a drag of the mouse, a double click, selectAll()) is taken.
            int start = 0, length = 0, cursor = 0;
            shownSelection(box, start, length, cursor);
            if (box.hasSelectedText() && (box.selectionStart() != start || box.selectedText().size() != length
                                          || box.cursorPosition() != cursor)) {
                const int at = box.cursorPosition();
                model.setCursor(at, at == box.selectionStart() ? box.selectionEnd() : box.selectionStart());
            }
            return;
        }
        if (box.hasSelectedText()) {
            const int cursor = box.cursorPosition();
            model.setCursor(cursor, cursor == box.selectionStart() ? box.selectionEnd() : box.selectionStart());
        } else if (!model.isMasked()) {
            model.setCursor(box.cursorPosition());
        } else {
            model.clearSelection();   // the overwrite caret stays where the model has it
        }
    }

    // What render shows of a masked box's caret and selection: the selection's start,
    // its length and where the line edit's cursor stands.
    static void shownSelection(const TxEdit& box, int& start, int& length, int& cursor)
    {
        const EntryBoxModel& model = *box.model_;
        int from = 0, to = 0;
        if (model.selection(from, to)) {
            start = shownIndex(box, from);
            length = shownIndex(box, to) - start;
            cursor = shownIndex(box, model.caret());
        } else if (model.caret() < model.masked().mask().size()) {
            start = model.shownIndex(model.caret());
            length = 1;
            cursor = start + 1;
        } else {
            start = cursor = int(box.QLineEdit::text().size());
            length = 0;
        }
    }

    static int shownIndex(const TxEdit& box, int position)
    {
        const EntryBoxModel& model = *box.model_;
        if (model.isMasked() && position >= model.masked().mask().size())
            return int(box.QLineEdit::text().size());
        return model.shownIndex(position);
    }

    static void render(TxEdit& box)
    {
        EntryBoxModel& model = *box.model_;
        const QString shown = model.shown();
        if (model.isMasked())
            box.QLineEdit::setMaxLength(std::max(model.masked().mask().size(), int(shown.size())));
        if (box.QLineEdit::text() != shown)
            box.QLineEdit::setText(shown);
        if (!box.hasFocus() || (model.isMasked() && model.showsStored()))
            return;
        int from = 0, to = 0;
        if (model.isMasked()) {
            // The selection from its anchor to the caret; the overwrite caret as the
            // character typing replaces, selected.
            int start = 0, length = 0, cursor = 0;
            shownSelection(box, start, length, cursor);
            if (length == 0) {
                if (box.hasSelectedText() || box.cursorPosition() != cursor)
                    box.setCursorPosition(cursor);
            } else if (!box.hasSelectedText() || box.selectionStart() != start || box.selectedText().size() != length
                       || box.cursorPosition() != cursor) {
                if (cursor == start)
                    box.setSelection(start + length, -length);
                else
                    box.setSelection(start, length);
            }
        } else if (model.selection(from, to)) {
            const int anchor = model.caret() == from ? to : from;
            if (!box.hasSelectedText() || box.cursorPosition() != model.caret()
                || from != box.selectionStart() || to != box.selectionEnd())
                box.setSelection(anchor, model.caret() - anchor);
        } else if (box.hasSelectedText() || box.cursorPosition() != model.caret()) {
            box.setCursorPosition(model.caret());
        }
    }

    static void applyModeLimits(TxEdit& box)
    {
        // A number stands at the right edge, as its layout puts it, also while it is
        // entered without the blanks of that layout.
        box.setAlignment(Qt::AlignVCenter | (box.isNumberMode() ? Qt::AlignRight : Qt::AlignLeft));
        if (box.isMasked()) {
            box.QLineEdit::setMaxLength(box.model_->masked().mask().size());
            box.setAcceptDrops(false);
        } else {
            box.QLineEdit::setMaxLength(32767);   // the byte limit is the validator's
            box.setAcceptDrops(true);
        }
    }

    static void moveFocus(TxEdit& box, bool forward)
    {
        box.focusNextPrevChild(forward);
    }

    static std::optional<QString> takes(const TxEdit& box, const QString& text)
    {
        return box.model_->takes(text);
    }

    static void say(const EntryBoxModel::Said& said)
    {
        if (said.beep)
            QApplication::beep();
        if (!said.message.isEmpty())
            ShowMessageOK(said.message);
    }

    static void settle(TxEdit& box)
    {
        if (!box.hasFocus() || !box.model_->isNumber())
            return;
        box.model_->settleLayout();
        render(box);
    }

    static void copy(TxEdit& box)
    {
        pull(box);
        const QString text = box.model_->copy();
        if (!text.isEmpty())
            QApplication::clipboard()->setText(text);
    }

    static void cut(TxEdit& box)
    {
        pull(box);
        const QString text = box.model_->cut();
        if (!text.isEmpty())
            QApplication::clipboard()->setText(text);
        render(box);
    }

    static void paste(TxEdit& box)
    {
        pull(box);
        const EntryBoxModel::Said said = box.model_->paste(QApplication::clipboard()->text());
        render(box);
        say(said);
    }

    // A paste into a number or plain box other than by its keys (the middle button),
    // by the rules of Ctrl+V.
    static void pasteAsTyped(TxEdit& box, const QString& pasted)
    {
        pull(box);
        settle(box);
        if (box.holdsSuggestion())
            box.model_->replaceSuggestion();
        render(box);
        if (box.isNumberMode())
            pasteNumber(box, pasted);
        else
            box.insert(pasted);   // the validator holds it to the box's limit
    }

    static void pasteNumber(TxEdit& box, const QString& pasted)
    {
        pull(box);
        settle(box);
        EntryBoxModel::Said said;
        const std::optional<QString> number = box.model_->pasteNumber(pasted, said);
        render(box);
        say(said);
        if (number)
            box.insert(*number);   // the validator still holds it to what the format shows
    }

    // A check of leaving that failed: the focus comes back once it has moved. A press
    // on a button that gives the entry up waits for the button: its click throws the
    // change away, a press let go beside it brings the focus back then.
    static void returnLater(TxEdit& box)
    {
        box.reEnter_ = true;
        QTimer::singleShot(0, &box, [edit = &box] {
            if (edit == refusalBeingTold)
                return;   // told now; the gate brings the caret back to it
            auto* button = qobject_cast<QAbstractButton*>(QApplication::focusWidget());
            if (edit->reEnter_ && button && button->isDown() && abandonsEntry(button))
                new CheckUnlessClicked(button, edit);
            else
                edit->returnIfStillInvalid();
        });
    }
};

QValidator::State TxEditValidator::validate(QString& input, int& pos) const
{
    // One rule for what a box takes, the model's, whether typed there or not.
    const std::optional<QString> taken = TxEditAdapter::takes(*edit_, input);
    if (!taken) {
        refused_ = input;
        return Invalid;
    }
    input = *taken;
    pos = std::min(pos, int(input.size()));
    return Acceptable;
}

TxEdit::TxEdit(QWidget* parent) : QLineEdit(parent), model_(std::make_unique<EntryBoxModel>())
{
    QFont korean(QStringLiteral("굴림체"), 11);
    setFont(korean);
    setColor(Qt::white);
    resize(62, sizeHint().height());
    auto* validator = new TxEditValidator(this);
    setValidator(validator);
    connect(this, &QLineEdit::inputRejected, this, [this, validator] {
        QApplication::beep();
        if (model_->isSolarLunarMark())
            ShowMessageOK(QStringLiteral("%1에는 양(양력), 음(음력)이나 빈칸(모름)만 넣을 수 있습니다: \"%2\"은(는) 넣지 "
                                         "않았습니다.")
                              .arg(BoxCaption(*this, {}, QStringLiteral("양/음 구분")), validator->refused().trimmed()));
    });
    // The line edit's own editing of a number or plain box, as it stands once the
    // signal comes: a window that sets the text again in its own slot (upper case) is
    // not undone by a signal still carrying the text before.
    connect(this, &QLineEdit::textChanged, this, [this] { model_->lineEdited(QLineEdit::text(), false); });
    connect(this, &QLineEdit::textEdited, this, [this] { model_->lineEdited(QLineEdit::text(), true); });
    TxEditAdapter::applyModeLimits(*this);
    installCommandClickGate();
}

TxEdit::~TxEdit() = default;

QString TxEdit::TextFormat() const { return model_->format(); }
bool TxEdit::isMasked() const { return model_->isMasked(); }
bool TxEdit::isNumberMode() const { return model_->isNumber(); }
bool TxEdit::isDateBox() const { return model_->isDate(); }
void TxEdit::setDateCalendar(std::function<DateCalendar()> calendar) { model_->setDateCalendar(std::move(calendar)); }
void TxEdit::setDateRequired(bool required) { model_->dateRule().required = required; }
void TxEdit::setTakesZeroDate(bool command) { model_->dateRule().zeroCommand = command; }
void TxEdit::setPhonePrefix(PhonePrefix prefix) { model_->setPrefix(EntryBoxModel::Prefix(int(prefix))); }
bool TxEdit::touched() const { return model_->touched(); }
bool TxEdit::isSolarLunarMark() const { return model_->isSolarLunarMark(); }
void TxEdit::setSolarLunarMark(bool on) { model_->setSolarLunarMark(on); }
int TxEdit::caretPosition() const { return model_->caret(); }
QString TxEdit::enteredText(RawTyping) const { return model_->enteredText(); }
namespace {

Q_LOGGING_CATEGORY(unfinishedReads, "nq.unfinished.read", QtFatalMsg)

UnfinishedRead& unfinishedReadCheck()
{
    static UnfinishedRead check;
    return check;
}

// A read of the box while it holds unfinished typing, told to the check in use, or
// logged where none is set and the category is on.
void noteUnfinishedRead(const TxEdit& box)
{
    static bool telling = false;   // the check may quote the box
    if (telling)
        return;
    const UnfinishedRead& check = unfinishedReadCheck();
    if (!check && !unfinishedReads().isCriticalEnabled())
        return;
    if (!box.holdsUnfinished())
        return;
    telling = true;
    if (check)
        check(box);
    else
        qCCritical(unfinishedReads).noquote()
            << QStringLiteral("%1 read while it holds \"%2\" unfinished")
                   .arg(box.objectName().isEmpty() ? QStringLiteral("a box") : box.objectName(),
                        static_cast<const QLineEdit&>(box).text());
    telling = false;
}

} // namespace

void SetUnfinishedReadCheck(UnfinishedRead check)
{
    unfinishedReadCheck() = std::move(check);
}

bool TxEdit::holdsUnfinished() const
{
    if (isReadOnly() || !model_->modified())
        return false;
    EntryBoxModel finished = *model_;
    const EntryBoxModel::Finished done = finished.finish(EntryBoxModel::Exit::Leave);
    return done.refused() || finished.value() != model_->value();
}

QString TxEdit::text() const
{
    noteUnfinishedRead(*this);
    if (isReadOnly() || !model_->modified())
        return model_->value();
    // Typing not yet finished: the value leaving would finish it into, or the value
    // held before where leaving would refuse it.
    EntryBoxModel finished = *model_;
    if (!finished.finish(EntryBoxModel::Exit::Leave).refused())
        return finished.value();
    EntryBoxModel before = *model_;
    before.reset();
    return before.value();
}
DateRule TxEdit::dateRule() const { return model_->currentDateRule(); }
bool TxEdit::holdsStorablePhone() const { return model_->holdsStorablePhone(); }
DateCheck TxEdit::storableDate() const { return model_->storableDate(); }
bool TxEdit::Validate(int& errorPosition) const { return model_->validate(errorPosition); }
int TxEdit::maxLength() const { return model_->maxLength(); }
void TxEdit::setMaxLength(int bytes) { model_->setMaxBytes(bytes); }
int TxEdit::GetTextLength() const { return byteLength(text()); }

void TxEdit::setTextFormat(const QString& format)
{
    if (format == model_->format())
        return;
    TxEditAdapter::pull(*this);
    model_->setFormat(format);
    TxEditAdapter::applyModeLimits(*this);
    fitWholeMask(this, model_->masked().mask());
    TxEditAdapter::settle(*this);
    TxEditAdapter::render(*this);
}

void TxEdit::setText(const QString& value)
{
    model_->setValue(value);
    reEnter_ = false;   // the program's value: no typed text waits to be corrected
    TxEditAdapter::settle(*this);
    TxEditAdapter::render(*this);
}

void TxEdit::suggest(const QString& value)
{
    model_->suggest(value);
    reEnter_ = false;
    TxEditAdapter::settle(*this);
    TxEditAdapter::render(*this);
}

void TxEdit::clear()
{
    setText(QString());
}

void TxEdit::setSuggesting(bool on)
{
    model_->setSuggesting(on);
}

void TxEdit::dropSuggestion()
{
    model_->dropSuggestion();
}

bool TxEdit::holdsSuggestion() const
{
    return model_->suggested() && !isReadOnly();
}

EntryBoxModel::Finished TxEdit::finish()
{
    TxEditAdapter::pull(*this);
    const EntryBoxModel::Finished finished = model_->finish(EntryBoxModel::Exit::Save);
    TxEditAdapter::render(*this);
    return finished;
}

EntryBoxModel::Finished TxEdit::finishQuietly()
{
    TxEditAdapter::pull(*this);
    const EntryBoxModel::Finished finished = model_->finish(EntryBoxModel::Exit::Leave);
    if (finished.refused() && isMasked()) {
        model_->setCaret(finished.position);
        model_->clearSelection();
    }
    TxEditAdapter::render(*this);
    return finished;
}

void TxEdit::tellRefusal(const EntryBoxModel::Finished& finished)
{
    QApplication::beep();
    ShowMessageOK(FinishedRefusal(*this, finished, false));
}

bool TxEdit::finishForCommand()
{
    const EntryBoxModel::Finished finished = finishQuietly();
    if (!finished.refused())
        return true;
    const TxEdit* outer = std::exchange(refusalBeingTold, this);
    tellRefusal(finished);
    refusalBeingTold = outer;
    return false;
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
    if (!model_->modified())
        return;
    model_->reset();
    TxEditAdapter::render(*this);
}

void TxEdit::showRefusedValue(int position)
{
    if (!isMasked()) {
        setFocus(Qt::OtherFocusReason);
        return;
    }
    if (position < 0)
        position = model_->firstInvalid();
    if (position < 0)
        position = storableDate().position;
    model_->setCaret(std::max(position, 0));
    // Taking the focus back here uses up the re-entry a failed validation is waiting
    // for, so its message is not shown on top of the caller's.
    setFocus(Qt::OtherFocusReason);
    reEnter_ = false;
    model_->clearSelection();
    TxEditAdapter::render(*this);
}

bool TxEdit::ValidateEdit()
{
    TxEditAdapter::pull(*this);
    const EntryBoxModel::Finished finished = model_->finish(EntryBoxModel::Exit::Leave);
    TxEditAdapter::render(*this);
    if (!finished.refused())
        return true;
    if (isMasked())
        model_->setCaret(finished.position);
    TxEditAdapter::returnLater(*this);
    return false;
}

void TxEdit::returnIfStillInvalid()
{
    if (!reEnter_ || !isVisible()) {
        reEnter_ = false;
        return;
    }
    // Asked again: the box may have been mended or set meanwhile.
    const EntryBoxModel::Finished finished = model_->finish(EntryBoxModel::Exit::Leave);
    if (!finished.refused()) {
        reEnter_ = false;
        TxEditAdapter::render(*this);
        return;
    }
    if (isMasked())
        model_->setCaret(finished.position);
    setFocus(Qt::OtherFocusReason);
    model_->clearSelection();
    TxEditAdapter::render(*this);
    QApplication::beep();
    ShowMessageOK(FinishedRefusal(*this, finished, false));
}

// ---------------------------------------------------------------------------------
// Keys

bool TxEdit::event(QEvent* e)
{
    // A changed masked field takes Esc for itself, so the dialog does not close; so
    // does a number refused for its typed commas, which Esc gives back.
    if (e->type() == QEvent::ShortcutOverride && ((isMasked() && model_->modified()) || model_->misgroupedNumber())
        && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
        e->accept();
        return true;
    }
    // A function key finds the box finished before any shortcut of the window takes
    // it (a key map's, a button's own key, an action's): a box that refuses what is
    // typed holds the key back from them all, and is told as the key arrives
    // (keyPressEvent), so that no command, however it is bound, reads the refusal.
    if (e->type() == QEvent::ShortcutOverride && hasFocus() && !isReadOnly()) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key >= Qt::Key_F1 && key <= Qt::Key_F35) {
            if (const EntryBoxModel::Finished finished = finishQuietly(); finished.refused()) {
                keyRefused_ = finished;
                e->accept();
                return true;
            }
        }
    }
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) {
        const bool handled = QLineEdit::event(e);
        fitWholeMask(this, model_->masked().mask());
        return handled;
    }
    return QLineEdit::event(e);
}

void TxEdit::keyPressEvent(QKeyEvent* e)
{
    int key = e->key();
    TxEditAdapter::pull(*this);
    if (!isModifierKey(key))
        TxEditAdapter::settle(*this);
    // A function key held back from the window's shortcuts as the box refused (event):
    // the window's key map tells the refusal as that command tells it (a save names
    // what it did not save) and runs nothing; a key no map knows is told by the gate.
    const bool heldBack = std::exchange(keyRefused_, std::nullopt).has_value();
    if (heldBack && key >= Qt::Key_F1 && key <= Qt::Key_F35) {
        e->accept();
        if (e->modifiers() == Qt::NoModifier)
            for (QObject* child : window()->children())
                if (auto* keys = dynamic_cast<KeyMap*>(child); keys && keys->press(key))
                    return;
        std::ignore = FinishEntryForCommand(window());
        return;
    }
    // A key that leaves the box or starts a command finds the box finished before
    // any handler of the window sees it: one the window takes (a function key, Alt,
    // PageUp/PageDown, Enter where the box keeps it not for itself) as a command
    // finds it, a key that moves on as leaving finishes it. Refused, it goes no
    // further: the box's own message, the caret kept.
    if (!isReadOnly() && !isModifierKey(key)) {
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (isCommandKey(e) || key == Qt::Key_PageUp || key == Qt::Key_PageDown || (enter && !KeyEnter)) {
            if (!FinishEntryForCommand(window())) {
                e->accept();
                return;
            }
        } else if ((enter || key == Qt::Key_Tab || key == Qt::Key_Backtab
                    || (KeyArrow && (key == Qt::Key_Up || key == Qt::Key_Down)))
                   && !finishForCommand()) {
            e->accept();
            return;
        }
    }
    if (onKeyDown_) {
        // A handler consumes a key by setting it to 0; a key that came without a key
        // code (text only) is no key consumed.
        const int sent = key;
        onKeyDown_(key, e->modifiers());
        if (key == 0 && sent != 0) {
            e->accept();
            return;
        }
        TxEditAdapter::pull(*this);
    }
    if (KeyArrow && (key == Qt::Key_Up || key == Qt::Key_Down)) {
        TxEditAdapter::moveFocus(*this, key == Qt::Key_Down);
        e->accept();
        return;
    }
    if (KeyEnter && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        TxEditAdapter::moveFocus(*this, true);
        e->accept();
        return;
    }
    // A masked box's keys are its model's, every one: the keys it does not take are
    // the window's (Esc with nothing changed, F-keys, Alt), Enter the form's as well.
    if (isMasked()) {
        if (!(e->modifiers() & Qt::AltModifier) && maskedKeyPress(e))
            return;
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            QLineEdit::keyPressEvent(e);
        else
            e->ignore();
        return;
    }
    if (key == Qt::Key_Escape && model_->misgroupedNumber()) {
        TxEditAdapter::pull(*this);
        Reset();
        e->accept();
        return;
    }
    // What was typed into a phone box goes on while keys type on; any other key
    // leaves the box as it shows it.
    if (model_->phoneTyping() && !isModifierKey(key) && key != Qt::Key_Backspace
        && ((e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) || !isPrintable(e->text())))
        model_->endPhoneTyping();
    // A value the mask cannot show is replaced whole by the first edit.
    if (model_->showsStored() && !model_->phoneTyping() && !isReadOnly() && editsValue(e)
        && !e->matches(QKeySequence::Cut))
        model_->replaceStoredShowing();
    // The first edit replaces a suggestion whole; moving the caret keeps it as a value.
    if (holdsSuggestion()) {
        if (editsValue(e))
            model_->replaceSuggestion();
        else if (movesCaret(key))
            model_->dropSuggestion();
    }
    TxEditAdapter::render(*this);
    if (isNumberMode() && e->matches(QKeySequence::Paste)) {
        TxEditAdapter::pasteNumber(*this, QApplication::clipboard()->text());
        e->accept();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

// The masked field's keys, each handed to the model; false: the key is not the box's.
bool TxEdit::maskedKeyPress(QKeyEvent* e)
{
    using Move = EntryBoxModel::Move;
    const bool shift = e->modifiers() & Qt::ShiftModifier;
    const bool ctrl = e->modifiers() & Qt::ControlModifier;
    const auto show = [this](const EntryBoxModel::Said& said) {
        TxEditAdapter::render(*this);
        TxEditAdapter::say(said);
        return true;
    };
    if (e->matches(QKeySequence::Copy)) {
        model_->endPhoneTyping();
        TxEditAdapter::copy(*this);
        return true;
    }
    if (e->matches(QKeySequence::Cut)) {
        if (!isReadOnly())
            TxEditAdapter::cut(*this);
        return true;
    }
    if (e->matches(QKeySequence::Paste)) {
        TxEditAdapter::paste(*this);
        return true;
    }
    if (e->matches(QKeySequence::Undo)) {
        model_->undo();
        return show({});
    }
    if (e->matches(QKeySequence::Redo))
        return true;
    if (e->matches(QKeySequence::SelectAll)) {
        model_->endPhoneTyping();
        model_->selectAll();
        return show({});
    }
    if (e->matches(QKeySequence::DeleteEndOfWord) || e->matches(QKeySequence::DeleteStartOfWord))
        return show(model_->eraseWord(e->matches(QKeySequence::DeleteStartOfWord)));
    switch (e->key()) {
    case Qt::Key_Left: model_->move(ctrl ? Move::WordLeft : Move::Left, shift); return show({});
    case Qt::Key_Right: model_->move(ctrl ? Move::WordRight : Move::Right, shift); return show({});
    case Qt::Key_Home: model_->move(Move::Home, shift); return show({});
    case Qt::Key_End: model_->move(Move::End, shift); return show({});
    case Qt::Key_Delete:
    case Qt::Key_Backspace: {
        const bool backspace = e->key() == Qt::Key_Backspace;
        return show(ctrl ? model_->eraseWord(backspace) : model_->erase(backspace));
    }
    case Qt::Key_Escape:
        if (!model_->modified())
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
    return show(model_->type(e->text()));
}

void TxEdit::keyReleaseEvent(QKeyEvent* e)
{
    QLineEdit::keyReleaseEvent(e);
}

// Korean input methods send the syllable being composed as pre-edit text and the
// finished syllable as commit text. The commit goes through the mask like a typed
// character; the pre-edit is only drawn at the caret, with nothing selected for the
// line edit to replace, so the masked text stays whole while a syllable is composed.
void TxEdit::inputMethodEvent(QInputMethodEvent* e)
{
    // A syllable begun or committed replaces a suggestion, as a typed key does.
    const bool typing = !e->commitString().isEmpty() || !e->preeditString().isEmpty();
    TxEditAdapter::pull(*this);
    TxEditAdapter::settle(*this);
    if (typing && !isReadOnly()) {
        model_->beginComposition();
        TxEditAdapter::render(*this);
    }
    if (!isMasked()) {
        QLineEdit::inputMethodEvent(e);
        return;
    }
    if (isReadOnly()) {
        e->ignore();
        return;
    }
    if (!e->commitString().isEmpty()) {
        const EntryBoxModel::Said said = model_->type(e->commitString());
        TxEditAdapter::render(*this);
        TxEditAdapter::say(said);
    }
    if (e->preeditString().isEmpty()) {
        QInputMethodEvent ended;
        QLineEdit::inputMethodEvent(&ended);
        TxEditAdapter::render(*this);
    } else {
        setCursorPosition(TxEditAdapter::shownIndex(*this, model_->caret()));
        QInputMethodEvent composing(e->preeditString(), e->attributes());
        QLineEdit::inputMethodEvent(&composing);
    }
    e->accept();
}

void TxEdit::contextMenuEvent(QContextMenuEvent* e)
{
    TxEditAdapter::pull(*this);
    model_->endPhoneTyping();
    // What the menu cuts or pastes takes a suggestion whole, as the keys do.
    if (holdsSuggestion() && !model_->isPhone()) {
        model_->selectAll();
        TxEditAdapter::render(*this);
    }
    if (!isMasked() && !isNumberMode()) {
        QLineEdit::contextMenuEvent(e);
        return;
    }
    // Masked and number fields cut, copy and paste their own way.
    const bool masked = isMasked();
    QMenu menu(this);
    const bool selected = hasSelectedText();
    menu.addAction(QStringLiteral("잘라내기(&T)"), this, [this, masked] { masked ? TxEditAdapter::cut(*this) : cut(); })
        ->setEnabled(selected && !isReadOnly());
    menu.addAction(QStringLiteral("복사(&C)"), this, [this, masked] { masked ? TxEditAdapter::copy(*this) : copy(); })
        ->setEnabled(selected);
    menu.addAction(QStringLiteral("붙여넣기(&P)"), this, [this, masked] {
            masked ? TxEditAdapter::paste(*this) : TxEditAdapter::pasteNumber(*this, QApplication::clipboard()->text());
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
    // caret on the failing position. Nor is anything begun anew when the window
    // comes back to the front (after a message box, say) or a pop-up menu closes:
    // the focus never left the box.
    using Reach = EntryBoxModel::Reach;
    const bool forcedBack = std::exchange(reEnter_, false);
    const Reach reach = forcedBack                           ? Reach::ForcedBack
                        : windowOnly(e->reason())            ? Reach::Refocus
                        : e->reason() == Qt::MouseFocusReason ? Reach::Click
                        : e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason
                                || e->reason() == Qt::ShortcutFocusReason
                            ? Reach::Tab
                            : Reach::Keyboard;
    if (reach == Reach::Tab || reach == Reach::Keyboard || reach == Reach::Click)
        mouseEntered_ = reach == Reach::Click;
    QLineEdit::focusInEvent(e);
    const bool nothingSelected = !hasSelectedText();
    TxEditAdapter::pull(*this);
    model_->enter(reach, cursorPosition());
    TxEditAdapter::render(*this);
    const QColor c = color();
    if (nothingSelected && (c == QColor(Qt::white) || c == QApplication::palette().color(QPalette::Base))) {
        setColor(Qt::yellow);
    }
    emit entered();
}

void TxEdit::focusOutEvent(QFocusEvent* e)
{
    if (color() == QColor(Qt::yellow))
        setColor(Qt::white);
    mouseEntered_ = false;
    TxEditAdapter::pull(*this);
    // Only leaving the box is checked; the window going behind another (a message
    // box) or a pop-up menu leaves the focus where it was, and a number what it shows
    // and its caret: digits typed on at its left edge go in where they are typed.
    const bool left = !windowOnly(e->reason());
    const EntryBoxModel::Finished finished =
        model_->leave(left ? EntryBoxModel::Reach::Keyboard : EntryBoxModel::Reach::Refocus);
    if (left) {
        if (finished.refused())
            TxEditAdapter::returnLater(*this);
        const QString shown = model_->shown();
        if (QLineEdit::text() != shown)
            QLineEdit::setText(shown);
    }
    QLineEdit::focusOutEvent(e);
    if (left && !finished.refused())
        emit exited();
}

void TxEdit::dropEvent(QDropEvent* e)
{
    if (isNumberMode() && e->mimeData()->hasText() && !isReadOnly()) {
        e->acceptProposedAction();
        TxEditAdapter::pasteNumber(*this, e->mimeData()->text());
        return;
    }
    QLineEdit::dropEvent(e);
}

void TxEdit::mousePressEvent(QMouseEvent* e)
{
    if (maskedOtherButton(e, true))
        return;
    // The model takes the click as the character under the mouse in the text the box
    // shows at the press (a number's layout blanks go only then, the caret kept on
    // that character); the line edit's own press (a drag, a double click) follows.
    if (e->button() == Qt::LeftButton) {
        mouseDownX_ = int(e->position().x());
        pressIndex_ = cursorPositionAt(e->position().toPoint());
    }
    QLineEdit::mousePressEvent(e);
    if (e->button() != Qt::LeftButton)
        return;
    // A masked box's caret is the model's: the line edit's own move of its cursor is
    // not taken, and a drag then selects from the caret the model shows.
    if (!isMasked())
        TxEditAdapter::pull(*this);
    model_->press(pressIndex_, e->modifiers() & Qt::ShiftModifier);
    TxEditAdapter::render(*this);
}

void TxEdit::mouseReleaseEvent(QMouseEvent* e)
{
    if (maskedOtherButton(e, false))
        return;
    // The middle button pastes the selection where it was pressed, by the box's own
    // rules as Ctrl+V pastes: a suggestion replaced whole, a number's digits ("1,234원"
    // is 1234) or a refusal; the line edit's own paste would skip both.
    if (e->button() == Qt::MiddleButton) {
        e->accept();
        mouseEntered_ = false;
        QClipboard* clipboard = QApplication::clipboard();
        if (!isReadOnly() && clipboard->supportsSelection())
            TxEditAdapter::pasteAsTyped(*this, clipboard->text(QClipboard::Selection));
        return;
    }
    QLineEdit::mouseReleaseEvent(e);
    const bool entering = std::exchange(mouseEntered_, false);
    if (e->button() != Qt::LeftButton)
        return;
    TxEditAdapter::pull(*this);
    model_->release(entering, cursorPosition(), e->position().x() >= mouseDownX_);
    TxEditAdapter::render(*this);
}

bool TxEdit::maskedOtherButton(QMouseEvent* e, bool press)
{
    // The line edit would move its own cursor under a middle press and paste the
    // selection as it is let go, behind the model's back: in a masked box the model
    // takes the press as a click (the right button leaves the caret where it is, for
    // the menu), and nothing is pasted: on X11 the selection the middle button pastes
    // is mostly the overwrite caret's one character of the box last clicked ("_",
    // "7"), which would go in unasked; Ctrl+V and the menu paste.
    if (!isMasked() || e->button() == Qt::LeftButton)
        return false;
    e->accept();
    if (e->button() != Qt::MiddleButton)
        return true;
    const bool entering = mouseEntered_;
    if (press) {
        mouseDownX_ = int(e->position().x());
        model_->press(cursorPositionAt(e->position().toPoint()), e->modifiers() & Qt::ShiftModifier);
        TxEditAdapter::render(*this);
        return true;
    }
    mouseEntered_ = false;
    model_->release(entering, cursorPosition(), e->position().x() >= mouseDownX_);
    TxEditAdapter::render(*this);
    return true;
}

} // namespace nq
