/*
 * Writes an .xlsx workbook through libxlsxwriter under a temporary ".part" name beside the target,
 * and renames it onto the target only when every step succeeded. open() creates the book and its
 * two formats, and addSheet() picks the sheet that the write calls go to. Each write passes
 * libxlsxwriter's error code through cellWritten(), which keeps the first failure in error_.
 * close() lets libxlsxwriter write the partial file, then renames it if error_ is empty or removes
 * it if not; discard() and the destructor reach close() with an error set, so nothing reaches the
 * target.
 */
#include "platform/xlsx_book.h"

#include "platform/xlsx_escapes.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <xlsxwriter.h>

#include <filesystem>
#include <system_error>

namespace nq {

namespace {

std::filesystem::path fsPath(const QString& path)
{
    return std::filesystem::path(path.toStdU16String());
}

} // namespace

XlsxBook::~XlsxBook()
{
    discard();
}

bool XlsxBook::open(const QString& path, bool rowsInOrder)
{
    // Any earlier book still open is thrown away first, before error_ is cleared, so its discard
    // message does not carry into the new book.
    discard();
    path_ = path;
    error_.clear();
    // A passing name in the same folder, so that taking the path's name is a rename.
    partPath_ = path + QStringLiteral(".%1.part").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    lxw_workbook_options options = {};
    // Constant memory makes libxlsxwriter flush a row when a later row starts, which is why rows
    // must then come top to bottom.
    options.constant_memory = rowsInOrder ? LXW_TRUE : LXW_FALSE;
    // The book is created at the partial name, with the random number as 8 zero-padded hex digits:
    // "out.xlsx" gives something like "out.xlsx.00a3f91c.part".
    book_ = workbook_new_opt(QFile::encodeName(partPath_).constData(), &options);
    if (!book_) {
        error_ = QStringLiteral("엑셀 파일을 만들 수 없습니다: ") + path;
        return false;
    }
    textFormat_ = workbook_add_format(book_);
    format_set_num_format(textFormat_, "@");
    dateFormat_ = workbook_add_format(book_);
    format_set_num_format(dateFormat_, "yyyy.mm.dd");
    return true;
}

bool XlsxBook::addSheet(const QString& name)
{
    if (!book_)
        return false;
    // Names are cut to 31 characters. The UTF-8 copy must outlive the call, and an empty name
    // passes null so libxlsxwriter chooses its default name.
    const QByteArray utf8 = name.left(31).toUtf8();
    sheet_ = workbook_add_worksheet(book_, name.isEmpty() ? nullptr : utf8.constData());
    return sheet_ != nullptr;
}

bool XlsxBook::cellWritten(int error, int row, int column)
{
    if (error == LXW_NO_ERROR)
        return true;
    // Only the first failure is kept, and it makes close() fail. Rows and columns are shown
    // counting from 1, so row 0, column 2 reads as 1행 3열.
    if (error_.isEmpty())
        error_ = QStringLiteral("엑셀 파일의 %1행 %2열을 쓸 수 없습니다 (%3)")
                     .arg(row + 1)
                     .arg(column + 1)
                     .arg(QString::fromUtf8(lxw_strerror(static_cast<lxw_error>(error))));
    return false;
}

bool XlsxBook::writeText(int row, int column, const QString& text, bool forceText)
{
    if (!sheet_ || row < 0 || column < 0)
        return cellWritten(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE, row, column);
    if (text.size() > kMaxCellCharacters)
        return cellWritten(LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED, row, column);
    const QByteArray utf8 = EncodeXlsxEscapes(text).toUtf8();
    return cellWritten(worksheet_write_string(sheet_, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column),
                                              utf8.constData(), forceText ? textFormat_ : nullptr),
                       row, column);
}

bool XlsxBook::writeNumber(int row, int column, double value)
{
    if (!sheet_ || row < 0 || column < 0)
        return cellWritten(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE, row, column);
    return cellWritten(
        worksheet_write_number(sheet_, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column), value, nullptr),
        row, column);
}

bool XlsxBook::writeDate(int row, int column, const QDate& date)
{
    if (!sheet_ || row < 0 || column < 0)
        return cellWritten(LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE, row, column);
    lxw_datetime when = {};
    when.year = date.year();
    when.month = date.month();
    when.day = date.day();
    return cellWritten(worksheet_write_datetime(sheet_, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column),
                                                &when, dateFormat_),
                       row, column);
}

void XlsxBook::setColumnWidth(int column, double width)
{
    if (!sheet_ || column < 0)
        return;
    worksheet_set_column(sheet_, static_cast<lxw_col_t>(column), static_cast<lxw_col_t>(column), width, nullptr);
}

bool XlsxBook::close()
{
    // Without an open book this only reports whether an error was recorded, so close() after a
    // failed open() returns false.
    if (!book_)
        return error_.isEmpty();
    const lxw_error result = workbook_close(book_);
    // workbook_close has freed these, and clearing book_ makes a second close() or discard()
    // return early.
    book_ = nullptr;
    sheet_ = nullptr;
    textFormat_ = nullptr;
    dateFormat_ = nullptr;
    if (result != LXW_NO_ERROR && error_.isEmpty())
        error_ = QStringLiteral("엑셀 파일을 저장할 수 없습니다: ") + path_ + QStringLiteral(" (")
            + QString::fromUtf8(lxw_strerror(result)) + QStringLiteral(")");
    std::error_code failed;
    if (error_.isEmpty()) {
        // Replaces an existing file in one step.
        std::filesystem::rename(fsPath(partPath_), fsPath(path_), failed);
        if (failed)
            error_ = QStringLiteral("엑셀 파일을 저장할 수 없습니다: ") + path_ + QStringLiteral(" (")
                + QString::fromStdString(failed.message()) + QStringLiteral(")");
    }
    // Any recorded error, whether from a cell, from libxlsxwriter or from the rename, removes the
    // partial file, so a failed book leaves no file under either name.
    if (!error_.isEmpty())
        std::filesystem::remove(fsPath(partPath_), failed);
    partPath_.clear();
    return error_.isEmpty();
}

void XlsxBook::discard()
{
    if (!book_)
        return;
    // libxlsxwriter writes nothing before it closes; closing under the passing name
    // and removing it frees everything the book holds.
    error_ = QStringLiteral("엑셀 파일을 쓰지 않았습니다: ") + path_;
    // Because error_ is now set, close() takes the remove branch instead of the rename.
    close();
}

} // namespace nq
