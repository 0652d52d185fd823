// The post-code lookup on small lot-number and road-name tables made here: searches
// by digits and by text (quoted), the address lines a row gives (a long lot address
// spilling into line 2), the direct look-up of a typed post code, the search window,
// and what happens without the tables.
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
    void installRoadTable()
    {
        fill(programDir() + "/ZIPCODE/ZIPCODE.DBF",
             {{"ZIPCODE", xb::FieldType::Character, 7, 0}, {"SIDO", xb::FieldType::Character, 10, 0},
              {"GUGUN", xb::FieldType::Character, 17, 0}, {"DONG", xb::FieldType::Character, 20, 0},
              {"DNAME", xb::FieldType::Character, 40, 0}, {"DR", xb::FieldType::Character, 40, 0},
              {"BNAME", xb::FieldType::Character, 20, 0}, {"ETC", xb::FieldType::Character, 100, 0},
              {"DDD", xb::FieldType::Character, 3, 0}},
             {{"03154", "서울", "종로구", "", "세종대로", "정부청사", "세종로", "서울 종로구 세종대로", "02"}});
    }
    MessageRecorder messages;
};

} // namespace

TEST_F(ZipCodes, SearchesAndTheLinesARowGives)
{
    const auto byDigits = SearchZipRows(false, "463");
    ASSERT_TRUE(byDigits.ok()) << byDigits.message();
    ASSERT_EQ(byDigits->size(), 1u);   // the post codes from the typed one on
    EXPECT_EQ((*byDigits)[0].zip, "463-400");
    const auto byText = SearchZipRows(false, "종로");
    ASSERT_TRUE(byText.ok());
    ASSERT_EQ(byText->size(), 1u);
    EXPECT_EQ(TakeLotRow((*byText)[0], "12번지").address1, "서울 종로구 신문로1가 ");
    EXPECT_EQ(TakeLotRow((*byText)[0], "12번지").address2, "12번지");
    EXPECT_TRUE(SearchZipRows(false, "\" .or. .t. .or. \"")->empty());

    // Longer than 40 bytes: line 1 is cut, the rest goes in front of line 2.
    const ZipAddress longOne = TakeLotRow((*byDigits)[0], "3층");
    EXPECT_LE(cp949Length(longOne.address1), 40);
    EXPECT_EQ(longOne.address1 + longOne.address2, "경기 성남시 분당구 정자동 아주긴건물이름이붙은동네 3층");
    EXPECT_EQ(longOne.areaCode, "031");

    installRoadTable();
    const auto road = LookupZipRow(true, "03154");
    ASSERT_TRUE(road.ok() && road->has_value());
    EXPECT_EQ((*road)->address1, "서울 종로구 세종대로 ");
    EXPECT_EQ((*road)->address2, "  (세종로,정부청사)");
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

    // No road-name table: a message, no result, nothing changed.
    EXPECT_FALSE(zip.SeekAddress("종로", "", true));
    EXPECT_EQ(messages.lastText(), QString::fromUtf8(kNoRoadTable));
    EXPECT_EQ(zip.Zip, "463-400");
    ASSERT_TRUE(QFile::remove(dataFile("POSTCODE.DBF")));
    EXPECT_FALSE(zip.LookupZip("110-061", "", "", false));
    EXPECT_EQ(messages.count(), 2);
}
