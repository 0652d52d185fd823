// The company ledger on 10,000 companies with 200,000 ledger rows (one company with
// 5,000 of them): the receivables list (each company's last row reached through the
// KVLST01 tag), the balance run after a change at the start of the 5,000-row
// company (one write unit inside one bulk commit, the table at the full commit
// level as the window opens it), and the period list over one month.
//
// Measured (RelWithDebInfo, 8 cores under a load average of 14 to 16 from other
// builds; three runs each): the receivables list, every one of the 10,000 companies
// visited (500 listed), 0.74 s (0.31 s CPU); the balance run over 5,000 rows 0.28
// to 0.34 s (0.12 to 0.16 s CPU); one month of the period list (1,000 rows listed,
// its stop) 0.22 to 0.33 s.
#include "benchmarks/installation.h"
#include "companies/ledger_overviews.h"
#include "companies/ledger_rules.h"
#include "common/data/company_tables.h"
#include "common/data/ledger_tables.h"
#include "common/data/person_keys.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/data/write_unit.h"
#include "xbase/bulk_commit.h"
#include "xbase/table.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <tuple>

namespace {

constexpr int kCompanies = 10000;
constexpr int kRows = 200000;
constexpr int kBigCompanyRows = 5000;

std::string date(std::mt19937& random)
{
    char text[11];
    std::snprintf(text, sizeof text, "%04d.%02d.%02d", 2015 + int(random() % 10), 1 + int(random() % 12),
                  1 + int(random() % 28));
    return text;
}

struct LedgerData {
    bench::Installation install;
    bool ready = false;

    LedgerData()
    {
        std::ignore = xb::Table::create(install.file("KVC.DBF"), nq::kvcFields());
        std::ignore = xb::Table::create(install.file("KVLST.DBF"), nq::kvlstFields());
        {
            auto opened = xb::Table::open(install.file("KVC.DBF"), xb::ShareMode::Exclusive);
            if (!opened)
                return;
            xb::Table& t = **opened;
            for (int i = 1; i <= kCompanies; ++i) {
                std::ignore = t.append();
                std::ignore = t.putString("KVM05", nq::ManagementNumber(QString::number(i)).toStdString());
                std::ignore = t.putString("KVM01", "업체" + std::to_string(i));
                std::ignore = t.putString("KVC08", "대표" + std::to_string(i));
            }
            std::ignore = t.commit();
        }
        {
            auto opened = xb::Table::open(install.file("KVLST.DBF"), xb::ShareMode::Exclusive);
            if (!opened)
                return;
            xb::Table& t = **opened;
            std::mt19937 random(7);
            for (int r = 0; r < kRows; ++r) {
                // Company 1 holds the first 5,000 rows; the others share the rest.
                const int company = r < kBigCompanyRows ? 1 : 2 + int(random() % (kCompanies - 1));
                const std::int64_t amount = 1000 + std::int64_t(random() % 100000);
                std::ignore = t.append();
                std::ignore = t.putString("KVLST01", nq::LedgerOwnerKey(QString::number(company)).toStdString());
                std::ignore = t.putString("KVLST02", date(random));
                std::ignore = t.putString("KVLST03", "거래내용 " + std::to_string(r % 97));
                std::ignore = t.putString("KVLST08", "99:99");
                std::ignore = t.putString("KVLST13", "C");
                std::ignore = t.putInt64("KVLST04", amount);
                std::ignore = t.putInt64("KVLST05", amount / 2);
                std::ignore = t.putInt64("KVLST06", amount - amount / 2);
                // One row in twenty carries a balance: most companies owe nothing, so the
                // receivables list visits every company below its 1,000-row stop.
                std::ignore = t.putInt64("KVLST07", random() % 20 == 0 ? amount : 0);
            }
            std::ignore = t.commit();
        }
        // The indexes are built once, outside the measurements.
        const QString folder = install.dir.path() + "/DATA";
        nq::QtTable companies, ledger;
        ready = bool(nq::OpenTableKVC(folder, companies, false, false)) &&
                bool(nq::OpenTableKVLST(folder, ledger, false, false));
    }
};

LedgerData& installation()
{
    static LedgerData data;
    return data;
}

bool installed(benchmark::State& state)
{
    if (installation().ready)
        return true;
    state.SkipWithError("cannot install");
    return false;
}

QString dataFolder()
{
    return installation().install.dir.path() + "/DATA";
}

void BM_ReceivablesTab(benchmark::State& state)
{
    if (!installed(state))
        return;
    for (auto _ : state) {
        const xb::Result<nq::OverviewList> list = nq::ListCompanyBalances(dataFolder(), "C");
        if (!list)
            state.SkipWithError(list.status().message().c_str());
        else
            state.counters["rows"] = double(list->rows.size());
    }
}
BENCHMARK(BM_ReceivablesTab)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RecalcBalanceOf5000Rows(benchmark::State& state)
{
    if (!installed(state))
        return;
    nq::QtTable ledger;
    if (!nq::OpenTableKVLST(dataFolder(), ledger, true, false) || !ledger.setOrder(QString("KVLST01"))) {
        state.SkipWithError("cannot open");
        return;
    }
    const QString key = nq::LedgerOwnerKey("1");
    std::int64_t receivable = 1;
    for (auto _ : state) {
        state.PauseTiming();
        // A change at the start: the first row's receivable, so every balance moves.
        std::ignore = ledger.seek(key);
        std::ignore = ledger.lockRecord();
        std::ignore = ledger.setInteger("KVLST05", ++receivable);
        std::ignore = ledger.unlockRecord();
        state.ResumeTiming();
        xb::BulkCommit bulk(ledger.engine());
        nq::WriteUnit unit;
        xb::Status s = nq::RecalcBalance(ledger, key, {}, unit);
        if (s)
            s = unit.commit();
        if (s)
            s = bulk.finish();
        if (!s)
            state.SkipWithError(s.message().c_str());
    }
}
BENCHMARK(BM_RecalcBalanceOf5000Rows)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_PeriodTabOneMonth(benchmark::State& state)
{
    if (!installed(state))
        return;
    for (auto _ : state) {
        const xb::Result<nq::OverviewList> list = nq::ListPeriodDealings(dataFolder(), "2020.06.01", "2020.06.30");
        if (!list)
            state.SkipWithError(list.status().message().c_str());
        else
            state.counters["rows"] = double(list->rows.size());
    }
}
BENCHMARK(BM_PeriodTabOneMonth)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
