/*
 * Turns kt_ client events and the nine lg_ lines' ring events into IncomingCall values for
 * deliver, passes kt_ text messages straight to the window's LogIncomingSms, and adds the dial and
 * missed-import items to the grid menu. The constructor wires every client handler once. start
 * re-reads the accounts and logs in kt_ and then the lg_ lines, each login first ending the one
 * left by the previous start. The missed import reads a count, then the list, logs each item once
 * by its key through the window's log, and acknowledges it to the client unless it was added but
 * not written.
 */
#include "caller/caller_operators.h"

#include "caller/form_kv_caller_main.h"
#include "caller/maker_notice.h"
#include "caller/operator_events.h"
#include "common/settings/messages.h"
#include "common/settings/wait_cursor.h"
#include "common/text/routines_phones.h"
#include "platform/clock.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>

#include <algorithm>

namespace nq {

namespace {

// startKt sets the window title to this caption plus " : " and a status, and trims it back to the
// bare caption when the title begins that way.
const QString kCaption = QStringLiteral(" CID 수신내역");
// ktCallKey cuts every key to this many characters, so a "qS" prefix with a 30-character sequence
// keeps only the first 23 characters.
constexpr int kKeyWidth = 23;   // CIDSNUM

// The same layout that ktDateTime produces, so live rows and fetched rows carry one time format.
QString now()
{
    return currentDateTime().toString(QStringLiteral("yyyy.MM.dd HH:mm"));
}

// "YYYY-MM-DD HH:MM" as the client writes it, to "YYYY.MM.DD HH:MM".
QString ktDateTime(const QString& text)
{
    // Takes characters 0-3, 5-6, 8-9 and 11-15 and drops any seconds after them. A shorter text
    // yields shorter pieces, but the dots and the space are still added.
    return text.mid(0, 4) + "." + text.mid(5, 2) + "." + text.mid(8, 2) + " " + text.mid(11, 5);
}

// The grid menu keeps its items in the order of their "&x." prefixes, whoever adds them.
void addInOrder(QMenu* menu, QAction* action)
{
    // The comparison is on the whole text, so "&1." < "&3." < "&c." because digits sort before
    // letters. The action goes before the first non-separator with a greater text and lands after
    // any item with equal text. When no item is greater, it is appended at the end.
    for (QAction* other : menu->actions())
        if (!other->isSeparator() && other->text() > action->text()) {
            menu->insertAction(other, action);
            return;
        }
    menu->addAction(action);
}

} // namespace

// A CR goes in before each LF that the original text does not already precede with a CR, so
// "a\nb\r\nc" becomes "a\r\nb\r\nc".
CallRow messageRow(const IncomingSms& sms, const CallerData& caller, const QString& bufferedMark)
{
    QString text;
    for (int i = 0; i < sms.message.size(); ++i) {
        if (sms.message[i] == QLatin1Char('\n') && (i == 0 || sms.message[i - 1] != QLatin1Char('\r')))
            text += QLatin1Char('\r');
        text += sms.message[i];
    }
    CallRow row;
    row.dateTime = sms.dateTime;
    // phone holds the formatted number for display, while data keeps the trimmed number as
    // received.
    row.phone = FormatPhoneNumber(sms.caller.trimmed());
    row.seri = caller.Seri;
    row.name = caller.Name;
    row.address = caller.Addr1.trimmed() + " " + caller.Addr2.trimmed();
    row.mode = caller.Mode;
    row.line = sms.calleeLabel;
    row.data = sms.caller.trimmed();
    row.memo = " 고 객 명: " + caller.Name + "\r\n\r\n" + text;
    row.buff = bufferedMark;
    // Message rows get status "S"; missed calls fetched from kt_ get "T".
    row.stat = QStringLiteral("S");
    row.key = sms.callKey;
    return row;
}

// An empty key leaves the item unlogged, but the fetch loops still acknowledge it because
// acknowledge starts true.
QString ktCallKey(const QString& prefix, const QString& sequence)
{
    const QString s = sequence.trimmed();
    return s.isEmpty() ? QString() : (prefix + s).left(kKeyWidth);
}

// The handlers capture this, so they must not outlive this object. deliver is checked on every
// event, so an unset deliver drops calls silently.
CallerOperators::CallerOperators(FormKVCallerMain& window)
    : window_(window), kt_(makeKtClient())
{
    kt_->OnEventCID = [this](const KtCallEvent& e) {
        IncomingCall call;
        call.calleeLabel = e.callee;
        call.dateTime = now();
        call.number = e.caller;
        // Only results "200" and "201" leave the buffered mark empty; any other result marks the
        // row "B".
        const bool answered = e.result == QLatin1String("200") || e.result == QLatin1String("201");
        call.bufferedMark = answered ? QString() : QStringLiteral("B");
        call.callKey = ktCallKey(QStringLiteral("q"), e.callSequence);
        if (deliver)
            deliver(call);
    };
    kt_->OnEventSMS = [this](const KtMessageEvent& e) {
        window_.LogIncomingSms({e.callee, now(), e.caller, e.message, ktCallKey(QStringLiteral("qS"), e.sequence)});
    };
    // n is 1-based and captured per line. Before start fills accounts_, the label stays empty
    // because lgLines is still empty.
    for (int n = 1; n <= 9; ++n) {
        auto& line = lg_[std::size_t(n - 1)];
        line = makeLgLine(n);
        line->OnSendRingEvent = [this, n](const QString& text) {
            const LgRing ring = parseLgRing(text);
            // Only direction "0" is logged; any other value returns without delivering.
            if (ring.direction != QLatin1String("0"))
                return;   // the line dials out: nothing to log
            IncomingCall call;
            if (std::size_t(n) <= accounts_.lgLines.size())
                call.calleeLabel = accounts_.lgLines[std::size_t(n - 1)].id;
            call.dateTime = now();
            call.number = ring.caller;
            if (deliver)
                deliver(call);
        };
    }
    // When no menu with that object name exists, neither item is added and dial_ and missed_ stay
    // null.
    if (auto* menu = window_.findChild<QMenu*>(QStringLiteral("PopupMenuGrid"))) {
        auto* dial = new QAction(QStringLiteral("&1. 전화걸기 - 현재위치의 고객에게 전화를 겁니다 ( LG U+ 고객만 )"), menu);
        dial->setObjectName(QStringLiteral("PopUpCall"));
        // The connection's context is the action itself, so the connection ends when the action is
        // deleted.
        QObject::connect(dial, &QAction::triggered, dial, [this] { dialSelected(); });
        addInOrder(menu, dial);
        auto* missed = new QAction(QStringLiteral("&c. 부재중확인 - KT OPEN API의 부재중전화를 확인합니다 "), menu);
        missed->setObjectName(QStringLiteral("PopUpKtMissed"));
        QObject::connect(missed, &QAction::triggered, missed, [this] { FetchKtMissed(); });
        addInOrder(menu, missed);
        dial_ = dial;
        missed_ = missed;
    }
}

// The menu is the actions' parent. QPointer turns an action the menu already deleted into null,
// and deleting null does nothing.
CallerOperators::~CallerOperators()
{
    delete dial_;
    delete missed_;
}

// The settings are ignored; the accounts are re-read on every start, so changed accounts take
// effect at the next start.
void CallerOperators::start(const CallerSettings&)
{
    accounts_ = readOperatorAccounts();
    startKt();
    startLg();
}

void CallerOperators::report(const QString& line)
{
    if (status)
        status(line);
}

void CallerOperators::startKt()
{
    // Runs the event loop a thousand times so pending client events are handled before logout.
    if (ktLoggedIn_) {
        // Let the client's pending events arrive before the old login ends.
        for (int i = 0; i < 1000; ++i)
            QCoreApplication::processEvents();
        kt_->logout();
        ktLoggedIn_ = false;
    }
    // The caption tells the KT login only while KT is in use.
    if (window_.windowTitle().startsWith(kCaption + " : "))
        window_.setWindowTitle(kCaption);
    if (accounts_.ktUse != QLatin1String("Y"))
        return;
    if (!kt_->installed()) {
        window_.setWindowTitle(kCaption + " : ☏ KT OPEN API: " + ktMissingText());
        return;
    }
    // The title shows the login code's text whether or not the login worked; only code 200 counts
    // as logged in.
    const int code = kt_->login(1, ktAuthKey(), accounts_.ktUser, accounts_.ktPassword);
    window_.setWindowTitle(kCaption + " : ☏ KT OPEN API: " + ktCaptionText(code));
    ktLoggedIn_ = code == 200;
    if (ktLoggedIn_)
        ReportKtLines();
}

void CallerOperators::ReportKtLines()
{
    // The notice's result is ignored, so a failed post never affects the login.
    std::ignore = postMakerNotice(QStringLiteral("/call/csprogram/csMemCallQook.asp"),
                    {{QStringLiteral("MODE"), QStringLiteral("GUEST")},
                     {QStringLiteral("KTOATL"), kt_->lineList().join(QLatin1Char(','))}});
}

void CallerOperators::startLg()
{
    if (lgLoggedIn_)
        LogoutLgLines();
    if (accounts_.lgUse == QLatin1String("Y"))
        LoginLgLines();
}

// Every line's flag is reset first. A line outside the account list, or without use "Y", stays
// out. The id is stripped of blanks and dashes and the password of spaces. lgLoggedIn_ is true
// when at least one line logged in.
void CallerOperators::LoginLgLines()
{
    bool any = false;
    for (int n = 1; n <= 9; ++n) {
        const std::size_t i = std::size_t(n - 1);
        lgLineIn_[i] = false;
        if (i >= accounts_.lgLines.size() || accounts_.lgLines[i].use != QLatin1String("Y"))
            continue;
        const OperatorAccounts::Line& line = accounts_.lgLines[i];
        if (!lg_[i]->installed()) {
            report(lgMissingText(line.id));
            continue;
        }
        if (lg_[i]->login(withoutBlanksAndDashes(line.id), QString(line.password).remove(QLatin1Char(' ')), {})) {
            lgLineIn_[i] = true;
            any = true;
            report("LG U+ 로그인 성공함 전화번호(" + line.id + ")");
        }
    }
    lgLoggedIn_ = any;
}

// Only lines flagged as logged in are logged out, so a line that failed its login gets no logout
// call.
void CallerOperators::LogoutLgLines()
{
    for (std::size_t i = 0; i < lg_.size(); ++i)
        if (lgLineIn_[i]) {
            lg_[i]->logout();
            lgLineIn_[i] = false;
        }
    lgLoggedIn_ = false;
}

// Without the window's hook, the result is an empty CallerData: Mode "P", empty Seri, Row 0.
CallerData CallerOperators::lookup(const QString& number, const QString& addressMode) const
{
    CallerData caller;
    if (window_.hooks.OnLookupCaller)
        window_.hooks.OnLookupCaller(number, addressMode, caller);
    return caller;
}

// imported_ counts only this run. The grid is reloaded only when at least one row was added.
void CallerOperators::FetchKtMissed()
{
    if (!ktLoggedIn_)
        return;
    WaitCursor hourglass;
    imported_ = 0;
    FetchKtMissedCalls();
    FetchKtMissedSms();
    if (imported_ > 0)
        window_.LoadRecentCalls();
}

void CallerOperators::countImported(const CallLog::Logged& logged, bool& acknowledge)
{
    // Every added row is counted, including one not written, so the reload can follow even when
    // nothing reached the log.
    if (logged.kind == CallLog::Logged::Added)
        ++imported_;
    // A row that reached neither the log nor the spool is asked for again next time.
    acknowledge = logged.kind != CallLog::Logged::Added || logged.written;
}

void CallerOperators::FetchKtMissedCalls()
{
    const int count = kt_->missedCallCount(1);
    const std::vector<KtMissedCall> items = kt_->missedCalls(1, 0, count);
    // The list is walked from its last item to its first.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        CallRow row;
        row.key = ktCallKey(QStringLiteral("q"), it->sequence);
        bool acknowledge = true;
        // A key that is already logged is not logged again but is still acknowledged, so the
        // client stops offering it.
        if (!row.key.isEmpty() && !window_.log().isLogged(row.key)) {
            const QString number = it->caller.trimmed();
            // The address mode for calls comes from the "ADDNO" setting, while messages always
            // look up with "N".
            const CallerData caller = lookup(number, window_.settings().value(QStringLiteral("ADDNO")));
            row.dateTime = ktDateTime(it->dateTime);
            row.phone = FormatPhoneNumber(number);
            row.seri = caller.Seri;
            row.name = caller.Name;
            row.address = caller.Addr1.trimmed() + " " + caller.Addr2.trimmed();
            row.mode = caller.Mode;
            row.line = it->callee;
            row.data = number;
            row.memo = caller.Memo;
            row.buff = QStringLiteral("B");
            row.stat = QStringLiteral("T");
            countImported(window_.log().logOnce(row), acknowledge);
        }
        if (acknowledge)
            kt_->acknowledgeCall(it->sequence);
    }
}

