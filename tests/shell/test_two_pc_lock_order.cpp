// Every write path that holds more than one lock at a time, paired with every other
// on the same owner or product, run by two processes released at the same moment:
// the product's (the stock run, a goods in/out booking, a stock row cancelled in the
// stock window, a point booking naming the product, a point row changed, a point row
// moved to the other product against the opposite move, a point row deleted), the company ledger's (a
// row saved, a row deleted, 잔액계산) and the bank book's (a row saved, a row deleted,
// 잔액계산), each through the program's own routine or window. The lock time-out is a
// few seconds here: two paths that took the same two locks in opposite orders would
// wait for each other until it and one would be refused. So: neither PC is refused,
// and every running value is a run over the rows as stored. Each side's time is
// printed with the time of its path alone, for the notes.
#include "books/form_bank_main.h"
#include "companies/form_kv_lst_main.h"
#include "companies/ledger_rules.h"
#include "customers/form_nq_g_out.h"
#include "customers/point_entries.h"
#include "customers/stock_ledger.h"

#include "common/data/customer_tables.h"
#include "common/data/ledger_tables.h"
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
#include "xbase/bulk_commit.h"
#include "xbase/environment.h"
#include "xbase/table.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

using namespace nq;
using nq::test::pressKey;
using nq::test::showActive;
using nq::test::typeInto;

