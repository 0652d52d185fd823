#include "xbase/dbf_file.h"

#include "xbase/expr_environment.h"
#include "xbase/lock_order.h"
#include "xbase/lock_wait.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>

namespace xb {
namespace {

constexpr std::size_t kDescriptorSize = 32;
constexpr std::uint8_t kTerminator = 0x0D;
constexpr char kEndMark = 0x1A;

std::uint32_t le32(const unsigned char* p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
std::uint16_t le16(const unsigned char* p) { return std::uint16_t(p[0] | p[1] << 8); }
void put32(char* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
void put16(char* p, std::uint32_t v)
{
    p[0] = static_cast<char>(v & 0xFF);
    p[1] = static_cast<char>((v >> 8) & 0xFF);
}

Status bad(const std::string& fileName, const std::string& what)
{
    return Status::failure(ErrorKind::Damaged, "테이블 파일이 손상되었습니다 (" + fileName + "): " + what);
}

// The date bytes of the header: year-1900, month, day.
void putDate(char* p, std::string_view yyyymmdd)
{
    auto num = [&](std::size_t pos, std::size_t n) {
        int v = 0;
        for (std::size_t i = pos; i < pos + n && i < yyyymmdd.size(); ++i)
            v = v * 10 + (std::isdigit(static_cast<unsigned char>(yyyymmdd[i])) ? yyyymmdd[i] - '0' : 0);
        return v;
    };
    p[0] = static_cast<char>(std::clamp(num(0, 4) - 1900, 0, 255));
    p[1] = static_cast<char>(std::clamp(num(4, 2), 1, 12));
    p[2] = static_cast<char>(std::clamp(num(6, 2), 1, 31));
}

bool validName(const std::string& name)
{
    if (name.empty() || name.size() > 10 || !std::isalpha(static_cast<unsigned char>(name[0])))
        return false;
    return std::all_of(name.begin(), name.end(), [](unsigned char c) { return std::isalnum(c) || c == '_'; });
}

std::string upper(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

} // namespace

bool DbfLayout::hasMemo() const
{
    return std::any_of(fields.begin(), fields.end(), [](const FieldDef& f) { return f.type == FieldType::Memo; });
}

Result<DbfLayout> parseDbfHeader(std::string_view bytes, const std::string& fileName)
{
    if (bytes.size() < kDescriptorSize + 1)
        return bad(fileName, "헤더가 짧습니다");
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    DbfLayout layout;
    layout.version = b[0];
    layout.headerLength = le16(b + 8);
    layout.recordLength = le16(b + 10);
    if (layout.headerLength < kDescriptorSize + 1)
        return bad(fileName, "헤더 길이가 잘못되었습니다");
    if (bytes.size() < layout.headerLength)
        return bad(fileName, "파일이 헤더 길이보다 짧습니다");
    if (layout.recordLength < 2)
        return bad(fileName, "레코드 길이가 잘못되었습니다");

    std::uint32_t offset = 1;
    std::set<std::string> names;
    std::size_t pos = kDescriptorSize;
    for (;; pos += kDescriptorSize) {
        if (pos >= layout.headerLength)
            return bad(fileName, "필드 목록의 끝 표시(0x0D)가 없습니다");
        if (b[pos] == kTerminator)
            break;
        if (pos + kDescriptorSize > layout.headerLength)
            return bad(fileName, "필드 정의가 헤더 밖으로 넘칩니다");
        const unsigned char* d = b + pos;
        FieldDef f;
        std::size_t n = 0;
        while (n < 11 && d[n] != 0)
            ++n;
        f.name = upper(std::string(reinterpret_cast<const char*>(d), n));
        while (!f.name.empty() && f.name.back() == ' ')
            f.name.pop_back();
        if (f.name.empty())
            return bad(fileName, "이름 없는 필드가 있습니다");
        if (!names.insert(f.name).second)
            return bad(fileName, "필드 이름 " + f.name + " 이(가) 두 번 나옵니다");
        const char type = static_cast<char>(std::toupper(d[11]));
        f.width = d[16];
        f.decimals = d[17];
        switch (type) {
        case 'C':
            f.type = FieldType::Character;
            f.width += f.decimals * 256;   // wide character fields keep the high byte here
            f.decimals = 0;
            break;
        case 'N':
        case 'F':
            f.type = FieldType::Numeric;
            break;
        case 'M':
            f.type = FieldType::Memo;
            f.decimals = 0;
            break;
        case 'D':
            f.type = FieldType::Date;
            f.decimals = 0;
            break;
        case 'L':
            f.type = FieldType::Logical;
            f.decimals = 0;
            break;
        default:
            return bad(fileName, "필드 " + f.name + " 의 형식 '" + std::string(1, static_cast<char>(d[11]))
                                     + "' 은(는) 지원하지 않습니다");
        }
        if (f.width <= 0)
            return bad(fileName, "필드 " + f.name + " 의 폭이 0입니다");
        layout.offsets.push_back(offset);
        offset += static_cast<std::uint32_t>(f.width);
        layout.fields.push_back(std::move(f));
    }
    if (layout.fields.empty())
        return bad(fileName, "필드가 하나도 없습니다");
    if (offset != layout.recordLength)
        return bad(fileName, "필드 폭의 합(" + std::to_string(offset) + ")이 레코드 길이("
                                 + std::to_string(layout.recordLength) + ")와 다릅니다");
    return layout;
}

Result<DbfLayout> layoutForFields(const FieldList& fields)
{
    if (fields.empty())
        return Status::failure(ErrorKind::BadInput, "필드가 없는 테이블은 만들 수 없습니다");
    DbfLayout layout;
    std::set<std::string> names;
    std::uint32_t offset = 1;
    for (FieldDef f : fields) {
        f.name = upper(f.name);
        if (!validName(f.name))
            return Status::failure(ErrorKind::BadInput, "필드 이름이 잘못되었습니다: " + f.name);
        if (!names.insert(f.name).second)
            return Status::failure(ErrorKind::BadInput, "필드 이름이 두 번 나옵니다: " + f.name);
        bool ok = true;
        switch (f.type) {
        case FieldType::Character: ok = f.width >= 1 && f.width <= 65535; f.decimals = 0; break;
        case FieldType::Numeric: ok = f.width >= 1 && f.width <= 20 && f.decimals >= 0 && (f.decimals == 0 || f.decimals <= f.width - 2); break;
        case FieldType::Memo: f.width = 10; f.decimals = 0; break;
        case FieldType::Date: f.width = 8; f.decimals = 0; break;
        case FieldType::Logical: f.width = 1; f.decimals = 0; break;
        }
        if (!ok)
            return Status::failure(ErrorKind::BadInput, "필드 " + f.name + " 의 폭이 잘못되었습니다");
        layout.offsets.push_back(offset);
        offset += static_cast<std::uint32_t>(f.width);
        layout.fields.push_back(std::move(f));
    }
    if (offset > 65535)
        return Status::failure(ErrorKind::BadInput, "레코드 길이가 65535 바이트를 넘습니다");
    layout.recordLength = offset;
    layout.headerLength = static_cast<std::uint32_t>(kDescriptorSize * (fields.size() + 1) + 1);
    layout.version = layout.hasMemo() ? 0xE5 : 0x03;
    return layout;
}

std::string buildDbfHeader(const DbfLayout& layout, std::uint32_t recordCount, std::string_view yyyymmdd)
{
    std::string h(layout.headerLength, '\0');
    h[0] = static_cast<char>(layout.version);
    putDate(&h[1], yyyymmdd);
    put32(&h[4], recordCount);
    put16(&h[8], layout.headerLength);
    put16(&h[10], layout.recordLength);
    for (std::size_t i = 0; i < layout.fields.size(); ++i) {
        const FieldDef& f = layout.fields[i];
        char* d = &h[kDescriptorSize * (i + 1)];
        std::memcpy(d, f.name.data(), std::min<std::size_t>(f.name.size(), 10));
        d[11] = static_cast<char>(f.type);
        if (f.type == FieldType::Character) {
            d[16] = static_cast<char>(f.width & 0xFF);
            d[17] = static_cast<char>((f.width >> 8) & 0xFF);
        } else {
            d[16] = static_cast<char>(f.width);
            d[17] = static_cast<char>(f.decimals);
        }
    }
    h[kDescriptorSize * (layout.fields.size() + 1)] = static_cast<char>(kTerminator);
    return h;
}

Status DbfFile::lockExclusive(OsFile& file, const std::string& path)
{
    const std::string busy = "다른 사용자가 테이블을 사용 중이어서 단독으로 열 수 없습니다 (" + path + ")";
    if (Status s = file.lock(kOpenLock, 1, LockKind::Exclusive, 0); !s)
        return lockFailure(s, busy);
    if (Status s = file.lock(kHeaderLock, 1, LockKind::Exclusive, 0); !s)
        return lockFailure(s, busy);
    if (Status s = file.lock(kFileLock, kFileLockLength, LockKind::Exclusive, 0); !s)
        return lockFailure(s, busy);
    return {};
}

Result<DbfFile> DbfFile::open(const std::string& path, bool exclusive, int timeoutMs)
{
    DbfFile dbf;
    // A pack puts a new file in the table's place while others wait for the open
    // lock: whoever then gets the lock of the old file opens again.
    for (int attempt = 0;; ++attempt) {
        auto file = OsFile::open(path, OpenMode::ReadWrite);
        if (!file)
            return file.status();
        dbf.file_ = std::move(*file);
        if (exclusive) {
            if (Status s = lockExclusive(dbf.file_, path); !s)
                return s;
        } else if (Status s = dbf.file_.lock(kOpenLock, 1, LockKind::Shared, timeoutMs); !s) {
            return lockFailure(s, "다른 사용자가 테이블을 단독으로 사용 중입니다 (" + path + ")");
        }
        if (dbf.file_.isFileAt(path) || attempt == 10)
            break;
    }
    dbf.path_ = path;
    if (Status s = dbf.readLayout(); !s)
        return s;
    if (Status s = dbf.recoverCutWrites(exclusive, timeoutMs); !s)
        return s;
    // The record count (read at every append and refresh) and the records come from
    // a mapping once the table has shown it stays open for a while: a mapping costs
    // more than a few reads to set up.
    dbf.readsBeforeMapping_ = kReadsBeforeMapping;
    return dbf;
}

Result<DbfFile> DbfFile::adopt(OsFile file, const std::string& path)
{
    DbfFile dbf;
    dbf.file_ = std::move(file);
    dbf.path_ = path;
    if (Status s = dbf.readLayout(); !s)
        return s;
    dbf.readsBeforeMapping_ = kReadsBeforeMapping;
    return dbf;
}

Status DbfFile::readLayout()
{
    auto size = file_.size();
    if (!size)
        return size.status();
    // Most headers fit in the first read; a longer one (many fields) says how long it
    // is in its fixed part. Whatever the file has is read, and the parser judges.
    std::string head(std::min<std::uint64_t>(*size, 4096), '\0');
    if (Status s = file_.readExact(0, head.data(), head.size()); !s)
        return s;
    if (head.size() >= kDescriptorSize) {
        const auto* b = reinterpret_cast<const unsigned char*>(head.data());
        const std::uint64_t length = std::min<std::uint64_t>(*size, std::max<std::uint32_t>(le16(b + 8), kDescriptorSize));
        if (length > head.size()) {
            head.resize(length);
            if (Status s = file_.readExact(0, head.data(), head.size()); !s)
                return s;
        }
    }
    auto layout = parseDbfHeader(head, path_);
    if (!layout)
        return layout.status();
    layout_ = std::move(*layout);
    std::uint64_t whole = *size > layout_.headerLength ? (*size - layout_.headerLength) / layout_.recordLength : 0;
    knownWhole_ = static_cast<std::uint32_t>(std::min<std::uint64_t>(whole, 0xFFFFFFFFu));
    // A last record cut off by a writer that wrote the count first is not shown; a
    // count beyond that is a damaged header or a file that lost records, and the
    // table refuses to open rather than show fewer records without a word.
    const auto* b = reinterpret_cast<const unsigned char*>(head.data());
    const std::uint64_t count = le32(b + 4);
    if (count > whole + 1) {
        // The size was taken before the header was read: another seat may have
        // appended in between. Writers grow the file before they raise the count, so
        // a size read now holds every record the count we read speaks of.
        auto now = file_.size();
        if (!now)
            return now.status();
        whole = *now > layout_.headerLength ? (*now - layout_.headerLength) / layout_.recordLength : 0;
        knownWhole_ = static_cast<std::uint32_t>(std::min<std::uint64_t>(whole, 0xFFFFFFFFu));
    }
    if (count > whole + 1)
        return bad(path_, "헤더의 레코드 수(" + std::to_string(count) + ")만큼 레코드가 없습니다 (" + std::to_string(whole) + "개)");
    return {};
}

Result<bool> DbfFile::create(const std::string& path, const DbfLayout& layout)
{
    if (fileExists(path))
        return false;
    // Written whole under a private name, then published under the table's name
    // only if no other seat got there first: nobody ever opens a half-made table.
    const std::string temp = path + ".new" + std::to_string(currentProcessId());
    auto file = OsFile::createNew(temp);
    if (!file) {
        // A leftover of an earlier try of this process; if it cannot go, the second
        // create fails and says why.
        std::ignore = removeFile(temp);
        file = OsFile::createNew(temp);
        if (!file)
            return file.status();
    }
    std::string bytes = buildDbfHeader(layout, 0, today());
    bytes.push_back(kEndMark);
    Status s = file->writeAt(0, bytes.data(), bytes.size());
    if (s)
        s = file->sync();
    file->close();
    if (s) {
        s = publishNew(temp, path);
        if (!s && fileExists(path)) {
            std::ignore = removeFile(temp);   // a private name nobody opens; the table is there
            return false;
        }
    }
    if (!s) {
        std::ignore = removeFile(temp);   // the failure to create the table is what counts
        return s;
    }
    return true;
}

// The count limited to the records the file holds whole. The file only grows while
// seats share it, so a count within what was seen before needs no look at its size.
Result<std::uint32_t> DbfFile::wholeRecords(std::uint32_t count)
{
    if (count <= knownWhole_)
        return count;
    auto size = file_.size();
    if (!size)
        return size.status();
    std::uint64_t whole = *size > layout_.headerLength ? (*size - layout_.headerLength) / layout_.recordLength : 0;
    knownWhole_ = static_cast<std::uint32_t>(std::min<std::uint64_t>(whole, 0xFFFFFFFFu));
    return std::min(count, knownWhole_);
}

Result<std::uint32_t> DbfFile::readRecordCount()
{
    noteRead();
    unsigned char count[4];
    if (Status s = file_.readExact(4, count, 4); !s)
        return s;
    return wholeRecords(le32(count));
}

void DbfFile::noteRead()
{
    if (readsBeforeMapping_ > 0 && --readsBeforeMapping_ == 0)
        file_.mapFile();
}

Status DbfFile::readRecords(std::uint32_t recNo, std::uint32_t count, std::string& out)
{
    noteRead();
    out.resize(std::size_t(count) * layout_.recordLength);
    const std::uint64_t at = layout_.recordOffset(recNo);
    return file_.readExact(at, out.data(), out.size());
}

Status DbfFile::readRecordBytes(std::uint32_t recNo, std::uint32_t count, std::size_t from, std::size_t to,
                                std::string& out)
{
    const std::size_t length = layout_.recordLength;
    to = std::min(to, length);
    if (from >= to || count == 0)
        return readRecords(recNo, count, out);
    noteRead();
    if (out.size() < std::size_t(count) * length)
        out.resize(std::size_t(count) * length);
    const std::uint64_t at = layout_.recordOffset(recNo);
    return file_.readSlices(at + from, length, count, to - from, out.data() + from);
}

Status DbfFile::writeRecord(std::uint32_t recNo, std::string_view bytes)
{
    const std::uint64_t at = layout_.recordOffset(recNo);
    return file_.writeAt(at, bytes.data(), bytes.size());
}

Status DbfFile::rewriteRecord(std::uint32_t recNo, std::string_view before, std::string_view after)
{
    return journal_.write(path_, file_, recNo, layout_.recordOffset(recNo), before, after);
}

// Records a killed seat left half written (see record_journal.h), under their locks
// (an exclusive opener holds every lock already).
Status DbfFile::recoverCutWrites(bool exclusive, int timeoutMs)
{
    struct Records : RecordJournal::Target {
        DbfFile& dbf;
        bool exclusive;
        int timeoutMs;
        Records(DbfFile& d, bool e, int t) : dbf(d), exclusive(e), timeoutMs(t) {}
        std::uint64_t offsetOf(std::uint32_t recNo) const override { return dbf.layout_.recordOffset(recNo); }
        Status lockRecord(std::uint32_t recNo) override
        {
            return exclusive ? Status() : dbf.lockRecord(recNo, timeoutMs);
        }
        void unlockRecord(std::uint32_t recNo) override
        {
            if (!exclusive)
                std::ignore = dbf.unlockRecord(recNo);
        }
        OsFile& file() override { return dbf.file_; }
    } records(*this, exclusive, timeoutMs);
    return RecordJournal::recover(path_, layout_.recordLength, records);
}

namespace {

// From the header byte to the byte of the highest record number: a superset of the
// convention's file range, so another program's file lock and ours exclude each other.
constexpr std::uint64_t kWholeFileLength = DbfFile::kRecordLockBase + 0x100000000ULL - DbfFile::kHeaderLock;
// A byte that only a lock of the whole table covers (ours or the convention's): no
// table has that many records.
constexpr std::uint64_t kWholeTableByte = DbfFile::kFileLock + DbfFile::kFileLockLength - 1;

std::string fileNameOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

std::string DbfFile::busyMessage(LockClass waitedFor, std::uint32_t recNo)
{
    // What another seat holds now, asked once the wait is over: a whole-table hold
    // (a run over the table, a delete with its rows) stops records and appends
    // alike, and the message must not send the user looking for another append.
    const std::string table = fileNameOf(path());
    if (!file_.tryLock(kWholeTableByte, 1, LockKind::Exclusive))
        return "다른 사용자가 테이블 전체를 잠그고 작업 중입니다 (" + table + ")";
    if (waitedFor == LockClass::Record)
        return "다른 사용자가 사용 중인 레코드입니다 (" + table + " " + std::to_string(recNo) + "번)";
    if (waitedFor == LockClass::Append || !file_.tryLock(kHeaderLock, 1, LockKind::Exclusive))
        return "다른 사용자가 레코드를 추가하는 중입니다. 잠시 후 다시 하십시오 (" + table + ")";
    // The lowest record another seat holds, halving the range each time.
    const Result<std::uint32_t> count = readRecordCount();
    std::uint32_t low = 1;
    std::uint32_t high = count ? *count : 0;
    if (high == 0 || file_.tryLock(kRecordLockBase + low, high - low + 1, LockKind::Exclusive))
        return "다른 사용자가 테이블의 레코드를 사용 중입니다 (" + table + ")";
    while (low < high) {
        const std::uint32_t middle = low + (high - low) / 2;
        if (file_.tryLock(kRecordLockBase + low, middle - low + 1, LockKind::Exclusive))
            low = middle + 1;
        else
            high = middle;
    }
    return "다른 사용자가 사용 중인 레코드가 있습니다 (" + table + " " + std::to_string(low) + "번)";
}

Result<std::uint32_t> DbfFile::reserveRecord(const std::uint32_t* knownCount, int timeoutMs)
{
    if (appending_)
        return Status::failure(ErrorKind::BadInput, "레코드 추가가 이미 진행 중입니다 (" + path() + ")");
    if (knownCount) {
        if (*knownCount == 0xFFFFFFFFu)
            return Status::failure(ErrorKind::BadInput, "테이블이 가득 찼습니다 (" + path() + ")");
        return *knownCount + 1;
    }
    const LockSubjectScope subject(LockSubject::Append);
    if (!fileLocked_) {
        lock_order::before(LockClass::Append, path());
        if (Status s = file_.lock(kHeaderLock, 1, LockKind::Exclusive, timeoutMs); !s)
            return lockFailure(s, busyMessage(LockClass::Append));
        lock_order::taken(&file_, LockClass::Append, path());
    }
    appending_ = true;
    // A record past the header's count is the remnant of an append that was cut
    // off before its header write: it was never part of the table and is overwritten.
    auto count = readRecordCount();
    if (count && *count == 0xFFFFFFFFu)
        count = Status::failure(ErrorKind::BadInput, "테이블이 가득 찼습니다 (" + path() + ")");
    if (!count) {
        endAppend();
        return count.status();
    }
    return *count + 1;
}

Status DbfFile::publishRecord(std::uint32_t recNo, std::string_view bytes)
{
    // Order of writes: the record and the end mark first, the header's count last.
    recordBuffer_.assign(bytes);
    recordBuffer_.push_back(kEndMark);
    if (Status s = writeRecord(recNo, recordBuffer_); !s)
        return s;
    knownWhole_ = std::max(knownWhole_, recNo);
    char header[7];
    putDate(header, today());
    put32(header + 3, recNo);
    return file_.writeAt(1, header, sizeof header);
}

void DbfFile::endAppend()
{
    // The OS refuses to unlock only a range this handle does not hold; the lock goes
    // with the handle in any case, and the append it guarded is over.
    if (appending_ && !fileLocked_) {
        std::ignore = file_.unlock(kHeaderLock, 1);
        lock_order::released(&file_, LockClass::Append);
    }
    appending_ = false;
}

Status DbfFile::writeRecordCount(std::uint32_t count)
{
    char header[7];
    putDate(header, today());
    put32(header + 3, count);
    knownWhole_ = std::min(knownWhole_, count);
    return file_.writeAt(1, header, sizeof header);
}

Status DbfFile::lockRecord(std::uint32_t recNo, int timeoutMs)
{
    if (fileLocked_)
        return {};
    const LockSubjectScope subject(LockSubject::Record, recNo);
    lock_order::before(LockClass::Record, path());
    if (Status s = file_.lock(kRecordLockBase + recNo, 1, LockKind::Exclusive, timeoutMs); !s)
        return lockFailure(s, busyMessage(LockClass::Record, recNo));
    lock_order::taken(&file_, LockClass::Record, path(), recNo);
    return {};
}

Status DbfFile::unlockRecord(std::uint32_t recNo)
{
    if (fileLocked_)
        return {};
    lock_order::released(&file_, LockClass::Record, recNo);
    return file_.unlock(kRecordLockBase + recNo, 1);
}


Status DbfFile::lockFile(int timeoutMs)
{
    if (fileLocked_)
        return {};
    lock_order::before(LockClass::File, path());
    if (Status s = file_.lock(kHeaderLock, kWholeFileLength, LockKind::Exclusive, timeoutMs); !s)
        return lockFailure(s, busyMessage(LockClass::File));
    lock_order::taken(&file_, LockClass::File, path());
    fileLocked_ = true;
    return {};
}

Status DbfFile::unlockFile()
{
    if (!fileLocked_)
        return {};
    fileLocked_ = false;
    lock_order::released(&file_, LockClass::File);
    return file_.unlock(kHeaderLock, kWholeFileLength);
}

} // namespace xb
