// A list report over a real table work area: the walk follows the table's records
// and the range from the current record, and a record that cannot be read ends the
// report with what it had printed and a word on why.
#include "print/tx_db_report.h"
#include "print/form_prt_board.h"

#include "common/settings/messages.h"
#include "support/print_support.h"
#include "xbase/dbf_file.h"
#include "xbase/os_file.h"
#include "xbase/table.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

using namespace nq;
using namespace nq::test;

namespace {

class TableReport : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(xb::Table::create(path, {{"NAME", xb::FieldType::Character, 10, 0}}));
        auto opened = xb::Table::open(path);
        ASSERT_TRUE(opened) << opened.message();
        table = std::move(*opened);
        for (const char* name : {"가나다", "라마바", "사아자", "차카타", "파하"}) {
            ASSERT_TRUE(table->append());
            ASSERT_TRUE(table->putString("NAME", name));
            ASSERT_TRUE(table->commit());
        }
    }

    // The preview's pages of a run over the given range.
    QList<QStringList> print(const QString& range)
    {
        QList<QStringList> pages;
        ScopedPreviewRunner preview([&](const QString& file, int count) {
            for (int p = 1; p <= count; ++p)
                pages << ReadPreviewPage(file, p);
        });
        ScriptedDialog dialog({{QStringLiteral("SCR"), range}});
        TxDBReport report;
        report.UseTable(*table);
        report.ReportId = QStringLiteral("KVPRT#T3");
        report.OnDetail = [&] {
            report.Job->PrintText(report.Job->GetLine() + 1, 1,
                                  QString::fromStdString(table->getString("NAME")).trimmed());
        };
        report.RunReport();
        return pages;
    }

    TempProgramFolder program;
    MessageRecorder messages;
    const std::string path = (program.path() + QStringLiteral("NAMES.DBF")).toStdString();
    std::unique_ptr<xb::Table> table;
};

} // namespace

TEST_F(TableReport, WalksTheTableFromTheCurrentRecord)
{
    ASSERT_TRUE(table->go(4));
    const QList<QStringList> pages = print(QStringLiteral("현재이하"));
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages[0], (QStringList{QStringLiteral("차카타"), QStringLiteral("파하")}));
    EXPECT_TRUE(table->eof());
    EXPECT_EQ(messages.count(), 0);
}

TEST_F(TableReport, ARecordThatCannotBeReadEndsTheReportWithWhatItHad)
{
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto layout = xb::parseDbfHeader(file.read(4096).toStdString(), path);
    ASSERT_TRUE(layout) << layout.message();
    QList<QStringList> pages;
    {
        xb::ScopedFileFault broken("NAMES.DBF", layout->recordOffset(4));
        pages = print(QStringLiteral("처음부터"));
    }
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages[0], (QStringList{QStringLiteral("가나다"), QStringLiteral("라마바"), QStringLiteral("사아자")}));
    ASSERT_EQ(messages.count(), 1);
    const QString told = messages.lastText();
    EXPECT_TRUE(told.startsWith(QStringLiteral("자료를 읽지 못해 출력을 중단하였습니다."))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("파일을 읽거나 쓰지 못했습니다."))) << told.toStdString();
    EXPECT_TRUE(told.contains(QString::fromLocal8Bit(std::strerror(EIO)))) << told.toStdString();
}
