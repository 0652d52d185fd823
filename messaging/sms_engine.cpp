/*
 * Runs SMS, LMS and MMS sending through a vendor SmsBackend, with the differences between vendors
 * chosen by an SmsPolicy. login reads the account and the two switches from the user ini, and
 * readyToSend confirms and logs in as the policy says. checkAndSend validates the screen in a
 * fixed order and hands off to sendSingle, or to sendGroup when the recipient box holds the group
 * heading. The group list recipients_ is 1-based and built by importRows; an entry marked "x" is
 * excluded, and one marked "*" is an earlier duplicate. balance_ is refreshed after sends, and
 * quiet_ silences notices and answers yes to every question. Two free functions save and restore a
 * kept message in an ini file.
 */
#include "messaging/sms_engine.h"

#include "common/data/tx_sms.h"
#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "common/settings/setting_secrets.h"
#include "common/text/code_page.h"
#include "common/text/routines_numbers.h"
#include "common/text/routines_text.h"
#include "common/widgets/form_progress.h"
#include "platform/clock.h"
#include "platform/ini_file.h"
#include "platform/text.h"

#include <tuple>
#include <QHash>

#include <cmath>
#include <optional>

namespace nq {

namespace {

// The ini section that holds the account keys, the ANSW/DUPE switches and the kept message lines.
const QString kSection = QStringLiteral("SMS");
// A kept line equal to this marks the end of the list; saveKeptLines writes it after the last
// line.
const QString kKeptTerminator = QStringLiteral("END");
constexpr int kKeptMaxLines = 250;

QString grouped(long long value)
{
    return groupedNumber(value);
}

// The price with its thousands grouped and at most (or, with fixed, exactly) two decimals.
QString price(double value, bool fixed)
{
    // Rounds to whole cents before splitting, so 12.345 becomes 1235 cents, which gives "12" with
    // 35 left over, or "12.35". Without fixed, 8.5 gives 850, then "8" and "50" chopped to "5", or
    // "8.5"; with fixed, 20 gives "20.00".
    const long long cents = std::llround(value * 100);
    QString text = grouped(cents / 100);
    const long long rest = cents % 100;
    if (fixed || rest != 0) {
        QString decimals = QStringLiteral("%1").arg(rest, 2, 10, QLatin1Char('0'));
        if (!fixed)
            while (decimals.endsWith(QLatin1Char('0')))
                decimals.chop(1);
        text += QLatin1Char('.') + decimals;
    }
    return text;
}

QString digitsOf(const QString& text)
{
    // Keeps only the characters Qt counts as digits, so dashes, blanks and parentheses drop out:
    // "010-1234-5678" becomes "01012345678".
    QString out;
    for (QChar c : text)
        if (c.isDigit())
            out += c;
    return out;
}

// The progress window of a group send: "단체발송 처리중입니다." over the entries.
// Vendors that send one request per recipient show it at every entry, with a stop
// button; the batch vendor moves it when its pacer says so, without one.
class GroupProgress {
public:
    // Exactly one of the two optionals holds a window. Only the stoppable FormProgressTerm has a
    // Cancelled flag to read.
    GroupProgress(bool stops, int count)
    {
        ProgressWindow* window = nullptr;
        if (stops) {
            term_.emplace();
            term_->SetMaximum(count);
            window = &*term_;
        } else {
            plain_.emplace();
            plain_->SetMaximum(count);
            window = &*plain_;
        }
        window->SetTitle(QStringLiteral("단체발송 처리중입니다."));
        window->show();
    }

