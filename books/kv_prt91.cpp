/*
 * Prints the cash book over a period of months. CashMonthsCursor walks the rows of each month's
 * table from FromDate's month to ToDate's, and the report driver calls back for each row. Each row
 * is checked against the exact dates, the summary and note filters and the VAT choice. A printed
 * row adds to the running number, the VAT sums and two GroupLists, one by summary and one by note.
 * When the footer follows the last row, the group lists and the totals are printed once.
 */
#include "books/kv_prt91.h"

#include "books/book_report.h"
#include "common/data/period_tables.h"
#include "common/data/qt_table.h"
#include "common/settings/data_folder.h"
#include "common/text/routines_numbers.h"
#include "common/text/routines_text.h"
#include "platform/path_resolver.h"
#include "print/record_cursor.h"

#include <QHash>
#include <QVector>

namespace nq {

namespace {

// The rows of the period's month tables, one table after another; a month whose
// table does not exist is passed over (never made), and so is an empty one. The one
// row it can come back to by number is the row it was stood on (standOn): record
// numbers repeat from month to month; any other goes to the top.
class CashMonthsCursor : public RecordCursor {
public:
    // Both bounds are month numbers (year * 12 + month - 1), and the walk includes both ends.
    CashMonthsCursor(int firstMonth, int lastMonth) : first_(firstMonth), last_(lastMonth) {}

    // Stands on record `recNo` of month `month` (year * 12 + month - 1), inside the
    // period or not; found false, standing on none, when the month has no table or
    // no such row.
    xb::Status standOn(int month, std::uint32_t recNo, bool& found)
    {
        // Closing and marking the end first means every early return leaves the cursor standing on
        // nothing.
        found = false;
        table_.close();
        atEnd_ = true;
        // Record 0 is no row: found stays false and current_ is not moved.
        if (recNo == 0)
            return {};
        // current_ is set before yearMonth builds the file name, e.g. 24300 gives "2025.01" and
        // the file COIN/DB202501.DBF.
        current_ = month;
        const QString period = QString(yearMonth()).remove(QLatin1Char('.'));
        const QString folder = GetDataFolder();
        // A missing month file is no error: it is never made here, just not found.
        if (!fileExists(joinPath(folder, QStringLiteral("COIN/DB") + period + QStringLiteral(".DBF"))))
            return {};
        if (xb::Status s = OpenTableCoinMonth(folder, table_, false, false, period); !s)
            return s;
        if (xb::Status s = table_.goInView(recNo); !s)
            return s;
        // Found only when the table stands exactly on recNo and not at its end.
        if (table_.eof() || table_.recNo() != recNo)
            return {};
        atEnd_ = false;
        found = true;
        // Only this last stood-on month and row are remembered for goTo.
        standMonth_ = month;
        standRecord_ = recNo;
        return {};
    }

    xb::Status goTop() override
    {
        // Starts one month before the first, because openNext increments before it opens.
        current_ = first_ - 1;
        return openNext();
    }
    xb::Status skip() override
    {
        if (atEnd_)
            return {};
        if (xb::Status s = table_.skip(1); !s)
            return s;
        // Past a month's last row, the walk goes on to the next month that has rows.
        return table_.eof() ? openNext() : xb::Status{};
    }
    bool eof() const override { return atEnd_; }
    // The number alone does not tell months apart, since record numbers repeat from month to
    // month.
    std::uint32_t recNo() const override { return atEnd_ ? 0 : table_.recNo(); }
    xb::Status goTo(std::uint32_t recNo) override
    {
        // Any number but the stood-on row restarts the walk from the top.
        if (recNo == 0 || recNo != standRecord_)
            return goTop();
        bool found = false;
        // A failed open is passed up; a found row ends the search here.
        if (xb::Status s = standOn(standMonth_, recNo, found); !s || found)
            return s;
        return goTop();
    }

    const QtTable& row() const { return table_; }
    // "YYYY.MM" of the table walked.
    QString yearMonth() const
    {
        // e.g. 24307 gives "2025.08" (24307 / 12 = 2025, remainder 7).
        return QStringLiteral("%1.%2").arg(current_ / 12, 4, 10, QLatin1Char('0')).arg(current_ % 12 + 1, 2, 10, QLatin1Char('0'));
    }

private:
    xb::Status openNext()
    {
        table_.close();
        atEnd_ = false;
        const QString folder = GetDataFolder();
        while (++current_ <= last_) {
            const QString period = QString(yearMonth()).remove(QLatin1Char('.'));
            if (!fileExists(joinPath(folder, QStringLiteral("COIN/DB") + period + QStringLiteral(".DBF"))))
                continue;
            if (xb::Status s = OpenTableCoinMonth(folder, table_, false, false, period); !s)
                return s;
            if (xb::Status s = table_.goTop(); !s)
                return s;
            // An empty month is closed and passed over like a missing one.
            if (!table_.eof())
                return {};
            table_.close();
        }
        // No month is left, so the cursor is at its end with no table open.
        atEnd_ = true;
        return {};
    }

