// Two PCs on one row of a book whose later rows carry a value worked out from it: the
// company ledger's running receivable, the bank book's balance per bank, the cash
// book's balance of the month, a product's running stock and current stock (moved by
// a customer's point row that hands it out) and the customer's point totals. Both
// PCs stand on the same row, "MOVE"; this PC begins its change (or its delete
// question is up), the other PC (a second process, through its own window) moves it
// to an earlier or a later date, deletes it, changes its amount or its owner (bank,
// product) and saves, then this PC saves. Every pair of such changes is played, so
// each order of two kinds of change comes up. The tables are read back from the files:
// every stored running value equals a run over the rows as stored, or this PC's save
// was refused with a message and wrote nothing. And two PCs saving different rows of
// one owner at the same moment, round after round: after each round every stored
// running value is a run over the stored rows.
#include "books/form_bank_main.h"
#include "books/form_coin_main.h"
#include "companies/form_kv_lst_main.h"
#include "companies/ledger_rules.h"
#include "customers/form_nq_books.h"
#include "customers/point_entries.h"
#include "customers/stock_ledger.h"

#include "common/data/customer_tables.h"
#include "common/data/ledger_tables.h"
#include "common/data/period_tables.h"
#include "common/data/person_keys.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/settings/app_folders.h"
#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "platform/clock.h"
#include "support/seats.h"
#include "support/side_fixture.h"
#include "support/table_fixture.h"
#include "support/window_controls.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <tuple>
#include <vector>

using namespace nq;
using nq::test::pressKey;
using nq::test::showActive;
using nq::test::typeInto;

namespace {

const QDateTime kNow(QDate(2026, 6, 1), QTime(9, 0));
const QString kCompany = QStringLiteral("         7");

QString customer()
{
    return ManagementNumber("7");
}

enum class Act { Earlier, Later, Delete, Amount, Owner };

const std::map<Act, const char*> kActNames = {{Act::Earlier, "Earlier"}, {Act::Later, "Later"},
                                             {Act::Delete, "Delete"},   {Act::Amount, "Amount"},
                                             {Act::Owner, "Owner"}};

// ---- reading the files ----

using Opener = xb::Status (*)(const QString&, QtTable&, bool, bool);

struct Row {
    std::uint32_t recNo = 0;
    std::map<QString, QString> values;   // trimmed
    QString operator[](const char* field) const { return values.at(QString::fromLatin1(field)); }
    std::int64_t number(const char* field) const { return (*this)[field].toLongLong(); }
};

// The live rows of a table, in record order.
std::vector<Row> rowsOf(Opener open, const QStringList& fields)
{
    QtTable t;
    EXPECT_TRUE(open(GetDataFolder(), t, false, false).ok());
    std::vector<Row> rows;
    for (std::uint32_t r = 1; r <= t.recordCount(); ++r) {
        EXPECT_TRUE(t.go(r).ok());
        if (t.deleted())
            continue;
        Row row{r, {}};
        for (const QString& f : fields)
            row.values[f] = t.trimmed(f);
        rows.push_back(row);
    }
    return rows;
}

// The rows sorted by the fields given (record order among equals).
std::vector<Row> sortedBy(std::vector<Row> rows, const QStringList& keys)
{
    std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
        for (const QString& k : keys)
            if (a.values.at(k) != b.values.at(k))
                return a.values.at(k) < b.values.at(k);
        return false;
    });
    return rows;
}

// A mismatch between a stored value and the run: "what at where: stored, run".
QString mismatch(const QString& what, const QString& where, std::int64_t stored, std::int64_t run)
{
    return QStringLiteral("%1 %2: %3, run %4").arg(what, where).arg(stored).arg(run);
}

xb::Status openCashMonth(const QString& folder, QtTable& t, bool fullCommit, bool rebuild)
{
    return OpenTableCoinMonth(folder, t, fullCommit, rebuild, QStringLiteral("202606"));
}

