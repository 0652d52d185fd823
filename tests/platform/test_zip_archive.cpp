// Password archives: what we write is AES-256 with UTF-8 names (read back by an
// independent reader's headers and by ours), old traditional-encrypted archives with
// code page 949 names are read, and bad archives fail before or while extracting
// with the kind the restore words its message by.
#include "platform/text.h"
#include "platform/zip_archive.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <zip.h>

using namespace nq;

namespace {

const QString kPassword = QStringLiteral("90814726");

class ZipArchive : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.path() + QLatin1Char('/') + name; }
    void write(const QString& name, const QByteArray& bytes) const
    {
        QDir().mkpath(QFileInfo(path(name)).path());
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray read(const QString& name) const
    {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // One entry of an archive made by another program: its name, its bytes and how
    // it is encrypted (ZIP_EM_NONE: not at all).
    struct RawEntry {
        QByteArray name;
        QByteArray bytes;
        zip_uint16_t method = ZIP_EM_NONE;
    };
    // An archive written directly through libzip, as other programs may have made it.
    void rawArchive(const QString& name, const std::vector<RawEntry>& entries, zip_flags_t nameFlags) const
    {
        int code = 0;
        zip_t* za = zip_open(QFile::encodeName(path(name)).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
        ASSERT_NE(za, nullptr);
        for (const RawEntry& e : entries) {
            zip_source_t* src = zip_source_buffer(za, e.bytes.constData(), zip_uint64_t(e.bytes.size()), 0);
            const zip_int64_t i = zip_file_add(za, e.name.constData(), src, nameFlags);
            ASSERT_GE(i, 0);
            if (e.method != ZIP_EM_NONE) {
                ASSERT_EQ(zip_file_set_encryption(za, zip_uint64_t(i), e.method, "90814726"), 0);
            }
        }
        ASSERT_EQ(zip_close(za), 0) << zip_error_strerror(zip_get_error(za));
    }
    void rawArchive(const QString& name, const std::vector<std::pair<QByteArray, QByteArray>>& entries,
                    zip_uint16_t method, zip_flags_t nameFlags) const
    {
        std::vector<RawEntry> all;
        for (const auto& [entry, bytes] : entries)
            all.push_back({entry, bytes, method});
        rawArchive(name, all, nameFlags);
    }
};

} // namespace

TEST_F(ZipArchive, WritesAes256WithUtf8NamesAndReadsThemBack)
{
    QByteArray big(300000, '\0');
    for (int i = 0; i < big.size(); ++i)
        big[i] = char(i * 7 % 251);
    write("src/NQM.DBF", big);
    write("src/memo.txt", toCp949("고객 메모"));
    const std::vector<ZipItem> items{{"NQM.DBF", path("src/NQM.DBF")}, {"MEMO/고객.TXT", path("src/memo.txt")}};
    std::vector<double> steps;
    ASSERT_TRUE(writeZipArchive(path("out.zip"), items, kPassword, [&](double p) { steps.push_back(p); }));
    EXPECT_FALSE(QFile::exists(path("out.zip.part")));
    ASSERT_FALSE(steps.empty());
    EXPECT_DOUBLE_EQ(steps.back(), 100.0);

    // An independent reader: compression method 99 (AES) on every entry, encrypted
    // (flag 1), and the UTF-8 flag (0x800) on a name that is not plain ASCII.
    QProcess python;
    python.start(QFile::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3",
                 {"-c", "import sys, zipfile\n"
                        "for i in zipfile.ZipFile(sys.argv[1]).infolist():\n"
                        "    print(i.filename, i.compress_type, i.flag_bits & 0x801)",
                  path("out.zip")});
    ASSERT_TRUE(python.waitForFinished(20000));
    EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()).toStdString(), "NQM.DBF 99 1\nMEMO/고객.TXT 99 2049\n");

    ZipReader zip;
    ASSERT_TRUE(zip.open(path("out.zip")));
    ASSERT_EQ(zip.entries().size(), 2u);
    EXPECT_EQ(zip.entries()[1].name, "MEMO/고객.TXT");
    EXPECT_EQ(zip.entries()[0].size, big.size());
    EXPECT_TRUE(zip.passwordOpens(kPassword));
    EXPECT_FALSE(zip.passwordOpens("12345678"));
    ASSERT_TRUE(zip.extractAll(path("back"), kPassword, {}));
    EXPECT_EQ(read("back/NQM.DBF"), big);
    EXPECT_EQ(read("back/MEMO/고객.TXT"), toCp949("고객 메모"));
}

