// The Surem vendor over its two components (sms_components.h): login and balance
// through the SMS component; an SMS goes out in parts of at most 88 bytes, one call a
// part, more than one clock second apart, and stops at the first part that fails;
// a long message or a photo is one call of the MMS component. Numbers go as digits,
// split for the SMS component (splitPhoneNumber). Two accounts ("1", "2") differ in
// their keys (the policy rows), the caption and the pages. It never shows anything:
// the engine shows the notices it words.
//
//     SuremBackend backend(makeSuremSmsApi(), makeSuremMmsApi());
//     backend.setAccount("2");
//     SmsEngine engine(smsPolicy("2"), backend);
#pragma once

#include "messaging/sms_components.h"
#include "messaging/sms_engine.h"

#include <QDateTime>

#include <functional>
#include <memory>

namespace nq {

struct PhoneParts {
    QString first, middle, last;
    bool operator==(const PhoneParts&) const = default;
};
// 013...: 4/3/rest; 11 digits 3/4/4; 10 digits 3/3/4; 9 digits 2/3/4; else 3/3/rest.
PhoneParts splitPhoneNumber(const QString& digits);

class SuremBackend : public SmsBackend {
public:
    SuremBackend(std::unique_ptr<SuremSmsApi> sms, std::unique_ptr<SuremMmsApi> mms);

    // "1" or "2": the caption and pages of that account.
    void setAccount(const QString& code) { account_ = code == QStringLiteral("2") ? 2 : 1; }
    bool secondAccount() const { return account_ == 2; }
    bool available() const { return sms_->available() && mms_->available(); }
    // " 문자메시지-슈어엠 " or " 문자메시지-슈어엠2 " and the web address in brackets.
    QString caption(const QString& webAddress) const;
    // The client-site path of the recharge ("cash") or result ("result") page + the id.
    QString pagePath(const QString& page) const;

    bool login(const QString& id, const QString& password, QString* failureNotice) override;
    SmsBalance balance() override;
    SmsReply sendOne(const SmsRequest& request) override;
    SmsReply sendBatch(const SmsRequest& request) override;
    // The component takes the file itself: the path, unchanged.
    QString uploadPhoto(const QString& path) override { return path; }
    bool succeeded(const SmsReply& reply) const override { return reply.code == 1; }
    QString failureNotice(const SmsReply& reply) const override { return reply.text; }
    QString successNotice(SmsKind kind) const override;
    QString groupDoneLine(SmsKind kind, int counted) const override;
    QString loginFailureHint() const override;
    QString balanceMessage(const SmsBalance& balance) const override;
    // Surem's refusal names no count: the shown count is the one the user compares.
    QString groupBalanceNotice(int toSend, const QString& possibleLine) const override;

    // Runs while the wait between two SMS parts lasts: by default lets pending window
    // messages run and sleeps a little; tests move their clock here.
    std::function<void()> onPause;

private:
    SmsReply send(const SmsRequest& request, const QString& recipient, const QString& name,
                  const QString& sequence);

    std::unique_ptr<SuremSmsApi> sms_;
    std::unique_ptr<SuremMmsApi> mms_;
    int account_ = 1;
    QString id_, password_, loginText_;
    int cash_ = 0, unitPrice_ = 0;
};

} // namespace nq