const QStringList kLedgerFields = {"KVLST01", "KVLST02", "KVLST03", "KVLST04", "KVLST05", "KVLST06", "KVLST07"};
const QStringList kBankFields = {"KVB01", "KVB02", "KVB03", "KVB11", "KVB12", "KVB13"};
const QStringList kCashFields = {"KVB01", "KVB02", "KVB11", "KVB12", "KVB13"};
const QStringList kStockFields = {"NQS01", "NQS02", "NQS03", "NQS04", "NQS05", "NQS06", "NQS07", "NQS08", "NQS11"};
const QStringList kProductFields = {"NQG01", "NQG04"};
const QStringList kCustomerFields = {"KVM05", "NQM02", "NQM03", "NQM04"};

// Everything a book stores, to compare before and after a refused save.
QString storedState(Opener open, const QStringList& fields)
{
    QStringList out;
    for (const Row& r : rowsOf(open, fields)) {
        QStringList values;
        for (const QString& f : fields)
            values << r.values.at(f);
        out << QString::number(r.recNo) + ":" + values.join(',');
    }
    return out.join(" | ");
}

// ---- the runs over the stored rows ----

QStringList ledgerRun()
{
    QStringList wrong;
    std::int64_t balance = 0;
    for (const Row& r : sortedBy(rowsOf(OpenTableKVLST, kLedgerFields), {"KVLST01", "KVLST02"})) {
        balance = BalanceAfter(balance, r.number("KVLST04"), r.number("KVLST05"), r.number("KVLST06"));
        if (r.number("KVLST07") != balance)
            wrong << mismatch("미수잔액", r["KVLST03"] + " " + r["KVLST02"], r.number("KVLST07"), balance);
    }
    return wrong;
}

QStringList bankRun()
{
    QStringList wrong;
    std::map<QString, std::int64_t> balances;
    for (const Row& r : sortedBy(rowsOf(OpenTableKVBANK, kBankFields), {"KVB01"})) {
        std::int64_t& balance = balances[r["KVB03"]];
        balance += r.number("KVB11") - r.number("KVB12");
        if (r.number("KVB13") != balance)
            wrong << mismatch("잔액", r["KVB03"] + " " + r["KVB02"] + " " + r["KVB01"], r.number("KVB13"), balance);
    }
    return wrong;
}

QStringList cashRun()
{
    QStringList wrong;
    std::int64_t balance = 0;
    for (const Row& r : sortedBy(rowsOf(openCashMonth, kCashFields), {"KVB01"})) {
        balance += r.number("KVB11") - r.number("KVB12");
        if (r.number("KVB13") != balance)
            wrong << mismatch("잔액", r["KVB02"] + " " + r["KVB01"], r.number("KVB13"), balance);
    }
    return wrong;
}

// Every product's running stock over the rows that name it, and its current stock.
QStringList stockRun()
{
    QStringList wrong;
    std::map<QString, std::int64_t> stocks;
    for (const Row& r : sortedBy(rowsOf(OpenTableNQS, kStockFields), {"NQS06", "NQS01", "NQS02"})) {
        if (r["NQS06"].isEmpty())
            continue;
        std::int64_t& stock = stocks[r["NQS06"]];
        stock = StockAfter(stock, r["NQS08"], r.number("NQS11"));
        if (r.number("NQS07") != stock)
            wrong << mismatch("재고", r["NQS06"] + " " + r["NQS01"], r.number("NQS07"), stock);
    }
    for (const Row& p : rowsOf(OpenTableNQG, kProductFields))
        if (p.number("NQG04") != stocks[p["NQG01"]])
            wrong << mismatch("현재고", p["NQG01"], p.number("NQG04"), stocks[p["NQG01"]]);
    return wrong;
}

// The customer's totals as stored, and what each point row adds to them.
PointTotals storedTotals()
{
    const std::vector<Row> rows = rowsOf(OpenTableNQM, kCustomerFields);
    EXPECT_EQ(rows.size(), 1u);
    return {rows.at(0).number("NQM02"), rows.at(0).number("NQM03"), rows.at(0).number("NQM04")};
}

