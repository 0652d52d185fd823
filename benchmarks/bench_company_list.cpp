// The company list on 100,000 companies (offscreen): F11 with nothing ticked marking
// every company (one locked write each, at the normal commit level), the memo
// search over 10,000 company memos (half of them holding both words), and the
// renumbering of a company with 5,000 dealings and 2,000 received calls through the
// company cascade (each side table flushed once, at the end of its run).
//
// Aims: marking 5 s or less, the memo search 2 s or less, the renumbering 2 s or less.
//
// Measured (RelWithDebInfo, 8 cores under a load average of 13 to 14 from other
// builds): marking all 100,000 2.6 s (2.5 s CPU); the memo search listing 5,000 of
// 10,000 memos 1.33 s (1.04 s CPU); the renumbering with 5,000 dealings and 2,000
// calls 216 ms (169 ms CPU).
//
// Run by hand: build/benchmarks/bin/bench_company_list
#include "benchmarks/installation.h"
#include "benchmarks/widgets_main.h"
#include "common/data/person_keys.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/data/table_registry.h"
#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "companies/form_corp_rep.h"
#include "companies/form_kv_memo_scan.h"
#include "owners/side_records.h"
#include "platform/text.h"
#include "xbase/table.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <tuple>

namespace {

constexpr int kCompanies = 100000;
constexpr int kMemos = 10000;

std::string number(int n)
{
    return nq::ManagementNumber(QString::number(n)).toStdString();
}

// A program folder whose data folder holds every installed table, and the dealings
// table laid out for what the cascade reads (its layout belongs to the ledger).
struct Installation : bench::Installation {
    Installation()
    {
        for (const nq::TableDef* def : nq::installedTables())
            std::ignore = xb::Table::create(file(def->file.c_str()), def->fields);
        const nq::TableDef* dealings = nq::findTable("KVLST.DBF");
        if (dealings && dealings->fields.empty())
            std::ignore = xb::Table::create(file("KVLST.DBF"),
                                            {{"KVLST01", xb::FieldType::Character, 11},
                                             {"KVLST02", xb::FieldType::Character, 10},
                                             {"KVLST03", xb::FieldType::Character, 52},
                                             {"KVLST08", xb::FieldType::Character, 10},
                                             {"KVLST09", xb::FieldType::Character, 10}});
    }
};

bool fillCompanies(const Installation& install, int count)
{
    auto opened = xb::Table::open(install.file("KVC.DBF"), xb::ShareMode::Exclusive);
    if (!opened)
        return false;
    xb::Table& t = **opened;
    for (int i = 1; i <= count; ++i) {
        const std::string n = std::to_string(i);
        std::ignore = t.append();
        std::ignore = t.putString("KVM05", number(i));
        std::ignore = t.putString("KVM01", "상사" + n);
        std::ignore = t.putString("KVM27", "02-555-" + n);
        std::ignore = t.putString("KVM22", "서울시 강남구");
    }
    return bool(t.commit());
}

void settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

struct ListData {
    Installation install;
    nq::MessageRecorder messages;   // no box may wait for a click
    bool ready = false;

