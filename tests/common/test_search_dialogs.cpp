// The shared quick-search, sort and multi-condition dialogs, driven by keys over real
// tables: what a module gets when it fills in their setups.
#include "common/data/customer_tables.h"
#include "common/data/qt_table.h"
#include "common/data/quick_search.h"
#include "common/settings/app_folders.h"
#include "common/settings/messages.h"
#include "common/settings/settings_files.h"
#include "common/widgets/table_grid_view.h"
#include "common/widgets/tx_edit.h"
#include "common/windows/condition_dialog.h"
#include "common/windows/quick_search_dialog.h"
#include "common/windows/sort_dialog.h"
#include "platform/ini_file.h"
#include "support/table_fixture.h"
#include "support/window_controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QTest>

using namespace nq;
using nq::test::showActive;
using nq::test::click;
using nq::test::control;
using nq::test::keyTo;
using nq::test::pressKey;
using nq::test::typeInto;

namespace {

// Gives each test a data folder holding a goods table NQG with four rows. Their names differ in
// case and script, one name holds a double quote, and their stocks are 5, 7, 9 and 3. The
// fixture's MessageRecorder catches message boxes for the whole test.
class SearchDialogs : public nq::test::DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        nq::test::createTable(dataFile("NQG.DBF"), nqgFields());
        QtTable goods;
        ASSERT_TRUE(OpenTableNQG(QString(), goods, true, false).ok());
        // Each row is appended, filled and unlocked before the next append; a single commit
        // follows the loop.
        for (auto [name, stock] : {std::pair{"볼펜", 5}, {"ballpen", 7}, {"BALL \"A\"", 9}, {"연필", 3}}) {
            ASSERT_TRUE(goods.append().ok());
            ASSERT_TRUE(goods.setText("NQG01", QString::fromUtf8(name)).ok());
            ASSERT_TRUE(goods.setInteger("NQG04", stock).ok());
            ASSERT_TRUE(goods.unlockRecord().ok());
        }
        ASSERT_TRUE(goods.commit().ok());
    }

    // A product search in two modes: 1 the name, 2 the stock as text.
    static QuickSearchSetup goodsSearch()
    {
        QuickSearchSetup s;
        // placeKey and modeKey share "GoodsTrySeek", the key under which the second test reads
        // back the saved mode and option.
        s.placeKey = "GoodsTrySeek";
        s.modeKey = "GoodsTrySeek";
        s.modes = {"1.제품명", "2.현재고"};
        // The option is stored under the setup's key as Y or N, in the NEXT entry, as the second
        // test checks after the dialog closes.
        s.options = {{"연속검색", "NEXT"}};
        s.columns = {{"NQG01", "제품명", 140}, {"NQG04", "현재고", 60}};
        // open reopens the goods table for the dialog. search picks the field by mode: mode 0
        // matches the name, and mode 1 matches the stock formatted as a seven-wide text, so typing
        // "3" matches stock 3.
        s.open = [](QtTable& t) { return OpenTableNQG(QString(), t, true, false); };
        s.search = [](QuickSearchDialog& d, int mode, const QString& text) {
            const QString field = mode == 0 ? "NQG01" : "str(NQG04,7,0)";
            // The trimmed text goes through ContainsFilter, and the result is combined with the
            // caller's baseFilter. A base filter of NQG04 > 4 therefore still hides stock 3 during
            // a search.
            return FilterAndCount(d.table(), WithBaseFilter(ContainsFilter(field, text.trimmed()), d.setup().baseFilter));
        };
        return s;
    }


    // Types into the search box and presses Return there, which runs the setup's search in the
    // current mode.
    static void search(QuickSearchDialog& d, const QString& text)
    {
        typeInto(&d, "xEditSearch", text);
        keyTo(control<TxEdit>(&d, "xEditSearch"), Qt::Key_Return);
    }

    // As a fixture member it records from SetUp to the end of each test; tests assert on how many
    // message boxes appeared.
    MessageRecorder messages;
};

