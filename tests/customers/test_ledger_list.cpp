// The customer ledger list: a tag per showing, marks by Space reaching the bulk
// actions exactly (and the whole view when none is marked), marks taken over by
// another process asking first, renumbering and deleting through the customer
// cascade, the registration-date filters, the rights and the jump.
#include "customers/form_nq_books.h"
#include "customers/form_nq_point_all.h"
#include "customers/form_nq_point_rep.h"
#include "customers/nq_mimport.h"

#include "common/data/customer_tables.h"
#include "common/data/excel_export.h"
#include "common/data/locked_write.h"
#include "common/data/person_keys.h"
#include "common/data/qt_table.h"
#include "common/data/selection_marks.h"
#include "common/settings/app_folders.h"
#include "common/data/table_open.h"
#include "common/data/table_registry.h"
#include "common/data/tx_sms.h"
#include "common/module_hooks.h"
#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "common/settings/settings_files.h"
#include "common/widgets/table_grid_view.h"
#include "common/windows/form_dbf2_excel.h"
#include "common/windows/form_kv_scope92.h"
#include "common/windows/renumber.h"
#include "common/widgets/tx_edit.h"
#include "messaging/tx_sms_dispatch.h"
#include "print/print_canvas.h"
#include "support/import_window.h"
#include "support/seats.h"
#include "support/workbook_fixtures.h"
#include "support/print_answer.h"
#include "support/side_fixture.h"
#include "support/table_fixture.h"
#include "support/window_controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace nq;
using namespace nq::test;

namespace {

// Every seek and every expected stored number goes through this, so the tests and the window
// compare management numbers in the same form that ManagementNumber gives the decimal text of n.
QString number(int n)
{
    return ManagementNumber(QString::number(n));
}

// The management numbers of the rows a data set lets through, in its order.
QStringList numbersInView(QtTable& table)
{
    // The rows are walked from the top through the table's current order and filter, and the
    // trimmed KVM05 text is collected, so customer 3 reads as "3" whatever padding the stored
    // number has.
    QStringList out;
    xb::Status s;
    for (s = table.goTop(); s && !table.eof(); s = table.skip())
        out << table.trimmed("KVM05");
    // The loop ends on the first failed move as well as at the end of the table; a failure is
    // reported here and the numbers read before it are still returned.
    EXPECT_TRUE(s.ok()) << s.message();
    return out;
}

class LedgerList : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        // Each test starts from freshly created installed tables in its own data folder, so
        // records added by one test never reach another.
        createInstalledTables(dataDir());
        ASSERT_TRUE(QDir().mkpath(dataFile("LOG")));
        // The rights start granted; the rights tests write "N" again before they open their own
        // window.
        ASSERT_TRUE(WritePassNoUse("Y"));
        ASSERT_TRUE(QDir().mkpath(dataFile("sys")));
        // The two print templates are copied from the source tree into the data folder's sys
        // folder before any window opens.
        for (const char* name : {"NQPRT#01.txt", "NQPRT#02.txt"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(NQ_SOURCE_DIR "/setup/templates/") + name, dataFile("sys/") + name));
        // Customer i is registered on the 15th of month i and has a phone ending in i, so the
        // month scope for March lets only customer 3 through. KVM49 is "0" only for customer 5,
        // the one customer that takes no group messages.
        for (int i = 1; i <= 5; ++i)
            addRecord("NQM.DBF", {{"KVM05", number(i)}, {"KVM01", QStringLiteral("고객%1").arg(i)},
                                  {"KVM07", QStringLiteral("2024.0%1.15").arg(i)},
                                  {"KVM12", QStringLiteral("010-1234-000%1").arg(i)}, {"KVM49", i == 5 ? "0" : "1"}});
        // Nothing is sent. Each job's mode, key, SMS, name and phone fields are recorded, and so
        // are the management numbers its data set lets through at that moment. That view is how
        // the tests see which customers reached the action.
        hooks->sendSms = [this](TxSMS& job) {
            smsJobs << job.Mode + "|" + job.KeyField + "|" + job.SmsField + "|" + job.Name + "|" + job.Phone;
            smsViews << numbersInView(*job.DataSet).join(',');
            return 1;
        };
        // Counts how often the SMS vendor form would have been shown.
        hooks->showSmsVendorForm = [this] { ++vendorShown; };
    }

    // The list shown, ordered by management number, on its first record.
    void showList(FormNQPointRep& w)
    {
        // SORT is written before the window shows, so that the window opens with it; the order is
        // then forced to KVM05 so that the seeks by number below can find customers.
        ASSERT_TRUE(WriteStringSetting("NQPointRep", "SORT", "1"));
        showActive(&w);
        ASSERT_TRUE(w.customers().isOpen());
        ASSERT_TRUE(w.customers().setOrder("KVM05").ok());
    }

    // Space on the grid with customer n current.
    void mark(FormNQPointRep& w, int n)
    {
        // The seek makes customer n the current record, and Space toggles the mark on whichever
        // row is current.
        ASSERT_TRUE(*w.customers().seek(number(n)));
        keyTo(w.grid(), Qt::Key_Space);
    }

    // The list's Excel export of the customers to the workbook at path.
    void exportList(QtTable& customers, const QString& path)
    {
        // Drives the same export the list uses, with the list's own column pairs and form key, so
        // the workbook carries the columns the window would write.
        FormDBF2Excel excel;
        excel.Mode = QStringLiteral("DBF");
        excel.DataSet = &customers;
        excel.ColumnPairs = FormNQPointRep::exportColumns();
        excel.FormKey = QStringLiteral("NQPointRep");
        excel.FileName = path;
        excel.show();
        // The export's question whether to open the workbook now is answered no, so the test goes
        // on without opening it.
        messages.queueAnswer(false);   // not opened now
        excel.ExportToExcel();
        excel.reject();
    }

    QString cell(FormNQPointRep& w, int n, const QString& field)
    {
        // The grid is synced first so that its rows reflect the table as it is now. Column 3 holds
        // the management number, and the cell is then found by the field name of its column.
        TableGridModel* model = w.grid()->gridModel();
        model->syncNow();
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->cellText(row, 3).trimmed() != QString::number(n))
                continue;
            for (int column = 0; column < model->columnCount(); ++column)
                if (model->columns()[column].field == field)
                    return model->data(model->index(row, column)).toString();
        }
        // A missing customer fails the test and gives an empty string, which no expected cell text
        // equals.
        ADD_FAILURE() << "no row for customer " << n;
        return {};
    }

    // Records every message box and gives back the answers queued ahead of the questions.
    MessageRecorder messages;
    // The module hooks are replaced for this test only and restored when the fixture is destroyed.
    ScopedModuleHooks hooks;
    QStringList smsJobs, smsViews;
    int vendorShown = 0;
};

} // namespace

