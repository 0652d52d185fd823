// NQMimport: reads customers from a workbook into the customer table through the
// Excel import window. A row's first 23 cells are, in order: number, registration
// date, category, member number, information, name, Latin name, post code, address
// 1 and 2, phone, mobile, resident number, remarks, other date, e-mail, occupation,
// work phone, total points, current points, deductions, and then the D.M and the
// SMS choice (the ledger list's export read back; a sheet without those two, or a
// blank cell there, leaves them as they are). A phone or post code that no such
// number can be, a date that names no day or a number its field cannot hold
// refuses the row, named; a text longer
// than its field is stored cut and the cut named (form_excel2_dbf.h). Fields a row
// does not cover keep their values on an overwritten
// customer (the selection mark, and the choices where their cells are blank) and
// stay blank on a new one; a blank date is stored as the customer window stores its
// box left empty ("    .  .  "); the search keys are rebuilt from the record as stored.
//
// A row without a number but with a registration date gets the next free number
// (one no side records lie under), so such rows never pile onto one customer; a row
// whose own number is new but still has a deleted customer's side records under it
// (points, family, documents, calls, memo, picture) is refused and named: it would
// take them over. Emptying the table first ("init") needs the delete and the
// administrator right and is refused while any customer keeps ledger rows, family,
// anniversaries, documents or files: a number given out again would inherit them.
//
//     NQMimport import;
//     import.DataSet = &customers;   // open; its order comes back afterwards
//     import.Import(this);
#pragma once

#include "common/windows/numbered_import.h"
#include "owners/side_records.h"

class QWidget;

namespace nq {

class NQMimport : public NumberedImport {
public:
    // Shows the import window modally; returns when it closes.
    void Import(QWidget* parent = nullptr) { Run(parent); }

    bool AllowInit() override;

protected:
    // The next number no side records lie under.
    xb::Result<QString> nextNumber() override;
    xb::Status writeRow(const QString& number, bool exists, const ImportCells& cells) override;
    int readColumns() const override;
    // Refused while a deleted customer's side records lie under the number.
    xb::Status mayTake(const QString& number) override;

private:
    // Every row without a number asks for one, and every numbered row whether its
    // number is free of side records: the side tables stay open for the import.
    SideRecordLooks looks_;
};

} // namespace nq
