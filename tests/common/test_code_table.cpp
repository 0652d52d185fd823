// The pick lists of KVWITH.DBF without a screen: the search, the column shifts of
// insert and delete (one column moves, the others stay), the save, the import's
// store step and the multiple selection.
#include "common/data/code_table.h"
#include "common/data/qt_table.h"
#include "common/data/table_registry.h"
#include "support/code_table_fixture.h"

using namespace nq;
using CodeTable = nq::test::CodeTableTest;

namespace {

// KVM04 and KVM26 are two separate lists in the same records, one column each; the tests check
// that working on one leaves the other in place.
const QString kClass = QStringLiteral("KVM04");
const QString kPosition = QStringLiteral("KVM26");

// numbered("항목", 3) gives 항목1, 항목2 and 항목3; SearchModes takes 30 of them and overwrites three.
QStringList numbered(const QString& stem, int count)
{
    QStringList values;
    for (int i = 1; i <= count; ++i)
        values << stem + QString::number(i);
    return values;
}

// Two lists side by side: classes A to D and positions p to s.
std::vector<std::map<QString, QString>> fourRecords()
{
    // Record n holds the n-th class and the n-th position, so a shift in one column shows up
    // against the other, fixed one.
    return {{{kClass, "A"}, {kPosition, "p"}},
            {{kClass, "B"}, {kPosition, "q"}},
            {{kClass, "C"}, {kPosition, "r"}},
            {{kClass, "D"}, {kPosition, "s"}}};
}

} // namespace

TEST(CodeTableLayout, InstalledWithTheListsAndTheirWidths)
{
    // The lookup takes the file name in lower case and still finds KVWITH.DBF.
    const TableDef* def = findTable("kvwith.dbf");
    ASSERT_NE(def, nullptr);
    ASSERT_EQ(def->fields.size(), 18u);
    EXPECT_EQ(def->fields[11].name, "KVB0211");
    EXPECT_EQ(def->fields[11].width, 12);
    EXPECT_EQ(def->fields[12].width, 4);
    EXPECT_EQ(def->fields[14].name, "KVLST03");
    EXPECT_EQ(def->fields[14].width, 52);
    EXPECT_TRUE(def->tags.empty());

    // The list name matches in any case: kvb021 and KVB021 both give the pair KVB0211 and KVB0212,
    // while KVB022 is a one-column list.
    EXPECT_EQ(codeListColumns(QStringLiteral("kvb021")).first, QStringLiteral("KVB0211"));
    EXPECT_EQ(codeListColumns(QStringLiteral("KVB021")).second, QStringLiteral("KVB0212"));
    EXPECT_FALSE(codeListColumns(QStringLiteral("KVB022")).twoColumns());
    // sequenceText right-aligns the number in four characters: 7 becomes three blanks and "7".
    EXPECT_EQ(sequenceText(7), QStringLiteral("   7"));
}

TEST(CodeTableLayout, CaptionsByFieldAndTheDefault)
{
    EXPECT_EQ(pickerCaption(QStringLiteral("KVB021")), QStringLiteral(" 금전적요"));
    EXPECT_EQ(pickerCaption(QStringLiteral("KVFRONT09")), QStringLiteral(" 처 리 자"));
    EXPECT_EQ(pickerCaption(QStringLiteral("KVC15")), QStringLiteral(" 종목"));
    EXPECT_EQ(pickerCaption(QStringLiteral("KVMS04")), QStringLiteral(" 테이블"));
    // A field with no caption of its own gets the same " 테이블" that KVMS04 has.
    EXPECT_EQ(pickerCaption(QStringLiteral("NOSUCH")), QStringLiteral(" 테이블"));
}