    // Moves to the entry; true once the user pressed the stop button.
    bool stopped(int entry)
    {
        // The stoppable window is moved on every entry; the other is moved only when the pacer
        // says an update is due.
        if (term_) {
            term_->SetPosition(entry);
            return term_->Cancelled;
        }
        if (plain_ && pacer_.due())
            plain_->SetPosition(entry);
        return false;
    }
    void close()
    {
        // Resetting the optionals destroys the windows, which takes them off the screen before the
        // result notice is shown.
        term_.reset();
        plain_.reset();
    }

private:
    std::optional<FormProgressTerm> term_;
    std::optional<FormProgress> plain_;
    ProgressPacer pacer_;
};

} // namespace

QString SmsBackend::loginFailureHint() const
{
    // Appended after the backend's failure text; the leading "\r\r" starts the hint below it.
    return QStringLiteral("\r\r인터넷에 정상적으로 연결되는지 확인하시고\r"
                          "{ 부가서비스-문자메시지 회원가입 및 이용안내 }에서 아이디/패스워드를 확인하세요");
}

QString SmsBackend::blankAccountNotice() const
{
    return QStringLiteral("오류 : 아이디/패스워드가 공백이면 안됩니다\r\r"
                          "{ 부가서비스-문자메시지 회원가입 및 이용안내 }에서\r"
                          "         문자서비스(SMS)의 아이디/패스워드를 등록하세요");
}

// Inserts commas from the right on the magnitude, then puts the sign back: for 1234567, i=4 gives
// "1234,567" and i=1 gives "1,234,567".
QString groupedNumber(long long value)
{
    QString digits = QString::number(value < 0 ? -value : value);
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QLatin1Char(','));
    return value < 0 ? QLatin1Char('-') + digits : digits;
}

QString unitBalanceMessage(long long cash, double unit, long long count)
{
    // The unit price is cut to a whole number, so 18.9 is shown as 18.
    return QStringLiteral("사용 가능한 금액 : ") + groupedNumber(cash) + QStringLiteral("\r\r건당 금액 : ") +
           groupedNumber(static_cast<long long>(unit)) + QStringLiteral("\r\r사용 가능한 횟수 : ") +
           groupedNumber(count);
}

long long messagesFor(long long cash, double unit)
{
    // A zero or negative price yields 0 and avoids dividing by it; cash 10000 at 18 gives
    // floor(555.5...) = 555.
    if (unit <= 0)
        return 0;
    return static_cast<long long>(std::floor(static_cast<double>(cash) / unit));
}

QString groupHeading(int count)
{
    return QStringLiteral("단체발송(%1)").arg(count);
}

// Placed in the recipient box, the heading text is what makes checkAndSend send to the whole list;
// only the prefix is tested, so the count in brackets does not matter.
bool isGroupHeading(const QString& to)
{
    return to.startsWith(QStringLiteral("단체발송"));
}

QString capacityNotice(int leftOut)
{
    return QStringLiteral("단체발송은 최대 %1건까지 가능합니다.\r\r%2건은 발송목록에서 제외되었습니다.")
        .arg(kSmsCapacity)
        .arg(leftOut);
}

SmsEngine::SmsEngine(const SmsPolicy& policy, SmsBackend& backend)
    : policy_(&policy), backend_(backend)
{
}

void SmsEngine::showNotice(const QString& text) const
{
    // When quiet_ is set, notices are dropped and ask() answers yes, so no dialog ever blocks.
    if (!quiet_)
        ShowMessageOK(text);
}

bool SmsEngine::ask(const QString& question) const
{
    return quiet_ || AskYesNo(question);
}

bool SmsEngine::login(bool announce)
{
    // attempts_ counts every call, including one stopped by a blank account.
    ++attempts_;
    IniFile ini = programUserIni();
    id_ = ini.readString(kSection, policy_->idKey, QStringLiteral("_")).trimmed();
    password_ = ReadSettingSecret(ini, kSection, policy_->passwordKey, QStringLiteral("_")).trimmed();
    // The confirm switch (ANSW, default off) and the duplicate switch (DUPE, default on) are read
    // on each login except under NamooKeys, which keeps whatever was set before.
    if (policy_->kept != SmsPolicy::Kept::NamooKeys)
        setSwitches(ini.readString(kSection, QStringLiteral("ANSW"), QStringLiteral("N")).trimmed() == "Y",
                    ini.readString(kSection, QStringLiteral("DUPE"), QStringLiteral("Y")).trimmed() == "Y");
    // Cleared before the checks, so a blank account or a failed login leaves the engine logged
    // out.
    loggedIn_ = false;
    if (id_.isEmpty() || password_.isEmpty()) {
        showNotice(backend_.blankAccountNotice());
        return false;
    }
    QString failure;
    loggedIn_ = backend_.login(id_, password_, &failure);
    everLoggedIn_ = everLoggedIn_ || loggedIn_; // a failed login never counts as the first one
    if (!loggedIn_)
        showNotice(failure + backend_.loginFailureHint());
    else if (announce)
        showNotice(QStringLiteral("\r로그인에 성공하였습니다.\r\r"));
    return loggedIn_;
}

