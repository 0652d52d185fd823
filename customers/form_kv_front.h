// FormKVFront (" 상담관리"): the journal of customer consultations over KVFRONT.DBF:
// who called or came in, when, about what, who took it, who dealt with it and when,
// and the free text of the consultation. Created at start-up, shown modeless on top
// of the others; it opens its own data set on every show and closes it on close.
//
// Shared with other seats: a clock (every 3 seconds, only while viewing) moves to
// the last record when the record count changed, so consultations added elsewhere
// come into view. "수정[F3]" reads the record again; a save writes only the boxes
// this seat changed (the memo included), so two seats completing one consultation
// keep each other's work, and a record deleted elsewhere meanwhile is not written.
//
// Controls: the value boxes "xEditKVFRONT01" .. "xEditKVFRONT16", the check box
// "CheckBoxKVFRONT77", the memo "MemoKVFRONT88", the grid "DBGridKVFront", the clock
// "SpeedButtonClock", the record label "LabelRecNo", the buttons by caption.
//
//     front->SearchCustomer = QuickSearchCustomer;
//     front->OnJumpToRecord = [](QWidget* s, ...) { return moduleHooks().jumpToRecord(s, ...); };
//     front->show();
#pragma once

#include "common/data/person_keys.h"
#include "common/data/qt_table.h"
#include "common/data/shared_records.h"
#include "common/widgets/placed_dialog.h"
#include "customers/form_nq_point_seek.h"

#include <functional>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class QToolButton;

namespace nq {

class EntryGroup;
class KeyMap;
class TableGridView;
class TxEdit;

// The window's settings: KVSTRING.INI section and KVFRONT.INI beside the program.
inline constexpr const char* kKVFrontSection = "KVFrontx2";
inline constexpr const char* kKVFrontIni = "KVFRONT.INI";
inline constexpr const char* kKVFrontIniSection = "KVFRONT";
inline constexpr int kKVFrontMinWidth = 1022;
inline constexpr int kKVFrontMaxWidth = 1154;

class FormKVFront : public PlacedDialog {
public:
    explicit FormKVFront(QWidget* parent = nullptr);
    ~FormKVFront() override;

    // The customer picker (the customer quick search); unset: the customer label is
    // plain and Enter in a blank customer box does nothing.
    std::function<CustomerChoice(bool filterOn, const QString& filter, QWidget* parent)> SearchCustomer;
    // The record jump of the main window (sender, phone, number, kind, unused, caller text).
    std::function<bool(QWidget*, const QString&, const QString&, const QString&, const QString&, const QString&)>
        OnJumpToRecord;
    // The address of the customer with this number, for the list report.
    std::function<bool(const QString& number, aGuestData& address)> OnGuestAddress;

    // The prefill of every following new consultation (the caller-ID companion: the
    // caller's number padded to ten characters, name and incoming phone).
    void SetNewConsultation(const QString& number, const QString& name, const QString& phone);
    // Reads RFORM and WIDTH of KVFRONT.INI: the report layout and the window width
    // (kept between 1022 and 1154).
    void LoadSettings();
    QString reportLayout() const { return reportLayout_; }

    QtTable& table() { return table_; }
    const QString& baseFilter() const { return baseFilter_; }
    int baseCount() const { return baseCount_; }
    EntryGroup* entryGroup() const { return group_; }
    QMenu* popupMenu() const { return menu_; }
    // The clock's work, as the timer runs it every 3 seconds.
    void clockTick();

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void confirm() override {}

private:
    enum class Filter { Done, Open, All, Same };
    void showRecNo();
    void showRecord();
    void clearEntry();
    void beginEdit();
    void endEdit();
    void startNew();
    void startChange();
    void save();
    void cancelOrClose();
    void remove();
    void applyFilter(Filter filter);
    void sameCustomer();
    void samePhone();
    void showSame(const QString& filter, const QString& alone);
    void backToAll(const QString& message);
    void searchRecords();
    void sortRecords();
    void multiSelect();
    void settings();
    void jumpToCustomer();
    void printReport();
    void printReceipt();
    void sendOne();
    void sendGroup();
    void bulkDelete();
    void exportExcel();
    void importExcel();
    void pickCustomer();
    void pinCustomer(const QString& number);
    void pickDate(TxEdit* box);
    void pickList(TxEdit* box, const QString& list);
    void stampHandled();
    void markSortColumn();
    void updateCustomerLabel();
    TxEdit* box(const char* field) const;

    QtTable table_;
    // The customer picked (or given by a call) for the entry, pinned as it was picked.
    Owner customer_;
    Owner callCustomer_;   // the customer of the call the next entry is for
    TableGridView* grid_;
    QGroupBox* box_;
    EntryGroup* group_;
    KeyMap* keys_;
    QPlainTextEdit* memo_;
    QCheckBox* done_;
    QLabel* recNo_;
    QLabel* customerLabel_;
    QToolButton* clock_;
    QTimer* timer_;
    QWidget* navigator_;
    QPushButton* filters_[5] = {};
    QPushButton* new_;
    QPushButton* change_;
    QPushButton* delete_;
    QPushButton* search_;
    QPushButton* sort_;
    QPushButton* report_;
    QPushButton* scope_;
    QPushButton* settings_;
    QPushButton* save_;
    QPushButton* close_;
    QMenu* menu_;
    QAction* jump_;
    QAction* smsOne_;
    QAction* smsGroup_;
    QAction* bulkDelete_;
    QAction* receipt_;
    QAction* excelSave_;
    QAction* excelLoad_;

    QString baseFilter_;
    int baseCount_ = 0;
    std::uint32_t knownCount_ = 0;
    QString clockPrefix_;
    bool clockStopped_ = false;
    bool showPending_ = false;
    QString lastCounsellor_;
    QString newNumber_, newName_, newPhone_;
    QString reportLayout_ = QStringLiteral("1");
};

} // namespace nq
