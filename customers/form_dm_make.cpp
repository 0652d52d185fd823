/*
 * Shows the anniversary status list over KVMS.DBF as a non-modal grid window with a key bar, a
 * context menu, and marks toggled with Space. On its first show it opens the optional master table
 * and KVMS, restores the saved order and applies the base filter. F10 narrows the list to a stored
 * range. filterBy records the filter text and row count in selection_, which the count label and
 * the mark helpers read. Report, labels and group SMS work on the marked rows of the range; the
 * menu's recompute rewrites every row for the current year from the master table.
 */
#include "customers/form_dm_make.h"

#include "customers/form_dm_make_p_set.h"
#include "customers/form_dm_seek.h"
#include "customers/form_dm_sort.h"
#include "customers/form_kv_scope94.h"
#include "customers/kv_prt04.h"
#include "common/widgets/window_parts.h"

#include "common/data/table_open.h"
#include "common/data/table_walk.h"
#include "common/data/tx_sms.h"
#include "common/settings/app_folders.h"
#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "common/settings/rights.h"
#include "common/settings/settings_files.h"
#include "common/settings/wait_cursor.h"
#include "common/widgets/key_map.h"
#include "common/widgets/record_loop.h"
#include "common/widgets/table_grid_view.h"
#include "common/widgets/window_declarations.h"
#include "common/windows/form_dbf2_excel.h"
#include "platform/clock.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace nq {
namespace {

// Serves as the key for the window's placement, the saved SORT order, the grid layout, and the
// Excel export.
const QString kWindowKey = QStringLiteral("DMMake7");
// Marked rows hold this showing's selection tag in KVDM99.
const QString kMarkField = QStringLiteral("KVDM99");

// Gives the grid's default column order. The mark, label and SMS columns get display formats in
// the constructor instead of their stored codes.
const WindowColumns& kColumns = declareColumns({"FormDMMake", "KVMS.DBF", {
    {"KVDM99", "선택", 36}, {"KVDM39", "우편", 36}, {"KVDM49", "문자", 36},
    {"KVMS00", "관리번호", 70, ColumnAlign::Right}, {"KVMS06", "고객정보", 100}, {"KVDM02", "性", 26},
    {"KVMS02", "기념일자", 80}, {"KVMS03", "음", 26}, {"KVMS05", "연중", 34}, {"KVMS04", "기념내용", 110},
    {"KVMS08", "참고사항", 100}, {"KVDM04", "연령", 36, ColumnAlign::Right}, {"KVDM05", "양력일자", 80},
    {"KVDM06", "음력일자", 80}, {"KVDM12", "고객분류", 80}, {"KVDM11", "휴대폰", 100}, {"KVDM08", "전화번호1", 100},
    {"KVDM09", "전화번호2", 100}, {"KVDM31", "자택우편", 60}, {"KVDM32", "KVDM32", 160}, {"KVDM33", "KVDM33", 160},
    {"KVDM21", "직장우편", 60}, {"KVDM22", "KVDM22", 160}, {"KVDM23", "KVDM23", 160}, {"KVDM24", "KVDM24", 100},
    {"KVDM25", "KVDM25", 80}, {"KVDM26", "KVDM26", 80}}});

// Field and header pairs for the Excel export, in sheet column order.
const QList<ColumnPair> kExcelColumns = {
    {QStringLiteral("KVDM10"), QStringLiteral("고객번호")},    {QStringLiteral("KVDM01"), QStringLiteral("고객정보")},
    {QStringLiteral("KVDM02"), QStringLiteral("性")},          {QStringLiteral("KVDM03"), QStringLiteral("참고사항")},
    {QStringLiteral("KVDM04"), QStringLiteral("비고")},        {QStringLiteral("KVDM05"), QStringLiteral("양력일자")},
    {QStringLiteral("KVDM06"), QStringLiteral("음력일자")},    {QStringLiteral("KVDM07"), QStringLiteral("음")},
    {QStringLiteral("KVDM12"), QStringLiteral("고객분류")},    {QStringLiteral("KVDM11"), QStringLiteral("휴대폰번호")},
    {QStringLiteral("KVDM08"), QStringLiteral("전화번호#1")},  {QStringLiteral("KVDM09"), QStringLiteral("전화번호#2")},
    {QStringLiteral("KVDM21"), QStringLiteral("직장우편")},    {QStringLiteral("KVDM22"), QStringLiteral("직장주소(1)")},
    {QStringLiteral("KVDM23"), QStringLiteral("직장주소(2)")}, {QStringLiteral("KVDM24"), QStringLiteral("직장상호")},
    {QStringLiteral("KVDM25"), QStringLiteral("직장부서")},    {QStringLiteral("KVDM26"), QStringLiteral("직장직책")},
    {QStringLiteral("KVDM31"), QStringLiteral("자택우편")},    {QStringLiteral("KVDM32"), QStringLiteral("자택주소(1)")},
    {QStringLiteral("KVDM33"), QStringLiteral("자택주소(2)")}};

const QString kReportTitle = QStringLiteral("기념일현황");

// Label codes "0" to "3" show as excluded, work, home or both; any other value shows "오류".
QString labelChoiceText(const QString& choice)
{
    if (choice == u"0")
        return QStringLiteral("제외");
    if (choice == u"1")
        return QStringLiteral("직장");
    if (choice == u"2")
        return QStringLiteral("자택");
    if (choice == u"3")
        return QStringLiteral("모두");
    return QStringLiteral("오류");
}

} // namespace

