// The pick lists of KVWITH.DBF, without a screen: one character column per list,
// named after the record field the list fills, one entry per record in record order.
// Lists share the records, so every list has as many entries as the table has
// records (a blank value is a blank entry). Everything here writes only a list's own
// column (or its two columns) and never any other column of the table.
//
// Each write goes to one record under its record lock and is committed at once.
// Insert and delete read the column again from the table at the moment they run, so
// values another seat wrote since the caller last looked are moved, not overwritten
// by an old copy; the whole column is held, whatever its length. They run under the
// table's file lock, so no other seat saves a value into the column while it moves;
// when the lock cannot be had (another seat holds a record past the time-out) they
// fail busy and nothing moves. These routines serve any table of such lists
// (KVWITH.DBF, the equipment lists KVCOMT.DBF).
#pragma once

#include "xbase/result.h"
#include "xbase/schema.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <cstdint>
#include <functional>

namespace nq {

class QtTable;

inline constexpr const char* kCodeTableFile = "KVWITH.DBF";

// The layout of KVWITH.DBF as installed: the lists this program asks for.
xb::FieldList codeTableFields();

// The field name under which callers ask for the two-column list of cash-book
// descriptions (its columns are KVB0211 and KVB0212).
inline const QString kTwoColumnList = QStringLiteral("KVB021");

// The column or columns of a list asked for by a field name.
struct CodeListColumns {
    QString first;
    QString second;   // empty but for the two-column list
    QString name;     // the field name the list was asked for (upper case)
    bool twoColumns() const { return !second.isEmpty(); }
};
CodeListColumns codeListColumns(const QString& fieldName);

// The picker's caption for a field name; " 테이블" for a field without its own.
QString pickerCaption(const QString& fieldName);

// The sequence column: the record number right-aligned in four characters.
QString sequenceText(std::uint32_t recNo);

// Opens KVWITH.DBF of the folder into the data set as the caller-named opener does
// (no index, record order), on its first record.
xb::Status OpenCodeTable(const QString& folder, QtTable& table, bool fullCommit);

// True when the table has the list's column(s).
bool hasCodeList(const QtTable& table, const CodeListColumns& columns);

// The column's values in record order (as stored, trailing blanks kept).
xb::Result<QStringList> readCodeColumn(QtTable& table, const QString& field);

// ---- search ----

enum class SearchStart { First, AfterCurrent };

// Moves the table as the picker's search does. The text is trimmed. "/n" (more than
// the slash) jumps to record n; otherwise, from the start record on, the first record
// whose value contains the text (prefixOnly: begins with it), case-sensitive, without
// wrapping. A bare "/" only moves to the start record. Nothing found (or a start past
// the end) leaves the table on its last record. The values are compared here; the
// text never becomes part of a filter expression.
xb::Status searchCodeList(QtTable& table, const QString& field, const QString& text, SearchStart start,
                          bool prefixOnly);

// ---- editing (the list editor) ----

// A save that finds another entry in the record it began on (another seat's insert or
// delete moved the entries): nothing is written, and the list is shown as it is now.
inline constexpr const char* kListChangedNotSaved =
    "다른 곳에서 목록이 바뀌어 이 자리에 다른 자료가 들어 있습니다. 저장하지 않았습니다.\r\r"
    "바뀐 목록을 확인한 후 다시 입력하십시오.";

// A blank entry after the current one: the values behind it move down by one and a
// record is appended to hold the last. On an empty table (or off any record) the
// blank entry goes behind the last. The table stands on the new blank entry.
xb::Status insertBlankEntry(QtTable& table, const CodeListColumns& columns);

// Removes the current entry: the values behind it move up by one and the last entry
// becomes blank; the table keeps its records and stays on the same record. Nothing
// happens on an empty table (the editor refuses that case with its message).
xb::Status deleteCurrentEntry(QtTable& table, const CodeListColumns& columns);

// Writes the value(s) into the current record's list column(s) and moves on by one
// (to the last record at the end).
xb::Status saveCurrentEntry(QtTable& table, const CodeListColumns& columns, const QString& first,
                            const QString& second);

// After a save: on to the next entry, staying on the last one at the end.
xb::Status stepToNextEntry(QtTable& table);

// True when the table shows no record.
xb::Result<bool> codeListEmpty(QtTable& table);

// ---- import ----

inline constexpr int kMaxImportedRows = 3000;

// The header line the list's export writes over its column(s): the picker's caption
// and, for the two-column list, "구분".
QStringList codeListExportHeader(const CodeListColumns& columns);

// Stores a sheet's rows into the list: row i (from 0) into entry i + 1, its first
// cell into the first column and, for the two-column list, its second cell into the
// second; a record is appended where the table has too few. Exactly the sheet's rows
// are stored (at most 3000): entries after them keep their values. progress(i) is
// called before row i; it returns false to stop. A cell longer than its column is
// stored cut at a whole character, and `cuts` (when given) gets a line naming it:
// "엑셀 3행: A열 20자(한글 10자)를 넘으므로 "..."까지만 넣었습니다.". A first row that
// is the list's export header (codeListExportHeader) is no entry: the rows after it
// are stored from entry 1, so that the list's own workbook comes back as it was.
xb::Status storeImportedRows(QtTable& table, const CodeListColumns& columns, const QVector<QStringList>& rows,
                             const std::function<bool(int)>& progress = {}, QStringList* cuts = nullptr);

// ---- multiple selection ----

// The picker's set of chosen entries: a sorted set of values whose text is the values
// joined with ",". Toggling a blank entry changes nothing in the set but empties the
// shown text (the selection text is whatever is shown).
class MultiSelection {
public:
    void toggle(const QString& entry);
    // The selection text when the user chooses: with nothing in the set, the current
    // entry is toggled in first.
    QString choose(const QString& currentEntry);
    QString text() const { return shown_; }
    bool isEmpty() const { return values_.isEmpty(); }

private:
    QStringList values_;
    QString shown_;
};

} // namespace nq
