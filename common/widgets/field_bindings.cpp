/*
 * Ties a window's widgets to the fields of one table's declared layout and moves values between
 * them and the table's current record. The constructor refuses a table with no layout in the
 * registry. bind checks each binding against its field's type and width and against the widget's
 * kind, throws BindingError on the first problem, and caps how much can be typed. attach finds
 * each widget by its control name. show fills the widgets shape by shape and clear empties them.
 * valueOf turns a widget back into the text to store, and write, values and writeChanged all read
 * through it; writeChanged skips the fields unchanged since a set of values taken earlier and
 * merges memos with what the record holds now.
 */
#include "common/widgets/field_bindings.h"

#include "common/data/qt_table.h"
#include "common/data/table_registry.h"
#include "common/text/line_merge.h"
#include "common/text/routines_numbers.h"
#include "common/text/routines_text.h"
#include "common/widgets/masked_value.h"
#include "common/widgets/tx_edit.h"
#include "common/widgets/tx_edit_date.h"
#include "common/widgets/tx_edit_mask.h"
#include "common/widgets/tx_edit_number.h"
#include "common/widgets/window_parts.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace nq {
namespace {

constexpr int kDateWidth = 10;   // "YYYY.MM.DD"

// The registry's layout of a table file, or of the period table whose files start
// with the name's prefix (the cash book's months, the planner's years).
const xb::FieldList* layoutOf(const QString& table)
{
    // The name is looked up upper-cased. A table the registry knows but with no fields gives null,
    // and the period tables are then not searched.
    const std::string file = table.toUpper().toStdString();
    if (const TableDef* def = findTable(file))
        return def->fields.empty() ? nullptr : &def->fields;
    // rfind at position 0 is a prefix test, so the prefix "ABC" matches "ABC01". An empty prefix
    // is skipped so that it cannot match every name, and the first period table that matches wins.
    for (const PeriodTableDef& period : periodTables())
        if (!period.prefix.empty() && file.rfind(period.prefix, 0) == 0)
            return period.fields.empty() ? nullptr : &period.fields;
    return nullptr;
}

const xb::FieldDef* fieldOf(const xb::FieldList& fields, const QString& name)
{
    // Names compare without regard to case. The first field that matches is returned, and null
    // when there is none.
    for (const xb::FieldDef& field : fields)
        if (name.compare(QString::fromStdString(field.name), Qt::CaseInsensitive) == 0)
            return &field;
    return nullptr;
}

bool isNumeric(const xb::FieldDef& field)
{
    return field.type == xb::FieldType::Numeric;
}

bool isText(const xb::FieldDef& field)
{
    return field.type == xb::FieldType::Character || field.type == xb::FieldType::Memo;
}

QString amountText(long long value)
{
    // Lays the number out by the comma mask of eighteen digit places and trims the blanks around
    // the result. It is used for an amount box that is not a number edit.
    return FormatNumberMask(QString::number(value), QStringLiteral("999,999,999,999,999,999")).trimmed();
}

// The widget's kind as the shapes need it.
bool takesText(QWidget* w)
{
    // A combo box counts only when it is editable, and labels count too, so a read-only display
    // can be bound.
    return qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w)
           || qobject_cast<QLabel*>(w) || (qobject_cast<QComboBox*>(w) && qobject_cast<QComboBox*>(w)->isEditable());
}

// Empty means the widget suits the shape. Check shapes need a checkable button, combo shapes need
// a combo box, and every other shape needs a widget that takesText accepts.
QString widgetProblem(QWidget* widget, FieldShape shape)
{
    if (!widget)
        return QStringLiteral("no widget");
    switch (shape) {
    case FieldShape::Check:
    case FieldShape::CheckUnlessOff:
        return qobject_cast<QAbstractButton*>(widget) && qobject_cast<QAbstractButton*>(widget)->isCheckable()
                   ? QString()
                   : QStringLiteral("a check shape needs a checkable button");
    case FieldShape::ComboIndex:
    case FieldShape::ComboText:
        return qobject_cast<QComboBox*>(widget) ? QString() : QStringLiteral("a combo shape needs a combo box");
    default:
        return takesText(widget) ? QString() : QStringLiteral("the widget cannot show text");
    }
}

