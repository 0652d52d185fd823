// The usage notice that the caller-ID program sends to the maker's web service
// after it opened its devices: which device model and whether the KT client is in
// use. A form post to MakerSite (section WEB of KVUSER.INI beside the program);
// nothing is sent while that host is empty. The post blocks for up to PostTimeout
// seconds, so it runs on a thread of its own and the program never waits for it;
// its reply is not read.
//
// Never here: the settings window, the operator clients.
#pragma once

#include "caller/caller_settings.h"
#include "platform/form_post.h"

#include <QDate>

namespace nq {

inline constexpr const char* kUsageNoticePath = "/call/csprogram/csMemCall.asp";

// MODE, PCIDIS, KTOAIS, KTOALM, KTOAID.
FormFields usageNoticeFields(const CallerSettings& settings, const OperatorAccounts& accounts, const QDate& today);

// Sends the notice in the background; false when no host is set (nothing sent).
bool SendUsageNotice(const FormFields& fields);

// Notices still on their way (tests).
int usageNoticesPending();

} // namespace nq
