// The register's documents without a screen: numbers offered and kept apart (also
// between two processes), lines packed into the first slots and carried to a new
// number, a save stopped by another seat's lock leaving the document as it was, a
// document another seat deleted neither changed nor deleted again, and a document read
// for printing with its adjusted amounts and summary line.
#include "common/data/invoice_tables.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "invoices/register_document.h"
#include "support/seats.h"
#include "support/table_fixture.h"
#include "xbase/environment.h"
#include "xbase/lock_wait.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace nq {
namespace {

// Builds one line whose supply is price times quantity and whose VAT is a tenth of that by integer
// division, so the defaults give supply 1000 and VAT 100; the fixed date leaves lines differing
// only by name, price and quantity.
RegisterLine item(const QString& name, long long price = 1000, long long quantity = 1)
{
    RegisterLine l;
    l.date = QStringLiteral("2024.05.01");
    l.item = name;
    l.price = price;
    l.quantity = quantity;
    l.supply = price * quantity;
    l.vat = l.supply / 10;
    return l;
}

// Turns item names into the editor's row list, position for position: a non-empty name becomes a
// line from item with default amounts, an empty one a gap, so {"a", "", "c"} is three rows with
// the middle one missing.
QVector<std::optional<RegisterLine>> rows(std::initializer_list<const char*> items)
{
    QVector<std::optional<RegisterLine>> r;
    for (const char* i : items)
        r << (*i ? std::optional<RegisterLine>(item(QString::fromUtf8(i))) : std::nullopt);
    return r;
}

// Writes both tables empty with the register's own field lists; the next-number test calls it
// again after closing its handles so each case starts from nothing.
void createRegister(const QString& folder)
{
    test::createTable(folder + "/KVTAX.DBF", registerHeaderFields());
    test::createTable(folder + "/KVTAXB.DBF", registerLineFields());
}

// Saves a new document, asking for the next free number as often as another seat
// took the one offered.
SaveOutcome saveNew(QtTable& headers, QtTable& lines, QString number, const QVector<std::optional<RegisterLine>>& r,
                    int* retries = nullptr)
{
    // Each pass saves under the current number; only a numberTaken outcome goes round again, with
    // the number NextDocumentNumber now gives for the headers' folder, so a seat that lost the
    // race ends on the next free number.
    for (;;) {
        // The braced fields, as change below also uses them: new or not, the present number, the
        // number to save under, the rows, and a callback writing more header fields, here KVTAX05,
        // whose status goes back to the save.
        SaveOutcome out = SaveInvoice(headers, lines, {true, number, number, r, [](QtTable& t) {
                                                           return t.setText("KVTAX05", "가나상사");
                                                       }});
        if (!out.numberTaken)
            return out;
        if (retries)
            ++*retries;
        number = *NextDocumentNumber(headers.folder());
    }
}

// Each test gets its own data folder with the two tables created empty and opened, so numbers and
// lines do not carry over between tests.
class Register : public test::DataFolderTest {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        createRegister(dataDir());
        // A fatal failure here ends SetUp, and the test body does not run on tables that failed to
        // open.
        ASSERT_TRUE(OpenTableKVTAX(dataDir(), headers, true, false).ok());
        ASSERT_TRUE(OpenTableKVTAXB(dataDir(), lines, true, false).ok());
    }
    // A header without rows, saved through saveNew, so the number could move on if taken; the
    // fresh tables of each test keep the asked number free.
    void header(const QString& number)
    {
        ASSERT_TRUE(saveNew(headers, lines, number, {}).status.ok());
    }
    // "slot:item" of every live line of the number, in slot order.
    QStringList linesOf(const QString& number)
    {
        // Walks the whole line table in KVTAXB01 order and compares KVTAXB01 with the padded
        // stored number, so "12" matches its padded form while "7" does not match "70"; each hit
        // gives KVTAXB02 as the slot and KVTAXB04 trimmed as the item, e.g. "2:c".
        QStringList found;
        // An EXPECT rather than an ASSERT, since the helper returns a value; a failed order still
        // lets the scan run and both failures show.
        EXPECT_TRUE(lines.setOrder("KVTAXB01").ok());
        // The scan ends on the first failed move as well as at end of file.
        for (xb::Status s = lines.goTop(); s && !lines.eof(); s = lines.skip())
            if (lines.text("KVTAXB01") == DocumentNumber(number))
                found << lines.text("KVTAXB02") + ":" + lines.trimmed("KVTAXB04");
        return found;
    }
    // FindDocument gives a record number, 0 when no header has the number; the header cursor is
    // moved there because change and DeleteDocument act on the current header record.
    void onDocument(const QString& number)
    {
        const xb::Result<std::uint32_t> at = FindDocument(headers, number);
        ASSERT_TRUE(at.ok() && *at != 0) << number.toStdString();
        ASSERT_TRUE(headers.go(*at).ok());
    }
    // Edits the document under the header cursor: its present number is read from KVTAX01, so
    // onDocument has to come first, and no header callback is passed.
    SaveOutcome change(const QString& to, const QVector<std::optional<RegisterLine>>& r)
    {
        return SaveInvoice(headers, lines, {false, headers.text("KVTAX01"), to, r, {}});
    }
    QtTable headers;
    QtTable lines;
};

