// NQSetup: an empty folder becomes a data folder with every installed table, a
// second run over a folder in use changes nothing that is there.
#include "common/data/table_registry.h"
#include "setup/installer.h"
#include "xbase/table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace nq;

namespace {

// Outcome of one NQSetup run; exitCode keeps -1 when the process does not finish in time or does
// not exit normally, so any check for 0 fails in those cases.
struct SetupRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Starts the NQSetup binary from the build tree with the given arguments and waits up to 30000 ms;
// on a timeout the default SetupRun comes back with empty output. Standard output and error are
// decoded as UTF-8, so Korean messages compare against QStringLiteral text.
SetupRun runSetup(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(NQ_BINARY_DIR "/bin/NQSetup"), args);
    SetupRun run;
    if (!p.waitForFinished(30000))
        return run;
    // After a crash the exit code carries no meaning, so anything but a normal exit is reported as
    // -1 rather than passed through.
    run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.out = QString::fromUtf8(p.readAllStandardOutput());
    run.err = QString::fromUtf8(p.readAllStandardError());
    return run;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // ASSERT_TRUE in a void helper returns only from the helper; the calling test goes on but is
    // marked failed.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    // An unreadable or absent file yields an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(NQSetup, MakesTheDataFolderWithEveryInstalledTableEmptyAndExact)
{
    QTemporaryDir root;
    // DATA does not exist yet inside the temporary root, so the run has to create the folder
    // itself.
    const QString data = root.path() + "/DATA";
    const SetupRun run = runSetup({data});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(QFileInfo(data + "/LOG").isDir());
    EXPECT_TRUE(QFileInfo(data + "/sys").isDir());
    EXPECT_TRUE(QFileInfo::exists(data + "/NQM.SMT"));
    // The anniversary, family and side-record tables are installed, not made by their
    // windows; so is the customer card's template.
    for (const char* file : {"KVMS.DBF", "KVFAM.DBF", "KVREL.DBF", "KVDOC.DBF", "KVCID.DBF", "KVCIDT.DBF",
                             "KVCIDT.SMT", "KVMOVE.DBF", "KVFRONT.DBF", "KVFRONT.SMT", "sys/NQPRT#01.txt",
                             // the money books and their masters
                             "KVBANK.DBF", "KVBANK.SMT", "KVG.DBF", "KVLENT.DBF", "KVL.DBF", "KVCARD.DBF", "KVD.DBF",
                             // the lot-number post codes, empty, for their maintenance window
                             "POSTCODE.DBF",
                             // the serial-number shipments
                             "KVMODEL.DBF",
                             // the company ledger
                             "KVLST.DBF", "KVLST.SMT"})
        EXPECT_TRUE(QFileInfo::exists(data + "/" + file)) << file;
    // The report templates, byte for byte as they are shipped.
    for (const char* name : {"NQPRT#02.txt", "NQPrt#20.txt", "NQPRT#31.txt", "NQprt#40.txt", "KVPRT#F1.txt",
                             "KVPRT#F2.txt", "KVPRT#L1.TXT", "kvprt#04.txt", "kvprt#05.txt", "kvprt#31.txt",
                             "KVPRT#91.txt", "kvprt#92.txt", "kvprt#93.txt", "kvprt#94.txt", "kvprt#95.txt",
                             "kvprt#96.txt", "KVPRT#97.txt", "kvprt#A0.txt", "KVPRT#51.txt", "KVPRT#52.txt",
                             "KVPRT#53.txt", "KVPRT#R0.txt", "KVPRT#R1.txt", "KVPRT#R2.txt", "KVPRT#R3.txt",
                             "KVPRT#R4.txt"}) {
        const QByteArray shipped = readFile(QStringLiteral(NQ_SOURCE_DIR "/setup/templates/") + name);
        // Guards the comparison below: if the shipped template were absent, both reads would be
        // empty and compare equal.
        EXPECT_FALSE(shipped.isEmpty()) << name;
        EXPECT_EQ(readFile(data + "/sys/" + name), shipped) << name;
    }
    // The issued-lines reports of the paper invoices.
    for (const char* name : {"KVPRT#44.txt", "KVPRT#48.txt"})
        EXPECT_EQ(readFile(data + "/sys/" + name), readFile(QStringLiteral(NQ_SOURCE_DIR "/setup/templates/") + name))
            << name;
    // For each registry table, the run's output must name its file, and the file must open
    // exclusively, hold no records and carry the registry's fields in the same order.
    for (const TableDef* def : installedTables()) {
        const QString file = QString::fromStdString(def->file);
        EXPECT_TRUE(run.out.contains(file)) << def->file;
        auto table = xb::Table::open((data + "/" + file).toStdString(), xb::ShareMode::Exclusive);
        ASSERT_TRUE(table.ok()) << def->file << ": " << table.message();
        EXPECT_EQ((*table)->recordCount(), 0u);
        ASSERT_EQ((*table)->fields().size(), def->fields.size()) << def->file;
        for (std::size_t i = 0; i < def->fields.size(); ++i) {
            const xb::FieldDef& got = (*table)->fields()[i];
            const xb::FieldDef& want = def->fields[i];
            // Joins name, type letter, width and decimals into one string so a mismatch shows all
            // four at once; a character field KVM01 of width 40 and no decimals reads
            // "KVM01C40.0".
            EXPECT_EQ(got.name + char(got.type) + std::to_string(got.width) + "." + std::to_string(got.decimals),
                      want.name + char(want.type) + std::to_string(want.width) + "." + std::to_string(want.decimals));
        }
    }
}

TEST(NQSetup, ASecondRunOverAFolderInUseOverwritesNothing)
{
    QTemporaryDir root;
    const QString data = root.path() + "/DATA";
    ASSERT_EQ(runSetup({data}).exitCode, 0);
    {
        // Opened shared and closed at the end of the block, so the record is committed and the
        // file released before its bytes are taken below.
        auto nqm = xb::Table::open((data + "/NQM.DBF").toStdString(), xb::ShareMode::Shared);
        ASSERT_TRUE(nqm.ok()) << nqm.message();
        ASSERT_TRUE((*nqm)->append().ok());
        ASSERT_TRUE((*nqm)->putString("KVM01", "홍길동").ok());
        ASSERT_TRUE((*nqm)->commit().ok());
    }
    const QByteArray nqmBytes = readFile(data + "/NQM.DBF");
    // Leaves exactly one table missing, so the second run has one thing to make and everything
    // else to keep.
    ASSERT_TRUE(QFile::remove(data + "/NQG.DBF"));

    const SetupRun again = runSetup({data});
    ASSERT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_EQ(readFile(data + "/NQM.DBF"), nqmBytes);
    // The output lists only files the run made: NQM.DBF must be absent from it, NQG.DBF present.
    EXPECT_FALSE(again.out.contains("NQM.DBF"));
    EXPECT_TRUE(again.out.contains("NQG.DBF"));   // only what was missing is made
    EXPECT_TRUE(QFileInfo::exists(data + "/NQG.DBF"));
}

TEST(NQSetup, FailsWithAKoreanMessage)
{
    QTemporaryDir root;
    // A plain file named blocker makes any folder path beneath it impossible to create, so setup
    // must fail with its cannot-make message on standard error.
    writeFile(root.path() + "/blocker", "x");
    const SetupRun blocked = runSetup({root.path() + "/blocker/DATA"});
    EXPECT_NE(blocked.exitCode, 0);
    EXPECT_TRUE(blocked.err.contains(QStringLiteral("만들 수 없습니다"))) << blocked.err.toStdString();

    // Without the folder argument the run must fail and print its usage text.
    const SetupRun noArgument = runSetup({});
    EXPECT_NE(noArgument.exitCode, 0);
    EXPECT_TRUE(noArgument.err.contains(QStringLiteral("사용법"))) << noArgument.err.toStdString();
}

TEST(InstallDataFolder, CopiesTemplatesIntoSysWithoutOverwriting)
{
    QTemporaryDir root;
    const QString templates = root.path() + "/templates";
    ASSERT_TRUE(QDir().mkpath(templates + "/sub"));
    writeFile(templates + "/NQPrt#20.txt", "new");
    writeFile(templates + "/sub/a.txt", "a");
    const QString data = root.path() + "/DATA";
    // The data folder already has SYS in upper case, holding a file whose name differs from the
    // template's only in case.
    ASSERT_TRUE(QDir().mkpath(data + "/SYS"));   // an existing folder of another case
    writeFile(data + "/SYS/nqprt#20.TXT", "edited by the user");

    // Called directly with a template folder of its own, so the case rules are checked apart from
    // the shipped templates.
    const InstallResult result = InstallDataFolder(data, templates);
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    // Names match regardless of case: the existing file counts as the template, so the user's edit
    // stays.
    EXPECT_EQ(readFile(data + "/SYS/nqprt#20.TXT"), "edited by the user");
    EXPECT_EQ(readFile(data + "/SYS/sub/a.txt"), "a");
    // No second lower-case sys folder is made beside SYS on a case-sensitive file system; new
    // files go into SYS.
    EXPECT_FALSE(QFileInfo::exists(data + "/sys"));
    // made records the path under the name sys/, even though the file lies under SYS on disk.
    EXPECT_TRUE(result.made.contains("sys/sub/a.txt"));
}
