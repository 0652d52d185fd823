// FormSGMain: the parties of the paper tax invoices and statements (" 세금계산서/
// 거래명세서 (업체정보)"), created at start-up and shown modeless from the main menu.
// It lists, adds, changes, finds and sorts the parties, deletes a party with its
// item lines, takes a company over from the company records (F9, through the
// pickCompany hook), and opens the line window of the current party (F8) and the
// list of all issued lines (F7).
//
// Only party rows of JHDOC.DBF (a blank kind letter JHDOC35) are shown and touched:
// the business-details rows of customers and companies in the same table stay out
// of it (invoice_parties.h). A number is unique among the parties, tested under the
// save's hold, also when an existing party is renumbered; a renumbered party takes
// its lines along in the same save.
#pragma once

#include "common/data/qt_table.h"
#include "common/widgets/placed_dialog.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace nq {

class EntryGroup;
class KeyMap;
class TableGridView;
class TxEdit;

class FormSGMain : public PlacedDialog {
    Q_OBJECT
public:
    explicit FormSGMain(QWidget* parent = nullptr);
    ~FormSGMain() override;

    // Set by the main menu: the company import (F9) is offered only then.
    bool FromMainMenu = false;

    QtTable& table() { return table_; }
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void confirm() override {}

private:
    void ShowCurrentParty();
    void ShowBrowseMode();
    void EnterEditMode();
    void MarkOrderColumn();
    void startNew();
    void startChange();
    void takeCompany();
    void save();
    void cancel();
    void remove();
    void find();
    void chooseOrder();
    void openLines();
    void openIssuedLines();
    void checkRegistration();

    QtTable table_;
    TableGridView* grid_;
    EntryGroup* group_;
    KeyMap* keys_;
    TxEdit* number_;
    TxEdit* registration_;
    QLabel* registrationLabel_;
    QPlainTextEdit* memo_;
    QLabel* position_;
    QPushButton* import_;
};

} // namespace nq