TEST_F(CodeTable, SearchModes)
{
    QStringList values = numbered(QStringLiteral("항목"), 30);
    // Records 1, 3 and 5 hold the values the cases aim at: 남서울 contains 서울 without starting with
    // it, 서울지점 starts with it, and Seoul differs from the searched seoul only in case.
    values[0] = QStringLiteral("남서울");
    values[2] = QStringLiteral("서울지점");
    values[4] = QStringLiteral("Seoul");
    addColumn(kClass, values);

    struct Case {
        const char* name;
        std::uint32_t from;
        const char* text;
        SearchStart start;
        bool prefixOnly;
        std::uint32_t expected;
    };
    // A search that finds nothing is still no error and leaves the table on the last record, 30,
    // which is why every miss expects 30; with prefixOnly the search from the first record passes
    // 남서울 at record 1 and stops at 서울지점 at record 3.
    const Case cases[] = {
        {"substring finds the first in record order", 10, "서울", SearchStart::First, false, 1},
        {"find next goes on from the record after", 1, "서울", SearchStart::AfterCurrent, false, 3},
        {"prefix skips a value that only contains it", 10, "서울", SearchStart::First, true, 3},
        {"text is trimmed", 10, "  서울지  ", SearchStart::First, true, 3},
        {"case-sensitive", 1, "seoul", SearchStart::First, false, 30},
        {"no wrapping: nothing after the last hit", 3, "서울", SearchStart::AfterCurrent, false, 30},
        {"slash and number jumps", 1, "/25", SearchStart::First, false, 25},
        {"a jump past the end stands on the last", 1, "/99", SearchStart::First, false, 30},
        {"bare slash with Enter: first record", 12, "/", SearchStart::First, false, 1},
        {"bare slash with find next: the next one", 12, "/", SearchStart::AfterCurrent, false, 13},
        {"filter-like text is only text", 1, "\" .or. .t. .or. \"", SearchStart::First, false, 30},
    };
    QtTable table;
    ASSERT_TRUE(OpenCodeTable(dataDir(), table, false).ok());
    for (const Case& c : cases) {
        // Each case positions the table itself, so no case depends on where the previous one left
        // it.
        ASSERT_TRUE(table.go(c.from).ok());
        ASSERT_TRUE(searchCodeList(table, kClass, QString::fromUtf8(c.text), c.start, c.prefixOnly).ok()) << c.name;
        EXPECT_EQ(table.recNo(), c.expected) << c.name;
    }
}

TEST_F(CodeTable, InsertInTheMiddleMovesOneColumnAndGrowsTheTable)
{
    addRecords(fourRecords());
    QtTable table;
    ASSERT_TRUE(OpenCodeTable(dataDir(), table, false).ok());
    ASSERT_TRUE(table.go(2).ok());
    ASSERT_TRUE(insertBlankEntry(table, codeListColumns(kClass)).ok());

    // The blank entry goes right after the current one, at record 3, and the table stands on it.
    EXPECT_EQ(table.recNo(), 3u);
    EXPECT_EQ(column(kClass), (QStringList{"A", "B", "", "C", "D"}));
    // C and D move down one, D into a new fifth record, while the positions stay where they were
    // and only gain the new record's blank.
    EXPECT_EQ(column(kPosition), (QStringList{"p", "q", "r", "s", ""}));
    EXPECT_EQ(recordCount(), 5u);
}

TEST_F(CodeTable, InsertAtTheLastRecordOrOnAnEmptyTable)
{
    QtTable table;
    ASSERT_TRUE(OpenCodeTable(dataDir(), table, false).ok());
    ASSERT_TRUE(insertBlankEntry(table, codeListColumns(kClass)).ok());
    // On an empty table the insert appends record 1 and stands on it.
    EXPECT_EQ(table.recNo(), 1u);
    EXPECT_EQ(column(kClass), (QStringList{""}));

    ASSERT_TRUE(table.setText(kClass, QStringLiteral("A")).ok());
    ASSERT_TRUE(table.commit().ok());
    // The entry is committed and its record unlocked before the next insert, as every setText in
    // these tests is followed.
    ASSERT_TRUE(table.unlockRecord().ok());
    ASSERT_TRUE(insertBlankEntry(table, codeListColumns(kClass)).ok());
    // Inserting on the last record appends a new record after it.
    EXPECT_EQ(table.recNo(), 2u);
    EXPECT_EQ(column(kClass), (QStringList{"A", ""}));
}

