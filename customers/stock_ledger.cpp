#include "customers/stock_ledger.h"

#include "customers/products.h"

#include "common/data/customer_tables.h"
#include "common/data/locked_write.h"
#include "common/data/qt_table.h"
#include "common/data/table_walk.h"
#include "common/data/write_unit.h"
#include "common/text/routines_text.h"
#include "xbase/bulk_commit.h"
#include "xbase/table.h"

#include <algorithm>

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

// Stands the ledger on the row MarkPlaceLeft marks; false when the product has no rows.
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

HeldProducts::HeldProducts() = default;
HeldProducts::~HeldProducts() = default;

xb::Result<std::uint32_t> HeldProducts::add(const QString& name)
{
    if (name.trimmed().isEmpty())
        return std::uint32_t{0};
    auto table = std::make_unique<QtTable>();
    const xb::Result<bool> hit = FindProduct(*table, name);
    if (!hit)
        return hit.status();
    if (!*hit)
        return std::uint32_t{0};
    const std::uint32_t record = table->recNo();
    if (!atRecord(record))
        tables_.push_back(std::move(table));
    return record;
}

xb::Status HeldProducts::addRecord(std::uint32_t record)
{
    if (atRecord(record))
        return {};
    auto table = std::make_unique<QtTable>();
    if (xb::Status s = OpenTableNQG(QString(), *table, false, false); !s)
        return s;
    if (record == 0 || record > table->recordCount())
        return xb::Status::failure(xb::ErrorKind::NotFound, kDeletedElsewhere);
    if (xb::Status s = table->go(record); !s)
        return s;
    tables_.push_back(std::move(table));
    return {};
}

xb::Status HeldProducts::lock(WriteUnit& unit)
{
    std::sort(tables_.begin(), tables_.end(), [](const auto& a, const auto& b) { return a->recNo() < b->recNo(); });
    for (const auto& table : tables_)
        if (xb::Status s = unit.lock(*table); !s)
            return s;
    return {};
}

QtTable* HeldProducts::atRecord(std::uint32_t record)
{
    for (const auto& table : tables_)
        if (table->recNo() == record)
            return table->deleted() ? nullptr : table.get();
    return nullptr;
}

QtTable* HeldProducts::named(const QString& name)
{
    for (const auto& table : tables_)
        if (!table->deleted() && table->trimmed(QStringLiteral("NQG01")) == name.trimmed())
            return table.get();
    return nullptr;
}

xb::Result<bool> HeldProducts::covers(const QString& name)
{
    if (name.trimmed().isEmpty() || named(name))
        return true;
    QtTable look;
    const xb::Result<bool> hit = FindProduct(look, name);
    if (!hit)
        return hit.status();
    return !*hit;
}

xb::Status RowProductChanged(const QString& notDone)
{
    return xb::Status::failure(
        xb::ErrorKind::NotFound,
        QStringLiteral("이 내역의 제품이 다른 곳에서 바뀌었습니다.\r\r%1 내역을 다시 확인하십시오.").arg(notDone).toStdString());
}

xb::Result<bool> MarkPlaceLeft(WriteUnit& unit, QtTable& ledger, const QString& product, const QString& date,
                               const QString& time)
{
    const xb::Result<bool> at = toMarkRow(ledger, product, date, time);
    if (!at)
        return unit.undo(at.status());
    if (*at)
        if (xb::Status s = MarkStockRow(unit, ledger, stockmark::Cancelled); !s)
            return s;
    return *at;
}

xb::Status RunStockAfterLeaving(WriteUnit& unit, QtTable& products, QtTable& ledger, const QString& product,
                                const QString& date, const QString& time)
{
    const xb::Result<bool> left = MarkPlaceLeft(unit, ledger, product, date, time);
    if (!left)
        return left.status();
    if (!*left)   // no row of the product left: its stock is the run over no rows
        return writeRunNumber(&unit, products, QStringLiteral("NQG04"), 0);
    return RunStockInUnit(unit, products, ledger, product);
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

xb::Status DeleteRowWithStock(std::uint32_t record)
{
    QtTable ledger;
    if (xb::Status s = OpenTableNQS(QString(), ledger, false, false); !s)
        return s;
    if (xb::Status s = ledger.go(record); !s)
        return s;
    // The product first, then the ledger whole (the one order of locks).
    HeldProducts held;
    if (const xb::Result<std::uint32_t> found = held.add(ledger.trimmed(QStringLiteral("NQS06"))); !found)
        return found.status();
    WriteUnit unit;
    if (xb::Status s = held.lock(unit); !s)
        return s;
    const xb::Status stored = UnderFileLock(ledger, [&]() -> xb::Status {
        if (xb::Status s = ledger.go(record); !s)
            return unit.undo(s);
        if (xb::Status s = unit.lock(ledger); !s)
            return s;
        if (ledger.deleted())
            return unit.undo(xb::Status::failure(xb::ErrorKind::NotFound, kDeletedElsewhere));
        // The product the row names now: a rename elsewhere took it along; a change
        // elsewhere that moved it to a product not held here is refused.
        const QString product = ledger.trimmed(QStringLiteral("NQS06"));
        const xb::Result<bool> covered = held.covers(product);
        if (!covered || !*covered)
            return unit.undo(covered ? RowProductChanged(QStringLiteral("삭제하지 않았습니다.")) : covered.status());
        const QString date = ledger.text(QStringLiteral("NQS01"));
        const QString time = ledger.text(QStringLiteral("NQS02"));
        if (xb::Status s = unit.write(ledger, [](QtTable& t) { return t.deleteRecord(); }); !s)
            return s;
        if (QtTable* products = held.named(product)) {
            if (xb::Status s = RunStockAfterLeaving(unit, *products, ledger, product, date, time); !s)
                return s;
        } else if (!product.isEmpty()) {
            // A deleted product's rows keep the mark, so a product given the name
            // later runs them from there.
            if (const xb::Result<bool> marked = MarkPlaceLeft(unit, ledger, product, date, time); !marked)
                return marked.status();
        }
        return unit.commit();
    });
    return !stored && unit.active() ? unit.undo(stored) : stored;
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

} // namespace nq
