/*
 * Checks that the tax service client writes each SOAP request exactly as the service expects,
 * reads each kind of answer, turns every failure into an error with a readable message, and reads
 * its settings from the program folder. A SoapPeer stands in for the service. It records each
 * request's path, headers and body, and answers with whatever result, fault, raw reply, delay or
 * dropped connection the test has registered for an operation. Expected bodies are built by hand
 * with golden(), party(), goldenLine() and goldenInvoice(), while invoice() builds the matching
 * TaxInvoice value. Both sides pass through canonicalXml before they are compared.
 */
#include "invoices/tax_service_client.h"

#include "platform/web_hosts.h"
#include "support/soap_peer.h"
#include "support/temp_program_folder.h"

#include <functional>

#include <gtest/gtest.h>

using namespace nq;
using namespace nq::test;

namespace {

// Every golden envelope carries this key in CERTKEY, so the comparisons hold only if a client
// built from peer.settings() sends this same key.
const QByteArray kKey = nq::web::DefaultEtaxCertKey;

// A request as the service expects it, written out by hand: the envelope, the
// operation in the service's namespace and its arguments after CERTKEY.
QByteArray golden(const QByteArray& operation, const QByteArray& arguments)
{
    // Each case's arguments end with "\n" so that the closing tag starts its own line, the same
    // shape as the hand-written envelope; the client's body and this text both go through
    // canonicalXml before comparison.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\">\n"
           "  <s:Body>\n"
           "    <" + operation + " xmlns=\"http://ws.example.test/\">\n"
           "      <CERTKEY>" + kKey + "</CERTKEY>\n" + arguments +
           "    </" + operation + ">\n"
           "  </s:Body>\n"
           "</s:Envelope>\n";
}

// Children come in a fixed order: ContactID, CorpNum, MgtNum, CorpName, an always-empty TaxRegID,
// CEOName, then whatever markup `rest` holds; values must already be XML-escaped by the caller.
QByteArray party(const QByteArray& element, const QByteArray& contactId, const QByteArray& corpNum,
                 const QByteArray& mgtNum, const QByteArray& corpName, const QByteArray& ceo, const QByteArray& rest)
{
    return "<" + element + "><ContactID>" + contactId + "</ContactID><CorpNum>" + corpNum + "</CorpNum><MgtNum>" +
           mgtNum + "</MgtNum><CorpName>" + corpName + "</CorpName><TaxRegID/><CEOName>" + ceo + "</CEOName>" + rest +
           "</" + element + ">";
}

// Line n carries ChargeableUnit n, UnitPrice 1000, Amount n*1000 and Tax n*100, e.g. n=3 gives
// Amount 3000 and Tax 300; the Information text is the escaped form of "규격 & <A>" from invoice().
QByteArray goldenLine(int n)
{
    const QByteArray i = QByteArray::number(n);
    return "<TaxInvoiceTradeLineItem><PurchaseExpiry>20240105</PurchaseExpiry><Name>품목" + i +
           "</Name><Information>규격 &amp; &lt;A&gt;</Information><ChargeableUnit>" + i +
           "</ChargeableUnit><UnitPrice>1000</UnitPrice><Amount>" + QByteArray::number(n * 1000) +
           "</Amount><Tax>" + QByteArray::number(n * 100) + "</Tax><Description/></TaxInvoiceTradeLineItem>";
}

QByteArray goldenInvoice(int lines)
{
    // With lines=0 the loop adds nothing and the invoice ends with an empty
    // TaxInvoiceTradeLineItems element.
    QByteArray items;
    for (int n = 1; n <= lines; ++n)
        items += goldenLine(n);
    // The totals stay 10000, 1000 and 11000 whatever the line count. The invoicee's empty
    // ContactID and MgtNum, its escaped name and the trailing space in "부산 " must all come out
    // exactly as invoice() sets them.
    return "<Invoice><InvoiceKey/>" +
           party("InvoicerParty", "ABCD", "1234567890", "zt240105123456789", "우리&amp;회사", "홍길동",
                 "<Addr>서울 중구</Addr><BizClass>소프트웨어</BizClass><BizType>서비스</BizType>"
                 "<ContactName>담당</ContactName><TEL>02-123-4567</TEL><HP>010-1111-2222</HP>"
                 "<Email>a@b.kr</Email>") +
           party("InvoiceeParty", "", "2223344444", "", "&lt;주&gt; &quot;상사&quot;", "김대표",
                 "<Addr>부산 </Addr><BizClass>도소매</BizClass><BizType>상업</BizType><ContactName/>"
                 "<TEL/><HP/><Email/>") +
           "<InvoiceeASPEmail/><IssueDirection>1</IssueDirection><TaxInvoiceType>1</TaxInvoiceType>"
           "<TaxType>1</TaxType><TaxCalcType>1</TaxCalcType><PurposeType>2</PurposeType><ModifyCode/>"
           "<Kwon/><Ho/><SerialNum>0000000012</SerialNum><Cash/><ChkBill/><Note>11000</Note><Credit/>"
           "<WriteDate>20240105</WriteDate><AmountTotal>10000</AmountTotal><TaxTotal>1000</TaxTotal>"
           "<TotalAmount>11000</TotalAmount><Remark1>비고 &amp; 메모</Remark1><Remark2/><Remark3/>"
           "<TaxInvoiceTradeLineItems>" + items + "</TaxInvoiceTradeLineItems></Invoice>\n";
}

// Must stay field for field in step with goldenInvoice(): any change to one needs the same change
// to the other, or the RegistTaxInvoice and UpdateTaxInvoice cases fail.
TaxInvoice invoice(int lines)
{
    TaxInvoice t;
    // Aggregate order matches the golden party: ContactID, CorpNum, MgtNum, CorpName, empty
    // TaxRegID, CEOName, Addr, BizClass, BizType, ContactName, TEL, HP, Email.
    t.InvoicerParty = {"ABCD", "1234567890", "zt240105123456789", "우리&회사", {}, "홍길동", "서울 중구",
                       "소프트웨어", "서비스", "담당", "02-123-4567", "010-1111-2222", "a@b.kr"};
    t.InvoiceeParty.CorpNum = "2223344444";
    t.InvoiceeParty.CorpName = "<주> \"상사\"";
    t.InvoiceeParty.CEOName = "김대표";
    t.InvoiceeParty.Addr = "부산 ";
    t.InvoiceeParty.BizClass = "도소매";
    t.InvoiceeParty.BizType = "상업";
    // The chained assignment sets all four fields to 1, which the golden text expects as
    // IssueDirection, TaxInvoiceType, TaxType and TaxCalcType.
    t.IssueDirection = t.TaxInvoiceType = t.TaxType = t.TaxCalcType = 1;
    t.PurposeType = 2;
    t.SerialNum = "0000000012";
    t.Note = "11000";
    t.WriteDate = "20240105";
    t.AmountTotal = "10000";
    t.TaxTotal = "1000";
    t.TotalAmount = "11000";
    t.Remark1 = "비고 & 메모";
    // Each line is built from the same n as goldenLine(n), including the raw "&" and "<A>" that
    // the client has to escape.
    for (int n = 1; n <= lines; ++n)
        t.TaxInvoiceTradeLineItems.push_back({"20240105", QStringLiteral("품목%1").arg(n), "규격 & <A>",
                                              QString::number(n), "1000", QString::number(n * 1000),
                                              QString::number(n * 100), {}});
    return t;
}

} // namespace

