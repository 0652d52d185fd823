#include "books/kv_bankimport.h"

#include "books/balance_runs.h"
#include "books/money_book_excel.h"
#include "common/data/qt_table.h"
#include "common/text/routines_dates.h"
#include "common/text/routines_numbers.h"
#include "common/text/routines_text.h"
#include "xbase/table.h"

#include <utility>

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
    for (const auto& [cell, field] : {std::pair{3, "KVB12"}, {4, "KVB11"}, {5, "KVB13"}}) {
        const int index = table_.engine().fieldIndex(field);
        if (index >= 0 && !FitsNumericWidth(ValInt(cells[cell]), table_.engine().field(index).width)) {
            failure_ = xb::Status::failure(xb::ErrorKind::BadInput,
                                           QStringLiteral("예금관리: %1 %2 자료의 금액 %3은(는) 항목의 자릿수를 넘으므로 가져오지 않았습니다.")
                                               .arg(date, summary.trimmed(), cells[cell].trimmed()).toStdString());
            return QStringLiteral("E");
        }
    }
    xb::Status s = *hit ? table_.lockRecord() : table_.append();
    if (s) s = table_.setText(QStringLiteral("KVB01"), date);
    if (s) s = table_.setText(QStringLiteral("KVB02"), summary);
    if (s) s = table_.setText(QStringLiteral("KVB03"), cells[2]);
    if (s) s = table_.setInteger(QStringLiteral("KVB12"), ValInt(cells[3]));
    if (s) s = table_.setInteger(QStringLiteral("KVB11"), ValInt(cells[4]));
    if (s) s = table_.setInteger(QStringLiteral("KVB13"), ValInt(cells[5]));
    if (s) s = table_.setText(QStringLiteral("KVB04"), cells[6]);
    if (s) s = table_.setText(QStringLiteral("KVB05"), cells[7]);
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
