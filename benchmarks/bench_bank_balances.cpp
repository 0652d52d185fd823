// The bank book's balance runs on 100,000 rows (5 banks, 10 years): F7 in each mode,
// a save on the last date and on the first date (the run such a save sets off), a
// find that matches nothing, and the count of the rows shown that the window's
// counter takes after a save (every row, or one bank's).
#include "benchmarks/installation.h"
#include "books/balance_runs.h"
#include "books/shown_rows.h"
#include "common/data/money_book_tables.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/windows/find_dialog.h"

#include "xbase/table.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>

#include <cstdio>
#include <memory>

namespace {

struct BankBook {
    bench::Installation install;
    nq::QtTable table;
    BankBook()
    {
        std::ignore = xb::Table::create(install.file("KVBANK.DBF"), nq::bankBookFields());
        if (const xb::Status s = nq::OpenTableKVBANK(install.dir.path() + "/DATA", table, false, false); !s)
            std::fprintf(stderr, "%s\n", s.message().c_str());
        const char* banks[] = {"국민은행", "신한은행", "우리은행", "하나은행", "농협"};
        const QDate first(2014, 1, 1);
        for (int i = 0; i < 100000; ++i) {
            std::ignore = table.append();
            std::ignore = table.setText("KVB01", first.addDays(i * 3653 / 100000).toString("yyyy.MM.dd"));
            std::ignore = table.setText("KVB02", i % 7 == 0 ? "출금" : "입금");
            std::ignore = table.setText("KVB03", banks[i % 5]);
            std::ignore = table.setInteger(i % 7 == 0 ? "KVB12" : "KVB11", 1000 + i % 997);
            std::ignore = table.unlockRecord();
        }
        std::ignore = table.commit();
        // The first run writes every balance; the cases below measure runs on a kept book.
        std::ignore = nq::RecalcBankBalances(table, true, QString());
    }
};

BankBook& book()
{
    static BankBook b;
    return b;
}

void BM_F7(benchmark::State& state)
{
    const bool perBank = state.range(0) == 1;
    BankBook& b = book();
    for (auto _ : state)
        if (const xb::Status s = nq::RecalcBankBalances(b.table, perBank, QString()); !s)
            state.SkipWithError(s.message().c_str());
    // Back to the per-bank balances for the cases after this one.
    std::ignore = nq::RecalcBankBalances(b.table, true, QString());
}
BENCHMARK(BM_F7)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);

// A save of one row on the given date of bank "농협": its run for that bank from there.
void BM_SaveOn(benchmark::State& state)
{
    BankBook& b = book();
    const QString date = state.range(0) == 1 ? QStringLiteral("2023.12.31") : QStringLiteral("2014.01.01");
    for (auto _ : state)
        if (!nq::RecalcBankBalances(b.table, true, date, {QStringLiteral("농협")}))
            state.SkipWithError("run failed");
}
BENCHMARK(BM_SaveOn)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FindNoMatch(benchmark::State& state)
{
    BankBook& b = book();
    for (auto _ : state) {
        const xb::Result<bool> hit =
            nq::FindRow(b.table, {"KVB01", "KVB02", "KVB03"}, QStringLiteral("없는은행"), nq::FindOptions{});
        if (!hit || *hit)
            state.SkipWithError("unexpected");
    }
}
BENCHMARK(BM_FindNoMatch)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_CountShown(benchmark::State& state)
{
    BankBook& b = book();
    if (state.range(0) == 1)
        std::ignore = b.table.setFilter(nq::OneNameFilter(QStringLiteral("KVB03"), QStringLiteral("농협")));
    nq::ShownRows shown(b.table);
    for (auto _ : state) {
        // What a save tells the table's listeners: the rows are counted again.
        b.table.disableControls();
        b.table.enableControls();
        if (!shown.update())
            state.SkipWithError("count failed");
    }
    state.counters["rows"] = shown.count();
    b.table.clearFilter();
}
BENCHMARK(BM_CountShown)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
