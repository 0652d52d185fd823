// The company list: marks by Space and by the selection reaching the bulk actions
// exactly, the selection kept across the label window, renumbering through the
// company cascade (a number with leftovers refused, a killed run finished by the
// next), the delete's audit row, the jump refused while the company window is busy.
#include "companies/company_list_report.h"
#include "companies/form_corp_rep.h"
#include "companies/form_corp_scope.h"

#include "owners/side_records.h"
#include "common/data/event_log.h"
#include "common/data/excel_export.h"
#include "common/data/person_keys.h"
#include "common/data/qt_table.h"
#include "common/data/selection_marks.h"
#include "common/data/table_open.h"
#include "common/data/table_registry.h"
#include "common/data/tx_sms.h"
#include "common/module_hooks.h"
#include "common/settings/app_folders.h"
#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "common/settings/settings_files.h"
#include "common/widgets/table_grid_view.h"
#include "common/widgets/tx_edit.h"
#include "common/windows/renumber.h"
#include "platform/ini_file.h"
#include "print/print_canvas.h"
#include "print/print_form.h"
#include "support/print_answer.h"
#include "support/seats.h"
#include "support/side_fixture.h"
#include "support/table_fixture.h"
#include "support/window_controls.h"
#include "xbase/environment.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTimer>

using namespace nq;
using namespace nq::test;

namespace {

// Gives company n's management number in its stored form, as ManagementNumber makes it from the
// decimal digits. Seeks and untrimmed field text compare against this form, while trimmed field
// text gives the bare digits, e.g. "23".
QString number(int n)
{
    return ManagementNumber(QString::number(n));
}

// The management numbers of the rows a data set lets through, in its order.
QStringList numbersInView(QtTable& table)
{
    // Walks from the top of the table until eof or a failed read. The EXPECT after the loop makes
    // a failed read show up as a test failure instead of a silently shorter list.
    QStringList out;
    xb::Status s;
    for (s = table.goTop(); s && !table.eof(); s = table.skip())
        out << table.trimmed("KVM05");
    EXPECT_TRUE(s.ok()) << s.message();
    return out;
}

QString printed(const RecordingPrinters& printers, std::size_t job)
{
    // Joins every text drawn on one print job's canvas, one text per line, so a test can look for
    // a name followed by a line end.
    QString drawn;
    for (const DrawnText& t : printers.canvases.at(job)->texts)
        drawn += t.text + '\n';
    return drawn;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    // An ASSERT inside a void helper returns only from this helper, not from the calling test, so
    // the test carries on after a failed write.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The company's own side tables, which other modules lay out: made here with the
// fields the cascade and the tags need.
void createSideTables(const QString& dataDir)
{
    // Tables that already exist are left as they are. Only missing ones are created, from the
    // registered layout, with KVLST01 and KVCOM01 set to width 11; those keys hold a management
    // number followed by "C" (see fillCompany17).
    for (const char* file : {"KVLST.DBF", "KVCOM.DBF", "KVCMEM.DBF", "KVMODEL.DBF"}) {
        if (QFile::exists(dataDir + "/" + file))
            continue;
        xb::FieldList fields = layoutFor(*findTable(file));
        for (xb::FieldDef& f : fields)
            if (f.name == "KVLST01" || f.name == "KVCOM01")
                f.width = 11;
        createTable(dataDir + "/" + file, fields);
    }
}

// The audit rows: kind, action, number (and the new number when there is one).
QStringList auditRows()
{
    // Rows come back in table order. Number and NewNumber keep their untrimmed text so they match
    // number(n), e.g. "KVC|삭제|" + number(3). The new number is added only when it is not blank.
    QtTable log;
    EXPECT_TRUE(OpenEventLog(GetDataFolder(), log, false).ok());
    QStringList out;
    for (xb::Status s = log.goTop(); s && !log.eof(); s = log.skip()) {
        QString row = log.trimmed(eventlog::Kind) + "|" + log.trimmed(eventlog::Action) + "|" + log.text(eventlog::Number);
        if (!log.trimmed(eventlog::NewNumber).isEmpty())
            row += "|" + log.text(eventlog::NewNumber);
        out << row;
    }
    return out;
}

// The fixture builds a data folder holding the installed tables, the side tables, LOG and sys with
// four print templates, and companies 1 to 5. Its hooks record SMS and mail requests, together
// with the numbers each data set lets through, instead of sending them.
class CompanyList : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        createInstalledTables(dataDir());
        createSideTables(dataDir());
        ASSERT_TRUE(QDir().mkpath(dataFile("LOG")));
        ASSERT_TRUE(WritePassNoUse("Y"));
        ASSERT_TRUE(QDir().mkpath(dataFile("sys")));
        for (const char* name : {"KVPRT#21.txt", "KVprt#C0.txt", "KVprt#C1.txt", "KVprt#C2.txt"})
            ASSERT_TRUE(QFile::copy(QStringLiteral(NQ_SOURCE_DIR "/setup/templates/") + name, dataFile("sys/") + name));
        // Companies 1 to 5 are the base rows every test starts from. Company 5 is the only one
        // with KVM49 "0".
        for (int i = 1; i <= 5; ++i)
            addCompany(i);
        // Each SMS call adds one line of job fields and one comma-joined list of the numbers its
        // data set shows. A test can therefore check both the fields used and exactly which rows
        // the bulk action received.
        hooks->sendSms = [this](TxSMS& job) {
            smsJobs << job.Mode + "|" + job.KeyField + "|" + job.SmsField + "|" + job.Name + "|" + job.Phone + "|" +
                           job.Phone2;
            smsViews << numbersInView(*job.DataSet).join(',');
            return 1;
        };
        hooks->showSmsVendorForm = [this] { ++vendorShown; };
        // Each mail call adds one line: mode, name field, mail field and the numbers its data set
        // lets through.
        hooks->sendMail = [this](const MailRequest& r) {
            mailViews << r.mode + "|" + r.name + "|" + r.email + "|" + numbersInView(*r.dataSet).join(',');
        };
    }

public:
    // The phone is padded to four digits, so company 7 gets 010-1234-0007. The mailing choice
    // KVM39 defaults to "1". KVM49 is "0" only for company 5.
    void addCompany(int n, const QString& mailing = "1")
    {
        addRecord("KVC.DBF", {{"KVM05", number(n)}, {"KVM01", QStringLiteral("업체%1").arg(n)},
                              {"KVM13", QStringLiteral("010-1234-%1").arg(n, 4, 10, QLatin1Char('0'))},
                              {"KVM39", mailing}, {"KVM49", n == 5 ? "0" : "1"}});
    }

