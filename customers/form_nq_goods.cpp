/*
 * Runs the product register window: a grid and four entry boxes over a data set of its own on
 * NQG.DBF, with key-bound buttons for new, change, delete, search, order, print, stock, save and
 * cancel. An EntryGroup holds the viewing, new or change state, sorts the buttons into list and
 * entry sets (some tied to a right), writes the bound boxes and runs the name check while the
 * write is held. Every move of the grid, the navigator or the group ends in showRecord, which
 * refills the boxes and the counter. The data set is opened, ordered and put on its first record
 * at the first showing, and closed in done, which also stores the order, the grid layout and the
 * Korean-entry choice.
 */
#include "customers/form_nq_goods.h"

#include "customers/form_nq_goods_seek.h"
#include "customers/form_nq_goods_sort.h"
#include "customers/nq_prt20.h"
#include "customers/products.h"
#include "customers/stock_ledger.h"
#include "common/widgets/window_parts.h"

#include "common/data/customer_tables.h"
#include "common/data/locked_write.h"
#include "common/settings/messages.h"
#include "common/settings/rights.h"
#include "common/settings/settings_files.h"
#include "common/widgets/entry_group.h"
#include "common/widgets/key_map.h"
#include "common/widgets/table_grid_view.h"
#include "common/widgets/table_navigator.h"
#include "common/widgets/tx_edit.h"
#include "common/widgets/window_declarations.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace nq {
namespace {

// The settings section for the stored order ("SORT") and the Korean-entry flag ("NQG01"); the grid
// layout is kept under a key of its own.
const QString kSection = QStringLiteral("NQGoods");
const QString kGridKey = QStringLiteral("NQGoods2");

const WindowColumns& kColumns = declareColumns({"FormNQGoods", "NQG.DBF", {
    {"NQG01", "제품명", 160},
    {"NQG02", " 적립포인트", 90, ColumnAlign::Right},
    {"NQG03", " 공제포인트", 90, ColumnAlign::Right},
    {"NQG04", "현재고량", 80, ColumnAlign::Right}}});

// Binds each box to the field of the same number: the name is stored trimmed, and the points and
// the stock are amounts shown through their masks.
const WindowFields& kFields = declareFields({"FormNQGoods", "NQG.DBF", {
    {"xEditNQG01", "NQG01", FieldShape::Trimmed, {"제 품 명", "", 20}},
    {"xEditNQG02", "NQG02", FieldShape::Amount, {"적립포인트", "999,999,999"}},
    {"xEditNQG03", "NQG03", FieldShape::Amount, {"공제포인트", "999,999,999"}},
    {"xEditNQG04", "NQG04", FieldShape::Amount, {"현재고량", "9,999,999", 9}}}});



} // namespace