bool SmsEngine::readyToSend()
{
    // The question is asked only when the confirm switch is on, and only under
    // Confirm::BeforeLogin.
    if (policy_->confirm == SmsPolicy::Confirm::BeforeLogin && confirm_ && !ask(QStringLiteral("확실히 전송하겠습니까 ?")))
        return false;
    switch (policy_->loginBeforeSend) {
    case SmsPolicy::LoginBeforeSend::Always:
        return login(false);
    case SmsPolicy::LoginBeforeSend::Never:
        return true;
    case SmsPolicy::LoginBeforeSend::UntilFirst:
        // Once any login has succeeded, UntilFirst never logs in again before a send.
        return everLoggedIn_ || login(false);
    }
    // Reached only for a policy value not listed above; the send is refused.
    return false;
}

void SmsEngine::setSwitches(bool confirm, bool leaveOutDuplicates)
{
    confirm_ = confirm;
    dupe_ = leaveOutDuplicates;
}

void SmsEngine::refreshBalance()
{
    // The old cash is kept because a failed balance query must not wipe the last amount known.
    const long long cash = balance_.cash;
    balance_ = backend_.balance();
    if (!balance_.ok)
        balance_.cash = cash;
    if (!balance_.ok || (policy_->unknownPricesAsOne && balance_.smsPrice <= 0)) {
        // With unknown prices counted as one, every price becomes 1, so possibleCount equals the
        // cash; freeCount is set to 1 as well.
        if (policy_->unknownPricesAsOne) {
            balance_.smsPrice = balance_.lmsPrice = balance_.mmsPrice = 1;
            balance_.freeCount = 1;
        }
        // ok is cleared even after a successful query whose SMS price was zero, so callers see the
        // prices as not real.
        balance_.ok = false;
        showNotice(backend_.balanceFailureNotice());
    }
}

long long SmsBackend::possibleCount(const SmsBalance& b, SmsKind kind) const
{
    // LMS and MMS are told apart only by their own price; a kind other than Sms or Lms uses the
    // MMS price.
    const double unit = kind == SmsKind::Sms ? b.smsPrice : kind == SmsKind::Lms ? b.lmsPrice : b.mmsPrice;
    return messagesFor(b.cash, unit);
}

long long SmsEngine::possibleCount(SmsKind kind) const
{
    return backend_.possibleCount(balance_, kind);
}

QStringList SmsEngine::balanceLabels() const
{
    // The three texts are the cash, the SMS price (up to two decimals) and the SMS count.
    return {grouped(balance_.cash), price(balance_.smsPrice, false), grouped(possibleCount(SmsKind::Sms))};
}

QString SmsEngine::balanceMessage() const
{
    // A vendor that formats its own balance text wins; otherwise the generic text below is built.
    const QString vendors = backend_.balanceMessage(balance_);
    if (!vendors.isEmpty())
        return vendors;
    QString first = QStringLiteral("사용 가능한 금액 : ") + grouped(balance_.cash);
    // The free count is shown on the cash line only when positive.
    if (balance_.freeCount > 0)
        first += QStringLiteral("    무료 건수 : ") + grouped(balance_.freeCount);
    QStringList parts{first};
    const struct {
        const char16_t* label;
        double unit;
        SmsKind kind;
    } rows[] = {{u"   SMS 단가(가능건수) : ", balance_.smsPrice, SmsKind::Sms},
                {u"   LMS 단가(가능건수) : ", balance_.lmsPrice, SmsKind::Lms},
                {u"   MMS 단가(가능건수) : ", balance_.mmsPrice, SmsKind::Mms}};
    // Each kind gets a line with its price at exactly two decimals and its possible count in
    // brackets, and the parts are joined by a blank line.
    for (const auto& row : rows)
        parts << QString::fromUtf16(row.label) + price(row.unit, true) + QStringLiteral(" (") +
                     grouped(possibleCount(row.kind)) + QStringLiteral(")");
    return parts.join(QStringLiteral("\r\r"));
}

