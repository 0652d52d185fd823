/*
 * Shows one check box per condition row with one or two value boxes, restores them from an ini
 * section, and on closing stores them and turns the checked rows into an xBase filter expression.
 * Each row's settings live under the keys C, F and T joined to the row key; the constructor reads
 * them and done writes them. Range rows with padLeft lose their blanks while being typed in and
 * are right-aligned on leaving, to compare like stored right-aligned numbers.
 * BuildConditionExpression has one clause per checked row and is independent of the dialog.
 */
#include "common/windows/condition_dialog.h"

#include "common/settings/app_folders.h"
#include "common/text/routines_numbers.h"
#include "common/widgets/tx_edit.h"
#include "platform/ini_file.h"
#include "xbase/expr.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace nq {
namespace {

const QString kUnset = QStringLiteral("_");

QString quoted(const QString& value)
{
    return QString::fromStdString(xb::quoteLiteral(value.toStdString()));
}

// Right-aligns the trimmed value with blanks, e.g. " 12 " at width 5 gives "   12". A width of
// zero, or a value already that long, comes back only trimmed.
QString padded(const QString& value, int width)
{
    const QString t = value.trimmed();
    return width > 0 && t.size() < width ? QString(width - t.size(), u' ') + t : t;
}

QString upperLatin(QString text)
{
    // Only ASCII a to z are raised; Hangul and other letters stay as typed.
    for (QChar& c : text)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - u'a' + u'A');
    return text;
}

} // namespace

QString BuildConditionExpression(const QVector<ConditionRow>& rows, const QVector<ConditionValue>& values)
{
    // Starts from the always-true .T., so with no checked row the result is just ".T.".
    QString out = QStringLiteral(".T.");
    // Rows and values pair by index; surplus entries on either side are ignored.
    for (int i = 0; i < rows.size() && i < values.size(); ++i) {
        if (!values[i].on)
            continue;
        const ConditionRow& row = rows[i];
        // A row with no field name uses its key as the field.
        const QString field = row.field.isEmpty() ? row.key : row.field;
        switch (row.test) {
        case ConditionTest::Range:
            out += QStringLiteral(" .and. ( %1 >= %2 ) .and. ( %1 <= %3)")
                       .arg(field, quoted(values[i].from), quoted(values[i].to));
            break;
        case ConditionTest::Contains:
            // In xBase, $ tests whether the left string occurs in the right, so the row matches
            // when the field contains the typed value.
            out += QStringLiteral(" .and. ( %1 $ %2 )").arg(quoted(values[i].from), field);
            break;
        case ConditionTest::Equals:
            out += QStringLiteral(" .and. ( %1 = %2 )").arg(field, quoted(values[i].from));
            break;
        case ConditionTest::AtLeast:
            out += QStringLiteral(" .and. ( %1 >= %2 )").arg(field, quoted(values[i].from));
            break;
        case ConditionTest::NumberAtLeast:
            // ValInt turns the typed text into a whole number, written unquoted so the comparison
            // is numeric.
            out += QStringLiteral(" .and. ( %1 >= %2 )").arg(field, QString::number(ValInt(values[i].from)));
            break;
        }
    }
    // Once a clause has been added, mid(9) strips the leading ".T. .and." and leaves only the
    // clauses.
    return out.size() > 3 ? out.mid(9) : out;
}

