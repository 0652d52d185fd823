/*
 * Builds and checks spreadsheet and ZIP fixtures outside the code under test: runPython runs
 * inline Python source and returns its output, writeZip builds archives with libzip, and the
 * openpyxl helpers supply Python source that tests pass to runPython.
 */
#include "support/workbook_fixtures.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include <zip.h>

namespace nq::test {

QString runPython(const QString& script, const QStringList& arguments)
{
    QProcess python;
    // Debian's interpreter: a python3 earlier on PATH may lack the Debian modules.
    const QString interpreter = QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                                  : QStringLiteral("python3");
    // -c runs the script text itself; the extra arguments arrive as sys.argv[1] onward.
    python.start(interpreter, QStringList{QStringLiteral("-c"), script} + arguments);
    const bool finished = python.waitForFinished(60000);
    // EXPECT, not ASSERT: a failing or hung script marks the test failed but its output is still
    // returned, with stderr shown in the failure message.
    EXPECT_TRUE(finished && python.exitCode() == 0) << qPrintable(QString::fromUtf8(python.readAllStandardError()));
    return QString::fromUtf8(python.readAllStandardOutput());
}

void writeZip(const QString& path, const QList<QPair<QString, QByteArray>>& entries, const QByteArray& password)
{
    int error = 0;
    // ZIP_TRUNCATE replaces any file already at path.
    zip_t* archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(archive, nullptr);
    for (const auto& [name, content] : entries) {
        // The buffer is not copied and libzip reads it at zip_close, so the entries' bytes must
        // stay alive until then; the caller's list does.
        zip_source_t* source = zip_source_buffer(archive, content.constData(), static_cast<zip_uint64_t>(content.size()), 0);
        const zip_int64_t index = zip_file_add(archive, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(index, 0);
        // Each entry is encrypted on its own with AES-256; an empty password leaves every entry
        // plain.
        if (!password.isEmpty())
            zip_file_set_encryption(archive, static_cast<zip_uint64_t>(index), ZIP_EM_AES_256, password.constData());
    }
    // zip_close writes the archive; a non-zero result means the file was not written.
    ASSERT_EQ(zip_close(archive), 0);
}

QString openpyxlWritingSeventeenDigits()
{
    // The writer's safe_string is swapped for one that formats floats with %.17g and passes every
    // other value to the saved original.
    return QStringLiteral("import openpyxl.cell._writer as _cells\n"
                          "_safe = _cells.safe_string\n"
                          "_cells.safe_string = lambda v: '%.17g' % v if isinstance(v, float) else _safe(v)\n");
}

QString openpyxlRows(const QString& path)
{
    // Only the first worksheet is read; a row (1, 'a', None) prints as "1|'a'|None".
    return runPython(QStringLiteral("import sys, openpyxl\n"
                                    "ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
                                    "for row in ws.iter_rows(values_only=True): print('|'.join(repr(v) for v in row))\n"),
                     {path});
}

} // namespace nq::test
