// The number proposal on a shop's size: 20,000 customers and side tables of 20,000
// rows each (points, family, anniversaries, documents, related persons, calls,
// consultations). F2 asks for one number; an import of rows without a number asks
// for one per row, so the import of 2,000 such rows shows what 20,000 would cost.
// Measured here (8 cores shared): F2 about 5 ms; the import 3.3 ms a row (6.6 s),
// where opening the side tables for every row's look cost 9 ms a row (18 s).
#include "benchmarks/installation.h"
#include "common/data/person_keys.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/data/table_registry.h"
#include "common/data/customer_tables.h"
#include "customers/nq_mimport.h"
#include "owners/owner_numbers.h"
#include "owners/side_records.h"
#include "xbase/table.h"

#include <benchmark/benchmark.h>

#include <optional>
#include <tuple>

namespace {

constexpr int kCustomers = 20000;

struct Installation : bench::Installation {
    Installation()
    {
        for (const nq::TableDef* def : nq::installedTables())
            std::ignore = xb::Table::create((dir.path() + "/DATA/").toStdString() + def->file, def->fields);
        fill("NQM.DBF", [](xb::Table& t, int i) {
            std::ignore = t.putString("KVM05", nq::ManagementNumber(QString::number(i)).toStdString());
            std::ignore = t.putString("KVM01", "고객");
        });
        // Every side table holds a row for each customer.
        const auto number = [](int i) { return nq::ManagementNumber(QString::number(i)).toStdString(); };
        const auto key = [](int i) { return nq::Owner{nq::OwnerKind::Customer, QString::number(i)}.key().toStdString(); };
        fill("NQS.DBF", [&](xb::Table& t, int i) { std::ignore = t.putString("NQS03", number(i)); });
        fill("KVFAM.DBF", [&](xb::Table& t, int i) { std::ignore = t.putString("KVFAM01", key(i)); });
        fill("KVMS.DBF", [&](xb::Table& t, int i) { std::ignore = t.putString("KVMS01", key(i)); });
        fill("KVDOC.DBF", [&](xb::Table& t, int i) { std::ignore = t.putString("KVDOC01", key(i)); });
        fill("KVREL.DBF", [&](xb::Table& t, int i) {
            std::ignore = t.putString("KVREL01",
                                      nq::Owner{nq::OwnerKind::Customer, QString::number(i)}.relatedPersonsKey().toStdString());
        });
        fill("KVCIDT.DBF", [&](xb::Table& t, int i) { std::ignore = t.putString("CIDSERI", number(i)); });
        fill("KVFRONT.DBF", [&](xb::Table& t, int i) { std::ignore = t.putString("KVFRONT10", number(i)); });
    }

    template <class Row>
    void fill(const char* table, Row row)
    {
        auto opened = xb::Table::open(file(table), xb::ShareMode::Exclusive);
        if (!opened)
            return;
        for (int i = 1; i <= kCustomers; ++i) {
            std::ignore = (*opened)->append();
            row(**opened, i);
        }
        std::ignore = (*opened)->commit();
    }
};

// F2 (argument 0) opens the side tables for its one look; an import (1) keeps them
// open from row to row.
void BM_ProposeCustomerNumber(benchmark::State& state)
{
    Installation install;
    nq::SetUpTableEngine();
    nq::QtTable customers;
    std::ignore = nq::OpenTableNQM(QString(), customers, true, false);
    std::optional<nq::SideRecordLooks> looks;
    if (state.range(0) == 1)
        looks.emplace();
    // The first look builds the indexes: not what is measured.
    std::ignore = nq::SuggestOwnerNumber(customers, nq::OwnerKind::Customer);
    for (auto _ : state) {
        const auto next = nq::SuggestOwnerNumber(customers, nq::OwnerKind::Customer);
        if (!next)
            state.SkipWithError(next.status().message().c_str());
        benchmark::DoNotOptimize(next);
    }
}
BENCHMARK(BM_ProposeCustomerNumber)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Import2000RowsWithoutNumbers(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Installation install;
        nq::SetUpTableEngine();
        nq::QtTable customers;
        std::ignore = nq::OpenTableNQM(QString(), customers, true, false);
        std::ignore = nq::SuggestOwnerNumber(customers, nq::OwnerKind::Customer);
        nq::NQMimport import;
        import.DataSet = &customers;
        nq::ImportCells cells;
        cells[1] = QStringLiteral("2024.03.05");
        cells[5] = QStringLiteral("새고객");
        state.ResumeTiming();
        for (int i = 0; i < 2000; ++i) {
            QString result;
            import.ImportRow(QStringLiteral("skip"), cells, result);
            if (result != QLatin1String("N")) {
                state.SkipWithError(result.toStdString().c_str());
                break;
            }
        }
    }
}
BENCHMARK(BM_Import2000RowsWithoutNumbers)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
