/*
 * Shows the event log in a grid dialog and lets the user sort it, export a date range, and restore
 * a record whose row records a deletion. The log table is opened on the first non-spontaneous show
 * and closed in done, after the grid layout is saved, so every later show reopens it. The restore
 * button follows the current row and is enabled only for a deletion row when onRestore is set.
 * Restoring locks the row, calls the hook and writes a success or failure mark into the new-number
 * field. Exporting asks FormKVScope92 for a range, turns the answer into a filter with rangeFilter
 * and runs onExport over the filtered log inside a TableWalk.
 */
#include "common/windows/form_kv_event.h"

#include "common/settings/data_folder.h"
#include "common/windows/form_kv_scope92.h"
#include "common/data/event_log.h"
#include "common/windows/form_dbf2_excel.h"
#include "common/widgets/key_map.h"
#include "common/data/locked_write.h"
#include "common/data/table_walk.h"
#include "common/settings/settings_files.h"
#include "common/widgets/table_grid_view.h"
#include "common/widgets/window_declarations.h"
#include "xbase/expr.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace nq {
namespace {

// This key stores the dialog's position and the grid layout, and it is used for loading, saving
// and resetting that layout.
const QString kWindowKey = QStringLiteral("uKVEvent");
// The action text of a deletion row, compared with the trimmed field; it decides both the cell
// colour and whether the restore button is enabled.
const QString kDeleted = QStringLiteral("삭제");

// The grid's columns as field, caption, width and alignment; exportColumns derives the workbook's
// columns from this same list.
const WindowColumns& kColumns = declareColumns(
    {QStringLiteral("FormKVEvent"),
     QString::fromLatin1(kEventLogFile),
     {
         {eventlog::Date, QStringLiteral("작업일자"), 80, ColumnAlign::Center},
         {eventlog::Time, QStringLiteral("시 간"), 50, ColumnAlign::Center},
         {eventlog::Kind, QStringLiteral("구분"), 40, ColumnAlign::Center},
         {eventlog::Action, QStringLiteral("작업"), 50, ColumnAlign::Center},
         {eventlog::Number, QStringLiteral("변경전번호"), 90, ColumnAlign::Right},
         {eventlog::NewNumber, QStringLiteral("변경후번호"), 90, ColumnAlign::Right},
         {eventlog::User, QStringLiteral("작업자ID"), 110, ColumnAlign::Left},
     }});

// The workbook's columns: the grid's, with "시간" written without its blank.
QList<ColumnPair> exportColumns()
{
    QList<ColumnPair> columns;
    for (const GridColumnDef& column : kColumns.columns)
        columns.push_back({column.field, column.field == eventlog::Time ? QStringLiteral("시간") : column.caption});
    return columns;
}

// A typed date enters the filter only as a quoted literal.
QString literal(const QString& text)
{
    return QString::fromStdString(xb::quoteLiteral(text.toStdString()));
}

} // namespace

FormKVEvent::FormKVEvent(QWidget* parent) : PlacedDialog(kWindowKey, 200, 200, parent)
{
    setWindowTitle(QStringLiteral(" 이벤트관리자"));
    // The default runner fills the export window's settings, points it at this dialog's log and
    // runs it modally, reading the log in whatever order and filter exportFiltered has set.
    onExport = [this](QtTable& log, const QString& formKey, const QList<ColumnPair>& columns) {
        FormDBF2Excel excel(this);
        excel.Mode = QStringLiteral("DBF");
        excel.DataSet = &log;
        excel.FormKey = formKey;
        excel.ColumnPairs = columns;
        excel.exec();
    };
    // The grid is bound to log_ before the table is open; showEvent opens it.
    grid_ = new TableGridView(log_, kColumns.columns, this);
    grid_->setObjectName(QStringLiteral("DBGridEvent"));
    // Only the Action column is coloured, and only for deleted rows (red) or modified rows (blue),
    // or yellow when selected; every other cell gets an invalid QColor.
    grid_->setCellColor([](const QString& field, const QString& text, bool selected) {
        if (field != eventlog::Action || (text != kDeleted && text != QStringLiteral("수정")))
            return QColor();
        if (selected)
            return QColor(Qt::yellow);
        return QColor(text == kDeleted ? Qt::red : Qt::blue);
    });

    keys_ = new KeyMap(this);
    restore_ = keys_->add(Qt::Key_F2, QStringLiteral("삭제자료복구[F2]"), [this] { restoreRow(); });
    restore_->setToolTip(QStringLiteral("(작업) 항목이 '삭제'로 되어있는 자료를 복구합니다"));
    // Escape rejects, and reject goes through done, so the layout is saved and the log closed on
    // this path too.
    auto* close = keys_->add(Qt::Key_Escape, QStringLiteral("확인[Esc]"), [this] { reject(); });

    auto* menu = new QMenu(this);
    menu->addAction(QStringLiteral("&1. 작업일자순 정렬"), this, [this] { sortBy(eventlog::Date); });
    menu->addAction(QStringLiteral("&2. 고객번호순 정렬"), this, [this] { sortBy(eventlog::Number); });
    menu->addAction(QStringLiteral("&3. 범위설정 후 엑셀저장"), this, &FormKVEvent::exportRange);
    menu->addAction(QStringLiteral("&4. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"), this,
                    [this] { grid_->chooseFont(); });
    menu->addAction(QStringLiteral("&5. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다"),
                    this, [] { ShowTableError(ResetGridLayout(kWindowKey)); });
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid_, &QWidget::customContextMenuRequested, this,
            [this, menu](const QPoint& at) { menu->popup(grid_->viewport()->mapToGlobal(at)); });

    // Both a move to another row and a change to the current record can turn a row into or out of
    // a deletion row, so both refresh the button.
    connect(grid_->gridModel(), &TableGridModel::currentRowChanged, this, &FormKVEvent::updateRestoreButton);
    connect(grid_, &TableGridView::recordChanged, this, &FormKVEvent::updateRestoreButton);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(restore_);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_);
    layout->addLayout(buttons);
    resize(620, 480);
    // The log is not open yet at this point, so the button starts disabled.
    updateRestoreButton();
}

