// Two PCs add to or change one list or one text at once: the family rows, the login
// users and the users window's switches, a memo (the memo window, the customer and
// company windows' panes, a bound memo field, a saved e-mail letter) and the planner's time
// slots. This PC begins its change, the other PC (a second process, through its own
// window, with keys) does its part and saves, then this PC saves. Read back from the
// files, both are kept, or this later save is refused with a message naming what
// and nothing of either is lost. One table: each save path against different parts,
// both adding, one adding while the other removes, and the same part.
#include "books/form_year_main.h"
#include "books/planner_days.h"
#include "companies/form_corp_main.h"
#include "customers/form_nq_point.h"
#include "invoices/form_sg_main.h"
#include "invoices/invoice_parties.h"
#include "messaging/form_kv_mail_message.h"
#include "owners/family.h"
#include "owners/form_kv_fam.h"
#include "owners/form_kv_memo.h"

#include "common/data/customer_tables.h"
#include "common/data/login_users.h"
#include "common/data/mail_tables.h"
#include "common/data/period_tables.h"
#include "common/data/person_keys.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/data/table_registry.h"
#include "common/settings/app_folders.h"
#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "common/settings/routines_files.h"
#include "common/widgets/entry_group.h"
#include "common/widgets/tx_edit.h"
#include "common/windows/form_kv_pass21.h"
#include "platform/clock.h"
#include "platform/path_resolver.h"
#include "support/seats.h"
#include "support/side_fixture.h"
#include "support/table_fixture.h"
#include "support/window_controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>

#include <cctype>
#include <functional>
#include <memory>
#include <vector>

using namespace nq;
using nq::test::addLastLine;
using nq::test::appendToLine;
using nq::test::click;
using nq::test::commitText;
using nq::test::control;
using nq::test::inNextModal;
using nq::test::keyTo;
using nq::test::pressKey;
using nq::test::removeLine;
using nq::test::showActive;
using nq::test::typeInto;
using nq::test::typeLeaving;

