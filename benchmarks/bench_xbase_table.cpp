// The table engine on a customer-shaped table of 100,000 rows: appends with 3 and
// with 18 tags (shared and exclusive), a locked change of one record, seeks, skips
// through an order, a "$" filter scan over the search key, tag builds, opening the
// table, and the size of the index (bytes per key of each tag of the customer
// table). Run the Release build:
//   build-release/benchmarks/bin/bench_xbase_table
//
// Beside Harbour's DBFNSX doing the same work in the same run (8-core EPYC, shared
// with other builds, load 7-8; wall time, three rounds, median; Harbour's own
// per-operation times from a script of the same table, rows and keys):
//   operation                         Harbour   before   after   ahead by (after)
//   append, 3 tags, alone (us a row)     36.8      9.1    10.3    3.6x (rounds 8.3-11.8 both)
//   append, 3 tags, shared (us a row)    53.3     18.6    20.6    2.6x (rounds 17.1-24.8 both)
//   one tag of 100,000 keys (ms)         42.2     12.4     8.8    4.8x
//   100,000 seeks (ms)                   1297      114     121    10.7x
//   "$" filter scan, 100,000 rows (ms)    204      9.8    10.2    20x
// Instructions (callgrind) of the tag builds of one run of BM_BuildOneTag (1.2
// million keys): 1.48 -> 1.13 billion (keys written once where they are kept, the
// record number sorted beside the key, leaves written from the sorted keys).
// Shared appends, 5,000 alone: 292 -> 235 million instructions (58,000 -> 47,000 a
// row: a text converted through the table is known to fit the code page and is
// not converted there and back again to be sure; the index header is laid out in
// place; the date is worked out once a second). Beside Harbour in one run (five
// rounds, load 9-6): shared 16.1 us a row against 22.9 before (Harbour 69.7),
// exclusive 7.8 against 12.2 (Harbour 31.4); paired runs of the shared appends
// alone, ten each at load 10-12: median 18.3 -> 16.5 us a row. What is left of a
// shared append is mostly the four lock calls and the record's write (a third),
// the copy of each changed leaf into the file's mapping and the checksum of it
// (about a fifth), and the walk down three trees to cold leaves.
// With the lock-order check (off in the programs: one atomic read around each lock)
// and the messages that name what a refused lock waited for, beside Harbour in one
// run (five rounds, alternating, load 12-14 with the whole test suite and other
// builds running; medians): shared 21.99 -> 22.41 us a row, exclusive 10.49 ->
// 10.15 (Harbour 71.5 and 46.4, its commits not flushed to disk either), the
// rounds of both ranging 20-27 shared: no change beyond the noise.
// Earlier: 20,000 appends shared 1.56 -> 1.16 billion, alone 1.28 -> 0.88 billion
// (field names by hash, code page tables, text put in place); ten "$" filter walks
// 1.66 -> 1.24 billion (a block's buffer no longer cleared).
#include "xbase/environment.h"
#include "xbase/expr.h"
#include "xbase/table.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>
#include <unistd.h>

using namespace xb;

