/*
 * Tests the settings-file routines, each in a fresh temporary program folder whose settings files
 * sit under LOG in CP949 with CRLF lines. The routines under test cover window places (read,
 * clamped back onto the screen, applied to widgets and written back) and grid layouts, whose saved
 * columns apply only on alternate loads after a save or reset. They also cover upper-cased string
 * settings, found choices, form colours chosen by mode or rotation, and the IO status every write
 * returns when the settings folder cannot be made.
 */
#include "common/settings/app_folders.h"
#include "common/settings/settings_files.h"
#include "platform/text.h"

#include "support/temp_program_folder.h"

#include <QDialog>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

using namespace nq;

namespace {

// Each test gets its own program folder; screen is the 1920 x 1080 size handed to readWindowPlace
// where a test does not pass its own.
class SettingsFilesTest : public ::testing::Test {
protected:
    test::TempProgramFolder program;
    const QSize screen{1920, 1080};

    // Encodes as CP949 before writing, the same encoding the settings routines use for
    // LOG/KVSTRING.INI below.
    void writeLog(const QString& name, const QString& text)
    {
        program.writeFile("LOG/" + name, toCp949(text));
    }
};

} // namespace

TEST_F(SettingsFilesTest, WindowPlaceDefaults)
{
    // No settings folder: the caller's place and the window's own size.
    WindowPlace p = readWindowPlace("CoinMain", 30, 40, QSize(800, 500), screen);
    EXPECT_EQ(p.top, 30);
    EXPECT_EQ(p.left, 40);
    EXPECT_EQ(p.width, 800);
    EXPECT_EQ(p.height, 500);
    // Reading defaults leaves the folder uncreated, unlike ReadFoundChoice.
    EXPECT_FALSE(QDir(settingsFolder()).exists());

    // A settings folder without the keys: the caller's place, the window's own size
    // (1022 x 640 only for a window that has none).
    writeLog("KVPOSITION.INI", "[coinmain]\r\nTOP=abc\r\n");
    p = readWindowPlace("CoinMain", 30, 40, QSize(800, 500), screen);
    // The section is stored as [coinmain] yet found for "CoinMain", so section names match without
    // regard to case.
    EXPECT_EQ(p.top, 0);   // present but not a number
    EXPECT_EQ(p.left, 40);
    EXPECT_EQ(p.width, 800);
    EXPECT_EQ(p.height, 500);
    // An empty QSize is how a caller says the window has no size of its own.
    p = readWindowPlace("CoinMain", 30, 40, QSize(), screen);
    EXPECT_EQ(p.width, 1022);
    EXPECT_EQ(p.height, 640);

    // Low on a small screen the window keeps its own size here (placing it whole on
    // the screen is xReadPosition's part); a size left by the user is kept.
    p = readWindowPlace("LentMain", 170, 400, QSize(800, 500), QSize(1366, 768));
    EXPECT_EQ(p.top, 170);
    EXPECT_EQ(p.height, 500);
    EXPECT_EQ(p.width, 800);
    writeLog("KVPOSITION.INI", "[coinmain]\r\nTOP=170\r\nLEFT=10\r\nHEIGHT=700\r\nWIDTH=900\r\n");
    p = readWindowPlace("CoinMain", 0, 0, QSize(), QSize(1366, 768));
    EXPECT_EQ(p.height, 700);
    EXPECT_EQ(p.width, 900);
}

TEST_F(SettingsFilesTest, WindowPlaceComesBackOnScreen)
{
    struct Case { int top, left, expectTop, expectLeft; };
    // Against the 1920 x 1080 screen, top 1040 and left 1910 are still kept, while 1041 and 1911
    // come back as 100 and 10; negatives become 0, and each coordinate is judged on its own (5000,
    // -3 gives 100, 0).
    for (const Case c : {Case{100, 200, 100, 200}, Case{1040, 1910, 1040, 1910}, Case{1041, 1911, 100, 10},
                         Case{-50, -7, 0, 0}, Case{5000, -3, 100, 0}}) {
        ASSERT_TRUE(writeWindowPlace("YearData", WindowPlace{c.top, c.left, 480, 600}));
        // Written as "YearData" and read as "yeardata": the name matches without regard to case.
        const WindowPlace p = readWindowPlace("yeardata", 0, 0, QSize(), screen);
        EXPECT_EQ(p.top, c.expectTop) << c.top;
        EXPECT_EQ(p.left, c.expectLeft) << c.left;
        EXPECT_EQ(p.height, 480);
        EXPECT_EQ(p.width, 600);
    }
}

