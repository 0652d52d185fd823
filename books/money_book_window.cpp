/*
 * Implements MoneyBookWindow, a non-modal dialog that pairs a grid over the book's table with an
 * entry box built from its field bindings, plus key-bound command buttons. EntryGroup switches
 * between viewing and entry and enables the buttons for each state and right. Save and delete
 * write the row and run the balances as one WriteUnit under the table's file lock, keyed by the
 * row's date and master name as read, as held under the lock, and as written. A free helper keeps
 * the table on a row the grid still shows after a save.
 */
#include "books/money_book_window.h"

#include "common/data/locked_write.h"
#include "common/data/table_walk.h"
#include "common/data/write_unit.h"
#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "common/settings/rights.h"
#include "common/settings/settings_files.h"
#include "common/widgets/entry_group.h"
#include "common/widgets/field_bindings.h"
#include "common/widgets/key_map.h"
#include "common/widgets/table_grid_view.h"
#include "common/widgets/table_navigator.h"
#include "common/widgets/tx_edit.h"
#include "common/widgets/window_declarations.h"
#include "common/widgets/window_parts.h"
#include "common/text/routines_text.h"
#include "common/windows/form_kv_calendar.h"
#include "common/windows/form_kv_table_data.h"
#include "books/balance_runs.h"
#include "platform/clock.h"
#include "xbase/bulk_commit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <tuple>

namespace nq {
namespace {

const QColor kViewColor(0xEB, 0xEB, 0xEB);   // 15461355
// The light-blue paint for the key column, when the look names one.
const QColor kKeyColumn(0xDA, 0xEE, 0xFA);   // 16444890 (BGR FAEEDA)

} // namespace

MoneyBookWindow::MoneyBookWindow(BookLook look, QWidget* parent)
    : PlacedDialog(look.key, look.top, look.left, parent), look_(std::move(look))
{
    setObjectName(look_.objectName);
    setWindowTitle(look_.title);
    setModal(false);

    grid_ = new TableGridView(table_, look_.columns->columns, this);
    grid_->setObjectName(QStringLiteral("DBGridKVB"));
    if (!look_.keyColumn.isEmpty())
        highlightColumn(grid_, look_.keyColumn, kKeyColumn);
    navigator_ = new TableNavigator(table_, this);
    counter_ = new QLabel(this);
    counter_->setObjectName(QStringLiteral("StaticTextRec"));

    box_ = new QGroupBox(this);
    box_->setObjectName(QStringLiteral("GroupBoxItem"));
    entryLayout_ = new QGridLayout(box_);
    // row counts the grid rows used by caption and edit pairs and by check boxes. The memo is
    // placed only after the loop, beside all of them.
    int row = 0;
    for (const BindingDef& def : look_.fields->bindings) {
        if (def.shape == FieldShape::Memo) {
            memo_ = new QPlainTextEdit(box_);
            memo_->setObjectName(def.control);
            continue;
        }
        if (def.shape == FieldShape::Check) {
            auto* check = new QCheckBox(look_.checkCaptions.value(def.control), box_);
            check->setObjectName(def.control);
            checks_.insert(def.control, check);
            entryLayout_->addWidget(check, row++, 1);
            continue;
        }
        std::function<void()> onCaption;
        // Only a caption starting with '*' or the date caption becomes clickable, and it opens a
        // picker through captionClicked.
        if (def.look.caption.startsWith(QLatin1Char('*')) || def.look.caption == QLatin1String(" 적요일자"))
            onCaption = [this, name = def.control] { captionClicked(name); };
        const EntryBox b = entryBox(def, box_, onCaption);
        boxes_.insert(def.control, b.edit);
        edits_.push_back(b.edit);
        if (b.caption)
            entryLayout_->addWidget(b.caption, row, 0);
        entryLayout_->addWidget(b.edit, row++, 1);
        // Enter is swallowed (key set to 0) only while entering, and only when enterPressed opened
        // a picker for that box.
        b.edit->setOnKeyDown([this, edit = b.edit](int& key, Qt::KeyboardModifiers) {
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && group_->editing() && enterPressed(edit))
                key = 0;
        });
    }
    if (memo_)
        entryLayout_->addWidget(memo_, 0, 3, std::max(row, 4) + 2, 1);
    entryLayout_->setColumnStretch(3, 1);

