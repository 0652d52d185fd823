// The call history over the archive and the live log (the cap keeps the newest,
// colours, rights, F3 to F7, the re-lookup that writes a memo only where the table
// has one, the workbook read back), the bulk delete and its refusals, the yearly
// count's grid and report (on the canvas and in a PDF), and the call window's grid
// menu items that open them.
#include "caller/call_history.h"
#include "caller/form_kv_caller_all.h"
#include "caller/form_kv_caller_comp.h"
#include "caller/form_kv_caller_main.h"
#include "caller/form_kv_caller_sum.h"
#include "caller/kv_prt32.h"

#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/settings/data_folder.h"
#include "common/settings/file_picker.h"
#include "common/settings/messages.h"
#include "common/settings/settings_files.h"
#include "common/widgets/tx_edit.h"
#include "platform/clock.h"
#include "platform/shell_service.h"
#include "platform/workbook_reader.h"
#include "print/print_canvas.h"
#include "support/call_log_fixture.h"
#include "support/print_answer.h"
#include "support/side_fixture.h"
#include "support/table_fixture.h"
#include "support/window_controls.h"

#include <QApplication>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>

using namespace nq;
using namespace nq::test;

namespace {

using C = CallHistoryRows::Column;

// Each test gets a data folder holding the installed tables and the yearly report template. call()
// writes one call record, sixCalls() fills both tables, and the other helpers set rights or read
// grid rows back.
class CallHistory : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        createInstalledTables(dataDir());
        // Copies the templates NQSetup installs.
        QDir().mkpath(dataFile("sys"));
        // The report tests print from sys/KVPRT#32.txt; TheReportOnTheCanvasAndInAPdf removes this
        // copy again to show the refusal.
        QFile::copy(QStringLiteral(NQ_SOURCE_DIR "/setup/templates/KVPRT#32.txt"), dataFile("sys/KVPRT#32.txt"));
    }
    // CIDDATA gets the number without dashes, and that is the number the re-lookup hook receives,
    // so "02-111-0002" is asked as "021110002". An empty seri means the call has no owner yet; a
    // non-empty buff marks the call as buffered, which shows yellow.
    static void call(const char* table, const char* date, const char* time, const char* phone, const char* key,
                     const char* seri = "", const char* buff = "")
    {
        addRecord(table, {{"CIDDATE", date}, {"CIDTIME", time}, {"CIDTELE", phone}, {"CIDDATA", QString(phone).remove('-')},
                          {"CIDSNUM", key}, {"CIDSERI", seri}, {"CIDMODE", "P"}, {"CIDBUFF", buff}, {"CIDSTAT", "T"},
                          {"CIDLINE", "회선01"}});
    }
    // Three archived calls, then three live ones.
    void sixCalls()
    {
        call("KVCID.DBF", "2024.01.01", "09:00", "02-111-0001", "a1");
        call("KVCID.DBF", "2024.01.02", "09:00", "02-111-0002", "a2", "", "B");
        call("KVCID.DBF", "2024.01.03", "09:00", "02-111-0003", "a3");
        call("KVCIDT.DBF", "2024.02.01", "09:00", "02-222-0001", "t1", "        12");
        call("KVCIDT.DBF", "2024.02.02", "09:00", "02-222-0002", "t2");
        call("KVCIDT.DBF", "2024.02.03", "09:00", "02-222-0003", "t3");
    }
    // Sets each of the five PASS rights to Y except the named one, which gets N; an empty name
    // leaves all five at Y. Every call rewrites all five, so one case's denial never carries into
    // the next.
    static void denyOnly(const char* right)
    {
        ASSERT_TRUE(WritePassNoUse("N").ok());
        for (const char* key : {"ADD", "REP", "DEL", "PRT", "SUP"})
            ASSERT_TRUE(
                WriteStringSetting("PASS", key, QString::fromLatin1(key) == QLatin1String(right) ? "N" : "Y").ok());
    }
    // Reads the CIDSNUM key of every row in grid order, which lets the order and the cap be
    // checked in one comparison.
    static QStringList keys(const CallHistoryRows& rows)
    {
        QStringList out;
        for (int r = 0; r < rows.rowCount(); ++r)
            out << rows.text(r, C::Key);
        return out;
    }
    static QColor background(const CallHistoryRows& rows, int row, int column)
    {
        return rows.data(rows.index(row, column), Qt::BackgroundRole).value<QColor>();
    }
    // Records every message box shown; queueAnswer supplies the yes or no that the next
    // confirmation will get.
    MessageRecorder messages;
};

