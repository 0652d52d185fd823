// The main menu and tool bar: every entry and button against its row (caption,
// enabled state, what it opens, the fields and hooks it hands over, the right it
// tests), the start-up rerun after the server settings, the record jump and the
// caller-ID companion. Windows that are not built yet are stand-ins joined the way
// the real ones will join.
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/data/table_registry.h"
#include "common/module_hooks.h"
#include "common/settings/messages.h"
#include "common/widgets/entry_group.h"
#include "common/widgets/tx_edit.h"
#include "companies/form_corp_main.h"
#include "customers/form_nq_point.h"
#include "platform/clock.h"
#include "platform/shell_service.h"
#include "platform/text.h"
#include "shell/form_kv_server.h"
#include "shell/form_logo_ver.h"
#include "shell/form_main_nq.h"
#include "shell/module_preparations.h"
#include "shell/module_windows.h"
#include "support/table_fixture.h"
#include "support/temp_program_folder.h"
#include "support/window_controls.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace nq;
using nq::test::pressKey;

namespace {

// What the stand-ins saw, in order: "show FormNQPoint", "modal TFormKVServer", ...
QStringList opened;

// A modal dialog that only records that it ran, and ends with the given result.
class StandInDialog : public QDialog {
public:
    // The parent is handed to QDialog, so the dialog belongs to whatever widget the factory in
    // joinStandIns is given; name_ is the text each record carries.
    StandInDialog(QString name, int result, QWidget* parent) : QDialog(parent), name_(std::move(name)), result_(result) {}
    // QDialog::exec is virtual, so the menu's call lands here and returns result_ at once, with no
    // event loop. A click therefore finishes straight away with Accepted, or with Rejected when
    // the restore test asks for it.
    int exec() override
    {
        // Recorded before the result goes back, so the order in opened follows the call order.
        // After an accepted restore, for example, "modal TFormKVBackHard" comes before "rebuild".
        opened << "modal " + name_;
        return result_;
    }

private:
    QString name_;
    int result_;
};

// Module windows with the public fields the main window hands them.
class StandInWindow : public QWidget {
public:
    // Qt sends a show event only when a hidden widget becomes visible. Calling show on a window
    // that is already up records nothing, which is why ranFor hides every top-level window after
    // each click.
    void showEvent(QShowEvent* e) override
    {
        opened << "show " + objectName();
        QWidget::showEvent(e);
    }
};
// prepareAnniversaryList fills these fields on each show. decltype gives OpenMasterTable the exact
// pointer type of OpenTableNQM, so the second test can compare it with &OpenTableNQM.
struct AnniversaryListStandIn : StandInWindow {
    decltype(&OpenTableNQM) OpenMasterTable = nullptr;
    QString MasterKeyField;
    std::function<void()> FillDMRecord;
    JumpHook OnJumpToRecord;
};
// prepareConsultations fills both hooks; the second test only checks that each is non-empty after
// the tool button is clicked.
struct ConsultationsStandIn : StandInWindow {
    std::function<void()> SearchCustomer;
    JumpHook OnJumpToRecord;
};
struct InvoicePartiesStandIn : StandInWindow {
    // Starts false, so only prepareInvoiceParties can make the second test see true.
    bool FromMainMenu = false;
};
struct MailStandIn : StandInWindow {
    // The second test sets "A" before the click and expects prepareEmptyMail to leave "N".
    QString Mode;
};
// The customer and company windows offer the record jump their locate.
struct LocatorStandIn : StandInWindow, RecordLocator {
    void locateRecord(QWidget* owner, const QString& phone, const QString& number, const QString& callerText) override
    {
        // The record lists number before phone, although locateRecord takes phone first.
        // JumpToRecord(&caller, "02-555", "         7", "C", "ignored", "memo") therefore records
        // "locate FormCorpMain shown          7 02-555 memo": the last jump argument arrives as
        // callerText.
        opened << QStringLiteral("locate %1 %2 %3 %4 %5")
                      .arg(objectName(), isVisible() ? "shown" : "hidden", number, phone, callerText);
        // Kept so the jump test can check that the jump's owner argument, &caller, reached the
        // window.
        owner_ = owner;
    }
    QWidget* owner_ = nullptr;
};

// Each name is the key passed to addWindow and the text after "show " in the expected records.
const QStringList kWindows = {"FormNQPoint",  "FormNQPointRep", "FormDMMake",   "FormNQGoods",  "FormSGMain",
                              "FormCorpMain", "FormCorpRep",    "FormYearMain", "FormYearData", "FormCoinMain",
                              "FormBankMain", "FormLentMain",   "FormCardMain", "FormKVFront",  "FormKVMailSend",
                              "FormKVTaxMain"};
// Each name gets a factory; each call of that factory builds a new StandInDialog carrying this
// name.
const QStringList kDialogs = {"TFormNQRep31",  "TFormPostMain",  "TFormKVSmsHelp", "TFormLogoVer",   "TFormKVCalendar",
                              "TFormKVPass21", "TFormKVServer",  "TFormKVSystem",  "TFormKVBackDisk", "TFormKVBackHard"};

// The fields hold, in declaration order, a temporary program folder, a fixed clock, a recorder of
// message boxes and a recorder of shell requests. Every test reads its settings, time, messages
// and launches from these.
class MainMenuTest : public ::testing::Test {
protected:
    // opened lives at namespace scope and is shared by every test, so records left by an earlier
    // test would otherwise leak into later comparisons.
    void SetUp() override { opened.clear(); }

