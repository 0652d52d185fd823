// The work area's frame: making and opening a table (the openers' routine that
// checks the index and builds it anew when it may), closing it, and the fields of
// the current record read by index or by name. Moving, changing, indexing and
// packing are in the table_*.cpp files beside it (see table_impl.h).
#include "xbase/table_impl.h"

#include "xbase/cp949.h"
#include "xbase/file_names.h"

#include <algorithm>
#include <cctype>

namespace xb {

std::string table_detail::upper(std::string_view s)
{
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return out;
}

// ---- construction -------------------------------------------------------------

Table::Table(std::unique_ptr<Impl> impl) : d(std::move(impl)) {}
Table::~Table()
{
    // Closing has nobody to tell: a caller that must know its change reached the
    // disk commits before it closes (every write unit of the windows does). A lock
    // the OS will not let go goes with the handle.
    if (d) {
        std::ignore = d->commit();
        d->abandonAppend();
        std::ignore = d->releaseLock();
        table_detail::forgetLockWait(&d->path);
        // A run still open on the table flushes what it left now.
        if (table_detail::BulkRun* run = table_detail::bulkRun(&d->path, false)) {
            if (run->flush)
                std::ignore = d->flushFiles();
            table_detail::endBulkRun(&d->path);
        }
    }
}

Result<bool> Table::create(const std::string& dbfPath, const FieldList& fields)
{
    auto layout = layoutForFields(fields);
    if (!layout)
        return layout.status();
    const std::string path = findFileNoCase(dbfPath);
    if (fileExists(path))
        return false;
    // The memo file goes first: once the DBF is published under its name, its
    // companion must already be there for whoever opens it.
    std::string memoTemp;
    if (layout->hasMemo()) {
        memoTemp = dbfPath + ".smt" + std::to_string(currentProcessId());
        // A leftover of this process; if it cannot go, creating it fails and says why.
        std::ignore = removeFile(memoTemp);
        if (Status s = SmtFile::create(memoTemp); !s)
            return s;
    }
    auto created = DbfFile::create(dbfPath, *layout);
    if (!created || !*created) {
        if (!memoTemp.empty())
            std::ignore = removeFile(memoTemp);   // a private name; the table's outcome is what counts
        return created;
    }
    if (!memoTemp.empty()) {
        if (Status s = renameFile(memoTemp, companionPath(dbfPath, ".SMT")); !s)
            return s;
    }
    return true;
}

Result<std::unique_ptr<Table>> Table::open(const std::string& dbfPath, ShareMode mode)
{
    auto impl = std::make_unique<Impl>();
    impl->path = findFileNoCase(dbfPath);
    impl->mode = mode;
    if (Status s = Impl::finishInterruptedPack(impl->path); !s)
        return s;
    auto dbf = DbfFile::open(impl->path, mode == ShareMode::Exclusive, defaultLockWait());
    if (!dbf)
        return dbf.status();
    impl->dbf = std::move(*dbf);
    impl->fieldNames.index(impl->layout().fields);
    if (auto c = impl->refreshCount(); !c)
        return c.status();
    if (impl->layout().hasMemo()) {
        auto smt = SmtFile::open(companionPath(impl->path, ".SMT"));
        if (smt)
            impl->smt = std::move(*smt);
        else
            impl->smtProblem = smt.status();
    }
    impl->openIndex();
    impl->standOnNothing();
    std::unique_ptr<Table> table(new Table(std::move(impl)));
    if (Status s = table->goTop(); !s)
        return s;
    return table;
}

Result<std::unique_ptr<Table>> Table::openIndexed(const std::string& dbfPath, const TagList& tags, bool rebuild,
                                                  CommitLevel level, int order)
{
    // Alone with the table (the first seat to come), the index is checked in full and
    // built anew when it is missing, damaged, incomplete, has other tags, or a rebuild
    // is asked. With other seats present it is used as it is.
    auto alone = open(dbfPath, ShareMode::Exclusive);
    std::string problem;
    if (alone) {
        if (rebuild || !(*alone)->d->tagsMatch(tags))
            if (Status s = (*alone)->createIndex(tags); !s)
                return s;
        alone->reset();
    }
    auto shared = open(dbfPath, ShareMode::Shared);
    if (!shared)
        return shared;
    Table& t = **shared;
    if (!t.d->tagsMatch(tags)) {
        const std::string why = t.d->nsx ? "색인 파일의 태그가 다릅니다" : t.indexProblem();
        return Status::failure(ErrorKind::Busy, "색인 파일을 다시 만들어야 하지만 다른 사용자가 테이블을 사용 중입니다 (" + dbfPath + "): " + why);
    }
    t.setCommitLevel(level);
    if (Status s = t.setOrder(tags.empty() ? 0 : order); !s)
        return s;
    if (Status s = t.goTop(); !s)
        return s;
    return shared;
}

const std::string& Table::path() const { return d->path; }
ShareMode Table::shareMode() const { return d->mode; }

// ---- fields ---------------------------------------------------------------------

const FieldList& Table::fields() const { return d->layout().fields; }
int Table::fieldCount() const { return static_cast<int>(d->layout().fields.size()); }
const FieldDef& Table::field(int index) const { return d->layout().fields.at(static_cast<std::size_t>(index)); }

int Table::fieldIndex(std::string_view name) const { return d->fieldNames.find(d->layout().fields, name); }

// ---- field values -------------------------------------------------------------------

namespace {
// An unknown field name reads as empty / zero.
template <class R, class F>
R byName(const Table& t, std::string_view name, F f)
{
    const int i = t.fieldIndex(name);
    return i < 0 ? R {} : f(i);
}
} // namespace

std::string Table::getString(int field) const
{
    if (field < 0 || field >= fieldCount())
        return {};
    if (d->layout().fields[static_cast<std::size_t>(field)].type == FieldType::Memo) {
        auto memo = getMemo(field);
        return memo ? *memo : std::string();
    }
    return field_codec::getText(d->record, d->slot(field));
}
std::string Table::getString(std::string_view name) const
{
    return byName<std::string>(*this, name, [&](int i) { return getString(i); });
}

double Table::getNumber(int field) const
{
    return field < 0 || field >= fieldCount() ? 0 : field_codec::getNumber(d->record, d->slot(field));
}
double Table::getNumber(std::string_view name) const
{
    return byName<double>(*this, name, [&](int i) { return getNumber(i); });
}

std::int64_t Table::getInt64(int field) const
{
    return field < 0 || field >= fieldCount() ? 0 : field_codec::getInt64(d->record, d->slot(field));
}
std::int64_t Table::getInt64(std::string_view name) const
{
    return byName<std::int64_t>(*this, name, [&](int i) { return getInt64(i); });
}

bool Table::getLogical(int field) const
{
    return field >= 0 && field < fieldCount() && field_codec::getLogical(d->record, d->slot(field));
}
bool Table::getLogical(std::string_view name) const
{
    return byName<bool>(*this, name, [&](int i) { return getLogical(i); });
}

// Another seat may replace the value meanwhile and reuse its old blocks: the
// value comes from the reference the record holds on disk, read whole under the
// memo lock (an exclusive table has nobody to fear).
Result<std::string> Table::Impl::readMemo(std::uint32_t n, std::size_t offset, const MemoRef& seen)
{
    if (seen.empty())
        return std::string();
    if (!smt)
        return Status::failure(smtProblem.kind(), "메모 파일을 열 수 없습니다: " + smtProblem.message());
    if (exclusive())
        return smt->read(seen);
    return smt->readCurrent(seen, [&]() -> Result<MemoRef> {
        if (Status s = dbf.readRecordBytes(n, 1, offset, offset + 10, memoCheck); !s)
            return s;
        return MemoRef::fromField(std::string_view(memoCheck).substr(offset, 10));
    }, lockTimeout());
}

void Table::Impl::FilterMemos::readMemo(const RecordRef& record, std::size_t offset, std::string& out) const
{
    // An unreadable memo reads as empty: an expression's evaluation never fails.
    auto value = impl->readMemo(record.recNo, offset, MemoRef::fromField(record.bytes.substr(offset, 10)));
    if (value)
        out = std::move(*value);
    else
        out.clear();
}

Result<std::string> Table::getMemo(int field) const
{
    if (field < 0 || field >= fieldCount() || d->layout().fields[static_cast<std::size_t>(field)].type != FieldType::Memo)
        return Status::failure(ErrorKind::BadInput, "메모 필드가 아닙니다 (" + d->path + ")");
    const auto slot = d->slot(field);
    const MemoRef ref = d->memoIn(d->record, field);
    if (ref.empty())
        return std::string();
    if (!d->smt)
        return Status::failure(d->smtProblem.kind(), "메모 파일을 열 수 없습니다: " + d->smtProblem.message());
    // A value this seat put and has not committed is its own: nobody else has its blocks.
    const bool own = d->dirty && !(ref == d->memoIn(d->onDisk, field));
    auto bytes = own ? d->smt->read(ref) : d->readMemo(d->recNo, slot.offset, ref);
    if (!bytes)
        return bytes.status();
    return cp949::toUtf8(*bytes);
}
Result<std::string> Table::getMemo(std::string_view name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        return Status::failure(ErrorKind::NotFound, "필드 " + std::string(name) + " 이(가) 없습니다 (" + d->path + ")");
    return getMemo(i);
}

bool Table::deleted() const { return !d->record.empty() && d->record[0] == '*'; }
std::string_view Table::recordBytes() const { return d->record; }

} // namespace xb