namespace {

// Both processes fix their clock at this moment, the fixture through its ScopedFixedClock and the
// seat through its own, so the planner's today and the birthdays' year 2026 are the same on both
// PCs.
const QDateTime kNow(QDate(2026, 6, 1), QTime(9, 0));
// The date of kNow in the planner's stored form; storeSlots writes its record under this date, and
// the planner checks read the slots back from it.
const QString kToday = QStringLiteral("2026.06.01");
// The customer and the company share the management number "7" but differ in kind, so each has its
// own memo file and its own record table, and the checks read them apart.
const Owner kOwner{OwnerKind::Customer, ManagementNumber("7")};
const Owner kCompany{OwnerKind::Company, ManagementNumber("7")};
const QString kName = QStringLiteral("홍길동");
// The refused memo cases only require that the single message contains this text, so the message
// may carry more words around it.
const char* const kRefusedMemo = "다른 PC에서 이 메모의 같은 줄을 고쳐 저장했습니다";

// ---- what both PCs do, through their windows -------------------------------------

// The family window of the customer: `type` fills its boxes, F12 saves (the other
// PC's save comes between when `other` is given).
void inFamily(const std::function<void(QWidget*)>& type, const std::function<void()>& other = {})
{
    // The window is a local, so it closes when the function returns. With `other` given, the other
    // PC runs after this PC's boxes are filled and before its F12, so the other save lands between
    // this PC's read and this PC's write.
    FormKVFam family;
    family.OwnerKey = kOwner;
    family.OwnerName = kName;
    showActive(&family);
    type(&family);
    if (other)
        other();
    pressKey(&family, Qt::Key_F12);
}

// The row number is appended to each box name, so row 2 fills xEditName2, xEditRel2 and
// xEditBirth2. The birthday is typed as eight digits, for example "20100505", which the checks
// read back as "2010.05.05".
void typeMember(QWidget* family, int row, const char* name, const char* relation, const char* birthday)
{
    const QString n = QString::number(row);
    typeInto(family, "xEditName" + n, QString::fromUtf8(name));
    typeInto(family, "xEditRel" + n, QString::fromUtf8(relation));
    typeInto(family, "xEditBirth" + n, QString::fromUtf8(birthday));
}

// The users window: `type` fills its boxes, 확인[F12] saves.
void inUsers(const std::function<void(QWidget*)>& type, const std::function<void()>& other = {})
{
    // This window saves through its 확인[F12] button, found by caption; if no such button is found
    // the ASSERT ends this helper, and the fixture's message and file checks then show what was
    // not saved.
    FormKVPass21 users;
    showActive(&users);
    type(&users);
    if (other)
        other();
    ASSERT_TRUE(click(&users, QStringLiteral("확인[F12]")));
}

void typeUser(QWidget* users, int slot, const char* name, const char* id)
{
    // The slot is zero-padded to two digits, so slot 3 gives "03" and the boxes xEditUserName03
    // and xEditUserID03.
    const QString n = QStringLiteral("%1").arg(slot, 2, 10, QLatin1Char('0'));
    typeInto(users, "xEditUserName" + n, QString::fromUtf8(name));
    typeInto(users, "xEditUserID" + n, QString::fromUtf8(id));
}

QString memoPath(const Owner& owner = kOwner)
{
    return joinPath(GetDataFolder(), owner.memoFile());
}

// The memo window of the customer (or `owner`): `edit` changes its box, F12 saves.
// Refused, the window stays open with the text typed here, which `refused` gets to see.
void inMemo(const std::function<void(QPlainTextEdit*)>& edit, const std::function<void()>& other = {},
            const std::function<void(QWidget*, QPlainTextEdit*)>& refused = {}, const Owner& owner = kOwner)
{
    // The owner's memo path is passed to the window here, and memoFile reads it back from the same
    // path, so a case's check always reads the file the window wrote.
    FormKVMemo memo;
    memo.RecordOwner = owner;
    memo.FileName = memoPath(owner);
    showActive(&memo);
    auto* box = memo.findChild<QPlainTextEdit*>();
    edit(box);
    if (other)
        other();
    // F12 comes after `other`, so this save always meets the file as the other PC left it.
    pressKey(&memo, Qt::Key_F12);
    // With `refused` given, the window is expected to stay open with its text; without it, a
    // successful save must close the window.
    if (refused)
        refused(&memo, box);
    else
        EXPECT_FALSE(memo.isVisible());
}

// A record window (the customer's, the company's, the invoice party's), F3, its memo
// changed, F12.
template <class Window>
void inPane(const char* paneName, const std::function<void(QPlainTextEdit*)>& edit, const std::function<void()>& other,
            const std::function<void(Window&, QPlainTextEdit*)>& after)
{
    // Each record window type is a local shown active; F3 puts it into change mode before the memo
    // pane is edited, and the pane is looked up by its object name.
    Window window;
    showActive(&window);
    pressKey(&window, Qt::Key_F3);
    auto* pane = control<QPlainTextEdit>(&window, paneName);
    edit(pane);
    if (other)
        other();
    // After this F12, `after` sees the same window and pane, so it can check the group's caption,
    // whether the change closed (조회) or stayed open (수정), and the text the pane shows.
    pressKey(&window, Qt::Key_F12);
    if (after)
        after(window, pane);
}

void inCustomerPane(const std::function<void(QPlainTextEdit*)>& edit, const std::function<void()>& other,
                    const std::function<void(FormNQPoint&, QPlainTextEdit*)>& after)
{
    inPane<FormNQPoint>("MemoNQM", edit, other, after);
}

void inCompanyPane(const std::function<void(QPlainTextEdit*)>& edit, const std::function<void()>& other,
                   const std::function<void(FormCorpMain&, QPlainTextEdit*)>& after)
{
    inPane<FormCorpMain>("MemoKVC", edit, other, after);
}

// The company's memo window.
void inCompanyMemo(const std::function<void(QPlainTextEdit*)>& edit)
{
    inMemo(edit, {}, {}, kCompany);
}

void inParty(const std::function<void(QPlainTextEdit*)>& edit, const std::function<void()>& other = {},
             const std::function<void(FormSGMain&, QPlainTextEdit*)>& after = {})
{
    inPane<FormSGMain>("Memo88", edit, other, after);
}

// The saved e-mail letters, F3 on the first, its text changed in the editor, F12.
void inLetter(const std::function<void(QPlainTextEdit*)>& edit, const std::function<void()>& other = {})
{
    // The letter editor is modal, so the handler is registered with inNextModal before F3 opens
    // it; the steps, the other PC and this PC's F12 all run inside that modal, before pressKey
    // returns.
    FormKVMailMessage letters;
    showActive(&letters);
    inNextModal([&](QWidget* editor) {
        edit(control<QPlainTextEdit>(editor, "MemoMail"));
        if (other)
            other();
        pressKey(editor, Qt::Key_F12);
    });
    pressKey(&letters, Qt::Key_F3);
}

// Today's planner: this PC types into a box, the other PC saves, this PC leaves the box.
void inPlanner(const QString& box, const QString& text, const std::function<void()>& other)
{
    FormYearMain planner;
    showActive(&planner);
    // typeInto leaves the focus in the box, so nothing is saved yet; only the Return below, after
    // the other PC has saved, makes this PC leave the box and write its change.
    typeInto(&planner, box, text);
    other();
    keyTo(control<TxEdit>(&planner, box), Qt::Key_Return);
    // Events queued by leaving the box are handled here, before reject closes the planner, so the
    // write is not lost with the window.
    QCoreApplication::processEvents();
    planner.reject();
}

// ---- what is stored ------------------------------------------------------------

// "slot:name/relation/birthday/note" of each family row of the customer, in slot order.
QStringList familyRows()
{
    // Rows are read in KVFAM01 order and only the customer's key is kept; each row becomes slot
    // (KVFAM02), name (KVFAM07), relation (KVFAM03), birthday (KVFAM04) and note (KVFAM06), as in
    // "1:홍아들/자/2000.04.04/메모".
    QtTable t;
    EXPECT_TRUE(OpenTableKVFAM(GetDataFolder(), t, false, false).ok());
    EXPECT_TRUE(t.setOrder("KVFAM01").ok());
    QStringList rows;
    for (xb::Status s = t.goTop(); s && !t.eof(); s = t.skip())
        if (t.text("KVFAM01") == kOwner.key())
            rows << t.text("KVFAM02") + ":" + t.trimmed("KVFAM07") + "/" + t.trimmed("KVFAM03") + "/" +
                        t.trimmed("KVFAM04") + "/" + t.trimmed("KVFAM06");
    return rows;
}

// "slot:relation:date" of each birthday anniversary of the customer, sorted.
QStringList birthdays()
{
    // No order is set on the anniversary table, so the rows are sorted before returning; the
    // checks then do not depend on the order in which either PC appended them.
    QtTable t;
    EXPECT_TRUE(OpenTableKVMS(GetDataFolder(), t, false, false).ok());
    QStringList rows;
    for (xb::Status s = t.goTop(); s && !t.eof(); s = t.skip())
        if (t.text("KVMS01") == kOwner.key())
            rows << t.trimmed("KVMS07") + ":" + t.trimmed("KVMS08") + ":" + t.trimmed("KVMS02");
    rows.sort();
    return rows;
}

// "slot:name/id" of every user but the administrator.
QStringList users()
{
    // The loop starts at slot 2 because index 0 holds the administrator; slot n is read at index n
    // - 1. A failed read stops the loop at once, so a bad read gives an empty list as well as the
    // EXPECT failure.
    QtTable t;
    const xb::Result<LoginSlots> read = ReadLoginUsers(t);
    EXPECT_TRUE(read.ok());
    QStringList filled;
    for (int n = 2; read && n <= kLoginSlots; ++n) {
        const UserRec& u = (*read)[std::size_t(n - 1)];
        // A slot counts when either its name or its ID is filled; one emptied of both, as in the
        // add-and-remove case, drops out of the list.
        if (!u.UserName.isEmpty() || !u.UserID.isEmpty())
            filled << QStringLiteral("%1:%2/%3").arg(n).arg(u.UserName, u.UserID);
    }
    return filled;
}

QString memoFile(const Owner& owner = kOwner)
{
    // Lines are joined with "|", so an empty last line shows as a trailing "|", as in "첫째 줄 이
    // PC|둘째 줄|셋째 줄 다른 PC|", and an empty middle line as "||".
    QStringList lines;
    LoadListFile(lines, memoPath(owner));
    return lines.join('|');
}

QString companyMemoFile()
{
    // The company's file differs from the customer's although both numbers are "7"; the kind in
    // the Owner makes the difference.
    return memoFile(kCompany);
}

// A memo field of the first record, "|" between lines.
QString memoField(xb::Status (*open)(const QString&, QtTable&, bool, bool), const char* field)
{
    // Only the first record is read. Line ends are normalized first, so a memo stored with "\r\n"
    // (the invoice party's) and one stored with "\n" (the letter's) both compare as "|"-joined
    // lines.
    QtTable t;
    EXPECT_TRUE(open(GetDataFolder(), t, false, false).ok());
    EXPECT_TRUE(t.goTop().ok());
    return t.memo(field).replace("\r\n", "\n").split('\n').join('|');
}

// ---- what both PCs read first ----------------------------------------------------

void storeFamily(std::initializer_list<FamilyMember> members)
{
    // FamilySlots is a fixed array: the members fill its first slots in order and the other slots
    // stay as constructed, so storeFamily({kSon}) puts the son in slot 1 with every other slot
    // empty.
    FamilySlots held;
    std::copy(members.begin(), members.end(), held.begin());
    ASSERT_TRUE(SaveFamily(kOwner, kName, {}, held).ok());
}

// The son's birthday puts a planner line on 2026.04.04; the family checks expect that day's line
// to be gone ("-") once his birthday is changed or his row removed.
const FamilyMember kSon{QStringLiteral("홍아들"), QStringLiteral("자"), QStringLiteral("2000.04.04"),
                        QStringLiteral("양"), QStringLiteral("메모")};

// The administrator (with an ID and a password, unless `withoutAdministrator`) and
// 홍길동 in slot 2.
void storeUsers(bool withoutAdministrator = false)
{
    QtTable t;
    // The stored slots are read first and only the named fields are replaced, so whatever else the
    // table holds is written back unchanged.
    xb::Result<LoginSlots> read = ReadLoginUsers(t);
    ASSERT_TRUE(read.ok());
    LoginSlots held = *read;
    // Without the administrator, slot 1 stays as read, which lets the switches case have the other
    // PC set the administrator's ID and password itself.
    if (!withoutAdministrator) {
        held[0].UserID = "admin";
        held[0].UserPass = HashPassword("1234");
    }
    // Index 1 is login slot 2; 홍길동 with ID "hong" is the user the users cases change or keep, as
    // "2:홍길동/hong".
    held[1].UserName = QStringLiteral("홍길동");
    held[1].UserID = "hong";
    held[1].UserEna = QString::fromUtf16(kActive);
    ASSERT_TRUE(WriteLoginUsers(t, held).ok());
}

void storeMemo()
{
    ASSERT_TRUE(SaveMemoFile(QStringList{"첫째 줄", "둘째 줄", "셋째 줄"}, memoPath()).ok());
}

void storeCompanyMemo()
{
    // The same three lines in the company's memo file, so the company cases expect the same
    // results as the customer's.
    ASSERT_TRUE(SaveMemoFile(QStringList{"첫째 줄", "둘째 줄", "셋째 줄"}, memoPath(kCompany)).ok());
}

void storeParty()
{
    // The party record is added first, then reopened to write its memo field: the record is locked
    // before setMemo, and unlocked before commit, as in the other stores.
    test::addRecord("JHDOC.DBF", {{"JHDOC01", PartyNumber("1")}, {"JHDOC03", QStringLiteral("가나상사")}});
    QtTable t;
    ASSERT_TRUE(OpenTableJHDOC(GetDataFolder(), t, false, false).ok());
    ASSERT_TRUE(t.goTop().ok());
    ASSERT_TRUE(t.lockRecord().ok());
    // Lines are separated by "\r\n" here; memoField normalizes them when the checks read the field
    // back.
    ASSERT_TRUE(t.setMemo("JHDOC88", "첫째 줄\r\n둘째 줄\r\n셋째 줄").ok());
    ASSERT_TRUE(t.unlockRecord().ok());
    ASSERT_TRUE(t.commit().ok());
}

void storeLetter()
{
    QtTable t;
    ASSERT_TRUE(OpenTableKVMAIL(GetDataFolder(), t, false, false).ok());
    // The letter is appended to an empty mail table, so it is the first record both inLetter's F3
    // and memoField reach.
    ASSERT_TRUE(t.append().ok());
    ASSERT_TRUE(t.setText(kvmail::Group, "안내").ok());
    ASSERT_TRUE(t.setText(kvmail::Title, "인사").ok());
    // This body uses "\n" only, and its last line has no line end, so the letter check has no
    // trailing "|".
    ASSERT_TRUE(t.setMemo(kvmail::Body, "안녕하세요\n둘째 줄\n셋째 줄").ok());
    ASSERT_TRUE(t.unlockRecord().ok());
    ASSERT_TRUE(t.commit().ok());
}

// Today in the planner with these "HH:MM", text pairs in its first slots.
void storeSlots(std::initializer_list<std::pair<const char*, const char*>> pairs)
{
    // One record for today in the 2026 schedule table, as the planner shows under the fixed clock.
    QtTable t;
    ASSERT_TRUE(OpenTableScheduleYear(GetDataFolder(), t, false, false, 2026).ok());
    ASSERT_TRUE(t.append().ok());
    ASSERT_TRUE(t.setText("DATE", kToday).ok());
    int i = 0;
    for (const auto& [time, text] : pairs) {
        // Both fields of a pair use the same index, because i is only incremented in the second
        // call: the first pair goes to slot 0's time and text, the second to slot 1's.
        ASSERT_TRUE(t.setText(SlotTimeField(i), QString::fromUtf8(time)).ok());
        ASSERT_TRUE(t.setText(SlotTextField(i++), QString::fromUtf8(text)).ok());
    }
    ASSERT_TRUE(t.unlockRecord().ok());
    ASSERT_TRUE(t.commit().ok());
}

// ---- the table -------------------------------------------------------------------

// One case: what both PCs read first (`fill`), this PC's play (it opens its window,
// begins its change, lets the other PC do `theirs` by calling `other`, and saves),
// what is stored then, and the message this PC's save gives (empty: none).
struct ListCase {
    // The case name is also how the other process finds its part of the case, and the source of
    // the test's name.
    const char* name;
    std::function<void()> fill;
    std::function<void()> theirs;
    std::function<void(const std::function<void()>& other)> mine;
    std::function<void()> check;
    // Left empty, the case expects no message at all from this PC's save; given, exactly one
    // message containing this text.
    const char* refusal = "";
};

// The vector is rebuilt on each call; the test picks a case by its index, the seat by its name, so
// the order must not change between the two processes and each name must be unique, since the seat
// runs every case whose name matches.
std::vector<ListCase> listCases()
{
    return {
        // The family rows.
        {"family: different parts of one member", [] { storeFamily({kSon}); },
         [] { inFamily([](QWidget* w) { typeInto(w, "xEditBirth1", "20000707"); }); },
         [](const auto& other) { inFamily([](QWidget* w) { typeInto(w, "xEditName1", "홍큰아들"); }, other); },
         [] {
             // The name from this PC and the birthday from the other PC end up in one row, with
             // relation and note as they were stored.
             EXPECT_EQ(familyRows(), QStringList{"1:홍큰아들/자/2000.07.07/메모"});
             EXPECT_EQ(birthdays(), QStringList{"1:자:2000.07.07"});
             // The birthday's planner line moves with the merged birthday, 2000.07.07 giving the
             // line on 2026.07.07, and the old day 2026.04.04 is left without one.
             EXPECT_EQ(test::plannerMemo("2026.07.07"), "(생일기념/자)홍길동");
             EXPECT_EQ(test::plannerMemo("2026.04.04"), "-");
         }},
        {"family: both add a member in the first empty row", [] {},
         [] { inFamily([](QWidget* w) { typeMember(w, 1, "홍삼촌", "삼촌", "19700303"); }); },
         [](const auto& other) {
             inFamily([](QWidget* w) { typeMember(w, 1, "홍딸", "딸", "20100505"); }, other);
         },
         [] {
             // Both PCs typed into row 1: the other PC's member, saved first, keeps slot 1, and
             // this PC's member is stored in slot 2 with its own birthday and planner line.
             EXPECT_EQ(familyRows(), (QStringList{"1:홍삼촌/삼촌/1970.03.03/", "2:홍딸/딸/2010.05.05/"}));
             EXPECT_EQ(birthdays(), (QStringList{"1:삼촌:1970.03.03", "2:딸:2010.05.05"}));
             EXPECT_EQ(test::plannerMemo("2026.03.03"), "(생일기념/삼촌)홍길동");
             EXPECT_EQ(test::plannerMemo("2026.05.05"), "(생일기념/딸)홍길동");
         }},
        {"family: one adds a member while the other removes one", [] { storeFamily({kSon}); },
         [] { inFamily([](QWidget* w) { typeInto(w, "xEditBirth1", "00000000"); }); },
         [](const auto& other) {
             inFamily([](QWidget* w) { typeMember(w, 2, "홍딸", "딸", "20100505"); }, other);
         },
         [] {
             // The son removed by the other PC stays removed, and this PC's member keeps the slot
             // 2 it was typed into rather than moving up to slot 1.
             EXPECT_EQ(familyRows(), QStringList{"2:홍딸/딸/2010.05.05/"});
             EXPECT_EQ(birthdays(), QStringList{"2:딸:2010.05.05"});
             EXPECT_EQ(test::plannerMemo("2026.04.04"), "-");
             EXPECT_EQ(test::plannerMemo("2026.05.05"), "(생일기념/딸)홍길동");
         }},
        {"family: both change one member's note (the later save stands)", [] { storeFamily({kSon}); },
         [] { inFamily([](QWidget* w) { typeInto(w, "xEditNote1", "다른 PC"); }); },
         [](const auto& other) { inFamily([](QWidget* w) { typeInto(w, "xEditNote1", "이 PC"); }, other); },
         [] { EXPECT_EQ(familyRows(), QStringList{"1:홍아들/자/2000.04.04/이 PC"}); }},

        // The login users and the window's switches.
        {"users: different parts of one user", [] { storeUsers(); },
         [] { inUsers([](QWidget* w) { typeInto(w, "xEditUserID02", "hong2"); }); },
         [](const auto& other) { inUsers([](QWidget* w) { typeInto(w, "xEditUserName02", "홍길순"); }, other); },
         [] { EXPECT_EQ(users(), QStringList{"2:홍길순/hong2"}); }},
        {"users: both add a user in the first empty slot", [] { storeUsers(); },
         [] { inUsers([](QWidget* w) { typeUser(w, 3, "최영희", "choi"); }); },
         [](const auto& other) { inUsers([](QWidget* w) { typeUser(w, 3, "김철수", "kim"); }, other); },
         [] { EXPECT_EQ(users(), (QStringList{"2:홍길동/hong", "3:최영희/choi", "4:김철수/kim"})); }},
        {"users: one adds a user while the other removes one", [] { storeUsers(); },
         [] { inUsers([](QWidget* w) { typeUser(w, 2, "", ""); }); },
         [](const auto& other) { inUsers([](QWidget* w) { typeUser(w, 3, "김철수", "kim"); }, other); },
         [] { EXPECT_EQ(users(), QStringList{"3:김철수/kim"}); }},
        {"users: both rename one user (the later save stands)", [] { storeUsers(); },
         [] { inUsers([](QWidget* w) { typeInto(w, "xEditUserName02", "홍다른"); }); },
         [](const auto& other) { inUsers([](QWidget* w) { typeInto(w, "xEditUserName02", "홍이PC"); }, other); },
         [] { EXPECT_EQ(users(), QStringList{"2:홍이PC/hong"}); }},
        {"users: both add a user with one ID: refused", [] { storeUsers(); },
         [] { inUsers([](QWidget* w) { typeUser(w, 3, "최영희", "choi"); }); },
         [](const auto& other) { inUsers([](QWidget* w) { typeUser(w, 3, "최철수", "CHOI"); }, other); },
         [] { EXPECT_EQ(users(), (QStringList{"2:홍길동/hong", "3:최영희/choi"})); },
         "3번과 4번 사용자의 아이디가 같습니다"},
        {"users: the other PC's switches and administrator stay", [] { storeUsers(true); },
         [] {
             // The other PC sets the administrator's ID and password and clicks both switches,
             // while this PC only renames user 2; this PC's later save must not write back the
             // switches or the administrator it read before.
             inUsers([](QWidget* w) {
                 typeInto(w, "xEditUserID01", "admin");
                 typeInto(w, "xEditUserPass01", "1234");
                 ASSERT_TRUE(click(w, "CheckBoxPassNoUse"));   // the login on
                 ASSERT_TRUE(click(w, "CheckBoxSeekLogOk"));   // searches logged
             });
         },
         [](const auto& other) { inUsers([](QWidget* w) { typeInto(w, "xEditUserName02", "홍길순"); }, other); },
         [] {
             // SetUp wrote "Y", and the other PC's click turned it to "N"; this PC's save leaves
             // both switches as the other PC stored them.
             EXPECT_EQ(ReadPassNoUse(), "N");
             EXPECT_EQ(ReadSeekLogOk(), "Y");
             EXPECT_EQ(users(), QStringList{"2:홍길순/hong"});
             QtTable t;
             const xb::Result<LoginSlots> read = ReadLoginUsers(t);
             ASSERT_TRUE(read.ok());
             EXPECT_EQ((*read)[0].UserID, "admin");
             // The password is stored hashed, so it is compared with PasswordMatches rather than
             // as text.
             EXPECT_TRUE(PasswordMatches((*read)[0].UserPass, "1234"));
         }},

        // The memo window.
        {"memo: different lines", storeMemo, [] { inMemo([](auto* box) { appendToLine(box, 3, " 다른 PC"); }); },
         [](const auto& other) { inMemo([](auto* box) { appendToLine(box, 1, " 이 PC"); }, other); },
         [] { EXPECT_EQ(memoFile(), "첫째 줄 이 PC|둘째 줄|셋째 줄 다른 PC|"); }},
        {"memo: both add a line", storeMemo, [] { inMemo([](auto* box) { commitText(box, "다른 PC 줄"); }); },
         [](const auto& other) { inMemo([](auto* box) { commitText(box, "이 PC 줄"); }, other); },
         [] { EXPECT_EQ(memoFile(), "첫째 줄|둘째 줄|셋째 줄|다른 PC 줄|이 PC 줄"); }},
        {"memo: one adds a line while the other removes one", storeMemo,
         [] { inMemo([](auto* box) { removeLine(box, 2); }); },
         [](const auto& other) { inMemo([](auto* box) { commitText(box, "이 PC 줄"); }, other); },
         [] { EXPECT_EQ(memoFile(), "첫째 줄|셋째 줄||이 PC 줄"); }},
        {"memo: both change one line: refused, the text stays on screen", storeMemo,
         [] { inMemo([](auto* box) { appendToLine(box, 1, " 다른 PC"); }); },
         [](const auto& other) {
             inMemo([](auto* box) { appendToLine(box, 1, " 이 PC"); }, other, [](QWidget* window, QPlainTextEdit* box) {
                 EXPECT_TRUE(window->isVisible());
                 EXPECT_EQ(box->toPlainText(), "첫째 줄 이 PC\n둘째 줄\n셋째 줄\n");
             });
         },
         [] { EXPECT_EQ(memoFile(), "첫째 줄 다른 PC|둘째 줄|셋째 줄|"); }, kRefusedMemo},

        // The customer window's memo pane (the other PC uses the memo window).
        {"customer pane: different lines", storeMemo, [] { inMemo([](auto* box) { appendToLine(box, 3, " 다른 PC"); }); },
         [](const auto& other) {
             inCustomerPane([](auto* pane) { appendToLine(pane, 1, " 이 PC"); }, other,
                            [](FormNQPoint& w, QPlainTextEdit* pane) {
                                EXPECT_EQ(w.group().caption(), "조회");
                                EXPECT_EQ(pane->toPlainText(), "첫째 줄 이 PC\n둘째 줄\n셋째 줄 다른 PC\n");
                            });
         },
         [] { EXPECT_EQ(memoFile(), "첫째 줄 이 PC|둘째 줄|셋째 줄 다른 PC|"); }},
        {"customer pane: both change one line: refused, the change stays open", storeMemo,
         [] { inMemo([](auto* box) { appendToLine(box, 1, " 다른 PC"); }); },
         [](const auto& other) {
             inCustomerPane([](auto* pane) { appendToLine(pane, 1, " 이 PC"); }, other,
                            [](FormNQPoint& w, QPlainTextEdit* pane) {
                                // Refused, the window stays in 수정 with this PC's own text in the
                                // pane, without the other PC's change.
                                EXPECT_EQ(w.group().caption(), "수정");
                                EXPECT_EQ(pane->toPlainText(), "첫째 줄 이 PC\n둘째 줄\n셋째 줄");
                            });
         },
         [] { EXPECT_EQ(memoFile(), "첫째 줄 다른 PC|둘째 줄|셋째 줄|"); }, kRefusedMemo},
        {"customer pane: both add a line", storeMemo, [] { inMemo([](auto* box) { commitText(box, "다른 PC 줄"); }); },
         [](const auto& other) {
             inCustomerPane([](auto* pane) { addLastLine(pane, "이 PC 줄"); }, other,
                            [](FormNQPoint& w, QPlainTextEdit*) { EXPECT_EQ(w.group().caption(), "조회"); });
         },
         [] { EXPECT_EQ(memoFile(), "첫째 줄|둘째 줄|셋째 줄|다른 PC 줄|이 PC 줄"); }},
        {"customer pane: one adds a line while the other removes one", storeMemo,
         [] { inMemo([](auto* box) { removeLine(box, 2); }); },
         [](const auto& other) {
             inCustomerPane([](auto* pane) { addLastLine(pane, "이 PC 줄"); }, other,
                            [](FormNQPoint& w, QPlainTextEdit*) { EXPECT_EQ(w.group().caption(), "조회"); });
         },
         [] { EXPECT_EQ(memoFile(), "첫째 줄|셋째 줄||이 PC 줄"); }},

        // The company window's memo pane (the other PC uses the company's memo window).
        {"company pane: different lines", storeCompanyMemo,
         [] { inCompanyMemo([](auto* box) { appendToLine(box, 3, " 다른 PC"); }); },
         [](const auto& other) {
             inCompanyPane([](auto* pane) { appendToLine(pane, 1, " 이 PC"); }, other,
                           [](FormCorpMain& w, QPlainTextEdit* pane) {
                               EXPECT_EQ(w.group().caption(), "조회");
                               EXPECT_EQ(pane->toPlainText(), "첫째 줄 이 PC\n둘째 줄\n셋째 줄 다른 PC\n");
                           });
         },
         [] { EXPECT_EQ(companyMemoFile(), "첫째 줄 이 PC|둘째 줄|셋째 줄 다른 PC|"); }},
        {"company pane: both add a line", storeCompanyMemo,
         [] { inCompanyMemo([](auto* box) { commitText(box, "다른 PC 줄"); }); },
         [](const auto& other) {
             // An empty lambda is still passed, so inPane calls it; the file check below carries
             // the case.
             inCompanyPane([](auto* pane) { addLastLine(pane, "이 PC 줄"); }, other, [](FormCorpMain&, QPlainTextEdit*) {});
         },
         [] { EXPECT_EQ(companyMemoFile(), "첫째 줄|둘째 줄|셋째 줄|다른 PC 줄|이 PC 줄"); }},
        {"company pane: one adds a line while the other removes one", storeCompanyMemo,
         [] { inCompanyMemo([](auto* box) { removeLine(box, 2); }); },
         [](const auto& other) {
             inCompanyPane([](auto* pane) { addLastLine(pane, "이 PC 줄"); }, other, [](FormCorpMain&, QPlainTextEdit*) {});
         },
         [] { EXPECT_EQ(companyMemoFile(), "첫째 줄|셋째 줄||이 PC 줄"); }},
        {"company pane: both change one line: refused, the change stays open", storeCompanyMemo,
         [] { inCompanyMemo([](auto* box) { appendToLine(box, 1, " 다른 PC"); }); },
         [](const auto& other) {
             inCompanyPane([](auto* pane) { appendToLine(pane, 1, " 이 PC"); }, other,
                           [](FormCorpMain& w, QPlainTextEdit* pane) {
                               EXPECT_EQ(w.group().caption(), "수정");
                               EXPECT_EQ(pane->toPlainText(), "첫째 줄 이 PC\n둘째 줄\n셋째 줄");
                           });
         },
         [] { EXPECT_EQ(companyMemoFile(), "첫째 줄 다른 PC|둘째 줄|셋째 줄|"); }, kRefusedMemo},

        // A memo field bound in a record window: the invoice party's memo.
        {"invoice party memo: different lines", storeParty,
         [] { inParty([](auto* memo) { appendToLine(memo, 3, " 다른 PC"); }); },
         [](const auto& other) { inParty([](auto* memo) { addLastLine(memo, "이 PC 줄"); }, other); },
         [] { EXPECT_EQ(memoField(OpenTableJHDOC, "JHDOC88"), "첫째 줄|둘째 줄|셋째 줄 다른 PC|이 PC 줄"); }},
        {"invoice party memo: both change one line: refused", storeParty,
         [] { inParty([](auto* memo) { appendToLine(memo, 2, " 다른 PC"); }); },
         [](const auto& other) {
             inParty([](auto* memo) { removeLine(memo, 2); }, other, [](FormSGMain&, QPlainTextEdit* memo) {
                 EXPECT_EQ(memo->toPlainText(), "첫째 줄\n셋째 줄");
             });
         },
         [] { EXPECT_EQ(memoField(OpenTableJHDOC, "JHDOC88"), "첫째 줄|둘째 줄 다른 PC|셋째 줄"); }, kRefusedMemo},

        // A saved e-mail letter's text.
        {"e-mail letter: different lines", storeLetter,
         [] { inLetter([](auto* memo) { appendToLine(memo, 3, " 다른 PC"); }); },
         [](const auto& other) { inLetter([](auto* memo) { appendToLine(memo, 1, " 이 PC"); }, other); },
         [] { EXPECT_EQ(memoField(OpenTableKVMAIL, kvmail::Body), "안녕하세요 이 PC|둘째 줄|셋째 줄 다른 PC"); }},

        // The planner's time slots.
        {"planner: this PC a slot's text, the other its time", [] { storeSlots({{"14:00", "회의"}}); },
         [] {
             // The other PC changes only the time of slot 1, 14:00 to 15:00; leaving the box saves
             // it.
             FormYearMain planner;
             showActive(&planner);
             typeLeaving(&planner, "xEditH01", "1500");
             planner.reject();
         },
         [](const auto& other) { inPlanner("xEditT01", "회의 취소", other); },
         [] { EXPECT_EQ(test::plannerSlots(kToday), QStringList{"15:00 회의 취소"}); }},
        {"planner: a slot moved before another of the same text", [] { storeSlots({{"09:00", "회의"}, {"14:00", "회의"}}); },
         [] {
             // The second 회의 slot moves from 14:00 to 08:00 and sorts before 09:00; this PC's text
             // must follow the moved slot, not the first slot with the same text.
             FormYearMain planner;
             showActive(&planner);
             typeLeaving(&planner, "xEditH02", "0800");
             planner.reject();
         },
         [](const auto& other) { inPlanner("xEditT02", "회의 취소", other); },
         [] { EXPECT_EQ(test::plannerSlots(kToday), (QStringList{"08:00 회의 취소", "09:00 회의"})); }},
        {"planner: one fills a slot while the other empties one", [] { storeSlots({{"14:00", "회의"}}); },
         [] {
             // The other PC empties slot 1's text and then its time, so the day is left with no
             // filled slot.
             FormYearMain planner;
             showActive(&planner);
             typeLeaving(&planner, "xEditT01", "");
             typeLeaving(&planner, "xEditH01", "");
             planner.reject();
         },
         [](const auto& other) {
             FormYearMain planner;
             showActive(&planner);
             // This PC's time goes into slot 2; with slot 1 emptied by the other PC, the result is
             // a single slot 12:00 without text.
             typeInto(&planner, "xEditH02", "1200");
             other();
             keyTo(control<TxEdit>(&planner, "xEditH02"), Qt::Key_Return);
             QCoreApplication::processEvents();
             planner.reject();
         },
         [] { EXPECT_EQ(test::plannerSlots(kToday), QStringList{"12:00"}); }},
        {"planner: both change a slot's text (the later save stands)", [] { storeSlots({{"14:00", "회의"}}); },
         [] {
             // Both PCs change the text of slot 1; this PC saves later and its text is the one
             // stored.
             FormYearMain planner;
             showActive(&planner);
             typeLeaving(&planner, "xEditT01", "회의 연기");
             planner.reject();
         },
         [](const auto& other) { inPlanner("xEditT01", "회의 취소", other); },
         [] { EXPECT_EQ(test::plannerSlots(kToday), QStringList{"14:00 회의 취소"}); }},
    };
}

// The parameter is an index into listCases().
class TwoPCLists : public test::DataFolderTest, public ::testing::WithParamInterface<std::size_t> {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        test::createRegisteredTables(dataDir());
        ASSERT_TRUE(WritePassNoUse("Y").ok());   // every right granted
        // The customer's record, which the customer window and its memo pane open with F3, and
        // which AMemoFileThatCannotBeWrittenLeavesTheRecordUnsaved reads back by name.
        test::addRecord("NQM.DBF", {{"KVM05", kOwner.number}, {"KVM01", kName}});
        // The company's record, in its own table under the same number as the customer.
        test::addRecord("KVC.DBF", {{"KVM05", kCompany.number}, {"KVM01", QStringLiteral("가나상사")}});
    }

