/*
 * Prints the anniversary list reports through TxDBReport. Print loads the layout's template lines,
 * sets up the report, and hooks lambdas for start, page header, detail and page footer that fill
 * template lines from the current table row. The hooks share three variables: page, seq and
 * firstOfPage. KVPrt04 and KVPrt05 differ only in their Layout values.
 */
#include "customers/kv_prt04.h"

#include "common/data/qt_table.h"
#include "common/data/table_walk.h"
#include "common/text/routines_dates.h"
#include "common/text/routines_text.h"
#include "platform/clock.h"
#include "print/print_form.h"
#include "print/tx_db_report.h"

#include <tuple>

namespace nq {

namespace {

// The page foot's two lines follow the last row of a page; the rest is headroom for
// a two-line row and its separator.
constexpr int kFooterLines = 6;

// Both address parts are trimmed and joined by one space, so a blank second part leaves a trailing
// space.
QString addressOf(const QtTable& t)
{
    // Label choice "1" sends post to work; every other choice is the home address.
    const bool work = t.text(QStringLiteral("KVDM39")) == QStringLiteral("1");
    return work ? t.trimmed(QStringLiteral("KVDM22")) + QLatin1Char(' ') + t.trimmed(QStringLiteral("KVDM23"))
                : t.trimmed(QStringLiteral("KVDM32")) + QLatin1Char(' ') + t.trimmed(QStringLiteral("KVDM33"));
}

} // namespace

KVPrt04::KVPrt04() : AnniversaryReport({"kvprt#04.txt", "KVPRT#04", 11, 7, 2, true}) {}

KVPrt05::KVPrt05() : AnniversaryReport({"kvprt#05.txt", "KVPRT#05", 9, 6, 1, false}) {}

void AnniversaryReport::Print(const QString& title)
{
    if (!DataSet || !DataSet->isOpen())
        return;
    QStringList lines;
    // When the template cannot be loaded, nothing is printed.
    if (!LoadPrintForm(TemplateFileName(QString::fromLatin1(layout_.file)), lines, layout_.lastLine))
        return;
    QtTable& t = *DataSet;

    TxDBReport report;
    report.UseTable(t.engine());
    report.Title = title;
    report.ReportId = QString::fromLatin1(layout_.reportId);
    report.FooterLines = kFooterLines;
    report.RangeSelectable = RangeSelectable;
    report.FromFirst = FromFirst;

    const int separator = layout_.headerLines;
    const int firstRecordLine = separator + 1;
    const int footer = firstRecordLine + layout_.recordLines;
    const int titleWidth = TextLength(lines[3]);
    int page = 1;
    int seq = 0;
    bool firstOfPage = true;
    // Each call prints on the line after the job's current line, so successive template lines
    // stack in order.
    auto printNext = [&](int line, const QList<TemplateItem>& items) {
        report.Job->PrintText(report.Job->GetLine() + 1, 1, FillTemplateLine(lines[line], items));
    };

    // Resetting here restarts numbering and page count if the report runs again.
    report.OnStart = [&] {
        page = 1;
        seq = 0;
    };
    report.OnPageHeader = [&] {
        const QList<TemplateItem> items = {{QStringLiteral(".DATE"), DateToDotText(currentDate()), {}},
                                           {QStringLiteral(".TITLE"), CenterText(report.Title, titleWidth), {}},
                                           {QStringLiteral(".PG"), QString::number(page).rightJustified(3), {}}};
        for (int line = 0; line < layout_.headerLines; ++line)
            report.Job->PrintText(line + 1, 1, FillTemplateLine(lines[line], items));
        // The page number is incremented after it is printed, so the first page shows 1.
        ++page;
        firstOfPage = true;
    };
    report.OnDetail = [&] {
        ++seq;
        // Only the exact value "N" prints the separator; any other value suppresses it, not just
        // "Y".
        if (!firstOfPage && NoLine == QStringLiteral("N"))
            printNext(separator, {});
        auto item = [&](const char* token, const QString& value, const char* caption) {
            return TemplateItem{QString::fromLatin1(token), value, QString::fromUtf8(caption)};
        };
        QList<TemplateItem> items = {
            item(".SEQ", QString::asprintf("%3d", seq), "순번"),
            item(".D01", t.text(QStringLiteral("KVMS06")), "성명"),
            item(".D02", t.text(QStringLiteral("KVDM02")), "성"),
            item(".D03", t.text(QStringLiteral("KVMS04")), "참고"),
            item(".D04", t.text(QStringLiteral("KVDM04")), "연령"),
            item(".D05",
                 t.text(QStringLiteral("KVDM05")) + QLatin1Char('/') + t.text(QStringLiteral("KVDM06")) + QLatin1Char(' ') +
                     t.text(QStringLiteral("KVMS03")),
                 "양력/음력/구분"),
            item(".D08", t.text(QStringLiteral("KVDM08")), "전화번호#1"),
            item(".D09", t.text(QStringLiteral("KVDM09")), "전화번호#2"),
        };
        if (layout_.wide)
            items << item(".D11", t.text(QStringLiteral("KVDM11")), "휴대폰번호")
                  << item(".D12", t.text(QStringLiteral("KVDM12")), "고객분류") << item(".ADDR", addressOf(t), "주소");
        for (int line = firstRecordLine; line < footer; ++line)
            printNext(line, items);
        report.Job->WriteExcelRow(items);
        // Cleared after the first row of each page, so every later row on that page gets a
        // separator.
        firstOfPage = false;
    };
    report.OnPageFooter = [&] {
        printNext(footer, {});
        printNext(footer + 1, {});
    };
    // The run walks the table: its views stay still, and the record shown comes back.
    TableWalk walk(t);
    report.RunReport();
    ShowTableError(walk.end());
}

} // namespace nq
