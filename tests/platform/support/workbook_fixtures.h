// Workbooks made for tests by independent writers: Debian's python3 with openpyxl
// (.xlsx) and xlwt (.xls), and hand-made ZIP packages for damaged or hostile files.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace nq::test {

// Runs a Python script with Debian's interpreter (the one that has openpyxl and xlwt)
// and returns what it printed; fails the test when the script fails.
QString runPython(const QString& script, const QStringList& arguments = {});

// Python lines that make openpyxl write a float as a spreadsheet saves it, with the
// 17 significant digits that read back as the same double (a typed 0.58 becomes
// "0.57999999999999996"); openpyxl on its own writes 16 and so hides the digits a
// reader must round. Put them after "import openpyxl".
QString openpyxlWritingSeventeenDigits();

// A ZIP file of these entries (name, content); encrypted with AES when a password is given.
void writeZip(const QString& path, const QList<QPair<QString, QByteArray>>& entries, const QByteArray& password = {});

// The sheet's rows as read back by openpyxl: one line per row, cells as Python
// reprs joined with "|".
QString openpyxlRows(const QString& path);

} // namespace nq::test
