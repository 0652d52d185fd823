// The company search (kinds, "/number", the continuous chain, the base filter, the
// remembered search), the sort dialog's keys, and the company card on the canvas
// and in a PDF.
#include "companies/company_search.h"
#include "companies/form_corp_seek.h"
#include "companies/form_corp_sort.h"
#include "companies/kv_prt21.h"

#include "common/data/person_keys.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "common/settings/settings_files.h"
#include "platform/text.h"
#include "print/print_canvas.h"
#include "support/print_answer.h"
#include "support/side_fixture.h"
#include "support/table_fixture.h"
#include "support/window_controls.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace nq;
using namespace nq::test;

namespace {

// Fixture with three companies: 12, then 13 with quote marks in its name and category B, then 14.
// Their search keys KVM65, KVM66 and KVM64 are written directly, so the searches run on known
// keys, not on keys made by saving.
class CompanySearch : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        createInstalledTables(dataDir());
        company("12", "대한상사", "A", "2024.01.01대한상사홍길동,01012345678,,,,,,", "Seoul중구1", "");
        company("13", "대한\"따옴\"상사", "B", "2024.01.01대한\"따옴\"상사,,,,,,,", "부산", "비고");
        company("14", "민국상사", "A", "2024.01.01민국상사,,,,,,,", "서울강남", "특기사항");
        ASSERT_TRUE(OpenTableKVC(GetDataFolder(), table, false, false).ok());
    }
    void company(const char* n, const QString& name, const char* category, const QString& k65, const QString& k66,
                 const QString& k64)
    {
        addRecord("KVC.DBF", {{"KVM05", ManagementNumber(n)}, {"KVM01", name}, {"KVM04", category},
                              {"KVM65", k65}, {"KVM66", k66}, {"KVM64", k64}});
    }
    QtTable table;
    MessageRecorder messages;
};

// "/12" reaches company 12 by number whether chained or not, while "/13" fails inside the category
// A base and "/99" fails. "대한" hits 12 and 13, and "상사" inside the base hits 12 and 14. Dashes are
// dropped from "010-1234", quotes stay, and an address matches whatever its case and spaces. Only
// a continuous search goes on to KVM66, KVM64 and KVM05 when KVM65 has no hit. Spaces typed for
// the Others kind are ignored.
TEST_F(CompanySearch, KindsNumbersAndTheContinuousChain)
{
    struct Case {
        const char* what;
        CorpSearchKind kind;
        QString text;
        QString base;
        bool continuous;
        SearchOutcome::Outcome outcome;
        const char* number;   // the company the table stands on
    };
    const QString onlyA = QStringLiteral("KVM04 = \"A\"");
    const Case cases[] = {
        {"/12", CorpSearchKind::Names, "/12", "", false, SearchOutcome::One, "12"},
        {"/12 continuous", CorpSearchKind::Names, "/12", "", true, SearchOutcome::One, "12"},
        {"/13 outside the base", CorpSearchKind::Names, "/13", onlyA, false, SearchOutcome::None, nullptr},
        {"/99", CorpSearchKind::Names, "/99", "", true, SearchOutcome::None, nullptr},
        {"name", CorpSearchKind::Names, "대한", "", false, SearchOutcome::Many, nullptr},
        {"name in the base", CorpSearchKind::Names, "상사", onlyA, false, SearchOutcome::Many, nullptr},
        {"phone with dashes", CorpSearchKind::Names, "010-1234", "", false, SearchOutcome::One, "12"},
        {"a quote as typed", CorpSearchKind::Names, "\"따옴\"", "", false, SearchOutcome::One, "13"},
        {"lower-case Latin address", CorpSearchKind::Addresses, "seoul 중구", "", false, SearchOutcome::One, "12"},
        {"chain to KVM66", CorpSearchKind::Names, "강남", "", true, SearchOutcome::One, "14"},
        {"no chain", CorpSearchKind::Names, "강남", "", false, SearchOutcome::None, nullptr},
        {"chain to KVM64", CorpSearchKind::Names, "특기", "", true, SearchOutcome::One, "14"},
        {"chain to KVM05", CorpSearchKind::Names, "13", "", true, SearchOutcome::One, "13"},
        {"free fields", CorpSearchKind::Others, "비 고", "", false, SearchOutcome::One, "13"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SearchOutcome r = SearchCompanies(table, c.kind, c.text, c.base, c.continuous);
        ASSERT_TRUE(r.status.ok()) << r.status.message();
        EXPECT_EQ(r.outcome, c.outcome);
        if (c.number) {
            EXPECT_EQ(table.text("KVM05"), ManagementNumber(c.number));
        }
    }
    // Each failure carries its own message. A blank search reports a count of 3, the record count,
    // since no filter narrows it.
    const SearchOutcome none = SearchCompanies(table, CorpSearchKind::Names, "/99", "", false);
    EXPECT_EQ(none.message, QString::fromUtf8(kCorpSearchNoNumber));
    const SearchOutcome blank = SearchCompanies(table, CorpSearchKind::Names, "  ", "", false);
    EXPECT_EQ(blank.message, QString::fromUtf8(kCorpSearchBlank));
    EXPECT_EQ(blank.count, 3);   // without a filter: the record count
}

// The planted settings describe an earlier search for 대한 standing on record 2, company 13. Opened
// with a category A base, the dialog restores the text but adds the base to the table's filter, so
// it stands on 12 instead. A single "/12" hit then accepts the dialog and resets COUNT to 0.
TEST_F(CompanySearch, ARememberedSearchComesBackInsideTheBaseFilter)
{
    // An earlier search over every company, and a filter planted in the settings.
    ASSERT_TRUE(WriteStringSetting("CorpSeek", "COUNT", "2").ok());
    ASSERT_TRUE(WriteStringSetting("CorpSeek", "SDATA", "대한").ok());
    ASSERT_TRUE(WriteStringSetting("CorpSeek", "QUERY", ".T.").ok());
    ASSERT_TRUE(WriteStringSetting("CorpSeek", "RECNO", "2").ok());
    ASSERT_TRUE(WriteFoundChoice("CorpSeek", 0).ok());
    FormCorpSeek seek(1, "KVM04 = \"A\"");
    seek.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&seek));
    EXPECT_EQ(seek.searchText(), "대한");
    EXPECT_TRUE(seek.table().filter().contains("KVM04 = \"A\"")) << seek.table().filter().toStdString();
    EXPECT_EQ(seek.table().text("KVM05"), ManagementNumber("12"));   // record 2 is outside
    // One hit closes the dialog with that company.
    seek.setSearchText("/12");
    seek.runSearch();
    EXPECT_EQ(seek.result(), QDialog::Accepted);
    const CorpChoice c = seek.current();
    EXPECT_EQ(c.CompanyName, "대한상사");
    EXPECT_EQ(ReadStringSetting("CorpSeek", "COUNT", "0"), "0");
}

