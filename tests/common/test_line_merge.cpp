// The merge of one text two seats changed: a table of the text as read, as changed
// here, as stored by the other seat, and what is saved ("!" where nothing may be).
#include "common/text/line_merge.h"

#include <gtest/gtest.h>

using namespace nq;

namespace {

struct MergeCase {
    const char* name;
    const char* base;
    const char* mine;
    const char* theirs;
    const char* merged;   // "!": refused
};

QStringList lines(const char* text)
{
    const QString t = QString::fromUtf8(text);
    return t.isEmpty() ? QStringList() : t.split(u'|');
}

TEST(LineMerge, KeepsBothSidesOrRefuses)
{
    const MergeCase cases[] = {
        {"nobody else changed it", "가|나|다", "가|나|다라", "가|나|다", "가|나|다라"},
        {"not changed here", "가|나|다", "가|나|다", "가|나|다 고침", "가|나|다 고침"},
        {"different lines changed", "가|나|다", "가 고침|나|다", "가|나|다 고침", "가 고침|나|다 고침"},
        {"neighbouring lines changed", "가|나|다", "가 고침|나|다", "가|나 고침|다", "가 고침|나 고침|다"},
        {"the same change on both", "가|나|다", "가|나 고침|다", "가|나 고침|다", "가|나 고침|다"},
        {"both add a line at the end", "가|나", "가|나|이 PC", "가|나|다른 PC", "가|나|다른 PC|이 PC"},
        {"both add at the top", "가|나", "이 PC|가|나", "다른 PC|가|나", "다른 PC|이 PC|가|나"},
        {"both add the same line", "가|나", "가|나|같은 줄", "가|나|같은 줄", "가|나|같은 줄"},
        {"an empty memo filled on both", "", "이 PC", "다른 PC", "다른 PC|이 PC"},
        {"one adds, the other removes a line", "가|나|다", "가|나|다|라", "가|다", "가|다|라"},
        {"one changes a line the other removed", "가|나|다", "가|나 고침|다", "가|다", "!"},
        {"both change one line", "가|나|다", "가 이 PC|나|다", "가 다른 PC|나|다", "!"},
        {"a line put inside lines the other replaced", "가|나|다|라", "가|나|새 줄|다|라", "가|둘로|라", "!"},
        {"emptied on one, changed on the other", "가|나", "", "가|나 고침", "!"},
        {"lines added around a changed line", "가|나|다", "첫 줄|가|나|다", "가|나 고침|다|끝 줄",
         "첫 줄|가|나 고침|다|끝 줄"},
        {"repeated lines", "-|가|-|나|-", "-|가 고침|-|나|-", "-|가|-|나 고침|-", "-|가 고침|-|나 고침|-"},
    };
    for (const MergeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QStringList> merged = MergeLines(lines(c.base), lines(c.mine), lines(c.theirs));
        const std::string got = merged ? merged->join('|').toStdString() : std::string("!");
        EXPECT_EQ(got, c.merged);
    }
}

TEST(LineMerge, TextsKeptWithCrLfMatchTextsShownWithLf)
{
    // The stored memo keeps CR LF, the box shows LF: read, changed, stored.
    EXPECT_EQ(MergeText("가\n나\n다", "가 고침\n나\n다", "가\r\n나\r\n다 고침"), "가 고침\n나\n다 고침");
    EXPECT_EQ(MergeText("가\r\n나", "가\r\n나\r\n이 PC", "가\r\n나 고침"), "가\r\n나 고침\r\n이 PC");
    EXPECT_EQ(MergeText("가\n나", "가 고침\n나", "가\r\n나"), "가 고침\n나");   // only the line ends differ
    EXPECT_FALSE(MergeText("가\n나", "가 이 PC\n나", "가 다른 PC\r\n나").has_value());
    EXPECT_TRUE(MemoChangedElsewhere("메모").contains("다른 PC"));
}

} // namespace