TEST_F(Register, NextNumberIsFreeAndKeepsItsWidth)
{
    // Each case lists the numbers already stored and the number expected next.
    struct Case {
        QStringList stored;
        const char* next;
    } cases[] = {
        {{}, "1000-00001"},
        {{"1000-00098", "1000-00099"}, "1000-00100"},
        {{"9", "10"}, "11"},   // "9" sorts last; "10" is taken
        {{"A7", "A8"}, "A9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.next);
        // The handles are closed before createRegister rewrites the files and reopened after, so
        // each case sees only its own stored numbers.
        headers.close();
        lines.close();
        createRegister(dataDir());
        ASSERT_TRUE(OpenTableKVTAX(dataDir(), headers, true, false).ok());
        ASSERT_TRUE(OpenTableKVTAXB(dataDir(), lines, true, false).ok());
        for (const QString& n : c.stored)
            header(n);
        // NextDocumentNumber takes the folder, not an open handle, so it reads what these saves
        // wrote; e.g. after "1000-00099" it gives "1000-00100", the five-digit width kept.
        const xb::Result<QString> next = NextDocumentNumber(dataDir());
        ASSERT_TRUE(next.ok());
        EXPECT_EQ(*next, QString::fromLatin1(c.next));
    }
}

TEST_F(Register, ShortNumbersAreStoredPaddedWithTheirLineKeys)
{
    // The leading blank is dropped and KVTAX01 holds the number left-aligned in ten characters,
    // the same padded form linesOf matches.
    ASSERT_TRUE(saveNew(headers, lines, " 12", rows({"a"})).status.ok());
    EXPECT_EQ(headers.text("KVTAX01"), "12        ");
    EXPECT_EQ(linesOf("12"), QStringList{"1:a"});
    // LineKey is the padded number followed by one character for the slot.
    EXPECT_EQ(LineKey("12", 19), "12        K");
    // DocumentSearchKey joins the trimmed number, the registration number without dashes and the
    // name without blanks, separated by commas.
    EXPECT_EQ(DocumentSearchKey("12        ", "123-45-67890", "가나 상사"), "12,1234567890,가나상사");
}

TEST_F(Register, RowsArePackedIntoTheFirstSlotsInBothModes)
{
    // New mode: the gap in {"a", "", "c"} is closed up, so "c" takes slot 2 and no slot 3 is
    // written.
    ASSERT_TRUE(saveNew(headers, lines, "1", rows({"a", "", "c"})).status.ok());
    EXPECT_EQ(linesOf("1"), (QStringList{"1:a", "2:c"}));

    ASSERT_TRUE(saveNew(headers, lines, "2", rows({"a", "b", "c"})).status.ok());
    // LoadLines gives the stored rows of the number in slot order, so index 1 is the second slot,
    // "b".
    const xb::Result<QVector<RegisterLine>> loaded = LoadLines(lines, "2");
    ASSERT_TRUE(loaded.ok());
    ASSERT_EQ(loaded->size(), 3);
    EXPECT_EQ(loaded->at(1).item, "b");
    onDocument("2");
    // Change mode with a gap: "c" moves from slot 3 to slot 2, and the line that held slot 3 is
    // not left behind.
    ASSERT_TRUE(change("2", rows({"a", "", "c"})).status.ok());
    EXPECT_EQ(linesOf("2"), (QStringList{"1:a", "2:c"}));
    EXPECT_EQ(linesOf("1"), (QStringList{"1:a", "2:c"}));   // the other document untouched
}

TEST_F(Register, AChangedNumberCarriesItsLines)
{
    ASSERT_TRUE(saveNew(headers, lines, "7", rows({"a", "b", "c"})).status.ok());
    onDocument("7");
    // Renumbering 7 to 70 with the same rows moves every line to the new key; linesOf("7") is
    // empty because the whole padded number must match, not a prefix.
    ASSERT_TRUE(change("70", rows({"a", "b", "c"})).status.ok());
    EXPECT_TRUE(linesOf("7").isEmpty());
    EXPECT_EQ(linesOf("70"), (QStringList{"1:a", "2:b", "3:c"}));
    // The old number finds no header; the cursor stays on the renamed record, which now holds the
    // padded "70".
    EXPECT_EQ(*FindDocument(headers, "7"), 0u);
    EXPECT_EQ(headers.text("KVTAX01"), DocumentNumber("70"));
}

TEST_F(Register, ATakenNumberIsRefusedAndNothingIsWritten)
{
    header("1");
    header("2");
    // Counted before the refused save, to bound what that save may leave appended.
    const std::uint32_t before = headers.recordCount();
    // A new save on "1" while "1" exists is refused with numberTaken and the message that asks for
    // another number.
    const SaveOutcome taken = SaveInvoice(headers, lines, {true, "1", "1", rows({"x"}), {}});
    EXPECT_TRUE(taken.numberTaken);
    EXPECT_EQ(QString::fromStdString(taken.status.message()), QString::fromUtf8(kDocNumberTakenAsk));
    // Document "1" was saved without rows, so any line under it now could only come from the
    // refused save.
    EXPECT_TRUE(linesOf("1").isEmpty());
    // The dropped header is blank and deleted; one live document of the number.
    int live = 0;
    for (xb::Status s = headers.goTop(); s && !headers.eof(); s = headers.skip())
        live += headers.text("KVTAX01") == DocumentNumber("1");
    EXPECT_EQ(live, 1);
    // At most one record more than before: the refused save may leave one appended record, never
    // two.
    EXPECT_LE(headers.recordCount(), before + 1);

    onDocument("2");
    // Renaming an existing document onto a taken number gives kDocNumberTaken, not the asking
    // message of a new save, and "2" is still found afterwards.
    const SaveOutcome renamed = change("1", {});
    EXPECT_TRUE(renamed.numberTaken);
    EXPECT_EQ(QString::fromStdString(renamed.status.message()), QString::fromUtf8(kDocNumberTaken));
    EXPECT_NE(*FindDocument(headers, "2"), 0u);
    // A number of a single blank counts as blank and is refused with kDocNumberBlank.
    const SaveOutcome blank = SaveInvoice(headers, lines, {true, "", " ", {}, {}});
    EXPECT_EQ(QString::fromStdString(blank.status.message()), QString::fromUtf8(kDocNumberBlank));
}

TEST_F(Register, DeleteTakesTheDocumentWithItsLinesAndMoveLinesTakesAll)
{
    ASSERT_TRUE(saveNew(headers, lines, "5", rows({"a", "b", "c"})).status.ok());
    ASSERT_TRUE(saveNew(headers, lines, "50", rows({"z"})).status.ok());
    // MoveLines carries every line of "5" to "6" keeping the slots, and moving back restores "5";
    // "50" shares the prefix and is never touched.
    ASSERT_TRUE(MoveLines(lines, "5", "6").ok());
    EXPECT_EQ(linesOf("6"), (QStringList{"1:a", "2:b", "3:c"}));
    ASSERT_TRUE(MoveLines(lines, "6", "5").ok());
    onDocument("5");
    // RenumberDocument renames the header at the cursor together with its lines; "00005" is a
    // different stored number from "5", and all three lines follow it.
    ASSERT_TRUE(RenumberDocument(headers, lines, "00005").ok());
    EXPECT_EQ(linesOf("00005").size(), 3);
    // DeleteDocument takes the header at the cursor and its lines, leaving "50" and its one line.
    ASSERT_TRUE(DeleteDocument(headers, lines).status.ok());
    EXPECT_TRUE(linesOf("00005").isEmpty());
    EXPECT_EQ(*FindDocument(headers, "00005"), 0u);
    EXPECT_EQ(linesOf("50"), QStringList{"1:z"});
}

// A document another seat deleted, its number since given to a new one: the change
// writes nothing, and a delete takes nothing of the new document.
TEST_F(Register, ADocumentDeletedElsewhereIsNeitherChangedNorDeletedAgain)
{
    ASSERT_TRUE(saveNew(headers, lines, "1", rows({"a", "b", "c"})).status.ok());
    onDocument("1");
    // Kept to come back later to the same record, which the other handles are about to delete.
    const std::uint32_t dead = headers.recNo();
    {
        // A second pair of handles on the same files plays the other seat; both close when the
        // block ends.
        QtTable otherHeaders, otherLines;
        ASSERT_TRUE(OpenTableKVTAX(dataDir(), otherHeaders, true, false).ok());
        ASSERT_TRUE(OpenTableKVTAXB(dataDir(), otherLines, true, false).ok());
        ASSERT_TRUE(otherHeaders.go(dead).ok());
        ASSERT_TRUE(DeleteDocument(otherHeaders, otherLines).status.ok());
        // The new "1" with x and y is saved from the other handles while this fixture's cursor
        // still stands on the deleted record.
        ASSERT_TRUE(saveNew(otherHeaders, otherLines, "1", rows({"x", "y"})).status.ok());
    }
    // The change from that stale record reports deleted and NotFound, and the other seat's lines
    // of "1" stay x and y instead of becoming a2, b, c.
    const SaveOutcome changed = change("1", rows({"a2", "b", "c"}));
    EXPECT_TRUE(changed.deleted);
    EXPECT_EQ(changed.status.kind(), xb::ErrorKind::NotFound);
    EXPECT_EQ(linesOf("1"), (QStringList{"1:x", "2:y"}));

    // Back on the deleted record: a second delete finds nothing of its own, reports untouched, and
    // the new "1" keeps its header and lines.
    ASSERT_TRUE(headers.go(dead).ok());
    const OwnerDelete removed = DeleteDocument(headers, lines);
    EXPECT_EQ(removed.status.kind(), xb::ErrorKind::NotFound);
    EXPECT_TRUE(removed.untouched);
    // DeleteFailedMessage turns this outcome into kDeletedElsewhere, whatever subject text is
    // passed in.
    EXPECT_EQ(DeleteFailedMessage(removed, "문서정보와 품목리스트는"), QString::fromUtf8(kDeletedElsewhere));
    EXPECT_EQ(linesOf("1"), (QStringList{"1:x", "2:y"}));
    EXPECT_NE(*FindDocument(headers, "1"), 0u);
}

// ---- reading for printers and the e-invoice client ----

TEST_F(Register, ReadAdjustsIncludedVatAndUnitPrices)
{
    // The VAT-included line stores supply 11,000 of which VAT 1,000, quantity 3 and price 3,667;
    // read back, its supply is 11,000 less 1,000, i.e. 10,000.
    RegisterLine included = item("포함", 11000, 1);
    included.supply = 11000;
    included.vat = 1000;
    included.quantity = 3;
    included.price = 3667;
    included.vatIncluded = true;
    // Built at quantity 0, then given supply 700 and VAT 70 by hand, so its stored price 500
    // cannot be derived from its amounts.
    RegisterLine none = item("영", 500, 0);
    none.supply = 700;
    none.vat = 70;
    ASSERT_TRUE(saveNew(headers, lines, "1", {included, none}).status.ok());
    onDocument("1");
    struct Case {
        const char* orgdan;
        const char* newdan;
        long long price;
    } cases[] = {{"N", "N", 3667}, {"Y", "N", 3333}, {"N", "Y", 3666}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.price);
        SGSet settings;
        settings.SGS_ORGDAN = c.orgdan;
        settings.SGS_NEWDAN = c.newdan;
        const xb::Result<PrintedDocument> doc = ReadDocument(lines, headers, settings);
        ASSERT_TRUE(doc.ok());
        ASSERT_EQ(doc->lines.size(), 2);
        EXPECT_EQ(doc->lines[0].supply, 10000);
        EXPECT_EQ(doc->lines[0].vat, 1000);
        EXPECT_EQ(doc->lines[0].unitPrice, c.price);
        EXPECT_EQ(doc->lines[1].unitPrice, 500);   // quantity 0 keeps the stored price
        // Supply 10,000 + 700 = 10,700 and grand total 10,700 + 1,000 + 70 = 11,770 in every case,
        // since the switches change only the unit price.
        EXPECT_EQ(doc->supplyTotal, 10700);
        EXPECT_EQ(doc->grandTotal, 11770);
    }
}

