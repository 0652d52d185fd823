// What the caller-ID program asks NQRun before and after it offers to close the
// windows the user is working in for an incoming call (the caller link): how many
// there are, and "close them, then open the caller's record".
//
// Never here: the question window (form_kv_caller_yn.h); NQRun's side (shell/).
#pragma once

#include <QString>

namespace nq {

// The windows NQRun reports the user working in; 0 when no NQRun answers.
int AskWorkingWindows();

// Closes this program's modal windows, then asks NQRun to close its working windows
// and open the record (seri as stored, mode "C" company, else customer). With no
// NQRun answering, NQRun is started with the record (nothing of it is open).
bool CloseWindowsThenOpen(const QString& seri, const QString& mode, const QString& phone, const QString& callKey);

} // namespace nq
