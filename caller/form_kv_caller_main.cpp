#include "caller/form_kv_caller_main.h"

#include "caller/caller_history_menu.h"
#include "caller/caller_operators.h"
#include "caller/caller_records.h"
#include "caller/form_kv_caller_set.h"
#include "caller/usage_notice.h"

#include "common/data/qt_table.h"
#include "common/settings/app_folders.h"
#include "common/settings/messages.h"
#include "common/settings/rights.h"
#include "common/settings/settings_files.h"
#include "common/settings/wait_cursor.h"
#include "common/text/routines_phones.h"
#include "common/text/routines_text.h"
#include "platform/clock.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTableView>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>

namespace nq {

namespace {

const QString kPlaceKey = QStringLiteral("KVCaller7");
constexpr int kDefaultTop = 170;
constexpr int kDefaultLeft = 130;
constexpr int kPollMs = 3000;
constexpr int kRetryMs = 250;
constexpr int kWidestColumn = 400;

QPlainTextEdit* pane(const QString& name, QWidget* parent)
{
    auto* edit = new QPlainTextEdit(parent);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    // Read only: the focus stays with the grid and its keys unless clicked here.
    edit->setFocusPolicy(Qt::ClickFocus);
    return edit;
}

// A row of buttons that goes on to further lines when the width is short of the
// buttons' widths, each line filled edge to edge; in one line it is the box row it
// derives from (commands are inserted into it as into any box row).
class WrappingRow : public QHBoxLayout {
public:
    using QHBoxLayout::QHBoxLayout;

    QSize minimumSize() const override
    {
        QSize widest;
        for (QLayoutItem* item : items())
            widest = widest.expandedTo(item->minimumSize());
        const QMargins m = contentsMargins();
        return widest + QSize(m.left() + m.right(), m.top() + m.bottom());
    }
    void setGeometry(const QRect& rect) override
    {
        if (oneLineWidth() <= rect.width()) {
            QHBoxLayout::setGeometry(rect);
            return;
        }
        QLayout::setGeometry(rect);
        flow(rect);
    }

private:
    int gap() const { return std::max(spacing(), 0); }
    // The buttons shown (the stretch between them counts in one line only).
    std::vector<QLayoutItem*> items() const
    {
        std::vector<QLayoutItem*> shown;
        for (int i = 0; i < count(); ++i)
            if (QLayoutItem* item = itemAt(i); item->widget() && !item->widget()->isHidden())
                shown.push_back(item);
        return shown;
    }
    int oneLineWidth() const
    {
        const std::vector<QLayoutItem*> shown = items();
        int width = contentsMargins().left() + contentsMargins().right();
        for (QLayoutItem* item : shown)
            width += item->sizeHint().width();
        return width + gap() * std::max(int(shown.size()) - 1, 0);
    }
    // The lines of the row, each as high as its tallest button; lines that would
    // leave the row's fixed height share it instead.
    void flow(const QRect& rect) const
    {
        const QRect area = rect.marginsRemoved(contentsMargins());
        std::vector<std::vector<QLayoutItem*>> lines(1);
        int used = 0;
        for (QLayoutItem* item : items()) {
            const int w = item->sizeHint().width();
            if (!lines.back().empty() && used + gap() + w > area.width()) {
                lines.emplace_back();
                used = 0;
            }
            used += (lines.back().empty() ? 0 : gap()) + w;
            lines.back().push_back(item);
        }
        std::vector<int> heights;
        int natural = 0;
        for (const auto& line : lines) {
            int height = 0;
            for (QLayoutItem* item : line)
                height = std::max(height, item->sizeHint().height());
            heights.push_back(height);
            natural += height;
        }
        natural += gap() * (int(lines.size()) - 1);
        const int room = area.height() - gap() * (int(lines.size()) - 1);
        if (natural > area.height() && room > 0)
            for (int& h : heights)
                h = room / int(lines.size());
        int y = area.top();
        for (std::size_t l = 0; l < lines.size(); ++l) {
            const auto& line = lines[l];
            int widths = 0;
            for (QLayoutItem* item : line)
                widths += item->sizeHint().width();
            const int n = int(line.size());
            const int spare = std::max(area.width() - widths - gap() * (n - 1), 0);
            int x = area.left();
            for (int i = 0; i < n; ++i) {
                const int w = line[std::size_t(i)]->sizeHint().width() + spare / n + (i < spare % n ? 1 : 0);
                line[std::size_t(i)]->setGeometry(QRect(x, y, w, heights[l]));
                x += w + gap();
            }
            y += heights[l] + gap();
        }
    }
};

// A one-line label that cuts a long text short at its end rather than widen its
// window or crowd the grid; the whole text is its tool tip.
class ElidedLabel : public QLabel {
public:
    using QLabel::QLabel;
    void setFullText(const QString& text)
    {
        full_ = text;
        setToolTip(text);
        elide();
    }
    QSize minimumSizeHint() const override { return {0, QLabel::minimumSizeHint().height()}; }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QLabel::resizeEvent(event);
        elide();
    }

private:
    void elide() { QLabel::setText(fontMetrics().elidedText(full_, Qt::ElideRight, std::max(width(), 0))); }
    QString full_;
};

void setFontColor(QPlainTextEdit* edit, const QColor& color)
{
    QPalette p = edit->palette();
    p.setColor(QPalette::Text, color);
    edit->setPalette(p);
}

} // namespace

