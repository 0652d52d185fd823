/*
 * Keeps the shipments of one dealer, with a grid over the shipment table filtered by DealerNo
 * above an entry box for the current record. EntryGroup binds the edits to the fields in kFields,
 * tracks the viewing, new and change states, enables buttons by rights and state, and performs the
 * save; its stateChanged signal switches the edits between white and grey. The caller sets
 * DealerNo and DealerName before the first show, which opens and filters the table and restores
 * its order, layout and field titles. done stores the order and layout and closes the table.
 */
#include "companies/form_kv_model_main.h"

#include "companies/form_corp_seek.h"
#include "companies/form_kv_model_all.h"
#include "companies/form_kv_model_seek.h"
#include "companies/form_kv_model_set.h"
#include "companies/form_kv_model_sort.h"
#include "companies/kv_prt3_a.h"
#include "companies/shipments.h"
#include "owners/side_records.h"
#include "common/data/locked_write.h"
#include "common/data/table_open.h"
#include "common/data/table_walk.h"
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
#include "common/windows/tx_table.h"

#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <tuple>

namespace nq {
namespace {

// The settings section for the sort order; the grid layout is stored under its own key below.
const QString kSection = QStringLiteral("KVModelMain");
const QString kGridKey = QStringLiteral("KVModelMain");
const QColor kViewGrey(0xEB, 0xEB, 0xEB);
const QColor kModelColumn(0xDA, 0xED, 0xFA);

// The constructor addresses the boxes by position: 0 and 1 are the serial range, 2 the date, 3 to
// 5 the fields with pick lists, 7 and 8 the dealer. Reordering these entries breaks that indexing.
const WindowFields& kFields = declareFields({"FormKVModelMain", "KVMODEL.DBF", {
    {"xEditKVMODEL01", "KVMODEL01", FieldShape::AsStored, {"일련번호", "", 22}},
    {"xEditKVMODEL02", "KVMODEL02", FieldShape::AsStored, {"", "", 22}},
    {"xEditKVMODEL03", "KVMODEL03", FieldShape::Date, {"*출고일자", "9999.99.99"}},
    {"xEditKVMODEL04", "KVMODEL04", FieldShape::Trimmed, {"*모 델 명", "", 44}},
    {"xEditKVMODEL05", "KVMODEL05", FieldShape::Trimmed, {"*제품사양", "", 22}},
    {"xEditKVMODEL06", "KVMODEL06", FieldShape::Trimmed, {"*수 입 원", "", 22}},
    {"xEditKVMODEL09", "KVMODEL09", FieldShape::AsStored, {"맵시리얼", "", 22}},
    {"xEditKVMODEL07", "KVMODEL07", FieldShape::AsStored, {"판매점코드", "", 10}},
    {"xEditKVMODEL08", "KVMODEL08", FieldShape::AsStored, {"판 매 점", "", 40}}}});

// The pick lists of the model, product details and importer fields.
const char* const kPickLists[] = {"JHM03", "JHM04", "JHM08"};

// The mask's dots are removed before the blank test, so an untouched date such as "    .  .  "
// counts as empty.
bool blankDate(const TxEdit* edit)
{
    return QString(edit->text()).remove(QLatin1Char('.')).trimmed().isEmpty();
}

} // namespace

FormKVModelMain::FormKVModelMain(QWidget* parent) : PlacedDialog(QStringLiteral("ModelMain"), 140, 130, parent)
{
    setObjectName(QStringLiteral("FormKVModelMain"));

    grid_ = new TableGridView(table_, ShipmentColumns(), this);
    grid_->setObjectName(QStringLiteral("DBGridModel"));
    auto* menu = new QMenu(grid_);
    menu->addAction(QStringLiteral("&1. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"), grid_,
                    [this] { grid_->chooseFont(); });
    menu->addAction(QStringLiteral("&2. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다"), grid_,
                    [] { ShowTableError(ResetGridLayout(kGridKey)); });
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid_, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint& at) { menu->popup(grid_->viewport()->mapToGlobal(at)); });

    auto* box = new QGroupBox(this);
    auto* fields = new QGridLayout(box);
    std::vector<EntryBox> boxes;
    for (int i = 0; i < kFields.bindings.size(); ++i) {
        std::function<void()> onCaption;
        // A click on a caption opens the calendar for the date or the pick list for entries 3 to
        // 5, which map to lists 0 to 2.
        if (i == 2)
            onCaption = [this] { pickDate(); };
        else if (i >= 3 && i <= 5)
            onCaption = [this, i] { pickInto(named_[std::size_t(i - 3)], kPickLists[i - 3]); };
        boxes.push_back(entryBox(kFields.bindings[i], box, onCaption));
        TxEdit* e = boxes.back().edit;
        // As wide as the field (or its entry mask) in digits, a long model name capped.
        const BoxLook& look = kFields.bindings[i].look;
        // The width is the field length or the mask length, whichever is larger, capped at 44
        // digits, plus 2. For example, a date with mask "9999.99.99" gets 12 digit widths.
        const int width = std::min(std::max(look.length, int(look.format.size())), 44);
        e->setFixedWidth(e->fontMetrics().horizontalAdvance(QLatin1Char('0')) * (width + 2));
    }
    first_ = boxes[0].edit;
    date_ = boxes[2].edit;
    for (int i = 0; i < 3; ++i) {
        named_[std::size_t(i)] = boxes[std::size_t(3 + i)].edit;
        captions_[std::size_t(i)] = boxes[std::size_t(3 + i)].caption;
    }
    dealerNo_ = boxes[7].edit;
    dealerName_ = boxes[8].edit;
    auto* serials = new QHBoxLayout;
    serials->addWidget(boxes[0].edit);
    serials->addWidget(new QLabel(QStringLiteral("부터"), box));
    serials->addWidget(boxes[1].edit);
    serials->addWidget(new QLabel(QStringLiteral("까지"), box));
    serials->addStretch();
    fields->addWidget(boxes[0].caption, 0, 0);
    fields->addLayout(serials, 0, 1);
    // The serial range fills row 0, and boxes 2 to 8 take rows 1 to 7. row ends at 8, so row-1
    // places the dealer button beside the dealer name.
    int row = 1;
    for (std::size_t i = 2; i < boxes.size(); ++i) {
        fields->addWidget(boxes[i].caption, row, 0);
        fields->addWidget(boxes[i].edit, row++, 1, Qt::AlignLeft);
    }

    // Enter in a blank field with a pick list opens it, as its caption does.
    date_->setOnKeyDown([this](int& key, Qt::KeyboardModifiers) {
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && blankDate(date_)) {
            // Setting key to 0 swallows the Enter, so the focus stays on the field while the
            // calendar opens.
            key = 0;
            pickDate();
        }
    });
    for (std::size_t i = 0; i < 3; ++i)
        named_[i]->setOnKeyDown([this, i](int& key, Qt::KeyboardModifiers) {
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && named_[i]->text().trimmed().isEmpty()) {
                key = 0;
                pickInto(named_[i], kPickLists[i]);
            }
        });

    rows_ = new QLabel(this);
    rows_->setObjectName(QStringLiteral("LabelRowCount"));
    auto* navigator = new TableNavigator(table_, this);

    keys_ = new KeyMap(this, commandButton);
    auto* add = keys_->add(Qt::Key_F2, QStringLiteral("신규[F2]"), [this] { startNew(); });
    auto* change = keys_->add(Qt::Key_F3, QStringLiteral("수정[F3]"), [this] { startChange(); });
    auto* del = keys_->add(Qt::Key_F4, QStringLiteral("삭제[F4]"), [this] { remove(); });
    auto* find = keys_->add(Qt::Key_F5, QStringLiteral("검색[F5]"), [this] { search(); });
    auto* order = keys_->add(Qt::Key_F6, QStringLiteral("정렬[F6]"), [this] { sort(); });
    auto* all = keys_->add(Qt::Key_F7, QStringLiteral("전체자료[F7]"), [this] { allShipments(); });
    auto* print = keys_->add(Qt::Key_F9, QStringLiteral("보고서[F9]"), [this] { report(); });
    // Key 0 gives this button no shortcut; the dealer button below likewise has none.
    auto* setup = keys_->add(0, QStringLiteral("환경설정"), [this] { settings(); });
    save_ = keys_->add(Qt::Key_F12, QStringLiteral("저장[F12]"), [this] { save(); });
    auto* exit = keys_->add(Qt::Key_Escape, QStringLiteral("취소/종료[Esc]"), [this] { cancelOrClose(); });
    auto* dealer = keys_->add(0, QStringLiteral("업체관리에서 검색"), [this] { pickDealer(); }, box);
    fields->addWidget(dealer, row - 1, 2);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(navigator);
    buttons->addWidget(rows_);
    buttons->addStretch();
    for (QPushButton* b : {add, change, del, find, order, all, print, setup, save_, exit})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_, 1);
    layout->addWidget(box);
    layout->addLayout(buttons);
    resize(1000, 640);

    group_ = new EntryGroup(box, this);
    group_->addListButton(add, CanAdd);
    group_->addListButton(change, CanChange);
    group_->addListButton(del, CanDelete);
    // Reports are enabled only with the print right and a callback set.
    group_->addListButton(print, [this] { return CanPrint() && bool(OnReport); });
    group_->addListButton(setup, CanAdmin);
    group_->addListButton(all, [this] { return bool(OnAllShipments); });
    // A search while a shipment is typed would put the found row under the entry and
    // save onto it: it waits for the entry to end.
    group_->addListButtons({find, order});
    // Saving is held per the dealer pinned in owner_, which showEvent sets before the table opens.
    group_->setSaveHold(OwnerSaveHold(&owner_));
    group_->addEntryButtons({save_, dealer});
    group_->setBindings(FieldBindings::attach(this, kFields));
    group_->setTable(table_);
    connect(group_, &EntryGroup::moved, this, &FormKVModelMain::ShowRecord);
    // The dealer fields are typed into only by ClearEntry and pickDealer, never by the user.
    dealerNo_->setReadOnly(true);
    dealerName_->setReadOnly(true);
    connect(group_, &EntryGroup::stateChanged, this, [this] {
        if (group_->editing())
            BeginEdit();
        else
            EndEdit();
    });
    connect(grid_, &TableGridView::recordChanged, this, &FormKVModelMain::ShowRecord);
    connect(navigator, &TableNavigator::moved, this, &FormKVModelMain::ShowRecord);

    // Defaults for the F7 and F9 callbacks; a caller may replace them after construction.
    OnAllShipments = [](FormKVModelMain& window) {
        FormKVModelAll all(&window);
        all.OwnerDataSet = &window.table();
        all.exec();
    };
    OnReport = [](FormKVModelMain& window) {
        PrintDealerShipments(window.table(), window.DealerNo, window.DealerName, &window);
    };
}

