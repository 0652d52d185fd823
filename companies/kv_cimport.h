// KVCimport: reads companies from a workbook into the company table through the
// Excel import window. Its own layout, column by column: number, class date,
// category, name, representative, representative's mobile, contact, contact's
// mobile, title, class code, e-mail, home page, opening date, annual sales and
// employees (what the user typed: the cell's text, a number cell as the workbook
// reader writes its number; never refused for a fraction nor changed, and a text
// longer than the field refuses the row), the four free fields, the site's post
// code, address (two cells, joined and split again at the unit words), phone, second
// phone and fax, the same of the head office, a memo cell (not stored), the mailing
// choice and the SMS permission. Both dates (the class date and the opening date)
// are read as the other imports read a date: a real day stored "YYYY.MM.DD", else the
// row is refused naming its cell (form_excel2_dbf.h: ImportedDateCell); phones and
// post codes the same (ImportedPhoneCell, ImportedPostCodeCell), and any other text
// longer than its field is stored cut with the cut named (ImportedTextCell).
//
// A workbook the company list exported is told by its header line, the export's
// captions only: each column is read by its caption (the export has no memo column,
// so its last two columns are the mailing choice and the SMS permission), the two
// cells of an address are its two fields as they were (leading blanks kept), and a
// field without a column is left alone. In either layout a date, phone or post code
// without a digit (blank, or ".  ." and "-" as an older export wrote them) is stored
// as the company window stores the box left empty: the empty date "    .  .  ", a
// blank phone or post code. A new company's address flags
// are lot-number ("N") and a blank mailing choice takes the one a new company gets
// in the company window (a company's own stays). Fields a row does not cover keep
// their values on an overwritten company; the mailing post code and the three
// search keys are composed as the company window composes them.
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
    // The company list's export, told by its header line of captions.
    QList<int> columnsNamedBy(const QStringList& header) const override;
    // Refused while a deleted company's side records lie under the number.
    xb::Status mayTake(const QString& number) override;

private:
    // Every row without a number asks for one, and every numbered row whether its
    // number is free of side records: the side tables stay open for the import.
    SideRecordLooks looks_;
};

} // namespace nq
