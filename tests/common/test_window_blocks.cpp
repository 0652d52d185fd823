// The building blocks of the data windows: function keys that act only through
// enabled buttons, the entry group's states, the unit that writes a record (and
// what it does when another process holds the record), and the long-loop runner.
#include "common/widgets/entry_group.h"
#include "common/data/event_log.h"
#include "common/widgets/key_map.h"
#include "common/settings/messages.h"
#include "common/widgets/form_progress.h"
#include "common/data/qt_table.h"
#include "common/widgets/record_loop.h"
#include "common/widgets/table_grid_view.h"
#include "common/data/table_registry.h"
#include "support/seats.h"
#include "support/table_fixture.h"
#include "xbase/environment.h"
#include "xbase/os_file.h"

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QVBoxLayout>

#include <cerrno>
#include <cstring>

using namespace nq;
using nq::test::touchFile;
using nq::test::waitForFile;

namespace {

const xb::FieldList kFields = {{"NUM", xb::FieldType::Character, 10, 0}, {"NAME", xb::FieldType::Character, 20, 0}};
const xb::TagList kTags = {{"NUM", "NUM", false}, {"NAME", "NAME", false}};

// A window with the usual buttons of a data window.
struct TestWindow {
    QWidget window;
    QGroupBox* box = new QGroupBox(&window);
    QPushButton* add = new QPushButton(QStringLiteral("신규[F2]"), &window);
    QPushButton* change = new QPushButton(QStringLiteral("수정[F3]"), &window);
    QPushButton* save = new QPushButton(QStringLiteral("저장[F12]"), &window);
    QPushButton* cancel = new QPushButton(QStringLiteral("취소[Esc]"), &window);
    QLineEdit* name = new QLineEdit(box);
    KeyMap keys{&window};

    TestWindow()
    {
        auto* layout = new QVBoxLayout(&window);
        for (QWidget* w : {static_cast<QWidget*>(box), static_cast<QWidget*>(add), static_cast<QWidget*>(change),
                           static_cast<QWidget*>(save), static_cast<QWidget*>(cancel)})
            layout->addWidget(w);
        keys.bind(Qt::Key_F2, add);
        keys.bind(Qt::Key_F3, change);
        keys.bind(Qt::Key_F12, save);
        keys.bind(Qt::Key_Escape, cancel);
    }
    void showActive()
    {
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
};

class WindowBlocks : public nq::test::DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        nq::test::createTable(dataFile(QStringLiteral("BLOCK.DBF")), kFields);
        nq::test::createTable(dataFile(QStringLiteral("KVEVENT.DBF")), findTable("KVEVENT.DBF")->fields);
        ASSERT_TRUE(openBlockTable(table));
        ASSERT_TRUE(OpenEventLog(dataDir(), log, false).ok());
    }

    bool openBlockTable(QtTable& t) const
    {
        t.setFolder(dataDir());
        t.setTableName(QStringLiteral("BLOCK.DBF"));
        return t.openIndexed(kTags, false, 1).ok();
    }

    void addRecords(int count)
    {
        for (int n = 1; n <= count; ++n) {
            ASSERT_TRUE(table.append().ok());
            ASSERT_TRUE(table.setText("NUM", QStringLiteral("%1").arg(n, 10)).ok());
            ASSERT_TRUE(table.setText("NAME", QStringLiteral("이름%1").arg(n)).ok());
            ASSERT_TRUE(table.commit().ok());
        }
    }

    MessageRecorder messages;
    QtTable table;
    QtTable log;
};

TEST_F(WindowBlocks, AKeyPressesItsButtonOnlyWhileTheButtonIsEnabledAndVisible)
{
    TestWindow w;
    w.showActive();
    int added = 0, cancelled = 0;
    QObject::connect(w.add, &QPushButton::clicked, [&] { ++added; });
    QObject::connect(w.cancel, &QPushButton::clicked, [&] { ++cancelled; });

    QTest::keyClick(w.name, Qt::Key_F2);   // from any widget of the window
    EXPECT_EQ(added, 1);
    w.add->setEnabled(false);
    QTest::keyClick(w.name, Qt::Key_F2);
    w.add->setEnabled(true);
    w.add->hide();
    QTest::keyClick(w.name, Qt::Key_F2);
    EXPECT_EQ(added, 1);
    QTest::keyClick(w.name, Qt::Key_Escape);
    EXPECT_EQ(cancelled, 1);
    QTest::keyClick(w.name, Qt::Key_F5);   // not in this window's map
    EXPECT_EQ(w.keys.button(Qt::Key_F5), nullptr);
    w.window.setEnabled(false);            // a long loop has the window
    EXPECT_FALSE(w.keys.press(Qt::Key_Escape));
    EXPECT_EQ(cancelled, 1);
}

