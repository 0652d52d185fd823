// The register's tax-invoice forms: one known document on each form, compared row for
// row with the form's tables as written (both copies, both address variants), the
// item area's marker and summary lines, documents longer than the form (the question
// and the totals of every line), the unit-price formulas, the blank-amount rule with
// VAT off, amounts wider than their masks, and a page of each form on the PDF printer;
// the statements on their two positioned forms and their two templates.
#include "common/data/invoice_tables.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/settings/messages.h"
#include "common/text/routines_numbers.h"
#include "invoices/form_kv_prt3_s_quick.h"
#include "invoices/kv_prt3_s.h"
#include "invoices/kv_prt3_t.h"
#include "invoices/register_document.h"
#include "invoices/register_print.h"
#include "platform/text.h"
#include "print/print_canvas.h"
#include "print/prt_on.h"
#include "support/form_golden.h"
#include "support/print_answer.h"
#include "support/table_fixture.h"

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QPrinter>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>

namespace nq {
namespace {

using test::amount;
using test::described;
using test::expected;
using test::G;
using test::rowsText;
using test::textsAt;

// The supplier's registration number as the forms print it, one blank after each character, from
// SGS_FRNO "123-45-67890".
const QString kFrNo = QStringLiteral("1 2 3 - 4 5 - 6 7 8 9 0 ");
// The buyer's registration number from KVTAX04, spaced the same way.
const QString kToNo = QStringLiteral("2 3 4 - 5 6 - 7 8 9 0 1 ");
// Drawn on the row after the last item; tests look for it to tell whether the item area was closed
// off.
const QString kMarker = QStringLiteral("       --- 이하여백 ---");

// Fills RegisterLine in its field order; supply and VAT are passed as stored, not derived from
// price and quantity, so a test can store figures the forms must recompute.
RegisterLine item(const char* date, const char* name, const char* spec, const char* unit, long long price,
                  long long quantity, long long supply, long long vat, bool included = false)
{
    return {QString::fromUtf8(date), QString::fromUtf8(name), QString::fromUtf8(spec), QString::fromUtf8(unit),
            price, quantity, supply, vat, included};
}

// Every test starts from empty register tables and the settings below, so each form's expectations
// rest on these values alone.
class RegisterForms : public test::DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        test::createTable(dataFile("KVTAX.DBF"), registerHeaderFields());
        test::createTable(dataFile("KVTAXB.DBF"), registerLineFields());
        ASSERT_TRUE(OpenTableKVTAX(dataDir(), headers, true, false).ok());
        ASSERT_TRUE(OpenTableKVTAXB(dataDir(), lines, true, false).ok());
        // The loaded settings are overwritten field by field, so stored defaults do not decide
        // what a form draws.
        settings = LoadKVTypeSettings();
        settings.SGS_FRNO = "123-45-67890";
        settings.SGS_FRCOMP = "좋은회사(주)";
        settings.SGS_FRNAME = "홍길동";
        settings.SGS_FRADDR1 = "서울 중구 세종대로 110";
        settings.SGS_FRADDR2 = "2층";
        settings.SGS_FRUP = "서비스";
        settings.SGS_FRJONG = "소프트웨어";
        settings.SGS_SLINEOK = "Y";
        settings.SGS_SLINE = "하단";
        settings.SGS_DETOK = "Y";
        settings.SGS_DANOK = "N";
        settings.SGS_BUGAOK = "Y";
        settings.SGS_SSPCOK = "Y";
        settings.SGS_SEQOK = "N";
        settings.SGS_ZEROHIDE = settings.SGS_ZEROBUGA = settings.SGS_NODANS = "N";
        settings.SGS_ORGDAN = settings.SGS_NEWDAN = "N";
    }
    // Saves a document with the header fields the forms print; the header totals are
    // those of its lines, as the editor stores them.
    void document(const QString& number, const QList<RegisterLine>& items, const QString& kind = "영수",
                  const QString& address2 = {})
    {
        // Header totals are summed the way the editor keeps them: an included line adds its supply
        // less VAT, so knownDocument stores supply 3,000 + 20,000 = 23,000 and VAT 300 + 2,000 =
        // 2,300.
        QVector<std::optional<RegisterLine>> rows;
        long long supply = 0;
        long long vat = 0;
        for (const RegisterLine& l : items) {
            rows << l;
            supply += l.vatIncluded ? l.supply - l.vat : l.supply;
            vat += l.vat;
        }
        const long long previous = previousOwed;
        const long long balance = balanceOwed;
        // Writes the header fields the forms print, stopping at the first write that fails and
        // handing that status back to the save.
        const auto write = [=](QtTable& t) -> xb::Status {
            const std::pair<const char*, QString> fields[] = {
                {"KVTAX02", "2024.05.07"}, {"KVTAX04", "234-56-78901"}, {"KVTAX05", "가나상사"},
                {"KVTAX06", "김철수"}, {"KVTAX07", "부산 해운대구"}, {"KVTAX08", address2},
                {"KVTAX09", "도소매"}, {"KVTAX10", "문구"}, {"KVTAX21", kind}};
            for (const auto& [field, value] : fields)
                if (xb::Status s = t.setText(field, value); !s)
                    return s;
            if (xb::Status s = t.setNumber("KVTAX13", double(supply)); !s)
                return s;
            if (xb::Status s = t.setNumber("KVTAX16", double(previous)); !s)
                return s;
            if (xb::Status s = t.setNumber("KVTAX18", double(balance)); !s)
                return s;
            return t.setNumber("KVTAX14", double(vat));
        };
        // The padded stored number is both the present and the new number, as for any new
        // document.
        const QString stored = DocumentNumber(number);
        const SaveOutcome saved = SaveInvoice(headers, lines, {true, stored, stored, rows, write});
        ASSERT_TRUE(saved.status.ok()) << saved.status.message();
    }
    // 1,000 x 3 plus VAT, and 11,000 x 2 with the VAT included.
    void knownDocument(const QString& address2 = {})
    {
        document("1000-00012", {item("2024.05.03", "볼펜", "0.5mm", "EA", 1000, 3, 3000, 300),
                                item("2024.05.04", "공책", "A5", "", 11000, 2, 22000, 2000, true)},
                 "영수", address2);
    }
    void manyLines(const QString& number, int n)
    {
        QList<RegisterLine> items;
        // Line i stores supply 100 × i and VAT 10 × i, so n lines total 100 × n(n+1)/2 and a tenth
        // of that: 6 give 2,100 and 210, 20 give 21,000 and 2,100.
        for (int i = 1; i <= n; ++i)
            items << RegisterLine{"2024.06.01", QStringLiteral("품목%1").arg(i), {}, {}, 100, 1, 100 * i, 10 * i};
        document(number, items);
    }
    // A supply total of 10,500,000,000: 11 digits, one more than most forms' cells.
    void wideDocument(const QString& number)
    {
        QList<RegisterLine> big;
        // Five lines of 2,100,000,000 each make the header's supply total 10,500,000,000.
        for (int i = 0; i < 5; ++i)
            big << item("2024.05.01", "큰금액", "", "", 0, 0, 2100000000, 0);
        document(number, big);
    }
    void onDocument(const QString& number)
    {
        // FindDocument gets the padded form of the number here.
        const xb::Result<std::uint32_t> at = FindDocument(headers, DocumentNumber(number));
        ASSERT_TRUE(at.ok() && *at != 0) << number.toStdString();
        ASSERT_TRUE(headers.go(*at).ok());
    }
    // The document of the number drawn once on the recorder, by the tax-invoice
    // (SGS_SFORM) or the statement printer (SGS_GFORM).
    template <class Printer>
    FormRecorder recordOn(QString SGSet::*formKey, const char* form, const QString& number)
    {
        // The cursor has to be on the document before the printer reads HeaderSet.
        onDocument(number);
        Printer printer;
        printer.HeaderSet = &headers;
        printer.LineSet = &lines;
        // The printer gets a copy of the fixture settings with only the chosen form key replaced,
        // so settings a test changes before a record call take effect on that call.
        printer.Settings = settings;
        printer.Settings.*formKey = form;
        FormRecorder recorder;
        // Record draws onto the recorder without any printer; a failure is only an EXPECT, so the
        // cells drawn so far still come back for comparison.
        const xb::Status s = printer.Record(recorder);
        EXPECT_TRUE(s.ok()) << s.message();
        return recorder;
    }
    FormRecorder record(const char* form, const QString& number = QStringLiteral("1000-00012"))
    {
        return recordOn<KVPrt3S>(&SGSet::SGS_SFORM, form, number);
    }
    FormRecorder recordStatement(const char* form, const QString& number = QStringLiteral("1000-00012"))
    {
        return recordOn<KVPrt3T>(&SGSet::SGS_GFORM, form, number);
    }