    // Joins a stand-in for every window, dialog and action the menu opens.
    void joinStandIns(ModuleWindows& modules, int dialogResult = QDialog::Accepted)
    {
        for (const QString& name : kWindows) {
            // The type is picked by name, so each prepare hook's static_cast is valid only because
            // the window registered under that name was built with the matching type.
            std::unique_ptr<StandInWindow> w;
            // Stays an empty function for windows that take no fields.
            ModuleWindows::Prepare prepare;
            if (name == "FormDMMake") {
                w = std::make_unique<AnniversaryListStandIn>();
                // Captures this only to call jump(); FillDMRecord gets a no-op. The second test
                // shows that this hook runs again on every trigger and overwrites whatever was
                // changed in between.
                prepare = [this](QWidget& x) {
                    prepareAnniversaryList(static_cast<AnniversaryListStandIn&>(x), jump(), [] {});
                };
            } else if (name == "FormKVFront") {
                w = std::make_unique<ConsultationsStandIn>();
                prepare = [this](QWidget& x) { prepareConsultations(static_cast<ConsultationsStandIn&>(x), jump(), [] {}); };
            } else if (name == "FormSGMain") {
                w = std::make_unique<InvoicePartiesStandIn>();
                prepare = [](QWidget& x) { prepareInvoiceParties(static_cast<InvoicePartiesStandIn&>(x)); };
            } else if (name == "FormKVMailSend") {
                w = std::make_unique<MailStandIn>();
                prepare = [](QWidget& x) { prepareEmptyMail(static_cast<MailStandIn&>(x)); };
            } else if (name == "FormNQPoint" || name == "FormCorpMain") {
                // No prepare hook: the customer and company windows take nothing on show. The
                // record jump reaches them through RecordLocator instead.
                w = std::make_unique<LocatorStandIn>();
            } else {
                w = std::make_unique<StandInWindow>();
            }
            // showEvent and locateRecord both record objectName, so it must equal the registered
            // name.
            w->setObjectName(name);
            modules.addWindow(name, std::move(w), prepare);
        }
        for (const QString& name : kDialogs)
            modules.addDialog(name, [name, dialogResult](QWidget* parent) {
                return std::make_unique<StandInDialog>(name, dialogResult, parent);
            });
        // Matches the "action TxSMS.Send" expected for both the MenuKVArreo row and the
        // SpeedButtonKVArreo button.
        modules.addAction("TxSMS.Send", [] { opened << "action TxSMS.Send"; });
        // With Accepted dialogs the restore row expects "modal TFormKVBackHard|rebuild|startup".
        // With Rejected the restore test expects the same line without "rebuild".
        modules.rebuildAfterRestore = [] { opened << "rebuild"; };
    }
    JumpHook jump()
    {
        // Accepts any six arguments and always answers true; the tests only check that the hook is
        // set.
        return [](QWidget*, const QString&, const QString&, const QString&, const QString&, const QString&) {
            return true;
        };
    }
    test::TempProgramFolder root;
    // Pins the time every test reads to one fixed date and time.
    ScopedFixedClock clock{QDateTime(QDate(2014, 3, 5), QTime(9, 30))};
    MessageRecorder messages;
    RecordingShellService shell;
};

struct EntryRow {
    QString item;
    QString caption;
    // The records joined with '|', exactly as ranFor returns them, e.g. "modal
    // TFormKVServer|startup".
    QString opens;      // what the stand-ins record, then any start-up rerun
    // "admin" is tested with SUP=N in KVSTRING.INI and "money" with COS=N; an empty value means no
    // refusal is tested.
    QString refusal;    // the right: "admin", "money" or empty
};

// Compared whole with EXPECT_EQ, so the "\r" breaks and doubled spaces must match the program's
// text exactly.
const QString kAdminRefusal = "관리자 권한이 없습니다. 전산관리자에게 문의하여 관리자 권한여부를\r"
                              "확인하십시오.  시스템에 영향을 미치는 중요한 기능에 대해서는\r관리자만이 조작이 가능합니다";
const QString kMoneyRefusal = "금전관리 사용권한이 없습니다.\r전산관리자에게 문의하여 권한여부를 확인하십시오.";

// One row per tested menu entry. The first test checks each row's caption, enabled state, what it
// ran and, where a right is named, its refusal. A "|startup" ending marks the rows after which the
// start-up routine runs again.
const EntryRow kEntries[] = {
    {"MenuNQPont", "&1. 고객자료 포인트(Point) 관리", "show FormNQPoint", {}},
    {"MenuNQPointRep", "&2. 고객자료 관리대장-우편라벨(D.M)인쇄/문자메시지(SMS)전송", "show FormNQPointRep", {}},
    {"MenuNQRep31", "&3. 고객자료 기간별 고객등록현황", "modal TFormNQRep31", {}},
    {"MenuNQDays", "&4. 고객자료 기 념 일  현  황", "show FormDMMake", {}},
    {"MenuNQGoods", "&5. 제품정보 자 료 등 록", "show FormNQGoods", {}},
    {"MenuSGMain", "&6. 세금계산서/거래명세서 관리", "show FormSGMain", {}},
    {"MenuKVTaxMain", "&7. 세금계산서 발행대장 / 전자세금계산서", "show FormKVTaxMain", {}},
    {"MenuCorpMain", "&1. 업체자료 고객관리", "show FormCorpMain", {}},
    {"MenuCorpRep", "&2. 업체자료  관 리 대 장-우편라벨(D.M)인쇄/문자메시지(SMS)전송", "show FormCorpRep", {}},
    {"MenuYearMain", "&1. 일정계획관리 (Schedule)", "show FormYearMain", {}},
    {"MenuYearData", "&2. 연중행사 (국경일,기념일)", "show FormYearData", {}},
    {"MenuCoinMain", "&3. 금 전 관 리(Coin)", "show FormCoinMain", "money"},
    {"MenuBankMain", "&4. 예 금 관 리(Bank)", "show FormBankMain", "money"},
    {"MenuLentMain", "&5. 대 출 관 리(Lent)", "show FormLentMain", "money"},
    {"MenuCardMain", "&6. 카 드 관 리(Card)", "show FormCardMain", "money"},
    {"MenuPostMain", "&1. 전국우편번호관리(PostCode)", "modal TFormPostMain", {}},
    {"MenuKVFront", "&2. 상담관리 (Sales Information)", "show FormKVFront", {}},
    {"MenuKVArreo", "&4. 휴대폰 문자메세지(SMS) 발송", "action TxSMS.Send", {}},
    {"MenuNQSureHelp", "&5. 문자메시지 회원가입 및 이용안내", "modal TFormKVSmsHelp", {}},
    {"MenuMailSend", "&6. 이메일(e-Mail) 보내기", "show FormKVMailSend", {}},
    {"MenuLogo", "제작자 정보 (&About)", "modal TFormLogoVer", {}},
    {"MenuCalendar", "달력보기 (&Calendar)", "modal TFormKVCalendar", {}},
    {"MenuPassWord", "사용자 등록 (ID/&Password)", "modal TFormKVPass21", "admin"},
    {"MenuServer", "서버지정 (&Server)", "modal TFormKVServer|startup", "admin"},
    {"MenuSysTemNQ", "시스템점검/모든자료삭제 (Sys&Tem)", "modal TFormKVSystem|startup", "admin"},
    {"MenuBackDiskette", "자료를 외부로 압축보관(백업)하기", "modal TFormKVBackDisk|startup", "admin"},
    {"MenuBackHard", "압축보관자료를 가져와서 복구하기", "modal TFormKVBackHard|rebuild|startup", "admin"},
};

// What ran: the stand-ins' records, and "startup" when the start-up routine ran again
// (seen by the caption's user name, which the test changes before each click).
QString ranFor(FormMainNQ& main, const std::function<void()>& click, test::TempProgramFolder& root)
{
    // Clears the records first so the result holds only what this click caused.
    opened.clear();
    // NAME=after is written before the click. If the start-up routine runs during the click it
    // reads this name into the caption, and the check below looks for it.
    root.writeFile("LOG/KVSTRING.INI", toCp949("[PASS]\r\nNAME=after\r\n"));
    click();
    QStringList ran = opened;
    // The caption ends in "AFTER" in capitals although the file holds "after"; only a start-up run
    // during the click could have put it there.
    if (main.windowTitle().endsWith("AFTER"))
        ran << "startup";
    // Every other top-level window is hidden so the next click's show raises a show event and gets
    // recorded.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != &main)
            w->hide();   // so that the next show is seen
    // The file is emptied before StartUp is called. In the other order the reset run would read
    // "after" again and the next row would start with the marker already in the caption.
    root.writeFile("LOG/KVSTRING.INI", QByteArray());
    main.StartUp();
    // For example, an accepted restore records "modal TFormKVBackHard" and "rebuild", then gains
    // "startup", giving "modal TFormKVBackHard|rebuild|startup".
    return ran.join('|');
}

TEST_F(MainMenuTest, EveryEntryAndButtonOpensItsTargetUnderItsRight)
{
    FormMainNQ main;
    ModuleWindows modules;
    joinStandIns(modules);
    main.attachModules(&modules);
    // The start-up routine runs first so the captions and enabled states are in place before they
    // are read.
    main.StartUp();

    // The trailing spaces are part of the titles and are compared exactly.
    const QStringList menus = {"포 인 트(&U)    ", "업체관리(&W)  ", "일정/금전관리(&X)     ", "부가서비스(&Y)   ", "환경정보(&Z)"};
    QStringList titles;
    for (QAction* a : main.MainMenu1->actions())
        titles << a->text();
    EXPECT_EQ(titles, menus);

    for (const EntryRow& row : kEntries) {
        SCOPED_TRACE(row.item.toStdString());
        QAction* entry = main.menuAction(row.item);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->text(), row.caption);
        EXPECT_TRUE(entry->isEnabled());
        // With empty settings no right is checked, so each entry opens its target and, as the next
        // line expects, shows no message.
        EXPECT_EQ(ranFor(main, [&] { entry->trigger(); }, root), row.opens);
        EXPECT_EQ(messages.count(), 0);
        if (row.refusal.isEmpty())
            continue;
        // With the login on and the right denied: the refusal box, nothing opened.
        root.writeSettings("KVUSER.INI", "[PASS]\nPassNoUse=N\n");
        root.writeFile("LOG/KVSTRING.INI",
                       toCp949(row.refusal == "admin" ? "[PASS]\r\nSUP=N\r\n" : "[PASS]\r\nCOS=N\r\n"));
        opened.clear();
        entry->trigger();
        EXPECT_TRUE(opened.isEmpty());
        EXPECT_EQ(messages.texts(), QStringList{row.refusal == "admin" ? kAdminRefusal : kMoneyRefusal});
        messages.clear();
        // Both files are reset so the next row runs with the login off again.
        root.writeSettings("KVUSER.INI", "");
        root.writeFile("LOG/KVSTRING.INI", QByteArray());
    }

