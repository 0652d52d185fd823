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
// companies/ and books/), besides the fields of its table.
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
