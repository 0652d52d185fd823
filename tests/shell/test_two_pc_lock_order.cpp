// Every write path that holds more than one lock at a time, paired with every other
// on the same owner or product, run by two processes released at the same moment:
// the product's (the stock run, a goods in/out booking, a stock row cancelled, a
// point booking naming the product, a point row deleted), the company ledger's (a
// row saved, a row deleted, 잔액계산) and the bank book's (a row saved, a row deleted,
// 잔액계산), each through the program's own routine or window. The lock time-out is a
// few seconds here: two paths that took the same two locks in opposite orders would
// wait for each other until it and one would be refused. So: neither PC is refused,
// and every running value is a run over the rows as stored. Each side's time is
// printed with the time of its path alone, for the notes.
#include "books/form_bank_main.h"
#include "companies/form_kv_lst_main.h"
#include "companies/ledger_rules.h"
#include "customers/point_entries.h"
#include "customers/stock_ledger.h"
#include "owners/side_records.h"

#include "common/data/customer_tables.h"
#include "common/data/event_log.h"
#include "common/data/ledger_tables.h"
#include "common/data/person_keys.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/settings/app_folders.h"
#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "common/windows/renumber.h"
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
constexpr int kRows = 3000;          // rows of the company and of the bank: a run takes a while
constexpr int kStockRows = 20000;    // a product's rows: its run reads them all
constexpr int kLockWaitMs = 5000;    // a ring of waits is refused after this

QString customer()
{
    return ManagementNumber("7");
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
    test::addRecord("NQM.DBF", {{"KVM05", customer()}, {"KVM01", "홍길동"}, {"NQM02", "1000"}, {"NQM03", "1000"},
                                {"NQM04", "0"}});
    // Goods in, one a row; among them each seat's row to cancel and its point row to delete.
    fill(OpenTableNQS, kStockRows, [](QtTable& t, int i) {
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
            EXPECT_TRUE(t.setText("NQS12", seatRow("P", i == 100 ? 0 : 1)).ok());
            EXPECT_TRUE(t.setInteger("NQS11", 0).ok());
        } else {
            EXPECT_TRUE(t.setText("NQS08", "입고").ok());
            if (i == 300 || i == 400) {
                EXPECT_TRUE(t.setText("NQS12", seatRow("C", i == 300 ? 0 : 1)).ok());
            }
        }
    });
    // The running stocks as the rows give them (the point rows hand out nothing).
    QtTable t;
    ASSERT_TRUE(OpenTableNQS(GetDataFolder(), t, false, false).ok());
    xb::BulkCommit bulk(t.engine());
    std::int64_t stock = 0;
    for (std::uint32_t r = 1; r <= t.recordCount(); ++r) {
        ASSERT_TRUE(t.go(r).ok());
        stock = t.trimmed("NQS08").isEmpty() ? stock : StockAfter(stock, t.text("NQS08"), t.integer("NQS11"));
        ASSERT_TRUE(t.lockRecord().ok());
        ASSERT_TRUE(t.setInteger("NQS07", stock).ok());
        ASSERT_TRUE(t.unlockRecord().ok());
    }
    ASSERT_TRUE(bulk.finish().ok());
    QtTable products;
    ASSERT_TRUE(OpenTableNQG(GetDataFolder(), products, false, false).ok());
    ASSERT_TRUE(products.go(1).ok());
    ASSERT_TRUE(products.lockRecord().ok());
    ASSERT_TRUE(products.setInteger("NQG04", stock).ok());
    ASSERT_TRUE(products.unlockRecord().ok());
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
    std::int64_t stock = 0;
    for (const Stored& r : rowsOf(OpenTableNQS, "NQS06", {"NQS06", "NQS01", "NQS07", "NQS08", "NQS11"})) {
        if (r.text("NQS06") != kProduct)
            continue;
        stock = StockAfter(stock, r.text("NQS08"), r("NQS11"));
        if (r("NQS07") != stock)
            wrong << QStringLiteral("재고 %1: %2, run %3").arg(r.text("NQS01")).arg(r("NQS07")).arg(stock);
    }
    QtTable products;
    EXPECT_TRUE(OpenTableNQG(GetDataFolder(), products, false, false).ok());
    EXPECT_TRUE(products.go(1).ok());
    if (products.integer("NQG04") != stock)
        wrong << QStringLiteral("현재고 %1, run %2").arg(products.integer("NQG04")).arg(stock);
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

