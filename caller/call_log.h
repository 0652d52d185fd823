// The call log of one PC: every incoming call from any source ends here, is written
// to the shared KVCIDT.DBF and held as a row of the call grid; the poll brings the
// rows other PCs wrote. The rows are the grid's model (CallRowsModel).
//
// Never a call lost, never one doubled:
//   - a call first goes to a flushed spool file in LOG beside the program, then to
//     the log; its spool entry goes once it is in. When the log cannot be written
//     (another seat holds a lock on it, an I/O failure, a log held exclusively or
//     closed), the call is shown at once and stays in the spool; each poll writes
//     what waits there, in arrival order, unless its key is in the log already (a
//     program killed between the append and the clearing). A call written late
//     takes its owner as it is written, as a new call does: its number is looked up
//     again under the owner's record lock (a customer renumbered meanwhile gets the
//     call under the new number). A write never waits for another seat's lock: it
//     tries once, and the spool keeps the call meanwhile;
//   - the poll walks record numbers in natural order beyond the last one it read,
//     passing over the records this PC appended itself (it holds them already), so
//     another PC's earlier-dated row or a row appended between this PC's append and
//     its count is read exactly once. A count that drops (the log was packed) loads
//     the grid again; a row whose record another PC deleted leaves the grid.
//
// Never here: the panes, pop-ups and windows (the call window reacts to what these
// calls return), the devices that deliver calls.
#pragma once

#include "caller/caller_lookup.h"
#include "caller/caller_settings.h"
#include "xbase/result.h"

#include <QAbstractTableModel>
#include <QString>

#include <cstdint>
#include <functional>
#include <random>
#include <set>
#include <vector>

namespace nq {

class QtTable;

// One row of the call grid.
struct CallRow {
    QString dateTime;   // "YYYY.MM.DD HH:MM"
    QString phone, line, name, address, seri, key, data, mode, buff, stat, memo;
    std::uint32_t recNo = 0;   // 0: not (yet) in the log (waiting in the spool)
};

// The grid's columns: row number, date-time, phone, line, name, address, seri, key,
// raw number, mode, buffered mark, status, memo, record number.
class CallRowsModel : public QAbstractTableModel {
public:
    enum Column { Seq, DateTime, Phone, Line, Name, Address, Seri, Key, Data, Mode, Buff, Stat, Memo, RecNo, Count };
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : Count; }
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    const std::vector<CallRow>& rows() const { return rows_; }
    const CallRow& row(int i) const { return rows_[std::size_t(i)]; }
    int add(const CallRow& row);
    void set(int i, const CallRow& row);
    void remove(int i);
    void reset(std::vector<CallRow> rows);
    // The row of this record (from the last row up), or -1.
    int findRecord(std::uint32_t recNo, int within = -1) const;
    int findKey(const QString& key) const;

private:
    std::vector<CallRow> rows_;
};

// A call as a source delivers it.
struct IncomingCall {
    int port = 0;            // 1..5 serial device; 0 operator client
    int line = 0;            // as the device numbers it; 0 for operator clients
    QString calleeLabel;     // the operator's text for the called line (line 0)
    QString dateTime;        // "YYYY.MM.DD HH:MM"
    QString number;          // as received
    QString bufferedMark;    // "B" or empty
    QString callKey;         // empty except for the KT client ("q" + its sequence)
};

// The line label of a call (empty label texts come from the settings).
QString CallLineLabel(const CallerSettings& settings, int port, int line, const QString& calleeLabel);

// What the number rules make of a number: not logged, logged without lookup,
// logged as spam, or logged after a lookup.
enum class NumberRule { Drop, NoLookup, Spam, Lookup };
NumberRule ApplyNumberRules(const CallerSettings& settings, const QString& trimmedNumber);

// "c" + the PC's time "YYMMDD-HHMMSSZZZ-" + five random digits (23 characters).
QString NewCallKey(std::mt19937& random);

// The look-up again of a call logged without a customer or company: gives the call
// the table stands on the caller found, judged under the record's lock (which reads
// the call again), so that an owner another PC gave the call meanwhile stays. True
// when written; false when the call has an owner by now or was deleted: nothing is
// written, and the table holds the call as it now stands. A table without CIDMEMO
// (the archive) takes no memo.
xb::Result<bool> GiveCallerIfNone(QtTable& table, const CallerData& caller);
// GiveCallerIfNone for the caller a lookup found, pinned to the record it found (Row;
// else the one holding the number now) and written under that record's lock (owners/side_records.h: WriteForOwner): a
// renumbering or delete on another seat meanwhile writes nothing (false), as does
// nobody found; the next look-up again finds the owner as it then is.
xb::Result<bool> GiveLookedUpCaller(QtTable& table, const CallerData& found);