FormKVCallerMain::FormKVCallerMain(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FormKVCallerMain"));
    setWindowTitle(QStringLiteral(" CID 수신내역"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);

    panelMenu2_ = new QWidget(this);
    panelMenu2_->setObjectName(QStringLiteral("PanelMenu2"));
    auto* narrowRow = new WrappingRow(panelMenu2_);
    narrowRow->setContentsMargins(2, 2, 2, 2);
    narrowRow->setSpacing(2);
    layout->addWidget(panelMenu2_);

    panelMemo_ = new QWidget(this);
    panelMemo_->setObjectName(QStringLiteral("PanelMemo"));
    auto* memoRow = new QHBoxLayout(panelMemo_);
    memoRow->setContentsMargins(0, 0, 0, 0);
    pages_ = new QStackedWidget(panelMemo_);
    pages_->setObjectName(QStringLiteral("PageControl1"));
    tabSheet1_ = new QWidget(pages_);
    tabSheet1_->setObjectName(QStringLiteral("TabSheet1"));
    auto* sheet1 = new QVBoxLayout(tabSheet1_);
    sheet1->setContentsMargins(0, 0, 0, 0);
    memoLeft_ = pane(QStringLiteral("MemoCID_L"), tabSheet1_);
    sheet1->addWidget(memoLeft_);
    tabSheet2_ = new QWidget(pages_);
    tabSheet2_->setObjectName(QStringLiteral("TabSheet2"));
    auto* sheet2 = new QVBoxLayout(tabSheet2_);
    sheet2->setContentsMargins(0, 0, 0, 0);
    auto* memoHead = new QHBoxLayout;
    memoName_ = new QLabel(tabSheet2_);
    memoName_->setObjectName(QStringLiteral("LabelMemoName"));
    memoSave_ = new QPushButton(QStringLiteral("저장"), tabSheet2_);
    memoCancel_ = new QPushButton(QStringLiteral("취소"), tabSheet2_);
    memoSave_->setEnabled(false);   // on while an edit is pending
    memoCancel_->setEnabled(false);
    memoHead->addWidget(memoName_, 1);
    memoHead->addWidget(memoSave_);
    memoHead->addWidget(memoCancel_);
    sheet2->addLayout(memoHead);
    memoCall_ = new QPlainTextEdit(tabSheet2_);
    memoCall_->setObjectName(QStringLiteral("MemoCall"));
    sheet2->addWidget(memoCall_);
    pages_->addWidget(tabSheet1_);
    pages_->addWidget(tabSheet2_);
    memoRight_ = pane(QStringLiteral("MemoCID_R"), panelMemo_);
    setFontColor(memoRight_, Qt::blue);
    memoRow->addWidget(pages_, 1);
    memoRow->addWidget(memoRight_, 1);
    layout->addWidget(panelMemo_);
    connect(memoSave_, &QPushButton::clicked, this, [this] { saveMemo(); });
    connect(memoCancel_, &QPushButton::clicked, this, [this] { cancelMemo(); });
    // Typing in the memo starts its edit: the buttons come on.
    connect(memoCall_, &QPlainTextEdit::textChanged, this, [this] {
        if (!selecting_ && !memoSeri_.isEmpty() && !memoSave_->isEnabled()) {
            memoSave_->setEnabled(true);
            memoCancel_->setEnabled(true);
            memoCall_->setStyleSheet(QStringLiteral("background: white"));
        }
    });

    panelLine_ = new QWidget(this);
    panelLine_->setObjectName(QStringLiteral("PanelLine"));
    auto* lineLayout = new QVBoxLayout(panelLine_);
    lineLayout->setContentsMargins(0, 0, 0, 0);
    grid_ = new QTableView(panelLine_);
    grid_->setObjectName(QStringLiteral("AdvStringGrid1"));
    grid_->setModel(&model_);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->verticalHeader()->hide();
    grid_->verticalHeader()->setDefaultSectionSize(19);
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    lineLayout->addWidget(grid_);
    layout->addWidget(panelLine_, 1);
    status_ = new ElidedLabel(this);
    status_->setObjectName(QStringLiteral("LabelLogStatus"));
    status_->setStyleSheet(QStringLiteral("color: red"));
    // However long the text (a deep data folder), the line never widens the window.
    status_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    status_->hide();
    layout->addWidget(status_);

    panelMenu1_ = new QWidget(this);
    panelMenu1_->setObjectName(QStringLiteral("PanelMenu1"));
    new WrappingRow(panelMenu1_);   // one line on the standard screen's width
    layout->addWidget(panelMenu1_);
    // The two new-record commands, one per command row (the other commands join
    // the rows beside them).
    for (QWidget* row : {panelMenu1_, panelMenu2_}) {
        auto* a = new QPushButton(QStringLiteral(" 신규A[F2]"), row);
        a->setObjectName(QStringLiteral("SpeedButtonNewA"));
        auto* b = new QPushButton(QStringLiteral(" 신규B[F3]"), row);
        b->setObjectName(QStringLiteral("SpeedButtonNewB"));
        row->layout()->addWidget(a);
        row->layout()->addWidget(b);
        static_cast<QHBoxLayout*>(row->layout())->addStretch(1);
        // The settings command, ahead of the other commands of the row.
        auto* set = new QPushButton(QStringLiteral("  설정"), row);
        set->setObjectName(QStringLiteral("SpeedButtonSet"));
        set->setToolTip(QStringLiteral("사용자 업무환경에 맞게끔 조정합니다."));
        row->layout()->addWidget(set);
        connect(set, &QPushButton::clicked, this, [this] { openSettings(); });
        auto* check = new QPushButton(QStringLiteral("  점검"), row);
        check->setObjectName(QStringLiteral("SpeedButtonChk"));
        check->setToolTip(QStringLiteral("단말기가 정상적으로 동작하는지 테스트합니다."));
        row->layout()->addWidget(check);
        connect(check, &QPushButton::clicked, this, [this] { testDevices(); });
        connect(a, &QPushButton::clicked, this, [this] { newRecord(selectedRow(), false); });
        connect(b, &QPushButton::clicked, this, [this] { newRecord(selectedRow(), true); });
        newA_.push_back(a);
        newB_.push_back(b);
    }

    gridMenu_ = new QMenu(this);
    gridMenu_->setObjectName(QStringLiteral("PopupMenuGrid"));
    myCall_ = gridMenu_->addAction(QString());
    myCall_->setObjectName(QStringLiteral("PopUpMyCall"));
    AddHistoryMenuItems(*this, *gridMenu_);
    connect(grid_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { gridMenu_->popup(grid_->viewport()->mapToGlobal(at)); });

    log_ = std::make_unique<CallLog>(model_, settingsFile(QStringLiteral("KVCIDT.SPL")));
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& now, const QModelIndex&) {
                if (now.isValid())
                    rowChanged(now.row());
            });
    connect(grid_, &QTableView::doubleClicked, this, [this](const QModelIndex& at) { doubleClicked(at.row()); });
    // Rows that arrive or change widen the columns their texts need (a load sizes
    // them all at once).
    connect(&model_, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { fitColumns(first, last); });
    connect(&model_, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& from, const QModelIndex& to) { fitColumns(from.row(), to.row()); });

    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("TimerNetwork"));
    timer_->setInterval(kPollMs);
    connect(timer_, &QTimer::timeout, this, [this] { TimerNetworkTimer(); });
    retry_ = new QTimer(this);
    retry_->setSingleShot(true);
    retry_->setInterval(kRetryMs);
    connect(retry_, &QTimer::timeout, this, [this] { retryWrite(); });

    xReadPosition(this, kPlaceKey, kDefaultTop, kDefaultLeft);
    pages_->setCurrentWidget(tabSheet1_);
    LoadCallerSettings();
    memoCall_->setStyleSheet(QStringLiteral("background: %1").arg(GetFormColor().name()));
}

