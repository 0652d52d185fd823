// The pieces the pick-list windows share: the grid both of them show: the yellow sequence column SEQ (the record
// number, right-aligned in four characters) before the list's column or columns.
#pragma once

#include "common/data/code_table.h"

class QPushButton;
class QWidget;

namespace nq {

class QtTable;
class TableGridView;

// title: the heading of the list's (first) column.
TableGridView* makeCodeListGrid(QtTable& table, const CodeListColumns& columns, const QString& title,
                                QWidget* parent);

// A button of these windows: none is a default button, since Enter has its own
// meaning in each of them.
QPushButton* codeListButton(const QString& text, QWidget* parent);

} // namespace nq
