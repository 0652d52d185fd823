// The duplicate check (" 자료중복확인"): the customers whose search key KVM65
// contains a text (blanks and "-" removed, without regard to case), in a grid on a
// data set of its own. "해당자료로 이동[F12]" (also Enter or a double click in the
// grid) closes with Moved and the record; "확인[Esc]" closes with nothing.
//
//     FormNQPointDupe dupe(typedPhone, this);
//     if (dupe.exec() == FormNQPointDupe::Moved) customers_.go(dupe.recordNo());
#pragma once

#include "common/data/qt_table.h"
#include "common/widgets/placed_dialog.h"

#include <cstdint>

namespace nq {

class TableGridView;

class FormNQPointDupe : public PlacedDialog {
    Q_OBJECT
public:
    enum { Closed = QDialog::Rejected, Moved = QDialog::Accepted };

    explicit FormNQPointDupe(const QString& searchText, QWidget* parent = nullptr);
    ~FormNQPointDupe() override;

    std::uint32_t recordNo() const { return recordNo_; }
    QtTable& table() { return table_; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void confirm() override { move(); }

private:
    void move();

    QString searchText_;
    QtTable table_;
    TableGridView* grid_;
    std::uint32_t recordNo_ = 0;
    bool opened_ = false;
};

} // namespace nq
