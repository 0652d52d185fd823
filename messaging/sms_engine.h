// The send engine every SMS vendor window runs on: the recipient marks, the byte
// counter, the reservation text, the checks before sending in their order, the group
// loop and its summary, the balance labels and the quiet switch. It reads what the
// window shows (SmsScreen), asks its questions and shows its notices through the
// message routines, and talks to the vendor only through an SmsBackend; it owns no
// widget but the progress window of a group send, and opens no table.
//
//     MunjaneBackend backend;
//     SmsEngine engine(smsPolicy("5"), backend);
//     engine.login(false);
//     SmsScreen screen{.to = "010-1234-5678", .from = "02-555-0000", .message = "안녕하세요"};
//     engine.checkAndSend(screen);
#pragma once

#include "common/data/tx_sms.h"
#include "messaging/sms_policy.h"

#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

namespace nq {

enum class SmsKind { Sms, Lms, Mms };

struct SmsBalance {
    bool ok = false;
    long long cash = 0;
    double smsPrice = 0, lmsPrice = 0, mmsPrice = 0;
    long long freeCount = 0;
};

// One request to a vendor: a single number (recipient) or a batch (numbers).
struct SmsRequest {
    SmsKind kind = SmsKind::Sms;
    QString sender;
    QString recipient;
    QStringList numbers;
    QString reservation;  // empty: now
    QString title;
    QString message;
    QString photoFile;    // the stored name from uploadPhoto (photo sends)
    QString recipientName; // single send: the name beside the number, when known
    QStringList names;    // batch: the entries' names, beside numbers
    int sequence = 0;     // group: the number of this request within the send; 0 single
};

struct SmsReply {
    int code = 0;
    QString text;          // the vendor's text (second field)
    long long accepted = 0; // group: numbers the vendor took
};

// One vendor's protocol. Every call blocks until the vendor answered or failed; a
// failure comes back as a reply like any other.
class SmsBackend {
public:
    virtual ~SmsBackend() = default;
    // True when the account logged in; else the failure notice to show.
    virtual bool login(const QString& id, const QString& password, QString* failureNotice) = 0;
    virtual SmsBalance balance() = 0;
    virtual SmsReply sendOne(const SmsRequest& request) = 0;
    virtual SmsReply sendBatch(const SmsRequest& request) = 0;
    // The vendor's name for the uploaded photo, empty when the upload failed.
    virtual QString uploadPhoto(const QString& path) = 0;
    virtual bool succeeded(const SmsReply& reply) const { return reply.code > 0; }
    // The notice for a failed send (single, or the failed batch of a group).
    virtual QString failureNotice(const SmsReply& reply) const = 0;
    virtual QString successNotice(SmsKind kind) const = 0;
    // The reply that stands for a photo the vendor never got.
    virtual SmsReply photoFailed() const { return {-22, QStringLiteral("사진첨부오류"), 0}; }
    // The first line of a group's summary when the policy counts errors.
    virtual QString groupDoneLine(SmsKind, int counted) const
    {
        return QStringLiteral("단체발송을 완료하였습니다 ( %1 )").arg(counted);
    }
    // Whole messages of a kind the balance pays for.
    virtual long long possibleCount(const SmsBalance& balance, SmsKind kind) const;
    // What follows a failed login's notice.
    virtual QString loginFailureHint() const;
    // The notice of a blank id or password.
    virtual QString blankAccountNotice() const;
    // The balance button's message; empty: the engine's own.
    virtual QString balanceMessage(const SmsBalance&) const { return {}; }
    // The notice of a balance query that failed.
    virtual QString balanceFailureNotice() { return QStringLiteral("현재 잔액조회가 안됩니다. 잠시후에 다시 시도하십시오"); }
    // The notice that refuses a group the balance does not cover; possibleLine is
    // "SMS 가능건수 : " (or LSM, MMS) and the count.
    virtual QString groupBalanceNotice(int toSend, const QString& possibleLine) const
    {
        return QStringLiteral("단체발송 %1건을 보내기에 잔액이 부족합니다\r\r").arg(toSend) + possibleLine +
               QStringLiteral("\r\r잔액충전후 다시 보내거나 보낼 인원을 줄이셔야 합니다");
    }
};

// Whole messages that cash pays for at a unit price; 0 for a price of 0 or less.
long long messagesFor(long long cash, double unit);
// "1234567" -> "1,234,567"; negative numbers keep their sign.
QString groupedNumber(long long value);
// The balance message of the vendors with one unit price: the amount, the price and
// the count, each on its own line after a blank one.
QString unitBalanceMessage(long long cash, double unit, long long count);

// What the window shows when "전송" is pressed; checkAndSend may change it as the
// user answers (the reservation choice, the title made from the message).
struct SmsScreen {
    QString to, from, message, title;
    QString date, time;      // "YYYY.MM.DD", "HH:MM"
    bool sms = true;         // "SMS전송" selected
    bool reserve = false;    // "예약전송" selected
    QString photo;           // the attached photo's path, empty when none
    bool closeAfterSend = false; // "메시지전송 성공 후에 창을 자동으로 닫습니다"
    QString recipientName;   // the name part of the first list line, or the recipient box
};

class SmsEngine {
public:
    SmsEngine(const SmsPolicy& policy, SmsBackend& backend);

