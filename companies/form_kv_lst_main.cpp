/*
 * Keeps one owner's ledger rows, a company or a customer chosen by Kind and Number, in three tabs:
 * an entry tab with grid and EntryGroup, and two overview tabs that list balances and period
 * dealings and save them as workbooks. The first non-spontaneous show pins the owner, opens the
 * ledger scoped and filtered to the owner key, and reads the three options; done saves the grid
 * layout and the options. Amount rules run as boxes are left or answered, and a refused rule
 * blocks the save. A save writes the row and recalculates the balances from its earliest date in
 * one unit.
 */
#include "companies/form_kv_lst_main.h"

#include "companies/ledger_overviews.h"
#include "companies/ledger_rules.h"
#include "companies/ledger_statement.h"
#include "owners/side_records.h"
#include "common/data/ledger_tables.h"
#include "common/data/locked_write.h"
#include "common/data/table_open.h"
#include "common/data/table_walk.h"
#include "common/data/write_unit.h"
#include "common/settings/data_folder.h"
#include "common/settings/file_picker.h"
#include "common/settings/messages.h"
#include "common/settings/rights.h"
#include "common/settings/settings_files.h"
#include "common/settings/wait_cursor.h"
#include "common/text/routines_numbers.h"
#include "common/text/routines_text.h"
#include "common/widgets/entry_group.h"
#include "common/widgets/key_map.h"
#include "common/widgets/table_grid_view.h"
#include "common/widgets/table_navigator.h"
#include "common/widgets/masked_value.h"
#include "common/widgets/tx_edit.h"
#include "common/widgets/window_declarations.h"
#include "common/widgets/window_parts.h"
#include "common/windows/form_kv_calendar.h"
#include "common/windows/tx_table.h"
#include "platform/clock.h"
#include "platform/shell_service.h"
#include "xbase/bulk_commit.h"

#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <tuple>

namespace nq {
namespace {

// Settings section holding the three option check boxes.
const QString kSection = QStringLiteral("LSTMAIN");
const QString kGridKey = QStringLiteral("KVLstMain");
const QColor kViewGrey(0xEB, 0xEB, 0xEB);

// An empty stored value stays empty; otherwise its whole number is formatted through the column's
// mask and trimmed.
QString grouped(const QString& stored, const char* format)
{
    const QString value = stored.trimmed();
    if (value.isEmpty())
        return {};
    return FormatNumberMask(QString::number(ValInt(value)), QString::fromLatin1(format)).trimmed();
}

QString amountText(const QString& stored)
{
    return grouped(stored, "#,###,###,###,##0");
}

// The note and date columns are declared twice, so they appear at both ends of the row, around the
// amounts.
const WindowColumns& kColumns = declareColumns({"FormKVLstMain", "KVLST.DBF", {
    {"KVLST02", "적요일자", 80},
    {"KVLST03", "거래내용", 160},
    {"KVLST09", "비고사항", 100},
    {"KVLST10", "거래단가", 80, ColumnAlign::Right, [](const QString& s) { return grouped(s, "###,###,##0"); }},
    {"KVLST12", "부가세", 70, ColumnAlign::Right, [](const QString& s) { return grouped(s, "##,###,##0"); }},
    {"KVLST11", "수량", 60, ColumnAlign::Right, [](const QString& s) { return grouped(s, "#,###,##0"); }},
    {"KVLST04", "거래금액", 100, ColumnAlign::Right, amountText},
    {"KVLST06", "입금금액", 100, ColumnAlign::Right, amountText},
    {"KVLST05", "미수금액", 100, ColumnAlign::Right, amountText},
    {"KVLST07", "미수잔액", 110, ColumnAlign::Right, amountText},
    {"KVLST09", "비고사항", 120},
    {"KVLST02", "적요일자", 80},
    {"KVLST08", "적요시간", 60}}});

// The memo binding is last; the entry loop stops before it and gives it its own plain text box.
const WindowFields& kFields = declareFields({"FormKVLstMain", "KVLST.DBF", {
    {"xEditKVLST02", "KVLST02", FieldShape::AsStored, {"*적요일자", "9999.99.99", 0, kRequired}},
    {"xEditKVLST03", "KVLST03", FieldShape::Trimmed, {"*거래내용", "", 52}},
    {"xEditKVLST09", "KVLST09", FieldShape::Trimmed, {"비고사항", "", 52}},
    {"xEditKVLST10", "KVLST10", FieldShape::Amount, {"거래단가", "999,999,999"}},
    {"xEditKVLST12", "KVLST12", FieldShape::Amount, {"부 가 세", "99,999,999"}},
    {"xEditKVLST11", "KVLST11", FieldShape::Amount, {"수    량", "999,999"}},
    {"xEditKVLST04", "KVLST04", FieldShape::Amount, {"거래금액", "9,999,999,999,999"}},
    {"xEditKVLST06", "KVLST06", FieldShape::Amount, {"입금금액", "9,999,999,999,999"}},
    {"xEditKVLST05", "KVLST05", FieldShape::Amount, {"미수금액", "9,999,999,999,999"}},
    {"MemoKVLST88", "KVLST88", FieldShape::Memo}}});

// The widest value of each number column, sign and commas included: a column is
// never narrower, so no amount the ledger keeps is cut.
const std::pair<const char*, const char*> kWidestNumbers[] = {
    {"KVLST10", "-999,999,999"},       {"KVLST12", "-99,999,999"},        {"KVLST11", "-9,999,999"},
    {"KVLST04", "-9,999,999,999,999"}, {"KVLST06", "-9,999,999,999,999"}, {"KVLST05", "-9,999,999,999,999"},
    {"KVLST07", "-9,999,999,999,999"}};

// Index 0 is the entry tab, and indexes 1 and 2 are the two overviews.
const char* const kTabTitles[] = {" 자료관리 ", " 업체별 미수잔액 ", " 기간별 거래내역 "};
const char* const kWorkbookTopics[] = {"업체미수", "기간거래"};

bool isEnter(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// While the window's own code walks and writes the table, the grid neither reads
// nor follows it; it reads again afterwards.
struct ControlsOff {
    // enableControls runs in the destructor, so it runs on every way out of the scope that holds
    // this object.
    explicit ControlsOff(QtTable& t) : table(t) { table.disableControls(); }
    ~ControlsOff() { table.enableControls(); }
    QtTable& table;
};

std::int64_t digits(const TxEdit* edit)
{
    return DigitsOnly(edit->text(), true).toLongLong();
}

} // namespace

FormKVLstMain::FormKVLstMain(QWidget* parent) : PlacedDialog(QStringLiteral("LstMain"), 140, 130, parent)
{
    setObjectName(QStringLiteral("FormKVLstMain"));
    setWindowTitle(QStringLiteral(" 거래내역"));
    keys_ = new KeyMap(this, commandButton);
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("PageControl"));
    auto* entry = new QWidget(tabs_);
    buildEntryTab(entry);
    tabs_->addTab(entry, QString::fromUtf8(kTabTitles[0]));
    // Tabs 1 and 2 share one builder that is told which overview it makes.
    for (int i = 1; i <= 2; ++i)
        tabs_->addTab(buildOverviewTab(i), QString::fromUtf8(kTabTitles[i]));
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
        // Overviews fill only after the first show, when the table is open and the period boxes
        // hold their dates.
        if (index > 0 && shown_)
            fillOverview(index);
    });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    // Wide enough for every column up to the balance, the one the window is for.
    resize(1200, 640);

    // Public hooks with default handlers; the print and settings buttons are enabled only while
    // the right holds and the hook is set.
    OnReport = [](FormKVLstMain& window) { PrintLedgerStatement(window); };
    OnSettings = [](FormKVLstMain& window) { EditStatementSettings(&window); };
}

