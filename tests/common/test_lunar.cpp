// Lunar dates against the published Korean calendar: every day of the published
// years in both directions, the rows that callers know by heart, and the text routine.
#include "common/text/lunar.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>
#include <QTextStream>

namespace {

// One line of the published table: the lunar year, the solar date of its first day, the twelve
// month lengths, and the leap month with its length (0 and 0 when the year has none).
struct PublishedYear {
    int year = 0;
    QDate newYear;
    int lengths[12] = {};
    int leapMonth = 0;
    int leapLength = 0;
};

// A missing file gives no years, which the count check below then fails; any line without exactly
// 15 fields is skipped without a word.
std::vector<PublishedYear> readPublishedYears()
{
    std::vector<PublishedYear> years;
    QFile file(QStringLiteral(NQ_SOURCE_DIR "/tests/common/data/korean_lunar_months.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return years;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList f = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (f.size() != 15)
            continue;
        PublishedYear y;
        y.year = f[0].toInt();
        y.newYear = QDate::fromString(f[1], QStringLiteral("yyyy.MM.dd"));
        for (int m = 0; m < 12; ++m)
            y.lengths[m] = f[2 + m].toInt();
        // The last field is "-" for no leap month, or month/length: "10/29" gives a leap 10th
        // month of 29 days, as in 1984.
        if (f[14] != QLatin1String("-")) {
            y.leapMonth = f[14].section(QLatin1Char('/'), 0, 0).toInt();
            y.leapLength = f[14].section(QLatin1Char('/'), 1, 1).toInt();
        }
        years.push_back(y);
    }
    return years;
}

} // namespace

// Walks each lunar day in order from the year's first solar day, putting a leap month right after
// its regular month, and checks monthLength, fromSolar and toSolar against it.
TEST(Lunar, EveryPublishedDayConvertsBothWays)
{
    const auto years = readPublishedYears();
    ASSERT_EQ(years.size(), 151u);   // lunar 1899 to 2049
    int mismatches = 0;
    for (const PublishedYear& y : years) {
        QDate day = y.newYear;
        for (int month = 1; month <= 12; ++month) {
            const int passes = month == y.leapMonth ? 2 : 1;
            for (int pass = 0; pass < passes; ++pass) {
                const bool leap = pass == 1;
                const int length = leap ? y.leapLength : y.lengths[month - 1];
                EXPECT_EQ(nq::lunar::monthLength(y.year, month, leap), length) << y.year << "." << month;
                for (int d = 1; d <= length; ++d, day = day.addDays(1)) {
                    const nq::LunarDate expected{y.year, month, d, leap};
                    const auto got = nq::lunar::fromSolar(day);
                    const QDate back = nq::lunar::toSolar(expected);
                    if (!got || *got != expected || back != day) {
                        // Only the first nine mismatches are reported one by one; the total is
                        // checked at the end.
                        if (++mismatches < 10)
                            ADD_FAILURE() << day.toString(Qt::ISODate).toStdString() << " should be " << y.year
                                          << "." << month << "." << d << (leap ? " leap" : "");
                    }
                }
            }
        }
        // The walk must land on the next year's first day, which catches any wrong month length in
        // the table itself.
        if (&y != &years.back()) {
            EXPECT_EQ(day, (&y + 1)->newYear) << "lunar year " << y.year << " does not end where the next begins";
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(Lunar, ConvertLunarDateKnownRows)
{
    struct Case {
        const char* date;
        const char* direction;
        const char* expected;
        bool leap;
    };
    const Case cases[] = {
        {"1984.02.02", "N", "1984.01.01", false},
        {"1984.02.01", "N", "1983.12.30", false},
        {"1984.10.24", "N", "1984.10.01", false},
        {"1984.11.23", "N", "1984.10.01", true},   // the leap 10th month
        {"1984.11.01", "R", "1984.12.22", false},  // counts the 29 days of the leap month
        {"1901.02.19", "N", "1901.01.01", false},
        {"1901.01.01", "N", "1900.11.11", false},
        {"1902.01.01", "N", "1901.11.22", false},
        {"1997.02.08", "N", "1997.01.01", false},
        {"2012.01.23", "N", "2012.01.01", false},
        {"2014.01.31", "N", "2014.01.01", false},
        {"2016.02.08", "N", "2016.01.01", false},  // not 02.09
        {"2016.12.31", "N", "2016.12.03", false},
        {"2017.02.26", "N", "2017.02.01", false},  // published calendar, not ICU's 01.30
        {"2017.02.01", "R", "2017.02.26", false},
        {"1900.01.01", "N", "1899.12.01", false},
        {"1899.01.01", "N", "0000.00.00", false},
        {"2101.12.31", "N", "0000.00.00", false},
        {"1898.01.01", "R", "0000.00.00", false},
        {"2101.01.01", "R", "0000.00.00", false},
        {"2024.02.30", "N", "0000.00.00", false},
        {"    .  .  ", "N", "0000.00.00", false},
        {"", "R", "0000.00.00", false},
    };
    for (const Case& c : cases) {
        // The flag starts at the opposite of the expected value, so a conversion that forgets to
        // set it cannot pass.
        bool leap = !c.leap;   // "R" must leave the flag alone
        const bool before = leap;
        EXPECT_EQ(nq::ConvertLunarDate(QString::fromLatin1(c.date), leap, QString::fromLatin1(c.direction)),
                  QString::fromLatin1(c.expected))
            << c.date << " " << c.direction;
        // Only a successful solar-to-lunar conversion ("N") may set the flag; a lunar-to-solar one
        // ("R") or any failure giving kNoLunarDate must leave it as it was.
        if (QString::fromLatin1(c.direction) == QLatin1String("N")
            && QString::fromLatin1(c.expected) != QLatin1String(nq::kNoLunarDate)) {
            EXPECT_EQ(leap, c.leap) << c.date;
        } else {
            EXPECT_EQ(leap, before) << c.date;
        }
    }
}

TEST(Lunar, LunarDayBeyondMonthRunsOnOnlyInTextRoutine)
{
    // 1984 month 1 has 30 days, month 2 has 29: the stored "02.30" runs into month 3.
    bool leap = false;
    EXPECT_EQ(nq::ConvertLunarDate(QStringLiteral("1984.02.30"), leap, QStringLiteral("R")),
              nq::ConvertLunarDate(QStringLiteral("1984.03.01"), leap, QStringLiteral("R")));
    // The structured toSolar gives an invalid date for a day the month does not have, where the
    // text routine ran on.
    EXPECT_FALSE(nq::lunar::toSolar({1984, 2, 30, false}).isValid());
    // It is also invalid for a leap month in a year that has none.
    EXPECT_FALSE(nq::lunar::toSolar({1985, 10, 1, true}).isValid());   // no leap month that year
}

TEST(Lunar, CoversSolar1900To2100AndLunar2050To2100Continues)
{
    EXPECT_LE(nq::lunar::firstSolarDate(), QDate(1900, 1, 1));
    EXPECT_GE(nq::lunar::lastSolarDate(), QDate(2100, 12, 31));
    // Beyond the published table the months still chain: 29 or 30 days, 12 or 13 a year.
    for (int year = 2050; year <= 2100; ++year) {
        int months = 0;
        for (int m = 1; m <= 12; ++m)
            for (bool leap : {false, true}) {
                const int len = nq::lunar::monthLength(year, m, leap);
                // A length of 0 means the month does not exist, here most leap months; it counts
                // neither way.
                if (len == 0)
                    continue;
                EXPECT_TRUE(len == 29 || len == 30) << year << "." << m;
                ++months;
            }
        // Twelve months plus at most one leap month each year.
        EXPECT_TRUE(months == 12 || months == 13) << year;
    }
}

TEST(Lunar, YearAndAnimalNames)
{
    EXPECT_EQ(nq::YearName(QStringLiteral("1984.01.01")), QStringLiteral("갑자(甲子)년"));
    // 2043 is 1984 plus 59, the last year of the sixty-year cycle that 1984 begins; 2024 is 1984
    // plus 40.
    EXPECT_EQ(nq::YearName(QStringLiteral("2043.05.01")), QStringLiteral("계해(癸亥)년"));
    EXPECT_EQ(nq::YearName(QStringLiteral("2024.01.01")), QStringLiteral("갑진(甲辰)년"));
    EXPECT_EQ(nq::AnimalName(QStringLiteral("1984.01.01")), QStringLiteral("쥐  "));
    EXPECT_EQ(nq::AnimalName(QStringLiteral("2024.01.01")), QStringLiteral("용"));
    // The lunar date 1983.12.30 still belongs to the year before 1984, so it gets that year's
    // animal.
    EXPECT_EQ(nq::AnimalName(QStringLiteral("1983.12.30")), QStringLiteral("돼지"));
    // A date with no value, as kNoLunarDate or empty text, gives no name.
    EXPECT_TRUE(nq::YearName(QStringLiteral("0000.00.00")).isEmpty());
    EXPECT_TRUE(nq::AnimalName(QStringLiteral("")).isEmpty());
}
