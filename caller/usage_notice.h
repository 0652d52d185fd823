// The usage notice that the caller-ID program sends to the maker's web service
// after it opened its devices: which device model and whether the KT client is in
// use, posted as every maker notice is (maker_notice.h): in the background, and not
// at all while MakerSite is empty.
//
// Never here: the settings window, the operator clients.
#pragma once

#include "caller/caller_settings.h"
#include "caller/maker_notice.h"

#include <QDate>

namespace nq {

inline constexpr const char* kUsageNoticePath = "/call/csprogram/csMemCall.asp";

// MODE, PCIDIS, KTOAIS, KTOALM, KTOAID.
FormFields usageNoticeFields(const CallerSettings& settings, const OperatorAccounts& accounts, const QDate& today);

// Sends the notice in the background; false when no host is set (nothing sent).
bool SendUsageNotice(const FormFields& fields);

} // namespace nq