FormDMMake::FormDMMake(QWidget* parent) : PlacedDialog(kWindowKey, 120, 2, parent)
{
    setWindowTitle(QStringLiteral(" 기념일현황/양력일기준"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setModal(false);

    QVector<GridColumnDef> columns = kColumns.columns;
    for (GridColumnDef& c : columns) {
        if (c.field == u"KVDM99")
            c.format = [this](const QString& stored) {
                return !stored.isEmpty() && stored == selection_.tag ? QStringLiteral("선택") : QString();
            };
        else if (c.field == u"KVDM39")
            c.format = labelChoiceText;
        else if (c.field == u"KVDM49")
            c.format = [](const QString& stored) { return stored == u"0" ? QStringLiteral("제외") : QString(); };
    }
    grid_ = new TableGridView(table_, columns, this);
    grid_->setObjectName(QStringLiteral("DBGridDMMake"));
    // The filter routes the grid's key presses through eventFilter, where Space toggles a mark.
    grid_->installEventFilter(this);
    // This year's solar date, which the range selects on, stands out whatever the order.
    highlightColumn(grid_, QStringLiteral("KVDM05"), colorFromWindowsValue(16444890));

    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("LabelTitle"));
    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("LabelCount"));

    keys_ = new KeyMap(this, commandButton);
    auto* find = keys_->add(Qt::Key_F5, QStringLiteral("검색[F5]"), [this] { search(); });
    auto* sort = keys_->add(Qt::Key_F6, QStringLiteral("정렬[F6]"), [this] { chooseOrder(); });
    jump_ = keys_->add(Qt::Key_F7, QStringLiteral("고객정보[F7]"), [this] { jump(); });
    report_ = keys_->add(Qt::Key_F9, QStringLiteral("보고서[F9]"), [this] { printReport(); });
    auto* range = keys_->add(Qt::Key_F10, QStringLiteral("범위설정[F10]"), [this] { chooseRange(); });
    auto* clear = keys_->add(Qt::Key_F11, QStringLiteral("전체자료[F11]"), [this] { clearAll(); });
    // These three buttons have no function key and are wired by connect below.
    labels_ = windowButton(QStringLiteral("우편라벨(DM)"), this);
    groupSms_ = windowButton(QStringLiteral("단체문자"), this);
    auto* singleSms = windowButton(QStringLiteral("개별문자"), this);
    auto* close = keys_->add(Qt::Key_Escape, QStringLiteral("완료[Esc]"), [this] { reject(); });

    auto* top = new QHBoxLayout;
    top->addWidget(title_, 1);
    top->addWidget(count_);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {find, sort, jump_, report_, range, clear, labels_, groupSms_, singleSms, close})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(grid_, 1);
    layout->addLayout(buttons);
    resize(1000, 560);

    connect(labels_, &QPushButton::clicked, this, &FormDMMake::printLabels);
    connect(groupSms_, &QPushButton::clicked, this, &FormDMMake::sendGroupSms);
    connect(singleSms, &QPushButton::clicked, this, &FormDMMake::sendSingleSms);
    connect(grid_, &TableGridView::recordChanged, this, &FormDMMake::updateJump);
    // The count follows the rows the grid read again (after a change in 기념관리).
    connect(grid_->gridModel(), &TableGridModel::currentRowChanged, this, [this] {
        count_->setText(QString::number(CountInRange(table_, selection_.filteredCount)));
        updateJump();
    });
    // A double-click goes through the jump button's click, so it does nothing while the button is
    // disabled.
    connect(grid_, &QAbstractItemView::doubleClicked, jump_, &QPushButton::click);

    menu_ = new QMenu(this);
    menu_->addAction(QStringLiteral("&1. 엑셀저장 - 화면에 보이는 내용을 엑셀파일로 저장합니다"), this,
                     &FormDMMake::exportToExcel);
    menu_->addAction(QStringLiteral("&2. 올해생일계산 - 생년월일을 기준으로 올해의 생일/나이를 계산합니다 "), this,
                     &FormDMMake::recompute);
    menu_->addSeparator();
    menu_->addAction(QStringLiteral("&3. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"), this,
                     [this] { grid_->chooseFont(); });
    menu_->addAction(QStringLiteral("&4. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다"),
                     this, [] { ShowTableError(ResetGridLayout(kWindowKey)); });
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { menu_->popup(grid_->viewport()->mapToGlobal(at)); });

    // Edits a copy of the range in FormKVScope94; the caller's range changes only when the dialog
    // is accepted, and false tells chooseRange to keep the list as it is.
    onChooseRange = [this](AnniversaryRange& r) {
        FormKVScope94 scope(this);
        scope.Range = r;
        if (scope.exec() != QDialog::Accepted)
            return false;
        r = scope.Range;
        return true;
    };
}

