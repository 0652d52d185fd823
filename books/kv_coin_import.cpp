#include "books/kv_coin_import.h"

#include "books/balance_runs.h"
#include "books/money_book_excel.h"
#include "common/data/qt_table.h"
#include "common/data/write_unit.h"
#include "common/text/routines_dates.h"
#include "common/text/routines_text.h"

#include <QDate>

#include <cmath>

namespace nq {

KVCoinImport::KVCoinImport(QtTable& month, const QString& yearMonth)
    : BookSheetImport(month, 1), yearMonth_(yearMonth),
      days_(QDate(yearMonth.left(4).toInt(), yearMonth.mid(5, 2).toInt(), 1).daysInMonth())
{
}

QString KVCoinImport::ImportRow(const QString& policy, const ImportCells& cells)
{
    if (IsBlank(cells[0] + cells[1]))
        return QStringLiteral("E");
    // The day as the cash window takes it: 1 to the month's last (a sheet may hold it
    // as a number, "7" or "7.0"), or a whole date of this month (a date cell).
    const QString dayCell = cells[0].trimmed();
    bool number = false;
    double d = dayCell.toDouble(&number);
    if (const std::optional<QString> date = number ? std::nullopt : ImportedDate(dayCell); date && !date->isEmpty()) {
        if (!date->startsWith(yearMonth_ + QLatin1Char('.')))
            return RefusedRow(QStringLiteral("%1 \"%2\"은(는) %3년 %4월의 날짜가 아닙니다.")
                                  .arg(ImportCellName(cells, 0), dayCell)
                                  .arg(yearMonth_.left(4))
                                  .arg(yearMonth_.mid(5, 2).toInt()));
        number = true;
        d = date->mid(8, 2).toInt();
    }
    if (!number || d != std::floor(d) || d < 1 || d > days_)
        return RefusedRow(QStringLiteral("%1 \"%2\"은(는) %3월 1일부터 %4일 사이가 아닙니다.")
                              .arg(ImportCellName(cells, 0), dayCell)
                              .arg(yearMonth_.mid(5, 2).toInt())
                              .arg(days_));
    const QString day = QStringLiteral("%1").arg(static_cast<int>(d), 2, 10, QLatin1Char('0'));
    // The VAT mark as the cash window stores its box: "VAT" or nothing.
    const bool hasVat = cells.header.size() > 9;
    const QString vat = cells[9].trimmed().toUpper();
    if (hasVat && !vat.isEmpty() && vat != QLatin1String("VAT"))
        return RefusedRow(QStringLiteral("%1 \"%2\"은(는) VAT 표시가 아니므로 가져오지 않았습니다 (VAT 또는 빈칸).")
                              .arg(ImportCellName(cells, 9), cells[9].trimmed()));
    const QString summary = cells[1].trimmed();
    if (const QString refused = KeyTooWide(table_, QStringLiteral("KVB02"), cells, 1, summary); !refused.isEmpty())
        return refused;
    bool found = false;
    if (policy != QLatin1String("init")) {
        // The import order is the day; the summary tells the day's rows apart.
        const auto inKey = [&](const QtTable& t) { return t.text(QStringLiteral("KVB01")) == day; };
        const auto same = [&](const QtTable& t) { return t.trimmed(QStringLiteral("KVB02")) == summary; };
        const xb::Result<bool> hit = findSameRow(day + QLatin1Char('\t') + summary, day, inKey, same);
        if (!hit)
            return failed(hit.status());
        found = *hit;
        if (found && policy == QLatin1String("skip"))
            return QStringLiteral("D");
    }
    SheetRow row;
    // The note and remark are stored cut where longer than their fields, the cut named.
    row.texts = {{"KVB01", day},
                 {"KVB02", summary},
                 {"KVB03", ImportedTextCell(table_, QStringLiteral("KVB03"), cells, 2, cells[2])},
                 {"KVB04", ImportedTextCell(table_, QStringLiteral("KVB04"), cells, 7, cells[7])}};
    if (hasVat)
        row.texts.push_back({QStringLiteral("KVB05"), vat});
    row.amounts = {{"KVB12", 3}, {"KVB11", 4}, {"KVB13", 5}, {"KVB14", 6}};
    row.memo = cells[8];
    return store(found, row, cells);
}

xb::Status KVCoinImport::Run(QWidget* parent)
{
    // Over what was stored, whatever a row did.
    return importRows(QStringLiteral(" 엑셀포맷을 지원합니다."), parent,
                      [this](WriteUnit& unit) { return RecalcCashMonth(table_, yearMonth_, &unit); });
}

xb::Status ImportCashSheet(QtTable& month, const QString& yearMonth, QWidget* parent)
{
    KVCoinImport import(month, yearMonth);
    return import.Run(parent);
}

} // namespace nq
