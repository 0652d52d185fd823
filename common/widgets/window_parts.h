// Small building parts of the record windows: a button that never becomes the
// dialog's default (Enter belongs to the focused field), a named value box with its
// entry format, the declared box of a field binding with its caption, a caption that
// acts on its box when clicked, a grid column that stands out, the phone a phone box
// takes, the memo's new line, and a label that counts a data set's records. Parts
// only: no window, and no table of their own.
#pragma once

#include <QString>

#include <functional>

class QColor;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace nq {

class QtTable;
class TableGridView;
class TxEdit;
struct BindingDef;

QPushButton* windowButton(const QString& caption, QWidget* parent, const QString& hint = QString());
// A window button as a key map makes its commands' buttons: new KeyMap(this, commandButton).
QPushButton* commandButton(const QString& caption, QWidget* parent);
TxEdit* valueBox(const QString& objectName, const QString& format, QWidget* parent);

// The value box a binding declares (field_bindings.h: BoxLook): a TxEdit with the
// binding's object name, entry format and length, and its caption "Label" + field
// (null when the look has none; the box is its buddy), which runs onCaption when clicked
// if one is given.
struct EntryBox {
    TxEdit* edit = nullptr;
    QLabel* caption = nullptr;
};
EntryBox entryBox(const BindingDef& binding, QWidget* parent, std::function<void()> onCaption = {});

// Holds a Qt line edit, or an editable combo box's, to `bytes` code page 949 bytes,
// as a plain TxEdit is held: an edit that would pass them (typed, pasted, dropped or
// committed by the input method) is refused whole and beeps, so the box never shows
// more than its field stores. A combo box offers no entry of its list that does not
// fit: one there or added later is taken out. Calling it again sets the new limit.
void LimitToBytes(QLineEdit* edit, int bytes);
void LimitToBytes(QComboBox* combo, int bytes);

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
// The phone as a phone box takes it when it lays a number out (on leaving the box,
// from a call, from a customer picked): laid out in the box's width with every digit
// kept (PhoneNumberInField; a box without a length holds any layout), or the text as
// it is when it is no single number (ReadPhoneNumber) or even its digits are more than
// the box holds: its digits are never joined into another number.
QString PhoneForBox(const TxEdit& box, const QString& phone);

// A count beside a window's rows: the records the data set shows (its filter and
// scope, deleted records left out; CountRecords) put into `format` ("%1 건"), the
// table back on its record. A window shows it again after its own add, delete and
// save and when it met a record another seat deleted (EntryGroup::moved), so that the
// count is never one of before; a walk that fails is told, the label as it was.
void ShowRecordCount(QLabel* label, QtTable& table, const QString& format);

// Opens an empty line for new memo text and puts the caret on it: first (onTop)
// or last; a blank line already there is used. The memo gets the focus.
void OpenMemoLine(QPlainTextEdit& memo, bool onTop);

} // namespace nq
