/*
 * Adds the call window's command buttons, function keys and grid-menu items, and runs each row
 * command on a copy of the selected call while the network poll is paused. Button states follow
 * the window's hooks and menu states the user's rights, and both are refreshed when the window
 * shows; rights are refreshed again whenever the menu opens. Record windows are reached through
 * calls_.hooks, log changes go through locked writes, and the grid is reloaded afterwards.
 * RepairDuplicateCallKeys finds duplicate keys in one walk that writes nothing, then rewrites them
 * in a second pass.
 */
#include "caller/call_commands.h"

#include "caller/auto_close.h"
#include "caller/call_reactions.h"
#include "common/data/locked_write.h"
#include "common/data/qt_table.h"
#include "common/data/table_walk.h"
#include "common/data/tx_sms.h"
#include "common/module_hooks.h"
#include "common/settings/app_folders.h"
#include "common/settings/messages.h"
#include "common/settings/rights.h"
#include "common/settings/routines_files.h"
#include "common/settings/wait_cursor.h"
#include "common/text/routines_phones.h"
#include "common/widgets/key_map.h"
#include "common/widgets/text_rows_model.h"
#include "common/windows/form_dbf2_excel.h"
#include "platform/clock.h"
#include "platform/path_resolver.h"

#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>

#include <map>
#include <set>

