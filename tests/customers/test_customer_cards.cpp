// The customer card and the all-customers grid: the card's lines from the template
// (memo block, ledger lines numbered, long memo lines cut), the card printed to a
// recording canvas and to a PDF, the grid's delete through the cascade, and its keys.
#include "customers/form_nq_point_all.h"
#include "customers/nq_prt01.h"

#include "common/data/customer_tables.h"
#include "common/data/event_log.h"
#include "common/data/person_keys.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/data/table_registry.h"
#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "common/widgets/tx_edit.h"
#include "common/widgets/table_grid_view.h"
#include "print/form_prt_page_set_up.h"
#include "print/print_canvas.h"
#include "print/print_settings.h"
#include "print/prt_on.h"
#include "platform/text.h"
#include "support/print_answer.h"
#include "support/side_fixture.h"
#include "support/table_fixture.h"
#include "support/window_controls.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

using namespace nq;
using namespace nq::test;

namespace {

// The customer number 7 in the form ManagementNumber gives it; the same value is written to the
// customer's KVM05 and to each ledger row's NQS03, which links them.
const QString N7 = ManagementNumber("7");


// Each test starts with the installed tables, one customer with three ledger rows, the card
// template copied under sys, and three tables already open.
class Cards : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        createInstalledTables(dataDir());
        ASSERT_TRUE(QDir().mkpath(dataFile("LOG")));
        ASSERT_TRUE(WritePassNoUse("Y"));   // every right granted
        ASSERT_TRUE(QDir().mkpath(dataFile("sys")));
        ASSERT_TRUE(QFile::copy(NQ_SOURCE_DIR "/setup/templates/NQPRT#01.txt", dataFile("sys/NQPRT#01.txt")));
        // NQM02 holds 1500 points; the first test expects "1,500" on the card, so the card prints
        // it with a thousands separator.
        addRecord("NQM.DBF", {{"KVM05", N7}, {"KVM01", "홍길동"}, {"NQM09", "HONG GILDONG"}, {"NQM02", "1500"}});
        // Three ledger rows a month apart, all on customer 7, give the card's ledger block three
        // numbered lines.
        for (const char* date : {"2024.01.01", "2024.02.01", "2024.03.01"})
            addRecord("NQS.DBF", {{"NQS01", date}, {"NQS03", N7}, {"NQS04", "적립"}, {"NQS05", "500"}});
        ASSERT_TRUE(OpenTableNQM(dataDir(), customers, true, false).ok());
        ASSERT_TRUE(OpenTableNQS(dataDir(), ledger, false, false).ok());
        // The ledger is put in NQS03 order, the customer number, before any card or grid reads it,
        // and no test changes it afterwards.
        ASSERT_TRUE(ledger.setOrder("NQS03").ok());
        // The event log is opened only because FormNQPointAll takes it in its constructor.
        ASSERT_TRUE(OpenEventLog(dataDir(), log, true).ok());
    }

    // Reads the copied template back as CP949 and splits it on CRLF, so that t[i] can be compared
    // with the card's line i.
    QStringList templateLines() const
    {
        QFile f(dataFile("sys/NQPRT#01.txt"));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return fromCp949(f.readAll()).split(QStringLiteral("\r\n"));
    }

    // The file name carries the number 7 of the one fixture customer, so a memo written here
    // belongs to that customer's card.
    void writeMemo(const QString& text)
    {
        ASSERT_TRUE(QDir().mkpath(dataFile("MEMO")));
        QFile f(dataFile("MEMO/NQM-7.TXT"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(toCp949(text));
    }

    // messages records each message shown and gives queued answers to questions.
    QtTable customers, ledger, log;
    MessageRecorder messages;
};

} // namespace