    // Prints the current document to the PDF printer; the first page's text without
    // blanks, commas and dots (kept under NQ_KEEP_PDF).
    QString onPdf(const QString& name, const std::function<xb::Status()>& print)
    {
        const QString pdf = dataFile(name + ".pdf");
        PdfPrinter pdfPrinter(pdf);
        // The PDF printer serves as the printer list for the scope of this call.
        ScopedPrinters use(pdfPrinter);
        // The page set-up is answered with the current-position range, so only the document at the
        // cursor prints.
        test::PrintAnswer answer("PRT", "현재위치");
        const xb::Status printed = print();
        EXPECT_TRUE(printed.ok()) << printed.message();
        QProcess text;
        // pdftotext reads only page 1, in layout mode, and writes to standard output.
        text.start("pdftotext", {"-layout", "-f", "1", "-l", "1", pdf, "-"});
        EXPECT_TRUE(text.waitForFinished(30000));
        if (qEnvironmentVariableIsSet("NQ_KEEP_PDF"))
            QFile::copy(pdf, QStringLiteral("%1/%2.pdf").arg(qEnvironmentVariable("NQ_KEEP_PDF"), name));
        // Blanks, commas and dots are dropped so amounts compare as plain digits, e.g. "25,300" as
        // "25300".
        return QString::fromUtf8(text.readAllStandardOutput()).remove(QRegularExpression("[\\s,.]"));
    }

    QtTable headers;
    QtTable lines;
    SGSet settings;
    long long previousOwed = 0;   // KVTAX16 of the next document
    long long balanceOwed = 0;    // KVTAX18
    // Catches message boxes: count and texts show what was asked, and queueAnswer sets the next
    // answer.
    MessageRecorder messages;
};

// The rows of S2 and S3 except the four business kinds (small print in two lines on
// S2, whole on S3).
const QList<G> kS2Rows = {
    {1, 68, 0, 0.3, "1000-00012"},
    {3, 18, 0, 0, kFrNo}, {3, 54, 0, 0, kToNo},
    {5, 15, 0, 0, "좋은회사(주)"}, {5, 35, 0, 0, "홍길동"}, {5, 51, 0, 0, "가나상사"}, {5, 74, 0, 0, "김철수"},
    {7, 15, 0, -0.3, "서울 중구 세종대로 110"}, {7, 15, 0, 0.5, "2층"}, {7, 51, 0, 0, "부산 해운대구"},
    {13, 8, 0.7, 0, "2024"}, {13, 13, 0.4, 0, "05"}, {13, 17, 0.4, 0, "07"},
    {13, 22, 0, 0, "5"},
    {13, 35, 0, 0, "2"}, {13, 37, 0, 0, "3"}, {13, 39, 0, 0, "0"}, {13, 41, 0, 0, "0"}, {13, 43, 0, 0, "0"},
    {13, 55, 0, 0, "2"}, {13, 57, 0, 0, "3"}, {13, 59, 0, 0, "0"}, {13, 61, 0, 0, "0"},
    {16, 8, 0.7, 0, "05"}, {16, 11, 0.3, 0, "03"}, {16, 14, 0, 0, "볼펜"}, {16, 39, 0, 0, "  EA  "},
    {16, 44, 0, 0, amount("3", 7)}, {16, 51, -0.4, 0, amount("1,000", 11)},
    {16, 61, 0, 0, amount("3,000", 13)}, {16, 74, 0, 0, amount("300", 11)},
    // VAT included: supply 22,000 less its 2,000; the stored price stays.
    {18, 8, 0.7, 0, "05"}, {18, 11, 0.3, 0, "04"}, {18, 14, 0, 0, "공책"},
    {18, 44, 0, 0, amount("2", 7)}, {18, 51, -0.4, 0, amount("11,000", 11)},
    {18, 61, 0, 0, amount("20,000", 13)}, {18, 74, 0, 0, amount("2,000", 11)},
    {20, 8, 0.7, 0, kMarker},
    {25, 8, 0, 0.2, amount("25,300", 14)}, {25, 77, 0, -0.4, "영수"},
    {27, 9, 0, 0.5, "하단"},
};

TEST_F(RegisterForms, A4SheetBothCopies)
{
    knownDocument();
    QList<G> rows = kS2Rows;
    // Form 1 prints the four business kinds wrapped in font codes, added here to the shared rows.
    rows += {{9, 15, 0, 0, "#F09서비스#L"}, {9, 31, 0, 0, "#F09소프트웨어#L"}, {9, 51, 0, 0, "#F09도소매#L"},
             {9, 67, 0, 0, "#F09문구#L"}};
    const FormRecorder r = record("1");
    // Copy 1 from line 0 + 2, to B + 27; copy 2 six lines further.
    EXPECT_EQ(rowsText(described(r.cells)), rowsText(expected(rows, Placing::Fraction, {{2, 0.9, 0.5}, {35, 0.9, 0.4}})));
    EXPECT_EQ(r.GetLine(), 62);
}

TEST_F(RegisterForms, ContinuousPaperOneCopy)
{
    knownDocument();
    QList<G> rows = kS2Rows;
    rows += {{9, 15, 0, 0, "서비스"}, {9, 31, 0, 0, "소프트웨어"}, {9, 51, 0, 0, "도소매"}, {9, 67, 0, 0, "문구"}};
    const FormRecorder r = record("2");
    EXPECT_EQ(rowsText(described(r.cells)), rowsText(expected(rows, Placing::Fraction, {{1, 0.9, 0.5}})));
}

