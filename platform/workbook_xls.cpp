// The .xls side of the workbook reader, over libfreexl: the first sheet's cells by
// row and column within the sheet's own dimensions (an old workbook has at most
// 65,536 rows and 256 columns), texts in UTF-8, dates as freexl writes them
// ("YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS", "HH:MM:SS"); a number under a format of the
// book's own as that format shows it. freexl reads booleans as the
// integers 0 and 1; the cells the file records as booleans read "TRUE" / "FALSE".
// freexl reads no formula cell: those are listed as formulas without a result.
#include "platform/workbook_formats.h"
#include "platform/xls_booleans.h"

#include <QFile>

#include <optional>

#include <freexl.h>

namespace nq::workbook {

namespace {

struct Handle {
    const void* xls = nullptr;
    ~Handle()
    {
        if (xls)
            freexl_close(xls);
    }
};

// A number as its format shows it where that is a format of digit places (a phone
// kept as a number), else as it is.
QString numberText(const QString& number, const QString* format)
{
    return format ? WorkbookShownNumber(number, *format).value_or(number) : number;
}

QString cellText(const FreeXL_CellValue& cell, const bool* boolean, const QString* format)
{
    switch (cell.type) {
    case FREEXL_CELL_INT:
        if (boolean && cell.value.int_value == (*boolean ? 1 : 0))
            return *boolean ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        return numberText(QString::number(cell.value.int_value), format);
    case FREEXL_CELL_DOUBLE:
        return numberText(WorkbookNumberText(cell.value.double_value), format);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
        return cell.value.text_value ? QString::fromUtf8(cell.value.text_value) : QString();
    default:
        return {};
    }
}

} // namespace

WorkbookSheet readXls(const QByteArray& file, const QString& path, const WorkbookLimits& limits)
{
    Handle handle;
    if (freexl_open(QFile::encodeName(path).constData(), &handle.xls) != FREEXL_OK)
        return failed(Problem::Damaged, path);
    unsigned int password = 0;
    if (freexl_get_info(handle.xls, FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK
        && password == FREEXL_BIFF_OBFUSCATED)
        return failed(Problem::Encrypted, path);
    unsigned int sheets = 0;
    if (freexl_get_info(handle.xls, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0)
        return failed(Problem::NotWorkbook, path);
    unsigned int rows = 0;
    unsigned short columns = 0;
    if (freexl_select_active_worksheet(handle.xls, 0) != FREEXL_OK
        || freexl_worksheet_dimensions(handle.xls, &rows, &columns) != FREEXL_OK)
        return failed(Problem::Damaged, path);

    const XlsCellKinds kinds = XlsSpecialCells(file);
    const QHash<quint64, bool>& booleans = kinds.booleans;
    SheetBuilder sheet(limits);
    for (unsigned int row = 0; row < rows && sheet.rowAllowed(row); ++row) {
        for (unsigned short column = 0; column < columns && column < limits.maxColumns; ++column) {
            FreeXL_CellValue cell;
            if (freexl_get_cell_value(handle.xls, row, column, &cell) != FREEXL_OK)
                return failed(Problem::Damaged, path);
            const auto boolean = booleans.constFind(cellKey(row, column));
            const auto format = kinds.numberFormats.constFind(cellKey(row, column));
            // A formula cell freexl could not read: its result is not to be had here.
            const bool withoutResult = cell.type == FREEXL_CELL_NULL && kinds.formulas.contains(cellKey(row, column));
            const bool* isBoolean = boolean == booleans.cend() ? nullptr : &*boolean;
            const QString* ownFormat = format == kinds.numberFormats.cend() ? nullptr : &*format;
            if (!(withoutResult ? sheet.setWithoutResult(row, column)
                                : sheet.set(row, column, cellText(cell, isBoolean, ownFormat))))
                return failed(Problem::TooLarge, path);
        }
    }
    WorkbookSheet result;
    result.ok = true;
    result.rows = sheet.take();
    result.formulasWithoutResult = sheet.takeWithoutResult();
    return result;
}

} // namespace nq::workbook
