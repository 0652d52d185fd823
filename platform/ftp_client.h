// Puts one local file on an FTP server through libcurl: connect, log in, make the
// folders on the way when asked, STOR (replacing any file of that name), then ask the
// server for the stored file's size (SIZE) on the same connection, and quit. Active
// transfers (the server connects back to us, PORT/EPRT) or passive ones (PASV/EPSV).
// The upload counts as done only when the server reports a size above 0.
//
// The password is given to libcurl only: it is never part of a URL, a log or a
// failure's text, which holds libcurl's message and the server's last reply line.
// It never chooses remote names or reads settings: callers do.
//
//     FtpAccount account{host, 21, user, password};
//     account.passive = false;
//     xb::Result<qint64> size = ftpUpload(account, "C:/photo.jpg", "test240305093000.jpg");
//     if (!size) show(QString::fromStdString(size.message()));
#pragma once

#include "xbase/result.h"

#include <QString>

namespace nq {

struct FtpAccount {
    QString host;
    int port = 21;
    QString user;
    QString password;
    bool passive = true;
    // How long any wait for the server may last (a reply, the data connection, a
    // stalled transfer).
    int readTimeoutMs = 50000;
};

struct FtpUploadOptions {
    // Make the folders of the remote path that do not exist yet (a failed MKD of a
    // folder that is there already is no error).
    bool createFolders = false;
};

// Stores localFile as remotePath: "name" or "folder/name" below the login folder,
// "/folder/name" from the server's root ("/" separates folders; every part is sent
// as it stands, escaped for the URL only). Returns the size the server reports for
// the stored file. Failures: BadInput (no host, no remote name), NotFound (the local
// file cannot be read), IO (connection, login, STOR, SIZE, or a stored size of 0).
[[nodiscard]] xb::Result<qint64> ftpUpload(const FtpAccount& account, const QString& localFile,
                                           const QString& remotePath,
                                           const FtpUploadOptions& options = {});

} // namespace nq
