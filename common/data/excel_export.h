// What the Excel export does apart from its window: the three kinds of source (a
// table's records, a grid's rows, a report's row file) read as captions and rows of
// texts, the choice of columns, the cell rules, and writing the rows into a workbook.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QAbstractItemModel;
class QWidget;

namespace nq {

class QtTable;

// How a column's cells go into the sheet: as text, or as numbers and dates that a
// spreadsheet can sum and sort. A cell of a number or date column that is no
// number or date (a blank, a code with leading zeros, "2024.13.45") stays text; an
// empty date ("    .  .  ") is an empty cell.
// Held and Masked are text as a table's field holds it, for an import that stores
// it back as it was: its leading blanks kept (only the blanks that pad the field
// dropped). Masked is the value of a masked box (a date, phone or post code kept as
// text), whose nothing but blanks and the mask's dots and dashes ("   -   ") is the
// box's empty value and an empty cell.
enum class CellKind { Text, Number, Date, Held, Masked };

// An offered column of a table: its field, the caption the user chooses it by and,
// for a character field that holds numbers or dates, its kind (a numeric field's
// cells are numbers in any case).
struct ColumnPair {
    QString field;
    QString caption;
    CellKind kind = CellKind::Text;
};

constexpr int kExportChoosers = 40;      // sheet columns A..AN
constexpr int kExportSourceColumns = 90; // columns a source offers at most
// Data rows a worksheet holds below its header row.
constexpr int kExportMaxDataRows = 1'048'575;

// The warning shown before the rows beyond kExportMaxDataRows are left out.
QString ExportRowCapMessage();

// A source of rows. captions() are the offered columns; forEachRow hands every data
// row's cells (in caption order) to visit until it returns false, at most maxRows.
class ExportSource {
public:
    virtual ~ExportSource() = default;
    virtual QStringList captions() const = 0;
    // The kind of each caption's cells; all text unless the source knows better.
    virtual QList<CellKind> kinds() const { return QList<CellKind>(captions().size(), CellKind::Text); }
    virtual qint64 rowCount() const = 0;
    // False when reading failed (the message is shown by the source).
    virtual bool forEachRow(qint64 maxRows, const std::function<bool(const QStringList& cells)>& visit) = 0;
};

// "DBF": the table's records in its current order and filter. Counting and reading
// switch the table's controls off and put it back on its record afterwards.
std::unique_ptr<ExportSource> TableExportSource(QtTable& table, const QList<ColumnPair>& pairs);
// "ADV": a grid whose row 0 holds the captions.
std::unique_ptr<ExportSource> GridExportSource(const QAbstractItemModel& grid);
// "SDF": a report's row file; its first record is the header row.
std::unique_ptr<ExportSource> RowFileExportSource(const QString& fileName);

// The source columns that go to the sheet: for each chooser text that equals a
// caption (both trimmed; an empty chooser chooses nothing) the first such column,
// in chooser order; all columns in their own order when nothing is chosen.
QList<int> ChosenColumns(const QStringList& captions, const QStringList& chooserTexts);

// A cell as it goes into the sheet: trimmed (a Held or Masked one only at its end),
// empty for the empty value of a date or Masked column, and a blank put in front of
// a text that begins with "=" or "@", so that no reader takes it for a formula.
QString ExportCellText(const QString& text, CellKind kind = CellKind::Text);

// What writing a workbook came to: written, or the reason it was not, for the user.
struct [[nodiscard]] ExportWritten {
    bool ok = false;
    QString reason;
    explicit operator bool() const { return ok; }
};

// Writes the rows (row 0 the header, always text) into a new workbook at path, each
// column's cells by its kind in `kinds` (text where none is given), columns as wide
// as their longest text; progress(row) after each row. A write that fails (a cell
// longer than a workbook cell holds, a full disk) leaves no file at path, and a file
// that was there stays as it was.
ExportWritten WriteExportWorkbook(const QString& path, const QList<QStringList>& rows,
                                  const std::function<void(int row)>& progress = {},
                                  const QList<CellKind>& kinds = {});

// Asks where a workbook (.xlsx) goes, proposing the file `name` in the folder DOC
// beside the program (made when missing); empty when the user cancelled.
QString PickWorkbookToSave(QWidget* parent, const QString& name);

// Tells how writing the workbook at path went: a failure ("문제가 발생하여 자료를
// 저장할 수 없습니다." and the reason, when there is one), or success with the
// offer to open the workbook now.
void TellWorkbookWritten(const QString& path, const ExportWritten& written);

} // namespace nq
