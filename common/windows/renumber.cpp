#include "common/windows/renumber.h"

#include "common/data/event_log.h"
#include "common/data/locked_write.h"
#include "common/settings/messages.h"
#include "common/settings/owner_window.h"
#include "common/windows/form_change_no.h"
#include "common/widgets/form_progress.h"
#include "common/data/qt_table.h"
#include "common/data/table_walk.h"
#include "common/text/routines_numbers.h"
#include "common/settings/wait_cursor.h"

#include <QCoreApplication>

#include <set>

namespace nq {
namespace {

const QString kChangeAction = QStringLiteral("변경");
const QString kRenumberAction = QStringLiteral("자동");
const QString kProgressTitle = QStringLiteral("관리번호 자동변경");
const QString kUserStopped = QStringLiteral("사용자가 작업을 중단시켰습니다.");
const QString kNumberTaken = QStringLiteral(
    "작업을 중단합니다.\r\r동일한 관리번호가 발견되어 작업을 중단합니다.\r중단위치에서 관리번호를 다시 부여하여 작업을 "
    "진행하면 됩니다");
const QString kEndOfData = QStringLiteral("작업을 중단합니다.\r\r자료의 마지막에 도달하였습니다.");
const QString kNumberInUse = QStringLiteral("변경후 고유번호가 이미 존재하므로 작업이 불가능합니다.");
const QString kRecordBusy =
    QStringLiteral("다른 곳에서 사용중인 자료이므로 고유번호를 변경할 수 없습니다.\r잠시후에 다시 시도하십시오.");
const QString kRunRecordBusy = QStringLiteral(
    "작업을 중단합니다.\r\r다른 곳에서 사용중인 자료가 있어 고유번호를 변경할 수 없습니다.\r중단위치에서 관리번호를 "
    "다시 부여하여 작업을 진행하면 됩니다");
const QString kRunStopped = QStringLiteral("작업을 중단합니다.\r\r");

// Why the locked record must not take a new number when another seat changed it
// since its number was read (`read`): deleted, or renumbered (its side records went
// along with that change, so a move from `read` would leave them under the other
// seat's number, and `read`'s new number given again would clear what lies under
// it). Empty: still as read.
QString changedElsewhere(const QtTable& table, const QString& numberField, const QString& read)
{
    if (table.deleted())
        return QStringLiteral("이 자료(관리번호 %1)는 다른 곳에서 삭제되었습니다.\r\r관리번호를 변경하지 않았습니다.")
            .arg(read.trimmed());
    const QString now = table.text(numberField);
    if (now == read)
        return QString();
    return QStringLiteral("이 자료의 관리번호가 다른 곳에서 %1에서 %2(으)로 바뀌었습니다.\r\r관리번호를 변경하지 않았습니다.")
        .arg(read.trimmed(), now.trimmed());
}

// A record another seat holds gets the routine's own words with the engine's after
// them; any other failure is told by its kind.
QString lockRefusal(const QString& busyMessage, const xb::Status& status)
{
    if (status.kind() != xb::ErrorKind::Busy)
        return messageOf(status);
    return busyMessage + QStringLiteral("\r\r") + QString::fromStdString(status.message());
}

// Lets go of the record locked for a change that is not made; a lock that does not
// go is told after the reason the change was not made.
QString releasing(QtTable& table, const QString& reason)
{
    if (const xb::Status unlocked = table.unlockRecord(); !unlocked)
        return reason + QStringLiteral("\r\r") + messageOf(unlocked);
    return reason;
}

// Writes the new number (`values`) into the record locked for it. With a move that
// goes along (AfterNumberWritten), the number is committed, the move runs and only
// then does the lock go: no other seat writes for the owner, under either number,
// while part of what it owns is moved. `moved` is the move's outcome; the number
// stays written whatever it says.
xb::Status writeNumber(LibProcChange& change, const FieldTexts& values, const QString& from, const QString& to,
                       xb::Status& moved)
{
    QtTable& table = *change.Table;
    if (!change.AfterNumberWritten)
        return WriteAndRelease(table, values);
    xb::Status status;
    for (const auto& [field, value] : values)
        if (status = table.setText(field, value); !status)
            break;
    if (status)
        status = table.commit();
    if (!status)
        return ReleaseRecord(table, status);
    moved = change.AfterNumberWritten(from, to);
    return table.unlockRecord();
}

// An audit row into the caller's log; a caller without one gets the log's own
// "not open" error.
xb::Status logEvent(QtTable* log, const QString& kind, const QString& action, const QString& number,
                    const QString& newNumber)
{
    QtTable closed;
    return WriteEvent(kind, action, number, newNumber, log ? *log : closed);
}

// The real modal dialogs.
class ScreenNumberDialogs : public NumberDialogs {
public:
    std::optional<NumberChangeAnswer> askNewNumber(const NumberChangeRequest& request) override
    {
        FormChangeNo dialog(ownerWindow());
        dialog.DataSet = request.table;
        dialog.NumberField = request.numberField;
        dialog.CurrentNumber = request.currentNumber;
        dialog.HasName = request.hasSubNumber;
        dialog.CurrentName = request.currentSubNumber;
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return NumberChangeAnswer{dialog.NewNumber, dialog.NewName, dialog.CurrentRecNo, dialog.NextRecNo,
                                  dialog.MoveToNextAfterChange};
    }

