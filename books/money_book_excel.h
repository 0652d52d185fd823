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

#include <QList>
#include <QString>

class QWidget;

namespace nq {

class QtTable;

QList<ColumnPair> CashExportColumns();
QList<ColumnPair> BankExportColumns();

// The export window over the table as shown (its order and filter).
void ExportBookToExcel(QtTable& table, const QList<ColumnPair>& columns, const QString& formKey, QWidget* parent);

// Every line end of a memo cell (CR LF, LF or CR) as CR LF.
QString MemoLineEnds(const QString& cell);

// One sheet row as a book stores it: text fields, amount fields with their cells (read
// through ValInt), and the memo (line ends made CR LF).
struct SheetRow {
    FieldTexts texts;
    FieldTexts amounts;
    QString memo;
};

// Writes the row over the table's current record (`over`) or into a new one, and
// commits. An amount too wide for its field stops the row before anything is
// written; the message names `what` (the book and the row).
xb::Status StoreSheetRow(QtTable& table, bool over, const SheetRow& row, const QString& what);

// The import window over the table, which stands on `importOrder` meanwhile (the tag
// its rows are sought by) with its views detached; afterwards the table is back in
// its order, on its last row.
xb::Status RunBookImport(QtTable& table, int importOrder, const QString& title, const ImportRowHook& hook,
                         QWidget* parent);

// What the row hooks of the book imports share: the table, the first failing step of
// a row (a row that fails is "E" and the import goes on), the run over the import
// window in the order the rows are sought by (the second tag), and the store of a row.
class BookSheetImport {
public:
    explicit BookSheetImport(QtTable& table) : table_(table) {}
    virtual ~BookSheetImport() = default;
    BookSheetImport(const BookSheetImport&) = delete;
    BookSheetImport& operator=(const BookSheetImport&) = delete;

    // One sheet row: "E" blank, "D" left out as present, "N" stored; a failing write is
    // "E" too, and its status is kept (failure()).
    virtual QString ImportRow(const QString& policy, const ImportCells& cells) = 0;
    const xb::Status& failure() const { return failure_; }

protected:
    // The import window; the first failing row's status, else the window's.
    xb::Status importRows(const QString& title, QWidget* parent);
    // The row's failing step, kept: "E".
    QString failed(const xb::Status& status);
    // StoreSheetRow: "N", or "E" with its status kept.
    QString store(bool over, const SheetRow& row, const QString& what);

    QtTable& table_;
    xb::Status failure_;
};

} // namespace nq
