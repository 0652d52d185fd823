// FormNQBooks: the point accruals and deductions of one customer. It lists the
// customer's point rows of NQS.DBF (tag NQS03, scoped to the customer, in date
// order) and books new, changed and deleted entries through point_entries.h, which
// keeps the customer's totals in step under the customer's lock. An entry may be
// priced from a product (FormNQGoodsMenu). Modal, opened by the customer window for
// the customer its data set stands on; it opens its own ledger and closes it when it
// closes.
//
// Controls: "xEditNQS01" (date), "xEditNQS02" (time), "ComboBoxNQS04" (kind),
// "xEditNQS05" (points), "xEditNQS06" (product), "xEditNQS11" (quantity), the
// product caption button "ButtonProduct" ("*제 품 명"), the grid "DBGridNQS", the row
// count "LabelRowCount", the check boxes and buttons by caption.
//
//     FormNQBooks books(this);
//     books.Number = number;  books.CustomerTable = &customers;
//     books.exec();
#pragma once

#include "customers/point_entries.h"

#include "common/data/qt_table.h"
#include "common/widgets/placed_dialog.h"

#include <cstdint>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace nq {

class EntryGroup;
class KeyMap;
class TableGridView;
class TxEdit;

class FormNQBooks : public PlacedDialog {
public:
    explicit FormNQBooks(QWidget* parent = nullptr);
    ~FormNQBooks() override;

    // Set before showing: the customer's management number as the customer window
    // shows it, and the customer window's data set standing on that customer.
    QString Number;
    QtTable* CustomerTable = nullptr;

    // The product picker: true with the chosen name and its points per unit for
    // the kind (none: no price). Production runs FormNQGoodsMenu; tests may replace it.
    using ProductPicker = std::function<bool(const QString& kind, const QString& filter, QString& name,
                                             std::optional<std::int64_t>& pointsPerUnit)>;
    ProductPicker onPickProduct;

    QtTable& ledger() { return ledger_; }
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void confirm() override {}

private:
    void showRow();
    void countRows();
    void stateChanged();
    void startNew();
    void startChange();
    void save();
    void cancel();
    void remove();
    void pickProduct(const QString& filter);
    void applyProductCaption();
    PointEntry shown() const;   // the row as the boxes show it

    PointEntry start_;          // the row as shown when the change began
    QString pickedName_;        // the product last picked, and its record (0: none)
    std::uint32_t pickedRecord_ = 0;
    QtTable ledger_;
    TableGridView* grid_;
    EntryGroup* group_;
    KeyMap* keys_;
    TxEdit* date_;
    TxEdit* time_;
    QComboBox* kind_;
    TxEdit* points_;
    TxEdit* product_;
    TxEdit* quantity_;
    QPushButton* productCaption_;
    QCheckBox* korean_;
    QCheckBox* productTable_;
    QLabel* rowCount_;
    QPushButton* new_;
    QPushButton* change_;
    QPushButton* delete_;
};

} // namespace nq
