// The server settings dialog: what it reads it writes back meaning the same, and its
// buttons fill the path box and the colour sample.
#include "common/settings/file_picker.h"
#include "common/settings/messages.h"
#include "common/settings/settings_files.h"
#include "platform/ini_file.h"
#include "shell/form_kv_server.h"
#include "support/temp_program_folder.h"
#include "support/window_controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTabWidget>
#include <gtest/gtest.h>

#include "common/widgets/tx_edit.h"

using namespace nq;
using nq::test::click;
using nq::test::control;
using nq::test::pressKey;

namespace {

class ServerSettingsTest : public ::testing::Test {
protected:
    QString server(const QString& key) const
    {
        return IniFile(root.path() + "LOG/KVUSER.INI").readString("SERVER", key, "(none)");
    }
    QString color(const QString& key) const
    {
        return IniFile(root.path() + "LOG/KVCOLOR.INI").readString("COLOR", key, "(none)");
    }
    // Opens the dialog on the settings written and saves it unchanged with F12.
    void saveUnchanged()
    {
        FormKVServer dialog;
        dialog.show();
        pressKey(&dialog, Qt::Key_F12);
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    }

    test::TempProgramFolder root;
    MessageRecorder messages;
};

TEST_F(ServerSettingsTest, AnUnchangedSaveKeepsWhatTheSettingsMean)
{
    struct Case { QString ini; QStringList written; };   // HomePage AutoSave DispFull AppMode DateShow AutoBack
    const Case cases[] = {
        {"", {"0", "1", "1", "0", "1", "1"}},
        {"HomePageMode=1\nAutoSaveMode=2\nDispFullMode=0\nAppMode=1\nDateShowMode=0\nAutoBackMode=0\n",
         {"1", "1", "0", "1", "0", "0"}},
        {"AutoSaveMode=0\nDispFullMode=2\nAppMode=Y\nDateShowMode=1\nAutoBackMode=1\n", {"0", "0", "0", "0", "1", "1"}},
    };
    const QStringList keys = {"HomePageMode", "AutoSaveMode", "DispFullMode", "AppMode", "DateShowMode", "AutoBackMode"};
    for (const Case& c : cases) {
        root.writeSettings("KVUSER.INI", "[SERVER]\nServerName= /srv/data \nAppName= 우리 가게\n" + c.ini);
        saveUnchanged();
        QStringList written;
        for (const QString& key : keys)
            written << server(key);
        EXPECT_EQ(written, c.written) << c.ini.toStdString();
        EXPECT_EQ(server("ServerName"), "/srv/data");   // trimmed when read, written as shown
        EXPECT_EQ(server("AppName"), "우리 가게");
    }
    EXPECT_EQ(messages.count(), 0);
}

TEST_F(ServerSettingsTest, WithoutAColourFileTheWindowsColourIsKept)
{
    EXPECT_EQ(GetFormColor(), QColor(Qt::white));
    saveUnchanged();
    EXPECT_EQ(color("ColorMode"), "3");
    EXPECT_EQ(GetFormColor(), QColor(Qt::white));

    root.writeSettings("KVCOLOR.INI", "[COLOR]\nColorMode=2\nColorUser=255\n");
    FormKVServer dialog;
    EXPECT_TRUE(control<QRadioButton>(&dialog, "RadioButtonC2")->isChecked());
    EXPECT_EQ(dialog.sampleColor(), QColor(Qt::red));
    // A ready swatch changes the sample, not the option; the colour dialog selects option 3.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(control<QLabel>(&dialog, "StaticTextC02"), &press);
    EXPECT_EQ(dialog.sampleColor(), QColor(0xEE, 0xEE, 0xFF));
    EXPECT_TRUE(control<QRadioButton>(&dialog, "RadioButtonC2")->isChecked());
    dialog.onPickColor = [](const QColor&) { return QColor(1, 2, 3); };
    dialog.show();
    dialog.findChild<QTabWidget*>()->setCurrentIndex(2);
    ASSERT_TRUE(click(&dialog, "색상변경"));
    EXPECT_TRUE(control<QRadioButton>(&dialog, "RadioButtonC3")->isChecked());
    ASSERT_TRUE(click(&dialog, "저장[F12]"));
    EXPECT_EQ(color("ColorMode"), "3");
    EXPECT_EQ(GetFormColor(), QColor(1, 2, 3));
}

// Settings that cannot be kept (here the server file cannot be replaced) are not
// passed for saved: the user is told why and the dialog stays with what was typed.
TEST_F(ServerSettingsTest, ASaveThatCannotBeKeptIsToldAndTheDialogStays)
{
    root.writeFile("LOG/KVUSER.INI/x", "");   // a folder where the file would go
    FormKVServer dialog;
    dialog.show();
    control<TxEdit>(&dialog, "xEditServerName")->setText("/srv/other");
    pressKey(&dialog, Qt::Key_F12);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(messages.count(), 1);
    EXPECT_TRUE(messages.lastText().startsWith("환경설정을 저장하지 못했습니다.")) << messages.lastText().toStdString();
    EXPECT_TRUE(messages.lastText().contains("KVUSER.INI"));
    EXPECT_EQ(control<TxEdit>(&dialog, "xEditServerName")->text(), "/srv/other");
}

TEST_F(ServerSettingsTest, PathButtonsAndCancel)
{
    root.writeSettings("KVUSER.INI", "[SERVER]\nServerName=\n");
    FormKVServer dialog;
    auto* path = control<TxEdit>(&dialog, "xEditServerName");
    EXPECT_EQ(path->text(), root.path());   // a blank folder shows the program folder
    EXPECT_EQ(dialog.findChild<QTabWidget*>()->currentIndex(), 1);

    FileRequest asked;
    ScopedFilePicker picker([&](const FileRequest& r) {
        asked = r;
        return QStringLiteral("/mnt/share/DATA/KVM.DBF");
    });
    ASSERT_TRUE(click(&dialog, "네트워크 검색"));
    EXPECT_EQ(path->text(), "/mnt/share/DATA/");
    EXPECT_EQ(asked.proposal, root.path());
    EXPECT_TRUE(asked.filter.contains("*.dbf"));
    ASSERT_TRUE(click(&dialog, "현재위치로 지정"));
    EXPECT_EQ(path->text(), root.path());

    path->setText("/elsewhere");
    dialog.show();
    pressKey(&dialog, Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(server("ServerName"), "");   // nothing written

    // The web-backup page promises nothing that does not exist.
    QStringList lines;
    for (QLabel* label : dialog.findChildren<QLabel*>())
        lines << label->text();
    EXPECT_FALSE(lines.join('\n').contains("[웹서버보관]"));
    EXPECT_FALSE(lines.join('\n').contains("하루에 한번"));
    EXPECT_TRUE(lines.join('\n').contains("\"웹서버에 백업을 합니다\""));
}

} // namespace
