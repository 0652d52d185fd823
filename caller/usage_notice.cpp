/*
 * Builds the usage notice's form fields from the settings, the operator accounts and the given
 * day, and posts them through the shared maker-notice sender under the notice's path.
 */
#include "caller/usage_notice.h"

namespace nq {

FormFields usageNoticeFields(const CallerSettings& settings, const OperatorAccounts& accounts, const QDate& today)
{
    // PCIDIS is "X" when CIDNO is on, else the CIDIS setting; KTOAIS is "H" only for ktUse exactly
    // "Y"; KTOALM is the day as yyyy.MM.dd.
    return {{QStringLiteral("MODE"), QStringLiteral("GUEST")},
            {QStringLiteral("PCIDIS"),
             settings.on(QStringLiteral("CIDNO")) ? QStringLiteral("X") : settings.value(QStringLiteral("CIDIS"))},
            {QStringLiteral("KTOAIS"), accounts.ktUse == QLatin1String("Y") ? QStringLiteral("H") : QStringLiteral("X")},
            {QStringLiteral("KTOALM"), today.toString(QStringLiteral("yyyy.MM.dd"))},
            {QStringLiteral("KTOAID"), accounts.ktUser}};
}

bool SendUsageNotice(const FormFields& fields)
{
    return postMakerNotice(QString::fromLatin1(kUsageNoticePath), fields);
}

} // namespace nq
