// The audit log viewer: opens on the newest row, colours the actions, restores only
// deletions and only through a hook, sorts by date or number, and exports a date
// range (filtered through the real table) in number order.
#include "common/windows/form_kv_scope92.h"
#include "common/data/event_log.h"
#include "common/windows/form_kv_event.h"
#include "common/windows/form_dbf2_excel.h"
#include "common/widgets/key_map.h"
#include "common/settings/messages.h"
#include "common/widgets/table_grid_view.h"
#include "common/data/table_registry.h"
#include "common/widgets/tx_edit.h"
#include "platform/clock.h"
#include "support/table_fixture.h"
#include "support/window_controls.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

using namespace nq;
using nq::test::action;
using nq::test::control;

namespace {

// Checks the audit log viewer against a real KVEVENT.DBF built fresh for each test: six customer
// events are written under a fixed clock, so each row's date is the one listed in kRows. Tests
// show the viewer, then move its log with stand(), which seeks a number under the number tag and
// goes back to the date tag so the grid follows. Export tests replace onExport with a recorder
// that walks the log from its current record, so they see exactly the rows the filter and order
// leave. Afterwards the log's order, filter and record must be back as they were. Modal dialogs
// are answered from QTimer::singleShot(0, ...), which runs only once the dialog's own event loop
// is running.
struct Row {
    const char* date;
    const char* action;
    const char* number;
};

// Written in this order (record order); numbers deliberately not in date order.
const Row kRows[] = {
    {"2024.01.31", "수정", "         7"}, {"2024.02.01", "삭제", "         5"}, {"2024.02.10", "변경", "         3"},
    {"2024.02.11", "입력", "         1"}, {"2024.02.29", "삭제", "         2"}, {"2024.03.01", "수정", "         4"},
};

// Each test starts from the same six rows; messages collects any message box text so tests can
// require that none was shown.
class EventViewer : public nq::test::DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        // The file is created from the registry's field list, so its layout matches the one the
        // viewer opens.
        nq::test::createTable(dataFile(QStringLiteral("KVEVENT.DBF")), findTable("KVEVENT.DBF")->fields);
        QtTable log;
        ASSERT_TRUE(OpenEventLog(dataDir(), log, false).ok());
        for (const Row& row : kRows) {
            // The clock is fixed per row at 10:00 of its date, so WriteEvent stamps KVEVENT01 with
            // that date; the clock is released before the next row.
            ScopedFixedClock clock(QDateTime(QDate::fromString(row.date, "yyyy.MM.dd"), QTime(10, 0)));
            ASSERT_TRUE(WriteEvent(kEventCustomer, row.action, row.number, {}, log).ok());
        }
    }

    void open(FormKVEvent& viewer)
    {
        viewer.show();
        // Processing events lets the work queued by show() run before the assertion that the log
        // is open.
        QApplication::processEvents();
        ASSERT_TRUE(viewer.log().isOpen());
    }

    // Goes to the row of this number and lets the window follow.
    void stand(FormKVEvent& viewer, const char* number)
    {
        ASSERT_TRUE(viewer.log().setOrder(QStringLiteral("KVEVENT05")).ok());
        // The number must be padded as stored, ten characters wide (e.g. "         5"); value() is
        // true only when a row was found.
        ASSERT_TRUE(viewer.log().seek(QString::fromUtf8(number)).value());
        ASSERT_TRUE(viewer.log().setOrder(QStringLiteral("KVEVENT01")).ok());
        // The grid updates its current row only once these events are processed.
        QApplication::processEvents();
    }

    // The dates the export window would see: the log's rows from its current record.
    static FormKVEvent::ExportRunner recorder(QStringList& dates, QString& formKey)
    {
        // Captures by reference, so dates and formKey must outlive the viewer's onExport.
        return [&dates, &formKey](QtTable& log, const QString& key, const QList<ColumnPair>& columns) {
            formKey = key;
            EXPECT_EQ(columns.size(), 7);
            EXPECT_EQ(columns.at(1).field, "KVEVENT02");
            EXPECT_EQ(columns.at(1).caption, "시간");
            xb::Status s;
            // Stops at the end of the filtered rows or at the first failed skip; the status is
            // checked after the loop.
            for (; s && !log.eof(); s = log.skip())
                dates << log.trimmed("KVEVENT01");
            EXPECT_TRUE(s.ok()) << s.message();
        };
    }

    MessageRecorder messages;
};

