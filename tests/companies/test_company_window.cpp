// The company window: buttons and keys by rights and state, saving and cancelling,
// the new-number question, the duplicate list by its switches, the post-code and
// road-name entry, a pasted fax number kept whole, the jump into the window and a new company from a call, and
// what one PC's save does to another PC's change (real processes).
#include "companies/form_corp_dupe.h"
#include "companies/form_corp_main.h"

#include "common/data/person_keys.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/data/tx_sms.h"
#include "common/module_hooks.h"
#include "common/settings/app_folders.h"
#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "common/settings/settings_files.h"
#include "common/text/routines_phones.h"
#include "common/text/routines_text.h"
#include "common/widgets/entry_group.h"
#include "common/widgets/tx_edit.h"
#include "platform/ini_file.h"
#include "xbase/environment.h"
#include "xbase/table.h"
#include "support/seats.h"
#include "support/side_fixture.h"
#include "support/table_fixture.h"
#include "support/window_controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDate>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace nq;
using namespace nq::test;

namespace {

const QString N3 = ManagementNumber("3");
const QString N7 = ManagementNumber("7");
const QString N8 = ManagementNumber("8");

const QStringList kButtons = {"신규등록[F2]", "자료수정[F3]", "삭제[F4]",   "자료검색[F5]", "정렬[F6]",   "전체[F7]",
                              "출력[F9]",     "SpeedButtonMEM", "SpeedButtonIMG", "사원정보", "거래내역",  "기타내역",
                              "일련번호",     "관계인자료",   "개별문자",   "환경설정",     "SpeedButtonDOC", "수신내역",
                              "e-메일전송",   "사업자정보",   "A/S현황",    "완료[Esc]",    "저장[F12]",  "취소[Esc]"};

QStringList enabledButtons(QWidget* w)
{
    QStringList out;
    for (const QString& key : kButtons)
        if (auto* b = control<QPushButton>(w, key); b && b->isEnabled())
            out << key;
    return out;
}

TxEdit* edit(QWidget* w, const char* field)
{
    return control<TxEdit>(w, QStringLiteral("xEdit") + QLatin1String(field));
}

// Acts on the next modal dialog once it is up.
void whenModal(const std::function<void(QWidget*)>& act)
{
    QTimer::singleShot(0, [act] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        act(modal);
    });
}

class CompanyWindow : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        createInstalledTables(dataDir());
        ASSERT_TRUE(QDir().mkpath(dataFile("LOG")));
        ASSERT_TRUE(QDir().mkpath(programDir() + "/LOG"));
        ASSERT_TRUE(WritePassNoUse("Y"));
        addRecord("KVC.DBF", {{"KVM05", N3}, {"KVM01", "대한상사"}, {"KVM27", "02  -555-0101"},
                              {"KVM29", "02  -555-0202"}, {"KVM36", "031 -777-0303"}, {"KVM39", "1"},
                              {"KVM65", "대한상사,,025550101,,025550202,,0317770303,"}});
        addRecord("KVC.DBF", {{"KVM05", N7}, {"KVM01", "한국무역"}, {"KVC08", "홍대표"}, {"KVM12", "010-9876-5432"},
                              {"KVM80", "Y"}, {"KVM21", "135-984"}, {"KVM22", "서울 강남구 테헤란로 152"},
                              {"KVM23", "(역삼동)"}, {"KVM81", "135-080"}, {"KVM82", "서울 강남구 역삼동"},
                              {"KVM83", "123-4"}, {"KVM39", "3"},
                              {"KVM65", "한국무역홍대표,01098765432,,,,,,"}});
    }

    QString stored(const QString& number, const char* field)
    {
        QtTable t;
        EXPECT_TRUE(OpenTableKVC(GetDataFolder(), t, false, false).ok());
        EXPECT_TRUE(t.setOrder("KVM05").ok());
        const auto found = t.seek(number);
        if (!found.ok() || !*found || t.eof() || t.text("KVM05") != number)
            return QStringLiteral("<none>");
        return t.text(field);
    }
    void writeSetting(const char* key, const char* value)
    {
        ASSERT_TRUE(IniFile(settingsFile("CORPMAIN.INI")).writeString("SET", key, value).ok());
    }

    MessageRecorder messages;
};

} // namespace