FormKVLstMain::~FormKVLstMain() = default;

void FormKVLstMain::buildEntryTab(QWidget* page)
{
    grid_ = new TableGridView(table_, kColumns.columns, page);
    grid_->setObjectName(QStringLiteral("DBGridLst"));
    auto* menu = new QMenu(grid_);
    menu->addAction(QStringLiteral("&1. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"), grid_,
                    [this] {
                        // A new font changes the text widths, so the number columns are widened
                        // again to fit their widest values.
                        if (grid_->chooseFont())
                            fitNumberColumns();
                    });
    menu->addAction(QStringLiteral("&2. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다"), grid_,
                    [] { ShowTableError(ResetGridLayout(kGridKey)); });
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid_, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint& at) { menu->popup(grid_->viewport()->mapToGlobal(at)); });

    auto* box = new QGroupBox(page);
    box->setObjectName(QStringLiteral("GroupBoxEntry"));
    auto* fields = new QGridLayout(box);
    std::vector<EntryBox> boxes;
    // The last binding, the memo, is left out of this loop.
    for (int i = 0; i < kFields.bindings.size() - 1; ++i) {
        std::function<void()> onCaption;
        if (i == 0)
            onCaption = [this] { pickDate(); };
        else if (i == 1)
            onCaption = [this] { pickContent(); };
        boxes.push_back(entryBox(kFields.bindings[i], box, onCaption));
        const BoxLook& look = kFields.bindings[i].look;
        // The width in characters is the larger of the length and the mask, capped at 40, plus 3:
        // the amount mask of 17 characters gives 20 zero widths, and content of 52 is capped to
        // 43.
        const int width = std::min(std::max(look.length, int(look.format.size())), 40);
        boxes.back().edit->setFixedWidth(boxes.back().edit->fontMetrics().horizontalAdvance(QLatin1Char('0')) *
                                         (width + 3));
    }
    // The indexes follow the order of kFields.
    date_ = boxes[0].edit;
    content_ = boxes[1].edit;
    note_ = boxes[2].edit;
    price_ = boxes[3].edit;
    vat_ = boxes[4].edit;
    quantity_ = boxes[5].edit;
    amount_ = boxes[6].edit;
    paid_ = boxes[7].edit;
    receivable_ = boxes[8].edit;
    // Text fields on the left, the numbers in the middle.
    for (int i = 0; i < 3; ++i) {
        fields->addWidget(boxes[std::size_t(i)].caption, i, 0);
        fields->addWidget(boxes[std::size_t(i)].edit, i, 1, Qt::AlignLeft);
    }
    // The six number boxes take two column pairs of three rows: indexes 3 to 5 go to column 2,
    // indexes 6 to 8 to column 4, so paid (index 7) sits at row 1, column 4.
    for (int i = 3; i < 9; ++i) {
        const int row = (i - 3) % 3;
        const int column = 2 + ((i - 3) / 3) * 2;
        fields->addWidget(boxes[std::size_t(i)].caption, row, column);
        fields->addWidget(boxes[std::size_t(i)].edit, row, column + 1, Qt::AlignLeft);
    }
    memo_ = new QPlainTextEdit(box);
    memo_->setObjectName(QStringLiteral("MemoKVLST88"));
    memo_->setMinimumHeight(48);
    memo_->setMaximumHeight(72);
    fields->addWidget(memo_, 3, 0, 1, 6);
    carryDate_ = new QCheckBox(QStringLiteral("적요일자를 마지막 적요일자로 자동입력"), box);
    vatOption_ = new QCheckBox(QStringLiteral("거래금액의 10%를 부가세에 자동으로 할당합니다."), box);
    paidOption_ = new QCheckBox(QStringLiteral("거래금액을 입금금액에 자동으로 할당합니다."), box);
    carryDate_->setObjectName(QStringLiteral("CheckBoxLST02"));
    vatOption_->setObjectName(QStringLiteral("CheckBoxLST12"));
    paidOption_->setObjectName(QStringLiteral("CheckBoxLST06"));
    auto* options = new QHBoxLayout;
    for (QCheckBox* option : {carryDate_, vatOption_, paidOption_})
        options->addWidget(option);
    options->addStretch();
    fields->addLayout(options, 4, 0, 1, 6);
    fields->setColumnStretch(5, 1);

    // The rules run as the user leaves a box or answers in it.
    connect(price_, &TxEdit::exited, this, [this] { priceRule(); });
    connect(quantity_, &TxEdit::exited, this, [this] { amountRule(); });
    connect(vat_, &TxEdit::exited, this, [this] { amountRule(); });
    // The VAT option feeds the price rule, so ticking it works the amounts out again.
    connect(vatOption_, &QCheckBox::clicked, this, [this] { priceRule(); });
    connect(paidOption_, &QCheckBox::clicked, this, [this] { amountRule(); });
    // Enter in the paid box works out the receivable; the key is not swallowed.
    paid_->setOnKeyDown([this](int& key, Qt::KeyboardModifiers) {
        if (isEnter(key))
            receivableRule();
    });
    // textEdited fires only on the user's typing, so a receivable set by the rules does not count
    // as typed.
    connect(receivable_, &QLineEdit::textEdited, this, [this] { receivableTyped_ = true; });
    // textChanged fires on any change, including the rules' setText, so the receivable follows
    // every new amount or paid value.
    for (TxEdit* edit : {amount_, paid_})
        connect(edit, &QLineEdit::textChanged, this, [this] { followReceivable(); });
    date_->setOnKeyDown([this](int& key, Qt::KeyboardModifiers) {
        if (isEnter(key) && IsBlank(date_->text())) {
            key = 0;
            pickDate();
        }
    });
    // In both the content and the note box, Enter while the content is blank opens the content
    // picker.
    for (TxEdit* edit : {content_, note_})
        edit->setOnKeyDown([this](int& key, Qt::KeyboardModifiers) {
            if (isEnter(key) && IsBlank(content_->text())) {
                key = 0;
                pickContent();
            }
        });

    name_ = new QLabel(page);
    name_->setObjectName(QStringLiteral("LabelName"));
    rows_ = new QLabel(page);
    rows_->setObjectName(QStringLiteral("LabelCount"));
    auto* navigator = new TableNavigator(table_, page);

    auto* add = keys_->add(Qt::Key_F2, QStringLiteral("신규입력[F2]"), [this] { startNew(); }, page);
    auto* change = keys_->add(Qt::Key_F3, QStringLiteral("자료수정[F3]"), [this] { startChange(); }, page);
    auto* del = keys_->add(Qt::Key_F4, QStringLiteral("자료삭제[F4]"), [this] { remove(); }, page);
    auto* balance = keys_->add(Qt::Key_F7, QStringLiteral("잔액계산[F7]"), [this] { recalcAll(); }, page);
    auto* print = keys_->add(Qt::Key_F9, QStringLiteral("보 고 서[F9]"), [this] { report(); }, page);
    auto* setup = keys_->add(0, QStringLiteral("환경설정"), [this] { settings(); }, page);
    save_ = keys_->add(Qt::Key_F12, QStringLiteral("자료저장[F12]"), [this] { save(); }, page);
    auto* cancelButton = keys_->add(Qt::Key_Escape, QStringLiteral("취소[Esc]"), [this] { cancel(); }, page);
    auto* done = keys_->add(Qt::Key_Escape, QStringLiteral("완료[Esc]"), [this] { reject(); }, page);

    auto* top = new QHBoxLayout;
    top->addWidget(navigator);
    top->addWidget(rows_);
    top->addWidget(name_);
    top->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {add, change, del, balance, print, setup, save_, cancelButton, done})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addWidget(grid_, 1);
    layout->addWidget(box);
    layout->addLayout(buttons);

    group_ = new EntryGroup(box, this);
    group_->addListButton(add, CanAdd);
    group_->addListButton(change, CanChange);
    group_->addListButton(del, CanDelete);
    // The right is checked together with the hook, so an unset OnReport keeps the button disabled.
    group_->addListButton(print, [this] { return CanPrint() && bool(OnReport); });
    group_->addListButton(setup, [this] { return CanAdmin() && bool(OnSettings); });
    group_->addListButtons({balance, done});
    // A save holds the company, then the ledger whole (the order of every path that
    // takes both: the owner, then its table), so that the row and every balance it
    // moves are written with no other seat's save or run between, flushed once.
    group_->setSaveHold([this, ownerHold = OwnerSaveHold(&owner_)](const std::function<xb::Status()>& save) {
        return ownerHold([&] {
            return UnderFileLock(table_, [&]() -> xb::Status {
                // The bulk commit is finished only when the save succeeds; a failed save returns
                // its status without finish.
                xb::BulkCommit bulk(table_.engine());
                if (xb::Status s = save(); !s)
                    return s;
                return bulk.finish();
            });
        });
    });
    group_->addEntryButtons({save_, cancelButton});
    group_->setBindings(FieldBindings::attach(this, kFields));
    group_->setTable(table_);
    connect(group_, &EntryGroup::moved, this, &FormKVLstMain::ShowRecord);
    // The group's state decides the look: BeginEdit for New and Change, EndEdit for Viewing.
    connect(group_, &EntryGroup::stateChanged, this, [this] {
        if (group_->editing())
            BeginEdit();
        else
            EndEdit();
    });
    connect(grid_, &TableGridView::recordChanged, this, &FormKVLstMain::ShowRecord);
    connect(navigator, &TableNavigator::moved, this, &FormKVLstMain::ShowRecord);
    // A refresh of rows written elsewhere recounts the rows.
    connect(navigator, &TableNavigator::refreshed, this, &FormKVLstMain::countRows);
}

