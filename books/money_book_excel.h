// The Excel exchange of the cash and bank books: the column lists of the export
// (the import reads a sheet in the same order), the export of the rows the window
// shows, and what both imports share: the run over the import window, with "init"
// (which empties the table) offered only to a user with the delete right, and a
// memo cell whose line ends all become CR LF.
#pragma once

#include "common/data/excel_export.h"
#include "common/data/locked_write.h"
#include "common/windows/form_excel2_dbf.h"
#include "xbase/result.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>

class QWidget;

namespace nq {

class QtTable;
class WriteUnit;

QList<ColumnPair> CashExportColumns();
QList<ColumnPair> BankExportColumns();

// The export window over the table as shown (its order and filter).
void ExportBookToExcel(QtTable& table, const QList<ColumnPair>& columns, const QString& formKey, QWidget* parent);

// Every line end of a memo cell (CR LF, LF or CR) as CR LF.
QString MemoLineEnds(const QString& cell);

// One sheet row as a book stores it: text fields, amount fields with the cells they are
// read from (ImportedNumberCell), and the memo (line ends made CR LF).
struct SheetRow {
    FieldTexts texts;
    QList<std::pair<QString, std::size_t>> amounts;
    QString memo;
};

// Writes the row of these cells over the table's current record (`over`) or into a
// new one, and commits; given a unit, through it (kept for the unit's end). An amount
// cell that states no whole number its field holds stops the row before anything is
// written; the message names the cell.
xb::Status StoreSheetRow(QtTable& table, bool over, const SheetRow& row, const ImportCells& cells,
                         WriteUnit* unit = nullptr);

// The import window over the table, which stands on `importOrder` meanwhile (the tag
// its rows are sought by) with its views detached; afterwards the table is back in
// its order, on its last row.
// `columns`: those the rows are read from (A and on), where a formula without its
// result refuses its row.
// `asOne`: the rows as one unit with what follows them (FormExcel2DBF::RunAsOne),
// `finishing` what the progress says meanwhile.
xb::Status RunBookImport(QtTable& table, int importOrder, const QString& title, const ImportRowHook& hook,
                         QWidget* parent, int columns = 9,
                         const std::function<xb::Status(const std::function<void()>&)>& asOne = {},
                         const QString& finishing = {});

// What the row hooks of the book imports share: the table and the order its rows are
// sought in, the first failing step of a row (a row that fails is refused, named in
// the summary, and the import goes on), the run over the import window, the store of
// a row, and how a sheet row finds its row of the book. A sheet row is the same row
// as a book row only when their key fields agree and it is the n-th such row of the
// sheet for the n-th of the book (in the order rows of one key keep: as entered), so
// that a book's own export imported again leaves the book as it was under every
// policy; under "init" (the book emptied first) every row of the sheet is new.
//
// Run through importRows, a sheet and the balances it moves are one unit: the book's
// file lock is taken before the first row (a book another seat holds longer than the
// time-out stores nothing, and the window says what it holds), every row is written
// through one write unit and the balance run through the same, and either all of it
// is stored or none (a balance too wide for its field, a failing write put every row
// back). Rows handed to ImportRow outside a run are stored one by one.
class BookSheetImport {
public:
    BookSheetImport(QtTable& table, int importOrder) : table_(table), importOrder_(importOrder) {}
    virtual ~BookSheetImport() = default;
    BookSheetImport(const BookSheetImport&) = delete;
    BookSheetImport& operator=(const BookSheetImport&) = delete;

    // One sheet row: "E" blank, "D" left out as present, "N" stored, a refusal
    // (RefusedRow) when it cannot be stored; the first failure's status is kept
    // (failure()).
    virtual QString ImportRow(const QString& policy, const ImportCells& cells) = 0;
    const xb::Status& failure() const { return failure_; }

protected:
    // The balance run over the rows stored, through the import's unit.
    using Balances = std::function<xb::Status(WriteUnit& unit)>;
    // The import window (each run a new sheet), each run of its rows one unit with
    // `balances`; the window's own failure, if any (a run's is shown there).
    xb::Status importRows(const QString& title, QWidget* parent, const Balances& balances);
    // The columns a row is read from (A and on).
    virtual int sheetColumns() const { return 9; }
    // The row's failing step, kept when it is the first: the refusal naming it.
    QString failed(const xb::Status& status);
    // StoreSheetRow: "N", or the refusal.
    QString store(bool over, const SheetRow& row, const ImportCells& cells);
    // The book row a sheet row of this key is: the table stands on it when found.
    // `sought` is the import order's seek key, `inKey` tells a record that still has
    // that seek key, `same` one whose key fields all agree; `key` names the row's key
    // among the sheet's rows.
    xb::Result<bool> findSameRow(const QString& key, const QString& sought,
                                 const std::function<bool(const QtTable&)>& inKey,
                                 const std::function<bool(const QtTable&)>& same);

    QtTable& table_;

private:
    // One run of the window's rows with the balances, under the file lock, one unit.
    xb::Status storeAsOne(const std::function<void()>& rows, const Balances& balances);

    int importOrder_;
    xb::Status failure_;
    WriteUnit* unit_ = nullptr;   // the run's, while its rows are stored
    xb::Status broken_;           // why the run's unit was undone midway
    QHash<QString, int> sheetRows_;   // key -> rows of the sheet so far
};

} // namespace nq
