// The book windows as a user meets them: the cash day refused outside the shown
// month, a new entry's day in a shorter month, a save that runs the month, month
// changes that create their tables, the VAT rule, the card's F12, a one-name filter
// lifted with its name, the loan's Excel entries disabled, a month balance wide
// enough for a hundred-million expense, master names typed after F2 stored whole,
// the counter of the rows shown, a row moved out of the filter, and two PCs on one
// bank row (a change each, a row deleted meanwhile).
#include "books/form_bank_main.h"
#include "books/form_card_main.h"
#include "books/form_coin_main.h"
#include "books/form_lent_main.h"
#include "books/master_list_window.h"
#include "books/balance_runs.h"

#include "common/data/period_tables.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/settings/app_folders.h"
#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "common/widgets/entry_group.h"
#include "common/widgets/table_grid_model.h"
#include "common/widgets/table_grid_view.h"
#include "common/widgets/tx_edit.h"
#include "platform/clock.h"
#include "support/box_probe.h"
#include "support/book_rows.h"
#include "support/seats.h"
#include "support/table_fixture.h"
#include "support/window_controls.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QMenu>
#include <QProcess>
#include <QTest>

#include <functional>
#include <memory>

using namespace nq;
using nq::test::click;
using nq::test::control;
using nq::test::pressKey;
using nq::test::typeInto;

namespace {

class BookWindows : public nq::test::DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        for (const char* file : {"KVBANK.DBF", "KVG.DBF", "KVLENT.DBF", "KVL.DBF", "KVCARD.DBF", "KVD.DBF"})
            nq::test::createTable(dataFile(file), findTable(file)->fields);
    }
    MessageRecorder messages;
};

TEST_F(BookWindows, TheCashDayMustLieInTheShownMonth)
{
    ScopedFixedClock clock(QDateTime(QDate(2024, 5, 31), QTime(10, 0)));
    FormCoinMain window;
    nq::test::showActive(&window);
    click(&window, "다음달");   // June 2024: 30 days
    EXPECT_TRUE(QFileInfo::exists(dataDir() + "/COIN/DB202406.DBF"));
    pressKey(&window, Qt::Key_F2);
    // Today is the 31st: June's new entry takes its last day.
    EXPECT_EQ(control<TxEdit>(&window, "xEditKVB01")->text(), "30");

    struct Case {
        const char* day;
        bool saved;
    } cases[] = {{"31", false}, {"00", false}, {"45", false}, {"5", true}};
    for (const Case& c : cases) {
        if (!window.group()->editing())
            pressKey(&window, Qt::Key_F2);
        typeInto(&window, "xEditKVB01", c.day);
        typeInto(&window, "xEditKVB11", "1000");
        messages.clear();
        pressKey(&window, Qt::Key_F12);
        EXPECT_EQ(window.group()->editing(), !c.saved) << c.day;
        if (!c.saved) {
            EXPECT_EQ(messages.lastText(), "적요일자는 1일부터 30일 사이로 입력하십시오.") << c.day;
            EXPECT_EQ(QApplication::focusWidget(), control<TxEdit>(&window, "xEditKVB01")) << c.day;
        }
    }
    QtTable& t = window.table();
    ASSERT_TRUE(t.goTop().ok());
    EXPECT_EQ(t.text("KVB01"), "05");
    EXPECT_EQ(t.integer("KVB13"), 1000);   // the save ran the month
    pressKey(&window, Qt::Key_Escape);
}