TEST_F(LedgerList, EachShowingDrawsItsOwnTag)
{
    // Tags 11 and 22 are handed out in turn, one to each showing, and appear zero-padded to four
    // digits.
    ScopedSelectionTags tags({11, 22});
    FormNQPointRep w;
    showList(w);
    EXPECT_EQ(w.selection().tag, "0011");
    mark(w, 2);
    EXPECT_EQ(w.selection().markedCount, 1);
    // A marked row shows the mark text in its KVM99 column; an unmarked row shows nothing there.
    EXPECT_EQ(cell(w, 2, "KVM99"), "선택");
    EXPECT_EQ(cell(w, 3, "KVM99"), "");
    // The label and SMS choices: customer 5 takes no SMS.
    EXPECT_EQ(cell(w, 5, "KVM49"), "제외");
    EXPECT_EQ(cell(w, 4, "KVM49"), "");
    w.reject();

    // The same window shown again draws the next tag, so the mark made under "0011" no longer
    // counts and no row shows it.
    showList(w);
    EXPECT_EQ(w.selection().tag, "0022");
    EXPECT_EQ(w.selection().markedCount, 0);
    EXPECT_EQ(cell(w, 2, "KVM99"), "");
}

TEST_F(LedgerList, MarkedCustomersAndOnlyThoseReachTheBulkActions)
{
    RecordingPrinters printers({"프린터"});
    ScopedPrinters use(printers);
    FormNQPointRep w;
    showList(w);

    // Nothing marked: the whole view.
    click(&w, "단체문자(SMS)");
    ASSERT_EQ(smsViews.size(), 1);
    EXPECT_EQ(smsViews[0], "1,2,3,4,5");
    EXPECT_EQ(smsJobs[0], "A|KVM05|KVM49|KVM01|KVM12");
    EXPECT_EQ(vendorShown, 1);

    for (int n : {2, 3, 5})
        mark(w, n);
    ASSERT_EQ(w.selection().markedCount, 3);
    // Customer 4 is made current only so that the end of the test can check that the record is
    // back after every action.
    ASSERT_TRUE(*w.customers().seek(number(4)));
    click(&w, "단체문자(SMS)");
    ASSERT_EQ(smsViews.size(), 2);
    EXPECT_EQ(smsViews[1], "2,3,5");
    {
        // Each PrintAnswer answers the print dialog of the key pressed inside its scope and is
        // gone before the next one.
        PrintAnswer answer("PRT", "처음부터");
        pressKey(&w, Qt::Key_F8);
    }
    {
        PrintAnswer answer("PRT", "처음부터");
        pressKey(&w, Qt::Key_F9);
    }
    // The cards, then the ledger report.
    ASSERT_EQ(printers.canvases.size(), 2u);
    // Every canvas must name customers 2, 3 and 5 and no others; customer 4, current but unmarked,
    // must not appear.
    for (const auto& canvas : printers.canvases) {
        QString drawn;
        for (const DrawnText& t : canvas->texts)
            drawn += t.text + '\n';
        for (int n = 1; n <= 5; ++n)
            EXPECT_EQ(drawn.contains(QStringLiteral("고객%1").arg(n)), n == 2 || n == 3 || n == 5) << n;
    }

    // The labels get the marks as their filter, over the view as it is.
    QStringList labelRequests;
    // The label printing gets a KVM99 filter on the tag and applies it itself, with KVM39 as its
    // choice field and KVM05 as its number field. The data set's own filter is empty when the
    // labels are asked for.
    hooks->printLabels = [&](const LabelRequest& r) {
        labelRequests << r.selectFilter + "|" + r.choiceField + "|" + r.numberField + "|" + r.dataSet->filter();
    };
    click(&w, "우편라벨(D.M)인쇄");
    EXPECT_EQ(labelRequests, QStringList{"KVM99 = \"" + w.selection().tag + "\"|KVM39|KVM05|"});

    // The view and the record are back after each action.
    EXPECT_TRUE(w.customers().filter().isEmpty());
    EXPECT_EQ(w.customers().trimmed("KVM05"), "4");
    EXPECT_EQ(messages.count(), 0) << messages.texts().join('|').toStdString();
}

