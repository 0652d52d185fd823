// Notices to the maker's web service (the KT lines after a login): a form post to a
// path of the host set as MakerSite, on a pool thread, because a post blocks for up
// to its time-out and the call window must never wait on it. The reply is not read;
// a failure changes nothing. With no MakerSite set, nothing is sent.
//
//     postMakerNotice("/call/csprogram/csMemCallQook.asp", {{"MODE", "GUEST"}, {"KTOATL", lines}});
#pragma once

#include "platform/form_post.h"

namespace nq {

void postMakerNotice(const QString& path, const FormFields& fields);

} // namespace nq