QWidget* FormKVLstMain::buildOverviewTab(int index)
{
    auto* page = new QWidget(tabs_);
    auto* list = new QTableWidget(page);
    list->setObjectName(index == 1 ? QStringLiteral("GridCompany") : QStringLiteral("GridPeriod"));
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->verticalHeader()->setVisible(false);
    list->verticalHeader()->setDefaultSectionSize(20);
    // Index 1 fills slot 0 and index 2 fills slot 1, in lists_, cutNotices_ and overviews_ alike.
    lists_[index - 1] = list;
    auto* notice = new QLabel(page);
    notice->setObjectName(index == 1 ? QStringLiteral("LabelCompanyCut") : QStringLiteral("LabelPeriodCut"));
    notice->setStyleSheet(QStringLiteral("color: #c00000"));
    cutNotices_[index - 1] = notice;

    auto* buttons = new QHBoxLayout;
    // Only the period tab has a date range, each box with a button that opens the calendar from
    // the box's date.
    if (index == 2) {
        from_ = valueBox(QStringLiteral("xEditFrom"), QStringLiteral("9999.99.99"), page);
        to_ = valueBox(QStringLiteral("xEditTo"), QStringLiteral("9999.99.99"), page);
        for (TxEdit* edit : {from_, to_}) {
            edit->setFixedWidth(edit->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 13);
            auto* pick = windowButton(edit == from_ ? QStringLiteral("부터") : QStringLiteral("까지"), page);
            connect(pick, &QPushButton::clicked, this, [this, edit] {
                QString date = edit->text();
                if (PickDate(date, this))
                    edit->setText(date);
            });
            buttons->addWidget(edit);
            buttons->addWidget(pick);
        }
    }
    buttons->addWidget(notice, 1);
    // These keys are registered on each overview page, like the entry tab's keys on its own page.
    buttons->addWidget(keys_->add(Qt::Key_F4, QStringLiteral(" 화면갱신[F4]"), [this, index] { fillOverview(index); }, page));
    buttons->addWidget(
        keys_->add(Qt::Key_F5, QStringLiteral(" 엑셀로 저장[F5] "), [this, index] { saveOverview(index); }, page));
    buttons->addWidget(keys_->add(Qt::Key_Escape, QStringLiteral("닫기[Esc]"), [this] { reject(); }, page));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(list, 1);
    layout->addLayout(buttons);
    return page;
}

