// FormNQPoint: the customer points window (" 포인트관리"). One customer of NQM.DBF at
// a time in an entry pane, its point ledger (NQS.DBF, tag NQS03, scoped to the
// customer) in a grid below, a memo box (the memo file MEMO\NQM-<number>.TXT) and a
// button to every side record of the customer. Created at start-up, kept for the
// whole run, shown modeless; it opens its tables when shown and closes them when it
// closes, so no table stays open while the window is hidden.
//
// Several PCs work on one customer at once, so no lock is held while someone types:
// - F3 reads the record again before the pane opens;
// - saving a change locks the record (which reads it again) and writes only the
//   fields changed in the pane since F3; the point totals and the memo are written
//   only when they were changed here, so points booked meanwhile elsewhere stay;
// - a customer deleted meanwhile is not written again: a message, and the window
//   shows the record now current;
// - a new customer's number is tested again while this seat holds the table's append
//   lock, so two PCs never store one number; the later one is asked for the next.
// Memo and picture file names come from the number as stored at save time.
// Deleting goes through the customer cascade (owners/side_records.h), so a new
// customer given the freed number inherits nothing. F2 proposes a number under which
// no side records lie (owners/owner_numbers.h: what another program or an older data
// folder left stays with its number); a typed number with such records is saved
// only after a question naming them, and the memo kept there stays.
// The ledger grid shows the shown customer's rows only, however the customer came
// up (search, stepping, a jump, a delete), and nothing while one is entered.
//
// Controls: value boxes "xEdit<field>" (xEditKVM01, xEditNQM02, ...), the check boxes
// "CheckBoxKVM39" ("D.M 발송") and "CheckBoxKVM49" ("문자발송"), the memo box
// "MemoNQM", the ledger grid "DBGridNQS", the counter "LabelCount", the sort label
// "LabelSortTitle" over "LabelSortName", the buttons by caption ("신규고객[F2]", ...).
//
//     point->show();
//     point->LocateCustomer(owner, phone, number, callerText);
#pragma once

#include "common/data/person_keys.h"
#include "common/data/qt_table.h"
#include "common/module_hooks.h"
#include "common/widgets/placed_dialog.h"

#include <QMap>
#include <QPointer>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace nq {

class EntryGroup;
class FormKVImage;
class SideWindows;
struct SideOwner;
class KeyMap;
class TableGridView;
class TxEdit;

inline constexpr const char* kDuplicateNumberQuestion =
    "고객번호는\r중복되어서는 안됩니다.!\r\r새로운 고객번호를 자동으로 부여한 후\r저장하겠습니까 ?";

class FormNQPoint : public PlacedDialog, public RecordLocator {
public:
    explicit FormNQPoint(QWidget* parent = nullptr);
    ~FormNQPoint() override;

    // True after LocateCustomer, false whenever the window is shown from hidden.
    bool OpenedByJump = false;
    // The window that last jumped here; it gets the focus back when this one closes.
    QPointer<QWidget> JumpOwner;
    // The picture window of the run (created at start-up); without one the window
    // makes its own when first asked.
    FormKVImage* PictureWindow = nullptr;

    // Shows the customer with this management number (the current one stays when
    // none has it) and marks the phone field whose digits equal the phone's. A
    // customer being entered or changed is saved first.
    void LocateCustomer(QWidget* owner, const QString& phone, const QString& number, const QString& callerText);
    // Starts a new customer for an incoming call: a mobile ("01...") goes into
    // 휴 대 폰, any other phone into 전화번호.
    void NewFromCall(const QString& phone, const QString& callerText);

    void locateRecord(QWidget* owner, const QString& phone, const QString& number,
                      const QString& callerText) override
    {
        LocateCustomer(owner, phone, number, callerText);
    }

    // The caller text kept with the shown record (empty once another record shows).
    const QString& callerText() const { return callerText_; }

    QtTable& table() { return table_; }
    QtTable& ledger() { return ledger_; }
    EntryGroup& group() const { return *group_; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void confirm() override {}

private:
    bool openTables();
    void closeTables();
    void showRecord();
    // Scopes the ledger grid to the customer's rows (none for an empty number) on
    // its last row.
    void showLedgerOf(const QString& number);
    void stateChanged();
    void applySettings();
    void paintFields(bool editing);
    void startNew();
    void startChange();
    bool save();
    bool saveNew();
    bool saveChange();
    void cancel();
    void remove();
    void search();
    void chooseOrder();
    void showAll();
    void bookPoints();
    void openMemo();
    void openFamily();
    void openPicture();
    void openAnniversaries();
    void sendSms();
    void openSettings();
    void openRelated();
    void printCard();
    void openDocuments();
    void openCalls();
    void memoKey();
    void pickCategory();
    void checkDuplicateName(const QString& field, TxEdit* edit);
    void checkDuplicatePhone(TxEdit* edit);
    // Shows a post code as the company window does (masked_value.h: ShowPostCode).
    void showPostCode(const QString& code);
    void lookupAddress(bool byZip);
    void step(int move);

    // The group's check on the appended or locked record (entry_group.h).
    xb::Status checkBeforeWrite(QtTable& table);
    xb::Status writeSearchKeys();
    // Under the append's hold: the memo box of the customer being added into its memo file.
    xb::Status writeNewMemo(const QString& number);
    // Under the customer's lock: the memo box laid onto the memo file as stored now
    // and written, or refused where another PC changed the same lines meanwhile.
    xb::Status saveMergedMemo(const QString& number);
    QString shownNumber() const;
    Owner owner() const { return {OwnerKind::Customer, shownNumber()}; }
    SideOwner sideOwner() const;
    QString orderName() const;
    void markPhone(const QString& phone);

    QtTable table_;
    QtTable ledger_;
    QtTable log_;
    QtTable docs_;
    TableGridView* grid_;
    QGroupBox* basics_;
    EntryGroup* group_;
    KeyMap* keys_;
    QMap<QString, TxEdit*> edits_;
    QCheckBox* dm_;
    QCheckBox* sms_;
    QPlainTextEdit* memo_;
    QLabel* counter_;
    QLabel* sortTitle_;
    QLabel* sortName_;
    QMap<QString, QLabel*> captions_;
    QPushButton* new_;
    QPushButton* change_;
    QPushButton* delete_;
    QPushButton* memoButton_;
    QPushButton* family_;
    QPushButton* picture_;
    QPushButton* settings_;
    QPushButton* related_;
    QPushButton* card_;
    QPushButton* documents_;
    QPushButton* save_;
    QPushButton* cancel_;
    std::unique_ptr<SideWindows> side_;

    // The memo box as last shown: the memo file is written only when it was changed.
    QString baseMemo_;
    bool numberTaken_ = false;   // the last save found the new number taken
    QString callerText_;
    void assignCall();
    bool goMemo_ = false;
    bool addPic_ = false;
};

} // namespace nq