    std::optional<QString> askStartNumber(const QString& currentNumber) override
    {
        FormChangeNoAuto dialog(ownerWindow());
        dialog.CurrentNumber = currentNumber;
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.StartNumber;
    }
};

NumberDialogs* installedDialogs = nullptr;

// A second work area on the same table, in number order, for the test whether a
// number is taken: it sees every record, also those the caller's filter or scope
// hides, and leaves the caller's order, scope and position as they are.
class NumberProbe {
public:
    xb::Status open(const QtTable& table, const QString& numberField)
    {
        field_ = numberField;
        probe_.setFolder(table.folder());
        probe_.setTableName(table.tableName());
        if (xb::Status opened = probe_.open(); !opened)
            return opened;
        return probe_.setOrder(numberField);
    }

    // Whether a record other than `self` holds the number (deleted records do not count).
    xb::Result<bool> takenByOther(const QString& number, std::uint32_t self)
    {
        const xb::Result<bool> found = probe_.seek(number);
        if (!found)
            return found.status();
        if (!*found)
            return false;
        xb::Status s;
        for (; s && !probe_.eof() && probe_.text(field_) == number; s = probe_.skip()) {
            if (probe_.recNo() != self)
                return true;
        }
        if (!s)
            return s;
        return false;
    }

private:
    QtTable probe_;
    QString field_;
};

// The records before the current one in the table's view: where the run starts.
xb::Result<int> recordsBefore(QtTable& table)
{
    const std::uint32_t current = table.recNo();
    int before = 0;
    xb::Status s;
    for (s = table.goTop(); s && !table.eof() && table.recNo() != current; s = table.skip())
        ++before;
    const bool reached = s && !table.eof();
    const xb::Status back = table.go(current);
    if (!s)
        return s;
    if (!back)
        return back;
    return reached ? before : 0;
}

// One run of RenumberAll, from the record the table stands on.
class RenumberRun {
public:
    RenumberRun(LibProcChange& change, const QString& startNumber) : change_(change), table_(*change.Table),
        startNumber_(startNumber) {}

