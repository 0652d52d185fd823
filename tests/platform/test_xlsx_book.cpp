// The workbook writer, read back by an independent reader (openpyxl).
#include "platform/xlsx_book.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace nq;

TEST(XlsxBook, KoreanTextNumbersAndForcedTextReadBackWithOpenpyxl)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("고객.xlsx"));
    XlsxBook book;
    ASSERT_TRUE(book.open(path));
    ASSERT_TRUE(book.addSheet(QStringLiteral("자료")));
    book.writeText(0, 0, QStringLiteral("성명"));
    book.writeText(0, 1, QStringLiteral("금액"));
    book.writeText(1, 0, QStringLiteral("홍길동"));
    book.writeNumber(1, 1, 1234.5);
    book.writeText(2, 0, QStringLiteral("=1+1"), true);
    book.writeText(2, 1, QStringLiteral("0012"), true);
    ASSERT_TRUE(book.close()) << qPrintable(book.errorMessage());

    const QString script = QStringLiteral(
        "import sys, openpyxl\n"
        "ws = openpyxl.load_workbook(sys.argv[1])['자료']\n"
        "for row in ws.iter_rows(values_only=True): print('|'.join(repr(v) for v in row))\n"
        "print(ws['B3'].number_format)\n");
    QProcess python;
    // Debian's interpreter, which has python3-openpyxl (a python3 earlier on PATH may not).
    const QString interpreter = QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                                  : QStringLiteral("python3");
    python.start(interpreter, {QStringLiteral("-c"), script, path});
    ASSERT_TRUE(python.waitForFinished(30000));
    const QString out = QString::fromUtf8(python.readAllStandardOutput());
    EXPECT_EQ(out, QStringLiteral("'성명'|'금액'\n'홍길동'|1234.5\n'=1+1'|'0012'\n@\n"))
        << qPrintable(QString::fromUtf8(python.readAllStandardError()));

    XlsxBook unwritable;
    ASSERT_TRUE(unwritable.open(dir.filePath(QStringLiteral("no/such/folder/x.xlsx"))));
    unwritable.addSheet();
    EXPECT_FALSE(unwritable.close());
    EXPECT_FALSE(unwritable.errorMessage().isEmpty());
}
