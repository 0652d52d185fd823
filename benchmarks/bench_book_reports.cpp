// The cash book's period report (KVPrt91) to a text file over 24 month tables of
// 1,000 rows each (every summary and note list printed, a tenth of the rows with
// VAT), the way the cash window's F8 runs it after its dialog.
//
// Measured (RelWithDebInfo, 8 cores under a load average of about 7 from other
// builds): 2.9 s a run, 24,000 rows and the 40 summary and 150 note groups.
#include "benchmarks/installation.h"
#include "benchmarks/widgets_main.h"
#include "books/kv_prt91.h"

#include "common/data/period_tables.h"
#include "common/data/qt_table.h"
#include "common/settings/messages.h"
#include "print/form_prt_page_set_up.h"
#include "print/print_settings.h"
#include "print/prt_on.h"
#include "xbase/table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <benchmark/benchmark.h>

namespace {

using bench::Installation;

bool fillMonth(const QString& folder, int year, int month, int rows)
{
    nq::QtTable t;
    const QString period = QStringLiteral("%1%2").arg(year).arg(month, 2, 10, QLatin1Char('0'));
    if (!nq::OpenTableCoinMonth(folder, t, false, false, period).ok())
        return false;
    xb::Table& e = t.engine();
    for (int i = 0; i < rows; ++i) {
        const bool income = i % 3 == 0;
        char day[3];
        std::snprintf(day, sizeof day, "%02d", i % 28 + 1);
        if (!e.append() || !e.putString("KVB01", day) || !e.putString("KVB02", "적요" + std::to_string(i % 40)) ||
            !e.putString("KVB03", "비고" + std::to_string(i % 150)) || !e.putString("KVB04", "기타") ||
            !e.putString("KVB05", i % 10 == 0 ? "VAT" : "") || !e.putNumber("KVB11", income ? 10000 + i : 0) ||
            !e.putNumber("KVB12", income ? 0 : 5000 + i) || !e.putNumber("KVB14", i % 10 == 0 ? 900 : 0))
            return false;
    }
    return e.commit().ok();
}

void BM_CashPeriodReportToText(benchmark::State& state)
{
    Installation install;
    const QString data = QString::fromStdString(install.file(""));
    QDir().mkpath(data + "/sys");
    if (!QFile::copy(QStringLiteral(NQ_SOURCE_DIR "/setup/templates/KVPRT#91.txt"), data + "/sys/KVPRT#91.txt")) {
        state.SkipWithError("no template");
        return;
    }
    const int months = int(state.range(0));
    for (int m = 0; m < months; ++m)
        if (!fillMonth(data, 2023 + m / 12, m % 12 + 1, int(state.range(1)))) {
            state.SkipWithError("cannot write the month tables");
            return;
        }
    const QString out = data + "/report.txt";
    int answered = 0;
    nq::SetPageSetupRunner([&](nq::TxPrtOn& job, const QString&) {
        nq::PrintSettings s;
        nq::ApplyPresets(job, s);
        job.Target = answered++ % 2 == 0 ? QStringLiteral("TXT") : QStringLiteral("EXIT");
        job.Range = QStringLiteral("처음부터");
        job.TextFileName = out;
    });
    nq::MessageRecorder messages;
    nq::KVPrt91 report;
    report.FromDate = QStringLiteral("2023.01.01");
    report.ToDate = QStringLiteral("2024.12.31");
    for (auto _ : state)
        report.Print(QStringLiteral("기간별 금전관리"));
    nq::SetPageSetupRunner({});
    state.counters["bytes"] = double(QFileInfo(out).size());
    if (QFileInfo(out).size() < 1000)
        state.SkipWithError("no report written");
}
BENCHMARK(BM_CashPeriodReportToText)->Args({24, 1000})->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runWithWidgets(argc, argv);
}
