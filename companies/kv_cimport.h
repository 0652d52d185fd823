// KVCimport: reads companies from a workbook into the company table through the
// Excel import window. A row's cells are the company list's export read back:
// number, class date, category, name, representative, representative's mobile,
// contact, contact's mobile, title, class code, e-mail, home page, opening date,
// annual sales and employees (whole numbers), the four free fields, the site's post
// code, address (two cells, joined and split again at the unit words), phone,
// second phone and fax, the same of the head office, a memo cell (not stored), the
// mailing choice and the SMS permission. Fields a row does not cover keep their
// values on an overwritten company; the mailing post code and the three search
// keys are composed as the company window composes them.
//
// A row without a number but with a date gets the next free number (one no side
// records lie under), so such rows never pile onto one company. Emptying the table
// first ("init") needs the delete and the administrator right and is refused while
// any company keeps side records: a deleted company keeps them, and a number given
// out again would inherit them.
//
//     KVCimport import;
//     import.DataSet = &companies;   // open; its order comes back afterwards
//     import.Run(this);
#pragma once

#include "common/windows/form_excel2_dbf.h"
#include "xbase/result.h"

#include <QString>

class QWidget;

namespace nq {

class QtTable;

class KVCimport {
public:
    QtTable* DataSet = nullptr;

    // Shows the import window modally; returns when it closes.
    void Run(QWidget* parent = nullptr);

    // One row into one company: result "E" blank row, "D" the number exists and the
    // policy keeps it ("skip", "init"), "N" written. A row that could not be written
    // counts as not stored ("E"): the first failure is told with its reason, and
    // once the window has closed, how many rows were not stored.
    void ImportRow(const QString& policy, const ImportCells& cells, QString& result);

    // Asked before "init" empties the table: false (after telling why) refuses it.
    bool AllowInit();

private:
    xb::Status writeRow(const QString& number, bool exists, const ImportCells& cells);
    int failed_ = 0;
};

} // namespace nq
