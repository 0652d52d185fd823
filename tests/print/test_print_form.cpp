// Template loading and placeholder filling, counted in code page 949 bytes.
#include "print/print_form.h"
#include "platform/text.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>

using namespace nq;

namespace {

struct FillCase {
    const char* what;
    QString line;
    QList<TemplateItem> items;
    bool blank;
    QString expected;
};

TemplateItem item(const char* name, const QString& value)
{
    return {QString::fromUtf8(name), value, {}};
}

} // namespace

TEST(FillTemplateLine, PlaceholderRules)
{
    const FillCase cases[] = {
        {"shorter value is padded to the placeholder's width", "[.NAME]|", {item(".NAME", "ab")}, false,
         "[ab   ]|"},
        {"longer value eats the blanks after it, the rest keeps its columns", "[.NO    ]|", {item(".NO", "12345")},
         false, "[12345  ]|"},
        {"too few blanks: the rest of the line moves right", "[.NO ]|", {item(".NO", "12345")}, false,
         "[12345 ]|"},
        {"Korean counts two bytes a syllable", "[.NM    ]|", {item(".NM", "홍길동")}, false, "[홍길동 ]|"},
        {"names match without regard to case", "[.date     ]", {item(".DATE", "2024.01.31")}, false,
         "[2024.01.31]"},
        {"every occurrence is replaced", ".PG/.PG", {item(".PG", "7")}, false, "7  /7  "},
        {"blank mode: blanks of the width it would take", "[.NO    ]|", {item(".NO", "12345")}, true,
         "[       ]|"},
        {"a value holding the name is not searched again", "[.T   ]", {item(".T", ".T.T")}, false, "[.T.T ]"},
        {"a value holding a later placeholder stays as it is", "[.A  ] [.B ]", {item(".A", ".B"), item(".B", "x")},
         false, "[.B  ] [x  ]"},
        {"longer names first: .SUM11 before .SUM1", ".SUM11 .SUM1 ",
         {item(".SUM11", "B"), item(".SUM1", "A")}, false, "B      A     "},
        {"an empty name changes nothing", "abc", {item("", "x")}, false, "abc"},
        {"before the next placeholder a longer value leaves one blank", ".A     .B",
         {item(".A", "1234567"), item(".B", "x")}, false, "1234567 x "},
        {"before a value already put in likewise", ".A     .B", {item(".B", "x"), item(".A", "1234567")}, false,
         "1234567 x "},
        {"too few blanks before the next value: the line grows by what is missing", ".A  .B",
         {item(".A", "12345"), item(".B", "x")}, false, "12345 x "},
    };
    for (const FillCase& c : cases)
        EXPECT_EQ(FillTemplateLine(c.line, c.items, c.blank), c.expected) << c.what;
}

TEST(FillTemplateLine, NeverMatchesInsideADoubleByteCharacter)
{
    // 0x8C 0x63 is one extended syllable whose trail byte is the letter 'c'; the
    // placeholder "C" must not match inside it.
    const QString syllable = fromCp949(QByteArray("\x8c\x63", 2));
    const QString line = syllable + QStringLiteral(" C");
    EXPECT_EQ(FillTemplateLine(line, {item("C", "x")}), syllable + QStringLiteral(" x"));
}

