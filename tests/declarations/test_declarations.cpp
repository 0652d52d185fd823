// Every field binding and grid column that the windows declare names a field of its
// table's registered layout, wide enough for what the binding writes.
#include "common/widgets/window_declarations.h"

#include <gtest/gtest.h>

namespace {

TEST(Declarations, EveryDeclaredFieldAndColumnIsInItsTable)
{
    ASSERT_FALSE(nq::declaredColumns().empty()) << "no window declared anything: the libraries were not linked whole";
    const QStringList problems = nq::declarationProblems();
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
}

} // namespace