FormKVCallerMain::~FormKVCallerMain() = default;

void FormKVCallerMain::setCallTable(QtTable* table)
{
    CallTable = table;
    log_->setTable(table);
}

void FormKVCallerMain::LoadCallerSettings()
{
    settings_ = CallerSettings::read();
    std::ignore = readOperatorAccounts();   // the operator clients read them as they start
    log_->setSettings(settings_);
    const bool away = settings_.on(QStringLiteral("OKCALL"));
    myCall_->setEnabled(away);
    myCall_->setText(away ? QStringLiteral("&2. 알림중지 - 부재시 알림이 서비스가 실행 상태입니다")
                          : QStringLiteral("&2. 알림중지 - 부재시 알림이 서비스가 중지 상태입니다"));
    // A memo being edited stays as typed, on its page, whatever the new settings.
    if (!memoPending())
        pages_->setCurrentWidget(settings_.on(QStringLiteral("MEMON")) ? tabSheet2_ : tabSheet1_);
    for (QPushButton* b : newA_)
        b->setText(newButtonCaption(settings_, 'A'));
    for (QPushButton* b : newB_)
        b->setText(newButtonCaption(settings_, 'B'));
    const bool memoOff = settings_.on(QStringLiteral("MEMOFF"));
    const bool tenLines = settings_.value(QStringLiteral("LINIS")) == QLatin1String("11");
    panelMemo_->setFixedHeight(memoOff ? 1 : 225);
    panelLine_->setMinimumHeight(tenLines ? 232 : 156);
    const bool narrow = settings_.value(QStringLiteral("SCRIS")) == QLatin1String("2");
    // One command row shows; the other, hidden, takes no room and sets no width.
    panelMenu1_->setFixedHeight(34);
    panelMenu2_->setFixedHeight(60);
    panelMenu1_->setVisible(!narrow);
    panelMenu2_->setVisible(narrow);
    int width = narrow ? 477 : 922;
    int height = narrow ? (memoOff ? 325 : 550) : (memoOff ? 295 : 520);
    if (settings_.value(QStringLiteral("LINIS")) == QLatin1String("06"))
        height -= 76;
    // The new layout's limits first: a resize is held to the old minimum otherwise.
    layout()->activate();
    const QSize room = screen() ? screen()->availableGeometry().size() : QSize(width, height);
    setMaximumSize(room);
    resize(std::min(width, room.width()), std::min(height, room.height()));
    // A taller layout at the same place would reach under the task bar.
    KeepInWorkArea(this);
}

