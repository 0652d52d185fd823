// Seats in separate processes sharing one index file: concurrent writers lose
// nothing, readers never see a half-made change, a writer killed mid-change leaves a
// file that is either whole or reported damaged.
#include "nsx_test_support.h"

#include "xbase/index_key.h"
#include "xbase/nsx_file.h"

#include <gtest/gtest.h>

#include <csignal>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

using namespace xb;
using namespace nsxtest;

namespace {

// Width of the character keys in tag 0; keyOf and createTwoTags must agree on it.
constexpr int kWidth = 30;

std::string keyOf(std::uint32_t n)
{
    // The multiply wraps modulo 2^32 and the remainder scatters keys out of insertion order, so
    // distinct n can share a key text: n = 1 gives 2654435761 % 100000 = 35761, so "K35761".
    return encodeCharacterKey("K" + std::to_string(n * 2654435761u % 100000), kWidth);
}

// Runs body in a child process; returns its pid. The child's exit code is 0 when
// body returned true.
template <class Body>
pid_t spawn(Body body)
{
    // fork copies the whole process at this moment, so values captured by reference in body keep
    // the parent's values as of the call; _exit ends the child without running the parent's exit
    // handlers.
    const pid_t pid = fork();
    if (pid == 0)
        _exit(body() ? 0 : 1);
    return pid;
}

int exitCodeOf(pid_t pid)
{
    int status = 0;
    waitpid(pid, &status, 0);
    // A normal exit gives its code, while death by a signal gives 100 plus the signal number;
    // SIGKILL, which is 9, gives 109.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

bool insertRange(const std::string& path, std::uint32_t from, std::uint32_t to)
{
    auto file = NsxFile::open(path, NsxAccess::Shared, 30000);
    if (!file)
        return false;
    for (std::uint32_t n = from; n < to; ++n) {
        // Each record goes into both tags, and the first failure makes the child exit with 1.
        if (!(*file)->insert(0, keyOf(n), n).ok() || !(*file)->insert(1, encodeNumericKey(n), n).ok())
            return false;
    }
    return true;
}

// Walks both tags over and over while the writers work: every walk in order, no errors.
bool watchInOrder(const std::string& path, int walks)
{
    auto file = NsxFile::open(path, NsxAccess::ReadOnly, 30000);
    if (!file)
        return false;
    for (int i = 0; i < walks; ++i) {
        // Even walks cover tag 0 and odd walks cover tag 1.
        NsxCursor cursor = (*file)->cursor(i % 2);
        if (!cursor.first().ok())
            return false;
        std::string previous;
        while (cursor.valid()) {
            // Equal keys may follow one another because keyOf can repeat a key, so only a strictly
            // smaller key counts as out of order.
            if (cursor.key() < previous)
                return false;
            previous = cursor.key();
            if (!cursor.next().ok())
                return false;
        }
    }
    return true;
}

void createTwoTags(const std::string& path)
{
    auto file = NsxFile::create(path, NsxAccess::Shared);
    ASSERT_TRUE(file.ok());
    ASSERT_TRUE((*file)->addTag(characterTag("K", kWidth), KeyList(characterKeyLength(kWidth))).ok());
    ASSERT_TRUE((*file)->addTag({"N", "N", false, KeyType::Numeric, 8}, KeyList(8)).ok());
}

} // namespace

TEST(NsxProcesses, ConcurrentWritersLoseNothing)
{
    TempDir dir;
    const std::string path = dir.file("SHARED.NSX");
    createTwoTags(path);
    constexpr std::uint32_t kWriters = 4, kEach = 1500;
    std::vector<pid_t> children;
    for (std::uint32_t w = 0; w < kWriters; ++w)
        children.push_back(spawn([&] { return insertRange(path, w * kEach + 1, (w + 1) * kEach + 1); }));
    children.push_back(spawn([&] { return watchInOrder(path, 20); }));
    for (pid_t child : children)
        EXPECT_EQ(exitCodeOf(child), 0);

    auto file = NsxFile::open(path, NsxAccess::Shared);
    ASSERT_TRUE(file.ok()) << file.message();
    EXPECT_TRUE((*file)->verify().ok()) << (*file)->verify().message();
    std::vector<std::uint32_t> seen;
    // The numeric tag sorts by n, so position n-1 holding n shows that each number from 1 to 6000
    // arrived exactly once.
    for (const Entry& e : walk(**file, 1))
        seen.push_back(e.second);
    ASSERT_EQ(seen.size(), kWriters * kEach);
    for (std::uint32_t n = 1; n <= kWriters * kEach; ++n)
        ASSERT_EQ(seen[n - 1], n);
    EXPECT_EQ(walk(**file, 0).size(), kWriters * kEach);
}

TEST(NsxProcesses, WriterKilledMidChangeLeavesAWholeOrADamagedFile)
{
    TempDir dir;
    const std::string path = dir.file("KILLED.NSX");
    createTwoTags(path);
    int damagedSeen = 0;
    for (int round = 0; round < 6; ++round) {
        const pid_t child = spawn([&] {
            auto file = NsxFile::open(path, NsxAccess::Shared, 30000);
            // The loop has no exit of its own; the child ends only by a failure or by the kill.
            for (std::uint32_t n = 1;; n += 400) { // big changes: many pages each
                if (!file || !(*file)->beginChange().ok())
                    return false;
                for (std::uint32_t k = n; k < n + 400; ++k)
                    if (!(*file)->insert(0, keyOf(k + 1000000u * static_cast<std::uint32_t>(round)), k).ok())
                        return false;
                if (!(*file)->endChange().ok())
                    return false;
            }
        });
        // The wait grows from 20 ms in round 0 to 95 ms in round 5, so the kill lands at different
        // points of a change.
        usleep(static_cast<useconds_t>(20000 + 15000 * round));
        kill(child, SIGKILL);
        EXPECT_EQ(exitCodeOf(child), 100 + SIGKILL);

        auto file = NsxFile::open(path, NsxAccess::Shared, 1000);
        if (!file) {
            EXPECT_NE(file.message().find("손상"), std::string::npos) << file.message();
            ++damagedSeen;
            // Rebuilding gives later rounds a sound file to start from.
            createTwoTags(path); // what the work area does: build the index anew
            continue;
        }
        const Status verified = (*file)->verify();
        EXPECT_TRUE(verified.ok()) << verified.message();
        EXPECT_EQ(walk(**file, 0).size(), *(*file)->entryCount(0));
    }
    // Both outcomes are allowed, so the number of damaged rounds is only recorded, not asserted.
    RecordProperty("damaged", damagedSeen);
}