TEST_F(WindowBlocks, TheEntryGroupShowsItsStateAndEnablesByIt)
{
    TestWindow w;
    EntryGroup group(w.box);
    group.addListButtons({w.add, w.change});
    group.addEntryButtons({w.save, w.cancel});
    group.addValueFields({w.name});

    struct Expect {
        EntryGroup::State state;
        const char* caption;
        bool listEnabled;
    };
    for (const Expect& e : {Expect{EntryGroup::State::Viewing, "자료조회", true},
                            Expect{EntryGroup::State::New, "신규입력", false},
                            Expect{EntryGroup::State::Change, "자료수정", false}}) {
        group.setState(e.state);
        EXPECT_EQ(w.box->title(), QString::fromUtf8(e.caption));
        EXPECT_EQ(w.add->isEnabled(), e.listEnabled) << e.caption;
        EXPECT_EQ(w.change->isEnabled(), e.listEnabled) << e.caption;
        EXPECT_EQ(w.save->isEnabled(), !e.listEnabled) << e.caption;
        EXPECT_EQ(w.cancel->isEnabled(), !e.listEnabled) << e.caption;
        EXPECT_EQ(w.name->isReadOnly(), e.listEnabled) << e.caption;
    }
    group.setCaptions(QStringLiteral("조회"), QStringLiteral("입력"), QStringLiteral("수정"));
    EXPECT_EQ(w.box->title(), "수정");
    group.setState(EntryGroup::State::Viewing);
    EXPECT_EQ(w.box->title(), "조회");
}

TEST_F(WindowBlocks, SavingAppendsOnlyInTheNewStateAndLogsTheCaptionAsAction)
{
    addRecords(2);
    TestWindow w;
    EntryGroup group(w.box);
    group.setCaptions(QStringLiteral("조회"), QStringLiteral("입력"), QStringLiteral("수정"));
    const EventRecord audit{&log, kEventCustomer, QStringLiteral("NUM")};
    auto writer = [](const QString& num, const QString& name) {
        return [=](QtTable& t) {
            xb::Status s = t.setText("NUM", num);
            return s ? t.setText("NAME", name) : s;
        };
    };

    EXPECT_FALSE(group.save(table, writer("         9", "보기상태"), &audit));   // viewing saves nothing
    group.setState(EntryGroup::State::New);
    ASSERT_TRUE(group.save(table, writer("         3", "새 고객"), &audit));
    EXPECT_EQ(group.state(), EntryGroup::State::Viewing);
    EXPECT_EQ(table.recordCount(), 3u);

    ASSERT_TRUE(table.seek(QStringLiteral("         1")).value());
    group.setState(EntryGroup::State::Change);
    ASSERT_TRUE(group.save(table, writer("         1", "고친 이름"), &audit));
    EXPECT_EQ(table.recordCount(), 3u);
    EXPECT_EQ(table.trimmed("NAME"), "고친 이름");
    EXPECT_FALSE(table.engine().recordLocked());

    ASSERT_EQ(log.recordCount(), 2u);
    ASSERT_TRUE(log.goTop().ok());
    EXPECT_EQ(log.trimmed("KVEVENT04"), "입력");
    EXPECT_EQ(log.text("KVEVENT05"), "         3");
    ASSERT_TRUE(log.skip().ok());
    EXPECT_EQ(log.trimmed("KVEVENT04"), "수정");
    EXPECT_EQ(log.trimmed("KVEVENT03"), "NQM");
    EXPECT_EQ(messages.count(), 0);
}

// The other seat of the lock test: holds record 1 until told to let go.
TEST(EntrySeat, HoldsTheFirstRecord)
{
    const QByteArray dir = qgetenv("NQ_HOLD_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "started by FailsCleanlyOnARecordAnotherProcessHolds";
    const QString root = QString::fromLocal8Bit(dir);
    QtTable t;
    t.setFolder(root);
    t.setTableName(QStringLiteral("BLOCK.DBF"));
    ASSERT_TRUE(t.open().ok());
    ASSERT_TRUE(t.go(1).ok());
    ASSERT_TRUE(t.lockRecord().ok());
    touchFile(root + "/held");
    ASSERT_TRUE(waitForFile(root + "/release", 30000));
}

TEST_F(WindowBlocks, FailsCleanlyOnARecordAnotherProcessHolds)
{
    addRecords(1);
    const auto process = nq::test::startSeat(QStringLiteral("EntrySeat.HoldsTheFirstRecord"),
                                             {{QStringLiteral("NQ_HOLD_DIR"), dataDir()}});
    QProcess& seat = *process;
    ASSERT_TRUE(waitForFile(dataDir() + "/held", 20000)) << seat.readAll().toStdString();

    const int timeout = xb::environment().lockTimeoutMs;
    xb::environment().lockTimeoutMs = 200;
    TestWindow w;
    EntryGroup group(w.box);
    group.setState(EntryGroup::State::Change);
    const EventRecord audit{&log, kEventCustomer, QStringLiteral("NUM")};
    ASSERT_TRUE(table.go(1).ok());
    const bool saved = group.save(
        table, [](QtTable& t) { return t.setText("NAME", "덮어쓰기"); }, &audit);
    xb::environment().lockTimeoutMs = timeout;
    touchFile(dataDir() + "/release");
    ASSERT_TRUE(seat.waitForFinished(20000));
    EXPECT_EQ(seat.exitCode(), 0) << seat.readAll().toStdString();

    EXPECT_FALSE(saved);
    EXPECT_EQ(group.state(), EntryGroup::State::Change);   // the user may try again
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.lastText(), lockedRecordMessage());
    EXPECT_EQ(log.recordCount(), 0u);
    QtTable fresh;
    ASSERT_TRUE(openBlockTable(fresh));
    ASSERT_TRUE(fresh.go(1).ok());
    EXPECT_EQ(fresh.trimmed("NAME"), "이름1");
}

