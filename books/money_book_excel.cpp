/*
 * Writes the cash and bank books to Excel and reads sheets back into them. Export hands the open
 * table and a column list to FormDBF2Excel. Import runs FormExcel2DBF over the table with its
 * order switched for seeking, and BookSheetImport feeds each sheet row through StoreSheetRow.
 * Under importRows, every stored row and the balance run go through one WriteUnit under the file
 * lock, and are then committed or undone together. findSameRow matches the n-th sheet row of a key
 * to the n-th book row of that key.
 */
#include "books/money_book_excel.h"

#include "common/data/locked_write.h"
#include "common/data/qt_table.h"
#include "common/data/write_unit.h"
#include "common/settings/messages.h"
#include "common/settings/rights.h"
#include "common/windows/form_dbf2_excel.h"
#include "xbase/bulk_commit.h"

namespace nq {

QList<ColumnPair> CashExportColumns()
{
    // The VAT mark last, after the columns older workbooks have, so that they still read.
    return {{"KVB01", "일자"}, {"KVB02", "적요"},   {"KVB03", "비고"},     {"KVB12", "지출"},    {"KVB11", "수입"},
            {"KVB13", "잔액"}, {"KVB14", "부가세"}, {"KVB04", "기타사항"}, {"KVB09", "메 모 장"}, {"KVB05", "VAT포함"}};
}

QList<ColumnPair> BankExportColumns()
{
    // Only the first column is marked CellKind::Date; every other column goes with the window's
    // default kind.
    return {{"KVB01", "적요일", CellKind::Date}, {"KVB02", "적요"}, {"KVB03", "거래은행"}, {"KVB12", "출금액"},  {"KVB11", "입금액"},
            {"KVB13", "잔액"},   {"KVB04", "비고"}, {"KVB05", "기타사항"}, {"KVB09", "참고사항"}};
}

void ExportBookToExcel(QtTable& table, const QList<ColumnPair>& columns, const QString& formKey, QWidget* parent)
{
    // A closed table has nothing to show, so no window opens.
    if (!table.isOpen())
        return;
    FormDBF2Excel excel(parent);
    excel.Mode = QStringLiteral("DBF");
    excel.DataSet = &table;
    excel.ColumnPairs = columns;
    excel.FormKey = formKey;
    excel.exec();
}

QString MemoLineEnds(const QString& cell)
{
    // The replacements must run in this order: CR LF first becomes LF, so that its CR is not
    // turned into a second line end. For example, "a\r\nb\rc\nd" becomes "a\nb\nc\nd", then
    // "a\r\nb\r\nc\r\nd".
    QString text = cell;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

xb::Status StoreSheetRow(QtTable& table, bool over, const SheetRow& row, const ImportCells& cells, WriteUnit* unit)
{
    // Every amount is read before anything is locked or appended, so a bad cell leaves the table
    // untouched.
    QList<long long> amounts;
    for (const auto& [field, cell] : row.amounts) {
        const xb::Result<long long> amount = ImportedNumberCell(table, field, cells, cell);
        if (!amount)
            return amount.status();
        amounts << *amount;
    }
    // Texts, then amounts, then the memo; the first failing setter stops the rest, and its status
    // is returned.
    const auto put = [&](QtTable& t) {
        xb::Status s;
        for (const auto& [field, text] : row.texts)
            if (s)
                s = t.setText(field, text);
        for (qsizetype i = 0; s && i < amounts.size(); ++i)
            s = t.setInteger(row.amounts[i].first, amounts[i]);
        if (s)
            s = t.setMemo(QStringLiteral("KVB09"), MemoLineEnds(row.memo));
        return s;
    };
    // Through a unit, the lock or append and the write stay open until the unit commits or undoes;
    // nothing is committed here.
    if (unit) {
        if (xb::Status s = over ? unit->lock(table) : unit->append(table); !s)
            return s;
        return unit->write(table, put);
    }
    xb::Status s = over ? table.lockRecord() : table.append();
    if (s)
        s = put(table);
    // The record is unlocked even when a write failed. The earlier failure is returned instead of
    // the unlock's, and only a fully written row is committed.
    const xb::Status released = table.unlockRecord();
    if (s)
        s = released;
    return s ? table.commit() : s;
}

xb::Status RunBookImport(QtTable& table, int importOrder, const QString& title, const ImportRowHook& hook,
                         QWidget* parent, int columns,
                         const std::function<xb::Status(const std::function<void()>&)>& asOne,
                         const QString& finishing)
{
    // A closed table returns a default status without opening the window.
    if (!table.isOpen())
        return {};
    const int order = table.order();
    if (xb::Status s = table.setOrder(importOrder); !s)
        return s;
    // The window sits in its own scope, so it is destroyed before the controls are attached again.
    table.disableControls();
    {
        FormExcel2DBF excel(parent);
        excel.Title = title;
        excel.Table = &table;
        excel.ReadColumns = columns;
        excel.OnImportRow = hook;
        excel.RunAsOne = asOne;
        excel.FinishingText = finishing;
        // Emptying the table is a deletion: only for a user who may delete.
        excel.OnAllowInit = [] {
            if (CanDelete())
                return true;
            ShowMessageOK(QStringLiteral("자료삭제 권한이 없으므로 기존 자료를 지우고 가져올 수 없습니다.\r"
                                         "전산관리자에게 문의하여 권한여부를 확인하십시오."));
            return false;
        };
        excel.exec();
    }
    table.enableControls();
    // The table is checked again because the run may leave it closed; the saved order is then
    // restored and the table goes to its last row.
    if (!table.isOpen())
        return {};
    if (xb::Status s = table.setOrder(order); !s)
        return s;
    return table.goBottom();
}

xb::Status BookSheetImport::importRows(const QString& title, QWidget* parent, const Balances& balances)
{
    // The per-key counts start empty, so findSameRow numbers this sheet's rows from one.
    sheetRows_.clear();
    return RunBookImport(
        table_, importOrder_, title,
        [this](const QString& policy, const ImportCells& cells, QString& result) { result = ImportRow(policy, cells); },
        parent, sheetColumns(), [&](const std::function<void()>& rows) { return storeAsOne(rows, balances); },
        QStringLiteral("잔액을 계산하는 중입니다... %p%"));
}

xb::Status BookSheetImport::storeAsOne(const std::function<void()>& rows, const Balances& balances)
{
    // Each run (the window may run its sheet again after a refusal) a new sheet.
    sheetRows_.clear();
    failure_ = {};
    broken_ = {};
    // The book whole before the first row: no other seat's save or run comes between
    // the rows and their balances, and a book held elsewhere stores nothing.
    return UnderFileLock(table_, [&]() -> xb::Status {
        xb::BulkCommit bulk(table_.engine());
        WriteUnit unit;
        // store() reads unit_ while rows() runs. It is reset before the local unit goes out of
        // scope.
        unit_ = &unit;
        rows();
        unit_ = nullptr;
        // If the unit is still active, the balances run through it. If it was undone during the
        // rows, broken_ holds the reason, and no balance runs.
        xb::Status s = unit.active() ? balances(unit) : broken_;
        if (s)
            s = unit.commit();
        else if (unit.active())
            s = unit.undo(s);
        // The bulk commit always finishes, but an earlier failure takes precedence over its
        // status.
        const xb::Status flushed = bulk.finish();
        return s ? flushed : s;
    });
}

QString BookSheetImport::failed(const xb::Status& status)
{
    // failure_ stays a passing status until the first failure, so only the first failure is ever
    // kept.
    if (failure_)
        failure_ = status;
    return RefusedRow(messageOf(status));
}

QString BookSheetImport::store(bool over, const SheetRow& row, const ImportCells& cells)
{
    // A run whose unit was undone midway stores nothing more.
    if (unit_ && !unit_->active())
        return failed(broken_);
    if (xb::Status s = StoreSheetRow(table_, over, row, cells, unit_); !s) {
        // Only the row whose write undid the unit sets broken_; later failures leave it as it was.
        if (unit_ && !unit_->active() && broken_)
            broken_ = s;
        return failed(s);
    }
    return QStringLiteral("N");
}

xb::Result<bool> BookSheetImport::findSameRow(const QString& key, const QString& sought,
                                              const std::function<bool(const QtTable&)>& inKey,
                                              const std::function<bool(const QtTable&)>& same)
{
    // wanted is this row's number among the sheet rows of the key: the third sheet row with key K
    // gives 3.
    const int wanted = ++sheetRows_[key];
    const xb::Result<bool> hit = table_.seek(sought);
    if (!hit || !*hit)
        return hit;
    int seen = 0;
    // The walk counts book rows of the seek key whose key fields agree, and stops at the wanted
    // one with the table standing there. With only two such rows, the third sheet row gets false
    // and is new.
    while (!table_.eof() && inKey(table_)) {
        if (same(table_) && ++seen == wanted)
            return true;
        if (xb::Status s = table_.skip(); !s)
            return s;
    }
    return false;
}

} // namespace nq