    // The list shown, ordered by management number.
    void showList(FormCorpRep& w)
    {
        // The sort setting is written before the form opens, so the list comes up in order 3. The
        // asserts then confirm the table is open in that order.
        ASSERT_TRUE(WriteStringSetting("CorpRepx1", "SORT", "3"));
        showActive(&w);
        ASSERT_TRUE(w.companies().isOpen());
        ASSERT_EQ(w.companies().order(), 3);
    }

    // Space on the grid with company n current.
    void mark(FormCorpRep& w, int n)
    {
        // The seek must succeed so that Space acts on company n. Space toggles the mark: an
        // already marked row is unmarked, which is how the selection of 10 drops to 8 in the
        // second test.
        ASSERT_TRUE(*w.companies().seek(number(n)));
        keyTo(w.grid(), Qt::Key_Space);
    }

    // F11 answered with the management numbers from-to ticked.
    void select(FormCorpRep& w, const QString& from, const QString& to)
    {
        // The single-shot timer runs from the event loop of the modal dialog that F11 opens. It
        // ticks only CheckBoxKVM05, fills the from and to numbers and accepts with F12. The
        // captured references are used while pressKey is still waiting on that dialog.
        QTimer::singleShot(0, [&] {
            QWidget* d = QApplication::activeModalWidget();
            ASSERT_NE(d, nullptr);
            activate(d);
            for (QCheckBox* box : d->findChildren<QCheckBox*>())
                box->setChecked(box->objectName() == "CheckBoxKVM05");
            typeInto(d, "xEditFKVM05", from);
            typeInto(d, "xEditTKVM05", to);
            pressKey(d, Qt::Key_F12);
        });
        pressKey(&w, Qt::Key_F11);
    }

    // The three string lists get one entry per hook call, and vendorShown counts how many times
    // the vendor form was requested.
    MessageRecorder messages;
    ScopedModuleHooks hooks;
    QStringList smsJobs, smsViews, mailViews;
    int vendorShown = 0;
};

} // namespace