FormKVModelMain::~FormKVModelMain() = default;

QString FormKVModelMain::BaseFilter() const
{
    // The filter is rebuilt from DealerNo on each call, so it follows any later change to
    // DealerNo.
    return DealerFilter(DealerNo);
}

void FormKVModelMain::showEvent(QShowEvent* event)
{
    PlacedDialog::showEvent(event);
    // The table opens only once; later spontaneous shows keep the position and the entry state.
    if (table_.isOpen() || event->spontaneous())
        return;
    setWindowTitle(QStringLiteral(" 일련번호 출고현황 - ") + DealerName.trimmed());
    // The pinned owner is the dealer named by DealerNo at the first show.
    owner_ = Owner{OwnerKind::Company, DealerNo};
    PinOwner(owner_);
    grid_->setFixedColor(GetFormColor());
    if (!ShowTableError(OpenTableKVMODEL(GetDataFolder(), table_, true, false)))
        return;
    ShowTableError(table_.setOrder(ReadStringSetting(kSection, QStringLiteral("SORT"), QStringLiteral("1")).toInt()));
    // The filter comes after the order and before goBottom, so goBottom lands on the dealer's last
    // shipment in that order.
    ShowTableError(table_.setFilter(BaseFilter()));
    ShowTableError(table_.goBottom());
    countRows();
    group_->setState(EntryGroup::State::Viewing);
    // EndEdit greys the edits and puts the focus on the grid.
    EndEdit();
    grid_->loadLayout(kGridKey);
    LoadSettings();   // after the layout, which brings the designed titles
    CurrentSort();
    ShowRecord();
}

