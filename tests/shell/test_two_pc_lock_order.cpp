// Every write path that holds more than one lock at a time, paired with every other
// on the same owner or product, run by two processes released at the same moment:
// the product's (the stock run, a goods in/out booking, a stock row cancelled in the
// stock window, a point booking naming the product, a point row changed, a point row
// moved to the other product against the opposite move, a point row deleted, the
// product renamed or deleted, the customer deleted), the company ledger's (a row
// saved, a row deleted, 잔액계산, the company deleted), the bank book's (a row saved,
// a row deleted, 잔액계산, a sheet imported), the cash book month's (a row saved, last
// month's row taken by 전월자료 가져오기 and saved, a row deleted, 잔액계산, a sheet
// imported), a tax invoice's document and a paper invoice's party, each through the
// program's own routine or window. The lock time-out is a
// few seconds here: two paths that took the same two locks in opposite orders would
// wait for each other until it and one would be refused. So: neither PC is refused,
// and every running value is a run over the rows as stored. Each side's time is
// printed with the time of its path alone, for the notes.
#include "books/form_bank_main.h"
#include "companies/company_records.h"
#include "books/form_coin_main.h"
#include "books/kv_bankimport.h"
#include "books/kv_coin_import.h"
#include "companies/form_kv_lst_main.h"
#include "companies/ledger_rules.h"
#include "customers/form_nq_goods.h"
#include "customers/form_nq_g_out.h"
#include "customers/point_entries.h"
#include "customers/stock_ledger.h"
#include "invoices/form_sg_main.h"
#include "invoices/invoice_parties.h"
#include "invoices/register_document.h"
#include "owners/side_records.h"