TEST_F(ZipArchive, AFailedWriteLeavesTheOlderArchiveAndNoPartialFile)
{
    write("old.zip", "older archive");
    write("src/a.DBF", "a");
    const std::vector<ZipItem> items{{"a.DBF", path("src/a.DBF")}, {"b.DBF", path("src/missing.DBF")}};
    const xb::Status s = writeZipArchive(path("old.zip"), items, kPassword, {});
    ASSERT_FALSE(s);
    EXPECT_EQ(read("old.zip"), "older archive");
    EXPECT_FALSE(QFile::exists(path("old.zip.part")));
}

TEST_F(ZipArchive, ReadsTraditionalEncryptionAndCodePage949Names)
{
    rawArchive("old.zip", {{toCp949("MEMO\\고객1.TXT"), "memo"}, {"COIN/DB201403.DBF", "coin"}}, ZIP_EM_TRAD_PKWARE,
               ZIP_FL_ENC_RAW);
    ZipReader zip;
    ASSERT_TRUE(zip.open(path("old.zip")));
    EXPECT_EQ(zip.entries()[0].name, "MEMO\\고객1.TXT");
    EXPECT_FALSE(zip.passwordOpens("wrong"));
    ASSERT_TRUE(zip.extractAll(path("back"), kPassword, {}));
    EXPECT_EQ(read("back/MEMO/고객1.TXT"), "memo");
    EXPECT_EQ(read("back/COIN/DB201403.DBF"), "coin");
}