TEST_F(CallHistory, ArchiveThenLiveOldestFirstAndTheCapKeepsTheNewest)
{
    sixCalls();
    CallHistoryRows rows;
    // Loads with the default cap, which is large enough here for all six calls.
    ASSERT_TRUE(rows.load(GetDataFolder()).ok());
    EXPECT_EQ(keys(rows), QStringList({"a1", "a2", "a3", "t1", "t2", "t3"}));
    // The sequence number is right-aligned in six characters.
    EXPECT_EQ(rows.text(0, C::Seq), "     1");
    EXPECT_EQ(rows.text(3, C::DateTime), "2024.02.01 09:00");
    // The padded seri "        12" is shown trimmed.
    EXPECT_EQ(rows.text(3, C::Seri), "12");
    EXPECT_EQ(rows.text(3, C::Line), "회선01");
    EXPECT_EQ(rows.text(3, C::Source), "T");
    // RecNo is the record number inside the call's own table: t1 is the first record of the live
    // log, so "1".
    EXPECT_EQ(rows.text(3, C::RecNo), "1");
    EXPECT_EQ(rows.text(0, C::Source), "D");
    // Grid rows count from 1: odd ones white, even ones grey; a buffered call yellow.
    EXPECT_EQ(background(rows, 0, C::Phone), QColor(Qt::white));
    EXPECT_EQ(background(rows, 2, C::Phone), QColor(Qt::white));
    EXPECT_EQ(background(rows, 3, C::Phone), QColor(235, 235, 235));
    // The Seq column is grey even on an odd (white) row; only buffered and deleted calls change
    // its colour.
    EXPECT_EQ(background(rows, 0, C::Seq), QColor(235, 235, 235));
    EXPECT_EQ(background(rows, 1, C::Phone), QColor(Qt::yellow));
    EXPECT_EQ(background(rows, 1, C::Seq), QColor(Qt::yellow));

    // Over the cap the oldest archived calls stay out, never the newest.
    ASSERT_TRUE(rows.load(GetDataFolder(), 4).ok());
    EXPECT_EQ(keys(rows), QStringList({"a3", "t1", "t2", "t3"}));
    ASSERT_TRUE(rows.load(GetDataFolder(), 2).ok());
    EXPECT_EQ(keys(rows), QStringList({"t2", "t3"}));
}

TEST_F(CallHistory, ButtonsFollowTheRightsAndTheHooks)
{
    // For each case, the denied right and the buttons it should switch off: DEL takes both
    // deletes, REP the re-lookup, and PRT the workbook save.
    const struct {
        const char* denied;
        QStringList off;
    } cases[] = {
        {"", {}},
        {"DEL", {"자료삭제[F4]", "일괄삭제[F5]"}},
        {"REP", {"고객정보재확인[F6]"}},
        {"PRT", {"엑셀로 저장[F7]"}},
    };
    const QStringList all = {"고객정보[F3]", "자료삭제[F4]", "일괄삭제[F5]", "고객정보재확인[F6]", "엑셀로 저장[F7]"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.denied);
        denyOnly(c.denied);
        FormKVCallerAll w;
        // Both hooks are set, so in these cases F3 and F6 depend only on the rights.
        w.OnOpenRecord = [](auto&&...) { return true; };
        w.OnLookupCaller = [](const QString&, const QString&, CallerData&) {};
        showActive(&w);
        for (const QString& caption : all)
            EXPECT_EQ(control<QPushButton>(&w, caption)->isEnabled(), !c.off.contains(caption)) << caption.toStdString();
        w.close();
    }
    // Without the hooks their buttons are off.
    FormKVCallerAll bare;
    showActive(&bare);
    EXPECT_FALSE(control<QPushButton>(&bare, "고객정보[F3]")->isEnabled());
    EXPECT_FALSE(control<QPushButton>(&bare, "고객정보재확인[F6]")->isEnabled());
}