TEST_F(RegisterForms, Sheet183By133BothCopies)
{
    // The buyer's second address is given so this form's second address row for both parties is
    // filled; the other forms get it empty.
    knownDocument("3층");
    // Here the supply total has 11 cells, so the blank count at column 17 is 11 − 5 = 6; the issue
    // date prints whole as one text, and offsets are in pixels.
    const QList<G> rows = {
        // Characters 1, 2 and 4 to 7 of the stored number.
        {0, 72, 0, 30, "1"}, {0, 75, 0, 30, "0"}, {0, 82, 20, 30, "0"}, {0, 86, 0, 30, "-"}, {0, 90, 0, 30, "0"},
        {0, 93, 20, 30, "0"},
        {2, 22, 0, 0, kFrNo}, {2, 66, 0, 0, kToNo},
        {4, 18, 0, 0, "좋은회사(주)"}, {4, 39, 0, 0, "홍길동"}, {4, 62, 0, 0, "가나상사"}, {4, 83, 0, 0, "김철수"},
        {5, 18, 0, 50, "서울 중구 세종대로 110"}, {6, 18, 0, 50, "2층"},
        {5, 62, 0, 50, "부산 해운대구"}, {6, 62, 0, 50, "3층"},
        {8, 18, 0, 0, "서비스"}, {8, 35, 0, 0, "소프트웨어"}, {8, 62, 0, 0, "도소매"}, {8, 79, 0, 0, "문구"},
        {12, 6, 0, 0, "2024.05.07"}, {12, 17, 40, 0, "6"},
        {12, 37, -10, 0, "2"}, {12, 39, 4, 0, "3"}, {12, 42, -10, 0, "0"}, {12, 44, 0, 0, "0"}, {12, 46, 10, 0, "0"},
        {12, 65, 10, 0, "2"}, {12, 68, 0, 0, "3"}, {12, 70, 10, 0, "0"}, {12, 72, 30, 0, "0"},
        {15, 6, 0, 20, "05"}, {15, 8, 0, 20, "."}, {15, 9, 0, 20, "03"}, {15, 12, 0, 20, "볼펜"},
        {15, 33, 0, 20, "0.5mm"}, {15, 44, 0, 20, "  3"}, {15, 48, 0, 20, amount("1,000", 10)},
        {15, 59, 0, 20, amount("3,000", 14)}, {15, 74, 0, 20, amount("300", 13)},
        {17, 6, 0, 0, "05"}, {17, 8, 0, 0, "."}, {17, 9, 0, 0, "04"}, {17, 12, 0, 0, "공책"}, {17, 33, 0, 0, "A5"},
        {17, 44, 0, 0, "  2"}, {17, 48, 0, 0, amount("11,000", 10)}, {17, 59, 0, 0, amount("20,000", 14)},
        {17, 74, 0, 0, amount("2,000", 13)},
        {19, 6, 0, -20, kMarker}, {21, 8, 0, -40, "."},
        {23, 87, 0, 0, "영수"}, {23, 5, 0, 40, amount("25,300", 14)},
    };
    const FormRecorder r = record("3");
    EXPECT_EQ(rowsText(described(r.cells)), rowsText(expected(rows, Placing::Pixels, {{2}, {33}})));
}

TEST_F(RegisterForms, Sheet182By128BothCopiesAndItsCircles)
{
    knownDocument();
    const QList<G> rows = {
        {0, 60, 0, 0.2, "1"}, {0, 63, 0, 0.2, "0"}, {0, 69, 0, 0.2, "0"}, {0, 72, 0, 0.2, "-"}, {0, 75, 0, 0.2, "0"},
        {0, 78, 0, 0.2, "0"},
        {2, 18, 0, 0, kFrNo},
        {2, 51, 0, 0, "2"}, {2, 53, 0, 0, "3"}, {2, 55, 0, 0, "4"}, {2, 61, 0, 0, "5"}, {2, 63, 0, 0, "6"},
        {2, 70, 0, 0, "7"}, {2, 72, 0, 0, "8"}, {2, 74, 0, 0, "9"}, {2, 76, 0, 0, "0"}, {2, 78, 0, 0, "1"},
        {4, 16, 0, 0, "좋은회사(주)"}, {4, 33, 0, 0, "홍길동"}, {4, 51, 0, 0, "가나상사"}, {4, 69, 0, 0, "김철수"},
        {6, 16, 0, -0.4, "서울 중구 세종대로 110"}, {6, 16, 0, 0.3, "2층"}, {6, 51, 0, 0, "부산 해운대구"},
        {8, 16, 0, 0, "서비스"}, {8, 31, 0, 0, "소프트웨어"}, {8, 51, 0, 0, "도소매"}, {8, 67, 0, 0, "문구"},
        {12, 8, 0, 0, "24"}, {12, 11, 0, 0, "05"}, {12, 14, 0, 0, "07"}, {12, 17, 0.2, 0, "6"},
        {12, 32, 0, 0, "2"}, {12, 34, 0, 0, "3"}, {12, 36, 0, 0, "0"}, {12, 38, 0, 0, "0"}, {12, 40, 0, 0, "0"},
        {12, 54, 0, 0, "2"}, {12, 56, 0, 0, "3"}, {12, 58, 0, 0, "0"}, {12, 60, 0, 0, "0"},
        {15, 8, 0, 0, "05"}, {15, 11, 0, 0, "03"}, {15, 14, 0, 0, "볼펜"}, {15, 26, 0, 0, "0.5mm"},
        {15, 36, -0.2, 0, amount("3", 7)}, {15, 42, -0.4, 0, amount("1,000", 10)},
        {15, 51, 0, 0, amount("3,000", 14)}, {15, 64, 0, 0, amount("300", 13)},
        {17, 8, 0, 0, "05"}, {17, 11, 0, 0, "04"}, {17, 14, 0, 0, "공책"}, {17, 26, 0, 0, "A5"},
        {17, 36, -0.2, 0, amount("2", 7)}, {17, 42, -0.4, 0, amount("11,000", 10)},
        {17, 51, 0, 0, amount("20,000", 14)}, {17, 64, 0, 0, amount("2,000", 13)},
        {19, 8, 0, 0, kMarker},
        {23, 73, 0, -0.4, "○"}, {24, 7, 0, -0.4, amount("25,300", 14)},
    };
    const FormRecorder r = record("4");
    EXPECT_EQ(rowsText(described(r.cells)), rowsText(expected(rows, Placing::Fraction, {{0, 0, 0.3}, {30, 0, 0.2}})));

    document("청구1", {item("2024.05.03", "볼펜", "", "", 1000, 1, 1000, 100)}, "청구");
    const FormRecorder billed = record("4", "청구1");
    EXPECT_TRUE(textsAt(billed, 23, 73).isEmpty());
    EXPECT_EQ(textsAt(billed, 24, 73), QStringList{"○"});
    // Any other kind gets no circle on either line.
    document("기타1", {item("2024.05.03", "볼펜", "", "", 1000, 1, 1000, 100)}, "기타");
    const FormRecorder other = record("4", "기타1");
    EXPECT_TRUE(textsAt(other, 23, 73).isEmpty());
    EXPECT_TRUE(textsAt(other, 24, 73).isEmpty());
}

