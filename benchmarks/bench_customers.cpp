// The customer quick search (mode 1: a containment filter on the search key over
// every customer) and the stock recalculation after one added row on a product
// with a long ledger: the first must stay well under a tenth of a second on
// 100,000 customers, the second must rewrite only from the added row on.
//
// Measured (RelWithDebInfo, 8 cores under a load average of 17 to 18 from other
// builds; wall-clock medians of three runs): a search with one match among 100,000
// customers 18 to 54 ms (it was 320 ms while the matches were counted by walking
// the management-number order, one record read per row, twice); a search that
// matches every customer, standing on the first in that order, 40 to 47 ms.
#include "benchmarks/customer_rows.h"
#include "benchmarks/installation.h"
#include "common/data/customer_tables.h"
#include "common/data/person_keys.h"
#include "common/data/qt_table.h"
#include "common/settings/app_folders.h"
#include "common/settings/data_folder.h"
#include "customers/customer_search.h"
#include "customers/stock_ledger.h"
#include "platform/ini_file.h"
#include "xbase/table.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using bench::Installation;

void BM_QuickSearchMode1(benchmark::State& state)
{
    Installation install;
    {
        std::ignore = xb::Table::create(install.file("NQM.DBF"), nq::nqmFields());
        auto opened = xb::Table::open(install.file("NQM.DBF"), xb::ShareMode::Exclusive);
        if (!opened) {
            state.SkipWithError(opened.message().c_str());
            return;
        }
        bench::appendCustomers(**opened, state.range(0));
    }
    nq::QtTable table;
    if (!nq::OpenTableNQM(QString(), table, false, false)) {
        state.SkipWithError("cannot open");
        return;
    }
    // One match, or (second argument) every customer.
    const QString text = state.range(1) ? QStringLiteral("010-2468") : QStringLiteral("010-2468-99999");
    for (auto _ : state) {
        const nq::CustomerSearch r = nq::SearchCustomers(table, nq::CustomerSearchMode::Names, text, QString(), false);
        benchmark::DoNotOptimize(r.count);
    }
}
BENCHMARK(BM_QuickSearchMode1)->Args({100000, 0})->Args({100000, 1})->Unit(benchmark::kMillisecond);

void BM_StockOneAddedRow(benchmark::State& state)
{
    Installation install;
    {
        std::ignore = xb::Table::create(install.file("NQG.DBF"), nq::nqgFields());
        std::ignore = xb::Table::create(install.file("NQS.DBF"), nq::nqsFields());
        auto products = xb::Table::open(install.file("NQG.DBF"), xb::ShareMode::Exclusive);
        auto ledger = xb::Table::open(install.file("NQS.DBF"), xb::ShareMode::Exclusive);
        if (!products || !ledger) {
            state.SkipWithError("cannot create");
            return;
        }
        std::ignore = (*products)->append();
        std::ignore = (*products)->putString("NQG01", "볼펜");
        std::ignore = (*products)->commit();
        for (int i = 0; i < state.range(0); ++i) {
            std::ignore = (*ledger)->append();
            std::ignore = (*ledger)->putString("NQS01", "2020.01.01");
            std::ignore = (*ledger)->putString("NQS02", QString::asprintf("%08d", i).toStdString());
            std::ignore = (*ledger)->putString("NQS06", "볼펜");
            std::ignore = (*ledger)->putString("NQS08", "입고");
            std::ignore = (*ledger)->putInt64("NQS11", 1);
            std::ignore = (*ledger)->putInt64("NQS07", i + 1);
        }
        std::ignore = (*ledger)->commit();
    }
    nq::QtTable products, ledger;
    if (!nq::OpenTableNQG(QString(), products, false, false) || !nq::OpenTableNQS(QString(), ledger, false, false)) {
        state.SkipWithError("cannot open");
        return;
    }
    int n = 0;
    for (auto _ : state) {
        std::ignore = ledger.append();
        std::ignore = ledger.setText("NQS01", "2030.01.01");
        std::ignore = ledger.setText("NQS02", QString::asprintf("%08d", ++n));
        std::ignore = ledger.setText("NQS06", "볼펜");
        std::ignore = ledger.setText("NQS08", "출고");
        std::ignore = ledger.setInteger("NQS11", 1);
        std::ignore = ledger.setText("NQS77", nq::stockmark::Added);
        std::ignore = ledger.unlockRecord();
        std::ignore = nq::ScopeLedgerToProduct(ledger, "볼펜");
        if (!nq::RecalcStock(products, ledger))
            state.SkipWithError("recalculation failed");
    }
}
BENCHMARK(BM_StockOneAddedRow)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
