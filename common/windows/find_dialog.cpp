/*
 * FindRow walks a QtTable row by row and compares the joined text of the given fields with the
 * search text. FindDialog wraps that walk in a search box, two option boxes, a scope choice and a
 * result line. findNext reads the FindOptions from the widgets and runs FindRow under a wait
 * cursor with the table's controls disabled. It then turns the scope to "현재부터", so the next Enter
 * carries on past the match, while editing the text turns it back to "처음부터". A failure goes to
 * ShowTableError, and no match gives a message box.
 */
#include "common/windows/find_dialog.h"

#include "common/data/qt_table.h"
#include "common/settings/messages.h"
#include "common/settings/wait_cursor.h"
#include "common/widgets/key_map.h"
#include "common/widgets/tx_edit.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace nq {
namespace {

// The views of the table sit still while the search walks it, and follow it again
// (to the row the walk ended on) whatever way the walk ends.
class DetachedViews {
public:
    // The controls are disabled here and enabled again in the destructor, so every return from the
    // walk reattaches them; copying is deleted so each pair runs exactly once.
    explicit DetachedViews(QtTable& table) : table_(table) { table_.disableControls(); }
    ~DetachedViews() { table_.enableControls(); }
    DetachedViews(const DetachedViews&) = delete;
    DetachedViews& operator=(const DetachedViews&) = delete;

private:
    QtTable& table_;
};

// Case is ignored by upper-casing both sides: with caseSensitive off, " abc " and "ABC" both
// become "ABC".
QString comparable(const QString& text, bool caseSensitive)
{
    return caseSensitive ? text.trimmed() : text.trimmed().toUpper();
}

} // namespace

xb::Result<bool> FindRow(QtTable& table, const QStringList& fields, const QString& text, const FindOptions& options)
{
    if (!table.isOpen())
        return xb::Status::failure(xb::ErrorKind::BadInput, "찾을 테이블이 열려있지 않습니다.");
    // Every field is checked before the table moves, so a missing field fails with the table still
    // on its row.
    for (const QString& field : fields)
        if (table.engine().fieldIndex(field.toStdString()) < 0)
            return xb::Status::failure(xb::ErrorKind::NotFound,
                                       (field + QStringLiteral(" 필드가 테이블에 없습니다.")).toStdString());
    const QString wanted = comparable(text, options.caseSensitive);
    // From the current row, one step is taken first so the row found last time is not found again;
    // a table already at eof takes no step.
    xb::Status s = options.fromFirst ? table.goTop() : table.eof() ? xb::Status() : table.skip();
    for (; s && !table.eof(); s = table.skip()) {
        QString candidate;
        // Fields are joined as stored and only the whole is trimmed, so inner padding stays: "AB
        // " and "CD  " give "AB  CD", and an exact match must include those blanks.
        for (const QString& field : fields)
            candidate += table.text(field);
        candidate = comparable(candidate, options.caseSensitive);
        // In anywhere mode an empty search text is contained in every candidate, so the first row
        // visited matches.
        if (options.anywhere ? candidate.contains(wanted) : candidate == wanted)
            return true;
    }
    // A failed move is returned at once, and the table stays wherever the failure left it.
    if (!s)
        return s;
    // Past the last row there is nothing to show: the last row stays current.
    if (xb::Status last = table.goBottom(); !last)
        return last;
    return false;
}

