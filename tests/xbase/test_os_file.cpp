// The OS layer's mapped head: reads inside it see every write through any handle at
// once, and cutting the file under it never faults.
#include "support/engine_support.h"
#include "xbase/os_file.h"

#include <gtest/gtest.h>

using namespace xb;
using xbtest::ScratchDir;
using xbtest::writeAll;

namespace {

std::string readBytes(const OsFile& f, std::uint64_t offset, std::size_t n)
{
    std::string out(n, '\0');
    std::size_t got = 0;
    EXPECT_TRUE(f.readAt(offset, out.data(), n, &got).ok());
    out.resize(got);
    return out;
}

TEST(OsFile, MappedHeadSeesWritesOfAnotherHandle)
{
    ScratchDir dir;
    const std::string path = dir.file("HEAD.BIN");
    writeAll(path, std::string(100, 'a'));
    auto reader = OsFile::open(path, OpenMode::ReadOnly);
    auto writer = OsFile::open(path, OpenMode::ReadWrite);
    ASSERT_TRUE(reader && writer);
    reader->mapHead(64);   // mapped or not (a network disk), the reads below hold
    ASSERT_TRUE(writer->writeAt(10, "0123456789", 10).ok());
    EXPECT_EQ(readBytes(*reader, 10, 10), "0123456789");
    // Reads that leave the head, or lie past it, come from the file.
    ASSERT_TRUE(writer->writeAt(60, "wxyz", 4).ok());
    EXPECT_EQ(readBytes(*reader, 58, 8), "aawxyzaa");
    EXPECT_EQ(readBytes(*reader, 96, 10), "aaaa");
    // A moved handle keeps the mapping working.
    OsFile moved = std::move(*reader);
    ASSERT_TRUE(writer->writeAt(0, "Z", 1).ok());
    EXPECT_EQ(readBytes(moved, 0, 2), "Za");
}

TEST(OsFile, CuttingTheFileUnderTheHeadNeverFaults)
{
    ScratchDir dir;
    const std::string path = dir.file("CUT.BIN");
    writeAll(path, std::string(8192, 'b'));
    auto f = OsFile::open(path, OpenMode::ReadWrite);
    ASSERT_TRUE(f);
    f->mapHead(64);
    ASSERT_TRUE(f->truncate(0).ok());
    EXPECT_EQ(readBytes(*f, 0, 64), "");
    ASSERT_TRUE(f->truncate(16).ok());
    ASSERT_TRUE(f->writeAt(0, "new", 3).ok());
    EXPECT_EQ(readBytes(*f, 0, 64), "new" + std::string(13, '\0'));
    ASSERT_TRUE(f->truncate(128).ok());
    f->mapHead(64);
    ASSERT_TRUE(f->writeAt(20, "x", 1).ok());
    EXPECT_EQ(readBytes(*f, 19, 3), std::string("\0x\0", 3));
}

} // namespace
