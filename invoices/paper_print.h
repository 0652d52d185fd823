// Printing one paper document of a party: a tax invoice or a transaction statement
// made of the party's lines with one document number, on the paper form chosen in
// the settings (SGS_SFORM, SGS_GFORM). The printers of the paper forms plug in
// through setPaperPrinter (tests install a recorder); this part finds the lines,
// chooses the form and hands both over.
//
// The lines printed are this party's lines whose document number is exactly the one
// asked for ("1" prints neither "10" nor "1A", and another party's "1" stays out).
// The number enters the filter only through the engine's quoting helper.
//
//     DocumentRequest request{number, date, kind};
//     const xb::Status s = PrintPaperDocument(PaperDocument::Invoice, lines, party, partyNumber, request, settings);
//     if (!s) ShowMessageOK(messageOf(s));       // the line view is back on the party either way
#pragma once

#include "invoices/sg_set.h"
#include "xbase/result.h"

#include <functional>

namespace nq {

class QtTable;

enum class PaperDocument { Invoice, Statement };

inline constexpr const char* kDocNumberBlank = "문서번호가 공백이면 안됩니다.";
inline constexpr const char* kDocNumberUnknown = "해당하는 문서번호가 없습니다.";

// What the document dialog (FormKVScope41) gives.
struct DocumentRequest {
    QString DocNumber;
    QString DocDate;   // "YYYY.MM.DD"
    QString DocKind;   // "영수" or "청구"
};

// One print as a paper-form printer receives it: the party (HeaderSet, on the party),
// the document's lines (LineSet, filtered to them, on the first), the document and a
// copy of the settings.
struct PaperPrintJob {
    PaperForm form = PaperForm::None;
    QString title;                 // "세금계산서 인쇄" or "거래명세서 인쇄"
    QtTable* HeaderSet = nullptr;
    QtTable* LineSet = nullptr;
    bool RangeSelectable = false;
    DocumentRequest document;
    SGSet Settings;
};

// The printers of the paper forms. Until they are installed a print says so.
using PaperPrinter = std::function<xb::Status(PaperPrintJob& job)>;
void setPaperPrinter(PaperPrinter printer);
const PaperPrinter& paperPrinter();

// The filter of a party's lines, and of its lines of one document number.
QString partyLinesFilter(const QString& partyNumber);
QString documentLinesFilter(const QString& partyNumber, const QString& docNumber);

// Prints the document: a blank number, a number the party has no line of, or a
// form value that selects no printer fails with its message and prints nothing. In
// every case `lines` is filtered to the party's lines again afterwards and stands on
// the record it stood on.
xb::Status PrintPaperDocument(PaperDocument document, QtTable& lines, QtTable& party, const QString& partyNumber,
                              const DocumentRequest& request, const SGSet& settings);

} // namespace nq
