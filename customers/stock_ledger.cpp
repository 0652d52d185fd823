#include "customers/stock_ledger.h"

#include "common/data/customer_tables.h"
#include "common/data/locked_write.h"
#include "common/data/qt_table.h"
#include "common/data/table_walk.h"
#include "common/data/write_unit.h"
#include "common/text/routines_text.h"
#include "xbase/bulk_commit.h"
#include "xbase/table.h"

namespace nq {
namespace {

constexpr int kProductWidth = 20;   // NQS06 and NQG01

QString productKey(const QString& product)
{
    return PadRight(product.trimmed(), kProductWidth);
}

bool isStockRow(const QtTable& ledger)
{
    return !ledger.trimmed(QStringLiteral("NQS08")).isEmpty();
}

// One number written the way every shared edit is made: lock, write, unlock, commit.
xb::Status writeNumberLocked(QtTable& table, const QString& field, std::int64_t value,
                             const QString& markField = QString())
{
    if (xb::Status s = table.lockRecord(); !s)
        return s;
    xb::Status status = table.setInteger(field, value);
    if (status && !markField.isEmpty())
        status = table.setText(markField, QString());
    return ReleaseRecord(table, status);
}

// The table back on the record it stood on (the end when it stood past the end).
xb::Status returnTo(QtTable& table, std::uint32_t recNo, bool wasEof)
{
    if (wasEof || recNo == 0)
        return table.goBottom();
    return table.go(recNo);
}

// Opens the product table and a ledger of its own for one product; `found` tells
// whether the product exists.
struct ProductTables {
    QtTable products;
    QtTable ledger;
    bool found = false;

