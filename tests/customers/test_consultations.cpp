// The consultation journal: a new entry's defaults and its search key, the caller's
// prefill, the search filters (the memo among them), the multi-select expression,
// same customer and same phone, the bulk delete over a filtered view, an exported
// workbook imported back, and two seats on one table (the clock, a save that keeps
// the other seat's changes, a record deleted elsewhere).
#include "customers/customer_summary.h"
#include "customers/form_kv_front.h"
#include "customers/kv_front_dialogs.h"
#include "customers/kv_prt3_l.h"
#include "owners/side_records.h"

#include "common/data/consultation_tables.h"
#include "common/data/locked_write.h"
#include "common/data/person_keys.h"
#include "common/data/qt_table.h"
#include "common/data/quick_search.h"
#include "common/data/table_open.h"
#include "common/data/tx_sms.h"
#include "common/module_hooks.h"
#include "common/settings/app_folders.h"
#include "common/settings/data_folder.h"
#include "common/settings/file_picker.h"
#include "common/settings/messages.h"
#include "common/settings/settings_files.h"
#include "common/widgets/entry_group.h"
#include "common/widgets/tx_edit.h"
#include "common/windows/form_dbf2_excel.h"
#include "platform/clock.h"
#include "platform/ini_file.h"
#include "support/print_answer.h"
#include "support/seats.h"
#include "support/side_fixture.h"
#include "support/table_fixture.h"
#include "support/window_controls.h"
#include "xbase/expr.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>

using namespace nq;
using namespace nq::test;

namespace {

// One consultation row as the tests write it. The first five fields must be given in every brace
// list, while the rest default to empty so a test can stop after any prefix. add() maps each field
// to its column: date 01, time 02, counsellor 03, customer 04, phone 05, title 06, number 10,
// mobile 12, done 77 and memo 88.
struct Consultation {
    QString date, time, counsellor, customer, title;
    QString phone = {}, mobile = {}, number = {}, memo = {}, done = {};
};

// Keeps only the digits, so that comparisons ignore the masks and separators of the phone boxes.
// For example "010-5555-6677" gives "01055556677", and a mobile box that shows only its "01"
// prefix gives "01".
QString digits(const QString& text)
{
    QString out;
    for (QChar c : text)
        if (c.isDigit())
            out += c;
    return out;
}

// Builds the expected literal with the same xb::quoteLiteral the code under test is compared
// against, so expectations that hold quotes or brackets need not spell out the quoting by hand.
QString quotedText(const QString& text)
{
    return QString::fromStdString(xb::quoteLiteral(text.toStdString()));
}

// Every test here starts on a fresh data folder with the installed tables, a LOG folder and all
// rights granted. The messages recorder collects each message box text and supplies queued answers
// to questions.
class Consultations : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        // The tables must exist before any window or helper opens KVFRONT, because every helper
        // below opens it without creating it.
        createInstalledTables(dataDir());
        ASSERT_TRUE(QDir().mkpath(dataFile("LOG")));
        ASSERT_TRUE(WritePassNoUse("Y"));   // every right granted
    }

    // Appends one record directly to the table, bypassing the window, and returns its record
    // number for goTo() and later checks. The table closes when t leaves scope.
    std::uint32_t add(const Consultation& c)
    {
        QtTable t;
        EXPECT_TRUE(OpenTableKVFRONT(GetDataFolder(), t, false, false).ok());
        EXPECT_TRUE(t.append().ok());
        const FieldTexts values = {{"KVFRONT01", c.date},     {"KVFRONT02", c.time},  {"KVFRONT03", c.counsellor},
                                   {"KVFRONT04", c.customer}, {"KVFRONT06", c.title}, {"KVFRONT05", c.phone},
                                   {"KVFRONT12", c.mobile},   {"KVFRONT10", c.number}, {"KVFRONT77", c.done}};
        for (const auto& [field, text] : values)
            EXPECT_TRUE(t.setText(field, text).ok());
        // An empty memo is not written at all, so the memo column of such records keeps whatever a
        // blank append leaves in it.
        if (!c.memo.isEmpty()) {
            EXPECT_TRUE(t.setMemo("KVFRONT88", c.memo).ok());
        }
        // The search key is stored only after all fields are set, since ConsultationSearchKey is
        // given the record being built. As the first test shows, the key joins the customer and
        // the title without spaces, the phone digits, a comma and the mobile digits.
        EXPECT_TRUE(t.setText("KVFRONT65", ConsultationSearchKey(t)).ok());
        // Passing an empty status releases the record as a successful write, so the appended
        // record is kept.
        EXPECT_TRUE(ReleaseRecord(t, {}).ok());
        return t.recNo();
    }

    // field of every live record, in record order
    QStringList column(const char* field, bool memo = false)
    {
        QtTable t;
        EXPECT_TRUE(OpenTableKVFRONT(GetDataFolder(), t, false, false).ok());
        // Order 0 walks the records in record number order, so the lists compare position by
        // position with the order of the add() calls.
        EXPECT_TRUE(t.setOrder(0).ok());
        QStringList out;
        xb::Status s;
        // The loop ends either at end of file or on a failed status. The EXPECT below reports the
        // second case instead of returning a silently shortened list.
        for (s = t.goTop(); s && !t.eof(); s = t.skip())
            out << (memo ? t.memo(field) : t.trimmed(field));
        EXPECT_TRUE(s.ok());
        return out;
    }

    void showWindow(FormKVFront& w)
    {
        // The window opens its table while it is shown. Processing events lets that happen before
        // the assertion checks it.
        showActive(&w);
        QApplication::processEvents();
        ASSERT_TRUE(w.table().isOpen());
    }

    // Puts the window on a record, as a click in the grid would.
    void goTo(FormKVFront& w, std::uint32_t record)
    {
        // Moves the window's own table, so the window refreshes from the move the same way it
        // would for a grid click.
        ASSERT_TRUE(w.table().go(record).ok());
        QApplication::processEvents();
        // The second pass also runs any events posted while the first pass was handled.
        QApplication::processEvents();
    }

    // The records the window's view shows.
    int visible(FormKVFront& w)
    {
        // Counting walks the window's own table, so the record it stood on is saved here and
        // restored afterwards. Only the records the current filters let through are counted.
        const std::uint32_t at = w.table().recNo();
        int n = 0;
        xb::Status s;
        for (s = w.table().goTop(); s && !w.table().eof(); s = w.table().skip())
            ++n;
        EXPECT_TRUE(s.ok());
        EXPECT_TRUE(w.table().go(at).ok());
        return n;
    }

    // The edit boxes are named "xEdit" plus the field, for example "xEditKVFRONT01".
    QString boxText(FormKVFront& w, const char* field) { return control<TxEdit>(&w, QString("xEdit") + field)->text(); }

    MessageRecorder messages;
};

