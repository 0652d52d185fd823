// The post-code lookup on small lot-number and road-name tables made here: searches
// by digits and by text (quoted), the address lines a row gives (a long lot address
// spilling into line 2), the direct look-up of a typed post code, the search window
// driven by keys (the maintenance window's pick of a row among them), and what
// happens without the tables.
#include "common/windows/tx_zip_code.h"

#include "common/data/qt_table.h"
#include "common/settings/messages.h"
#include "platform/text.h"
#include "support/table_fixture.h"
#include "support/window_controls.h"
#include "xbase/table.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

using namespace nq;
using namespace nq::test;

namespace {

void fill(const QString& path, const xb::FieldList& fields, const std::vector<std::vector<std::string>>& rows)
{
    createTable(path, fields);
    auto t = xb::Table::open(path.toStdString(), xb::ShareMode::Exclusive);
    ASSERT_TRUE(t.ok());
    for (const auto& row : rows) {
        ASSERT_TRUE((*t)->append().ok());
        for (std::size_t i = 0; i < row.size(); ++i)
            ASSERT_TRUE((*t)->putString(static_cast<int>(i), row[i]).ok());
    }
    ASSERT_TRUE((*t)->commit().ok());
}

class ZipCodes : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(programDir() + "/ZIPCODE"));
        fill(dataFile("POSTCODE.DBF"),
             {{"ZIPCODE", xb::FieldType::Character, 7, 0}, {"SIDO", xb::FieldType::Character, 4, 0},
              {"GUGUN", xb::FieldType::Character, 17, 0}, {"DONG", xb::FieldType::Character, 52, 0},
              {"BUNJI", xb::FieldType::Character, 17, 0}, {"DDD", xb::FieldType::Character, 3, 0},
              {"ETC", xb::FieldType::Character, 70, 0}},
             {{"110-061", "서울", "종로구", "신문로1가", "", "02", "서울 종로구 신문로1가"},
              {"463-400", "경기", "성남시 분당구", "정자동 아주긴건물이름이붙은동네", "", "031",
               "경기 성남시 분당구 정자동 아주긴건물이름이붙은동네"}});
    }
    // The road-name download brings the lot-number table along: once it is there, both
    // are read from the ZIPCODE folder beside the program.
    void installRoadTable()
    {
        ASSERT_TRUE(QFile::copy(dataFile("POSTCODE.DBF"), programDir() + "/ZIPCODE/POSTCODE.DBF"));
        fill(programDir() + "/ZIPCODE/ZIPCODE.DBF",
             {{"ZIPCODE", xb::FieldType::Character, 7, 0}, {"SIDO", xb::FieldType::Character, 10, 0},
              {"GUGUN", xb::FieldType::Character, 17, 0}, {"DONG", xb::FieldType::Character, 20, 0},
              {"DNAME", xb::FieldType::Character, 40, 0}, {"DR", xb::FieldType::Character, 40, 0},
              {"BNAME", xb::FieldType::Character, 20, 0}, {"ETC", xb::FieldType::Character, 100, 0},
              {"DDD", xb::FieldType::Character, 3, 0}},
             {{"03154", "서울", "종로구", "", "세종대로", "정부청사", "세종로", "서울 종로구 세종대로", "02"},
              {"06236", "서울", "강남구", "", "테헤란로", "", "역삼동", "서울 강남구 테헤란로", "02"},
              {"51301", "경남", "창원시 마산회원구", "내서읍", "중리상곡로123번길", "", "",
               "경남 창원시 마산회원구 내서읍 중리상곡로123번길", "055"}});
    }
    MessageRecorder messages;
};

} // namespace

TEST_F(ZipCodes, SearchesListFromThePostCodeOrFindTheTextInside)
{
    installRoadTable();
    struct Case {
        bool road;
        const char* text;
        QStringList zips;
    };
    const Case cases[] = {
        {false, "463", {"463-400"}},                          // from the typed post code on
        {false, "200", {"463-400"}},                          // none such: from the next one
        {false, "110-061", {"110-061", "463-400"}},           // a dash is still a post code
        {false, "종로", {"110-061"}},                          // letters: contained in ETC
        {false, "분당구 정자", {"463-400"}},
        {false, "\" .or. .t. .or. \"", {}},                   // a quote is text, not a filter
        {false, "없는동네", {}},
        {true, "03000", {"03154", "06236", "51301"}},         // five digits on the road names
        {true, "테헤란", {"06236"}},
    };
    for (const Case& c : cases) {
        const auto rows = SearchZipRows(c.road, QString::fromUtf8(c.text));
        ASSERT_TRUE(rows.ok()) << c.text << ": " << rows.message();
        QStringList zips;
        for (const ZipRow& r : *rows)
            zips << r.zip;
        EXPECT_EQ(zips, c.zips) << c.text;
    }
    const auto limited = SearchZipRows(false, "1", 1);
    ASSERT_TRUE(limited.ok());
    EXPECT_EQ(limited->size(), 1u);
}

