// FormCorpRep: the company list (" 업체자료 관리대장"), every company in one grid and
// every action on many companies at once. Companies are marked with Space (one by
// one) and by the multi-condition dialog (all that pass, which then stays the view);
// the cards, the list report, the group SMS, the e-mail and the Excel export go to
// the marked companies of the view (to the whole view when none is marked), the
// labels to the marked ones. Before each of these it checks that another PC has not
// marked some of them with its own tag meanwhile (a record holds one tag), and asks
// when it has. It also renumbers and deletes companies, imports a workbook, opens
// the memo search over company memos and jumps to the company window.
//
// A renumbering takes everything the company owns along (owners/side_records.h):
// dealings, equipment sheets, employees, shipments, related persons, documents,
// business details, received calls, memo and picture. A number under which side
// records still lie (a deleted company's, which it keeps) is refused like a taken
// one: they are not cleared, nor handed to this company.
//
// Created once at start-up and kept for the run; each showing opens the company
// table and the audit log, draws a fresh tag and starts with no marks; closing saves
// the sort order and the grid layout and closes both.
//
// Controls: the grid "DBGridKVC", the record label "LabelRecNo", the navigator, the
// buttons by caption ("관리번호변경[F2]" ... "완료[Esc]"), the pop-up menu entries.
#pragma once

#include "common/data/qt_table.h"
#include "common/data/selection_marks.h"
#include "common/widgets/placed_dialog.h"

#include <QList>

class QAction;
class QLabel;
class QPushButton;

namespace nq {

struct ColumnPair;
class FormKVMemoScan;
class KeyMap;
class MarkedList;
class TableGridView;

class FormCorpRep : public PlacedDialog {
public:
    explicit FormCorpRep(QWidget* parent = nullptr);
    ~FormCorpRep() override;

    // The memo search of the run (given by the shell); without it the entry is off.
    FormKVMemoScan* MemoScanWindow = nullptr;

    QtTable& companies() { return companies_; }
    const SelectionState& selection() const;
    TableGridView* grid() const { return grid_; }

    // The Excel export's columns: (field, caption); the import reads a workbook
    // headed by these captions column by caption.
    static const QList<ColumnPair>& exportColumns();

    // The "우편" column's word for a KVM39 value.
    static QString mailingWord(const QString& stored);

    inline static const QString kBusyCompanyWindow = QStringLiteral(
        "{ 업체관리-업체자료 고객관리 } 창에서 하던 작업을 마무리 하시고\r\r"
        "창을 닫으셔야 합니다. 창이 닫힌 상태에서만 이 기능을 지원합니다.");
    inline static const QString kDeleteQuestion = QStringLiteral(
        "확실히 삭제하겠습니까 ?\r\r삭제를 할 경우 고객자료만 삭제되고 관련된\r정보는 변동이 없습니다.\r\r");

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void confirm() override {}

private:
    void applyRights();
    void showCount();
    void markByCondition();
    void search();
    void chooseOrder();
    void jumpToCompany();
    void jumpTo(const QString& number);
    void deleteCompany();
    void renumber(bool all);
    void printCards();
    void printList();
    void chooseListForm();
    void sendGroupSms();
    void sendGroupMail();
    void exportToExcel();
    void printLabels();
    void importCompanies();
    void searchMemos();

    QtTable companies_;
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
    QPushButton* settings_;
    QPushButton* labels_;
    QPushButton* sms_;
    QPushButton* mail_;
    QAction* memoAction_;
    QAction* exportAction_;
    QAction* importAction_;
};

} // namespace nq
