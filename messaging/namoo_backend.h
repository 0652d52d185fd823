// The Namoo vendor over its SMS component (sms_components.h): login with the company
// code and certificate key of the settings, balance (two amounts and the unit
// price), one call per message. Messages are laid out in lines of 16 bytes and cut
// to 80 bytes (namooLayout, namooMessage) before they go. It never shows anything:
// the engine shows the notices it words. Also the window's kept sender and lines in
// section Namoo of KVSTRING.INI.
//
//     NamooBackend backend(makeNamooSmsApi(), company, key, homePage);
//     SmsEngine engine(smsPolicy("3"), backend);
#pragma once

#include "messaging/sms_components.h"
#include "messaging/sms_engine.h"

#include <memory>

namespace nq {

inline constexpr const char* kNamooDefaultCompany = "000";
inline constexpr const char* kNamooDefaultKey = "3D1F7A20-6C4E-4B8D-A5F1-27E90C6B4D13";
inline constexpr int kNamooLimit = 80;

// Each non-empty line padded to the next multiple of 16 bytes and ended by a line
// feed, the whole right-trimmed: what the counter counts and what is sent.
QString namooLayout(const QString& message);
// The counter's text "n / 80" of the laid-out message; red above 80.
QString namooCounter(const QString& message, bool* red = nullptr);
// The laid-out message cut to 80 bytes without splitting a character.
QString namooMessage(const QString& message);

// The kept message: lines 1 to 5 as "/" + line in SENDMESS0 to SENDMESS4 (a missing
// line "/"), restored whole (a missing key gives an empty line).
void saveNamooLines(const QStringList& lines);
QStringList restoreNamooLines();

class NamooBackend : public SmsBackend {
public:
    NamooBackend(std::unique_ptr<NamooSmsApi> api, QString company, QString key, QString homePage);
    // The api of the stand-in; company, key and home page from the settings.
    NamooBackend();

    NamooSmsApi& api() { return *api_; }
    bool available() const { return api_->available(); }
    const QString& homePage() const { return homePage_; }

    bool login(const QString& id, const QString& password, QString* failureNotice) override;
    SmsBalance balance() override;
    SmsReply sendOne(const SmsRequest& request) override;
    SmsReply sendBatch(const SmsRequest& request) override;
    QString uploadPhoto(const QString&) override { return {}; } // no photos
    QString failureNotice(const SmsReply& reply) const override { return reply.text; }
    QString successNotice(SmsKind kind) const override;
    QString groupDoneLine(SmsKind kind, int counted) const override;
    QString loginFailureHint() const override;
    QString blankAccountNotice() const override;
    QString balanceMessage(const SmsBalance& balance) const override;
    // The fixed text and the component's own account of the failure.
    QString balanceFailureNotice() override;
    // First amount ÷ unit price + the second amount.
    long long possibleCount(const SmsBalance& balance, SmsKind kind) const override;

private:
    SmsReply send(const SmsRequest& request, const QString& recipient);

    std::unique_ptr<NamooSmsApi> api_;
    QString company_, key_, homePage_;
    long long first_ = 0, second_ = 0;
};

} // namespace nq
