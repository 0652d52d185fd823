// Lunar date conversion: the one-time month table (built from ICU when the first date
// is converted) and the conversions themselves, which anniversary lists run per row.
#include "common/text/lunar.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <cstdio>

static void BM_ConvertSolarToLunar(benchmark::State& state)
{
    bool leap = false;
    QDate day(1950, 1, 1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(nq::ConvertLunarDate(day.toString(QStringLiteral("yyyy.MM.dd")), leap,
                                                      QStringLiteral("N")));
        day = day.addDays(37);
        if (day.year() > 2090)
            day = QDate(1950, 1, 1);
    }
}
BENCHMARK(BM_ConvertSolarToLunar);

static void BM_ConvertLunarToSolar(benchmark::State& state)
{
    bool leap = false;
    int year = 1950;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            nq::ConvertLunarDate(QStringLiteral("%1.05.15").arg(year), leap, QStringLiteral("R")));
        year = year >= 2090 ? 1950 : year + 1;
    }
}
BENCHMARK(BM_ConvertLunarToSolar);

// The first conversion builds the month table: time it once, then run the rest warm.
int main(int argc, char** argv)
{
    QElapsedTimer timer;
    timer.start();
    bool leap = false;
    nq::ConvertLunarDate(QStringLiteral("2024.01.01"), leap, QStringLiteral("N"));
    std::printf("month table built in %lld ms\n", static_cast<long long>(timer.elapsed()));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
