/*
 * Builds small widgets and behaviours for record windows, mostly by parenting a helper object to
 * the widget it changes. The helpers are event filters for Enter in a combo box and for clicks on
 * a caption, a validator for byte limits, and a delegate that colours a grid column; each one is
 * destroyed with its widget. entryBox builds on valueBox and clickableCaption. The combo-box form
 * of LimitToBytes reuses the line-edit form and keeps its limit in a dynamic property, so later
 * calls and the queued rowsInserted handler read the current value.
 */
#include "common/widgets/window_parts.h"

#include "common/data/qt_table.h"
#include "common/data/table_walk.h"
#include "common/widgets/field_bindings.h"
#include "common/widgets/table_grid_view.h"
#include "common/widgets/tx_edit.h"
#include "common/text/routines_phones.h"
#include "common/text/routines_text.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextBlock>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QValidator>

#include <limits>

namespace nq {

QPushButton* windowButton(const QString& caption, QWidget* parent, const QString& hint)
{
    auto* b = new QPushButton(caption, parent);
    // With autoDefault off, a focused button never becomes the dialog's default, so Enter is not
    // taken from the fields.
    b->setAutoDefault(false);
    if (!hint.isEmpty())
        b->setToolTip(hint);
    return b;
}

QPushButton* commandButton(const QString& caption, QWidget* parent)
{
    return windowButton(caption, parent);
}

TxEdit* valueBox(const QString& objectName, const QString& format, QWidget* parent)
{
    auto* edit = new TxEdit(parent);
    edit->setObjectName(objectName);
    edit->setTextFormat(format);
    return edit;
}

EntryBox entryBox(const BindingDef& binding, QWidget* parent, std::function<void()> onCaption)
{
    EntryBox box;
    box.edit = valueBox(binding.control, binding.look.format, parent);
    // A length of zero or less leaves the box's max length untouched.
    if (binding.look.length > 0)
        box.edit->setMaxLength(binding.look.length);
    if (!binding.look.caption.isEmpty()) {
        box.caption = onCaption ? clickableCaption(binding.look.caption, parent, std::move(onCaption))
                                : new QLabel(binding.look.caption, parent);
        box.caption->setObjectName(QStringLiteral("Label") + binding.field);
        box.caption->setBuddy(box.edit);   // the box's name in its messages (masked_value.h: BoxCaption)
    }
    return box;
}

namespace {

// One filter is installed on both the combo box and its line edit, so Enter is caught whichever of
// them has the focus.
class EnterMovesOn : public QObject {
public:
    explicit EnterMovesOn(QComboBox* combo) : QObject(combo), combo_(combo) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // The next control that takes the focus by Tab, past the box's own line edit.
                for (QWidget* next = combo_->nextInFocusChain(); next && next != combo_;
                     next = next->nextInFocusChain())
                    if (next != combo_->lineEdit() && (next->focusPolicy() & Qt::TabFocus) && next->isEnabled()
                        && next->isVisibleTo(combo_->window())) {
                        next->setFocus(Qt::TabFocusReason);
                        break;
                    }
                // Enter is consumed even when no control qualifies, so it never reaches the
                // dialog.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QComboBox* combo_;
};

// Runs the callback only on a left-button release that lands inside an enabled label, and consumes
// that release; other events pass on.
class ClickRunner : public QObject {
public:
    ClickRunner(QLabel* label, std::function<void()> onClick) : QObject(label), label_(label), onClick_(std::move(onClick)) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton && label_->isEnabled()
                && label_->rect().contains(mouse->position().toPoint())) {
                onClick_();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QLabel* label_;
    std::function<void()> onClick_;
};

} // namespace

QLabel* clickableCaption(const QString& caption, QWidget* parent, std::function<void()> onClick)
{
    auto* label = new QLabel(caption, parent);
    label->setCursor(Qt::PointingHandCursor);
    label->installEventFilter(new ClickRunner(label, std::move(onClick)));
    return label;
}

namespace {

// The byte limit over whatever the box checked before (kept, and asked first).
class ByteLimit : public QValidator {
public:
    // before_ is a QPointer, so if the earlier validator is destroyed it becomes null and only the
    // byte count decides.
    ByteLimit(QLineEdit* edit, int bytes) : QValidator(edit), bytes_(bytes), before_(edit->validator()) {}

    void setBytes(int bytes) { bytes_ = bytes; }

