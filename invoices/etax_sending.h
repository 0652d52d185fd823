// Sending register documents to the electronic tax-invoice service, without a
// window: a document read with its lines (CollectInvoice), the service's invoice made
// from it (BuildTaxInvoice), the send of one document (new or changed, with the
// statement attached when asked), the send run over a list of records, the state
// check of the linked documents and the cancelling of a link.
//
// A record is locked before the service is called for it and stays locked until its
// state, key and result text are written, so a key the service has taken is never
// lost to another seat's lock. A record that cannot be locked is not sent at all.
//
// A new document's key is stored with it (and committed) before the service is asked
// to register it: when the answer is lost (the connection drops, the answer does not
// read, the call times out) the key stays, and the next send first asks the service
// for that key's state. A document the service holds is taken as registered; only
// when it holds nothing live under the key is the document registered, under that
// key while it is free. So a lost answer never leaves a second invoice at the service.
//
// The service's answers are of two kinds: a result the service gives (a negative
// code, a refused key), which fails one document and the run goes on; and no answer
// at all (no connection, a time-out, no address set), which ends the run with one
// message, every record done before it keeping its result. The caller is told after
// every document and may stop the run there.
//
//     InvoiceSender sender(client, account, settings, attachment);
//     const SendRun run = SendTargets(headers, lines, TargetRecords(headers), sender,
//                                     [&](int done) { return !progress.Cancelled; });
//     label->setText(run.summary());
//     if (!run.report().isEmpty()) ShowMessageOK(run.report());
#pragma once

#include "invoices/etax_account.h"
#include "invoices/register_document.h"
#include "invoices/sg_set.h"
#include "invoices/tax_service_client.h"
#include "xbase/result.h"

#include <QString>
#include <QList>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace nq {

class QtTable;

// The issue states of KVTAX29.
inline constexpr const char* kStateToSend = "연동예정";
inline constexpr const char* kStateToChange = "수정예정";
inline constexpr const char* kStateLinked = "연동완료";
inline constexpr const char* kStateIssued = "발행완료";
inline constexpr const char* kStateNotIssued = "발행안함";
inline constexpr const char* kStateCancelled = "연동취소";
// The issue kind of a statement without a tax invoice.
inline constexpr const char* kKindStatementOnly = "제외";

inline constexpr const char* kAttachmentTemplate = "KVPRT#T5.TXT";
inline constexpr const char* kAttachmentDisplayName = "거래내역서.txt";
inline constexpr const char* kAttachmentMissing = "거래명세서 양식이 누락되었습니다:  ";
inline constexpr int kKeyTries = 100;

// The header of a document as stored, and its lines read with the adjusted amounts
// (every line dated with the issue date, as an electronic invoice wants).
struct CollectedInvoice {
    QString DocNo, PartyName, CeoName, Addr1, Addr2, BizType, BizItem, BizNo, ContactName, Mobile, Email, IssueKind,
        IssueDate, Payment, EState, Note1, Note2;
    PrintedDocument doc;
};

xb::Result<CollectedInvoice> CollectInvoice(QtTable& lines, const QtTable& headers, const SGSet& settings);

// "YYYYMMDD" of a stored "YYYY.MM.DD".
QString CompactDate(const QString& stored);

// The service's invoice of a document. `change`: the values the settings hide are
// left empty (a new document always carries all of them).
TaxInvoice BuildTaxInvoice(const CollectedInvoice& invoice, const EtaxAccount& account, const QString& key,
                           const SGSet& settings, bool change);

// "zt" + the clock's time "yymmddhhnnsszzz".
QString NewManagementKey();

// Today "YYYY.MM.DD" and the word of the state's first digit ("발행완료" for 3011).
QString StateText(int state);

// The statement file of a document: `lines` (the template's, empty when none could
// be read) filled page by page, as many item lines to a page as the template has line
// slots (at most 17).
QStringList AttachmentLines(const QStringList& templateLines, const CollectedInvoice& invoice, const SGSet& settings);

// Where the statement comes from and goes to.
struct AttachmentSource {
    bool attach = false;              // FILE "Y"
    QString templatePath;             // the template the window read (for the message)
    std::optional<QStringList> templateLines;   // nothing: it is missing
    QString docFolder;                // DOC beside the program
};