int SmsEngine::byteCount(const QString& message)
{
    // Counts the bytes of the trimmed text in the Korean code page; this is the number compared
    // with smsLimit.
    return cp949Length(MemoTextTrim(message));
}

QString SmsEngine::reservationText(const SmsScreen& screen, bool reserve) const
{
    // With the date and time in the yyyy.MM.dd and HH:mm form that checkAndSend compares, D has
    // eight digits and T has four.
    const QString d = digitsOf(screen.date);
    const QString t = digitsOf(screen.time);
    switch (policy_->reservation) {
    case SmsPolicy::Reservation::Digits14:
        // D, then T, then "00" seconds: 14 digits, or empty when not reserved.
        return reserve ? d + t + QStringLiteral("00") : QString();
    case SmsPolicy::Reservation::Dashed16:
        // Rebuilds D and T as "DDDD-DD-DD TT:TT", 16 characters.
        return reserve ? QStringLiteral("%1-%2-%3 %4:%5")
                             .arg(d.mid(0, 4), d.mid(4, 2), d.mid(6, 2), t.mid(0, 2), t.mid(2, 2))
                       : QString();
    case SmsPolicy::Reservation::DateAndTime:
        // Two texts for the components, separated by one blank.
        return reserve ? d + QLatin1Char(' ') + t + QStringLiteral("00") : QStringLiteral("00000000 000000");
    case SmsPolicy::Reservation::Digits12:
        // D and T with no seconds: 12 digits.
        return reserve ? d + t : QString();
    }
    return {};
}

QString SmsEngine::recipientLine(const SmsRecipient& entry, int n)
{
    // Gives the mark, the number right-justified to five, ")  ", the phone padded to 16 bytes and
    // the name; n=12 gives "   12)  ".
    return entry.Mark + QString::number(n).rightJustified(5) + QStringLiteral(")  ") +
           padRightToBytes(entry.Phone, 16) + entry.Name;
}

bool SmsEngine::toggleExclusion(int line)
{
    // line is 0-based while recipients_ is 1-based, hence the +1 below.
    if (line < 0 || line >= recipients_.Count)
        return false;
    SmsRecipient& entry = recipients_.at(line + 1);
    if (entry.Mark != QStringLiteral("x")) {
        entry.Mark = QStringLiteral("x");
        ++recipients_.ExcludeCount;
    } else {
        // The second toggle always writes a blank, whatever mark the entry had before it was
        // excluded.
        entry.Mark = QStringLiteral(" ");
        --recipients_.ExcludeCount;
    }
    return true;
}

bool SmsEngine::takes(const SmsRecipient& entry) const
{
    if (entry.Mark == QStringLiteral("x"))
        return false;
    // An earlier duplicate is left out only while the duplicate switch is on.
    return !(dupe_ && entry.Mark == QStringLiteral("*"));
}

int SmsEngine::sendCount() const
{
    int n = 0;
    for (int i = 1; i <= recipients_.Count; ++i)
        n += takes(recipients_.at(i)) ? 1 : 0;
    return n;
}

int SmsEngine::duplicatesLeftOut() const
{
    // Counts "*" entries only when they are really left out. An entry toggled to "x" has lost its
    // "*" and is not counted here.
    if (!dupe_)
        return 0;
    int n = 0;
    for (int i = 1; i <= recipients_.Count; ++i)
        n += recipients_.at(i).Mark == QStringLiteral("*") ? 1 : 0;
    return n;
}