void FormKVCallerMain::addSource(std::unique_ptr<CallSource> source)
{
    source->deliver = [this](const IncomingCall& call) { LogIncomingCall(call); };
    source->status = [this](const QString& line) { showStatusLine(line); };
    sources_.push_back(std::move(source));
}

void FormKVCallerMain::showStatusLine(const QString& line)
{
    memoLeft_->appendPlainText(line);
    // The left pane comes forward unless the user is in the memo: typing goes on
    // where it was, and the line waits in the pane.
    if (!memoPending() && !memoCall_->hasFocus())
        pages_->setCurrentWidget(tabSheet1_);
}

bool FormKVCallerMain::memoPending() const
{
    return memoSave_->isEnabled();
}

void FormKVCallerMain::OpenDevices(bool reload)
{
    QApplication::processEvents();
    memoLeft_->clear();
    for (const auto& source : sources_) {
        source->stop();
        source->start(settings_);
    }
    // The notice runs beside the program: a slow or absent service never holds up
    // the calls that arrive meanwhile.
    std::ignore = SendUsageNotice(usageNoticeFields(settings_, readOperatorAccounts(), currentDate()));
    if (!reload)
        return;
    LoadRecentCalls();
    if (model_.rowCount() > 0) {
        CallInfo info = infoOfRow(model_.rowCount() - 1);
        ShowCallInfo(info);
    }
}

