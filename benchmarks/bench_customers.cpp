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
#include "common/data/table_registry.h"
#include "common/windows/form_excel2_dbf.h"
#include "customers/customer_search.h"
#include "customers/nq_mimport.h"
#include "customers/stock_ledger.h"
#include "platform/ini_file.h"
#include "xbase/table.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <random>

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

// The customer import of 10,000 new rows (number, registration date, name, phones,
// address, points) into the 100,000 customers with the tags the program keeps, as
// the import window stores each row of a workbook.
void BM_CustomerImport10000(benchmark::State& state)
{
    Installation install;
    for (const nq::TableDef* def : nq::installedTables())
        std::ignore = xb::Table::create(install.file(def->file.c_str()), def->fields);
    {
        auto opened = xb::Table::open(install.file("NQM.DBF"), xb::ShareMode::Exclusive);
        if (!opened) {
            state.SkipWithError(opened.message().c_str());
            return;
        }
        std::mt19937 random(7);
        for (std::int64_t i = 1; i <= 100000; ++i) {
            std::ignore = (*opened)->append();
            for (const auto& [field, value] : bench::koreanCustomer(random, i))
                std::ignore = (*opened)->putString(field, value);
        }
        std::ignore = (*opened)->commit();
    }
    nq::QtTable customers;
    if (!nq::OpenTableNQM(QString(), customers, false, false)) {
        state.SkipWithError("cannot open");
        return;
    }
    std::mt19937 random(8);
    std::int64_t next = 200000;
    for (auto _ : state) {
        nq::NQMimport import;
        import.DataSet = &customers;
        for (int i = 0; i < 10000; ++i) {
            const auto fields = bench::koreanCustomer(random, ++next);
            nq::ImportCells cells;
            cells[0] = QString::number(next);
            cells[1] = "2026-01-05";
            cells[5] = QString::fromStdString(fields[1].second);
            cells[8] = "서울특별시 강남구 역삼동";
            cells[10] = QString::fromStdString(fields[3].second);
            cells[11] = QString::fromStdString(fields[2].second);
            cells[18] = "1200";
            cells[19] = "300";
            QString result;
            import.ImportRow("skip", cells, result);
            if (result != "N") {
                state.SkipWithError(("row not stored: " + result).toStdString().c_str());
                return;
            }
        }
    }
}
BENCHMARK(BM_CustomerImport10000)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

BENCHMARK_MAIN();
