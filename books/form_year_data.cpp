/*
 * Runs the yearly events dialog over KVMS.DBF as a modeless window that stays on top. It has a
 * grid, five entry boxes, a navigator and key buttons. The table opens on the first show with the
 * yearly-event order and filter. An EntryGroup then drives the Viewing, New and Change states,
 * enables buttons by rights, binds the boxes to fields and moves data between them and the table.
 * Customers' anniversary rows are refused for change and delete: once before the step starts and
 * again under the write hold. Closing while editing only cancels the entry; otherwise the grid
 * layout is saved and the table closed.
 */
#include "books/form_year_data.h"

#include "books/form_year_found.h"
#include "books/kv_prt31.h"
#include "books/yearly_events.h"
#include "owners/form_kv_stat_yang.h"

#include "common/data/locked_write.h"
#include "common/data/table_open.h"
#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "common/settings/rights.h"
#include "common/settings/settings_files.h"
#include "common/widgets/entry_group.h"
#include "common/widgets/key_map.h"
#include "common/widgets/masked_value.h"
#include "common/widgets/table_grid_view.h"
#include "common/widgets/table_navigator.h"
#include "common/widgets/tx_edit.h"
#include "common/widgets/window_declarations.h"
#include "common/widgets/window_parts.h"
#include "common/windows/form_kv_table_data.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace nq {
namespace {

// One key serves window placement, saving and loading the grid layout, and resetting that layout.
const QString kWindowKey = QStringLiteral("YearData");

const WindowColumns& kColumns = declareColumns({"FormYearData", "KVMS.DBF", {
    {"KVMS02M", "일자", 56}, {"KVMS03", "음", 28}, {"KVMS04", "기념내용", 150}, {"KVMS06", "비고", 170},
    {"KVMS08", "참고사항", 120}}});

// The remark takes the table's 30 bytes: customers' rows keep the customer's name there.
const WindowFields& kFields = declareFields({"FormYearData", "KVMS.DBF", {
    {"xEditKVMS02M", "KVMS02M", FieldShape::AsStored, {"기념일자", "99.99", 0, kRequired}},
    {"xEditKVMS03", "KVMS03", FieldShape::AsStored, {"*양/음", "", 2}},
    {"xEditKVMS04", "KVMS04", FieldShape::Trimmed, {"기념내용", "", 20}},
    {"xEditKVMS06", "KVMS06", FieldShape::Trimmed, {"비    고", "", 30}},
    {"xEditKVMS08", "KVMS08", FieldShape::Trimmed, {"참고사항", "", 16}}}});

} // namespace