FormDMMake::~FormDMMake()
{
    table_.close();
    master_.close();
}

void FormDMMake::showEvent(QShowEvent* event)
{
    PlacedDialog::showEvent(event);
    // Spontaneous shows, such as a restore, and shows while KVMS is already open skip setup. Setup
    // therefore runs once per opening, and done() closes the table again.
    if (event->spontaneous() || table_.isOpen())
        return;
    applyFormColor(this);
    grid_->setFixedColor(GetFormColor());
    folder_ = GetDataFolder();
    // Each opening starts with no marks counted and a fresh tag, so marks written under an older
    // tag no longer count.
    selection_ = SelectionState{};
    selection_.tag = DrawSelectionTag();
    // The master table is opened only when a hook for it is set. If it fails to open, setup stops
    // before KVMS opens, and the commands that first check table_.isOpen() then do nothing.
    if (OpenMasterTable) {
        if (!ShowTableError(OpenMasterTable(folder_, master_, false, false)))
            return;
        if (!MasterKeyField.isEmpty() && !ShowTableError(master_.setOrder(MasterKeyField)))
            return;
    }
    if (!ShowTableError(OpenTableKVMS(folder_, table_, false, false)))
        return;
    // The order saved by done() is restored, "1" when none was saved.
    ShowTableError(table_.setOrder(ReadStringSetting(kWindowKey, QStringLiteral("SORT"), QStringLiteral("1")).toInt()));
    applyBaseFilter();
    // The range is loaded but not applied: the list starts on the base filter until F10 is used.
    range_ = LoadAnniversaryRange();
    applyRights();
    grid_->loadLayout(kWindowKey);
    updateJump();
}