    keys_ = new KeyMap(this, commandButton);
    auto* add = keys_->add(Qt::Key_F2, QStringLiteral("신규입력[F2]"), [this] { startNew(); });
    auto* change = keys_->add(Qt::Key_F3, QStringLiteral("자료수정[F3]"), [this] { startChange(); });
    auto* del = keys_->add(Qt::Key_F4, QStringLiteral("자료삭제[F4]"), [this] { remove(); });
    auto* findButton = keys_->add(Qt::Key_F5, QStringLiteral("자료찾기[F5]"), [this] { find(); });
    auto* sort = keys_->add(Qt::Key_F6, QStringLiteral("정렬순서[F6]"), [this] { chooseOrder(); });
    auto* saveButton = keys_->add(Qt::Key_F12, QStringLiteral("저장[F12]"), [this] { save(); });
    // Both Esc commands exist: cancel is an entry button and close_ is a list button, so the entry
    // state decides which one is enabled.
    auto* cancelButton = keys_->add(Qt::Key_Escape, QStringLiteral("취소[Esc]"), [this] { cancel(); });
    close_ = keys_->add(Qt::Key_Escape, QStringLiteral("작업완료[Esc]"), [this] { reject(); });

    topRow_ = new QHBoxLayout;
    commandRow_ = new QHBoxLayout;
    for (QPushButton* b : {add, change, del, findButton, sort})
        commandRow_->addWidget(b);
    auto* entryRow = new QHBoxLayout;
    entryRow->addWidget(navigator_);
    entryRow->addWidget(counter_);
    entryRow->addStretch();
    for (QPushButton* b : {saveButton, cancelButton, close_})
        entryRow->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(topRow_);
    layout->addWidget(grid_, 1);
    layout->addWidget(box_);
    layout->addLayout(commandRow_);
    layout->addLayout(entryRow);
    resize(1000, 640);

    group_ = new EntryGroup(box_, this);
    // Add, change and delete are enabled only while their right predicate holds. Find, sort and
    // close have no right check.
    group_->addListButton(add, CanAdd);
    group_->addListButton(change, CanChange);
    group_->addListButton(del, CanDelete);
    group_->addListButtons({findButton, sort, close_});
    group_->addEntryButtons({saveButton, cancelButton});
    group_->setBindings(FieldBindings::attach(this, *look_.fields));
    connect(group_, &EntryGroup::stateChanged, this, &MoneyBookWindow::stateChanged);
    connect(group_, &EntryGroup::moved, this, &MoneyBookWindow::showRecord);
    connect(grid_, &TableGridView::recordChanged, this, &MoneyBookWindow::showRecord);
    connect(grid_->gridModel(), &TableGridModel::currentRowChanged, this, &MoneyBookWindow::showRecNo);
    connect(navigator_, &TableNavigator::moved, this, &MoneyBookWindow::showRecord);
    // A double click acts as the change button, so it starts a change of the clicked row.
    connect(grid_, &QAbstractItemView::doubleClicked, change, &QPushButton::click);

    menu_ = new QMenu(this);
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { menu_->popup(grid_->viewport()->mapToGlobal(at)); });
}

MoneyBookWindow::~MoneyBookWindow() = default;

QPushButton* MoneyBookWindow::addCommand(int key, const QString& caption, std::function<void()> action,
                                         std::function<bool()> right)
{
    QPushButton* b = keys_->add(key, caption, std::move(action));
    commandRow_->addWidget(b);
    // With a right predicate, the command is gated like add, change and delete; without one, it is
    // a plain list button.
    if (right)
        group_->addListButton(b, std::move(right));
    else
        group_->addListButtons({b});
    return b;
}

QPushButton* MoneyBookWindow::addEntryCommand(int key, const QString& caption, std::function<void()> action)
{
    QPushButton* b = keys_->add(key, caption, std::move(action));
    commandRow_->addWidget(b);
    group_->addEntryButtons({b});
    return b;
}

QPushButton* MoneyBookWindow::addReportCommand(int key, const QString& caption, const QString& report)
{
    // After the report, the current record is shown again. The command is enabled only for a user
    // who may print, and only when a report handler is set.
    return addCommand(key, caption, [this, report] {
        if (onReport)
            onReport(report);
        showRecord();
    }, [this] { return CanPrint() && bool(onReport); });
}

void MoneyBookWindow::setMenu(const QVector<BookMenuEntry>& entries)
{
    menu_->clear();
    for (const BookMenuEntry& e : entries) {
        // An entry with empty text is a separator; an entry with no action stays in the menu but
        // disabled.
        if (e.text.isEmpty()) {
            menu_->addSeparator();
            continue;
        }
        QAction* a = menu_->addAction(e.text);
        if (e.action)
            connect(a, &QAction::triggered, this, e.action);
        else
            a->setEnabled(false);
    }
}

