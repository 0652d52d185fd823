// Every window a list with marks starts from prints or writes what the shop chose:
// rows marked with Space, the window opened (labels, a report with its print job
// dialog, the export, the e-mail window), and while it is open another PC (a second
// process) takes some of the marks with its own and gives some of those back; then
// the print or the write. What comes out is what the window opened with, or, where
// another PC took marks, the shop was asked the list's question and it is what the
// answer chose: the marks still held, or nothing. The e-mail window keeps the
// recipients it took as it opened and asks nothing. One table of the lists and their entries, each
// case on a small fixture whose records name themselves (ZQ01...), read back from
// the printed pages and the converted rows.
#include "companies/form_corp_rep.h"
#include "customers/form_dm_make.h"
#include "customers/form_dm_make_p_set.h"
#include "customers/form_nq_point_rep.h"
#include "invoices/form_kv_tax_main.h"
#include "invoices/register_document.h"
#include "invoices/register_print.h"
#include "invoices/register_services.h"
#include "messaging/form_kv_dm.h"
#include "messaging/form_kv_dm_page_set_up.h"
#include "messaging/form_kv_mail_send.h"

#include "common/data/person_keys.h"
#include "common/data/qt_table.h"
#include "common/data/selection_marks.h"
#include "common/data/table_open.h"
#include "common/data/table_registry.h"
#include "common/data/table_walk.h"
#include "common/module_hooks.h"
#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "common/settings/owner_window.h"
#include "common/settings/settings_files.h"
#include "common/widgets/table_grid_view.h"
#include "common/windows/form_dbf2_excel.h"
#include "print/print_canvas.h"
#include "support/qt_print.h"
#include "support/report_dialog.h"
#include "support/seats.h"
#include "support/side_fixture.h"
#include "support/table_fixture.h"
#include "support/window_controls.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

using namespace nq;
using namespace nq::test;

