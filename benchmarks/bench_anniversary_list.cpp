// The anniversary list's yearly recomputation over 20,000 anniversaries of 20,000
// customers, run as the pop-up menu runs it (offscreen): every row gets this year's
// solar and lunar dates, the age and a fresh copy of its customer's contact
// summary, written under its own lock. Aim: 5 s or less.
//
// Measured (RelWithDebInfo, 8 cores under a load average of 21 to 26 from other
// builds): 2.7 to 4.3 s per recomputation of the 20,000 rows.
#include "benchmarks/customer_rows.h"
#include "benchmarks/installation.h"
#include "benchmarks/widgets_main.h"
#include "customers/customer_summary.h"
#include "customers/form_dm_make.h"

#include "common/data/anniversary_tables.h"
#include "common/data/customer_tables.h"
#include "common/data/person_keys.h"
#include "common/data/table_open.h"
#include "common/settings/app_folders.h"
#include "common/settings/messages.h"
#include "platform/ini_file.h"
#include "xbase/table.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

using bench::Installation;

// One anniversary per customer, every third lunar, every tenth a one-off.
bool appendAnniversaries(xb::Table& t, std::int64_t count)
{
    for (std::int64_t i = 1; i <= count; ++i) {
        const std::string number = nq::ManagementNumber(QString::number(i)).toStdString();
        const std::string date = std::to_string(1950 + i % 60) + "." + (i % 12 < 9 ? "0" : "") +
                                 std::to_string(i % 12 + 1) + "." + (i % 28 < 9 ? "0" : "") + std::to_string(i % 28 + 1);
        if (!t.append() || !t.putString("KVMS00", number) || !t.putString("KVMS01", "M" + number) ||
            !t.putString("KVMS02", date) || !t.putString("KVMS03", i % 3 == 0 ? "음" : "양") ||
            !t.putString("KVMS04", "생일") || !t.putString("KVMS05", i % 10 == 0 ? "N" : "Y"))
            return false;
    }
    return t.commit().ok();
}

void BM_AnniversaryRecomputation(benchmark::State& state)
{
    Installation install;
    {
        std::ignore = xb::Table::create(install.file("NQM.DBF"), nq::nqmFields());
        std::ignore = xb::Table::create(install.file("KVMS.DBF"), nq::kvmsFields());
        auto customers = xb::Table::open(install.file("NQM.DBF"), xb::ShareMode::Exclusive);
        auto days = xb::Table::open(install.file("KVMS.DBF"), xb::ShareMode::Exclusive);
        if (!customers || !days) {
            state.SkipWithError("cannot create the tables");
            return;
        }
        bench::appendCustomers(**customers, state.range(0));
        if (!appendAnniversaries(**days, state.range(0))) {
            state.SkipWithError("cannot write the anniversaries");
            return;
        }
    }
    nq::FormDMMake list;
    list.OpenMasterTable = nq::OpenTableNQM;
    list.MasterKeyField = QStringLiteral("KVM05");
    list.FillDMRecord = nq::FillCustomerDMRecord;
    list.show();   // opens the tables and counts the list
    nq::MessageRecorder messages;
    for (auto _ : state) {
        messages.queueAnswer(true);
        list.recompute();
    }
    list.close();
}
BENCHMARK(BM_AnniversaryRecomputation)->Arg(20000)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::runWithWidgets(argc, argv);
}
