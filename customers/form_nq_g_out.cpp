/*
 * Runs a non-modal window for product stock. The top part browses the NQG products read-only with
 * its own navigator. The grid below shows the NQS ledger rows scoped to the name of the shown
 * product. Every product move goes through showProduct, which rescopes the ledger, and then
 * RecalcStock, which reruns the product's running stock. Goods movements and stock takes are
 * entered in separate dialogs that store through book. Cancelling a row and the recalculation
 * buttons work on the same two tables. Both tables are opened together by openTables, on first
 * showing or by SelectProduct, and closed together in done.
 */
#include "customers/form_nq_g_out.h"

#include "customers/form_nq_g_out_add.h"
#include "customers/form_nq_goods_seek.h"
#include "customers/form_nq_goods_sort.h"
#include "customers/nq_prt40.h"
#include "customers/report_numbers.h"
#include "customers/stock_ledger.h"
#include "common/widgets/window_parts.h"

#include "common/data/customer_tables.h"
#include "common/data/table_walk.h"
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
#include "common/widgets/tx_edit.h"
#include "common/widgets/window_declarations.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

namespace nq {
namespace {

// The settings section that holds the product sort order between showings.
const QString kSection = QStringLiteral("NQGOut");
const QString kGridKey = QStringLiteral("NQGOut");

// An empty stored stock gives an empty cell; any other value is formatted with the mask below.
QString runningStock(const QString& stored)
{
    // A point, not a comma, before the millions.
    return stored.trimmed().isEmpty() ? QString() : FormatWholeNumber(ValInt(stored), QStringLiteral("9.999,999"));
}

const WindowColumns& kColumns = declareColumns({"FormNQGOut", "NQS.DBF", {
    {"NQS01", "거래일자", 80},
    {"NQS02", "거래시간", 70},
    {"NQS03", "고객코드", 80},
    {"NQS12", "고 객 명", 140},
    {"NQS11", "수량", 70, ColumnAlign::Right},
    {"NQS08", "구분", 50},
    {"NQS07", " 현 재 고", 80, ColumnAlign::Right, runningStock}}});

// The product shown above the ledger, two boxes a row, read only.
const WindowFields& kFields = declareFields({"FormNQGOut", "NQG.DBF", {
    {"xEditNQG01", "NQG01", FieldShape::Trimmed, {"제품명"}},
    {"xEditNQG02", "NQG02", FieldShape::Amount, {"적립포인트", "99,999,999"}},
    {"xEditNQG03", "NQG03", FieldShape::Amount, {"공제포인트", "99,999,999"}},
    {"xEditNQG04", "NQG04", FieldShape::Amount, {"현 재 고", "9,999,999"}}}});


// The running stock and the kind drawn red on goods-in rows, black on the others,
// yellow on the selected row.
class StockKindColors : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    // Only the stock and kind columns are recoloured; every other cell keeps the default style.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const auto* model = dynamic_cast<const TableGridModel*>(index.model());
        if (!model)
            return;
        const QVector<GridColumnDef>& columns = model->columns();
        const QString field = columns.value(index.column()).field;
        if (field != QLatin1String("NQS07") && field != QLatin1String("NQS08"))
            return;
        QString kind;
        // The kind is read from the NQS08 cell of the same row. If that column is missing, the
        // kind stays empty and the text is black.
        for (int c = 0; c < columns.size(); ++c)
            if (columns.at(c).field == QLatin1String("NQS08"))
                kind = model->cellText(index.row(), c).trimmed();
        option->palette.setColor(QPalette::Text, kind == QString::fromUtf8(kGoodsIn) ? QColor(Qt::red) : QColor(Qt::black));
        option->palette.setColor(QPalette::HighlightedText, QColor(Qt::yellow));
    }
};

} // namespace