// ---- the item area ----

TEST_F(RegisterForms, SixLinesAskAndPrintTheTotalsOfAllSix)
{
    // Six lines against a form whose item area takes four, so printing asks first.
    manyLines("M", 6);
    settings.SGS_SFORM = "1";
    // RecordingPrinters keeps one canvas per print, and its canvases list accumulates across both
    // prints of this test.
    RecordingPrinters printers({"프린터"});
    ScopedPrinters use(printers);
    onDocument("M");
    {
        test::PrintAnswer answer("PRT", "현재위치");
        // Declining the question prints nothing and still returns ok.
        messages.queueAnswer(false);
        EXPECT_TRUE(PrintRegisterInvoice(headers, lines, settings, false).ok());
        ASSERT_EQ(messages.count(), 1);
        EXPECT_TRUE(messages.texts()[0].startsWith("품목이 6건이므로 양식에는 4건만 인쇄되고")) << messages.texts()[0].toStdString();
        EXPECT_TRUE(messages.texts()[0].contains("..외 몇건으로 인쇄"));
        EXPECT_TRUE(printers.canvases.empty());
    }
    test::PrintAnswer answer("PRT", "현재위치");
    // Accepting it prints one canvas with the first four lines.
    messages.queueAnswer(true);
    EXPECT_TRUE(PrintRegisterInvoice(headers, lines, settings, false).ok());
    EXPECT_EQ(printers.canvases.size(), 1u);
    // 100 x (1 + ... + 6) = 2,100 and its 210: in the cells and the grand total.
    const FormRecorder r = record("1", "M");
    // The blank count is 6: supply 2,100 has four digits in ten cells.
    EXPECT_EQ(textsAt(r, 2 + 13, 22), QStringList{"6"});
    // The grand total 2,310 is 2,100 + 210 from all six lines, not 1,000 + 100 from the four
    // printed.
    EXPECT_EQ(textsAt(r, 2 + 25, 8), QStringList{amount("2,310", 14)});
    EXPECT_EQ(textsAt(r, 2 + 22, 14), QStringList{"품목4"});
    EXPECT_TRUE(textsAt(r, 2 + 22, 8).size() == 1 && textsAt(r, 2 + 22, 8)[0] == "06");   // no marker on a full area
}

TEST_F(RegisterForms, SummaryLineAndItsHiddenQuantity)
{
    // Header supply 3,000 + 1,000 + 1,000 = 5,000, which the summary line prints as both price and
    // supply.
    document("S", {item("2024.05.03", "볼펜", "0.5mm", "EA", 1000, 3, 3000, 300),
                   item("2024.05.04", "공책", "", "", 500, 2, 1000, 100),
                   item("2024.05.05", "지우개", "", "", 200, 5, 1000, 100)});
    settings.SGS_DETOK = "Y";
    settings.SGS_DETOK = "";   // anything but "Y": one summary line
    FormRecorder r = record("3", "S");
    // The issue date, the first item " 외2건", quantity 1, price and supply KVTAX13.
    EXPECT_EQ(textsAt(r, 2 + 15, 6), QStringList{"05"});
    EXPECT_EQ(textsAt(r, 2 + 15, 9), QStringList{"07"});
    EXPECT_EQ(textsAt(r, 2 + 15, 12), QStringList{"볼펜 외2건"});
    EXPECT_TRUE(textsAt(r, 2 + 15, 33).isEmpty());
    EXPECT_EQ(textsAt(r, 2 + 15, 44), QStringList{"  1"});
    EXPECT_EQ(textsAt(r, 2 + 15, 48), QStringList{amount("5,000", 10)});
    EXPECT_EQ(textsAt(r, 2 + 15, 59), QStringList{amount("5,000", 14)});
    EXPECT_EQ(textsAt(r, 2 + 17, 6), QStringList{kMarker});
    // SGS_DETOK "N" still gives the summary line but blanks its quantity and price; only the
    // supply stays.
    settings.SGS_DETOK = "N";
    r = record("3", "S");
    EXPECT_TRUE(textsAt(r, 2 + 15, 44).isEmpty());
    EXPECT_TRUE(textsAt(r, 2 + 15, 48).isEmpty());
    EXPECT_EQ(textsAt(r, 2 + 15, 59), QStringList{amount("5,000", 14)});
}

TEST_F(RegisterForms, ADocumentWithoutLines)
{
    // A document with no rows and zero header totals.
    document("E", {});
    // SGS_SSPCOK off, so no end marker can appear in the empty area.
    settings.SGS_SSPCOK = "N";
    // Detail mode: the header and an empty item area.
    FormRecorder r = record("1", "E");
    EXPECT_EQ(textsAt(r, 2 + 5, 51), QStringList{"가나상사"});
    EXPECT_TRUE(textsAt(r, 2 + 16, 8).isEmpty());
    // Summary mode: the issue date, and on S4 also quantity 1 and the header's totals.
    settings.SGS_DETOK = "N";
    r = record("1", "E");
    // Summary mode on form 1 prints only the issue month in the first item row, with no quantity.
    EXPECT_EQ(textsAt(r, 2 + 16, 8), QStringList{"05"});
    EXPECT_TRUE(textsAt(r, 2 + 16, 44).isEmpty());
    r = record("3", "E");
    // Form 3 adds quantity 1 and the header's supply, 0.
    EXPECT_EQ(textsAt(r, 2 + 15, 44), QStringList{"  1"});
    EXPECT_EQ(textsAt(r, 2 + 15, 59), QStringList{amount("0", 14)});
}

TEST_F(RegisterForms, TwoLinesWithAndWithoutTheMarker)
{
    knownDocument();
    settings.SGS_SSPCOK = "N";
    const FormRecorder r = record("1");
    EXPECT_TRUE(textsAt(r, 2 + 20, 8).isEmpty());
    EXPECT_TRUE(textsAt(r, 2 + 22, 8).isEmpty());
}

// ---- amounts ----

TEST_F(RegisterForms, BlankCellsOfTheSupplyTotal)
{
    // Supply 2,500,000 has seven digits: forms 1 and 2 have ten cells, leaving 3 blank; forms 3
    // and 4 have eleven, leaving 4.
    document("B", {item("2024.05.03", "기계", "", "", 2500000, 1, 2500000, 250000)});
    struct Case {
        const char* form;
        int line;
        int column;
        const char* blanks;
    } cases[] = {{"1", 2 + 13, 22, "3"}, {"2", 1 + 13, 22, "3"}, {"3", 2 + 12, 17, "4"}, {"4", 0 + 12, 17, "4"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        EXPECT_EQ(textsAt(record(c.form, "B"), c.line, c.column), QStringList{c.blanks});
    }
}

TEST_F(RegisterForms, UnitPriceFormulasOfAVatIncludedLine)
{
    // Supply 11,000 including VAT 1,000, quantity 3, stored price 3,700.
    document("V", {item("2024.05.03", "세트", "", "", 3700, 3, 11000, 1000, true)});
    struct Case {
        const char* orgdan;
        const char* newdan;
        const char* price;
    } cases[] = {{"N", "N", "3,700"}, {"Y", "N", "3,333"}, {"N", "Y", "3,666"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.orgdan) + c.newdan);
        settings.SGS_ORGDAN = c.orgdan;
        settings.SGS_NEWDAN = c.newdan;
        const FormRecorder r = record("4", "V");
        EXPECT_EQ(textsAt(r, 15, 42), QStringList{amount(c.price, 10)});
        EXPECT_EQ(textsAt(r, 15, 51), QStringList{amount("10,000", 14)});
    }
}

