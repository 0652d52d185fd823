// Every print entry of the program that offers 인쇄범위, beyond the money books'
// reports (tests/books/test_book_reports.cpp), prints what its range names, counted
// from the record its window shows: "처음부터" the records of the range in the
// window's order, "현재위치" the record shown alone, "현재이하" the range's records
// from it on; from a record outside the range (or from none) "현재이하" prints the
// range from its first record and "현재위치" nothing, saying why; a report over a data
// set of its own (the invoice lines' and the register's issue lists) offers
// "처음부터" alone and prints its range in its own order. One table of the
// entries (window, key, the window's ranges, the report's own range dialog), each on a
// small seeded fixture whose records name themselves (ZQ01...), the window standing on
// its first, a middle and its last record and on none; the records read back from the
// printed pages.
#include "companies/form_corp_all.h"
#include "companies/form_corp_main.h"
#include "companies/form_corp_rep.h"
#include "companies/form_kv_lst_main.h"
#include "companies/form_kv_model_main.h"
#include "companies/ledger_rules.h"
#include "books/form_year_data.h"
#include "invoices/form_kv_scope43.h"
#include "invoices/form_kv_tax_main.h"
#include "invoices/form_sg_list.h"
#include "invoices/invoice_parties.h"
#include "invoices/register_document.h"
#include "invoices/register_print.h"
#include "invoices/register_services.h"
#include "customers/form_dm_make.h"
#include "customers/form_kv_front.h"
#include "customers/form_nq_g_out.h"
#include "customers/form_nq_goods.h"
#include "customers/stock_ledger.h"
#include "customers/form_nq_point.h"
#include "customers/form_nq_point_all.h"
#include "customers/form_nq_point_rep.h"

#include "common/data/person_keys.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/data/table_walk.h"
#include "common/data/customer_tables.h"
#include "common/data/locked_write.h"
#include "common/data/selection_marks.h"
#include "common/data/table_registry.h"
#include "common/data/event_log.h"
#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "common/settings/settings_files.h"
#include "common/windows/form_kv_scope92.h"
#include "common/widgets/table_grid_view.h"
#include "common/widgets/tx_edit.h"
#include "print/print_canvas.h"
#include "support/qt_print.h"
#include "support/range_dialogs.h"
#include "support/report_dialog.h"
#include "support/side_fixture.h"
#include "support/table_fixture.h"
#include "support/window_controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <array>
#include <functional>
#include <tuple>
#include <map>
#include <memory>
#include <vector>

using namespace nq;
using namespace nq::test;