TEST_F(ZipCodes, TheLinesARowGives)
{
    const auto byText = SearchZipRows(false, "종로");
    ASSERT_TRUE(byText.ok() && byText->size() == 1u);
    EXPECT_EQ(TakeLotRow((*byText)[0], "12번지").address1, "서울 종로구 신문로1가 ");
    EXPECT_EQ(TakeLotRow((*byText)[0], "12번지").address2, "12번지");

    // Longer than 40 bytes: line 1 is cut, the rest goes in front of line 2; taking the
    // row again over that line 2 does not put the rest in front twice.
    const auto byDigits = SearchZipRows(false, "463");
    ASSERT_TRUE(byDigits.ok() && byDigits->size() == 1u);
    const ZipAddress longOne = TakeLotRow((*byDigits)[0], "3층");
    EXPECT_LE(cp949Length(longOne.address1), 40);
    EXPECT_EQ(longOne.address1 + longOne.address2, "경기 성남시 분당구 정자동 아주긴건물이름이붙은동네 3층");
    EXPECT_EQ(longOne.areaCode, "031");
    const ZipAddress again = TakeLotRow((*byDigits)[0], longOne.address2);
    EXPECT_EQ(again.address1, longOne.address1);
    EXPECT_EQ(again.address2, longOne.address2);

    installRoadTable();
    const auto road = LookupZipRow(true, "03154");
    ASSERT_TRUE(road.ok() && road->has_value());
    EXPECT_EQ((*road)->address1, "서울 종로구 세종대로 ");
    EXPECT_EQ((*road)->address2, "  (세종로,정부청사)");
    const auto noDong = LookupZipRow(true, "06236");
    ASSERT_TRUE(noDong.ok() && noDong->has_value());
    EXPECT_EQ((*noDong)->address2, "  (역삼동)");
    const auto none = LookupZipRow(false, "999-999");
    ASSERT_TRUE(none.ok());
    EXPECT_FALSE(none->has_value());
}

