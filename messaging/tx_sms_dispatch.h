// The SMS dispatcher: what TxSMS.Send does with a job. It reads this PC's vendor
// choice and default sender number, builds a group job's recipient list from the
// caller's table, and hands the job to the vendor window registered for the code.
// Vendor windows register themselves (registerSmsVendor) when they are created; a
// code without a window gets a Korean message (none for quiet jobs).
//
//     TxSMS job;  ...                      // filled by any module
//     SendSms(job);                        // always 1
#pragma once

#include "common/data/tx_sms.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace nq {

// A vendor window's fill routine and its "show again" (ShowVendorForm).
struct SmsVendorEntry {
    // (job, default sender number, vendor code); the job's list is already built.
    std::function<void(TxSMS& job, const QString& sender, const QString& code)> fill;
    std::function<void()> showAgain;
    QString groupKind = QStringLiteral("J"); // "S" Surem, "N" Namoo, "M" MSoft, "J" Munjane
};

// Registers the window of a vendor code ("1" to "5") for the run; an empty entry
// removes it.
void registerSmsVendor(const QString& code, SmsVendorEntry entry);

// OKTele "Y": UserTele of section SMS; otherwise empty.
QString defaultSenderNumber();

struct GroupListResult {
    int taken = 0;     // entries in the list
    int leftOut = 0;   // rows that qualified past the capacity
    bool cancelled = false;
    QStringList lines; // the display lines, one per entry
};

// The mode "A" walk over job.DataSet: rows with a mobile number (laid out with
// dashes, at least 10 characters, beginning "01") and a permission other than "0"
// become entries; a number seen before is marked "*". Stops taking rows at the
// capacity and counts the ones left out.
GroupListResult BuildGroupList(TxSMS& job);

// The dispatcher; always 1.
int SendSms(TxSMS& job);
// Brings the chosen vendor's window to the front without filling it.
void ShowSmsVendorForm();

} // namespace nq
