// The one order in which a process takes the locks of several tables, and the check
// that keeps it.
//
// Two seats that each hold one lock and wait for the other's wait for each other
// until the time-out: a balance run holding the stock table whole while it waits
// for the product, and a booking holding the product while it waits to append to
// the stock table. A wait between seats can only close into a ring when two paths
// take the same two locks in opposite orders, so every path that holds more than
// one lock at a time takes them in this order:
//
//     1. record locks (lockRecord, and the record a change locks): the owner first
//        (the customer, the company, the product), then the rows of other tables
//        the write changes;
//     2. a table's file lock (lockFile): the whole table a run reads and writes;
//     3. appends (append, until the new record is committed): the header lock.
//
// A record of the table whose file lock this handle holds is covered by that lock
// and takes nothing; so are the appends to it. Whatever a run under a file lock
// writes into another table's record (a product's stock, a company's total) is
// locked before the file lock is taken, and held until the run is over.
// Between locks of one kind on different tables the order is whichever the paths
// keep: the check learns it from the first path that takes them together. Two
// records of one table held together (a row moved from one product to another)
// are locked lowest record number first, on every seat.
//
// The check (off unless installed; the test programs install it): for every lock
// a thread takes while it holds others, the classes (kind and table) go into one
// graph per process; a lock taken against the order above, or against an order
// the process took before (a ring in the graph), is reported to the installed
// handler before the lock is waited for, naming both locks. Off, a lock costs one
// atomic read.
//
//     xb::setLockOrderCheck([](const std::string& report) { fail(report); });
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace xb {

// The kinds of lock, in the order they are taken.
enum class LockClass { Record = 1, File = 2, Append = 3 };

using LockOrderHandler = std::function<void(const std::string& report)>;

// Installs the check with the handler that is told each lock taken out of order
// (empty: off). Tests install it at start; the handler may be changed any time.
void setLockOrderCheck(LockOrderHandler handler);
bool lockOrderChecked();
// Forgets the orders learned so far (the locks held are kept).
void resetLockOrder();
// Installs another handler and gives back the one in force (the check stays on
// when it was); for a test that looks at the reports itself.
LockOrderHandler exchangeLockOrderHandler(LockOrderHandler handler);

// While one lives, the locks this thread takes stand for another seat's (a test's
// stand-in for a second PC inside its own process): they are neither checked nor
// counted as held by this thread's paths.
class LockOrderAside {
public:
    LockOrderAside();
    ~LockOrderAside();
    LockOrderAside(const LockOrderAside&) = delete;
    LockOrderAside& operator=(const LockOrderAside&) = delete;

private:
    bool outer_;
};

namespace lock_order {

// The engine's calls around its locks; `holder` is the handle that holds them.
// before: a lock is about to be waited for; taken / released after the OS said so;
// forget: the handle closed, every lock of it gone.
void before(LockClass kind, const std::string& path);
void taken(const void* holder, LockClass kind, const std::string& path, std::uint32_t record = 0);
void released(const void* holder, LockClass kind, std::uint32_t record = 0);
void forget(const void* holder);

} // namespace lock_order

} // namespace xb
