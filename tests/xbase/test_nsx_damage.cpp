// Bad index files: whatever their bytes, opening, checking, walking and changing them
// gives answers or Korean error messages, never a crash, a hang or a wrong tree trusted.
#include "nsx_exercise.h"
#include "nsx_test_support.h"

#include "xbase/index_key.h"
#include "xbase/nsx_bytes.h"
#include "xbase/nsx_checksum.h"
#include "xbase/nsx_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>

using namespace xb;
using namespace nsxtest;

namespace {

constexpr std::size_t kPage = NsxFile::kPageSize;
constexpr std::size_t kHeaderBytes = NsxFile::kPageSize * NsxFile::kHeaderPages;

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeAll(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

unsigned char* at(std::string& bytes, std::size_t offset) { return reinterpret_cast<unsigned char*>(bytes.data()) + offset; }

// A sound file with a character, a descending character and a numeric tag, deep
// enough to have branch pages, plus a few free pages.
std::string makeSoundFile(const std::string& path)
{
    auto file = NsxFile::create(path, NsxAccess::Exclusive);
    EXPECT_TRUE(file.ok());
    KeyList names(characterKeyLength(60)), codes(characterKeyLength(60)), numbers(numericKeyLength);
    for (std::uint32_t r = 1; r <= 800; ++r) {
        const std::string text = "NAME" + std::to_string(r * 7919 % 1000);
        names.add(encodeCharacterKey(text, 60), r);
        codes.add(encodeCharacterKey(text, 60), r);
        numbers.add(encodeNumericKey(r * 1.5 - 300), r);
    }
    EXPECT_TRUE((*file)->addTag(characterTag("NAME", 60), std::move(names)).ok());
    EXPECT_TRUE((*file)->addTag(characterTag("CODE", 60, true), std::move(codes)).ok());
    EXPECT_TRUE((*file)->addTag({"NUM", "N", false, KeyType::Numeric, 8}, std::move(numbers)).ok());
    for (std::uint32_t r = 100; r <= 300; ++r)
        EXPECT_TRUE((*file)->remove(2, encodeNumericKey(r * 1.5 - 300), r).ok());
    file->reset();
    return readAll(path);
}

// Seals a header or page again after its bytes were changed, so that the checks
// behind the checksum get the garbage.
void resealHeader(std::string& bytes)
{
    const std::uint32_t length = nsx::get32(at(bytes, 20));
    if (length >= 68 && length <= kHeaderBytes)
        nsx::put32(at(bytes, length - 4), checksum(bytes.data(), length - 4));
}

void resealPage(std::string& bytes, std::size_t page)
{
    unsigned char* p = at(bytes, page * kPage);
    if (p[0] == 1) {   // a leaf: its packed entries up to their end, its restarts at the page's end
        const std::size_t end = nsx::get16(p + 6), restarts = 4u * nsx::get16(p + 28);
        if (end >= 24 && end <= kPage && restarts <= kPage - end)
            nsx::put32(p + 20, checksum(p + kPage - restarts, restarts, checksum(p + 24, end - 24, checksum(p, 20))));
        return;
    }
    const std::size_t used = static_cast<std::size_t>(nsx::get16(p + 2)) * nsx::get16(p + 4);
    if (28 + used <= kPage)
        nsx::put32(p + 20, checksum(p + 24, 4 + used, checksum(p, 20)));
}

} // namespace

TEST(NsxDamage, BadFilesAreRefusedWithAMessage)
{
    TempDir dir;
    const std::string good = makeSoundFile(dir.file("GOOD.NSX"));
    std::string unfinished = good; // a writer died between the flag and the end of its change
    nsx::put32(at(unfinished, 32), 1);
    resealHeader(unfinished);
    std::string otherVersion = good;
    nsx::put16(at(otherVersion, 8), 9);
    std::string badPageSize = good;
    nsx::put32(at(badPageSize, 12), 512);
    resealHeader(badPageSize);
    std::string badRoot = good;
    badRoot[100] = static_cast<char>(badRoot[100] ^ 0x40);

    const struct {
        const char* name;
        std::string bytes;
        const char* says;
    } cases[] = {
        {"empty", "", "비어"},
        {"foreign", std::string("\x03\x7A\x01\x01 not an index at all") + std::string(5000, 'x'), "아닙니다"},
        {"short header", good.substr(0, 40), "손상"},
        {"header cut", good.substr(0, 200), "손상"},
        {"pages cut", good.substr(0, good.size() - kPage), "잘렸"},
        {"unfinished change", unfinished, "끝나지 않은"},
        {"other version", otherVersion, "버전"},
        {"bad page size", badPageSize, "손상"},
        {"garbled header", badRoot, "검사합"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(std::string(c.name) + ".NSX");
        writeAll(path, c.bytes);
        auto file = NsxFile::open(path, NsxAccess::Shared, 100);
        ASSERT_FALSE(file.ok());
        EXPECT_NE(file.message().find(c.says), std::string::npos) << file.message();
        EXPECT_NE(file.message().find(path), std::string::npos) << file.message();
    }
}

TEST(NsxDamage, GarbledPageIsFoundByVerifyAndByUse)
{
    TempDir dir;
    const std::string path = dir.file("PAGE.NSX");
    std::string bytes = makeSoundFile(path);
    bytes[kHeaderBytes + 100] = static_cast<char>(bytes[kHeaderBytes + 100] ^ 1); // first leaf of NAME
    writeAll(path, bytes);
    auto file = NsxFile::open(path, NsxAccess::Shared);
    ASSERT_TRUE(file.ok());
    const Status verified = (*file)->verify();
    EXPECT_FALSE(verified.ok());
    EXPECT_NE(verified.message().find("검사합"), std::string::npos) << verified.message();
    NsxCursor cursor = (*file)->cursor(0);
    EXPECT_FALSE(cursor.first().ok());
    EXPECT_FALSE(cursor.valid());
    EXPECT_TRUE(walk(**file, 2).size() > 0); // other tags stay readable
}

// A leaf chain that runs back to its start (each page sound on its own): a walk
// through the tag stops with the damage, both ways.
TEST(NsxDamage, LeafChainInACircleEndsTheWalk)
{
    TempDir dir;
    const std::string path = dir.file("LOOP.NSX");
    std::string bytes = makeSoundFile(path);
    const std::size_t pages = bytes.size() / kPage;
    const auto leaf = [&](std::size_t n) { return at(bytes, n * kPage); };
    // The first leaf of a chain, then its last one; the last links on to the first.
    std::size_t first = 0;
    for (std::size_t n = NsxFile::kHeaderPages; n < pages && !first; ++n)
        if (leaf(n)[0] == 1 && nsx::get32(leaf(n) + 12) == 0 && nsx::get32(leaf(n) + 16) != 0)
            first = n;
    ASSERT_NE(first, 0u);
    std::size_t last = first;
    while (nsx::get32(leaf(last) + 16) != 0)
        last = nsx::get32(leaf(last) + 16);
    nsx::put32(leaf(last) + 16, static_cast<std::uint32_t>(first));
    nsx::put32(leaf(first) + 12, static_cast<std::uint32_t>(last));
    resealPage(bytes, first);
    resealPage(bytes, last);
    writeAll(path, bytes);
    auto file = NsxFile::open(path, NsxAccess::Shared);
    ASSERT_TRUE(file.ok()) << file.message();
    EXPECT_FALSE((*file)->verify().ok());
    bool looped = false;
    for (int tag = 0; tag < 3; ++tag) {
        for (const bool forward : {true, false}) {
            NsxCursor cursor = (*file)->cursor(tag);
            Status s = forward ? cursor.first() : cursor.last();
            int steps = 0;
            for (; s.ok() && cursor.valid() && steps < 100000; ++steps)
                s = forward ? cursor.next() : cursor.prev();
            ASSERT_LT(steps, 100000) << "tag " << tag;
            if (!s.ok()) {
                looped = true;
                EXPECT_NE(s.message().find("돌고"), std::string::npos) << s.message();
            }
        }
    }
    EXPECT_TRUE(looped);
}

// Bounded and deterministic: the same mutations on every run.
TEST(NsxDamage, MutatedFilesNeverCrashOrHang)
{
    TempDir dir;
    const std::string path = dir.file("FUZZ.NSX");
    const std::string good = makeSoundFile(path);
    const std::size_t pages = good.size() / kPage;
    std::mt19937 random(20261214);
    for (int round = 0; round < 200; ++round) {
        std::string bytes = good;
        const int kind = round % 4;
        if (kind == 3) {
            bytes.resize(random() % bytes.size());
        } else {
            const std::size_t page = kind == 0 ? 0 : random() % pages;
            const std::size_t span = page == 0 ? 200 : kPage;
            for (int n = 1 + static_cast<int>(random() % 4); n > 0; --n)
                bytes[page * kPage + random() % span] = static_cast<char>(random());
            if (kind == 1)
                page == 0 ? resealHeader(bytes) : resealPage(bytes, page);
        }
        writeAll(path, bytes);
        SCOPED_TRACE(round);
        EXPECT_EQ(exerciseIndexFile(path), "");
    }
}
