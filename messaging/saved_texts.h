// What the two lists of kept texts share (the saved SMS messages of KVSMS.DBF and
// the e-mail letters of KVMAIL.DBF): their row of buttons with its keys, the entry
// dialog's opening, and the delete button's work. It speaks to the user through the message routines and
// writes only the record it deletes.
//
//     const SavedTextButtons b = addSavedTextButtons(this, layout, grid_, {...captions},
//         {[this](const QString& mode) { edit(mode); }, [this] { remove(); }, [this] { choose(); }});
//     DeleteSavedText(table_, table_.trimmed("SMSGRP"), table_.trimmed("SMSMSG"));
#pragma once

#include "common/data/qt_table.h"
#include "common/widgets/entry_group.h"

#include <QDialog>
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

// The new and change buttons' work: the list's entry dialog (with its EditMode and
// Table) over the list's data set, modal. A change begins on the record read again,
// and one another seat deleted is told, not opened (ChangeInEditor); on an empty list
// it is a new one. `shown` shows the list's record again afterwards.
template <class EntryDialog>
void EditSavedText(QWidget* list, QtTable& table, const QString& mode, const std::function<void()>& shown)
{
    if (!table.isOpen())
        return;
    const auto run = [&] {
        EntryDialog dialog(list);
        dialog.EditMode = mode;
        dialog.Table = &table;
        const bool saved = dialog.exec() == QDialog::Accepted;
        shown();   // the record is shown again either way
        return saved;
    };
    if (mode == u"ADD" || table.eof())
        run();
    else
        ChangeInEditor(table, shown, run);
}

// On an empty list: "삭제할 자료가 없습니다..." . Otherwise asks with the group and
// the content shown, and on yes deletes the current record under its lock and
// commits; a failure is shown. The table then stands on the next record (the last
// one when the deleted record was the last).
void DeleteSavedText(QtTable& table, const QString& group, const QString& content);

} // namespace nq
