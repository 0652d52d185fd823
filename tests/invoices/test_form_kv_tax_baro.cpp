/*
 * Exercises the FormKVTaxBaro window from outside. Each test writes INI settings and register
 * documents into a temporary program folder and queues answers on a recording SoapPeer. It then
 * clicks buttons, presses keys or switches tab pages, and checks the shown texts, the recorded
 * messages, the request bodies the peer received, the INI file and the register rows. The
 * TaxBaroWindow fixture owns every collaborator and puts recorders in place of the password store,
 * message boxes and shell, so password prompts are counted through onAskPassword and a refusal is
 * made by clearing answer. Rows are seeded with addDocuments and read back as "state|key|date"
 * strings through stateOf. One test starts this binary again as a second process, which changes a
 * selection mark while the window is open.
 */
#include "invoices/form_kv_tax_baro.h"

#include "common/data/invoice_tables.h"
#include "common/data/locked_write.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "invoices/etax_sending.h"
#include "invoices/register_document.h"
#include "platform/clock.h"
#include "support/table_fixture.h"
#include "common/widgets/form_progress.h"
#include "common/widgets/tx_edit.h"
#include "platform/ini_file.h"
#include "platform/secret_store.h"
#include "platform/shell_service.h"
#include "platform/web_hosts.h"
#include "support/seats.h"
#include "support/soap_peer.h"
#include "support/temp_program_folder.h"
#include "support/window_controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace nq;
using namespace nq::test;

namespace {

// The typed password and resident number are searched for verbatim in KVETAX.INI to show the
// window never writes them; expectNoSecretInTheFile also checks the number's two halves on their
// own.
const QString kTypedPassword = QStringLiteral("typed-pw-77");
const QString kTypedJumin = QStringLiteral("8001011234567");

// One PC with its own user configuration (and so its own password store).
struct Pc {
    QTemporaryDir home;
    // The store file lives inside the temporary home, so home must be declared first: store reads
    // its path while being constructed.
    FileSecretStore store{home.filePath("NQRun/secrets")};
};

class TaxBaroWindow : public ::testing::Test {
protected:
    // Creates empty KVTAX and KVTAXB tables in the data folder and writes the peer's settings. The
    // password hook records each prompt and returns answer, so a test that resets answer makes the
    // window see a refused prompt.
    TaxBaroWindow()
    {
        test::createTable(GetDataFolder() + "/KVTAX.DBF", registerHeaderFields());
        test::createTable(GetDataFolder() + "/KVTAXB.DBF", registerLineFields());
        peer.writeSettings();
        window.onAskPassword = [this](const QString& prompt) -> std::optional<QString> {
            asked.push_back(prompt);
            return answer;
        };
    }

    void show()
    {
        // Makes the window active, then selects page index 1, where the account boxes and
        // membership buttons used by the callers of show() are.
        showActive(&window);
        control<QTabWidget>(&window, "PageControl")->setCurrentIndex(1);
    }

    void fillAccount()
    {
        // A complete account; EditNO is typed as ten bare digits, and the window saves it in the
        // INI as 123-45-67890.
        const std::pair<const char*, QString> boxes[] = {
            {"EditNO", "1234567890"},        {"EditCOMP", "우리상사 주식회사"}, {"EditNAME", "홍길동 대표"},
            {"EditPOST", "100-011"},         {"EditADDR1", "서울 중구 세종대로"}, {"EditUP", "서비스업"},
            {"EditJONG", "소프트웨어"},      {"EditTEL1", "02-123-4567"},      {"EditCONTACT", "김담당자"},
            {"EditMOBILE", "010-1111-2222"}, {"EditEMAIL", "a@b.kr"},          {"EditJUMIN", kTypedJumin},
            {"EditID", "myid"},              {"EditPW", kTypedPassword}};
        for (const auto& [name, text] : boxes)
            typeInto(&window, name, text);
    }

    QByteArray etaxFile() const { return program.readFile("LOG/KVETAX.INI"); }

    void expectNoSecretInTheFile() const
    {
        const QByteArray bytes = etaxFile();
        EXPECT_FALSE(bytes.contains(kTypedPassword.toLatin1()));
        // The halves are checked separately, so the number cannot be found split by a dash either.
        // The back half is matched with a carriage return after it, as it would end an INI line.
        EXPECT_FALSE(bytes.contains("1234567\r"));
        EXPECT_FALSE(bytes.contains(kTypedJumin.toLatin1()));
        EXPECT_FALSE(bytes.contains("800101"));
    }

