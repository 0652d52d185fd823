// Road-name addresses from parcel-number addresses, over a small Seoul table built
// here: the key of district, dong and parcel numbers, the apartment second try, and
// the clean refusals (no such address, a missing region table, an unknown region).
#include "common/settings/messages.h"
#include "common/data/qt_table.h"
#include "common/data/road_address.h"
#include "common/data/table_registry.h"
#include "support/qt_print.h"
#include "support/table_fixture.h"

#include <QDir>
#include <QFileInfo>

using namespace nq;
using namespace nq::test;

namespace {

struct Row {
    const char* etc;
    const char* road;
    const char* number;
    const char* subNumber;
    const char* dong;
    const char* building;
    const char* zip;
};

const Row kSeoul[] = {
    {"강남구 역삼동 123 4", "테헤란로", "152", "0", "역삼동", "강남파이낸스센터", "135984"},
    {"강남구 역삼동 123 45", "논현로", "508", "3", "역삼동", "", "135080"},
    {"강남구 역삼동 123 0", "역삼로", "180", "0", "역삼동", "", "135917"},
    {"강남구 대치동 100 0", "도곡로", "405", "0", "대치동", "대치빌딩", "135280"},
    {"강남구 대치동 316 0", "삼성로", "212", "0", "대치동", "은마아파트", "135281"},
};

class RoadAddress : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        const QString folder = programDir() + QStringLiteral("/ZIPCODE");
        ASSERT_TRUE(QDir().mkpath(folder));
        createTable(folder + QStringLiteral("/ZIPSW.DBF"),
                    {charField("ETC", 60), charField("SIDO", 20), charField("GUGUN", 20), charField("DNAME", 40),
                     charField("KBON", 5), charField("KBU", 5), charField("DONG", 20), charField("KNAME", 40),
                     charField("ZIPCODE", 6)});
        QtTable table;
        table.setFolder(folder);
        table.setTableName(QStringLiteral("ZIPSW.DBF"));
        ASSERT_TRUE(table.open().ok());
        for (const Row& row : kSeoul) {
            ASSERT_TRUE(table.append().ok());
            const std::pair<const char*, const char*> values[] = {
                {"ETC", row.etc},       {"SIDO", "서울특별시"},     {"GUGUN", "강남구"},
                {"DNAME", row.road},    {"KBON", row.number},       {"KBU", row.subNumber},
                {"DONG", row.dong},     {"KNAME", row.building},    {"ZIPCODE", row.zip},
            };
            for (const auto& [field, value] : values)
                ASSERT_TRUE(table.setText(QString::fromLatin1(field), QString::fromUtf8(value)).ok());
            ASSERT_TRUE(table.commit().ok());
        }
        ASSERT_TRUE(table.unlockRecord().ok());
    }

    // "address1 | post code | address2", or "false" with the three untouched.
    QString convert(const QString& address)
    {
        QString address1 = QStringLiteral("a1"), postCode = QStringLiteral("zip"), address2 = QStringLiteral("a2");
        if (!ConvertToRoadAddress(programDir(), address, address1, postCode, address2)) {
            EXPECT_EQ(address1 + postCode + address2, QStringLiteral("a1zipa2")) << address.toStdString();
            return QStringLiteral("false");
        }
        return address1 + QStringLiteral(" | ") + postCode + QStringLiteral(" | ") + address2;
    }

    MessageRecorder messages;
};

} // namespace

TEST_F(RoadAddress, FindsTheParcelByDistrictDongAndNumbers)
{
    const std::pair<const char*, const char*> cases[] = {
        // a numbered dong under its plain name; "123-4" as main and sub-number
        {"서울 강남구 역삼1동 123-4", "서울특별시 강남구 테헤란로 152 | 135-984 |  (역삼동,강남파이낸스센터)"},
        // a main number followed by more words gets the sub-number 0; the rest is the detail
        {"서울 강남구 역삼동 123 상가", "서울특별시 강남구 역삼로 180 | 135-917 | 상가 (역삼동)"},
        // "번지" is a blank; a building sub-number is written after "-"
        {"  서울특별시 강남구 역삼동 123-45번지 2층 201호 ", "서울특별시 강남구 논현로 508-3 | 135-080 | 2층 201호 (역삼동)"},
        // "12" is not the first part of "123": no parcel 12 in the table
        {"서울 강남구 역삼동 12", "false"},
        {"서울 강남구 역삼동 999-1", "false"},
    };
    for (const auto& [address, expected] : cases)
        EXPECT_EQ(convert(QString::fromUtf8(address)), QString::fromUtf8(expected)) << address;
    EXPECT_EQ(messages.count(), 0);
}

TEST_F(RoadAddress, AnApartmentIsFoundByItsNameInTheDong)
{
    EXPECT_EQ(convert(QStringLiteral("서울 강남구 대치동 은마아파트 12동 345호")),
              QStringLiteral("서울특별시 강남구 삼성로 212 | 135-281 |  12동 345호 (대치동,은마아파트)"));
    EXPECT_EQ(convert(QStringLiteral("서울 강남구 대치동 래미안아파트 1동")), QStringLiteral("false"));
    EXPECT_EQ(messages.count(), 0);
}

TEST_F(RoadAddress, AMissingRegionTableOrAnUnknownRegionGivesFalse)
{
    // Busan's table is not installed: the opener's error is shown.
    EXPECT_EQ(convert(QStringLiteral("부산 해운대구 우동 1-1")), QStringLiteral("false"));
    EXPECT_EQ(messages.count(), 1);

    // No region word: nothing is opened and nothing shown.
    messages.clear();
    EXPECT_EQ(convert(QStringLiteral("세종 조치원읍 1-1")), QStringLiteral("false"));
    EXPECT_EQ(convert(QStringLiteral("강남구 역삼동 123-4")), QStringLiteral("false"));
    EXPECT_EQ(messages.count(), 0);
}