// The restore asks for the password when the stored one does not pass: a wrong one
// never passes for an archive with encrypted contents, however its smallest entry is
// stored (empty, or not encrypted), and an archive without any needs none: every
// password passes and its files come out. Many wrong passwords are tried, as a
// traditional-encrypted entry lets one in 256 past its check byte.
TEST_F(ZipArchive, AWrongPasswordNeverPassesWhereOneIsNeeded)
{
    constexpr auto trad = ZIP_EM_TRAD_PKWARE, aes = ZIP_EM_AES_256, none = ZIP_EM_NONE;
    QByteArray table(3000, '\0');
    for (int i = 0; i < table.size(); ++i)
        table[i] = char(i * 13 % 241);
    struct Case {
        const char* name;
        std::vector<RawEntry> entries;
        bool needsPassword;
        int wrongTries = 1500;   // an AES key is slow to make on purpose: fewer
    };
    const Case cases[] = {
        {"empty-first.zip", {{"EMPTY.TXT", "", trad}, {"NQM.DBF", table, trad}}, true},
        {"plain-first.zip", {{"README.TXT", "r", none}, {"NQM.DBF", "small", trad}, {"NQS.DBF", table, aes}}, true},
        {"traditional.zip", {{"NQS.DBF", table, trad}, {"MEMO/1.TXT", "memo", trad}}, true},
        {"aes.zip", {{"NQM.DBF", table, aes}, {"EMPTY.TXT", "", aes}}, true, 20},
        {"plain.zip", {{"NQM.DBF", table, none}, {"MEMO/1.TXT", "memo", none}}, false},
        {"empty-encrypted.zip", {{"EMPTY.TXT", "", trad}, {"NQM.DBF", table, none}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rawArchive(c.name, c.entries, ZIP_FL_ENC_UTF_8);
        ZipReader zip;
        ASSERT_TRUE(zip.open(path(c.name)));
        EXPECT_TRUE(zip.passwordOpens(kPassword));
        int passed = 0;
        for (int i = 0; i < c.wrongTries; ++i)
            passed += zip.passwordOpens(QStringLiteral("w%1").arg(i)) ? 1 : 0;
        EXPECT_EQ(passed, c.needsPassword ? 0 : c.wrongTries);
        // The files come out with the right password, and with any where none is needed.
        for (const QString& password : {kPassword, QStringLiteral("12345678")}) {
            const QString out = QStringLiteral("out-%1-%2").arg(c.name, password);
            const xb::Status s = zip.extractAll(path(out), password, {});
            if (password != kPassword && c.needsPassword) {
                EXPECT_FALSE(s);
                continue;
            }
            ASSERT_TRUE(s) << s.message();
            for (const RawEntry& e : c.entries)
                EXPECT_EQ(read(out + QLatin1Char('/') + QString::fromUtf8(e.name)), e.bytes) << e.name.constData();
        }
    }
}

TEST_F(ZipArchive, BadArchivesFailWithTheirKind)
{
    struct Case {
        const char* name;
        std::vector<std::pair<QByteArray, QByteArray>> entries;
        xb::ErrorKind openKind;      // None: opens
        xb::ErrorKind extractKind;
    };
    const Case cases[] = {
        {"escape.zip", {{"NQM.DBF", "x"}, {"..\\..\\evil.DBF", "x"}}, xb::ErrorKind::None, xb::ErrorKind::BadInput},
        {"absolute.zip", {{"/etc/evil", "x"}}, xb::ErrorKind::None, xb::ErrorKind::BadInput},
        {"drive.zip", {{"C:\\evil.DBF", "x"}}, xb::ErrorKind::None, xb::ErrorKind::BadInput},
    };
    for (const Case& c : cases) {
        rawArchive(c.name, c.entries, ZIP_EM_AES_256, ZIP_FL_ENC_UTF_8);
        ZipReader zip;
        ASSERT_TRUE(zip.open(path(c.name))) << c.name;
        const xb::Status s = zip.extractAll(path(QStringLiteral("out-") + c.name), kPassword, {});
        EXPECT_EQ(s.kind(), c.extractKind) << c.name;
        EXPECT_FALSE(QDir(path(QStringLiteral("out-") + c.name)).exists()) << c.name << ": nothing written";
    }
    EXPECT_FALSE(QFile::exists(path("evil.DBF")));

    write("text.zip", "this is not an archive at all");
    ZipReader notZip;
    EXPECT_EQ(notZip.open(path("text.zip")).kind(), xb::ErrorKind::BadInput);

    rawArchive("good.zip", {{"NQM.DBF", QByteArray(5000, 'q')}}, ZIP_EM_AES_256, ZIP_FL_ENC_UTF_8);
    ZipReader wrong;
    ASSERT_TRUE(wrong.open(path("good.zip")));
    EXPECT_EQ(wrong.extractAll(path("w"), "12345678", {}).kind(), xb::ErrorKind::BadInput);

    // A flipped byte inside the encrypted data fails the entry's check.
    QByteArray bytes = read("good.zip");
    bytes[bytes.indexOf("NQM.DBF") + 40] = char(bytes[bytes.indexOf("NQM.DBF") + 40] ^ 0x55);
    write("damaged.zip", bytes);
    ZipReader damaged;
    ASSERT_TRUE(damaged.open(path("damaged.zip")));
    EXPECT_FALSE(damaged.extractAll(path("d"), kPassword, {}));
}

TEST_F(ZipArchive, SafeEntryNames)
{
    struct Case { const char* in; const char* out; };   // out null: refused
    for (const Case c : {Case{"NQM.DBF", "NQM.DBF"}, Case{"COIN\\DB201403.DBF", "COIN/DB201403.DBF"},
                         Case{"./SYS/a.txt", "SYS/a.txt"}, Case{"IMAGE/", "IMAGE/"}, Case{"a/../../b", nullptr},
                         Case{"..", nullptr}, Case{"\\\\server\\x", nullptr}, Case{"D:x.DBF", nullptr},
                         Case{"", nullptr}}) {
        const auto r = safeEntryName(QString::fromUtf8(c.in));
        if (c.out)
            EXPECT_EQ(r ? *r : QString("<refused>"), QString::fromUtf8(c.out)) << c.in;
        else
            EXPECT_FALSE(r) << c.in;
    }
}
