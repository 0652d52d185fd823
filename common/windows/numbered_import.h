// NumberedImport: the row loop that the imports of numbered records (customers,
// companies) share over the Excel import window (form_excel2_dbf.h). A row's cell 0
// is the management number, the duplicate key; a row without a number but with
// something in cell 1 takes the next free number (so such rows never pile onto the
// number of ten blanks); a row whose number exists is kept out under "skip" and
// "init" and overwritten under "over". A number wider than its field is refused,
// never cut (cut, it would be another record's), and so is a new number the import
// may not take (mayTake); a row that could not be written is refused with its reason
// (another seat's hold, a failing write). The summary counts and names refused rows.
// An import may read its cells from other columns than its own layout's when the
// sheet's header line names them (columnsNamedBy).
// The table is walked in number order and gets its order and record back afterwards.
//
// An import supplies the next free number, the write of one row (the record held:
// appended or locked) and whether "init" may empty the table:
//
//     class KVCimport : public NumberedImport { ... };
//     KVCimport import;
//     import.DataSet = &companies;
//     import.Run(this);
#pragma once

#include "common/windows/form_excel2_dbf.h"
#include "xbase/result.h"

#include <QString>

class QWidget;

namespace nq {

class QtTable;

class NumberedImport {
public:
    virtual ~NumberedImport() = default;

    QtTable* DataSet = nullptr;

    // Shows the import window modally; returns when it closes.
    void Run(QWidget* parent = nullptr);

    // One row: result "E" blank row, "D" kept out, RefusedRow(why) refused, "N" written.
    void ImportRow(const QString& policy, const ImportCells& cells, QString& result);

    // Asked before "init" empties the table: false (after telling why) refuses it.
    virtual bool AllowInit() = 0;

protected:
    // How many columns (A and on) a row's cells are read from: a formula without its
    // result refuses a row only there.
    virtual int readColumns() const = 0;
    // The number a row without one takes.
    virtual xb::Result<QString> nextNumber() = 0;
    // Writes the row into the record it is given (appended when new, else the one
    // with the number, locked), and releases it.
    virtual xb::Status writeRow(const QString& number, bool exists, const ImportCells& cells) = 0;
    // Whether a row's own number that no record has may be given to a new record;
    // a failure (its message the reason) refuses the row.
    virtual xb::Status mayTake(const QString& number);
    // The columns of a sheet whose header line says where its cells are: for each of
    // the import's cells the sheet column it is read from (-1: the sheet has none).
    // Empty (the default): cell i is column i.
    virtual QList<int> columnsNamedBy(const QStringList& header) const;
    // Whether the sheet has the cell: a field without one keeps its value.
    bool hasCell(std::size_t cell) const;
    // Whether the sheet's cells are read where its header line names them.
    bool columnsNamed() const { return !columns_.isEmpty(); }

private:
    ImportCells arranged(const ImportCells& cells) const;

    QList<int> columns_;   // of the sheet being imported (columnsNamedBy)
};

} // namespace nq