namespace nq {

namespace {

// The call key field, and the widest key a repair may write; a longer candidate is replaced by a
// fresh key.
const QString kKey = QStringLiteral("CIDSNUM");
constexpr int kKeyWidth = 23;

QString seriOf(const CallRow& r)
{
    // Pads the trimmed number on the left to ten characters, the form passed to the hooks: "123"
    // becomes seven blanks then "123"; a longer number is left whole.
    return r.seri.trimmed().rightJustified(10, QLatin1Char(' '));
}

// The grid menu keeps the order of its item numbers ("&1." .. "&9.", "&a." ..),
// whoever adds an item first.
QString itemOrder(const QAction* a)
{
    // The character after a leading '&' is the sort key: "&4. ..." gives "4" and "&a. ..." gives
    // "a". Digits sort before lowercase letters, so "&9." comes before "&a.". A text without '&'
    // gives an empty key.
    const QString t = a->text();
    return t.startsWith(QLatin1Char('&')) && t.size() > 1 ? t.mid(1, 1) : QString();
}

QAction* addInOrder(QMenu* menu, const QString& text)
{
    // The new item goes before the first existing item whose key is greater, and items without a
    // key are passed over. With none greater, insertAction with null appends it. Adding "&6." to
    // "&4., &8." puts it between them.
    auto* item = new QAction(text, menu);
    const QString mine = itemOrder(item);
    QAction* before = nullptr;
    for (QAction* a : menu->actions())
        if (!itemOrder(a).isEmpty() && itemOrder(a) > mine) {
            before = a;
            break;
        }
    menu->insertAction(before, item);
    return item;
}

// The poll rests while a command works on the log, and goes on after it.
class PollPause {
public:
    // Only a timer that was running is stopped and later restarted, so a stopped or missing timer
    // stays as it was. The destructor restarts it even when the command returns early.
    explicit PollPause(QTimer* timer) : timer_(timer), active_(timer && timer->isActive())
    {
        if (active_)
            timer_->stop();
    }
    ~PollPause()
    {
        if (active_)
            timer_->start();
    }

private:
    QTimer* timer_;
    bool active_;
};

} // namespace

KeyRepair RepairDuplicateCallKeys(QtTable& table, std::mt19937& random)
{
    KeyRepair result;
    // The duplicates first, in key order, without writing: a key rewritten under a
    // walk of its own tag would move the walk.
    std::vector<std::uint32_t> twins;
    // held collects every key in the log, and then each new one, so a rewritten key can match
    // neither an existing key nor one written earlier.
    std::set<QString> held;
    {
        TableWalk walk(table);
        // The failure is passed through walk.end, so the walk is ended before the function
        // returns.
        if (xb::Status s = table.setOrder(kKey); !s) {
            result.status = walk.end(s);
            return result;
        }
        QString previous;
        bool first = true;
        const xb::Status walked = walk.forEach([&](QtTable& t) {
            const QString key = t.trimmed(kKey);
            held.insert(key);
            // In key order, equal trimmed keys are adjacent. The first of a run keeps its key, and
            // each following row is recorded by its record number.
            if (!first && key == previous)
                twins.push_back(t.recNo());
            previous = key;
            first = false;
            return true;
        });
        if (xb::Status s = walk.end(walked); !s) {
            result.status = s;
            return result;
        }
    }
    // running counts across all twins, not per key: if key "A" has two twins and "B" one, they
    // become "A1", "A2" and then "B3".
    int running = 0;
    for (std::uint32_t recNo : twins) {
        if (xb::Status s = table.go(recNo); !s) {
            result.status = s;
            return result;
        }
        const QString key = table.trimmed(kKey);
        ++running;
        QString fresh = key + QString::number(running);
        // A candidate that is longer than the field or already held is replaced by fresh
        // NewCallKey draws until one fits and is unheld. A stored key of 23 characters plus "1"
        // always takes this path.
        while (fresh.size() > kKeyWidth || held.count(fresh)) {
            fresh = NewCallKey(random);
        }
        // Each rewrite is locked on its own. A failure stops the repair, and rewritten still
        // counts the keys already changed.
        if (xb::Status s = WriteLocked(table, {{kKey, fresh}}); !s) {
            result.status = s;
            return result;
        }
        held.insert(fresh);
        ++result.rewritten;
    }
    return result;
}

CallCommands::CallCommands(FormKVCallerMain& calls, CallReactions* reactions)
    : QObject(&calls), calls_(calls), reactions_(reactions)
{
    // Child widgets are looked up by object name; a missing panel or menu just leaves its commands
    // out.
    keys_ = new KeyMap(&calls);
    if (auto* lower = calls.findChild<QWidget*>(QStringLiteral("PanelMenu1")))
        addButtons(lower, false);
    if (auto* upper = calls.findChild<QWidget*>(QStringLiteral("PanelMenu2")))
        addButtons(upper, true);
    // The new-record buttons stand already; their keys join the others here.
    const auto newA = calls.findChildren<QPushButton*>(QStringLiteral("SpeedButtonNewA"));
    const auto newB = calls.findChildren<QPushButton*>(QStringLiteral("SpeedButtonNewB"));
    // Each new-record button stands in both rows, so F2 and F3 are each bound to a pair. With any
    // other count, no keys or tips are added.
    if (newA.size() == 2 && newB.size() == 2) {
        keys_->bind(Qt::Key_F2, {newA[0], newA[1]});
        keys_->bind(Qt::Key_F3, {newB[0], newB[1]});
        for (QPushButton* b : newA)
            b->setToolTip(QStringLiteral("신규고객(A)으로 새로 입력합니다."));
        for (QPushButton* b : newB)
            b->setToolTip(QStringLiteral("신규고객(B)으로 새로 입력합니다."));
    }
    // Enter is the memo's own while it has the focus.
    enter_ = new QShortcut(QKeySequence(Qt::Key_Enter), &calls);
    returnKey_ = new QShortcut(QKeySequence(Qt::Key_Return), &calls);
    // Both keypad Enter and Return run enter(); WindowShortcut keeps them to this window.
    for (QShortcut* s : {enter_, returnKey_}) {
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, [this] { enter(); });
    }
    // On each focus change, both shortcuts are disabled while this window's MemoCall has the
    // focus, so the memo receives the key as text. A widget of that name in another window does
    // not count.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        const bool memo = now && now->objectName() == QLatin1String("MemoCall") && calls_.isAncestorOf(now);
        enter_->setEnabled(!memo);
        returnKey_->setEnabled(!memo);
    });
    addMenu();
    calls.installEventFilter(this);
}

