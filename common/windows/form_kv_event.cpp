#include "common/windows/form_kv_event.h"

#include "common/settings/data_folder.h"
#include "common/windows/form_kv_scope92.h"
#include "common/data/event_log.h"
#include "common/windows/form_dbf2_excel.h"
#include "common/widgets/key_map.h"
#include "common/data/locked_write.h"
#include "common/settings/settings_files.h"
#include "common/widgets/table_grid_view.h"
#include "xbase/expr.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace nq {
namespace {

const QString kWindowKey = QStringLiteral("uKVEvent");
const QString kAction = QStringLiteral("KVEVENT04");
const QString kDeleted = QStringLiteral("삭제");

QVector<GridColumnDef> logColumns()
{
    return {
        {QStringLiteral("KVEVENT01"), QStringLiteral("작업일자"), 80, ColumnAlign::Center},
        {QStringLiteral("KVEVENT02"), QStringLiteral("시 간"), 50, ColumnAlign::Center},
        {QStringLiteral("KVEVENT03"), QStringLiteral("구분"), 40, ColumnAlign::Center},
        {kAction, QStringLiteral("작업"), 50, ColumnAlign::Center},
        {QStringLiteral("KVEVENT05"), QStringLiteral("변경전번호"), 90, ColumnAlign::Right},
        {QStringLiteral("KVEVENT06"), QStringLiteral("변경후번호"), 90, ColumnAlign::Right},
        {QStringLiteral("KVEVENT07"), QStringLiteral("작업자ID"), 110, ColumnAlign::Left},
    };
}

QList<ColumnPair> exportColumns()
{
    return {
        {QStringLiteral("KVEVENT01"), QStringLiteral("작업일자")},  {QStringLiteral("KVEVENT02"), QStringLiteral("시간")},
        {QStringLiteral("KVEVENT03"), QStringLiteral("구분")},      {kAction, QStringLiteral("작업")},
        {QStringLiteral("KVEVENT05"), QStringLiteral("변경전번호")}, {QStringLiteral("KVEVENT06"), QStringLiteral("변경후번호")},
        {QStringLiteral("KVEVENT07"), QStringLiteral("작업자ID")},
    };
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
    runExport = [this](QtTable& log, const QString& formKey, const QList<ColumnPair>& columns) {
        FormDBF2Excel excel(this);
        excel.Mode = QStringLiteral("DBF");
        excel.DataSet = &log;
        excel.FormKey = formKey;
        excel.ColumnPairs = columns;
        excel.exec();
    };
    grid_ = new TableGridView(log_, logColumns(), this);
    grid_->setCellColor([](const QString& field, const QString& text, bool selected) {
        if (field != kAction || (text != kDeleted && text != QStringLiteral("수정")))
            return QColor();
        if (selected)
            return QColor(Qt::yellow);
        return QColor(text == kDeleted ? Qt::red : Qt::blue);
    });

    restore_ = new QPushButton(QStringLiteral("삭제자료복구[F2]"), this);
    restore_->setToolTip(QStringLiteral("(작업) 항목이 '삭제'로 되어있는 자료를 복구합니다"));
    close_ = new QPushButton(QStringLiteral("확인[Esc]"), this);
    connect(restore_, &QPushButton::clicked, this, &FormKVEvent::restoreRow);
    connect(close_, &QPushButton::clicked, this, &QDialog::reject);
    keys_ = new KeyMap(this);
    keys_->bind(Qt::Key_F2, restore_);
    keys_->bind(Qt::Key_Escape, close_);

    menu_ = new QMenu(this);
    menu_->addAction(QStringLiteral("&1. 작업일자순 정렬"), this, &FormKVEvent::sortByDate);
    menu_->addAction(QStringLiteral("&2. 고객번호순 정렬"), this, &FormKVEvent::sortByNumber);
    menu_->addAction(QStringLiteral("&3. 범위설정 후 엑셀저장"), this, &FormKVEvent::exportRange);
    menu_->addAction(QStringLiteral("&4. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"), this,
                     &FormKVEvent::chooseFont);
    menu_->addAction(QStringLiteral("&5. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다"),
                     this, &FormKVEvent::resetLayout);
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { menu_->popup(grid_->viewport()->mapToGlobal(at)); });

