/*
 * Builds the MSoft vendor window on the shared SmsVendorWindow, with a look that sets its caption,
 * one-pane width and help page, the MSoft policy, and either the injected backend or a new
 * MSoftBackend. registerWithDispatcher gives the dispatcher a fill routine under the MSoft vendor
 * code with key "M". openPage sends the browser to the recharge page for that button and to the
 * login page for every other one.
 */
#include "messaging/form_kv_sms_msoft_call.h"

#include "common/data/tx_sms.h"
#include "platform/shell_service.h"

#include <QUrl>

#include <tuple>

namespace nq {

namespace {

VendorLook msoftLook()
{
    VendorLook look;
    look.objectName = "FormKVSmsMSoftCall";
    look.caption = QStringLiteral(" 문자메시지-엠소프트");
    look.onePaneWidth = 558;
    look.helpPage = QStringLiteral("u_cow194");
    return look;
}

} // namespace

FormKVSmsMSoftCall::FormKVSmsMSoftCall(QWidget* parent, std::unique_ptr<MSoftBackend> backend)
    : SmsVendorWindow(parent, smsPolicy(QString::fromLatin1(smsvendor::MSoft)),
                      backend ? std::move(backend) : std::make_unique<MSoftBackend>(), msoftLook())
{
}

void FormKVSmsMSoftCall::FillMSoft(TxSMS& job, const QString& defaultSender)
{
    fill(job, defaultSender);
}

void FormKVSmsMSoftCall::registerWithDispatcher()
{
    registerAs({QString::fromLatin1(smsvendor::MSoft)}, QStringLiteral("M"),
               [this](TxSMS& job, const QString& sender, const QString&) { FillMSoft(job, sender); });
}

void FormKVSmsMSoftCall::openPage(VendorButton page)
{
    // The pages open for the account of the last login, without logging in again.
    const QString url = page == VendorButton::Recharge ? msoft().pageUrl(QStringLiteral("/payment/pay1.asp"), false)
                                                       : msoft().pageUrl(QStringLiteral("/user/login.asp"), true);
    std::ignore = shellService().openWebPage(QUrl(url)); // the browser reports its own failures
}

} // namespace nq
