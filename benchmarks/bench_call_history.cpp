// The call history and the yearly count over 150,000 archived and 60,000 live calls.
// Aims: the history window shown (both tables read, 200,000 rows kept, the grid
// sized) within 1 s, its rows taking 100 MB or less (counter "MB"); the yearly
// count of the busiest year.
#include "benchmarks/installation.h"
#include "benchmarks/widgets_main.h"
#include "caller/call_count.h"
#include "caller/call_history.h"
#include "caller/form_kv_caller_all.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/data/table_registry.h"
#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "xbase/table.h"

#include <QApplication>
#include <QTableView>

#include <tuple>

namespace {

struct CallData : bench::Installation {
    CallData()
    {
        for (const nq::TableDef* def : nq::installedTables())
            std::ignore = xb::Table::create((dir.path() + "/DATA/").toStdString() + def->file, def->fields);
        fill("KVCID.DBF", 150000, 2018);
        fill("KVCIDT.DBF", 60000, 2024);
        nq::SetUpTableEngine();
        // The first openings build the indexes: not what is measured.
        nq::QtTable t;
        std::ignore = nq::OpenTableKVCID(nq::GetDataFolder(), t, false, false);
        std::ignore = nq::OpenTableKVCIDT(nq::GetDataFolder(), t, false, false);
    }

    // Calls over the years from `firstYear`, about 100 a day, with full names and
    // addresses (the widest rows a history holds).
    void fill(const char* table, int count, int firstYear)
    {
        auto opened = xb::Table::open(file(table), xb::ShareMode::Exclusive);
        if (!opened)
            return;
        xb::Table& t = **opened;
        for (int i = 0; i < count; ++i) {
            const int day = i / 100;
            std::ignore = t.append();
            std::ignore = t.putString("CIDDATE", QString::asprintf("%04d.%02d.%02d", firstYear + day / 336,
                                                                    1 + (day / 28) % 12, 1 + day % 28)
                                                     .toStdString());
            std::ignore = t.putString("CIDTIME", QString::asprintf("%02d:%02d", 8 + (i % 100) / 10, i % 60).toStdString());
            std::ignore = t.putString("CIDTELE", QString::asprintf("010-%04d-%04d", i % 7919, i % 10000).toStdString());
            std::ignore = t.putString("CIDDATA", QString::asprintf("010%04d%04d", i % 7919, i % 10000).toStdString());
            std::ignore = t.putString("CIDLINE", "회선01");
            if (i % 2 == 0) {
                std::ignore = t.putString("CIDSERI", QString::asprintf("%10d", i % 5000).toStdString());
                std::ignore = t.putString("CIDNAME", "홍길동/우수고객 " + std::to_string(i % 5000));
                std::ignore = t.putString("CIDADDR", "서울특별시 중구 세종대로 110 서울특별시청 본관 3층 민원실 " +
                                                         std::to_string(i));
            }
            std::ignore = t.putString("CIDMODE", "P");
            std::ignore = t.putString("CIDSTAT", "T");
            std::ignore = t.putString("CIDSNUM", QString::asprintf("c240101-000000000-%05d", i % 99999).toStdString() +
                                                     table[5]);
        }
        std::ignore = t.commit();
    }
};

CallData& data()
{
    static CallData d;
    return d;
}

void BM_HistoryRows(benchmark::State& state)
{
    data();
    nq::CallHistoryRows rows;
    for (auto _ : state)
        benchmark::DoNotOptimize(rows.load(nq::GetDataFolder()));
    state.counters["rows"] = rows.rowCount();
    state.counters["MB"] = double(rows.bytesHeld()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_HistoryRows)->Unit(benchmark::kMillisecond);

// What the user waits for: the window shown, filled, its columns sized.
void BM_HistoryWindowShown(benchmark::State& state)
{
    data();
    nq::MessageRecorder messages;
    int rows = 0;
    for (auto _ : state) {
        nq::FormKVCallerAll window;
        window.show();
        QApplication::processEvents();
        rows = window.rows().rowCount();
        window.close();
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_HistoryWindowShown)->Unit(benchmark::kMillisecond);

void BM_YearlyCount(benchmark::State& state)
{
    data();
    std::int64_t total = 0;
    for (auto _ : state) {
        const auto counts = nq::CountYearCalls(nq::GetDataFolder(), int(state.range(0)));
        total = counts ? counts->yearTotal() : -1;
    }
    state.counters["counted"] = double(total);
}
// 2018: a whole year of the archive (33,600 calls); 2024: of the live log.
BENCHMARK(BM_YearlyCount)->Arg(2018)->Arg(2024)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runWithWidgets(argc, argv);
}
