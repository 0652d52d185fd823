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
    QList<QStringList> print(const QString& range, bool currentOutside = false)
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
        report.CurrentOutsideRange = currentOutside;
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

// "현재위치" prints the current record alone; on no record, or on one outside the
// range set for the print, nothing is printed and a message says why, and "현재이하"
// from there prints every record from the first.
TEST_F(TableReport, TheCurrentRecordAloneOrFromTheFirstWhenThereIsNoneInTheRange)
{
    const QStringList all{"가나다", "라마바", "사아자", "차카타", "파하"};
    struct Case {
        const char* name;
        std::uint32_t standOn;   // 0: no record
        bool outside;
        const char* range;
        QStringList printed;     // one page; none when empty
        const char* told;        // the start of the message, or none
    };
    const Case cases[] = {
        {"on a record", 3, false, "현재위치", {"사아자"}, nullptr},
        {"on no record", 0, false, "현재위치", {}, "현재위치에 자료가 없어 인쇄하지 않았습니다."},
        {"outside the range", 3, true, "현재위치", {}, "현재위치의 자료가 인쇄할 범위 밖에 있어"},
        {"below, outside the range", 4, true, "현재이하", all, nullptr},
        {"below, on no record", 0, false, "현재이하", all, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        ASSERT_TRUE(table->go(c.standOn));
        const QList<QStringList> pages = print(QString::fromUtf8(c.range), c.outside);
        EXPECT_EQ(pages, c.printed.isEmpty() ? QList<QStringList>{} : QList<QStringList>{c.printed});
        if (c.told) {
            ASSERT_EQ(messages.count(), 1);
            EXPECT_TRUE(messages.lastText().startsWith(QString::fromUtf8(c.told))) << messages.lastText().toStdString();
        } else {
            EXPECT_EQ(messages.count(), 0);
        }
    }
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