TEST_F(LedgerList, TheGroupSmsLeavesOutWhoTakesNoMessages)
{
    QStringList sent;
    // A vendor window that builds the list as the real ones do.
    registerSmsVendor("5", {[&](TxSMS& job, const QString&, const QString&) {
                                std::ignore = BuildGroupList(job);
                                for (int i = 1; i <= job.Recipients.Count; ++i)
                                    sent << job.Recipients.at(i).Name.trimmed();
                            },
                            [] {}});
    // Sending goes through the real SendSms, so the registered vendor "5" decides who is on the
    // list.
    hooks->sendSms = [](TxSMS& job) { return SendSms(job); };
    FormNQPointRep w;
    showList(w);
    for (int n : {2, 5})
        mark(w, n);
    click(&w, "단체문자(SMS)");
    // Vendor "5" is registered again with no callbacks right after the send, so the recording
    // lambda, which holds a reference to a local, is not kept past this test.
    registerSmsVendor("5", {});
    // Customer 5 is marked but takes no messages.
    EXPECT_EQ(sent, QStringList{"고객2"});
}

TEST(LedgerListExport, EveryColumnIsACustomerField)
{
    // Each export column is checked against the NQM.DBF field definitions by exact name, and every
    // column without a matching field is collected.
    const TableDef* customers = findTable("NQM.DBF");
    ASSERT_NE(customers, nullptr);
    QStringList missing;
    for (const ColumnPair& pair : FormNQPointRep::exportColumns())
        if (std::none_of(customers->fields.begin(), customers->fields.end(),
                         [&](const xb::FieldDef& f) { return QString::fromStdString(f.name) == pair.field; }))
            missing << pair.field;
    EXPECT_EQ(FormNQPointRep::exportColumns().size(), 23);   // the last two the D.M and SMS choices
    EXPECT_EQ(missing, QStringList());
}

