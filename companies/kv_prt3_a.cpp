/*
 * Prints the shipment report and runs it for one dealer's shipments. Print drives a TxDBReport
 * whose callbacks share a page counter, a running number and a first-of-page flag. OnStart resets
 * the counters, OnPageHeader prints the head lines, OnDetail prints and exports one shipment, and
 * OnPageFooter prints the footer. DealerReportTitle and DealerReportFilter turn the kind and
 * bounds chosen in FormKVScope44 into a title and a filter expression. PrintDealerShipments asks
 * for the range, applies the filter through SetReportRange and prints, then restores the table
 * through TableWalk.
 */
#include "companies/kv_prt3_a.h"

#include "companies/shipments.h"
#include "common/data/qt_table.h"
#include "common/data/table_walk.h"
#include "common/text/routines_dates.h"
#include "common/text/routines_text.h"
#include "platform/clock.h"
#include "platform/text.h"
#include "print/print_form.h"
#include "print/tx_db_report.h"
#include "xbase/expr.h"

namespace nq {
namespace {

constexpr int kLastTemplateLine = 11;   // 12 lines are read
constexpr int kHeadLast = 6;
// These are one-based template line numbers (print reads lines.value(line - 1)): 1 to 6 are the
// head, 7 the separator, 8 the detail, 9 and 10 the footer.
constexpr int kSeparator = 7;
constexpr int kDetail = 8;
constexpr int kFooterFirst = 9;
constexpr int kFooterLast = 10;

// from and to go into the filter as xb literals, so quotes or other characters in them cannot
// break the expression.
QString quoted(const QString& text)
{
    return QString::fromStdString(xb::quoteLiteral(text.toStdString()));
}

} // namespace

void KVPrt3A::Print(const QString& title)
{
    if (!DataSet || !DataSet->isOpen())
        return;
    QStringList lines;
    if (!LoadPrintForm(TemplateFileName(QStringLiteral("kvprt#A0.txt")), lines, kLastTemplateLine))
        return;

    TxDBReport report;
    report.UseTable(DataSet->engine());
    report.Title = title;
    report.ReportId = QStringLiteral("KVPRT#A0");
    report.FooterLines = 6;
    report.RangeSelectable = RangeSelectable;
    report.CurrentOutsideRange = CurrentOutsideRange;
    report.Landscape = true;

    // The title is centred within the length of the fourth template line, the line that holds the
    // title.
    const QString centredTitle = CenterText(title, TextLength(lines.value(3)));
    int page = 1;
    int seq = 0;
    bool firstOfPage = true;
    // Each call writes to the line after the job's current one, so separator, detail and footer
    // lines stack in the order they are printed.
    auto print = [&](int line, const QList<TemplateItem>& items) {
        report.Job->PrintText(report.Job->GetLine() + 1, 1, FillTemplateLine(lines.value(line - 1), items));
    };
    // The counters are reset here, so every run begins at page 1 and running number 1.
    report.OnStart = [&] {
        page = 1;
        seq = 0;
    };
    report.OnPageHeader = [&] {
        const QList<TemplateItem> items = {{QStringLiteral(".TITLE"), centredTitle, {}},
                                           {QStringLiteral(".DATE"), DateToDotText(currentDate()), {}},
                                           {QStringLiteral(".PG"), QString::number(page).rightJustified(3), {}}};
        // The head is printed at fixed rows 1 to 6, so it stays at the top whatever the job's
        // current line is.
        for (int n = 1; n <= kHeadLast; ++n)
            report.Job->PrintText(n, 1, FillTemplateLine(lines.value(n - 1), items));
        // The page number is raised after it is printed, so the first page shows "  1" and the
        // next "  2".
        ++page;
        firstOfPage = true;
    };
    report.OnDetail = [&] {
        // The running number is pre-incremented, so the first shipment gets "  1". The third
        // element of each item is its caption.
        QList<TemplateItem> items = {{QStringLiteral(".SEQ"), QString::asprintf("%3d", ++seq), QStringLiteral("순번")}};
        const char* const captions[] = {"일련번호(부터)", "일련번호(까지)", "출고일자", "모 델 명",
                                        "제품사양",       "수 입 원",       "판매점코드", "판매점상호"};
        // Column i + 1 gives KVMODEL01 to KVMODEL08 and the placeholders .MODEL01 to .MODEL08. The
        // fixed "0" only gives two digits while i + 1 stays below 10.
        for (int i = 0; i < 8; ++i) {
            // Trailing blanks dropped: a value eats the template's blanks only when it
            // is longer than its place, so the columns stay in line.
            const QString value = TrimmedEnd(DataSet->text(QStringLiteral("KVMODEL0%1").arg(i + 1)));
            items.append({QStringLiteral(".MODEL0%1").arg(i + 1), value, QString::fromUtf8(captions[i])});
        }
        // firstOfPage is set by the header, so the first shipment of each page follows the head
        // directly, without a separator.
        if (!firstOfPage)
            print(kSeparator, items);
        print(kDetail, items);
        report.Job->WriteExcelRow(items.mid(1));   // the running number stays out of the rows
        firstOfPage = false;
    };
    report.OnPageFooter = [&] {
        for (int n = kFooterFirst; n <= kFooterLast; ++n)
            print(n, {});
    };
    TableWalk walk(*DataSet);
    report.RunReport();
    ShowTableError(walk.end());
}

FormKVScope44::FormKVScope44(const QString& title, QWidget* parent)
    : FormKVScope92(QStringLiteral("KVScope44"), 330, 360,
                    title.trimmed().isEmpty() ? QStringLiteral(" 발행일자 범위지정 ")
                                              : QStringLiteral(" ") + title + QStringLiteral(" "),
                    parent)
{
}

// The dealer name is trimmed. A one-day or one-month kind shows only from, and any other kind
// value falls into the period form, which shows from and to.
QString DealerReportTitle(const QString& dealerName, int kind, const QString& from, const QString& to)
{
    QString title = QStringLiteral("모델출고현황 ( ") + dealerName.trimmed();
    switch (kind) {
    case FormKVScope92::OneDay:
        return title + QStringLiteral(", 일별:") + from + QStringLiteral(" )");
    case FormKVScope92::OneMonth:
        return title + QStringLiteral(", 월별:") + from + QStringLiteral(" )");
    default:
        return title + QStringLiteral(", 기간별:") + from + QStringLiteral(" ~ ") + to + QStringLiteral(" )");
    }
}

// KVMODEL03 is compared as text. For a month only its first seven characters are compared, so from
// must match them exactly. A period includes both bounds, and any kind other than day or month
// takes that branch.
QString DealerReportFilter(const QString& dealerNo, int kind, const QString& from, const QString& to)
{
    const QString dealer = QStringLiteral("( ") + DealerFilter(dealerNo) + QStringLiteral(" )");
    switch (kind) {
    case FormKVScope92::OneDay:
        return dealer + QStringLiteral(" .and. ( KVMODEL03 = ") + quoted(from) + QStringLiteral(" )");
    case FormKVScope92::OneMonth:
        return dealer + QStringLiteral(" .and. ( substr(KVMODEL03,1,7) = ") + quoted(from) + QStringLiteral(" )");
    default:
        return dealer + QStringLiteral(" .and. ( KVMODEL03 >= ") + quoted(from) + QStringLiteral(" .and. KVMODEL03 <= ") +
               quoted(to) + QStringLiteral(" )");
    }
}

// The dialog lives in its own block, so it is closed and destroyed before the table is filtered
// and printed.
void PrintDealerShipments(QtTable& shipments, const QString& dealerNo, const QString& dealerName, QWidget* parent)
{
    int kind = FormKVScope92::Cancelled;
    QString from, to;
    {
        FormKVScope44 scope(QString(), parent);
        scope.exec();
        kind = scope.ScopeKind;
        from = scope.ScopeFrom;
        to = scope.ScopeTo;
    }
    // A cancelled dialog returns before the table is touched, so no TableWalk is started and
    // nothing needs restoring.
    if (kind == FormKVScope92::Cancelled)
        return;
    // The window's rows stand still meanwhile and come back as they were.
    TableWalk walk(shipments);
    bool outside = false;
    // outside tells whether the row the window stood on falls outside the new filter. The report
    // is given that flag.
    xb::Status filtered = SetReportRange(shipments, DealerReportFilter(dealerNo, kind, from, to), outside);
    if (filtered) {
        KVPrt3A report;
        report.DataSet = &shipments;
        report.RangeSelectable = true;
        report.CurrentOutsideRange = outside;
        report.Print(DealerReportTitle(dealerName, kind, from, to));
    }
    // walk.end receives the filter status, so the table is restored and the error shown even when
    // the filter could not be set and nothing was printed.
    ShowTableError(walk.end(filtered));
}

} // namespace nq
