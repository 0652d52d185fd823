// FormKVTaxMain (" 세금계산서/거래명세서 관리"): the tax-invoice register list, a grid
// over KVTAX.DBF. It is created at start-up, shown modeless from the main menu, and
// opens its tables on every show and closes them on every close. From it the user
// writes and changes documents (the editor), finds and sorts them, narrows the list
// to a date scope (F11) and marks records with Space for the printers; prints the
// period and per-company issue lists (F9, F10); opens the settings, the company's
// issue history and the electronic-invoice window; and from the grid's pop-up cancels
// a document's electronic link, deletes a document, renumbers the documents, sets the
// grid's font and resets its layout.
//
// Marks carry a tag drawn on every show, so marks of an earlier show stop counting.
// The printers and the electronic-invoice exchange are reached through
// register_services.h; a control whose service is missing is disabled.
//
// A document whose state is "연동완료" is registered at the service: it is not
// deleted before its link is cancelled. The cancels and the settings change what
// other seats and every printed invoice see, so they take the change and the
// administrator right.
#pragma once

#include "common/data/qt_table.h"
#include "common/data/selection_marks.h"
#include "common/widgets/placed_dialog.h"
#include "invoices/form_kv_tax_item.h"
#include "invoices/sg_set.h"

#include <functional>

class QAction;
class QLabel;
class QMenu;
class QPushButton;

namespace nq {

class FormKVTaxPri;
class KeyMap;
class TableGridView;

inline constexpr const char* kNoRecordToDelete = "삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다.";
inline constexpr const char* kAskDelete =
    "확실히 삭제하겠습니까 ?\r\r삭제를 할 경우 문서정보와 품목리스트 모두 삭제됩니다.";
inline constexpr const char* kDeleteLinkedRefused =
    "전자세금계산서가 연동된 자료입니다. 먼저 연동취소를 하십시오.";
inline constexpr const char* kCancelOnlyLinked = "연동완료인 자료에 한해서 승인취소가 가능합니다";
inline constexpr const char* kCancelDone = "정상적으로 연동취소 되었습니다";

// The question before a cancel of this management key.
QString AskCancelLinkText(const QString& key);

class FormKVTaxMain : public PlacedDialog {
    Q_OBJECT
public:
    explicit FormKVTaxMain(QWidget* parent = nullptr);
    ~FormKVTaxMain() override;

    QString DataFolder;
    SGSet Settings;
    // Handed on to the editor and the renumbering; nothing in the program assigns them.
    std::function<bool(TaxPartyValues& party)> OnFetchParty;
    std::function<void(const QString& oldNo, const QString& newNo, const TaxPartyValues& party)> OnPartyChanged;
    // The issue history window of the program (set where the windows are made).
    FormKVTaxPri* HistoryWindow = nullptr;

    const SelectionState& selection() const { return selection_; }

    void LoadSettings();
    // Reads the header set again (the electronic-invoice window calls it).
    void RefreshList();

    // The commands, as the buttons and pop-up entries run them.
    void NewDocument();
    void ChangeDocument();
    void QuickSearch();
    void ChooseOrder();
    void PrintTaxInvoices();
    void PrintStatements();
    void PeriodIssueList();
    void CompanyIssueList();
    void SetScope();
    void ShowAll();
    void OpenSettings();
    void OpenElectronicWindow();
    void OpenHistory();
    void CancelCurrentLink();
    void CancelLinkByKey();
    void DeleteCurrent();
    void Renumber();
    void ToggleCurrentMark();

    // Enables the buttons and pop-up entries by the user's rights and the services
    // present.
    void ApplyRights();

    QtTable& headers() { return headers_; }
    QtTable& lines() { return lines_; }
    TableGridView* grid() const { return grid_; }
    QMenu* popupMenu() const { return menu_; }
    QAction* popupEntry(int number) const { return entries_[number - 1]; }
    QLabel* positionLabel() const { return position_; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void confirm() override {}

private:
    void MarkOrderColumn();
    void ShowPosition();
    // True when the editor saved.
    bool openEditor(const QString& mode);
    void printDocuments(bool taxInvoices);
    void runIssueList(bool forPeriodList);
    bool applyFilter(const QString& filter);

    QtTable headers_;
    QtTable lines_;
    SelectionState selection_;
    TableGridView* grid_;
    KeyMap* keys_;
    QLabel* position_;
    QMenu* menu_;
    QAction* entries_[7] = {};
    QPushButton* new_;
    QPushButton* change_;
    QPushButton* printTax_;
    QPushButton* printStatement_;
    QPushButton* periodList_;
    QPushButton* companyList_;
    QPushButton* settings_;
    QPushButton* electronic_;
    QPushButton* history_;
};

} // namespace nq
