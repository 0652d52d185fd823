// What the windows of the paper invoices share: the grid's pop-up menu (font and
// layout reset), the paint of the current order's column and the position label.
#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace nq {

class QtTable;
class TableGridView;

// "&1. 폰트지정 ..." and "&2. 셀순서 초기화 ..." on the grid's right button.
void addInvoiceGridMenu(TableGridView* grid, const QString& layoutKey);

// A stored amount as the grids show it: with thousands separators.
QString groupedAmount(const QString& stored);

// The position of the current record in its order and the record count, joined by
// " / ", in the label.
void showPosition(QLabel* label, QtTable& table);

} // namespace nq