void CallCommands::addButtons(QWidget* panel, bool upper)
{
    // Buttons can only be inserted at a position in a box layout; a panel with any other layout
    // gets none.
    auto* layout = qobject_cast<QBoxLayout*>(panel->layout());
    if (!layout)
        return;
    const QString row = upper ? QStringLiteral("AdvSmoothButton2") : QStringLiteral("AdvSmoothButton1");
    // The buttons go right after SpeedButtonNewB, or at the front when that button is not in this
    // layout.
    int at = 0;
    for (int i = 0; i < layout->count(); ++i)
        if (QWidget* w = layout->itemAt(i)->widget(); w && w->objectName() == QLatin1String("SpeedButtonNewB"))
            at = i + 1;
    struct Command {
        int key;
        const char* name;
        QString caption;
        QString hint;
        void (CallCommands::*run)();
    };
    // Each name ends the object name (row plus name); enableByHooks uses it later to find the
    // buttons in both rows.
    const Command commands[] = {
        {Qt::Key_F4, "Fro", QStringLiteral(" 상담[F4]"), QStringLiteral("수신내역을 상담관리에 등록합니다"),
         &CallCommands::consultation},
        {Qt::Key_F5, "Inf", QStringLiteral(" 정보[F5]"), QStringLiteral("발신자의 상세고객정보로 이동합니다"),
         &CallCommands::information},
        {Qt::Key_F6, "Cop", QStringLiteral(" 복사[F6]"),
         QStringLiteral("현재 자료위치의 수신내역을 복사하여 고객정보로 이동합니다"), &CallCommands::copyCall},
        {Qt::Key_F10, "Sms", QStringLiteral(" 문자[F10]"),
         QStringLiteral("문자메시지(SMS)를 현재 위치의 한명에게만 전송합니다."), &CallCommands::sms},
        {Qt::Key_F11, "Prt", QStringLiteral(" 라벨[F11]"), QStringLiteral("현재 자료위치의 수신내역을 프린터로 인쇄합니다"),
         &CallCommands::label},
    };
    for (const Command& c : commands) {
        // The upper row reads one leading blank less.
        QPushButton* b = keys_->add(c.key, upper ? c.caption.mid(1) : c.caption, [this, run = c.run] { (this->*run)(); },
                                    panel);
        b->setObjectName(row + QString::fromLatin1(c.name));
        b->setToolTip(c.hint);
        // at++ keeps the five buttons in table order after the insertion point.
        layout->insertWidget(at++, b);
        b->show();   // the row may be on screen already
    }
    // Close is appended at the end of the row rather than after the commands, and it closes the
    // call window.
    QPushButton* close = keys_->add(0, upper ? QStringLiteral(" 닫기") : QStringLiteral("  닫기"),
                                    [this] { calls_.close(); }, panel);
    close->setObjectName(row + QStringLiteral("Esc"));
    layout->addWidget(close);
    close->show();
}

void CallCommands::addMenu()
{
    // Without the grid menu nothing is added, and the four stored actions stay null, which
    // enableByRights checks for.
    auto* menu = calls_.findChild<QMenu*>(QStringLiteral("PopupMenuGrid"));
    if (!menu)
        return;
    // The away-alert item already stands in the menu; only its handler is connected here.
    if (auto* away = calls_.findChild<QAction*>(QStringLiteral("PopUpMyCall")))
        connect(away, &QAction::triggered, this, [this] { awayTest(); });
    relookup_ = addInOrder(menu, QStringLiteral("&4. 고객정보 재확인 - 등록 안된 곳에서 걸려온 전화번호의 고객정보를 다시 "
                                                "한번 확인합니다"));
    delete_ = addInOrder(menu, QStringLiteral("&6. 자료삭제 - 현재 위치의 자료를 삭제합니다"));
    QAction* big = addInOrder(menu, QStringLiteral("&8. 크게보기 - 환경설정에서 최대한으로 크게보기를 테스트합니다"));
    QAction* autoClose = addInOrder(
        menu, QStringLiteral("&9. 자동닫기 - 다른 작업 중에 전화가 걸려오면 작업 중이던 창을 강제로 닫기 테스트합니다"));
    excel_ = addInOrder(menu, QStringLiteral("&a. 엑셀로 저장하기 - 화면에 보이는 자료를 엑셀파일로 저장합니다"));
    repair_ = addInOrder(menu, QStringLiteral("&b. 자료점검 - 구버전의 자료호환성문제를 점검합니다"));
    QAction* helpItem = addInOrder(menu, QStringLiteral("&d. 도 움 말 - 사용법을 간단하게 안내합니다"));
    relookup_->setObjectName(QStringLiteral("PopUpRelookup"));
    delete_->setObjectName(QStringLiteral("PopUpDelete"));
    excel_->setObjectName(QStringLiteral("PopUpExcel"));
    repair_->setObjectName(QStringLiteral("PopUpRepair"));
    // Both pop-up tests need reactions_, so without it they stay disabled.
    big->setEnabled(reactions_ != nullptr);
    autoClose->setEnabled(reactions_ != nullptr);
    connect(relookup_, &QAction::triggered, this, [this] { lookUpAgain(); });
    connect(delete_, &QAction::triggered, this, [this] { deleteCall(); });
    connect(big, &QAction::triggered, this, [this] { bigTest(); });
    connect(autoClose, &QAction::triggered, this, [this] { autoCloseTest(); });
    connect(excel_, &QAction::triggered, this, [this] { exportExcel(); });
    connect(repair_, &QAction::triggered, this, [this] { repairKeys(); });
    connect(helpItem, &QAction::triggered, this, [this] { help(); });
    // Rights are read again each time the menu opens, so a change of rights shows without
    // reopening the window.
    connect(menu, &QMenu::aboutToShow, this, [this] { enableByRights(); });
    enableByRights();
}

