/*
 * Keeps the live call log KVCIDT, a JSON-lines spool file and the grid's CallRowsModel in step. In
 * log, a new call passes ApplyNumberRules and an optional owner lookup, then gets a key that no
 * row or record holds. It then goes through addRow: first a line in the spool, synced to disk,
 * then a record in the table, then the removal of that line from the spool. Calls the table
 * refused stay in the spool, and writeSpool writes them at each poll under the owner's lock
 * through appendForOwner. poll also brings in records other PCs appended, with scanned_ as the
 * highest record number already seen and own_ as the numbers this program wrote itself, so no call
 * appears twice.
 */
#include "caller/call_log.h"

#include "caller/caller_records.h"
#include "common/data/locked_write.h"
#include "common/data/qt_table.h"
#include "common/text/routines_phones.h"
#include "owners/side_records.h"
#include "platform/clock.h"
#include "xbase/lock_wait.h"

#include <QColor>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <algorithm>
#include <optional>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace nq {

namespace {

// Field names of the live log. CIDMEMO is written by append only for a non-empty memo, and by
// GiveCallerIfNone only when the table has that field.
const QString kDate = QStringLiteral("CIDDATE"), kTime = QStringLiteral("CIDTIME"), kTele = QStringLiteral("CIDTELE"),
              kSeri = QStringLiteral("CIDSERI"), kName = QStringLiteral("CIDNAME"), kAddr = QStringLiteral("CIDADDR"),
              kMode = QStringLiteral("CIDMODE"), kLine = QStringLiteral("CIDLINE"), kData = QStringLiteral("CIDDATA"),
              kMemo = QStringLiteral("CIDMEMO"), kBuff = QStringLiteral("CIDBUFF"), kStat = QStringLiteral("CIDSTAT"),
              kSnum = QStringLiteral("CIDSNUM");

// Shown as the phone of a call whose number is empty.
const QString kWithheld = QStringLiteral("발신자표시제한");

// The spool: one JSON object per line, flushed to the disk before the log is tried.
QJsonObject toJson(const CallRow& r)
{
    // recNo is not written, so a row read back from the spool carries no record number from here.
    return QJsonObject{{"dt", r.dateTime}, {"phone", r.phone}, {"line", r.line},   {"name", r.name},
                       {"addr", r.address}, {"seri", r.seri},  {"key", r.key},     {"data", r.data},
                       {"mode", r.mode},    {"buff", r.buff},  {"stat", r.stat},   {"memo", r.memo}};
}

CallRow fromJson(const QJsonObject& o)
{
    CallRow r;
    r.dateTime = o.value("dt").toString();
    r.phone = o.value("phone").toString();
    r.line = o.value("line").toString();
    r.name = o.value("name").toString();
    r.address = o.value("addr").toString();
    r.seri = o.value("seri").toString();
    r.key = o.value("key").toString();
    r.data = o.value("data").toString();
    r.mode = o.value("mode").toString();
    r.buff = o.value("buff").toString();
    r.stat = o.value("stat").toString();
    r.memo = o.value("memo").toString();
    return r;
}

// A missing or unreadable spool gives an empty list, which callers take as nothing waiting.
std::vector<CallRow> readSpool(const QString& path)
{
    std::vector<CallRow> rows;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return rows;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (line.isEmpty())
            continue;
        // A line cut by a power failure is no call anybody saw complete.
        const QJsonDocument doc = QJsonDocument::fromJson(line);
        // A line must parse as a JSON object with a non-empty key. Any other line is passed over
        // and is dropped the next time the spool is rewritten.
        if (doc.isObject() && !doc.object().value("key").toString().isEmpty())
            rows.push_back(fromJson(doc.object()));
    }
    return rows;
}

xb::Status ioFailure(const QString& path, const QString& why)
{
    return xb::Status::failure(xb::ErrorKind::IO, (path + ": " + why).toStdString());
}

xb::Status appendSpool(const QString& path, const CallRow& row)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return ioFailure(path, file.errorString());
    // One compact object per line; JSON escapes line breaks inside values, so one call never spans
    // two lines.
    const QByteArray line = QJsonDocument(toJson(row)).toJson(QJsonDocument::Compact) + "\n";
    // The flush and the sync put the line on disk before addRow tries the table, so a stop after
    // this point still leaves the call for writeSpool.
    if (file.write(line) != line.size() || !file.flush())
        return ioFailure(path, file.errorString());
