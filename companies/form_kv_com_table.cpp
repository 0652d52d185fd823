/*
 * Edits one column of the equipment pick list through an EntryGroup that binds the value box to
 * the caller's column and switches between viewing, new and change states. The key buttons start
 * an entry, save it through the group, or run the two moves, delete and blank slot, which rewrite
 * the column with the grid's controls off and then show the current row again. stateChanged,
 * connected to the group, sets the box's colour and moves focus between the box and the grid.
 * showRecord and showRecNo refresh the box and the "n / total" position label after each move or
 * save.
 */
#include "companies/form_kv_com_table.h"

#include "common/data/equipment_tables.h"
#include "common/settings/rights.h"
#include "common/widgets/entry_group.h"
#include "common/widgets/field_bindings.h"
#include "common/widgets/key_map.h"
#include "common/widgets/table_grid_view.h"
#include "common/widgets/tx_edit.h"
#include "common/widgets/window_parts.h"
#include "common/windows/form_kv_table_data.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace nq {
namespace {

const QColor kViewingColor(0xEB, 0xEB, 0xEB);   // 15461355

// The rows a move rewrites are not shown one by one: the grid reads the list again
// when the move is over, however it ends.
template <class Move>
xb::Status withControlsOff(QtTable& table, Move move)
{
    // The status is held in a local rather than returned at once, so that enableControls runs
    // after a failed move as well as after a successful one.
    table.disableControls();
    const xb::Status s = move();
    table.enableControls();
    return s;
}

} // namespace

FormKVComTable::FormKVComTable(const QString& column, const QString& label, QWidget* parent)
    : EquipmentListWindow(QStringLiteral("KVComTable"), 280, 320, column, label, parent),
      columns_{column, {}, column}
{
    setObjectName(QStringLiteral("FormKVComTable"));
    setWindowTitle(QStringLiteral(" 테이블관리"));

    auto* box = new QGroupBox(this);
    value_ = new TxEdit(box);
    value_->setObjectName(QStringLiteral("xEditValue"));
    value_->setMinimumWidth(200);
    position_ = new QLabel(box);
    position_->setObjectName(QStringLiteral("LabelPosition"));
    auto* fields = new QHBoxLayout(box);
    fields->addWidget(new QLabel(QStringLiteral("내 용"), box));
    fields->addWidget(value_, 1);
    fields->addWidget(position_);
    // The list's column is the caller's choice: bound here, checked against the
    // table's layout when bound (its width, 20, is the box's length).
    FieldBindings bindings(QString::fromLatin1(equipment::ListFile));
    bindings.bind(value_, column);

    // Each add below makes a button with the given key, caption and handler; a key of 0 gives the
    // button no shortcut.
    keys_ = new KeyMap(this, commandButton);
    auto* add = keys_->add(Qt::Key_F2, QStringLiteral("신규입력[F2]"), [this] { startNew(); });
    // This button has no key of its own and runs the same startNew as F2.
    auto* addBelow = keys_->add(0, QStringLiteral("+"), [this] { startNew(); });
    addBelow->setObjectName(QStringLiteral("SpeedButtonAdd"));
    addBelow->setToolTip(QStringLiteral("현재위치의 아래에 빈칸을 추가합니다.."));
    change_ = keys_->add(Qt::Key_F3, QStringLiteral("자료수정[F3]"), [this] { startChange(); });
    auto* remove = keys_->add(Qt::Key_F4, QStringLiteral("자료삭제[F4]"), [this] { deleteValue(); });
    auto* blank = keys_->add(Qt::Key_F5, QStringLiteral("빈칸추가[F5] "), [this] { insertBlank(); });
    auto* save = keys_->add(Qt::Key_F12, QStringLiteral("저장[F12]"), [this] { this->save(); });
    // Both cancel and done take Escape; cancel is filed with the group's entry buttons and done
    // with its list buttons.
    auto* cancel = keys_->add(Qt::Key_Escape, QStringLiteral("취소[Esc]"), [this] { this->cancel(); });
    auto* done = keys_->add(Qt::Key_Escape, QStringLiteral("작업완료[Esc]"), [this] { reject(); });
    // Enter in the value box saves (the box takes keys only while a value is open).
    value_->setOnKeyDown([save](int& key, Qt::KeyboardModifiers) {
        // Enter saves only while the save button is enabled, so it follows the same rights and
        // state as F12; setting key to 0 swallows the key so the box does not also act on it.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && save->isEnabled()) {
            save->click();
            key = 0;
        }
    });

    auto* listButtons = new QHBoxLayout;
    for (QPushButton* b : {add, addBelow, change_, remove, blank})
        listButtons->addWidget(b);
    auto* entryButtons = new QHBoxLayout;
    entryButtons->addWidget(save);
    entryButtons->addWidget(cancel);
    entryButtons->addStretch();
    entryButtons->addWidget(done);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_, 1);
    layout->addWidget(box);
    layout->addLayout(listButtons);
    layout->addLayout(entryButtons);
    resize(460, 420);

    group_ = new EntryGroup(box, this);
    group_->addListButton(add, CanAdd);
    group_->addListButton(addBelow, CanAdd);
    group_->addListButton(change_, CanChange);
    group_->addListButton(remove, CanDelete);
    // The blank slot is gated by the change right, not the add right, since it rewrites existing
    // rows.
    group_->addListButton(blank, CanChange);
    group_->addListButtons({done});
    group_->addEntryButtons({save, cancel});
    group_->setBindings(std::move(bindings));
    group_->setTable(table_);
    // Another seat's delete or blank slot moves the values to other rows.
    group_->setRefusesMovedEntry(QString::fromUtf8(kListChangedNotSaved));
    connect(group_, &EntryGroup::stateChanged, this, &FormKVComTable::stateChanged);
    connect(group_, &EntryGroup::moved, this, &FormKVComTable::showRecord);
    // While a value is open, a grid move is ignored so that it cannot overwrite what the user has
    // typed.
    connect(grid_, &TableGridView::recordChanged, this, [this] {
        if (!group_->editing())
            showRecord();
    });
    // The double click goes through the F3 button, so it does nothing when the change right or the
    // state has disabled that button.
    connect(grid_, &TableGridView::doubleClicked, this, [this] {
        if (change_->isEnabled())
            change_->click();
    });
    // The group enters Viewing and the viewing look is applied before the window is first shown.
    endEdit();
}

