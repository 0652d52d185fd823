// FormNQPointAll: every customer in one grid, over the customer window's own data
// set (the record current when it closes is the one the customer window shows
// next): delete through the customer cascade (customers/side_records.h), cards of
// the customers, and the current order's column in yellow.
//
//     FormNQPointAll all(customers, log, this);
//     all.exec();
#pragma once

#include "common/widgets/placed_dialog.h"

class QLabel;
class QPushButton;

namespace nq {

class QtTable;
class TableGridView;

class FormNQPointAll : public PlacedDialog {
public:
    FormNQPointAll(QtTable& customers, QtTable& eventLog, QWidget* parent = nullptr);

    TableGridView* grid() const { return grid_; }
    QLabel* counter() const { return counter_; }

    inline static const QString kDeleteQuestion = QStringLiteral(
        "확실히 삭제하겠습니까 ?\r\r삭제를 할 경우 고객신상과 포인트 적립,공제사항등\r과거의 거래내역도 같이 "
        "삭제됩니다.\r\r고객에게 제공되었던 제품의 재고수량은\r변동이 없는점에 유의 바랍니다.\r");

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void searchCustomer();
    void deleteCustomer();
    void printCards();
    void showCounter();

    QtTable& customers_;
    QtTable& log_;
    TableGridView* grid_;
    QLabel* counter_;
    QPushButton* delete_;
    QPushButton* cards_;
    bool shown_ = false;
};

} // namespace nq