QString FormKVLstMain::OwnerKey() const
{
    return LedgerOwnerKey(Number, Kind);
}

QString FormKVLstMain::BaseFilter() const
{
    return LedgerOwnerFilter(OwnerKey());
}

void FormKVLstMain::showTab(int index)
{
    tabs_->setCurrentIndex(index);
}

void FormKVLstMain::showEvent(QShowEvent* event)
{
    PlacedDialog::showEvent(event);
    if (shown_ || event->spontaneous())
        return;
    shown_ = true;
    // "C" makes the owner a company; any other Kind makes it a customer.
    owner_ = Owner{Kind == QLatin1String("C") ? OwnerKind::Company : OwnerKind::Customer, Number};
    PinOwner(owner_);
    tabs_->setCurrentIndex(0);
    grid_->setFixedColor(GetFormColor());
    highlightColumn(grid_, QString::fromLatin1(ledger::Date), QColor(Qt::yellow));
    name_->setText(Name.trimmed());
    const QDate today = currentDate();
    // The period starts on the first of the current month and ends today.
    from_->setText(today.toString(QStringLiteral("yyyy.MM.01")));
    to_->setText(today.toString(QStringLiteral("yyyy.MM.dd")));
    readOptions();
    if (ShowTableError(OpenTableKVLST(GetDataFolder(), table_, true, false))) {
        const QString key = OwnerKey();
        ShowTableError(table_.setOrder(QString::fromLatin1(ledger::Owner)));
        // The scope keeps every walk inside the company's rows; the filter is the
        // one the statement adds its conditions to.
        ShowTableError(table_.setScope(key, key));
        ShowTableError(table_.setFilter(BaseFilter()));
        // The window opens on the last row in the owner order.
        ShowTableError(table_.goBottom());
        grid_->loadLayout(kGridKey);
        fitNumberColumns();
    }
    countRows();
    group_->setState(EntryGroup::State::Viewing);
    EndEdit();
    ShowRecord();
}

