// KVBankimport: the rows of a sheet into the bank book. A row is the export's
// columns in order (date, summary, bank, withdrawal, deposit, balance, note, remark,
// memo); the date may be written with "/" or "-". A row is the book's row of the same
// date, bank and summary (the n-th of the sheet the n-th of the book): left out under
// "skip", written over under "over"; under "init" every row is stored. A date,
// summary or bank wider than its field is refused, never cut; a note or remark longer
// than its field is stored cut, the cut named in the summary. The balances of every
// row are run once the sheet is in, in the book's balance mode, whatever a row did,
// in one unit with the rows (BookSheetImport): all of it stored or none.
#pragma once

#include "books/money_book_excel.h"
#include "xbase/result.h"

class QWidget;

namespace nq {

class KVBankimport : public BookSheetImport {
public:
    explicit KVBankimport(QtTable& bank) : BookSheetImport(bank, 2) {}

    QString ImportRow(const QString& policy, const ImportCells& cells) override;

    // The import window over the book, each run of its rows one unit with the balances of every row.
    xb::Status Run(bool perBank, QWidget* parent);
};

xb::Status ImportBankSheet(QtTable& bank, bool perBank, QWidget* parent);

} // namespace nq