namespace {

const QDateTime kNow(QDate(2026, 6, 1), QTime(9, 0));
const QString kCompany = QStringLiteral("         7");
const QString kProduct = QStringLiteral("아메리카노");
const QString kProduct2 = QStringLiteral("카페라떼");   // a point row moves between the two
constexpr int kRows = 3000;          // rows of the company and of the bank: a run takes a while
constexpr int kStockRows = 20000;    // a product's rows: its run reads them all
constexpr int kLockWaitMs = 5000;    // a ring of waits is refused after this

QString customer()
{
    return ManagementNumber("7");
}

// The customer of the point row seat 1 moves the opposite way (its own lock).
QString customer2()
{
    return ManagementNumber("8");
}

// ---- the rows, put straight into the tables ----

using Opener = xb::Status (*)(const QString&, QtTable&, bool, bool);

void fill(Opener open, int count, const std::function<void(QtTable&, int)>& put)
{
    QtTable t;
    ASSERT_TRUE(open(GetDataFolder(), t, false, false).ok());
    xb::BulkCommit bulk(t.engine());
    for (int i = 0; i < count; ++i) {
        ASSERT_TRUE(t.append().ok());
        put(t, i);
        ASSERT_TRUE(t.unlockRecord().ok());
        ASSERT_TRUE(t.commit().ok());
    }
    ASSERT_TRUE(bulk.finish().ok());
}

QString dayOf(int i)
{
    return QDate(2024, 1, 1).addDays(i / 10).toString(QStringLiteral("yyyy.MM.dd"));
}

// The row of one seat's path: it marks its row by its summary (or customer name).
QString seatRow(const char* what, int seat)
{
    return QString::fromLatin1(what) + QString::number(seat);
}

void fillProduct()
{
    test::addRecord("NQG.DBF", {{"NQG01", kProduct}, {"NQG02", "10"}, {"NQG04", "0"}});
    test::addRecord("NQG.DBF", {{"NQG01", kProduct2}, {"NQG02", "10"}, {"NQG04", "0"}});
    test::addRecord("NQM.DBF", {{"KVM05", customer()}, {"KVM01", "홍길동"}, {"NQM02", "1000"}, {"NQM03", "1000"},
                                {"NQM04", "0"}});
    test::addRecord("NQM.DBF", {{"KVM05", customer2()}, {"KVM01", "임꺽정"}, {"NQM02", "1000"}, {"NQM03", "1000"},
                                {"NQM04", "0"}});
    // Goods in, one a row; among them each seat's row to cancel, its point row to
    // delete, its point row to change (Q) and seat 0's point row to move (M).
    const auto pointRow = [](QtTable& t, const QString& number, const QString& mark, std::int64_t quantity) {
        EXPECT_TRUE(t.setText("NQS03", number).ok());
        EXPECT_TRUE(t.setText("NQS04", "차감").ok());
        EXPECT_TRUE(t.setInteger("NQS05", 0).ok());
        EXPECT_TRUE(t.setText("NQS12", mark).ok());
        EXPECT_TRUE(t.setInteger("NQS11", quantity).ok());
    };
    fill(OpenTableNQS, kStockRows, [&pointRow](QtTable& t, int i) {
        if (i == 500 || i == 600 || i == 700) {
            EXPECT_TRUE(t.setText("NQS01", dayOf(i)).ok());
            EXPECT_TRUE(t.setText("NQS02", "10:00:00").ok());
            EXPECT_TRUE(t.setText("NQS06", kProduct).ok());
            pointRow(t, customer(), i == 700 ? seatRow("M", 0) : seatRow("Q", i == 500 ? 0 : 1), 2);
            return;
        }
        const bool point = i == 100 || i == 200;
        EXPECT_TRUE(t.setText("NQS01", dayOf(i)).ok());
        EXPECT_TRUE(t.setText("NQS02", QStringLiteral("10:00:%1").arg(i % 60, 2, 10, QLatin1Char('0'))).ok());
        EXPECT_TRUE(t.setText("NQS06", kProduct).ok());
        EXPECT_TRUE(t.setInteger("NQS11", 1).ok());
        EXPECT_TRUE(t.setInteger("NQS07", i + 1).ok());
        if (point) {
            EXPECT_TRUE(t.setText("NQS03", customer()).ok());
            EXPECT_TRUE(t.setText("NQS04", "차감").ok());
            EXPECT_TRUE(t.setInteger("NQS05", 0).ok());
            pointRow(t, customer(), seatRow("P", i == 100 ? 0 : 1), 0);
        } else {
            EXPECT_TRUE(t.setText("NQS08", "입고").ok());
            if (i == 300 || i == 400) {
                EXPECT_TRUE(t.setText("NQS12", seatRow("C", i == 300 ? 0 : 1)).ok());
            }
        }
    });
    // The other product's few rows, seat 1's point row to move among them.
    fill(OpenTableNQS, 50, [&pointRow](QtTable& t, int i) {
        EXPECT_TRUE(t.setText("NQS01", dayOf(i * 10)).ok());
        EXPECT_TRUE(t.setText("NQS02", "11:00:00").ok());
        EXPECT_TRUE(t.setText("NQS06", kProduct2).ok());
        EXPECT_TRUE(t.setInteger("NQS11", 1).ok());
        if (i == 30)
            pointRow(t, customer2(), seatRow("M", 1), 3);
        else
            EXPECT_TRUE(t.setText("NQS08", "입고").ok());
    });
    // The running stocks as the rows give them (rows of a product are in date order).
    QtTable t;
    ASSERT_TRUE(OpenTableNQS(GetDataFolder(), t, false, false).ok());
    xb::BulkCommit bulk(t.engine());
    std::map<QString, std::int64_t> stocks;
    for (std::uint32_t r = 1; r <= t.recordCount(); ++r) {
        ASSERT_TRUE(t.go(r).ok());
        std::int64_t& stock = stocks[t.trimmed("NQS06")];
        stock = StockAfter(stock, t.text("NQS08"), t.integer("NQS11"));
        ASSERT_TRUE(t.lockRecord().ok());
        ASSERT_TRUE(t.setInteger("NQS07", stock).ok());
        ASSERT_TRUE(t.unlockRecord().ok());
    }
    ASSERT_TRUE(bulk.finish().ok());
    QtTable products;
    ASSERT_TRUE(OpenTableNQG(GetDataFolder(), products, false, false).ok());
    for (std::uint32_t r : {1u, 2u}) {
        ASSERT_TRUE(products.go(r).ok());
        ASSERT_TRUE(products.lockRecord().ok());
        ASSERT_TRUE(products.setInteger("NQG04", stocks[products.trimmed("NQG01")]).ok());
        ASSERT_TRUE(products.unlockRecord().ok());
    }
}

void fillLedger()
{
    test::addRecord("KVC.DBF", {{"KVM05", kCompany}, {"KVM01", "가나상사"}});
    fill(OpenTableKVLST, kRows, [](QtTable& t, int i) {
        EXPECT_TRUE(t.setText("KVLST01", LedgerOwnerKey(kCompany)).ok());
        EXPECT_TRUE(t.setText("KVLST02", dayOf(i)).ok());
        EXPECT_TRUE(t.setText("KVLST03", i == 100 || i == 200 ? seatRow("R", i == 100 ? 0 : 1) : QStringLiteral("X")).ok());
        EXPECT_TRUE(t.setText("KVLST08", "99:99").ok());
        EXPECT_TRUE(t.setText("KVLST13", "C").ok());
        EXPECT_TRUE(t.setInteger("KVLST04", 10).ok());
        EXPECT_TRUE(t.setInteger("KVLST05", 10).ok());
        EXPECT_TRUE(t.setInteger("KVLST06", 0).ok());
        EXPECT_TRUE(t.setInteger("KVLST07", 10 * (i + 1)).ok());
    });
}

void fillBank()
{
    fill(OpenTableKVBANK, kRows, [](QtTable& t, int i) {
        EXPECT_TRUE(t.setText("KVB01", dayOf(i)).ok());
        EXPECT_TRUE(t.setText("KVB02", i == 100 || i == 200 ? seatRow("R", i == 100 ? 0 : 1) : QStringLiteral("X")).ok());
        EXPECT_TRUE(t.setText("KVB03", "국민").ok());
        EXPECT_TRUE(t.setInteger("KVB11", 10).ok());
        EXPECT_TRUE(t.setInteger("KVB12", 0).ok());
        EXPECT_TRUE(t.setInteger("KVB13", 10 * (i + 1)).ok());
    });
}

// ---- the runs over the stored rows ----

struct Stored {
    std::map<QString, QString> values;
    std::int64_t operator()(const char* f) const { return values.at(QString::fromLatin1(f)).toLongLong(); }
    QString text(const char* f) const { return values.at(QString::fromLatin1(f)); }
};

// The live rows in the order of `tag`.
std::vector<Stored> rowsOf(Opener open, const char* tag, const QStringList& fields)
{
    QtTable t;
    EXPECT_TRUE(open(GetDataFolder(), t, false, false).ok());
    EXPECT_TRUE(t.setOrder(QString::fromLatin1(tag)).ok());
    std::vector<Stored> rows;
    xb::Status s;
    for (s = t.goTop(); s && !t.eof(); s = t.skip()) {
        Stored row;
        for (const QString& f : fields)
            row.values[f] = t.trimmed(f);
        rows.push_back(row);
    }
    EXPECT_TRUE(s.ok()) << s.message();
    return rows;
}

QStringList stockRun()
{
    QStringList wrong;
    std::map<QString, std::int64_t> stocks;
    for (const Stored& r : rowsOf(OpenTableNQS, "NQS06", {"NQS06", "NQS01", "NQS07", "NQS08", "NQS11"})) {
        std::int64_t& stock = stocks[r.text("NQS06")];
        stock = StockAfter(stock, r.text("NQS08"), r("NQS11"));
        if (r("NQS07") != stock)
            wrong << QStringLiteral("재고 %1 %2: %3, run %4").arg(r.text("NQS06"), r.text("NQS01")).arg(r("NQS07")).arg(stock);
    }
    QtTable products;
    EXPECT_TRUE(OpenTableNQG(GetDataFolder(), products, false, false).ok());
    for (std::uint32_t p : {1u, 2u}) {
        EXPECT_TRUE(products.go(p).ok());
        const std::int64_t stock = stocks[products.trimmed("NQG01")];
        if (products.integer("NQG04") != stock)
            wrong << QStringLiteral("현재고 %1 %2, run %3").arg(products.trimmed("NQG01")).arg(products.integer("NQG04")).arg(stock);
    }
    return wrong;
}

QStringList ledgerRun()
{
    QStringList wrong;
    std::int64_t balance = 0;
    for (const Stored& r : rowsOf(OpenTableKVLST, "KVLST01", {"KVLST02", "KVLST04", "KVLST05", "KVLST06", "KVLST07"})) {
        balance = BalanceAfter(balance, r("KVLST04"), r("KVLST05"), r("KVLST06"));
        if (r("KVLST07") != balance)
            wrong << QStringLiteral("미수잔액 %1: %2, run %3").arg(r.text("KVLST02")).arg(r("KVLST07")).arg(balance);
    }
    return wrong;
}

QStringList bankRun()
{
    QStringList wrong;
    std::int64_t balance = 0;
    for (const Stored& r : rowsOf(OpenTableKVBANK, "KVB01", {"KVB01", "KVB11", "KVB12", "KVB13"})) {
        balance += r("KVB11") - r("KVB12");
        if (r("KVB13") != balance)
            wrong << QStringLiteral("잔액 %1: %2, run %3").arg(r.text("KVB01")).arg(r("KVB13")).arg(balance);
    }
    return wrong;
}

// ---- the paths ----

// A path made ready (tables open, a window standing on its row with the change typed)
// and what it then does at the moment both PCs are let go: ok, or why it was refused.
struct Ready {
    std::shared_ptr<void> keep;
    std::function<xb::Status()> act;
};

struct Path {
    const char* name;
    const char* group;   // the owner or product both PCs work on
    std::function<Ready(int seat, MessageRecorder& messages)> ready;
};

// A product path on its own tables, standing on the product and its rows.
struct ProductSeat {
    QtTable products;
    QtTable ledger;
    QtTable customers;
};

std::shared_ptr<ProductSeat> productSeat()
{
    auto t = std::make_shared<ProductSeat>();
    EXPECT_TRUE(OpenTableNQG(GetDataFolder(), t->products, false, false).ok());
    EXPECT_TRUE(OpenTableNQS(GetDataFolder(), t->ledger, false, false).ok());
    EXPECT_TRUE(OpenTableNQM(GetDataFolder(), t->customers, false, false).ok());
    EXPECT_TRUE(t->products.go(1).ok());
    EXPECT_TRUE(t->customers.go(1).ok());
    EXPECT_TRUE(ScopeLedgerToProduct(t->ledger, kProduct).ok());
    return t;
}

// Stands the product's ledger on the row marked `mark`.
void toRow(QtTable& ledger, const QString& mark)
{
    xb::Status s;
    for (s = ledger.goTop(); s && !ledger.eof(); s = ledger.skip())
        if (ledger.trimmed("NQS12") == mark)
            return;
    ADD_FAILURE() << "no row " << mark.toStdString();
}

// The point row the ledger stands on, as the point window reads it when a change begins.
PointEntry pointRowOf(const QtTable& ledger)
{
    return {ledger.text("NQS01"),    ledger.text("NQS02"),    ledger.trimmed("NQS04"),
            ledger.integer("NQS05"), ledger.trimmed("NQS06"), ledger.integer("NQS11")};
}

xb::Status refusedBy(MessageRecorder& messages, int expected)
{
    if (messages.count() == expected)
        return {};
    return xb::Status::failure(xb::ErrorKind::Busy, messages.texts().join(" | ").toStdString());
}

// A window path: the window shown, standing on the seat's row (none: where it opens),
// `typed` done before the moment, `key` pressed at it; a question it asks is answered yes.
template <typename Window>
Ready windowPath(MessageRecorder& messages, const std::function<std::unique_ptr<Window>()>& make,
                 const QString& rowMark, const char* markField, const std::function<void(Window*)>& typed,
                 Qt::Key key, int questions)
{
    std::shared_ptr<Window> window = make();
    showActive(window.get());
    if (!rowMark.isEmpty()) {
        QtTable& t = window->table();
        xb::Status s;
        for (s = t.goTop(); s && !t.eof(); s = t.skip())
            if (t.trimmed(QString::fromLatin1(markField)) == rowMark)
                break;
        EXPECT_FALSE(t.eof()) << "no row " << rowMark.toStdString();
        QCoreApplication::processEvents();
    }
    if (typed)
        typed(window.get());
    return {window, [&messages, window, key, questions] {
                for (int i = 0; i < questions; ++i)
                    messages.queueAnswer(true);
                const int before = messages.count();
                pressKey(window.get(), key);
                return refusedBy(messages, before + questions);
            }};
}

std::unique_ptr<FormKVLstMain> ledgerWindow()
{
    auto w = std::make_unique<FormKVLstMain>();
    w->Number = kCompany;
    w->Name = QStringLiteral("가나상사");
    return w;
}

const std::vector<Path>& paths()
{
    static const std::vector<Path> all = {
        {"StockRun", "product",
         [](int, MessageRecorder&) -> Ready {
             auto t = productSeat();
             return {t, [t] {
                         // 재계산 from the first row: every row of the product again.
                         if (xb::Status s = MarkFirstStockRow(t->ledger); !s)
                             return s;
                         return RecalcStock(t->products, t->ledger);
                     }};
         }},
        {"StockBooking", "product",
         [](int seat, MessageRecorder&) -> Ready {
             auto t = productSeat();
             return {t, [t, seat] {
                         return BookStockRow(t->products, t->ledger, kProduct,
                                             {"2029.06.01", "10:00:0" + QString::number(seat), "출고", 1, ""});
                     }};
         }},
        {"StockCancel", "product",
         [](int seat, MessageRecorder& messages) -> Ready {
             // The stock window's 입출고취소[F4] on the seat's row, its question answered yes.
             std::shared_ptr<FormNQGOut> window = std::make_shared<FormNQGOut>();
             showActive(window.get());
             toRow(window->ledger(), seatRow("C", seat));
             return {window, [&messages, window] {
                         messages.queueAnswer(true);
                         const int before = messages.count();
                         pressKey(window.get(), Qt::Key_F4);
                         return refusedBy(messages, before + 1);
                     }};
         }},
        {"PointBooking", "product",
         [](int seat, MessageRecorder&) -> Ready {
             auto t = productSeat();
             return {t, [t, seat]() -> xb::Status {
                         const PointEntry e{"2029.06.02", "10:00:0" + QString::number(seat), "적립", 10, kProduct, 1};
                         return SavePointEntry(t->customers, t->ledger, customer(), e, PointSave::New).status();
                     }};
         }},
        {"PointChange", "product",
         [](int seat, MessageRecorder&) -> Ready {
             // The point window's change of its row: the quantity, the product kept.
             auto t = productSeat();
             toRow(t->ledger, seatRow("Q", seat));
             return {t, [t, seat]() -> xb::Status {
                         const PointEntry start = pointRowOf(t->ledger);
                         PointEntry typed = start;
                         typed.quantity = 3 + seat;
                         return SavePointEntry(t->customers, t->ledger, customer(), typed, PointSave::Change, &start)
                             .status();
                     }};
         }},
        {"PointMove", "product",
         [](int seat, MessageRecorder&) -> Ready {
             // A point row moved to the other product, picked: seat 0 from the first
             // to the second, seat 1 (another customer) the other way.
             auto t = productSeat();
             EXPECT_TRUE(t->customers.go(seat + 1).ok());
             EXPECT_TRUE(ScopeLedgerToProduct(t->ledger, seat == 0 ? kProduct : kProduct2).ok());
             toRow(t->ledger, seatRow("M", seat));
             return {t, [t, seat]() -> xb::Status {
                         const PointEntry start = pointRowOf(t->ledger);
                         PointEntry typed = start;
                         typed.product = seat == 0 ? kProduct2 : kProduct;
                         typed.productRecord = seat == 0 ? 2 : 1;
                         return SavePointEntry(t->customers, t->ledger, seat == 0 ? customer() : customer2(), typed,
                                               PointSave::Change, &start)
                             .status();
                     }};
         }},
        {"PointDelete", "product",
         [](int seat, MessageRecorder&) -> Ready {
             auto t = productSeat();
             toRow(t->ledger, seatRow("P", seat));
             return {t, [t] { return DeletePointEntry(t->ledger); }};
         }},
        {"LedgerSave", "company",
         [](int seat, MessageRecorder& messages) {
             return windowPath<FormKVLstMain>(
                 messages, ledgerWindow, seatRow("R", seat), "KVLST03",
                 [seat](FormKVLstMain* w) {
                     pressKey(w, Qt::Key_F3);
                     typeInto(w, "xEditKVLST06", QString::number(3 + seat));
                 },
                 Qt::Key_F12, 0);
         }},
        {"LedgerDelete", "company",
         [](int seat, MessageRecorder& messages) {
             return windowPath<FormKVLstMain>(messages, ledgerWindow, seatRow("R", seat), "KVLST03", {}, Qt::Key_F4, 1);
         }},
        {"LedgerBalances", "company",
         [](int, MessageRecorder& messages) {
             return windowPath<FormKVLstMain>(messages, ledgerWindow, {}, nullptr, {}, Qt::Key_F7, 0);
         }},
        {"BankSave", "bank",
         [](int seat, MessageRecorder& messages) {
             return windowPath<FormBankMain>(
                 messages, [] { return std::make_unique<FormBankMain>(); }, seatRow("R", seat), "KVB02",
                 [seat](FormBankMain* w) {
                     pressKey(w, Qt::Key_F3);
                     typeInto(w, "xEditKVB11", QString::number(30 + seat));
                 },
                 Qt::Key_F12, 0);
         }},
        {"BankDelete", "bank",
         [](int seat, MessageRecorder& messages) {
             return windowPath<FormBankMain>(messages, [] { return std::make_unique<FormBankMain>(); },
                                             seatRow("R", seat), "KVB02", {}, Qt::Key_F4, 1);
         }},
        {"BankBalances", "bank",
         [](int, MessageRecorder& messages) {
             return windowPath<FormBankMain>(messages, [] { return std::make_unique<FormBankMain>(); }, {}, nullptr,
                                             {}, Qt::Key_F7, 0);
         }},
    };
    return all;
}

const Path& pathNamed(const QString& name)
{
    for (const Path& p : paths())
        if (QString::fromLatin1(p.name) == name)
            return p;
    throw std::runtime_error("no such path");
}

void fillGroup(const QString& group)
{
    if (group == QLatin1String("product"))
        fillProduct();
    else if (group == QLatin1String("company"))
        fillLedger();
    else
        fillBank();
}

QStringList runOf(const QString& group)
{
    if (group == QLatin1String("product"))
        return stockRun();
    if (group == QLatin1String("company"))
        return ledgerRun();
    return bankRun();
}

struct Pair {
    std::string here;
    std::string there;   // empty: the path alone
};

void PrintTo(const Pair& p, std::ostream* os)
{
    *os << p.here << " | " << (p.there.empty() ? "(alone)" : p.there);
}

std::vector<Pair> pairs()
{
    std::vector<Pair> out;
    for (std::size_t i = 0; i < paths().size(); ++i) {
        out.push_back({paths()[i].name, {}});
        for (std::size_t j = i; j < paths().size(); ++j)
            if (std::string(paths()[i].group) == paths()[j].group)
                out.push_back({paths()[i].name, paths()[j].name});
    }
    return out;
}

// One side: made ready, let go with the other, timed; its failure written for the test.
void side(const Path& path, int seat, const QString& markers, MessageRecorder& messages, bool alone)
{
    Ready ready = path.ready(seat, messages);
    const QString me = QString::number(seat);
    test::touchFile(markers + "/ready" + me);
    if (!alone) {
        EXPECT_TRUE(test::waitForFile(markers + "/ready" + QString::number(1 - seat), 60000));
    }
    QElapsedTimer timer;
    timer.start();
    const xb::Status done = ready.act();
    const qint64 ms = timer.elapsed();
    EXPECT_TRUE(done.ok()) << path.name << " (PC " << seat << "): " << done.message();
    QFile out(markers + "/took" + me);
    if (out.open(QIODevice::WriteOnly))
        out.write(QByteArray::number(ms));
}

qint64 took(const QString& markers, int seat)
{
    QFile in(markers + "/took" + QString::number(seat));
    return in.open(QIODevice::ReadOnly) ? in.readAll().toLongLong() : -1;
}

class TwoPCLockOrder : public test::DataFolderTest, public ::testing::WithParamInterface<Pair> {
protected:
    void SetUp() override
    {
        DataFolderTest::SetUp();
        test::createInstalledTables(dataDir());
        ASSERT_TRUE(WritePassNoUse("Y").ok());
        xb::environment().lockTimeoutMs = kLockWaitMs;
    }
    void TearDown() override
    {
        xb::environment().lockTimeoutMs = 60000;
        DataFolderTest::TearDown();
    }

