// The MSoft vendor's web service: login, cash and the three unit prices, one post per
// send (a group posts once per recipient), the photo put on the vendor's FTP server
// before a photo send, and its browser pages. Every request is a form post
// (platform/form_post.h) to the host of setting MSoftSite (section WEB of the per-PC
// KVUSER.INI), every value form-encoded, page queries included; the FTP server is
// that host, with the port and account of the MSoftFtp* settings, in active mode.
// A failed request reads as the fixed reply of its kind. The FTP password is handed to
// the FTP client only.
//
//     MSoftBackend backend;                 // hosts and account from the settings
//     SmsEngine engine(smsPolicy("4"), backend);
#pragma once

#include "messaging/sms_engine.h"
#include "platform/form_post.h"
#include "platform/ftp_client.h"

#include <QString>

namespace nq {

class MSoftBackend : public SmsBackend {
public:
    MSoftBackend();
    // A host of the caller's ("http://host[:port]") and an FTP account, for tests.
    MSoftBackend(QString host, int timeoutSeconds, FtpAccount ftp);

    bool login(const QString& id, const QString& password, QString* failureNotice) override;
    SmsBalance balance() override;
    SmsReply sendOne(const SmsRequest& request) override;
    SmsReply sendBatch(const SmsRequest& request) override;
    // Stores the photo as "test" + yyMMddHHmmss + its extension; that name, or empty.
    QString uploadPhoto(const QString& path) override;
    QString failureNotice(const SmsReply& reply) const override;
    QString successNotice(SmsKind kind) const override;
    SmsReply photoFailed() const override { return {-6, QString(), 0}; }
    QString balanceMessage(const SmsBalance& balance) const override;

    // The address of a page for this account: "/payment/pay1.asp?sId=" + id, or with
    // withPassword the result page's query ("?sId=" + id + "&spw=" + password).
    QString pageUrl(const QString& path, bool withPassword) const;

    // The price reply "s|l|m": a price counts only when its bar is there; the last
    // number read is the MMS price ("200" alone: 0, 0, 200).
    static void readPrices(const QString& reply, SmsBalance& balance);

private:
    QString post(const char* path, const FormFields& fields, const QString& failReply) const;
    FormFields account() const;
    SmsReply send(const SmsRequest& request, const QString& recipient, bool group);

    QString host_;
    int timeout_;
    FtpAccount ftp_;
    QString id_, password_;
};

} // namespace nq
