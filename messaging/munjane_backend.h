// The Munjane vendor's web service: login, balance and prices, single and group
// sends (500 numbers a request), the photo upload, and its browser pages. Every
// request is a form post (platform/form_post.h) to the host of setting MunjaneSite
// (section WEB of the per-PC KVUSER.INI); every value is form-encoded, so a typed
// "&" cannot add a field. A failed request reads as the fixed reply of its kind.
//
//     MunjaneBackend backend;           // host and time-out from the settings
//     SmsEngine engine(smsPolicy("5"), backend);
#pragma once

#include "messaging/sms_engine.h"
#include "platform/form_post.h"

#include <QString>

namespace nq {

class MunjaneBackend : public SmsBackend {
public:
    MunjaneBackend();
    // A host of the caller's ("http://host[:port]"), for tests.
    MunjaneBackend(QString host, int timeoutSeconds);

    bool login(const QString& id, const QString& password, QString* failureNotice) override;
    SmsBalance balance() override;
    SmsReply sendOne(const SmsRequest& request) override;
    SmsReply sendBatch(const SmsRequest& request) override;
    QString uploadPhoto(const QString& path) override;
    QString failureNotice(const SmsReply& reply) const override;
    QString successNotice(SmsKind kind) const override;

    const QString& cid() const { return cid_; }
    // The address of a page of the vendor's site for this account ("/order/orderSel.asp?"...).
    QString pageUrl(const QString& path) const;

    // Reply fields: the code before the first "|", the text between the first and second.
    static int replyCode(const QString& reply);
    static QString replyText(const QString& reply);

private:
    QString post(const char* path, const FormFields& fields, const QString& failReply) const;
    FormFields account() const;

    QString host_;
    int timeout_;
    QString id_, password_, cid_;
};

} // namespace nq