int SmsEngine::importRows(const QVector<QPair<QString, QString>>& rows)
{
    // Any earlier list is dropped. The return value is the number of rows beyond kSmsCapacity, for
    // capacityNotice.
    recipients_.clear();
    // The last occurrence of a number stays unmarked: walk from the end, remembering
    // the numbers seen after the row.
    QVector<int> taken;
    int leftOut = 0;
    for (int i = 0; i < rows.size(); ++i) {
        // A row without a phone is skipped and not counted as left out.
        if (rows[i].first.isEmpty())
            continue;
        if (taken.size() < kSmsCapacity)
            taken.push_back(i);
        else
            ++leftOut;
    }
    QVector<bool> earlier(taken.size(), false);
    QHash<QString, bool> seen;
    for (qsizetype k = taken.size() - 1; k >= 0; --k) {
        const QString& phone = rows[taken[k]].first;
        // For phones A, B, A the walk marks index 2 unseen, then 1, then 0 seen, so only the first
        // A gets "*" and DupCount becomes 1.
        earlier[k] = seen.contains(phone);
        seen.insert(phone, true);
    }
    for (qsizetype k = 0; k < taken.size(); ++k) {
        SmsRecipient entry;
        entry.Phone = rows[taken[k]].first;
        entry.Name = rows[taken[k]].second;
        if (earlier[k]) {
            entry.Mark = QStringLiteral("*");
            ++recipients_.DupCount;
        }
        std::ignore = recipients_.add(std::move(entry)); // room was counted above
    }
    return leftOut;
}

SmsKind SmsEngine::kindOf(const SmsScreen& screen) const
{
    // The SMS box wins even when a photo is attached; otherwise a photo makes MMS and none makes
    // LMS.
    if (screen.sms)
        return SmsKind::Sms;
    return screen.photo.isEmpty() ? SmsKind::Lms : SmsKind::Mms;
}

QString SmsEngine::number(const QString& phone) const
{
    // Under sendsDigitsOnly the vendor receives "01012345678" for "010-1234-5678".
    return policy_->sendsDigitsOnly ? digitsOf(phone) : phone;
}