// The list's workbook, read back by an independent reader: the registration and
// other dates are date cells, and the customer import reads them back as they were.
TEST_F(LedgerList, TheExportWritesDatesAsDateCellsThatTheImportReadsBack)
{
    {
        // The other date is written through a table of its own, which is closed at the end of the
        // block before the export opens the customers again.
        QtTable t;
        ASSERT_TRUE(OpenTableNQM(QString(), t, false, false).ok());
        ASSERT_TRUE(t.setOrder("KVM05").ok());
        ASSERT_TRUE(*t.seek(number(1)));
        ASSERT_TRUE(WriteLocked(t, {{"NQM08", "2023.12.31"}}).ok());
    }
    QtTable customers;
    ASSERT_TRUE(OpenTableNQM(QString(), customers, false, false).ok());
    ASSERT_TRUE(customers.setOrder("KVM05").ok());
    const QString path = programDir() + QStringLiteral("/DOC/customers.xlsx");
    exportList(customers, path);
    // The workbook is read back row by row by an independent reader, with the cells of each row
    // joined by '|'. That gives a header and one line for each of the five customers.
    const QStringList lines = openpyxlRows(path).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 6) << lines.join('\n').toStdString();
    const QStringList first = lines[1].split('|');
    ASSERT_EQ(first.size(), 23) << lines[1].toStdString();
    // Column 1 carries KVM07 and column 14 carries NQM08. Customer 1 was registered on 2024.01.15,
    // and its other date was written as 2023.12.31 above.
    EXPECT_EQ(first[1], "datetime.datetime(2024, 1, 15, 0, 0)");
    EXPECT_EQ(first[14], "datetime.datetime(2023, 12, 31, 0, 0)");
    EXPECT_EQ(lines[2].split('|').value(14), "None");   // no other date: an empty cell

    // Read back over the customers: the dates come back as they were.
    runImportWindow(path, 1, [&] {
        NQMimport import;
        import.DataSet = &customers;
        import.Import();
    });
    ASSERT_TRUE(*customers.seek(number(1)));
    EXPECT_EQ(customers.text("KVM07"), "2024.01.15");
    EXPECT_EQ(customers.text("NQM08"), "2023.12.31");
    ASSERT_TRUE(*customers.seek(number(2)));
    EXPECT_EQ(customers.text("KVM07"), "2024.02.15");
    // An empty date cell comes back as the blank date pattern, not as an empty string.
    EXPECT_EQ(customers.text("NQM08"), "    .  .  ");   // as the customer window stores its empty box
}

// The list's own workbook imported back over the customers keeps every digit of the
// twelve-digit 0505 and 0507 numbers, laid out as they were stored.
TEST_F(LedgerList, TheExportImportedBackKeepsEveryDigitOfItsPhones)
{
    // The phones include the twelve-digit 0505 and 0507 numbers, a two-digit area code padded with
    // spaces, a number written without its middle dash, and an empty phone.
    const std::pair<int, FieldTexts> phones[] = {
        {1, {{"KVM27", "0505-1234-5678"}, {"KVM12", "0507-1234-5678"}, {"KVM34", "0505-9876-5432"}}},
        {2, {{"KVM27", "02  -1234-5678"}, {"KVM12", "0507-9999-0000"}, {"KVM34", "031 -123-4567"}}},
        {3, {{"KVM27", "0505-123456789"}, {"KVM12", "010-1234-0003"}, {"KVM34", ""}}},
    };
    QtTable customers;
    ASSERT_TRUE(OpenTableNQM(QString(), customers, false, false).ok());
    ASSERT_TRUE(customers.setOrder("KVM05").ok());
    for (const auto& [n, fields] : phones) {
        ASSERT_TRUE(*customers.seek(number(n)));
        ASSERT_TRUE(WriteLocked(customers, fields).ok());
    }
    const QString path = programDir() + QStringLiteral("/DOC/phones.xlsx");
    exportList(customers, path);
    // Over the customers: every row writes its three phones again.
    runImportWindow(path, 1, [&] {
        NQMimport import;
        import.DataSet = &customers;
        import.Import();
    });
    // The import reports all five rows as processed; customers 4 and 5, whose phones were not
    // written here, are rewritten as well.
    EXPECT_EQ(messages.texts().filter("정상적으로 5개의 자료가 처리되었습니다.").size(), 1)
        << messages.texts().join('\n').toStdString();
    // Phones are compared trimmed, field by field, against the exact text that was written before
    // the export.
    for (const auto& [n, fields] : phones) {
        ASSERT_TRUE(*customers.seek(number(n)));
        for (const auto& [field, text] : fields)
            EXPECT_EQ(customers.trimmed(field), text) << n << " " << field.toStdString();
    }
}

// F11 in the window: the condition dialog answered with the management numbers
// from-to ticked (or nothing ticked when from is empty).
void markByCondition(FormNQPointRep& w, const QString& from = {}, const QString& to = {})
{
    // The zero-delay timer fires only once the event loop runs inside the modal dialog that F11
    // opens, because pressKey does not return until that dialog is closed. The references captured
    // here therefore outlive the callback.
    QTimer::singleShot(0, [&] {
        QWidget* d = QApplication::activeModalWidget();
        ASSERT_NE(d, nullptr);
        activate(d);
        auto* box = control<QCheckBox>(d, "CheckBoxKVM05");
        ASSERT_NE(box, nullptr);
        // An empty from leaves the management number condition unticked, and every customer is
        // marked.
        box->setChecked(!from.isEmpty());
        if (!from.isEmpty()) {
            typeInto(d, "xEditFKVM05", from);
            typeInto(d, "xEditTKVM05", to);
        }
        // F12 accepts the dialog and lets the pressKey call below return.
        pressKey(d, Qt::Key_F12);
    });
    pressKey(&w, Qt::Key_F11);
}

