// The six paper-form printers: one known document on each form, compared row for row
// with the form's tables as written (both copies), the one VAT rule, the rows of the
// zero options, the documents longer than their form, the A4 statement's pages,
// amounts wider than their masks, a page of each form through the PDF printer, and
// party values at their full width kept to their cells (the PDF's word boxes).
#include "common/data/invoice_tables.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/settings/messages.h"
#include "invoices/form_print.h"
#include "invoices/invoice_parties.h"
#include "invoices/paper_form_printer.h"
#include "invoices/paper_print.h"
#include "print/print_canvas.h"
#include "print/prt_on.h"
#include "support/form_golden.h"
#include "support/print_answer.h"
#include "support/table_fixture.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <algorithm>

namespace nq {
namespace {

using test::amount;
using test::Base;
using test::described;
using test::expected;
using test::G;
using test::rowsText;

// The two registration numbers as the forms print them, one character and a blank per cell: the
// supplier's from the settings and the buyer's from the party row.
const QString kFrNo = QStringLiteral("1 2 3 - 4 5 - 6 7 8 9 0 ");
const QString kToNo = QStringLiteral("2 3 4 - 5 6 - 7 8 9 0 1 ");

// Fills a party table with one buyer, party 1, and sets the supplier's details in an SGSet; the
// tests add lines and then print or record one document on the paper forms.
class PaperForms : public test::DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        test::createTable(dataFile("JHDOC.DBF"), invoicePartyFields());
        test::createTable(dataFile("JHDOCLST.DBF"), invoiceLineFields());
        ASSERT_TRUE(OpenTableJHDOC(dataDir(), parties, true, false).ok());
        ASSERT_TRUE(OpenTableJHDOCLST(dataDir(), lines, true, false).ok());
        // The party is written field by field on a new record, then unlocked and committed so that
        // both readers and printers see it.
        ASSERT_TRUE(parties.append().ok());
        const std::pair<const char*, const char*> party[] = {
            {"JHDOC01", "         1"}, {"JHDOC03", "가나상사"}, {"JHDOC04", "김철수"}, {"JHDOC05", "부산 해운대구"},
            {"JHDOC07", "도소매"}, {"JHDOC09", "문구"}, {"JHDOC12", "234-56-78901"}};
        for (const auto& [field, value] : party)
            ASSERT_TRUE(parties.setText(field, QString::fromUtf8(value)).ok());
        ASSERT_TRUE(parties.unlockRecord().ok());
        ASSERT_TRUE(parties.commit().ok());
        // The stored settings are loaded first and only the supplier's fields and the footer
        // options are overridden, so all other options keep their stored values.
        settings = LoadSGMainSettings();
        settings.SGS_FRNO = "123-45-67890";
        settings.SGS_FRCOMP = "좋은회사(주)";
        settings.SGS_FRNAME = "홍길동";
        settings.SGS_FRADDR1 = "서울 중구 세종대로 110";
        settings.SGS_FRADDR2 = "2층";
        settings.SGS_FRUP = "서비스";
        settings.SGS_FRJONG = "소프트웨어";
        // The footer lines are turned on with their texts so the forms can be checked to print
        // them: "하단" on the tax invoice and "명세하단" on the statement.
        settings.SGS_SLINEOK = "Y";
        settings.SGS_SLINE = "하단";
        settings.SGS_GLINEOK = "Y";
        settings.SGS_GLINE = "명세하단";
    }
    // Appends one line of party 1 for 2024; the tax rate is always 10 and an included line gets
    // "Y" in LST20.
    void line(const QString& doc, const QString& month, const QString& day, const QString& item, const QString& spec,
              long long price, long long quantity, long long supply, long long tax, bool included = false)
    {
        ASSERT_TRUE(lines.append().ok());
        ASSERT_TRUE(lines.setText("LST01", PartyNumber("1")).ok());
        ASSERT_TRUE(lines.setText("LST02", doc).ok());
        ASSERT_TRUE(lines.setText("LST10", "2024").ok());
        ASSERT_TRUE(lines.setText("LST11", month).ok());
        ASSERT_TRUE(lines.setText("LST12", day).ok());
        ASSERT_TRUE(lines.setText("LST13", item).ok());
        ASSERT_TRUE(lines.setText("LST14", spec).ok());
        ASSERT_TRUE(lines.setNumber("LST15", double(price)).ok());
        ASSERT_TRUE(lines.setNumber("LST16", double(quantity)).ok());
        ASSERT_TRUE(lines.setNumber("LST17", double(supply)).ok());
        ASSERT_TRUE(lines.setNumber("LST18", 10).ok());
        ASSERT_TRUE(lines.setNumber("LST19", double(tax)).ok());
        ASSERT_TRUE(lines.setText("LST20", included ? "Y" : "").ok());
        ASSERT_TRUE(lines.unlockRecord().ok());
        ASSERT_TRUE(lines.commit().ok());
    }
    // The known document: 1,000 x 3 plus VAT, and 11,000 x 2 with the VAT included.
    void knownDocument()
    {
        // Totals: supply 3,000 + 20,000 = 23,000 and tax 300 + 2,000 = 2,300, together 25,300,
        // since the included line prints as 22,000 − 2,000.
        line("A-00012", "05", "03", "볼펜", "0.5mm", 1000, 3, 3000, 300);
        line("A-00012", "05", "04", "공책", "A5", 11000, 2, 22000, 2000, true);
    }
    // Line i has supply 100·i and tax 10·i, so n lines sum to 100·n(n+1)/2: 21,000 for 20 lines
    // and 2,100 for six.
    void manyLines(int n, const QString& doc = QStringLiteral("M"))
    {
        // The day cycles through 1 to 28 so every date is a valid one, padded to two digits.
        for (int i = 1; i <= n; ++i)
            line(doc, "06", QString::number(i % 28 + 1).rightJustified(2, u'0'), QStringLiteral("품목%1").arg(i), "",
                 100, 1, 100 * i, 10 * i);
    }
    // Builds the form's printer on the lines of one document of party 1, with a fixed date of
    // 2024.05.07 and the fixture's kind and settings; the filter stays on the fixture's line
    // table.
    std::unique_ptr<PaperFormPrinter> printer(PaperForm form, const QString& doc = QStringLiteral("A-00012"))
    {
        EXPECT_TRUE(lines.setFilter(documentLinesFilter(PartyNumber("1"), doc)).ok());
        EXPECT_TRUE(lines.goTop().ok());
        EXPECT_TRUE(parties.goTop().ok());
        std::unique_ptr<PaperFormPrinter> p = MakePaperFormPrinter(form);
        p->HeaderSet = &parties;
        p->LineSet = &lines;
        p->DocNumber = doc;
        p->DocKind = kind;
        p->DocDate = "2024.05.07";
        p->Settings = settings;
        return p;
    }
    FormRecorder record(PaperForm form, const QString& doc = QStringLiteral("A-00012"))
    {
        FormRecorder recorder;
        // Records the cells instead of printing them, so the tests can check where each text would
        // be placed.
        const xb::Status s = printer(form, doc)->Record(recorder);
        EXPECT_TRUE(s.ok()) << s.message();
        return recorder;
    }
    static QStringList at(const FormRecorder& r, int line, int column) { return test::textsAt(r, line, column); }

