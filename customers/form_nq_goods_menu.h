// FormNQGoodsMenu: the product picker of the point entries. It lists the products
// of NQG.DBF in name order, those whose name contains the filter text (without
// regard to case) when one is given, and gives back the chosen product's name and
// its points per unit for the entry's kind: the accrual points for "적립", the
// deduction points for "공제", none for any other kind. Modal, made for one use.
//
// Controls: the grid "DBGridNQG"; "자료선택[F12]" (also F12, Enter, a double click)
// and "선택취소[Esc]".
//
//     FormNQGoodsMenu picker(QStringLiteral("적립"), typed, this);
//     if (picker.exec() == QDialog::Accepted) use(picker.ProductName, picker.PointsPerUnit);
#pragma once

#include "common/data/qt_table.h"
#include "common/widgets/placed_dialog.h"

#include <cstdint>
#include <optional>

namespace nq {

class TableGridView;

class FormNQGoodsMenu : public PlacedDialog {
public:
    FormNQGoodsMenu(const QString& kind, const QString& filter, QWidget* parent = nullptr);
    ~FormNQGoodsMenu() override;

    // Valid after OK.
    QString ProductName;
    std::optional<std::int64_t> PointsPerUnit;

    QtTable& table() { return table_; }
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void confirm() override;

private:
    QString kind_;
    QString filter_;
    QtTable table_;
    TableGridView* grid_;
};

} // namespace nq
