// Workbooks of customer-list size: exporting 100,000 rows of ten text cells (the
// export's own writer, every cell a text) and reading the same workbook back (the
// import's reader). Figures are per workbook.
#include "common/data/excel_export.h"
#include "platform/workbook_reader.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 100000;

const QList<QStringList>& customerRows()
{
    static const QList<QStringList> rows = [] {
        QList<QStringList> list;
        list << QStringList{"번호", "성명", "구분", "전화", "휴대폰", "주소", "상세주소", "가입일", "포인트", "메모"};
        for (int i = 1; i <= kRows; ++i)
            list << QStringList{QString::number(i).rightJustified(10), QStringLiteral("홍길동%1").arg(i),
                                QStringLiteral("일반"), QStringLiteral("02-555-%1").arg(i % 10000, 4, 10, QChar(u'0')),
                                QStringLiteral("010-1234-%1").arg(i % 10000, 4, 10, QChar(u'0')),
                                QStringLiteral("서울특별시 강남구 테헤란로 %1").arg(i % 500),
                                QStringLiteral("%1동 %2호").arg(i % 30).arg(i % 1500), QStringLiteral("2024.03.15"),
                                QString::number(i * 37 % 100000), QStringLiteral("단골 고객")};
        return list;
    }();
    return rows;
}

void BM_ExportWorkbook(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("export.xlsx"));
    for (auto _ : state)
        benchmark::DoNotOptimize(nq::WriteExportWorkbook(path, customerRows()));
}
BENCHMARK(BM_ExportWorkbook)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReadWorkbook(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("import.xlsx"));
    if (!nq::WriteExportWorkbook(path, customerRows())) {
        state.SkipWithError("the workbook could not be written");
        return;
    }
    for (auto _ : state) {
        const nq::WorkbookSheet sheet = nq::ReadFirstSheet(path);
        if (!sheet.ok || sheet.rows.size() != kRows + 1)
            state.SkipWithError("the workbook did not read back");
    }
}
BENCHMARK(BM_ReadWorkbook)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
