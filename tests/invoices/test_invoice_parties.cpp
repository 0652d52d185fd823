// The parties and their lines: only party rows are seen, a renumbered party takes its
// lines along (or nothing changes), a delete stopped by a lock takes nothing, and
// a document prints exactly its own lines.
#include "common/data/invoice_tables.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/module_hooks.h"
#include "common/settings/messages.h"
#include "invoices/form_sg_item.h"
#include "invoices/form_sg_main.h"
#include "invoices/invoice_parties.h"
#include "invoices/paper_print.h"
#include "support/seats.h"
#include "support/table_fixture.h"
#include "support/window_controls.h"
#include "xbase/environment.h"
#include "xbase/lock_wait.h"

#include <QDir>
#include <QFile>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace nq {
namespace {

using test::click;
using test::pressKey;

// Each test gets an empty party table (JHDOC) and line table (JHDOCLST), both opened. The helpers
// below append committed rows to them, and every number goes through PartyNumber so it is compared
// in stored form.
class Parties : public test::DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        test::createTable(dataFile("JHDOC.DBF"), invoicePartyFields());
        test::createTable(dataFile("JHDOCLST.DBF"), invoiceLineFields());
        ASSERT_TRUE(OpenTableJHDOC(dataDir(), parties, true, false).ok());
        ASSERT_TRUE(OpenTableJHDOCLST(dataDir(), lines, true, false).ok());
    }
    // A kind of "C" marks a company's business-details row, which shares its number with a party
    // but is not one.
    void party(const QString& number, const QString& name, const QString& kind = {})
    {
        ASSERT_TRUE(parties.append().ok());
        ASSERT_TRUE(parties.setText("JHDOC01", PartyNumber(number)).ok());
        ASSERT_TRUE(parties.setText("JHDOC03", name).ok());
        ASSERT_TRUE(parties.setText("JHDOC35", kind).ok());
        ASSERT_TRUE(parties.unlockRecord().ok());
        ASSERT_TRUE(parties.commit().ok());
    }
    void line(const QString& number, const QString& doc, const QString& item)
    {
        ASSERT_TRUE(lines.append().ok());
        ASSERT_TRUE(lines.setText("LST01", PartyNumber(number)).ok());
        ASSERT_TRUE(lines.setText("LST02", doc).ok());
        ASSERT_TRUE(lines.setText("LST13", item).ok());
        ASSERT_TRUE(lines.unlockRecord().ok());
        ASSERT_TRUE(lines.commit().ok());
    }
    // Counts, by scanning the whole line table from the top, the lines whose LST01 equals the
    // party's stored number. The table's position moves. The loop also ends on a failed step.
    int linesOf(const QString& number)
    {
        int n = 0;
        for (xb::Status s = lines.goTop(); s && !lines.eof(); s = lines.skip())
            n += lines.text("LST01") == PartyNumber(number);
        return n;
    }
    // Places the party table, in JHDOC01 order, on the party row for the number, and fails the
    // test if there is none.
    void onParty(const QString& number)
    {
        ASSERT_TRUE(parties.setOrder("JHDOC01").ok());
        const xb::Result<bool> found = SeekParty(parties, PartyNumber(number));
        ASSERT_TRUE(found.ok() && *found);
    }
    // Renumbers the current party under its record lock. A failed lock returns before anything is
    // written. The unlock's outcome is ignored, and the status of the write, which also moves the
    // lines, is returned.
    xb::Status renumber(const QString& to)
    {
        if (xb::Status s = parties.lockRecord(); !s)
            return s;
        const xb::Status s = WritePartyWithLines(parties, [&](QtTable& t) { return t.setText("JHDOC01", PartyNumber(to)); });
        std::ignore = parties.unlockRecord();   // the test reads the outcome from the tables
        return s;
    }
    QtTable parties;
    QtTable lines;
    MessageRecorder messages;
};

TEST_F(Parties, OnlyPartyRowsAndWholeKeys)
{
    party("12", "사업자정보", "C");   // a company's business details
    // The business row under 12 is not a party row, so it is not found.
    EXPECT_FALSE(*SeekParty(parties, PartyNumber("12")));
    party("123", "가나상사");
    // Party 123 does not answer for 12: the key must match whole.
    EXPECT_FALSE(*SeekParty(parties, PartyNumber("12")));
    EXPECT_TRUE(CheckPartyNumber(PartyNumber("12"), parties).ok());
    party("12", "다라상사");
    ASSERT_TRUE(parties.go(1).ok());   // saving another record: the business row
    // Once a real party 12 exists, the number is taken even though the current record is the
    // business row.
    const xb::Status taken = CheckPartyNumber(PartyNumber("12"), parties);
    EXPECT_FALSE(taken.ok());
    EXPECT_EQ(messageOf(taken), QString::fromUtf8(kPartyNumberTaken));
}