std::map<std::uint32_t, Row> pointRows()
{
    std::map<std::uint32_t, Row> rows;
    for (const Row& r : rowsOf(OpenTableNQS, kStockFields))
        if (r["NQS03"] == customer().trimmed())
            rows[r.recNo] = r;
    return rows;
}

// The point totals: a save moves them by what it moved the rows that stayed (a
// deleted row leaves them, as its question says).
struct PointsSnapshot {
    PointTotals totals;
    std::map<std::uint32_t, Row> rows;
};

PointsSnapshot pointsNow()
{
    return {storedTotals(), pointRows()};
}

QStringList pointsMovedAsTheRows(const PointsSnapshot& before, const PointsSnapshot& after, const QString& step)
{
    PointTotals expected = before.totals;
    for (const auto& [recNo, was] : before.rows) {
        const auto now = after.rows.find(recNo);
        if (now == after.rows.end())
            continue;
        expected = ApplyPointEntry(expected, was["NQS04"], was.number("NQS05"), -1);
        expected = ApplyPointEntry(expected, now->second["NQS04"], now->second.number("NQS05"), +1);
    }
    if (expected == after.totals)
        return {};
    return {QStringLiteral("포인트 (%1): %2/%3/%4, rows give %5/%6/%7")
                .arg(step)
                .arg(after.totals.total)
                .arg(after.totals.balance)
                .arg(after.totals.deductions)
                .arg(expected.total)
                .arg(expected.balance)
                .arg(expected.deductions)};
}

// ---- the books ----

void ledgerRow(const char* date, const char* content, int amount, int balance)
{
    test::addRecord("KVLST.DBF", {{"KVLST01", LedgerOwnerKey(kCompany)}, {"KVLST02", date}, {"KVLST03", content},
                                  {"KVLST08", "99:99"}, {"KVLST13", "C"}, {"KVLST04", QString::number(amount)},
                                  {"KVLST05", QString::number(amount)}, {"KVLST06", "0"},
                                  {"KVLST07", QString::number(balance)}});
}

void bankRow(const char* date, const char* summary, const char* bank, int in, int out, int balance)
{
    test::addRecord("KVBANK.DBF", {{"KVB01", date}, {"KVB02", summary}, {"KVB03", bank}, {"KVB11", QString::number(in)},
                                   {"KVB12", QString::number(out)}, {"KVB13", QString::number(balance)}});
}

void cashRow(const char* day, const char* summary, int in, int out, int balance)
{
    QtTable t;
    ASSERT_TRUE(openCashMonth(GetDataFolder(), t, false, false).ok());
    ASSERT_TRUE(t.append().ok());
    ASSERT_TRUE(t.setText("KVB01", day).ok());
    ASSERT_TRUE(t.setText("KVB02", summary).ok());
    ASSERT_TRUE(t.setInteger("KVB11", in).ok());
    ASSERT_TRUE(t.setInteger("KVB12", out).ok());
    ASSERT_TRUE(t.setInteger("KVB14", 0).ok());
    ASSERT_TRUE(t.setInteger("KVB13", balance).ok());
    ASSERT_TRUE(t.unlockRecord().ok());
    ASSERT_TRUE(t.commit().ok());
}

// A stock row of a product (a goods in or out) or a customer's point row handing it out.
void productRow(const char* date, const char* product, const char* kind, int quantity, int stock)
{
    test::addRecord("NQS.DBF", {{"NQS01", date}, {"NQS02", "10:00:00"}, {"NQS06", product}, {"NQS08", kind},
                                {"NQS11", QString::number(quantity)}, {"NQS07", QString::number(stock)}});
}

void pointRow(const char* date, const char* kind, int points, const char* product, int quantity, int stock)
{
    test::addRecord("NQS.DBF", {{"NQS01", date}, {"NQS02", "10:00:00"}, {"NQS03", customer()}, {"NQS04", kind},
                                {"NQS05", QString::number(points)}, {"NQS06", product},
                                {"NQS11", QString::number(quantity)}, {"NQS07", QString::number(stock)}});
}