// Another seat changed the list after this one last read it: the insert and the delete
// work on the table as it is now, so the other seat's value is moved, not lost.
TEST_F(CodeTable, InsertAndDeleteWorkOnTheListAsItIsNow)
{
    addColumn(kClass, {"A", "B", "C"});
    QtTable mine;
    ASSERT_TRUE(OpenCodeTable(dataDir(), mine, false).ok());
    // mine reads the list as A, B and C before the other seat's change.
    const xb::Result<QStringList> before = readCodeColumn(mine, kClass);
    ASSERT_TRUE(before) << before.message();
    EXPECT_EQ(before->size(), 3);
    ASSERT_TRUE(mine.go(1).ok());

    QtTable other;
    ASSERT_TRUE(OpenCodeTable(dataDir(), other, false).ok());
    ASSERT_TRUE(other.go(3).ok());
    ASSERT_TRUE(other.setText(kClass, QStringLiteral("X")).ok());
    ASSERT_TRUE(other.commit().ok());
    ASSERT_TRUE(other.unlockRecord().ok());

    ASSERT_TRUE(insertBlankEntry(mine, codeListColumns(kClass)).ok());
    // The shifted value is X, not the C that mine read, so the insert moved the column as the
    // table holds it now.
    EXPECT_EQ(column(kClass), (QStringList{"A", "", "B", "X"}));

    ASSERT_TRUE(other.go(1).ok());
    ASSERT_TRUE(other.setText(kClass, QStringLiteral("Y")).ok());
    ASSERT_TRUE(other.commit().ok());
    ASSERT_TRUE(other.unlockRecord().ok());
    ASSERT_TRUE(mine.go(2).ok());
    // mine stands on the blank at record 2; the delete pulls B and X up, keeps the other seat's Y
    // at record 1 and leaves the last record blank.
    ASSERT_TRUE(deleteCurrentEntry(mine, codeListColumns(kClass)).ok());
    EXPECT_EQ(column(kClass), (QStringList{"Y", "B", "X", ""}));
}

TEST_F(CodeTable, DeleteMovesUpAndKeepsTheRecords)
{
    addRecords({{{kClass, "A"}, {kPosition, "p"}}, {{kClass, "B"}, {kPosition, "q"}}, {{kClass, "C"}, {kPosition, "r"}}});
    QtTable table;
    ASSERT_TRUE(OpenCodeTable(dataDir(), table, false).ok());
    ASSERT_TRUE(table.go(2).ok());
    ASSERT_TRUE(deleteCurrentEntry(table, codeListColumns(kClass)).ok());
    // The table stays on record 2, which now holds C, and the record count stays at 3: the last
    // record keeps a blank instead of being removed.
    EXPECT_EQ(table.recNo(), 2u);
    EXPECT_EQ(column(kClass), (QStringList{"A", "C", ""}));
    EXPECT_EQ(column(kPosition), (QStringList{"p", "q", "r"}));
}

TEST_F(CodeTable, DeletingTheOnlyEntryLeavesOneBlankAndAnEmptyTableHasNothingToDelete)
{
    QtTable table;
    ASSERT_TRUE(OpenCodeTable(dataDir(), table, false).ok());
    const xb::Result<bool> empty = codeListEmpty(table);
    ASSERT_TRUE(empty) << empty.message();
    EXPECT_TRUE(*empty);
    // Deleting from an empty list is ok and changes nothing; no record is made.
    EXPECT_TRUE(deleteCurrentEntry(table, codeListColumns(kClass)).ok());
    EXPECT_EQ(recordCount(), 0u);

    addColumn(kClass, {"A"});
    // The same QtTable object is opened again after addColumn wrote the one entry.
    ASSERT_TRUE(OpenCodeTable(dataDir(), table, false).ok());
    const xb::Result<bool> filled = codeListEmpty(table);
    ASSERT_TRUE(filled) << filled.message();
    EXPECT_FALSE(*filled);
    ASSERT_TRUE(deleteCurrentEntry(table, codeListColumns(kClass)).ok());
    // The only entry's record stays, blanked.
    EXPECT_EQ(column(kClass), (QStringList{""}));
    EXPECT_EQ(recordCount(), 1u);
}

