// What the pick list of an equipment part and its editor share: the lists table
// KVCOMT.DBF, opened with the full commit level when the window is shown and closed
// when it closes; one grid column showing the part's list under the part's label
// (whatever column a stored layout names); the grid's layout and font kept under the
// window's key, and the grid's pop-up menu (font, layout reset).
#pragma once

#include "common/data/qt_table.h"
#include "common/widgets/placed_dialog.h"

namespace nq {

class TableGridView;

class EquipmentListWindow : public PlacedDialog {
    Q_OBJECT
public:
    const QString& column() const { return column_; }
    const QString& label() const { return label_; }
    QtTable& table() { return table_; }

    void done(int result) override;

protected:
    // key: the window place and the grid layout; column: "KVCOMT02" .. "KVCOMT13".
    EquipmentListWindow(const QString& key, int defaultTop, int defaultLeft, const QString& column,
                        const QString& label, QWidget* parent);
    void showEvent(QShowEvent* event) override;
    // After the table was opened (and stands on its first row).
    virtual void opened() {}

    QtTable table_;
    TableGridView* grid_;

private:
    QString key_;
    QString column_;
    QString label_;
};

} // namespace nq