void FormKVCallerMain::LoadRecentCalls()
{
    WaitCursor hourglass;
    busy_ = true;
    const xb::Status loaded = log_->load();
    gridLoaded_ = loaded.ok() && log_->isOpen();
    showLogProblem(loaded);
    sizeColumns();
    busy_ = false;
    if (model_.rowCount() > 0) {
        selecting_ = true;   // the load shows its last row itself
        selectRow(model_.rowCount() - 1);
        selecting_ = false;
        if (!memoCall_->hasFocus())   // a memo being typed keeps the keys
            grid_->setFocus();
    }
}

void FormKVCallerMain::sizeColumns()
{
    grid_->resizeColumnsToContents();
    for (int c = 0; c < CallRowsModel::Count; ++c)
        grid_->setColumnWidth(c, std::min(grid_->columnWidth(c) + 4, kWidestColumn));
}

void FormKVCallerMain::fitColumns(int first, int last)
{
    if (first < 0 || last >= model_.rowCount())
        return;
    const int extra = 4 + (grid_->showGrid() ? 1 : 0);
    for (int c = 0; c < CallRowsModel::Count; ++c) {
        int wanted = 0;
        for (int r = first; r <= last; ++r)
            wanted = std::max(wanted, grid_->sizeHintForIndex(model_.index(r, c)).width() + extra);
        if (c == CallRowsModel::Seq)   // the numbers of the rows after them are longer still
            wanted = std::max(wanted, grid_->sizeHintForIndex(model_.index(model_.rowCount() - 1, c)).width() + extra);
        wanted = std::min(wanted, kWidestColumn);
        if (wanted > grid_->columnWidth(c))
            grid_->setColumnWidth(c, wanted);
    }
}

void FormKVCallerMain::LogIncomingCall(const IncomingCall& call)
{
    WaitCursor hourglass;
    busy_ = true;
    const CallLog::Logged logged = log_->log(call);
    busy_ = false;
    showLogged(logged, call.dateTime);
}

void FormKVCallerMain::LogIncomingSms(const IncomingSms& sms)
{
    WaitCursor hourglass;
    busy_ = true;
    // Messages know no number rules: every sender is looked up.
    CallerData caller;
    if (hooks.OnLookupCaller)
        hooks.OnLookupCaller(sms.caller.trimmed(), QStringLiteral("N"), caller);
    const CallLog::Logged logged = log_->logOnce(messageRow(sms, caller));
    busy_ = false;
    showLogged(logged, sms.dateTime);
}

void FormKVCallerMain::showLogged(const CallLog::Logged& logged, const QString& dateTime)
{
    if (logged.written)
        showLogProblem(logged.written);
    else if (!retry_->isActive())
        retry_->start();   // another seat's short write most likely: the status line waits for the retry
    if (logged.kind != CallLog::Logged::Added)
        return;
    selecting_ = true;
    selectRow(logged.row);
    selecting_ = false;
    const CallRow& r = model_.row(logged.row);
    CallInfo info;
    info.kind = QStringLiteral("C");
    info.memo = r.memo;
    info.dateTime = dateTime;
    info.rawNumber = r.data;
    info.buffered = r.buff;
    info.status = r.stat;
    info.seri = r.seri;
    info.mode = r.mode;
    info.line = r.line;
    info.callKey = r.key;
    info.name = r.name;
    info.displayed = r.phone;
    info.address = r.address;
    ShowCallInfo(info);
    // The grid keeps the keys (F-keys, Enter, the menu key), unless a memo is typed.
    if (!memoCall_->hasFocus())
        grid_->setFocus();
}

void FormKVCallerMain::retryWrite()
{
    if (busy_) {
        retry_->start();
        return;
    }
    busy_ = true;
    const xb::Status written = log_->retrySpool();
    busy_ = false;
    showLogProblem(written);
}

