/*
 * Builds one list-and-entry dialog for a master table from a ListLook. The grid and navigator move
 * over table_, and an EntryGroup binds the edit boxes to the current record and tells which
 * buttons are live. Every move ends in showRecord and every state change in stateChanged. Closing
 * cancels any entry, saves the grid layout and closes the table. The three small window classes
 * only pass their own table's look.
 */
#include "books/master_list_window.h"

#include "books/master_columns.h"
#include "books/money_book_window.h"
#include "common/data/locked_write.h"
#include "common/data/table_open.h"
#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "common/settings/rights.h"
#include "common/settings/settings_files.h"
#include "common/widgets/entry_group.h"
#include "common/widgets/key_map.h"
#include "common/widgets/table_grid_view.h"
#include "common/widgets/table_navigator.h"
#include "common/widgets/tx_edit.h"
#include "common/widgets/window_declarations.h"
#include "common/widgets/window_parts.h"
#include "common/windows/form_kv_calendar.h"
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

// Each binding gives the box name, the field, how the field is shaped, and its caption, mask and
// width. A mask of 9999.99.99 makes a date box in the constructor, and the first two bindings name
// the record in the delete question.
const WindowFields& kBankFields = declareFields({"FormBankData", "KVG.DBF", {
    {"xEditKVG01", "KVG01", FieldShape::Trimmed, {"은 행 명", "", 20}},
    {"xEditKVG02", "KVG02", FieldShape::Trimmed, {"통 장 명", "", 20}},
    {"xEditKVG05", "KVG05", FieldShape::AsStored, {"*개설일자", "9999.99.99"}},
    {"xEditKVG03", "KVG03", FieldShape::Trimmed, {" 계좌번호", "", 20}},
    {"xEditKVG04", "KVG04", FieldShape::Trimmed, {"개 설 점", "", 20}},
    {"xEditKVG06", "KVG06", FieldShape::AsStored, {"전화번호", "", 20}},
    {"xEditKVG07", "KVG07", FieldShape::Trimmed, {"기타사항", "", 20}}}});

const WindowFields& kLoanFields = declareFields({"FormLentData", "KVL.DBF", {
    {"xEditKVL01", "KVL01", FieldShape::AsStored, {" 대출구분", "", 12}},
    {"xEditKVL02", "KVL02", FieldShape::AsStored, {"*대출일자", "9999.99.99"}},
    {"xEditKVL03", "KVL03", FieldShape::AsStored, {"*만기일자", "9999.99.99"}},
    {"xEditKVL04", "KVL04", FieldShape::AsStored, {" 대출이율", "", 4}},
    {"xEditKVL05", "KVL05", FieldShape::Amount, {" 대 출 액", "9,999,999,999"}},
    {"xEditKVL06", "KVL06", FieldShape::Amount, {" 월이자액", "99,999,999"}}}});

const WindowFields& kCardFields = declareFields({"FormCardData", "KVD.DBF", {
    {"xEditKVD01", "KVD01", FieldShape::Trimmed, {"카 드 명", "", 14}},
    {"xEditKVD02", "KVD02", FieldShape::Trimmed, {" 카드번호", "", 20}},
    {"xEditKVD03", "KVD03", FieldShape::Trimmed, {"개 설 점", "", 20}},
    {"xEditKVD04", "KVD04", FieldShape::AsStored, {" 수 수 료", "", 20}},
    {"xEditKVD05", "KVD05", FieldShape::AsStored, {"전화번호", "", 20}},
    {"xEditKVD06", "KVD06", FieldShape::AsStored, {"*개설일자", "9999.99.99"}},
    {"xEditKVD07", "KVD07", FieldShape::AsStored, {"*유효일자", "9999.99.99"}}}});

} // namespace