TEST_F(SearchDialogs, QuickSearchOutcomesMessagesAndTheChosenRecord)
{
    QuickSearchDialog d(goodsSearch());
    showActive(&d);
    auto* line = control<QLabel>(&d, "LabelMessage");
    EXPECT_EQ(line->text(), QString::fromUtf8(kSearchPrompt));
    // The search box opens holding a single blank.
    EXPECT_EQ(control<TxEdit>(&d, "xEditSearch")->text(), " ");

    // Two hits keep the dialog open, report the count on the message line and move focus to the
    // grid for choosing.
    search(d, "ball");   // small letters find both spellings; a quote in the name is no trouble
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(line->text(), "해당자료가 2개 존재합니다.");
    EXPECT_TRUE(d.grid()->hasFocus());

    // No hit keeps the dialog open, shows the no-match text and returns focus to the box for
    // another try.
    search(d, "\" .or. .T. .or. \"");   // typed text never becomes part of the expression
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(line->text(), QString::fromUtf8(kSearchNoMatch));
    EXPECT_TRUE(control<TxEdit>(&d, "xEditSearch")->hasFocus());

    // A single hit is chosen at once: the dialog accepts, the table stands on that record, and the
    // table's filter is restored.
    search(d, "연필");
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Accepted);
    ASSERT_NE(d.chosenRecord(), 0u);
    EXPECT_EQ(d.table().recNo(), d.chosenRecord());
    EXPECT_EQ(d.table().trimmed("NQG01"), "연필");
    EXPECT_TRUE(d.table().filter().isEmpty());   // back to the caller's filter: none
    // No message box is expected; if any were recorded, their texts are printed on failure.
    EXPECT_EQ(messages.count(), 0) << messages.texts().join('\n').toStdString();
}

TEST_F(SearchDialogs, QuickSearchModesOptionsAndBaseFilterAreKept)
{
    {
        QuickSearchSetup s = goodsSearch();
        // A caller's filter that hides stock 3. It must hold during the search and be back on the
        // table afterwards.
        s.baseFilter = "NQG04 > 4";
        QuickSearchDialog d(s);
        showActive(&d);
        EXPECT_TRUE(control<QRadioButton>(&d, "1.제품명")->isChecked());
        // Alt+2 selects the second mode by its leading digit.
        pressKey(&d, Qt::Key_2, Qt::AltModifier);
        EXPECT_EQ(d.mode(), 1);
        ASSERT_TRUE(click(&d, "연속검색"));
        search(d, "3");   // the pencil's stock, outside the caller's filter
        EXPECT_EQ(control<QLabel>(&d, "LabelMessage")->text(), QString::fromUtf8(kSearchNoMatch));
        // Escape rejects and leaves no chosen record, yet the mode and option are still stored;
        // they are read back below once the dialog is gone.
        pressKey(&d, Qt::Key_Escape);
        EXPECT_EQ(d.result(), QDialog::Rejected);
        EXPECT_EQ(d.chosenRecord(), 0u);
        EXPECT_EQ(d.table().filter(), "NQG04 > 4");
    }
    // The saved mode is the zero-based index, so the second mode reads back as 1.
    EXPECT_EQ(ReadFoundChoice("GoodsTrySeek"), 1);
    EXPECT_EQ(ReadStringSetting("GoodsTrySeek", "NEXT", "N"), "Y");

    QuickSearchSetup s = goodsSearch();
    s.chooseSingleHit = false;   // the product search's way: a single match is only shown
    // With showMessages off, the message line keeps the prompt after a search.
    s.showMessages = false;
    QuickSearchDialog d(s);
    showActive(&d);
    // The second dialog opens in the saved mode with the option ticked.
    EXPECT_EQ(d.mode(), 1);
    EXPECT_TRUE(control<QCheckBox>(&d, "연속검색")->isChecked());
    pressKey(&d, Qt::Key_1, Qt::AltModifier);
    // Only one name contains this text, yet with chooseSingleHit off the dialog stays open.
    search(d, "펜");
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(control<QLabel>(&d, "LabelMessage")->text(), QString::fromUtf8(kSearchPrompt));
    // A single hit moves focus to the grid, and Return there does the choosing.
    search(d, "연필");
    EXPECT_TRUE(d.isVisible());
    EXPECT_TRUE(d.grid()->hasFocus());
    keyTo(d.grid(), Qt::Key_Return);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.table().trimmed("NQG01"), "연필");
}

