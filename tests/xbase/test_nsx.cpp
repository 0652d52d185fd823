/*
 * Tests the NsxFile tag index through its public calls: building tags from key lists, reopening,
 * soft and exact seeks, batched changes, cursors that outlive changes from another handle, and
 * locking between handles. Randomized cases keep a std::set, ordered by TagOrder the way a tag
 * orders its entries, next to the file and compare walks, entry counts and seeks against it.
 * modelSeek predicts where a prefix seek must land, and expectSameAsModel drives those comparisons
 * from a fixed-seed generator so every run repeats the same operations.
 */
#include "nsx_test_support.h"

#include "xbase/cp949.h"
#include "xbase/index_key.h"
#include "xbase/nsx_file.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

using namespace xb;
using namespace nsxtest;

namespace {

// Converts the UTF-8 text to CP949 before encoding, so a key built here compares the same way as a
// key built from CP949 text directly.
std::string charKey(const char* utf8, int width) { return encodeCharacterKey(cp949::fromUtf8(utf8), width); }

// A failed create is only recorded as a test failure, and the caller gets nullptr, so callers must
// check the pointer before using it.
std::unique_ptr<NsxFile> createFile(const std::string& path, NsxAccess access = NsxAccess::Exclusive)
{
    auto file = NsxFile::create(path, access);
    EXPECT_TRUE(file.ok()) << file.message();
    return file.ok() ? std::move(*file) : nullptr;
}

// The entries of a tag in the order the tag keeps them: ascending keys, or descending
// keys; equal keys by record number either way.
struct TagOrder {
    // Flips only the key comparison; record numbers stay ascending in both directions. For
    // example, descending order gives ("B",1), ("B",2), ("A",0).
    bool descending;
    bool operator()(const Entry& a, const Entry& b) const
    {
        if (a.first != b.first)
            return descending ? a.first > b.first : a.first < b.first;
        return a.second < b.second;
    }
};
using Model = std::set<Entry, TagOrder>;

// Where seek(prefix) must stand: the first entry not before the prefix in tag order.
Model::const_iterator modelSeek(const Model& model, const std::string& prefix, bool descending)
{
    for (auto it = model.begin(); it != model.end(); ++it) {
        // Compares only the key's first prefix.size() bytes, so an empty prefix compares equal to
        // every key and the seek stands on the first entry.
        const int c = it->first.compare(0, prefix.size(), prefix);
        // Ascending keys AA, AB, BA with prefix "AC" land on BA. Descending keys BA, AB, AA with
        // the same prefix skip BA (greater) and land on AB.
        if (descending ? c <= 0 : c >= 0)
            return it;
    }
    return model.end();
}

void expectSameAsModel(NsxFile& file, int tag, const Model& model, std::mt19937& random,
                       const std::vector<std::string>& prefixes)
{
    const std::vector<Entry> expected(model.begin(), model.end());
    ASSERT_EQ(walk(file, tag), expected);
    // The same walk with its flag set must give the identical list.
    ASSERT_EQ(walk(file, tag, true), expected);
    ASSERT_EQ(*file.entryCount(tag), model.size());
    // Direction comes from the file's own tag info, so a tag stored in the wrong direction shows
    // up as seek mismatches.
    const bool descending = file.tags()[static_cast<std::size_t>(tag)].descending;
    for (int i = 0; i < 20; ++i) {
        const std::string& prefix = prefixes[random() % prefixes.size()];
        NsxCursor cursor = file.cursor(tag);
        auto found = cursor.seek(prefix);
        ASSERT_TRUE(found.ok()) << found.message();
        auto it = modelSeek(model, prefix, descending);
        // The cursor is valid exactly when the model has an entry at or after the prefix in tag
        // order.
        ASSERT_EQ(cursor.valid(), it != model.end());
        if (it == model.end())
            continue;
        EXPECT_EQ(Entry(cursor.key(), cursor.recNo()), *it);
        // Seek reports true only when the key it stands on actually begins with the prefix; a soft
        // landing on a later key reports false.
        EXPECT_EQ(*found, it->first.compare(0, prefix.size(), prefix) == 0);
        // a step either way from a seek lands where the model says
        ASSERT_TRUE(cursor.next().ok());
        auto after = std::next(it);
        ASSERT_EQ(cursor.valid(), after != model.end());
        if (after != model.end()) {
            EXPECT_EQ(Entry(cursor.key(), cursor.recNo()), *after);
        }
    }
}

struct ModelCase {
    int width;          // characters of the key: long keys make deep trees
    bool descending;
    // Also sets the check interval (operations / 5), so it must be at least 5.
    int operations;
    // Shared: every change goes to the file at once, only its changed entries
    // (through the file's mapping), and each check reads the pages back from the file.
    NsxAccess access = NsxAccess::Exclusive;
    // Record numbers drawn from 1 to this: past 2^24 a leaf needs four bytes for them.
    std::uint32_t records = 2000;
};

class NsxModel : public ::testing::TestWithParam<ModelCase> {};

} // namespace

