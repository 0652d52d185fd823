/*
 * The row loop shared by the numbered imports. Run opens the Excel import window on DataSet and
 * passes each sheet row to ImportRow. Before that, the row's cells are rearranged to the columns
 * its header names when the subclass maps any. ImportRow checks and pads the number, or takes the
 * next free one, and seeks it in number order. It then keeps the row out, refuses it, or has the
 * subclass write it.
 */
#include "common/windows/numbered_import.h"

#include "common/data/person_fields.h"
#include "common/data/person_keys.h"
#include "common/data/qt_table.h"
#include "common/data/table_walk.h"
#include "common/settings/messages.h"
#include "common/text/routines_text.h"

namespace nq {

void NumberedImport::Run(QWidget* parent)
{
    // Without a table nothing is imported and no window is shown.
    if (!DataSet)
        return;
    // The rows are sought and added in number order; the list gets its order and
    // record back afterwards, and its views read it once, then.
    TableWalk walk(*DataSet);
    if (!ShowTableError(DataSet->setOrder(person::Number)))
        return;
    {
        // The window lives in its own scope, so it is destroyed before walk.end puts the table's
        // order and record back.
        FormExcel2DBF excel(parent);
        excel.Title = QStringLiteral("표준 엑셀포맷을 지원합니다.");
        excel.Table = DataSet;
        excel.ReadColumns = readColumns();
        // The header callback sets columns_ for the rest of the sheet; the default columnsNamedBy
        // returns an empty list, which keeps cell i at column i.
        excel.OnHeader = [this](const QStringList& header) { columns_ = columnsNamedBy(header); };
        excel.OnImportRow = [this](const QString& policy, const ImportCells& cells, QString& result) {
            ImportRow(policy, arranged(cells), result);
        };
        excel.OnAllowInit = [this] { return AllowInit(); };
        excel.exec();
    }
    ShowTableError(walk.end());
}

xb::Status NumberedImport::mayTake(const QString&)
{
    return {};
}

QList<int> NumberedImport::columnsNamedBy(const QStringList&) const
{
    return {};
}

bool NumberedImport::hasCell(std::size_t cell) const
{
    // With no mapping every cell counts as present; with one, a cell past the mapping or mapped to
    // -1 is absent.
    return columns_.isEmpty() || (qsizetype(cell) < columns_.size() && columns_[qsizetype(cell)] >= 0);
}

ImportCells NumberedImport::arranged(const ImportCells& cells) const
{
    if (columns_.isEmpty())
        return cells;
    ImportCells out;
    out.header = cells.header;
    out.columns = columns_;
    out.cuts = cells.cuts;
    // For example, columns_ {2, -1} over cells A, B, C gives out[0] = C and leaves out[1] as the
    // default-constructed ImportCells holds it.
    for (qsizetype i = 0; i < columns_.size() && i < qsizetype(out.size()); ++i)
        if (columns_[i] >= 0 && columns_[i] < qsizetype(cells.size()))
            out[std::size_t(i)] = cells[std::size_t(columns_[i])];
    return out;
}

void NumberedImport::ImportRow(const QString& policy, const ImportCells& cells, QString& result)
{
    // The two cells are joined, so a row is blank only when both the number and cell 1 are blank.
    if (IsBlank(cells[0] + cells[1])) {
        result = QStringLiteral("E");
        return;
    }
    QtTable& t = *DataSet;
    const QString typed = cells[0].trimmed();
    result = KeyTooWide(t, QString::fromLatin1(person::Number), cells, 0, typed);
    if (!result.isEmpty())
        return;
    xb::Status s;
    QString number = PadLeft(typed, kManagementNumberWidth);
    // Only an empty typed number takes nextNumber; a failure there stays in s and skips the seek
    // and the write below.
    if (typed.isEmpty()) {
        const xb::Result<QString> next = nextNumber();
        if (next)
            number = *next;
        else
            s = next.status();
    }
    if (s)
        s = t.setOrder(person::Number);
    xb::Result<bool> found = s ? t.seek(number) : xb::Result<bool>(s);
    // An existing number is kept out as "D" under every policy except "over".
    if (found && *found && policy != QLatin1String("over")) {
        result = QStringLiteral("D");
        return;
    }
    // mayTake is asked only about a typed number that no record holds; generated numbers and
    // overwrites skip it.
    if (found && !*found && !typed.isEmpty()) {
        // The number cell is what is refused: named as every refused cell is.
        if (s = mayTake(number); !s) {
            result = RefusedRow(ImportCellName(cells, 0) + QLatin1Char(' ') + messageOf(s));
            return;
        }
    }
    // A failed seek arrives here with its status, which becomes the reason the row is refused.
    if (s)
        s = found ? writeRow(number, *found, cells) : found.status();
    result = s ? QStringLiteral("N") : RefusedRow(messageOf(s));
}

} // namespace nq
