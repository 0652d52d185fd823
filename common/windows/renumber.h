// Changing the unique number of a main record (customer, company, ...), one record
// through the number change dialog or a run of records from the current one on.
// The caller fills a LibProcChange with its table, the open audit log, the number
// field and a hook that moves its dependent records, runs one routine and drops it:
//
//     LibProcChange change;
//     change.Table = &customers;
//     change.EventTable = &log;           // opened with OpenEventLog
//     change.NumberField = "KVM05";       // also the name of its index tag
//     change.OnNumberChanged = [&](const QString& from, const QString& to) { moveDependants(from, to); };
//     ChangeNumber(change);               // or RenumberAll(change)
//
// Every write locks the one record, writes, unlocks and commits at once; the
// routines hold no lock across records. Both dialogs go through a seam
// (NumberDialogs), so tests answer them without a window.
#pragma once

#include "platform/scoped_install.h"
#include "xbase/result.h"
#include <QList>
#include <QQueue>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>

namespace nq {

class QtTable;

struct LibProcChange {
    QtTable* Table = nullptr;        // positioned on the record to change or to start from
    QtTable* EventTable = nullptr;   // the open audit log
    // After each change, so that the caller moves its dependent records.
    std::function<void(const QString& oldNumber, const QString& newNumber)> OnNumberChanged;
    // Used by ChangeNumber instead of OnNumberChanged when set.
    std::function<void(const QString& oldNumber, const QString& oldSubNumber, bool hasSubNumber,
                       const QString& newSubNumber, const QString& newNumber)>
        OnNumberChangedEx;
    // Under the record's lock, once the new number is known to be free and before it
    // is written: what must hold before the record takes the number (side records
    // left under it cleared, the move noted). A failure leaves the record unchanged
    // and is told like a failed write.
    std::function<xb::Status(const QString& oldNumber, const QString& newNumber)> BeforeNumberWritten;
    // Still under the record's lock, once the new number is committed: what moves
    // with the number (side records), so that no other seat writes for the owner
    // while it is half moved. A failure is shown (a run stops after that record);
    // the number stays changed.
    std::function<xb::Status(const QString& oldNumber, const QString& newNumber)> AfterNumberWritten;
    QString NumberField;      // the number field, also the name of its index tag
    QString SubNumberField;   // an optional second key field; blank when none
};

// Changes the number (and sub-number) of the current record to what the user types
// in the number change dialog. The record is locked before anything is written; when
// the lock cannot be had, or another record holds the new number (also one the view
// hides), a message says so and neither the record nor the audit log changes. True
// when the number was changed.
bool ChangeNumber(LibProcChange& change);

// Numbers the records from the current one on, in the table's current order, from
// the start number the user gives, each the next of the one before; the table's
// views stay frozen meanwhile and a progress window with a stop button shows the
// run. The run stops at the end of the data, at the user's stop, before a record
// whose new number another record holds, and when it comes round to a record it
// has already numbered. Records changed before a stop stay changed. Returns how
// many records were changed.
int RenumberAll(LibProcChange& change);

// ---- the dialogs, as a seam ----

struct NumberChangeRequest {
    QtTable* table = nullptr;
    QString numberField;
    QString currentNumber;
    bool hasSubNumber = false;
    QString currentSubNumber;
};

// What the number change dialog returns when confirmed. The dialog moves the table:
// the record to change is recNo.
struct NumberChangeAnswer {
    QString newNumber;          // ten characters, right-aligned, blank-padded
    QString newSubNumber;       // trimmed
    std::uint32_t recNo = 0;
    std::uint32_t nextRecNo = 0;
    bool moveToNext = false;
};

class NumberDialogs {
public:
    virtual ~NumberDialogs() = default;
    // The number change dialog; nothing when the user cancelled.
    virtual std::optional<NumberChangeAnswer> askNewNumber(const NumberChangeRequest& request) = 0;
    // The automatic renumbering dialog: the start number (ten characters,
    // right-aligned); nothing when the user cancelled.
    virtual std::optional<QString> askStartNumber(const QString& currentNumber) = 0;
};

// The dialogs in use: the real modal ones unless a test installed others.
NumberDialogs& numberDialogs();
// Test seam: the dialogs (not owned) answer while the guard lives.
class ScopedNumberDialogs : public ScopedInstall<NumberDialogs*> {
public:
    explicit ScopedNumberDialogs(NumberDialogs& dialogs);
};

// Test dialogs: answer from queues (an empty queue answers "cancelled") and move the
// table the way the real number change dialog does. Installs itself while alive.
class NumberDialogScript : public NumberDialogs {
public:
    NumberDialogScript();
    ~NumberDialogScript() override;
    NumberDialogScript(const NumberDialogScript&) = delete;
    NumberDialogScript& operator=(const NumberDialogScript&) = delete;

    void queueNewNumber(const QString& typed, const QString& subNumber = QString(), bool moveToNext = false);
    void queueStartNumber(const QString& typed);

    std::optional<NumberChangeAnswer> askNewNumber(const NumberChangeRequest& request) override;
    std::optional<QString> askStartNumber(const QString& currentNumber) override;

    // What the routines showed the dialogs.
    QList<NumberChangeRequest> changeRequests;
    QStringList startRequests;

private:
    struct Typed {
        QString number;
        QString subNumber;
        bool moveToNext = false;
    };
    ScopedNumberDialogs installed_{*this};
    QQueue<Typed> newNumbers_;
    QQueue<QString> startNumbers_;
};

} // namespace nq