    // Members are built in this order: program folder and peer first, pc before scopedStore, which
    // refers to pc.store, and every recorder before window, so the window is constructed with all
    // of them in place. Destruction runs in reverse, so window goes first.
    TempProgramFolder program;
    SoapPeer peer;
    Pc pc;
    ScopedSecretStore scopedStore{pc.store};
    MessageRecorder messages;
    RecordingShellService shell;
    FormKVTaxBaro window;
    QStringList asked;
    // Any prompt succeeds with this fixed password unless a test resets answer.
    std::optional<QString> answer = QStringLiteral("asked-pw");
};

} // namespace

TEST_F(TaxBaroWindow, TheMembershipCheckTellsEachAnswerAndOnlyANonMemberMayRegister)
{
    // The peer answers successive calls from this list in order, so the four clicks get -2, -1, 1
    // and 0, and the messages below follow that order. Only the last answer, 0, enables
    // registration.
    peer.results("CheckCorpIsMember", {"-2", "-1", "1", "0"});
    show();
    typeInto(&window, "EditNO", "1234567890");
    auto* registerButton = control<QPushButton>(&window, "신규회원가입");
    EXPECT_FALSE(registerButton->isEnabled());
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(click(&window, "가입여부확인"));
    EXPECT_EQ(messages.texts(), QStringList({
        "가입하셨다가 탈퇴하셨습니다", "휴/폐업 상태입니다",
        "이미 가입하셨습니다. 가입자정보를 모두 기입하고나 나서 [ 회원정보수정 ]을 하시면 됩니다",
        "가입하지 않으셨습니다. 가입자정보를 모두 기입하고 나서 [ 신규회원가입 ]을 하시면 됩니다(0)"}));
    EXPECT_TRUE(registerButton->isEnabled());
    // The check sends the typed number twice: once as the caller and once as the number to check.
    EXPECT_TRUE(peer.bodiesOf("CheckCorpIsMember").at(0).contains(
        "<CorpNum>1234567890</CorpNum><CheckCorpNum>1234567890</CheckCorpNum>"));
}

TEST_F(TaxBaroWindow, ARefusedRegistrationKeepsTheBoxesWithoutTheMarkAndASuccessLocksTheAccount)
{
    peer.results("CheckCorpIsMember", {"0"});
    // The first RegistCorp fails with -10001, and its text comes from GetErrString, shown as "code
    // : text"; the second call succeeds.
    peer.results("RegistCorp", {"-10001", "1"});
    peer.result("GetErrString", "이미 사용중인 아이디입니다");
    show();
    // The empty business number no longer passes the check.
    typeInto(&window, "EditNO", "");
    ASSERT_TRUE(click(&window, "가입여부확인"));
    // With an empty business number, registration is refused locally with a field error, before
    // any RegistCorp request is made.
    ASSERT_TRUE(click(&window, "신규회원가입"));
    EXPECT_EQ(messages.lastText(), "오류: 사업자등록번호");
    EXPECT_TRUE(peer.bodiesOf("RegistCorp").isEmpty());

    fillAccount();
    messages.clear();
    ASSERT_TRUE(click(&window, "신규회원가입"));
    EXPECT_EQ(messages.lastText(), "-10001 : 이미 사용중인 아이디입니다");
    // After the refused registration the company name and the dashed business number are already
    // saved, yet MODE is absent: only a success writes MODE=OK.
    IniFile ini(program.path() + "LOG/KVETAX.INI");
    EXPECT_FALSE(ini.find("ETAX", "MODE").has_value());
    EXPECT_EQ(ini.readString("ETAX", "COMP", ""), "우리상사 주식회사");
    EXPECT_EQ(ini.readString("ETAX", "NO", ""), "123-45-67890");
    expectNoSecretInTheFile();
    const QByteArray sent = peer.bodiesOf("RegistCorp").at(0);
    EXPECT_TRUE(sent.contains("<JuminNum>8001011234567</JuminNum>"));
    EXPECT_TRUE(sent.contains("<PWD>typed-pw-77</PWD>"));
    EXPECT_TRUE(sent.contains("<CorpNum>1234567890</CorpNum>"));
    // The attempt empties the resident number box, so the number has to be typed again before the
    // second try.
    EXPECT_EQ(control<TxEdit>(&window, "EditJUMIN")->text().trimmed().remove('-'), "");   // forgotten

    typeInto(&window, "EditJUMIN", kTypedJumin);
    ASSERT_TRUE(click(&window, "가입여부확인"));
    ASSERT_TRUE(click(&window, "신규회원가입"));
    EXPECT_EQ(messages.lastText(), "정상적으로 회원가입이 되었습니다");
    EXPECT_EQ(ini.readString("ETAX", "MODE", ""), "OK");
    expectNoSecretInTheFile();
    // The password goes to this PC's secret store under "etax-password " plus the cleaned absolute
    // program path, so each program folder keeps its own entry.
    EXPECT_EQ(pc.store.read("etax-password " + QDir::cleanPath(QFileInfo(program.path()).absoluteFilePath()))
                  ->value_or(""),
              kTypedPassword);
    // After success the id and password boxes are locked: read-only, grey, and focusable only by
    // click. Registration is disabled, while the password change and the member site become
    // available.
    for (const char* name : {"EditID", "EditPW"}) {
        auto* box = control<TxEdit>(&window, name);
        EXPECT_TRUE(box->isReadOnly()) << name;
        EXPECT_EQ(box->color(), QColor(0xEB, 0xEB, 0xEB)) << name;
        EXPECT_EQ(box->focusPolicy(), Qt::ClickFocus) << name;
    }
    EXPECT_FALSE(control<QPushButton>(&window, "신규회원가입")->isEnabled());
    EXPECT_TRUE(control<QCheckBox>(&window, "패스워드 변경")->isEnabled());
    EXPECT_TRUE(control<QPushButton>(&window, "여기를 클릭하면 회원전용 홈페이지에 연결합니다 ")->isEnabled());
}