ConditionDialog::ConditionDialog(ConditionSetup setup, QWidget* parent)
    : PlacedDialog(setup.placeKey, setup.top, setup.left, parent), setup_(std::move(setup))
{
    setWindowTitle(setup_.caption);
    applyFormColor(this);
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    const IniFile ini(settingsPath());
    for (int i = 0; i < setup_.rows.size(); ++i) {
        const ConditionRow& row = setup_.rows[i];
        RowControls controls;
        controls.check = new QCheckBox(row.caption, this);
        controls.check->setObjectName(QStringLiteral("CheckBox") + row.key);
        // A row starts checked only when its stored C value is "Y"; a missing key reads as "N".
        controls.check->setChecked(ini.readString(setup_.section, QStringLiteral("C") + row.key, QStringLiteral("N")) ==
                                   QStringLiteral("Y"));
        grid->addWidget(controls.check, i, 0);
        auto makeEdit = [&](const QString& prefix) {
            auto* edit = new TxEdit(this);
            edit->setObjectName(QStringLiteral("xEdit") + prefix + row.key);
            if (!row.mask.isEmpty())
                edit->setTextFormat(row.mask);
            else
                edit->setMaxLength(row.width);
            // A value never stored shows as "_".
            QString value = ini.readString(setup_.section, prefix + row.key, kUnset);
            if (row.padLeft > 0 && row.test == ConditionTest::Range)
                value = padded(value, row.padLeft);
            edit->setText(value);
            return edit;
        };
        controls.from = makeEdit(QStringLiteral("F"));
        grid->addWidget(controls.from, i, 1);
        // Only a Range row gets the second box and the "~" between its two boxes; other rows may
        // show a unit label instead.
        if (row.test == ConditionTest::Range) {
            grid->addWidget(new QLabel(QStringLiteral("~"), this), i, 2);
            controls.to = makeEdit(QStringLiteral("T"));
            grid->addWidget(controls.to, i, 3);
        } else if (!row.unit.isEmpty()) {
            grid->addWidget(new QLabel(row.unit, this), i, 2);
        }
        rows_.push_back(controls);
        if (row.padLeft > 0 && row.test == ConditionTest::Range) {
            // Typed without the blanks, compared like the stored right-aligned numbers.
            connect(controls.from, &TxEdit::entered, this, [this, i] { unpadNumbers(i); });
            connect(controls.from, &TxEdit::exited, this, [this, i] { padNumbers(i); });
            connect(controls.to, &TxEdit::exited, this, [this, i] { padNumbers(i); });
        }
    }
    layout->addLayout(grid);
    for (const QString& line : setup_.help)
        layout->addWidget(new QLabel(line, this));
    const DialogButtons buttons =
        makeDialogButtons(this, QStringLiteral("확인[F12]"), QStringLiteral("취소[Esc]"), [this] { accept(); });
    layout->addLayout(buttons.row);
}

QString ConditionDialog::settingsPath() const
{
    return settingsFile(setup_.settingsFile);
}

void ConditionDialog::unpadNumbers(int row)
{
    // A box entered with its whole text selected (by Tab, or the first box as the
    // dialog opens) stays so: the number typed replaces it, the first-use "_" too,
    // instead of being added behind it.
    for (TxEdit* edit : {rows_[row].from, rows_[row].to}) {
        // Whether the whole text is selected is read before the text is reset, then restored
        // afterwards.
        const bool whole = edit->hasSelectedText() && edit->selectedText() == edit->text();
        edit->setText(edit->text().trimmed());
        if (whole)
            edit->selectAll();
    }
}

void ConditionDialog::padNumbers(int row)
{
    for (TxEdit* edit : {rows_[row].from, rows_[row].to})
        edit->setText(padded(edit->text(), setup_.rows[row].padLeft));
}

QString ConditionDialog::valueOf(const ConditionRow& row, const TxEdit* edit) const
{
    QString value = edit->text();
    // padded trims as well, so the trimmed flag only matters for rows without padLeft.
    if (row.upperCase)
        value = upperLatin(value);
    if (row.padLeft > 0)
        return padded(value, row.padLeft);
    return row.trimmed ? value.trimmed() : value;
}

void ConditionDialog::done(int result)
{
    // A box still typed in as the dialog closes (by its cancel, which stores too) hands
    // on its value as leaving finishes it ("2024.3.5" is 2024.03.05); one that refuses
    // what is typed ("2024.3") gave no value, and what was remembered before stays.
    const IniFile remembered(settingsPath());
    // finish() completes an entry still being typed. When it refuses, the value stored before is
    // used, padded as a live value would be.
    const auto finished = [&](const ConditionRow& row, TxEdit* edit, const QString& prefix) {
        if (!edit->finish().refused())
            return valueOf(row, edit);
        const QString before = remembered.readString(setup_.section, prefix + row.key, kUnset);
        return row.padLeft > 0 ? padded(before, row.padLeft) : before;
    };
    QVector<ConditionValue> values;
    QVector<IniFile::Value> keys;
    for (int i = 0; i < setup_.rows.size(); ++i) {
        const ConditionRow& row = setup_.rows[i];
        ConditionValue v;
        v.on = rows_[i].check->isChecked();
        v.from = finished(row, rows_[i].from, QStringLiteral("F"));
        keys.push_back({setup_.section, QStringLiteral("C") + row.key, v.on ? QStringLiteral("Y") : QStringLiteral("N")});
        keys.push_back({setup_.section, QStringLiteral("F") + row.key, v.from});
        if (rows_[i].to) {
            v.to = finished(row, rows_[i].to, QStringLiteral("T"));
            keys.push_back({setup_.section, QStringLiteral("T") + row.key, v.to});
        }
        values.push_back(v);
    }
    // The conditions are remembered for the next showing; unkept, it shows the
    // earlier ones, and this choice is made all the same.
    std::ignore = ensureSettingsFolder();
    std::ignore = IniFile(settingsPath()).writeStrings(keys);
    // Built from the same finished values that were just stored, so what is remembered and what is
    // filtered agree.
    expression_ = BuildConditionExpression(setup_.rows, values);
    PlacedDialog::done(result);
}

} // namespace nq