TEST_F(CallHistory, F3OpensTheRecordAndF4DeletesTheCallLeavingItRed)
{
    sixCalls();
    FormKVCallerAll w;
    QStringList opened;
    w.OnOpenRecord = [&](const QString& date, const QString& phone, const QString& seri, const QString& mode,
                         const QString& line, const QString& key) {
        opened = {date, phone, seri, mode, line, key};
        return true;
    };
    showActive(&w);
    ASSERT_EQ(w.rows().rowCount(), 6);
    // The window opens with the last call selected, here row 5.
    EXPECT_EQ(w.selectedRow(), 5);   // the last call
    w.selectRow(3);
    // F3 hands the selected call to OnOpenRecord as date, phone, the raw padded seri, mode, line
    // and key.
    pressKey(&w, Qt::Key_F3);
    EXPECT_EQ(opened, QStringList({"2024.02.01", "02-222-0001", "        12", "P", "회선01", "t1"}));
    // LastRow counts from 1, so selecting index 3 leaves 4.
    EXPECT_EQ(w.LastRow, 4);

    w.selectRow(1);
    // The first confirmation is answered no: the prompt is shown once and the archive keeps all
    // three records.
    messages.queueAnswer(false);
    pressKey(&w, Qt::Key_F4);
    ASSERT_EQ(messages.count(), 1);
    // The prompt lists date, time, phone, customer number and customer name; the last two are
    // empty because a2 has no owner.
    EXPECT_EQ(messages.lastText(), "확실히 자료를 삭제하겠습니까 ?\r\r수신일자: 2024.01.02\r수신시간: 09:00\r"
                                   "전화번호: 02-111-0002\r고객번호: \r고객성명: \r");
    EXPECT_EQ(liveRows("KVCID.DBF"), 3);
    messages.queueAnswer(true);
    pressKey(&w, Qt::Key_F4);
    EXPECT_EQ(liveRows("KVCID.DBF"), 2);
    // A deleted call turns red across the row, the Seq column included.
    EXPECT_EQ(background(w.rows(), 1, C::Phone), QColor(Qt::red));
    EXPECT_EQ(background(w.rows(), 1, C::Seq), QColor(Qt::red));
    EXPECT_EQ(w.rows().rowCount(), 6);   // stays until the next load

    // A call another seat deleted meanwhile is not asked about again.
    w.selectRow(4);
    {
        QtTable live;
        ASSERT_TRUE(OpenTableKVCIDT(GetDataFolder(), live, false, false).ok());
        ASSERT_TRUE(live.go(2).ok());
        ASSERT_TRUE(live.lockRecord().ok());
        ASSERT_TRUE(live.deleteRecord().ok());
        ASSERT_TRUE(live.unlockRecord().ok());
    }
    messages.clear();
    // For a call that is already gone, F4 shows one Information message and no confirmation.
    pressKey(&w, Qt::Key_F4);
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(messages.at(0).kind, MessageKind::Information);
    EXPECT_TRUE(messages.lastText().contains("이미 삭제"));
}