TEST_F(LedgerList, ConditionMarksAndClearingForgetsTheCondition)
{
    FormNQPointRep w;
    showList(w);
    markByCondition(w);
    // A condition with nothing ticked marks all five customers and reports the count once.
    EXPECT_EQ(messages.texts(), QStringList{"전체 5개중에\r\r5개의 자료가 선택되었습니다.\r"});
    EXPECT_EQ(w.selection().markedCount, 5);

    // A second condition replaces the marks instead of adding to them: only 1 and 2 stay marked,
    // and the record count label shows 2.
    markByCondition(w, "1", "2");
    EXPECT_EQ(w.selection().markedCount, 2);
    EXPECT_EQ(control<QLabel>(&w, "LabelRecNo")->text(), "2");
    click(&w, "단체문자(SMS)");
    EXPECT_EQ(smsViews, QStringList{"1,2"});

    // After "all records" the old condition must not narrow the next marks.
    pressKey(&w, Qt::Key_F12);
    EXPECT_TRUE(w.selection().filterText.isEmpty());
    EXPECT_EQ(w.selection().markedCount, 0);
    EXPECT_TRUE(w.customers().filter().isEmpty());
    mark(w, 4);
    click(&w, "단체문자(SMS)");
    EXPECT_EQ(smsViews, (QStringList{"1,2", "4"}));
}

TEST_F(LedgerList, TheMonthScopeLimitsTheViewAndKeepsTheMarks)
{
    FormNQPointRep w;
    showList(w);
    mark(w, 1);
    mark(w, 3);
    // Choice 2 with month 2024.03 asks for the customers registered in March. Of the five
    // customers, that is only customer 3.
    QTimer::singleShot(0, [] {
        auto* d = dynamic_cast<FormKVScope92*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        activate(d);
        d->choiceButton(2)->click();
        d->monthEdit()->setText("2024.03");
        pressKey(d, Qt::Key_F12);
    });
    pressKey(&w, Qt::Key_F10);
    EXPECT_EQ(numbersInView(w.customers()), QStringList{"3"});
    EXPECT_EQ(w.selection().filteredCount, 1);
    // The scope narrows the view to one customer but keeps both marks, 1 and 3.
    EXPECT_EQ(w.selection().markedCount, 2);
    // Customer 1 is marked but outside the view: only 3 is sent.
    click(&w, "단체문자(SMS)");
    EXPECT_EQ(smsViews, QStringList{"3"});
}

// A second PC: marks customer `NQ_LEDGER_TAKE` with its own tag.
TEST(LedgerSeat, MarksOneCustomer)
{
    // The test runs only in the child process that MarksTakenOverByAnotherPcAskFirst starts with
    // this variable set; in an ordinary run it is skipped.
    const QString dir = QString::fromLocal8Bit(qgetenv("NQ_LEDGER_DIR"));
    if (dir.isEmpty())
        GTEST_SKIP() << "started by MarksTakenOverByAnotherPcAskFirst";
    QtTable customers;
    const xb::Status opened = OpenRegisteredTable(*findTable("NQM.DBF"), dir, customers, true, false);
    ASSERT_TRUE(opened.ok()) << opened.message();
    ASSERT_TRUE(customers.setOrder("KVM05").ok());
    ASSERT_TRUE(*customers.seek(number(qEnvironmentVariableIntValue("NQ_LEDGER_TAKE"))));
    // The other PC writes its own tag "7777" into KVM99 of the chosen customer, so the parent
    // window's mark on that customer is taken over.
    ASSERT_TRUE(WriteLocked(customers, {{"KVM99", "7777"}}).ok());
}

TEST_F(LedgerList, MarksTakenOverByAnotherPcAskFirst)
{
    FormNQPointRep w;
    showList(w);
    for (int n : {1, 2, 3})
        mark(w, n);
    // The child marks customer 2 in the same data folder. It gets up to 60 seconds and must exit
    // with code 0.
    auto seat = startSeat("LedgerSeat.MarksOneCustomer", {{"NQ_LEDGER_DIR", dataDir()}, {"NQ_LEDGER_TAKE", "2"}});
    ASSERT_TRUE(seat->waitForFinished(60000));
    ASSERT_EQ(seat->exitCode(), 0) << seat->readAll().toStdString();

    // Before a bulk action the window counts its marks again: 3 were made and only 2 still carry
    // its tag, so it asks before going on.
    const QString question = "다른 곳에서 선택이 바뀌어 3건 중 2건만 선택되어 있습니다. 계속하겠습니까?";
    // No means nothing is sent at all; on the second click, yes sends the marks that are left, 1
    // and 3.
    messages.queueAnswer(false);
    click(&w, "단체문자(SMS)");
    EXPECT_EQ(messages.texts(), QStringList{question});
    EXPECT_TRUE(smsViews.isEmpty());

    messages.queueAnswer(true);
    click(&w, "단체문자(SMS)");
    EXPECT_EQ(smsViews, QStringList{"1,3"});
}