TEST_F(CodeTable, TheTwoColumnListMovesAndSavesBothColumns)
{
    // The two columns of this list, KVB0211 and KVB0212, move together; KVB022 is a separate list
    // in the same records.
    const CodeListColumns cash = codeListColumns(kTwoColumnList);
    addRecords({{{"KVB0211", "매출"}, {"KVB0212", "수입"}, {"KVB022", "이자"}},
                {{"KVB0211", "임대료"}, {"KVB0212", "지출"}, {"KVB022", "수수료"}}});
    QtTable table;
    ASSERT_TRUE(OpenCodeTable(dataDir(), table, false).ok());
    // Inserting after record 1 moves 임대료 and 지출 down together, while KVB022 keeps its values and
    // only gains the new record's blank.
    ASSERT_TRUE(insertBlankEntry(table, cash).ok());   // on record 1
    EXPECT_EQ(table.recNo(), 2u);
    ASSERT_TRUE(saveCurrentEntry(table, cash, QStringLiteral("잡수입"), QStringLiteral("수입")).ok());
    // A save that is not on the last record moves on to the next one, here from 2 to 3; the next
    // test shows a save on the last record staying put.
    EXPECT_EQ(table.recNo(), 3u);
    EXPECT_EQ(column("KVB0211"), (QStringList{"매출", "잡수입", "임대료"}));
    EXPECT_EQ(column("KVB0212"), (QStringList{"수입", "수입", "지출"}));
    EXPECT_EQ(column("KVB022"), (QStringList{"이자", "수수료", ""}));

    ASSERT_TRUE(table.go(1).ok());
    // Both columns move up from record 2, and the last record is blanked in both.
    ASSERT_TRUE(deleteCurrentEntry(table, cash).ok());
    EXPECT_EQ(column("KVB0211"), (QStringList{"잡수입", "임대료", ""}));
    EXPECT_EQ(column("KVB0212"), (QStringList{"수입", "지출", ""}));
}

TEST_F(CodeTable, SaveOnTheLastRecordStaysThere)
{
    addColumn(kClass, {"A", "B"});
    QtTable table;
    ASSERT_TRUE(OpenCodeTable(dataDir(), table, false).ok());
    ASSERT_TRUE(table.go(2).ok());
    ASSERT_TRUE(saveCurrentEntry(table, codeListColumns(kClass), QStringLiteral("거래처분류명칭"), {}).ok());
    EXPECT_EQ(table.recNo(), 2u);
    // 거래처분류명칭 is seven Korean characters of two bytes each, so ten bytes keep the first five.
    EXPECT_EQ(column(kClass), (QStringList{"A", "거래처분류"}));   // cut to 10 bytes
}

// A sheet shorter than the list writes its own rows and nothing past them; a longer one
// appends records for the rows the table lacks.
TEST_F(CodeTable, ImportStoresExactlyTheSheetsRows)
{
    addRecords(fourRecords());
    QtTable table;
    ASSERT_TRUE(OpenCodeTable(dataDir(), table, false).ok());
    // The class list takes only each row's first cell, so 무시 is dropped; the sheet's two rows
    // overwrite records 1 and 2, and records 3 and 4 keep C and D.
    ASSERT_TRUE(storeImportedRows(table, codeListColumns(kClass), {{"일반", "무시"}, {"VIP"}}).ok());
    EXPECT_EQ(column(kClass), (QStringList{"일반", "VIP", "C", "D"}));
    EXPECT_EQ(column(kPosition), (QStringList{"p", "q", "r", "s"}));

    QVector<int> steps;
    // This list takes the first two cells of each row; a one-cell row leaves the second column
    // blank.
    ASSERT_TRUE(storeImportedRows(table, codeListColumns(kTwoColumnList),
                                  {{"매출", "수입"}, {"a"}, {"b"}, {"c"}, {"d", "지출"}},
                                  [&](int i) { steps << i; return true; })
                    .ok());
    // The callback is handed each row index in order from 0 and returns true to go on.
    EXPECT_EQ(steps, (QVector<int>{0, 1, 2, 3, 4}));
    // The fifth row has no record yet, so one is appended, and KVM04 gets a blank in it.
    EXPECT_EQ(recordCount(), 5u);
    EXPECT_EQ(column("KVB0211"), (QStringList{"매출", "a", "b", "c", "d"}));
    EXPECT_EQ(column("KVB0212"), (QStringList{"수입", "", "", "", "지출"}));
    EXPECT_EQ(column(kClass), (QStringList{"일반", "VIP", "C", "D", ""}));

    // The callback turns false at row 1, so only x is written and y never reaches record 2;
    // stopping this way still returns ok.
    ASSERT_TRUE(storeImportedRows(table, codeListColumns(kClass), {{"x"}, {"y"}}, [](int i) { return i < 1; }).ok());
    EXPECT_EQ(column(kClass), (QStringList{"x", "VIP", "C", "D", ""}));
}