TEST(TaxServiceClient, EveryOperationSendsTheRequestTheServiceExpects)
{
    SoapPeer peer;
    const TaxServiceClient client(peer.settings());
    // The password "pa<ss>" and the name "우리&회사" check that RegistCorp escapes the values of every
    // field, not only the invoice's.
    TaxServiceClient::CorpRegistration corp{"1234567890", "우리&회사", "홍길동", "서비스", "소프트웨어", "100-011",
                                            "서울 중구", "1층", "담당", "8001011234567", "ABCD", "pa<ss>",
                                            "담당자", "02-123-4567", "010-1111-2222", "a@b.kr"};
    // Each operation appears once in the table, which is what lets the loop expect exactly one
    // recorded body per operation name.
    struct Case {
        QByteArray operation;
        std::function<bool()> call;
        QByteArray arguments;
    } cases[] = {
        {"CheckMgtNumIsExists", [&] { return client.CheckMgtNumIsExists("1234567890", "zt1").ok(); },
         "<CorpNum>1234567890</CorpNum><MgtKey>zt1</MgtKey>\n"},
        {"RegistTaxInvoice", [&] { return client.RegistTaxInvoice("1234567890", invoice(1)).ok(); },
         "<CorpNum>1234567890</CorpNum>\n" + goldenInvoice(1)},
        {"UpdateTaxInvoice", [&] { return client.UpdateTaxInvoice("1234567890", invoice(20)).ok(); },
         "<CorpNum>1234567890</CorpNum>\n" + goldenInvoice(20)},
        {"DeleteTaxInvoice", [&] { return client.DeleteTaxInvoice("1234567890", "zt2").ok(); },
         "<CorpNum>1234567890</CorpNum><MgtKey>zt2</MgtKey>\n"},
        {"AttachFileByFTP", [&] { return client.AttachFileByFTP("1234567890", "zt3", "zt3", "거래내역서.txt").ok(); },
         "<CorpNum>1234567890</CorpNum><MgtKey>zt3</MgtKey><FileName>zt3</FileName>"
         "<DisplayFileName>거래내역서.txt</DisplayFileName>\n"},
        {"GetTaxInvoiceState", [&] { return client.GetTaxInvoiceState("1234567890", "zt4").ok(); },
         "<CorpNum>1234567890</CorpNum><MgtKey>zt4</MgtKey>\n"},
        {"GetErrString", [&] { return client.GetErrString(-10002).ok(); }, "<ErrCode>-10002</ErrCode>\n"},
        {"CheckCorpIsMember", [&] { return client.CheckCorpIsMember("1234567890", "1234567890").ok(); },
         "<CorpNum>1234567890</CorpNum><CheckCorpNum>1234567890</CheckCorpNum>\n"},
        {"RegistCorp", [&] { return client.RegistCorp(corp).ok(); },
         "<CorpNum>1234567890</CorpNum><CorpName>우리&amp;회사</CorpName><CEOName>홍길동</CEOName>"
         "<BizType>서비스</BizType><BizClass>소프트웨어</BizClass><PostNum>100-011</PostNum>"
         "<Addr1>서울 중구</Addr1><Addr2>1층</Addr2><MemberName>담당</MemberName><JuminNum>8001011234567</JuminNum>"
         "<ID>ABCD</ID><PWD>pa&lt;ss&gt;</PWD><Grade>담당자</Grade><TEL>02-123-4567</TEL><HP>010-1111-2222</HP>"
         "<Email>a@b.kr</Email>\n"},
        {"UpdateCorpInfo",
         [&] {
             // The empty last argument must be sent as an empty Addr2 element, not left out.
             return client.UpdateCorpInfo("1234567890", "회사", "대표", "업태", "종목", "100-011", "주소1", "").ok();
         },
         "<CorpNum>1234567890</CorpNum><CorpName>회사</CorpName><CEOName>대표</CEOName><BizType>업태</BizType>"
         "<BizClass>종목</BizClass><PostNum>100-011</PostNum><Addr1>주소1</Addr1><Addr2/>\n"},
        {"UpdateUserInfo",
         [&] {
             return client.UpdateUserInfo("1234567890", "ABCD", "담당", "8001011234567", "02", "010", "e@x", "담당자")
                 .ok();
         },
         "<CorpNum>1234567890</CorpNum><ID>ABCD</ID><MemberName>담당</MemberName><JuminNum>8001011234567</JuminNum>"
         "<TEL>02</TEL><HP>010</HP><Email>e@x</Email><Grade>담당자</Grade>\n"},
        {"UpdateUserPWD", [&] { return client.UpdateUserPWD("1234567890", "ABCD", "new&pw").ok(); },
         "<CorpNum>1234567890</CorpNum><ID>ABCD</ID><newPWD>new&amp;pw</newPWD>\n"},
        {"GetBalanceCostAmount", [&] { return client.GetBalanceCostAmount("1234567890").ok(); },
         "<CorpNum>1234567890</CorpNum>\n"},
        {"GetChargeUnitCost", [&] { return client.GetChargeUnitCost("1234567890", 11).ok(); },
         "<CorpNum>1234567890</CorpNum><ChargeCode>11</ChargeCode>\n"},
        {"GetBaroBillURL", [&] { return client.GetBaroBillURL("1234567890", "ABCD", "pw", "SALESBOX").ok(); },
         "<CorpNum>1234567890</CorpNum><ID>ABCD</ID><PWD>pw</PWD><TOGO>SALESBOX</TOGO>\n"},
        {"GetCashChargeURL", [&] { return client.GetCashChargeURL("1234567890", "ABCD", "pw").ok(); },
         "<CorpNum>1234567890</CorpNum><ID>ABCD</ID><PWD>pw</PWD>\n"},
        {"GetLoginURL", [&] { return client.GetLoginURL("1234567890", "ABCD", "pw").ok(); },
         "<CorpNum>1234567890</CorpNum><ID>ABCD</ID><PWD>pw</PWD>\n"},
        {"GetCertificateExpireDate", [&] { return client.GetCertificateExpireDate("1234567890").ok(); },
         "<CorpNum>1234567890</CorpNum>\n"},
        {"GetCertificateRegistURL", [&] { return client.GetCertificateRegistURL("1234567890", "ABCD", "pw").ok(); },
         "<CorpNum>1234567890</CorpNum><ID>ABCD</ID><PWD>pw</PWD>\n"},
        {"GetJicInRegistURL", [&] { return client.GetJicInRegistURL("1234567890", "ABCD", "pw").ok(); },
         "<CorpNum>1234567890</CorpNum><UserID>ABCD</UserID><PWD>pw</PWD>\n"},
    };
    // Cases run in order against one peer, and each registers its answer just before its call.
    for (const Case& c : cases) {
        // GetTaxInvoiceState answers with a structure that needs a BarobillState element; every
        // other operation gets the plain result "1".
        peer.result(c.operation, c.operation == "GetTaxInvoiceState" ? "<BarobillState>1000</BarobillState>" : "1");
        EXPECT_TRUE(c.call()) << c.operation.constData();
        const QVector<QByteArray> bodies = peer.bodiesOf(c.operation);
        // A count other than one means the client sent the operation twice or not at all, so the
        // body check below would be meaningless and the case stops here.
        ASSERT_EQ(bodies.size(), 1) << c.operation.constData();
        EXPECT_EQ(canonicalXml(bodies[0]).toStdString(),
                  canonicalXml(golden(c.operation, c.arguments)).toStdString())
            << c.operation.constData();
    }
    const auto requests = peer.requests();
    // The total equals the case count only if no call made a hidden extra request.
    ASSERT_EQ(requests.size(), std::size(cases));
    for (const auto& r : requests) {
        // Every request goes to the same endpoint path with the same content type, whatever the
        // operation.
        EXPECT_EQ(r.headers.value("content-type"), "text/xml; charset=utf-8");
        EXPECT_EQ(r.path, "/TI.asmx");
    }
    // The body is UTF-8 as the header says: Korean goes as its UTF-8 bytes.
    EXPECT_TRUE(peer.bodiesOf("RegistCorp").at(0).contains("\xED\x99\x8D\xEA\xB8\xB8\xEB\x8F\x99"));   // 홍길동
}

