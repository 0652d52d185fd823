/*
 * Holds rows of texts for a read-only Qt grid, with as many columns as the longest row. Shorter
 * rows show empty cells, and the headers are spreadsheet letters across and numbers from 0 down.
 */
#include "common/widgets/text_rows_model.h"

namespace nq {

QString SpreadsheetColumnName(int column)
{
    QString name;
    // Bijective base 26 with no zero digit. Column 26 gives n=27, so 'A' then n=1 gives 'A',
    // making "AA". Column 27 gives "AB".
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        name.prepend(QChar(u'A' + (n - 1) % 26));
    return name;
}

void TextRowsModel::setRows(QList<QStringList> rows)
{
    beginResetModel();
    rows_ = std::move(rows);
    columns_ = 0;
    // Rows may differ in length; the widest sets the column count, and cell fills the rest with
    // empty text.
    for (const QStringList& row : rows_)
        columns_ = std::max(columns_, static_cast<int>(row.size()));
    endResetModel();
}

QString TextRowsModel::cell(int row, int column) const
{
    if (row < 0 || row >= rows_.size() || column < 0 || column >= rows_[row].size())
        return {};
    return rows_[row][column];
}

int TextRowsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TextRowsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : columns_;
}

QVariant TextRowsModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    // The same text serves as the tooltip, so a cell too narrow for its text can still be read.
    return cell(index.row(), index.column());
}

QVariant TextRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    return orientation == Qt::Horizontal ? SpreadsheetColumnName(section) : QString::number(section);
}

} // namespace nq
