/*
 * Runs the product picker: a grid over a data set of its own on NQG.DBF, opened at the first
 * showing in NQG01 order, narrowed to names containing the filter when one is given, and put on
 * its first row. The button, F12, Enter and a double click all end in confirm, which copies the
 * current product's name and the points for the kind into the public fields. done saves the grid
 * layout and closes the data set.
 */
#include "customers/form_nq_goods_menu.h"

#include "customers/point_entries.h"

#include "common/data/customer_tables.h"
#include "common/data/quick_search.h"
#include "common/widgets/key_map.h"
#include "common/widgets/table_grid_view.h"
#include "common/widgets/window_declarations.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace nq {
namespace {

const QString kGridKey = QStringLiteral("NQGoodsMenu");

const WindowColumns& kColumns = declareColumns({"FormNQGoodsMenu", "NQG.DBF", {
    {"NQG01", "제품명", 160},
    {"NQG02", "적립포인트", 90, ColumnAlign::Right},
    {"NQG03", "공제포인트", 90, ColumnAlign::Right},
    {"NQG04", "현재고량", 80, ColumnAlign::Right}}});

} // namespace

// Kind and filter are trimmed, so " 적립" matches its kind and a filter of spaces only means no
// filter.
FormNQGoodsMenu::FormNQGoodsMenu(const QString& kind, const QString& filter, QWidget* parent)
    : PlacedDialog(QStringLiteral("NQGoodsMenu"), 220, 200, parent), kind_(kind.trimmed()), filter_(filter.trimmed())
{
    setWindowTitle(QStringLiteral(" 제품선택"));
    grid_ = new TableGridView(table_, kColumns.columns, this);
    grid_->setObjectName(QStringLiteral("DBGridNQG"));
    const DialogButtons buttons = makeDialogButtons(this, QStringLiteral("자료선택[F12]"), QStringLiteral("선택취소[Esc]"),
                                                    [this] { confirm(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_, 1);
    layout->addLayout(buttons.row);
    resize(460, 400);
    connect(grid_, &QAbstractItemView::doubleClicked, this, [this] { confirm(); });
}

FormNQGoodsMenu::~FormNQGoodsMenu() = default;

void FormNQGoodsMenu::showEvent(QShowEvent* event)
{
    PlacedDialog::showEvent(event);
    if (table_.isOpen())
        return;
    if (!ShowTableError(OpenTableNQG(QString(), table_, false, false)))
        return;
    // Each step runs only when the one before it worked; the first failure is the status shown.
    xb::Status s = table_.setOrder(QStringLiteral("NQG01"));
    if (s && !filter_.isEmpty())
        s = table_.setFilter(ContainsFilter(QStringLiteral("NQG01"), filter_));
    if (s)
        s = table_.goTop();
    ShowTableError(s);
    grid_->loadLayout(kGridKey);
    grid_->setFocus();
}

void FormNQGoodsMenu::keyPressEvent(QKeyEvent* event)
{
    // Enter chooses the current row instead of going to the dialog's default handling.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        confirm();
        return;
    }
    PlacedDialog::keyPressEvent(event);
}

void FormNQGoodsMenu::confirm()
{
    // On an empty or filtered-out list there is no row to take, and the dialog stays open.
    if (!table_.isOpen() || table_.eof())
        return;
    ProductName = table_.trimmed(QStringLiteral("NQG01"));
    // The accrual kind takes NQG02 and the deduction kind takes NQG03. Any other kind clears
    // PointsPerUnit, so the caller sees no value rather than a zero.
    if (kind_ == QString::fromUtf8(kAccrual))
        PointsPerUnit = table_.integer(QStringLiteral("NQG02"));
    else if (kind_ == QString::fromUtf8(kDeduction))
        PointsPerUnit = table_.integer(QStringLiteral("NQG03"));
    else
        PointsPerUnit.reset();
    accept();
}

void FormNQGoodsMenu::done(int result)
{
    if (table_.isOpen()) {
        grid_->saveLayout(kGridKey);
        table_.close();
    }
    PlacedDialog::done(result);
}

} // namespace nq