TEST_F(SettingsFilesTest, PlacesWindowsAndResizesOnlySizeableOnes)
{
    writeLog("KVPOSITION.INI", "[CoinMain]\r\nTOP=20\r\nLEFT=30\r\nHEIGHT=300\r\nWIDTH=400\r\n"
                               "[xChangeNo]\r\nTOP=25\r\nLEFT=35\r\nHEIGHT=300\r\nWIDTH=400\r\n");
    QWidget window;
    window.resize(200, 100);
    // Position comes from LEFT/TOP as x/y, and the stored 400 x 300 replaces the widget's 200 x
    // 100.
    EXPECT_TRUE(xReadPosition(&window, "CoinMain", 0, 0));
    EXPECT_EQ(window.pos(), QPoint(30, 20));
    EXPECT_EQ(window.size(), QSize(400, 300));

    QDialog dialog;
    dialog.setFixedSize(200, 100);
    // A fixed-size dialog is moved but not resized.
    EXPECT_TRUE(xReadPosition(&dialog, "xChangeNo", 0, 0));
    EXPECT_EQ(dialog.pos(), QPoint(35, 25));
    EXPECT_EQ(dialog.size(), QSize(200, 100));

    // Placed low on the screen, or stored smaller than designed: the whole window
    // shows, at no less than its designed size.
    const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    // TOP/LEFT 100 short of the available area's height and width, with a stored size far below
    // either widget's.
    writeLog("KVPOSITION.INI", QStringLiteral("[Low]\r\nTOP=%1\r\nLEFT=%2\r\nHEIGHT=50\r\nWIDTH=60\r\n")
                                   .arg(room.height() - 100)
                                   .arg(room.width() - 100));
    // By now window is 400 x 300 and dialog 200 x 100; neither may shrink to the stored 60 x 50.
    for (QWidget* w : std::initializer_list<QWidget*>{&window, &dialog}) {
        const QSize designed = w->size();
        EXPECT_TRUE(xReadPosition(w, "Low", 0, 0));
        EXPECT_EQ(w->size(), designed);
        EXPECT_LE(w->x() + w->width(), room.right() + 1);
        EXPECT_LE(w->y() + w->height(), room.bottom() + 1);
        EXPECT_GE(w->y(), room.top());
    }

    // What is written is where the window stands: read back, it stays there.
    window.resize(500, 250);
    window.move(12, 11);
    // Writes pos().y() as top and pos().x() as left, so the read back gives 11 and 12.
    EXPECT_TRUE(xWritePosition(&window, "CoinMain"));
    const WindowPlace p = readWindowPlace("CoinMain", 0, 0, QSize(), screen);
    EXPECT_EQ(p.top, 11);
    EXPECT_EQ(p.left, 12);
    EXPECT_EQ(p.width, 500);
    EXPECT_EQ(p.height, 250);
}

