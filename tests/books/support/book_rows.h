// Rows put straight into a money book's table for a test (appended, let go, committed).
#pragma once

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

} // namespace nq::test