// The number change dialog answered with `to` for the owner of `number`, as the
// customer and company lists run it.
Ready renumberPath(OwnerKind kind, const QString& number, const QString& to, MessageRecorder& messages)
{
    struct Seat {
        QtTable owners;
        QtTable log;
        NumberDialogScript dialogs;
        LibProcChange change;
    };
    auto t = std::make_shared<Seat>();
    EXPECT_TRUE((kind == OwnerKind::Customer ? OpenTableNQM : OpenTableKVC)(GetDataFolder(), t->owners, true, false).ok());
    EXPECT_TRUE(t->owners.setOrder("KVM05").ok());
    EXPECT_TRUE(*t->owners.seek(number));
    EXPECT_TRUE(OpenEventLog(GetDataFolder(), t->log, true).ok());
    t->dialogs.queueNewNumber(to);
    t->change.Table = &t->owners;
    t->change.EventTable = &t->log;
    t->change.NumberField = "KVM05";
    AttachSideRecordMoves(t->change, kind);
    return {t, [t, &messages] {
                const int before = messages.count();
                if (!ChangeNumber(t->change) && messages.count() == before)
                    return xb::Status::failure(xb::ErrorKind::Busy, "not changed, nothing said");
                return refusedBy(messages, before);
            }};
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
         [](int seat, MessageRecorder&) -> Ready {
             auto t = productSeat();
             toRow(t->ledger, seatRow("C", seat));
             return {t, [t] {
                         if (xb::Status s = CancelStockRow(t->ledger, kProduct); !s)
                             return s;
                         return RecalcStockAfterCancel(t->products, t->ledger);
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
        // Both PCs give the customer one new number, the company each its own.
        {"CustomerRenumber", "product",
         [](int, MessageRecorder& messages) { return renumberPath(OwnerKind::Customer, customer(), "12", messages); }},
        {"CompanyRenumber", "company",
         [](int seat, MessageRecorder& messages) {
             return renumberPath(OwnerKind::Company, kCompany, QString::number(23 + seat), messages);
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

// A refusal that is right when the other PC renumbered the owner first (the words the
// routine or window says then; one new number given twice is taken), unlike one for
// a lock wait.
bool refusedRightly(const std::string& why)
{
    const QString m = QString::fromStdString(why);
    return !m.contains(QStringLiteral("잠금")) && (m.contains(QStringLiteral("관리번호가 다른 곳에서")) ||
                                                 m.contains(QString::fromUtf8(kOwnerGone)) ||
                                                 m.contains(QStringLiteral("변경후 고유번호가 이미 존재")));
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
    const bool rightly = !done.ok() && refusedRightly(done.message());
    EXPECT_TRUE(done.ok() || rightly) << path.name << " (PC " << seat << "): " << done.message();
    if (rightly) {
        test::touchFile(markers + "/refused" + me);
        std::cout << "[lock pair] " << path.name << " (PC " << seat << ") refused: " << done.message() << std::endl;
    }
    QFile out(markers + "/took" + me);
    if (out.open(QIODevice::WriteOnly))
        out.write(QByteArray::number(ms));
}

qint64 took(const QString& markers, int seat)
{
    QFile in(markers + "/took" + QString::number(seat));
    return in.open(QIODevice::ReadOnly) ? in.readAll().toLongLong() : -1;
}

bool isRenumber(const std::string& path)
{
    return path.ends_with("Renumber");
}

// Whether a seat's path stored its row (by the row it marks).
bool stored(const std::string& path, int seat)
{
    if (path == "PointBooking") {
        for (const Stored& r : rowsOf(OpenTableNQS, "NQS03", {"NQS01", "NQS02", "NQS03"}))
            if (!r.text("NQS03").isEmpty() && r.text("NQS01") == QLatin1String("2029.06.02")
                && r.text("NQS02") == QStringLiteral("10:00:0%1").arg(seat))
                return true;
    } else if (path == "LedgerSave" || path == "LedgerDelete") {
        for (const Stored& r : rowsOf(OpenTableKVLST, "KVLST01", {"KVLST03", "KVLST06"}))
            if (r.text("KVLST03") == seatRow("R", seat))
                return path == "LedgerSave" && r("KVLST06") != 0;
        return path == "LedgerDelete";
    }
    return false;
}

// After both PCs: the owner's rows all under the number it holds (a move a stop left
// noted finished first), the customer's point totals its fixture's plus the bookings
// stored, a PC refused because the other renumbered the owner stored nothing, and
// one new number given twice given once.
QStringList afterBoth(const Pair& pair, const QString& group, const QString& markers)
{
    QStringList wrong;
    const bool product = group == QLatin1String("product");
    if (!product && group != QLatin1String("company"))
        return wrong;
    if (const xb::Result<bool> noted = NumberAwaitsMove(product ? OwnerKind::Customer : OwnerKind::Company, customer());
        noted && *noted) {
        if (const xb::Status s = FinishPendingMoves(); !s)
            wrong << QStringLiteral("noted move: ") + QString::fromStdString(s.message());
    }
    QtTable owners;
    EXPECT_TRUE((product ? OpenTableNQM : OpenTableKVC)(GetDataFolder(), owners, false, false).ok());
    EXPECT_TRUE(owners.go(1).ok());
    const QString number = owners.trimmed("KVM05");
    QStringList astray;   // rows under another number than their owner's
    if (product) {
        PointTotals totals{1000, 1000, 0};
        for (const Stored& r : rowsOf(OpenTableNQS, "NQS03", {"NQS01", "NQS03", "NQS04", "NQS05", "NQS12"})) {
            if ((!r.text("NQS03").isEmpty() || r.text("NQS12").startsWith(QLatin1Char('P'))) && r.text("NQS03") != number)
                astray << QStringLiteral("포인트 %1 %2: 고객 %3").arg(r.text("NQS01"), r.text("NQS03"), number);
            if (r.text("NQS01") == QLatin1String("2029.06.02") && r.text("NQS03") == number)
                totals = ApplyPointEntry(totals, r.text("NQS04"), r("NQS05"), +1);
        }
        if (totals != PointTotals{owners.integer("NQM02"), owners.integer("NQM03"), owners.integer("NQM04")})
            wrong << QStringLiteral("포인트 합계 %1/%2/%3, run %4/%5/%6")
                         .arg(owners.integer("NQM02")).arg(owners.integer("NQM03")).arg(owners.integer("NQM04"))
                         .arg(totals.total).arg(totals.balance).arg(totals.deductions);
    } else {
        for (const Stored& r : rowsOf(OpenTableKVLST, "KVLST01", {"KVLST01", "KVLST02"}))
            if (r.text("KVLST01") != LedgerOwnerKey(ManagementNumber(number)).trimmed())
                astray << QStringLiteral("거래 %1 %2: 업체 %3").arg(r.text("KVLST02"), r.text("KVLST01"), number);
    }
    if (!astray.isEmpty())
        wrong << QStringLiteral("%1 rows astray: ").arg(astray.size()) + astray.mid(0, 3).join(", ");
    int renumbered = 0;
    for (int seat = 0; seat < (pair.there.empty() ? 1 : 2); ++seat) {
        const std::string& path = seat == 0 ? pair.here : pair.there;
        const bool refused = QFile::exists(markers + "/refused" + QString::number(seat));
        renumbered += isRenumber(path) && !refused;
        if (refused && !isRenumber(pair.here) && !isRenumber(pair.there))
            wrong << QStringLiteral("%1 refused with no renumbering").arg(QString::fromStdString(path));
        if (refused && stored(path, seat))
            wrong << QStringLiteral("%1 refused, stored all the same").arg(QString::fromStdString(path));
    }
    // A renumbering refused logged nothing.
    int logged = 0;
    QtTable log;
    EXPECT_TRUE(OpenEventLog(GetDataFolder(), log, false).ok());
    for (xb::Status s = log.goTop(); s && !log.eof(); s = log.skip())
        logged += log.trimmed(eventlog::Action) == QStringLiteral("변경");
    if (logged != renumbered)
        wrong << QStringLiteral("%1 number changes logged, %2 made").arg(logged).arg(renumbered);
    if (pair.here == "CustomerRenumber" && pair.there == pair.here && renumbered != 1)
        wrong << QStringLiteral("the one new number given %1 times").arg(renumbered);
    return wrong;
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
    EXPECT_EQ(afterBoth(pair, group, markers).join('\n').toStdString(), "");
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