TEST_F(RegisterForms, DocumentNumberHiddenOnlyOnTheMakersForms)
{
    knownDocument();
    // With SGS_SEQOK "Y" forms 1 and 2 leave the number out, while forms 3 and 4 still print its
    // first character.
    settings.SGS_SEQOK = "Y";
    EXPECT_TRUE(textsAt(record("1"), 2 + 1, 68).isEmpty());
    EXPECT_TRUE(textsAt(record("2"), 1 + 1, 68).isEmpty());
    EXPECT_EQ(textsAt(record("4"), 0, 60), QStringList{"1"});
    EXPECT_EQ(textsAt(record("3"), 2, 72), QStringList{"1"});
}

TEST_F(RegisterForms, WithVatOffSupplyAmountsStay)
{
    // A line without VAT, 5,000 × 2.
    document("N", {item("2024.05.03", "용역", "", "", 5000, 2, 10000, 0)});
    settings.SGS_BUGAOK = "N";
    settings.SGS_ZEROBUGA = "Y";
    struct Case {
        const char* form;
        int taxLine;
        int taxColumn;
    } cases[] = {{"1", 2 + 16, 74}, {"3", 2 + 15, 74}, {"4", 15, 64}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        const FormRecorder r = record(c.form, "N");
        QStringList texts;
        for (const RecordedCell& cell : r.cells)
            texts << cell.text.trimmed();
        // With VAT 0 the grand total equals the supply, so 10,000 shows as line supply and total
        // in each of the two copies, four times, while the VAT cell stays blank.
        EXPECT_EQ(texts.count("10,000"), 4);   // the line and the grand total, both copies
        EXPECT_TRUE(textsAt(r, c.taxLine, c.taxColumn).isEmpty());
    }
}

TEST_F(RegisterForms, AZeroInvoiceUnderTheBlankAmountRule)
{
    // A zero line under the blank-amount rule.
    document("Z", {item("2024.05.03", "무상", "", "", 0, 1, 0, 0)});
    settings.SGS_ZEROBUGA = "Y";
    const FormRecorder s2 = record("1", "Z");
    // Form 1 prints the year but leaves the blank count and the grand total empty.
    EXPECT_EQ(textsAt(s2, 2 + 13, 8), QStringList{"2024"});
    EXPECT_TRUE(textsAt(s2, 2 + 13, 22).isEmpty());
    EXPECT_TRUE(textsAt(s2, 2 + 25, 8).isEmpty());
    const FormRecorder s4 = record("3", "Z");
    // Form 3 under the same rule still prints the blank count 10, eleven cells less the single
    // digit of 0, and a total of 0.
    EXPECT_EQ(textsAt(s4, 2 + 12, 17), QStringList{"10"});
    EXPECT_EQ(textsAt(s4, 2 + 23, 5), QStringList{amount("0", 14)});
}

TEST_F(RegisterForms, AmountsWiderThanTheirMasksPrintWhole)
{
    // Quantity 1,500 has four digits against a three-digit mask.
    document("W", {item("2024.05.03", "대량", "", "", 10, 1500, 15000, 1500)});
    // S4 quantity "999" at 44: 1,500 one place to the left, whole.
    EXPECT_EQ(textsAt(record("3", "W"), 2 + 15, 43), QStringList{"1500"});
}

TEST_F(RegisterForms, ATotalWiderThanItsCellsIsRefusedBeforeAnything)
{
    QList<RegisterLine> big;
    for (int i = 0; i < 5; ++i)
        big << item("2024.05.01", "큰금액", "", "", 0, 0, 2000000000, 0);
    // Five lines of 2,000,000,000 and one of 2,345,678,901 add up to 12,345,678,901, eleven digits
    // for ten cells.
    big << item("2024.05.02", "큰금액", "", "", 0, 0, 2345678901, 0);
    document("T", big);
    onDocument("T");
    settings.SGS_SFORM = "1";
    RecordingPrinters printers({"프린터"});
    ScopedPrinters use(printers);
    test::PrintAnswer answer("PRT", "현재위치");
    // The refusal comes back as the status, with no canvas and no question, though six lines would
    // otherwise ask first.
    const xb::Status s = PrintRegisterInvoice(headers, lines, settings, false);
    EXPECT_EQ(messageOf(s), "공급가액 합계 12,345,678,901원은 양식의 칸(10자리)에 인쇄할 수 없습니다.");
    EXPECT_TRUE(printers.canvases.empty());
    EXPECT_EQ(messages.count(), 0);
}

// Without marks the page set-up's range chooses the documents: every one it covers is
// looked at before anything is drawn, not only the one the cursor stands on.
TEST_F(RegisterForms, EveryDocumentOfTheChosenRangeIsLookedAt)
{
    // Document 1 has six lines and would ask; document 2 has two.
    manyLines("1000-00001", 6);
    manyLines("1000-00002", 2);
    settings.SGS_SFORM = "1";
    RecordingPrinters printers({"프린터"});
    ScopedPrinters use(printers);
    onDocument("1000-00002");
    {
        test::PrintAnswer answer("PRT", "현재위치");
        // Current position on document 2: nothing to ask, one canvas.
        EXPECT_TRUE(PrintRegisterInvoice(headers, lines, settings, false).ok());
        EXPECT_EQ(messages.count(), 0);
        EXPECT_EQ(printers.canvases.size(), 1u);
    }
    {
        // From the first document the range also covers document 1, whose question is declined, so
        // nothing more prints and canvases stays at one.
        test::PrintAnswer answer("PRT", "처음부터");
        messages.queueAnswer(false);
        EXPECT_TRUE(PrintRegisterInvoice(headers, lines, settings, false).ok());
        ASSERT_EQ(messages.count(), 1);
        EXPECT_TRUE(messages.texts()[0].startsWith("품목이 6건이므로")) << messages.texts()[0].toStdString();
        EXPECT_EQ(printers.canvases.size(), 1u);
    }
    // Document 3's supply total is too wide; it is added only after the first two prints.
    wideDocument("1000-00003");
    onDocument("1000-00002");
    test::PrintAnswer answer("PRT", "처음부터");
    // The six-line question is accepted, yet the whole run is refused for document 3 before a
    // canvas is made, and the cursor ends back on document 2.
    messages.queueAnswer(true);
    const xb::Status s = PrintRegisterInvoice(headers, lines, settings, false);
    EXPECT_EQ(messageOf(s), "공급가액 합계 10,500,000,000원은 양식의 칸(10자리)에 인쇄할 수 없습니다.");
    EXPECT_EQ(printers.canvases.size(), 1u);
    EXPECT_EQ(headers.trimmed("KVTAX01"), "1000-00002");
}

