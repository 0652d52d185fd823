// Settings are read from disk on every call (GetDataFolder before every table
// opening) and names are found without regard to case: both must stay cheap.
#include "common/settings/app_folders.h"
#include "common/settings/data_folder.h"
#include "platform/ini_file.h"
#include "platform/path_resolver.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

void touch(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
}

void BM_GetDataFolder(benchmark::State& state)
{
    QTemporaryDir dir;
    nq::setProgramFolder(dir.path());
    QDir(dir.path()).mkdir("log");
    if (!nq::IniFile(dir.filePath("log/kvuser.ini")).writeString("SERVER", "ServerName", dir.path() + "/data/"))
        state.SkipWithError("the settings file could not be written");
    for (auto _ : state)
        benchmark::DoNotOptimize(nq::GetDataFolder());
    nq::setProgramFolder({});
}
BENCHMARK(BM_GetDataFolder);

void BM_IniWriteKey(benchmark::State& state)
{
    QTemporaryDir dir;
    nq::IniFile ini(dir.filePath("KVPOSITION.INI"));
    for (int i = 0; i < 100; ++i)
        if (!ini.writeInteger(QStringLiteral("Form%1").arg(i), "TOP", i))
            state.SkipWithError("the settings file could not be written");
    int n = 0;
    for (auto _ : state)
        if (!ini.writeInteger("Form50", "TOP", ++n)) {
            state.SkipWithError("the settings file could not be written");
            break;
        }
}
BENCHMARK(BM_IniWriteKey);

// A memo folder of many files: an exact name, another case, and a file not there
// yet; in a folder changed just now (read every time) and in a settled one.
void BM_ResolveInLargeFolder(benchmark::State& state)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("memo");
    for (int i = 0; i < 10000; ++i)
        touch(dir.filePath(QStringLiteral("memo/NQM-%1.TXT").arg(i)));
    if (state.range(1)) {
        const timespec longAgo[2] = {{1000000000, 0}, {1000000000, 0}};
        ::utimensat(AT_FDCWD, QFile::encodeName(dir.filePath("memo")).constData(), longAgo, 0);
    }
    const QString asked[] = {dir.filePath("memo/NQM-5.TXT"), dir.filePath("MEMO/nqm-5.txt"),
                             dir.filePath("memo/NQM-999999.TXT")};
    const QString& path = asked[state.range(0)];
    for (auto _ : state)
        benchmark::DoNotOptimize(nq::resolvePath(path));
}
BENCHMARK(BM_ResolveInLargeFolder)->ArgsProduct({{0, 1, 2}, {0, 1}});

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
