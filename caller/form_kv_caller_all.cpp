/*
 * Shows the whole call history in a read-only, single-selection grid backed by CallHistoryRows,
 * and runs the row commands on it. Each command goes through runCommand, which turns the buttons
 * off for its run and then gives them back by the rights, so one command cannot start inside
 * another. Commands that write reopen the row's own table (live log or archive, by the row's
 * source) and find the record again with goToCall, by record number and call key, before touching
 * it, because the grid is a snapshot that other seats may change. LastRow carries the selection
 * across reloads.
 */
#include "caller/form_kv_caller_all.h"

#include "caller/call_log.h"
#include "caller/form_kv_caller_comp.h"

#include "common/data/excel_export.h"
#include "common/data/locked_write.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "common/settings/rights.h"
#include "common/settings/wait_cursor.h"
#include "common/widgets/form_progress.h"
#include "common/widgets/key_map.h"
#include "platform/clock.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

namespace nq {

namespace {

using C = CallHistoryRows::Column;

// The question F6 asks before it starts; like the other messages here, its lines are broken with
// bare carriage returns.
const QString kRelookQuestion = QStringLiteral(
    "고객정보 재확인\r\r등록 안된 곳에서 걸려온 전화번호의 고객정보를 다시 한번 확인합니다\r"
    "처음부터가 아닌 현재위치부터 마지막위치까지 처리됩니다\r확실히 진행하겠습니까 ?\r");

// Any source other than kLiveSource opens the archive table.
xb::Status openSource(const QString& folder, char source, QtTable& table)
{
    return source == kLiveSource ? OpenTableKVCIDT(folder, table, true, false)
                                 : OpenTableKVCID(folder, table, true, false);
}

// The row's record, unless it is gone: deleted by another seat, or another call in
// its place after the table was packed.
xb::Status goToCall(QtTable& table, std::uint32_t recNo, const QString& key)
{
    // Record numbers start at 1. A 0, or a number past the end because the table shrank after a
    // pack, is reported as NotFound, the same as a gone call, so callers show one message for
    // both.
    if (recNo == 0 || recNo > table.recordCount())
        return xb::Status::failure(xb::ErrorKind::NotFound, "");
    if (xb::Status s = table.go(recNo); !s)
        return s;
    // A record at the right number whose CIDSNUM no longer matches the row's key holds another
    // call now, and is NotFound too. A failure of go() itself keeps its own kind and reaches
    // ShowTableError.
    if (table.deleted() || table.trimmed(QStringLiteral("CIDSNUM")) != key)
        return xb::Status::failure(xb::ErrorKind::NotFound, "");
    return {};
}

// Shown for every NotFound, whether from goToCall or from the locked delete.
const QString kGone = QStringLiteral("다른 곳에서 이미 삭제되었거나 바뀐 수신자료입니다.\r\r창을 닫고 다시 열면 최근 자료를 볼 수 있습니다.");

} // namespace

FormKVCallerAll::FormKVCallerAll(QWidget* parent) : PlacedDialog(QStringLiteral("KVCallerAll"), 170, 10, parent)
{
    setObjectName(QStringLiteral("FormKVCallerAll"));
    setWindowTitle(QStringLiteral(" CID 수신내역"));
    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("AdvStringGrid1"));
    grid_->setModel(&rows_);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->verticalHeader()->hide();
    grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid_->verticalHeader()->setDefaultSectionSize(19);
    // Sizing a column reads the rows in view and a few hundred more, not 200,000.
    grid_->horizontalHeader()->setResizeContentsPrecision(300);
    // A double click opens only a registered caller (non-empty Seri), and only while F3 is on, so
    // it follows the same rights and the running_ guard through runCommand.
    connect(grid_, &QTableView::doubleClicked, this, [this](const QModelIndex& at) {
        if (at.isValid() && !rows_.text(at.row(), C::Seri).isEmpty() && info_->isEnabled())
            runCommand([this] { openRecord(); });
    });

    auto* keys = new KeyMap(this);
    info_ = keys->add(Qt::Key_F3, QStringLiteral("고객정보[F3]"), [this] { runCommand([this] { openRecord(); }); });
    delete_ = keys->add(Qt::Key_F4, QStringLiteral("자료삭제[F4]"), [this] { runCommand([this] { deleteCall(); }); });
    range_ = keys->add(Qt::Key_F5, QStringLiteral("일괄삭제[F5]"), [this] { runCommand([this] { deleteRange(); }); });
    lookup_ = keys->add(Qt::Key_F6, QStringLiteral("고객정보재확인[F6]"), [this] { runCommand([this] { lookUpAgain(); }); });
    excel_ = keys->add(Qt::Key_F7, QStringLiteral("엑셀로 저장[F7]"), [this] { runCommand([this] { saveWorkbook(); }); });
    // Esc goes straight to reject and so bypasses runCommand; during a command runCommand turns
    // this button off as well.
    close_ = keys->add(Qt::Key_Escape, QStringLiteral("창닫기[Esc]"), [this] { reject(); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {info_, delete_, range_, lookup_, excel_, close_})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_, 1);
    layout->addLayout(buttons);
    resize(1022, 640);
}

