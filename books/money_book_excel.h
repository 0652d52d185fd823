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

} // namespace nq
