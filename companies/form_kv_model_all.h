// FormKVModelAll: the shipments of all dealers (" 전체 일련번호 출고현황 "), from the
// shipment window's F7. It deletes (F4), searches all shipments (F5), sorts (F6),
// exports the list to Excel (F7) and imports a workbook (F8) by the user's rights.
//
// It opens its own data set on the shipment table. During an import the shipment
// window's data set (OwnerDataSet) is closed and opened again afterwards; its
// owner puts its filter back.
//
//     FormKVModelAll all;
//     all.OwnerDataSet = &shipments.table();
//     all.exec();
#pragma once

#include "common/data/qt_table.h"
#include "common/widgets/placed_dialog.h"

class QLabel;
class QPushButton;

namespace nq {

class KeyMap;
class TableGridView;

class FormKVModelAll : public PlacedDialog {
    Q_OBJECT
public:
    explicit FormKVModelAll(QWidget* parent = nullptr);
    ~FormKVModelAll() override;

    QtTable* OwnerDataSet = nullptr;

    QtTable& table() { return table_; }
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void confirm() override {}

private:
    void ShowRecNo();
    void ApplyRights();
    void remove();
    void search();
    void sort();
    void exportToExcel();
    void import();

    QtTable table_;
    TableGridView* grid_;
    KeyMap* keys_;
    QLabel* position_;
    QPushButton* delete_;
    QPushButton* export_;
    QPushButton* import_;
};

} // namespace nq
