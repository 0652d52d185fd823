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
// new one, and commits. An amount cell that states no whole number its field holds
// stops the row before anything is written; the message names the cell.
xb::Status StoreSheetRow(QtTable& table, bool over, const SheetRow& row, const ImportCells& cells);

// The import window over the table, which stands on `importOrder` meanwhile (the tag
// its rows are sought by) with its views detached; afterwards the table is back in
// its order, on its last row.
// `columns`: those the rows are read from (A and on), where a formula without its
// result refuses its row.
xb::Status RunBookImport(QtTable& table, int importOrder, const QString& title, const ImportRowHook& hook,
                         QWidget* parent, int columns = 9);

// What the row hooks of the book imports share: the table and the order its rows are
// sought in, the first failing step of a row (a row that fails is refused, named in
// the summary, and the import goes on), the run over the import window, the store of
// a row, and how a sheet row finds its row of the book. A sheet row is the same row
// as a book row only when their key fields agree and it is the n-th such row of the
// sheet for the n-th of the book (in the order rows of one key keep: as entered), so
// that a book's own export imported again leaves the book as it was under every
// policy; under "init" (the book emptied first) every row of the sheet is new.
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
    // The import window (each run a new sheet); its own failure, if any.
    xb::Status importRows(const QString& title, QWidget* parent);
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
    int importOrder_;
    xb::Status failure_;
    QHash<QString, int> sheetRows_;   // key -> rows of the sheet so far
};

} // namespace nq
