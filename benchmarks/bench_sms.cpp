// The SMS recipient lists at their capacity of 69,999: the group walk over a
// customer-shaped table (one look-up per row for repeated numbers, never a scan of
// the earlier entries) and the import's duplicate marking.
//
// Measured on the shared 8-core build machine at a load average of about 18
// (RelWithDebInfo, offscreen): the walk took 16.6 s wall / 13.2 s CPU while the
// progress window let events run at every record, and 1.2 to 2.7 s wall / 1.0 s CPU
// once the record loop lets them run every 40 ms; the import's marking takes 83 to
// 440 ms wall / 73 to 108 ms CPU.
#include "benchmarks/widgets_main.h"
#include "common/data/qt_table.h"
#include "common/data/table_registry.h"
#include "common/data/tx_sms.h"
#include "common/settings/app_folders.h"
#include "common/settings/messages.h"
#include "messaging/sms_engine.h"
#include "messaging/tx_sms_dispatch.h"
#include "xbase/table.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

class NoBackend : public nq::SmsBackend {
public:
    bool login(const QString&, const QString&, QString*) override { return true; }
    nq::SmsBalance balance() override { return {}; }
    nq::SmsReply sendOne(const nq::SmsRequest&) override { return {}; }
    nq::SmsReply sendBatch(const nq::SmsRequest&) override { return {}; }
    QString uploadPhoto(const QString&) override { return {}; }
    QString failureNotice(const nq::SmsReply&) const override { return {}; }
    QString successNotice(nq::SmsKind) const override { return {}; }
};

// Every seventh number repeats an earlier one.
QString phoneOf(int i)
{
    return QStringLiteral("010-%1-%2").arg(1000 + (i % 7 == 0 ? i / 7 : i) / 10000).arg(i % 10000, 4, 10, QLatin1Char('0'));
}

void BM_BuildGroupList(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("NQM.DBF");
    {
        auto created = xb::Table::create(path.toStdString(),
                                         {nq::charField("KVM05", 10), nq::charField("KVM01", 30),
                                          nq::charField("KVM12", 20), nq::charField("KVM49", 1)});
        if (!created.ok())
            state.SkipWithError("create");
    }
    nq::QtTable table;
    table.setFolder(dir.path());
    table.setTableName("NQM.DBF");
    if (!table.open().ok())
        state.SkipWithError("open");
    for (int i = 0; i < nq::kSmsCapacity; ++i) {
        if (!table.append().ok() || !table.setText("KVM05", QString::number(i)).ok() ||
            !table.setText("KVM01", QStringLiteral("고객%1").arg(i)).ok() ||
            !table.setText("KVM12", phoneOf(i)).ok() || !table.setText("KVM49", "1").ok())
            state.SkipWithError("append");
    }
    if (!table.commit().ok())
        state.SkipWithError("commit");
    nq::MessageRecorder quiet;
    for (auto _ : state) {
        nq::TxSMS job;
        job.Mode = "A";
        job.DataSet = &table;
        job.KeyField = "KVM05";
        job.SmsField = "KVM49";
        job.Name = "KVM01";
        job.Phone = "KVM12";
        benchmark::DoNotOptimize(nq::BuildGroupList(job).taken);
    }
}
BENCHMARK(BM_BuildGroupList)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ImportDuplicateMarking(benchmark::State& state)
{
    QVector<QPair<QString, QString>> rows(nq::kSmsCapacity);
    for (int i = 0; i < rows.size(); ++i)
        rows[i] = {phoneOf(i), QStringLiteral("고객%1").arg(i)};
    NoBackend backend;
    nq::SmsEngine engine(nq::smsPolicy("5"), backend);
    for (auto _ : state)
        benchmark::DoNotOptimize(engine.importRows(rows));
}
BENCHMARK(BM_ImportDuplicateMarking)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runWithWidgets(argc, argv);
}