TEST_F(SearchDialogs, QuickSearchArrowsWalkTheListFromTheBoxAndF12Chooses)
{
    QuickSearchSetup s = goodsSearch();
    s.blankMessage = "찾을 자료가 공백입니다. 다시 입력하세요";
    QuickSearchDialog d(s);
    showActive(&d);
    // A blank search shows the setup's blankMessage and keeps the dialog open.
    search(d, "  ");
    EXPECT_EQ(control<QLabel>(&d, "LabelMessage")->text(), s.blankMessage);
    EXPECT_TRUE(d.isVisible());
    // F8 returns focus to the search box.
    pressKey(&d, Qt::Key_F8);
    EXPECT_TRUE(control<TxEdit>(&d, "xEditSearch")->hasFocus());
    // Down in the box moves focus into the grid and also steps the table.
    keyTo(control<TxEdit>(&d, "xEditSearch"), Qt::Key_Down);
    EXPECT_TRUE(d.grid()->hasFocus());
    EXPECT_EQ(d.table().trimmed("NQG01"), "ballpen");   // one on from the first
    // F12 sent to the dialog accepts the row the grid stands on.
    pressKey(&d, Qt::Key_F12);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.table().trimmed("NQG01"), "ballpen");
}

// ---- sort ------------------------------------------------------------------------

class SortDialogTest : public nq::test::DataFolderTest {
protected:
    void SetUp() override
    {
        // Gives each test an empty customer table NQM for the dialog to set the order on.
        DataFolderTest::SetUp();
        nq::test::createTable(dataFile("NQM.DBF"), nqmFields());
        ASSERT_TRUE(OpenTableNQM(QString(), customers, true, false).ok());
    }
    // Seven items whose second value is the order each one selects, matching the digit in its
    // label.
    static QVector<SortItem> items()
    {
        return {{"1.관리번호순", 1}, {"2.등록일자순", 2}, {"3.고객분류순", 3}, {"4.회원번호순", 4},
                {"5.고객성명순", 5}, {"6.고객정보순", 6}, {"7.현재포인트순", 7}};
    }
    QtTable customers;
};

TEST_F(SortDialogTest, KeysPickByPositionAndClicksSwitchAtOnce)
{
    struct Case {
        int key;
        int order;     // the order afterwards
        bool closed;
    } cases[] = {
        {Qt::Key_5, 5, true},
        {Qt::Key_1, 1, true},
        {Qt::Key_E, 7, true},   // the 14th place: past the last item picks the last
        {Qt::Key_F, 3, false},  // not a picking key: nothing happens
        {Qt::Key_Return, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Order 3 is set before each dialog is made, so the list opens on row 2, and a key that
        // changes nothing leaves the order at 3.
        ASSERT_TRUE(customers.setOrder(3).ok());
        SortDialog d(customers, items(), "SortTry", 300, 390);
        d.show();
        QApplication::setActiveWindow(&d);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        auto* list = control<QListWidget>(&d, "ListBoxSort");
        EXPECT_EQ(list->currentRow(), 2);
        // A picking key or Return sets the order and closes the dialog; any other key leaves both
        // the order and the dialog alone.
        keyTo(list, c.key);
        EXPECT_EQ(customers.order(), c.order);
        EXPECT_EQ(d.isVisible(), !c.closed);
    }

    SortDialog d(customers, items(), "SortTry", 300, 390);
    d.show();
    d.resize(d.width() + 200, d.height() + 300);   // a taller dialog keeps its two columns
    QApplication::processEvents();
    auto* list = control<QListWidget>(&d, "ListBoxSort");
    for (int i = 0; i < list->count(); ++i) {
        const QRect cell = list->visualItemRect(list->item(i));
        // Items 0-3 must share item 0's column and items 4-6 item 4's, and rows line up by i % 4,
        // so item 4 sits beside item 0.
        const QRect beside = list->visualItemRect(list->item(i < 4 ? 0 : 4));
        EXPECT_EQ(cell.left(), beside.left()) << i;   // 1-4 in the first column, 5-7 in the second
        EXPECT_EQ(cell.top(), list->visualItemRect(list->item(i % 4)).top()) << i;
        // Every item lies fully inside the viewport, so no scrolling is needed to reach any of
        // them.
        EXPECT_TRUE(list->viewport()->rect().contains(cell)) << i;
    }
    // The second column starts to the right of the first, without overlapping it.
    EXPECT_GT(list->visualItemRect(list->item(4)).left(), list->visualItemRect(list->item(0)).right() - 1);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(4)).center());
    EXPECT_EQ(customers.order(), 5);
    EXPECT_TRUE(d.isVisible());   // a click switches, the dialog stays
    pressKey(&d, Qt::Key_F12);    // F12 has no effect here
    EXPECT_TRUE(d.isVisible());
    pressKey(&d, Qt::Key_Escape);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(customers.order(), 5);   // no cancel: the order chosen stays
}