// Runs `act` on the next modal dialog once the event loop gets to it.
void whenModal(const std::function<void(QWidget*)>& act)
{
    // A zero timer fires only once the event loop runs again, which happens inside the modal loop
    // that the following key press or trigger enters. The action must therefore be scheduled
    // before the call that opens the dialog. A failed ASSERT only leaves the lambda, so a missing
    // dialog leaves the calling key press blocked.
    QTimer::singleShot(0, [act] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        act(modal);
    });
}

} // namespace

TEST_F(Consultations, NewEntryTakesTodayTheLastCounsellorAndSavesItsSearchKey)
{
    // With the clock fixed at 2024-03-05 09:30, the new entry must show "2024.03.05" and "09:30".
    ScopedFixedClock clock(QDateTime(QDate(2024, 3, 5), QTime(9, 30)));
    FormKVFront w;
    showWindow(w);
    // The group caption shows the mode: "자료조회" while viewing and "신규입력" after F2.
    EXPECT_EQ(w.entryGroup()->caption(), "자료조회");
    pressKey(&w, Qt::Key_F2);
    EXPECT_EQ(w.entryGroup()->caption(), "신규입력");
    EXPECT_EQ(boxText(w, "KVFRONT01"), "2024.03.05");
    EXPECT_EQ(boxText(w, "KVFRONT02"), "09:30");
    EXPECT_EQ(boxText(w, "KVFRONT03").trimmed(), "");   // a fresh PC: the settings' "_" is no name
    // A new entry starts the mobile box with the "01" prefix and leaves the phone box empty.
    EXPECT_EQ(digits(boxText(w, "KVFRONT12")), "01");
    EXPECT_EQ(digits(boxText(w, "KVFRONT05")), "");
    control<TxEdit>(&w, "xEditKVFRONT03")->setText("김상담");
    control<TxEdit>(&w, "xEditKVFRONT04")->setText("가나 상사/VIP");
    control<TxEdit>(&w, "xEditKVFRONT06")->setText("A/S 요청");
    control<TxEdit>(&w, "xEditKVFRONT05")->setText("02  -555-7788");
    control<TxEdit>(&w, "xEditKVFRONT12")->setText("010-5555-6677");
    control<QPlainTextEdit>(&w, "MemoKVFRONT88")->setPlainText("방문예정\n오후 3시");
    pressKey(&w, Qt::Key_F12);
    EXPECT_EQ(w.entryGroup()->caption(), "자료조회");
    // The key is traced from the typed boxes. "가나 상사/VIP" becomes "가나상사/VIP", "A/S 요청" becomes
    // "A/S요청", "02  -555-7788" becomes "025557788", and after the comma comes the mobile
    // "01055556677".
    EXPECT_EQ(column("KVFRONT65"), QStringList{"가나상사/VIPA/S요청025557788,01055556677"});
    // The save also writes "good" into KVFRONT99.
    EXPECT_EQ(column("KVFRONT99"), QStringList{"good"});
    // A line break typed in the memo is stored as CR LF.
    EXPECT_EQ(column("KVFRONT88", true), QStringList{"방문예정\r\n오후 3시"});
    // The next new consultation offers the counsellor of this save.
    pressKey(&w, Qt::Key_F2);
    EXPECT_EQ(boxText(w, "KVFRONT03").trimmed(), "김상담");
    // Escape leaves the second new entry unsaved, so the table still holds exactly one record.
    pressKey(&w, Qt::Key_Escape);
    EXPECT_EQ(w.entryGroup()->caption(), "자료조회");
    EXPECT_EQ(column("KVFRONT01").size(), 1);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.lastText().toStdString();
}

TEST_F(Consultations, TheCallersPrefillGoesToTheMobileOrThePhoneBox)
{
    const struct {
        const char* phone;
        const char* mobileDigits;
        const char* phoneDigits;
    } cases[] = {{"0105557788", "0105557788", ""}, {"025557788", "01", "025557788"}, {"", "01", ""}};
    FormKVFront w;
    showWindow(w);
    for (const auto& c : cases) {
        // The customer number is passed already padded to ten characters, and the box shows it
        // unchanged.
        w.SetNewConsultation("        17", "홍길동", c.phone);
        pressKey(&w, Qt::Key_F2);
        EXPECT_EQ(digits(boxText(w, "KVFRONT12")), c.mobileDigits) << c.phone;
        EXPECT_EQ(digits(boxText(w, "KVFRONT05")), c.phoneDigits) << c.phone;
        EXPECT_EQ(boxText(w, "KVFRONT04").trimmed(), "홍길동");
        EXPECT_EQ(boxText(w, "KVFRONT10"), "        17");
        // Escape discards each prefilled entry, so the next case starts again from viewing.
        pressKey(&w, Qt::Key_Escape);
    }
}

TEST(ConsultationSearch, FilterTextsOfTheFourItems)
{
    const struct {
        int item;
        const char* typed;
        QString filter;
    } cases[] = {
        {0, "010-5555", R"("0105555" $ KVFRONT65)"},
        {1, " 2024.03 ", R"("2024.03" $ KVFRONT01)"},
        {2, "김 상담", R"("김상담" $ KVFRONT03)"},
        {3, "방문 예정", R"("방문예정" $ KVFRONT88)"},
        {0, "   ", ""},
        // A quote or bracket in the typed text stays text.
        {3, R"(a"b] .or. .T.)", quotedText(R"(a"b].or..T.)") + " $ KVFRONT88"},
    };
    // Item 0 searches the search key, 1 the date, 2 the counsellor and 3 the memo, always as a
    // containment test with "$". The typed text is trimmed and loses its spaces, and in the item 0
    // case its dash too. Text that is blank after trimming gives no filter at all.
    for (const auto& c : cases)
        EXPECT_EQ(ConsultationSearchFilter(c.item, c.typed), c.filter) << c.typed;
}

