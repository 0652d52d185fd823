// Inside the workbook reader: what the .xlsx and .xls readers share (the sheet being
// built under the limits, the error messages) and their entry points.
#pragma once

#include "platform/workbook_reader.h"

#include <QByteArray>

namespace nq::workbook {

enum class Problem { Unreadable, NotWorkbook, Damaged, Encrypted, TooLarge };

// The Korean message for a problem with the file at path.
QString problemText(Problem problem, const QString& path);

// The first sheet as it is read, kept within the limits.
class SheetBuilder {
public:
    explicit SheetBuilder(const WorkbookLimits& limits) : limits_(limits) {}

    // Rows at or beyond this are not read.
    bool rowAllowed(qint64 row) const { return row >= 0 && row < limits_.maxRows; }
    // Sets a cell (an empty text sets nothing; columns beyond the limit are dropped).
    // False when keeping it would pass the cell limit.
    bool set(qint64 row, qint64 column, const QString& text);
    // Records a formula cell without a result: an empty cell that keeps its row. False
    // when keeping it would pass the cell limit.
    bool setWithoutResult(qint64 row, qint64 column);
    QHash<int, QList<int>> takeWithoutResult() { return std::move(withoutResult_); }
    // The rows, without the empty rows at the end.
    QList<QStringList> take();

private:
    const WorkbookLimits& limits_;
    // Makes room for a cell; false past the cell limit.
    bool reserve(qint64 row, qint64 column);

    QList<QStringList> rows_;
    QHash<int, QList<int>> withoutResult_;
    qint64 kept_ = 0;
};

WorkbookSheet failed(Problem problem, const QString& path);

WorkbookSheet readXlsx(const QByteArray& file, const QString& path, const WorkbookLimits& limits);
WorkbookSheet readXls(const QByteArray& file, const QString& path, const WorkbookLimits& limits);

} // namespace nq::workbook