namespace {

// Runs every list's output entries through a seeded random scenario and checks which record tokens
// come out. Each case refills a list's table with six self-naming records, marks at least two rows
// with Space on the grid, and starts one entry. The scripted report dialog or ModalAnswers then
// calls takeMarks as soon as a window opens (the mail case calls it itself). takeMarks starts a
// child process running MarkTakingSeat.TakesAndGives, which toggles chosen records under another
// tag. The result comes from the recorded canvases, the export's converted rows or the mail grid,
// reduced by tokensIn. It is compared with the opened or kept names, and the recorded messages are
// checked for the list's question.
constexpr int kRecords = 6;
// The child installs only this tag, so its toggles belong to a different owner than the fixture's
// tag 1234.
constexpr int kOtherTag = 9998;   // the other PC's

QString token(int n)
{
    // Zero-padded to two digits, so 3 gives "ZQ03"; the two-digit form is exactly what tokensIn
    // matches.
    return QStringLiteral("ZQ%1").arg(n, 2, 10, QLatin1Char('0'));
}

QStringList tokensIn(const QStringList& texts)
{
    // Matches go into a std::set, so the result is sorted and unique however often a token is
    // drawn: {"ZQ03 x", "ZQ01 ZQ03"} gives ["ZQ01", "ZQ03"]. That order equals the key order of
    // recordOf, from which opened and kept are built.
    static const QRegularExpression named(QStringLiteral("ZQ\\d\\d"));
    std::set<QString> found;
    for (const QString& text : texts)
        for (const QRegularExpressionMatch& m : named.globalMatch(text))
            found.insert(m.captured());
    return {found.begin(), found.end()};
}

QString numbers(const std::vector<std::uint32_t>& records)
{
    // {2, 5} gives "2,5"; an empty vector gives "", which the child splits with SkipEmptyParts
    // into no records.
    QStringList list;
    for (std::uint32_t r : records)
        list << QString::number(r);
    return list.join(',');
}

// A list with marks: its table, how a record is added, the window and its data set.
struct MarkedListCase {
    const char* name;
    const char* file;
    // The field holding the ZQ token, read back trimmed to map each token to its record number.
    const char* tokenField;
    std::function<void(int n)> add;
    // Returns a new window that is not yet shown; the caller takes ownership and shows it.
    std::function<QWidget*()> open;
    // The window's own data set, which the test walks and positions on before pressing Space on
    // the grid.
    std::function<QtTable&(QWidget*)> data;
};

// Chooses where the result is read: recorded canvases for Report and Labels, converted rows for
// Export, the mail grid for Mail. Mail is also the one output that never expects a question.
enum class Output { Report, Labels, Export, Mail };

struct EntryCase {
    // Matched against MarkedListCase::name by string comparison, so an entry runs only on the list
    // of that exact name.
    const char* list;
    const char* name;
    Output output;
    std::function<void(QWidget*)> start;
};

class MarkedWindows : public DataFolderTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first; the tables, LOG folder and templates created next are placed
        // in its data folder.
        DataFolderTest::SetUp();
        createInstalledTables(dataDir());
        ASSERT_TRUE(QDir().mkpath(dataFile("LOG")));
        ASSERT_TRUE(WritePassNoUse("Y").ok());
        InstallShippedTemplates(dataDir());
        // The label window over the caller's data set, and the e-mail window, as the program wires them.
        hooks->printLabels = [](const LabelRequest& r) { ShowLabelWindow(r, ownerWindow()); };
        // Every mail request reuses the one fixture-owned window, hidden and refilled here. That
        // is why the test reads recipients from mail.grid() after each case.
        hooks->sendMail = [this](const MailRequest& r) {
            mail.hide();
            mail.Mode = r.mode;
            mail.Name = r.name;
            mail.EMail = r.email;
            mail.DataSet = r.dataSet;
            showOver(&mail);
        };
        // A failed print status is shown as a message, which MessageRecorder captures and the
        // tookPlace assertion prints.
        services->printTaxInvoices = [](const RegisterPrintRequest& r) {
            if (const xb::Status s = PrintRegisterInvoice(*r.headers, *r.lines, r.settings, r.fromFirst, r.parent); !s)
                ShowMessageOK(messageOf(s));
        };
        services->printStatements = [](const RegisterPrintRequest& r) {
            if (const xb::Status s = PrintRegisterStatement(*r.headers, *r.lines, r.settings, r.fromFirst, r.parent); !s)
                ShowMessageOK(messageOf(s));
        };
    }

    std::vector<MarkedListCase> lists();
    std::vector<EntryCase> entries();

    // The other PC: marks these records with its own tag, then unmarks those.
    void otherPcTakes(const QString& file, const QString& markField, const std::vector<std::uint32_t>& take,
                      const std::vector<std::uint32_t>& give)
    {
        // Runs a test from this same binary in a child process, passing its work through
        // environment variables, and blocks for up to 30000 ms. The child toggles `take` first and
        // then `give`, so a record in both is toggled twice. The test still expects such a record
        // to be missing from kept.
        std::unique_ptr<QProcess> seat = startSeat(
            QStringLiteral("MarkTakingSeat.TakesAndGives"),
            {{"NQ_TAKE_DIR", dataDir()}, {"NQ_TAKE_FILE", file}, {"NQ_TAKE_FIELD", markField},
             {"NQ_TAKE", numbers(take)}, {"NQ_GIVE", numbers(give)}});
        ASSERT_TRUE(seatFinished(*seat, 30000));
        EXPECT_EQ(seat->exitCode(), 0) << seat->readAll().toStdString();
    }

    QStringList printedTokens()
    {
        // Clears the canvases after reading them, so the next report or label case starts from an
        // empty recorder.
        QStringList texts;
        for (const auto& canvas : printers.canvases)
            for (const DrawnText& d : canvas->texts)
                texts << d.text;
        printers.canvases.clear();
        return tokensIn(texts);
    }

    // Members are built in declaration order, so printers exists before usePrinters is bound to
    // it. The scoped hooks, services, tags and printers each hold their replacement for the
    // fixture's lifetime.
    ScriptedReportDialog dialog;
    MessageRecorder messages;
    ScopedModuleHooks hooks;
    ScopedRegisterServices services;
    ScopedSelectionTags tags{{1234}};
    RecordingPrinters printers{{QStringLiteral("Recorder")}};
    ScopedPrinters usePrinters{printers};
    FormKVMailSend mail;
};