void FormKVLstMain::fitNumberColumns()
{
    const QFontMetrics metrics(grid_->font());
    // The cell's own margins on both sides, and a little air.
    const int margins = 2 * grid_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid_) + 8;
    const QVector<GridColumnDef>& columns = grid_->gridModel()->columns();
    // Each grid column is matched by field against the widest table and only widened, never
    // narrowed, so a user's wider column stays.
    for (int c = 0; c < columns.size(); ++c)
        for (const auto& [field, widest] : kWidestNumbers)
            if (columns[c].field == QLatin1String(field)) {
                const int need = metrics.horizontalAdvance(QString::fromLatin1(widest)) + margins;
                if (grid_->columnWidth(c) < need)
                    grid_->setColumnWidth(c, need);
            }
}

void FormKVLstMain::done(int result)
{
    // A close is refused while the window is busy.
    if (busy())
        return;
    if (table_.isOpen()) {
        grid_->saveLayout(kGridKey);
        table_.close();
    }
    // Options are written only if the window was shown, so the boxes hold what was read at the
    // show.
    if (shown_)
        writeOptions();
    shown_ = false;
    PlacedDialog::done(result);
}

void FormKVLstMain::readOptions()
{
    // An option with no stored value reads as "Y", so it starts checked.
    carryDate_->setChecked(ReadStringSetting(kSection, QStringLiteral("LST02"), QStringLiteral("Y")) == QLatin1String("Y"));
    vatOption_->setChecked(ReadStringSetting(kSection, QStringLiteral("LST12"), QStringLiteral("Y")) == QLatin1String("Y"));
    paidOption_->setChecked(ReadStringSetting(kSection, QStringLiteral("LST06"), QStringLiteral("Y")) == QLatin1String("Y"));
}

void FormKVLstMain::writeOptions()
{
    const auto yesNo = [](const QCheckBox* box) { return box->isChecked() ? QStringLiteral("Y") : QStringLiteral("N"); };
    // Remembered as the window closes: a failure then only costs the choice.
    std::ignore = WriteStringSetting(kSection, QStringLiteral("LST02"), yesNo(carryDate_));
    std::ignore = WriteStringSetting(kSection, QStringLiteral("LST12"), yesNo(vatOption_));
    std::ignore = WriteStringSetting(kSection, QStringLiteral("LST06"), yesNo(paidOption_));
}

void FormKVLstMain::countRows()
{
    if (!table_.isOpen()) {
        // The count is 0 while the table is closed or when counting fails.
        rowCount_ = 0;
    } else {
        const xb::Result<int> rows = CountRecords(table_);
        ShowTableError(rows.status());
        rowCount_ = rows ? *rows : 0;
    }
    rows_->setText(QString::number(rowCount_));
}

void FormKVLstMain::ShowRecord()
{
    if (!table_.isOpen() || group_->editing())
        return;
    // With no current row the boxes are emptied instead of showing stale values.
    if (table_.eof()) {
        group_->bindings().clear();
        return;
    }
    ShowTableError(group_->show(table_));
}

void FormKVLstMain::ClearEntry()
{
    const QString kept = date_->text();
    group_->bindings().clear();
    const QString today = currentDate().toString(QStringLiteral("yyyy.MM.dd"));
    // An empty kept date sorts below "0000.00.00", so with the option ticked an empty date still
    // falls back to today.
    date_->setText(carryDate_->isChecked() && kept >= QLatin1String("0000.00.00") ? kept : today);
}

