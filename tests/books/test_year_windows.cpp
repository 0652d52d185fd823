// The yearly events and the day planner as a user meets them: events typed, refused,
// found and printed; a customer's anniversary left to its own window; the planner's
// slots sorted as a time is left, the memo saved beside another process's lines, and
// a year without days taking no input.
#include "books/form_year_data.h"
#include "books/form_year_found.h"
#include "books/form_year_main.h"
#include "books/kv_prt31.h"
#include "books/planner_days.h"
#include "books/yearly_events.h"
#include "owners/planner_line.h"

#include "common/data/locked_write.h"
#include "common/data/period_tables.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/data/table_registry.h"
#include "common/data/work_file_rows.h"
#include "common/settings/app_folders.h"
#include "common/settings/messages.h"
#include "common/widgets/tx_edit.h"
#include "platform/clock.h"
#include "print/form_prt_page_set_up.h"
#include "print/print_canvas.h"
#include "print/print_settings.h"
#include "print/prt_on.h"
#include "print/report_base.h"
#include "common/windows/form_dbf2_excel.h"
#include "platform/ini_file.h"
#include "platform/workbook_reader.h"
#include "support/report_dialog.h"
#include "support/seats.h"
#include "support/table_fixture.h"
#include "support/window_controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTextCursor>
#include <QThread>
#include <QTimer>
#include <QMenu>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QAbstractItemView>

#include <map>

using namespace nq;
using namespace nq::test;

namespace {

// Each test gets a data folder with the KVMS table created and the shipped templates installed, a
// scripted report dialog, a recorder of shown messages, a clock pinned to 2025-03-04 09:00, and an
// Excel export runner whose output is read back into excelRows. The pinned clock is why the
// planner window opens on year 2025 and shows 03월04일 as today.
class YearWindows : public DataFolderTest {
protected:
    // The base SetUp must run first so that dataDir() exists before the table file is created. The
    // templates are installed because the report looks for kvprt#31.txt there, and one test
    // deletes that file to reach the missing-template path.
    void SetUp() override
    {
        DataFolderTest::SetUp();
        createTable(dataFile("KVMS.DBF"), findTable("KVMS.DBF")->fields);
        InstallShippedTemplates(dataDir());
    }

    // Each call opens and closes its own KVMS handle, so the fixture holds no handle on the table
    // while a window under test uses it. yearly defaults to "Y"; passing "N" adds a row that the
    // windows leave out of their list and count.
    void addEvent(const QString& monthDay, const QString& mark, const QString& text, const QString& remark = {},
                  const QString& note = {}, const QString& owner = {}, const QString& yearly = "Y")
    {
        QtTable t;
        ASSERT_TRUE(OpenTableKVMS(dataDir(), t, false, false).ok());
        ASSERT_TRUE(t.append().ok());
        // Each parameter is mapped to its column here. An ASSERT inside this void helper only
        // leaves the helper, so a failed write does not by itself stop the calling test.
        for (const auto& [field, value] : {std::pair<const char*, QString>{"KVMS02M", monthDay}, {"KVMS03", mark},
                                           {"KVMS04", text}, {"KVMS05", yearly}, {"KVMS06", remark},
                                           {"KVMS08", note}, {"KVMS01", owner}})
            ASSERT_TRUE(t.setText(field, value).ok());
        ASSERT_TRUE(t.unlockRecord().ok());
    }

    // Reads one column from every KVMS row, in KVMS02M order, through a fresh handle, so it shows
    // what is in the file rather than the window's cursor. No filter is set, so "N" rows are
    // listed too: for example "04.01" appears among the stored month-days although the window does
    // not count it.
    QStringList stored(const char* field)
    {
        QtTable t;
        EXPECT_TRUE(OpenTableKVMS(dataDir(), t, false, false).ok());
        EXPECT_TRUE(t.setOrder("KVMS02M").ok());
        QStringList out;
        // The loop ends on a failed move as well as at end of file.
        for (xb::Status s = t.goTop(); s && !t.eof(); s = t.skip())
            out << t.text(field);
        return out;
    }

    // The scripted dialog decides where a report goes; targets is a reference into it, so a test
    // picks printer or Excel output by assigning "PRT" or "EXC".
    ScriptedReportDialog dialog;
    QStringList& targets = dialog.targets;
    MessageRecorder messages;
    ScopedFixedClock clock{QDateTime(QDate(2025, 3, 4), QTime(9, 0))};
    // excelRows is declared before excel, so it is built before the runner's callback can assign
    // to it and is destroyed after the runner.
    QList<QStringList> excelRows;
    ScopedExcelExportRunner excel{[this](const QString&, const QString& file) { excelRows = ReadExcelRows(file); }};
};

} // namespace

