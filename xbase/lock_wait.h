// A table handle's own lock wait: how long this handle waits for another seat's
// record lock, append lock or memo lock, in place of the environment's time-out
// (one value for the whole process, 60 s by default). A program whose window must
// not stall for a minute gives its handle a few seconds and tries again later; the
// other handles of the process keep the environment's wait. The wait lives as long
// as the handle; the index file keeps the wait it was opened with.
//
//     xb::setLockWait(table, 3000);   // a busy lock now fails after 3 s
//     xb::setLockWait(table, -1);     // back to the environment's
#pragma once

namespace xb {

class Table;

void setLockWait(Table& table, int ms);
// The wait in force for the handle (its own, else the environment's).
int lockWait(const Table& table);

} // namespace xb
