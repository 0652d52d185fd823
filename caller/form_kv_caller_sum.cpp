/*
 * Shows a year's call counts in a fixed 13 by 33 grid: row 0 and column 0 hold headings, rows 1 to
 * 31 the days and row 32 the totals. The first show the program requests picks up the data folder
 * and the print right, and counts the current year unless Year was already set. The year buttons
 * go through countYear, which bounds the year. CountYearCalls refills Counts, leaving it empty
 * when the count fails, and FillSumGrid then redraws every cell. print hands Counts and a title to
 * the report.
 */
#include "caller/form_kv_caller_sum.h"

#include "caller/kv_prt32.h"

#include "common/data/qt_table.h"
#include "common/settings/data_folder.h"
#include "common/settings/rights.h"
#include "common/settings/wait_cursor.h"
#include "common/text/routines_numbers.h"
#include "common/widgets/form_progress.h"
#include "common/widgets/key_map.h"
#include "platform/clock.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace nq {

namespace {

// Thirteen columns: the heading column plus 12 months. Thirty-three rows: the heading row, 31 days
// and the totals row.
constexpr int kColumns = 13, kRows = 33;

QString counted(std::int64_t n)
{
    return FormatNumberMask(QString::number(n), QStringLiteral("999,999"));
}

} // namespace

FormKVCallerSum::FormKVCallerSum(QWidget* parent) : PlacedDialog(QStringLiteral("KVCallerSum"), 100, 20, parent)
{
    setObjectName(QStringLiteral("FormKVCallerSum"));
    setWindowTitle(QStringLiteral(" 통화량 집계"));
    grid_ = new QTableWidget(kRows, kColumns, this);
    grid_->setObjectName(QStringLiteral("AdvStringGrid1"));
    grid_->horizontalHeader()->hide();
    grid_->verticalHeader()->hide();
    grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows of 16 pixels where the font allows: every day and the totals stay in view.
    const int rowHeight = std::max(16, grid_->verticalHeader()->minimumSectionSize());
    grid_->verticalHeader()->setDefaultSectionSize(rowHeight);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setColumnWidth(0, 70);
    for (int c = 1; c < kColumns; ++c)
        grid_->setColumnWidth(c, 62);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            auto* item = new QTableWidgetItem;
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The heading row and column look fixed, as the grid's own headings.
            if (r == 0 || c == 0)
                item->setBackground(palette().color(QPalette::Button));
            grid_->setItem(r, c, item);
        }
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Width is 70 + 12 × 62 = 814 plus both frames. Height at 16-pixel rows is 33 × 16 = 528 plus
    // both frames. With scroll bars off, every cell shows without scrolling.
    grid_->setFixedSize(70 + 12 * 62 + 2 * grid_->frameWidth(), kRows * rowHeight + 2 * grid_->frameWidth());

    auto* keys = new KeyMap(this);
    // From year 1 or year 9999, these steps are refused by countYear and the shown year stays.
    auto* before = keys->add(0, QStringLiteral("이전년도"), [this] { countYear(Year - 1); });
    auto* after = keys->add(0, QStringLiteral("다음년도"), [this] { countYear(Year + 1); });
    auto* now = keys->add(0, QStringLiteral("금년도"), [this] { countYear(currentDate().year()); });
    print_ = keys->add(Qt::Key_F9, QStringLiteral("보 고 서[F9]"), [this] { print(); });
    auto* close = keys->add(Qt::Key_Escape, QStringLiteral("확인[Esc]"), [this] { accept(); });
    auto* note = new QLabel(QStringLiteral("통화량 집계시 연속으로\n걸려온 전화번호는 집계에서 제외시킵니다."), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(note);
    buttons->addStretch();
    for (QPushButton* b : {before, after, now, print_, close})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_, 1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    adjustSize();
}

void FormKVCallerSum::showEvent(QShowEvent* event)
{
    PlacedDialog::showEvent(event);
    // Only a show the program requests counts again. A show from the window system, such as
    // restoring from minimized, keeps the current counts.
    if (event->spontaneous())
        return;
    DataFolder = GetDataFolder();
    print_->setEnabled(CanPrint());
    // A Year set before showing is kept; 0 means none has been chosen.
    if (Year == 0)
        Year = currentDate().year();
    CountYearCalls();
}

void FormKVCallerSum::countYear(int year)
{
    // Years outside 1 to 9999 are ignored, so the grid keeps the year already shown.
    if (year < 1 || year > 9999)
        return;
    Year = year;
    CountYearCalls();
}

void FormKVCallerSum::CountYearCalls()
{
    WaitCursor hourglass;
    // Cleared first, so a failed count shows zeros rather than the previous year's figures.
    Counts = {};
    FormProgressTerm progress(this);
    progress.SetTitle(QStringLiteral("통화량 집계"));
    // One progress step per day: the day of year of 31 December, so 2024 gives 366 and 2023 gives
    // 365.
    progress.SetMaximum(QDate(Year, 12, 31).dayOfYear());
    progress.show();
    // The callback gets each day as it is counted and returns false once the user cancels the
    // progress window, which stops the count.
    const xb::Result<CallCounts> counted = nq::CountYearCalls(DataFolder, Year, [&](int day) {
        progress.SetPosition(day);
        return !progress.Cancelled;
    });
    progress.hide();
    if (counted)
        Counts = *counted;
    else
        ShowTableError(counted.status());
    // The grid is refilled in every case, with zeros after a failure.
    FillSumGrid(currentDate());
}

void FormKVCallerSum::FillSumGrid(const QDate& today)
{
    const auto set = [this](int column, int row, const QString& text, const QColor& color) {
        QTableWidgetItem* item = grid_->item(row, column);
        item->setText(text);
        item->setForeground(color);
    };
    set(0, 0, QStringLiteral("  ") + QString::number(Year) + QStringLiteral("年"), Qt::red);
    for (int d = 1; d <= 31; ++d)
        set(0, d, QStringLiteral("%1").arg(d, 6), Qt::black);
    // A day replaces the busiest only when its count is strictly higher. On a tie the earlier
    // month, then the earlier day, stays red. With no calls at all, busiestMonth stays 0 and no
    // cell is marked.
    int busiestMonth = 0, busiestDay = 0;
    std::int64_t busiest = 0;   // a year without calls has no busiest day
    for (int m = 1; m <= 12; ++m) {
        set(m, 0, QStringLiteral("%1").arg(m, 5) + QStringLiteral("月"), Qt::black);
        for (int d = 1; d <= 31; ++d) {
            set(m, d, counted(Counts.at(m, d)), Qt::black);
            if (Counts.at(m, d) > busiest) {
                busiest = Counts.at(m, d);
                busiestMonth = m;
                busiestDay = d;
            }
        }
        set(m, 32, counted(Counts.monthTotal(m)), Qt::red);
    }
    set(0, 32, QStringLiteral(" ") + counted(Counts.yearTotal()), Qt::red);
    if (busiestMonth > 0)
        grid_->item(busiestDay, busiestMonth)->setForeground(Qt::red);
    // Blue is set after red, so when today is also the busiest day it shows blue.
    if (today.year() == Year)
        grid_->item(today.day(), today.month())->setForeground(Qt::blue);
}

void FormKVCallerSum::print()
{
    KVPrt32 report;
    report.Counts = Counts;
    // For example, 2024 gives the title "2024년도 통화량 집계".
    report.Title = QString::number(Year) + QStringLiteral("년도 통화량 집계");
    report.PrintCallSummary();
}

} // namespace nq