std::vector<MarkedListCase> MarkedWindows::lists()
{
    // Wraps n through ManagementNumber, so each record gets its own key alongside its token.
    const auto number = [](int n) { return ManagementNumber(QString::number(n)); };
    return {
        {"customer list", "NQM.DBF", "KVM01",
         [=](int n) {
             addRecord("NQM.DBF", {{"KVM05", number(n)}, {"KVM01", token(n)}, {"KVM31", "100-011"},
                                   {"KVM32", "서울 중구"}, {"KVM39", "1"}, {"KVM12", "010-1234-0000"}, {"KVM49", "1"}});
         },
         [] {
             // The sort setting is written before the window is built, so it is in place whenever
             // the window reads it.
             EXPECT_TRUE(WriteStringSetting("NQPointRep", "SORT", "1"));
             return new FormNQPointRep;
         },
         [](QWidget* w) -> QtTable& { return static_cast<FormNQPointRep*>(w)->customers(); }},
        {"company list", "KVC.DBF", "KVM01",
         [=](int n) {
             addRecord("KVC.DBF", {{"KVM05", number(n)}, {"KVM01", token(n)}, {"KVM21", "100-011"},
                                   {"KVM22", "서울 중구"}, {"KVM13", "010-1234-0000"}, {"KVM18", "zq@example.kr"}, {"KVM39", "1"}, {"KVM49", "1"}});
         },
         [] {
             EXPECT_TRUE(WriteStringSetting("CorpRepx1", "SORT", "2"));
             return new FormCorpRep;
         },
         [](QWidget* w) -> QtTable& { return static_cast<FormCorpRep*>(w)->companies(); }},
        {"anniversary list", "KVMS.DBF", "KVMS06",
         [=](int n) {
             addRecord("KVMS.DBF", {{"KVMS00", number(n)}, {"KVMS01", "M" + number(n)}, {"KVMS02", "1990.03.10"},
                                    {"KVMS04", "생일"}, {"KVMS05", "Y"}, {"KVMS06", token(n)},
                                    {"KVDM05", QStringLiteral("2024.02.%1").arg(n, 2, 10, QLatin1Char('0'))},
                                    {"KVDM21", "100-011"}, {"KVDM22", "서울 중구"}, {"KVDM39", "1"},
                                    {"KVDM11", "010-1234-0000"}, {"KVDM49", "1"}});
         },
         [] { return new FormDMMake; },
         [](QWidget* w) -> QtTable& { return static_cast<FormDMMake*>(w)->table(); }},
        {"tax-invoice register", "KVTAX.DBF", "KVTAX05",
         [=](int n) {
             addRecord("KVTAX.DBF", {{"KVTAX01", DocumentNumber(QString::number(n))}, {"KVTAX02", "2024.05.01"},
                                     {"KVTAX04", QString::number(n)}, {"KVTAX05", token(n)}, {"KVTAX21", "영수"}});
         },
         [] {
             auto* w = new FormKVTaxMain;
             showActive(w);   // the settings are read as it shows
             // Assigned after showActive, since showing reads the settings and would replace
             // values set earlier.
             w->Settings.SGS_SFORM = QStringLiteral("1");
             w->Settings.SGS_GFORM = QStringLiteral("2");
             return w;
         },
         [](QWidget* w) -> QtTable& { return static_cast<FormKVTaxMain*>(w)->headers(); }},
    };
}

