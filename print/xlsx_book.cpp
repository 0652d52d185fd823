#include "print/xlsx_book.h"

#include <QFile>

#include <xlsxwriter.h>

namespace nq {

XlsxBook::~XlsxBook()
{
    close();
}

bool XlsxBook::open(const QString& path)
{
    close();
    path_ = path;
    error_.clear();
    book_ = workbook_new(QFile::encodeName(path).constData());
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

void XlsxBook::writeText(int row, int column, const QString& text, bool forceText)
{
    if (!sheet_)
        return;
    const QByteArray utf8 = text.toUtf8();
    worksheet_write_string(sheet_, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column), utf8.constData(),
                           forceText ? textFormat_ : nullptr);
}

void XlsxBook::writeNumber(int row, int column, double value)
{
    if (!sheet_)
        return;
    worksheet_write_number(sheet_, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column), value, nullptr);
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
