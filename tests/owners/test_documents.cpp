// Attached documents: the stored name of an attached file, claiming a free name so
// that nothing is overwritten (also by two processes at once), and which stored
// names may be opened.
#include "owners/documents.h"

#include "common/data/side_record_tables.h"
#include "common/settings/app_folders.h"
#include "platform/text.h"
#include "support/seats.h"
#include "support/table_fixture.h"

#include <QDir>
#include <QFile>
#include <QSet>

using namespace nq;
using namespace nq::test;

namespace {

// Parent folders are made first, so a source can go into a fresh subfolder such as "a/" or a
// seat's own folder. A failed ASSERT here returns only from this helper, not from the calling
// test.
void writeFile(const QString& path, const QByteArray& content)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// An unreadable or missing file reads as "-", so a stored copy that is absent fails the content
// comparisons visibly instead of matching.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("-");
}

class Documents : public DataFolderTest {
protected:
    // This is the same "DOCRUN" folder that the child processes in AttachesTen attach into, so the
    // parent test can read what they stored.
    QString folder() const { return dataDir() + "/DOCRUN"; }
};

} // namespace

TEST(DocumentNames, StoredNameOfAnAttachedFile)
{
    const struct {
        const char* owner;
        const char* chosen;
        const char* stored;
    } cases[] = {
        {"가나 상사", "C:\\Temp\\계약서.hwp", "가나상사_계약서.hwp"},
        {"a/b:c*d?\"e<f>g|h", "/tmp/x.txt", "abcdefgh_x.txt"},
        // An already stored copy does not get the prefix twice.
        {"가나 상사", "D:\\DOCRUN\\가나상사_계약서.hwp", "가나상사_계약서.hwp"},
        // What code page 949 cannot hold becomes "_".
        {"김철수", "/tmp/사진😀.jpg", "김철수_사진_.jpg"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StoredDocumentName(c.owner, c.chosen), QString(c.stored)) << c.chosen;

    // Two hundred Hangul syllables take 400 bytes in code page 949. The name is cut to fit
    // docs::FileNameWidth, keeping the owner prefix and the ".hwp" extension.
    const QString longName = StoredDocumentName("김철수", "/tmp/" + QString(200, QChar(u'가')) + ".hwp");
    EXPECT_LE(cp949Length(longName), docs::FileNameWidth);
    EXPECT_TRUE(longName.startsWith("김철수_가가"));
    EXPECT_TRUE(longName.endsWith(".hwp"));
}

TEST(DocumentNames, ProposedFolder)
{
    // A drive path and a UNC share are proposed a DOCRUN at their root. A POSIX data folder gets
    // DOCRUN inside it.
    EXPECT_EQ(ProposedDocumentFolder("C:\\NQ\\DATA"), "C:\\DOCRUN");
    EXPECT_EQ(ProposedDocumentFolder("\\\\SERVER\\share\\DATA"), "\\\\SERVER\\DOCRUN");
    EXPECT_EQ(ProposedDocumentFolder("/srv/nq/DATA"), "/srv/nq/DATA/DOCRUN");
}

TEST_F(Documents, SameNamesNeverOverwriteEachOther)
{
    writeFile(dataDir() + "/a/계약서.hwp", "first");
    writeFile(dataDir() + "/b/계약서.hwp", "second");
    const auto first = AttachDocument(dataDir() + "/a/계약서.hwp", "김철수", folder());
    // The owner "김 철수" loses its space and so shares the prefix "김철수" with the first attach. The
    // second copy therefore has to claim the " (2)" name.
    const auto second = AttachDocument(dataDir() + "/b/계약서.hwp", "김 철수", folder());
    ASSERT_TRUE(first.ok() && second.ok());
    EXPECT_EQ(*first, "김철수_계약서.hwp");
    EXPECT_EQ(*second, "김철수_계약서 (2).hwp");
    EXPECT_EQ(readFile(folder() + "/" + *first), "first");
    EXPECT_EQ(readFile(folder() + "/" + *second), "second");

    // Attaching the stored copy itself copies nothing and keeps its name.
    const auto again = AttachDocument(folder() + "/" + *first, "김철수", folder());
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(*again, *first);
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files).size(), 2);

    // A file that cannot be read leaves nothing behind.
    const auto missing = AttachDocument(dataDir() + "/a/없는파일.hwp", "김철수", folder());
    EXPECT_FALSE(missing.ok());
    EXPECT_EQ(QDir(folder()).entryList(QDir::Files).size(), 2);
}

