/*
 * Talks to the electronic tax-invoice web service over SOAP 1.1. Each public call builds an
 * envelope of named text arguments or a whole invoice and posts it to the configured URL, always
 * with the certificate key as the first argument. post handles transport and non-200 statuses.
 * checkedAnswer then turns faults, unreadable XML and a missing Response element into failures.
 * callForText and callForInt take the result element's text, while the state and balance queries
 * read the answer themselves. Settings come from the program's user INI, and the client keeps only
 * its own copy of them.
 */
#include "invoices/tax_service_client.h"

#include "common/settings/data_folder.h"
#include "platform/web_hosts.h"

#include <QMap>
#include <QUrl>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <optional>

namespace nq {

namespace {

// The SOAP 1.1 envelope namespace. It is used both to write the envelope and to recognise a Fault
// element in an answer.
constexpr const char* kEnvelopeNs = "http://schemas.xmlsoap.org/soap/envelope/";

// Every failure at or from the service is reported as an IO error carrying the text meant for the
// user.
xb::Status serviceFailure(const QString& text)
{
    return xb::Status::failure(xb::ErrorKind::IO, text.toStdString());
}

// XML 1.0 has no place for most control characters: a stray one typed into a name
// would make the whole request unreadable, so it is left out.
QString xmlText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    // Keeps tab, newline, carriage return and every character from U+0020 up. For example, "A",
    // U+0001, "B" becomes "AB".
    for (QChar ch : text)
        if (ch.unicode() >= 0x20 || ch == u'\t' || ch == u'\n' || ch == u'\r')
            out.append(ch);
    return out;
}

// Every text element passes through xmlText, so no field can carry a dropped control character
// into the request.
void writeText(QXmlStreamWriter& xml, const QString& name, const QString& value)
{
    xml.writeTextElement(name, xmlText(value));
}

// Writes all thirteen party fields in a fixed order. An empty field is still written, as an empty
// element.
void writeParty(QXmlStreamWriter& xml, const QString& element, const InvoiceParty& p)
{
    xml.writeStartElement(element);
    // The table points into `p`, so it is only valid during this call. Its order is the element
    // order on the wire.
    const std::pair<const char*, const QString*> fields[] = {
        {"ContactID", &p.ContactID}, {"CorpNum", &p.CorpNum},       {"MgtNum", &p.MgtNum},
        {"CorpName", &p.CorpName},   {"TaxRegID", &p.TaxRegID},     {"CEOName", &p.CEOName},
        {"Addr", &p.Addr},           {"BizClass", &p.BizClass},     {"BizType", &p.BizType},
        {"ContactName", &p.ContactName}, {"TEL", &p.TEL},           {"HP", &p.HP},
        {"Email", &p.Email}};
    for (const auto& [name, value] : fields)
        writeText(xml, QString::fromLatin1(name), *value);
    xml.writeEndElement();
}

// Emits the invoice in a fixed order: key, both parties, the invoicee e-mail, the five numeric
// codes as decimal text, then the fifteen text fields. Last comes one TaxInvoiceTradeLineItem per
// line, inside a wrapper that is written even when there are no lines.
void writeInvoice(QXmlStreamWriter& xml, const QString& element, const TaxInvoice& t)
{
    xml.writeStartElement(element);
    writeText(xml, QStringLiteral("InvoiceKey"), t.InvoiceKey);
    writeParty(xml, QStringLiteral("InvoicerParty"), t.InvoicerParty);
    writeParty(xml, QStringLiteral("InvoiceeParty"), t.InvoiceeParty);
    writeText(xml, QStringLiteral("InvoiceeASPEmail"), t.InvoiceeASPEmail);
    const std::pair<const char*, int> numbers[] = {{"IssueDirection", t.IssueDirection},
                                                   {"TaxInvoiceType", t.TaxInvoiceType},
                                                   {"TaxType", t.TaxType},
                                                   {"TaxCalcType", t.TaxCalcType},
                                                   {"PurposeType", t.PurposeType}};
    for (const auto& [name, value] : numbers)
        writeText(xml, QString::fromLatin1(name), QString::number(value));
    const std::pair<const char*, const QString*> texts[] = {
        {"ModifyCode", &t.ModifyCode},   {"Kwon", &t.Kwon},           {"Ho", &t.Ho},
        {"SerialNum", &t.SerialNum},     {"Cash", &t.Cash},           {"ChkBill", &t.ChkBill},
        {"Note", &t.Note},               {"Credit", &t.Credit},       {"WriteDate", &t.WriteDate},
        {"AmountTotal", &t.AmountTotal}, {"TaxTotal", &t.TaxTotal},   {"TotalAmount", &t.TotalAmount},
        {"Remark1", &t.Remark1},         {"Remark2", &t.Remark2},     {"Remark3", &t.Remark3}};
    for (const auto& [name, value] : texts)
        writeText(xml, QString::fromLatin1(name), *value);
    xml.writeStartElement(QStringLiteral("TaxInvoiceTradeLineItems"));
    for (const TaxInvoiceTradeLineItem& line : t.TaxInvoiceTradeLineItems) {
        xml.writeStartElement(QStringLiteral("TaxInvoiceTradeLineItem"));
        const std::pair<const char*, const QString*> items[] = {
            {"PurchaseExpiry", &line.PurchaseExpiry}, {"Name", &line.Name},   {"Information", &line.Information},
            {"ChargeableUnit", &line.ChargeableUnit}, {"UnitPrice", &line.UnitPrice}, {"Amount", &line.Amount},
            {"Tax", &line.Tax},                       {"Description", &line.Description}};
        for (const auto& [name, value] : items)
            writeText(xml, QString::fromLatin1(name), *value);
        xml.writeEndElement();
    }
    // Closes the line-item wrapper first, then the invoice element itself.
    xml.writeEndElement();
    xml.writeEndElement();
}

// The soap prefix is declared before Envelope is started, so the declaration lands on the Envelope
// element.
QByteArray envelope(const QString& ns, const char* operation, const QVector<TaxServiceClient::Argument>& arguments)
{
    QByteArray body;
    QXmlStreamWriter xml(&body);
    xml.writeStartDocument();
    xml.writeNamespace(QString::fromLatin1(kEnvelopeNs), QStringLiteral("soap"));
    xml.writeStartElement(QString::fromLatin1(kEnvelopeNs), QStringLiteral("Envelope"));
    xml.writeStartElement(QString::fromLatin1(kEnvelopeNs), QStringLiteral("Body"));
    // The operation's element declares the service's namespace as the default one, so
    // every argument and property below it is in that namespace too.
    xml.writeStartElement(QString::fromLatin1(operation));
    xml.writeDefaultNamespace(ns);
    for (const TaxServiceClient::Argument& argument : arguments) {
        // An argument carrying an invoice pointer is written as a whole invoice under its name,
        // and its text is ignored. Otherwise the text becomes the element's content.
        if (argument.invoice)
            writeInvoice(xml, QString::fromLatin1(argument.name), *argument.invoice);
        else
            writeText(xml, QString::fromLatin1(argument.name), argument.text);
    }
    // Closes the operation, then Body, then Envelope; writeEndDocument adds nothing left open.
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return body;
}

// What an answer holds: a fault, or the result element with its text or its children.
struct Answer {
    // Set once a Fault in the envelope namespace has been seen. It holds the trimmed faultstring,
    // which may be empty.
    std::optional<QString> fault;
    bool response = false;            // <operation>Response was there
    bool result = false;              // <operation>Result was there
    // Only the result's own character data, concatenated. Text inside child elements goes to
    // `children` instead.
    QString text;
    // QMap::insert replaces earlier values, so a child name that repeats keeps only its last
    // value.
    QMap<QString, QString> children;  // by local name
    QString broken;                   // the parser's complaint
    bool cut = false;                 // the answer ended before the document did
};

QString readFault(QXmlStreamReader& xml)
{
    QString text;
    // Loops over the Fault's children. faultstring is read whole, child markup text included, and
    // everything else is skipped. If faultstring appears twice, the later one wins.
    while (xml.readNextStartElement()) {
        if (xml.name() == u"faultstring")
            text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        else
            xml.skipCurrentElement();
    }
    return text.trimmed();
}

// Called with the reader on the result's start tag. The first end element reached is the result's
// own, because readElementText consumes each child up to that child's end tag.
void readResult(QXmlStreamReader& xml, Answer& answer)
{
    answer.result = true;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isCharacters())
            answer.text += xml.text();
        else if (xml.isStartElement())
            answer.children.insert(xml.name().toString(), xml.readElementText(QXmlStreamReader::IncludeChildElements));
        else if (xml.isEndElement())
            return;
    }
}

