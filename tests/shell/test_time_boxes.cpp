// A time typed into any window reaches its table whole or not at all: consultations
// (KVFRONT02), the points entry's 거래시간 and the stock dialog's 해당시간 (NQS02), the
// planner's slot time (TIME\KV<year>.DBF). Each window is driven with real keys: 9,
// the keypad's point, 30; 9:30 pasted over what the box holds; 9:5 with the save key
// pressed at once, the caret still in the box; 2575, a time that is none, refused by
// the box's caption with nothing written. The tables are read back.
#include "books/form_year_main.h"
#include "books/planner_days.h"
#include "customers/form_kv_front.h"
#include "customers/form_nq_books.h"
#include "customers/form_nq_g_out.h"

#include "common/data/customer_tables.h"
#include "common/data/period_tables.h"
#include "common/data/person_keys.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/data/table_registry.h"
#include "common/settings/messages.h"
#include "common/widgets/tx_edit.h"
#include "platform/clock.h"
#include "support/box_probe.h"
#include "support/side_fixture.h"
#include "support/table_fixture.h"
#include "support/window_controls.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>

using namespace nq;
using nq::test::clickAt;
using nq::test::control;
using nq::test::Edge;
using nq::test::pressKey;
using nq::test::typeInto;

namespace {

// What the shop enters into the time box, which it reached by a click and Ctrl+A.
enum class Entry { KeypadPoint, Pasted, SavedAtOnce, NoTime };

void enter(TxEdit* box, Entry entry)
{
    clickAt(box, Edge::Middle);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    switch (entry) {
    case Entry::KeypadPoint:
        QTest::keyClick(box, '9');
        QTest::keyClick(box, Qt::Key_Period, Qt::KeypadModifier);
        QTest::keyClicks(box, QStringLiteral("30"));
        break;
    case Entry::Pasted:
        QApplication::clipboard()->setText(QStringLiteral("9:30"));
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        break;
    case Entry::SavedAtOnce: QTest::keyClicks(box, QStringLiteral("9:5")); break;
    case Entry::NoTime: QTest::keyClicks(box, QStringLiteral("2575")); break;
    }
}

struct TimeWindow {
    const char* name;
    const char* caption;   // the box's caption in a refusal
    // Opens the window, enters the time (the rest of the entry as a save needs it),
    // saves it as the shop does and gives what the table holds then ("" : no row).
    std::function<QString(Entry)> play;
    const char* whole;     // 9:30 as the table holds it
    const char* padded;    // 9:5
};

class TimeBoxes : public test::DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        test::createInstalledTables(dataDir());
        test::addRecord("NQM.DBF", {{"KVM05", ManagementNumber("7")}, {"KVM01", "홍길동"}});
        test::addRecord("NQG.DBF", {{"NQG01", "볼펜"}});
    }

    // The field of the last row of a table ("" when it has none).
    QString lastRow(const char* table, const char* field)
    {
        QtTable t;
        EXPECT_TRUE(OpenRegisteredTable(*findTable(table), dataDir(), t, false, false).ok());
        QString value;
        for (std::uint32_t r = 1; r <= t.recordCount(); ++r) {
            EXPECT_TRUE(t.go(r).ok());
            if (!t.deleted())
                value = t.text(field);
        }
        return value;
    }

    std::vector<TimeWindow> windows()
    {
        return {
            {"consultations", "상담시간",
             [this](Entry entry) {
                 FormKVFront w;
                 test::showActive(&w);
                 pressKey(&w, Qt::Key_F2);
                 typeInto(&w, "xEditKVFRONT04", QStringLiteral("가나상사"));
                 enter(control<TxEdit>(&w, "xEditKVFRONT02"), entry);
                 pressKey(&w, Qt::Key_F12);
                 return lastRow("KVFRONT.DBF", "KVFRONT02");
             },
             "09:30", "09:05"},
            {"points", "거래시간",
             [this](Entry entry) {
                 QtTable customers;
                 EXPECT_TRUE(OpenTableNQM(dataDir(), customers, true, false).ok());
                 EXPECT_TRUE(customers.setOrder("KVM05").ok());
                 EXPECT_TRUE(*customers.seek(ManagementNumber("7")));
                 FormNQBooks w;
                 w.Number = ManagementNumber("7");
                 w.CustomerTable = &customers;
                 test::showActive(&w);
                 pressKey(&w, Qt::Key_F2);
                 typeInto(&w, "xEditNQS05", QStringLiteral("100"));
                 enter(control<TxEdit>(&w, "xEditNQS02"), entry);
                 pressKey(&w, Qt::Key_F12);
                 return lastRow("NQS.DBF", "NQS02");
             },
             "09:30:00", "09:05:00"},
            {"stock dialog", "해당시간",
             [this](Entry entry) {
                 FormNQGOut w;
                 test::showActive(&w);
                 bool refusedOpen = false;
                 QTimer::singleShot(0, [&] {
                     QWidget* dialog = QApplication::activeModalWidget();
                     ASSERT_NE(dialog, nullptr);
                     typeInto(dialog, "xEditQuantity", QStringLiteral("3"));
                     enter(control<TxEdit>(dialog, "xEditTime"), entry);
                     pressKey(dialog, Qt::Key_F12);
                     // Refused, the dialog stays open with the shop's time: given up.
                     refusedOpen = dialog->isVisible();
                     if (refusedOpen)
                         static_cast<QDialog*>(dialog)->reject();
                 });
                 pressKey(&w, Qt::Key_F2);
                 return lastRow("NQS.DBF", "NQS02");
             },
             "09:30:00", "09:05:00"},
        };
    }

    // A planner day of 2025.03.04 with its slots empty.
    void addPlannerDay()
    {
        QtTable year;
        ASSERT_TRUE(OpenTableScheduleYear(dataDir(), year, false, false, 2025).ok());
        ASSERT_TRUE(year.setOrder("DATE").ok());
        ASSERT_TRUE(AddPlannerDay(year, "2025.03.04").ok());
    }

    // A field of that day as its table holds it.
    QString plannerField(const char* field)
    {
        QtTable t;
        EXPECT_TRUE(OpenTableScheduleYear(dataDir(), t, false, false, 2025).ok());
        EXPECT_TRUE(t.setOrder("DATE").ok());
        EXPECT_TRUE(*t.seek("2025.03.04"));
        return t.text(field);
    }

    MessageRecorder messages;
};

