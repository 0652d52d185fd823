// KVCoinImport: the rows of a sheet into the cash book's shown month. A row is the
// export's columns in order (day, summary, note, expense, income, balance, VAT,
// remark, memo, VAT mark). A row is the month's row of the same day and summary (the n-th of
// the sheet the n-th of the month): left out under "skip", written over under
// "over"; "init" (the month emptied first) adds every row. A day the cash window
// would refuse (00, past the month's end, not a day) and a summary wider than its
// field are refused and counted; a note or remark longer than its field is stored
// cut, the cut named in the summary. The VAT mark is "VAT" or blank (a sheet of
// nine columns, from before the export wrote it, leaves it as it is: none on a new
// row); another text refuses the row, named. The balances are run
// over the month once the sheet is in, whatever the balance column said and
// whatever a row did, in one unit with the rows (BookSheetImport).
#pragma once

#include "books/money_book_excel.h"
#include "xbase/result.h"

class QWidget;

namespace nq {

class KVCoinImport : public BookSheetImport {
public:
    // The month's table and its "YYYY.MM".
    KVCoinImport(QtTable& month, const QString& yearMonth);

    QString ImportRow(const QString& policy, const ImportCells& cells) override;

    // The import window over the month, each run of its rows one unit with its balance run.
    xb::Status Run(QWidget* parent);

private:
    int sheetColumns() const override { return 10; }   // A to J

    QString yearMonth_;
    int days_;
};

// The grid menu's import of the cash window.
xb::Status ImportCashSheet(QtTable& month, const QString& yearMonth, QWidget* parent);

} // namespace nq