// Scans every start element in the body. Elements are matched by local name only, except Fault,
// which must also be in the envelope namespace. A Result counts only after a Response and only the
// first time; for example, a Result before the Response, or a second Result, is ignored.
Answer readAnswer(const QByteArray& body, const char* operation)
{
    const QString responseName = QString::fromLatin1(operation) + QStringLiteral("Response");
    const QString resultName = QString::fromLatin1(operation) + QStringLiteral("Result");
    Answer answer;
    QXmlStreamReader xml(body);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"Fault" && xml.namespaceUri() == QLatin1String(kEnvelopeNs))
            answer.fault = readFault(xml);
        else if (xml.name() == responseName)
            answer.response = true;
        else if (answer.response && !answer.result && xml.name() == resultName)
            readResult(xml, answer);
    }
    // A reader error stops the scan but keeps what was read before it. A premature end is told
    // apart so the message can say the answer was cut off.
    if (xml.hasError()) {
        answer.broken = xml.errorString();
        answer.cut = xml.error() == QXmlStreamReader::PrematureEndOfDocumentError;
    }
    return answer;
}

} // namespace

// Keeps only the scheme and authority, port and user info included, followed by one slash, so the
// path, query and fragment are dropped. Empty text, or text without a scheme or host, gives an
// empty string.
QString DefaultTaxServiceNamespace(const QString& url)
{
    const QUrl address(url.trimmed());
    if (!address.isValid() || address.scheme().isEmpty() || address.host().isEmpty())
        return {};
    return address.scheme() + QStringLiteral("://") + address.authority() + QLatin1Char('/');
}

