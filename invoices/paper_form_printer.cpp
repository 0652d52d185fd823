/*
 * Holds what the paper tax invoice and statement printers share. Print and Record both start with
 * readDocument, which loads every line and checks that the totals fit the form's cells without
 * touching the member totals. document() then reads the buyer, adds every line into totals and
 * calls the subclass's drawDocument, so totals must be cleared before it runs. itemRow applies the
 * same zero-hiding rules for every form, and MakePaperFormPrinter with PrintOnPaperForm picks the
 * subclass by form and copies the job's fields into it.
 */
#include "invoices/paper_form_printer.h"

#include "common/data/qt_table.h"
#include "common/data/table_walk.h"
#include "common/settings/messages.h"
#include "common/text/routines_text.h"
#include "invoices/kv_prt41.h"
#include "invoices/kv_prt42.h"
#include "invoices/kv_prt43.h"
#include "invoices/kv_prt45.h"
#include "invoices/kv_prt46.h"
#include "invoices/kv_prt47.h"
#include "print/tx_db_report2.h"

namespace nq {

FormParty ReadFormParty(const QtTable& p)
{
    const auto f = [&p](const char* field) { return p.trimmed(QString::fromLatin1(field)); };
    // The fields are listed in FormParty's member order, because the struct is filled by position;
    // reordering one side silently swaps values.
    return {f("JHDOC12"), f("JHDOC03"), f("JHDOC04"), f("JHDOC05"), f("JHDOC06"), f("JHDOC07"), f("JHDOC09")};
}

FormRows itemRow(int line, double v, const FormLine& item, const ItemColumns& c, const ItemRules& rules, bool firstRow)
{
    // With zeroHide on, a first row with quantity 0 and price 500 shows only the price; a later
    // row with the same values shows neither.
    const bool noQuantityOrPrice = item.quantity == 0 || item.unitPrice == 0;
    const bool showQuantity = !rules.zeroHide || (firstRow ? item.quantity > 0 : !noQuantityOrPrice);
    const bool showPrice = !rules.zeroHide || (firstRow ? item.unitPrice > 0 : !noQuantityOrPrice);
    QString itemText = item.item;
    QString specText = item.spec;
    if (rules.specInItem) {
        // For example, "Pen" and "Blue" become "Pen/Blue", while a blank spec leaves just "Pen".
        itemText = IsBlank(item.spec) ? item.item : item.item + u'/' + item.spec;
        specText.clear();
    }
    FormRows rows;
    const auto text = [&](const ItemSlot& slot, const QString& value) {
        // A slot with column 0 or less is not on the form, so nothing is appended for it.
        if (slot.column > 0)
            rows.append({line, slot.column, slot.h, v, value});
    };
    const auto amount = [&](const ItemSlot& slot, long long value, bool shown) {
        if (slot.column > 0 && shown)
            rows.append(amountCell(line, slot.column, slot.h, v, value, slot.mask));
    };
    text(c.month, item.month);
    text(c.dot, QStringLiteral("."));
    text(c.day, item.day);
    text(c.item, itemText);
    text(c.spec, specText);
    amount(c.quantity, item.quantity, showQuantity);
    amount(c.unitPrice, item.unitPrice, showPrice);
    // zeroBuga hides only an amount that is itself 0, independent of the other amount.
    amount(c.supply, item.supply, !rules.zeroBuga || item.supply != 0);
    amount(c.tax, item.tax, !rules.zeroBuga || item.tax != 0);
    return rows;
}

PaperFormPrinter::PaperFormPrinter(PaperFormSpec spec) : spec_(std::move(spec)) {}

PaperFormPrinter::~PaperFormPrinter() = default;

ItemRules PaperFormPrinter::itemRules() const
{
    // specInItem is true whenever SGS_DANOK is not "Y".
    return {Settings.SGS_ZEROHIDE == u"Y", Settings.SGS_ZEROBUGA == u"Y", Settings.SGS_DANOK != u"Y"};
}

xb::Status PaperFormPrinter::readDocument()
{
    // Missing or closed tables fail before any reading or drawing.
    if (!HeaderSet || !LineSet || !HeaderSet->isOpen() || !LineSet->isOpen())
        return xb::Status::failure(xb::ErrorKind::NotFound, "인쇄할 문서의 업체나 품목 자료가 열려 있지 않습니다.");
    xb::Result<QList<FormLine>> read = ReadFormLines(*LineSet);
    if (!read)
        return read.status();
    lines = *read;
    // The sum goes into a local, so the check leaves totals as they are; document() adds the lines
    // again after the caller clears them.
    FormTotals all;
    for (const FormLine& line : lines)
        all.add(line);
    return totalsFitForm(all, spec_);
}

void PaperFormPrinter::document(FormSink& sink)
{
    buyer = ReadFormParty(*HeaderSet);
    for (const FormLine& line : lines)
        totals.add(line);
    drawDocument(sink);
}

xb::Status PaperFormPrinter::Record(FormSink& sink)
{
    if (xb::Status s = readDocument(); !s)
        return s;
    ClearTotals();
    document(sink);
    return {};
}

xb::Status PaperFormPrinter::Print(const QString& title)
{
    if (xb::Status s = readDocument(); !s)
        return s;
    // A rows value of 0 means the form sets no limit; when the user declines, Print returns ok and
    // prints nothing.
    if (spec_.rows > 0 && lines.size() > spec_.rows
        && !AskYesNo(moreLinesThanRowsQuestion(static_cast<int>(lines.size()), spec_.rows)))
        return {};
    TxDBReport2 driver;
    presetFormDriver(driver, spec_, title, RangeSelectable);
    driver.UseTable(HeaderSet->engine());
    // Totals are cleared at each driver start; without this, document() would add onto the
    // previous run's totals.
    driver.OnStart = [this] { ClearTotals(); };
    driver.OnDocument = [this, &driver] {
        PrtOnSink sink(*driver.Job);
        document(sink);
    };
    // The run stands on the party: the party view stays still and comes back.
    TableWalk walk(*HeaderSet);
    driver.RunReport();
    return walk.end();
}

std::unique_ptr<PaperFormPrinter> MakePaperFormPrinter(PaperForm form)
{
    switch (form) {
    case PaperForm::Prt41:
        return std::make_unique<KVPrt41>();
    case PaperForm::Prt42:
        return std::make_unique<KVPrt42>();
    case PaperForm::Prt43:
        return std::make_unique<KVPrt43>();
    case PaperForm::Prt45:
        return std::make_unique<KVPrt45>();
    case PaperForm::Prt46:
        return std::make_unique<KVPrt46>();
    case PaperForm::Prt47:
        return std::make_unique<KVPrt47>();
    case PaperForm::None:
        break;
    }
    // None gives null, and PrintOnPaperForm treats null as success with nothing printed.
    return nullptr;
}

xb::Status PrintOnPaperForm(PaperPrintJob& job)
{
    const std::unique_ptr<PaperFormPrinter> printer = MakePaperFormPrinter(job.form);
    if (!printer)
        return {};
    printer->HeaderSet = job.HeaderSet;
    printer->LineSet = job.LineSet;
    printer->RangeSelectable = job.RangeSelectable;
    printer->DocNumber = job.document.DocNumber;
    printer->DocKind = job.document.DocKind;
    printer->DocDate = job.document.DocDate;
    printer->Settings = job.Settings;
    return printer->Print(job.title);
}

} // namespace nq
