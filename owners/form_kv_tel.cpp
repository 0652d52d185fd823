/*
 * Shows the calls received for one owner in a read-only grid and exports them to a workbook. The
 * first own show loads the calls through LoadReceivedCalls into the model. The same pass fills
 * exportRows_ with a title row in front, and the F5 export hands these rows to FormDBF2Excel. The
 * proposed workbook lies in the program's DOC folder and is named by the owner's number.
 */
#include "owners/form_kv_tel.h"

#include "owners/received_calls.h"

#include "common/data/qt_table.h"
#include "common/settings/app_folders.h"
#include "common/settings/wait_cursor.h"
#include "common/widgets/key_map.h"
#include "common/windows/form_dbf2_excel.h"
#include "platform/path_resolver.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QShowEvent>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <tuple>

namespace nq {
namespace {

const QStringList kTitles = {QStringLiteral("순번"),     QStringLiteral("수신일시"), QStringLiteral("전화번호"),
                             QStringLiteral("회선구분"), QStringLiteral("고객명"),   QStringLiteral("고객주소")};

} // namespace

FormKVTel::FormKVTel(QWidget* parent) : PlacedDialog(QStringLiteral("KVTel"), 100, 280, parent)
{
    setObjectName(QStringLiteral("FormKVTel"));
    setWindowTitle(QStringLiteral(" 수신내역"));
    model_ = new QStandardItemModel(0, static_cast<int>(kTitles.size()), this);
    model_->setHorizontalHeaderLabels(kTitles);
    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("AdvStringGrid1"));
    grid_->setModel(model_);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setAlternatingRowColors(true);
    grid_->verticalHeader()->hide();

    auto* keys = new KeyMap(this);
    auto* excel = keys->add(Qt::Key_F5, QStringLiteral(" 엑셀로 저장[F5]"), [this] { exportRows(); });
    auto* close = keys->add(Qt::Key_Escape, QStringLiteral("    닫기[Esc]     "), [this] { accept(); });
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(excel);
    row->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_);
    layout->addLayout(row);
    resize(760, 480);
}

QString FormKVTel::proposedWorkbook() const
{
    // An owner number "  123" proposes DOC/ZENTUQ-수신내역-123.xlsx under the program folder, since
    // the number is trimmed first.
    return joinPath(programFolder(), QStringLiteral("DOC/ZENTUQ-수신내역-") + RecordOwner.number.trimmed() +
                                         QStringLiteral(".xlsx"));
}

void FormKVTel::showEvent(QShowEvent* event)
{
    PlacedDialog::showEvent(event);
    // Only the first show that is not spontaneous loads; later shows, such as restoring the
    // window, keep the rows already loaded.
    if (shown_ || event->spontaneous())
        return;
    shown_ = true;
    load();
}

void FormKVTel::load()
{
    WaitCursor hourglass;
    const xb::Result<std::vector<ReceivedCall>> calls = LoadReceivedCalls(RecordOwner);
    if (!ShowTableError(calls.status()))
        return;
    // The export rows begin with the titles, so they hold one row more than the grid.
    QList<QStringList> rows{kTitles};
    model_->setRowCount(static_cast<int>(calls->size()));
    int r = 0;
    for (const ReceivedCall& call : *calls) {
        // Row numbers count from 1 and are right-justified to four places, so the first call shows
        // "   1".
        const QStringList cells = {QString::number(r + 1).rightJustified(4), call.date + QLatin1Char(' ') + call.time,
                                   call.phone, call.line, call.name, call.address};
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QStandardItem(cells[c]);
            if (c == 0)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // A buffered call gets a yellow phone cell in the grid only; the export rows carry
            // text without colour.
            if (c == 2 && call.buffered)
                item->setBackground(Qt::yellow);
            model_->setItem(r, c, item);
        }
        rows.append(cells);
        ++r;
    }
    exportRows_.setRows(rows);
    grid_->resizeColumnsToContents();
    // With at least one call, the current cell moves to the date column of the last row and the
    // grid takes focus; with none, focus stays where it was.
    if (r > 0) {
        grid_->setCurrentIndex(model_->index(r - 1, 1));
        grid_->setFocus();
    }
}

void FormKVTel::exportRows()
{
    std::ignore = makeFolder(joinPath(programFolder(), QStringLiteral("DOC"))); // the export says so when it cannot write there
    FormDBF2Excel excel(this);
    excel.Mode = QStringLiteral("ADV");
    excel.SourceGrid = &exportRows_;
    excel.FormKey = QStringLiteral("KVTEL");
    excel.FileName = proposedWorkbook();
    // When onShowExport is set, it receives the prepared export dialog instead of the dialog being
    // run here.
    if (onShowExport)
        onShowExport(excel);
    else
        excel.exec();
}

} // namespace nq