// Every shipped template, every placeholder filled with values just as wide as its
// column, a little wider and much wider: each value prints whole and no two values
// touch. Values are bracketed so that a value running into the next reads "][".
TEST(FillTemplateLine, ShippedTemplatesNeverLetTwoValuesTouch)
{
    static const QRegularExpression placeholder(QStringLiteral("(?<![A-Za-z0-9])\\.[A-Za-z][A-Za-z0-9_]*( *)"));
    const QDir folder(QStringLiteral(NQ_SOURCE_DIR "/setup/templates"));
    const QStringList files = folder.entryList(QDir::Files);
    ASSERT_FALSE(files.isEmpty());
    for (const QString& file : files) {
        const auto lines = ReadTemplateLines(folder.filePath(file), 200);
        ASSERT_TRUE(lines);
        for (const QString& line : *lines) {
            // Each name's column: the name and the blanks after it (the narrowest, where it repeats).
            QMap<QString, int> columns;
            for (auto it = placeholder.globalMatch(line); it.hasNext();) {
                const auto m = it.next();
                const QString name = m.captured(0).trimmed().toUpper();
                const int width = int(toCp949(m.captured(0)).size());
                columns[name] = columns.contains(name) ? std::min(columns[name], width) : width;
            }
            if (columns.isEmpty())
                continue;
            for (const int over : {0, 1, 12}) {
                QList<TemplateItem> items;
                for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
                    const int width = std::max(it.value() + over, 2);
                    items << TemplateItem{it.key(), QLatin1Char('[') + QString(width - 2, QLatin1Char('9')) + QLatin1Char(']'), {}};
                }
                // A name that begins another is filled after it.
                std::sort(items.begin(), items.end(),
                          [](const TemplateItem& a, const TemplateItem& b) { return a.name.size() > b.name.size(); });
                const QString out = FillTemplateLine(line, items);
                SCOPED_TRACE((file + QStringLiteral(" +") + QString::number(over) + QStringLiteral(": ") + out).toStdString());
                EXPECT_FALSE(out.contains(QStringLiteral("][")));
                for (const TemplateItem& i : items)
                    EXPECT_TRUE(out.contains(i.value)) << i.name.toStdString();
            }
        }
    }
}

TEST(MoveCutMarkers, FcutMovesFiveOrSixLinesAndWcutFour)
{
    for (const char* os : {"98", "XP"}) {
        QStringList lines(12);
        lines[2] = QStringLiteral("a.fcutb");
        lines[0] = QStringLiteral(".WCUT");
        lines[9] = QStringLiteral(".FCUT at the end");
        MoveCutMarkers(lines, 11, QString::fromLatin1(os));
        const int target = QString::fromLatin1(os) == QLatin1String("XP") ? 8 : 7;
        EXPECT_EQ(lines[2], QStringLiteral("ab"));
        EXPECT_EQ(lines[target], QStringLiteral("#FCUT")) << os;
        EXPECT_EQ(lines[0], QString());
        EXPECT_EQ(lines[4], QStringLiteral("#WCUT")) << os;
        // Line 9 lies beyond the examined lines (0..n-4) and keeps its marker.
        EXPECT_EQ(lines[9], QStringLiteral(".FCUT at the end"));
    }
}

TEST(MoveCutMarkers, TargetBeyondTheLastLineAppendsNothingAndLongLinesStopAt255Bytes)
{
    QStringList lines(9);
    lines[4] = QStringLiteral(".FCUT");              // target 9 > last line 8
    lines[1] = QStringLiteral(".WCUT");
    lines[5] = QString(252, QLatin1Char('x'));      // 252 + "#WCUT" -> 255 bytes
    MoveCutMarkers(lines, 8, QStringLiteral("98"));
    EXPECT_EQ(lines[4], QString());
    EXPECT_EQ(lines[5], QString(252, QLatin1Char('x')) + QStringLiteral("#WC"));
}

TEST(ReadTemplateLines, CutsAt254BytesOnACharacterBoundaryAndPadsMissingLines)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // 253 ASCII bytes then a syllable: 255 bytes, the syllable cannot be split.
    file.write(QByteArray(253, 'a') + toCp949(QStringLiteral("가")) + "\r\n");
    file.write(toCp949(QStringLiteral("둘째 줄")) + "\r\n");
    file.close();

    const auto lines = ReadTemplateLines(path, 3);
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->size(), 4);
    EXPECT_EQ((*lines)[0], QString(253, QLatin1Char('a')));
    EXPECT_EQ((*lines)[1], QStringLiteral("둘째 줄"));
    EXPECT_EQ((*lines)[3], QString());
    EXPECT_FALSE(ReadTemplateLines(dir.filePath(QStringLiteral("none.txt")), 3));
}