// The re-lookup judges "no owner yet" again under the call's lock: an owner another PC
// gives an archived call while this PC looks it up stays, and the row shows it.
TEST_F(CallHistory, ReLookupKeepsTheOwnerAnotherPCGaveMeanwhile)
{
    sixCalls();
    addRecord("NQM.DBF", {{"KVM05", "        77"}, {"KVM01", "홍길동"}});   // the customer the lookup finds
    FormKVCallerAll w;
    // When a2 is looked up, a second process run as the seat test below gives a2 the owner "
    // 99" first. The hook then still answers with owner 77, so the window has to notice the newer
    // owner under the lock.
    w.OnLookupCaller = [&](const QString& number, const QString&, CallerData& out) {
        if (number == "021110002")
            OtherPCGivesCallAnOwner("CallHistorySeat.GivesAnOwner", programDir(), "KVCID.DBF", "a2", "        99",
                                    "김다른");
        out.Seri = "        77";
        out.Name = "홍길동/";
        out.Mode = "P";
    };
    showActive(&w);
    w.selectRow(1);
    messages.queueAnswer(true);
    // F6 re-looks up from the selected row down, after one confirmation.
    pressKey(&w, Qt::Key_F6);
    // Rows 1, 2, 4 and 5 are looked up, but only three are counted as updated: a2 keeps the owner
    // the other seat gave it.
    EXPECT_EQ(messages.lastText(), "3건의 자료가 갱신되었습니다.");
    // The row shows the owner read back from the table, not the one the lookup answered.
    EXPECT_EQ(w.rows().text(1, C::Seri), "99");
    EXPECT_EQ(w.rows().text(1, C::Name), "김다른");
    EXPECT_EQ(w.rows().text(2, C::Seri), "77");
    QtTable archive;
    ASSERT_TRUE(OpenTableKVCID(GetDataFolder(), archive, false, false).ok());
    ASSERT_TRUE(archive.go(2).ok());
    EXPECT_EQ(archive.text("CIDSERI"), "        99");
    EXPECT_EQ(archive.trimmed("CIDNAME"), "김다른");
}

// Entry point that the re-lookup test starts as the other seat; GiveCallAnOwnerAsSeat does the
// write in that process.
TEST(CallHistorySeat, GivesAnOwner)
{
    GiveCallAnOwnerAsSeat();
}

TEST_F(CallHistory, ReLookupFromTheRowDownWritesTheMemoOnlyWhereTheTableHasIt)
{
    sixCalls();
    addRecord("NQM.DBF", {{"KVM05", "        77"}, {"KVM01", "홍길동"}});   // the customer the lookup finds
    FormKVCallerAll w;
    QStringList asked;
    w.OnLookupCaller = [&](const QString& number, const QString&, CallerData& out) {
        asked << number;
        out.Seri = "        77";
        out.Name = "홍길동/";
        out.Addr1 = " 서울 ";
        out.Addr2 = "중구";
        out.Memo = " 관리번호: 77";
        out.Mode = "P";
    };
    showActive(&w);
    w.selectRow(1);   // the rows above stay as they are
    messages.queueAnswer(true);
    pressKey(&w, Qt::Key_F6);
    // Row 3 (t1) has its caller already.
    EXPECT_EQ(asked, QStringList({"021110002", "021110003", "022220002", "022220003"}));
    EXPECT_EQ(messages.lastText(), "4건의 자료가 갱신되었습니다.");
    // Row 0 lies above the selection and is not touched.
    EXPECT_EQ(w.rows().text(0, C::Seri), "");
    EXPECT_EQ(w.rows().text(1, C::Seri), "77");
    EXPECT_EQ(w.rows().text(1, C::Name), "홍길동/");
    // The address column joins the trimmed Addr1 and Addr2 with one space, while the name keeps
    // its trailing slash.
    EXPECT_EQ(w.rows().text(1, C::Address), "서울 중구");
    EXPECT_EQ(w.rows().text(3, C::Seri), "12");
    QtTable archive, live;
    ASSERT_TRUE(OpenTableKVCID(GetDataFolder(), archive, false, false).ok());
    ASSERT_TRUE(archive.go(2).ok());
    EXPECT_EQ(archive.text("CIDSERI"), "        77");
    EXPECT_EQ(archive.trimmed("CIDADDR"), "서울 중구");
    ASSERT_TRUE(archive.go(1).ok());
    // a1, archive record 1, is not written.
    EXPECT_EQ(archive.trimmed("CIDSERI"), "");
    ASSERT_TRUE(OpenTableKVCIDT(GetDataFolder(), live, false, false).ok());
    ASSERT_TRUE(live.go(3).ok());
    EXPECT_EQ(live.trimmed("CIDNAME"), "홍길동/");
    // The memo reaches the live log's CIDMEMO untrimmed, leading blank included.
    EXPECT_EQ(live.memo("CIDMEMO"), " 관리번호: 77");
}

