// The paper invoices' lines on 100,000 lines of 10,000 parties (offscreen): the
// issued-lines list shown to its first screen and one page down (the grid reads a
// window of rows and looks up the party of each row shown, once per number), the
// line window of one party opened and moved through (its count is taken once), and
// the document-number tidy over all 100,000 lines (numbers "1" to "999" as people
// type them, a tenth of the years blank), rewriting every line at width 10.
//
// Measured (RelWithDebInfo, 8 cores under a load average of 14 to 17 from other
// builds): the list shown and one page down 94 ms, 509 records read; the line window
// of a party with ten lines opened and moved twenty times 282 to 445 ms (2.7 s while
// it counted the party's lines at every move); the tidy of 100,000 lines 5.7 s.
#include "benchmarks/installation.h"
#include "benchmarks/widgets_main.h"
#include "common/data/invoice_tables.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/data/table_registry.h"
#include "common/settings/data_folder.h"
#include "common/settings/messages.h"
#include "common/widgets/table_grid_view.h"
#include "invoices/form_sg_item.h"
#include "invoices/form_sg_list.h"
#include "invoices/invoice_parties.h"
#include "xbase/table.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QPushButton>
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

namespace {

constexpr int kParties = 10000;
constexpr int kLines = 100000;

std::string partyNumber(int n)
{
    return nq::PartyNumber(QString::number(n)).toStdString();
}

// Writes the 100,000 lines: ten per party, documents numbered per party from 1, a
// tenth of the years blank.
bool writeLines(const std::string& file)
{
    std::ignore = QFile::remove(QString::fromStdString(file));
    std::ignore = QFile::remove(QString::fromStdString(file.substr(0, file.size() - 3) + "NSX"));
    if (!xb::Table::create(file, nq::invoiceLineFields()))
        return false;
    auto opened = xb::Table::open(file, xb::ShareMode::Exclusive);
    if (!opened)
        return false;
    xb::Table& t = **opened;
    std::mt19937 random(7);
    for (int i = 0; i < kLines; ++i) {
        const int party = i % kParties + 1;
        const int doc = i / kParties + 1 + int(random() % 990);
        std::ignore = t.append();
        std::ignore = t.putString("LST01", partyNumber(party));
        std::ignore = t.putString("LST02", std::to_string(doc));
        std::ignore = t.putString("LST10", random() % 10 == 0 ? "" : "2024");
        std::ignore = t.putString("LST11", std::to_string(1 + random() % 12));
        std::ignore = t.putString("LST12", std::to_string(1 + random() % 28));
        std::ignore = t.putString("LST13", "품목" + std::to_string(random() % 500));
        std::ignore = t.putNumber("LST15", 1000 + random() % 100000);
        std::ignore = t.putNumber("LST16", 1 + random() % 20);
        std::ignore = t.putNumber("LST17", 50000);
        std::ignore = t.putNumber("LST18", 10);
        std::ignore = t.putNumber("LST19", 5000);
    }
    return bool(t.commit());
}

struct InvoiceData {
    bench::Installation install;
    nq::MessageRecorder messages;   // no box may wait for a click
    bool ready = false;

    InvoiceData()
    {
        for (const nq::TableDef* def : nq::installedTables())
            std::ignore = xb::Table::create(install.file(def->file.c_str()), def->fields);
        {
            auto opened = xb::Table::open(install.file("JHDOC.DBF"), xb::ShareMode::Exclusive);
            if (!opened)
                return;
            for (int n = 1; n <= kParties; ++n) {
                std::ignore = (*opened)->append();
                std::ignore = (*opened)->putString("JHDOC01", partyNumber(n));
                std::ignore = (*opened)->putString("JHDOC03", "거래처" + std::to_string(n));
                std::ignore = (*opened)->putString("JHDOC04", "대표" + std::to_string(n));
            }
            std::ignore = (*opened)->commit();
        }
        ready = reset();
    }
    // Fresh lines with their index built outside the measurements.
    bool reset()
    {
        if (!writeLines(install.file("JHDOCLST.DBF")))
            return false;
        nq::QtTable parties, lines;
        return nq::OpenTableJHDOC(nq::GetDataFolder(), parties, false, false).ok() &&
               nq::OpenTableJHDOCLST(nq::GetDataFolder(), lines, false, false).ok();
    }
};

InvoiceData& installation()
{
    static InvoiceData data;
    return data;
}

bool installed(benchmark::State& state)
{
    if (!installation().ready)
        state.SkipWithError("cannot install");
    return installation().ready;
}

void settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

void keyOn(QWidget* w, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    settle();
}

QPushButton* button(QWidget& w, const QString& caption)
{
    for (QPushButton* b : w.findChildren<QPushButton*>())
        if (b->text() == caption)
            return b;
    return nullptr;
}

void BM_IssuedListOpenAndPageDown(benchmark::State& state)
{
    if (!installed(state))
        return;
    for (auto _ : state) {
        nq::FormSGList w;
        w.show();
        settle();
        nq::TableGridView* grid = w.findChild<nq::TableGridView*>();
        keyOn(grid, Qt::Key_Home);
        keyOn(grid, Qt::Key_PageDown);
        state.PauseTiming();
        state.counters["recordsRead"] = double(grid->gridModel()->recordsRead());
        w.reject();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_IssuedListOpenAndPageDown)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LineWindowOpenAndTwentyMoves(benchmark::State& state)
{
    if (!installed(state))
        return;
    nq::QtTable parties;
    if (!nq::OpenTableJHDOC(nq::GetDataFolder(), parties, false, false) || !parties.setOrder(QStringLiteral("JHDOC01")) ||
        !nq::SeekParty(parties, QString::fromStdString(partyNumber(5000))).ok()) {
        state.SkipWithError("no party");
        return;
    }
    for (auto _ : state) {
        nq::FormSGItem w;
        w.PartyNumber = QString::fromStdString(partyNumber(5000));
        w.PartyName = QStringLiteral("거래처5000");
        w.PartySet = &parties;
        w.show();
        settle();
        nq::TableGridView* grid = w.findChild<nq::TableGridView*>();
        for (int i = 0; i < 20; ++i)
            keyOn(grid, i < 10 ? Qt::Key_Up : Qt::Key_Down);
        state.PauseTiming();
        w.reject();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LineWindowOpenAndTwentyMoves)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TidyAllLines(benchmark::State& state)
{
    if (!installed(state))
        return;
    for (auto _ : state) {
        state.PauseTiming();
        if (!installation().reset()) {
            state.SkipWithError("cannot write the lines");
            return;
        }
        nq::QtTable lines;
        if (!nq::OpenTableJHDOCLST(nq::GetDataFolder(), lines, true, false)) {
            state.SkipWithError("cannot open the lines");
            return;
        }
        nq::FormSGListChange change(lines);
        change.show();
        settle();
        change.findChild<QComboBox*>()->setCurrentText(QStringLiteral("10"));
        installation().messages.clear();
        state.ResumeTiming();
        button(change, QStringLiteral("진행[F12]"))->click();
        state.PauseTiming();
        if (installation().messages.lastText() != QStringLiteral("작업을 완료하였습니다."))
            state.SkipWithError(installation().messages.lastText().toStdString().c_str());
        state.ResumeTiming();
    }
    state.counters["lines"] = kLines;
}
BENCHMARK(BM_TidyAllLines)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    return bench::runWithWidgets(argc, argv);
}
