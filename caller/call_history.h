// The rows of the call history: the archive KVCID.DBF and then the live log
// KVCIDT.DBF, each in date and time order, of all of them the latest 200,000, oldest
// first. A history holds that many rows at once, so a row keeps its texts packed in
// one shared buffer (UTF-8, trimmed) with their lengths, not as strings of their own:
// a few hundred bytes a call.
//
// Never here: the window, any write to the tables (the window writes and then
// tells the rows what changed).
#pragma once

#include "common/data/excel_export.h"
#include "xbase/result.h"

#include <QAbstractTableModel>
#include <QString>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace nq {

class QtTable;

inline constexpr int kHistoryCap = 200'000;

// Which table a row comes from: "D" the archive, "T" the live log.
inline constexpr char kArchiveSource = 'D';
inline constexpr char kLiveSource = 'T';

class CallHistoryRows : public QAbstractTableModel {
public:
    enum Column { Seq, DateTime, Phone, Line, Seri, Name, Address, Data, Key, Mode, Buff, Stat, Source, RecNo, Count };
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : Count; }
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // The cell's text as the grid shows it.
    QString text(int row, Column column) const;
    char source(int row) const { return rows_[std::size_t(row)].source; }
    std::uint32_t recNo(int row) const { return rows_[std::size_t(row)].recNo; }
    bool isDeleted(int row) const { return rows_[std::size_t(row)].deleted; }

    // A deleted row stays until the next load, shown red.
    void markDeleted(int row);
    // The caller found again for the row: its number, name, address and kind.
    void setCaller(int row, const QString& seri, const QString& name, const QString& address, const QString& mode);

    // Reads both tables of the data folder: the latest `cap` calls, oldest first.
    xb::Status load(const QString& dataFolder, int cap = kHistoryCap);

    // Writes the heading and every row as text cells into a new workbook (.xlsx);
    // one that fails leaves nothing at the path.
    ExportWritten writeWorkbook(const QString& path) const;

    // The memory the rows take, in bytes.
    std::size_t bytesHeld() const;

private:
    // The texts of a row, in this order, one after another in the buffer.
    enum Text { TDateTime, TPhone, TLine, TSeri, TName, TAddress, TData, TKey, TextCount };
    struct Row {
        std::uint32_t start = 0;                 // first byte in the buffer
        std::array<std::uint16_t, TextCount> length{};
        std::uint32_t recNo = 0;
        char mode = ' ', buff = ' ', stat = ' ', source = kArchiveSource;
        bool deleted = false;
    };
    std::vector<Row> rows_;
    std::string buffer_;

    QString rowText(const Row& row, Text which) const;
    static Text textOf(Column column);
    void append(Row& row, const std::array<std::string, TextCount>& texts);
    xb::Status readBackwards(QtTable& table, char source, int cap, std::vector<Row>& rows);
};

} // namespace nq
