#include "caller/kv_prt32.h"

#include "common/text/routines_numbers.h"
#include "print/record_cursor.h"
#include "print/tx_db_report2.h"

namespace nq {

namespace {

// The number of template lines that are filled and printed. The same limit is passed to the
// template loader.
constexpr int kLastLine = 75;

// The report is one page of counts, not a record of a table: a set of one document.
class OneDocument : public RecordCursor {
public:
    // Returning to the top puts the cursor back on the single document, so the driver sees one
    // record.
    xb::Status goTop() override
    {
        at_ = 1;
        return {};
    }
    xb::Status skip() override
    {
        // Any skip leaves the single document and reaches the end, so eof() turns true after one
        // page.
        at_ = 0;
        return {};
    }
    bool eof() const override { return at_ == 0; }
    std::uint32_t recNo() const override { return at_; }
    xb::Status goTo(std::uint32_t recNo) override
    {
        // Record 0 means past the end. Any other number lands on the single document.
        at_ = recNo == 0 ? 0 : 1;
        return {};
    }

private:
    std::uint32_t at_ = 1;
};

QString counted(std::int64_t n, const char* mask)
{
    // The count goes through FormatNumberMask as text. Its width and padding come from the mask
    // alone.
    return FormatNumberMask(QString::number(n), QString::fromLatin1(mask));
}

} // namespace

QString KVPrt32::TokenDigit(int n)
{
    // For example, n = 15 gives 'A' + 5, which is "F".
    return n < 10 ? QString::number(n) : QString(QChar(u'A' + (n - 10)));
}

QList<TemplateItem> KVPrt32::SummaryItems() const
{
    QList<TemplateItem> items;
    // Twelve months by 32 days gives 384 cells, from "CELL11" to "CELLCW".
    for (int m = 1; m <= 12; ++m)
        for (int d = 1; d <= 32; ++d)
            items.append({QStringLiteral("CELL") + TokenDigit(m) + TokenDigit(d), counted(Counts.at(m, d), "999,999"),
                          QString()});
    items.append({QStringLiteral(".HEAD"), Title, QString()});
    // Only the sum is trimmed. The cells keep whatever padding the mask gives them.
    items.append({QStringLiteral(".SUM"), counted(Counts.yearTotal(), "999,999,999").trimmed(), QString()});
    return items;
}

QStringList KVPrt32::SummaryLines(const QStringList& templateLines) const
{
    const QList<TemplateItem> items = SummaryItems();
    QStringList lines;
    // Template line i is read at index i, so index 0 is never used. An index past the end of a
    // short template gives an empty line.
    for (int i = 1; i <= kLastLine; ++i)
        lines << FillTemplateLine(templateLines.value(i), items);
    return lines;
}

void KVPrt32::PrintCallSummary()
{
    QStringList templateLines;
    // A failed load returns before any driver is created, so nothing is printed.
    if (!LoadPrintForm(TemplateFileName(QStringLiteral("KVPRT#32.txt")), templateLines, kLastLine))
        return;
    const QStringList lines = SummaryLines(templateLines);
    OneDocument page;
    TxDBReport2 driver;
    driver.Title = Title;
    driver.ReportId = QStringLiteral("KVPRT#32");
    driver.RangeSelectable = false;
    driver.DataSet = &page;
    // The handler captures lines and driver by reference, so it may only run while this function
    // is still in progress, that is, within RunReport.
    driver.OnDocument = [&] {
        for (int i = 0; i < lines.size(); ++i)
            driver.Job->PrintText(i + 1, 1, lines[i]);
    };
    driver.RunReport();
}

} // namespace nq