SmsEngine::Result SmsEngine::checkAndSend(SmsScreen& screen)
{
    // A character the code page cannot hold would reach the phone as '?': the message
    // is refused by the box holding it, before anything is asked or sent.
    for (const auto& [name, text] : {std::pair{QStringLiteral("메시지"), screen.message},
                                     std::pair{QStringLiteral("문자제목"), screen.title}})
        if (const QString why = CodePageRefusal(name, text, QStringLiteral("전송")); !why.isEmpty()) {
            showNotice(why);
            return {};
        }
    // Worked out now, then again below if the user agrees to a reservation.
    QString reservation = reservationText(screen, screen.reserve);
    const QString sender = screen.from.trimmed();
    const QString message = MemoTextTrim(screen.message);
    const int bytes = byteCount(screen.message);

    // Only the Refuse policy stops an overlong SMS here; other policies let it through.
    if (screen.sms && bytes > policy_->smsLimit && policy_->overlong == SmsPolicy::Overlong::Refuse) {
        showNotice(QStringLiteral("SMS 문자전송 글자수(%1)를 초과하였습니다").arg(policy_->smsLimit));
        return {};
    }
    if (policy_->asksReservation) {
        // The strings are compared as text, which orders them by time because both use the same
        // fixed-width form.
        const QString when = screen.date + QLatin1Char(' ') + screen.time;
        const QString now = currentDateTime().toString(QStringLiteral("yyyy.MM.dd HH:mm"));
        // A quiet engine never asks, so it sends a later time at once without reserving it.
        if (!screen.reserve && !quiet_ && when > now) {
            if (!AskYesNo(QStringLiteral("바로 전송하지않고 ") + when + QStringLiteral(" 예약전송하시겠습니까 ?")))
                return {};
            screen.reserve = true;
            reservation = reservationText(screen, true);
        }
        // Answering yes sends the SMS; kindOf ignores the photo whenever the SMS box is checked.
        if (screen.sms && !screen.photo.isEmpty() &&
            !ask(QStringLiteral("사진을 보내려면 MMS를 체크해야합니다.  사진은 빼고 SMS로 보내겠습니까 ?")))
            return {};
    }
    if (!screen.sms && screen.title.trimmed().isEmpty()) {
        if (policy_->title == SmsPolicy::Title::FirstLines) {
            const QStringList lines = screen.message.split(QLatin1Char('\n'));
            // Joins the first two lines trimmed: " Hello \n World \n..." becomes "HelloWorld".
            screen.title = lines.value(0).trimmed() + lines.value(1).trimmed();
        } else if (policy_->title == SmsPolicy::Title::Required) {
            showNotice(QStringLiteral("LMS/MMS 문자전송에는 문자제목이 필요합니다"));
            // focusTitle tells the window to put the cursor in the title box.
            Result r;
            r.focusTitle = true;
            return r;
        }
    }
    if (policy_->confirm == SmsPolicy::Confirm::BeforeChecks) {
        // A text message without a photo that would fit an SMS is always questioned about the
        // cost, even with the confirm switch off.
        if (!screen.sms && screen.photo.isEmpty() && bytes <= policy_->smsLimit) {
            if (!ask(QString::number(policy_->smsLimit) +
                     QStringLiteral("바이트 미만은 SMS로 전송하시면 금액이 저렴합니다. 확실히 MMS로 전송하겠습니까 ?")))
                return {};
        } else if (confirm_ && !ask(QStringLiteral("확실히 전송하겠습니까 ?"))) {
            return {};
        }
    }
    // The checks, each stopping at the first failure.
    switch (policy_->senderCheck) {
    case SmsPolicy::SenderCheck::AtLeast4:
        if (sender.size() < 4) {
            showNotice(QStringLiteral("오류 : 보내는 사람 전화번호를 4자리 이상 입력하세요"));
            return {};
        }
        break;
    case SmsPolicy::SenderCheck::NotBlank:
        if (sender.isEmpty()) {
            showNotice(policy_->senderBlankText);
            return {};
        }
        break;
    case SmsPolicy::SenderCheck::DigitsNotBlank:
        if (digitsOf(sender).isEmpty()) {
            showNotice(policy_->senderBlankText);
            return {};
        }
        break;
    }
    if (message.trimmed().isEmpty()) {
        showNotice(QStringLiteral("오류 : 보낼 메시지가 공백이면 안됩니다"));
        return {};
    }
    // The group is routed before the single recipient check, since the heading is not a phone
    // number.
    if (isGroupHeading(screen.to))
        return sendGroup(screen, sender, message, reservation);
    const QString to = screen.to.trimmed();
    const QString checked = policy_->recipientDigits ? digitsOf(to) : to;
    // With recipientDigits, "010-123-4567" leaves ten digits and passes; the unstripped text is
    // passed on and number() strips it later if the policy says so.
    if (checked.size() < 10) {
        showNotice(QStringLiteral("오류 : 받을사람 전화번호가 올바르지 않습니다"));
        return {};
    }
    return sendSingle(screen, sender, to, reservation, message);
}

SmsEngine::Result SmsEngine::sendSingle(const SmsScreen& screen, const QString& sender, const QString& recipient,
                                        const QString& reservation, const QString& message)
{
    SmsRequest request;
    request.kind = kindOf(screen);
    request.sender = sender;
    request.recipient = number(recipient);
    request.reservation = reservation;
    request.title = cutToBytes(screen.title.trimmed(), policy_->titleMax);
    request.message = message;
    request.recipientName = screen.recipientName;
    SmsReply reply;
    // An MMS whose photo upload returns no file name gets the backend's photo failure reply and is
    // never sent.
    if (request.kind == SmsKind::Mms)
        request.photoFile = backend_.uploadPhoto(screen.photo);
    if (request.kind == SmsKind::Mms && request.photoFile.isEmpty())
        reply = backend_.photoFailed();
    else
        reply = backend_.sendOne(request);
    Result result;
    if (!backend_.succeeded(reply)) {
        const QString notice = backend_.failureNotice(reply);
        // A failed send also refreshes the balance, so the shown amount matches what the vendor
        // kept.
        if (!notice.isEmpty()) // a vendor that knows nothing of the failure says nothing
            showNotice(notice);
        result.outcome = Outcome::Failed;
        refreshBalance();
        return result;
    }
    showNotice(backend_.successNotice(request.kind));
    result.outcome = Outcome::Sent;
    result.closeWindow = screen.closeAfterSend;
    // When the window is about to close, the balance query is skipped.
    if (!result.closeWindow)
        refreshBalance();
    return result;
}

