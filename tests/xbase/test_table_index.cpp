// The work area with its index and expressions: orders, seeks, scopes, filters,
// keys kept up to date by changes, and damaged or foreign index files rebuilt.
#include "support/engine_support.h"
#include "xbase/bulk_commit.h"
#include "xbase/cp949.h"
#include "xbase/environment.h"
#include "xbase/expr.h"
#include "xbase/index_key.h"
#include "xbase/nsx_file.h"
#include "xbase/os_file.h"
#include "xbase/table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <numeric>
#include <optional>
#include <random>

using namespace xb;
using xbtest::ScratchDir;

namespace {

struct Person {
    const char* name;
    const char* phone;
    int points;
};

const Person kPeople[] = {
    { "홍길동", "010-1111-2222", 50 }, { "김철수", "010-3333-4444", 900 }, { "Alice", "02-555-0000", 10 },
    { "김영희", "010-5555-6666", 300 }, { "가나다", "031-777-8888", 300 }, { "bob", "010-9999-0000", 0 },
};

class IndexTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_ = environment();
        ASSERT_TRUE(*Table::create(path, xbtest::sampleFields()));
        table = openIndexed();
        ASSERT_TRUE(table);
        for (const Person& p : kPeople) {
            ASSERT_TRUE(table->append());
            ASSERT_TRUE(table->putString("NAME", p.name));
            ASSERT_TRUE(table->putString("PHONE", p.phone));
            ASSERT_TRUE(table->putInt64("POINTS", p.points));
            ASSERT_TRUE(table->commit());
        }
    }
    void TearDown() override { environment() = saved_; }

    std::unique_ptr<Table> openIndexed(bool rebuild = false)
    {
        auto t = Table::openIndexed(path, xbtest::sampleTags(), rebuild);
        EXPECT_TRUE(t) << t.message();
        return t ? std::move(*t) : nullptr;
    }

    // Record numbers from the current position to the end.
    static std::string rest(Table& t, Status s = {})
    {
        std::string seen;
        for (; s && !t.eof(); s = t.skip())
            seen += std::to_string(t.recNo());
        EXPECT_TRUE(s) << s.message();
        return seen;
    }
    static std::string all(Table& t)
    {
        return rest(t, t.goTop());
    }

    ScratchDir dir;
    std::string path = dir.file("PEOPLE.DBF");
    std::unique_ptr<Table> table;
    Environment saved_;
};

} // namespace

TEST_F(IndexTest, OrdersFollowTheirTags)
{
    EXPECT_EQ(table->order(), 1);
    // Code point order: ASCII capitals, small letters, then Hangul in dictionary order.
    EXPECT_EQ(all(*table), "365421");
    ASSERT_TRUE(table->setOrder("phone"));
    EXPECT_EQ(all(*table), "124635");
    ASSERT_TRUE(table->setOrder(3));   // points, descending; ties by record number
    EXPECT_EQ(all(*table), "245136");
    ASSERT_TRUE(table->goBottom());
    EXPECT_EQ(table->recNo(), 6u);
    ASSERT_TRUE(table->skip(-2));
    EXPECT_EQ(table->recNo(), 1u);
    ASSERT_TRUE(table->setOrder(0));
    EXPECT_EQ(all(*table), "123456");
    EXPECT_FALSE(table->setOrder(4));
    EXPECT_FALSE(table->setOrder("NOPE"));
    EXPECT_EQ(table->tags().size(), 3u);
}

TEST_F(IndexTest, OpenedTableStandsOnTheFirstRecordOfItsOrder)
{
    table.reset();
    const std::pair<int, std::uint32_t> cases[] = { { 1, 3u }, { 2, 1u }, { 3, 2u }, { 0, 1u } };
    for (const auto& [order, first] : cases) {
        SCOPED_TRACE(order);
        auto t = Table::openIndexed(path, xbtest::sampleTags(), false, CommitLevel::Normal, order);
        ASSERT_TRUE(t) << t.message();
        EXPECT_EQ((*t)->order(), order);
        EXPECT_EQ((*t)->recNo(), first);
        EXPECT_FALSE((*t)->eof());
    }
}

