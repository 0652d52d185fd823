/*
 * Test helpers that write money-book rows straight into a QtTable, read back the live ones as one
 * string, build an import row's cells, write a one-sheet workbook and make a cash month table with
 * a nine-place balance.
 */
#include "support/book_rows.h"

#include "common/data/period_tables.h"
#include "common/data/qt_table.h"
#include "platform/xlsx_book.h"
#include "support/table_fixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QString>

#include <utility>

namespace nq::test {

void addBookRows(QtTable& table, std::initializer_list<BookRow> rows)
{
    // ASSERT_TRUE returns from this helper only, so a failed step skips the remaining rows and the
    // commit; the calling test goes on unless it checks for a fatal failure.
    for (const BookRow& r : rows) {
        ASSERT_TRUE(table.append().ok());
        for (const auto& [field, text] : {std::pair{"KVB01", r.date}, {"KVB02", r.summary}, {"KVB03", r.master}})
            ASSERT_TRUE(table.setText(field, QString::fromUtf8(text)).ok());
        ASSERT_TRUE(table.setInteger("KVB11", r.in).ok());
        ASSERT_TRUE(table.setInteger("KVB12", r.out).ok());
        ASSERT_TRUE(table.unlockRecord().ok());
    }
    ASSERT_TRUE(table.commit().ok());
}

QString liveBookRows(QtTable& t)
{
    QStringList out;
    for (std::uint32_t r = 1; r <= t.recordCount(); ++r) {
        EXPECT_TRUE(t.go(r).ok());
        if (t.deleted())
            continue;
        // The last number is the balance KVB13, not the outgoing KVB12; skipped deleted records
        // keep their numbers, so "1:03,매출,50000,40000 | 3:02,…" shows a gap.
        out << QStringLiteral("%1:%2,%3,%4,%5")
                   .arg(r)
                   .arg(t.trimmed("KVB01"), t.trimmed("KVB02"))
                   .arg(t.integer("KVB11"))
                   .arg(t.integer("KVB13"));
    }
    return out.join(" | ");
}

ImportCells cellsOf(std::initializer_list<const char*> values)
{
    ImportCells cells;
    int i = 0;
    for (const char* v : values)
        cells[std::size_t(i++)] = QString::fromUtf8(v);
    return cells;
}

void writeSheet(const QString& path, const QList<QStringList>& rows)
{
    XlsxBook book;
    ASSERT_TRUE(book.open(path));
    ASSERT_TRUE(book.addSheet());
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c)
            ASSERT_TRUE(book.writeText(r, c, rows[r][c], true));
    ASSERT_TRUE(book.close());
}

void createNinePlaceCashMonth(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    xb::FieldList fields = coinMonthFields();
    // Only KVB13 is narrowed; every other field keeps the width coinMonthFields gives it.
    for (xb::FieldDef& f : fields)
        if (f.name == "KVB13")
            f.width = 9;
    createTable(path, fields);
}

} // namespace nq::test
