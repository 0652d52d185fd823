// Every record window saves a change to the record it began on, or not at all: while
// a record is changed nothing the user does moves the window's table (the navigator
// and the grid are off), closing the window asks first, and a record another PC
// deletes meanwhile is written nowhere (F12), told at Esc, F3 and F4, and left for
// the nearest record. One table of the windows, each driven by real keys and clicks
// and read back from the files; the other PC is a second process.
#include "books/form_bank_main.h"
#include "books/form_year_data.h"
#include "books/master_list_window.h"
#include "companies/company_employees.h"
#include "companies/form_corp_main.h"
#include "companies/form_kv_corp_member.h"
#include "companies/form_kv_model_main.h"
#include "companies/form_post_main.h"
#include "customers/form_kv_front.h"
#include "customers/form_nq_books.h"
#include "customers/form_nq_goods.h"
#include "customers/form_nq_point.h"
#include "invoices/form_sg_item.h"
#include "invoices/form_sg_main.h"
#include "invoices/invoice_parties.h"

#include "common/data/customer_tables.h"
#include "common/data/locked_write.h"
#include "common/data/person_keys.h"
#include "common/data/qt_table.h"
#include "common/data/table_open.h"
#include "common/data/table_registry.h"
#include "common/settings/app_folders.h"
#include "common/settings/messages.h"
#include "common/widgets/entry_group.h"
#include "common/widgets/table_grid_view.h"
#include "common/widgets/tx_edit.h"
#include "support/qt_print.h"
#include "support/seats.h"
#include "support/table_fixture.h"
#include "support/window_controls.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

using namespace nq;
using nq::test::click;
using nq::test::control;
using nq::test::pressKey;
using nq::test::typeInto;

namespace {

using Row = std::vector<std::pair<QString, QString>>;

// One record window: its table, its i-th row (in the window's order), how it is made,
// the box that tells the rows apart and the box typed into.
struct WindowCase {
    const char* name;
    const char* table;
    std::function<Row(int i)> row;
    std::function<std::unique_ptr<QDialog>()> open;
    const char* keyField;
    const char* typedField;
    const char* typed;
    bool escAsks = false;   // the window asks before its Esc cancels
};

QString keyBox(const WindowCase& c) { return QStringLiteral("xEdit") + QString::fromLatin1(c.keyField); }
QString typedBox(const WindowCase& c) { return QStringLiteral("xEdit") + QString::fromLatin1(c.typedField); }

const TableDef& defOf(const QString& file)
{
    const TableDef* def = findTable(file.toStdString());
    EXPECT_NE(def, nullptr) << file.toStdString();
    return *def;
}

xb::Status openNamed(const QString& folder, const QString& file, QtTable& t)
{
    const auto& openers = test::namedOpeners();
    const auto opener = openers.find(defOf(file).opener);
    if (opener == openers.end())   // the post codes may lie beside the program
        return OpenTablePOSTCODE(folder, t, false, false);
    return opener->second(folder, t, false, false);
}

class RecordWindows : public test::DataFolderTest {
protected:
    static constexpr int kRows = 5;

    void SetUp() override
    {
        DataFolderTest::SetUp();
        for (const TableDef& def : registeredTables()) {
            const QString path = dataFile(QString::fromStdString(def.file));
            QDir().mkpath(QFileInfo(path).path());
            test::createTable(path, test::layoutFor(def));
        }
        // The customer whose rows the points are.
        addRows("NQM.DBF", 1, [](int) {
            return Row{{"KVM05", ManagementNumber("7")}, {"KVM01", "홍길동"}, {"NQM02", "90000"}, {"NQM03", "90000"}};
        });
    }

    void addRows(const QString& file, int count, const std::function<Row(int)>& row)
    {
        QtTable t;
        ASSERT_TRUE(openNamed(dataDir(), file, t).ok()) << file.toStdString();
        for (int i = 0; i < count; ++i) {
            ASSERT_TRUE(t.append().ok());
            for (const auto& [field, value] : row(i))
                ASSERT_TRUE(t.setText(field, value).ok()) << field.toStdString();
            ASSERT_TRUE(t.unlockRecord().ok());
            ASSERT_TRUE(t.commit().ok());
        }
    }

