#include "books/kv_coin_import.h"

#include "books/balance_runs.h"
#include "books/money_book_excel.h"
#include "common/data/qt_table.h"
#include "common/text/routines_text.h"

namespace nq {

QString KVCoinImport::ImportRow(const QString& policy, const ImportCells& cells)
{
    if (IsBlank(cells[0] + cells[1]))
        return QStringLiteral("E");
    const QString day = cells[0].trimmed().rightJustified(2, QLatin1Char('0'));
    const QString summary = cells[1].trimmed();
    // The key as the row stores it (each part cut and filled to its field), so that a
    // long note finds its row again.
    const QString key = PadRight(summary, 12) + PadRight(cells[2], 26) + PadRight(day, 2);
    bool found = false;
    if (policy != QLatin1String("init")) {
        const xb::Result<bool> hit = table_.seek(key);
        if (!hit) {
            failure_ = hit.status();
            return QStringLiteral("E");
        }
        found = *hit;
        if (found && policy == QLatin1String("skip"))
            return QStringLiteral("D");
    }
    SheetRow row;
    row.texts = {{"KVB01", day}, {"KVB02", summary}, {"KVB03", cells[2]}, {"KVB04", cells[7]}};
    row.amounts = {{"KVB12", cells[3]}, {"KVB11", cells[4]}, {"KVB13", cells[5]}, {"KVB14", cells[6]}};
    row.memo = cells[8];
    if (xb::Status s = StoreSheetRow(table_, found, row, QStringLiteral("금전관리: %1일 %2").arg(day, summary)); !s) {
        failure_ = s;
        return QStringLiteral("E");
    }
    return QStringLiteral("N");
}

xb::Status KVCoinImport::Run(const QString& yearMonth, QWidget* parent)
{
    const xb::Status imported = RunBookImport(
        table_, 2, QStringLiteral(" 엑셀포맷을 지원합니다."),
        [this](const QString& policy, const ImportCells& cells, QString& result) { result = ImportRow(policy, cells); },
        parent);
    if (!failure_)
        return failure_;
    if (!imported)
        return imported;
    return RecalcCashMonth(table_, yearMonth);
}

xb::Status ImportCashSheet(QtTable& month, const QString& yearMonth, QWidget* parent)
{
    KVCoinImport import(month);
    return import.Run(yearMonth, parent);
}

} // namespace nq
