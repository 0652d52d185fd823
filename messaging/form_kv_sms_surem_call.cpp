/*
 * Builds the Surem vendor window on the shared SmsVendorWindow. One window serves both Surem
 * vendor codes, and the account code given to the fill routine picks the policy, caption and page
 * paths through SuremBackend. Its look adds a register button and PACK to the default list, sets
 * title and MMS hints, and caps the title at 90. The title field is filled from a picked message,
 * and saved summaries use MemoTextTrim.
 */
#include "messaging/form_kv_sms_surem_call.h"

#include "common/data/tx_sms.h"
#include "common/settings/data_folder.h"
#include "common/text/routines_text.h"
#include "common/widgets/tx_edit.h"
#include "platform/ini_file.h"
#include "platform/shell_service.h"
#include "platform/text.h"
#include "platform/web_hosts.h"

#include <QPlainTextEdit>
#include <QUrl>

#include <tuple>

namespace nq {

namespace {

// The vendor's site: the caption shows it, the pages are under it.
QString suremSite()
{
    QString site = programUserIni()
                       .readString(QString::fromLatin1(web::Section), QString::fromLatin1(web::SuremSite), QString())
                       .trimmed();
    // Drops every trailing slash, so "site//" becomes "site" and the page paths, which begin with
    // "/", join without doubling.
    while (site.endsWith(QLatin1Char('/')))
        site.chop(1);
    return site;
}

VendorLook suremLook()
{
    using B = VendorButton;
    VendorLook look;
    look.objectName = "FormKVSmsSuremCall";
    look.caption = QStringLiteral(" 문자메시지-슈어엠 [") + suremSite() + QLatin1Char(']');
    // The registration button before help; PACK after the import.
    look.buttons.insert(5, {B::Register, "SpeedButtonRegister", QStringLiteral("레지스터등록"),
                            QStringLiteral("문자전송단계에서 시스템오류가 발생하면 이 작업을 하셔야 합니다.")});
    look.buttons.push_back({B::Pack, "StaticTextPack", QStringLiteral("PACK"), {}, true});
    look.smsHint = QStringLiteral("80바이트가 넘으면 SMS로 여러번 나눠서 보냅니다");
    look.mmsHint = QStringLiteral("80바이트가 넘으면 MMS로 전송합니다");
    look.titleGroup = QStringLiteral(" 문자 제목 ");
    look.titleMax = 90;
    look.photoSelectsMms = false;
    look.balanceCaptions = {QStringLiteral("현재잔액"), QStringLiteral("가능건수"), QStringLiteral("건당금액")};
    look.helpPage = QStringLiteral("u_cow122");
    return look;
}

} // namespace

FormKVSmsSuremCall::FormKVSmsSuremCall(QWidget* parent, std::unique_ptr<SuremBackend> backend)
    : SmsVendorWindow(parent, smsPolicy(QString::fromLatin1(smsvendor::SuremFirst)),
                      backend ? std::move(backend)
                              : std::make_unique<SuremBackend>(makeSuremSmsApi(), makeSuremMmsApi()),
                      suremLook())
{
}

void FormKVSmsSuremCall::setAccount(const QString& code)
{
    surem().setAccount(code);
    // The policy follows the account chosen, so a fill for the second account uses its keys.
    engine_.setPolicy(smsPolicy(surem().secondAccount() ? QString::fromLatin1(smsvendor::SuremSecond)
                                                        : QString::fromLatin1(smsvendor::SuremFirst)));
    setWindowTitle(surem().caption(suremSite()));
}

void FormKVSmsSuremCall::FillSurem(TxSMS& job, const QString& defaultSender, const QString& code)
{
    // The account is set before fill() so that filling already uses that account's policy and
    // caption.
    setAccount(code);
    fill(job, defaultSender);
}

void FormKVSmsSuremCall::registerWithDispatcher()
{
    // Both codes share key "S"; the code passed with the job chooses the account.
    registerAs({QString::fromLatin1(smsvendor::SuremFirst), QString::fromLatin1(smsvendor::SuremSecond)},
               QStringLiteral("S"),
               [this](TxSMS& job, const QString& sender, const QString& code) { FillSurem(job, sender, code); });
}

bool FormKVSmsSuremCall::componentAvailable() const
{
    return static_cast<const SuremBackend&>(*backend_).available();
}

QString FormKVSmsSuremCall::componentMissing() const
{
    return componentMissingNotice(QStringLiteral("슈어엠"));
}

void FormKVSmsSuremCall::loggedIn(bool)
{
    // The caption is refreshed whether or not the login worked.
    setWindowTitle(surem().caption(suremSite()));
}

void FormKVSmsSuremCall::openPage(VendorButton page)
{
    const QString site = suremSite();
    if (site.isEmpty())
        return; // no site set: there is no page to open
    // Recharge and Result take account-specific paths from the backend; every other page button
    // opens the main page.
    const QString path = page == VendorButton::Recharge ? surem().pagePath(QStringLiteral("cash"))
                         : page == VendorButton::Result ? surem().pagePath(QStringLiteral("result"))
                                                        : QStringLiteral("/main.asp");
    std::ignore = shellService().openWebPage(QUrl(site + path)); // the browser reports its own failures
}

void FormKVSmsSuremCall::takePickedMessage(const QString& text)
{
    SmsVendorWindow::takePickedMessage(text);
    // The title gets at most 90 bytes of the picked text, the same as titleMax, with line breaks
    // removed so it stays one line.
    head_->setText(cutToBytes(text, 90).remove(QLatin1Char('\r')).remove(QLatin1Char('\n')));
}

QString FormKVSmsSuremCall::savedSummary(const QString& text) const
{
    return MemoTextTrim(text);
}

} // namespace nq