TEST_F(YearWindows, YearlyEventsAreTypedRefusedAndDeleted)
{
    addEvent("12.25", "양", "성탄절");
    addEvent("05.05", "양", "생일기념", "홍길동", "", "M         7");
    addEvent("03.01", "양", "삼일절");
    // This fourth row is stored but is not a yearly event, so the count below is 3, not 4.
    addEvent("04.01", "양", "일회행사", "", "", "", "N");   // not a yearly event: not listed

    // The hook replaces the mark chooser. It counts how often it is asked and answers 양 without
    // opening a dialog that would block the test.
    FormYearData w;
    int marksAsked = 0;
    w.onChooseMark = [&](QString& mark) {
        ++marksAsked;
        mark = "양";
        return true;
    };
    showActive(&w);
    auto* box = w.findChild<QGroupBox*>();
    EXPECT_EQ(control<QLabel>(&w, "LabelCount")->text(), "연중행사 : 3 건");
    // 03.01 sorts before 05.05 and 12.25, so it is the first row shown.
    EXPECT_EQ(w.table().trimmed("KVMS04"), "삼일절");   // month-and-day order

    // A new event with a remark of the table's full 30 bytes.
    pressKey(&w, Qt::Key_F2);
    EXPECT_EQ(box->title(), "신규입력");
    // The four digits are stored as "08.15", as the later list of stored month-days shows.
    typeInto(&w, "xEditKVMS02M", "0815");
    keyTo(control<TxEdit>(&w, "xEditKVMS03"), Qt::Key_Return);   // blank: the choice opens
    EXPECT_EQ(marksAsked, 1);
    typeInto(&w, "xEditKVMS04", "광복절");
    // Sixteen characters are typed into the remark, and the saved remark is expected to hold only
    // the first fifteen.
    const QString remark = QString("가").repeated(15);
    typeInto(&w, "xEditKVMS06", remark + "나");
    pressKey(&w, Qt::Key_F12);
    EXPECT_EQ(box->title(), "자료조회");
    EXPECT_EQ(w.table().trimmed("KVMS04"), "광복절");
    EXPECT_EQ(w.table().trimmed("KVMS06"), remark);
    EXPECT_EQ(w.table().text("KVMS05"), "Y");
    EXPECT_EQ(w.table().text("KVMS03"), "양");
    EXPECT_EQ(control<QLabel>(&w, "LabelCount")->text(), "연중행사 : 4 건");   // its own add counts

    // A month and day that is none is refused and the entry stays open; a blank
    // marker is stored as two blanks.
    pressKey(&w, Qt::Key_F2);
    // 13.40 is no day in any calendar, so the save is refused and the entry stays open for
    // correction.
    typeInto(&w, "xEditKVMS02M", "1340");
    typeInto(&w, "xEditKVMS04", "잘못");
    pressKey(&w, Qt::Key_F12);
    EXPECT_EQ(messages.lastText(), "기념일자 \"13.40\"은(는) 날짜가 아니어서 저장하지 않았습니다.\r"
                                   "양력과 음력 달력에 모두 있는 월일(예: 01.05)로 입력하십시오.");
    EXPECT_EQ(box->title(), "신규입력");
    // Only the month-day is retyped in the still-open entry. The mark was never filled, so the row
    // is stored with two blanks and, as 01.01, it comes first in the stored lists.
    typeInto(&w, "xEditKVMS02M", "0101");
    pressKey(&w, Qt::Key_F12);
    EXPECT_EQ(box->title(), "자료조회");
    EXPECT_EQ(stored("KVMS02M"), (QStringList{"01.01", "03.01", "04.01", "05.05", "08.15", "12.25"}));
    EXPECT_EQ(stored("KVMS03")[0], "  ");

    // A customer's anniversary is neither changed nor deleted here.
    ASSERT_TRUE(w.table().seek("05.05").ok());
    // Lets the window react to the cursor moving to the 05.05 row before any keys are sent.
    QCoreApplication::processEvents();
    const int shown = messages.count();
    pressKey(&w, Qt::Key_F3);
    EXPECT_EQ(box->title(), "자료조회");
    pressKey(&w, Qt::Key_F4);
    // Both F3 and F4 show a message on this row, which is the only one added with a non-empty
    // owner. That gives two new messages, and the last one is the customer-anniversary notice.
    EXPECT_EQ(messages.count(), shown + 2);
    EXPECT_EQ(messages.lastText(), kCustomerAnniversaryHere);
    EXPECT_TRUE(stored("KVMS02M").contains("05.05"));

    // Deleting asks with the month, day and text.
    ASSERT_TRUE(w.table().seek("12.25").ok());
    QCoreApplication::processEvents();
    // The delete confirmation is modal, so its yes answer is queued before F4 is pressed.
    messages.queueAnswer(true);
    pressKey(&w, Qt::Key_F4);
    EXPECT_TRUE(messages.lastText().startsWith("12.25 성탄절"));
    EXPECT_FALSE(stored("KVMS02M").contains("12.25"));

    // ↻ counts again, with what another data set deleted meanwhile.
    {
        // Count trace: 3 at start, 4 and 5 after the two adds, 4 after 12.25 is deleted, 3 once
        // this separate handle deletes 03.01. Only the refresh makes the window see that last
        // delete.
        QtTable other;
        ASSERT_TRUE(OpenTableKVMS(dataDir(), other, false, false).ok());
        ASSERT_TRUE(other.setOrder("KVMS02M").ok());
        ASSERT_TRUE(*other.seek("03.01"));
        ASSERT_TRUE(DeleteLocked(other).ok());
    }
    ASSERT_TRUE(click(&w, "NavRefresh"));
    EXPECT_EQ(control<QLabel>(&w, "LabelCount")->text(), "연중행사 : 3 건");
    pressKey(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
}

// A month and day is a day of the calendar its mark names, and required: refused, the
// entry stays open with the caret on it and nothing is written. With the mark left
// blank the yearly copy reads it as lunar and other readers of such a mark as solar,
// so it must be a day of both: a day of one calendar only is refused naming the mark,
// the caret on the mark. Every day taken lands in the planner in every year, a lunar
// 30th of a 29-day month on the next day, whose lunar date the new day's row keeps.
TEST_F(YearWindows, AYearlyDayIsADayOfItsCalendar)
{
    FormYearData w;
    showActive(&w);
    auto* box = w.findChild<QGroupBox*>();
    // Builds the expected refusal for a month-day that is no day of the named calendar; %2 is the
    // calendar phrase that ends the second sentence.
    const auto refusal = [](const char* shown, const char* calendar) {
        return QStringLiteral("기념일자 \"%1\"은(는) 날짜가 아니어서 저장하지 않았습니다.\r%2 월일(예: 01.05)로 입력하십시오.")
            .arg(QString::fromLatin1(shown), QString::fromUtf8(calendar));
    };
    // Builds the expected refusal for a blank mark with a day that exists in only one calendar; %2
    // names that calendar.
    const auto markRefusal = [](const char* shown, const char* calendar) {
        return QStringLiteral("기념일자 \"%1\"은(는) %2에만 있는 날짜여서 저장하지 않았습니다.\r양/음 구분이 비어 있으면(모름) "
                              "양력과 음력 달력에 모두 있는 날짜만 받습니다: 양/음 구분에서 양(양력)이나 음(음력)을 고르십시오.")
            .arg(QString::fromLatin1(shown), QString::fromUtf8(calendar));
    };
    // mend names the control that should have focus after a refusal. It defaults to the month-day
    // field and is the mark field for mark refusals.
    struct Case {
        const char* typed;
        const char* mark;
        QString refusal;   // empty: saved
        const char* mend = "xEditKVMS02M";
    } cases[] = {
        {"0231", "", refusal("02.31", "양력과 음력 달력에 모두 있는")},
        {"0131", "", markRefusal("01.31", "양력"), "xEditKVMS03"},
        {"0230", "", markRefusal("02.30", "음력"), "xEditKVMS03"},
        {"0431", "양", refusal("04.31", "달력에 있는")},
        {"0230", "양", refusal("02.30", "달력에 있는")},
        {"0431", "음", refusal("04.31", "음력 달력에 있는")},
        {"", "양", "기념일자 칸이 비어 있어 저장하지 않았습니다.\r이 날짜는 꼭 있어야 합니다: 달력에 있는 월일(예: 01.05)로 입력하십시오."},
        {"0229", "양", {}},   // a day of leap years
        {"0230", "음", {}},
        {"0229", "", {}},
        {"0130", "", {}},   // lunar 2024/1 has 29 days
    };
    // saved counts accepted entries. It names each event 행사N uniquely and is also the number of
    // rows KVMS must still hold after every refusal.
    int saved = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " " + c.mark);
        messages.clear();
        pressKey(&w, Qt::Key_F2);
        typeInto(&w, "xEditKVMS04", QStringLiteral("행사%1").arg(saved));
        typeInto(&w, "xEditKVMS03", QString::fromUtf8(c.mark));
        typeInto(&w, "xEditKVMS02M", QString::fromLatin1(c.typed));
        pressKey(&w, Qt::Key_F12);
        if (c.refusal.isEmpty()) {
            EXPECT_EQ(box->title(), "자료조회") << messages.texts().join('\n').toStdString();
            ++saved;
            continue;
        }
        // Exactly one message is expected: the refusal and nothing else.
        EXPECT_EQ(messages.texts(), QStringList{c.refusal});
        EXPECT_EQ(box->title(), "신규입력");
        EXPECT_EQ(QApplication::focusWidget(), control<TxEdit>(&w, c.mend));
        EXPECT_EQ(stored("KVMS02M").size(), saved);
        // Esc gives a typed day back, then cancels the entry.
        for (int i = 0; i < 2 && box->title() != "자료조회"; ++i)
            pressKey(&w, Qt::Key_Escape);
        EXPECT_EQ(box->title(), "자료조회");
    }
    // Accepted in order were 0229 양 (행사0), 0230 음 (행사1), 0229 blank (행사2) and 0130 blank (행사3).
    // The two 02.29 rows keep their entry order, 양 before blank, as the expected marks show.
    EXPECT_EQ(stored("KVMS02M"), (QStringList{"01.30", "02.29", "02.29", "02.30"}));
    EXPECT_EQ(stored("KVMS03"), (QStringList{"  ", "양", "  ", "음"}));

    QtTable events;
    ASSERT_TRUE(OpenTableKVMS(dataDir(), events, false, false).ok());
    // These four years include the leap year 2024. Every stored day must land each year: four
    // placed and none skipped.
    for (const int y : {2023, 2024, 2025, 2026}) {
        SCOPED_TRACE(y);
        QtTable year;
        ASSERT_TRUE(OpenTableScheduleYear(dataDir(), year, false, false, y).ok());
        ASSERT_TRUE(year.setOrder("DATE").ok());
        YearlyCopyCount count;
        for (xb::Status s = events.goTop(); s && !events.eof(); s = events.skip())
            ASSERT_TRUE(CopyYearlyEvent(events, year, y, count).ok());
        EXPECT_EQ(count.skipped, QStringList());
        EXPECT_EQ(count.placed, 4);
        // y % 4 is enough to tell common years for 2023 to 2026.
        if (y % 4 != 0) {   // the solar 02.29 of a common year on the 28th
            ASSERT_TRUE(year.seek(QStringLiteral("%1.02.28").arg(y)).value());
            EXPECT_TRUE(year.memo("MEMO1").split("\r\n").contains("행사0")) << year.memo("MEMO1").toStdString();
        }
        if (y != 2024)
            continue;
        ASSERT_TRUE(year.seek("2024.03.10").value());   // lunar 2024.01.30: the 1st of the 2nd month
        // The memo holds only 행사3, so no other event lands on 2024.03.10.
        EXPECT_EQ(year.memo("MEMO1"), "행사3");
        EXPECT_EQ(year.text("LUNAR"), "2024.02.01");
    }
}

