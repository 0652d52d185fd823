// Drives the Excel import window (form_excel2_dbf.h) as a user runs it, while `run`
// opens it: the workbook at `path` is given to the file picker, F12 asks the policy
// (0 skip, 1 over, 2 init), chosen with F12; a window still open afterwards (refused,
// or nothing read) is closed. A `title` that is not empty is what the window must show.
//
//     runImportWindow(path, 1, [&] { EXPECT_TRUE(ImportBankSheet(bank, true, nullptr).ok()); });
#pragma once

#include <QString>

#include <functional>

namespace nq::test {

void runImportWindow(const QString& path, int policy, const std::function<void()>& run,
                     const QString& title = {});

} // namespace nq::test
