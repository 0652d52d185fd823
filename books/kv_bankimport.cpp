#include "books/kv_bankimport.h"

#include "books/balance_runs.h"
#include "books/money_book_excel.h"
#include "common/data/qt_table.h"
#include "common/data/write_unit.h"
#include "common/text/routines_text.h"

#include <tuple>

namespace nq {

QString KVBankimport::ImportRow(const QString& policy, const ImportCells& cells)
{
    if (IsBlank(cells[0]))
        return QStringLiteral("E");
    // The row key: a day that is not one would fall outside every month.
    const xb::Result<QString> day = ImportedDateCell(cells, 0);
    if (!day)
        return RefusedRow(messageOf(day.status()));
    const QString date = *day;
    const QString summary = cells[1].trimmed();
    const QString bank = cells[2].trimmed();
    for (const auto& [field, cell, value] :
         {std::tuple{"KVB01", 0, date}, std::tuple{"KVB02", 1, summary}, std::tuple{"KVB03", 2, bank}})
        if (const QString refused = KeyTooWide(table_, QString::fromLatin1(field), cells, cell, value); !refused.isEmpty())
            return refused;
    bool found = false;
    if (policy != QLatin1String("init")) {
        // The import order is summary + date; the bank tells rows of one summary apart.
        const auto inKey = [&](const QtTable& t) {
            return t.trimmed(QStringLiteral("KVB02")) == summary && t.trimmed(QStringLiteral("KVB01")) == date;
        };
        const auto same = [&](const QtTable& t) { return inKey(t) && t.trimmed(QStringLiteral("KVB03")) == bank; };
        const xb::Result<bool> hit =
            findSameRow(date + QLatin1Char('\t') + summary + QLatin1Char('\t') + bank, PadRight(summary, 12) + date, inKey, same);
        if (!hit)
            return failed(hit.status());
        found = *hit;
        if (found && policy == QLatin1String("skip"))
            return QStringLiteral("D");
    }
    SheetRow row;
    // The note and remark are stored cut where longer than their fields, the cut named.
    row.texts = {{"KVB01", date},
                 {"KVB02", summary},
                 {"KVB03", bank},
                 {"KVB04", ImportedTextCell(table_, QStringLiteral("KVB04"), cells, 6, cells[6])},
                 {"KVB05", ImportedTextCell(table_, QStringLiteral("KVB05"), cells, 7, cells[7])}};
    row.amounts = {{"KVB12", 3}, {"KVB11", 4}, {"KVB13", 5}};
    row.memo = cells[8];
    return store(found, row, cells);
}

xb::Status KVBankimport::Run(bool perBank, QWidget* parent)
{
    // Over what was stored, whatever a row did: the sheet's balances may be anything,
    // so every row runs again, whatever BANKAUTO says.
    return importRows(QStringLiteral("표준 엑셀포맷을 지원합니다."), parent, [this, perBank](WriteUnit& unit) {
        return RecalcBankBalances(table_, perBank, QString(), {}, &unit);
    });
}

xb::Status ImportBankSheet(QtTable& bank, bool perBank, QWidget* parent)
{
    KVBankimport import(bank);
    return import.Run(perBank, parent);
}

} // namespace nq
