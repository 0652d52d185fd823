// The serial-number shipments of a dealer: the search key, the window's entry and
// its states, the search over all dealers (from a dealer without shipments as well),
// and the own field labels.
#include "companies/form_kv_model_main.h"
#include "companies/form_kv_model_seek.h"
#include "companies/shipments.h"
#include "companies/kv_prt3_a.h"
#include "common/data/locked_write.h"
#include "print/print_canvas.h"
#include "support/print_answer.h"
#include "support/side_fixture.h"
#include "common/data/table_walk.h"

#include "common/data/company_tables.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/settings/messages.h"
#include "common/widgets/tx_edit.h"
#include "support/table_fixture.h"
#include "support/window_controls.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QGroupBox>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace nq {
namespace {

using test::control;
using test::pressKey;

// Dealer numbers are right-aligned in ten characters, the form KVMODEL07 holds and the window's
// DealerNo is compared with.
const QString kDealerA = QStringLiteral("         7");
const QString kDealerB = QStringLiteral("        12");

// The fixture holds two shipments for dealer 7 and one for dealer 12. The table is closed after
// setup so each window opens it itself. KVC holds only dealer 7.
class Shipments : public test::DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        test::createTable(dataFile("KVMODEL.DBF"), shipmentFields());
        ASSERT_TRUE(OpenTableKVMODEL(dataDir(), table, false, false).ok());
        shipment("SN100", "A-1", kDealerA, "가나상사");
        shipment("SN1", "B 2", kDealerB, "다라상회");
        shipment("SN200", "A-1", kDealerA, "가나상사");
        table.close();
        // The dealer the shipments are opened for: a save is written under its lock.
        test::createTable(dataFile("KVC.DBF"), kvcFields());
        test::addRecord("KVC.DBF", {{"KVM05", kDealerA}, {"KVM01", "가나상사"}});
    }
    void shipment(const QString& serial, const QString& model, const QString& dealer, const QString& name)
    {
        ASSERT_TRUE(table.append().ok());
        for (const auto& [f, v] : {std::pair{"KVMODEL01", serial}, {"KVMODEL03", QString("2026.01.02")},
                                   {"KVMODEL04", model}, {"KVMODEL07", dealer}, {"KVMODEL08", name}})
            ASSERT_TRUE(table.setText(f, v).ok());
        // The key is built from the fields already set on the current record, so it must follow
        // those setText calls.
        ASSERT_TRUE(table.setText("KVMODEL66", ShipmentSearchKey(table)).ok());
        ASSERT_TRUE(table.unlockRecord().ok());
        ASSERT_TRUE(table.commit().ok());
    }
    // DealerNo and DealerName are set before the window is shown; RowCount right after the show
    // already reflects that dealer.
    std::unique_ptr<FormKVModelMain> open(const QString& dealer, const QString& name)
    {
        auto w = std::make_unique<FormKVModelMain>();
        w->DealerNo = dealer;
        w->DealerName = name;
        test::showActive(w.get());
        return w;
    }
    QtTable table;
    MessageRecorder messages;
};

TEST_F(Shipments, TheSearchKeyJoinsSixFieldsWithoutBlanksAndIsCutToItsField)
{
    ASSERT_TRUE(OpenTableKVMODEL(dataDir(), table, false, false).ok());
    ASSERT_TRUE(table.append().ok());
    // Full-width values total 22 + 44 + 22 + 22 + 40 + 22 = 172 characters. The key is expected
    // cut to the field's 170, with serial and model first.
    const QString full44(44, QLatin1Char('m')), full22(22, QLatin1Char('s')), full40(40, QLatin1Char('d'));
    for (const auto& [f, v] : {std::pair{"KVMODEL01", full22}, {"KVMODEL04", full44}, {"KVMODEL05", full22},
                               {"KVMODEL06", full22}, {"KVMODEL08", full40}, {"KVMODEL09", full22}})
        ASSERT_TRUE(table.setText(f, v).ok());
    ASSERT_TRUE(table.setText("KVMODEL66", ShipmentSearchKey(table)).ok());
    EXPECT_EQ(table.text("KVMODEL66").size(), 170);
    EXPECT_TRUE(table.text("KVMODEL66").startsWith(full22 + full44));
    // Blanks inside values are dropped too: "SN 1 " and "갤럭시 탭" give "SN1갤럭시탭".
    ASSERT_TRUE(table.setText("KVMODEL01", "SN 1 ").ok());
    ASSERT_TRUE(table.setText("KVMODEL04", "갤럭시 탭").ok());
    EXPECT_TRUE(ShipmentSearchKey(table).startsWith("SN1갤럭시탭"));
    // The appended record is released without a commit, and the status of the unlock is ignored.
    std::ignore = table.unlockRecord();
}