    ListData()
    {
        if (!fillCompanies(install, kCompanies))
            return;
        QDir().mkpath(QString::fromStdString(install.file("MEMO")));
        for (int i = 1; i <= kMemos; ++i) {
            QFile f(QString::fromStdString(install.file(("MEMO/KVC-" + std::to_string(i * 7) + ".TXT").c_str())));
            if (!f.open(QIODevice::WriteOnly))
                return;
            f.write(nq::toCp949(i % 2 ? QStringLiteral("거래 시작\r\n견적 보냄\r\n납품 완료\r\n")
                                      : QStringLiteral("거래 시작\r\n납품 완료\r\n")));
        }
        nq::QtTable companies;   // builds the index once, outside the measurements
        ready = bool(nq::OpenTableKVC(nq::GetDataFolder(), companies, false, false));
    }
};

ListData& installation()
{
    static ListData data;
    return data;
}

bool installed(benchmark::State& state)
{
    if (!installation().ready)
        state.SkipWithError("cannot install");
    return installation().ready;
}

void BM_CompanyListMarkAll(benchmark::State& state)
{
    if (!installed(state))
        return;
    nq::FormCorpRep w;
    w.show();
    settle();
    QPushButton* f11 = nullptr;
    for (QPushButton* b : w.findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("다중선택[F11]"))
            f11 = b;
    for (auto _ : state) {
        // The selection confirmed with nothing ticked: every company.
        QTimer::singleShot(0, [] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                d->accept();
        });
        f11->click();
        settle();
    }
    if (w.selection().markedCount != kCompanies)
        state.SkipWithError("not every company was marked");
    state.counters["marked"] = w.selection().markedCount;
    w.reject();
}
BENCHMARK(BM_CompanyListMarkAll)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_MemoSearch(benchmark::State& state)
{
    if (!installed(state))
        return;
    nq::FormKVMemoScan scan;
    scan.TableCode = QStringLiteral("KVC");
    scan.OpenTable = nq::OpenTableKVC;
    scan.KeyField = QStringLiteral("KVM05");
    scan.NameField = QStringLiteral("KVM01");
    scan.InfoField = QStringLiteral("KVC08");
    scan.Phone1Field = QStringLiteral("KVM27");
    scan.Phone2Field = QStringLiteral("KVM13");
    scan.Addr1Field = QStringLiteral("KVM22");
    scan.Addr2Field = QStringLiteral("KVM23");
    scan.show();
    settle();
    for (auto _ : state)
        scan.Search(QStringLiteral("거래,견적"));
    state.counters["hits"] = scan.hits().rowCount();
    if (scan.hits().rowCount() != kMemos / 2)
        state.SkipWithError("not every memo with both words was listed");
}
BENCHMARK(BM_MemoSearch)->Unit(benchmark::kMillisecond)->Iterations(3);

void fillCompanyWithLedger(const Installation& install)
{
    fillCompanies(install, 10);
    if (auto opened = xb::Table::open(install.file("KVLST.DBF"), xb::ShareMode::Exclusive)) {
        for (int i = 0; i < 5000; ++i) {
            std::ignore = (*opened)->append();
            std::ignore = (*opened)->putString("KVLST01", number(7) + "C");
            std::ignore = (*opened)->putString("KVLST02", "2024.01.01");
        }
        std::ignore = (*opened)->commit();
    }
    if (auto opened = xb::Table::open(install.file("KVCIDT.DBF"), xb::ShareMode::Exclusive)) {
        for (int i = 0; i < 2000; ++i) {
            std::ignore = (*opened)->append();
            std::ignore = (*opened)->putString("CIDDATE", "2023.01.01");
            std::ignore = (*opened)->putString("CIDTIME", QString::asprintf("%02d:%02d", i / 60 % 24, i % 60).toStdString());
            std::ignore = (*opened)->putString("CIDSERI", number(7));
            std::ignore = (*opened)->putString("CIDMODE", "C");
        }
        std::ignore = (*opened)->commit();
    }
}

void BM_RenumberCompanyWithItsRecords(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Installation install;
        fillCompanyWithLedger(install);
        nq::SetUpTableEngine();
        // The first openings build the indexes: not what is measured.
        std::ignore = nq::HasDependants(nq::Owner{nq::OwnerKind::Company, "7"});
        state.ResumeTiming();
        if (xb::Status s = nq::PrepareNumberMove(nq::OwnerKind::Company, "7", "12"); !s)
            state.SkipWithError(s.message().c_str());
        if (xb::Status s = nq::FinishNumberMove(nq::OwnerKind::Company, "7", "12"); !s)
            state.SkipWithError(s.message().c_str());
        state.PauseTiming();
        state.counters["leftUnder7"] = *nq::HasDependants(nq::Owner{nq::OwnerKind::Company, "7"}) ? 1 : 0;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RenumberCompanyWithItsRecords)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return bench::runWithWidgets(argc, argv);
}