TEST_F(RegisterForms, AnUnknownFormNamesTheSetting)
{
    knownDocument();
    onDocument("1000-00012");
    // "0" matches no form, and the error names the setting to change.
    settings.SGS_SFORM = "0";
    const xb::Status s = PrintRegisterInvoice(headers, lines, settings, false);
    EXPECT_TRUE(messageOf(s).contains("SGS_SFORM")) << messageOf(s).toStdString();
}

// ---- the register's run ----

TEST_F(RegisterForms, EveryRecordOfTheSetOnePageEach)
{
    knownDocument();
    manyLines("M", 2);
    document("C", {item("2024.05.03", "볼펜", "", "", 1000, 1, 1000, 100)});
    settings.SGS_SFORM = "4";
    RecordingPrinters printers({"프린터"});
    ScopedPrinters use(printers);
    test::PrintAnswer answer("PRT", "처음부터");
    ASSERT_TRUE(headers.goTop().ok());
    // The last argument true prints every record of the set: three documents on one canvas, one
    // page each.
    EXPECT_TRUE(PrintRegisterInvoice(headers, lines, settings, true).ok());
    ASSERT_EQ(printers.canvases.size(), 1u);
    EXPECT_EQ(printers.canvases[0]->pages, 3);
}

TEST_F(RegisterForms, EachFormOnThePdfPrinter)
{
    knownDocument();
    for (const char* form : {"1", "2", "3", "4"}) {
        SCOPED_TRACE(form);
        settings.SGS_SFORM = form;
        onDocument("1000-00012");
        const QString out = onPdf(QStringLiteral("register-%1").arg(form),
                                  [&] { return PrintRegisterInvoice(headers, lines, settings, false); });
        EXPECT_TRUE(out.contains("가나상사")) << out.toStdString();
        // 25300 is the grand total 25,300 with its comma stripped by onPdf.
        EXPECT_TRUE(out.contains("25300")) << out.toStdString();
    }
}

// ---- statements ----

// A T2 row k of a page: line 13 + k, v 0.3 + 0.46 k.
QList<G> t2Row(int k, QList<G> cells)
{
    for (G& g : cells) {
        g.line = 13 + k;
        g.v = 0.3 + 0.46 * k;
    }
    return cells;
}

TEST_F(RegisterForms, A4StatementBothCopies)
{
    // A previous 50,000 plus this document's 25,300 makes the balance 75,300.
    previousOwed = 50000;
    balanceOwed = 75300;
    knownDocument();
    settings.SGS_GSPCOK = "Y";
    settings.SGS_GMISMODE = "1";
    settings.SGS_NODANS = "N";
    settings.SGS_GDATE = settings.SGS_GTrmOK = "N";
    settings.SGS_GLINEOK = "Y";
    settings.SGS_GLINE = "명세하단";
    QList<G> rows = {
        {2, 6, 0, -0.1, "2024"}, {2, 14, 0, -0.1, "05"}, {2, 21, 0, -0.1, "07"},
        {4, 18, 0, -0.1, kFrNo}, {4, 58, 0, -0.1, kToNo},
        {6, 16, 0, -0.1, "좋은회사(주)"}, {6, 34, 0, -0.1, "홍길동"}, {6, 55, 0, -0.1, "가나상사"}, {6, 73, 0, -0.1, "김철수"},
        // Only the supplier has a second line.
        {7, 16, 0, 0.7, "서울 중구 세종대로 110"}, {8, 16, 0, 0.7, "2층"}, {8, 55, 0, 0.7, "부산 해운대구"},
        {10, 16, 0, 0, "#F09서비스#L"}, {10, 31, 0, 0, "#F09소프트웨어#L"}, {10, 55, 0, 0, "#F09도소매#L"},
        {10, 70, 0, 0, "#F09문구#L"},
        {36, 12, 0, -0.4, amount("23,000", 14)}, {36, 31, 0, -0.4, amount("2,300", 14)},
        {36, 52, 0, -0.4, amount("25,300", 14)},
        {38, 5, 0.4, -0.4, "이전미수"}, {38, 12, 0, -0.4, amount("50,000", 14)},
        {38, 24, 0.2, -0.4, "결제잔액"}, {38, 31, 0, -0.4, amount("75,300", 14)}, {38, 45, 0, -0.4, "명세하단"},
    };
    rows += t2Row(1, {{0, 6, 0, 0, "볼펜"}, {0, 28, 0, 0, "0.5mm"}, {0, 38, 0, 0, amount("3", 9)},
                      {0, 46, 0, 0, amount("1,000", 11)}, {0, 56, 0, 0, "  EA  "}, {0, 61, 0.2, 0, amount("3,000", 14)},
                      {0, 72, 0.4, 0, amount("300", 13)}});
    // The second item has no unit, so it has no cell at column 56.
    rows += t2Row(2, {{0, 6, 0, 0, "공책"}, {0, 28, 0, 0, "A5"}, {0, 38, 0, 0, amount("2", 9)},
                      {0, 46, 0, 0, amount("11,000", 11)}, {0, 61, 0.2, 0, amount("20,000", 14)},
                      {0, 72, 0.4, 0, amount("2,000", 13)}});
    rows += t2Row(3, {{0, 6, 0, 0, kMarker}});
    const FormRecorder r = recordStatement("1");
    // Copy 1 from line 0 + 2 to B + 39; copy 2 five lines further.
    EXPECT_EQ(rowsText(described(r.cells)), rowsText(expected(rows, Placing::Fraction, {{2, 0, -0.3}, {46, 0, 0.44}})));
}

TEST_F(RegisterForms, A4StatementOfSeventeenLinesOnTwoPages)
{
    previousOwed = 1000;
    balanceOwed = 9999;
    manyLines("L", 17);
    settings.SGS_GSPCOK = "Y";
    // SGS_GMISMODE "2" moves the balance into the grand total's place, as checked below.
    settings.SGS_GMISMODE = "2";
    settings.SGS_GDATE = "Y";
    const FormRecorder r = recordStatement("1", "L");
    // Seventeen lines on pages of fourteen item rows make two pages.
    EXPECT_EQ(r.pages, 2);
    QStringList pageNumbers;
    QStringList rowsOfPage2;
    int receivables = 0;
    for (const RecordedCell& c : r.cells) {
        if (c.column == 74 && (c.line == 2 || c.line == 46))
            pageNumbers << QStringLiteral("%1:%2").arg(c.page).arg(c.text);
        if (c.page == 2 && c.column == 6 && c.line > 2 + 13 && c.line <= 2 + 27)
            rowsOfPage2 << c.text;
        // Weighted 100 for a page-1 cell and 1 for a page-2 cell, so a total of 2 means two cells
        // on page 2 and none on page 1.
        if (c.text == "이전미수")
            receivables += c.page == 2 ? 1 : 100;
    }
    EXPECT_EQ(pageNumbers, QStringList({"1:1 / 2", "1:1 / 2", "2:2 / 2", "2:2 / 2"}));
    // Rows 15 to 17 and the marker; the date before the name under SGS_GDATE.
    EXPECT_EQ(rowsOfPage2, QStringList({"06.01 품목15", "06.01 품목16", "06.01 품목17", kMarker}));
    EXPECT_EQ(receivables, 2);   // both copies of the last page only
    // SGS_GMISMODE "2": the balance in the grand total's place, the receivable below.
    EXPECT_EQ(textsAt(r, 2 + 36, 52), QStringList({amount("9,999", 14), amount("9,999", 14)}));
    EXPECT_EQ(textsAt(r, 2 + 38, 12), QStringList{amount("1,000", 14)});

    manyLines("F", 14);
    // Fourteen lines fill the page exactly, and no marker row forces a second page.
    EXPECT_EQ(recordStatement("1", "F").pages, 1);   // 14 lines end a page: no marker, one page
    // A document without lines: nothing on T2, its header and zero totals on T3.
    document("E", {});
    // Form 1 draws nothing for a document without lines, while form 2 draws its header and zero
    // totals.
    EXPECT_TRUE(recordStatement("1", "E").cells.isEmpty());
    const FormRecorder empty = recordStatement("2", "E");
    EXPECT_EQ(textsAt(empty, 6, 46), QStringList{"가나상사"});
    EXPECT_EQ(textsAt(empty, 37, 54), QStringList{amount("0", 14)});
}