void FormKVLstMain::BeginEdit()
{
    for (QWidget* w : group_->bindings().widgets())
        if (auto* edit = qobject_cast<TxEdit*>(w))
            edit->setColor(Qt::white);
    memo_->setStyleSheet(QStringLiteral("QPlainTextEdit { background: #000080; color: white; }"));
    date_->setFocus();
    date_->selectAll();
}

void FormKVLstMain::EndEdit()
{
    for (QWidget* w : group_->bindings().widgets())
        if (auto* edit = qobject_cast<TxEdit*>(w))
            edit->setColor(kViewGrey);
    memo_->setStyleSheet(QStringLiteral("QPlainTextEdit { color: #000080; }"));
    grid_->setFocus();
}

void FormKVLstMain::startNew()
{
    if (!table_.isOpen())
        return;
    refusal_.reset();
    receivableTyped_ = false;
    // The entry is laid out first, so that the date it starts with is selected.
    ClearEntry();
    group_->setState(EntryGroup::State::New);
}

void FormKVLstMain::startChange()
{
    if (!group_->beginChange(table_))
        return;
    refusal_.reset();
    ShowRecord();
    receivableTyped_ = false;
    // The before values are taken after the row is shown, so they hold what is stored;
    // receivableFollows compares later typing against them.
    amountBefore_ = digits(amount_);
    paidBefore_ = digits(paid_);
    receivableBefore_ = receivable_->text();
    start_ = entryFromBoxes();
    group_->setState(EntryGroup::State::Change);
}

xb::Status FormKVLstMain::reworkMerged(QtTable& row) const
{
    // The row's amounts as stored, which may include another seat's save, are what the entry is
    // reworked against.
    const auto number = [&row](const char* field) { return row.integer(QString::fromLatin1(field)); };
    LedgerEntry merged{number(ledger::Price),  number(ledger::Vat),  number(ledger::Quantity),
                       number(ledger::Amount), number(ledger::Paid), number(ledger::Receivable)};
    const xb::Result<bool> again = ReworkMergedEntry(start_, entryFromBoxes(), merged, receivableTyped_,
                                                     {vatOption_->isChecked(), paidOption_->isChecked()});
    // A failure returns its error; a false result returns success and writes nothing, leaving the
    // row as merged.
    if (!again || !*again)
        return again.status();
    xb::Status s = row.setInteger(QString::fromLatin1(ledger::Amount), merged.amount);
    if (s) s = row.setInteger(QString::fromLatin1(ledger::Paid), merged.paid);
    // A merged entry without a receivable stores 0.
    if (s) s = row.setInteger(QString::fromLatin1(ledger::Receivable), merged.receivable.value_or(0));
    return s;
}

LedgerEntry FormKVLstMain::entryFromBoxes() const
{
    LedgerEntry e;
    e.price = ValInt(price_->text());
    e.vat = ValInt(vat_->text());
    e.quantity = ValInt(quantity_->text());
    e.amount = digits(amount_);
    e.paid = digits(paid_);
    // A blank receivable box leaves the entry's receivable unset rather than 0.
    if (!receivable_->text().trimmed().isEmpty())
        e.receivable = digits(receivable_);
    return e;
}

bool FormKVLstMain::amountsFinished() const
{
    return BoxesFinished({price_, vat_, quantity_, amount_, paid_, receivable_});
}

void FormKVLstMain::entryToBoxes(const LedgerEntry& e)
{
    // The receivable first: one the user did not type then follows the new amount.
    if (e.receivable)
        receivable_->setText(QString::number(*e.receivable));
    else
        receivable_->clear();
    vat_->setText(QString::number(e.vat));
    amount_->setText(QString::number(e.amount));
    paid_->setText(QString::number(e.paid));
}

void FormKVLstMain::priceRule()
{
    if (!group_->editing() || !amountsFinished())
        return;   // worked out from whole values only
    LedgerEntry e = entryFromBoxes();
    // The price is then replaced by the digits of its box, read the same way as the amount boxes.
    e.price = DigitsOnly(price_->text(), true).toLongLong();
    if (amountRefused(ApplyPriceRule(e, {vatOption_->isChecked(), paidOption_->isChecked()})))
        return;
    entryToBoxes(e);
}

void FormKVLstMain::amountRule()
{
    if (!group_->editing() || !amountsFinished())
        return;   // worked out from whole values only
    LedgerEntry e = entryFromBoxes();
    if (amountRefused(ApplyAmountRule(e, {vatOption_->isChecked(), paidOption_->isChecked()})))
        return;
    entryToBoxes(e);
}

bool FormKVLstMain::amountRefused(const xb::Status& rule)
{
    // An accepted rule clears any earlier refusal, which lets the save through again.
    if (rule) {
        refusal_.reset();
        return false;
    }
    // The amount box keeps what it had, which is not the amount of this price and
    // quantity: the row waits for an amount the ledger takes.
    refusal_ = Refusal{amount_->text(), rule};
    ShowTableError(rule);
    return true;
}