FindDialog::FindDialog(QtTable& table, FindSetup setup, QWidget* parent)
    : PlacedDialog(setup.placeKey, setup.top, setup.left, parent), table_(table), setup_(std::move(setup))
{
    setWindowTitle(setup_.caption);
    auto* layout = new QVBoxLayout(this);
    // A small dialog of one size: its place is remembered, never a size.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(new QLabel(setup_.prompt, this));
    if (!setup_.hint.isEmpty())
        layout->addWidget(new QLabel(setup_.hint, this));

    auto* boxRow = new QHBoxLayout;
    search_ = new TxEdit(this);
    search_->setObjectName(QStringLiteral("xEditSearch"));
    search_->KeyEnter = false;
    search_->KeyArrow = false;
    search_->setMinimumWidth(240);
    boxRow->addWidget(search_, 1);
    auto* find = new QPushButton(QStringLiteral("▷"), this);
    // With autoDefault off the button never becomes the dialog's default and cannot take Enter;
    // Enter is handled by the box's key hook below.
    find->setAutoDefault(false);
    connect(find, &QPushButton::clicked, this, [this] { findNext(); });
    boxRow->addWidget(find);
    layout->addLayout(boxRow);

    auto* optionRow = new QHBoxLayout;
    caseSensitive_ = new QCheckBox(QStringLiteral("대소문자구분"), this);
    anywhere_ = new QCheckBox(QStringLiteral("중간문자검색"), this);
    anywhere_->setChecked(true);
    optionRow->addWidget(caseSensitive_);
    optionRow->addWidget(anywhere_);
    auto* scope = new QGroupBox(QStringLiteral("검색범위"), this);
    auto* scopeRow = new QHBoxLayout(scope);
    fromCurrent_ = new QRadioButton(QStringLiteral("현재부터"), scope);
    fromFirst_ = new QRadioButton(QStringLiteral("처음부터"), scope);
    fromFirst_->setChecked(true);
    scopeRow->addWidget(fromCurrent_);
    scopeRow->addWidget(fromFirst_);
    optionRow->addWidget(scope);
    layout->addLayout(optionRow);

    result_ = new QLabel(this);
    result_->setObjectName(QStringLiteral("LabelResult"));
    layout->addWidget(result_);

    auto* close = new QPushButton(QStringLiteral("종료[Esc]"), this);
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    layout->addWidget(close, 0, Qt::AlignRight);

    auto* keys = new KeyMap(this);
    keys->bind(Qt::Key_Escape, close);
    keys->bind(Qt::Key_F8, [this] { focusSearch(); });
    search_->setOnKeyDown([this](int& key, Qt::KeyboardModifiers) {
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The key arrives by reference; setting it to 0 after the search keeps the box from
            // also acting on Enter.
            key = 0;
            findNext();
        }
    });
    // A new text is looked for from the start.
    connect(search_, &QLineEdit::textChanged, this, [this] { fromFirst_->setChecked(true); });
}

void FindDialog::showEvent(QShowEvent* event)
{
    PlacedDialog::showEvent(event);
    // Only a show started by the program, not one from the window system, selects the text, so
    // focus is reset when the dialog opens.
    if (!event->spontaneous())
        focusSearch();
}

FindOptions FindDialog::options() const
{
    return {caseSensitive_->isChecked(), anywhere_->isChecked(), fromFirst_->isChecked()};
}

QString FindDialog::resultText() const
{
    return result_->text();
}

void FindDialog::focusSearch()
{
    search_->setFocus();
    search_->selectAll();
}

bool FindDialog::findNext()
{
    xb::Result<bool> found = false;
    {
        WaitCursor wait;
        DetachedViews detached(table_);
        found = FindRow(table_, setup_.fields, search_->text(), options());
    }
    QApplication::beep();
    // The scope is set before the result is checked, so it moves on after a failure or a miss as
    // well as after a match.
    fromCurrent_->setChecked(true);
    if (!found) {
        ShowTableError(found.status());
        return false;
    }
    if (!*found) {
        ShowMessageOK(QString::fromUtf8(kFindNoMatch));
        return false;
    }
    // The result line changes only on a match; after a miss or failure it keeps the earlier text.
    if (setup_.result) {
        result_->setText(setup_.result(table_));
    } else {
        QStringList parts;
        for (const QString& field : setup_.fields)
            parts << table_.trimmed(field);
        result_->setText(parts.join(QStringLiteral(", ")));
    }
    return true;
}

} // namespace nq