    QtTable parties;
    QtTable lines;
    SGSet settings;
    // Tests change this before calling record() to see how the kind of document changes its mark.
    QString kind = QStringLiteral("영수");
    MessageRecorder messages;
};

// ---- the six forms, row for row ----

TEST_F(PaperForms, A4TaxInvoiceBothCopies)
{
    knownDocument();
    // Row 13 spreads the supply over ten cells: 23,000 has five digits, so the first cell holds
    // the blank count "5" and the digits begin at column 35; tax 2,300 begins at column 55.
    const QList<G> rows = {
        {1, 68, 0, 0.2, "A-00012"},
        {3, 18, 0, 0, kFrNo}, {3, 54, 0, 0, kToNo},
        {5, 15, 0, 0, "좋은회사(주)"}, {5, 35, 0, 0, "홍길동"}, {5, 51, 0, 0, "가나상사"}, {5, 74, 0, 0, "김철수"},
        {7, 15, 0, -0.3, "서울 중구 세종대로 110"}, {7, 15, 0, 0.5, "2층"}, {7, 51, 0, 0, "부산 해운대구"},
        {9, 15, 0, 0, "서비스"}, {9, 31, 0, 0, "소프트웨어"}, {9, 51, 0, 0, "도소매"}, {9, 67, 0, 0, "문구"},
        {13, 8, 0.7, 0, "2024"}, {13, 13, 0.4, 0, "05"}, {13, 17, 0.4, 0, "07"},
        {13, 22, 0, 0, "5"},
        {13, 35, 0, 0, "2"}, {13, 37, 0, 0, "3"}, {13, 39, 0, 0, "0"}, {13, 41, 0, 0, "0"}, {13, 43, 0, 0, "0"},
        {13, 55, 0, 0, "2"}, {13, 57, 0, 0, "3"}, {13, 59, 0, 0, "0"}, {13, 61, 0, 0, "0"},
        {16, 8, 0.7, 0, "05"}, {16, 11, 0.3, 0, "03"}, {16, 14, 0, 0, "볼펜"}, {16, 35, 0, 0, "0.5mm"},
        {16, 40, -0.2, 0, amount("3", 7)}, {16, 47, -0.4, 0, amount("1,000", 11)},
        {16, 56, 0, 0, amount("3,000", 13)}, {16, 68, 0, 0, amount("300", 13)},
        {18, 8, 0.7, 0, "05"}, {18, 11, 0.3, 0, "04"}, {18, 14, 0, 0, "공책"}, {18, 35, 0, 0, "A5"},
        {18, 40, -0.2, 0, amount("2", 7)}, {18, 47, -0.4, 0, amount("10,000", 11)},
        {18, 56, 0, 0, amount("20,000", 13)}, {18, 68, 0, 0, amount("2,000", 13)},
        {25, 9, 0, 0.2, amount("25,300", 14)}, {25, 77, 0, -0.3, "영수"},
        {28, 9, 0, 0, "하단"},
    };
    const FormRecorder r = record(PaperForm::Prt45);
    EXPECT_EQ(rowsText(described(r.cells)), rowsText(expected(rows, Placing::Fraction, {{1, 0.5, 0.5}, {34, 0.5, 0.4}})));
    // The recorder's line after the last copy has to be 62.
    EXPECT_EQ(r.GetLine(), 62);
}

TEST_F(PaperForms, ContinuousTaxInvoice)
{
    knownDocument();
    // The unit price field holds four digits: 1000 fits, while 10000 is printed whole, one column
    // further left at 33.
    const QList<G> rows = {
        {3, 46, 0, 0, "234-56-78901"}, {6, 45, 0, 0, "가나상사"}, {6, 67, 0, 0, "김철수"}, {8, 45, 0, 0, "부산 해운대구"},
        {12, 46, 0, 0, "도소매"}, {12, 63, 0, 0, "문구"},
        {16, 2, 0, 0, "2024"}, {16, 8, 0, 0, "05"}, {16, 12, 0, 0, "07"},
        {16, 16, 0, 0, amount("23000", 11)}, {16, 25, 0, 0, amount("2300", 10)},
        {22, 1, 0, 0, "05"}, {22, 3, 0, 0, "03"}, {22, 5, 0, 0, "볼펜"}, {22, 18, 0, 0, "0.5mm"},
        {22, 21, 0, 0, amount("3", 10)}, {22, 34, 0, 0, "1000"}, {22, 36, 0, 0, amount("3,000", 13)},
        {22, 48, 0, 0, amount("300", 11)},
        // 10000 is wider than "9999": whole, its extra place to the left.
        {24, 1, 0, 0, "05"}, {24, 3, 0, 0, "04"}, {24, 5, 0, 0, "공책"}, {24, 18, 0, 0, "A5"},
        {24, 21, 0, 0, amount("2", 10)}, {24, 33, 0, 0, "10000"}, {24, 36, 0, 0, amount("20,000", 13)},
        {24, 48, 0, 0, amount("2,000", 11)},
        {34, 1, 0, 0, amount("25,300", 14)}, {35, 54, 0, 0, "   ==="},
    };
    const FormRecorder r = record(PaperForm::Prt41);
    EXPECT_EQ(rowsText(described(r.cells)), rowsText(expected(rows, Placing::Text, {{0}})));
    EXPECT_EQ(r.GetLine(), 44);
    kind = "청구";
    EXPECT_EQ(at(record(PaperForm::Prt41), 35, 54), QStringList{"==="});
}

