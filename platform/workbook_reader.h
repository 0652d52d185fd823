// Reading a workbook's first sheet as texts, row by row in sheet order: .xlsx (our
// own reader over libzip and QXmlStreamReader) and old .xls (libfreexl). The format
// is told by the file's first bytes, not by its name.
//
// Cell texts, as an importer wants them:
//   - text cells (shared, inline, formula results) as they stand, the format's
//     "_xHHHH_" escapes decoded (see xlsx_escapes.h);
//   - numbers as a spreadsheet shows them and never in exponent form: 12 not
//     "12.0", 1234.5; a fraction in at most 15 significant digits (the 17 its writer
//     puts in the file, 0.57999999999999996 for a typed 0.58, read 0.58;
//     110.00000000000001 reads 110 and 123456789012345.5 reads 123456789012346),
//     a whole number with all its digits however large (1e20 reads
//     "100000000000000000000"), a small one with its zeros (1e-7 reads "0.0000001",
//     1e-20 reads "0.00000000000000000001", never 0);
//   - a whole number whose style is a format of digit places and shown characters
//     only as that format shows it: 212345678 under "00-0000-0000" reads
//     "02-1234-5678", 6236 under "00000" reads "06236" (WorkbookShownNumber);
//   - a number with a date or time style as "YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS"
//     when it has a time of day, or "HH:MM:SS" for a time alone; both date systems
//     (1900 and 1904) are understood;
//   - booleans as "TRUE" / "FALSE", error values as their text ("#N/A");
//   - a formula whose result the file does not carry (programs that write workbooks
//     store formulas without working them out, or with a stand-in result the book
//     asks to be worked out on opening), and any formula of an old .xls (its reader
//     reads none), as an empty cell that is listed in
//     WorkbookSheet::formulasWithoutResult, so that an importer refuses it rather
//     than take a blank or a 0 for its value.
// Row 0 is the sheet's first row and cell 0 its column A; rows and cells that are
// empty keep their place, but a row ends at its last non-empty cell and the sheet at
// its last non-empty row (formatted empty rows below the data are not rows).
//
// A file that is missing, truncated, encrypted, damaged or not a workbook gives an
// error value with a Korean message, never a crash. Hostile files are bounded: the
// bytes unpacked from any one part, the file size, the rows, the columns and the
// cells kept all have limits.
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace nq {

struct WorkbookLimits {
    int maxRows = 1'048'576;            // rows beyond are not read
    int maxColumns = 16'384;            // cells beyond are dropped
    qint64 maxCells = 10'000'000;       // cells kept, counting the empty ones before a cell in its row
    qint64 maxPartBytes = 256LL << 20;  // bytes unpacked from one part of an .xlsx; size of an .xls
    qint64 maxFileBytes = 256LL << 20;  // size of the workbook file
};

struct WorkbookSheet {
    bool ok = false;
    QString error;              // the reason, for the user, when not ok
    QList<QStringList> rows;    // the first sheet's cells
    // Row -> columns (both from 0) of the formula cells that carry no result; each
    // such row is among the rows, its cell empty.
    QHash<int, QList<int>> formulasWithoutResult;
};

WorkbookSheet ReadFirstSheet(const QString& path, const WorkbookLimits& limits = {});

// A column's letters: 0 -> "A", 25 -> "Z", 26 -> "AA".
QString WorkbookColumnName(int column);
// A column as a refusal names it to the user: its letters and, when the sheet's header
// line has a caption over it, that caption: "S열(총포인트)", or "S열".
QString WorkbookCellName(int column, const QStringList& header = {});
// Why a row with formulas without a result is refused ("B열(포인트) 수식의 결과를 ...",
// the columns named over the header line); empty when none of the columns is among those.
QString FormulasWithoutResultText(const QList<int>& columns, const QStringList& header = {});

// A row whose formulas without a result fall in a column the reader takes (read(c)):
// "엑셀 <row + 1>행: <why>", naming the row as the sheet numbers it; empty otherwise.
QString RowOfFormulasWithoutResult(const WorkbookSheet& sheet, int row, const std::function<bool(int column)>& read);

// The texts numbers and date serials read as (shared by both formats). A number as
// written (an .xlsx cell's own text, "1.5E+21", "-0.25", "0.30000000000000004") in
// plain decimals, a fraction rounded (half away from zero) to 15 significant digits:
// "1500000000000000000000", "-0.25", "0.3"; a text that is no decimal number as a
// double reads, or as it is.
QString WorkbookNumberText(const QString& written);
// A double as the shortest text that reads back as the same double, read as above.
QString WorkbookNumberText(double value);
// A number (its text as WorkbookNumberText gives it) as the number format `code`
// shows it, where the format writes a whole number in digit places ('0' shows a zero
// where the number has no digit, '#' nothing, '?' a blank; the places fill from the
// right, digits beyond them go in front) and shown characters (quoted texts, \x,
// and the marks a format shows as they are: "-", "(", ")", blanks, ...): a phone kept
// as a number under "000-0000-0000", a post code under "00000". Sections (";") and
// their conditions ("[<=9999999]###-####;(0##) ###-####") choose as a spreadsheet
// does. Nothing where the number is no whole number or the format anything else
// (General, a point, grouping commas, a percent, an exponent, a fraction, text):
// the number then reads as it is.
std::optional<QString> WorkbookShownNumber(const QString& number, const QString& code);

// A serial day number of the 1900 (or 1904) date system as "YYYY-MM-DD",
// "YYYY-MM-DD HH:MM:SS" or "HH:MM:SS"; a serial outside the calendar reads as a number.
QString WorkbookDateText(double serial, bool date1904 = false);

} // namespace nq