std::vector<EntryCase> MarkedWindows::entries()
{
    // Builds the three kinds of starter: a key press, a click on a caption, and the trigger of a
    // menu action found by its full text.
    const auto key = [](int k) { return [k](QWidget* w) { pressKey(w, k); }; };
    const auto button = [](const char* caption) { return [caption](QWidget* w) { click(w, QString::fromUtf8(caption)); }; };
    const auto menu = [](const char* text) {
        return [text](QWidget* w) { action(w, QString::fromUtf8(text))->trigger(); };
    };
    return {
        {"customer list", "신상카드[F8]", Output::Report, key(Qt::Key_F8)},
        {"customer list", "보 고 서[F9]", Output::Report, key(Qt::Key_F9)},
        {"customer list", "우편라벨(D.M)인쇄", Output::Labels, button("우편라벨(D.M)인쇄")},
        {"customer list", "엑셀로 저장하기", Output::Export,
         menu("&1. 엑셀로 저장하기 - 화면에 보이는 자료를 엑셀파일로 저장합니다")},
        {"company list", "업체카드[F8]", Output::Report, key(Qt::Key_F8)},
        {"company list", "관리대장[F9]", Output::Report, key(Qt::Key_F9)},
        {"company list", "우편라벨(D.M)인쇄", Output::Labels, button("우편라벨(D.M)인쇄")},
        {"company list", "엑셀로 저장하기", Output::Export,
         menu("&2. 엑셀로 저장하기 - 화면에 보이는 자료를 엑셀파일로 저장합니다")},
        // The send window takes its recipients as it opens: it never asks.
        {"company list", "e-메일전송", Output::Mail, button(" e-메일전송")},
        {"anniversary list", "보고서[F9]", Output::Report, key(Qt::Key_F9)},
        {"anniversary list", "우편라벨(DM)", Output::Labels, button("우편라벨(DM)")},
        {"tax-invoice register", "세금계산서 인쇄[F7]", Output::Report, key(Qt::Key_F7)},
        {"tax-invoice register", "거래명세서 인쇄[F8]", Output::Report, key(Qt::Key_F8)},
    };
}

// Answers the modal windows an entry opens, each once: the label window prints the
// marked (F9) and closes, its page set-up prints (F5), the export window converts
// and writes (F6) and closes, the anniversary report's settings go on (F12). `opened`
// runs as the label or export window has opened.
class ModalAnswers {
public:
    // Polls every 5 ms while the entry's modal loops spin and serves each modal widget once. Its
    // action is deferred with the modal as context, and a QPointer guards it, so a modal that
    // closes first is not touched.
    ModalAnswers(std::function<void()> opened, QString workbook)
        : opened_(std::move(opened)), workbook_(std::move(workbook))
    {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { serve(); });
        timer_.start();
    }

    // Every converted row's cells, flattened into one list for tokensIn.
    QStringList exported;   // the cells of the rows the export converted

private:
    void serve()
    {
        QWidget* modal = QApplication::activeModalWidget();
        // served_ stops a modal still active on later ticks from being answered again.
        if (!modal || served_.count(modal))
            return;
        served_.insert(modal);
        QPointer<QWidget> w = modal;
        QTimer::singleShot(0, modal, [this, w] {
            if (auto* labels = dynamic_cast<FormKVDM*>(w.data())) {
                // Called before F9, so the other PC changes the marks after the label window
                // opened but before it prints.
                opened_();
                keyTo(labels, Qt::Key_F9);
                keyTo(labels, Qt::Key_Escape);
            } else if (dynamic_cast<FormKVDMPageSetUp*>(w.data())) {
                keyTo(w, Qt::Key_F5);
            } else if (auto* excel = dynamic_cast<FormDBF2Excel*>(w.data())) {
                // Same ordering as for labels: the marks change after the export window opened and
                // before it converts.
                opened_();
                excel->FileName = workbook_;
                excel->ExportToExcel();
                for (const QStringList& row : excel->convertedRows().rows())
                    exported << row;
                // Rejecting closes the export window and returns control to the list window's
                // call.
                excel->reject();
            } else if (dynamic_cast<FormDMMakePSet*>(w.data())) {
                keyTo(w, Qt::Key_F12);
            }
        });
    }

    // In the test this is takeMarks, which guards itself so it runs at most once per case.
    std::function<void()> opened_;
    QString workbook_;
    std::set<QWidget*> served_;
    QTimer timer_;
};

} // namespace

