#include "platform/path_resolver.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

using namespace nq;

namespace {

class PathResolverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir root(dir.path());
        ASSERT_TRUE(root.mkpath("memo"));
        ASSERT_TRUE(root.mkpath("SYS"));
        ASSERT_TRUE(root.mkpath("자료/Log"));
        touch("memo/NQM-12.TXT");
        touch("SYS/NQPrt#20.txt");
        touch("자료/Log/kvuser.ini");
    }

    void touch(const QString& relative)
    {
        QFile f(dir.filePath(relative));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

    QString base() const { return dir.path() + QLatin1Char('/'); }

    QTemporaryDir dir;
};

} // namespace

TEST_F(PathResolverTest, FindsExistingPathsWithoutRegardToCaseAndSeparator)
{
    struct Case { const char* asked; const char* found; };
    for (const Case c : {Case{"MEMO\\nqm-12.txt", "memo/NQM-12.TXT"},
                         Case{"memo/NQM-12.TXT", "memo/NQM-12.TXT"},
                         Case{"sys\\NQPRT#20.TXT", "SYS/NQPrt#20.txt"},
                         Case{"자료\\LOG\\KVUSER.INI", "자료/Log/kvuser.ini"},
                         Case{"Sys/", "SYS/"},
                         Case{"memo\\\\NQM-12.TXT", "memo/NQM-12.TXT"}}) {
        const QString asked = base() + QString::fromUtf8(c.asked);
        EXPECT_EQ(resolvePath(asked), base() + QString::fromUtf8(c.found)) << c.asked;
        EXPECT_TRUE(pathExists(asked)) << c.asked;
    }
    EXPECT_TRUE(fileExists(base() + "MEMO/nqm-12.txt"));
    EXPECT_FALSE(fileExists(base() + "MEMO"));
    EXPECT_TRUE(folderExists(base() + "자료\\log"));
}

TEST_F(PathResolverTest, KeepsTheMissingTailAsWritten)
{
    EXPECT_EQ(resolvePath(base() + "MEMO\\NQM-99.TXT"), base() + "memo/NQM-99.TXT");
    EXPECT_EQ(resolvePath(base() + "IMAGE\\MP12.OLE"), base() + "IMAGE/MP12.OLE");
    EXPECT_FALSE(pathExists(base() + "MEMO\\NQM-99.TXT"));

    ASSERT_TRUE(makeFolder(base() + "MEMO\\OLD\\2024"));   // created inside the existing "memo"
    EXPECT_TRUE(QDir(base() + "memo/OLD/2024").exists());
    EXPECT_FALSE(QDir(base()).entryList().contains("MEMO"));
}

TEST_F(PathResolverTest, PrefersTheExactName)
{
    ASSERT_TRUE(QDir(dir.path()).mkpath("Memo"));
    EXPECT_EQ(resolvePath(base() + "Memo"), base() + "Memo");
    EXPECT_EQ(resolvePath(base() + "memo"), base() + "memo");
    EXPECT_EQ(resolvePath(base() + "MEMO"), base() + "Memo");   // first in name order
}

// Look-ups in a folder untouched for a while are answered from its listing; a name
// made there afterwards, in another case, must still be found.
TEST_F(PathResolverTest, SeesEntriesMadeAfterALookUp)
{
    const timespec longAgo[2] = {{1000000000, 0}, {1000000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(base() + "memo").constData(), longAgo, 0), 0);
    EXPECT_FALSE(pathExists(base() + "MEMO/nqm-13.txt"));
    touch("memo/NQM-13.TXT");
    EXPECT_EQ(resolvePath(base() + "MEMO/nqm-13.txt"), base() + "memo/NQM-13.TXT");
    ASSERT_TRUE(QFile::rename(base() + "memo/NQM-13.TXT", base() + "memo/Nqm-13.Txt"));
    EXPECT_EQ(resolvePath(base() + "MEMO/nqm-13.txt"), base() + "memo/Nqm-13.Txt");
    ASSERT_TRUE(QFile::remove(base() + "memo/Nqm-13.Txt"));
    EXPECT_FALSE(pathExists(base() + "MEMO/nqm-13.txt"));
}

TEST(PathJoin, PutsOneSeparatorBetween)
{
    EXPECT_EQ(joinPath("D:\\DATA\\", "\\DOCRUN"), "D:/DATA/DOCRUN");
    EXPECT_EQ(joinPath("/data", "LOG\\KVUSER.INI"), "/data/LOG/KVUSER.INI");
    EXPECT_EQ(joinPath("/", "x"), "/x");
    EXPECT_EQ(joinPath("", "x"), "x");
}
