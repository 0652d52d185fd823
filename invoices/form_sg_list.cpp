/*
 * Lists every issued invoice line with its party's name, and offers line deletion, the
 * document-number tidy, two issued-line reports and a choice of sort order. The list table and the
 * party table are opened on the first non-spontaneous show and closed in done(), which also stores
 * the sort order and the grid layout. The party name column is computed per row through a lookup
 * built over the party table. Each command ends in moved(), which refreshes the position label for
 * wherever the list then stands.
 */
#include "invoices/form_sg_list.h"

#include "common/data/locked_write.h"
#include "common/data/table_open.h"
#include "common/data/table_walk.h"
#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "common/settings/rights.h"
#include "common/settings/settings_files.h"
#include "common/text/routines_numbers.h"
#include "common/widgets/entry_group.h"
#include "common/widgets/key_map.h"
#include "common/widgets/record_loop.h"
#include "common/widgets/table_grid_view.h"
#include "common/widgets/window_declarations.h"
#include "common/widgets/window_parts.h"
#include "invoices/form_kv_scope02.h"
#include "invoices/form_kv_scope03.h"
#include "invoices/invoice_windows.h"
#include "invoices/kv_prt44.h"
#include "invoices/kv_prt48.h"
#include "xbase/bulk_commit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace nq {
namespace {

// The settings section that keeps the sort order between showings; the grid's layout is stored
// under kGridKey.
const QString kSection = QStringLiteral("SGList");
const QString kGridKey = QStringLiteral("SGList");

// Column declarations for JHDOCLST.DBF. The Doc03 column is filled by the compute the constructor
// sets, from the line's LST01 through the party lookup; the amount columns are right aligned and
// digit-grouped.
const WindowColumns& kColumns = declareColumns({"FormSGList", "JHDOCLST.DBF", {
    {"LST01", "관리번호", 80},
    {"Doc03", "업 체 명", 160, ColumnAlign::Left, {}, true},
    {"LST02", "문서번호", 80},
    {"LST10", "년도", 40},
    {"LST11", "월", 26},
    {"LST12", "일", 26},
    {"LST13", "품 목", 140},
    {"LST14", "규 격", 80},
    {"LST15", "단 가", 90, ColumnAlign::Right, groupedAmount},
    {"LST16", "수 량", 70, ColumnAlign::Right, groupedAmount},
    {"LST17", "공급가액", 100, ColumnAlign::Right, groupedAmount},
    {"LST18", "세율", 36, ColumnAlign::Right},
    {"LST19", "부 가 세", 90, ColumnAlign::Right, groupedAmount},
    {"LST20", "포함", 36}}});

} // namespace

FormSGListSort::FormSGListSort(QtTable& lines, QWidget* parent)
    : SortDialog(lines, {{QStringLiteral("1.관리번호순"), 1}, {QStringLiteral("2.문서번호순"), 2}},
                 QStringLiteral("SGListSort"), 300, 450, parent)
{
}

// Holds a reference to the caller's line table and rewrites its lines in place, so that table must
// stay open for the dialog's whole life.
FormSGListChange::FormSGListChange(QtTable& lines, QWidget* parent)
    : PlacedDialog(QStringLiteral("SGListChange"), 200, 200, parent), Table(lines)
{
    setObjectName(QStringLiteral("FormSGListChange"));
    setWindowTitle(QStringLiteral(" 문서번호정리"));
    auto* layout = new QVBoxLayout(this);
    width_ = addDigitCountBox(this, layout, QStringLiteral("ComboBoxWidth"));
    auto* keys = new KeyMap(this);
    const DialogButtons buttons =
        makeDialogButtons(this, *keys, QStringLiteral("진행[F12]"), QStringLiteral("취소[Esc]"), [this] { confirm(); });
    layout->addLayout(buttons.row);
}

