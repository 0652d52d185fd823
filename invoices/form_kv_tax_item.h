// FormKVTaxItem (" 거래내역"): the modal editor of one document of the tax-invoice
// register: the header block, the three totals, the receivables and 20 item rows.
// The caller sets the public fields, shows it and frees it; the editor writes into
// the caller's two data sets through the document service (register_document.h), as
// one unit: the header and its lines are saved together or not at all.
//
// While the user types, each row's supply amount and VAT are worked out by the shared
// amount rules (invoice_amounts.h) and the totals follow. The totals count only the
// rows that are saved (a row without an item is not), and while a previous
// receivable is entered the balance follows the grand total.
//
//     FormKVTaxItem editor(this);
//     editor.EditMode = "신규";
//     editor.HeaderSet = &headers_; editor.LineSet = &lines_; editor.Settings = settings_;
//     editor.exec();
#pragma once

#include "common/widgets/placed_dialog.h"
#include "invoices/invoice_amounts.h"
#include "invoices/sg_set.h"
#include "xbase/result.h"

#include <QVector>

#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace nq {

class KeyMap;
class QtTable;
class TxEdit;
struct RegisterLine;

// What the customer records give as a party, and what a save tells them back.
struct TaxPartyValues {
    QString number, businessNo, subPlaceNo, representative, company, address1, address2, businessType,
        businessItem, contact, mobile, email;
};

class FormKVTaxItem : public PlacedDialog {
public:
    explicit FormKVTaxItem(QWidget* parent = nullptr);
    ~FormKVTaxItem() override;

    QString EditMode = QStringLiteral("신규");   // "신규" or "수정"
    QtTable* HeaderSet = nullptr;   // KVTAX.DBF, on the record to change
    QtTable* LineSet = nullptr;     // KVTAXB.DBF
    SGSet Settings;
    // Optional hooks of the customer records; unassigned, "사업자 정보" is disabled.
    std::function<bool(TaxPartyValues& party)> OnFetchParty;
    std::function<void(const QString& oldNo, const QString& newNo, const TaxPartyValues& party)> OnPartyChanged;
    QString OldDocNo;
    QString NewDocNo;

    // Puts the next free number into the number box and focuses it.
    void AssignNextNumber();
    // The row's VAT (0-based row) and then the totals.
    void ComputeLineVat(int row);
    void ComputeTotals();
    // "자료저장[F12]": the checks, then the save; closes with OK when saved.
    void SaveButton();

    TxEdit* rowBox(int row, const char* part) const;
    QCheckBox* rowIncluded(int row) const;

protected:
    void showEvent(QShowEvent* event) override;
    // Closing by the title bar drops what was typed: asked first (kCancelEntryQuestion),
    // "no" keeps the editor open. "저장취소[Esc]" is the cancel itself.
    void closeEvent(QCloseEvent* event) override;
    void confirm() override { SaveButton(); }

private:
    void buildRows(QWidget* parent);
    void clearRows();
    void loadDocument();
    // The row's amounts from its price and quantity boxes.
    LineAmounts rowAmounts(int row) const;
    // Works the row out in its boxes, as leaving its price or quantity does; false
    // when a limit was told.
    bool workRow(int row);
    // Every row whose supply is stale, then the totals; false when a limit was told.
    bool workAllRows();
    void itemLeft(int row);
    void recomputeBalance();
    void checkBusinessNo(TxEdit* box, QLabel* label);
    void pickIssueDate();
    void pickEarlierInvoice();
    void fetchParty();
    void setPartyCaption(bool company);
    xb::Status writeHeader(QtTable& headers) const;
    // The row as its boxes hold it.
    RegisterLine rowLine(int row) const;
    TaxPartyValues partyValues() const;
    TxEdit* box(const char* name) const;

    KeyMap* keys_;
    QPushButton* save_;
    QPushButton* history_;
    QPushButton* party_;
    QLabel* partyCaption_;
    QLabel* bizNoError_;
    QLabel* subNoError_;
    QComboBox* issueKind_;
    QComboBox* payment_;
    QComboBox* state_;
    long long shownGrandTotal_ = 0;
    // A change: the document as read, so that the save writes only what was changed
    // here (the header's bound values, the party, each row with its line's record).
    std::vector<QString> shownHeader_;
    QString shownParty_;
    QString shownPartyCaption_;
    std::vector<RegisterLine> shownLines_;
    bool opened_ = false;
    bool working_ = false;
};

} // namespace nq