// Covers a negative number, a count past the 32-bit int range, escaped text, a structured state
// and an empty string.
TEST(TaxServiceClient, ReadsEachKindOfAnswer)
{
    SoapPeer peer;
    const TaxServiceClient client(peer.settings());
    peer.result("CheckCorpIsMember", "-2");
    // 12000000000 is larger than 2147483647, so the client has to read the balance as a 64-bit
    // value.
    peer.result("GetBalanceCostAmount", "12000000000");
    // The entity in the answer must come back decoded as a plain "&".
    peer.result("GetErrString", "인증서가 없습니다 &amp; 확인");
    // Fields are read by element name, so the self-closed Remark1 and the order of the elements do
    // not matter.
    peer.result("GetTaxInvoiceState",
                "<MgtKey>zt1</MgtKey><Remark1 /><BarobillState>3011</BarobillState><IsOpened>1</IsOpened>"
                "<NTSSendState>3</NTSSendState><NTSSendKey>K</NTSSendKey>");
    peer.result("GetLoginURL", "");

    EXPECT_EQ(*client.CheckCorpIsMember("1", "1"), -2);
    EXPECT_EQ(*client.GetBalanceCostAmount("1"), 12000000000LL);
    EXPECT_EQ(*client.GetErrString(-1), QStringLiteral("인증서가 없습니다 & 확인"));
    const auto state = client.GetTaxInvoiceState("1", "zt1");
    ASSERT_TRUE(state.ok()) << state.message();
    EXPECT_EQ(state->BarobillState, 3011);
    EXPECT_EQ(state->MgtKey, "zt1");
    EXPECT_EQ(state->IsOpened, 1);
    EXPECT_EQ(state->NTSSendKey, "K");
    // An empty result is a success holding an empty string, not an error.
    EXPECT_EQ(*client.GetLoginURL("1", "a", "b"), QString());
}