void FormKVModelMain::done(int result)
{
    if (busy())
        return;
    if (table_.isOpen()) {
        // Unkept, the next showing has the order it had.
        std::ignore = WriteStringSetting(kSection, QStringLiteral("SORT"), QString::number(std::max(table_.order(), 1)));
        grid_->saveLayout(kGridKey);
        table_.close();
    }
    PlacedDialog::done(result);
}

void FormKVModelMain::countRows()
{
    // A failed count is shown and treated as 0 rows, which also blocks delete.
    const xb::Result<int> rows = CountRecords(table_);
    ShowTableError(rows.status());
    rowCount_ = rows ? *rows : 0;
    rows_->setText(QString::number(rowCount_));
}

void FormKVModelMain::ShowRecord()
{
    // While an entry is being typed, moving the grid must not overwrite the typed values.
    if (!table_.isOpen() || group_->editing())
        return;
    if (table_.eof()) {
        // Past the last row the entry is emptied instead of showing stale values.
        group_->bindings().clear();
        return;
    }
    ShowTableError(group_->show(table_));
}

void FormKVModelMain::ClearEntry()
{
    group_->bindings().clear();
    // A new shipment starts with today's date and this window's dealer.
    date_->setText(QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd")));
    dealerNo_->setText(DealerNo);
    dealerName_->setText(DealerName);
}

void FormKVModelMain::LoadSettings()
{
    const ShipmentLabels labels = ReadShipmentLabels();
    QVector<GridColumnDef> columns = grid_->gridModel()->columns();
    for (int i = 0; i < 3; ++i) {
        const QString title = ShipmentFieldTitle(labels, i);
        captions_[std::size_t(i)]->setText(QStringLiteral("*") + title);
        // Fields follow from the index, for example i = 2 gives KVMODEL06. The grid caption and
        // the entry caption get the same title, the entry's marked with "*".
        const QString field = QStringLiteral("KVMODEL0") + QString::number(4 + i);
        for (GridColumnDef& c : columns)
            if (c.field == field)
                c.caption = title;
        // Latin input is preferred only for the fields that the stored labels flag as Latin.
        named_[std::size_t(i)]->setInputMethodHints(labels.latin[std::size_t(i)] ? Qt::ImhPreferLatin : Qt::ImhNone);
    }
    grid_->gridModel()->setColumns(columns);
}

void FormKVModelMain::CurrentSort()
{
    // The grid paints the column of the current tag yellow itself; the model column
    // always stands out in light blue, over the yellow of its own order.
    highlightColumn(grid_, QStringLiteral("KVMODEL04"), kModelColumn);
}

void FormKVModelMain::BeginEdit()
{
    for (QWidget* w : group_->bindings().widgets())
        if (auto* edit = qobject_cast<TxEdit*>(w); edit && !edit->isReadOnly())
            edit->setColor(Qt::white);
    first_->setFocus();
    first_->selectAll();
}

void FormKVModelMain::EndEdit()
{
    group_->setState(EntryGroup::State::Viewing);
    for (QWidget* w : group_->bindings().widgets())
        if (auto* edit = qobject_cast<TxEdit*>(w))
            edit->setColor(kViewGrey);
    grid_->setFocus();
}

void FormKVModelMain::startNew()
{
    if (!table_.isOpen())
        return;
    group_->setState(EntryGroup::State::New);
    ClearEntry();
}

void FormKVModelMain::startChange()
{
    if (!group_->beginChange(table_))
        return;
    // Refreshes the fields from the current record before the state changes, since ShowRecord does
    // nothing once editing.
    ShowRecord();
    group_->setState(EntryGroup::State::Change);
}

void FormKVModelMain::save()
{
    if (!table_.isOpen())
        return;
    const bool adding = group_->state() == EntryGroup::State::New;
    // Before the write, the callback stores ShipmentSearchKey in KVMODEL66. On failure the entry
    // stays open with the focus on the first serial.
    if (!group_->saveBound(table_, nullptr,
                           [](QtTable& t) { return t.setText(QStringLiteral("KVMODEL66"), ShipmentSearchKey(t)); })) {
        first_->setFocus();
        return;
    }
    // The count changes when a record is added, or when a changed record now names another dealer
    // and leaves the filter.
    if (adding || table_.trimmed(QStringLiteral("KVMODEL07")) != DealerNo.trimmed())
        countRows();
    ShowRecord();
}

void FormKVModelMain::cancelOrClose()
{
    if (group_->editing()) {
        // Cancel throws away the typed values and shows the stored record again.
        group_->cancelEntry();
        ShowRecord();
        return;
    }
    reject();
}

void FormKVModelMain::remove()
{
    if (!table_.isOpen() || table_.eof() || rowCount_ == 0) {
        ShowMessageOK(QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));
        return;
    }
    // If the record has gone, only the count is refreshed and nothing is deleted.
    if (!group_->stillThere(table_)) {
        countRows();
        return;
    }
    const QString question = table_.text(QStringLiteral("KVMODEL01")) + QStringLiteral("~") +
                             table_.text(QStringLiteral("KVMODEL02")) + QStringLiteral("\r") +
                             table_.text(QStringLiteral("KVMODEL03")) + QStringLiteral("\r\r 확실히 삭제하겠습니까 ?");
    if (!AskYesNo(question))
        return;
    ShowTableError(DeleteLocked(table_));
    countRows();
    ShowRecord();
}

