// Seeded sequences over two products' stock, made the ways the stock and point
// windows make them: goods in and out, stock-takes and point rows on random days
// (many before rows already there), point rows changed in day, quantity or product,
// and cancels of any row, the last one of a product among them. After every step
// each product's stock and each row's running stock equal a run over the rows
// stored; a product that never had a row keeps the stock it was given.
#include "customers/point_entries.h"
#include "customers/stock_ledger.h"

#include "common/data/customer_tables.h"
#include "common/data/person_keys.h"
#include "common/data/qt_table.h"
#include "support/product_tables.h"

#include <algorithm>
#include <map>
#include <random>
#include <tuple>
#include <vector>

using namespace nq;

namespace {

const QString kNumber = ManagementNumber(QStringLiteral("1"));
const QString kProducts[] = {QStringLiteral("볼펜"), QStringLiteral("연필"), QStringLiteral("지우개")};
constexpr std::int64_t kGivenStock = 7;   // every product's stock before any row

class StockRuns : public nq::test::ProductTables {
protected:
    void SetUp() override
    {
        ProductTables::SetUp();
        for (const QString& name : kProducts)
            addProduct(name, 0, 0, kGivenStock);
        nq::test::createTable(dataFile("NQM.DBF"), nqmFields());
        ASSERT_TRUE(OpenTableNQM(QString(), customers, false, false).ok());
        ASSERT_TRUE(customers.append().ok());
        ASSERT_TRUE(customers.setText("KVM05", kNumber).ok());
        ASSERT_TRUE(customers.unlockRecord().ok());
        ASSERT_TRUE(OpenTableNQS(QString(), points, false, false).ok());
    }

    struct Stored {
        QString date, time, kind;
        std::int64_t quantity, running;
        std::uint32_t recNo;
        bool pointRow;
    };

    // The live rows of a product, read in record order and sorted by day and time.
    std::vector<Stored> storedRows(const QString& product)
    {
        std::vector<Stored> out;
        QtTable all;
        EXPECT_TRUE(OpenTableNQS(QString(), all, false, false).ok());
        xb::Status s;
        for (s = all.goTop(); s && !all.eof(); s = all.skip())
            if (all.trimmed("NQS06") == product)
                out.push_back({all.text("NQS01"), all.text("NQS02"), all.trimmed("NQS08"), all.integer("NQS11"),
                               all.integer("NQS07"), all.recNo(), !all.trimmed("NQS04").isEmpty()});
        EXPECT_TRUE(s.ok()) << s.message();
        std::sort(out.begin(), out.end(), [](const Stored& a, const Stored& b) {
            return std::tie(a.date, a.time, a.recNo) < std::tie(b.date, b.time, b.recNo);
        });
        return out;
    }

    bool standOnProduct(const QString& name)
    {
        const xb::Result<bool> hit = products.seek(name);
        return hit.ok() && *hit && products.trimmed("NQG01") == name;
    }

    std::int64_t productStock(const QString& name)
    {
        EXPECT_TRUE(standOnProduct(name));
        EXPECT_TRUE(products.reread().ok());
        return products.integer("NQG04");
    }

    // The stock window's F2/F7: the row booked, then the product recalculated.
    void book(const QString& product, const StockRow& row)
    {
        ASSERT_TRUE(standOnProduct(product));
        ASSERT_TRUE(BookStockRow(products, ledger, product, row).ok());
        ASSERT_TRUE(RecalcStock(products, ledger).ok());
    }

    // The stock window's F4 on the row: cancelled with the stocks it moves.
    void cancel(const QString&, std::uint32_t recNo) { ASSERT_TRUE(DeleteRowWithStock(recNo).ok()); }

    void savePoint(const PointEntry& entry, PointSave mode, std::uint32_t recNo = 0)
    {
        if (recNo != 0) {
            ASSERT_TRUE(points.go(recNo).ok());
        }
        const auto booked = SavePointEntry(customers, points, kNumber, entry, mode);
        ASSERT_TRUE(booked.ok()) << booked.message();
        ASSERT_TRUE(booked->stock.ok()) << booked->stock.message();
    }