// What each side types: this PC's values and the other PC's differ, so that the
// later save is told from the earlier.
struct Values {
    const char* earlier;
    const char* later;
    const char* amount;
    const char* owner;
};

// One book: its rows, the window over them, the boxes a change types, the record of
// the row both PCs stand on, and the runs that must agree with what is stored.
struct Book {
    const char* name;
    std::function<void()> fill;
    std::function<std::unique_ptr<QWidget>()> open;
    std::function<QtTable&(QWidget*)> table;
    const char* dateBox;
    std::vector<const char*> amountBoxes;
    const char* ownerBox;   // none: the row's owner is not changed in this window
    Values mine;
    Values theirs;
    std::uint32_t moveRecord;
    // Where the row is stored: the table, its fields, and those the boxes above fill.
    Opener rows;
    QStringList fields;
    const char* dateField;
    const char* amountField;
    const char* ownerField;
    std::function<QStringList()> run;
    std::function<QString()> more = {};   // what else the book stores

    QString state() const { return storedState(rows, fields) + (more ? " || " + more() : QString()); }
    // The MOVE row as stored, none when it is gone.
    std::optional<Row> moveRow() const
    {
        for (const Row& r : rowsOf(rows, fields))
            if (r.recNo == moveRecord)
                return r;
        return std::nullopt;
    }
};

