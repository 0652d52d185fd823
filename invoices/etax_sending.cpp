/*
 * Sends the stored tax-invoice documents to the service and records the answers in the header
 * table. CollectInvoice reads one header record and its lines. BuildTaxInvoice maps them, together
 * with the account, onto the service's TaxInvoice. InvoiceSender registers or updates that invoice
 * under a management key and can upload a statement that AttachmentLines fills from a template.
 * SendTargets walks the chosen records: it locks each one, reads its state again, sends it, then
 * writes the result text, key and state before releasing the lock. A service that cannot be
 * reached ends the run. CheckStates asks the state of linked documents, and CancelLink deletes one
 * by key.
 */
#include "invoices/etax_sending.h"

#include "common/data/locked_write.h"
#include "common/data/qt_table.h"
#include "common/settings/routines_files.h"
#include "common/text/routines_numbers.h"
#include "common/text/routines_text.h"
#include "platform/clock.h"
#include "platform/ftp_client.h"
#include "print/print_form.h"
#include "xbase/expr.h"

#include <QCoreApplication>
#include <QDir>
#include <QRegularExpression>

#include <tuple>

namespace nq {

namespace {

// A slot's index picks its token character: slot 0 is "1", slot 8 is "9", slot 9 is "A" and slot
// 16 is "H", 17 in all.
const QString kSlotTokens = QStringLiteral("123456789ABCDEFGH");
// The line slots that carry tokens even when the document has fewer lines.
constexpr int kTokenLines = 17;
// Only this many leading template lines are read, whatever the file holds.
constexpr int kTemplateRows = 60;

// The item lines a page of the template holds: up to its last line slot (".C1" to
// ".CH", or any other column of the slot), so that no line falls between pages.
int pageLinesOf(const QStringList& rows)
{
    // A slot token stands alone: ".GHOME" and ".HANMONEY" are other tokens.
    static const QRegularExpression kSlot(QStringLiteral("\\.[B-H]([1-9A-H])(?![0-9A-Za-z])"));
    // For example, a template whose highest slot token is ".C9" gives '9' at index 8, so 9 lines a
    // page. A template without slot tokens gives 17.
    int last = 0;
    for (const QString& row : rows)
        for (auto it = kSlot.globalMatch(row); it.hasNext();)
            last = std::max<int>(last, kSlotTokens.indexOf(it.next().captured(1)) + 1);
    return last > 0 ? last : kTokenLines;
}

QString message(const xb::Status& status)
{
    return QString::fromStdString(status.message());
}

QString today()
{
    return currentDate().toString(QStringLiteral("yyyy.MM.dd"));
}

bool yes(const QString& value)
{
    return value == QLatin1String("Y");
}

// The text of a negative result: the service's words for it.
QString errorText(const TaxServiceClient& client, int code, bool* unreachable)
{
    // If the lookup of the wording fails, the failure's own message is returned, and unreachable
    // is set only from that failure.
    const xb::Result<QString> text = client.GetErrString(code);
    if (!text) {
        *unreachable = IsUnreachable(text.status());
        return message(text.status());
    }
    return *text;
}

TaxInvoiceTradeLineItem tradeLine(const PrintedLine& line, const QString& date, const SGSet& s, bool change)
{
    TaxInvoiceTradeLineItem t;
    t.PurchaseExpiry = date;
    // With SGS_DANOK "Y", the spec is joined to the item name after a comma; otherwise it goes to
    // Information.
    if (yes(s.SGS_DANOK)) {
        t.Name = line.spec.isEmpty() ? line.item : line.item + QLatin1Char(',') + line.spec;
    } else {
        t.Name = line.item;
        t.Information = line.spec;
    }
    t.ChargeableUnit = QString::number(line.quantity);
    t.UnitPrice = QString::number(line.unitPrice);
    t.Amount = QString::number(line.supply);
    t.Tax = QString::number(line.vat);
    // A new registration sends all four numbers as they are; only an update applies the blanking
    // settings below.
    if (!change)
        return t;
    // Prices are hidden everywhere with SGS_NODANS, or on a line whose item contains " 외" when
    // lines are not sent one by one (SGS_DETOK not "Y").
    const bool noPrices = yes(s.SGS_NODANS) || (!yes(s.SGS_DETOK) && line.item.contains(QStringLiteral(" 외")));
    const bool zeroHide = yes(s.SGS_ZEROHIDE);
    // SGS_ZEROHIDE blanks the unit and the unit price separately, each only when its own value is
    // zero.
    if (noPrices || (zeroHide && line.quantity == 0))
        t.ChargeableUnit.clear();
    if (noPrices || (zeroHide && line.unitPrice == 0))
        t.UnitPrice.clear();
    // SGS_ZEROBUGA blanks a zero supply amount and a zero tax independently of each other.
    if (yes(s.SGS_ZEROBUGA) && line.supply == 0)
        t.Amount.clear();
    if (yes(s.SGS_ZEROBUGA) && line.vat == 0)
        t.Tax.clear();
    return t;
}

QString amount(long long value, const char* mask)
{
    return FormatNumberMask(QString::number(value), QString::fromLatin1(mask));
}

QString firstBytes(const QString& text, int n)
{
    QString part, rest;
    // Only the leading part that SplitAtBytes cuts at n is kept; the rest is dropped.
    SplitAtBytes(text, 1, n, part, rest);
    return part;
}

} // namespace

bool IsUnreachable(const xb::Status& status)
{
    const QString text = message(status);
    // A NotFound status, or a message beginning with the unreachable text, counts as no contact
    // with the service.
    return status.kind() == xb::ErrorKind::NotFound || text.startsWith(QString::fromUtf8(kTaxServiceUnreachable));
}

QString CompactDate(const QString& stored)
{
    // "YYYY.MM.DD" becomes "YYYYMMDD"; a shorter text gives a shorter result, because mid
    // tolerates missing characters.
    return stored.mid(0, 4) + stored.mid(5, 2) + stored.mid(8, 2);
}

xb::Result<CollectedInvoice> CollectInvoice(QtTable& lines, const QtTable& headers, const SGSet& settings)
{
    CollectedInvoice c;
    const std::pair<QString*, const char*> fields[] = {
        {&c.DocNo, "KVTAX01"},       {&c.PartyName, "KVTAX05"}, {&c.CeoName, "KVTAX06"},   {&c.Addr1, "KVTAX07"},
        {&c.Addr2, "KVTAX08"},       {&c.BizType, "KVTAX09"},   {&c.BizItem, "KVTAX10"},   {&c.BizNo, "KVTAX04"},
        {&c.ContactName, "KVTAX24"}, {&c.Mobile, "KVTAX25"},    {&c.Email, "KVTAX26"},     {&c.IssueKind, "KVTAX21"},
        {&c.IssueDate, "KVTAX02"},   {&c.Payment, "KVTAX23"},   {&c.EState, "KVTAX29"},    {&c.Note1, "KVTAX19"},
        {&c.Note2, "KVTAX20"}};
    // Each header field is copied as stored text, untrimmed; the trimming happens later in
    // BuildTaxInvoice.
    for (const auto& [value, field] : fields)
        *value = headers.text(QString::fromLatin1(field));
    // If the lines cannot be read, nothing is collected and only the failure is returned.
    xb::Result<PrintedDocument> doc = ReadDocument(lines, headers, settings);
    if (!doc)
        return doc.status();
    c.doc = std::move(*doc);
    // An electronic invoice carries the issue date on every line.
    for (PrintedLine& line : c.doc.lines)
        line.date = c.IssueDate;
    return c;
}

TaxInvoice BuildTaxInvoice(const CollectedInvoice& c, const EtaxAccount& a, const QString& key, const SGSet& s,
                           bool change)
{
    TaxInvoice t;
    // Direction, invoice type, tax type and calculation type are all sent as 1.
    t.IssueDirection = t.TaxInvoiceType = t.TaxType = t.TaxCalcType = 1;
    // Only an issue kind of exactly "영수" after trimming gives 1; anything else, empty included,
    // gives 2.
    t.PurposeType = c.IssueKind.trimmed() == QStringLiteral("영수") ? 1 : 2;
    QString remark = yes(a.Etc1) ? c.Note1.trimmed() : QString();
    // The final trim removes the joining space when only ETC2 is on or Note1 is empty.
    if (yes(a.Etc2))
        remark += QLatin1Char(' ') + c.Note2.trimmed();
    t.Remark1 = remark.trimmed();
    t.SerialNum = c.DocNo;
    const PrintedDocument& d = c.doc;
    t.AmountTotal = QString::number(d.supplyTotal);
    t.TaxTotal = QString::number(d.vatTotal);
    t.TotalAmount = QString::number(d.grandTotal);
    const QString payment = c.Payment.trimmed();
    // The total goes into the one field that matches the payment word; an unknown word leaves all
    // four empty.
    QString* paid = payment == QStringLiteral("현금")   ? &t.Cash
                    : payment == QStringLiteral("수표") ? &t.ChkBill
                    : payment == QStringLiteral("어음") ? &t.Note
                    : payment == QStringLiteral("외상") ? &t.Credit
                                                        : nullptr;
    if (paid)
        *paid = t.TotalAmount;
    t.WriteDate = CompactDate(c.IssueDate);

    InvoiceParty& r = t.InvoicerParty;
    r.ContactID = a.Id.trimmed();
    r.CorpNum = a.bizNo();
    // The management key ties this document to the record; later updates, states and deletes use
    // it.
    r.MgtNum = key;
    r.CorpName = a.Comp.trimmed();
    r.CEOName = a.Name.trimmed();
    r.Addr = a.Addr1.trimmed() + QLatin1Char(' ') + a.Addr2.trimmed();
    r.BizClass = a.Jong.trimmed();
    r.BizType = a.Up.trimmed();
    r.ContactName = a.Contact.trimmed();
    r.TEL = a.Tel1.trimmed();
    r.HP = a.Mobile.trimmed();
    r.Email = a.Email.trimmed();

    InvoiceParty& e = t.InvoiceeParty;
    // The buyer's number is cleaned the same way bizNo cleans the seller's: trimmed, then every
    // "-" removed.
    e.CorpNum = c.BizNo.trimmed().remove(QLatin1Char('-'));
    e.CorpName = c.PartyName.trimmed();
    e.CEOName = c.CeoName.trimmed();
    e.Addr = c.Addr1.trimmed() + QLatin1Char(' ') + c.Addr2.trimmed();
    e.BizClass = c.BizItem.trimmed();
    e.BizType = c.BizType.trimmed();
    e.ContactName = c.ContactName.trimmed();
    e.HP = c.Mobile.trimmed();
    e.Email = c.Email.trimmed();

    const QString date = CompactDate(c.IssueDate);
    // With SGS_DETOK "Y", one trade line is sent per document line; otherwise the single summary
    // line stands for all of them.
    if (yes(s.SGS_DETOK)) {
        for (const PrintedLine& line : d.lines)
            t.TaxInvoiceTradeLineItems << tradeLine(line, date, s, change);
    } else {
        t.TaxInvoiceTradeLineItems << tradeLine(d.summary, date, s, change);
    }
    return t;
}

QString NewManagementKey()
{
    // The key is "zt" followed by the time down to milliseconds, 17 characters in all.
    return QStringLiteral("zt") + currentDateTime().toString(QStringLiteral("yyMMddHHmmsszzz"));
}

namespace {

// The word of a state's first digit ("발행완료" for 3011), empty for any other.
QString stateWord(int state)
{
    static const char* const words[] = {"임시저장", "발행진행", "발행완료", "발행거부", "발행취소"};
    // The state's first decimal character picks the word: 3011 gives '3', which is words[2]. For
    // -1 the first character is '-', whose digitValue is -1, so the result is empty.
    const int n = QString::number(state).at(0).digitValue();
    return n >= 1 && n <= 5 ? QString::fromUtf8(words[n - 1]) : QString();
}

// A document the service keeps under its key: saved, in issue, issued or refused by
// the buyer. A cancelled one is spent and a negative state is no document at all.
bool liveState(int state)
{
    return state >= 1000 && state < 5000;
}

} // namespace

QString StateText(int state)
{
    // The word follows the date with no separator; an unknown state gives the date alone.
    return today() + stateWord(state);
}

QStringList AttachmentLines(const QStringList& templateLines, const CollectedInvoice& c, const SGSet& s)
{
    const PrintedDocument& d = c.doc;
    const QString date = CompactDate(c.IssueDate);
    // These items are the same on every page; each page adds its own line-slot items to a copy of
    // them.
    QList<TemplateItem> common = {
        {".PYYYY", QStringLiteral(" ") + date.mid(0, 4), {}},
        {".PMM", QStringLiteral("  ") + date.mid(4, 2), {}},
        {".PDD", QStringLiteral("  ") + date.mid(6, 2), {}},
        {".NAME", firstBytes(c.PartyName, 23), {}},
        {".INFO", firstBytes(c.CeoName, 23), {}},
        {".BURU", {}, {}},
        {".GHOME", {}, {}},
        {".GMAIL", {}, {}},
        {".SUMMISU", {}, {}},
        {".PAGE", {}, {}},
        {".GLINE", yes(s.SGS_GLINEOK) ? s.SGS_GLINE : QString(), {}},
        {".SUMMONEY", amount(d.grandTotal, "999,999,999"), {}},
        {".HANMONEY", AmountInWords(d.grandTotal) + QStringLiteral(" 원정"), {}},
        {".FRNO", s.SGS_FRNO, {}},
        {".FRCOMP", s.SGS_FRCOMP, {}},
        {".FRNAME", s.SGS_FRNAME, {}},
        {".FRADDR1", s.SGS_FRADDR1, {}},
        {".FRADDR2", s.SGS_FRADDR2, {}},
        {".FRUP", s.SGS_FRUP, {}},
        {".FRJONG", s.SGS_FRJONG, {}},
        {".FS", amount(d.supplyTotal, "9999,999,999"), {}},
        {".HS", amount(d.vatTotal, "9,999,999"), {}},
    };
    // The template's rows end before its first ".EOF" line.
    QStringList rows;
    // Reading stops at the first line that contains ".EOF" in any case, and that line is excluded.
    for (int i = 0; i < templateLines.size() && i < kTemplateRows; ++i) {
        if (templateLines.at(i).contains(QStringLiteral(".EOF"), Qt::CaseInsensitive))
            break;
        rows << templateLines.at(i);
    }
    QStringList out;
    const int pageLines = pageLinesOf(rows);
    // Rounds up: 20 lines at 9 a page give (20 + 8) / 9 = 3 pages. No lines still give one page,
    // with blank slots.
    const int pages = std::max<int>(1, (static_cast<int>(d.lines.size()) + pageLines - 1) / pageLines);
    for (int page = 0; page < pages; ++page) {
        QList<TemplateItem> items = common;
        // All 17 slots get items on every page, so tokens past pageLines or past the last line are
        // filled with empty text instead of staying in the output.
        for (int slot = 0; slot < kTokenLines; ++slot) {
            const int n = page * pageLines + slot;
            const QString c1 = kSlotTokens.at(slot);
            const bool has = slot < pageLines && n < d.lines.size();
            const PrintedLine l = has ? d.lines.at(n) : PrintedLine{};
            // The ".B" column shows month and day, characters 4 to 7 of the compact date.
            items << TemplateItem{".B" + c1, has ? CompactDate(l.date).mid(4, 4) : QString(), {}}
                  << TemplateItem{".C" + c1, l.item, {}} << TemplateItem{".D" + c1, l.spec, {}}
                  << TemplateItem{".E" + c1, has ? amount(l.quantity, "9,999") : QString(), {}}
                  << TemplateItem{".F" + c1, has ? amount(l.supply, "999,999,999") : QString(), {}}
                  << TemplateItem{".G" + c1, has ? amount(l.unitPrice, "99,999,999") : QString(), {}}
                  << TemplateItem{".H" + c1, has ? amount(l.vat, "9,999,999") : QString(), {}};
        }
        // Every page repeats all of the template's rows with that page's items.
        for (const QString& row : rows)
            out << FillTemplateLine(row, items);
    }
    return out;
}

bool UploadAttachment(const TaxServiceSettings& service, const EtaxAccount& account, const QString& localFile,
                      const QString& key)
{
    // The FTP login uses the account's ID and password, with a read timeout of 10 seconds. Only
    // success or failure is reported.
    FtpAccount ftp{service.ftpHost, service.ftpPort, account.Id.trimmed(), account.Pw.trimmed()};
    ftp.readTimeoutMs = 10000;
    return ftpUpload(ftp, localFile, key).ok();
}

InvoiceSender::InvoiceSender(const TaxServiceClient& client, EtaxAccount account, SGSet settings,
                             AttachmentSource attachment)
    : client_(client), account_(std::move(account)), settings_(std::move(settings)),
      attachment_(std::move(attachment))
{
}

std::optional<QString> InvoiceSender::attach(const QString& key, const CollectedInvoice& invoice,
                                             bool* unreachable) const
{
    // Without its template the statement would be an empty file: nothing is uploaded.
    if (!attachment_.templateLines)
        return QString::fromUtf8(kAttachmentMissing) + attachment_.templatePath;
    // The file is named after the key, in the document folder; the same name is the remote name
    // given to the upload and to AttachFileByFTP.
    const QString file = QDir(attachment_.docFolder).filePath(key + QStringLiteral(".TXT"));
    if (const xb::Status written =
            SaveMemoFile(AttachmentLines(*attachment_.templateLines, invoice, settings_), file);
        !written)
        return message(written);
    // The service tells whether it has the file; a failed upload shows in its answer.
    static_cast<void>(UploadAttachment(client_.settings(), account_, file, key));
    const xb::Result<int> attached =
        client_.AttachFileByFTP(account_.bizNo(), key, key, QString::fromUtf8(kAttachmentDisplayName));
    if (!attached) {
        *unreachable = IsUnreachable(attached.status());
        return message(attached.status());
    }
    // A negative answer is turned into the service's wording.
    if (*attached < 0)
        return errorText(client_, *attached, unreachable);
    // No text means the statement is attached.
    return std::nullopt;
}

SendOutcome InvoiceSender::finish(const xb::Result<int>& result, const QString& key,
                                  const CollectedInvoice& invoice) const
{
    SendOutcome out;
    out.key = key;
    // Without an answer, keyTaken stays false; the caller decides from unreachable and keyKept.
    if (!result) {
        out.unreachable = IsUnreachable(result.status());
        out.text = message(result.status());
        return out;
    }
    if (*result < 0) {
        out.text = errorText(client_, *result, &out.unreachable);
        return out;
    }
    // From here on, the service holds the document under this key, even if the attachment fails.
    out.keyTaken = true;
    // The statement is attached only when the account's FILE option is "Y".
    if (yes(account_.File)) {
        bool unreachable = false;
        if (const std::optional<QString> failed = attach(key, invoice, &unreachable)) {
            // The service holds the document under this key: keep the key so the next
            // send changes that document instead of registering it again.
            out.text = today() + QStringLiteral("첨부파일 전송실패: ") + *failed;
            out.unreachable = unreachable;
            return out;
        }
    }
    // Linked means the document was taken and any requested attachment went through; the text is
    // today's date alone.
    out.linked = true;
    out.text = today();
    return out;
}

QString InvoiceSender::freeKey(const QString& stored, SendOutcome& out) const
{
    // last keeps the latest answer for the error text when every try is used up.
    int last = 0;
    for (int i = 0; i < kKeyTries; ++i) {
        // Only the first try may reuse the stored key; every later try makes a new one.
        const QString key = i == 0 && !stored.isEmpty() ? stored : NewManagementKey();
        const xb::Result<int> exists = client_.CheckMgtNumIsExists(account_.bizNo(), key);
        if (!exists) {
            out.unreachable = IsUnreachable(exists.status());
            out.text = message(exists.status());
            return {};
        }
        last = *exists;
        // Only an answer of 2 ends the search with this key.
        if (last == 2)
            return key;
    }
    // After kKeyTries tries without a 2, no key is returned and the text carries the last answer.
    out.text = QStringLiteral("연동번호오류(%1)").arg(last);
    return {};
}

SendOutcome InvoiceSender::sendNew(const CollectedInvoice& invoice, const QString& storedKey,
                                   const KeepKey& keep) const
{
    SendOutcome out;
    const QString stored = storedKey.trimmed();
    QString reusable;
    if (!stored.isEmpty()) {
        // An earlier send kept this key and never heard whether the service took the
        // document: it is asked before anything is registered.
        const xb::Result<TaxInvoiceState> state = client_.GetTaxInvoiceState(account_.bizNo(), stored);
        // If the service cannot say whether the stored key holds a document, nothing is sent and
        // the key is kept for the next run to ask about.
        if (!state) {
            out.key = stored;
            out.keyKept = true;
            out.unreachable = IsUnreachable(state.status());
            out.text = QStringLiteral("바로빌에 등록되었는지 확인하지 못해 보내지 않았습니다: ") + message(state.status());
            return out;
        }
        // A document already held is not registered again: finish runs as for a successful
        // registration, so the attachment and the linked state follow. found marks it for the
        // report.
        if (liveState(state->BarobillState)) {
            out = finish(1, stored, invoice);
            out.found = true;
            return out;
        }
        // A key under which the service holds no document at all is used again while
        // it is free: should the lost registration still arrive, the service refuses
        // one of the two. The key of a cancelled document is spent.
        if (state->BarobillState < 0)
            reusable = stored;
    }
    // With no reusable key, freeKey starts from a fresh key.
    const QString key = freeKey(reusable, out);
    if (key.isEmpty())
        return out;
    out.key = key;
    // The key is committed before the registration, so a registration whose answer is lost still
    // leaves its key on record. If the key cannot be kept, nothing is sent.
    if (const xb::Status kept = keep(key); !kept) {
        out.text = QStringLiteral("연동문서번호를 저장하지 못해 보내지 않았습니다: ") + message(kept);
        return out;
    }
    const xb::Result<int> registered =
        client_.RegistTaxInvoice(account_.bizNo(), BuildTaxInvoice(invoice, account_, key, settings_, false));
    out = finish(registered, key, invoice);
    // Without an answer the service may hold the document: the key stays for the
    // next send to ask about. A refusal is an answer: nothing is held under the key.
    out.keyKept = !registered;
    return out;
}

SendOutcome InvoiceSender::sendUpdated(const CollectedInvoice& invoice, const QString& storedKey) const
{
    const QString key = storedKey.trimmed();
    SendOutcome out;
    out.key = key;
    // An update needs an answer of 2 for the stored key; any other answer refuses it without
    // sending.
    const xb::Result<int> exists = client_.CheckMgtNumIsExists(account_.bizNo(), key);
    if (!exists) {
        out.unreachable = IsUnreachable(exists.status());
        out.text = message(exists.status());
        return out;
    }
    if (*exists != 2) {
        out.text = QStringLiteral("연동문서번호없음");
        return out;
    }
    // Passing true applies the settings that blank zero or hidden values on the trade lines.
    return finish(client_.UpdateTaxInvoice(account_.bizNo(), BuildTaxInvoice(invoice, account_, key, settings_, true)),
                  key, invoice);
}

QString SendRun::summary() const
{
    return QStringLiteral("전송결과: 완료(%1), 실패(%2)").arg(done).arg(failed);
}

QString SendRun::report() const
{
    QStringList parts;
    // Lines within a part are separated by "\r" and parts by a blank line.
    if (!failures.isEmpty())
        parts << QStringLiteral("보내지 못한 문서 %1건:\r").arg(failures.size()) + failures.join(QLatin1Char('\r'));
    if (!found.isEmpty())
        parts << QStringLiteral("앞서 보낸 뒤 응답을 받지 못했던 문서 %1건은 바로빌에 이미 등록되어 있어 다시 등록하지 "
                                "않고 연동완료로 표시했습니다:\r")
                         .arg(found.size())
                     + found.join(QStringLiteral(", "));
    // A stop is reported instead of a cancel, never both.
    if (!stopped.isEmpty())
        parts << QStringLiteral("전송을 멈췄습니다. 남은 %1건은 보내지 않았습니다.\r").arg(left)
                     + stopped;
    else if (cancelled)
        parts << QStringLiteral("전송을 중단했습니다. 남은 %1건은 보내지 않았습니다.").arg(left);
    return parts.join(QStringLiteral("\r\r"));
}

QString StateRun::report() const
{
    if (total == 0)
        return QStringLiteral("상태를 확인할 문서(연동완료)가 없습니다.");
    QStringList counts;
    // Words appear in the order they were first met, each with its count.
    for (const auto& [word, n] : found)
        counts << QStringLiteral("%1 %2건").arg(word).arg(n);
    QStringList parts;
    QString head = QStringLiteral("연동완료 문서 %1건 중 %2건의 상태를 확인했습니다.").arg(total).arg(checked);
    if (!counts.isEmpty())
        head += QLatin1Char('\r') + counts.join(QStringLiteral(", "));
    parts << head;
    if (!failures.isEmpty())
        parts << QStringLiteral("상태를 알 수 없거나 기록하지 못한 문서 %1건:\r").arg(failures.size())
                     + failures.join(QLatin1Char('\r'));
    if (!stopped.isEmpty())
        parts << QStringLiteral("상태확인을 멈췄습니다.\r") + stopped;
    else if (cancelled)
        parts << QStringLiteral("상태확인을 중단했습니다.");
    return parts.join(QStringLiteral("\r\r"));
}

namespace {

QString restricted(const QString& base, const QString& tag, int selectionCount, const QString& scope, bool scopeInForce)
{
    // With a selection, the tag is matched against KVTAX99 and the scope is ignored; the tag is
    // quoted as a UTF-8 literal by xb::quoteLiteral.
    if (selectionCount > 0) {
        const QByteArray utf8 = tag.toUtf8();
        const QString quoted =
            QString::fromStdString(xb::quoteLiteral(std::string_view(utf8.constData(), utf8.size())));
        return QStringLiteral("( %1 ) .and. ( KVTAX99 = %2 )").arg(base, quoted);
    }
    // A scope that holds no document still holds: nothing to send, never everything.
    if (scopeInForce && !scope.trimmed().isEmpty())
        return QStringLiteral("( %1 ) .and. ( %2 )").arg(base, scope);
    // With no selection and no scope in force, every document in a to-send state qualifies.
    return base;
}

// Only documents waiting for a new send or a changed send are targets.
const QString kToSendStates = QStringLiteral("( KVTAX29 = \"연동예정\" .or. KVTAX29 = \"수정예정\" )");

} // namespace

QString TargetFilter(const QString& tag, int selectionCount, const QString& scope, bool scopeInForce)
{
    // Ordinary sending leaves out the "제외" kind; StatementOnlyFilter picks exactly that kind.
    return restricted(kToSendStates + QStringLiteral(" .and. KVTAX21 <> \"제외\""), tag, selectionCount, scope,
                      scopeInForce);
}

QString StatementOnlyFilter(const QString& tag, int selectionCount, const QString& scope, bool scopeInForce)
{
    return restricted(kToSendStates + QStringLiteral(" .and. KVTAX21 = \"제외\""), tag, selectionCount, scope,
                      scopeInForce);
}

std::vector<std::uint32_t> TargetRecords(QtTable& headers)
{
    std::vector<std::uint32_t> records;
    // Record numbers are taken in table order from the top. A failing move ends the list quietly
    // with what was gathered.
    for (xb::Status s = headers.goTop(); s && !headers.eof(); s = headers.skip())
        records.push_back(headers.recNo());
    return records;
}

namespace {

QString numberOf(const QtTable& headers)
{
    return headers.trimmed(QStringLiteral("KVTAX01"));
}

QString failure(const QtTable& headers, const QString& why)
{
    return numberOf(headers) + QStringLiteral(": ") + why;
}

} // namespace

SendRun SendTargets(QtTable& headers, QtTable& lines, const std::vector<std::uint32_t>& records,
                    const InvoiceSender& sender, const NextDocument& next)
{
    SendRun run;
    const int total = static_cast<int>(records.size());
    int handled = 0;
    // Ends the run before the document `handled`: the rest are left.
    auto stop = [&](const QString& why) {
        run.stopped = why;
        run.left = total - handled;
        // run is returned as a copy, with left counting this document and every later one.
        return run;
    };
    for (const std::uint32_t record : records) {
        // The callback is asked before each document after the first, with the number handled so
        // far; a false answer cancels the run.
        if (next && handled > 0 && !next(handled)) {
            run.cancelled = true;
            run.left = total - handled;
            return run;
        }
        ++handled;
        // A record that cannot be reached is counted as failed, and no lock is held for it.
        if (const xb::Status at = headers.go(record); !at) {
            ++run.failed;
            run.failures << QStringLiteral("레코드 %1: ").arg(record) + message(at);
            continue;
        }
        // Held from before the call until the answer is written: a key the service
        // has taken is never lost to another seat's lock.
        if (const xb::Status locked = headers.lockRecord(); !locked) {
            ++run.failed;
            run.failures << failure(headers, message(locked));
            continue;
        }
        const QString state = headers.trimmed(QStringLiteral("KVTAX29"));
        // Read again under the lock: another seat may have sent or held it back meanwhile.
        if ((state != QString::fromUtf8(kStateToSend) && state != QString::fromUtf8(kStateToChange))
            || headers.trimmed(QStringLiteral("KVTAX21")) == QString::fromUtf8(kKindStatementOnly)) {
            // A document no longer waiting is released without writing and counted neither done
            // nor failed.
            if (const xb::Status released = ReleaseRecord(headers, xb::Status()); !released)
                run.failures << failure(headers, message(released));
            continue;
        }
        // kStateToSend means a new registration; kStateToChange means an update of the document
        // under the stored key.
        const bool isNew = state == QString::fromUtf8(kStateToSend);
        SendOutcome out;
        xb::Result<CollectedInvoice> invoice = CollectInvoice(lines, headers, sender.settings());
        if (!invoice) {
            // A document that cannot be collected keeps a default outcome, so it is written as a
            // failure with its text.
            out.text = message(invoice.status());
        } else if (isNew) {
            // The key is committed with the record, which stays locked for the answer.
            out = sender.sendNew(*invoice, headers.text(QStringLiteral("KVTAX28")), [&](const QString& key) {
                // If the commit fails, the change is discarded so the locked record is not left
                // holding an uncommitted key.
                xb::Status s = headers.setText(QStringLiteral("KVTAX28"), key);
                if (s)
                    s = headers.commit();
                if (!s)
                    std::ignore = headers.discardChange();
                return s;
            });
        } else {
            out = sender.sendUpdated(*invoice, headers.text(QStringLiteral("KVTAX28")));
        }
        // The run stops only when the service was unreachable and it holds nothing for this
        // document and no key was kept to ask about later.
        if (out.unreachable && !out.keyTaken && !out.keyKept) {
            --handled;   // nothing reached the service for it: it is left, not failed
            if (const xb::Status released = ReleaseRecord(headers, xb::Status()); !released)
                return stop(out.text + QLatin1Char('\r') + message(released));
            return stop(out.text);
        }
        // The result column holds one line.
        QString text = out.text;
        // Line breaks in the text are turned into spaces.
        text.replace(QLatin1Char('\r'), QLatin1Char(' '));
        // A kept key after a lost answer is explained in the result, so the next send is expected
        // to check it.
        if (out.keyKept && out.unreachable)
            text = today() + QStringLiteral("응답 없음: 다음 전송 때 등록 여부를 확인합니다. ") + text;
        FieldTexts values{{QStringLiteral("KVTAX27"), text}};
        // A document the service took gets its key and becomes linked, or stays to-change when the
        // attachment failed.
        if (out.keyTaken) {
            values << std::pair{QStringLiteral("KVTAX28"), out.key}
                   << std::pair{QStringLiteral("KVTAX29"),
                                QString::fromUtf8(out.linked ? kStateLinked : kStateToChange)};
        } else if (isNew) {
            // A refused registration leaves nothing at the service under the key.
            values << std::pair{QStringLiteral("KVTAX28"), out.keyKept ? out.key : QString()};
        }
        // The values are written and the lock is released in one step.
        const xb::Status written = WriteAndRelease(headers, values);
        // A document counts as done only when it is linked and its result was written; everything
        // else is a failure.
        if (out.linked && written) {
            ++run.done;
            if (out.found)
                run.found << numberOf(headers);
        } else {
            ++run.failed;
            run.failures << failure(headers, written ? text : text + QStringLiteral(" / ") + message(written));
        }
        // The run stops after the outcome is written, so the document's key and text are kept.
        if (out.unreachable)
            return stop(out.text);
    }
    // The final progress count is reported; its answer is ignored.
    if (next && handled > 0)
        next(handled);
    return run;
}

StateRun CheckStates(QtTable& headers, const std::vector<std::uint32_t>& records, const TaxServiceClient& client,
                     const EtaxAccount& account, const NextDocument& next)
{
    StateRun run;
    run.total = static_cast<int>(records.size());
    auto count = [&](const QString& word) {
        for (auto& [known, n] : run.found)
            if (known == word) {
                ++n;
                return;
            }
        run.found.push_back({word, 1});
    };
    int handled = 0;
    for (const std::uint32_t record : records) {
        if (next && handled > 0 && !next(handled)) {
            run.cancelled = true;
            return run;
        }
        ++handled;
        // A record that cannot be reached is skipped without any failure entry, though it still
        // counts as handled.
        if (!headers.go(record))
            continue;
        const xb::Result<TaxInvoiceState> state =
            client.GetTaxInvoiceState(account.bizNo(), headers.trimmed(QStringLiteral("KVTAX28")));
        FieldTexts values;
        QString word;
        if (!state) {
            // An unreachable service stops the run without writing to this record.
            if (IsUnreachable(state.status())) {
                run.stopped = message(state.status());
                return run;
            }
            values << std::pair{QStringLiteral("KVTAX27"), today() + message(state.status())};
            run.failures << failure(headers, message(state.status()));
        } else if (state->BarobillState < 0) {
            bool unreachable = false;
            const QString text = errorText(client, state->BarobillState, &unreachable);
            if (unreachable) {
                run.stopped = text;
                return run;
            }
            values << std::pair{QStringLiteral("KVTAX27"), today() + text};
            run.failures << failure(headers, text);
        } else {
            // Only states from 3000 to 3999 change the record's state to issued; other states
            // write only the result text.
            if (state->BarobillState >= 3000 && state->BarobillState <= 3999)
                values << std::pair{QStringLiteral("KVTAX29"), QString::fromUtf8(kStateIssued)};
            values << std::pair{QStringLiteral("KVTAX27"), StateText(state->BarobillState)};
            word = stateWord(state->BarobillState);
            // A state whose first digit names no word is counted as "상태" followed by its number.
            if (word.isEmpty())
                word = QStringLiteral("상태 %1").arg(state->BarobillState);
        }
        // A write failure is listed, and the document is then not counted as checked.
        if (const xb::Status written = WriteLocked(headers, values); !written) {
            run.failures << failure(headers, QStringLiteral("기록하지 못했습니다: ") + message(written));
            continue;
        }
        // Failed lookups leave word empty, so they are written but not counted.
        if (word.isEmpty())
            continue;
        ++run.checked;
        count(word);
    }
    if (next && handled > 0)
        next(handled);
    return run;
}

CancelOutcome CancelLink(const TaxServiceClient& client, const EtaxAccount& account, const QString& key)
{
    CancelOutcome out;
    out.key = key.trimmed();
    // Only a non-negative answer counts as cancelled. Whether the service was unreachable is not
    // reported to the caller.
    const xb::Result<int> result = client.DeleteTaxInvoice(account.bizNo(), out.key);
    if (!result) {
        out.text = message(result.status());
        return out;
    }
    if (*result < 0) {
        bool unreachable = false;
        out.text = errorText(client, *result, &unreachable);
        return out;
    }
    out.ok = true;
    out.text = today();
    return out;
}

CancelOutcome CancelLink(const QString& dataFolder, const QString& key)
{
    // If the account cannot be loaded, the outcome carries the failure text and ok stays false.
    const xb::Result<EtaxAccount> account = LoadAccount(dataFolder);
    if (!account) {
        CancelOutcome out;
        out.key = key.trimmed();
        out.text = message(account.status());
        return out;
    }
    // A default-constructed client is used for this single deletion.
    const TaxServiceClient client;
    return CancelLink(client, *account, key);
}

} // namespace nq
