// A SOAP peer of the electronic tax-invoice service on 127.0.0.1: one endpoint path,
// canned answers per operation (chosen by the SOAPAction header), every request
// recorded. It answers as the service does: the result element inside
// <operation>Response, faults with status 500.
//
//     SoapPeer peer;
//     peer.result("CheckCorpIsMember", "1");
//     TaxServiceClient client(peer.settings());
//     EXPECT_EQ(*client.CheckCorpIsMember("1234567890", "1234567890"), 1);
//     peer.bodiesOf("CheckCorpIsMember");
#pragma once

#include "invoices/tax_service_client.h"
#include "support/local_http_server.h"

#include <QByteArray>
#include <QString>
#include <QVector>

namespace nq::test {

inline constexpr const char* kPeerNamespace = "http://ws.example.test/";

class SoapPeer {
public:
    // Settings of a client that talks to this peer (short time-outs, the test namespace).
    TaxServiceSettings settings() const;
    // Writes the peer's address into section WEB of this program's KVUSER.INI.
    void writeSettings() const;

    // The answer <operation>Result holding `inner` (text or XML), status 200.
    void result(const QByteArray& operation, const QByteArray& inner, int delayMs = 0);
    // Answers in turn; the last repeats.
    void results(const QByteArray& operation, const QVector<QByteArray>& inners);
    // Takes the first request of the operation and drops the connection without an
    // answer (the service may have done the work); later ones get `inner`.
    void dropThen(const QByteArray& operation, const QByteArray& inner);
    // A SOAP fault with this fault string, status 500.
    void fault(const QByteArray& operation, const QByteArray& text);
    // A raw answer (broken XML, an HTTP error page).
    void raw(const QByteArray& operation, const QByteArray& body, int status);

    // The request bodies sent for one operation, in order.
    QVector<QByteArray> bodiesOf(const QByteArray& operation) const;
    QVector<LocalHttpServer::Request> requests() const { return server_.requests(); }
    // The operations called, in order.
    QStringList operations() const;

    static QByteArray action(const QByteArray& operation);

private:
    LocalHttpServer server_;
};

// An XML text in a form where two documents that mean the same compare equal: every
// element as {namespace}name with its attributes sorted (namespace declarations
// dropped, prefixes resolved), whitespace between elements dropped, an empty element
// and one with empty text alike. A text that does not parse gives "broken: " + why.
QString canonicalXml(const QByteArray& xml);

} // namespace nq::test