TEST_F(BookWindows, TheMonthButtonsCrossTheYearAndTheVatRuleFollowsTheAmounts)
{
    ScopedFixedClock clock(QDateTime(QDate(2024, 1, 15), QTime(10, 0)));
    FormCoinMain window;
    nq::test::showActive(&window);
    click(&window, "이전달");
    EXPECT_EQ(window.yearMonth(), "2023.12");
    EXPECT_TRUE(QFileInfo::exists(dataDir() + "/COIN/DB202312.DBF"));
    click(&window, "다음달");
    click(&window, "다음달");
    EXPECT_EQ(window.yearMonth(), "2024.02");

    pressKey(&window, Qt::Key_F2);
    control<QCheckBox>(&window, "CheckBoxKVB05")->click();
    struct Case {
        const char* expense;
        const char* income;
        const char* vat;
    } cases[] = {{"11000", "0", "1000"}, {"10000", "0", "909"}, {"0", "5500", "500"}, {"0", "10", "0"},
                 {"-1000", "5500", "500"}};
    for (const Case& c : cases) {
        typeInto(&window, "xEditKVB12", c.expense);
        typeInto(&window, "xEditKVB11", c.income);
        control<TxEdit>(&window, "xEditKVB03")->setFocus();   // leaving the amount runs the rule
        QApplication::processEvents();
        EXPECT_EQ(control<TxEdit>(&window, "xEditKVB14")->text().remove(QLatin1Char(',')).trimmed(), c.vat) << c.expense << " " << c.income;
    }
    pressKey(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.group()->editing());
}

TEST_F(BookWindows, TheCardsF12LiftsTheFilterWhileViewingAndSavesWhileEditing)
{
    {
        QtTable cards;
        ASSERT_TRUE(OpenTableKVCARD(dataDir(), cards, false, false).ok());
        for (const char* card : {"국민카드", "신한카드"}) {
            ASSERT_TRUE(cards.append().ok());
            ASSERT_TRUE(cards.setText("KVB01", "2024.01.01").ok());
            ASSERT_TRUE(cards.setText("KVB03", card).ok());
            ASSERT_TRUE(cards.unlockRecord().ok());
        }
    }
    FormCardMain window;
    nq::test::showActive(&window);
    ASSERT_TRUE(window.table().setFilter("trim(KVB03) == \"국민카드\"").ok());
    pressKey(&window, Qt::Key_F12);
    EXPECT_TRUE(window.table().filter().isEmpty());
    EXPECT_TRUE(window.filterName().isEmpty());

    pressKey(&window, Qt::Key_F2);
    typeInto(&window, "xEditKVB03", "삼성카드");
    typeInto(&window, "xEditKVB14", "12345");
    pressKey(&window, Qt::Key_F12);
    EXPECT_FALSE(window.group()->editing());
    EXPECT_EQ(window.table().recordCount(), 3u);
    EXPECT_EQ(window.table().trimmed("KVB03"), "삼성카드");
    EXPECT_EQ(window.table().integer("KVB14"), 12345);
}

TEST_F(BookWindows, TheLoanKindTakesItsFieldsWidthAndTheExcelEntriesAreDisabled)
{
    FormLentMain window;
    nq::test::showActive(&window);
    EXPECT_EQ(control<TxEdit>(&window, "xEditKVB03")->maxLength(), 18);
    for (const char* entry : {"&1. 엑셀로 저장하기 - 화면에 보이는 자료를 엑셀파일로 저장합니다",
                              "&2. 엑셀을 붙여넣기 - 외부의 엑셀파일을 불러옵니다"}) {
        QAction* a = nq::test::action(&window, entry);
        ASSERT_NE(a, nullptr);
        EXPECT_FALSE(a->isEnabled());
    }
}

void addBankRows(const QString& folder, std::initializer_list<nq::test::BookRow> rows)
{
    QtTable bank;
    ASSERT_TRUE(OpenTableKVBANK(folder, bank, false, false).ok());
    nq::test::addBookRows(bank, rows);
    ASSERT_TRUE(RecalcBankBalances(bank, true, QString()).ok());
}

QString counter(QWidget* window)
{
    QApplication::processEvents();
    return control<QLabel>(window, "StaticTextRec")->text();
}