void FormKVCallerAll::showEvent(QShowEvent* event)
{
    PlacedDialog::showEvent(event);
    // Only a show asked for by the program reloads. A spontaneous show, such as the window coming
    // back from minimized, keeps the grid and the selection as they are.
    if (event->spontaneous())
        return;
    DataFolder = GetDataFolder();
    ApplyHistoryRights();
    LoadCallHistory();
}

void FormKVCallerAll::ApplyHistoryRights()
{
    // F3 depends only on its hook being set. The other buttons follow the user's rights, and the
    // re-lookup also needs its hook.
    info_->setEnabled(bool(OnOpenRecord));
    delete_->setEnabled(CanDelete());
    range_->setEnabled(CanDelete());
    lookup_->setEnabled(CanChange() && bool(OnLookupCaller));
    excel_->setEnabled(CanPrint());
}

void FormKVCallerAll::runCommand(const std::function<void()>& command)
{
    // A second command is turned away while one runs, for example a key pressed while lookUpAgain
    // pumps events.
    if (running_)
        return;
    running_ = true;
    const QList<QPushButton*> all{info_, delete_, range_, lookup_, excel_, close_};
    for (QPushButton* b : all)
        b->setEnabled(false);
    command();
    // close_ is turned back on here because ApplyHistoryRights never touches it. The other buttons
    // get back only what the rights allow.
    close_->setEnabled(true);
    ApplyHistoryRights();
    running_ = false;
}

void FormKVCallerAll::LoadCallHistory()
{
    {
        WaitCursor hourglass;
        // Loads at most Cap rows from both tables. The columns are sized before any error is
        // shown, so whatever was loaded is still laid out.
        const xb::Status loaded = rows_.load(DataFolder, Cap);
        grid_->resizeColumnsToContents();
        for (int c = 0; c < CallHistoryRows::Count; ++c)
            grid_->setColumnWidth(c, std::min(grid_->columnWidth(c) + 4, 400));
        if (!loaded) {
            ShowTableError(loaded);
        }
    }
    const int count = rows_.rowCount();
    if (count == 0)
        return;
    // LastRow counts from 1. A value from 1 to count selects that row again; anything else (0 at
    // first open, or past a shorter list) selects the last row.
    selectRow(LastRow > 0 && LastRow <= count ? LastRow - 1 : count - 1);
    grid_->setFocus();
}

int FormKVCallerAll::selectedRow() const
{
    const QModelIndex at = grid_->currentIndex();
    return at.isValid() ? at.row() : -1;
}

void FormKVCallerAll::selectRow(int row)
{
    // Out-of-range rows are ignored, so selectRow(rowCount() - 1) on an empty grid does nothing.
    if (row < 0 || row >= rows_.rowCount())
        return;
    grid_->setCurrentIndex(rows_.index(row, C::DateTime));
    grid_->scrollTo(rows_.index(row, C::DateTime));
}

void FormKVCallerAll::openRecord()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    // Remembered before the checks below, so a later reload returns to this row even when nothing
    // opens.
    LastRow = row + 1;
    const QString seri = rows_.text(row, C::Seri);
    if (seri.isEmpty() || !OnOpenRecord)
        return;
    // Passes only the first 10 characters of the date-time column, and the Seri right-justified to
    // 10 with blanks.
    OnOpenRecord(rows_.text(row, C::DateTime).left(10), rows_.text(row, C::Phone),
                 seri.rightJustified(10, QLatin1Char(' ')), rows_.text(row, C::Mode), rows_.text(row, C::Line),
                 rows_.text(row, C::Key));
}

void FormKVCallerAll::deleteCall()
{
    const int row = selectedRow();
    // A row already marked deleted goes no further. CheckWriteRight is asked last, and only for a
    // row that can still be deleted.
    if (row < 0 || rows_.isDeleted(row) || !CheckWriteRight(WriteRight::Delete))
        return;
    LastRow = row + 1;
    QtTable table;
    if (!ShowTableError(openSource(DataFolder, rows_.source(row), table)))
        return;
    const QString key = rows_.text(row, C::Key);
    if (const xb::Status at = goToCall(table, rows_.recNo(row), key); !at) {
        if (at.kind() == xb::ErrorKind::NotFound)
            ShowMessageOK(kGone);
        else
            ShowTableError(at);
        return;
    }
    // The question is built from the stored record, not from the grid, so the user confirms what
    // the table holds now.
    const QString question = QStringLiteral("확실히 자료를 삭제하겠습니까 ?\r\r수신일자: ") + table.trimmed("CIDDATE") +
                             QStringLiteral("\r수신시간: ") + table.trimmed("CIDTIME") + QStringLiteral("\r전화번호: ") +
                             table.trimmed("CIDTELE") + QStringLiteral("\r고객번호: ") + table.trimmed("CIDSERI") +
                             QStringLiteral("\r고객성명: ") + table.trimmed("CIDNAME") + QStringLiteral("\r");
    if (!AskYesNo(question))
        return;
    // Under the lock the row must still be this call.
    const xb::Status deleted = DeleteLocked(table, [&key](QtTable& t) {
        // A NotFound returned from this check is what the code below turns into kGone.
        return !t.deleted() && t.trimmed(QStringLiteral("CIDSNUM")) == key
                   ? xb::Status()
                   : xb::Status::failure(xb::ErrorKind::NotFound, "");
    });
    if (!deleted) {
        if (deleted.kind() == xb::ErrorKind::NotFound)
            ShowMessageOK(kGone);
        else
            ShowTableError(deleted);
        return;
    }
    // The row stays in the grid, marked, until the next load.
    rows_.markDeleted(row);
}