TableGridView* grid(FormKVEvent& viewer)
{
    return control<TableGridView>(&viewer, "DBGridEvent");
}

TEST_F(EventViewer, OpensOnTheNewestRowAndColoursTheActions)
{
    FormKVEvent viewer;
    open(viewer);
    const TableGridModel& model = *grid(viewer)->gridModel();
    EXPECT_EQ(viewer.log().trimmed("KVEVENT01"), "2024.03.01");
    // In date order the newest row, 2024.03.01, is the last one, so the grid's current row is
    // rowCount() - 1.
    EXPECT_EQ(grid(viewer)->currentIndex().row(), model.rowCount() - 1);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "시 간");
    EXPECT_EQ(model.headerData(6, Qt::Horizontal).toString(), "작업자ID");
    // Column 3 holds the action; only deletions and edits get a colour.
    auto color = [&](int row) { return model.index(row, 3).data(Qt::ForegroundRole).value<QColor>(); };
    EXPECT_EQ(color(1), QColor(Qt::red));    // 삭제
    EXPECT_EQ(color(0), QColor(Qt::blue));   // 수정
    EXPECT_FALSE(model.index(2, 3).data(Qt::ForegroundRole).isValid());   // 변경
    EXPECT_EQ(model.cellColor(1, 3, true), QColor(Qt::yellow));
    // The date column is yellow because date is the current order; the sort test shows the yellow
    // moving to the number column.
    EXPECT_EQ(model.index(0, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));

    viewer.close();
    // Closing writes the window's settings file and closes the log.
    EXPECT_TRUE(QFile::exists(programDir() + "/LOG/uKVEvent.INI"));
    EXPECT_FALSE(viewer.log().isOpen());
}

TEST_F(EventViewer, RestoresOnlyDeletionsAndOnlyThroughAHook)
{
    FormKVEvent viewer;
    open(viewer);
    // The window must be active for the F2 key sent to the grid to reach it.
    QApplication::setActiveWindow(&viewer);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&viewer));

    auto* restore = control<QPushButton>(&viewer, "삭제자료복구[F2]");
    ASSERT_NE(restore, nullptr);
    // Even on a deletion, the button stays disabled while onRestore is empty.
    stand(viewer, "         5");   // a deletion, but no hook
    EXPECT_FALSE(restore->isEnabled());

    QStringList calls;
    bool answer = true;
    viewer.onRestore = [&](const QString& number, const QString& kind) {
        calls << number + "/" + kind;
        return answer;
    };
    stand(viewer, "         3");   // 변경: F2 does nothing
    EXPECT_FALSE(restore->isEnabled());
    QTest::keyClick(grid(viewer), Qt::Key_F2);
    EXPECT_TRUE(calls.isEmpty());

    stand(viewer, "         5");
    EXPECT_TRUE(restore->isEnabled());
    QTest::keyClick(grid(viewer), Qt::Key_F2);
    ASSERT_EQ(calls, QStringList{"         5/NQM"});
    // After a restore the log moves to the next row in date order: 2024.02.01 is followed by
    // 2024.02.10.
    EXPECT_EQ(viewer.log().trimmed("KVEVENT01"), "2024.02.10");   // moved on to the next row

    // With the hook answering false, the restore is tried, and its outcome is written to KVEVENT06
    // of that row without any message.
    answer = false;
    stand(viewer, "         2");
    restore->click();
    stand(viewer, "         5");
    EXPECT_EQ(viewer.log().trimmed("KVEVENT06"), "복구성공");
    stand(viewer, "         2");
    EXPECT_EQ(viewer.log().trimmed("KVEVENT06"), "복구실패");
    EXPECT_EQ(messages.count(), 0);
}