void FormKVLstMain::receivableRule()
{
    if (!group_->editing() || !amountsFinished())
        return;
    LedgerEntry e = entryFromBoxes();
    if (!ShowTableError(ApplyReceivableRule(e)))
        return;
    entryToBoxes(e);
    // Once the rule has set the receivable, it counts as untyped again, so later amount changes
    // move it.
    receivableTyped_ = false;
}

bool FormKVLstMain::receivableFollows(const LedgerEntry& entry) const
{
    // A change whose amount and paid amount stay keeps the receivable it was saved
    // with, typed then or not.
    const bool adding = group_->state() == EntryGroup::State::New;
    // For example, a change whose amount and paid stay at their before values returns false; a new
    // entry follows unless the receivable was typed.
    return !receivableTyped_ && (adding || entry.amount != amountBefore_ || entry.paid != paidBefore_);
}

void FormKVLstMain::followReceivable()
{
    // Followed as amounts are typed, from whole values only: while a box holds typing
    // it would refuse ("1,5"), the receivable stays as it was.
    if (!group_->editing() || receivableTyped_ || !amountsFinished())
        return;
    LedgerEntry e = entryFromBoxes();
    if (!receivableFollows(e)) {
        // The receivable goes back to the text it had when the change began.
        receivable_->setText(receivableBefore_);
        return;
    }
    // One beyond 13 digits is said at the save, which refuses it.
    if (!ApplyReceivableRule(e))
        return;
    if (e.receivable)
        receivable_->setText(QString::number(*e.receivable));
    else
        receivable_->clear();
}

// Returns true with nothing to do when the receivable does not follow; false only when the rule
// refuses the entry.
bool FormKVLstMain::workOutReceivable()
{
    LedgerEntry e = entryFromBoxes();
    if (!receivableFollows(e))
        return true;
    if (!ShowTableError(ApplyReceivableRule(e)))
        return false;
    entryToBoxes(e);
    return true;
}

void FormKVLstMain::save()
{
    if (!table_.isOpen() || !group_->editing())
        return;
    // Refused until a rule accepts the boxes or the user types another amount.
    if (refusal_ && refusal_->amountShown == amount_->text()) {
        ShowTableError(refusal_->why);
        quantity_->setFocus();
        return;
    }
    // The entry is checked first, then the receivable is worked out, and either refusal stops the
    // save before anything is written.
    if (!ShowTableError(CheckLedgerEntry(entryFromBoxes())) || !workOutReceivable())
        return;
    const bool adding = group_->state() == EntryGroup::State::New;
    const QString dateField = QString::fromLatin1(ledger::Date);
    // The balances run from the earliest date the row had: as this PC read it, as
    // stored under the save's lock (another PC may have moved it meanwhile), as saved.
    QString from = adding ? QString() : table_.text(dateField);
    // Dates are stored as year.month.day text, so the smallest string is the earliest date.
    const auto earliest = [&from](const QString& date) { from = from.isEmpty() ? date : std::min(from, date); };
    // The group calls this check on the row as stored under the save's lock, so a date moved by
    // another seat is folded in.
    group_->setCheck([&](QtTable& t) {
        if (!adding)
            earliest(t.text(dateField));
        return xb::Status();
    });
    const QString key = OwnerKey();
    bool saved = false;
    {
        ControlsOff off(table_);
        // The row and every balance it moves are written in one unit, under the
        // company's lock and the table's file lock (the group's save hold).
        saved = group_->saveBoundInUnit(
            table_,
            [&](QtTable& t) {
                xb::Status s = t.setText(QString::fromLatin1(ledger::Owner), key);
                if (s)
                    s = t.setText(QString::fromLatin1(ledger::Kind), Kind);
                if (s && adding)
                    s = t.setText(QString::fromLatin1(ledger::Time), QStringLiteral("99:99"));
                // A price here with a quantity saved elsewhere meanwhile: the amounts
                // follow the row as merged, before the balances do.
                if (s && !adding)
                    s = reworkMerged(t);
                return s;
            },
            [&](WriteUnit& unit, QtTable& t) {
                const std::uint32_t row = t.recNo();
                // The saved date joins the other two, so a row moved later still recalculates from
                // its old place.
                earliest(t.text(dateField));
                if (xb::Status s = RecalcBalance(t, key, from, unit); !s)
                    return s;
                // The recalculation walks the table, so the cursor goes back to the saved row.
                return t.go(row);
            });
    }
    // Cleared after the save because the check holds references to this function's locals.
    group_->setCheck({});
    if (!saved) {
        date_->setFocus();
        return;
    }
    // Only an add changes the row count.
    if (adding)
        countRows();
    ShowRecord();
}

void FormKVLstMain::cancel()
{
    group_->cancelEntry();
    ShowRecord();
}

