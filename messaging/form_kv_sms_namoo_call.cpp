/*
 * Builds the Namoo vendor window on the shared SmsVendorWindow, with a look that replaces the
 * whole button list, drops the kind choice, title group and photo, and caps messages at 200. Its
 * duplicate, keep and download options, its sender and its message lines are kept through the
 * settings section "Namoo" and restored when the window is shown. showing() resets the date, time
 * and counters and disables the account buttons. It then either logs in or shows the
 * missing-component notice. Once a group job has been handed over, the sender field is neither
 * filled from settings nor saved back.
 */
#include "messaging/form_kv_sms_namoo_call.h"

#include "common/data/tx_sms.h"
#include "common/settings/data_folder.h"
#include "common/settings/settings_files.h"
#include "common/text/routines_text.h"
#include "common/widgets/tx_edit.h"
#include "platform/clock.h"
#include "platform/ini_file.h"
#include "platform/shell_service.h"
#include "platform/web_hosts.h"

#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>

#include <tuple>

namespace nq {

namespace {

const QString kSection = QStringLiteral("Namoo");

QString namooSite()
{
    // Trimmed; when the key is unset the caption shows empty brackets.
    return programUserIni()
        .readString(QString::fromLatin1(web::Section), QString::fromLatin1(web::NamooSite), QString())
        .trimmed();
}

VendorLook namooLook()
{
    using B = VendorButton;
    VendorLook look;
    look.objectName = "FormKVSmsNamooCall";
    look.caption = QStringLiteral(" 문자메시지-나무넷 [") + namooSite() + QLatin1Char(']');
    // The whole list is replaced, so only these buttons exist; entries ending in true differ from
    // the others in their last field.
    look.buttons = {
        {B::Balance, "SpeedButtonCashRefer", QStringLiteral("잔액조회"), {}},
        {B::Recharge, "SpeedButtonPayMent", QStringLiteral("잔액충전"), {}},
        {B::Result, "SpeedButtonResult", QStringLiteral("전송결과"), {}},
        {B::Support, "SpeedButtonSupport", QStringLiteral("고객지원"),
         QStringLiteral("문의사항이 있으시거나 장애가 발생하면 이 버튼을 눌러 나무넷 홈페이지로 접속하세요.")},
        {B::Help, "SpeedButtonHelp", QStringLiteral("도움말"), {}},
        {B::Register, "SpeedButtonRegister", QStringLiteral("레지스터"),
         QStringLiteral("문자전송단계에서 시스템오류가 발생하면 이 작업을 하셔야 합니다.")},
        {B::Login, "SpeedButtonLogin", QStringLiteral("로그인"), {}},
        {B::Close, "SpeedButtonClose", QStringLiteral("닫기[Esc]"), {}},
        {B::Send, "SpeedButtonSendOK", QStringLiteral("전송"), {}, true},
        {B::Clear, "SpeedButtonSaveNo", QStringLiteral("취소"), {}, true},
        {B::Save, "SpeedButtonSave", QStringLiteral("문장저장하기"), {}, true},
        {B::Load, "SpeedButtonLoad", QStringLiteral("문장가져오기"), {}, true},
        {B::Pack, "StaticTextPack", QStringLiteral("PACK"), {}, true},
    };
    // Balance is the only button in the account list.
    look.accountButtons = {B::Balance};
    look.kindChoice = false;
    look.titleGroup.clear();
    look.photo = false;
    look.baseTitle = QStringLiteral(" 전송정보 ");
    look.balanceCaptions = {QStringLiteral("현재잔액"), QStringLiteral("가능건수"), QStringLiteral("건당금액")};
    look.duplicateBox = QStringLiteral("단체발송목록에서 중복된 전화번호는 제외합니다");
    look.messageMax = 200;
    look.painted = false;
    look.onePaneWidth = 563;
    look.runEventsAfterFill = false;
    look.helpPage = QStringLiteral("u_cow122");
    return look;
}

bool setting(const char* key)
{
    // Any value other than "Y", and a missing key, reads as false.
    return ReadStringSetting(kSection, QString::fromLatin1(key), QStringLiteral("N")) == QStringLiteral("Y");
}

} // namespace

FormKVSmsNamooCall::FormKVSmsNamooCall(QWidget* parent, std::unique_ptr<NamooBackend> backend)
    : SmsVendorWindow(parent, smsPolicy(QString::fromLatin1(smsvendor::Namoo)),
                      backend ? std::move(backend) : std::make_unique<NamooBackend>(), namooLook())
{
}

void FormKVSmsNamooCall::FillNamoo(TxSMS& job, const QString& defaultSender)
{
    fill(job, defaultSender);
}

void FormKVSmsNamooCall::registerWithDispatcher()
{
    registerAs({QString::fromLatin1(smsvendor::Namoo)}, QStringLiteral("N"),
               [this](TxSMS& job, const QString& sender, const QString&) { FillNamoo(job, sender); });
}

bool FormKVSmsNamooCall::componentAvailable() const
{
    // Casts backend_ to NamooBackend; the constructor installs one.
    return static_cast<const NamooBackend&>(*backend_).available();
}

QString FormKVSmsNamooCall::componentMissing() const
{
    return componentMissingNotice(QStringLiteral("나무넷"));
}

void FormKVSmsNamooCall::showing()
{
    const QString recharge =
        programUserIni().readString(QStringLiteral("SMS"), QStringLiteral("UserCash"), QStringLiteral("N")).trimmed();
    // Recharge is enabled only when the program user INI has UserCash set to "Y".
    buttonOf(VendorButton::Recharge)->setEnabled(recharge == QStringLiteral("Y"));
    restoreKept();
    const QDateTime now = currentDateTime();
    date_->setText(now.toString(QStringLiteral("yyyy.MM.dd")));
    time_->setText(now.toString(QStringLiteral("HH:mm")));
    // While a group job is handed over, the dispatcher's sender stays in from_.
    if (!groupJob_)
        from_->setText(ReadStringSetting(kSection, QStringLiteral("SENDFROM"), QStringLiteral("_")));
    cost_->setText(QStringLiteral("0"));
    count_->setText(QStringLiteral("0"));
    // Disabled here; a successful login reaches loggedIn, which refreshes the balance.
    setAccountButtons(false);
    if (componentAvailable())
        std::ignore = login(false); // its notices say how it went
    else
        engine_.showNotice(componentMissing()); // once a showing; no login is tried
    // Quiet mode is turned off only after the login attempt or the notice.
    engine_.setQuiet(false);
}

void FormKVSmsNamooCall::restoreKept()
{
    dupe_->setChecked(setting("UserDupe"));
    keep_->setChecked(setting("UserSave"));
    down_->setChecked(setting("UserDown"));
    // A message already filled from a job is never overwritten; kept lines come back only into a
    // blank editor.
    if (keep_->isChecked() && IsBlank(message_->toPlainText()))
        message_->setPlainText(restoreNamooLines().join(QLatin1Char('\n')));
}

void FormKVSmsNamooCall::writeKept()
{
    const auto yesNo = [](const QCheckBox* box) { return box->isChecked() ? QStringLiteral("Y") : QStringLiteral("N"); };
    std::ignore = WriteStringSetting(kSection, QStringLiteral("UserDupe"), yesNo(dupe_)); // a lost option is only reset
    std::ignore = WriteStringSetting(kSection, QStringLiteral("UserSave"), yesNo(keep_));
    std::ignore = WriteStringSetting(kSection, QStringLiteral("UserDown"), yesNo(down_));
    // A message addressed to a group heading is not stored as the kept lines.
    if (!isGroupHeading(to_->text()))
        saveNamooLines(message_->toPlainText().split(QLatin1Char('\n')));
    if (!groupJob_)
        std::ignore = WriteStringSetting(kSection, QStringLiteral("SENDFROM"), from_->text());
}

void FormKVSmsNamooCall::loggedIn(bool ok)
{
    if (ok)
        refreshBalance();
}

void FormKVSmsNamooCall::beforeSend()
{
    // This window's own box is its duplicate switch; it never asks for confirmation.
    engine_.setSwitches(false, dupe_->isChecked());
}

void FormKVSmsNamooCall::updateCounter()
{
    bool red = false;
    // namooCounter reports through `red` whether the text breaks its limit; the style is set both
    // ways so black returns once the text fits again.
    counter_->setText(namooCounter(message_->toPlainText(), &red));
    counter_->setStyleSheet(red ? QStringLiteral("color: red") : QStringLiteral("color: black"));
}

void FormKVSmsNamooCall::openPage(VendorButton page)
{
    // The support page needs no component, only a home page; when none is set nothing happens.
    if (page == VendorButton::Support) {
        if (!namoo().homePage().isEmpty())
            std::ignore = shellService().openWebPage(QUrl::fromUserInput(namoo().homePage())); // the browser reports its own failures
        return;
    }
    if (!componentOrNotice())
        return;
    // Every page other than Recharge and Support opens the result page.
    if (page == VendorButton::Recharge)
        namoo().api().openRechargePage(QStringLiteral("0000"));
    else
        namoo().api().openResultPage(QStringLiteral("0000"));
}

} // namespace nq