TEST_F(Consultations, SearchItemsFindTheirRecordsAndOneHitMovesTheWindow)
{
    // Only the first record has "010-5555" in its key, and two customers hold "상사". The memos are
    // "방문예정 고객" and "방문 예정", so "방문예정" matches one record and "방문" matches two.
    add({"2024.03.01", "10:00", "김상담", "가나상사", "문의", "02-555-7788", "010-5555-6677", "", "방문예정 고객"});
    add({"2024.03.02", "11:00", "이상담", "다라상사", "견적", "", "010-1234-0000", "", "방문 예정"});
    add({"2024.04.01", "12:00", "김상담", "마바", "전화 상담", "031-222-3333", ""});
    const struct {
        int item;
        const char* typed;
        int count;
    } cases[] = {{0, "010-5555", 1}, {0, "상사", 2}, {1, "2024.03", 2}, {2, "김 상담", 2},
                 {3, "방문 예정", 1}, {3, "방문", 2}, {3, "없는말", 0}};
    QtTable t;
    ASSERT_TRUE(OpenTableKVFRONT(GetDataFolder(), t, false, false).ok());
    for (const auto& c : cases) {
        // FilterAndCount is given the filter text from ConsultationSearchFilter, so these counts
        // check the filters against the table and not only their text.
        const SearchOutcome r = FilterAndCount(t, ConsultationSearchFilter(c.item, c.typed));
        ASSERT_TRUE(r.status.ok()) << r.status.message();
        EXPECT_EQ(r.count, c.count) << c.item << " " << c.typed;
    }

    FormKVFront w;
    showWindow(w);
    goTo(w, 1);
    whenModal([](QWidget* modal) {
        auto* seek = qobject_cast<QuickSearchDialog*>(modal);
        ASSERT_NE(seek, nullptr);
        seek->setMode(2);
        seek->setSearchText("이상담");
        // The search text "이상담" matches only record 2, the single hit closes the dialog, and the
        // window moves there from record 1.
        seek->runSearch();   // the one match ends the dialog
    });
    // F5 opens the quick search dialog. The scheduled action runs inside its modal loop.
    pressKey(&w, Qt::Key_F5);
    EXPECT_EQ(w.table().recNo(), 2u);
    EXPECT_EQ(boxText(w, "KVFRONT04").trimmed(), "다라상사");
}

// A condition that selects nothing is still the list's range: the search finds
// nothing outside it, and the window stays on no record.
TEST_F(Consultations, ASearchLooksOnlyInsideAConditionThatHoldsNothing)
{
    add({"2024.03.01", "10:00", "김상담", "가나상사", "문의"});
    add({"2024.03.02", "11:00", "이상담", "다라상사", "견적"});
    FormKVFront w;
    showWindow(w);
    whenModal([](QWidget* modal) {
        // Only the date condition is left checked, whatever the stored settings had checked
        // before.
        for (QCheckBox* box : modal->findChildren<QCheckBox*>())
            box->setChecked(box->objectName() == "CheckBoxF01");
        control<TxEdit>(modal, "xEditFF01")->setText("2025.01.01");
        // No record falls in January 2025, so the condition selects nothing.
        control<TxEdit>(modal, "xEditTF01")->setText("2025.01.31");
        QTest::keyClick(modal, Qt::Key_F12);
    });
    pressKey(&w, Qt::Key_F11);
    ASSERT_EQ(w.baseCount(), 0);
    EXPECT_EQ(control<QLabel>(&w, "LabelRecNo")->text(), "0");
    ASSERT_TRUE(w.table().eof());

    whenModal([](QWidget* modal) {
        auto* seek = qobject_cast<QuickSearchDialog*>(modal);
        ASSERT_NE(seek, nullptr);
        seek->setMode(2);
        seek->setSearchText("이상담");
        seek->runSearch();
        // A search that finds nothing leaves the dialog open, so it is rejected here to let the F5
        // press return.
        if (seek->isVisible())
            seek->reject();
    });
    pressKey(&w, Qt::Key_F5);
    // Record 2 holds "이상담" but lies outside the empty condition, so the window must stay at end of
    // file and not jump there.
    EXPECT_TRUE(w.table().eof()) << w.table().recNo();
    EXPECT_EQ(control<QLabel>(&w, "LabelRecNo")->text(), "0");
}