QString widgetText(QWidget* w)
{
    // TxEdit is tried before the plain Qt kinds, so its own text() is used when the widget is one.
    // The first kind that matches wins, and any other widget reads as empty.
    if (auto* tx = qobject_cast<TxEdit*>(w))
        return tx->text();
    if (auto* line = qobject_cast<QLineEdit*>(w))
        return line->text();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
        return plain->toPlainText();
    if (auto* rich = qobject_cast<QTextEdit*>(w))
        return rich->toPlainText();
    if (auto* label = qobject_cast<QLabel*>(w))
        return label->text();
    if (auto* combo = qobject_cast<QComboBox*>(w))
        return combo->currentText();
    return {};
}

void setWidgetText(QWidget* w, const QString& text)
{
    // The same order as widgetText. A widget of any other kind is left untouched.
    if (auto* tx = qobject_cast<TxEdit*>(w))
        tx->setText(text);
    else if (auto* line = qobject_cast<QLineEdit*>(w))
        line->setText(text);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
        plain->setPlainText(text);
    else if (auto* rich = qobject_cast<QTextEdit*>(w))
        rich->setPlainText(text);
    else if (auto* label = qobject_cast<QLabel*>(w))
        label->setText(text);
    else if (auto* combo = qobject_cast<QComboBox*>(w))
        combo->setCurrentText(text);
}

bool isNumberEdit(QWidget* w)
{
    // A number-mode box takes plain digits, so show gives an amount to it without commas.
    auto* tx = qobject_cast<TxEdit*>(w);
    return tx && tx->isNumberMode();
}

} // namespace

// Empty when the table has a layout that holds the field; otherwise the text names what is absent.
QString fieldProblem(const QString& table, const QString& field)
{
    const xb::FieldList* fields = layoutOf(table);
    if (!fields)
        return table + QStringLiteral(" has no declared layout");
    if (!fieldOf(*fields, field))
        return table + QStringLiteral(" has no field ") + field;
    return {};
}

// The checks run in order: the field's existence, the box's width, the required flag, then the
// shape against the field's type. Only the first problem found is returned.
QString bindingProblem(const QString& table, const BindingDef& binding)
{
    if (QString problem = fieldProblem(table, binding.field); !problem.isEmpty())
        return problem;
    // Neither pointer is null here, because fieldProblem returned empty only after finding both
    // the layout and the field.
    const xb::FieldDef* field = fieldOf(*layoutOf(table), binding.field);
    const QString where = table + QStringLiteral(" ") + binding.field + QStringLiteral(": ");
    // A value box never shows less than its field holds: a mask of four digits over a
    // field of six would show 999999 as 9999. (A number format widens its text for a
    // larger number by itself.)
    if (!binding.look.format.isEmpty() && !isNumberFormat(binding.look.format) && field->type != xb::FieldType::Memo)
        if (const int shown = EditMask(binding.look.format).size(); shown < field->width)
            return where + QStringLiteral("its box shows %1 characters (\"%2\"), the field holds %3")
                               .arg(shown)
                               .arg(binding.look.format)
                               .arg(field->width);
    // Only a date mask may be marked required; a required box with any other format is refused.
    if (binding.look.required && !isDateMask(EditMask(binding.look.format)))
        return where + QStringLiteral("only a date box is required to hold a value");
    switch (binding.shape) {
    case FieldShape::Trimmed:
    case FieldShape::AsStored:
        if (!isText(*field) && !isNumeric(*field))
            return where + QStringLiteral("is neither text nor number");
        break;
    // A Character field takes the number as text. A Numeric field must have no decimals, since
    // writeOne writes it with setInteger; a Numeric field with 2 decimals is refused.
    case FieldShape::Integer:
    case FieldShape::Amount:
    case FieldShape::ComboIndex:
        if (!isNumeric(*field) && field->type != xb::FieldType::Character)
            return where + QStringLiteral("cannot hold a number");
        if (isNumeric(*field) && field->decimals > 0)
            return where + QStringLiteral("has decimals, the binding writes whole numbers");
        break;
    case FieldShape::Date:
        // A Character field narrower than kDateWidth is refused, so a field of width 8 cannot be
        // bound as a date.
        if (field->type != xb::FieldType::Character || field->width < kDateWidth)
            return where + QStringLiteral("cannot hold a date \"YYYY.MM.DD\"");
        break;
    case FieldShape::Check:
    case FieldShape::CheckUnlessOff:
        if (field->type != xb::FieldType::Character)
            return where + QStringLiteral("a check box stores text");
        // Both stored texts must fit the field as TextLength measures them; "Y" and "N" fit a
        // field of width 1.
        if (TextLength(binding.checked) > field->width || TextLength(binding.unchecked) > field->width)
            return where + QStringLiteral("too narrow for the check box's values");
        break;
    case FieldShape::ComboText:
        if (field->type != xb::FieldType::Character)
            return where + QStringLiteral("a combo box's text needs a text field");
        break;
    case FieldShape::Memo:
        if (field->type != xb::FieldType::Memo)
            return where + QStringLiteral("is no memo field");
        break;
    }
    return {};
}