    // The live rows of the table as stored: key -> the typed field.
    std::map<QString, QString> stored(const WindowCase& c)
    {
        std::map<QString, QString> rows;
        QtTable t;
        EXPECT_TRUE(openNamed(dataDir(), c.table, t).ok());
        const std::uint32_t n = t.recordCount();
        for (std::uint32_t r = 1; r <= n; ++r) {
            EXPECT_TRUE(t.go(r).ok());
            if (!t.deleted())
                rows[t.trimmed(c.keyField)] = t.trimmed(c.typedField);
        }
        return rows;
    }

    // The other PC deletes the row of this key.
    void otherPCDeletes(const WindowCase& c, const QString& key)
    {
        std::uint32_t record = 0;
        {
            QtTable t;
            ASSERT_TRUE(openNamed(dataDir(), c.table, t).ok());
            for (std::uint32_t r = 1; r <= t.recordCount() && record == 0; ++r) {
                ASSERT_TRUE(t.go(r).ok());
                if (!t.deleted() && t.trimmed(c.keyField) == key)
                    record = r;
            }
        }
        ASSERT_NE(record, 0u) << key.toStdString();
        auto seat = test::startSeat("RecordWindowSeat.DeletesARow", {{"NQ_RW_PROGRAM", programDir()},
                                                                     {"NQ_RW_DATA", dataDir()},
                                                                     {"NQ_RW_TABLE", QString::fromLatin1(c.table)},
                                                                     {"NQ_RW_RECORD", QString::number(record)}});
        ASSERT_TRUE(seat->waitForFinished(60000));
        ASSERT_EQ(seat->exitCode(), 0) << seat->readAll().toStdString();
    }

    std::unique_ptr<QDialog> shown(const WindowCase& c, int rows)
    {
        addRows(c.table, rows, c.row);
        std::unique_ptr<QDialog> w = c.open();
        test::showActive(w.get());
        return w;
    }

    QString shownKey(QDialog* w, const WindowCase& c) { return control<TxEdit>(w, keyBox(c))->text().trimmed(); }

    std::vector<WindowCase> cases();

