// The big pop-up: the caller's name and info line as the three labels give them, its
// text by the ticks, its place clamped to the screen, section BIG kept across showings,
// the picture of a live call (padded seri) found and edited, F3 and the memo, and the
// landscape print.
#include "caller/form_kv_caller_big.h"

#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "owners/image_editor.h"
#include "platform/ini_file.h"
#include "print/print_canvas.h"
#include "support/side_fixture.h"
#include "support/table_fixture.h"
#include "support/window_controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextBlock>
#include <QTextLayout>

using namespace nq;
using namespace nq::test;

namespace {

const QString kCustomerMemo = " 관리번호: 7\r\n 회원번호: 1\r\n 고객성명: 홍길동\r\n 고객정보: 단골손님\r\n 전화번호: 02";
const QString kCompanyMemo = " 관리번호 : 12\r\n 업 체 명 : (주)가나\r\n 사 업 부 : 031";

// The number's lines as the pop-up lays them out (from the block it starts in).
QStringList laidOutLines(const QPlainTextEdit* edit, const QString& number)
{
    QStringList lines;
    QString seen;
    for (QTextBlock b = edit->document()->begin(); b.isValid() && seen != number; b = b.next()) {
        if (b.text().isEmpty() || !number.startsWith(seen + b.text()))
            continue;
        seen += b.text();
        const QTextLayout* layout = b.layout();
        for (int i = 0; i < layout->lineCount(); ++i)
            lines << b.text().mid(layout->lineAt(i).textStart(), layout->lineAt(i).textLength()).trimmed();
    }
    return lines;
}

class BigPopup : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        createInstalledTables(dataDir());
    }
    void writeBig(std::initializer_list<std::pair<const char*, const char*>> values)
    {
        ASSERT_TRUE(QDir().mkpath(dataFile("LOG")));
        IniFile ini(dataFile("LOG/KVCALLER.INI"));
        for (const auto& [key, value] : values)
            ASSERT_TRUE(ini.writeString("BIG", key, value).ok());
    }
    void savePicture(const QString& name, const QColor& colour)
    {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(QDir().mkpath(dataFile("IMAGE")));
        ASSERT_TRUE(image.save(dataFile("IMAGE/" + name), "PNG"));
    }
    MessageRecorder messages;
};

} // namespace

TEST(BigPopupText, NameAndInfoByLabel)
{
    const struct {
        QString memo;
        const char* name;
        const char* info;
    } cases[] = {
        {kCustomerMemo, "홍길동", "단골손님"},
        {kCompanyMemo, "(주)가나", ""},
        {" 고 객 명 : 김철수 \r\n 고객정보: VIP", "김철수", "VIP"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.memo.toStdString());
        EXPECT_EQ(CallerNameOf(c.memo), c.name);
        EXPECT_EQ(CallerInfoLineOf(c.memo), c.info);
    }
    EXPECT_EQ(ComposeBigText("02-555-0101\r\n홍길동", "단골", " 서울 ", true, true), "02-555-0101\r\n홍길동\r\n단골\r\n서울");
    EXPECT_EQ(ComposeBigText("02-555-0101\r\n홍길동", "단골", "서울", false, false), "\r\n02-555-0101\r\n홍길동");
}

