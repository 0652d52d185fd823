#include "books/kv_coin_import.h"

#include "books/balance_runs.h"
#include "books/money_book_excel.h"
#include "common/data/qt_table.h"
#include "common/text/routines_numbers.h"
#include "common/text/routines_text.h"
#include "xbase/table.h"

#include <utility>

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
    // An amount too wide for its field stops the row before anything is written.
    for (const auto& [cell, field] : {std::pair{3, "KVB12"}, {4, "KVB11"}, {5, "KVB13"}, {6, "KVB14"}}) {
        const int index = table_.engine().fieldIndex(field);
        if (index >= 0 && !FitsNumericWidth(ValInt(cells[cell]), table_.engine().field(index).width)) {
            failure_ = xb::Status::failure(xb::ErrorKind::BadInput,
                                           QStringLiteral("금전관리: %1일 %2 자료의 금액 %3은(는) 항목의 자릿수를 넘으므로 가져오지 않았습니다.")
                                               .arg(day, summary, cells[cell].trimmed()).toStdString());
            return QStringLiteral("E");
        }
    }
    xb::Status s = found ? table_.lockRecord() : table_.append();
    if (s) s = table_.setText(QStringLiteral("KVB01"), day);
    if (s) s = table_.setText(QStringLiteral("KVB02"), summary);
    if (s) s = table_.setText(QStringLiteral("KVB03"), cells[2]);
    if (s) s = table_.setInteger(QStringLiteral("KVB12"), ValInt(cells[3]));
    if (s) s = table_.setInteger(QStringLiteral("KVB11"), ValInt(cells[4]));
    if (s) s = table_.setInteger(QStringLiteral("KVB13"), ValInt(cells[5]));
    if (s) s = table_.setInteger(QStringLiteral("KVB14"), ValInt(cells[6]));
    if (s) s = table_.setText(QStringLiteral("KVB04"), cells[7]);
    if (s) s = table_.setMemo(QStringLiteral("KVB09"), MemoLineEnds(cells[8]));
    const xb::Status released = table_.unlockRecord();
    if (s) s = released;
    if (s) s = table_.commit();
    if (!s) {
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
