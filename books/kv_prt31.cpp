/*
 * Prints the yearly events list from a ten-line template. TxDBReport walks the data set and calls
 * OnStart, OnPageHeader, OnDetail and OnPageFooter, which fill template lines by their tokens. The
 * lambdas share the page number, the running number and whether the page has printed an event yet.
 * OnStart resets the first two for each run. A TableWalk around the run keeps the table's views
 * still and brings back its current row.
 */
#include "books/kv_prt31.h"

#include "common/data/qt_table.h"
#include "common/data/table_walk.h"
#include "common/text/routines_dates.h"
#include "platform/clock.h"
#include "print/print_form.h"
#include "print/tx_db_report.h"

namespace nq {
namespace {

// Template line indexes count from 0: the template is loaded up to index 9, with 0-5 the head, 6
// the separator, 7 an event and 8-9 the page's close.
constexpr int kLastLine = 9;      // ten lines
constexpr int kHeaderLines = 6;
constexpr int kSeparator = 6;
constexpr int kDetail = 7;
constexpr int kFooter = 8;
constexpr int kFooterLines = 6;

} // namespace

void KVPrt31::Print(const QString& title)
{
    if (!DataSet || !DataSet->isOpen())
        return;
    QStringList lines;
    if (!LoadPrintForm(TemplateFileName(QStringLiteral("kvprt#31.txt")), lines, kLastLine))
        return;
    QtTable& t = *DataSet;

    TxDBReport report;
    report.UseTable(t.engine());
    report.Title = title;
    report.ReportId = QStringLiteral("KVPRT#31");
    report.FooterLines = kFooterLines;
    report.RangeSelectable = RangeSelectable;

    int page = 1;
    int seq = 0;
    bool firstOfPage = true;
    // Writes a template line just below the job's current line, so detail and footer lines follow
    // whatever was printed last.
    auto printNext = [&](int line, const QList<TemplateItem>& items) {
        report.Job->PrintText(report.Job->GetLine() + 1, 1, FillTemplateLine(lines[line], items));
    };
    report.OnStart = [&] {
        page = 1;
        seq = 0;
    };
    report.OnPageHeader = [&] {
        const QList<TemplateItem> items = {{QStringLiteral(".DATE"), DateToDotText(currentDate()), {}},
                                           {QStringLiteral(".HEAD"), report.Title, {}},
                                           {QStringLiteral(".PG"), QString::number(page).rightJustified(3), {}}};
        for (int line = 0; line < kHeaderLines; ++line)
            report.Job->PrintText(line + 1, 1, FillTemplateLine(lines[line], items));
        // The page number counts up after the head is printed, so the first page shows 1.
        ++page;
        firstOfPage = true;
    };
    report.OnDetail = [&] {
        ++seq;
        // The separator goes only between two events on one page; each page header sets
        // firstOfPage again.
        if (!firstOfPage)
            printNext(kSeparator, {});
        auto item = [&](const char* token, const QString& value, const char* caption) {
            return TemplateItem{QString::fromLatin1(token), value, QString::fromUtf8(caption)};
        };
        // Only "양" marks a solar date; any other value, blank included, prints as lunar "*음".
        const bool solar = t.trimmed(QStringLiteral("KVMS03")) == QStringLiteral("양");
        const QList<TemplateItem> items = {
            item(".SEQ", QString::asprintf("%3d", seq), "순번"),
            item(".S02", t.text(QStringLiteral("KVMS02M")), "기념일자"),
            item(".S03", solar ? QStringLiteral(" 양") : QStringLiteral("*음"), "구분"),
            item(".S04", t.text(QStringLiteral("KVMS04")), "기념내용"),
            item(".S06", t.text(QStringLiteral("KVMS06")), "고객성명"),
            item(".S08", t.text(QStringLiteral("KVMS08")), "참고사항"),
        };
        printNext(kDetail, items);
        report.Job->WriteExcelRow(items);
        firstOfPage = false;
    };
    report.OnPageFooter = [&] {
        printNext(kFooter, {});
        // Both closing lines follow the page's last printed line.
        printNext(kFooter + 1, {});
    };
    // The run walks the table: its views stay still, and the row shown comes back.
    TableWalk walk(t);
    report.RunReport();
    ShowTableError(walk.end());
}

} // namespace nq
