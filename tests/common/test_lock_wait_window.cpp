// The window of a long wait for another seat's lock, against a second process that
// holds the record: a save through the windows' own path shows the wait, names the
// table and record, and gives up on "취소" without writing; short waits stay quiet.
#include "common/data/qt_table.h"
#include "common/settings/messages.h"
#include "common/widgets/entry_group.h"
#include "common/widgets/lock_wait_window.h"
#include "support/seats.h"
#include "support/table_fixture.h"
#include "xbase/environment.h"
#include "xbase/lock_wait.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

using namespace nq;

namespace {

const QString kTable = QStringLiteral("KVM.DBF");

void openTable(QtTable& table, const QString& folder)
{
    table.setFolder(folder);
    table.setTableName(kTable);
    ASSERT_TRUE(table.open().ok());
}

} // namespace

// The other seat: holds record 2 until told to let go.
TEST(LockWaitSeat, HoldsRecordTwo)
{
    const QString folder = QString::fromLocal8Bit(qgetenv("NQ_LOCK_FOLDER"));
    if (folder.isEmpty())
        GTEST_SKIP() << "started by the tests below";
    QtTable table;
    openTable(table, folder);
    ASSERT_TRUE(table.go(2).ok() && table.lockRecord().ok());
    test::touchFile(folder + "/held");
    ASSERT_TRUE(test::waitForFile(folder + "/release", 120000));
}

class LockWaitWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        test::createTable(dir_.filePath(kTable), {{"NAME", xb::FieldType::Character, 10, 0}});
        QtTable table;
        openTable(table, dir_.path());
        for (const char* name : {"A", "B"})
            ASSERT_TRUE(table.append().ok() && table.setText("NAME", name).ok() && table.commit().ok());
        seat_ = test::startSeat("LockWaitSeat.HoldsRecordTwo", {{"NQ_LOCK_FOLDER", dir_.path()}});
        ASSERT_TRUE(test::waitForFile(dir_.filePath("held"), 30000)) << seat_->readAll().toStdString();
        savedTimeout_ = xb::environment().lockTimeoutMs;
    }
    void TearDown() override
    {
        xb::environment().lockTimeoutMs = savedTimeout_;
        release();
    }
    void release()
    {
        if (!seat_)
            return;
        test::touchFile(dir_.filePath("release"));
        EXPECT_TRUE(seat_->waitForFinished(30000));
        EXPECT_EQ(seat_->exitCode(), 0) << seat_->readAll().toStdString();
        seat_.reset();
    }
    // Saves "changed" into record 2 as a window saves.
    bool save(QtTable& table)
    {
        EntryGroup group(nullptr);
        group.setState(EntryGroup::State::Change);
        EXPECT_TRUE(table.go(2).ok());
        return group.saveWith(table, [](QtTable& t) { return t.setText("NAME", "changed"); });
    }
    QString storedName()
    {
        QtTable table;
        openTable(table, dir_.path());
        EXPECT_TRUE(table.go(2).ok());
        return table.text("NAME").trimmed();
    }

    // A wait on record 2 held by the seat, given up by `cancel` once the window is up:
    // the window named the table and the record, the save wrote nothing.
    void expectGivenUp(const std::function<void(LockWaitWindow*)>& cancel)
    {
        LockWaitWindowWatch& watch = InstallLockWaitWindow();
        const int shownBefore = watch.windowsShown();
        xb::environment().lockTimeoutMs = 60000;
        QString shown;
        bool waitCursor = false;
        // What the user sees once the window is up, then the user gives the wait up.
        QTimer user;
        user.setInterval(20);
        QObject::connect(&user, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* window = dynamic_cast<LockWaitWindow*>(w);
                if (!window || !window->isVisible())
                    continue;
                shown = window->text();
                waitCursor = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
                cancel(window);
            }
        });
        user.start();
        MessageRecorder messages;
        QtTable table;
        openTable(table, dir_.path());
        QElapsedTimer timer;
        timer.start();
        EXPECT_FALSE(save(table));
        EXPECT_LT(timer.elapsed(), 30000) << "the cancel ended the wait";
        user.stop();
        EXPECT_EQ(watch.windowsShown(), shownBefore + 1);
        EXPECT_TRUE(shown.contains(kTable) && shown.contains(QStringLiteral("레코드 2번"))) << shown.toStdString();
        EXPECT_TRUE(waitCursor);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(messages.count(), 1) << "the save says it did not save";
        table.close();
        release();
        EXPECT_EQ(storedName(), "B");
    }

    QTemporaryDir dir_;
    std::unique_ptr<QProcess> seat_;
    int savedTimeout_ = 0;
};

TEST_F(LockWaitWindowTest, ALongWaitNamesTableAndRecordAndCancelWritesNothing)
{
    expectGivenUp([](LockWaitWindow* window) { window->cancelButton()->click(); });
}

// Esc gives the wait up as 취소 does (it used to hide the window, shown again at once).
TEST_F(LockWaitWindowTest, EscGivesTheWaitUpAsCancelDoes)
{
    expectGivenUp([](LockWaitWindow* window) { QTest::keyClick(window, Qt::Key_Escape); });
}

TEST_F(LockWaitWindowTest, WaitsWithAShortLimitShowNothing)
{
    LockWaitWindowWatch& watch = InstallLockWaitWindow();
    const int shownBefore = watch.windowsShown();
    MessageRecorder messages;
    QtTable table;
    openTable(table, dir_.path());
    // A handle's own short wait (the caller's call log keeps one), and a short
    // limit for the whole process.
    xb::setLockWait(table.engine(), 1500);
    EXPECT_FALSE(save(table));
    xb::setLockWait(table.engine(), -1);
    xb::environment().lockTimeoutMs = 1000;
    EXPECT_FALSE(save(table));
    EXPECT_EQ(watch.windowsShown(), shownBefore);
    EXPECT_EQ(messages.count(), 2);
    table.close();
    release();
    EXPECT_EQ(storedName(), "B");
}
