/*
 * Turns records of an open table, cells of a grid model, or rows read from a work file into
 * spreadsheet rows behind one ExportSource interface. Each source gives a caption row, a data-row
 * count, and a walk that hands each data row to a visitor until the visitor or maxRows stops it.
 * ExportCellText prepares one cell's text. WriteExportWorkbook sizes the columns and stores Number
 * and Date cells as real numbers and dates. PickWorkbookToSave asks where to save, and
 * TellWorkbookWritten reports the result and offers to open the file.
 */
#include "common/data/excel_export.h"

#include "common/data/qt_table.h"
#include "common/data/table_walk.h"
#include "common/data/work_file_rows.h"
#include "common/settings/file_picker.h"
#include "common/settings/messages.h"
#include "common/text/routines_text.h"
#include "platform/shell_service.h"
#include "platform/text.h"
#include "platform/xlsx_book.h"
#include "xbase/table.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QLocale>
#include <QRegularExpression>

#include <optional>

namespace nq {

namespace {

class TableSource : public ExportSource {
public:
    // Takes column pairs up to the first blank field name, and at most kExportSourceColumns of
    // them. For the pairs A, blank, C only A is kept. The records are counted once, here.
    TableSource(QtTable& table, const QList<ColumnPair>& pairs) : table_(table)
    {
        for (const ColumnPair& pair : pairs) {
            if (pair.field.trimmed().isEmpty() || pairs_.size() == kExportSourceColumns)
                break;
            pairs_ << pair;
        }
        if (!table_.isOpen())
            return;
        // The records that are exported: never the deleted ones.
        if (table_.filter().isEmpty()) {
            // Without a filter, the live count needs no walk over the records.
            count_ = table_.liveRecordCount();
            return;
        }
        // With a filter, the records that pass it. A walk that fails is reported when
        // the rows are read: they cannot be read either.
        const xb::Result<int> counted = CountRecords(table_);
        if (counted)
            count_ = *counted;
        else
            counted_ = counted.status();
    }

    QStringList captions() const override
    {
        QStringList captions;
        for (const ColumnPair& pair : pairs_)
            captions << pair.caption.trimmed();
        return captions;
    }

    QList<CellKind> kinds() const override
    {
        QList<CellKind> kinds;
        for (const ColumnPair& pair : pairs_) {
            // A field the table lacks, or any field of a closed table, counts as character. A
            // numeric field always exports as a number whatever kind the pair asked for, and other
            // fields keep the pair's kind.
            const int index = table_.isOpen() ? table_.engine().fieldIndex(pair.field.trimmed().toStdString()) : -1;
            const xb::FieldType type = index < 0 ? xb::FieldType::Character : table_.engine().field(index).type;
            kinds << (type == xb::FieldType::Numeric ? CellKind::Number : pair.kind);
        }
        return kinds;
    }

    qint64 rowCount() const override { return count_; }

    bool forEachRow(qint64 maxRows, const std::function<bool(const QStringList&)>& visit) override
    {
        // A failed count is reported only now, when rows are wanted, and the result of that report
        // is returned.
        if (!counted_)
            return ShowTableError(counted_);
        TableWalk walk(table_);
        qint64 row = 0;
        const xb::Status walked = walk.forEach([&](QtTable& t) {
            // The test comes before the increment. With maxRows 3, records 1 to 3 are visited and
            // the fourth stops the walk; with maxRows 0, nothing is visited.
            if (row++ == maxRows)
                return false;
            QStringList cells;
            for (const ColumnPair& pair : pairs_) {
                const QString field = pair.field.trimmed();
                // Held and masked columns keep the stored text with its leading blanks. Every
                // other column is trimmed at both ends.
                const bool held = pair.kind == CellKind::Held || pair.kind == CellKind::Masked;
                cells << (held ? t.text(field) : t.trimmed(field));
            }
            return visit(cells);
        });
        // end() runs whether or not the walk succeeded, before either status is reported.
        const xb::Status back = walk.end();
        if (!ShowTableError(walked))
            return false;
        // The rows are read: a table that cannot go back is told, and the export goes on.
        ShowTableError(back);
        return true;
    }

private:
    QtTable& table_;
    QList<ColumnPair> pairs_;
    qint64 count_ = 0;
    xb::Status counted_;   // how counting the filtered records ended
};

class GridSource : public ExportSource {
public:
    explicit GridSource(const QAbstractItemModel& grid) : grid_(grid) {}

    // Row 0 of the model is the caption row, so the count leaves it out. An empty model gives 0,
    // not -1.
    QStringList captions() const override { return rowCells(0); }
    qint64 rowCount() const override { return std::max(0, grid_.rowCount() - 1); }

