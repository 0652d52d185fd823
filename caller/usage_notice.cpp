#include "caller/usage_notice.h"

#include "common/settings/data_folder.h"
#include "platform/web_hosts.h"

#include <atomic>
#include <thread>

namespace nq {

namespace {

std::atomic<int> pending{0};

} // namespace

FormFields usageNoticeFields(const CallerSettings& settings, const OperatorAccounts& accounts, const QDate& today)
{
    return {{QStringLiteral("MODE"), QStringLiteral("GUEST")},
            {QStringLiteral("PCIDIS"),
             settings.on(QStringLiteral("CIDNO")) ? QStringLiteral("X") : settings.value(QStringLiteral("CIDIS"))},
            {QStringLiteral("KTOAIS"), accounts.ktUse == QLatin1String("Y") ? QStringLiteral("H") : QStringLiteral("X")},
            {QStringLiteral("KTOALM"), today.toString(QStringLiteral("yyyy.MM.dd"))},
            {QStringLiteral("KTOAID"), accounts.ktUser}};
}

bool SendUsageNotice(const FormFields& fields)
{
    const IniFile ini = programUserIni();
    const QString host = ini.readString(QString::fromLatin1(web::Section), QString::fromLatin1(web::MakerSite), {});
    if (host.trimmed().isEmpty())
        return false;
    const int timeout =
        ini.readInteger(QString::fromLatin1(web::Section), QString::fromLatin1(web::PostTimeout), web::DefaultPostTimeout);
    const QString url = host.trimmed() + QString::fromLatin1(kUsageNoticePath);
    ++pending;
    // Detached: the thread holds only its own copies, and a program that ends
    // meanwhile simply drops the notice.
    std::thread([url, fields, timeout] {
        std::ignore = FormPost(url, fields, QStringLiteral("-21|접속오류|0"), timeout);   // the reply is not read
        --pending;
    }).detach();
    return true;
}

int usageNoticesPending()
{
    return pending.load();
}

} // namespace nq