TEST_F(EventViewer, SortEntriesSwitchTagsAndTheYellowColumn)
{
    FormKVEvent viewer;
    open(viewer);
    ASSERT_NE(action(&viewer, "&1. 작업일자순 정렬"), nullptr);
    ASSERT_NE(action(&viewer, "&3. 범위설정 후 엑셀저장"), nullptr);
    ASSERT_NE(action(&viewer, "&4. 폰트지정 - 화면에 보이는  목록의 글씨체와 크기를 변경합니다"), nullptr);
    ASSERT_NE(action(&viewer, "&5. 셀순서 초기화 - 이 버튼을 누르고 다시 실행하면 설정한 셀순서가 무시됩니다"), nullptr);

    action(&viewer, "&2. 고객번호순 정렬")->trigger();
    QApplication::processEvents();
    const TableGridModel& model = *grid(viewer)->gridModel();
    EXPECT_EQ(model.orderTag(), "KVEVENT05");
    // In number order the smallest number, 1, comes first.
    EXPECT_EQ(model.cellText(0, 4).trimmed(), "1");
    EXPECT_EQ(model.index(0, 4).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::yellow));
    EXPECT_EQ(model.index(0, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(Qt::white));

    action(&viewer, "&1. 작업일자순 정렬")->trigger();
    QApplication::processEvents();
    EXPECT_EQ(model.orderTag(), "KVEVENT01");
    EXPECT_EQ(model.cellText(0, 0), "2024.01.31");
}

TEST_F(EventViewer, ExportsAMonthOrAPeriodWithBothEndsInNumberOrder)
{
    FormKVEvent viewer;
    open(viewer);
    stand(viewer, "         3");
    QStringList dates;
    QString formKey;
    viewer.onExport = recorder(dates, formKey);

    // The month, chosen in the scope dialog.
    QTimer::singleShot(0, [] {
        // The trigger below blocks in the scope dialog; this lambda runs inside that dialog's loop
        // and finds it as the active modal widget.
        auto* scope = dynamic_cast<FormKVScope92*>(QApplication::activeModalWidget());
        ASSERT_NE(scope, nullptr);
        scope->choiceButton(FormKVScope92::OneMonth)->click();
        scope->monthEdit()->setText(QStringLiteral("2024.02"));
        scope->confirmButton()->click();
    });
    action(&viewer, "&3. 범위설정 후 엑셀저장")->trigger();
    EXPECT_EQ(formKey, "KVEVENT");
    // Numbers 1, 2, 3, 5: 2024.02.11, 2024.02.29, 2024.02.10, 2024.02.01.
    EXPECT_EQ(dates, (QStringList{"2024.02.11", "2024.02.29", "2024.02.10", "2024.02.01"}));
    // The export leaves the log in date order (tag 1), with no filter, on the row it stood on
    // before.
    EXPECT_EQ(viewer.log().order(), 1);
    EXPECT_TRUE(viewer.log().filter().isEmpty());
    EXPECT_EQ(viewer.log().text("KVEVENT05"), "         3");

    dates.clear();
    // Both ends count: 02.01 (number 5) and 02.10 (number 3) are kept and come out as 3, then 5.
    viewer.exportFiltered(FormKVEvent::rangeFilter(FormKVScope92::Period, "2024.02.01", "2024.02.10"));
    EXPECT_EQ(dates, (QStringList{"2024.02.10", "2024.02.01"}));
    dates.clear();
    viewer.exportFiltered(FormKVEvent::rangeFilter(FormKVScope92::OneDay, "2024.02.29", {}));
    EXPECT_EQ(dates, QStringList{"2024.02.29"});

    // Typed text never changes what the filter does.
    dates.clear();
    // The quotes stay part of the date being compared, so no row matches and no error is shown.
    viewer.exportFiltered(FormKVEvent::rangeFilter(FormKVScope92::OneDay, "2024\" .or. \"x", {}));
    EXPECT_TRUE(dates.isEmpty());
    EXPECT_EQ(messages.count(), 0);

    // Cancelling the scope dialog exports nothing.
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    action(&viewer, "&3. 범위설정 후 엑셀저장")->trigger();
    EXPECT_TRUE(dates.isEmpty());
}

TEST_F(EventViewer, TheExcelExportWindowGetsTheFilteredLog)
{
    FormKVEvent viewer;
    open(viewer);
    QString shown, firstChoice;
    QTimer::singleShot(0, [&] {
        auto* excel = dynamic_cast<FormDBF2Excel*>(QApplication::activeModalWidget());
        ASSERT_NE(excel, nullptr);
        shown = excel->messageLine()->text();
        firstChoice = excel->chooser(0)->itemText(1);
        excel->closeButton()->click();
    });
    // The export window counts the filtered rows; the four February rows give its message.
    viewer.exportFiltered(FormKVEvent::rangeFilter(FormKVScope92::OneMonth, "2024.02", {}));
    EXPECT_EQ(shown, "해당자료가 4개 존재합니다");
    EXPECT_EQ(firstChoice, "작업일자");
    EXPECT_TRUE(viewer.log().filter().isEmpty());
}

} // namespace
