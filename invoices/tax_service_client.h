// The client of the electronic tax-invoice service: SOAP 1.1, document/literal, over
// HttpPost (platform/http_post.h). Each operation is one element in the service's
// namespace with its arguments as child elements in the service's order, the partner
// key CERTKEY first; the SOAPAction is the namespace followed by the operation's name.
// The operations and types are written here by hand from the service's published
// interface: no WSDL is fetched or parsed at run time (one request less per call, and
// nothing the service sends can change what we send).
//
// Every call answers with the service's result or an error value whose Korean message
// says what went wrong: no address set (nothing is sent), no connection, a time-out,
// a SOAP fault (its text), an HTTP status other than 200, or an answer that does not
// read. An error never reads as the number 0. The client has no window and keeps no
// state between calls; nothing here logs a request or an answer, for they carry the
// account's password and the partner key.
//
//     TaxServiceClient service;                       // settings of this PC
//     xb::Result<int> member = service.CheckCorpIsMember(no, no);
//     if (!member) ShowMessageOK(QString::fromStdString(member.message()));
#pragma once

#include "platform/http_post.h"
#include "xbase/result.h"

#include <QString>
#include <QVector>

namespace nq {

// The four types of the service, each property in the order the service publishes it.
struct InvoiceParty {
    QString ContactID, CorpNum, MgtNum, CorpName, TaxRegID, CEOName, Addr, BizClass, BizType, ContactName, TEL, HP,
        Email;
};

struct TaxInvoiceTradeLineItem {
    QString PurchaseExpiry, Name, Information, ChargeableUnit, UnitPrice, Amount, Tax, Description;
};

// The broker party of the service's type is never used and never sent.
struct TaxInvoice {
    QString InvoiceKey;
    InvoiceParty InvoicerParty;
    InvoiceParty InvoiceeParty;
    QString InvoiceeASPEmail;
    int IssueDirection = 0;
    int TaxInvoiceType = 0;
    int TaxType = 0;
    int TaxCalcType = 0;
    int PurposeType = 0;
    QString ModifyCode, Kwon, Ho, SerialNum, Cash, ChkBill, Note, Credit, WriteDate, AmountTotal, TaxTotal,
        TotalAmount, Remark1, Remark2, Remark3;
    QVector<TaxInvoiceTradeLineItem> TaxInvoiceTradeLineItems;   // ArrayOfTaxInvoiceTradeLineItem
};

struct TaxInvoiceState {
    QString MgtKey, Remark1, Remark2;
    int BarobillState = 0;
    QString InvoiceKey;
    int IsOpened = 0;
    int NTSSendState = 0;
    QString NTSSendKey, NTSSendResult, NTSSendDT, NTSResultDT;
};

// Where the service is and how long a call may take. From section WEB of this PC's
// KVUSER.INI (keys in platform/web_hosts.h).
struct TaxServiceSettings {
    QString url;         // the endpoint, ".../TI.asmx"; empty: no call is made
    QString ns;          // the target namespace; by default the endpoint's scheme and host + "/"
    QString certKey;     // the partner access key
    QString ftpHost;     // the FTP server of the attachments
    int ftpPort = 0;
    HttpTimeouts timeouts;
};

TaxServiceSettings ReadTaxServiceSettings();

// The namespace the service is published under when none is set: "scheme://host[:port]/".
QString DefaultTaxServiceNamespace(const QString& url);

inline constexpr const char* kNoTaxServiceUrl = "전자세금계산서 서비스 주소가 설정되지 않았습니다.";
// The first line of the message of a call that got no answer at all.
inline constexpr const char* kTaxServiceUnreachable = "전자세금계산서 서비스와 통신하지 못했습니다.";

class TaxServiceClient {
public:
    explicit TaxServiceClient(TaxServiceSettings settings = ReadTaxServiceSettings());

    const TaxServiceSettings& settings() const { return settings_; }

    xb::Result<int> CheckMgtNumIsExists(const QString& corpNum, const QString& mgtKey) const;
    xb::Result<int> RegistTaxInvoice(const QString& corpNum, const TaxInvoice& invoice) const;
    xb::Result<int> UpdateTaxInvoice(const QString& corpNum, const TaxInvoice& invoice) const;
    xb::Result<int> DeleteTaxInvoice(const QString& corpNum, const QString& mgtKey) const;
    xb::Result<int> AttachFileByFTP(const QString& corpNum, const QString& mgtKey, const QString& fileName,
                                    const QString& displayFileName) const;
    xb::Result<TaxInvoiceState> GetTaxInvoiceState(const QString& corpNum, const QString& mgtKey) const;
    xb::Result<QString> GetErrString(int errCode) const;
    xb::Result<int> CheckCorpIsMember(const QString& corpNum, const QString& checkCorpNum) const;

    struct CorpRegistration {
        QString CorpNum, CorpName, CEOName, BizType, BizClass, PostNum, Addr1, Addr2, MemberName, JuminNum, ID, PWD,
            Grade, TEL, HP, Email;
    };
    xb::Result<int> RegistCorp(const CorpRegistration& corp) const;
    xb::Result<int> UpdateCorpInfo(const QString& corpNum, const QString& corpName, const QString& ceoName,
                                   const QString& bizType, const QString& bizClass, const QString& postNum,
                                   const QString& addr1, const QString& addr2) const;
    xb::Result<int> UpdateUserInfo(const QString& corpNum, const QString& id, const QString& memberName,
                                   const QString& juminNum, const QString& tel, const QString& hp,
                                   const QString& email, const QString& grade) const;
    xb::Result<int> UpdateUserPWD(const QString& corpNum, const QString& id, const QString& newPwd) const;
    xb::Result<qint64> GetBalanceCostAmount(const QString& corpNum) const;
    xb::Result<int> GetChargeUnitCost(const QString& corpNum, int chargeCode) const;
    xb::Result<QString> GetBaroBillURL(const QString& corpNum, const QString& id, const QString& pwd,
                                       const QString& togo) const;
    xb::Result<QString> GetCashChargeURL(const QString& corpNum, const QString& id, const QString& pwd) const;
    xb::Result<QString> GetLoginURL(const QString& corpNum, const QString& id, const QString& pwd) const;
    xb::Result<QString> GetCertificateExpireDate(const QString& corpNum) const;
    xb::Result<QString> GetCertificateRegistURL(const QString& corpNum, const QString& id, const QString& pwd) const;
    xb::Result<QString> GetJicInRegistURL(const QString& corpNum, const QString& userId, const QString& pwd) const;

    // One argument of an operation: a text, or the invoice.
    struct Argument {
        const char* name;
        QString text;
        const TaxInvoice* invoice = nullptr;
    };

private:
    // The text of <operation>Result, after the checks every call shares.
    xb::Result<QString> callForText(const char* operation, const QVector<Argument>& arguments) const;
    xb::Result<int> callForInt(const char* operation, const QVector<Argument>& arguments) const;
    xb::Result<QByteArray> post(const char* operation, const QVector<Argument>& arguments) const;

    TaxServiceSettings settings_;
};

} // namespace nq
