/*
 * Builds the Munjane vendor window on the shared SmsVendorWindow, with a look that sets only its
 * object name and caption, the Munjane policy, and either the injected backend or a new
 * MunjaneBackend. Its dispatcher key is "J".
 */
#include "messaging/form_kv_sms_munjane.h"

#include "common/data/tx_sms.h"
#include "platform/shell_service.h"

#include <QUrl>

#include <tuple>

namespace nq {

namespace {

VendorLook munjaneLook()
{
    VendorLook look;
    look.objectName = "FormKVSmsMunjane";
    look.caption = QStringLiteral(" 문자메시지 ( 문자네2012 )");
    return look;
}

} // namespace

FormKVSmsMunjane::FormKVSmsMunjane(QWidget* parent, std::unique_ptr<MunjaneBackend> backend)
    : SmsVendorWindow(parent, smsPolicy(QString::fromLatin1(smsvendor::Munjane)),
                      backend ? std::move(backend) : std::make_unique<MunjaneBackend>(), munjaneLook())
{
}

void FormKVSmsMunjane::registerWithDispatcher()
{
    registerAs({QString::fromLatin1(smsvendor::Munjane)}, QStringLiteral("J"),
               [this](TxSMS& job, const QString& sender, const QString&) { fill(job, sender); });
}

void FormKVSmsMunjane::openPage(VendorButton page)
{
    // Recharge and Result each map to their own path; any other page button gets the third path.
    const QString path = page == VendorButton::Recharge ? QStringLiteral("/order/orderSel.asp?")
                         : page == VendorButton::Result ? QStringLiteral("/mypage/m_sendList.asp?")
                                                        : QStringLiteral("/mypage/m_resvList.asp?");
    // Nothing opens when login(false) fails.
    if (login(false))
        std::ignore = shellService().openWebPage(QUrl(munjane().pageUrl(path))); // the browser reports its own failures
}

} // namespace nq