xb::Status MoneyBookWindow::openTable()
{
    return look_.open(GetDataFolder(), table_, true, false);
}

void MoneyBookWindow::clearEntry()
{
    // Bindings with no text box, such as the memo and the check boxes, are skipped, so check boxes
    // keep their state.
    for (const BindingDef& def : look_.fields->bindings) {
        TxEdit* edit = box(def.control);
        if (!edit)
            continue;
        // A box with the date format gets today's date; a number box gets "0"; any other box is
        // emptied.
        if (def.look.format == QLatin1String("9999.99.99"))
            edit->setText(currentDate().toString(QStringLiteral("yyyy.MM.dd")));
        else
            edit->setText(edit->isNumberMode() ? QStringLiteral("0") : QString());
    }
    if (memo_)
        memo_->clear();
}

TxEdit* MoneyBookWindow::box(const QString& control) const
{
    return boxes_.value(control);
}

QCheckBox* MoneyBookWindow::checkBox(const QString& control) const
{
    return checks_.value(control);
}

void MoneyBookWindow::showEvent(QShowEvent* event)
{
    PlacedDialog::showEvent(event);
    // The table is opened only when it is closed, so a later show of a window still open changes
    // nothing. done closes the table, so the next show starts afresh.
    if (table_.isOpen())
        return;
    applyFormColor(this);
    filterName_.clear();
    if (!ShowTableError(openTable()))
        return;
    if (look_.keepsOrder)
        ShowTableError(table_.setOrder(
            std::max(1, static_cast<int>(ReadStringSetting(look_.key, QStringLiteral("SORT"), QStringLiteral("1")).toInt()))));
    ShowTableError(table_.goBottom());
    group_->setState(EntryGroup::State::Viewing);
    stateChanged();
    grid_->loadLayout(look_.key);
    markColumns();
    showRecord();
}

void MoneyBookWindow::done(int result)
{
    // An unsaved entry is cancelled before the table is closed under it.
    if (group_->editing())
        cancel();
    if (table_.isOpen()) {
        // Remembered for the next showing; unkept, it opens in the earlier order.
        if (look_.keepsOrder)
            std::ignore = WriteStringSetting(look_.key, QStringLiteral("SORT"), QString::number(std::max(table_.order(), 1)));
        grid_->saveLayout(look_.key);
        table_.close();
    }
    PlacedDialog::done(result);
}

void MoneyBookWindow::showRecord()
{
    if (!table_.isOpen())
        return;
    ShowTableError(group_->show(table_));
    // recordShown runs only while viewing, so the entry being typed is not overwritten.
    if (!group_->editing())
        recordShown();
    showRecNo();
}

void MoneyBookWindow::showRecNo()
{
    if (!table_.isOpen()) {
        counter_->clear();
        return;
    }
    ShowTableError(shown_.update());
    counter_->setText(shown_.counterText());
}

void MoneyBookWindow::stateChanged()
{
    const bool editing = group_->editing();
    for (TxEdit* edit : edits_)
        edit->setColor(editing ? QColor(Qt::white) : kViewColor);
    if (memo_) {
        QPalette p = memo_->palette();
        // While editing, the memo is white on blue and writable; while viewing, it is blue on the
        // window colour and read-only.
        p.setColor(QPalette::Base, editing ? QColor(Qt::blue) : palette().color(QPalette::Window));
        p.setColor(QPalette::Text, editing ? QColor(Qt::white) : QColor(Qt::blue));
        memo_->setPalette(p);
        memo_->setReadOnly(!editing);
    }
    stateChangedHook();
    if (editing && !edits_.isEmpty()) {
        edits_.front()->setFocus();
        edits_.front()->selectAll();
    } else if (!editing) {
        grid_->setFocus();
    }
}

void MoneyBookWindow::markColumns()
{
    // The grid paints the order tag's column by itself; the key column stays blue.
    grid_->viewport()->update();
}

void MoneyBookWindow::startNew()
{
    group_->setState(EntryGroup::State::New);
    clearEntry();
    if (!edits_.isEmpty()) {
        edits_.front()->setFocus();
        edits_.front()->selectAll();
    }
}

void MoneyBookWindow::startChange()
{
    if (!group_->beginChange(table_))
        return;
    showRecord();
    group_->setState(EntryGroup::State::Change);
}