    bool forEachRow(qint64 maxRows, const std::function<bool(const QStringList&)>& visit) override
    {
        // Data rows are numbered from 1, so row <= maxRows yields at most maxRows rows. A visitor
        // that stops early still gets true.
        for (int row = 1; row < grid_.rowCount() && row <= maxRows; ++row)
            if (!visit(rowCells(row)))
                break;
        return true;
    }

private:
    QStringList rowCells(int row) const
    {
        QStringList cells;
        for (int column = 0; column < grid_.columnCount(); ++column)
            cells << grid_.data(grid_.index(row, column)).toString().trimmed();
        return cells;
    }

    const QAbstractItemModel& grid_;
};

class RowFileSource : public ExportSource {
public:
    explicit RowFileSource(const QString& fileName)
    {
        // The first row read is the caption row. Each row is cut to kExportSourceColumns cells.
        rows_ = ReadExcelRows(fileName);
        for (QStringList& row : rows_)
            if (row.size() > kExportSourceColumns)
                row.erase(row.begin() + kExportSourceColumns, row.end());
    }

    QStringList captions() const override { return rows_.isEmpty() ? QStringList() : rows_.first(); }
    qint64 rowCount() const override { return std::max<qint64>(0, rows_.size() - 1); }
    // True when the file gave any row at all, even a caption row alone.
    bool hasRecords() const { return !rows_.isEmpty(); }

    bool forEachRow(qint64 maxRows, const std::function<bool(const QStringList&)>& visit) override
    {
        for (qsizetype row = 1; row < rows_.size() && row <= maxRows; ++row) {
            QStringList cells = rows_[row];
            for (QString& cell : cells) {
                // A time "HH:MM" is quoted so that it stays the text the report printed.
                if (cell.size() < 3 || cell.size() > 5)
                    continue;
                const QByteArray bytes = toCp949(cell);
                if (bytes.size() == 5 && bytes[2] == ':')
                    cell = QLatin1Char('"') + cell + QLatin1Char('"');
            }
            if (!visit(cells))
                break;
        }
        return true;
    }

private:
    QList<QStringList> rows_;
};

// A number as a spreadsheet keeps it: digits with an optional sign, commas between
// thousands and a fraction; at most 15 significant digits (more would change it),
// and no leading zero (a code such as "007" is text).
std::optional<double> numberOf(const QString& text)
{
    // The integer part is either 0, or digits grouped by commas every three, or ungrouped digits
    // without a leading zero. So "1,234.5" and "1234" pass, while "1,23", "007" and ".5" stay
    // text.
    static const QRegularExpression shape(QStringLiteral("^-?(0|[1-9]\\d{0,2}(,\\d{3})*|[1-9]\\d*)(\\.\\d+)?$"));
    if (!shape.match(text).hasMatch())
        return std::nullopt;
    QString plain = text;
    plain.remove(QLatin1Char(','));
    // Fraction digits count too. "123,456,789,012.3456" has 16 digits and stays text.
    qsizetype digits = 0;
    for (const QChar ch : plain)
        digits += ch.isDigit() ? 1 : 0;
    if (digits > 15)
        return std::nullopt;
    return plain.toDouble();
}

// A date as the program writes it, "yyyy.MM.dd", that is a day of the calendar.
std::optional<QDate> dateOf(const QString& text)
{
    // fromString rejects a day that does not exist, such as a 30th in month 02, and a month 13.
    const QDate date = QDate::fromString(text, QStringLiteral("yyyy.MM.dd"));
    if (!date.isValid())
        return std::nullopt;
    return date;
}

bool writeCell(XlsxBook& book, int row, int column, const QString& text, CellKind kind)
{
    // A number or date laid out for the screen (right-aligned, padded) is the same value.
    if (kind == CellKind::Number)
        if (const std::optional<double> number = numberOf(text.trimmed()))
            return book.writeNumber(row, column, *number);
    if (kind == CellKind::Date)
        if (const std::optional<QDate> date = dateOf(text.trimmed()))
            return book.writeDate(row, column, *date);
    return book.writeText(row, column, text, true);
}

} // namespace

QString ExportRowCapMessage()
{
    // English grouping puts commas between thousands whatever the system locale is.
    return QStringLiteral("엑셀로 저장가능한 자료갯수는 %1개 입니다.\r나머지 자료는 엑셀로 저장되지 않으니 주의 바랍니다.")
        .arg(QLocale(QLocale::English).toString(kExportMaxDataRows));
}

std::unique_ptr<ExportSource> TableExportSource(QtTable& table, const QList<ColumnPair>& pairs)
{
    return std::make_unique<TableSource>(table, pairs);
}

std::unique_ptr<ExportSource> GridExportSource(const QAbstractItemModel& grid)
{
    return std::make_unique<GridSource>(grid);
}

std::unique_ptr<ExportSource> RowFileExportSource(const QString& fileName)
{
    return std::make_unique<RowFileSource>(fileName);
}

QList<int> ChosenColumns(const QStringList& captions, const QStringList& chooserTexts)
{
    // Each chooser text picks the first caption equal to it, both trimmed. Texts without a match
    // are skipped, and a repeated text repeats its column. With captions A, B, C, the texts "C"
    // and "X" give [2]. "X" alone matches nothing, so every column is taken: [0, 1, 2].
    QList<int> columns;
    for (const QString& text : chooserTexts) {
        const QString wanted = text.trimmed();
        if (wanted.isEmpty())
            continue;
        for (int i = 0; i < captions.size(); ++i) {
            if (captions[i].trimmed() == wanted) {
                columns << i;
                break;
            }
        }
    }
    if (columns.isEmpty())
        for (int i = 0; i < captions.size(); ++i)
            columns << i;
    return columns;
}

QString ExportCellText(const QString& text, CellKind kind)
{
    // Held and masked cells lose only trailing blanks, which keeps their leading alignment. Every
    // other cell is trimmed at both ends.
    QString cell = kind == CellKind::Held || kind == CellKind::Masked ? TrimmedEnd(text) : text.trimmed();
    // An empty box's value: its mask's dots and dashes with blanks, no date or number.
    if ((kind == CellKind::Date || kind == CellKind::Masked) && IsEmptyBoxText(cell))
        cell.clear();
    // A leading '=' or '@' gets a blank in front, so a spreadsheet does not read the cell as a
    // formula.
    if (cell.startsWith(QLatin1Char('=')) || cell.startsWith(QLatin1Char('@')))
        cell.prepend(QLatin1Char(' '));
    return cell;
}

ExportWritten WriteExportWorkbook(const QString& path, const QList<QStringList>& rows, const std::function<void(int)>& progress,
                                  const QList<CellKind>& kinds)
{
    ExportWritten result;
    XlsxBook book;
    if (!book.open(path, true) || !book.addSheet()) {
        result.reason = book.errorMessage();
        return result;
    }
    // Widths in characters: a Korean character is about two wide.
    QList<int> widths;
    // A character below 0x80 counts 1 and any other counts 2, with one cell counting at most 80. A
    // column gets its widest cell plus 2, so "가나AB" counts 6 and makes the column 8.
    for (const QStringList& row : rows) {
        if (widths.size() < row.size())
            widths.resize(row.size());
        for (int c = 0; c < row.size(); ++c) {
            int width = 0;
            for (const QChar ch : row[c])
                width += ch.unicode() < 0x80 ? 1 : 2;
            widths[c] = std::max(widths[c], std::min(width, 80));
        }
    }
    for (int c = 0; c < widths.size(); ++c)
        book.setColumnWidth(c, widths[c] + 2);
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows[r].size(); ++c)
            if (!rows[r][c].isEmpty() &&
                !writeCell(book, r, c, rows[r][c], r > 0 ? kinds.value(c, CellKind::Text) : CellKind::Text)) {
                // On a failed cell the book is discarded and its message returned, with ok still
                // false.
                book.discard();
                result.reason = book.errorMessage();
                return result;
            }
        // Progress gets each row's index after that row is written, starting with the caption row
        // 0.
        if (progress)
            progress(r);
    }
    // ok comes from close alone. The book's message is copied whether or not close succeeded.
    result.ok = book.close();
    result.reason = book.errorMessage();
    return result;
}