TEST(Nsx, CreateAddTagsAndReopen)
{
    TempDir dir;
    const std::string path = dir.file("T.NSX");
    {
        auto file = createFile(path);
        ASSERT_TRUE(file);
        KeyList names(characterKeyLength(10));
        names.add(charKey("홍길동", 10), 1);
        names.add(charKey("김철수", 10), 2);
        names.add(charKey("강감찬", 10), 3);
        // Fields are name, expression, descending, key type and key length; NAME is ascending over
        // CP949 names.
        ASSERT_TRUE(file->addTag({"NAME", "NQM05", false, KeyType::Character, characterKeyLength(10)}, std::move(names)).ok());
        KeyList amounts(numericKeyLength);
        for (std::uint32_t r = 1; r <= 3; ++r)
            amounts.add(encodeNumericKey(100.0 - 60 * r), r);
        ASSERT_TRUE(file->addTag({"AMOUNT", "NQM07", true, KeyType::Numeric, 8}, std::move(amounts)).ok());
        // "name" matches the existing NAME when case is ignored, as findTag does below, and the
        // tag is expected to be refused.
        EXPECT_FALSE(file->addTag({"name", "X", false, KeyType::Character, 10}, KeyList(10)).ok());
        KeyList wrong(10);
        // A 5-byte key in a list of 10-byte keys must make addTag fail.
        wrong.add("short", 1);
        EXPECT_FALSE(file->addTag({"OTHER", "X", false, KeyType::Character, 10}, std::move(wrong)).ok());
    }
    // The exclusive handle closed at the end of the block above, so a shared open can succeed.
    auto file = NsxFile::open(path, NsxAccess::Shared);
    ASSERT_TRUE(file.ok()) << file.message();
    ASSERT_EQ((*file)->tags().size(), 2u);
    const TagInfo& amount = (*file)->tags()[1];
    EXPECT_EQ(amount.name, "AMOUNT");
    EXPECT_EQ(amount.expression, "NQM07");
    EXPECT_TRUE(amount.descending);
    EXPECT_EQ(amount.keyType, KeyType::Numeric);
    // Tag lookup ignores case and returns -1 for an unknown name.
    EXPECT_EQ((*file)->findTag("amount"), 1);
    EXPECT_EQ((*file)->findTag("none"), -1);

    std::vector<std::uint32_t> byName;
    for (const Entry& e : walk(**file, 0))
        byName.push_back(e.second);
    EXPECT_EQ(byName, (std::vector<std::uint32_t>{3, 2, 1})); // 강 < 김 < 홍
    std::vector<double> amounts;
    for (const Entry& e : walk(**file, 1))
        amounts.push_back(decodeNumericKey(e.first));
    // Descending numeric order: largest first.
    EXPECT_EQ(amounts, (std::vector<double>{40, -20, -80}));

    NsxCursor cursor = (*file)->cursor(0);
    auto found = cursor.seek(encodeCharacterPrefix(cp949::fromUtf8("김")));
    ASSERT_TRUE(found.ok());
    EXPECT_TRUE(*found);
    EXPECT_EQ(cursor.recNo(), 2u);
    found = cursor.seek(encodeCharacterPrefix(cp949::fromUtf8("나")));   // soft: stands on the next key
    EXPECT_FALSE(*found);
    EXPECT_EQ(cursor.recNo(), 1u);
    // 히 sorts after every stored name, so the seek finds nothing and leaves the cursor invalid.
    found = cursor.seek(encodeCharacterPrefix(cp949::fromUtf8("히")));
    EXPECT_FALSE(*found);
    EXPECT_FALSE(cursor.valid());
    EXPECT_TRUE((*file)->verify().ok());
}

