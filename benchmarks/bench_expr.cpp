// Expression speed over 100,000 customer-shaped records held in memory: the filters
// the windows build (contains over the search key, prefix "=", ranges, str()), and
// index key evaluation. Figures are per record.
#include "xbase/cp949.h"
#include "xbase/expr.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

using namespace xb;

namespace {

const FieldList customerFields = {
    {"KVM01", FieldType::Character, 20, 0}, {"KVM02", FieldType::Character, 20, 0},
    {"KVM05", FieldType::Character, 10, 0}, {"KVM07", FieldType::Character, 10, 0},
    {"KVM12", FieldType::Character, 15, 0}, {"KVM32", FieldType::Character, 80, 0},
    {"KVM65", FieldType::Character, 80, 0}, {"KVM66", FieldType::Character, 170, 0},
    {"NQM03", FieldType::Numeric, 10, 0},   {"KVMETC", FieldType::Character, 400, 0},
};

constexpr int recordCount = 100000;

struct Table {
    std::vector<std::string> records;
};

const Table& customers()
{
    static const Table table = [] {
        const char* surnames[] = {"김", "이", "박", "최", "정", "강", "조", "윤", "장", "임", "한", "오", "서", "신", "권", "황", "홍"};
        const char* syllables[] = {"민", "서", "지", "현", "우", "준", "영", "수", "은", "혜", "성", "호", "진", "경", "동", "희", "길"};
        const char* towns[] = {"서울시 강남구 역삼동", "부산시 해운대구 우동", "대전시 서구 둔산동", "광주시 북구 용봉동"};
        std::mt19937 random(2026);
        Table built;
        built.records.reserve(recordCount);
        for (int i = 0; i < recordCount; ++i) {
            std::string name = surnames[random() % std::size(surnames)];
            name += syllables[random() % std::size(syllables)];
            name += syllables[random() % std::size(syllables)];
            const std::string phone = "010" + std::to_string(10000000 + random() % 90000000);
            const std::string town = towns[random() % std::size(towns)];
            const std::string values[] = {name,
                                          "",
                                          std::to_string(i + 1),
                                          "20" + std::to_string(10 + random() % 15) + ".0" + std::to_string(1 + random() % 9) + ".15",
                                          phone,
                                          town + " " + std::to_string(random() % 500) + "번지",
                                          name + phone,
                                          town,
                                          std::to_string(random() % 5000),
                                          ""};
            std::string record = " ";
            for (std::size_t f = 0; f < customerFields.size(); ++f) {
                const std::string bytes = cp949::fromUtf8(values[f]);
                const auto width = static_cast<std::size_t>(customerFields[f].width);
                record += customerFields[f].type == FieldType::Numeric || f == 2 ? cp949::padLeft(bytes, width)
                                                                                  : cp949::padRight(bytes, width);
            }
            built.records.push_back(std::move(record));
        }
        return built;
    }();
    return table;
}

void scanFilter(benchmark::State& state, const char* filter)
{
    const Table& table = customers();
    const auto expression = Expression::compile(filter, customerFields);
    if (!expression) {
        state.SkipWithError(expression.message().c_str());
        return;
    }
    std::int64_t matches = 0;
    for (auto _ : state) {
        matches = 0;
        std::uint32_t recNo = 0;
        for (const std::string& record : table.records) {
            matches += expression->isTrue(RecordRef{record, ++recNo}) ? 1 : 0;
        }
        benchmark::DoNotOptimize(matches);
    }
    state.SetItemsProcessed(state.iterations() * recordCount);
    state.counters["matches"] = static_cast<double>(matches);
    state.counters["ns_per_record"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * recordCount, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_ContainsHangul(benchmark::State& state) { scanFilter(state, "\"홍\" $ KVM65"); }
void BM_ContainsPhoneDigits(benchmark::State& state) { scanFilter(state, "\"5678\" $ KVM65 .and. !deleted()"); }
void BM_PrefixEquals(benchmark::State& state) { scanFilter(state, "substr(KVM07,1,7) = \"2014.03\""); }
void BM_MultiCondition(benchmark::State& state)
{
    scanFilter(state, " ( KVM05 >= \"       100\" ) .and. ( KVM05 <= \"      5000\") .and. ( \"강남\" $ KVM32 )"
                      " .and. ( str(NQM03,7,0) >= \"   1000\" )");
}
void BM_HangulRange(benchmark::State& state) { scanFilter(state, "KVM01 >= \"김\" .and. KVM01 < \"박\""); }

void BM_IndexKey(benchmark::State& state)
{
    const Table& table = customers();
    const auto expression = Expression::compile("KVM01+KVM02+KVM07", customerFields);
    for (auto _ : state) {
        std::uint32_t recNo = 0;
        for (const std::string& record : table.records) {
            benchmark::DoNotOptimize(expression->evaluate(RecordRef{record, ++recNo}));
        }
    }
    state.SetItemsProcessed(state.iterations() * recordCount);
    state.counters["ns_per_record"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * recordCount, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Compile(benchmark::State& state)
{
    for (auto _ : state) {
        benchmark::DoNotOptimize(Expression::compile(
            "KVM05 = \"0123\" .and. ( \"홍길동\" $ KVM65 ) .and. substr(KVM07,1,7) = \"2014.03\"", customerFields));
    }
}

} // namespace

BENCHMARK(BM_ContainsHangul)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ContainsPhoneDigits)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrefixEquals)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MultiCondition)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HangulRange)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IndexKey)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Compile)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
