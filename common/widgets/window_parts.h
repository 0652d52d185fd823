// Small building parts of the record windows: a button that never becomes the
// dialog's default (Enter belongs to the focused field), a named value box with its
// entry format, a caption that acts on its box when clicked, a grid column that
// stands out, and the memo's new line. Parts only: no window, no table.
#pragma once

#include <QString>

#include <functional>

class QColor;
class QComboBox;
class QLabel;
class QPlainTextEdit;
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

// A caption marked "*": a hand cursor over it, and a left click on it runs onClick
// (a calendar or a pick list for the box beside it) when the button is released over
// the caption and the caption is enabled; a press that moves off does nothing.
QLabel* clickableCaption(const QString& caption, QWidget* parent, std::function<void()> onClick);
// Opens an empty line for new memo text and puts the caret on it: first (onTop)
// or last; a blank line already there is used. The memo gets the focus.
void OpenMemoLine(QPlainTextEdit& memo, bool onTop);

} // namespace nq