bool SmsEngine::balanceCovers(SmsKind kind, int count) const
{
    // With no balance check, a group is sent even when the count exceeds the balance.
    if (policy_->balanceCheck == SmsPolicy::BalanceCheck::None)
        return true;
    return count <= possibleCount(kind);
}

SmsEngine::Result SmsEngine::sendGroup(const SmsScreen& screen, const QString& sender, const QString& message,
                                       const QString& reservation)
{
    const SmsKind kind = kindOf(screen);
    const int toSend = sendCount();
    if (!balanceCovers(kind, toSend)) {
        const QString label = kind == SmsKind::Sms   ? QStringLiteral("SMS 가능건수 : ")
                              : kind == SmsKind::Lms ? QStringLiteral("LSM 가능건수 : ")
                                                     : QStringLiteral("MMS 가능건수 : ");
        showNotice(backend_.groupBalanceNotice(toSend, label + grouped(possibleCount(kind))));
        return {};
    }
    SmsRequest request;
    request.kind = kind;
    request.sender = sender;
    request.reservation = reservation;
    request.title = cutToBytes(screen.title.trimmed(), policy_->titleMax);
    if (kind == SmsKind::Mms) {
        request.photoFile = backend_.uploadPhoto(screen.photo);
        if (request.photoFile.isEmpty()) {
            showNotice(QStringLiteral("첨부된 사진파일을 서버로 전송하는 과정에서 오류가 발생하였습니다. "
                                      "고객지원실로 문의주세요"));
            return {};
        }
    }
    // Per-recipient text is built only when the policy allows it and the message holds .NAME or
    // .DATE in any case; .DATE takes the entry's Extra field.
    const bool personal = policy_->replacesNameDate &&
                          (message.contains(QStringLiteral(".NAME"), Qt::CaseInsensitive) ||
                           message.contains(QStringLiteral(".DATE"), Qt::CaseInsensitive));
    long long accepted = 0;
    int posted = 0, errors = 0;
    bool failed = false;
    SmsReply failure;
    // Each non-empty batch gets the next sequence number from 1. Accepted counts are summed,
    // errors are counted, and only the first failing reply is kept for the notice.
    const auto post = [&] {
        if (request.numbers.isEmpty())
            return; // an empty batch sends nothing
        request.sequence = ++posted;
        const SmsReply reply = backend_.sendBatch(request);
        if (backend_.succeeded(reply)) {
            accepted += reply.accepted;
        } else {
            ++errors;
            if (!failed) {
                failed = true;
                failure = reply;
            }
        }
        request.numbers.clear();
        request.names.clear();
    };
    // The window keeps painting while the loop runs; where the vendor sends one
    // request per recipient, the user may stop it before the next one.
    GroupProgress progress(policy_->groupStops, recipients_.Count);
    bool stopped = false;
    for (int i = 1; i <= recipients_.Count; ++i) {
        if (progress.stopped(i)) {
            stopped = true;
            break;
        }
        const SmsRecipient& entry = recipients_.at(i);
        if (!takes(entry))
            continue;
        request.message = personal ? ReplaceAll(ReplaceAll(message, QStringLiteral(".NAME"), entry.Name.trimmed()),
                                                QStringLiteral(".DATE"), entry.Extra.trimmed())
                                   : message;
        request.numbers << number(entry.Phone);
        request.names << entry.Name;
        // A batch is posted as soon as it reaches batchSize; the remainder goes out after the
        // loop.
        if (request.numbers.size() >= policy_->batchSize)
            post();
    }
    // Posts the last partial batch, and also the part gathered before a stop.
    post();
    progress.close();

    Result result;
    const int duplicates = duplicatesLeftOut();
    const QString duplicateLine =
        duplicates > 0 ? QStringLiteral("%1개의 자료가 중복되어 발송에서 제외되었습니다").arg(duplicates) : QString();
    // A group the user stopped is not called complete: it says how far it got.
    const QString stoppedLine =
        QStringLiteral("단체발송을 중지하였습니다 ( %1건 중 %2건 발송 )").arg(toSend).arg(posted);
    // In this branch posted counts requests, one per recipient. Any error makes the outcome
    // Failed, even when the user stopped the loop.
    if (policy_->groupCountsErrors) {
        // One request per recipient: a failed one is counted, never called sent.
        showNotice(QStringList{stopped ? stoppedLine : backend_.groupDoneLine(kind, posted), duplicateLine,
                               errors > 0 ? QStringLiteral("%1개의 자료가 전송시에 오류가 발생하였습니다").arg(errors)
                                          : QString(),
                               QStringLiteral("성공여부는 [전송결과조회]에서 확인이 가능합니다")}
                       .join(QLatin1Char('\r')));
        result.outcome = errors > 0 ? Outcome::Failed : stopped ? Outcome::Stopped : Outcome::Sent;
    } else if (failed) {
        showNotice(backend_.failureNotice(failure) + QStringLiteral("\r\r") +
                   QStringLiteral("단체발송 %1건 중 %2건만 접수되었습니다").arg(toSend).arg(accepted) +
                   QStringLiteral("\r성공여부는 [전송결과조회]에서 확인이 가능합니다"));
        result.outcome = Outcome::Failed;
    } else {
        showNotice(QStringList{stopped ? stoppedLine : QStringLiteral("단체발송을 완료하였습니다 ( %1 )").arg(toSend),
                               duplicateLine,
                               QStringLiteral("%1개의 자료가 전송되었습니다").arg(accepted),
                               QStringLiteral("성공여부는 [전송결과조회]에서 확인이 가능합니다")}
                       .join(QLatin1Char('\r')));
        // A stopped group is still reported as Sent in this branch, although its notice says how
        // far it got.
        result.outcome = Outcome::Sent;
    }
    // The balance is refreshed after every group, whatever its outcome.
    refreshBalance();
    return result;
}

