#include "platform/ftp_client.h"

#include "platform/curl_handle.h"

#include <QFile>
#include <QStringList>

namespace nq {
namespace {

size_t readFile(char* buffer, size_t size, size_t count, void* user)
{
    auto* file = static_cast<QFile*>(user);
    const qint64 n = file->read(buffer, static_cast<qint64>(size * count));
    return n < 0 ? CURL_READFUNC_ABORT : static_cast<size_t>(n);
}

// The SIZE request's made-up headers are not wanted: the size is read from curl.
size_t discard(char*, size_t size, size_t count, void*)
{
    return size * count;
}

// Keeps the server's last reply line; what we send (PASS among it) is never looked at.
int watchReplies(CURL*, curl_infotype type, char* data, size_t size, void* user)
{
    if (type == CURLINFO_HEADER_IN)
        *static_cast<QByteArray*>(user) = QByteArray(data, static_cast<qsizetype>(size)).trimmed();
    return 0;
}

QByteArray escaped(CURL* c, const QString& part)
{
    const QByteArray bytes = part.toUtf8();
    char* e = curl_easy_escape(c, bytes.constData(), static_cast<int>(bytes.size()));
    const QByteArray out(e ? e : "");
    curl_free(e);
    return out;
}

// "ftp://host:port/a/b/name" below the login folder; a leading "/" is sent as "%2F"
// so that the first CWD starts at the root.
QByteArray urlOf(CURL* c, const QString& host, int port, const QString& remotePath)
{
    QStringList parts = remotePath.split('/');
    const bool fromRoot = remotePath.startsWith('/');
    if (fromRoot)
        parts.removeFirst();
    QByteArray path;
    for (const QString& part : parts) {
        if (!path.isEmpty())
            path += '/';
        path += escaped(c, part);
    }
    return "ftp://" + host.toUtf8() + ":" + QByteArray::number(port) + "/" + (fromRoot ? "%2F" : "") + path;
}

xb::Status failed(CURLcode rc, const char* error, const QByteArray& lastReply, const char* step)
{
    std::string text = std::string(step) + ": " + (error[0] ? error : curl_easy_strerror(rc));
    if (!lastReply.isEmpty())
        text += " (" + lastReply.toStdString() + ")";
    return xb::Status::failure(xb::ErrorKind::IO, text);
}

} // namespace

xb::Result<qint64> ftpUpload(const FtpAccount& account, const QString& localFile,
                             const QString& remotePath, const FtpUploadOptions& options)
{
    const QString host = account.host.trimmed();
    if (host.isEmpty())
        return xb::Status::failure(xb::ErrorKind::BadInput, "FTP 서버명이 없습니다.");
    if (remotePath.isEmpty() || remotePath.endsWith('/'))
        return xb::Status::failure(xb::ErrorKind::BadInput, "FTP 서버에 저장할 파일명이 없습니다.");
    QFile file(localFile);
    if (!file.open(QIODevice::ReadOnly))
        return xb::Status::failure(xb::ErrorKind::NotFound,
                                   "보낼 파일을 읽을 수 없습니다: " + localFile.toStdString());
    if (!curlReady())
        return xb::Status::failure(xb::ErrorKind::IO, "libcurl을 초기화할 수 없습니다.");
    CurlHandle curl(curl_easy_init());
    if (!curl)
        return xb::Status::failure(xb::ErrorKind::IO, "libcurl을 초기화할 수 없습니다.");
    CURL* c = curl.get();

    const int port = account.port > 0 ? account.port : 21;
    const QByteArray url = urlOf(c, host, port, remotePath);
    const QByteArray user = account.user.toUtf8();
    const QByteArray password = account.password.toUtf8();
    const long waitMs = account.readTimeoutMs > 0 ? account.readTimeoutMs : 50000;
    QByteArray lastReply;
    char error[CURL_ERROR_SIZE] = {};

    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    if (account.passive) {
        curl_easy_setopt(c, CURLOPT_FTPPORT, nullptr);
    } else {
        // "-": listen on the address the control connection uses.
        curl_easy_setopt(c, CURLOPT_FTPPORT, "-");
        curl_easy_setopt(c, CURLOPT_ACCEPTTIMEOUT_MS, waitMs);
    }
    curl_easy_setopt(c, CURLOPT_FTP_CREATE_MISSING_DIRS,
                     options.createFolders ? static_cast<long>(CURLFTP_CREATE_DIR_RETRY)
                                           : static_cast<long>(CURLFTP_CREATE_DIR_NONE));
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, waitMs);
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, (waitMs + 999) / 1000);
    // A transfer that moves nothing for the read time-out is given up.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, (waitMs + 999) / 1000);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, watchReplies);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, &lastReply);
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);   // only for watchReplies; nothing is printed
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, discard);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, discard);

    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, readFile);
    curl_easy_setopt(c, CURLOPT_READDATA, &file);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(file.size()));
    CURLcode rc = curl_easy_perform(c);
    if (rc != CURLE_OK)
        return failed(rc, error, lastReply, "FTP 전송 실패");

    // The same handle keeps the logged-in connection: SIZE of what was stored.
    error[0] = '\0';
    curl_easy_setopt(c, CURLOPT_UPLOAD, 0L);
    curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(c, CURLOPT_FTP_CREATE_MISSING_DIRS, static_cast<long>(CURLFTP_CREATE_DIR_NONE));
    rc = curl_easy_perform(c);
    if (rc != CURLE_OK)
        return failed(rc, error, lastReply, "FTP 파일 크기 확인 실패");
    curl_off_t size = -1;
    curl_easy_getinfo(c, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &size);
    if (size <= 0)
        return xb::Status::failure(xb::ErrorKind::IO, "FTP 서버에 저장된 파일의 크기가 0입니다.");
    return static_cast<qint64>(size);
}

} // namespace nq
