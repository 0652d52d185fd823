/*
 * Sets up a data folder with the register's header table (KVTAX) and line table (KVTAXB), opens
 * both for the test, and offers helpers that store a document through SaveInvoice and read back
 * what the tables hold. SetUp must run before any helper, because document() writes through the
 * open headers and lines handles. numbers() and lineCount() open their own handles on the same
 * files, so they see what was committed. TearDown closes both handles before the base fixture's
 * teardown.
 */
#include "support/register_fixture.h"

#include "common/data/invoice_tables.h"
#include "common/data/table_open.h"
#include "invoices/register_document.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace nq::test {

void RegisterFixture::SetUp()
{
    DataFolderTest::SetUp();
    createTable(dataFile("KVTAX.DBF"), registerHeaderFields());
    createTable(dataFile("KVTAXB.DBF"), registerLineFields());
    ASSERT_TRUE(OpenTableKVTAX(dataDir(), headers, true, false).ok());
    ASSERT_TRUE(OpenTableKVTAXB(dataDir(), lines, true, false).ok());
    // The line table is put in KVTAXB01 order before any document is saved through it.
    ASSERT_TRUE(lines.setOrder(QStringLiteral("KVTAXB01")).ok());
}

void RegisterFixture::TearDown()
{
    headers.close();
    lines.close();
    DataFolderTest::TearDown();
}

void RegisterFixture::document(const RegisterDoc& d)
{
    // Every generated line is 500 × 2, with supply 1000 and VAT 100, or 11000 and 1000 when the
    // document is VAT-included. The header totals come from d.supply and d.vat, not from these
    // lines.
    QVector<std::optional<RegisterLine>> rows;
    for (int i = 0; i < d.lines; ++i) {
        RegisterLine l;
        l.date = d.date;
        l.item = QStringLiteral("품목%1").arg(i + 1);
        l.spec = QStringLiteral("규격%1").arg(i + 1);
        l.price = 500;
        l.quantity = 2;
        l.supply = d.vatIncluded ? 11000 : 1000;
        l.vat = d.vatIncluded ? 1000 : 100;
        l.vatIncluded = d.vatIncluded;
        rows << l;
    }
    const QString number = DocumentNumber(d.number);
    const SaveOutcome out = SaveInvoice(headers, lines, {true, number, number, rows, [&](QtTable& t) {
        xb::Status s = t.setText("KVTAX02", d.date);
        // Each setText runs only while the previous one succeeded, so the status returned is that
        // of the first field that failed.
        for (const auto& [field, value] : {std::pair{"KVTAX04", d.bizNo}, {"KVTAX05", d.company}, {"KVTAX21", d.kind},
                                           {"KVTAX29", d.state}, {"KVTAX27", d.result}, {"KVTAX28", d.key}})
            if (s)
                s = t.setText(QString::fromLatin1(field), value);
        if (s) s = t.setInteger("KVTAX13", d.supply);
        if (s) s = t.setInteger("KVTAX14", d.vat);
        // With the defaults, 1000 + 100 gives a total of 1100.
        if (s) s = t.setInteger("KVTAX15", d.supply + d.vat);
        if (s) s = t.setText("KVTAX65", DocumentSearchKey(number, d.bizNo, d.company));
        return s;
    }});
    ASSERT_TRUE(out.status.ok()) << out.status.message();
}

QStringList RegisterFixture::numbers()
{
    QtTable t;
    QStringList found;
    EXPECT_TRUE(OpenTableKVTAX(dataDir(), t, false, false).ok());
    for (xb::Status s = t.goTop(); s && !t.eof(); s = t.skip(1))
        found << t.trimmed("KVTAX01");
    return found;
}

int RegisterFixture::lineCount()
{
    QtTable t;
    int n = 0;
    EXPECT_TRUE(OpenTableKVTAXB(dataDir(), t, false, false).ok());
    for (xb::Status s = t.goTop(); s && !t.eof(); s = t.skip(1))
        ++n;
    return n;
}

void RegisterFixture::installTemplates()
{
    QDir().mkpath(dataFile("sys"));
    // QFile::copy does not overwrite, so a second call in the same test fails on the first file
    // already in sys.
    for (const QString& name : QDir(NQ_SOURCE_DIR "/setup/templates").entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(NQ_SOURCE_DIR "/setup/templates/" + name, dataFile("sys/" + name)));
}

} // namespace nq::test