TEST_F(RegisterForms, ContinuousStatementTwentyLines)
{
    manyLines("T", 20);
    settings.SGS_GSPCOK = "Y";
    const FormRecorder r = recordStatement("2", "T");
    EXPECT_EQ(textsAt(r, 17, 7), QStringList{"품목1"});
    EXPECT_EQ(textsAt(r, 34, 7), QStringList{"품목18"});
    EXPECT_TRUE(textsAt(r, 35, 7).isEmpty());
    // The totals of all twenty: 100 x 210 and its tenth.
    EXPECT_EQ(textsAt(r, 37, 54), QStringList{amount("21,000", 14)});
    EXPECT_EQ(textsAt(r, 37, 67), QStringList{amount("2,100", 13)});
    EXPECT_EQ(textsAt(r, 12, 74), QStringList{amount("23,100", 14)});
    EXPECT_EQ(textsAt(r, 9, 75), QStringList{"   ==="});
    EXPECT_EQ(r.GetLine(), 44);
}

TEST_F(RegisterForms, StatementTemplateFilledWithEveryToken)
{
    // Supply 1,234,500 + 150,000 = 1,384,500 and VAT 123,450 + 15,000,000 = 15,123,450; the second
    // line's quantity and VAT are wider than their masks.
    document("H", {item("2024.05.03", "기계", "M-1", "", 617250, 2, 1234500, 123450),
                   item("2024.05.04", "부품", "", "", 10, 15000, 150000, 15000000)});
    // SGS_GLINEOK "N" leaves .GLINE blank even though SGS_GLINE has text.
    settings.SGS_GLINEOK = "N";
    settings.SGS_GLINE = "보이지 않는 줄";
    settings.SGS_GSPCOK = "Y";
    // Dot tokens are replaced by document values and the text between them, such as "|", prints as
    // written; no cell is expected for the first template line.
    QStringList tmpl = {"제목줄", ".PAGE|.PYYYY|.PMM|.PDD|.NAME|.INFO|.BURU.GHOME.GMAIL.SUMMISU|.GLINE|",
                        ".SUMMONEY    |.HANMONEY", ".FRNO|.FRCOMP|.FRNAME|.FRADDR1|.FRADDR2|.FRUP|.FRJONG",
                        ".FS          |.HS        |"};
    // Iterating the QByteArray gives '1' then '2', so token rows are built for items 1 and 2.
    for (const char r : QByteArray("12"))
        tmpl << QStringLiteral(".B%1|.C%1|.D%1|.E%1      |.F%1|.G%1|.H%1").arg(r);
    // Row 3 has no item, so .C3 carries the marker and .B3 stays blank; the line after .EOF is not
    // printed.
    tmpl << ".C3|.B3|" << ".EOF" << "이 줄은 인쇄되지 않음";
    QDir().mkpath(dataFile("sys"));
    QFile file(dataFile("sys/KVPRT#T5.TXT"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The lines are joined with CRLF and encoded by toCp949 before writing.
    file.write(toCp949(tmpl.join("\r\n")));
    file.close();
    // Form "4" takes its layout from sys/KVPRT#T5.TXT under the data folder.
    const FormRecorder r = recordStatement("4", "H");
    QStringList printed;
    for (const RecordedCell& c : r.cells)
        printed << QStringLiteral("%1:%2").arg(c.line).arg(c.text.trimmed());
    // 1,234,500 + 150,000 and their 123,450 + 15,000,000: the widened quantity and tax
    // total whole, the marker cut to 19 bytes, and nothing after ".EOF".
    EXPECT_EQ(printed, QStringList({
                           "1:| 2024 |  05|  07|가나상사|김철수|                         |      |",
                           "2:16,507,950  |천육백오십만칠천구백오십 원정",
                           "3:1 2 3 - 4 5 - 6 7 8 9 0 |좋은회사(주)|홍길동 |서울 중구 세종대로 110|2층     |서비스|소프트웨어",
                           "4:1,384,500 |15,123,450 |",
                           "5:0503|기계|M-1|    2    |  1,234,500|   617,250|  123,450",
                           "6:0504|부품|   |15,000   |    150,000|        10|15,000,000",
                           "7:--- 이하여백|   |",
                       }))
        << rowsText(printed);
    // The " 원정" suffix is appended by the caller here, as it appears after the words in the
    // HANMONEY cell.
    EXPECT_EQ(AmountInWords(1234500) + " 원정", "백이십삼만사천오백 원정");
}

TEST_F(RegisterForms, AMissingStatementTemplateStopsBeforeThePageSetUp)
{
    knownDocument();
    onDocument("1000-00012");
    // Form "3" needs a template file that this test does not create.
    settings.SGS_GFORM = "3";
    RecordingPrinters printers({"프린터"});
    ScopedPrinters use(printers);
    bool setUp = false;
    // The page set-up hook records whether it ran; it is reset after the call so later tests get
    // the default.
    SetPageSetupRunner([&setUp](TxPrtOn&, const QString&) { setUp = true; });
    // The missing template is reported as a message, and the call still returns ok.
    EXPECT_TRUE(PrintRegisterStatement(headers, lines, settings, false).ok());
    SetPageSetupRunner({});
    EXPECT_FALSE(setUp);
    ASSERT_EQ(messages.count(), 1);
    EXPECT_TRUE(messages.texts()[0].startsWith("출력양식이 존재하지않습니다: ")) << messages.texts()[0].toStdString();
    EXPECT_TRUE(printers.canvases.empty());
}

TEST_F(RegisterForms, EachStatementFormOnThePdfPrinter)
{
    knownDocument();
    QDir().mkpath(dataFile("sys"));
    // The shipped templates are copied into the data folder's sys directory so forms 3 and 4 find
    // them.
    for (const char* name : {"KVPRT#T4.TXT", "KVPRT#T5.TXT"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(NQ_SOURCE_DIR "/setup/templates/") + name, dataFile(QStringLiteral("sys/") + name)));
    for (const char* form : {"1", "2", "3", "4"}) {
        SCOPED_TRACE(form);
        settings.SGS_GFORM = form;
        onDocument("1000-00012");
        const QString out = onPdf(QStringLiteral("statement-%1").arg(form),
                                  [&] { return PrintRegisterStatement(headers, lines, settings, false); });
        EXPECT_TRUE(out.contains("가나상사")) << out.toStdString();
        // 20000 is the second line's printed supply, 22,000 less its VAT.
        EXPECT_TRUE(out.contains("20000")) << out.toStdString();
    }
}

// ---- the banded form on blank A4 ----

int pdfPages(const QString& pdf)
{
    QProcess info;
    info.start("pdfinfo", {pdf});
    EXPECT_TRUE(info.waitForFinished(30000));
    const QRegularExpressionMatch m =
        QRegularExpression("Pages:\\s+(\\d+)").match(QString::fromUtf8(info.readAllStandardOutput()));
    // The count comes from pdfinfo's "Pages:" line, and -1 stands for output without one.
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

class BandedForm : public RegisterForms {
protected:
    void SetUp() override
    {
        RegisterForms::SetUp();
        knownDocument();
        // The set holds three documents: the known one, B with two lines and C with one.
        manyLines("B", 2);
        document("C", {item("2024.05.03", "볼펜", "", "", 1000, 1, 1000, 100)});
        form.HeaderSet = &headers;
        form.LineSet = &lines;
        // The form keeps a copy of settings taken here; a test that changes settings afterwards
        // must copy them into form again.
        form.Settings = settings;
    }
    FormKVPrt3SQuick form;
};

TEST_F(BandedForm, EveryRecordOfTheSetAPageAndAgainWhenPrinted)
{
    // From the first record all three documents print, though the cursor stands on the last.
    form.FromFirst = true;
    ASSERT_TRUE(headers.goBottom().ok());
    const QString pdf = dataFile("banded.pdf");
    ASSERT_TRUE(form.RenderPdf(pdf));
    EXPECT_EQ(pdfPages(pdf), 3);
    // Printing from the preview is a new generation from the first record.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dataFile("printed.pdf"));
    // Rendering to a QPrinter starts over from the first record and again makes three pages.
    form.Render(printer);
    EXPECT_EQ(pdfPages(dataFile("printed.pdf")), 3);
    // Marks partly outside the scope: only what the set holds.
    ASSERT_TRUE(headers.setFilter("KVTAX01 <> \"C\"").ok());
    ASSERT_TRUE(form.RenderPdf(pdf));
    EXPECT_EQ(pdfPages(pdf), 2);
}

TEST_F(BandedForm, WithoutMarksTheCurrentRecordAndItStays)
{
    onDocument("B");
    const std::uint32_t at = headers.recNo();
    // Without FromFirst only the current record is taken; after both calls the cursor is back
    // where it was.
    QList<QuickInvoice> invoices = form.Invoices();
    ASSERT_EQ(invoices.size(), 1);
    EXPECT_EQ(invoices[0].header.number, "B");
    EXPECT_EQ(headers.recNo(), at);
    form.FromFirst = true;
    invoices = form.Invoices();
    EXPECT_EQ(invoices.size(), 3);
    EXPECT_EQ(headers.recNo(), at);
}

// The blank-A4 form refuses a total wider than its cells and asks before leaving
// lines out, as the other forms do, before its preview opens.
TEST_F(BandedForm, ATotalTooWideIsRefusedAndLongDocumentsAsk)
{
    wideDocument("T");
    manyLines("M", 6);
    // Form 5 is the banded form on blank A4.
    settings.SGS_SFORM = "5";
    // A preview that opened after all would wait for a user: it is closed, and the
    // expectations below fail.
    QTimer closer;
    // Every 3 seconds any modal widget is closed, so a preview never holds up the run.
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    closer.start(3000);
    onDocument("T");
    // The wide document is refused before any preview.
    const xb::Status s = PrintRegisterInvoice(headers, lines, settings, false);
    EXPECT_EQ(messageOf(s), "공급가액 합계 10,500,000,000원은 양식의 칸(10자리)에 인쇄할 수 없습니다.");
    onDocument("M");
    // The question for six lines is declined; the call returns ok and the cursor stays on M.
    messages.queueAnswer(false);
    EXPECT_TRUE(PrintRegisterInvoice(headers, lines, settings, false).ok());
    ASSERT_EQ(messages.count(), 1);
    EXPECT_TRUE(messages.texts()[0].startsWith("품목이 6건이므로 양식에는 4건만")) << messages.texts()[0].toStdString();
    EXPECT_EQ(headers.trimmed("KVTAX01"), "M");
}

TEST_F(BandedForm, ValuesInTheirBoxesOnThePdf)
{
    // Fifteen Hangul characters of two bytes each in CP949.
    settings.SGS_FRUP = "가나다라마바사아자차카타파하거";   // 30 bytes
    form.Settings = settings;
    onDocument("1000-00012");
    const QString pdf = dataFile("values.pdf");
    ASSERT_TRUE(form.RenderPdf(pdf));
    QProcess text;
    text.start("pdftotext", {"-bbox", "-f", "1", "-l", "1", pdf, "-"});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString out = QString::fromUtf8(text.readAllStandardOutput());
    if (qEnvironmentVariableIsSet("NQ_KEEP_PDF"))
        QFile::copy(pdf, qEnvironmentVariable("NQ_KEEP_PDF") + "/banded.pdf");
    // Business type: 20 bytes, then the other 10, no character halved.
    EXPECT_TRUE(out.contains(">가나다라마바사아자차</word>")) << out.toStdString();
    EXPECT_TRUE(out.contains(">카타파하거</word>"));
    // The supply total 23,000 in the last five of its ten cells (upper copy): each
    // digit inside its cell, 16 px apart from 158 px, inside the 10 mm margin.
    const double px = 72.0 / 96.0;
    const double margin = 10 / 25.4 * 72;
    // Matches each word that is a single digit, with its bounding box.
    const QRegularExpression word(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">(\\d)</word>");
    QStringList found;
    for (auto it = word.globalMatch(out); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // Only words whose top lies between 240 and 262 px, the supply-total row of the upper
        // copy.
        const double y = (m.captured(2).toDouble() - margin) / px;
        if (y < 240 || y > 262)
            continue;
        const double left = (m.captured(1).toDouble() - margin) / px;
        const double right = (m.captured(3).toDouble() - margin) / px;
        // A digit belongs to cell c when its box lies between 158 + 16c − 1 and 158 + 16c + 13;
        // e.g. c = 5, the sixth cell, spans 237 to 251.
        for (int cell = 0; cell < 10; ++cell)
            if (left >= 158 + 16 * cell - 1 && right <= 158 + 16 * cell + 13)
                found << QStringLiteral("%1:%2").arg(cell + 1).arg(m.captured(5));
    }
    // 23,000 has five digits, so they fill cells 6 to 10 of the ten.
    EXPECT_EQ(found.mid(0, 5), QStringList({"6:2", "7:3", "8:0", "9:0", "10:0"})) << out.toStdString();
}

} // namespace
} // namespace nq
