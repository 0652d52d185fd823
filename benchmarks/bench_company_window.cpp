// The company window on 100,000 companies, offscreen: showing it (tables opened,
// the last company of the saved order shown), the next or previous company, and the
// company search (F5) by part of a phone until the one match is shown. Aims, warm:
// show 100 ms, step 10 ms, search 100 ms. The show is measured with another seat
// holding the tables open and with the seat alone.
//
// Measured (8 cores under a load average of 12 to 16 from other builds and a test
// run): show with another seat 8.3 ms, with the seat alone 11.5 ms; next or previous
// company 0.8 ms; the search by the last eight digits of a mobile until the company
// is shown 37 ms CPU, 40 to 64 ms real (mean of three repetitions 52 ms).
//
// Run by hand: build/benchmarks/bin/bench_company_window
#include "benchmarks/customer_rows.h"
#include "common/data/event_log.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/data/table_registry.h"
#include "common/settings/app_folders.h"
#include "common/settings/data_folder.h"
#include "companies/company_search.h"
#include "companies/form_corp_main.h"
#include "platform/ini_file.h"
#include "xbase/table.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

constexpr std::int64_t kCompanies = 100000;

void must(const xb::Status& s, const char* what)
{
    if (s)
        return;
    std::fprintf(stderr, "bench_company_window: %s: %s\n", what, s.message().c_str());
    std::exit(1);
}

// The data folder with the companies, made once per run (rows shaped as the
// customer benchmark's, in the company's fields).
struct Installation {
    QTemporaryDir dir;
    std::string mobileOfOne;

    Installation()
    {
        QDir(dir.path()).mkpath("prog/LOG");
        QDir(dir.path()).mkpath("DATA");
        nq::setProgramFolder(dir.path() + "/prog");
        std::ignore = nq::IniFile(dir.path() + "/prog/LOG/KVUSER.INI").writeString("SERVER", "ServerName", dir.path() + "/DATA");
        for (const nq::TableDef* def : nq::installedTables())
            std::ignore = xb::Table::create(file(def->file.c_str()), def->fields);
        {
            auto t = xb::Table::open(file("KVC.DBF"), xb::ShareMode::Exclusive);
            must(t.status(), "KVC.DBF");
            std::mt19937 random(1);
            for (std::int64_t i = 1; i <= kCompanies; ++i) {
                must((*t)->append(), "append");
                for (const auto& [field, value] : bench::koreanCustomer(random, i)) {
                    const std::string name = field;
                    if (name.rfind("NQM", 0) == 0 || name == "KVM49")
                        continue;
                    if (i == kCompanies / 2 && name == "KVM12")
                        mobileOfOne = value;
                    must((*t)->putString(field, value), field);
                }
            }
            must((*t)->commit(), "commit");
        }
        nq::QtTable companies, log, docs;
        must(nq::OpenTableKVC(nq::GetDataFolder(), companies, false, false), "index KVC");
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

struct OtherSeat {
    nq::QtTable companies, log, docs;
    OtherSeat()
    {
        must(nq::OpenTableKVC(nq::GetDataFolder(), companies, false, false), "other KVC");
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
    nq::FormCorpMain w;
    for (auto _ : state) {
        w.show();
        QApplication::processEvents();
        benchmark::DoNotOptimize(w.table().recNo());
        state.PauseTiming();
        w.close();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.SetLabel(state.range(0) ? "another seat holds the tables" : "seat alone");
}
BENCHMARK(BM_ShowWindow)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_NextOrPreviousCompany(benchmark::State& state)
{
    installation();
    OtherSeat other;
    nq::FormCorpMain w;
    w.show();
    QApplication::processEvents();
    QWidget* next = w.findChild<QWidget*>("NavNext");
    QWidget* prior = w.findChild<QWidget*>("NavPrior");
    if (!next || !prior) {
        state.SkipWithError("no navigator");
        return;
    }
    bool forward = false;   // the window opens on the last company
    for (auto _ : state) {
        QMetaObject::invokeMethod(forward ? next : prior, "click");
        QApplication::processEvents();
        forward = !forward;
    }
    w.close();
}
BENCHMARK(BM_NextOrPreviousCompany)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SearchByPhoneUntilShown(benchmark::State& state)
{
    Installation& install = installation();
    OtherSeat other;
    nq::FormCorpMain w;
    w.show();
    QApplication::processEvents();
    const QString part = QString::fromStdString(install.mobileOfOne).remove('-').right(8);
    nq::QtTable search;
    must(nq::OpenTableKVC(nq::GetDataFolder(), search, false, false), "search KVC");
    for (auto _ : state) {
        const nq::SearchOutcome r = nq::SearchCompanies(search, nq::CorpSearchKind::Names, part, QString(), false);
        if (r.outcome != nq::SearchOutcome::One) {
            state.SkipWithError("the search did not find exactly one company");
            break;
        }
        must(w.table().go(search.recNo()), "go");
        w.LocateCompany(nullptr, QString(), search.text("KVM05"), QString());
        QApplication::processEvents();
    }
    w.close();
}
BENCHMARK(BM_SearchByPhoneUntilShown)->Unit(benchmark::kMillisecond)->UseRealTime();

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
