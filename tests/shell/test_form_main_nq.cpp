/*
 * Tests the main window's start-up. Showing the window runs StartUp with the default settings, and
 * each later StartUp call on the same window rereads the settings files under the temporary
 * program folder. Each test gets a fresh folder, a clock fixed at 2014-03-05 09:30 (a Wednesday),
 * and a recorder that catches any message shown. The tests check the caption, the application
 * title, the data folder, the window state and the company wording, and one saves screenshots.
 */
#include "common/settings/messages.h"
#include "platform/clock.h"
#include "platform/text.h"
#include "shell/form_main_nq.h"
#include "support/temp_program_folder.h"
#include "xbase/expr_environment.h"

#include <QDir>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace nq;

namespace {

// The default caption under the fixed clock: the date and weekday in brackets, the title, then the
// user name.
const QString kWednesdayCaption = QStringLiteral("【 2014.03.05/수 】 포인트   사용자명: 사용자");

class MainWindowTest : public ::testing::Test {
protected:
    test::TempProgramFolder root;
    // Tests move this clock with set() to see a rerun pick up a new day.
    ScopedFixedClock clock{QDateTime(QDate(2014, 3, 5), QTime(9, 30))};
    MessageRecorder messages;
};

} // namespace

TEST_F(MainWindowTest, ShowingTheWindowRunsTheStartUpWithTheDefaults)
{
    FormMainNQ window;
    EXPECT_EQ(window.pos(), QPoint(0, 0));
    EXPECT_EQ(window.windowTitle(), "포인트");
    EXPECT_EQ(window.toolTip(), "원하시는 작업을 선택하세요.");
    EXPECT_EQ(window.ToolBar2->height(), 36);
    EXPECT_EQ(window.designedSize().width(), 1014);
    window.show();
    // The LOG folder is made by showing the window, not by constructing it.
    EXPECT_TRUE(QDir(root.path() + "LOG").exists());
    EXPECT_EQ(window.windowTitle(), kWednesdayCaption);
    EXPECT_EQ(applicationTitle(), "포인트");
    EXPECT_TRUE(window.isMaximized());
    EXPECT_EQ(window.DataFolder, root.path());
    EXPECT_EQ(xb::today(), "20140305"); // the engine's date() follows the programs' clock
    EXPECT_EQ(window.Wording.SpeedButtonCorp, "업체자료");
    EXPECT_EQ(messages.count(), 0);
}

TEST_F(MainWindowTest, CaptionFollowsTheServerSwitches)
{
    FormMainNQ window;
    struct Case { QString ini; QString caption; QString title; };
    // DateShowMode=0 drops the date. AppMode=1 takes AppName as the title, even a blank one.
    // AppMode=2 keeps the default. The last case shows that section and key names match in any
    // case and a trailing space is ignored.
    const Case cases[] = {
        {"[SERVER]\nDateShowMode=0\n", "포인트   사용자명: 사용자", "포인트"},
        {"[SERVER]\nAppMode=1\nAppName=우리 가게\n", "【 2014.03.05/수 】 우리 가게   사용자명: 사용자", "우리 가게"},
        {"[SERVER]\nAppMode=1\nAppName=\n", "【 2014.03.05/수 】    사용자명: 사용자", ""},
        {"[SERVER]\nAppMode=2\nAppName=우리 가게\n", kWednesdayCaption, "포인트"},
        {"[server]\ndateshowmode=1 \n", kWednesdayCaption, "포인트"},
    };
    for (const Case& c : cases) {
        root.writeSettings("KVUSER.INI", c.ini);
        // A rerun of StartUp on the same window rereads KVUSER.INI each time and reports success.
        EXPECT_TRUE(window.StartUp());
        EXPECT_EQ(window.windowTitle(), c.caption) << c.ini.toStdString();
        EXPECT_EQ(applicationTitle(), c.title) << c.ini.toStdString();
    }
    // A name written as "kim" is shown as "KIM".
    root.writeSettings("KVSTRING.INI", "[PASS]\nNAME=kim\n");
    window.StartUp();
    EXPECT_EQ(window.windowTitle(), "【 2014.03.05/수 】 포인트   사용자명: KIM");
    // 2014-03-09 is a Sunday, so the weekday becomes 일.
    clock.set(QDateTime(QDate(2014, 3, 9), QTime(0, 1))); // a rerun takes the new day
    window.StartUp();
    EXPECT_EQ(window.windowTitle(), "【 2014.03.09/일 】 포인트   사용자명: KIM");
}

