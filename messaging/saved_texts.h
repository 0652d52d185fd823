// What the two lists of kept texts share (the saved SMS messages of KVSMS.DBF and
// the e-mail letters of KVMAIL.DBF): their row of buttons with its keys, and the
// delete button's work. It speaks to the user through the message routines and
// writes only the record it deletes.
//
//     const SavedTextButtons b = addSavedTextButtons(this, layout, grid_, {...captions},
//         {[this](const QString& mode) { edit(mode); }, [this] { remove(); }, [this] { choose(); }});
//     DeleteSavedText(table_, table_.trimmed("SMSGRP"), table_.trimmed("SMSMSG"));
#pragma once

#include <QString>

#include <array>
#include <functional>

class QAbstractItemView;
class QBoxLayout;
class QDialog;
class QPushButton;

namespace nq {

class QtTable;

struct SavedTextButtons {
    QPushButton *add, *change, *remove, *choose, *close;
};
struct SavedTextActions {
    std::function<void(const QString& mode)> edit;   // "ADD" or "REP"
    std::function<void()> remove;
    std::function<void()> choose;
};

// The five buttons (captions: new, change, delete, choose, close) in one row added to
// the layout; choose is the default button (Enter) and a double click on the grid
// presses it; F2, F3, F4 and Esc press theirs; close rejects the list.
SavedTextButtons addSavedTextButtons(QDialog* list, QBoxLayout* layout, QAbstractItemView* grid,
                                     const std::array<QString, 5>& captions, const SavedTextActions& actions);

// On an empty list: "삭제할 자료가 없습니다..." . Otherwise asks with the group and
// the content shown, and on yes deletes the current record under its lock and
// commits; a failure is shown. The table then stands on the next record (the last
// one when the deleted record was the last).
void DeleteSavedText(QtTable& table, const QString& group, const QString& content);

} // namespace nq
