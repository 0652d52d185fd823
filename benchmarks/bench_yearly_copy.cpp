// The day planner's "행사등록" over 5,000 yearly events, half of them lunar, run as
// the window runs it (offscreen): into a year that has no days yet, and into the same
// year again, when every event's line is already on its day and is moved to the end.
// Aim: 5 s or less each.
//
// Measured (RelWithDebInfo, 8 cores under a load average of 10 to 22 from other
// builds): about 0.40 s into the empty year and 0.42 s into the full one.
#include "benchmarks/installation.h"
#include "benchmarks/widgets_main.h"
#include "books/form_year_main.h"

#include "common/data/anniversary_tables.h"
#include "common/settings/messages.h"
#include "xbase/table.h"

#include <QDir>
#include <benchmark/benchmark.h>

namespace {

using bench::Installation;

// Month and day spread over the year; every other event lunar; a remark on every third.
bool appendEvents(xb::Table& t, int count)
{
    for (int i = 0; i < count; ++i) {
        const int month = i % 12 + 1;
        const int day = i / 12 % 28 + 1;
        char monthDay[6];
        std::snprintf(monthDay, sizeof monthDay, "%02d.%02d", month, day);
        if (!t.append() || !t.putString("KVMS02M", monthDay) || !t.putString("KVMS03", i % 2 ? "음" : "양") ||
            !t.putString("KVMS04", "행사" + std::to_string(i)) || !t.putString("KVMS05", "Y") ||
            !t.putString("KVMS06", i % 3 == 0 ? "본사" : ""))
            return false;
    }
    return t.commit().ok();
}

void copyInto(benchmark::State& state, bool emptyYear)
{
    Installation install;
    {
        std::ignore = xb::Table::create(install.file("KVMS.DBF"), nq::kvmsFields());
        auto events = xb::Table::open(install.file("KVMS.DBF"), xb::ShareMode::Exclusive);
        if (!events || !appendEvents(**events, int(state.range(0)))) {
            state.SkipWithError("cannot write the events");
            return;
        }
    }
    nq::FormYearMain planner;
    planner.show();
    nq::MessageRecorder messages;
    if (!emptyYear)
        planner.CopyYearlyEvents();   // the year is full before the first timed copy
    for (auto _ : state) {
        if (emptyYear) {
            state.PauseTiming();
            planner.close();
            QDir(QString::fromStdString(install.file("TIME"))).removeRecursively();
            planner.show();
            state.ResumeTiming();
        }
        planner.CopyYearlyEvents();
    }
    planner.close();
    if (messages.lastText() != QStringLiteral("연중행사에 등록된 행사를 가져왔습니다."))
        state.SkipWithError(messages.lastText().toStdString().c_str());
}

void BM_YearlyCopyIntoAnEmptyYear(benchmark::State& state)
{
    copyInto(state, true);
}
void BM_YearlyCopyIntoAFullYear(benchmark::State& state)
{
    copyInto(state, false);
}
BENCHMARK(BM_YearlyCopyIntoAnEmptyYear)->Arg(5000)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_YearlyCopyIntoAFullYear)->Arg(5000)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runWithWidgets(argc, argv);
}