namespace {

// Six records are seeded for each entry. The month 4 + (n + seed) % 2 alternates with n, so three
// records fall in April and three in May. Three is also the least the window must show for the
// first, middle and last stands to differ.
constexpr int kRecords = 6;

// The name record n prints under: its token, found again on the printed pages.
QString token(int n)
{
    // Zero-padded to two digits, so 3 becomes "ZQ03" and 12 would be "ZQ12". With six records
    // every token matches the ZQ\d\d pattern that printedTokens searches the pages for.
    return QStringLiteral("ZQ%1").arg(n, 2, 10, QLatin1Char('0'));
}

// A range the window sets through its own key and dialog (none: the whole list).
struct WindowRange {
    // Used in the trace messages to tell which window range failed.
    const char* name;
    // Zero means no key is pressed and the window keeps the list it opens on.
    int key = 0;
    // Answers the modal the key opens before it is confirmed with F12; empty for the whole list.
    RangeAnswer fill;
};

// A range the report asks itself, and whether a record's date lies in it.
struct ReportRange {
    QString name;
    // Filled in together with beforePrint inside the single modal the print key opens.
    RangeAnswer fill;   // none: the report asks nothing
    // Decides which seeded dates the printout should contain; it builds inRange from dateOf.
    std::function<bool(const QString& date)> holds;
};

// One row of the table. It is built by aggregate initialisation, so the position of each field
// matters: entries that give only some trailing fields rely on the defaults of the rest.
struct ReportEntry {
    const char* name;                                    // window, key, report
    // Each file is emptied before the records of the entry are added, so records from an earlier
    // entry or seed never show.
    std::vector<const char*> files;                      // emptied before the entry
    // Some entries ignore the date. Entries whose reports filter by date store it in a date field
    // so a ReportRange can hold it.
    std::function<void(int n, const QString& date)> add; // record n, 1..kRecords
    // Called afresh for every window range, so each range starts from a newly built window.
    std::function<std::unique_ptr<QWidget>()> open;
    // The table the test walks, moves on and reads the current record of; it must be the table the
    // window's grid shows.
    std::function<QtTable&(QWidget*)> data;              // the window's records
    const char* tokenField;                              // where a record's token lies
    std::vector<WindowRange> windowRanges;
    // Zero when printButton is used instead.
    int printKey;                                        // or:
    // A leading '&' sends the print through the window's QAction with that text. Otherwise a
    // button with that caption is clicked.
    const char* printButton = nullptr;                   // a button's caption, or a menu entry's text ("&...")
    // When set, even as a no-op, the print is started through answering, so a modal is expected
    // and confirmed.
    RangeAnswer beforePrint;                             // the modal the key opens, answered (F12 after);
                                                         // with the report's range when it asks one
    bool reportAsks = false;                             // the report's own range dialog (the ranges below)
    // When set and no record is shown, the test expects no report dialog and no printed page.
    bool needsRecord = false;                            // on no record the key does nothing
    // Read back by walking the table in this tag, giving the order the report prints in.
    const char* reportOrder = nullptr;                   // the report's own order (a tag); none: the window's
};

// From and to typed into a dialog's two date boxes.
RangeAnswer days(const QString& from, const QString& to)
{
    // The strings are captured by value, so the answer still holds them when it runs later, inside
    // the modal's own event loop.
    return [=](QWidget* d) {
        typeInto(d, "xEditFrom", from);
        typeInto(d, "xEditTo", to);
    };
}

// The records a window shows, in its order: the names they print under, and each one's record.
void readShown(QtTable& t, const char* tokenField, QStringList& shown, std::map<QString, std::uint32_t>& recordOf)
{
    // The walk ends the loop and then reports its status. A failing walk fails the ASSERT here,
    // which is why callers wrap this in ASSERT_NO_FATAL_FAILURE.
    TableWalk walk(t);
    ASSERT_TRUE(walk.end(walk.forEach([&](QtTable& r) {
        shown << r.trimmed(QString::fromLatin1(tokenField));
        // The record number lets the test move back to a record by token, whatever order the table
        // is in later.
        recordOf[shown.back()] = r.recNo();
        return true;
    })).ok());
}

// Starts a command whose modal dialog is answered and confirmed meanwhile.
void answering(const RangeAnswer& fill, const std::function<void()>& start)
{
    // A zero-time single shot runs only once an event loop turns. When start() opens a modal
    // dialog, the modal's own loop runs it while the dialog is up.
    QTimer::singleShot(0, [fill] {
        QWidget* d = QApplication::activeModalWidget();
        // If start() opened no modal, the shot runs in processEvents below and fails here.
        ASSERT_NE(d, nullptr) << "no dialog";
        // The dialog is made active first, so the typed text and F12 reach it.
        activate(d);
        fill(d);
        // F12 confirms the dialog, which lets start() return.
        pressKey(d, Qt::Key_F12);
    });
    start();
    // Runs any shot left queued, and the work the command posted, before the caller checks
    // anything.
    QApplication::processEvents();
}

// Each test gets its own data folder with the installed tables, a recording printer, a scripted
// report dialog and recorded messages. All of these live as long as the fixture.
class ReportRanges : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        // Created before any window opens, since every entry opens its tables in this folder.
        createInstalledTables(dataDir());
        ASSERT_TRUE(QDir().mkpath(dataFile("LOG")));
        ASSERT_TRUE(WritePassNoUse("Y").ok());
        InstallShippedTemplates(dataDir());
        // The register's F7 and F8 print on the forms of its settings, as the program wires them.
        services->printTaxInvoices = [](const RegisterPrintRequest& r) {
            if (const xb::Status s = PrintRegisterInvoice(*r.headers, *r.lines, r.settings, r.fromFirst, r.parent); !s)
                ShowMessageOK(messageOf(s));
        };
        services->printStatements = [](const RegisterPrintRequest& r) {
            if (const xb::Status s = PrintRegisterStatement(*r.headers, *r.lines, r.settings, r.fromFirst, r.parent); !s)
                ShowMessageOK(messageOf(s));
        };
    }

    // Rebuilt on every call. Its lambdas capture this and the fixture's members, such as listed_
    // and eventLog_.
    std::vector<ReportEntry> entries();

    // The tokens of the printed pages, in the order first printed.
    QStringList printedTokens()
    {
        QStringList tokens;
        static const QRegularExpression named(QStringLiteral("ZQ\\d\\d"));
        // Cleared here and refilled from the same canvases, so it always holds the text of the
        // pages just read.
        lastPrinted.clear();
        // Tokens are kept in the order they first appear across all pages, and each only once. A
        // record printed twice, or a token both in a title and a line, still counts as one record.
        for (const auto& canvas : printers.canvases)
            for (const DrawnText& d : canvas->texts)
                for (const QRegularExpressionMatch& m : named.globalMatch(d.text))
                    if (!tokens.contains(m.captured()))
                        tokens << m.captured();
        for (const auto& canvas : printers.canvases)
            for (const DrawnText& d : canvas->texts)
                lastPrinted += d.text.simplified() + '\n';
        // Clearing the canvases means each print is read on its own. It must be called exactly
        // once per print, or the next read would mix two prints.
        printers.canvases.clear();
        return tokens;
    }

    QString lastPrinted;   // the text of the pages printedTokens read
    // The report dialog scripted by the test. targets and range choose what it answers; shown,
    // rangeUsed and rangeOffered report what happened.
    ScriptedReportDialog dialog;
    MessageRecorder messages;
    ScopedRegisterServices services;
    QtTable listed_;     // the records a list window of another window's data set shows
    // Opened only for the customer list's all-data window, which takes it along with listed_.
    QtTable eventLog_;
    RecordingPrinters printers{{QStringLiteral("Recorder")}};
    // Installs the recording printer for the life of the fixture. It is declared after printers,
    // so printers are built first.
    ScopedPrinters usePrinters{printers};
};