void FormKVCallerAll::deleteRange()
{
    // The range goes from both tables this window lists.
    FormKVCallerComp bulk(this);
    bulk.TableKind = QStringLiteral("DT");
    bulk.setWindowModality(Qt::WindowModal);
    bulk.exec();
    // Reloaded whatever the range dialog did, since rows may be gone from either table.
    LoadCallHistory();
}

void FormKVCallerAll::lookUpAgain()
{
    const int from = selectedRow();
    // Checked in order: a selected row, the hook, the change right, and finally the user's yes.
    if (from < 0 || !OnLookupCaller || !CheckWriteRight(WriteRight::Change) || !AskYesNo(kRelookQuestion))
        return;
    WaitCursor hourglass;
    QtTable archive, live;
    if (!ShowTableError(openSource(DataFolder, kArchiveSource, archive)) ||
        !ShowTableError(openSource(DataFolder, kLiveSource, live)))
        return;
    // The counts are taken once. A row whose record number lies past them (the table shrank since
    // the list was read) is skipped without a lookup.
    const std::uint32_t archived = archive.recordCount(), logged = live.recordCount();
    int updated = 0;
    ProgressPacer pacer;
    for (int row = from; row < rows_.rowCount(); ++row) {
        const bool isLive = rows_.source(row) == kLiveSource;
        QtTable& table = isLive ? live : archive;
        if (rows_.recNo(row) > (isLive ? logged : archived) || rows_.isDeleted(row))
            continue;
        // Every so often the current row is shown and events are pumped so the window repaints;
        // running_ keeps a key from starting another command meanwhile.
        if (pacer.due()) {
            selectRow(row);
            QApplication::processEvents();
        }
        // Registered rows are left alone; only callers without a Seri are looked up.
        if (!rows_.text(row, C::Seri).isEmpty())
            continue;
        CallerData caller;
        // The number looked up is the Data column, with the window's AddressMode.
        OnLookupCaller(rows_.text(row, C::Data), AddressMode, caller);
        // No match leaves the row as it is.
        if (caller.Seri.trimmed().isEmpty())
            continue;
        if (const xb::Status at = goToCall(table, rows_.recNo(row), rows_.text(row, C::Key)); !at) {
            if (at.kind() == xb::ErrorKind::NotFound)
                continue;   // gone meanwhile: nothing to give a caller
            ShowTableError(at);
            // Any other error stops the whole run; callers already given by it stay given.
            break;
        }
        // Judged again under the call's lock: another PC may have given it an owner
        // since this list was read, and that owner stays (and is shown).
        const xb::Result<bool> given = GiveLookedUpCaller(table, caller);
        if (!given) {
            ShowTableError(given.status());
            break;
        }
        // A record deleted meanwhile leaves its row unchanged.
        if (table.deleted())
            continue;
        // The row shows what the record holds now, so an owner given by another PC shows as well.
        // It counts as updated only when this run gave it.
        rows_.setCaller(row, table.trimmed(QStringLiteral("CIDSERI")), table.trimmed(QStringLiteral("CIDNAME")),
                        table.trimmed(QStringLiteral("CIDADDR")), table.trimmed(QStringLiteral("CIDMODE")));
        if (*given)
            ++updated;
    }
    // The selection ends on the last row, whether or not the run was cut short.
    selectRow(rows_.rowCount() - 1);
    ShowMessageOK(QString::number(updated) + QStringLiteral("건의 자료가 갱신되었습니다."));
}

void FormKVCallerAll::saveWorkbook()
{
    // The file name offered carries today's date as yy-MM-dd. An empty path means the user
    // cancelled.
    const QString path =
        PickWorkbookToSave(this, QStringLiteral("CID-") + currentDate().toString(QStringLiteral("yy-MM-dd")) +
                                     QStringLiteral(".xlsx"));
    if (path.isEmpty())
        return;
    ExportWritten written;
    {
        WaitCursor hourglass;
        written = rows_.writeWorkbook(path);
    }
    // Reported after the wait cursor's scope has ended.
    TellWorkbookWritten(path, written);
}

} // namespace nq