    const SmsPolicy& policy() const { return *policy_; }
    // Another row of the same vendor (Surem's second account): the keys of the next login.
    void setPolicy(const SmsPolicy& policy) { policy_ = &policy; }
    SmsRecipients& recipients() { return recipients_; }
    const SmsRecipients& recipients() const { return recipients_; }

    // Quiet sends (the automatic send of the caller-ID away alert) show no notice and
    // ask nothing.
    void setQuiet(bool quiet) { quiet_ = quiet; }
    bool quiet() const { return quiet_; }
    // The window's notices: the information box unless quiet.
    void showNotice(const QString& text) const;

    // ---- account ----
    // Reads the account and the confirm and duplicate switches, logs in; the failure
    // notice always, the success notice when announce is set.
    bool login(bool announce);
    bool loggedIn() const { return loggedIn_; }
    // What the send button does before the checks: the confirm question of the
    // vendors that ask it first, then the login the policy wants (every time, never,
    // or until the first login that succeeded in this run). False: do not send.
    bool readyToSend();
    // Logins tried with an account in this run (a window notices one made by a send).
    int loginAttempts() const { return attempts_; }
    QString accountId() const { return id_; }
    void setSwitches(bool confirm, bool leaveOutDuplicates);
    bool leavesOutDuplicates() const { return dupe_; }
    // Queries the balance; on a failed reply the prices become 1 and a notice says so.
    void refreshBalance();
    const SmsBalance& balance() const { return balance_; }
    // LabelCost, LabelDanga, LabelCount after a good balance reply.
    QStringList balanceLabels() const;
    // The text of the balance button's message.
    QString balanceMessage() const;
    // Whole messages of the kind the balance pays for; 0 when the price is 0.
    long long possibleCount(SmsKind kind) const;

    // ---- composing ----
    // Bytes of the right-trimmed message (code page 949).
    static int byteCount(const QString& message);
    // The kind the counter selects for that count.
    bool selectsMms(int bytes) const { return policy_->switchesToMms && bytes > policy_->smsLimit; }
    // The reservation text for the boxes' date and time ("" or the "now" text when
    // reserve is off).
    QString reservationText(const SmsScreen& screen, bool reserve) const;

    // ---- recipients ----
    // The list line of entry n: mark, n right-aligned in 5, ")  ", phone padded to 16, name.
    static QString recipientLine(const SmsRecipient& entry, int n);
    // Leaves entry (line + 1) out or takes it back; false for no such line.
    bool toggleExclusion(int line);
    // Whether the group loop sends the entry.
    bool takes(const SmsRecipient& entry) const;
    // Entries the group loop sends, and "*" entries it leaves out.
    int sendCount() const;
    int duplicatesLeftOut() const;
    // Replaces the list by the imported rows with a phone (the earlier of two equal
    // phones marked "*"); returns how many rows with a phone did not fit.
    int importRows(const QVector<QPair<QString, QString>>& rows);

    // ---- sending ----
    enum class Outcome { Stopped, Sent, Failed };
    struct Result {
        Outcome outcome = Outcome::Stopped;
        bool closeWindow = false; // a single send succeeded with closeAfterSend
        bool focusTitle = false;  // stopped for a missing title
    };
    Result checkAndSend(SmsScreen& screen);
    Result sendSingle(const SmsScreen& screen, const QString& sender, const QString& recipient,
                      const QString& reservation, const QString& message);
    Result sendGroup(const SmsScreen& screen, const QString& sender, const QString& message,
                     const QString& reservation);

private:
    SmsKind kindOf(const SmsScreen& screen) const;
    bool ask(const QString& question) const;
    bool balanceCovers(SmsKind kind, int number) const;
    QString number(const QString& phone) const;

    const SmsPolicy* policy_;
    SmsBackend& backend_;
    SmsRecipients recipients_;
    SmsBalance balance_;
    QString id_, password_;
    bool quiet_ = false;
    bool confirm_ = false;
    bool dupe_ = true;
    bool loggedIn_ = false;
    bool everLoggedIn_ = false;
    int attempts_ = 0;
};

// The two-part group heading of xEditTo: "단체발송(" + count + ")".
QString groupHeading(int count);
bool isGroupHeading(const QString& to);
// The notice for entries that did not fit in the list (group walk or import).
QString capacityNotice(int leftOut);

// Kept messages of the MSoft and Surem windows: each line as key "SENDMESS" + three
// digits with the value "/" + line, then a terminator key, and SENDHEAD. Restoring
// reads up to 250 lines until the terminator.
void saveKeptLines(const QString& iniPath, const QStringList& lines, const QString& title);
QStringList restoreKeptLines(const QString& iniPath, QString* title);

} // namespace nq