TEST_F(CompanyWindow, ButtonsAndKeysFollowTheRightsAndTheState)
{
    const QStringList changing = {"자료수정[F3]", "SpeedButtonMEM", "SpeedButtonIMG", "사원정보", "관계인자료",
                                  "SpeedButtonDOC"};
    const struct {
        const char* denied;
        QStringList missing;
    } cases[] = {
        {"", {}},
        {"ADD", {"신규등록[F2]"}},
        {"REP", changing},
        {"DEL", {"삭제[F4]"}},
        {"PRT", {"출력[F9]"}},
        {"SUP", {"환경설정"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.denied);
        ASSERT_TRUE(WritePassNoUse("N"));
        for (const char* key : {"ADD", "REP", "DEL", "PRT", "SUP"})
            ASSERT_TRUE(
                WriteStringSetting("PASS", key, QString::fromLatin1(key) == QLatin1String(c.denied) ? "N" : "Y").ok());
        FormCorpMain w;
        showActive(&w);
        QStringList expected = kButtons;
        // Nothing attached to the other modules' buttons yet; nothing sets A/S.
        for (const char* off : {"저장[F12]", "취소[Esc]", "거래내역", "기타내역", "일련번호", "A/S현황"})
            expected.removeAll(off);
        for (const QString& m : c.missing)
            expected.removeAll(m);
        EXPECT_EQ(enabledButtons(&w), expected);
        EXPECT_EQ(w.group().caption(), "조회");
        // Page Up and Down move only while a new company could be begun.
        const QString before = w.table().text("KVM05");
        pressKey(&w, Qt::Key_PageUp);
        EXPECT_EQ(w.table().text("KVM05") != before, QLatin1String(c.denied) != QLatin1String("ADD"));
        w.close();
    }

    // Attached hooks enable their buttons; "기타내역" and "일련번호" also need the change right.
    ASSERT_TRUE(WritePassNoUse("Y"));
    FormCorpMain w;
    QString opened;
    w.OnShowLedger = [&](QWidget*, const QString& number, const QString& name) { opened = number + "|" + name; };
    w.OnShowEquipment = [&](QWidget*, const QString& key, const QString&) { opened = key; };
    w.hooksChanged();
    showActive(&w);
    EXPECT_TRUE(control<QPushButton>(&w, "거래내역")->isEnabled());
    EXPECT_FALSE(control<QPushButton>(&w, "일련번호")->isEnabled());
    control<QPushButton>(&w, "거래내역")->click();
    EXPECT_EQ(opened, N7 + "|한국무역");
    control<QPushButton>(&w, "기타내역")->click();
    EXPECT_EQ(opened, N7 + "C");

    // Entering: only save and cancel; the number only in the new state.
    for (const auto& [key, caption] : {std::pair{Qt::Key_F2, "입력"}, std::pair{Qt::Key_F3, "수정"}}) {
        pressKey(&w, key);
        EXPECT_EQ(control<QGroupBox>(&w, "GroupBoxBase")->title(), caption);
        EXPECT_EQ(enabledButtons(&w), (QStringList{"저장[F12]", "취소[Esc]"}));
        EXPECT_EQ(edit(&w, "KVM05")->isReadOnly(), key == Qt::Key_F3);
        EXPECT_TRUE(w.busy());
        // "no" keeps the entry; "yes" goes back to viewing.
        messages.queueAnswer(false);
        pressKey(&w, Qt::Key_Escape);
        EXPECT_EQ(messages.lastText(), kCancelEntryQuestion);
        EXPECT_EQ(w.group().caption(), caption);
        messages.queueAnswer(true);
        pressKey(&w, Qt::Key_Escape);
        EXPECT_EQ(w.group().caption(), "조회");
        EXPECT_FALSE(w.busy());
    }
}

TEST_F(CompanyWindow, ANewCompanyIsSavedUnderAFreeNumberOrNotAtAll)
{
    FormCorpMain w;
    showActive(&w);
    EXPECT_EQ(edit(&w, "KVM05")->text(), N7);
    // A road-name site address shown before: the new entry keeps the box.
    EXPECT_TRUE(control<QCheckBox>(&w, "CheckBoxKVM80")->isChecked());
    pressKey(&w, Qt::Key_F2);
    EXPECT_EQ(edit(&w, "KVM05")->text(), N8);
    EXPECT_EQ(control<QLabel>(&w, "LabelSortTitle")->text(), "LastNo");
    EXPECT_EQ(control<QLabel>(&w, "LabelSortName")->text(), "7");
    EXPECT_EQ(edit(&w, "KVM07")->text(), QDate::currentDate().toString("yyyy.MM.dd"));
    EXPECT_EQ(edit(&w, "KVM12")->text().left(2), "01");
    EXPECT_TRUE(control<QCheckBox>(&w, "CheckBoxKVM80")->isChecked());

    // A taken number: the question; "no" keeps the entry and writes nothing.
    edit(&w, "KVM05")->setText("3");
    typeInto(&w, "xEditKVM01", "새업체");
    typeInto(&w, "xEditKVC06", "ab");
    EXPECT_EQ(edit(&w, "KVC06")->text(), "AB");
    control<QCheckBox>(&w, "CheckBoxDMSite")->setChecked(true);
    control<QCheckBox>(&w, "CheckBoxDMOffice")->setChecked(true);
    messages.queueAnswer(false);
    pressKey(&w, Qt::Key_F12);
    EXPECT_EQ(messages.lastText(), kDuplicateCompanyNumberQuestion);
    EXPECT_EQ(w.group().caption(), "입력");
    EXPECT_EQ(liveRows("KVC.DBF"), 2);
    // "yes": the next number, and the save.
    messages.queueAnswer(true);
    pressKey(&w, Qt::Key_F12);
    EXPECT_EQ(w.group().caption(), "조회");
    EXPECT_EQ(stored(N8, "KVM01").trimmed(), "새업체");
    EXPECT_EQ(stored(N8, "KVM39"), "3");
    EXPECT_EQ(stored(N8, "KVM80"), "Y");
    EXPECT_EQ(edit(&w, "KVM05")->text(), N8);
    EXPECT_EQ(ReadFoundChoice("KVC"), 3);
}

// A fax number pasted as people write it is stored, and searched by, with every
// digit; one that cannot fit is refused with a message and the box keeps its number;
// a number typed into an empty phone box keeps every digit too.
TEST_F(CompanyWindow, APastedFaxKeepsEveryDigitInTheBoxAndTheSearchKey)
{
    FormCorpMain w;
    showActive(&w);
    pressKey(&w, Qt::Key_F3);   // on the last company, 7
    TxEdit* fax = edit(&w, "KVM28");
    // Entering selects the number after the area code; the whole box goes on the
    // second paste.
    const auto paste = [&](const char* text, bool all) {
        edit(&w, "KVM01")->setFocus(Qt::MouseFocusReason);
        fax->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        if (all)
            fax->selectAll();
        QApplication::clipboard()->setText(QString::fromUtf8(text));
        keyTo(fax, Qt::Key_V, Qt::ControlModifier);
    };
    paste("(02) 1234-5678", false);
    EXPECT_EQ(fax->text(), "02  -1234-5678");
    paste("(02) 1234-5678 내선 123", true);
    // An extension is more than a number: refused as no phone, never joined to it.
    EXPECT_EQ(messages.lastText(), "붙여넣지 않았습니다: \"(02) 1234-5678 내선 123\"\r" + QString::fromUtf8(kPhoneNumberRule) + ".");
    EXPECT_EQ(fax->text(), "02  -1234-5678");
    // Written with points, as on a business card, it is the same number.
    messages.clear();
    paste("02.1234.5678", true);
    EXPECT_EQ(messages.count(), 0) << messages.texts().join("|").toStdString();
    EXPECT_EQ(fax->text(), "02  -1234-5678");
    // Typed into an empty phone box as it is entered, a number comes in whole too.
    TxEdit* second = edit(&w, "KVM29");
    second->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    QTest::keyClicks(second, "031-123-4567");
    EXPECT_EQ(second->text(), "031 -123-4567 ");
    pressKey(&w, Qt::Key_F12);
    EXPECT_EQ(w.group().caption(), "조회");
    EXPECT_EQ(stored(N7, "KVM28"), "02  -1234-5678");
    EXPECT_TRUE(stored(N7, "KVM65").contains(",0212345678")) << stored(N7, "KVM65").toStdString();
}

// A phone typed into its box is laid out on leaving it with every digit kept, also
// one longer than the layout's groups; the save stores it so.
TEST_F(CompanyWindow, APhoneLaidOutOnLeavingItsBoxKeepsEveryDigit)
{
    const struct {
        const char* field;
        const char* typed;
        const char* laidOut;
    } cases[] = {
        {"KVM27", "050512345678", "0505-1234-5678"},
        {"KVM27", "0212345678", "02  -1234-5678"},
        {"KVM29", "02123456789", "02  -123456789"},
        {"KVM12", "010123456789", "010-1234-56789"},
        {"KVM13", "01012345678", "010-1234-5678 "},
        {"KVM34", "0505123456789", "0505-123456789"},
    };
    FormCorpMain w;
    showActive(&w);
    pressKey(&w, Qt::Key_F3);   // on the last company, 7
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field + std::string(" ") + c.typed);
        TxEdit* box = edit(&w, c.field);
        box->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        box->selectAll();
        QTest::keyClicks(box, QString::fromLatin1(c.typed));
        edit(&w, "KVM01")->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        EXPECT_EQ(box->text(), QString::fromLatin1(c.laidOut));
    }
    pressKey(&w, Qt::Key_F12);
    EXPECT_EQ(w.group().caption(), "조회");
    for (const char* field : {"KVM29", "KVM12", "KVM34"})
        EXPECT_EQ(DigitsOf(stored(N7, field)), DigitsOf(edit(&w, field)->text())) << field;
    EXPECT_EQ(stored(N7, "KVM12").trimmed(), "010-1234-56789");
}

