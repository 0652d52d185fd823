// Workbooks of customer-list size: exporting rows of ten text cells through the
// export's own writer alone and through the export window's whole path (conversion
// of a grid's rows with its progress window, then the writer with its own), and
// reading a workbook back (the import's reader). Figures are per workbook; the
// window's path should stay within twice the writer's time.
#include "benchmarks/widgets_main.h"
#include "common/data/excel_export.h"
#include "common/settings/app_folders.h"
#include "common/settings/messages.h"
#include "common/widgets/text_rows_model.h"
#include "common/windows/form_dbf2_excel.h"
#include "platform/workbook_reader.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QList<QStringList> customerRows(int count)
{
    QList<QStringList> list;
    list << QStringList{"번호", "성명", "구분", "전화", "휴대폰", "주소", "상세주소", "가입일", "포인트", "메모"};
    for (int i = 1; i <= count; ++i)
        list << QStringList{QString::number(i).rightJustified(10), QStringLiteral("홍길동%1").arg(i),
                            QStringLiteral("일반"), QStringLiteral("02-555-%1").arg(i % 10000, 4, 10, QChar(u'0')),
                            QStringLiteral("010-1234-%1").arg(i % 10000, 4, 10, QChar(u'0')),
                            QStringLiteral("서울특별시 강남구 테헤란로 %1").arg(i % 500),
                            QStringLiteral("%1동 %2호").arg(i % 30).arg(i % 1500), QStringLiteral("2024.03.15"),
                            QString::number(i * 37 % 100000), QStringLiteral("단골 고객")};
    return list;
}

void BM_ExportWriter(benchmark::State& state)
{
    const QList<QStringList> rows = customerRows(static_cast<int>(state.range(0)));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("export.xlsx"));
    for (auto _ : state)
        if (!nq::WriteExportWorkbook(path, rows))
            state.SkipWithError("the workbook could not be written");
}
BENCHMARK(BM_ExportWriter)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ExportWindow(benchmark::State& state)
{
    nq::TextRowsModel grid;
    grid.setRows(customerRows(static_cast<int>(state.range(0))));
    QTemporaryDir dir;
    nq::setProgramFolder(dir.path());   // the window's settings go there
    nq::MessageRecorder messages;        // answers the closing question
    for (auto _ : state) {
        nq::FormDBF2Excel excel;
        excel.Mode = QStringLiteral("ADV");
        excel.SourceGrid = &grid;
        excel.FileName = dir.filePath(QStringLiteral("window.xlsx"));
        excel.show();
        messages.queueAnswer(false);
        excel.ExportToExcel();
        if (excel.savedFile().isEmpty())
            state.SkipWithError("the window did not save the workbook");
        excel.reject();
    }
}
BENCHMARK(BM_ExportWindow)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ReadWorkbook(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("import.xlsx"));
    const QList<QStringList> rows = customerRows(100000);
    if (!nq::WriteExportWorkbook(path, rows)) {
        state.SkipWithError("the workbook could not be written");
        return;
    }
    for (auto _ : state) {
        const nq::WorkbookSheet sheet = nq::ReadFirstSheet(path);
        if (!sheet.ok || sheet.rows.size() != rows.size())
            state.SkipWithError("the workbook did not read back");
    }
}
BENCHMARK(BM_ReadWorkbook)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return bench::runWithWidgets(argc, argv);
}