// A write the file refuses is no other seat's hold: the user hears what failed.
TEST_F(WindowBlocks, AFailingWriteIsToldAsAFileErrorNotAsARecordInUse)
{
    addRecords(1);
    TestWindow w;
    EntryGroup group(w.box);
    group.setState(EntryGroup::State::Change);
    ASSERT_TRUE(table.go(1).ok());
    {
        xb::ScopedFileFault broken("BLOCK.DBF", 0, xb::FaultOn::Write);
        EXPECT_FALSE(group.save(table, [](QtTable& t) { return t.setText("NAME", "덮어쓰기"); }));
        QtTable fresh;   // opened as it is: opening with the index could write
        fresh.setFolder(dataDir());
        fresh.setTableName(QStringLiteral("BLOCK.DBF"));
        ASSERT_TRUE(fresh.open().ok());
        ASSERT_TRUE(fresh.go(1).ok());
        EXPECT_EQ(fresh.trimmed("NAME"), "이름1");
    }
    EXPECT_EQ(group.state(), EntryGroup::State::Change);   // the user may try again
    ASSERT_EQ(messages.count(), 1);
    const QString told = messages.lastText();
    EXPECT_TRUE(told.startsWith(QStringLiteral("파일을 읽거나 쓰지 못했습니다."))) << told.toStdString();
    EXPECT_TRUE(told.contains(QString::fromLocal8Bit(std::strerror(EIO)))) << told.toStdString();
}

TEST_F(WindowBlocks, TheLoopRunnerFreezesTheWindowAndStopsWhenCancelled)
{
    addRecords(10);
    ASSERT_TRUE(table.setOrder(QStringLiteral("NAME")).ok());
    ASSERT_TRUE(table.seek(QStringLiteral("이름5")).value());
    TestWindow w;
    TableGridView grid(table, {{"NUM", "번호", 80}}, &w.window);
    w.showActive();
    QApplication::processEvents();
    int added = 0;
    QObject::connect(w.add, &QPushButton::clicked, [&] { ++added; });

    RecordLoop loop(table, QStringLiteral("작업"));
    loop.freeze(&w.window);
    QStringList seen;
    const int done = loop.run([&](QtTable& t) {
        seen << t.trimmed("NAME");
        EXPECT_TRUE(t.controlsDisabled());
        EXPECT_FALSE(w.add->isEnabled());
        EXPECT_FALSE(w.keys.press(Qt::Key_F2));   // no other action can start
        EXPECT_FALSE(grid.gridModel()->moveTableTo(0));
        EXPECT_TRUE(loop.progress()->isVisible());
        if (seen.size() == 3)
            loop.progress()->stopButton()->click();
        return true;
    });
    EXPECT_EQ(done, 3);
    EXPECT_TRUE(loop.cancelled());
    EXPECT_EQ(seen, (QStringList{"이름1", "이름10", "이름2"}));   // in the table's order
    EXPECT_EQ(added, 0);
    EXPECT_TRUE(w.add->isEnabled());
    EXPECT_FALSE(table.controlsDisabled());
    EXPECT_EQ(table.trimmed("NAME"), "이름5");   // back on its record and order
    EXPECT_EQ(table.order(), 2);
    QApplication::processEvents();
    EXPECT_EQ(grid.gridModel()->cellText(grid.currentIndex().row(), 0).trimmed(), "5");

    // A window disabled before the loop stays disabled after it.
    w.save->setEnabled(false);
    RecordLoop all(table, QStringLiteral("작업"));
    all.freeze(w.save);
    EXPECT_EQ(all.run([](QtTable&) { return true; }), 10);
    EXPECT_FALSE(all.cancelled());
    EXPECT_FALSE(w.save->isEnabled());
}

} // namespace