void FormKVLstMain::remove()
{
    // A row count of 0 also counts as nothing to delete.
    if (!table_.isOpen() || table_.eof() || rowCount_ == 0) {
        ShowMessageOK(QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));
        return;
    }
    // When the row is gone, the count is refreshed and nothing is deleted.
    if (!group_->stillThere(table_)) {
        countRows();
        return;
    }
    const QString question = table_.text(QString::fromLatin1(ledger::Date)) + QStringLiteral(" ") +
                             table_.text(QString::fromLatin1(ledger::Content)) +
                             QStringLiteral("\r\r 확실히 삭제하겠습니까 ?");
    if (!AskYesNo(question))
        return;
    {
        ControlsOff off(table_);
        WaitCursor wait;
        ShowTableError(WriteForOwner(owner_, [&] { return DeleteLedgerRow(table_, OwnerKey()); }));
    }
    countRows();
    ShowRecord();
}

void FormKVLstMain::recalcAll()
{
    // A full recalculation needs the change right.
    if (!table_.isOpen() || !CheckWriteRight(WriteRight::Change))
        return;
    const std::uint32_t row = table_.recNo();
    xb::Status s;
    {
        ControlsOff off(table_);
        WaitCursor wait;
        s = WriteForOwner(owner_, [&] { return RecalcAllBalances(table_, OwnerKey()); });
        if (s)
            s = row != 0 ? table_.go(row) : table_.goBottom();
    }
    ShowTableError(s);
    ShowRecord();
}

void FormKVLstMain::report()
{
    if (table_.isOpen() && OnReport)
        OnReport(*this);
    // The row is shown again whether or not a report ran.
    ShowRecord();
}

void FormKVLstMain::settings()
{
    if (OnSettings)
        OnSettings(*this);
}

void FormKVLstMain::pickDate()
{
    if (!group_->editing())
        return;
    QString date = date_->text();
    if (PickDate(date, this))
        date_->setText(date);
    date_->setFocus();
}

void FormKVLstMain::pickContent()
{
    if (!group_->editing())
        return;
    TxTable pick;
    if (pick.PickValue(QString::fromLatin1(ledger::Content), this))
        content_->setText(pick.Value);
    content_->setFocus();
}

void FormKVLstMain::fillOverview(int index)
{
    WaitCursor wait;
    // Tab 1 lists balances for this Kind; tab 2 lists dealings between the two dates in the period
    // boxes.
    const xb::Result<OverviewList> list = index == 1 ? ListCompanyBalances(GetDataFolder(), Kind)
                                                     : ListPeriodDealings(GetDataFolder(), from_->text(), to_->text());
    QTableWidget* grid = lists_[index - 1];
    // A failed list shows its error and leaves the grid as it was.
    if (!ShowTableError(list.status()))
        return;
    grid->clear();
    grid->setColumnCount(int(list->headers.size()));
    grid->setHorizontalHeaderLabels(list->headers);
    grid->setRowCount(int(list->rows.size()));
    for (int r = 0; r < list->rows.size(); ++r)
        for (int c = 0; c < list->rows[r].size(); ++c) {
            auto* item = new QTableWidgetItem(list->rows[r][c]);
            // Numeric columns and the first column are right-aligned.
            if (list->numericColumns.contains(c) || c == 0)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grid->setItem(r, c, item);
        }
    grid->resizeColumnsToContents();
    // The 4 extra pixels leave room beside the text.
    for (int c = 0; c < grid->columnCount(); ++c)
        grid->setColumnWidth(c, grid->columnWidth(c) + 4);
    cutNotices_[index - 1]->setText(OverviewCutNotice(*list));
    // The list is kept so the workbook saves exactly what the grid shows.
    overviews_[index - 1] = *list;
    if (!list->rows.isEmpty()) {
        // The last row is selected, at column 1.
        grid->setCurrentCell(int(list->rows.size()) - 1, 1);
        grid->setFocus();
    }
}

void FormKVLstMain::saveOverview(int index)
{
    // The list the grid shows, with the kinds of its columns.
    const OverviewList& list = overviews_[index - 1];
    const QString proposal = OverviewWorkbookProposal(QString::fromUtf8(kWorkbookTopics[index - 1]), currentDateTime());
    // The proposal's folder is made first, so the file dialog can open in it.
    QDir().mkpath(QFileInfo(proposal).absolutePath());
    FileRequest request;
    request.kind = FileRequest::Save;
    request.proposal = proposal;
    request.filter = QStringLiteral("Excel Files (*.xlsx)");
    request.defaultSuffix = QStringLiteral("xlsx");
    const QString path = PickFile(this, request);
    // An empty path means the dialog was cancelled, and nothing is written.
    if (path.isEmpty())
        return;
    QString error;
    bool written = false;
    {
        WaitCursor wait;
        written = SaveOverviewWorkbook(list, path, error);
    }
    if (!written) {
        ShowMessageOK(QStringLiteral("문제가 발생하여 자료를 저장할 수 없습니다.") +
                      (error.isEmpty() ? QString() : QStringLiteral("\r\r") + error));
        return;
    }
    // The saved workbook is opened only if the user answers yes.
    if (AskYesNo(QStringLiteral("작업을 정상적으로 완료하였습니다.\r\r") + QDir::toNativeSeparators(path) +
                 QStringLiteral(" 엑셀파일을 지금 열어보겠습니까 ?")))
        shellService().openDocument(path);
}

} // namespace nq
