/*
 * Routes a print request to the installed paper printer. PrintPaperDocument picks the form from
 * the settings, narrows the line table to one party's document, passes a job to the printer held
 * in a function-local static, and then restores the party filter and record. Until setPaperPrinter
 * is called, the default printer fails with a not-installed message.
 */
#include "invoices/paper_print.h"

#include "common/data/qt_table.h"
#include "xbase/expr.h"

namespace nq {
namespace {

QString quoted(const QString& text)
{
    // The text goes through the expression library's literal quoting, so a number that contains
    // quotes cannot change the filter expression.
    return QString::fromStdString(xb::quoteLiteral(text.toStdString()));
}

PaperPrinter& installed()
{
    static PaperPrinter printer = [](PaperPrintJob&) {
        return xb::Status::failure(xb::ErrorKind::NotFound,
                                   "세금계산서/거래명세서 인쇄양식이 설치되지 않아 인쇄할 수 없습니다.");
    };
    return printer;
}

} // namespace

void setPaperPrinter(PaperPrinter printer)
{
    installed() = std::move(printer);
}

const PaperPrinter& paperPrinter()
{
    return installed();
}

QString partyLinesFilter(const QString& partyNumber)
{
    return QStringLiteral("LST01 == ") + quoted(partyNumber);
}

QString documentLinesFilter(const QString& partyNumber, const QString& docNumber)
{
    // The document number is trimmed, and LST02 is compared through alltrim, so padding on either
    // side does not prevent a match.
    return partyLinesFilter(partyNumber) + QStringLiteral(" .and. alltrim(LST02) == ") + quoted(docNumber.trimmed());
}

xb::Status PrintPaperDocument(PaperDocument document, QtTable& lines, QtTable& party, const QString& partyNumber,
                              const DocumentRequest& request, const SGSet& settings)
{
    // A blank number is refused before the table is touched, so there is nothing to restore.
    if (request.DocNumber.trimmed().isEmpty())
        return xb::Status::failure(xb::ErrorKind::BadInput, kDocNumberBlank);
    const bool invoice = document == PaperDocument::Invoice;
    const PaperForm form = invoice ? invoiceFormOf(settings.SGS_SFORM) : statementFormOf(settings.SGS_GFORM);
    // A saved record number of 0 restores to the bottom instead.
    const std::uint32_t stood = lines.recNo();
    xb::Status s = lines.setOrder(QStringLiteral("LST02"));
    if (s)
        s = lines.setFilter(documentLinesFilter(partyNumber, request.DocNumber));
    if (s)
        s = lines.goTop();
    // No line of this party carries the number.
    if (s && lines.eof())
        s = xb::Status::failure(xb::ErrorKind::NotFound, kDocNumberUnknown);
    if (s && form == PaperForm::None)
        s = xb::Status::failure(xb::ErrorKind::BadInput, invoice ? unknownInvoiceFormMessage(settings.SGS_SFORM).toStdString()
                                                                 : unknownStatementFormMessage(settings.SGS_GFORM).toStdString());
    if (s) {
        PaperPrintJob job;
        job.form = form;
        job.title = invoice ? QStringLiteral("세금계산서 인쇄") : QStringLiteral("거래명세서 인쇄");
        job.HeaderSet = &party;
        job.LineSet = &lines;
        job.document = request;
        job.Settings = settings;
        s = paperPrinter()(job);
    }
    // The view is the party's lines again, whatever happened.
    xb::Status back = lines.setFilter(partyLinesFilter(partyNumber));
    if (back)
        back = stood ? lines.go(stood) : lines.goBottom();
    // A print failure is returned ahead of the restore's status; otherwise the restore's status is
    // returned.
    return s ? back : s;
}

} // namespace nq
