// The backup's file set and archive, its consistent copy of a table another seat is
// writing, the history row, and the restore: whole or not at all, onto the existing
// names, with the indexes gone afterwards.
#include "common/data/backup_tables.h"
#include "common/data/customer_tables.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/data/table_registry.h"
#include "common/settings/data_folder.h"
#include "common/settings/file_picker.h"
#include "common/settings/messages.h"
#include "platform/clock.h"
#include "platform/network_folder.h"
#include "platform/text.h"
#include "platform/zip_archive.h"
#include "shell/backup.h"
#include "shell/form_kv_back_disk.h"
#include "shell/form_kv_back_hard.h"
#include "shell/restore.h"
#include "xbase/environment.h"
#include "xbase/table.h"

#include "platform/form_post.h"
#include "support/ftp_peer.h"
#include "support/local_http_server.h"
#include "support/seats.h"
#include "support/table_fixture.h"
#include "support/window_controls.h"

#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QListWidget>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QtEndian>

#include <zip.h>

#include <map>

using namespace nq;

namespace {

// Every archive in these tests is made and extracted with this password; passing a different
// string is how the wrong-password case is built.
const QString kPassword = QStringLiteral("90814726");

// Fixture whose SetUp fills the data folder with three NQM records, the KVBACK history table and
// files the backup must take or leave out; archives go to root, outside the data folder, so they
// never enter a snapshot or a later backup.
class BackupRestore : public test::DataFolderTest {
protected:
    void SetUp() override
    {
        test::DataFolderTest::SetUp();
        test::createTable(dataFile("NQM.DBF"), nqmFields());
        QtTable t;
        // Each record gets a memo, so NQM.SMT exists next to NQM.DBF; the count of three comes
        // back in MasterRecordCount, the history row and the restored table.
        ASSERT_TRUE(OpenTableNQM(dataDir(), t, true, false));   // builds NQM.NSX
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(t.append());
            ASSERT_TRUE(t.setText("NQM01", QStringLiteral("고객%1").arg(i)));
            ASSERT_TRUE(t.setMemo("KVM88", QStringLiteral("메모 %1").arg(i)));
            ASSERT_TRUE(t.commit());
            // Releases the record lock taken for the edit; a lock still held would stop the backup
            // with Busy, as the locking test shows.
            ASSERT_TRUE(t.unlockRecord());
        }
        t.close();
        test::createTable(dataFile("KVBACK.DBF"), findTable("KVBACK.DBF")->fields);
        // All these files hold bytes, yet only GOON/g1.DBF and coin/DB201403.DBF appear in the
        // expected file set; KVSONG.DBF, KVSONG2.DBF and POSTCODE.DBF are not taken.
        for (const char* name : {"KVSONG.DBF", "KVSONG2.DBF", "POSTCODE.DBF", "GOON/g1.DBF", "coin/DB201403.DBF"})
            write(QString::fromLatin1(name), "table bytes");
        write("KVD.DBF", "");   // an empty file is left out
        write("sys/NQPRT#01.txt", toCp949("양식"));
        write("memo/NQM-1.TXT", "memo");
        write("LOG/KVUSER.INI", "[PASS]\r\nPassNoUse=Y\r\n");
        write("DOCRUN/홍길동_계약서.pdf", "pdf");
        write("IMAGE/MP1.OLE", "picture");
        // Index files in any folder are left out, as the expected file set shows.
        write("IMAGE/KVIMAGE.NSX", "index");
        write("DATA/NOTE.NSX", "index");
    }

