/*
 * Tests for the readers of the [SERVER] section in the program folder's LOG/KVUSER.INI and of the
 * [PASS] section in the data folder's own LOG/KVUSER.INI. Each test writes the settings text
 * through writeServer, calls a reader, and compares the result with paths built from the temporary
 * program folder. The data folder named by ServerName decides where the [PASS] section is read and
 * written, and whether the seat counts as the server.
 */
#include "common/settings/app_folders.h"
#include "common/settings/data_folder.h"
#include "platform/network_folder.h"
#include "platform/path_resolver.h"
#include "platform/text.h"

#include "support/temp_program_folder.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace nq;

namespace {

class DataFolderTest : public ::testing::Test {
protected:
    test::TempProgramFolder program;

    // Puts the lines under a [SERVER] header and converts them with toCp949 before writing, so
    // each line must carry its own CRLF ending.
    void writeServer(const QString& lines)
    {
        program.writeFile("LOG/KVUSER.INI", toCp949("[SERVER]\r\n" + lines));
    }
};

} // namespace

TEST_F(DataFolderTest, FallsBackToTheProgramFolder)
{
    EXPECT_EQ(programFolder(), program.path());
    EXPECT_EQ(settingsFolder(), program.path() + "LOG");
    EXPECT_EQ(GetDataFolder(), program.path());   // no LOG folder
    EXPECT_FALSE(QDir(settingsFolder()).exists()) << "readers do not create the folder";
    for (const char* value : {"", "   ", "\"    .  .  \""}) {   // the mask survives trimming only quoted
        writeServer(QStringLiteral("ServerName=%1\r\n").arg(QString::fromUtf8(value)));
        EXPECT_EQ(GetDataFolder(), program.path()) << '"' << value << '"';
    }
}

// The folder keeps its case: on a case-sensitive file system an upper-cased name
// would be another folder.
TEST_F(DataFolderTest, KeepsLowerCaseAndKoreanFoldersAsWritten)
{
    for (const QString& folder : {program.path() + "shared/data/", program.path() + "자료 폴더/"}) {
        ASSERT_TRUE(QDir().mkpath(folder + "memo"));
        writeServer("ServerName=" + folder + "\r\n");
        EXPECT_EQ(GetDataFolder(), folder);
        program.writeFile(QDir(program.path()).relativeFilePath(folder) + "/memo/NQM-7.TXT", "x");
        // The file is written as memo/NQM-7.TXT but looked up as MEMO\NQM-7.TXT, so the lookup
        // must accept backslashes and another case for the file part, while the folder part keeps
        // the case it was written with.
        EXPECT_TRUE(fileExists(GetDataFolder() + "MEMO\\NQM-7.TXT"));
    }
}

TEST_F(DataFolderTest, AutoSaveIsOffOnlyForZero)
{
    EXPECT_TRUE(IsAutoSave());   // no settings folder
    struct Case { const char* line; bool expect; };
    // Only a value of 0 turns autosave off; key case and spaces around the key and value do not
    // matter, and an empty value counts as on.
    for (const Case c : {Case{"", true}, Case{"AutoSaveMode=0\r\n", false}, Case{"autosavemode = 0 \r\n", false},
                         Case{"AutoSaveMode=1\r\n", true}, Case{"AutoSaveMode=2\r\n", true},
                         Case{"AutoSaveMode=\r\n", true}}) {
        writeServer(QString::fromUtf8(c.line));
        EXPECT_EQ(IsAutoSave(), c.expect) << c.line;
    }
}

// A seat is the server unless its data folder is a network path or lies on a
// network file system; a blank folder is the program folder, never the current one.
TEST_F(DataFolderTest, TellsTheServerSeatFromAClient)
{
    const QString own = program.path();
    const QString mounted = own + "share/";
    ASSERT_TRUE(QDir().mkpath(mounted + "DATA"));
    // Any folder under the mounted path counts as a network file system, so the last case is a
    // client without being a UNC path.
    ScopedNetworkFolders network([&](const QString& folder) { return folder.startsWith(mounted); });
    QString ownBackslashed = own;
    ownBackslashed.replace('/', '\\');
    struct Case { QString serverName; bool seat; };
    // The own folder in upper case, with backslashes or as a subfolder still counts as the server,
    // and so does a blank name; a UNC path or a "//" prefix makes a client.
    for (const Case& c : {Case{own, true}, Case{own.toUpper(), true}, Case{ownBackslashed, true},
                          Case{own + "DATA/", true}, Case{"   ", true}, Case{"\\\\PC1\\DATA\\", false},
                          Case{"//" + own, false}, Case{mounted + "DATA/", false}}) {
        writeServer("ServerName=" + c.serverName + "\r\n");
        const ServerInformation info = GetServerInformation();
        EXPECT_EQ(info.IsServerSeat, c.seat) << c.serverName.toStdString();
        EXPECT_EQ(info.AutoBackMode, "0");
    }
}

TEST_F(DataFolderTest, ServerInformationCreatesTheSettingsFolderAndReadsDefaults)
{
    const ServerInformation info = GetServerInformation();
    // Unlike GetDataFolder, this reader creates the LOG folder.
    EXPECT_TRUE(QDir(settingsFolder()).exists());
    EXPECT_EQ(info.ServerName, program.path());
    EXPECT_TRUE(info.IsServerSeat);
    writeServer("AutoBackMode=1\r\n");
    EXPECT_EQ(GetServerInformation().AutoBackMode, "1");
}

TEST_F(DataFolderTest, ReadsAndWritesThePassSectionOfTheDataFolder)
{
    const QString data = program.path() + "data/";
    ASSERT_TRUE(QDir().mkpath(data));
    writeServer("ServerName=" + data + "\r\n");
    EXPECT_EQ(ReadPassNoUse(), "Y");   // the data folder has no LOG folder
    EXPECT_EQ(ReadSeekLogOk(), "N");

    ASSERT_TRUE(WritePassNoUse("N"));
    ASSERT_TRUE(WriteSeekLogOk("Y"));
    // The write creates the data folder's LOG/KVUSER.INI with a [PASS] section whose keys appear
    // in the order they were written.
    EXPECT_EQ(program.readFile("data/LOG/KVUSER.INI"), "[PASS]\r\nPassNoUse=N\r\nSeekLogOk=Y\r\n");
    EXPECT_EQ(ReadPassNoUse(), "N");

    // Lower-case section and key names are still read.
    program.writeFile("data/LOG/KVUSER.INI", "[pass]\r\npassnouse=Y\r\n");   // as another PC wrote it
    EXPECT_EQ(ReadPassNoUse(), "Y");
}