TEST_F(PaperForms, TaxInvoice183By133BothCopies)
{
    knownDocument();
    const QList<G> rows = {
        {0, 72, 0, 30, "A"}, {0, 75, 0, 30, "-"}, {0, 82, 20, 30, "0"}, {0, 86, 0, 30, "0"}, {0, 90, 0, 30, "1"},
        {0, 93, 20, 30, "2"},
        {2, 22, 0, 0, kFrNo}, {2, 66, 0, 0, kToNo},
        {4, 18, 0, 0, "좋은회사(주)"}, {4, 39, 0, 0, "홍길동"}, {4, 62, 0, 0, "가나상사"}, {4, 83, 0, 0, "김철수"},
        {5, 18, 0, 50, "서울 중구 세종대로 110"}, {6, 18, 0, 50, "2층"}, {6, 62, 0, 0, "부산 해운대구"},
        {8, 18, 0, 0, "서비스"}, {8, 35, 0, 0, "소프트웨어"}, {8, 62, 0, 0, "도소매"}, {8, 79, 0, 0, "문구"},
        {12, 6, 0, 0, "2024.05.07"}, {12, 17, 40, 0, "6"},
        {12, 37, -10, 0, "2"}, {12, 39, 4, 0, "3"}, {12, 42, -10, 0, "0"}, {12, 44, 0, 0, "0"}, {12, 46, 10, 0, "0"},
        {12, 65, 10, 0, "2"}, {12, 68, 0, 0, "3"}, {12, 70, 10, 0, "0"}, {12, 72, 30, 0, "0"},
        {15, 6, 0, 20, "05"}, {15, 8, 0, 20, "."}, {15, 9, 0, 20, "03"}, {15, 12, 0, 20, "볼펜"},
        {15, 33, 0, 20, "0.5mm"}, {15, 44, 0, 20, "  3"}, {15, 48, 0, 20, amount("1,000", 10)},
        {15, 59, 0, 20, amount("3,000", 14)}, {15, 74, 0, 20, amount("300", 13)},
        {17, 6, 0, 0, "05"}, {17, 8, 0, 0, "."}, {17, 9, 0, 0, "04"}, {17, 12, 0, 0, "공책"}, {17, 33, 0, 0, "A5"},
        {17, 44, 0, 0, "  2"}, {17, 48, 0, 0, amount("10,000", 10)}, {17, 59, 0, 0, amount("20,000", 14)},
        {17, 74, 0, 0, amount("2,000", 13)},
        {23, 87, 0, 0, "영수"}, {23, 5, 0, 40, amount("25,300", 14)},
    };
    const FormRecorder r = record(PaperForm::Prt43);
    // This form has two copies, placed by the pixel offsets given after the rows.
    EXPECT_EQ(rowsText(described(r.cells)), rowsText(expected(rows, Placing::Pixels, {{2}, {33}})));
}

TEST_F(PaperForms, TaxInvoice182By128BothCopies)
{
    knownDocument();
    // On this form the buyer's registration is printed one digit per cell without dashes, and the
    // year keeps only two digits.
    const QList<G> rows = {
        {0, 60, 0, 0.2, "A"}, {0, 63, 0, 0.2, "-"}, {0, 69, 0, 0.2, "0"}, {0, 72, 0, 0.2, "0"}, {0, 75, 0, 0.2, "1"},
        {0, 78, 0, 0.2, "2"},
        {2, 18, 0, 0, kFrNo},
        {2, 51, 0, 0, "2"}, {2, 53, 0, 0, "3"}, {2, 55, 0, 0, "4"}, {2, 61, 0, 0, "5"}, {2, 63, 0, 0, "6"},
        {2, 70, 0, 0, "7"}, {2, 72, 0, 0, "8"}, {2, 74, 0, 0, "9"}, {2, 76, 0, 0, "0"}, {2, 78, 0, 0, "1"},
        {4, 16, 0, 0, "좋은회사(주)"}, {4, 33, 0, 0, "홍길동"}, {4, 51, 0, 0, "가나상사"}, {4, 69, 0, 0, "김철수"},
        {6, 16, 0, -0.4, "서울 중구 세종대로 110"}, {6, 16, 0, 0.3, "2층"}, {6, 51, 0, 0, "부산 해운대구"},
        {8, 16, 0, 0, "서비스"}, {8, 31, 0, 0, "소프트웨어"}, {8, 51, 0, 0, "도소매"}, {8, 67, 0, 0, "문구"},
        {12, 8, 0, 0, "24"}, {12, 11, 0, 0, "05"}, {12, 14, 0, 0, "07"}, {12, 17, 0.2, 0, "6"},
        {12, 32, 0, 0, "2"}, {12, 34, 0, 0, "3"}, {12, 36, 0, 0, "0"}, {12, 38, 0, 0, "0"}, {12, 40, 0, 0, "0"},
        {12, 54, 0, 0, "2"}, {12, 56, 0, 0, "3"}, {12, 58, 0, 0, "0"}, {12, 60, 0, 0, "0"},
        {15, 8, 0, 0, "05"}, {15, 11, 0, 0, "03"}, {15, 14, 0, 0, "볼펜"}, {15, 31, 0, 0, "0.5mm"},
        {15, 36, 0, 0, amount("3", 7)}, {15, 42, 0, 0, amount("1,000", 10)}, {15, 51, 0, 0, amount("3,000", 14)},
        {15, 64, 0, 0, amount("300", 13)},
        {17, 8, 0, 0, "05"}, {17, 11, 0, 0, "04"}, {17, 14, 0, 0, "공책"}, {17, 31, 0, 0, "A5"},
        {17, 36, 0, 0, amount("2", 7)}, {17, 42, 0, 0, amount("10,000", 10)}, {17, 51, 0, 0, amount("20,000", 14)},
        {17, 64, 0, 0, amount("2,000", 13)},
        {23, 73, 0, -0.4, "○"}, {24, 7, 0, -0.4, amount("25,300", 14)},
    };
    const FormRecorder r = record(PaperForm::Prt47);
    EXPECT_EQ(rowsText(described(r.cells)), rowsText(expected(rows, Placing::Fraction, {{0, 0, 0.3}, {30, 0, 0.2}})));
    kind = "청구";
    const FormRecorder billed = record(PaperForm::Prt47);
    EXPECT_TRUE(at(billed, 23, 73).isEmpty());
    EXPECT_EQ(at(billed, 24, 73), QStringList{"○"});
}

