// Rows put straight into a money book's table for a test (appended, let go, committed).
#pragma once

#include "common/windows/form_excel2_dbf.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <initializer_list>

namespace nq {
class QtTable;
}

namespace nq::test {

struct BookRow {
    const char* date;      // the cash book: the day
    const char* summary;
    const char* master;    // the bank, card or loan kind; the cash book: the note
    std::int64_t in = 0;   // KVB11
    std::int64_t out = 0;  // KVB12
};

void addBookRows(QtTable& table, std::initializer_list<BookRow> rows);

// The live records as stored, "recno:date,summary,in,balance" joined by " | " (a
// new row undone leaves a blank deleted record, not shown).
QString liveBookRows(QtTable& table);

// A sheet row's cells for an import, from the first column on.
ImportCells cellsOf(std::initializer_list<const char*> values);

// A workbook at `path` of one sheet holding these rows, every cell as text.
void writeSheet(const QString& path, const QList<QStringList>& rows);

// A cash month table at `path` as months were made before the balance took twelve
// places: nine.
void createNinePlaceCashMonth(const QString& path);

} // namespace nq::test
