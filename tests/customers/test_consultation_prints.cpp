// The consultation list in both layouts (template choice, every memo line printed
// once, separators only between the records of a page, the customer's address
// through the hook, a rendered PDF page) and the receipts: their exact bytes
// through a pseudo-terminal standing in for the printer's line, appended to a file,
// an unusable device, and the print engine when no device is set.
#include "customers/kv_prt3_f.h"
#include "customers/kv_prt3_l.h"

#include "common/data/person_keys.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/settings/app_folders.h"
#include "common/settings/messages.h"
#include "platform/ini_file.h"
#include "platform/text.h"
#include "print/form_prt_page_set_up.h"
#include "print/print_canvas.h"
#include "print/print_settings.h"
#include "print/prt_on.h"
#include "support/print_answer.h"
#include "support/side_fixture.h"
#include "support/table_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

using namespace nq;
using namespace nq::test;

namespace {

// Eight CRLF-separated lines. The list test splits on CRLF to check that each is printed once.
const QString kEightLines = "첫째 줄\r\n둘째 줄\r\n셋째 줄\r\n넷째 줄\r\n다섯째 줄\r\n여섯째 줄\r\n일곱째 줄\r\n여덟째 줄";

// Each test gets the installed tables, the sys and LOG folders, and the two list templates plus
// the receipt template copied into sys.
class ConsultationPrints : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        createInstalledTables(dataDir());
        ASSERT_TRUE(QDir().mkpath(dataFile("sys")));
        ASSERT_TRUE(QDir().mkpath(programDir() + "/LOG"));
        for (const char* name : {"KVPRT#F1.txt", "KVPRT#F2.txt", "KVPRT#L1.TXT"})
            ASSERT_TRUE(QFile::copy(QString(NQ_SOURCE_DIR "/setup/templates/") + name, dataFile("sys/") + name));
    }

    // Appends one consultation with a fixed time, counsellor, phone numbers and title. receiptOf
    // expects exactly these values.
    void add(const QString& date, const QString& customer, const QString& number, const QString& memo)
    {
        QtTable t;
        ASSERT_TRUE(OpenTableKVFRONT(dataDir(), t, true, false).ok());
        ASSERT_TRUE(t.append().ok());
        const std::pair<const char*, QString> values[] = {
            {"KVFRONT01", date},        {"KVFRONT02", "10:30"},       {"KVFRONT03", "김상담"},
            {"KVFRONT04", customer},    {"KVFRONT05", "02-555-7788"}, {"KVFRONT06", "A/S 요청"},
            {"KVFRONT10", number},      {"KVFRONT12", "010-5555-6677"}};
        for (const auto& [field, value] : values)
            ASSERT_TRUE(t.setText(field, value).ok());
        ASSERT_TRUE(t.setMemo("KVFRONT88", memo).ok());
        ASSERT_TRUE(t.unlockRecord().ok());
        ASSERT_TRUE(t.commit().ok());
    }

    // Opens consultations in KVFRONT01 date order, on the first record.
    void open()
    {
        ASSERT_TRUE(OpenTableKVFRONT(dataDir(), consultations, false, false).ok());
        ASSERT_TRUE(consultations.setOrder("KVFRONT01").ok());
        ASSERT_TRUE(consultations.goTop().ok());
    }

    // Receipts go to the path stored under KVFRONT RECEIPTPORT in KVFRONT.INI: a device, a file,
    // or a path that fails.
    void setReceiptPort(const QString& path)
    {
        ASSERT_TRUE(IniFile(settingsFile("KVFRONT.INI")).writeString("KVFRONT", "RECEIPTPORT", path));
    }

    QtTable consultations;
    MessageRecorder messages;
};

// Every drawn text of a canvas by page.
std::map<int, QStringList> pagesOf(const RecordingCanvas& canvas)
{
    std::map<int, QStringList> pages;
    for (const DrawnText& t : canvas.texts)
        pages[t.page] << t.text;
    return pages;
}

} // namespace