void CallerOperators::FetchKtMissedSms()
{
    const int count = kt_->missedMessageCount(1);
    const std::vector<KtMissedMessage> items = kt_->missedMessages(1, 0, count);
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        const IncomingSms sms{it->callee, ktDateTime(it->dateTime), it->caller, it->text,
                              ktCallKey(QStringLiteral("qS"), it->sequence)};
        bool acknowledge = true;
        if (!sms.callKey.isEmpty() && !window_.log().isLogged(sms.callKey))
            countImported(window_.log().logOnce(messageRow(sms, lookup(sms.caller.trimmed(), QStringLiteral("N")),
                                                           QStringLiteral("B"))),
                          acknowledge);
        if (acknowledge)
            kt_->acknowledgeMessage(it->sequence);
    }
}

void CallerOperators::dialSelected()
{
    const int row = window_.selectedRow();
    if (row < 0)
        return;
    const QString number = dialDigits(window_.rows().row(row).phone);
    if (number.isEmpty()) {
        ShowMessageOK(QStringLiteral("이 수신내역에는 전화번호가 없어 전화를 걸 수 없습니다."));
        return;
    }
    // accounts_.lgLine is a 0-based index clamped to 0..8; a value of 12 uses index 8, and the
    // message shows it as "09".
    const int line = std::clamp(accounts_.lgLine, 0, 8);
    if (!lgLineIn_[std::size_t(line)]) {
        ShowMessageOK(QStringLiteral("LG U+ 인터넷전화 회선%1이 로그인되어 있지 않아 전화를 걸 수 없습니다.\r"
                                     "환경설정의 인터넷전화(070)에서 회선을 확인하십시오.")
                          .arg(line + 1, 2, 10, QLatin1Char('0')));
        return;
    }
    lg_[std::size_t(line)]->makeCall(number, {}, {});
}

} // namespace nq