// The other PC of the test below: runs only inside a child process started by it.
TEST(MarkTakingSeat, TakesAndGives)
{
    const QString dir = QString::fromLocal8Bit(qgetenv("NQ_TAKE_DIR"));
    // With no directory in the environment this is a normal test-run pass, not a child, so it
    // skips.
    if (dir.isEmpty())
        GTEST_SKIP() << "started by MarkedWindows";
    SetUpTableEngine();
    MessageRecorder messages;
    // The selection tag drawn below comes while only kOtherTag is installed.
    ScopedSelectionTags tags({kOtherTag});
    const TableDef* def = findTable(qgetenv("NQ_TAKE_FILE").toStdString());
    ASSERT_NE(def, nullptr);
    QtTable table;
    ASSERT_TRUE(OpenRegisteredTable(*def, dir, table, false, false).ok());
    SelectionState selection;
    selection.tag = DrawSelectionTag();
    const QString field = QString::fromLocal8Bit(qgetenv("NQ_TAKE_FIELD"));
    // NQ_TAKE is processed before NQ_GIVE, so each given record's second toggle follows its first.
    // Each toggle must report exactly 1.
    for (const char* list : {"NQ_TAKE", "NQ_GIVE"})
        for (const QString& r : QString::fromLocal8Bit(qgetenv(list)).split(',', Qt::SkipEmptyParts)) {
            ASSERT_TRUE(table.go(r.toUInt()).ok());
            ASSERT_EQ(ToggleMark(table, field, selection), 1);
        }
    // The other PC must finish without any message.
    EXPECT_EQ(messages.count(), 0);
}

