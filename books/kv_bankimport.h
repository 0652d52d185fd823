// KVBankimport: the rows of a sheet into the bank book. A row is the export's
// columns in order (date, summary, bank, withdrawal, deposit, balance, note, remark,
// memo); the date may be written with "/" or "-". A row whose summary and date are
// there already is left out under "skip" and "init" (so a sheet's repeated row is
// stored once) and written over under "over". The balances of every row are run
// once the sheet is in, in the book's balance mode.
#pragma once

#include "books/money_book_excel.h"
#include "xbase/result.h"

class QWidget;

namespace nq {

class KVBankimport : public BookSheetImport {
public:
    explicit KVBankimport(QtTable& bank) : BookSheetImport(bank) {}

    QString ImportRow(const QString& policy, const ImportCells& cells) override;

    // The import window over the book, then the balances of every row.
    xb::Status Run(bool perBank, QWidget* parent);
};

xb::Status ImportBankSheet(QtTable& bank, bool perBank, QWidget* parent);

} // namespace nq