TEST_F(Parties, ARenumberedPartyTakesItsLinesAndLeavesOthers)
{
    party("12", "사업자정보", "C");
    party("12", "가나상사");
    line("12", "1", "a");
    line("12", "2", "b");
    line("13", "1", "c");
    onParty("12");
    ASSERT_TRUE(renumber("77").ok());
    EXPECT_EQ(linesOf("77"), 2);
    EXPECT_EQ(linesOf("12"), 0);
    EXPECT_EQ(linesOf("13"), 1);
    // This key adds the kind letter to the number, so it reaches the business row that SeekParty
    // skips.
    ASSERT_TRUE(parties.seek(PartyNumber("12") + "C").ok());
    EXPECT_EQ(parties.trimmed("JHDOC03"), "사업자정보");   // the business details keep their number
}

TEST_F(Parties, DeleteTakesTheLinesFirstAndOnlyThisPartys)
{
    party("12", "사업자정보", "C");
    party("12", "가나상사");
    party("1", "하나");
    for (const char* doc : {"1", "2", "3"})
        line("12", doc, "x");
    line("1", "1", "y");
    onParty("12");
    // Only party 12's three lines go. The line of party 1, whose number is a prefix of 12, stays,
    // and so does the business row.
    ASSERT_TRUE(DeletePartyWithLines(parties).status.ok());
    EXPECT_EQ(linesOf("12"), 0);
    EXPECT_EQ(linesOf("1"), 1);
    EXPECT_FALSE(*SeekParty(parties, PartyNumber("12")));
    ASSERT_TRUE(parties.seek(PartyNumber("12") + "C").ok());
    EXPECT_EQ(parties.trimmed("JHDOC03"), "사업자정보");
}

// The second seat: holds the line of document "2" (NQ_SG_HOLD "line") or the party
// (NQ_SG_HOLD "party") until told to let it go. "renumber" gives party 12 the number
// 77 at once; "renumber-held" holds party 77 and, once told, gives it 78.
TEST(PartySeat, HoldsARecord)
{
    // Run on its own, this test skips. The lock tests start it as a second process, with
    // NQ_SG_DATA pointing at their data folder.
    const QString data = QString::fromLocal8Bit(qgetenv("NQ_SG_DATA"));
    if (data.isEmpty())
        GTEST_SKIP() << "started by the lock tests";
    QtTable held;
    const QByteArray hold = qgetenv("NQ_SG_HOLD");
    if (hold.startsWith("renumber")) {
        const bool wait = hold == "renumber-held";
        ASSERT_TRUE(OpenTableJHDOC(data, held, false, false).ok());
        ASSERT_TRUE(held.setOrder("JHDOC01").ok());
        ASSERT_TRUE(*SeekParty(held, PartyNumber(wait ? "77" : "12")));
        ASSERT_TRUE(held.lockRecord().ok());
        if (wait) {
            // The held file tells the first process that the lock is taken, and the wait ends when
            // that process creates release. After 60 s of waiting the seat fails.
            test::touchFile(data + "/held");
            ASSERT_TRUE(test::waitForFile(data + "/release", 60000));
        }
        const xb::Status s = WritePartyWithLines(
            held, [&](QtTable& t) { return t.setText("JHDOC01", PartyNumber(wait ? "78" : "77")); });
        ASSERT_TRUE(s.ok()) << s.message();
        ASSERT_TRUE(held.unlockRecord().ok());
        return;
    }
    if (hold == "party") {
        ASSERT_TRUE(OpenTableJHDOC(data, held, false, false).ok());
        ASSERT_TRUE(held.setOrder("JHDOC01").ok());
        ASSERT_TRUE(*SeekParty(held, PartyNumber("12")));
    } else {
        ASSERT_TRUE(OpenTableJHDOCLST(data, held, false, false).ok());
        for (xb::Status s = held.goTop(); s && !held.eof(); s = held.skip())
            if (held.trimmed("LST02") == "2")
                break;
    }
    ASSERT_TRUE(held.lockRecord().ok());
    test::touchFile(data + "/held");
    ASSERT_TRUE(test::waitForFile(data + "/release", 60000));
    ASSERT_TRUE(held.unlockRecord().ok());
}

