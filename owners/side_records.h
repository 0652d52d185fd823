// Everything a customer or company keeps outside its own row, under its management
// number: ledger rows (customers), family and anniversaries, documents, related
// persons, received calls, the memo file and the picture file with its fit setting.
// One list of steps, each finding, removing and moving its own records on data sets
// of its own, serves the two things that happen to all of it at once:
//
// - the owner is deleted (DeleteOwnerWithSideRecords): under the owner's record lock,
//   audit row, every side step, the owner's row last, so after a stop the owner
//   keeps what is left and deleting again finishes. Ledger rows that name a product
//   stay (their owner blank, like stock rows), so the stock does not change; calls
//   are detached (an unregistered caller) and stay in the companion's history;
//   documents lose their row, the stored files stay.
// - the owner takes another number (AttachSideRecordMoves on a LibProcChange): under
//   the owner's lock, before the number is written, what lies under the new number
//   (leftovers nobody holds) is cleared (a company is refused such a number
//   instead) and the move is noted in KVMOVE.DBF; after
//   the write, still under the lock, everything moves and the note goes. A note left by a stop is finished
//   by the next cascade on any seat and at start-up (FinishPendingMoves). Every step
//   can run twice.
//
// Never shows a message: results come back as statuses for the window to word.
//
//     LibProcChange change; ...;
//     AttachSideRecordMoves(change, OwnerKind::Customer);
//     ChangeNumber(change);
#pragma once

#include "common/data/person_keys.h"
#include "platform/scoped_install.h"
#include "xbase/result.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace nq {

class QtTable;
struct LibProcChange;

// One kind of side record. `what` names it for the user; `any` tells whether any
// owner of a kind, also one that is gone, keeps such a record.
struct SideRecordStep {
    QString name;
    QString what;
    std::function<xb::Result<bool>(const Owner&)> has;
    std::function<xb::Status(const Owner&)> remove;
    std::function<xb::Status(const Owner& from, const QString& toNumber)> move;
    std::function<xb::Result<bool>(OwnerKind)> any;
};

const std::vector<SideRecordStep>& sideRecordSteps();

// Deletes the owner `owners` stands on with all its side records (see above); the
// audit row goes into `eventLog` (kind NQM or KVC, action "삭제"). The owner table
// is NQM.DBF or KVC.DBF, ordered as the caller likes.
xb::Status DeleteOwnerWithSideRecords(QtTable& owners, OwnerKind kind, QtTable& eventLog);

// Removes every side record of the owner (no lock, no audit row).
xb::Status RemoveSideRecords(const Owner& owner);

// Whether the owner keeps any side record; whether any owner of the kind does (also
// one that is gone: a number given out again would inherit its records).
xb::Result<bool> HasDependants(const Owner& owner);
xb::Result<bool> HasDependants(OwnerKind kind);
// What the owners of the kind, or the owner, still keep, as the user reads it
// ("거래내역", ...), in the order of the steps; empty when nothing.
xb::Result<QStringList> RemainingSideRecords(OwnerKind kind);
xb::Result<QStringList> RemainingSideRecords(const Owner& owner);

// Why the owner table must not be emptied while side records remain (naming them),
// or empty: a number given out again would inherit them.
xb::Result<QString> EmptyingRefusal(OwnerKind kind);

// Why a new owner must not take this number (side records of a deleted owner lie
// under it, naming them), or empty.
xb::Result<QString> TakingRefusal(const Owner& owner);

// Fills the renumbering hooks of `change` so that side records follow the number,
// under the owner's lock: another seat's write for the owner, under the old number or
// the new, waits for the move. A move that fails after the number was written is
// shown as a message and stays noted, to be finished later.
void AttachSideRecordMoves(LibProcChange& change, OwnerKind kind);

// The two halves, for callers that write the number themselves. Prepare runs under
// the owner's record lock before the write; Finish after it, under the same lock. A company is refused a
// number under which side records still lie (BadInput, kTargetKeepsSideRecords):
// they belong to a deleted company, which keeps them. A customer's leftovers are
// cleared instead.
inline constexpr const char* kTargetKeepsSideRecords =
    "변경후 관리번호에는 전에 삭제된 업체의 사원정보, 거래내역, 출고내역, 수신전화 등\r"
    "관련된 자료가 남아 있으므로 작업이 불가능합니다.";
xb::Status PrepareNumberMove(OwnerKind kind, const QString& from, const QString& to);
xb::Status FinishNumberMove(OwnerKind kind, const QString& from, const QString& to);

// Finishes the noted moves whose owner has its new number, drops those whose owner
// still has the old one (clearing what lies under the new), and clears both numbers
// when no owner holds either. `locked`: an owner the caller holds locked itself.
xb::Status FinishPendingMoves(const Owner* locked = nullptr);

// True while a noted move still has side records under this old number: the number
// must not be given out until the move is finished.
xb::Result<bool> NumberAwaitsMove(OwnerKind kind, const QString& number);

// Every write of a record that belongs to an owner (a side window's save or delete,
// a ledger row, an employee, a picture): under the owner's record lock, checks that
// the owner the window was opened for still has its number, then writes. A pinned
// owner (PinOwner) must still be its own record: one deleted meanwhile, also when a
// new owner took its number since, is refused as one renumbered is (NotFound,
// kOwnerGone), nothing written.
inline constexpr const char* kOwnerGone =
    "다른 곳에서 삭제되었거나 관리번호가 바뀐 자료입니다. 저장하지 않았습니다.";
xb::Status WriteForOwner(const Owner& owner, const std::function<xb::Status()>& write);

// Pins the owner to the record that holds its number now (Owner::row), as a side
// window opens for it. An owner no record holds (or a table that cannot be read)
// stays unpinned: its writes are then checked by the number alone.
void PinOwner(Owner& owner);

// WriteForOwner as an entry group's save hold (EntryGroup::setSaveHold): the group's
// whole save runs under the owner's lock. `owner` is read at each save; one with a
// blank number (a window over the rows of every owner) holds nothing.
std::function<xb::Status(const std::function<xb::Status()>&)> OwnerSaveHold(const Owner* owner);

// While one lives, the looks for side records under a number (HasDependants and
// RemainingSideRecords of an owner, TakingRefusal, the number proposal) keep the
// side tables open from one look to the next instead of opening each every time:
// an import asks for every one of thousands of rows. The tables are opened shared,
// so every look still reads what other seats wrote; removals and moves open their
// own. One inside another changes nothing; not for another thread.
class SideRecordLooks {
public:
    SideRecordLooks();
    ~SideRecordLooks();
    SideRecordLooks(const SideRecordLooks&) = delete;
    SideRecordLooks& operator=(const SideRecordLooks&) = delete;

    struct Tables;

private:
    std::unique_ptr<Tables> tables_;   // empty inside another scope
};

// Test seam: called after each step of a delete or a move with the step's name.
using CascadeStepHook = std::function<void(const QString& step)>;
class ScopedCascadeStepHook : public ScopedInstall<CascadeStepHook> {
public:
    explicit ScopedCascadeStepHook(CascadeStepHook hook);
};

} // namespace nq