namespace {

constexpr int kRows = 100000;

// A step that fails ends the run with its message: what a failing engine does is
// no measurement.
void must(const Status& s)
{
    if (s)
        return;
    std::fprintf(stderr, "bench_xbase_table: %s\n", s.message().c_str());
    std::exit(1);
}

template <class T>
T must(Result<T> r)
{
    must(r.status());
    return std::move(*r);
}

FieldList customerFields()
{
    auto c = [](const char* name, int width) { return FieldDef { name, FieldType::Character, width, 0 }; };
    auto n = [](const char* name, int width) { return FieldDef { name, FieldType::Numeric, width, 0 }; };
    return {
        c("NQM01", 14), n("NQM02", 9), n("NQM03", 9), n("NQM04", 4), c("NQM05", 14), c("NQM06", 20),
        c("NQM07", 30), c("NQM08", 10), c("NQM09", 30), c("KVM01", 30), c("KVM02", 14), c("KVM03", 2),
        c("KVM04", 10), c("KVM05", 10), c("KVM07", 10), c("KVM12", 14), c("KVM18", 34), c("KVM27", 14),
        c("KVM31", 7), c("KVM32", 40), c("KVM33", 40), c("KVM34", 14), c("KVM39", 1), c("KVM49", 1),
        c("KVM65", 80), c("KVM66", 70), { "KVM88", FieldType::Memo, 10, 0 }, c("KVM99", 4),
    };
}

TagList threeTags() { return { { "KVM05", "KVM05", false }, { "KVM01", "KVM01", false }, { "KVM65", "KVM65", false } }; }

TagList eighteenTags()
{
    TagList tags;
    for (const char* f : { "NQM01", "NQM02", "NQM05", "NQM09", "KVM01", "KVM02", "KVM04", "KVM05", "KVM07", "KVM12",
                           "KVM18", "KVM27", "KVM31", "KVM34", "KVM65", "KVM66", "KVM99" })
        tags.push_back({ f, f, false });
    tags.push_back({ "NQM03", "NQM03", true });
    return tags;
}

// Realistic rows: Korean names from common surnames and syllables, mobile phones,
// Seoul addresses, and the search keys built from them.
class Customers {
public:
    explicit Customers(unsigned seed) : random_(seed) {}

    std::string name()
    {
        static const char* surnames[] = { "김", "이", "박", "최", "정", "강", "조", "윤", "장", "임", "한", "오", "서", "신", "권", "황" };
        static const char* syllables[] = { "민", "서", "지", "현", "준", "수", "영", "호", "은", "진", "하", "우", "연", "성", "희", "동", "경", "미", "재", "혜" };
        return std::string(surnames[random_() % 16]) + syllables[random_() % 20] + syllables[random_() % 20];
    }
    std::string phone() { return "010-" + std::to_string(1000 + random_() % 9000) + "-" + std::to_string(1000 + random_() % 9000); }