TEST_F(MainWindowTest, ARerunTakesTheNewDataFolderAndWindowState)
{
    FormMainNQ window;
    window.show();
    root.writeSettings("KVUSER.INI", "[SERVER]\nServerName=/srv/data\nDispFullMode=0\n");
    window.StartUp();
    EXPECT_EQ(window.DataFolder, "/srv/data");
    // With DispFullMode=0 the window is neither maximised nor moved, and keeps its designed size.
    EXPECT_FALSE(window.isMaximized());
    EXPECT_EQ(window.pos(), QPoint(0, 0));
    EXPECT_EQ(window.size(), window.designedSize());
    root.writeSettings("KVUSER.INI", "[SERVER]\nServerName=\n");
    window.StartUp();
    EXPECT_EQ(window.DataFolder, ""); // kept as written; GetDataFolder replaces a blank
    EXPECT_TRUE(window.isMaximized());
}

TEST_F(MainWindowTest, CompanyWordingFromCorpMain)
{
    FormMainNQ window;
    // A lower-case "y" leaves the wording unchanged.
    root.writeSettings("CORPMAIN.INI", "[SET]\nCCorpMode=y\nFCorpMode=학원\n");
    window.StartUp();
    EXPECT_EQ(window.Wording.SpeedButtonCorp, "업체자료"); // only "Y" renames

    // The quotes around the word are dropped. The button text comes out as "병원자료" without the
    // spaces, while both form captions keep a leading space.
    root.writeSettings("CORPMAIN.INI", "[SET]\nCCorpMode=Y\nFCorpMode=\" 병원 \"\n");
    window.StartUp();
    EXPECT_EQ(window.Wording.SpeedButtonCorp, "병원자료");
    EXPECT_EQ(window.Wording.CorpMenu, "병원관리(&V)     ");
    EXPECT_EQ(window.Wording.MenuCorpMain, "&1. 병원자료  고 객 관 리");
    EXPECT_EQ(window.Wording.MenuCorpRep, "&2. 병원자료  관 리 대 장-우편라벨(D.M)인쇄/문자메시지(SMS)전송");
    EXPECT_EQ(window.Wording.FormCorpMainCaption, " 병원 자료관리");
    EXPECT_EQ(window.Wording.FormCorpRepCaption, " 병원자료 관리대장");

    root.writeSettings("CORPMAIN.INI", "[SET]\nCCorpMode=Y\n");
    window.StartUp();
    EXPECT_EQ(window.Wording.SpeedButtonCorp, "병원자료"); // the default word

    root.writeSettings("CORPMAIN.INI", "[SET]\nCCorpMode=N\nFCorpMode=학원\n");
    window.StartUp();
    EXPECT_EQ(window.Wording.SpeedButtonCorp, "병원자료"); // turning it off takes a restart
}

// Renders the main window and a message box to PNG files under the build folder, so
// the look (and Hangul glyphs rather than boxes) can be checked by eye.
TEST_F(MainWindowTest, RendersToAnImage)
{
    // DispFullMode=0 keeps the window at its designed size, so the screenshot size can be compared
    // exactly.
    root.writeSettings("KVUSER.INI", "[SERVER]\nDispFullMode=0\n");
    FormMainNQ window;
    window.show();
    const QString folder = QStringLiteral(NQ_BINARY_DIR "/screens");
    QDir().mkpath(folder);
    const QPixmap shot = window.grab();
    EXPECT_EQ(shot.size(), window.designedSize());
    EXPECT_TRUE(shot.save(folder + "/main_window.png"));
    // "\r" breaks the message into two lines.
    FormKVMessage box("자료를 저장하였습니다.\r다음 작업을 선택하세요.");
    box.show();
    EXPECT_TRUE(box.grab().save(folder + "/message_box.png"));
}