void CallCommands::enableByRights()
{
    // addMenu sets all four actions together, so one null check covers them.
    if (relookup_) {
        relookup_->setEnabled(CanChange());
        repair_->setEnabled(CanChange());
        delete_->setEnabled(CanDelete());
        excel_->setEnabled(CanPrint());
    }
}

void CallCommands::enableByHooks()
{
    const CallerHooks& h = calls_.hooks;
    auto enable = [this](const char* name, bool on) {
        for (const char* row : {"AdvSmoothButton1", "AdvSmoothButton2"})
            if (auto* b = calls_.findChild<QPushButton*>(QString::fromLatin1(row) + QString::fromLatin1(name)))
                b->setEnabled(on);
    };
    // Each button is enabled only when its hook is set; buttons that are not found are skipped.
    enable("Fro", bool(h.OnConsultation));
    enable("Inf", bool(h.OnOpenRecord));
    enable("Cop", h.OnRecordExists && h.OnOpenRecord && CanAdd());   // a copy adds a call
    enable("Prt", bool(h.OnPrintLabel));   // this program never assigns it
}

bool CallCommands::eventFilter(QObject* watched, QEvent* event)
{
    // Hooks may be assigned after construction, so states are refreshed on every show; the event
    // is still passed on.
    if (watched == &calls_ && event->type() == QEvent::Show) {
        enableByHooks();
        enableByRights();
    }
    return QObject::eventFilter(watched, event);
}

int CallCommands::row() const
{
    const int r = calls_.selectedRow();
    // A selection beyond the model's rows, for example after a reload shortened the list, counts
    // as none.
    return r >= 0 && r < calls_.rows().rowCount() ? r : -1;
}

void CallCommands::onRow(const std::function<void(const CallRow& r)>& command, bool needsRow)
{
    const int at = row();
    // With needsRow false, the command runs with an empty CallRow when nothing is selected.
    if (needsRow && at < 0)
        return;
    // The pause lasts until the command returns, including any dialogs it opens.
    PollPause pause(calls_.findChild<QTimer*>(QStringLiteral("TimerNetwork")));
    const CallRow r = at >= 0 ? calls_.rows().row(at) : CallRow{};   // a copy: the grid may reload
    command(r);
}

void CallCommands::consultation()
{
    onRow([this](const CallRow& r) {
        if (!calls_.hooks.OnConsultation)
            return;
        // A caller without a number is consulted without one (blanks are no number).
        const QString seri = r.seri.trimmed().isEmpty() ? QString() : seriOf(r);
        calls_.hooks.OnConsultation(seri, r.name.trimmed(), r.phone.trimmed(), r.mode);
    });
}

void CallCommands::information()
{
    onRow([this](const CallRow& r) {
        // A call without an owner number opens nothing.
        if (r.seri.trimmed().isEmpty() || !calls_.hooks.OnOpenRecord)
            return;
        // With DAYON on, the call's date goes along (the first ten characters of dateTime,
        // yyyy.MM.dd); otherwise the date is empty.
        const QString date = calls_.settings().on(QStringLiteral("DAYON")) ? r.dateTime.left(10) : QString();
        calls_.hooks.OnOpenRecord(date, r.phone.trimmed(), seriOf(r), r.mode, r.line.trimmed(), r.key.trimmed());
    });
}

