// The main function of a benchmark that shows windows: an application on the
// offscreen platform (unless another is set), then the benchmarks the command line
// picks.
//
//     int main(int argc, char** argv) { return bench::runWithWidgets(argc, argv); }
#pragma once

#include <QApplication>
#include <benchmark/benchmark.h>

namespace bench {

inline int runWithWidgets(int argc, char** argv)
{
    // The windows need a screen; none is needed to draw them.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