TEST_F(Cards, LinesOfACardWithAndWithoutMemo)
{
    const QStringList t = templateLines();
    ASSERT_TRUE(customers.goTop().ok());
    // CardLines builds the card of the current customer, the row goTop left current, from the
    // template lines and that customer's ledger rows.
    QStringList lines = NQPrt01::CardLines(t, customers, ledger);
    // Head, end of the memo block alone, two fixed lines, three ledger lines, two closing lines.
    ASSERT_EQ(lines.size(), 25 + 1 + 2 + 3 + 2);
    EXPECT_TRUE(lines.join('\n').contains("홍길동"));
    EXPECT_TRUE(lines.join('\n').contains("1,500"));
    EXPECT_TRUE(lines.join('\n').contains("영문성명 : HONG GILDONG"));
    // Ledger lines start at index 28: 25 head lines, then one line ending the memo block, then two
    // fixed lines. For i = 0 the line begins "      1    2024.01", its running number and then its
    // date.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(lines[28 + i].startsWith("      " + QString::number(i + 1) + "    2024.0" + QString::number(i + 1)))
            << lines[28 + i].toStdString();
    }

    // The memo's first line is short; the second holds 100 x's, to see it cut.
    writeMemo("첫 줄\r\n" + QString(100, 'x') + "\r\n");
    lines = NQPrt01::CardLines(t, customers, ledger);
    ASSERT_EQ(lines.size(), 25 + 1 + 2 + 1 + 2 + 3 + 2);
    EXPECT_EQ(lines[25], t[25]);
    EXPECT_TRUE(lines[26].contains("첫 줄"));
    // The 100-character line is kept at exactly 76 x's: 76 are there and 77 are not.
    EXPECT_TRUE(lines[27].contains(QString(76, 'x')));
    EXPECT_FALSE(lines[27].contains(QString(77, 'x')));
}

TEST_F(Cards, CardOnTheCanvasAndInAPdf)
{
    ASSERT_TRUE(customers.goTop().ok());
    {
        RecordingPrinters printers({"프린터"});
        ScopedPrinters use(printers);
        // Answers the print window PRT with the choice 현재위치 (current position).
        PrintAnswer answer("PRT", "현재위치");
        NQPrt01 card;
        // Print reads the customer through DataSet, here the row goTop made current.
        card.DataSet = &customers;
        card.Print("고객카드 인쇄");
        // One canvas means one print job reached the single recording printer.
        ASSERT_EQ(printers.canvases.size(), 1u);
        QStringList drawn;
        for (const DrawnText& t : printers.canvases[0]->texts)
            drawn << t.text;
        EXPECT_TRUE(drawn.join('\n').contains("고  객  신  상  카  드")) << drawn.join('\n').toStdString();
        EXPECT_TRUE(drawn.join('\n').contains("홍길동"));
    }
    const QString pdf = dataFile("card.pdf");
    // The second run sends the same card to a PDF file. The recording printers were released when
    // the block above closed.
    PdfPrinter printer(pdf);
    ScopedPrinters use(printer);
    PrintAnswer answer("PRT", "현재위치");
    NQPrt01 card;
    card.DataSet = &customers;
    card.Print("고객카드 인쇄");
    QProcess text;
    // -layout keeps words in their printed places, and "-" writes the text to standard output.
    text.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString out = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(out.contains("홍길동")) << out.toStdString();
    EXPECT_TRUE(out.contains("포인트 적립,공제 내역")) << out.toStdString();
    EXPECT_TRUE(out.contains("HONG GILDONG")) << out.toStdString();

    // The card is laid out for the line the page holds: its rules reach across it.
    QProcess boxes;
    // -bbox on page 1 gives XML that holds the page width and each word's xMax.
    boxes.start("pdftotext", {"-bbox", "-f", "1", "-l", "1", pdf, "-"});
    ASSERT_TRUE(boxes.waitForFinished(30000));
    const QString xml = QString::fromUtf8(boxes.readAllStandardOutput());
    const QRegularExpression pageWidth(R"re(<page width="([0-9.]+)")re"), right(R"re(xMax="([0-9.]+)")re");
    const double width = pageWidth.match(xml).captured(1).toDouble();
    double rightmost = 0;
    for (auto it = right.globalMatch(xml); it.hasNext();)
        rightmost = std::max(rightmost, it.next().captured(1).toDouble());
    ASSERT_GT(width, 0);
    // Worked example: on a page 595 points wide, some text must end beyond 505.75.
    EXPECT_GT(rightmost / width, 0.85) << rightmost << " of " << width;
}

