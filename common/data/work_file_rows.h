// The report work file as its readers see it: fixed records of 2,259 bytes without
// a header, each nine slots of a length byte and 250 bytes of code page 949 text.
// The print engine writes the file; the preview reads its page records and the
// Excel export its row records (cells each followed by "||", in chunks, one chunk
// per slot).
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <string>

namespace nq {

constexpr int kWorkSlotBytes = 250;
constexpr int kWorkSlots = 9;
constexpr int kWorkRecordBytes = kWorkSlots * (kWorkSlotBytes + 1);

// The folder DOC beside the program, where work files and exported workbooks go.
QString WorkFileFolder();

// Calls visit with the nine slot texts of every whole record in file order, until
// it returns false. False when the file cannot be opened.
bool ForEachWorkRecord(const QString& fileName, const std::function<bool(const QList<std::string>& slotTexts)>& visit);

// The cells of one row record: its slots joined and split at "||". The split walks
// the text character by character, so a "|" that is the trail byte of a double-byte
// character never ends a cell.
QStringList RowRecordCells(const QList<std::string>& slotTexts);

// Every record's cells (the first record is the header row).
QList<QStringList> ReadExcelRows(const QString& fileName);

} // namespace nq
