// FormKVLstMain: the ledger of one company (" 거래내역"), opened modally from the
// company window's "거래내역" button. The first tab lists the company's dealings
// with their running receivable balance and enters, changes and deletes them; the
// other two look across all companies (who still owes, and the dealings of a
// period) and save those lists as workbooks.
//
// The window opens its own data set on KVLST.DBF over the company's rows (KVLST01
// order, scoped to the company) and closes it when it closes. A save goes through
// the entry group in one write unit with the balances it moves, from the earlier of
// the row's old and new dates; a deletion likewise (ledger_rules.h). The amount,
// price and receivable rules are the plain ones of ledger_rules.h; a value beyond
// the ledger's 13 digits is refused with a message. A receivable the user did not
// type follows the amount and the paid amount as they change (amount - paid), so the
// box shows what is stored and a credit sale saved without Enter in the paid box
// still owes its amount; a typed one stays, and so does the receivable of a changed
// row whose amount and paid amount stay.
//
// The statement (F9) and the layout settings run through OnReport and OnSettings,
// which tests may replace; a button stays off without its hook.
//
//     FormKVLstMain ledger(companyWindow);
//     ledger.Number = company.text("KVM05");
//     ledger.Name = company.text("KVM01");
//     ledger.exec();
#pragma once

#include "companies/ledger_overviews.h"
#include "companies/ledger_rules.h"
#include "common/data/person_keys.h"
#include "common/data/qt_table.h"
#include "common/widgets/placed_dialog.h"

#include <cstdint>
#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace nq {

class EntryGroup;
class KeyMap;
class TableGridView;
class TxEdit;

class FormKVLstMain : public PlacedDialog {
    Q_OBJECT
public:
    explicit FormKVLstMain(QWidget* parent = nullptr);
    ~FormKVLstMain() override;

    // Set before showing: the company's KVM05 and KVM01 as stored, and the kind.
    QString Number;
    QString Name;
    QString Kind = QStringLiteral("C");

    // "보 고 서[F9]": the statement of this window's company; "환경설정": its layout.
    std::function<void(FormKVLstMain& window)> OnReport;
    std::function<void(FormKVLstMain& window)> OnSettings;

    QtTable& table() { return table_; }
    QString OwnerKey() const;
    // The base filter of the company's rows, which the statement puts back.
    QString BaseFilter() const;
    int RowCount() const { return rowCount_; }

    // The tabs: 0 entry, 1 receivables per company, 2 dealings per period.
    void showTab(int index);

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void confirm() override {}

private:
    void buildEntryTab(QWidget* page);
    QWidget* buildOverviewTab(int index);
    void ShowRecord();
    void ClearEntry();
    void BeginEdit();
    void EndEdit();
    void countRows();
    // Widens the number columns that cannot show their widest value whole.
    void fitNumberColumns();
    void startNew();
    void startChange();
    void save();
    void cancel();
    void remove();
    void recalcAll();
    void report();
    void settings();
    void pickDate();
    void pickContent();
    LedgerEntry entryFromBoxes() const;
    // Whether every box entryFromBoxes reads holds a finished value: the rules that
    // work boxes out from boxes run on finished values only.
    bool amountsFinished() const;
    void entryToBoxes(const LedgerEntry& entry);
    void priceRule();
    void amountRule();
    void receivableRule();
    // A receivable the user did not type follows the amount and the paid amount (the
    // receivable rule), unless a change keeps both as they were: then it is the one
    // the row was saved with.
    bool receivableFollows(const LedgerEntry& entry) const;
    // The receivable box shows what a save stores, as soon as the amount or the paid
    // amount changes.
    void followReceivable();
    // Before a save: the receivable as it follows. False when the rule refused it.
    bool workOutReceivable();
    // Shows a rule's refusal and remembers it for the save; false when it passed.
    bool amountRefused(const xb::Status& rule);
    void readOptions();
    void writeOptions();
    void fillOverview(int index);
    void saveOverview(int index);

    QtTable table_;
    Owner owner_;   // the company its rows belong to, pinned as the window opens
    QTabWidget* tabs_;
    TableGridView* grid_ = nullptr;
    EntryGroup* group_ = nullptr;
    KeyMap* keys_;
    QLabel* name_ = nullptr;
    QLabel* rows_ = nullptr;
    TxEdit* date_ = nullptr;
    TxEdit* content_ = nullptr;
    TxEdit* note_ = nullptr;
    TxEdit* price_ = nullptr;
    TxEdit* vat_ = nullptr;
    TxEdit* quantity_ = nullptr;
    TxEdit* amount_ = nullptr;
    TxEdit* paid_ = nullptr;
    TxEdit* receivable_ = nullptr;
    QPlainTextEdit* memo_ = nullptr;
    QCheckBox* carryDate_ = nullptr;
    QCheckBox* vatOption_ = nullptr;
    QCheckBox* paidOption_ = nullptr;
    QTableWidget* lists_[2] = {};
    OverviewList overviews_[2];
    QLabel* cutNotices_[2] = {};
    TxEdit* from_ = nullptr;
    TxEdit* to_ = nullptr;
    QPushButton* save_ = nullptr;
    int rowCount_ = 0;
    bool shown_ = false;
    // A rule refused the amount of the boxes while the amount box showed this.
    struct Refusal {
        QString amountShown;
        xb::Status why;
    };
    std::optional<Refusal> refusal_;
    // The receivable box was typed into since the entry began (the rule's value
    // is not typed); the amount and paid amount a change began with.
    bool receivableTyped_ = false;
    std::int64_t amountBefore_ = 0;
    std::int64_t paidBefore_ = 0;
    QString receivableBefore_;
    LedgerEntry start_;   // the boxes as the change began
    // In a change's save, on the row as merged under the lock: its amount, paid amount
    // and receivable worked out again where they no longer belong together.
    xb::Status reworkMerged(QtTable& row) const;
};

} // namespace nq