FormYearData::FormYearData(QWidget* parent) : PlacedDialog(kWindowKey, 120, 12, parent)
{
    setWindowTitle(QStringLiteral(" 연중행사"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setModal(false);

    grid_ = new TableGridView(table_, kColumns.columns, this);
    grid_->setObjectName(QStringLiteral("DBGridKVMS"));
    highlightColumn(grid_, QStringLiteral("KVMS04"), colorFromWindowsValue(16444890));

    box_ = new QGroupBox(this);
    auto* fields = new QGridLayout(box_);
    TxEdit* edits[5] = {};
    // The boxes are made in kFields order, and the assignments below rely on that order: date,
    // mark, text, remark, note. Reordering kFields would put the wrong box in each member.
    for (int i = 0; i < 5; ++i) {
        // Only the KVMS03 box gets a clickable caption, and clicking it runs chooseMark.
        const bool markBox = kFields.bindings[i].field == QStringLiteral("KVMS03");
        const EntryBox b = entryBox(kFields.bindings[i], box_, markBox ? std::function<void()>([this] { chooseMark(); })
                                                                       : std::function<void()>());
        fields->addWidget(b.caption, i, 0);
        fields->addWidget(b.edit, i, 1);
        edits[i] = b.edit;
    }
    date_ = edits[0];
    mark_ = edits[1];
    text_ = edits[2];
    remark_ = edits[3];
    note_ = edits[4];
    remark_->setMinimumWidth(220);
    FollowDateMark(date_, mark_);

    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("LabelCount"));
    auto* navigator = new TableNavigator(table_, this);

    keys_ = new KeyMap(this, commandButton);
    auto* add = keys_->add(Qt::Key_F2, QStringLiteral("신규입력[F2]"), [this] { startNew(); });
    auto* change = keys_->add(Qt::Key_F3, QStringLiteral("자료수정[F3]"), [this] { startChange(); });
    auto* del = keys_->add(Qt::Key_F4, QStringLiteral("자료삭제[F4]"), [this] { remove(); });
    auto* find = keys_->add(Qt::Key_F5, QStringLiteral("자료찾기[F5]"), [this] { search(); });
    auto* report = keys_->add(Qt::Key_F9, QStringLiteral("보 고 서[F9]"), [this] { print(); });
    auto* saveButton = keys_->add(Qt::Key_F12, QStringLiteral("저장[F12]"), [this] { save(); });
    MarkSavesEntry(saveButton);
    // 취소 and 작업완료 are both bound to Esc. done below turns a close during entry into a cancel of
    // the entry only.
    auto* cancelButton = keys_->add(Qt::Key_Escape, QStringLiteral("취소[Esc]"), [this] { cancel(); });
    auto* close = keys_->add(Qt::Key_Escape, QStringLiteral("작업완료[Esc]"), [this] { reject(); });
    add->setObjectName(QStringLiteral("SpeedButtonAdd"));
    change->setObjectName(QStringLiteral("SpeedButtonRep"));
    del->setObjectName(QStringLiteral("SpeedButtonDel"));
    find->setObjectName(QStringLiteral("SpeedButtonFnd"));
    report->setObjectName(QStringLiteral("BitBtnPRT"));
    saveButton->setObjectName(QStringLiteral("BitBtnSaveOk"));
    cancelButton->setObjectName(QStringLiteral("BitBtnSaveCancel"));
    close->setObjectName(QStringLiteral("BitBtnExit"));

    auto* side = new QVBoxLayout;
    side->addWidget(box_);
    auto* entryButtons = new QHBoxLayout;
    entryButtons->addWidget(saveButton);
    entryButtons->addWidget(cancelButton);
    side->addLayout(entryButtons);
    side->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(grid_, 1);
    top->addLayout(side);
    auto* navigation = new QHBoxLayout;
    navigation->addWidget(navigator);
    navigation->addWidget(count_);
    navigation->addStretch();
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {add, change, del, find, report})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(navigation);
    layout->addLayout(buttons);
    resize(960, 560);

    // Add, change, delete and report are gated by rights. Find and close are always offered as
    // list buttons.
    group_ = new EntryGroup(box_, this);
    group_->addListButton(add, CanAdd);
    group_->addListButton(change, CanChange);
    group_->addListButton(del, CanDelete);
    group_->addListButtons({find});
    group_->addListButton(report, CanPrint);
    group_->addListButtons({close});
    group_->addEntryButtons({saveButton, cancelButton});
    group_->setBindings(FieldBindings::attach(this, kFields));
    // Tested again under the hold: a row that is a customer's is not changed here.
    group_->setCheck([this](QtTable& t) -> xb::Status {
        // The extra check applies only to changes, so new rows are never refused here.
        if (group_->state() == EntryGroup::State::Change && IsCustomerAnniversary(t))
            return xb::Status::failure(xb::ErrorKind::BadInput, kCustomerAnniversaryHere);
        return {};
    });
    connect(group_, &EntryGroup::stateChanged, this, &FormYearData::stateChanged);
    connect(group_, &EntryGroup::moved, this, &FormYearData::showRecord);
    connect(group_, &EntryGroup::moved, this, &FormYearData::countRows);   // a row deleted elsewhere

    connect(grid_, &TableGridView::recordChanged, this, &FormYearData::showRecord);
    connect(navigator, &TableNavigator::moved, this, &FormYearData::showRecord);
    // ↻ brings what other seats added and deleted: the count follows.
    connect(navigator, &TableNavigator::refreshed, this, &FormYearData::countRows);

    auto* menu = new QMenu(this);
    menu->addAction(QStringLiteral("&1. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"), this,
                    [this] { grid_->chooseFont(); })
        ->setObjectName(QStringLiteral("PopUpFont"));
    menu->addAction(QStringLiteral("&2. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다"),
                    this, [] { ShowTableError(ResetGridLayout(kWindowKey)); })
        ->setObjectName(QStringLiteral("PopUpReset"));
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid_, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint& at) { menu->popup(grid_->viewport()->mapToGlobal(at)); });

    // ChooseOnEnter is given the member's address, not a copy. Both the function and mark_ belong
    // to this dialog.
    onChooseMark = [this](QString& mark) { return ChooseDateMark(this, mark); };
    ChooseOnEnter(mark_, &onChooseMark);
}

FormYearData::~FormYearData() = default;

void FormYearData::showEvent(QShowEvent* event)
{
    // The base show runs first. The table is opened only once; later shows just reapply the colour
    // and return.
    PlacedDialog::showEvent(event);
    applyFormColor(this);
    if (table_.isOpen())
        return;
    // The steps run in order, and the first failure shows its error and stops the rest. That
    // leaves the state unset, the count blank and the layout not loaded.
    if (!ShowTableError(OpenTableKVMS(GetDataFolder(), table_, true, false)) ||
        !ShowTableError(table_.setOrder(QString::fromLatin1(kYearlyEventOrder))) ||
        !ShowTableError(table_.setFilter(QString::fromLatin1(kYearlyEventQuery))) || !ShowTableError(table_.goTop()))
        return;
    countRows();
    // stateChanged is called by hand here, so the box colours are set even if setState emits
    // nothing.
    group_->setState(EntryGroup::State::Viewing);
    stateChanged();
    grid_->loadLayout(kWindowKey);
    showRecord();
}