MasterListWindow::MasterListWindow(ListLook look, QWidget* parent)
    : PlacedDialog(look.key, look.top, look.left, parent), look_(std::move(look))
{
    setObjectName(look_.objectName);
    setWindowTitle(look_.title);
    grid_ = new TableGridView(table_, look_.columns->columns, this);
    grid_->setObjectName(QStringLiteral("DBGridList"));
    auto* navigator = new TableNavigator(table_, this);
    counter_ = new QLabel(this);
    counter_->setObjectName(QStringLiteral("StaticTextRec"));

    box_ = new QGroupBox(this);
    auto* fields = new QGridLayout(box_);
    int row = 0;
    // The boxes fill a two-column grid: binding n goes to grid row n/2, with its caption in column
    // (n%2)*2 and its box beside it. For example, the third binding (n=2) lands in row 1, columns
    // 0 and 1.
    for (const BindingDef& def : look_.fields->bindings) {
        const bool date = def.look.format == QLatin1String("9999.99.99");
        std::function<void()> onCaption;
        if (date)
            onCaption = [this, name = def.control] {
                if (group_->editing())
                    pickDate(findChild<TxEdit*>(name));
            };
        const EntryBox b = entryBox(def, box_, onCaption);
        TxEdit* edit = b.edit;
        if (b.caption)
            fields->addWidget(b.caption, row / 2, (row % 2) * 2);
        if (date)
            // Enter in the empty box opens the calendar too.
            edit->setOnKeyDown([this, edit](int& key, Qt::KeyboardModifiers) {
                // Dots are removed before the emptiness test, so a box showing only the date dots
                // counts as empty; after the calendar, the key is replaced by 0.
                if ((key == Qt::Key_Return || key == Qt::Key_Enter) && group_->editing() &&
                    edit->text().remove(QLatin1Char('.')).trimmed().isEmpty()) {
                    pickDate(edit);
                    key = 0;
                }
            });
        fields->addWidget(edit, row / 2, (row % 2) * 2 + 1);
        edits_.push_back(edit);
        ++row;
    }

    auto* keys = new KeyMap(this, commandButton);
    auto* add = keys->add(Qt::Key_F2, QStringLiteral("신규입력[F2]"), [this] { startNew(); });
    auto* change = keys->add(Qt::Key_F3, QStringLiteral("자료수정[F3]"), [this] { startChange(); });
    auto* del = keys->add(Qt::Key_F4, QStringLiteral("자료삭제[F4]"), [this] { remove(); });
    auto* saveButton = keys->add(Qt::Key_F12, look_.saveCaption, [this] { save(); });
    auto* cancelButton = keys->add(Qt::Key_Escape, look_.cancelCaption, [this] { cancel(); });
    // Cancel and close both sit on Esc; below, they go into separate button sets of the
    // EntryGroup, entry and list.
    auto* close = keys->add(Qt::Key_Escape, QStringLiteral("작업완료[Esc]"), [this] { reject(); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(navigator);
    buttons->addWidget(counter_);
    buttons->addStretch();
    for (QPushButton* b : {add, change, del, saveButton, cancelButton, close})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_, 1);
    layout->addWidget(box_);
    layout->addLayout(buttons);
    resize(900, 560);

    // The group is created only after every button exists. Add, change and delete are registered
    // with CanAdd, CanChange and CanDelete, close among the list buttons, and save and cancel
    // among the entry buttons.
    group_ = new EntryGroup(box_, this);
    group_->addListButton(add, CanAdd);
    group_->addListButton(change, CanChange);
    group_->addListButton(del, CanDelete);
    group_->addListButtons({close});
    group_->addEntryButtons({saveButton, cancelButton});
    group_->setBindings(FieldBindings::attach(this, *look_.fields));
    connect(group_, &EntryGroup::stateChanged, this, &MasterListWindow::stateChanged);
    // The group's own moves, grid moves and navigator moves all end in showRecord, so the boxes
    // and the counter follow the current record however it moved.
    connect(group_, &EntryGroup::moved, this, &MasterListWindow::showRecord);
    connect(grid_, &TableGridView::recordChanged, this, &MasterListWindow::showRecord);
    connect(navigator, &TableNavigator::moved, this, &MasterListWindow::showRecord);

    auto* menu = new QMenu(this);
    menu->addAction(QStringLiteral("&1. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"), this,
                    [this] { grid_->chooseFont(); });
    menu->addAction(QStringLiteral("&2. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다"),
                    this, [this] { ShowTableError(ResetGridLayout(look_.key)); });
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid_, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint& at) { menu->popup(grid_->viewport()->mapToGlobal(at)); });

    applyFormColor(this);
    if (ShowTableError(look_.open(GetDataFolder(), table_, true, false)))
        grid_->loadLayout(look_.key);
    // The window starts in the viewing state, and stateChanged and showRecord are also called
    // directly to colour the boxes and fill them from the current record.
    group_->setState(EntryGroup::State::Viewing);
    stateChanged();
    showRecord();
}

MasterListWindow::~MasterListWindow() = default;

