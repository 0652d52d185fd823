#include "platform/secret_store.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace nq;

namespace {

unsigned modeOf(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & 0777;
}

} // namespace

TEST(FileSecretStore, KeepsEachSecretForItsOwnerAloneInItsOwnFolder)
{
    QTemporaryDir home;
    FileSecretStore pc1(home.filePath("pc1/NQRun/secrets"));
    FileSecretStore pc2(home.filePath("pc2/NQRun/secrets"));

    ASSERT_TRUE(pc1.read("etax").ok());
    EXPECT_FALSE(pc1.read("etax")->has_value());
    ASSERT_TRUE(pc1.write("etax", QStringLiteral("비밀 pw")).ok());
    ASSERT_TRUE(pc1.write("etax", QStringLiteral("새 비밀")).ok());   // replaced whole
    EXPECT_EQ(pc1.read("etax")->value_or("-"), QStringLiteral("새 비밀"));
    EXPECT_FALSE(pc2.read("etax")->has_value());

    EXPECT_EQ(modeOf(home.filePath("pc1/NQRun/secrets")), 0700u);
    EXPECT_EQ(modeOf(pc1.fileOf("etax")), 0600u);
    // A name is never a path: it cannot climb out of the folder.
    ASSERT_TRUE(pc1.write("../../escape", "x").ok());
    EXPECT_TRUE(pc1.fileOf("../../escape").startsWith(home.filePath("pc1/NQRun/secrets/")));
    EXPECT_EQ(QDir(home.filePath("pc1/NQRun/secrets")).entryList(QDir::Files).size(), 2);

    ASSERT_TRUE(pc1.remove("etax").ok());
    ASSERT_TRUE(pc1.remove("etax").ok());
    EXPECT_FALSE(pc1.read("etax")->has_value());
}

TEST(FileSecretStore, TheProcessStoreCanBeReplacedForATest)
{
    QTemporaryDir home;
    FileSecretStore mine(home.path());
    {
        ScopedSecretStore scoped(mine);
        ASSERT_TRUE(secretStore().write("k", "v").ok());
    }
    EXPECT_EQ(mine.read("k")->value_or(""), "v");
    EXPECT_NE(&secretStore(), &mine);
}