void FormSGListChange::confirm()
{
    const long long width = ValInt(width_->currentText());
    // The range checks come first so TidyCollisions and TidyLine only ever see a width from 1 to
    // kMaxDocWidth.
    if (width > kMaxDocWidth) {
        ShowMessageOK(QStringLiteral("10자리보다 크게 할 수 없습니다.\r저장 가능한 자릿수가 10 이하로 다시 지정하십시오."));
        return;
    }
    if (width < 1) {
        ShowMessageOK(QStringLiteral("자릿수를 1에서 10 사이로 지정하십시오."));
        return;
    }
    // Before anything is written, every line is checked for different numbers of one party that
    // would become equal at the new width; any such case stops the tidy with the colliding numbers
    // listed, and no line is changed.
    const xb::Result<QStringList> collisions = TidyCollisions(Table, static_cast<int>(width));
    if (!ShowTableError(collisions.status()))
        return;
    if (!collisions->isEmpty()) {
        ShowMessageOK(QStringLiteral("같은 업체의 서로 다른 문서번호가 정리 후 같은 번호가 되므로 작업하지 않았습니다.\r"
                                     "해당 문서번호를 먼저 바꾼 후 다시 정리하십시오.\r\r") +
                      listedCollisions(*collisions));
        return;
    }
    // Holds the first error of the run; a status converts to true on success, as the if tests
    // below read it.
    xb::Status failed;
    // The caller's order is kept here and put back after the loop, whatever the outcome.
    const int order = Table.order();
    {
        // The rewrites are grouped in one bulk commit, finished once after the loop; its error is
        // kept only when nothing failed earlier.
        xb::BulkCommit bulk(Table.engine());
        RecordLoop loop(Table, QStringLiteral("문서번호 자동변경"));
        loop.freeze(this);
        // Returning false stops the loop at the first line TidyLine fails on, with that status
        // kept in failed.
        const std::function<bool(QtTable&)> body = [&](QtTable& t) {
            const xb::Result<bool> done = TidyLine(t, static_cast<int>(width));
            failed = done.status();
            return done.ok();
        };
        loop.setRestorePlace(false);
        // The natural record order: a rewritten key must not move the loop.
        failed = Table.setOrder(0);
        if (failed)
            loop.run(body);
        if (xb::Status s = bulk.finish(); failed && !s)
            failed = s;
    }
    // The order is put back even after a failure; its own error is reported only if the run itself
    // succeeded.
    if (xb::Status s = Table.setOrder(order); failed && !s)
        failed = s;
    // A locked record gets the lock message and any other error its plain message; either way the
    // dialog stays open for another try.
    if (!failed) {
        ShowMessageOK(failed.kind() == xb::ErrorKind::Busy ? lockedRecordMessage(failed) : messageOf(failed));
        return;
    }
    ShowMessageOK(QStringLiteral("작업을 완료하였습니다."));
    accept();
}

