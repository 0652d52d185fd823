// The index file on 100,000 keys of 20 bytes (Korean names of a 10-byte field):
// bulk build of one tag, inserts one by one, seeks, and a walk with next().
// Arg 0: the file opened exclusively (no locking per operation); 1: shared.
#include "xbase/cp949.h"
#include "xbase/index_key.h"
#include "xbase/nsx_file.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>

using namespace xb;

namespace {

constexpr int kKeys = 100000;
constexpr int kWidth = 10;

const std::vector<std::string>& names()
{
    static const std::vector<std::string> list = [] {
        const char* family[] = {"김", "이", "박", "최", "정", "강", "조", "윤", "장", "임", "한", "오"};
        const char* given[] = {"민", "서", "지", "현", "우", "준", "영", "수", "하", "은", "도", "윤", "재", "성", "희"};
        std::mt19937 random(7);
        std::vector<std::string> out;
        for (int i = 0; i < kKeys; ++i) {
            std::string name = std::string(family[random() % 12]) + given[random() % 15] + given[random() % 15];
            out.push_back(encodeCharacterKey(cp949::fromUtf8(name), kWidth));
        }
        return out;
    }();
    return list;
}

std::string scratchPath()
{
    return (std::filesystem::temp_directory_path() / ("bench_nsx_" + std::to_string(getpid()) + ".NSX")).string();
}

TagInfo nameTag() { return {"NAME", "NQM05", false, KeyType::Character, characterKeyLength(kWidth)}; }

KeyList allNames()
{
    KeyList keys(characterKeyLength(kWidth));
    keys.reserve(kKeys);
    for (int i = 0; i < kKeys; ++i)
        keys.add(names()[static_cast<std::size_t>(i)], static_cast<std::uint32_t>(i + 1));
    return keys;
}

NsxAccess accessOf(const benchmark::State& state)
{
    return state.range(0) ? NsxAccess::Shared : NsxAccess::Exclusive;
}

// A file with the 100,000 names in one tag, opened as the benchmark asks.
std::unique_ptr<NsxFile> builtFile(const benchmark::State& state)
{
    const std::string path = scratchPath();
    {
        auto file = NsxFile::create(path);
        if (!file || !(*file)->addTag(nameTag(), allNames()))
            std::abort();
    }
    auto file = NsxFile::open(path, accessOf(state));
    if (!file)
        std::abort();
    return std::move(*file);
}

void BM_BulkBuild(benchmark::State& state)
{
    const std::string path = scratchPath();
    for (auto _ : state) {
        state.PauseTiming();
        KeyList keys = allNames();
        auto file = NsxFile::create(path);
        state.ResumeTiming();
        if (!file || !(*file)->addTag(nameTag(), std::move(keys)))
            state.SkipWithError("build failed");
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_BulkBuild)->Unit(benchmark::kMillisecond);

void BM_InsertOneByOne(benchmark::State& state)
{
    const std::string path = scratchPath();
    for (auto _ : state) {
        state.PauseTiming();
        {
            auto created = NsxFile::create(path);
            if (!created || !(*created)->addTag(nameTag(), KeyList(characterKeyLength(kWidth))))
                std::abort();
        }
        auto file = NsxFile::open(path, accessOf(state));
        state.ResumeTiming();
        for (int i = 0; i < kKeys; ++i)
            if (!(*file)->insert(0, names()[static_cast<std::size_t>(i)], static_cast<std::uint32_t>(i + 1)))
                state.SkipWithError("insert failed");
    }
    state.SetItemsProcessed(state.iterations() * kKeys);
    std::filesystem::remove(path);
}
BENCHMARK(BM_InsertOneByOne)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_Seek(benchmark::State& state)
{
    auto file = builtFile(state);
    NsxCursor cursor = file->cursor(0);
    std::size_t i = 0;
    for (auto _ : state) {
        auto found = cursor.seek(names()[i]);
        benchmark::DoNotOptimize(found);
        i = (i + 7919) % kKeys;
    }
    std::filesystem::remove(file->path());
}
BENCHMARK(BM_Seek)->Arg(0)->Arg(1);

void BM_NextWalk(benchmark::State& state)
{
    auto file = builtFile(state);
    NsxCursor cursor = file->cursor(0);
    for (auto _ : state) {
        if (!cursor.valid())
            (void)cursor.first();
        (void)cursor.next();
    }
    std::filesystem::remove(file->path());
}
BENCHMARK(BM_NextWalk)->Arg(0)->Arg(1);

} // namespace

BENCHMARK_MAIN();
