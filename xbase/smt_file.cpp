#include "xbase/smt_file.h"

#include "xbase/lock_wait.h"

#include <algorithm>
#include <cstring>

namespace xb {
namespace {

constexpr std::uint32_t kHeaderSize = 512;
constexpr std::uint16_t kTextType = 1;
constexpr std::uint32_t kMaxBlockSize = 65536;

std::uint32_t le32(const unsigned char* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
void put32(char* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

Status damaged(const std::string& path, const std::string& what)
{
    return Status::failure(ErrorKind::Damaged, "메모 파일이 손상되었습니다 (" + path + "): " + what);
}

// The memo lock for the length of a scope (taken by take(); let go at the end).
struct MemoLock {
    OsFile& file;
    bool held = false;
    Status take(LockKind kind, int timeoutMs)
    {
        const LockSubjectScope subject(LockSubject::Memo);
        if (Status s = file.lock(SmtFile::kMemoLock, 1, kind, timeoutMs); !s)
            return lockFailure(s, "다른 사용자가 메모를 저장하는 중입니다. 잠시 후 다시 하십시오 (" + file.path() + ")");
        held = true;
        return {};
    }
    // The OS refuses only a range this handle does not hold; the lock goes with the
    // handle in any case.
    ~MemoLock()
    {
        if (held)
            std::ignore = file.unlock(SmtFile::kMemoLock, 1);
    }
};

} // namespace

MemoRef MemoRef::fromField(std::string_view b)
{
    MemoRef ref;
    if (b.size() < 10 || b.find_first_not_of(' ') == std::string_view::npos)
        return ref;
    const auto* p = reinterpret_cast<const unsigned char*>(b.data());
    ref.type = static_cast<std::uint16_t>(p[0] | p[1] << 8);
    ref.length = le32(p + 2);
    ref.block = le32(p + 6);
    return ref;
}

std::string MemoRef::toField() const
{
    if (empty())
        return std::string(10, ' ');
    std::string f(10, '\0');
    f[0] = static_cast<char>(type & 0xFF);
    f[1] = static_cast<char>(type >> 8);
    put32(&f[2], length);
    put32(&f[6], block);
    return f;
}

std::string SmtFile::headerBytes(std::uint32_t blockSize, std::uint32_t nextBlock)
{
    std::string h(kHeaderSize, '\0');
    put32(&h[0], nextBlock ? nextBlock : (kHeaderSize + blockSize - 1) / blockSize);
    put32(&h[4], blockSize);
    std::memcpy(&h[8], "SIxMemo", 7);
    return h;
}

Status SmtFile::clear()
{
    const std::string h = headerBytes(blockSize_);
    if (Status s = file_.writeAt(0, h.data(), h.size()); !s)
        return s;
    return file_.truncate(std::uint64_t((kHeaderSize + blockSize_ - 1) / blockSize_) * blockSize_);
}

Status SmtFile::create(const std::string& path)
{
    auto file = OsFile::createNew(path);
    if (!file)
        return file.status();
    const std::string h = headerBytes();
    if (Status s = file->writeAt(0, h.data(), h.size()); !s)
        return s;
    return file->sync();
}

Result<SmtFile> SmtFile::open(const std::string& path)
{
    auto file = OsFile::open(path, OpenMode::ReadWrite);
    if (!file)
        return file.status();
    unsigned char h[8];
    std::size_t got = 0;
    if (Status s = file->readAt(0, h, sizeof h, &got); !s)
        return s;
    if (got < sizeof h)
        return damaged(path, "헤더가 짧습니다");
    const std::uint32_t blockSize = le32(h + 4);
    if (blockSize == 0 || blockSize > kMaxBlockSize)
        return damaged(path, "블록 크기가 잘못되었습니다");
    SmtFile smt;
    smt.file_ = std::move(*file);
    smt.blockSize_ = blockSize;
    return smt;
}

Result<std::string> SmtFile::read(const MemoRef& ref) const
{
    if (ref.empty())
        return std::string();
    if (ref.type != kTextType)
        return damaged(path(), "지원하지 않는 메모 형식 " + std::to_string(ref.type));
    auto size = file_.size();
    if (!size)
        return size.status();
    const std::uint64_t at = std::uint64_t(ref.block) * blockSize_;
    if (ref.block == 0 || at < kHeaderSize || at + ref.length > *size)
        return damaged(path(), "메모 참조가 파일 끝을 넘습니다");
    std::string bytes(ref.length, '\0');
    if (Status s = file_.readExact(at, bytes.data(), bytes.size()); !s)
        return s;
    return bytes;
}

MemoSpace SmtFile::spaceOf(const MemoRef& ref) const
{
    if (ref.empty() || ref.block == 0 || std::uint64_t(ref.block) * blockSize_ < kHeaderSize)
        return {};
    // A damaged reference claims no room: nothing is reserved or written after it.
    auto size = file_.size();
    if (!size || std::uint64_t(ref.block) * blockSize_ + ref.length > *size)
        return {};
    return {ref.block, static_cast<std::uint32_t>((std::uint64_t(ref.length) + blockSize_ - 1) / blockSize_)};
}

Result<std::string> SmtFile::readCurrent(MemoRef ref, const std::function<Result<MemoRef>()>& current, int timeoutMs)
{
    MemoLock lock { file_ };
    if (Status s = lock.take(LockKind::Shared, timeoutMs); !s)
        return s;
    // Nobody writes blocks while the lock is held, but records change: a handful of
    // rounds settles unless the record is rewritten without pause.
    for (int round = 0; round < 64; ++round) {
        auto value = read(ref);
        auto now = current();
        if (!now)
            return now.status();
        if (*now == ref)
            return value;
        ref = *now;
    }
    return Status::failure(ErrorKind::Busy, "다른 사용자가 메모를 계속 바꾸고 있습니다. 잠시 후 다시 하십시오 (" + path() + ")");
}

Result<MemoRef> SmtFile::writeInto(const MemoSpace& space, std::string_view bytes, int timeoutMs)
{
    MemoRef ref;
    if (bytes.empty())
        return ref;
    const std::uint64_t blocks = (bytes.size() + blockSize_ - 1) / blockSize_;
    if (space.empty() || blocks > space.blocks || std::uint64_t(space.block) * blockSize_ < kHeaderSize)
        return Status::failure(ErrorKind::BadInput, "메모가 그 자리에 들어가지 않습니다 (" + path() + ")");
    MemoLock lock { file_ };
    if (Status s = lock.take(LockKind::Exclusive, timeoutMs); !s)
        return s;
    std::string data(bytes);
    data.resize(blocks * blockSize_, '\0');
    if (Status s = file_.writeAt(std::uint64_t(space.block) * blockSize_, data.data(), data.size()); !s)
        return s;
    ref.type = kTextType;
    ref.length = static_cast<std::uint32_t>(bytes.size());
    ref.block = space.block;
    return ref;
}

Result<MemoRef> SmtFile::write(std::string_view bytes, int timeoutMs, std::uint32_t reserveBlocks)
{
    MemoRef ref;
    if (bytes.empty())
        return ref;
    MemoLock lock { file_ };
    if (Status s = lock.take(LockKind::Exclusive, timeoutMs); !s)
        return s;

    unsigned char raw[4];
    if (Status s = file_.readExact(0, raw, 4); !s)
        return s;
    auto size = file_.size();
    if (!size)
        return size.status();
    // Never write below the end of what is there: a header whose next-block number
    // lags behind the file (a writer killed before its header write) must not lead
    // to overwriting blocks that another record may already reference.
    const std::uint64_t endBlock = (*size + blockSize_ - 1) / blockSize_;
    // Writers move the number only after their value is in the file: one past the
    // end is a damaged header, and nothing is written to make the file fit it.
    if (le32(raw) > endBlock)
        return damaged(path(), "다음 블록 번호(" + std::to_string(le32(raw)) + ")가 파일 끝을 넘습니다");
    const std::uint64_t first = std::max<std::uint64_t>({le32(raw), endBlock, kHeaderSize / blockSize_});
    const std::uint64_t blocks = std::max<std::uint64_t>((bytes.size() + blockSize_ - 1) / blockSize_, reserveBlocks);
    if (first + blocks > 0xFFFFFFFFULL)
        return Status::failure(ErrorKind::BadInput, "메모 파일이 가득 찼습니다 (" + path() + ")");

    // The value first (padded to whole blocks), then the header: a writer killed in
    // between leaves only unused blocks behind.
    std::string data(bytes);
    data.resize(blocks * blockSize_, '\0');
    if (Status s = file_.writeAt(first * blockSize_, data.data(), data.size()); !s)
        return s;
    char next[4];
    put32(next, static_cast<std::uint32_t>(first + blocks));
    if (Status s = file_.writeAt(0, next, 4); !s)
        return s;
    ref.type = kTextType;
    ref.length = static_cast<std::uint32_t>(bytes.size());
    ref.block = static_cast<std::uint32_t>(first);
    return ref;
}

Result<SmtBuilder> SmtBuilder::create(const std::string& path, std::uint32_t blockSize)
{
    // A file of an earlier build that was cut off; if it cannot go, the create fails
    // and says why.
    std::ignore = removeFile(path);
    auto file = OsFile::createNew(path);
    if (!file)
        return file.status();
    SmtBuilder b;
    b.file_ = std::move(*file);
    b.blockSize_ = blockSize;
    b.nextBlock_ = (kHeaderSize + blockSize - 1) / blockSize;
    b.bufferAt_ = b.nextBlock_ * blockSize;
    return b;
}

Result<MemoRef> SmtBuilder::add(std::string_view bytes)
{
    MemoRef ref;
    if (bytes.empty())
        return ref;
    const std::uint64_t blocks = (bytes.size() + blockSize_ - 1) / blockSize_;
    if (nextBlock_ + blocks > 0xFFFFFFFFULL)
        return Status::failure(ErrorKind::BadInput, "메모 파일이 가득 찼습니다 (" + file_.path() + ")");
    buffer_.append(bytes);
    buffer_.resize(buffer_.size() + (blocks * blockSize_ - bytes.size()), '\0');
    ref.type = kTextType;
    ref.length = static_cast<std::uint32_t>(bytes.size());
    ref.block = static_cast<std::uint32_t>(nextBlock_);
    nextBlock_ += blocks;
    if (buffer_.size() >= (1u << 20))
        if (Status s = drain(); !s)
            return s;
    return ref;
}

Status SmtBuilder::drain()
{
    if (Status s = file_.writeAt(bufferAt_, buffer_.data(), buffer_.size()); !s)
        return s;
    bufferAt_ += buffer_.size();
    buffer_.clear();
    return {};
}

Status SmtBuilder::finish()
{
    if (Status s = drain(); !s)
        return s;
    const std::string header = SmtFile::headerBytes(blockSize_, static_cast<std::uint32_t>(nextBlock_));
    if (Status s = file_.writeAt(0, header.data(), header.size()); !s)
        return s;
    if (Status s = file_.truncate(bufferAt_); !s)
        return s;
    return file_.sync();
}

} // namespace xb
