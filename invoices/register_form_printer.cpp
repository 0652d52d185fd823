/*
 * Reads each tax-invoice register document from the header and line sets and draws it on a form,
 * either through the report driver in Print or straight onto a given sink in Record. Both first
 * check that the two sets are open, then run prepare, then call readCurrent. readCurrent fills
 * header, document and totals, which drawDocument and the slot builders read afterwards. Print has
 * approve look at every document of the chosen range through the driver's range hook, and returns
 * approve's refusal once the run has ended.
 */
#include "invoices/register_form_printer.h"

#include "common/data/qt_table.h"
#include "common/data/table_walk.h"
#include "common/settings/messages.h"
#include "print/tx_db_report2.h"

namespace nq {

// The values follow the declaration order of RegisterHeader, so moving or adding a member there
// must move its value here too. storedNumber keeps KVTAX01 untrimmed while number holds it
// trimmed, and KVTAX16 and KVTAX18 are read as integers.
RegisterHeader ReadRegisterHeader(const QtTable& t)
{
    const auto f = [&t](const char* field) { return t.trimmed(QString::fromLatin1(field)); };
    return {t.text(QStringLiteral("KVTAX01")), f("KVTAX01"), f("KVTAX02"), f("KVTAX04"), f("KVTAX05"), f("KVTAX06"),
            f("KVTAX07"), f("KVTAX08"), f("KVTAX09"), f("KVTAX10"), f("KVTAX21"),
            t.integer(QStringLiteral("KVTAX16")), t.integer(QStringLiteral("KVTAX18")), f("KVTAX34")};
}

QString registerMoreLinesQuestion(int lines, int rows)
{
    // The "\r\r" puts an empty line between the count question and the hint.
    return moreLinesThanRowsQuestion(lines, rows)
           + QStringLiteral("\r\r(환경설정에서 \"..외 몇건으로 인쇄\"를 선택하면 품목을 한 줄로 요약하여 인쇄합니다.)");
}

RegisterFormPrinter::~RegisterFormPrinter() = default;

QList<RegisterSlot> RegisterFormPrinter::detailSlots(int rows) const
{
    QList<RegisterSlot> out;
    // Stops at rows or at the last read line, whichever comes first, so the list can be shorter
    // than rows. Month and day are cut from a "YYYY.MM.DD" date: "2024.02.15" gives "02" and "15".
    for (int i = 0; i < rows && i < document.lines.size(); ++i) {
        const PrintedLine& l = document.lines[i];
        out.append({RegisterSlot::Line, l.date.mid(5, 2), l.date.mid(8, 2), l});
    }
    return out;
}

QList<RegisterSlot> RegisterFormPrinter::invoiceSlots(int rows) const
{
    QList<RegisterSlot> out;
    // In summary mode the single slot takes its month and day from the header's date, not from a
    // line.
    if (summaryOnly())
        out = {{RegisterSlot::Line, header.month(), header.day(), document.summary}};
    else
        out = detailSlots(rows);
    const int used = static_cast<int>(out.size());
    // resize pads with Empty slots up to rows, so every row index is valid; with rows 0 the
    // summary slot is dropped.
    out.resize(rows);
    // The marker closes a short item area; a full one (or an empty one) has none.
    const bool short_ = summaryOnly() || (used > 0 && document.presentLines < rows);
    if (Settings.SGS_SSPCOK == u"Y" && short_ && used < rows)
        out[used].kind = RegisterSlot::Marker;
    return out;
}

xb::Status RegisterFormPrinter::setsOpen() const
{
    // The pointers are tested before isOpen, so a missing set gives the message instead of a null
    // dereference.
    if (!HeaderSet || !LineSet || !HeaderSet->isOpen() || !LineSet->isOpen())
        return xb::Status::failure(xb::ErrorKind::NotFound, "인쇄할 세금계산서 자료가 열려 있지 않습니다.");
    return {};
}

xb::Status RegisterFormPrinter::readCurrent()
{
    // The header is read first so that a failed line read can name the document number.
    header = ReadRegisterHeader(*HeaderSet);
    xb::Result<PrintedDocument> read = ReadDocument(*LineSet, *HeaderSet, Settings, kRegisterLines);
    if (!read)
        return xb::Status::failure(read.status().kind(),
                                   QStringLiteral("문서번호 %1의 품목을 읽지 못해 인쇄하지 않았습니다.\r%2")
                                       .arg(header.number, messageOf(read.status()))
                                       .toStdString());
    document = *read;
    // clear resets the whole of totals before the three sums are set, so nothing carries over from
    // the previous document.
    totals.clear();
    if (summaryOnly()) {
        totals.supply = document.summary.supply;
        totals.tax = document.summary.vat;
    } else {
        totals.supply = document.supplyTotal;
        totals.tax = document.vatTotal;
    }
    // For example, supply 100000 and tax 10000 give grand 110000.
    totals.grand = totals.supply + totals.tax;
    return {};
}

xb::Status RegisterFormPrinter::approve(Covered covered, bool& go)
{
    // go is cleared first so that every early return leaves the print declined.
    go = false;
    const PaperFormSpec spec = form();
    int longest = 0;
    xb::Status refused;
    const auto look = [&](QtTable&) {
        // An unreadable record is told when its turn comes in the run.
        if (!readCurrent())
            return true;
        // A totals refusal makes the lambda return false, which stops the walk at that document.
        // longest counts only in detail mode, since the summary form prints one line.
        refused = totalsFitForm(totals, spec);
        if (!summaryOnly())
            longest = std::max(longest, document.presentLines);
        return refused.ok();
    };
    TableWalk walk(*HeaderSet);
    xb::Status walked;
    // Current looks at the record once without walking; the other kinds walk from the first record
    // or from the current one.
    if (covered == Covered::Current)
        look(*HeaderSet);
    else
        walked = walk.forEach(look, covered == Covered::All ? WalkFrom::First : WalkFrom::Here);
    // A totals refusal is returned before the walk's own status; a failing walk alone is returned
    // as it is.
    if (const xb::Status back = walk.end(walked); !refused || !back)
        return refused ? back : refused;
    // rows of zero or less sets no row limit. Otherwise the question is asked only when some
    // document has more lines than rows, and its answer becomes go.
    go = spec.rows <= 0 || longest <= spec.rows || AskYesNo(registerMoreLinesQuestion(longest, spec.rows));
    return {};
}

xb::Status RegisterFormPrinter::Record(FormSink& sink)
{
    if (xb::Status s = setsOpen(); !s)
        return s;
    // Unlike Print, a template that fails to load is returned as a failure here.
    if (!prepare())
        return xb::Status::failure(xb::ErrorKind::NotFound, "출력양식을 읽지 못해 인쇄하지 않았습니다.");
    if (xb::Status s = readCurrent(); !s)
        return s;
    drawDocument(sink);
    return {};
}

xb::Status RegisterFormPrinter::Print(const QString& title)
{
    if (xb::Status s = setsOpen(); !s)
        return s;
    // Returns ok when prepare declines, since the loader has already shown its message.
    if (!prepare())
        return {};
    TxDBReport2 driver;
    presetFormDriver(driver, form(), title, RangeSelectable);
    driver.FromFirst = FromFirst;
    driver.UseTable(HeaderSet->engine());
    // What the chosen range covers is looked at, whatever chose it: the marks, the
    // scope or the page set-up.
    xb::Status refused;
    // refused lives outside the hook so Print can return it after the run. The driver is told to
    // print only when approve passed and go is true.
    driver.OnRange = [this, &refused](bool currentOnly) {
        bool go = false;
        refused = approve(currentOnly ? Covered::Current : Covered::FromHere, go);
        return refused.ok() && go;
    };
    driver.OnDocument = [this, &driver] {
        // A record that cannot be read is shown and not drawn; the run goes on with the next.
        if (const xb::Status s = readCurrent(); !s) {
            ShowMessageOK(messageOf(s));
            return;
        }
        PrtOnSink sink(*driver.Job);
        drawDocument(sink);
    };
    // The walk is created before the run and ended after it, and its end, given refused, yields
    // what Print returns.
    TableWalk walk(*HeaderSet);
    driver.RunReport();
    return walk.end(refused);
}

} // namespace nq