FormKVComTable::~FormKVComTable() = default;

void FormKVComTable::opened()
{
    showRecord();
    endEdit();
}

void FormKVComTable::showRecNo()
{
    // For example, the fourth of twelve live rows shows "4 / 12".
    position_->setText(QStringLiteral("%1 / %2").arg(table_.liveRecNo()).arg(table_.liveRecordCount()));
}

void FormKVComTable::showRecord()
{
    showRecNo();
    ShowTableError(group_->show(table_));
}

void FormKVComTable::endEdit()
{
    group_->setState(EntryGroup::State::Viewing);
    stateChanged();
}

void FormKVComTable::beginEdit()
{
    value_->setFocus();
    value_->selectAll();
}

// The look of the state: while a value is open the box is white (the grid rests by
// itself while the group holds the table).
void FormKVComTable::stateChanged()
{
    const bool editing = group_->editing();
    value_->setColor(editing ? QColor(Qt::white) : kViewingColor);
    if (editing) {
        beginEdit();
    } else {
        grid_->viewport()->update();
        grid_->setFocus();
    }
}

void FormKVComTable::startNew()
{
    group_->setState(EntryGroup::State::New);
    // The state is set first and the bound box is cleared after it, so a new value starts empty.
    group_->bindings().clear();
}

void FormKVComTable::startChange()
{
    // When beginChange refuses the current row, the window stays in Viewing; otherwise the row is
    // shown again so the box starts from the stored value.
    if (!group_->beginChange(table_))
        return;
    showRecord();
    group_->setState(EntryGroup::State::Change);
}

void FormKVComTable::save()
{
    if (!group_->saveBound(table_))
        return;
    // Only the position label is refreshed, because a new value goes into a new row at the end and
    // changes the count.
    showRecNo();
}

void FormKVComTable::cancel()
{
    group_->cancelEntry();
    showRecord();
}

void FormKVComTable::deleteValue()
{
    // The question shows the current value, two line breaks and the delete prompt; a "no" leaves
    // the table untouched.
    if (!AskDeleteEntry(table_, table_.text(column()) + QStringLiteral("\r\r") + QString::fromUtf8(kAskDelete)))
        return;
    ShowTableError(withControlsOff(table_, [this] { return deleteCurrentEntry(table_, columns_); }));
    showRecord();
}

void FormKVComTable::insertBlank()
{
    // ShowTableError returns false on a failed move; the row is shown again and the window stays
    // in Viewing.
    if (!ShowTableError(withControlsOff(table_, [this] { return insertBlankEntry(table_, columns_); }))) {
        showRecord();
        return;
    }
    // The row is shown before Change begins, so the box holds the current row's value.
    showRecord();
    // The user types the value of the new empty slot.
    group_->setState(EntryGroup::State::Change);
}

} // namespace nq