TEST_F(YearWindows, SearchAndTheReportsColumns)
{
    // An event with an empty text at 12.25 lets an exact search match a row whose joined fields
    // amount to only the date.
    addEvent("12.25", "양", "", "", "");
    addEvent("12.25", "양", "성탄절", "", "");
    // This blank-marked row is the one shown as "*음" in both the printout and the workbook.
    addEvent("06.06", "  ", "현충일", "묘소", "참배");
    QtTable t;
    ASSERT_TRUE(OpenTableKVMS(dataDir(), t, false, false).ok());
    ASSERT_TRUE(t.setOrder("KVMS02M").ok());
    // With this filter, the find window and the report see only yearly events.
    ASSERT_TRUE(t.setFilter("KVMS05=\"Y\"").ok());
    {
        FormYearFound find(t);
        showActive(&find);
        // Without a match anywhere: the fields joined with their blanks equal only the bare date.
        control<QCheckBox>(&find, "중간문자검색")->setChecked(false);
        typeInto(&find, "xEditSearch", "12.25");
        ASSERT_TRUE(find.findNext());
        EXPECT_EQ(t.trimmed("KVMS04"), "");
        EXPECT_EQ(find.resultText(), "12.25 ()");
        EXPECT_FALSE(find.findNext());   // from the next row on: none
        control<QCheckBox>(&find, "중간문자검색")->setChecked(true);
        // With mid-string search on, a part of the text is enough to match; the result is shown as
        // month-day and text in parentheses.
        typeInto(&find, "xEditSearch", "탄절");
        ASSERT_TRUE(find.findNext());
        EXPECT_EQ(find.resultText(), "12.25 (성탄절)");
    }

    // Rewinds the shared table, which the find window left on a 12.25 row, before printing.
    ASSERT_TRUE(t.goTop().ok());
    // The recording printer keeps every text drawn on each canvas; ScopedPrinters makes it the
    // printer the report sees.
    RecordingPrinters printers({QStringLiteral("Recorder")});
    ScopedPrinters use(printers);
    KVPrt31 report;
    report.DataSet = &t;
    targets = {QStringLiteral("PRT")};
    report.Print("연중행사내역 ");
    ASSERT_EQ(printers.canvases.size(), 1u) << messages.texts().join('\n').toStdString();
    QStringList texts;
    for (const DrawnText& d : printers.canvases.at(0)->texts)
        texts << d.text.simplified();
    const QString all = texts.join('\n');
    EXPECT_TRUE(all.contains("연중행사내역")) << all.toStdString();
    // Rows are numbered in filter order. 06.06 is 1, the blank-text 12.25 row is 2, and 성탄절 is 3.
    EXPECT_TRUE(all.contains("1 06.06 *음 현충일 묘소 참배")) << all.toStdString();
    EXPECT_TRUE(all.contains("3 12.25 양 성탄절")) << all.toStdString();

    targets = {QStringLiteral("EXC")};
    report.Print("연중행사내역 ");
    // One header row plus the three filtered events.
    ASSERT_EQ(excelRows.size(), 4);
    for (QStringList& row : excelRows)
        for (QString& cell : row)
            cell = cell.trimmed();
    EXPECT_EQ(excelRows[0], (QStringList{"기념일자", "구분", "기념내용", "고객성명", "참고사항"}));
    EXPECT_EQ(excelRows[1], (QStringList{"06.06", "*음", "현충일", "묘소", "참배"}));

    // A missing template stops before the print dialog.
    const int dialogs = dialog.shown;
    QFile::remove(dataDir() + "/sys/kvprt#31.txt");
    report.Print("연중행사내역 ");
    // An unchanged dialog count shows the print dialog was never opened.
    EXPECT_EQ(dialog.shown, dialogs);
    EXPECT_TRUE(messages.lastText().contains("kvprt#31.txt")) << messages.lastText().toStdString();
}