    // Separators stand after the rows the table marks.
    QStringList afterSeparators;
    // findChildren searches recursively, so every menu is visited, submenus included.
    for (QMenu* menu : main.MainMenu1->findChildren<QMenu*>()) {
        const QList<QAction*> items = menu->actions();
        // Starting at 1 keeps items[i - 1] in range; a separator at the top of a menu is never
        // counted.
        for (int i = 1; i < items.size(); ++i)
            if (items[i]->isSeparator())
                afterSeparators << items[i - 1]->objectName();
    }
    // Sorted so the check does not depend on the order in which findChildren returns the menus.
    afterSeparators.sort();
    // MenuKVCaller appears here although kEntries has no row for it; the last test is the one that
    // clicks it.
    EXPECT_EQ(afterSeparators, (QStringList{"MenuBackHard", "MenuKVCaller", "MenuKVFront", "MenuMailSend",
                                            "MenuNQDays", "MenuNQGoods", "MenuNQSureHelp", "MenuSysTemNQ",
                                            "MenuYearData"}));
    EXPECT_EQ(main.menuAction("MenuLogo")->toolTip(), "제작자 정보를 보여줍니다.");
    EXPECT_EQ(main.menuAction("MenuExit")->toolTip(), "모든 작업을 종료합니다.");