    // The other PC does its part of the case (TwoPCListsSeat below) and has
    // finished when this returns.
    void otherPC(const char* name)
    {
        // The seat is a second process running TwoPCListsSeat.DoesItsPart; the environment gives
        // it this program folder and the case name, and it must finish within 60000 ms with exit
        // code 0, its output shown otherwise.
        auto seat = test::startSeat("TwoPCListsSeat.DoesItsPart",
                                    {{"NQ_LISTS_PROGRAM", programDir()}, {"NQ_LISTS_CASE", QString::fromUtf8(name)}});
        ASSERT_TRUE(seat->waitForFinished(60000));
        EXPECT_EQ(seat->exitCode(), 0) << seat->readAll().toStdString();
    }

    // This process's clock is fixed for the fixture's lifetime; the seat fixes its own to the same
    // moment.
    ScopedFixedClock clock{kNow};
    MessageRecorder messages;
};

TEST_P(TwoPCLists, BothAreKeptOrTheLaterSaveIsRefusedByName)
{
    // The case is copied by index, so its functions stay valid for the whole test.
    const ListCase c = listCases()[GetParam()];
    SCOPED_TRACE(c.name);
    c.fill();
    // The other PC is given the case's name, which the seat matches against the same list.
    c.mine([&] { otherPC(c.name); });
    c.check();
    if (QByteArray(c.refusal).isEmpty()) {
        EXPECT_EQ(messages.count(), 0) << messages.texts().join(" | ").toStdString();
    } else {
        // A refusal must come as exactly one message; ASSERT stops before reading lastText when
        // there is none.
        ASSERT_EQ(messages.count(), 1) << messages.texts().join(" | ").toStdString();
        EXPECT_TRUE(messages.lastText().contains(QString::fromUtf8(c.refusal))) << messages.lastText().toStdString();
    }
}

