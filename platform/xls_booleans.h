// Inside the workbook reader: the boolean cells of an old workbook's first sheet.
// libfreexl reads a boolean as the integer 0 or 1, but the file records booleans
// apart from numbers (BOOLERR records), so this walks the workbook stream of the
// compound file for them. Only what it needs of the two formats is read, and every
// offset, chain and length is checked against the file: a file it cannot follow gives
// no booleans, never a crash.
#pragma once

#include <QByteArray>
#include <QHash>

namespace nq::workbook {

// Row and column (from 0) of a cell, as one key.
inline quint64 cellKey(quint32 row, quint32 column)
{
    return (quint64(row) << 32) | column;
}

// The first worksheet's boolean cells and their values, by cellKey.
QHash<quint64, bool> XlsBooleanCells(const QByteArray& file);

} // namespace nq::workbook