// Each case must yield a failed status whose message contains the expected text.
TEST(TaxServiceClient, EveryFailureIsAnErrorWithItsMessageNeverTheNumberZero)
{
    SoapPeer peer;
    TaxServiceSettings settings = peer.settings();
    peer.fault("CheckCorpIsMember", "Server was unable to process request. ---&gt; 잘못된 인증키");
    // Raw replies bypass the SOAP envelope: here an HTML error page with status 500, and below an
    // envelope cut off mid-document.
    peer.raw("GetChargeUnitCost", "<html>Internal Server Error</html>", 500);
    peer.raw("GetBalanceCostAmount",
             "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
             "<GetBalanceCostAmountResponse>",
             200);
    // The third argument holds this answer back, and the time-out case relies on that delay.
    peer.result("DeleteTaxInvoice", "0", 2500);
    peer.result("UpdateUserPWD", "<Other>1</Other>");
    peer.raw("UpdateCorpInfo", "<?xml version=\"1.0\"?><a/>", 200);
    // The peer closes the connection without any reply for this operation.
    peer.dropThen("GetCertificateExpireDate", "");

    // The refused and unset settings are copies of the peer's settings that differ only in url.
    const TaxServiceClient client(settings);
    TaxServiceSettings refused = settings;
    // refusedPort() supplies a port where nothing listens, so this client never reaches the peer.
    refused.url = QStringLiteral("http://127.0.0.1:%1/TI.asmx").arg(refusedPort());
    TaxServiceSettings unset = settings;
    unset.url.clear();
    struct Case {
        const char* name;
        std::function<xb::Status()> call;
        const char* message;
    } cases[] = {
        {"fault", [&] { return client.CheckCorpIsMember("1", "1").status(); }, "잘못된 인증키"},
        {"HTTP 500", [&] { return client.GetChargeUnitCost("1", 1).status(); }, "(HTTP 500)"},
        // What happened in Korean; the library's words only after it, as a detail.
        {"cut XML", [&] { return client.GetBalanceCostAmount("1").status(); },
         "응답이 중간에 끊겨 읽을 수 없습니다. (상세: Premature end of document"},
        {"dropped", [&] { return client.GetCertificateExpireDate("1").status(); },
         "서버가 요청을 받은 뒤 아무 응답 없이 연결을 끊었습니다. (상세: Server returned nothing"},
        {"refused", [&] { return TaxServiceClient(refused).DeleteTaxInvoice("1", "k").status(); }, "연결할 수 없습니다"},
        {"unknown path", [&] { return client.CheckMgtNumIsExists("1", "k").status(); }, "(HTTP 404)"},
        {"result not a number", [&] {
             // The answer is registered only when this case runs, so the earlier "unknown path"
             // case still finds nothing for CheckMgtNumIsExists and gets a 404.
             peer.result("CheckMgtNumIsExists", "abc");
             return client.CheckMgtNumIsExists("1", "k").status();
         }, "숫자가 아닙니다"},
        {"no result element", [&] { return client.UpdateUserPWD("1", "a", "b").status(); }, "숫자가 아닙니다"},
        {"no response element", [&] { return client.UpdateCorpInfo("1", "", "", "", "", "", "", "").status(); },
         "결과가 없습니다"},
        // Last of the peer's: it holds the answer back past the client's time-out.
        {"time-out", [&] { return client.DeleteTaxInvoice("1", "k").status(); }, "제한 시간"},
        {"no address", [&] { return TaxServiceClient(unset).CheckCorpIsMember("1", "1").status(); },
         kNoTaxServiceUrl},
    };
    for (const Case& c : cases) {
        const xb::Status status = c.call();
        EXPECT_FALSE(status.ok()) << c.name;
        // Messages are matched as substrings, so the library detail that follows a Korean message
        // may change without breaking the test.
        EXPECT_NE(status.message().find(c.message), std::string::npos) << c.name << ": " << status.message();
    }
    // With no address, nothing was sent.
    EXPECT_EQ(peer.requests().size(), std::size(cases) - 2);
}

