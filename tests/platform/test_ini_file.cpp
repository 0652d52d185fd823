#include "platform/ini_file.h"
#include "platform/text.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace nq;

namespace {

class IniFileTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("KVUSER.INI"));

    void writeRaw(const QByteArray& bytes, const QString& file = {})
    {
        QFile f(file.isEmpty() ? path : file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QByteArray readRaw() const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// A file as another program writes it: CRLF, code page 949 without a byte-order
// mark, a comment, blank separators, blanks around '=' and a quoted value.
QByteArray windowsFile()
{
    return toCp949(QStringLiteral(
        "; settings of this PC\r\n"
        "[SERVER]\r\n"
        "ServerName = D:\\자료\\ \r\n"
        "AppName=\"  포인트  \"\r\n"
        "Empty=\r\n"
        "\r\n"
        "[SMS]\r\n"
        "Id=똠방\r\n"));
}

} // namespace

TEST_F(IniFileTest, ReadsAWindowsFileWithoutRegardToCase)
{
    writeRaw(windowsFile());
    IniFile ini(path);
    EXPECT_EQ(ini.readString("server", "SERVERNAME", "x"), QStringLiteral("D:\\자료\\"));
    EXPECT_EQ(ini.readString("Server", "appname", "x"), QStringLiteral("  포인트  "));
    EXPECT_EQ(ini.readString("sms", "id", "x"), QStringLiteral("똠방"));
    EXPECT_EQ(ini.sections(), QStringList({"SERVER", "SMS"}));
    EXPECT_EQ(ini.keys("server"), QStringList({"ServerName", "AppName", "Empty"}));
}

TEST_F(IniFileTest, TellsMissingFromEmpty)
{
    IniFile ini(path);
    EXPECT_EQ(ini.readString("SERVER", "ServerName", "기본"), QStringLiteral("기본"));   // no file
    EXPECT_FALSE(ini.sectionExists("SERVER"));
    writeRaw(windowsFile());
    EXPECT_EQ(ini.find("SERVER", "Empty"), std::optional<QString>(QString()));
    EXPECT_EQ(ini.readString("SERVER", "Empty", "d"), QString());
    EXPECT_EQ(ini.find("SERVER", "Missing"), std::nullopt);
    EXPECT_EQ(ini.find("NOSECTION", "ServerName"), std::nullopt);
    EXPECT_EQ(ini.find("SMS", "ServerName"), std::nullopt);   // keys belong to their section
}

TEST_F(IniFileTest, WritesKeepTheRestOfTheFileByteForByte)
{
    writeRaw(windowsFile());
    IniFile ini(path);
    ASSERT_TRUE(ini.writeString("server", "appname", QStringLiteral("새 이름")));
    ASSERT_TRUE(ini.writeString("SERVER", "AutoSaveMode", "0"));
    ASSERT_TRUE(ini.writeString("Mail", "Host", "127.0.0.1"));
    EXPECT_EQ(readRaw(), toCp949(QStringLiteral(
        "; settings of this PC\r\n"
        "[SERVER]\r\n"
        "ServerName = D:\\자료\\ \r\n"
        "AppName=새 이름\r\n"
        "Empty=\r\n"
        "AutoSaveMode=0\r\n"
        "\r\n"
        "[SMS]\r\n"
        "Id=똠방\r\n"
        "\r\n"
        "[Mail]\r\n"
        "Host=127.0.0.1\r\n")));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files) == QStringList{"KVUSER.INI"}) << "no temporary file left";
}

TEST_F(IniFileTest, RoundTripsKoreanValuesAsCodePage949)
{
    IniFile ini(path);
    const QString value = QStringLiteral("똠방각하 서울시 강남구");
    ASSERT_TRUE(ini.writeString("PASS", "Name", value));
    EXPECT_EQ(ini.readString("PASS", "Name", {}), value);
    EXPECT_EQ(readRaw(), QByteArray("[PASS]\r\nName=") + toCp949(value) + "\r\n");
    EXPECT_TRUE(readRaw().contains("\x8C\x63"));   // 똠 as its two code page 949 bytes
}

TEST_F(IniFileTest, ReadsLfFilesAndFirstOfDuplicates)
{
    writeRaw("[A]\nk=1\nk=2\n[a]\nk=3\nj=4\n");
    IniFile ini(path);
    EXPECT_EQ(ini.readString("A", "K", {}), "1");
    EXPECT_EQ(ini.find("A", "j"), std::nullopt);   // only the first section of a name counts
    ASSERT_TRUE(ini.writeString("a", "k", "9"));
    EXPECT_EQ(readRaw(), "[A]\r\nk=9\r\nk=2\r\n[a]\r\nk=3\r\nj=4\r\n");
}

TEST_F(IniFileTest, SeesChangesMadeByAnotherProgram)
{
    IniFile ini(path);
    ASSERT_TRUE(ini.writeString("SERVER", "AppMode", "0"));
    writeRaw("[SERVER]\r\nAppMode=1\r\n");
    EXPECT_EQ(ini.readString("SERVER", "AppMode", {}), "1");
}

TEST_F(IniFileTest, FindsTheFileInAnotherCaseAndSeparator)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir("log"));
    writeRaw("[SERVER]\r\nAppMode=1\r\n", dir.filePath("log/kvuser.ini"));
    IniFile ini(dir.path() + QStringLiteral("\\LOG\\KVUSER.INI"));
    EXPECT_EQ(ini.readString("SERVER", "AppMode", {}), "1");
    ASSERT_TRUE(ini.writeString("SERVER", "AppMode", "0"));
    EXPECT_EQ(QDir(dir.filePath("log")).entryList(QDir::Files), QStringList{"kvuser.ini"});
}

