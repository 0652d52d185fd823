/*
 * Prints the consultation reports from template KVPRT#F1 or KVPRT#F2, chosen by ReportForm. Print
 * reads 19 template lines and counts how many memo lines the record lines already show. It then
 * hooks TxDBReport callbacks. For each row, the detail builds items with recordItems, using memo
 * lines from ConsultationMemoLines and the address from OnGuestAddress. It prints the separator
 * and record lines, writes the Excel row, and then prints each remaining memo line on the
 * template's memo line. The hooks share page, seq and firstOfPage.
 */
#include "customers/kv_prt3_f.h"

#include "common/data/qt_table.h"
#include "common/data/table_walk.h"
#include "common/text/routines_dates.h"
#include "common/text/routines_text.h"
#include "platform/clock.h"
#include "platform/text.h"
#include "print/print_form.h"
#include "print/tx_db_report.h"

#include <QRegularExpression>

#include <algorithm>
#include <tuple>

namespace nq {
namespace {

constexpr int kLastTemplateLine = 18;   // 19 lines are read
constexpr int kMemoLine = 17;           // memo lines beyond the record lines, both layouts
constexpr int kMemoLinesKept = 100;
constexpr int kMemoColumns = 67;

// Template line numbers, counted from 1.
struct Layout {
    const char* file;
    const char* id;
    int headLast;      // head lines are 1..headLast
    int separator;
    int recordFirst;
    int recordLast;
    int footer;
    int closing;
};

constexpr Layout kLayout1 = {"KVPRT#F1.txt", "KVPRT#F1", 10, 11, 12, 17, 18, 19};
constexpr Layout kLayout2 = {"KVPRT#F2.txt", "KVPRT#F2", 6, 7, 8, 9, 10, 11};

QString field(const QtTable& t, const char* name)
{
    return t.text(QString::fromLatin1(name));
}

// The subject and the five extra texts are cut to 40 with cutToBytes. Memo items past the end of
// the list get empty values.
QList<TemplateItem> recordItems(const QtTable& t, int seq, const QStringList& memo, const GuestData& guest)
{
    QList<TemplateItem> items = {
        {QStringLiteral(".SEQ"), QString::asprintf("%4d", seq), QStringLiteral("순번")},
        {QStringLiteral(".F01"), field(t, "KVFRONT01"), QStringLiteral("상담일자")},
        {QStringLiteral(".F02"), field(t, "KVFRONT02"), QStringLiteral("상담시간")},
        {QStringLiteral(".F03"), field(t, "KVFRONT03"), QStringLiteral("상 담 자")},
        {QStringLiteral(".F10"), field(t, "KVFRONT10"), QStringLiteral("고객번호")},
        {QStringLiteral(".F04"), field(t, "KVFRONT04"), QStringLiteral("고객정보")},
        {QStringLiteral(".F05"), field(t, "KVFRONT05"), QStringLiteral("전화번호")},
        {QStringLiteral(".F12"), field(t, "KVFRONT12"), QStringLiteral("휴 대 폰")},
        {QStringLiteral(".F06"), cutToBytes(field(t, "KVFRONT06"), 40), QStringLiteral("상담제목")},
    };
    // The token comes from the field name's last two characters: "KVFRONT13" gives ".F13" with the
    // caption suffix 2.
    const char* const extras[] = {"KVFRONT11", "KVFRONT13", "KVFRONT14", "KVFRONT15", "KVFRONT16"};
    for (int i = 0; i < 5; ++i) {
        const QString name = QString::fromLatin1(extras[i]);
        items.append({QStringLiteral(".F") + name.right(2), cutToBytes(t.text(name), 40),
                      QStringLiteral("기타사항") + QString::number(i + 1)});
    }
    items.append({QStringLiteral(".F07"), field(t, "KVFRONT07"), QStringLiteral("처리일자")});
    items.append({QStringLiteral(".F08"), field(t, "KVFRONT08"), QStringLiteral("처리시간")});
    items.append({QStringLiteral(".F09"), field(t, "KVFRONT09"), QStringLiteral("처 리 자")});
    for (int i = 0; i < 6; ++i)
        items.append({QStringLiteral(".MEMO") + QString::number(i + 1), memo.value(i),
                      QStringLiteral("상담내용") + QString::number(i + 1)});
    items.append({QStringLiteral(".ADD1"), guest.address1, QStringLiteral("주소(행정구역)")});
    items.append({QStringLiteral(".ADD2"), guest.address2, QStringLiteral("주소(상세주소)")});
    return items;
}

// How many memo lines the record lines show themselves: the highest .MEMOn among
// them. The memo line of the template prints the rest, one line each, so no memo
// line is printed twice (the layout whose record lines end with the memo line) nor
// left out (a layout whose record lines hold fewer than five).
int memoLinesOfRecord(const QStringList& lines, const Layout& layout)
{
    // Matches .MEMO1 to .MEMO6 in any case and captures the digit.
    static const QRegularExpression memoToken(QStringLiteral("\\.MEMO([1-6])"),
                                              QRegularExpression::CaseInsensitiveOption);
    int shown = 0;
    for (int n = layout.recordFirst; n <= layout.recordLast; ++n)
        for (const QRegularExpressionMatch& m : memoToken.globalMatch(lines.value(n - 1)))
            shown = std::max(shown, m.captured(1).toInt());
    return shown;
}

} // namespace

QStringList ConsultationMemoLines(const QString& memo)
{
    QString text = memo;
    // CRLF is replaced before a lone CR, so each CRLF counts as one break, not two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!text.isEmpty() && text.endsWith(QLatin1Char('\n')))
        lines.removeLast();   // the break that ends the last line opens no new one
    // split on an empty text yields one empty line, and clearing it gives no lines at all.
    // Example: "a\r\nb\r\n" becomes ["a","b"].
    if (text.isEmpty())
        lines.clear();
    lines = lines.mid(0, kMemoLinesKept);
    for (QString& line : lines)
        line = cutToBytes(line, kMemoColumns);
    return lines;
}

void KVPrt3F::Print(const QString& title)
{
    if (!DataSet || !DataSet->isOpen())
        return;
    // Only "1" after trimming picks the first layout; any other value, including empty, picks the
    // second.
    const Layout& layout = ReportForm.trimmed() == QLatin1String("1") ? kLayout1 : kLayout2;
    QStringList lines;
    if (!LoadPrintForm(TemplateFileName(QString::fromLatin1(layout.file)), lines, kLastTemplateLine))
        return;
    const int memoShown = memoLinesOfRecord(lines, layout);

    TxDBReport report;
    report.UseTable(DataSet->engine());
    report.Title = title;
    report.ReportId = QString::fromLatin1(layout.id);
    report.FooterLines = 10;
    // Only the value 1 allows a range.
    report.RangeSelectable = AllowRange == 1;

    const QString centredTitle = CenterText(title, TextLength(lines.value(3)));
    int page = 1;
    int seq = 0;
    bool firstOfPage = true;
    // Takes a template line number counted from 1 and prints it after the job's current line.
    auto print = [&](int line, const QList<TemplateItem>& items) {
        report.Job->PrintText(report.Job->GetLine() + 1, 1, FillTemplateLine(lines.value(line - 1), items));
    };

    report.OnStart = [&] {
        page = 1;
        seq = 0;
    };
    report.OnPageHeader = [&] {
        const QList<TemplateItem> items = {{QStringLiteral(".TITLE"), centredTitle, {}},
                                           {QStringLiteral(".DATE"), DateToDotText(currentDate()), {}},
                                           {QStringLiteral(".PG"), QString::number(page).rightJustified(3), {}}};
        for (int n = 1; n <= layout.headLast; ++n)
            report.Job->PrintText(n, 1, FillTemplateLine(lines.value(n - 1), items));
        ++page;
        firstOfPage = true;
    };
    report.OnDetail = [&] {
        const QStringList memo = ConsultationMemoLines(DataSet->memo(QStringLiteral("KVFRONT88")));
        GuestData guest;
        const QString number = DataSet->text(QStringLiteral("KVFRONT10"));
        // The address is looked up only when the callback is set and the customer number is not
        // blank; otherwise guest stays default.
        if (OnGuestAddress && !number.trimmed().isEmpty())
            OnGuestAddress(number, guest);
        // seq is incremented before the items are built, so the first row is numbered 1.
        QList<TemplateItem> items = recordItems(*DataSet, ++seq, memo, guest);
        // The separator line is filled with the row's own items.
        if (!firstOfPage && layout.separator != 0)
            print(layout.separator, items);
        for (int n = layout.recordFirst; n <= layout.recordLast; ++n)
            print(n, items);
        report.Job->WriteExcelRow(items);
        // recordItems always adds .MEMO6, so this finds it. The Excel row has already been written
        // with the original value.
        const auto memo6 = std::find_if(items.begin(), items.end(),
                                        [](const TemplateItem& i) { return i.name == QLatin1String(".MEMO6"); });
        for (int i = memoShown; i < memo.size(); ++i) {
            memo6->value = memo[i];
            print(kMemoLine, items);
        }
        // Cleared after the first row of each page, so later rows on that page get a separator.
        firstOfPage = false;
    };
    report.OnPageFooter = [&] {
        // The footer is the same on the last page and the others.
        print(layout.footer, {});
        // Two lines per page, within the 10 footer lines reserved above.
        print(layout.closing, {});
    };
    // The run walks the table: its views stay still, and the record shown comes back.
    TableWalk walk(*DataSet);
    report.RunReport();
    // The walk restores the record that was shown, and any error it reports is displayed.
    ShowTableError(walk.end());
}

} // namespace nq
