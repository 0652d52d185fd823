// The caller's memo (the big pop-up's F11 and the call list's 저장 both save through
// SaveCallerMemo) is a change of the customer's record: a user without the right to
// change is refused by name and the memo file stays as it was.
#include "caller/caller_records.h"

#include "common/data/person_keys.h"
#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "common/settings/rights.h"
#include "common/settings/routines_files.h"
#include "common/settings/settings_files.h"
#include "platform/path_resolver.h"
#include "support/side_fixture.h"
#include "support/table_fixture.h"

#include <QPlainTextEdit>

using namespace nq;

using CallerMemoRight = test::DataFolderTest;

TEST_F(CallerMemoRight, AUserWithoutTheRightToChangeCannotSaveTheMemo)
{
    test::createInstalledTables(dataDir());
    const Owner owner{OwnerKind::Customer, ManagementNumber("7")};
    test::addRecord("NQM.DBF", {{"KVM05", owner.paddedNumber()}, {"KVM01", "홍길동"}});
    const QString path = joinPath(GetDataFolder(), owner.memoFile());
    ASSERT_TRUE(SaveMemoFile(QStringList{"첫 메모"}, path).ok());
    ASSERT_TRUE(WritePassNoUse("N").ok());
    for (const char* rep : {"N", "Y"}) {
        SCOPED_TRACE(rep);
        ASSERT_TRUE(WriteStringSetting("PASS", "REP", rep).ok());
        MessageRecorder messages;
        QPlainTextEdit memo;
        memo.setPlainText("첫 메모\n둘째 줄");
        const bool saved = SaveCallerMemo(memo, MemoAsRead{{"첫 메모"}, OpenedLine::None}, owner);
        QStringList lines;
        LoadListFile(lines, path);
        if (QLatin1String(rep) == QLatin1String("N")) {
            EXPECT_FALSE(saved);
            EXPECT_EQ(messages.texts(), QStringList{NoWriteRightMessage(WriteRight::Change)});
            EXPECT_EQ(lines, QStringList{"첫 메모"});
        } else {
            EXPECT_TRUE(saved);
            EXPECT_EQ(lines, (QStringList{"첫 메모", "둘째 줄"}));
        }
    }
}
