// NQMimport: reads customers from a workbook into the customer table through the
// Excel import window. A row's first 21 cells are, in order: number, registration
// date, category, member number, information, name, Latin name, post code, address
// 1 and 2, phone, mobile, resident number, remarks, other date, e-mail, occupation,
// work phone, total points, current points, deductions (the ledger list's export
// read back). Fields a row does not cover keep their values on an overwritten
// customer (label choice, SMS permission, selection mark) and stay blank on a new
// one; the search keys are rebuilt from the record as stored.
//
// A row without a number but with a registration date gets the next free number, so
// such rows never pile onto one customer. Emptying the table first ("init") needs
// the delete and the administrator right and is refused while any customer keeps
// ledger rows, family, anniversaries, documents or files: a number given out again
// would inherit them.
//
//     NQMimport import;
//     import.DataSet = &customers;   // open; its order comes back afterwards
//     import.Import(this);
#pragma once

#include "common/windows/form_excel2_dbf.h"
#include "xbase/result.h"

#include <QString>

class QWidget;

namespace nq {

class QtTable;

class NQMimport {
public:
    QtTable* DataSet = nullptr;

    // Shows the import window modally; returns when it closes.
    void Import(QWidget* parent = nullptr);

    // One row into one customer: result "E" blank row, "D" the number exists and the
    // policy keeps it ("skip", "init"), "N" written. A row that could not be written
    // (a customer another seat holds past the time-out, a failing file) counts as not
    // stored ("E"): the first such failure is told with its reason, and once the
    // window has closed, how many rows were not stored.
    void ImportRow(const QString& policy, const ImportCells& cells, QString& result);

    // Asked before "init" empties the table: false (after telling why) refuses it.
    bool AllowInit();

private:
    xb::Status writeRow(const QString& number, bool exists, const ImportCells& cells);
    int failed_ = 0;   // rows not written; the first one is told, not every one
};

} // namespace nq
