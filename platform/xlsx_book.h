// A small .xlsx workbook writer over libxlsxwriter: open a book at a path, add
// sheets, write text or number cells, close. Text is written as given (UTF-8 in the
// file); a cell that must stay text even when it looks like a number or a formula
// is written with the text format "@". A book opened for rows in order writes each
// row out as soon as the next one starts, so a large export holds one row in memory
// (its texts are then stored in the cells themselves).
#pragma once

#include <QString>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace nq {

class XlsxBook {
public:
    XlsxBook() = default;
    ~XlsxBook();
    XlsxBook(const XlsxBook&) = delete;
    XlsxBook& operator=(const XlsxBook&) = delete;

    // Starts a new book that close() writes to path (an existing file is replaced).
    // With rowsInOrder, rows must be written top to bottom (cells of a row in any order).
    bool open(const QString& path, bool rowsInOrder = false);
    // Adds a sheet and makes it the one written to; an empty name gives "Sheet1"...
    bool addSheet(const QString& name = {});

    // Rows and columns count from 0. False when the cell could not be written (a
    // place outside the sheet, a text longer than a cell holds, rows out of order).
    bool writeText(int row, int column, const QString& text, bool forceText = false);
    bool writeNumber(int row, int column, double value);
    // Column width in characters of the default font.
    void setColumnWidth(int column, double width);

    // Writes the file; false (with errorMessage) when it could not be written.
    bool close();
    QString errorMessage() const { return error_; }

private:
    lxw_workbook* book_ = nullptr;
    lxw_worksheet* sheet_ = nullptr;
    lxw_format* textFormat_ = nullptr;
    QString path_;
    QString error_;
};

} // namespace nq
