// The find dialog of the money books, the yearly events and the invoice parties,
// each declared here as its module will declare it, driven by keys over real tables:
// the scope that turns to "현재부터" after a search and back on a new text, the
// joined fields compared anywhere or whole, letter case, the caller's filter kept,
// and no match leaving the table on its last row.
#include "common/windows/find_dialog.h"

#include "common/data/anniversary_tables.h"
#include "common/data/invoice_tables.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/data/table_registry.h"
#include "common/settings/messages.h"
#include "common/widgets/tx_edit.h"
#include "support/table_fixture.h"
#include "support/window_controls.h"

#include <QCheckBox>
#include <QRadioButton>

using namespace nq;
using nq::test::click;
using nq::test::control;
using nq::test::keyTo;
using nq::test::pressKey;
using nq::test::showActive;
using nq::test::typeInto;

namespace {

// The three kinds of find dialog, as their modules declare them.
FindSetup coinFound()
{
    FindSetup s;
    s.placeKey = "CoinFound"; s.top = 290; s.left = 400;
    s.fields = {"KVB02", "KVB03"};
    s.hint = "적요,비고중 한가지로 검색할 수 있습니다.";
    return s;
}

FindSetup yearFound()
{
    FindSetup s;
    s.placeKey = "YearFound"; s.top = 350; s.left = 290;
    s.fields = {"KVMS02M", "KVMS04", "KVMS06", "KVMS08"};
    s.hint = "행사일자,기념내용,비고,참고사항중 한가지로 검색할 수 있습니다";
    s.result = [](const QtTable& t) { return t.trimmed("KVMS02M") + " (" + t.trimmed("KVMS04") + ")"; };
    return s;
}

FindSetup partyFound()
{
    FindSetup s;
    s.placeKey = "SGFound";
    s.fields = {"JHDOC01", "JHDOC02", "JHDOC03"};
    s.prompt = "찾을 자료를 입력하고 [Enter]를 누르면 검색을 시작합니다 ";
    s.hint = "관리번호,작성일자,업체명중 한가지로 검색할 수 있습니다 ";
    return s;
}

class FindDialogs : public nq::test::DataFolderTest {
protected:
    static void addRow(QtTable& t, std::initializer_list<std::pair<const char*, QString>> values)
    {
        ASSERT_TRUE(t.append().ok());
        for (const auto& [field, value] : values)
            ASSERT_TRUE(t.setText(field, value).ok()) << field;
        ASSERT_TRUE(t.unlockRecord().ok());
        ASSERT_TRUE(t.commit().ok());
    }

    // Types the text and presses Enter in the box; the result line afterwards.
    static QString find(FindDialog& d, const QString& text)
    {
        typeInto(&d, "xEditSearch", text);
        return again(d);
    }
    static QString again(FindDialog& d)
    {
        keyTo(control<TxEdit>(&d, "xEditSearch"), Qt::Key_Return);
        return d.resultText();
    }
    static bool fromFirst(FindDialog& d) { return control<QRadioButton>(&d, "처음부터")->isChecked(); }

    // The messages shown since the last call.
    QStringList shown()
    {
        const QStringList texts = messages.texts();
        messages.clear();
        return texts;
    }