std::vector<Book> books()
{
    return {
        {"Ledger",
         [] {
             // The rows' company is stored: a ledger row is saved only for its owner.
             test::addRecord("KVC.DBF", {{"KVM05", kCompany}, {"KVM01", "가나상사"}});
             ledgerRow("2024.01.01", "R1", 1000, 1000);
             ledgerRow("2024.01.05", "R2", 2000, 3000);
             ledgerRow("2024.01.10", "MOVE", 4000, 7000);
             ledgerRow("2024.01.15", "R4", 8000, 15000);
             ledgerRow("2024.01.25", "R5", 16000, 31000);
         },
         [] {
             auto w = std::make_unique<FormKVLstMain>();
             w->Number = kCompany;
             w->Name = QStringLiteral("가나상사");
             return w;
         },
         [](QWidget* w) -> QtTable& { return static_cast<FormKVLstMain*>(w)->table(); },
         "xEditKVLST02",
         {"xEditKVLST06"},
         nullptr,
         {"20240103", "20240120", "1000", ""},
         {"20240102", "20240128", "3000", ""},
         3,
         OpenTableKVLST,
         kLedgerFields,
         "KVLST02",
         "KVLST06",
         nullptr,
         ledgerRun},
        {"Bank",
         [] {
             bankRow("2024.03.01", "R1", "국민", 100000, 0, 100000);
             bankRow("2024.03.05", "R2", "국민", 0, 5000, 95000);
             bankRow("2024.03.10", "MOVE", "국민", 1000, 0, 96000);
             bankRow("2024.03.15", "R4", "국민", 0, 2000, 94000);
             bankRow("2024.03.25", "R5", "국민", 0, 2000, 92000);
             bankRow("2024.03.07", "S1", "신한", 50000, 0, 50000);
             bankRow("2024.03.12", "S2", "신한", 0, 1000, 49000);
             bankRow("2024.03.21", "W1", "우리", 500, 0, 500);
         },
         [] { return std::make_unique<FormBankMain>(); },
         [](QWidget* w) -> QtTable& { return static_cast<FormBankMain*>(w)->table(); },
         "xEditKVB01",
         {"xEditKVB11"},
         "xEditKVB03",
         {"20240303", "20240320", "3000", "신한"},
         {"20240302", "20240328", "7000", "우리"},
         3,
         OpenTableKVBANK,
         kBankFields,
         "KVB01",
         "KVB11",
         "KVB03",
         bankRun},
        {"Cash",
         [] {
             cashRow("01", "R1", 100000, 0, 100000);
             cashRow("05", "R2", 0, 5000, 95000);
             cashRow("10", "MOVE", 1000, 0, 96000);
             cashRow("15", "R4", 0, 2000, 94000);
             cashRow("25", "R5", 0, 2000, 92000);
         },
         [] { return std::make_unique<FormCoinMain>(); },
         [](QWidget* w) -> QtTable& { return static_cast<FormCoinMain*>(w)->table(); },
         "xEditKVB01",
         {"xEditKVB11"},
         nullptr,
         {"03", "20", "3000", ""},
         {"02", "28", "7000", ""},
         3,
         openCashMonth,
         kCashFields,
         "KVB01",
         "KVB11",
         nullptr,
         cashRun},
        // The customer's point row hands a product out: the product's running stock
        // and current stock follow it, and the customer's totals its points.
        {"Points",
         [] {
             test::addRecord("NQG.DBF", {{"NQG01", "아메리카노"}, {"NQG02", "10"}, {"NQG04", "106"}});
             test::addRecord("NQG.DBF", {{"NQG01", "라떼"}, {"NQG02", "10"}, {"NQG04", "47"}});
             test::addRecord("NQG.DBF", {{"NQG01", "모카"}, {"NQG02", "10"}, {"NQG04", "25"}});
             test::addRecord("NQM.DBF", {{"KVM05", customer()}, {"KVM01", "홍길동"}, {"NQM02", "140"},
                                         {"NQM03", "140"}, {"NQM04", "0"}});
             productRow("2024.01.01", "아메리카노", "입고", 100, 100);
             pointRow("2024.01.05", "적립", 100, "", 0, 0);
             pointRow("2024.01.10", "적립", 40, "아메리카노", 4, 96);   // MOVE, record 3
             productRow("2024.01.15", "아메리카노", "출고", 6, 90);
             productRow("2024.01.25", "아메리카노", "입고", 16, 106);
             productRow("2024.01.07", "라떼", "입고", 50, 50);
             productRow("2024.01.09", "모카", "입고", 30, 30);
             productRow("2024.01.26", "라떼", "출고", 3, 47);
             productRow("2024.01.27", "모카", "출고", 5, 25);
         },
         [] {
             static QtTable customers;
             customers.close();
             EXPECT_TRUE(OpenTableNQM(GetDataFolder(), customers, true, false).ok());
             EXPECT_TRUE(customers.setOrder("KVM05").ok());
             EXPECT_TRUE(*customers.seek(customer()));
             auto w = std::make_unique<FormNQBooks>();
             w->Number = customer();
             w->CustomerTable = &customers;
             return w;
         },
         [](QWidget* w) -> QtTable& { return static_cast<FormNQBooks*>(w)->ledger(); },
         "xEditNQS01",
         {"xEditNQS11", "xEditNQS05"},
         "xEditNQS06",
         {"20240103", "20240120", "6", "라떼"},
         {"20240102", "20240128", "9", "모카"},
         3,
         OpenTableNQS,
         kStockFields,
         "NQS01",
         "NQS11",
         "NQS06",
         stockRun,
         [] { return storedState(OpenTableNQM, kCustomerFields); }},
    };
}

const Book& bookNamed(const QString& name)
{
    static const std::vector<Book> all = books();
    for (const Book& b : all)
        if (QString::fromLatin1(b.name) == name)
            return b;
    throw std::runtime_error("no such book");
}

std::vector<Act> actsOf(const Book& b)
{
    std::vector<Act> acts = {Act::Earlier, Act::Later, Act::Delete, Act::Amount};
    if (b.ownerBox)
        acts.push_back(Act::Owner);
    return acts;
}

