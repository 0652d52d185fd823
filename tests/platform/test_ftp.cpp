// The FTP upload against a real FTP server on 127.0.0.1 (pyftpdlib), in both transfer
// modes: what lands on the server's disk, the commands that went over the wire, and
// every way the upload can fail without being reported as done.
#include "platform/ftp_client.h"
#include "support/ftp_peer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace nq {
namespace {

using test::FtpPeer;

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    // A failed open only marks the test failed; the path is returned anyway.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    return path;
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    // "<missing>" makes an absent file show up as a plain mismatch.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Every byte value, line ends among them: an ASCII-mode transfer would change them.
QByteArray binaryBytes(int copies)
{
    // Byte i holds i % 256, so 40 copies give 10240 bytes, 0x0A and 0x0D among them.
    QByteArray b;
    for (int i = 0; i < 256 * copies; ++i)
        b.append(static_cast<char>(i % 256));
    return b;
}

FtpAccount accountOf(const FtpPeer& peer, bool passive, const QString& user = "uploader",
                     const QString& password = "secret")
{
    FtpAccount a{"127.0.0.1", peer.port(), user, password};
    a.passive = passive;
    // Every test account gets a 10 s read timeout.
    a.readTimeoutMs = 10000;
    return a;
}

TEST(Ftp, StoresBytesIntactInEitherModeAndReportsTheSize)
{
    QTemporaryDir local;
    const QByteArray photo = binaryBytes(40);
    const QString path = writeFile(local, "photo.jpg", photo);
    struct Mode {
        bool passive;
        QStringList used;
        QStringList notUsed;
    };
    // Each mode names the command pair it must use and the pair it must not; the plain or the
    // extended form counts.
    const Mode modes[] = {
        {false, {"PORT", "EPRT"}, {"PASV", "EPSV"}},
        {true, {"PASV", "EPSV"}, {"PORT", "EPRT"}},
    };
    for (const Mode& m : modes) {
        // A fresh peer per mode, so its command log holds only this upload.
        FtpPeer peer;
        const xb::Result<qint64> size = ftpUpload(accountOf(peer, m.passive), path, "test240305093000.jpg");
        ASSERT_TRUE(size) << "passive " << m.passive << ": " << size.message();
        // The returned size must equal the bytes written, 10240 here.
        EXPECT_EQ(*size, photo.size());
        EXPECT_EQ(readFile(peer.home() + "/test240305093000.jpg"), photo) << "passive " << m.passive;
        const QStringList verbs = peer.verbs();
        const bool usedMode = verbs.contains(m.used[0]) || verbs.contains(m.used[1]);
        const bool usedOther = verbs.contains(m.notUsed[0]) || verbs.contains(m.notUsed[1]);
        EXPECT_TRUE(usedMode && !usedOther) << "passive " << m.passive << ": " << verbs.join(' ').toStdString();
        EXPECT_TRUE(peer.commands().contains("USER uploader"));
        const qsizetype stor = verbs.indexOf("STOR");
        ASSERT_GE(stor, 0);
        // indexOf from stor finds a SIZE after STOR; none gives -1, which fails the check.
        EXPECT_GT(verbs.indexOf("SIZE", stor), stor) << "the size is asked after the file is stored";
        EXPECT_TRUE(peer.commands().contains("SIZE test240305093000.jpg"));
    }
}

TEST(Ftp, ReplacesAFileOfTheSameName)
{
    FtpPeer peer;
    QTemporaryDir local;
    const QString longer = writeFile(local, "a.bin", binaryBytes(8));
    const QString shorter = writeFile(local, "b.bin", "short photo");
    // Longer file first, then shorter: if the old file were kept or only overwritten in place, its
    // tail would remain.
    for (const QString& path : {longer, shorter}) {
        const xb::Result<qint64> size = ftpUpload(accountOf(peer, false), path, "same.jpg");
        ASSERT_TRUE(size) << size.message();
    }
    EXPECT_EQ(readFile(peer.home() + "/same.jpg"), "short photo");
}

TEST(Ftp, MakesMissingFoldersFromTheRootWhenAsked)
{
    FtpPeer peer;
    QTemporaryDir local;
    const QString path = writeFile(local, "backup.zip", binaryBytes(3));
    const FtpUploadOptions makeFolders{true};
    // The second upload meets the folders already there.
    for (const char* name : {"/WEB-BACK/2014-03-03/14-03-03-1405-000987.zip", "/WEB-BACK/2014-03-03/second.zip"}) {
        const xb::Result<qint64> size = ftpUpload(accountOf(peer, true), path, name, makeFolders);
        ASSERT_TRUE(size) << name << ": " << size.message();
    }
    EXPECT_EQ(readFile(peer.home() + "/WEB-BACK/2014-03-03/14-03-03-1405-000987.zip"), binaryBytes(3));
    EXPECT_TRUE(QFile::exists(peer.home() + "/WEB-BACK/2014-03-03/second.zip"));

    // Without the option a missing folder makes the upload fail, and no folder is made.
    const xb::Result<qint64> without = ftpUpload(accountOf(peer, true), path, "/NOT-THERE/x.zip");
    EXPECT_FALSE(without);
    EXPECT_FALSE(QDir(peer.home() + "/NOT-THERE").exists());
}

TEST(Ftp, EveryFailureIsReportedAndNeverShowsThePassword)
{
    FtpPeer peer;
    QTemporaryDir local;
    const QString photo = writeFile(local, "photo.jpg", binaryBytes(2));
    const QString empty = writeFile(local, "empty.jpg", QByteArray());
    int closedPort = 0;
    {
        FtpPeer gone;
        // The peer's scope ends below, stopping its script, so its port is left with no server.
        closedPort = gone.port();
    }
    struct Case {
        const char* what;
        FtpAccount account;
        QString file;
        QString remote;
        xb::ErrorKind kind;
    };
    // noServer keeps valid credentials and changes only the port.
    FtpAccount noServer = accountOf(peer, false);
    noServer.port = closedPort;
    // Each server-side or connection failure is expected as IO, a missing local file as NotFound,
    // and a missing host or remote name as BadInput; an empty local file fails because the stored
    // size is 0.
    const Case cases[] = {
        {"wrong password", accountOf(peer, false, "uploader", "wrong-pass-7"), photo, "a.jpg", xb::ErrorKind::IO},
        {"store refused", accountOf(peer, false, "readonly"), photo, "b.jpg", xb::ErrorKind::IO},
        {"stored size 0", accountOf(peer, false), empty, "c.jpg", xb::ErrorKind::IO},
        {"nobody listening", noServer, photo, "d.jpg", xb::ErrorKind::IO},
        {"no local file", accountOf(peer, false), local.filePath("none.jpg"), "e.jpg", xb::ErrorKind::NotFound},
        {"no host", FtpAccount{}, photo, "f.jpg", xb::ErrorKind::BadInput},
        {"no remote name", accountOf(peer, false), photo, "", xb::ErrorKind::BadInput},
    };
    for (const Case& c : cases) {
        const xb::Result<qint64> size = ftpUpload(c.account, c.file, c.remote);
        ASSERT_FALSE(size) << c.what;
        EXPECT_EQ(size.kind(), c.kind) << c.what << ": " << size.message();
        // An empty password is skipped, since finding an empty string always succeeds.
        if (!c.account.password.isEmpty()) {
            EXPECT_EQ(size.message().find(c.account.password.toStdString()), std::string::npos) << c.what;
        }
        // "secret" is the default password, checked in every case, the wrong-password one
        // included.
        EXPECT_EQ(size.message().find("secret"), std::string::npos) << c.what;
    }
    // The refused store must leave no file, and the missing local file must send nothing.
    EXPECT_FALSE(QFile::exists(peer.home() + "/b.jpg"));
    EXPECT_FALSE(QFile::exists(peer.home() + "/e.jpg"));
}

} // namespace
} // namespace nq
