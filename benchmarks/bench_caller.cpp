// The caller-ID program over 100,000 customers, 10,000 companies and 200,000 logged
// calls. Aims: device text to panes (lookup and append) 100 ms; loading the latest
// 9,000 calls 300 ms; a poll with nothing new 5 ms.
#include "benchmarks/installation.h"
#include "caller/call_log.h"
#include "caller/caller_lookup.h"
#include "common/data/customer_tables.h"
#include "common/data/person_keys.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/data/table_registry.h"
#include "common/settings/app_folders.h"
#include "common/settings/data_folder.h"
#include "xbase/table.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <memory>
#include <tuple>

namespace {

// Creates every installed table empty, writes 100,000 customers, 10,000 companies and 200,000
// calls directly, then sets up the engine and opens the three tables once so that all cases share
// built indexes.
struct CallerData : bench::Installation {
    CallerData()
    {
        for (const nq::TableDef* def : nq::installedTables())
            std::ignore = xb::Table::create((dir.path() + "/DATA/").toStdString() + def->file, def->fields);
        fill("NQM.DBF", 100000, "M");
        fill("KVC.DBF", 10000, "C");
        // If this exclusive open fails, the call table stays empty and nothing reports it.
        auto opened = xb::Table::open(file("KVCIDT.DBF"), xb::ShareMode::Exclusive);
        if (opened) {
            xb::Table& t = **opened;
            for (int i = 0; i < 200000; ++i) {
                std::ignore = t.append();
                // The year is 2010 + i / 20000, the month 1 + (i / 1700) % 12 and the day 1 + (i /
                // 60) % 28; for i = 199999 that gives 2019.10.02.
                std::ignore = t.putString("CIDDATE", QString::asprintf("20%02d.%02d.%02d", 10 + i / 20000,
                                                                        1 + (i / 1700) % 12, 1 + (i / 60) % 28)
                                                         .toStdString());
                std::ignore = t.putString("CIDTIME", QString::asprintf("%02d:%02d", (i / 60) % 24, i % 60).toStdString());
                // Only 10,000 distinct numbers, each logged 20 times.
                std::ignore = t.putString("CIDTELE", QString::asprintf("02  -555-%04d", i % 10000).toStdString());
                std::ignore = t.putString("CIDMODE", "P");
                // The suffix is i itself after a fixed-length prefix, so every row's CIDSNUM
                // differs.
                std::ignore = t.putString("CIDSNUM", QString::asprintf("c100101-000000000-%05d", i % 99999).toStdString() +
                                                         std::to_string(i));
                // Every third call carries a memo.
                if (i % 3 == 0)
                    std::ignore = t.putMemo("CIDMEMO", " 관리번호: 1\r\n 고객성명: 홍길동");
            }
            std::ignore = t.commit();
        }
        nq::SetUpTableEngine();
        // The first openings build the indexes: not what is measured.
        nq::QtTable t;
        std::ignore = nq::OpenTableNQM(nq::GetDataFolder(), t, false, false);
        std::ignore = nq::OpenTableKVC(nq::GetDataFolder(), t, false, false);
        std::ignore = nq::OpenTableKVCIDT(nq::GetDataFolder(), t, false, false);
    }

    // Row i gets management number i + 1, name kind + i, phone "031" followed by 1000000 + i, and
    // KVM65 as name plus phone. For example, customer i = 50000 gets 0311050000, the known number
    // used below; companies reach only 0311009999.
    void fill(const char* table, int count, const char* kind)
    {
        auto opened = xb::Table::open(file(table), xb::ShareMode::Exclusive);
        if (!opened)
            return;
        xb::Table& t = **opened;
        for (int i = 0; i < count; ++i) {
            const std::string phone = QString::asprintf("031%07d", 1000000 + i).toStdString();
            std::ignore = t.append();
            std::ignore = t.putString("KVM05", nq::ManagementNumber(QString::number(i + 1)).toStdString());
            std::ignore = t.putString("KVM01", std::string(kind) + std::to_string(i));
            std::ignore = t.putString("KVM27", phone);
            std::ignore = t.putString("KVM65", std::string(kind) + std::to_string(i) + phone);
        }
        std::ignore = t.commit();
    }
};

// A function-local static, built on first use and shared by every case in the process; OpenLog
// calls it before any timed loop.
CallerData& data()
{
    static CallerData d;
    return d;
}

// The call log of one PC over the benchmark's data folder.
struct OpenLog {
    nq::QtTable calls;
    nq::CallRowsModel model;
    // Declared after calls and model, so both are constructed before the log that takes the model.
    nq::CallLog log{model, nq::settingsFile(QStringLiteral("KVCIDT.SPL"))};
    OpenLog()
    {
        data();
        std::ignore = nq::OpenTableKVCIDT(nq::GetDataFolder(), calls, false, false);
        // The log is given the table only after it is opened.
        log.setTable(&calls);
    }
};

// A call whose number is nobody's: both lookups walk their whole table, the worst case.
void BM_CallToPanes(benchmark::State& state)
{
    OpenLog open;
    nq::QtTable customers, companies;
    std::ignore = nq::OpenTableNQM(nq::GetDataFolder(), customers, true, false);
    std::ignore = customers.setOrder(QStringLiteral("KVM65"));
    std::ignore = nq::OpenTableKVC(nq::GetDataFolder(), companies, false, false);
    std::ignore = companies.setOrder(QStringLiteral("KVM65"));
    // The lambda holds customers and companies by reference; both outlive every call, and a failed
    // lookup still returns the default CallerData.
    open.log.setLookup([&](const QString& number) {
        nq::CallerData d;
        std::ignore = nq::LookupCaller(customers, companies, number, d);
        return d;
    });
    // Arg 1 uses the number of customer 50000 in NQM.DBF; arg 0 uses a number no row holds.
    const bool known = state.range(0) == 1;
    for (auto _ : state) {
        nq::IncomingCall c;
        c.port = 1;
        c.line = 1;
        c.dateTime = QStringLiteral("2024.05.01 10:00");
        c.number = known ? QStringLiteral("0311050000") : QStringLiteral("0519998877");
        benchmark::DoNotOptimize(open.log.log(c));
    }
}
BENCHMARK(BM_CallToPanes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_LoadLatestCalls(benchmark::State& state)
{
    OpenLog open;
    for (auto _ : state)
        benchmark::DoNotOptimize(open.log.load());
    // The model's row count after the last load.
    state.counters["rows"] = open.model.rowCount();
}
BENCHMARK(BM_LoadLatestCalls)->Unit(benchmark::kMillisecond);

void BM_PollWithNothingNew(benchmark::State& state)
{
    OpenLog open;
    // Loaded once outside the loop, so each poll starts from the last loaded row's index.
    std::ignore = open.log.load();
    for (auto _ : state)
        benchmark::DoNotOptimize(open.log.poll(open.model.rowCount() - 1));
}
// Reported in microseconds.
BENCHMARK(BM_PollWithNothingNew)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // The QApplication exists before any case builds the tables, models or log.
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