// One PC's play on the MOVE row: the window opened and standing on it, the change
// typed (or the delete's question up), `other` (the other PC's whole save), this
// PC's save (or "yes").
void play(const Book& book, Act act, bool mine, MessageRecorder& messages, const std::function<void()>& other)
{
    std::unique_ptr<QWidget> window = book.open();
    showActive(window.get());
    QtTable& table = book.table(window.get());
    ASSERT_TRUE(table.go(book.moveRecord).ok());
    QCoreApplication::processEvents();
    const Values& v = mine ? book.mine : book.theirs;
    if (act == Act::Delete) {
        messages.onMessage = [&](const MessageRequest&) {
            messages.onMessage = {};
            other();
        };
        messages.queueAnswer(true);
        pressKey(window.get(), Qt::Key_F4);
        messages.onMessage = {};
        window->close();
        return;
    }
    pressKey(window.get(), Qt::Key_F3);
    switch (act) {
    case Act::Earlier:
    case Act::Later:
        typeInto(window.get(), QString::fromLatin1(book.dateBox),
                 QString::fromUtf8(act == Act::Earlier ? v.earlier : v.later));
        break;
    case Act::Amount:
        for (const char* box : book.amountBoxes) {
            // The quantity of a point row and its points: ten points a unit.
            const bool points = QByteArray(box) == "xEditNQS05";
            typeInto(window.get(), QString::fromLatin1(box),
                     points ? QString::number(QString::fromLatin1(v.amount).toInt() * 10) : QString::fromLatin1(v.amount));
        }
        break;
    case Act::Owner:
        typeInto(window.get(), QString::fromLatin1(book.ownerBox), QString::fromUtf8(v.owner));
        break;
    case Act::Delete:
        break;
    }
    other();
    pressKey(window.get(), Qt::Key_F12);
    window->close();
}

struct BalanceCase {
    std::string book;
    Act mine;
    Act theirs;
};

void PrintTo(const BalanceCase& c, std::ostream* os)
{
    *os << c.book << " " << kActNames.at(c.mine) << " here, " << kActNames.at(c.theirs) << " there";
}

std::vector<BalanceCase> balanceCases()
{
    std::vector<BalanceCase> cases;
    for (const Book& b : books())
        for (Act mine : actsOf(b))
            for (Act theirs : actsOf(b))
                cases.push_back({b.name, mine, theirs});
    return cases;
}

class TwoPCBalances : public test::DataFolderTest, public ::testing::WithParamInterface<BalanceCase> {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        test::createInstalledTables(dataDir());
        ASSERT_TRUE(WritePassNoUse("Y").ok());
    }

    void otherPC(const BalanceCase& c)
    {
        auto seat = test::startSeat("TwoPCBalanceSeat.Does",
                                    {{"NQ_2PB_PROGRAM", programDir()},
                                     {"NQ_2PB_BOOK", QString::fromStdString(c.book)},
                                     {"NQ_2PB_ACT", QString::fromLatin1(kActNames.at(c.theirs))}});
        ASSERT_TRUE(seat->waitForFinished(60000));
        EXPECT_EQ(seat->exitCode(), 0) << seat->readAll().toStdString();
    }

    ScopedFixedClock clock{kNow};
    MessageRecorder messages;
};

} // namespace