TEST_F(CompanyList, ThreeMarkedBySpaceAndOnlyThoseReachTheBulkActions)
{
    RecordingPrinters printers({"프린터"});
    ScopedPrinters use(printers);
    FormCorpRep w;
    showList(w);
    for (int n : {2, 3, 5})
        mark(w, n);
    ASSERT_EQ(w.selection().markedCount, 3);
    ASSERT_TRUE(*w.companies().seek(number(4)));

    {
        PrintAnswer answer("PRT", "처음부터");
        pressKey(&w, Qt::Key_F9);
    }
    click(&w, "문자메시지(S M S)");
    click(&w, " e-메일전송");
    ASSERT_EQ(printers.canvases.size(), 1u);
    // Only the marked companies may appear in the printout; 1 and 4 must be absent.
    for (int n = 1; n <= 5; ++n)
        EXPECT_EQ(printed(printers, 0).contains(QStringLiteral("업체%1").arg(n)), n == 2 || n == 3 || n == 5) << n;
    EXPECT_EQ(smsViews, QStringList{"2,3,5"});
    EXPECT_EQ(smsJobs, QStringList{"A|KVM05|KVM49|KVC18|KVM13|KVM12"});
    EXPECT_EQ(vendorShown, 1);
    EXPECT_EQ(mailViews, QStringList{"A|KVM01|KVM18|2,3,5"});
    // The view and the record are back after each action.
    EXPECT_TRUE(w.companies().filter().isEmpty());
    EXPECT_EQ(w.companies().trimmed("KVM05"), "4");

    // "전체자료[F12]": every company again.
    pressKey(&w, Qt::Key_F12);
    // F12 clears every mark. The print and SMS that follow therefore take all five companies.
    EXPECT_EQ(w.selection().markedCount, 0);
    {
        PrintAnswer answer("PRT", "처음부터");
        pressKey(&w, Qt::Key_F9);
    }
    click(&w, "문자메시지(S M S)");
    ASSERT_EQ(printers.canvases.size(), 2u);
    for (int n = 1; n <= 5; ++n)
        EXPECT_TRUE(printed(printers, 1).contains(QStringLiteral("업체%1").arg(n))) << n;
    EXPECT_EQ(smsViews.value(1), "1,2,3,4,5");
    EXPECT_EQ(messages.count(), 0) << messages.texts().join('|').toStdString();
}