// A miss leaves the dialog visible with kSearchNoMatch, while a single hit closes it, as the test
// above shows.
TEST_F(CompanySearch, NoHitKeepsTheWindowOpen)
{
    FormCorpSeek seek(0, QString());
    seek.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&seek));
    EXPECT_EQ(seek.searchText(), "_");   // the first opening on a PC
    seek.setSearchText("없는회사");
    seek.runSearch();
    EXPECT_TRUE(seek.isVisible());
    EXPECT_EQ(seek.message(), QString::fromUtf8(kSearchNoMatch));
}

// Each key both sets the order and closes a fresh sort dialog: digits 1, 5 and 9 pick their own
// order, and C also picks 9.
TEST_F(CompanySearch, SortKeysChooseAnOrderAndClose)
{
    struct Case {
        Qt::Key key;
        int order;
    };
    for (const Case& c : {Case{Qt::Key_1, 1}, Case{Qt::Key_5, 5}, Case{Qt::Key_9, 9}, Case{Qt::Key_C, 9}}) {
        FormCorpSort sort(table);
        sort.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&sort));
        QTest::keyClick(&sort, c.key);
        EXPECT_FALSE(sort.isVisible());
        EXPECT_EQ(table.order(), c.order);
    }
}

// Puts company 12, first by KVM05, under the card template and writes 39 x's and 가나다 into KVM33.
// The first Hangul character then takes bytes 40 and 41, so a 40-byte line can only keep it whole
// or drop it.
class CompanyCard : public CompanySearch {
protected:
    void SetUp() override
    {
        CompanySearch::SetUp();
        ASSERT_TRUE(QDir().mkpath(dataFile("sys")));
        ASSERT_TRUE(QFile::copy(NQ_SOURCE_DIR "/setup/templates/KVPRT#21.txt", dataFile("sys/KVPRT#21.txt")));
        ASSERT_TRUE(table.setOrder("KVM05").ok() && table.goTop().ok());
        ASSERT_TRUE(table.lockRecord().ok());
        // A Hangul character across byte 40 of head-office line 2.
        ASSERT_TRUE(table.setText("KVM33", QString(39, 'x') + "가나다").ok());
        ASSERT_TRUE(table.unlockRecord().ok() && table.commit().ok());
    }
    // Reads the template as CP949 and splits it at CRLF.
    QStringList templateLines() const
    {
        QFile f(dataFile("sys/KVPRT#21.txt"));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return fromCp949(f.readAll()).split(QStringLiteral("\r\n"));
    }
    // Writes company 12's memo file in CP949, for the card to read back.
    void writeMemo(const QByteArray& utf8)
    {
        ASSERT_TRUE(QDir().mkpath(dataFile("MEMO")));
        QFile f(dataFile("MEMO/KVC-12.TXT"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(toCp949(QString::fromUtf8(utf8)));
    }
};

// Without a memo the card has 35 lines. A two-line memo adds a heading at 33 and one line for each
// memo line, 38 in all. Seventy 'y' plus two Hangul characters make 74 bytes and print whole; with
// 75 'y', 한 takes bytes 76 and 77.
TEST_F(CompanyCard, LinesWithAndWithoutMemo)
{
    const QStringList t = templateLines();
    QStringList lines = KVPrt21::CardLines(t, table);
    ASSERT_EQ(lines.size(), 35);
    EXPECT_TRUE(lines.join('\n').contains("대한상사"));
    EXPECT_TRUE(lines.join('\n').contains(QString(39, 'x')));
    EXPECT_FALSE(lines.join('\n').contains("가나다"));
    EXPECT_FALSE(lines.join('\n').contains("메 모"));
    writeMemo("첫 줄\r\n" + QByteArray(70, 'y') + "한글\r\n");
    lines = KVPrt21::CardLines(t, table);
    ASSERT_EQ(lines.size(), 38);
    EXPECT_TRUE(lines[33].contains("메 모"));
    EXPECT_TRUE(lines[34].contains("첫 줄"));
    EXPECT_TRUE(lines[35].contains(QString(70, 'y') + "한글"));   // 74 bytes: whole
    writeMemo(QByteArray(75, 'y') + "한\r\n");
    lines = KVPrt21::CardLines(t, table);
    EXPECT_FALSE(lines[34].contains("한"));   // across byte 76: left out whole
}

// The card is printed twice. On a recorded canvas the test checks the spaced title and the memo
// text as drawn, and in a PDF it checks that the company name and memo come out as text.
TEST_F(CompanyCard, CardOnTheCanvasAndInAPdf)
{
    writeMemo("메모 첫 줄\r\n");
    {
        RecordingPrinters printers({"프린터"});
        ScopedPrinters use(printers);
        PrintAnswer answer("PRT", "현재위치");
        KVPrt21 card;
        card.DataSet = &table;
        card.PrintCompanyCard("업체카드 인쇄");
        ASSERT_EQ(printers.canvases.size(), 1u);
        QStringList drawn;
        for (const DrawnText& t : printers.canvases[0]->texts)
            drawn << t.text;
        EXPECT_TRUE(drawn.join('\n').contains("업   체   카   드")) << drawn.join('\n').toStdString();
        EXPECT_TRUE(drawn.join('\n').contains("메모 첫 줄"));
    }
    const QString pdf = dataFile("card.pdf");
    PdfPrinter printer(pdf);
    ScopedPrinters use(printer);
    PrintAnswer answer("PRT", "현재위치");
    KVPrt21 card;
    card.DataSet = &table;
    card.PrintCompanyCard("업체카드 인쇄");
    QProcess text;
    text.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString out = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(out.contains("대한상사")) << out.toStdString();
    EXPECT_TRUE(out.contains("메모 첫 줄")) << out.toStdString();
    QFile::copy(pdf, "/tmp/i30_card.pdf");
}

// With the template removed, printing shows one message and makes no canvas, so the page is never
// set up.
TEST_F(CompanyCard, NoTemplateStopsBeforeThePageSetUp)
{
    QFile::remove(dataFile("sys/KVPRT#21.txt"));
    RecordingPrinters printers({"프린터"});
    ScopedPrinters use(printers);
    KVPrt21 card;
    card.DataSet = &table;
    card.PrintCompanyCard("업체카드 인쇄");
    EXPECT_TRUE(printers.canvases.empty());
    ASSERT_EQ(messages.count(), 1);
    EXPECT_TRUE(messages.texts()[0].contains("출력양식이 존재하지않습니다"));
}

} // namespace
