// Sending register documents to the e-invoice service, against a real SOAP peer and
// a real FTP server on 127.0.0.1: what each record holds after a run, the invoice the
// service receives, the attached statement's bytes, the state check and the link
// cancel, and the faults: refused keys, a failed attachment, another seat's lock, a
// service that stops answering.
#include "common/data/invoice_tables.h"
#include "common/data/locked_write.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "invoices/etax_sending.h"
#include "platform/clock.h"
#include "platform/text.h"
#include "support/ftp_peer.h"
#include "support/seats.h"
#include "support/soap_peer.h"
#include "support/table_fixture.h"
#include "xbase/environment.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace nq {
namespace {

using test::SoapPeer;

// Builds one line dated 2024.05.01 with supply = price × quantity and VAT a tenth of it, rounded
// down by integer division. item("가", 1000, 1) gives 1000 and 100, and a price of 1 gives VAT 0. A
// VAT-included line gets VAT 1000 whatever its supply.
RegisterLine item(const QString& name, long long price, long long quantity, bool vatIncluded = false)
{
    RegisterLine l;
    l.date = QStringLiteral("2024.05.01");
    l.item = name;
    l.spec = QStringLiteral("규격");
    l.price = price;
    l.quantity = quantity;
    l.supply = price * quantity;
    l.vat = vatIncluded ? 1000 : l.supply / 10;
    l.vatIncluded = vatIncluded;
    return l;
}

// A document as these tests write it. By default it is in the to-send state, of kind 청구, with no
// key, one line of 1000 and no mark; a mark of "M" is what the filter in the first test picks.
struct Doc {
    QString number;
    QString state = QString::fromUtf8(kStateToSend);
    QString kind = QStringLiteral("청구");
    QString key;
    QVector<RegisterLine> lines = {item("가", 1000, 1)};
    QString payment;
    QString mark;
};

class Sending : public test::DataFolderTest {
protected:
    // Creates the same two tables as the register fixture. run() and record() set whatever order
    // or filter they need themselves. With SGS_DETOK "Y", each register line becomes one trade
    // line, as the line counts below show.
    void SetUp() override
    {
        DataFolderTest::SetUp();
        test::createTable(dataDir() + "/KVTAX.DBF", registerHeaderFields());
        test::createTable(dataDir() + "/KVTAXB.DBF", registerLineFields());
        ASSERT_TRUE(OpenTableKVTAX(dataDir(), headers, true, false).ok());
        ASSERT_TRUE(OpenTableKVTAXB(dataDir(), lines, true, false).ok());
        account.No = "123-45-67890";
        account.Id = "uploader";
        account.Pw = "secret";
        settings.SGS_DETOK = "Y";
        docs.setPath(dataDir() + "/DOC");
        QDir().mkpath(docs.path());
    }

    void add(const Doc& d)
    {
        QVector<std::optional<RegisterLine>> rows;
        for (const RegisterLine& l : d.lines)
            rows << l;
        // Header totals are summed from the lines, and a VAT-included line's VAT is taken out of
        // its supply. item("포함", 3666, 3, true) stores supply 10998 and VAT 1000, which gives a
        // header supply of 9998.
        long long supply = 0, vat = 0;
        for (const RegisterLine& l : d.lines) {
            supply += l.vatIncluded ? l.supply - l.vat : l.supply;
            vat += l.vat;
        }
        const QString n = DocumentNumber(d.number);
        const SaveOutcome out = SaveInvoice(headers, lines, {true, n, n, rows, [&](QtTable& t) -> xb::Status {
            // The first field that cannot be set ends the callback with its status.
            for (const auto& [f, v] : FieldTexts{{"KVTAX02", "2024.05.03"}, {"KVTAX04", "222-33-44444"},
                                                 {"KVTAX05", "가나상사"}, {"KVTAX06", "김대표"},
                                                 {"KVTAX21", d.kind}, {"KVTAX23", d.payment},
                                                 {"KVTAX28", d.key}, {"KVTAX29", d.state}, {"KVTAX99", d.mark}})
                if (xb::Status s = t.setText(f, v); !s)
                    return s;
            if (xb::Status s = t.setInteger("KVTAX13", supply); !s)
                return s;
            if (xb::Status s = t.setInteger("KVTAX14", vat); !s)
                return s;
            return t.setInteger("KVTAX15", supply + vat);
        }});
        ASSERT_TRUE(out.status.ok()) << out.status.message();
    }