TEST_F(CallHistory, F7SavesTheGridAsAWorkbook)
{
    sixCalls();
    const QString path = dataFile("history.xlsx");
    FileRequest seen;
    // The picker records the request it gets and answers with a fixed path, so no dialog opens.
    ScopedFilePicker picker([&](const FileRequest& r) {
        seen = r;
        return path;
    });
    // Records open requests instead of launching the workbook.
    RecordingShellService shell;
    // The fixed clock makes the proposed file name CID-24-03-09.xlsx, the date written as
    // two-digit year, month and day.
    ScopedFixedClock clock(QDateTime(QDate(2024, 3, 9), QTime(10, 0)));
    FormKVCallerAll w;
    showActive(&w);
    // Answering yes to the question after the save gives exactly one shell request, for the saved
    // path.
    messages.queueAnswer(true);
    pressKey(&w, Qt::Key_F7);
    EXPECT_TRUE(seen.proposal.endsWith("/CID-24-03-09.xlsx")) << seen.proposal.toStdString();
    EXPECT_EQ(messages.lastText(), "작업을 정상적으로 완료하였습니다.\r\r" + path + " 엑셀파일을 지금 열어보겠습니까 ?");
    ASSERT_EQ(shell.requests.size(), 1);
    EXPECT_EQ(shell.requests[0].target, path);
    const WorkbookSheet sheet = ReadFirstSheet(path);
    ASSERT_TRUE(sheet.ok) << sheet.error.toStdString();
    // One header row plus the six calls.
    ASSERT_EQ(sheet.rows.size(), 7);
    EXPECT_EQ(sheet.rows[0].value(1), "수신일시");
    EXPECT_EQ(sheet.rows[0].value(13), "자료위치");
    // Sheet row 4 is the fourth call, t1: sequence "4" unpadded, seri "12", an empty name in
    // column 5 and source T in column 12.
    EXPECT_EQ(sheet.rows[4].value(0), "4");
    EXPECT_EQ(sheet.rows[4].value(2), "02-222-0001");
    EXPECT_EQ(sheet.rows[4].value(4), "12");
    EXPECT_EQ(sheet.rows[4].value(5), "");
    EXPECT_EQ(sheet.rows[4].value(12), "T");
}