    MessageRecorder messages;
    QtTable customers_;   // the points window's customer
    QtTable parties_;     // the lines window's party
};

std::vector<WindowCase> RecordWindows::cases()
{
    const auto n = [](int i) { return QString::number(i + 1); };
    const auto day = [](int i) { return QStringLiteral("2024.01.%1").arg(i + 1, 2, 10, QLatin1Char('0')); };
    const auto names = [](int i) { return QStringList{"가공품", "나무상자", "다리미", "라디오", "마우스"}.value(i); };
    const auto make = [](auto* window) { return std::unique_ptr<QDialog>(window); };
    return {
        {"products", "NQG.DBF", [=](int i) { return Row{{"NQG01", names(i)}, {"NQG02", n(i) + "00"}}; },
         [=] { return make(new FormNQGoods); }, "NQG01", "NQG02", "77777"},
        {"points", "NQS.DBF",
         [=](int i) {
             return Row{{"NQS03", ManagementNumber("7")}, {"NQS01", day(i)}, {"NQS02", "10:00:00"},
                        {"NQS04", "적립"}, {"NQS05", n(i) + "00"}, {"NQS11", "1"}};
         },
         [=, this] {
             EXPECT_TRUE(OpenTableNQM(dataDir(), customers_, true, false).ok());
             EXPECT_TRUE(customers_.setOrder("KVM05").ok());
             EXPECT_TRUE(*customers_.seek(ManagementNumber("7")));
             auto* w = new FormNQBooks;
             w->Number = ManagementNumber("7");
             w->CustomerTable = &customers_;
             return make(w);
         },
         "NQS01", "NQS05", "999"},
        {"invoice parties", "JHDOC.DBF",
         [=](int i) { return Row{{"JHDOC01", PartyNumber(n(i))}, {"JHDOC03", names(i)}, {"JHDOC04", "대표"}}; },
         [=] { return make(new FormSGMain); }, "JHDOC01", "JHDOC04", "새대표"},
        {"invoice lines", "JHDOCLST.DBF",
         [=](int i) {
             return Row{{"LST01", PartyNumber("900")}, {"LST02", "A" + n(i)}, {"LST10", "2024"},
                        {"LST11", "01"},           {"LST12", "05"},        {"LST13", names(i)}};
         },
         [=, this] {
             EXPECT_TRUE(OpenTableJHDOC(dataDir(), parties_, false, false).ok());
             auto* w = new FormSGItem;
             w->PartyNumber = PartyNumber("900");
             w->PartyName = QStringLiteral("거래처");
             w->PartySet = &parties_;
             return make(w);
         },
         "LST02", "LST13", "새품목"},
        {"equipment", "KVMODEL.DBF",
         [=](int i) {
             return Row{{"KVMODEL01", "SN" + n(i)}, {"KVMODEL03", day(i)}, {"KVMODEL05", "사양"},
                        {"KVMODEL07", ManagementNumber("5")}};
         },
         [=] {
             auto* w = new FormKVModelMain;
             w->DealerNo = ManagementNumber("5");
             w->DealerName = QStringLiteral("대리점");
             return make(w);
         },
         "KVMODEL01", "KVMODEL05", "새사양"},
        {"yearly events", "KVMS.DBF",
         [=](int i) {
             return Row{{"KVMS02M", QStringLiteral("%1.01").arg(i + 1, 2, 10, QLatin1Char('0'))}, {"KVMS03", "양"},
                        {"KVMS04", names(i)}, {"KVMS05", "Y"}};
         },
         [=] { return make(new FormYearData); }, "KVMS02M", "KVMS06", "새비고"},
        {"bank masters", "KVG.DBF", [=](int i) { return Row{{"KVG01", names(i)}, {"KVG07", "기타"}}; },
         [=] { return make(new FormBankData); }, "KVG01", "KVG07", "새기타"},
        {"loan masters", "KVL.DBF", [=](int i) { return Row{{"KVL01", names(i)}, {"KVL04", "1.0"}}; },
         [=] { return make(new FormLentData); }, "KVL01", "KVL04", "9.9"},
        {"card masters", "KVD.DBF", [=](int i) { return Row{{"KVD01", names(i)}, {"KVD03", "본점"}}; },
         [=] { return make(new FormCardData); }, "KVD01", "KVD03", "새개설점"},
        {"post codes", "POSTCODE.DBF",
         [=](int i) { return Row{{"ZIPCODE", "100-01" + n(i)}, {"SIDO", "서울"}, {"BUNJI", "1"}}; },
         [=] { return make(new FormPostMain); }, "ZIPCODE", "BUNJI", "77-7"},
        {"members", "KVCMEM.DBF",
         [=](int i) {
             return Row{{"KVCMEM06", ManagementNumber("5")}, {"KVCMEM04", names(i)},
                        {"KVCMEM05", QString::fromUtf8(kEmployeeNotRegistered)}};
         },
         [=] {
             auto* w = new FormKVCorpMember;
             w->CompanyNo = ManagementNumber("5");
             w->CompanyName = QStringLiteral("업체");
             return make(w);
         },
         "KVCMEM04", "KVCMEM02", "새부서"},
        {"bank book", "KVBANK.DBF",
         [=](int i) { return Row{{"KVB01", day(i)}, {"KVB02", "입금"}, {"KVB03", "국민"}, {"KVB11", "1000"}}; },
         [=] { return make(new FormBankMain); }, "KVB01", "KVB04", "메모"},
        {"consultations", "KVFRONT.DBF",
         [=](int i) { return Row{{"KVFRONT01", day(i)}, {"KVFRONT02", "10:00"}, {"KVFRONT04", names(i)}}; },
         [=] { return make(new FormKVFront); }, "KVFRONT04", "KVFRONT06", "새제목"},
        {"customers", "NQM.DBF",
         [=](int i) { return Row{{"KVM05", ManagementNumber(n(i + 10))}, {"KVM01", names(i)}}; },
         [=] { return make(new FormNQPoint); }, "KVM05", "KVM02", "새정보", true},
        {"companies", "KVC.DBF",
         [=](int i) { return Row{{"KVM05", ManagementNumber(n(i))}, {"KVM01", names(i)}}; },
         [=] { return make(new FormCorpMain); }, "KVM05", "KVC08", "새대표", true},
    };
}

// Clicks a row of every grid of the window, as a user picking another record would.
void clickOtherRows(QDialog* w)
{
    for (TableGridView* grid : w->findChildren<TableGridView*>()) {
        if (grid->model()->rowCount() < 2)
            continue;
        const QRect cell = grid->visualRect(grid->model()->index(1, 0));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    }
}

TEST_F(RecordWindows, AChangeIsSavedToTheRecordItBeganOnAndClosingAsksFirst)
{
    for (const WindowCase& c : cases()) {
        SCOPED_TRACE(c.name);
        messages.clear();
        std::unique_ptr<QDialog> w = shown(c, 3);
        QDialog* window = w.get();
        const std::map<QString, QString> before = stored(c);
        const bool navigator = !test::controlsNamed(window, "NavFirst").isEmpty();
        if (navigator) {
            ASSERT_TRUE(click(window, "NavFirst"));
        }
        pressKey(window, Qt::Key_F3);
        const QString key = shownKey(window, c);
        typeInto(window, typedBox(c), QString::fromUtf8(c.typed));
        // Nothing moves the record: the navigator is off, a click in the grid does nothing.
        for (const char* step : {"NavNext", "NavPrior", "NavLast", "NavFirst", "NavRefresh"}) {
            if (navigator) {
                EXPECT_FALSE(click(window, step)) << step;
            }
        }
        clickOtherRows(window);
        EXPECT_EQ(shownKey(window, c), key);

        // Closing by the title bar asks; "no" keeps the window and the entry.
        messages.queueAnswer(false);
        window->close();
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(messages.lastText(), QString::fromUtf8(kCancelEntryQuestion));
        EXPECT_EQ(control<TxEdit>(window, typedBox(c))->text().remove(',').trimmed(), QString::fromUtf8(c.typed));

        pressKey(window, Qt::Key_F12);
        std::map<QString, QString> expected = before;
        expected[key] = QString::fromUtf8(c.typed);
        EXPECT_EQ(stored(c), expected);

        // A change dropped by the title bar's "yes" leaves the files as they were.
        pressKey(window, Qt::Key_F3);
        typeInto(window, typedBox(c), QStringLiteral("77"));
        messages.queueAnswer(true);
        window->close();
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(stored(c), expected);
        EXPECT_EQ(messages.count(), 2) << messages.texts().join(" | ").toStdString();
        EXPECT_EQ(messages.unansweredQuestions(), 0);
    }
}

TEST_F(RecordWindows, ARecordDeletedElsewhereIsWrittenNowhereAndLeftForTheNearest)
{
    for (const WindowCase& c : cases()) {
        SCOPED_TRACE(c.name);
        messages.clear();
        std::unique_ptr<QDialog> w = shown(c, kRows);
        QDialog* window = w.get();
        std::map<QString, QString> expected = stored(c);
        // The rows' keys in the window's order; the nearest row to one gone is the next
        // one still there, else the one before (the last row's nearest is the new last).
        QStringList order;
        for (int i = 0; i < kRows; ++i)
            for (const auto& [field, value] : c.row(i))
                if (field == QString::fromLatin1(c.keyField))
                    order << value.trimmed();
        const auto standsOnTheNearestRow = [&](const QString& gone) {
            const qsizetype at = order.indexOf(gone);
            QString nearest;
            for (qsizetype i = at + 1; i < order.size() && nearest.isEmpty(); ++i)
                if (expected.count(order[i]))
                    nearest = order[i];
            for (qsizetype i = at - 1; i >= 0 && nearest.isEmpty(); --i)
                if (expected.count(order[i]))
                    nearest = order[i];
            EXPECT_EQ(shownKey(window, c), nearest) << "after " << gone.toStdString() << " was deleted";
        };

        // F12: told, nothing written anywhere, back to viewing on the nearest row.
        pressKey(window, Qt::Key_F3);
        QString key = shownKey(window, c);
        typeInto(window, typedBox(c), QString::fromUtf8(c.typed));
        otherPCDeletes(c, key);
        expected.erase(key);
        pressKey(window, Qt::Key_F12);
        EXPECT_EQ(messages.lastText(), QString::fromUtf8(kDeletedNotSaved));
        EXPECT_EQ(stored(c), expected);
        standsOnTheNearestRow(key);
        typeInto(window, typedBox(c), QStringLiteral("1"));   // viewing: the box takes nothing
        EXPECT_EQ(stored(c), expected);

        // Esc: told, and on the nearest row.
        pressKey(window, Qt::Key_F3);
        key = shownKey(window, c);
        otherPCDeletes(c, key);
        expected.erase(key);
        messages.clear();
        if (c.escAsks)
            messages.queueAnswer(true);
        pressKey(window, Qt::Key_Escape);
        EXPECT_EQ(messages.lastText(), QString::fromUtf8(kDeletedElsewhere));
        EXPECT_TRUE(window->isVisible());
        standsOnTheNearestRow(key);

        // F3 and F4 on a row deleted since it was shown: told, no change begins and no
        // question is asked.
        for (const int command : {Qt::Key_F3, Qt::Key_F4}) {
            key = shownKey(window, c);
            otherPCDeletes(c, key);
            expected.erase(key);
            messages.clear();
            pressKey(window, command);
            EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf8(kDeletedElsewhere)});
            standsOnTheNearestRow(key);
        }
        EXPECT_EQ(stored(c), expected);
        EXPECT_EQ(messages.unansweredQuestions(), 0);
        window->close();
        EXPECT_FALSE(window->isVisible());
    }
}

