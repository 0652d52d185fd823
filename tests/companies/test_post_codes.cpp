// The post-code table kept by hand: the area codes and search texts it composes,
// the run that composes them again for every row, and the window's edits (a long
// town name kept, the two options on the last row, the controls back after a run).
#include "companies/form_post_main.h"
#include "companies/post_codes.h"

#include "common/data/company_tables.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/settings/messages.h"
#include "common/settings/settings_files.h"
#include "common/widgets/tx_edit.h"
#include "support/table_fixture.h"
#include "support/window_controls.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QTest>
#include <gtest/gtest.h>

namespace nq {
namespace {

using test::click;
using test::control;
using test::pressKey;

TEST(AreaCodes, ByProvinceAndCity)
{
    struct Case {
        const char* province;
        const char* city;
        const char* address;
        const char* code;
    } cases[] = {
        {"서울", "", "", "02 "},           // two digits and a blank, as the field holds it
        {"경기", "부천시", "", "032"},
        {"경기", "광명시", "", "02"},
        {"경기", "과천시", "", "02"},
        {"경기", "수원시", "", "031"},
        {"경기", "", "경기 부천시 오정구", "032"},   // a blank city is looked for in the address
        {"경북", "경산시", "", "053"},
        {"경북", "포항시", "", "054"},
        {"세종", "", "", "044"},
        {"제주", "", "", "064"},
        {"", "", "", "000"},
        {"서울특별시", "", "", "000"},   // written out in full: not a known province
    };
    for (const Case& c : cases)
        EXPECT_EQ(AreaCodeFor(QString::fromUtf8(c.province), QString::fromUtf8(c.city), QString::fromUtf8(c.address)),
                  QString::fromUtf8(c.code))
            << c.province << " " << c.city << " " << c.address;
    // A stored city counts by its first six bytes: "부천시" followed by a district.
    EXPECT_EQ(AreaCodeOfRow("경기", "부천시오정구"), "032");
    EXPECT_EQ(AreaCodeOfRow("경기", "광명시  "), "02");
}

TEST(PostSearchText, JoinsTrimmedPartsAndWritesSejongOut)
{
    EXPECT_EQ(ComposePostSearchText("서울", " 중구 ", "을지로1가 ", "1~5"), "서울 중구 을지로1가 1~5");
    EXPECT_EQ(ComposePostSearchText("세종", "", "조치원읍", ""), "세종시 조치원읍 ");   // each step trims what stands, so no double blank
}

class PostTable : public test::DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        test::createTable(dataFile("POSTCODE.DBF"), postcodeFields());
        ASSERT_TRUE(OpenTablePOSTCODE(dataDir(), table, false, false).ok());
    }
    void row(const QString& zip, const QString& sido, const QString& gugun, const QString& dong,
             const QString& bunji = {})
    {
        ASSERT_TRUE(table.append().ok());
        for (const auto& [field, value] : {std::pair{"ZIPCODE", zip}, {"SIDO", sido}, {"GUGUN", gugun},
                                           {"DONG", dong}, {"BUNJI", bunji}})
            ASSERT_TRUE(table.setText(field, value).ok());
        ASSERT_TRUE(table.unlockRecord().ok());
        ASSERT_TRUE(table.commit().ok());
    }
    QtTable table;
    MessageRecorder messages;
};

TEST_F(PostTable, RebuildComposesEveryRowAndKeepsTheOrder)
{
    row("420-010", "경기", "부천시오정구", "고강동");
    row("339-800", "세종", "", "조치원읍", "1~10");
    row("100-011", "강화", "춘천시", "효자동");   // no such province
    ASSERT_TRUE(table.setOrder("ZIPCODE").ok());
    std::vector<std::uint32_t> told;
    ASSERT_TRUE(RebuildPostCodes(table, [&](std::uint32_t n) { told.push_back(n); }).ok());
    EXPECT_EQ(told, std::vector<std::uint32_t>{1});
    EXPECT_EQ(table.order(), 1);
    ASSERT_TRUE(table.setOrder(0).ok());
    const std::pair<const char*, const char*> expected[] = {
        {"032", "경기 부천시오정구 고강동"}, {"044", "세종시 조치원읍 1~10"}, {"000", "강화 춘천시 효자동"}};
    ASSERT_TRUE(table.goTop().ok());
    for (const auto& [ddd, etc] : expected) {
        EXPECT_EQ(table.text("DDD"), QString::fromUtf8(ddd));
        EXPECT_EQ(table.trimmed("ETC"), QString::fromUtf8(etc));
        ASSERT_TRUE(table.skip().ok());
    }
}