// Reads the service settings from the program's user INI section and trims every text value. A
// stored namespace wins over the one derived from the URL.
TaxServiceSettings ReadTaxServiceSettings()
{
    const IniFile ini = programUserIni();
    const QString section = QString::fromLatin1(web::Section);
    auto text = [&](const char* key, const QString& fallback) {
        return ini.readString(section, QString::fromLatin1(key), fallback).trimmed();
    };
    TaxServiceSettings settings;
    settings.url = text(web::EtaxUrl, QString());
    settings.ns = text(web::EtaxNamespace, QString());
    if (settings.ns.isEmpty())
        settings.ns = DefaultTaxServiceNamespace(settings.url);
    settings.certKey = text(web::EtaxCertKey, QString::fromLatin1(web::DefaultEtaxCertKey));
    settings.ftpHost = text(web::EtaxFtpHost, QString());
    settings.ftpPort = ini.readInteger(section, QString::fromLatin1(web::EtaxFtpPort), web::DefaultEtaxFtpPort);
    return settings;
}

TaxServiceClient::TaxServiceClient(TaxServiceSettings settings) : settings_(std::move(settings)) {}

// Returns the raw body only on HTTP 200. An empty URL fails with NotFound before anything is sent,
// and a transport error or any other status fails as IO.
xb::Result<QByteArray> TaxServiceClient::post(const char* operation, const QVector<Argument>& arguments) const
{
    if (settings_.url.trimmed().isEmpty())
        return xb::Status::failure(xb::ErrorKind::NotFound, kNoTaxServiceUrl);
    // CERTKEY comes before the caller's arguments, so every operation carries the certificate key
    // first.
    QVector<Argument> all{{"CERTKEY", settings_.certKey}};
    all += arguments;
    // The quoted SOAPAction joins the namespace and the operation directly. For example, a
    // namespace ending in "/" and "GetErrString" give that namespace followed by GetErrString, all
    // in quotes.
    const QByteArray action = '"' + settings_.ns.toUtf8() + operation + '"';
    xb::Result<HttpReply> reply = HttpPost(settings_.url.trimmed(), envelope(settings_.ns, operation, all),
                                           {{"Content-Type", "text/xml; charset=utf-8"}, {"SOAPAction", action}},
                                           settings_.timeouts);
    if (!reply)
        return serviceFailure(QString::fromUtf8(kTaxServiceUnreachable) + QLatin1Char('\r')
                              + QString::fromStdString(reply.message()));
    // A fault comes with status 500; its own text says more than the status.
    if (reply->status != 200) {
        // The body is parsed here only to look for a fault. Without one, the message reports the
        // status number instead.
        const Answer answer = readAnswer(reply->body, operation);
        if (answer.fault)
            return serviceFailure(QStringLiteral("전자세금계산서 서비스가 오류를 알렸습니다: ") + *answer.fault);
        return serviceFailure(QStringLiteral("전자세금계산서 서비스가 요청을 처리하지 못했습니다. (HTTP %1)")
                                  .arg(reply->status));
    }
    // The body is not parsed here; checkedAnswer reads it later.
    return reply->body;
}