// The title carries the dealer name, and only dealer 7's two shipments are listed. F2 fills
// today's date and the dealer number. After F12 the key is the serial, model and dealer name with
// their blanks removed.
TEST_F(Shipments, ANewShipmentStartsOnTheDealerAndTodayAndSavesItsKey)
{
    auto w = open(kDealerA, "가나상사");
    EXPECT_EQ(w->windowTitle(), " 일련번호 출고현황 - 가나상사");
    EXPECT_EQ(w->RowCount(), 2);
    QAbstractButton* search = control<QAbstractButton>(w.get(), "검색[F5]");

    pressKey(w.get(), Qt::Key_F2);
    EXPECT_FALSE(search->isEnabled());   // a found row must not land under the entry
    EXPECT_EQ(control<TxEdit>(w.get(), "xEditKVMODEL03")->text(), QDate::currentDate().toString("yyyy.MM.dd"));
    EXPECT_EQ(control<TxEdit>(w.get(), "xEditKVMODEL07")->text(), kDealerA);
    control<TxEdit>(w.get(), "xEditKVMODEL01")->setText("SN 300");
    control<TxEdit>(w.get(), "xEditKVMODEL04")->setText("C 9");
    pressKey(w.get(), Qt::Key_F12);
    EXPECT_EQ(messages.count(), 0) << messages.lastText().toStdString();
    EXPECT_TRUE(search->isEnabled());
    EXPECT_EQ(w->RowCount(), 3);
    EXPECT_EQ(w->table().trimmed("KVMODEL66"), "SN300C9가나상사");

    // Esc leaves an entry unsaved and keeps the window; then it closes.
    pressKey(w.get(), Qt::Key_F3);
    control<TxEdit>(w.get(), "xEditKVMODEL04")->setText("changed");
    pressKey(w.get(), Qt::Key_Escape);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->table().trimmed("KVMODEL04"), "C 9");
    pressKey(w.get(), Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
}

TEST_F(Shipments, TheSearchFindsAnotherDealersShipmentByItsWholeTextWithoutBlanks)
{
    // A dealer without shipments: the search starts over all of them.
    auto w = open(QStringLiteral("        99"), "없는상사");
    EXPECT_EQ(w->RowCount(), 0);
    // F5 opens a modal seek, and pressKey blocks until it closes. The zero-delay shot therefore
    // runs inside the modal's event loop and types into it.
    QTimer::singleShot(0, [] {
        QWidget* seek = QApplication::activeModalWidget();
        ASSERT_NE(seek, nullptr);
        EXPECT_EQ(seek->windowTitle(), " 업체자료-일련번호검색");
        auto* box = control<TxEdit>(seek, "xEditSearch");
        // Matching is case-sensitive, so "sn1" finds nothing. Blanks are dropped from the typed
        // text, so "SN1 B2" matches the key "SN1B2다라상회" of dealer 12's shipment, the single hit,
        // which is taken at once.
        box->setText("sn1 B2");   // case as typed: no match
        test::keyTo(box, Qt::Key_Return);
        box->setText("SN1 B2");   // inner blanks dropped: the one shipment of dealer 12, chosen at once
        test::keyTo(box, Qt::Key_Return);
    });
    pressKey(w.get(), Qt::Key_F5);
    EXPECT_EQ(w->table().trimmed("KVMODEL01"), "SN1");
    EXPECT_EQ(w->table().text("KVMODEL07"), kDealerB);
    EXPECT_EQ(control<TxEdit>(w.get(), "xEditKVMODEL08")->text().trimmed(), "다라상회");
}