namespace {

// The planner's day row 2025.03.04 as another seat reads it.
QtTable* openDay(QtTable& t, const QString& dir)
{
    // Each call reopens the handle it is given, so every read sees the file as it is now. It
    // returns null instead of asserting, so the caller's ASSERT_NE stops the test itself.
    if (!OpenTableScheduleYear(dir, t, false, false, 2025).ok() || !t.setOrder("DATE").ok())
        return nullptr;
    const auto hit = t.seek("2025.03.04");
    // The seek must both succeed and report a found row.
    return hit.ok() && *hit ? &t : nullptr;
}

} // namespace

TEST_F(YearWindows, PlannerSlotsSortAsATimeIsLeftAndANewYearTakesNoInput)
{
    {
        // Set up in its own scope so the handle is closed before the window opens the year.
        QtTable year;
        ASSERT_TRUE(OpenTableScheduleYear(dataDir(), year, false, false, 2025).ok());
        ASSERT_TRUE(year.setOrder("DATE").ok());
        ASSERT_TRUE(AddPlannerDay(year, "2025.03.04").ok());
        ASSERT_TRUE(SaveSlotTime(year, 0, {}, "10:00", "회의").ok());
    }
    FormYearMain w;
    showActive(&w);
    EXPECT_EQ(control<QLabel>(&w, "LabelYear")->text(), "2025");
    EXPECT_EQ(control<QLabel>(&w, "LabelToday")->text(), "금일일정(03월04일)");
    EXPECT_EQ(control<QLabel>(&w, "LabelPosition")->text(), "1 / 1");
    EXPECT_EQ(control<TxEdit>(&w, "xEditH01")->text(), "10:00");

    // Slot 3 gets 출근 at 0900. Leaving its time with Return sorts the pairs and saves them: 09:00
    // 출근 moves to slot 1, 10:00 회의 to slot 2, slot 3 is blanked, and focus follows the moved pair
    // to the first text field.
    typeInto(&w, "xEditT03", "출근");
    typeInto(&w, "xEditH03", "0900");
    keyTo(control<TxEdit>(&w, "xEditH03"), Qt::Key_Return);   // leaves the time
    QCoreApplication::processEvents();
    QtTable other;
    ASSERT_NE(openDay(other, dataDir()), nullptr);
    EXPECT_EQ(other.text("H01"), "09:00");
    EXPECT_EQ(other.trimmed("T01"), "출근");
    EXPECT_EQ(other.text("H02"), "10:00");
    EXPECT_EQ(other.trimmed("T02"), "회의");
    EXPECT_EQ(other.text("H03"), "  :  ");
    EXPECT_EQ(QApplication::focusWidget(), control<TxEdit>(&w, "xEditT01"));

    // The memo: entering it locks the list until it is saved.
    auto* memo = control<QPlainTextEdit>(&w, "MemoYear");
    // Focus entering the memo starts memo editing, which turns off day adding until the save.
    memo->setFocus();
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.memoEditing());
    EXPECT_FALSE(control<QPushButton>(&w, "일자추가[F2]")->isEnabled());
    QTest::keyClicks(memo, "bank");
    ASSERT_TRUE(click(&w, "메모저장"));
    EXPECT_FALSE(w.memoEditing());
    ASSERT_NE(openDay(other, dataDir()), nullptr);
    EXPECT_EQ(other.memo("MEMO1"), "bank");
    // STR1 carries the memo's lines joined, here the single line.
    EXPECT_EQ(other.trimmed("STR1"), "bank");

    // Next year has no days: nothing to type into.
    ASSERT_TRUE(click(&w, "다음해"));
    EXPECT_EQ(control<QLabel>(&w, "LabelYear")->text(), "2026");
    // 2026 has no rows, so the slot fields and the memo become read-only.
    EXPECT_TRUE(control<TxEdit>(&w, "xEditH01")->isReadOnly());
    EXPECT_TRUE(memo->isReadOnly());
    messages.clear();
    pressKey(&w, Qt::Key_F4);
    EXPECT_EQ(messages.lastText(), "삭제할 자료가 없습니다.\r\r확인 후 다시 작업바랍니다.");
    pressKey(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
}