// A build sorts by the first key bytes and then settles ties by the rest of the key
// and the record number: keys that share their start, arriving in random order, in
// both directions; an entry given twice is refused.
TEST(Nsx, BuildOrdersKeysThatShareTheirStart)
{
    TempDir dir;
    auto file = createFile(dir.file("B.NSX"));
    ASSERT_TRUE(file);
    std::mt19937 random(77);
    const std::vector<const char*> starts = {"가나다라", "가나다마", "ABCD", "ABCE"};
    const std::vector<const char*> rests = {"", "가", "A", "B", "나다", "Z가"};
    Model up(TagOrder{false}), down(TagOrder{true});
    KeyList keys(characterKeyLength(12));
    while (up.size() < 3000) {
        const std::string text = cp949::fromUtf8(std::string(starts[random() % starts.size()]) + rests[random() % rests.size()]
                                                 + rests[random() % rests.size()]);
        const Entry e(encodeCharacterKey(text, 12), random() % 5000 + 1);
        // Only entries new to the model reach the key list, so the list holds no duplicate.
        if (up.insert(e).second) {
            down.insert(e);
            keys.add(e.first, e.second);
        }
    }
    // The copy gets one duplicate entry added, to test the refusal below.
    KeyList twice = keys;
    twice.add(up.begin()->first, up.begin()->second);
    // Passed as an lvalue, so keys stays intact for the DOWN tag.
    ASSERT_TRUE(file->addTag(characterTag("UP", 12, false), keys).ok());
    ASSERT_TRUE(file->addTag(characterTag("DOWN", 12, true), std::move(keys)).ok());
    EXPECT_FALSE(file->addTag(characterTag("TWICE", 12, false), std::move(twice)).ok());
    EXPECT_EQ(walk(*file, 0), std::vector<Entry>(up.begin(), up.end()));
    EXPECT_EQ(walk(*file, 1), std::vector<Entry>(down.begin(), down.end()));
    EXPECT_TRUE(file->verify().ok());
}

TEST(Nsx, ChangesAndCountsInOneBatch)
{
    TempDir dir;
    auto file = createFile(dir.file("B.NSX"), NsxAccess::Shared);
    ASSERT_TRUE(file->addTag(characterTag("A", 4), KeyList(characterKeyLength(4))).ok());
    // Every change up to endChange forms one batch.
    ASSERT_TRUE(file->beginChange().ok());
    for (std::uint32_t r = 1; r <= 2000; ++r)
        ASSERT_TRUE(file->insert(0, charKey(std::to_string(r % 7).c_str(), 4), r).ok());
    // Record 3 already has key "3" because 3 % 7 = 3.
    EXPECT_FALSE(file->insert(0, charKey("3", 4), 3).ok());     // already there
    // Record 4 carries key "4", not "3".
    EXPECT_FALSE(file->remove(0, charKey("3", 4), 4).ok());     // not there
    EXPECT_FALSE(file->insert(0, "too short", 1).ok());
    ASSERT_TRUE(file->endChange().ok());
    // The three refused calls above leave the count at exactly the 2000 successful inserts.
    EXPECT_EQ(*file->entryCount(0), 2000u);
    EXPECT_TRUE(file->verify().ok());
    // equal keys follow record numbers
    NsxCursor cursor = file->cursor(0);
    ASSERT_TRUE(*cursor.seek(charKey("3", 4)));
    EXPECT_EQ(cursor.recNo(), 3u);
    ASSERT_TRUE(cursor.next().ok());
    // 10 is the next record with 10 % 7 = 3.
    EXPECT_EQ(cursor.recNo(), 10u);
}