    // Numbers the records; returns the message that ends the run (empty: none).
    QString run(FormProgressTerm& progress)
    {
        if (xb::Status opened = probe_.open(table_, change_.NumberField); !opened)
            return messageOf(opened);
        QString oldNumber = table_.text(change_.NumberField);
        QString newNumber = startNumber_;
        progress.SetTitle(kProgressTitle);
        progress.SetMaximum(static_cast<int>(table_.recordCount()));
        const xb::Result<int> before = recordsBefore(table_);
        if (!before)
            return kRunStopped + messageOf(before.status());
        progress.SetCounter(*before);
        progress.show();
        if (xb::Status logged = writeEvent(kEventBulk, kRenumberAction, oldNumber, newNumber); !logged)
            return messageOf(logged);

        for (;;) {
            const std::uint32_t current = table_.recNo();
            numbered_.insert(current);
            // A look-ahead that fails must not pass for the end of the data or for
            // coming round to the start: the run stops and says why.
            xb::Status ahead = table_.skip();
            const std::uint32_t following = ahead && !table_.eof() ? table_.recNo() : 0;
            if (ahead)
                ahead = table_.go(current);
            if (!ahead)
                return kRunStopped + messageOf(ahead);
            progress.StepIt();
            if (progress.Cancelled)
                return kUserStopped;

            if (xb::Status locked = table_.lockRecord(); !locked)
                return lockRefusal(kRunRecordBusy, locked);
            // Under the lock: another seat may have renumbered this record, or taken
            // the new number, since the run read them (its side records move from
            // the number the record holds now).
            if (table_.deleted())
                return releasing(table_, kRunStopped + changedElsewhere(table_, change_.NumberField, oldNumber));
            oldNumber = table_.text(change_.NumberField);
            const xb::Result<bool> taken = probe_.takenByOther(newNumber, current);
            if (!taken)
                return releasing(table_, messageOf(taken.status()));
            if (*taken)
                return releasing(table_, kNumberTaken);
            if (change_.BeforeNumberWritten) {
                if (xb::Status prepared = change_.BeforeNumberWritten(oldNumber, newNumber); !prepared)
                    return releasing(table_, messageOf(prepared));
            }
            xb::Status moved;
            if (xb::Status written = writeNumber(change_, {{change_.NumberField, newNumber}}, oldNumber, newNumber, moved);
                !written)
                return messageOf(written);
            ++changed_;
            if (change_.OnNumberChanged)
                change_.OnNumberChanged(oldNumber, newNumber);
            if (xb::Status logged = writeEvent(kEventOneNumber, kChangeAction, oldNumber, newNumber); !logged)
                return messageOf(logged);
            // What did not move stays noted, to be finished later; the run goes no further.
            if (!moved)
                return kRunStopped + messageOf(moved);
            QCoreApplication::processEvents();

            if (following == 0)
                return kEndOfData;
            // Round to the start record (or any record numbered in this run): done.
            if (numbered_.count(following))
                return QString();
            if (xb::Status next = table_.go(following); !next)
                return kRunStopped + messageOf(next);
            oldNumber = table_.text(change_.NumberField);
            newNumber = ManagementNumber(NextCode(newNumber));
        }
    }

    int changed() const { return changed_; }

private:
    xb::Status writeEvent(const QString& kind, const QString& action, const QString& number,
                          const QString& newNumber)
    {
        return logEvent(change_.EventTable, kind, action, number, newNumber);
    }