FormNQGoods::FormNQGoods(QWidget* parent) : PlacedDialog(QStringLiteral("NQGoods"), 170, 200, parent)
{
    setWindowTitle(QStringLiteral(" 제품정보등록"));
    // Modeless and kept above the other windows: show() returns at once and the register stays
    // open while other windows are used.
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setModal(false);

    grid_ = new TableGridView(table_, kColumns.columns, this);
    grid_->setObjectName(QStringLiteral("DBGridNQG"));

    auto* box = new QGroupBox(this);
    auto* fields = new QGridLayout(box);
    // The boxes come back in kFields order, so index 0 is the name, 1 the accrual points, 2 the
    // deduction points and 3 the stock; the four fields below depend on that order.
    TxEdit* edits[4] = {};
    for (int i = 0; i < 4; ++i) {
        const EntryBox b = entryBox(kFields.bindings[i], box);
        fields->addWidget(b.caption, i, 0);
        fields->addWidget(b.edit, i, 1);
        edits[i] = b.edit;
    }
    name_ = edits[0];
    accrual_ = edits[1];
    deduction_ = edits[2];
    stock_ = edits[3];
    // A note in column 2, beside the deduction and stock rows, that the stock is managed in the
    // stock window.
    fields->addWidget(new QLabel(QStringLiteral("현재고는 { 제품재고관리 }에서"), box), 2, 2);
    fields->addWidget(new QLabel(QStringLiteral("관리할 수 있습니다."), box), 3, 2);
    korean_ = new QCheckBox(QStringLiteral("제품명을 한글로 입력합니다."), this);

    counter_ = new QLabel(this);
    counter_->setObjectName(QStringLiteral("LabelCount"));
    auto* navigator = new TableNavigator(table_, this);

    // Each key gets its own button, built by commandButton, and pressing the key clicks that
    // button.
    keys_ = new KeyMap(this, commandButton);
    new_ = keys_->add(Qt::Key_F2, QStringLiteral("신규입력[F2]"), [this] { startNew(); });
    change_ = keys_->add(Qt::Key_F3, QStringLiteral("자료수정[F3]"), [this] { startChange(); });
    delete_ = keys_->add(Qt::Key_F4, QStringLiteral("자료삭제[F4]"), [this] { remove(); });
    auto* find = keys_->add(Qt::Key_F5, QStringLiteral("자료검색[F5]"), [this] { search(); });
    auto* sort = keys_->add(Qt::Key_F6, QStringLiteral("정렬순서[F6]"), [this] { chooseOrder(); });
    report_ = keys_->add(Qt::Key_F7, QStringLiteral("관리대장[F7]"), [this] { printList(); });
    auto* stock = keys_->add(Qt::Key_F8, QStringLiteral("재고관리[F8]"), [this] {
        // The product as it is now: a rename elsewhere is the name the stock window seeks.
        if (table_.isOpen() && !table_.eof() && !group_->stillThere(table_))
            return;
        // Refreshes the boxes first, so the name handed to the stock window is the current
        // record's stored name, not leftover typing.
        showRecord();
        if (onShowStock)
            onShowStock(name_->text().trimmed());
    });
    auto* saveButton = keys_->add(Qt::Key_F12, QStringLiteral("자료저장[F12]"), [this] { save(); });
    auto* cancelButton = keys_->add(Qt::Key_Escape, QStringLiteral("저장취소[Esc]"), [this] { cancel(); });
    // Escape is bound twice. The group puts the cancel button among the entry buttons and the
    // close button among the list buttons (below).
    auto* close = keys_->add(Qt::Key_Escape, QStringLiteral("작업완료[Esc]"), [this] { reject(); });

    auto* navigation = new QHBoxLayout;
    navigation->addWidget(navigator);
    navigation->addWidget(counter_);
    navigation->addStretch();
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {new_, change_, delete_, find, sort, report_, stock, saveButton, cancelButton, close})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addWidget(korean_);
    layout->addWidget(grid_, 1);
    layout->addLayout(navigation);
    layout->addLayout(buttons);
    resize(760, 520);

    // The list buttons serve browsing and the entry buttons serve a new or changed record; add,
    // change, delete and print also carry the right each needs.
    group_ = new EntryGroup(box, this);
    group_->addListButton(new_, CanAdd);
    group_->addListButton(change_, CanChange);
    group_->addListButton(delete_, CanDelete);
    group_->addListButtons({find, sort});
    group_->addListButton(report_, CanPrint);
    group_->addListButtons({stock, close});
    group_->addEntryButtons({saveButton, cancelButton});
    group_->setBindings(FieldBindings::attach(this, kFields));
    // The name is the product's key in the ledger: a second product of one name
    // would share the first one's stock rows. Tested under this seat's hold (the
    // append lock of a new product), so two seats saving one name store it once.
    group_->setCheck([this](QtTable& t) -> xb::Status {
        // A failed lookup returns its own status and fails the save. A taken name fails as bad
        // input with kProductNameTaken, and save() then puts the caret back in the name box.
        const xb::Result<bool> taken = ProductNameTaken(name_->text().trimmed(), t.recNo());
        if (!taken)
            return taken.status();
        return *taken ? xb::Status::failure(xb::ErrorKind::BadInput, kProductNameTaken) : xb::Status();
    });
    // The grid, the navigator and the group each call showRecord when the current record moves, so
    // the boxes and the counter follow whichever one moved it.
    connect(group_, &EntryGroup::stateChanged, this, &FormNQGoods::stateChanged);
    connect(group_, &EntryGroup::moved, this, &FormNQGoods::showRecord);

    connect(grid_, &TableGridView::recordChanged, this, &FormNQGoods::showRecord);
    connect(grid_, &QAbstractItemView::doubleClicked, change_, &QPushButton::click);
    connect(navigator, &TableNavigator::moved, this, &FormNQGoods::showRecord);
    // Korean or Latin input of the name is a hint to the input method only: Linux
    // input methods offer no portable way to switch their mode.
    connect(korean_, &QCheckBox::toggled, this,
            [this](bool on) { name_->setInputMethodHints(on ? Qt::ImhNone : Qt::ImhPreferLatin); });
}

FormNQGoods::~FormNQGoods() = default;

void FormNQGoods::showEvent(QShowEvent* event)
{
    PlacedDialog::showEvent(event);
    // Runs only on the first showing after an open. done closes the data set, so a window that was
    // closed reopens, reorders and goes back to the top.
    if (table_.isOpen())
        return;
    if (!ShowTableError(OpenTableNQG(QString(), table_, true, false)))
        return;
    // Errors are shown but do not stop the showing. The order stored at the last close is read as
    // a number, and "1" is used when none is stored.
    ShowTableError(table_.setOrder(ReadStringSetting(kSection, QStringLiteral("SORT"), QStringLiteral("1")).toInt()));
    ShowTableError(table_.goTop());
    group_->setState(EntryGroup::State::Viewing);
    // Colours the boxes for viewing right away, as they are at the start.
    stateChanged();
    grid_->loadLayout(kGridKey);
    // The stored default is "Y", so a first run starts with Korean entry of the name.
    korean_->setChecked(ReadStringSetting(kSection, QStringLiteral("NQG01"), QStringLiteral("Y")) == QLatin1String("Y"));
    name_->setInputMethodHints(korean_->isChecked() ? Qt::ImhNone : Qt::ImhPreferLatin);
    showRecord();
}

