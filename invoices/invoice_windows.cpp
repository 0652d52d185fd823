#include "invoices/invoice_windows.h"

#include "common/data/qt_table.h"
#include "common/settings/settings_files.h"
#include "common/text/routines_numbers.h"
#include "common/widgets/table_grid_view.h"

#include <QLabel>
#include <QMenu>

namespace nq {

void addInvoiceGridMenu(TableGridView* grid, const QString& layoutKey)
{
    auto* menu = new QMenu(grid);
    menu->addAction(QStringLiteral("&1. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"), grid,
                    [grid] { grid->chooseFont(); });
    menu->addAction(QStringLiteral("&2. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다"), grid,
                    [layoutKey] { ShowTableError(ResetGridLayout(layoutKey)); });
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(grid, &QWidget::customContextMenuRequested, grid,
                     [grid, menu](const QPoint& at) { menu->popup(grid->viewport()->mapToGlobal(at)); });
}

QString groupedAmount(const QString& stored)
{
    return FormatNumberMask(stored.trimmed(), QStringLiteral("9,999,999,999")).trimmed();
}

void showPosition(QLabel* label, QtTable& table)
{
    if (!table.isOpen())
        return;
    label->setText(QStringLiteral("%1 / %2").arg(table.eof() ? 0 : table.recNo()).arg(table.recordCount()));
}

} // namespace nq