// Runs only inside a child process: an anniversary window of another PC adding lines.
TEST(PlannerSeat, AddsAnniversaryLines)
{
    // The environment variable is set only by the test that starts this one as a child process, so
    // a normal run skips it.
    const QString dir = qEnvironmentVariable("NQ_PLANNER_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "started by AMemoSaveKeepsAnotherSeatsLines";
    // Waits up to 20 s for the go file, so the child's writes overlap the parent's memo saves.
    ASSERT_TRUE(waitForFile(dir + "/go", 20000));
    QtTable year;
    ASSERT_TRUE(OpenTableScheduleYear(dir, year, true, false, 2025).ok());
    ASSERT_TRUE(year.setOrder("DATE").ok());
    for (int i = 0; i < 20; ++i) {
        // Twenty distinct lines, 5 ms apart, so they interleave with the parent's saves.
        const xb::Status s = WritePlannerLine(PlannerAction::Add, year, "2025.03.04", QStringLiteral("(생일)손님%1").arg(i));
        ASSERT_TRUE(s.ok()) << s.message();
        QThread::msleep(5);
    }
}

TEST_F(YearWindows, AMemoSaveKeepsAnotherSeatsLines)
{
    {
        QtTable year;
        ASSERT_TRUE(OpenTableScheduleYear(dataDir(), year, false, false, 2025).ok());
        ASSERT_TRUE(year.setOrder("DATE").ok());
        ASSERT_TRUE(AddPlannerDay(year, "2025.03.04").ok());
    }
    FormYearMain w;
    showActive(&w);
    auto* memo = control<QPlainTextEdit>(&w, "MemoYear");
    // Runs the named test in a child process with the data folder passed through the environment;
    // the touched file then releases it.
    auto seat = startSeat("PlannerSeat.AddsAnniversaryLines", {{"NQ_PLANNER_DIR", dataDir()}});
    touchFile(dataDir() + "/go");
    // Each round appends "mineN" on a new line at the end of the memo and saves, while the child
    // keeps adding its own lines to the same day.
    for (int i = 0; i < 20; ++i) {
        memo->setFocus();
        QCoreApplication::processEvents();
        memo->moveCursor(QTextCursor::End);
        QTest::keyClick(memo, Qt::Key_Return);
        QTest::keyClicks(memo, QStringLiteral("mine%1").arg(i));
        ASSERT_TRUE(click(&w, "메모저장")) << messages.texts().join('\n').toStdString();
        ASSERT_FALSE(w.memoEditing()) << messages.texts().join('\n').toStdString();
    }
    ASSERT_TRUE(seatFinished(*seat, 60000));
    EXPECT_EQ(seat->exitCode(), 0) << seat->readAll().toStdString();
    QtTable other;
    ASSERT_NE(openDay(other, dataDir()), nullptr);
    // SkipEmptyParts drops the empty line left by the first Return on an empty memo.
    const QStringList lines = other.memo("MEMO1").split("\r\n", Qt::SkipEmptyParts);
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(lines.count(QStringLiteral("(생일)손님%1").arg(i)), 1) << i;
        EXPECT_EQ(lines.count(QStringLiteral("mine%1").arg(i)), 1) << i;
    }
    // 20 lines from each side: every line is kept, none is doubled and nothing else appears.
    EXPECT_EQ(lines.size(), 40) << lines.join('|').toStdString();
}

