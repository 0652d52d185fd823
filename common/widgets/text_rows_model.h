// Rows of texts as a read-only table for a grid on screen: the converted rows of the
// Excel export, the loaded sheet of the Excel import. Columns are headed A, B, ...
// as in a spreadsheet; rows are numbered from 0, since row 0 holds the header line.
#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

namespace nq {

// "A".."Z", "AA".. for a column from 0.
QString SpreadsheetColumnName(int column);

class TextRowsModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setRows(QList<QStringList> rows);
    const QList<QStringList>& rows() const { return rows_; }
    // The cell's text; empty outside the rows.
    QString cell(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<QStringList> rows_;
    int columns_ = 0;
};

} // namespace nq
