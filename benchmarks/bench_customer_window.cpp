// The customer points window on 100,000 customers and 200,000 ledger rows,
// offscreen: showing it (tables opened, the last customer of the saved order shown
// with its ledger grid filled), the quick search by part of a phone until the one
// match is shown, and the next or previous customer with its ledger. Aims, warm, with
// another seat holding the tables open: show 100 ms, search 100 ms, step 10 ms.
//
// The show is measured twice: with another data set holding every table open (its
// own open file descriptions, so the engine sees another seat) and with the seat
// alone, when the engine checks each opened index in full. The window closes its
// tables after every showing, as it does in use.
//
// Measured (RelWithDebInfo, 8 cores under a load average of 16 to 18 from other
// builds; means of three repetitions): show with another seat 12 ms (the window's
// own work 6 ms, the rest painting), show with the seat alone 14 ms; quick search
// until shown 25 ms; next or previous customer with its ledger 2.1 ms. Before the
// ledger grid waited for its scope, the grid read 300 rows of the unscoped ledger
// at every showing (165 ms with another seat); before the engine stopped checking
// each index in full on a lone open, the seat-alone show took 178 to 201 ms.
//
// The counter's count of customers not deleted (1,000 of 100,000 deleted): read
// again after a write 1.2 ms (the deletion flags of the mapped file, one byte a
// record), on a move nothing measurable; show 9 ms and next or previous 1.5 ms with it.
//
// Run by hand: build/benchmarks/bin/bench_customer_window
#include "benchmarks/customer_rows.h"
#include "common/data/customer_tables.h"
#include "common/data/event_log.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/data/table_registry.h"
#include "common/settings/app_folders.h"
#include "common/settings/data_folder.h"
#include "customers/customer_search.h"
#include "customers/form_nq_point.h"
#include "platform/ini_file.h"
#include "xbase/table.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

constexpr std::int64_t kCustomers = 100000;
constexpr std::int64_t kLedgerRows = 200000;

void must(const xb::Status& s, const char* what)
{
    if (s)
        return;
    std::fprintf(stderr, "bench_customer_window: %s: %s\n", what, s.message().c_str());
    std::exit(1);
}

// The data folder with the customers and the ledger, made once per run.
struct Installation {
    QTemporaryDir dir;
    std::string mobileOfOne;   // the mobile of a customer in the middle

    Installation()
    {
        QDir(dir.path()).mkpath("prog/LOG");
        QDir(dir.path()).mkpath("DATA");
        nq::setProgramFolder(dir.path() + "/prog");
        std::ignore = nq::IniFile(dir.path() + "/prog/LOG/KVUSER.INI").writeString("SERVER", "ServerName", dir.path() + "/DATA");
        for (const nq::TableDef* def : nq::installedTables())
            std::ignore = xb::Table::create(file(def->file.c_str()), def->fields);
        {
            auto t = xb::Table::open(file("NQM.DBF"), xb::ShareMode::Exclusive);
            must(t.status(), "NQM.DBF");
            std::mt19937 random(1);
            for (std::int64_t i = 1; i <= kCustomers; ++i) {
                must((*t)->append(), "append");
                for (const auto& [field, value] : bench::koreanCustomer(random, i)) {
                    if (i == kCustomers / 2 && std::string(field) == "KVM12")
                        mobileOfOne = value;
                    must((*t)->putString(field, value), field);
                }
            }
            must((*t)->commit(), "commit");
        }
        {
            auto t = xb::Table::open(file("NQS.DBF"), xb::ShareMode::Exclusive);
            must(t.status(), "NQS.DBF");
            std::mt19937 random(2);
            for (std::int64_t i = 0; i < kLedgerRows; ++i) {
                must((*t)->append(), "append");
                const std::string no = std::to_string(1 + random() % kCustomers);
                must((*t)->putString("NQS01", "2024.0" + std::to_string(1 + random() % 9) + ".1" +
                                                  std::to_string(random() % 10)),
                     "NQS01");
                must((*t)->putString("NQS03", std::string(10 - no.size(), ' ') + no), "NQS03");
                must((*t)->putString("NQS04", random() % 4 ? "적립" : "공제"), "NQS04");
                must((*t)->putInt64("NQS05", 100 + random() % 5000), "NQS05");
            }
            must((*t)->commit(), "commit");
        }
        // The first opens alone build the indexes.
        nq::QtTable customers, ledger, log, docs;
        must(nq::OpenTableNQM({}, customers, false, false), "index NQM");
        must(nq::OpenTableNQS({}, ledger, false, false), "index NQS");
        must(nq::OpenEventLog(nq::GetDataFolder(), log, false), "index KVEVENT");
        must(nq::OpenTableKVDOC(nq::GetDataFolder(), docs, false, false), "index KVDOC");
    }
    std::string file(const char* name) const { return (dir.path() + "/DATA/" + name).toStdString(); }
};

Installation& installation()
{
    static Installation install;
    return install;
}

// Another seat: every table of the window held open by data sets of their own.
struct OtherSeat {
    nq::QtTable customers, ledger, log, docs;
    OtherSeat()
    {
        must(nq::OpenTableNQM({}, customers, false, false), "other NQM");
        must(nq::OpenTableNQS({}, ledger, false, false), "other NQS");
        must(nq::OpenEventLog(nq::GetDataFolder(), log, false), "other KVEVENT");
        must(nq::OpenTableKVDOC(nq::GetDataFolder(), docs, false, false), "other KVDOC");
    }
};