    void fill(Table& t, int number)
    {
        const std::string nm = name(), mobile = phone(), home = "02-" + std::to_string(300 + random_() % 700) + "-" + std::to_string(1000 + random_() % 9000);
        std::string key = nm + mobile + home;
        std::erase(key, '-');
        std::string no = std::to_string(number);
        must(t.putString("KVM05", std::string(10 - no.size(), ' ') + no));
        must(t.putString("KVM01", nm));
        must(t.putString("KVM12", mobile));
        must(t.putString("KVM27", home));
        must(t.putString("KVM32", "서울특별시 강남구 역삼동"));
        must(t.putString("KVM33", std::to_string(random_() % 900) + "번지 " + std::to_string(random_() % 20) + "호"));
        must(t.putString("KVM65", key));
        must(t.putString("KVM66", "서울특별시강남구역삼동"));
        must(t.putString("NQM01", "M" + no));
        must(t.putInt64("NQM02", random_() % 1000000));
        must(t.putInt64("NQM03", random_() % 100000));
        must(t.putString("KVM07", "2024.05.01"));
        must(t.putString("KVM49", "1"));
    }

private:
    std::mt19937 random_;
};

std::string scratch(const std::string& name)
{
    const auto dir = std::filesystem::temp_directory_path() / ("bench-xbase-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

// Writes what earlier benchmarks left in the page cache out to disk, so that the
// flusher does not compete with the next measurement (the appends leave hundreds
// of megabytes behind).
void settle() { ::sync(); }

// The 100,000-row table with three tags, made once.
const std::string& bigTable()
{
    static const std::string path = [] {
        const std::string p = scratch("NQM.DBF");
        must(Table::create(p, customerFields()));
        {
            auto t = must(Table::open(p, ShareMode::Exclusive));
            Customers rows(1);
            for (int i = 1; i <= kRows; ++i) {
                must(t->append());
                rows.fill(*t, i);
            }
            must(t->commit());
            must(t->createIndex(threeTags()));
        }
        return p;
    }();
    return path;
}

// Appends to a copy of the 100,000-row table (memo file and all), opened shared as
// the openers open it (second argument 0) or exclusively (1); closing the table is
// timed too, since an exclusive table writes its index back then.
void appendRows(benchmark::State& state, const TagList& tags)
{
    const int rows = static_cast<int>(state.range(0));
    const bool exclusive = state.range(1) != 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string p = scratch("APPEND.DBF");
        const auto overwrite = std::filesystem::copy_options::overwrite_existing;
        std::filesystem::copy_file(bigTable(), p, overwrite);
        std::filesystem::copy_file(scratch("NQM.SMT"), scratch("APPEND.SMT"), overwrite);
        std::filesystem::remove(scratch("APPEND.NSX"));
        settle();
        std::unique_ptr<Table> t;
        if (exclusive) {
            t = must(Table::open(p, ShareMode::Exclusive));
            must(t->createIndex(tags));
        } else {
            t = must(Table::openIndexed(p, tags, false));
        }
        Customers customers(2);
        state.ResumeTiming();
        for (int i = 1; i <= rows; ++i) {
            must(t->append());
            customers.fill(*t, kRows + i);
            must(t->commit());
        }
        t.reset();
    }
    state.counters["us_per_row"] = benchmark::Counter(double(rows) * double(state.iterations()) / 1e6,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_AppendWith3Tags(benchmark::State& state) { appendRows(state, threeTags()); }
BENCHMARK(BM_AppendWith3Tags)->Args({ 20000, 0 })->Args({ 20000, 1 })->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_AppendWith18Tags(benchmark::State& state) { appendRows(state, eighteenTags()); }
BENCHMARK(BM_AppendWith18Tags)->Args({ 5000, 0 })->Args({ 5000, 1 })->Iterations(1)->Unit(benchmark::kMillisecond);

// A change of one field of a record chosen at random, the way every shared edit is
// made: lock the record, write, commit, unlock (no key moves). The lock calls are
// the figure to watch.
void BM_LockChangeUnlock(benchmark::State& state)
{
    settle();
    auto t = must(Table::open(bigTable()));
    std::mt19937 random(5);
    for (auto _ : state) {
        must(t->go(1 + random() % kRows));
        must(t->lockRecord());
        must(t->putString("KVM49", random() % 2 ? "1" : "0"));
        must(t->commit());
        must(t->unlockRecord());
    }
}
BENCHMARK(BM_LockChangeUnlock)->Unit(benchmark::kMicrosecond);

void BM_SeekByKey(benchmark::State& state)
{
    settle();
    auto t = must(Table::open(bigTable()));
    must(t->setOrder("KVM05"));
    std::mt19937 random(3);
    for (auto _ : state) {
        const std::string no = std::to_string(1 + random() % kRows);
        const bool found = must(t->seek(std::string(10 - no.size(), ' ') + no));
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_SeekByKey)->Unit(benchmark::kMicrosecond);

void BM_SkipThroughOrder(benchmark::State& state)
{
    settle();
    auto t = must(Table::open(bigTable()));
    must(t->setOrder("KVM01"));
    must(t->goTop());
    for (auto _ : state) {
        must(t->skip());
        if (t->eof())
            must(t->goTop());
    }
}
BENCHMARK(BM_SkipThroughOrder)->Unit(benchmark::kMicrosecond);

// A containment filter over the search key, walked from top to end: time per
// 1,000 rows is the figure to watch.
void BM_FilterScanPer1000Rows(benchmark::State& state)
{
    settle();
    auto t = must(Table::open(bigTable()));
    must(t->setFilter(quoteLiteral("01012") + " $ KVM65"));
    for (auto _ : state) {
        int matches = 0;
        Status s;
        for (s = t->goTop(); s && !t->eof(); s = t->skip())
            ++matches;
        must(s);
        benchmark::DoNotOptimize(matches);
    }
    state.counters["ms_per_1000_rows"] = benchmark::Counter(
        double(kRows) / 1000.0 * double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FilterScanPer1000Rows)->Unit(benchmark::kMillisecond);

void BM_BuildOneTag(benchmark::State& state)
{
    settle();
    auto t = must(Table::open(bigTable(), ShareMode::Exclusive));
    for (auto _ : state)
        must(t->createIndex({ { "KVM01", "KVM01", false } }));
    must(t->createIndex(threeTags()));
}
BENCHMARK(BM_BuildOneTag)->Unit(benchmark::kMillisecond);

void BM_RebuildAll18Tags(benchmark::State& state)
{
    settle();
    auto t = must(Table::open(bigTable(), ShareMode::Exclusive));
    for (auto _ : state)
        must(t->createIndex(eighteenTags()));
    must(t->createIndex(threeTags()));
}
BENCHMARK(BM_RebuildAll18Tags)->Unit(benchmark::kMillisecond)->Iterations(2);

// Bytes the index file takes per key for each tag of the customer table (its
// tags as the table registry declares them), each tag built alone over the
// 100,000 rows, and for all nine in one file: the counters are the figures (the
// header pages are left out; they are the same for any number of rows).
void BM_IndexBytesPerKey(benchmark::State& state)
{
    const TagList customerTags = { { "KVM05", "KVM05", false }, { "KVM07", "KVM07", false }, { "KVM04", "KVM04", false },
                                   { "NQM01", "NQM01", false }, { "KVM01", "KVM01", false }, { "KVM02", "KVM02", false },
                                   { "NQM03", "NQM03", true },  { "KVM65", "KVM65", false }, { "KVM66", "KVM66", false } };
    settle();
    const std::string nsx = std::filesystem::path(bigTable()).replace_extension(".NSX").string();
    auto t = must(Table::open(bigTable(), ShareMode::Exclusive));
    const auto perKey = [&] {
        return double(std::filesystem::file_size(nsx) - 4 * 4096) / double(kRows);
    };
    for (auto _ : state) {
        for (const TagDef& tag : customerTags) {
            must(t->createIndex({ tag }));
            state.counters[tag.name] = perKey();
        }
        must(t->createIndex(customerTags));
        state.counters["all9"] = perKey();
    }
    must(t->createIndex(threeTags()));
}
BENCHMARK(BM_IndexBytesPerKey)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_OpenTable(benchmark::State& state)
{
    settle();
    bigTable();
    for (auto _ : state) {
        auto t = must(Table::open(bigTable()));
        benchmark::DoNotOptimize(t);
    }
}
BENCHMARK(BM_OpenTable)->Unit(benchmark::kMicrosecond);

// The openers' first open of a table with nine tags and no other seat (the index
// is checked, then the table opened shared), at 100 and at 100,000 rows: the cost
// should not grow with the table.
void BM_FirstOpenWith9Tags(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    TagList tags = eighteenTags();
    tags.resize(9);
    const std::string p = scratch("OPEN" + std::to_string(rows) + ".DBF");
    must(Table::create(p, customerFields()));
    {
        auto t = must(Table::open(p, ShareMode::Exclusive));
        Customers customers(3);
        for (int i = 1; i <= rows; ++i) {
            must(t->append());
            customers.fill(*t, i);
        }
        must(t->commit());
        must(t->createIndex(tags));
    }
    settle();
    for (auto _ : state) {
        auto t = must(Table::openIndexed(p, tags, false));
        benchmark::DoNotOptimize(t);
    }
}
BENCHMARK(BM_FirstOpenWith9Tags)->Arg(100)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::filesystem::remove_all(std::filesystem::path(scratch("x")).parent_path());
    return 0;
}