// A cursor finds its place again by key and record number after the file changed
// under it, whether this handle or another one changed it.
TEST(Nsx, CursorFindsItsPlaceAfterChanges)
{
    TempDir dir;
    const std::string path = dir.file("C.NSX");
    auto writer = createFile(path, NsxAccess::Shared);
    KeyList keys(8);
    for (std::uint32_t r = 1; r <= 300; ++r)
        keys.add(encodeNumericKey(r * 10), r);
    ASSERT_TRUE(writer->addTag({"N", "N", false, KeyType::Numeric, 8}, std::move(keys)).ok());
    auto reader = NsxFile::open(path, NsxAccess::ReadOnly);
    ASSERT_TRUE(reader.ok());
    NsxCursor cursor = (*reader)->cursor(0);
    ASSERT_TRUE(*cursor.seek(encodeNumericKey(1500)));

    ASSERT_TRUE(writer->remove(0, encodeNumericKey(1500), 150).ok());
    ASSERT_TRUE(cursor.next().ok());   // its entry is gone: the next is the one after it
    EXPECT_EQ(cursor.recNo(), 151u);

    // Key 1505 falls between the removed 1500 and 1510 (record 151), right before the cursor.
    ASSERT_TRUE(writer->insert(0, encodeNumericKey(1505), 999).ok());
    ASSERT_TRUE(cursor.prev().ok());
    EXPECT_EQ(cursor.recNo(), 999u);
    ASSERT_TRUE(cursor.prev().ok());
    EXPECT_EQ(cursor.recNo(), 149u);

    // This removes keys 1000 to 2000, including 1490 where the cursor now stands; the remove for
    // 150 must fail because it is already gone.
    for (std::uint32_t r = 100; r <= 200; ++r)   // remove everything around it, its page too (150 went above)
        ASSERT_EQ(writer->remove(0, encodeNumericKey(r * 10), r).ok(), r != 150) << r;
    ASSERT_TRUE(cursor.next().ok());
    // 1505 (record 999) survives because record 999 is outside the removed range.
    EXPECT_EQ(cursor.recNo(), 999u);
    ASSERT_TRUE(cursor.next().ok());
    EXPECT_EQ(cursor.recNo(), 201u);
    EXPECT_TRUE((*reader)->verify().ok());

    auto found = cursor.seekEntry(encodeNumericKey(2010), 201);
    ASSERT_TRUE(found.ok());
    EXPECT_TRUE(*found);
    found = cursor.seekEntry(encodeNumericKey(2010), 202);
    EXPECT_FALSE(*found);
    // (2010, 202) is absent; the cursor stands on the next entry in order, key 2020 with record
    // 202.
    EXPECT_EQ(cursor.recNo(), 202u);
    EXPECT_FALSE((*reader)->insert(0, encodeNumericKey(1), 1).ok()); // read-only handle

    // A read span keeps writers out until it ends; then the cursor sees their change.
    ASSERT_TRUE((*reader)->beginRead().ok());
    ASSERT_TRUE(cursor.first().ok());
    // A short timeout makes the blocked insert below fail instead of waiting long.
    writer->setLockTimeout(50);
    EXPECT_FALSE(writer->insert(0, encodeNumericKey(0), 1000).ok());
    (*reader)->endRead();
    ASSERT_TRUE(writer->insert(0, encodeNumericKey(0), 1000).ok());
    // The cursor stood on key 10 (record 1); the new key 0 is now before it.
    ASSERT_TRUE(cursor.prev().ok());
    EXPECT_EQ(cursor.recNo(), 1000u);
}

TEST(Nsx, ExclusiveHandleKeepsOthersOut)
{
    TempDir dir;
    const std::string path = dir.file("X.NSX");
    auto owner = createFile(path, NsxAccess::Exclusive);
    ASSERT_TRUE(owner->addTag(characterTag("A", 2), KeyList(characterKeyLength(2))).ok());
    // The open must give up after the given timeout while the exclusive handle is alive.
    auto other = NsxFile::open(path, NsxAccess::Shared, 50);
    EXPECT_FALSE(other.ok());
    // Closing the owner releases its lock, and its tag must be on disk for the next open.
    owner.reset();
    other = NsxFile::open(path, NsxAccess::Shared, 50);
    ASSERT_TRUE(other.ok()) << other.message();
    EXPECT_EQ((*other)->tags().size(), 1u);
}