TEST_F(CallHistory, BulkDeleteStartsOnOrAfterTheFromDateAndRefusesBadDates)
{
    call("KVCIDT.DBF", "2024.01.02", "09:00", "02-1", "k1");
    call("KVCIDT.DBF", "2024.01.04", "09:00", "02-2", "k2");
    call("KVCIDT.DBF", "2024.01.04", "18:00", "02-3", "k3");
    call("KVCIDT.DBF", "2024.01.05", "09:00", "02-4", "k4");
    call("KVCID.DBF", "2024.01.04", "09:00", "02-5", "a1");
    const struct {
        const char* from;
        const char* to;
        const char* message;
        int live;   // calls left in the live log
    } cases[] = {
        {"", "", "시작일자와 종료일자를 모두 입력하십시오.", 4},
        {"2024.13.01", "2024.12.01", "수신일자를 YYYY.MM.DD", 4},
        {"2024.02.30", "2024.03.01", "수신일자를 YYYY.MM.DD", 4},
        {"2024.01.05", "2024.01.03", "시작일자가 종료일자보다 늦습니다", 4},
        {"2024.01.06", "2024.12.31", "해당범위내의 수신자료가 없으므로", 4},
        // No call on the 3rd: the delete starts with the 4th.
        {"2024.01.03", "2024.01.04", "2건의 수신자료를 삭제하였습니다.", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        messages.clear();
        FormKVCallerComp w;
        // "T" makes the bulk delete work on the live log only.
        w.TableKind = "T";
        showActive(&w);
        w.fromEdit()->setText(c.from);
        w.toEdit()->setText(c.to);
        // F12 runs the delete; each case shows exactly one message, whether a refusal or a result.
        pressKey(&w, Qt::Key_F12);
        ASSERT_EQ(messages.count(), 1);
        EXPECT_TRUE(messages.lastText().contains(QString::fromUtf8(c.message))) << messages.lastText().toStdString();
        EXPECT_EQ(liveRows("KVCIDT.DBF"), c.live);
        w.close();
    }
    // The archive call on the 4th lies inside the last range but belongs to another table, so it
    // stays.
    EXPECT_EQ(liveRows("KVCID.DBF"), 1);   // another table

    // Leaving the from box with the to box empty copies the date; then only that day goes.
    messages.clear();
    FormKVCallerComp archive;
    archive.TableKind = "A";
    showActive(&archive);
    // Typed without dots; leaving the box formats it as 2024.01.04 and copies it into the empty to
    // box.
    typeInto(&archive, "xEditFrom", "20240104");
    keyTo(archive.fromEdit(), Qt::Key_Tab);
    EXPECT_EQ(archive.toEdit()->text(), "2024.01.04");
    pressKey(&archive, Qt::Key_F12);
    EXPECT_EQ(messages.lastText(), "1건의 수신자료를 삭제하였습니다.");
    EXPECT_EQ(liveRows("KVCID.DBF"), 0);
    // After a successful delete the dialog closes as accepted.
    EXPECT_EQ(archive.result(), QDialog::Accepted);
}

// The history lists both tables, so its bulk delete takes the range from both and
// tells how many calls each lost.
TEST_F(CallHistory, TheHistorysBulkDeleteTakesTheRangeFromBothTables)
{
    sixCalls();
    FormKVCallerAll w;
    showActive(&w);
    ASSERT_EQ(w.rows().rowCount(), 6);
    // Runs once F5's range dialog is the active modal window, fills in the range and presses F12
    // there.
    QTimer::singleShot(0, [] {
        auto* range = dynamic_cast<FormKVCallerComp*>(QApplication::activeModalWidget());
        ASSERT_NE(range, nullptr);
        range->fromEdit()->setText("2024.01.03");
        range->toEdit()->setText("2024.02.02");
        pressKey(range, Qt::Key_F12);
    });
    pressKey(&w, Qt::Key_F5);
    // The range from 2024.01.03 to 2024.02.02 takes a3 from the archive and t1 and t2 from the
    // live log, three in all.
    EXPECT_EQ(messages.lastText(), "3건의 수신자료를 삭제하였습니다.\r\r최근 수신내역: 2건\r보관 수신내역: 1건");
    EXPECT_EQ(liveRows("KVCID.DBF"), 2);
    EXPECT_EQ(liveRows("KVCIDT.DBF"), 1);
    // After the delete the history loads again, so three rows remain.
    EXPECT_EQ(w.rows().rowCount(), 3);   // listed again
}

TEST_F(CallHistory, TheYearlyGridShowsCountsTotalsTheBusiestDayAndToday)
{
    call("KVCIDT.DBF", "2024.03.05", "09:00", "02-1", "k1");
    call("KVCIDT.DBF", "2024.03.05", "09:01", "02-2", "k2");
    call("KVCID.DBF", "2024.03.05", "09:02", "02-2", "a1");   // the same caller again: once
    call("KVCID.DBF", "2024.07.01", "09:00", "02-3", "a2");
    // A call from 2023 counts only in that year's grid.
    call("KVCIDT.DBF", "2023.07.01", "09:00", "02-3", "k3");
    // Fixes today at 2024.07.02, the cell that should be blue.
    ScopedFixedClock clock(QDateTime(QDate(2024, 7, 2), QTime(10, 0)));
    FormKVCallerSum w;
    showActive(&w);
    // Column 0 holds the day labels and columns 1 to 12 the months; row 0 holds the headings, rows
    // 1 to 31 the days and row 32 the totals.
    QTableWidget* g = w.grid();
    // The whole year in view: every column and every row down to the totals.
    EXPECT_LE(g->columnViewportPosition(12) + g->columnWidth(12), g->viewport()->width());
    EXPECT_LE(g->rowViewportPosition(32) + g->rowHeight(32), g->viewport()->height());
    const auto cell = [g](int column, int row) { return g->item(row, column)->text(); };
    const auto color = [g](int column, int row) { return g->item(row, column)->foreground().color(); };
    EXPECT_EQ(w.Year, 2024);
    EXPECT_EQ(cell(0, 0), "  2024年");
    EXPECT_EQ(color(0, 0), QColor(Qt::red));
    EXPECT_EQ(cell(0, 5), "     5");
    EXPECT_EQ(cell(3, 0), "    3月");
    // March 5 gives k1, k2 and a1 in time order; 02-2 twice in a row counts once, so 2.
    EXPECT_EQ(cell(3, 5).trimmed(), "2");
    EXPECT_EQ(color(3, 5), QColor(Qt::red));   // the busiest day
    EXPECT_EQ(cell(7, 1).trimmed(), "1");
    EXPECT_EQ(color(7, 1), QColor(Qt::black));
    // July 2 had no call, but as today it is blue.
    EXPECT_EQ(color(7, 2), QColor(Qt::blue));   // today
    EXPECT_EQ(cell(3, 32).trimmed(), "2");
    EXPECT_EQ(color(3, 32), QColor(Qt::red));
    // The year total in column 0 of the totals row: 2 in March plus 1 in July.
    EXPECT_EQ(cell(0, 32).trimmed(), "3");

    ASSERT_TRUE(click(&w, "이전년도"));
    EXPECT_EQ(w.Year, 2023);
    EXPECT_EQ(cell(0, 32).trimmed(), "1");
    EXPECT_EQ(color(7, 2), QColor(Qt::black));   // not this year's today
    ASSERT_TRUE(click(&w, "금년도"));
    EXPECT_EQ(w.Year, 2024);
    // A window opened after PRT is denied starts with its print button off.
    denyOnly("PRT");
    FormKVCallerSum refused;
    showActive(&refused);
    EXPECT_FALSE(refused.printButton()->isEnabled());
}

TEST_F(CallHistory, TheReportOnTheCanvasAndInAPdf)
{
    KVPrt32 report;
    report.Title = "2024년도 통화량 집계";
    // Counts.n is indexed by month and day, and day 32 holds the month total; the report's total
    // sums those, 12 + 7 = 19.
    report.Counts.n[3][5] = 12;
    report.Counts.n[3][32] = 12;
    report.Counts.n[12][31] = 7;
    report.Counts.n[12][32] = 7;
    {
        RecordingPrinters printers({"프린터"});
        ScopedPrinters use(printers);
        // Answers the print prompt so the report goes straight to the recording printer.
        PrintAnswer answer("PRT", "현재위치");
        report.PrintCallSummary();
        ASSERT_EQ(printers.canvases.size(), 1u);
        QStringList drawn;
        for (const DrawnText& t : printers.canvases[0]->texts)
            drawn << t.text;
        const QString all = drawn.join('\n');
        EXPECT_TRUE(all.contains("2024년도 통화량 집계")) << all.toStdString();
        EXPECT_TRUE(all.contains("총 통화량 : 19")) << all.toStdString();
        // No CELL placeholder may be left unreplaced on the canvas.
        EXPECT_FALSE(all.contains("CELL"));
        EXPECT_EQ(printers.canvases[0]->pages, 1);
    }
    const QString pdf = dataFile("count.pdf");
    PdfPrinter printer(pdf);
    ScopedPrinters use(printer);
    PrintAnswer answer("PRT", "현재위치");
    report.PrintCallSummary();
    QProcess text;
    // The PDF is read back as layout text and checked for the title and a month heading.
    text.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString out = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(out.contains("년도 통화량 집계")) << out.toStdString();
    EXPECT_TRUE(out.contains("12월")) << out.toStdString();
    QFile::copy(pdf, "/tmp/i46b_count.pdf");

    // Without the template nothing is printed and the loader says why.
    QFile::remove(dataFile("sys/KVPRT#32.txt"));
    RecordingPrinters none({"프린터"});
    ScopedPrinters useNone(none);
    messages.clear();
    report.PrintCallSummary();
    EXPECT_TRUE(none.canvases.empty());
    EXPECT_TRUE(messages.lastText().contains("출력양식이 존재하지않습니다"));
}

// The grid menu of the call window: each item opens its window modal to the call
// window with the poll stopped, and the bulk delete needs the delete right.
TEST_F(CallHistory, TheCallWindowsMenuOpensThemWithThePollStopped)
{
    call("KVCIDT.DBF", "2024.02.01", "09:00", "02-222-0001", "t1");
    QtTable calls;
    ASSERT_TRUE(OpenTableKVCIDT(GetDataFolder(), calls, false, false).ok());
    FormKVCallerMain w;
    w.setCallTable(&calls);
    w.hooks.OnOpenRecord = [](auto&&...) { return true; };
    showActive(&w);
    // Fills the call window's grid from the call table handed over above.
    w.LoadRecentCalls();
    ASSERT_EQ(w.rows().rowCount(), 1);
    auto* menu = w.findChild<QMenu*>("PopupMenuGrid");
    ASSERT_NE(menu, nullptr);
    QStringList order;
    // Only items with an & mnemonic count; from &3. on they must come as &3., &5., &7.
    for (QAction* a : menu->actions())
        if (a->text().startsWith('&'))
            order << a->text().left(3);
    EXPECT_EQ(order.mid(order.indexOf("&3.")), QStringList({"&3.", "&5.", "&7."}));

    const struct {
        const char* item;
        const char* window;
    } items[] = {{"PopupAll", "FormKVCallerAll"}, {"PopupSum", "FormKVCallerSum"}, {"PopupComp", "FormKVCallerComp"}};
    for (const auto& it : items) {
        SCOPED_TRACE(it.item);
        QString opened;
        bool polling = true;
        Qt::WindowModality modality = Qt::NonModal;
        // Runs while the item's window is open: it records the window's name, its modality and
        // whether the poll timer is still active, then rejects the dialog so trigger() returns.
        QTimer::singleShot(0, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            opened = modal->objectName();
            modality = modal->windowModality();
            polling = w.pollTimer()->isActive();
            static_cast<QDialog*>(modal)->reject();
        });
        ASSERT_TRUE(w.pollTimer()->isActive());
        QAction* item = menu->findChild<QAction*>(it.item);
        ASSERT_NE(item, nullptr);
        item->trigger();
        EXPECT_EQ(opened, it.window);
        EXPECT_EQ(modality, Qt::WindowModal);
        EXPECT_FALSE(polling);
        // Once the window is closed, polling runs again.
        EXPECT_TRUE(w.pollTimer()->isActive());
    }

    denyOnly("DEL");
    // Rights are checked again each time the menu is about to show; with DEL denied, only the bulk
    // delete item turns off.
    emit menu->aboutToShow();
    EXPECT_FALSE(menu->findChild<QAction*>("PopupComp")->isEnabled());
    EXPECT_TRUE(menu->findChild<QAction*>("PopupAll")->isEnabled());
    w.setCallTable(nullptr);
}

} // namespace
