// A table handle's own lock wait: how long this handle waits for another seat's
// record lock, append lock or memo lock, in place of the environment's time-out
// (one value for the whole process, 60 s by default). A program whose window must
// not stall for a minute gives its handle a few seconds and tries again later; the
// other handles of the process keep the environment's wait. The wait lives as long
// as the handle; the index file keeps the wait it was opened with.
//
//     xb::setLockWait(table, 3000);   // a busy lock now fails after 3 s
//     xb::setLockWait(table, -1);     // back to the environment's
//
// A watch over every such wait of the process (records, appends, memos, indexes,
// whole tables): a program with windows installs one to say what a long wait waits
// for and to let the user give it up. The engine itself shows nothing and installs
// none; without a watch a wait just runs to its time-out.
//
//     class Watch : public xb::LockWaitWatch { ... };
//     xb::setLockWaitWatch(&watch);   // every wait of every thread now asks it
//
// A limit for one thread, while it lives, in place of the environment's time-out:
// a window that must never stall opens its table inside one, so that another seat
// holding the table alone fails the open at once, and the handle keeps the limit.
//
//     { xb::LockWaitLimit never(0); status = open(...); }   // Busy at once when held
#pragma once

#include <cstdint>
#include <string>

namespace xb {

class Table;

void setLockWait(Table& table, int ms);
// The wait in force for the handle (its own, else defaultLockWait()).
int lockWait(const Table& table);

// Limits, on the thread that makes it and while it lives, every wait that would take
// the environment's time-out: opening a table (its open lock, and its index file,
// which keeps the limit as its wait for good) and the locks of handles without a wait
// of their own (setLockWait). Limits nest; the innermost rules.
class LockWaitLimit {
public:
    explicit LockWaitLimit(int ms);
    ~LockWaitLimit();
    LockWaitLimit(const LockWaitLimit&) = delete;
    LockWaitLimit& operator=(const LockWaitLimit&) = delete;

private:
    int outer_;
};

// The wait of a lock on this thread whose handle has none of its own: the innermost
// LockWaitLimit in force, else the environment's time-out.
int defaultLockWait();

// What of a file a lock is taken for.
enum class LockSubject { File, Record, Append, Memo, Index };

// One wait for a lock another seat holds.
struct LockWaitState {
    const std::string& path;    // the file whose lock is busy
    LockSubject subject;
    std::uint32_t record;       // the record, when subject is Record
    int timeoutMs;              // the wait's limit: a handle's own or the environment's
    int elapsedMs;              // how long it has waited so far
};

class LockWaitWatch {
public:
    virtual ~LockWaitWatch() = default;
    // Called on the waiting thread again and again while the lock is busy, every few
    // tens of milliseconds at most; false gives the wait up at once, and the lock
    // fails Busy as at its time-out.
    virtual bool waiting(const LockWaitState& wait) = 0;
    // The wait that waiting() was called for is over (lock taken, timed out or given up).
    virtual void waitOver() = 0;
};

// Installs the process's watch (nullptr: none). Not while a lock is being waited for.
void setLockWaitWatch(LockWaitWatch* watch);

// Names, for the locks this thread takes while it lives, what they are taken for;
// a lock taken outside any is for the whole file.
class LockSubjectScope {
public:
    explicit LockSubjectScope(LockSubject subject, std::uint32_t record = 0);
    ~LockSubjectScope();
    LockSubjectScope(const LockSubjectScope&) = delete;
    LockSubjectScope& operator=(const LockSubjectScope&) = delete;

private:
    LockSubject subject_;
    std::uint32_t record_;
    const LockSubjectScope* outer_;
    friend struct LockSubjectAccess;
};

} // namespace xb