TEST_P(NsxModel, MatchesAnOrderedSetThroughInsertsAndRemoves)
{
    const ModelCase param = GetParam();
    TempDir dir;
    const std::string path = dir.file("M.NSX");
    std::mt19937 random(1234);
    const std::vector<const char*> parts = {"A", "B", "가", "나", "Z"};
    const auto randomText = [&] {
        std::string text;
        // Texts have 0 to 3 parts, so empty keys and long runs of equal keys occur.
        for (int n = static_cast<int>(random() % 4); n > 0; --n)
            text += cp949::fromUtf8(parts[random() % parts.size()]);
        return text;
    };
    // The empty prefix exercises a seek to the very first entry.
    std::vector<std::string> prefixes = {""};
    for (int i = 0; i < 40; ++i)
        prefixes.push_back(encodeCharacterPrefix(randomText()));

    Model model(TagOrder{param.descending});
    auto file = createFile(path, param.access);
    KeyList initial(characterKeyLength(param.width));
    while (model.size() < 300) {
        Entry e(encodeCharacterKey(randomText(), param.width), random() % param.records + 1);
        if (model.insert(e).second)
            initial.add(e.first, e.second);
    }
    // a second tag in the same file, in the other direction, takes pages from the same free list
    ASSERT_TRUE(file->addTag(characterTag("T", param.width, param.descending), initial).ok());
    ASSERT_TRUE(file->addTag(characterTag("OTHER", param.width, !param.descending), std::move(initial)).ok());

    for (int op = 1; op <= param.operations; ++op) {
        // The first two thirds mostly insert (65%) to grow deep trees; the last third mostly
        // removes (30% inserts).
        const bool grow = op < param.operations * 2 / 3;
        if (random() % 100 < (grow ? 65u : 30u)) {
            Entry e(encodeCharacterKey(randomText(), param.width), random() % param.records + 1);
            const bool fresh = model.insert(e).second;
            // Tag 0 must accept an entry exactly when the model found it new.
            ASSERT_EQ(file->insert(0, e.first, e.second).ok(), fresh);
            ASSERT_TRUE(file->insert(1, e.first, e.second).ok() || !fresh);
        } else if (!model.empty()) {
            // Picks an existing entry at random, so both removes must succeed.
            auto it = std::next(model.begin(), static_cast<long>(random() % model.size()));
            ASSERT_TRUE(file->remove(0, it->first, it->second).ok());
            ASSERT_TRUE(file->remove(1, it->first, it->second).ok());
            model.erase(it);
        }
        // Full verification and model comparison run five times over the run, on tag 0 only.
        if (op % (param.operations / 5) == 0) {
            ASSERT_TRUE(file->verify().ok()) << file->verify().message();
            expectSameAsModel(*file, 0, model, random, prefixes);
        }
    }
    while (!model.empty()) { // down to nothing: the tree shrinks back to one empty leaf
        auto it = model.begin();
        ASSERT_TRUE(file->remove(0, it->first, it->second).ok());
        model.erase(it);
    }
    file.reset();
    auto reopened = NsxFile::open(path, NsxAccess::Shared);
    ASSERT_TRUE(reopened.ok()) << reopened.message();
    EXPECT_TRUE((*reopened)->verify().ok()) << (*reopened)->verify().message();
    EXPECT_TRUE(walk(**reopened, 0).empty());
    // Tag 1 was never emptied: its stored count must still match a walk after reopening.
    EXPECT_EQ(walk(**reopened, 1).size(), *(*reopened)->entryCount(1));
}

// Widths 4 to 300 vary tree depth; the last case draws record numbers up to 40,000,000, past 2^24,
// so leaves need four-byte record numbers.
INSTANTIATE_TEST_SUITE_P(Shapes, NsxModel,
                         ::testing::Values(ModelCase{100, false, 6000}, ModelCase{100, true, 6000},
                                           ModelCase{4, false, 6000}, ModelCase{4, true, 3000},
                                           ModelCase{100, false, 3000, NsxAccess::Shared},
                                           ModelCase{300, false, 6000}, ModelCase{300, true, 3000, NsxAccess::Shared},
                                           ModelCase{4, false, 6000, NsxAccess::Exclusive, 40000000u}));
