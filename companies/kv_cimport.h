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
// records lie under), so such rows never pile onto one company; a row whose own
// number is new but still has a deleted company's side records under it is refused
// (it would take them over), as the company window refuses it. Emptying the table
// first ("init") needs the delete and the administrator right and is refused while
// any company keeps side records: a deleted company keeps them, and a number given
// out again would inherit them.
//
//     KVCimport import;
//     import.DataSet = &companies;   // open; its order comes back afterwards
//     import.Run(this);
#pragma once

#include "common/windows/numbered_import.h"
#include "owners/side_records.h"

namespace nq {

class KVCimport : public NumberedImport {
public:
    bool AllowInit() override;

protected:
    // The next number no side records lie under.
    xb::Result<QString> nextNumber() override;
    xb::Status writeRow(const QString& number, bool exists, const ImportCells& cells) override;
    int readColumns() const override;
    // Refused while a deleted company's side records lie under the number.
    xb::Status mayTake(const QString& number) override;

private:
    // Every row without a number asks for one, and every numbered row whether its
    // number is free of side records: the side tables stay open for the import.
    SideRecordLooks looks_;
};

} // namespace nq