void FormKVCallerMain::ShowCallInfo(const CallInfo& info)
{
    if (settings_.on(QStringLiteral("CLPON")))
        QApplication::clipboard()->setText(info.rawNumber);
    const QString raw = info.rawNumber.trimmed();
    const bool withheld = raw.isEmpty() || raw == QLatin1String("?") || raw.startsWith(QStringLiteral("발신자"));
    const bool message = info.status == QLatin1String("S");
    QString text = message    ? " 문자수신 : " + FormatPhoneNumber(raw)
                   : withheld ? QStringLiteral(" 발신자표시제한 : ---------")
                              : " 수신번호 : " + FormatPhoneNumber(raw);
    text += "  ( " + info.dateTime.mid(11, 5) + " )\r\n\r\n" + info.memo;
    if (info.memo.isEmpty())
        text += message ? QStringLiteral(" 등록 안된 곳에서 문자가 왔습니다.")
                        : QStringLiteral(" 등록 안된 곳에서 전화가 걸려왔습니다.");
    const bool narrow = settings_.value(QStringLiteral("SCRIS")) == QLatin1String("2");
    QPlainTextEdit* shows = narrow ? memoLeft_ : memoRight_;
    QPlainTextEdit* other = narrow ? memoRight_ : memoLeft_;
    if (info.kind == QLatin1String("C"))
        other->setPlainText(shows->toPlainText());
    else if (info.kind == QLatin1String("D"))
        setFontColor(shows, Qt::black);
    shows->setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    if (!message && info.kind == QLatin1String("C") && info.buffered != QLatin1String("B") && onLiveCall)
        onLiveCall(info);
}

void FormKVCallerMain::startPolling()
{
    timer_->start();
}

void FormKVCallerMain::TimerNetworkTimer()
{
    if (busy_)
        return;
    if (!CallTable || !CallTable->isOpen()) {
        if (!reopenCallTable)
            return;
        // Opened at last (it never waits for the seat that held it): the grid shows
        // the log as it is; the calls waiting in the spool go in at the next poll.
        // (A copy is called: a log of another make takes the opener away meanwhile.)
        const std::function<xb::Status()> reopen = reopenCallTable;
        const xb::Status s = reopen();
        if (s)
            LoadRecentCalls();
        else
            showLogProblem(reopenCallTable ? s : xb::Status());   // a stopped service tries nothing more
        return;
    }
    if (!gridLoaded_) {
        // A load that failed (another seat writing the index that moment) is done
        // again first: a poll would take every call of the log for a new one.
        LoadRecentCalls();
        return;
    }
    busy_ = true;
    const int selected = selectedRow();
    const CallLog::Polled polled = log_->poll(selected);
    busy_ = false;
    showLogProblem(polled.status);
    if (polled.reloaded) {
        LoadRecentCalls();
        return;
    }
    if (polled.selectedChanged && selected >= 0 && !selecting_)
        grid_->viewport()->update();
    for (int row : polled.added) {
        if (settings_.on(QStringLiteral("CIDSH"))) {
            CallInfo info = infoOfRow(row);
            info.kind = QStringLiteral("C");
            info.polled = true;
            info.rawNumber = model_.row(row).phone;
            info.buffered = model_.row(row).buff;
            ShowCallInfo(info);
        }
        selecting_ = true;
        selectRow(row);
        selecting_ = false;
    }
}

int FormKVCallerMain::selectedRow() const
{
    const QModelIndex at = grid_->currentIndex();
    return at.isValid() ? at.row() : -1;
}

void FormKVCallerMain::selectRow(int row)
{
    if (row < 0 || row >= model_.rowCount())
        return;
    grid_->setCurrentIndex(model_.index(row, CallRowsModel::DateTime));
    grid_->scrollTo(model_.index(row, CallRowsModel::DateTime));
}

CallInfo CallInfoOfRow(const CallRow& r)
{
    CallInfo info;
    info.kind = QStringLiteral("D");
    info.address = r.address.trimmed();
    info.displayed = r.phone.trimmed();
    info.rawNumber = r.phone.trimmed();
    info.name = r.name.trimmed();
    info.callKey = r.key;
    info.line = r.line.trimmed();
    info.mode = r.mode;
    info.seri = r.seri.trimmed();
    info.status = r.stat;
    info.dateTime = r.dateTime;
    info.memo = r.memo;
    return info;
}