QString PickWorkbookToSave(QWidget* parent, const QString& name)
{
    const QString folder = WorkFileFolder();
    std::ignore = QDir().mkpath(folder);   // a folder that cannot be made fails the write
    FileRequest request;
    request.kind = FileRequest::Save;
    // The proposal puts the given name inside the work-file folder.
    request.proposal = folder + QLatin1Char('/') + name;
    request.filter = QStringLiteral("Excel Files (*.xlsx)");
    request.defaultSuffix = QStringLiteral("xlsx");
    return PickFile(parent, request);
}

void TellWorkbookWritten(const QString& path, const ExportWritten& written)
{
    // A failure beeps and shows the general message, adding the book's reason on a second line
    // when there is one.
    if (!written) {
        QApplication::beep();
        const QString notSaved = QStringLiteral("문제가 발생하여 자료를 저장할 수 없습니다.");
        ShowMessageOK(written.reason.isEmpty() ? notSaved : notSaved + QLatin1Char('\r') + written.reason);
        return;
    }
    if (AskYesNo(QStringLiteral("작업을 정상적으로 완료하였습니다.\r\r") + path +
                 QStringLiteral(" 엑셀파일을 지금 열어보겠습니까 ?")))
        std::ignore = shellService().openDocument(path);   // the workbook is written either way
}

} // namespace nq
