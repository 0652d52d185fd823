/*
 * Implements the shared machinery of the money-book reports on top of a TxDBReport driver.
 * BookReportRun holds the template lines, the page counter and the first-of-page flag, and
 * printHead and printDetail share these from inside the driver's callbacks. The scope helpers turn
 * a range dialog's choice into a heading and a filter expression. OpenReportTable readies a
 * report's own data set from that filter, and RunPeriodReport wires everything for one detail
 * block per row. SummaryGroups folds consecutive rows of equal summary into printed groups and
 * their totals.
 */
#include "books/book_report.h"

#include "common/data/qt_table.h"
#include "common/data/table_walk.h"
#include "common/settings/data_folder.h"
#include "common/text/routines_dates.h"
#include "common/text/routines_numbers.h"
#include "common/windows/form_kv_scope92.h"
#include "platform/clock.h"
#include "xbase/expr.h"

namespace nq {

namespace {

// Every dialog or row value goes through quoteLiteral, so it enters an expression only as a
// literal.
QString literal(const QString& text)
{
    return QString::fromStdString(xb::quoteLiteral(text.toStdString()));
}

} // namespace

// Tokens are taken as Latin-1 and captions as UTF-8, which carries the Korean column headings.
TemplateItem ReportItem(const char* token, const QString& value, const char* caption)
{
    return {QString::fromLatin1(token), value, QString::fromUtf8(caption)};
}

QString ReportAmount(std::int64_t value, const char* mask)
{
    return FormatNumberMask(QString::number(value), QString::fromLatin1(mask));
}

BookReportRun::BookReportRun(const QString& templateName, const QString& reportId, int linesRead)
{
    loaded_ = LoadPrintForm(TemplateFileName(templateName), lines_, linesRead - 1);
    driver.ReportId = reportId;
}

// Out-of-range numbers return one static empty string, so the reference is always valid. For
// example, with 10 lines, both line(0) and line(11) print blank.
const QString& BookReportRun::line(int n) const
{
    static const QString none;
    return n >= 1 && n <= lines_.size() ? lines_[n - 1] : none;
}

void BookReportRun::printHead(int last, const QString& heading, const QList<TemplateItem>& more)
{
    // The page number is right-justified to three places, so page 7 prints as "  7".
    QList<TemplateItem> items = {{QStringLiteral(".DATE"), DateToDotText(currentDate()), {}},
                                 {QStringLiteral(".HEAD"), heading, {}},
                                 {QStringLiteral(".PG"), QString::number(page).rightJustified(3), {}}};
    items += more;
    for (int n = 1; n <= last; ++n)
        driver.Job->PrintText(n, 1, FillTemplateLine(line(n), items));
    // The page number is raised after printing, so each head shows its own page. The next
    // printDetail then skips its separator.
    ++page;
    firstOfPage = true;
}

void BookReportRun::print(int n, const QList<TemplateItem>& items)
{
    // Prints at the line after the driver's current one, so lines follow one another.
    driver.Job->PrintText(driver.Job->GetLine() + 1, 1, FillTemplateLine(line(n), items));
}

void BookReportRun::printDetail(int separator, int detail, const QList<TemplateItem>& items)
{
    if (!firstOfPage)
        print(separator);
    print(detail, items);
    driver.Job->WriteExcelRow(items);
    firstOfPage = false;
}

bool BookReportRun::afterLastRow() const
{
    return driver.LastRowBehind();
}

bool AskBookScope(QWidget* parent, BookScope& scope)
{
    FormKVScope92 dialog(parent);
    dialog.exec();
    // Any outcome other than Cancelled counts as chosen, and its kind and dates are copied.
    if (dialog.ScopeKind == FormKVScope92::Cancelled)
        return false;
    scope = {dialog.ScopeKind, dialog.ScopeFrom, dialog.ScopeTo};
    return true;
}

QString BookScopeTitle(const QString& word, const BookScope& scope)
{
    // Kinds 1 and 2 are day and month; any other kind is titled as a period.
    switch (scope.kind) {
    case 1:
        return QStringLiteral("일별 ") + word + QStringLiteral(" ( ") + scope.from + QStringLiteral(" )");
    case 2:
        return QStringLiteral("월별 ") + word + QStringLiteral(" ( ") + scope.from + QStringLiteral(" )");
    default:
        return QStringLiteral("기간별 ") + word + QStringLiteral(" ( ") + scope.from + QStringLiteral(" ~ ") +
               scope.to + QStringLiteral(" )");
    }
}

QString BookScopeFilter(const BookScope& scope, const QStringList& clauses)
{
    QString filter;
    switch (scope.kind) {
    case 1:
        filter = QStringLiteral("KVB01 = ") + literal(scope.from);
        break;
    case 2:
        // Compares the first seven characters of KVB01, "YYYY.MM", with the month. For example,
        // "2024.05" selects every row of May 2024.
        filter = QStringLiteral("substr(KVB01,1,7) = ") + literal(scope.from);
        break;
    default:
        // Both ends are inclusive, and the text comparison orders correctly because the dates are
        // fixed-width "YYYY.MM.DD".
        filter = QStringLiteral("KVB01 >= ") + literal(scope.from) + QStringLiteral(" .and. KVB01 <= ") +
                 literal(scope.to);
        break;
    }
    for (const QString& clause : clauses)
        filter += QStringLiteral(" .and. ") + clause;
    return filter;
}

bool OpenReportTable(QtTable& table, const BookOpener& opener, const QString& filter, int order,
                     const QString& orderTag, ReportStart& start)
{
    if (!ShowTableError(opener(GetDataFolder(), table, false, false)))
        return false;
    // A tag number of 0 or below falls back to tag 1.
    if (!ShowTableError(orderTag.isEmpty() ? table.setOrder(std::max(order, 1)) : table.setOrder(orderTag)))
        return false;
    // The window's record first, then the range: a record the range leaves out moves
    // the data set off it, and the print from the current record knows it.
    if (!ShowTableError(table.go(start.record)))
        return false;
    // Cleared here so that an empty filter, which skips SetReportRange, leaves the record counted
    // as inside.
    start.outside = false;
    if (!filter.isEmpty() && !ShowTableError(SetReportRange(table, filter, start.outside)))
        return false;
    // On no record: none stays current, as in the window.
    if (start.record == 0) {
        start.outside = false;
        return ShowTableError(table.go(0));
    }
    return true;
}

void RunPeriodReport(const PeriodReportSetup& setup, const QString& title)
{
    BookReportRun run(setup.templateName, setup.reportId, setup.linesRead);
    if (!run.loaded())
        return;
    QtTable rows;
    ReportStart start{setup.scope.CurrentRecord};
    if (!OpenReportTable(rows, setup.opener, setup.scope.Filter, setup.scope.OrderIndex, {}, start))
        return;
    run.driver.UseTable(rows.engine());
    run.driver.CurrentOutsideRange = start.outside;
    run.driver.Title = title;
    run.driver.FooterLines = setup.footerLines;
    run.driver.RangeSelectable = setup.scope.AllowRange;
    int seq = 0;
    // Runs on every copy, so each copy numbers its pages and rows from 1 again.
    run.driver.OnStart = [&] {
        run.page = 1;
        seq = 0;
        if (setup.start)
            setup.start();
    };
    run.driver.OnPageHeader = [&] { run.printHead(6, title); };
    // seq is raised before the call, so the first row is numbered 1.
    run.driver.OnDetail = [&] { run.printDetail(7, 8, setup.detail(rows, ++seq)); };
    run.driver.OnPageFooter = [&] {
        if (setup.footer) {
            setup.footer(run);
        } else {
            run.print(9);
            run.print(10);
        }
    };
    run.driver.RunReport();
}

void SummaryGroups::add(BookReportRun& run, const QtTable& row)
{
    const QString rowSummary = row.text(QStringLiteral("KVB02"));
    // A group is a run of consecutive rows with the same untrimmed KVB02, so rows must arrive in
    // summary order. Two separated runs of one summary print as two groups.
    if (!open || rowSummary != summary) {
        printOpen(run);
        open = true;
        summary = rowSummary;
        count = income = expense = 0;
    }
    ++count;
    income += row.integer(QStringLiteral("KVB11"));
    expense += row.integer(QStringLiteral("KVB12"));
}

void SummaryGroups::printOpen(BookReportRun& run)
{
    if (!open || count <= 0)
        return;
    // seq numbers the printed groups, not the rows.
    ++seq;
    sumCount += count;
    sumIncome += income;
    sumExpense += expense;
    run.printDetail(7, 8, {ReportItem(".SEQ", QString::asprintf("%3d", seq), "순번"),
                           ReportItem(".CNT", ReportAmount(count, "99,999"), "건수"),
                           ReportItem(".T01", summary, "적요"),
                           ReportItem(".T11", ReportAmount(income, "9,999,999,999"), incomeCaption),
                           ReportItem(".T12", ReportAmount(expense, "9,999,999,999"), expenseCaption)});
    // The group is zeroed so that a second call adds nothing twice; its count of 0 then makes that
    // call return at once.
    count = income = expense = 0;
}

// Holds only the groups already printed, so call printOpen first to include the open group.
QList<TemplateItem> SummaryGroups::sumItems() const
{
    return {ReportItem(".SCNT", ReportAmount(sumCount, "99,999")),
            ReportItem(".S11", ReportAmount(sumIncome, "9,999,999,999")),
            ReportItem(".S12", ReportAmount(sumExpense, "9,999,999,999"))};
}

QList<TemplateItem> MovementItems(const QtTable& row, int seq, const char* summaryCaption, const char* masterCaption,
                                  const char* inCaption, const char* outCaption)
{
    return {ReportItem(".SEQ", QString::asprintf("%3d", seq), "순번"),
            ReportItem(".KVB01", row.text(QStringLiteral("KVB01")), "적요일"),
            ReportItem(".KVB02", row.text(QStringLiteral("KVB02")), summaryCaption),
            ReportItem(".KVB03", row.text(QStringLiteral("KVB03")), masterCaption),
            ReportItem(".KVB11", ReportAmount(row.integer(QStringLiteral("KVB11"))), inCaption),
            ReportItem(".KVB12", ReportAmount(row.integer(QStringLiteral("KVB12"))), outCaption)};
}

void RunOnShownMonth(const ShownMonthReport& month, const QString& templateName, const QString& reportId,
                     int linesRead, int footerLines, const QString& title,
                     const std::function<void(BookReportRun& run, QtTable& table)>& setHooks)
{
    // Returns silently when no window data set is open, and likewise when the template is missing.
    if (!month.Table || !month.Table->isOpen())
        return;
    BookReportRun run(templateName, reportId, linesRead);
    if (!run.loaded())
        return;
    QtTable& t = *month.Table;
    // The window's view stays still, and its order and row come back.
    TableWalk walk(t);
    // The order changes under the row the window stands on, where the print from the
    // current record starts.
    if (!ShowTableError(t.setOrder(QStringLiteral("KVB02"))))
        return;
    run.driver.UseTable(t.engine());
    run.driver.Title = title;
    run.driver.FooterLines = footerLines;
    run.driver.RangeSelectable = month.AllowRange;
    // The hooks are set on this run before RunReport, which calls them.
    setHooks(run, t);
    run.driver.RunReport();
    // Gives the window its order and row back after the report and shows any failure in doing so.
    ShowTableError(walk.end());
}

} // namespace nq
