/*
 * Shared base of the equipment pick-list windows, with one grid column over the lists table. The
 * table opens on the first show, goes to its first row and takes the stored layout, and only then
 * does the subclass get opened(). Closing saves the layout and closes the table, except while
 * busy() holds.
 */
#include "companies/equipment_list_window.h"

#include "common/data/table_open.h"
#include "common/settings/data_folder.h"
#include "common/settings/settings_files.h"
#include "common/widgets/table_grid_view.h"

#include <QMenu>

namespace nq {

EquipmentListWindow::EquipmentListWindow(const QString& key, int defaultTop, int defaultLeft, const QString& column,
                                         const QString& label, QWidget* parent)
    : PlacedDialog(key, defaultTop, defaultLeft, parent), key_(key), column_(column), label_(label)
{
    // The column header uses the label with its surrounding blanks trimmed, and the grid is 220
    // wide.
    grid_ = new TableGridView(table_, {{column_, label_.trimmed(), 220}}, this);
    grid_->setObjectName(QStringLiteral("DBGridList"));
    auto* menu = new QMenu(grid_);
    menu->addAction(QStringLiteral("&1. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"), grid_,
                    [this] { grid_->chooseFont(); });
    menu->addAction(QStringLiteral("&2. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다"), grid_,
                    [this] { ShowTableError(ResetGridLayout(key_)); });
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid_, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint& at) { menu->popup(grid_->viewport()->mapToGlobal(at)); });
}

void EquipmentListWindow::showEvent(QShowEvent* event)
{
    PlacedDialog::showEvent(event);
    // A later show finds the table already open and returns, so the grid keeps its row and layout.
    if (table_.isOpen())
        return;
    // When opening fails, the error is shown and opened() never runs, so the subclass does no work
    // on a closed table.
    if (!ShowTableError(OpenTableKVCOMT(GetDataFolder(), table_, true, false)))
        return;
    ShowTableError(table_.goTop());
    grid_->loadLayout(key_);
    opened();
}

void EquipmentListWindow::done(int result)
{
    // While busy, the dialog still closes, but the layout is not saved and the table is left open.
    if (busy())
        return PlacedDialog::done(result);
    if (table_.isOpen()) {
        grid_->saveLayout(key_);
        table_.close();
    }
    PlacedDialog::done(result);
}

} // namespace nq