    xb::Status open(const QString& product)
    {
        if (xb::Status s = OpenTableNQG(QString(), products, false, false); !s)
            return s;
        if (xb::Status s = OpenTableNQS(QString(), ledger, false, false); !s)
            return s;
        if (xb::Status s = products.setOrder(QStringLiteral("NQG01")); !s)
            return s;
        const xb::Result<bool> hit = products.seek(productKey(product));
        if (!hit)
            return hit.status();
        found = *hit && products.trimmed(QStringLiteral("NQG01")) == product.trimmed();
        return ScopeLedgerToProduct(ledger, product);
    }
};

// Stands the ledger on the row MarkStockFrom marks; false when the product has no rows.
xb::Result<bool> toMarkRow(QtTable& ledger, const QString& product, const QString& date, const QString& time)
{
    if (xb::Status s = ScopeLedgerToProduct(ledger, product); !s)
        return s;
    if (ledger.eof())
        return false;
    const xb::Result<bool> hit = ledger.seek(productKey(product) + PadRight(date, 10) + PadRight(time, 8));
    if (!hit)
        return hit.status();
    xb::Status s = ledger.eof() ? ledger.goBottom() : ledger.skip(-1);
    if (s && (ledger.bof() || ledger.eof()))
        s = ledger.goTop();
    if (!s)
        return s;
    return true;
}

} // namespace

std::int64_t StockAfter(std::int64_t before, const QString& stockKind, std::int64_t quantity)
{
    const QString kind = stockKind.trimmed();
    if (kind == QString::fromUtf8(kGoodsIn))
        return before + quantity;
    if (kind == QString::fromUtf8(kStockTake))
        return quantity;
    return before - quantity;
}

xb::Status ScopeLedgerToProduct(QtTable& ledger, const QString& product)
{
    if (xb::Status s = ledger.setOrder(QStringLiteral("NQS06")); !s)
        return s;
    const QString key = productKey(product);
    if (xb::Status s = ledger.setScope(key, key); !s)
        return s;
    return ledger.goTop();
}

namespace {

// One number of a run: on its own (locked, written, committed), or through the unit
// of the write that moved it, stored with that write or not at all.
xb::Status writeRunNumber(WriteUnit* unit, QtTable& table, const QString& field, std::int64_t value,
                          const QString& markField = QString())
{
    if (!unit)
        return writeNumberLocked(table, field, value, markField);
    if (xb::Status s = unit->lock(table); !s)
        return s;
    return unit->write(table, [&](QtTable& t) {
        xb::Status status = t.setInteger(field, value);
        if (status && !markField.isEmpty())
            status = t.setText(markField, QString());
        return status;
    });
}

// RecalcStock's passes over the ledger as it stands (through `unit` when given).
xb::Status stockRun(QtTable& products, QtTable& ledger, WriteUnit* unit = nullptr)
{
    // Find the first marked row, remembering the last stock row before it: its
    // running stock is the last one known to be right.
    std::uint32_t baseRow = 0;
    std::int64_t stock = 0;
    bool marked = false;
    xb::Status s;
    for (s = ledger.goTop(); s && !ledger.eof(); s = ledger.skip()) {
        if (!ledger.trimmed(QStringLiteral("NQS77")).isEmpty()) {
            marked = true;
            break;
        }
        if (isStockRow(ledger)) {
            baseRow = ledger.recNo();
            stock = ledger.integer(QStringLiteral("NQS07"));
        }
    }
    if (!s)
        return s;
    if (!marked)
        return {};

    s = baseRow == 0 ? ledger.goTop() : ledger.go(baseRow);
    if (s && baseRow != 0)
        s = ledger.skip();
    for (; s && !ledger.eof(); s = ledger.skip()) {
        stock = StockAfter(stock, ledger.text(QStringLiteral("NQS08")), ledger.integer(QStringLiteral("NQS11")));
        if (ledger.integer(QStringLiteral("NQS07")) == stock && ledger.trimmed(QStringLiteral("NQS77")).isEmpty()
            && !ledger.trimmed(QStringLiteral("NQS07")).isEmpty())
            continue;   // already right: a row is written only when it changes
        // A row that cannot be written keeps its mark, so the next recalculation
        // starts no later than there.
        s = writeRunNumber(unit, ledger, QStringLiteral("NQS07"), stock, QStringLiteral("NQS77"));
        if (!s)
            break;
    }
    if (!s)
        return s;
    return writeRunNumber(unit, products, QStringLiteral("NQG04"), stock);
}

} // namespace

xb::Status RecalcStock(QtTable& products, QtTable& ledger)
{
    // Both passes walk the ledger: its views stay still, and it goes back afterwards.
    // They run under the ledger's file lock, from the first row read to the product's
    // stock written: another seat's save or run cannot come between. The product is
    // locked before the ledger, as a booking locks it before it appends its row
    // (the one order of locks, xbase/lock_order.h): taken the other way round, a run
    // and a booking of one product would each wait for the other's lock.
    TableWalk walk(ledger);
    const bool lockedHere = !products.eof() && !products.engine().recordLocked();
    if (lockedHere)
        if (xb::Status s = products.lockRecord(); !s)
            return walk.end(s);
    // The rows of the product as it is named under the lock: a rename elsewhere since
    // the ledger was scoped took them (and their marks) to the new name.
    if (!products.eof() && !products.deleted())
        if (xb::Status s = ScopeLedgerToProduct(ledger, products.trimmed(QStringLiteral("NQG01"))); !s) {
            if (lockedHere)
                std::ignore = products.unlockRecord();   // nothing was written under it
            return walk.end(s);
        }
    xb::Status ran = UnderFileLock(ledger, [&] { return stockRun(products, ledger); });
    // The run lets the product go once its stock is written; a run that wrote
    // nothing (or stopped) lets it go here.
    if (lockedHere && products.engine().recordLocked())
        if (xb::Status released = ReleaseRecord(products, ran); ran && !released)
            ran = released;
    return walk.end(ran);
}

xb::Status RecalcStockAfterCancel(QtTable& products, QtTable& ledger)
{
    if (products.eof() || products.deleted())
        return RecalcStock(products, ledger);
    if (xb::Status s = products.lockRecord(); !s)
        return s;
    if (products.deleted())   // deleted elsewhere meanwhile: no stock to keep
        return products.unlockRecord();
    // The rows of the product as it is named now: a rename elsewhere took them along,
    // and the old name's rows are none (a stock of 0 would be written).
    xb::Status s = ScopeLedgerToProduct(ledger, products.trimmed(QStringLiteral("NQG01")));
    if (s)
        s = ledger.goTop();
    if (s && !ledger.eof()) {
        s = products.unlockRecord();   // rows are left: the run over them, as always
        return s ? RecalcStock(products, ledger) : s;
    }
    if (s && (products.integer(QStringLiteral("NQG04")) != 0 || products.trimmed(QStringLiteral("NQG04")).isEmpty()))
        s = products.setInteger(QStringLiteral("NQG04"), 0);
    return ReleaseRecord(products, s);
}

xb::Status MarkStockFrom(QtTable& ledger, const QString& product, const QString& date, const QString& time)
{
    const xb::Result<bool> at = toMarkRow(ledger, product, date, time);
    if (!at)
        return at.status();
    if (!*at)
        return {};
    return WriteLocked(ledger, {{QStringLiteral("NQS77"), QString::fromUtf8(stockmark::Cancelled)}});
}

namespace {

// The row's fields, appended through the unit.
xb::Status appendStockRow(WriteUnit& unit, QtTable& ledger, const QString& product, const StockRow& row)
{
    const bool stockTake = row.kind.trimmed() == QString::fromUtf8(kStockTake);
    if (xb::Status added = unit.append(ledger); !added)
        return added;
    return unit.write(ledger, [&](QtTable& t) {
        xb::Status s = t.setInteger(QStringLiteral("NQS11"), row.quantity);
        for (const auto& [field, value] :
             {std::pair{"NQS01", row.date}, {"NQS02", row.time.left(8)}, {"NQS06", product.trimmed()},
              {"NQS08", row.kind.trimmed()}, {"NQS12", row.customer.trimmed()},
              {"NQS77", QString::fromUtf8(stockTake ? stockmark::StockTake : stockmark::Added)}})
            if (s)
                s = t.setText(QString::fromLatin1(field), value);
        return s;
    });
}

xb::Status checkQuantity(const StockRow& row)
{
    if (row.quantity < 0 || row.quantity > 9'999'999)
        return xb::Status::failure(xb::ErrorKind::BadInput, "수량은 0에서 9,999,999 사이로 입력하십시오.");
    return {};
}

} // namespace

xb::Status AddStockRow(QtTable& ledger, const QString& product, const StockRow& row)
{
    if (xb::Status s = checkQuantity(row); !s)
        return s;
    WriteUnit unit;   // no half-written row stays
    if (xb::Status s = appendStockRow(unit, ledger, product, row); !s)
        return s;
    return unit.commit();
}

QString ProductDeletedMessage(const QString& shownName, const QString& notSaved)
{
    return QStringLiteral("'%1' 제품은 다른 곳에서 삭제되었습니다.\r\r%2 저장하지 않았습니다.").arg(shownName.trimmed(), notSaved);
}

xb::Status RunStockInUnit(WriteUnit& unit, QtTable& products, QtTable& ledger, const QString& product)
{
    if (xb::Status s = ScopeLedgerToProduct(ledger, product); !s)
        return unit.undo(s);
    if (xb::Status s = stockRun(products, ledger, &unit); !s)
        return unit.active() ? unit.undo(s) : s;
    return {};
}

xb::Status BookStockRow(QtTable& products, QtTable& ledger, const QString& shownName, const StockRow& row,
                        QString* booked)
{
    if (xb::Status s = checkQuantity(row); !s)
        return s;
    // The product's lock is held until the row is committed: a rename elsewhere either
    // came first (its name is read here) or waits and takes this row along. Then the
    // ledger whole (the order of every path: the product, then the ledger), and under
    // it the row and the running stocks it moves, one unit: both are stored or neither.
    WriteUnit unit;
    if (xb::Status s = unit.lock(products); !s)
        return s;
    if (products.eof() || products.deleted())
        return unit.undo(xb::Status::failure(xb::ErrorKind::NotFound, ProductDeletedMessage(shownName).toStdString()));
    const QString name = products.trimmed(QStringLiteral("NQG01"));
    const xb::Status stored = UnderFileLock(ledger, [&]() -> xb::Status {
        xb::BulkCommit bulk(ledger.engine());
        if (xb::Status s = appendStockRow(unit, ledger, name, row); !s)
            return s;
        if (xb::Status s = RunStockInUnit(unit, products, ledger, name); !s)
            return s;
        if (xb::Status s = unit.commit(); !s)
            return s;
        return bulk.finish();
    });
    if (!stored)
        return unit.active() ? unit.undo(stored) : stored;
    if (booked)
        *booked = name;
    return ScopeLedgerToProduct(ledger, name);
}

xb::Status CancelStockRow(QtTable& ledger, const QString& product)
{
    if (ledger.eof() || ledger.bof())
        return {};
    // The row goes together with the mark that makes the next recalculation pass
    // over its place: a cancel never leaves the running stocks wrong unmarked.
    WriteUnit unit;
    if (xb::Status locked = unit.lock(ledger); !locked)
        return locked;
    const xb::Status there = unit.check([&ledger] {
        return ledger.deleted() ? xb::Status::failure(xb::ErrorKind::NotFound, kDeletedElsewhere) : xb::Status();
    });
    if (!there) {
        if (xb::Status moved = ledger.goNearest(); !moved)
            return moved;
        return there;
    }
    const QString date = ledger.text(QStringLiteral("NQS01"));
    const QString time = ledger.text(QStringLiteral("NQS02"));
    // The product the row names now: a rename elsewhere took the row along.
    const QString named = ledger.trimmed(QStringLiteral("NQS06"));
    const QString rowProduct = named.isEmpty() ? product : named;
    if (xb::Status deleted = unit.write(ledger, [](QtTable& t) { return t.deleteRecord(); }); !deleted)
        return deleted;
    const xb::Result<bool> at = toMarkRow(ledger, rowProduct, date, time);
    if (!at)
        return unit.undo(at.status());
    if (*at)
        if (xb::Status marked = MarkStockRow(unit, ledger, stockmark::Cancelled); !marked)
            return marked;
    if (xb::Status committed = unit.commit(); !committed)
        return committed;
    if (ledger.eof())
        return {};
    return ledger.goNearest();
}

namespace {

// DeleteRowWithStock once, on the row and its product as read before the locks; a
// rename of the product on another PC that came between (the row and the product
// then carry another name) stores nothing and asks for another pass (`again`).
xb::Status deleteRowOnce(std::uint32_t record, bool& again)
{
    again = false;
    QtTable products;
    QtTable ledger;
    if (xb::Status s = OpenTableNQG(QString(), products, false, false); !s)
        return s;
    if (xb::Status s = OpenTableNQS(QString(), ledger, false, false); !s)
        return s;
    if (xb::Status s = ledger.go(record); !s)
        return s;
    const QString product = ledger.trimmed(QStringLiteral("NQS06"));
    bool found = false;
    if (!product.isEmpty()) {
        if (xb::Status s = products.setOrder(QStringLiteral("NQG01")); !s)
            return s;
        const xb::Result<bool> hit = products.seek(productKey(product));
        if (!hit)
            return hit.status();
        found = *hit && products.trimmed(QStringLiteral("NQG01")) == product;
    }
    // The product first, then the ledger whole (the one order of locks).
    WriteUnit unit;
    if (found)
        if (xb::Status s = unit.lock(products); !s)
            return s;
    const xb::Status stored = UnderFileLock(ledger, [&]() -> xb::Status {
        if (xb::Status s = ledger.go(record); !s)
            return unit.undo(s);
        if (xb::Status s = unit.lock(ledger); !s)
            return s;
        if (ledger.deleted())
            return unit.undo(xb::Status::failure(xb::ErrorKind::NotFound, kDeletedElsewhere));
        // Read again under the locks: a rename elsewhere took the row (and the product
        // held here) to another name while this PC waited. The stock of the name as
        // read would be a run over no rows: start again from the names as they are.
        if (ledger.trimmed(QStringLiteral("NQS06")) != product
            || (found && !products.deleted() && products.trimmed(QStringLiteral("NQG01")) != product)) {
            again = true;
            return unit.undo();
        }
        const QString date = ledger.text(QStringLiteral("NQS01"));
        const QString time = ledger.text(QStringLiteral("NQS02"));
        if (xb::Status s = unit.write(ledger, [](QtTable& t) { return t.deleteRecord(); }); !s)
            return s;
        if (found && !products.deleted()) {
            const xb::Result<bool> at = toMarkRow(ledger, product, date, time);
            if (!at)
                return unit.undo(at.status());
            if (!*at) {
                // No row of the product left: its stock is the run over no rows.
                if (xb::Status s = writeRunNumber(&unit, products, QStringLiteral("NQG04"), 0); !s)
                    return s;
            } else {
                if (xb::Status s = MarkStockRow(unit, ledger, stockmark::Cancelled); !s)
                    return s;
                if (xb::Status s = RunStockInUnit(unit, products, ledger, product); !s)
                    return s;
            }
        }
        return unit.commit();
    });
    return !stored && unit.active() ? unit.undo(stored) : stored;
}

} // namespace

xb::Status DeleteRowWithStock(std::uint32_t record)
{
    // A rename takes a while (every row of the product); one that slips in between
    // the read and the locks again and again is told as busy rather than waited out.
    for (int pass = 0; pass < 5; ++pass) {
        bool again = false;
        const xb::Status done = deleteRowOnce(record, again);
        if (!again)
            return done;
    }
    return xb::Status::failure(xb::ErrorKind::Busy, "다른 곳에서 이 제품의 이름을 바꾸고 있습니다.\r잠시 후 다시 작업바랍니다.");
}

xb::Status MarkStockRow(WriteUnit& unit, QtTable& ledger, const char* mark)
{
    if (xb::Status locked = unit.lock(ledger); !locked)
        return locked;
    return unit.write(ledger, [mark](QtTable& t) { return t.setText(QStringLiteral("NQS77"), QString::fromUtf8(mark)); });
}

xb::Status MarkFirstStockRow(QtTable& ledger)
{
    const bool wasEof = ledger.eof();
    const std::uint32_t position = ledger.recNo();
    if (xb::Status s = ledger.goTop(); !s)
        return s;
    if (ledger.eof())
        return {};
    if (xb::Status s = WriteLocked(ledger, {{QStringLiteral("NQS77"), QString::fromUtf8(stockmark::Recalc)}}); !s)
        return s;
    return returnTo(ledger, position, wasEof);
}

xb::Status RecalcProduct(const QString& product)
{
    if (product.trimmed().isEmpty())
        return {};
    ProductTables tables;
    if (xb::Status s = tables.open(product); !s)
        return s;
    if (!tables.found)
        return {};
    return RecalcStock(tables.products, tables.ledger);
}

xb::Status MarkAndRecalcProduct(const QString& product, const QString& date, const QString& time)
{
    if (product.trimmed().isEmpty())
        return {};
    ProductTables tables;
    if (xb::Status s = tables.open(product); !s)
        return s;
    if (xb::Status s = MarkStockFrom(tables.ledger, product, date, time); !s)
        return s;
    if (!tables.found)
        return {};
    return RecalcStockAfterCancel(tables.products, tables.ledger);
}

} // namespace nq