FormKVEvent::~FormKVEvent() = default;

void FormKVEvent::showEvent(QShowEvent* event)
{
    PlacedDialog::showEvent(event);
    // Spontaneous shows, such as restoring a minimised window, and repeated shows do nothing; done
    // clears opened_ so that a later show reopens the log.
    if (event->spontaneous() || opened_)
        return;
    opened_ = true;
    grid_->setFixedColor(palette().color(QPalette::Window));
    // Moves to the newest row only when the open succeeded.
    if (ShowTableError(OpenEventLog(GetDataFolder(), log_, false)))
        ShowTableError(log_.goBottom());   // the newest row
    // The layout is loaded only after the table has been opened.
    grid_->loadLayout(kWindowKey);
    updateRestoreButton();
}

void FormKVEvent::done(int result)
{
    // The layout is saved before the log is closed, and opened_ is cleared so that a later show
    // opens the log again.
    grid_->saveLayout(kWindowKey);
    log_.close();
    opened_ = false;
    PlacedDialog::done(result);
}

void FormKVEvent::updateRestoreButton()
{
    // Only a row that records a deletion can be restored, and only through a hook.
    const bool deletion = log_.isOpen() && !log_.eof() && log_.trimmed(eventlog::Action) == kDeleted;
    restore_->setEnabled(deletion && bool(onRestore));
}

void FormKVEvent::restoreRow()
{
    // The button is recomputed first because the current row may have changed since it was last
    // painted; the restore goes on only if the button is still enabled.
    updateRestoreButton();
    if (!restore_->isEnabled())
        return;
    // The record is locked before the hook runs, and a failed lock stops the restore with nothing
    // written.
    if (!ShowTableError(log_.lockRecord()))
        return;
    const bool restored = onRestore(log_.text(eventlog::Number), log_.text(eventlog::Kind));
    const QString mark = restored ? QStringLiteral("복구성공") : QStringLiteral("복구실패");
    // The mark goes into the new-number field and the write releases the lock; the cursor steps to
    // the next row only after a successful write.
    if (ShowTableError(WriteAndRelease(log_, {{eventlog::NewNumber, mark}})))
        ShowTableError(log_.skip());
    updateRestoreButton();
}

void FormKVEvent::sortBy(const QString& tag)
{
    ShowTableError(log_.setOrder(tag));
}

QString FormKVEvent::rangeFilter(int scopeKind, const QString& from, const QString& to)
{
    const QString& field = eventlog::Date;
    switch (scopeKind) {
    case FormKVScope92::OneDay:
        // A single day matches the stored date exactly.
        return field + QStringLiteral(" == ") + literal(from);
    case FormKVScope92::OneMonth:
        // Here from is a year and month; for example, 2024.03 gives Date > 2024.03.00 and Date <
        // 2024.03.32, which as text comparisons take in every day of March.
        return field + QStringLiteral(" > ") + literal(from + QStringLiteral(".00")) + QStringLiteral(" .and. ") +
               field + QStringLiteral(" < ") + literal(from + QStringLiteral(".32"));
    case FormKVScope92::Period:
        // A period includes both of its ends.
        return field + QStringLiteral(" >= ") + literal(from) + QStringLiteral(" .and. ") + field +
               QStringLiteral(" <= ") + literal(to);
    default: break;
    }
    // Any other kind gives an empty filter, which exportRange treats as nothing to export.
    return {};
}

bool FormKVEvent::exportRange()
{
    FormKVScope92 scope(this);
    // A cancelled scope dialog exports nothing.
    if (scope.exec() != QDialog::Accepted)
        return false;
    const QString filter = rangeFilter(scope.ScopeKind, scope.ScopeFrom, scope.ScopeTo);
    if (filter.isEmpty())
        return false;
    exportFiltered(filter);
    return true;
}

void FormKVEvent::exportFiltered(const QString& filter)
{
    // With the log closed there is nothing to export and no state to put back.
    if (!log_.isOpen())
        return;
    // The grid reads the log once, afterwards, not on each of these steps; the log
    // gets its order, filter and record back.
    TableWalk walk(log_);
    // Each step runs only when the one before it succeeded, and each error is shown; the export
    // then runs in number order over the filtered rows, from the top.
    if (ShowTableError(log_.setOrder(eventlog::Number)) && ShowTableError(log_.setFilter(filter))
        && ShowTableError(log_.goTop())) {
        if (onExport)
            onExport(log_, QStringLiteral("KVEVENT"), exportColumns());
    }
    // The walk is ended on every path, including after a failed step, and any error from putting
    // the log back is shown.
    ShowTableError(walk.end());
}

} // namespace nq