QString day(int month, int d)
{
    // For example, day(5, 3) gives "2024.05.03". Zero padding makes string order equal date order,
    // which the period range relies on when it compares d >= day(4, 15).
    return QStringLiteral("2024.%1.%2").arg(month, 2, 10, QLatin1Char('0')).arg(d, 2, 10, QLatin1Char('0'));
}

std::vector<ReportEntry> ReportRanges::entries()
{
    // Turns a record's number into the management-number form the tables store, so each record
    // gets a distinct key.
    const auto number = [](int n) { return ManagementNumber(QString::number(n)); };
    const auto window = [](QWidget* w) { return std::unique_ptr<QWidget>(w); };
    // One range with key zero: the window is used as it opens.
    const std::vector<WindowRange> whole = {{"the whole list"}};
    // The same value goes into the shipments' dealer field and the window's DealerNo, so the
    // seeded shipments belong to the window's dealer.
    const QString dealer = ManagementNumber("99");

    const auto companyList = [&](const char* name, int key) {
        return ReportEntry{
            name, {"KVC.DBF"},
            [=](int n, const QString&) {
                addRecord("KVC.DBF", {{"KVM05", number(n)}, {"KVM01", token(n)}, {"KVM13", "010-1234-0000"},
                                      {"KVM39", "1"}, {"KVM49", "1"}});
            },
            [=] {
                // The sort setting is written before the window is constructed.
                EXPECT_TRUE(WriteStringSetting("CorpRepx1", "SORT", "2"));
                return window(new FormCorpRep);
            },
            [](QWidget* w) -> QtTable& { return static_cast<FormCorpRep*>(w)->companies(); }, "KVM01",
            {{"the whole list"}, {"numbers 2 to 5", Qt::Key_F11, ConditionAnswer("KVM05", "2", "5")}}, key};
    };
    const auto customerList = [&](const char* name, int key) {
        return ReportEntry{
            name, {"NQM.DBF"},
            [=](int n, const QString& date) {
                addRecord("NQM.DBF", {{"KVM05", number(n)}, {"KVM01", token(n)}, {"KVM07", date},
                                      {"KVM12", "010-1234-0000"}, {"KVM49", "1"}});
            },
            [=] {
                // Written before the window is built, as with the company list.
                EXPECT_TRUE(WriteStringSetting("NQPointRep", "SORT", "1"));
                return window(new FormNQPointRep);
            },
            [](QWidget* w) -> QtTable& { return static_cast<FormNQPointRep*>(w)->customers(); }, "KVM01",
            {{"the whole list"}, {"registered in May", Qt::Key_F10, ScopeAnswer(FormKVScope92::OneMonth, "2024.05")}}, key};
    };
    // The register's documents; its prints (F7, F8) on the forms of its settings, its
    // issue lists (F9, F10) over every company, whatever the dialog brings from the record shown.
    const auto taxRegister = [&](const char* name, int key, bool issueList = false, const char* order = nullptr) {
        return ReportEntry{
            name, {"KVTAX.DBF"},
            [=](int n, const QString& date) {
                // KVTAX04 runs opposite to n: n = 1 stores 6 and n = 6 stores 1. The F10 issue
                // list, ordered by that field, therefore prints ZQ06 first.
                addRecord("KVTAX.DBF", {{"KVTAX01", DocumentNumber(QString::number(n))}, {"KVTAX02", date},
                                        {"KVTAX04", QString::number(kRecords + 1 - n)}, {"KVTAX05", token(n)},
                                        {"KVTAX21", "영수"}});
            },
            [=] {
                // Shown before its settings are assigned. The two form settings chosen here are
                // the ones the register's F7 and F8 prints run with.
                auto* w = new FormKVTaxMain;
                showActive(w);
                w->Settings.SGS_SFORM = QStringLiteral("1");
                w->Settings.SGS_GFORM = QStringLiteral("2");
                return window(w);
            },
            [](QWidget* w) -> QtTable& { return static_cast<FormKVTaxMain*>(w)->headers(); }, "KVTAX05",
            issueList ? whole
                      : std::vector<WindowRange>{{"the whole list"},
                                                 {"May", Qt::Key_F11, ScopeAnswer(FormKVScope92::OneMonth, "2024.05")}},
            key, nullptr,
            issueList ? RangeAnswer([](QWidget* d) { static_cast<FormKVScope43*>(d)->companyButton(1)->click(); })
                      : RangeAnswer(),
            issueList, false, order};
    };
    const auto issuedLines = [&](const char* name, int key, const char* order) {
        return ReportEntry{
            name, {"JHDOC.DBF", "JHDOCLST.DBF"},
            [=](int n, const QString& date) {
                // The two parties are added once, with the first line, so the later lines find
                // them.
                if (n == 1)
                    for (const char* party : {"1", "2"})
                        addRecord("JHDOC.DBF", {{"JHDOC01", PartyNumber(party)}, {"JHDOC03", "가나상사"}});
                const QStringList ymd = date.split('.');
                // Odd n goes to party "2" and even n to party "1", so ordering by LST01 groups the
                // lines apart from token order. LST02 counts down with zero padding, so n = 1
                // stores "0006".
                addRecord("JHDOCLST.DBF", {{"LST01", PartyNumber(n % 2 ? "2" : "1")},
                                           {"LST02", QStringLiteral("%1").arg(kRecords + 1 - n, 4, 10, QLatin1Char('0'))},
                                           {"LST10", ymd[0]}, {"LST11", ymd[1]}, {"LST12", ymd[2]}, {"LST13", token(n)},
                                           {"LST15", "100"}, {"LST16", "1"}, {"LST17", "100"}, {"LST19", "10"}});
            },
            [=] { return window(new FormSGList); },
            [](QWidget* w) -> QtTable& { return static_cast<FormSGList*>(w)->table(); }, "LST13", whole, key, nullptr,
            {}, true, false, order};
    };
    return {
        issuedLines("invoice lines, 기간별 발행내역서[F8], 기간별 발행내역", Qt::Key_F8, "LST02"),
        issuedLines("invoice lines, 업체소계별 발행내역[F9], 업체소계별 발행내역", Qt::Key_F9, "LST01"),
        taxRegister("tax-invoice register, 기간별 발행내역[F9], 발행대장", Qt::Key_F9, true),
        taxRegister("tax-invoice register, 업체별 발행내역[F10], 업체별 발행대장", Qt::Key_F10, true, "KVTAX04"),
        taxRegister("tax-invoice register, 세금계산서 인쇄[F7], 세금계산서", Qt::Key_F7),
        taxRegister("tax-invoice register, 거래명세서 인쇄[F8], 거래명세서", Qt::Key_F8),
        {"company list's 전체자료보기, 업체카드[F9], 업체카드", {"KVC.DBF"},
         [=](int n, const QString&) { addRecord("KVC.DBF", {{"KVM05", number(n)}, {"KVM01", token(n)}}); },
         [=, this] {
             // Closed and reopened on every open, since open runs once per window range. The
             // window takes listed_ by reference, so it must outlive the window.
             listed_.close();
             EXPECT_TRUE(OpenTableKVC(dataDir(), listed_, false, false).ok());
             // Ordered by KVM01 and standing on the first record before the window is built on it.
             EXPECT_TRUE(listed_.setOrder("KVM01").ok() && listed_.goTop().ok());
             return window(new FormCorpAll(listed_));
         },
         [this](QWidget*) -> QtTable& { return listed_; }, "KVM01", whole, Qt::Key_F9},
        {"customer list's 전체자료보기, 고객신상카드[F9], 고객신상카드", {"NQM.DBF"},
         [=](int n, const QString&) { addRecord("NQM.DBF", {{"KVM05", number(n)}, {"KVM01", token(n)}}); },
         [=, this] {
             listed_.close();
             eventLog_.close();
             EXPECT_TRUE(OpenTableNQM(dataDir(), listed_, false, false).ok());
             // The event log is opened with its flag set, unlike the customer table; both are
             // handed to the window.
             EXPECT_TRUE(OpenEventLog(dataDir(), eventLog_, true).ok());
             EXPECT_TRUE(listed_.setOrder("KVM05").ok() && listed_.goTop().ok());
             return window(new FormNQPointAll(listed_, eventLog_));
         },
         [this](QWidget*) -> QtTable& { return listed_; }, "KVM01", whole, Qt::Key_F9},
        {"stock window, 입출고내역서[F9], 제품 입출고내역서", {"NQG.DBF", "NQS.DBF"},
         [=, this](int n, const QString& date) {
             // The product is added once; each record then adds a goods-in row for it in the stock
             // ledger, carrying the record's token.
             if (n == 1)
                 addRecord("NQG.DBF", {{"NQG01", "볼펜"}, {"NQG02", "100"}});
             // A local table per record, opened and written for this one row.
             QtTable ledger;
             ASSERT_TRUE(OpenTableNQS(dataDir(), ledger, true, false).ok());
             // Fails the test at once if the row cannot be added, so the seeded list is never
             // shorter than expected.
             ASSERT_TRUE(AddStockRow(ledger, QStringLiteral("볼펜"), {date, "10:00:00", kGoodsIn, n, token(n)}).ok());
         },
         [=] { return window(new FormNQGOut); },
         [](QWidget* w) -> QtTable& { return static_cast<FormNQGOut*>(w)->ledger(); }, "NQS12", whole, Qt::Key_F9},
        {"consultations, pop-up menu 6. SRP350, 라벨출력 (receipts)", {"KVFRONT.DBF"},
         [=](int n, const QString& date) {
             // The token is stored in KVFRONT04, which is also the field the test reads back.
             addRecord("KVFRONT.DBF", {{"KVFRONT01", date}, {"KVFRONT02", "10:00"}, {"KVFRONT04", token(n)},
                                       {"KVFRONT06", QString::number(n)}});
         },
         [=] { return window(new FormKVFront); },
         [](QWidget* w) -> QtTable& { return static_cast<FormKVFront*>(w)->table(); }, "KVFRONT04",
         {{"the whole list"}, {"days in May", Qt::Key_F11, ConditionAnswer("F01", day(5, 1), day(5, 31))}}, 0,
         "&6. SRP350 - 현재위치의 상담내역을 영수증프린터(SRP-350)로 출력합니다", {}, false, true},
        {"company window, 출력[F9], 업체카드", {"KVC.DBF"},
         [=](int n, const QString&) { addRecord("KVC.DBF", {{"KVM05", number(n)}, {"KVM01", token(n)}}); },
         [=] { return window(new FormCorpMain); },
         [](QWidget* w) -> QtTable& { return static_cast<FormCorpMain*>(w)->table(); }, "KVM01", whole, Qt::Key_F9,
         nullptr, {}, false, true},
        {"customer window, 신상카드, 고객카드", {"NQM.DBF"},
         [=](int n, const QString&) { addRecord("NQM.DBF", {{"KVM05", number(n)}, {"KVM01", token(n)}}); },
         [=] { return window(new FormNQPoint); },
         [](QWidget* w) -> QtTable& { return static_cast<FormNQPoint*>(w)->table(); }, "KVM01", whole, 0, "신상카드",
         {}, false, true},
        companyList("company list, 관리대장[F9], 업체명부", Qt::Key_F9),
        companyList("company list, 업체카드[F8], 업체카드", Qt::Key_F8),
        customerList("customer list, 보 고 서[F9], 고객관리대장", Qt::Key_F9),
        customerList("customer list, 신상카드[F8], 고객신상카드", Qt::Key_F8),
        {"consultations, 보고서[F9], 상담관리대장", {"KVFRONT.DBF"},
         [=](int n, const QString& date) {
             // The token is stored in both KVFRONT03 and KVFRONT04, and the test reads KVFRONT04.
             addRecord("KVFRONT.DBF", {{"KVFRONT01", date}, {"KVFRONT02", "10:00"}, {"KVFRONT03", token(n)},
                                       {"KVFRONT04", token(n)}, {"KVFRONT06", QString::number(n)},
                                       {"KVFRONT12", "010-1234-0000"}});
         },
         [=] { return window(new FormKVFront); },
         [](QWidget* w) -> QtTable& { return static_cast<FormKVFront*>(w)->table(); }, "KVFRONT04",
         {{"the whole list"}, {"days in May", Qt::Key_F11, ConditionAnswer("F01", day(5, 1), day(5, 31))}}, Qt::Key_F9},
        {"anniversary list, 보고서[F9], 기념일현황", {"KVMS.DBF"},
         [=](int n, const QString& date) {
             // The date goes into KVDM05, the field the F10 day ranges are typed against.
             addRecord("KVMS.DBF", {{"KVMS00", number(n)}, {"KVMS01", "M" + number(n)}, {"KVMS02", "1990.03.10"},
                                    {"KVMS04", "생일"}, {"KVMS05", "Y"}, {"KVMS06", token(n)}, {"KVDM05", date},
                                    {"KVDM11", "010-1234-0000"}, {"KVDM49", "1"}});
         },
         [=] { return window(new FormDMMake); },
         [](QWidget* w) -> QtTable& { return static_cast<FormDMMake*>(w)->table(); }, "KVMS06",
         {{"april and may", Qt::Key_F10, days(day(4, 1), day(5, 31))},
          {"days in May", Qt::Key_F10, days(day(5, 1), day(5, 31))}},
         Qt::Key_F9, nullptr, [](QWidget*) {}},
        {"yearly events, 보 고 서[F9], 연중행사내역", {"KVMS.DBF"},
         [=](int n, const QString& date) {
             // mid(5) drops the year and the dot, so "2024.05.03" stores "05.03".
             addRecord("KVMS.DBF", {{"KVMS02M", date.mid(5)}, {"KVMS03", "양"}, {"KVMS04", token(n)}, {"KVMS05", "Y"}});
         },
         [=] { return window(new FormYearData); },
         [](QWidget* w) -> QtTable& { return static_cast<FormYearData*>(w)->table(); }, "KVMS04", whole,
         Qt::Key_F9},
        {"product list, 관리대장[F7], 제품목록", {"NQG.DBF"},
         [=](int n, const QString&) { addRecord("NQG.DBF", {{"NQG01", token(n)}, {"NQG02", "100"}}); },
         [=] { return window(new FormNQGoods); },
         [](QWidget* w) -> QtTable& { return static_cast<FormNQGoods*>(w)->table(); }, "NQG01", whole,
         Qt::Key_F7},
        {"dealer's shipments, 보고서, 모델출고현황", {"KVMODEL.DBF"},
         [=](int n, const QString& date) {
             addRecord("KVMODEL.DBF", {{"KVMODEL01", "SN" + QString::number(n)}, {"KVMODEL03", date},
                                       {"KVMODEL04", token(n)}, {"KVMODEL07", dealer}, {"KVMODEL08", "대리점"}});
             // Its token "OTHER" never matches the ZQ pattern, so even a printed line of it would
             // add nothing to the tokens read back.
             if (n == 1)   // another dealer's, never printed
                 addRecord("KVMODEL.DBF", {{"KVMODEL01", "SN0"}, {"KVMODEL03", date}, {"KVMODEL04", "OTHER"},
                                           {"KVMODEL07", ManagementNumber("98")}});
         },
         [=] {
             auto* w = new FormKVModelMain;
             // Set after construction, before the window is shown by the test.
             w->DealerNo = dealer;
             w->DealerName = QStringLiteral("대리점");
             return window(w);
         },
         [](QWidget* w) -> QtTable& { return static_cast<FormKVModelMain*>(w)->table(); }, "KVMODEL04",
         whole, Qt::Key_F9, nullptr, {}, true},
        {"company ledger, 보 고 서[F9], 거래내역서", {"KVLST.DBF"},
         [=](int n, const QString& date) {
             // The owner key is built from "7", the same number the window is given below, so
             // every seeded line belongs to that window.
             addRecord("KVLST.DBF", {{"KVLST01", LedgerOwnerKey("7")}, {"KVLST02", date}, {"KVLST03", token(n)},
                                     {"KVLST08", "99:99"}, {"KVLST13", "C"}});
         },
         [=] {
             auto* w = new FormKVLstMain;
             w->Number = QStringLiteral("7");
             w->Name = QStringLiteral("가나상사");
             return window(w);
         },
         [](QWidget* w) -> QtTable& { return static_cast<FormKVLstMain*>(w)->table(); }, "KVLST03",
         whole, Qt::Key_F9, nullptr, {}, true},
    };
}

} // namespace

