#include "invoices/register_document.h"

#include "common/data/locked_write.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/data/write_unit.h"
#include "common/text/routines_numbers.h"
#include "common/text/routines_text.h"

#include <algorithm>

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
    return l;
}

xb::Status writeLine(QtTable& t, const QString& number, int slot, const RegisterLine& l)
{
    xb::Status s = t.setText(kLineNumber, number);
    if (s) s = t.setText(kLineSlot, QString(QChar(kSlots[slot])));
    if (s) s = t.setText(QStringLiteral("KVTAXB03"), l.date);
    if (s) s = t.setText(QStringLiteral("KVTAXB04"), l.item);
    if (s) s = t.setText(QStringLiteral("KVTAXB05"), l.spec);
    if (s) s = t.setInteger(QStringLiteral("KVTAXB06"), l.price);
    if (s) s = t.setInteger(QStringLiteral("KVTAXB07"), l.quantity);
    if (s) s = t.setInteger(QStringLiteral("KVTAXB08"), l.supply);
    if (s) s = t.setText(QStringLiteral("KVTAXB09"), l.vatIncluded ? QStringLiteral("Y") : QStringLiteral("N"));
    if (s) s = t.setInteger(QStringLiteral("KVTAXB10"), l.vat);
    if (s) s = t.setText(QStringLiteral("KVTAXB11"), l.unit);
    return s;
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
    const QString newNumber = DocumentNumber(request.newNumber);
    SaveOutcome outcome;
    if (newNumber.trimmed().isEmpty()) {
        outcome.status = xb::Status::failure(xb::ErrorKind::BadInput, kDocNumberBlank);
        return outcome;
    }
    WriteUnit unit;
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
        outcome.status = unit.undo(xb::Status::failure(xb::ErrorKind::NotFound, kDeletedNotSaved));
        return outcome;
    }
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
    outcome.status = unit.write(headers, [&](QtTable& t) -> xb::Status {
        if (xb::Status s = t.setText(kHeaderNumber, newNumber); !s)
            return s;
        return request.writeHeader ? request.writeHeader(t) : xb::Status();
    });
    if (!outcome.status)
        return outcome;

    const xb::Result<QVector<std::uint32_t>> loaded = lineRecords(lines, oldNumber);
    if (!loaded) {
        outcome.status = unit.undo(loaded.status());
        return outcome;
    }
    int slot = 0;
    for (int row = 0; row < request.rows.size() && row < kRegisterLines; ++row) {
        const std::uint32_t source = row < loaded->size() ? loaded->at(row) : 0;
        const std::optional<RegisterLine>& line = request.rows[row];
        if (source) {
            if (xb::Status s = lines.go(source); !s) {
                outcome.status = unit.undo(s);
                return outcome;
            }
            if (xb::Status s = unit.lock(lines); !s) {
                outcome.status = s;
                return outcome;
            }
        } else if (line) {
            if (xb::Status s = unit.append(lines); !s) {
                outcome.status = s;
                return outcome;
            }
        } else {
            continue;
        }
        const int to = slot;
        outcome.status = unit.write(lines, [&](QtTable& t) {
            return line ? writeLine(t, newNumber, to, *line) : t.deleteRecord();
        });
        if (!outcome.status)
            return outcome;
        if (line)
            ++slot;
    }
    // Lines beyond the rows (none from this editor) go with the document's number.
    for (int i = static_cast<int>(request.rows.size()); i < loaded->size() && oldNumber != newNumber; ++i) {
        if (xb::Status s = lines.go(loaded->at(i)); !s) {
            outcome.status = unit.undo(s);
            return outcome;
        }
        if (xb::Status s = unit.lock(lines); !s) {
            outcome.status = s;
            return outcome;
        }
        outcome.status = unit.write(lines, [&](QtTable& t) { return t.setText(kLineNumber, newNumber); });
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
