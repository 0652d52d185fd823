// The customer ledger list on 100,000 customers (offscreen): shown to its first
// screen (the grid reads a window of rows, never the table), Ctrl+End from the top,
// F11 with nothing ticked marking every customer (one locked write each, at the
// normal commit level whatever the table's), and the check before a bulk action
// that the marks are still this list's (a count over the whole table).
//
// Measured (RelWithDebInfo, 8 cores under a load average of 23 to 24 from other
// builds; three runs): the first screen 0.87 to 1.56 s with 103 records read, of
// which 0.6 to 0.85 s is the engine opening NQM.DBF (its index check); Ctrl+End
// from the top 6 to 8 ms, 103 records read; F11 marking all 100,000 1.7 to 2.4 s
// (at the table's full commit every one of these writes would flush the disk); the check that
// the marks are still held 0.1 to 0.2 s.
#include "benchmarks/widgets_main.h"
#include "benchmarks/customer_rows.h"
#include "common/data/customer_tables.h"
#include "common/data/qt_table.h"
#include "common/data/selection_marks.h"
#include "common/data/table_registry.h"
#include "common/settings/app_folders.h"
#include "common/settings/messages.h"
#include "common/widgets/table_grid_view.h"
#include "customers/form_nq_point_rep.h"
#include "platform/ini_file.h"
#include "xbase/table.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kCustomers = 100000;

// A program folder whose settings point at a data folder beside it, every installed
// table in it and 100,000 customers with their index built.
struct Installation {
    QTemporaryDir dir;
    nq::MessageRecorder messages;   // no box may wait for a click
    bool ready = false;

    Installation()
    {
        QDir(dir.path()).mkpath("prog/LOG");
        QDir(dir.path()).mkpath("DATA");
        nq::setProgramFolder(dir.path() + "/prog");
        nq::IniFile(dir.path() + "/prog/LOG/KVUSER.INI").writeString("SERVER", "ServerName", dir.path() + "/DATA");
        for (const nq::TableDef* def : nq::installedTables())
            std::ignore = xb::Table::create((dir.path() + "/DATA/").toStdString() + def->file, def->fields);
        {
            auto opened = xb::Table::open((dir.path() + "/DATA/NQM.DBF").toStdString(), xb::ShareMode::Exclusive);
            if (!opened)
                return;
            bench::appendCustomers(**opened, kCustomers);
        }
        nq::QtTable customers;   // builds the index once, outside the measurements
        ready = bool(nq::OpenTableNQM(QString(), customers, false, false));
    }
    ~Installation() { nq::setProgramFolder({}); }
};

Installation& installation()
{
    static Installation install;
    return install;
}

void settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

void pressOnGrid(nq::FormNQPointRep& w, int key, Qt::KeyboardModifiers modifiers)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(w.grid(), &press);
    settle();
}

QPushButton* button(QWidget& w, const QString& caption)
{
    for (QPushButton* b : w.findChildren<QPushButton*>())
        if (b->text() == caption)
            return b;
    return nullptr;
}

// False (and the benchmark skipped) when the customers could not be installed.
bool installed(benchmark::State& state)
{
    if (!installation().ready)
        state.SkipWithError("cannot install");
    return installation().ready;
}

// The list shown and settled on its first screen.
std::unique_ptr<nq::FormNQPointRep> shownList()
{
    auto w = std::make_unique<nq::FormNQPointRep>();
    w->show();
    settle();
    return w;
}

void BM_LedgerListFirstScreen(benchmark::State& state)
{
    if (!installed(state))
        return;
    for (auto _ : state) {
        nq::FormNQPointRep w;
        w.show();
        settle();
        state.PauseTiming();
        state.counters["recordsRead"] = double(w.grid()->gridModel()->recordsRead());
        w.reject();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LedgerListFirstScreen)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LedgerListCtrlEnd(benchmark::State& state)
{
    if (!installed(state))
        return;
    const auto list = shownList();
    nq::FormNQPointRep& w = *list;
    for (auto _ : state) {
        state.PauseTiming();
        pressOnGrid(w, Qt::Key_Home, Qt::ControlModifier);
        const auto before = w.grid()->gridModel()->recordsRead();
        state.ResumeTiming();
        pressOnGrid(w, Qt::Key_End, Qt::ControlModifier);
        state.PauseTiming();
        state.counters["recordsRead"] = double(w.grid()->gridModel()->recordsRead() - before);
        state.ResumeTiming();
    }
    w.reject();
}
BENCHMARK(BM_LedgerListCtrlEnd)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LedgerListMarkAll(benchmark::State& state)
{
    if (!installed(state))
        return;
    const auto list = shownList();
    nq::FormNQPointRep& w = *list;
    QPushButton* f11 = button(w, QStringLiteral("다중선택[F11]"));
    for (auto _ : state) {
        // The condition dialog confirmed with nothing ticked: every customer.
        QTimer::singleShot(0, [] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                d->accept();
        });
        f11->click();
        settle();
    }
    if (w.selection().markedCount != kCustomers)
        state.SkipWithError("not every customer was marked");
    state.counters["marked"] = w.selection().markedCount;

    // Before a bulk action: are the marks still this list's?
    nq::SelectionState selection = w.selection();
    QElapsedTimer check;
    check.start();
    const bool held = nq::ConfirmMarksHeld(w.customers(), QStringLiteral("KVM99"), selection);
    state.counters["heldCheckMs"] = double(check.elapsed());
    if (!held)
        state.SkipWithError("marks not held");
    w.reject();
}
BENCHMARK(BM_LedgerListMarkAll)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return bench::runWithWidgets(argc, argv);
}
