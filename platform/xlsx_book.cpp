#include "platform/xlsx_book.h"

#include <QFile>

#include <xlsxwriter.h>

namespace nq {

XlsxBook::~XlsxBook()
{
    close();
}

bool XlsxBook::open(const QString& path, bool rowsInOrder)
{
    close();
    path_ = path;
    error_.clear();
    lxw_workbook_options options = {};
    options.constant_memory = rowsInOrder ? LXW_TRUE : LXW_FALSE;
    book_ = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    if (!book_) {
        error_ = QStringLiteral("엑셀 파일을 만들 수 없습니다: ") + path;
        return false;
    }
    textFormat_ = workbook_add_format(book_);
    format_set_num_format(textFormat_, "@");
    return true;
}

bool XlsxBook::addSheet(const QString& name)
{
    if (!book_)
        return false;
    const QByteArray utf8 = name.left(31).toUtf8();
    sheet_ = workbook_add_worksheet(book_, name.isEmpty() ? nullptr : utf8.constData());
    return sheet_ != nullptr;
}

bool XlsxBook::writeText(int row, int column, const QString& text, bool forceText)
{
    if (!sheet_ || row < 0 || column < 0)
        return false;
    const QByteArray utf8 = text.toUtf8();
    return worksheet_write_string(sheet_, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column),
                                  utf8.constData(), forceText ? textFormat_ : nullptr)
        == LXW_NO_ERROR;
}

bool XlsxBook::writeNumber(int row, int column, double value)
{
    if (!sheet_ || row < 0 || column < 0)
        return false;
    return worksheet_write_number(sheet_, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column), value, nullptr)
        == LXW_NO_ERROR;
}

void XlsxBook::setColumnWidth(int column, double width)
{
    if (!sheet_ || column < 0)
        return;
    worksheet_set_column(sheet_, static_cast<lxw_col_t>(column), static_cast<lxw_col_t>(column), width, nullptr);
}

bool XlsxBook::close()
{
    if (!book_)
        return error_.isEmpty();
    const lxw_error result = workbook_close(book_);
    book_ = nullptr;
    sheet_ = nullptr;
    textFormat_ = nullptr;
    if (result != LXW_NO_ERROR) {
        error_ = QStringLiteral("엑셀 파일을 저장할 수 없습니다: ") + path_ + QStringLiteral(" (")
            + QString::fromUtf8(lxw_strerror(result)) + QStringLiteral(")");
        return false;
    }
    return true;
}

} // namespace nq