TEST_F(SettingsFilesTest, GridLayoutAppliesAfterTheFirstLoadAndSkipsOnceAfterAReset)
{
    const GridLayout designed{{{"KVM01", 80, ColumnAlign::Left}, {"KVM02", 120, ColumnAlign::Right}}, 9, "굴림체"};
    GridLayout saved = designed;
    saved.columns[0] = {"KVM05", 60, ColumnAlign::Center};
    saved.fontSize = 12;
    saved.fontName = "돋움체";
    // Saving sets up the alternation checked by the next two loads.
    ASSERT_TRUE(SaveGridLayout("CoinMain", saved));

    GridLayout grid = designed;
    ASSERT_TRUE(LoadGridLayout("CoinMain", grid));   // STA missing reads "NO": columns kept, font applied
    EXPECT_EQ(grid.columns[0].fieldName, "KVM01");
    EXPECT_EQ(grid.fontSize, 12);
    EXPECT_EQ(grid.fontName, "돋움체");

    // The first load turned the switch to "GO", so this load applies the saved columns.
    grid = designed;
    ASSERT_TRUE(LoadGridLayout("coinmain", grid));   // now "GO"
    EXPECT_EQ(grid.columns[0].fieldName, "KVM05");
    EXPECT_EQ(grid.columns[0].width, 60);
    EXPECT_EQ(grid.columns[0].align, ColumnAlign::Center);
    EXPECT_EQ(grid.columns[1].fieldName, "KVM02");
    EXPECT_EQ(grid.columns[1].align, ColumnAlign::Right);

    // After a reset the next load keeps the designed columns and the one after applies the saved
    // ones again.
    ASSERT_TRUE(ResetGridLayout("CoinMain"));
    grid = designed;
    LoadGridLayout("CoinMain", grid);
    EXPECT_EQ(grid.columns[0].fieldName, "KVM01");
    // The assignment yields grid itself, so LoadGridLayout fills the freshly reset grid.
    LoadGridLayout("CoinMain", grid = designed);
    EXPECT_EQ(grid.columns[0].fieldName, "KVM05");
}

TEST_F(SettingsFilesTest, GridLayoutReadsWhatOthersWrote)
{
    // A file in the format other code writes: FSIZE beyond the range, LEN not numeric, ALI with
    // letters other than exactly L or R.
    writeLog("YearData.INI", "[VAR]\r\nSTA=GO\r\nFSIZE=21\r\n[FLD]\r\n0=DATE\r\n[LEN]\r\n0=x\r\n[ALI]\r\n0=Q\r\n1=l\r\n");
    GridLayout grid{{{"A", 50, ColumnAlign::Left}, {"B", 70, ColumnAlign::Right}}, 10, "굴림체"};
    LoadGridLayout("YEARDATA", grid);
    EXPECT_EQ(grid.columns[0].fieldName, "DATE");
    EXPECT_EQ(grid.columns[0].width, 0);                      // not a number
    EXPECT_EQ(grid.columns[0].align, ColumnAlign::Center);   // neither "L" nor "R"
    // Only column 0 appears in FLD and LEN, so column 1 keeps its designed name and width; its
    // alignment still comes from ALI.
    EXPECT_EQ(grid.columns[1].fieldName, "B");
    EXPECT_EQ(grid.columns[1].width, 70);
    EXPECT_EQ(grid.columns[1].align, ColumnAlign::Center);   // letters compare exactly
    EXPECT_EQ(grid.fontSize, 9);                             // outside 8..20
    EXPECT_EQ(grid.fontName, "굴림체");
}

TEST_F(SettingsFilesTest, StringSettingsReadUpperCasedWithBlankDefaultsAsUnderscore)
{
    ASSERT_TRUE(WriteStringSetting("CoinMain", "Find", "kim 김"));
    ASSERT_TRUE(WriteStringSetting("CoinMain", "SORT", "0"));
    ASSERT_TRUE(WriteStringSetting("CoinMain", "Sort2", "0"));
    // Keys are written in the case given and with CP949 text.
    EXPECT_EQ(program.readFile("LOG/KVSTRING.INI"), toCp949("[CoinMain]\r\nFind=kim 김\r\nSORT=0\r\nSort2=0\r\n"));
    struct Case { const char* key; const char* def; const char* expect; };
    // Lookups ignore key case and upper-case the result; "SORT" reads "1" though "0" was stored,
    // while "Sort2" reads as stored; a default of only spaces or dots counts as blank and gives
    // "_".
    for (const Case c : {Case{"find", "", "KIM 김"}, Case{"SORT", "", "1"}, Case{"Sort2", "", "0"},
                         Case{"Missing", "", "_"}, Case{"Missing", "  ", "_"}, Case{"Missing", "    .  .  ", "_"},
                         Case{"Missing", "abc", "ABC"}}) {
        EXPECT_EQ(ReadStringSetting("COINMAIN", c.key, c.def), QString::fromUtf8(c.expect)) << c.key << c.def;
    }
}