// Because the constructor throws here, every later *layoutOf(table_) in this class finds a layout.
FieldBindings::FieldBindings(const QString& table) : table_(table)
{
    if (!layoutOf(table))
        throw BindingError((table + QStringLiteral(" has no declared layout")).toStdString());
}

// If several combo entries are too long, the loop keeps overwriting the message, so it names the
// last one.
FieldBindings& FieldBindings::bind(QWidget* widget, const BindingDef& binding)
{
    QString problem = bindingProblem(table_, binding);
    if (problem.isEmpty())
        problem = widgetProblem(widget, binding.shape);
    if (problem.isEmpty()) {
        if (auto* combo = qobject_cast<QComboBox*>(widget); combo && binding.shape == FieldShape::ComboText) {
            const int width = fieldOf(*layoutOf(table_), binding.field)->width;
            for (int i = 0; i < combo->count(); ++i)
                if (TextLength(combo->itemText(i)) > width)
                    problem = binding.field + QStringLiteral(" too narrow for the entry ") + combo->itemText(i);
        }
    }
    if (!problem.isEmpty())
        throw BindingError(problem.toStdString());
    const xb::FieldDef* field = fieldOf(*layoutOf(table_), binding.field);
    // A plain TxEdit over a text field that is not a memo gets its maxLength capped at the field
    // width, and 0 counts as unset. The `!tx` below keeps a masked or number-mode TxEdit out of
    // the byte limit.
    if (auto* tx = qobject_cast<TxEdit*>(widget); tx && !tx->isMasked() && !tx->isNumberMode() && isText(*field)
                                                  && field->type != xb::FieldType::Memo) {
        if (tx->maxLength() == 0 || tx->maxLength() > field->width)
            tx->setMaxLength(field->width);
    } else if (auto* line = qobject_cast<QLineEdit*>(widget); line && !tx && field->type == xb::FieldType::Character) {
        LimitToBytes(line, field->width);
    } else if (auto* combo = qobject_cast<QComboBox*>(widget); combo && combo->isEditable()
                                                               && field->type == xb::FieldType::Character) {
        LimitToBytes(combo, field->width);
    }
    // A required flag reaches only a TxEdit; other widgets ignore it.
    if (auto* tx = qobject_cast<TxEdit*>(widget); tx && binding.look.required)
        tx->setDateRequired(true);
    // bound_ keeps the order of the bind calls, and values, stored and writeChanged line up by
    // that index.
    bound_.push_back({widget, binding});
    return *this;
}

// Each control name must match exactly one child found by findChildren, searching at any depth.
// With none or two the whole attach throws, naming the window, and errors from bind are thrown
// again with the window's name in front.
FieldBindings FieldBindings::attach(QWidget* window, const WindowFields& fields)
{
    FieldBindings bindings(fields.table);
    for (const BindingDef& def : fields.bindings) {
        const QList<QWidget*> found = window->findChildren<QWidget*>(def.control);
        if (found.size() != 1)
            throw BindingError((fields.window + QStringLiteral(": ") +
                                (found.isEmpty() ? QStringLiteral("no control named ") : QStringLiteral("two controls named ")) +
                                def.control)
                                   .toStdString());
        try {
            bindings.bind(found.front(), def);
        } catch (const BindingError& e) {
            throw BindingError((fields.window + QStringLiteral(": ") + QString::fromStdString(e.what())).toStdString());
        }
    }
    return bindings;
}

QVector<QWidget*> FieldBindings::widgets() const
{
    QVector<QWidget*> out;
    for (const Bound& b : bound_)
        out.push_back(b.widget);
    return out;
}

// The match ignores case, the first binding of the field wins, and the result is null when the
// field is unbound.
QWidget* FieldBindings::widgetOf(const QString& field) const
{
    for (const Bound& b : bound_)
        if (b.def.field.compare(field, Qt::CaseInsensitive) == 0)
            return b.widget;
    return nullptr;
}

// A closed table is no failure here. An open one fails with NotFound, listing every bound field
// the engine lacks, separated by commas.
xb::Status FieldBindings::checkOpen(const QtTable& table) const
{
    if (!table.isOpen())
        return xb::Status();
    QStringList missing;
    for (const Bound& b : bound_)
        if (table.engine().fieldIndex(b.def.field.toStdString()) < 0)
            missing << b.def.field;
    if (missing.isEmpty())
        return xb::Status();
    return xb::Status::failure(xb::ErrorKind::NotFound,
                               (QStringLiteral("테이블(") + table.tableName() + QStringLiteral(")에 필드가 없습니다: ") +
                                missing.join(QStringLiteral(", ")) + QStringLiteral("\r시스템 점검이 필요합니다."))
                                   .toStdString());
}

