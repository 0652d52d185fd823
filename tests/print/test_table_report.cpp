// A list report over a real table work area: the walk follows the table's records
// and the range from the current record.
#include "print/tx_db_report.h"
#include "print/form_prt_board.h"

#include "common/settings/messages.h"
#include "support/print_support.h"
#include "xbase/table.h"

#include <gtest/gtest.h>

using namespace nq;
using namespace nq::test;

TEST(TableReport, WalksTheTableFromTheCurrentRecord)
{
    TempProgramFolder program;
    MessageRecorder messages;
    const std::string path = (program.path() + QStringLiteral("NAMES.DBF")).toStdString();
    ASSERT_TRUE(xb::Table::create(path, {{"NAME", xb::FieldType::Character, 10, 0}}));
    auto opened = xb::Table::open(path);
    ASSERT_TRUE(opened) << opened.message();
    xb::Table& table = **opened;
    for (const char* name : {"가나다", "라마바", "사아자"}) {
        ASSERT_TRUE(table.append());
        ASSERT_TRUE(table.putString("NAME", name));
        ASSERT_TRUE(table.commit());
    }
    ASSERT_TRUE(table.go(2));

    QList<QStringList> pages;
    ScopedPreviewRunner preview([&](const QString& file, int count) {
        for (int p = 1; p <= count; ++p)
            pages << ReadPreviewPage(file, p);
    });
    ScriptedDialog dialog({{QStringLiteral("SCR"), QStringLiteral("현재이하")}});
    TxDBReport report;
    report.UseTable(table);
    report.ReportId = QStringLiteral("KVPRT#T3");
    report.OnDetail = [&] {
        report.Job->PrintText(report.Job->GetLine() + 1, 1, QString::fromStdString(table.getString("NAME")).trimmed());
    };
    report.RunReport();

    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages[0], (QStringList{QStringLiteral("라마바"), QStringLiteral("사아자")}));
    EXPECT_TRUE(table.eof());
}