// The list's name column is the only one given a compute; it shows an empty name until the lookup
// exists, which happens on the first show.
FormSGList::FormSGList(QWidget* parent) : PlacedDialog(QStringLiteral("SGList"), 170, 130, parent)
{
    setObjectName(QStringLiteral("FormSGList"));
    setWindowTitle(QStringLiteral(" 전체발행내역"));
    QVector<GridColumnDef> columns = kColumns.columns;
    for (GridColumnDef& c : columns)
        if (c.field == u"Doc03")
            c.compute = [this](const QtTable& line) {
                return lookup_ ? lookup_->of(line.text(QStringLiteral("LST01"))).name : QString();
            };
    grid_ = new TableGridView(table_, columns, this);
    grid_->setObjectName(QStringLiteral("DBGridSGList"));
    addInvoiceGridMenu(grid_, kGridKey);
    position_ = new QLabel(this);
    position_->setObjectName(QStringLiteral("LabelPosition"));

    // Each command button is bound to its function key; the ones ApplyRights enables are given
    // object names here.
    keys_ = new KeyMap(this, commandButton);
    auto* del = keys_->add(Qt::Key_F4, QStringLiteral("자료삭제[F4]"), [this] { remove(); });
    del->setObjectName(QStringLiteral("ButtonDelete"));
    auto* sort = keys_->add(Qt::Key_F6, QStringLiteral("정렬순서[F6]"), [this] { chooseOrder(); });
    auto* change = keys_->add(Qt::Key_F7, QStringLiteral("문서번호정리[F7]"), [this] { tidy(); });
    change->setObjectName(QStringLiteral("ButtonTidy"));
    auto* period = keys_->add(Qt::Key_F8, QStringLiteral("기간별 발행내역서[F8]"), [this] { printReport(IssuedReport::Period); });
    period->setObjectName(QStringLiteral("ButtonPeriodReport"));
    auto* company =
        keys_->add(Qt::Key_F9, QStringLiteral("업체소계별 발행내역[F9]"), [this] { printReport(IssuedReport::ByCompany); });
    company->setObjectName(QStringLiteral("ButtonCompanyReport"));
    auto* close = keys_->add(Qt::Key_Escape, QStringLiteral("확인[Esc]"), [this] { reject(); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(position_);
    buttons->addStretch();
    for (QPushButton* b : {del, sort, change, period, company, close})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_, 1);
    layout->addLayout(buttons);
    resize(1100, 620);
    // Each move of the current record in the grid refreshes the position label.
    connect(grid_, &TableGridView::recordChanged, this, &FormSGList::moved);
}

FormSGList::~FormSGList() = default;

// The buttons are found by object name, so these names must stay in step with those set in the
// constructor.
void FormSGList::ApplyRights()
{
    findChild<QPushButton*>(QStringLiteral("ButtonDelete"))->setEnabled(CanDelete());
    findChild<QPushButton*>(QStringLiteral("ButtonTidy"))->setEnabled(CanChange());
    findChild<QPushButton*>(QStringLiteral("ButtonPeriodReport"))->setEnabled(CanPrint());
    findChild<QPushButton*>(QStringLiteral("ButtonCompanyReport"))->setEnabled(CanPrint());
}

void FormSGList::showEvent(QShowEvent* event)
{
    PlacedDialog::showEvent(event);
    // Only the first show opens the tables; a spontaneous show, or one with the list already open,
    // does nothing more.
    if (table_.isOpen() || event->spontaneous())
        return;
    fitToScreen(this);
    grid_->setFixedColor(GetFormColor());
    // The party table is opened first and ordered by JHDOC01, since the lookup and the company
    // condition find parties by number; if it fails, the list table is not opened.
    if (!ShowTableError(OpenTableJHDOC(GetDataFolder(), parties_, true, false)) ||
        !ShowTableError(parties_.setOrder(QStringLiteral("JHDOC01"))))
        return;
    lookup_ = std::make_unique<PartyLookup>(parties_);
    if (!ShowTableError(OpenTableJHDOCLST(GetDataFolder(), table_, true, false)))
        return;
    // The sort order comes from settings, defaulting to 1, and the list starts on its last line.
    ShowTableError(table_.setOrder(ReadStringSetting(kSection, QStringLiteral("SORT"), QStringLiteral("1")).toInt()));
    ShowTableError(table_.goBottom());
    grid_->loadLayout(kGridKey);
    ApplyRights();
    moved();
}

void FormSGList::done(int result)
{
    if (table_.isOpen()) {
        // An order of 0 is stored as 1, so the next showing always starts in a keyed order.
        std::ignore = WriteStringSetting(kSection, QStringLiteral("SORT"), QString::number(std::max(table_.order(), 1)));
        grid_->saveLayout(kGridKey);
        table_.close();
    }
    // The lookup is dropped before the party table it reads is closed.
    lookup_.reset();
    parties_.close();
    PlacedDialog::done(result);
}

void FormSGList::moved()
{
    showPosition(position_, table_);
}

void FormSGList::remove()
{
    // An empty list, or a position past the last line, has nothing to delete.
    if (!table_.isOpen() || table_.eof()) {
        ShowMessageOK(QStringLiteral("삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다."));
        return;
    }
    const QString question = QStringLiteral("확실히 삭제하겠습니까 ?\r\r관리번호: ") + table_.text("LST01") +
                             QStringLiteral("\r업체상호: ") + lookup_->of(table_.text("LST01")).name +
                             QStringLiteral("\r문서번호: ") + table_.text("LST02") + QStringLiteral("\r년도월일: ") +
                             table_.text("LST10") + "." + table_.text("LST11") + "." + table_.text("LST12") + "\r";
    if (!AskYesNo(question))
        return;
    // The line is deleted under a record lock; a busy record gets the lock message, other errors
    // their plain message, and the position is shown again either way.
    const xb::Status s = DeleteLocked(table_);
    if (!s)
        ShowMessageOK(s.kind() == xb::ErrorKind::Busy ? lockedRecordMessage(s) : messageOf(s));
    moved();
}

// Asks the range in FormKVScope02 (period, with a subtotal mode) or FormKVScope03 (by company),
// then prints through KVPrt44 or KVPrt48 over the filtered list.
void FormSGList::printReport(IssuedReport report)
{
    if (!table_.isOpen())
        return;
    IssuedRange range;
    QString corpName;
    QString subtotalMode;
    if (report == IssuedReport::Period) {
        FormKVScope02 scope(this);
        scope.exec();
        range = scope.range();
        corpName = scope.CorpName;
        subtotalMode = scope.SubtotalMode;
    } else {
        FormKVScope03 scope(this);
        scope.exec();
        range = scope.range();
        corpName = scope.CorpName;
    }
    // A range kind of 0 ends the report without printing.
    if (range.kind == 0)
        return;
    QString filter = IssuedRangeFilter(range);
    // A company name narrows the filter to that company's lines, using a condition built from the
    // party table; a failed lookup stops the report before the list is touched.
    if (!corpName.isEmpty()) {
        const xb::Result<QString> company = CompanyLinesCondition(parties_, corpName);
        if (!company) {
            ShowMessageOK(messageOf(company.status()));
            return;
        }
        filter += QStringLiteral(" .and. ") + *company;
    }
    // The lines are walked in the report's order and filter; the list gets its own
    // back, and its current line, however the report ends.
    TableWalk walk(table_);
    // Period reports run in document number order and company reports in party number order, so
    // each party's lines come together for the per-company subtotals.
    xb::Status s = table_.setOrder(report == IssuedReport::Period ? QStringLiteral("LST02") : QStringLiteral("LST01"));
    if (s)
        s = table_.setFilter(filter);
    if (s)
        s = table_.goTop();
    if (s) {
        const QString title = IssuedReportTitle(report, range);
        if (report == IssuedReport::Period) {
            KVPrt44 print;
            print.HeaderSet = &parties_;
            print.LineSet = &table_;
            print.SubtotalMode = subtotalMode;
            print.Print(title);
        } else {
            KVPrt48 print;
            print.HeaderSet = &parties_;
            print.LineSet = &table_;
            // No company name given means the report covers all companies.
            print.AllCompanies = corpName.isEmpty();
            print.Print(title);
        }
    }
    // The walk is ended with the run's status on every path, including when setOrder, setFilter or
    // goTop failed.
    ShowTableError(walk.end(s));
    moved();
}

void FormSGList::chooseOrder()
{
    if (!table_.isOpen())
        return;
    FormSGListSort sort(table_, this);
    sort.exec();
    moved();
}

void FormSGList::tidy()
{
    if (!table_.isOpen())
        return;
    {
        // The change dialog is scoped so it is destroyed before the position is shown again.
        FormSGListChange change(table_, this);
        change.exec();
    }
    moved();
}

} // namespace nq