TEST_F(Register, ReadGivesTheSummaryLineAndCountsOnlyTheLinesRead)
{
    // Six rows of supply 1,000 each and header totals far above them, so the summary's figures can
    // only come from the header; 99,000,000,000 also needs more than 32 bits.
    ASSERT_TRUE(SaveInvoice(headers, lines, {true, "1", "1", rows({"첫품목", "b", "c", "d", "e", "f"}), [](QtTable& t) {
                                                 xb::Status s = t.setText("KVTAX02", "2024.06.30");
                                                 if (s) s = t.setInteger("KVTAX13", 99'000'000'000LL);
                                                 if (s) s = t.setInteger("KVTAX14", 9'900'000'000LL);
                                                 return s;
                                             }})
                    .status.ok());
    onDocument("1");
    // Reads at most four lines: presentLines still counts all six stored rows, but supplyTotal
    // covers only the four read, 4 × 1,000 = 4,000.
    const xb::Result<PrintedDocument> doc = ReadDocument(lines, headers, SGSet{}, 4);
    ASSERT_TRUE(doc.ok());
    EXPECT_EQ(doc->presentLines, 6);
    EXPECT_EQ(doc->lines.size(), 4);
    EXPECT_EQ(doc->supplyTotal, 4000);
    // The summary names the first item and counts the rest, 6 − 1 = 5; its date is KVTAX02,
    // quantity 1, and price, supply and VAT come from KVTAX13 and KVTAX14.
    EXPECT_EQ(doc->summary.item, "첫품목 외5건");
    EXPECT_EQ(doc->summary.spec, "");
    EXPECT_EQ(doc->summary.date, "2024.06.30");
    EXPECT_EQ(doc->summary.quantity, 1);
    EXPECT_EQ(doc->summary.unitPrice, 99'000'000'000LL);
    EXPECT_EQ(doc->summary.supply, 99'000'000'000LL);
    EXPECT_EQ(doc->summary.vat, 9'900'000'000LL);
}

// ---- two seats ----

// A second seat: saves a new document of three lines named after it, on the number
// it was offered before the other seat saved.
TEST(RegisterSeat, SavesANewDocument)
{
    // Meant to run as a child process: the two environment variables give the data folder and the
    // seat's name, and without them the test skips.
    const QString data = QString::fromLocal8Bit(qgetenv("NQ_TAX_DATA"));
    const QString name = QString::fromLocal8Bit(qgetenv("NQ_TAX_SEAT"));
    if (data.isEmpty())
        GTEST_SKIP() << "started by the seat tests";
    QtTable headers;
    QtTable lines;
    ASSERT_TRUE(OpenTableKVTAX(data, headers, true, false).ok());
    ASSERT_TRUE(OpenTableKVTAXB(data, lines, true, false).ok());
    // The number is asked for before the ready file is written, so both seats are offered the same
    // number before either saves.
    const xb::Result<QString> offered = NextDocumentNumber(data);
    ASSERT_TRUE(offered.ok());
    test::touchFile(data + "/ready-" + name);
    // Both seats wait on the one go file so their saves overlap; saveNew's retry is what gives the
    // later seat a number of its own.
    ASSERT_TRUE(test::waitForFile(data + "/go", 60000));
    const QByteArray utf8 = name.toUtf8();
    // Three rows named after the seat, so the parent can tell whose lines ended under which
    // number.
    const SaveOutcome out = saveNew(headers, lines, *offered, rows({utf8.constData(), utf8.constData(), utf8.constData()}));
    ASSERT_TRUE(out.status.ok()) << out.status.message();
}

// A second seat: holds the line of slot "2" of document "1" until told to let it go.
TEST(RegisterSeat, HoldsALine)
{
    const QString data = QString::fromLocal8Bit(qgetenv("NQ_TAX_HOLD"));
    if (data.isEmpty())
        GTEST_SKIP() << "started by the lock tests";
    QtTable held;
    // The record lock is taken through a handle in this separate process, so the parent's save
    // meets it as another seat's lock.
    ASSERT_TRUE(OpenTableKVTAXB(data, held, false, false).ok());
    // The seek must land on the line before it can be locked; a miss fails the child and shows in
    // the parent's exit-code check.
    const xb::Result<bool> found = held.seek(LineKey("1", 1));
    ASSERT_TRUE(found.ok() && *found);
    // The lock lasts from writing the held file until the release file appears, at most 60
    // seconds.
    ASSERT_TRUE(held.lockRecord().ok());
    test::touchFile(data + "/held");
    ASSERT_TRUE(test::waitForFile(data + "/release", 60000));
    ASSERT_TRUE(held.unlockRecord().ok());
}

TEST_F(Register, TwoSeatsSavingAtOnceGetTwoNumbersAndTheirOwnLines)
{
    // Both children run the same SavesANewDocument test, each with its own seat name.
    auto a = test::startSeat("RegisterSeat.SavesANewDocument", {{"NQ_TAX_DATA", dataDir()}, {"NQ_TAX_SEAT", "A"}});
    auto b = test::startSeat("RegisterSeat.SavesANewDocument", {{"NQ_TAX_DATA", dataDir()}, {"NQ_TAX_SEAT", "B"}});
    // The child's output is attached to a failure so that a child that stopped early is explained.
    ASSERT_TRUE(test::waitForFile(dataDir() + "/ready-A", 30000)) << a->readAll().toStdString();
    ASSERT_TRUE(test::waitForFile(dataDir() + "/ready-B", 30000)) << b->readAll().toStdString();
    test::touchFile(dataDir() + "/go");
    for (QProcess* seat : {a.get(), b.get()}) {
        ASSERT_TRUE(seat->waitForFinished(60000));
        EXPECT_EQ(seat->exitCode(), 0) << seat->readAll().toStdString();
    }
    // reread picks up the records the children wrote after this handle was opened.
    ASSERT_TRUE(headers.reread().ok());
    QStringList numbers;
    for (xb::Status s = headers.goTop(); s && !headers.eof(); s = headers.skip())
        numbers << headers.trimmed("KVTAX01");
    numbers.sort();
    // Two seats offered the same first number end on two consecutive numbers, with no duplicate
    // and no gap.
    EXPECT_EQ(numbers, (QStringList{"1000-00001", "1000-00002"}));
    const QStringList first = linesOf("1000-00001");
    const QStringList second = linesOf("1000-00002");
    ASSERT_EQ(first.size(), 3);
    ASSERT_EQ(second.size(), 3);
    // mid(2) drops the "n:" slot prefix, leaving the seat's name; the two documents hold different
    // seats' lines, and all three of the first match its first, so no document mixes seats.
    EXPECT_NE(first[0].mid(2), second[0].mid(2));
    EXPECT_EQ(first.filter(first[0].mid(2)).size(), 3);
}

TEST_F(Register, ALineHeldByAnotherSeatLeavesTheDocumentAsItWas)
{
    ASSERT_TRUE(saveNew(headers, lines, "1", rows({"a", "b", "c"})).status.ok());
    auto seat = test::startSeat("RegisterSeat.HoldsALine", {{"NQ_TAX_HOLD", dataDir()}});
    ASSERT_TRUE(test::waitForFile(dataDir() + "/held", 30000)) << seat->readAll().toStdString();
    // The global lock timeout is cut to 200 ms so the save gives up quickly, and restored right
    // after the one call that needs it.
    const int timeout = xb::environment().lockTimeoutMs;
    xb::environment().lockTimeoutMs = 200;
    onDocument("1");
    // The change renames 1 to 2 and rewrites the rows; the held line stops it as Busy, and the
    // checks below show neither the header nor any line changed.
    const SaveOutcome out = change("2", rows({"x", "y", "", "w"}));
    xb::environment().lockTimeoutMs = timeout;
    // The seat is released only after the save returned, so the save certainly met the lock.
    test::touchFile(dataDir() + "/release");
    ASSERT_TRUE(seat->waitForFinished(30000));
    EXPECT_EQ(seat->exitCode(), 0) << seat->readAll().toStdString();
    EXPECT_EQ(out.status.kind(), xb::ErrorKind::Busy);
    EXPECT_EQ(linesOf("1"), (QStringList{"1:a", "2:b", "3:c"}));
    EXPECT_TRUE(linesOf("2").isEmpty());
    EXPECT_NE(*FindDocument(headers, "1"), 0u);
    EXPECT_EQ(*FindDocument(headers, "2"), 0u);
}

} // namespace
} // namespace nq

namespace nq {
namespace {

// A line held by another seat: the delete waits (briefly, by its handle's own wait),
// takes nothing, and goes through once the line is free.
TEST_F(Register, ADeleteStoppedByAHeldLineTakesNothing)
{
    ASSERT_TRUE(saveNew(headers, lines, "1", rows({"a", "b", "c"})).status.ok());
    auto seat = test::startSeat("RegisterSeat.HoldsALine", {{"NQ_TAX_HOLD", dataDir()}});
    ASSERT_TRUE(test::waitForFile(dataDir() + "/held", 30000)) << seat->readAll().toStdString();
    // The wait is set on the lines handle's engine rather than globally, so only that handle gives
    // up after 200 ms.
    xb::setLockWait(lines.engine(), 200);
    onDocument("1");
    const OwnerDelete stopped = DeleteDocument(headers, lines);
    test::touchFile(dataDir() + "/release");
    ASSERT_TRUE(seat->waitForFinished(30000));
    EXPECT_EQ(seat->exitCode(), 0) << seat->readAll().toStdString();
    EXPECT_EQ(stopped.status.kind(), xb::ErrorKind::Busy);
    EXPECT_TRUE(stopped.untouched);
    EXPECT_EQ(linesOf("1"), (QStringList{"1:a", "2:b", "3:c"}));
    // The cursor is put back on "1" before asking whether its header record is marked deleted.
    onDocument("1");
    EXPECT_FALSE(headers.deleted());
    // Once the line is free, the same delete takes the header and all three lines.
    ASSERT_TRUE(DeleteDocument(headers, lines).status.ok());
    EXPECT_TRUE(linesOf("1").isEmpty());
    EXPECT_EQ(*FindDocument(headers, "1"), 0u);
}

} // namespace
} // namespace nq
