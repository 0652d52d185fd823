// The tax-invoice register list: opening the window on 100,000 documents (the grid
// reads a window of rows, never the table), a month scope with its count (one pass),
// and the detailed issue list (53) of 10,000 invoices of 5 lines each to a text file
// (its time grows with the lines printed: each invoice's lines are found by seeks).
//
// Measured on the shared 8-core build machine at a load average of about 10: the
// window opens in 130 to 600 ms reading 509 rows of the 100,000; the month scope
// with its count 25 ms; list 53 of 10,000 invoices and 50,000 lines (11 MB of
// text) 1.75 s.
#include "benchmarks/installation.h"
#include "benchmarks/widgets_main.h"
#include "common/data/invoice_tables.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/data/table_walk.h"
#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "common/widgets/table_grid_view.h"
#include "invoices/form_kv_tax_main.h"
#include "invoices/kv_prt53.h"
#include "invoices/register_document.h"
#include "invoices/register_list.h"
#include "print/form_prt_page_set_up.h"
#include "print/print_canvas.h"
#include "print/print_settings.h"
#include "print/prt_on.h"
#include "xbase/table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <tuple>

namespace {

struct Register : bench::Installation {
    Register(int documents, int linesEach)
    {
        std::ignore = xb::Table::create(file("KVTAX.DBF"), nq::registerHeaderFields());
        std::ignore = xb::Table::create(file("KVTAXB.DBF"), nq::registerLineFields());
        auto headers = xb::Table::open(file("KVTAX.DBF"), xb::ShareMode::Exclusive);
        auto lines = xb::Table::open(file("KVTAXB.DBF"), xb::ShareMode::Exclusive);
        if (!headers || !lines)
            return;
        for (int i = 1; i <= documents; ++i) {
            const QString number = nq::DocumentNumber(QString::number(i));
            const QString date = QStringLiteral("2024.%1.%2").arg(1 + i % 12, 2, 10, QChar('0')).arg(1 + i % 28, 2, 10, QChar('0'));
            std::ignore = (*headers)->append();
            std::ignore = (*headers)->putString("KVTAX01", number.toStdString());
            std::ignore = (*headers)->putString("KVTAX02", date.toStdString());
            std::ignore = (*headers)->putString("KVTAX05", QStringLiteral("상호%1").arg(i % 5000).toStdString());
            std::ignore = (*headers)->putString("KVTAX21", i % 10 ? "영수" : "제외");
            for (int slot = 0; slot < linesEach; ++slot) {
                std::ignore = (*lines)->append();
                std::ignore = (*lines)->putString("KVTAXB01", number.toStdString());
                std::ignore = (*lines)->putString("KVTAXB02", nq::LineKey(number, slot).right(1).toStdString());
                std::ignore = (*lines)->putString("KVTAXB04", "품목");
            }
        }
        std::ignore = (*headers)->commit();
        std::ignore = (*lines)->commit();
    }
};

void BM_OpenRegisterList(benchmark::State& state)
{
    Register install(100000, 0);
    nq::SetUpTableEngine();
    for (auto _ : state) {
        nq::FormKVTaxMain w;
        w.show();
        QApplication::processEvents();
        state.counters["rows_read"] = double(w.grid()->gridModel()->recordsRead());
        w.reject();
    }
}
BENCHMARK(BM_OpenRegisterList)->Unit(benchmark::kMillisecond);

void BM_ScopeByMonth(benchmark::State& state)
{
    Register install(100000, 0);
    nq::SetUpTableEngine();
    nq::QtTable headers;
    if (!nq::OpenTableKVTAX(nq::GetDataFolder(), headers, false, false)) {
        state.SkipWithError("open");
        return;
    }
    const QString filter = nq::RegisterScopeFilter({nq::ScopeMonth, "2024.02", {}, 1});
    for (auto _ : state) {
        if (!headers.setFilter(filter)) {
            state.SkipWithError("filter");
            return;
        }
        const xb::Result<int> count = nq::CountRecords(headers);
        if (!count)
            state.SkipWithError("count");
        else
            state.counters["kept"] = *count;
        headers.clearFilter();
    }
}
BENCHMARK(BM_ScopeByMonth)->Unit(benchmark::kMillisecond);

void BM_DetailedListToText(benchmark::State& state)
{
    Register install(10000, 5);
    nq::SetUpTableEngine();
    QDir().mkpath(nq::GetDataFolder() + "/sys");
    // The template as NQSetup installs it, from the source tree beside this file.
    const QString templates = QFileInfo(QStringLiteral(__FILE__)).absolutePath() + "/../setup/templates/";
    QFile::copy(templates + "KVPRT#53.txt", nq::GetDataFolder() + "/sys/KVPRT#53.txt");
    const QString out = nq::GetDataFolder() + "/list53.txt";
    nq::SetPageSetupRunner([out](nq::TxPrtOn& job, const QString&) {
        nq::PrintSettings s;
        nq::ApplyPresets(job, s);
        nq::ApplySettingsToJob(job, s, nq::Printers().metrics(nq::Printers().defaultPrinterName(), s.landscape()));
        job.Target = QStringLiteral("TXT");
        job.TextFileName = out;
    });
    // The text target tells where the file went; nobody is there to read it.
    nq::MessageRecorder messages;
    for (auto _ : state) {
        nq::KVPrt53 list(nq::GetDataFolder());
        list.Print(QStringLiteral("기간별 발행내역서"));
        state.counters["text_bytes"] = double(QFileInfo(out).size());
        if (QFileInfo(out).size() == 0)
            state.SkipWithError("nothing printed");
    }
    nq::SetPageSetupRunner({});
}
BENCHMARK(BM_DetailedListToText)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return bench::runWithWidgets(argc, argv);
}
