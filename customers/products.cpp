#include "customers/products.h"

#include "customers/stock_ledger.h"

#include "common/data/customer_tables.h"
#include "common/data/locked_write.h"
#include "common/data/qt_table.h"
#include "common/data/write_unit.h"
#include "common/text/routines_text.h"
#include "xbase/bulk_commit.h"

#include <vector>

namespace nq {

namespace {

constexpr int kProductWidth = 20;   // NQG01 and NQS06

} // namespace

xb::Result<bool> FindProduct(QtTable& products, const QString& name)
{
    if (xb::Status s = OpenTableNQG(QString(), products, false, false); !s)
        return s;
    if (xb::Status s = products.setOrder(QStringLiteral("NQG01")); !s)
        return s;
    const xb::Result<bool> hit = products.seek(PadRight(name.trimmed(), kProductWidth));
    if (!hit)
        return hit.status();
    return !products.eof() && products.trimmed(QStringLiteral("NQG01")) == name.trimmed();
}

xb::Result<bool> ProductNameTaken(const QString& name, std::uint32_t ownRecord)
{
    const QString wanted = name.trimmed();
    QtTable products;
    if (const xb::Result<bool> found = FindProduct(products, wanted); !found)
        return found.status();
    xb::Status s;
    for (; s && !products.eof() && products.trimmed(QStringLiteral("NQG01")) == wanted; s = products.skip())
        if (products.recNo() != ownRecord)
            return true;
    if (!s)
        return s;
    return false;
}

xb::Status WriteProduct(QtTable& products, const std::function<xb::Status(QtTable&)>& write)
{
    // The name as the caller's lock read it: a rename another seat made meanwhile
    // is the one the rows carry.
    const QString from = products.trimmed(QStringLiteral("NQG01"));
    if (from.isEmpty())
        return write(products);   // a new product has no rows to take along
    QtTable ledger;
    WriteUnit unit;
    if (xb::Status locked = unit.lock(products); !locked)
        return locked;
    if (xb::Status written = unit.write(products, write); !written)
        return written;
    const QString to = products.trimmed(QStringLiteral("NQG01"));
    if (to == from || to.isEmpty())
        return unit.commit();

    if (xb::Status s = OpenTableNQS(QString(), ledger, false, false); !s)
        return unit.undo(s);
    // The rows move under the ledger whole (the product held first, the one order of
    // locks): when the new name had rows already, the two ledgers become one and its
    // running stock, counted again from the start, is stored with the rename or not
    // at all.
    const xb::Status stored = UnderFileLock(ledger, [&]() -> xb::Status {
        if (xb::Status s = ScopeLedgerToProduct(ledger, to); !s)
            return unit.undo(s);
        const bool merging = !ledger.eof();
        // The rows leave the scope as they are renamed: collect them first.
        if (xb::Status s = ScopeLedgerToProduct(ledger, from); !s)
            return unit.undo(s);
        std::vector<std::uint32_t> rows;
        xb::Status s;
        for (s = ledger.goTop(); s && !ledger.eof(); s = ledger.skip())
            rows.push_back(ledger.recNo());
        if (!s)
            return unit.undo(s);
        ledger.clearScope();
        xb::BulkCommit bulk(ledger.engine());
        for (std::uint32_t row : rows) {
            if (xb::Status moved = ledger.go(row); !moved)
                return unit.undo(moved);
            if (xb::Status locked = unit.lock(ledger); !locked)
                return locked;
            if (xb::Status moved =
                    unit.write(ledger, [&](QtTable& t) { return t.setText(QStringLiteral("NQS06"), to); });
                !moved)
                return moved;
        }
        if (merging && !rows.empty()) {
            if (xb::Status scoped = ScopeLedgerToProduct(ledger, to); !scoped)
                return unit.undo(scoped);
            if (xb::Status marked = MarkStockRow(unit, ledger, stockmark::Recalc); !marked)
                return marked;
            if (xb::Status ran = RunStockInUnit(unit, products, ledger, to); !ran)
                return ran;
        }
        if (xb::Status committed = unit.commit(); !committed)
            return committed;
        return bulk.finish();
    });
    return !stored && unit.active() ? unit.undo(stored) : stored;
}

} // namespace nq
