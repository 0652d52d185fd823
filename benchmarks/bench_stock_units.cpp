// A stock write and the running stocks it moves, stored as one unit, on a product
// of 20,000 rows: a goods-in booked before every row (the run after it rewrites
// them all in the booking's unit) and the first row cancelled (the same run in the
// cancel's unit), beside the run alone after a mark (each row written on its own).
// A unit keeps every record it wrote; finding one among thousands must not cost
// more with each row the unit already holds. Release, 8-core EPYC, load 3-5,
// three alternating rounds, ms per write: the unit searching its steps (before)
// against an index by table and record (after):
//   operation                          before          after
//   goods-in before every row          731-1219        198-207
//   first row cancelled                719-1176        206-210
//   the run alone, no unit             141-147         141-144
#include "benchmarks/installation.h"
#include "common/data/customer_tables.h"
#include "common/data/qt_table.h"
#include "customers/stock_ledger.h"

#include "xbase/table.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>

#include <cstdio>
#include <tuple>

namespace {

const QString kProduct = QStringLiteral("아메리카노");
constexpr int kRows = 20000;

struct Stock {
    bench::Installation install;
    nq::QtTable products;
    nq::QtTable ledger;
    Stock()
    {
        std::ignore = xb::Table::create(install.file("NQG.DBF"), nq::nqgFields());
        std::ignore = xb::Table::create(install.file("NQS.DBF"), nq::nqsFields());
        if (const xb::Status s = nq::OpenTableNQG(QString(), products, false, false); !s)
            std::fprintf(stderr, "%s\n", s.message().c_str());
        if (const xb::Status s = nq::OpenTableNQS(QString(), ledger, false, false); !s)
            std::fprintf(stderr, "%s\n", s.message().c_str());
        std::ignore = products.append();
        std::ignore = products.setText("NQG01", kProduct);
        std::ignore = products.setInteger("NQG04", 0);
        std::ignore = products.unlockRecord();
        std::ignore = products.commit();
        const QDate first(2020, 1, 1);
        for (int i = 0; i < kRows; ++i) {
            std::ignore = ledger.append();
            std::ignore = ledger.setText("NQS01", first.addDays(i / 10).toString("yyyy.MM.dd"));
            std::ignore = ledger.setText("NQS02", QStringLiteral("10:00:%1").arg(i % 10, 2, 10, QLatin1Char('0')));
            std::ignore = ledger.setText("NQS06", kProduct);
            std::ignore = ledger.setText("NQS08", i % 4 == 0 ? "출고" : "입고");
            std::ignore = ledger.setInteger("NQS11", 1 + i % 5);
            std::ignore = ledger.setText("NQS77", i == 0 ? "A" : "");
            std::ignore = ledger.unlockRecord();
        }
        std::ignore = ledger.commit();
        std::ignore = products.setOrder("NQG01");
        std::ignore = products.seek(kProduct);
        std::ignore = nq::ScopeLedgerToProduct(ledger, kProduct);
        if (const xb::Status s = nq::RecalcStock(products, ledger); !s)
            std::fprintf(stderr, "%s\n", s.message().c_str());
    }
};

Stock& stock()
{
    static Stock s;
    return s;
}

// A goods-in dated before every row: the booking's unit holds every running stock.
void BM_BookBeforeEveryRow(benchmark::State& state)
{
    Stock& s = stock();
    int n = 0;
    for (auto _ : state) {
        const nq::StockRow row{"2019.12.31", QStringLiteral("09:00:%1").arg(n++ % 60, 2, 10, QLatin1Char('0')), "입고", 1, ""};
        if (const xb::Status done = nq::BookStockRow(s.products, s.ledger, kProduct, row); !done)
            state.SkipWithError(done.message().c_str());
    }
}
BENCHMARK(BM_BookBeforeEveryRow)->Unit(benchmark::kMillisecond)->Iterations(5);

// The first row cancelled: the cancel's unit holds every running stock after it.
void BM_CancelFirstRow(benchmark::State& state)
{
    Stock& s = stock();
    for (auto _ : state) {
        state.PauseTiming();
        std::ignore = nq::ScopeLedgerToProduct(s.ledger, kProduct);
        const std::uint32_t first = s.ledger.recNo();
        state.ResumeTiming();
        if (const xb::Status done = nq::DeleteRowWithStock(first); !done)
            state.SkipWithError(done.message().c_str());
    }
}
BENCHMARK(BM_CancelFirstRow)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same run with no unit: a goods-in added before every row (not timed), then
// the run from it, each running stock written on its own.
void BM_RunFromFirstRow(benchmark::State& state)
{
    Stock& s = stock();
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const nq::StockRow row{"2019.12.30", QStringLiteral("09:00:%1").arg(n++ % 60, 2, 10, QLatin1Char('0')), "입고", 1, ""};
        std::ignore = nq::AddStockRow(s.ledger, kProduct, row);
        std::ignore = nq::ScopeLedgerToProduct(s.ledger, kProduct);
        state.ResumeTiming();
        if (const xb::Status done = nq::RecalcStock(s.products, s.ledger); !done)
            state.SkipWithError(done.message().c_str());
    }
}
BENCHMARK(BM_RunFromFirstRow)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