TEST_F(LedgerList, RenumberingMovesEveryDependant)
{
    const QString n7 = number(7), n12 = number(12);
    // Customer 7 gets one dependant in each table. Some tables key it by the number alone and
    // others by "M" and the number, and a memo and an image file carry the 7 in their names.
    addRecord("NQM.DBF", {{"KVM05", n7}, {"KVM01", "홍길동"}});
    addRecord("NQS.DBF", {{"NQS01", "2024.02.01"}, {"NQS03", n7}, {"NQS04", "적립"}, {"NQS05", "100"}});
    addRecord("KVFAM.DBF", {{"KVFAM01", "M" + n7}, {"KVFAM02", "1"}, {"KVFAM07", "가족"}});
    addRecord("KVMS.DBF", {{"KVMS00", n7}, {"KVMS01", "M" + n7}, {"KVMS04", "결혼기념"}});
    addRecord("KVDOC.DBF", {{"KVDOC01", "M" + n7}, {"KVDOC02", "1"}});
    addRecord("KVREL.DBF", {{"KVREL01", n7}, {"KVREL03", "관계인"}});
    addRecord("KVCIDT.DBF", {{"CIDDATE", "2024.04.01"}, {"CIDSERI", n7}, {"CIDMODE", "P"}});
    addRecord("KVFRONT.DBF", {{"KVFRONT10", n7}});
    for (const char* file : {"MEMO/NQM-7.TXT", "IMAGE/MP7.OLE"}) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(dataFile(file)).path()));
        QFile f(dataFile(file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("7");
    }

    FormNQPointRep w;
    showList(w);
    ASSERT_TRUE(*w.customers().seek(n7));
    NumberDialogScript dialogs;
    // The number dialog that F2 opens is answered with 12, and afterwards the list's current
    // record carries the new number.
    dialogs.queueNewNumber("12");
    pressKey(&w, Qt::Key_F2);
    EXPECT_EQ(w.customers().text("KVM05"), n12);

    const struct {
        const char* file;
        const char* field;
        QString moved;
    } dependants[] = {{"NQS.DBF", "NQS03", n12},     {"KVFAM.DBF", "KVFAM01", "M" + n12},
                      {"KVMS.DBF", "KVMS01", "M" + n12}, {"KVDOC.DBF", "KVDOC01", "M" + n12},
                      {"KVREL.DBF", "KVREL01", n12},   {"KVCIDT.DBF", "CIDSERI", n12},
                      {"KVFRONT.DBF", "KVFRONT10", n12}};
    // Each dependant table holds exactly one row here, so the row at the top must carry the moved
    // key. Keys are compared trimmed against the expected form.
    for (const auto& d : dependants) {
        QtTable t;
        ASSERT_TRUE(OpenRegisteredTable(*findTable(d.file), dataDir(), t, false, false).ok());
        ASSERT_TRUE(t.goTop().ok());
        EXPECT_EQ(t.text(d.field).trimmed(), d.moved.trimmed()) << d.file;
    }
    // The memo and the image file are renamed along with the number, so the old names are gone.
    for (const char* file : {"MEMO/NQM-12.TXT", "IMAGE/MP12.OLE"})
        EXPECT_TRUE(QFile::exists(dataFile(file))) << file;
    for (const char* file : {"MEMO/NQM-7.TXT", "IMAGE/MP7.OLE"})
        EXPECT_FALSE(QFile::exists(dataFile(file))) << file;
}

// A second PC: renumbers customer 7 to 12 in its ledger list.
TEST(LedgerSeat, RenumbersSevenToTwelve)
{
    // Runs only in the child started by APointEntrySavedAcrossARenumberingIsRefused, which passes
    // its program folder so the child uses the same data.
    const QString dir = QString::fromLocal8Bit(qgetenv("NQ_LEDGER_PROGRAM"));
    if (dir.isEmpty())
        GTEST_SKIP() << "started by APointEntrySavedAcrossARenumberingIsRefused";
    setProgramFolder(dir);
    // The child keeps its own recorder and hooks. The renumbering must pass in the child without
    // any message, so the refusal checked in the parent comes from the saving window alone.
    MessageRecorder messages;
    ScopedModuleHooks hooks;
    FormNQPointRep w;
    ASSERT_TRUE(WriteStringSetting("NQPointRep", "SORT", "1"));
    showActive(&w);
    ASSERT_TRUE(w.customers().setOrder("KVM05").ok());
    ASSERT_TRUE(*w.customers().seek(number(7)));
    NumberDialogScript dialogs;
    dialogs.queueNewNumber("12");
    pressKey(&w, Qt::Key_F2);
    EXPECT_EQ(w.customers().text("KVM05"), number(12));
    EXPECT_EQ(messages.count(), 0) << messages.texts().join('|').toStdString();
}