    // "state|key|result" of the document.
    QString record(const QString& number)
    {
        // A filter left by an earlier run() could hide the document, so it is cleared before the
        // lookup.
        headers.clearFilter();
        // The number must be one that add() stored; the found record is used directly.
        const std::uint32_t at = *FindDocument(headers, DocumentNumber(number));
        EXPECT_TRUE(headers.go(at).ok());
        return headers.trimmed("KVTAX29") + "|" + headers.trimmed("KVTAX28") + "|" + headers.trimmed("KVTAX27");
    }

    // After the KVTAX01 order and the filter are set, TargetRecords lists the records that
    // SendTargets walks. The default filter carries no mark and no extra condition.
    SendRun run(const TaxServiceClient& client, const QString& filter = TargetFilter({}, 0, {}, 0))
    {
        EXPECT_TRUE(headers.setOrder("KVTAX01").ok());
        EXPECT_TRUE(headers.setFilter(filter).ok());
        const std::vector<std::uint32_t> targets = TargetRecords(headers);
        const InvoiceSender sender(client, account, settings, attachment);
        return SendTargets(headers, lines, targets, sender);
    }

    // Puts the header table on the document, then collects the document with its lines and builds
    // the invoice under key zt1; change selects the form for a changed document.
    TaxInvoice collected(const QString& number, bool change)
    {
        EXPECT_TRUE(headers.go(*FindDocument(headers, DocumentNumber(number))).ok());
        const xb::Result<CollectedInvoice> c = CollectInvoice(lines, headers, settings);
        EXPECT_TRUE(c.ok());
        return BuildTaxInvoice(*c, account, "zt1", settings, change);
    }