class CallLog {
public:
    // The grid model and the spool file (LOG beside the program).
    CallLog(CallRowsModel& model, QString spoolPath);
    // The log data set, opened by the tray window (null or closed: nothing is read
    // or written, calls wait in the spool).
    void setTable(QtTable* table) { table_ = table; }
    bool isOpen() const;

    void setSettings(const CallerSettings& settings) { settings_ = settings; }
    const CallerSettings& settings() const { return settings_; }
    // The lookup the log runs for numbers of eight characters or more.
    void setLookup(std::function<CallerData(const QString& number)> lookup) { lookup_ = std::move(lookup); }
    // How long a write waits for another seat's lock: not at all, by default. The
    // log is written on the window's thread, and a seat holding the log (a backup,
    // another PC's job) must not freeze the window; the call waits in the spool.
    static constexpr int kLockWaitMs = 0;
    void setLockWait(int ms) { lockWaitMs_ = ms; }

    // Loads the latest `latest` calls by date and time, oldest first.
    xb::Status load(int latest = 9000);

    struct Logged {
        enum Kind { Dropped, Marked, Added } kind = Dropped;
        int row = -1;             // the grid row added or marked
        CallerData caller;        // the lookup's result (Added)
        xb::Status written;       // failure: the call waits in the spool
    };
    Logged log(const IncomingCall& call);
    // A row made whole by its source (a text message, an imported missed call):
    // added unless its key is in the log or the grid already (Dropped).
    Logged logOnce(CallRow row);
    // Whether a row with this key is in the grid or the log.
    bool isLogged(const QString& key);

    struct Polled {
        std::vector<int> added;   // grid rows read from other PCs, in record order
        int removed = 0;          // rows whose calls were deleted (by any PC)
        bool reloaded = false;
        bool selectedChanged = false;
        xb::Status status;        // a log that could not be read: retried next poll
    };
    // Writes the spool, drops the rows whose calls were deleted, reads the selected
    // row again (-1: none) and the records beyond the last one read.
    Polled poll(int selectedRow);
    // Writes what waits in the spool, without the rest of the poll.
    xb::Status retrySpool();

    // Appends a copy of a row (without its memo) under a fresh "c" key, which comes
    // back; the row's date and time are the copy's. The copy names the owner its call
    // names as it is written (ownerOf), read again under that owner's record lock: a
    // customer renumbered meanwhile takes the copy under the new number; one deleted
    // (its calls left to nobody) refuses it (NotFound, kOwnerGone).
    xb::Result<QString> appendCopy(CallRow row);
    // The row with the owner its call names in the log now (another PC's renumbering
    // moves it, a delete leaves it to nobody), read by the call's key; a call waiting
    // in the spool as it is. NotFound when the call was deleted.
    xb::Result<CallRow> ownerOf(const CallRow& row);

    // Number of calls waiting in the spool.
    int waiting() const;
    std::uint32_t scannedUpTo() const { return scanned_; }

private:
    QtTable* table_ = nullptr;
    CallRowsModel& model_;
    QString spoolPath_;
    CallerSettings settings_ = CallerSettings::defaults();
    std::function<CallerData(const QString&)> lookup_;
    std::mt19937 random_;
    int lockWaitMs_ = kLockWaitMs;
    std::uint32_t scanned_ = 0;        // every record up to here is in the grid (or deleted)
    std::set<std::uint32_t> own_;      // records beyond scanned_ this PC appended

    CallRow rowOfRecord() const;
    xb::Result<bool> keyLogged(const QString& key);
    xb::Result<QString> freshKey();
    xb::Status append(const CallRow& row);
    // Appends the row for the owner `ownerNow` gives it (seri, name, address, mode,
    // memo), asked again under that owner's record lock so that no renumbering or
    // delete on another seat slips in between; an owner that moved meanwhile is asked
    // once more. A row that names nobody is appended as it is. `spooled`: the owner's
    // lock is tried once (the call waits in the spool), else waited for as any
    // command waits.
    xb::Status appendForOwner(CallRow& row, const std::function<xb::Result<CallRow>()>& ownerNow, bool spooled);
    // A spooled call's owner as it is written: the number looked up again.
    xb::Result<CallRow> lookedUpNow(const CallRow& row) const;
    Logged addRow(CallRow row);
    xb::Status writeSpool();
    xb::Status readSelected(int selectedRow, bool& changed);
    xb::Status dropDeleted(std::uint32_t count, int& removed);
};

} // namespace nq
