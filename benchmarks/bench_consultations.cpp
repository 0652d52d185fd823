// The consultation search on the memo text: a containment filter on KVFRONT88 over
// 20,000 consultations, counted the way the quick search counts (aim: at most
// 200 ms). Every consultation carries a memo of a few lines; one in a hundred holds
// the searched word.
//
// Measured (RelWithDebInfo, 8 cores under a load average of about 30 from other
// builds): 189 to 234 ms wall clock, 184 to 202 ms CPU, for the 200 matches
// among 20,000.
#include "benchmarks/installation.h"
#include "common/data/consultation_tables.h"
#include "common/data/qt_table.h"
#include "common/data/quick_search.h"
#include "common/data/table_open.h"
#include "common/settings/data_folder.h"
#include "xbase/expr.h"
#include "xbase/table.h"

#include <benchmark/benchmark.h>

#include <tuple>

namespace {

using bench::Installation;

bool fillConsultations(const Installation& install, int count)
{
    if (!xb::Table::create(install.file("KVFRONT.DBF"), nq::consultationFields()))
        return false;
    auto opened = xb::Table::open(install.file("KVFRONT.DBF"), xb::ShareMode::Exclusive);
    if (!opened)
        return false;
    xb::Table& t = **opened;
    for (int i = 0; i < count; ++i) {
        std::ignore = t.append();
        std::ignore = t.putString("KVFRONT01", QString::asprintf("2024.%02d.%02d", 1 + i % 12, 1 + i % 28).toStdString());
        std::ignore = t.putString("KVFRONT02", QString::asprintf("%02d:%02d", i / 60 % 24, i % 60).toStdString());
        std::ignore = t.putString("KVFRONT03", "상담원");
        std::ignore = t.putString("KVFRONT04", QString("고객%1").arg(i).toStdString());
        const QString memo = QString("고객 %1 전화 상담\r\n제품 문의와 가격 안내\r\n%2 다음 주 연락 약속")
                                 .arg(i)
                                 .arg(i % 100 == 0 ? "방문예정" : "통화완료");
        std::ignore = t.putMemo("KVFRONT88", memo.toStdString());
    }
    return t.commit().ok();
}

void BM_MemoContainsFilter(benchmark::State& state)
{
    Installation install;
    if (!fillConsultations(install, static_cast<int>(state.range(0)))) {
        state.SkipWithError("cannot create");
        return;
    }
    nq::QtTable table;
    if (!nq::OpenTableKVFRONT(nq::GetDataFolder(), table, false, false)) {
        state.SkipWithError("cannot open");
        return;
    }
    const QString filter = QString::fromStdString(xb::quoteLiteral("방문예정")) + QStringLiteral(" $ KVFRONT88");
    int count = 0;
    for (auto _ : state) {
        const nq::SearchOutcome r = nq::FilterAndCount(table, filter);
        count = r.count;
        benchmark::DoNotOptimize(count);
    }
    state.counters["matches"] = count;
}
BENCHMARK(BM_MemoContainsFilter)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