    MessageRecorder messages;
};

TEST_F(FindDialogs, YearlyEventsFindTheNextMatchUntilNoneAndANewTextStartsOver)
{
    nq::test::createTable(dataFile("KVMS.DBF"), kvmsFields());
    QtTable events;
    ASSERT_TRUE(OpenTableKVMS(dataDir(), events, true, false).ok());
    addRow(events, {{"KVMS02M", "03.01"}, {"KVMS04", "삼일절"}, {"KVMS05", "Y"}});
    addRow(events, {{"KVMS02M", "01.01"}, {"KVMS04", "신정"}, {"KVMS05", "Y"}});
    addRow(events, {{"KVMS02M", "12.25"}, {"KVMS04", "성탄절"}, {"KVMS05", "Y"}, {"KVMS08", "휴무"}});
    addRow(events, {{"KVMS02M", "12.25"}, {"KVMS05", "Y"}});
    addRow(events, {{"KVMS02M", "06.06"}, {"KVMS04", "현충절 모임"}});   // a customer's, not an event
    ASSERT_TRUE(events.setOrder("KVMS02M").ok());
    ASSERT_TRUE(events.setFilter(R"(KVMS05="Y")").ok());
    ASSERT_TRUE(events.goTop().ok());

    FindDialog d(events, yearFound());
    showActive(&d);
    EXPECT_TRUE(control<TxEdit>(&d, "xEditSearch")->hasFocus());
    EXPECT_TRUE(fromFirst(d) && control<QCheckBox>(&d, "중간문자검색")->isChecked() &&
                !control<QCheckBox>(&d, "대소문자구분")->isChecked());

    EXPECT_EQ(find(d, "절"), "03.01 (삼일절)");
    EXPECT_FALSE(fromFirst(d));   // Enter now finds the next one
    EXPECT_EQ(again(d), "12.25 (성탄절)");
    EXPECT_EQ(events.trimmed("KVMS08"), "휴무");
    // The customer's row is outside the window's filter: no further match, and the
    // table stands on its last row.
    EXPECT_EQ(again(d), "12.25 (성탄절)");
    EXPECT_EQ(shown(), QStringList{kFindNoMatch});
    EXPECT_FALSE(events.eof());
    EXPECT_TRUE(events.trimmed("KVMS04").isEmpty());
    // From the last row nothing earlier is looked at.
    again(d);
    EXPECT_EQ(shown(), QStringList{kFindNoMatch});

    // A date alone matches whole only the row whose other fields are blank, since
    // the fields are joined with their blanks; anywhere, the first row of that date.
    ASSERT_TRUE(click(&d, "중간문자검색"));
    typeInto(&d, "xEditSearch", "12.25");
    EXPECT_TRUE(fromFirst(d));
    again(d);
    EXPECT_TRUE(events.trimmed("KVMS04").isEmpty());
    ASSERT_TRUE(click(&d, "중간문자검색"));
    EXPECT_EQ(find(d, "12.25"), "12.25 (성탄절)");
    EXPECT_EQ(find(d, "모임"), "12.25 (성탄절)");
    EXPECT_EQ(shown(), QStringList{kFindNoMatch});

    EXPECT_EQ(events.filter(), R"(KVMS05="Y")");   // the caller's filter is as it was
    control<QCheckBox>(&d, "대소문자구분")->setFocus();
    pressKey(&d, Qt::Key_F8);
    EXPECT_TRUE(control<TxEdit>(&d, "xEditSearch")->hasFocus());
    EXPECT_EQ(control<TxEdit>(&d, "xEditSearch")->selectedText(), "모임");
    EXPECT_EQ(shown(), QStringList{});
    pressKey(&d, Qt::Key_Escape);
    EXPECT_FALSE(d.isVisible());
}

TEST_F(FindDialogs, CashAndPartiesCompareTheirJoinedFieldsAsStored)
{
    nq::test::createTable(dataFile("DB201403.DBF"), {charField("KVB01", 2), charField("KVB02", 12),
                                                     charField("KVB03", 26), numField("KVB11", 9)});
    QtTable cash;
    cash.setFolder(dataDir());
    cash.setTableName("DB201403.DBF");
    ASSERT_TRUE(cash.open().ok());
    addRow(cash, {{"KVB01", "02"}, {"KVB02", "교통비"}, {"KVB03", "택시"}});
    addRow(cash, {{"KVB01", "03"}, {"KVB02", "교통비"}});
    addRow(cash, {{"KVB01", "05"}, {"KVB02", "Office"}, {"KVB03", "A4 \"용지\""}});
    {
        FindDialog d(cash, coinFound());
        showActive(&d);
        EXPECT_EQ(find(d, "택시"), "교통비, 택시");
        // The summary keeps the blanks that fill it to its width.
        find(d, "교통비택시");
        EXPECT_EQ(shown(), QStringList{kFindNoMatch});
        // Whole: the summary alone equals only a row whose note is blank.
        ASSERT_TRUE(click(&d, "중간문자검색"));
        typeInto(&d, "xEditSearch", "교통비");
        again(d);
        EXPECT_EQ(cash.trimmed("KVB01"), "03");
        ASSERT_TRUE(click(&d, "중간문자검색"));
        // Letters match in either case unless told; a quote is only text.
        EXPECT_EQ(find(d, "a4 \"용"), "Office, A4 \"용지\"");
        ASSERT_TRUE(click(&d, "대소문자구분"));
        find(d, "office");
        EXPECT_EQ(shown(), QStringList{kFindNoMatch});
        EXPECT_EQ(find(d, "Off"), "Office, A4 \"용지\"");
    }

    nq::test::createTable(dataFile("JHDOC.DBF"), invoicePartyFields());
    QtTable parties;
    ASSERT_TRUE(OpenTableJHDOC(dataDir(), parties, true, false).ok());
    addRow(parties, {{"JHDOC01", "         7"}, {"JHDOC02", "2024.01.02"}, {"JHDOC03", "가나상사"}});
    addRow(parties, {{"JHDOC01", "        12"}});
    addRow(parties, {{"JHDOC01", "        13"}, {"JHDOC03", "12상사"}});
    FindDialog d(parties, partyFound());
    showActive(&d);
    EXPECT_EQ(find(d, "상사"), "7, 2024.01.02, 가나상사");
    EXPECT_EQ(again(d), "13, , 12상사");
    ASSERT_TRUE(click(&d, "중간문자검색"));
    EXPECT_EQ(find(d, "12"), "12, , ");   // a record with only its number
    EXPECT_EQ(shown(), QStringList{});
}

TEST_F(FindDialogs, ASearchFieldTheTableLacksIsSaidNotSilentlyMissed)
{
    nq::test::createTable(dataFile("JHDOC.DBF"), invoicePartyFields());
    QtTable parties;
    ASSERT_TRUE(OpenTableJHDOC(dataDir(), parties, true, false).ok());
    addRow(parties, {{"JHDOC01", "         7"}});
    FindSetup s = partyFound();
    s.fields << "JHDOC99";
    const xb::Result<bool> found = FindRow(parties, s.fields, "7", {});
    ASSERT_FALSE(found.ok());
    EXPECT_EQ(found.kind(), xb::ErrorKind::NotFound);
    FindDialog d(parties, s);
    showActive(&d);
    find(d, "7");
    ASSERT_EQ(messages.count(), 1);
    EXPECT_TRUE(messages.lastText().contains("JHDOC99"));
    EXPECT_TRUE(d.resultText().isEmpty());
}

} // namespace