// Every way of closing passes here. An entry in progress is cancelled first, and the layout is
// saved and the table closed only if the table is open.
void MasterListWindow::done(int result)
{
    if (group_->editing())
        cancel();
    if (table_.isOpen()) {
        grid_->saveLayout(look_.key);
        table_.close();
    }
    PlacedDialog::done(result);
}

void MasterListWindow::showRecord()
{
    // While the table is closed, nothing is shown, so moves after a failed open do nothing.
    if (!table_.isOpen())
        return;
    ShowTableError(group_->show(table_));
    // The counter text is taken from shown_ after it is updated, on every move.
    ShowTableError(shown_.update());
    counter_->setText(shown_.counterText());
}

void MasterListWindow::stateChanged()
{
    const bool editing = group_->editing();
    // Boxes are white while editing and light grey while viewing. On entering an edit state, the
    // first box gets focus with its text selected.
    for (TxEdit* edit : edits_)
        edit->setColor(editing ? QColor(Qt::white) : QColor(0xEB, 0xEB, 0xEB));
    if (editing && !edits_.isEmpty()) {
        edits_.front()->setFocus();
        edits_.front()->selectAll();
    }
}

void MasterListWindow::startNew()
{
    group_->setState(EntryGroup::State::New);
    // Empty boxes with the caret at their start: what is typed fills the field whole.
    for (TxEdit* edit : edits_)
        edit->setText(edit->isNumberMode() ? QStringLiteral("0") : QString());
    // Number boxes start at 0 and all other boxes start empty.
    edits_.front()->setFocus();
    edits_.front()->selectAll();
}

void MasterListWindow::startChange()
{
    // When beginChange refuses, nothing changes. Otherwise the record is shown again before the
    // state becomes Change, so the boxes hold the record's values as they now stand.
    if (!group_->beginChange(table_))
        return;
    showRecord();
    group_->setState(EntryGroup::State::Change);
}

void MasterListWindow::save()
{
    // The record is redrawn only when saveBound reports success.
    if (group_->saveBound(table_))
        showRecord();
}

void MasterListWindow::cancel()
{
    group_->cancelEntry();
    showRecord();
}

void MasterListWindow::remove()
{
    // On eof the table is first sent to its top, so a delete after moving past the last row still
    // finds a record; the nothing-to-delete message comes only when it is still at eof.
    if (table_.eof())
        ShowTableError(table_.goTop());
    if (table_.eof()) {
        ShowMessageOK(QString::fromUtf8(kNothingToDelete));
        return;
    }
    // When stillThere fails, the delete stops before the title or the state is touched.
    if (!group_->stillThere(table_))
        return;
    box_->setTitle(QStringLiteral("자료삭제"));
    const QString first = look_.fields->bindings[0].field;
    const QString second = look_.fields->bindings[1].field;
    // The question names the record by its first two bound fields, for example the bank name and
    // the account name for the bank table.
    if (AskYesNo(table_.text(first) + QStringLiteral(" ") + table_.text(second) +
                 QStringLiteral("\r\r 확실히 삭제하겠습니까 ?"))) {
        ShowTableError(DeleteLocked(table_));
    }
    // Whatever the answer, the group returns to viewing and the record is redrawn.
    group_->setState(EntryGroup::State::Viewing);
    showRecord();
}

void MasterListWindow::pickDate(TxEdit* edit)
{
    QString date;
    // When the calendar is dismissed, the box keeps its text; only a picked date is written.
    if (PickDate(date, this))
        edit->setText(date);
}

// The bank and card windows share the same placement and captions; the loan window has its own
// placement and shorter captions.
FormBankData::FormBankData(QWidget* parent)
    : MasterListWindow({"FormBankData", " 은행자료", "BankData", 120, 12, &BankAccountColumns(), &kBankFields,
                        "자료저장[F12]", "저장취소[Esc]", OpenTableKVG},
                       parent)
{
}

FormLentData::FormLentData(QWidget* parent)
    : MasterListWindow({"FormLentData", " 대출자료", "LentData", 220, 150, &LoanColumns(), &kLoanFields, "저장[F12]",
                        "취소[Esc]", OpenTableKVL},
                       parent)
{
}

FormCardData::FormCardData(QWidget* parent)
    : MasterListWindow({"FormCardData", " 카드자료", "CardData", 120, 12, &CardColumns(), &kCardFields,
                        "자료저장[F12]", "저장취소[Esc]", OpenTableKVD},
                       parent)
{
}

} // namespace nq
