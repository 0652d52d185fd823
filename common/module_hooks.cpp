/*
 * Sets every module hook to a default that tells the user the named feature is not installed,
 * keeps one process-wide set of hooks, and lets a scoped guard replace that set with fresh
 * defaults and restore the previous one when it ends.
 */
#include "common/module_hooks.h"

#include "common/settings/messages.h"

namespace nq {
namespace {

void notInstalled(const QString& what)
{
    ShowMessageOK(what + QStringLiteral(" 기능이 설치되어 있지 않습니다."));
}

} // namespace

ModuleHooks::ModuleHooks()
{
    jumpToRecord = [](QWidget*, const QString&, const QString&, const QString& kind, const QString&, const QString&) {
        // Kind "C" names the company module; any other kind names the customer module.
        notInstalled(kind == QStringLiteral("C") ? QStringLiteral("거래처관리") : QStringLiteral("고객관리"));
        return true;
    };
    locateCustomer = [](QWidget*, const QString&, const QString&, const QString&) {
        notInstalled(QStringLiteral("고객관리"));
    };
    // Reports not busy, so a list is never held back by a window that is not built.
    customerWindowBusy = [] { return false; };
    locateCompany = [](QWidget*, const QString&, const QString&, const QString&) {
        notInstalled(QStringLiteral("거래처관리"));
    };
    companyWindowBusy = [] { return false; };
    pickCompany = [](QWidget*) {
        notInstalled(QStringLiteral("거래처관리"));
        // An empty choice: chosen is false and recordNo is 0.
        return CompanyChoice{};
    };
    newCustomerFromCall = [](const QString&, const QString&) { notInstalled(QStringLiteral("고객관리")); };
    newCompanyFromCall = [](const QString&, const QString&) { notInstalled(QStringLiteral("거래처관리")); };
    newConsultationFromCall = [](const QString&, const QString&, const QString&) {
        notInstalled(QStringLiteral("상담관리"));
    };
    sendSms = [](TxSMS&) {
        notInstalled(QStringLiteral("문자(SMS) 보내기"));
        // Returns 1 after the message; no job is sent.
        return 1;
    };
    showSmsVendorForm = [] { notInstalled(QStringLiteral("문자(SMS) 보내기")); };
    sendMail = [](const MailRequest&) { notInstalled(QStringLiteral("이메일 보내기")); };
    printLabels = [](const LabelRequest&) { notInstalled(QStringLiteral("D.M 출력")); };
}

ModuleHooks& moduleHooks()
{
    // Built on first call and shared by every caller for the rest of the program.
    static ModuleHooks hooks;
    return hooks;
}

ScopedModuleHooks::ScopedModuleHooks() : previous_(moduleHooks())
{
    // previous_ already holds the caller's hooks, so overwriting here loses nothing; nested guards
    // restore in reverse order.
    moduleHooks() = ModuleHooks();
}

ScopedModuleHooks::~ScopedModuleHooks()
{
    moduleHooks() = previous_;
}

} // namespace nq
