// A data set as the windows hold it: where the table lives (folder and table file),
// how it is to be opened (shared or exclusive, commit level), and, once open, the
// engine's work area with QString in and out. The openers fill and open it; the
// windows read and write fields through it. Nothing here knows a table's layout.
#pragma once

#include "xbase/result.h"
#include "xbase/schema.h"
#include "xbase/table.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace nq {

class QtTable {
public:
    QtTable() = default;
    QtTable(const QtTable&) = delete;
    QtTable& operator=(const QtTable&) = delete;
    ~QtTable();

    // Where and how. Changing these does not touch an open table.
    void setFolder(const QString& folder) { folder_ = folder; }
    const QString& folder() const { return folder_; }
    void setTableName(const QString& file) { tableName_ = file; }
    const QString& tableName() const { return tableName_; }
    void setExclusive(bool exclusive) { exclusive_ = exclusive; }
    bool exclusive() const { return exclusive_; }
    void setCommitLevel(xb::CommitLevel level);
    xb::CommitLevel commitLevel() const { return commitLevel_; }

    // The table file on disk: folder + table name, found without regard to case.
    QString path() const;

    // Opens the table as it is (no index handling), shared or exclusive.
    xb::Status open();
    // Opens it shared with an index holding exactly these tags (built when missing,
    // damaged or when rebuild is asked and the table can be had exclusively), then
    // selects the given order and stands on its first record.
    xb::Status openIndexed(const xb::TagList& tags, bool rebuild, int order = 1);
    void close();
    bool isOpen() const { return table_ != nullptr; }

    // The engine's work area, for what the adapter does not wrap. Only while open.
    xb::Table& engine() { return *table_; }
    const xb::Table& engine() const { return *table_; }

    // Orders, filter and scope. A new filter or scope that leaves the current record
    // out moves the table to the nearest record it passes (goNearest), or to none:
    // what the view holds is all a window shows and acts on. A record locked or held
    // (a change in progress) stays current.
    xb::Status setOrder(int order);
    xb::Status setOrder(const QString& tagName);
    int order() const;
    xb::Status setFilter(const QString& expression);
    void clearFilter();
    QString filter() const;
    xb::Status setScope(const QString& top, const QString& bottom);
    void clearScope();

    // Navigation.
    xb::Status goTop();
    xb::Status goBottom();
    xb::Status skip(std::int64_t count = 1);
    xb::Status go(std::uint32_t recNo);    // any record, whatever the view
    // Back to a record of the view: the record, or the nearest one in view when the
    // view leaves it out (or none, at the end), as a new filter does.
    xb::Status goInView(std::uint32_t recNo);
    // The current record passes the filter and scope (and is no hidden deleted one).
    bool inView() const;
    bool eof() const;
    bool bof() const;
    std::uint32_t recNo() const;
    std::uint32_t recordCount();
    // What a window counts of the table: its records less the deleted ones, which it
    // never shows; and the current record's number among them (in record order), 0 on
    // no record or a deleted one. Order, filter and scope do not count. The deleted
    // records are found by one pass over the file's deletion flags, made again only
    // after this data set wrote, was reshaped or read again (↻) or the table grew, so
    // that asking on every move costs a look at the record count; what another seat
    // deletes counts from then on. A pass that fails counts as no deleted record.
    std::uint32_t liveRecordCount();
    std::uint32_t liveRecNo();
    // The current record's place among the records the data set shows, in its current
    // order, filter and scope (1 for the first; 0 on no record or a deleted one), as
    // the grid lists them. Found by one walk of the shown records, made again only when
    // the deleted records above are found again, so that asking on every move costs a
    // look-up; a walk cannot leave a record this data set has locked or changed, so
    // meanwhile the place found before stands (0 when none was).
    std::uint32_t liveOrderNo();
    // How many records the data set shows in its current filter and scope (what the
    // grid lists), found by the same walk as liveOrderNo and as often: a window's
    // count label stays the rows shown after an add, a change or a delete moved
    // records into or out of the range. Empty when it cannot be walked now (a record
    // locked or changed and no earlier walk) or the table is closed.
    std::optional<std::uint32_t> shownCount();
    xb::Result<bool> seek(const QString& key);
    xb::Result<bool> seek(double number);
    bool found() const;

    // Field values of the current record (an unknown field reads as empty).
    QString text(const QString& field) const;          // as stored, trailing blanks kept
    QString trimmed(const QString& field) const;       // without surrounding blanks
    std::int64_t integer(const QString& field) const;
    double number(const QString& field) const;
    QString memo(const QString& field) const;          // empty when it cannot be read
    bool deleted() const;