void CallCommands::copyCall()
{
    onRow([this](const CallRow& r) {
        if (seriOf(r).trimmed().isEmpty() || !CheckWriteRight(WriteRight::Add))
            return;
        // The owner the call names in the log now: another PC's renumbering moves it,
        // a delete leaves the call to nobody.
        const xb::Result<CallRow> now = calls_.log().ownerOf(r);
        // A failed read is shown and the grid reloaded, because the row may no longer stand as
        // listed.
        if (!now) {
            ShowTableError(now.status());
            calls_.LoadRecentCalls();
            return;
        }
        const QString seri = seriOf(*now);
        const CallerHooks& h = calls_.hooks;
        // The copy is made only for an owner that still exists under the current number and mode.
        // The message names the number as the grid showed it.
        if (seri.trimmed().isEmpty() || !h.OnRecordExists || !h.OnRecordExists(seri, now->mode)) {
            ShowMessageOK(QStringLiteral("고객번호( ") + seriOf(r).trimmed() + QStringLiteral(" )가 존재하지 않아 복사가 안됩니다"));
            return;
        }
        CallRow copy = *now;
        copy.seri = seri;
        // With TIMON on, the copy carries the current minute instead of the original call's time,
        // in the grid's yyyy.MM.dd HH:mm form.
        if (calls_.settings().on(QStringLiteral("TIMON")))
            copy.dateTime = currentDateTime().toString(QStringLiteral("yyyy.MM.dd HH:mm"));
        const xb::Result<QString> key = calls_.log().appendCopy(copy);
        if (!key) {
            ShowTableError(key.status());
            return;
        }
        calls_.LoadRecentCalls();
        // The copy by its key: rows of the same minute may stand on either side of it.
        const int at = calls_.rows().findKey(*key);
        if (at >= 0)
            calls_.selectRow(at);
        // The record the copy was written for (renumbered meanwhile, its new number).
        const CallRow written = at >= 0 ? calls_.rows().row(at) : copy;
        // The record opens under the reloaded row's number, which may differ from seri after a
        // renumbering. The phone and line come from the original row, and the key is the copy's.
        if (h.OnOpenRecord)
            h.OnOpenRecord(calls_.settings().on(QStringLiteral("DAYON")) ? copy.dateTime.left(10) : QString(),
                           r.phone.trimmed(), seriOf(written), written.mode, r.line.trimmed(), *key);
    });
}

void CallCommands::sms()
{
    onRow([](const CallRow& r) {
        TxSMS job;
        job.Mode = QStringLiteral("P");
        job.Name = r.name.trimmed();
        QString rest, mobile;
        // CutMobileNumber splits the phone; only the mobile part becomes the recipient, and the
        // rest is dropped.
        CutMobileNumber(r.phone.trimmed(), rest, mobile);
        job.Phone = mobile;
        job.Message.clear();
        std::ignore = moduleHooks().sendSms(job);   // always 1: the vendor window tells the rest
    });
}

void CallCommands::label()
{
    onRow([this](const CallRow& r) {
        if (calls_.hooks.OnPrintLabel)
            calls_.hooks.OnPrintLabel(0, r.dateTime.left(10), r.dateTime.mid(11, 5), r.phone.trimmed(), seriOf(r));
    });
}

void CallCommands::enter()
{
    // Enter does nothing unless ENTON is set and a row is selected.
    if (!calls_.settings().on(QStringLiteral("ENTON")) || row() < 0)
        return;
    const CallRow& r = calls_.rows().row(row());
    // A call with an owner opens its record (F5). An unknown caller goes to new customer B (F3)
    // when COPON is set, otherwise to A (F2).
    const int key = !r.seri.trimmed().isEmpty()                       ? Qt::Key_F5
                    : calls_.settings().on(QStringLiteral("COPON")) ? Qt::Key_F3
                                                                    : Qt::Key_F2;
    keys_->press(key);   // only through an enabled button
}

void CallCommands::awayTest()
{
    // Runs without needing a selected row: the test alert goes to the MYCALL number with AutoSend
    // set, whatever the grid shows.
    onRow(
        [this](const CallRow&) {
            TxSMS job;
            job.Mode = QStringLiteral("P");
            job.Name = QStringLiteral("외출중");
            job.Phone = calls_.settings().value(QStringLiteral("MYCALL"));
            job.Message = QStringLiteral("알림이 테스트입니다");
            job.SendPhone.clear();   // the configured sender, as the alert itself sends
            job.AutoSend = true;
            std::ignore = moduleHooks().sendSms(job);
        },
        false);
}