    QtTable customers;
    QtTable points;   // the point window's own handle on the ledger
};

QString dayOf(std::mt19937& rng)
{
    return QStringLiteral("2024.01.%1").arg(int(std::uniform_int_distribution<>(1, 9)(rng)), 2, 10, QLatin1Char('0'));
}

} // namespace

TEST_F(StockRuns, TheStockAfterEveryStepIsTheRunOverTheRowsStored)
{
    std::mt19937 rng(20241217);
    std::map<QString, bool> everBooked;
    int seconds = 0;
    int lastRowsCancelled = 0;
    const auto pick = [&](int n) { return std::uniform_int_distribution<>(0, n - 1)(rng); };
    // Two products take rows; the third is never booked.
    const auto product = [&] { return kProducts[pick(2)]; };
    const auto nextTime = [&] {
        ++seconds;
        return QStringLiteral("%1:%2:%3").arg(seconds / 3600, 2, 10, QLatin1Char('0'))
            .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0')).arg(seconds % 60, 2, 10, QLatin1Char('0'));
    };

    for (int step = 0; step < 400; ++step) {
        const QString name = product();
        const std::vector<Stored> rows = storedRows(name);
        // A product down to one or two rows has one cancelled as often as not.
        const int op = rows.empty() ? pick(4) : rows.size() <= 2 && pick(2) == 0 ? 6 : pick(7);
        const std::int64_t quantity = pick(20);
        SCOPED_TRACE(testing::Message() << "step " << step << " op " << op << " " << name.toStdString());
        switch (op) {
        case 0: book(name, {dayOf(rng), nextTime(), kGoodsIn, quantity, {}}); break;
        case 1: book(name, {dayOf(rng), nextTime(), kGoodsOut, quantity, {}}); break;
        case 2: book(name, {dayOf(rng), nextTime(), kStockTake, quantity, {}}); break;
        case 3: savePoint({dayOf(rng), nextTime(), kAccrual, 10, name, quantity}, PointSave::New); break;
        case 4: {   // a point row changed: its day, its quantity or its product
            std::vector<Stored> pointRows;
            std::copy_if(rows.begin(), rows.end(), std::back_inserter(pointRows), [](const Stored& r) { return r.pointRow; });
            if (pointRows.empty())
                continue;
            const Stored& r = pointRows[pick(int(pointRows.size()))];
            PointEntry changed{r.date, r.time, kAccrual, 10, name, r.quantity};
            switch (pick(3)) {
            case 0: changed.date = dayOf(rng); break;
            case 1: changed.quantity = quantity; break;
            default:
                changed.product = kProducts[name == kProducts[0] ? 1 : 0];
                everBooked[changed.product] = true;
                break;
            }
            savePoint(changed, PointSave::Change, r.recNo);
            break;
        }
        default: {   // a cancel, the product's last row as often as not
            const Stored& r = rows.size() == 1 || pick(2) == 0 ? rows[pick(int(rows.size()))] : rows.back();
            lastRowsCancelled += rows.size() == 1;
            if (r.pointRow && pick(2) == 0) {
                ASSERT_TRUE(points.go(r.recNo).ok());
                ASSERT_TRUE(DeletePointEntry(points).ok());
            } else {
                cancel(name, r.recNo);
            }
        }
        }
        if (op < 4)
            everBooked[name] = true;

        for (const QString& p : kProducts) {
            std::int64_t run = 0;
            for (const Stored& r : storedRows(p)) {
                run = StockAfter(run, r.kind, r.quantity);
                EXPECT_EQ(r.running, run) << p.toStdString() << " " << r.date.toStdString() << " " << r.time.toStdString();
            }
            EXPECT_EQ(productStock(p), everBooked[p] ? run : kGivenStock) << p.toStdString();
        }
        if (HasFailure())
            return;
    }
    EXPECT_GT(lastRowsCancelled, 10);   // the case that matters came up often enough
}