// What one document's send gives.
struct SendOutcome {
    bool linked = false;      // registered or changed, and attached when asked
    bool keyTaken = false;    // the service holds the document under `key` (also when the attachment failed)
    bool keyKept = false;     // a registration was asked under `key` and its answer is unknown: the key stays
    bool found = false;       // an earlier registration whose answer was lost was found at the service
    bool unreachable = false; // the service did not answer: the run stops
    QString key;
    QString text;             // the result text (the message when unreachable)
};

// Stores the key with the document before the service is asked to register it.
using KeepKey = std::function<xb::Status(const QString& key)>;

class InvoiceSender {
public:
    InvoiceSender(const TaxServiceClient& client, EtaxAccount account, SGSet settings, AttachmentSource attachment);

    // `storedKey`: the key an earlier send kept with the document (empty: none).
    SendOutcome sendNew(const CollectedInvoice& invoice, const QString& storedKey, const KeepKey& keep) const;
    SendOutcome sendUpdated(const CollectedInvoice& invoice, const QString& storedKey) const;

    const TaxServiceClient& client() const { return client_; }
    const EtaxAccount& account() const { return account_; }
    const SGSet& settings() const { return settings_; }

private:
    // The registration's or change's result, then the attachment.
    SendOutcome finish(const xb::Result<int>& result, const QString& key, const CollectedInvoice& invoice) const;
    // The reason the attachment failed, empty when it is at the service.
    std::optional<QString> attach(const QString& key, const CollectedInvoice& invoice, bool* unreachable) const;
    // A key the service does not use yet, the stored one first; empty with `out`
    // filled when none could be had.
    QString freeKey(const QString& stored, SendOutcome& out) const;

    const TaxServiceClient& client_;
    EtaxAccount account_;
    SGSet settings_;
    AttachmentSource attachment_;
};

// Puts the statement on the service's FTP server under the key (no extension); true
// when the server reports a size above 0.
bool UploadAttachment(const TaxServiceSettings& service, const EtaxAccount& account, const QString& localFile,
                      const QString& key);

// The filter of the send targets: the states "연동예정" and "수정예정", never a
// statement-only document; only the marked records when any are marked
// (`selectionCount` > 0), else only the register's scope while one is in force
// (also one that holds no document).
QString TargetFilter(const QString& tag, int selectionCount, const QString& scope, bool scopeInForce);
// The statement-only documents the same filter would otherwise have taken.
QString StatementOnlyFilter(const QString& tag, int selectionCount, const QString& scope, bool scopeInForce);

// The record numbers of the rows the table shows, in its order: taken before the
// walk, so records leaving the filter do not upset it.
std::vector<std::uint32_t> TargetRecords(QtTable& headers);

// After each document: the number handled so far; false stops the run there.
using NextDocument = std::function<bool(int handled)>;

struct SendRun {
    int done = 0;
    int failed = 0;
    int left = 0;          // targets not tried after the run stopped
    bool cancelled = false;
    QString stopped;       // the message that ended the run early
    QStringList failures;  // "number: why" of each document not sent
    QStringList found;     // numbers of documents an earlier send had registered
    QString summary() const;
    // What the user is told after the run: the failed documents with their reasons,
    // the documents found registered, why the run stopped; empty when all went.
    QString report() const;
};

SendRun SendTargets(QtTable& headers, QtTable& lines, const std::vector<std::uint32_t>& records,
                    const InvoiceSender& sender, const NextDocument& next = {});

// Queries the state of every record (of the linked ones the caller's filter shows):
// a state from 3000 to 3999 marks it "발행완료"; the result text is StateText, or the
// date and the service's error text for a negative state (the state unchanged).
struct StateRun {
    int total = 0;
    int checked = 0;
    bool cancelled = false;
    QString stopped;
    QList<std::pair<QString, int>> found;   // state word and count, in the order first met
    QStringList failures;                   // "number: why" of each document whose state is not known or not written
    // What the check found, in words.
    QString report() const;
};
StateRun CheckStates(QtTable& headers, const std::vector<std::uint32_t>& records, const TaxServiceClient& client,
                     const EtaxAccount& account, const NextDocument& next = {});

// Cancels the link of a document at the service.
struct CancelOutcome {
    bool ok = false;
    QString issueDate;   // always empty
    QString text;
    QString key;         // trimmed
};
CancelOutcome CancelLink(const TaxServiceClient& client, const EtaxAccount& account, const QString& key);
// The same with the data folder's account and this PC's service settings: what the
// register list's two cancel entries call.
CancelOutcome CancelLink(const QString& dataFolder, const QString& key);

// Whether a failure of the client means the service gave no answer at all.
bool IsUnreachable(const xb::Status& status);

} // namespace nq
