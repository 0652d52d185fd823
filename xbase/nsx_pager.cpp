#include "xbase/nsx_pager.h"

#include "xbase/lock_wait.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>
#include <new>

namespace xb::nsx {
namespace {

constexpr std::size_t kCacheLimit = 16384; // pages kept between operations (64 MiB)

Status withPath(const Status& s, const std::string& path)
{
    return Status::failure(s.kind(), s.message() + ": " + path);
}

} // namespace

namespace {

// Blocks of pages outlive the caches that used them, up to one full cache's worth:
// a table opened, used and closed again and again (every window does so) finds
// its memory ready instead of asking the system, and paying its page faults, anew.
class BlockPool {
public:
    unsigned char* take(std::size_t bytes)
    {
        {
            const std::lock_guard<std::mutex> hold(lock_);
            for (std::size_t i = 0; i < free_.size(); ++i) {
                if (free_[i].size != bytes)
                    continue;
                unsigned char* block = free_[i].bytes;
                kept_ -= bytes;
                free_[i] = free_.back();
                free_.pop_back();
                return block;
            }
        }
        return static_cast<unsigned char*>(allocateBlock(bytes));
    }
    void give(unsigned char* block, std::size_t bytes)
    {
        {
            const std::lock_guard<std::mutex> hold(lock_);
            if (kept_ + bytes <= kKeep) {
                free_.push_back({ block, bytes });
                kept_ += bytes;
                return;
            }
        }
        releaseBlock(block, bytes);
    }

private:
    static constexpr std::size_t kKeep = std::size_t(64) << 20;
    struct Free {
        unsigned char* bytes;
        std::size_t size;
    };
    std::mutex lock_;
    std::vector<Free> free_;
    std::size_t kept_ = 0;
};

BlockPool& blockPool()
{
    static BlockPool* pool = new BlockPool;   // never destroyed: caches may outlive statics
    return *pool;
}

// A page's place in a block: its fields, then its bytes.
constexpr std::size_t kFieldsRoom = 64;
static_assert(sizeof(Page) <= kFieldsRoom && alignof(Page) <= kFieldsRoom);

} // namespace

PageCache::~PageCache()
{
    clear();
    for (const Block& block : blocks_)
        blockPool().give(block.bytes, block.size);
}

// The place of one page: given back by an earlier page, else cut from the blocks,
// which grow from 16 pages to 256 (a small index costs little memory), then hold
// two huge pieces each (see allocateBlock). With their fields, pages lie a cache
// line more than a page apart: at exactly a page apart, the first bytes of every
// page (read at every step down a tree) would compete for the same few lines of
// the processor's caches.
unsigned char* PageCache::take(std::uint32_t size)
{
    if (pageSize_ == 0)
        pageSize_ = size;
    if (size != pageSize_)
        return nullptr;
    if (!spare_.empty()) {
        unsigned char* bytes = spare_.back();
        spare_.pop_back();
        return bytes;
    }
    const std::size_t stride = kFieldsRoom + pageSize_;
    if (nextBlock_ < blocks_.size() && (cutInNext_ + 1) * stride > blocks_[nextBlock_].size) {
        ++nextBlock_;
        cutInNext_ = 0;
    }
    if (nextBlock_ == blocks_.size()) {
        const std::size_t bytes = blocks_.size() < 5 ? (std::size_t(16) << blocks_.size()) * stride : 2 * kHugeBlock;
        unsigned char* block = blockPool().take(bytes);
        if (!block)
            return nullptr;
        blocks_.push_back({ block, bytes });
        cutInNext_ = 0;
    }
    return blocks_[nextBlock_].bytes + cutInNext_++ * stride;
}

Page* PageCache::blank(std::uint32_t size)
{
    if (unsigned char* place = take(size))
        return new (place) Page(place + kFieldsRoom, size);
    return new Page(size);   // the system gave no block: a page of its own
}

void PageCache::recycle(Page* page)
{
    if (!page)
        return;
    if (page->ownsBytes()) {
        delete page;
        return;
    }
    page->~Page();
    spare_.push_back(reinterpret_cast<unsigned char*>(page));
}

Page* PageCache::put(std::uint32_t number, Page* page)
{
    if (number >= slots_.size())
        slots_.resize(std::max<std::size_t>(std::size_t(number) + 1, slots_.size() * 2), nullptr);
    Page*& slot = slots_[number];
    if (!slot)
        ++count_;
    else
        recycle(slot);
    slot = page;
    return slot;
}

// Every page goes; the blocks stay, to be cut up again from the start.
void PageCache::clear()
{
    for (Page*& slot : slots_) {
        if (slot && slot->ownsBytes())
            delete slot;
        else if (slot)
            slot->~Page();
        slot = nullptr;
    }
    count_ = 0;
    spare_.clear();
    nextBlock_ = 0;
    cutInNext_ = 0;
}

Pager::Pager(OsFile file, NsxAccess access, int lockTimeoutMs)
    : file_(std::move(file)), access_(access), lockTimeoutMs_(lockTimeoutMs)
{
}

Pager::~Pager()
{
    // An exclusive handle's last changes. Nobody is left to tell of a failure, and
    // none is needed: it leaves the file marked "write in progress", so the next
    // opener rebuilds it from the table rather than trusting it.
    if (lazy() && pending() && depth_ == 0)
        std::ignore = flush();
}

Result<std::unique_ptr<Pager>> Pager::open(const std::string& path, NsxAccess access, int lockTimeoutMs)
{
    auto file = OsFile::open(path, access == NsxAccess::ReadOnly ? OpenMode::ReadOnly : OpenMode::ReadWrite);
    if (!file)
        return file.status();
    std::unique_ptr<Pager> pager(new Pager(std::move(*file), access, lockTimeoutMs));
    if (access == NsxAccess::Exclusive) {
        if (Status s = pager->lock(LockKind::Exclusive); !s)
            return s;
    }
    if (Status s = pager->beginRead(true); !s)
        return s;
    pager->endRead();
    // An exclusive opener is the one to build it again (see nsx_file.h).
    if (access == NsxAccess::Exclusive && pager->header_.damageFound)
        return Status::failure(ErrorKind::Damaged, "색인 파일이 손상되었습니다 (사용 중에 손상된 페이지가 발견됨): " + path);
    return pager;
}

Result<std::unique_ptr<Pager>> Pager::create(const std::string& path, NsxAccess access, int lockTimeoutMs)
{
    if (access == NsxAccess::ReadOnly)
        return Status::failure(ErrorKind::BadInput, "읽기 전용으로는 색인 파일을 만들 수 없습니다: " + path);
    auto file = fileExists(path) ? OsFile::open(path, OpenMode::ReadWrite) : OsFile::createNew(path);
    if (!file)
        return file.status();
    std::unique_ptr<Pager> pager(new Pager(std::move(*file), access, lockTimeoutMs));
    if (Status s = pager->lock(LockKind::Exclusive); !s)
        return s;
    Header& h = pager->header_;
    // A counter no earlier file of this name had, so a seat that somehow kept the old
    // file open can never take the new one for the old.
    h.counter = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    // An old file keeps its length: cutting it makes the file system free every
    // cached page of the old index, which costs more than a build, while the new
    // tags are written over them. fitFile() cuts what is left past the new end.
    auto size = pager->file_.size();
    if (!size)
        return size.status();
    if (*size < h.headerBytes())
        if (Status s = pager->file_.truncate(h.headerBytes()); !s)
            return s;
    if (Status s = pager->writeHeader(); !s)
        return s;
    pager->loaded_ = true;
    pager->known_ = true;
    if (access != NsxAccess::Exclusive)
        pager->unlock();
    return pager;
}

Status Pager::lock(LockKind kind)
{
    const LockSubjectScope subject(LockSubject::Index);
    if (Status s = file_.lock(NsxFile::kLockOffset, 1, kind, lockTimeoutMs_); !s)
        return lockFailure(s, "다른 사용자가 색인 파일을 쓰고 있어 기다리다 그만두었습니다: " + path());
    return {};
}

void Pager::unlock()
{
    // The OS refuses only a range this handle does not hold; what the lock guarded
    // is done, and the lock goes with the handle in any case.
    std::ignore = file_.unlock(NsxFile::kLockOffset, 1);
}

Status Pager::damaged(const std::string& why)
{
    noteDamage();
    return Status::failure(ErrorKind::Damaged, "색인 파일이 손상되었습니다 (" + why + "): " + path());
}

// The note goes into the file's header under the exclusive lock, with a new counter
// so that every seat reads the header again (and a writer keeps the note). A seat
// that cannot have the lock at once leaves the note to the next seat that meets
// the damage; a header that is itself damaged needs no note.
void Pager::noteDamage()
{
    header_.damageFound = true;   // an exclusive handle's header is written back as it is
    if (access_ == NsxAccess::ReadOnly || damageNoted_)
        return;
    const bool hadExclusive = access_ == NsxAccess::Exclusive || (holding_ && heldKind_ == LockKind::Exclusive);
    if (!hadExclusive && !file_.lock(NsxFile::kLockOffset, 1, LockKind::Exclusive, 0))
        return;
    std::string bytes(header_.headerBytes(), '\0');
    std::size_t got = 0;
    if (file_.readAt(0, bytes.data(), bytes.size(), &got)) {
        bytes.resize(got);
        auto h = Header::decode(bytes);
        if (h && !h->damageFound) {
            h->damageFound = true;
            ++h->counter;
            h->encodeInto(bytes);
            damageNoted_ = static_cast<bool>(file_.writeAt(0, bytes.data(), bytes.size()));
        }
    }
    if (hadExclusive)
        return;
    // Back to the lock the operation held (a shared one, or none).
    if (holding_)
        std::ignore = file_.lock(NsxFile::kLockOffset, 1, LockKind::Shared, 0);
    else
        unlock();
}

Status Pager::readControl(Control* control)
{
    // Only a shared seat looks at the counter; once it has done so a few times, the
    // handle is one that stays, and a mapping (costly to set up) pays.
    if (controlReadsBeforeMapping_ > 0 && --controlReadsBeforeMapping_ == 0)
        file_.mapFile();
    unsigned char bytes[kControlSize];
    std::size_t got = 0;
    if (Status s = file_.readAt(0, bytes, sizeof bytes, &got); !s)
        return s;
    control->ours = got == sizeof bytes
        && Header::peek(std::string_view(reinterpret_cast<const char*>(bytes), got), &control->counter, &control->writing);
    return {};
}

bool Pager::unchanged(const Control& control) const
{
    return control.ours && !control.writing && control.counter == header_.counter;
}

Status Pager::beginRead(bool holdLock)
{
    if (depth_ > 0) {
        ++depth_;
        return {};
    }
    stale_ = false;
    if (access_ != NsxAccess::Exclusive && !holdLock && loaded_) {
        Control control;
        if (Status s = readControl(&control); !s)
            return s;
        if (unchanged(control)) {
            depth_ = 1;
            optimistic_ = true;
            return {};
        }
    }
    if (Status s = enter(LockKind::Shared); !s)
        return s;
    depth_ = 1;
    return {};
}

// The outermost operation starts: the lock (unless held for good), then the file's news.
Status Pager::enter(LockKind kind)
{
    if (access_ != NsxAccess::Exclusive) {
        if (Status s = lock(kind); !s)
            return s;
        holding_ = true;
        heldKind_ = kind;
    }
    Status s = refresh();
    if (!s && holding_) {
        unlock();
        holding_ = false;
    }
    return s;
}

void Pager::endRead()
{
    if (--depth_ > 0)
        return;
    optimistic_ = false;
    // A read has no failure to give back for pages it did not change: pages that
    // cannot be written now stay dirty in the cache for the next write or flush.
    std::ignore = trimCache();
    if (holding_) {
        unlock();
        holding_ = false;
    }
}

Status Pager::beginWrite()
{
    if (access_ == NsxAccess::ReadOnly)
        return Status::failure(ErrorKind::BadInput, "색인 파일을 읽기 전용으로 열었습니다: " + path());
    if (depth_ > 0) {
        if (!inWrite_)
            return Status::failure(ErrorKind::BadInput, "색인 파일을 읽는 도중에는 바꿀 수 없습니다: " + path());
        ++depth_;
        return {};
    }
    if (Status s = enter(LockKind::Exclusive); !s)
        return s;
    depth_ = 1;
    inWrite_ = true;
    failed_ = false;
    stale_ = false;
    return {};
}

Status Pager::endWrite()
{
    if (--depth_ > 0)
        return {};
    inWrite_ = false;
    Status s;
    if (failed_) {
        discardChange();
        s = Status::failure(ErrorKind::IO, "색인 변경을 취소했습니다: " + path());
    } else if (pending()) {
        // An exclusive handle only marks the file; its pages wait in the cache.
        s = lazy() ? markWriting() : flush();
        if (!s)
            discardChange();
    }
    failed_ = false;
    if (Status t = trimCache(); s && !t)
        s = t;
    if (holding_) {
        unlock();
        holding_ = false;
    }
    return s;
}

Status Pager::writeAhead()
{
    if (!inWrite_)
        return Status::failure(ErrorKind::BadInput, "색인 변경 중이 아닙니다: " + path());
    if (!pending())
        return {};
    if (Status s = markWriting(); !s)
        return s;
    if (lazy())
        return {};   // the mark stays until the pages are written: the caller's writes are covered
    if (Status s = writePages(); !s)
        return s;
    headerDirty_ = true;   // the closing header (mark cleared) is written when the write ends
    return {};
}

void Pager::discardChange()
{
    // After pages were written ahead the file stays marked "write in progress": its
    // pages were partly written, so it is damaged and must be rebuilt, never trusted.
    // The same holds for an exclusive handle's changes that were still waiting.
    markedWriting_ = false;
    dirty_.clear();
    headerDirty_ = false;
    dropCache();
}

void Pager::dropCache()
{
    cache_.clear();
    loaded_ = false;
    ++generation_;
}

Status Pager::reloadAll()
{
    if (lazy() && pending() && !inWrite_)
        if (Status s = flush(); !s)
            return s;
    if (!inWrite_)
        dropCache();
    return {};
}

Status Pager::sync()
{
    // Pages that wait in the cache (an exclusive handle's) go out under the mark,
    // which stays: the clean mark is written after the flush (when the change ends,
    // or when an exclusive handle closes), never flushed together with the pages.
    if (!dirty_.empty()) {
        if (Status s = markWriting(); !s)
            return s;
        if (Status s = writePages(); !s)
            return s;
    }
    if (!pagesUnflushed_)
        return {};
    Status s = file_.sync();
    if (s)
        pagesUnflushed_ = false;
    return s;
}

// Keeps the cache within bounds between operations; an exclusive handle writes its
// waiting pages out first (the file stays marked until the handle flushes).
Status Pager::trimCache()
{
    if (cache_.size() <= kCacheLimit)
        return {};
    if (!dirty_.empty()) {
        if (Status s = writePages(); !s)
            return s;
    }
    cache_.clear();
    return {};
}

Status Pager::refresh()
{
    if (loaded_ && access_ == NsxAccess::Exclusive)
        return {};
    if (loaded_) {
        Control control;
        if (Status s = readControl(&control); !s)
            return s;
        if (unchanged(control))
            return {};
    }
    return loadHeader();
}

Status Pager::loadHeader()
{
    std::string bytes(header_.headerBytes(), '\0');
    std::size_t got = 0;
    if (Status s = file_.readAt(0, bytes.data(), bytes.size(), &got); !s)
        return s;
    bytes.resize(got);
    auto h = Header::decode(bytes);
    if (!h)
        return withPath(h.status(), path());
    auto size = file_.size();
    if (!size)
        return size.status();
    if (*size < static_cast<std::uint64_t>(h->pageCount) * h->pageSize)
        return damaged("파일이 잘렸음");
    if (known_) {
        // The tags are fixed while a seat has the file open; new tags mean a new file.
        bool same = h->tags.size() == header_.tags.size();
        for (std::size_t i = 0; same && i < h->tags.size(); ++i) {
            const TagInfo& a = h->tags[i].info;
            const TagInfo& b = header_.tags[i].info;
            same = a.name == b.name && a.expression == b.expression && a.descending == b.descending
                && a.keyType == b.keyType && a.keyLength == b.keyLength;
        }
        if (!same)
            return Status::failure(ErrorKind::Busy, "다른 사용자가 색인 파일을 새로 만들었습니다. 테이블을 다시 여십시오: " + path());
    }
    cache_.clear();
    header_ = std::move(*h);
    loaded_ = true;
    known_ = true;
    ++generation_;
    return {};
}

Status Pager::writeHeader()
{
    header_.encodeInto(headerBytes_);
    if (headerBytes_.size() > header_.headerBytes())
        return Status::failure(ErrorKind::BadInput, "색인 파일의 태그 목록이 너무 큽니다: " + path());
    return file_.writeAt(0, headerBytes_.data(), headerBytes_.size());
}

// Only what changed goes out: of a page that the file holds already, its fields and
// the entries that changed (see OsFile::writeSpans: where the file is not mapped,
// the unchanged entries between go along rather than a second call); pages new to
// the file go out whole, in runs of neighbours, one write per run. A writer killed
// in between leaves the file marked "write in progress" (damaged), as a torn write
// of a whole page would.
Status Pager::writePages()
{
    std::sort(dirty_.begin(), dirty_.end());
    dirty_.erase(std::unique(dirty_.begin(), dirty_.end()), dirty_.end());
    pagesUnflushed_ = pagesUnflushed_ || !dirty_.empty();
    const std::uint32_t pageSize = header_.pageSize;
    std::size_t i = 0;
    while (i < dirty_.size()) {
        Page* first = cache_.find(dirty_[i]);
        if (!first)
            return damaged("바꾼 페이지 " + std::to_string(dirty_[i]) + "이(가) 캐시에 없음");
        const std::uint64_t offset = static_cast<std::uint64_t>(dirty_[i]) * pageSize;
        first->setStamp(stampNow());
        first->seal();
        if (!first->whole()) {
            const std::size_t fields = first->fieldsEnd();
            const std::size_t to = std::max(fields, first->changedTo());
            const std::size_t from = std::max(fields, first->changedFrom());
            const std::size_t restarts = std::max(to, first->restartsFrom());
            const OsFile::Span head{0, fields}, entries{from, to}, tail{restarts, pageSize};
            const bool some = from < to, last = restarts < pageSize;
            const Status s = some && last ? file_.writeSpans(offset, first->data(), {head, entries, tail})
                : some                    ? file_.writeSpans(offset, first->data(), {head, entries})
                : last                    ? file_.writeSpans(offset, first->data(), {head, tail})
                                          : file_.writeSpans(offset, first->data(), {head});
            if (!s)
                return s;
            first->markWritten();
            ++i;
            continue;
        }
        std::size_t end = i + 1;
        while (end < dirty_.size() && dirty_[end] == dirty_[end - 1] + 1 && end - i < 256) {
            Page* next = cache_.find(dirty_[end]);
            if (!next || !next->whole())
                break;
            ++end;
        }
        Status s;
        if (end - i == 1) {
            s = file_.writeAt(offset, first->data(), pageSize);
        } else {
            runBytes_.clear();
            for (std::size_t k = i; k < end; ++k) {
                Page* p = cache_.find(dirty_[k]);
                p->setStamp(stampNow());
                p->seal();
                runBytes_.append(reinterpret_cast<const char*>(p->data()), pageSize);
            }
            s = file_.writeAt(offset, runBytes_.data(), runBytes_.size());
        }
        if (!s)
            return s;
        for (std::size_t k = i; k < end; ++k)
            cache_.find(dirty_[k])->markWritten();
        i = end;
    }
    dirty_.clear();
    return {};
}

// Before the first page of a change reaches the file, the file says so.
Status Pager::markWriting()
{
    if (markedWriting_)
        return {};
    header_.writing = true;
    ++header_.counter;
    markedWriting_ = true;
    return writeHeader();
}

Status Pager::flush()
{
    if (dirty_.empty() && !markedWriting_) {
        // Nothing but the header: the new counter alone, in one write.
        header_.writing = false;
        ++header_.counter;
        if (Status s = writeHeader(); !s)
            return s;
        headerDirty_ = false;
        return {};
    }
    if (Status s = markWriting(); !s)
        return s;
    if (Status s = writePages(); !s)
        return s;
    header_.writing = false;
    ++header_.counter;
    if (Status s = writeHeader(); !s)
        return s;
    headerDirty_ = false;
    markedWriting_ = false;
    return {};
}

Status Pager::fitFile()
{
    auto size = file_.size();
    if (!size)
        return size.status();
    const std::uint64_t used = static_cast<std::uint64_t>(header_.pageCount) * header_.pageSize;
    return *size > used ? file_.truncate(used) : Status();
}

Status Pager::appendPages(const unsigned char* pages, std::uint32_t count)
{
    if (Status s = markWriting(); !s)
        return s;
    const std::uint64_t offset = static_cast<std::uint64_t>(header_.pageCount) * header_.pageSize;
    pagesUnflushed_ = true;
    if (Status s = file_.writeAt(offset, pages, static_cast<std::size_t>(count) * header_.pageSize); !s)
        return s;
    header_.pageCount += count;
    headerChanged();
    return {};
}

void Pager::headerChanged()
{
    headerDirty_ = true;
    ++generation_;
}

Result<Page*> Pager::page(std::uint32_t number)
{
    if (Page* cached = cache_.find(number))
        return cached;
    if (number < header_.headerPages || number >= header_.pageCount)
        return damaged("페이지 번호 " + std::to_string(number) + "이(가) 범위를 벗어남");
    if (optimistic_) {
        // The cache does not have it: read it under the lock, from the file as the
        // cache knew it, or start the read again when the file moved meanwhile.
        optimistic_ = false;
        if (Status s = lock(LockKind::Shared); !s)
            return s;
        holding_ = true;
        heldKind_ = LockKind::Shared;
        Control control;
        if (Status s = readControl(&control); !s)
            return s;
        if (!unchanged(control)) {
            stale_ = true;
            return Status::failure(ErrorKind::Busy, "다른 사용자가 색인 파일을 바꾸었습니다: " + path());
        }
    }
    Page* p = cache_.blank(header_.pageSize);
    // A page the file does not hold is damage; a read the OS refused stays an I/O error.
    if (Status s = file_.readExact(static_cast<std::uint64_t>(number) * header_.pageSize, p->data(), p->size()); !s) {
        cache_.recycle(p);
        return s.kind() == ErrorKind::IO ? s : damaged("페이지 " + std::to_string(number) + "을(를) 읽을 수 없음");
    }
    std::string reason;
    if (!p->check(number, &reason)) {
        cache_.recycle(p);
        return damaged(reason + ", 페이지 " + std::to_string(number));
    }
    // A page written by a change the header does not know: the change's clean mark
    // never reached the disk (a power cut in the middle of its flush).
    if (p->stamp() != 0 && static_cast<std::int32_t>(p->stamp() - stampNow()) > 0) {
        cache_.recycle(p);
        return damaged("머리말보다 나중에 쓴 페이지 " + std::to_string(number));
    }
    return cache_.put(number, p);
}

void Pager::touch(Page* p)
{
    dirty_.push_back(p->number());
    ++generation_;
}

Result<Page*> Pager::allocate(PageType type, int entrySize, unsigned char pad)
{
    Page* p = nullptr;
    if (header_.freeHead != 0) {
        auto free = page(header_.freeHead);
        if (!free)
            return free.status();
        p = *free;
        if (p->type() != PageType::Free)
            return damaged("빈 페이지 목록이 잘못됨");
        header_.freeHead = p->next();
        --header_.freeCount;
        if ((header_.freeHead == 0) != (header_.freeCount == 0))
            return damaged("빈 페이지 목록이 잘못됨");
    } else {
        const std::uint32_t number = header_.pageCount++;
        // The bytes past the entries in use are no part of the page (they may hold
        // an earlier page of this file, which is written along with a new page).
        Page* fresh = cache_.blank(header_.pageSize);
        fresh->format(PageType::Free, 0, number);
        fresh->markWhole();   // new to the file: written whole, which makes the file that long
        p = cache_.put(number, fresh);
    }
    p->format(type, entrySize, p->number(), pad);
    touch(p);
    headerChanged();
    return p;
}

void Pager::release(Page* p)
{
    p->format(PageType::Free, 0, p->number());
    p->setNext(header_.freeHead);
    header_.freeHead = p->number();
    ++header_.freeCount;
    touch(p);
    headerChanged();
}

Status Pager::verifyFreeList(std::vector<char>& used)
{
    std::uint32_t number = header_.freeHead;
    std::uint32_t counted = 0;
    while (number != 0) {
        if (counted++ >= header_.freeCount)
            return damaged("빈 페이지 목록이 너무 김");
        auto p = page(number);
        if (!p)
            return p.status();
        if ((*p)->type() != PageType::Free)
            return damaged("빈 페이지 목록에 쓰는 페이지가 있음");
        if (used[number])
            return damaged("페이지 " + std::to_string(number) + "이(가) 두 번 쓰임");
        used[number] = 1;
        number = (*p)->next();
    }
    if (counted != header_.freeCount)
        return damaged("빈 페이지 수가 맞지 않음");
    return {};
}

} // namespace xb::nsx