TEST_F(CompanyList, ASelectionLessTwoUnmarkedGivesEightAndSurvivesTheLabelWindow)
{
    for (int i = 6; i <= 12; ++i)
        addCompany(i);
    RecordingPrinters printers({"프린터"});
    ScopedPrinters use(printers);
    FormCorpRep w;
    showList(w);
    select(w, "1", "10");
    // The range 1 to 10 marks ten of twelve. Unmarking 4 and 7 then leaves 10 - 2 = 8.
    EXPECT_EQ(messages.texts(), QStringList{"전체 12개중에\r\r10개의 자료가 선택되었습니다.\r"});
    ASSERT_EQ(w.selection().markedCount, 10);
    mark(w, 4);
    mark(w, 7);
    ASSERT_EQ(w.selection().markedCount, 8);
    {
        PrintAnswer answer("PRT", "처음부터");
        pressKey(&w, Qt::Key_F8);
    }
    ASSERT_EQ(printers.canvases.size(), 1u);
    const QString cards = printed(printers, 0);
    // Each name is matched only when a line end or a space follows it, so "업체1" does not match
    // inside "업체10". Only 1 to 10 without 4 and 7 may appear.
    for (int n = 1; n <= 12; ++n)
        EXPECT_EQ(cards.contains(QStringLiteral("업체%1\n").arg(n)) || cards.contains(QStringLiteral("업체%1 ").arg(n)),
                  n <= 10 && n != 4 && n != 7)
            << n;

    // The label window prints the marked ones inside the selection (as the other bulk
    // actions take them) and leaves the table unfiltered.
    QStringList labelRequests;
    // The hook records the filter and field names it was given. It then clears the data set's
    // filter, so the checks after it show what the form restores on its own.
    hooks->printLabels = [&](const LabelRequest& r) {
        labelRequests << r.selectFilter + "|" + r.choiceField + "|" + r.workCompanyField + "|" + r.ceoField + "|" +
                             r.contactField + "|" + r.workTitleField;
        r.dataSet->clearFilter();
    };
    ASSERT_TRUE(*w.companies().seek(number(3)));
    click(&w, "우편라벨(D.M)인쇄");
    // The label filter combines the selection tag in KVM99 with the selection's own filter text.
    EXPECT_EQ(labelRequests, QStringList{"(KVM99 = \"" + w.selection().tag + "\") .and. (" + w.selection().filterText +
                                         ")|KVM39|KVM01|KVC08|KVC18|KVC19"});
    // Afterwards the view holds the whole selection, 1 to 10, including the unmarked 4 and 7, and
    // the record count label reads 10.
    EXPECT_EQ(numbersInView(w.companies()), QStringList({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
    EXPECT_EQ(control<QLabel>(&w, "LabelRecNo")->text(), "10");
}

TEST(CompanyListColumns, TheMailingWordOfEachChoice)
{
    const struct {
        const char* stored;
        const char* shown;
    } cases[] = {{"0", "제외"}, {"1", "사업"}, {"2", "본사"}, {"3", "모두"}, {"5", "오류"}, {"", "오류"}, {"12", "오류"}};
    for (const auto& c : cases)
        EXPECT_EQ(FormCorpRep::mailingWord(c.stored), QString::fromUtf8(c.shown)) << c.stored;
}

TEST(CompanyListColumns, EveryExportColumnIsACompanyField)
{
    const TableDef* companies = findTable("KVC.DBF");
    ASSERT_NE(companies, nullptr);
    QStringList missing;
    // Missing field names are collected so that a failure lists each one. The count check pins the
    // export at 33 columns.
    for (const ColumnPair& pair : FormCorpRep::exportColumns())
        if (std::none_of(companies->fields.begin(), companies->fields.end(),
                         [&](const xb::FieldDef& f) { return QString::fromStdString(f.name) == pair.field; }))
            missing << pair.field;
    EXPECT_EQ(FormCorpRep::exportColumns().size(), 33);
    EXPECT_EQ(missing, QStringList());
}

TEST_F(CompanyList, TheJumpIsRefusedWhileTheCompanyWindowIsBusy)
{
    // The busy lambda reads the local flag by reference, so switching it to false lets the second
    // F7 go through.
    bool busy = true;
    QStringList located;
    hooks->companyWindowBusy = [&] { return busy; };
    hooks->locateCompany = [&](QWidget*, const QString& phone, const QString& n, const QString& key) {
        located << phone + "|" + n + "|" + key;
    };
    FormCorpRep w;
    showList(w);
    ASSERT_TRUE(*w.companies().seek(number(2)));
    pressKey(&w, Qt::Key_F7);
    EXPECT_EQ(messages.texts(), QStringList{FormCorpRep::kBusyCompanyWindow});
    EXPECT_TRUE(located.isEmpty());
    busy = false;
    pressKey(&w, Qt::Key_F7);
    // The locate hook receives only the management number; the phone and key arguments come
    // through empty.
    EXPECT_EQ(located, QStringList{"|" + number(2) + "|"});
}

TEST_F(CompanyList, DeleteWritesItsAuditRowAndKeepsTheSideRecords)
{
    addRecord("KVCMEM.DBF", {{"KVCMEM06", number(3)}});
    FormCorpRep w;
    showList(w);
    mark(w, 3);
    ASSERT_TRUE(*w.companies().seek(number(3)));
    // The queued answer says yes to the delete question asked at F4.
    messages.queueAnswer(true);
    pressKey(&w, Qt::Key_F4);
    EXPECT_EQ(messages.texts(), QStringList{FormCorpRep::kDeleteQuestion});
    EXPECT_EQ(numbersInView(w.companies()), QStringList({"1", "2", "4", "5"}));
    EXPECT_EQ(w.selection().markedCount, 0);
    // The deleted company's KVCMEM row is still there afterwards, and the mark on company 3 is
    // gone with the row.
    EXPECT_EQ(auditRows(), QStringList{"KVC|삭제|" + number(3)});
    EXPECT_EQ(liveRows("KVCMEM.DBF"), 1);
}

namespace {

// Company 17 with one of every side record, and a customer 17's call beside them.
void fillCompany17(CompanyList& test, const QString& dataDir)
{
    // Company 17's side records use several key shapes: number plus "C" (KVLST, KVCOM, KVREL), "C"
    // plus number (KVDOC) and the bare number (KVCMEM, KVMODEL). JHDOC and the call tables carry a
    // kind of "C". The KVCIDT row with mode "P" belongs to customer 17 and must not move.
    const QString n17 = number(17);
    test.addCompany(17);
    addRecord("KVLST.DBF", {{"KVLST01", n17 + "C"}});
    addRecord("KVCOM.DBF", {{"KVCOM01", n17 + "C"}});
    addRecord("KVCMEM.DBF", {{"KVCMEM06", n17}});
    addRecord("KVMODEL.DBF", {{"KVMODEL07", n17}});
    addRecord("KVREL.DBF", {{"KVREL01", n17 + "C"}, {"KVREL03", "관계인"}});
    addRecord("KVDOC.DBF", {{"KVDOC01", "C" + n17}, {"KVDOC02", "1"}});
    addRecord("JHDOC.DBF", {{"JHDOC01", n17}, {"JHDOC35", "C"}});
    addRecord("KVCIDT.DBF", {{"CIDDATE", "2024.04.01"}, {"CIDSERI", n17}, {"CIDMODE", "C"}, {"CIDSNUM", "c1"}});
    addRecord("KVCID.DBF", {{"CIDDATE", "2023.04.01"}, {"CIDSERI", n17}, {"CIDMODE", "C"}, {"CIDSNUM", "c2"}});
    addRecord("KVCIDT.DBF", {{"CIDDATE", "2024.04.02"}, {"CIDSERI", n17}, {"CIDMODE", "P"}, {"CIDSNUM", "p1"}});
    writeFile(dataDir + "/MEMO/KVC-17.TXT", "memo");
    writeFile(dataDir + "/IMAGE/MC17.OLE", "picture");
}

// Each table's key rows as "FILE:key", sorted; calls with their kind.
QStringList sideRows()
{
    // A table with a kind field adds "/kind" to its key, e.g. "JHDOC.DBF:17/C".
    const struct {
        const char* file;
        const char* field;
        const char* kind;
    } tables[] = {{"KVLST.DBF", "KVLST01", nullptr},   {"KVCOM.DBF", "KVCOM01", nullptr},
                  {"KVCMEM.DBF", "KVCMEM06", nullptr}, {"KVMODEL.DBF", "KVMODEL07", nullptr},
                  {"KVREL.DBF", "KVREL01", nullptr},   {"KVDOC.DBF", "KVDOC01", nullptr},
                  {"JHDOC.DBF", "JHDOC01", "JHDOC35"}, {"KVCIDT.DBF", "CIDSERI", "CIDMODE"},
                  {"KVCID.DBF", "CIDSERI", "CIDMODE"}};
    QStringList out;
    for (const auto& t : tables) {
        QtTable table;
        EXPECT_TRUE(OpenRegisteredTable(*findTable(t.file), GetDataFolder(), table, false, false).ok()) << t.file;
        for (xb::Status s = table.goTop(); s && !table.eof(); s = table.skip())
            out << QString::fromLatin1(t.file) + ":" + table.trimmed(t.field) +
                       (t.kind ? "/" + table.trimmed(t.kind) : QString());
    }
    // Sorting makes the comparison independent of table order and record order.
    out.sort();
    return out;
}

QStringList expectedRows(int n)
{
    // Gives company 17's side rows as they should look after moving to n. For n = 23 that includes
    // "KVLST.DBF:23C" and "KVDOC.DBF:C" + number(23). The customer's call stays "KVCIDT.DBF:17/P"
    // whatever n is.
    const QString t = QString::number(n);
    QStringList rows = {"KVLST.DBF:" + t + "C", "KVCOM.DBF:" + t + "C", "KVCMEM.DBF:" + t, "KVMODEL.DBF:" + t,
                        "KVREL.DBF:" + t + "C", "KVDOC.DBF:C" + number(n), "JHDOC.DBF:" + t + "/C",
                        "KVCIDT.DBF:" + t + "/C", "KVCID.DBF:" + t + "/C", "KVCIDT.DBF:17/P"};
    rows.sort();
    return rows;
}

} // namespace

TEST_F(CompanyList, RenumberingTakesEverySideRecordAlongButACustomersCalls)
{
    fillCompany17(*this, dataDir());
    FormCorpRep w;
    showList(w);
    ASSERT_TRUE(*w.companies().seek(number(17)));
    NumberDialogScript dialogs;
    dialogs.queueNewNumber("23");
    pressKey(&w, Qt::Key_F2);
    EXPECT_EQ(messages.count(), 0) << messages.texts().join('|').toStdString();
    EXPECT_EQ(w.companies().text("KVM05"), number(23));
    EXPECT_EQ(sideRows(), expectedRows(23));
    // The memo and image files are renamed from 17 to 23 as well. The empty KVMOVE shows that no
    // move is left noted.
    EXPECT_TRUE(QFile::exists(dataFile("MEMO/KVC-23.TXT")));
    EXPECT_TRUE(QFile::exists(dataFile("IMAGE/MC23.OLE")));
    EXPECT_FALSE(QFile::exists(dataFile("MEMO/KVC-17.TXT")));
    EXPECT_FALSE(QFile::exists(dataFile("IMAGE/MC17.OLE")));
    EXPECT_EQ(liveRows("KVMOVE.DBF"), 0);
}

TEST_F(CompanyList, ANumberWithLeftoversIsRefusedAndTheyStay)
{
    fillCompany17(*this, dataDir());
    // A deleted company 23's dealings: its receivables.
    addRecord("KVLST.DBF", {{"KVLST01", number(23) + "C"}});
    FormCorpRep w;
    showList(w);
    ASSERT_TRUE(*w.companies().seek(number(17)));
    const QStringList before = sideRows();
    const QStringList audits = auditRows();
    NumberDialogScript dialogs;
    dialogs.queueNewNumber("23");
    pressKey(&w, Qt::Key_F2);
    // After the refusal, the number, the side rows, the audit rows and the memo file all stay as
    // they were, and no move is noted.
    EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf8(kTargetKeepsSideRecords)});
    EXPECT_EQ(w.companies().text("KVM05"), number(17));
    EXPECT_EQ(sideRows(), before);
    EXPECT_EQ(auditRows(), audits);
    EXPECT_TRUE(QFile::exists(dataFile("MEMO/KVC-17.TXT")));
    EXPECT_EQ(liveRows("KVMOVE.DBF"), 0);
}

// Runs only inside a child process: renumbers company 17 to 23 in the list and
// stops dead after the named step.
TEST(CompanyListSeat, StopsInTheMiddleOfARenumbering)
{
    // The test is skipped unless the parent test started this process with the program folder set.
    const QString program = qEnvironmentVariable("NQ_CORPREP_PROGRAM");
    if (program.isEmpty())
        GTEST_SKIP() << "started by AKilledRenumberingIsFinishedByTheNext";
    setProgramFolder(program);
    const QString stop = qEnvironmentVariable("NQ_CORPREP_STOP");
    // When the cascade reports the named step, std::_Exit(3) ends the process at once without
    // running destructors. This mimics a killed process, and exit code 3 is what the parent checks
    // for.
    ScopedCascadeStepHook hook([stop](const QString& step) {
        if (step == stop)
            std::_Exit(3);
    });
    MessageRecorder messages;
    ScopedModuleHooks hooks;
    FormCorpRep w;
    ASSERT_TRUE(WriteStringSetting("CorpRepx1", "SORT", "3"));
    showActive(&w);
    ASSERT_TRUE(*w.companies().seek(number(17)));
    NumberDialogScript dialogs;
    dialogs.queueNewNumber("23");
    pressKey(&w, Qt::Key_F2);
    // This line is reached only when the named step never ran.
    ADD_FAILURE() << "the renumbering did not stop at " << stop.toStdString();
}

TEST_F(CompanyList, AKilledRenumberingIsFinishedByTheNext)
{
    fillCompany17(*this, dataDir());
    // The child stops right after the step "move KVLST01". It is given 60 seconds to exit with
    // code 3, and the interrupted move is left as one KVMOVE row.
    auto seat = startSeat("CompanyListSeat.StopsInTheMiddleOfARenumbering",
                          {{"NQ_CORPREP_PROGRAM", programDir()}, {"NQ_CORPREP_STOP", "move KVLST01"}});
    ASSERT_TRUE(seat->waitForFinished(60000));
    ASSERT_EQ(seat->exitCode(), 3) << seat->readAll().toStdString();
    ASSERT_EQ(liveRows("KVMOVE.DBF"), 1);

    // This PC renumbers another company: its cascade finishes the move first.
    FormCorpRep w;
    // Renumbering company 2, which has no side records, to 30 makes the cascade finish the pending
    // move first. Company 17's rows end up under 23 and KVMOVE is emptied.
    showList(w);
    ASSERT_TRUE(*w.companies().seek(number(2)));
    NumberDialogScript dialogs;
    dialogs.queueNewNumber("30");
    pressKey(&w, Qt::Key_F2);
    EXPECT_EQ(messages.count(), 0) << messages.texts().join('|').toStdString();
    EXPECT_EQ(sideRows(), expectedRows(23));
    EXPECT_TRUE(QFile::exists(dataFile("MEMO/KVC-23.TXT")));
    EXPECT_EQ(liveRows("KVMOVE.DBF"), 0);
}

// The other seat: holds the first dealings row locked until told to let go.
TEST(CompanyListSeat, HoldsADealingsRow)
{
    // The test is skipped unless the parent test started this process with the data folder set.
    const QString dir = qEnvironmentVariable("NQ_CORPREP_HOLD");
    if (dir.isEmpty())
        GTEST_SKIP() << "started by ARenumberingStoppedByALockNamesTheTableAndIsFinishedLater";
    QtTable t;
    t.setFolder(dir);
    t.setTableName(QStringLiteral("KVLST.DBF"));
    ASSERT_TRUE(t.open().ok());
    // This process locks record 1 of KVLST.DBF and creates the file "locked" to tell the parent.
    // It then waits up to 30 seconds for the file "release" before unlocking.
    ASSERT_TRUE(t.go(1).ok());
    ASSERT_TRUE(t.lockRecord().ok());
    touchFile(dir + QStringLiteral("/locked"));
    EXPECT_TRUE(waitForFile(dir + QStringLiteral("/release"), 30000));
    ASSERT_TRUE(t.unlockRecord().ok());
}

TEST_F(CompanyList, ARenumberingStoppedByALockNamesTheTableAndIsFinishedLater)
{
    fillCompany17(*this, dataDir());
    const xb::Environment saved = xb::environment();
    // A 200 ms lock timeout makes the cascade give up on the held KVLST row quickly. The saved
    // environment is put back after the child exits.
    xb::environment().lockTimeoutMs = 200;
    auto seat = startSeat("CompanyListSeat.HoldsADealingsRow", {{"NQ_CORPREP_HOLD", dataDir()}});
    ASSERT_TRUE(waitForFile(dataDir() + QStringLiteral("/locked"), 20000)) << seat->readAll().toStdString();
    FormCorpRep w;
    showList(w);
    ASSERT_TRUE(*w.companies().seek(number(17)));
    NumberDialogScript dialogs;
    dialogs.queueNewNumber("23");
    pressKey(&w, Qt::Key_F2);
    // The release file is created only after F2 returns, so the lock is held for the whole
    // renumbering.
    touchFile(dataDir() + QStringLiteral("/release"));
    ASSERT_TRUE(seat->waitForFinished(30000));
    xb::environment() = saved;
    // The single message must name the locked table, KVLST.DBF.
    ASSERT_EQ(messages.count(), 1) << messages.texts().join('|').toStdString();
    EXPECT_TRUE(messages.lastText().contains("KVLST.DBF")) << messages.lastText().toStdString();
    // The number is written; the move stays noted and the next cascade finishes it.
    EXPECT_EQ(w.companies().text("KVM05"), number(23));
    EXPECT_EQ(liveRows("KVMOVE.DBF"), 1);
    // Finishing the pending moves by hand completes the cascade: the side rows reach 23 and KVMOVE
    // becomes empty.
    ASSERT_TRUE(FinishPendingMoves().ok());
    EXPECT_EQ(sideRows(), expectedRows(23));
    EXPECT_EQ(liveRows("KVMOVE.DBF"), 0);
}