    int first_;
    int last_;
    int current_ = 0;
    bool atEnd_ = true;
    int standMonth_ = -1;
    std::uint32_t standRecord_ = 0;
    QtTable table_;
};

// Month number (year * 12 + month - 1) of a "YYYY.MM.DD" date.
int monthIndex(const QString& date, bool correct)
{
    long long year = ValInt(date.mid(0, 4));
    long long month = ValInt(date.mid(5, 2));
    if (correct) {
        // Only a corrected date has a year before 1900 turned into 2000 and a month of 0 or less
        // turned into January; "1899.00.01" gives 2000 * 12 = 24000.
        if (year < 1900)
            year = 2000;
        if (month <= 0)
            month = 1;
    }
    // A month past December counts as December: the walk never runs into the next year.
    month = std::clamp<long long>(month, 1, 12);
    // Uncorrected, a month of 0 or less still counts as January; e.g. "2025.13.31" gives 2025 * 12
    // + 11 = 24311.
    year = std::clamp<long long>(year, 0, 9999);
    return int(year * 12 + month - 1);
}

struct Group {
    QString text;
    std::int64_t count = 0, income = 0, expense = 0;
};

class GroupList {
public:
    // Groups are matched by exact text; a new text is appended, so the list keeps first-seen
    // order.
    void add(const QString& text, std::int64_t income, std::int64_t expense)
    {
        auto it = index_.find(text);
        if (it == index_.end()) {
            it = index_.insert(text, int(groups_.size()));
            groups_.push_back({text});
        }
        Group& g = groups_[*it];
        ++g.count;
        g.income += income;
        g.expense += expense;
    }
    const QVector<Group>& groups() const { return groups_; }
    void clear()
    {
        groups_.clear();
        index_.clear();
    }

private:
    QVector<Group> groups_;   // in first-seen order
    QHash<QString, int> index_;
};

} // namespace

void KVPrt91::Print(const QString& title)
{
    // Template lines used below: 7 and 8 a row, 9 a page's close, 10/11 and 13/14 the first and
    // later groups of the summary and note lists, 12 between the lists, 15 to 20 the totals.
    BookReportRun run(QStringLiteral("KVPRT#91.txt"), QStringLiteral("KVPRT#91"), 20);
    if (!run.loaded())
        return;
    // Only the start month is corrected; printed still holds rows to the exact FromDate and
    // ToDate.
    CashMonthsCursor months(monthIndex(FromDate, true), monthIndex(ToDate, false));
    run.driver.Table = &months;
    run.driver.Title = title;
    run.driver.FooterLines = 10;
    run.driver.RangeSelectable = AllowRange;

    const QString heading = QStringLiteral("기간: ") + FromDate + QStringLiteral(" ~ ") + ToDate;
    QString pageTitle = QStringLiteral("금  전  관  리 ( 기간별 ");
    // VatMode "1" keeps only VAT rows and "2" only rows without VAT; any other value keeps all
    // rows.
    if (VatMode == QLatin1String("1"))
        pageTitle += QStringLiteral("/ 부가세가 포함된 자료만");
    else if (VatMode == QLatin1String("2"))
        pageTitle += QStringLiteral("/ 부가세가 포함되지 않은 자료만");
    pageTitle += QStringLiteral(" )");
    // "Y" blanks the balance column and the balance total, while a group list prints only when its
    // flag is "N".
    const bool noBalance = NoBalance == QLatin1String("Y");
    const bool summaries = NoSummaryTotals == QLatin1String("N");
    const bool notes = NoNoteTotals == QLatin1String("N");
    const QString summaryFilter = SummaryFilter.trimmed();
    const QString noteFilter = NoteFilter.trimmed();

    int seq = 0;
    std::int64_t vatIncome = 0, vatExpense = 0;
    GroupList bySummary, byNote;
    bool summaryPrinted = false;

    const auto printSummary = [&] {
        std::int64_t count = 0, income = 0, expense = 0;
        for (const Group& g : bySummary.groups()) {
            count += g.count;
            income += g.income;
            expense += g.expense;
        }
        if (summaries || notes) {
            // A list that fits a page by itself starts on a page of its own.
            const int line = run.driver.Job->GetLine();
            const int usable = run.driver.Job->UsableLines;
            const bool summaryFits = !summaries || usable >= line + int(bySummary.groups().size()) + 3;
            const bool notesFit = !notes || usable >= line + int(byNote.groups().size()) + 3;
            if (!summaryFits || !notesFit) {
                run.print(9);
                run.driver.Job->NewPage();
            }
            run.print(9);
            const auto printGroups = [&](const GroupList& list, int first, int other) {
                bool isFirst = true;
                for (const Group& g : list.groups()) {
                    run.print(isFirst ? first : other,
                              {ReportItem(".TLB01", g.text), ReportItem(".TCNT", ReportAmount(g.count, "999,999")),
                               ReportItem(".TLB11", ReportAmount(g.income)), ReportItem(".TLB12", ReportAmount(g.expense))});
                    isFirst = false;
                }
            };
            if (summaries)
                printGroups(bySummary, 10, 11);
            if (notes) {
                if (summaries)
                    run.print(12);
                printGroups(byNote, 13, 14);
            }
        }
        const QList<TemplateItem> totals = {
            ReportItem(".HCNT", ReportAmount(count, "999,999")),
            ReportItem(".HLB05_O", ReportAmount(vatExpense)),
            ReportItem(".HLB05_I", ReportAmount(vatIncome)),
            ReportItem(".HLB05", ReportAmount(vatExpense - vatIncome)),
            ReportItem(".HLB11", ReportAmount(income)),
            ReportItem(".HLB12", ReportAmount(expense)),
            ReportItem(".HLB13", noBalance ? QString() : ReportAmount(income - expense))};
        for (int n = 15; n <= 20; ++n)
            if (VatMode != QLatin1String("2") || (n != 17 && n != 18))
                run.print(n, totals);
    };

    // Each run starts from zero counts, zero VAT sums and empty groups.
    run.driver.OnStart = [&] {
        run.page = 1;
        seq = 0;
        vatIncome = vatExpense = 0;
        bySummary.clear();
        byNote.clear();
        summaryPrinted = false;
    };
    run.driver.OnPageHeader = [&] {
        run.printHead(6, heading, {ReportItem(".TITLE", CenterText(pageTitle, TextLength(run.line(4))))});
    };
    // The current row of the walk passes the period and the choices.
    const auto printed = [&] {
        const QtTable& t = months.row();
        // The row's day is appended to the walked month, so "2025.03" and "07" compare as text
        // "2025.03.07" against FromDate and ToDate.
        const QString date = months.yearMonth() + QLatin1Char('.') + t.text(QStringLiteral("KVB01"));
        if (date < FromDate || date > ToDate)
            return false;
        // Filters compare trimmed text exactly; an empty filter lets every row through.
        if (!summaryFilter.isEmpty() && t.text(QStringLiteral("KVB02")).trimmed() != summaryFilter)
            return false;
        if (!noteFilter.isEmpty() && t.text(QStringLiteral("KVB03")).trimmed() != noteFilter)
            return false;
        const bool vat = t.trimmed(QStringLiteral("KVB05")) == QLatin1String("VAT");
        return !((VatMode == QLatin1String("1") && !vat) || (VatMode == QLatin1String("2") && vat));
    };
    if (CurrentRecord != 0) {
        bool found = false;
        // The cursor stands on the current record in CurrentMonth before the run, so goTo can come
        // back to it.
        if (!ShowTableError(months.standOn(monthIndex(CurrentMonth + QStringLiteral(".01"), false), CurrentRecord, found)))
            return;
        // The driver is told the current row is outside the range when it is not found or would
        // not be printed.
        run.driver.CurrentOutsideRange = !found || !printed();
    }

    run.driver.OnDetail = [&] {
        // A row that fails the choices is walked but prints nothing and adds to no total.
        if (!printed())
            return;
        const QtTable& t = months.row();
        const QString date = months.yearMonth() + QLatin1Char('.') + t.text(QStringLiteral("KVB01"));
        const QString summary = t.text(QStringLiteral("KVB02"));
        const QString note = t.text(QStringLiteral("KVB03"));
        const bool vat = t.trimmed(QStringLiteral("KVB05")) == QLatin1String("VAT");
        const std::int64_t income = t.integer(QStringLiteral("KVB11"));
        const std::int64_t expense = t.integer(QStringLiteral("KVB12"));
        bySummary.add(summary, income, expense);
        byNote.add(note, income, expense);
        QString vatText;
        if (vat) {
            const std::int64_t part = t.integer(QStringLiteral("KVB14"));
            vatText = ReportAmount(part);
            (expense <= 0 ? vatIncome : vatExpense) += part;
        }
        run.printDetail(7, 8, {ReportItem(".SEQ", QString::asprintf("%3d", ++seq), "순번"),
                               ReportItem(".KVB01", date, "적요일"),
                               ReportItem(".KVB02", summary, "적요"),
                               ReportItem(".KVB03", note, "비고"),
                               ReportItem(".KVB04", t.text(QStringLiteral("KVB04")), "기타사항"),
                               ReportItem(".KVB12", ReportAmount(expense), "지출"),
                               ReportItem(".KVB11", ReportAmount(income), "수입"),
                               ReportItem(".KVB13", noBalance ? QString() : ReportAmount(t.integer(QStringLiteral("KVB13"))), "잔액"),
                               ReportItem(".KVB05", vatText, "부가세")});
    };
    run.driver.OnPageFooter = [&] {
        // The summary comes once, in the footer of the page that closes after the last row.
        if (run.afterLastRow() && !summaryPrinted) {
            summaryPrinted = true;
            printSummary();
        }
        run.print(9);
    };
    run.driver.RunReport();
}

} // namespace nq
