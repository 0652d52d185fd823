// FormNQPointRep: the customer ledger list (" 고객관리대장"), every customer in one
// grid and every action on many customers at once. Customers are marked with Space
// (one by one) and by the multi-condition dialog (all that pass); the cards, the
// ledger report, the group SMS and the Excel export then go to the marked customers
// of the view (to the whole view when none is marked), the labels to the marked ones.
// Before each of these it checks that another PC has not marked some of them with
// its own tag meanwhile (a record holds one tag), and asks when it has. It also
// renumbers and deletes customers through the customer cascade
// (customers/side_records.h), limits the view by registration date, starts the
// customer import and jumps to the customer window.
//
// Created once at start-up and kept for the run; each showing opens the customer
// table (full commit) and the audit log, draws a fresh tag and starts with no marks;
// closing saves the sort order and the grid layout and closes both.
//
// Controls: the grid "DBGridNQM", the record label "LabelRecNo", the navigator, the
// buttons by caption ("관리번호변경[F2]" ... "완료[Esc]"), the pop-up menu entries.
#pragma once

#include "common/data/qt_table.h"
#include "common/data/selection_marks.h"
#include "common/widgets/placed_dialog.h"

#include <QList>

#include <functional>

class QAction;
class QLabel;
class QPushButton;

namespace nq {

struct ColumnPair;
class KeyMap;
class MarkedList;
class TableGridView;

class FormNQPointRep : public PlacedDialog {
public:
    explicit FormNQPointRep(QWidget* parent = nullptr);
    ~FormNQPointRep() override;

    QtTable& customers() { return customers_; }
    const SelectionState& selection() const;
    TableGridView* grid() const { return grid_; }

    // The registration-date filter of a scope answer: kind 1 a day, 2 a month
    // ("YYYY.MM"), 3 a period; empty for any other kind. The dates enter as literals.
    static QString scopeFilter(int kind, const QString& from, const QString& to);

    // The Excel export's columns: (field, caption), in the order the import reads them.
    static const QList<ColumnPair>& exportColumns();

    inline static const QString kBusyCustomerWindow = QStringLiteral(
        "{ 포인트-포인트관리 } 창에서 하던 작업을 마무리 하시고\r\r"
        "창을 닫으셔야 합니다. 창이 닫힌 상태에서만 이 기능을 지원합니다.");

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void confirm() override {}

private:
    void applyRights();
    void showRecNo();
    void markByCondition();
    void chooseScope();
    void search();
    void chooseOrder();
    void jumpToCustomer();
    void deleteCustomer();
    void renumber(bool all);
    void printCards();
    void printReport();
    void sendGroupSms();
    void exportToExcel();
    void printLabels();
    void importCustomers();

    QtTable customers_;
    QtTable log_;
    TableGridView* grid_;
    MarkedList* marks_;
    QLabel* recNo_;
    KeyMap* keys_;
    QPushButton* changeNo_;
    QPushButton* renumberAll_;
    QPushButton* delete_;
    QPushButton* cards_;
    QPushButton* report_;
    QPushButton* scope_;
    QPushButton* multi_;
    QPushButton* labels_;
    QPushButton* sms_;
    QAction* exportAction_;
    QAction* importAction_;
};

} // namespace nq