TEST_F(BookWindows, AMonthMadeNowHoldsTheBalanceOfAHundredMillionExpense)
{
    ScopedFixedClock clock(QDateTime(QDate(2024, 6, 15), QTime(10, 0)));
    // July's table was made before, with the nine places of its balance.
    nq::test::createNinePlaceCashMonth(dataFile("COIN/DB202407.DBF"));
    FormCoinMain window;
    nq::test::showActive(&window);
    struct Case {
        const char* month;
        std::int64_t balance;   // after the save
        bool refused;           // the run's message about the balance's places
    } cases[] = {{"2024.06", -100000000, false}, {"2024.07", 0, true}};
    for (const Case& c : cases) {
        if (window.yearMonth() != c.month)
            click(&window, "다음달");
        ASSERT_EQ(window.yearMonth(), c.month);
        messages.clear();
        pressKey(&window, Qt::Key_F2);
        typeInto(&window, "xEditKVB12", "100000000");
        pressKey(&window, Qt::Key_F12);
        EXPECT_EQ(messages.lastText().contains("잔액 항목의 자릿수를 넘으므로"), c.refused) << c.month;
        // A balance refused stores the row neither: the entry stays to be mended.
        EXPECT_EQ(window.group()->editing(), c.refused) << c.month;
        ASSERT_TRUE(window.table().goTop().ok());
        if (c.refused) {
            EXPECT_TRUE(window.table().eof()) << c.month;
            continue;
        }
        EXPECT_EQ(window.table().integer("KVB12"), 100000000) << c.month;
        EXPECT_EQ(window.table().integer("KVB13"), c.balance) << c.month;
    }
}

