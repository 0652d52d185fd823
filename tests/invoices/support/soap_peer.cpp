/*
 * Implements the test SOAP peer on a local HTTP server: every canned answer is registered for one
 * path and matched by the SOAPAction value that action() builds from the namespace and the
 * operation name. result, results, dropThen, fault and raw differ only in the body, status, delay
 * or answer sequence they register. bodiesOf reads the recorded requests back by filtering on the
 * same header value, and operations strips that value back to the bare name. canonicalXml flattens
 * XML so that tests can compare bodies whatever their prefixes, attribute order or indentation.
 */
#include "support/soap_peer.h"

#include "common/settings/app_folders.h"
#include "common/settings/data_folder.h"
#include "platform/web_hosts.h"

#include <QXmlStreamReader>

#include <algorithm>

namespace nq::test {

namespace {

const QByteArray kPath = "/TI.asmx";

// Wraps inner the way the service answers. For "CheckCorpIsMember", the body holds
// CheckCorpIsMemberResponse in the peer namespace, with CheckCorpIsMemberResult around inner.
QByteArray answerEnvelope(const QByteArray& operation, const QByteArray& inner)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
           "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\">"
           "<soap:Body><" + operation + "Response xmlns=\"" + kPeerNamespace + "\"><" + operation + "Result>" + inner +
           "</" + operation + "Result></" + operation + "Response></soap:Body></soap:Envelope>";
}

} // namespace

QByteArray SoapPeer::action(const QByteArray& operation)
{
    // The quotes are part of the header value, so both the matching and the stripping in
    // operations() count them.
    return '"' + QByteArray(kPeerNamespace) + operation + '"';
}

TaxServiceSettings SoapPeer::settings() const
{
    TaxServiceSettings s;
    s.url = server_.url(QString::fromLatin1(kPath));
    s.ns = QString::fromLatin1(kPeerNamespace);
    s.certKey = QString::fromLatin1(web::DefaultEtaxCertKey);
    s.timeouts = HttpTimeouts{2, 1};
    return s;
}

void SoapPeer::writeSettings() const
{
    IniFile ini = programUserIni();
    // The folder is made before the write whatever ensureSettingsFolder reports. A failed write
    // then throws, instead of letting the test run on old settings.
    std::ignore = ensureSettingsFolder();
    const xb::Status written = ini.writeStrings({
        {QString::fromLatin1(web::Section), QString::fromLatin1(web::EtaxUrl), server_.url(QString::fromLatin1(kPath))},
        {QString::fromLatin1(web::Section), QString::fromLatin1(web::EtaxNamespace), QString::fromLatin1(kPeerNamespace)},
    });
    if (!written)
        throw std::runtime_error(written.message());
}

void SoapPeer::result(const QByteArray& operation, const QByteArray& inner, int delayMs)
{
    server_.replyWhen(kPath, "SOAPAction", action(operation), answerEnvelope(operation, inner), 200, delayMs);
}

void SoapPeer::results(const QByteArray& operation, const QVector<QByteArray>& inners)
{
    QVector<LocalHttpServer::Answer> answers;
    for (const QByteArray& inner : inners)
        answers.push_back({200, answerEnvelope(operation, inner), 0});
    server_.repliesWhen(kPath, "SOAPAction", action(operation), answers);
}

void SoapPeer::dropThen(const QByteArray& operation, const QByteArray& inner)
{
    LocalHttpServer::Answer dropped;
    dropped.drop = true;
    server_.repliesWhen(kPath, "SOAPAction", action(operation), {dropped, {200, answerEnvelope(operation, inner), 0}});
}

void SoapPeer::fault(const QByteArray& operation, const QByteArray& text)
{
    raw(operation,
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
        "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body><soap:Fault>"
        "<faultcode>soap:Server</faultcode><faultstring>" + text + "</faultstring><detail/>"
        "</soap:Fault></soap:Body></soap:Envelope>",
        500);
}

void SoapPeer::raw(const QByteArray& operation, const QByteArray& body, int status)
{
    server_.replyWhen(kPath, "SOAPAction", action(operation), body, status);
}

QVector<QByteArray> SoapPeer::bodiesOf(const QByteArray& operation) const
{
    QVector<QByteArray> out;
    for (const LocalHttpServer::Request& r : server_.requests())
        if (r.headers.value("soapaction") == action(operation))
            out.push_back(r.body);
    return out;
}

QStringList SoapPeer::operations() const
{
    QStringList out;
    for (const LocalHttpServer::Request& r : server_.requests()) {
        QByteArray a = r.headers.value("soapaction");
        // Reverses action(): mid skips the opening quote and the namespace, and chop(1) drops the
        // closing quote, leaving for example RegistTaxInvoice.
        a = a.mid(1 + qstrlen(kPeerNamespace));
        a.chop(1);
        out.push_back(QString::fromLatin1(a));
    }
    return out;
}

QString canonicalXml(const QByteArray& text)
{
    QXmlStreamReader xml(text);
    QString out;
    QString pendingText;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: {
            // Text seen before a child element starts is thrown away, so only text just before an
            // element's end is kept, and indentation between elements never reaches the output.
            pendingText.clear();
            out += QStringLiteral("<{%1}%2").arg(xml.namespaceUri().toString(), xml.name().toString());
            QStringList attributes;
            for (const QXmlStreamAttribute& a : xml.attributes())
                attributes.push_back(QStringLiteral("{%1}%2=\"%3\"")
                                         .arg(a.namespaceUri().toString(), a.name().toString(), a.value().toString()));
            std::sort(attributes.begin(), attributes.end());
            for (const QString& a : attributes)
                out += QLatin1Char(' ') + a;
            out += QLatin1Char('>');
            break;
        }
        case QXmlStreamReader::Characters:
            pendingText += xml.text();
            break;
        case QXmlStreamReader::EndElement:
            // A whitespace-only run is dropped, so <a></a>, <a/> and <a>  </a> all give "<{}a></>"
            // and a newline; kept text is HTML-escaped.
            if (!pendingText.trimmed().isEmpty())
                out += pendingText.toHtmlEscaped();
            pendingText.clear();
            out += QStringLiteral("</>\n");
            break;
        default:
            break;
        }
    }
    // The error is checked after the loop, so a broken text returns only the reader's message and
    // none of the partial output.
    if (xml.hasError())
        return QStringLiteral("broken: ") + xml.errorString();
    return out;
}

} // namespace nq::test