TEST_F(PaperForms, ContinuousStatement)
{
    knownDocument();
    const QList<G> rows = {
        {3, 46, 0, 0, "234-56-78901"}, {6, 46, 0, 0, "가나상사"}, {6, 62, 0, 0, "김철수"},
        {9, 46, 0, 0, "부산 해운대구"}, {9, 75, 0, 0, "   ==="},
        {12, 46, 0, 0, "도소매"}, {12, 61, 0, 0, "문구"}, {12, 74, 0, 0, amount("25,300", 14)},
        {17, 1, 0, 0, "05"}, {17, 4, 0, 0, "03"}, {17, 7, 0, 0, "볼펜"}, {17, 26, 0, 0, "0.5mm"},
        {17, 35, 0, 0, amount("3", 10)}, {17, 46, 0, 0, "  1,000"}, {17, 55, 0, 0, amount("3,000", 13)},
        {17, 69, 0, 0, amount("300", 11)},
        {18, 1, 0, 0, "05"}, {18, 4, 0, 0, "04"}, {18, 7, 0, 0, "공책"}, {18, 26, 0, 0, "A5"},
        {18, 35, 0, 0, amount("2", 10)}, {18, 46, 0, 0, " 10,000"}, {18, 55, 0, 0, amount("20,000", 13)},
        {18, 69, 0, 0, amount("2,000", 11)},
        {37, 54, 0, 0, amount("23,000", 14)}, {37, 67, 0, 0, amount("2,300", 13)},
    };
    const FormRecorder r = record(PaperForm::Prt42);
    EXPECT_EQ(rowsText(described(r.cells)), rowsText(expected(rows, Placing::Text, {{0}})));
    EXPECT_EQ(r.GetLine(), 44);
}

TEST_F(PaperForms, A4StatementBothCopies)
{
    knownDocument();
    const QList<G> rows = {
        {2, 6, 0, 0, "2024"}, {2, 14, 0, 0, "05"}, {2, 21, 0, 0, "07"},
        {4, 18, 0, 0, kFrNo}, {4, 58, 0, 0, kToNo},
        {6, 16, 0, 0, "좋은회사(주)"}, {6, 34, 0, 0, "홍길동"}, {6, 55, 0, 0, "가나상사"}, {6, 73, 0, 0, "김철수"},
        {7, 16, 0, 0.5, "서울 중구 세종대로 110"}, {8, 16, 0, 0.5, "2층"}, {8, 55, 0, 0.5, "부산 해운대구"},
        {10, 16, 0, 0, "서비스"}, {10, 30, 0, 0, "소프트웨어"}, {10, 55, 0, 0, "도소매"}, {10, 69, 0, 0, "문구"},
        {13, 6, 0, 0.76, "볼펜"}, {13, 28, 0, 0.76, "0.5mm"}, {13, 38, 0, 0.76, amount("3", 6)},
        {13, 47, 0, 0.76, amount("1,000", 13)}, {13, 62, 0, 0.76, amount("3,000", 14)},
        {13, 72, 0, 0.76, amount("300", 13)},
        {14, 6, 0, 1.22, "공책"}, {14, 28, 0, 1.22, "A5"}, {14, 38, 0, 1.22, amount("2", 6)},
        {14, 47, 0, 1.22, amount("10,000", 13)}, {14, 62, 0, 1.22, amount("20,000", 14)},
        {14, 72, 0, 1.22, amount("2,000", 13)},
        {36, 12, 0, 0.2, amount("23,000", 14)}, {36, 31, 0, 0.2, amount("2,300", 14)},
        {36, 52, 0, 0.2, amount("25,300", 14)},
        {39, 4, 0, -0.5, "명세하단"},
    };
    const FormRecorder r = record(PaperForm::Prt46);
    EXPECT_EQ(rowsText(described(r.cells)), rowsText(expected(rows, Placing::Fraction, {{2, 0, -0.3}, {46, 0, 0.44}})));
    // Two lines fit on one page, so the recorder counts a single page.
    EXPECT_EQ(r.pages, 1);
}

// ---- the address rules ----

TEST_F(PaperForms, AddressVariants)
{
    // Runs each mix of a present or blank second address line for supplier and buyer, and checks
    // where the address lines are placed in the first copy of both A4 forms.
    knownDocument();
    struct Case {
        const char* supplier2;
        const char* buyer2;
        QStringList a4Invoice;   // KVPrt45 copy 1: line, column, v
        QStringList a4Statement; // KVPrt46 copy 1
    } cases[] = {
        {"2층", "3층", {"8 15 0.20", "8 15 1.00", "8 51 0.20", "8 51 1.00"},
         {"9 16 0.20", "10 16 0.20", "9 55 0.20", "10 55 0.20"}},
        {"", "", {"8 15 0.50", "8 51 0.50"}, {"10 16 -0.30", "10 55 -0.30"}},
        {"", "3층", {"8 15 0.50", "8 51 0.20", "8 51 1.00"}, {"9 16 0.20", "9 55 0.20", "10 55 0.20"}},
        {"2층", "", {"8 15 0.20", "8 15 1.00", "8 51 0.50"}, {"9 16 0.20", "10 16 0.20", "10 55 0.20"}},
    };
    // Picks the address cells: the columns given, copy 1 only (line below 20), and texts with 층 or
    // 구 in them, except 서비스.
    const auto addressCells = [](const FormRecorder& r, int from, int to, const QList<int>& columns) {
        QStringList out;
        for (const RecordedCell& c : r.cells)
            if (c.line >= from && c.line <= to && columns.contains(c.column) && c.line < 20
                && (c.text.contains(u"층") || c.text.contains(u"구")) && !c.text.contains(u"서비스"))
                out << QStringLiteral("%1 %2 %3").arg(c.line).arg(c.column).arg(c.v, 0, 'f', 2);
        out.sort();
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.supplier2) + "|" + c.buyer2);
        settings.SGS_FRADDR2 = QString::fromUtf8(c.supplier2);
        ASSERT_TRUE(parties.goTop().ok());
        ASSERT_TRUE(parties.lockRecord().ok());
        // The buyer's second address line is JHDOC06, changed in place on the party row before
        // each record.
        ASSERT_TRUE(parties.setText("JHDOC06", QString::fromUtf8(c.buyer2)).ok());
        ASSERT_TRUE(parties.unlockRecord().ok());
        QStringList invoice = c.a4Invoice;
        invoice.sort();
        QStringList statement = c.a4Statement;
        statement.sort();
        EXPECT_EQ(addressCells(record(PaperForm::Prt45), 8, 8, {15, 51}), invoice);
        EXPECT_EQ(addressCells(record(PaperForm::Prt46), 9, 10, {16, 55}), statement);
    }
}