TEST(BigPopupPlace, ClampedToTheScreen)
{
    const QSize screen(1366, 768);
    const struct {
        int top, left, height, width;
        QRect expected;
    } cases[] = {
        {10, 10, 600, 800, QRect(10, 10, 800, 600)},
        {-5, -20, 600, 800, QRect(0, 0, 800, 600)},
        {100, 50, 900, 800, QRect(50, 0, 800, 768)},
        {100, 50, 600, 2000, QRect(0, 100, 1366, 600)},
        {100, 50, 2000, 2000, QRect(0, 0, 1366, 768)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClampPopupPlace(c.top, c.left, c.height, c.width, screen), c.expected);
}

// Section BIG in the data folder: the defaults without it, and every key written back
// as the pop-up closes and read at the next showing.
TEST_F(BigPopup, SettingsRoundTrip)
{
    {
        FormKVCallerBig big;
        showActive(&big);
        EXPECT_FALSE(control<QCheckBox>(&big, "CheckBox_INF")->isChecked());
        // At 10, 10 with its frame, as far as the screen lets the frame lie inside it.
        const QRect room = QApplication::primaryScreen()->availableGeometry();
        EXPECT_EQ(big.pos(), QPoint(std::min(10, room.right() + 1 - big.frameGeometry().width()), 10));
        EXPECT_TRUE(room.contains(big.frameGeometry()));
        EXPECT_EQ(control<QWidget>(&big, "PanelTime")->height(), 0);
        control<QCheckBox>(&big, "CheckBox_INF")->click();
        control<QCheckBox>(&big, "CheckBox_TIM")->click();
        EXPECT_EQ(control<QWidget>(&big, "PanelTime")->height(), 76);
        big.move(30, 40);
        big.resize(700, 500);
        big.close();
    }
    const IniFile ini(dataFile("LOG/KVCALLER.INI"));
    EXPECT_EQ(ini.keys("BIG"), (QStringList{"INF", "ADR", "TIM", "PIC", "FNameTop", "FSizeTop", "FNameCenter",
                                            "FSizeCenter", "FormTop", "FormLeft", "FormHeight", "FormWidth"}));
    EXPECT_EQ(ini.readString("BIG", "INF", ""), "Y");
    EXPECT_EQ(ini.readString("BIG", "ADR", ""), "N");
    EXPECT_EQ(ini.readString("BIG", "FNameTop", ""), "굴림체");
    EXPECT_EQ(ini.readString("BIG", "FSizeCenter", ""), "36");
    EXPECT_EQ(ini.readString("BIG", "FormWidth", ""), "700");
    FormKVCallerBig again;
    again.show();
    EXPECT_TRUE(control<QCheckBox>(&again, "CheckBox_INF")->isChecked());
    EXPECT_TRUE(control<QCheckBox>(&again, "CheckBox_TIM")->isChecked());
    EXPECT_EQ(again.size(), QSize(700, 500));
    again.close();
}

// The number never breaks inside its digits: at the default size its letters shrink
// until it fits one line; where even the smallest letters leave it too wide, it goes
// on over lines at its dashes.
TEST_F(BigPopup, TheNumberShrinksBeforeItBreaksAndBreaksOnlyAtDashes)
{
    const QString number = "010-5555-0001";
    FormKVCallerBig big;
    showActive(&big);
    big.ShowCaller(number, kCustomerMemo);
    auto* text = control<QPlainTextEdit>(&big, "MemoCID");
    QApplication::processEvents();
    EXPECT_EQ(laidOutLines(text, number), QStringList{number});
    EXPECT_LE(text->document()->defaultFont().pointSize(), 36);
    EXPECT_EQ(text->font().pointSize(), 36);   // the chosen size stays the stored one

    QFont smallest = text->font();
    smallest.setPointSize(14);
    const int narrow = QFontMetrics(smallest).horizontalAdvance(number) * 3 / 4;
    text->setFixedWidth(narrow);   // narrower than the window's own limits allow
    QApplication::processEvents();
    const QStringList lines = laidOutLines(text, number);
    ASSERT_GT(lines.size(), 1);
    EXPECT_EQ(lines.join(QString()), number);
    for (int i = 0; i + 1 < lines.size(); ++i)
        EXPECT_TRUE(lines[i].endsWith('-')) << lines.join(" / ").toStdString();
    EXPECT_EQ(text->document()->defaultFont().pointSize(), 14);
}

// The caller's text by the ticks; F3 opens the record of a known caller, or a new one.
TEST_F(BigPopup, TextAndRecordCommand)
{
    writeBig({{"INF", "Y"}, {"ADR", "Y"}});
    FormKVCallerBig big;
    QStringList opened;
    big.OnOpenRecord = [&](const QString& date, const QString& phone, const QString& seri, const QString& mode,
                           const QString& line, const QString& key) {
        opened << QStringList{date, phone, seri, mode, line, key}.join('|');
        return true;
    };
    showActive(&big);
    big.Seri = "7";
    big.Mode = "P";
    big.Line = "회선1x1";
    big.CallKey = "q5";
    big.Address = "서울 종로 ";
    big.ShowCaller(" 02-555-0101 ", kCustomerMemo);
    EXPECT_EQ(control<QPlainTextEdit>(&big, "MemoCID")->toPlainText(), "02-555-0101\n홍길동\n단골손님\n서울 종로");
    pressKey(&big, Qt::Key_F3);
    EXPECT_EQ(opened, QStringList{"||         7|P|회선1x1|q5"});

    // Unregistered: "신규고객[F3]", disabled without a new-record hook.
    big.Seri.clear();
    big.ShowCaller("02-555-0101", "");
    EXPECT_FALSE(control<QPushButton>(&big, "신규고객[F3]")->isEnabled());
    QStringList created;
    big.OnNewRecord = [&](const QString& phone, const QString& line, const QString& key) {
        created << phone + "|" + line + "|" + key;
        return true;
    };
    big.Phone = "02-555-0101";
    big.ShowCaller("02-555-0101", "");
    pressKey(&big, Qt::Key_F3);
    EXPECT_EQ(created, QStringList{"02-555-0101|회선1x1|q5"});
    big.close();
}

// A live call hands the seri padded to ten characters: the picture is found by the
// picture window's name for it, and an older installation's bare name still shows.
TEST_F(BigPopup, PictureOfAPaddedSeri)
{
    writeBig({{"PIC", "Y"}});
    savePicture("MP7.OLE", Qt::red);
    savePicture("MC12.OLE", Qt::green);
    savePicture("M9.OLE", Qt::blue);
    FormKVCallerBig big;
    big.show();
    const struct {
        const char* seri;
        const char* mode;
        QColor colour;
    } cases[] = {
        {"         7", "P", Qt::red}, {"        12", "C", Qt::green}, {"         9", "P", Qt::blue}, {"         8", "P", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seri);
        big.Seri = c.seri;
        big.Mode = c.mode;
        big.ShowCaller("02-555-0101", kCustomerMemo);
        if (c.colour.isValid()) {
            ASSERT_FALSE(big.picture().isNull());
            EXPECT_EQ(big.picture().pixelColor(0, 0), c.colour);
        } else {
            EXPECT_TRUE(big.picture().isNull());
        }
    }
    // Hidden right side: no picture is read.
    control<QCheckBox>(&big, "CheckBox_RGH")->click();
    EXPECT_EQ(control<QWidget>(&big, "Panel_Memo_Image")->width(), 0);
    big.close();
}

// "그림편집[F9]" gives the picture to this PC's editor; the edited copy coming back
// shows at once and F10 keeps it in the picture file.
TEST_F(BigPopup, EditedPictureComesBackAndIsSaved)
{
    writeBig({{"PIC", "Y"}});
    addRecord("NQM.DBF", {{"KVM05", "         7"}, {"KVM01", "홍길동"}});   // the picture's owner
    savePicture("MP7.OLE", Qt::red);
    ASSERT_TRUE(programUserIni().writeString("IMAGE", "Editor", "/usr/bin/true").ok());
    FormKVCallerBig big;
    showActive(&big);
    big.Seri = "         7";
    big.Mode = "P";
    big.ShowCaller("02-555-0101", kCustomerMemo);
    ASSERT_EQ(big.picture().pixelColor(0, 0), QColor(Qt::red));
    pressKey(&big, Qt::Key_F9);
    EXPECT_EQ(messages.count(), 0) << messages.lastText().toStdString();
    const QString copy = ImageEditor::editedCopy({OwnerKind::Customer, "7"});
    ASSERT_TRUE(QFile::exists(copy));
    QImage edited(8, 8, QImage::Format_RGB32);
    edited.fill(Qt::yellow);
    ASSERT_TRUE(edited.save(copy, "PNG"));
    big.imageEditor().copyChanged(copy);   // the watcher's signal, which offscreen tests cannot wait for
    EXPECT_EQ(big.picture().pixelColor(0, 0), QColor(Qt::yellow));
    EXPECT_TRUE(control<QPushButton>(&big, "그림저장[F10]")->isEnabled());
    pressKey(&big, Qt::Key_F10);
    EXPECT_EQ(QImage(dataFile("IMAGE/MP7.OLE")).pixelColor(0, 0), QColor(Qt::yellow));
    EXPECT_FALSE(control<QPushButton>(&big, "그림저장[F10]")->isEnabled());
    QFile::remove(copy);
    big.close();
}

// The memo: typing starts the edit, F11 saves through the hook and tells the call
// window; "메모취소" loads it again.
TEST_F(BigPopup, MemoSavedOrLoadedAgain)
{
    FormKVCallerBig big;
    QString stored = "첫줄";
    QStringList saved;
    big.OnLoadMemo = [&](QPlainTextEdit& memo, Owner&) { memo.setPlainText(stored); };
    big.OnSaveMemo = [&](QPlainTextEdit& memo, const MemoAsRead&, const Owner& owner) {
        stored = memo.toPlainText();
        saved << owner.number + "|" + (owner.kind == OwnerKind::Company ? "C" : "P");
        return true;
    };
    QString told;
    big.onMemoSaved = [&](const QString& seri, const QString&) { told = seri; };
    showActive(&big);
    big.Seri = "7";
    big.Mode = "P";
    big.ShowCaller("02-555-0101", kCustomerMemo);
    auto* memo = control<QPlainTextEdit>(&big, "MemoCall");
    EXPECT_FALSE(control<QPushButton>(&big, "메모저장[F11]")->isEnabled());
    memo->setFocus();
    keyTo(memo, Qt::Key_A);
    EXPECT_TRUE(control<QPushButton>(&big, "메모저장[F11]")->isEnabled());
    click(&big, "메모취소");
    EXPECT_EQ(memo->toPlainText(), "첫줄");
    keyTo(memo, Qt::Key_B);
    pressKey(&big, Qt::Key_F11);
    EXPECT_EQ(saved, QStringList{"         7|P"});
    EXPECT_EQ(told, "         7");
    EXPECT_EQ(stored, "첫줄\nb");
    big.close();
}

// "출력[F7]": the window's picture, landscape, on the default printer; without a
// printer, the message.
TEST_F(BigPopup, PrintedLandscape)
{
    FormKVCallerBig big;
    showActive(&big);
    big.ShowCaller("02-555-0101", kCustomerMemo);
    {
        RecordingPrinters printers({"P1"});
        ScopedPrinters installed(printers);
        pressKey(&big, Qt::Key_F7);
        ASSERT_EQ(printers.canvases.size(), 1u);
        ASSERT_EQ(printers.canvases[0]->images.size(), 1);
        const QRect at = printers.canvases[0]->images[0];
        EXPECT_GT(at.width(), 4676);   // wider than a portrait page
    }
    {
        RecordingPrinters none({});
        ScopedPrinters installed(none);
        pressKey(&big, Qt::Key_F7);
        EXPECT_EQ(messages.lastText(), "Quick Report에서 프린터를 필요로 합니다");
    }
    big.close();
}