TEST_F(TaxBaroWindow, AFailedUserUpdateStopsBeforeThePasswordChange)
{
    // The INI already marks the account as registered, with id myid.
    program.writeSettings("KVETAX.INI", "[ETAX]\nMODE=OK\nID=myid\n");
    peer.results("UpdateCorpInfo", {"1"});
    // The first UpdateUserInfo fails with -2, so the first click must stop there: the peer sees no
    // UpdateUserPWD, only the lookup of the error text.
    peer.results("UpdateUserInfo", {"-2", "1"});
    peer.results("UpdateUserPWD", {"1"});
    peer.result("GetErrString", "권한 없음");
    show();
    fillAccount();
    auto* change = control<QCheckBox>(&window, "패스워드 변경");
    change->setChecked(true);
    // Ticking the password change unlocks the otherwise read-only password box.
    EXPECT_FALSE(control<TxEdit>(&window, "EditPW")->isReadOnly());
    typeInto(&window, "EditPW", "new-pw-88");
    ASSERT_TRUE(click(&window, "회원정보수정"));
    EXPECT_EQ(messages.lastText(), "-2 : 권한 없음");
    EXPECT_EQ(peer.operations(), QStringList({"UpdateCorpInfo", "UpdateUserInfo", "GetErrString"}));

    // This time every call returns 1, so all three updates run. The new password is sent but not
    // written to the INI, and the box is locked and the tick cleared again.
    ASSERT_TRUE(click(&window, "회원정보수정"));
    EXPECT_EQ(messages.lastText(), "정상적으로 회원정보가 변경되었습니다");
    EXPECT_TRUE(peer.bodiesOf("UpdateUserPWD").at(0).contains("<newPWD>new-pw-88</newPWD>"));
    EXPECT_FALSE(etaxFile().contains("new-pw-88"));
    EXPECT_FALSE(etaxFile().contains(kTypedJumin.toLatin1()));
    EXPECT_TRUE(control<TxEdit>(&window, "EditPW")->isReadOnly());
    EXPECT_FALSE(change->isChecked());
}

