// A customer's received calls read through the CIDSERI tag of a 200,000-row call
// archive (aim: at most 100 ms), and the delete and the renumbering of a customer
// with 5,000 ledger rows and 2,000 calls through the side-record cascade.
#include "benchmarks/installation.h"
#include "common/data/customer_tables.h"
#include "common/data/event_log.h"
#include "common/data/person_keys.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/data/table_registry.h"
#include "common/settings/app_folders.h"
#include "common/settings/data_folder.h"
#include "common/windows/renumber.h"
#include "owners/received_calls.h"
#include "owners/side_records.h"
#include "platform/ini_file.h"
#include "xbase/table.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <tuple>

namespace {

// A program folder whose data folder holds every installed table, empty.
struct Installation : bench::Installation {
    Installation()
    {
        for (const nq::TableDef* def : nq::installedTables())
            std::ignore = xb::Table::create((dir.path() + "/DATA/").toStdString() + def->file, def->fields);
    }
};

// `count` calls in a table: every `every`-th one for customer 7, the others spread
// over 5,000 other numbers.
void fillCalls(const Installation& install, const char* table, int count, int every)
{
    auto opened = xb::Table::open(install.file(table), xb::ShareMode::Exclusive);
    if (!opened)
        return;
    xb::Table& t = **opened;
    for (int i = 0; i < count; ++i) {
        const int owner = i % every == 0 ? 7 : 100 + i % 5000;
        std::ignore = t.append();
        std::ignore = t.putString("CIDDATE", "2023.01.01");
        std::ignore = t.putString("CIDTIME", QString::asprintf("%02d:%02d", (i / 60) % 100, i % 60).toStdString());
        std::ignore = t.putString("CIDSERI", nq::ManagementNumber(QString::number(owner)).toStdString());
        std::ignore = t.putString("CIDMODE", "P");
    }
    std::ignore = t.commit();
}

void BM_ReceivedCallsOfOneCustomer(benchmark::State& state)
{
    Installation install;
    fillCalls(install, "KVCID.DBF", 200000, 100);
    nq::SetUpTableEngine();
    // The first opening builds the index: not what is measured.
    std::ignore = nq::LoadReceivedCalls({nq::OwnerKind::Customer, "7"});
    for (auto _ : state) {
        const auto calls = nq::LoadReceivedCalls({nq::OwnerKind::Customer, "7"});
        if (!calls)
            state.SkipWithError(calls.message().c_str());
        benchmark::DoNotOptimize(calls);
    }
}
BENCHMARK(BM_ReceivedCallsOfOneCustomer)->Unit(benchmark::kMillisecond);

void fillCustomer(const Installation& install)
{
    {
        auto opened = xb::Table::open(install.file("NQM.DBF"), xb::ShareMode::Exclusive);
        if (!opened)
            return;
        std::ignore = (*opened)->append();
        std::ignore = (*opened)->putString("KVM05", nq::ManagementNumber("7").toStdString());
        std::ignore = (*opened)->commit();
    }
    auto opened = xb::Table::open(install.file("NQS.DBF"), xb::ShareMode::Exclusive);
    if (!opened)
        return;
    for (int i = 0; i < 5000; ++i) {
        std::ignore = (*opened)->append();
        std::ignore = (*opened)->putString("NQS01", "2024.01.01");
        std::ignore = (*opened)->putString("NQS03", nq::ManagementNumber("7").toStdString());
        std::ignore = (*opened)->putString("NQS04", "적립");
    }
    std::ignore = (*opened)->commit();
    fillCalls(install, "KVCIDT.DBF", 2000, 1);
}

void BM_DeleteCustomerWithItsRecords(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Installation install;
        fillCustomer(install);
        nq::SetUpTableEngine();
        nq::QtTable customers, log;
        std::ignore = nq::OpenTableNQM(QString(), customers, true, false);
        std::ignore = nq::OpenEventLog(nq::GetDataFolder(), log, true);
        std::ignore = customers.goTop();
        state.ResumeTiming();
        if (const xb::Status s = nq::DeleteOwnerWithSideRecords(customers, nq::OwnerKind::Customer, log); !s)
            state.SkipWithError(s.message().c_str());
    }
}
BENCHMARK(BM_DeleteCustomerWithItsRecords)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RenumberCustomerWithItsRecords(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Installation install;
        fillCustomer(install);
        nq::SetUpTableEngine();
        state.ResumeTiming();
        if (xb::Status s = nq::PrepareNumberMove(nq::OwnerKind::Customer, "7", "12"); !s)
            state.SkipWithError(s.message().c_str());
        if (xb::Status s = nq::FinishNumberMove(nq::OwnerKind::Customer, "7", "12"); !s)
            state.SkipWithError(s.message().c_str());
    }
}
BENCHMARK(BM_RenumberCustomerWithItsRecords)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