TEST_F(ConsultationPrints, ListLayoutsMemoLinesAndAddresses)
{
    // Only this record has a management number, so only it asks OnGuestAddress. The second
    // customer is typed in.
    add("2024.03.01", "가나 상사", ManagementNumber("7"), kEightLines);
    add("2024.03.02", "다라 상사", "", "한 줄 메모");
    open();
    const struct {
        QString rform;
        QString onlyInLayout;   // a caption of the chosen template
        bool address;           // the layout prints the customer's address
    } cases[] = {{"1", "기타사항1", false}, {"2", "고객주소", true}, {"", "고객주소", true}, {" 3", "고객주소", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rform.toStdString());
        RecordingPrinters printers({"프린터"});
        ScopedPrinters use(printers);
        // A fresh answer for each case, since one answers only its first dialog.
        PrintAnswer answer("PRT", "처음부터");
        QStringList asked;
        KVPrt3F report;
        report.DataSet = &consultations;
        report.ReportForm = c.rform;
        report.OnGuestAddress = [&](const QString& number, GuestData& guest) {
            asked << number;
            guest = {"서울시 종로구", "청진동 1번지"};
        };
        report.Print("상담관리대장");
        ASSERT_EQ(printers.canvases.size(), 1u);
        // All drawn texts of page 1 joined into one string.
        const QString all = pagesOf(*printers.canvases[0])[1].join('\n');
        EXPECT_TRUE(all.contains(c.onlyInLayout)) << all.toStdString();
        EXPECT_TRUE(all.contains(QString(61, ' ') + "상담관리대장")) << "centred in the 135 columns of line 4";
        // Every memo line once, whether the record lines or the memo line shows it.
        for (const QString& line : kEightLines.split("\r\n"))
            EXPECT_EQ(all.count(line), 1) << line.toStdString();
        EXPECT_EQ(all.count("한 줄 메모"), 1);
        EXPECT_EQ(all.contains("청진동 1번지"), c.address);
        // The hook is asked once per print, and only for the numbered customer.
        EXPECT_EQ(asked, QStringList{ManagementNumber("7")});   // never for a typed customer
        // Print returns the data set to the record it started on.
        EXPECT_EQ(consultations.text("KVFRONT01"), "2024.03.01");   // left where it stood
    }
}

TEST_F(ConsultationPrints, SeparatorsOnlyBetweenTheRecordsOfAPage)
{
    // 45 records whose dates cycle over 28 days: i % 28 + 1 gives 2 for i = 1 and 1 for i = 28.
    for (int i = 1; i <= 45; ++i)
        add(QString::asprintf("2024.03.%02d", i % 28 + 1), QString::asprintf("고객%02d", i), "", "");
    open();
    RecordingPrinters printers({"프린터"});
    ScopedPrinters use(printers);
    PrintAnswer answer("PRT", "처음부터");
    KVPrt3F report;
    report.DataSet = &consultations;
    report.ReportForm = "2";
    report.Print("상담관리대장");
    ASSERT_EQ(printers.canvases.size(), 1u);
    const std::map<int, QStringList> pages = pagesOf(*printers.canvases[0]);
    ASSERT_GE(pages.size(), 2u);
    int records = 0;
    for (const auto& [page, lines] : pages) {
        SCOPED_TRACE(page);
        // Record lines are found by the customer names, separators by two spaces followed by
        // dashes.
        const int here = static_cast<int>(lines.filter(QRegularExpression("고객\\d\\d")).size());
        const int separators = static_cast<int>(lines.filter("  -----").size());
        EXPECT_GT(here, 0);
        // One fewer separator than records, because none follows a page's last record.
        EXPECT_EQ(separators, here - 1);
        // The page number is right-aligned in three places, so page 1 shows "페이지 :   1".
        EXPECT_TRUE(lines.join('\n').contains(QString("페이지 : %1").arg(page, 3)));
        records += here;
    }
    EXPECT_EQ(records, 45);
}