TEST_F(YearWindows, AMemoIsSavedToTheDayItWasTypedFor)
{
    {
        QtTable year;
        ASSERT_TRUE(OpenTableScheduleYear(dataDir(), year, false, false, 2025).ok());
        ASSERT_TRUE(year.setOrder("DATE").ok());
        for (const char* day : {"2025.03.03", "2025.03.04"})
            ASSERT_TRUE(AddPlannerDay(year, day).ok());
    }
    FormYearMain w;
    showActive(&w);
    // The window starts on 2025.03.04, the later row and the pinned clock's day.
    ASSERT_EQ(w.yearTable().text("DATE"), "2025.03.04");
    auto* memo = control<QPlainTextEdit>(&w, "MemoYear");
    memo->setFocus();
    QTest::keyClicks(memo, QStringLiteral("for the fourth"));
    ASSERT_TRUE(w.memoEditing());
    // While the memo is typed the day stays: the navigator and the grid are off.
    EXPECT_FALSE(click(&w, "NavPrior"));
    EXPECT_FALSE(control<QWidget>(&w, "DBGridYear")->isEnabled());
    ASSERT_TRUE(click(&w, "메모저장"));
    EXPECT_FALSE(w.memoEditing());
    EXPECT_TRUE(click(&w, "NavPrior"));
    EXPECT_EQ(w.yearTable().text("DATE"), "2025.03.03");
    // The earlier day shows its own empty memo, not the text typed for the fourth.
    EXPECT_EQ(memo->toPlainText(), "");
    QtTable day;
    ASSERT_TRUE(OpenTableScheduleYear(dataDir(), day, false, false, 2025).ok());
    ASSERT_TRUE(day.setOrder("DATE").ok());
    ASSERT_TRUE(*day.seek("2025.03.04"));
    EXPECT_EQ(day.memo("MEMO1"), "for the fourth");
    ASSERT_TRUE(*day.seek("2025.03.03"));
    EXPECT_EQ(day.memo("MEMO1"), "");
    EXPECT_EQ(messages.count(), 0) << messages.lastText().toStdString();
}