TEST_F(ReportRanges, EveryReportPrintsWhatItsRangeNamesFromTheRecordShown)
{
    // The seed count can be raised through NQ_REPORT_SEEDS; by default two seeds run.
    const int seeds = qEnvironmentVariableIsSet("NQ_REPORT_SEEDS") ? qEnvironmentVariableIntValue("NQ_REPORT_SEEDS") : 2;
    int played = 0;
    for (int seed = 1; seed <= seeds; ++seed) {
        // Seeding with the loop number makes each seed's dates and orders repeat from run to run.
        QRandomGenerator random{quint32(seed)};
        for (const ReportEntry& e : entries()) {
            // A handful of records, three in April and three in May, on days of their own.
            std::map<QString, QString> dateOf;
            for (const char* file : e.files)
                emptyTable(file);
            for (int n = 1; n <= kRecords; ++n) {
                // For seed 1 odd n lands in April and even n in May; seed 2 swaps them. The day is
                // drawn from 1 to 28, a day every month has.
                const QString date = day(4 + (n + seed) % 2, 1 + int(random.bounded(28)));
                dateOf[token(n)] = date;
                e.add(n, date);
            }
            // The date of a randomly drawn record, so the one-day range always holds at least that
            // record.
            const QString someDay = dateOf[token(1 + int(random.bounded(kRecords)))];
            // One unnamed range with no answer that holds every date. Reports that ask nothing use
            // only this one.
            std::vector<ReportRange> reportRanges = {{"", {}, [](const QString&) { return true; }}};
            // Four ranges are checked: one day, one month, a period across the month boundary, and
            // a month that holds nothing, where inRange comes out empty.
            if (e.reportAsks)
                reportRanges = {
                    {"a day", ScopeAnswer(FormKVScope92::OneDay, someDay), [=](const QString& d) { return d == someDay; }},
                    {"May", ScopeAnswer(FormKVScope92::OneMonth, "2024.05"), [](const QString& d) { return d.startsWith("2024.05"); }},
                    {"04.15 ~ 05.15", ScopeAnswer(FormKVScope92::Period, day(4, 15), day(5, 15)),
                     [](const QString& d) { return d >= day(4, 15) && d <= day(5, 15); }},
                    {"a month without records", ScopeAnswer(FormKVScope92::OneMonth, "2024.07"), [](const QString&) { return false; }},
                };
            for (const WindowRange& windowRange : e.windowRanges) {
                // A fresh window for each window range.
                std::unique_ptr<QWidget> w = e.open();
                showActive(w.get());
                if (windowRange.key)
                    answering(windowRange.fill, [&] { pressKey(w.get(), windowRange.key); });
                QtTable& t = e.data(w.get());
                // In one of the orders the records have (the first when it has no such one).
                std::ignore = t.setOrder(1 + int(random.bounded(3)));
                // Lets the window catch up with its new order before the list is read.
                QApplication::processEvents();
                // The records the window shows, in its order.
                QStringList shown;
                std::map<QString, std::uint32_t> recordOf;
                ASSERT_NO_FATAL_FAILURE(readShown(t, e.tokenField, shown, recordOf));
                // With three records the stands 0, 1 and 2 are distinct.
                ASSERT_GE(shown.size(), 3) << e.name << ", " << windowRange.name;
                // The order the report prints them in.
                QStringList printOrder = shown;
                if (e.reportOrder) {
                    printOrder.clear();
                    TableWalk walk(t);
                    // After this walk the table stays in the report's tag. The test moves by
                    // record numbers from recordOf, which do not depend on the order.
                    ASSERT_TRUE(t.setOrder(QString::fromLatin1(e.reportOrder)).ok());
                    ASSERT_TRUE(walk.end(walk.forEach([&](QtTable& r) {
                        printOrder << r.trimmed(QString::fromLatin1(e.tokenField));
                        return true;
                    })).ok());
                }
                const auto shownSize = int(shown.size());
                // The first, middle and last record shown, then no record. For six shown rows that
                // is 0, 3, 5 and -1.
                for (const int stand : {0, shownSize / 2, shownSize - 1, -1}) {
                    const QString here = stand < 0 ? QString() : shown[stand];
                    for (const ReportRange& range : reportRanges) {
                        QStringList inRange;
                        // Kept in print order, so inRange is already the order the report should
                        // print the range in.
                        for (const QString& name : printOrder)
                            if (range.holds(dateOf[name]))
                                inRange << name;
                        for (const QString chosen : {"처음부터", "현재위치", "현재이하"}) {
                            SCOPED_TRACE(testing::Message() << e.name << ", seed " << seed << ", "
                                                            << windowRange.name << ", on "
                                                            << (here.isEmpty() ? "none" : here.toStdString()) << ", "
                                                            << range.name.toStdString() << ", " << chosen.toStdString());
                            // Record zero puts the table on no record, for the "none" stand.
                            ASSERT_TRUE(t.go(here.isEmpty() ? 0 : recordOf[here]).ok());
                            messages.clear();
                            dialog.targets = {"PRT"};
                            dialog.range = chosen;
                            // Cleared so a value left from the previous print cannot pass for this
                            // one.
                            dialog.rangeUsed.clear();
                            // The count before the print shows whether this print opened the
                            // report dialog.
                            const int before = dialog.shown;
                            const auto print = [&] {
                                if (!e.printButton)
                                    pressKey(w.get(), e.printKey);
                                else if (*e.printButton == '&')
                                    action(w.get(), QString::fromUtf8(e.printButton))->trigger();
                                else
                                    click(w.get(), QString::fromUtf8(e.printButton));
                            };
                            // When the report asks its range, one modal takes both the range and
                            // any further answer the entry needs.
                            if (e.reportAsks)
                                answering([&](QWidget* d) {
                                    range.fill(d);
                                    if (e.beforePrint)
                                        e.beforePrint(d);
                                }, print);
                            else if (e.beforePrint)
                                answering(e.beforePrint, print);
                            else
                                print();
                            QApplication::processEvents();
                            ++played;
                            // A window needing a record must neither show the report dialog nor
                            // print when it stands on none.
                            if (e.needsRecord && here.isEmpty()) {
                                EXPECT_EQ(dialog.shown, before);
                                EXPECT_EQ(printedTokens(), QStringList());
                                continue;
                            }
                            // Any message shown instead of the dialog is printed with the failure.
                            ASSERT_EQ(dialog.shown, before + 1) << messages.texts().join('\n').toStdString();
                            // The dialog records the range actually used. Reports offering "처음부터"
                            // alone use that whatever was wished.
                            const QString mode = dialog.rangeUsed;
                            // -1 when the window stands on none or on a record outside the range.
                            const qsizetype at = inRange.indexOf(here);
                            // The expected tokens follow from the range's records in print order,
                            // the record shown and the range used.
                            EXPECT_EQ(printedTokens(), RecordsTheRangeNames(inRange, here, mode))
                                << "printed " << mode.toStdString() << ":\n" << lastPrinted.toStdString();
                            // Nothing printed for "현재위치" is said; a print says nothing.
                            EXPECT_EQ(messages.count(), mode == "현재위치" && at < 0 ? 1 : 0)
                                << messages.texts().join('\n').toStdString();
                            // The window stands where it stood.
                            EXPECT_EQ(t.eof() ? QString() : t.trimmed(QString::fromLatin1(e.tokenField)), here);
                            // The first failing case ends the test, so its trace is not buried
                            // under the cases that follow it.
                            if (HasFailure())
                                return;
                        }
                    }
                }
                // Closed before the next window range opens a new window.
                w->close();
            }
        }
    }
    // Records the number of prints played in the test's result properties, and on the console
    // below.
    RecordProperty("cases", played);
    std::printf("%d prints\n", played);
}