TEST_F(IndexTest, SeekIsSoftAndTakesPrefixes)
{
    ASSERT_TRUE(table->setOrder("NAME"));
    EXPECT_TRUE(*table->seek("김"));
    EXPECT_EQ(table->recNo(), 4u);
    EXPECT_TRUE(table->found());
    EXPECT_TRUE(*table->seek("김영희"));
    EXPECT_EQ(table->recNo(), 4u);
    EXPECT_FALSE(*table->seek("김민"));   // stands on the next key
    EXPECT_FALSE(table->found());
    EXPECT_EQ(table->recNo(), 4u);
    EXPECT_FALSE(*table->seek("힣"));
    EXPECT_TRUE(table->eof());
    environment().softSeek = false;
    EXPECT_FALSE(*table->seek("김민"));
    EXPECT_TRUE(table->eof());

    ASSERT_TRUE(table->setOrder("POINTS"));
    EXPECT_TRUE(*table->seek(300.0));
    EXPECT_EQ(table->recNo(), 4u);
    EXPECT_TRUE(*table->seek("900"));
    EXPECT_EQ(table->recNo(), 2u);

    ASSERT_TRUE(table->setOrder(0));
    EXPECT_FALSE(table->seek("x"));
}

TEST_F(IndexTest, DeletedRecordsAreHiddenFromSeeksToo)
{
    ASSERT_TRUE(table->go(2));
    ASSERT_TRUE(table->deleteRecord());
    ASSERT_TRUE(table->commit());
    ASSERT_TRUE(table->setOrder("NAME"));
    EXPECT_TRUE(*table->seek("김"));
    EXPECT_EQ(table->recNo(), 4u);
    EXPECT_FALSE(*table->seek("김철수"));
    EXPECT_EQ(all(*table), "36541");
}

TEST_F(IndexTest, ChangesMoveRecordsInEveryTag)
{
    ASSERT_TRUE(table->setOrder("NAME"));
    ASSERT_TRUE(*table->seek("홍길동"));
    ASSERT_TRUE(table->putString("NAME", "강감찬"));
    ASSERT_TRUE(table->putInt64("POINTS", 1000));
    ASSERT_TRUE(table->commit());
    EXPECT_EQ(table->recNo(), 1u);
    ASSERT_TRUE(table->skip());
    EXPECT_EQ(table->recNo(), 4u) << "the skip goes on from the record's new place";
    EXPECT_EQ(all(*table), "365142");
    ASSERT_TRUE(table->setOrder("POINTS"));
    EXPECT_EQ(all(*table), "124536");

    // Another handle of the same table sees the change in its order at once.
    auto other = openIndexed();
    ASSERT_TRUE(other->setOrder("NAME"));
    EXPECT_TRUE(*other->seek("강감찬"));
    EXPECT_EQ(other->recNo(), 1u);
    EXPECT_FALSE(*other->seek("홍길동"));
}

TEST_F(IndexTest, ScopesLimitTheCurrentOrder)
{
    ASSERT_TRUE(table->setOrder("PHONE"));
    ASSERT_TRUE(table->setScope("010", "010"));
    EXPECT_EQ(all(*table), "1246");
    ASSERT_TRUE(table->goBottom());
    EXPECT_EQ(table->recNo(), 6u);
    ASSERT_TRUE(table->skip());
    EXPECT_TRUE(table->eof());
    ASSERT_TRUE(table->setScope("010-3", "02"));
    EXPECT_EQ(all(*table), "2463");
    EXPECT_TRUE(*table->seek("010-5"));
    EXPECT_EQ(table->recNo(), 4u);
    table->clearScope();
    EXPECT_EQ(all(*table), "124635");
    ASSERT_TRUE(table->setOrder(0));
    EXPECT_FALSE(table->setScope("a", "b"));
}