#include "common/data/customer_tables.h"
#include "common/data/event_log.h"
#include "common/data/invoice_tables.h"
#include "common/data/ledger_tables.h"
#include "common/data/locked_write.h"
#include "common/data/period_tables.h"
#include "common/data/person_keys.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/settings/app_folders.h"
#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "common/widgets/tx_edit.h"
#include "common/windows/renumber.h"
#include "platform/clock.h"
#include "support/book_rows.h"
#include "support/import_window.h"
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
#include <set>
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
// A rename moves every row of the product (about 0.15 ms a row): with it a tenth of
// the rows keeps the two PCs' work overlapping and the case short.
constexpr int kRenamedStockRows = 2000;
int stockRows = kStockRows;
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
    fill(OpenTableNQS, stockRows, [&pointRow](QtTable& t, int i) {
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

xb::Status openCashMonth(const QString& folder, QtTable& t, bool fullCommit, bool rebuild)
{
    return OpenTableCoinMonth(folder, t, fullCommit, rebuild, kNow.toString(QStringLiteral("yyyyMM")));
}

void fillCash()
{
    // The month shown (today's), a day's hundred rows; and last month's row to take.
    fill(openCashMonth, kRows, [](QtTable& t, int i) {
        EXPECT_TRUE(t.setText("KVB01", QStringLiteral("%1").arg(1 + i / 100, 2, 10, QLatin1Char('0'))).ok());
        EXPECT_TRUE(t.setText("KVB02", i == 100 || i == 200 ? seatRow("R", i == 100 ? 0 : 1) : QStringLiteral("X")).ok());
        EXPECT_TRUE(t.setInteger("KVB11", 10).ok());
        EXPECT_TRUE(t.setInteger("KVB12", 0).ok());
        EXPECT_TRUE(t.setInteger("KVB13", 10 * (i + 1)).ok());
    });
    QtTable before;
    ASSERT_TRUE(OpenTableCoinMonth(GetDataFolder(), before, false, false, kNow.addMonths(-1).toString("yyyyMM")).ok());
    ASSERT_TRUE(before.append().ok());
    for (const auto& [field, text] : {std::pair{"KVB01", "05"}, {"KVB02", "월세"}, {"KVB12", "500"}})
        ASSERT_TRUE(before.setText(field, QString::fromUtf8(text)).ok());
    ASSERT_TRUE(before.unlockRecord().ok());
    ASSERT_TRUE(before.commit().ok());
}

// A sheet of twenty rows marked by the seat, in the export's columns of the book.
QString seatSheet(int seat, bool bank)
{
    const QString path = GetDataFolder() + QStringLiteral("/sheet%1.xlsx").arg(seat);
    QList<QStringList> rows{bank ? QStringList{"적요일", "적요", "거래은행", "출금액", "입금액", "잔액"}
                                 : QStringList{"일자", "적요", "비고", "지출", "수입", "잔액"}};
    for (int r = 1; r <= 20; ++r)
        rows << QStringList{bank ? dayOf(1000 + 10 * r) : QString::number(5 + r), seatRow("I", seat),
                            bank ? "국민" : "", "0", "7", "0"};
    test::writeSheet(path, rows);
    return path;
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
    // Each product as it is now (renamed: its rows went along); a deleted one's rows
    // stay as they were, right up to the first one a run has yet to reach.
    QtTable products;
    EXPECT_TRUE(OpenTableNQG(GetDataFolder(), products, false, false).ok());
    std::set<QString> deleted;
    for (std::uint32_t p : {1u, 2u}) {
        EXPECT_TRUE(products.go(p).ok());
        if (products.deleted())
            deleted.insert(products.trimmed("NQG01"));
    }
    std::map<QString, std::int64_t> stocks;
    std::set<QString> unrun;
    for (const Stored& r : rowsOf(OpenTableNQS, "NQS06", {"NQS06", "NQS01", "NQS07", "NQS08", "NQS11", "NQS77"})) {
        const QString name = r.text("NQS06");
        if (deleted.count(name) && (unrun.count(name) || !r.text("NQS77").isEmpty())) {
            unrun.insert(name);
            continue;
        }
        std::int64_t& stock = stocks[name];
        stock = StockAfter(stock, r.text("NQS08"), r("NQS11"));
        if (r("NQS07") != stock)
            wrong << QStringLiteral("재고 %1 %2: %3, run %4").arg(r.text("NQS06"), r.text("NQS01")).arg(r("NQS07")).arg(stock);
    }
    for (std::uint32_t p : {1u, 2u}) {
        EXPECT_TRUE(products.go(p).ok());
        if (products.deleted())
            continue;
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

QStringList bankRun(Opener open = OpenTableKVBANK)
{
    QStringList wrong;
    std::int64_t balance = 0;
    for (const Stored& r : rowsOf(open, "KVB01", {"KVB01", "KVB11", "KVB12", "KVB13"})) {
        balance += r("KVB11") - r("KVB12");
        if (r("KVB13") != balance)
            wrong << QStringLiteral("잔액 %1: %2, run %3").arg(r.text("KVB01")).arg(r("KVB13")).arg(balance);
    }
    return wrong;
}

const QString kDocument = QStringLiteral("1000-00001");

RegisterLine documentLine(int i, long long quantity)
{
    RegisterLine l;
    l.date = QStringLiteral("2026.05.01");
    l.item = QStringLiteral("품목") + QString::number(i);
    l.price = 1000;
    l.quantity = quantity;
    l.supply = l.price * quantity;
    l.vat = l.supply / 10;
    return l;
}

void fillDocument()
{
    for (const auto& [file, fields] : {std::pair{"/KVTAX.DBF", registerHeaderFields()}, {"/KVTAXB.DBF", registerLineFields()}})
        if (!QFile::exists(GetDataFolder() + file))
            test::createTable(GetDataFolder() + file, fields);
    QtTable headers;
    QtTable lines;
    ASSERT_TRUE(OpenTableKVTAX(GetDataFolder(), headers, false, false).ok());
    ASSERT_TRUE(OpenTableKVTAXB(GetDataFolder(), lines, false, false).ok());
    QVector<std::optional<RegisterLine>> rows;
    for (int i = 0; i < 3; ++i)
        rows << documentLine(i, 1);
    // A new document's totals come from its editor.
    const SaveOutcome saved = SaveInvoice(headers, lines, {true, kDocument, kDocument, rows, [](QtTable& t) {
                                                               xb::Status s = t.setText("KVTAX05", "가나상사");
                                                               if (s)
                                                                   s = t.setInteger("KVTAX13", 3000);
                                                               if (s)
                                                                   s = t.setInteger("KVTAX14", 300);
                                                               return s ? t.setInteger("KVTAX15", 3300) : s;
                                                           }});
    ASSERT_TRUE(saved.status.ok()) << saved.status.message();
}

// The document's totals are those of its lines as stored; deleted, no line is left.
QStringList documentRun()
{
    QtTable headers;
    QtTable lines;
    EXPECT_TRUE(OpenTableKVTAX(GetDataFolder(), headers, false, false).ok());
    EXPECT_TRUE(OpenTableKVTAXB(GetDataFolder(), lines, false, false).ok());
    const xb::Result<std::uint32_t> at = FindDocument(headers, kDocument);
    EXPECT_TRUE(at.ok());
    if (!at.ok() || *at == 0) {
        const xb::Result<QVector<RegisterLine>> left = LoadLines(lines, kDocument);
        return left.ok() && left->isEmpty() ? QStringList() : QStringList{QStringLiteral("삭제된 문서의 품목이 남음")};
    }
    EXPECT_TRUE(headers.go(*at).ok());
    const xb::Result<PrintedDocument> doc = ReadDocument(lines, headers, SGSet{});
    EXPECT_TRUE(doc.ok());
    QStringList wrong;
    if (doc.ok() && (headers.integer("KVTAX13") != doc->supplyTotal || headers.integer("KVTAX14") != doc->vatTotal))
        wrong << QStringLiteral("합계 %1/%2, 품목 %3/%4")
                     .arg(headers.integer("KVTAX13"))
                     .arg(headers.integer("KVTAX14"))
                     .arg(doc->supplyTotal)
                     .arg(doc->vatTotal);
    return wrong;
}

// A paper invoice's party with its item lines.
const QString kParty = QStringLiteral("77");
constexpr int kPartyLines = 200;   // each line of a renumbering is flushed on its own: about 3 ms a line

void fillParty()
{
    test::addRecord("JHDOC.DBF", {{"JHDOC01", PartyNumber(kParty)}, {"JHDOC03", "가나상사"}});
    fill(OpenTableJHDOCLST, kPartyLines, [](QtTable& t, int i) {
        EXPECT_TRUE(t.setText("LST01", PartyNumber(kParty)).ok());
        EXPECT_TRUE(t.setText("LST02", QString::number(i)).ok());
        EXPECT_TRUE(t.setText("LST13", "X").ok());
    });
}

// Every line is under the number of a live party: none was left behind by a
// renumbering nor kept by a delete.
QStringList partyRun()
{
    QStringList parties;
    for (const Stored& r : rowsOf(OpenTableJHDOC, "JHDOC01", {"JHDOC01", "JHDOC35"}))
        if (r.text("JHDOC35").isEmpty())
            parties << r.text("JHDOC01");
    int orphans = 0;
    for (const Stored& r : rowsOf(OpenTableJHDOCLST, "LST01", {"LST01"}))
        orphans += parties.contains(r.text("LST01")) ? 0 : 1;
    return orphans ? QStringList{QStringLiteral("업체 없는 품목 %1줄").arg(orphans)} : QStringList();
}

QString renamedTo(int seat)
{
    return QStringLiteral("라떼") + QString::number(seat);
}

// Whether anything of a seat's write is stored, for the paths the other PC's delete
// or rename may rightly refuse.
bool storedBy(const std::string& path, int seat)
{
    if (path == "StockBooking" || path == "PointBooking") {
        const char* day = path == "StockBooking" ? "2029.06.01" : "2029.06.02";
        for (const Stored& r : rowsOf(OpenTableNQS, "NQS06", {"NQS01", "NQS02"}))
            if (r.text("NQS01") == QLatin1String(day) && r.text("NQS02") == "10:00:0" + QString::number(seat))
                return true;
        return false;
    }
    if (path == "LedgerSave" || path == "LedgerDelete") {
        for (const Stored& r : rowsOf(OpenTableKVLST, "KVLST01", {"KVLST03", "KVLST06"}))
            if (r.text("KVLST03") == seatRow("R", seat))
                return path == "LedgerSave" && r("KVLST06") != 0;
        return path == "LedgerDelete";
    }
    if (path == "DocumentSave") {
        for (const Stored& r : rowsOf(OpenTableKVTAXB, "KVTAXB01", {"KVTAXB07"}))
            if (r("KVTAXB07") == 2 + seat)
                return true;
        return false;
    }
    if (path == "PartyLineSave" || path == "PartyRenumber") {
        const bool line = path == "PartyLineSave";
        const QString mark = line ? seatRow("L", seat) : QString::number(80 + seat);
        for (const Stored& r : line ? rowsOf(OpenTableJHDOCLST, "LST01", {"LST13"}) : rowsOf(OpenTableJHDOC, "JHDOC01", {"JHDOC01"}))
            if (r.text(line ? "LST13" : "JHDOC01") == mark)
                return true;
        return false;
    }
    if (path == "ProductRename") {
        for (const Stored& r : rowsOf(OpenTableNQG, "NQG01", {"NQG01"}))
            if (r.text("NQG01") == renamedTo(seat))
                return true;
        return false;
    }
    return false;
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
    // Deletes or renames what the group shares: the other PC's path may then be
    // refused rightly, in the program's own words, having stored nothing.
    bool takesAway = false;
};

// A refusal because the other PC deleted or renamed the record, not for a lock: the
// only refusal the table lets pass, and only when it stored nothing (storedBy).
bool rightRefusal(const std::string& why)
{
    const QString w = QString::fromStdString(why);
    return !w.contains(QStringLiteral("잠금")) && !w.contains(QStringLiteral("사용 중"))
           && (w.contains(QStringLiteral("다른 곳에서 삭제")) || w.contains(QStringLiteral("관리번호가")));
}

// A product path on its own tables, standing on the product and its rows.
struct ProductSeat {
    QtTable products;
    QtTable ledger;
    QtTable customers;
};

// An owner (or a document's header) and the table of its rows (or the event log).
struct OwnerSeat {
    QtTable owner;
    QtTable rows;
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

// The document's header and lines, on its header.
std::shared_ptr<OwnerSeat> documentSeat()
{
    auto t = std::make_shared<OwnerSeat>();
    EXPECT_TRUE(OpenTableKVTAX(GetDataFolder(), t->owner, false, false).ok());
    EXPECT_TRUE(OpenTableKVTAXB(GetDataFolder(), t->rows, false, false).ok());
    const xb::Result<std::uint32_t> at = FindDocument(t->owner, kDocument);
    EXPECT_TRUE(at.ok() && *at != 0 && t->owner.go(*at).ok());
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

// A window's delete whose question must come first: a record gone before it is told
// instead, and that is a refusal.
Ready askedFirst(Ready r, MessageRecorder& messages)
{
    return {r.keep, [&messages, act = r.act]() -> xb::Status {
                const int before = messages.count();
                const xb::Status s = act();
                if (s && !messages.texts().value(before).contains(QStringLiteral("삭제하겠습니까")))
                    return xb::Status::failure(xb::ErrorKind::NotFound,
                                               messages.texts().mid(before).join(" | ").toStdString());
                return s;
            }};
}

// A sheet imported through the import window: ok once its summary says every row went in.
template <typename Import>
Ready importPath(MessageRecorder& messages, int seat, Opener open, bool bank, Import import)
{
    auto t = std::make_shared<QtTable>();
    EXPECT_TRUE(open(GetDataFolder(), *t, false, false).ok());
    const QString sheet = seatSheet(seat, bank);
    return {t, [&messages, t, sheet, import]() -> xb::Status {
                xb::Status s;
                test::runImportWindow(sheet, 0, [&] { s = import(*t); });
                if (s && !messages.lastText().contains("정상적으로 20개의 자료가 처리되었습니다."))
                    return xb::Status::failure(xb::ErrorKind::Busy, messages.texts().join(" | ").toStdString());
                return s;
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
        // A product renamed in its window (its rows go along), deleted in it; a customer
        // deleted with its side records (its point rows naming the product stay).
        {"ProductRename", "product",
         [](int seat, MessageRecorder& messages) {
             return windowPath<FormNQGoods>(
                 messages, [] { return std::make_unique<FormNQGoods>(); }, kProduct, "NQG01",
                 [seat](FormNQGoods* w) {
                     pressKey(w, Qt::Key_F3);
                     typeInto(w, "xEditNQG01", renamedTo(seat));
                 },
                 Qt::Key_F12, 0);
         },
         true},
        {"ProductDelete", "product",
         [](int, MessageRecorder& messages) {
             return askedFirst(windowPath<FormNQGoods>(messages, [] { return std::make_unique<FormNQGoods>(); },
                                                       kProduct, "NQG01", {}, Qt::Key_F4, 1),
                               messages);
         },
         true},
        {"CustomerDelete", "product",
         [](int, MessageRecorder&) -> Ready {
             auto t = std::make_shared<OwnerSeat>();
             EXPECT_TRUE(OpenTableNQM(GetDataFolder(), t->owner, false, false).ok());
             EXPECT_TRUE(OpenEventLog(GetDataFolder(), t->rows, false).ok());
             EXPECT_TRUE(t->owner.go(1).ok());
             return {t, [t] { return DeleteOwnerWithSideRecords(t->owner, OwnerKind::Customer, t->rows); }};
         },
         true},
        {"CompanyDelete", "company",
         [](int, MessageRecorder& messages) -> Ready {
             auto t = std::make_shared<OwnerSeat>();
             EXPECT_TRUE(OpenTableKVC(GetDataFolder(), t->owner, false, false).ok());
             EXPECT_TRUE(OpenEventLog(GetDataFolder(), t->rows, false).ok());
             EXPECT_TRUE(t->owner.go(1).ok());
             return {t, [t, &messages]() -> xb::Status {
                         messages.queueAnswer(true);
                         const int before = messages.count();
                         if (DeleteCompany(t->owner, t->rows))
                             return {};
                         return xb::Status::failure(xb::ErrorKind::Busy,
                                                    messages.texts().mid(before).join(" | ").toStdString());
                     }};
         },
         true},
        // A tax invoice's document: its header and lines saved by two PCs (each its own
        // line changed), or deleted whole.
        {"DocumentSave", "document",
         [](int seat, MessageRecorder&) -> Ready {
             auto t = documentSeat();
             const xb::Result<QVector<RegisterLine>> shown = LoadLines(t->rows, kDocument);
             EXPECT_TRUE(shown.ok() && shown->size() == 3);
             QVector<std::optional<RegisterLine>> rows;
             for (int i = 0; i < 3; ++i)
                 rows << (i == seat ? documentLine(i, 2 + seat) : shown->at(i));
             return {t, [t, rows, shown = *shown] {
                         return SaveInvoice(t->owner, t->rows, {false, kDocument, kDocument, rows, {}, shown})
                             .status;
                     }};
         }},
        {"DocumentDelete", "document",
         [](int, MessageRecorder&) -> Ready {
             auto t = documentSeat();
             return {t, [t] { return DeleteDocument(t->owner, t->rows).status; }};
         },
         true},
        // A paper invoice's party: renumbered in its window (its lines take the number),
        // deleted there with its lines, or a line saved under it (the item window holds
        // the party as it writes the line).
        {"PartyRenumber", "party",
         [](int seat, MessageRecorder& messages) {
             return windowPath<FormSGMain>(
                 messages, [] { return std::make_unique<FormSGMain>(); }, kParty, "JHDOC01",
                 [seat](FormSGMain* w) {
                     pressKey(w, Qt::Key_F3);
                     typeInto(w, "xEditJHDOC01", QString::number(80 + seat));
                 },
                 Qt::Key_F12, 0);
         },
         true},
        {"PartyDelete", "party",
         [](int, MessageRecorder& messages) {
             return askedFirst(windowPath<FormSGMain>(messages, [] { return std::make_unique<FormSGMain>(); }, kParty,
                                                      "JHDOC01", {}, Qt::Key_F4, 1),
                               messages);
         },
         true},
        {"PartyLineSave", "party",
         [](int seat, MessageRecorder&) -> Ready {
             auto t = std::make_shared<OwnerSeat>();
             EXPECT_TRUE(OpenTableJHDOC(GetDataFolder(), t->owner, false, false).ok());
             EXPECT_TRUE(OpenTableJHDOCLST(GetDataFolder(), t->rows, false, false).ok());
             EXPECT_TRUE(t->owner.go(1).ok());
             return {t, [t, seat]() -> xb::Status {
                         const xb::Result<QString> number = HoldPartyNumber(t->owner);
                         if (!number)
                             return number.status();
                         xb::Status s = t->rows.append();
                         if (s)
                             s = t->rows.setText("LST01", *number);
                         if (s)
                             s = t->rows.setText("LST13", seatRow("L", seat));
                         s = ReleaseRecord(t->rows, s);
                         const xb::Status released = t->owner.unlockRecord();
                         return s ? released : s;
                     }};
         }},
        {"BankImport", "bank",
         [](int seat, MessageRecorder& messages) {
             return importPath(messages, seat, OpenTableKVBANK, true,
                               [](QtTable& t) { return ImportBankSheet(t, true, nullptr); });
         }},
        {"CashSave", "cash",
         [](int seat, MessageRecorder& messages) {
             return windowPath<FormCoinMain>(
                 messages, [] { return std::make_unique<FormCoinMain>(); }, seatRow("R", seat), "KVB02",
                 [seat](FormCoinMain* w) {
                     pressKey(w, Qt::Key_F3);
                     typeInto(w, "xEditKVB11", QString::number(30 + seat));
                 },
                 Qt::Key_F12, 0);
         }},
        {"CashFromLastMonth", "cash",
         [](int, MessageRecorder& messages) {
             // 전월자료 가져오기 takes last month's row into a new entry, which the save stores.
             return windowPath<FormCoinMain>(
                 messages, [] { return std::make_unique<FormCoinMain>(); }, {}, nullptr,
                 [](FormCoinMain* w) {
                     pressKey(w, Qt::Key_F2);
                     test::inNextModal([](QWidget* pick) { pressKey(pick, Qt::Key_F12); });
                     pressKey(w, Qt::Key_F11);
                     EXPECT_EQ(test::control<TxEdit>(w, "xEditKVB02")->text().trimmed(), "월세");
                 },
                 Qt::Key_F12, 0);
         }},
        {"CashDelete", "cash",
         [](int seat, MessageRecorder& messages) {
             return windowPath<FormCoinMain>(messages, [] { return std::make_unique<FormCoinMain>(); },
                                             seatRow("R", seat), "KVB02", {}, Qt::Key_F4, 1);
         }},
        {"CashBalances", "cash",
         [](int, MessageRecorder& messages) {
             return windowPath<FormCoinMain>(messages, [] { return std::make_unique<FormCoinMain>(); }, {}, nullptr,
                                             {}, Qt::Key_F7, 0);
         }},
        {"CashImport", "cash",
         [](int seat, MessageRecorder& messages) {
             return importPath(messages, seat, openCashMonth, false, [](QtTable& t) {
                 return ImportCashSheet(t, kNow.toString(QStringLiteral("yyyy.MM")), nullptr);
             });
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
    else if (group == QLatin1String("document"))
        fillDocument();
    else if (group == QLatin1String("party"))
        fillParty();
    else if (group == QLatin1String("cash"))
        fillCash();
    else
        fillBank();
}

QStringList runOf(const QString& group)
{
    if (group == QLatin1String("product"))
        return stockRun();
    if (group == QLatin1String("company"))
        return ledgerRun();
    if (group == QLatin1String("document"))
        return documentRun();
    if (group == QLatin1String("party"))
        return partyRun();
    if (group == QLatin1String("cash"))
        return bankRun(openCashMonth);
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

bool isRenumber(const std::string& path)
{
    return path.ends_with("Renumber");
}

// A path whose work may rightly refuse the other's: it deletes, renames or renumbers
// what the two share.
bool takesAway(const Path& path)
{
    return path.takesAway || isRenumber(path.name);
}

// One side: made ready, let go with the other, timed; its failure written for the test.
void side(const Path& path, int seat, const QString& markers, MessageRecorder& messages, bool alone,
          const Path* other = nullptr)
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
    const bool right = !done.ok() && other && takesAway(*other)
                       && (rightRefusal(done.message()) || refusedRightly(done.message()));
    EXPECT_TRUE(done.ok() || right) << path.name << " (PC " << seat << "): " << done.message();
    if (right) {
        QFile refused(markers + "/refused" + me);
        if (refused.open(QIODevice::WriteOnly))
            refused.write(QByteArray::fromStdString(done.message()));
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

// A seat's right refusal as written by its side (empty: none): nothing of it stored.
std::string refusedAndLeftNothing(const Path& path, const QString& markers, int seat)
{
    QFile in(markers + "/refused" + QString::number(seat));
    if (!in.open(QIODevice::ReadOnly))
        return {};
    EXPECT_FALSE(storedBy(path.name, seat)) << path.name << " (PC " << seat << ") refused but stored";
    return ", refused " + QString::fromUtf8(in.readAll()).simplified().left(40).toStdString();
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
    // A deleted owner's rows are the delete's to settle (its point rows naming the
    // product stay, their owner blank); the other customer's rows are his.
    if (owners.deleted()) {
    } else if (product) {
        PointTotals totals{1000, 1000, 0};
        for (const Stored& r : rowsOf(OpenTableNQS, "NQS03", {"NQS01", "NQS03", "NQS04", "NQS05", "NQS12"})) {
            if (r.text("NQS03") == customer2().trimmed())
                continue;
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
        if (refused && !takesAway(pathNamed(QString::fromStdString(pair.here)))
            && (pair.there.empty() || !takesAway(pathNamed(QString::fromStdString(pair.there)))))
            wrong << QStringLiteral("%1 refused with nothing taken away").arg(QString::fromStdString(path));
        if (refused && (stored(path, seat) || storedBy(path, seat)))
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
    stockRows = pair.here == "ProductRename" || pair.there == "ProductRename" ? kRenamedStockRows : kStockRows;
    fillGroup(group);
    ASSERT_EQ(runOf(group).join('\n').toStdString(), "");
    const QString markers = dataDir() + QStringLiteral("/../markers");
    ASSERT_TRUE(QDir().mkpath(markers));
    const bool alone = pair.there.empty();
    std::unique_ptr<QProcess> seat;
    if (!alone)
        seat = test::startSeat("TwoPCLockOrderSeat.Does", {{"NQ_2PL_PROGRAM", programDir()},
                                                           {"NQ_2PL_PATH", QString::fromStdString(pair.there)},
                                                           {"NQ_2PL_OTHER", QString::fromStdString(pair.here)},
                                                           {"NQ_2PL_MARKERS", markers}});
    side(here, 0, markers, messages, alone, alone ? nullptr : &pathNamed(QString::fromStdString(pair.there)));
    if (seat) {
        ASSERT_TRUE(test::seatFinished(*seat, 60000));
        EXPECT_EQ(seat->exitCode(), 0) << seat->readAll().toStdString();
    }
    EXPECT_EQ(runOf(group).join('\n').toStdString(), "");
    const std::string refusedHere = refusedAndLeftNothing(here, markers, 0);
    const std::string refusedThere = alone ? std::string() : refusedAndLeftNothing(pathNamed(QString::fromStdString(pair.there)), markers, 1);
    EXPECT_EQ(afterBoth(pair, group, markers).join('\n').toStdString(), "");
    std::cout << "[lock pair] " << pair.here << " | " << (alone ? "(alone)" : pair.there) << ": here "
              << took(markers, 0) << " ms" << refusedHere
              << (alone ? "" : ", there " + std::to_string(took(markers, 1)) + " ms" + refusedThere) << std::endl;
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
    side(pathNamed(qEnvironmentVariable("NQ_2PL_PATH")), 1, qEnvironmentVariable("NQ_2PL_MARKERS"), messages, false,
         &pathNamed(qEnvironmentVariable("NQ_2PL_OTHER")));
}