TEST_F(TimeBoxes, ATimeTypedIntoAnyWindowReachesItsTableWholeOrNotAtAll)
{
    for (const TimeWindow& w : windows()) {
        for (const Entry entry : {Entry::KeypadPoint, Entry::Pasted, Entry::SavedAtOnce, Entry::NoTime}) {
            SCOPED_TRACE(std::string(w.name) + " entry " + std::to_string(int(entry)));
            const QString before = lastRow(w.name == std::string("consultations") ? "KVFRONT.DBF" : "NQS.DBF",
                                           w.name == std::string("consultations") ? "KVFRONT02" : "NQS02");
            messages.clear();
            const QString stored = w.play(entry);
            if (entry == Entry::NoTime) {
                EXPECT_EQ(stored, before);   // nothing written
                ASSERT_EQ(messages.count(), 1);
                EXPECT_TRUE(messages.lastText().startsWith(QString::fromUtf8(w.caption) + QStringLiteral(" \"25:75\"은(는) 시각이 아니어서 저장하지 않았습니다.")))
                    << messages.lastText().toStdString();
                continue;
            }
            EXPECT_EQ(messages.count(), 0) << messages.texts().join(u'|').toStdString();
            EXPECT_EQ(stored, QString::fromLatin1(entry == Entry::SavedAtOnce ? w.padded : w.whole));
        }
    }
}

// The planner writes a slot's time as it is left: whole (9, the keypad's point, 30 is
// 09:30; 9:30 pasted the same), or not at all (2575 and 2400 refused by name).
TEST_F(TimeBoxes, APlannerSlotTimeIsWrittenWholeOrNotAtAll)
{
    ScopedFixedClock clock{QDateTime(QDate(2025, 3, 4), QTime(9, 0))};
    addPlannerDay();
    const auto slotTime = [this] { return plannerField("H01"); };
    const struct {
        Entry entry;
        const char* stored;   // nullptr: refused, nothing written
    } cases[] = {{Entry::NoTime, nullptr}, {Entry::KeypadPoint, "09:30"}, {Entry::Pasted, "09:30"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.entry));
        FormYearMain w;
        test::showActive(&w);
        const QString before = slotTime();
        messages.clear();
        TxEdit* time = control<TxEdit>(&w, "xEditH01");
        enter(time, c.entry);
        QTest::keyClick(time, Qt::Key_Tab);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        if (!c.stored) {
            EXPECT_EQ(slotTime(), before);
            ASSERT_EQ(messages.count(), 1);
            EXPECT_TRUE(messages.lastText().contains(QStringLiteral("\"25:75\""))) << messages.lastText().toStdString();
            EXPECT_EQ(QApplication::focusWidget(), time);
            QTest::keyClick(time, Qt::Key_Escape);
            continue;
        }
        EXPECT_EQ(messages.count(), 0) << messages.texts().join(u'|').toStdString();
        EXPECT_EQ(slotTime(), QString::fromLatin1(c.stored));
    }
}

// Closing the planner by its title bar's ✕ with the caret still in a slot writes the
// slot as leaving it would (the slot keeps nothing typed only on screen); a time the box
// refuses is named and keeps the window open with what was typed, until Esc gives it up.
TEST_F(TimeBoxes, ClosingThePlannerWritesTheSlotStillTypedOrKeepsTheWindow)
{
    ScopedFixedClock clock{QDateTime(QDate(2025, 3, 4), QTime(9, 0))};
    addPlannerDay();
    const auto slot = [this](const char* field) { return plannerField(field).trimmed(); };
    const struct {
        const char* box;
        const char* typed;
        const char* field;
        const char* stored;   // nullptr: refused, the window stays
    } cases[] = {{"xEditH01", "2575", "H01", nullptr},
                 {"xEditH01", "1030", "H01", "10:30"},
                 {"xEditT01", "call back", "T01", "call back"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        FormYearMain w;
        test::showActive(&w);
        const QString before = slot(c.field);
        messages.clear();
        TxEdit* box = control<TxEdit>(&w, c.box);
        clickAt(box, Edge::Middle);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, QString::fromLatin1(c.typed));
        w.close();
        if (!c.stored) {
            EXPECT_TRUE(w.isVisible());
            EXPECT_EQ(slot(c.field), before);
            ASSERT_EQ(messages.count(), 1);
            EXPECT_TRUE(messages.lastText().startsWith(QStringLiteral("1번 시각 \"25:75\"")))
                << messages.lastText().toStdString();
            EXPECT_EQ(test::BoxProbe::typed(*box), QStringLiteral("25:75"));   // what was typed, kept
            QTest::keyClick(box, Qt::Key_Escape);
            w.close();
            EXPECT_FALSE(w.isVisible());
            EXPECT_EQ(slot(c.field), before);
            continue;
        }
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(messages.count(), 0) << messages.texts().join(u'|').toStdString();
        EXPECT_EQ(slot(c.field), QString::fromLatin1(c.stored));
    }
}

} // namespace
