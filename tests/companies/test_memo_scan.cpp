// The memo search: the words of a typed text, the letter case, a memo's row height,
// a memo file whose number no company has, an unreadable memo, the stop, and the
// jump to the memo's company.
#include "companies/form_kv_memo_scan.h"
#include "companies/memo_scan.h"

#include "common/data/person_keys.h"
#include "common/data/table_open.h"
#include "common/settings/data_folder.h"
#include "common/settings/file_picker.h"
#include "common/settings/messages.h"
#include "common/settings/settings_files.h"
#include "platform/shell_service.h"
#include "platform/text.h"
#include "support/side_fixture.h"
#include "support/table_fixture.h"
#include "support/window_controls.h"
#include "support/workbook_fixtures.h"

#include <QDir>
#include <QTemporaryDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressBar>
#include <QTableView>

using namespace nq;
using namespace nq::test;

// Each case is one split checked against its expected words. A blank after a comma stays at the
// front of the next word. A leading comma or a doubled comma yields an empty word. A trailing
// comma adds no word. A text with no comma comes back as one word with its outer blanks trimmed.
// An empty text gives no words.
TEST(MemoWords, TheTextSplitsAtEveryComma)
{
    const struct {
        const char* text;
        QStringList words;
    } cases[] = {
        {"거래,견적", {"거래", "견적"}},
        {"거래, 견적", {"거래", " 견적"}},     // the blank belongs to the second word
        {",거래", {"", "거래"}},               // an empty word, which no memo holds
        {"거래,,견적", {"거래", "", "견적"}},
        {"거래,", {"거래"}},                   // a final comma ends nothing
        {"  거래 견적  ", {"거래 견적"}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitMemoWords(QString::fromUtf8(c.text)), c.words) << c.text;
    // 150 commas would split into about as many empty words, but the list is expected to stop at
    // kMemoScanMaxWords, so a long typed text cannot grow the word list without bound.
    EXPECT_EQ(SplitMemoWords(QString(150, QLatin1Char(','))).size(), kMemoScanMaxWords);
}

// The name must be the table code, a '-', a number and the extension, with the letter case
// ignored. The key comes back in ManagementNumber form, so it compares equal to a company's stored
// KVM05. Another code or an empty number gives an empty key.
TEST(MemoWords, TheFileNameGivesTheNumber)
{
    EXPECT_EQ(MemoFileKey("KVC-17.TXT", "KVC"), ManagementNumber("17"));
    EXPECT_EQ(MemoFileKey("kvc-17.txt", "KVC"), ManagementNumber("17"));
    EXPECT_EQ(MemoFileKey("NQM-17.TXT", "KVC"), QString());
    EXPECT_EQ(MemoFileKey("KVC-.TXT", "KVC"), QString());
}

// The fixture builds a data folder with the installed tables, LOG and MEMO folders and pass-no-use
// "Y". It adds three companies numbered 1 to 3. It points the scan at the KVC fields, and its jump
// records only the number it is handed.
class MemoScan : public DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        createInstalledTables(dataDir());
        ASSERT_TRUE(QDir().mkpath(dataFile("LOG")));
        ASSERT_TRUE(WritePassNoUse("Y"));
        ASSERT_TRUE(QDir().mkpath(dataFile("MEMO")));
        // Numbers are stored in ManagementNumber form, the same form MemoFileKey returns, so memo
        // "KVC-n.TXT" finds company n and "KVC-99.TXT" finds none.
        for (int n : {1, 2, 3})
            addRecord("KVC.DBF", {{"KVM05", ManagementNumber(QString::number(n))},
                                  {"KVM01", QStringLiteral("업체%1").arg(n)}, {"KVC08", "대표"},
                                  {"KVM27", "02-111-2222"}, {"KVM22", "서울시"}});
        scan.TableCode = "KVC";
        scan.OpenTable = OpenTableKVC;
        scan.KeyField = "KVM05";
        scan.NameField = "KVM01";
        scan.InfoField = "KVC08";
        scan.Phone1Field = "KVM27";
        scan.Phone2Field = "KVM13";
        scan.Addr1Field = "KVM22";
        scan.Addr2Field = "KVM23";
        scan.OnJump = [this](QWidget*, const QString&, const QString& number, const QString&, const QString&,
                             const QString&) { jumped << number; };
    }

    // The memo file is written in CP949 through toCp949, under MEMO/ in the data folder.
    void memo(const char* name, const QString& text)
    {
        QFile f(dataFile(QStringLiteral("MEMO/") + name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(toCp949(text));
    }

    // "number:memo" of each listed hit, in list order.
    QStringList listed()
    {
        QStringList out;
        // Column 2 of a hit holds the company number and column 1 the memo text shown.
        const QStandardItemModel& m = scan.hits();
        for (int r = 0; r < m.rowCount(); ++r)
            out << m.index(r, 2).data().toString() + ":" + m.index(r, 1).data().toString();
        // Sorting makes each expected list independent of the order the files were scanned in.
        out.sort();
        return out;
    }

    // The asserts that follow each search rely on the F5 scan having finished by the time pressKey
    // returns.
    void search(const QString& text)
    {
        scan.searchEdit()->setText(text);
        pressKey(&scan, Qt::Key_F5);
    }

    MessageRecorder messages;
    FormKVMemoScan scan;
    QStringList jumped;
};

// Memo 1 holds both words in the typed case, memo 2 holds only "견적", and memo 3 holds "order" in
// lower case. So "견적,Order" finds only 1, and "order" finds only 3: a memo must contain every
// word, and the case must match.
TEST_F(MemoScan, EveryWordMustBeThereAsTyped)
{
    memo("KVC-1.TXT", "견적 Order 보냄\r\n");
    memo("KVC-2.TXT", "견적만\r\n");
    memo("KVC-3.TXT", "order 견적\r\n");
    showActive(&scan);
    search("견적,Order");
    EXPECT_EQ(listed(), QStringList{"1:견적 Order 보냄"});
    search("order");
    EXPECT_EQ(listed(), QStringList{"3:order 견적"});
    // The blank after the comma is part of the word.
    search("Order, 견적");
    EXPECT_EQ(listed(), QStringList{});
    search("견적, Order");
    EXPECT_EQ(listed(), QStringList{"1:견적 Order 보냄"});
    // The empty first word is still required, and no memo matches it, so an empty word is not
    // dropped from the search.
    search(",견적");
    EXPECT_EQ(listed(), QStringList{});
    // The found words are red in the memo column.
    search("Order");
    // UserRole + 1 of the memo cell carries the HTML form of the memo, in which each found word is
    // wrapped in a red span.
    const QString html = scan.hits().index(0, 1).data(Qt::UserRole + 1).toString();
    EXPECT_TRUE(html.contains("<span style=\"color:#ff0000\">Order</span>")) << html.toStdString();
}

// Memo 1 has seven lines, including one empty and one of blanks. The listed text keeps only its
// five non-blank lines, joined by '\n'. KVC-99 has no company 99, so it yields no row.
TEST_F(MemoScan, ARowGrowsWithItsMemoAndAnOwnerlessMemoIsLeftOut)
{
    memo("KVC-1.TXT", "거래 1\r\n\r\n거래 2\r\n   \r\n거래 3\r\n거래 4\r\n거래 5\r\n");
    memo("KVC-2.TXT", "거래\r\n");
    memo("KVC-99.TXT", "거래 없는 업체\r\n");
    showActive(&scan);
    search("거래");
    ASSERT_EQ(listed(), (QStringList{"1:거래 1\n거래 2\n거래 3\n거래 4\n거래 5", "2:거래"}));
    const QStandardItemModel& m = scan.hits();
    for (int r = 0; r < m.rowCount(); ++r)
        EXPECT_EQ(scan.grid()->rowHeight(r), m.index(r, 2).data().toString() == "1" ? 40 + 54 : 40);
    // The row's company, as the jump gets it.
    for (int r = 0; r < m.rowCount(); ++r)
        if (m.index(r, 2).data().toString() == "2") {
            // Column 3 holds the company text whose first line, trimmed, is the company name.
            EXPECT_EQ(m.index(r, 3).data().toString().split('\n').value(0).trimmed(), "업체2");
            // Making a cell of company 2's row current is what decides the number F3 passes to
            // OnJump.
            scan.grid()->setCurrentIndex(m.index(r, 1));
        }
    pressKey(&scan, Qt::Key_F3);
    EXPECT_EQ(jumped, QStringList{ManagementNumber("2")});
}

// onFileScanned is called with each file's index. Pressing Esc after the second file (index 1)
// stops the scan with two hits kept, the window still open and the progress bar hidden.
TEST_F(MemoScan, EscStopsASearchAndKeepsWhatWasFound)
{
    for (int n : {1, 2, 3})
        memo(QStringLiteral("KVC-%1.TXT").arg(n).toLatin1().constData(), "거래\r\n");
    showActive(&scan);
    scan.onFileScanned = [this](int index) {
        if (index == 1)
            pressKey(&scan, Qt::Key_Escape);
    };
    search("거래");
    EXPECT_FALSE(scan.searching());
    EXPECT_TRUE(scan.isVisible());
    EXPECT_FALSE(scan.progressBar()->isVisible());
    EXPECT_EQ(scan.hits().rowCount(), 2);

    // Closing while a search runs stops it first, then closes.
    scan.onFileScanned = [this](int index) {
        // A close during the first file stops the scan first: the one hit found so far stays in
        // the model, and the window ends up hidden.
        if (index == 0)
            scan.close();
    };
    search("거래");
    EXPECT_EQ(scan.hits().rowCount(), 1);
    EXPECT_FALSE(scan.isVisible());
}

// A directory path cannot be read as a memo. It still counts as a hit, is flagged unreadable, and
// its HTML carries the error line.
TEST(MemoMatch, AnUnreadableMemoIsListedWithItsErrorLine)
{
    QTemporaryDir dir;
    const MemoMatch match = MatchMemoFile(dir.path(), {"거래"});
    EXPECT_TRUE(match.hit);
    EXPECT_TRUE(match.unreadable);
    EXPECT_TRUE(match.html.contains("메모파일오류"));
}

// F7 saves the hits as a workbook. The picker records the proposed name and returns the test path.
// The one queued answer meets the single question asked. After the save come one completion
// message and one shell request.
TEST_F(MemoScan, TheListIsSavedAsAWorkbook)
{
    memo("KVC-1.TXT", "거래 1\r\n");
    showActive(&scan);
    search("거래");
    const QString path = dataFile("memo.xlsx");
    QString proposed;
    ScopedFilePicker picker([&](const FileRequest& r) {
        proposed = r.proposal;
        return path;
    });
    RecordingShellService shell;
    messages.queueAnswer(true);
    pressKey(&scan, Qt::Key_F7);
    EXPECT_TRUE(QFileInfo(proposed).fileName().startsWith("ZENTUQ-메모장-")) << proposed.toStdString();
    EXPECT_TRUE(QFile::exists(path));
    ASSERT_EQ(messages.count(), 1);
    EXPECT_TRUE(messages.lastText().startsWith("작업을 정상적으로 완료하였습니다.")) << messages.lastText().toStdString();
    EXPECT_EQ(shell.requests.size(), 1);
    // Sequence, company number and record position are number cells.
    const QStringList lines = test::openpyxlRows(path).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].startsWith("1|")) << lines[1].toStdString();
    EXPECT_TRUE(lines[1].endsWith("|1")) << lines[1].toStdString();
}
