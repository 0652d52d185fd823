// FormKVCallerComp (" 일괄삭제"): deletes the calls of a date range from the live
// log KVCIDT.DBF (TableKind "T"), from both the live log and the archive KVCID.DBF
// (kind "DT", the history's, which lists both; the count of each is told) or from
// the archive alone (any other kind). Both
// dates must be whole "YYYY.MM.DD" dates, the first not after the second; the
// delete starts at the first call dated on or after the from date and ends after
// the last one dated on the to date, and says how many calls went. Leaving the from
// box while the to box is empty copies the from date there.
//
//     FormKVCallerComp bulk(this);
//     bulk.TableKind = "T";
//     if (bulk.exec() == QDialog::Accepted) reload();
#pragma once

#include "common/widgets/placed_dialog.h"
#include "xbase/result.h"

class QPushButton;

namespace nq {

class QtTable;
class TxEdit;

// Deletes the calls of the open call table dated from..to (both "YYYY.MM.DD",
// included), each locked, deleted, unlocked and committed; `deleted` counts them.
// The first failure stops it (the calls deleted before it stay deleted).
xb::Status DeleteCallsBetween(QtTable& calls, const QString& from, const QString& to, int& deleted);

class FormKVCallerComp : public PlacedDialog {
public:
    explicit FormKVCallerComp(QWidget* parent = nullptr);

    QString DataFolder;
    QString TableKind = QStringLiteral("T");
    // The calls the last confirm deleted (of both tables).
    int deleted() const { return deleted_; }

    TxEdit* fromEdit() const { return from_; }
    TxEdit* toEdit() const { return to_; }

protected:
    void showEvent(QShowEvent* event) override;
    void confirm() override;

private:
    void fromExit();

    TxEdit* from_;
    TxEdit* to_;
    QPushButton* ok_;
    int deleted_ = 0;
};

} // namespace nq
