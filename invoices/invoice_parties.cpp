/*
 * Works on party rows of JHDOC.DBF and their lines in JHDOCLST.DBF, which name their party by
 * number in LST01. Numbers are normalised by PartyNumber and accepted by SeekParty only on a live
 * row with a blank JHDOC35. WritePartyWithLines and DeletePartyWithLines change a party together
 * with its lines, both taking the line records from linesOf.
 */
#include "invoices/invoice_parties.h"

#include "common/data/locked_write.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/data/write_unit.h"
#include "common/text/routines_text.h"
#include "xbase/lock_wait.h"

#include <tuple>
#include <vector>

namespace nq {
namespace {

const QString kNumber = QStringLiteral("JHDOC01");
const QString kKind = QStringLiteral("JHDOC35");
const QString kLineParty = QStringLiteral("LST01");

// The records of the lines of a party, in the tag LST01.
xb::Result<std::vector<std::uint32_t>> linesOf(QtTable& lines, const QString& number)
{
    std::vector<std::uint32_t> rows;
    if (xb::Status s = lines.setOrder(kLineParty); !s)
        return s;
    xb::Result<bool> found = lines.seek(number);
    if (!found)
        return found.status();
    xb::Status s;
    // Record numbers are gathered before any line changes, since rewriting LST01 moves a record
    // within the order this walk follows; a seek that finds nothing stops at once on the LST01
    // test.
    for (; s && !lines.eof() && lines.text(kLineParty) == number; s = lines.skip())
        rows.push_back(lines.recNo());
    if (!s)
        return s;
    return rows;
}

} // namespace

QString partyRowsFilter()
{
    return QStringLiteral("empty(JHDOC35)");
}

QString PartyNumber(const QString& typed)
{
    // Trimmed, then padded to 10 characters, so " 12" and "12" give the same stored number.
    return PadLeft(typed.trimmed(), 10, QLatin1Char(' '));
}

QString PartyKey(const QString& number)
{
    return number + QLatin1Char(' ');
}

xb::Result<bool> SeekParty(QtTable& parties, const QString& number)
{
    xb::Result<bool> found = parties.seek(PartyKey(number));
    if (!found)
        return found;
    // A seek can end on a near match, past the end, on a deleted row or on a row of another kind;
    // each counts as not found rather than as an error.
    return *found && !parties.eof() && !parties.deleted() && parties.text(kNumber) == number &&
           parties.trimmed(kKind).isEmpty();
}

xb::Status CheckPartyNumber(const QString& number, const QtTable& saving)
{
    // A separate handle searches, so the saving table's current record stays where the save needs
    // it.
    QtTable probe;
    if (xb::Status s = OpenTableJHDOC(saving.folder(), probe, false, false); !s)
        return s;
    if (xb::Status s = probe.setOrder(kNumber); !s)
        return s;
    const xb::Result<bool> found = SeekParty(probe, number);
    if (!found)
        return found.status();
    // Finding the saving record itself is no clash, so a party saved with its own number passes.
    if (*found && probe.recNo() != saving.recNo())
        return xb::Status::failure(xb::ErrorKind::BadInput, kPartyNumberTaken);
    return {};
}

xb::Status WritePartyWithLines(QtTable& parties, const std::function<xb::Status(QtTable&)>& write)
{
    const QString from = parties.text(kNumber);
    if (from.trimmed().isEmpty())
        return write(parties);   // a new party has no lines yet
    WriteUnit unit;
    if (xb::Status s = unit.lock(parties); !s)
        return s;
    if (xb::Status s = unit.write(parties, write); !s)
        return s;
    const QString to = parties.text(kNumber);
    if (to == from)
        return unit.commit();
    QtTable lines;
    if (xb::Status s = OpenTableJHDOCLST(parties.folder(), lines, true, false); !s)
        return unit.undo(s);
    const xb::Result<std::vector<std::uint32_t>> rows = linesOf(lines, from);
    if (!rows)
        return unit.undo(rows.status());
    // Each line is locked into the same unit as the party before its LST01 takes the new number.
    for (std::uint32_t row : *rows) {
        if (xb::Status s = lines.go(row); !s)
            return unit.undo(s);
        if (xb::Status s = unit.lock(lines); !s)
            return s;
        if (xb::Status s = unit.write(lines, [&](QtTable& t) { return t.setText(kLineParty, to); }); !s)
            return s;
    }
    return unit.commit();
}

xb::Result<QString> HoldPartyNumber(QtTable& parties)
{
    // The lock comes before the check, so the number returned cannot change under the caller, who
    // keeps the lock on success.
    if (xb::Status s = parties.lockRecord(); !s)
        return s;
    if (parties.eof() || parties.deleted()) {
        std::ignore = parties.unlockRecord();   // nothing was written under it
        return xb::Status::failure(xb::ErrorKind::NotFound, kPartyGone);
    }
    return parties.text(kNumber);
}

OwnerDelete DeletePartyWithLines(QtTable& parties)
{
    QtTable lines;
    if (xb::Status s = OpenTableJHDOCLST(parties.folder(), lines, true, false); !s)
        return {s, true};
    // The lines wait for another seat as long as the party table's handle does.
    xb::setLockWait(lines.engine(), xb::lockWait(parties.engine()));
    return DeleteWithChildren(parties, lines, [&](QtTable& held) { return linesOf(held, parties.text(kNumber)); });
}

} // namespace nq
