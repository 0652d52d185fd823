#include "xbase/nsx_pager.h"

#include <chrono>

namespace xb::nsx {
namespace {

constexpr std::size_t kCacheLimit = 16384; // pages kept between operations (64 MiB)

Status withPath(const Status& s, const std::string& path)
{
    return Status::failure(s.message() + ": " + path);
}

} // namespace

Pager::Pager(OsFile file, NsxAccess access, int lockTimeoutMs)
    : file_(std::move(file)), access_(access), lockTimeoutMs_(lockTimeoutMs)
{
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
    if (Status s = pager->beginRead(); !s)
        return s;
    pager->endRead();
    return pager;
}

Result<std::unique_ptr<Pager>> Pager::create(const std::string& path, NsxAccess access, int lockTimeoutMs)
{
    if (access == NsxAccess::ReadOnly)
        return Status::failure("읽기 전용으로는 색인 파일을 만들 수 없습니다: " + path);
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
    if (Status s = pager->file_.truncate(0); !s)
        return s;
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
    Status s = file_.lock(NsxFile::kLockOffset, 1, kind, lockTimeoutMs_);
    if (!s)
        return Status::failure("다른 사용자가 색인 파일을 쓰고 있어 기다리다 그만두었습니다: " + path());
    return s;
}

void Pager::unlock()
{
    file_.unlock(NsxFile::kLockOffset, 1);
}

Status Pager::damaged(const std::string& why) const
{
    return Status::failure("색인 파일이 손상되었습니다 (" + why + "): " + path());
}

Status Pager::beginRead()
{
    if (depth_ > 0) {
        ++depth_;
        return {};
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
    }
    Status s = refresh();
    if (!s && access_ != NsxAccess::Exclusive)
        unlock();
    return s;
}

void Pager::endRead()
{
    if (--depth_ > 0)
        return;
    if (cache_.size() > kCacheLimit)
        cache_.clear();
    if (access_ != NsxAccess::Exclusive)
        unlock();
}

Status Pager::beginWrite()
{
    if (access_ == NsxAccess::ReadOnly)
        return Status::failure("색인 파일을 읽기 전용으로 열었습니다: " + path());
    if (depth_ > 0) {
        if (!inWrite_)
            return Status::failure("색인 파일을 읽는 도중에는 바꿀 수 없습니다: " + path());
        ++depth_;
        return {};
    }
    if (Status s = enter(LockKind::Exclusive); !s)
        return s;
    depth_ = 1;
    inWrite_ = true;
    failed_ = false;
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
        s = Status::failure("색인 변경을 취소했습니다: " + path());
    } else if (!dirty_.empty() || headerDirty_) {
        s = flush();
        if (!s)
            discardChange();
    }
    failed_ = false;
    if (cache_.size() > kCacheLimit)
        cache_.clear();
    if (access_ != NsxAccess::Exclusive)
        unlock();
    return s;
}

Status Pager::writeAhead()
{
    if (!inWrite_)
        return Status::failure("색인 변경 중이 아닙니다: " + path());
    if (dirty_.empty() && !headerDirty_)
        return {};
    if (!markedWriting_) {
        header_.writing = true;
        ++header_.counter;
        if (Status s = writeHeader(); !s)
            return s;
        markedWriting_ = true;
    }
    if (Status s = writePages(); !s)
        return s;
    dirty_.clear();
    headerDirty_ = true;   // the closing header (mark cleared) is written when the write ends
    return {};
}

void Pager::discardChange()
{
    // After writeAhead() the file stays marked "write in progress": its pages were
    // partly written, so it is damaged and must be rebuilt, never trusted.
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

Status Pager::refresh()
{
    if (loaded_ && access_ == NsxAccess::Exclusive)
        return {};
    if (loaded_) {
        std::string control(kControlSize, '\0');
        std::size_t got = 0;
        if (Status s = file_.readAt(0, control.data(), control.size(), &got); !s)
            return s;
        std::uint64_t counter = 0;
        bool writing = false;
        if (got == control.size() && Header::peek(control, &counter, &writing) && !writing
            && counter == header_.counter)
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
            return Status::failure("다른 사용자가 색인 파일을 새로 만들었습니다. 테이블을 다시 여십시오: " + path());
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
    const std::string bytes = header_.encode();
    if (bytes.size() > header_.headerBytes())
        return Status::failure("색인 파일의 태그 목록이 너무 큽니다: " + path());
    return file_.writeAt(0, bytes.data(), bytes.size());
}

// Pages go out in runs of neighbours, one write per run.
Status Pager::writePages()
{
    std::string run;
    std::uint32_t runStart = 0, runNext = 0;
    const auto writeRun = [&]() -> Status {
        if (run.empty())
            return {};
        Status s = file_.writeAt(static_cast<std::uint64_t>(runStart) * header_.pageSize, run.data(), run.size());
        run.clear();
        return s;
    };
    for (std::uint32_t number : dirty_) {
        Page* p = cache_.at(number).get();
        p->seal();
        if (run.empty() || number != runNext) {
            if (Status s = writeRun(); !s)
                return s;
            runStart = number;
        }
        run.append(reinterpret_cast<const char*>(p->data()), p->size());
        runNext = number + 1;
        if (run.size() >= (1u << 20)) {
            if (Status s = writeRun(); !s)
                return s;
        }
    }
    return writeRun();
}

Status Pager::flush()
{
    if (!markedWriting_) {
        header_.writing = true;
        ++header_.counter;
        if (Status s = writeHeader(); !s)
            return s;
    }
    if (Status s = writePages(); !s)
        return s;
    markedWriting_ = false;
    header_.writing = false;
    ++header_.counter;
    if (Status s = writeHeader(); !s)
        return s;
    dirty_.clear();
    headerDirty_ = false;
    return {};
}

void Pager::headerChanged()
{
    headerDirty_ = true;
    ++generation_;
}

Result<Page*> Pager::page(std::uint32_t number)
{
    if (auto it = cache_.find(number); it != cache_.end())
        return it->second.get();
    if (number < header_.headerPages || number >= header_.pageCount)
        return damaged("페이지 번호 " + std::to_string(number) + "이(가) 범위를 벗어남");
    auto p = std::make_unique<Page>(header_.pageSize);
    if (!file_.readExact(static_cast<std::uint64_t>(number) * header_.pageSize, p->data(), p->size()))
        return damaged("페이지 " + std::to_string(number) + "을(를) 읽을 수 없음");
    std::string reason;
    if (!p->check(number, &reason))
        return damaged(reason + ", 페이지 " + std::to_string(number));
    Page* raw = p.get();
    cache_.emplace(number, std::move(p));
    return raw;
}

void Pager::touch(Page* p)
{
    dirty_.insert(p->number());
    ++generation_;
}

Result<Page*> Pager::allocate(PageType type, int entrySize)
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
        auto fresh = std::make_unique<Page>(header_.pageSize);
        p = fresh.get();
        p->format(PageType::Free, 0, number);
        cache_[number] = std::move(fresh);
    }
    p->format(type, entrySize, p->number());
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