    // The nine flat buttons, each calling its entry's handler.
    struct ButtonRow { QString name, caption, opens; };
    // The caller and exit buttons are not in this loop; the order check below still covers their
    // captions.
    const ButtonRow buttons[] = {
        {"SpeedButtonNQPoint", "포인트관리", "show FormNQPoint"}, {"SpeedButtonCorp", "업체자료", "show FormCorpMain"},
        {"SpeedButtonCoin", "금전관리", "show FormCoinMain"},      {"SpeedButtonYear", "일정계획", "show FormYearMain"},
        {"SpeedButtonFront", "상담관리", "show FormKVFront"},      {"SpeedButtonKVArreo", "문자메시지", "action TxSMS.Send"},
        {"SpeedButtonLogo", "기술지원", "modal TFormLogoVer"},
    };
    for (const ButtonRow& row : buttons) {
        SCOPED_TRACE(row.name.toStdString());
        QToolButton* button = main.toolButton(row.name);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), row.caption);
        EXPECT_TRUE(button->autoRaise());
        EXPECT_EQ(button->height(), 30);
        // The button goes through ranFor just like a menu entry, so its records must equal its
        // entry's.
        EXPECT_EQ(ranFor(main, [&] { button->click(); }, root), row.opens);
    }
    EXPECT_EQ(main.toolButton("SpeedButtonNQPoint")->toolTip(), "고객정보와 포인트를 처리합니다.");
    QStringList order;
    // FindDirectChildrenOnly returns the toolbar's own children in the order they were added, so
    // this checks the button order. The prefix test skips Qt's own toolbar buttons, whose names do
    // not start with "SpeedButton".
    for (QToolButton* b : main.ToolBar2->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
        if (b->objectName().startsWith("SpeedButton"))
            order << b->text();
    EXPECT_EQ(order, (QStringList{"포인트관리", "업체자료", "금전관리", "일정계획", "상담관리", "발신자표시",
                                  "문자메시지", "기술지원", "작업종료"}));
    int gaps = 0;
    // A child whose minimum and maximum widths are both 60 is a fixed-width gap; the bool adds 1
    // per match, and exactly one gap is expected.
    for (QWidget* w : main.ToolBar2->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        gaps += w->minimumWidth() == 60 && w->maximumWidth() == 60;
    EXPECT_EQ(gaps, 1);

    // The money-book refusal from the tool button as well.
    root.writeSettings("KVUSER.INI", "[PASS]\nPassNoUse=N\n");
    root.writeFile("LOG/KVSTRING.INI", toCp949("[PASS]\r\nCOS=N\r\n"));
    opened.clear();
    main.toolButton("SpeedButtonCoin")->click();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(messages.lastText(), kMoneyRefusal);
}

TEST_F(MainMenuTest, AWindowKeepsItsStateAndItsFieldsAreSetOnEveryShow)
{
    FormMainNQ main;
    ModuleWindows modules;
    joinStandIns(modules);
    main.attachModules(&modules);

    // Nothing has been shown yet, so this first trigger is where the prepare hook first fills the
    // fields.
    main.menuAction("MenuNQDays")->trigger();
    // The static_cast holds because joinStandIns registered an AnniversaryListStandIn under
    // "FormDMMake".
    auto* list = static_cast<AnniversaryListStandIn*>(modules.window("FormDMMake"));
    EXPECT_EQ(list->OpenMasterTable, &OpenTableNQM);
    EXPECT_EQ(list->MasterKeyField, "KVM05");
    EXPECT_TRUE(list->FillDMRecord && list->OnJumpToRecord);
    list->MasterKeyField = "KVM01";          // changed elsewhere ...
    list->setWindowTitle("kept");            // ... and a state of its own
    main.menuAction("MenuNQDays")->trigger();
    EXPECT_EQ(list->MasterKeyField, "KVM05"); // overwritten on the next click
    EXPECT_EQ(list->windowTitle(), "kept");   // the same window, not a new one

    auto* front = static_cast<ConsultationsStandIn*>(modules.window("FormKVFront"));
    main.toolButton("SpeedButtonFront")->click();
    EXPECT_TRUE(front->SearchCustomer && front->OnJumpToRecord);
    auto* invoices = static_cast<InvoicePartiesStandIn*>(modules.window("FormSGMain"));
    main.menuAction("MenuSGMain")->trigger();
    EXPECT_TRUE(invoices->FromMainMenu);
    auto* mail = static_cast<MailStandIn*>(modules.window("FormKVMailSend"));
    // "A" is set before the click so the test can tell that prepareEmptyMail really ran and wrote
    // "N".
    mail->Mode = "A";
    main.menuAction("MenuMailSend")->trigger();
    EXPECT_EQ(mail->Mode, "N");
    EXPECT_TRUE(mail->isVisible());
}

TEST_F(MainMenuTest, RestoreRebuildsOnlyOnOkAndStartUpRunsAfterDialogsAsTheRowSays)
{
    FormMainNQ main;
    ModuleWindows modules;
    // Every dialog now ends with Rejected, so only steps that run regardless of the result show up
    // in the records.
    joinStandIns(modules, QDialog::Rejected);
    main.attachModules(&modules);
    // activate runs an entry by its name. A rejected restore drops "rebuild" but the start-up
    // routine still runs; compare "modal TFormKVBackHard|rebuild|startup" in the accepted table.
    EXPECT_EQ(ranFor(main, [&] { main.activate("MenuBackHard"); }, root), "modal TFormKVBackHard|startup");
    // Rejected server settings cause no rerun, whereas the accepted row expects "|startup".
    EXPECT_EQ(ranFor(main, [&] { main.activate("MenuServer"); }, root), "modal TFormKVServer");
    EXPECT_EQ(ranFor(main, [&] { main.activate("MenuSysTemNQ"); }, root), "modal TFormKVSystem|startup");
}

TEST_F(MainMenuTest, WhatIsNotBuiltIsGreyedOutAndWhatIsBuiltJoins)
{
    FormMainNQ main;
    // This constructor builds and joins the program's own windows to main, rather than the classes
    // joined by joinStandIns.
    ModuleWindows modules(main);   // the program's own windows
    const QStringList built = {"MenuNQPont",   "MenuLogo",     "MenuCalendar", "MenuPassWord",   "MenuServer",  "MenuKVCaller",
                               "MenuKVArreo", "MenuNQSureHelp", "MenuMailSend", "MenuNQGoods", "MenuNQPointRep", "MenuNQDays",
                               "MenuKVFront", "MenuSysTemNQ", "MenuBackDiskette", "MenuBackHard", "MenuNQRep31", "MenuSGMain", "MenuKVTaxMain", "MenuExit",
                               "MenuCoinMain", "MenuBankMain", "MenuLentMain", "MenuCardMain", "MenuYearMain", "MenuYearData",
                               "MenuPostMain", "MenuCorpMain", "MenuCorpRep"};
    // Each entry in the menu definitions must be enabled exactly when its name is in built.
    for (const MenuDef& menu : mainMenus())
        for (const MenuEntryDef& entry : menu.entries)
            EXPECT_EQ(main.menuAction(entry.item)->isEnabled(), built.contains(entry.item)) << entry.item.toStdString();
    QStringList enabledButtons;
    // Captions are collected in definition order, so the expected list also checks that order.
    for (const ToolButtonDef& def : toolButtons())
        if (main.toolButton(def.name)->isEnabled())
            enabledButtons << def.caption;
    EXPECT_EQ(enabledButtons, (QStringList{"포인트관리", "업체자료", "금전관리", "일정계획", "상담관리", "발신자표시", "문자메시지",
                                           "기술지원", "작업종료"}));
    // The record jump finds the customer window; the picture window is there for it.
    EXPECT_NE(dynamic_cast<RecordLocator*>(modules.window("FormNQPoint")), nullptr);
    EXPECT_NE(modules.window("FormKVImage"), nullptr);

    // The remote-support entry follows its setting.
    root.writeSettings("KVUSER.INI", "[WEB]\nRemoteSite=http://support.example/ \n");
    // The settings are reread only when the start-up routine runs, so it is called before the
    // entry's state is checked.
    main.StartUp();
    ASSERT_TRUE(main.menuAction("MenuRemote")->isEnabled());
    main.menuAction("MenuRemote")->trigger();
    ASSERT_EQ(shell.requests.size(), 1);
    EXPECT_EQ(shell.requests[0].target, "http://support.example/RemoteUser.htm");

    // The company wording reaches the menu and the button.
    root.writeSettings("CORPMAIN.INI", "[SET]\nCCorpMode=Y\nFCorpMode=학원\n");
    // With CCorpMode=Y the word from FCorpMode goes into the menu entry, the tool button and the
    // submenu title.
    main.StartUp();
    EXPECT_EQ(main.menuAction("MenuCorpMain")->text(), "&1. 학원자료  고 객 관 리");
    EXPECT_EQ(main.toolButton("SpeedButtonCorp")->text(), "학원자료");
    EXPECT_EQ(main.MainMenu1->findChild<QMenu*>("CorpMenu")->title(), "학원관리(&V)     ");
    // A word with "&" shows it, and the menu keeps its own mnemonic.
    root.writeSettings("CORPMAIN.INI", "[SET]\nCCorpMode=Y\nFCorpMode=R&D\n");
    main.StartUp();
    // The word's "&" is doubled to "&&" so Qt shows a literal ampersand rather than taking it as a
    // mnemonic, while "(&V)" in the title keeps its mnemonic.
    EXPECT_EQ(main.menuAction("MenuCorpMain")->text(), "&1. R&&D자료  고 객 관 리");
    EXPECT_EQ(main.toolButton("SpeedButtonCorp")->text(), "R&&D자료");
    EXPECT_EQ(main.MainMenu1->findChild<QMenu*>("CorpMenu")->title(), "R&&D관리(&V)     ");
    // None of the three start-up runs raised a message box.
    EXPECT_EQ(messages.count(), 0);
}

// Runs `act` on the modal dialog once it is up.
void whenModal(std::function<void(QWidget*)> act)
{
    // A zero-delay timer fires from the next event loop, which is the one the modal dialog's exec
    // enters. whenModal must therefore be called before the click that opens the dialog, since
    // that click blocks until act closes it.
    QTimer::singleShot(0, [act] {
        QWidget* dialog = QApplication::activeModalWidget();
        // ASSERT is allowed here because the lambda returns void; on failure it only leaves the
        // lambda.
        ASSERT_NE(dialog, nullptr);
        act(dialog);
    });
}

TEST_F(MainMenuTest, ServerSettingsRerunTheStartUpAfterF12NotAfterEsc)
{
    FormMainNQ main;
    ModuleWindows modules(main);
    main.show();
    EXPECT_FALSE(main.windowTitle().contains("새 제목"));
    // The new name is on disk before either click; only a start-up rerun moves it into the
    // caption.
    root.writeSettings("KVUSER.INI", "[SERVER]\nAppMode=1\nAppName=새 제목\n");   // read by the dialog, not yet by the caption
    // Escape closes the dialog, and the caption check afterwards shows that no rerun happened.
    whenModal([](QWidget* dialog) { pressKey(dialog, Qt::Key_Escape); });
    main.activate("MenuServer");
    EXPECT_FALSE(main.windowTitle().contains("새 제목"));
    // After F12 the caption carries the new AppName, so the start-up routine ran after the dialog.
    whenModal([](QWidget* dialog) { pressKey(dialog, Qt::Key_F12); });
    main.activate("MenuServer");
    EXPECT_TRUE(main.windowTitle().contains("새 제목"));
    EXPECT_EQ(messages.count(), 0);
}

TEST_F(MainMenuTest, TheAboutBoxShowsItsTextsAndItsLinkOpensOnlyASetSite)
{
    FormMainNQ main;
    ModuleWindows modules(main);
    // Two passes: with no MakerSite a link click must launch nothing, and with one set it must
    // launch exactly that site.
    for (const QString& site : {QString(), QStringLiteral("http://maker.example")}) {
        root.writeSettings("KVUSER.INI", site.isEmpty() ? "" : "[WEB]\nMakerSite=" + site + "\n");
        whenModal([](QWidget* dialog) {
            EXPECT_EQ(dialog->windowTitle(), " 제작자정보");
            EXPECT_EQ(test::control<QLabel>(dialog, "LabelDesc")->text(), "회원관리를 위한 ");
            EXPECT_EQ(test::control<QLabel>(dialog, "LabelProg")->text(), "뮤렌도 포인트관리");
            EXPECT_EQ(test::control<QLabel>(dialog, "LabelVers")->text(), "Version 2.45");
            auto* about = static_cast<FormLogoVer*>(dialog);
            QLabel* link = test::control<QLabel>(dialog, "LabelLink");
            // Enter turns the link red and Leave turns it back to blue; the colour is read from
            // the dialog, not the label.
            QEvent enter(QEvent::Enter);
            QApplication::sendEvent(link, &enter);
            EXPECT_EQ(about->linkColor(), QColor(Qt::red));
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(link, &leave);
            EXPECT_EQ(about->linkColor(), QColor(Qt::blue));
            // A left-button release, with no buttons still held, over the label; this is the click
            // that may open the site.
            QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton,
                                Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(link, &release);
            pressKey(dialog, Qt::Key_Escape);
        });
        main.toolButton("SpeedButtonLogo")->click();
        // The count checks each pass: 0 after the pass with no site, 1 after the pass with a site.
        ASSERT_EQ(shell.requests.size(), site.isEmpty() ? 0 : 1);
    }
    // The only request, made by the second pass, carries the site exactly as written in the
    // settings.
    EXPECT_EQ(shell.requests[0].target, "http://maker.example");
}

TEST_F(MainMenuTest, JumpToRecordShowsThenLocatesByKind)
{
    FormMainNQ main;
    ModuleWindows modules;
    QWidget caller;
    // Before the windows are built nothing happens, and the jump still says true.
    EXPECT_TRUE(main.JumpToRecord(&caller, "010", "         7", "C", {}, {}));
    EXPECT_TRUE(opened.isEmpty());
    joinStandIns(modules);
    main.attachModules(&modules);

    struct Case { QString kind, expected; };
    // Only a capital "C" chooses the company window; "c" and an empty kind both go to the customer
    // window. The padded number "         7" reaches locateRecord unchanged.
    const Case cases[] = {
        {"C", "show FormCorpMain|locate FormCorpMain shown          7 02-555 memo"},
        {"c", "show FormNQPoint|locate FormNQPoint shown          7 02-555 memo"},
        {"", "show FormNQPoint|locate FormNQPoint shown          7 02-555 memo"},
    };
    for (const Case& c : cases) {
        opened.clear();
        EXPECT_TRUE(main.JumpToRecord(&caller, "02-555", "         7", c.kind, "ignored", "memo"));
        EXPECT_EQ(opened.join('|'), c.expected) << c.kind.toStdString();
        // Both windows are hidden so the next case's show is recorded again.
        modules.window("FormNQPoint")->hide();
        modules.window("FormCorpMain")->hide();
    }
    // The first case sent its jump to the company window, so &caller was kept there as the owner.
    EXPECT_EQ(static_cast<LocatorStandIn*>(modules.window("FormCorpMain"))->owner_, &caller);
    EXPECT_EQ(messages.count(), 0);
}

TEST_F(MainMenuTest, OtherModulesJumpThroughTheHookTheShellFills)
{
    // The hooks are installed and removed by this scoped object. The inner block lets main and
    // modules be destroyed while it still holds them.
    ScopedModuleHooks hooks;
    {
        FormMainNQ main;
        ModuleWindows modules(main);
        // Kind "C" reaches the company window, which says why it cannot open its table here.
        EXPECT_TRUE(moduleHooks().jumpToRecord(nullptr, {}, "1", "C", {}, {}));
        EXPECT_TRUE(modules.window("FormCorpMain")->isVisible());
        modules.window("FormCorpMain")->hide();
        messages.clear();

        // The customer window is busy while up with its own work, not after a jump.
        auto* points = dynamic_cast<FormNQPoint*>(modules.window("FormNQPoint"));
        ASSERT_NE(points, nullptr);
        // Busy is false until the window is shown, true while it is up with its own work, and
        // false again after a located record.
        EXPECT_FALSE(moduleHooks().customerWindowBusy());
        modules.show("FormNQPoint");
        EXPECT_TRUE(moduleHooks().customerWindowBusy());
        moduleHooks().locateCustomer(nullptr, {}, "1", {});
        EXPECT_FALSE(moduleHooks().customerWindowBusy());
        points->hide();
        messages.clear();
    }
    // Once the main window is gone the hook no longer reaches it.
    EXPECT_TRUE(moduleHooks().jumpToRecord(nullptr, {}, "1", "C", {}, {}));
    EXPECT_EQ(messages.count(), 1);
}

// The caller-ID companion's calls reach the customer and consultation windows
// through the hooks the shell fills: the window comes up, then takes the call.
TEST_F(MainMenuTest, ACallBringsUpANewCustomerOrAPrefilledConsultation)
{
    // Every installed table is created empty in the program folder so the real windows can open
    // their tables.
    for (const TableDef* def : installedTables())
        test::createTable(root.path() + QString::fromStdString(def->file), def->fields);
    const auto digits = [](QWidget* w, const char* box) {
        // Everything but digits is stripped, so the check does not depend on how the edit formats
        // a phone number.
        return test::control<TxEdit>(w, QStringLiteral("xEdit") + box)->text().remove(QRegularExpression("[^0-9]"));
    };
    ScopedModuleHooks hooks;
    {
        FormMainNQ main;
        ModuleWindows modules(main);
        // A call for a new customer shows the customer window with its entry group in the caption
        // checked next, the caller's number in KVM12 and the call key kept.
        moduleHooks().newCustomerFromCall("01055557788", "c140305-093000000-12345");
        auto* points = dynamic_cast<FormNQPoint*>(modules.window("FormNQPoint"));
        ASSERT_NE(points, nullptr);
        ASSERT_TRUE(points->isVisible());
        EXPECT_EQ(points->group().caption(), "입력");
        EXPECT_EQ(digits(points, "KVM12"), "01055557788");
        EXPECT_EQ(points->callerText(), "c140305-093000000-12345");

        moduleHooks().newConsultationFromCall("         7", "홍길동", "025557788");
        QWidget* front = modules.window("FormKVFront");
        ASSERT_TRUE(front->isVisible());
        // The consultation edits are read only after F2 is pressed on the window.
        pressKey(front, Qt::Key_F2);
        EXPECT_EQ(test::control<TxEdit>(front, "xEditKVFRONT10")->text(), "         7");
        // Trimmed because the edit holds the name with padding around it.
        EXPECT_EQ(test::control<TxEdit>(front, "xEditKVFRONT04")->text().trimmed(), "홍길동");
        EXPECT_EQ(digits(front, "KVFRONT05"), "025557788");
        EXPECT_EQ(messages.count(), 0) << messages.lastText().toStdString();
    }
    // Without the windows the companion is told that the part is not there.
    moduleHooks().newCustomerFromCall("01055557788", {});
    moduleHooks().newConsultationFromCall("         7", "홍길동", {});
    EXPECT_EQ(messages.texts(), QStringList({"고객관리 기능이 설치되어 있지 않습니다.", "상담관리 기능이 설치되어 있지 않습니다."}));
}

// The company window's hooks, filled while the windows live: the jump and a call
// bring it up, its busy state is told, the mail request reaches the mail window.
TEST_F(MainMenuTest, TheCompanyHooksReachTheCompanyWindowWhileItLives)
{
    for (const TableDef* def : installedTables())
        test::createTable(root.path() + QString::fromStdString(def->file), def->fields);
    {
        // The block closes the table before any window opens it. The record is appended, filled,
        // unlocked and committed in that order.
        QtTable t;
        ASSERT_TRUE(OpenTableKVC(root.path(), t, true, false).ok());
        ASSERT_TRUE(t.append().ok());
        // Stored padded to ten characters; the jump below finds it from the bare "4".
        ASSERT_TRUE(t.setText("KVM05", "         4").ok());
        ASSERT_TRUE(t.setText("KVM01", "대한상사").ok());
        ASSERT_TRUE(t.unlockRecord().ok());
        ASSERT_TRUE(t.commit().ok());
    }
    ScopedModuleHooks hooks;
    {
        FormMainNQ main;
        ModuleWindows modules(main);
        auto* corp = dynamic_cast<FormCorpMain*>(modules.window("FormCorpMain"));
        ASSERT_NE(corp, nullptr);
        EXPECT_FALSE(moduleHooks().companyWindowBusy());
        // The company window comes up showing the stored record, and the jump alone leaves it not
        // busy.
        EXPECT_TRUE(moduleHooks().jumpToRecord(nullptr, "025550101", "4", "C", {}, {}));
        ASSERT_TRUE(corp->isVisible());
        EXPECT_EQ(corp->table().trimmed("KVM01"), "대한상사");
        EXPECT_FALSE(moduleHooks().companyWindowBusy());
        // A call for a new company starts an entry keyed "c1" and marks the window busy.
        moduleHooks().newCompanyFromCall("01055557788", "c1");
        EXPECT_EQ(corp->group().caption(), "입력");
        EXPECT_EQ(corp->CallKey, "c1");
        EXPECT_TRUE(moduleHooks().companyWindowBusy());
        moduleHooks().locateCompany(nullptr, {}, "4", "c2");   // saves the new company first
        EXPECT_FALSE(moduleHooks().companyWindowBusy());
        EXPECT_EQ(corp->CallKey, "c2");
        // A mail request raised from the company side shows the mail window.
        moduleHooks().sendMail(MailRequest{QStringLiteral("P"), "대한상사", "a@b.kr", nullptr});
        EXPECT_TRUE(modules.window("FormKVMailSend")->isVisible());
        EXPECT_EQ(messages.count(), 0) << messages.lastText().toStdString();
        modules.window("FormKVMailSend")->hide();
        corp->hide();
    }
    // With the windows gone, each of the three calls raises one message and the busy state reads
    // false.
    moduleHooks().locateCompany(nullptr, {}, "4", {});
    moduleHooks().newCompanyFromCall("01055557788", {});
    moduleHooks().sendMail(MailRequest{});
    EXPECT_FALSE(moduleHooks().companyWindowBusy());
    EXPECT_EQ(messages.count(), 3);
}

TEST_F(MainMenuTest, TheCallerProgramIsLookedForInTheProgramFolderOnly)
{
    FormMainNQ main;
    QTemporaryDir elsewhere;
    QFile fake(elsewhere.filePath("NQCaller"));
    ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
    fake.close();
    const QString previous = QDir::currentPath();
    // The current directory holds an NQCaller file. The refusal that follows shows that this
    // directory is not searched.
    QDir::setCurrent(elsewhere.path());
    main.toolButton("SpeedButtonKVCaller")->click();
    // Restored before the checks so later tests run in the directory they started in.
    QDir::setCurrent(previous);
    EXPECT_TRUE(shell.requests.isEmpty());
    EXPECT_EQ(messages.texts(), QStringList{"발신자표시 프로그램 NQCaller.EXE\"를 별도로 설치하셔야 합니다"});

    // The SupportLine text is added after a "\r" at the end of the install message.
    root.writeSettings("KVUSER.INI", "[WEB]\nSupportLine=고객지원 02-000-0000\n");
    main.menuAction("MenuKVCaller")->trigger();
    EXPECT_EQ(messages.lastText(), "발신자표시 프로그램 NQCaller.EXE\"를 별도로 설치하셔야 합니다\r고객지원 02-000-0000");

    root.writeFile("nqcaller", "#!/bin/sh\n");   // any case
    messages.clear();
    main.menuAction("MenuKVCaller")->trigger();
    ASSERT_EQ(shell.requests.size(), 1);
    EXPECT_EQ(shell.requests[0].kind, RecordingShellService::Request::Program);
    // The request runs the program by its full path in the program folder, with the lower-case
    // name as it was found.
    EXPECT_EQ(shell.requests[0].target, root.path() + "nqcaller");
    EXPECT_EQ(messages.count(), 0);
}

} // namespace