TEST_F(ConsultationPrints, ListPageRenderedToPdf)
{
    add("2024.03.01", "가나 상사", ManagementNumber("7"), kEightLines);
    open();
    const QString pdf = dataFile("list.pdf");
    {
        PdfPrinter printer(pdf);
        ScopedPrinters use(printer);
        PrintAnswer answer("PRT", "처음부터");
        KVPrt3F report;
        report.DataSet = &consultations;
        report.ReportForm = "1";
        report.Print("상담관리대장");
    }
    QProcess text;
    text.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString out = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(out.contains("상담관리대장")) << out.toStdString();
    EXPECT_TRUE(out.contains("가나 상사")) << out.toStdString();
    EXPECT_TRUE(out.contains("여덟째 줄")) << out.toStdString();

    QProcess render;
    // Renders page 1 only, at 100 dpi; -singlefile names the image list.png.
    render.start("pdftoppm", {"-png", "-r", "100", "-f", "1", "-l", "1", "-singlefile", pdf, dataFile("list")});
    ASSERT_TRUE(render.waitForFinished(30000));
    const QImage page(dataFile("list.png"));
    ASSERT_FALSE(page.isNull());
    // Ink in the top fifth (head and first record) and none in the bottom half.
    auto inked = [&](int top, int bottom) {
        int dark = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < page.width(); ++x)
                dark += qGray(page.pixel(x, y)) < 128;
        return dark;
    };
    EXPECT_GT(inked(0, page.height() / 5), 200);
    // One short record leaves the lower half blank.
    EXPECT_EQ(inked(page.height() / 2, page.height()), 0);
}

namespace {

// What the printer gets for one consultation of the installed receipt template.
QByteArray receiptOf(const QString& customer, const QString& date, const QStringList& memo)
{
    // Each line is CP949-encoded and ends with CRLF.
    auto line = [](const QString& text) { return toCp949(text) + "\r\n"; };
    // The fixed byte sequences the template emits are written as given.
    QByteArray r("\x1b" "G" "\x01" "\x1b" "M" "0", 6);
    r += QByteArray("\x1d\x21\x10", 3) + toCp949("    상 담 확 인 서") + QByteArray("\x1d\x21\x00", 3) + "\r\n";
    // The customer name is padded to 30 CP949 bytes.
    r += QByteArray("\x1d\x21\x12", 3) + toCp949(padRightToBytes(customer, 30)) + QByteArray("\x1d\x21\x00", 3) + "\r\n";
    const QString rule(42, '-');
    r += line(rule);
    r += line("상담일시 : " + date + " 10:30");
    r += line("상 담 자 : " + padRightToBytes("김상담", 10));
    r += line("전화번호 : " + padRightToBytes("02-555-7788", 14));
    r += line("휴 대 폰 : " + padRightToBytes("010-5555-6677", 14));
    r += line("상담제목 : " + padRightToBytes("A/S 요청", 40));
    r += line(rule);
    // Each memo line takes at least 6 bytes: an empty line gives six spaces, and "셋째 메모" stays at
    // its 9 bytes.
    for (int i = 0; i < 3; ++i)   // a shorter value fills its placeholder's width
        r += line(padRightToBytes(memo.value(i), std::max(6, cp949Length(memo.value(i)))));
    r += line(rule);
    // Five blank lines before the closing bytes.
    r += "\r\n\r\n\r\n\r\n\r\n";
    r += QByteArray("\x1d" "V" "\x01", 3);
    return r;
}

} // namespace

// The printer's line is a pseudo-terminal: what its other end reads is exactly what
// the printer would get, from the current consultation to the last one shown, also
// on a PC without any system printer.
TEST_F(ConsultationPrints, ReceiptsReachTheDeviceByteForByte)
{
    add("2024.03.01", "가나 상사", "", "첫 메모");
    add("2024.03.02", "다라 상사", "", "");
    add("2024.03.03", "마바 상사", "", "셋째 메모\r\n둘째 줄");
    add("2024.03.04", "사아 상사", "", "");
    open();
    // The filter drops 다라 상사, so one skip from the top lands on the next record shown.
    ASSERT_TRUE(consultations.setFilter("KVFRONT04 <> \"다라\"").ok());
    ASSERT_TRUE(consultations.goTop().ok());
    ASSERT_TRUE(consultations.skip().ok());   // on 마바 상사

    // The receipt port is the slave side named by ptsname; the test reads the master side.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const QString device = QString::fromLocal8Bit(ptsname(master));
    setReceiptPort(device);

    RecordingPrinters none({});
    // No system printer, so any output must come through the port.
    ScopedPrinters use(none);
    // The dialog comes up once the report has read its template.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&poll] {
        auto* dialog = qobject_cast<FormPrtPageSetUp*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        poll.stop();
        // Preview is off when the output goes to the receipt port.
        EXPECT_FALSE(dialog->previewButton()->isEnabled());
        // "현재이하" prints from the current record to the last one shown.
        dialog->rangeBox()->setCurrentText("현재이하");
        dialog->startButton()->click();
    });
    poll.start(10);
    KVPrt3L receipt;
    receipt.DataSet = &consultations;
    receipt.Print("라벨출력");
    EXPECT_EQ(messages.count(), 0) << messages.lastText().toStdString();

    QByteArray got;
    // Non-blocking, so read returns once the buffered bytes are drained instead of waiting for
    // more.
    ASSERT_EQ(fcntl(master, F_SETFL, O_NONBLOCK), 0);
    char buffer[4096];
    for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;)
        got.append(buffer, n);
    close(master);
    // 마바 then 사아. 가나 comes before the current record and 다라 is filtered out.
    EXPECT_EQ(got, receiptOf("마바 상사", "2024.03.03", {"셋째 메모", "둘째 줄"}) + receiptOf("사아 상사", "2024.03.04", {}));
    // The data set is back on the record it started from.
    EXPECT_EQ(consultations.text("KVFRONT04").trimmed(), "마바 상사");
}