TEST_P(TwoPCBalances, EveryRunningValueIsARunOverTheStoredRows)
{
    const BalanceCase& c = GetParam();
    const Book& book = bookNamed(QString::fromStdString(c.book));
    book.fill();
    ASSERT_TRUE(book.run().isEmpty()) << book.run().join('\n').toStdString();
    const bool points = QString::fromStdString(c.book) == QLatin1String("Points");
    const PointsSnapshot start = points ? pointsNow() : PointsSnapshot{};
    PointsSnapshot between;
    QString afterOther;
    play(book, c.mine, true, messages, [&] {
        otherPC(c);
        if (points)
            between = pointsNow();
        afterOther = book.state();
        // The other PC's save is right by itself.
        EXPECT_EQ(book.run().join('\n').toStdString(), "") << "after the other PC's save";
    });
    // This PC's save stands, or (where the other PC deleted the row) is refused by a
    // message and writes nothing.
    const int questions = c.mine == Act::Delete ? 1 : 0;
    if (c.theirs == Act::Delete) {
        EXPECT_EQ(messages.count(), questions + 1) << messages.texts().join(" | ").toStdString();
        EXPECT_EQ(book.state().toStdString(), afterOther.toStdString());
    } else {
        EXPECT_EQ(messages.count(), questions) << messages.texts().join(" | ").toStdString();
    }
    EXPECT_EQ(book.run().join('\n').toStdString(), "");
    // What this PC saved is what the row holds.
    const std::optional<Row> move = book.moveRow();
    if (c.mine == Act::Delete || c.theirs == Act::Delete) {
        EXPECT_FALSE(move);
    } else if (!move) {
        ADD_FAILURE() << "the row is gone";
    } else {
        const Values& v = book.mine;
        switch (c.mine) {
        case Act::Earlier:
        case Act::Later:
            EXPECT_EQ(QString((*move)[book.dateField]).remove('.').toStdString(),
                      std::string(c.mine == Act::Earlier ? v.earlier : v.later));
            break;
        case Act::Amount:
            EXPECT_EQ((*move)[book.amountField].toStdString(), std::string(v.amount));
            break;
        case Act::Owner:
            EXPECT_EQ((*move)[book.ownerField].toStdString(), std::string(v.owner));
            break;
        case Act::Delete:
            break;
        }
    }
    if (points) {
        EXPECT_EQ(pointsMovedAsTheRows(start, between, "there").join('\n').toStdString(), "");
        EXPECT_EQ(pointsMovedAsTheRows(between, pointsNow(), "here").join('\n').toStdString(), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Books, TwoPCBalances, ::testing::ValuesIn(balanceCases()),
                         [](const ::testing::TestParamInfo<BalanceCase>& info) {
                             return info.param.book + "_" + kActNames.at(info.param.mine) + "Here_" +
                                    kActNames.at(info.param.theirs) + "There";
                         });

// The other PC of the table above, through its own window.
TEST(TwoPCBalanceSeat, Does)
{
    const QString program = qEnvironmentVariable("NQ_2PB_PROGRAM");
    if (program.isEmpty())
        GTEST_SKIP() << "started by the two-PC balance tests";
    setProgramFolder(program);
    ScopedFixedClock clock{kNow};
    MessageRecorder messages;
    const Book& book = bookNamed(qEnvironmentVariable("NQ_2PB_BOOK"));
    Act act = Act::Earlier;
    for (const auto& [a, name] : kActNames)
        if (qEnvironmentVariable("NQ_2PB_ACT") == QLatin1String(name))
            act = a;
    play(book, act, false, messages, [] {});
    EXPECT_EQ(messages.count(), act == Act::Delete ? 1 : 0) << messages.texts().join(" | ").toStdString();
}

// ---- two PCs saving different rows of one owner at the same moment ----
//
// Each round both PCs (this process and a second one, each through its own window)
// change the amount of a different row of the same owner and save at once, released
// together by marker files: this PC the first row (its run goes over every row), the
// other a later one. Once both saves are over, every stored running value must be a
// run over the stored rows. Many rows make each run long enough for the two to meet.

namespace {

constexpr int kRounds = 30;
constexpr int kExtraRows = 120;
constexpr std::uint32_t kHereRecord = 1;    // R1
constexpr std::uint32_t kThereRecord = 4;   // R4

// The book's rows and, after them, rows enough that a run takes a while.
void fillLong(const Book& book)
{
    book.fill();
    const QString name = QString::fromLatin1(book.name);
    std::int64_t balance = name == QLatin1String("Ledger") ? 31000 : 92000;
    for (int i = 0; i < kExtraRows; ++i) {
        balance += 10;
        if (name == QLatin1String("Ledger"))
            ledgerRow("2024.01.30", "X", 10, static_cast<int>(balance));
        else if (name == QLatin1String("Bank"))
            bankRow("2024.03.30", "X", "국민", 10, 0, static_cast<int>(balance));
        else
            cashRow("30", "X", 10, 0, static_cast<int>(balance));
    }
}

// One PC's rounds on its row; `here` also checks the stored runs after each round
// and gives back the rounds that left a running value other than a run.
QStringList saveRounds(const Book& book, const QString& markers, bool here, MessageRecorder& messages)
{
    QStringList stale;
    const QString me = here ? QStringLiteral("here") : QStringLiteral("there");
    const QString other = here ? QStringLiteral("there") : QStringLiteral("here");
    std::unique_ptr<QWidget> window = book.open();
    showActive(window.get());
    QtTable& table = book.table(window.get());
    for (int round = 0; round < kRounds; ++round) {
        const QString r = markers + QLatin1Char('/') + QString::number(round) + QLatin1Char('_');
        EXPECT_TRUE(table.go(here ? kHereRecord : kThereRecord).ok());
        QCoreApplication::processEvents();
        pressKey(window.get(), Qt::Key_F3);
        typeInto(window.get(), QString::fromLatin1(book.amountBoxes.front()),
                 QString::number((here ? 100 : 200) + round));
        test::touchFile(r + QStringLiteral("go_") + me);
        EXPECT_TRUE(test::waitForFile(r + QStringLiteral("go_") + other, 60000)) << "round " << round;
        pressKey(window.get(), Qt::Key_F12);
        test::touchFile(r + QStringLiteral("done_") + me);
        EXPECT_TRUE(test::waitForFile(r + QStringLiteral("done_") + other, 60000)) << "round " << round;
        if (here) {
            const QStringList wrong = book.run();
            if (!wrong.isEmpty())
                stale << QStringLiteral("round %1: ").arg(round) + wrong.first();
            test::touchFile(r + QStringLiteral("checked"));
        } else {
            EXPECT_TRUE(test::waitForFile(r + QStringLiteral("checked"), 60000)) << "round " << round;
        }
    }
    window->close();
    EXPECT_EQ(messages.count(), 0) << messages.texts().join(" | ").toStdString();
    return stale;
}

class TwoPCSameMoment : public test::DataFolderTest, public ::testing::WithParamInterface<std::string> {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        test::createInstalledTables(dataDir());
        ASSERT_TRUE(WritePassNoUse("Y").ok());
    }

    ScopedFixedClock clock{kNow};
    MessageRecorder messages;
};

} // namespace

TEST_P(TwoPCSameMoment, EveryRunningValueIsARunAfterEachRound)
{
    const Book& book = bookNamed(QString::fromStdString(GetParam()));
    fillLong(book);
    ASSERT_TRUE(book.run().isEmpty()) << book.run().join('\n').toStdString();
    const QString markers = dataDir() + QStringLiteral("/../markers");
    ASSERT_TRUE(QDir().mkpath(markers));
    auto seat = test::startSeat("TwoPCSameMomentSeat.Saves", {{"NQ_2PS_PROGRAM", programDir()},
                                                              {"NQ_2PS_BOOK", QString::fromStdString(GetParam())},
                                                              {"NQ_2PS_MARKERS", markers}});
    const QStringList stale = saveRounds(book, markers, true, messages);
    ASSERT_TRUE(seat->waitForFinished(120000));
    EXPECT_EQ(seat->exitCode(), 0) << seat->readAll().toStdString();
    EXPECT_EQ(stale.join('\n').toStdString(), "") << stale.size() << " of " << kRounds << " rounds";
    // Both PCs' last amounts are stored.
    for (const Row& r : rowsOf(book.rows, book.fields)) {
        if (r.recNo == kHereRecord || r.recNo == kThereRecord) {
            EXPECT_EQ(r.number(book.amountField), (r.recNo == kHereRecord ? 100 : 200) + kRounds - 1);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Books, TwoPCSameMoment, ::testing::Values("Ledger", "Bank", "Cash"),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// The other PC of the test above, through its own window.
TEST(TwoPCSameMomentSeat, Saves)
{
    const QString program = qEnvironmentVariable("NQ_2PS_PROGRAM");
    if (program.isEmpty())
        GTEST_SKIP() << "started by the same-moment balance tests";
    setProgramFolder(program);
    ScopedFixedClock clock{kNow};
    MessageRecorder messages;
    std::ignore = saveRounds(bookNamed(qEnvironmentVariable("NQ_2PS_BOOK")), qEnvironmentVariable("NQ_2PS_MARKERS"),
                             false, messages);
}
