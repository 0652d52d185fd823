// The backup (each table copied under its table lock, then compressed as AES-256),
// the restore of that archive and the system check, on a data folder whose NQM.DBF
// holds 100,000 customers with their tags (about 55 MB, as at a large shop).
#include "benchmarks/customer_rows.h"
#include "common/data/customer_tables.h"
#include "common/data/table_registry.h"
#include "common/settings/app_folders.h"
#include "platform/ini_file.h"
#include "platform/zip_archive.h"
#include "shell/backup.h"
#include "shell/restore.h"
#include "shell/system_check.h"
#include "xbase/table.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// One password for both the backup and the restore, so the restore can open the archive the backup
// wrote.
const QString kPassword = QStringLiteral("90814726");

// Builds a temporary program folder with prog/LOG and DATA, points the program folder and
// KVUSER.INI's ServerName at it, then fills DATA/NQM.DBF with the given number of customers and
// builds its tags.
struct Installation {
    QTemporaryDir dir;
    QString data() const { return dir.path() + "/DATA"; }
    explicit Installation(int customers)
    {
        QDir(dir.path()).mkpath("prog/LOG");
        QDir(dir.path()).mkpath("DATA");
        nq::setProgramFolder(dir.path() + "/prog");
        std::ignore = nq::IniFile(dir.path() + "/prog/LOG/KVUSER.INI").writeString("SERVER", "ServerName", data());
        const std::string nqm = (data() + "/NQM.DBF").toStdString();
        std::ignore = xb::Table::create(nqm, nq::nqmFields());
        auto opened = xb::Table::open(nqm, xb::ShareMode::Exclusive);
        // If the table cannot be opened, no rows or tags are written and no error is reported, so
        // the cases then run on an empty NQM.DBF.
        if (!opened)
            return;
        bench::appendCustomers(**opened, customers);
        // The tags are built after all rows are appended, in one pass, rather than kept up during
        // the appends.
        std::ignore = (*opened)->createIndex(nq::nqmTags());
    }
    // The destructor body runs before the QTemporaryDir member is destroyed, so the program folder
    // is cleared while the folder still exists.
    ~Installation() { nq::setProgramFolder({}); }
};

void BM_Backup(benchmark::State& state)
{
    Installation install(int(state.range(0)));
    // The archive sits in the temporary root, outside the DATA folder being archived.
    const QString archive = install.dir.path() + "/backup.zip";
    for (auto _ : state) {
        const xb::Status s = nq::MakeBackupArchive(install.data(), archive, kPassword, {});
        if (!s)
            state.SkipWithError(s.message().c_str());
    }
    // Reports the size of the source table in MB (bytes divided by 1024 × 1024), not the size of
    // the archive.
    state.counters["MB"] = double(QFileInfo(install.data() + "/NQM.DBF").size()) / (1024 * 1024);
}
BENCHMARK(BM_Backup)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_Restore(benchmark::State& state)
{
    Installation install(int(state.range(0)));
    const QString archive = install.dir.path() + "/backup.zip";
    // Made once, outside the timed loop; its status is ignored, so a failed backup shows up as a
    // failing restore.
    std::ignore = nq::MakeBackupArchive(install.data(), archive, kPassword, {});
    for (auto _ : state) {
        // A fresh reader per iteration; the open result is ignored and any failure surfaces
        // through RestoreArchive's status.
        nq::ZipReader zip;
        std::ignore = zip.open(archive);
        auto restored = nq::RestoreArchive(install.data(), zip, kPassword, {});
        if (!restored)
            state.SkipWithError(restored.message().c_str());
    }
}
BENCHMARK(BM_Restore)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_SystemCheck(benchmark::State& state)
{
    Installation install(int(state.range(0)));
    for (auto _ : state) {
        // Only NQM.DBF exists here: its pack and the build of its nine tags.
        std::vector<nq::SystemCheckItem> items;
        for (const nq::SystemCheckItem& item : nq::systemCheckItems(install.data()))
            if (item.file == "NQM.DBF")
                items.push_back(item);
        // Any failure skips the case with every failure message joined by spaces.
        const QStringList failures = nq::runSystemCheck(items, {}).failures;
        if (!failures.isEmpty())
            state.SkipWithError(failures.join(' ').toStdString().c_str());
    }
}
BENCHMARK(BM_SystemCheck)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace

BENCHMARK_MAIN();