CallInfo FormKVCallerMain::infoOfRow(int row) const
{
    return CallInfoOfRow(model_.row(row));
}

void FormKVCallerMain::rowChanged(int row)
{
    if (busy_ || selecting_ || row < 0 || row >= model_.rowCount())
        return;
    ShowCallInfo(infoOfRow(row));
    const CallRow& r = model_.row(row);
    if (memoPending()) {
        // The memo being edited comes back, as typed, until it is saved or cancelled.
        pages_->setCurrentWidget(tabSheet2_);
        return;
    }
    if (!settings_.on(QStringLiteral("MEMON")) || r.seri.trimmed().isEmpty() || !hooks.OnLoadMemo)
        return;
    memoSeri_ = r.seri.trimmed().rightJustified(10, QLatin1Char(' '));
    memoMode_ = r.mode;
    memoRow_ = 0;   // pinned afresh: the caller is shown now
    memoName_->setText(r.name.trimmed());
    pages_->setCurrentWidget(tabSheet2_);
    selecting_ = true;
    loadMemo();
    QTextCursor cursor(memoCall_->document());
    if (settings_.on(QStringLiteral("MEMGO"))) {
        if (!memoCall_->document()->firstBlock().text().trimmed().isEmpty() || memoCall_->document()->isEmpty()) {
            cursor.movePosition(QTextCursor::Start);
            cursor.insertText(QStringLiteral("\n"));
            memoRead_.opened = OpenedLine::First;
        }
        cursor.movePosition(QTextCursor::Start);
    } else {
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(QStringLiteral("\n"));
        memoRead_.opened = OpenedLine::Last;
    }
    memoCall_->setTextCursor(cursor);
    selecting_ = false;
    if (isVisible())
        memoCall_->setFocus();
}

void FormKVCallerMain::doubleClicked(int row)
{
    if (busy_ || row < 0 || row >= model_.rowCount())
        return;
    const CallRow& r = model_.row(row);
    if (!r.seri.trimmed().isEmpty()) {
        if (hooks.OnOpenRecord)
            hooks.OnOpenRecord(settings_.on(QStringLiteral("DAYON")) ? r.dateTime.left(10) : QString(),
                               r.phone.trimmed(), r.seri.trimmed().rightJustified(10, QLatin1Char(' ')), r.mode,
                               r.line.trimmed(), r.key);
        return;
    }
    newRecord(row, settings_.on(QStringLiteral("COPON")));
}

void FormKVCallerMain::newRecord(int row, bool company)
{
    if (row < 0 || row >= model_.rowCount())
        return;
    const CallRow r = model_.row(row);   // a copy: the grid may reload meanwhile
    const auto& hook = company ? hooks.OnNewCompany : hooks.OnNewCustomer;
    if (!hook || !CheckWriteRight(WriteRight::Add))
        return;
    // The poll rests while the record window is asked for.
    const bool polling = timer_->isActive();
    timer_->stop();
    // A registered caller's row starts an empty record: the number is someone's already.
    if (!r.seri.trimmed().isEmpty())
        hook(QString(), QString(), QString());
    else
        hook(r.phone.trimmed(), r.line.trimmed(), r.key.trimmed());
    if (polling)
        timer_->start();
}

void FormKVCallerMain::openSettings()
{
    FormKVCallerSet set(this);
    if (set.exec() != QDialog::Accepted)
        return;
    for (const auto& source : sources_)
        source->stop();
    LoadCallerSettings();
    OpenDevices(false);
}

void FormKVCallerMain::testDevices()
{
    if (memoSave_->isEnabled() && AskYesNo(QStringLiteral("편집중이던 메모창을 저장하겠습니까 ? ")))
        saveMemo();
    pages_->setCurrentWidget(tabSheet1_);
    memoLeft_->appendPlainText(QString());
    for (const auto& source : sources_)
        source->test(settings_);
}

void FormKVCallerMain::saveMemo()
{
    // Refused (another PC changed the same lines), what was typed stays open.
    if (hooks.OnSaveMemo && !memoSeri_.isEmpty() && !hooks.OnSaveMemo(*memoCall_, memoRead_, memoOwner()))
        return;
    memoRead_ = {MemoLines(*memoCall_), OpenedLine::None};
    memoSave_->setEnabled(false);
    memoCancel_->setEnabled(false);
    memoCall_->setStyleSheet(QStringLiteral("background: %1").arg(GetFormColor().name()));
}