// A write that cannot happen says which file or folder and why, and changes nothing:
// a missing folder is not made, a file that cannot be replaced stays as it was.
TEST_F(IniFileTest, AWriteThatCannotHappenSaysWhy)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir("KVCOLOR.INI"));   // a folder where the file would go
    struct Case {
        const char* name;
        QString file;
        xb::ErrorKind kind;
        QString named;
    };
    const Case cases[] = {
        {"missing folder", dir.filePath("NOFOLDER/KVUSER.INI"), xb::ErrorKind::NotFound, dir.filePath("NOFOLDER")},
        {"file that cannot be replaced", dir.filePath("KVCOLOR.INI"), xb::ErrorKind::IO, dir.filePath("KVCOLOR.INI")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IniFile ini(c.file);
        for (const xb::Status& s : {ini.writeString("SERVER", "AppMode", "1"), ini.writeInteger("N", "a", 1),
                                    ini.writeStrings({{"VAR", "STA", "GO"}, {"VAR", "FSIZE", "9"}})}) {
            EXPECT_EQ(s.kind(), c.kind) << s.message();
            EXPECT_TRUE(QString::fromStdString(s.message()).contains(c.named)) << s.message();
        }
    }
    EXPECT_FALSE(QFile::exists(dir.filePath("NOFOLDER")));
    EXPECT_TRUE(QFileInfo(dir.filePath("KVCOLOR.INI")).isDir());
}

TEST_F(IniFileTest, ALineBreakInAValueCannotAddAnEntry)
{
    IniFile ini(path);
    ASSERT_TRUE(ini.writeString("SERVER", "AppName", "a\r\nPassNoUse=Y"));
    EXPECT_EQ(ini.find("SERVER", "PassNoUse"), std::nullopt);
    EXPECT_EQ(ini.readString("SERVER", "AppName", {}), "a  PassNoUse=Y");
}

TEST_F(IniFileTest, WritesSeveralValuesAsOneAfterTheOther)
{
    writeRaw("[VAR]\r\nSTA=GO\r\n");
    IniFile ini(path);
    ASSERT_TRUE(ini.writeStrings({{"FLD", "0", "KVM01"}, {"var", "sta", "GO"}, {"fld", "1", "KVM02"},
                                  {"VAR", "FSIZE", "9"}, {"FLD", "0", "KVM03"}}));
    EXPECT_EQ(readRaw(), "[VAR]\r\nSTA=GO\r\nFSIZE=9\r\n\r\n[FLD]\r\n0=KVM03\r\n1=KVM02\r\n");
}

TEST_F(IniFileTest, ReadsIntegers)
{
    writeRaw("[N]\r\na=12\r\nb= -3 \r\nc=$FF\r\nd=0x10\r\ne=abc\r\nf=\r\ng=12a\r\nh=99999999999\r\n");
    IniFile ini(path);
    struct Case { const char* key; int expect; };
    for (const Case c : {Case{"a", 12}, Case{"b", -3}, Case{"c", 255}, Case{"d", 16}, Case{"e", 7},
                         Case{"f", 7}, Case{"g", 7}, Case{"h", 7}, Case{"missing", 7}})
        EXPECT_EQ(ini.readInteger("N", c.key, 7), c.expect) << c.key;
    ASSERT_TRUE(ini.writeInteger("N", "a", -40));
    EXPECT_EQ(ini.readInteger("N", "A", 0), -40);
}

TEST_F(IniFileTest, DeletesKeysAndSections)
{
    writeRaw(windowsFile());
    IniFile ini(path);
    ASSERT_TRUE(ini.deleteKey("server", "empty"));
    ASSERT_TRUE(ini.eraseSection("sms"));
    ASSERT_TRUE(ini.eraseSection("nothing"));
    EXPECT_EQ(readRaw(), toCp949(QStringLiteral(
        "; settings of this PC\r\n"
        "[SERVER]\r\n"
        "ServerName = D:\\자료\\ \r\n"
        "AppName=\"  포인트  \"\r\n"
        "\r\n")));
}

// Run by the test below in child processes: writes its own keys into a shared file.
TEST(IniFileWriter, DISABLED_WritesItsKeys)
{
    const QString path = qEnvironmentVariable("NQ_INI_PATH");
    const QString section = qEnvironmentVariable("NQ_INI_SECTION");
    IniFile ini(path);
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(ini.writeInteger(section, QStringLiteral("K%1").arg(i), i));
}

// NQRun and NQCaller write the same files: writers of different keys must not
// drop each other's keys.
TEST_F(IniFileTest, ProgramsWritingAtOnceKeepEachOthersKeys)
{
    const QStringList sections = {"CoinMain", "YearData", "CallList"};
    std::vector<std::unique_ptr<QProcess>> children;
    for (const QString& section : sections) {
        auto child = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("NQ_INI_PATH", path);
        env.insert("NQ_INI_SECTION", section);
        child->setProcessEnvironment(env);
        child->start(QCoreApplication::applicationFilePath(),
                     {"--gtest_also_run_disabled_tests", "--gtest_filter=IniFileWriter.DISABLED_WritesItsKeys"});
        children.push_back(std::move(child));
    }
    for (auto& child : children) {
        ASSERT_TRUE(child->waitForFinished(60000));
        EXPECT_EQ(child->exitCode(), 0) << child->readAll().toStdString();
    }
    IniFile ini(path);
    for (const QString& section : sections) {
        EXPECT_EQ(ini.keys(section).size(), 40) << section.toStdString();
        EXPECT_EQ(ini.readInteger(section, "K39", -1), 39);
    }
    // Each writer took the lock beside the file and removed it when done.
    EXPECT_EQ(QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(path).fileName()});
}
