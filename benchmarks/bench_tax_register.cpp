// The tax-invoice register on 100,000 documents of 3 lines each: a quick search of
// kind 1 (one "contains" scan of the search key; aim: under 100 ms), and the
// renumbering of the numbers "1" to "100000" to 6 digits with their lines, as the
// renumbering dialog runs it (one unit per document, the commits of the run flushed
// at its end).
//
// Measured on the shared 8-core build machine at a load average of about 11: the
// search 9 ms, the renumbering of 99,999 documents with 299,997 lines 8.6 s.
#include "benchmarks/installation.h"
#include "common/data/invoice_tables.h"
#include "common/data/qt_table.h"
#include "common/data/quick_search.h"
#include "common/data/table_open.h"
#include "common/settings/data_folder.h"
#include "invoices/form_kv_tax_change.h"
#include "invoices/form_kv_tax_seek.h"
#include "invoices/register_document.h"
#include "xbase/bulk_commit.h"
#include "xbase/table.h"

#include <benchmark/benchmark.h>

#include <tuple>

namespace {

// The companies repeat every 5,000 documents, so each name, such as "상호4321" (documents 4321, 9321
// … 99321), belongs to kDocuments / 5000 = 20 documents; the search checks that count.
constexpr int kDocuments = 100000;

// Each Register builds its tables inside the installation's folder, so a fresh one gives a fresh
// register.
struct Register : bench::Installation {
    Register()
    {
        std::ignore = xb::Table::create(file("KVTAX.DBF"), nq::registerHeaderFields());
        std::ignore = xb::Table::create(file("KVTAXB.DBF"), nq::registerLineFields());
        auto headers = xb::Table::open(file("KVTAX.DBF"), xb::ShareMode::Exclusive);
        auto lines = xb::Table::open(file("KVTAXB.DBF"), xb::ShareMode::Exclusive);
        // If a table will not open, the register stays empty: the search then counts 0 instead of
        // 20, and the renumbering finds no lines for "000007", so both report it.
        if (!headers || !lines)
            return;
        for (int i = 1; i <= kDocuments; ++i) {
            const QString number = nq::DocumentNumber(QString::number(i));
            const QString company = QStringLiteral("상호%1").arg(i % 5000);
            std::ignore = (*headers)->append();
            std::ignore = (*headers)->putString("KVTAX01", number.toStdString());
            std::ignore = (*headers)->putString("KVTAX02", "2024.05.01");
            std::ignore = (*headers)->putString("KVTAX05", company.toStdString());
            std::ignore = (*headers)->putString(
                "KVTAX65", nq::DocumentSearchKey(number, "123-45-67890", company).toStdString());
            // Three lines per document, 300,000 in all, tied to their header by its number in
            // KVTAXB01.
            for (int slot = 0; slot < 3; ++slot) {
                std::ignore = (*lines)->append();
                std::ignore = (*lines)->putString("KVTAXB01", number.toStdString());
                std::ignore = (*lines)->putString("KVTAXB02", nq::LineKey(number, slot).right(1).toStdString());
                std::ignore = (*lines)->putString("KVTAXB04", "품목");
            }
        }
        // Each table is committed once, after all of its rows are appended.
        std::ignore = (*headers)->commit();
        std::ignore = (*lines)->commit();
    }
};

void BM_QuickSearchKind1(benchmark::State& state)
{
    // The register is built once, outside the timed loop, so only the filter and count are
    // measured.
    Register install;
    nq::SetUpTableEngine();
    nq::QtTable headers;
    if (!nq::OpenTableKVTAX(nq::GetDataFolder(), headers, false, false)) {
        state.SkipWithError("open");
        return;
    }
    for (auto _ : state) {
        const nq::SearchOutcome r = nq::FilterAndCount(headers, nq::TaxSeekFilter(0, "상호4321"));
        if (!r.status || r.count != kDocuments / 5000)
            state.SkipWithError("search");
        // The filter is cleared after each round, so the next round starts from the unfiltered
        // table.
        headers.clearFilter();
    }
}
BENCHMARK(BM_QuickSearchKind1)->Unit(benchmark::kMillisecond);

void BM_RenumberTo6Digits(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        // The renumbering rewrites the register, so each round builds a new one with timing
        // paused.
        Register install;
        nq::SetUpTableEngine();
        nq::QtTable headers;
        nq::QtTable lines;
        if (!nq::OpenTableKVTAX(nq::GetDataFolder(), headers, true, false) ||
            !nq::OpenTableKVTAXB(nq::GetDataFolder(), lines, true, false) || !headers.setOrder(0)) {
            state.SkipWithError("open");
            return;
        }
        state.ResumeTiming();
        xb::BulkCommit headerRun(headers.engine());
        xb::BulkCommit lineRun(lines.engine());
        for (xb::Status s = headers.goTop(); s && !headers.eof(); s = headers.skip()) {
            const QString old = headers.text("KVTAX01");
            // Numbers already 6 or more characters long are left alone: "100000" is skipped, so
            // 99,999 of the 100,000 documents are renumbered.
            if (old.trimmed().size() >= 6)
                continue;
            // A number such as "7" becomes "000007"; the document's lines are moved with it, and
            // the check after the run looks for them under that number.
            if (!nq::RenumberDocument(headers, lines, nq::PaddedDocumentNumber(old, 6))) {
                state.SkipWithError("renumber");
                return;
            }
        }
        std::ignore = lineRun.finish();
        std::ignore = headerRun.finish();
        state.PauseTiming();
        // Document 7's three lines must now be found under its new number, checked with timing
        // paused.
        const xb::Result<QVector<nq::RegisterLine>> moved = nq::LoadLines(lines, "000007");
        if (!moved || moved->size() != 3)
            state.SkipWithError("lines not moved");
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RenumberTo6Digits)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