// A date that is no day refuses the save by the box's caption and writes nothing (no
// search key begins with it); a five-digit post code typed into the lot-number box is
// stored as the road-name search stores one, also as the mailing code.
TEST_F(CompanyWindow, ADateThatIsNoDayIsRefusedAndAFiveDigitPostCodeStoredAsItIs)
{
    FormCorpMain w;
    showActive(&w);
    pressKey(&w, Qt::Key_F3);   // on the last company, 7
    const QString key = stored(N7, "KVM64");
    const auto paste = [&](const char* field, const char* text) {
        TxEdit* box = edit(&w, field);
        box->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QApplication::clipboard()->setText(QString::fromLatin1(text));
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        return box;
    };
    struct Case {
        const char* field;
        const char* pasted;
        const char* shown;
        const char* caption;
    } cases[] = {{"KVM07", "26-01-05", "26  .01.05", "구분일자"}, {"KVC09", "2026.13.01", "2026.13.01", "개업일자"}};
    for (const Case& c : cases) {
        messages.clear();
        TxEdit* box = paste(c.field, c.pasted);
        QTest::keyClick(box, Qt::Key_F12);
        EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("%1 \"%2\"은(는) 날짜가 아니어서 저장하지 않았습니다.\r"
                                                               "연도 네 자리를 포함한 실제 날짜(예: 2026.01.05)로 입력하거나 비워 두십시오.")
                                                    .arg(QString::fromUtf8(c.caption), QString::fromLatin1(c.shown))});
        EXPECT_EQ(w.group().caption(), "수정");
        EXPECT_EQ(QApplication::focusWidget(), box);
        EXPECT_EQ(stored(N7, c.field).trimmed(), "");
        EXPECT_EQ(stored(N7, "KVM64"), key);
        paste(c.field, "2026/1/5");
    }
    TxEdit* zip = edit(&w, "KVM31");
    ASSERT_EQ(zip->TextFormat(), "###-###");
    zip->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(zip, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(zip, "12345");
    QTest::keyClick(zip, Qt::Key_F12);
    ASSERT_EQ(w.group().caption(), "조회") << messages.texts().join('\n').toStdString();
    EXPECT_EQ(stored(N7, "KVM07"), "2026.01.05");
    EXPECT_EQ(stored(N7, "KVC09"), "2026.01.05");
    EXPECT_EQ(stored(N7, "KVM31"), "12345  ");
    EXPECT_EQ(stored(N7, "KVM17"), "12345  ");   // the mailing code of both addresses
    EXPECT_EQ(zip->QLineEdit::text(), "12345");
}

