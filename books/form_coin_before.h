// FormCoinBefore: the cash book's pick of a row of the month before the shown one
// (its table is made when missing), to copy into a new or changed entry. It opens
// on the first row of the current day, or where the seek by that day stops when the
// month has none (the next day that has rows, else the last row). "자료선택[F12]",
// Enter in the grid or a double click takes the row; "선택취소[Esc]" takes none.
#pragma once

#include "common/data/qt_table.h"
#include "common/widgets/placed_dialog.h"

#include <optional>

namespace nq {

class TableGridView;
struct WindowColumns;

// The grid columns of a cash month, as the cash window and this pick show them.
const WindowColumns& CashGridColumns();

// A cash row as the copy takes it.
struct CoinRow {
    QString day;        // as stored
    QString summary;    // trimmed
    long long expense = 0;
    long long income = 0;
    long long vat = 0;
    QString vatMark;    // "VAT" or blank
    QString note;       // trimmed
    QString remark;     // trimmed
    QString memo;
};

class FormCoinBefore : public PlacedDialog {
    Q_OBJECT
public:
    // The shown month and the current row's day.
    FormCoinBefore(int year, int month, const QString& day, QWidget* parent = nullptr);
    ~FormCoinBefore() override;

    // The row taken (after OK).
    const std::optional<CoinRow>& taken() const { return taken_; }
    QtTable& table() { return table_; }
    // "YYYYMM" of the month shown.
    QString period() const { return period_; }

    void done(int result) override;

protected:
    void confirm() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QtTable table_;
    TableGridView* grid_ = nullptr;
    QString period_;
    std::optional<CoinRow> taken_;
};

} // namespace nq