TEST_F(YearWindows, PlannerExportsItsYearToAWorkbook)
{
    QString lunar;
    {
        QtTable year;
        ASSERT_TRUE(OpenTableScheduleYear(dataDir(), year, false, false, 2025).ok());
        ASSERT_TRUE(year.setOrder("DATE").ok());
        // Added out of date order, so that the export's date order is tested.
        for (const char* day : {"2025.03.05", "2025.03.04"})
            ASSERT_TRUE(AddPlannerDay(year, day).ok());
        ASSERT_TRUE(year.seek("2025.03.04").ok());
        ASSERT_TRUE(SaveSlotTime(year, 0, {}, "10:00", "회의").ok());
        // Slot 29 is the last of the thirty pairs.
        ASSERT_TRUE(SaveSlotTime(year, 29, {}, "18:30", "퇴근").ok());
        lunar = year.text("LUNAR");
    }
    ASSERT_FALSE(lunar.trimmed().isEmpty());
    FormYearMain w;
    showActive(&w);
    const QString book = dataDir() + "/plan.xlsx";
    QString shown;
    // Clicking the export button blocks in the modal dialog; the zero timer runs inside that
    // dialog's event loop. An ASSERT here only leaves the lambda.
    QTimer::singleShot(0, [&] {
        auto* excel = dynamic_cast<FormDBF2Excel*>(QApplication::activeModalWidget());
        ASSERT_NE(excel, nullptr);
        shown = excel->messageLine()->text();
        // Every pair offered: columns A.. take them in order.
        for (int i = 0; i < 64 && i < kExportChoosers; ++i)
            excel->chooser(i)->setCurrentIndex(i + 1);
        excel->FileName = book;
        // F6 writes the workbook to FileName, and the dialog is then closed so the click returns.
        pressKey(excel, Qt::Key_F6);
        excel->closeButton()->click();
    });
    ASSERT_TRUE(click(&w, "엑셀저장"));
    EXPECT_EQ(shown, "해당자료가 2개 존재합니다");
    const WorkbookSheet sheet = ReadFirstSheet(book);
    ASSERT_TRUE(sheet.ok) << sheet.error.toStdString();
    // One header row plus the two days.
    ASSERT_EQ(sheet.rows.size(), 3);
    EXPECT_EQ(sheet.rows[0].mid(0, 6), (QStringList{"양력일자", "음력일자", "중요행사", "메모내용", "시간01", "일정01"}));
    EXPECT_EQ(sheet.rows[1].value(0), "2025.03.04");   // in date order
    EXPECT_EQ(sheet.rows[1].value(1), lunar);
    EXPECT_EQ(sheet.rows[1].value(4), "10:00");
    EXPECT_EQ(sheet.rows[1].value(5), "회의");
    EXPECT_EQ(sheet.rows[2].value(0), "2025.03.05");
    pressKey(&w, Qt::Key_Escape);
}

