// The customer window's point grid shows the shown customer's rows and nobody
// else's, whichever way the customer comes up: the search (F5), stepping with the
// navigator and the page keys, a jump (a call's F3 through the module hooks), after
// a delete, after a renumbering. Only customer 5 has point rows; 3 and 4 have none.
#include "customers/form_nq_point.h"

#include "common/data/customer_tables.h"
#include "common/data/event_log.h"
#include "common/data/person_keys.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "common/settings/settings_files.h"
#include "common/widgets/tx_edit.h"
#include "common/windows/renumber.h"
#include "owners/side_records.h"
#include "support/side_fixture.h"
#include "support/table_fixture.h"
#include "support/window_controls.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QTableView>
#include <QTimer>

using namespace nq;
using namespace nq::test;

namespace {

QString number(int n)
{
    return ManagementNumber(QString::number(n));
}

class PointGrid : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        createInstalledTables(dataDir());
        ASSERT_TRUE(QDir().mkpath(dataFile("LOG")));
        ASSERT_TRUE(WritePassNoUse("Y"));
        // The search key holds the name, as a save builds it.
        addRecord("NQM.DBF", {{"KVM05", number(3)}, {"KVM01", "김철수"}, {"KVM65", "김철수"}});
        addRecord("NQM.DBF", {{"KVM05", number(4)}, {"KVM01", "박민지"}, {"KVM65", "박민지"}});
        addRecord("NQM.DBF", {{"KVM05", number(5)}, {"KVM01", "최수정"}, {"KVM65", "최수정"}, {"NQM02", "1500"},
                              {"NQM03", "1000"}});
        addRecord("NQS.DBF", {{"NQS01", "2026.12.15"}, {"NQS02", "19:12:20"}, {"NQS03", number(5)},
                              {"NQS04", "적립"}, {"NQS05", "1500"}, {"NQS06", "운동화"}});
        addRecord("NQS.DBF", {{"NQS01", "2026.12.15"}, {"NQS02", "19:12:21"}, {"NQS03", number(5)},
                              {"NQS04", "공제"}, {"NQS05", "500"}, {"NQS06", "포인트사용"}});
    }

    // The name shown and the grid's rows (kind and remark) once the window is idle.
    static std::string shown(FormNQPoint& w)
    {
        QApplication::processEvents();
        QString out = control<TxEdit>(&w, "xEditKVM01")->text() + ":";
        QAbstractItemModel* rows = control<QTableView>(&w, "DBGridNQS")->model();
        for (int r = 0; r < rows->rowCount(); ++r)
            out += " " + rows->index(r, 2).data().toString() + "/" + rows->index(r, 5).data().toString();
        return out.toStdString();
    }

    MessageRecorder messages;
};

} // namespace

TEST_F(PointGrid, EveryWayOfShowingACustomerShowsOnlyItsRows)
{
    FormNQPoint w;
    showActive(&w);
    const std::string five = "최수정: 적립/운동화 공제/포인트사용";
    ASSERT_EQ(shown(w), five);   // the last customer, as the window opens

    // F5, the name, Enter.
    QTimer::singleShot(0, [] {
        QWidget* d = QApplication::activeModalWidget();
        ASSERT_NE(d, nullptr);
        typeInto(d, "xEditSearch", "박민지");
        keyTo(control<TxEdit>(d, "xEditSearch"), Qt::Key_Return);
    });
    pressKey(&w, Qt::Key_F5);
    EXPECT_EQ(shown(w), "박민지:");

    // The navigator's "▶" and "◀", and the page keys.
    QAbstractButton* next = control<QAbstractButton>(&w, "▶");
    QAbstractButton* previous = control<QAbstractButton>(&w, "◀");
    ASSERT_TRUE(next && previous);
    next->click();
    EXPECT_EQ(shown(w), five);
    previous->click();
    EXPECT_EQ(shown(w), "박민지:");
    pressKey(&w, Qt::Key_PageDown);
    EXPECT_EQ(shown(w), five);
    pressKey(&w, Qt::Key_PageUp);
    pressKey(&w, Qt::Key_PageUp);
    EXPECT_EQ(shown(w), "김철수:");
    pressKey(&w, Qt::Key_PageDown);
    pressKey(&w, Qt::Key_PageDown);

    // A jump, as a call's F3 makes it through the module hooks, from customer 5.
    EXPECT_EQ(shown(w), five);
    QWidget caller;
    w.LocateCustomer(&caller, "", "3", "");
    EXPECT_EQ(shown(w), "김철수:");
    w.LocateCustomer(&caller, "", "5", "");
    EXPECT_EQ(shown(w), five);

    // A jump into a window that was closed: it opens on customer 5, then the jump.
    w.close();
    showActive(&w);
    w.LocateCustomer(&caller, "", "4", "");
    EXPECT_EQ(shown(w), "박민지:");

    // F2 empties the grid; the cancel shows the customer again.
    w.LocateCustomer(&caller, "", "5", "");
    pressKey(&w, Qt::Key_F2);
    EXPECT_EQ(shown(w), ":");
    messages.queueAnswer(true);
    pressKey(&w, Qt::Key_Escape);
    EXPECT_EQ(shown(w), five);
}

TEST_F(PointGrid, AfterADeleteOrARenumberingTheGridFollowsTheCustomerShown)
{
    FormNQPoint w;
    showActive(&w);
    QWidget caller;
    // Customer 5 renumbered 50 elsewhere (the ledger list); the jump there shows its rows.
    {
        QtTable customers;
        QtTable log;
        ASSERT_TRUE(OpenTableNQM(QString(), customers, false, false).ok());
        ASSERT_TRUE(OpenEventLog(GetDataFolder(), log, false).ok());
        ASSERT_TRUE(customers.setOrder("KVM05").ok());
        ASSERT_TRUE(*customers.seek(number(5)));
        LibProcChange change;
        change.Table = &customers;
        change.EventTable = &log;
        change.NumberField = "KVM05";
        AttachSideRecordMoves(change, OwnerKind::Customer);
        NumberDialogScript dialogs;
        dialogs.queueNewNumber("50");
        ASSERT_TRUE(ChangeNumber(change));
    }
    w.LocateCustomer(&caller, "", "50", "");
    EXPECT_EQ(shown(w), "최수정: 적립/운동화 공제/포인트사용");
    // F4 on customer 4 (3, 4, 50 in number order): the customer now current shows its own.
    w.LocateCustomer(&caller, "", "4", "");
    ASSERT_EQ(shown(w), "박민지:");
    messages.queueAnswer(true);
    pressKey(&w, Qt::Key_F4);
    EXPECT_EQ(shown(w), "최수정: 적립/운동화 공제/포인트사용");
}