TEST_F(ConsultationPrints, ReceiptFileCollectsEveryRunAndABadDeviceStopsTheRun)
{
    add("2024.03.01", "가나 상사", "", "첫 메모");
    add("2024.03.02", "다라 상사", "", "");
    open();
    const QString file = dataFile("receipts.prn");
    setReceiptPort(file);
    // Two runs with the range "현재위치" print only the current record, 가나 상사, each appending to the
    // file.
    for (int run = 0; run < 2; ++run) {
        PrintAnswer answer("PRT", "현재위치");
        KVPrt3L receipt;
        receipt.DataSet = &consultations;
        receipt.Print("라벨출력");
    }
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray one = receiptOf("가나 상사", "2024.03.01", {"첫 메모"});
    EXPECT_EQ(f.readAll(), one + one);
    EXPECT_EQ(messages.count(), 0);

    // A folder that is not there, and a printer device that is not there (unplugged):
    // the first receipt fails, the run stops there, and no file takes the device's place.
    for (const QString& bad : {dataFile("no such folder/lp0"), QString("/dev/nq-no-such-printer")}) {
        SCOPED_TRACE(bad.toStdString());
        messages.clear();
        setReceiptPort(bad);
        PrintAnswer answer("PRT", "처음부터");
        KVPrt3L receipt;
        receipt.DataSet = &consultations;
        receipt.Print("라벨출력");
        // The first receipt fails, so exactly one message appears.
        ASSERT_EQ(messages.count(), 1);
        EXPECT_TRUE(messages.lastText().startsWith("영수증프린터(" + bad + ")에 출력하지 못했습니다."))
            << messages.lastText().toStdString();
        // No file is created at the bad path; the remove is only cleanup.
        EXPECT_FALSE(QFile::exists(bad));
        QFile::remove(bad);
    }
}

TEST_F(ConsultationPrints, ReceiptWithoutDeviceGoesThroughThePrintEngine)
{
    add("2024.03.01", "가나 상사", "", "첫 메모");
    add("2024.03.02", "다라 상사", "", "");
    open();
    RecordingPrinters printers({"프린터"});
    ScopedPrinters use(printers);
    PrintAnswer answer("PRT", "처음부터");
    KVPrt3L receipt;
    receipt.DataSet = &consultations;
    receipt.Print("라벨출력");
    ASSERT_EQ(printers.canvases.size(), 1u);
    const std::map<int, QStringList> pages = pagesOf(*printers.canvases[0]);
    ASSERT_EQ(pages.size(), 2u);   // a page per consultation
    for (const auto& [page, lines] : pages) {
        // Thirteen lines: title, customer, rule, five fields, rule, three memo lines and a rule,
        // as receiptOf lays them out.
        EXPECT_EQ(lines.size(), 13);
        EXPECT_FALSE(lines.join('\n').contains(".R")) << lines.join('\n').toStdString();
    }
    EXPECT_EQ(pages.at(1).at(1).trimmed(), "가나 상사");
    EXPECT_EQ(pages.at(1).at(9).trimmed(), "첫 메모");
}