class PostWindow : public PostTable {
protected:
    void SetUp() override
    {
        PostTable::SetUp();
        row("100-011", "서울", "중구", "을지로1가");
        // 52 bytes: a building name that fills the field to its end.
        row("100-012", "서울", "중구", QString::fromUtf8("을지로2가 가나다라마바사아자차카타파하 빌딩이름의끝부분"), "");
        table.close();
        ASSERT_TRUE(WriteFoundChoice("POSTAUTO", 0).ok());
        ASSERT_TRUE(WriteFoundChoice("POSTMODI", 0).ok());
    }
    void open()
    {
        window = std::make_unique<FormPostMain>();
        test::showActive(window.get());
        ASSERT_TRUE(window->table().isOpen());
    }
    TxEdit* box(const char* name) { return control<TxEdit>(window.get(), name); }
    std::unique_ptr<FormPostMain> window;
};

TEST_F(PostWindow, AChangeKeepsALongTownNameAndComposesTheSearchText)
{
    open();
    QtTable& t = window->table();
    ASSERT_TRUE(t.go(2).ok());
    const QString dong = t.text("DONG");
    pressKey(window.get(), Qt::Key_F3);
    EXPECT_EQ(box("xEditDONG")->text(), dong.trimmed());
    box("xEditBUNJI")->setText("12");
    pressKey(window.get(), Qt::Key_F12);
    EXPECT_EQ(messages.count(), 0) << messages.lastText().toStdString();
    ASSERT_TRUE(t.go(2).ok());
    EXPECT_EQ(t.text("DONG"), dong);
    EXPECT_TRUE(t.trimmed("ETC").startsWith("서울 중구 을지로2가"));
}

TEST_F(PostWindow, OptionsOnTheLastRow)
{
    open();
    QtTable& t = window->table();
    ASSERT_TRUE(t.goBottom().ok());
    QTest::qWait(20);
    control<QCheckBox>(window.get(), "자동입력기능")->setChecked(true);
    control<QCheckBox>(window.get(), "자동수정기능")->setChecked(true);

    // A new entry copies the row and leaves the last three digits to type.
    pressKey(window.get(), Qt::Key_F2);
    TxEdit* zip = box("xEditZIPCODE");
    EXPECT_EQ(zip->QLineEdit::text(), "100-   ");
    EXPECT_EQ(zip->selectionStart(), 4);
    EXPECT_EQ(zip->selectedText().size(), 3);
    EXPECT_EQ(box("xEditGUGUN")->text(), "중구");
    pressKey(window.get(), Qt::Key_Escape);

    // A change saved on the last row stays there.
    ASSERT_TRUE(t.goBottom().ok());
    const std::uint32_t last = t.recNo();
    pressKey(window.get(), Qt::Key_F3);
    box("xEditBUNJI")->setText("7");
    pressKey(window.get(), Qt::Key_F12);
    EXPECT_EQ(t.recNo(), last);
    EXPECT_EQ(t.trimmed("BUNJI"), "7");

    window->close();
    EXPECT_EQ(ReadFoundChoice("POSTAUTO"), 1);
    EXPECT_EQ(ReadFoundChoice("POSTMODI"), 1);
}

TEST_F(PostWindow, RebuildGivesTheControlsBackAndFindGoesToThePickedRow)
{
    open();
    messages.queueAnswer(true);
    pressKey(window.get(), Qt::Key_F7);
    EXPECT_EQ(messages.unansweredQuestions(), 0);
    EXPECT_TRUE(control<QAbstractButton>(window.get(), "자료구성[F7]")->isEnabled());
    EXPECT_TRUE(control<QAbstractButton>(window.get(), "신규[F2]")->isEnabled());
    EXPECT_EQ(control<QGroupBox>(window.get(), "자료조회")->title(), "자료조회");
    QtTable& t = window->table();
    ASSERT_TRUE(t.go(1).ok());
    EXPECT_EQ(t.text("DDD"), "02 ");
    EXPECT_EQ(t.trimmed("ETC"), "서울 중구 을지로1가");

    window->OnPickAddress = [](QWidget*) { return std::uint32_t(2); };
    pressKey(window.get(), Qt::Key_F5);
    EXPECT_EQ(t.recNo(), 2u);
    EXPECT_EQ(box("xEditZIPCODE")->text(), "100-012");
    EXPECT_EQ(control<QGroupBox>(window.get(), "자료조회")->title(), "자료조회");
}

} // namespace
} // namespace nq
