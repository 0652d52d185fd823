// The OS layer: its mapping of a file (reads and writes through it and through plain
// handles see each other at once, and cutting the file under it never faults) and
// its locks (one held elsewhere is Busy).
#include "support/engine_support.h"
#include "xbase/os_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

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

TEST(OsFile, MappedFileAndHandlesSeeEachOthersWrites)
{
    ScratchDir dir;
    const std::string path = dir.file("HEAD.BIN");
    writeAll(path, std::string(100, 'a'));
    auto reader = OsFile::open(path, OpenMode::ReadOnly);
    auto writer = OsFile::open(path, OpenMode::ReadWrite);
    auto plain = OsFile::open(path, OpenMode::ReadOnly);
    ASSERT_TRUE(reader && writer && plain);
    // Mapped or not (a network disk), everything below holds.
    reader->mapFile();
    writer->mapFile();
    ASSERT_TRUE(writer->writeAt(10, "0123456789", 10).ok());
    EXPECT_EQ(readBytes(*reader, 10, 10), "0123456789");
    EXPECT_EQ(readBytes(*plain, 10, 10), "0123456789");
    // The mapping reaches past the end of the file: a read there is short, never
    // zeros the file does not hold.
    EXPECT_EQ(readBytes(*reader, 96, 10), "aaaa");
    // A write past the end lengthens the file; every handle reads it back.
    ASSERT_TRUE(writer->writeAt(100, "tail", 4).ok());
    EXPECT_EQ(*writer->size(), 104u);
    EXPECT_EQ(readBytes(*writer, 98, 6), "aatail");
    EXPECT_EQ(readBytes(*reader, 98, 10), "aatail");
    EXPECT_EQ(readBytes(*reader, 98, 6), "aatail");
    // Far past the mapped room the file grows and the mapping follows.
    const std::string far(4096, 'f');
    ASSERT_TRUE(writer->writeAt(3u << 20, far.data(), far.size()).ok());
    EXPECT_EQ(readBytes(*writer, (3u << 20) - 1, 3), std::string("\0ff", 3));
    EXPECT_EQ(readBytes(*reader, (3u << 20) + 4094, 4), "ff");
    // A moved handle keeps the mapping working.
    OsFile moved = std::move(*reader);
    ASSERT_TRUE(writer->writeAt(0, "Z", 1).ok());
    EXPECT_EQ(readBytes(moved, 0, 2), "Za");
}

TEST(OsFile, CuttingTheFileUnderTheMappingNeverFaults)
{
    ScratchDir dir;
    const std::string path = dir.file("CUT.BIN");
    writeAll(path, std::string(3 * 4096, 'b'));
    auto f = OsFile::open(path, OpenMode::ReadWrite);
    ASSERT_TRUE(f);
    f->mapFile();
    ASSERT_TRUE(f->truncate(0).ok());
    EXPECT_EQ(readBytes(*f, 0, 64), "");
    ASSERT_TRUE(f->truncate(16).ok());
    ASSERT_TRUE(f->writeAt(0, "new", 3).ok());
    EXPECT_EQ(readBytes(*f, 0, 64), "new" + std::string(13, '\0'));
    ASSERT_TRUE(f->truncate(128).ok());
    f->mapFile();
    ASSERT_TRUE(f->writeAt(20, "x", 1).ok());
    EXPECT_EQ(readBytes(*f, 19, 3), std::string("\0x\0", 3));
}

// Another program cuts the file while this handle has it mapped: the pages past
// the new end fault, and the handle reads and writes through the file instead.
TEST(OsFile, FileCutByAnotherHandleGivesShortReadsNotACrash)
{
    ScratchDir dir;
    const std::string path = dir.file("SHORT.BIN");
    writeAll(path, std::string(4 * 4096, 'c'));
    auto mapped = OsFile::open(path, OpenMode::ReadWrite);
    auto other = OsFile::open(path, OpenMode::ReadWrite);
    ASSERT_TRUE(mapped && other);
    mapped->mapFile();
    EXPECT_EQ(readBytes(*mapped, 3 * 4096, 2), "cc");
    ASSERT_TRUE(other->truncate(4096).ok());
    EXPECT_EQ(readBytes(*mapped, 3 * 4096, 2), "");
    EXPECT_EQ(readBytes(*mapped, 4094, 4), "cc");
    ASSERT_TRUE(other->truncate(4096 * 2).ok());
    mapped->mapFile();
    ASSERT_TRUE(other->truncate(0).ok());
    ASSERT_TRUE(mapped->writeAt(4096 + 10, "w", 1).ok());
    EXPECT_EQ(*other->size(), 4096u + 11);
    EXPECT_EQ(readBytes(*other, 4096 + 9, 3), std::string("\0w", 2));
}

} // namespace

// A lock held elsewhere is Busy. Who holds it is named only where the system tells:
// another program's classic record lock names its process; another handle's lock
// (a seat of ours) names nobody rather than a wrong process.
TEST(OsFileLocks, ALockHeldElsewhereIsBusyAndNamesItsHolderOnlyWhereKnown)
{
    ScratchDir dir;
    const std::string path = dir.file("LOCKS.BIN");
    writeAll(path, "x");
    auto mine = OsFile::open(path, OpenMode::ReadWrite);
    auto seat = OsFile::open(path, OpenMode::ReadWrite);
    ASSERT_TRUE(mine && seat);
    ASSERT_TRUE(seat->lock(100, 1, LockKind::Exclusive, 0).ok());
    const Status bySeat = mine->lock(100, 1, LockKind::Exclusive, 50);
    EXPECT_EQ(bySeat.kind(), ErrorKind::Busy) << bySeat.message();
    EXPECT_EQ(bySeat.message().find("프로세스"), std::string::npos) << bySeat.message();

    int ready[2], release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    const int child = xbtest::startChild([&] {
        const int fd = ::open(path.c_str(), O_RDWR);
        struct flock fl {};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        fl.l_start = 200;
        fl.l_len = 1;
        if (fd < 0 || ::fcntl(fd, F_SETLK, &fl) != 0)
            return 2;
        char c = 'y';
        if (::write(ready[1], &c, 1) != 1 || ::read(release[0], &c, 1) != 1)
            return 3;
        return 0;
    });
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    const Status byProgram = mine->lock(200, 1, LockKind::Exclusive, 50);
    ASSERT_EQ(::write(release[1], "x", 1), 1);
    EXPECT_EQ(xbtest::waitChild(child), 0);
    for (int fd : {ready[0], ready[1], release[0], release[1]})
        ::close(fd);
    EXPECT_EQ(byProgram.kind(), ErrorKind::Busy) << byProgram.message();
    EXPECT_NE(byProgram.message().find("프로세스 " + std::to_string(child)), std::string::npos) << byProgram.message();
}
