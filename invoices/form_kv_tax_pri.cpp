/*
 * Lists the documents in KVTAX.DBF whose KVTAX04 matches PartyBizNo, sorted by KVTAX02, and keeps
 * the grid's layout under KVTaxPri2. On a show from the program, the table is opened and the
 * layout loaded. ShowHistory then filters, goes to the top and counts. done saves the layout and
 * closes the table, so every later show opens it again. ShowHistory does nothing while the table
 * is closed, so it must follow show(). The pop-up exports the shown set through runExport, picks
 * the grid font or resets the stored layout.
 */
#include "invoices/form_kv_tax_pri.h"

#include "common/data/table_open.h"
#include "common/data/table_walk.h"
#include "common/settings/data_folder.h"
#include "common/settings/settings_files.h"
#include "common/settings/wait_cursor.h"
#include "common/text/routines_text.h"
#include "common/widgets/key_map.h"
#include "common/widgets/table_grid_view.h"
#include "common/widgets/window_declarations.h"
#include "common/widgets/window_parts.h"
#include "common/windows/form_dbf2_excel.h"
#include "invoices/register_columns.h"
#include "xbase/expr.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace nq {
namespace {

// This key is used for both the grid layout and the export window; the constructor passes the same
// text to PlacedDialog.
const QString kKey = QStringLiteral("KVTaxPri2");

const WindowColumns& kColumns =
    declareColumns({"FormKVTaxPri", "KVTAX.DBF", registerColumns(QStringLiteral("영수증번호"))});

// These are the export's columns as pairs of field name and heading, 13 in all.
const QList<ColumnPair> kExportColumns = {
    {"KVTAX01", "문서번호"}, {"KVTAX02", "발행일자"}, {"KVTAX29", "발행상태"}, {"KVTAX13", "공급가"},
    {"KVTAX14", "부가세"},   {"KVTAX15", "합계금액"}, {"KVTAX05", "업체상호"}, {"KVTAX06", "대표자명"},
    {"KVTAX07", "주소1"},    {"KVTAX08", "주소2"},    {"KVTAX24", "담당자명"}, {"KVTAX25", "휴대폰"},
    {"KVTAX26", "이메일"}};

} // namespace

QString TaxHistoryFilter(const QString& businessNo)
{
    // The whole field compared, so that a blank number finds only blank ones.
    const QByteArray utf8 = PadRight(businessNo, 12).toUtf8();
    // Example: 1234567890 (ten characters) becomes 1234567890 followed by two blanks before it is
    // quoted as a literal of the expression.
    return QStringLiteral("( KVTAX04 == %1 )")
        .arg(QString::fromStdString(xb::quoteLiteral(std::string_view(utf8.constData(), utf8.size()))));
}

FormKVTaxPri::FormKVTaxPri(QWidget* parent) : PlacedDialog(QStringLiteral("KVTaxPri2"), 120, 120, parent)
{
    setObjectName(QStringLiteral("FormKVTaxPri"));
    setWindowTitle(QStringLiteral(" 개별 발행이력"));
    setModal(false);
    grid_ = new TableGridView(table_, kColumns.columns, this);
    grid_->setObjectName(QStringLiteral("DBGridKVTax"));
    highlightColumn(grid_, QStringLiteral("KVTAX02"), Qt::yellow);
    position_ = new QLabel(this);
    position_->setObjectName(QStringLiteral("LabelPosition"));

    auto* menu = new QMenu(grid_);
    menu->addAction(QStringLiteral("&1. 엑셀로 저장하기 - 화면에 보이는 자료를 엑셀파일로 저장합니다"), this,
                    [this] { ExportToExcel(); });
    menu->addAction(QStringLiteral("&2. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"), grid_,
                    [this] { grid_->chooseFont(); });
    menu->addAction(QStringLiteral("&3. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다"), this,
                    [] { ShowTableError(ResetGridLayout(kKey)); });
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid_, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint& at) { menu->popup(grid_->viewport()->mapToGlobal(at)); });

    auto* keys = new KeyMap(this, commandButton);
    auto* close = keys->add(Qt::Key_Escape, QStringLiteral("확인[Esc]"), [this] { reject(); });
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(position_);
    bottom->addStretch();
    bottom->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_, 1);
    layout->addLayout(bottom);
    resize(1000, 560);

    // By default the export window runs modally; a caller can replace runExport to drive it
    // another way.
    runExport = [](FormDBF2Excel& excel) { excel.exec(); };
}

FormKVTaxPri::~FormKVTaxPri() = default;

void FormKVTaxPri::showEvent(QShowEvent* event)
{
    PlacedDialog::showEvent(event);
    // Setup runs only for a show from the program while the table is closed; a window-system show,
    // or a show while still open, keeps the current filter and position.
    if (table_.isOpen() || event->spontaneous())
        return;
    grid_->setFixedColor(GetFormColor());
    // The layout is loaded only when the table opened and its order was set; on either failure the
    // method stops first.
    if (!ShowTableError(OpenTableKVTAX(GetDataFolder(), table_, false, false)) ||
        !ShowTableError(table_.setOrder(QStringLiteral("KVTAX02"))))
        return;
    grid_->loadLayout(kKey);
}

void FormKVTaxPri::ShowHistory()
{
    // The table is opened by showEvent, so callers show the window before calling this.
    if (!table_.isOpen())
        return;
    WaitCursor hourglass;
    setWindowTitle(QStringLiteral(" 개별발행이력 : ") + PartyName.trimmed());
    // Each call builds the filter from the current PartyBizNo and returns to the first record
    // before counting.
    if (!ShowTableError(table_.setFilter(TaxHistoryFilter(PartyBizNo))) || !ShowTableError(table_.goTop()))
        return;
    const xb::Result<int> count = CountRecords(table_);
    // The label changes only when counting succeeded; otherwise it keeps its earlier text.
    if (ShowTableError(count.status()))
        position_->setText(QStringLiteral("%1 건").arg(*count));
}

void FormKVTaxPri::ExportToExcel()
{
    if (!table_.isOpen())
        return;
    FormDBF2Excel excel(this);
    excel.Mode = QStringLiteral("DBF");
    excel.DataSet = &table_;
    excel.FormKey = kKey;
    excel.ColumnPairs = kExportColumns;
    runExport(excel);
}

void FormKVTaxPri::done(int result)
{
    // Closing here is what lets the next show reopen the table and reload the layout, since
    // showEvent skips its work while the table is open.
    if (table_.isOpen()) {
        grid_->saveLayout(kKey);
        table_.close();
    }
    PlacedDialog::done(result);
}

} // namespace nq