void BM_ShowWindow(benchmark::State& state)
{
    installation();
    std::unique_ptr<OtherSeat> other;
    if (state.range(0))
        other = std::make_unique<OtherSeat>();
    nq::FormNQPoint w;
    // The show itself (tables, record, grid rows) apart from painting the window.
    QElapsedTimer clock;
    double showMs = 0;
    for (auto _ : state) {
        clock.start();
        w.show();
        showMs += clock.nsecsElapsed() / 1e6;
        QApplication::processEvents();
        benchmark::DoNotOptimize(w.table().recNo());
        state.PauseTiming();
        w.close();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["show_ms"] = benchmark::Counter(showMs / double(state.iterations()));
    state.SetLabel(state.range(0) ? "another seat holds the tables" : "seat alone");
}
BENCHMARK(BM_ShowWindow)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

// Where a showing goes: each of the window's tables opened (and closed) while another
// seat holds it: 0 customers, 1 ledger, 2 audit log, 3 documents.
void BM_OpenOneTable(benchmark::State& state)
{
    installation();
    OtherSeat other;
    for (auto _ : state) {
        nq::QtTable t;
        switch (state.range(0)) {
        case 0: must(nq::OpenTableNQM({}, t, true, false), "NQM"); break;
        case 1: must(nq::OpenTableNQS({}, t, false, false), "NQS"); break;
        case 2: must(nq::OpenEventLog(nq::GetDataFolder(), t, true), "KVEVENT"); break;
        default: must(nq::OpenTableKVDOC(nq::GetDataFolder(), t, false, false), "KVDOC"); break;
        }
    }
}
BENCHMARK(BM_OpenOneTable)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LedgerScopeToBottom(benchmark::State& state)
{
    installation();
    nq::QtTable t;
    must(nq::OpenTableNQS({}, t, false, false), "NQS");
    must(t.setOrder(QStringLiteral("NQS03")), "NQS03");
    std::int64_t n = 1;
    for (auto _ : state) {
        const QString number = nq::ManagementNumber(QString::number(n));
        n = n % kCustomers + 7919;
        must(t.setScope(number, number + "9999.99.99"), "scope");
        must(t.goBottom(), "bottom");
    }
}
BENCHMARK(BM_LedgerScopeToBottom)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_QuickSearchUntilShown(benchmark::State& state)
{
    Installation& install = installation();
    OtherSeat other;
    nq::FormNQPoint w;
    w.show();
    QApplication::processEvents();
    // Part of the phone: its last eight digits.
    QString part = QString::fromStdString(install.mobileOfOne).remove('-').right(8);
    nq::QtTable search;
    must(nq::OpenTableNQM({}, search, false, false), "search NQM");
    for (auto _ : state) {
        const nq::CustomerSearch r = nq::SearchCustomers(search, nq::CustomerSearchMode::Names, part, QString(), false);
        if (r.outcome != nq::CustomerSearch::One) {
            state.SkipWithError("the search did not find exactly one customer");
            break;
        }
        // The chosen customer becomes the window's current one and is shown.
        w.LocateCustomer(nullptr, QString(), search.text("KVM05"), QString());
        QApplication::processEvents();
    }
    w.close();
}
BENCHMARK(BM_QuickSearchUntilShown)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_NextOrPreviousCustomer(benchmark::State& state)
{
    installation();
    OtherSeat other;
    nq::FormNQPoint w;
    w.show();
    QApplication::processEvents();
    QWidget* next = w.findChild<QWidget*>("NavNext");
    QWidget* prior = w.findChild<QWidget*>("NavPrior");
    if (!next || !prior) {
        state.SkipWithError("no navigator");
        return;
    }
    bool forward = false;   // the window opens on the last customer
    for (auto _ : state) {
        QMetaObject::invokeMethod(forward ? next : prior, "click");
        QApplication::processEvents();
        forward = !forward;
    }
    w.close();
}
BENCHMARK(BM_NextOrPreviousCustomer)->Unit(benchmark::kMillisecond)->UseRealTime();

// The counter's count of customers not deleted, with 1,000 of them deleted: 0 after
// a write (the deletion flags read again, as after every save or delete of the
// window), 1 on a move (the count as it was, the record's number among them looked
// up).
void BM_LiveCount(benchmark::State& state)
{
    installation();
    nq::QtTable t;
    must(nq::OpenTableNQM({}, t, false, false), "NQM");
    static const bool deleted = [&t] {
        for (std::uint32_t n = 50; n <= kCustomers; n += kCustomers / 1000) {
            must(t.go(n), "go");
            must(t.deleteRecord(), "delete");
            must(t.unlockRecord(), "unlock");
        }
        return true;
    }();
    benchmark::DoNotOptimize(deleted);
    std::uint32_t n = 1;
    for (auto _ : state) {
        n = n % kCustomers + 7919;
        must(t.go(n), "go");
        if (state.range(0) == 0)
            must(t.reread(), "reread");
        benchmark::DoNotOptimize(t.liveRecordCount() + t.liveRecNo());
    }
    if (t.liveRecordCount() != kCustomers - 1000)
        state.SkipWithError("the count is not that of the customers not deleted");
}
BENCHMARK(BM_LiveCount)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    installation();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    nq::setProgramFolder({});
    return 0;
}