// The counts a window shows beside its rows follow what it adds and deletes, and what
// another PC deleted once the window meets it; a position counts the rows in the order
// the grid shows them. Each window's count is read from its label, as the shop reads it.
TEST_F(RecordWindows, CountsFollowTheRowsAddedAndDeleted)
{
    const auto gridRow = [](QDialog* w) {
        QCoreApplication::processEvents();   // the grid follows the table from the event loop
        const QList<TableGridView*> grids = w->findChildren<TableGridView*>();
        return grids.isEmpty() ? -1 : grids.front()->currentIndex().row() + 1;
    };
    struct CountCase {
        const char* window;   // as named in cases()
        const char* label;
        std::function<QString(QDialog* w, int rows)> shows;   // the label's text with this many rows
        std::function<void(QDialog* w)> add;                  // a new row typed in
        const char* second = nullptr;   // a label that follows the rows too, and its texts:
        std::vector<const char*> seconds = {};   // shown, after the add, the delete, the delete elsewhere
    };
    const CountCase counts[] = {
        {"points", "LabelRowCount", [](QDialog*, int rows) { return QString::number(rows); },
         [](QDialog* w) {
             pressKey(w, Qt::Key_F2);
             typeInto(w, "xEditNQS05", "500");
         }},
        {"members", "LabelCount", [](QDialog*, int rows) { return QStringLiteral("사원수: %1").arg(rows); },
         [](QDialog* w) {
             pressKey(w, Qt::Key_F2);
             auto* choice = control<QComboBox>(w, "ComboBoxKVCMEM05");   // registered: a person number
             choice->setCurrentText(QString::fromUtf8(kEmployeeRegistered));
             emit choice->activated(0);
             typeInto(w, "xEditKVCMEM04", "바다");
         },
         "LabelLastNo", {"", "1", "1", "1"}},
        {"post codes", "LabelPosition",
         [=](QDialog* w, int rows) { return QStringLiteral("%1 / %2").arg(gridRow(w)).arg(rows); },
         [](QDialog* w) {
             pressKey(w, Qt::Key_F2);
             typeInto(w, "xEditZIPCODE", "100-010");   // first in the order, last in the file
         }},
        {"invoice lines", "LabelCount", [](QDialog*, int rows) { return QStringLiteral("%1 건").arg(rows); },
         [](QDialog* w) {
             pressKey(w, Qt::Key_F2);
             typeInto(w, "xEditLST02", "A9");
         },
         "LabelLastNumber", {"A5", "A9", "A5", "A4"}},
        {"yearly events", "LabelCount", [](QDialog*, int rows) { return QStringLiteral("연중행사 : %1 건").arg(rows); },
         [](QDialog* w) {
             pressKey(w, Qt::Key_F2);
             typeInto(w, "xEditKVMS02M", "1225");
             typeInto(w, "xEditKVMS03", "양");
             typeInto(w, "xEditKVMS04", "성탄절");
         }},
    };
    const std::vector<WindowCase> windows = cases();
    for (const CountCase& count : counts) {
        SCOPED_TRACE(count.window);
        const auto found = std::find_if(windows.begin(), windows.end(),
                                        [&](const WindowCase& c) { return QByteArray(c.name) == count.window; });
        ASSERT_NE(found, windows.end());
        const WindowCase& c = *found;
        messages.clear();
        std::unique_ptr<QDialog> w = shown(c, kRows);
        QDialog* window = w.get();
        const auto label = [&] { return control<QLabel>(window, QString::fromLatin1(count.label))->text(); };
        const auto second = [&](std::size_t step) {
            if (count.second) {
                EXPECT_EQ(control<QLabel>(window, QString::fromLatin1(count.second))->text(),
                          QString::fromUtf8(count.seconds[step])) << count.second;
            }
        };
        EXPECT_EQ(label(), count.shows(window, kRows));
        second(0);

        count.add(window);
        pressKey(window, Qt::Key_F12);
        EXPECT_EQ(messages.count(), 0) << messages.texts().join(" | ").toStdString();
        EXPECT_EQ(stored(c).size(), std::size_t(kRows + 1));
        EXPECT_EQ(label(), count.shows(window, kRows + 1)) << "after an add";
        second(1);

        messages.queueAnswer(true);
        pressKey(window, Qt::Key_F4);
        EXPECT_EQ(stored(c).size(), std::size_t(kRows));
        EXPECT_EQ(label(), count.shows(window, kRows)) << "after a delete";
        second(2);

        // Another PC deleted the row shown: met at F3, told, and counted.
        otherPCDeletes(c, shownKey(window, c));
        messages.clear();
        pressKey(window, Qt::Key_F3);
        EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf8(kDeletedElsewhere)});
        EXPECT_EQ(label(), count.shows(window, kRows - 1)) << "after a delete elsewhere";
        second(3);
        window->close();
    }
}

// The other PC of the tests above: deletes one row of one table.
TEST(RecordWindowSeat, DeletesARow)
{
    const QString program = qEnvironmentVariable("NQ_RW_PROGRAM");
    if (program.isEmpty())
        GTEST_SKIP() << "started by the record window tests";
    setProgramFolder(program);
    MessageRecorder messages;
    QtTable t;
    ASSERT_TRUE(openNamed(qEnvironmentVariable("NQ_RW_DATA"), qEnvironmentVariable("NQ_RW_TABLE"), t).ok());
    ASSERT_TRUE(t.go(std::uint32_t(qEnvironmentVariableIntValue("NQ_RW_RECORD"))).ok());
    ASSERT_TRUE(DeleteLocked(t).ok());
}

} // namespace