void FormDMMake::done(int result)
{
    if (table_.isOpen()) {
        // Remembered for the next showing; unkept, it opens in the earlier order.
        std::ignore = WriteStringSetting(kWindowKey, QStringLiteral("SORT"), QString::number(std::max(table_.order(), 1)));
        grid_->saveLayout(kWindowKey);
    }
    // Closing here lets the next show see a closed table and run setup again.
    table_.close();
    master_.close();
    PlacedDialog::done(result);
}

bool FormDMMake::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == grid_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
        // Space marks or unmarks the current row; the event is consumed so the grid does not also
        // handle it.
        ToggleMark(table_, kMarkField, selection_);
        showRecNo();
        return true;
    }
    return PlacedDialog::eventFilter(watched, event);
}

void FormDMMake::filterBy(const QString& filter)
{
    // The filter text is recorded before it is applied; the mark helpers and RestoreFilter use
    // selection_'s copy.
    selection_.filterText = filter;
    selection_.filterInForce = true;
    if (!ShowTableError(table_.setFilter(filter)))
        return;
    WaitCursor hourglass;
    // Counting walks the filtered rows under a wait cursor; if counting fails it is reported and
    // the count becomes 0.
    const xb::Result<int> rows = CountRecords(table_);
    ShowTableError(rows.status());
    selection_.filteredCount = rows ? *rows : 0;
}

void FormDMMake::applyBaseFilter()
{
    if (!table_.isOpen())
        return;
    filterBy(QString::fromLatin1(kAnniversaryBaseFilter));
    // The base list opens at its last row, whereas a range opens at its first.
    ShowTableError(table_.goBottom());
    showRecNo();
    title_->setText(QStringLiteral("마우스 우측버튼을 클릭하면 숨어있는 기능이 보입니다"));
}

void FormDMMake::applyRange(const AnniversaryRange& range)
{
    if (!table_.isOpen())
        return;
    range_ = range;
    // The range holds for this showing even when it cannot be kept for the next.
    if (const xb::Status saved = SaveAnniversaryRange(range_); !saved)
        ShowMessageOK(QStringLiteral("범위설정을 저장하지 못했습니다.\r\r") + messageOf(saved));
    title_->setText(AnniversaryRangeTitle(range_));
    filterBy(AnniversaryRangeFilter(range_));
    ShowTableError(table_.goTop());
    showRecNo();
}

void FormDMMake::showRecNo()
{
    // The count label is redrawn from the filtered count, and focus goes back to the grid for
    // keyboard use.
    count_->setText(QString::number(CountInRange(table_, selection_.filteredCount)));
    updateJump();
    grid_->setFocus();
}

void FormDMMake::applyRights()
{
    const bool print = CanPrint();
    report_->setEnabled(print);
    labels_->setEnabled(print);
    // Group messages cost money per customer: the same right as the labels beside them.
    groupSms_->setEnabled(print);
}

void FormDMMake::updateJump()
{
    // The jump goes by the row's management number, so that is what enables it.
    jump_->setEnabled(OnJumpToRecord && table_.isOpen() && !table_.eof() &&
                      !table_.trimmed(QStringLiteral("KVMS00")).isEmpty());
}

void FormDMMake::chooseRange()
{
    AnniversaryRange r = range_;
    // When no range chooser is set, or the chooser is cancelled, the list stays as it is.
    if (onChooseRange && onChooseRange(r))
        applyRange(r);
}

void FormDMMake::clearAll()
{
    // The base filter is reapplied only when ClearMarks agrees to go on.
    if (!ClearMarks(table_, selection_))
        return;
    applyBaseFilter();
}

void FormDMMake::search()
{
    if (!table_.isOpen())
        return;
    // The search dialog's record number is looked up in the full base list; 0 means nothing was
    // chosen, and the list stays at its last row.
    applyBaseFilter();
    FormDMSeek seek(this);
    if (seek.exec() == QDialog::Accepted && seek.chosenRecord() != 0)
        ShowTableError(table_.go(seek.chosenRecord()));
    showRecNo();
}