TEST_F(SettingsFilesTest, FoundChoicesDefaultToZero)
{
    EXPECT_EQ(ReadFoundChoice("xFindCoin"), 0);
    // Reading a found choice makes the settings folder even when no value exists.
    EXPECT_TRUE(QDir(settingsFolder()).exists());
    ASSERT_TRUE(WriteFoundChoice("xFindCoin", 3));
    EXPECT_EQ(ReadFoundChoice("XFINDCOIN"), 3);
    // The key keeps the case of the write even though reads ignore it.
    EXPECT_EQ(program.readFile("LOG/KVFOUND.INI"), "[SET]\r\nxFindCoin=3\r\n");
}

TEST_F(SettingsFilesTest, FormColourByMode)
{
    EXPECT_EQ(GetFormColor(), QColor(255, 255, 255));   // no file: the user's colour, white
    writeLog("KVCOLOR.INI", "[COLOR]\r\nColorMode=3\r\nColorUser=255\r\n");
    // ColorUser holds a Windows colour value, blue-green-red from high to low byte, so 255 is pure
    // red.
    EXPECT_EQ(GetFormColor(), QColor(255, 0, 0));       // $0000FF is red
    // Modes 1, 4 and a missing mode all give the same grey.
    for (const char* mode : {"1", "", "4"}) {
        writeLog("KVCOLOR.INI", QStringLiteral("[COLOR]\r\nColorMode=%1\r\n").arg(mode));
        EXPECT_EQ(GetFormColor(), QColor(0xEB, 0xEB, 0xEB)) << mode;
    }
    // The two conversions are inverses of each other for a Windows value.
    EXPECT_EQ(windowsValueFromColor(colorFromWindowsValue(0xB8EBCA)), 0xB8EBCAu);
}

TEST_F(SettingsFilesTest, RotationHandsOutTheNextColourOnEveryCall)
{
    // In mode 2 every GetFormColor call moves the stored Color index on by one and writes it back;
    // after 12 it wraps to 1.
    writeLog("KVCOLOR.INI", "[COLOR]\r\nColorMode=2\r\nColor=11\r\n");
    EXPECT_EQ(windowsValueFromColor(GetFormColor()), 0xCFD3BEu);   // 12
    EXPECT_EQ(windowsValueFromColor(GetFormColor()), 0xB8EBCAu);   // back to 1
    EXPECT_EQ(windowsValueFromColor(GetFormColor()), 0xB7D0D7u);   // 2
    // Three calls from 11 gave 12, 1, 2, and the last index is what remains in the file.
    EXPECT_EQ(program.readFile("LOG/KVCOLOR.INI"), "[COLOR]\r\nColorMode=2\r\nColor=2\r\n");
    writeLog("KVCOLOR.INI", "[COLOR]\r\nColorMode=2\r\nColor=-9\r\n");
    // An index out of 1..12 restarts the rotation at 1.
    EXPECT_EQ(windowsValueFromColor(GetFormColor()), 0xB8EBCAu);   // a broken index starts over
}

// A settings folder that cannot be made (a file has its name): every write says so,
// naming the folder, instead of passing for kept.
TEST_F(SettingsFilesTest, AWriteThatCannotHappenSaysWhy)
{
    // A plain file named LOG keeps the settings folder from being created.
    program.writeFile("LOG", "a file, not a folder");
    QWidget window;
    GridLayout grid;
    grid.columns = {{"KVM01", 80, ColumnAlign::Left}};
    // Every write is made while the array is built, each returning its Status for the loop below.
    const std::pair<const char*, xb::Status> writes[] = {
        {"window place", xWritePosition(&window, "CoinMain")},
        {"grid layout", SaveGridLayout("CoinMain", grid)},
        {"grid reset", ResetGridLayout("CoinMain")},
        {"option string", WriteStringSetting("PASS", "ADD", "N")},
        {"found choice", WriteFoundChoice("xFindCoin", 3)},
        {"form colour", WriteFormColorChoice({"1", QColor(Qt::white)})},
    };
    for (const auto& [routine, s] : writes) {
        EXPECT_EQ(s.kind(), xb::ErrorKind::IO) << routine;
        EXPECT_TRUE(QString::fromStdString(s.message()).contains(settingsFolder())) << routine << ": " << s.message();
    }
    // No failing write replaced or removed the blocking file.
    EXPECT_EQ(program.readFile("LOG"), "a file, not a folder");
}