// ---- multi-condition -------------------------------------------------------------

QVector<ConditionRow> customerRows()
{
    // Five condition rows over customer fields using the Range, Contains, Equals and AtLeast
    // tests. As the built expressions show, the last row compares through str(NQM03,7,0) instead
    // of its field name.
    return {
        {"고객번호", "KVM05", ConditionTest::Range, 10, {}, {}, 10, false, true},
        {"등록일자", "KVM07", ConditionTest::Range, 10, {}, "####.##.##"},
        {"고객주소%", "KVM32", ConditionTest::Contains, 40, {}, {}, 0, true},
        {"고객분류", "KVM04", ConditionTest::Equals, 10},
        {"현재포인트", "NQM03", ConditionTest::AtLeast, 7, "str(NQM03,7,0)", {}, 7, true, false, "이상"},
    };
}

// Values match rows by index, and a value that is unticked or left out adds nothing. Ticked values
// are joined with .and. in row order. With nothing ticked the expression is .T., which matches
// every record.
TEST(ConditionExpression, BuiltFromTheTickedRowsInTheirOrder)
{
    struct Case {
        std::vector<ConditionValue> values;
        const char* expected;
    } cases[] = {
        {{}, ".T."},
        {{{false, "1", "2"}, {true, "2024.01.01", "2024.01.31"}},
         " ( KVM07 >= \"2024.01.01\" ) .and. ( KVM07 <= \"2024.01.31\")"},
        {{{true, "         1", "        50"}, {}, {true, "서울", ""}},
         " ( KVM05 >= \"         1\" ) .and. ( KVM05 <= \"        50\") .and. ( \"서울\" $ KVM32 )"},
        {{{}, {}, {}, {true, "VIP", ""}, {true, "    100", ""}},
         " ( KVM04 = \"VIP\" ) .and. ( str(NQM03,7,0) >= \"    100\" )"},
        // a typed quote stays inside its literal
        {{{}, {}, {true, "a\"b", ""}}, " ( 'a\"b' $ KVM32 )"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(BuildConditionExpression(customerRows(), QVector<ConditionValue>(c.values.begin(), c.values.end())),
                  QString::fromUtf8(c.expected));
    }
}

class ConditionDialogTest : public nq::test::DataFolderTest {
protected:
    // The dialog's state is stored in section TryScope of RWTRY.INI. Each row's tick and its from
    // and to values are saved under keys made of a letter and the field name, such as CKVM05 and
    // FKVM05.
    static ConditionSetup setup()
    {
        ConditionSetup s;
        s.caption = " 다중검색 조건 ( ...이면서 ...인 )";
        s.settingsFile = "RWTRY.INI";
        s.section = "TryScope";
        s.placeKey = "TryScope";
        s.rows = customerRows();
        return s;
    }
};

TEST_F(ConditionDialogTest, StoredOnEveryCloseAndReadBackPadded)
{
    {
        ConditionDialog d(setup());
        d.show();
        QApplication::setActiveWindow(&d);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        for (int row = 0; row < 5; ++row)   // first use: nothing ticked, every box "_"
            EXPECT_FALSE(d.checkBox(row)->isChecked());
        EXPECT_EQ(d.fromEdit(2)->text(), "_");
        EXPECT_EQ(d.expression(), ".T.");
        ASSERT_TRUE(click(&d, "고객번호"));
        typeInto(&d, "xEditFKVM05", "1");
        typeInto(&d, "xEditTKVM05", "50");
        ASSERT_TRUE(click(&d, "현재포인트"));
        typeInto(&d, "xEditFNQM03", " 100 ");
        ASSERT_TRUE(click(&d, "취소[Esc]"));   // cancel still stores, and builds
        EXPECT_EQ(d.result(), QDialog::Rejected);
        // The typed 1 and 50 are padded left with blanks to the row's width of 10. " 100 " is
        // trimmed, then padded to 7 as "    100".
        EXPECT_EQ(d.expression(), " ( KVM05 >= \"         1\" ) .and. ( KVM05 <= \"        50\") .and. "
                                  "( str(NQM03,7,0) >= \"    100\" )");
    }
    const IniFile ini(settingsFile("RWTRY.INI"));
    EXPECT_EQ(ini.readString("TryScope", "CKVM05", ""), "Y");
    EXPECT_EQ(ini.readString("TryScope", "FKVM05", ""), "1");   // profile reads trim: padded again on reading
    EXPECT_EQ(ini.readString("TryScope", "CKVM07", ""), "N");
    EXPECT_EQ(ini.readString("TryScope", "FNQM03", ""), "100");

    // Reopened, the dialog restores the tick and pads the stored values back to the row width.
    ConditionDialog d(setup());
    d.show();
    EXPECT_TRUE(d.checkBox(0)->isChecked());
    EXPECT_EQ(d.toEdit(0)->text(), "        50");
    pressKey(&d, Qt::Key_F12);
    EXPECT_EQ(d.result(), QDialog::Accepted);

    // The engine takes what the dialog builds.
    nq::test::createTable(dataFile("NQM.DBF"), nqmFields());
    QtTable customers;
    ASSERT_TRUE(OpenTableNQM(QString(), customers, true, false).ok());
    ASSERT_TRUE(customers.append().ok());
    ASSERT_TRUE(customers.setText("KVM05", "        17").ok());
    ASSERT_TRUE(customers.setInteger("NQM03", 150).ok());
    ASSERT_TRUE(customers.unlockRecord().ok());
    ASSERT_TRUE(customers.append().ok());
    ASSERT_TRUE(customers.setText("KVM05", "        18").ok());
    ASSERT_TRUE(customers.setInteger("NQM03", 50).ok());
    ASSERT_TRUE(customers.unlockRecord().ok());
    // The built expression goes straight into setFilter. Only customer 17 remains, so one skip
    // reaches eof.
    ASSERT_TRUE(customers.setFilter(d.expression()).ok());
    ASSERT_TRUE(customers.goTop().ok());
    EXPECT_EQ(customers.trimmed("KVM05"), "17");
    ASSERT_TRUE(customers.skip().ok());
    EXPECT_TRUE(customers.eof());
}

// The number range typed with real keys, the box reached by Tab and Shift+Tab: what is
// typed replaces what the box showed (the first-use "_", or a number kept from the
// last showing) instead of being added behind it.
TEST_F(ConditionDialogTest, ANumberTypedIntoTheRangeReplacesWhatTheBoxShowed)
{
    // The first round starts from the first-use "_", the second from the 7 and 8 kept when the
    // first round closed.
    for (int showing = 0; showing < 2; ++showing) {   // first use, then the kept 7 ~ 8
        ConditionDialog d(setup());
        d.show();
        QApplication::setActiveWindow(&d);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        // Ticking the number row and then pressing Tab moves focus into its from box.
        d.checkBox(0)->setFocus();
        d.checkBox(0)->setChecked(true);
        QTest::keyClick(d.checkBox(0), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), d.fromEdit(0));
        QTest::keyClicks(d.fromEdit(0), showing == 0 ? "7" : "1");
        QTest::keyClick(d.fromEdit(0), Qt::Key_Tab);
        QTest::keyClicks(d.toEdit(0), showing == 0 ? "8" : "2");
        // Backtab returns to the from box, which must show only what was typed there.
        QTest::keyClick(d.toEdit(0), Qt::Key_Backtab);
        ASSERT_EQ(QApplication::focusWidget(), d.fromEdit(0));
        EXPECT_EQ(d.fromEdit(0)->text(), showing == 0 ? "7" : "1");
        // Coming back to a box that was already typed into and typing again replaces its text too.
        if (showing == 1) {   // back again and typed over once more
            QTest::keyClicks(d.fromEdit(0), "3");
            QTest::keyClick(d.fromEdit(0), Qt::Key_Tab);
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
        ASSERT_EQ(d.result(), QDialog::Accepted);
        // The second round gives from 3 and to 2, and the expression keeps them as typed; the
        // range is not reordered.
        EXPECT_EQ(d.expression(), showing == 0 ? " ( KVM05 >= \"         7\" ) .and. ( KVM05 <= \"         8\")"
                                               : " ( KVM05 >= \"         3\" ) .and. ( KVM05 <= \"         2\")");
    }
}

} // namespace