// Runs only inside a child process: attaches ten files of one name.
TEST(DocumentSeat, AttachesTen)
{
    // Run directly without the variables set, as in a normal suite run, this test only skips.
    const QString dir = qEnvironmentVariable("NQ_DOC_DIR");
    if (dir.isEmpty())
        GTEST_SKIP() << "started by TwoProcessesClaimDistinctNames";
    const QString seat = qEnvironmentVariable("NQ_DOC_SEAT");
    // Both seats block on the "go" file, so their attaches start together and race for the same
    // names.
    ASSERT_TRUE(waitForFile(dir + "/go", 20000));
    for (int i = 0; i < 10; ++i) {
        const QString source = dir + "/" + seat + "/계약서.hwp";
        // The same source path is rewritten each round with content unique to this seat and round,
        // so every stored copy shows which attach made it.
        writeFile(source, (seat + QString::number(i)).toUtf8());
        const auto stored = AttachDocument(source, "김철수", dir + "/DOCRUN");
        ASSERT_TRUE(stored.ok()) << stored.message();
    }
}

// Twenty attaches must leave twenty distinct contents. If two attaches had claimed one name, a
// content would be lost and the sets would differ.
TEST_F(Documents, TwoProcessesClaimDistinctNames)
{
    std::vector<std::unique_ptr<QProcess>> seats;
    for (const char* seat : {"A", "B"})
        seats.push_back(startSeat("DocumentSeat.AttachesTen", {{"NQ_DOC_DIR", dataDir()}, {"NQ_DOC_SEAT", seat}}));
    touchFile(dataDir() + "/go");
    for (auto& seat : seats) {
        ASSERT_TRUE(seat->waitForFinished(60000));
        EXPECT_EQ(seat->exitCode(), 0) << seat->readAll().toStdString();
    }
    QSet<QByteArray> contents;
    for (const QString& name : QDir(folder()).entryList(QDir::Files))
        contents.insert(readFile(folder() + "/" + name));
    QSet<QByteArray> expected;
    for (const char* seat : {"A", "B"})
        for (int i = 0; i < 10; ++i)
            expected.insert(QByteArray(seat) + QByteArray::number(i));
    EXPECT_EQ(contents, expected);
}

TEST_F(Documents, OnlyPlainNamesInsideTheFolderOpen)
{
    writeFile(folder() + "/김철수_계약서.hwp", "doc");
    writeFile(dataDir() + "/outside.txt", "secret");
    // The link has a plain name but points outside the folder, and it must still be refused.
    ASSERT_TRUE(QFile::link(dataDir() + "/outside.txt", folder() + "/link.txt"));
    ASSERT_TRUE(QDir().mkpath(folder() + "/a"));
    writeFile(folder() + "/a/b", "nested");

    const auto ok = DocumentToOpen(folder(), "김철수_계약서.hwp");
    ASSERT_TRUE(ok.ok()) << ok.message();
    EXPECT_EQ(readFile(*ok), "doc");
    // Parent steps, either separator, a link, ".." and an empty name are all BadInput. A plain
    // name that does not exist is NotFound instead.
    for (const char* refused : {"../outside.txt", "a/b", "a\\b", "link.txt", "..", ""})
        EXPECT_EQ(DocumentToOpen(folder(), refused).status().kind(), xb::ErrorKind::BadInput) << refused;
    EXPECT_EQ(DocumentToOpen(folder(), "없음.hwp").status().kind(), xb::ErrorKind::NotFound);
}
