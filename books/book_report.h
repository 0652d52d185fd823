// What the money-book reports share: the template of the data folder's sys, read
// once; the report driver; the page counter and the page head (.DATE today, .HEAD
// the report's heading, .PG the page in three places); template lines printed one
// after another; a detail block (the separator line, never right after a page
// head, then the detail line and its Excel row); amounts laid out whole.
//
// Also the scope of the bank, loan and card reports: the heading and the filter
// built from a range dialog's choice, every value put in as a literal.
//
// Never here: which rows a report walks or what it sums (each report's own file).
//
//     BookReportRun run("kvprt#93.txt", "KVPRT#93", 10);
//     if (!run.loaded()) return;            // the missing-template message is shown
//     run.driver.OnPageHeader = [&] { run.printHead(6, title); };
//     run.driver.OnDetail = [&] { run.printDetail(7, 8, items()); };
#pragma once

#include "print/print_form.h"
#include "print/tx_db_report.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

class QWidget;

namespace nq {

class QtTable;

// A detail or group token with the caption that heads its Excel column.
TemplateItem ReportItem(const char* token, const QString& value, const char* caption = "");

// A whole amount through a number mask, never cut ("999,999,999" by default).
QString ReportAmount(std::int64_t value, const char* mask = "999,999,999");

class BookReportRun {
public:
    // Reads lines 1..linesRead of the template; a missing one has shown its message.
    BookReportRun(const QString& templateName, const QString& reportId, int linesRead);

    bool loaded() const { return loaded_; }

    TxDBReport driver;
    int page = 1;
    bool firstOfPage = true;

    // Template line n, counted from 1.
    const QString& line(int n) const;
    // Lines 1..last at print lines 1..last, filled with the page head tokens and
    // `more`; the page number goes on and the next detail is its page's first.
    void printHead(int last, const QString& heading, const QList<TemplateItem>& more = {});
    // Template line n at the next print line.
    void print(int n, const QList<TemplateItem>& items = {});
    // The separator line unless the block is the first of its page, the detail line,
    // then its Excel row.
    void printDetail(int separator, int detail, const QList<TemplateItem>& items);
    // In the page footer: true once the last row to print is behind (the closing
    // footer, also after "현재위치"'s one row), false at a page break.
    bool afterLastRow() const;

private:
    QStringList lines_;
    bool loaded_ = false;
};

// The range chosen in a range dialog: 1 a day, 2 a month, 3 a period.
struct BookScope {
    int kind = 0;
    QString from;   // "YYYY.MM.DD", or "YYYY.MM" for a month
    QString to;     // the period's last day
};

// The general range dialog (a day, a month or a period); false when it was left.
bool AskBookScope(QWidget* parent, BookScope& scope);

// The range dialog, then a period report (KVPrt95, KVPrt96) over the range and the
// clauses, in the window's order, headed "<kind> <word> ( <range> )".
// The print starts from `current`, the record the window stands on (0: none).
template <class Report>
void PrintScopedReport(QWidget* parent, const QString& word, const QStringList& clauses, int order,
                       std::uint32_t current);

// "<kind> <word> ( <range> )": ("예금현황", a month) -> "월별 예금현황 ( 2024.05 )".
QString BookScopeTitle(const QString& word, const BookScope& scope);
// The dates of the scope on KVB01, then each clause ANDed on; the values are literals.
QString BookScopeFilter(const BookScope& scope, const QStringList& clauses = {});

// Where a report's own data set stands before it prints: on the record the window
// stands on (0: none), so that "현재위치" and "현재이하" count from it; whether that
// record lies outside the report's filter goes to the driver (CurrentOutsideRange).
struct ReportStart {
    std::uint32_t record = 0;
    bool outside = false;
};

// A report's own data set on a book's table: opened through the book's opener
// (normal commit, no rebuild), put in the order given (tag number, or tag name when
// orderTag is set), stood on start.record and filtered. A failure has been shown;
// false then.
using BookOpener = std::function<xb::Status(const QString& folder, QtTable& table, bool fullCommit, bool rebuild)>;
bool OpenReportTable(QtTable& table, const BookOpener& opener, const QString& filter, int order,
                     const QString& orderTag, ReportStart& start);

// What the window hands the bank, loan and card reports: the range choice of the
// print dialog, the filter (BookScopeFilter), the window's order (tag number) and
// the record it stands on (0: none).
struct FilteredBookReport {
    bool AllowRange = true;
    QString Filter;
    int OrderIndex = 1;
    std::uint32_t CurrentRecord = 0;
};

// The tokens of a book row with its money in and out: .SEQ, .KVB01, .KVB02, .KVB03,
// .KVB11 and .KVB12, under the captions of .KVB02, .KVB03, .KVB11 and .KVB12.
QList<TemplateItem> MovementItems(const QtTable& row, int seq, const char* summaryCaption, const char* masterCaption,
                                  const char* inCaption, const char* outCaption);

// What the cash window hands the reports of its shown month (92, 97): the range
// choice of the print dialog and its own data set.
struct ShownMonthReport {
    bool AllowRange = true;
    QtTable* Table = nullptr;
};

// Runs a report of the shown month: its template loaded, the window's data set walked
// in summary order with the hooks `setHooks` gives the run (a print from the current
// record starts at the row the window stands on), and given back its order and row
// afterwards.
void RunOnShownMonth(const ShownMonthReport& month, const QString& templateName, const QString& reportId,
                     int linesRead, int footerLines, const QString& title,
                     const std::function<void(BookReportRun& run, QtTable& table)>& setHooks);

// A period report of the bank, loan or card book (93, 95, 96): its own data set,
// a page head of six lines, one detail block per row (line 7 separates, line 8
// holds the row), and what its page footer prints (by default lines 9 and 10).
struct PeriodReportSetup {
    QString templateName;
    QString reportId;
    int linesRead = 10;
    int footerLines = 6;
    BookOpener opener;
    FilteredBookReport scope;
    // At the start of every copy (the report's own sums back to 0).
    std::function<void()> start;
    // The row's tokens; seq is its running number.
    std::function<QList<TemplateItem>(const QtTable& row, int seq)> detail;
    // Called for every page footer (run.afterLastRow() tells the closing one).
    std::function<void(BookReportRun& run)> footer;
};

void RunPeriodReport(const PeriodReportSetup& setup, const QString& title);

// The totals by summary of reports 92 and 94: the open group and the sums of the
// groups printed so far.
struct SummaryGroups {
    bool open = false;
    QString summary;
    std::int64_t count = 0, income = 0, expense = 0;            // the open group
    std::int64_t sumCount = 0, sumIncome = 0, sumExpense = 0;   // the groups printed
    int seq = 0;

    // Adds the row to its group; a row of another summary prints the open group first.
    void add(BookReportRun& run, const QtTable& row);
    // Prints the open group (line 7 separates, line 8 holds it; an Excel row) and adds
    // it to the sums; nothing when no row is in it.
    void printOpen(BookReportRun& run);
    // The sums as .SCNT, .S11 and .S12.
    QList<TemplateItem> sumItems() const;

    const char* incomeCaption = "수입";
    const char* expenseCaption = "지출";
};

template <class Report>
void PrintScopedReport(QWidget* parent, const QString& word, const QStringList& clauses, int order,
                       std::uint32_t current)
{
    BookScope scope;
    if (!AskBookScope(parent, scope))
        return;
    Report report;
    report.Filter = BookScopeFilter(scope, clauses);
    report.OrderIndex = order;
    report.CurrentRecord = current;
    report.Print(BookScopeTitle(word, scope));
}

} // namespace nq
