// FormKVTel: the calls the caller-ID companion logged for one customer or company
// (owners/received_calls.h), the latest 3,000 oldest first, with an export of the
// list to a workbook. Reads only. Shown modally by the record windows:
//
//     FormKVTel calls(this);
//     calls.RecordOwner = {OwnerKind::Customer, number};
//     calls.exec();
#pragma once

#include "common/data/person_keys.h"
#include "common/widgets/placed_dialog.h"
#include "common/widgets/text_rows_model.h"

#include <functional>

class QTableView;
class QStandardItemModel;

namespace nq {

class FormKVTel : public PlacedDialog {
public:
    explicit FormKVTel(QWidget* parent = nullptr);

    Owner RecordOwner;

    QTableView* grid() const { return grid_; }
    // The workbook the export proposes: DOC\ZENTUQ-수신내역-<number>.xlsx beside the program.
    QString proposedWorkbook() const;
    // Test seam: how the export window is shown (default: modally).
    std::function<void(QDialog&)> onShowExport;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void load();
    void exportRows();

    QTableView* grid_;
    QStandardItemModel* model_;
    TextRowsModel exportRows_;
    bool shown_ = false;
};

} // namespace nq