TEST_F(LedgerList, APointEntrySavedAcrossARenumberingIsRefused)
{
    const QString n7 = number(7), n12 = number(12);
    // Customer 7 starts with 100 in NQM02 and NQM03, and with one ledger row of 100 under its
    // number.
    addRecord("NQM.DBF", {{"KVM05", n7}, {"KVM01", "홍길동"}, {"NQM02", "100"}, {"NQM03", "100"}});
    addRecord("NQS.DBF", {{"NQS01", "2024.02.01"}, {"NQS03", n7}, {"NQS04", "적립"}, {"NQS05", "100"}});
    // PC A: the point entries of customer 7 are open.
    QtTable customers;
    ASSERT_TRUE(OpenTableNQM(QString(), customers, true, false).ok());
    ASSERT_TRUE(customers.setOrder("KVM05").ok());
    ASSERT_TRUE(*customers.seek(n7));
    // The point entry window is opened on customer 7 before the renumbering and keeps holding the
    // number 7.
    FormNQBooks books;
    books.Number = n7;
    books.CustomerTable = &customers;
    showActive(&books);

    auto seat = startSeat("LedgerSeat.RenumbersSevenToTwelve", {{"NQ_LEDGER_PROGRAM", programDir()}});
    ASSERT_TRUE(seat->waitForFinished(60000));
    ASSERT_EQ(seat->exitCode(), 0) << seat->readAll().toStdString();

    // F2, the amount 500 and then F12 try to save an entry for customer 7 after the other PC has
    // moved it to 12. The single message names both numbers.
    pressKey(&books, Qt::Key_F2);
    typeInto(&books, "xEditNQS05", "500");
    pressKey(&books, Qt::Key_F12);
    ASSERT_EQ(messages.count(), 1);
    EXPECT_TRUE(messages.lastText().contains("7에서 12(으)로 바뀌었습니다")) << messages.lastText().toStdString();

    // No row under a number no customer has; customer 12 keeps its totals and row.
    QtTable ledger;
    ASSERT_TRUE(OpenRegisteredTable(*findTable("NQS.DBF"), dataDir(), ledger, false, false).ok());
    QStringList owners;
    xb::Status s;
    // Every ledger row's owner is collected; only the moved row under 12 may be there, with no new
    // row left under 7.
    for (s = ledger.goTop(); s && !ledger.eof(); s = ledger.skip())
        owners << ledger.trimmed("NQS03");
    ASSERT_TRUE(s.ok());
    EXPECT_EQ(owners, QStringList{"12"});
    // The reread picks up the number that the other process wrote; the totals stay at 100 because
    // the refused entry of 500 never counted.
    ASSERT_TRUE(customers.reread().ok());
    EXPECT_EQ(customers.text("KVM05"), n12);
    EXPECT_EQ(customers.integer("NQM02"), 100);
    EXPECT_EQ(customers.integer("NQM03"), 100);
}

TEST_F(LedgerList, DeleteNeedsTheRightAndTakesTheLedgerRows)
{
    addRecord("NQS.DBF", {{"NQS01", "2024.02.01"}, {"NQS03", number(3)}, {"NQS04", "적립"}, {"NQS05", "100"}});
    const struct {
        bool right;
        bool yes;
        int customersLeft;
        int questions;
    } cases[] = {{false, true, 5, 0}, {true, false, 5, 1}, {true, true, 4, 1}};
    for (const auto& c : cases) {
        ASSERT_TRUE(WritePassNoUse(c.right ? "Y" : "N"));
        // DEL is written "N" in every case, so the value written by WritePassNoUse is the only
        // difference between the cases.
        ASSERT_TRUE(WriteStringSetting("PASS", "DEL", "N"));
        messages.clear();
        FormNQPointRep w;
        showList(w);
        ASSERT_TRUE(*w.customers().seek(number(3)));
        // An answer is queued only when a question is expected.
        if (c.right)
            messages.queueAnswer(c.yes);
        pressKey(&w, Qt::Key_F4);
        EXPECT_EQ(messages.count(), c.questions) << c.right << c.yes;
        if (c.questions) {
            EXPECT_EQ(messages.lastText(), FormNQPointAll::kDeleteQuestion);
        }
        EXPECT_EQ(liveRows("NQM.DBF"), c.customersLeft) << c.right << c.yes;
        // Customer 3 owns the only ledger row, so the row is left exactly when no customer was
        // deleted.
        EXPECT_EQ(liveRows("NQS.DBF"), c.customersLeft == 5 ? 1 : 0);
    }
}

