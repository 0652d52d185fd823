// The workbook writer, read back by an independent reader (openpyxl), and what a
// failed book leaves behind.
#include "platform/xlsx_book.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace nq;

// Writes Korean text, a number and two forced-text cells, then reads them back with openpyxl:
// "=1+1" stays a string, "0012" keeps its zeros, and B3's format reads as "@".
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
    // The trailing true forces text; without it these cells could come back as a formula and the
    // number 12.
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
    // A hung interpreter fails the test after thirty seconds instead of blocking it.
    ASSERT_TRUE(python.waitForFinished(30000));
    const QString out = QString::fromUtf8(python.readAllStandardOutput());
    // Each row prints as repr values joined by '|', so text is quoted and the number is not.
    EXPECT_EQ(out, QStringLiteral("'성명'|'금액'\n'홍길동'|1234.5\n'=1+1'|'0012'\n@\n"))
        << qPrintable(QString::fromUtf8(python.readAllStandardError()));

    XlsxBook unwritable;
    // open succeeds though the folder does not exist, so the failure shows only at close, which
    // must also give a message.
    ASSERT_TRUE(unwritable.open(dir.filePath(QStringLiteral("no/such/folder/x.xlsx"))));
    unwritable.addSheet();
    EXPECT_FALSE(unwritable.close());
    EXPECT_FALSE(unwritable.errorMessage().isEmpty());
}

TEST(XlsxBook, ABookThatFailedLeavesNoFileAndKeepsTheOneThatWasThere)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("목록.xlsx"));
    {
        QFile before(path);
        ASSERT_TRUE(before.open(QIODevice::WriteOnly));
        before.write("the workbook of yesterday");
    }
    for (bool rowsInOrder : {false, true}) {
        XlsxBook book;
        ASSERT_TRUE(book.open(path, rowsInOrder));
        ASSERT_TRUE(book.addSheet());
        // Exactly kMaxCellCharacters is accepted and one more is refused, yet later writes still
        // succeed and only close fails.
        EXPECT_TRUE(book.writeText(0, 0, QString(kMaxCellCharacters, QChar(u'가'))));
        EXPECT_FALSE(book.writeText(1, 1, QString(kMaxCellCharacters + 1, QLatin1Char('x'))));
        EXPECT_TRUE(book.writeText(2, 0, QStringLiteral("뒤")));
        EXPECT_FALSE(book.close());
        // Positions in the message count from 1, so the refused cell at index (1, 1) is reported
        // as row 2, column 2.
        EXPECT_TRUE(book.errorMessage().startsWith(QStringLiteral("엑셀 파일의 2행 2열을 쓸 수 없습니다")))
            << qPrintable(book.errorMessage());
        // Going out of scope unclosed must drop the half-written book and leave the existing file
        // alone.
        XlsxBook abandoned; // never closed: thrown away
        ASSERT_TRUE(abandoned.open(path, rowsInOrder));
        ASSERT_TRUE(abandoned.addSheet());
        EXPECT_TRUE(abandoned.writeText(0, 0, QStringLiteral("반쯤")));
    }
    QFile after(path);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), QByteArray("the workbook of yesterday"));
    // Only the original name remains, so neither pass left a temporary file behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("목록.xlsx")}) << "no passing file is left";
}
