#include "customers/point_entries.h"

#include "customers/products.h"
#include "customers/stock_ledger.h"

#include "common/data/changed_fields.h"
#include "common/data/customer_tables.h"
#include "common/data/locked_write.h"
#include "common/data/person_fields.h"
#include "common/data/person_keys.h"
#include "common/data/qt_table.h"
#include "common/data/write_unit.h"

#include <tuple>

namespace nq {
namespace {

// The entry masks: points "999,999,999", a point row's quantity "99,999".
constexpr std::int64_t kMaxEntryPoints = 999'999'999;
constexpr std::int64_t kMaxEntryQuantity = 99'999;

int widthOf(const xb::FieldList& fields, const char* name)
{
    for (const xb::FieldDef& f : fields)
        if (f.name == name)
            return f.width;
    return 0;
}

// Whether the value's decimal text (with its sign) fits a numeric field.
bool fits(std::int64_t value, int width)
{
    return QString::number(value).size() <= width;
}

xb::Status badInput(const char* message)
{
    return xb::Status::failure(xb::ErrorKind::BadInput, message);
}

xb::Status checkEntry(const PointEntry& e)
{
    if (e.points < 0 || e.points > kMaxEntryPoints)
        return badInput("포인트는 0에서 999,999,999 사이로 입력하십시오.");
    if (e.quantity < 0 || e.quantity > kMaxEntryQuantity)
        return badInput("수량은 0에서 99,999 사이로 입력하십시오.");
    return {};
}

xb::Status checkTotals(const PointTotals& t)
{
    static const xb::FieldList nqm = nqmFields();
    if (!fits(t.total, widthOf(nqm, "NQM02")) || !fits(t.balance, widthOf(nqm, "NQM03"))
        || !fits(t.deductions, widthOf(nqm, "NQM04")))
        return badInput("고객의 포인트 합계가 저장할 수 있는 자릿수를 넘습니다.\r\r저장하지 않았습니다.");
    return {};
}

PointTotals totalsOf(const QtTable& customers)
{
    return {customers.integer(QStringLiteral("NQM02")), customers.integer(QStringLiteral("NQM03")),
            customers.integer(QStringLiteral("NQM04"))};
}

PointEntry entryOf(const QtTable& ledger)
{
    return {ledger.text(QStringLiteral("NQS01")),   ledger.text(QStringLiteral("NQS02")),
            ledger.trimmed(QStringLiteral("NQS04")), ledger.integer(QStringLiteral("NQS05")),
            ledger.trimmed(QStringLiteral("NQS06")), ledger.integer(QStringLiteral("NQS11"))};
}

// Writes the row's fields into the current (locked) ledger record. A row that names
// a product is marked, so the product's running stock is computed again from it.
xb::Status putRow(QtTable& ledger, const QString& number, const PointEntry& e)
{
    const QString mark = e.product.trimmed().isEmpty() ? QString() : QString::fromUtf8(stockmark::Added);
    for (const auto& [field, value] :
         {std::pair{"NQS01", e.date}, {"NQS02", e.time}, {"NQS03", number}, {"NQS04", e.kind},
          {"NQS06", e.product.trimmed()}, {"NQS77", mark}})
        if (xb::Status s = ledger.setText(QString::fromLatin1(field), value); !s)
            return s;
    if (xb::Status s = ledger.setInteger(QStringLiteral("NQS05"), e.points); !s)
        return s;
    return ledger.setInteger(QStringLiteral("NQS11"), e.quantity);
}


xb::Status putTotals(QtTable& customers, const PointTotals& t)
{
    for (const auto& [field, value] :
         {std::pair{"NQM02", t.total}, {"NQM03", t.balance}, {"NQM04", t.deductions}})
        if (xb::Status s = customers.setInteger(QString::fromLatin1(field), value); !s)
            return s;
    return {};
}

xb::Status busy(const xb::Status& why)
{
    return xb::Status::failure(xb::ErrorKind::Busy,
                               "다른 곳에서 이 고객의 자료를 사용하고 있습니다.\r잠시 후 다시 작업바랍니다.\r\r("
                                   + why.message() + ")");
}

// The product chosen here as it is now: the record it was picked from (typed: the
// product of that name) locked in the unit and read again. A picked product deleted
// meanwhile is refused by the name shown; a typed name no product has stays as typed.
xb::Result<QString> holdProduct(WriteUnit& unit, QtTable& products, const PointEntry& typed, bool& held)
{
    held = false;
    const xb::Result<bool> named = FindProduct(products, typed.product);
    if (!named)
        return named.status();
    const xb::Status refused =
        xb::Status::failure(xb::ErrorKind::NotFound, ProductDeletedMessage(typed.product, "포인트 내역을").toStdString());
    if (typed.productRecord != 0) {
        if (typed.productRecord > products.recordCount())
            return refused;
        if (xb::Status s = products.go(typed.productRecord); !s)
            return s;
    } else if (!*named) {
        return typed.product.trimmed();
    }
    if (xb::Status locked = unit.lock(products); !locked)
        return locked;
    if (products.eof() || products.deleted())
        return refused;
    held = true;
    return products.trimmed(QStringLiteral("NQG01"));
}

// A change of the row the window's ledger stands on, in the unit that holds the
// customer. The products the row names before and after the change are held (in
// record order), then the ledger whole, under it the row read again and written, the
// place it left marked and the running stocks of both run: one commit, the totals
// with it. A row naming no product takes only its own lock, as any point row.
xb::Result<PointBooking> changeRow(WriteUnit& unit, QtTable& customers, QtTable& ledger, const QString& number,
                                   const PointEntry& typed, const PointEntry* start, PointTotals totals)
{
    if (ledger.eof())
        return unit.undo(xb::Status::failure(xb::ErrorKind::NotFound, "수정할 자료가 없습니다."));
    const std::uint32_t record = ledger.recNo();
    QtTable stock;   // a ledger of its own: the window's keeps its order and scope
    if (xb::Status s = OpenTableNQS(QString(), stock, false, false); !s)
        return unit.undo(s);
    if (xb::Status s = stock.go(record); !s)
        return unit.undo(s);
    // The product the row names as it stands, and one chosen here (picked: by its record).
    const bool productChosen = !typed.product.trimmed().isEmpty() && (!start || start->product != typed.product);
    HeldProducts held;
    if (const xb::Result<std::uint32_t> named = held.add(stock.trimmed(QStringLiteral("NQS06"))); !named)
        return unit.undo(named.status());
    std::uint32_t chosenRecord = 0;
    const xb::Status productGone =
        xb::Status::failure(xb::ErrorKind::NotFound, ProductDeletedMessage(typed.product, "포인트 내역을").toStdString());
    if (productChosen && typed.productRecord != 0) {
        chosenRecord = typed.productRecord;
        if (xb::Status s = held.addRecord(chosenRecord); !s)
            return unit.undo(s.kind() == xb::ErrorKind::NotFound ? productGone : s);
    } else if (productChosen) {
        const xb::Result<std::uint32_t> found = held.add(typed.product);
        if (!found)
            return unit.undo(found.status());
        chosenRecord = *found;   // 0: a name no product has, booked as typed
    }
    if (xb::Status s = held.lock(unit); !s)
        return s;
    QString chosenName = typed.product.trimmed();
    if (chosenRecord != 0) {
        const QtTable* product = held.atRecord(chosenRecord);
        if (!product)
            return unit.undo(productGone);
        chosenName = product->trimmed(QStringLiteral("NQG01"));   // a rename elsewhere is followed
    }

    const auto write = [&]() -> xb::Status {
        if (xb::Status s = stock.go(record); !s)
            return unit.undo(s);
        if (xb::Status locked = unit.lock(stock); !locked)
            return locked.kind() == xb::ErrorKind::Busy ? busy(locked) : locked;
        // Read again under the lock: a row another seat deleted since is written
        // nowhere, and its points are not taken out of the totals a second time.
        if (stock.deleted())
            return unit.undo(xb::Status::failure(xb::ErrorKind::NotFound, kDeletedNotSaved));
        const PointEntry old = entryOf(stock);
        const xb::Result<bool> covered = held.covers(old.product);
        if (!covered || !*covered)
            return unit.undo(covered ? RowProductChanged(QStringLiteral("저장하지 않았습니다.")) : covered.status());
        totals = ApplyPointEntry(totals, old.kind, old.points, -1);
        // What this seat did not change stays as the row now holds it (another seat
        // may have changed it meanwhile), and the totals count the row as merged.
        PointEntry entry = typed;
        entry.product = chosenName;
        if (start)
            entry = {MergedValue(start->date, typed.date, old.date), MergedValue(start->time, typed.time, old.time),
                     MergedValue(start->kind, typed.kind, old.kind), MergedValue(start->points, typed.points, old.points),
                     productChosen ? chosenName : MergedValue(start->product, typed.product, old.product),
                     MergedValue(start->quantity, typed.quantity, old.quantity)};
        totals = ApplyPointEntry(totals, entry.kind, entry.points, +1);
        if (xb::Status fit = unit.check([&] { return checkTotals(totals); }); !fit)
            return fit;
        if (xb::Status s = unit.write(customers, [&](QtTable& t) { return putTotals(t, totals); }); !s)
            return s;
        if (xb::Status s = unit.write(stock, [&](QtTable& t) { return putRow(t, number, entry); }); !s)
            return s;
        // The stocks the change moves: the place the row left, then where it now is.
        QtTable* before = held.named(old.product);
        QtTable* after = held.named(entry.product);
        if (before && before != after) {
            if (xb::Status s = RunStockAfterLeaving(unit, *before, stock, old.product, old.date, old.time); !s)
                return s;
        } else if (before || !old.product.trimmed().isEmpty()) {
            // With no product of that name (deleted elsewhere), the rows it left keep
            // the mark, so a product given the name later runs them from there.
            if (const xb::Result<bool> marked = MarkPlaceLeft(unit, stock, old.product, old.date, old.time); !marked)
                return marked.status();
        }
        if (after)
            if (xb::Status s = RunStockInUnit(unit, *after, stock, entry.product); !s)
                return s;
        return unit.commit();
    };
    xb::Status stored = held.empty() ? write() : UnderFileLock(stock, write);
    if (!stored && unit.active())
        stored = unit.undo(stored);
    std::ignore = ledger.reread();   // written through a ledger of its own: show the row as it now is
    if (!stored)
        return stored;
    return PointBooking{totals, {}};
}

} // namespace

PointTotals ApplyPointEntry(PointTotals t, const QString& kind, std::int64_t points, int sign)
{
    if (kind.trimmed() == QString::fromUtf8(kAccrual)) {
        t.total += sign * points;
        t.balance += sign * points;
    } else {
        t.balance -= sign * points;
        t.deductions += sign;
    }
    return t;
}

xb::Result<std::int64_t> PriceEntry(std::int64_t quantity, std::int64_t pointsPerUnit)
{
    if (quantity < 0 || quantity > kMaxEntryQuantity)
        return badInput("수량은 0에서 99,999 사이로 입력하십시오.");
    if (pointsPerUnit < 0 || pointsPerUnit > kMaxEntryPoints || (quantity > 0 && pointsPerUnit > kMaxEntryPoints / quantity))
        return badInput("수량 x 단위포인트가 999,999,999를 넘습니다.\r\r포인트를 직접 입력하십시오.");
    return quantity * pointsPerUnit;
}

xb::Result<PointBooking> SavePointEntry(QtTable& customers, QtTable& ledger, const QString& number,
                                        const PointEntry& typed, PointSave mode, const PointEntry* start)
{
    PointEntry entry = typed;
    if (xb::Status s = checkEntry(entry); !s)
        return s;
    QtTable products;
    WriteUnit unit;
    // The totals are read under the customer's lock: another seat's booking that
    // committed before it is counted, one that comes after waits for it.
    if (xb::Status locked = unit.lock(customers); !locked)
        return locked.kind() == xb::ErrorKind::Busy ? busy(locked) : locked;
    // The window read the number when it opened; another seat may have renumbered or
    // deleted the customer since (a renumbering holds this lock while it writes). A
    // row under the old number would belong to no customer, or to the next one given
    // it, and this window's ledger no longer holds the customer's rows: refuse.
    if (customers.eof() || customers.deleted()
        || ManagementNumber(customers.text(QString::fromLatin1(person::Number))) != ManagementNumber(number)) {
        const QString now = customers.eof() || customers.deleted()
                                ? QString()
                                : customers.trimmed(QString::fromLatin1(person::Number));
        const QString why =
            now.isEmpty()
                ? QStringLiteral("이 고객(관리번호 %1)은 다른 곳에서 삭제되었습니다.\r\r저장하지 않았습니다.")
                      .arg(number.trimmed())
                : QStringLiteral("이 고객의 관리번호가 다른 곳에서 %1에서 %2(으)로 바뀌었습니다.\r"
                                 "창을 닫고 고객을 다시 찾아 입력하십시오.\r\r저장하지 않았습니다.")
                      .arg(number.trimmed(), now);
        return unit.undo(xb::Status::failure(xb::ErrorKind::NotFound, why.toStdString()));
    }
    PointTotals totals = totalsOf(customers);
    if (mode == PointSave::Change)
        return changeRow(unit, customers, ledger, number, typed, start, totals);

    // A product chosen here is held before the row: a rename locks the product first too.
    bool productHeld = false;
    if (!typed.product.trimmed().isEmpty()) {
        const xb::Result<QString> now = holdProduct(unit, products, typed, productHeld);
        if (!now)
            return unit.undo(now.status());
        entry.product = *now;
    }
    totals = ApplyPointEntry(totals, entry.kind, entry.points, +1);
    if (xb::Status fit = unit.check([&] { return checkTotals(totals); }); !fit)
        return fit;

    // The totals and the row stand or fall together: a row that cannot be written
    // puts the totals back.
    if (xb::Status written = unit.write(customers, [&](QtTable& t) { return putTotals(t, totals); }); !written)
        return written;
    if (productHeld) {
        // A new row handing out a product is stored with the running stocks it moves:
        // the ledger whole is locked after the customer and the product (the one order
        // of locks), and the row, the totals and the stocks are committed together or
        // not at all. A ledger another seat holds stores nothing and says so.
        QtTable stock;   // a ledger of its own: the window's keeps its order and scope
        if (xb::Status opened = OpenTableNQS(QString(), stock, false, false); !opened)
            return unit.undo(opened);
        std::uint32_t added = 0;
        const xb::Status stored = UnderFileLock(stock, [&]() -> xb::Status {
            if (xb::Status s = unit.append(stock); !s)
                return s;
            added = stock.recNo();
            if (xb::Status s = unit.write(stock, [&](QtTable& t) { return putRow(t, number, entry); }); !s)
                return s;
            if (xb::Status s = RunStockInUnit(unit, products, stock, entry.product); !s)
                return s;
            return unit.commit();
        });
        if (!stored)
            return unit.active() ? unit.undo(stored) : stored;
        // The window's ledger stands on the new row, as after any new booking.
        std::ignore = ledger.go(added);   // a failed move only leaves the old view; the booking stands
        return PointBooking{totals, {}};
    }
    if (xb::Status added = unit.append(ledger); !added)
        return added;
    if (xb::Status written = unit.write(ledger, [&](QtTable& t) { return putRow(t, number, entry); }); !written)
        return written;
    if (xb::Status committed = unit.commit(); !committed)
        return committed;
    return PointBooking{totals, {}};
}

xb::Status DeletePointEntry(QtTable& ledger)
{
    if (ledger.eof())
        return {};
    // The row goes together with the running stocks of the product it names.
    const xb::Status deleted = DeleteRowWithStock(ledger.recNo());
    std::ignore = ledger.reread();   // deleted through tables of its own: show it gone
    return deleted;
}

} // namespace nq