// A record window's memo file is written within the record's save, while the lock it
// was merged under is held, so no other PC's memo save comes between: a memo file that
// cannot be written refuses the whole save, the name typed beside it is not stored
// either, and the change stays open with what was typed.
TEST_F(TwoPCLists, AMemoFileThatCannotBeWrittenLeavesTheRecordUnsaved)
{
    // Reads KVM01 of the first record, the only record each table holds at this point.
    const auto storedName = [](xb::Status (*open)(const QString&, QtTable&, bool, bool)) {
        QtTable t;
        EXPECT_TRUE(open(GetDataFolder(), t, false, false).ok());
        EXPECT_TRUE(t.goTop().ok());
        return t.trimmed("KVM01");
    };
    for (const Owner& owner : {kOwner, kCompany})
        ASSERT_TRUE(QDir().mkpath(memoPath(owner)));   // the memo file's place taken by a folder
    // The name is typed into the window that holds the pane, so one save carries both the record's
    // name and its memo.
    const auto nameAndMemo = [](QPlainTextEdit* pane) {
        typeInto(pane->window(), "xEditKVM01", "새이름");
        addLastLine(pane, "이 PC 줄");
    };
    // The refused save leaves the window in 수정, and the stored name is still the one from SetUp.
    inCustomerPane(nameAndMemo, {}, [](FormNQPoint& w, QPlainTextEdit*) { EXPECT_EQ(w.group().caption(), "수정"); });
    EXPECT_EQ(storedName(OpenTableNQM), kName);
    inCompanyPane(nameAndMemo, {}, [](FormCorpMain& w, QPlainTextEdit*) { EXPECT_EQ(w.group().caption(), "수정"); });
    EXPECT_EQ(storedName(OpenTableKVC), "가나상사");
    // One message per window, two in all, each naming the memo file that could not be saved.
    ASSERT_EQ(messages.count(), 2) << messages.texts().join(" | ").toStdString();
    for (const QString& said : messages.texts())
        EXPECT_TRUE(said.contains("메모파일을 저장하지 못했습니다")) << said.toStdString();

    // A new customer's memo is written in its save too: a character the file cannot
    // hold adds no customer without it.
    messages.clear();
    FormNQPoint customer;
    showActive(&customer);
    // F2 begins a new customer, with an empty record and memo pane.
    pressKey(&customer, Qt::Key_F2);
    typeInto(&customer, "xEditKVM01", "새고객");
    auto* pane = control<QPlainTextEdit>(&customer, "MemoNQM");
    pane->setFocus();
    // The text is committed the way the input method commits it, ending in a character outside the
    // Basic Multilingual Plane.
    commitText(pane, "웃음 \U0001F600");
    pressKey(&customer, Qt::Key_F12);
    // The window stays in 입력, and the table still has only the customer from SetUp, so no new
    // record was added.
    EXPECT_EQ(customer.group().caption(), "입력");
    EXPECT_EQ(test::liveRows("NQM.DBF"), 1);
    ASSERT_EQ(messages.count(), 1) << messages.texts().join(" | ").toStdString();
    // The message must be exactly kMemoNotStorable, not only contain it.
    EXPECT_EQ(messages.lastText(), QString::fromUtf8(kMemoNotStorable));
}

