// The report templates NQSetup installs: every placeholder a template names is a
// field of its report's table or a token its report fills, so nothing prints as
// ".NAME" literally; and every template is known here, so a new one is checked too.
#include "common/data/table_registry.h"
#include "platform/text.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace nq;

namespace {

struct Report {
    const char* file;
    const char* table;     // whose fields the report fills (nullptr: none)
    const char* tokens;    // the names it fills besides, blank-separated
};

// The items each report builds for its template (the drivers in customers/,
// companies/, books/ and invoices/), besides the fields of its table.
const Report kReports[] = {
    {"NQPRT#01.txt", "NQM.DBF", "MEMO SEQ P01 P02 P03 P04 P05 P06"},
    {"NQPRT#02.txt", "NQM.DBF", "SEQ DATE PG TITLE"},
    {"NQPRT#31.txt", "NQM.DBF", "SEQ DATE PG TITLE"},
    {"NQPrt#20.txt", "NQG.DBF", "SEQ DATE PG TITLE SUM02 SUM03 Tot02 Tot03 Tot04"},
    {"NQprt#40.txt", nullptr, "SEQ DATE PG TITLE S01 S02 S03 S04 S05 S06 S07 S08 S111 S112 S12"},
    {"kvprt#04.txt", nullptr, "SEQ DATE PG TITLE ADDR D01 D02 D03 D04 D05 D08 D09 D11 D12"},
    {"kvprt#05.txt", nullptr, "SEQ DATE PG TITLE ADDR D01 D02 D03 D04 D05 D08 D09 D11 D12"},
    {"KVPRT#F1.txt", nullptr,
     "SEQ DATE PG TITLE F01 F02 F03 F04 F05 F06 F07 F08 F09 F10 F11 F12 MEMO1 MEMO2 MEMO3 MEMO4 MEMO5 MEMO6"},
    {"KVPRT#F2.txt", nullptr, "SEQ DATE PG TITLE ADD1 ADD2 F01 F02 F03 F04 F05 F06 F12 MEMO6"},
    {"KVPRT#L1.TXT", nullptr, "SEQ F01 F02 F03 F04 F05 F06 F12 MEMO1 MEMO2 MEMO3 R1C1 R1C2 R2C1 R2C2"},
    {"KVPRT#21.txt", "KVC.DBF", "MEMO"},
    {"kvprt#31.txt", nullptr, "SEQ DATE PG HEAD S02 S03 S04 S06 S08"},
    // The second half's reports: the names their drivers fill (some built in loops,
    // as ".MODEL0" + n or the statement's cell grid).
    {"KVPRT#44.txt", nullptr,
     "DATE DOC03 DOC04 LST02 LST10 LST13 LST14 LST15 LST16 LST17 LST19 LSTALL PG SEQ SUM17 SUM19 SUMALL TITLE TOT17 TOT19 TOTALL"},
    {"KVPRT#48.txt", nullptr,
     "DATE JHDOC03 JHDOC12 LST02 LST10 LST13 LST15 LST16 LST17 LST19 LSTALL PG SEQ Sum17 Sum19 SumAll SumSeq TITLE Tot17 Tot19 TotAll TotSeq"},
    {"KVPRT#51.txt", nullptr,
     "DATE PG SEQ TAX01 TAX02 TAX04 TAX05 TAX06 TAX13 TAX14 TAX15 TITLE Tot13 Tot14 Tot15"},
    {"KVPRT#52.txt", nullptr,
     "DATE PG SEQ Sum13 Sum14 Sum15 SumSeq TAX01 TAX02 TAX04 TAX05 TAX06 TAX13 TAX14 TAX15 TITLE Tot13 Tot14 Tot15 TotSeq"},
    {"KVPRT#53.txt", nullptr,
     "B04 B05 B06 B07 B08 B10 B99 DATE PG SEQ TAX01 TAX02 TAX04 TAX05 TAX13 TAX14 TAX15 TITLE Tot13 Tot14 Tot15"},
    {"KVPRT#91.txt", nullptr,
     "DATE HCNT HEAD HLB05 HLB11 HLB12 HLB13 KVB01 KVB02 KVB03 KVB04 KVB05 KVB11 KVB12 KVB13 PG SEQ TCNT TITLE TLB01 TLB11 TLB12"},
    {"KVPRT#97.txt", nullptr,
     "B01 DATE HEAD KVB02 KVB03 KVB04 KVB11 KVB12 PG Sum11 Sum12 Tot11 Tot12 Tot13"},
    {"KVPRT#T4.TXT", nullptr,
     "B1 B2 B3 B4 B5 B6 B7 B8 B9 BA BB BC BD BE BF BURU C1 C2 C3 C4 C5 C6 C7 C8 C9 CA CB CC CD CE CF D1 D2 D3 D4 D5 D6 D7 D8 D9 DA DB DC DD DE DF E1 E2 E3 E4 E5 E6 E7 E8 E9 EA EB EC ED EE EF EOF F1 F2 F3 F4 F5 F6 F7 F8 F9 FA FB FC FD FE FF FRADDR1 FRADDR2 FRCOMP FRJONG FRNAME FRNO FRUP FS G1 G2 G3 G4 G5 G6 G7 G8 G9 GA GB GC GD GE GF GHOME GLINE GMAIL H1 H2 H3 H4 H5 H6 H7 H8 H9 HA HANMONEY HB HC HD HE HF HS INFO NAME PAGE PDD PMM PYYYY SUMMISU SUMMONEY"},
    {"KVPRT#T5.TXT", nullptr,
     "B1 B2 B3 B4 B5 B6 B7 B8 B9 BA BB BC BD BE BF BURU C1 C2 C3 C4 C5 C6 C7 C8 C9 CA CB CC CD CE CF D1 D2 D3 D4 D5 D6 D7 D8 D9 DA DB DC DD DE DF E1 E2 E3 E4 E5 E6 E7 E8 E9 EA EB EC ED EE EF EOF F1 F2 F3 F4 F5 F6 F7 F8 F9 FA FB FC FD FE FF FRADDR1 FRADDR2 FRCOMP FRJONG FRNAME FRNO FRUP FS G1 G2 G3 G4 G5 G6 G7 G8 G9 GA GB GC GD GE GF GHOME GLINE GMAIL H1 H2 H3 H4 H5 H6 H7 H8 H9 HA HANMONEY HB HC HD HE HF HS INFO NAME PAGE PDD PMM PYYYY SUMMISU SUMMONEY"},
    // The yearly call count: besides these, "CELL" + month + day (no dot) per cell.
    {"KVPRT#32.txt", nullptr, "HEAD SUM"},
    {"kvprt#92.txt", nullptr,
     "CNT DATE HEAD PG S11 S12 SCNT SEQ T01 T11 T12"},
    {"kvprt#93.txt", nullptr,
     "DATE HEAD KVB01 KVB02 KVB03 KVB11 KVB12 KVB13 PG SEQ"},
    {"kvprt#94.txt", nullptr,
     "CNT DATE HEAD PG S11 S12 SCNT SEQ T01 T11 T12"},
    {"kvprt#95.txt", nullptr,
     "DATE HEAD KVB01 KVB02 KVB03 KVB11 KVB12 PG SEQ"},
    {"kvprt#96.txt", nullptr,
     "DATE HEAD KVB01 KVB02 KVB03 KVB04 KVB05 KVB11 KVB12 KVB13 KVB14 PG SEQ SUM11 SUM12 SUM13 SUM14"},
    {"KVprt#C0.txt", "KVC.DBF", "SEQ DATE PG TITLE JUSO"},
    {"KVprt#C1.txt", "KVC.DBF", "SEQ DATE PG TITLE ADDR1 ADDR2"},
    {"KVprt#C2.txt", "KVC.DBF", "SEQ DATE PG TITLE ADDR1 ADDR2"},
    {"KVPRT#R0.txt", nullptr,
     "DATE LINE LST02 LST03 LST04 LST05 LST06 LST07 LST09 LST10 LST11 LST12 PG SEQ SUM04 SUM05 SUM06 SUM07 SUM10 SUM11 SUM12 TITLE"},
    {"KVPRT#R1.txt", nullptr,
     "DATE LINE LST02 LST03 LST04 LST05 LST06 LST07 LST09 LST10 LST11 LST12 PG SEQ SUM04 SUM05 SUM06 SUM07 SUM10 SUM11 SUM12 TITLE"},
    {"KVPRT#R2.txt", nullptr,
     "DATE LINE LST02 LST03 LST04 LST05 LST06 LST07 LST09 LST10 LST11 LST12 PG SEQ SUM04 SUM05 SUM06 SUM07 SUM10 SUM11 SUM12 TITLE"},
    {"KVPRT#R3.txt", nullptr,
     "DATE LINE LST02 LST03 LST04 LST05 LST06 LST07 LST09 LST10 LST11 LST12 PG SEQ SUM04 SUM05 SUM06 SUM07 SUM10 SUM11 SUM12 TITLE"},
    {"KVPRT#R4.txt", nullptr,
     "DATE LINE LST02 LST03 LST04 LST05 LST06 LST07 LST09 LST10 LST11 LST12 PG SEQ SUM04 SUM05 SUM06 SUM07 SUM10 SUM11 SUM12 TITLE"},
    {"kvprt#A0.txt", nullptr,
     "DATE MODEL01 MODEL02 MODEL03 MODEL04 MODEL05 MODEL06 MODEL07 MODEL08 PG SEQ TITLE"},
};

// The template engine's own markers, known to every template.
const QStringList kEngineMarkers = {QStringLiteral("FCUT"), QStringLiteral("WCUT")};

// ".NAME" where no letter or digit stands in front (so "2.고객" and "E - Mail" are text).
QStringList placeholders(const QString& text)
{
    static const QRegularExpression name(QStringLiteral("(?<![A-Za-z0-9])\\.([A-Za-z][A-Za-z0-9]*)"));
    QStringList names;
    for (auto it = name.globalMatch(text); it.hasNext();)
        names << it.next().captured(1);
    return names;
}

QString readTemplate(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? fromCp949(f.readAll()) : QString();
}

} // namespace

TEST(ReportTemplates, EveryPlaceholderIsAFieldOrTokenOfItsReport)
{
    const QDir folder(QStringLiteral(NQ_SOURCE_DIR "/setup/templates"));
    const QStringList files = folder.entryList(QDir::Files | QDir::NoDotAndDotDot);
    ASSERT_FALSE(files.isEmpty());
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        const Report* report = nullptr;
        for (const Report& r : kReports)
            if (file == QLatin1String(r.file))
                report = &r;
        ASSERT_NE(report, nullptr) << "a template no report of this list fills: add its report here";
        QStringList known = QString::fromLatin1(report->tokens).split(u' ') + kEngineMarkers;
        if (report->table) {
            const TableDef* table = findTable(report->table);
            ASSERT_NE(table, nullptr);
            for (const xb::FieldDef& field : table->fields)
                known << QString::fromStdString(field.name);
        }
        const QString text = readTemplate(folder.filePath(file));
        ASSERT_FALSE(text.isEmpty());
        for (const QString& name : placeholders(text))
            EXPECT_TRUE(known.contains(name, Qt::CaseInsensitive)) << "." << name.toStdString();
    }
}