void CallCommands::lookUpAgain()
{
    // The right is checked before anything else, so a user without it is never asked the question.
    if (!CheckWriteRight(WriteRight::Change))
        return;
    onRow([this](const CallRow&) {
        if (!AskYesNo(QStringLiteral("고객정보 재확인\r\r등록 안된 곳에서 걸려온 전화번호의 고객정보를 다시 한번 확인합니다\r"
                                     "처음부터가 아닌 현재위치부터 마지막위치까지 처리됩니다\r확실히 진행하겠습니까 ?\r")))
            return;
        QtTable* table = calls_.CallTable;
        // The table, its open state and the lookup hook are checked only after the user confirms.
        if (!table || !table->isOpen() || !calls_.hooks.OnLookupCaller)
            return;
        WaitCursor hourglass;
        CallRowsModel& rows = calls_.rows();
        const QString addressMode = calls_.settings().value(QStringLiteral("ADDNO"));
        const std::uint32_t count = table->recordCount();
        int updated = 0;
        xb::Status failed;
        // Runs from the selected row to the grid's end, not from the top, as the question says.
        for (int i = row(); i >= 0 && i < rows.rowCount(); ++i) {
            CallRow r = rows.row(i);
            // Rows without a record number, beyond the table's current end, or already owned are
            // passed over.
            if (!r.recNo || r.recNo > count || !r.seri.trimmed().isEmpty())
                continue;
            // Lets the window repaint and take input between lookups.
            QApplication::processEvents();
            CallerData found;
            calls_.hooks.OnLookupCaller(r.data.trimmed(), addressMode, found);
            if (found.Seri.trimmed().isEmpty())
                continue;
            if (xb::Status s = table->go(r.recNo); !s) {
                failed = s;
                break;
            }
            // Judged again under the call's lock: another PC may have given it an
            // owner since this list was read, and that owner stays (and is shown);
            // the owner found is held by its lock meanwhile.
            const xb::Result<bool> given = GiveLookedUpCaller(*table, found);
            if (!given) {
                failed = given.status();
                break;
            }
            // A call deleted meanwhile keeps its old grid row.
            if (table->deleted())
                continue;
            // The grid row takes whatever the record now holds: the owner found, or one another PC
            // gave it. Only the rows this run gave an owner are counted.
            r.name = table->trimmed(QStringLiteral("CIDNAME"));
            r.address = table->trimmed(QStringLiteral("CIDADDR"));
            r.seri = table->trimmed(QStringLiteral("CIDSERI"));
            r.mode = table->trimmed(QStringLiteral("CIDMODE"));
            r.memo = table->memo(QStringLiteral("CIDMEMO"));
            rows.set(i, r);
            if (*given)
                ++updated;
        }
        // The loop stops at the first failure; that failure is shown, followed by the count of
        // calls given an owner before it.
        if (!failed)
            ShowTableError(failed);
        ShowMessageOK(QString::number(updated) + QStringLiteral("건의 자료가 갱신되었습니다."));
    });
}

void CallCommands::deleteCall()
{
    if (!CheckWriteRight(WriteRight::Delete))
        return;
    onRow([this](const CallRow& r) {
        QtTable* table = calls_.CallTable;
        // The question is asked only when the row's record number is within the table and the
        // table can move there; otherwise the grid is just reloaded.
        if (table && table->isOpen() && r.recNo && r.recNo <= table->recordCount() && table->go(r.recNo)) {
            // The question shows the record at that number as the table holds it now, not the
            // grid's copy.
            const QString question = QStringLiteral("확실히 자료를 삭제하겠습니까 ?\r\r수신일자: ") + table->text("CIDDATE") +
                                     QStringLiteral("\r수신시간: ") + table->text("CIDTIME") + QStringLiteral("\r전화번호: ") +
                                     table->text("CIDTELE") + QStringLiteral("\r고객번호: ") + table->text("CIDSERI") +
                                     QStringLiteral("\r고객성명: ") + table->text("CIDNAME") + QStringLiteral("\r");
            // The record read under the lock must still be this call: another PC may
            // have deleted it, and its number gone to nobody else's call only by chance.
            if (AskYesNo(question))
                ShowTableError(DeleteLocked(*table, [key = r.key.trimmed()](QtTable& t) {
                    // Under the lock, the trimmed CIDSNUM is compared with the row's key; a
                    // different key fails as NotFound and nothing is deleted.
                    return t.trimmed("CIDSNUM") == key
                               ? xb::Status()
                               : xb::Status::failure(xb::ErrorKind::NotFound, "이미 삭제된 자료입니다.");
                }));
        }
        // The grid reloads whether or not anything was deleted.
        calls_.LoadRecentCalls();
    });
}