// One test per case, from 0 to the number of cases; each test is named from its case's name
// through caseTestName.
INSTANTIATE_TEST_SUITE_P(SavePaths, TwoPCLists, ::testing::Range<std::size_t>(0, listCases().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             return test::caseTestName(std::string(listCases()[info.param].name));
                         });

// The other PC of the test above, through its own window.
TEST(TwoPCListsSeat, DoesItsPart)
{
    // Run without NQ_LISTS_PROGRAM, as in a normal test run, the seat skips itself and does
    // nothing.
    const QString program = qEnvironmentVariable("NQ_LISTS_PROGRAM");
    if (program.isEmpty())
        GTEST_SKIP() << "started by the two-PC list tests";
    // The seat uses the program folder the parent passed, so both processes work on the same data.
    setProgramFolder(program);
    ScopedFixedClock clock{kNow};
    MessageRecorder messages;
    const QByteArray name = qEnvironmentVariable("NQ_LISTS_CASE").toUtf8();
    bool found = false;
    // Every case with the matching name runs its `theirs`; the loop does not stop at the first
    // match.
    for (const ListCase& c : listCases())
        if (name == c.name) {
            found = true;
            c.theirs();
        }
    // An unknown name fails the seat, and the parent then sees a nonzero exit code.
    EXPECT_TRUE(found) << name.toStdString();
    // The other PC's own save must give no message; only this PC's later save may be refused.
    EXPECT_EQ(messages.count(), 0) << messages.texts().join(" | ").toStdString();
}

} // namespace
