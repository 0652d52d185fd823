// FormCorpMain: the company window (" 업체 자료관리"). One company of KVC.DBF at a time
// in three groups (the basics with the free fields, the business site "사업부주소"
// and the head office "본사주소"), the memo box (MEMO\KVC-<number>.TXT) and a button
// to every side record of the company. Created at start-up and kept for the whole
// run, shown modeless and on top; it opens its tables when shown and closes them when
// it closes.
//
// Several PCs work on one company at once, so no lock is held while someone types:
// F3 reads the record again; a save locks it, writes only what was changed here
// since F3 (company_records.h: SaveRecord with the entry as F3 showed it), and shows
// the record as stored; a company deleted meanwhile is a message and nothing is
// written; a new number is tested again under the append lock.
//
// The dealings, equipment-sheet and serial-shipment buttons open windows of their
// own modules: the program hands them in as OnShowLedger, OnShowEquipment and
// OnShowSerials, and each button stays disabled while its hook is empty (as "A/S현황"
// with OnShowAS, which nothing sets).
//
// Controls: value boxes "xEdit<field>", check boxes "CheckBoxKVM49" ("문자발송"),
// "CheckBoxKVM80"/"CheckBoxKVM90" ("도로명"), "CheckBoxDMSite"/"CheckBoxDMOffice"
// ("D.M 발송"), the memo "MemoKVC", the group "GroupBoxBase" (its caption the state),
// the counter "LabelCount", "LabelSortTitle" over "LabelSortName", the buttons by
// caption or by their names (SpeedButtonIMG, SpeedButtonDOC, ...).
//
//     corp->show();
//     corp->LocateCompany(caller, phone, number, callKey);
#pragma once

#include "companies/company_records.h"
#include "companies/corp_main_settings.h"
#include "common/data/person_keys.h"
#include "common/data/qt_table.h"
#include "common/module_hooks.h"
#include "common/widgets/placed_dialog.h"

#include <QMap>
#include <QPointer>

#include <functional>
#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace nq {

class EntryGroup;
class FormKVImage;
class KeyMap;
class SideWindows;
struct SideOwner;
class TxEdit;

inline constexpr const char* kCorpJumpStopped =
    "입력(수정) 중인 업체자료가 저장되지 않았으므로 다른 업체로 이동하지 않았습니다.\r\r"
    "입력 중인 자료를 저장하거나 취소한 후 다시 작업하십시오.";
inline constexpr const char* kCorpNewCallStopped =
    "입력(수정) 중인 업체자료가 저장되지 않았으므로 새 업체를 시작하지 않았습니다.\r\r"
    "입력 중인 자료를 저장하거나 취소한 후 다시 작업하십시오.";

class FormCorpMain : public PlacedDialog, public RecordLocator {
public:
    explicit FormCorpMain(QWidget* parent = nullptr);
    ~FormCorpMain() override;

    // The call-log key (CIDSNUM) of the call that led to the shown or entered
    // company; its save hands the call to the company. Cleared whenever a record is
    // shown or a new entry is begun by hand.
    QString CallKey;
    // The window that jumped here; it gets the focus back when this one closes.
    QPointer<QWidget> CallerForm;
    // True from a LocateCompany until the window is next shown from hidden.
    bool OpenedByJump = false;
    // The program's picture window; without one the window makes its own.
    FormKVImage* PictureWindow = nullptr;

    // What the company buttons of other modules open, with the stored number and
    // name; an empty hook leaves its button disabled.
    std::function<void(QWidget* parent, const QString& number, const QString& name)> OnShowLedger;    // "거래내역"
    std::function<void(QWidget* parent, const QString& ownerKey, const QString& name)> OnShowEquipment; // "기타내역"
    std::function<void(QWidget* parent, const QString& number, const QString& name)> OnShowSerials;   // "일련번호"
    std::function<void(const QString& number, const QString& name)> OnShowAS;                         // "A/S현황"
    // Call after setting the hooks above on a window already built.
    void hooksChanged();

    // Shows the company with this number (the shown one stays when none has it) and
    // marks the phone field whose digits equal the phone's. An entry in progress is
    // saved first; when it is not saved, nothing moves and the user is told why.
    void LocateCompany(QWidget* callerForm, const QString& phone, const QString& number, const QString& callKey);
    // Starts a new company for an incoming call: a mobile ("01...") goes into the
    // contact's 휴대폰, any other number into the site's 전화번호. The same first save.
    void NewFromCall(const QString& phone, const QString& callKey);

    void locateRecord(QWidget* owner, const QString& phone, const QString& number, const QString& callerText) override
    {
        LocateCompany(owner, phone, number, callerText);
    }

    // True while a company is being entered or changed.
    bool busy() const;

    QtTable& table() { return table_; }
    EntryGroup& group() const { return *group_; }
    const CorpMainSettings& settings() const { return settings_; }
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void confirm() override {}

private:
    bool openTables();
    void closeTables();
    void showRecord();
    void stateChanged();
    void applySettings();
    void paintFields(bool editing);
    void startNew();
    void startChange();
    bool save();
    void cancel();
    void remove();
    void search();
    void chooseOrder();
    void showAll();
    void printCard();
    void openMemo();
    void openPicture();
    void openEmployees();
    void openLedger();
    void openEquipment();
    void openSerials();
    void openRelated();
    void sendSms();
    void openSettings();
    void openDocuments();
    void openCalls();
    void sendMail();
    void openBusiness();
    void showAS();
    void memoKey();
    void pickDate();
    void pickCategory();
    void pickTitle();
    void step(int move);
    void checkDuplicate(const QString& value);
    void zipEnter(bool office);
    void addressEnter(bool office);
    void roadSwitch(bool office);
    void fillAddress(bool office, const QString& zip, const QString& address1, const QString& address2);
    // Puts a post code into its box, in the form the code has (see the .cpp).
    void putZip(bool office, const QString& zip);
    void markPhone(const QString& phone);

    CompanyEntry entry() const;
    QString storedNumber() const;
    QString storedName() const;
    SideOwner sideOwner() const;
    QString orderName() const;
    bool hasRecord() const;

    QtTable table_;
    QtTable log_;
    QtTable docs_;
    QGroupBox* base_;
    EntryGroup* group_;
    KeyMap* keys_;
    QMap<QString, TxEdit*> edits_;
    QMap<QString, QLabel*> captions_;
    QCheckBox* siteMail_;
    QCheckBox* officeMail_;
    QCheckBox* sms_;
    QCheckBox* siteRoad_;
    QCheckBox* officeRoad_;
    QPlainTextEdit* memo_;
    QLabel* counter_;
    QLabel* sortTitle_;
    QLabel* sortName_;
    QPushButton* new_;
    QPushButton* picture_;
    QPushButton* documents_;
    QPushButton* ledger_;
    QPushButton* equipment_;
    QPushButton* serials_;
    QPushButton* as_;
    std::unique_ptr<SideWindows> side_;

    CorpMainSettings settings_;
    // The entry as F3 showed it: a change writes only what differs from it.
    std::unique_ptr<CompanyEntry> editStart_;
};

} // namespace nq
