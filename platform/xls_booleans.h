// Inside the workbook reader: the boolean and formula cells of an old workbook's
// first sheet. libfreexl reads a boolean as the integer 0 or 1, but the file records
// booleans apart from numbers (BOOLERR records), and it reads no formula cell at all
// (FORMULA records), and it tells no number's format (FORMAT and XF records, a
// number cell's XF), so this walks the workbook stream of the compound file for them. Only what it needs of the two formats is read, and every
// offset, chain and length is checked against the file: a file it cannot follow gives
// no booleans, never a crash.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QSet>

namespace nq::workbook {

// Row and column (from 0) of a cell, as one key.
inline quint64 cellKey(quint32 row, quint32 column)
{
    return (quint64(row) << 32) | column;
}

struct XlsCellKinds {
    QHash<quint64, bool> booleans;   // the boolean cells and their values, by cellKey
    QSet<quint64> formulas;          // the formula cells, by cellKey
    QHash<quint64, QString> numberFormats;   // the number cells of a format of the book's own: its code
};

// The first worksheet's boolean, formula and formatted number cells.
XlsCellKinds XlsSpecialCells(const QByteArray& file);

} // namespace nq::workbook