void FormDMMake::chooseOrder()
{
    if (!table_.isOpen())
        return;
    // The sort dialog changes table_'s order directly; only the count and focus are refreshed
    // afterwards.
    FormDMSort sort(table_, this);
    sort.exec();
    showRecNo();
}

bool FormDMMake::marksStillHeld()
{
    // Checks that the marks counted in selection_ are still held in KVDM99 before any of the
    // mark-based actions run.
    return ConfirmMarksHeld(table_, kMarkField, selection_);
}

void FormDMMake::printReport()
{
    if (!table_.isOpen() || !report_->isEnabled())
        return;
    FormDMMakePSet settings(this);
    settings.Title = kReportTitle;
    if (settings.exec() != QDialog::Accepted)
        return;
    // The dialog's own title replaces the fixed one only when OwnTitle is set. The scope is the
    // title label's text, so it shows either the range or the base list's hint.
    const QString title = settings.OwnTitle ? settings.Title : kReportTitle;
    const QString scope = settings.NoScope ? QString() : QStringLiteral("( ") + title_->text() + QStringLiteral(" )");
    if (!marksStillHeld())
        return;
    // The marked rows of the range; none marked: the whole list. Marks none of which
    // is in the range refuse the report rather than print every row.
    std::uint32_t recNo = 0;
    // recNo receives the place to come back to; anything but Ready stops the report before the
    // filter is changed.
    if (FilterMarked(table_, kMarkField, selection_, recNo) != FilterMarkedResult::Ready)
        return;
    // While rows are marked the report offers "처음부터" alone, as the customer and
    // company lists do: the marks are the range, not the row shown.
    MarkedRun run(table_, kMarkField, selection_);
    // The run object lives until the function ends, so printing, RestoreFilter and showRecNo all
    // happen while the marks' run is in force.
    auto print = [&](AnniversaryReport&& report) {
        report.DataSet = &table_;
        report.RangeSelectable = true;
        report.FromFirst = selection_.markedCount > 0;
        report.FormName = settings.FormName;
        report.NoLine = settings.NoLine;
        report.Print(title + QLatin1Char(' ') + scope);
    };
    // Only the form name "KVPRT#04" selects KVPrt04; every other form prints through KVPrt05.
    if (settings.FormName == u"KVPRT#04")
        print(KVPrt04());
    else
        print(KVPrt05());
    RestoreFilter(table_, selection_, recNo);
    showRecNo();
}

void FormDMMake::printLabels()
{
    if (!table_.isOpen() || !labels_->isEnabled() || !marksStillHeld())
        return;
    // The label printer reads each address part from the list's own columns, and KVDM39 decides
    // work, home or both.
    LabelRequest request;
    request.dataSet = &table_;
    // The marks inside the range, as the group SMS takes them.
    request.selectFilter = MarkedCondition(kMarkField, selection_);
    request.choiceField = QStringLiteral("KVDM39");
    request.workZipField = QStringLiteral("KVDM21");
    request.workAddr1Field = QStringLiteral("KVDM22");
    request.workAddr2Field = QStringLiteral("KVDM23");
    request.workCompanyField = QStringLiteral("KVDM24");
    request.workDeptField = QStringLiteral("KVDM25");
    request.workTitleField = QStringLiteral("KVDM26");
    request.nameField = QStringLiteral("KVMS06");
    request.homeZipField = QStringLiteral("KVDM31");
    request.homeAddr1Field = QStringLiteral("KVDM32");
    request.homeAddr2Field = QStringLiteral("KVDM33");
    request.numberField = QStringLiteral("KVMS00");
    {
        // The marked run ends with this block, before the count is redrawn.
        MarkedRun run(table_, kMarkField, selection_);
        moduleHooks().printLabels(request);
    }
    showRecNo();
}

