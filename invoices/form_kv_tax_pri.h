// FormKVTaxPri (" 개별 발행이력"): the documents issued to one business number, in
// issue-date order, on a data set of its own; created at start-up and shown modeless
// by the register list, which sets PartyName and PartyBizNo and calls ShowHistory.
// Its pop-up saves the list as a workbook through the Excel export window.
//
//     history->PartyName = name; history->PartyBizNo = bizNo;
//     history->show(); history->ShowHistory();
#pragma once

#include "common/data/qt_table.h"
#include "common/widgets/placed_dialog.h"

#include <functional>

class QLabel;

namespace nq {

class FormDBF2Excel;
class TableGridView;

// The filter of the documents of this business number (as stored; blank lists the
// documents without one).
QString TaxHistoryFilter(const QString& businessNo);

class FormKVTaxPri : public PlacedDialog {
public:
    explicit FormKVTaxPri(QWidget* parent = nullptr);
    ~FormKVTaxPri() override;

    QString PartyName;
    QString PartyBizNo;

    void ShowHistory();
    // "&1. 엑셀로 저장하기": the export window over the list as shown.
    void ExportToExcel();
    // How the export window is run (a test fills it in and saves without showing it).
    std::function<void(FormDBF2Excel& excel)> runExport;

    QtTable& table() { return table_; }
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void confirm() override {}

private:
    QtTable table_;
    TableGridView* grid_;
    QLabel* position_;
};

} // namespace nq
