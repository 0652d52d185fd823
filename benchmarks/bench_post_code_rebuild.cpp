// "자료구성[F7]" of the post-code table: the area code and search text of 50,000
// lot-number post codes composed again, each row locked, written and committed on
// its own (the table indexed on ZIPCODE and ETC, as the window opens it). And the
// window's counter, the row's place in the listed order: found again after a write
// (one walk of the order), then looked up on every move.
#include "benchmarks/installation.h"
#include "common/data/company_tables.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "companies/post_codes.h"

#include "xbase/table.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <cstdio>

namespace {

struct PostCodes {
    bench::Installation install;
    nq::QtTable table;
    PostCodes()
    {
        std::ignore = xb::Table::create(install.file("POSTCODE.DBF"), nq::postcodeFields());
        if (const xb::Status s = nq::OpenTablePOSTCODE(install.dir.path() + "/DATA", table, false, false); !s)
            std::fprintf(stderr, "%s\n", s.message().c_str());
        const char* provinces[] = {"서울", "경기", "경북", "부산", "세종", "전남"};
        const char* cities[] = {"중구", "부천시오정구", "경산시", "해운대구", "", "목포시"};
        for (int i = 0; i < 50000; ++i) {
            std::ignore = table.append();
            std::ignore = table.setText("ZIPCODE", QString("%1-%2").arg(100 + i % 900).arg(i % 1000, 3, 10, QChar('0')));
            std::ignore = table.setText("SIDO", provinces[i % 6]);
            std::ignore = table.setText("GUGUN", cities[i % 6]);
            std::ignore = table.setText("DONG", QString("신도림동%1 대림아파트").arg(i));
            std::ignore = table.setText("BUNJI", QString("%1~%2").arg(i % 300).arg(i % 300 + 20));
            std::ignore = table.unlockRecord();
        }
        std::ignore = table.commit();
    }
};

void BM_Rebuild(benchmark::State& state)
{
    static PostCodes codes;
    for (auto _ : state)
        if (const xb::Status s = nq::RebuildPostCodes(codes.table); !s)
            state.SkipWithError(s.message().c_str());
}
BENCHMARK(BM_Rebuild)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_PlaceAfterWrite(benchmark::State& state)
{
    static PostCodes codes;
    std::ignore = codes.table.setOrder(QStringLiteral("ZIPCODE"));
    std::ignore = codes.table.goBottom();
    for (auto _ : state) {
        std::ignore = codes.table.lockRecord();
        std::ignore = codes.table.setText("BUNJI", "1");
        std::ignore = codes.table.unlockRecord();
        benchmark::DoNotOptimize(codes.table.liveOrderNo());
    }
}
BENCHMARK(BM_PlaceAfterWrite)->Unit(benchmark::kMillisecond);

void BM_PlaceOnMove(benchmark::State& state)
{
    static PostCodes codes;
    std::ignore = codes.table.setOrder(QStringLiteral("ZIPCODE"));
    std::uint32_t record = 1;
    for (auto _ : state) {
        record = record % 50000 + 7919;
        std::ignore = codes.table.go(record % 50000 + 1);
        benchmark::DoNotOptimize(codes.table.liveOrderNo());
    }
}
BENCHMARK(BM_PlaceOnMove)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