TEST_F(YearWindows, PlannerPopUpCommandsByMouseAndKey)
{
    std::map<QString, QString> lunar;
    {
        QtTable year;
        ASSERT_TRUE(OpenTableScheduleYear(dataDir(), year, false, false, 2025).ok());
        ASSERT_TRUE(year.setOrder("DATE").ok());
        // Each day's computed LUNAR is kept and then overwritten with "0000.00.00", so entry 1
        // must recompute every row from its solar date.
        for (const char* day : {"2025.03.04", "2025.06.01"}) {
            ASSERT_TRUE(AddPlannerDay(year, day).ok());
            lunar[day] = year.text("LUNAR");
            ASSERT_TRUE(year.lockRecord().ok());
            ASSERT_TRUE(year.setText("LUNAR", "0000.00.00").ok());   // stale
            ASSERT_TRUE(year.unlockRecord().ok());
        }
    }
    FormYearMain w;
    showActive(&w);
    auto* grid = control<QAbstractItemView>(&w, "DBGridYear");
    // The menu opens where the grid is right-clicked, and a digit runs its entry;
    // `whileModal` answers the dialog the entry opens.
    const auto popUpAndPress = [&](int key, std::function<void()> whileModal = {}) {
        // (20,20) lies inside the viewport, and the event carries both local and global positions.
        const QPoint at(20, 20);
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
        QApplication::sendEvent(grid->viewport(), &click);
        QMenu* menu = nullptr;
        // Polls for up to about one second, in 10 ms steps, until the popup menu is active.
        for (int i = 0; i < 100 && !menu; ++i) {
            QCoreApplication::processEvents();
            menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                QThread::msleep(10);
        }
        ASSERT_NE(menu, nullptr);
        // The timer is queued before the key because the chosen entry's dialog runs its own loop;
        // the timer fires inside that loop.
        if (whileModal)
            QTimer::singleShot(0, whileModal);
        QTest::keyClick(menu, key);
        QCoreApplication::processEvents();
    };
    popUpAndPress(Qt::Key_1);
    QtTable year;
    ASSERT_TRUE(OpenTableScheduleYear(dataDir(), year, false, false, 2025).ok());
    ASSERT_TRUE(year.setOrder("DATE").ok());
    for (xb::Status s = year.goTop(); s && !year.eof(); s = year.skip())
        EXPECT_EQ(year.text("LUNAR"), lunar[year.text("DATE")]) << year.text("DATE").toStdString();

    // The font: its dialog, left with Esc, changes nothing.
    bool fontAsked = false;
    popUpAndPress(Qt::Key_2, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        fontAsked = modal != nullptr;
        if (modal)
            keyTo(modal, Qt::Key_Escape);
    });
    EXPECT_TRUE(fontAsked);

    // The layout reset marks the stored layout unused.
    popUpAndPress(Qt::Key_3);
    // Entry 3 is expected to write "NO" under VAR/STA in YearMain.INI.
    EXPECT_EQ(IniFile(settingsFile("YearMain.INI")).readString("VAR", "STA", ""), "NO");
    pressKey(&w, Qt::Key_Escape);
}