// hold() fills party 12 with three lines, places the table on it, starts a seat holding what it
// names, and waits up to 30 s for the held file, printing the seat's output if it never comes.
// release() creates the release file and expects the seat to exit with code 0.
class LockedRecord : public Parties {
protected:
    void hold(const char* what)
    {
        party("12", "가나상사");
        for (const char* doc : {"1", "2", "3"})
            line("12", doc, "x");
        onParty("12");
        seat_ = test::startSeat("PartySeat.HoldsARecord", {{"NQ_SG_DATA", dataDir()}, {"NQ_SG_HOLD", what}});
        ASSERT_TRUE(test::waitForFile(dataDir() + "/held", 30000)) << seat_->readAll().toStdString();
    }
    void release()
    {
        test::touchFile(dataDir() + "/release");
        ASSERT_TRUE(seat_->waitForFinished(30000));
        EXPECT_EQ(seat_->exitCode(), 0) << seat_->readAll().toStdString();
    }
    std::unique_ptr<QProcess> seat_;
};

TEST_F(LockedRecord, ARenumberLeavesAllAsItWas)
{
    hold("line");
    const int timeout = xb::environment().lockTimeoutMs;
    // The global lock wait is cut to 200 ms, so the renumber fails fast on the held line. It is
    // restored before release, because EXPECT_FALSE does not end the test.
    xb::environment().lockTimeoutMs = 200;
    EXPECT_FALSE(renumber("77").ok());
    xb::environment().lockTimeoutMs = timeout;
    release();
    EXPECT_EQ(linesOf("12"), 3);
    EXPECT_EQ(linesOf("77"), 0);
    // Reread before the check, so the number compared is the stored one.
    ASSERT_TRUE(parties.reread().ok());
    EXPECT_EQ(parties.text("JHDOC01"), PartyNumber("12"));
}

// Whichever record the other seat holds, the delete takes nothing, says so, and
// goes through once the record is free.
TEST_F(LockedRecord, ADeleteTakesAllOrNothing)
{
    for (const char* what : {"line", "party"}) {
        SCOPED_TRACE(what);
        hold(what);
        // The party's own handle waits briefly, and the lines' handle takes its wait.
        xb::setLockWait(parties.engine(), 200);
        // Tried while the other seat still holds its record. The check comes after release, so the
        // seat ends even when the check fails.
        const OwnerDelete stopped = DeletePartyWithLines(parties);
        release();
        EXPECT_EQ(stopped.status.kind(), xb::ErrorKind::Busy);
        EXPECT_TRUE(stopped.untouched);
        EXPECT_TRUE(DeleteFailedMessage(stopped, "업체정보와 발행내역은")
                        .startsWith("다른 곳에서 이 자료를 사용하고 있어 삭제하지 못했습니다.\r아무것도 삭제하지 "
                                    "않았습니다. 업체정보와 발행내역은 모두 그대로 있습니다."));
        EXPECT_EQ(linesOf("12"), 3);
        // Placed on the party again before the delete that must now go through.
        onParty("12");
        ASSERT_TRUE(DeletePartyWithLines(parties).status.ok());
        EXPECT_EQ(linesOf("12"), 0);
        EXPECT_FALSE(*SeekParty(parties, PartyNumber("12")));
        // The signal files are removed so the next pass's hold() waits for a fresh held file
        // instead of finding the old one.
        ASSERT_TRUE(QFile::remove(dataDir() + "/held") && QFile::remove(dataDir() + "/release"));
    }
}

