// The Excel exchange of the cash and bank books: the column lists of the export
// (the import reads a sheet in the same order), the export of the rows the window
// shows, and what both imports share: the run over the import window, with "init"
// (which empties the table) offered only to a user with the delete right, and a
// memo cell whose line ends all become CR LF.
#pragma once

#include "common/data/excel_export.h"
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

// The import window over the table, which stands on `importOrder` meanwhile (the tag
// its rows are sought by) with its views detached; afterwards the table is back in
// its order, on its last row.
xb::Status RunBookImport(QtTable& table, int importOrder, const QString& title, const ImportRowHook& hook,
                         QWidget* parent);

} // namespace nq