#ifdef Q_OS_WIN
    _commit(file.handle());
#else
    ::fsync(file.handle());
#endif
    return {};
}

xb::Status rewriteSpool(const QString& path, const std::vector<CallRow>& rows)
{
    // An empty list removes the file, which readSpool and writeSpool then take as nothing waiting.
    if (rows.empty()) {
        if (QFile::exists(path) && !QFile::remove(path))
            return ioFailure(path, QStringLiteral("삭제할 수 없습니다"));
        return {};
    }
    // QSaveFile replaces the old spool only on commit, so a rewrite that fails leaves the previous
    // lines whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return ioFailure(path, file.errorString());
    for (const CallRow& r : rows)
        file.write(QJsonDocument(toJson(r)).toJson(QJsonDocument::Compact) + "\n");
    if (!file.commit())
        return ioFailure(path, file.errorString());
    return {};
}

// Removes every line with the key, and rewrites the file only when at least one such line was
// found.
xb::Status dropFromSpool(const QString& path, const QString& key)
{
    std::vector<CallRow> rows = readSpool(path);
    const auto before = rows.size();
    std::erase_if(rows, [&](const CallRow& r) { return r.key == key; });
    return rows.size() == before ? xb::Status() : rewriteSpool(path, rows);
}

} // namespace

// ---- the grid's model

QVariant CallRowsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(rows_.size()))
        return {};
    const CallRow& r = rows_[std::size_t(index.row())];
    // Only two cells are coloured: the date of a buffered call (buff B) and the line of a call
    // whose stat is S.
    if (role == Qt::BackgroundRole) {
        if (index.column() == DateTime && r.buff == QLatin1String("B"))
            return QColor(Qt::yellow);
        if (index.column() == Line && r.stat == QLatin1String("S"))
            return QColor(Qt::green);   // lime
        return {};
    }
    if (role == Qt::TextAlignmentRole && (index.column() == Seq || index.column() == RecNo))
        return int(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case Seq: return QStringLiteral("%1").arg(index.row() + 1, 4);
    case DateTime: return r.dateTime;
    case Phone: return r.phone.trimmed();
    case Line: return r.line.trimmed();
    case Name: return r.name.trimmed();
    case Address: return r.address.trimmed();
    case Seri: return r.seri.trimmed();
    case Key: return r.key.trimmed();
    case Data: return r.data.trimmed();
    case Mode: return r.mode;
    case Buff: return r.buff;
    case Stat: return r.stat;
    case Memo: return r.memo;
    // A row without a record number has no record yet, and its position shows blank.
    case RecNo: return r.recNo ? QString::number(r.recNo) : QString();
    default: return {};
    }
}

QVariant CallRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const char* const headings[] = {"순번", "수신일시", "전화번호", "회선", "고객명", "고객주소", "고객번호",
                                           "cid일련번호", "수신번호", "C", "B", "S", "메모", "위치"};
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal && section >= 0 && section < Count)
        return QString::fromUtf8(headings[section]);
    return {};
}

int CallRowsModel::add(const CallRow& row)
{
    // Rows are only ever added at the end, and the new row's index is returned to the caller.
    const int at = int(rows_.size());
    beginInsertRows({}, at, at);
    rows_.push_back(row);
    endInsertRows();
    return at;
}

void CallRowsModel::set(int i, const CallRow& row)
{
    rows_[std::size_t(i)] = row;
    emit dataChanged(index(i, 0), index(i, Count - 1));
}

void CallRowsModel::remove(int i)
{
    beginRemoveRows({}, i, i);
    rows_.erase(rows_.begin() + i);
    endRemoveRows();
}