    QtTable headers, lines;
    EtaxAccount account;
    SGSet settings;
    AttachmentSource attachment;
    QDir docs;
    // The clock is fixed at 2024-05-03 09:08:07.654. This gives the first new key
    // zt240503090807654 (zt, then yyMMddhhmmss and the milliseconds) and the result date
    // 2024.05.03.
    ScopedFixedClock clock{QDateTime(QDate(2024, 5, 3), QTime(9, 8, 7, 654))};
};

// "2" from CheckMgtNumIsExists lets a new key be used, and "1" from the other operations counts as
// success.
void answerEverything(SoapPeer& peer)
{
    peer.result("CheckMgtNumIsExists", "2");
    peer.result("RegistTaxInvoice", "1");
    peer.result("UpdateTaxInvoice", "1");
    peer.result("AttachFileByFTP", "1");
}

TEST_F(Sending, ARunSendsTheMarkedTargetsAndWritesStateKeyAndResult)
{
    // Only documents 2, 4 and 6 carry mark M, and 3 is statement-only. Two are sent: 2 keeps its
    // key and goes through UpdateTaxInvoice, 6 gets a new key through RegistTaxInvoice, and 4
    // stays as it was.
    add({"1"});                                                       // not marked
    add({"2", kStateToChange, "청구", "zt2405010000000", {item("나", 500, 2)}, {}, "M"});
    add({"3", kStateToSend, kKindStatementOnly, {}, {item("다", 1, 1)}, {}, "M"});   // statement only
    add({"4", kStateNotIssued, "청구", {}, {item("라", 1, 1)}, {}, "M"});
    add({"5"});                                                       // not marked
    Doc marked{"6"};
    marked.mark = "M";
    add(marked);
    SoapPeer peer;
    answerEverything(peer);
    const TaxServiceClient client(peer.settings());

    const SendRun sent = run(client, TargetFilter("M", 4, "KVTAX05 = \"x\"", 1));
    EXPECT_EQ(sent.summary(), "전송결과: 완료(2), 실패(0)");
    EXPECT_EQ(record("2"), "연동완료|zt2405010000000|2024.05.03");
    EXPECT_EQ(record("6"), "연동완료|zt240503090807654|2024.05.03");
    EXPECT_EQ(record("1"), "연동예정||");
    EXPECT_EQ(record("3"), "연동예정||");
    EXPECT_EQ(record("4"), "발행안함||");
    EXPECT_EQ(peer.bodiesOf("RegistTaxInvoice").size(), 1);
    ASSERT_EQ(peer.bodiesOf("UpdateTaxInvoice").size(), 1);
    EXPECT_TRUE(peer.bodiesOf("UpdateTaxInvoice")[0].contains("<MgtNum>zt2405010000000</MgtNum>"));
    // The statement-only document is counted apart, never a target.
    ASSERT_TRUE(headers.setFilter(StatementOnlyFilter({}, 0, {}, 0)).ok());
    EXPECT_EQ(TargetRecords(headers).size(), 1u);
}

TEST_F(Sending, TheInvoiceCarriesTheDocumentAsTheServiceWantsIt)
{
    // Lines of 1000×1, 2000×2 and 3000×3 give supply 14000 and VAT 1400, so the total 15400
    // appears as the Note. With a payment text in KVTAX23, none of Cash, ChkBill and Credit is
    // filled.
    add({"1", kStateToSend, "영수", {}, {item("가", 1000, 1), item("나", 2000, 2), item("다", 3000, 3)}, "어음"});
    add({"2", kStateToSend, "청구", {}, {item("포함", 11000 / 3, 3, true)}});
    ASSERT_TRUE(headers.go(*FindDocument(headers, DocumentNumber("2"))).ok());
    // The VAT-included line as stored: supply 11,000, VAT 1,000, quantity 3.
    ASSERT_TRUE(lines.setOrder("KVTAXB01").ok());
    ASSERT_TRUE(*lines.seek(LineKey(DocumentNumber("2"), 0)));
    // KVTAXB08 is set to 11000 on the stored line. The && chain of lock, write, unlock and commit
    // stops at the first step that fails.
    ASSERT_TRUE(lines.lockRecord() && lines.setInteger("KVTAXB08", 11000) && lines.unlockRecord() && lines.commit());

    TaxInvoice t = collected("1", false);
    EXPECT_EQ(t.PurposeType, 1);
    EXPECT_EQ(t.Note, "15400");
    EXPECT_TRUE(t.Cash.isEmpty() && t.ChkBill.isEmpty() && t.Credit.isEmpty());
    EXPECT_EQ(t.InvoiceeParty.CorpNum, "2223344444");
    EXPECT_EQ(t.InvoicerParty.MgtNum, "zt1");
    EXPECT_EQ(t.WriteDate, "20240503");
    ASSERT_EQ(t.TaxInvoiceTradeLineItems.size(), 3);
    EXPECT_EQ(t.TaxInvoiceTradeLineItems[1].PurchaseExpiry, "20240503");   // the issue date, not the line's

    // With SGS_DETOK "N", the three lines collapse into one: the first name with a count of the
    // others, quantity 1, and the totals 14000 and 1400 as unit price, amount and tax.
    settings.SGS_DETOK = "N";
    t = collected("1", false);
    ASSERT_EQ(t.TaxInvoiceTradeLineItems.size(), 1);
    const TaxInvoiceTradeLineItem s = t.TaxInvoiceTradeLineItems[0];
    EXPECT_EQ(s.Name, "가 외2건");
    EXPECT_EQ(s.ChargeableUnit + "/" + s.UnitPrice + "/" + s.Amount + "/" + s.Tax, "1/14000/14000/1400");
    // A change empties the unit values of a summary line.
    t = collected("1", true);
    EXPECT_EQ(t.TaxInvoiceTradeLineItems[0].UnitPrice + t.TaxInvoiceTradeLineItems[0].ChargeableUnit, "");

    settings.SGS_DETOK = "Y";
    // Document 2's amount is 11000 − 1000 = 10000 in every case. The unit price is the stored 3666
    // in the first and third cases, and 10000 / 3 = 3333 with ORGDAN Y and NEWDAN N.
    struct Case {
        const char* orgdan;
        const char* newdan;
        const char* price;
    } cases[] = {{"N", "N", "3666"}, {"Y", "N", "3333"}, {"N", "Y", "3666"}};
    for (const Case& c : cases) {
        settings.SGS_ORGDAN = c.orgdan;
        settings.SGS_NEWDAN = c.newdan;
        const TaxInvoiceTradeLineItem l = collected("2", false).TaxInvoiceTradeLineItems.at(0);
        EXPECT_EQ(l.Amount, "10000") << c.orgdan << c.newdan;
        EXPECT_EQ(l.UnitPrice, c.price) << c.orgdan << c.newdan;
    }

    // Values the settings hide are emptied in changes only.
    settings = SGSet{};
    settings.SGS_DETOK = "Y";
    settings.SGS_NODANS = "Y";
    settings.SGS_ZEROBUGA = "Y";
    const TaxInvoiceTradeLineItem fresh = collected("1", false).TaxInvoiceTradeLineItems.at(0);
    const TaxInvoiceTradeLineItem changed = collected("1", true).TaxInvoiceTradeLineItems.at(0);
    EXPECT_EQ(fresh.ChargeableUnit + "/" + fresh.UnitPrice, "1/1000");
    EXPECT_EQ(changed.ChargeableUnit + "/" + changed.UnitPrice + "/" + changed.Amount, "//1000");
}

TEST(SendingRemark, JoinsTheNotesTheOptionsChoose)
{
    CollectedInvoice c;
    // Both notes have spaces on each side. The expected remarks show them trimmed and, when both
    // are chosen, joined by one space.
    c.Note1 = "  하나 ";
    c.Note2 = " 둘 ";
    struct Case {
        const char* etc1;
        const char* etc2;
        const char* remark;
    } cases[] = {{"N", "Y", "둘"}, {"Y", "N", "하나"}, {"Y", "Y", "하나 둘"}, {"N", "N", ""}};
    for (const Case& k : cases) {
        EtaxAccount a;
        a.Etc1 = k.etc1;
        a.Etc2 = k.etc2;
        EXPECT_EQ(BuildTaxInvoice(c, a, "zt", SGSet{}, false).Remark1, QString::fromUtf8(k.remark)) << k.etc1 << k.etc2;
    }
}

TEST_F(Sending, RefusalsOfTheServiceFailTheDocumentWithTheirText)
{
    add({"1"});
    add({"2", kStateToChange, "청구", "zt9"});
    SoapPeer peer;
    peer.result("CheckMgtNumIsExists", "1");   // every key refused
    // GetErrString supplies the text that a refused registration or update shows in the second run
    // below.
    peer.result("GetErrString", "권한 없음");
    const TaxServiceClient client(peer.settings());
    SendRun sent = run(client);
    EXPECT_EQ(sent.summary(), "전송결과: 완료(0), 실패(2)");
    EXPECT_EQ(record("1"), "연동예정||연동번호오류(1)");
    EXPECT_EQ(record("2"), "수정예정|zt9|연동문서번호없음");
    EXPECT_EQ(peer.bodiesOf("CheckMgtNumIsExists").size(), kKeyTries + 1);

    // The same peer gets new answers for the same operations, and the records after the next run
    // show that these newer answers are the ones used.
    peer.result("CheckMgtNumIsExists", "2");
    peer.result("RegistTaxInvoice", "-10002");
    peer.result("UpdateTaxInvoice", "-10002");
    sent = run(client);
    EXPECT_EQ(record("1"), "연동예정||권한 없음");
    EXPECT_EQ(record("2"), "수정예정|zt9|권한 없음");

    // An answer that does not read fails the document with its text; the run goes on.
    peer.raw("RegistTaxInvoice", "<broken", 200);
    sent = run(client);
    EXPECT_EQ(sent.summary(), "전송결과: 완료(0), 실패(2)");
    EXPECT_TRUE(sent.stopped.isEmpty());
    EXPECT_TRUE(record("1").contains("읽을 수 없습니다")) << record("1").toStdString();
}

TEST_F(Sending, AFailedAttachmentKeepsTheKeyAndTheNextRunChangesTheSameDocument)
{
    add({"1"});
    SoapPeer peer;
    answerEverything(peer);
    // The first AttachFileByFTP answers -11001 and every later one answers 1, so only the first
    // run fails on the attachment.
    peer.results("AttachFileByFTP", {"-11001", "1"});
    peer.result("GetErrString", "파일 없음");
    TaxServiceSettings service = peer.settings();
    test::FtpPeer ftp("uploader", "wrong");   // the login is refused
    service.ftpHost = "127.0.0.1";
    service.ftpPort = ftp.port();
    const TaxServiceClient client(service);
    account.File = "Y";
    // With account.File "Y", the run uploads the statement built from template T5 and the
    // documents in docs, then asks the service to attach it.
    attachment = {true, "T5", QStringList{".C1 .F1"}, docs.path()};

    EXPECT_EQ(run(client).summary(), "전송결과: 완료(0), 실패(1)");
    // After the failed attachment, the document keeps its key and result date and moves to the
    // change state. The next run, on a later clock, therefore updates the same key instead of
    // registering again.
    EXPECT_EQ(record("1"), "수정예정|zt240503090807654|2024.05.03첨부파일 전송실패: 파일 없음");
    clock.set(QDateTime(QDate(2024, 5, 4), QTime(10, 0)));
    EXPECT_EQ(run(client).summary(), "전송결과: 완료(1), 실패(0)");
    EXPECT_EQ(record("1"), "연동완료|zt240503090807654|2024.05.04");
    EXPECT_EQ(peer.bodiesOf("RegistTaxInvoice").size(), 1);
    ASSERT_EQ(peer.bodiesOf("UpdateTaxInvoice").size(), 1);
    EXPECT_TRUE(peer.bodiesOf("UpdateTaxInvoice")[0].contains("<MgtNum>zt240503090807654</MgtNum>"));

    // Without its template the statement is not uploaded, and the send says why.
    add({"2"});
    // reset() empties the optional template lines, so the second document's result names the
    // missing form T5.
    attachment.templateLines.reset();
    run(client);
    EXPECT_EQ(record("2").section('|', 2), "2024.05.04첨부파일 전송실패: 거래명세서 양식이 누락되었습니다:  T5");
}

TEST_F(Sending, TheStatementIsUploadedUnderTheKeyInCodePage949)
{
    SoapPeer peer;
    answerEverything(peer);
    test::FtpPeer ftp;
    TaxServiceSettings service = peer.settings();
    service.ftpHost = "127.0.0.1";
    service.ftpPort = ftp.port();
    const TaxServiceClient client(service);
    account.File = "Y";
    settings.SGS_FRCOMP = "우리회사";
    // In the goldens below, each row fills only the fields it names (row 2 has no amounts), and
    // nothing after .EOF is written, so "never" must not appear.
    const QStringList form = {".NAME .FRCOMP .PYYYY.PMM.PDD",
                              ".B1  .C1      .E1    .F1          .H1",
                              ".B2  .C2      .E2",
                              ".BH  .CH      .EH",
                              "합계 .SUMMONEY    세액 .HS          공급 .FS",
                              ".EOF",
                              "never"};
    attachment = {true, "T5", form, docs.path()};

    // 5000000 × 30 gives supply 150,000,000 and VAT 15,000,000. The lines of 1 and 4 add no VAT,
    // so the totals are 150,000,005 and 165,000,005.
    add({"1", kStateToSend, "청구", {}, {item("가", 5000000, 30), item("나", 1, 1), item("다", 2, 2)}});
    EXPECT_EQ(run(client).summary(), "전송결과: 완료(1), 실패(0)");
    // The later clock gives the second document its own key, zt240503090900000.
    clock.set(QDateTime(QDate(2024, 5, 3), QTime(9, 9, 0)));
    QVector<RegisterLine> many;
    for (int i = 1; i <= 19; ++i)
        many << item(QStringLiteral("품%1").arg(i), 100, i);
    add({"2", kStateToSend, "청구", {}, many});
    EXPECT_EQ(run(client).summary(), "전송결과: 완료(1), 실패(0)");

    // The golden texts: whole amounts (a tax of 15,000,000 under "9,999,999"), and the
    // 18th and 19th lines on a second page.
    const QString page1 = "가나상사                우리회사 2024   05  03\r\n";
    const QString blankRow = "                 \r\n";
    const QString goldens[][2] = {
        {"zt240503090807654", page1 +
                                  "0503 가          30  150,000,000  15,000,000\r\n"
                                  "0503 나           1\r\n" + blankRow +
                                  "합계 165,000,005  세액 15,000,000   공급  150,000,005\r\n"},
        {"zt240503090900000", page1 +
                                  "0503 품1          1          100         10\r\n"
                                  "0503 품2          2\r\n"
                                  "0503 품17        17\r\n"
                                  "합계      20,900  세액     1,900    공급       19,000\r\n" + page1 +
                                  "0503 품18        18        1,800        180\r\n"
                                  "0503 품19        19\r\n" + blankRow +
                                  "합계      20,900  세액     1,900    공급       19,000\r\n"}};
    // Each uploaded file is named by its document's key in the FTP home. On a mismatch, the bytes
    // are shown decoded from code page 949.
    for (const auto& [key, golden] : goldens) {
        QFile file(QDir(ftp.home()).filePath(key));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << key.toStdString();
        const QByteArray bytes = file.readAll();
        EXPECT_EQ(bytes, toCp949(golden)) << fromCp949(bytes).toStdString();
    }
    EXPECT_EQ(peer.bodiesOf("AttachFileByFTP").size(), 2);
    EXPECT_TRUE(peer.bodiesOf("AttachFileByFTP")[0].contains(
        "<MgtKey>zt240503090807654</MgtKey><FileName>zt240503090807654</FileName>"
        "<DisplayFileName>거래내역서.txt</DisplayFileName>"));
}

// Each case has its own FTP server and its own document at its own minute, so every key, and the
// file checked for it, is new. In all cases the run reports success and AttachFileByFTP is still
// called; only the third case leaves a file.
TEST_F(Sending, EveryFtpFailureLeavesTheDecisionToTheService)
{
    SoapPeer peer;
    answerEverything(peer);
    account.File = "Y";
    attachment = {true, "T5", QStringList{".C1"}, docs.path()};
    // The peer's user is "uploader" with the password "secret"; "readonly" may not store.
    struct Case {
        const char* user;
        const char* password;
        bool keepHalf;
        bool uploaded;
    } cases[] = {{"uploader", "other", false, false}, {"readonly", "secret", false, false}, {"uploader", "secret", true, true}};
    int n = 0;
    for (const Case& c : cases) {
        test::FtpPeer ftp("uploader", "secret", c.keepHalf);
        account.Pw = c.password;
        TaxServiceSettings service = peer.settings();
        service.ftpHost = "127.0.0.1";
        service.ftpPort = ftp.port();
        account.Id = c.user;
        const TaxServiceClient client(service);
        const QString number = QString::number(++n);
        clock.set(QDateTime(QDate(2024, 5, 3), QTime(10, n, 0)));
        add({number});
        EXPECT_EQ(run(client).summary(), "전송결과: 완료(1), 실패(0)") << c.user << c.password;
        // The key is the middle field of record(), and a file of that name exists only when the
        // upload went through.
        EXPECT_EQ(QFile::exists(QDir(ftp.home()).filePath(record(number).section('|', 1, 1))), c.uploaded) << c.user;
        EXPECT_EQ(peer.bodiesOf("AttachFileByFTP").size(), n);
    }
}

TEST_F(Sending, AServiceThatStopsAnsweringEndsTheRunWithOneMessage)
{
    add({"1", kStateToChange, "청구", "zt1"});
    add({"2"});
    add({"3"});
    SoapPeer peer;
    answerEverything(peer);
    // Document 1 is a change and goes through UpdateTaxInvoice. Document 2's registration outlasts
    // the client's wait, which stops the run before document 3, leaving left at 1.
    peer.result("RegistTaxInvoice", "1", 3000);   // longer than the client waits
    const TaxServiceClient client(peer.settings());
    const SendRun sent = run(client);
    EXPECT_EQ(sent.summary(), "전송결과: 완료(1), 실패(1)");
    EXPECT_TRUE(sent.stopped.startsWith(kTaxServiceUnreachable)) << sent.stopped.toStdString();
    EXPECT_EQ(sent.left, 1);
    EXPECT_EQ(record("1"), "연동완료|zt1|2024.05.03");
    // The key went with the document before the call, and stays for the next send.
    EXPECT_TRUE(record("2").startsWith("연동예정|zt240503090807654|2024.05.03응답 없음: 다음 전송 때 등록 여부를 "
                                       "확인합니다.")) << record("2").toStdString();
    EXPECT_EQ(record("3"), "연동예정||");
    EXPECT_TRUE(sent.report().startsWith("보내지 못한 문서 1건:\r2: 2024.05.03응답 없음")) << sent.report().toStdString();
    EXPECT_TRUE(sent.report().endsWith("\r\r전송을 멈췄습니다. 남은 1건은 보내지 않았습니다.\r" + sent.stopped));
}

// The service takes a registration and its answer is lost: the next send asks for
// the key's state first and registers only when nothing live is held under it.
TEST_F(Sending, ALostAnswerIsAskedAboutAndNeverRegisteredTwice)
{
    const QString key = "zt240503090807654";
    struct Case {
        const char* name;
        bool dropped;                // the connection drops (else the answer does not read)
        const char* state;           // what the next send hears for the key
        const char* after;           // "state|key" after the next send
        int registrations;           // in all
    } cases[] = {
        {"held", true, "<BarobillState>1000</BarobillState>", "연동완료|zt240503090807654", 1},
        {"nothing held", false, "<BarobillState>-31000</BarobillState>", "연동완료|zt240503090807654", 2},
        {"cancelled there", false, "<BarobillState>5031</BarobillState>", "연동완료|zt240503090900000", 2},
        {"not known", true, "<BarobillState>x</BarobillState>", "연동예정|zt240503090807654", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The clock is reset in each case, so every case's document is offered the same first key,
        // zt240503090807654.
        clock.set(QDateTime(QDate(2024, 5, 3), QTime(9, 8, 7, 654)));
        // One document a case; those of the cases before are linked by now.
        const QString number = QString::number(&c - cases + 1);
        add({number});
        SoapPeer peer;
        answerEverything(peer);
        // A dropped connection stops the first run, while a broken answer only fails the document.
        // Either way the key stays on the record, and the next registration answer is 1.
        if (c.dropped)
            peer.dropThen("RegistTaxInvoice", "1");
        else
            peer.results("RegistTaxInvoice", {"<broken", "1"});
        peer.result("GetErrString", "문서 없음");
        const TaxServiceClient client(peer.settings());

        const SendRun first = run(client);
        EXPECT_EQ(first.summary(), "전송결과: 완료(0), 실패(1)");
        EXPECT_EQ(!first.stopped.isEmpty(), c.dropped);
        EXPECT_TRUE(record(number).startsWith("연동예정|" + key + "|")) << record(number).toStdString();
        // The first send never asks for a state. Only the second does, finding a key already on
        // the record.
        EXPECT_TRUE(peer.bodiesOf("GetTaxInvoiceState").isEmpty());

        // In the second run, held keeps the key with one registration, and nothing held registers
        // again under the same key. Cancelled there takes a new key from the 09:09:00 clock, and
        // an unreadable state sends nothing and fails the document.
        peer.result("GetTaxInvoiceState", c.state);
        clock.set(QDateTime(QDate(2024, 5, 3), QTime(9, 9, 0)));
        const SendRun second = run(client);
        EXPECT_EQ(record(number).section('|', 0, 1), c.after);
        ASSERT_EQ(peer.bodiesOf("GetTaxInvoiceState").size(), 1);
        EXPECT_TRUE(peer.bodiesOf("GetTaxInvoiceState")[0].contains("<MgtKey>" + key.toUtf8() + "</MgtKey>"));
        const QVector<QByteArray> registered = peer.bodiesOf("RegistTaxInvoice");
        ASSERT_EQ(registered.size(), c.registrations);
        EXPECT_TRUE(registered.last().contains("<MgtNum>" + record(number).section('|', 1, 1).toUtf8() + "</MgtNum>"));
        // found lists the documents that the state check reported as already held, which happens
        // only in the held case.
        EXPECT_EQ(second.found, QString(c.name) == "held" ? QStringList{number} : QStringList{});
        if (QString(c.name) == "not known") {
            EXPECT_EQ(second.summary(), "전송결과: 완료(0), 실패(1)");
            EXPECT_TRUE(second.failures.value(0).startsWith(number + ": 바로빌에 등록되었는지 확인하지 못해 보내지 않았습니다: "))
                << second.report().toStdString();
        }
    }
}

// A second seat: holds the header of document "1" until told to let it go.
TEST(SendingSeat, HoldsAHeader)
{
    // Runs only in the child process that the lock test starts; NQ_ETAX_HOLD names the data folder
    // to lock in.
    const QString data = QString::fromLocal8Bit(qgetenv("NQ_ETAX_HOLD"));
    if (data.isEmpty())
        GTEST_SKIP() << "started by the lock test";
    QtTable held;
    ASSERT_TRUE(OpenTableKVTAX(data, held, false, false).ok());
    ASSERT_TRUE(held.go(*FindDocument(held, DocumentNumber("1"))).ok());
    ASSERT_TRUE(held.lockRecord().ok());
    // held tells the parent that the lock is taken. The record stays locked until the parent
    // creates release or 60 seconds pass.
    test::touchFile(data + "/held");
    ASSERT_TRUE(test::waitForFile(data + "/release", 60000));
    ASSERT_TRUE(held.unlockRecord().ok());
}

TEST_F(Sending, ARecordAnotherSeatHoldsIsNotSent)
{
    add({"1"});
    add({"2"});
    SoapPeer peer;
    answerEverything(peer);
    const TaxServiceClient client(peer.settings());
    auto seat = test::startSeat("SendingSeat.HoldsAHeader", {{"NQ_ETAX_HOLD", dataDir()}});
    ASSERT_TRUE(test::waitForFile(dataDir() + "/held", 30000)) << seat->readAll().toStdString();
    // The lock wait is cut to 200 ms so the run gives up on the held record quickly. It is
    // restored right after, so later tests keep the normal wait.
    const int timeout = xb::environment().lockTimeoutMs;
    xb::environment().lockTimeoutMs = 200;
    const SendRun sent = run(client);
    xb::environment().lockTimeoutMs = timeout;
    // The child is released only after the run, and the test waits for it to finish so that no
    // lock outlives the test.
    test::touchFile(dataDir() + "/release");
    ASSERT_TRUE(seat->waitForFinished(30000));
    EXPECT_EQ(sent.summary(), "전송결과: 완료(1), 실패(1)");
    ASSERT_EQ(sent.failures.size(), 1);
    EXPECT_TRUE(sent.failures[0].startsWith("1: "));
    EXPECT_EQ(peer.bodiesOf("RegistTaxInvoice").size(), 1);
    EXPECT_EQ(record("1"), "연동예정||");
}

TEST_F(Sending, AStateCheckMarksIssuedDocumentsAndKeepsErrors)
{
    add({"1", kStateLinked, "청구", "zt1"});
    add({"2", kStateLinked, "청구", "zt2"});
    add({"3", kStateLinked, "청구", "zt3"});
    SoapPeer peer;
    // The answers go out in turn, one per document in KVTAX01 order. The first marks document 1
    // issued, the second leaves document 2 linked with its text, and the third is an error whose
    // text comes from GetErrString.
    peer.results("GetTaxInvoiceState", {"<BarobillState>3011</BarobillState>", "<BarobillState>4002</BarobillState>",
                                        "<BarobillState>-31000</BarobillState>"});
    peer.result("GetErrString", "문서 없음");
    const TaxServiceClient client(peer.settings());
    ASSERT_TRUE(headers.setOrder("KVTAX01").ok());
    const StateRun checked = CheckStates(headers, TargetRecords(headers), client, account);
    EXPECT_TRUE(checked.stopped.isEmpty());
    EXPECT_EQ(record("1"), "발행완료|zt1|2024.05.03발행완료");
    EXPECT_EQ(record("2"), "연동완료|zt2|2024.05.03발행거부");
    EXPECT_EQ(record("3"), "연동완료|zt3|2024.05.03문서 없음");
}

TEST(CancelLink, GivesTheDateOrTheServiceText)
{
    ScopedFixedClock clock(QDateTime(QDate(2024, 5, 3), QTime(9, 0)));
    SoapPeer peer;
    peer.results("DeleteTaxInvoice", {"1", "-20001"});
    peer.result("GetErrString", "이미 발행된 문서입니다");
    const TaxServiceClient client(peer.settings());
    EtaxAccount account;
    // The key is trimmed before use. A successful cancel gives the clock's date as its text and
    // leaves the issue date empty.
    CancelOutcome out = CancelLink(client, account, " zt1 ");
    EXPECT_TRUE(out.ok);
    EXPECT_EQ(out.text + "|" + out.key + "|" + out.issueDate, "2024.05.03|zt1|");
    // The second answer, -20001, fails the cancel, and its text is the one GetErrString returns.
    out = CancelLink(client, account, "zt1");
    EXPECT_FALSE(out.ok);
    EXPECT_EQ(out.text, "이미 발행된 문서입니다");
}

} // namespace
} // namespace nq
