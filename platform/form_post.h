// Form posts to outside web services (the SMS vendors, the maker's notices): one
// request per call on a new libcurl handle, content type
// "application/x-www-form-urlencoded" and the old browser user agent the services
// expect. The body is built here from ordered name/value pairs over code page 949
// bytes (see formEncode); curl's and Qt's own escaping keep other marks and are not
// used. No redirect is followed. Anything but a 2xx reply (refused connection,
// time-out, HTTP error) gives the caller's fixed reply, so callers read failures
// like replies. Replies are code page 949 text. Nothing here logs a URL or a body:
// they carry account passwords.
//
//     QString reply = FormPost(host + "/csmember/Login_proc.asp",
//                              {{"sid", id}, {"spw", password}}, QString(), timeoutSeconds);
#pragma once

#include <QByteArray>
#include <QPair>
#include <QString>
#include <QVector>

namespace nq {

using FormFields = QVector<QPair<QString, QString>>;

inline constexpr const char* kFormPostUserAgent =
    "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0; .NET CLR 2.0.50727; .NET CLR 1.1.4322)";

// Letters, digits and ! $ ' ( ) * - . @ _ stay; a blank becomes "+"; every other
// byte becomes "%" and two upper-case hex digits.
QByteArray formEncode(const QByteArray& bytes);
// The value converted to code page 949, then formEncode.
QByteArray formEncode(const QString& value);
// name=encoded value pairs in the given order, joined by "&".
QByteArray formBody(const FormFields& fields);

// POSTs the fields to url; the reply body, or failReply when the request failed.
QString FormPost(const QString& url, const FormFields& fields, const QString& failReply, int timeoutSeconds);

// POSTs one multipart part named partName holding the file (content type
// "application/unknown"); the reply, or failReply.
QString FormPostFile(const QString& url, const QString& partName, const QString& filePath,
                     const QString& failReply, int timeoutSeconds);

} // namespace nq
