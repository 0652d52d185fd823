// The company quick search by name and phone over 100,000 companies until its one
// match is the current company (aim: 100 ms or less), the post-code search over
// 50,000 lot-number rows listing its 1,000 (aim: 100 ms or less; by text and by a
// post code), and the company save with the update of the call that led to it
// (a change, and a new company with its number tested for side records and again
// under the append lock).
//
// Measured (RelWithDebInfo, 8 cores under a load average of 18 to 20 from other
// builds; medians of three repetitions, wall clock with CPU time in brackets): the
// search with its one match 107 ms (59 ms); the post-code search by text 62 ms
// (30 ms), by a post code 8 ms (6 ms); the change of a company with its call row
// 48 ms (9 ms), a new company 66 ms (18 ms).
//
// Run by hand: build/benchmarks/bin/bench_companies
#include "benchmarks/installation.h"
#include "benchmarks/widgets_main.h"
#include "common/data/event_log.h"
#include "common/data/person_keys.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/data/table_registry.h"
#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "common/widgets/entry_group.h"
#include "common/windows/tx_zip_code.h"
#include "companies/company_records.h"
#include "companies/company_search.h"
#include "xbase/table.h"

#include <benchmark/benchmark.h>

#include <string>
#include <tuple>

namespace {

constexpr int kCompanies = 100000;

// A program folder whose data folder holds every installed table, empty.
struct Installation : bench::Installation {
    Installation()
    {
        for (const nq::TableDef* def : nq::installedTables())
            std::ignore = xb::Table::create((dir.path() + "/DATA/").toStdString() + def->file, def->fields);
    }
};

// Companies 1..count: the name, a Seoul phone unique per company, the search keys.
bool fillCompanies(const Installation& install, int count)
{
    auto opened = xb::Table::open(install.file("KVC.DBF"), xb::ShareMode::Exclusive);
    if (!opened)
        return false;
    xb::Table& t = **opened;
    for (int i = 1; i <= count; ++i) {
        const std::string n = std::to_string(i);
        const std::string phone = "02" + std::to_string(3000000 + i);
        std::ignore = t.append();
        std::ignore = t.putString("KVM05", nq::ManagementNumber(QString::fromStdString(n)).toStdString());
        std::ignore = t.putString("KVM01", "상사" + n);
        std::ignore = t.putString("KVC08", "대표" + n);
        std::ignore = t.putString("KVM27", phone);
        std::ignore = t.putString("KVM65", "2024.01.01상사" + n + "대표" + n + "," + phone + ",,,,,,");
        std::ignore = t.putString("KVM66", "서울종로구세종대로" + n);
    }
    return t.commit().ok();
}

void BM_CompanySearchOneMatch(benchmark::State& state)
{
    Installation install;
    if (!fillCompanies(install, kCompanies)) {
        state.SkipWithError("cannot fill KVC.DBF");
        return;
    }
    nq::SetUpTableEngine();
    nq::QtTable companies;
    if (!nq::OpenTableKVC(nq::GetDataFolder(), companies, false, false)) {
        state.SkipWithError("cannot open KVC.DBF");
        return;
    }
    // A phone as typed, with dashes: one company in the middle.
    const QString typed = QStringLiteral("02-305-0017");
    for (auto _ : state) {
        const nq::SearchOutcome r = nq::SearchCompanies(companies, nq::CorpSearchKind::Names, typed, {}, false);
        if (r.outcome != nq::SearchOutcome::One || companies.text("KVM05") != nq::ManagementNumber("50017"))
            state.SkipWithError("not the one company");
        benchmark::DoNotOptimize(r.count);
    }
}
BENCHMARK(BM_CompanySearchOneMatch)->Unit(benchmark::kMillisecond);

// 50,000 lot-number post codes; every 50th holds "종로" in its search text.
bool fillPostCodes(const Installation& install, int count)
{
    auto opened = xb::Table::open(install.file("POSTCODE.DBF"), xb::ShareMode::Exclusive);
    if (!opened)
        return false;
    xb::Table& t = **opened;
    for (int i = 0; i < count; ++i) {
        const bool jongno = i % 50 == 0;
        const std::string dong = "동네" + std::to_string(i);
        const std::string gugun = jongno ? "종로구" : "성남시 분당구";
        const std::string zip = QString::asprintf("%03d-%03d", 100 + i / 1000 % 900, i % 1000).toStdString();
        std::ignore = t.append();
        std::ignore = t.putString("ZIPCODE", zip);
        std::ignore = t.putString("SIDO", jongno ? "서울" : "경기");
        std::ignore = t.putString("GUGUN", gugun);
        std::ignore = t.putString("DONG", dong);
        std::ignore = t.putString("DDD", jongno ? "02" : "031");
        std::ignore = t.putString("ETC", (jongno ? "서울 " : "경기 ") + gugun + " " + dong);
    }
    return t.commit().ok();
}

void BM_PostCodeSearch(benchmark::State& state)
{
    Installation install;
    if (!fillPostCodes(install, 50000)) {
        state.SkipWithError("cannot fill POSTCODE.DBF");
        return;
    }
    nq::SetUpTableEngine();
    // The first opening builds the index: not what is measured.
    std::ignore = nq::SearchZipRows(false, QStringLiteral("110"), 1);
    const QString text = state.range(0) ? QStringLiteral("120-") : QStringLiteral("종로");
    for (auto _ : state) {
        const auto rows = nq::SearchZipRows(false, text);
        if (!rows || rows->size() != 1000)
            state.SkipWithError("not 1,000 rows");
        benchmark::DoNotOptimize(rows);
    }
    state.SetLabel(state.range(0) ? "by post code" : "by text");
}
BENCHMARK(BM_PostCodeSearch)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// 20,000 calls in the live call table, keyed c00000 ...
bool fillCalls(const Installation& install, int count)
{
    auto opened = xb::Table::open(install.file("KVCIDT.DBF"), xb::ShareMode::Exclusive);
    if (!opened)
        return false;
    xb::Table& t = **opened;
    for (int i = 0; i < count; ++i) {
        std::ignore = t.append();
        std::ignore = t.putString("CIDSNUM", QString::asprintf("c%05d", i).toStdString());
        std::ignore = t.putString("CIDDATE", "2024.01.01");
        std::ignore = t.putString("CIDTELE", "0231234567");
    }
    return t.commit().ok();
}

// range(0): 0 a change of company 50,000, 1 a new company each time.
void BM_CompanySave(benchmark::State& state)
{
    Installation install;
    if (!fillCompanies(install, kCompanies) || !fillCalls(install, 20000)) {
        state.SkipWithError("cannot fill the tables");
        return;
    }
    nq::SetUpTableEngine();
    nq::MessageRecorder messages;   // a failing save says so here, not on a screen
    nq::QtTable companies, log;
    if (!nq::OpenTableKVC(nq::GetDataFolder(), companies, true, false) ||
        !nq::OpenEventLog(nq::GetDataFolder(), log, true)) {
        state.SkipWithError("cannot open");
        return;
    }
    nq::EntryGroup group{nullptr};
    group.setCaptions(QStringLiteral("조회"), QStringLiteral("입력"), QStringLiteral("수정"));
    const bool adding = state.range(0) != 0;
    std::ignore = companies.setOrder(QStringLiteral("KVM05"));
    std::ignore = companies.seek(nq::ManagementNumber("50000"));
    int n = 0;
    for (auto _ : state) {
        nq::CompanyEntry e;
        e.fields[QStringLiteral("KVM05")] = adding ? QString::number(kCompanies + 1 + n) : QStringLiteral("50000");
        e.fields[QStringLiteral("KVM01")] = QStringLiteral("새상사%1").arg(n);
        e.fields[QStringLiteral("KVM27")] = QStringLiteral("02-555-%1").arg(n % 10000, 4, 10, QLatin1Char('0'));
        e.fields[QStringLiteral("KVM22")] = QStringLiteral("서울 종로구 세종대로");
        e.siteMail = true;
        e.callKey = QString::asprintf("c%05d", n % 20000);
        ++n;
        group.setState(adding ? nq::EntryGroup::State::New : nq::EntryGroup::State::Change);
        if (!nq::SaveRecord(group, companies, log, e))
            state.SkipWithError(messages.count() ? messages.lastText().toStdString().c_str() : "not saved");
        group.setState(nq::EntryGroup::State::Viewing);
    }
    state.SetLabel(adding ? "new company" : "change");
}
BENCHMARK(BM_CompanySave)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runWithWidgets(argc, argv);
}
