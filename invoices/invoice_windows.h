// What the windows of the paper invoices share: the grid's pop-up menu (font and
// layout reset), the paint of the current order's column and the position label.
#pragma once

#include <QString>
#include <QMap>
#include <QStringList>
#include <QVector>

class QCheckBox;
class QComboBox;
class QLabel;
class QVBoxLayout;
class QWidget;

namespace nq {

class QtTable;
class TableGridView;
class TxEdit;
struct SGKey;
struct SGSet;

// "&1. 폰트지정 ..." and "&2. 셀순서 초기화 ..." on the grid's right button.
void addInvoiceGridMenu(TableGridView* grid, const QString& layoutKey);

// A stored amount as the grids show it: with thousands separators.
QString groupedAmount(const QString& stored);

// Moves the window up, and shortens it when it must, so that it ends on the screen:
// the remembered or default place of a tall list (640 points from a top of 130 or
// 170) would put its buttons below a screen of 768.
void fitToScreen(QWidget* window);

// The position of the current record in its order and the record count, joined by
// " / ", in the label.
void showPosition(QLabel* label, QtTable& table);

// The explanation of the document-number tidying and its digit-count box (5 to 10,
// 10 chosen, typed numbers taken), added to the dialog's layout.
QComboBox* addDigitCountBox(QWidget* dialog, QVBoxLayout* layout, const QString& objectName);

// The settings dialogs: each key's value into its box, a text box showing it and a
// check box ticked by "Y".
void showSettingsKeys(const SGSet& settings, const QVector<SGKey>& keys, const QMap<QString, TxEdit*>& edits,
                      const QMap<QString, QCheckBox*>& checks);

// Numbers that would become equal, one a line, the first 20 and a count of the rest.
QString listedCollisions(const QStringList& collisions);

} // namespace nq