namespace {

// Checks run in this order: the post's own failure, a SOAP fault, unreadable XML, then a missing
// Response element. A Response without a Result passes, leaving empty text.
xb::Result<Answer> checkedAnswer(const xb::Result<QByteArray>& body, const char* operation)
{
    if (!body)
        return body.status();
    Answer answer = readAnswer(*body, operation);
    if (answer.fault)
        return serviceFailure(QStringLiteral("전자세금계산서 서비스가 오류를 알렸습니다: ") + *answer.fault);
    if (!answer.broken.isEmpty())
        return serviceFailure((answer.cut ? QStringLiteral("전자세금계산서 서비스의 응답이 중간에 끊겨 읽을 수 없습니다.")
                                          : QStringLiteral("전자세금계산서 서비스의 응답이 형식에 맞지 않아 읽을 수 없습니다."))
                              + QStringLiteral(" (상세: %1)").arg(answer.broken));
    if (!answer.response)
        return serviceFailure(QStringLiteral("전자세금계산서 서비스의 응답에 %1의 결과가 없습니다.")
                                  .arg(QString::fromLatin1(operation)));
    return answer;
}

// Parses the trimmed text as a 64-bit integer and rejects values outside T's range; for example,
// "3000000000" fails for int but passes for qint64. Empty text fails too. The quoted text in the
// message is cut to 40 characters.
template <class T>
xb::Result<T> number(const QString& text, const char* operation)
{
    bool ok = false;
    const QString trimmed = text.trimmed();
    const qlonglong value = trimmed.toLongLong(&ok);
    if (!ok || value < std::numeric_limits<T>::min() || value > std::numeric_limits<T>::max())
        return serviceFailure(QStringLiteral("전자세금계산서 서비스의 응답을 읽을 수 없습니다. (%1의 결과 \"%2\"가 숫자가 아닙니다)")
                                  .arg(QString::fromLatin1(operation), trimmed.left(40)));
    return static_cast<T>(value);
}

} // namespace

xb::Result<QString> TaxServiceClient::callForText(const char* operation, const QVector<Argument>& arguments) const
{
    // A failure from post passes through checkedAnswer unchanged.
    const xb::Result<Answer> answer = checkedAnswer(post(operation, arguments), operation);
    if (!answer)
        return answer.status();
    // The service leaves out the result element of an empty text.
    return answer->text;
}

xb::Result<int> TaxServiceClient::callForInt(const char* operation, const QVector<Argument>& arguments) const
{
    const xb::Result<Answer> answer = checkedAnswer(post(operation, arguments), operation);
    if (!answer)
        return answer.status();
    // A missing result element leaves empty text, which number rejects, so integer calls fail
    // without a result.
    return number<int>(answer->text, operation);
}

xb::Result<int> TaxServiceClient::CheckMgtNumIsExists(const QString& corpNum, const QString& mgtKey) const
{
    return callForInt("CheckMgtNumIsExists", {{"CorpNum", corpNum}, {"MgtKey", mgtKey}});
}

xb::Result<int> TaxServiceClient::RegistTaxInvoice(const QString& corpNum, const TaxInvoice& invoice) const
{
    // The invoice goes in as an argument with empty text and a pointer to the caller's invoice,
    // which envelope writes out whole within this call.
    return callForInt("RegistTaxInvoice", {{"CorpNum", corpNum}, {"Invoice", {}, &invoice}});
}

xb::Result<int> TaxServiceClient::UpdateTaxInvoice(const QString& corpNum, const TaxInvoice& invoice) const
{
    return callForInt("UpdateTaxInvoice", {{"CorpNum", corpNum}, {"Invoice", {}, &invoice}});
}

