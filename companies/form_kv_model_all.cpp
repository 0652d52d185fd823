/*
 * Browses every shipment record, without any dealer filter, in a QtTable of its own. The table
 * opens on the first program-driven show, in the saved sort order and at the last record. done
 * stores that order and the grid layout, then closes the table, but refuses to close while busy().
 * The delete, search, sort, export and import buttons act on table_ and refresh the position label
 * afterwards; three of them are enabled by the user's rights. Import closes OwnerDataSet, when the
 * caller has set one, for the length of the import and reopens it afterwards.
 */
#include "companies/form_kv_model_all.h"

#include "companies/form_kv_model_seek.h"
#include "companies/form_kv_model_sort.h"
#include "companies/kv_modelimport.h"
#include "common/data/locked_write.h"
#include "common/data/table_open.h"
#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "common/settings/rights.h"
#include "common/settings/settings_files.h"
#include "common/widgets/key_map.h"
#include "common/widgets/table_grid_view.h"
#include "common/widgets/table_navigator.h"
#include "common/widgets/window_parts.h"
#include "common/windows/form_dbf2_excel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <tuple>

namespace nq {
namespace {

// One key is used for the window placement, the grid layout and the SORT setting. Changing it
// loses all three saved values.
const QString kKey = QStringLiteral("ModelAll1");

} // namespace

FormKVModelAll::FormKVModelAll(QWidget* parent) : PlacedDialog(kKey, 100, 2, parent)
{
    setObjectName(QStringLiteral("FormKVModelAll"));
    setWindowTitle(QStringLiteral(" 전체 일련번호 출고현황 "));
    grid_ = new TableGridView(table_, ShipmentColumns(), this);
    grid_->setObjectName(QStringLiteral("DBGridModelAll"));
    auto* menu = new QMenu(grid_);
    menu->addAction(QStringLiteral("&1. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"), grid_,
                    [this] { grid_->chooseFont(); });
    menu->addAction(QStringLiteral("&2. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다"), grid_,
                    [] { ShowTableError(ResetGridLayout(kKey)); });
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid_, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint& at) { menu->popup(grid_->viewport()->mapToGlobal(at)); });

    position_ = new QLabel(this);
    position_->setObjectName(QStringLiteral("LabelPosition"));
    auto* navigator = new TableNavigator(table_, this);
    keys_ = new KeyMap(this, commandButton);
    delete_ = keys_->add(Qt::Key_F4, QStringLiteral("자료삭제[F4]"), [this] { remove(); });
    auto* find = keys_->add(Qt::Key_F5, QStringLiteral("자료검색[F5]"), [this] { search(); });
    auto* order = keys_->add(Qt::Key_F6, QStringLiteral("정렬순서[F6]"), [this] { sort(); });
    export_ = keys_->add(Qt::Key_F7, QStringLiteral("엑셀로 저장하기[F7]"), [this] { exportToExcel(); });
    import_ = keys_->add(Qt::Key_F8, QStringLiteral("엑셀을 붙여넣기[F8]"), [this] { import(); });
    auto* close = keys_->add(Qt::Key_Escape, QStringLiteral("작업완료[Esc]"), [this] { reject(); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(navigator);
    buttons->addWidget(position_);
    buttons->addStretch();
    for (QPushButton* b : {delete_, find, order, export_, import_, close})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_, 1);
    layout->addLayout(buttons);
    resize(1000, 600);

    connect(grid_, &TableGridView::recordChanged, this, &FormKVModelAll::ShowRecNo);
    connect(navigator, &TableNavigator::moved, this, &FormKVModelAll::ShowRecNo);
    // A double-click simply closes the window, leaving the owner's window at its own position.
    connect(grid_, &QAbstractItemView::doubleClicked, this, [this] { reject(); });
}

FormKVModelAll::~FormKVModelAll() = default;

void FormKVModelAll::showEvent(QShowEvent* event)
{
    PlacedDialog::showEvent(event);
    // The table opens only once; later spontaneous shows leave position and order untouched.
    if (table_.isOpen() || event->spontaneous())
        return;
    grid_->setFixedColor(GetFormColor());
    if (!ShowTableError(OpenTableKVMODEL(GetDataFolder(), table_, true, false)))
        return;
    // Defaults to order 1; a non-numeric stored value becomes 0 through toInt.
    ShowTableError(table_.setOrder(ReadStringSetting(kKey, QStringLiteral("SORT"), QStringLiteral("1")).toInt()));
    ShowTableError(table_.goBottom());
    grid_->loadLayout(kKey);
    // Highlighted after loadLayout so the saved layout cannot override the model column's colour.
    highlightColumn(grid_, QStringLiteral("KVMODEL04"), QColor(0xDA, 0xED, 0xFA));
    ApplyRights();
    ShowRecNo();
}