// The default first label is "기 기 명". With own[0] set and written, the window is expected to show
// labels named with a leading '*', and grid column 3 is headed by the label.
TEST_F(Shipments, OwnLabelsNameTheFieldAndItsColumn)
{
    ShipmentLabels labels = ReadShipmentLabels();
    EXPECT_EQ(labels.label[0], "기 기 명");
    labels.own[0] = true;
    ASSERT_TRUE(WriteShipmentLabels(labels).ok());
    auto w = open(kDealerA, "가나상사");
    EXPECT_NE(control<QLabel>(w.get(), "*기 기 명"), nullptr);
    EXPECT_NE(control<QLabel>(w.get(), "*제품사양"), nullptr);
    auto* grid = w->findChild<QAbstractItemView*>("DBGridModel");
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->model()->headerData(3, Qt::Horizontal).toString().trimmed(), "기 기 명");
}

} // namespace
} // namespace nq

namespace nq {
namespace {

// SN300 is added for dealer 7 with the date 2026.02.11, so it falls in another month than the
// others. The report template is copied into sys, and the table is left filtered to dealer 7.
class ShipmentReport : public Shipments {
protected:
    void SetUp() override
    {
        Shipments::SetUp();
        ASSERT_TRUE(OpenTableKVMODEL(dataDir(), table, false, false).ok());
        shipment("SN300", "C-3", kDealerA, "가나상사");
        // recordCount is the position of the last record, the SN300 just appended, and it is the
        // record WriteLocked rewrites.
        ASSERT_TRUE(table.go(table.recordCount()).ok());
        ASSERT_TRUE(WriteLocked(table, {{"KVMODEL03", "2026.02.11"}}).ok());
        ASSERT_TRUE(QDir().mkpath(dataFile("sys")));
        ASSERT_TRUE(QFile::copy(QString(NQ_SOURCE_DIR "/setup/templates/kvprt#A0.txt"), dataFile("sys/kvprt#A0.txt")));
        ASSERT_TRUE(table.setFilter(DealerFilter(kDealerA)).ok());
    }
    // The lines of page 1 of a dealer report of this range.
    QStringList printed(int kind, const QString& from, const QString& to = {})
    {
        // One recording printer is offered, and the PRT question is answered with "처음부터".
        RecordingPrinters printers({"프린터"});
        ScopedPrinters use(printers);
        test::PrintAnswer answer("PRT", "처음부터");
        EXPECT_TRUE(table.setFilter(DealerReportFilter(kDealerA, kind, from, to)).ok());
        KVPrt3A report;
        report.DataSet = &table;
        report.Print(DealerReportTitle("가나상사  ", kind, from, to));
        // The dealer filter is restored so the next case starts from the same rows.
        EXPECT_TRUE(table.setFilter(DealerFilter(kDealerA)).ok());
        // Anything other than exactly one recorded canvas returns an empty list, which fails the
        // checks that follow.
        if (printers.canvases.size() != 1u)
            return {};
        QStringList lines;
        for (const DrawnText& t : printers.canvases[0]->texts)
            lines << t.text;
        return lines;
    }
};

// Kind 1 is a day, 2 a month and 3 a period. A period with its ends reversed lists nothing but
// still prints the title, head and footer. Serials are collected in printed order, and "SN1 "
// carries a blank so that lines with SN100 do not count as SN1.
TEST_F(ShipmentReport, DayMonthAndPeriodOfOneDealer)
{
    struct Case {
        int kind;
        const char* from;
        const char* to;
        const char* title;
        QStringList serials;
    } cases[] = {
        {1, "2026.01.02", "", "모델출고현황 ( 가나상사, 일별:2026.01.02 )", {"SN100", "SN200"}},
        {2, "2026.02", "", "모델출고현황 ( 가나상사, 월별:2026.02 )", {"SN300"}},
        {3, "2026.01.01", "2026.12.31", "모델출고현황 ( 가나상사, 기간별:2026.01.01 ~ 2026.12.31 )",
         {"SN100", "SN200", "SN300"}},
        {3, "2026.12.31", "2026.01.01", "모델출고현황 ( 가나상사, 기간별:2026.12.31 ~ 2026.01.01 )", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const QStringList lines = printed(c.kind, c.from, c.to);
        const QString all = lines.join('\n');
        EXPECT_TRUE(all.contains(QString::fromUtf8(c.title))) << all.toStdString();
        EXPECT_TRUE(all.contains("판매점상호"));   // head and footer whatever the range holds
        QStringList serials;
        for (const QString& line : lines)
            for (const char* s : {"SN100", "SN200", "SN300", "SN1 "})
                if (line.contains(QString::fromLatin1(s)))
                    serials << QString::fromLatin1(s);
        EXPECT_EQ(serials, c.serials);
        // Dealer 12's shipment must never appear in dealer 7's report.
        EXPECT_FALSE(all.contains("다라상회"));
    }
}

} // namespace
} // namespace nq

namespace nq {
namespace {

TEST_F(ShipmentReport, APageOnThePdfPrinter)
{
    // The printer lives in the inner block, whose end closes its scope before pdftotext reads the
    // file.
    const QString pdf = dataFile("shipments.pdf");
    {
        PdfPrinter printer(pdf);
        ScopedPrinters use(printer);
        test::PrintAnswer answer("PRT", "처음부터");
        KVPrt3A report;
        report.DataSet = &table;
        report.Print(DealerReportTitle("가나상사", 3, "2026.01.01", "2026.12.31"));
    }
    QProcess text;
    text.start("pdftotext", {"-layout", pdf, "-"});
    // pdftotext must be on the path, and the run is given up to 30 seconds.
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString out = QString::fromUtf8(text.readAllStandardOutput());
    // The date written in SetUp and SN300's model must appear in the PDF's text, alongside the
    // period title and SN200.
    for (const char* expected : {"모델출고현황 ( 가나상사, 기간별:2026.01.01 ~ 2026.12.31 )", "SN200", "2026.02.11", "C-3"})
        EXPECT_TRUE(out.contains(QString::fromUtf8(expected))) << expected << "\n" << out.toStdString();
    if (qEnvironmentVariableIsSet("NQ_KEEP_PDF"))
        QFile::copy(pdf, qEnvironmentVariable("NQ_KEEP_PDF"));
}

} // namespace
} // namespace nq

namespace nq {
namespace {

// Dealer 12 is added to KVC so the company search can find it. The seek runs modal from the button
// click and is driven by the zero-delay shot, where typing "다라" gives one hit that is taken at
// once. After F12 the edited shipment belongs to dealer 12: dealer 7 keeps one row and dealer 12
// has two.
TEST_F(Shipments, AShipmentMovesToADealerPickedInTheCompanySearch)
{
    test::addRecord("KVC.DBF", {{"KVM05", kDealerB}, {"KVM01", "다라상회"}, {"KVM65", "2024.01.01다라상회,,,,,,,"}});
    auto w = open(kDealerA, "가나상사");
    ASSERT_EQ(w->RowCount(), 2);
    pressKey(w.get(), Qt::Key_F3);
    QTimer::singleShot(0, [] {
        QWidget* seek = QApplication::activeModalWidget();
        ASSERT_NE(seek, nullptr);
        auto* box = control<TxEdit>(seek, "xEditSearch");
        box->setText("다라");
        test::keyTo(box, Qt::Key_Return);   // the one hit is chosen at once
    });
    ASSERT_TRUE(test::click(w.get(), "업체관리에서 검색"));
    EXPECT_EQ(control<TxEdit>(w.get(), "xEditKVMODEL07")->text(), kDealerB);
    EXPECT_EQ(control<TxEdit>(w.get(), "xEditKVMODEL08")->text().trimmed(), "다라상회");
    pressKey(w.get(), Qt::Key_F12);
    EXPECT_EQ(messages.count(), 0) << messages.lastText().toStdString();
    EXPECT_EQ(w->RowCount(), 1);   // the shipment left this dealer
    QtTable check;
    ASSERT_TRUE(OpenTableKVMODEL(dataDir(), check, false, false).ok());
    ASSERT_TRUE(check.setFilter(DealerFilter(kDealerB)).ok());
    const xb::Result<int> moved = CountRecords(check);
    ASSERT_TRUE(moved.ok());
    EXPECT_EQ(*moved, 2);
}

} // namespace
} // namespace nq