void FormDMMake::sendGroupSms()
{
    if (!table_.isOpen() || !groupSms_->isEnabled() || !marksStillHeld())
        return;
    std::uint32_t recNo = 0;
    // The group job sees only the marked rows of the range; recNo is the place RestoreFilter
    // returns to.
    if (FilterMarked(table_, kMarkField, selection_, recNo) != FilterMarkedResult::Ready)
        return;
    {
        // The job is scoped to this block, so it is gone before the filter is restored.
        TxSMS job;
        job.DataSet = &table_;
        job.Mode = QStringLiteral("A");
        job.KeyField = QStringLiteral("KVMS00");
        job.SmsField = QStringLiteral("KVDM49");
        job.Name = QStringLiteral("KVMS06");
        job.Phone = QStringLiteral("KVDM11");
        moduleHooks().sendSms(job);
    }
    // Back to the list as it was, whatever the job left of the filter.
    RestoreFilter(table_, selection_, recNo);
    // The SMS vendor window is opened after the list has been restored.
    moduleHooks().showSmsVendorForm();
    showRecNo();
}

void FormDMMake::sendSingleSms()
{
    // A single message uses the current row's trimmed name and mobile number, and needs no mark or
    // printing right.
    if (!table_.isOpen() || table_.eof())
        return;
    TxSMS job;
    job.Mode = QStringLiteral("P");
    job.Name = table_.trimmed(QStringLiteral("KVMS06"));
    job.Phone = table_.trimmed(QStringLiteral("KVDM11"));
    moduleHooks().sendSms(job);
}

void FormDMMake::jump()
{
    if (!jump_->isEnabled())
        return;
    // Passes the management number and KVDM13, the owner's first character that
    // RecomputeAnniversary stores.
    OnJumpToRecord(this, QString(), table_.text(QStringLiteral("KVMS00")), table_.text(QStringLiteral("KVDM13")),
                   QString(), QString());
}

void FormDMMake::exportToExcel()
{
    if (!table_.isOpen())
        return;
    FormDBF2Excel excel(this);
    // The export reads table_ as it is filtered and ordered now, with the headers from
    // kExcelColumns.
    excel.Mode = QStringLiteral("DBF");
    excel.FormKey = kWindowKey;
    excel.DataSet = &table_;
    excel.ColumnPairs = kExcelColumns;
    excel.exec();
    showRecNo();
}

void FormDMMake::recompute()
{
    if (!table_.isOpen())
        return;
    // Without the customers every copied name, phone and address would be blanked.
    if (!FillDMRecord || !master_.isOpen()) {
        ShowMessageOK(QStringLiteral("고객자료를 열지 못해 올해생일계산을 할 수 없습니다."));
        return;
    }
    // The year comes from the current date and is used both in the prompt and for every row.
    const int year = currentDate().year();
    if (!AskYesNo(QStringLiteral("올해(%1)를 기준으로 생년월일을 다시 계산합니다.\r"
                                 "음력생일의 경우 매년 양력일자가 달라지므로 이 작업을 년초에 반드시 한번 하셔야 합니다\r\r"
                                 "작업을 진행하겠습니까 ?")
                      .arg(year)))
        return;
    // The base filter makes the loop cover every row with an owner and a real date, and sets
    // filteredCount as the loop's maximum.
    applyBaseFilter();
    // The current order is kept so it can be restored after the natural-order pass.
    const int order = table_.order();
    // Natural order: the rewritten dates and names move rows within their tags.
    if (!ShowTableError(table_.setOrder(0)))
        return;
    {
        RecordLoop loop(table_, QStringLiteral("올해생일 계산중"));
        loop.freeze(this);
        // No return to the old place: the list is sent to its last row once the order is back.
        loop.setRestorePlace(false);
        loop.setMaximum(selection_.filteredCount);
        loop.run([&](QtTable& t) { return ShowTableError(RecomputeAnniversary(t, master_, FillDMRecord, year)); });
    }
    // Changes are committed once after the whole pass, before the saved order is restored.
    ShowTableError(table_.commit());
    ShowTableError(table_.setOrder(order));
    ShowTableError(table_.goBottom());
    showRecNo();
}

} // namespace nq