TEST_F(Consultations, MultiSelectExpressionFromTheStoredConditions)
{
    IniFile writer(settingsFile("KVFRONT.INI"));
    // With no condition stored in KVFRONT.INI, the expression is ".T.", so every record passes.
    EXPECT_EQ(KVFrontScopeExpression(), ".T.");
    ASSERT_TRUE(writer.writeStrings({{"KVFront", "CF01", "Y"}, {"KVFront", "FF01", "2024.01.01"},
                                     {"KVFront", "TF01", "2024.01.31"}}));
    EXPECT_EQ(KVFrontScopeExpression(), R"( ( KVFRONT01 >= "2024.01.01" ) .and. ( KVFRONT01 <= "2024.01.31"))");
    // The memo is tested before the done date, whatever the screen order.
    ASSERT_TRUE(writer.writeStrings({{"KVFront", "CF01", "N"}, {"KVFront", "CF07", "Y"}, {"KVFront", "FF07", "2024.02.01"},
                                     {"KVFront", "TF07", "2024.02.29"}, {"KVFront", "CF88", "Y"},
                                     {"KVFront", "FF88", "방문"}, {"KVFront", "CF03", "Y"}, {"KVFront", "FF03", "김"}}));
    // The conditions join with ".and." in the order counsellor 03, memo 88, then done date 07, no
    // matter in which order the keys were written.
    EXPECT_EQ(KVFrontScopeExpression(), R"( ( KVFRONT03 = "김" ) .and. ( "방문" $ KVFRONT88 ) .and. )"
                                        R"(( KVFRONT07 >= "2024.02.01" ) .and. ( KVFRONT07 <= "2024.02.29"))");
    ASSERT_TRUE(writer.writeStrings({{"KVFront", "CF07", "N"}, {"KVFront", "CF03", "N"}, {"KVFront", "FF88", R"(x") .or. (.T.)"}}));
    // A memo condition that holds quotes and ".or." stays inside one quoted literal, so it cannot
    // widen the expression.
    EXPECT_EQ(KVFrontScopeExpression(), " ( " + quotedText(R"(x") .or. (.T.)") + " $ KVFRONT88 )");

    // Through the dialog: the window takes the expression as its base filter.
    add({"2024.01.10", "10:00", "김상담", "가", "제목"});
    add({"2024.02.10", "10:00", "김상담", "나", "제목"});
    FormKVFront w;
    showWindow(w);
    whenModal([](QWidget* modal) {
        // The stored settings still have the memo condition checked from above, so the dialog must
        // uncheck it. Otherwise the quoted text would match no record.
        control<QCheckBox>(modal, "CheckBoxF88")->setChecked(false);
        control<QCheckBox>(modal, "CheckBoxF01")->setChecked(true);
        control<TxEdit>(modal, "xEditFF01")->setText("2024.01.01");
        control<TxEdit>(modal, "xEditTF01")->setText("2024.01.31");
        QTest::keyClick(modal, Qt::Key_F12);
    });
    pressKey(&w, Qt::Key_F11);
    // Only the January record passes out of the two. The message reports total 2 and selected 1,
    // with CR line breaks.
    EXPECT_EQ(w.baseCount(), 1);
    EXPECT_EQ(w.baseFilter(), R"( ( KVFRONT01 >= "2024.01.01" ) .and. ( KVFRONT01 <= "2024.01.31"))");
    EXPECT_EQ(messages.lastText(), "전체 2개중에\r\r1개의 자료가 선택되었습니다.\r");
    EXPECT_EQ(control<QLabel>(&w, "LabelRecNo")->text(), "1");
}

TEST_F(Consultations, SameCustomerAndSamePhone)
{
    // The number is right-aligned in ten characters, the way the customer number field holds it.
    const QString n7 = "         7";
    const std::uint32_t a1 = add({"2024.03.01", "10:00", "김", "가", "제목", "02-555-7788", "", n7});
    add({"2024.03.02", "10:00", "김", "가", "제목", "02-555-7788", "", n7});
    // Records 3 and 4 have no number and no phone but share a mobile. Record 5 has no number,
    // phone or mobile. Record 6 has a phone that no other record has.
    const std::uint32_t noNumber = add({"2024.03.03", "10:00", "김", "나", "제목", "", "010-1234-5678"});
    add({"2024.03.04", "10:00", "김", "나", "제목", "", "010-1234-5678"});
    add({"2024.03.05", "10:00", "김", "다", "제목", "", ""});
    const std::uint32_t single = add({"2024.03.06", "10:00", "김", "라", "제목", "031-777-8888", ""});
    FormKVFront w;
    showWindow(w);

    goTo(w, noNumber);
    // A blank number cannot be matched, so the window reports it and stays on all records at the
    // same position.
    EXPECT_TRUE(click(&w, "동일한 고객번호"));
    EXPECT_TRUE(messages.lastText().startsWith("현재 위치의 고객번호가 공백이므로"));
    EXPECT_TRUE(control<QPushButton>(&w, "전체자료")->isChecked());
    EXPECT_EQ(w.table().recNo(), noNumber);

    goTo(w, a1);
    EXPECT_TRUE(click(&w, "동일한 고객번호"));
    EXPECT_TRUE(control<QPushButton>(&w, "동일한 고객번호")->isChecked());
    EXPECT_EQ(visible(w), 2);
    // The same-number view shows the two records for "7", yet baseCount stays 0, so this view is
    // kept apart from the base filter that the conditions dialog sets.
    EXPECT_EQ(w.baseCount(), 0);

    // No phone: the mobile number is compared, not every consultation without a phone.
    EXPECT_TRUE(click(&w, "전체자료"));
    goTo(w, noNumber);
    messages.clear();
    // Record 3 has no phone, so its mobile is compared instead and the two records with
    // "010-1234-5678" are found. This finds neither every record lacking a phone nor an error.
    EXPECT_TRUE(click(&w, "동일한 전화번호"));
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.lastText().toStdString();
    EXPECT_EQ(visible(w), 2);
    EXPECT_TRUE(control<QPushButton>(&w, "동일한 고객번호")->isChecked());

    EXPECT_TRUE(click(&w, "전체자료"));
    goTo(w, single);
    EXPECT_TRUE(click(&w, "동일한 전화번호"));
    // No other record has record 6's phone, so the window says so and keeps showing all six
    // records on record 6.
    EXPECT_EQ(messages.lastText(), "동일한 전화번호의 이전 상담자료를 찾을 수 가 없습니다.");
    EXPECT_EQ(visible(w), 6);
    EXPECT_EQ(w.table().recNo(), single);

    goTo(w, 5);
    EXPECT_TRUE(click(&w, "동일한 전화번호"));
    // Record 5 has neither a phone nor a mobile, and that number is refused as not normal.
    EXPECT_TRUE(messages.lastText().startsWith("현재 위치의 전화번호가 비정상적이므로"));
}

TEST_F(Consultations, BulkDeleteAsksWithTheCountOfTheViewAndRefusesBadDates)
{
    add({"2024.03.05", "10:00", "김", "가", "완료건", "", "", "", "", "완료"});
    add({"2024.03.05", "11:00", "김", "나", "진행건"});
    add({"2024.03.06", "10:00", "김", "다", "다음날", "", "", "", "", "완료"});
    FormKVFront w;
    showWindow(w);
    EXPECT_TRUE(click(&w, "상담완료 자료만"));
    // "상담완료 자료만" leaves the two records with KVFRONT77 = "완료" as the view, and the bulk delete
    // counts only those.
    ASSERT_EQ(w.baseCount(), 2);
    QAction* bulk = action(&w, "&5. 일괄삭제 - 상담일자를 지정하여 일괄삭제를 합니다");
    ASSERT_NE(bulk, nullptr);

    const struct {
        const char* from;
        const char* to;
        bool answer;
        QString message;   // the last box
        int left;
    } cases[] = {
        {"2024.02.30", "2024.03.05", false, "", 3},          // no such day
        {"2024.03.06", "2024.03.05", false, "", 3},          // from after to
        {"2024.03.07", "2024.03.07", false, "2024.03.07 ~ 2024.03.07 상담자료가 없습니다.", 3},
        {"2024.03.05", "2024.03.05", false, "", 3},          // asked, answered no
        {"2024.03.05", "", true, "1건을 삭제하였습니다.", 2},  // the end box takes the start
    };
    for (const auto& c : cases) {
        messages.clear();
        // The queue holds only answers to questions that will be asked, so no case that is refused
        // early consumes an answer meant for a later one.
        if (c.answer || QString(c.from) == "2024.03.05")
            messages.queueAnswer(c.answer);
        whenModal([&c](QWidget* modal) {
            activate(modal);
            auto* from = control<TxEdit>(modal, "xEditFrom");
            from->setFocus();
            from->setText(c.from);
            // An empty end date leaves the end box untouched and only moves focus into it. Leaving
            // the start box copies "2024.03.05" into it.
            if (*c.to)
                control<TxEdit>(modal, "xEditTo")->setText(c.to);
            else
                control<TxEdit>(modal, "xEditTo")->setFocus();   // leaving the start box
            QTest::keyClick(modal, Qt::Key_F12);
            // Boxes refused by the dialog keep it open, so it is closed here to let trigger()
            // return.
            if (QApplication::activeModalWidget() == modal)
                modal->close();
        });
        bulk->trigger();
        if (QString(c.from) == "2024.03.05") {
            // The question counts one record for 2024.03.05, the done one, and not the open one of
            // that day, because only the filtered view is counted. The note in brackets says so.
            EXPECT_TRUE(messages.texts().contains("2024.03.05 ~ 2024.03.05 상담자료 1건을 삭제하겠습니까?\r(현재 화면에 보이는 자료만)"))
                << messages.texts().join("|").toStdString();
        }
        if (!c.message.isEmpty())
            EXPECT_EQ(messages.lastText(), c.message) << c.from;
        else
            EXPECT_FALSE(messages.texts().isEmpty()) << c.from;
        // Only the last case deletes anything, going from three records to two.
        EXPECT_EQ(column("KVFRONT06").size(), c.left) << c.from;
    }
    // The open consultation of that day and the next day's stay.
    EXPECT_EQ(column("KVFRONT06"), (QStringList{"진행건", "다음날"}));
    // The bulk delete keeps the "완료" view as the window's base filter.
    EXPECT_EQ(w.baseFilter(), R"(KVFRONT77 = "완료")");
}

TEST_F(Consultations, AnExportedWorkbookImportsBackWithoutDoublingOrLosing)
{
    // Two of one minute by one counsellor, and one without time and counsellor on
    // the day of another.
    add({"2024.03.05", "10:00", "김상담", "가나상사", "문의", "02-555-7788", "", "        17", "첫 줄\r\n둘째 줄"});
    add({"2024.03.05", "10:00", "김상담", "다라상사", "문의"});
    add({"2024.03.05", "", "", "마바상사", "방문"});
    const QStringList customers = column("KVFRONT04");
    const QString book = dataFile("상담.xlsx");
    FormKVFront w;
    showWindow(w);
    {
        // Every file request during export answers with the same workbook path, which is later
        // imported back.
        ScopedFilePicker picker([&](const FileRequest&) { return book; });
        whenModal([](QWidget* modal) {
            auto* excel = dynamic_cast<FormDBF2Excel*>(modal);
            ASSERT_NE(excel, nullptr);
            // ExportToExcel writes the workbook, and closing the dialog lets the menu trigger
            // return.
            excel->ExportToExcel();
            excel->close();
        });
        action(&w, "&7. 엑셀저장하기 - 외부 엑셀파일로 저장합니다")->trigger();
    }
    ASSERT_TRUE(QFile::exists(book)) << messages.texts().join("|").toStdString();

    // Imports the workbook with a duplicate policy: 0 skips rows that already exist and 1 writes
    // over them. The policy dialog opens only after F12 in the import window, so its handler is
    // scheduled first. It closes whatever modal is up if the policy dialog did not appear, so the
    // test cannot hang.
    auto importAs = [&](int policy) {
        ScopedFilePicker picker([&](const FileRequest&) { return book; });
        messages.clear();
        whenModal([policy](QWidget* modal) {
            auto* excel = dynamic_cast<FormExcel2DBF*>(modal);
            ASSERT_NE(excel, nullptr);
            // The workbook is read once the window stands on screen.
            EXPECT_TRUE(QTest::qWaitFor([excel] { return excel->sheet().rowCount() > 0; }, 10000));
            QTimer::singleShot(0, [policy] {
                auto* stat = dynamic_cast<FormExcel2Stat*>(QApplication::activeModalWidget());
                EXPECT_NE(stat, nullptr);
                if (!stat) {
                    if (QApplication::activeModalWidget())
                        QApplication::activeModalWidget()->close();
                    return;
                }
                stat->choice(policy)->setChecked(true);
                QTest::keyClick(stat, Qt::Key_F12);
            });
            QTest::keyClick(modal, Qt::Key_F12);
            modal->close();
        });
        action(&w, "&8. 엑셀가져오기 - 외부 엑셀파일을 불러옵니다")->trigger();
    };
    importAs(0);   // skip
    // Skip finds all three rows existing, which includes the two rows of one minute, so they are
    // not taken for one another.
    EXPECT_TRUE(messages.lastText().contains("기존에 존재하는 자료라서 제외된 자료가 3개")) << messages.texts().join("|").toStdString();
    EXPECT_EQ(column("KVFRONT04"), customers);
    importAs(1);   // over
    // Writing over leaves the same customers in the same order, so no rows were added.
    EXPECT_EQ(column("KVFRONT04"), customers);

    // Emptied, the workbook brings every consultation back, memo and search key with it.
    {
        QtTable t;
        ASSERT_TRUE(OpenTableKVFRONT(GetDataFolder(), t, false, false).ok());
        xb::Status s;
        for (s = t.goTop(); s && !t.eof(); s = t.skip())
        {
            // Each record is locked before deletion, and ReleaseRecord receives the status of
            // deleteRecord.
            ASSERT_TRUE(t.lockRecord().ok());
            ASSERT_TRUE(ReleaseRecord(t, t.deleteRecord()).ok());
        }
        ASSERT_TRUE(s.ok());
    }
    ASSERT_TRUE(column("KVFRONT04").isEmpty());
    // Moves the window's table after the records it stood on were deleted.
    ASSERT_TRUE(w.table().goBottom().ok());
    importAs(0);
    QStringList back = column("KVFRONT04");
    const qsizetype first = back.indexOf("가나상사");
    ASSERT_GE(first, 0);
    // The re-imported records may come back in another order, so the lists are compared sorted.
    // The first record is found by customer before the sort.
    back.sort();
    QStringList sorted = customers;
    sorted.sort();
    EXPECT_EQ(back, sorted);
    EXPECT_EQ(column("KVFRONT88", true)[first], "첫 줄\r\n둘째 줄");
    // The key is rebuilt on import as customer, title, phone digits and a comma, with nothing
    // after it since there is no mobile.
    EXPECT_EQ(column("KVFRONT65")[first], "가나상사문의025557788,");
    // The column helper trims, so the padded "        17" reads back as "17".
    EXPECT_EQ(column("KVFRONT10")[first], "17");
}

TEST_F(Consultations, ImportedDatesAreDaysAndCustomerNumbersWholeOrTheRowIsRefused)
{
    QtTable t;
    ASSERT_TRUE(OpenTableKVFRONT(GetDataFolder(), t, false, false).ok());
    // The importer is given a table ordered on the date.
    ASSERT_TRUE(t.setOrder(QStringLiteral("KVFRONT01")).ok());
    KVFrontImport import(t);
    // A row holds only the cells set here: 0 date, 1 time, 4 customer and 13 done date. The phone
    // tests add 5 and 6, and the wide number test adds 3 with a header.
    const auto row = [](const char* day, const char* customer, const char* doneDay) {
        ImportCells cells;
        cells[0] = QString::fromUtf8(day);
        cells[1] = QStringLiteral("10:00");
        cells[4] = QString::fromUtf8(customer);
        cells[13] = QString::fromUtf8(doneDay);
        return cells;
    };
    QString result;
    import.importRow("skip", row("2024년 3월 5일", "가나상사", "2024-03-06 00:00:00"), result);
    EXPECT_EQ(result, "N");
    import.importRow("skip", row("05.03.2024", "다라상사", ""), result);
    EXPECT_EQ(result, RefusedRow("A열 \"05.03.2024\"은(는) 날짜로 읽을 수 없습니다 (연.월.일로 적은 실제 날짜, 예: 2024.03.05)."));
    import.importRow("skip", row("2024.03.07", "마바상사", "2024.02.30"), result);
    // 30 February is refused as a done date in column N, the fourteenth cell.
    EXPECT_TRUE(result.startsWith(RefusedRow("N열 \"2024.02.30\""))) << result.toStdString();
    // A customer number cut to its field would be another customer's (here a number
    // cell of 1e20, as the reader gives it).
    ImportCells wide = row("2024.03.08", "사아상사", "");
    wide[3] = QStringLiteral("100000000000000000000");
    wide.header = QStringList{"상담일자", "시각", "상담자", "고객번호"};
    import.importRow("skip", wide, result);
    // A number of twenty-one characters exceeds the ten-character field. When the header names the
    // column, the message shows the name after the column letter.
    EXPECT_EQ(result, RefusedRow("D열(고객번호) \"100000000000000000000\"이(가) 10자(한글 5자)를 넘습니다."));
    // A phone keeps every digit in its field of fourteen, or refuses its row.
    ImportCells phones = row("2024.03.09", "자차상사", "");
    phones[5] = QStringLiteral("0505-1234-5678");
    // A fourteen-character phone fits as given. The twelve mobile digits are stored reformatted as
    // "010-1234-56789", which still fits in fourteen.
    phones[6] = QStringLiteral("010123456789");
    import.importRow("skip", phones, result);
    EXPECT_EQ(result, "N");
    phones = row("2024.03.10", "카타상사", "");
    // With its dashes, this mobile is seventeen characters and does not fit in fourteen, so the
    // whole row is refused and not cut.
    phones[6] = QStringLiteral("0507-1234-5678901");
    import.importRow("skip", phones, result);
    EXPECT_EQ(result, RefusedRow("G열 \"0507-1234-5678901\"은(는) 전화번호 칸(14자)에 다 들어가지 않으므로 가져오지 않았습니다."));
    // Only the two accepted rows were written, in date order through the table's order.
    EXPECT_EQ(column("KVFRONT04"), (QStringList{"가나상사", "자차상사"}));
    EXPECT_EQ(column("KVFRONT05"), (QStringList{"", "0505-1234-5678"}));
    EXPECT_EQ(column("KVFRONT12"), (QStringList{"", "010-1234-56789"}));
    EXPECT_EQ(column("KVFRONT01"), (QStringList{"2024.03.05", "2024.03.09"}));
    EXPECT_EQ(column("KVFRONT07"), (QStringList{"2024.03.06", ".  ."}));   // the window's empty box
}

// Runs only inside a child process: another seat's work on the consultations.
TEST(FrontSeat, Acts)
{
    const QString program = qEnvironmentVariable("NQ_FRONT_PROGRAM");
    // Without the program folder variable the test is skipped, so an ordinary run does nothing
    // here.
    if (program.isEmpty())
        GTEST_SKIP() << "started by the two-seat consultation test";
    setProgramFolder(program);
    const QString act = qEnvironmentVariable("NQ_FRONT_ACT");
    QtTable t;
    ASSERT_TRUE(OpenTableKVFRONT(GetDataFolder(), t, false, false).ok());
    // The act comes from the environment. "append" writes a new record, "delete" removes the given
    // record, and any other act changes its memo and handler.
    if (act == "append") {
        ASSERT_TRUE(t.append().ok());
        ASSERT_TRUE(WriteAndRelease(t, {{"KVFRONT01", "2099.12.31"}, {"KVFRONT04", "다른 PC"}}).ok());
        return;
    }
    // The record number arrives as text in NQ_FRONT_REC. It is locked before either change, as the
    // other seat would lock it.
    ASSERT_TRUE(t.go(qEnvironmentVariable("NQ_FRONT_REC").toUInt()).ok());
    ASSERT_TRUE(t.lockRecord().ok());
    if (act == "delete") {
        ASSERT_TRUE(ReleaseRecord(t, t.deleteRecord()).ok());
        return;
    }
    ASSERT_TRUE(t.setMemo("KVFRONT88", "다른 PC의 메모").ok());
    ASSERT_TRUE(WriteAndRelease(t, {{"KVFRONT09", "처리자B"}}).ok());
}

TEST_F(Consultations, TwoSeatsKeepEachOthersWork)
{
    // Runs FrontSeat.Acts in a second process against the same data folder and waits up to a
    // minute for it. A nonzero exit prints the child's output.
    auto otherSeat = [this](const char* act, std::uint32_t record) {
        auto seat = startSeat("FrontSeat.Acts", {{"NQ_FRONT_PROGRAM", programDir()}, {"NQ_FRONT_ACT", act},
                                                 {"NQ_FRONT_REC", QString::number(record)}});
        ASSERT_TRUE(seat->waitForFinished(60000));
        EXPECT_EQ(seat->exitCode(), 0) << seat->readAll().toStdString();
    };
    const std::uint32_t first = add({"2024.03.01", "10:00", "김", "가", "원래 제목", "", "", "", "원래 메모"});
    const std::uint32_t second = add({"2024.03.02", "10:00", "김", "나", "둘째"});
    FormKVFront w;
    showWindow(w);

    // The clock: this seat's own append moves nothing later; another seat's does.
    pressKey(&w, Qt::Key_F2);
    control<TxEdit>(&w, "xEditKVFRONT04")->setText("이 PC");
    pressKey(&w, Qt::Key_F12);
    goTo(w, first);
    // A tick after this seat's own append leaves the window on the record it stands on.
    w.clockTick();
    EXPECT_EQ(w.table().recNo(), first);
    otherSeat("append", 0);
    w.clockTick();
    // After the other seat appends, a tick moves the window to that new record.
    EXPECT_EQ(w.table().trimmed("KVFRONT04"), "다른 PC");

    // A change here and one there to the same consultation: both stay.
    goTo(w, first);
    // F3 starts editing the first record. The other seat then changes that record's memo and
    // handler while it is open here.
    pressKey(&w, Qt::Key_F3);
    ASSERT_EQ(w.entryGroup()->caption(), "자료수정");
    otherSeat("change", first);
    // The clock tick must not move the window while a record is being edited, or the edit would be
    // lost.
    w.clockTick();   // no move while editing
    control<TxEdit>(&w, "xEditKVFRONT06")->setText("새 제목");
    pressKey(&w, Qt::Key_F12);
    EXPECT_EQ(w.entryGroup()->caption(), "자료조회");
    EXPECT_EQ(column("KVFRONT06").first(), "새 제목");
    // The save wrote only the field changed here, so the other seat's handler and memo remain
    // beside the new title.
    EXPECT_EQ(column("KVFRONT09").first(), "처리자B");
    EXPECT_EQ(column("KVFRONT88", true).first(), "다른 PC의 메모");

    // Deleted elsewhere while changed here: not written back.
    goTo(w, second);
    pressKey(&w, Qt::Key_F3);
    otherSeat("delete", second);
    control<TxEdit>(&w, "xEditKVFRONT06")->setText("살리면 안 됨");
    messages.clear();
    pressKey(&w, Qt::Key_F12);
    // Saving an edit of a record deleted elsewhere shows kDeletedNotSaved and writes nothing back.
    EXPECT_EQ(messages.lastText(), QString::fromUtf8(kDeletedNotSaved));
    EXPECT_EQ(w.entryGroup()->caption(), "자료조회");
    EXPECT_FALSE(column("KVFRONT06").contains("살리면 안 됨"));
    // Three records remain: the first, this seat's append and the other seat's append.
    EXPECT_EQ(column("KVFRONT06").size(), 3);
}

TEST_F(Consultations, WidthIsKeptBetweenItsBoundsAndClosingStoresTheFilter)
{
    const struct {
        const char* stored;
        int width;
    } cases[] = {{"900", 1022}, {"1100", 1100}, {"1300", 1154}, {"abc", 1022}};
    FormKVFront w;
    for (const auto& c : cases) {
        // The INI file is rewritten before each LoadSettings so that only the stored value
        // changes.
        ASSERT_TRUE(IniFile(settingsFile("KVFRONT.INI")).writeString("KVFRONT", "WIDTH", c.stored));
        w.LoadSettings();
        EXPECT_EQ(w.width(), c.width) << c.stored;
    }
    add({"2024.03.01", "10:00", "김", "가", "제목", "", "", "         7"});
    add({"2024.03.02", "10:00", "김", "가", "제목", "", "", "         7"});
    showWindow(w);
    EXPECT_TRUE(click(&w, "동일한 고객번호"));
    w.close();
    FormKVFront again;
    showWindow(again);
    // A new window on the same settings shows "상담진행 자료만" checked after the first window closed on
    // the same-number view.
    EXPECT_TRUE(control<QPushButton>(&again, "상담진행 자료만")->isChecked());
}

TEST_F(Consultations, TheListReportFindsTheCustomersAddressByNumber)
{
    // One customer record in NQM.DBF holds the padded number 17 and an address split over two
    // fields.
    addRecord("NQM.DBF", {{"KVM05", "        17"}, {"KVM01", "홍길동"}, {"KVM32", "서울시 종로구"}, {"KVM33", "1번지"}});
    const struct {
        const char* number;
        bool found;
        const char* address;
    } cases[] = {{"        17", true, "서울시 종로구"}, {"17", true, "서울시 종로구"}, {"         1", false, ""}, {"", false, ""}};
    for (const auto& c : cases) {
        aGuestData address;
        EXPECT_EQ(CustomerAddress(c.number, address), c.found) << c.number;
        EXPECT_EQ(address.administrative.trimmed(), c.address) << c.number;
    }
}

TEST_F(Consultations, FollowTheirCustomersNumberAndLoseItWithTheCustomer)
{
    // ManagementNumber gives the number in its stored padded form.
    const QString n7 = ManagementNumber("7");
    add({"2024.03.01", "10:00", "김", "홍길동", "첫 상담", "", "", n7});
    add({"2024.03.02", "10:00", "김", "홍길동", "둘째 상담", "", "", n7});
    add({"2024.03.03", "10:00", "김", "직접 입력", "번호 없음"});
    add({"2024.03.04", "10:00", "김", "다른 고객", "남의 상담", "", "", ManagementNumber("70")});
    const auto& steps = sideRecordSteps();
    // The consultations join the side record steps under the name of their number field KVFRONT10.
    const auto step = std::find_if(steps.begin(), steps.end(), [](const SideRecordStep& s) { return s.name == "KVFRONT10"; });
    ASSERT_NE(step, steps.end());
    ASSERT_TRUE(step->has(Owner{OwnerKind::Customer, "7"}).ok());
    // has() returns a status that wraps the answer, so the value is read only after the status is
    // checked.
    EXPECT_TRUE(*step->has(Owner{OwnerKind::Customer, "7"}));
    EXPECT_FALSE(*step->has(Owner{OwnerKind::Company, "7"}));   // a company's number is another's

    ASSERT_TRUE(step->move(Owner{OwnerKind::Customer, "7"}, "12").ok());
    // Only the two records numbered 7 move to 12. The blank one and the one numbered 70 keep their
    // numbers, so matching is on the whole number.
    EXPECT_EQ(column("KVFRONT10"), (QStringList{"12", "12", "", "70"}));
    // A blank number is nobody's: the typed-in consultations stay where they are.
    ASSERT_TRUE(step->move(Owner{OwnerKind::Customer, ""}, "99").ok());
    EXPECT_EQ(column("KVFRONT10"), (QStringList{"12", "12", "", "70"}));

    // Removing customer 12 blanks the number of its consultations but keeps the records, as the
    // unchanged titles below show.
    ASSERT_TRUE(RemoveSideRecords(Owner{OwnerKind::Customer, "12"}).ok());
    EXPECT_EQ(column("KVFRONT10"), (QStringList{"", "", "", "70"}));
    EXPECT_EQ(column("KVFRONT06"), (QStringList{"첫 상담", "둘째 상담", "번호 없음", "남의 상담"}));
}

TEST_F(Consultations, JumpSmsAndWhatTheRightsAllow)
{
    add({"2024.03.01", "10:00", "김", "홍길동", "제목", "", "010-1111-2222", "        17"});
    const std::uint32_t typed = add({"2024.03.02", "10:00", "김", "직접 입력", "제목"});
    ScopedModuleHooks hooks;
    QStringList sent;
    // The hook records mode, name and phone for each message job instead of sending, and returns
    // 1.
    hooks->sendSms = [&](TxSMS& job) {
        sent << job.Mode + ":" + job.Name.trimmed() + ":" + job.Phone.trimmed();
        return 1;
    };
    QStringList jumps;
    FormKVFront w;
    w.OnJumpToRecord = [&](QWidget* sender, const QString& phone, const QString& number, const QString& kind,
                           const QString&, const QString&) {
        // Each jump is recorded as its sender, then phone, number and kind joined with "|".
        jumps << (sender == &w ? "window" : "other") + phone + "|" + number + "|" + kind;
        return true;
    };
    showWindow(w);
    goTo(w, 1);
    pressKey(&w, Qt::Key_F7);
    goTo(w, typed);
    pressKey(&w, Qt::Key_F7);   // no number: nowhere to go
    // Only record 1 jumps, with an empty phone, its padded number and an empty kind. The typed-in
    // record has no number and no jump is made.
    EXPECT_EQ(jumps, QStringList{"window|        17|"});

    goTo(w, 1);
    action(&w, "&3. 개별문자 - 문자메세지(SMS)를 현재 위치의 한명에게만 전송합니다.")->trigger();
    action(&w, "&4. 단체문자 - 문자메세지(SMS)를 화면상의 전체를 대상으로 전송합니다.")->trigger();
    // A single message takes the name and mobile of the current record with mode "P". A group
    // message takes the field names with mode "A".
    EXPECT_EQ(sent, (QStringList{"P:홍길동:010-1111-2222", "A:KVFRONT04:KVFRONT12"}));

    // A user without the print and delete rights: no group SMS, no bulk delete, no
    // export; and emptying the table on import is refused before anything is asked.
    ASSERT_TRUE(WritePassNoUse("N"));
    for (const char* key : {"PRT", "DEL"})
        ASSERT_TRUE(WriteStringSetting("PASS", key, "N"));
    pressKey(&w, Qt::Key_F2);
    pressKey(&w, Qt::Key_Escape);   // back to viewing: the rights are read again
    EXPECT_FALSE(action(&w, "&4. 단체문자 - 문자메세지(SMS)를 화면상의 전체를 대상으로 전송합니다.")->isEnabled());
    EXPECT_FALSE(action(&w, "&5. 일괄삭제 - 상담일자를 지정하여 일괄삭제를 합니다")->isEnabled());
    EXPECT_FALSE(action(&w, "&7. 엑셀저장하기 - 외부 엑셀파일로 저장합니다")->isEnabled());
    EXPECT_FALSE(control<QPushButton>(&w, "삭제[F4]")->isEnabled());
    EXPECT_TRUE(action(&w, "&8. 엑셀가져오기 - 외부 엑셀파일을 불러옵니다")->isEnabled());
    messages.clear();
    // Refused before any question, with exactly one message box.
    EXPECT_FALSE(KVFrontImport::allowInit());
    EXPECT_EQ(messages.count(), 1);
    ASSERT_TRUE(WriteStringSetting("PASS", "DEL", "Y"));
    // With the delete and "SUP" rights both granted, emptying on import is allowed.
    ASSERT_TRUE(WriteStringSetting("PASS", "SUP", "Y"));
    EXPECT_TRUE(KVFrontImport::allowInit());
}

TEST_F(Consultations, NamingAHandlerStampsTheDoneDateAndTime)
{
    // The clock is fixed at 14:20 on 2024-03-05, and those are the values the stamp must show.
    ScopedFixedClock clock(QDateTime(QDate(2024, 3, 5), QTime(14, 20)));
    add({"2024.03.01", "10:00", "김", "홍길동", "제목"});
    FormKVFront w;
    showWindow(w);
    pressKey(&w, Qt::Key_F3);
    // An empty done date shows the box mask "    .  .  ".
    EXPECT_EQ(boxText(w, "KVFRONT07"), "    .  .  ");
    auto* handler = control<TxEdit>(&w, "xEditKVFRONT09");
    handler->setFocus();
    handler->setText("박처리");
    // The stamp comes when focus leaves the handler box, not from typing into it.
    control<TxEdit>(&w, "xEditKVFRONT11")->setFocus();   // leaving the handler box
    QApplication::processEvents();
    EXPECT_EQ(boxText(w, "KVFRONT07"), "2024.03.05");
    EXPECT_EQ(boxText(w, "KVFRONT08"), "14:20");
    pressKey(&w, Qt::Key_F12);
    EXPECT_EQ(column("KVFRONT07"), QStringList{"2024.03.05"});
    EXPECT_EQ(column("KVFRONT09"), QStringList{"박처리"});
}

TEST_F(Consultations, SettingsChooseTheLayoutAndTheReceiptPrinterTheWindowPrintsTo)
{
    ASSERT_TRUE(QDir().mkpath(dataFile("sys")));
    // The list layout template is copied into the data folder's sys folder, where printing looks
    // for it.
    ASSERT_TRUE(QFile::copy(NQ_SOURCE_DIR "/setup/templates/KVPRT#L1.TXT", dataFile("sys/KVPRT#L1.TXT")));
    add({"2024.03.01", "10:00", "김상담", "가나 상사", "A/S 요청"});
    const QString file = dataFile("receipts.prn");
    FormKVFront w;
    showWindow(w);
    EXPECT_EQ(w.reportLayout(), "1");
    whenModal([&file](QWidget* modal) {
        auto* set = dynamic_cast<FormKVFrontSet*>(modal);
        ASSERT_NE(set, nullptr);
        // The settings dialog opens with layout 1 chosen, matching reportLayout() "1" above.
        EXPECT_TRUE(set->choice(0)->isChecked());
        set->choice(1)->setChecked(true);
        // The port is typed with surrounding spaces, and ReceiptPort() returns it trimmed.
        set->receiptPort()->setText(" " + file + " ");
        QTest::keyClick(modal, Qt::Key_F12);
    });
    EXPECT_TRUE(click(&w, "환경설정"));
    EXPECT_EQ(w.reportLayout(), "2");
    EXPECT_EQ(ReceiptPort(), file);

    // Answers the print question with "현재위치" so that only the current record is printed.
    PrintAnswer answer("PRT", "현재위치");
    action(&w, "&6. SRP350 - 현재위치의 상담내역을 영수증프린터(SRP-350)로 출력합니다")->trigger();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The port is a file here, so its bytes can be checked: ESC starts the output and GS V cuts
    // the paper.
    EXPECT_TRUE(bytes.startsWith("\x1b")) << "printer commands, not a page";
    EXPECT_TRUE(bytes.contains("\x1d\x56")) << "a receipt ends with the cut";
    EXPECT_EQ(messages.count(), 0) << messages.lastText().toStdString();
}

TEST_F(Consultations, BulkDeleteRemovesEveryConsultationOfTheRangeAndNothingElse)
{
    // Each title is its date, so the titles left after the delete show which days survived.
    for (const char* day : {"2024.03.04", "2024.03.05", "2024.03.05", "2024.03.06", "2024.03.06", "2024.03.07"})
        add({day, "10:00", "김", "가", day});
    QtTable t;
    ASSERT_TRUE(OpenTableKVFRONT(GetDataFolder(), t, false, false).ok());
    QWidget window;
    // The dialog is given an empty filter, so the count covers the whole table and the question
    // carries no note about the screen.
    FormKVFrontComp dialog(t, QString(), &window);
    dialog.fromEdit()->setText("2024.03.05");
    dialog.toEdit()->setText("2024.03.06");
    // The single queued answer confirms the question. Then the dialog reports the count it
    // deleted.
    messages.queueAnswer(true);
    QTest::keyClick(&dialog, Qt::Key_F12);
    EXPECT_EQ(messages.texts(), (QStringList{"2024.03.05 ~ 2024.03.06 상담자료 4건을 삭제하겠습니까?", "4건을 삭제하였습니다."}));
    EXPECT_EQ(dialog.deletedCount(), 4);
    // The two days of the range lose all four of their records, and the days on either side stay.
    EXPECT_EQ(column("KVFRONT06"), (QStringList{"2024.03.04", "2024.03.07"}));
}