TEST_F(TaxBaroWindow, TheBalancePageShowsWholeAmountsPricesAndCounts)
{
    program.writeSettings("KVETAX.INI", "[ETAX]\nMODE=OK\nNO=123-45-67890\n");
    // Prices are taken two per click. Worked example for the first click: balance 10000 with
    // prices 100 and 20 gives 10000/100 = 100 invoices and 10000/20 = 500 messages, and
    // 10000/(100+20) = 83.3 is shown as 83 for both together.
    peer.results("GetBalanceCostAmount", {"10000", "12000000", "-31"});
    peer.results("GetChargeUnitCost", {"100", "20", "100", "-5", "100", "20"});
    peer.result("GetErrString", "조회 실패");
    show();
    control<QTabWidget>(&window, "PageControl")->setCurrentIndex(2);
    const QString showBalance = "여기를 클릭하면 현재 잔액을 보여줍니다";
    auto text = [&](const char* name) { return control<QLabel>(&window, name)->text().trimmed(); };

    ASSERT_TRUE(click(&window, showBalance));
    EXPECT_EQ(text("LabelBalance"), "10,000 ( 원 )");
    EXPECT_EQ(text("LabelPrice1"), "100 ( 세금계산서 )");
    EXPECT_EQ(text("LabelPrice2"), "20 ( 문자메시지 )");
    EXPECT_EQ(text("LabelCount1"), "100 ( 세금계산서만 전송시 )");
    EXPECT_EQ(text("LabelCount2"), "500 ( 문자메시지만 전송시 )");
    EXPECT_EQ(text("LabelCount3"), "83 ( 세금계산서+문자메시지 동시전송시 )");
    EXPECT_TRUE(peer.bodiesOf("GetBalanceCostAmount").at(0).contains("<CorpNum>1234567890</CorpNum>"));

    // Second click: 12000000 is shown with thousands grouped. The -5 price appears as "code :
    // text" in its own label, and the count that depends on it stays empty.
    ASSERT_TRUE(click(&window, showBalance));
    EXPECT_EQ(text("LabelBalance"), "12,000,000 ( 원 )");
    EXPECT_EQ(text("LabelPrice2"), "-5 : 조회 실패");
    EXPECT_EQ(text("LabelCount2"), "");

    // A negative balance is an error code shown in the balance label; none of the three clicks
    // raises a message box.
    ASSERT_TRUE(click(&window, showBalance));
    EXPECT_EQ(text("LabelBalance"), "-31 : 조회 실패");
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(TaxBaroWindow, TheCertificateExpiryAndTheServicesPages)
{
    program.writeSettings("KVETAX.INI", "[ETAX]\nMODE=OK\nNO=123-45-67890\nID=myid\n");
    // The first expiry answer carries a trailing space and is still read as a code, shown as "no
    // certificate registered".
    peer.results("GetCertificateExpireDate", {"-31100 ", "2026-12-31"});
    // The first login URL is a file URL carrying the password. The window refuses to open it and
    // shows it with the pw value masked, so the shell receives no request.
    peer.results("GetLoginURL", {"file:///etc/passwd?pw=asked-pw", "https://member.example.test/login?t=1"});
    peer.results("GetCashChargeURL", {"-11"});
    peer.result("GetErrString", "잘못된 패스워드");
    show();
    control<QTabWidget>(&window, "PageControl")->setCurrentIndex(3);
    ASSERT_TRUE(click(&window, "여기를 클릭하면 만료일을 보여줍니다"));
    EXPECT_EQ(control<QLabel>(&window, "LabelExpire")->text(), "등록된 인증서가 없습니다");
    ASSERT_TRUE(click(&window, "여기를 클릭하면 만료일을 보여줍니다"));
    EXPECT_EQ(control<QLabel>(&window, "LabelExpire")->text(), "2026-12-31");

    // No password on this PC yet: asked once, kept, and sent.
    control<QTabWidget>(&window, "PageControl")->setCurrentIndex(2);
    const QString memberSite = "여기를 클릭하면 회원전용 홈페이지에 연결합니다 ";
    // This PC has no stored password yet, so the first click prompts with kAskEtaxPassword. The
    // answer is stored and reused, which is why asked stays at one through the next two calls.
    ASSERT_TRUE(click(&window, memberSite));
    EXPECT_EQ(asked, QStringList({kAskEtaxPassword}));
    EXPECT_TRUE(shell.requests.isEmpty());
    EXPECT_EQ(messages.lastText(), "전자세금계산서 서비스가 보낸 주소를 열 수 없습니다.\rfile:///etc/passwd?pw=****");
    ASSERT_TRUE(click(&window, memberSite));
    ASSERT_EQ(shell.requests.size(), 1);
    EXPECT_EQ(shell.requests[0].target, "https://member.example.test/login?t=1");
    ASSERT_TRUE(click(&window, "여기를 클릭하면 잔액을 충전할 수 있습니다"));
    EXPECT_EQ(messages.lastText(), "-11 : 잘못된 패스워드");
    EXPECT_EQ(asked.size(), 1);
    // The second login request carries the id and the answered password, while the INI never does.
    EXPECT_TRUE(peer.bodiesOf("GetLoginURL").at(1).contains("<ID>myid</ID><PWD>asked-pw</PWD>"));
    EXPECT_FALSE(etaxFile().contains("asked-pw"));

    // A second PC of the same data folder asks once for itself.
    Pc second;
    // Making a fresh Pc's store current causes one more prompt: of the two clicks only the first
    // asks, so asked goes from 1 to 2.
    ScopedSecretStore onSecond(second.store);
    ASSERT_TRUE(click(&window, memberSite));
    ASSERT_TRUE(click(&window, memberSite));
    EXPECT_EQ(asked.size(), 2);

    // The sending page's two boxes ask for their own targets.
    control<QTabWidget>(&window, "PageControl")->setCurrentIndex(0);
    // On the sending page, F6 and the F7 button each request GetBaroBillURL, with TOGO INTEROPBOX
    // and then SALESBOX.
    peer.result("GetBaroBillURL", "http://box.example.test/");
    pressKey(&window, Qt::Key_F6);
    ASSERT_TRUE(click(&window, "매출보관함[F7]"));
    const auto boxes = peer.bodiesOf("GetBaroBillURL");
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_TRUE(boxes[0].contains("<TOGO>INTEROPBOX</TOGO>"));
    EXPECT_TRUE(boxes[1].contains("<TOGO>SALESBOX</TOGO>"));
}

TEST_F(TaxBaroWindow, AFailedCallIsAMessageAndThePageStaysUsable)
{
    // Points the service URL at the local port from refusedPort. The failure must come back as a
    // message, with the wait cursor cleared and the button enabled again.
    program.writeSettings("KVUSER.INI", QStringLiteral("[WEB]\nEtaxUrl=http://127.0.0.1:%1/TI.asmx\n").arg(refusedPort()));
    show();
    ASSERT_TRUE(click(&window, "가입여부확인"));
    EXPECT_NE(messages.lastText().indexOf("서버에 연결할 수 없습니다"), -1) << messages.lastText().toStdString();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(control<QPushButton>(&window, "가입여부확인")->isEnabled());

    // An empty EtaxUrl is reported with kNoTaxServiceUrl before any request is made.
    program.writeSettings("KVUSER.INI", "[WEB]\nEtaxUrl=\n");
    ASSERT_TRUE(click(&window, "가입여부확인"));
    EXPECT_EQ(messages.lastText(), kNoTaxServiceUrl);
    EXPECT_TRUE(peer.requests().isEmpty());
}

TEST_F(TaxBaroWindow, TheOptionsAreReadOnShowAndWrittenOnCloseAndTheLastPageCloses)
{
    // The three options are read from the INI when the window is shown.
    program.writeSettings("KVETAX.INI", "[ETAX]\nFILE=Y\nETC1=N\nETC2=Y\n");
    show();
    EXPECT_TRUE(control<QCheckBox>(&window, "CheckFILE")->isChecked());
    EXPECT_FALSE(control<QCheckBox>(&window, "CheckETC1")->isChecked());
    EXPECT_TRUE(control<QCheckBox>(&window, "CheckETC2")->isChecked());
    control<QCheckBox>(&window, "CheckETC1")->setChecked(true);
    control<QCheckBox>(&window, "CheckFILE")->setChecked(false);
    // Selecting page index 5 closes the window. Closing writes the three options as Y or N and
    // returns the page control to page 0.
    control<QTabWidget>(&window, "PageControl")->setCurrentIndex(5);
    EXPECT_FALSE(window.isVisible());
    IniFile ini(program.path() + "LOG/KVETAX.INI");
    EXPECT_EQ(ini.readString("ETAX", "FILE", ""), "N");
    EXPECT_EQ(ini.readString("ETAX", "ETC1", ""), "Y");
    EXPECT_EQ(ini.readString("ETAX", "ETC2", ""), "Y");
    EXPECT_EQ(control<QTabWidget>(&window, "PageControl")->currentIndex(), 0);
}

namespace {

// Documents of the register as the editor leaves them: number, state, kind, key.
void addDocuments(const QList<QStringList>& docs)
{
    QtTable headers, lines;
    ASSERT_TRUE(OpenTableKVTAX(GetDataFolder(), headers, true, false).ok());
    ASSERT_TRUE(OpenTableKVTAXB(GetDataFolder(), lines, true, false).ok());
    for (const QStringList& d : docs) {
        // Each document gets one line dated 2024.05.01, with price and supply 1000, quantity 1 and
        // VAT 100. d[0] becomes the document number, passed for both number arguments of
        // SaveInvoice.
        RegisterLine line;
        line.date = "2024.05.01";
        line.item = "품목";
        line.price = line.supply = 1000;
        line.quantity = 1;
        line.vat = 100;
        const QString n = DocumentNumber(d[0]);
        // The callback sets KVTAX02 to 2024.05.03, KVTAX29 from d[1], KVTAX21 from d[2] and
        // KVTAX28 from d[3]. It returns the first failing setText status, so SaveInvoice can
        // report it.
        const SaveOutcome out = SaveInvoice(headers, lines, {true, n, n, {line}, [&](QtTable& t) {
            for (const auto& [f, v] : FieldTexts{{"KVTAX02", "2024.05.03"}, {"KVTAX29", d[1]}, {"KVTAX21", d[2]},
                                                 {"KVTAX28", d[3]}})
                if (xb::Status s = t.setText(f, v); !s)
                    return s;
            return xb::Status();
        }});
        ASSERT_TRUE(out.status.ok()) << out.status.message();
    }
}

QString stateOf(const QString& number)
{
    QtTable headers;
    EXPECT_TRUE(OpenTableKVTAX(GetDataFolder(), headers, false, false).ok());
    // The document must exist: FindDocument's result is dereferenced unchecked.
    EXPECT_TRUE(headers.go(*FindDocument(headers, DocumentNumber(number))).ok());
    // Joins KVTAX29, KVTAX28 and KVTAX27 with bars; an unsent document reads like "연동예정||".
    return headers.trimmed("KVTAX29") + "|" + headers.trimmed("KVTAX28") + "|" + headers.trimmed("KVTAX27");
}

} // namespace

TEST_F(TaxBaroWindow, PageOneSendsTheTargetsWithF5AndCountsTheStatementsApart)
{
    // The fixed clock makes the generated key predictable: document 1 gets zt240503090807654,
    // which is "zt" followed by yyMMddhhmmsszzz of 2024-05-03 09:08:07.654.
    ScopedFixedClock clock(QDateTime(QDate(2024, 5, 3), QTime(9, 8, 7, 654)));
    program.writeSettings("KVETAX.INI", "[ETAX]\nMODE=OK\nNO=123-45-67890\nID=myid\n");
    // The targets are 0, 1 and 2. Document 3 is left out by kind 제외 and only counted in the note;
    // document 4 is already 연동완료.
    addDocuments({{"0", "연동예정", "청구", ""}, {"1", "연동예정", "청구", ""}, {"2", "수정예정", "영수", "zt9"},
                  {"3", "연동예정", "제외", ""}, {"4", "연동완료", "청구", "zt8"}});
    peer.result("CheckMgtNumIsExists", "2");
    peer.result("RegistTaxInvoice", "1");
    peer.result("UpdateTaxInvoice", "1");
    peer.result("GetTaxInvoiceState", "<BarobillState>3011</BarobillState>");
    showActive(&window);
    EXPECT_EQ(control<QLabel>(&window, "LabelInfo")->text(), "전송대상은 다음과 같습니다");
    EXPECT_EQ(control<QLabel>(&window, "LabelCount")->text(), "3 건  (발행구분 '제외' 1 건은 보내지 않습니다)");
    // Document 0 becomes 발행안함 and leaves the targets, so the count drops from 3 to 2.
    window.MarkNotIssued();   // the pop-up's first entry, on the first target
    EXPECT_EQ(stateOf("0"), "발행안함||");
    EXPECT_EQ(control<QLabel>(&window, "LabelCount")->text(), "2 건  (발행구분 '제외' 1 건은 보내지 않습니다)");
    pressKey(&window, Qt::Key_F8);   // does nothing
    pressKey(&window, Qt::Key_F7);
    // No request reaches the peer before F5, so every body counted below comes from F5 and the
    // close.
    EXPECT_TRUE(peer.requests().isEmpty());
    // F5 sends 1 and 2. Document 1 gets a new key and document 2 keeps zt9; both get 연동완료 and the
    // date. Document 3 is untouched.
    pressKey(&window, Qt::Key_F5);
    EXPECT_EQ(control<QLabel>(&window, "LabelInfo")->text(), "전송결과: 완료(2), 실패(0)");
    EXPECT_EQ(control<QLabel>(&window, "LabelCount")->text(), "0 건  (발행구분 '제외' 1 건은 보내지 않습니다)");
    EXPECT_TRUE(asked.isEmpty());   // nothing of this send carries the password
    EXPECT_EQ(stateOf("1"), "연동완료|zt240503090807654|2024.05.03");
    EXPECT_EQ(stateOf("2"), "연동완료|zt9|2024.05.03");
    EXPECT_EQ(stateOf("3"), "연동예정||");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // The close runs the state check over the linked documents.
    int refreshed = 0;
    window.onRefreshList = [&] { ++refreshed; };
    // Escape closes the window and checks every 연동완료 document, so 1, 2 and 4 make three state
    // requests. Document 4 becomes 발행완료, with the state appended after the date in KVTAX27; the
    // list refresh runs and the headers table is closed.
    pressKey(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(stateOf("4"), "발행완료|zt8|2024.05.03발행완료");
    EXPECT_EQ(peer.bodiesOf("GetTaxInvoiceState").size(), 3);
    EXPECT_GE(refreshed, 1);
    EXPECT_FALSE(window.headers().isOpen());
}

TEST_F(TaxBaroWindow, ADeadServiceOnCloseIsOneMessageAndTheWindowClosesWhole)
{
    program.writeSettings("KVETAX.INI", "[ETAX]\nMODE=OK\nNO=123-45-67890\nETC1=N\n");
    // The service is unreachable on close. The check stops at the first failure and reports 0 of 2
    // in a single message, and the close still completes: ETC1 is written, the table is closed,
    // the cursor is restored and document 1 is unchanged.
    program.writeSettings("KVUSER.INI", QStringLiteral("[WEB]\nEtaxUrl=http://127.0.0.1:%1/TI.asmx\n").arg(refusedPort()));
    addDocuments({{"1", "연동완료", "청구", "zt1"}, {"2", "연동완료", "청구", "zt2"}});
    showActive(&window);
    control<QCheckBox>(&window, "CheckETC1")->setChecked(true);
    pressKey(&window, Qt::Key_Escape);
    EXPECT_FALSE(window.isVisible());
    ASSERT_EQ(messages.texts().size(), 1) << messages.texts().join("|").toStdString();
    EXPECT_TRUE(messages.lastText().startsWith("연동완료 문서 2건 중 0건의 상태를 확인했습니다.\r\r"
                                               "상태확인을 멈췄습니다.\r" + QString(kTaxServiceUnreachable) + "\r서버에 연결할 수 없습니다"))
        << messages.lastText().toStdString();
    EXPECT_EQ(IniFile(program.path() + "LOG/KVETAX.INI").readString("ETAX", "ETC1", ""), "Y");
    EXPECT_FALSE(window.headers().isOpen());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(stateOf("1"), "연동완료|zt1|");
}

// A send is stopped between documents from its progress window and names what
// failed and why; the state check says what it found and leaves the list on what the
// next send takes; the password is asked only for a send that uploads the statement.
TEST_F(TaxBaroWindow, SendsAndChecksShowProgressStopBetweenDocumentsAndSayWhatHappened)
{
    ScopedFixedClock clock(QDateTime(QDate(2024, 5, 3), QTime(9, 8, 7, 654)));
    // No MODE is set here, and F5 still sends.
    program.writeSettings("KVETAX.INI", "[ETAX]\nNO=123-45-67890\nID=myid\n");
    addDocuments({{"1", "연동예정", "청구", ""}, {"2", "연동예정", "청구", ""}, {"3", "연동예정", "청구", ""},
                  {"4", "연동완료", "청구", "zt8"}});
    peer.result("CheckMgtNumIsExists", "2");
    // The first RegistTaxInvoice fails with -10002; later calls get 1.
    peer.results("RegistTaxInvoice", {"-10002", "1"});
    peer.result("GetErrString", "권한 없음");
    peer.result("GetTaxInvoiceState", "<BarobillState>3011</BarobillState>");
    showActive(&window);

    // The stop button is pressed while the first document goes.
    int progressShown = 0;
    // The zero-delay timer fires during the F5 send, while document 1 is in flight. It checks that
    // the progress window is visible and the main window disabled, then presses stop.
    QTimer::singleShot(0, &window, [&] {
        ASSERT_NE(window.progress(), nullptr);
        progressShown += window.progress()->isVisible();
        EXPECT_FALSE(window.isEnabled());
        window.progress()->stopButton()->click();
    });
    pressKey(&window, Qt::Key_F5);
    EXPECT_EQ(progressShown, 1);
    // Only one invoice request is made: the stop takes effect between documents, so 2 and 3 are
    // not sent, and the message names document 1 with its error and counts the two left.
    EXPECT_EQ(peer.bodiesOf("RegistTaxInvoice").size(), 1);
    EXPECT_EQ(control<QLabel>(&window, "LabelInfo")->text(), "전송결과: 완료(0), 실패(1)");
    EXPECT_EQ(messages.lastText(), "보내지 못한 문서 1건:\r1: 권한 없음\r\r전송을 중단했습니다. 남은 2건은 보내지 않았습니다.");
    EXPECT_TRUE(window.isEnabled());

    messages.clear();
    // F8 checks only document 4, the single 연동완료 one, and reports the count by outcome. The list
    // then shows documents 1 to 3 as targets again.
    ASSERT_TRUE(click(&window, "상태확인[F8]"));
    EXPECT_EQ(messages.lastText(), "연동완료 문서 1건 중 1건의 상태를 확인했습니다.\r발행완료 1건");
    EXPECT_EQ(stateOf("4"), "발행완료|zt8|2024.05.03발행완료");
    EXPECT_EQ(control<QLabel>(&window, "LabelInfo")->text(), "전송대상은 다음과 같습니다");
    EXPECT_EQ(control<QLabel>(&window, "LabelCount")->text(), "3 건");
    QStringList listed;
    for (const std::uint32_t record : TargetRecords(window.headers())) {
        ASSERT_TRUE(window.headers().go(record).ok());
        listed << window.headers().trimmed("KVTAX01");
    }
    EXPECT_EQ(listed, (QStringList{"1", "2", "3"}));

    messages.clear();
    // F5 now sends 1, 2 and 3 without any message, bringing the RegistTaxInvoice bodies to 4.
    // There is no prompt, because no statement is attached.
    pressKey(&window, Qt::Key_F5);
    EXPECT_EQ(control<QLabel>(&window, "LabelInfo")->text(), "전송결과: 완료(3), 실패(0)");
    EXPECT_EQ(control<QLabel>(&window, "LabelCount")->text(), "0 건");
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join("|").toStdString();
    EXPECT_TRUE(asked.isEmpty());

    // With the statement attached the password is needed: asked, and a refusal sends nothing.
    program.writeSettings("KVETAX.INI", "[ETAX]\nNO=123-45-67890\nID=myid\nFILE=Y\n");
    addDocuments({{"5", "연동예정", "청구", ""}});
    window.FilterTargets();
    answer.reset();
    pressKey(&window, Qt::Key_F5);
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(peer.bodiesOf("RegistTaxInvoice").size(), 4);
    EXPECT_EQ(stateOf("5"), "연동예정||");
}

// Another PC: marks one document with its own tag (started by the test below).
TEST(TaxBaroMarkSeat, TakesAMark)
{
    // Runs only as the child process started by the test below, which passes the data folder and
    // document number through the environment. It writes tag 9998 under a lock, so the document no
    // longer carries the selection tag 1234.
    const QString dir = QString::fromLocal8Bit(qgetenv("NQ_BARO_TAKE_DIR"));
    if (dir.isEmpty())
        GTEST_SKIP() << "started by TheMarksTheWindowOpenedWithAreSentOrTheShopIsAsked";
    QtTable headers;
    ASSERT_TRUE(OpenTableKVTAX(dir, headers, false, false).ok());
    ASSERT_TRUE(headers.go(*FindDocument(headers, DocumentNumber(QString::fromLatin1(qgetenv("NQ_BARO_TAKE"))))).ok());
    ASSERT_TRUE(WriteLocked(headers, {{"KVTAX99", "9998"}}).ok());
}

// Started from three marked documents, the window sends those; when another PC took
// one of the marks after it opened, F5 first asks the list's question: no sends
// nothing, yes the two still marked.
TEST_F(TaxBaroWindow, TheMarksTheWindowOpenedWithAreSentOrTheShopIsAsked)
{
    program.writeSettings("KVETAX.INI", "[ETAX]\nMODE=OK\nNO=123-45-67890\nID=myid\n");
    addDocuments({{"1", "연동예정", "청구", ""}, {"2", "연동예정", "청구", ""}, {"3", "연동예정", "청구", ""},
                  {"4", "연동예정", "청구", ""}});
    {
        // Tags documents 1 to 3 with 1234 under a lock; the table closes at the end of this block,
        // before the window opens.
        QtTable headers;
        ASSERT_TRUE(OpenTableKVTAX(GetDataFolder(), headers, false, false).ok());
        for (const char* n : {"1", "2", "3"}) {
            ASSERT_TRUE(headers.go(*FindDocument(headers, DocumentNumber(n))).ok());
            ASSERT_TRUE(WriteLocked(headers, {{"KVTAX99", "1234"}}).ok());
        }
    }
    peer.result("CheckMgtNumIsExists", "2");
    peer.result("RegistTaxInvoice", "1");
    peer.result("GetTaxInvoiceState", "<BarobillState>3011</BarobillState>");
    // The window is opened for the documents carrying tag 1234, and told that 3 were selected.
    window.SelectionTag = QStringLiteral("1234");
    window.SelectionCount = 3;
    showActive(&window);
    EXPECT_EQ(control<QLabel>(&window, "LabelCount")->text(), "3 건");
    // Waits up to 30000 ms for the child and requires exit code 0, so document 2 is retagged
    // before F5.
    auto seat = startSeat("TaxBaroMarkSeat.TakesAMark", {{"NQ_BARO_TAKE_DIR", GetDataFolder()}, {"NQ_BARO_TAKE", "2"}});
    ASSERT_TRUE(seatFinished(*seat, 30000));
    ASSERT_EQ(seat->exitCode(), 0) << seat->readAll().toStdString();

    const QString question = "다른 곳에서 선택이 바뀌어 3건 중 2건만 선택되어 있습니다. 계속하겠습니까?";
    // With the answer no, F5 asks once and sends nothing. With yes, it sends 1 and 3, while 2
    // (retagged) and 4 (never tagged) stay 연동예정.
    messages.queueAnswer(false);
    pressKey(&window, Qt::Key_F5);
    EXPECT_EQ(messages.texts(), QStringList{question});
    EXPECT_TRUE(peer.bodiesOf("RegistTaxInvoice").isEmpty());
    messages.clear();
    messages.queueAnswer(true);
    pressKey(&window, Qt::Key_F5);
    EXPECT_EQ(messages.texts(), QStringList{question});
    EXPECT_EQ(peer.bodiesOf("RegistTaxInvoice").size(), 2);
    for (const char* sent : {"1", "3"})
        EXPECT_TRUE(stateOf(sent).startsWith("연동완료")) << sent;
    for (const char* kept : {"2", "4"})
        EXPECT_TRUE(stateOf(kept).startsWith("연동예정")) << kept;
}