void CallRowsModel::reset(std::vector<CallRow> rows)
{
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

// Searches from the newest row back. within < 0 covers the whole grid; otherwise only the last
// `within` rows are searched, so with 500 rows and within 100 it looks at rows 499 down to 400.
// Returns -1 when nothing is found.
int CallRowsModel::findRecord(std::uint32_t recNo, int within) const
{
    const int last = int(rows_.size()) - 1;
    const int first = within < 0 ? 0 : std::max(0, last - within + 1);
    for (int i = last; i >= first; --i)
        if (rows_[std::size_t(i)].recNo == recNo)
            return i;
    return -1;
}

// Searches newest first, so among duplicate keys the latest row wins; returns -1 when the key is
// absent.
int CallRowsModel::findKey(const QString& key) const
{
    for (int i = int(rows_.size()) - 1; i >= 0; --i)
        if (rows_[std::size_t(i)].key == key)
            return i;
    return -1;
}

// ---- rules

QString CallLineLabel(const CallerSettings& settings, int port, int line, const QString& calleeLabel)
{
    if (line >= 21)
        return QStringLiteral("회선%1x%2").arg(port).arg(line, 2, 10, QLatin1Char('0'));
    if (line >= 1)
        return settings.lineLabel(port, line);
    return calleeLabel;
}

NumberRule ApplyNumberRules(const CallerSettings& settings, const QString& n)
{
    // The checks run in this order. An empty or "?" number is dropped when NOBAL is on and is
    // otherwise logged without a lookup. More than seven characters is looked up. Fewer than three
    // is dropped when NOLEN is on. Everything left is Spam when SPMON is on, so a five-digit
    // number with SPMON on gives Spam.
    if (n.isEmpty() || n == QLatin1String("?"))
        return settings.on(QStringLiteral("NOBAL")) ? NumberRule::Drop : NumberRule::NoLookup;
    if (n.size() > 7)
        return NumberRule::Lookup;
    if (n.size() < 3 && settings.on(QStringLiteral("NOLEN")))
        return NumberRule::Drop;
    return settings.on(QStringLiteral("SPMON")) ? NumberRule::Spam : NumberRule::NoLookup;
}

QString NewCallKey(std::mt19937& random)
{
    // The key is c, then the time to the millisecond, then a random five-digit tail from 00000 to
    // 99998. Two calls can still draw the same key, which freshKey checks against the log and the
    // grid.
    std::uniform_int_distribution<int> draw(0, 99998);
    return "c" + currentDateTime().toString(QStringLiteral("yyMMdd-HHmmsszzz-")) +
           QStringLiteral("%1").arg(draw(random), 5, 10, QLatin1Char('0'));
}

// ---- the log

xb::Result<bool> GiveCallerIfNone(QtTable& table, const CallerData& caller)
{
    // Works on the table's current record. The lock is held from the check through the writes.
    if (xb::Status s = table.lockRecord(); !s)
        return s;
    // An owner already given is never replaced, and a deleted record is not touched; both cases
    // answer false after the lock is let go.
    if (table.deleted() || !table.trimmed(kSeri).isEmpty()) {
        if (xb::Status s = table.unlockRecord(); !s)
            return s;
        return false;
    }
    const QString address = caller.Addr1.trimmed() + QLatin1Char(' ') + caller.Addr2.trimmed();
    xb::Status s;
    // The writes stop at the first failure, and s carries that failure on to ReleaseRecord.
    for (const auto& [field, value] : {std::pair{kSeri, caller.Seri}, std::pair{kName, caller.Name},
                                       std::pair{kAddr, address}, std::pair{kMode, caller.Mode}})
        if (s)
            s = table.setText(field, value);
    if (s && table.engine().fieldIndex("CIDMEMO") >= 0)
        s = table.setMemo(kMemo, caller.Memo);
    if (s = ReleaseRecord(table, s); !s)
        return s;
    return true;
}

xb::Result<bool> GiveLookedUpCaller(QtTable& table, const CallerData& found)
{
    // A lookup that found nobody leaves nothing to write.
    if (found.Seri.trimmed().isEmpty())
        return false;
    Owner owner = CallerOwner(found.Seri, found.Mode);
    owner.row = found.Row;
    if (owner.row == 0)
        PinOwner(owner);
    xb::Result<bool> given = false;
    // The record is written while WriteForOwner holds the owner. The lambda reports success
    // whenever GiveCallerIfNone did not fail, so a false answer is not treated as an error.
    const xb::Status held = WriteForOwner(owner, [&] {
        given = GiveCallerIfNone(table, found);
        return given ? xb::Status() : given.status();
    });
    // A failure inside the write is returned as it is. A NotFound from WriteForOwner itself
    // answers false, and any other failure it reports is returned.
    if (!given)
        return given.status();
    if (!held)
        return held.kind() == xb::ErrorKind::NotFound ? xb::Result<bool>(false) : xb::Result<bool>(held);
    return given;
}

CallLog::CallLog(CallRowsModel& model, QString spoolPath)
    : model_(model), spoolPath_(std::move(spoolPath)), random_(std::random_device{}())
{
}

bool CallLog::isOpen() const
{
    return table_ && table_->isOpen();
}

CallRow CallLog::rowOfRecord() const
{
    CallRow r;
    r.dateTime = table_->text(kDate) + " " + table_->text(kTime);
    r.phone = table_->text(kTele);
    r.line = table_->text(kLine);
    r.name = table_->text(kName);
    r.address = table_->text(kAddr);
    r.seri = table_->text(kSeri);
    // The key is trimmed so it compares equal to the keys held in the grid and the spool. The
    // other texts keep the field's padding, and the grid trims them for display.
    r.key = table_->trimmed(kSnum);
    r.data = table_->text(kData);
    r.mode = table_->text(kMode);
    r.buff = table_->text(kBuff);
    r.stat = table_->text(kStat);
    r.memo = table_->memo(kMemo);
    r.recNo = table_->recNo();
    return r;
}

xb::Status CallLog::load(int latest)
{
    std::vector<CallRow> rows;
    // Starts over: own_ and scanned_ are rebuilt to match the rows about to be read.
    own_.clear();
    scanned_ = 0;
    if (isOpen()) {
        // The record count is taken before the walk. Records appended while reading are past it
        // and are left to the next poll, which starts at scanned_ + 1.
        const std::uint32_t count = table_->recordCount();
        if (xb::Status s = table_->setOrder(kDate); !s)
            return s;
        if (xb::Status s = table_->goBottom(); !s)
            return s;
        // From the latest call the walk skips back latest - 1 records to the first of the latest:
        // with latest 3 it starts on the third record from the end. A shorter table runs past its
        // start, and goTop then starts the walk at the first record.
        if (!table_->eof() && latest > 1)
            if (xb::Status s = table_->skip(-(latest - 1)); !s)
                return s;
        if (table_->bof() || table_->eof())
            if (xb::Status s = table_->goTop(); !s)
                return s;
        xb::Status s;
        for (; s && !table_->eof() && int(rows.size()) < latest; s = table_->skip())
            if (table_->recNo() <= count)   // later ones come with the next poll
                rows.push_back(rowOfRecord());
        if (!s)
            return s;
        scanned_ = count;
    }
    // Calls still waiting to be written stay in view.
    for (const CallRow& waiting : readSpool(spoolPath_))
        if (std::none_of(rows.begin(), rows.end(), [&](const CallRow& r) { return r.key == waiting.key; }))
            rows.push_back(waiting);
    model_.reset(std::move(rows));
    return {};
}

// Leaves the table in CIDSNUM order and, on a hit, positioned on the record; log, ownerOf,
// readSelected and writeSpool then read that record or take its recNo. The seek's answer counts
// only when the stored key, trimmed, equals the one asked for.
xb::Result<bool> CallLog::keyLogged(const QString& key)
{
    if (xb::Status s = table_->setOrder(kSnum); !s)
        return s;
    const xb::Result<bool> hit = table_->seek(key);
    if (!hit)
        return hit.status();
    return *hit && !table_->eof() && table_->trimmed(kSnum) == key;
}

xb::Result<QString> CallLog::freshKey()
{
    // Draws keys until one is in neither the log nor the grid; with the log closed, only the grid
    // is asked. A failed read of the log returns that failure.
    for (;;) {
        const QString key = NewCallKey(random_);
        if (!isOpen() && model_.findKey(key) < 0)
            return key;
        const xb::Result<bool> taken = keyLogged(key);
        if (!taken)
            return taken.status();
        if (!*taken && model_.findKey(key) < 0)
            return key;
    }
}

xb::Status CallLog::append(const CallRow& r)
{
    // Works only on an open log, and leaves the table on the new record, whose number addRow,
    // appendCopy and writeSpool then take.
    if (!isOpen())
        return xb::Status::failure(xb::ErrorKind::NotFound, "KVCIDT.DBF: 수신내역 파일이 열려있지 않습니다");
    xb::setLockWait(table_->engine(), lockWaitMs_);
    if (xb::Status s = table_->append(); !s)
        return s;
    // dateTime holds the YYYY.MM.DD date, a space and the time. The first 10 characters fill
    // CIDDATE, and the five characters after the space fill CIDTIME.
    xb::Status s = table_->setText(kDate, r.dateTime.left(10));
    const std::pair<const QString*, QString> values[] = {
        {&kTime, r.dateTime.mid(11, 5)}, {&kTele, r.phone}, {&kSeri, r.seri}, {&kName, r.name},
        {&kAddr, r.address},             {&kMode, r.mode},  {&kLine, r.line}, {&kData, r.data},
        {&kBuff, r.buff},                {&kStat, r.stat},  {&kSnum, r.key}};
    // The writes stop at the first failure, and the later fields stay blank.
    for (const auto& [field, value] : values)
        if (s)
            s = table_->setText(*field, value);
    if (s && !r.memo.isEmpty())
        s = table_->setMemo(kMemo, r.memo);
    if (s)
        s = table_->commit();
    if (!s) {
        // The blank record is let go as it is: a blank key never matches a call.
        std::ignore = table_->commit();
    }
    return s;
}

xb::Status CallLog::appendForOwner(CallRow& row, const std::function<xb::Result<CallRow>()>& ownerNow, bool spooled)
{
    // Only the owner fields of row change; its key, number, time and line stay as given.
    const auto take = [&row](const CallRow& owner) {
        row.seri = owner.seri;
        row.name = owner.name;
        row.address = owner.address;
        row.mode = owner.mode;
        row.memo = owner.memo;
    };
    xb::Status s;
    for (int tries = 0; tries < 2; ++tries) {
        const xb::Result<CallRow> first = ownerNow();
        if (!first)
            return first.status();
        // With no owner now, the call is written without taking any owner's lock.
        if (first->seri.trimmed().isEmpty()) {
            take(*first);
            return append(row);
        }
        bool moved = false;
        // A late call tries the owner's lock as the log's: a seat holding it leaves the
        // call in the spool, never the window waiting.
        std::optional<xb::LockWaitLimit> wait;
        if (spooled)
            wait.emplace(lockWaitMs_);
        // Under the owner's lock the owner is asked for again. If it changed in between, nothing
        // is written and the attempt fails as moved.
        s = WriteForOwner(CallerOwner(first->seri, first->mode), [&] {
            const xb::Result<CallRow> now = ownerNow();
            if (!now)
                return now.status();
            if (now->seri != first->seri || now->mode != first->mode) {
                moved = true;
                return xb::Status::failure(xb::ErrorKind::NotFound, kOwnerGone);
            }
            take(*now);
            return append(row);
        });
        // Asked once more when the owner moved between the two looks.
        if (s || (!moved && s.kind() != xb::ErrorKind::NotFound))
            return s;
    }
    // After two tries the last failure is returned, so a spooled call whose owner keeps moving
    // stays in the spool for the next poll.
    return s;
}

xb::Result<CallRow> CallLog::lookedUpNow(const CallRow& row) const
{
    CallRow owner = row;
    const QString n = row.data.trimmed();
    // Only a number the rules look up had (or may now have) an owner.
    if (!lookup_ || ApplyNumberRules(settings_, n) != NumberRule::Lookup)
        return owner;
    const CallerData caller = lookup_(n);
    owner.seri = caller.Seri;
    owner.name = caller.Name;
    owner.address = caller.Addr1.trimmed() + " " + caller.Addr2.trimmed();
    owner.mode = caller.Mode;
    owner.memo = caller.Memo;
    return owner;
}

// Reads the owner that the source call's record holds now. A closed log, a keyless row or a key
// found nowhere in the log gives the row back unchanged, and a deleted record gives a NotFound
// failure. The record is found by recNo when its key still matches there, and otherwise by seeking
// the key.
xb::Result<CallRow> CallLog::ownerOf(const CallRow& row)
{
    if (!isOpen() || row.key.isEmpty())
        return row;
    bool there = false;
    if (row.recNo > 0) {
        if (xb::Status s = table_->go(row.recNo); !s)
            return s;
        there = !table_->eof() && table_->trimmed(kSnum) == row.key.trimmed();
    }
    if (!there) {
        const xb::Result<bool> logged = keyLogged(row.key.trimmed());
        if (!logged)
            return logged.status();
        if (!*logged)
            return row;   // waiting in the spool
    }
    if (table_->deleted())
        return xb::Status::failure(xb::ErrorKind::NotFound, "이미 삭제된 자료입니다.");
    CallRow now = row;
    now.seri = table_->text(kSeri);
    now.name = table_->text(kName);
    now.address = table_->text(kAddr);
    // The memo is not read here; appendCopy clears it in any case.
    now.mode = table_->text(kMode);
    return now;
}

xb::Result<QString> CallLog::appendCopy(CallRow row)
{
    // Writes a copy of a call under a new key, with the owner its record has now and no memo. A
    // source without an owner now is refused with kOwnerGone, so no copy goes in without an owner.
    const xb::Result<QString> key = freshKey();
    if (!key)
        return key;
    const CallRow source = row;
    row.key = *key;
    xb::Status s = appendForOwner(row, [&]() -> xb::Result<CallRow> {
        xb::Result<CallRow> now = ownerOf(source);
        if (now && now->seri.trimmed().isEmpty())
            return xb::Status::failure(xb::ErrorKind::NotFound, kOwnerGone);   // its owner was deleted
        if (now)
            now->memo.clear();
        return now;
    }, false);
    if (!s)
        return s;
    // The copy is not added to the grid here. Its record number joins own_, so the next poll's
    // scan does not add it either.
    own_.insert(table_->recNo());
    return key;
}

CallLog::Logged CallLog::log(const IncomingCall& call)
{
    Logged result;
    const QString n = call.number.trimmed();
    QString key = call.callKey.trimmed();
    if (!key.isEmpty()) {
        // A call the source reports again (the KT client's missed-call mark).
        std::uint32_t r = 0;
        if (isOpen()) {
            const xb::Result<bool> logged = keyLogged(key);
            if (logged && *logged)
                r = table_->recNo();
        }
        // A logged call is looked for by its record among the last 100 grid rows. A call that is
        // not logged is looked for by key over the whole grid.
        const int row = r ? model_.findRecord(r, 100) : model_.findKey(key);
        if (r || row >= 0) {
            if (r) {
                // Only CIDBUFF changes, under a record lock. written reports that write, and stays
                // as it was when the call has no record.
                xb::setLockWait(table_->engine(), lockWaitMs_);
                xb::Status s = table_->go(r);
                if (s)
                    s = table_->lockRecord();
                if (s)
                    s = table_->setText(kBuff, call.bufferedMark);
                if (s)
                    s = table_->unlockRecord();
                if (s)
                    s = table_->commit();
                result.written = s;
            }
            if (row >= 0) {
                CallRow changed = model_.row(row);
                changed.buff = call.bufferedMark;
                model_.set(row, changed);
            }
            result.kind = Logged::Marked;
            result.row = row;
            return result;
        }
    }
    // For a new call, Drop logs nothing and returns an empty result, Lookup asks the lookup
    // function when there is one, and Spam gives a fixed memo and no owner.
    const NumberRule rule = ApplyNumberRules(settings_, n);
    if (rule == NumberRule::Drop)
        return result;
    CallerData caller;
    if (rule == NumberRule::Lookup && lookup_)
        caller = lookup_(n);
    else if (rule == NumberRule::Spam)
        caller.Memo = QStringLiteral("스팸");
    if (key.isEmpty()) {
        const xb::Result<QString> fresh = freshKey();
        // When the log cannot be read to check the key, an unchecked key is used so the call is
        // still kept.
        key = fresh ? *fresh : NewCallKey(random_);
    }
    CallRow row;
    row.dateTime = call.dateTime;
    // The phone is shown formatted, while data keeps the bare number that the rules and lookups
    // use.
    row.phone = n.isEmpty() ? kWithheld : FormatPhoneNumber(n);
    row.seri = caller.Seri;
    row.name = caller.Name;
    row.address = caller.Addr1.trimmed() + " " + caller.Addr2.trimmed();
    row.mode = caller.Mode;
    row.line = CallLineLabel(settings_, call.port, call.line, call.calleeLabel);
    row.data = n;
    row.memo = caller.Memo;
    row.buff = call.bufferedMark;
    row.stat = QStringLiteral("T");
    row.key = key;

    result = addRow(std::move(row));
    result.caller = caller;
    return result;
}

bool CallLog::isLogged(const QString& key)
{
    if (model_.findKey(key) >= 0)
        return true;
    if (!isOpen())
        return false;
    // A log that cannot be read now is asked again when the spool is written.
    const xb::Result<bool> logged = keyLogged(key);
    return logged && *logged;
}

CallLog::Logged CallLog::logOnce(CallRow row)
{
    // A keyless row gets a fresh key. A row whose key the grid or the log already holds is
    // skipped, so the same call offered twice is logged once.
    if (row.key.isEmpty()) {
        const xb::Result<QString> fresh = freshKey();
        row.key = fresh ? *fresh : NewCallKey(random_);
    } else if (isLogged(row.key)) {
        return {};
    }
    return addRow(std::move(row));
}

CallLog::Logged CallLog::addRow(CallRow row)
{
    Logged result;
    // Into the spool first: whatever happens to the log or to this program now,
    // the call is written by a later poll.
    const xb::Status spooled = appendSpool(spoolPath_, row);
    result.kind = Logged::Added;
    // append leaves the table on the new record, so its number is read straight after.
    result.written = append(row);
    if (result.written) {
        row.recNo = table_->recNo();
        // own_ keeps the poll from adding this record a second time as if another PC had written
        // it.
        own_.insert(row.recNo);
        // written then reports the spool rewrite. A line left behind is met again by writeSpool,
        // which finds the key already logged and does not append it again.
        if (spooled)
            result.written = dropFromSpool(spoolPath_, row.key);
    } else if (!spooled) {
        // Neither the log nor the spool took it: it lives in the grid only.
        result.written = spooled;
    }
    // The row goes into the grid in every case. When only the spool took it, the row has no record
    // number yet, and writeSpool fills it in later.
    result.row = model_.add(row);
    return result;
}

xb::Status CallLog::writeSpool()
{
    // Writes the spooled calls in file order and stops at the first one that fails, so the later
    // calls keep their place behind it.
    if (!QFile::exists(spoolPath_))
        return {};
    std::vector<CallRow> waiting = readSpool(spoolPath_);
    std::size_t done = 0;
    xb::Status status;
    for (; done < waiting.size(); ++done) {
        CallRow& r = waiting[done];
        const xb::Result<bool> logged = keyLogged(r.key);
        if (!logged) {
            status = logged.status();
            break;
        }
        // A call not yet in the log is written now, with the owner lookedUpNow finds. A call
        // already there, whose line was not removed after its write, is only taken into the grid.
        if (!*logged) {
            if (status = appendForOwner(r, [&] { return lookedUpNow(r); }, true); !status)
                break;
        }
        // Either way the table now stands on the call's record: keyLogged left it there on a hit,
        // and append on a new record.
        r.recNo = table_->recNo();
        // Numbers above scanned_ would otherwise be met by the poll's scan of new records, so they
        // go into own_; lower numbers were scanned already.
        if (r.recNo > scanned_)
            own_.insert(r.recNo);
        const int row = model_.findKey(r.key);
        if (row < 0) {
            model_.add(r);
        } else if (model_.row(row).recNo == 0) {
            model_.set(row, r);   // with the owner it was written for
        }
    }
    // With nothing written, the spool file is left untouched.
    if (done == 0)
        return status;
    // Done calls leave the spool and the rest are written back; with five waiting and the third
    // failing, the first two go and three stay. A rewrite failure is reported only when the walk
    // itself did not fail.
    waiting.erase(waiting.begin(), waiting.begin() + std::ptrdiff_t(done));
    if (xb::Status s = rewriteSpool(spoolPath_, waiting); !s && status)
        status = s;
    return status;
}

xb::Status CallLog::readSelected(int selectedRow, bool& changed)
{
    // Brings the selected row up to date with its record, comparing the owner fields, memo, buff
    // and record number. A row with no key, no record or a deleted record is left as it is.
    // changed tells the caller whether the row was replaced.
    changed = false;
    if (selectedRow < 0 || selectedRow >= model_.rowCount())
        return {};
    CallRow row = model_.row(selectedRow);
    if (row.key.isEmpty())
        return {};
    bool there = false;
    if (row.recNo > 0) {
        if (xb::Status s = table_->go(row.recNo); !s)
            return s;
        there = !table_->eof() && !table_->deleted() && table_->trimmed(kSnum) == row.key;
    }
    if (!there) {
        const xb::Result<bool> logged = keyLogged(row.key);
        if (!logged)
            return logged.status();
        if (!*logged || table_->deleted())
            return {};
    }
    const CallRow now = rowOfRecord();
    if (now.name != row.name || now.address != row.address || now.seri != row.seri || now.mode != row.mode ||
        now.memo != row.memo || now.buff != row.buff || now.recNo != row.recNo) {
        row.name = now.name;
        row.address = now.address;
        row.seri = now.seri;
        row.mode = now.mode;
        row.memo = now.memo;
        row.buff = now.buff;
        row.recNo = now.recNo;
        model_.set(selectedRow, row);
        changed = true;
    }
    return {};
}

CallLog::Polled CallLog::poll(int selectedRow)
{
    Polled result;
    if (!isOpen()) {
        result.status = xb::Status::failure(xb::ErrorKind::NotFound, "KVCIDT.DBF: 수신내역 파일이 열려있지 않습니다");
        return result;
    }
    // The spool is written before the count is taken, so the records it appends fall within count
    // and are skipped by the scan below through own_. A spool failure is kept, and the poll goes
    // on.
    if (xb::Status s = writeSpool(); !s)
        result.status = s;
    const std::uint32_t count = table_->recordCount();
    if (count < scanned_) {
        // Packed elsewhere: the record numbers mean other calls now.
        result.reloaded = true;
        if (xb::Status s = load(); !s)
            result.status = s;
        return result;
    }
    // The selected row by its key: the rows before it may go.
    const QString selectedKey =
        selectedRow >= 0 && selectedRow < model_.rowCount() ? model_.row(selectedRow).key : QString();
    // result.status keeps the first failure, and the later steps still run.
    if (xb::Status s = dropDeleted(count, result.removed); !s && result.status)
        result.status = s;
    if (result.removed > 0)
        selectedRow = selectedKey.isEmpty() ? -1 : model_.findKey(selectedKey);
    if (xb::Status s = readSelected(selectedRow, result.selectedChanged); !s && result.status)
        result.status = s;
    // Records past scanned_ were appended since the last poll, and those in own_ are already in
    // the grid.
    for (std::uint32_t n = scanned_ + 1; n <= count; ++n) {
        if (own_.count(n))
            continue;
        if (xb::Status s = table_->go(n); !s) {
            if (result.status)
                result.status = s;
            return result;   // read again from here at the next poll
        }
        // scanned_ advances only after a successful move, so a failed read leaves record n to be
        // tried again.
        scanned_ = n;
        if (table_->eof() || table_->deleted())
            continue;
        result.added.push_back(model_.add(rowOfRecord()));
    }
    scanned_ = count;
    // The scan has passed every number up to count, so those own_ entries are no longer needed.
    own_.erase(own_.begin(), own_.upper_bound(count));
    return result;
}

xb::Status CallLog::retrySpool()
{
    if (!isOpen())
        return xb::Status::failure(xb::ErrorKind::NotFound, "KVCIDT.DBF: 수신내역 파일이 열려있지 않습니다");
    return writeSpool();
}

// Every row of the grid against its record: a deleted record means the call is
// gone; one whose key another PC rewrote (the repair of duplicate keys) is read
// again. The grid holds at most a few thousand rows, each a read of one record,
// and reading takes no lock.
xb::Status CallLog::dropDeleted(std::uint32_t count, int& removed)
{
    // Walks from the end back, so removing row i does not shift the rows still to be visited.
    for (int i = model_.rowCount() - 1; i >= 0; --i) {
        const CallRow& row = model_.row(i);
        if (row.recNo == 0 || row.recNo > count)
            continue;   // waiting in the spool, or beyond what this poll counted
        if (xb::Status s = table_->go(row.recNo); !s)
            return s;
        if (table_->deleted()) {
            model_.remove(i);
            ++removed;
        } else if (table_->trimmed(kSnum) != row.key) {
            model_.set(i, rowOfRecord());
        }
    }
    return {};
}

int CallLog::waiting() const
{
    // Reads the spool file on each call, and counts only the lines that have a key.
    return int(readSpool(spoolPath_).size());
}

} // namespace nq