xb::Result<int> TaxServiceClient::DeleteTaxInvoice(const QString& corpNum, const QString& mgtKey) const
{
    return callForInt("DeleteTaxInvoice", {{"CorpNum", corpNum}, {"MgtKey", mgtKey}});
}

xb::Result<int> TaxServiceClient::AttachFileByFTP(const QString& corpNum, const QString& mgtKey,
                                                  const QString& fileName, const QString& displayFileName) const
{
    return callForInt("AttachFileByFTP", {{"CorpNum", corpNum},
                                          {"MgtKey", mgtKey},
                                          {"FileName", fileName},
                                          {"DisplayFileName", displayFileName}});
}

xb::Result<TaxInvoiceState> TaxServiceClient::GetTaxInvoiceState(const QString& corpNum, const QString& mgtKey) const
{
    const char* operation = "GetTaxInvoiceState";
    const xb::Result<Answer> answer =
        checkedAnswer(post(operation, {{"CorpNum", corpNum}, {"MgtKey", mgtKey}}), operation);
    if (!answer)
        return answer.status();
    // Unlike callForText, this call needs the Result element, because it reads that element's
    // children by local name.
    if (!answer->result)
        return serviceFailure(QStringLiteral("전자세금계산서 서비스의 응답에 %1의 결과가 없습니다.")
                                  .arg(QString::fromLatin1(operation)));
    const QMap<QString, QString>& c = answer->children;
    TaxInvoiceState state;
    // A text child missing from the answer leaves its field as an empty QString.
    state.MgtKey = c.value(QStringLiteral("MgtKey"));
    state.Remark1 = c.value(QStringLiteral("Remark1"));
    state.Remark2 = c.value(QStringLiteral("Remark2"));
    state.InvoiceKey = c.value(QStringLiteral("InvoiceKey"));
    state.NTSSendKey = c.value(QStringLiteral("NTSSendKey"));
    state.NTSSendResult = c.value(QStringLiteral("NTSSendResult"));
    state.NTSSendDT = c.value(QStringLiteral("NTSSendDT"));
    state.NTSResultDT = c.value(QStringLiteral("NTSResultDT"));
    const std::pair<const char*, int*> numbers[] = {{"BarobillState", &state.BarobillState},
                                                    {"IsOpened", &state.IsOpened},
                                                    {"NTSSendState", &state.NTSSendState}};
    // Each numeric child that is present must parse as int, or the whole call fails. An absent one
    // keeps the value TaxInvoiceState starts with.
    for (const auto& [name, target] : numbers) {
        const QString key = QString::fromLatin1(name);
        if (!c.contains(key))
            continue;
        const xb::Result<int> value = number<int>(c.value(key), operation);
        if (!value)
            return value.status();
        *target = *value;
    }
    // The state is what the caller acts on: without it the answer says nothing.
    if (!c.contains(QStringLiteral("BarobillState")))
        return serviceFailure(QStringLiteral("전자세금계산서 서비스의 응답에 발행상태가 없습니다."));
    return state;
}

xb::Result<QString> TaxServiceClient::GetErrString(int errCode) const
{
    // The code is sent as decimal text, and the result text comes back as the service wrote it.
    return callForText("GetErrString", {{"ErrCode", QString::number(errCode)}});
}

xb::Result<int> TaxServiceClient::CheckCorpIsMember(const QString& corpNum, const QString& checkCorpNum) const
{
    return callForInt("CheckCorpIsMember", {{"CorpNum", corpNum}, {"CheckCorpNum", checkCorpNum}});
}

xb::Result<int> TaxServiceClient::RegistCorp(const CorpRegistration& c) const
{
    // Sends all sixteen registration fields as text arguments, in this order after CERTKEY.
    return callForInt("RegistCorp", {{"CorpNum", c.CorpNum},       {"CorpName", c.CorpName}, {"CEOName", c.CEOName},
                                     {"BizType", c.BizType},       {"BizClass", c.BizClass}, {"PostNum", c.PostNum},
                                     {"Addr1", c.Addr1},           {"Addr2", c.Addr2},       {"MemberName", c.MemberName},
                                     {"JuminNum", c.JuminNum},     {"ID", c.ID},             {"PWD", c.PWD},
                                     {"Grade", c.Grade},           {"TEL", c.TEL},           {"HP", c.HP},
                                     {"Email", c.Email}});
}

