#include "platform/smtp_client.h"

#include "platform/curl_handle.h"

#include <cstring>

namespace nq {
namespace {

struct Upload {
    const QByteArray* bytes;
    qsizetype at = 0;
};

size_t readBody(char* buffer, size_t size, size_t count, void* user)
{
    auto* up = static_cast<Upload*>(user);
    const qsizetype left = up->bytes->size() - up->at;
    const qsizetype n = std::min<qsizetype>(left, static_cast<qsizetype>(size * count));
    if (n <= 0)
        return 0;
    std::memcpy(buffer, up->bytes->constData() + up->at, static_cast<size_t>(n));
    up->at += n;
    return static_cast<size_t>(n);
}

// Keeps the server's last reply line. Only what the server sent is looked at: what we
// send (AUTH included) is never copied anywhere.
int watchReplies(CURL*, curl_infotype type, char* data, size_t size, void* user)
{
    if (type != CURLINFO_HEADER_IN)
        return 0;
    auto* last = static_cast<QByteArray*>(user);
    *last = QByteArray(data, static_cast<qsizetype>(size)).trimmed();
    return 0;
}

QByteArray angle(const QString& address)
{
    QByteArray a = address.trimmed().toUtf8();
    a.replace('<', "").replace('>', "").replace('\r', "").replace('\n', "");
    return "<" + a + ">";
}

} // namespace

xb::Status sendSmtpMail(const SmtpAccount& account, const QString& envelopeFrom,
                        const QString& recipient, const QByteArray& message)
{
    if (!curlReady())
        return xb::Status::failure(xb::ErrorKind::IO, "libcurl을 초기화할 수 없습니다.");
    const QString host = account.host.trimmed();
    if (host.isEmpty())
        return xb::Status::failure(xb::ErrorKind::BadInput, "SMTP 서버명이 없습니다.");
    CurlHandle curl(curl_easy_init());
    if (!curl)
        return xb::Status::failure(xb::ErrorKind::IO, "libcurl을 초기화할 수 없습니다.");
    CURL* c = curl.get();

    const int port = account.port > 0 ? account.port : 25;
    const QByteArray url = (port == 465 ? QByteArray("smtps://") : QByteArray("smtp://"))
        + host.toUtf8() + ":" + QByteArray::number(port);
    const QByteArray from = angle(envelopeFrom);
    const QByteArray to = angle(recipient);
    const QByteArray user = account.user.trimmed().toUtf8();
    const QByteArray password = account.password.trimmed().toUtf8();
    CurlList rcpt(curl_slist_append(nullptr, to.constData()));
    Upload upload{&message};
    QByteArray lastReply;
    char error[CURL_ERROR_SIZE] = {};

    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
    if (!user.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    }
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt.get());
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, readBody);
    curl_easy_setopt(c, CURLOPT_READDATA, &upload);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(message.size()));
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 30L);
    curl_easy_setopt(c, CURLOPT_TIMEOUT, 300L);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // Verbose only to see the server's replies through our own callback; nothing is
    // printed.
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, watchReplies);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, &lastReply);
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);

    const CURLcode rc = curl_easy_perform(c);
    if (rc == CURLE_OK)
        return {};
    std::string text = error[0] ? error : curl_easy_strerror(rc);
    if (!lastReply.isEmpty())
        text += " (" + lastReply.toStdString() + ")";
    return xb::Status::failure(xb::ErrorKind::IO, text);
}

} // namespace nq