void FormKVModelMain::search()
{
    if (!table_.isOpen())
        return;
    // The shipment chosen may be another dealer's: it becomes the current row all the
    // same, outside the dealer filter.
    if (const std::uint32_t record = SeekShipment(rowCount_, BaseFilter(), this))
        ShowTableError(table_.go(record));
    ShowRecord();
}

void FormKVModelMain::sort()
{
    if (!table_.isOpen())
        return;
    FormKVModelSort order(table_, this);
    order.exec();
    CurrentSort();
    ShowRecord();
}

void FormKVModelMain::allShipments()
{
    if (!table_.isOpen() || !OnAllShipments)
        return;
    OnAllShipments(*this);
    // The other window may have closed and reopened this table during an import, so the filter,
    // position and count are all set again.
    ShowTableError(table_.setFilter(BaseFilter()));
    ShowTableError(table_.goBottom());
    countRows();
    ShowRecord();
}

void FormKVModelMain::report()
{
    if (table_.isOpen() && OnReport)
        OnReport(*this);
    ShowRecord();
}

void FormKVModelMain::settings()
{
    FormKVModelSet set(this);
    // The titles are reloaded only when the settings dialog was accepted.
    if (set.exec() == QDialog::Accepted)
        LoadSettings();
}

void FormKVModelMain::pickDealer()
{
    const CorpChoice company = SeekCompany(QString(), this);
    if (!company.chosen)
        return;
    dealerNo_->setText(company.CompanyNo);
    dealerName_->setText(company.CompanyName);
}

void FormKVModelMain::pickInto(TxEdit* edit, const char* list)
{
    // Pickers work only during entry, since the chosen value is written straight into the edit.
    if (!group_->editing())
        return;
    TxTable pick;
    // The edit keeps its text when the pick is cancelled.
    if (pick.PickValue(QString::fromLatin1(list), this))
        edit->setText(pick.Value);
    edit->setFocus();
}

void FormKVModelMain::pickDate()
{
    if (!group_->editing())
        return;
    QString date = date_->text();
    // PickDate starts from the typed date and changes it only on a choice.
    if (PickDate(date, this))
        date_->setText(date);
    date_->setFocus();
}

} // namespace nq