// ---- amounts ----

TEST_F(PaperForms, VatIncludedLinesReadThroughTheOneRule)
{
    // Included lines print supply as the stored supply minus the tax: 3,000 − 272 = 2,728, 22,000
    // − 2,000 = 20,000, and 55,000 − 5,000 = 50,000.
    line("V", "05", "01", "포함", "", 1000, 3, 3000, 272, true);
    line("V", "05", "02", "포함", "", 11000, 2, 22000, 2000, true);
    // A line with no price and no quantity still prints its split amounts, with 0 as the price.
    line("V", "05", "03", "일괄", "", 0, 0, 55000, 5000, true);
    const FormRecorder r = record(PaperForm::Prt45, "V");
    // copy 1, rows on lines 17, 19 and 21: unit price, supply amount, tax
    const struct {
        int line;
        const char* price;
        const char* supply;
        const char* tax;
    } rows[] = {{17, "910", "2,728", "272"}, {19, "10,000", "20,000", "2,000"}, {21, "0", "50,000", "5,000"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.line);
        EXPECT_EQ(at(r, row.line, 47), QStringList{amount(row.price, 11)});
        EXPECT_EQ(at(r, row.line, 56), QStringList{amount(row.supply, 13)});
        EXPECT_EQ(at(r, row.line, 68), QStringList{amount(row.tax, 13)});
    }
    // Supply 2,728 + 20,000 + 50,000 = 72,728 and tax 272 + 2,000 + 5,000 = 7,272.
    EXPECT_EQ(at(r, 26, 9), QStringList{amount("80,000", 14)});   // 72,728 + 7,272
}

