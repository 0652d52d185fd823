// A small .xlsx workbook writer over libxlsxwriter: open a book at a path, add
// sheets, write text, number or date cells, close. Text is written as given (UTF-8 in the
// file, with the format's escapes for what its XML cannot carry); a cell that must
// stay text even when it looks like a number or a formula is written with the text
// format "@". A book opened for rows in order writes each row out as soon as the next
// one starts, so a large export holds one row in memory (its texts are then stored in
// the cells themselves).
//
// The book is written under a passing name beside the path and takes the path's name
// only when all of it was written: a book that failed (a cell that could not be
// written, a full disk) leaves nothing that looks like a whole workbook, and an
// existing file at the path is replaced only by a whole one.
#pragma once

#include <QString>

class QDate;

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace nq {

// The characters a workbook cell holds at most.
inline constexpr int kMaxCellCharacters = 32'767;

class XlsxBook {
public:
    XlsxBook() = default;
    // A book not closed is thrown away.
    ~XlsxBook();
    XlsxBook(const XlsxBook&) = delete;
    XlsxBook& operator=(const XlsxBook&) = delete;

    // Starts a new book that close() writes to path (an existing file is replaced).
    // With rowsInOrder, rows must be written top to bottom (cells of a row in any order).
    bool open(const QString& path, bool rowsInOrder = false);
    // Adds a sheet and makes it the one written to; an empty name gives "Sheet1"...
    bool addSheet(const QString& name = {});

    // Rows and columns count from 0. False when the cell could not be written (a
    // place outside the sheet, a text longer than a cell holds, rows out of order);
    // the book then fails at close().
    bool writeText(int row, int column, const QString& text, bool forceText = false);
    bool writeNumber(int row, int column, double value);
    // A date cell (a spreadsheet's day number), shown as "yyyy.mm.dd".
    bool writeDate(int row, int column, const QDate& date);
    // Column width in characters of the default font.
    void setColumnWidth(int column, double width);

    // Writes the file; false (with errorMessage) when it could not be written or a
    // cell failed, and then no file is left at the path.
    bool close();
    // Throws the book away without writing anything.
    void discard();
    QString errorMessage() const { return error_; }

private:
    bool cellWritten(int error, int row, int column);

    lxw_workbook* book_ = nullptr;
    lxw_worksheet* sheet_ = nullptr;
    lxw_format* textFormat_ = nullptr;
    lxw_format* dateFormat_ = nullptr;
    QString path_;
    QString partPath_;
    QString error_;
};

} // namespace nq
