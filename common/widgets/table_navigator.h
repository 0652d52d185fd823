// The navigator of a list window: first, previous, next, last and refresh over one
// data set, as five small buttons ("NavFirst", "NavPrior", "NavNext", "NavLast",
// "NavRefresh"). A step past either end stays on the end record. It moves the table
// only; the grids bound to it follow by themselves, and the window hears `moved`
// after every step that worked (a failing one is shown as a message), and
// `refreshed` before it after a refresh, which may have brought rows other seats
// added or deleted. A refresh that finds the current record deleted by another seat
// stands on the nearest record left (QtTable::refresh), so that no window goes on
// showing a deleted record as if it were there. While the data set is held (a record
// being entered or changed, QtTable::hold) the navigator is off and steps nothing:
// an entry is saved to the record it began on.
//
//     auto* nav = new TableNavigator(table_, this);
//     connect(nav, &TableNavigator::moved, this, &MyWindow::showRecord);
#pragma once

#include "xbase/result.h"

#include <QWidget>

namespace nq {

class QtTable;

enum class TableStep { First, Prior, Next, Last, Refresh };

// One step of the table; Prior and Next stop at the first and the last record.
xb::Status StepTable(QtTable& table, TableStep step);

class TableNavigator : public QWidget {
    Q_OBJECT
public:
    // Names are given to the buttons with a prefix when a window has two navigators
    // ("NavFirst" with an empty prefix, "ProductNavFirst" with "Product").
    TableNavigator(QtTable& table, QWidget* parent = nullptr, const QString& namePrefix = QString());
    ~TableNavigator() override;

    // Does nothing while the data set is held.
    void step(TableStep step);

signals:
    void moved();
    void refreshed();

private:
    QtTable* table_;   // null once the data set is gone
    int listenerId_ = 0;
};

} // namespace nq