    connect(grid_->gridModel(), &TableGridModel::currentRowChanged, this, &FormKVEvent::updateRestoreButton);
    connect(grid_, &TableGridView::recordChanged, this, &FormKVEvent::updateRestoreButton);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(restore_);
    buttons->addStretch();
    buttons->addWidget(close_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_);
    layout->addLayout(buttons);
    resize(620, 480);
    updateRestoreButton();
}

FormKVEvent::~FormKVEvent() = default;

void FormKVEvent::showEvent(QShowEvent* event)
{
    PlacedDialog::showEvent(event);
    if (event->spontaneous() || opened_)
        return;
    opened_ = true;
    grid_->setFixedColor(palette().color(QPalette::Window));
    if (ShowTableError(OpenEventLog(GetDataFolder(), log_, false)))
        ShowTableError(log_.goBottom());   // the newest row
    grid_->loadLayout(kWindowKey);
    grid_->gridModel()->syncNow();
    updateRestoreButton();
}

void FormKVEvent::done(int result)
{
    grid_->saveLayout(kWindowKey);
    log_.close();
    opened_ = false;
    PlacedDialog::done(result);
}

void FormKVEvent::updateRestoreButton()
{
    // Only a row that records a deletion can be restored, and only through a hook.
    const bool deletion = log_.isOpen() && !log_.eof() && log_.trimmed(kAction) == kDeleted;
    restore_->setEnabled(deletion && bool(OnRestore));
}

void FormKVEvent::restoreRow()
{
    updateRestoreButton();
    if (!restore_->isEnabled())
        return;
    if (!ShowTableError(log_.lockRecord()))
        return;
    const bool restored = OnRestore(log_.text(QStringLiteral("KVEVENT05")), log_.text(QStringLiteral("KVEVENT03")));
    const QString mark = restored ? QStringLiteral("복구성공") : QStringLiteral("복구실패");
    if (ShowTableError(WriteAndRelease(log_, {{QStringLiteral("KVEVENT06"), mark}})))
        ShowTableError(log_.skip());
    updateRestoreButton();
}

void FormKVEvent::sortByDate()
{
    ShowTableError(log_.setOrder(QStringLiteral("KVEVENT01")));
}

void FormKVEvent::sortByNumber()
{
    ShowTableError(log_.setOrder(QStringLiteral("KVEVENT05")));
}

QString FormKVEvent::rangeFilter(int scopeKind, const QString& from, const QString& to)
{
    const QString field = QStringLiteral("KVEVENT01");
    switch (scopeKind) {
    case FormKVScope92::OneDay:
        return field + QStringLiteral(" == ") + literal(from);
    case FormKVScope92::OneMonth:
        return field + QStringLiteral(" > ") + literal(from + QStringLiteral(".00")) + QStringLiteral(" .and. ") +
               field + QStringLiteral(" < ") + literal(from + QStringLiteral(".32"));
    case FormKVScope92::Period:
        return field + QStringLiteral(" >= ") + literal(from) + QStringLiteral(" .and. ") + field +
               QStringLiteral(" <= ") + literal(to);
    default: break;
    }
    return {};
}

bool FormKVEvent::exportRange()
{
    FormKVScope92 scope(this);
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
    if (!log_.isOpen())
        return;
    const int order = log_.order();
    const std::uint32_t recNo = log_.recNo();
    // The grid reads the log once, afterwards, not on each of these steps.
    log_.disableControls();
    if (ShowTableError(log_.setOrder(QStringLiteral("KVEVENT05"))) && ShowTableError(log_.setFilter(filter))
        && ShowTableError(log_.goTop())) {
        if (runExport)
            runExport(log_, QStringLiteral("KVEVENT"), exportColumns());
    }
    xb::Status back = log_.setOrder(order);
    log_.clearFilter();
    if (back)
        back = log_.go(recNo);
    log_.enableControls();
    ShowTableError(back);
}

void FormKVEvent::chooseFont()
{
    grid_->chooseFont();
}

void FormKVEvent::resetLayout()
{
    ResetGridLayout(kWindowKey);
}

} // namespace nq
