// MarkedList: the marks and the view of a list window that works on many records at
// once (the customer list, the company list). It keeps the window's selection state
// (selection_marks.h) over the window's table, grid and count label:
//
// - each showing opens the tables under one walk, in the order kept under the
//   window's key (SORT of KVSTRING.INI), on the last record, with a fresh tag and no
//   marks; closing keeps the order and the grid layout and closes the table;
// - Space on the grid marks or unmarks the current record and moves on;
// - a condition marks every record it passes and stays the view; "all" ends it;
// - a bulk action runs on the marked records of the view (the whole view when none
//   is marked), after asking when another seat took some of the marks over, and the
//   view and the record come back afterwards;
// - the label window, which filters the table by the marks itself and leaves it
//   unfiltered, gets the marks' filter and the view back after it.
//
//     marks_ = new MarkedList(table_, grid_, counter_, "KVM99", this);
//     // showEvent: marks_->open("NQPointRep", [&] { return OpenTableNQM(folder, table_, true, false); });
//     // done:      marks_->close("NQPointRep");
//     marks_->runOnMarked([&] { printCards(); });
#pragma once

#include "common/data/selection_marks.h"
#include "xbase/result.h"

#include <QObject>
#include <QString>

#include <functional>

class QLabel;

namespace nq {

class QtTable;
class TableGridView;
struct LabelRequest;

class MarkedList : public QObject {
public:
    MarkedList(QtTable& table, TableGridView* grid, QLabel* counter, QString markField, QObject* parent = nullptr);

    SelectionState& selection() { return selection_; }
    const SelectionState& selection() const { return selection_; }

    // Opens the window's tables (`open` returns the first failure) under one walk,
    // in the kept order, on the last record; a fresh tag, nothing marked.
    void open(const QString& formKey, const std::function<xb::Status()>& open);
    // Keeps the order and the grid layout, and closes the table (when it is open).
    void close(const QString& formKey);

    // The count label: the selection's count while one is in force, else the
    // current record's number and the record count. The grid takes the focus.
    void showCount();

    void toggleMark();
    // Marks what the expression passes (a fresh tag; the expression stays the view).
    void markBy(const QString& expression);
    // A fresh tag, no selection, the last record.
    void clearAll();
    // A condition of the window's own (a date scope) as the view, counted.
    bool limitView(const QString& filter);

    // Runs the action on the marked records of the view (the whole view when none is
    // marked) and puts the view back. False when it did not run.
    bool runOnMarked(const std::function<void()>& action);
    // The label request's filter of the marks, the labels, then the view back.
    void printLabels(LabelRequest& request);

    // The record, unless the marks it held are gone with it (a deleted record).
    void forgetMarkOf(bool wasMarked);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QtTable& table_;
    TableGridView* grid_;
    QLabel* counter_;
    QString markField_;
    SelectionState selection_;
};

} // namespace nq