MoneyBookWindow::RowKey MoneyBookWindow::rowKey() const
{
    // At end of file the key is default-constructed, with its first member false.
    if (table_.eof())
        return {};
    return {true, table_.text(QStringLiteral("KVB01")),
            look_.masterField.isEmpty() ? QString() : table_.text(look_.masterField)};
}

void MoneyBookWindow::save()
{
    if (!checkEntry())
        return;
    const bool changing = group_->state() == EntryGroup::State::Change;
    // read is the stored row's key before the change; a new row has none.
    const RowKey read = changing ? rowKey() : RowKey{};
    // The row as stored under the save's lock, before this PC writes it.
    RowKey held;
    // The check runs inside the save, after the lock, and records the row as it stands now, which
    // may differ from read if another seat saved in between.
    group_->setCheck([&](QtTable&) {
        if (changing)
            held = rowKey();
        return xb::Status();
    });
    // The row and the balances it moves, as one unit under the table's file lock: no
    // other seat's save or run comes between, and a run that stops puts the row back.
    bool saved = false;
    const xb::Status locked = UnderFileLock(table_, [&]() -> xb::Status {
        xb::BulkCommit bulk(table_.engine());
        saved = group_->saveBoundInUnit(
            table_, [this](QtTable& t) { return writeWorkedOut(t); },
            [&](WriteUnit& unit, QtTable& t) -> xb::Status {
                // The balance run moves the table, so the saved record is sought again afterwards.
                // The run is given the old, the locked and the newly written key, so every balance
                // they touch is recomputed.
                const std::uint32_t row = t.recNo();
                if (xb::Status s = runBalances({read, held, rowKey()}, unit); !s)
                    return s;
                return t.go(row);
            });
        return bulk.finish();
    });
    // The check is removed so later saves through the group do not write into these locals.
    group_->setCheck({});
    // A file lock that could not be had saved nothing; the entry stays as typed.
    ShowTableError(locked);
    if (!saved)
        return;
    // If the saved row falls outside the filter or view, the table moves on to the next row that
    // is shown.
    ShowTableError(FollowView(table_, shown_));
    showRecord();
}

void MoneyBookWindow::cancel()
{
    group_->cancelEntry();
    showRecord();
}

QString MoneyBookWindow::deleteQuestion() const
{
    return table_.text(QStringLiteral("KVB01")) + QStringLiteral(" ") + table_.text(QStringLiteral("KVB02")) +
           QStringLiteral("\r\r 확실히 삭제하겠습니까 ?");
}

void MoneyBookWindow::remove()
{
    if (!table_.isOpen())
        return;
    // Standing past the end, the table first tries its first row; only an empty view gets the
    // nothing-to-delete message.
    if (table_.eof()) {
        ShowTableError(table_.goTop());
        if (table_.eof()) {
            ShowMessageOK(QString::fromUtf8(kNothingToDelete));
            return;
        }
    }
    if (!group_->stillThere(table_) || !AskYesNo(deleteQuestion()))
        return;
    const RowKey read = rowKey();
    // The delete and the balances it moves, one unit under the table's file lock.
    const xb::Status deleted = UnderFileLock(table_, [&]() -> xb::Status {
        xb::BulkCommit bulk(table_.engine());
        WriteUnit unit;
        if (xb::Status s = LockToDelete(unit, table_); !s)
            return s;
        // The key is read again under the lock, so a row another seat changed since it was shown
        // still has its own balances rerun.
        const RowKey held = rowKey();
        const std::uint32_t row = table_.recNo();
        if (xb::Status s = unit.write(table_, [](QtTable& t) { return t.deleteRecord(); }); !s)
            return s;
        if (xb::Status s = runBalances({read, held}, unit); !s)
            return unit.active() ? unit.undo(s) : s;
        if (xb::Status s = unit.commit(); !s)
            return s;
        // The deleted record is sought again by its number, and goNearest then moves to a
        // neighbouring row that still shows.
        if (xb::Status s = table_.go(row); !s)
            return s;
        if (xb::Status s = table_.goNearest(); !s)
            return s;
        return bulk.finish();
    });
    ShowTableError(deleted);
    group_->setState(EntryGroup::State::Viewing);
    showRecord();
}