    State validate(QString& input, int& pos) const override
    {
        // The earlier validator runs first and may adjust input or pos. Its Intermediate or
        // Acceptable answer stands only while TextLength fits: with a limit of 4, text measuring 5
        // is Invalid whatever it said.
        const State first = before_ ? before_->validate(input, pos) : Acceptable;
        if (first == Invalid || TextLength(input) <= bytes_)
            return first;
        return Invalid;
    }

private:
    int bytes_;
    QPointer<const QValidator> before_;
};

constexpr const char* kByteLimitProperty = "nqByteLimit";

void dropEntriesPast(QComboBox* combo, int bytes)
{
    // Walks from the end so that removing an item does not shift the ones still to be checked.
    for (int i = combo->count() - 1; i >= 0; --i)
        if (TextLength(combo->itemText(i)) > bytes)
            combo->removeItem(i);
}

} // namespace

void LimitToBytes(QLineEdit* edit, int bytes)
{
    // A second call finds its own ByteLimit and only changes the number, so validators never stack
    // and the beep is connected once.
    if (auto* limit = const_cast<ByteLimit*>(dynamic_cast<const ByteLimit*>(edit->validator()))) {
        limit->setBytes(bytes);
        return;
    }
    edit->setValidator(new ByteLimit(edit, bytes));
    QObject::connect(edit, &QLineEdit::inputRejected, edit, [] { QApplication::beep(); });
}

void LimitToBytes(QComboBox* combo, int bytes)
{
    if (combo->lineEdit())
        LimitToBytes(combo->lineEdit(), bytes);
    // The property marks a combo that is already hooked up. It is written before the early return
    // so the handler always reads the newest limit.
    const bool connected = combo->property(kByteLimitProperty).isValid();
    combo->setProperty(kByteLimitProperty, bytes);
    dropEntriesPast(combo, bytes);
    if (connected)
        return;
    // Entries a list adds later go as soon as the list is filled.
    QObject::connect(
        combo->model(), &QAbstractItemModel::rowsInserted, combo,
        [combo] { dropEntriesPast(combo, combo->property(kByteLimitProperty).toInt()); }, Qt::QueuedConnection);
}

void moveOnWithEnter(QComboBox* combo)
{
    auto* filter = new EnterMovesOn(combo);
    combo->installEventFilter(filter);
    if (combo->lineEdit())
        combo->lineEdit()->installEventFilter(filter);
}

QString PhoneForBox(const TxEdit& box, const QString& phone)
{
    // A box without a max length gets no width limit; when PhoneNumberInField has no layout, the
    // phone is kept as given.
    const int width = box.maxLength() > 0 ? box.maxLength() : std::numeric_limits<int>::max();
    return PhoneNumberInField(phone, width).value_or(phone);
}

void ShowRecordCount(QLabel* label, QtTable& table, const QString& format)
{
    const xb::Result<int> rows = CountRecords(table);
    // The label changes only when ShowTableError lets the status through, so a failed count leaves
    // the old text.
    if (ShowTableError(rows.status()))
        label->setText(format.arg(*rows));
}

void OpenMemoLine(QPlainTextEdit& memo, bool onTop)
{
    QTextCursor cursor(memo.document());
    if (onTop) {
        // A first line holding only blanks is reused instead of another line being pushed above
        // it.
        if (!memo.document()->firstBlock().text().trimmed().isEmpty()) {
            cursor.movePosition(QTextCursor::Start);
            cursor.insertBlock();
        }
        cursor.movePosition(QTextCursor::Start);
    } else {
        if (!memo.document()->lastBlock().text().trimmed().isEmpty()) {
            cursor.movePosition(QTextCursor::End);
            cursor.insertBlock();
        }
        cursor.movePosition(QTextCursor::End);
        // After End, StartOfBlock puts the caret at the start of the last line, ahead of any
        // blanks it already holds.
        cursor.movePosition(QTextCursor::StartOfBlock);
    }
    memo.setTextCursor(cursor);
    memo.setFocus();
}

namespace {

class ColumnHighlight : public QStyledItemDelegate {
public:
    ColumnHighlight(const TableGridModel* model, QString field, QColor color, QObject* parent)
        : QStyledItemDelegate(parent), model_(model), field_(std::move(field)), color_(std::move(color))
    {
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // Looks up the field by column number on every paint, so the highlight follows the field
        // wherever it sits. value() gives a default entry for a column out of range.
        if (model_->columns().value(index.column()).field == field_)
            option->backgroundBrush = color_;
    }

private:
    const TableGridModel* model_;
    QString field_;
    QColor color_;
};

} // namespace

void highlightColumn(TableGridView* grid, const QString& field, const QColor& color)
{
    // Replaces whatever item delegate the grid had. The delegate keeps the model pointer the grid
    // returns at this moment.
    grid->setItemDelegate(new ColumnHighlight(grid->gridModel(), field, color, grid));
}

} // namespace nq
