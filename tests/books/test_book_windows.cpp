// The book windows as a user meets them: the cash day refused outside the shown
// month, a new entry's day in a shorter month, a save that runs the month, month
// changes that create their tables, the VAT rule, the card's F12, a one-name filter
// lifted with its name, and the loan's Excel entries disabled.
#include "books/form_bank_main.h"
#include "books/form_card_main.h"
#include "books/form_coin_main.h"
#include "books/form_lent_main.h"

#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/settings/messages.h"
#include "common/widgets/entry_group.h"
#include "common/widgets/tx_edit.h"
#include "platform/clock.h"
#include "support/table_fixture.h"
#include "support/window_controls.h"

#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QMenu>
#include <QTest>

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

} // namespace
