#include "invoices/register_document.h"

#include "common/data/locked_write.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/data/write_unit.h"
#include "common/text/routines_numbers.h"
#include "common/text/routines_text.h"
#include "invoices/invoice_amounts.h"

#include <algorithm>
#include <tuple>

namespace nq {
namespace {

// One character per slot, the first 20 in use: "1" to "9", then "A" to "K".
constexpr char16_t kSlots[] = u"123456789ABCDEFGHIJK";
static_assert(sizeof(kSlots) / sizeof(kSlots[0]) - 1 == kRegisterLines);

const QString kHeaderNumber = QStringLiteral("KVTAX01");
const QString kLineNumber = QStringLiteral("KVTAXB01");
const QString kLineSlot = QStringLiteral("KVTAXB02");
const QString kLineTag = QStringLiteral("KVTAXB01");

// The record of the line in this slot, 0 when the slot is free.
xb::Result<std::uint32_t> seekLine(QtTable& lines, const QString& number, int slot)
{
    const QString key = LineKey(number, slot);
    const xb::Result<bool> found = lines.seek(key);
    if (!found)
        return found.status();
    if (!*found || lines.eof() || lines.deleted() || lines.text(kLineNumber) + lines.text(kLineSlot) != key)
        return std::uint32_t{0};
    return lines.recNo();
}

// The records of the document's lines in slot order.
xb::Result<QVector<std::uint32_t>> lineRecords(QtTable& lines, const QString& number)
{
    if (xb::Status s = lines.setOrder(kLineTag); !s)
        return s;
    QVector<std::uint32_t> records;
    for (int slot = 0; slot < kRegisterLines; ++slot) {
        const xb::Result<std::uint32_t> record = seekLine(lines, number, slot);
        if (!record)
            return record.status();
        if (*record)
            records << *record;
    }
    return records;
}

RegisterLine lineOf(const QtTable& lines)
{
    RegisterLine l;
    l.date = lines.text(QStringLiteral("KVTAXB03"));
    l.item = lines.trimmed(QStringLiteral("KVTAXB04"));
    l.spec = lines.trimmed(QStringLiteral("KVTAXB05"));
    l.price = lines.integer(QStringLiteral("KVTAXB06"));
    l.quantity = lines.integer(QStringLiteral("KVTAXB07"));
    l.supply = lines.integer(QStringLiteral("KVTAXB08"));
    l.vatIncluded = lines.text(QStringLiteral("KVTAXB09")) == u"Y";
    l.vat = lines.integer(QStringLiteral("KVTAXB10"));
    l.unit = lines.trimmed(QStringLiteral("KVTAXB11"));
    l.record = lines.recNo();
    return l;
}

// The values of a line, one bit each.
enum LineValue : unsigned {
    Date = 1u << 0, Item = 1u << 1, Spec = 1u << 2, Price = 1u << 3, Quantity = 1u << 4, Supply = 1u << 5,
    Included = 1u << 6, Vat = 1u << 7, Unit = 1u << 8, AllValues = (1u << 9) - 1,
};

// The values that differ between two lines.
unsigned valuesChanged(const RegisterLine& a, const RegisterLine& b)
{
    unsigned changed = 0;
    const auto differ = [&](bool different, LineValue value) {
        if (different)
            changed |= value;
    };
    differ(a.date != b.date, Date);
    differ(a.item != b.item, Item);
    differ(a.spec != b.spec, Spec);
    differ(a.price != b.price, Price);
    differ(a.quantity != b.quantity, Quantity);
    differ(a.supply != b.supply, Supply);
    differ(a.vatIncluded != b.vatIncluded, Included);
    differ(a.vat != b.vat, Vat);
    differ(a.unit != b.unit, Unit);
    return changed;
}

// Writes the chosen values of the line into the current record.
xb::Status writeLineValues(QtTable& t, const RegisterLine& l, unsigned values)
{
    xb::Status s;
    if (s && (values & Date)) s = t.setText(QStringLiteral("KVTAXB03"), l.date);
    if (s && (values & Item)) s = t.setText(QStringLiteral("KVTAXB04"), l.item);
    if (s && (values & Spec)) s = t.setText(QStringLiteral("KVTAXB05"), l.spec);
    if (s && (values & Price)) s = t.setInteger(QStringLiteral("KVTAXB06"), l.price);
    if (s && (values & Quantity)) s = t.setInteger(QStringLiteral("KVTAXB07"), l.quantity);
    if (s && (values & Supply)) s = t.setInteger(QStringLiteral("KVTAXB08"), l.supply);
    if (s && (values & Included))
        s = t.setText(QStringLiteral("KVTAXB09"), l.vatIncluded ? QStringLiteral("Y") : QStringLiteral("N"));
    if (s && (values & Vat)) s = t.setInteger(QStringLiteral("KVTAXB10"), l.vat);
    if (s && (values & Unit)) s = t.setText(QStringLiteral("KVTAXB11"), l.unit);
    return s;
}

// What a changed row writes onto its line as stored now: the values changed since it
// was read. Where the price, quantity and VAT mark are then neither this seat's nor
// the stored ones (each seat changed one of them), the supply and VAT are worked out
// again from them, as the editor works a row out; a limit passed is refused.
xb::Result<unsigned> lineChange(const RegisterLine& shown, RegisterLine& mine, const RegisterLine& stored,
                                const SGSet& settings)
{
    unsigned values = valuesChanged(shown, mine);
    RegisterLine saved = stored;
    if (values & Price)
        saved.price = mine.price;
    if (values & Quantity)
        saved.quantity = mine.quantity;
    if (values & Included)
        saved.vatIncluded = mine.vatIncluded;
    const auto amounts = [](const RegisterLine& l) { return std::tuple(l.price, l.quantity, l.vatIncluded); };
    if (amounts(saved) == amounts(mine) || amounts(saved) == amounts(stored))
        return values;
    LineEntry entry;
    entry.price = QString::number(saved.price);
    entry.quantity = QString::number(saved.quantity);
    entry.rate = settings.SGS_BUGAPER;
    entry.vatIncluded = saved.vatIncluded;
    const LineAmounts out = computeLineAmounts(entry);
    if (!out.messages.isEmpty())
        return xb::Status::failure(xb::ErrorKind::BadInput, out.messages.join(QStringLiteral("\r")).toStdString());
    mine.supply = out.supply;
    mine.vat = settings.SGS_BUGAOK != u"N" ? out.vat : 0;
    return values | Supply | Vat;
}

// a / b rounded to the nearest integer, halves to the even neighbour (b != 0).
long long divideHalfEven(long long a, long long b)
{
    if (b < 0) {
        a = -a;
        b = -b;
    }
    long long q = a / b;
    long long r = a % b;
    if (r < 0) {   // floor division
        r += b;
        --q;
    }
    if (2 * r > b || (2 * r == b && (q % 2 != 0)))
        ++q;
    return q;
}

// Moves the lines of `from` to `to` inside the unit (each seek finds the next one).
xb::Status moveLinesIn(WriteUnit& unit, QtTable& lines, const QString& from, const QString& to)
{
    if (xb::Status s = lines.setOrder(kLineTag); !s)
        return unit.undo(s);
    for (int guard = 0;; ++guard) {
        const xb::Result<bool> found = lines.seek(from);
        if (!found)
            return unit.undo(found.status());
        if (!*found || lines.eof() || lines.text(kLineNumber) != from)
            return {};
        if (guard > 100000)   // a line that keeps its number: never loop for ever
            return unit.undo(xb::Status::failure(xb::ErrorKind::Damaged, "품목의 문서번호를 바꾸지 못했습니다."));
        if (xb::Status s = unit.lock(lines); !s)
            return s;
        if (xb::Status s = unit.write(lines, [&](QtTable& t) { return t.setText(kLineNumber, to); }); !s)
            return s;
    }
}

} // namespace

QString LineDeletedMessage(int row, const QString& item)
{
    return QStringLiteral("%1번째 줄의 품목 '%2'은(는) 다른 곳에서 삭제되었습니다.\r\r저장하지 않았습니다.")
        .arg(row)
        .arg(item.trimmed());
}

bool SameLine(const RegisterLine& a, const RegisterLine& b)
{
    return valuesChanged(a, b) == 0;
}

QString DocumentNumber(const QString& typed)
{
    return PadRight(typed.trimmed(), 10, QLatin1Char(' '));
}

QString LineKey(const QString& number, int slot)
{
    return DocumentNumber(number) + QChar(kSlots[slot]);
}

QString DocumentSearchKey(const QString& number, const QString& businessNo, const QString& company)
{
    QString key = number + QLatin1Char(',') + businessNo + QLatin1Char(',') + company;
    key = ReplaceAll(key, QStringLiteral(" "), QString());
    return ReplaceAll(key, QStringLiteral("-"), QString());
}

xb::Result<QVector<RegisterLine>> LoadLines(QtTable& lines, const QString& number)
{
    const xb::Result<QVector<std::uint32_t>> records = lineRecords(lines, DocumentNumber(number));
    if (!records)
        return records.status();
    QVector<RegisterLine> result;
    for (std::uint32_t record : *records) {
        if (xb::Status s = lines.go(record); !s)
            return s;
        result << lineOf(lines);
    }
    return result;
}

xb::Result<std::uint32_t> FindDocument(QtTable& headers, const QString& number)
{
    const int order = headers.order();
    if (xb::Status s = headers.setOrder(kHeaderNumber); !s)
        return s;
    const QString key = DocumentNumber(number);
    const xb::Result<bool> found = headers.seek(key);
    std::uint32_t record = 0;
    if (found && *found && !headers.eof() && !headers.deleted() && headers.text(kHeaderNumber) == key)
        record = headers.recNo();
    if (xb::Status s = headers.setOrder(order); !s)
        return s;
    if (!found)
        return found.status();
    return record;
}

xb::Result<QString> NextDocumentNumber(const QString& folder)
{
    QtTable probe;
    if (xb::Status s = OpenTableKVTAX(folder, probe, false, false); !s)
        return s;
    if (xb::Status s = probe.setOrder(kHeaderNumber); !s)
        return s;
    if (xb::Status s = probe.goBottom(); !s)
        return s;
    QString number = probe.eof() ? QString::fromLatin1(kFirstDocumentSeed) : probe.trimmed(kHeaderNumber);
    // Every stored number can be in the way once at most.
    const std::uint32_t tries = probe.recordCount() + 1;
    for (std::uint32_t i = 0; i <= tries; ++i) {
        number = NextCode(number);
        const xb::Result<std::uint32_t> used = FindDocument(probe, number);
        if (!used)
            return used.status();
        if (*used == 0)
            return number;
    }
    return xb::Status::failure(xb::ErrorKind::BadInput, "사용하지 않은 문서번호를 찾지 못했습니다.");
}

SaveOutcome SaveInvoice(QtTable& headers, QtTable& lines, const SaveRequest& request)
{
    const QString oldNumber = DocumentNumber(request.isNew ? request.newNumber : request.oldNumber);
    const QString typedNumber = DocumentNumber(request.newNumber);
    SaveOutcome outcome;
    if (typedNumber.trimmed().isEmpty()) {
        outcome.status = xb::Status::failure(xb::ErrorKind::BadInput, kDocNumberBlank);
        return outcome;
    }
    WriteUnit unit;
    // Ends the save with a failure: everything written is put back.
    const auto fail = [&](const xb::Status& why) {
        outcome.status = unit.undo(why);
        return outcome;
    };
    if (xb::Status s = request.isNew ? unit.append(headers) : unit.lock(headers); !s) {
        outcome.status = s;
        return outcome;
    }
    const std::uint32_t header = headers.recNo();
    // A change writes only the document it began on: one another seat deleted
    // meanwhile, lines and all, takes nothing (its lines written again would be live
    // lines of a number no live document has).
    if (!request.isNew && (headers.eof() || headers.deleted())) {
        outcome.deleted = true;
        return fail(xb::Status::failure(xb::ErrorKind::NotFound, kDeletedNotSaved));
    }
    // The number as stored now: left as read, another seat's renumbering stands.
    const QString storedNumber = request.isNew ? typedNumber : headers.text(kHeaderNumber);
    const QString newNumber = !request.isNew && typedNumber == oldNumber ? storedNumber : typedNumber;
    // Under the hold: a new header holds the append lock, so no other seat stores a
    // number until this one is committed or dropped.
    outcome.status = unit.check([&]() -> xb::Status {
        QtTable probe;
        if (xb::Status s = OpenTableKVTAX(headers.folder(), probe, false, false); !s)
            return s;
        const xb::Result<std::uint32_t> other = FindDocument(probe, newNumber);
        if (!other)
            return other.status();
        if (*other != 0 && *other != header) {
            outcome.numberTaken = true;
            return xb::Status::failure(xb::ErrorKind::BadInput, request.isNew ? kDocNumberTakenAsk : kDocNumberTaken);
        }
        return {};
    });
    if (!outcome.status)
        return outcome;
    // The values the balance follows, as stored before and after this save's header.
    const auto receivables = [](const QtTable& t) {
        return std::pair(t.integer(QStringLiteral("KVTAX16")), t.integer(QStringLiteral("KVTAX17")));
    };
    const auto receivablesBefore = receivables(headers);
    outcome.status = unit.write(headers, [&](QtTable& t) -> xb::Status {
        if (request.writeHeader)
            if (xb::Status s = request.writeHeader(t); !s)
                return s;
        if (xb::Status s = t.setText(kHeaderNumber, newNumber); !s)
            return s;
        return t.setText(QStringLiteral("KVTAX65"), DocumentSearchKey(t.text(kHeaderNumber), t.text(QStringLiteral("KVTAX04")),
                                                                      t.text(QStringLiteral("KVTAX05"))));
    });
    if (!outcome.status)
        return outcome;

    // The document's lines as stored now, in slot order; they keep that order.
    const xb::Result<QVector<std::uint32_t>> stored = lineRecords(lines, storedNumber);
    if (!stored)
        return fail(stored.status());
    QVector<std::uint32_t> order = *stored;
    QVector<RegisterLine> shown = request.shownLines.value_or(QVector<RegisterLine>{});
    if (!request.shownLines)
        for (std::uint32_t record : *stored) {
            if (xb::Status s = lines.go(record); !s)
                return fail(s);
            shown << lineOf(lines);
        }
    bool linesWritten = false;
    for (int row = 0; row < request.rows.size() && row < kRegisterLines; ++row) {
        const RegisterLine* was = row < shown.size() && shown[row].record ? &shown[row] : nullptr;
        std::optional<RegisterLine> mine = request.rows[row];
        if (!was && !mine)
            continue;
        if (was && mine && SameLine(*was, *mine))
            continue;   // left as read: as stored, another seat's change to it stays
        if (was) {
            if (xb::Status s = lines.go(was->record); !s)
                return fail(s);
            if (xb::Status s = unit.lock(lines); !s) {
                outcome.status = s;
                return outcome;
            }
            // Read again under the lock: still a line of this document?
            if (!lines.eof() && !lines.deleted() && lines.text(kLineNumber) == storedNumber) {
                linesWritten = true;
                if (!mine) {
                    order.removeAll(was->record);
                    outcome.status = unit.write(lines, [](QtTable& t) { return t.deleteRecord(); });
                    if (!outcome.status)
                        return outcome;
                    continue;
                }
                const xb::Result<unsigned> values = lineChange(*was, *mine, lineOf(lines), request.settings);
                if (!values)
                    return fail(xb::Status::failure(values.status().kind(),
                                                    QStringLiteral("%1번째 줄: %2")
                                                        .arg(row + 1)
                                                        .arg(QString::fromStdString(values.status().message()))
                                                        .toStdString()));
                outcome.status = unit.write(lines, [&](QtTable& t) { return writeLineValues(t, *mine, *values); });
                if (!outcome.status)
                    return outcome;
                continue;
            }
            if (!mine)
                continue;   // emptied here, deleted there
            // Changed here, deleted there: written back it would be a line the other
            // seat removed, so nothing is saved and the editor keeps what was typed.
            return fail(xb::Status::failure(xb::ErrorKind::NotFound, LineDeletedMessage(row + 1, was->item).toStdString()));
        }
        if (xb::Status s = unit.append(lines); !s) {
            outcome.status = s;
            return outcome;
        }
        linesWritten = true;
        order << lines.recNo();
        const QString slot(QChar(kSlots[std::min<qsizetype>(order.size(), kRegisterLines) - 1]));
        outcome.status = unit.write(lines, [&](QtTable& t) {
            xb::Status s = t.setText(kLineNumber, newNumber);
            if (s) s = t.setText(kLineSlot, slot);
            return s ? writeLineValues(t, *mine, AllValues) : s;
        });
        if (!outcome.status)
            return outcome;
    }
    if (order.size() > kRegisterLines)
        return fail(xb::Status::failure(xb::ErrorKind::BadInput, kTooManyLines));
    // Every line takes the number and its packed slot.
    for (int slot = 0; slot < order.size(); ++slot) {
        if (xb::Status s = lines.go(order[slot]); !s)
            return fail(s);
        const QString slotText(QChar(kSlots[slot]));
        if (lines.text(kLineNumber) == newNumber && lines.text(kLineSlot) == slotText)
            continue;
        if (xb::Status s = unit.lock(lines); !s) {
            outcome.status = s;
            return outcome;
        }
        outcome.status = unit.write(lines, [&](QtTable& t) {
            xb::Status s = t.setText(kLineNumber, newNumber);
            return s ? t.setText(kLineSlot, slotText) : s;
        });
        if (!outcome.status)
            return outcome;
    }
    // The totals of a change follow the lines as stored now, another seat's included.
    if (!request.isNew && linesWritten) {
        long long supply = 0;
        long long vat = 0;
        for (std::uint32_t record : order) {
            if (xb::Status s = lines.go(record); !s)
                return fail(s);
            const RegisterLine l = lineOf(lines);
            supply += l.vatIncluded ? l.supply - l.vat : l.supply;
            vat += l.vat;
        }
        outcome.status = unit.write(headers, [&](QtTable& t) {
            xb::Status s = t.setInteger(QStringLiteral("KVTAX13"), supply);
            if (s) s = t.setInteger(QStringLiteral("KVTAX14"), vat);
            if (s) s = t.setInteger(QStringLiteral("KVTAX15"), supply + vat);
            return s;
        });
        if (!outcome.status)
            return outcome;
    }
    // The balance of a change follows the header as stored now: a paid amount typed
    // here is set against the total another seat's lines made, not this editor's.
    if (!request.isNew && (linesWritten || receivables(headers) != receivablesBefore)) {
        outcome.status = unit.write(headers, [&](QtTable& t) {
            const long long previous = t.integer(QStringLiteral("KVTAX16"));
            if (previous <= 0)
                return xb::Status();
            return t.setInteger(QStringLiteral("KVTAX18"), t.integer(QStringLiteral("KVTAX15")) + previous
                                                               - t.integer(QStringLiteral("KVTAX17")));
        });
        if (!outcome.status)
            return outcome;
    }
    outcome.status = unit.commit();
    if (outcome.status)
        outcome.status = headers.go(header);
    return outcome;
}

OwnerDelete DeleteDocument(QtTable& headers, QtTable& lines)
{
    // The number is read under the header's lock, so the lines are those of the
    // document as it is now.
    return DeleteWithChildren(headers, lines, [&](QtTable& held) -> xb::Result<std::vector<std::uint32_t>> {
        const xb::Result<QVector<std::uint32_t>> records = lineRecords(held, headers.text(kHeaderNumber));
        if (!records)
            return records.status();
        return std::vector<std::uint32_t>(records->begin(), records->end());
    });
}

xb::Status MoveLines(QtTable& lines, const QString& from, const QString& to)
{
    const QString source = DocumentNumber(from);
    const QString target = DocumentNumber(to);
    if (source == target)
        return {};
    if (xb::Status s = lines.setOrder(kLineTag); !s)
        return s;
    for (;;) {
        const xb::Result<bool> found = lines.seek(source);
        if (!found)
            return found.status();
        if (!*found || lines.eof() || lines.text(kLineNumber) != source)
            return {};
        if (xb::Status s = WriteLocked(lines, {{kLineNumber, target}}); !s)
            return s;
    }
}

xb::Status RenumberDocument(QtTable& headers, QtTable& lines, const QString& to)
{
    const QString from = headers.text(kHeaderNumber);
    const QString target = DocumentNumber(to);
    WriteUnit unit;
    if (xb::Status s = unit.lock(headers); !s)
        return s;
    const std::uint32_t header = headers.recNo();
    if (xb::Status s = unit.write(headers, [&](QtTable& t) { return t.setText(kHeaderNumber, target); }); !s)
        return s;
    if (from != target)
        if (xb::Status s = moveLinesIn(unit, lines, from, target); !s)
            return s;
    if (xb::Status s = unit.commit(); !s)
        return s;
    return headers.go(header);
}

xb::Result<PrintedDocument> ReadDocument(QtTable& lines, const QtTable& headers, const SGSet& settings, int maxLines)
{
    PrintedDocument doc;
    const QString number = headers.text(kHeaderNumber);
    const xb::Result<QVector<std::uint32_t>> records = lineRecords(lines, number);
    if (!records)
        return records.status();
    doc.presentLines = static_cast<int>(records->size());
    RegisterLine first;
    // The first line names the summary even when no line is read.
    for (int i = 0; i < records->size() && i < std::max(maxLines, 1); ++i) {
        if (xb::Status s = lines.go(records->at(i)); !s)
            return s;
        const RegisterLine stored = lineOf(lines);
        if (i == 0)
            first = stored;
        if (i >= maxLines)
            break;
        PrintedLine l{stored.date, stored.item, stored.spec, stored.unit, stored.price, stored.quantity,
                      stored.supply, stored.vat};
        if (stored.vatIncluded) {
            l.supply -= l.vat;
            if (settings.SGS_ORGDAN == u"Y" && l.quantity != 0)
                l.unitPrice = divideHalfEven(l.supply, l.quantity);
        }
        if (settings.SGS_NEWDAN == u"Y" && l.quantity != 0)
            l.unitPrice = (l.supply + l.vat) / l.quantity;
        doc.lines << l;
        doc.supplyTotal += l.supply;
        doc.vatTotal += l.vat;
    }
    doc.grandTotal = doc.supplyTotal + doc.vatTotal;

    PrintedLine& s = doc.summary;
    s.date = headers.text(QStringLiteral("KVTAX02"));
    s.item = doc.presentLines > 1 ? first.item + QStringLiteral(" 외%1건").arg(doc.presentLines - 1) : first.item;
    s.spec = doc.presentLines > 1 ? QString() : first.spec;
    s.quantity = 1;
    s.unitPrice = s.supply = headers.integer(QStringLiteral("KVTAX13"));
    s.vat = headers.integer(QStringLiteral("KVTAX14"));
    return doc;
}

} // namespace nq