// A cell longer than its column (KVM04 holds 10 bytes) is stored cut at a whole
// character, never through a Korean one, and each cut is named by its row and column.
TEST_F(CodeTable, AnImportedCellLongerThanItsColumnIsStoredCutAndNamed)
{
    addRecords(fourRecords());
    QtTable table;
    ASSERT_TRUE(OpenCodeTable(dataDir(), table, false).ok());
    QStringList cuts;
    ASSERT_TRUE(storeImportedRows(table, codeListColumns(kClass), {{"ABCDEFGHIJK"}, {"A거래처분류"}, {"거래처분류"}}, {},
                                  &cuts)
                    .ok());
    // "ABCDEFGHIJK" is 11 bytes and loses K; "A거래처분류" is 1 + 10 bytes and a cut at 10 would split
    // 류, so it keeps 9 bytes; "거래처분류" is exactly 10, is stored whole and gets no message; record 4
    // keeps D.
    EXPECT_EQ(column(kClass), (QStringList{"ABCDEFGHIJ", "A거래처분", "거래처분류", "D"}));
    // Each message gives the sheet's row counted from 1 and the column by its letter.
    EXPECT_EQ(cuts, (QStringList{"엑셀 1행: A열 10자(한글 5자)를 넘으므로 \"ABCDEFGHIJ\"까지만 넣었습니다.",
                                 "엑셀 2행: A열 10자(한글 5자)를 넘으므로 \"A거래처분\"까지만 넣었습니다."}));
}

TEST(CodeTableSelection, ToggleSortsJoinsAndBlankEmptiesTheText)
{
    MultiSelection set;
    // With nothing toggled, choose returns its own argument trimmed.
    EXPECT_EQ(set.choose(QStringLiteral(" 직원 ")), QStringLiteral("직원"));

    MultiSelection many;
    many.toggle(QStringLiteral("친구"));
    many.toggle(QStringLiteral("가족 "));
    many.toggle(QStringLiteral("직원"));
    // Values are trimmed ("가족 " included), and the text lists them sorted and joined by commas.
    EXPECT_EQ(many.text(), QStringLiteral("가족,직원,친구"));
    many.toggle(QStringLiteral("직원"));
    EXPECT_EQ(many.text(), QStringLiteral("가족,친구"));
    // Once anything is toggled, choose returns the toggled text and ignores its argument.
    EXPECT_EQ(many.choose(QStringLiteral("이웃")), QStringLiteral("가족,친구"));

    many.toggle(QStringLiteral("   "));
    // A blank toggle leaves the text empty while the set still counts as not empty; the next real
    // toggle (이웃) brings the earlier entries back beside it.
    EXPECT_EQ(many.text(), QString());
    EXPECT_FALSE(many.isEmpty());
    many.toggle(QStringLiteral("이웃"));
    EXPECT_EQ(many.text(), QStringLiteral("가족,이웃,친구"));

    MultiSelection blank;
    // choose on a blank with nothing toggled gives an empty string and leaves the set empty.
    EXPECT_EQ(blank.choose(QString()), QString());
    EXPECT_TRUE(blank.isEmpty());
}