TEST_F(CompanyWindow, TheDuplicateListFollowsItsSwitchesAndEscKeepsTheEntry)
{
    const struct {
        const char* field;
        const char* typed;
        const char* switchKey;   // turned off in the second run
    } cases[] = {
        {"KVM01", "대한상사", "DUP01"},
        {"KVM29", "02  -5550202", "DUP27"},   // the second site phone goes with DUP27
        {"KVM36", "031 -7770303", "DUP34"},  // the second head-office phone with DUP34
        {"KVM12", "010-98765432", "DUP12"},
    };
    for (const auto& c : cases) {
        for (const bool on : {true, false}) {
            SCOPED_TRACE(std::string(c.field) + (on ? " on" : " off"));
            writeSetting(c.switchKey, on ? "Y" : "N");
            FormCorpMain w;
            showActive(&w);
            pressKey(&w, Qt::Key_F2);
            typeInto(&w, "xEditKVC08", "입력중");
            int listed = -1;
            if (on)
                whenModal([&listed](QWidget* modal) {
                    auto* dupe = dynamic_cast<FormCorpDupe*>(modal);
                    ASSERT_NE(dupe, nullptr);
                    listed = int(dupe->table().recordCount() > 0 ? 1 : 0);
                    pressKey(modal, Qt::Key_Escape);
                });
            edit(&w, c.field)->setFocus();
            edit(&w, c.field)->setText(QString::fromUtf8(c.typed));
            keyTo(edit(&w, c.field), Qt::Key_Return);
            EXPECT_EQ(listed, on ? 1 : -1);
            // The entry is as typed, and the window still shows every company.
            EXPECT_EQ(w.group().caption(), "입력");
            EXPECT_EQ(edit(&w, "KVC08")->text(), "입력중");
            EXPECT_EQ(w.table().filter(), QString());
            EXPECT_EQ(w.table().recordCount(), 2u);
            messages.queueAnswer(true);
            pressKey(&w, Qt::Key_Escape);
            w.close();
        }
    }
    // Red captions while on.
    writeSetting("DUP01", "Y");
    writeSetting("DUP13", "N");
    FormCorpMain w;
    EXPECT_EQ(control<QLabel>(&w, "LabelKVM01")->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_EQ(control<QLabel>(&w, "LabelKVM13")->palette().color(QPalette::WindowText), QColor(Qt::black));
}

TEST_F(CompanyWindow, ChoosingADuplicateShowsItAfterTheCancelQuestion)
{
    FormCorpMain w;
    showActive(&w);
    pressKey(&w, Qt::Key_F2);
    whenModal([](QWidget* modal) {
        auto* dupe = dynamic_cast<FormCorpDupe*>(modal);
        ASSERT_NE(dupe, nullptr);
        EXPECT_EQ(dupe->table().text("KVM05"), N3);
        pressKey(modal, Qt::Key_F12);
    });
    messages.queueAnswer(true);
    edit(&w, "KVM01")->setFocus();
    edit(&w, "KVM01")->setText("대한");
    keyTo(edit(&w, "KVM01"), Qt::Key_Return);
    EXPECT_EQ(w.group().caption(), "조회");
    EXPECT_EQ(edit(&w, "KVM05")->text(), N3);

    pressKey(&w, Qt::Key_F2);
    messages.clear();
    edit(&w, "KVM01")->setFocus();
    edit(&w, "KVM01")->setText("대\"한");
    keyTo(edit(&w, "KVM01"), Qt::Key_Return);
    EXPECT_EQ(messages.count(), 0) << messages.lastText().toStdString();   // no list, no error
    EXPECT_EQ(w.group().caption(), "입력");
}

TEST_F(CompanyWindow, PostCodeEnterRulesWithAndWithoutTheDash)
{
    const QString path = dataFile("POSTCODE.DBF");
    createTable(path, {{"ZIPCODE", xb::FieldType::Character, 7, 0}, {"SIDO", xb::FieldType::Character, 4, 0},
                       {"GUGUN", xb::FieldType::Character, 17, 0}, {"DONG", xb::FieldType::Character, 52, 0},
                       {"BUNJI", xb::FieldType::Character, 17, 0}, {"DDD", xb::FieldType::Character, 3, 0},
                       {"ETC", xb::FieldType::Character, 70, 0}});
    {
        auto t = xb::Table::open(path.toStdString(), xb::ShareMode::Exclusive);
        ASSERT_TRUE(t.ok());
        ASSERT_TRUE((*t)->append().ok());
        const char* row[] = {"463-400", "경기", "성남시 분당구", "정자동", "", "031", "경기 성남시 분당구 정자동"};
        for (int i = 0; i < 7; ++i)
            ASSERT_TRUE((*t)->putString(i, row[i]).ok());
        ASSERT_TRUE((*t)->commit().ok());
    }
    {
        FormCorpMain w;
        showActive(&w);
        pressKey(&w, Qt::Key_F2);
        edit(&w, "KVM34")->setText("02  -7771234");
        typeInto(&w, "xEditKVM31", "463400");
        keyTo(edit(&w, "KVM31"), Qt::Key_Return);
        EXPECT_EQ(edit(&w, "KVM31")->text(), "463-400");
        EXPECT_EQ(edit(&w, "KVM32")->text().trimmed(), "경기 성남시 분당구 정자동");
        EXPECT_TRUE(edit(&w, "KVM34")->text().startsWith("031"));
        EXPECT_TRUE(edit(&w, "KVM32")->hasFocus());
        // A filled address line 1 and a post code: Enter only moves on.
        keyTo(edit(&w, "KVM32"), Qt::Key_Return);
        EXPECT_TRUE(edit(&w, "KVM33")->hasFocus());
        // A post code that finds nothing leaves the fields as they were.
        edit(&w, "KVM22")->clear();
        typeInto(&w, "xEditKVM21", "999999");
        keyTo(edit(&w, "KVM21"), Qt::Key_Return);
        EXPECT_EQ(edit(&w, "KVM22")->text(), "");
        // The site keeps the road-name form of the company shown before: its box takes
        // a code as typed, without the lot-number dash.
        EXPECT_EQ(edit(&w, "KVM21")->text(), "999999");
        messages.queueAnswer(true);
        pressKey(&w, Qt::Key_Escape);
        w.close();
    }
    // NOZIP: no dash, so an empty post code and a filled line 1 never look up.
    writeSetting("NOZIP", "Y");
    messages.clear();
    FormCorpMain w;
    showActive(&w);
    pressKey(&w, Qt::Key_F2);
    EXPECT_EQ(edit(&w, "KVM31")->text(), "");
    edit(&w, "KVM32")->setFocus();
    edit(&w, "KVM32")->setText("어딘가");
    keyTo(edit(&w, "KVM32"), Qt::Key_Return);
    EXPECT_EQ(messages.count(), 0);
    EXPECT_TRUE(edit(&w, "KVM33")->hasFocus());
    messages.queueAnswer(true);
    pressKey(&w, Qt::Key_Escape);
}

TEST_F(CompanyWindow, APickedAddressIsStoredWholeAndAFiveDigitCodeAsItIs)
{
    // Both post-code tables in the folder beside the program.
    const auto fill = [](const QString& path, const xb::FieldList& fields, const std::vector<const char*>& row) {
        createTable(path, fields);
        auto t = xb::Table::open(path.toStdString(), xb::ShareMode::Exclusive);
        ASSERT_TRUE(t.ok());
        ASSERT_TRUE((*t)->append().ok());
        for (std::size_t i = 0; i < row.size(); ++i)
            ASSERT_TRUE((*t)->putString(static_cast<int>(i), row[i]).ok());
        ASSERT_TRUE((*t)->commit().ok());
    };
    const auto text = [](const char* name, int width) { return xb::FieldDef{name, xb::FieldType::Character, width, 0}; };
    ASSERT_TRUE(QDir().mkpath(programDir() + "/ZIPCODE"));
    fill(programDir() + "/ZIPCODE/POSTCODE.DBF",
         {text("ZIPCODE", 7), text("SIDO", 4), text("GUGUN", 17), text("DONG", 52), text("BUNJI", 17), text("DDD", 3),
          text("ETC", 70)},
         {"463-010", "경기", "성남시 분당구", "정자동 느티마을 공무원아파트 3단지", "", "031",
          "경기 성남시 분당구 정자동 느티마을 공무원아파트 3단지"});
    fill(programDir() + "/ZIPCODE/ZIPCODE.DBF",
         {text("ZIPCODE", 7), text("SIDO", 10), text("GUGUN", 17), text("DONG", 20), text("DNAME", 40), text("DR", 40),
          text("BNAME", 20), text("ETC", 100), text("DDD", 3)},
         {"51301", "경남", "창원시 마산회원구", "내서읍", "중리상곡로123번길", "", "",
          "경남 창원시 마산회원구 내서읍 중리상곡로123번길", "055"});

    FormCorpMain w;
    showActive(&w);
    struct Case {
        const char* way;
        bool road;
        const char* typed;
        const char* zip;
        const char* line1;
    } cases[] = {
        {"lot code through the window", false, "463", "463-010", "경기 성남시 분당구 정자동 느티마을 공무원아파트 3단지 "},
        {"road-name code through the window", true, "51301", "51301", "경남 창원시 마산회원구 내서읍 중리상곡로123번길 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        pressKey(&w, Qt::Key_F2);
        const QString number = edit(&w, "KVM05")->text();
        auto* road = control<QCheckBox>(&w, "CheckBoxKVM80");
        if (road->isChecked() != c.road)
            road->click();
        typeInto(&w, "xEditKVM23", "APT 101-202");
        typeInto(&w, "xEditKVM21", QString::fromUtf8(c.typed));
        whenModal([](QWidget* seek) { pressKey(seek, Qt::Key_F12); });
        keyTo(edit(&w, "KVM21"), Qt::Key_Return);
        EXPECT_EQ(edit(&w, "KVM21")->text(), c.zip);
        pressKey(&w, Qt::Key_F12);
        ASSERT_FALSE(w.findChild<EntryGroup*>()->editing()) << messages.texts().join('\n').toStdString();
        EXPECT_EQ(stored(number, "KVM21").trimmed(), c.zip);
        EXPECT_LE(TextLength(stored(number, "KVM22").trimmed()), 40);
        // Nothing lost between the two lines (where the cut fell, a blank may go).
        EXPECT_EQ(QString(stored(number, "KVM22") + stored(number, "KVM23")).remove(' '),
                  QString(QString::fromUtf8(c.line1) + "APT 101-202").remove(' '))
            << stored(number, "KVM22").toStdString() << "|" << stored(number, "KVM23").toStdString();
        EXPECT_EQ(edit(&w, "KVM21")->text(), c.zip);   // shown again as stored
    }
}

TEST_F(CompanyWindow, TheRoadNameSwitchAlternatesTheStoredFormsAndSavingKeepsTheOther)
{
    FormCorpMain w;
    showActive(&w);
    auto* road = control<QCheckBox>(&w, "CheckBoxKVM80");
    EXPECT_FALSE(road->isEnabled());   // nothing while viewing
    pressKey(&w, Qt::Key_F3);
    road->click();   // cleared: the stored lot-number form
    EXPECT_EQ(edit(&w, "KVM22")->text(), "서울 강남구 역삼동");
    EXPECT_EQ(edit(&w, "KVM21")->text(), "135-080");
    road->click();   // ticked: the stored road-name form, nothing converted
    EXPECT_EQ(edit(&w, "KVM22")->text(), "서울 강남구 테헤란로 152");
    road->click();
    pressKey(&w, Qt::Key_F12);
    EXPECT_EQ(stored(N7, "KVM80"), "N");
    EXPECT_EQ(stored(N7, "KVM22").trimmed(), "서울 강남구 역삼동");
    EXPECT_EQ(stored(N7, "KVM82").trimmed(), "서울 강남구 테헤란로 152");
    EXPECT_EQ(stored(N7, "KVM81"), "135-984");

    // A lot-number address without the road tables: no match, nothing changes.
    pressKey(&w, Qt::Key_F3);
    road->click();
    EXPECT_EQ(edit(&w, "KVM22")->text(), "서울 강남구 역삼동");
    messages.queueAnswer(true);
    pressKey(&w, Qt::Key_Escape);
}

TEST_F(CompanyWindow, TheJumpAndANewCompanyFromACall)
{
    QWidget caller;
    FormCorpMain w;
    showActive(&w);
    // Found: the phone marked, the call kept, and a save hands it the call.
    w.LocateCompany(&caller, "010-9876-5432", "7", "c1");
    EXPECT_EQ(edit(&w, "KVM05")->text(), N7);
    EXPECT_EQ(w.CallKey, "c1");
    EXPECT_TRUE(w.OpenedByJump);
    EXPECT_EQ(edit(&w, "KVM12")->color(), colorFromWindowsValue(16311512));
    // Unknown: the window stays, and keeps no call.
    w.LocateCompany(&caller, "", "99", "c2");
    EXPECT_EQ(edit(&w, "KVM05")->text(), N7);
    EXPECT_EQ(w.CallKey, "");
    // Another record shown drops the call.
    w.LocateCompany(&caller, "", "7", "c3");
    pressKey(&w, Qt::Key_PageUp);
    EXPECT_EQ(w.CallKey, "");

    // A new company from a call: mobile or site phone.
    for (const auto& [phone, field] : {std::pair{"01055557788", "KVM12"}, std::pair{"0317771234", "KVM27"}}) {
        w.NewFromCall(phone, "c4");
        EXPECT_EQ(w.group().caption(), "입력");
        EXPECT_EQ(DigitsOf(edit(&w, field)->text()), phone);
        EXPECT_EQ(w.CallKey, "c4");
        messages.queueAnswer(true);
        pressKey(&w, Qt::Key_Escape);
    }

    // A pending entry that is not saved stops the jump: the entry stays, and why is told.
    w.NewFromCall("01055557788", "c5");
    edit(&w, "KVM05")->setText("3");
    edit(&w, "KVM01")->setText("미저장");
    messages.clear();
    messages.queueAnswer(false);   // the taken-number question
    w.LocateCompany(&caller, "", "3", "c6");
    EXPECT_EQ(messages.texts(), (QStringList{kDuplicateCompanyNumberQuestion, kCorpJumpStopped}));
    EXPECT_EQ(w.group().caption(), "입력");
    EXPECT_EQ(edit(&w, "KVM01")->text(), "미저장");
    EXPECT_EQ(w.CallKey, "c5");
    messages.queueAnswer(false);
    w.NewFromCall("0212345678", "c7");
    EXPECT_EQ(messages.lastText(), kCorpNewCallStopped);
    EXPECT_EQ(edit(&w, "KVM01")->text(), "미저장");
    // Saved, it moves on.
    messages.queueAnswer(true);
    w.LocateCompany(&caller, "", "3", "c8");
    EXPECT_EQ(stored(N8, "KVM01").trimmed(), "미저장");
    EXPECT_EQ(edit(&w, "KVM05")->text(), N3);
    EXPECT_EQ(w.group().caption(), "조회");
}

// ---- two PCs: the other seat runs in a child process ----

TEST(CompanySeat, ActsOnTheSharedCompany)
{
    const QString dir = QString::fromLocal8Bit(qgetenv("NQ_CORP_PROGRAM"));
    if (dir.isEmpty())
        GTEST_SKIP() << "started by the two-PC tests";
    const QString action = QString::fromLocal8Bit(qgetenv("NQ_CORP_ACTION"));
    setProgramFolder(dir);
    MessageRecorder messages;
    FormCorpMain w;
    w.show();
    w.LocateCompany(nullptr, "", "7", "");
    ASSERT_EQ(w.table().text("KVM05"), N7);
    if (action == "change") {
        control<QPushButton>(&w, "자료수정[F3]")->click();
        edit(&w, "KVC08")->setText("A의대표");
        edit(&w, "KVM01")->setText("A가바꾼이름");
        control<QPushButton>(&w, "저장[F12]")->click();
    } else if (action == "delete") {
        messages.queueAnswer(true);
        control<QPushButton>(&w, "삭제[F4]")->click();
    } else if (action == "new") {
        control<QPushButton>(&w, "신규등록[F2]")->click();
        edit(&w, "KVM01")->setText("A의새업체");
        control<QPushButton>(&w, "저장[F12]")->click();
    }
    EXPECT_EQ(messages.count(), action == "delete" ? 1 : 0) << messages.texts().join("|").toStdString();
    w.close();
}

class TwoSeats : public CompanyWindow {
protected:
    void otherSeat(const char* action)
    {
        auto seat = startSeat("CompanySeat.ActsOnTheSharedCompany",
                              {{"NQ_CORP_PROGRAM", programDir()}, {"NQ_CORP_ACTION", action}});
        ASSERT_TRUE(seat->waitForFinished(60000));
        ASSERT_EQ(seat->exitCode(), 0) << seat->readAll().toStdString();
    }
};

TEST_F(TwoSeats, TheLaterSaveWritesOnlyItsOwnChanges)
{
    FormCorpMain w;
    showActive(&w);
    pressKey(&w, Qt::Key_F3);
    edit(&w, "KVM01")->setText("B가바꾼이름");   // both change the name: B's wins
    edit(&w, "KVC20")->setText("B의비고");
    otherSeat("change");
    pressKey(&w, Qt::Key_F12);
    EXPECT_EQ(messages.count(), 0) << messages.lastText().toStdString();
    EXPECT_EQ(stored(N7, "KVM01").trimmed(), "B가바꾼이름");
    EXPECT_EQ(stored(N7, "KVC08").trimmed(), "A의대표");
    EXPECT_EQ(stored(N7, "KVC20").trimmed(), "B의비고");
    EXPECT_EQ(stored(N7, "KVM22").trimmed(), "서울 강남구 테헤란로 152");   // untouched pair stays
    EXPECT_TRUE(stored(N7, "KVM65").contains("B가바꾼이름A의대표"));
    EXPECT_EQ(edit(&w, "KVC08")->text(), "A의대표");   // shown as stored
    // F3 reads the record again.
    otherSeat("change");
    pressKey(&w, Qt::Key_F3);
    EXPECT_EQ(edit(&w, "KVM01")->text(), "A가바꾼이름");
    messages.queueAnswer(true);
    pressKey(&w, Qt::Key_Escape);
}

TEST_F(TwoSeats, ACompanyDeletedMeanwhileIsNotWrittenAgain)
{
    FormCorpMain w;
    showActive(&w);
    pressKey(&w, Qt::Key_F3);
    edit(&w, "KVC08")->setText("B의대표");
    otherSeat("delete");
    pressKey(&w, Qt::Key_F12);
    EXPECT_EQ(messages.lastText(), kDeletedNotSaved);
    EXPECT_EQ(stored(N7, "KVM01"), "<none>");
    EXPECT_EQ(liveRows("KVC.DBF"), 1);
    EXPECT_EQ(w.group().caption(), "조회");
}

TEST_F(TwoSeats, TwoNewCompaniesNeverShareANumber)
{
    FormCorpMain w;
    showActive(&w);
    pressKey(&w, Qt::Key_F2);
    ASSERT_EQ(edit(&w, "KVM05")->text(), N8);
    edit(&w, "KVM01")->setText("B의새업체");
    otherSeat("new");
    messages.queueAnswer(true);
    pressKey(&w, Qt::Key_F12);
    EXPECT_EQ(messages.lastText(), kDuplicateCompanyNumberQuestion);
    EXPECT_EQ(stored(N8, "KVM01").trimmed(), "A의새업체");
    EXPECT_EQ(stored(ManagementNumber("9"), "KVM01").trimmed(), "B의새업체");
}