TEST_F(PaperForms, BlankAmountsOnlyWhenZeroThemselves)
{
    // Both zero options are on, so a 0 amount is left blank and the document's tax cell shows no
    // 0.
    settings.SGS_ZEROBUGA = "Y";
    settings.SGS_ZEROHIDE = "Y";
    line("Z", "05", "01", "면세", "", 5000, 0, 5000, 0);   // supply with tax 0
    line("Z", "05", "02", "무상", "", 5, 0, 0, 0);           // quantity 0
    line("Z", "05", "03", "세만", "", 0, 3, 0, 700);          // price 0
    // The first line has quantity 0 and tax 0, so only its price and supply print; the second line
    // has only zeros except its price, and nothing of it prints; the third prints only its tax of
    // 700.
    const FormRecorder r = record(PaperForm::Prt45, "Z");
    struct Row {
        int line;
        QStringList quantity, price, supply, tax;
    } rows[] = {
        {17, {}, {amount("5,000", 11)}, {amount("5,000", 13)}, {}},   // first row: each by itself
        {19, {}, {}, {}, {}},                                            // later rows: both when either is 0
        {21, {}, {}, {}, {amount("700", 13)}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        EXPECT_EQ(at(r, row.line, 40), row.quantity);
        EXPECT_EQ(at(r, row.line, 47), row.price);
        EXPECT_EQ(at(r, row.line, 56), row.supply);
        EXPECT_EQ(at(r, row.line, 68), row.tax);
    }
    // The grand total adds the printed amounts: supply 5,000 plus tax 700.
    EXPECT_EQ(at(r, 26, 9), QStringList{amount("5,700", 14)});
    // All amounts 0: no cells, no blank count, no grand total; the texts stay.
    line("0", "05", "01", "영", "", 0, 0, 0, 0);
    const FormRecorder zero = record(PaperForm::Prt45, "0");
    // No amount cell, no blank count and no grand total are printed, but the kind mark and the
    // item name still are.
    EXPECT_TRUE(at(zero, 14, 22).isEmpty());
    EXPECT_TRUE(at(zero, 14, 43).isEmpty());
    EXPECT_TRUE(at(zero, 26, 9).isEmpty());
    EXPECT_EQ(at(zero, 26, 77), QStringList{"영수"});
    EXPECT_EQ(at(zero, 17, 14), QStringList{"영"});
}

TEST_F(PaperForms, AmountsWiderThanTheirMasksPrintWhole)
{
    // 150,000 does not fit the statement's "99,999" quantity mask, and 12000 does not fit the
    // continuous invoice's "9999" price.
    line("W", "05", "01", "대량", "", 10, 150000, 1500000, 150000);
    line("W", "05", "02", "고가", "", 12000, 1, 12000, 1200);
    // A4 statement quantity "99,999" at 38: 150,000 one place to the left.
    EXPECT_EQ(at(record(PaperForm::Prt46, "W"), 15, 37), QStringList{"150,000"});
    // Continuous tax invoice unit price "9999" at 34: 12000 one place to the left.
    EXPECT_EQ(at(record(PaperForm::Prt41, "W"), 24, 33), QStringList{"12000"});
}

TEST_F(PaperForms, ATotalWiderThanItsCellsIsRefusedBeforeAnything)
{
    // Five lines of 2,000,000,000 and one of 2,345,678,901 add up to 12,345,678,901, which has
    // eleven digits and does not fit the ten cells.
    for (int i = 0; i < 5; ++i)
        line("T", "05", "01", "큰금액", "", 0, 0, 2000000000, 0);
    line("T", "05", "02", "큰금액", "", 0, 0, 2345678901, 0);
    RecordingPrinters printers({"프린터"});
    ScopedPrinters use(printers);
    test::PrintAnswer answer("PRT", "현재위치");
    const xb::Status s = printer(PaperForm::Prt45, "T")->Print("세금계산서 인쇄");
    // The refusal comes as the returned status and not as a message shown to the user.
    EXPECT_EQ(messageOf(s), "공급가액 합계 12,345,678,901원은 양식의 칸(10자리)에 인쇄할 수 없습니다.");
    EXPECT_TRUE(printers.canvases.empty());
    // Six lines would also bring the more-than-four question, so a count of 0 shows the total is
    // checked before that question is asked.
    EXPECT_EQ(messages.count(), 0);   // not even the question
    // The continuous form prints such a total whole through its mask.
    EXPECT_EQ(at(record(PaperForm::Prt41, "T"), 16, 16), QStringList{"12345678901"});
}

// ---- longer documents ----

TEST_F(PaperForms, SixLinesOnATaxInvoiceAskAndTotalEveryLine)
{
    // Six lines are more than the four rows of the A4 tax invoice.
    manyLines(6);
    RecordingPrinters printers({"프린터"});
    ScopedPrinters use(printers);
    {
        test::PrintAnswer answer("PRT", "현재위치");
        // Answering no returns a good status and prints nothing; the question gives 6 as the item
        // count.
        messages.queueAnswer(false);
        EXPECT_TRUE(printer(PaperForm::Prt45, "M")->Print("세금계산서 인쇄").ok());
        ASSERT_EQ(messages.count(), 1);
        EXPECT_EQ(messages.texts()[0], "품목이 6건이므로 양식에는 4건만 인쇄되고 합계금액은 전체 품목의 합계로 인쇄됩니다. "
                                       "인쇄하시겠습니까?");
        EXPECT_TRUE(printers.canvases.empty());
    }
    test::PrintAnswer answer("PRT", "현재위치");
    messages.queueAnswer(true);
    // After a yes, items 1 to 4 are printed and the totals still cover all six lines.
    EXPECT_TRUE(printer(PaperForm::Prt45, "M")->Print("세금계산서 인쇄").ok());
    ASSERT_EQ(printers.canvases.size(), 1u);
    QStringList drawn;
    for (const DrawnText& t : printers.canvases[0]->texts)
        drawn << t.text.trimmed();
    EXPECT_TRUE(drawn.contains("품목4"));
    EXPECT_FALSE(drawn.contains("품목5"));
    EXPECT_EQ(drawn.count("2,310"), 2);   // 2,100 + 210 of all six lines, on both copies
    const FormRecorder r = record(PaperForm::Prt45, "M");
    // 2,100 has four digits in ten cells, so six are blank: the first digit starts at column 37,
    // one cell later than 23,000 does.
    EXPECT_EQ(at(r, 14, 37), QStringList{"2"});   // supply 2,100 in ten cells: 6 blanks
    EXPECT_EQ(at(r, 14, 22), QStringList{"6"});
}

TEST_F(PaperForms, TwentyLinesOnTheContinuousStatement)
{
    manyLines(20);
    const FormRecorder r = record(PaperForm::Prt42, "M");
    EXPECT_EQ(at(r, 34, 7), QStringList{"품목18"});
    EXPECT_TRUE(at(r, 35, 7).isEmpty());
    // The totals still cover all 20 lines: supply 21,000 and tax 2,100, with 23,100 together in
    // the header.
    EXPECT_EQ(at(r, 37, 54), QStringList{amount("21,000", 14)});   // 100 x (1 + ... + 20)
    EXPECT_EQ(at(r, 12, 74), QStringList{amount("23,100", 14)});
}

TEST_F(PaperForms, A4StatementPages)
{
    // Each page of the A4 statement holds 15 items, so 16 lines take 2 pages and 100 take 7, with
    // 품목91 (6·15 + 1) starting the last page.
    struct Case {
        int lines;
        int pages;
        QString firstOfLast;   // the first item of the last page
        const char* supply;
    } cases[] = {{15, 1, "품목1", "12,000"}, {16, 2, "품목16", "13,600"}, {90, 6, "품목76", "409,500"},
                 {100, 7, "품목91", "505,000"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        // Each case uses its own document number, so the lines added by earlier cases stay out of
        // its filter.
        const QString doc = QStringLiteral("P%1").arg(c.lines);
        manyLines(c.lines, doc);
        const FormRecorder r = record(PaperForm::Prt46, doc);
        EXPECT_EQ(r.pages, c.pages);
        for (int page = 1; page <= c.pages; ++page) {
            QStringList numbers, supply, first;
            for (const RecordedCell& cell : r.cells) {
                if (cell.page != page)
                    continue;
                if (cell.line == 2 && cell.column == 74)
                    numbers << cell.text;
                if (cell.line == 38 && cell.column == 12)
                    supply << cell.text.trimmed();
                if (cell.line == 15 && cell.column == 6)
                    first << cell.text;
            }
            // A page number of the form "n / m" appears only on documents with two or more pages.
            const QStringList pageNumber = c.pages >= 2 ? QStringList{QStringLiteral("%1 / %2").arg(page).arg(c.pages)}
                                                        : QStringList{};
            EXPECT_EQ(numbers, pageNumber) << page;
            // Every page prints the document's full supply total, for example 100·(1 + … + 16) =
            // 13,600 for 16 lines.
            EXPECT_EQ(supply, QStringList{c.supply}) << page;
            EXPECT_EQ(first, QStringList{QStringLiteral("품목%1").arg((page - 1) * 15 + 1)}) << page;
        }
        // Page 1's first item is recorded first, so the last entry found at that cell belongs to
        // the last page.
        EXPECT_EQ(at(r, 15, 6).last(), c.firstOfLast);
    }
}

TEST_F(PaperForms, A4StatementLineWithoutItemNamePrintsItsAmounts)
{
    line("N", "05", "01", "연필", "", 500, 2, 1000, 100);
    // A line without an item name still prints its amounts, and they count in the total: 1,000 +
    // 7,000 = 8,000.
    line("N", "05", "02", "", "", 0, 0, 7000, 700);
    const FormRecorder r = record(PaperForm::Prt46, "N");
    EXPECT_EQ(at(r, 16, 62), QStringList{amount("7,000", 14)});
    EXPECT_EQ(at(r, 38, 12), QStringList{amount("8,000", 14)});
    // With SGS_GDATE on, the item cell starts with the line's month and day and ends with its
    // spec.
    settings.SGS_GDATE = "Y";
    line("D", "03", "15", "연필", "HB", 500, 2, 1000, 100);
    EXPECT_EQ(at(record(PaperForm::Prt46, "D"), 15, 6), QStringList{"03.15 연필 HB"});
}

// ---- cuts of the party's texts ----

TEST_F(PaperForms, LongPartyTextsAreCutBetweenCharacters)
{
    // Business type and buyer name are set wider than their cells, to check that the cuts fall
    // between whole characters.
    knownDocument();
    ASSERT_TRUE(parties.goTop().ok());
    ASSERT_TRUE(parties.lockRecord().ok());
    // 20 bytes, an ASCII letter first: byte 16 is the first half of 아.
    ASSERT_TRUE(parties.setText("JHDOC07", "A가나다라마바사아자1").ok());
    ASSERT_TRUE(parties.setText("JHDOC03", "가나다라마바사아자차").ok());   // 20 bytes
    ASSERT_TRUE(parties.unlockRecord().ok());
    const FormRecorder r = record(PaperForm::Prt41);
    // Byte 16 would split a character, so the first line stops after 15 bytes, and the rest goes
    // to the line below.
    EXPECT_EQ(at(r, 11, 46), QStringList{"A가나다라마바사"});
    EXPECT_EQ(at(r, 12, 46), QStringList{"아자1"});
    EXPECT_EQ(at(r, 11, 63), QStringList{"문구"});
    // On the narrow form even this 16-byte name is cut, with its last character on the next line.
    settings.SGS_FRCOMP = "가나다라마바사아";   // 16 bytes
    const FormRecorder narrow = record(PaperForm::Prt43);
    EXPECT_EQ(at(narrow, 5, 18), QStringList{"가나다라마바사"});
    EXPECT_EQ(at(narrow, 6, 18), QStringList{"아"});
    EXPECT_EQ(at(narrow, 5, 62), QStringList{"가나다라마바사"});
    EXPECT_EQ(at(narrow, 6, 62), QStringList{"아자차"});
}

TEST_F(PaperForms, DocumentNumbersInCells)
{
    // A three-character number on the six cells of Prt47.
    line("123", "05", "01", "x", "", 1, 1, 1, 0);
    const FormRecorder r = record(PaperForm::Prt47, "123");
    QStringList cells;
    for (int column : {60, 63, 69, 72, 75, 78})
        cells << at(r, 0, column).value(0);
    // The number is right-aligned, so the first three cells are left empty.
    EXPECT_EQ(cells, (QStringList{"", "", "", "1", "2", "3"}));
}

// ---- failures ----

TEST_F(PaperForms, UnreadableLinesPrintNothingAndSayWhy)
{
    knownDocument();
    std::unique_ptr<PaperFormPrinter> p = printer(PaperForm::Prt45);
    // With the line table closed, Print must fail with a message and produce no canvas.
    lines.close();
    RecordingPrinters printers({"프린터"});
    ScopedPrinters use(printers);
    test::PrintAnswer answer("PRT", "현재위치");
    const xb::Status s = p->Print("세금계산서 인쇄");
    EXPECT_FALSE(s.ok());
    EXPECT_FALSE(messageOf(s).isEmpty());
    EXPECT_TRUE(printers.canvases.empty());
    // A table cut short under the open line set: its records cannot be read.
    ASSERT_TRUE(OpenTableJHDOCLST(dataDir(), lines, true, false).ok());
    p = printer(PaperForm::Prt45);
    QFile dbf(dataFile("JHDOCLST.DBF"));
    // Cutting 100 bytes off the file's end leaves records that can no longer be read while the
    // table is open.
    ASSERT_TRUE(dbf.resize(dbf.size() - 100));
    const xb::Status damaged = p->Print("세금계산서 인쇄");
    EXPECT_FALSE(damaged.ok());
    EXPECT_TRUE(messageOf(damaged).contains("문서의 품목을 읽지 못해 인쇄하지 않았습니다.")) << messageOf(damaged).toStdString();
    EXPECT_TRUE(printers.canvases.empty());
}

TEST_F(PaperForms, ACancelledPageSetUpPrintsNothing)
{
    manyLines(6);
    RecordingPrinters printers({"프린터"});
    ScopedPrinters use(printers);
    // The page setup is answered with the target "EXIT", which cancels the job after the six-line
    // question has been answered yes.
    SetPageSetupRunner([](TxPrtOn& job, const QString&) { job.Target = QStringLiteral("EXIT"); });
    messages.queueAnswer(true);
    EXPECT_TRUE(printer(PaperForm::Prt45, "M")->Print("세금계산서 인쇄").ok());
    // The runner is set globally, so it is reset here before the checks, which keeps it out of any
    // test that follows.
    SetPageSetupRunner({});
    EXPECT_TRUE(printers.canvases.empty());
    EXPECT_EQ(messages.count(), 1);   // the question came first; nothing after the cancel
}

// ---- the line window's printer, and each form on the PDF printer ----

TEST_F(PaperForms, EachFormOnThePdfPrinter)
{
    knownDocument();
    // Prints each paper document through PrintPaperDocument with the form number in the settings,
    // then reads page 1 of the PDF back as text.
    struct Case {
        PaperDocument document;
        const char* form;
        // For statement form "1" the check uses the total 25300 instead of a date.
        const char* date;   // as the form prints it, blanks and dots left out
    } cases[] = {
        {PaperDocument::Invoice, "0", "20240507"}, {PaperDocument::Invoice, "1", "20240507"},
        {PaperDocument::Invoice, "2", "20240507"}, {PaperDocument::Invoice, "3", "240507"},
        {PaperDocument::Statement, "0", "20240507"}, {PaperDocument::Statement, "1", "25300"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.form) + (c.document == PaperDocument::Invoice ? " invoice" : " statement"));
        const QString pdf = dataFile(QStringLiteral("form-%1-%2.pdf").arg(int(c.document)).arg(c.form));
        PdfPrinter pdfPrinter(pdf);
        ScopedPrinters use(pdfPrinter);
        test::PrintAnswer answer("PRT", "현재위치");
        SGSet s = settings;
        // SGS_SFORM and SGS_GFORM are both set, so the same number picks the form whichever
        // document is printed.
        s.SGS_SFORM = s.SGS_GFORM = c.form;
        ASSERT_TRUE(lines.setFilter(partyLinesFilter(PartyNumber("1"))).ok());
        ASSERT_TRUE(parties.goTop().ok());
        const xb::Status printed =
            PrintPaperDocument(c.document, lines, parties, PartyNumber("1"), {"A-00012", "2024.05.07", "영수"}, s);
        ASSERT_TRUE(printed.ok()) << printed.message();
        QProcess text;
        text.start("pdftotext", {"-layout", "-f", "1", "-l", "1", pdf, "-"});
        ASSERT_TRUE(text.waitForFinished(30000));
        QString out = QString::fromUtf8(text.readAllStandardOutput());
        EXPECT_TRUE(out.contains("가나상사")) << out.toStdString();
        // Blanks, commas and dots are removed so that 23,000 and 2024.05.07 compare as plain
        // digits whatever cells the form spreads them over.
        out.remove(QRegularExpression("[\\s,.]"));
        EXPECT_TRUE(out.contains("23000")) << out.toStdString();
        EXPECT_TRUE(out.contains(QString::fromUtf8(c.date))) << out.toStdString();
        // NQ_KEEP_PDF names a folder where each PDF is kept for looking at by hand.
        if (qEnvironmentVariableIsSet("NQ_KEEP_PDF"))
            QFile::copy(pdf, QStringLiteral("%1/form-%2-%3.pdf").arg(qEnvironmentVariable("NQ_KEEP_PDF")).arg(int(c.document)).arg(c.form));
    }
}

TEST_F(PaperForms, PartyValuesAtTheirFullWidthKeepToTheirCellsOnThePdf)
{
    knownDocument();
    // Every party value as wide as its field or settings box holds it, each of its own letters.
    const std::pair<const char*, const char*> party[] = {
        {"JHDOC03", "가나다라마바사아자차카타파하거너"},            // 32 bytes
        {"JHDOC04", "대표자성명여섯칠"},                            // 16
        {"JHDOC05", "부산광역시해운대구우동센텀중앙로구십칠번길일이삼사"}, // 50
        {"JHDOC06", "에이동천이백삼십사호센텀그린타워상가동쪽출입구옆문"}, // 50
        {"JHDOC07", "제조업도매및소매업서비스업건설업"},            // 32
        {"JHDOC09", "전자부품컴퓨터영상음향통신장비업"},            // 32
    };
    ASSERT_TRUE(parties.goTop().ok());
    ASSERT_TRUE(parties.lockRecord().ok());
    for (const auto& [field, value] : party)
        ASSERT_TRUE(parties.setText(field, QString::fromUtf8(value)).ok());
    ASSERT_TRUE(parties.unlockRecord().ok());
    settings.SGS_FRCOMP = QStringLiteral("좋은회사주식회사본점지점");   // 24 bytes
    settings.SGS_FRNAME = QStringLiteral("홍길동김씨");                 // 10
    settings.SGS_FRADDR1 = QStringLiteral("서울특별시중구세종대로일백십번지");  // 32
    settings.SGS_FRADDR2 = QStringLiteral("시청별관이층총무과행정지원센터앞");  // 32
    settings.SGS_FRUP = QStringLiteral("도소매및서비스정보통신출판방송업");  // 32
    settings.SGS_FRJONG = QStringLiteral("소프트웨어개발공급자문유지보수업");  // 32
    const QStringList values = {QString::fromUtf8(party[0].second), QString::fromUtf8(party[1].second),
                                QString::fromUtf8(party[2].second), QString::fromUtf8(party[3].second),
                                QString::fromUtf8(party[4].second), QString::fromUtf8(party[5].second),
                                settings.SGS_FRCOMP, settings.SGS_FRNAME, settings.SGS_FRADDR1,
                                settings.SGS_FRADDR2, settings.SGS_FRUP, settings.SGS_FRJONG};

    struct Box {
        double xMin, yMin, xMax, yMax;
        QString text;
    };
    for (const PaperDocument document : {PaperDocument::Invoice, PaperDocument::Statement}) {
        SCOPED_TRACE(document == PaperDocument::Invoice ? "KVPRT#45" : "KVPRT#46");
        const QString pdf = dataFile(document == PaperDocument::Invoice ? "wide-45.pdf" : "wide-46.pdf");
        PdfPrinter pdfPrinter(pdf);
        ScopedPrinters use(pdfPrinter);
        test::PrintAnswer answer("PRT", "현재위치");
        SGSet s = settings;
        s.SGS_SFORM = s.SGS_GFORM = "0";
        ASSERT_TRUE(lines.setFilter(partyLinesFilter(PartyNumber("1"))).ok());
        ASSERT_TRUE(parties.goTop().ok());
        ASSERT_TRUE(PrintPaperDocument(document, lines, parties, PartyNumber("1"), {"A-00012", "2024.05.07", "영수"}, s).ok());
        if (qEnvironmentVariableIsSet("NQ_KEEP_PDF"))
            QFile::copy(pdf, qEnvironmentVariable("NQ_KEEP_PDF") + "/" + QFileInfo(pdf).fileName());
        QProcess text;
        // -bbox puts each word on page 1 in a word element with its box in points, which the
        // expression below reads.
        text.start("pdftotext", {"-bbox", "-f", "1", "-l", "1", pdf, "-"});
        ASSERT_TRUE(text.waitForFinished(30000));
        const QString out = QString::fromUtf8(text.readAllStandardOutput());
        const QRegularExpression word(
            "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>");
        QList<Box> boxes;
        for (auto it = word.globalMatch(out); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            boxes.append({m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                          m.captured(4).toDouble(), m.captured(5)});
        }
        // Each party value is there, whole or cut after a whole character, in type no
        // smaller than the least readable one.
        for (const QString& value : values) {
            // A word of at least two characters that starts its value counts as found, so a value
            // cut after a whole character passes too.
            const auto found = std::find_if(boxes.cbegin(), boxes.cend(), [&](const Box& b) {
                return b.text.size() >= 2 && value.startsWith(b.text);
            });
            ASSERT_NE(found, boxes.cend()) << value.toStdString() << "\n" << out.toStdString();
            // A value shrunk to fit its cell may not be smaller than kLeastFittedPoints, with 0.1
            // allowed for pdftotext's rounding.
            EXPECT_GE(found->yMax - found->yMin, kLeastFittedPoints - 0.1) << found->text.toStdString();
        }
        // No two words on the page overprint each other.
        for (qsizetype i = 0; i < boxes.size(); ++i)
            for (qsizetype j = i + 1; j < boxes.size(); ++j) {
                const Box& a = boxes[i];
                const Box& b = boxes[j];
                // Two boxes overlap only when they cross by more than half a point on both axes,
                // so words that merely touch each other pass.
                const bool overlap = a.xMin < b.xMax - 0.5 && b.xMin < a.xMax - 0.5 && a.yMin < b.yMax - 0.5
                                     && b.yMin < a.yMax - 0.5;
                EXPECT_FALSE(overlap) << a.text.toStdString() << " over " << b.text.toStdString();
            }
    }
}

} // namespace
} // namespace nq