TEST_F(ZipCodes, LookupsThroughTheWindowAndWithoutTables)
{
    TxZipCode zip;
    // A typed post code of seven characters: no window.
    ASSERT_TRUE(zip.LookupZip("110-061", "", "1층", false));
    EXPECT_EQ(zip.Address1, "서울 종로구 신문로1가 ");
    EXPECT_EQ(zip.Address2, "1층");
    EXPECT_EQ(zip.AreaCode, "02");

    QTimer::singleShot(0, [] {
        auto* seek = dynamic_cast<FormZipSeek*>(QApplication::activeModalWidget());
        ASSERT_NE(seek, nullptr);
        EXPECT_EQ(seek->searchBox()->text(), "분당");
        pressKey(seek, Qt::Key_F12);
    });
    ASSERT_TRUE(zip.SeekAddress(" 분당 ", "3층", false));
    EXPECT_EQ(zip.Zip, "463-400");

    // A typed post code that is not there: false, no message, nothing changed.
    EXPECT_FALSE(zip.LookupZip("999-999", "", "", false));
    EXPECT_EQ(messages.count(), 0);
    EXPECT_EQ(zip.Zip, "463-400");

    // No road-name table: every lookup gives the message, no window, nothing changed.
    EXPECT_FALSE(zip.SeekAddress("종로", "", true));
    EXPECT_FALSE(zip.LookupZip("03154", "", "", true));
    EXPECT_EQ(zip.PickAddress(true), 0u);
    ASSERT_EQ(messages.count(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(messages.at(i).text, QString::fromUtf8(kNoRoadTable));
    EXPECT_EQ(zip.Zip, "463-400");
    EXPECT_FALSE(zip.RoadName);
    ASSERT_TRUE(QFile::remove(dataFile("POSTCODE.DBF")));
    EXPECT_FALSE(zip.LookupZip("110-061", "", "", false));
    EXPECT_EQ(messages.count(), 4);
}

TEST_F(ZipCodes, ALongLine1ContinuesInFrontOfLine2WhicheverWayItIsReached)
{
    installRoadTable();
    struct Case {
        const char* way;
        bool road;
        const char* typed;   // the post code box; a search text opens the window
        const char* whole;   // line 1 as the row gives it
        const char* zip;
    };
    const Case cases[] = {
        {"typed lot post code", false, "463-400", "경기 성남시 분당구 정자동 아주긴건물이름이붙은동네 ", "463-400"},
        {"lot post code picked in the window", false, "463", "경기 성남시 분당구 정자동 아주긴건물이름이붙은동네 ",
         "463-400"},
        {"road post code picked in the window", true, "51301", "경남 창원시 마산회원구 내서읍 중리상곡로123번길 ",
         "51301"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        QString line2 = QStringLiteral("APT 101-202");
        for (int time = 0; time < 2; ++time) {   // the same lookup again over what it gave
            QTimer::singleShot(0, [] {
                if (auto* seek = dynamic_cast<FormZipSeek*>(QApplication::activeModalWidget()))
                    pressKey(seek, Qt::Key_F12);
            });
            TxZipCode zip;
            ASSERT_TRUE(zip.LookupZip(QString::fromUtf8(c.typed), "", line2, c.road));
            EXPECT_EQ(zip.Zip, c.zip);
            EXPECT_LE(cp949Length(zip.Address1), 40);
            EXPECT_EQ(zip.Address1 + zip.Address2, QString::fromUtf8(c.whole) + "APT 101-202");
            line2 = zip.Address2;
        }
    }
    // The overflow found inside the user's own line 2 is the user's text: it stays.
    EXPECT_EQ(ContinuedLine2("3단지", "APT 3단지 101"), "3단지APT 3단지 101");
    EXPECT_EQ(ContinuedLine2("3단지", "3단지 101"), "3단지 101");
}

TEST_F(ZipCodes, PickAddressGivesTheRecordOfTheRowTakenByKeys)
{
    installRoadTable();
    TxZipCode zip;
    bool stillOpenAfterSearch = false;
    QTimer::singleShot(0, [&] {
        auto* seek = dynamic_cast<FormZipSeek*>(QApplication::activeModalWidget());
        ASSERT_NE(seek, nullptr);
        EXPECT_EQ(seek->findChild<QTabWidget*>()->currentIndex(), 1);   // the road-name tab
        EXPECT_TRUE(seek->searchBox()->text().isEmpty());
        pressKey(seek, Qt::Key_F5);   // blank: a message, no search
        typeInto(seek, "EditSearch", "서울");
        keyTo(seek->searchBox(), Qt::Key_Return);
        // Enter searched and gave the grid the focus; it took no row yet.
        stillOpenAfterSearch = seek->isVisible();
        EXPECT_EQ(seek->grid()->model()->rowCount(), 2);
        EXPECT_TRUE(seek->grid()->hasFocus());
        keyTo(seek->grid(), Qt::Key_Return);   // the first in ETC order: record 2
    });
    EXPECT_EQ(zip.PickAddress(true), 2u);
    EXPECT_TRUE(stillOpenAfterSearch);
    EXPECT_EQ(messages.lastText(), "공백으로는 검색이 안됩니다");
    EXPECT_TRUE(zip.RoadName);
    EXPECT_EQ(zip.Zip, "06236");
    EXPECT_EQ(zip.Address1, "서울 강남구 테헤란로 ");

    // Cancelled: 0, the result fields as they were.
    QTimer::singleShot(0, [] {
        auto* seek = dynamic_cast<FormZipSeek*>(QApplication::activeModalWidget());
        ASSERT_NE(seek, nullptr);
        EXPECT_EQ(seek->findChild<QTabWidget*>()->currentIndex(), 0);
        typeInto(seek, "EditSearch", "종로");
        keyTo(seek->searchBox(), Qt::Key_Return);
        pressKey(seek, Qt::Key_Escape);
    });
    EXPECT_EQ(zip.PickAddress(false), 0u);
    EXPECT_EQ(zip.Zip, "06236");
}