TEST_F(MarkedWindows, WhatIsPrintedOrWrittenIsWhatTheWindowOpenedWithOrWhatTheShopAnswered)
{
    // NQ_MARK_SEEDS sets how many seeds run (default 1); each seed seeds its own generator, so a
    // failing seed replays the same marks and answers.
    const int seeds = qEnvironmentVariableIsSet("NQ_MARK_SEEDS") ? qEnvironmentVariableIntValue("NQ_MARK_SEEDS") : 1;
    int played = 0;
    int asked = 0;
    for (int seed = 1; seed <= seeds; ++seed) {
        QRandomGenerator random{quint32(seed)};
        for (const MarkedListCase& list : lists()) {
            for (const EntryCase& entry : entries()) {
                if (QString::fromUtf8(entry.list) != QString::fromUtf8(list.name))
                    continue;
                SCOPED_TRACE(testing::Message() << list.name << ", " << entry.name << ", seed " << seed);
                // The table is emptied and refilled for each case, so earlier cases' marks and
                // records never carry over.
                emptyTable(list.file);
                for (int n = 1; n <= kRecords; ++n)
                    list.add(n);
                std::unique_ptr<QWidget> w(list.open());
                showActive(w.get());
                QtTable& t = list.data(w.get());
                auto* grid = w->findChild<TableGridView*>();
                ASSERT_NE(grid, nullptr);
                // The mark field follows the file name: "KVMS.DBF" gives section "KVMS" and
                // KVDM99, any KVTAX file gives KVTAX99, and all others give KVM99.
                const QString markField = QString::fromLatin1(list.file).section('.', 0, 0) == "KVMS"
                                              ? QStringLiteral("KVDM99")
                                              : QString::fromLatin1(list.file).startsWith("KVTAX")
                                                    ? QStringLiteral("KVTAX99")
                                                    : QStringLiteral("KVM99");
                // Two to all of the rows marked; the other PC takes none or some of them
                // and gives some of those back.
                std::map<QString, std::uint32_t> recordOf;
                {
                    TableWalk walk(t);
                    ASSERT_TRUE(walk.end(walk.forEach([&](QtTable& r) {
                        recordOf[r.trimmed(QString::fromLatin1(list.tokenField))] = r.recNo();
                        return true;
                    })).ok());
                }
                // Six distinct tokens prove that the walk saw every added record and that tokens
                // identify records.
                ASSERT_EQ(int(recordOf.size()), kRecords);
                std::vector<std::uint32_t> marked, taken, given;
                QStringList opened, kept;
                // In token order, the first two records are always marked and each later one with
                // chance 1/2, so 2 to 6 rows are marked.
                for (const auto& [name, record] : recordOf)
                    if (marked.size() < 2 || random.bounded(2) == 0) {
                        marked.push_back(record);
                        opened << name;
                    }
                for (const auto& [name, record] : recordOf) {
                    if (std::find(marked.begin(), marked.end(), record) == marked.end())
                        continue;
                    ASSERT_TRUE(t.go(record).ok());
                    // Space toggles the shop's mark on the current record. Each marked record is
                    // then taken with chance 1/3, and a taken one is also given back with chance
                    // 1/2.
                    keyTo(grid, Qt::Key_Space);
                    if (random.bounded(3) == 0) {
                        taken.push_back(record);
                        if (random.bounded(2) == 0)
                            given.push_back(record);
                    } else {
                        kept << name;
                    }
                }
                ASSERT_TRUE(t.go(marked.front()).ok());
                // The answer queued for the question when marks were taken.
                const bool yes = random.bounded(2) == 0;
                bool tookPlace = false;
                // Runs at most once, from whichever of the report dialog, ModalAnswers or the mail
                // step comes first. It sets tookPlace even when nothing is taken, which the
                // assertion below uses as proof that a window opened.
                const auto takeMarks = [&] {
                    if (tookPlace)
                        return;
                    tookPlace = true;
                    if (!taken.empty())
                        otherPcTakes(QString::fromLatin1(list.file), markField, taken, given);
                };
                messages.clear();
                // An answer is queued only when a question is expected; the mail window never
                // asks.
                if (!taken.empty() && entry.output != Output::Mail)
                    messages.queueAnswer(yes);
                dialog.targets = {"PRT"};
                dialog.whileShown = takeMarks;
                ModalAnswers answers(takeMarks, dataFile("out.xlsx"));
                entry.start(w.get());
                QApplication::processEvents();
                if (entry.output == Output::Mail)
                    takeMarks();   // the window shown, the list free again
                // Cleared because takeMarks captures this iteration's locals by reference and must
                // not outlive them.
                dialog.whileShown = {};
                ++played;

                ASSERT_TRUE(tookPlace) << "the window never opened: " << messages.texts().join('\n').toStdString();
                QStringList recipients;
                // Read in every case, but used only for the mail entry.
                for (int row = 0; row < mail.grid()->rowCount(); ++row)
                    for (int column = 0; column < mail.grid()->columnCount(); ++column)
                        if (const QTableWidgetItem* item = mail.grid()->item(row, column))
                            recipients << item->text();
                const QStringList out = entry.output == Output::Export ? tokensIn(answers.exported)
                                        : entry.output == Output::Mail ? tokensIn(recipients)
                                                                       : printedTokens();
                // The export's own word once it wrote is not the question.
                const QStringList questions = messages.texts().filter(QStringLiteral("다른 곳에서"));
                // Example: ZQ01, ZQ03 and ZQ04 opened and ZQ03 taken give %1 = 3 and %2 = 2. The
                // output is then ZQ01 and ZQ04 on yes and nothing on no.
                if (taken.empty() || entry.output == Output::Mail) {
                    EXPECT_EQ(out, opened);
                    EXPECT_EQ(questions, QStringList());
                } else {
                    ++asked;
                    EXPECT_EQ(questions,
                              QStringList{QStringLiteral("다른 곳에서 선택이 바뀌어 %1건 중 %2건만 선택되어 있습니다. "
                                                         "계속하겠습니까?")
                                              .arg(opened.size())
                                              .arg(kept.size())});
                    EXPECT_EQ(out, yes ? kept : QStringList()) << (yes ? "yes" : "no");
                }
                // Both windows close so the next case opens a fresh list window and refills the
                // shared mail window.
                w->close();
                mail.close();
                // Stops at the first failing case, so its leftover state does not cause further
                // failures.
                if (HasFailure())
                    return;
            }
        }
    }
    // Reports how many cases ran and how many of them had marks taken.
    RecordProperty("cases", played);
    std::printf("%d cases, %d with marks taken\n", played, asked);
}