    ScopedFixedClock clock{kNow};
    MessageRecorder messages;
};

} // namespace

TEST_P(TwoPCLockOrder, NeitherWaitsForTheOtherAndEveryRunningValueIsARun)
{
    const Pair& pair = GetParam();
    const Path& here = pathNamed(QString::fromStdString(pair.here));
    const QString group = QString::fromLatin1(here.group);
    fillGroup(group);
    ASSERT_EQ(runOf(group).join('\n').toStdString(), "");
    const QString markers = dataDir() + QStringLiteral("/../markers");
    ASSERT_TRUE(QDir().mkpath(markers));
    const bool alone = pair.there.empty();
    std::unique_ptr<QProcess> seat;
    if (!alone)
        seat = test::startSeat("TwoPCLockOrderSeat.Does", {{"NQ_2PL_PROGRAM", programDir()},
                                                           {"NQ_2PL_PATH", QString::fromStdString(pair.there)},
                                                           {"NQ_2PL_MARKERS", markers}});
    side(here, 0, markers, messages, alone);
    if (seat) {
        ASSERT_TRUE(seat->waitForFinished(60000));
        EXPECT_EQ(seat->exitCode(), 0) << seat->readAll().toStdString();
    }
    EXPECT_EQ(runOf(group).join('\n').toStdString(), "");
    std::cout << "[lock pair] " << pair.here << " | " << (alone ? "(alone)" : pair.there) << ": here "
              << took(markers, 0) << " ms" << (alone ? "" : ", there " + std::to_string(took(markers, 1)) + " ms")
              << std::endl;
}

INSTANTIATE_TEST_SUITE_P(Paths, TwoPCLockOrder, ::testing::ValuesIn(pairs()),
                         [](const ::testing::TestParamInfo<Pair>& info) {
                             return info.param.here + "_" + (info.param.there.empty() ? "Alone" : info.param.there);
                         });

// The other PC of the table above.
TEST(TwoPCLockOrderSeat, Does)
{
    const QString program = qEnvironmentVariable("NQ_2PL_PROGRAM");
    if (program.isEmpty())
        GTEST_SKIP() << "started by the two-PC lock order tests";
    setProgramFolder(program);
    xb::environment().lockTimeoutMs = kLockWaitMs;
    ScopedFixedClock clock{kNow};
    MessageRecorder messages;
    side(pathNamed(qEnvironmentVariable("NQ_2PL_PATH")), 1, qEnvironmentVariable("NQ_2PL_MARKERS"), messages, false);
}