    LibProcChange& change_;
    QtTable& table_;
    QString startNumber_;
    NumberProbe probe_;
    std::set<std::uint32_t> numbered_;
    int changed_ = 0;
};

bool standsOnRecord(const LibProcChange& change)
{
    return change.Table && change.Table->isOpen() && !change.Table->eof() && !change.NumberField.isEmpty();
}

// Writes the confirmed change: lock, audit row, new number, unlock, commit. The lock
// comes first, so a record another seat holds is neither changed nor logged. Returns
// the message that tells why nothing was changed (empty: changed); `moved` is what
// the move that went along with the number said.
QString applyNumberChange(LibProcChange& change, const NumberChangeRequest& request, const NumberChangeAnswer& answer,
                          xb::Status& moved)
{
    WaitCursor hourglass;
    QtTable& table = *change.Table;
    xb::Status status = table.go(answer.recNo);
    if (status)
        status = table.lockRecord();
    if (!status)
        return lockRefusal(kRecordBusy, status);
    if (const QString changed = changedElsewhere(table, change.NumberField, request.currentNumber); !changed.isEmpty())
        return releasing(table, changed);
    // Asked again under the lock and past the view's filter: the dialog sees only the
    // records in view, and another seat may have taken the number since.
    NumberProbe probe;
    status = probe.open(table, change.NumberField);
    const xb::Result<bool> taken = status ? probe.takenByOther(answer.newNumber, answer.recNo)
                                          : xb::Result<bool>(status);
    if (!taken || *taken)
        return releasing(table, taken ? kNumberInUse : messageOf(taken.status()));
    if (change.BeforeNumberWritten) {
        if (status = change.BeforeNumberWritten(request.currentNumber, answer.newNumber); !status)
            return releasing(table, messageOf(status));
    }
    status = logEvent(change.EventTable, kEventOneNumber, kChangeAction, request.currentNumber, answer.newNumber);
    if (!status)
        return releasing(table, messageOf(status));
    FieldTexts values{{change.NumberField, answer.newNumber}};
    if (request.hasSubNumber)
        values.append({change.SubNumberField, answer.newSubNumber});
    status = writeNumber(change, values, request.currentNumber, answer.newNumber, moved);
    return status ? QString() : messageOf(status);
}

} // namespace

NumberDialogs& numberDialogs()
{
    static ScreenNumberDialogs screen;
    return installedDialogs ? *installedDialogs : screen;
}

ScopedNumberDialogs::ScopedNumberDialogs(NumberDialogs& dialogs) : ScopedInstall(installedDialogs, &dialogs) {}

bool ChangeNumber(LibProcChange& change)
{
    if (!standsOnRecord(change))
        return false;
    QtTable& table = *change.Table;
    const bool hasSubNumber = !change.SubNumberField.trimmed().isEmpty();
    NumberChangeRequest request;
    request.table = &table;
    request.numberField = change.NumberField;
    request.currentNumber = table.text(change.NumberField);
    request.hasSubNumber = hasSubNumber;
    request.currentSubNumber = hasSubNumber ? table.text(change.SubNumberField) : QString();

    // The dialog looks ahead and seeks in the table: the views stay still meanwhile,
    // and the user's record comes back.
    TableWalk lookAhead(table);
    const std::optional<NumberChangeAnswer> answer = numberDialogs().askNewNumber(request);
    const xb::Status back = lookAhead.end();
    if (!answer) {
        ShowTableError(back);
        return false;
    }
    // A record that did not come back is no matter now: the change goes to the
    // answer's record and says so when it cannot.

    xb::Status moved;
    const QString failure = applyNumberChange(change, request, *answer, moved);
    if (!failure.isEmpty()) {
        ShowMessageOK(failure);
        return false;
    }

    // The number is changed whether or not the table can move on.
    if (answer->moveToNext)
        ShowTableError(table.go(answer->nextRecNo));
    if (change.OnNumberChangedEx)
        change.OnNumberChangedEx(request.currentNumber, request.currentSubNumber, hasSubNumber,
                                 answer->newSubNumber, answer->newNumber);
    else if (change.OnNumberChanged)
        change.OnNumberChanged(request.currentNumber, answer->newNumber);
    ShowTableError(moved);
    return true;
}

int RenumberAll(LibProcChange& change)
{
    if (!standsOnRecord(change))
        return 0;
    QtTable& table = *change.Table;
    const std::optional<QString> startNumber = numberDialogs().askStartNumber(table.text(change.NumberField));
    if (!startNumber)
        return 0;

    RenumberRun run(change, *startNumber);
    QString message;
    {
        // The run's own moves end it where it stopped, which the views then show.
        TableWalk walk(table, AfterWalk::StayThere);
        FormProgressTerm progress;
        message = run.run(progress);
        progress.hide();
    }
    // Shown only once the progress window is gone.
    if (!message.isEmpty())
        ShowMessageOK(message);
    return run.changed();
}

// ---- test dialogs ----

NumberDialogScript::NumberDialogScript() = default;

NumberDialogScript::~NumberDialogScript() = default;

void NumberDialogScript::queueNewNumber(const QString& typed, const QString& subNumber, bool moveToNext)
{
    newNumbers_.enqueue({typed, subNumber, moveToNext});
}

void NumberDialogScript::queueStartNumber(const QString& typed)
{
    startNumbers_.enqueue(typed);
}

std::optional<NumberChangeAnswer> NumberDialogScript::askNewNumber(const NumberChangeRequest& request)
{
    changeRequests.append(request);
    NumberChangeAnswer answer;
    // Look ahead as the real dialog does: it leaves the table on the following record.
    QtTable& table = *request.table;
    answer.recNo = table.recNo();
    const xb::Status ahead = table.goNearest();
    answer.nextRecNo = ahead ? table.recNo() : answer.recNo;
    if (newNumbers_.isEmpty())
        return std::nullopt;
    const Typed typed = newNumbers_.dequeue();
    answer.newNumber = ManagementNumber(typed.number);
    answer.newSubNumber = typed.subNumber.trimmed();
    answer.moveToNext = typed.moveToNext;
    return answer;
}

std::optional<QString> NumberDialogScript::askStartNumber(const QString& currentNumber)
{
    startRequests.append(currentNumber);
    if (startNumbers_.isEmpty())
        return std::nullopt;
    return ManagementNumber(startNumbers_.dequeue());
}

} // namespace nq
