// KVCoinImport: the rows of a sheet into the cash book's shown month. A row is the
// export's columns in order (day, summary, note, expense, income, balance, VAT,
// remark, memo). Under "skip" a row whose summary, note and day are there already
// is left out; under "over" it is written over; "init" (the month emptied first)
// adds every row. The VAT mark is not written. The balances are run over the month
// once the sheet is in, whatever the balance column said.
#pragma once

#include "common/windows/form_excel2_dbf.h"
#include "xbase/result.h"

class QWidget;

namespace nq {

class QtTable;

class KVCoinImport {
public:
    explicit KVCoinImport(QtTable& month) : table_(month) {}

    // One sheet row: "E" blank, "D" left out as present, "N" stored; a failing write is
    // "E" too, and its status is kept (failure()).
    QString ImportRow(const QString& policy, const ImportCells& cells);
    const xb::Status& failure() const { return failure_; }

    // The import window over the month ("YYYY.MM"), then its balance run.
    xb::Status Run(const QString& yearMonth, QWidget* parent);

private:
    QtTable& table_;
    xb::Status failure_;
};

// The grid menu's import of the cash window.
xb::Status ImportCashSheet(QtTable& month, const QString& yearMonth, QWidget* parent);

} // namespace nq
