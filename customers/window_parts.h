// Small building parts the points windows share: a button that never becomes the
// dialog's default (Enter belongs to the focused field) and a named value box with
// its entry format.
#pragma once

#include <QString>

class QColor;
class QComboBox;
class QPushButton;
class QWidget;

namespace nq {

class TableGridView;
class TxEdit;

QPushButton* windowButton(const QString& caption, QWidget* parent, const QString& hint = QString());
TxEdit* valueBox(const QString& objectName, const QString& format, QWidget* parent);

// Enter in the combo box moves the focus on, as in the text boxes (left to the
// dialog it would press a default button).
void moveOnWithEnter(QComboBox* combo);

// The grid's column of this field stands out in this background, whatever the
// order or the column's place (a list's key column).
void highlightColumn(TableGridView* grid, const QString& field, const QColor& color);

} // namespace nq
