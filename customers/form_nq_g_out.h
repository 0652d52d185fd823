// FormNQGOut: the stock of each product. It shows a product of NQG.DBF with the
// ledger rows that name it (NQS.DBF on tag NQS06, scoped to the product: goods in
// and out, stock-takes, and the point rows that hand the product out), adds goods
// in/out and stock-take rows, cancels rows, recalculates the running stock from the
// first marked row (stock_ledger.h) and prints the product's history. Created at
// start-up and kept for the whole run; the product register shows it for a product
// (SelectProduct). It opens its own data sets when shown and closes them when it
// closes.
//
// Controls: the product boxes "xEditNQG01" to "xEditNQG04", the product counter
// "LabelProductCount" and navigator ("ProductNavFirst", ...), the ledger grid
// "DBGridNQS" with its navigator ("NavFirst", ...) and row count "LabelRowCount", the
// buttons by caption ("입출고추가[F2]", ..., "완료[Esc]", "정렬순서(&S)", "자료검색(&F)").
//
//     stock->show();
//     stock->SelectProduct(QStringLiteral("볼펜"));
#pragma once

#include "customers/stock_ledger.h"

#include "common/data/qt_table.h"
#include "common/widgets/field_bindings.h"
#include "common/widgets/placed_dialog.h"

class QLabel;
class QPushButton;

namespace nq {

class KeyMap;
class TableGridView;
class TxEdit;

class FormNQGOut : public PlacedDialog {
public:
    explicit FormNQGOut(QWidget* parent = nullptr);
    ~FormNQGOut() override;

    // Goes to the product of this name, shows it and recalculates it; when there is
    // none it stays on the current product. The product order is kept.
    void SelectProduct(const QString& product);
    // Recalculates the current product from its first marked row and shows its stock.
    void RecalcStock();

    QtTable& products() { return products_; }
    QtTable& ledger() { return ledger_; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void confirm() override {}

private:
    bool openTables();
    void showProduct();
    void countLedgerRows();
    void productMoved();
    // The product read again before a change: renamed elsewhere, it is shown (and its
    // ledger scoped) under its name; deleted elsewhere, that is told by the name shown
    // and the window goes on with the nearest product. False then.
    bool productStillThere();
    // Books a goods in/out or stock-take row for the product as it is now, with the
    // stocks it moves; false when it was refused (and said why): the dialog stays.
    bool book(const StockRow& row);
    void addRow();
    void addStockTake();
    void cancelRow();
    void recalcFromFirst();
    void recalcEvery();
    void printHistory();
    void search();
    void chooseOrder();
    void applyRights();
    QString productName() const;

    QtTable products_;
    QtTable ledger_;
    FieldBindings fields_;
    TableGridView* grid_;
    TxEdit* name_;
    TxEdit* stock_;
    QLabel* productCounter_;
    QLabel* rowCount_;
    KeyMap* keys_;
    QPushButton* add_;
    QPushButton* cancel_;
    QPushButton* recalcAll_;
    QPushButton* stockTake_;
    QPushButton* report_;
};

} // namespace nq