TEST_F(IndexTest, FiltersCompileOrFail)
{
    ASSERT_TRUE(table->setFilter(quoteLiteral("-5555-") + " $ PHONE"));
    EXPECT_EQ(all(*table), "4");
    Status bad = table->setFilter("PHONE $ ");
    ASSERT_FALSE(bad);
    EXPECT_FALSE(bad.message().empty());
    EXPECT_EQ(all(*table), "4") << "a filter that does not compile leaves the old one";
    EXPECT_FALSE(table->setFilter("POINTS + 1")) << "not a logical expression";
    ASSERT_TRUE(table->setFilter("POINTS >= 300"));
    ASSERT_TRUE(table->setOrder("POINTS"));
    EXPECT_EQ(all(*table), "245");
    ASSERT_TRUE(table->setOrder(0));
    table->clearFilter();
    EXPECT_EQ(all(*table), "123456");
    // User text that looks like an expression is only ever a literal.
    ASSERT_TRUE(table->setFilter(quoteLiteral("\" .or. .t. .or. \"'") + " $ NAME"));
    EXPECT_EQ(all(*table), "");
}

TEST_F(IndexTest, DamagedOrForeignIndexIsRebuiltWhenAlone)
{
    table.reset();
    const std::string nsx = dir.file("PEOPLE.NSX");
    const std::string good = xbtest::readAll(nsx);

    struct Case {
        const char* name;
        std::string bytes;
    };
    std::string flipped = good;
    flipped[flipped.size() / 2] ^= 0x5A;
    const Case cases[] = {
        { "garbage", std::string(5000, 'x') },
        { "garbage longer than the index", std::string(good.size() * 3, 'x') },
        { "truncated", good.substr(0, good.size() / 3) },
        { "one byte changed in a page", flipped },
        { "empty", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        xbtest::writeAll(nsx, c.bytes);
        auto t = Table::open(path);
        ASSERT_TRUE(t) << "the table opens without its index";
        t->reset();
        auto fixed = openIndexed();
        ASSERT_TRUE(fixed);
        EXPECT_EQ(all(*fixed), "365421");
        fixed.reset();
        EXPECT_EQ(xbtest::readAll(nsx).size(), good.size()) << "nothing of the old file is left past the end";
    }

    // An index with other tags than asked is replaced, as is one when a rebuild is asked.
    {
        auto t = Table::open(path, ShareMode::Exclusive);
        ASSERT_TRUE((*t)->createIndex({ { "OTHER", "PHONE", false } }));
    }
    auto fixed = openIndexed();
    EXPECT_EQ(fixed->tags().size(), 3u);
    fixed.reset();
    auto rebuilt = openIndexed(true);
    EXPECT_EQ(all(*rebuilt), "365421");
}

// An index file of the earlier layout (keys in UTF-16, leaves unpacked: version 2
// in its header) is damaged to a seat that shares the table, and built again in the
// new layout, in place, at the first open alone.
TEST_F(IndexTest, IndexOfTheEarlierLayoutIsRebuiltAlone)
{
    table.reset();
    const std::string nsx = dir.file("PEOPLE.NSX");
    std::string bytes = xbtest::readAll(nsx);
    const std::string current = bytes.substr(8, 2);
    bytes[8] = 2;
    bytes[9] = 0;
    xbtest::writeAll(nsx, bytes);

    auto other = Table::open(path);   // another seat: nobody can rebuild now
    ASSERT_TRUE(other);
    auto shared = Table::openIndexed(path, xbtest::sampleTags(), false);
    ASSERT_FALSE(shared);
    EXPECT_NE(shared.message().find("색인 파일이 손상되었습니다"), std::string::npos) << shared.message();
    EXPECT_FALSE((*other)->hasIndex());
    EXPECT_NE((*other)->indexProblem().find("색인 파일이 손상되었습니다"), std::string::npos) << (*other)->indexProblem();
    other->reset();

    auto alone = openIndexed();
    ASSERT_TRUE(alone);
    EXPECT_EQ(all(*alone), "365421");
    alone.reset();
    EXPECT_EQ(xbtest::readAll(nsx).substr(8, 2), current);
    EXPECT_FALSE(fileExists(nsx + ".OLD")) << "our own file, not another program's";
}

// Another program's index file of the same name gives way to ours, but is kept
// beside it under a name of its own, once, and the engine says so.
TEST_F(IndexTest, ForeignIndexIsKeptBesideOurs)
{
    table.reset();
    const std::string nsx = dir.file("PEOPLE.NSX");
    std::vector<std::string> notices;
    environment().notice = [&](const std::string& line) { notices.push_back(line); };
    std::string foreign(3 * 1024, '\0');
    foreign.replace(0, 12, "\x01\x00\x00\x00foreign!");
    for (const std::string& kept : { nsx + ".OLD", nsx + ".OLD2" }) {
        SCOPED_TRACE(kept);
        xbtest::writeAll(nsx, foreign);
        auto fixed = openIndexed();
        ASSERT_TRUE(fixed);
        EXPECT_EQ(all(*fixed), "365421");
        fixed.reset();
        EXPECT_EQ(xbtest::readAll(kept), foreign);
        ASSERT_FALSE(notices.empty());
        EXPECT_NE(notices.back().find(kept), std::string::npos) << notices.back();
        // Ours stays: opening again keeps it and sets nothing more aside.
        const std::size_t told = notices.size();
        ASSERT_TRUE(openIndexed());
        EXPECT_EQ(notices.size(), told);
    }
    // A damaged index of ours is rebuilt without being kept.
    std::string damaged = xbtest::readAll(nsx);
    damaged[damaged.size() / 2] ^= 0x5A;
    xbtest::writeAll(nsx, damaged);
    ASSERT_TRUE(openIndexed(true));
    EXPECT_FALSE(fileExists(nsx + ".OLD3"));
}

// A build over a table that is mapped reads only the bytes its keys need from each
// record: a field in the middle, and the deletion flag through deleted().
TEST_F(IndexTest, TagsBuiltOverAMappedTableReadWhatTheirKeysNeed)
{
    ASSERT_TRUE(table->go(2));
    ASSERT_TRUE(table->deleteRecord());
    ASSERT_TRUE(table->commit());
    table.reset();
    auto t = Table::open(path, ShareMode::Exclusive);
    ASSERT_TRUE(t) << t.message();
    for (int round = 0; round < 3; ++round)   // reads enough to map the table
        all(**t);
    ASSERT_TRUE((*t)->createIndex({ { "PHONE", "PHONE", false },
                                    { "FLAGNAME", "iif(deleted(), 'D', 'L') + NAME", false },
                                    { "POINTS", "POINTS", true } }));
    environment().deletedHidden = false;
    ASSERT_TRUE((*t)->setOrder("PHONE"));
    EXPECT_EQ(all(**t), "124635");
    ASSERT_TRUE((*t)->setOrder("FLAGNAME"));
    EXPECT_EQ(all(**t), "236541");
    EXPECT_TRUE(*(*t)->seek("D김철수"));
    EXPECT_EQ((*t)->recNo(), 2u);
    ASSERT_TRUE((*t)->setOrder("POINTS"));
    EXPECT_EQ(all(**t), "245136");
}

// Pack renumbers the records: the index is built anew for the packed table, here and
// for the next seat.
TEST_F(IndexTest, PackLeavesAnIndexOfTheNewRecordNumbers)
{
    for (std::uint32_t gone : { 2u, 5u }) {
        ASSERT_TRUE(table->go(gone));
        ASSERT_TRUE(table->deleteRecord());
        ASSERT_TRUE(table->commit());
    }
    table.reset();
    {
        auto t = Table::open(path, ShareMode::Exclusive);
        ASSERT_TRUE(t) << t.message();
        ASSERT_TRUE((*t)->hasIndex());
        ASSERT_TRUE((*t)->pack());
        ASSERT_TRUE((*t)->setOrder("NAME"));
        EXPECT_EQ(all(**t), "2431");
    }
    table = openIndexed();
    ASSERT_TRUE(table);
    EXPECT_EQ(all(*table), "2431");
    ASSERT_TRUE(table->setOrder(3));
    EXPECT_EQ(all(*table), "3124");
    EXPECT_TRUE(*table->seek(300.0));
    EXPECT_EQ(table->recNo(), 3u);
}

// Zap keeps the tags: the records appended after it are found through them.
TEST_F(IndexTest, ZapLeavesAnEmptyIndexWithTheSameTags)
{
    table.reset();
    {
        auto t = Table::open(path, ShareMode::Exclusive);
        ASSERT_TRUE(t) << t.message();
        ASSERT_TRUE((*t)->zap());
        EXPECT_EQ((*t)->tags().size(), 3u);
        ASSERT_TRUE((*t)->append());
        ASSERT_TRUE((*t)->putString("NAME", "새사람"));
        ASSERT_TRUE((*t)->commit());
    }
    table = openIndexed();
    ASSERT_TRUE(table);
    EXPECT_EQ(all(*table), "1");
    EXPECT_TRUE(*table->seek("새"));
    EXPECT_FALSE(*table->seek("홍길동"));
}

// Records another program adds without our index: a shared seat says the index is
// out of step instead of missing them; the next open alone builds it again.
TEST_F(IndexTest, ForeignAppendIsNoticedAndRebuiltWhenAlone)
{
    auto other = openIndexed();   // a second seat of ours keeps the table shared
    ASSERT_TRUE(other);
    // The appends of our own seats (the fixture's) keep the index in step.
    ASSERT_TRUE(table->seek("홍길동"));
    EXPECT_TRUE(table->found());

    // The other program's append: the record, the end mark, the header's count.
    std::string file = xbtest::readAll(path);
    const std::uint32_t count = std::uint8_t(file[4]);
    const std::size_t headerLength = std::uint8_t(file[8]) | std::uint8_t(file[9]) << 8;
    const std::size_t recordLength = std::uint8_t(file[10]) | std::uint8_t(file[11]) << 8;
    std::string record(recordLength, ' ');
    record.replace(1, 4, "Zoey");
    file.resize(headerLength + count * recordLength);
    file += record + "\x1A";
    file[4] = static_cast<char>(count + 1);
    xbtest::writeAll(path, file);

    for (Table* seat : { table.get(), other.get() }) {
        auto r = seat->seek("Zoey");
        ASSERT_FALSE(r);
        EXPECT_EQ(r.status().kind(), ErrorKind::Damaged);
        EXPECT_NE(r.message().find("색인"), std::string::npos) << r.message();
        EXPECT_FALSE(seat->goTop());
    }
    other.reset();
    table.reset();
    auto alone = openIndexed();
    ASSERT_TRUE(alone);
    ASSERT_TRUE(alone->seek("Zoey"));
    EXPECT_TRUE(alone->found());
    EXPECT_EQ(all(*alone), "3765421");
}

// At the full level the index reaches the disk marked "write in progress", and its
// clean mark is written only after the flush: a power cut during any flush leaves
// an index that says it is damaged, never a clean one with pages of before. After
// the commit other seats find it clean. A commit flushes only the files it wrote:
// an append or a change of keys the index and the table, a change of other fields
// the table alone, a memo value the memo file too.
TEST_F(IndexTest, FullCommitFlushesTheIndexBeforeItsCleanMark)
{
    const std::string nsxPath = dir.file("PEOPLE.NSX"), dbfPath = path, smtPath = dir.file("PEOPLE.SMT");
    const auto marked = [&] { return xbtest::readAll(nsxPath).substr(32, 4) != std::string(4, '\0'); };
    struct Case {
        const char* what;
        ShareMode mode;
        bool bulk;
    };
    double points = 900;
    for (const Case& c : { Case { "shared", ShareMode::Shared, false }, Case { "exclusive", ShareMode::Exclusive, false },
                           Case { "a run", ShareMode::Shared, true } }) {
        SCOPED_TRACE(c.what);
        table.reset();
        auto opened = Table::open(path, c.mode);
        ASSERT_TRUE(opened && (*opened)->hasIndex()) << opened.message();
        Table& t = **opened;
        t.setCommitLevel(CommitLevel::Full);
        ++points;
        int cleanFlushes = 0;
        std::string flushed;   // per commit: i(ndex), t(able), m(emo)
        {
            ScopedSyncWatch watch([&](const std::string& p) {
                if (p == nsxPath) {
                    flushed += 'i';
                    cleanFlushes += marked() ? 0 : 1;
                }
                flushed += p == dbfPath ? "t" : p == smtPath ? "m" : "";
            });
            std::optional<BulkCommit> run;
            if (c.bulk)
                run.emplace(t);
            ASSERT_TRUE(t.append());                        // new keys
            ASSERT_TRUE(t.putString("NAME", "신규"));
            ASSERT_TRUE(t.commit());
            flushed += ' ';
            ASSERT_TRUE(t.go(2));                           // a key moves
            ASSERT_TRUE(t.putNumber("POINTS", points));
            ASSERT_TRUE(t.commit());
            flushed += ' ';
            ASSERT_TRUE(t.go(3));                           // no key moves
            ASSERT_TRUE(t.putLogical("OK", true));
            ASSERT_TRUE(t.commit());
            flushed += ' ';
            ASSERT_TRUE(t.go(4));                           // a memo value, no key moves
            ASSERT_TRUE(t.putMemo("NOTE", "메모"));
            ASSERT_TRUE(t.commit());
            if (run) {
                ASSERT_TRUE(run->finish());
            }
        }
        EXPECT_EQ(flushed, c.bulk ? "   mit" : "it it t mt");
        EXPECT_EQ(cleanFlushes, 0);
        if (c.mode == ShareMode::Shared) {
            EXPECT_FALSE(marked()) << "left marked after the commit";
        }
        opened->reset();
        EXPECT_FALSE(marked()) << "left marked after closing";
        table = openIndexed();
        ASSERT_TRUE(table && table->hasIndex());
        ASSERT_TRUE(table->setOrder("POINTS"));
        auto found = table->seek(points);
        EXPECT_TRUE(found && *found) << "the index kept the change";
    }
}

// A power cut in the middle of a full commit's flush may keep the commit's index
// pages and lose its header (the file then holds the clean mark of before): such
// pages are newer than the mark, which a seat reading them says is damage; the next
// open alone builds the index again.
TEST_F(IndexTest, IndexPagesNewerThanTheCleanMarkAreDamage)
{
    table.reset();
    const std::string nsx = dir.file("PEOPLE.NSX");
    const std::size_t headerBytes = NsxFile::kPageSize * NsxFile::kHeaderPages;
    const std::string before = xbtest::readAll(nsx);
    {
        auto seat = openIndexed();
        ASSERT_TRUE(seat);
        seat->setCommitLevel(CommitLevel::Full);
        ASSERT_TRUE(seat->go(2));
        ASSERT_TRUE(seat->putInt64("POINTS", 777));
        ASSERT_TRUE(seat->commit());
    }
    std::string cut = xbtest::readAll(nsx);
    cut.replace(0, headerBytes, before.substr(0, headerBytes));
    xbtest::writeAll(nsx, cut);

    auto other = openIndexed();   // holds the table, so that the next seat cannot rebuild
    ASSERT_TRUE(other && other->hasIndex());
    ASSERT_TRUE(other->setOrder("POINTS"));
    auto found = other->seek(777.0);
    ASSERT_FALSE(found);
    EXPECT_EQ(found.status().kind(), ErrorKind::Damaged);
    EXPECT_NE(found.message().find("색인 파일이 손상되었습니다"), std::string::npos) << found.message();
    other.reset();

    auto alone = openIndexed();
    ASSERT_TRUE(alone && alone->hasIndex());
    ASSERT_TRUE(alone->setOrder("POINTS"));
    found = alone->seek(777.0);
    EXPECT_TRUE(found && *found) << "built again from the records";
}

// Opening checks the index header only; a damaged page is found where a seat reads
// it, said, and noted in the file, so that the next open alone builds the index again.
TEST_F(IndexTest, DamageFoundInUseIsRebuiltAtTheNextOpenAlone)
{
    for (int i = 0; i < 3000; ++i) {
        ASSERT_TRUE(table->append());
        ASSERT_TRUE(table->putString("NAME", "이름" + std::to_string(i)));
        ASSERT_TRUE(table->putInt64("POINTS", i));
        ASSERT_TRUE(table->commit());
    }
    table.reset();
    const std::string nsx = dir.file("PEOPLE.NSX");
    std::string bytes = xbtest::readAll(nsx);
    const std::size_t pages = bytes.size() / NsxFile::kPageSize;
    ASSERT_GT(pages, NsxFile::kHeaderPages + 6);
    // A byte in the entries of the last page, sealed by its checksum no more.
    bytes[(pages - 1) * NsxFile::kPageSize + 40] ^= 0x5A;
    xbtest::writeAll(nsx, bytes);

    auto damaged = openIndexed();
    ASSERT_TRUE(damaged && damaged->hasIndex()) << "an open reads no page it does not need";
    Status failed;
    for (int order = 1; order <= 3 && failed; ++order) {
        ASSERT_TRUE(damaged->setOrder(order));
        Status s;
        for (s = damaged->goTop(); s && !damaged->eof(); s = damaged->skip()) {
        }
        failed = s;
    }
    ASSERT_FALSE(failed) << "a walk through every order meets the damaged page";
    EXPECT_EQ(failed.kind(), ErrorKind::Damaged);
    EXPECT_NE(failed.message().find("색인 파일이 손상되었습니다"), std::string::npos) << failed.message();
    damaged.reset();

    {
        auto alone = Table::open(path, ShareMode::Exclusive);
        ASSERT_TRUE(alone) << alone.message();
        EXPECT_FALSE((*alone)->hasIndex()) << "the damage was noted";
    }
    table = openIndexed();
    ASSERT_TRUE(table && table->hasIndex());
    for (int order = 1; order <= 3; ++order) {
        ASSERT_TRUE(table->setOrder(order));
        std::size_t n = 0;
        Status s;
        for (s = table->goTop(); s && !table->eof(); s = table->skip())
            ++n;
        EXPECT_TRUE(s) << s.message();
        EXPECT_EQ(n, 3006u) << "order " << order;
    }
}

// Tags built from the records order every entry by its key, then by record number:
// many equal keys, Hangul and other code page text, blanks, negative and zero
// amounts, empty dates, logicals, keys of two fields and both directions, checked
// against the keys made one by one and sorted (seeded; 5,000 records).
TEST_F(IndexTest, BuiltTagsOrderEveryKindOfKeyByKeyThenRecord)
{
    table.reset();
    std::filesystem::remove(path);
    std::filesystem::remove(dir.file("PEOPLE.NSX"));
    ASSERT_TRUE(*Table::create(path, xbtest::sampleFields()));
    auto t = Table::open(path, ShareMode::Exclusive);
    ASSERT_TRUE(t) << t.message();
    const std::vector<std::string> names = { "김민수", "김민", "김", "이서연", "Alice", "alice", "", " 가", "가 나", "鄭", "①②", "똠방각하", "ABCDEFGH김" };
    const std::vector<std::string> phones = { "010", "010-1", "", "02 5", "가" };
    const std::vector<double> amounts = { 0, -0.5, -1200.25, 3.5, 99999.99, -99999.99, 1e-2 };
    const std::vector<std::string> dates = { "", "20240501", "19991231", "20240502" };
    struct Row {
        std::string name, phone, born;
        double amount;
        bool ok;
    };
    std::vector<Row> rows;
    std::mt19937 random(93);
    for (int i = 0; i < 5000; ++i) {
        Row r { names[random() % names.size()], phones[random() % phones.size()], dates[random() % dates.size()],
                amounts[random() % amounts.size()], random() % 3 == 0 };
        ASSERT_TRUE((*t)->append());
        ASSERT_TRUE((*t)->putString("NAME", r.name));
        ASSERT_TRUE((*t)->putString("PHONE", r.phone));
        ASSERT_TRUE((*t)->putNumber("AMOUNT", r.amount));
        ASSERT_TRUE((*t)->putString("BORN", r.born));
        ASSERT_TRUE((*t)->putLogical("OK", r.ok));
        rows.push_back(r);
    }
    ASSERT_TRUE((*t)->commit());
    const auto text = [](const std::string& utf8, int width) { return encodeCharacterKey(cp949::fromUtf8(utf8), width); };
    const auto date = [](const std::string& d) { return d.empty() ? std::string(8, ' ') : d; };
    struct Case {
        TagDef tag;
        std::function<std::string(const Row&)> key;
    };
    const std::vector<Case> cases = {
        { { "NAME", "NAME", false }, [&](const Row& r) { return text(r.name, 20); } },
        { { "NAMEDOWN", "NAME", true }, [&](const Row& r) { return text(r.name, 20); } },
        { { "AMOUNT", "AMOUNT", false }, [&](const Row& r) { return encodeNumericKey(r.amount); } },
        { { "AMOUNTDOWN", "AMOUNT", true }, [&](const Row& r) { return encodeNumericKey(r.amount); } },
        { { "BORN", "BORN", false }, [&](const Row& r) { return date(r.born); } },
        { { "BORNDOWN", "BORN", true }, [&](const Row& r) { return date(r.born); } },
        { { "OK", "OK", false }, [&](const Row& r) { return std::string(r.ok ? "T" : "F"); } },
        { { "PHONENAME", "PHONE+NAME", false },
          [&](const Row& r) { return text(cp949::toUtf8(cp949::padRight(cp949::fromUtf8(r.phone), 14)) + r.name, 34); } },
        { { "BORNNAME", "DTOS(BORN)+NAME", true }, [&](const Row& r) { return date(r.born) + text(r.name, 20); } },
    };
    TagList tags;
    for (const Case& c : cases)
        tags.push_back(c.tag);
    ASSERT_TRUE((*t)->createIndex(tags)) << (*t)->indexProblem();
    for (const Case& c : cases) {
        std::vector<std::uint32_t> expected(rows.size());
        std::iota(expected.begin(), expected.end(), 1u);
        std::stable_sort(expected.begin(), expected.end(), [&](std::uint32_t a, std::uint32_t b) {
            const std::string ka = c.key(rows[a - 1]), kb = c.key(rows[b - 1]);
            return c.tag.descending ? ka > kb : ka < kb;
        });
        ASSERT_TRUE((*t)->setOrder(c.tag.name));
        std::vector<std::uint32_t> seen;
        for (Status s = (*t)->goTop(); !(*t)->eof(); s = (*t)->skip())
            seen.push_back((*t)->recNo());
        EXPECT_EQ(seen, expected) << c.tag.name;
    }
}