xb::Status FieldBindings::show(const QtTable& table) const
{
    // A closed table or one at its end clears every widget and succeeds.
    const bool onRecord = table.isOpen() && !table.eof();
    if (!onRecord) {
        clear();
        return xb::Status();
    }
    for (const Bound& b : bound_) {
        // A field the open table lacks is shown empty, and the rest still fill; checkOpen reports
        // it at the end.
        if (table.engine().fieldIndex(b.def.field.toStdString()) < 0) {
            setWidgetText(b.widget, QString());
            continue;
        }
        const QString& f = b.def.field;
        switch (b.def.shape) {
        case FieldShape::Trimmed:
        case FieldShape::Date: setWidgetText(b.widget, table.trimmed(f)); break;
        case FieldShape::AsStored: setWidgetText(b.widget, table.text(f)); break;
        case FieldShape::Integer: setWidgetText(b.widget, QString::number(table.integer(f))); break;
        case FieldShape::Amount:
            setWidgetText(b.widget, isNumberEdit(b.widget) ? QString::number(table.integer(f))
                                                           : amountText(table.integer(f)));
            break;
        case FieldShape::Check:
            // Both sides are trimmed. With CheckUnlessOff and "N" as the unchecked value, a blank
            // field shows the box checked.
            static_cast<QAbstractButton*>(b.widget)->setChecked(table.trimmed(f) == b.def.checked.trimmed());
            break;
        case FieldShape::CheckUnlessOff:
            static_cast<QAbstractButton*>(b.widget)->setChecked(table.trimmed(f) != b.def.unchecked.trimmed());
            break;
        case FieldShape::Memo:
            // The memo's CR LF pairs become LF for the widget; valueOf turns them back.
            setWidgetText(b.widget, table.memo(f).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
            break;
        case FieldShape::ComboIndex: {
            auto* combo = static_cast<QComboBox*>(b.widget);
            const long long index = table.integer(f);
            // An index out of range clears the selection: a stored 5 over three items gives -1.
            combo->setCurrentIndex(index >= 0 && index < combo->count() ? int(index) : -1);
            break;
        }
        case FieldShape::ComboText: {
            auto* combo = static_cast<QComboBox*>(b.widget);
            const QString text = table.trimmed(f);
            // On a fixed combo, findText gives -1 for text that is not among the items, so nothing
            // is selected.
            if (combo->isEditable())
                combo->setCurrentText(text);
            else
                combo->setCurrentIndex(combo->findText(text));
            break;
        }
        }
    }
    return checkOpen(table);
}

void FieldBindings::clear() const
{
    for (const Bound& b : bound_) {
        switch (b.def.shape) {
        case FieldShape::Check:
        case FieldShape::CheckUnlessOff: static_cast<QAbstractButton*>(b.widget)->setChecked(false); break;
        // An editable combo first has its text emptied; then the first item is selected, or none
        // when the combo is empty.
        case FieldShape::ComboIndex:
        case FieldShape::ComboText: {
            auto* combo = static_cast<QComboBox*>(b.widget);
            if (combo->isEditable())
                combo->setCurrentText(QString());
            combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
            break;
        }
        default: setWidgetText(b.widget, QString()); break;
        }
    }
}

QString FieldBindings::valueOf(const Bound& b) const
{
    // A masked box left empty stores blanks, not its mask's dashes; a five-digit post
    // code is stored as its digits (masked_value.h).
    auto* tx = qobject_cast<TxEdit*>(b.widget);
    if (tx && holdsOnlyLiterals(*tx))
        return QString();
    // A TxEdit goes through MaskedBoxValue; other widgets give their text as shown.
    const QString text = tx ? MaskedBoxValue(*tx) : widgetText(b.widget);
    switch (b.def.shape) {
    case FieldShape::Trimmed: return text.trimmed();
    case FieldShape::AsStored:
    case FieldShape::Date: return text;
    case FieldShape::Integer:
    // ValInt turns the text into a whole number, which is stored as plain digits.
    case FieldShape::Amount: return QString::number(ValInt(text));
    case FieldShape::Check:
    case FieldShape::CheckUnlessOff:
        // The declared checked or unchecked text is stored, not a flag.
        return static_cast<QAbstractButton*>(b.widget)->isChecked() ? b.def.checked : b.def.unchecked;
    // The index is stored as digits, and -1 when nothing is selected.
    case FieldShape::ComboIndex: return QString::number(static_cast<QComboBox*>(b.widget)->currentIndex());
    case FieldShape::ComboText: return static_cast<QComboBox*>(b.widget)->currentText();
    case FieldShape::Memo: return QString(text).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    }
    return {};
}

// Every bound TxEdit is listed in binding order, not only the date boxes.
std::vector<FieldBindings::DateBox> FieldBindings::boxes() const
{
    std::vector<DateBox> found;
    for (const Bound& b : bound_) {
        auto* tx = qobject_cast<TxEdit*>(b.widget);
        if (!tx)
            continue;
        // Named as the window shows it: its caption beside it (the label of the field,
        // or the one the box is the buddy of), else the declared one.
        const QString caption = BoxCaption(*tx, b.def.field, b.def.look.caption);
        found.push_back({tx, caption.isEmpty() ? b.def.field : caption});
    }
    return found;
}

// Whether the field is numeric is read from the open table's engine, not from the registry layout.
// Its callers run checkOpen first, so fieldIndex finds the field.
xb::Status FieldBindings::writeOne(QtTable& table, const Bound& b) const
{
    const QString& f = b.def.field;
    const QString value = valueOf(b);
    switch (b.def.shape) {
    case FieldShape::Integer:
    case FieldShape::Amount:
    case FieldShape::ComboIndex: {
        const bool numeric =
            table.engine().field(table.engine().fieldIndex(f.toStdString())).type == xb::FieldType::Numeric;
        // A Numeric field gets the value as an integer; a Character field gets the digits as text.
        return numeric ? table.setInteger(f, value.toLongLong()) : table.setText(f, value);
    }
    case FieldShape::Memo: return table.setMemo(f, value);
    default: return table.setText(f, value);
    }
}

// MergeText takes the value at the start, this seat's value and the memo as the record holds it
// now. When they cannot be merged the save fails with BadInput, naming the memo by its caption
// without a leading '*', or by a default name.
xb::Status FieldBindings::writeMergedMemo(QtTable& table, const Bound& b, const QString& since) const
{
    const std::optional<QString> merged = MergeText(since, valueOf(b), table.memo(b.def.field));
    if (merged)
        return table.setMemo(b.def.field, *merged);
    QString what = b.def.look.caption;
    if (what.startsWith(u'*'))
        what.remove(0, 1);
    return xb::Status::failure(xb::ErrorKind::BadInput,
                               MemoChangedElsewhere(what.isEmpty() ? QStringLiteral("메모") : what).toStdString());
}

// Every bound field is written whether it changed or not, and the first failing write is returned
// without writing the rest.
xb::Status FieldBindings::write(QtTable& table) const
{
    if (xb::Status open = checkOpen(table); !open)
        return open;
    for (const Bound& b : bound_)
        if (xb::Status s = writeOne(table, b); !s)
            return s;
    return xb::Status();
}

FieldBindings::Values FieldBindings::values() const
{
    Values out;
    out.reserve(bound_.size());
    for (const Bound& b : bound_)
        out.push_back(valueOf(b));
    return out;
}

// The record's raw text is kept untrimmed, and a memo is read through memo(), one entry per
// binding.
FieldBindings::Values FieldBindings::stored(const QtTable& table) const
{
    Values out;
    out.reserve(bound_.size());
    for (const Bound& b : bound_)
        out.push_back(b.def.shape == FieldShape::Memo ? table.memo(b.def.field) : table.text(b.def.field));
    return out;
}

// since is compared by index. A field with an equal value is skipped, and a binding beyond since's
// size is always written: with since taken from three bindings, the fourth is written.
xb::Status FieldBindings::writeChanged(QtTable& table, const Values& since) const
{
    if (xb::Status open = checkOpen(table); !open)
        return open;
    for (std::size_t i = 0; i < bound_.size(); ++i) {
        if (i < since.size() && since[i] == valueOf(bound_[i]))
            continue;   // untouched here: another seat's change to it stays
        // A memo is merged only when there is a starting value to merge from; otherwise it is
        // written whole.
        const bool memo = bound_[i].def.shape == FieldShape::Memo && i < since.size();
        if (xb::Status s = memo ? writeMergedMemo(table, bound_[i], since[i]) : writeOne(table, bound_[i]); !s)
            return s;
    }
    return xb::Status();
}

} // namespace nq
