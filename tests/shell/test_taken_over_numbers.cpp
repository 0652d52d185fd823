// A new record saved under a number a deleted record's data is left under, in every
// window that asks whether to take that data over: after "yes" the record keeps it.
// The memo file is the one such record the window itself writes: an empty memo box
// leaves it as it was, typed lines go on top of it.
#include "companies/form_corp_main.h"
#include "customers/form_nq_point.h"

#include "common/data/person_keys.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "common/settings/routines_files.h"
#include "common/text/routines_text.h"
#include "common/data/customer_tables.h"
#include "platform/path_resolver.h"
#include "support/side_fixture.h"
#include "support/table_fixture.h"
#include "support/window_controls.h"

#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>

#include <functional>
#include <memory>

using namespace nq;
using namespace nq::test;

namespace {

const QString kLeftLine = QStringLiteral("전 소유자의 메모 한 줄");

// A window that asks the question, as the shop opens it from the menu.
struct TakeOverWindow {
    const char* name;
    OwnerKind kind;
    const char* table;   // where the live records are
    xb::Status (*openTable)(const QString&, QtTable&, bool, bool);
    const char* memoBox;
    std::function<std::unique_ptr<QWidget>()> open;
};

const TakeOverWindow kWindows[] = {
    {"customers", OwnerKind::Customer, "NQM.DBF", OpenTableNQM, "MemoNQM", [] { return std::make_unique<FormNQPoint>(); }},
    {"companies", OwnerKind::Company, "KVC.DBF", OpenTableKVC, "MemoKVC", [] { return std::make_unique<FormCorpMain>(); }},
};

class TakenOverNumbers : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        createInstalledTables(dataDir());
        ASSERT_TRUE(QDir().mkpath(dataFile("LOG")));
        ASSERT_TRUE(QDir().mkpath(programDir() + "/LOG"));
        ASSERT_TRUE(WritePassNoUse("Y").ok());
    }

    MessageRecorder messages;
};

} // namespace

TEST_F(TakenOverNumbers, TheNewRecordKeepsTheMemoItWasAskedToTakeOver)
{
    const struct {
        const char* typed;   // the memo box of the new record
        QStringList stored;
    } memos[] = {
        {"", {kLeftLine}},
        {"새 업무 메모", {QStringLiteral("새 업무 메모"), kLeftLine}},
    };
    for (const TakeOverWindow& w : kWindows) {
        // Records 3 and 7 live; each one deleted under 8, 9, ... left its memo.
        addRecord(w.table, {{"KVM05", ManagementNumber("3")}, {"KVM01", "셋"}});
        addRecord(w.table, {{"KVM05", ManagementNumber("7")}, {"KVM01", "일곱"}});
        int number = 8;
        for (const auto& memo : memos) {
            SCOPED_TRACE(std::string(w.name) + " / memo \"" + memo.typed + "\"");
            const Owner owner{w.kind, ManagementNumber(QString::number(number))};
            const QString memoPath = joinPath(GetDataFolder(), owner.memoFile());
            ASSERT_TRUE(SaveMemoFile(QStringList{kLeftLine}, memoPath).ok());

            std::unique_ptr<QWidget> window = w.open();
            showActive(window.get());
            pressKey(window.get(), Qt::Key_F2);
            typeInto(window.get(), "xEditKVM05", QString::number(number));
            typeInto(window.get(), "xEditKVM01", "NEWCO");
            control<QPlainTextEdit>(window.get(), w.memoBox)->setPlainText(QString::fromUtf8(memo.typed));
            messages.queueAnswer(true);
            pressKey(window.get(), Qt::Key_F12);
            ASSERT_EQ(messages.count(), 1) << messages.texts().join(" | ").toStdString();
            EXPECT_TRUE(messages.lastText().contains("이 번호로 저장하면")) << messages.lastText().toStdString();
            messages.clear();

            QtTable t;
            ASSERT_TRUE(w.openTable(GetDataFolder(), t, false, false).ok());
            bool saved = false;
            for (std::uint32_t r = 1; r <= t.recordCount(); ++r) {
                ASSERT_TRUE(t.go(r).ok());
                saved |= !t.deleted() && t.text("KVM05") == owner.number && t.trimmed("KVM01") == "NEWCO";
            }
            EXPECT_TRUE(saved);
            QStringList lines;
            LoadListFile(lines, memoPath);
            EXPECT_EQ(lines, memo.stored);
            // The memo box shows the record's memo as stored.
            EXPECT_EQ(control<QPlainTextEdit>(window.get(), w.memoBox)->toPlainText().split('\n').first(),
                      memo.stored.first());
            window->close();
            ++number;
        }
    }
}