TEST_F(LedgerList, ButtonsFollowTheRights)
{
    // All rights are withdrawn: the pass setting and each of the REP, DEL and PRT keys are "N".
    ASSERT_TRUE(WritePassNoUse("N"));
    for (const char* key : {"REP", "DEL", "PRT"})
        ASSERT_TRUE(WriteStringSetting("PASS", key, "N"));
    FormNQPointRep w;
    showList(w);
    // Group messages cost money: they need the print right like the labels.
    for (const char* caption : {"관리번호변경[F2]", "관리번호자동[F3]", " 자료삭제[F4]", "신상카드[F8]",
                                "우편라벨(D.M)인쇄", "단체문자(SMS)"})
        EXPECT_FALSE(control<QPushButton>(&w, caption)->isEnabled()) << caption;
    for (const char* caption : {"자료검색[F5]", "정렬순서[F6]", "고객정보[F7]", "전체자료[F12]", "완료[Esc]"})
        EXPECT_TRUE(control<QPushButton>(&w, caption)->isEnabled()) << caption;
    // F2 does nothing with its button disabled, not even a message.
    pressKey(&w, Qt::Key_F2);
    EXPECT_EQ(messages.count(), 0);
}

TEST_F(LedgerList, RegistrationDateScopes)
{
    const struct {
        int kind;
        const char* from;
        const char* to;
        const char* filter;
        const char* passes;
    } cases[] = {
        {1, "2024.03.15", "", "KVM07 = \"2024.03.15\"", "3"},
        {2, "2024.03", "", "substr(KVM07,1,7) = \"2024.03\"", "3,6,7"},
        {3, "2024.02.01", "2024.04.15", "KVM07 >= \"2024.02.01\" .and. KVM07 <= \"2024.04.15\"", "2,3,4,6,7,8"},
        // A quote in the typed text stays inside the literal.
        {1, "2024\".or.\"", "", nullptr, ""},
        {4, "2024.03", "", "", nullptr},
    };
    // Both ends of March, and the first of April.
    addRecord("NQM.DBF", {{"KVM05", number(6)}, {"KVM07", "2024.03.01"}});
    addRecord("NQM.DBF", {{"KVM05", number(7)}, {"KVM07", "2024.03.31"}});
    addRecord("NQM.DBF", {{"KVM05", number(8)}, {"KVM07", "2024.04.01"}});
    QtTable customers;
    ASSERT_TRUE(OpenTableNQM(dataDir(), customers, false, false).ok());
    ASSERT_TRUE(customers.setOrder("KVM05").ok());
    for (const auto& c : cases) {
        const QString filter = FormNQPointRep::scopeFilter(c.kind, c.from, c.to);
        if (c.filter) {
            EXPECT_EQ(filter, c.filter);
        }
        if (!c.passes)
            continue;
        // Each filter is applied to the same open table and must be accepted by the table before
        // its view is read.
        ASSERT_TRUE(customers.setFilter(filter).ok()) << filter.toStdString();
        EXPECT_EQ(numbersInView(customers).join(','), c.passes) << filter.toStdString();
    }
}

TEST_F(LedgerList, TheJumpWaitsForABusyCustomerWindow)
{
    QStringList located;
    // The jump to the customer window is recorded as phone, number and caller instead of being
    // carried out.
    hooks->locateCustomer = [&](QWidget*, const QString& phone, const QString& n, const QString& caller) {
        located << phone + "|" + n + "|" + caller;
    };
    bool busy = true;
    hooks->customerWindowBusy = [&] { return busy; };
    FormNQPointRep w;
    showList(w);
    ASSERT_TRUE(*w.customers().seek(number(4)));
    // While the customer window is busy, F7 shows only the busy message and does not jump.
    pressKey(&w, Qt::Key_F7);
    EXPECT_EQ(messages.texts(), QStringList{FormNQPointRep::kBusyCustomerWindow});
    EXPECT_TRUE(located.isEmpty());
    busy = false;
    pressKey(&w, Qt::Key_F7);
    // Once the window is free, the jump goes to customer 4 by its number, with the phone and
    // caller left empty.
    EXPECT_EQ(located, QStringList{"|" + number(4) + "|"});
}