void CallCommands::bigTest()
{
    // The menu item is disabled without reactions; this check covers a direct call as well.
    if (!reactions_)
        return;
    onRow([this](const CallRow& r) {
        const CallInfo info = CallInfoOfRow(r);
        reactions_->showBig(info, FormatPhoneNumber(r.phone.trimmed()));
    });
}

void CallCommands::autoCloseTest()
{
    if (!reactions_)
        return;
    onRow([this](const CallRow& r) {
        // If no working windows are reported, or no NQRun answers, the test still runs after a
        // notice.
        if (AskWorkingWindows() == 0)
            ShowMessageOK(QStringLiteral("작업중인 창이 없지만 테스트로 자동닫기가 실행됩니다"));
        reactions_->askAutoClose(CallInfoOfRow(r), r.memo);
    });
}

void CallCommands::exportExcel()
{
    // The right is checked again at run time, not only through the menu item's state.
    if (!CanPrint())
        return;
    // Every row and column of the model goes in as its displayed text, with the header row first.
    const CallRowsModel& rows = calls_.rows();
    QList<QStringList> cells;
    QStringList head;
    for (int c = 0; c < rows.columnCount(); ++c)
        head << rows.headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    cells << head;
    for (int r = 0; r < rows.rowCount(); ++r) {
        QStringList line;
        for (int c = 0; c < rows.columnCount(); ++c)
            line << rows.data(rows.index(r, c), Qt::DisplayRole).toString();
        cells << line;
    }
    // grid lives until the function returns, past exec, so SourceGrid stays valid while the window
    // is open.
    TextRowsModel grid;
    grid.setRows(std::move(cells));
    const QString folder = joinPath(programFolder(), QStringLiteral("DOC"));
    std::ignore = makeFolder(folder);   // the export says so when it cannot write there
    FormDBF2Excel excel(&calls_);
    excel.setWindowModality(Qt::WindowModal);   // the pop-ups stay usable meanwhile
    excel.Mode = QStringLiteral("ADV");
    excel.SourceGrid = &grid;
    excel.FormKey = QStringLiteral("KVCID");
    // The file goes under DOC in the program folder, its name carrying today's date as a two-digit
    // year, month and day.
    excel.FileName = joinPath(folder, QStringLiteral("ZENTUQ-발신자") +
                                          currentDate().toString(QStringLiteral("-yy-MM-dd")) + QStringLiteral(".xlsx"));
    // When onShowExport is set, it replaces exec, so tests get the window without it blocking.
    if (onShowExport)
        onShowExport(excel);
    else
        excel.exec();
}

void CallCommands::repairKeys()
{
    if (!CheckWriteRight(WriteRight::Change))
        return;
    QtTable* table = calls_.CallTable;
    if (!table || !table->isOpen())
        return;
    if (!AskYesNo(QStringLiteral("업그레이드 작업후에 CID일련번호가 중복된 경우 이 작업을 하시면 해결됩니다\r\r확실히 "
                                 "진행하시겠습니까 ? ")))
        return;
    KeyRepair repaired;
    {
        // The wait cursor covers only the repair and the reload, so it is gone before any message
        // appears.
        WaitCursor hourglass;
        repaired = RepairDuplicateCallKeys(*table, random_);
        calls_.LoadRecentCalls();
    }
    // A failure is shown first; the count then gives the keys rewritten before it.
    if (!repaired.status)
        ShowTableError(repaired.status);
    ShowMessageOK(QStringLiteral("작업을 완료하였습니다 ") + QString::number(repaired.rewritten));
}

void CallCommands::help()
{
    std::ignore = OpenHelpPage(QStringLiteral("u_cow108"), QStringLiteral("u"));   // tells a failure itself
}

} // namespace nq
