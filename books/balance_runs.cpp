/*
 * Recomputes the running balances of the cash and bank books by walking a table in date order and
 * writing each changed balance. Each run wraps its walk in a TableWalk, whose end gives the window
 * back its state, and in UnderFileLock, which holds the file lock across the lambda. Inside, a
 * BulkCommit batches the writes until finish. Every row's balance goes through putBalance, which
 * checks the field width, skips unchanged values and writes either under a record lock or through
 * the caller's WriteUnit.
 */
#include "books/balance_runs.h"

#include "common/data/locked_write.h"
#include "common/data/qt_table.h"
#include "common/data/table_walk.h"
#include "common/data/write_unit.h"
#include "common/text/routines_text.h"
#include "xbase/bulk_commit.h"
#include "xbase/expr.h"
#include "xbase/table.h"

#include <QLocale>

#include <map>
#include <optional>
#include <set>

namespace nq {
namespace {

const QString kDate = QStringLiteral("KVB01");
const QString kSummary = QStringLiteral("KVB02");
const QString kBank = QStringLiteral("KVB03");
const QString kIn = QStringLiteral("KVB11");
const QString kOut = QStringLiteral("KVB12");
const QString kBalance = QStringLiteral("KVB13");

// Returns 0 when the table lacks the field. FitsNumericWidth then rejects every balance, so the
// run stops at its first row with the too-wide message.
int widthOf(QtTable& table, const QString& field)
{
    const int index = table.engine().fieldIndex(field.toStdString());
    return index < 0 ? 0 : table.engine().field(index).width;
}

// Only trailing blanks are cut, the same way the names in `wanted` are cut, so the two compare
// equal.
QString bankKey(const QtTable& table)
{
    return TrimmedEnd(table.text(kBank));
}

// The amount is grouped in English form, so 12345678 shows as 12,345,678.
xb::Status tooWide(const QString& book, const QString& date, std::int64_t balance, bool inUnit)
{
    // Within a write's unit the write goes back with the balances: nothing was stored.
    const QString text = book + QStringLiteral(": ") + date + QStringLiteral(" 자료의 잔액 ") +
                         QLocale(QLocale::English).toString(static_cast<qlonglong>(balance)) +
                         (inUnit ? QStringLiteral("원은 잔액 항목의 자릿수를 넘으므로 아무것도 저장하지 않았습니다.")
                                 : QStringLiteral("원은 잔액 항목의 자릿수를 넘으므로 잔액계산을 여기서 멈춥니다.\r"
                                                  "이 자료 앞의 잔액은 바르게 계산되었습니다."));
    return xb::Status::failure(xb::ErrorKind::BadInput, text.toStdString());
}

// One row of a run: the balance written when it changed, under the row's lock, or
// through the unit of the write that moved it.
xb::Status putBalance(QtTable& table, std::int64_t balance, int width, const QString& book, const QString& date,
                      WriteUnit* unit)
{
    // The width is checked before equality, so even an unchanged balance that no longer fits stops
    // the run.
    if (!FitsNumericWidth(balance, width))
        return tooWide(book, date, balance, unit != nullptr);
    // Unchanged balances are not written, which keeps the bulk commit to the rows that moved.
    if (table.integer(kBalance) == balance)
        return {};
    if (unit) {
        if (xb::Status s = unit->lock(table); !s)
            return s;
        return unit->write(table, [&](QtTable& t) { return t.setInteger(kBalance, balance); });
    }
    if (xb::Status s = table.lockRecord(); !s)
        return s;
    // Read again under the lock: another seat may have written the row meanwhile.
    const xb::Status written = table.setInteger(kBalance, balance);
    // The record is unlocked even after a failed write. If the write failed, its failure is
    // returned rather than the unlock's.
    const xb::Status released = table.unlockRecord();
    if (!written)
        return written;
    return released;
}

std::int64_t movement(const QtTable& table)
{
    return table.integer(kIn) - table.integer(kOut);
}

bool restarts(const QtTable& table)
{
    return table.trimmed(kSummary) == QString::fromUtf8(kBalanceReset);
}

} // namespace

// Widths above 18 accept every value without computing 10 to the 19th, which would overflow 64
// bits. A width of 0 or less accepts nothing. For width 5 the limit is 100000: 99999 and -9999
// fit, while 100000 and -10000 do not.
bool FitsNumericWidth(std::int64_t value, int width)
{
    if (width <= 0 || width > 18)
        return width > 18;
    std::int64_t limit = 1;
    for (int i = 0; i < width; ++i)
        limit *= 10;
    // A negative value gives one place to its sign.
    return value >= 0 ? value < limit : -value < limit / 10;
}

QString OneNameFilter(const QString& field, const QString& name)
{
    return QStringLiteral("trim(") + field + QStringLiteral(") == ") +
           QString::fromStdString(xb::quoteLiteral(name.trimmed().toStdString()));
}

xb::Status RecalcCashMonth(QtTable& month, const QString& yearMonth, WriteUnit* unit)
{
    TableWalk walk(month);
    // The filter is cleared and the date order set so the run sees every row whatever the window
    // shows. The balance starts at 0 on each run.
    const auto run = [&]() -> xb::Status {
        month.clearFilter();
        if (xb::Status s = month.setOrder(kDate); !s)
            return s;
        const int width = widthOf(month, kBalance);
        xb::BulkCommit bulk(month.engine());
        std::int64_t balance = 0;
        xb::Status s;
        for (s = month.goTop(); s && !month.eof(); s = month.skip()) {
            balance += movement(month);
            // The message date joins the month and the row's KVB01, so "2024.06" and "05" give
            // "2024.06.05".
            s = putBalance(month, balance, width, QStringLiteral("금전관리"),
                           yearMonth + QLatin1Char('.') + month.text(kDate), unit);
            if (!s)
                break;
        }
        // finish runs even after a failure, so the balances written before the stop are flushed. A
        // row failure is returned ahead of the flush status.
        const xb::Status flushed = bulk.finish();
        return s ? flushed : s;
    };
    return walk.end(UnderFileLock(month, run));
}

xb::Status RecalcBankBalances(QtTable& bank, bool perBank, const QString& fromDate, const QStringList& banks,
                              WriteUnit* unit)
{
    TableWalk walk(bank);
    const auto run = [&]() -> xb::Status {
        bank.clearFilter();
        if (xb::Status s = bank.setOrder(kDate); !s)
            return s;
        std::set<QString> wanted;
        for (const QString& b : banks)
            wanted.insert(TrimmedEnd(b));
        // An overall run uses the single key "", which is always in the run. A per-bank run with
        // no `banks` takes every bank.
        const auto inRun = [&](const QString& key) { return !perBank || wanted.empty() || wanted.count(key); };
        std::map<QString, std::int64_t> running;   // per bank, or one under "" overall

        std::optional<std::uint32_t> start;   // none: the date is past the last row
        if (fromDate.trimmed().isEmpty()) {
            if (xb::Status s = bank.goTop(); !s)
                return s;
        } else {
            const xb::Result<bool> found = bank.seek(fromDate);
            if (!found)
                return found.status();
            if (!bank.eof())
                start = bank.recNo();
            // Back from there: each balance carries on from its last row before the date.
            xb::Status s = bank.eof() ? bank.goBottom() : bank.skip(-1);
            std::set<QString> missing = wanted;
            // Walking backwards, the first row met for a key is its last one before the date, and
            // later ones are skipped. An overall run stops at the first row it takes. A per-bank
            // run stops once every wanted bank is found, or scans to the top when none are listed.
            for (; s && !bank.eof() && !bank.bof(); s = bank.skip(-1)) {
                const QString key = perBank ? bankKey(bank) : QString();
                if (!inRun(key) || running.count(key))
                    continue;
                running[key] = bank.integer(kBalance);
                missing.erase(key);
                if (!perBank || (!wanted.empty() && missing.empty()))
                    break;
            }
            if (!s)
                return s;
            // When the seek ended past the last row, the carries are gathered but no row remains
            // to rewrite.
            if (!start)
                return {};
            if (xb::Status back = bank.go(*start); !back)
                return back;
        }

        const int width = widthOf(bank, kBalance);
        xb::BulkCommit bulk(bank.engine());
        xb::Status s;
        for (; !bank.eof(); s = bank.skip()) {
            if (!s)
                break;
            const QString key = perBank ? bankKey(bank) : QString();
            if (!inRun(key))
                continue;
            // A bank without an earlier row gets a fresh 0. For example, a carry of 1000 and a row
            // with 500 in and 200 out give 1300; a following 잔액실사 row with 800 in restarts at 800.
            std::int64_t& balance = running[key];
            balance = restarts(bank) ? movement(bank) : balance + movement(bank);
            s = putBalance(bank, balance, width, QStringLiteral("예금관리"), bank.trimmed(kDate), unit);
            if (!s)
                break;
        }
        const xb::Status flushed = bulk.finish();
        return s ? flushed : s;
    };
    return walk.end(UnderFileLock(bank, run));
}

} // namespace nq
