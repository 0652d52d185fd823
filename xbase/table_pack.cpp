// Removing records for good, on an exclusive table only: zap empties the table,
// pack keeps the records not deleted (and their memos) in a new file that takes
// the table's place in one rename. Either may be cut off at any point and leave
// the old table or the new one, never a mix; the index goes first and is built
// again once the table stands.
#include "xbase/table_impl.h"

#include "xbase/expr_environment.h"
#include "xbase/file_names.h"

namespace xb {

Status Table::zap()
{
    if (Status s = d->needExclusive("모든 레코드 지우기"); !s)
        return s;
    if (Status s = d->leaveRecord(); !s)
        return s;
    const bool indexed = d->nsx != nullptr;
    const TagList indexTags = tags();
    if (indexed)
        if (Status s = d->removeIndexFile(); !s)
            return s;
    // The count first: a zap cut off after it leaves an empty table, never a torn one.
    if (Status s = d->dbf.writeRecordCount(0); !s)
        return s;
    const std::uint64_t end = d->layout().headerLength;
    const char mark = 0x1A;
    if (Status s = d->dbf.file().writeAt(end, &mark, 1); !s)
        return s;
    if (Status s = d->dbf.file().truncate(end + 1); !s)
        return s;
    d->knownCount = 0;
    d->memoRooms.clear();
    if (d->smt) {
        // No record is left to reference a memo: the memo file starts empty again.
        if (Status s = d->smt->clear(); !s)
            return s;
    }
    if (indexed)
        if (Status s = d->buildIndex(indexTags); !s)
            return s;
    if (Status s = d->flushIfFull(); !s)
        return s;
    return goTop();
}

namespace {

// A pack that has memos replaces two files. Both new files are written whole
// first; then this mark is made, the memo file and the table take their names,
// and the mark goes. A packer killed between the two renames leaves the mark,
// and whoever opens the table next finishes the renames before anything is read.
std::string packedTable(const std::string& dbf) { return dbf + ".packdbf"; }
std::string packedMemos(const std::string& dbf) { return dbf + ".packsmt"; }
std::string packMark(const std::string& dbf) { return dbf + ".packing"; }

Status finishPack(const std::string& dbf)
{
    if (fileExists(packedMemos(dbf)))
        if (Status s = renameFile(packedMemos(dbf), companionPath(dbf, ".SMT")); !s)
            return s;
    if (fileExists(packedTable(dbf)))
        if (Status s = renameFile(packedTable(dbf), dbf); !s)
            return s;
    return removeFile(packMark(dbf));
}

} // namespace

Status Table::Impl::finishInterruptedPack(const std::string& dbf)
{
    if (!fileExists(packMark(dbf)))
        return {};
    // The packer held the table alone; whoever gets it alone now finishes.
    auto alone = DbfFile::open(dbf, true, 0);
    if (!alone)
        return lockFailure(alone.status(),
                           "삭제된 레코드 정리가 중간에 끊긴 테이블입니다. 다른 사용자가 모두 닫은 뒤 다시 여십시오 (" + dbf + ")");
    if (!fileExists(packMark(dbf)))   // finished meanwhile by another seat
        return {};
    return finishPack(dbf);
}

Status Table::pack()
{
    if (Status s = d->needExclusive("삭제된 레코드 정리"); !s)
        return s;
    if (Status s = d->leaveRecord(); !s)
        return s;
    auto count = d->refreshCount();
    if (!count)
        return count.status();
    // The packed table is written whole under a private name (and locked there as
    // this seat's exclusive open), then takes the table's name in one rename: a
    // pack cut off at any point leaves either the old table or the new one. Memos
    // of the kept records go to a new memo file the same way, their references
    // rewritten (see finishPack for the two renames).
    const std::string temp = packedTable(d->path);
    const std::string memoTemp = packedMemos(d->path);
    // Leftovers of a pack cut off before; one that cannot go makes its create fail.
    std::ignore = removeFile(temp);
    std::ignore = removeFile(memoTemp);
    auto out = OsFile::createNew(temp);
    if (!out)
        return out.status();
    if (Status s = DbfFile::lockExclusive(*out, temp); !s)
        return s;
    std::optional<SmtBuilder> memos;
    if (d->smt) {
        auto built = SmtBuilder::create(memoTemp, d->smt->blockSize());
        if (!built) {
            std::ignore = removeFile(temp);   // a private name; the failure is what counts
            return built.status();
        }
        memos.emplace(std::move(*built));
    }
    std::vector<int> memoFields;
    for (int i = 0; i < fieldCount(); ++i)
        if (field(i).type == FieldType::Memo)
            memoFields.push_back(i);
    // The pack's failure is what the caller hears; the private files go if they can
    // (a leftover goes at the next pack).
    const auto fail = [&](const Status& s) {
        memos.reset();
        std::ignore = removeFile(temp);
        std::ignore = removeFile(memoTemp);
        return s;
    };
    const std::uint32_t recLen = d->layout().recordLength;
    std::string header(d->layout().headerLength, '\0');
    if (Status s = d->dbf.file().readExact(0, header.data(), header.size()); !s)
        return fail(s);
    std::uint64_t at = header.size();
    std::uint32_t kept = 0;
    const std::uint32_t perBlock = std::max<std::uint32_t>(1, (1u << 20) / recLen);
    std::string keptBytes;
    for (std::uint32_t first = 1; first <= *count; first += perBlock) {
        const std::uint32_t n = std::min(perBlock, *count - first + 1);
        if (Status s = d->dbf.readRecords(first, n, d->block); !s)
            return fail(s);
        keptBytes.clear();
        for (std::uint32_t i = 0; i < n; ++i) {
            if (d->block[std::size_t(i) * recLen] == '*')
                continue;
            const std::size_t start = keptBytes.size();
            keptBytes.append(d->block, std::size_t(i) * recLen, recLen);
            ++kept;
            for (int f = 0; memos && f < static_cast<int>(memoFields.size()); ++f) {
                char* fieldBytes = keptBytes.data() + start + d->slot(memoFields[static_cast<std::size_t>(f)]).offset;
                const MemoRef ref = MemoRef::fromField(std::string_view(fieldBytes, 10));
                if (ref.empty())
                    continue;
                auto value = d->smt->read(ref);
                if (!value)
                    return fail(value.status());
                auto moved = memos->add(*value);
                if (!moved)
                    return fail(moved.status());
                const std::string bytes = moved->toField();
                std::memcpy(fieldBytes, bytes.data(), bytes.size());
            }
        }
        if (Status s = out->writeAt(at, keptBytes.data(), keptBytes.size()); !s)
            return fail(s);
        at += keptBytes.size();
    }
    const std::string fresh = buildDbfHeader(d->layout(), kept, today());
    header.replace(0, 8, fresh, 0, 8);   // version, date and count; descriptors as they were
    const char mark = 0x1A;
    Status s = out->writeAt(0, header.data(), header.size());
    if (s)
        s = out->writeAt(at, &mark, 1);
    if (s)
        s = out->sync();
    if (s && memos)
        s = memos->finish();
    memos.reset();
    // The index goes before the first rename and is built again as soon as the
    // table it belongs to stands.
    const bool indexed = d->nsx != nullptr;
    const TagList indexTags = tags();
    if (s && indexed)
        s = d->removeIndexFile();
    if (s && d->smt) {
        auto made = OsFile::createNew(packMark(d->path));
        s = made ? made->sync() : made.status();
        if (s)
            s = renameFile(memoTemp, companionPath(d->path, ".SMT"));
    }
    if (s) {
        d->dbf.file().unmapFile();   // the old file gives up its name: no view may hold it
        s = renameFile(temp, d->path);
    }
    if (!s) {
        // Before the mark the old files stand (with their index again); after it,
        // the next open finishes.
        if (!fileExists(packMark(d->path))) {
            const Status failed = fail(s);
            // The pack's failure is what the caller hears; an index that cannot be
            // built again stays missing, and the openers build a missing index.
            if (indexed && !d->nsx)
                std::ignore = d->buildIndex(indexTags);
            return failed;
        }
        return s;
    }
    // A mark left behind finds no packed files at the next open and only goes then.
    std::ignore = removeFile(packMark(d->path));
    // Take over the new file: its handle already holds the exclusive open lock.
    auto reopened = DbfFile::adopt(std::move(*out), d->path);
    if (!reopened)
        return reopened.status();
    d->dbf = std::move(*reopened);
    d->fieldNames.index(d->layout().fields);
    d->knownCount = kept;
    d->memoRooms.clear();
    if (d->smt) {
        auto smt = SmtFile::open(companionPath(d->path, ".SMT"));
        if (!smt) {
            d->smt.reset();
            d->smtProblem = smt.status();
            return smt.status();
        }
        d->smt = std::move(*smt);
    }
    if (indexed)
        if (Status st = d->buildIndex(indexTags); !st)
            return st;
    return goTop();
}

} // namespace xb