void saveKeptLines(const QString& iniPath, const QStringList& lines, const QString& title)
{
    IniFile ini(iniPath);
    QVector<IniFile::Value> values;
    int i = 0;
    // Lines beyond 250 are dropped. Each line is stored with a leading "/", so a line reading
    // "END" is not taken as the terminator.
    for (; i < lines.size() && i < kKeptMaxLines; ++i)
        values.push_back({kSection, QStringLiteral("SENDMESS%1").arg(i, 3, 10, QLatin1Char('0')),
                          QLatin1Char('/') + lines[i]});
    // The terminator takes the next index: three lines are SENDMESS000 to SENDMESS002, and
    // SENDMESS003 holds END.
    values.push_back({kSection, QStringLiteral("SENDMESS%1").arg(i, 3, 10, QLatin1Char('0')), kKeptTerminator});
    values.push_back({kSection, QStringLiteral("SENDHEAD"), title});
    std::ignore = ini.writeStrings(values); // a lost kept message only means an empty box next time
}

QStringList restoreKeptLines(const QString& iniPath, QString* title)
{
    const IniFile ini(iniPath);
    QStringList lines;
    for (int i = 0; i < kKeptMaxLines; ++i) {
        const auto value = ini.find(kSection, QStringLiteral("SENDMESS%1").arg(i, 3, 10, QLatin1Char('0')));
        // Stops at the first missing key, at the terminator, or after 250 lines; mid(1) removes
        // the "/" added when saving.
        if (!value || value->startsWith(kKeptTerminator))
            break;
        lines << value->mid(1);
    }
    // title may be null when only the lines are wanted; a missing SENDHEAD gives "_".
    if (title)
        *title = ini.readString(kSection, QStringLiteral("SENDHEAD"), QStringLiteral("_"));
    return lines;
}

} // namespace nq