    // Changes; text is cut at a character boundary to the field width.
    xb::Status setText(const QString& field, const QString& value);
    xb::Status setInteger(const QString& field, std::int64_t value);
    xb::Status setNumber(const QString& field, double value);
    xb::Status setMemo(const QString& field, const QString& value);
    xb::Status lockRecord();
    xb::Status unlockRecord();
    // The table's file lock (xb::Table::lockFile): no other seat changes the table
    // while this data set holds it.
    xb::Status lockFile();
    xb::Status unlockFile();
    xb::Status append();
    xb::Status deleteRecord();
    xb::Status recall();
    xb::Status commit();
    // Drops the current record's pending change (an appended record not yet
    // committed is gone, the table on no record); see xb::Table::discardChange.
    xb::Status discardChange();
    bool changePending() const;
    xb::Status pack();
    xb::Status zap();
    // Reads the current record again, after another data set (another window, another
    // seat) changed the file: the views read their rows again.
    xb::Status reread();
    // What "↻" does: reread, and when another seat deleted the current record
    // meanwhile, stands on the nearest record still there (goNearest). A held data set
    // keeps to its record: the record being changed is the window's to judge (a
    // window that rereads to change the record it shows calls reread and says the
    // record is gone: it must not go on with another one).
    xb::Status refresh();
    // Stands on the nearest record after the current one left (deleted here or
    // elsewhere): the next in the current order, else the previous one (the last);
    // on no record (eof) when none is left. From a record still there it is the next
    // one, the last staying where it is.
    xb::Status goNearest();

    // While a window enters or changes a record the data set is held: nothing the
    // user does moves it (the navigators and grids over it turn themselves off, and
    // refresh keeps to the record), so that the entry is saved to the record it began
    // on. The window's own code may still move it. Calls nest; the views hear Held
    // when it is taken and when it is let go.
    void hold();
    void release();
    bool held() const { return held_ > 0; }

    // While a long loop walks the table, the views bound to it must not move its
    // record or repaint from it: the loop disables the controls and enables them
    // again when it is done (calls nest). Views ask controlsDisabled() before they
    // read and refresh when the controls come back.
    void disableControls() { ++controlsDisabled_; }
    void enableControls();
    bool controlsDisabled() const { return controlsDisabled_ > 0; }

    // The views bound to the table (grids) hear what happens to it, so that no window
    // has to tell them before or after a seek or save. Listeners are told Using just
    // before a call moves, locks or writes the table (a view runs a follow-up it still
    // owes, so it never acts on a stale record afterwards) and the change right after
    // it; nothing is told while the controls are disabled, except that they came back
    // and that the data set was held or let go.
    enum class Change {
        Using,        // about to be moved, locked or written by the window's code
        Moved,        // another record became current (seek, skip, go, top, bottom)
        Written,      // a record was appended, changed, deleted or recalled
        Reshaped,     // order, filter or scope changed, or the table was opened or closed
        ControlsBack, // a long loop ended: whatever it did is not known
        Held,         // the data set was held or let go (held() says which)
        Gone,         // the data set is being destroyed: forget it
    };
    using Listener = std::function<void(Change)>;
    int addListener(Listener listener);
    void removeListener(int id);

private:
    QString folder_;
    QString tableName_;
    bool exclusive_ = false;
    xb::CommitLevel commitLevel_ = xb::CommitLevel::Normal;
    std::unique_ptr<xb::Table> table_;
    int controlsDisabled_ = 0;
    int held_ = 0;
    std::vector<std::pair<int, Listener>> listeners_;
    int nextListenerId_ = 1;
    bool changePending_ = false;   // a field was set since the views were last told of a write
    // The deleted records as last found, and the record count they were found under.
    std::optional<xb::Table::DeletedRecords> deleted_;
    // The place of each record (by record number) in the shown order as last walked,
    // 0 for a record not shown, and the record count it was walked under.
    struct OrderPlaces {
        std::uint32_t records = 0;
        std::vector<std::uint32_t> place;
        std::uint32_t shown = 0;
    };
    std::optional<OrderPlaces> places_;

    const xb::Table::DeletedRecords& deletedRecords();
    // Walks the shown records again unless the last walk still holds.
    void walkPlaces();

    xb::Status keepInView();
    void tell(Change change);
    void aboutToUse();
    xb::Status told(xb::Status status, Change change);
};

// An engine failure as the windows show it, worded by its kind: another seat's hold
// says to try again later, an I/O failure that reading or writing the file failed,
// damage that the system check repairs; then the engine's own message (which
// record or file, the holder where the engine knows it, the system's error text).
// Bad input and a missing table, field or record are the engine's message alone.
QString messageOf(const xb::Status& status);

// For windows: true when the status is ok; otherwise shows its message in a message
// box (a table that cannot be opened leaves the window without data) and false.
//     if (!ShowTableError(OpenTableNQM(folder, customers, true, false))) return;
bool ShowTableError(const xb::Status& status);

} // namespace nq