void FormYearData::done(int result)
{
    // Esc or close while entering cancels the entry and keeps the dialog open.
    if (group_->editing()) {
        cancel();   // Esc while entering cancels the entry, not the window
        return;
    }
    // The layout is saved only when the table opened, so a failed open never overwrites a saved
    // layout.
    if (table_.isOpen()) {
        grid_->saveLayout(kWindowKey);
        table_.close();
    }
    PlacedDialog::done(result);
}

void FormYearData::countRows()
{
    // For example: "연중행사 : 12 건".
    if (table_.isOpen())
        ShowRecordCount(count_, table_, QStringLiteral("연중행사 : %1 건"));
}

void FormYearData::showRecord()
{
    if (!table_.isOpen())
        return;
    // Fills the boxes from the current row; errors are shown, not returned.
    ShowTableError(group_->show(table_));
}

void FormYearData::stateChanged()
{
    const bool editing = group_->editing();
    // Boxes are white while entering and light grey while viewing.
    for (TxEdit* edit : {date_, mark_, text_, remark_, note_})
        edit->setColor(editing ? QColor(Qt::white) : QColor(0xEB, 0xEB, 0xEB));
    if (editing) {
        date_->setFocus();
        date_->selectAll();
    }
}

// Returns true, after showing the message, when the current row is a customer's anniversary;
// callers then stop.
bool FormYearData::refuseCustomerRow()
{
    if (!IsCustomerAnniversary(table_))
        return false;
    ShowMessageOK(QString::fromUtf8(kCustomerAnniversaryHere));
    return true;
}

void FormYearData::startNew()
{
    // The state changes first, then the five boxes are set to a single space and the date is
    // selected for typing.
    group_->setState(EntryGroup::State::New);
    for (TxEdit* edit : {date_, mark_, text_, remark_, note_})
        edit->setText(QStringLiteral(" "));
    date_->setFocus();
    date_->selectAll();
}

void FormYearData::startChange()
{
    // beginChange may refuse first, and the customer check comes next. The row is shown again
    // before entering Change, so the boxes hold its current values.
    if (!group_->beginChange(table_) || refuseCustomerRow())
        return;
    showRecord();
    group_->setState(EntryGroup::State::Change);
}

void FormYearData::save()
{
    // The month and day are required and checked by the calendar of the mark, as every
    // save checks its dates first (saveBound).
    if (!group_->saveBound(table_, nullptr, [](QtTable& t) { return t.setText(QStringLiteral("KVMS05"), "Y"); }))
        return;
    countRows();
    showRecord();
}

void FormYearData::cancel()
{
    group_->cancelEntry();
    showRecord();
}

void FormYearData::remove()
{
    // An empty table or a position past the end gives the nothing-to-delete message.
    if (!table_.isOpen() || table_.eof()) {
        ShowMessageOK(QString::fromUtf8(kNothingToDelete));
        return;
    }
    // stillThere catches a row already removed from another seat before the customer check and the
    // question.
    if (!group_->stillThere(table_) || refuseCustomerRow())
        return;
    // The question names the row by date and text, for example "05.07" followed by the event text.
    if (!AskYesNo(table_.text(QStringLiteral("KVMS02M")) + u' ' + table_.text(QStringLiteral("KVMS04")) +
                  QStringLiteral("\r\r 확실히 삭제하겠습니까 ?")))
        return;
    ShowTableError(DeleteLocked(table_, [](QtTable& t) {   // read again under the hold
        return IsCustomerAnniversary(t) ? xb::Status::failure(xb::ErrorKind::BadInput, kCustomerAnniversaryHere)
                                        : xb::Status();
    }));
    // The state, count and boxes are reset whether the delete succeeded or not.
    group_->setState(EntryGroup::State::Viewing);
    countRows();
    showRecord();
}

void FormYearData::search()
{
    if (!table_.isOpen())
        return;
    box_->setTitle(QStringLiteral("자료찾기"));
    {
        // The inner block destroys the search dialog before the state reset and the redisplay of
        // the row it may have moved to.
        FormYearFound find(table_, this);
        find.exec();
    }
    group_->setState(EntryGroup::State::Viewing);
    showRecord();
}

void FormYearData::print()
{
    // The report reads the dialog's own table, with its order and filter, and offers a range
    // choice before printing.
    KVPrt31 report;
    report.DataSet = &table_;
    report.RangeSelectable = true;
    report.Print(QStringLiteral("연중행사내역 "));
    showRecord();
}

void FormYearData::chooseMark()
{
    // Ignored outside entry, so clicking the mark caption while viewing does nothing.
    if (!group_->editing())
        return;
    QString mark;
    // The box changes only when a chooser is set and it returns true.
    if (onChooseMark && onChooseMark(mark))
        mark_->setText(mark);
}

} // namespace nq