xb::Result<int> TaxServiceClient::UpdateCorpInfo(const QString& corpNum, const QString& corpName,
                                                 const QString& ceoName, const QString& bizType,
                                                 const QString& bizClass, const QString& postNum,
                                                 const QString& addr1, const QString& addr2) const
{
    // Sends the eight company fields as text, in the order the service receives them.
    return callForInt("UpdateCorpInfo", {{"CorpNum", corpNum}, {"CorpName", corpName}, {"CEOName", ceoName},
                                         {"BizType", bizType}, {"BizClass", bizClass}, {"PostNum", postNum},
                                         {"Addr1", addr1},     {"Addr2", addr2}});
}

xb::Result<int> TaxServiceClient::UpdateUserInfo(const QString& corpNum, const QString& id, const QString& memberName,
                                                 const QString& juminNum, const QString& tel, const QString& hp,
                                                 const QString& email, const QString& grade) const
{
    // Sends the user fields as text arguments. The integer result comes back through number like
    // the other integer calls.
    return callForInt("UpdateUserInfo", {{"CorpNum", corpNum}, {"ID", id}, {"MemberName", memberName},
                                         {"JuminNum", juminNum}, {"TEL", tel}, {"HP", hp},
                                         {"Email", email},     {"Grade", grade}});
}

xb::Result<int> TaxServiceClient::UpdateUserPWD(const QString& corpNum, const QString& id, const QString& newPwd) const
{
    return callForInt("UpdateUserPWD", {{"CorpNum", corpNum}, {"ID", id}, {"newPWD", newPwd}});
}

// Read as qint64 rather than int, so a balance beyond the int range still parses.
xb::Result<qint64> TaxServiceClient::GetBalanceCostAmount(const QString& corpNum) const
{
    const char* operation = "GetBalanceCostAmount";
    const xb::Result<Answer> answer = checkedAnswer(post(operation, {{"CorpNum", corpNum}}), operation);
    if (!answer)
        return answer.status();
    return number<qint64>(answer->text, operation);
}

xb::Result<int> TaxServiceClient::GetChargeUnitCost(const QString& corpNum, int chargeCode) const
{
    // The charge code is sent as decimal text.
    return callForInt("GetChargeUnitCost", {{"CorpNum", corpNum}, {"ChargeCode", QString::number(chargeCode)}});
}

xb::Result<QString> TaxServiceClient::GetBaroBillURL(const QString& corpNum, const QString& id, const QString& pwd,
                                                     const QString& togo) const
{
    // Returns the result text untrimmed, exactly as concatenated from the answer.
    return callForText("GetBaroBillURL", {{"CorpNum", corpNum}, {"ID", id}, {"PWD", pwd}, {"TOGO", togo}});
}

xb::Result<QString> TaxServiceClient::GetCashChargeURL(const QString& corpNum, const QString& id,
                                                       const QString& pwd) const
{
    return callForText("GetCashChargeURL", {{"CorpNum", corpNum}, {"ID", id}, {"PWD", pwd}});
}

xb::Result<QString> TaxServiceClient::GetLoginURL(const QString& corpNum, const QString& id, const QString& pwd) const
{
    return callForText("GetLoginURL", {{"CorpNum", corpNum}, {"ID", id}, {"PWD", pwd}});
}

xb::Result<QString> TaxServiceClient::GetCertificateExpireDate(const QString& corpNum) const
{
    // Returns the date as the service's raw text; it is not parsed here.
    return callForText("GetCertificateExpireDate", {{"CorpNum", corpNum}});
}

xb::Result<QString> TaxServiceClient::GetCertificateRegistURL(const QString& corpNum, const QString& id,
                                                              const QString& pwd) const
{
    return callForText("GetCertificateRegistURL", {{"CorpNum", corpNum}, {"ID", id}, {"PWD", pwd}});
}

xb::Result<QString> TaxServiceClient::GetJicInRegistURL(const QString& corpNum, const QString& userId,
                                                        const QString& pwd) const
{
    return callForText("GetJicInRegistURL", {{"CorpNum", corpNum}, {"UserID", userId}, {"PWD", pwd}});
}

} // namespace nq
