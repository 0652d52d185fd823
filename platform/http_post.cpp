/*
 * Sends one HTTP POST through a libcurl easy handle and fills an HttpReply with the last
 * response's status, headers and body. HttpPost builds the header list, sets the options and hands
 * collectBody and collectHeader to libcurl as callbacks that append into the reply being filled.
 * Only a transfer that brings back no response becomes an error value, worded by transportFailure.
 * Any HTTP status, 4xx and 5xx included, comes back as a reply for the caller to judge, and
 * header() searches the collected list afterwards.
 */
#include "platform/http_post.h"

#include "platform/curl_handle.h"

namespace nq {

namespace {

size_t collectBody(char* data, size_t size, size_t count, void* target)
{
    static_cast<QByteArray*>(target)->append(data, static_cast<qsizetype>(size * count));
    // Returning the full byte count tells libcurl everything was taken; any other count makes
    // libcurl abort the transfer with a write error.
    return size * count;
}

// Headers of the last response only: an interim "100 Continue" or a redirect's
// status line starts the list again.
size_t collectHeader(char* data, size_t size, size_t count, void* target)
{
    auto* headers = static_cast<HttpHeaders*>(target);
    // Trimming drops the CRLF; the empty line that ends a header block has no colon and is skipped
    // below.
    const QByteArray line = QByteArray(data, static_cast<qsizetype>(size * count)).trimmed();
    if (line.startsWith("HTTP/")) {
        headers->clear();
    } else {
        const qsizetype colon = line.indexOf(':');
        // A colon at position 0 or no colon at all drops the line; "Content-Type: text/xml" gives
        // the pair ("Content-Type", "text/xml").
        if (colon > 0)
            headers->push_back({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    return size * count;
}

// What happened, in Korean, and the library's own words after it as a detail.
xb::Status dropped(const char* what, CURLcode code)
{
    return xb::Status::failure(xb::ErrorKind::IO,
                               std::string(what) + " (상세: " + curl_easy_strerror(code) + ")");
}

xb::Status transportFailure(CURLcode code)
{
    // Connection, time-out, TLS and address failures get a fixed message without libcurl's words;
    // the cut-off cases and any other code carry curl_easy_strerror as a detail.
    switch (code) {
    case CURLE_GOT_NOTHING:
        return dropped("서버가 요청을 받은 뒤 아무 응답 없이 연결을 끊었습니다.", code);
    case CURLE_SEND_ERROR:
        return dropped("서버로 요청을 보내는 도중에 연결이 끊겼습니다.", code);
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
        return dropped("서버의 응답을 받는 도중에 연결이 끊겼습니다.", code);
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return xb::Status::failure(xb::ErrorKind::IO,
                                   "서버에 연결할 수 없습니다. 인터넷 연결과 서버 주소를 확인하십시오.");
    case CURLE_OPERATION_TIMEDOUT:
        return xb::Status::failure(xb::ErrorKind::IO, "서버가 제한 시간 안에 응답하지 않았습니다.");
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
        return xb::Status::failure(xb::ErrorKind::IO,
                                   "서버와 보안 연결(TLS)을 맺지 못했습니다. 서버의 인증서를 확인할 수 없습니다.");
    case CURLE_UNSUPPORTED_PROTOCOL:
    case CURLE_URL_MALFORMAT:
        // BadInput rather than IO, since the URL itself cannot be used, whatever the network does.
        return xb::Status::failure(xb::ErrorKind::BadInput, "서버 주소가 올바르지 않습니다.");
    default:
        return dropped("서버와 통신하지 못했습니다.", code);
    }
}

} // namespace

QByteArray HttpReply::header(const QByteArray& name) const
{
    // Linear scan, first match wins; a missing header and one present with an empty value both
    // give empty.
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

xb::Result<HttpReply> HttpPost(const QString& url, const QByteArray& body, const HttpHeaders& headers,
                               HttpTimeouts timeouts)
{
    CurlHandle curl;
    // When curlReady() is false the handle stays empty, and the check below reports the same
    // failure as a failed curl_easy_init.
    if (curlReady())
        curl.reset(curl_easy_init());
    if (!curl)
        return xb::Status::failure(xb::ErrorKind::IO, "통신 기능을 시작하지 못했습니다.");
    HttpReply reply;
    const QByteArray address = url.toUtf8();
    curl_slist* raw = nullptr;
    for (const auto& [name, value] : headers) {
        const QByteArray line = name + ": " + value;
        curl_slist* grown = curl_slist_append(raw, line.constData());
        // A null return from curl_slist_append leaves the earlier list as it was, so it must be
        // freed here; it is not yet held by the CurlList below.
        if (!grown) {
            curl_slist_free_all(raw);
            return xb::Status::failure(xb::ErrorKind::IO, "통신 기능을 시작하지 못했습니다.");
        }
        raw = grown;
    }
    const CurlList list(raw);
    CURL* h = curl.get();
    curl_easy_setopt(h, CURLOPT_URL, address.constData());
    // Only the two web schemes: a stored address of another kind never reaches a file or a mail server.
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    // A 3xx response comes back as the reply, with its Location header, instead of a second
    // request.
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps libcurl from using signals, which a program with several threads needs.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT, static_cast<long>(timeouts.connectSeconds));
    // In libcurl 0 means no limit; the defaults give 10 seconds to connect and 60 for the whole
    // exchange.
    curl_easy_setopt(h, CURLOPT_TIMEOUT, static_cast<long>(timeouts.totalSeconds));
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, list.get());
    curl_easy_setopt(h, CURLOPT_POST, 1L);
    // libcurl does not copy POSTFIELDS, so body must live until curl_easy_perform returns, which
    // the caller's argument does; the explicit size lets the body hold zero bytes.
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, body.constData());
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, collectBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &reply.body);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, collectHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &reply.headers);
    const CURLcode code = curl_easy_perform(h);
    if (code != CURLE_OK)
        return transportFailure(code);
    long status = 0;
    // After 100 Continue or other interim replies this is the final status, matching the headers
    // kept by collectHeader.
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    reply.status = static_cast<int>(status);
    return reply;
}

} // namespace nq