// Reads the settings with no settings file present, then with one written.
TEST(TaxServiceClient, SettingsComeFromThisPcWithTheDefaultsOfTheService)
{
    // The temporary program folder starts with no KVUSER.INI, so the first read shows the
    // defaults.
    TempProgramFolder program;
    TaxServiceSettings none = ReadTaxServiceSettings();
    EXPECT_EQ(none.url, "");
    EXPECT_EQ(none.certKey, web::DefaultEtaxCertKey);
    // Without a settings file the url stays empty, the key falls back to the default, and the FTP
    // port is 9030.
    EXPECT_EQ(none.ftpPort, 9030);
    program.writeSettings("KVUSER.INI", "[WEB]\nEtaxUrl=https://ws.example.kr/TI.asmx\nEtaxFtpHost=ftp.example.kr\n"
                                        "EtaxCertKey=11111111-2222-3333-4444-555555555555\n");
    TaxServiceSettings set = ReadTaxServiceSettings();
    EXPECT_EQ(set.url, "https://ws.example.kr/TI.asmx");
    // ns is not written in the file; it is derived from EtaxUrl by DefaultTaxServiceNamespace.
    EXPECT_EQ(set.ns, "https://ws.example.kr/");
    EXPECT_EQ(set.certKey, "11111111-2222-3333-4444-555555555555");
    EXPECT_EQ(set.ftpHost, "ftp.example.kr");
    // The time-outs are not in the file, so 10 and 60 are the defaults.
    EXPECT_EQ(set.timeouts.connectSeconds, 10);
    EXPECT_EQ(set.timeouts.totalSeconds, 60);

    EXPECT_EQ(DefaultTaxServiceNamespace("https://ws.example.kr/TI.asmx"), "https://ws.example.kr/");
    EXPECT_EQ(DefaultTaxServiceNamespace("http://127.0.0.1:8080/x/TI.asmx"), "http://127.0.0.1:8080/");
    EXPECT_EQ(DefaultTaxServiceNamespace(""), "");
}
