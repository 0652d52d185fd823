#include "platform/form_post.h"

#include "platform/curl_handle.h"
#include "platform/text.h"

#include <QFile>
#include <QFileInfo>

#include <memory>

namespace nq {

namespace {

bool keptAsIs(unsigned char c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
        return true;
    switch (c) {
    case '!': case '$': case '\'': case '(': case ')': case '*': case '-': case '.': case '@': case '_':
        return true;
    default:
        return false;
    }
}

size_t collect(char* data, size_t size, size_t count, void* target)
{
    static_cast<QByteArray*>(target)->append(data, static_cast<qsizetype>(size * count));
    return size * count;
}

struct MimeDeleter {
    void operator()(curl_mime* mime) const { curl_mime_free(mime); }
};

CurlHandle newHandle(const QByteArray& url, int timeoutSeconds, QByteArray& reply)
{
    CurlHandle curl;
    if (curlReady())
        curl.reset(curl_easy_init());
    if (!curl)
        return curl;
    CURL* h = curl.get();
    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_USERAGENT, kFormPostUserAgent);
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_TIMEOUT, static_cast<long>(timeoutSeconds > 0 ? timeoutSeconds : 30));
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, static_cast<long>(timeoutSeconds > 0 ? timeoutSeconds : 30));
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &reply);
    return curl;
}

// The reply when the request went through with a 2xx status, else the fixed one.
QString finish(CURL* h, const QByteArray& reply, const QString& failReply)
{
    if (curl_easy_perform(h) != CURLE_OK)
        return failReply;
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status > 299)
        return failReply;
    return fromCp949(reply);
}

} // namespace

QByteArray formEncode(const QByteArray& bytes)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    out.reserve(bytes.size() * 3);
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (keptAsIs(c)) {
            out.append(ch);
        } else if (c == ' ') {
            out.append('+');
        } else {
            out.append('%');
            out.append(hex[c >> 4]);
            out.append(hex[c & 0x0F]);
        }
    }
    return out;
}

QByteArray formEncode(const QString& value)
{
    return formEncode(toCp949(value));
}

QByteArray formBody(const FormFields& fields)
{
    QByteArray body;
    for (const auto& [name, value] : fields) {
        if (!body.isEmpty())
            body.append('&');
        body.append(name.toLatin1());
        body.append('=');
        body.append(formEncode(value));
    }
    return body;
}

QString FormPost(const QString& url, const FormFields& fields, const QString& failReply, int timeoutSeconds)
{
    QByteArray reply;
    const QByteArray address = url.toUtf8();
    CurlHandle curl = newHandle(address, timeoutSeconds, reply);
    if (!curl)
        return failReply;
    const QByteArray body = formBody(fields);
    CurlList headers(
        curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded"));
    curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(curl.get(), CURLOPT_POST, 1L);
    curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDS, body.constData());
    curl_easy_setopt(curl.get(), CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    return finish(curl.get(), reply, failReply);
}

QString FormPostFile(const QString& url, const QString& partName, const QString& filePath,
                     const QString& failReply, int timeoutSeconds)
{
    QByteArray reply;
    const QByteArray address = url.toUtf8();
    CurlHandle curl = newHandle(address, timeoutSeconds, reply);
    if (!curl)
        return failReply;
    std::unique_ptr<curl_mime, MimeDeleter> mime(curl_mime_init(curl.get()));
    curl_mimepart* part = curl_mime_addpart(mime.get());
    const QByteArray name = partName.toLatin1();
    const QByteArray path = QFile::encodeName(filePath);
    const QByteArray shownName = toCp949(QFileInfo(filePath).fileName());
    curl_mime_name(part, name.constData());
    if (curl_mime_filedata(part, path.constData()) != CURLE_OK)
        return failReply;
    curl_mime_filename(part, shownName.constData());
    curl_mime_type(part, "application/unknown");
    curl_easy_setopt(curl.get(), CURLOPT_MIMEPOST, mime.get());
    return finish(curl.get(), reply, failReply);
}

} // namespace nq