TEST_F(BookWindows, AMasterNameTypedAfterF2IsStoredWhole)
{
    struct Case {
        std::function<std::unique_ptr<MasterListWindow>()> make;
        const char* field;
        const char* typed;   // as wide as the field
    } cases[] = {
        {[] { return std::make_unique<FormBankData>(); }, "KVG01", "ABCDEFGHIJKLMNOPQRST"},
        {[] { return std::make_unique<FormCardData>(); }, "KVD01", "CARDNAME123456"},
        {[] { return std::make_unique<FormLentData>(); }, "KVL01", "HOUSELOAN123"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<MasterListWindow> window = c.make();
        nq::test::showActive(window.get());
        pressKey(window.get(), Qt::Key_F2);
        // Typed where F2 leaves the caret, key by key.
        QTest::keyClicks(QApplication::focusWidget(), c.typed);
        pressKey(window.get(), Qt::Key_F12);
        EXPECT_FALSE(messages.count()) << messages.lastText().toStdString();
        QtTable& t = window->table();
        ASSERT_TRUE(t.goTop().ok());
        EXPECT_EQ(t.text(c.field), c.typed) << c.field;
        window->close();
    }
}

TEST_F(BookWindows, TheCounterCountsTheShownRowsAndARowMovedOutOfTheFilterLeavesTheGrid)
{
    addBankRows(dataDir(), {{"2024.03.01", "입금", "국민", 1000, 0},
                            {"2024.03.02", "입금", "신한", 2000, 0},
                            {"2024.03.03", "입금", "국민", 3000, 0},
                            {"2024.03.04", "입금", "국민", 4000, 0}});
    FormBankMain window;
    nq::test::showActive(&window);
    EXPECT_EQ(counter(&window), "4 / 4");
    messages.queueAnswer(true);
    pressKey(&window, Qt::Key_F4);   // the last row
    EXPECT_EQ(counter(&window), "3 / 3");

    ASSERT_TRUE(window.table().setFilter(OneNameFilter("KVB03", "국민")).ok());
    ASSERT_TRUE(window.table().goTop().ok());
    EXPECT_EQ(counter(&window), "1 / 2");
    pressKey(&window, Qt::Key_F3);
    typeInto(&window, "xEditKVB03", "신한");
    pressKey(&window, Qt::Key_F12);
    EXPECT_FALSE(window.group()->editing());
    EXPECT_EQ(window.table().trimmed("KVB03"), "국민");
    EXPECT_EQ(window.table().integer("KVB11"), 3000);
    EXPECT_EQ(counter(&window), "1 / 1");
    TableGridModel* grid = control<TableGridView>(&window, "DBGridKVB")->gridModel();
    ASSERT_EQ(grid->rowCount(), 1);
    EXPECT_EQ(grid->recNoAt(0), 3u);
}

// The bank book's row save refuses a date that is no day, new or changed, and an
// emptied one (the date is required: an undated row would run in the balance and in
// no period), with the focus still in the date box: nothing written, no balance run,
// the caret on the box; a whole day pasted in another common form is saved. The
// 취소 button, clicked as a mouse does it (pressed, then let go), cancels the entry
// without a word about the date it throws away.
TEST_F(BookWindows, ABankRowWhoseDateIsNoDayIsNotSaved)
{
    addBankRows(dataDir(), {{"2024.03.01", "입금", "국민", 1000, 0}});
    FormBankMain window;
    nq::test::showActive(&window);
    auto* date = control<TxEdit>(&window, "xEditKVB01");
    const auto putDate = [&](const char* pasted) {
        date->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(date, Qt::Key_A, Qt::ControlModifier);
        if (*pasted == 0) {
            QTest::keyClick(date, Qt::Key_Delete);
            return;
        }
        QApplication::clipboard()->setText(QString::fromLatin1(pasted));
        QTest::keyClick(date, Qt::Key_V, Qt::ControlModifier);
    };
    const QString notADay = QStringLiteral("적요일자 \"%1\"은(는) 날짜가 아니어서 저장하지 않았습니다.\r"
                                           "연도 네 자리를 포함한 실제 날짜(예: 2026.01.05)로 입력하십시오.");
    struct Case {
        int key;              // F2 new, F3 change
        const char* pasted;   // "": the box emptied
        const char* shown;
        QString refusal;      // empty: saved
    } cases[] = {
        {Qt::Key_F2, "26-01-05", "26  .01.05", notADay.arg("26  .01.05")},
        {Qt::Key_F3, "2026.02.30", "2026.02.30", notADay.arg("2026.02.30")},
        {Qt::Key_F3, "", "    .  .  ",
         QStringLiteral("적요일자 칸이 비어 있어 저장하지 않았습니다.\r이 날짜는 꼭 있어야 합니다: 연도 네 자리를 포함한 "
                        "실제 날짜(예: 2026.01.05)로 입력하십시오.")},
        {Qt::Key_F2, "2026/1/5", "2026.01.05", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pasted);
        messages.clear();
        pressKey(&window, c.key);
        typeInto(&window, "xEditKVB11", "500");
        typeInto(&window, "xEditKVB03", "국민");
        putDate(c.pasted);
        EXPECT_EQ(test::BoxProbe::typed(*date), QString::fromLatin1(c.shown));
        QTest::keyClick(date, Qt::Key_F12);
        QtTable bank;
        ASSERT_TRUE(OpenTableKVBANK(dataDir(), bank, false, false).ok());
        ASSERT_TRUE(bank.goTop().ok());
        EXPECT_EQ(bank.text("KVB01"), "2024.03.01");   // first in date order, untouched
        EXPECT_EQ(bank.integer("KVB11"), 1000);
        if (c.refusal.isEmpty()) {
            EXPECT_FALSE(window.group()->editing());
            EXPECT_EQ(bank.liveRecordCount(), 2u);
            ASSERT_TRUE(bank.goBottom().ok());
            EXPECT_EQ(bank.text("KVB01"), "2026.01.05");
            EXPECT_EQ(bank.integer("KVB13"), 1500);
            continue;
        }
        EXPECT_EQ(messages.texts(), QStringList{c.refusal});
        EXPECT_TRUE(window.group()->editing());
        EXPECT_EQ(QApplication::focusWidget(), date);
        EXPECT_EQ(bank.liveRecordCount(), 1u);
        auto* cancel = control<QPushButton>(&window, "취소[Esc]");
        QTest::mousePress(cancel, Qt::LeftButton);
        QCoreApplication::processEvents();   // the events between press and release
        QTest::mouseRelease(cancel, Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_FALSE(window.group()->editing());
        EXPECT_EQ(messages.texts(), QStringList{c.refusal});
        EXPECT_EQ(date->text(), "2024.03.01");
    }
}

// The other PC of the two-seat test: changes or deletes a bank row, as NQ_BOOK_ACT says.
TEST(BookSeat, Acts)
{
    const QString program = qEnvironmentVariable("NQ_BOOK_PROGRAM");
    if (program.isEmpty())
        GTEST_SKIP() << "started by the two-seat bank test";
    setProgramFolder(program);
    MessageRecorder messages;
    const QString act = qEnvironmentVariable("NQ_BOOK_ACT");
    const std::uint32_t record = qEnvironmentVariableIntValue("NQ_BOOK_REC");
    if (act == "deposit") {
        FormBankMain window;
        nq::test::showActive(&window);
        ASSERT_TRUE(window.table().go(record).ok());
        pressKey(&window, Qt::Key_F3);
        typeInto(&window, "xEditKVB11", "150000");
        pressKey(&window, Qt::Key_F12);
        EXPECT_FALSE(window.group()->editing());
    } else {
        QtTable bank;
        ASSERT_TRUE(OpenTableKVBANK(GetDataFolder(), bank, false, false).ok());
        ASSERT_TRUE(bank.go(record).ok());
        ASSERT_TRUE(DeleteLocked(bank).ok());
    }
    EXPECT_EQ(messages.count(), 0) << messages.lastText().toStdString();
}

TEST_F(BookWindows, TwoPCsOnOneBankRowKeepEachOthersChangeAndADeletedRowIsNotSaved)
{
    const auto otherPC = [this](const char* act, std::uint32_t record) {
        auto seat = nq::test::startSeat("BookSeat.Acts", {{"NQ_BOOK_PROGRAM", programDir()}, {"NQ_BOOK_ACT", act},
                                                          {"NQ_BOOK_REC", QString::number(record)}});
        ASSERT_TRUE(seat->waitForFinished(60000));
        EXPECT_EQ(seat->exitCode(), 0) << seat->readAll().toStdString();
    };
    addBankRows(dataDir(), {{"2024.03.01", "입금", "국민", 100000, 0},
                            {"2024.03.02", "출금", "국민", 0, 0},
                            {"2024.03.03", "출금", "국민", 0, 0}});
    FormBankMain window;
    nq::test::showActive(&window);
    QtTable& t = window.table();

    // This PC types a note on row 1 while the other sets its deposit to 150,000.
    ASSERT_TRUE(t.go(1).ok());
    pressKey(&window, Qt::Key_F3);
    typeInto(&window, "xEditKVB04", "메모 B");
    otherPC("deposit", 1);
    pressKey(&window, Qt::Key_F12);
    EXPECT_FALSE(window.group()->editing());
    EXPECT_EQ(messages.count(), 0) << messages.lastText().toStdString();

    // This PC changes row 2 while the other deletes it: a message, nothing written.
    ASSERT_TRUE(t.go(2).ok());
    pressKey(&window, Qt::Key_F3);
    typeInto(&window, "xEditKVB12", "7000");
    otherPC("delete", 2);
    pressKey(&window, Qt::Key_F12);
    EXPECT_EQ(messages.lastText(), QString::fromUtf8(kDeletedNotSaved));
    EXPECT_FALSE(window.group()->editing());

    // F3 on a row deleted since it was shown: a message, no change begins.
    ASSERT_TRUE(t.go(3).ok());
    otherPC("delete", 3);
    messages.clear();
    pressKey(&window, Qt::Key_F3);
    EXPECT_EQ(messages.lastText(), QString::fromUtf8(kDeletedElsewhere));
    EXPECT_FALSE(window.group()->editing());

    QtTable after;
    ASSERT_TRUE(OpenTableKVBANK(dataDir(), after, false, false).ok());
    ASSERT_TRUE(after.go(1).ok());
    EXPECT_EQ(after.integer("KVB11"), 150000);
    EXPECT_EQ(after.trimmed("KVB04"), "메모 B");
    EXPECT_EQ(after.integer("KVB13"), 150000);
    ASSERT_TRUE(after.go(2).ok());
    EXPECT_TRUE(after.deleted());
    EXPECT_EQ(after.integer("KVB12"), 0);
}

} // namespace