    void write(const QString& relative, const QByteArray& bytes) const
    {
        // Creates the parent folders first so nested relative paths like GOON/g1.DBF can be
        // written.
        QDir().mkpath(QFileInfo(dataFile(relative)).path());
        QFile f(dataFile(relative));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray read(const QString& path) const
    {
        QFile f(path);
        // A missing file reads as "<missing>", never as empty bytes, so an absent file cannot pass
        // for an empty one, such as the empty note checked at the end of the old-archive test.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Every file of the data folder and its bytes.
    std::map<QString, QByteArray> snapshot() const
    {
        std::map<QString, QByteArray> files;
        // Hidden files are included so a hidden file left behind by a failed restore breaks
        // equality with an earlier snapshot; keys are paths relative to the data folder.
        QDirIterator it(dataDir(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            files[QDir(dataDir()).relativeFilePath(path)] = read(path);
        }
        return files;
    }
    QString makeArchive(const QString& name) const
    {
        const QString archive = root.path() + QLatin1Char('/') + name;
        const xb::Status s = MakeBackupArchive(dataDir(), archive, kPassword, {});
        // EXPECT rather than ASSERT, since the helper returns a value; the path comes back even
        // when making the archive failed.
        EXPECT_TRUE(s) << s.message();
        return archive;
    }
    QTemporaryDir root;
};

std::uint32_t le32(const QByteArray& bytes, int at)
{
    // Reads a 32-bit little-endian value; at offset 4 of a dBASE header this is the record count.
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

} // namespace

TEST_F(BackupRestore, TheFileSetTakesTablesTextsPicturesAndDocumentsButNoIndex)
{
    // Entry names are relative to the data folder, with forward slashes, keeping each folder's
    // case.
    QStringList names;
    for (const BackupFile& f : BackupFileSet(dataDir()))
        names << f.entryName;
    names.sort();
    EXPECT_EQ(names, QStringList({"DOCRUN/홍길동_계약서.pdf", "GOON/g1.DBF", "IMAGE/MP1.OLE", "KVBACK.DBF",
                                  "LOG/KVUSER.INI", "NQM.DBF", "coin/DB201403.DBF", "memo/NQM-1.TXT",
                                  "sys/NQPRT#01.txt"}));

    ZipReader zip;
    ASSERT_TRUE(zip.open(makeArchive("a.zip")));
    QStringList entries;
    for (const ZipEntryInfo& e : zip.entries())
        entries << e.name;
    EXPECT_TRUE(entries.contains("NQM.SMT")) << "a table's memo file goes with it";
    EXPECT_FALSE(entries.contains("NQM.NSX"));
    QTemporaryDir out;
    ASSERT_TRUE(zip.extractAll(out.path(), kPassword, {}));
    for (const char* name : {"NQM.DBF", "NQM.SMT", "DOCRUN/홍길동_계약서.pdf", "sys/NQPRT#01.txt"})
        EXPECT_EQ(read(out.path() + "/" + name), read(dataFile(QString::fromUtf8(name)))) << name;
    // Counts the NQM.DBF records filled in SetUp.
    EXPECT_EQ(MasterRecordCount(dataDir()), 3);
}

TEST_F(BackupRestore, NamesAndSizes)
{
    const QDateTime at(QDate(2014, 3, 3), QTime(14, 5));
    // The local name is zentuq- followed by year, month, day and hour-minute; the web name uses a
    // two-digit year and the number zero-padded to six digits, 987 giving 000987.
    EXPECT_EQ(LocalArchiveName(at), "zentuq-2014-03-03-1405.zip");
    EXPECT_EQ(WebArchiveName(at, 987), "14-03-03-1405-000987.zip");
    struct Case { qint64 bytes; const char* text; };
    // Megabytes are bytes over 1048576, cut to one decimal rather than rounded, with a whole
    // number written bare: 1048575 bytes is 0.99999 and reads "0.9", 1572864 reads "1.5", and 55
    // MiB plus 1023 KiB is about 55.999 and reads "55.9".
    for (const Case c : {Case{0, "0"}, Case{1024 * 1024 - 1, "0.9"}, Case{1024 * 1024, "1"},
                         Case{3 * 1024 * 1024 / 2, "1.5"}, Case{55LL * 1024 * 1024 + 1024 * 1023, "55.9"}})
        EXPECT_EQ(MegabytesText(c.bytes), c.text) << c.bytes;

    // The restore's list counts bytes: a long name is cut, a Hangul folder keeps whole characters.
    const ZipEntryInfo entry{"COIN/DB201403_LONG_NAME.DBF", 1234567, QDateTime(QDate(2014, 3, 3), QTime(14, 5)), false};
    // Columns: the file name without its folder, cut or padded to 18 bytes so
    // DB201403_LONG_NAME.DBF loses ".DBF"; the date; the time; the size right-aligned in 9 with
    // thousands separators; the folder padded to 10, COIN plus six blanks.
    EXPECT_EQ(ArchiveListLine(entry), "DB201403_LONG_NAME2014.03.03  14:05  1,234,567  COIN      ");
    const ZipEntryInfo korean{"DOCRUN/문서함/a.txt", 5, QDateTime(QDate(2014, 3, 3), QTime(9, 0)), false};
    // The folder column counts a Hangul syllable as two bytes: DOCRUN/ is 7, adding 문 makes 9, the
    // next syllable would make 11, so the cut stops at 9 and one blank fills the tenth byte.
    EXPECT_EQ(ArchiveListLine(korean), "a.txt             2014.03.03  09:00          5  DOCRUN/문 ");
}

TEST_F(BackupRestore, ATableThatCannotBeLockedStopsTheBackupWithItsName)
{
    // A short lock timeout makes the backup give up quickly on the record held below.
    xb::environment().lockTimeoutMs = 200;
    auto other = xb::Table::open(dataFile("NQM.DBF").toStdString());
    ASSERT_TRUE(other);
    ASSERT_TRUE((*other)->go(1));
    ASSERT_TRUE((*other)->lockRecord());
    const QString archive = root.path() + "/busy.zip";
    const xb::Status s = MakeBackupArchive(dataDir(), archive, kPassword, {});
    // Reset before any assertion, since a failed ASSERT returns early and would leave the
    // shortened timeout for later tests.
    xb::environment().lockTimeoutMs = 60000;
    ASSERT_FALSE(s);
    EXPECT_EQ(s.kind(), xb::ErrorKind::Busy);
    EXPECT_NE(s.message().find("NQM.DBF"), std::string::npos) << s.message();
    EXPECT_FALSE(QFile::exists(archive));
    // The failed backup leaves nothing in root, hidden or not, so no partial archive remains.
    EXPECT_EQ(QDir(root.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

// Started by TheArchivedCopyOfATableBeingAppendedToAddsUp: appends to NQM.DBF until told to stop.
TEST(BackupSeat, AppendsUntilTold)
{
    // Runs only as the second process started by the test below, which passes the data folder in
    // NQ_BACKUP_DIR; run alone it is skipped.
    const QString dir = QString::fromLocal8Bit(qgetenv("NQ_BACKUP_DIR"));
    if (dir.isEmpty())
        GTEST_SKIP() << "started by TheArchivedCopyOfATableBeingAppendedToAddsUp";
    auto t = xb::Table::open((dir + "/NQM.DBF").toStdString());
    ASSERT_TRUE(t) << t.message();
    // The ready file tells the parent that the table is open and appending is about to begin.
    test::touchFile(dir + "/ready");
    // Appends until the parent creates the stop file, bounded at 200000; each record carries a
    // 600-byte memo so the memo file grows along with the table.
    for (int i = 0; i < 200000 && !QFile::exists(dir + "/stop"); ++i) {
        ASSERT_TRUE((*t)->append());
        ASSERT_TRUE((*t)->putString("NQM01", "appended"));
        ASSERT_TRUE((*t)->putMemo("KVM88", std::string(600, 'm')));
        ASSERT_TRUE((*t)->commit());
    }
}

TEST_F(BackupRestore, TheArchivedCopyOfATableBeingAppendedToAddsUp)
{
    // startSeat runs the test above in another process with the data folder in its environment.
    auto seat = test::startSeat("BackupSeat.AppendsUntilTold", {{"NQ_BACKUP_DIR", dataDir()}});
    ASSERT_TRUE(test::waitForFile(dataDir() + "/ready", 20000));
    for (int round = 0; round < 3; ++round) {
        ZipReader zip;
        ASSERT_TRUE(zip.open(makeArchive(QStringLiteral("r%1.zip").arg(round))));
        QTemporaryDir out;
        ASSERT_TRUE(zip.extractAll(out.path(), kPassword, {}));
        const QByteArray dbf = read(out.path() + "/NQM.DBF");
        // Header fields of the archived DBF: record count at offset 4, header length at 8, record
        // length at 10.
        const std::uint32_t count = le32(dbf, 4);
        const int headerLength = qFromLittleEndian<quint16>(dbf.constData() + 8);
        const int recordLength = qFromLittleEndian<quint16>(dbf.constData() + 10);
        // The copy must be one consistent state: with a 290-byte header and 5 records of 100 bytes
        // the file holds 290 + 500 + 1 = 791 bytes, the extra byte being the end-of-file marker.
        EXPECT_EQ(qint64(dbf.size()), qint64(headerLength) + qint64(count) * recordLength + 1) << "round " << round;
        auto copy = xb::Table::open((out.path() + "/NQM.DBF").toStdString());
        ASSERT_TRUE(copy);
        ASSERT_TRUE((*copy)->goBottom());
        auto memo = (*copy)->getMemo("KVM88");
        // The memo of the last archived record must be readable, so the archived memo file covers
        // every record in the archived table.
        ASSERT_TRUE(memo) << "the last record's memo is in the archived memo file";
    }
    // Stops the seat; its exit code 0 shows every append succeeded while the three backups ran.
    test::touchFile(dataDir() + "/stop");
    ASSERT_TRUE(seat->waitForFinished(30000));
    EXPECT_EQ(seat->exitCode(), 0);
}

TEST_F(BackupRestore, AGoodArchiveReplacesTheFilesOnTheirExistingNamesAndLeavesNoIndex)
{
    const QString archive = makeArchive("good.zip");
    // The data folder changes after the backup, and its names change case.
    ASSERT_TRUE(QFile::rename(dataFile("NQM.DBF"), dataFile("nqm.dbf")));
    ASSERT_TRUE(QFile::rename(dataFile("sys"), dataFile("SYS")));
    write("SYS/NQPRT#01.txt", "changed");
    QtTable t;
    // The fourth record appended here must be gone after the restore.
    ASSERT_TRUE(OpenTableNQM(dataDir(), t, true, false));
    ASSERT_TRUE(t.append());
    ASSERT_TRUE(t.commit());
    t.close();
    // A removed folder is recreated from the archive.
    QDir(dataFile("coin")).removeRecursively();

    ZipReader zip;
    ASSERT_TRUE(zip.open(archive));
    auto restored = RestoreArchive(dataDir(), zip, kPassword, {});
    ASSERT_TRUE(restored) << restored.message();
    // RestoreArchive returns how many entries it wrote, here all of them.
    EXPECT_EQ(*restored, int(zip.entries().size()));
    EXPECT_EQ(read(dataFile("SYS/NQPRT#01.txt")), toCp949("양식"));
    EXPECT_FALSE(QFile::exists(dataFile("sys")));
    // On a case-sensitive file system, a restore by archive name would make NQM.DBF beside
    // nqm.dbf.
    EXPECT_FALSE(QFile::exists(dataFile("NQM.DBF"))) << "no second name differing by case";
    // The index is removed in either case after the restore.
    EXPECT_FALSE(QFile::exists(dataFile("NQM.NSX")));
    EXPECT_FALSE(QFile::exists(dataFile("nqm.nsx")));
    EXPECT_EQ(read(dataFile("coin/DB201403.DBF")), "table bytes");
    const auto files = snapshot();
    // No file whose relative path begins with .restore is left in the data folder.
    for (const auto& [name, bytes] : files)
        EXPECT_FALSE(name.startsWith(".restore")) << name.toStdString();
    ASSERT_TRUE(OpenTableNQM(dataDir(), t, true, false));
    EXPECT_EQ(t.recordCount(), 3u);
}

TEST_F(BackupRestore, ABadArchiveOrATableInUseChangesNothing)
{
    const QString good = makeArchive("good.zip");
    // NQM.NSX is in the snapshot, so a failed restore that removed indexes would also show.
    const auto before = snapshot();
    ASSERT_TRUE(before.count("NQM.NSX"));

    // Builds an archive with a valid NQM.DBF entry before the given entry; a restore that wrote
    // NQM.DBF and only then refused the second entry would change the snapshot.
    const auto rawArchive = [&](const QString& name, const QByteArray& entry) {
        QTemporaryDir src;
        QFile f(src.path() + "/x");
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
        f.close();
        EXPECT_TRUE(writeZipArchive(root.path() + "/" + name, {{"NQM.DBF", src.path() + "/x"}, {QString::fromUtf8(entry), src.path() + "/x"}},
                                    kPassword, {}));
        return root.path() + "/" + name;
    };
    QByteArray damaged = read(good);
    // XOR with 0x5A changes one byte in the middle while the size stays the same.
    damaged[damaged.size() / 2] = char(damaged[damaged.size() / 2] ^ 0x5A);
    QFile d(root.path() + "/damaged.zip");
    ASSERT_TRUE(d.open(QIODevice::WriteOnly));
    d.write(damaged);
    d.close();
    QFile text(root.path() + "/text.zip");
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not an archive");
    text.close();

    struct Case { QString archive; QString password; };
    // Cases: a path climbing out with backslashes, an absolute path, a damaged archive, the wrong
    // password, and a file that is not an archive.
    const Case cases[] = {{rawArchive("escape.zip", "..\\..\\prog\\evil.DBF"), kPassword},
                          {rawArchive("absolute.zip", "/tmp/evil.DBF"), kPassword},
                          {root.path() + "/damaged.zip", kPassword},
                          {good, "12345678"},
                          {root.path() + "/text.zip", kPassword}};
    for (const Case& c : cases) {
        ZipReader zip;
        xb::Status s = zip.open(c.archive);
        // An archive that fails to open, such as text.zip, skips the restore; either way the data
        // folder must be unchanged.
        if (s) {
            auto restored = RestoreArchive(dataDir(), zip, c.password, {});
            EXPECT_FALSE(restored) << c.archive.toStdString();
        }
        EXPECT_EQ(snapshot(), before) << c.archive.toStdString();
    }

    // Only opened, with no record locked: an open handle on NQM.DBF is enough for the restore to
    // refuse with Busy.
    auto other = xb::Table::open(dataFile("NQM.DBF").toStdString());
    ASSERT_TRUE(other);
    ZipReader zip;
    ASSERT_TRUE(zip.open(good));
    auto refused = RestoreArchive(dataDir(), zip, kPassword, {});
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.status().kind(), xb::ErrorKind::Busy);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(BackupRestore, AnEntryOfAnotherKindThanTheFileItReplacesIsRefusedByNameAndMovesNothing)
{
    const QString good = makeArchive("good.zip");
    const auto before = snapshot();
    QTemporaryDir src;
    QFile f(src.path() + "/x");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    // A file where the data folder has a folder (in any case), and a path through a file.
    for (const QString& entry : {QStringLiteral("DOCRUN"), QStringLiteral("SYS"), QStringLiteral("image"),
                                QStringLiteral("KVSONG.DBF/x.DBF")}) {
        const QString archive = root.path() + "/hostile.zip";
        // Removes the previous round's archive so each new one holds only these two entries.
        QFile::remove(archive);
        // NQM.DBF comes first in each archive, so the refusal has to happen before any file is
        // moved.
        ASSERT_TRUE(writeZipArchive(archive, {{"NQM.DBF", src.path() + "/x"}, {entry, src.path() + "/x"}}, kPassword, {}));
        ZipReader zip;
        ASSERT_TRUE(zip.open(archive));
        auto restored = RestoreArchive(dataDir(), zip, kPassword, {});
        ASSERT_FALSE(restored) << entry.toStdString();
        // The refusal message names the offending entry.
        EXPECT_TRUE(restored.message().find(entry.toStdString()) != std::string::npos) << restored.message();
        EXPECT_EQ(snapshot(), before) << entry.toStdString();
    }
    // After the refused attempts, the good archive still restores in full, the DOCRUN document
    // included.
    ZipReader zip;
    ASSERT_TRUE(zip.open(good));
    auto restored = RestoreArchive(dataDir(), zip, kPassword, {});
    ASSERT_TRUE(restored) << restored.message();
    EXPECT_EQ(read(dataFile("DOCRUN/홍길동_계약서.pdf")), "pdf");
}

TEST_F(BackupRestore, TheRestoreWindowListsRefusesOnAClientAndClosesWithOkOnlyAfterARestore)
{
    // MessageRecorder collects the messages shown; the picker answers every file request with the
    // archive.
    MessageRecorder messages;
    const QString archive = makeArchive("good.zip");
    ScopedFilePicker picker([&](const FileRequest&) { return archive; });
    {
        // Every folder is reported as a network folder, so this window runs as on a client, where
        // the restore is refused.
        ScopedNetworkFolders network([](const QString&) { return true; });
        FormKVBackHard window;
        window.show();
        EXPECT_TRUE(test::click(&window, "백업파일 열기[F5]"));
        auto* list = test::control<QListWidget>(&window, "ListBox1");
        // The list shows the archive's entries, more than five lines for this set.
        ASSERT_GT(list->count(), 5);
        EXPECT_TRUE(test::click(&window, "복구하기[F12]"));
        ASSERT_EQ(messages.count(), 1);
        EXPECT_TRUE(messages.lastText().contains("복구작업을")) << messages.lastText().toStdString();
        EXPECT_TRUE(window.isVisible()) << "a refused restore does not close with OK";
        EXPECT_NE(window.result(), QDialog::Accepted);
    }
    messages.clear();
    FormKVBackHard window;
    window.show();
    EXPECT_TRUE(test::click(&window, "백업파일 열기[F5]"));
    // F12 runs the restore; it succeeds, accepts the dialog and shows one message starting with
    // the archive's file name.
    test::pressKey(&window, Qt::Key_F12);
    EXPECT_EQ(window.result(), QDialog::Accepted);
    ASSERT_EQ(messages.count(), 1);
    EXPECT_TRUE(messages.lastText().startsWith("good.zip으로부터 ")) << messages.lastText().toStdString();
    EXPECT_FALSE(QFile::exists(dataFile("NQM.NSX")));
}

TEST_F(BackupRestore, TheRestoreWindowBlamesADamagedArchiveAndNamesAHeldTable)
{
    MessageRecorder messages;
    const QString good = makeArchive("good.zip");
    QByteArray damaged = read(good);
    // The same one-byte damage as in the earlier test.
    damaged[damaged.size() / 2] = char(damaged[damaged.size() / 2] ^ 0x5A);
    QFile d(root.path() + "/damaged.zip");
    ASSERT_TRUE(d.open(QIODevice::WriteOnly));
    d.write(damaged);
    d.close();

    QString archive = d.fileName();
    // The picker reads archive by reference, so assigning good to it below changes the file the
    // next run opens.
    ScopedFilePicker picker([&](const FileRequest&) { return archive; });
    // Each call uses a fresh window and cleared messages, and returns the last message shown.
    const auto restoreWith = [&] {
        messages.clear();
        FormKVBackHard window;
        window.show();
        EXPECT_TRUE(test::click(&window, "백업파일 열기[F5]"));
        test::pressKey(&window, Qt::Key_F12);
        return messages.lastText();
    };
    QString text = restoreWith();
    // The message must contain 손상 and neither 테이블 nor 시스템점검, so the fault is laid on the archive
    // rather than on a table.
    EXPECT_TRUE(text.contains("손상")) << text.toStdString();
    EXPECT_FALSE(text.contains("테이블")) << text.toStdString();
    EXPECT_FALSE(text.contains("시스템점검")) << text.toStdString();

    archive = good;
    QtTable held;   // a window of this PC
    // A table opened in this process holds NQM.DBF, so the message names the table and points at
    // this PC.
    ASSERT_TRUE(OpenTableNQM(dataDir(), held, false, false));
    text = restoreWith();
    EXPECT_TRUE(text.contains("NQM.DBF")) << text.toStdString();
    EXPECT_TRUE(text.contains("이 PC")) << text.toStdString();
}

// An old archive made with another password, whose smallest entry is not encrypted
// (a note another program put beside the tables), or is empty: the stored password
// does not pass for it, so the user is asked, and the archive comes back with the
// password given.
TEST_F(BackupRestore, AnOldArchiveWithAnotherPasswordIsAskedForItEvenWhenItsSmallestEntryIsPlainOrEmpty)
{
    const QByteArray table = read(dataFile("NQM.DBF"));
    const QString archive = root.path() + QStringLiteral("/old.zip");
    for (const bool plainNote : {true, false}) {
        SCOPED_TRACE(plainNote ? "a plain note" : "an empty note");
        {
            int code = 0;
            // Built with libzip directly, so the password and the set of encrypted entries can be
            // chosen.
            zip_t* za = zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
            ASSERT_NE(za, nullptr);
            const std::pair<const char*, QByteArray> entries[] = {
                {"README.TXT", plainNote ? QByteArray("r") : QByteArray()}, {"NQM.DBF", table}, {"memo/NQM-1.TXT", "old memo"}};
            for (const auto& [name, bytes] : entries) {
                // With freep 0 libzip does not take the buffer; the bytes must live until
                // zip_close, which the entries array in this block ensures.
                zip_source_t* src = zip_source_buffer(za, bytes.constData(), zip_uint64_t(bytes.size()), 0);
                const zip_int64_t i = zip_file_add(za, name, src, ZIP_FL_ENC_UTF_8);
                ASSERT_GE(i, 0);
                // With a plain note, README.TXT stays unencrypted; with an empty note every entry,
                // the empty one too, is encrypted with the other password.
                if (!plainNote || std::string_view(name) != "README.TXT") {
                    ASSERT_EQ(zip_file_set_encryption(za, zip_uint64_t(i), ZIP_EM_TRAD_PKWARE, "12345678"), 0);
                }
            }
            ASSERT_EQ(zip_close(za), 0);
        }
        // Reset before each round, so the "old memo" checked below proves this round's restore.
        write("memo/NQM-1.TXT", "memo");
        MessageRecorder messages;
        ScopedFilePicker picker([&](const FileRequest&) { return archive; });
        FormKVBackHard window;
        int asked = 0;
        // Called when the stored password fails; the count shows the user is asked exactly once.
        window.onAskPassword = [&] {
            ++asked;
            return QStringLiteral("12345678");
        };
        window.show();
        EXPECT_TRUE(test::click(&window, "백업파일 열기[F5]"));
        test::pressKey(&window, Qt::Key_F12);
        EXPECT_EQ(asked, 1);
        ASSERT_EQ(messages.count(), 1);
        EXPECT_TRUE(messages.lastText().startsWith("old.zip으로부터 ")) << messages.lastText().toStdString();
        EXPECT_EQ(read(dataFile("memo/NQM-1.TXT")), "old memo");
        // The note is restored too, one byte or empty; since read gives "<missing>" for an absent
        // file, the empty note must really exist.
        EXPECT_EQ(read(dataFile("README.TXT")), plainNote ? "r" : "");
    }
}

TEST_F(BackupRestore, ALocalBackupWithSkipGoesIntoTheDataFolderAndIsRecorded)
{
    MessageRecorder messages;
    // The fixed clock sets both the archive name and the history row.
    ScopedFixedClock clock(QDateTime(QDate(2014, 3, 3), QTime(14, 5)));
    FormKVBackDisk window;
    window.show();
    test::control<QCheckBox>(&window, "마지막 저장위치에 백업을 합니다")->setChecked(true);
    test::pressKey(&window, Qt::Key_F12);
    // Success shows no message.
    EXPECT_EQ(messages.count(), 0) << messages.lastText().toStdString();
    const QString archive = dataDir() + "/zentuq-2014-03-03-1405.zip";
    EXPECT_TRUE(QFile::exists(archive));
    QtTable& history = window.history();
    ASSERT_EQ(history.recordCount(), 1u);
    ASSERT_TRUE(history.goTop());
    EXPECT_EQ(history.trimmed(backuplog::Date), "2014.03.03");
    EXPECT_EQ(history.trimmed(backuplog::Time), "14:05");
    EXPECT_EQ(history.trimmed(backuplog::Place), archive);
    // Count holds the three records of NQM.DBF.
    EXPECT_EQ(history.integer(backuplog::Count), 3);

    // A web backup with no server set is refused before anything is written.
    test::control<QCheckBox>(&window, "웹서버에 백업을 합니다")->setChecked(true);
    // No FTP host is set in this test, so the web backup is refused with one message before the
    // local BackUp folder is made or a history row added.
    test::pressKey(&window, Qt::Key_F12);
    ASSERT_EQ(messages.count(), 1);
    EXPECT_FALSE(QDir(programDir() + "/BackUp").exists());
    EXPECT_EQ(history.recordCount(), 1u);
}

namespace {

class WebBackup : public BackupRestore {
protected:
    void setServers(int ftpPort, const QString& noticeSite)
    {
        // Writes FTP host, port and notice address into the program's user INI for the web backup.
        ASSERT_TRUE(programUserIni().writeString("BACKUP", "FtpHost", "127.0.0.1"));
        ASSERT_TRUE(programUserIni().writeString("BACKUP", "FtpPort", QString::number(ftpPort)));
        ASSERT_TRUE(programUserIni().writeString("BACKUP", "NoticeSite", noticeSite));
    }
    // Runs a web backup at 14:05 on 3 March 2014 through the window; its history rows.
    std::uint32_t runWebBackup()
    {
        ScopedFixedClock clock(QDateTime(QDate(2014, 3, 3), QTime(14, 5)));
        FormKVBackDisk window;
        window.show();
        test::control<QCheckBox>(&window, "웹서버에 백업을 합니다")->setChecked(true);
        test::pressKey(&window, Qt::Key_F12);
        // Returns the history row count, which is 1 after a successful upload and 0 after a failed
        // one in the tests below.
        return window.history().recordCount();
    }
    // Expected web archive name: the fixed time, then the record count 3 padded to 000003.
    const QString name = QStringLiteral("14-03-03-1405-000003.zip");
};

} // namespace

TEST_F(WebBackup, LandsInTheDatedFolderIsRecordedAndAnnounced)
{
    MessageRecorder messages;
    // A local FTP server accepting this user and password; the HTTP server answers the notice page
    // with 9|OK.
    test::FtpPeer peer("user", "wolk8164");
    LocalHttpServer http;
    http.reply("/call/csprogram/csBak.asp", "9|OK");
    setServers(peer.port(), http.base());
    EXPECT_EQ(runWebBackup(), 1u);
    EXPECT_EQ(messages.count(), 0) << messages.lastText().toStdString();

    const QString stored = peer.home() + "/WEB-BACK/2014-03-03/" + name;
    // Uploaded under WEB-BACK into a folder named for the day; on failure the FTP commands seen
    // are printed.
    ASSERT_TRUE(QFile::exists(stored)) << peer.commands().join('\n').toStdString();
    // The transfer must use passive mode, PASV or EPSV.
    EXPECT_TRUE(peer.verbs().contains("PASV") || peer.verbs().contains("EPSV"));
    EXPECT_FALSE(QFile::exists(programDir() + "/BackUp/" + name)) << "the local copy goes once the server holds it";
    ZipReader zip;
    ASSERT_TRUE(zip.open(stored));
    QTemporaryDir out;
    ASSERT_TRUE(zip.extractAll(out.path(), kPassword, {}));
    EXPECT_EQ(read(out.path() + "/NQM.DBF"), read(dataFile("NQM.DBF")));

    const auto requests = http.requests();
    ASSERT_EQ(requests.size(), 1);
    const QString megabytes = MegabytesText(QFileInfo(stored).size());
    // The notice form carries the date, the time with its colon encoded as %3A, the host name, the
    // prefixed archive name, the stored file's size in megabytes, then GCNT=3 and HCNT=0.
    EXPECT_EQ(requests[0].body, "DATE=2014.03.03&TIME=14%3A05&USER=" + formEncode(QSysInfo::machineHostName()) +
                                    "&FILE=" + formEncode("웹" + name) + "&SIZE=" + formEncode(megabytes) +
                                    "&GCNT=3&HCNT=0");
}

TEST_F(WebBackup, ACutUploadOrAClosedPortKeepsTheArchiveAndWritesNoHistory)
{
    LocalHttpServer http;
    http.reply("/call/csprogram/csBak.asp", "9|OK");
    int closedPort = 0;
    {
        test::FtpPeer gone("user", "wolk8164");
        // The peer is destroyed at the end of this block, leaving a port where nothing listens.
        closedPort = gone.port();
    }
    for (const bool cut : {true, false}) {
        MessageRecorder messages;
        test::FtpPeer peer("user", "wolk8164", true);
        // With cut true the backup goes to the peer made with true as its third argument;
        // otherwise it goes to the closed port.
        setServers(cut ? peer.port() : closedPort, http.base());
        EXPECT_EQ(runWebBackup(), 0u) << cut;
        // A failed upload keeps the local archive in BackUp and adds no history row.
        EXPECT_TRUE(QFile::exists(programDir() + "/BackUp/" + name)) << cut;
        ASSERT_EQ(messages.count(), 1) << cut;
        EXPECT_EQ(messages.lastText(), "백업서버 접속오류 : 0");
    }
    // The HTTP server received nothing in either round.
    EXPECT_TRUE(http.requests().isEmpty()) << "no notice for a backup that was not done";
}
