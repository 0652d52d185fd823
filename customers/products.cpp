#include "customers/products.h"

#include "customers/stock_ledger.h"

#include "common/data/customer_tables.h"
#include "common/data/locked_write.h"
#include "common/data/qt_table.h"
#include "common/text/routines_text.h"

#include <vector>

namespace nq {

namespace {

constexpr int kProductWidth = 20;   // NQG01 and NQS06

} // namespace

xb::Result<bool> ProductNameTaken(const QString& name, std::uint32_t ownRecord)
{
    const QString wanted = name.trimmed();
    QtTable products;
    if (xb::Status s = OpenTableNQG(QString(), products, false, false); !s)
        return s;
    if (xb::Status s = products.setOrder(QStringLiteral("NQG01")); !s)
        return s;
    const xb::Result<bool> hit = products.seek(PadRight(wanted, kProductWidth));
    if (!hit)
        return hit.status();
    xb::Status s;
    for (; s && !products.eof() && products.trimmed(QStringLiteral("NQG01")) == wanted; s = products.skip())
        if (products.recNo() != ownRecord)
            return true;
    if (!s)
        return s;
    return false;
}

xb::Status RenameProductLedger(const QString& oldName, const QString& newName)
{
    const QString from = oldName.trimmed();
    const QString to = newName.trimmed();
    if (from == to || from.isEmpty() || to.isEmpty())
        return {};
    QtTable ledger;
    if (xb::Status s = OpenTableNQS(QString(), ledger, false, false); !s)
        return s;
    if (xb::Status s = ScopeLedgerToProduct(ledger, to); !s)
        return s;
    const bool merging = !ledger.eof();

    // The rows leave the scope as they are renamed: collect them first.
    if (xb::Status s = ScopeLedgerToProduct(ledger, from); !s)
        return s;
    std::vector<std::uint32_t> rows;
    xb::Status s;
    for (s = ledger.goTop(); s && !ledger.eof(); s = ledger.skip())
        rows.push_back(ledger.recNo());
    if (!s)
        return s;
    ledger.clearScope();
    for (std::uint32_t row : rows) {
        if (xb::Status moved = ledger.go(row); !moved)
            return moved;
        if (xb::Status moved = WriteLocked(ledger, {{QStringLiteral("NQS06"), to}}); !moved)
            return moved;
    }
    if (!merging || rows.empty())
        return {};

    // Two ledgers became one: its running stock is counted again from the start.
    if (xb::Status scoped = ScopeLedgerToProduct(ledger, to); !scoped)
        return scoped;
    if (xb::Status marked = WriteLocked(ledger, {{QStringLiteral("NQS77"), QString::fromUtf8(stockmark::Recalc)}});
        !marked)
        return marked;
    ledger.close();
    return RecalcProduct(to);
}

} // namespace nq
