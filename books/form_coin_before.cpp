/*
 * Opens the cash table of the month before a given one and lets the user pick one row to copy. The
 * constructor steps the month back, opens that month with OpenTableCoinMonth, positions the table
 * by day and restores the grid layout. confirm copies the current row into taken_ and accepts.
 * done saves the layout and closes the table on accept and reject alike. The column table is also
 * handed out through CashGridColumns, so the cash window and this pick show the same grid.
 */
#include "books/form_coin_before.h"

#include "common/data/period_tables.h"
#include "common/settings/data_folder.h"
#include "common/settings/settings_files.h"
#include "common/text/routines_numbers.h"
#include "common/widgets/key_map.h"
#include "common/widgets/table_grid_view.h"
#include "common/widgets/window_declarations.h"
#include "common/widgets/window_parts.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace nq {
namespace {

// One key names both the dialog's placement and the grid layout that is loaded in the constructor,
// saved in done and reset from the menu.
const QString kKey = QStringLiteral("CoinBefore");

QString amount(const QString& stored)
{
    return FormatNumberMask(stored.trimmed(), QStringLiteral("###,###,###")).trimmed();
}

// Declared under the cash window's name and table because FormCoinMain shows the same columns
// through CashGridColumns.
const WindowColumns& kColumns = declareColumns({"FormCoinMain", "DBYYYYMM.DBF", {
    {"KVB01", "일", 30},
    {"KVB02", "적 요", 110},
    {"KVB03", "비 고", 170},
    {"KVB12", "지 출", 90, ColumnAlign::Right, amount},
    {"KVB11", "수 입", 90, ColumnAlign::Right, amount},
    {"KVB13", "잔 액", 100, ColumnAlign::Right, amount},
    {"KVB14", "부가세", 80, ColumnAlign::Right, amount},
    {"KVB04", "기타사항", 170},
    {"KVB05", "VAT", 40}}});

} // namespace

const WindowColumns& CashGridColumns()
{
    return kColumns;
}

FormCoinBefore::FormCoinBefore(int year, int month, const QString& day, QWidget* parent)
    : PlacedDialog(kKey, 200, 20, parent)
{
    setWindowTitle(QStringLiteral(" 전월자료 가져오기"));
    // Month 1 becomes month 12 of the year before; every other month just steps back by one.
    if (--month < 1) {
        month = 12;
        --year;
    }
    // period_ is a zero-padded year followed by a two-digit month, so month 3 becomes "03" after
    // the year.
    period_ = QStringLiteral("%1%2").arg(year, 4, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0'));
    grid_ = new TableGridView(table_, kColumns.columns, this);
    grid_->setObjectName(QStringLiteral("DBGridKVB"));
    highlightColumn(grid_, QStringLiteral("KVB13"), QColor(0xDA, 0xEE, 0xFA));
    // The filter lets Enter in the grid take the row; see eventFilter.
    grid_->installEventFilter(this);
    auto* keys = new KeyMap(this, commandButton);
    auto* take = keys->add(Qt::Key_F12, QStringLiteral("자료선택[F12]"), [this] { confirm(); });
    auto* none = keys->add(Qt::Key_Escape, QStringLiteral("선택취소[Esc]"), [this] { reject(); });
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(take);
    row->addWidget(none);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_, 1);
    layout->addLayout(row);
    resize(900, 460);
    connect(grid_, &QAbstractItemView::doubleClicked, this, [this] { confirm(); });

    auto* menu = new QMenu(this);
    menu->addAction(QStringLiteral("&1. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"), this,
                    [this] { grid_->chooseFont(); });
    menu->addAction(QStringLiteral("&2. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다"),
                    this, [] { ShowTableError(ResetGridLayout(kKey)); });
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid_, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint& at) { menu->popup(grid_->viewport()->mapToGlobal(at)); });

    applyFormColor(this);
    // When the open fails, the seek and the layout load are skipped, and confirm then takes
    // nothing because the table is not open.
    if (!ShowTableError(OpenTableCoinMonth(GetDataFolder(), table_, true, false, period_)))
        return;
    if (!day.trimmed().isEmpty()) {
        // Seeks by the day text as given; an empty day skips the seek and leaves the table where
        // it opened.
        const xb::Result<bool> found = table_.seek(day);
        ShowTableError(found.status());
        // A day the month lacks: the next day it has, else its last row.
        if (found && table_.eof())
            ShowTableError(table_.goBottom());
    }
    grid_->loadLayout(kKey);
}

FormCoinBefore::~FormCoinBefore() = default;

// Nothing is taken while the table is closed or past its end. Amounts are read as integers and
// text fields trimmed, except the day, which keeps its stored text.
void FormCoinBefore::confirm()
{
    if (!table_.isOpen() || table_.eof())
        return;
    CoinRow row;
    row.day = table_.text(QStringLiteral("KVB01"));
    row.summary = table_.trimmed(QStringLiteral("KVB02"));
    row.expense = table_.integer(QStringLiteral("KVB12"));
    row.income = table_.integer(QStringLiteral("KVB11"));
    row.vat = table_.integer(QStringLiteral("KVB14"));
    row.vatMark = table_.trimmed(QStringLiteral("KVB05"));
    row.note = table_.trimmed(QStringLiteral("KVB03"));
    row.remark = table_.trimmed(QStringLiteral("KVB04"));
    // Turns stored CRLF pairs into single newlines before the memo goes into the text box.
    row.memo = table_.memo(QStringLiteral("KVB09")).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    taken_ = row;
    accept();
}

// Enter in the grid takes the row and returns true, so no other handler sees that key.
bool FormCoinBefore::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grid_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            confirm();
            return true;
        }
    }
    return PlacedDialog::eventFilter(watched, event);
}

// Runs on accept and reject alike. Saving only while the table is open keeps a failed open from
// writing the layout of an empty grid.
void FormCoinBefore::done(int result)
{
    if (table_.isOpen()) {
        grid_->saveLayout(kKey);
        table_.close();
    }
    PlacedDialog::done(result);
}

} // namespace nq
