// Notices to the maker's web service (the usage notice after the devices open, the
// KT lines after a login): a form post to a path of the host set as MakerSite
// (section WEB of KVUSER.INI beside the program). A post blocks for up to its
// time-out and the call window must never wait on it, so each runs on a thread of
// its own, detached: a program that ends meanwhile simply drops the notice. The
// reply is not read; a failure changes nothing. With no MakerSite set, nothing is
// sent.
//
//     postMakerNotice("/call/csprogram/csMemCallQook.asp", {{"MODE", "GUEST"}, {"KTOATL", lines}});
#pragma once

#include "platform/form_post.h"

namespace nq {

// False when no host is set (nothing sent).
bool postMakerNotice(const QString& path, const FormFields& fields);

// Notices still on their way (tests).
int makerNoticesPending();

} // namespace nq
