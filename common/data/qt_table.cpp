/*
 * Wraps one xb::Table engine work area behind QString accessors, converting names, keys and values
 * to and from UTF-8 strings on each call. Most navigation, lock and write calls first tell the
 * listeners Using (aboutToUse), then run the engine call through onTable (which reports a closed
 * table), then tell the resulting change (told). tell turns a Moved that follows field sets into
 * Written, and any other change drops the cached deleted-record list and order places;
 * deletedRecords and walkPlaces rebuild these on demand. hold/release and
 * disableControls/enableControls are nesting counters, and while controls are disabled only
 * ControlsBack and Held reach listeners. messageOf and ShowTableError turn engine statuses into
 * messages for the user.
 */
#include "common/data/qt_table.h"

#include "common/settings/messages.h"
#include "platform/path_resolver.h"

#include <algorithm>


namespace nq {
namespace {

std::string utf8(const QString& text)
{
    return text.toStdString();
}

QString qs(const std::string& utf8Text)
{
    return QString::fromStdString(utf8Text);
}

// The status every wrapped call returns when no table is open; its kind is BadInput, so messageOf
// shows this text alone.
xb::Status notOpen()
{
    return xb::Status::failure(xb::ErrorKind::BadInput, "테이블이 열려 있지 않습니다.");
}

// Runs an engine call when the table is open, else reports that it is not.
template <class Call>
auto onTable(const std::unique_ptr<xb::Table>& table, Call call) -> decltype(call(*table))
{
    if (!table)
        return notOpen();
    return call(*table);
}

} // namespace

// close tells Reshaped to the listeners still registered, then each hears Gone with the table
// already closed.
QtTable::~QtTable()
{
    close();
    // Moved out first, so a listener that calls removeListener when told Gone finds an empty list
    // and leaves the walked copy alone.
    const auto listeners = std::move(listeners_);
    for (const auto& [id, listener] : listeners)
        listener(Change::Gone);
}

// An enable with no matching disable is ignored; only the last of nested enables tells
// ControlsBack, which passes tell because the count is zero by then.
void QtTable::enableControls()
{
    if (controlsDisabled_ == 0)
        return;
    if (--controlsDisabled_ == 0)
        tell(Change::ControlsBack);
}

int QtTable::addListener(Listener listener)
{
    // Ids start at 1 and only grow, so a removed id is never handed out again; removeListener with
    // an unknown id changes nothing.
    const int id = nextListenerId_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
}

void QtTable::removeListener(int id)
{
    std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

void QtTable::hold()
{
    // Only the outer hold (0 to 1) tells Held, and only the last release (1 to 0); an unmatched
    // release is ignored.
    if (held_++ == 0)
        tell(Change::Held);
}

void QtTable::release()
{
    if (held_ == 0)
        return;
    if (--held_ == 0)
        tell(Change::Held);
}

void QtTable::tell(Change change)
{
    // Whether the user may move the table says nothing about its records.
    if (change == Change::Held) {
        const auto listeners = listeners_;
        for (const auto& [id, listener] : listeners)
            listener(change);
        return;
    }
    // A changed record is written when the table moves on: the views learn of it then.
    if (change == Change::Moved && changePending_)
        change = Change::Written;
    // This runs even while controls are disabled, so a long loop's writes still drop the cached
    // deleted list and places.
    if (change != Change::Moved) {
        changePending_ = false;
        deleted_.reset();
        places_.reset();
    }
    // Changes told while disabled are not queued; ControlsBack stands for all of them.
    if (controlsDisabled() && change != Change::ControlsBack)
        return;
    // A listener may remove itself (or another) while it is told.
    const auto listeners = listeners_;
    for (const auto& [id, listener] : listeners)
        listener(change);
}

void QtTable::aboutToUse()
{
    if (controlsDisabled() || listeners_.empty())
        return;
    // Walked by index: this runs on every skip of a loop, so no copy of the listeners;
    // a listener told Using does not add or remove listeners.
    for (std::size_t i = 0; i < listeners_.size(); ++i)
        listeners_[i].second(Change::Using);
}

// The change is told whether or not the call succeeded: a failed skip still tells Moved.
xb::Status QtTable::told(xb::Status status, Change change)
{
    tell(change);
    return status;
}

// The level is kept for later opens too: open applies it after opening, openIndexed hands it to
// the engine.
void QtTable::setCommitLevel(xb::CommitLevel level)
{
    commitLevel_ = level;
    if (table_)
        table_->setCommitLevel(level);
}

QString QtTable::path() const
{
    return resolvePath(joinPath(folder_, tableName_));
}

// A failed open leaves the table closed; listeners heard Reshaped only if a table was open before.
xb::Status QtTable::open()
{
    close();
    auto opened = xb::Table::open(utf8(path()), exclusive_ ? xb::ShareMode::Exclusive : xb::ShareMode::Shared);
    if (!opened)
        return opened.status();
    table_ = std::move(*opened);
    table_->setCommitLevel(commitLevel_);
    tell(Change::Reshaped);
    return {};
}

xb::Status QtTable::openIndexed(const xb::TagList& tags, bool rebuild, int order)
{
    close();
    // Clearing the flag means a later plain open() also opens shared.
    exclusive_ = false;
    auto opened = xb::Table::openIndexed(utf8(path()), tags, rebuild, commitLevel_, order);
    if (!opened)
        return opened.status();
    table_ = std::move(*opened);
    tell(Change::Reshaped);
    return {};
}

void QtTable::close()
{
    if (!table_)
        return;
    table_.reset();
    tell(Change::Reshaped);
}

xb::Status QtTable::setOrder(int order)
{
    aboutToUse();
    return told(onTable(table_, [&](xb::Table& t) { return t.setOrder(order); }), Change::Reshaped);
}

xb::Status QtTable::setOrder(const QString& tagName)
{
    aboutToUse();
    return told(onTable(table_, [&](xb::Table& t) { return t.setOrder(utf8(tagName)); }), Change::Reshaped);
}

int QtTable::order() const
{
    return table_ ? table_->order() : 0;
}

xb::Status QtTable::setFilter(const QString& expression)
{
    aboutToUse();
    const xb::Status set =
        told(onTable(table_, [&](xb::Table& t) { return t.setFilter(utf8(expression)); }), Change::Reshaped);
    // The view is only enforced once the filter was accepted.
    return set ? keepInView() : set;
}

void QtTable::clearFilter()
{
    aboutToUse();
    if (table_)
        table_->clearFilter();
    tell(Change::Reshaped);
}

QString QtTable::filter() const
{
    return table_ ? qs(table_->filter()) : QString();
}

xb::Status QtTable::setScope(const QString& top, const QString& bottom)
{
    aboutToUse();
    const xb::Status set =
        told(onTable(table_, [&](xb::Table& t) { return t.setScope(utf8(top), utf8(bottom)); }), Change::Reshaped);
    return set ? keepInView() : set;
}

bool QtTable::inView() const
{
    return table_ && table_->inView();
}

xb::Status QtTable::keepInView()
{
    // A record being entered or changed is the window's to judge; moving off a
    // locked one would write it now.
    if (!table_ || table_->eof() || held() || table_->recordLocked() || table_->inView())
        return {};
    return goNearest();
}

// go ignores the view, so the record reached may be outside it until keepInView moves on.
xb::Status QtTable::goInView(std::uint32_t recNo)
{
    const xb::Status there = go(recNo);
    return there ? keepInView() : there;
}

void QtTable::clearScope()
{
    aboutToUse();
    if (table_)
        table_->clearScope();
    tell(Change::Reshaped);
}

xb::Status QtTable::goTop()
{
    aboutToUse();
    return told(onTable(table_, [](xb::Table& t) { return t.goTop(); }), Change::Moved);
}

xb::Status QtTable::goBottom()
{
    aboutToUse();
    return told(onTable(table_, [](xb::Table& t) { return t.goBottom(); }), Change::Moved);
}

xb::Status QtTable::skip(std::int64_t count)
{
    aboutToUse();
    return told(onTable(table_, [&](xb::Table& t) { return t.skip(count); }), Change::Moved);
}

xb::Status QtTable::go(std::uint32_t recNo)
{
    aboutToUse();
    return told(onTable(table_, [&](xb::Table& t) { return t.go(recNo); }), Change::Moved);
}

bool QtTable::eof() const
{
    return !table_ || table_->eof();
}

bool QtTable::bof() const
{
    return !table_ || table_->bof();
}

std::uint32_t QtTable::recNo() const
{
    return table_ ? table_->recNo() : 0;
}

std::uint32_t QtTable::recordCount()
{
    return table_ ? table_->recordCount() : 0;
}

const xb::Table::DeletedRecords& QtTable::deletedRecords()
{
    // Example: cached under 100 records, another seat appends one, and the count of 101 forces a
    // new pass.
    if (!deleted_ || deleted_->records != recordCount()) {
        auto found = table_ ? table_->deletedRecords() : xb::Table::DeletedRecords{};
        // A failed pass, or a closed table, caches an empty deletion list under the current count,
        // so it is not retried until the count changes or a tell drops the cache.
        deleted_ = found ? std::move(*found) : xb::Table::DeletedRecords{recordCount(), {}};
    }
    return *deleted_;
}

std::uint32_t QtTable::liveRecordCount()
{
    if (!table_)
        return 0;
    const xb::Table::DeletedRecords& found = deletedRecords();
    // Example: 100 records with 2 deleted gives 98.
    return found.records - static_cast<std::uint32_t>(found.deleted.size());
}

std::uint32_t QtTable::liveRecNo()
{
    if (!table_ || table_->eof() || table_->recNo() == 0 || table_->deleted())
        return 0;
    const std::vector<std::uint32_t>& deleted = deletedRecords().deleted;
    // lower_bound needs the deletion list in ascending order. Example: deleted {3,7}, record 10
    // has two deleted before it, giving 8; record 5 gives 4.
    const auto before = std::lower_bound(deleted.begin(), deleted.end(), table_->recNo()) - deleted.begin();
    return table_->recNo() - static_cast<std::uint32_t>(before);
}

// Needs an open table (table_ is dereferenced unchecked); liveOrderNo and shownCount check this
// first.
void QtTable::walkPlaces()
{
    const std::uint32_t records = recordCount();
    const bool current = places_ && places_->records == records;
    if (current || table_->recordLocked() || table_->changePending())
        return;
    // Walked on the engine, where no view hears of it, and back to the record (or to
    // no record, as it stood).
    const bool atEnd = table_->eof();
    const std::uint32_t here = table_->recNo();
    // Indexed by record number from 1, so slot 0 stays unused and a record not shown keeps 0.
    OrderPlaces walked{records, std::vector<std::uint32_t>(std::size_t(records) + 1, 0)};
    std::uint32_t place = 0;
    xb::Status s = table_->goTop();
    for (; s && !table_->eof(); s = table_->skip(1))
        if (table_->recNo() <= records)
            walked.place[table_->recNo()] = ++place;
    walked.shown = place;
    const xb::Status back = table_->go(atEnd ? 0 : here);
    // Example: records 1 to 5 shown in order 4, 2, 5 give place[4]=1, place[2]=2, place[5]=3 and
    // shown=3. A walk or return that failed caches nothing, so the next call walks again.
    if (s && back)
        places_ = std::move(walked);
    else
        places_.reset();
}

std::uint32_t QtTable::liveOrderNo()
{
    if (!table_ || table_->eof() || table_->recNo() == 0 || table_->deleted())
        return 0;
    const std::uint32_t here = table_->recNo();
    walkPlaces();
    // A record appended after the walk has a number past the vector and gets 0.
    if (!places_ || here >= places_->place.size())
        return 0;
    return places_->place[here];
}

std::optional<std::uint32_t> QtTable::shownCount()
{
    if (!table_)
        return std::nullopt;
    walkPlaces();
    if (!places_)
        return std::nullopt;
    return places_->shown;
}

xb::Result<bool> QtTable::seek(const QString& key)
{
    aboutToUse();
    if (!table_)
        return notOpen();
    auto found = table_->seek(utf8(key));
    // Moved is told whether or not the key was found; a closed table returns before anything is
    // told.
    tell(Change::Moved);
    return found;
}

xb::Result<bool> QtTable::seek(double number)
{
    aboutToUse();
    if (!table_)
        return notOpen();
    auto found = table_->seek(number);
    tell(Change::Moved);
    return found;
}

bool QtTable::found() const
{
    return table_ && table_->found();
}

QString QtTable::text(const QString& field) const
{
    return table_ ? qs(table_->getString(utf8(field))) : QString();
}

QString QtTable::trimmed(const QString& field) const
{
    return text(field).trimmed();
}

std::int64_t QtTable::integer(const QString& field) const
{
    return table_ ? table_->getInt64(utf8(field)) : 0;
}

double QtTable::number(const QString& field) const
{
    return table_ ? table_->getNumber(utf8(field)) : 0.0;
}

QString QtTable::memo(const QString& field) const
{
    if (!table_)
        return {};
    auto value = table_->getMemo(utf8(field));
    return value ? qs(*value) : QString();
}

bool QtTable::deleted() const
{
    return table_ && table_->deleted();
}

xb::Status QtTable::setText(const QString& field, const QString& value)
{
    // Set even when the table is closed or the put fails, so the next Moved is still told as
    // Written.
    changePending_ = true;
    return onTable(table_, [&](xb::Table& t) { return t.putString(utf8(field), utf8(value)); });
}

xb::Status QtTable::setInteger(const QString& field, std::int64_t value)
{
    changePending_ = true;
    return onTable(table_, [&](xb::Table& t) { return t.putInt64(utf8(field), value); });
}

xb::Status QtTable::setNumber(const QString& field, double value)
{
    changePending_ = true;
    return onTable(table_, [&](xb::Table& t) { return t.putNumber(utf8(field), value); });
}

xb::Status QtTable::setMemo(const QString& field, const QString& value)
{
    changePending_ = true;
    return onTable(table_, [&](xb::Table& t) { return t.putMemo(utf8(field), utf8(value)); });
}

// Locking tells Using but no change; unlockRecord tells Written, so the views read what was
// written under the lock.
xb::Status QtTable::lockRecord()
{
    aboutToUse();
    return onTable(table_, [](xb::Table& t) { return t.lockRecord(); });
}

xb::Status QtTable::unlockRecord()
{
    return told(onTable(table_, [](xb::Table& t) { return t.unlockRecord(); }), Change::Written);
}

xb::Status QtTable::lockFile()
{
    aboutToUse();
    return told(onTable(table_, [](xb::Table& t) { return t.lockFile(); }), Change::Written);
}

xb::Status QtTable::unlockFile()
{
    return told(onTable(table_, [](xb::Table& t) { return t.unlockFile(); }), Change::Written);
}

xb::Status QtTable::append()
{
    aboutToUse();
    return told(onTable(table_, [](xb::Table& t) { return t.append(); }), Change::Written);
}

xb::Status QtTable::deleteRecord()
{
    aboutToUse();
    return told(onTable(table_, [](xb::Table& t) { return t.deleteRecord(); }), Change::Written);
}

xb::Status QtTable::recall()
{
    aboutToUse();
    return told(onTable(table_, [](xb::Table& t) { return t.recall(); }), Change::Written);
}

xb::Status QtTable::commit()
{
    return told(onTable(table_, [](xb::Table& t) { return t.commit(); }), Change::Written);
}

xb::Status QtTable::discardChange()
{
    // Told as a write: a view that showed the appended row or the changed values
    // reads again what is on disk.
    return told(onTable(table_, [](xb::Table& t) { return t.discardChange(); }), Change::Written);
}

bool QtTable::changePending() const
{
    return table_ && table_->changePending();
}

xb::Status QtTable::pack()
{
    aboutToUse();
    return told(onTable(table_, [](xb::Table& t) { return t.pack(); }), Change::Written);
}

xb::Status QtTable::zap()
{
    aboutToUse();
    return told(onTable(table_, [](xb::Table& t) { return t.zap(); }), Change::Written);
}

xb::Status QtTable::reread()
{
    if (!table_)
        return notOpen();
    aboutToUse();
    // Going to its own record number loads the record from disk again; at eof there is nothing to
    // load, but the views are still told Written.
    xb::Status status = table_->eof() ? xb::Status() : table_->go(table_->recNo());
    tell(Change::Written);
    return status;
}

xb::Status QtTable::refresh()
{
    xb::Status status = reread();
    // goNearest runs only when the reread record is now deleted and the data set is not held.
    if (!status || eof() || !deleted() || held())
        return status;
    return goNearest();
}

xb::Status QtTable::goNearest()
{
    // Example: order A, B, C. If B is deleted while current, skip reaches C; if C is deleted, skip
    // hits eof and goBottom stands on B.
    xb::Status status = skip(1);
    if (status && eof())
        status = goBottom();
    return status;
}

QString messageOf(const xb::Status& status)
{
    // The engine's own words (which record, which file, who holds it where it
    // knows, the system's error text) come after what the user can do about it.
    const QString detail = qs(status.message());
    // Busy, IO and Damaged put a lead-in line for the user before the engine's message; None,
    // BadInput and NotFound show the engine's message alone.
    switch (status.kind()) {
    case xb::ErrorKind::Busy:
        return QStringLiteral("다른 곳에서 이 자료를 사용하고 있어 작업하지 못했습니다.\r잠시 후 다시 하십시오.\r\r")
               + detail;
    case xb::ErrorKind::IO:
        return QStringLiteral("파일을 읽거나 쓰지 못했습니다.\r\r") + detail;
    case xb::ErrorKind::Damaged:
        return QStringLiteral("테이블 파일이 손상되었습니다.\r시스템점검을 하면 복구됩니다.\r\r") + detail;
    case xb::ErrorKind::None:
    case xb::ErrorKind::BadInput:
    case xb::ErrorKind::NotFound:
        break;
    }
    return detail;
}

bool ShowTableError(const xb::Status& status)
{
    // An ok status shows nothing; a failed one shows one message box and returns false.
    if (status.ok())
        return true;
    ShowMessageOK(messageOf(status));
    return false;
}

} // namespace nq
