/*
 * Turns the index header into bytes and back, and checks a tag definition before it is stored.
 * encodeInto() sizes one buffer for the fixed part, the tag directory and the trailing check
 * value, then fills it. decode() checks the magic, version, sizes and checksum before it believes
 * any other field, then reads the directory through DirectoryReader, which refuses any length that
 * runs past the bytes left. peek() and isOurs() look only at the first bytes and skip the
 * checksum.
 */
#include "xbase/nsx_header.h"

#include "xbase/nsx_bytes.h"
#include "xbase/nsx_checksum.h"

#include <cstring>

namespace xb::nsx {
namespace {

constexpr char kMagic[8] = {'N', 'Q', '-', 'N', 'S', 'X', '\x1A', '\0'};
// 1: CRC-32 check values; 2: keys in UTF-16, leaves unpacked. Files of those
// versions are treated as damaged: the next opener alone builds them again.
constexpr std::uint16_t kVersion = 3;

const unsigned char* bytesOf(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

Status damaged(const std::string& why) { return Status::failure(ErrorKind::Damaged, "색인 파일이 손상되었습니다 (" + why + ")"); }

// Reads the tag directory; every length is checked against what is left.
class DirectoryReader {
public:
    explicit DirectoryReader(std::string_view bytes) : bytes_(bytes) {}
    // Hands out the next n bytes and moves past them, or fails without moving when fewer remain;
    // pos_ never passes the end, so the subtraction cannot wrap.
    bool take(std::size_t n, std::string_view* out)
    {
        if (bytes_.size() - pos_ < n)
            return false;
        *out = bytes_.substr(pos_, n);
        pos_ += n;
        return true;
    }
    bool u8(unsigned* v)
    {
        std::string_view b;
        if (!take(1, &b))
            return false;
        *v = static_cast<unsigned char>(b[0]);
        return true;
    }
    bool u16(unsigned* v)
    {
        std::string_view b;
        if (!take(2, &b))
            return false;
        *v = get16(bytesOf(b));
        return true;
    }
    bool u32(std::uint32_t* v)
    {
        std::string_view b;
        if (!take(4, &b))
            return false;
        *v = get32(bytesOf(b));
        return true;
    }
    bool atEnd() const { return pos_ == bytes_.size(); }

private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
};

// Reads one directory record in its stored order. It is false on truncation, on flag bits other
// than bit 0, or on a definition that checkTagInfo() refuses; a key type byte other than 'C' or
// 'N' is cast first and refused there. On false the record may be partly filled.
bool readTag(DirectoryReader& in, TagRecord* tag)
{
    unsigned nameLength, expressionLength, flags, keyType, keyLength;
    std::string_view name, expression;
    if (!in.u8(&nameLength) || !in.take(nameLength, &name) || !in.u16(&expressionLength)
        || !in.take(expressionLength, &expression) || !in.u8(&flags) || !in.u8(&keyType)
        || !in.u16(&keyLength) || !in.u32(&tag->root) || !in.u32(&tag->entries))
        return false;
    tag->info.name = std::string(name);
    tag->info.expression = std::string(expression);
    tag->info.descending = (flags & 1) != 0;
    tag->info.keyType = static_cast<KeyType>(keyType);
    tag->info.keyLength = static_cast<int>(keyLength);
    return flags <= 1 && checkTagInfo(tag->info).ok();
}

} // namespace

// Numeric keys must be exactly 8 bytes, and character keys 1 to kMaxKeyLength bytes; the name
// limit fits the directory's u8 name length.
Status checkTagInfo(const TagInfo& info)
{
    if (info.name.empty() || info.name.size() > 10)
        return Status::failure(ErrorKind::BadInput, "태그 이름은 1-10자여야 합니다: " + info.name);
    if (info.expression.size() > kMaxExpressionLength)
        return Status::failure(ErrorKind::BadInput, "태그의 키 식이 너무 깁니다: " + info.name);
    if (info.keyType != KeyType::Character && info.keyType != KeyType::Numeric)
        return Status::failure(ErrorKind::BadInput, "태그의 키 종류가 잘못되었습니다: " + info.name);
    if (info.keyLength < 1 || info.keyLength > NsxFile::kMaxKeyLength
        || (info.keyType == KeyType::Numeric && info.keyLength != 8))
        return Status::failure(ErrorKind::BadInput, "태그의 키 길이가 잘못되었습니다: " + info.name);
    return {};
}

std::string Header::encode() const
{
    std::string out;
    encodeInto(out);
    return out;
}

// Every change writes the header twice (the mark, then the clean counter): its bytes
// are laid into a buffer sized once, not appended piece by piece.
void Header::encodeInto(std::string& out) const
{
    // The size is counted first. One tag named NAME with a 10-byte expression takes
    // 1+4+2+10+1+1+2+4+4 = 29 bytes, so the header is 64 + 29 + 4 = 97 bytes.
    std::size_t size = kControlSize + 4;
    for (const TagRecord& tag : tags)
        size += 1 + tag.info.name.size() + 2 + tag.info.expression.size() + 1 + 1 + 2 + 4 + 4;
    // The buffer is zero-filled, so the reserved bytes 10-11, 51 and 56-63 go out as zeros.
    out.assign(size, '\0');
    auto* p = reinterpret_cast<unsigned char*>(out.data());
    std::memcpy(p, kMagic, sizeof kMagic);
    put16(p + 8, kVersion);
    put32(p + 12, pageSize);
    put32(p + 16, headerPages);
    // The stored length includes the check value, which decode() looks for at length - 4.
    put32(p + 20, static_cast<std::uint32_t>(size));
    put64(p + 24, counter);
    put32(p + 32, writing ? 1 : 0);
    put32(p + 36, pageCount);
    put32(p + 40, freeHead);
    put32(p + 44, freeCount);
    put16(p + 48, static_cast<std::uint16_t>(tags.size()));
    p[50] = static_cast<unsigned char>((tableKnown ? 1 : 0) | (damageFound ? 2 : 0));
    put32(p + 52, tableRecords);
    unsigned char* at = p + kControlSize;
    for (const TagRecord& tag : tags) {
        *at++ = static_cast<unsigned char>(tag.info.name.size());
        std::memcpy(at, tag.info.name.data(), tag.info.name.size());
        at += tag.info.name.size();
        put16(at, static_cast<std::uint16_t>(tag.info.expression.size()));
        at += 2;
        std::memcpy(at, tag.info.expression.data(), tag.info.expression.size());
        at += tag.info.expression.size();
        *at++ = tag.info.descending ? 1 : 0;
        *at++ = static_cast<unsigned char>(tag.info.keyType);
        put16(at, static_cast<std::uint16_t>(tag.info.keyLength));
        put32(at + 2, tag.root);
        put32(at + 6, tag.entries);
        at += 10;
    }
    put32(at, checksum(p, size - 4));
}

// Checks only the magic and reads two fixed fields without the checksum, so it is cheap enough to
// tell whether the counter moved.
bool Header::peek(std::string_view bytes, std::uint64_t* counter, bool* writing)
{
    if (bytes.size() < kControlSize || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        return false;
    *counter = get64(bytesOf(bytes) + 24);
    *writing = get32(bytesOf(bytes) + 32) != 0;
    return true;
}

bool Header::isOurs(std::string_view bytes)
{
    // Fewer bytes than the magic count as ours, so a truncated file of ours is treated as damaged,
    // not foreign.
    return bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) == 0;
}

Result<Header> Header::decode(std::string_view bytes)
{
    if (bytes.empty())
        return Status::failure(ErrorKind::Damaged, "색인 파일이 비어 있습니다");
    if (bytes.size() < sizeof kMagic || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
        return Status::failure(ErrorKind::Damaged, "NSX 색인 파일이 아닙니다");
    if (bytes.size() < kControlSize)
        return damaged("머리말이 잘렸음");
    const unsigned char* p = bytesOf(bytes);
    // An older version is reported in the damaged form that leads to a rebuild; a newer one is
    // reported as unsupported.
    if (get16(p + 8) < kVersion)
        return damaged("예전 버전의 색인 형식입니다. 테이블을 혼자 열 때 새로 만듭니다");
    if (get16(p + 8) != kVersion)
        return Status::failure(ErrorKind::Damaged, "지원하지 않는 색인 파일 버전입니다");
    Header h;
    h.pageSize = get32(p + 12);
    h.headerPages = get32(p + 16);
    const std::uint32_t length = get32(p + 20);
    if (h.pageSize != NsxFile::kPageSize || h.headerPages != NsxFile::kHeaderPages)
        return damaged("페이지 크기가 잘못됨");
    // The length is bounded by the header pages before the check value is read at length - 4, so
    // that read stays inside the header and the bytes given.
    if (length < kControlSize + 4 || length > h.headerBytes())
        return damaged("머리말 길이가 잘못됨");
    if (bytes.size() < length)
        return damaged("머리말이 잘렸음");
    if (get32(p + length - 4) != checksum(p, length - 4))
        return damaged("머리말 검사합이 맞지 않음");
    h.counter = get64(p + 24);
    h.writing = get32(p + 32) != 0;
    h.pageCount = get32(p + 36);
    h.freeHead = get32(p + 40);
    h.freeCount = get32(p + 44);
    h.tableKnown = (p[50] & 1) != 0;
    h.damageFound = (p[50] & 2) != 0;
    h.tableRecords = get32(p + 52);
    // A set flag means a change never finished, and the file is refused whatever the rest says.
    if (h.writing)
        return damaged("쓰기가 끝나지 않은 변경이 있음");
    // The page count must cover the header pages, and a free list head must be a tree page. A head
    // of 0 goes with a free count of 0, and a count of 0 goes only with a head of 0.
    if (h.pageCount < h.headerPages || h.freeCount >= h.pageCount
        || (h.freeHead != 0 && (h.freeHead < h.headerPages || h.freeHead >= h.pageCount))
        || ((h.freeHead == 0) != (h.freeCount == 0)))
        return damaged("페이지 수가 잘못됨");
    const unsigned tagCount = get16(p + 48);
    if (tagCount > NsxFile::kMaxTags)
        return damaged("태그 수가 잘못됨");
    // The directory must fill exactly the bytes between the fixed part and the check value, so
    // leftovers after the last tag count as damage.
    DirectoryReader in(bytes.substr(kControlSize, length - 4 - kControlSize));
    for (unsigned i = 0; i < tagCount; ++i) {
        TagRecord tag;
        if (!readTag(in, &tag) || tag.root < h.headerPages || tag.root >= h.pageCount)
            return damaged("태그 목록이 잘못됨");
        h.tags.push_back(std::move(tag));
    }
    if (!in.atEnd())
        return damaged("태그 목록이 잘못됨");
    return h;
}

} // namespace xb::nsx
