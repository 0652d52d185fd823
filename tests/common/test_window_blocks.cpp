// The building blocks of the data windows: function keys that act only through
// enabled buttons, the entry group's states, the unit that writes a record (and
// what it does when another process holds the record), and the long-loop runner.
#include "common/widgets/entry_group.h"
#include "common/data/customer_tables.h"
#include "common/data/event_log.h"
#include "common/data/locked_write.h"
#include "common/widgets/key_map.h"
#include "common/settings/messages.h"
#include "common/settings/owner_window.h"
#include "common/widgets/form_progress.h"
#include "common/data/qt_table.h"
#include "common/widgets/record_loop.h"
#include "common/widgets/table_grid_view.h"
#include "common/widgets/tx_edit.h"
#include "common/data/table_registry.h"
#include "support/seats.h"
#include "support/table_fixture.h"
#include "xbase/environment.h"
#include "xbase/os_file.h"

#include <QApplication>
#include <QDialog>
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

TEST_F(WindowBlocks, ACommandIsDeclaredOnceAndItsKeyPressesItsButton)
{
    QWidget window;
    KeyMap keys(&window);
    QStringList done;
    QPushButton* cancel = keys.add(Qt::Key_Escape, QStringLiteral("저장취소[Esc]"), [&] { done << "cancel"; });
    QPushButton* close = keys.add(Qt::Key_Escape, QStringLiteral("작업완료[Esc]"), [&] { done << "close"; });
    QPushButton* memo = keys.add(0, QStringLiteral("메모장"), [&] { done << "memo"; });
    auto* layout = new QVBoxLayout(&window);
    for (QPushButton* b : {cancel, close, memo})
        layout->addWidget(b);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    EXPECT_EQ(cancel->text(), "저장취소[Esc]");
    EXPECT_EQ(cancel->parentWidget(), &window);
    QTest::keyClick(&window, Qt::Key_Escape);   // the first usable command of the key
    cancel->setEnabled(false);
    QTest::keyClick(&window, Qt::Key_Escape);
    memo->click();                              // a button without a key still acts
    EXPECT_EQ(done, (QStringList{"cancel", "close", "memo"}));
    EXPECT_EQ(keys.button(0), nullptr);

    // The window's own kind of button.
    KeyMap made(&window, [](const QString& caption, QWidget* parent) {
        auto* b = new QPushButton(caption, parent);
        b->setObjectName(QStringLiteral("made"));
        return b;
    });
    EXPECT_EQ(made.add(Qt::Key_F2, QStringLiteral("신규[F2]"), {})->objectName(), "made");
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

// A new entry's values are suggestions (tx_edit.h): those the boxes hold as it begins
// and those the window puts in before the shop's first key or click into a box; what
// the window puts in afterwards (a pick, an address found) is a plain value, and a
// change has none.
TEST_F(WindowBlocks, ANewEntrysValuesAreSuggestionsUntilTheShopTouchesIt)
{
    TestWindow w;
    auto* date = new TxEdit(w.box);
    auto* other = new TxEdit(w.box);
    date->setTextFormat(QStringLiteral("9999.99.99"));
    w.box->setLayout(new QVBoxLayout);
    w.box->layout()->addWidget(date);
    w.box->layout()->addWidget(other);
    EntryGroup group(w.box);
    group.addValueFields({date, other});
    w.showActive();

    other->setText(QStringLiteral("앞서 둔 값"));   // laid out before the entry begins
    group.setState(EntryGroup::State::New);
    date->setText(QStringLiteral("2025.03.15"));
    EXPECT_TRUE(other->holdsSuggestion());
    EXPECT_TRUE(date->holdsSuggestion());
    QTest::mouseClick(other, Qt::LeftButton);
    EXPECT_EQ(other->selectedText(), QStringLiteral("앞서 둔 값"));   // taken whole, as by Tab
    date->setText(QStringLiteral("2025.04.01"));   // put in for what the shop did
    EXPECT_FALSE(date->holdsSuggestion());
    EXPECT_TRUE(other->holdsSuggestion());

    group.setState(EntryGroup::State::Change);
    EXPECT_FALSE(other->holdsSuggestion());
    date->setText(QStringLiteral("2025.03.15"));
    EXPECT_FALSE(date->holdsSuggestion());
    group.setState(EntryGroup::State::New);
    EXPECT_TRUE(date->holdsSuggestion());
}

TEST_F(WindowBlocks, AListButtonThatNeedsARightFollowsItAtEveryState)
{
    TestWindow w;
    EntryGroup group(w.box);
    bool granted = false;
    group.addListButton(w.add, [&] { return granted; });
    group.addListButtons({w.change});
    EXPECT_FALSE(w.add->isEnabled());
    EXPECT_TRUE(w.change->isEnabled());
    granted = true;   // asked again at the next change of state
    group.setState(EntryGroup::State::New);
    EXPECT_FALSE(w.add->isEnabled());
    group.setState(EntryGroup::State::Viewing);
    EXPECT_TRUE(w.add->isEnabled());
}

// The check runs on the appended or locked record before anything is written; when
// it fails nothing is written, an appended record goes again, and only a failure
// with words is a message (the window speaks for one without).
TEST_F(WindowBlocks, TheCheckRunsUnderTheHoldAndItsFailureWritesNothing)
{
    addRecords(1);
    TestWindow w;
    EntryGroup group(w.box);
    std::uint32_t checkedRecord = 0;
    bool held = false;
    xb::Status answer;
    group.setCheck([&](QtTable& t) {
        checkedRecord = t.recNo();
        held = t.engine().recordLocked();
        return answer;
    });
    auto namedCount = [&](const QString& name) {
        int n = 0;
        QtTable fresh;
        EXPECT_TRUE(openBlockTable(fresh));
        xb::Status s;
        for (s = fresh.goTop(); s && !fresh.eof(); s = fresh.skip())
            n += fresh.trimmed("NAME") == name ? 1 : 0;
        EXPECT_TRUE(s.ok()) << s.message();
        return n;
    };
    auto write = [](QtTable& t) { return t.setText("NAME", "검사대상"); };

    struct Case {
        const char* what;
        EntryGroup::State state;
        xb::Status answer;
        int messages;
    };
    const Case cases[] = {
        {"new, refused with words", EntryGroup::State::New,
         xb::Status::failure(xb::ErrorKind::BadInput, "같은 이름이 있습니다."), 1},
        {"new, refused without words", EntryGroup::State::New, xb::Status::failure(xb::ErrorKind::BadInput, {}), 0},
        {"change, refused", EntryGroup::State::Change, xb::Status::failure(xb::ErrorKind::NotFound, "없어졌습니다."), 1},
    };
    for (const Case& c : cases) {
        messages.clear();
        ASSERT_TRUE(table.go(1).ok());
        answer = c.answer;
        group.setState(c.state);
        EXPECT_FALSE(group.saveWith(table, write)) << c.what;
        EXPECT_TRUE(held) << c.what;
        // A new record is checked as appended, then gone again.
        EXPECT_EQ(checkedRecord, c.state == EntryGroup::State::New ? table.recordCount() + 1 : 1u) << c.what;
        EXPECT_EQ(group.state(), c.state) << c.what;   // the user may try again
        EXPECT_EQ(messages.count(), c.messages) << c.what;
        EXPECT_EQ(namedCount("검사대상"), 0) << c.what;
        EXPECT_FALSE(table.engine().recordLocked()) << c.what;
    }
    EXPECT_EQ(messages.lastText(), "없어졌습니다.");
    answer = {};
    group.setState(EntryGroup::State::New);
    EXPECT_TRUE(group.saveWith(table, write));
    EXPECT_EQ(namedCount("검사대상"), 1);
    EXPECT_EQ(namedCount(""), 0);   // the refused appends left no blank record behind
}

// A write that fails after its first fields: nothing of it is committed, and a new
// record appended for it is gone, the table back on the record it stood on.
TEST_F(WindowBlocks, ASaveThatFailsHalfWayWritesNothing)
{
    nq::test::createTable(dataFile(QStringLiteral("NQG.DBF")), nqgFields());
    QtTable goods;
    ASSERT_TRUE(OpenTableNQG(dataDir(), goods, false, false).ok());
    for (const char* name : {"볼펜", "연필"}) {
        ASSERT_TRUE(goods.append().ok());
        ASSERT_TRUE(goods.setText("NQG01", name).ok());
        ASSERT_TRUE(goods.setInteger("NQG02", 5).ok());
        ASSERT_TRUE(goods.unlockRecord().ok());
    }
    QGroupBox box;
    EntryGroup group(&box);
    const auto halfWay = [](QtTable& t) -> xb::Status {
        if (xb::Status s = t.setText("NQG01", "반쯤"); !s)
            return s;
        return t.setInteger("NQG02", 999'999'999'999'999LL);   // wider than the field
    };
    for (const EntryGroup::State state : {EntryGroup::State::Change, EntryGroup::State::New}) {
        messages.clear();
        ASSERT_TRUE(goods.go(2).ok());
        group.setState(state);
        EXPECT_FALSE(group.saveWith(goods, halfWay));
        EXPECT_EQ(messages.count(), 1);
        EXPECT_EQ(goods.recNo(), 2u);
        EXPECT_FALSE(goods.engine().recordLocked());
        QtTable fresh;
        ASSERT_TRUE(OpenTableNQG(dataDir(), fresh, false, false).ok());
        EXPECT_EQ(fresh.recordCount(), 2u);
        ASSERT_TRUE(fresh.go(2).ok());
        EXPECT_EQ(fresh.trimmed("NQG01"), "연필");
        EXPECT_EQ(fresh.integer("NQG02"), 5);
    }
}

// Two seats change one record: with the option a save writes only the boxes this
// seat changed since the change began, so the other seat's change stays; without
// it the record is written as this seat shows it.
TEST_F(WindowBlocks, AChangeWritesOnlyWhatThisSeatChangedWhenAsked)
{
    nq::test::createTable(dataFile(QStringLiteral("NQG.DBF")), nqgFields());
    QtTable goods;
    ASSERT_TRUE(OpenTableNQG(dataDir(), goods, false, false).ok());
    ASSERT_TRUE(goods.append().ok());
    ASSERT_TRUE(goods.setText("NQG01", "볼펜").ok());
    ASSERT_TRUE(goods.unlockRecord().ok());
    ASSERT_TRUE(goods.commit().ok());

    QWidget window;
    auto* box = new QGroupBox(&window);
    for (const char* name : {"xEditNQG01", "xEditNQG02", "xEditNQG03"}) {
        auto* edit = new TxEdit(box);
        edit->setObjectName(QString::fromLatin1(name));
    }
    const WindowFields fields{QStringLiteral("FormFixture"), QStringLiteral("NQG.DBF"),
                              {{"xEditNQG01", "NQG01"},
                               {"xEditNQG02", "NQG02", FieldShape::Integer},
                               {"xEditNQG03", "NQG03", FieldShape::Integer}}};
    for (const bool changedOnly : {true, false}) {
        EntryGroup group(box);
        group.setBindings(FieldBindings::attach(&window, fields));
        group.setWritesChangedOnly(changedOnly);
        ASSERT_TRUE(goods.reread().ok());
        ASSERT_TRUE(group.show(goods).ok());
        group.setState(EntryGroup::State::Change);
        window.findChild<TxEdit*>("xEditNQG02")->setText(changedOnly ? "20" : "30");
        {   // meanwhile another seat
            QtTable other;
            ASSERT_TRUE(OpenTableNQG(dataDir(), other, false, false).ok());
            ASSERT_TRUE(other.goTop().ok());
            ASSERT_TRUE(WriteLocked(other, {{"NQG03", changedOnly ? "7" : "9"}}).ok());
        }
        ASSERT_TRUE(group.saveBound(goods));
        QtTable after;
        ASSERT_TRUE(OpenTableNQG(dataDir(), after, false, false).ok());
        ASSERT_TRUE(after.goTop().ok());
        EXPECT_EQ(after.trimmed("NQG01"), "볼펜");
        EXPECT_EQ(after.integer("NQG02"), changedOnly ? 20 : 30);
        // Without the option this seat's stale 7 goes over the other seat's 9.
        EXPECT_EQ(after.integer("NQG03"), 7) << changedOnly;
    }
    EXPECT_EQ(messages.count(), 0);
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

    EXPECT_FALSE(group.saveWith(table, writer("         9", "보기상태"), &audit));   // viewing saves nothing
    group.setState(EntryGroup::State::New);
    ASSERT_TRUE(group.saveWith(table, writer("         3", "새 고객"), &audit));
    EXPECT_EQ(group.state(), EntryGroup::State::Viewing);
    EXPECT_EQ(table.recordCount(), 3u);

    ASSERT_TRUE(table.seek(QStringLiteral("         1")).value());
    group.setState(EntryGroup::State::Change);
    ASSERT_TRUE(group.saveWith(table, writer("         1", "고친 이름"), &audit));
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
    const bool saved = group.saveWith(
        table, [](QtTable& t) { return t.setText("NAME", "덮어쓰기"); }, &audit);
    xb::environment().lockTimeoutMs = timeout;
    touchFile(dataDir() + "/release");
    ASSERT_TRUE(seat.waitForFinished(20000));
    EXPECT_EQ(seat.exitCode(), 0) << seat.readAll().toStdString();

    EXPECT_FALSE(saved);
    EXPECT_EQ(group.state(), EntryGroup::State::Change);   // the user may try again
    ASSERT_EQ(messages.count(), 1);
    // What was waited for is named after the message: the record another PC holds.
    EXPECT_TRUE(messages.lastText().startsWith(lockedRecordMessage())) << messages.lastText().toStdString();
    EXPECT_TRUE(messages.lastText().contains("사용 중인 레코드입니다")) << messages.lastText().toStdString();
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
        EXPECT_FALSE(group.saveWith(table, [](QtTable& t) { return t.setText("NAME", "덮어쓰기"); }));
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
        EXPECT_TRUE(loop.progress()->isEnabled());
        // A question asked from inside the loop belongs to a window that takes input.
        QDialog question(ownerWindow());
        EXPECT_TRUE(question.isEnabled());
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
