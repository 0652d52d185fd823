// KVBankimport: the rows of a sheet into the bank book. A row is the export's
// columns in order (date, summary, bank, withdrawal, deposit, balance, note, remark,
// memo); the date may be written with "/" or "-". A row whose summary and date are
// there already is left out under "skip" and "init" (so a sheet's repeated row is
// stored once) and written over under "over". The balances of every row are run
// once the sheet is in, in the book's balance mode.
#pragma once

#include "common/windows/form_excel2_dbf.h"
#include "xbase/result.h"

class QWidget;

namespace nq {

class QtTable;

class KVBankimport {
public:
    explicit KVBankimport(QtTable& bank) : table_(bank) {}

    QString ImportRow(const QString& policy, const ImportCells& cells);
    const xb::Status& failure() const { return failure_; }

    xb::Status Run(bool perBank, QWidget* parent);

private:
    QtTable& table_;
    xb::Status failure_;
};

xb::Status ImportBankSheet(QtTable& bank, bool perBank, QWidget* parent);

} // namespace nq