void FormKVModelAll::done(int result)
{
    // While busy() the close is refused and the table stays open.
    if (busy())
        return;
    if (table_.isOpen()) {
        // An order below 1, such as 0, is stored as 1.
        std::ignore = WriteStringSetting(kKey, QStringLiteral("SORT"), QString::number(std::max(table_.order(), 1)));
        grid_->saveLayout(kKey);
        table_.close();
    }
    PlacedDialog::done(result);
}

void FormKVModelAll::ApplyRights()
{
    delete_->setEnabled(CanDelete());
    export_->setEnabled(CanPrint());
    import_->setEnabled(CanChange());
}

void FormKVModelAll::ShowRecNo()
{
    if (table_.isOpen())
        position_->setText(QStringLiteral("%1 / %2").arg(table_.liveRecNo()).arg(table_.liveRecordCount()));
}

void FormKVModelAll::remove()
{
    // A closed table or an end-of-file position has no record to delete.
    if (!table_.isOpen() || table_.eof()) {
        ShowMessageOK(QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));
        return;
    }
    const QString question = table_.text(QStringLiteral("KVMODEL01")) + QStringLiteral("~") +
                             table_.text(QStringLiteral("KVMODEL02")) + QStringLiteral("\r") +
                             table_.text(QStringLiteral("KVMODEL03")) + QStringLiteral("\r\r확실히 삭제하겠습니까 ?");
    // Deletes only after a yes. The position label is refreshed even when the user declines.
    if (AskYesNo(question))
        ShowTableError(DeleteLocked(table_));
    ShowRecNo();
}

void FormKVModelAll::search()
{
    if (!table_.isOpen())
        return;
    // A count of 0 and an empty filter search all shipments. A record number of 0 means nothing
    // was chosen, so the position is kept.
    if (const std::uint32_t record = SeekShipment(0, QString(), this))
        ShowTableError(table_.go(record));
    ShowRecNo();
}

void FormKVModelAll::sort()
{
    if (!table_.isOpen())
        return;
    FormKVModelSort order(table_, this);
    order.exec();
    // Reapplied after the sort dialog, which may change the current order and with it the column
    // colours.
    highlightColumn(grid_, QStringLiteral("KVMODEL04"), QColor(0xDA, 0xED, 0xFA));
    ShowRecNo();
}

void FormKVModelAll::exportToExcel()
{
    if (!table_.isOpen())
        return;
    FormDBF2Excel excel(this);
    excel.Mode = QStringLiteral("DBF");
    excel.DataSet = &table_;
    // The export columns in their sheet order, with the map serial ahead of the dealer fields. The
    // date and dealer code are typed so a spreadsheet can sort them.
    excel.ColumnPairs = {{QStringLiteral("KVMODEL01"), QStringLiteral("일련번호(부터)")},
                         {QStringLiteral("KVMODEL02"), QStringLiteral("일련번호(까지)")},
                         {QStringLiteral("KVMODEL03"), QStringLiteral("출고일자"), CellKind::Date},
                         {QStringLiteral("KVMODEL04"), QStringLiteral("모델명")},
                         {QStringLiteral("KVMODEL05"), QStringLiteral("제품사양")},
                         {QStringLiteral("KVMODEL06"), QStringLiteral("수입원")},
                         {QStringLiteral("KVMODEL09"), QStringLiteral("맵시리얼")},
                         {QStringLiteral("KVMODEL07"), QStringLiteral("판매처코드"), CellKind::Number},
                         {QStringLiteral("KVMODEL08"), QStringLiteral("판매처명")}};
    excel.FormKey = QStringLiteral("KVModelAll");
    excel.exec();
    ShowRecNo();
}

void FormKVModelAll::import()
{
    if (!table_.isOpen())
        return;
    // The shipment window's data set is let go meanwhile, so that emptying the table
    // finds no other handle of this seat on it.
    if (OwnerDataSet) {
        // Controls are disabled before closing, so the owner's grid does not read from the closed
        // data set.
        OwnerDataSet->disableControls();
        OwnerDataSet->close();
    }
    KVModelimport importer(table_);
    // The import works on this window's own table_, not on OwnerDataSet.
    ShowTableError(importer.Run(this));
    if (OwnerDataSet) {
        // The owner's data set is reopened without a filter; FormKVModelMain::allShipments
        // reapplies its dealer filter when exec returns.
        ShowTableError(OpenTableKVMODEL(GetDataFolder(), *OwnerDataSet, true, false));
        OwnerDataSet->enableControls();
    }
    ShowRecNo();
}

} // namespace nq