void FormNQGoods::done(int result)
{
    if (group_->editing())
        cancel();   // closing by the title bar has asked already
    if (table_.isOpen()) {
        // Remembered for the next showing; unkept, it opens in the earlier order.
        std::ignore = WriteStringSetting(kSection, QStringLiteral("SORT"), QString::number(std::max(table_.order(), 1)));
        grid_->saveLayout(kGridKey);
        table_.close();
    }
    // Likewise the box of Korean entry.
    std::ignore = WriteStringSetting(kSection, QStringLiteral("NQG01"), korean_->isChecked() ? QStringLiteral("Y") : QStringLiteral("N"));
    PlacedDialog::done(result);
}

void FormNQGoods::showRecord()
{
    if (!table_.isOpen())
        return;
    ShowTableError(group_->show(table_));
    // The live position and count, for example "3 / 120" on the third of 120 live records.
    counter_->setText(QStringLiteral("%1 / %2").arg(table_.liveRecNo()).arg(table_.liveRecordCount()));
}

void FormNQGoods::stateChanged()
{
    const bool editing = group_->editing();
    // White while a record is being entered or changed, light grey (EB,EB,EB) while browsing.
    for (TxEdit* edit : {name_, accrual_, deduction_, stock_})
        edit->setColor(editing ? QColor(Qt::white) : QColor(0xEB, 0xEB, 0xEB));
}

void FormNQGoods::startNew()
{
    group_->setState(EntryGroup::State::New);
    // A new product starts with a single space in the name and accrual boxes and "0" in the
    // deduction and stock boxes. Selecting the whole name lets the first key typed replace it.
    name_->setText(QStringLiteral(" "));
    accrual_->setText(QStringLiteral(" "));
    deduction_->setText(QStringLiteral("0"));
    stock_->setText(QStringLiteral("0"));
    name_->setFocus();
    name_->selectAll();
}

void FormNQGoods::startChange()
{
    // When the group refuses the change, the window stays as it is. Otherwise the record is shown
    // as it now stands before the boxes open for editing.
    if (!group_->beginChange(table_))
        return;
    showRecord();
    group_->setState(EntryGroup::State::Change);
    name_->setFocus();
    name_->selectAll();
}

void FormNQGoods::save()
{
    // A rename takes the product's ledger rows along in the same unit, with the stock
    // of a ledger it merges with; the name is tested again under the hold (the group's check).
    const EntryGroup::FieldWriter write = [this](QtTable& t) {
        return WriteProduct(t, [this](QtTable& p) { return group_->writeBound(p); });
    };
    // On a failed save, a group still in editing mode has kept the typed values, so the caret goes
    // back to the name.
    if (!group_->saveWith(table_, write)) {
        if (group_->editing()) {   // the name is taken: the user types another
            name_->setFocus();
            name_->selectAll();
        }
        return;
    }
    showRecord();
}

void FormNQGoods::cancel()
{
    group_->cancelEntry();
    showRecord();
}

void FormNQGoods::remove()
{
    // A record deleted or renamed elsewhere is not deleted from here.
    if (!group_->stillThere(table_))
        return;
    // The two "\r" put the question two lines below the product name.
    if (!AskYesNo(table_.trimmed(QStringLiteral("NQG01")) + QStringLiteral("\r\r확실히 삭제하겠습니까?")))
        return;
    // The lock, the delete and any error report are left to DeleteLocked; the window then goes
    // back to browsing and shows the record it is on.
    ShowTableError(DeleteLocked(table_));
    group_->setState(EntryGroup::State::Viewing);
    showRecord();
}

void FormNQGoods::search()
{
    FormNQGoodsSeek seek(this);
    // A chosen record of 0 means nothing was picked, and the data set stays where it was.
    if (seek.exec() == QDialog::Accepted && seek.chosenRecord() != 0)
        ShowTableError(table_.go(seek.chosenRecord()));
    showRecord();
}

void FormNQGoods::chooseOrder()
{
    // The order dialog works on this window's data set, so the grid shows the new order once it
    // closes.
    FormNQGoodsSort sort(table_, this);
    sort.exec();
    showRecord();
}

void FormNQGoods::printList()
{
    // Prints the list from this window's own data set, then refreshes the boxes and the counter.
    NQPrt20 report(table_);
    report.Print(QStringLiteral("제 품 목 록"));
    showRecord();
}

} // namespace nq