TEST_F(Cards, GridDeletesThroughTheCascadeAndKnowsItsKeys)
{
    // KVM05 order puts customer 7 first; the counter reads position over count.
    ASSERT_TRUE(customers.setOrder("KVM05").ok());
    ASSERT_TRUE(customers.goTop().ok());
    RecordingPrinters printers({"프린터"});
    ScopedPrinters use(printers);
    FormNQPointAll all(customers, log);
    all.show();
    // The grid must be the active window before its keys are pressed, or the key presses do not
    // reach it.
    QApplication::setActiveWindow(&all);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&all));
    EXPECT_EQ(all.counter()->text(), "1 / 1");

    // With no answer queued, F7 here shows no message and draws nothing.
    pressKey(&all, Qt::Key_F7);
    EXPECT_EQ(messages.count(), 0);
    EXPECT_TRUE(printers.canvases.empty());
    {
        // 처음부터 (from the start) is the answer given to the print window, so F9 prints one canvas.
        PrintAnswer answer("PRT", "처음부터");
        pressKey(&all, Qt::Key_F9);
        EXPECT_EQ(printers.canvases.size(), 1u);
    }

    // The queued yes answers the delete question that F4 raises.
    messages.queueAnswer(true);
    pressKey(&all, Qt::Key_F4);
    EXPECT_EQ(messages.lastText(), FormNQPointAll::kDeleteQuestion);
    EXPECT_EQ(all.counter()->text(), "0 / 0");
    QtTable rows;
    // A fresh open of NQS shows the three ledger rows gone with their customer.
    ASSERT_TRUE(OpenTableNQS(dataDir(), rows, false, false).ok());
    EXPECT_TRUE(rows.goTop().ok());
    EXPECT_TRUE(rows.eof());
}

TEST_F(Cards, GridSearchKeyMakesTheChosenCustomerCurrent)
{
    // The appended row is released with unlockRecord before commit, the same order the other
    // writes here use.
    ASSERT_TRUE(customers.append().ok());
    ASSERT_TRUE(customers.setText("KVM05", ManagementNumber("8")).ok());
    ASSERT_TRUE(customers.setText("KVM01", "김철수").ok());
    ASSERT_TRUE(customers.unlockRecord().ok());
    ASSERT_TRUE(customers.commit().ok());
    // In KVM05 order 7 sorts before 8, so goTop makes customer 7 current, as checked below.
    ASSERT_TRUE(customers.setOrder("KVM05").ok());
    ASSERT_TRUE(customers.goTop().ok());
    FormNQPointAll all(customers, log);
    all.show();
    QApplication::setActiveWindow(&all);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&all));
    ASSERT_EQ(customers.text("KVM05"), N7);

    // Esc in the search leaves the grid where it was.
    QTimer::singleShot(0, [] { keyTo(QApplication::activeModalWidget(), Qt::Key_Escape); });
    pressKey(&all, Qt::Key_F5);
    EXPECT_EQ(customers.text("KVM05"), N7);

    // "/8" seeks the management number; the one match is chosen and becomes current.
    QTimer::singleShot(0, [] {
        QWidget* d = QApplication::activeModalWidget();
        ASSERT_NE(d, nullptr);
        typeInto(d, "xEditSearch", "/8");
        keyTo(control<TxEdit>(d, "xEditSearch"), Qt::Key_Return);
    });
    pressKey(&all, Qt::Key_F5);
    EXPECT_EQ(customers.text("KVM05"), ManagementNumber("8"));
    // Customer 8 is second of the two customers, so the counter reads "2 / 2".
    EXPECT_EQ(all.counter()->text(), "2 / 2");
}