void FormKVCallerMain::cancelMemo()
{
    memoSave_->setEnabled(false);
    memoCancel_->setEnabled(false);
    memoCall_->setStyleSheet(QStringLiteral("background: %1").arg(GetFormColor().name()));
    if (hooks.OnLoadMemo && !memoSeri_.isEmpty()) {
        selecting_ = true;
        loadMemo();
        selecting_ = false;
    }
}

void FormKVCallerMain::reloadMemoOf(const QString& seri, const QString& mode)
{
    if (memoSeri_.isEmpty() || memoSeri_ != seri.trimmed().rightJustified(10, QLatin1Char(' ')) || memoMode_ != mode ||
        memoSave_->isEnabled() || !hooks.OnLoadMemo)
        return;
    selecting_ = true;
    loadMemo();
    selecting_ = false;
}

Owner FormKVCallerMain::memoOwner() const
{
    Owner owner = CallerOwner(memoSeri_, memoMode_);
    owner.row = memoRow_;
    return owner;
}

void FormKVCallerMain::loadMemo()
{
    Owner owner = memoOwner();
    hooks.OnLoadMemo(*memoCall_, owner);
    memoRow_ = owner.row;
    memoRead_ = {MemoLines(*memoCall_), OpenedLine::None};
}

void FormKVCallerMain::showLogProblem(const xb::Status& status)
{
    if (status) {
        if (!logProblem_.isEmpty()) {
            logProblem_.clear();
            status_->hide();
        }
        return;
    }
    logProblem_ = messageOf(status);
    const int waiting = log_->waiting();
    const QString text = QStringLiteral("%1 (3초마다 다시 시도합니다%2): %3")
                             .arg(log_->isOpen() ? QStringLiteral("수신내역에 저장하지 못했습니다")
                                                 : QStringLiteral("수신내역을 열지 못했습니다"),
                                  waiting ? QStringLiteral(", 대기 %1건").arg(waiting) : QString(), logProblem_);
    static_cast<ElidedLabel*>(status_)->setFullText(text);
    status_->show();
}

void FormKVCallerMain::showEvent(QShowEvent* event)
{
    setStyleSheet(QStringLiteral("FormKVCallerMain { background: %1 }").arg(GetFormColor().name()));
    // A new record is an add in NQRun: off without the right.
    const bool add = CanAdd();
    const bool company = bool(hooks.OnNewCompany);
    for (QPushButton* b : newB_)
        b->setEnabled(company && add);
    for (QPushButton* b : newA_)
        b->setEnabled(bool(hooks.OnNewCustomer) && add);
    timer_->start();
    // Shown (again after a close, not restored from minimised): at the place its close
    // wrote, as far as its frame lies in the work area, as the windows placed by
    // xReadPosition come back; it may have been dragged partly under the task bar or
    // off the screen. Its size stays what its settings lay out.
    if (!event->spontaneous() && !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
        const QScreen* screen = this->screen() ? this->screen() : QApplication::primaryScreen();
        const WindowPlace place =
            readWindowPlace(kPlaceKey, kDefaultTop, kDefaultLeft, size(), screen ? screen->size() : QSize());
        PlaceFrameAt(this, QPoint(place.left, place.top));
    }
    QWidget::showEvent(event);
}

void FormKVCallerMain::bringUp()
{
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    // Left open or minimised partly under the task bar or off the screen, it comes up
    // wholly in the work area, moved no further than that needs (shown again after a
    // close, showEvent has placed it so already).
    if (!(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        KeepInWorkArea(this);
    raise();
    activateWindow();
}

void FormKVCallerMain::closeEvent(QCloseEvent* event)
{
    // Only the place is remembered; a failed write costs nothing else.
    std::ignore = xWritePosition(this, kPlaceKey);
    event->accept();   // hides: the program goes on in the notification area
}

void FormKVCallerMain::keyPressEvent(QKeyEvent* event)
{
    if (event->modifiers() == Qt::ControlModifier &&
        (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
        move(WindowFramePosition(this) + QPoint(0, event->key() == Qt::Key_Up ? -2 : 2));
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace nq