// The window stays on top and is not modal, so it can stay open while other windows are used.
FormNQGOut::FormNQGOut(QWidget* parent) : PlacedDialog(QStringLiteral("NQGOut"), 100, 2, parent)
{
    setWindowTitle(QStringLiteral(" 제품 재고(입출고)관리"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setModal(false);

    auto* box = new QGroupBox(QStringLiteral(" 제품정보 "), this);
    auto* boxLayout = new QGridLayout(box);
    TxEdit* edits[4];
    // Two boxes to a row: with i=3 the item goes in row 1, the caption in column 2 and the edit in
    // column 3. The buttons take column 4 and the hint takes column 5 across both rows.
    for (int i = 0; i < 4; ++i) {
        const EntryBox entry = entryBox(kFields.bindings[i], box);
        edits[i] = entry.edit;
        edits[i]->setReadOnly(true);
        boxLayout->addWidget(entry.caption, i / 2, (i % 2) * 2);
        boxLayout->addWidget(edits[i], i / 2, (i % 2) * 2 + 1);
    }
    name_ = edits[0];
    stock_ = edits[3];
    auto* sort = windowButton(QStringLiteral("정렬순서(&S)"), box);
    auto* find = windowButton(QStringLiteral("자료검색(&F)"), box);
    boxLayout->addWidget(sort, 0, 4);
    boxLayout->addWidget(find, 1, 4);
    boxLayout->addWidget(new QLabel(QStringLiteral("현재고가 정확하지 않은 경우\n재고계산을 누르면 다시 계산합니다."), box), 0, 5, 2, 1);
    fields_ = FieldBindings::attach(this, kFields);

    productCounter_ = new QLabel(this);
    productCounter_->setObjectName(QStringLiteral("LabelProductCount"));
    // A separate navigator for the products, so moving products and moving ledger rows are
    // independent.
    auto* productNavigator = new TableNavigator(products_, this, QStringLiteral("Product"));

    grid_ = new TableGridView(ledger_, kColumns.columns, this);
    grid_->setObjectName(QStringLiteral("DBGridNQS"));
    grid_->setItemDelegate(new StockKindColors(grid_));
    auto* ledgerNavigator = new TableNavigator(ledger_, this);
    rowCount_ = new QLabel(this);
    rowCount_->setObjectName(QStringLiteral("LabelRowCount"));

    const QString recalcHint = QStringLiteral("현재고와 입출고내역의 최종재고수량이 일치하지 않는 경우에만 실행하십시요.");
    keys_ = new KeyMap(this, commandButton);
    add_ = keys_->add(Qt::Key_F2, QStringLiteral("입출고추가[F2]"), [this] { addRow(); });
    add_->setToolTip(QStringLiteral("입출고내역을 추가합니다."));
    cancel_ = keys_->add(Qt::Key_F4, QStringLiteral("입출고취소[F4]"), [this] { cancelRow(); });
    cancel_->setToolTip(QStringLiteral("현재 위치의 입출고내역을 취소합니다."));
    auto* recalc = keys_->add(Qt::Key_F5, QStringLiteral("재고계산[F5]"), [this] { recalcFromFirst(); });
    recalc->setToolTip(recalcHint);
    recalcAll_ = keys_->add(Qt::Key_F6, QStringLiteral("전체재고계산[F6]"), [this] { recalcEvery(); });
    recalcAll_->setToolTip(recalcHint);
    stockTake_ = keys_->add(Qt::Key_F7, QStringLiteral("재고실사[F7]"), [this] { addStockTake(); });
    stockTake_->setToolTip(QStringLiteral("재고실사량을 입력합니다."));
    report_ = keys_->add(Qt::Key_F9, QStringLiteral("입출고내역서[F9]"), [this] { printHistory(); });
    report_->setToolTip(QStringLiteral("해당부품의 전체입출고내역을 인쇄합니다."));
    auto* close = keys_->add(Qt::Key_Escape, QStringLiteral("완료[Esc]"), [this] { reject(); });

    auto* productRow = new QHBoxLayout;
    productRow->addWidget(productNavigator);
    productRow->addWidget(productCounter_);
    productRow->addStretch();
    auto* ledgerRow = new QHBoxLayout;
    ledgerRow->addWidget(ledgerNavigator);
    ledgerRow->addWidget(rowCount_);
    ledgerRow->addStretch();
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {add_, cancel_, recalc, recalcAll_, stockTake_, report_, close})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addLayout(productRow);
    layout->addWidget(grid_, 1);
    layout->addLayout(ledgerRow);
    layout->addLayout(buttons);
    resize(820, 560);

    connect(sort, &QPushButton::clicked, this, &FormNQGOut::chooseOrder);
    connect(find, &QPushButton::clicked, this, &FormNQGOut::search);
    connect(productNavigator, &TableNavigator::moved, this, &FormNQGOut::productMoved);
    connect(ledgerNavigator, &TableNavigator::moved, this, [this] { grid_->setFocus(); });
    // A refresh of the ledger may bring in rows from other seats, so the count is redone.
    connect(ledgerNavigator, &TableNavigator::refreshed, this, &FormNQGOut::countLedgerRows);   // rows of other seats
}

FormNQGOut::~FormNQGOut() = default;

// Both tables open or neither does. If either open fails, both are closed, so a later call retries
// cleanly.
bool FormNQGOut::openTables()
{
    if (products_.isOpen() && ledger_.isOpen())
        return true;
    if (!ShowTableError(OpenTableNQG(QString(), products_, false, false))
        || !ShowTableError(OpenTableNQS(QString(), ledger_, false, false))) {
        products_.close();
        ledger_.close();
        return false;
    }
    // The product order is restored from the setting, with order 1 as the default, and the window
    // starts on the first product.
    ShowTableError(products_.setOrder(ReadStringSetting(kSection, QStringLiteral("SORT"), QStringLiteral("1")).toInt()));
    ShowTableError(products_.goTop());
    return true;
}

void FormNQGOut::showEvent(QShowEvent* event)
{
    PlacedDialog::showEvent(event);
    // Later showings keep the open tables and their positions.
    if (products_.isOpen())
        return;
    if (!openTables())
        return;
    showProduct();
    // The stock is recalculated as soon as the window opens, so the first product shows a current
    // figure.
    RecalcStock();
    grid_->loadLayout(kGridKey);
    applyRights();
}

void FormNQGOut::done(int result)
{
    if (products_.isOpen()) {
        // Remembered for the next showing; unkept, it opens in the earlier order.
        std::ignore = WriteStringSetting(kSection, QStringLiteral("SORT"), QString::number(std::max(products_.order(), 1)));
        grid_->saveLayout(kGridKey);
    }
    // Both tables are closed in any case.
    products_.close();
    ledger_.close();
    PlacedDialog::done(result);
}

void FormNQGOut::applyRights()
{
    // Stock takes need the same right as additions, and the full recalculation needs the admin
    // right.
    add_->setEnabled(CanAdd());
    stockTake_->setEnabled(CanAdd());
    cancel_->setEnabled(CanDelete());
    recalcAll_->setEnabled(CanAdmin());
    report_->setEnabled(CanPrint());
}

QString FormNQGOut::productName() const
{
    // At end of file there is no product, and the empty name scopes the ledger to nothing useful.
    return products_.eof() ? QString() : products_.trimmed(QStringLiteral("NQG01"));
}

void FormNQGOut::showProduct()
{
    if (!products_.isOpen())
        return;
    // The counter shows the product's position out of the live records.
    productCounter_->setText(
        QStringLiteral("%1 / %2").arg(products_.liveRecNo()).arg(products_.liveRecordCount()));
    ShowTableError(fields_.show(products_));
    // The name is yellow while the products are in name order.
    name_->setColor(products_.order() == 1 ? QColor(Qt::yellow) : QColor(Qt::white));
    // The ledger is bound to the product by name. When scoping fails, the count is set to 0 and
    // the ledger position is left alone.
    if (!ShowTableError(ScopeLedgerToProduct(ledger_, productName()))) {
        rowCount_->setText(QStringLiteral("0"));
        return;
    }
    countLedgerRows();
    // The ledger then stands on the last row for the product.
    ShowTableError(ledger_.goBottom());
}

void FormNQGOut::countLedgerRows()
{
    ShowRecordCount(rowCount_, ledger_, QStringLiteral("%1"));
}

void FormNQGOut::productMoved()
{
    showProduct();
    RecalcStock();
}

void FormNQGOut::RecalcStock()
{
    // Nothing to recalculate without an open table or a current product.
    if (!products_.isOpen() || products_.eof())
        return;
    WaitCursor wait;
    // The stock is written to the product whose rows the ledger holds: one renamed
    // elsewhere is shown under its name first.
    ShowTableError(products_.reread());
    // A deleted product is not redrawn here; the recalculation call reports on it.
    if (!products_.deleted() && productName() != name_->text().trimmed())
        showProduct();
    ShowTableError(nq::RecalcStock(products_, ledger_));
    // The product is re-read after the run, so the boxes show the stock as stored.
    ShowTableError(products_.reread());
    ShowTableError(fields_.show(products_));
    countLedgerRows();   // the run read the rows other seats added or cancelled
}

// May be called before the window is shown; openTables then opens both tables first.
void FormNQGOut::SelectProduct(const QString& product)
{
    if (!openTables())
        return;
    const int order = products_.order();
    const std::uint32_t before = products_.recNo();
    // The lookup switches to name order for a moment; the earlier order is put back afterwards in
    // any case.
    xb::Status s = products_.setOrder(QStringLiteral("NQG01"));
    bool found = false;
    if (s) {
        // The key is padded to 20 characters for the seek. A hit counts only when the trimmed name
        // matches exactly, because the seek can land on a nearby key.
        const xb::Result<bool> hit = products_.seek(PadRight(product.trimmed(), 20));
        s = hit.status();
        found = s && *hit && productName() == product.trimmed();
    }
    // When the name is not found, the window returns to the record it stood on, unless there was
    // none.
    if (s && !found && before != 0)
        s = products_.go(before);
    if (s)
        s = products_.setOrder(order);
    ShowTableError(s);
    showProduct();
    // The stock is only recalculated when the product was found; otherwise the earlier product is
    // just redrawn.
    if (found)
        RecalcStock();
}

// Confirms before a booking that the shown product still exists. A deleted product is reported,
// the window moves to the nearest one, and the answer is false.
bool FormNQGOut::productStillThere()
{
    const QString shown = name_->text().trimmed();
    if (products_.eof() || !ShowTableError(products_.reread()))
        return false;
    if (products_.deleted()) {
        ShowMessageOK(ProductDeletedMessage(shown));
        ShowTableError(products_.goNearest());
        productMoved();
        return false;
    }
    // Renamed elsewhere: the ledger follows the name, which took the rows along.
    if (productName() != shown)
        showProduct();
    return true;
}

// Called by the add and stock-take dialogs. The return value tells the dialog whether to drop the
// typed row (true) or keep it (false).
bool FormNQGOut::book(const StockRow& row)
{
    const QString shown = name_->text().trimmed();
    // The row and the running stocks it moves are stored together (BookStockRow).
    const xb::Status booked = BookStockRow(products_, ledger_, shown, row);
    // NotFound means the product went away meanwhile; the window moves on to the nearest product.
    if (!booked && booked.kind() == xb::ErrorKind::NotFound) {
        ShowMessageOK(messageOf(booked));
        ShowTableError(products_.goNearest());
        productMoved();
        return true;   // no product left to book for: nothing to keep typed
    }
    // The product is re-read whether or not the booking succeeded, so its stock is current before
    // showProduct redraws.
    ShowTableError(products_.reread());
    const bool stored = ShowTableError(booked);
    showProduct();
    return stored;
}

void FormNQGOut::addRow()
{
    // Without a current product, neither dialog opens.
    if (products_.eof())
        return;
    // The dialog stores each row through book, so every row entered goes through the same product
    // checks.
    FormNQGOutAdd dialog(this);
    dialog.setStore([this](const StockRow& row) { return book(row); });
    dialog.exec();
}

void FormNQGOut::addStockTake()
{
    if (products_.eof())
        return;
    FormNQGOutSilsa dialog(this);
    dialog.setStore([this](const StockRow& row) { return book(row); });
    dialog.exec();
}

void FormNQGOut::cancelRow()
{
    // A row can only be cancelled while both a ledger row and a product are current.
    if (ledger_.eof() || products_.eof())
        return;
    // A row another seat cancelled since it was shown is told, not asked about.
    if (!RecordStillThere(ledger_, [this] { countLedgerRows(); }))
        return;
    if (!AskYesNo(QStringLiteral("확실히 입출고취소를 하겠습니까 ?\r\r입출고취소를 할 경우 자료삭제와 재고조정이 이루어집니다.")))
        return;
    // The row goes with the running stocks it moves, one unit: the product it names
    // now, the ledger whole, the delete and the run (DeleteRowWithStock). Refused,
    // nothing is stored and the row stays where it is.
    WaitCursor wait;
    // Only the record number is passed; the product is taken from the row itself.
    const xb::Status cancelled = DeleteRowWithStock(ledger_.recNo());
    // Cancelled here or elsewhere meanwhile: the window stands on the nearest row.
    ShowTableError(ledger_.reread());
    if (ledger_.deleted())
        ShowTableError(ledger_.goNearest());
    // The ledger is recounted before the cancellation's status is shown.
    countLedgerRows();
    ShowTableError(cancelled);
    // The product as it is now, with its stock as stored.
    if (productStillThere()) {
        ShowTableError(products_.reread());
        ShowTableError(fields_.show(products_));
    }
}

void FormNQGOut::recalcFromFirst()
{
    // Recalculating from the first row needs an existing product and at least one ledger row.
    if (products_.eof() || !productStillThere() || ledger_.eof())
        return;
    // The recalculation only runs once the first row of the scoped ledger has been marked.
    if (ShowTableError(MarkFirstStockRow(ledger_)))
        RecalcStock();
}

void FormNQGOut::recalcEvery()
{
    if (!AskYesNo(QStringLiteral("전체 부품의 현재고와 부품입출고내역의 최종재고수량이\r일치하지 않는다면 이작업을 "
                                 "실행하십시요.\r시간이 오래걸리므로 불필요하다면 실행하지마십시요.\r\r실행하시겠습니까 ?")))
        return;
    WaitCursor wait;
    // The total is read once before the walk; it is used as the denominator of the progress
    // counter.
    const std::uint32_t count = products_.recordCount();
    xb::Status failed;
    TableWalk walk(products_);
    const xb::Status walked = walk.forEach([&](QtTable& products) {
        productCounter_->setText(QStringLiteral("%1 / %2").arg(products.recNo()).arg(count));
        // Paint events are handled so the counter shows progress, while user input stays blocked
        // until the walk ends.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        // For each product, the ledger is rescoped to its name, its first row is marked, and the
        // stock is recalculated. The first failure makes the step return false and stops the walk.
        failed = ScopeLedgerToProduct(ledger_, productName());
        if (failed)
            failed = MarkFirstStockRow(ledger_);
        if (failed)
            failed = nq::RecalcStock(products, ledger_);
        return failed.ok();
    });
    // When the last step succeeded, the walk's own status is reported; otherwise the step's
    // failure is.
    ShowTableError(walk.end(failed ? walked : failed));
    // The counter and ledger were changed by the walk, so the current product is shown again.
    showProduct();
}

void FormNQGOut::printHistory()
{
    // Without a current product there is nothing to print.
    if (products_.eof())
        return;
    NQPrt40 report(ledger_);
    report.Print(QStringLiteral("제품 입출고내역서"), productName());
    // The report leaves the rows on the one the shop stood on: the window stays there,
    // so a second print "현재위치" or "현재이하" counts from the same row.
    countLedgerRows();
}

void FormNQGOut::search()
{
    FormNQGoodsSeek seek(this);
    // The product only moves when the search was accepted, chose a record, and the move succeeded.
    if (seek.exec() == QDialog::Accepted && seek.chosenRecord() != 0 && ShowTableError(products_.go(seek.chosenRecord())))
        productMoved();
}

void FormNQGOut::chooseOrder()
{
    FormNQGoodsSort sort(products_, this);
    sort.exec();
    // The sort dialog changes the products' order, which also decides the name's yellow colour.
    showProduct();
}

} // namespace nq
