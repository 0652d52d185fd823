#include "books/kv_bankimport.h"

#include "books/balance_runs.h"
#include "books/money_book_excel.h"
#include "common/data/qt_table.h"
#include "common/text/routines_dates.h"
#include "common/text/routines_text.h"

namespace nq {

QString KVBankimport::ImportRow(const QString& policy, const ImportCells& cells)
{
    if (IsBlank(cells[0]))
        return QStringLiteral("E");
    const QString date = NormalizeDateText(cells[0].trimmed());
    const QString summary = PadRight(cells[1], 12);
    const xb::Result<bool> hit = table_.seek(summary + PadRight(date, 10));
    if (!hit) {
        failure_ = hit.status();
        return QStringLiteral("E");
    }
    if (*hit && policy != QLatin1String("over"))
        return QStringLiteral("D");
    SheetRow row;
    row.texts = {{"KVB01", date}, {"KVB02", summary}, {"KVB03", cells[2]}, {"KVB04", cells[6]}, {"KVB05", cells[7]}};
    row.amounts = {{"KVB12", cells[3]}, {"KVB11", cells[4]}, {"KVB13", cells[5]}};
    row.memo = cells[8];
    if (xb::Status s = StoreSheetRow(table_, *hit, row, QStringLiteral("예금관리: %1 %2").arg(date, summary.trimmed())); !s) {
        failure_ = s;
        return QStringLiteral("E");
    }
    return QStringLiteral("N");
}

xb::Status KVBankimport::Run(bool perBank, QWidget* parent)
{
    const xb::Status imported = RunBookImport(
        table_, 2, QStringLiteral("표준 엑셀포맷을 지원합니다."),
        [this](const QString& policy, const ImportCells& cells, QString& result) { result = ImportRow(policy, cells); },
        parent);
    if (!failure_)
        return failure_;
    if (!imported)
        return imported;
    // The sheet's balances may be anything: every row runs again, whatever BANKAUTO says.
    return RecalcBankBalances(table_, perBank, QString());
}

xb::Status ImportBankSheet(QtTable& bank, bool perBank, QWidget* parent)
{
    KVBankimport import(bank);
    return import.Run(perBank, parent);
}

} // namespace nq
