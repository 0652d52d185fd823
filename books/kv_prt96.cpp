/*
 * Prints the card book over a period through RunPeriodReport, with the setup filled field by
 * field. Each detail row adds its four amounts into totals and returns its items. The footer
 * prints those totals once the last row is past.
 */
#include "books/kv_prt96.h"

#include "common/data/qt_table.h"
#include "common/data/table_open.h"

#include <array>

namespace nq {

void KVPrt96::Print(const QString& title)
{
    static const char* const kAmounts[4] = {"KVB11", "KVB12", "KVB13", "KVB14"};
    // Holds one running sum per entry of kAmounts, in the same order; start zeroes them, so each
    // run begins from nothing.
    std::array<std::int64_t, 4> totals{};

    PeriodReportSetup setup;
    setup.templateName = QStringLiteral("kvprt#96.txt");
    setup.reportId = QStringLiteral("KVPRT#96");
    setup.linesRead = 12;
    setup.footerLines = 6;
    setup.opener = OpenTableKVCARD;
    setup.scope = *this;
    setup.start = [&] { totals.fill(0); };
    setup.detail = [&](const QtTable& t, int seq) -> QList<TemplateItem> {
        // The sums are added before the items are built, so the totals include this row. For
        // example, rows with KVB11 of 30000 and 20000 leave totals[0] at 50000.
        for (std::size_t i = 0; i < totals.size(); ++i)
            totals[i] += t.integer(QString::fromLatin1(kAmounts[i]));
        return {ReportItem(".SEQ", QString::asprintf("%3d", seq), "순번"),
                ReportItem(".KVB01", t.text(QStringLiteral("KVB01")), "적요일"),
                ReportItem(".KVB02", t.text(QStringLiteral("KVB02")), "해당년월"),
                ReportItem(".KVB03", t.text(QStringLiteral("KVB03")), "거래카드"),
                ReportItem(".KVB04", t.text(QStringLiteral("KVB04")), "비고"),
                ReportItem(".KVB05", t.text(QStringLiteral("KVB05")), "기타사항"),
                ReportItem(".KVB11", ReportAmount(t.integer(QStringLiteral("KVB11"))), "일시불"),
                ReportItem(".KVB12", ReportAmount(t.integer(QStringLiteral("KVB12"))), "할부금"),
                ReportItem(".KVB13", ReportAmount(t.integer(QStringLiteral("KVB13"))), "서비스"),
                ReportItem(".KVB14", ReportAmount(t.integer(QStringLiteral("KVB14"))), "납입총액")};
    };
    setup.footer = [&](BookReportRun& run) {
        if (run.afterLastRow()) {
            const QList<TemplateItem> sums = {ReportItem(".SUM11", ReportAmount(totals[0])),
                                              ReportItem(".SUM12", ReportAmount(totals[1])),
                                              ReportItem(".SUM13", ReportAmount(totals[2])),
                                              ReportItem(".SUM14", ReportAmount(totals[3]))};
            run.print(9, sums);
            run.print(10, sums);
        }
        run.print(11);
        run.print(12);
    };
    RunPeriodReport(setup, title);
}

} // namespace nq