// The lists with marks (customers, companies, anniversaries, the tax-invoice
// register): while rows are marked, a print from the list offers "처음부터" alone and
// prints the marked rows of the window's range in the window's order, whatever range
// is wished and whether the row shown is marked or not; the window stands where it
// stood. Some rows marked and every row marked, on a marked and an unmarked row.
TEST_F(ReportRanges, WithRowsMarkedEveryListPrintsTheMarkedFromTheFirst)
{
    // Matched as prefixes. "customer list," takes both customer list entries but not "customer
    // list's"; the two register prefixes take only F7 and F8, not the issue lists.
    const QStringList listsWithMarks = {"customer list,", "company list,", "anniversary list,",
                                        "tax-invoice register, 세금계산서", "tax-invoice register, 거래명세서"};
    // Each list keeps its marks in one of these fields. A table is checked only for the fields it
    // has.
    static constexpr std::array kMarkFields = {"KVM99", "KVDM99", "KVTAX99"};
    // Every window draws tag 4321 here, so a marked row reads "4321" in its mark field.
    const ScopedSelectionTags tags({4321});
    // A fixed seed makes the dates and the marked rows repeat from run to run.
    QRandomGenerator random{7};
    int played = 0;
    for (const ReportEntry& e : entries()) {
        if (std::none_of(listsWithMarks.begin(), listsWithMarks.end(),
                         [&](const QString& l) { return QString::fromUtf8(e.name).startsWith(l); }))
            continue;
        std::map<QString, QString> dateOf;
        for (const char* file : e.files)
            emptyTable(file);
        for (int n = 1; n <= kRecords; ++n) {
            // Odd n lands in May and even n in April, three each; the day is drawn from 1 to 28.
            dateOf[token(n)] = day(4 + n % 2, 1 + int(random.bounded(28)));
            e.add(n, dateOf[token(n)]);
        }
        for (const WindowRange& windowRange : e.windowRanges) {
            for (const bool all : {false, true}) {
                // Every window draws the same tag here: the marks of the one before are wiped.
                for (const char* file : e.files) {
                    QtTable marks;
                    // Opened through the registered description of the file, since the window's
                    // own table is not open yet.
                    ASSERT_TRUE(OpenRegisteredTable(*findTable(file), dataDir(), marks, false, false).ok());
                    for (xb::Status s = marks.goTop(); s && !marks.eof(); s = marks.skip()) {
                        for (const char* f : kMarkFields) {
                            if (marks.engine().fieldIndex(f) >= 0) {
                                ASSERT_TRUE(WriteLocked(marks, {{QString::fromLatin1(f), QString()}}).ok());
                            }
                        }
                    }
                }
                std::unique_ptr<QWidget> w = e.open();
                showActive(w.get());
                if (windowRange.key)
                    answering(windowRange.fill, [&] { pressKey(w.get(), windowRange.key); });
                QtTable& t = e.data(w.get());
                // Space goes to the grid, so each list must have one.
                auto* grid = w->findChild<TableGridView*>();
                ASSERT_NE(grid, nullptr) << e.name;
                QStringList shown;
                std::map<QString, std::uint32_t> recordOf;
                ASSERT_NO_FATAL_FAILURE(readShown(t, e.tokenField, shown, recordOf));
                ASSERT_GE(shown.size(), 3) << e.name << ", " << windowRange.name;
                // Marked with Space on the grid: every row, or some (never all, at least one).
                QStringList marked;
                // With all set every row is chosen; otherwise each row has an even chance.
                for (const QString& name : shown)
                    if (all || random.bounded(2) == 0)
                        marked << name;
                // When the draw chose nothing, the first row is marked so the print has something
                // to print.
                if (marked.isEmpty())
                    marked << shown.first();
                // When the draw chose every row although not all were wanted, the last is dropped.
                // For three shown rows that leaves two marked and one unmarked.
                if (marked.size() == shown.size() && !all)
                    marked.removeLast();
                // A condition of the window marks what it passes: Space where a row is not as wished.
                const auto isMarked = [&] {
                    return std::any_of(kMarkFields.begin(), kMarkFields.end(),
                                       [&](const char* f) { return t.trimmed(QString::fromLatin1(f)) == "4321"; });
                };
                for (const QString& name : shown) {
                    ASSERT_TRUE(t.go(recordOf[name]).ok());
                    if (isMarked() != marked.contains(name))
                        keyTo(grid, Qt::Key_Space);
                }
                // A second pass checks that every row ended marked as wanted before any print.
                for (const QString& name : shown) {
                    ASSERT_TRUE(t.go(recordOf[name]).ok());
                    ASSERT_EQ(isMarked(), marked.contains(name)) << name.toStdString();
                }
                // One randomly drawn marked row, then the first unmarked row. When all rows are
                // marked there is none, so only the marked stand is tried.
                QStringList stands = {marked[int(random.bounded(int(marked.size())))]};
                for (const QString& name : shown)
                    if (!marked.contains(name)) {
                        stands << name;
                        break;
                    }
                for (const QString& here : stands)
                    for (const QString chosen : {"처음부터", "현재위치", "현재이하"}) {
                        SCOPED_TRACE(testing::Message() << e.name << ", " << windowRange.name << ", "
                                                        << (all ? "all" : "some") << " marked, on "
                                                        << here.toStdString() << ", " << chosen.toStdString());
                        ASSERT_TRUE(t.go(recordOf[here]).ok());
                        messages.clear();
                        dialog.targets = {"PRT"};
                        dialog.range = chosen;
                        // Lists whose print opens a modal have it answered and confirmed with F12.
                        if (e.beforePrint)
                            answering(e.beforePrint, [&] { pressKey(w.get(), e.printKey); });
                        else
                            pressKey(w.get(), e.printKey);
                        QApplication::processEvents();
                        ++played;
                        // While rows are marked, the dialog must not offer a range choice.
                        EXPECT_FALSE(dialog.rangeOffered);
                        EXPECT_EQ(dialog.rangeUsed, "처음부터");
                        // marked was filled while walking the shown rows, so it holds the marked
                        // rows in the window's order, the order they should print in.
                        EXPECT_EQ(printedTokens(), marked) << lastPrinted.toStdString();
                        EXPECT_EQ(messages.count(), 0) << messages.texts().join('\n').toStdString();
                        // The window must stand on the same row, marked or not, after the print.
                        EXPECT_EQ(t.eof() ? QString() : t.trimmed(QString::fromLatin1(e.tokenField)), here);
                        if (HasFailure())
                            return;
                    }
                // Closed before the next pass, whose marks are wiped first.
                w->close();
            }
        }
    }
    // Records the number of prints played in the test's result properties.
    RecordProperty("cases", played);
}
