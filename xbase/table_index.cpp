// The table's index file: opening it and checking that it can be trusted (else it
// is set aside with the reason), building every tag from the records, and letting
// it go before the records are renumbered. Only an exclusive table builds. A tag's
// expression compiles here; the key of a record in it is keyOf's (table_impl.h),
// which commits use too.
#include "xbase/table_impl.h"

#include "xbase/file_names.h"

namespace xb {

namespace table_detail {

Result<Tag> compileTag(const TagDef& def, const FieldList& fields)
{
    auto expr = Expression::compile(def.expression, fields);
    if (!expr)
        return Status::failure(ErrorKind::BadInput, "색인 " + def.name + " 의 식을 해석할 수 없습니다: " + expr.message());
    Tag tag;
    tag.def = def;
    tag.def.name = upper(def.name);
    tag.expr = std::move(*expr);
    switch (tag.expr.type()) {
    case ValueType::Numeric:
        tag.keyType = KeyType::Numeric;
        tag.keyLength = numericKeyLength;
        break;
    case ValueType::Character: tag.width = tag.expr.width(); break;
    case ValueType::Date: tag.width = 8; break;
    case ValueType::Logical: tag.width = 1; break;
    }
    if (tag.keyType == KeyType::Character) {
        if (tag.width <= 0 || characterKeyLength(tag.width) > NsxFile::kMaxKeyLength)
            return Status::failure(ErrorKind::BadInput, "색인 " + def.name + " 의 키 길이가 잘못되었습니다");
        tag.keyLength = characterKeyLength(tag.width);
    }
    if (tag.def.name.empty() || tag.def.name.size() > 10)
        return Status::failure(ErrorKind::BadInput, "색인 이름이 잘못되었습니다: " + def.name);
    return tag;
}

} // namespace table_detail

namespace {

// Expressions compare without regard to case and blanks.
std::string normalExpression(std::string_view s)
{
    std::string out;
    for (char c : upper(s))
        if (c != ' ')
            out.push_back(c);
    return out;
}

} // namespace

// Opens and checks the index file; on any fault the index is set aside.
void Table::Impl::openIndex()
{
    const std::string nsxPath = companionPath(path, ".NSX");
    auto file = NsxFile::open(nsxPath, exclusive() ? NsxAccess::Exclusive : NsxAccess::Shared, lockTimeout());
    if (!file) {
        indexProblem = fileExists(nsxPath) ? file.message() : "색인 파일이 없습니다";
        return;
    }
    (*file)->setLockTimeout(lockTimeout());
    // Opening checks the header only, so that it costs the same for any size: pages
    // are checked as they are read, and damage a seat finds there is noted in the
    // file, which then fails this open and is built again (see nsx_file.h).
    if (exclusive()) {
        // Alone with the table, every record must have its entry in every tag.
        for (std::size_t t = 0; t < (*file)->tags().size(); ++t) {
            auto entries = (*file)->entryCount(static_cast<int>(t));
            if (!entries || *entries != knownCount) {
                indexProblem = "색인 항목 수가 레코드 수와 다릅니다";
                return;
            }
        }
    }
    std::vector<Tag> compiled;
    for (const TagInfo& info : (*file)->tags()) {
        auto tag = compileTag(TagDef { info.name, info.expression, info.descending }, layout().fields);
        if (!tag) {
            indexProblem = tag.message();
            return;
        }
        if (tag->keyType != info.keyType || tag->keyLength != info.keyLength) {
            indexProblem = "색인 " + info.name + " 의 키 형식이 테이블과 맞지 않습니다";
            return;
        }
        compiled.push_back(std::move(*tag));
    }
    nsx = std::move(*file);
    tags = std::move(compiled);
    indexProblem.clear();
}

// Lets go of the index file and of every position in it (record order follows).
void Table::Impl::closeIndex()
{
    cursor.reset();
    order = 0;
    scoped = false;
    nsx.reset();
    tags.clear();
}

// Before a change that renumbers the records (pack, zap): the index file goes
// first, so that a change cut off before the index is built again leaves a
// table without one (built again when the table is next opened alone), never
// one whose index points at the wrong records.
Status Table::Impl::removeIndexFile()
{
    closeIndex();
    if (Status s = setAsideForeignIndex(); !s)
        return s;
    return removeFile(companionPath(path, ".NSX"));
}

// Our index must be ours, but another program's index file of the same name is the
// user's: it is kept beside under a name of its own (.NSX.OLD, or .NSX.OLD2 ... when
// that is taken) and the engine says so, before ours takes the name.
Status Table::Impl::setAsideForeignIndex()
{
    const std::string nsxPath = companionPath(path, ".NSX");
    if (!fileExists(nsxPath) || !NsxFile::isForeign(nsxPath))
        return {};
    for (int n = 1; n < 100; ++n) {
        const std::string kept = nsxPath + ".OLD" + (n == 1 ? "" : std::to_string(n));
        if (fileExists(kept))
            continue;
        if (Status s = renameFile(nsxPath, kept); !s)
            return s;
        notice("다른 프로그램의 색인 파일을 " + kept + " (으)로 옮기고 색인을 새로 만듭니다");
        return {};
    }
    return Status::failure(ErrorKind::IO, "다른 프로그램의 색인 파일을 옮겨 둘 이름이 없습니다 (" + nsxPath + ")");
}

Status Table::Impl::buildIndex(const TagList& defs)
{
    if (Status s = needExclusive("색인 만들기"); !s)
        return s;
    std::vector<Tag> compiled;
    for (const TagDef& def : defs) {
        auto tag = compileTag(def, layout().fields);
        if (!tag)
            return tag.status();
        compiled.push_back(std::move(*tag));
    }
    if (Status s = leaveRecord(); !s)
        return s;
    closeIndex();
    if (Status s = setAsideForeignIndex(); !s)
        return s;
    const std::string nsxPath = companionPath(path, ".NSX");
    auto file = NsxFile::create(nsxPath, NsxAccess::Exclusive);
    if (!file) {
        indexProblem = file.message();
        return file.status();
    }
    auto count = refreshCount();
    if (!count)
        return count.status();
    std::vector<KeyList> lists;
    for (const Tag& tag : compiled) {
        lists.emplace_back(tag.keyLength);
        lists.back().reserve(*count);
    }
    const std::uint32_t recLen = layout().recordLength;
    // Blocks small enough to be read from the processor's cache when the keys are
    // taken, and of each record only the bytes the keys read.
    const std::uint32_t perBlock = std::max<std::uint32_t>(1, (1u << 18) / recLen);
    std::size_t readFrom = recLen, readTo = 0;
    for (const Tag& tag : compiled) {
        const auto [from, to] = tag.expr.recordBytesRead();
        if (from < to) {
            readFrom = std::min(readFrom, from);
            readTo = std::max(readTo, to);
        }
    }
    for (std::uint32_t first = 1; first <= *count; first += perBlock) {
        const std::uint32_t n = std::min(perBlock, *count - first + 1);
        if (Status s = dbf.readRecordBytes(first, n, readFrom, readTo, block); !s)
            return s;
        for (std::uint32_t i = 0; i < n; ++i) {
            const std::string_view bytes(block.data() + std::size_t(i) * recLen, recLen);
            for (std::size_t t = 0; t < compiled.size(); ++t)
                keyOf(compiled[t], bytes, first + i, lists[t].add(first + i));
        }
    }
    for (std::size_t t = 0; t < compiled.size(); ++t) {
        const Tag& tag = compiled[t];
        TagInfo info { tag.def.name, tag.def.expression, tag.def.descending, tag.keyType, tag.keyLength };
        if (Status s = (*file)->addTag(info, std::move(lists[t])); !s) {
            indexProblem = s.message();
            return s;
        }
    }
    if (Status s = (*file)->beginChange(); !s)
        return s;
    (*file)->noteTableRecords(*count);
    if (Status s = (*file)->endChange(); !s)
        return s;
    if (Status s = (*file)->fitFile(); !s) {
        indexProblem = s.message();
        return s;
    }
    nsx = std::move(*file);
    nsx->setLockTimeout(lockTimeout());
    tags = std::move(compiled);
    indexProblem.clear();
    standOnNothing();
    return {};
}

// A program that keeps no index of ours may have added records: a shared seat
// notices it where a move through a tag starts (the table holds more records than
// the index was last in step with) and says so, rather than missing records. An
// exclusive open finds the entry counts off and builds the index again.
Status Table::Impl::checkIndexInStep()
{
    if (exclusive() || !nsx)
        return {};
    const auto compare = [&]() -> Result<bool> {
        auto count = dbf.readRecordCount();
        if (!count)
            return count.status();
        auto known = nsx->tableRecords();
        if (!known)
            return known.status();
        return !*known || **known >= *count;
    };
    auto inStep = compare();
    if (inStep && !*inStep) {
        // Another seat of ours may have appended since this one last looked: under
        // the index's shared lock (which its appends hold exclusively) the two agree.
        if (Status s = nsx->beginRead(); !s)
            return s;
        inStep = compare();
        nsx->endRead();
    }
    if (!inStep)
        return inStep.status();
    if (!*inStep)
        return Status::failure(ErrorKind::Damaged, "색인 파일이 손상되었습니다: 다른 프로그램이 색인 없이 레코드를 추가했습니다. "
                                                   "모든 사용자가 테이블을 닫은 뒤 다시 열면 색인을 새로 만듭니다 (" + path + ")");
    return {};
}

bool Table::Impl::tagsMatch(const TagList& wanted) const
{
    if (!nsx || wanted.size() != tags.size())
        return false;
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        if (upper(wanted[i].name) != tags[i].def.name || wanted[i].descending != tags[i].def.descending
            || normalExpression(wanted[i].expression) != normalExpression(tags[i].def.expression))
            return false;
    }
    return true;
}

// ---- index ----------------------------------------------------------------------

bool Table::hasIndex() const { return d->nsx != nullptr; }
const std::string& Table::indexProblem() const { return d->indexProblem; }

TagList Table::tags() const
{
    TagList out;
    for (const Tag& t : d->tags)
        out.push_back(t.def);
    return out;
}

Status Table::createIndex(const TagList& tags) { return d->buildIndex(tags); }

Status Table::rebuildIndex()
{
    if (!d->nsx)
        return Status::failure(ErrorKind::NotFound, "다시 만들 색인이 없습니다 (" + d->path + ")");
    return d->buildIndex(tags());
}

} // namespace xb
