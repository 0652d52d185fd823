/*
 * Gives tag-level access to one index file whose pages, header and locks belong to a Pager. tags_
 * is a cached copy of the header's tag list, refreshed by syncTags after an open and after addTag.
 * Every change runs through change(), which opens a pager write and throws it away when the work
 * fails after touching pages. Every read runs inside pager.reading, which may call its work more
 * than once. Entries are stored at a fixed width as the key, complemented for a descending tag,
 * then a big-endian record number. A cursor keeps its key, record number, leaf, slot and the pager
 * generation, and finds its place again by key once the generation moves.
 */
#include "xbase/nsx_file.h"

#include "xbase/nsx_tree.h"

#include <algorithm>
#include <cstring>

namespace xb {

using nsx::Pager;
using nsx::Position;
using nsx::Tree;

struct NsxFile::Impl {
    std::unique_ptr<Pager> pager;
};

namespace {

// Names match regardless of letter case; strings of different length never match.
bool sameName(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

// The stored form of (key, recNo) for a tag: the key cut or padded with zero bytes to
// the key length, complemented when the tag is descending, then the record number.
std::string storedEntry(const TagInfo& tag, std::string_view key, std::uint32_t recNo)
{
    // With a key length of 6, the key "AB" and record 7 give "AB", four zero bytes, then 00 00 00
    // 07: 10 bytes in all. A longer key is cut to its first 6 bytes.
    const auto length = static_cast<std::size_t>(tag.keyLength);
    std::string entry(length + 4, '\0');
    auto* bytes = reinterpret_cast<unsigned char*>(entry.data());
    std::memcpy(bytes, key.data(), std::min(key.size(), length));
    if (tag.descending)
        nsx::flipKey(bytes, length);
    // The record number is not complemented, so equal keys still order by rising record number in
    // a descending tag.
    nsx::putBe32(bytes + length, recNo);
    return entry;
}

const unsigned char* bytesOf(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }

} // namespace

// Keys are held as one flat byte run, keyLength bytes per entry.
void KeyList::reserve(std::size_t count)
{
    keys_.reserve(count * static_cast<std::size_t>(keyLength_));
    recNos_.reserve(count);
}

// A key of the wrong length is stored anyway, cut or zero-padded, and only flagged; addTag then
// refuses the whole list. With a length of 4, "ABCDEF" is stored as "ABCD" and "AB" as "AB" plus
// two zero bytes.
void KeyList::add(std::string_view key, std::uint32_t recNo)
{
    const auto length = static_cast<std::size_t>(keyLength_);
    if (key.size() != length)
        wrongLength_ = true;
    key = key.substr(0, length);
    char* to = add(recNo);
    std::memcpy(to, key.data(), key.size());
    std::memset(to + key.size(), 0, length - key.size());
}

NsxFile::NsxFile(NsxAccess access) : access_(access), impl_(std::make_unique<Impl>()) {}
NsxFile::~NsxFile() = default;

// Gives false for a missing, unreadable or empty file. It gives true only when the file has bytes
// that the header check rejects. At most kControlSize bytes are read.
bool NsxFile::isForeign(const std::string& path)
{
    auto file = OsFile::open(path, OpenMode::ReadOnly);
    if (!file)
        return false;
    std::string head(nsx::kControlSize, '\0');
    std::size_t got = 0;
    if (!file->readAt(0, head.data(), head.size(), &got) || got == 0)
        return false;
    head.resize(got);
    return !nsx::Header::isOurs(head);
}

Result<std::unique_ptr<NsxFile>> NsxFile::open(const std::string& path, NsxAccess access, int lockTimeoutMs)
{
    return adopt(Pager::open(path, access, lockTimeoutMs), access);
}

Result<std::unique_ptr<NsxFile>> NsxFile::create(const std::string& path, NsxAccess access, int lockTimeoutMs)
{
    return adopt(Pager::create(path, access, lockTimeoutMs), access);
}

Result<std::unique_ptr<NsxFile>> NsxFile::adopt(Result<std::unique_ptr<nsx::Pager>> pager, NsxAccess access)
{
    if (!pager)
        return pager.status();
    std::unique_ptr<NsxFile> file(new NsxFile(access));
    file->impl_->pager = std::move(*pager);
    // tags_ must be filled before the file is handed out, because findTag and checkTag read only
    // tags_.
    file->syncTags();
    return file;
}

// The header's tag list has to be copied again after anything that changes it, or tags_ and the
// header disagree.
void NsxFile::syncTags()
{
    tags_.clear();
    for (const auto& tag : impl_->pager->header().tags)
        tags_.push_back(tag.info);
}

const std::string& NsxFile::path() const
{
    return impl_->pager->path();
}

void NsxFile::setLockTimeout(int ms)
{
    impl_->pager->setLockTimeout(ms);
}

// Gives the index of the first matching tag, or -1 when there is none.
int NsxFile::findTag(std::string_view name) const
{
    for (std::size_t i = 0; i < tags_.size(); ++i)
        if (sameName(tags_[i].name, name))
            return static_cast<int>(i);
    return -1;
}

// The valid numbers run from 0 to the tag count minus 1; anything else fails NotFound.
Status NsxFile::checkTag(int tag) const
{
    if (tag < 0 || static_cast<std::size_t>(tag) >= tags_.size())
        return Status::failure(ErrorKind::NotFound, "색인 파일에 없는 태그 번호입니다: " + std::to_string(tag));
    return {};
}

// The count comes from the header inside a read, not from tags_, so a change made through another
// handle is seen.
Result<std::uint64_t> NsxFile::entryCount(int tag)
{
    if (Status s = checkTag(tag); !s)
        return s;
    Pager& pager = *impl_->pager;
    return pager.reading([&]() -> Result<std::uint64_t> {
        return static_cast<std::uint64_t>(pager.header().tags[static_cast<std::size_t>(tag)].entries);
    });
}

Result<std::optional<std::uint32_t>> NsxFile::tableRecords()
{
    Pager& pager = *impl_->pager;
    return pager.reading([&]() -> Result<std::optional<std::uint32_t>> {
        const nsx::Header& h = pager.header();
        // When the header has no count of table records, the result is nullopt, not 0.
        return h.tableKnown ? std::optional(h.tableRecords) : std::nullopt;
    });
}

// Sets the count and marks the header changed without opening a write of its own.
void NsxFile::noteTableRecords(std::uint32_t n)
{
    Pager& pager = *impl_->pager;
    pager.header().tableKnown = true;
    pager.header().tableRecords = n;
    pager.headerChanged();
}

Status NsxFile::beginChange()
{
    return impl_->pager->beginWrite();
}

Status NsxFile::endChange()
{
    return impl_->pager->endWrite();
}

Status NsxFile::writeAhead()
{
    return impl_->pager->writeAhead();
}

Status NsxFile::noteChange()
{
    Pager& pager = *impl_->pager;
    // Fails BadInput unless a write is already open.
    if (!pager.writing())
        return Status::failure(ErrorKind::BadInput, "색인 변경 중이 아닙니다: " + pager.path());
    pager.headerChanged();
    return {};
}

void NsxFile::cancelChange()
{
    impl_->pager->failWrite();
}

Status NsxFile::beginRead()
{
    return impl_->pager->beginRead(true);
}

void NsxFile::endRead()
{
    impl_->pager->endRead();
}

// One change: the work inside a write; a failure after pages were touched throws
// the whole write away rather than leave half of it.
template <class Work>
Status NsxFile::change(Work work)
{
    Pager& pager = *impl_->pager;
    if (Status s = pager.beginWrite(); !s)
        return s;
    // Whether pages were touched is read from the pager's generation. A failure before any page
    // changed, such as the header-size test in addTag, leaves the generation equal, and the write
    // ends as usual.
    const std::uint64_t before = pager.generation();
    Status s = work();
    if (!s && pager.generation() != before)
        pager.failWrite();
    // endWrite runs even after failWrite, so the write is always closed. The work's own failure is
    // returned ahead of endWrite's result.
    Status ended = pager.endWrite();
    return s ? ended : s;
}

Status NsxFile::addTag(const TagInfo& info, KeyList entries)
{
    // All of these checks run before any write opens, so a refused tag leaves the file untouched.
    if (Status s = nsx::checkTagInfo(info); !s)
        return s;
    if (findTag(info.name) >= 0)
        return Status::failure(ErrorKind::BadInput, "같은 이름의 태그가 이미 있습니다: " + info.name);
    if (static_cast<int>(tags_.size()) >= kMaxTags)
        return Status::failure(ErrorKind::BadInput, "색인 파일에 태그를 더 넣을 수 없습니다: " + info.name);
    if (entries.keyLength() != info.keyLength || entries.wrongLength_)
        return Status::failure(ErrorKind::BadInput, "키 길이가 태그와 다릅니다: " + info.name);
    // The list was taken by value, so its keys are complemented in place before sorting.
    if (info.descending)
        nsx::flipKey(reinterpret_cast<unsigned char*>(entries.keys_.data()), entries.keys_.size());
    auto sorted = nsx::sortEntries(std::string_view(entries.keys_.data(), entries.keys_.size()), entries.recNos_, info.keyLength);
    if (!sorted)
        return Status::failure(sorted.kind(), sorted.message() + ": " + info.name);
    Status s = change([&]() -> Status {
        Pager& pager = *impl_->pager;
        // The new tag is first tried on a copy of the header, so a tag list too big for the header
        // pages is refused before any tree page is built.
        nsx::Header probe = pager.header();
        probe.tags.push_back({info, 0, 0});
        if (probe.encode().size() > probe.headerBytes())
            return Status::failure(ErrorKind::BadInput, "색인 파일의 태그 목록이 너무 큽니다: " + info.name);
        auto root = Tree::build(pager, *sorted, nsx::keyPad(info));
        if (!root)
            return root.status();
        // The header records the new tree's root and its entry count.
        pager.header().tags.push_back({info, *root, static_cast<std::uint32_t>(sorted->size())});
        pager.headerChanged();
        return {};
    });
    // This runs whether the change succeeded or not, so tags_ follows the header either way.
    syncTags();
    return s;
}

Status NsxFile::insert(int tag, std::string_view key, std::uint32_t recNo)
{
    return update(tag, key, recNo, true);
}

Status NsxFile::remove(int tag, std::string_view key, std::uint32_t recNo)
{
    return update(tag, key, recNo, false);
}

Status NsxFile::update(int tag, std::string_view key, std::uint32_t recNo, bool adding)
{
    if (Status s = checkTag(tag); !s)
        return s;
    const TagInfo& info = tags_[static_cast<std::size_t>(tag)];
    // Unlike KeyList::add, a key here must be exactly the tag's length.
    if (key.size() != static_cast<std::size_t>(info.keyLength))
        return Status::failure(ErrorKind::BadInput, "키 길이가 태그와 다릅니다: " + info.name);
    const std::string entry = storedEntry(info, key, recNo);
    return change([&] {
        Tree tree(*impl_->pager, tag);
        return adding ? tree.insert(bytesOf(entry)) : tree.remove(bytesOf(entry));
    });
}

Status NsxFile::verify()
{
    Pager& pager = *impl_->pager;
    if (Status s = pager.reloadAll(); !s)   // every page read from the file again
        return s;
    return pager.reading([&]() -> Status {
        const nsx::Header& header = pager.header();
        // Each page gets a mark. The header pages are marked first, then every tag's tree and the
        // free list mark theirs, and a page still unmarked counts as damage.
        std::vector<char> used(header.pageCount, 0);
        for (std::uint32_t i = 0; i < header.headerPages; ++i)
            used[i] = 1;
        for (std::size_t tag = 0; tag < header.tags.size(); ++tag) {
            Tree tree(pager, static_cast<int>(tag));
            if (Status s = tree.verify(used); !s)
                return s;
        }
        if (Status s = pager.verifyFreeList(used); !s)
            return s;
        if (std::find(used.begin(), used.end(), 0) != used.end())
            return pager.damaged("어디에도 쓰이지 않는 페이지가 있음");
        return {};
    });
}

Status NsxFile::sync()
{
    return impl_->pager->sync();
}

Status NsxFile::fitFile()
{
    return impl_->pager->fitFile();
}

// ---- cursor ----

Result<bool> NsxCursor::standAt(Result<nsx::Position> at, const std::string* exact)
{
    // Any failure leaves the cursor invalid.
    if (!at) {
        valid_ = false;
        return at.status();
    }
    valid_ = at->valid();
    // Past the last entry, valid_ is false and the result is false, not an error.
    if (!valid_)
        return false;
    nsx::Pager& pager = *file_->impl_->pager;
    Tree tree(pager, tag_);
    auto entry = tree.entryAt(*at);
    if (!entry) {
        valid_ = false;
        return entry.status();
    }
    const TagInfo& info = file_->tags_[static_cast<std::size_t>(tag_)];
    const auto length = static_cast<std::size_t>(info.keyLength);
    key_.assign(reinterpret_cast<const char*>(*entry), length);
    if (info.descending)
        nsx::flipKey(reinterpret_cast<unsigned char*>(key_.data()), length);
    recNo_ = nsx::getBe32(*entry + length);
    leaf_ = at->leaf;
    slot_ = at->slot;
    // The generation is saved so that place() can reuse leaf and slot while the file has not
    // changed.
    generation_ = pager.generation();
    // True only when the whole stored entry, key and record number, equals *exact; with no exact
    // it is false.
    return exact && std::memcmp(*entry, exact->data(), exact->size()) == 0;
}

// Where the cursor stands now, found again by (key, recNo) when the file changed.
// *exact: the entry is still there (otherwise the position is the entry after it).
Result<nsx::Position> NsxCursor::place(bool* exact)
{
    *exact = true;
    nsx::Pager& pager = *file_->impl_->pager;
    if (generation_ == pager.generation())
        return nsx::Position{leaf_, slot_};
    const std::string entry = storedEntry(file_->tags_[static_cast<std::size_t>(tag_)], key_, recNo_);
    Tree tree(pager, tag_);
    // The lower bound lands on the entry itself or on the first one after it. standAt then
    // overwrites key_ and recNo_ with whatever entry is found there.
    auto at = tree.lowerBound(bytesOf(entry));
    if (!at)
        return at;
    auto found = standAt(at, &entry);
    if (!found)
        return found.status();
    *exact = *found;
    return at;
}

template <class Move>
Result<bool> NsxCursor::run(Move move)
{
    // A missing file or a tag number out of range makes the cursor invalid before any read.
    if (!file_ || !file_->checkTag(tag_)) {
        valid_ = false;
        return Status::failure(ErrorKind::BadInput, "색인 커서의 태그가 잘못되었습니다");
    }
    nsx::Pager& pager = *file_->impl_->pager;
    // A read done again starts from where the cursor stood before the first try.
    const bool wasValid = valid_;
    const std::uint32_t recNo = recNo_, leaf = leaf_;
    const int slot = slot_;
    const std::uint64_t generation = generation_;
    savedKey_.assign(key_);
    bool again = false;
    Result<bool> r = pager.reading([&]() -> Result<bool> {
        if (again) {
            valid_ = wasValid;
            recNo_ = recNo;
            leaf_ = leaf;
            slot_ = slot;
            generation_ = generation;
            key_.assign(savedKey_);
        }
        again = true;
        Tree tree(pager, tag_);
        return move(tree);
    });
    // Any failure leaves the cursor invalid.
    if (!r)
        valid_ = false;
    return r;
}

Result<bool> NsxCursor::seek(std::string_view prefix)
{
    return run([&](Tree& tree) -> Result<bool> {
        const TagInfo& info = file_->tags_[static_cast<std::size_t>(tag_)];
        // A prefix longer than the key is cut to the key length.
        prefix = prefix.substr(0, static_cast<std::size_t>(info.keyLength));
        // The prefix padded with the lowest stored bytes: the first entry that starts
        // with the prefix, or the one after where it would be.
        std::string target(static_cast<std::size_t>(info.keyLength) + 4, '\0');
        std::memcpy(target.data(), prefix.data(), prefix.size());
        // Only the prefix bytes are complemented; the zero padding stays as the lowest bytes.
        if (info.descending)
            nsx::flipKey(reinterpret_cast<unsigned char*>(target.data()), prefix.size());
        auto at = standAt(tree.lowerBound(bytesOf(target)), nullptr);
        if (!at)
            return at;
        // With a key length of 8 and the prefix "AB", a cursor landing on "ABXY..." gives true. A
        // cursor landing on "AC..." gives false while valid_ stays true.
        return valid_ && key_.compare(0, prefix.size(), prefix) == 0;
    });
}

Result<bool> NsxCursor::seekEntry(std::string_view key, std::uint32_t recNo)
{
    return run([&](Tree& tree) {
        const std::string entry = storedEntry(file_->tags_[static_cast<std::size_t>(tag_)], key, recNo);
        // True when that exact key and record number exist; otherwise the cursor stands on the
        // entry after them.
        return standAt(tree.lowerBound(bytesOf(entry)), &entry);
    });
}

Status NsxCursor::first()
{
    // Only the status is kept; whether an entry was found shows in the cursor's validity.
    return run([&](Tree& tree) { return standAt(tree.first(), nullptr); }).status();
}

Status NsxCursor::last()
{
    return run([&](Tree& tree) { return standAt(tree.last(), nullptr); }).status();
}

Status NsxCursor::next()
{
    return step(true);
}

Status NsxCursor::prev()
{
    return step(false);
}

Status NsxCursor::step(bool forward)
{
    return run([&](Tree& tree) -> Result<bool> {
        // An invalid cursor does not move and reports no error.
        if (!valid_)
            return false;
        bool exact = false;
        auto at = place(&exact);
        if (!at)
            return at.status();
        if (forward && (!exact || !valid_))
            return false; // its entry went: it stands on the one after already
        // When the cursor's entry was removed, place() stands on its successor, so prev() from
        // there reaches the entry before the removed one.
        return standAt(forward ? tree.next(*at) : tree.prev(*at), nullptr);
    }).status();
}

} // namespace xb