void MoneyBookWindow::find()
{
    // The buttons this silences come back as they were: not only the entry group's,
    // whose state restores them, but the navigator's and the book's own as well.
    QVector<QPointer<QPushButton>> silenced;
    if (look_.findShowsState) {
        box_->setTitle(QStringLiteral("자료찾기"));
        // Only buttons enabled now are disabled and recorded. QPointer skips any button destroyed
        // while the dialog was open.
        for (QPushButton* b : findChildren<QPushButton*>())
            if (b->isEnabled()) {
                b->setEnabled(false);
                silenced.push_back(b);
            }
    }
    {
        FindDialog dialog(table_, look_.find, this);
        dialog.exec();
    }
    for (const QPointer<QPushButton>& b : silenced)
        if (b)
            b->setEnabled(true);
    // The state is reset and stateChanged runs again, which restores focus and colours whatever
    // the dialog did.
    group_->setState(EntryGroup::State::Viewing);
    stateChanged();
    showRecord();
}

void MoneyBookWindow::chooseOrder()
{
    SortDialog dialog(table_, look_.sortItems, look_.sortKey, look_.sortTop, look_.sortLeft, this);
    dialog.exec();
    // The grid is repainted so that it marks the new order's column.
    markColumns();
    showRecord();
}

void MoneyBookWindow::filterToOne()
{
    QString name;
    if (!pickMaster(name))
        return;
    // The name is kept even when blank. A blank name sets no new filter, so any filter already set
    // stays, and the table goes to its last row.
    filterName_ = name;
    if (!name.trimmed().isEmpty()) {
        // Off every record first: the grid reloads at the first move after a new
        // filter, and around a record the filter leaves out it would go on showing it.
        ShowTableError(table_.go(0));
        ShowTableError(table_.setFilter(OneNameFilter(look_.masterField, name)));
    }
    ShowTableError(table_.goBottom());
    showRecord();
}

void MoneyBookWindow::liftFilter()
{
    // The reports follow what is shown: without the filter, no one name either.
    filterName_.clear();
    // The filter is lifted and the table goes to its last row, so the grid starts from the end of
    // the full book.
    table_.clearFilter();
    ShowTableError(table_.goBottom());
    showRecord();
}

QStringList MoneyBookWindow::reportClauses() const
{
    if (look_.masterField.isEmpty() || filterName_.trimmed().isEmpty())
        return {};
    // Reports get the same one-name clause as the grid, and only while both a master field and a
    // non-blank name are set.
    return {OneNameFilter(look_.masterField, filterName_)};
}

bool MoneyBookWindow::enterPressed(TxEdit* edit)
{
    // Enter in a blank date box opens the calendar, and Enter in a blank master box opens the
    // master pick. Any other Enter passes on as usual.
    if (isBlankDateBox(edit)) {
        pickDateInto(edit, this);
        return true;
    }
    if (!look_.masterField.isEmpty() && edit->objectName() == QStringLiteral("xEdit") + look_.masterField &&
        edit->text().trimmed().isEmpty()) {
        captionClicked(edit->objectName());
        return true;
    }
    return false;
}

void MoneyBookWindow::captionClicked(const QString& control)
{
    // Caption clicks do nothing while viewing, so a picked value never lands in a shown record.
    if (!group_->editing())
        return;
    if (control == QLatin1String("xEditKVB01")) {
        pickDateInto(box(control), this);
    } else if (!look_.masterField.isEmpty() && control == QStringLiteral("xEdit") + look_.masterField) {
        QString name;
        if (pickMaster(name))
            box(control)->setText(look_.masterPad > 0 ? PadRight(name, look_.masterPad) : name.trimmed());
    }
}

xb::Status MoveToNextShown(QtTable& table)
{
    // With the controls off: the grid reads its rows again around where the table
    // comes to stand, not around the row that left the view.
    TableWalk walk(table, AfterWalk::StayThere);
    return walk.end(table.goNearest());
}

xb::Status FollowView(QtTable& table, ShownRows& shown)
{
    // Nothing moves when the update fails, at the end of file, or when the current row is still
    // shown.
    if (xb::Status s = shown.update(); !s || table.eof() || shown.showsCurrent())
        return s;
    // Skipping from a row out of view lands on the next row in view.
    return MoveToNextShown(table);
}

bool MoneyBookWindow::isBlankDateBox(TxEdit* edit)
{
    // Only the date box KVB01 counts, and only when its text is blank.
    return edit->objectName() == QLatin1String("xEditKVB01") && IsBlank(edit->text());
}

void MoneyBookWindow::pickDateInto(TxEdit* edit, QWidget* parent)
{
    QString date;
    // The box is changed only when the calendar returns a date.
    if (PickDate(date, parent))
        edit->setText(date);
}

void MoneyBookWindow::afterRun(const xb::Status& status)
{
    ShowTableError(status);
    showRecord();
}

} // namespace nq
