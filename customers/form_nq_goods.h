// FormNQGoods: the product register over NQG.DBF: name, points per unit for an
// accrual and for a deduction, and the current stock, which the stock window
// recalculates from the ledger. Created at start-up and kept for the whole run; it
// opens its own data set on the products when shown and closes it when it closes.
// A name another product has is refused; a renamed product takes its ledger rows
// along (products.h).
//
// Controls: the value boxes "xEditNQG01" to "xEditNQG04", the grid "DBGridNQG", the
// record counter "LabelCount", the navigator (table_navigator.h), the buttons by
// caption ("신규입력[F2]", ..., "재고관리[F8]", "자료저장[F12]", "작업완료[Esc]").
//
//     goods->onShowStock = [stock](const QString& name) { stock->show(); stock->SelectProduct(name); };
//     goods->show();
#pragma once

#include "common/data/qt_table.h"
#include "common/widgets/placed_dialog.h"

#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;

namespace nq {

class EntryGroup;
class KeyMap;
class TableGridView;
class TxEdit;

class FormNQGoods : public PlacedDialog {
public:
    explicit FormNQGoods(QWidget* parent = nullptr);
    ~FormNQGoods() override;

    // Shows the stock window on the product of this name (filled by the shell,
    // where the stock window is created).
    std::function<void(const QString& product)> onShowStock;

    QtTable& table() { return table_; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void confirm() override {}

private:
    void showRecord();
    void stateChanged();
    void startNew();
    void startChange();
    void save();
    void cancel();
    void remove();
    void search();
    void chooseOrder();
    void printList();

    QtTable table_;
    TableGridView* grid_;
    EntryGroup* group_;
    KeyMap* keys_;
    TxEdit* name_;
    TxEdit* accrual_;
    TxEdit* deduction_;
    TxEdit* stock_;
    QCheckBox* korean_;
    QLabel* counter_;
    QPushButton* new_;
    QPushButton* change_;
    QPushButton* delete_;
    QPushButton* report_;
};

} // namespace nq