// The line editor saves a line under the number its party holds at the save, read
// under the party's lock: after another PC renumbered the party while the editor was
// open, and while another PC renumbers it (the save waits for the party, then takes
// the new number; the renumbering waits for no line of this PC's).
TEST_F(LockedRecord, ALineTakesThePartysNumberAsItIsWhenSaved)
{
    party("12", "가나상사");
    for (const char* doc : {"1", "2", "3"})
        line("12", doc, "x");
    onParty("12");
    FormSGItem w;
    // The editor starts with number 12, and the seat below then renumbers that party to 77.
    w.PartyNumber = PartyNumber("12");
    w.PartyName = "가나상사";
    w.PartySet = &parties;
    test::showActive(&w);
    // F2 starts a new line with the caret in the box that takes the document number; the item is
    // typed and F12 saves.
    const auto addLine = [&](const char* doc) {
        pressKey(&w, Qt::Key_F2);
        QTest::keyClicks(QApplication::focusWidget(), doc);
        test::typeInto(&w, "xEditLST13", "볼펜");
        pressKey(&w, Qt::Key_F12);
    };

    // The renumber seat gives party 12 the number 77 at once and exits, taking the three lines
    // along.
    auto seat = test::startSeat("PartySeat.HoldsARecord", {{"NQ_SG_DATA", dataDir()}, {"NQ_SG_HOLD", "renumber"}});
    ASSERT_TRUE(seat->waitForFinished(30000));
    ASSERT_EQ(seat->exitCode(), 0) << seat->readAll().toStdString();
    ASSERT_EQ(linesOf("77"), 3);
    // The editor still holds 12, yet the new line is saved under 77, and the editor takes 77 and
    // counts four lines.
    addLine("4");
    EXPECT_EQ(messages.texts(), QStringList());
    EXPECT_EQ(linesOf("77"), 4);
    EXPECT_EQ(linesOf("12"), 0);
    EXPECT_EQ(w.PartyNumber, PartyNumber("77"));
    EXPECT_EQ(test::control<QLabel>(&w, "LabelCount")->text(), "4 건");

    // This time the seat holds party 77 locked and waits for release before giving it 78.
    seat_ = test::startSeat("PartySeat.HoldsARecord", {{"NQ_SG_DATA", dataDir()}, {"NQ_SG_HOLD", "renumber-held"}});
    ASSERT_TRUE(test::waitForFile(dataDir() + "/held", 30000)) << seat_->readAll().toStdString();
    {
        // watch creates the release file when the save is seen waiting, and told() reports that it
        // did. The save therefore waits for the party, and the seat can then go on.
        test::TouchWhenWaiting watch(dataDir() + "/release");
        addLine("5");
        EXPECT_TRUE(watch.told());
    }
    ASSERT_TRUE(seat_->waitForFinished(30000));
    EXPECT_EQ(seat_->exitCode(), 0) << seat_->readAll().toStdString();
    EXPECT_EQ(messages.texts(), QStringList());
    // Four lines moved by the seat and the new one all stand under 78.
    EXPECT_EQ(linesOf("78"), 5);
    EXPECT_EQ(linesOf("77"), 0);
    EXPECT_EQ(w.table().text("LST01"), PartyNumber("78"));
    EXPECT_EQ(w.table().trimmed("LST02"), "5");
    w.reject();
}

// ---- printing a document ----

struct Recorded {
    // What the replaced printer saw: the form it was asked for and the items of the lines it was
    // given.
    PaperForm form = PaperForm::None;
    QStringList items;
};

// Parties 12 and 13 with line document numbers chosen to trip loose matching: "1" beside "10" and
// "1A", party 13's own "1", and numbers holding double and single quotes. The printer is replaced
// by a recorder, and the line table is left filtered to party 12 and placed on its last row.
class Printing : public Parties {
protected:
    void SetUp() override
    {
        Parties::SetUp();
        party("12", "가나상사");
        party("13", "다라상사");
        line("12", "1", "one");
        line("12", "10", "ten");
        line("12", "1A", "one-a");
        line("13", "1", "other");
        line("12", "a\"b", "dq");
        line("12", "c'd", "sq");
        line("12", "9", "nine");
        onParty("12");
        // Walks job.LineSet from the top, so the recorded items are exactly the rows the print
        // lets through.
        setPaperPrinter([this](PaperPrintJob& job) {
            recorded.form = job.form;
            for (xb::Status s = job.LineSet->goTop(); s && !job.LineSet->eof(); s = job.LineSet->skip())
                recorded.items << job.LineSet->trimmed("LST13");
            return xb::Status();
        });
        ASSERT_TRUE(lines.setFilter(partyLinesFilter(PartyNumber("12"))).ok());
        ASSERT_TRUE(lines.goBottom().ok());
    }
    void TearDown() override
    {
        // Puts back a printer that does nothing, so the recorder, which captures this fixture, is
        // not called after the fixture is gone.
        setPaperPrinter([](PaperPrintJob&) { return xb::Status(); });
        Parties::TearDown();
    }
    Recorded recorded;
};

