// FormDMMake: the anniversary status list (caption " 기념일현황/양력일기준"): the
// customers' anniversaries of KVMS.DBF that have an owner and a date, narrowed to a
// range of this year's solar dates (F10, kept in KVDMMAKE.INI), with the bulk
// actions on the rows marked with Space (all of the list when none is): the report
// (F9, KVPrt04 / KVPrt05), address labels, group SMS, and single SMS, Excel export
// and the yearly recomputation of this year's dates, ages and contact copies from
// the pop-up menu. F7 or a double click brings up the row's customer.
//
// Created at start-up and kept for the run; the main window sets the four hooks
// before each show. Each showing draws a new selection tag and opens the tables;
// closing closes them.
//
//     list->OpenMasterTable = OpenTableNQM; list->MasterKeyField = "KVM05";
//     list->FillDMRecord = FillCustomerDMRecord; list->OnJumpToRecord = jump;
//     list->show();
#pragma once

#include "customers/anniversary_list.h"

#include "common/data/qt_table.h"
#include "common/data/selection_marks.h"
#include "common/module_hooks.h"
#include "common/widgets/placed_dialog.h"

#include <functional>

class QLabel;
class QMenu;
class QPushButton;

namespace nq {

class KeyMap;
class TableGridView;

class FormDMMake : public PlacedDialog {
public:
    explicit FormDMMake(QWidget* parent = nullptr);
    ~FormDMMake() override;

    std::function<xb::Status(const QString& folder, QtTable& table, bool fullCommit, bool rebuild)> OpenMasterTable;
    QString MasterKeyField;
    FillDMRecordHook FillDMRecord;
    decltype(ModuleHooks::jumpToRecord) OnJumpToRecord;

    QtTable& table() { return table_; }
    const SelectionState& selection() const { return selection_; }
    const AnniversaryRange& range() const { return range_; }
    TableGridView* grid() const { return grid_; }
    QMenu* popupMenu() const { return menu_; }

    // The actions, as their buttons and menu entries run them.
    void applyRange(const AnniversaryRange& range);
    void recompute();
    void exportToExcel();

    // The range dialog; tests answer it. True when a range was confirmed.
    std::function<bool(AnniversaryRange& range)> onChooseRange;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void confirm() override {}

private:
    void applyBaseFilter();
    void filterBy(const QString& filter);
    void showRecNo();
    void applyRights();
    void updateJump();
    void chooseRange();
    void clearAll();
    void search();
    void chooseOrder();
    void printReport();
    void printLabels();
    void sendGroupSms();
    void sendSingleSms();
    void jump();
    // Before a bulk action: false when the user stops it.
    bool marksStillHeld();

    QString folder_;
    QtTable table_;
    QtTable master_;
    SelectionState selection_;
    AnniversaryRange range_;
    TableGridView* grid_;
    QLabel* title_;
    QLabel* count_;
    QPushButton* jump_;
    QPushButton* report_;
    QPushButton* labels_;
    QPushButton* groupSms_;
    QMenu* menu_;
    KeyMap* keys_;
};

} // namespace nq
