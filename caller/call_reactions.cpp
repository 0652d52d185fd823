#include "caller/call_reactions.h"

#include "caller/auto_close.h"
#include "caller/form_kv_caller_big.h"
#include "caller/form_kv_caller_yn.h"
#include "caller/form_main_nq_caller.h"
#include "caller/popup_window.h"
#include "common/data/tx_sms.h"
#include "common/module_hooks.h"
#include "common/text/routines_phones.h"

#include <QAction>
#include <QWindow>
#include <QPlainTextEdit>
#include <QPushButton>

namespace nq {

namespace {

bool withheld(const QString& raw)
{
    const QString n = raw.trimmed();
    return n.isEmpty() || n == QLatin1String("?") || n.startsWith(QStringLiteral("발신자"));
}

void setFontColor(QPlainTextEdit* edit, const QColor& color)
{
    QPalette p = edit->palette();
    p.setColor(QPalette::Text, color);
    edit->setPalette(p);
}

} // namespace

TxSMS AwayAlertJob(const CallerSettings& settings, const CallInfo& info)
{
    TxSMS job;
    job.Mode = QStringLiteral("P");
    job.Name = QStringLiteral("알림이");
    job.Phone = settings.value(QStringLiteral("MYCALL"));
    const QString number = withheld(info.rawNumber) ? QStringLiteral("발신자표시제한") : info.displayed.trimmed();
    job.Message = number + QLatin1Char(' ') +
                  (info.memo.isEmpty() ? QStringLiteral("등록 안된 곳에서 전화가 걸려왔습니다 [알림이]")
                                       : info.name.trimmed());
    job.SendPhone.clear();   // the configured sender
    job.AutoSend = true;
    return job;
}

QString PopupNumberText(const QString& rawNumber)
{
    return withheld(rawNumber) ? QStringLiteral("발신자표시제한") : FormatPhoneNumber(rawNumber.trimmed());
}

CallReactions::CallReactions(FormKVCallerMain& calls, FormMainNQCaller* tray, FormKVCallerYN* question,
                             FormKVCallerBig* big)
    : QObject(&calls), calls_(calls), tray_(tray), question_(question), big_(big)
{
    if (question_ && !question_->OnCloseThenOpen)
        question_->OnCloseThenOpen = [](const QString& seri, const QString& mode, const QString&,
                                        const QString& callKey) {
            return CloseWindowsThenOpen(seri, mode, QString(), callKey);
        };
}

void CallReactions::attach()
{
    calls_.onLiveCall = [this](const CallInfo& info) { react(info); };
}

void CallReactions::react(const CallInfo& info)
{
    const CallerSettings& s = calls_.settings();
    const bool narrow = s.value(QStringLiteral("SCRIS")) == QLatin1String("2");
    auto* pane = calls_.findChild<QPlainTextEdit*>(narrow ? QStringLiteral("MemoCID_L") : QStringLiteral("MemoCID_R"));
    if (s.on(QStringLiteral("SCRON"))) {
        calls_.showNormal();
        calls_.raise();
    }
    if (s.on(QStringLiteral("COLON")) && pane)
        setFontColor(pane, pane->palette().color(QPalette::Text) == QColor(Qt::blue) ? QColor(Qt::red)
                                                                                     : QColor(Qt::blue));
    if (s.on(QStringLiteral("AUTGO")) && !info.memo.isEmpty() && question_ && AskWorkingWindows() > 0)
        askAutoClose(info, pane ? pane->toPlainText() : info.memo);
    if (s.on(QStringLiteral("BIGON")) && big_)
        showBig(info, PopupNumberText(info.rawNumber));
    // The PC that received the call sends the alert; every other PC that is away as
    // well only sees the call in its poll, so one call makes one SMS.
    const auto* away = calls_.findChild<QAction*>(QStringLiteral("PopUpMyCall"));
    if (away && away->isEnabled() && !info.polled) {
        TxSMS job = AwayAlertJob(s, info);
        std::ignore = moduleHooks().sendSms(job);   // the dispatcher always answers 1; the vendor window tells
    }
    if (s.on(QStringLiteral("TOPON")) && tray_) {
        tray_->LastPhone = info.displayed;
        tray_->LastSeri = info.seri;
        tray_->LastMode = info.mode;
        tray_->LastLine = info.line;
        tray_->LastCallKey = info.callKey;
        tray_->callerButton()->setText(info.displayed + QStringLiteral("\n") + info.name);
    }
}

void CallReactions::askAutoClose(const CallInfo& info, const QString& text)
{
    if (!question_)
        return;
    question_->MemoCID2->setPlainText(text);
    question_->Seri = info.seri;
    question_->Mode = info.mode;
    question_->Line = info.line;
    question_->CallKey = info.callKey;
    ShowOverModal(question_);
}

void CallReactions::showBig(const CallInfo& info, const QString& numberText)
{
    if (!big_)
        return;
    const CallerSettings& s = calls_.settings();
    const CallerHooks& h = calls_.hooks;
    // A memo being typed for the last caller is saved for that caller before this
    // one is shown; where that save is refused (said why) the pop-up keeps the last
    // caller with the typing, and this call is in the call window.
    const bool room = big_->makeRoomFor(info.seri, info.mode);
    // The call window stays on top: the pop-up it brings up for the call is held over it
    // by the window manager. A call window in the tray holds nothing, which could keep
    // the pop-up from showing at all.
    if (!big_->parentWidget()) {
        big_->winId();
        const bool shown = calls_.isVisible() && !calls_.isMinimized();
        big_->windowHandle()->setTransientParent(shown ? calls_.window()->windowHandle() : nullptr);
    }
    ShowOverModal(big_);
    if (!room)
        return;
    big_->MemoOnTop = s.on(QStringLiteral("MEMGO"));
    big_->Phone = info.displayed;
    big_->Address = info.address;
    big_->Seri = info.seri;
    big_->Mode = info.mode;
    big_->Line = info.line;
    big_->CallKey = info.callKey;
    big_->OnOpenRecord = h.OnOpenRecord;
    big_->OnNewRecord = s.on(QStringLiteral("COPON")) && h.OnNewCompany ? h.OnNewCompany : h.OnNewCustomer;
    big_->OnLoadMemo = h.OnLoadMemo;
    big_->OnSaveMemo = h.OnSaveMemo;
    big_->onMemoSaved = [this](const QString& seri, const QString& mode) { calls_.reloadMemoOf(seri, mode); };
    big_->ShowCaller(numberText, info.memo);
}

} // namespace nq