// Document "1" prints only "one": not "10", "1A" or party 13's "1". " 10 " is trimmed to match
// "10". Quotes inside a number match as written. A blank number and the unknown "77" print nothing
// and return their messages.
TEST_F(Printing, ExactlyThisPartysLinesOfThisNumber)
{
    SGSet settings = LoadSGMainSettings();
    struct Case {
        const char* number;
        QStringList items;
        const char* message;
    } cases[] = {
        {"1", {"one"}, ""},
        {" 10 ", {"ten"}, ""},
        {"a\"b", {"dq"}, ""},
        {"c'd", {"sq"}, ""},
        {"", {}, kDocNumberBlank},
        {"77", {}, kDocNumberUnknown},
    };
    const std::uint32_t stood = lines.recNo();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        recorded = {};
        const xb::Status s = PrintPaperDocument(PaperDocument::Invoice, lines, parties, PartyNumber("12"),
                                                {c.number, "2024.05.01", "영수"}, settings);
        // A successful print must carry no message; a failed one must carry the case's message.
        EXPECT_EQ(messageOf(s), s.ok() ? QString() : QString::fromUtf8(c.message));
        EXPECT_EQ(recorded.items, c.items);
        // After each print, the line table's record and filter are as they were before it.
        EXPECT_EQ(lines.recNo(), stood);
        EXPECT_EQ(lines.filter(), partyLinesFilter(PartyNumber("12")));
    }
    // SGS_SFORM 5 stops the invoice with its message and prints nothing. The statement below still
    // prints on Prt46 with the same settings.
    settings.SGS_SFORM = "5";
    recorded = {};
    const xb::Status s = PrintPaperDocument(PaperDocument::Invoice, lines, parties, PartyNumber("12"),
                                            {"1", "2024.05.01", "영수"}, settings);
    EXPECT_EQ(messageOf(s), unknownInvoiceFormMessage("5"));
    EXPECT_TRUE(recorded.items.isEmpty());
    ASSERT_TRUE(PrintPaperDocument(PaperDocument::Statement, lines, parties, PartyNumber("12"),
                                   {"9", "2024.05.01", "청구"}, settings).ok());
    EXPECT_EQ(recorded.form, PaperForm::Prt46);
}

// ---- the window ----

TEST_F(Parties, F9TakesOverACompanyThatHasBusinessDetails)
{
    party("        55", "사업자정보", "C");
    // Closed so that the window opens the tables itself.
    parties.close();
    lines.close();
    ScopedModuleHooks hooks;
    // Stands in for the company picker, returning company 55 as chosen.
    hooks->pickCompany = [](QWidget*) {
        CompanyChoice c;
        c.chosen = true;
        c.number = "        55";
        c.name = "가나상사";
        c.representative = "홍길동";
        c.address1 = "서울";
        c.address2 = "1층";
        return c;
    };
    FormSGMain window;
    window.FromMainMenu = true;
    test::showActive(&window);
    // The business row counts in recordCount, but the window stands at eof, showing no party.
    EXPECT_EQ(window.table().recordCount(), 1u);   // the business row is there, not shown
    EXPECT_TRUE(window.table().eof());
    // F9 takes over the picked company and F12 saves it as a party row with an empty kind.
    pressKey(&window, Qt::Key_F9);
    pressKey(&window, Qt::Key_F12);
    EXPECT_EQ(messages.count(), 0) << messages.lastText().toStdString();
    EXPECT_EQ(window.table().trimmed("JHDOC03"), "가나상사");
    EXPECT_TRUE(window.table().trimmed("JHDOC35").isEmpty());
    // F4 deletes the new party, with the question answered yes, and the window is back at eof.
    messages.queueAnswer(true);
    pressKey(&window, Qt::Key_F4);
    EXPECT_TRUE(window.table().eof());
    window.close();
    // Read back through a new handle, the first record is still the business row, kind C: the
    // delete took only the party.
    QtTable all;
    ASSERT_TRUE(OpenTableJHDOC(dataDir(), all, false, false).ok());
    ASSERT_TRUE(all.goTop().ok());
    EXPECT_EQ(all.trimmed("JHDOC03"), "사업자정보");
    EXPECT_EQ(all.trimmed("JHDOC35"), "C");
}

// FromMainMenu is left as constructed, and the F9 button is then disabled.
TEST_F(Parties, OpenedOutsideTheMenuOffersNoImport)
{
    parties.close();
    lines.close();
    FormSGMain window;
    test::showActive(&window);
    EXPECT_FALSE(test::control<QPushButton>(&window, "업체관리에서 업체자료 가져오기[F9]")->isEnabled());
}

} // namespace
} // namespace nq
