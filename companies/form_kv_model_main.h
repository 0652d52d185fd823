// FormKVModelMain: the serial-number shipments of one dealer company
// (" 일련번호 출고현황 - <dealer>"), opened from the company window for its current
// company. It lists, adds, changes and deletes the dealer's shipments, finds a
// shipment among all dealers (F5), sorts (F6), moves a shipment to another dealer
// through the company search, and keeps the labels of three fields (환경설정).
//
// The window opens its own data set on KVMODEL.DBF under the dealer filter and closes
// it when it closes; saves go through the entry group and write the search key
// (shipments.h). The list of all shipments (F7, FormKVModelAll) and the dealer's
// report (F9, kv_prt3_a.h) run through OnAllShipments and OnReport, which tests
// may replace; a button stays off without its hook.
//
//     FormKVModelMain shipments(companyWindow);
//     shipments.DealerNo = company.text("KVM05");
//     shipments.DealerName = company.text("KVM01");
//     shipments.exec();
#pragma once

#include "common/data/person_keys.h"
#include "common/data/qt_table.h"
#include "common/widgets/placed_dialog.h"

#include <array>
#include <functional>

class QLabel;
class QPushButton;

namespace nq {

class EntryGroup;
class KeyMap;
class TableGridView;
class TxEdit;

class FormKVModelMain : public PlacedDialog {
    Q_OBJECT
public:
    explicit FormKVModelMain(QWidget* parent = nullptr);
    ~FormKVModelMain() override;

    // Set before showing: the dealer's KVM05 and KVM01 as stored.
    QString DealerNo;
    QString DealerName;

    // The list of all shipments over this window's data set, and the dealer's
    // report. The window applies its dealer filter again afterwards.
    std::function<void(FormKVModelMain& window)> OnAllShipments;
    std::function<void(FormKVModelMain& window)> OnReport;

    QtTable& table() { return table_; }
    QString BaseFilter() const;
    int RowCount() const { return rowCount_; }
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void confirm() override {}

private:
    void ShowRecord();
    void ClearEntry();
    void LoadSettings();
    void CurrentSort();
    void BeginEdit();
    void EndEdit();
    void countRows();
    void startNew();
    void startChange();
    void save();
    void cancelOrClose();
    void remove();
    void search();
    void sort();
    void allShipments();
    void report();
    void settings();
    void pickDealer();
    void pickInto(TxEdit* edit, const char* list);
    void pickDate();

    QtTable table_;
    Owner owner_;   // the company its rows belong to, pinned as the window opens
    TableGridView* grid_;
    EntryGroup* group_;
    KeyMap* keys_;
    QLabel* rows_;
    std::array<QLabel*, 3> captions_{};   // model, product details, importer
    std::array<TxEdit*, 3> named_{};
    TxEdit* first_;
    TxEdit* date_;
    TxEdit* dealerNo_;
    TxEdit* dealerName_;
    QPushButton* save_;
    int rowCount_ = 0;
};

} // namespace nq
