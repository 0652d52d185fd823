// The SMS job any module fills and hands to the SMS dispatcher (moduleHooks().sendSms),
// the recipient list that a group job gives a vendor window, and the vendor code of
// this PC. Plain data: nothing here shows a window or sends anything.
//
//     TxSMS job;
//     job.Mode = QStringLiteral("A");
//     job.DataSet = &customers;
//     job.Name = QStringLiteral("KVM01");
//     job.Phone = QStringLiteral("KVM12");
//     moduleHooks().sendSms(job);
#pragma once

#include <QString>
#include <QVector>

namespace nq {

class QtTable;

// Entries are numbered from 1; the list holds at most kSmsCapacity of them.
inline constexpr int kSmsCapacity = 69999;
inline constexpr int kSmsFieldBytes = 255;

struct SmsRecipient {
    QString Key;    // record number of the row that gave the entry
    QString Phone;  // laid out with dashes (group walk) or as typed (import)
    QString Name;
    QString Extra;
    QString Mark = QStringLiteral(" "); // " " to send, "*" duplicate, "x" left out by the user
};

class SmsRecipients {
public:
    int Count = 0;
    int DupCount = 0;
    int ExcludeCount = 0;

    // Adds an entry (each field cut to 255 bytes on a character boundary) as entry
    // Count + 1; false, and nothing added, when the list is full.
    bool add(SmsRecipient entry);
    // Entry n, 1 <= n <= Count.
    SmsRecipient& at(int n) { return entries_[n - 1]; }
    const SmsRecipient& at(int n) const { return entries_[n - 1]; }
    void clear();
    bool full() const { return Count >= kSmsCapacity; }

private:
    QVector<SmsRecipient> entries_;
};

// The job's public fields, as callers set them (see the dispatcher for their meaning).
class TxSMS {
public:
    SmsRecipients Recipients;
    QtTable* DataSet = nullptr;
    QString Mode;      // "N" empty window, "P" one person, "A" the rows of DataSet
    QString SmsField;  // "A": permission field, rows with "0" are skipped
    QString KeyField;  // "A": field copied into each entry's Key
    QString Name;      // "P": the name; "A": the name field
    QString Phone;     // "P": the phone; "A": the phone field
    QString Phone2;    // "A": second phone field for rows whose first is short
    QString Message;
    QString SendPhone;
    bool AutoSend = false;
};

// The vendor codes of this PC's choice.
namespace smsvendor {
inline constexpr const char* None = "0";
inline constexpr const char* SuremFirst = "1";
inline constexpr const char* SuremSecond = "2";
inline constexpr const char* Namoo = "3";
inline constexpr const char* MSoft = "4";
inline constexpr const char* Munjane = "5";
inline constexpr const char* Default = Munjane; // with no choice stored
} // namespace smsvendor

// Key SMS of section SMS of the per-PC KVUSER.INI, default "5"; "0" when the LOG
// folder beside the program does not exist.
QString GetSmsVendor();

} // namespace nq
