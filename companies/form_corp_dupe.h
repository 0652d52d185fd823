// The duplicate list of a new company (" 자료중복확인"): the companies whose search
// key KVM65 contains a value (blanks and "-" removed), in a grid on a data set of
// its own, in number order. "해당자료로 이동[F12]" (also Enter or a double click in
// the grid) closes with OK and ChosenRecNo; "확인[Esc]" closes with nothing chosen.
// The value enters the filter only as a quoted literal.
//
//     FormCorpDupe dupe(typed, this);
//     if (dupe.exec() == QDialog::Accepted) companies_.go(dupe.ChosenRecNo);
#pragma once

#include "common/data/qt_table.h"
#include "common/widgets/placed_dialog.h"

#include <cstdint>

namespace nq {

class TableGridView;

class FormCorpDupe : public PlacedDialog {
    Q_OBJECT
public:
    explicit FormCorpDupe(const QString& SearchValue, QWidget* parent = nullptr);
    ~FormCorpDupe() override;

    QString SearchValue;
    std::uint32_t ChosenRecNo = 0;

    QtTable& table() { return table_; }
    TableGridView* grid() const { return grid_; }

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void confirm() override { choose(); }

private:
    void choose();

    QtTable table_;
    TableGridView* grid_;
    bool opened_ = false;
};

} // namespace nq
