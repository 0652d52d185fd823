// Serial-number shipments: a search over 100,000 shipments (the text in the search
// key of every dealer's rows, as the search dialog filters and counts), and 10,000
// workbook rows imported into a table of 100,000 (one flush at the end).
#include "benchmarks/installation.h"
#include "common/data/company_tables.h"
#include "common/data/qt_table.h"
#include "common/data/quick_search.h"
#include "common/data/table_open.h"
#include "companies/form_kv_model_seek.h"
#include "companies/kv_modelimport.h"
#include "companies/shipments.h"

#include "xbase/table.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdio>

namespace {

struct ShipmentTable {
    bench::Installation install;
    nq::QtTable table;
    ShipmentTable()
    {
        std::ignore = xb::Table::create(install.file("KVMODEL.DBF"), nq::shipmentFields());
        if (const xb::Status s = nq::OpenTableKVMODEL(install.dir.path() + "/DATA", table, true, false); !s)
            std::fprintf(stderr, "%s\n", s.message().c_str());
        const char* models[] = {"갤럭시탭 S9", "아이패드 에어", "LG 그램 16", "씽크패드 X1"};
        for (int i = 0; i < 100000; ++i) {
            std::ignore = table.append();
            std::ignore = table.setText("KVMODEL01", QString("SN%1").arg(i, 8, 10, QChar('0')));
            std::ignore = table.setText("KVMODEL03", QString("2025.%1.%2").arg(i % 12 + 1, 2, 10, QChar('0')).arg(i % 28 + 1, 2, 10, QChar('0')));
            std::ignore = table.setText("KVMODEL04", models[i % 4]);
            std::ignore = table.setText("KVMODEL06", "한국수입");
            std::ignore = table.setText("KVMODEL07", QString::number(i % 500).rightJustified(10));
            std::ignore = table.setText("KVMODEL08", QString("판매점%1").arg(i % 500));
            std::ignore = table.setText("KVMODEL66", nq::ShipmentSearchKey(table));
            std::ignore = table.unlockRecord();
        }
        std::ignore = table.commit();
    }
};

ShipmentTable& shipments()
{
    static ShipmentTable t;
    return t;
}

void BM_Search(benchmark::State& state)
{
    ShipmentTable& t = shipments();
    for (auto _ : state) {
        const nq::SearchOutcome r = nq::FilterAndCount(t.table, nq::ShipmentSearchFilter("SN0009999"));
        if (r.outcome == nq::SearchOutcome::None)
            state.SkipWithError("not found");
    }
    t.table.clearFilter();
}
BENCHMARK(BM_Search)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Import10000(benchmark::State& state)
{
    ShipmentTable& t = shipments();
    std::ignore = t.table.setOrder(QStringLiteral("KVMODEL01"));
    int round = 0;
    for (auto _ : state) {
        nq::KVModelimport import(t.table);
        for (int i = 0; i < 10000; ++i) {
            nq::ImportCells cells;
            cells[0] = QString("NEW%1-%2").arg(round).arg(i);
            cells[2] = "2026-1-5";
            cells[3] = "갤럭시탭 S9";
            cells[7] = "12";
            cells[8] = "판매점12";
            if (import.ImportRow("skip", cells) != "N")
                state.SkipWithError("row not stored");
        }
        ++round;
    }
}
BENCHMARK(BM_Import10000)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
